// HTML Table Tags: its Browse buttons, rows of three lines with a counter of rows, and
// the same bytes as the command-line program.

#include <QLabel>
#include <memory>

#include "delimited/HTMLform.h"
#include "framework/record.h"
#include "gui/gui_support.h"
#include "test_support.h"

namespace textmill::test {
namespace {

using HTMLformTest = WindowTest<HTMLform>;

TEST_F(HTMLformTest, TheBrowseButtonsStandLeftOfTheStandardPlace) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("HTML Table Tags"));
  struct Button {
    const char* name;
    int top;
  } buttons[] = {{"Command1", 360}, {"Command2", 990}};
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(named(window.get(), b.name)->geometry(),
              QRect(platform.twips_x(4140), platform.twips_y(b.top), platform.twips_x(855),
                    platform.twips_y(285)));
  }
}

TEST_F(HTMLformTest, ARecordIsOneRowAlsoWhenAQuotedFieldSpansLines) {
  write_file(dir.file("in.txt"), "a,\"b\r\nc\",d\r\ne\r\n");
  execute_with(window.get(), dir.file("in.txt"), dir.file("out.txt"));
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_EQ(read_file(dir.file("out.txt")),
            "<TR>\r\n\t<TD>a</TD><TD>b\r\nc</TD><TD>d</TD>\r\n</TR>\r\n"
            "<TR>\r\n\t<TD>e</TD>\r\n</TR>\r\n");
  EXPECT_EQ(status(), QStringLiteral("2"));  // rows, not the three source lines
}

TEST_F(HTMLformTest, WritesTheCommandLinesBytesWithEveryByteValue) {
  // Inside a quoted field every byte value but CR stays in its cell: the field's quote
  // is followed by '#' and its comma by '-', so neither ends it.
  const std::string bytes = all_bytes_but_cr();
  write_file(dir.file("in.txt"), "a,b,c\r\n\r\n,\r\n x ,\"say \"hi\", ok\",<b>&amp;</b>\r\n\"" +
                                     bytes + "\",next\r\n\"open\r\n\r\nstill open\",x\r\n" +
                                     "\"never closed");
  // The last field is never closed: the rows are written and the end says so, in the
  // window and on the command line (exit status 1).
  platform.answer(BoxAnswer::Ok);
  execute_with(window.get(), dir.file("in.txt"), dir.file("gui.txt"));
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{exclamation(open_field_message(9).c_str())});
  EXPECT_FALSE(run_cli({"html-table", dir.file("in.txt"), dir.file("cli.txt")}));
  const std::string out = read_file(dir.file("gui.txt"));
  EXPECT_EQ(out, read_file(dir.file("cli.txt")));
  EXPECT_NE(out.find("<TD>" + bytes + "</TD><TD>next</TD>"), std::string::npos);
  EXPECT_NE(out.find("<TD>never closed</TD>"), std::string::npos);
  EXPECT_EQ(status(), QStringLiteral("7"));
}

}  // namespace
}  // namespace textmill::test
