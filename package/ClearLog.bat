@echo off
rem Removes the old Vireo_*.log files from the folder of this script (the
rem program folder). Vireo runs it for /clrlog.
rem
rem The newest log stays: a running Vireo writes it, and Vireo opens its log
rem so that others may read and even delete it, so a delete would succeed
rem and the running test would lose its log. The names hold the start time
rem (Vireo_yyyymmdd_hhmmss.log), so the newest sorts last.
rem A log that another program holds open cannot be deleted: it is left
rem alone and the others are still removed.
setlocal
set "KEEP="
for /f "delims=" %%f in ('dir /b /a-d /o-n "%~dp0Vireo_*.log" 2^>nul') do (
  if defined KEEP (del /q "%~dp0%%f" 2>nul) else set "KEEP=%%f"
)
exit /b 0
