#include "utilities/string_substitution.h"

#include <cstring>

#include "framework/byte_scan.h"

namespace textmill {

namespace {

// Work between two calls of the tick during one long line.
constexpr std::uint64_t kTickWork = std::uint64_t{1} << 20;
// Patterns up to this length are found with the vector search.
constexpr std::size_t kVectorFind = 32;

}  // namespace

Substituter::Substituter(std::string from, std::string to, std::uint64_t least_bound)
    : from_(std::move(from)),
      to_(std::move(to)),
      least_bound_(least_bound),
      once_(to_.find(from_) != std::string::npos),
      border_(from_.size(), 0) {
  for (std::size_t i = 1, k = 0; i < from_.size(); ++i) {
    while (k > 0 && from_[i] != from_[k]) k = border_[k - 1];
    if (from_[i] == from_[k]) ++k;
    border_[i] = k;
  }
}

std::size_t Substituter::find(std::string_view text, std::size_t from) const {
  return find_in(text, from, false);
}

std::size_t Substituter::find_in(std::string_view text, std::size_t from, bool padded) const {
  const std::size_t m = from_.size();
  const std::size_t n = text.size();
  if (from > n || n - from < m) return std::string_view::npos;
  const char* const s = text.data();
  if (m == 1) {
    const void* hit = std::memchr(s + from, from_[0], n - from);
    return hit == nullptr ? std::string_view::npos
                          : static_cast<std::size_t>(static_cast<const char*>(hit) - s);
  }
  std::size_t i = from;
  // Short patterns: sixteen places at a time whose first and last bytes both match,
  // then a compare of the bytes between. Most lines hold no candidate at all; memmem's
  // set-up costs more than the search on lines of ordinary length. Long patterns keep
  // memmem, whose time is linear whatever the text.
  if (m <= kVectorFind) {
    // Each block tests sixteen places. With readable slack after the text the last
    // block may run past its end; places past the last possible start are masked off.
    const std::size_t starts = n - m + 1;
    const std::size_t blocks_end = padded ? starts : (starts >= 16 ? starts - 15 : 0);
    for (; i < blocks_end; i += 16) {
      unsigned mask = scan::pair_mask16(s + i, from_[0], from_[m - 1], m - 1);
      if (starts - i < 16) mask &= (1u << (starts - i)) - 1;
      while (mask != 0) {
        const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
        if (std::memcmp(s + at + 1, from_.data() + 1, m - 2) == 0) return at;
        mask &= mask - 1;
      }
    }
    for (; i + m <= n; ++i) {
      if (s[i] == from_[0] && std::memcmp(s + i + 1, from_.data() + 1, m - 1) == 0) return i;
    }
    return std::string_view::npos;
  }
  const void* hit = ::memmem(s + i, n - i, from_.data(), m);
  return hit == nullptr ? std::string_view::npos
                        : static_cast<std::size_t>(static_cast<const char*>(hit) - s);
}

// A substitution that replaces each occurrence of the source once moves every byte and
// reads each TO again: about n * (2 + |TO| / |FROM|) units. Cascades such as 'abbb' with
// ab -> a stay within a small multiple of that; the bounds leave room for sixteen times
// it, and plenty for short lines.
std::uint64_t Substituter::work_bound(std::size_t n) const {
  const std::uint64_t growth = (to_.size() + from_.size() - 1) / from_.size();
  return least_bound_ + 16 * (std::uint64_t{n} + from_.size() + to_.size()) * (2 + growth);
}

std::uint64_t Substituter::size_bound(std::size_t n) const {
  const std::uint64_t growth = (to_.size() + from_.size() - 1) / from_.size();
  return least_bound_ + 2 * (std::uint64_t{n} + 1) * (growth > 1 ? growth : 1);
}

bool Substituter::apply(std::string_view line, std::string& out,
                        const std::function<void()>& tick) {
  return apply(line, find(line), out, tick);
}

bool Substituter::apply(std::string_view line, std::size_t first, std::string& out,
                        const std::function<void()>& tick) {
  out.clear();
  if (first == std::string_view::npos) {
    out.assign(line);
    return true;
  }
  if (once_) {
    replace_once(line, first, out);
    return true;
  }
  return search_again(line, first, out, tick);
}

void Substituter::replace_once(std::string_view line, std::size_t first, std::string& out) const {
  std::size_t at = 0;
  for (std::size_t hit = first; hit != std::string_view::npos; hit = find(line, at)) {
    out.append(line.substr(at, hit - at));
    out.append(to_);
    at = hit + from_.size();
  }
  out.append(line.substr(at));
}

std::size_t Substituter::state_after_tail(std::string_view text) const {
  const std::size_t keep = from_.size() - 1;
  if (text.size() > keep) text.remove_prefix(text.size() - keep);
  std::size_t state = 0;
  for (char c : text) state = step(state, c);
  return state;
}

// The line is `out` (settled: FROM occurs nowhere inside it), then the pending text
// (TO of the replacements not yet read again), then the unread rest of the source line.
// Each byte moves into `out` through the matcher; a match at the end of `out` is the
// leftmost occurrence of the whole line, since all occurrences have the same length and
// none ends earlier. It is taken off `out`, and TO goes in front of the pending text.
// While the matcher's state is 0 and nothing is pending, no occurrence can begin inside
// `out`, so the next one is the first in the rest of the source: found with memmem, and
// the bytes before it move over in one piece. Work is linear in the bytes moved plus
// FROM and TO per replacement.
bool Substituter::search_again(std::string_view line, std::size_t first, std::string& out,
                               const std::function<void()>& tick) {
  const std::size_t m = from_.size();
  const std::uint64_t max_work = work_bound(line.size());
  const std::uint64_t max_size = size_bound(line.size());
  std::uint64_t work = 0;
  std::uint64_t next_tick = kTickWork;
  pending_.clear();
  out.reserve(line.size());
  std::string_view rest = line;
  std::size_t state = 0;
  std::size_t hit = first;  // the next occurrence in `rest`, when known
  // After a replacement at the end of `out`: TO is to be read next.
  auto replaced = [&]() {
    state = state_after_tail(out);
    pending_.insert(pending_.end(), to_.rbegin(), to_.rend());
    work += m + to_.size();
    return work <= max_work && out.size() + pending_.size() + rest.size() <= max_size;
  };
  for (;;) {
    if (work >= next_tick) {
      if (tick) tick();
      next_tick = work + kTickWork;
    }
    if (!pending_.empty() || state > 0) {
      char c;
      if (!pending_.empty()) {
        c = pending_.back();
        pending_.pop_back();
      } else if (!rest.empty()) {
        c = rest.front();
        rest.remove_prefix(1);
        hit = std::string_view::npos;
      } else {
        return true;
      }
      out.push_back(c);
      ++work;
      state = step(state, c);
      if (state == m) {
        out.resize(out.size() - m);
        if (!replaced()) return false;
      }
      continue;
    }
    if (hit == std::string_view::npos) hit = find(rest);
    if (hit == std::string_view::npos) {
      out.append(rest);
      return true;
    }
    out.append(rest.substr(0, hit));
    work += hit + m;
    rest.remove_prefix(hit + m);
    hit = std::string_view::npos;
    if (!replaced()) return false;
  }
}

std::optional<std::string> substitute_literally(std::string line, std::string_view from,
                                                std::string_view to, std::size_t max_steps) {
  for (std::size_t steps = 0;; ++steps) {
    const std::size_t at = line.find(from);
    if (at == std::string::npos) return line;
    if (steps == max_steps) return std::nullopt;
    line.replace(at, from.size(), to);
  }
}

bool StringSubstitution::line(std::string_view text, OutputFile& out, RunHost& host) {
  ++lines_;
  // Lines come from the reader's buffer, with its slack readable after them.
  const std::size_t first = sub_.find_in(text, 0, true);
  if (first == std::string_view::npos) {
    out.write_line(text);  // no copy for the common line without FROM
    return true;
  }
  const bool done = sub_.apply(text, first, changed_, [&host, this] { host.progress(lines_ - 1); });
  if (!done) {
    endless_ = lines_;
    changed_ = std::string();
    return false;
  }
  out.write_line(changed_);
  return true;
}

std::optional<Refusal> check(const SubstituteOptions& o) {
  if (auto r = check_names_given(NameChecks::Utility, o)) return r;
  if (trim_blanks(o.from).empty()) return Refusal{std::string(kNoFromString), Focus::From};
  if (trim_blanks(o.to).empty() && !o.agreed_to(Question::BlankTo)) {
    return Refusal{std::string(kBlankToQuestion), Focus::To, Tone::Question, Buttons::YesNoCancel,
                   Question::BlankTo};
  }
  return check_new_dest(o);
}

}  // namespace textmill
