// A results file as the report reads it: its records, its rows, and the
// header test that tells a results file from other CSV files. The first
// byte says whether the file went on beyond the bytes read, and how many
// bytes each read of the streaming reader hands over: a file must read the
// same however it comes in.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "report/results_reader.h"
#include "fuzz/support/expect.h"

using vireo::report::CsvRecord;
using vireo::report::CsvScanner;
using vireo::report::CycleRow;
using vireo::report::ResultsFile;

namespace {

std::vector<std::string> Descriptions(const ResultsFile& file) {
  std::vector<std::string> texts;
  for (const auto& problem : file.problems) texts.push_back(Describe(problem));
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool cutShort = (data[0] & 1) != 0;
  // 1 to 382 bytes a read: a byte at a time scans a torn row again at every
  // read, too slow to fuzz often.
  const size_t step = 1 + 3 * (data[0] >> 1);
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  // Records start on ever later lines, and the scan always ends.
  CsvScanner scanner(bytes);
  CsvRecord record;
  size_t lastLine = 0;
  size_t records = 0;
  while (scanner.Next(record)) {
    FUZZ_EXPECT(record.line > lastLine || records == 0);
    lastLine = record.line;
    FUZZ_EXPECT(++records <= bytes.size() + 1);
  }

  vireo::report::ReadLimits limits;
  limits.maxRows = 64;
  limits.maxRowBytes = 512;  // small enough for inputs to reach it
  const ResultsFile whole = vireo::report::ParseResults("fuzz.csv", bytes, cutShort, limits);
  FUZZ_EXPECT(whole.rows.size() <= limits.maxRows);
  if (!whole.isResults) FUZZ_EXPECT(whole.rows.empty());

  if (!cutShort) {
    size_t handed = 0;
    std::vector<CycleRow> rows;
    const ResultsFile streamed = vireo::report::StreamResults(
        "fuzz.csv",
        [&](char* into, size_t wanted) {
          // Two plain mins and a memcpy: a list's min_element, and copy_n's
          // own tests of the count, cost libFuzzer's compare hooks at every
          // read, and most inputs read a few bytes at a time.
          const size_t n = std::min(std::min(wanted, step), bytes.size() - handed);
          std::memcpy(into, bytes.data() + handed, n);
          handed += n;
          return n;
        },
        [&](const CycleRow& row) { rows.push_back(row); }, limits);
    FUZZ_EXPECT(streamed.isResults == whole.isResults);
    FUZZ_EXPECT(rows.size() == whole.rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      FUZZ_EXPECT(rows[i].line == whole.rows[i].line);
      FUZZ_EXPECT(rows[i].cycle == whole.rows[i].cycle);
      FUZZ_EXPECT(rows[i].machine == whole.rows[i].machine);
      FUZZ_EXPECT(rows[i].reason == whole.rows[i].reason);
    }
    FUZZ_EXPECT(Descriptions(streamed) == Descriptions(whole));
  }

  vireo::report::HasResultsHeader(bytes);
  vireo::report::ParseDeviceDetails(bytes);
  return 0;
}
