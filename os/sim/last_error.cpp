#include "os/last_error.h"

#include "sim/machine/last_error.h"

namespace os {

uint32_t LastError() { return sim::LastError(); }

}  // namespace os
