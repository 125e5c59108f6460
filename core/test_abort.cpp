#include "core/test_abort.h"

#include "core/log.h"
#include "os/console.h"
#include "os/process.h"

namespace {

TestAbortHook installedAbort = nullptr;

}  // namespace

void InstallTestAbort(TestAbortHook abort) { installedAbort = abort; }

void AbortTest() {
  if (installedAbort != nullptr) installedAbort();
}

void EndTestFatally(FatalPause pause) {
  CloseLog();
  AbortTest();
  if (pause.prompt != nullptr) LogLine("%s", pause.prompt);
  if (pause.waitForKey) os::ReadStdInChar();
  os::ExitProcess(kTestAbortedExitCode);
}
