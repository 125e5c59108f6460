#include "devices/list_files.h"

#include "core/app_state.h"
#include "core/log.h"
#include "core/text_file.h"
#include "devices/list_paths.h"
#include "devices/snapshot.h"
#include "os/files.h"

bool EnsureReferenceList() {
  LogLine("Create OriList.txt\n");
  std::string path = DeviceListPath(kReferenceListName);
  if (AppState.FactoryMode == 1) {
    // The factory's reference list is kept as it was made, old time and all.
    if (!os::FileExists(DeviceListFile(path))) {
      LogRed("Can't find OriList.txt\n");
      return false;
    }
    return true;
  }
  return WriteTextFile(DeviceListFile(path), BuildDeviceSnapshot());
}

bool WriteCheckedDeviceList() {
  LogLine("Create CreateCheckedDevList\n");
  if (!os::FileExists(DeviceListFile(DeviceListPath(kReferenceListName)))) {
    LogRed("Can't find OriList.txt\n");
    return false;
  }
  if (WriteTextFile(DeviceListFile(DeviceListPath(kCheckListName)), BuildDeviceSnapshot())) {
    return true;
  }
  LogRed("Not able to create checked device list\n");
  return false;
}
