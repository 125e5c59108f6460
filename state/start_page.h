// Where the user's logon lands (Start screen or desktop): a test makes it the
// desktop and gives the user's setting back at its end. The empty file
// "startscreen" beside the program remembers, across restarts, that the
// setting was changed.
#pragma once

void SetBootToDesktop();
void RestoreStartScreen();
