// Windows names are case-insensitive; the machine stores and compares them
// folded to lower case, as the C locale folds them: only A to Z change.
#pragma once

namespace sim {

template <typename Text>
Text LowerCaseAscii(Text text) {
  for (auto& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<typename Text::value_type>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace sim
