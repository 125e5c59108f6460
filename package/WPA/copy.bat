@echo off
rem Puts trace_start.cmd, trace_end_ok.cmd and trace_end_fail.cmd into the
rem Windows Performance Toolkit folder, beside xperf.exe, where Vireo runs
rem them. Vireo is a 32-bit program: it looks in the Program Files folder of
rem 32-bit programs, which is "Program Files (x86)" on 64-bit Windows, so
rem this script does too, whichever cmd runs it.
setlocal
set "TOOLKIT=%ProgramFiles%\Windows Kits\8.1\Windows Performance Toolkit"
if defined ProgramFiles(x86) set "TOOLKIT=%ProgramFiles(x86)%\Windows Kits\8.1\Windows Performance Toolkit"
if not exist "%TOOLKIT%\" mkdir "%TOOLKIT%"
set "RESULT=0"
for %%s in (trace_start.cmd trace_end_ok.cmd trace_end_fail.cmd) do (
  copy /y "%~dp0%%s" "%TOOLKIT%\%%s" >nul
  if errorlevel 1 set "RESULT=1"
)
exit /b %RESULT%
