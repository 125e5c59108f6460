#include <iostream>
#include <string>
#include <vector>

#include "report/run_report.h"

int main(int argc, char** argv) {
  return vireo::report::RunReport(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                   std::cerr);
}
