// VireoCheck on the simulated machine.
#include "bootcount/boot_counter.h"

int main() {
  CountBoot();
  return 0;
}
