// textmill_screenshots OUTDIR: renders the main window (with Tab to Comma-Delimited open
// inside it), every method window, Technical Support and the help viewer into PNG files, for
// checking by eye that no caption is clipped at the program's geometry.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QTest>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "framework/ToolWindow.h"
#include "framework/platform.h"
#include "framework/program_values.h"
#include "reformat/Asciiform.h"
#include "reformat/SpecTableModel.h"
#include "reformat/TextViewer.h"
#include "shell/HelpViewer.h"
#include "shell/MDIForm1.h"
#include "shell/program_look.h"
#include "shell/shell_values.h"

namespace {

bool save(QWidget* widget, const QDir& dir, const char* name) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  if (!widget || !widget->grab().save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

void trigger(QWidget* frame, const char* action) {
  if (auto* a = frame->findChild<QAction*>(QString::fromLatin1(action))) a->trigger();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "Usage: textmill_screenshots OUTDIR\n");
    return 2;
  }
  textmill::apply_program_look(app);
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  if (!dir.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  textmill::QtPlatform platform(textmill::shell::program_help());
  textmill::MDIForm1 frame(platform);
  frame.show();
  trigger(&frame, "mnuTabconversion");
  QTest::qWait(50);

  bool ok = save(&frame, dir, "MDIForm1.png");
  // Every method window, each in its frame inside the main window.
  const struct {
    const char* menu;
    const char* file;
  } kWindows[] = {
      {"mnuTabconversion", "Tabform.png"}, {"mnuMisc", "Misccon.png"},
      {"mnuVertical", "Verticalform.png"}, {"mnuVert2Comma", "vert2comma.png"},
      {"mnuHTML", "HTMLform.png"},         {"mnuCombRecords", "Combrecords.png"},
      {"mnuCombine", "Combine.png"},       {"mnuSplit", "Splitform.png"},
      {"mnuWrap", "Wrapform.png"},         {"mnuSubstitute", "Substitution.png"},
  };
  for (const auto& w : kWindows) {
    trigger(&frame, w.menu);
    QTest::qWait(50);
    QWidget* window = frame.child_window(QString::fromLatin1(w.menu));
    ok = save(window ? window->parentWidget() : nullptr, dir, w.file) && ok;
  }
  // The widest counts: every digit shown.
  if (auto* tab = qobject_cast<textmill::ToolWindow*>(
          frame.child_window(QStringLiteral("mnuTabconversion")))) {
    tab->show_count(10'000'000'000);
    ok = save(tab->parentWidget(), dir, "Tabform_count11.png") && ok;
    tab->show_count(~std::uint64_t{0});
    ok = save(tab->parentWidget(), dir, "Tabform_count20.png") && ok;
    tab->show_count(42);
  }
  // The fixed-width windows, the same way.
  const std::pair<const char*, const char*> kFixedWindows[] = {
      {"mnuFixedLength", "Fixedwform.png"},
      {"mnuComma", "Conv2fix.png"},
      {"mnuFixedrestruct", "FW_restr.png"},
      {"mnuFixedBuilder", "Fixedtxt.png"},
  };
  for (const auto& [menu, file] : kFixedWindows) {
    trigger(&frame, menu);
    QTest::qWait(50);
    QWidget* window = frame.child_window(QString::fromLatin1(menu));
    ok = save(window ? window->parentWidget() : nullptr, dir, file) && ok;
  }

  trigger(&frame, "mnuSupport");
  QTest::qWait(50);
  QWidget* support = frame.child_window(QStringLiteral("mnuSupport"));
  ok = save(support ? support->parentWidget() : nullptr, dir, "Support.png") && ok;

  // The reformat window, empty and then with an ASCII file opened and a few rows filled.
  if (textmill::Asciiform* ascii = frame.open_reformat()) {
    QTest::qWait(50);
    ok = save(ascii, dir, "Asciiform.png") && ok;
    const QString sample = dir.filePath(QStringLiteral("asciiform_sample.txt"));
    QFile file(sample);
    if (file.open(QIODevice::WriteOnly)) {
      file.write("\"Smith\",\"John\",\"5551234567\",1200\r\n");
      file.close();
      ascii->load_ascii(sample);
      textmill::SpecTableModel* table = ascii->table();
      table->setData(table->index(0, 4), QStringLiteral("Upper Case"), Qt::EditRole);
      table->setData(table->index(2, 4), QStringLiteral("MASK=([1][2][3]) [4][5][6]-[7][8][9][10]"),
                     Qt::EditRole);
      table->setData(table->index(3, 4), QStringLiteral("Decimalize"), Qt::EditRole);
      table->setData(table->index(4, 3), QStringLiteral("[2] [1], Esq."), Qt::EditRole);
      QTest::qWait(50);
      ok = save(ascii, dir, "Asciiform_filled.png") && ok;
      QFile::remove(sample);
    }
    ascii->end_with_program();
  }

  // The viewer directly, so a missing help file gives a picture rather than a box; the
  // file is the program's own (textmill.hlp), which sits beside this executable too.
  textmill::HelpViewer viewer;
  // The help file is the main program's (textmill.hlp), not one named after this program.
  const std::filesystem::path main_program =
      std::filesystem::path(textmill::executable_path()).parent_path() / "textmill";
  const QString help =
      QFile::decodeName(QByteArray::fromStdString(textmill::help_file_for(main_program.string())));
  if (!viewer.load(help, QStringLiteral("m-tab"))) {
    std::fprintf(stderr, "note: no help file at %s\n", qPrintable(help));
  }
  viewer.show();
  QTest::qWait(50);
  ok = save(&viewer, dir, "HelpViewer.png") && ok;

  // The program's own viewer of TEMP.TXT, with UTF-8 text and its line numbers.
  const QString temp = dir.filePath(QStringLiteral("textviewer_sample.txt"));
  QFile temp_file(temp);
  if (temp_file.open(QIODevice::WriteOnly)) {
    for (int i = 1; i <= 120; ++i) {
      temp_file.write(QStringLiteral("\"SMITH\",\"Z\u00FCrich\",\"(555) 123-%1\"\r\n")
                          .arg(i, 4, 10, QLatin1Char('0'))
                          .toUtf8());
    }
    temp_file.close();
    textmill::TextViewer text_viewer;
    text_viewer.resize(platform.twips_x(9000), platform.twips_y(6000));
    text_viewer.show_file(temp);
    text_viewer.show();
    QTest::qWait(50);
    ok = save(&text_viewer, dir, "TextViewer.png") && ok;
    QFile::remove(temp);
  }
  return ok ? 0 : 1;
}
