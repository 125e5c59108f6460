#include "core/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/machine/windows_paths.h"
#include "sim/support/sim_machine.h"

namespace {

const wchar_t kPath[] = L"C:\\Vireo\\lines.txt";

std::vector<std::string> ReadAllLines(size_t bufferSize) {
  TextFileReader reader(kPath);
  EXPECT_TRUE(reader.IsOpen());
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(&line, bufferSize)) lines.push_back(line);
  // Past the end the reader stays at the end.
  EXPECT_FALSE(reader.ReadLine(&line, bufferSize));
  EXPECT_EQ(line, "");
  return lines;
}

class TextFileTest : public simtest::SimMachineTest {};

TEST_F(TextFileTest, ReadsLinesAsTextModeFgets) {
  const std::string crAtChunkEnd = std::string(4095, 'a') + "\r\nb";
  const std::string crAloneAtChunkEnd = std::string(4095, 'a') + "\rb";
  const struct {
    const char* description;
    std::string content;
    size_t bufferSize;
    std::vector<std::string> expected;
  } kCases[] = {
      {"empty file", "", 512, {}},
      {"CR LF becomes LF", "one\r\ntwo\r\n", 512, {"one\n", "two\n"}},
      {"bare LF stays", "one\ntwo\n", 512, {"one\n", "two\n"}},
      {"a lone CR is kept", "a\rb\r\n", 512, {"a\rb\n"}},
      {"CR CR LF keeps the first CR", "a\r\r\nb", 512, {"a\r\n", "b"}},
      {"CR at the very end is kept", "a\r", 512, {"a\r"}},
      {"last line without line end", "one\r\ntwo", 512, {"one\n", "two"}},
      {"empty lines", "\r\n\r\nx\r\n", 512, {"\n", "\n", "x\n"}},
      {"Ctrl+Z ends the file", "one\r\ntw\x1Ao\r\nthree\r\n", 512, {"one\n", "tw"}},
      {"Ctrl+Z first", "\x1A" "abc", 512, {}},
      {"CR before Ctrl+Z stays", "a\r\x1A\n", 512, {"a\r"}},
      {"NUL bytes are characters", std::string("a\0b\r\n", 5), 512,
       {std::string("a\0b\n", 4)}},
      {"a long line comes in reads of bufferSize - 1", "abcdefgh\r\nij", 4,
       {"abc", "def", "gh\n", "ij"}},
      {"the line feed fits exactly", "abc\r\n", 5, {"abc\n"}},
      {"the line feed is the next read", "abcd\r\n", 5, {"abcd", "\n"}},
      {"CR LF split across two chunks", crAtChunkEnd, 8192,
       {std::string(4095, 'a') + "\n", "b"}},
      {"lone CR at the end of a chunk", crAloneAtChunkEnd, 8192, {crAloneAtChunkEnd}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    sim::PlaceFile(kPath, c.content);
    EXPECT_EQ(ReadAllLines(c.bufferSize), c.expected);
  }
}

TEST_F(TextFileTest, MissingFileIsNotOpen) {
  TextFileReader reader(L"C:\\Vireo\\missing.txt");
  EXPECT_FALSE(reader.IsOpen());
  std::string line = "stale";
  EXPECT_FALSE(reader.ReadLine(&line));
}

TEST_F(TextFileTest, WriteTextFileStoresCrLfAndReplacesTheFile) {
  sim::PlaceFile(kPath, "an older and much longer content\r\n");
  EXPECT_TRUE(WriteTextFile(kPath, "one\n\ntwo"));
  EXPECT_EQ(simtest::ReadMachineFile(kPath), "one\r\n\r\ntwo");
}

TEST_F(TextFileTest, WriteTextFileFailsWhenTheFileCannotBeOpened) {
  sim::PlaceFile(L"C:\\Vireo\\folder\\inside.txt");
  EXPECT_FALSE(WriteTextFile(L"C:\\Vireo\\folder", "text\n"));
}

}  // namespace
