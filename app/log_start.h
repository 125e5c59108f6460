// Which log a start writes to.
#pragma once

// argumentCount is main's: 1 means started without arguments, which is how
// a test resumes after a restart, appending to the log saved with it.
void OpenLogForStart(int argumentCount);
