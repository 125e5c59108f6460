// Placeholders until the sleep scenarios are built: every probe says no.
#include "sleep/scenarios.h"

void RunHibernateTest(const TestConfig&, uint32_t) {}
int32_t CheckConnectedStandby() { return 0; }
int32_t PrintBatteryStatus() { return 0; }
void ReadBatteryCapacity(uint32_t* remaining, uint32_t* fullCharge) {
  *remaining = 0;
  *fullCharge = 0;
}
void PrintRunSummary(uint32_t, uint32_t, uint32_t, int32_t) {}
