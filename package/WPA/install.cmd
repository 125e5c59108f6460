@echo off
rem Installs the Windows Performance Toolkit silently from the installer
rem package placed beside this script: WPTx64*.msi for installx64.cmd (64-bit
rem Windows), WPTx86*.msi for installx86.cmd (32-bit Windows), for example
rem WPTx64-x86_en-us.msi from the Redistributables folder of the Windows 8.1
rem kit. The same script ships under both names; the architecture is the end
rem of its own name. Vireo runs it when xperf.exe is missing and looks for
rem xperf.exe again afterwards. The installer's own log is written beside it.
setlocal
set "ARCH=%~n0"
set "ARCH=%ARCH:install=%"
set "PACKAGE="
rem From its own folder: a quoted pattern would hold the blanks of the path,
rem but not every cmd expands a quoted pattern.
pushd "%~dp0"
for %%p in (WPT%ARCH%*.msi) do if not defined PACKAGE set "PACKAGE=%%~fp"
popd
if not defined PACKAGE goto :no_package
echo Installing %PACKAGE%
msiexec /i "%PACKAGE%" /qn /norestart /l*v "%~dp0install_wpt_%ARCH%.log"
exit /b %ERRORLEVEL%

:no_package
echo No WPT%ARCH%*.msi in %~dp0
echo Place the Windows Performance Toolkit installer package there.
exit /b 1
