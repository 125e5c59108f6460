// The simulated machine loads no DLLs: its programs are linked whole.
#include "os/dll_search.h"

namespace os {

void RestrictDllSearchToSystem() {}

}  // namespace os
