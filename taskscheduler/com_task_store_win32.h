// The system's Task Scheduler, through its 2.0 COM interfaces. COM must be
// initialised on the calling thread.
#pragma once

#include <windows.h>
#include <taskschd.h>

#include "taskscheduler/com_support_win32.h"
#include "taskscheduler/task_store.h"

namespace taskscheduler {

class ComTaskStore : public TaskStore {
 public:
  StoreResult Register(const TaskPlan& task) override;
  StoreResult Remove(const std::wstring& name) override;

 private:
  StoreResult Connect();

  ComRef<ITaskService> service_;
  ComRef<ITaskFolder> root_;
};

}  // namespace taskscheduler
