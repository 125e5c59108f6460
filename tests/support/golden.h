// Texts the programs must print word for word, kept in files under tests/ so
// that the unit tests and the Wine tests compare with the same text.
#pragma once

#include <string>

namespace golden {

// The file's bytes; a file that is not there fails the test that asks.
std::string Read(const std::string& pathUnderTests);

}  // namespace golden
