// Files as the tool uses them: the log (written shared, flushed line by line,
// appended to after a restart), device lists and copies beside the program.
#include <string>

#include "os/files.h"
#include "contract/seam_test.h"

namespace contract {
namespace {

using FilesContract = SeamTest;

// Line ends, an end-of-file character, a NUL and bytes above 127 must all be
// stored as given: text mode is done above the seam.
const char kRawData[] = "line\r\nbare\n\x1a after ctrl-z\0nul \xe4\xff\r";
const std::string kRawBytes(kRawData, sizeof(kRawData) - 1);

TEST_F(FilesContract, ReadReturnsTheBytesAsWritten) {
  const std::wstring path = TempPath(L"raw.bin");
  ASSERT_TRUE(WriteWholeFile(path, kRawBytes));
  EXPECT_EQ(kRawBytes, ReadWholeFile(path));

  // In small pieces, ending with 0 at the end of the file.
  os::File file = os::OpenFile(path, os::OpenMode::Read);
  ASSERT_TRUE(file.IsOpen());
  std::string pieces;
  char buffer[5];
  for (size_t got; (got = file.Read(buffer, sizeof(buffer))) > 0;) {
    EXPECT_LE(got, sizeof(buffer));
    pieces.append(buffer, got);
  }
  EXPECT_EQ(kRawBytes, pieces);
  EXPECT_EQ(0u, file.Read(buffer, sizeof(buffer)));
}

TEST_F(FilesContract, WriteTruncateEmptiesAnExistingFile) {
  const std::wstring path = TempPath(L"OriList.txt");
  ASSERT_TRUE(WriteWholeFile(path, "a much longer first content\r\n"));
  ASSERT_TRUE(WriteWholeFile(path, "short"));
  EXPECT_EQ("short", ReadWholeFile(path));
}

TEST_F(FilesContract, AppendCreatesAMissingFileAndAddsAtTheEnd) {
  const std::wstring path = TempPath(L"Vireo.log");
  ASSERT_TRUE(WriteWholeFile(path, "[09:30:05.log] first\r\n", os::OpenMode::Append));
  ASSERT_TRUE(WriteWholeFile(path, "[09:31:00.log] \r\n", os::OpenMode::Append));
  EXPECT_EQ("[09:30:05.log] first\r\n[09:31:00.log] \r\n", ReadWholeFile(path));
}

TEST_F(FilesContract, AppendWritesAtTheEndEvenAfterAnotherWriterGrewTheFile) {
  const std::wstring path = TempPath(L"Vireo.log");
  os::File first = os::OpenFile(path, os::OpenMode::Append);
  ASSERT_TRUE(first.IsOpen());
  ASSERT_TRUE(first.Write("one ", 4));
  os::File second = os::OpenFile(path, os::OpenMode::Append);
  ASSERT_TRUE(second.IsOpen());
  ASSERT_TRUE(second.Write("two ", 4));
  ASSERT_TRUE(first.Write("three", 5));
  EXPECT_EQ("one two three", ReadWholeFile(path));
}

// An operator reads the log while the test writes it; every line must be
// there as soon as it is written.
TEST_F(FilesContract, WriterIsSharedAndUnbuffered) {
  const struct {
    const char* description;
    os::OpenMode writerMode;
  } kCases[] = {
      {"new log", os::OpenMode::WriteTruncate},
      {"resumed log", os::OpenMode::Append},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.description);
    const std::wstring path = TempPath(L"shared.log");
    os::File writer = os::OpenFile(path, test.writerMode);
    ASSERT_TRUE(writer.IsOpen());
    ASSERT_TRUE(writer.Write("first\r\n", 7));

    os::File reader = os::OpenFile(path, os::OpenMode::Read);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ("first\r\n", ReadRest(reader));
    // Another writer may open it too.
    EXPECT_TRUE(os::OpenFile(path, os::OpenMode::Append).IsOpen());
    ASSERT_TRUE(writer.Write("second", 6));
    EXPECT_EQ("second", ReadRest(reader));
    writer.Close();
    reader.Close();
    ASSERT_TRUE(os::DeleteFile(path));
  }
}

// What the log and the results file rely on before a power transition:
// flushing a file open for writing succeeds, keeps the position for the
// next write and the bytes stay readable by another handle.
TEST_F(FilesContract, FlushSucceedsOnAWriterAndKeepsItsBytes) {
  const struct {
    const char* description;
    os::OpenMode writerMode;
  } kCases[] = {
      {"new file", os::OpenMode::WriteTruncate},
      {"appended log", os::OpenMode::Append},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.description);
    const std::wstring path = TempPath(L"flushed.log");
    os::File writer = os::OpenFile(path, test.writerMode);
    ASSERT_TRUE(writer.IsOpen());
    os::File reader = os::OpenFile(path, os::OpenMode::Read);
    ASSERT_TRUE(reader.IsOpen());
    ASSERT_TRUE(writer.Write("first\r\n", 7));
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ("first\r\n", ReadRest(reader));
    EXPECT_TRUE(writer.Flush()) << "nothing new to flush is no error";
    ASSERT_TRUE(writer.Write("second\r\n", 8));
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ("second\r\n", ReadRest(reader));
    writer.Close();
    reader.Close();
    EXPECT_EQ("first\r\nsecond\r\n", ReadWholeFile(path));
    ASSERT_TRUE(os::DeleteFile(path));
  }
}

TEST_F(FilesContract, FlushFailsOnAClosedFile) {
  os::File file = os::OpenFile(TempPath(L"new.txt"), os::OpenMode::WriteTruncate);
  ASSERT_TRUE(file.IsOpen());
  file.Close();
  EXPECT_FALSE(file.Flush());
  EXPECT_FALSE(os::File().Flush());
}

TEST_F(FilesContract, OpeningFailsWhereThereIsNoFileOrFolder) {
  const struct {
    const char* description;
    std::wstring path;
    os::OpenMode mode;
  } kCases[] = {
      {"missing file for reading", TempPath(L"missing.txt"), os::OpenMode::Read},
      {"missing folder for writing", TempPath(L"no-such-folder\\new.txt"),
       os::OpenMode::WriteTruncate},
      {"missing folder for appending", TempPath(L"no-such-folder\\new.log"),
       os::OpenMode::Append},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.description);
    os::File file = os::OpenFile(test.path, test.mode);
    EXPECT_FALSE(file.IsOpen());
    char buffer[4];
    EXPECT_EQ(0u, file.Read(buffer, sizeof(buffer)));
    EXPECT_FALSE(file.Write("x", 1));
  }
}

TEST_F(FilesContract, ClosedFileIsNotOpen) {
  os::File file = os::OpenFile(TempPath(L"new.txt"), os::OpenMode::WriteTruncate);
  os::File moved = std::move(file);
  EXPECT_TRUE(moved.IsOpen());
  moved.Close();
  EXPECT_FALSE(moved.IsOpen());
  EXPECT_FALSE(moved.Write("x", 1));
}

TEST_F(FilesContract, FileExistsOnlyForFiles) {
  ASSERT_TRUE(WriteWholeFile(TempPath(L"startscreen"), ""));
  const struct {
    const char* description;
    std::wstring path;
    bool exists;
  } kCases[] = {
      {"empty file", TempPath(L"startscreen"), true},
      {"missing file", TempPath(L"missing"), false},
      {"folder", TempDirectory(), false},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.description);
    EXPECT_EQ(test.exists, os::FileExists(test.path));
  }
}

// A name asked for before its file exists must find the file once it does,
// whatever the spelling of either.
TEST_F(FilesContract, NamesMatchWithoutRegardToCaseAsFilesComeAndGo) {
  const std::wstring asked = TempPath(L"CHKLIST.TXT");
  EXPECT_FALSE(os::FileExists(asked));
  ASSERT_TRUE(WriteWholeFile(TempPath(L"ChkList.txt"), "first"));
  EXPECT_TRUE(os::FileExists(asked));
  EXPECT_EQ("first", ReadWholeFile(asked));
  ASSERT_TRUE(os::DeleteFile(TempPath(L"chklist.txt")));
  EXPECT_FALSE(os::FileExists(asked));
  ASSERT_TRUE(WriteWholeFile(TempPath(L"chkLIST.txt"), "second"));
  EXPECT_EQ("second", ReadWholeFile(asked));
}

TEST_F(FilesContract, DeleteFileRemovesAFileAndFailsForAMissingOne) {
  const std::wstring path = TempPath(L"startscreen");
  ASSERT_TRUE(WriteWholeFile(path, "x"));
  EXPECT_TRUE(os::DeleteFile(path));
  EXPECT_FALSE(os::FileExists(path));
  EXPECT_FALSE(os::DeleteFile(path));
}

TEST_F(FilesContract, CopyFileCopiesAndOverwrites) {
  const std::wstring source = TempPath(L"ChkList.txt");
  const std::wstring target = TempPath(L"copy.txt");
  ASSERT_TRUE(WriteWholeFile(source, kRawBytes));

  EXPECT_TRUE(os::CopyFile(source, target));
  EXPECT_EQ(kRawBytes, ReadWholeFile(target));
  EXPECT_EQ(kRawBytes, ReadWholeFile(source));

  ASSERT_TRUE(WriteWholeFile(source, "newer"));
  EXPECT_TRUE(os::CopyFile(source, target));
  EXPECT_EQ("newer", ReadWholeFile(target));
}

TEST_F(FilesContract, CopyFileOfAMissingFileFailsAndMakesNothing) {
  EXPECT_FALSE(os::CopyFile(TempPath(L"missing.txt"), TempPath(L"copy.txt")));
  EXPECT_FALSE(os::FileExists(TempPath(L"copy.txt")));
}

TEST_F(FilesContract, ReplaceFileByRenameMovesOverAnExistingFileOrIntoAFreeName) {
  const std::wstring fresh = TempPath(L"record.run.tmp");
  const std::wstring target = TempPath(L"record.run");
  for (const char* content : {"first", "second, replacing the first"}) {
    SCOPED_TRACE(content);
    ASSERT_TRUE(WriteWholeFile(fresh, content));
    EXPECT_TRUE(os::ReplaceFileByRename(fresh, target));
    EXPECT_EQ(content, ReadWholeFile(target));
    EXPECT_FALSE(os::FileExists(fresh));
  }
}

TEST_F(FilesContract, ReplaceFileByRenameOfAMissingFileFailsAndKeepsTheTarget) {
  const std::wstring target = TempPath(L"record.run");
  ASSERT_TRUE(WriteWholeFile(target, "kept"));
  EXPECT_FALSE(os::ReplaceFileByRename(TempPath(L"missing.tmp"), target));
  EXPECT_EQ("kept", ReadWholeFile(target));
}

}  // namespace
}  // namespace contract
