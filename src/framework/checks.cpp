#include "framework/checks.h"

#include <unistd.h>

#include "framework/file_status.h"
#include "framework/texts.h"

namespace textmill {

std::optional<std::string_view> missing_name(NameChecks checks, std::string_view source,
                                             std::string_view dest) {
  const bool no_source = trim_blanks(source).empty();
  const bool no_dest = trim_blanks(dest).empty();
  switch (checks) {
    case NameChecks::Standard:
      if (no_source) return kNoSourceName;
      if (no_dest) return kNoDestName;
      break;
    case NameChecks::Vertical:
      if (no_source || no_dest) return kNoFileNames;
      break;
    case NameChecks::Utility:
      if (no_source) return kNoUtilitySource;
      if (no_dest) return kNoUtilityDest;
      break;
  }
  return std::nullopt;
}

namespace {

bool is_stream(const FileOptions& o, const std::string& name) {
  return o.standard_streams && name == "-";
}

// "-" as the source or the destination (or both) and a regular file that the other
// name (or stream) reaches too. Terminals and pipes are never one file.
bool stream_is_other(const FileOptions& o) {
  const bool in = is_stream(o, o.source);
  const bool out = is_stream(o, o.dest);
  if (in && out) return same_regular_file(STDIN_FILENO, STDOUT_FILENO);
  if (in) return same_regular_file(STDIN_FILENO, o.dest);
  if (out) return same_regular_file(STDOUT_FILENO, o.source);
  return false;
}

}  // namespace

bool one_file(const FileOptions& o) {
  if (is_stream(o, o.source) || is_stream(o, o.dest)) return stream_is_other(o);
  // Two names that reach one file as well: appending a file to itself would read back
  // its own output without end.
  return same_name(o.source, o.dest) || same_file(o.source, o.dest);
}

std::optional<Refusal> check_one_file(const FileOptions& o) {
  if (!one_file(o)) return std::nullopt;
  return Refusal{std::string(kSameNames), Focus::None, Tone::Plain};
}

std::optional<Refusal> check_append(const FileOptions& o) {
  if (o.agreed_to(Question::Append) || is_stream(o, o.dest)) return std::nullopt;
  // A destination that does not exist, or whose size cannot be read, raises no question.
  const std::optional<std::uint64_t> size = file_size(o.dest);
  if (!size || *size == 0) return std::nullopt;
  return Refusal{std::string(kAppendQuestion), Focus::None, Tone::Question, Buttons::OkCancel,
                 Question::Append};
}

std::optional<Refusal> check_new_dest(const FileOptions& o) {
  const Refusal other_name{std::string(kUseDifferentName), Focus::Dest};
  if (stream_is_other(o)) return other_name;
  if (is_stream(o, o.dest)) return std::nullopt;
  if (!is_stream(o, o.source) && same_name(o.source, o.dest)) return other_name;
  if (!o.replace && file_exists(o.dest)) return Refusal{std::string(kDestNotNew)};
  return std::nullopt;
}

std::optional<Refusal> check_names_given(NameChecks checks, const FileOptions& o) {
  const std::optional<std::string_view> m = missing_name(checks, o.source, o.dest);
  if (!m) return std::nullopt;
  Focus focus = Focus::None;
  if (checks != NameChecks::Vertical) {
    focus = trim_blanks(o.source).empty() ? Focus::Source : Focus::Dest;
  }
  return Refusal{std::string(*m), focus};
}

std::optional<Refusal> check_standard(const FileOptions& o) {
  if (auto r = check_names_given(NameChecks::Standard, o)) return r;
  if (auto r = check_one_file(o)) return r;
  return check_append(o);
}

std::optional<Refusal> check(const StandardOptions& o) {
  return check_standard(o);
}

}  // namespace textmill
