// Entry point of the Windows program (-municode: wide arguments).
#include "app/driver.h"
#include "os/dll_search.h"

int wmain(int argc, wchar_t** argv) {
  os::RestrictDllSearchToSystem();
  return VireoMain(argc, argv);
}
