/*
 * Tests how the program derives its paths from the executable's path. The directory always ends
 * with a single separator. The help file is the executable's name with .hlp, looked for beside it
 * and then under share/textmill one level up. The user data folder comes from XDG_DATA_HOME when
 * that is absolute, else from HOME. Work files go to the program directory only when it exists and
 * is writable. make_directory creates folders and returns an error value only on failure.
 */
#include "framework/program_values.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "test_support.h"

namespace textmill {
namespace {

// The help name drops the executable's own extension, so "tm.exe" gives "tm.hlp". An executable at
// the root gives the directory "/".
TEST(ProgramValues, DirectoryEndsWithOneSeparatorAndHelpFileFollowsTheExecutable) {
  ProgramValues v = program_values_for("/opt/textmill/bin/textmill");
  EXPECT_EQ(v.directory, "/opt/textmill/bin/");
  EXPECT_EQ(v.help_file, "/opt/textmill/bin/textmill.hlp");

  ProgramValues renamed = program_values_for("/usr/local/bin/tm.exe");
  EXPECT_EQ(renamed.help_file, "/usr/local/bin/tm.hlp");

  ProgramValues root = program_values_for("/textmill");
  EXPECT_EQ(root.directory, "/");
  EXPECT_EQ(root.help_file, "/textmill.hlp");
}

TEST(ProgramValues, TrailingSeparatorIsNeverDoubled) {
  EXPECT_EQ(with_trailing_separator("/a/b"), "/a/b/");
  EXPECT_EQ(with_trailing_separator("/a/b/"), "/a/b/");
  EXPECT_EQ(with_trailing_separator("/"), "/");
}

// A file beside the executable wins over the installed one. When neither exists, the path beside
// the executable is still returned.
TEST(ProgramValues, HelpFileBesideTheExecutableElseInTheInstalledShareFolder) {
  test::TempDir dir;
  const std::string exe = dir.file("bin/textmill");
  std::filesystem::create_directories(dir.file("bin"));
  std::filesystem::create_directories(dir.file("share/textmill"));
  // Neither: the name beside the executable, so a message names where it was looked for.
  EXPECT_EQ(help_file_for(exe), dir.file("bin/textmill.hlp"));
  test::write_file(dir.file("share/textmill/textmill.hlp"), "installed");
  EXPECT_EQ(help_file_for(exe), dir.file("share/textmill/textmill.hlp"));
  EXPECT_EQ(program_values_for(exe).help_file, dir.file("share/textmill/textmill.hlp"));
  test::write_file(dir.file("bin/textmill.hlp"), "build");
  EXPECT_EQ(help_file_for(exe), dir.file("bin/textmill.hlp"));
}

// "/x/data/" gains no second separator. The relative "data" is ignored, and a HOME ending in a
// separator still gives one "/" before ".local".
TEST(ProgramValues, UserDataDirectoryFollowsXdgDataHomeElseHome) {
  EXPECT_EQ(user_data_directory("/x/data", "/home/ann"), "/x/data/textmill/");
  EXPECT_EQ(user_data_directory("/x/data/", "/home/ann"), "/x/data/textmill/");
  // Unset, empty or relative XDG_DATA_HOME: the default under HOME.
  EXPECT_EQ(user_data_directory(nullptr, "/home/ann"), "/home/ann/.local/share/textmill/");
  EXPECT_EQ(user_data_directory("", "/home/ann"), "/home/ann/.local/share/textmill/");
  EXPECT_EQ(user_data_directory("data", "/home/ann/"), "/home/ann/.local/share/textmill/");
}

TEST(ProgramValues, WorkFilesStayInAWritableProgramDirectoryElseGoToTheDataFolder) {
  test::TempDir dir;
  // Sets XDG_DATA_HOME only for this test, so the fallback folder lies inside the temporary
  // directory.
  const test::ScopedEnv home("XDG_DATA_HOME", dir.file("data"));
  const std::string bin = dir.file("bin") + "/";
  std::filesystem::create_directories(bin);
  EXPECT_EQ(work_directory_for(bin), bin);
  EXPECT_EQ(program_values_for(bin + "textmill").work_directory, bin);
  // Read-only for everyone (root included, who may write anywhere).
  ::chmod(bin.c_str(), 0555);
  EXPECT_EQ(work_directory_for(bin), dir.file("data") + "/textmill/");
  EXPECT_EQ(program_values_for(bin + "textmill").work_directory, dir.file("data") + "/textmill/");
  ::chmod(bin.c_str(), 0755);
  // A program directory that does not exist cannot take them either.
  EXPECT_EQ(work_directory_for(dir.file("none") + "/"), dir.file("data") + "/textmill/");
  // Nothing is created by asking; make_directory makes the folder and its parents.
  EXPECT_FALSE(std::filesystem::exists(dir.file("data")));
  // nullopt means success. It is also nullopt when the folder already exists, and it is an error
  // when a path component is a regular file.
  EXPECT_EQ(make_directory(dir.file("data") + "/textmill/"), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("data/textmill")));
  EXPECT_EQ(make_directory(dir.file("data") + "/textmill/"), std::nullopt);  // already there
  test::write_file(dir.file("file"), "");
  EXPECT_NE(make_directory(dir.file("file") + "/textmill/"), std::nullopt);
}

TEST(ProgramValues, TechInfoText) {
  // Compares the whole text exactly, so any change to it must be made here too.
  EXPECT_EQ(techinfo_text(), "Application: Textmill 5.1 (13-Apr-97)");
}

}  // namespace
}  // namespace textmill
