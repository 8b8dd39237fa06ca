#include "fixedwidth/builder_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace textmill {

namespace {

constexpr char16_t kControlPictures = 0x2400;  // U+2400..U+241F: NUL..US
constexpr char16_t kDeletePicture = 0x2421;
constexpr char16_t kHighControls = 0xE000;  // private use: 0x80..0x9F at U+E080..U+E09F
constexpr char16_t kParagraphSeparator = 0x2029;
constexpr char16_t kLineSeparator = 0x2028;

// Tab, 0x20..0x7E and 0xA0..0xFF stay their own Latin-1 code points; for example, byte 0x0D
// becomes U+240D and byte 0x85 becomes U+E085.
char16_t shown(unsigned char b) {
  if (b < 0x20 && b != '\t') return static_cast<char16_t>(kControlPictures + b);
  if (b == 0x7F) return kDeletePicture;
  if (b >= 0x80 && b < 0xA0) return static_cast<char16_t>(kHighControls + b);
  return b;
}

}  // namespace

std::u16string document_text(std::string_view bytes, bool lf_breaks) {
  std::u16string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (lf_breaks) {
      text.push_back(bytes[i] == '\n' ? u'\n' : shown(static_cast<unsigned char>(bytes[i])));
    } else if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      text.push_back(u'\n');
      ++i;
    } else {
      text.push_back(shown(static_cast<unsigned char>(bytes[i])));
    }
  }
  return text;
}

std::string document_bytes(std::u16string_view text, bool lf_breaks) {
  std::string bytes;
  bytes.reserve(text.size());
  for (char16_t c : text) {
    if (c == u'\n' || c == kParagraphSeparator || c == kLineSeparator) {
      bytes += lf_breaks ? "\n" : "\r\n";
    } else if (c >= kControlPictures && c < kControlPictures + 0x20) {
      bytes.push_back(static_cast<char>(c - kControlPictures));
    } else if (c == kDeletePicture) {
      bytes.push_back('\x7F');
    } else if (c >= kHighControls + 0x80 && c < kHighControls + 0xA0) {
      bytes.push_back(static_cast<char>(c - kHighControls));
    } else if (c <= 0xFF) {
      bytes.push_back(static_cast<char>(c));
    } else {
      bytes.push_back('?');  // no byte of its own
    }
  }
  return bytes;
}

LoadedDocument load_document(const std::string& path, std::uint64_t max) {
  LoadedDocument doc;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return doc;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return doc;
  }
  // Only regular files are refused before reading; other kinds of file are limited while they are
  // read below.
  if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > max) {
    ::close(fd);
    doc.end = LoadEnd::TooLarge;
    return doc;
  }
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // EINTR retries the read; any other read error drops the bytes and leaves the result as
    // Failed.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      doc.bytes.clear();
      return doc;
    }
    if (n == 0) break;
    doc.bytes.append(buf, static_cast<std::size_t>(n));
    if (doc.bytes.size() > max) {  // a file that grows, or no regular file
      ::close(fd);
      doc.bytes.clear();
      doc.end = LoadEnd::TooLarge;
      return doc;
    }
  }
  ::close(fd);
  doc.end = LoadEnd::Loaded;
  return doc;
}

std::optional<IoError> save_document(const std::string& path, std::string_view bytes,
                                     bool lf_breaks) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return make_io_error(path, errno);
  std::string all(bytes);
  // The file always ends with one more break than the text has: text "AB" writes the bytes A B CR
  // LF.
  all += lf_breaks ? "\n" : "\r\n";
  std::string_view rest(all);
  while (!rest.empty()) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int code = errno;
      ::close(fd);
      return make_io_error(path, code);
    }
    // A short write leaves the unwritten rest for the next call.
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  // close can report a write error, so its failure also counts as a failed save.
  if (::close(fd) != 0) return make_io_error(path, errno);
  return std::nullopt;
}

}  // namespace textmill
