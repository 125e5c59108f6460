@echo off
rem Starts the ETL capture of a connected-standby cycle. Vireo runs it from
rem the Windows Performance Toolkit folder, where copy.bat put it beside
rem xperf.exe; trace_end_ok.cmd or trace_end_fail.cmd stops it.
rem The traces are kept in %SystemDrive%\VireoTraces.
setlocal
set "TRACES=%SystemDrive%\VireoTraces"
set "XPERF=%~dp0xperf.exe"
if not exist "%TRACES%\" mkdir "%TRACES%"

rem A capture left running by an interrupted cycle would make this start fail.
"%XPERF%" -stop VireoPower >nul 2>&1
"%XPERF%" -stop >nul 2>&1
del /q "%TRACES%\kernel.etl" "%TRACES%\power.etl" 2>nul

rem The kernel session: processes and images (to name what runs), power and
rem idle-state changes, and what wakes the processors (interrupts, DPCs,
rem timers, clock and inter-processor interrupts, context switches). The
rem user session: the power providers of the kernel, ACPI, the power
rem service and the power dependency coordinator of connected standby.
rem Both write circular files of bounded size (-maxfile, in MB): a long
rem standby keeps its last part instead of filling the disk.
"%XPERF%" -on PROC_THREAD+LOADER+POWER+IDLE_STATES+INTERRUPT+DPC+TIMER+CLOCKINT+IPI+CSWITCH+DISPATCHER -buffersize 1024 -minbuffers 64 -maxbuffers 128 -f "%TRACES%\kernel.etl" -filemode circular -maxfile 256 -start VireoPower -on Microsoft-Windows-Kernel-Power+Microsoft-Windows-Kernel-Processor-Power+Microsoft-Windows-Kernel-Acpi+Microsoft-Windows-UserModePowerService+Microsoft-Windows-PDC -buffersize 1024 -minbuffers 16 -maxbuffers 32 -f "%TRACES%\power.etl" -filemode circular -maxfile 64
if errorlevel 1 goto :failed
exit /b 0

:failed
echo xperf could not start the capture.
exit /b 1
