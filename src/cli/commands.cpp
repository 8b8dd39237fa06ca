#include "cli/commands.h"

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>

#include "delimited/combine_records.h"
#include "delimited/comma_to_vertical.h"
#include "delimited/html_table.h"
#include "delimited/misc_to_comma.h"
#include "delimited/tab_to_comma.h"
#include "delimited/vertical_to_comma.h"
#include "fixedwidth/comma_to_fixed.h"
#include "fixedwidth/fixed_restructure.h"
#include "fixedwidth/fixed_spec.h"
#include "fixedwidth/fixed_to_comma.h"
#include "framework/checks.h"
#include "framework/file_status.h"
#include "framework/line_reader.h"
#include "framework/number_value.h"
#include "framework/output_file.h"
#include "framework/program_values.h"
#include "framework/record.h"
#include "framework/run.h"
#include "reformat/reformat_run.h"
#include "reformat/spec_model.h"
#include "utilities/combine_files.h"
#include "utilities/split_file.h"
#include "utilities/string_substitution.h"
#include "utilities/text_wrap.h"

namespace textmill::cli {

namespace {

// The number of the signal that asked for a stop; 0 when none did.
volatile std::sig_atomic_t g_stop = 0;
// The signal that stopped the run, kept when a reformat run clears g_stop to go on.
volatile std::sig_atomic_t g_stop_signal = 0;

// --quiet and --progress (see set_display).
bool g_quiet = false;
bool g_force_progress = false;

// "12.3 MB": a byte count for the progress line.
std::string byte_text(double bytes) {
  static constexpr const char* kUnits[] = {"B", "KB", "MB", "GB", "TB"};
  std::size_t unit = 0;
  while (bytes >= 1000.0 && unit + 1 < std::size(kUnits)) {
    bytes /= 1000.0;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, kUnits[unit]);
  return text;
}

// "1:05" or "1:02:05".
std::string duration_text(double seconds) {
  const auto s = static_cast<unsigned long long>(seconds + 0.5);
  char text[32];
  if (s >= 3600) {
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", s / 3600, s / 60 % 60, s % 60);
  } else {
    std::snprintf(text, sizeof text, "%llu:%02llu", s / 60, s % 60);
  }
  return text;
}

// The progress line on stderr of the run in progress; erased before any other message.
class ProgressLine* g_progress_line = nullptr;

// How far a run is through its source (or, for combine-files, all its files): asked
// only when the progress line is drawn.
struct SourceGauge {
  // Bytes read so far, given the records (or files) written; empty: not known.
  std::function<std::uint64_t(std::uint64_t)> read;
  std::uint64_t size = 0;  // the total to read; 0 when not known (a pipe)

  static SourceGauge of(const LineReader& source) {
    return {[&source](std::uint64_t) { return source.position(); }, source.size()};
  }
};

// The one-line display of a run: records written, bytes read, percent and time left when
// the source's size is known, throughput. Redrawn at most ten times a second; the clock
// is read only every `check_every` counts, so the loop pays one counter test a record.
class ProgressLine {
 public:
  explicit ProgressLine(SourceGauge gauge = {}, unsigned check_every = kCheckEvery,
                        std::string_view unit = "records")
      : gauge_(std::move(gauge)),
        unit_(unit),
        check_every_(std::max(check_every, 1U)),
        terminal_(::isatty(STDERR_FILENO) == 1),
        shown_(!g_quiet && (terminal_ || g_force_progress)),
        start_(Clock::now()),
        last_draw_(start_) {
    if (shown_) g_progress_line = this;
  }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine() {
    erase();
    if (g_progress_line == this) g_progress_line = nullptr;
  }

  // Every this many records the clock is read (a record of the usual few hundred bytes).
  static constexpr unsigned kCheckEvery = 1024;

  // Called for every record: a store, a decrement and a branch, the same whether the
  // line is shown or not; the rest is out of line.
  void update(std::uint64_t records) {
    records_ = records;
    if (--countdown_ != 0) [[likely]]
      return;
    tick();
  }

  // Erases the line; the cursor ends at the start of the empty line.
  void erase() {
    if (!drawn_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
  }

  // The summary of a finished run of `records` records, on a terminal only.
  void summary(std::uint64_t records) {
    records_ = records;
    erase();
    if (!shown_ || !terminal_) return;
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    std::fprintf(stderr, "textmill-cli: %llu %.*s in %.1f s\n",
                 static_cast<unsigned long long>(records_), static_cast<int>(unit_.size()),
                 unit_.data(), seconds);
  }

 private:
  using Clock = std::chrono::steady_clock;

  [[gnu::noinline]] void tick() {
    countdown_ = check_every_;
    if (!shown_) return;
    const Clock::time_point now = Clock::now();
    if (drawn_ && now - last_draw_ < std::chrono::milliseconds(100)) return;
    last_draw_ = now;
    draw(now);
  }

  void draw(Clock::time_point now) {
    const double seconds = std::chrono::duration<double>(now - start_).count();
    std::string line = "\r" + std::to_string(records_) + " " + std::string(unit_);
    const bool known = static_cast<bool>(gauge_.read);
    const std::uint64_t read = known ? gauge_.read(records_) : 0;
    if (known) line += ", " + byte_text(static_cast<double>(read)) + " read";
    if (known && gauge_.size > 0) {
      const double fraction =
          std::min(1.0, static_cast<double>(read) / static_cast<double>(gauge_.size));
      char percent[16];
      std::snprintf(percent, sizeof percent, ", %.0f%%", fraction * 100.0);
      line += percent;
      if (fraction > 0.0 && seconds > 0.0) {
        line += ", " + duration_text(seconds * (1.0 - fraction) / fraction) + " left";
      }
    }
    if (known && seconds > 0.0) {
      line += ", " + byte_text(static_cast<double>(read) / seconds) + "/s";
    }
    line += "\033[K";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    drawn_ = true;
  }

  SourceGauge gauge_;
  std::string_view unit_;
  unsigned check_every_;
  bool terminal_;
  bool shown_;
  bool drawn_ = false;
  unsigned countdown_ = 1;  // the first record draws at once
  std::uint64_t records_ = 0;
  Clock::time_point start_;
  Clock::time_point last_draw_;
};

void erase_progress_line() {
  if (g_progress_line != nullptr) g_progress_line->erase();
}

// Stop becomes Ctrl-C: no question, the run ends at the record boundary of its next
// turn.
class CliHost final : public RunHost {
 public:
  // Ctrl-C may come at any moment and the line is redrawn a few times a second, so a
  // run that can turns every kSteps steps; the clock is read as often as before.
  static constexpr unsigned kSteps = 64;
  explicit CliHost(const LineReader& source)
      : RunHost(kSteps), line_(SourceGauge::of(source), ProgressLine::kCheckEvery / kSteps) {}
  CliHost(SourceGauge gauge, unsigned check_every) : line_(std::move(gauge), check_every) {}
  void progress(std::uint64_t records) override { line_.update(records); }
  bool stop_requested() override { return g_stop != 0; }
  bool confirm_stop() override { return true; }
  // A finished run: the display gives way to the summary.
  void finished(std::uint64_t records) { line_.summary(records); }

 private:
  ProgressLine line_;
};

// Source, destination and --append, as the standard windows take them.
struct FileArgs {
  std::string source;
  std::string dest;
  bool append = false;
  bool force = false;  // replace DEST (see Replacement)
};

// --force: the run writes a new file beside DEST, renamed over DEST only when the run
// completes; a failed or stopped run removes it, leaving DEST as it was.
class Replacement {
 public:
  explicit Replacement(std::string dest) : dest_(std::move(dest)) {
    std::string pattern = dest_ + ".textmill-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
      throw Failure{"Cannot create a file beside " + dest_ + ": " + system_description(errno)};
    }
    // The new file gets the permissions of the one it replaces, or those of a new file.
    struct stat st {};
    if (::stat(dest_.c_str(), &st) == 0) {
      ::fchmod(fd, st.st_mode & 07777);
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      ::fchmod(fd, 0666 & ~mask);
    }
    ::close(fd);
    temp_ = std::move(pattern);
  }
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  ~Replacement() {
    if (!temp_.empty()) ::unlink(temp_.c_str());
  }
  [[nodiscard]] const std::string& path() const { return temp_; }
  [[nodiscard]] const std::string& dest() const { return dest_; }
  // Closes `out` (written to path()) and puts the file in DEST's place.
  void commit(OutputFile& out) {
    if (!out.close()) {
      throw Failure{io_failure_text(*out.error(), dest_) + " (" + dest_ + " was not replaced)"};
    }
    commit();
  }
  // Puts the file at path(), already closed by whoever wrote it, in DEST's place.
  void commit() {
    if (::rename(temp_.c_str(), dest_.c_str()) != 0) {
      throw Failure{"Cannot replace " + dest_ + ": " + system_description(errno)};
    }
    temp_.clear();
  }
  // `text` with the new file's name put back to DEST's, for a message from a run that
  // wrote to it under its own name.
  [[nodiscard]] std::string naming_dest(std::string text) const {
    for (std::size_t at = text.find(temp_); !temp_.empty() && at != std::string::npos;
         at = text.find(temp_, at + dest_.size())) {
      text.replace(at, temp_.size(), dest_);
    }
    return text;
  }

 private:
  std::string dest_;
  std::string temp_;
};

void refuse_force_with_append(bool force, bool append) {
  if (force && append) throw UsageError{"--force and --append cannot be given together"};
}

// A command's own option: a flag, or one that takes a value, given as "--name=VALUE" or
// as the next argument (taken as it stands, so a value may begin with '-').
struct Option {
  std::string_view name;
  bool* flag = nullptr;
  std::optional<std::string>* value = nullptr;
};

// Operands and the values of the named options, in any order; after "--" every
// argument is an operand.
std::vector<std::string> parse_operands(std::span<const std::string> args,
                                        std::span<const Option> options) {
  std::vector<std::string> operands;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      operands.insert(operands.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                      args.end());
      break;
    }
    const bool is_option = a.size() > 1 && a[0] == '-';
    const std::size_t equals = a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos;
    const std::string_view name = std::string_view(a).substr(0, equals);
    const Option* known = nullptr;
    for (const Option& o : options) {
      if (is_option && name == o.name) known = &o;
    }
    if (known != nullptr && known->flag != nullptr) {
      if (equals != std::string::npos) {
        throw UsageError{"'" + std::string(name) + "' takes no value"};
      }
      *known->flag = true;
    } else if (known != nullptr && equals != std::string::npos) {
      *known->value = a.substr(equals + 1);
    } else if (known != nullptr) {
      if (i + 1 == args.size()) throw UsageError{"'" + a + "' needs a value"};
      *known->value = args[++i];
    } else if (is_option) {
      throw UsageError{"unknown option '" + std::string(name) + "'"};
    } else {
      operands.push_back(a);
    }
  }
  return operands;
}

std::vector<std::string> parse_operands(std::span<const std::string> args,
                                        std::initializer_list<Option> options) {
  return parse_operands(args, std::span<const Option>(options.begin(), options.size()));
}

// A SOURCE or DEST that is empty or blanks only is refused first, as the window's
// Execute refuses an empty box.
void check_names(NameChecks checks, std::string_view source, std::string_view dest) {
  if (const std::optional<std::string_view> m = missing_name(checks, source, dest)) {
    throw Failure{std::string(*m)};
  }
}

// A window's text about a file that cannot be opened, with what the user needs to act:
// "Invalid Source File. (data.txt: No such file or directory)".
std::string with_reason(std::string_view text, const std::string& name,
                        const std::optional<IoError>& error) {
  std::string message(text);
  if (error) message += " (" + io_failure_text(*error, name == "-" ? "" : name) + ")";
  return message;
}

// SOURCE DEST, --append and the command's own options; names checked as `checks` says.
FileArgs parse_files(std::span<const std::string> args, std::initializer_list<Option> options = {},
                     NameChecks checks = NameChecks::Standard) {
  FileArgs f;
  std::vector<Option> all(options);
  all.push_back({"--append", &f.append, nullptr});
  all.push_back({"--force", &f.force, nullptr});
  const std::vector<std::string> operands = parse_operands(args, all);
  refuse_force_with_append(f.force, f.append);
  if (operands.size() != 2) throw UsageError{"expected SOURCE and DEST"};
  f.source = operands[0];
  f.dest = operands[1];
  check_names(checks, f.source, f.dest);
  return f;
}

// The end of a run that was stopped (Ctrl-C): what was written stays.
// The work folder of the windows (the program directory when writable, else the
// per-user data folder), created when missing.
std::string work_directory() {
  std::string why;
  const std::string exe = executable_path(&why);
  if (exe.empty()) throw Failure{"Cannot find the program directory: " + why};
  const std::string dir = program_values_for(exe).work_directory;
  if (const std::optional<std::string> why = make_directory(dir)) {
    throw Failure{"Cannot create the work folder " + dir + ": " + *why};
  }
  return dir;
}

// The exit status of a run a signal stopped: 128 + its number, as a shell reports a
// program the signal ended (130 for Ctrl-C, 143 for SIGTERM, 129 for SIGHUP).
int stopped_status() {
  const int signal = g_stop_signal;
  return signal > 0 ? 128 + signal : kFailure;
}

// With --force (`replacement` set) the records went to the file that was to replace
// DEST, which is dropped: DEST stays as it was, and the message says so.
int stopped_after(std::uint64_t records,
                  const std::optional<Replacement>& replacement = std::nullopt) {
  erase_progress_line();
  if (replacement) {
    std::fprintf(stderr, "textmill-cli: Stopped after %llu records; %s was not replaced.\n",
                 static_cast<unsigned long long>(records), replacement->dest().c_str());
  } else {
    std::fprintf(stderr, "textmill-cli: Stopped after %llu records; they are kept.\n",
                 static_cast<unsigned long long>(records));
  }
  return stopped_status();
}

// The parts of a run where a window's texts differ from the standard ones.
struct Texts {
  std::string_view invalid_source = kInvalidSource;
};

using Runner = std::function<RunResult(LineReader&, OutputFile&, RunHost&)>;

LineEnds g_line_ends = LineEnds::Auto;

// Under --line-ends=auto, says on stderr when `in` (just opened) is read as an LF file.
void note_line_ends(LineReader& in, const std::string& source) {
  if (g_quiet || g_line_ends != LineEnds::Auto || in.at_end() || !in.lf_ends_lines()) return;
  std::fprintf(stderr,
               "textmill-cli: %s: its lines end with a line feed only; each line feed is read "
               "as the end of a line (--line-ends=lf; --line-ends=crlf reads them as data).\n",
               source == "-" ? "standard input" : source.c_str());
}

// Opens SOURCE for reading: '-' is standard input. A stop signal interrupts an open or
// a read that is waiting for a pipe. A line reader reads as --line-ends says. False when
// the file cannot be opened (its error() says why).
template <class Reader>
bool open_source(Reader& in, const std::string& source) {
  constexpr bool lines = std::is_same_v<Reader, LineReader>;
  if constexpr (lines) in.set_line_ends(g_line_ends);
  in.set_interrupt_flag(&g_stop);
  if (source != "-") {
    if (!in.open(source)) {
      // Stopped while waiting for a FIFO's writer: nothing was opened for writing yet.
      if (g_stop != 0) {
        throw Failure{"Stopped before the source was opened; nothing written.", stopped_status()};
      }
      return false;
    }
  } else {
    in.open_fd(STDIN_FILENO, "standard input");
  }
  if constexpr (lines) note_line_ends(in, source);
  return true;
}

// The window's Execute checks of the method whose `options` hold its parameters, before
// anything is opened: SOURCE and DEST ("-" the standard streams) and the flags go in
// first. --append (or --force) is the yes to the append question, which is refused
// without it; the windows' other questions have no flag: what was given is meant.
template <class Options>
void check_files(const FileArgs& f, Options options = {}) {
  options.source = f.source;
  options.dest = f.dest;
  options.standard_streams = true;
  options.replace = f.force;
  if (f.append || f.force) options.agree(Question::Append);
  options.agree(Question::BlankDelimiter);
  options.agree(Question::SpacedDelimiter);
  options.agree(Question::BlankTo);
  if (const std::optional<Refusal> r = check(options)) {
    if (r->question == Question::Append) {
      throw Failure{r->text + "\n(nothing written; give --append to add to it)"};
    }
    throw Failure{r->text};
  }
}

// A failure inside a run: the file and the reason, and for a system error, the line of
// the source it came at (a read failure: the line being read; a write failure: the
// line whose record was being written).
// A failure of the file that replaces DEST names DEST.
std::string failure_text(const IoError& e, const LineReader* source,
                         const std::optional<Replacement>& replacement = std::nullopt) {
  const bool temporary = replacement && e.path == replacement->path();
  std::string message = io_failure_text(e, temporary ? replacement->dest() : e.path);
  if (source != nullptr && e.text.empty()) {  // the program's own texts name their line
    const bool reading = e.path == source->name();
    const std::uint64_t line = source->line_number() + (reading ? 1 : 0);
    if (line > 0) message += " (line " + std::to_string(line) + ")";
  }
  return message;
}

// The exit status of a finished run: its most recent failure, or its stop.
int run_outcome(RunResult r, const LineReader* source = nullptr,
                const std::optional<Replacement>& replacement = std::nullopt) {
  if (r.end != RunEnd::Exhausted) r.stop_signal = g_stop;
  if (r.last_error) {
    std::string message = failure_text(*r.last_error, source, replacement);
    if (r.records_missing) message += "\n" + std::string(kRecordsMissingNote);
    throw Failure{message};
  }
  if (r.end != RunEnd::Exhausted) return stopped_after(r.records, replacement);
  return kOk;
}

// A run over the opened files (checked before), with the windows' message texts.
// `check_end` may raise a failure found in the finished run (before --force replaces
// DEST).
int run_files(const FileArgs& f, const Runner& run, const Texts& texts = {},
              const std::function<void()>& check_end = {}) {
  const bool to_stdout = f.dest == "-";
  LineReader source;
  if (!open_source(source, f.source)) {
    throw Failure{with_reason(texts.invalid_source, f.source, source.error())};
  }
  std::optional<Replacement> replacement;
  if (f.force && !to_stdout) replacement.emplace(f.dest);
  OutputFile dest;
  if (to_stdout) {
    dest.open_fd(STDOUT_FILENO, "standard output");
  } else if (!dest.open_append(replacement ? replacement->path() : f.dest)) {
    throw Failure{with_reason(kInvalidDest, f.dest, dest.error())};
  }
  CliHost host(source);
  const RunResult r = run(source, dest, host);
  const int status = run_outcome(r, &source, replacement);
  if (check_end) check_end();
  if (replacement && status == kOk) replacement->commit(dest);
  if (status == kOk) host.finished(r.records);
  return status;
}

int run_standard(const FileArgs& f, LineMethod& method) {
  return run_files(
      f,
      [&method](LineReader& source, OutputFile& dest, RunHost& host) {
        return run_lines(source, dest, method, host);
      },
      {},
      // A fault of the source that did not stop the run: the output stays, the status
      // tells.
      [&method] {
        if (const std::string note = method.end_note(); !note.empty()) throw Failure{note};
      });
}

int tab_to_comma(std::span<const std::string> args) {
  FileArgs f = parse_files(args);
  check_files<StandardOptions>(f);
  TabToComma method;
  return run_standard(f, method);
}

int misc_to_comma(std::span<const std::string> args) {
  std::optional<std::string> delimiter;
  FileArgs f = parse_files(args, {{"--delimiter", nullptr, &delimiter}});
  if (!delimiter) throw UsageError{"--delimiter is required"};
  // A delimiter with blanks is taken as given: on a command line they were quoted on
  // purpose.
  MiscOptions options;
  options.delimiter = *delimiter;
  check_files(f, options);
  MiscToComma method(delimiter_for(*delimiter));
  return run_standard(f, method);
}

int comma_to_vertical(std::span<const std::string> args) {
  bool compress = false;
  FileArgs f = parse_files(args, {{"--compress", &compress, nullptr}}, NameChecks::Vertical);
  check_files<VerticalOptions>(f);
  std::uint64_t open_field_line = 0;
  return run_files(
      f,
      [compress, &open_field_line](LineReader& source, OutputFile& dest, RunHost& host) {
        return run_comma_to_vertical(source, dest, compress, host, &open_field_line);
      },
      {},
      [&open_field_line] {
        if (open_field_line != 0) throw Failure{open_field_message(open_field_line)};
      });
}

int vertical_to_comma(std::span<const std::string> args) {
  FileArgs f = parse_files(args);
  check_files<StandardOptions>(f);
  VerticalToComma method;
  return run_standard(f, method);
}

int html_table(std::span<const std::string> args) {
  FileArgs f = parse_files(args);
  check_files<StandardOptions>(f);
  HtmlTable method;
  return run_standard(f, method);
}

int combine_records(std::span<const std::string> args) {
  std::optional<std::string> records;
  FileArgs f = parse_files(args, {{"--records", nullptr, &records}});
  if (!records) throw UsageError{"--records is required"};
  CombineRecordsOptions options;
  options.records = *records;
  check_files(f, options);
  const std::optional<std::uint64_t> n = group_size_of(*records);
  Texts texts;
  texts.invalid_source = kInvalidSourceBare;
  return run_files(
      f,
      [n](LineReader& source, OutputFile& dest, RunHost& host) {
        return run_combine_records(
            source, dest, [n] { return *n; }, host);
      },
      texts);
}

// The reformat run as a script drives it: the append question is --append, mask
// errors go to stderr as they happen, a failure is the exit status.
class ReformatCliHost final : public ReformatHost {
 public:
  // Blocks of lines built on two threads, as CliHost's runs.
  ReformatCliHost(bool append, const LineReader& source)
      : ReformatHost(CliHost::kSteps),
        append_(append),
        line_(SourceGauge::of(source), ProgressLine::kCheckEvery / CliHost::kSteps) {}
  void progress(std::uint64_t records) override { line_.update(records); }
  bool stop_requested() override { return g_stop != 0; }
  bool confirm_stop() override { return true; }
  bool confirm_append(std::string_view question) override {
    question_ = question;
    return append_;
  }
  void show_progress(double /*fraction*/) override {}
  void message(Message kind, std::string_view text) override {
    if (kind == Message::MaskError) {
      line_.erase();
      std::fputs("textmill-cli: ", stderr);
      std::fwrite(text.data(), 1, text.size(), stderr);  // a NUL in a value too
      std::fputc('\n', stderr);
    }
  }
  void clear_stop() override { g_stop = 0; }
  [[nodiscard]] const std::string& question() const { return question_; }
  // A finished run: the display gives way to the summary.
  void finished(std::uint64_t records) { line_.summary(records); }

 private:
  bool append_;
  std::string question_;
  ProgressLine line_;
};

int reformat(std::span<const std::string> args) {
  std::optional<std::string> spec;
  bool append = false;
  bool force = false;
  const std::vector<std::string> operands = parse_operands(
      args,
      {{"--append", &append, nullptr}, {"--force", &force, nullptr}, {"--spec", nullptr, &spec}});
  refuse_force_with_append(force, append);
  if (!spec) throw UsageError{"--spec is required"};
  if (operands.empty() || operands.size() > 2) throw UsageError{"expected SOURCE and DEST"};
  const std::string source_path = operands[0];
  check_names(NameChecks::Standard, source_path, operands.size() == 2 ? operands[1] : "-");
  std::string output_path;
  if (operands.size() == 2) {
    output_path = operands[1] == "-" ? "/dev/stdout" : operands[1];
  } else {
    // The window's work file: TEMP.TXT in the work folder.
    output_path = work_directory() + std::string(kTempFileName);
  }
  FileOptions names;
  names.source = source_path;
  names.dest = operands.size() == 2 ? operands[1] : output_path;
  names.standard_streams = true;
  if (const std::optional<Refusal> r = check_one_file(names)) throw Failure{r->text};
  // The source is read once: its first record gives the rows their number (as the
  // window builds them when SOURCE is opened as its ASCII file), the spec file is loaded
  // into them as Open does, and the run goes on from that record.
  LineReader source;
  if (!open_source(source, source_path)) {
    throw Failure{"Cannot open the source file " + source_path + ": " +
                  source.error()->description()};
  }
  FirstRecord first;
  if (!read_first_record(source, first)) {
    throw Failure{failure_text(*source.error(), &source)};
  }
  Snapshot snapshot;
  std::string why;
  if (!snapshot_from_spec_file(*spec, first.fields.size(), snapshot, &why)) {
    throw Failure{"Cannot read the spec file " + *spec + ": " + why};
  }
  // --force: the run writes a new, empty file (no append question), which takes the
  // output's place only when the run completes.
  std::optional<Replacement> replacement;
  if (force && output_path != "/dev/stdout") replacement.emplace(output_path);
  ReformatCliHost host(append, source);
  const ReformatResult r =
      run_reformat(snapshot, source, &first, replacement ? replacement->path() : output_path, host);
  switch (r.end) {
    case ReformatEnd::Completed:
      // A stop signal that interrupted a read waiting on a pipe ends the source early,
      // as its end would: the run was stopped, not completed.
      if (g_stop != 0) break;
      if (replacement) replacement->commit();
      host.finished(r.records);
      return kOk;
    case ReformatEnd::Declined:
      throw Failure{host.question() + "\n(nothing written; give --append to add to it)"};
    case ReformatEnd::NumericStop:
    case ReformatEnd::ErrorStop:
      throw Failure{replacement ? replacement->naming_dest(r.message) : r.message};
    case ReformatEnd::Aborted:
    case ReformatEnd::Abandoned:
      break;
  }
  return stopped_after(r.records, replacement);
}

// The fixed-width commands take a specification file (--spec), read before any
// other file is opened, so that a bad one creates and changes nothing.
template <class Entry>
std::vector<Entry> spec_of(const std::string& path, SpecTable<Entry> (*read)(const std::string&)) {
  SpecTable<Entry> table = read(path);
  if (!table.ok()) throw Failure{table.error};
  return std::move(table.fields);
}

// --spec FILE, SOURCE and DEST of a fixed-width command, checked as the windows check
// them; the specification's path in `spec`.
FileArgs fixed_files(std::span<const std::string> args, std::string& spec) {
  std::optional<std::string> given;
  FileArgs f = parse_files(args, {{"--spec", nullptr, &given}});
  if (!given) throw UsageError{"--spec is required"};
  // The windows' checks come before the specification is read.
  check_files<FixedOptions>(f);
  spec = *given;
  return f;
}

// A fixed-width command of the standard run: its method made from the table `read`
// takes from the specification file.
template <class Method, class Entry>
int fixed_standard(std::span<const std::string> args,
                   SpecTable<Entry> (*read)(const std::string&)) {
  std::string spec;
  FileArgs f = fixed_files(args, spec);
  Method method(spec_of(spec, read));
  f.append = true;  // already asked
  return run_standard(f, method);
}

int fixed_to_comma(std::span<const std::string> args) {
  return fixed_standard<FixedToComma>(args, read_extraction_spec);
}

int fixed_restructure(std::span<const std::string> args) {
  return fixed_standard<FixedRestructure>(args, read_restructure_spec);
}

// Its own order and texts: the destination is opened (and created) before the source,
// and the run ends at its first failure.
int comma_to_fixed(std::span<const std::string> args) {
  std::string spec;
  const FileArgs f = fixed_files(args, spec);
  const bool to_stdout = f.dest == "-";
  const std::vector<LayoutField> layout = spec_of(spec, read_layout_spec);
  std::optional<Replacement> replacement;
  if (f.force && !to_stdout) replacement.emplace(f.dest);
  OutputFile dest;
  if (to_stdout) {
    dest.open_fd(STDOUT_FILENO, "standard output");
  } else if (!dest.open_append(replacement ? replacement->path() : f.dest)) {
    throw Failure{with_reason(kInvalidDestBare, f.dest, dest.error())};
  }
  LineReader source;
  if (!open_source(source, f.source)) {
    dest.close();
    throw Failure{with_reason(kInvalidSourceBare, f.source, source.error())};
  }
  CliHost host(source);
  const CommaToFixedResult r = run_comma_to_fixed(source, dest, layout, host);
  if (r.failure == LayoutEnd::TooManyFields) throw Failure{std::string(kIncompatibleFieldCount)};
  if (r.run.last_error) throw Failure{failure_text(*r.run.last_error, &source, replacement)};
  if (r.failure == LayoutEnd::SourceEnded) throw Failure{std::string(kEndsInQuotedField)};
  if (r.run.end != RunEnd::Exhausted) {
    return stopped_after(r.run.records, replacement);
  }
  if (replacement) replacement->commit(dest);
  host.finished(r.run.records);
  return kOk;
}

// --- The file utilities. Split, wrap and substitute refuse an existing destination and
// create a new one; combine-files appends whole files to the work file.

// SOURCE DEST of a utility that writes a new file.
std::pair<std::string, std::string> source_and_dest(const std::vector<std::string>& operands) {
  if (operands.size() != 2) throw UsageError{"expected SOURCE and DEST"};
  // The window's checks 1 and 2 come before its own (length, width, strings).
  check_names(NameChecks::Utility, operands[0], operands[1]);
  return {operands[0], operands[1]};
}

// DEST created new, or with --force (`replacement` set) the file that will replace it.
void open_new_dest(OutputFile& out, const std::string& dest,
                   const std::optional<Replacement>& replacement) {
  if (dest == "-") {
    out.open_fd(STDOUT_FILENO, "standard output");
  } else if (replacement) {
    if (!out.open_append(replacement->path())) {
      throw Failure{io_failure_text(*out.error(), dest)};
    }
  } else if (!out.create_new(dest)) {
    throw Failure{io_failure_text(*out.error(), dest)};
  }
}

RunResult run_line_utility_files(const std::string& source, const std::string& dest,
                                 LineUtility& utility, LineReader& in, OutputFile& out,
                                 std::optional<Replacement>& replacement, bool force,
                                 std::optional<CliHost>& host) {
  if (!open_source(in, source)) {
    throw Failure{io_failure_text(*in.error(), source)};
  }
  if (force && dest != "-") replacement.emplace(dest);
  open_new_dest(out, dest, replacement);
  host.emplace(in);
  return run_line_utility(in, out, utility, *host);
}

// The size of what `source` names when it is a regular file ("-": standard input); 0
// when it is not known.
std::uint64_t regular_size(const std::string& source) {
  struct stat st {};
  const int got = source == "-" ? ::fstat(STDIN_FILENO, &st) : ::stat(source.c_str(), &st);
  return got == 0 && S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
}

int split_file(std::span<const std::string> args) {
  std::optional<std::string> length;
  bool force = false;
  const auto [source, dest] = source_and_dest(
      parse_operands(args, {{"--length", nullptr, &length}, {"--force", &force, nullptr}}));
  if (!length) throw UsageError{"--length is required"};
  if (!trim_blanks(*length).empty() &&
      length->find_first_not_of("0123456789") != std::string::npos) {
    throw UsageError{"--length takes a whole number of characters"};
  }
  SplitOptions options;
  options.length = *length;
  check_files(FileArgs{source, dest, false, force}, options);
  const std::uint64_t n = *record_length_of(*length);
  ByteReader in;
  if (!open_source(in, source)) {
    throw Failure{io_failure_text(*in.error(), source)};
  }
  std::optional<Replacement> replacement;
  if (force && dest != "-") replacement.emplace(dest);
  OutputFile out;
  open_new_dest(out, dest, replacement);
  // Each record is n bytes of the source; the clock is read about every 64 KB of them.
  constexpr std::uint64_t kCheckBytes = std::uint64_t{1} << 16;
  const std::uint64_t size = regular_size(source);
  CliHost host({[n, size](std::uint64_t records) {
                  return size > 0 ? std::min(records * n, size) : records * n;
                },
                size},
               static_cast<unsigned>(
                   std::clamp<std::uint64_t>(kCheckBytes / n, 1, ProgressLine::kCheckEvery)));
  const RunResult r = run_split(in, out, n, host);
  const int status = run_outcome(r, nullptr, replacement);
  if (replacement && status == kOk) replacement->commit(out);
  if (status == kOk) host.finished(r.records);
  return status;
}

int wrap_text(std::span<const std::string> args) {
  std::optional<std::string> width;
  bool force = false;
  const auto [source, dest] = source_and_dest(
      parse_operands(args, {{"--width", nullptr, &width}, {"--force", &force, nullptr}}));
  if (!width) throw UsageError{"--width is required"};
  // As the window reads its box: the number at the start; 0 and below are refused.
  WrapOptions options;
  options.width = *width;
  check_files(FileArgs{source, dest, false, force}, options);
  TextWrap wrap(number_value(*width));
  LineReader in;
  OutputFile out;
  std::optional<Replacement> replacement;
  std::optional<CliHost> host;
  const RunResult r = run_line_utility_files(source, dest, wrap, in, out, replacement, force, host);
  const int status = run_outcome(r, &in, replacement);
  if (replacement && status == kOk) replacement->commit(out);
  if (status == kOk) host->finished(r.records);
  return status;
}

int substitute(std::span<const std::string> args) {
  std::optional<std::string> from;
  std::optional<std::string> to;
  bool force = false;
  const auto [source, dest] = source_and_dest(parse_operands(
      args, {{"--from", nullptr, &from}, {"--to", nullptr, &to}, {"--force", &force, nullptr}}));
  if (!from) throw UsageError{"--from is required"};
  // An explicit --to '' is the answer Yes to the window's question about a blank TO.
  if (!to) throw UsageError{"--to is required (--to '' deletes every occurrence)"};
  SubstituteOptions options;
  options.from = *from;
  options.to = *to;
  check_files(FileArgs{source, dest, false, force}, options);
  StringSubstitution sub(*from, *to);
  LineReader in;
  OutputFile out;
  std::optional<Replacement> replacement;
  std::optional<CliHost> host;
  const RunResult r = run_line_utility_files(source, dest, sub, in, out, replacement, force, host);
  if (sub.endless_line()) throw Failure{endless_line_message(*sub.endless_line())};
  const int status = run_outcome(r, &in, replacement);
  if (replacement && status == kOk) replacement->commit(out);
  if (status == kOk) host->finished(r.records);
  return status;
}

int combine_files(std::span<const std::string> args) {
  std::optional<std::string> into;
  bool append = false;
  bool force = false;
  const std::vector<std::string> files = parse_operands(
      args,
      {{"--into", nullptr, &into}, {"--append", &append, nullptr}, {"--force", &force, nullptr}});
  // Its target is there to be added to: replacing it would drop what earlier runs
  // collected, so --force is refused by name rather than as an unknown option.
  if (force) {
    throw UsageError{
        "--force does not apply: combine-files only appends (--append adds to an existing "
        "target; delete it first to start afresh)"};
  }
  if (files.empty()) throw UsageError{"expected at least one FILE"};
  std::string target;
  std::string target_name;
  for (const std::string& f : files) check_names(NameChecks::Standard, f, into.value_or("-"));
  if (into) {
    target = *into;
    target_name = *into;
  } else {
    target = work_file_path(work_directory());
    target_name = std::string(kWorkFileName);
  }
  // Every FILE against the target before anything is appended: its own name, another
  // name for it (also while it does not exist yet), or standard input that is the target.
  for (const std::string& f : files) {
    if (f == "-" ? same_regular_file(STDIN_FILENO, target) : is_same_target(f, target)) {
      throw Failure{self_append_message(target_name)};
    }
  }
  if (file_exists(target) && !append) {
    throw Failure{target_name + std::string(kNotEmptyAppendUpper) +
                  "\n(nothing written; give --append to add to it)"};
  }
  // Percent of all the FILEs' bytes, when every one of them has a known size.
  std::uint64_t total = 0;
  for (const std::string& f : files) {
    const std::uint64_t size = regular_size(f);
    if (size == 0) {
      total = 0;
      break;
    }
    total += size;
  }
  std::uint64_t copied = 0;
  ProgressLine line({[&copied](std::uint64_t) { return copied; }, total}, 1, "files");
  const CombineResult r = append_files(files, target, &g_stop, std::size_t{1} << 20,
                                       [&](std::size_t appended, std::uint64_t bytes) {
                                         copied = bytes;
                                         line.update(appended);
                                       });
  if (r.failure) {
    throw Failure{io_failure_text(*r.failure)};
  }
  if (r.stopped) {
    line.erase();
    std::fprintf(stderr, "textmill-cli: Stopped after %zu of %zu files; they are kept, whole.\n",
                 r.appended, files.size());
    return stopped_status();
  }
  line.summary(r.appended);
  return kOk;
}

const Command kCommands[] = {
    {"tab-to-comma", "Tab-separated to comma-delimited: every field quoted.",
     "[--append] [--force] SOURCE DEST   ('-' for standard input or output)", tab_to_comma},
    {"misc-to-comma", "Any delimiter to comma-delimited: every field quoted.",
     "--delimiter TEXT [--append] [--force] SOURCE DEST   (TEXT 'Tab' is the tab character)",
     misc_to_comma},
    {"comma-to-vertical", "Comma-delimited to a vertical listing, one field per line.",
     "[--compress] [--append] [--force] SOURCE DEST   (--compress leaves out empty fields)",
     comma_to_vertical},
    {"vertical-to-comma", "Vertical listing to comma-delimited: one record per group of lines.",
     "[--append] [--force] SOURCE DEST", vertical_to_comma},
    {"html-table", "Comma-delimited to HTML table rows, one row per record.",
     "[--append] [--force] SOURCE DEST", html_table},
    {"combine-records", "Every N lines joined into one, with commas between them.",
     "--records N [--append] [--force] SOURCE DEST", combine_records},
    {"fixed-to-comma", "Fixed-width to comma-delimited, fields as an extraction spec says.",
     "--spec FILE [--append] [--force] SOURCE DEST   (FILE: one 'start,length[,N]' a line)",
     fixed_to_comma},
    {"comma-to-fixed", "Comma-delimited to fixed-width, fields as a layout spec says.",
     "--spec FILE [--append] [--force] SOURCE DEST   (FILE: one 'width,flag' a line; flag L, R or "
     "Z)",
     comma_to_fixed},
    {"fixed-restructure",
     "Fixed-width to another fixed-width layout, as a restructuring spec says.",
     "--spec FILE [--append] [--force] SOURCE DEST   (FILE: one 'width,flag|start,length' a line)",
     fixed_restructure},
    {"reformat", "Comma-delimited records rewritten by a spec file (.asc) of the Reformat window.",
     "--spec FILE.asc [--append] [--force] SOURCE [DEST]   (without DEST: TEMP.TXT in the work "
     "folder; '-' for standard input or output)",
     reformat},
    {"combine-files", "Whole files appended, in order, to WORKFILE.TXT or another file.",
     "[--into FILE] [--append] FILE...   (an existing target needs --append; '-' standard input)",
     combine_files, false},
    {"split", "A byte stream cut into lines of N characters; line breaks count as data.",
     "--length N [--force] SOURCE DEST   (DEST must not exist unless --force; '-' for standard "
     "input or output)",
     split_file, false},
    {"wrap", "Lines wrapped after blanks to at most N characters; long words stand alone.",
     "--width N [--force] SOURCE DEST   (DEST must not exist unless --force)", wrap_text},
    {"substitute", "Every occurrence of F replaced by T, searching each changed line again.",
     "--from F --to T [--force] SOURCE DEST   (DEST must not exist unless --force; --to '' "
     "deletes)",
     substitute},
};

}  // namespace

std::span<const Command> commands() {
  return kCommands;
}

void take_display_options(std::vector<std::string>& args) {
  for (auto a = args.begin(); a != args.end() && *a != "--";) {
    if (*a == "--quiet") {
      g_quiet = true;
    } else if (*a == "--progress") {
      g_force_progress = true;
    } else {
      ++a;
      continue;
    }
    a = args.erase(a);
  }
}

void take_record_limit(std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
    std::string v;
    std::size_t taken = 2;
    if (args[i].rfind("--max-record-size=", 0) == 0) {
      v = args[i].substr(18);
      taken = 1;
    } else if (args[i] == "--max-record-size") {
      if (i + 1 == args.size()) throw UsageError{"'--max-record-size' needs a value"};
      v = args[i + 1];
    } else {
      continue;
    }
    std::uint64_t n = 0;
    std::size_t k = 0;
    for (; k < v.size() && v[k] >= '0' && v[k] <= '9'; ++k) {
      if (n > (UINT64_MAX - 9) / 10) throw UsageError{"--max-record-size is too large"};
      n = n * 10 + static_cast<std::uint64_t>(v[k] - '0');
    }
    int shift = 0;
    if (k + 1 == v.size() && (v[k] == 'K' || v[k] == 'k')) shift = 10;
    if (k + 1 == v.size() && (v[k] == 'M' || v[k] == 'm')) shift = 20;
    if (k + 1 == v.size() && (v[k] == 'G' || v[k] == 'g')) shift = 30;
    if (k == 0 || (k != v.size() && shift == 0) || n == 0) {
      throw UsageError{"--max-record-size takes a number of bytes, with K, M or G after it"};
    }
    if (n > (UINT64_MAX >> shift)) throw UsageError{"--max-record-size is too large"};
    set_record_limit(n << shift);
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i + taken));
    --i;
  }
}

void request_stop(int signal) {
  g_stop = signal;
  g_stop_signal = signal;
  // A signal that came just before a read or an open began to wait would be missed:
  // SIGALRM every tenth of a second interrupts the wait again.
  struct itimerval every {};
  every.it_interval.tv_usec = 100000;
  every.it_value.tv_usec = 100000;
  setitimer(ITIMER_REAL, &every, nullptr);
}

void set_line_ends(LineEnds ends) {
  g_line_ends = ends;
}

}  // namespace textmill::cli
