// Sources whose lines end with a line feed alone: the question before the source opens
// (Yes, No, Cancel) in a window with the standard sequence and in one with its own, no
// question for CR LF, and specification files read right whatever their line ends.

#include <filesystem>

#include "delimited/Tabform.h"
#include "fixedwidth/Conv2fix.h"
#include "fixedwidth/Fixedwform.h"
#include "framework/line_reader.h"
#include "gui/gui_support.h"
#include "test_support.h"

namespace textmill::test {
namespace {

const ShownBox kLfQuestion{
    QStringLiteral("The source file's lines end with a line feed only.  Read each line feed as "
                   "the end of a line?"),
    QStringLiteral("Textmill"), BoxIcon::Question, BoxButtons::YesNoCancel};

struct TabCase {
  const char* name;
  std::string source;
  std::optional<BoxAnswer> answer;    // none: no question
  std::optional<std::string> output;  // none: no destination made
};

class TabformLineEnds : public testing::TestWithParam<TabCase> {};

TEST_P(TabformLineEnds, AsksForAnLfFileAndReadsAsAnswered) {
  const TabCase& c = GetParam();
  ScriptedPlatform platform;
  Tabform window(platform);
  show_active(&window);
  TempDir dir;
  write_file(dir.file("in.txt"), c.source);
  if (c.answer) platform.answer(*c.answer);
  execute_with(&window, dir.file("in.txt"), dir.file("out.txt"));
  EXPECT_EQ(platform.boxes,
            c.answer ? std::vector<ShownBox>{kLfQuestion} : std::vector<ShownBox>{});
  if (c.output) {
    EXPECT_EQ(read_file(dir.file("out.txt")), *c.output);
  } else {
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.txt")));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TabformLineEnds,
    testing::Values(TabCase{"Yes", "a\tb\nc\td\n", BoxAnswer::Yes,
                            "\"a\",\"b\"\r\n\"c\",\"d\"\r\n"},
                    // The program's rule: one line, the LFs inside its fields.
                    TabCase{"No", "a\tb\nc\td\n", BoxAnswer::No, "\"a\",\"b\nc\",\"d\n\"\r\n"},
                    TabCase{"Cancel", "a\tb\nc\td\n", BoxAnswer::Cancel, std::nullopt},
                    TabCase{"CrLfAsksNothing", "a\tb\r\nc\td\r\n", std::nullopt,
                            "\"a\",\"b\"\r\n\"c\",\"d\"\r\n"},
                    // A CR in the first block: no LF file, and its lone LF stays data.
                    TabCase{"MixedAsksNothing", "a\tb\r\nc\nd\r\n", std::nullopt,
                            "\"a\",\"b\"\r\n\"c\nd\"\r\n"},
                    TabCase{"NoLineEndAsksNothing", "a\tb", std::nullopt, "\"a\",\"b\"\r\n"}),
    [](const testing::TestParamInfo<TabCase>& info) { return std::string(info.param.name); });

// Conv2fix opens its destination before the source: the question comes before both, and
// its layout spec, written with LF line ends, reads as the CR LF one would.
class Conv2fixLineEnds : public testing::Test {
 protected:
  void SetUp() override {
    show_active(&window);
    write_file(dir.file("layout.txt"), "3,L\n2,R\n");
    write_file(dir.file("in.txt"), "a,b\nc,d\n");
    type_into(&window, "Specbox", dir.file("layout.txt"));
  }
  ScriptedPlatform platform;
  TempDir dir;
  Conv2fix window{platform};
};

TEST_F(Conv2fixLineEnds, YesReadsEachLineFeedAsALineEnd) {
  platform.answer(BoxAnswer::Yes);
  execute_with(&window, dir.file("in.txt"), dir.file("out.txt"));
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{kLfQuestion});
  EXPECT_EQ(read_file(dir.file("out.txt")), "a   b\r\nc   d\r\n");
}

TEST_F(Conv2fixLineEnds, CancelOpensNothing) {
  platform.answer(BoxAnswer::Cancel);
  execute_with(&window, dir.file("in.txt"), dir.file("out.txt"));
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{kLfQuestion});
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.txt")));
}

TEST(SpecFileLineEnds, AnExtractionSpecReadsTheSameWithCrLfCrOrLf) {
  for (const char* spec : {"1,2\r\n4,3,N\r\n", "1,2\n4,3,N\n", "1,2\r4,3,N\r", "1,2\n4,3,N"}) {
    ScriptedPlatform platform;
    Fixedwform window(platform);
    show_active(&window);
    TempDir dir;
    write_file(dir.file("spec.txt"), spec);
    write_file(dir.file("in.txt"), "ab 012\r\n");
    type_into(&window, "Specbox", dir.file("spec.txt"));
    execute_with(&window, dir.file("in.txt"), dir.file("out.txt"));
    EXPECT_TRUE(platform.boxes.empty()) << spec;
    EXPECT_EQ(read_file(dir.file("out.txt")), "\"ab\",012\r\n") << spec;
  }
}

}  // namespace
}  // namespace textmill::test
