// ETL traces of connected standbys, captured with xperf of the Windows
// Performance Toolkit through scripts that ship beside the program.
#pragma once

// Installs the toolkit when xperf.exe is missing (ending the test when that
// fails), copies the trace scripts when one is missing, and starts the
// capture with TraceActive set. The cycle does this before every traced
// standby; StartTrace adds the counter reset and the Entering line.
void StartTraceCapture();

// Stops the capture through the script for the verdict, keeping the trace,
// and clears TraceActive.
void StopTraceCapture(bool reached);

// The whole trace around a connected standby: the capture with the
// counter reset and the Entering line, and its end.
void StartTrace();
void EndTrace();
