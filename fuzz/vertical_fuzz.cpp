// Vertical listings both ways.
//
// Any bytes as a comma-delimited file, with and without Compress: the run ends; a
// line's compressed block is its plain block without the empty field lines; where no
// line join can happen the run writes exactly the lines' blocks.
//
// Any bytes as a listing: the records must be the plain definition, every run of
// non-empty lines one record of quoted fields.
//
// A round trip: records built from the input's NUL-separated pieces (no CR, LF or
// quote in a field, no empty field) come back unchanged through listing and back.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "delimited/comma_to_vertical.h"
#include "delimited/vertical_to_comma.h"
#include "framework/file_status.h"
#include "framework/record.h"
#include "fuzz_files.h"

namespace {

std::string listing_of(std::string_view input, bool compress) {
  fuzz::QuietHost host;
  return fuzz::run_on(input, [&](auto& source, auto& dest) {
    (void)textmill::run_comma_to_vertical(source, dest, compress, host);
  });
}

std::string records_of(std::string_view listing) {
  fuzz::QuietHost host;
  textmill::VerticalToComma method;
  return fuzz::run_on(listing, [&](auto& source, auto& dest) {
    (void)textmill::run_lines(source, dest, method, host);
  });
}

// The block without its empty lines (each line of `block` ends with CR LF).
std::string without_empty_lines(std::string_view block) {
  std::string out;
  while (!block.empty()) {
    const std::size_t end = block.find("\r\n");
    if (end == std::string_view::npos) std::abort();
    if (end > 0) out.append(block.substr(0, end + 2));
    block.remove_prefix(end + 2);
  }
  return out;
}

// The block of one line (no joins) by the plain splitter, field by field: the vector
// scan must give the same bytes.
std::string plain_block(std::string_view line) {
  textmill::FieldSplitter fields(textmill::trim_blanks(line), nullptr);
  textmill::Field field;
  std::string block;
  while (!fields.remaining().empty()) {
    if (fields.remaining().find_first_not_of(' ') == std::string_view::npos) break;
    if (!fields.next(field)) break;
    block += field.text;
    block += "\r\n";
  }
  return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // Listing, line by line without joins: compress only drops the empty field lines.
  // Where no quote can open a join, the run gives the same blocks, each followed by
  // the empty line.
  const bool no_joins = input.find('"') == std::string_view::npos;
  std::string by_lines[2];
  for (const std::string& line : fuzz::plain_lines(input)) {
    std::string block[2];
    for (int compress = 0; compress < 2; ++compress) {
      (void)textmill::vertical_block(line, nullptr, compress == 1, nullptr, 0, block[compress]);
      if (!block[compress].empty()) by_lines[compress] += block[compress] + "\r\n";
    }
    if (block[0] != plain_block(line)) std::abort();
    if (block[1] != without_empty_lines(block[0])) std::abort();
  }
  for (int compress = 0; compress < 2; ++compress) {
    const std::string listing = listing_of(input, compress == 1);
    if (no_joins && listing != by_lines[compress]) std::abort();
  }

  // Listing to records, against the plain definition.
  std::string expected;
  std::string pending;
  for (const std::string& line : fuzz::plain_lines(input)) {
    if (!line.empty()) {
      pending += pending.empty() ? "\"" : ",\"";
      pending += line + '"';
      continue;
    }
    if (!pending.empty()) expected += pending + "\r\n";
    pending.clear();
  }
  if (!pending.empty()) expected += pending + "\r\n";
  if (records_of(input) != expected) std::abort();

  // Round trip through the listing.
  std::vector<std::vector<std::string>> records(1);
  std::string field;
  for (std::size_t i = 0; i <= size; ++i) {
    const char c = i < size ? static_cast<char>(data[i]) : '\0';
    if (c == '\r' || c == '\n' || c == '"') continue;
    if (c == '\0' || c == '\x01') {
      if (!field.empty()) records.back().push_back(field);
      field.clear();
      if (c == '\x01' && !records.back().empty()) records.emplace_back();
      continue;
    }
    field += c;
  }
  std::string file;
  for (const auto& fields : records) {
    if (fields.empty()) continue;
    textmill::RecordBuilder builder;
    for (const auto& f : fields) builder.add_text(f);
    file += builder.str() + "\r\n";
  }
  if (records_of(listing_of(file, false)) != file) std::abort();
  if (records_of(listing_of(file, true)) != file) std::abort();
  return 0;
}
