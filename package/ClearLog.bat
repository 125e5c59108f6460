@echo off
rem Removes the Vireo_*.log files from the folder of this script (the
rem program folder). Vireo runs it for /clrlog.
rem
rem A log that is open cannot be deleted: the running Vireo's own log is
rem left alone, and so is one another program holds, while the others are
rem still removed.
setlocal
for /f "delims=" %%f in ('dir /b /a-d "%~dp0Vireo_*.log" 2^>nul') do del /q "%~dp0%%f" 2>nul
exit /b 0
