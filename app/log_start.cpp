#include "app/log_start.h"

#include "core/log.h"
#include "state/saved_log_name.h"

void OpenLogForStart(int argumentCount) {
  if (argumentCount != 1) {
    OpenLog(nullptr);
    return;
  }
  SavedLogName saved = ReadSavedLogName();
  OpenLog(&saved);
}
