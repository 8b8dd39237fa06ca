// The Execute checks of every method, as the windows and textmill-cli both take them:
// options in, the first refusal (text, box, how it is shown, the question) out, in the
// windows' order.

#include "framework/checks.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <vector>

#include "delimited/combine_records.h"
#include "delimited/comma_to_vertical.h"
#include "delimited/misc_to_comma.h"
#include "fixedwidth/fixed_spec.h"
#include "framework/texts.h"
#include "test_support.h"
#include "utilities/split_file.h"
#include "utilities/string_substitution.h"
#include "utilities/text_wrap.h"

namespace textmill {

// Lets gtest print a Refusal when EXPECT_EQ fails. The enums are shown as integers and the
// question as unsigned, so a mismatch shows which of text, focus, tone, buttons or question
// differs.
void PrintTo(const Refusal& r, std::ostream* os) {
  *os << '"' << r.text << "\" focus " << int(r.focus) << " tone " << int(r.tone) << " buttons "
      << int(r.buttons) << " question " << unsigned(r.question);
}

namespace {

using test::TempDir;
using test::write_file;

// Returns an uppercase copy of s. Each byte goes through unsigned char before toupper, so bytes
// above 127 never reach it as negative values. The tests use it to build a name that differs from
// the source only in case, which the checks still treat as the same name.
std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// Builds any options type that has source, dest and agreed fields. agreed is a mask of Question
// values already answered yes; the default 0 means nothing has been agreed yet.
template <class Options>
Options named(std::string source, std::string dest, unsigned agreed = 0) {
  Options o;
  o.source = std::move(source);
  o.dest = std::move(dest);
  o.agreed = agreed;
  return o;
}

// A plain refusal that carries only text and focus; tone, buttons and question keep Refusal's
// defaults.
Refusal refusal(std::string_view text, Focus focus = Focus::None) {
  return Refusal{std::string(text), focus};
}

// A refusal that asks the user something. Its Question value is the bit a caller ORs into agreed
// so that the next call gets past this question.
Refusal question(std::string text, Question q, Tone tone, Buttons buttons,
                 Focus focus = Focus::None) {
  return Refusal{std::move(text), focus, tone, buttons, q};
}

// got is the check's result, computed when the table is built. want is the first expected refusal,
// or nullopt when every check passes.
struct Case {
  const char* name;
  std::optional<Refusal> got;
  std::optional<Refusal> want;
};

TEST(Checks, EveryMethodInTheWindowsOrder) {
  const TempDir dir;
  const std::string src = dir.file("src.txt");
  // full holds a record, so it triggers the append question. empty exists but has no bytes, so it
  // asks nothing. missing is never created. link points at src, so the same-file check must
  // compare the files themselves and not only their names.
  const std::string full = dir.file("full.txt");  // a destination holding records
  const std::string empty = dir.file("empty.txt");
  const std::string missing = dir.file("missing.txt");
  const std::string link = dir.file("link.txt");
  write_file(src, "a\tb\r\n");
  write_file(full, "x\r\n");
  write_file(empty, "");
  ASSERT_EQ(::symlink(src.c_str(), link.c_str()), 0);

  // The one-file refusal has no question or buttons, and its Tone::Plain is given explicitly.
  const Refusal same = Refusal{std::string(kSameNames), Focus::None, Tone::Plain};
  const Refusal append =
      question(std::string(kAppendQuestion), Question::Append, Tone::Question, Buttons::OkCancel);
  // Passing this as agreed stands for a yes already given to the append question.
  const unsigned yes_append = unsigned(Question::Append);

  // Always reads src, so the destination alone decides which standard check fires before the
  // delimiter is looked at.
  auto misc = [&](std::string dest, std::string delimiter, unsigned agreed = 0) {
    auto o = named<MiscOptions>(src, std::move(dest), agreed);
    o.delimiter = std::move(delimiter);
    return check(o);
  };
  // The group size is passed as text, so non-numbers such as "abc" reach the check unparsed.
  auto records = [&](std::string source, std::string dest, std::string n) {
    auto o = named<CombineRecordsOptions>(std::move(source), std::move(dest));
    o.records = std::move(n);
    return check(o);
  };
  // With replace set, an existing destination no longer refuses (see SplitDestReplaced).
  auto split = [&](std::string source, std::string dest, std::string length, bool replace = false) {
    auto o = named<SplitOptions>(std::move(source), std::move(dest));
    o.length = std::move(length);
    o.replace = replace;
    return check(o);
  };
  auto wrap = [&](std::string dest, std::string width) {
    auto o = named<WrapOptions>(src, std::move(dest));
    o.width = std::move(width);
    return check(o);
  };
  auto substitute = [&](std::string dest, std::string from, std::string to, unsigned agreed = 0) {
    auto o = named<SubstituteOptions>(src, std::move(dest), agreed);
    o.from = std::move(from);
    o.to = std::move(to);
    return check(o);
  };

  // Within each group the cases follow the order in which the checks run. Each case passes the
  // earlier checks and fails only the one it names. For example, RecordsBeforeTheNames uses src as
  // both names with size "0", yet it gets the group-size refusal and not the one-file one.
  // SubstituteBlankToAgreed agrees to the blank replacement and so moves on to the next check, the
  // destination that is not new. The vertical listing's append question differs from the standard
  // one: it names the destination, uses Warning tone and offers Yes/No/Cancel.
  const std::vector<Case> cases = {
      // The standard windows: names, one file, the append question.
      {"BlankSource", check(named<StandardOptions>("  ", "")),
       refusal(kNoSourceName, Focus::Source)},
      {"BlankDest", check(named<StandardOptions>(src, " ")), refusal(kNoDestName, Focus::Dest)},
      {"SameNameOtherCaseAndBlanks", check(named<StandardOptions>(src, " " + upper(src) + " ")),
       same},
      {"SameFileThroughALink", check(named<StandardOptions>(link, src)), same},
      {"DestHoldsRecords", check(named<StandardOptions>(src, full)), append},
      {"AppendAgreed", check(named<StandardOptions>(src, full, yes_append)), std::nullopt},
      {"EmptyDestAsksNothing", check(named<StandardOptions>(src, empty)), std::nullopt},
      {"NewDest", check(named<StandardOptions>(src, missing)), std::nullopt},
      // Misc: the delimiter after the standard checks; its questions one after the other.
      {"MiscOneFileBeforeTheDelimiter", misc(link, ""), same},
      {"MiscAppendBeforeTheDelimiter", misc(full, ""), append},
      {"MiscNoDelimiter", misc(missing, ""), refusal(kNoDelimiter)},
      {"MiscBlanksOnly", misc(missing, "  "),
       question(std::string(kNoDelimiter), Question::BlankDelimiter, Tone::Warning,
                Buttons::YesNoCancel)},
      {"MiscBlanksOnlyAgreedAsksAboutSpaces",
       misc(missing, "  ", unsigned(Question::BlankDelimiter)),
       question(std::string(kSpacedDelimiter), Question::SpacedDelimiter, Tone::Warning,
                Buttons::YesNoCancel)},
      {"MiscBlankAtTheEnd", misc(missing, "| "),
       question(std::string(kSpacedDelimiter), Question::SpacedDelimiter, Tone::Warning,
                Buttons::YesNoCancel)},
      {"MiscBlankInside", misc(missing, "a b"), std::nullopt},
      // Vertical listing: an empty box (blanks are a name), its own question.
      {"VerticalEmptySource", check(named<VerticalOptions>("", full)), refusal(kNoFileNames)},
      {"VerticalBlanksAreAName", check(named<VerticalOptions>(" ", missing)), std::nullopt},
      {"VerticalSameFile", check(named<VerticalOptions>(link, src)), same},
      {"VerticalNamesTheDest", check(named<VerticalOptions>(src, full)),
       question(full + " is not empty.  OK to append? ", Question::Append, Tone::Warning,
                Buttons::YesNoCancel)},
      // Combine records: the group size first; empty names left to the opens.
      {"RecordsBeforeTheNames", records(src, src, "0"), refusal(kGroupSizeMessage, Focus::Records)},
      {"RecordsNotANumber", records(src, missing, "abc"),
       refusal(kGroupSizeMessage, Focus::Records)},
      {"RecordsSameName", records(src, upper(src), "2"), same},
      {"RecordsBlankSourceStillAsks", records(" ", full, "2"), append},
      // Fixed width: no name checks; one file only when both are given.
      {"FixedBlankSourceStillAsks", check(named<FixedOptions>("", full)), append},
      {"FixedSameFile", check(named<FixedOptions>(link, src)), same},
      // The utilities: names, their own box, then a new destination.
      {"SplitBlankSource", split(" ", missing, "3"), refusal(kNoUtilitySource, Focus::Source)},
      {"SplitBlankDestBeforeLength", split(src, "", ""), refusal(kNoUtilityDest, Focus::Dest)},
      {"SplitNoLength", split(src, missing, " "), refusal(kNoRecordLength, Focus::Length)},
      {"SplitZeroLength", split(src, missing, "000"), refusal(kZeroLengthMessage, Focus::Length)},
      {"SplitSameName", split(src, upper(src), "3"), refusal(kUseDifferentName, Focus::Dest)},
      {"SplitDestExists", split(src, empty, "3"), refusal(kDestNotNew)},
      {"SplitDestReplaced", split(src, empty, "3", true), std::nullopt},
      {"WrapNegativeWidth", wrap(missing, "-2"), refusal(kNoLineWidth, Focus::Width)},
      {"WrapNoNumber", wrap(missing, "abc"), refusal(kNoLineWidth, Focus::Width)},
      {"WrapDestExists", wrap(full, "10"), refusal(kDestNotNew)},
      {"SubstituteBlankFrom", substitute(missing, "  ", "x"), refusal(kNoFromString, Focus::From)},
      {"SubstituteBlankTo", substitute(full, "a", " "),
       question(std::string(kBlankToQuestion), Question::BlankTo, Tone::Question,
                Buttons::YesNoCancel, Focus::To)},
      {"SubstituteBlankToAgreed", substitute(full, "a", "", unsigned(Question::BlankTo)),
       refusal(kDestNotNew)},
  };
  // All results were computed before this loop, so SCOPED_TRACE is what ties a failure to its case
  // name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.want);
  }
}

}  // namespace
}  // namespace textmill
