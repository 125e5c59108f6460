// The tests run the lower layers' fatal ends with the clean-up the program
// installs as it starts, as the program would.
#include "app/test_cleanup.h"
#include "core/test_abort.h"

namespace {

const bool kInstalled = (InstallTestAbort(CleanUpAbortedTest), true);

}  // namespace
