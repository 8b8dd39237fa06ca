// Every refusal of textmill-cli, run as a user runs it (a shell, its redirections): the
// message, exit status 1, and the file the command would have written left exactly as it
// was, bytes and modification time (or still missing).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace textmill {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

struct Refusal {
  const char* name;
  // Run by /bin/sh in the test directory; "$T" is textmill-cli.
  const char* script;
  // The file that must stay as it was: one of the fixture's files, or one that does not
  // exist and must not come to.
  const char* watched;
  const char* message;  // the whole error output
};

// Files: f (tab data), dst (an earlier output), a.txt, s.asc (a reformat spec), l.txt (a
// comma-to-fixed layout), x.txt (an extraction spec).
const Refusal kRefusals[] = {
    // Standard input or output that is the other file ("-" beside a name, or both).
    {"StdinIsTheDestination", "\"$T\" tab-to-comma --append - f < f", "f",
     "Destination and Source files must have different names.\n"},
    {"StdoutIsTheSource", "\"$T\" tab-to-comma --append f - >> f", "f",
     "Destination and Source files must have different names.\n"},
    {"StdinAndStdoutOneFile", "\"$T\" tab-to-comma - - < f >> f", "f",
     "Destination and Source files must have different names.\n"},
    {"CommaToFixedStdin", "\"$T\" comma-to-fixed --spec l.txt - f < f", "f",
     "Destination and Source files must have different names.\n"},
    {"VerticalStdout", "\"$T\" comma-to-vertical --append f - >> f", "f",
     "Destination and Source files must have different names.\n"},
    {"ReformatStdin", "\"$T\" reformat --append --spec s.asc - f < f", "f",
     "Destination and Source files must have different names.\n"},
    {"ReformatStdout", "\"$T\" reformat --spec s.asc f - >> f", "f",
     "Destination and Source files must have different names.\n"},
    {"SplitStdout", "\"$T\" split --length 3 f - >> f", "f",
     "Please use different name for destination file.\n"},
    {"SplitStdinAndStdout", "\"$T\" split --length 3 - - < f >> f", "f",
     "Please use different name for destination file.\n"},
    {"WrapStdout", "\"$T\" wrap --width 5 f - >> f", "f",
     "Please use different name for destination file.\n"},
    {"SubstituteStdout", "\"$T\" substitute --from a --to b f - >> f", "f",
     "Please use different name for destination file.\n"},
    {"CombineStdinIsTheTarget", "\"$T\" combine-files --append --into f - < f", "f",
     "f cannot be appended to itself.  Please select another file.\n"},
    // Combine-files: the target among the FILEs, also before it exists; every FILE
    // opened before anything is appended.
    {"CombineNewTargetAsAFile", "\"$T\" combine-files --into new.txt a.txt new.txt", "new.txt",
     "new.txt cannot be appended to itself.  Please select another file.\n"},
    {"CombineNewTargetByAnotherPath", "\"$T\" combine-files --into new.txt a.txt ./new.txt",
     "new.txt", "new.txt cannot be appended to itself.  Please select another file.\n"},
    {"CombineTargetAsAFile", "\"$T\" combine-files --append --into dst a.txt dst", "dst",
     "dst cannot be appended to itself.  Please select another file.\n"},
    {"CombineMissingFile", "\"$T\" combine-files --append --into dst a.txt missing", "dst",
     "missing: No such file or directory\n"},
    {"CombineDirectory", "\"$T\" combine-files --append --into dst a.txt .", "dst",
     ".: Is a directory\n"},
    {"CombineMissingFileNewTarget", "\"$T\" combine-files --into new.txt a.txt missing", "new.txt",
     "missing: No such file or directory\n"},
    {"CombineNotEmpty", "\"$T\" combine-files --into dst a.txt", "dst",
     "dst is not empty.  OK to APPEND?\n(nothing written; give --append to add to it)\n"},
    // Empty and blank names, checked first, with the windows' texts and order.
    {"BlankDestination", "\"$T\" tab-to-comma f ' '", " ",
     "Please specify the destination file.\n"},
    {"EmptySource", "\"$T\" tab-to-comma '' dst", "dst", "Please specify the source file.\n"},
    {"BlankBoth", "\"$T\" tab-to-comma '  ' ' '", " ", "Please specify the source file.\n"},
    {"BlankBeforeTheDelimiter", "\"$T\" misc-to-comma --delimiter '' f ' '", " ",
     "Please specify the destination file.\n"},
    {"FixedBlankDestination", "\"$T\" fixed-to-comma --spec x.txt f ' '", " ",
     "Please specify the destination file.\n"},
    {"ReformatBlankDestination", "\"$T\" reformat --spec s.asc f ' '", " ",
     "Please specify the destination file.\n"},
    {"VerticalBlankDestination", "\"$T\" comma-to-vertical f ' '", " ",
     "Please specify Source and Destination files.\n"},
    {"VerticalEmptySource", "\"$T\" comma-to-vertical '' dst", "dst",
     "Please specify Source and Destination files.\n"},
    {"SplitBlankBeforeTheLength", "\"$T\" split --length '' f ' '", " ",
     "Please specify Destination File.\n"},
    {"WrapBlankBeforeTheWidth", "\"$T\" wrap --width 0 ' ' dst", "dst",
     "Please specify Source File.\n"},
    {"SubstituteEmptyBeforeFrom", "\"$T\" substitute --from ' ' --to x '' dst", "dst",
     "Please specify Source File.\n"},
    // The other refusals.
    {"NotEmpty", "\"$T\" tab-to-comma f dst", "dst",
     "Destionation file is not empty.  OK to append to the file?\n(nothing written; give "
     "--append to add to it)\n"},
    {"VerticalNotEmpty", "\"$T\" comma-to-vertical f dst", "dst",
     "dst is not empty.  OK to append? \n(nothing written; give --append to add to it)\n"},
    {"SameNameOtherCase", "\"$T\" tab-to-comma --append dst ' DST'", "dst",
     "Destination and Source files must have different names.\n"},
    {"SameFileThroughALink", "ln -s dst lnk && \"$T\" tab-to-comma --append lnk dst", "dst",
     "Destination and Source files must have different names.\n"},
    {"MissingSource", "\"$T\" tab-to-comma --append missing dst", "dst",
     "Invalid Source File. (missing: No such file or directory)\n"},
    {"NoDelimiter", "\"$T\" misc-to-comma --append --delimiter '' f dst", "dst",
     "Please specify the delimiter character(s).\n"},
    {"NoRecordCount", "\"$T\" combine-records --append --records 0 f dst", "dst",
     "Please specify the Number of Records: a whole number of 1 or more.\n"},
    {"FixedNotEmpty", "\"$T\" fixed-to-comma --spec x.txt f dst", "dst",
     "Destionation file is not empty.  OK to append to the file?\n(nothing written; give "
     "--append to add to it)\n"},
    {"ReformatNotEmpty", "\"$T\" reformat --spec s.asc f dst", "dst",
     "dst is not empty.  OK to append?  To delete the file, choose Delete from the File "
     "menu.\n(nothing written; give --append to add to it)\n"},
    {"ReformatMissingSpec", "\"$T\" reformat --append --spec none.asc f dst", "dst",
     "Cannot read the spec file none.asc: No such file or directory\n"},
    {"ReformatMissingSource", "\"$T\" reformat --append --spec s.asc missing dst", "dst",
     "Cannot open the source file missing: No such file or directory\n"},
    {"SplitExists", "\"$T\" split --length 3 f dst", "dst",
     "Destination File is NOT empty.  Please delete destination file first.\n"},
    {"WrapExists", "\"$T\" wrap --width 5 f dst", "dst",
     "Destination File is NOT empty.  Please delete destination file first.\n"},
    {"SubstituteExists", "\"$T\" substitute --from a --to b f dst", "dst",
     "Destination File is NOT empty.  Please delete destination file first.\n"},
    {"SplitSameName", "\"$T\" split --length 3 dst DST", "dst",
     "Please use different name for destination file.\n"},
};

class CliRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(CliRefusal, LeavesTheFileAsItWas) {
  const Refusal& r = GetParam();
  TempDir dir;
  write_file(dir.file("f"), "a\tb\r\nc\td\r\n");
  write_file(dir.file("dst"), "\"earlier\",\"output\"\r\n");
  write_file(dir.file("a.txt"), "A");
  write_file(dir.file("s.asc"), "2  b\t\t\r\n1  a\t\t\r\n");
  write_file(dir.file("l.txt"), "5,L\r\n");
  write_file(dir.file("x.txt"), "1,2\r\n");
  const std::string watched = dir.file(r.watched);
  struct stat before {};
  const bool existed = ::stat(watched.c_str(), &before) == 0;
  std::string bytes;
  if (existed) {
    // An old time, so that any write would show even within the same second.
    const struct timespec old[2] = {{978307200, 0}, {978307200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, watched.c_str(), old, 0), 0);
    ASSERT_EQ(::stat(watched.c_str(), &before), 0);
    bytes = read_file(watched);
  }
  const std::string script =
      "cd '" + dir.path().string() + "' && T='" + TEXTMILL_CLI + "' && " + r.script;
  const test::Outcome o = test::run_cli({"-c", script}, dir, "/dev/null", "/bin/sh");
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_EQ(o.err, "textmill-cli: " + std::string(r.message));
  struct stat after {};
  ASSERT_EQ(::stat(watched.c_str(), &after) == 0, existed) << r.watched;
  if (existed) {
    EXPECT_EQ(read_file(watched), bytes);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  }
}

INSTANTIATE_TEST_SUITE_P(All, CliRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace textmill
