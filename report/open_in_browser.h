// The two things the report program asks of the platform beyond files.
#pragma once

#include <filesystem>

namespace vireo::report {

// The folder holding the running program: read when no folder is named.
std::filesystem::path ProgramFolder();

// Shows the page in the user's default browser. The simulated build has no
// user to show it to.
bool OpenInBrowser(const std::filesystem::path& page);

}  // namespace vireo::report
