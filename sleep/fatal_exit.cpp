#include "sleep/fatal_exit.h"

#include "core/log.h"
#include "core/test_abort.h"

void EndCycleFatally() {
  SetTextColor(TextNormal);
  EndTestFatally();
}
