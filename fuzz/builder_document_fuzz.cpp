// The File Builder's document: any bytes come back unchanged through the editor's text,
// and the text has one character per byte, a CR LF pair being one line break.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fixedwidth/builder_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string text = textmill::document_text(bytes);
  if (textmill::document_bytes(text) != bytes) std::abort();
  std::size_t breaks = 0;
  for (char16_t c : text) {
    breaks += c == u'\n';
    if (c == u'\r' || c == 0) std::abort();  // never shown as themselves
  }
  if (text.size() + breaks != size) std::abort();
  return 0;
}
