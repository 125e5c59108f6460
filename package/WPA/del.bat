@echo off
rem Removes the trace that trace_end_ok.cmd kept last, named in
rem %SystemDrive%\VireoTraces\last_ok.txt: in the trace-on-failure modes
rem (/tfs, /tfc) Vireo keeps the traces of failed cycles only.
setlocal
set "TRACES=%SystemDrive%\VireoTraces"
if not exist "%TRACES%\last_ok.txt" exit /b 0
set "LAST="
set /p LAST=<"%TRACES%\last_ok.txt"
if defined LAST del /q "%TRACES%\%LAST%" 2>nul
del /q "%TRACES%\last_ok.txt"
exit /b 0
