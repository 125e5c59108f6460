// VireoReport's command: arguments in, a page written, an exit code out.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vireo::report {

// 0: a report was written; 1: no results file, or the page could not be
// written; 2: a bad command line.
int RunReport(const std::vector<std::string>& utf8Args, std::ostream& out, std::ostream& err);

}  // namespace vireo::report
