/*
 * Checks the combine-files helpers. work_file_path places WORKFILE.TXT in a given directory.
 * append_file copies one file onto the end of a work file and then adds CRLF, returning an IoError
 * with an errno code when either side fails. is_same_target tells whether two paths reach the same
 * file. Each test works in its own TempDir.
 */
#include "utilities/combine_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "test_support.h"

namespace textmill {
namespace {

TEST(CombineFiles, WorkFileLiesInTheProgramDirectory) {
  EXPECT_EQ(work_file_path("/opt/textmill/"), "/opt/textmill/WORKFILE.TXT");
  EXPECT_EQ(work_file_path("/"), "/WORKFILE.TXT");
}

// Every append adds CRLF whether or not the content already ends in one, and an empty file adds
// CRLF alone, so a.txt, b.txt, a.txt, empty.txt give "one\r\ntwo"+CRLF, "three\r\n"+CRLF,
// "one\r\ntwo"+CRLF, CRLF. The work file does not exist before the first append.
TEST(CombineFiles, EachAppendAddsTheContentAndOneLineBreak) {
  test::TempDir dir;
  const std::string work = dir.file("WORKFILE.TXT");
  test::write_file(dir.file("a.txt"), "one\r\ntwo");
  test::write_file(dir.file("b.txt"), "three\r\n");
  test::write_file(dir.file("empty.txt"), "");
  for (const char* name : {"a.txt", "b.txt", "a.txt", "empty.txt"}) {
    EXPECT_FALSE(append_file(dir.file(name), work).has_value()) << name;
  }
  EXPECT_EQ(test::read_file(work), "one\r\ntwo\r\nthree\r\n\r\none\r\ntwo\r\n\r\n");
}

TEST(CombineFiles, LargeFilesAreCopiedInBlocksUnchanged) {
  test::TempDir dir;
  std::string content;
  std::mt19937 random(3);
  for (int i = 0; i < 100000; ++i) content.push_back(static_cast<char>(random()));
  content += test::all_bytes();
  test::write_file(dir.file("big"), content);
  test::write_file(dir.file("work"), "before");
  // The third argument is the copy block size; over the 100256 bytes, 7 and 4096 leave a short
  // last block. The work file is rewritten each pass so every pass starts from "before".
  for (std::size_t block : {1u, 7u, 4096u}) {
    SCOPED_TRACE(block);
    test::write_file(dir.file("work"), "before");
    EXPECT_FALSE(append_file(dir.file("big"), dir.file("work"), block).has_value());
    // EXPECT_TRUE on the comparison reports a mismatch without printing both 100 KB strings.
    EXPECT_TRUE(test::read_file(dir.file("work")) == "before" + content + "\r\n");
  }
}

TEST(CombineFiles, AChosenFileThatCannotBeReadLeavesTheWorkFileAlone) {
  test::TempDir dir;
  const std::string work = dir.file("WORKFILE.TXT");
  std::optional<IoError> e = append_file(dir.file("missing.txt"), work);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->code, ENOENT);
  // A source that cannot be opened stops the call before the work file is created.
  EXPECT_FALSE(std::filesystem::exists(work));
  test::write_file(work, "kept");
  e = append_file(dir.path().string(), work);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->code, EISDIR);
  EXPECT_EQ(test::read_file(work), "kept");
}

TEST(CombineFiles, AWorkFileThatCannotBeWrittenIsReported) {
  test::TempDir dir;
  test::write_file(dir.file("a.txt"), "x");
  const std::optional<IoError> e = append_file(dir.file("a.txt"), dir.file("no/such/dir/W"));
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->code, ENOENT);
  // /dev/full accepts the open but fails the write, giving ENOSPC.
  const std::optional<IoError> full = append_file(dir.file("a.txt"), "/dev/full");
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full->code, ENOSPC);
}

// Identity goes by the file, not by spelling or content: "./" paths, symbolic links and hard links
// match, while b.txt, holding the same byte "x", does not.
TEST(CombineFiles, TheWorkFileItselfIsRecognisedUnderAnyName) {
  test::TempDir dir;
  const std::string work = dir.file("WORKFILE.TXT");
  test::write_file(work, "x");
  EXPECT_TRUE(is_same_target(work, work));
  EXPECT_TRUE(is_same_target(dir.path().string() + "/./WORKFILE.TXT", work));
  std::filesystem::create_symlink(work, dir.file("link.txt"));
  EXPECT_TRUE(is_same_target(dir.file("link.txt"), work));
  // Another file whose name differs in letter case only is another file here.
  test::write_file(dir.file("workfile.txt"), "y");
  EXPECT_FALSE(is_same_target(dir.file("workfile.txt"), work));
  ASSERT_EQ(::link(work.c_str(), dir.file("other.txt").c_str()), 0);
  EXPECT_TRUE(is_same_target(dir.file("other.txt"), work));
  test::write_file(dir.file("b.txt"), "x");
  EXPECT_FALSE(is_same_target(dir.file("b.txt"), work));
}

}  // namespace
}  // namespace textmill
