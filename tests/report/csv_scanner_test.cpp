#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/results_reader.h"

namespace vireo::report {
namespace {

struct Record {
  std::vector<std::string> fields;
  size_t line;
  bool terminated;
};

std::vector<Record> Scan(std::string_view text) {
  std::vector<Record> records;
  CsvScanner scanner(text);
  CsvRecord record;
  while (scanner.Next(record)) records.push_back({record.fields, record.line, record.terminated});
  return records;
}

TEST(CsvScannerTest, SplitsFieldsAsRfc4180Says) {
  const struct {
    const char* description;
    std::string_view input;
    std::vector<Record> expected;
  } kCases[] = {
      {"CRLF ends", "a,b\r\nc,d\r\n", {{{"a", "b"}, 1, true}, {{"c", "d"}, 2, true}}},
      {"LF ends", "a,b\nc,d\n", {{{"a", "b"}, 1, true}, {{"c", "d"}, 2, true}}},
      {"empty fields", ",,\r\n", {{{"", "", ""}, 1, true}}},
      {"quoted comma", "\"a,b\",c\r\n", {{{"a,b", "c"}, 1, true}}},
      {"doubled quote", "\"say \"\"hi\"\"\",x\r\n", {{{"say \"hi\"", "x"}, 1, true}}},
      {"quoted line ends count lines",
       "\"one\r\ntwo\nthree\",x\r\nnext\r\n",
       {{{"one\r\ntwo\nthree", "x"}, 1, true}, {{"next"}, 4, true}}},
      {"lone CR is text", "a\rb,c\r\n", {{{"a\rb", "c"}, 1, true}}},
      {"quoted empty field", "\"\",x\r\n", {{{"", "x"}, 1, true}}},
      {"no line end at the end", "a,b\r\nc,d", {{{"a", "b"}, 1, true}, {{"c", "d"}, 2, false}}},
      {"unclosed quote runs to the end", "a,\"b\r\nc", {{{"a", "b\r\nc"}, 1, false}}},
      {"text after a closing quote is kept", "\"a\"b,c\n", {{{"ab", "c"}, 1, true}}},
      {"blank line is one empty field", "a\r\n\r\nb\r\n",
       {{{"a"}, 1, true}, {{""}, 2, true}, {{"b"}, 3, true}}},
      // Cut right after a comma; the byte beyond the text is never read.
      {"a comma at the very end ends with an empty field", std::string_view("a,\"", 2),
       {{{"a", ""}, 1, false}}},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.description);
    const std::vector<Record> records = Scan(test.input);
    ASSERT_EQ(records.size(), test.expected.size());
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].fields, test.expected[i].fields) << "record " << i;
      EXPECT_EQ(records[i].line, test.expected[i].line) << "record " << i;
      EXPECT_EQ(records[i].terminated, test.expected[i].terminated) << "record " << i;
    }
  }
}

// The scanner reuses one record; a short row after a long one must not keep
// the long one's fields.
TEST(CsvScannerTest, ReusedRecordHoldsOnlyTheCurrentRow) {
  CsvScanner scanner("a,b,c\r\nd\r\n\"e,f\"\r\n");
  CsvRecord record;
  ASSERT_TRUE(scanner.Next(record));
  ASSERT_TRUE(scanner.Next(record));
  EXPECT_EQ(record.fields, (std::vector<std::string>{"d"}));
  ASSERT_TRUE(scanner.Next(record));
  EXPECT_EQ(record.fields, (std::vector<std::string>{"e,f"}));
  EXPECT_FALSE(scanner.Next(record));
}

}  // namespace
}  // namespace vireo::report
