#include "devices/list_records.h"

#include <string>

void SkipListHeader(TextFileReader* file) {
  std::string line;
  for (int i = 0; i < kListHeaderLines && file->ReadLine(&line); ++i) {
  }
}
