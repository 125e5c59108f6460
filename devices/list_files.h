// Taking the device lists: a reference list (OriList.txt) at the start of a
// test and a check list (ChkList.txt) after every transition.
#pragma once

// True when a reference list is in place for the test.
bool EnsureReferenceList();
// True when ChkList.txt was written.
bool WriteCheckedDeviceList();
