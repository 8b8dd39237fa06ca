#include "fixedwidth/builder_document.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace textmill {
namespace {

TEST(BuilderDocument, ShowsOneCharacterPerByteAndALineBreakForCrLf) {
  EXPECT_EQ(document_text("ab\r\ncd"), u"ab\ncd");
  EXPECT_EQ(document_text("a\rb\nc\r\r\n"), u"a\u240Db\u240Ac\u240D\n");
  EXPECT_EQ(document_text(std::string("\0\t\x7F\x85\xA0\xFF", 6)),
            u"\u2400\t\u2421\uE085\u00A0\u00FF");
  // What the editor gives back: its paragraph separator is a line break too.
  EXPECT_EQ(document_bytes(u"a\u2029b\nc"), "a\r\nb\r\nc");
  EXPECT_EQ(document_bytes(u"\u20AC\u00E9"), "?\xE9");
}

TEST(BuilderDocument, EveryByteSequenceComesBackUnchanged) {
  const std::string bytes = test::all_bytes() + "\r\n\r\r\n\n\r" + test::all_bytes() + "\r";
  const std::u16string text = document_text(bytes);
  EXPECT_EQ(document_bytes(text), bytes);
  // One position per byte, two for each CR LF.
  std::size_t breaks = 0;
  for (char16_t c : text) breaks += c == u'\n';
  EXPECT_EQ(text.size() + breaks, bytes.size());
}

TEST(BuilderDocument, AnLfFileShowsItsLinesAndComesBackWithLf) {
  EXPECT_EQ(document_text("ab\ncd\n", true), u"ab\ncd\n");
  // A CR (later in an LF file) is a stand-in there; CR LF is two characters.
  EXPECT_EQ(document_text("a\r\nb", true), u"a\u240D\nb");
  EXPECT_EQ(document_bytes(u"a\u2029b\nc", true), "a\nb\nc");
  const std::string bytes = "line\n" + test::all_bytes() + "\r\n\n\r";
  const std::u16string text = document_text(bytes, true);
  EXPECT_EQ(document_bytes(text, true), bytes);
  EXPECT_EQ(text.size(), bytes.size());  // one position per byte, an LF included

  test::TempDir dir;
  EXPECT_FALSE(save_document(dir.file("lf.txt"), "a\nb", true).has_value());
  EXPECT_EQ(test::read_file(dir.file("lf.txt")), "a\nb\n");
}

TEST(BuilderDocument, LoadsSavesAndRefusesWhatIsTooLarge) {
  test::TempDir dir;
  const std::string path = dir.file("doc.txt");
  const std::string bytes = test::all_bytes() + "no line break at the end";
  test::write_file(path, bytes);
  LoadedDocument doc = load_document(path);
  ASSERT_EQ(doc.end, LoadEnd::Loaded);
  EXPECT_EQ(doc.bytes, bytes);
  EXPECT_FALSE(save_document(path, doc.bytes).has_value());
  EXPECT_EQ(test::read_file(path), bytes + "\r\n");  // one line break added

  EXPECT_EQ(load_document(path, bytes.size() + 1).end, LoadEnd::TooLarge);
  EXPECT_EQ(load_document(dir.file("missing")).end, LoadEnd::Failed);
  std::filesystem::create_directory(dir.file("folder"));
  EXPECT_EQ(load_document(dir.file("folder")).end, LoadEnd::Failed);

  const std::optional<IoError> e = save_document(dir.file("nowhere/doc.txt"), "x");
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->description(), "No such file or directory");
  EXPECT_EQ(save_document("/dev/full", "x")->description(), "No space left on device");
}

}  // namespace
}  // namespace textmill
