// The rescan for hardware changes that comes before every device list when
// the test asks for it (/rescan).
#pragma once

// Announces the rescan, runs devcon's "rescan" and gives Plug and Play five
// seconds to settle before the caller takes the list.
void RescanForHardwareChanges();
