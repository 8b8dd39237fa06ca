// What every tool window's run shares, run against each window: an empty source, a
// last line without a line end, Stop keeping whole records that the counter counts, a
// failing write reported once the run is over, and Close during a run.

#include <sys/resource.h>

#include <QApplication>
#include <QLabel>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "delimited/Combrecords.h"
#include "delimited/HTMLform.h"
#include "delimited/Misccon.h"
#include "delimited/Tabform.h"
#include "delimited/Verticalform.h"
#include "delimited/vert2comma.h"
#include "fixedwidth/Conv2fix.h"
#include "fixedwidth/FW_restr.h"
#include "fixedwidth/Fixedwform.h"
#include "gui/gui_support.h"
#include "test_support.h"
#include "utilities/Splitform.h"
#include "utilities/Substitution.h"
#include "utilities/Wrapform.h"

namespace textmill::test {
namespace {

// The controls of the two window families.
struct Controls {
  const char* source;
  const char* dest;
  const char* execute;
  const char* stop;
  const char* close;
  const char* counter;  // nullptr: the window shows no count
};
const Controls kStandard = {"Sourcebox",  "Destbox",    "OKButton_0",
                            "Stopbutton", "OKButton_1", "Statusbox"};
const Controls kUtility = {"Text1_0", "Text1_1", "Command2", "Command3", "Command4", "Counter"};

struct Kind {
  const char* name;
  std::function<std::unique_ptr<QWidget>(Platform&)> make;
  Controls controls;
  // Fills the window's own boxes; `dir` takes any specification file.
  std::function<void(QWidget*, const TempDir&)> fill;
  // Source line i (from 1, without its line end) and the record the window makes of it.
  std::function<std::string(int)> line;
  std::function<std::string(int)> record;
  // The record of the last line when it has no line end (empty: the same as record).
  std::function<std::string(int)> unterminated = {};
  // What a run writes after the last record when the source is exhausted.
  std::string at_end = {};
  // The box after a run whose writes failed with `reason`.
  std::function<ShownBox(const char* reason)> write_failed;
};

std::string spec_file(const TempDir& dir, const std::string& text) {
  write_file(dir.file("spec.txt"), text);
  return dir.file("spec.txt");
}

// The run went on past the failed writes: the box says records are missing.
ShownBox records_missing(const char* reason) {
  return exclamation((std::string(reason) +
                      "\n\nSome records could not be written and are missing from the "
                      "destination file.")
                         .c_str());
}
// The run ended at the failure.
ShownBox ended(const char* reason) {
  return exclamation(reason);
}
ShownBox plain_box(const char* reason) {
  return box(reason, BoxIcon::None, BoxButtons::Ok);
}

std::string number(int i) {
  return std::to_string(i);
}
std::string padded(int i) {
  std::string s = std::to_string(i);
  return std::string(6 - s.size(), '0') + s;
}

const Kind kKinds[] = {
    {"Tabform",
     [](Platform& p) { return std::make_unique<Tabform>(p); },
     kStandard,
     [](QWidget*, const TempDir&) {},
     [](int i) { return number(i) + "\tx"; },
     [](int i) { return "\"" + number(i) + "\",\"x\"\r\n"; },
     {},
     "",
     records_missing},
    {"Misccon",
     [](Platform& p) { return std::make_unique<Misccon>(p); },
     kStandard,
     [](QWidget* w, const TempDir&) { type_into_combo(w, "Delimiterlist", "|"); },
     [](int i) { return number(i) + "|x"; },
     [](int i) { return "\"" + number(i) + "\",\"x\"\r\n"; },
     {},
     "",
     records_missing},
    {"Verticalform",
     [](Platform& p) { return std::make_unique<Verticalform>(p); },
     {"Sourcebox", "Destbox", "OKButton_0", "Stopbutton", "OKButton_1", nullptr},
     [](QWidget*, const TempDir&) {},
     [](int i) { return number(i) + ",x"; },
     [](int i) { return number(i) + "\r\nx\r\n\r\n"; },
     {},
     "",
     records_missing},
    {"vert2comma",
     [](Platform& p) { return std::make_unique<vert2comma>(p); },
     kStandard,
     [](QWidget*, const TempDir&) {},
     // A group of one line and the empty line that ends it.
     [](int i) { return number(i) + "\r\n"; },
     [](int i) { return "\"" + number(i) + "\"\r\n"; },
     {},
     "",
     records_missing},
    {"HTMLform",
     [](Platform& p) { return std::make_unique<HTMLform>(p); },
     kStandard,
     [](QWidget*, const TempDir&) {},
     [](int i) { return number(i) + ",\"x\""; },
     [](int i) { return "<TR>\r\n\t<TD>" + number(i) + "</TD><TD>x</TD>\r\n</TR>\r\n"; },
     {},
     "",
     records_missing},
    {"Combrecords",
     [](Platform& p) { return std::make_unique<Combrecords>(p); },
     kStandard,
     [](QWidget* w, const TempDir&) { type_into_combo(w, "Specbox", "2"); },
     // Two lines a record.
     [](int i) { return number(i) + "\r\n" + number(i) + "b"; },
     [](int i) { return number(i) + "," + number(i) + "b\r\n"; },
     {},
     // The source ends where a group would begin: that group is written empty.
     "\r\n",
     ended},
    {"Fixedwform",
     [](Platform& p) { return std::make_unique<Fixedwform>(p); },
     kStandard,
     [](QWidget* w, const TempDir& dir) {
       type_into(w, "Specbox", spec_file(dir, "1,6\r\n7,2,N\r\n"));
     },
     [](int i) { return padded(i) + "42"; },
     [](int i) { return "\"" + padded(i) + "\",42\r\n"; },
     {},
     "",
     records_missing},
    {"Conv2fix",
     [](Platform& p) { return std::make_unique<Conv2fix>(p); },
     kStandard,
     [](QWidget* w, const TempDir& dir) {
       type_into(w, "Specbox", spec_file(dir, "8,L\r\n3,Z\r\n"));
     },
     [](int i) { return "\"" + number(i) + "\",7"; },
     [](int i) { return number(i) + std::string(8 - number(i).size(), ' ') + "007\r\n"; },
     {},
     "",
     ended},
    {"FW_restr",
     [](Platform& p) { return std::make_unique<FW_restr>(p); },
     kStandard,
     [](QWidget* w, const TempDir& dir) {
       type_into(w, "Specbox", spec_file(dir, "3,Z|7,2\r\n8,R|1,6\r\n"));
     },
     [](int i) { return padded(i) + "42"; },
     [](int i) { return "042  " + padded(i) + "\r\n"; },
     {},
     "",
     records_missing},
    {"Splitform", [](Platform& p) { return std::make_unique<Splitform>(p); }, kUtility,
     [](QWidget* w, const TempDir&) { type_into(w, "NrChar", "8"); },
     // Line ends are data: each record holds a line and its CR LF.
     [](int i) { return padded(i); }, [](int i) { return padded(i) + "\r\n\r\n"; },
     [](int i) { return padded(i) + "\r\n"; }, "", plain_box},
    {"Wrapform",
     [](Platform& p) { return std::make_unique<Wrapform>(p); },
     kUtility,
     [](QWidget* w, const TempDir&) { type_into(w, "MaxChar", "8"); },
     [](int i) { return padded(i) + " wrap"; },
     [](int i) { return padded(i) + " \r\nwrap\r\n"; },
     {},
     "",
     plain_box},
    {"Substitution",
     [](Platform& p) { return std::make_unique<Substitution>(p); },
     kUtility,
     [](QWidget* w, const TempDir&) {
       type_into(w, "Subst_0", "ab");
       type_into(w, "Subst_1", "a");
     },
     [](int i) { return number(i) + "abbb"; },
     [](int i) { return number(i) + "a\r\n"; },
     {},
     "",
     plain_box},
};

void PrintTo(const Kind& k, std::ostream* os) {
  *os << k.name;
}

class SharedRunTest : public testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    window = GetParam().make(platform);
    show_active(window.get());
    GetParam().fill(window.get(), dir);
  }

  [[nodiscard]] const Controls& controls() const { return GetParam().controls; }
  // The source of `n` lines, the last one with its line end or not.
  [[nodiscard]] std::string source(int n, bool terminated = true) const {
    std::string s;
    for (int i = 1; i <= n; ++i) {
      s += GetParam().line(i);
      if (terminated || i < n) s += "\r\n";
    }
    return s;
  }
  // What the first `k` records make.
  [[nodiscard]] std::string records(int k) const {
    std::string s;
    for (int i = 1; i <= k; ++i) s += GetParam().record(i);
    return s;
  }
  void run(const std::string& text, const std::string& dest) {
    write_file(dir.file("in.txt"), text);
    type_into(window.get(), controls().source, dir.file("in.txt"));
    type_into(window.get(), controls().dest, dest);
    click(window.get(), controls().execute);
  }
  [[nodiscard]] QString counter() const {
    return controls().counter ? named<QLabel>(window.get(), controls().counter)->text() : QString();
  }
  // `got` is the records of the first k of `n` lines for some k; that k, or -1.
  [[nodiscard]] int whole_records(const std::string& got, int n) const {
    std::string want;
    for (int k = 0; k <= n && want.size() <= got.size(); ++k) {
      if (want == got) return k;
      if (k < n) want += GetParam().record(k + 1);
    }
    return -1;
  }
  // `got` is whole records of `n` lines in their order, some of them left out.
  [[nodiscard]] bool records_in_order(const std::string& got, int n) const {
    std::size_t at = 0;
    for (int i = 1; i <= n && at < got.size(); ++i) {
      const std::string r = GetParam().record(i);
      if (got.compare(at, r.size(), r) == 0) at += r.size();
    }
    return at == got.size();
  }
  // Checks that the records `got` holds are whole and, where the window counts, counted.
  void expect_counted_whole_records(const std::string& got, int n) {
    const int k = whole_records(got, n);
    EXPECT_GE(k, 0) << "not the first records, whole: " << got.substr(0, 200);
    if (controls().counter) {
      EXPECT_GT(k, 0) << "the question came after a record";
      EXPECT_EQ(counter(), QString::number(k));
    }
  }

  ScriptedPlatform platform;  // outlives the window
  TempDir dir;
  std::unique_ptr<QWidget> window;
};

TEST_P(SharedRunTest, AnEmptySourceWritesNothingButCreatesTheDestination) {
  run("", dir.file("out.txt"));
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_EQ(read_file(dir.file("out.txt")), GetParam().at_end);
  EXPECT_TRUE(std::filesystem::exists(dir.file("out.txt")));
  EXPECT_EQ(counter(), QString());
  EXPECT_EQ(platform.busy_depth, 0);
}

TEST_P(SharedRunTest, ALastLineWithoutItsLineEndIsARecordLikeAnyOther) {
  run(source(3, false), dir.file("out.txt"));
  EXPECT_TRUE(platform.boxes.empty());
  const auto& last = GetParam().unterminated ? GetParam().unterminated : GetParam().record;
  EXPECT_EQ(read_file(dir.file("out.txt")), records(2) + last(3) + GetParam().at_end);
  if (controls().counter) {
    EXPECT_EQ(counter(), QStringLiteral("3"));
  }
}

// No and Cancel go on, and the question comes back at the next step; Yes ends the run.
TEST_P(SharedRunTest, StopThenYesKeepsTheWholeRecordsTheCounterShows) {
  constexpr int kLines = 1000;
  platform.on_yield = [&](int n) {
    if (n == 1) click(window.get(), controls().stop);
  };
  platform.answer(BoxAnswer::No);
  platform.answer(BoxAnswer::Cancel);
  platform.answer(BoxAnswer::Yes);
  run(source(kLines), dir.file("out.txt"));
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>(3, stop_question()));
  expect_counted_whole_records(read_file(dir.file("out.txt")), kLines);
  EXPECT_EQ(platform.busy_depth, 0);
}

// Writes past a size limit fail with EFBIG; the box comes once the run is over, with the
// normal pointer, and the destination ends at a whole record.
TEST_P(SharedRunTest, AFailingWriteIsReportedAfterTheRun) {
  constexpr int kLines = 40000;  // more than the destination's buffer holds
  constexpr rlim_t kLimit = 100000;
  write_file(dir.file("in.txt"), source(kLines));
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit lim = old;
  lim.rlim_cur = kLimit;
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
  int busy_during_report = -1;
  platform.answer(BoxAnswer::Ok, [&] { busy_during_report = platform.busy_depth; });
  type_into(window.get(), controls().source, dir.file("in.txt"));
  type_into(window.get(), controls().dest, dir.file("out.txt"));
  click(window.get(), controls().execute);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{GetParam().write_failed("File too large")});
  EXPECT_EQ(busy_during_report, 0);
  const std::string got = read_file(dir.file("out.txt"));
  EXPECT_LE(got.size(), kLimit);
  // A window that goes on past a failed write skips the records it could not write; the
  // others end at the failure.
  const bool goes_on = GetParam().write_failed("x") == records_missing("x");
  EXPECT_TRUE(goes_on ? records_in_order(got, kLines) : whole_records(got, kLines) >= 0)
      << "not whole records in order, " << got.size() << " bytes";
}

TEST_P(SharedRunTest, CloseDuringARunEndsItWithWholeRecordsAndClosesTheWindow) {
  constexpr int kLines = 1000;
  platform.on_yield = [&](int n) {
    if (n == 1) click(window.get(), controls().close);
  };
  run(source(kLines), dir.file("out.txt"));
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_FALSE(window->isVisible());
  EXPECT_GE(whole_records(read_file(dir.file("out.txt")), kLines), 0);
  EXPECT_EQ(platform.busy_depth, 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, SharedRunTest, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<Kind>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace textmill::test
