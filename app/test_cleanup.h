// What an aborted test leaves behind, undone: the clean-up the program
// installs as AbortTest.
#pragma once

// Ends a running trace, deletes the state key, removes the logon task and
// restores the logon start page.
void CleanUpAbortedTest();
