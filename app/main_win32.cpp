// Entry point of the Windows program (-municode: wide arguments).
#include "app/driver.h"

int wmain(int argc, wchar_t** argv) { return VireoMain(argc, argv); }
