// The chart library and the page's own script and style, compiled into the
// program so that nothing has to travel beside the exe.
#pragma once

#include "report/html_report.h"

namespace vireo::report {

PageAssets EmbeddedPageAssets();

}  // namespace vireo::report
