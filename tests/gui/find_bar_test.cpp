// The Find row of the text viewers, over both kinds of text box it serves.

#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/FindBar.h"
#include "gui/gui_support.h"

namespace textmill::test {
namespace {

// A viewer as the program builds one: the bar above the text, its keys in the window.
template <class Edit>
struct Viewer {
  QWidget window;
  Edit* edit = new Edit(&window);
  FindBar* bar = new FindBar(*edit, &window);
  Viewer() {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(bar);
    layout->addWidget(edit);
    edit->setPlainText(QStringLiteral("cat\ndog\ncat\ndog"));
  }
  [[nodiscard]] int line() const { return edit->textCursor().blockNumber(); }
  [[nodiscard]] QString result() const { return named<QLabel>(&window, "Findresult")->text(); }
};

template <class Edit>
class FindBarTest : public testing::Test {};
using Edits = testing::Types<QTextEdit, QPlainTextEdit>;
TYPED_TEST_SUITE(FindBarTest, Edits);

TYPED_TEST(FindBarTest, KeysAndButtonsFindRoundTheEndsAndSayWhenNothingMatches) {
  Viewer<TypeParam> v;
  show_active(&v.window);
  QTest::keyClick(&v.window, Qt::Key_F, Qt::ControlModifier);
  QLineEdit* box = named<QLineEdit>(&v.window, "Findbox");
  ASSERT_EQ(QApplication::focusWidget(), box);
  QTest::keyClicks(box, QStringLiteral("dog"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(v.line(), 1);
  QTest::mouseClick(named<QToolButton>(&v.window, "Findnext"), Qt::LeftButton);
  EXPECT_EQ(v.line(), 3);
  QTest::keyClick(&v.window, Qt::Key_F3);  // round the end
  EXPECT_EQ(v.line(), 1);
  QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);  // previous, round the start
  EXPECT_EQ(v.line(), 3);
  QTest::mouseClick(named<QToolButton>(&v.window, "Findprevious"), Qt::LeftButton);
  EXPECT_EQ(v.line(), 1);
  QTest::keyClick(&v.window, Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(v.line(), 3);
  EXPECT_EQ(v.result(), QString());

  // No match: the selection stays and the bar says so, until the next search.
  const QTextCursor before = v.edit->textCursor();
  EXPECT_FALSE(v.bar->find(QStringLiteral("cow")));
  EXPECT_EQ(v.edit->textCursor(), before);
  EXPECT_EQ(v.result(), QStringLiteral("Not found"));
  EXPECT_FALSE(v.bar->find(QString()));
  EXPECT_EQ(v.result(), QString());
  EXPECT_EQ(v.edit->textCursor(), before);
}

}  // namespace
}  // namespace textmill::test
