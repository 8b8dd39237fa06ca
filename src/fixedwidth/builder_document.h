#pragma once
// The document of the File Builder: a file's bytes as the editor shows them, and back.
//
// One byte is one character, so the editor's positions are the byte positions the
// fixed-width specifications use. A CR LF pair is a line break; a line break counts two
// positions, as the two bytes it stands for. Bytes that an editor would not keep or
// show as one character of their own (a CR or LF on its own, the other control bytes
// except tab, DEL, and 0x80 to 0x9F) are shown as stand-in characters and written back
// as the same bytes, so any 8-bit file comes back unchanged.
//
// An LF file (LF but no CR in its first block, lf_only()) is shown with `lf_breaks`: a
// lone LF is the line break, counting one position, and a CR is a stand-in.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/file_status.h"

namespace textmill {

// Larger files are refused with a message: the editor would become too slow to use (a
// 4 MB file of one line takes about 1.5 s to show).
inline constexpr std::uint64_t kBuilderMaxBytes = std::uint64_t{4} << 20;

// The editor's text for `bytes` (UTF-16); a line break is u'\n'.
[[nodiscard]] std::u16string document_text(std::string_view bytes, bool lf_breaks = false);

// The bytes of the editor's text: a line break (u'\n', or the paragraph separator
// U+2029 an editor may give) is CR LF (LF with `lf_breaks`), a stand-in is its byte, a
// character of Latin-1 is its byte, any other character is '?'.
[[nodiscard]] std::string document_bytes(std::u16string_view text, bool lf_breaks = false);

enum class LoadEnd { Loaded, Failed, TooLarge };
struct LoadedDocument {
  LoadEnd end = LoadEnd::Failed;
  std::string bytes;
};

// Reads the whole file `path` (at most `max` bytes).
[[nodiscard]] LoadedDocument load_document(const std::string& path,
                                           std::uint64_t max = kBuilderMaxBytes);

// Creates or replaces `path` with `bytes` followed by CR LF (LF with `lf_breaks`); the
// failure, if any.
[[nodiscard]] std::optional<IoError> save_document(const std::string& path, std::string_view bytes,
                                                   bool lf_breaks = false);

}  // namespace textmill
