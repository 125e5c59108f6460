#include "app/usage.h"

#include "core/log.h"

namespace {

// /FACTORY, /SWT, /DWT, /API, /SKIP, /LIST, /CHK, /NP and -fc are accepted
// but not shown: they are for the factory, the lab's scripts and debugging,
// not for the operator at the console.
const char* const kUsageLines[] = {
    "Usage: Vireo.exe /scenario [-scenario_options]\n",
    "\nScenario:\n",
    "\t/cs\t\t\trun connected standby transitions\n",
    "\t/s4\t\t\trun S4 transitions\n",
    "\t/s5\t\t\trun S5 transitions\n",
    "\t/r\t\t\tReboot test\n",
    "\t/batton\t\t\tBattery always on is turned on\n",
    "\t/battoff\t\tBattery always on is turned off\n",
    "\t/enablebatt\t\tEnable battery always on(for CS only)\n",
    "\t/nochk\t\t\tDo not check device list\n",
    "\t/cfc\t\t\tCheck device fail continue\n",
    "\t/rescan\t\t\tScan for hardware chage before checking devices\n",
    "\t/nohybrid\t\tUse hybrid shutdown or not (for S5 only)\n",
    "\t/manual\t\t\tShutdown system manually (for S5 debug only)\n",
    "\t/ta\t\t\tGenerate all pass/fail ETL files during test\n",
    "\t/tfs\t\t\tGenerate an fail ETL file and exit\n",
    "\t/tfc\t\t\tGenerate all fail ETL files during test\n",
    "\t/onlytrace\t\tOnly execute trace operation\n",
    "\t/clrlog\t\t\tClear all logs\n",
    "\nScenario_options:\n",
    "\t-c\t\t\tnumber of tests (default is 1)\n",
    "\t-n\t\t\tno sleep time (in seconds; 60 is default)\n",
    "\t-p\t\t\tsleep time (in seconds; 60 is default)\n",
    "\t-d\t\t\tdelay time (in seconds; 30 is default)\n",
    "\t-st\t\t\tSleep tolerance in seconds (for CS only)\n",
    "\t-t\t\t\ttotal test duration in minutes\n",
    "\nFor example:\n",
    "\tVireo.exe /cs -c 3 -d 60 -p 60 -n 90\n",
    "\tVireo.exe /cs /ta -c 3 -d 60 -p 60 -n 90\n",
    "\tVireo.exe /cs /nochk -c 3 -d 60 -p 60 -n 90\n",
    "\tVireo.exe /s4 -c 3 -d 60 -p 60 -n 90\n",
    "\tVireo.exe /r -c 3\n",
    "\tVireo.exe /cs /s4 /r -c 3 -d 60 -p 60 -n 90\n",
    "\tVireo.exe /s5 /nochk -c 3 -d 60 -p 60 -n 90\n",
};

}  // namespace

void PrintUsage() {
  for (const char* line : kUsageLines) LogLine("%s", line);
}
