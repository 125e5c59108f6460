// A results file as the report reads it: its records, its rows, and the
// header test that tells a results file from other CSV files. The first
// byte says whether the file went on beyond the bytes read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "report/results_reader.h"
#include "fuzz/support/expect.h"

using vireo::report::CsvRecord;
using vireo::report::CsvScanner;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool cutShort = (data[0] & 1) != 0;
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
  const vireo::report::ResultsFile file =
      vireo::report::ParseResults("fuzz.csv", bytes, cutShort, limits);
  FUZZ_EXPECT(file.rows.size() <= limits.maxRows);
  if (!file.isResults) FUZZ_EXPECT(file.rows.empty());
  for (const auto& problem : file.problems) Describe(problem);

  vireo::report::HasResultsHeader(bytes);
  vireo::report::ParseDeviceDetails(bytes);
  return 0;
}
