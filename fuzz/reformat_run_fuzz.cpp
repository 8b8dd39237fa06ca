// The whole reformat run: a spec file and a source file from the input. The spec file
// is loaded into the rows that the source's first line gives, as the window and the CLI
// do; the run must write, record for record, what the cells read afresh give
// (reformat_plain.h) and end where they stop, with a message for every failure. Blank
// lines are skipped, records with more fields than the specification takes stop it.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/record.h"
#include "fuzz_files.h"
#include "reformat/reformat_run.h"
#include "reformat/spec_model.h"
#include "reformat_plain.h"

namespace {

class Host final : public textmill::ReformatHost {
 public:
  std::size_t mask_errors = 0;
  std::size_t failures = 0;
  bool completed = false;
  void progress(std::uint64_t) override {}
  bool stop_requested() override { return false; }
  bool confirm_stop() override { return false; }
  bool confirm_append(std::string_view) override { std::abort(); }
  void show_progress(double fraction) override {
    if (!(fraction >= 0 && fraction <= 1)) std::abort();
  }
  void message(Message kind, std::string_view text) override {
    if (text.empty()) std::abort();
    if (kind == Message::MaskError) ++mask_errors;
    if (kind == Message::Failure) ++failures;
    if (kind == Message::Completed) completed = true;
  }
  void clear_stop() override {}
};

int file_with(std::string_view bytes) {
  const int fd = memfd_create("f", 0);
  if (fd < 0) std::abort();
  if (!bytes.empty() && write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    std::abort();
  return fd;
}

std::string path_of(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = in.find('\0');
  const std::string_view spec_text = in.substr(0, cut);
  const std::string_view source =
      cut == std::string_view::npos ? std::string_view() : in.substr(cut + 1);
  const int spec_fd = file_with(spec_text);
  const int src_fd = file_with(source);
  const int out_fd = file_with({});

  // The rows, as the window builds them from the first line, then the spec file.
  const std::vector<std::string> lines = fuzz::plain_lines(source);
  textmill::SpecModel model;
  {
    textmill::MemoryLines rest(
        std::vector<std::string>(lines.size() > 1 ? lines.begin() + 1 : lines.end(), lines.end()));
    model.build_from_sample(lines.empty() ? std::string() : lines.front(), &rest);
  }
  if (!textmill::read_spec_file(path_of(spec_fd), model)) std::abort();
  const textmill::Snapshot snapshot = textmill::take_snapshot(model);

  // What the run must write: every non-blank record by the plain rules, up to the first
  // stop.
  std::string expected;
  plain::Stop stop = plain::Stop::None;
  std::size_t mask_errors = 0;
  textmill::MemoryLines reader(lines);
  std::string_view line;
  while (stop == plain::Stop::None && reader.read_line(line)) {
    if (line.find_first_not_of(' ') == std::string_view::npos) continue;
    const std::string copy(line);
    // Joins: a counting wrapper notes a join that found no line.
    struct Joins final : textmill::LineSource {
      textmill::MemoryLines& from;
      bool ended = false;
      explicit Joins(textmill::MemoryLines& f) : from(f) {}
      bool read_line(std::string_view& l) override {
        if (from.read_line(l)) return true;
        ended = true;
        return false;
      }
    } joins(reader);
    textmill::FieldSplitter splitter(copy, &joins);
    plain::Record r;
    textmill::Field f;
    bool too_many = false;
    while (splitter.next(f)) {
      if (r.text.size() == snapshot.capacity()) {
        too_many = true;
        break;
      }
      r.text.emplace_back(f.text);
      r.unquoted.push_back(!f.quoted);
    }
    if (too_many || joins.ended) {
      stop = plain::Stop::Error;
      break;
    }
    const plain::Outcome o = plain::record(snapshot, r);
    mask_errors += o.mask_errors;
    stop = o.stop;
    if (stop == plain::Stop::None) expected += o.record + "\r\n";
  }

  Host host;
  textmill::ReformatJob job{snapshot, path_of(src_fd), path_of(out_fd), 7};
  const textmill::ReformatResult result = textmill::run_reformat(job, host);
  std::string written(static_cast<std::size_t>(lseek(out_fd, 0, SEEK_END)), '\0');
  if (pread(out_fd, written.data(), written.size(), 0) != static_cast<ssize_t>(written.size()))
    std::abort();
  close(spec_fd);
  close(src_fd);
  close(out_fd);

  if (written != expected) std::abort();
  if (host.mask_errors != mask_errors) std::abort();
  const textmill::ReformatEnd want = stop == plain::Stop::None ? textmill::ReformatEnd::Completed
                                     : stop == plain::Stop::Numeric
                                         ? textmill::ReformatEnd::NumericStop
                                         : textmill::ReformatEnd::ErrorStop;
  if (result.end != want) std::abort();
  if (host.completed != (want == textmill::ReformatEnd::Completed)) std::abort();
  if (host.failures != (want == textmill::ReformatEnd::Completed ? 0u : 1u)) std::abort();
  return 0;
}
