// A new machine is set up once, as a lab engineer sets up a tablet: the
// package's programs and the Microsoft tools beside Vireo, the Performance
// Toolkit, the ACPI control driver and one battery. What is removed from it
// afterwards stays away.
#pragma once

namespace sim {

void StockNewMachine();

}  // namespace sim
