/*
 * Implements the reformat window's behaviour. The constructor lays out the toolbar strip, grid,
 * pick lists, progress shapes and tooltip label in twips, which the Platform converts to pixels,
 * and then builds the menus, each wired to one handler. Every action that could discard edits
 * first goes through settle, which asks the save-changes question and lets SpecDocument decide
 * what follows. Cell changes go through the SpecTableModel wrapper over spec_, whose item numbers
 * start at 1 while grid rows start at 0. A run happens entirely inside execute, guarded by
 * RunGuard; close requests that arrive meanwhile are recorded in pending_ and replayed once the
 * run returns.
 */
#include "reformat/Asciiform.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <utility>

#include "framework/line_reader.h"
#include "framework/platform.h"
#include "framework/program_values.h"
#include "reformat/AsciiformHost.h"
#include "reformat/ImageButton.h"
#include "reformat/SpecTableModel.h"
#include "reformat/TextViewer.h"
#include "reformat/ToolbarStrip.h"
#include "reformat/field_format.h"
#include "reformat/reformat_run.h"

// The pictures are linked from a static library: their registration must be asked for.
static void init_pictures() {
  Q_INIT_RESOURCE(asciiform);
}

namespace textmill {

namespace {

// Maps one byte to one character as Latin-1, so the cells' bytes become a QString without any
// decoding step.
QString qstring(std::string_view s) {
  return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

// The reverse of qstring; Qt turns any character outside Latin-1 into '?'.
std::string bytes(const QString& s) {
  return s.toLatin1().toStdString();
}

// File names go through the system's encoding, not the cells' one.
std::string file_name(const QString& s) {
  return QFile::encodeName(s).toStdString();
}

// Toolbar: button i's width (the spacer is narrower) and tooltip.
constexpr int kButtonWidth = 360;
// The build loop adds these widths up to get each left edge: button 0 at 0, the spacer at 360,
// button 2 at 615 and button 3 at 975 twips.
constexpr int kSpacerWidth = 255;
// Height of the strip in twips; the separator line and the tooltip's top are placed from it.
constexpr int kStripHeight = 405;
// Indexed by toolbar button. The empty entry belongs to the spacer, and an empty tip text parks
// the label off-screen instead of showing it.
const char* const kTips[9] = {"Open Ascii File",
                              "",
                              "New Spec File",
                              "Open Spec File",
                              "Save Spec File",
                              "Insert Item",
                              "Remove Item",
                              "View TEMP.TXT file",
                              "Help"};
constexpr const char* kExecuteTip = "Convert ASCII file";
constexpr int kTipGap = 72;  // twips added to the text's width

}  // namespace

// ---------------------------------------------------------------------------------

Asciiform::Asciiform(Platform& platform, std::string program_dir, Links links, QWidget* parent)
    : QMainWindow(parent),
      platform_(platform),
      dir_(std::move(program_dir)),
      links_(std::move(links)),
      guard_(platform) {
  setObjectName(QStringLiteral("Asciiform"));
  set_help_topic(this, "m-reformat");
  setWindowTitle(QStringLiteral("Ascii Conversion Specification"));
  // The default viewer hands TEMP.TXT to the desktop. set_viewer can replace it, and a false
  // result makes view_temp fall back on its own window.
  viewer_ = [](const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  };
  // The model must exist before build_controls gives it to the grid, and make_first_cell_current
  // needs both.
  table_ = new SpecTableModel(spec_, this);
  // Must run before build_controls, whose buttons load their pictures from these resources.
  init_pictures();
  build_controls();
  build_menus();
  install_help_key(this, platform_);
  setAcceptDrops(true);
  make_first_cell_current();
}

// The TextViewer has no parent, so it is not deleted with the window. The QPointer is null once
// the viewer has closed and deleted itself, and deleting null does nothing.
Asciiform::~Asciiform() {
  delete text_viewer_;
}

// dir_ ends with a separator, so plain concatenation gives the full path.
QString Asciiform::temp_path() const {
  return QFile::decodeName(QByteArray::fromStdString(dir_ + std::string(kTempFileName)));
}

void Asciiform::build_controls() {
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("Background"));
  central->setMouseTracking(true);
  setMouseTracking(true);
  setCentralWidget(central);
  // Every position below is given in twips and converted to pixels per axis by the platform.
  const auto x = [this](int twips) { return platform_.twips_x(twips); };
  const auto y = [this](int twips) { return platform_.twips_y(twips); };
  const int width = x(8535);
  central->setFixedSize(width, y(5625));

  strip_ = new ToolbarStrip(central);
  strip_->setObjectName(QStringLiteral("Picture1"));
  strip_->setGeometry(0, 0, width, y(kStripHeight));
  strip_->set_text_left(x(540));
  connect(strip_, &ToolbarStrip::pointer_moved, this, &Asciiform::hide_tip);

  // left is counted in twips; each button starts where the previous one ended.
  int left = 0;
  for (int i = 0; i < 9; ++i) {
    // Index 1 is the spacer at 255 twips; every other button is 360.
    const int w = i == 1 ? kSpacerWidth : kButtonWidth;
    QPixmap normal;
    QPixmap pressed;
    // The spacer gets no pictures and stays an empty ImageButton.
    if (i != 1) {
      normal.load(QStringLiteral(":/asciiform/button%1.png").arg(i));
      pressed.load(QStringLiteral(":/asciiform/button%1_pressed.png").arg(i));
    }
    auto* b = new ImageButton(normal, pressed, strip_);
    b->setObjectName(QStringLiteral("Thebutton_%1").arg(i));
    // The spacer spans from the strip's top, while the real buttons start 30 twips down.
    b->setGeometry(x(left), i == 1 ? 0 : y(30), x(w), y(330));
    // Only button 0, the spacer and Help (8) show at first. Buttons 2 to 7 appear once an ASCII
    // file is being opened.
    b->setVisible(i < 2 || i > 7);
    // i is captured by value, so each button reports its own index.
    connect(b, &ImageButton::clicked, this, [this, i] { toolbar_click(i); });
    connect(b, &ImageButton::pointer_moved, this, [this, i] { button_hover(i); });
    buttons_[i] = b;
    left += w;
  }

  stop_ = new QPushButton(QStringLiteral("&STOP"), strip_);
  stop_->setObjectName(QStringLiteral("Stopbutton"));
  stop_->setGeometry(x(6180), y(30), x(1335), y(345));
  stop_->hide();
  connect(stop_, &QPushButton::clicked, this, &Asciiform::stop);
  execute_ = new QPushButton(QStringLiteral("&Execute"), strip_);
  execute_->setObjectName(QStringLiteral("OKbutton_0"));
  execute_->setGeometry(x(7560), y(30), x(855), y(345));
  execute_->setMouseTracking(true);
  // The filter lets a hover over Execute drive its own tooltip (see eventFilter).
  execute_->installEventFilter(this);
  execute_->hide();
  connect(execute_, &QPushButton::clicked, this, &Asciiform::execute);

  auto* line = new QFrame(central);
  line->setObjectName(QStringLiteral("Line1"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setGeometry(0, y(kStripHeight), width, 1);

  shape1_ = new QFrame(central);
  shape1_->setObjectName(QStringLiteral("Shape1"));
  shape1_->setFrameShape(QFrame::Box);
  shape1_->setGeometry(x(4920), y(600), x(3495), y(285));
  shape1_->hide();
  shape2_ = new QFrame(central);
  shape2_->setObjectName(QStringLiteral("Shape2"));
  shape2_->setAutoFillBackground(true);
  QPalette fill = shape2_->palette();
  fill.setColor(QPalette::Window, QColor(0, 0, 128));
  shape2_->setPalette(fill);
  // The filled bar starts with the outline's geometry. show_progress only changes the bar's width,
  // so full_width_ records the outline's width as 100 percent.
  shape2_->setGeometry(shape1_->geometry());
  full_width_ = shape1_->width();
  shape2_->hide();

  grid_ = new QTableView(central);
  grid_->setObjectName(QStringLiteral("Thegrid"));
  grid_->setGeometry(x(120), y(990), x(6495), y(4515));
  grid_->setModel(table_);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  // Cells change only through the prompts, the pick lists and Delete, never by editing in place.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setMinimumSectionSize(1);
  grid_->verticalHeader()->setDefaultSectionSize(y(240));
  const int widths[SpecTableModel::kColumns] = {300, 1200, 1880, 1320, 1440};
  // The widths are twips per column, converted like the rest of the layout.
  for (int c = 0; c < SpecTableModel::kColumns; ++c) grid_->setColumnWidth(c, x(widths[c]));
  connect(grid_, &QTableView::clicked, this, &Asciiform::cell_clicked);
  // Key presses in the grid reach grid_key through this filter.
  grid_->installEventFilter(this);

  // e = 0 and 1 are Selectionlist elements 2 and 3; list_clicked and list_key take the element
  // number e + 2.
  for (int e = 0; e < 2; ++e) {
    auto* list = new QListWidget(central);
    list->setObjectName(QStringLiteral("Selectionlist_%1").arg(e + 2));
    list->setGeometry(x(6720), grid_->y(), x(1695), y(4515));
    list->hide();
    connect(list, &QListWidget::itemClicked, this,
            [this, e, list](QListWidgetItem* item) { list_clicked(e + 2, list->row(item)); });
    lists_[e] = list;
    list->installEventFilter(this);
  }
  // Entry order matters: row 0 of either list stands for an empty cell in list_clicked.
  for (const std::string& entry : format_list(dir_)) lists_[0]->addItem(qstring(entry));

  tip_ = new QLabel(central);
  tip_->setObjectName(QStringLiteral("Yellowbox"));
  tip_->setAutoFillBackground(true);
  QPalette yellow = tip_->palette();
  yellow.setColor(QPalette::Window, QColor(255, 255, 128));
  yellow.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
  tip_->setPalette(yellow);
  tip_->setFrameShape(QFrame::Box);
  // Parked at x = -2000 until a hover moves it under a button.
  tip_->move(-2000, y(kStripHeight + 30));
  tip_->hide();
  tip_->installEventFilter(this);
  // Timer1 shows the tip 600 ms after hovering starts. Timer2 is restarted on each move and hides
  // the tip after 1200 ms without movement.
  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(600);
  connect(timer1_, &QTimer::timeout, this, &Asciiform::tip_timer1);
  timer2_ = new QTimer(this);
  timer2_->setObjectName(QStringLiteral("Timer2"));
  timer2_->setInterval(1200);
  connect(timer2_, &QTimer::timeout, this, &Asciiform::tip_timer2);
}

QAction* Asciiform::add_action(QMenu* menu, const char* name, const char* caption,
                               const QKeySequence& key, void (Asciiform::*handler)()) {
  // The caption is Latin-1; its '&' marks the mnemonic letter.
  QAction* a = menu->addAction(QString::fromLatin1(caption));
  a->setObjectName(QString::fromLatin1(name));
  // An empty sequence leaves the action without a shortcut.
  if (!key.isEmpty()) a->setShortcut(key);
  connect(a, &QAction::triggered, this, handler);
  return a;
}

void Asciiform::build_menus() {
  // Keeps the menus inside the window even on platforms with a global menu bar.
  menuBar()->setNativeMenuBar(false);
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  add_action(file, "mnuAscii", "Open ASCI&I file", QKeySequence(Qt::CTRL | Qt::Key_I),
             &Asciiform::open_ascii);
  file->addSeparator();
  add_action(file, "mnuNew", "&New Spec File", {}, &Asciiform::new_spec);
  add_action(file, "mnuOpen", "&Open Spec File", QKeySequence(Qt::CTRL | Qt::Key_O),
             &Asciiform::open_spec);
  save_action_ = add_action(file, "mnuSave", "&Save Spec File", QKeySequence(Qt::CTRL | Qt::Key_S),
                            &Asciiform::save_spec);
  add_action(file, "mnuSaveAs", "Save &As Spec File", QKeySequence(Qt::CTRL | Qt::Key_A),
             &Asciiform::save_spec_as);
  file->addSeparator();
  add_action(file, "mnuview", "View &TEMP.TXT file", {}, &Asciiform::view_temp);
  file->addSeparator();
  add_action(file, "mnuDelete", "&Delete TEMP.TXT", QKeySequence(Qt::CTRL | Qt::Key_D),
             &Asciiform::delete_temp);
  file->addSeparator();
  add_action(file, "mnuVerticalList", "Create Vertical &List", {}, &Asciiform::vertical_list);
  add_action(file, "mnufixedlength", "Convert Fixed Length Files", {}, &Asciiform::fixed_length);
  file->addSeparator();
  add_action(file, "mnuClose", "&Close", {}, &Asciiform::close_menu);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  edit->setObjectName(QStringLiteral("mnuEdit"));
  add_action(edit, "mnuClear", "&Clear Screen", {}, &Asciiform::clear_screen);
  add_action(edit, "mnuPopulate", "&Populate Destination Lineup", {}, &Asciiform::populate);
  add_action(edit, "mnuInsert", "&Insert Item", QKeySequence(Qt::SHIFT | Qt::Key_Insert),
             &Asciiform::insert_item);
  add_action(edit, "mnuRemove", "&Remove Item", QKeySequence(Qt::SHIFT | Qt::Key_Delete),
             &Asciiform::remove_item);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  add_action(help, "mnuOnlinehelp", "Online &Help", {}, &Asciiform::online_help);
  add_action(help, "mnuSupport", "Technical &Support", {}, &Asciiform::support);
  add_action(help, "mnuTechinfo", "&TechInfo", {}, &Asciiform::tech_info);
  // Needs save_action_, set above, so the action reflects the document's state from the start.
  sync_save_action();
}

void Asciiform::place() {
  // adjustSize runs first so that frameGeometry has the final width used for centring.
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect avail = screen->geometry();
    // x = screen left + (screen width − frame width) / 2; the top sits 120 twips below the
    // screen's top.
    move(avail.x() + (avail.width() - frameGeometry().width()) / 2,
         avail.y() + platform_.twips_y(120));
  }
}

// ---------------------------------------------------------------------------------
// Questions and state.

SpecDocument::Then Asciiform::settle(Asker asker) {
  // must_ask decides whether the box shows at all. When it does not, No is passed with asked =
  // false, so SpecDocument can tell the two cases apart.
  const bool asked = doc_.must_ask();
  Answer answer = Answer::No;
  if (asked) {
    // Only askers for which has_cancel is true get a Cancel button.
    const BoxAnswer a = platform_.message_box(
        this, qstring(kSaveChangesQuestion), BoxIcon::Question,
        SpecDocument::has_cancel(asker) ? BoxButtons::YesNoCancel : BoxButtons::YesNo,
        qstring(SpecDocument::title(asker)));
    // Any box answer other than Yes or No counts as Cancel.
    answer = a == BoxAnswer::Yes ? Answer::Yes : a == BoxAnswer::No ? Answer::No : Answer::Cancel;
  }
  // after returns both the save wanted and what the caller does next. The save runs here before
  // the caller goes on, and save_spec falls back on Save As when the spec has no name.
  const SpecDocument::Step step = doc_.after(asker, asked, answer);
  if (step.save == SpecDocument::Save::Save) save_spec();
  if (step.save == SpecDocument::Save::SaveAs) save_spec_as();
  return step.then;
}

void Asciiform::sync_save_action() {
  save_action_->setEnabled(doc_.save_enabled());
}

QModelIndex Asciiform::current_cell() const {
  return grid_->currentIndex();
}

void Asciiform::make_first_cell_current() {
  // Row 0, column 1. With no rows the index is invalid, and the current cell is left as it is.
  const QModelIndex first = table_->index(0, 1);
  if (first.isValid()) grid_->setCurrentIndex(first);
}

void Asciiform::hide_lists() {
  for (QListWidget* list : lists_) list->hide();
}

bool Asciiform::event(QEvent* event) {
  // The hint only while it is advice: once an ASCII file is open it would be wrong,
  // and the window is activated again after every box it shows.
  if (event->type() == QEvent::WindowActivate && ascii_path_.empty()) {
    strip_->set_lines(
        {QStringLiteral("Press red folder icon "), QStringLiteral("and open an ASCII file")});
  }
  return QMainWindow::event(event);
}

bool Asciiform::eventFilter(QObject* watched, QEvent* event) {
  // A mouse move over Execute feeds its tooltip. While the button is held down, the move goes on
  // to the button as usual.
  if (watched == execute_ && event->type() == QEvent::MouseMove) {
    execute_hover();
    return !execute_->isDown();  // not passed on to the strip, which would hide the tip
  }
  if (watched == tip_ && event->type() == QEvent::MouseButtonPress) hide_tip();
  // Key presses from the grid and both lists are filtered here; returning true stops the widget's
  // own handling.
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == grid_ && grid_key(key->key())) return true;
    for (int e = 0; e < 2; ++e) {
      if (watched == lists_[e] && list_key(e + 2, key->key())) return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// Moves over the window's own area hide the tip.
void Asciiform::mouseMoveEvent(QMouseEvent* event) {
  hide_tip();
  QMainWindow::mouseMoveEvent(event);
}

// ---------------------------------------------------------------------------------
// The ASCII file and the rows.

bool Asciiform::build_rows(const std::string& path, std::vector<std::string>* sample,
                           std::string* error) {
  LineReader reader;
  // The line-end answer given when the file was opened decides how its records are split.
  reader.set_line_ends(ascii_ends_);
  if (!reader.open(path)) {
    *error = reader.error()->description();
    return false;
  }
  std::string_view first;
  // A file whose first line cannot be read gives an empty sample.
  if (!reader.read_line(first)) first = {};
  std::vector<std::string> fields;
  // The reader is passed in as well, so building the rows may read past the first record. Its
  // error is checked only afterwards.
  table_->change([&](SpecModel& spec) { fields = spec.build_from_sample(first, &reader); });
  if (reader.error()) {
    *error = reader.error()->description();
    return false;
  }
  // sample may be null, as it is when populate calls.
  if (sample) *sample = std::move(fields);
  return true;
}

void Asciiform::open_ascii() {
  open_ascii_file(std::nullopt);
}

void Asciiform::open_ascii_file(const std::optional<QString>& dropped) {
  // The buttons and the cleared hint come before the question, so they stay even if the question
  // or the dialog is cancelled.
  for (int i = 2; i <= 7; ++i) buttons_[i]->show();
  strip_->set_lines({});
  if (settle(Asker::OpenAscii) == SpecDocument::Then::End) return;
  // Reached only when settle did not end the action. The dialog starts at the current ASCII file's
  // path.
  doc_.ascii_opened();
  // A file dropped on the window is the one chosen: no dialog.
  const std::optional<QString> chosen =
      dropped ? dropped
              : platform_.open_file(this, QStringLiteral("All(*.*)|*.*"),
                                    QFile::decodeName(QByteArray::fromStdString(ascii_path_)));
  // The dialog was cancelled: nothing is loaded, and the rows and path stay unchanged.
  if (!chosen) return;
  load_ascii(*chosen);
}

void Asciiform::dragEnterEvent(QDragEnterEvent* event) {
  // No drag is accepted during a run, or when dropped_file finds no file in the data.
  if (!guard_.running() && dropped_file(event->mimeData())) event->acceptProposedAction();
}

void Asciiform::dropEvent(QDropEvent* event) {
  const std::optional<QString> path = dropped_file(event->mimeData());
  // A drop during a run, or without a usable file, is ignored and not accepted.
  if (guard_.running() || !path) return;
  event->acceptProposedAction();
  open_ascii_file(path);
}

void Asciiform::load_ascii(const QString& path) {
  // An LF file: the answer holds for this file's sample and runs; Cancel opens nothing.
  const std::optional<LineEnds> ends = platform_.ask_line_ends(this, file_name(path));
  if (!ends) return;
  // State changes only after a line-end answer has been given.
  ascii_ends_ = *ends;
  for (int i = 2; i <= 7; ++i) buttons_[i]->show();
  strip_->set_lines({});
  ascii_path_ = file_name(path);
  // The list is reset before reading, so row 0 is "(none)" even if the read fails.
  lists_[1]->clear();
  lists_[1]->addItem(QStringLiteral("(none)"));
  std::vector<std::string> sample;
  std::string error;
  // On failure the path and buttons already reflect the new file, but Execute and the caption stay
  // as they were.
  if (!build_rows(ascii_path_, &sample, &error)) {
    platform_.message_box(this, QString::fromLocal8Bit(error), BoxIcon::Exclamation,
                          BoxButtons::Ok);
    return;
  }
  // entries[0] is not added, leaving "(none)" as row 0; for example, three entries add two rows.
  const std::vector<std::string> entries = source_field_list(sample);
  for (std::size_t i = 1; i < entries.size(); ++i) lists_[1]->addItem(qstring(entries[i]));
  make_first_cell_current();
  execute_->show();
  setWindowTitle(QStringLiteral("ASCII Conversion Specification   ") + path.toUpper());
  hide_lists();
}

void Asciiform::populate() {
  // Rebuilds the rows from the current ASCII file. Without a file, or on a read failure, nothing
  // happens and no message is shown.
  if (ascii_path_.empty()) return;
  std::string error;
  if (!build_rows(ascii_path_, nullptr, &error)) return;
  make_first_cell_current();
  hide_lists();
}

void Asciiform::clear_screen() {
  table_->change_cells([](SpecModel& spec) { spec.clear_cells(); });
  hide_lists();
  make_first_cell_current();
}

void Asciiform::insert_item() {
  // Grid row r is spec item r + 1, and the new item goes at that number; grid row 0 inserts at
  // item 1.
  const QModelIndex at = current_cell();
  if (!at.isValid()) return;
  table_->change_cells(
      [&](SpecModel& spec) { spec.insert_item(static_cast<std::size_t>(at.row()) + 1); });
}

void Asciiform::remove_item() {
  const QModelIndex at = current_cell();
  if (!at.isValid()) return;
  // Uses the same numbering as insert_item: grid row 2 removes item 3.
  table_->change_cells(
      [&](SpecModel& spec) { spec.remove_item(static_cast<std::size_t>(at.row()) + 1); });
}

// ---------------------------------------------------------------------------------
// Spec files.

void Asciiform::new_spec() {
  // End means the user cancelled the question, so nothing is cleared.
  if (settle(Asker::New) == SpecDocument::Then::End) return;
  doc_.new_done();
  table_->change_cells([](SpecModel& spec) { spec.clear_cells(); });
  sync_save_action();
}

void Asciiform::open_spec() {
  if (settle(Asker::Open) == SpecDocument::Then::End) return;
  // Called before the dialog. A cancelled dialog or a failed read leaves open_done uncalled, so
  // the document keeps its name.
  doc_.open_started();
  const std::optional<QString> chosen = platform_.open_file(
      this, qstring(kSpecFileFilter), QFile::decodeName(QByteArray::fromStdString(doc_.name())));
  if (!chosen) return;
  const std::string path = file_name(*chosen);
  std::string error;
  bool read = false;
  // The read fills spec_ through the table wrapper.
  table_->change_cells([&](SpecModel& spec) { read = read_spec_file(path, spec, &error); });
  if (!read) {
    platform_.message_box(this, QString::fromLocal8Bit(error), BoxIcon::Exclamation,
                          BoxButtons::Ok);
    return;
  }
  doc_.open_done(path);
  sync_save_action();
}

bool Asciiform::write_spec(const std::string& path) {
  std::string error;
  // Success returns without touching doc_; callers record the save themselves.
  if (write_spec_file(path, spec_, &error)) return true;
  // A spec the user believes saved must not be lost without a word.
  platform_.message_box(this, QString::fromLocal8Bit(error), BoxIcon::Exclamation, BoxButtons::Ok);
  return false;
}

void Asciiform::save_spec() {
  // With no name yet, Save acts as Save As.
  if (doc_.name().empty()) {
    save_spec_as();
    return;
  }
  if (write_spec(doc_.name())) doc_.saved();
}

void Asciiform::save_spec_as() {
  const std::optional<QString> chosen = platform_.save_file(
      this, qstring(kSpecFileFilter), QFile::decodeName(QByteArray::fromStdString(doc_.name())));
  if (!chosen) return;
  // save_as_name may change the chosen name; the changed path is the one checked and written.
  const std::string path = save_as_name(file_name(*chosen));
  // The name is recorded before the overwrite check; a declined overwrite is then reported to doc_
  // with overwrite_declined.
  doc_.save_as_named(path);
  // Existence is tested by opening the file for reading; a file that opens counts as present.
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    if (platform_.message_box(this, qstring(kOverwriteQuestion), BoxIcon::Exclamation,
                              BoxButtons::OkCancel,
                              qstring(kOverwriteTitle)) == BoxAnswer::Cancel) {
      doc_.overwrite_declined();
      return;
    }
  }
  // A failed write has already been shown, and the document is not marked saved.
  if (!write_spec(path)) return;
  doc_.saved_as();
  sync_save_action();
}

// ---------------------------------------------------------------------------------
// TEMP.TXT and the other windows.

void Asciiform::view_temp() {
  const QString path = temp_path();
  // The desktop viewer is tried first. The fallback runs when viewer_ is empty or returns false.
  if (viewer_ && viewer_(path)) return;
  // No desktop viewer: the program's own window shows the file.
  if (!text_viewer_) {
    auto* viewer = new TextViewer;
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->resize(platform_.twips_x(9000), platform_.twips_y(6000));
    text_viewer_ = viewer;
  }
  auto* viewer = static_cast<TextViewer*>(text_viewer_.data());
  viewer->show_file(path);
  viewer->show();
  viewer->raise();
}

void Asciiform::delete_temp() {
  // The question names the program directory in upper case.
  const QString question = qstring(kDeleteTempHead) +
                           QFile::decodeName(QByteArray::fromStdString(dir_)).toUpper() +
                           qstring(kDeleteTempTail);
  // Only Yes deletes; No and Cancel both leave the file in place.
  if (platform_.message_box(this, question, BoxIcon::Exclamation, BoxButtons::YesNoCancel,
                            qstring(kDeleteTempTitle)) == BoxAnswer::Yes) {
    QFile::remove(temp_path());  // a missing file is no failure worth a word
  }
}

void Asciiform::vertical_list() {
  // The link may be empty; the menu entry then does nothing.
  if (links_.open_method) links_.open_method(QStringLiteral("mnuVertical"));
}

void Asciiform::fixed_length() {
  if (links_.open_method) links_.open_method(QStringLiteral("mnuFixedLength"));
}

void Asciiform::online_help() {
  platform_.show_help(this);
}

void Asciiform::support() {
  if (links_.show_support) links_.show_support();
}

void Asciiform::tech_info() {
  platform_.message_box(this, qtext(techinfo_text()), BoxIcon::Information, BoxButtons::Ok,
                        qtext(kTechInfoTitle));
}

// ---------------------------------------------------------------------------------
// Closing.

void Asciiform::close_menu() {
  // During a run the close waits: execute replays close_menu after the run, question included.
  if (guard_.hold_close()) {
    pending_ = PendingClose::Menu;
    return;
  }
  // Stay keeps the window open. Otherwise the window closes without a second question, and the
  // program is told to end.
  if (settle(Asker::CloseMenu) == SpecDocument::Then::Stay) return;
  end_with_program();
  if (links_.end_program) links_.end_program();
}

void Asciiform::end_with_program() {
  // ending_ makes closeEvent accept without asking.
  ending_ = true;
  close();
}

void Asciiform::closeEvent(QCloseEvent* event) {
  // During a run every close is ignored. When ending_ is already set, execute closes after the run
  // anyway, so nothing is recorded.
  if (guard_.hold_close()) {
    // The run ends at the next record with its files closed, and the close rules
    // follow when it has returned.
    if (!ending_) pending_ = PendingClose::Box;
    event->ignore();
    return;
  }
  if (ending_) {
    event->accept();
    return;
  }
  // The window closes whatever settle returns; only EndProgram also ends the program through the
  // link.
  const SpecDocument::Then then = settle(Asker::WindowClosing);
  event->accept();
  if (then == SpecDocument::Then::EndProgram) {
    ending_ = true;
    if (links_.end_program) links_.end_program();
  }
}

// ---------------------------------------------------------------------------------
// The grid and the pick lists.

void Asciiform::cell_clicked(const QModelIndex& index) {
  if (!index.isValid()) return;
  // Column 3 opens the text prompt, column 4 the formats list and column 2 the source-field list;
  // columns 0 and 1 do nothing.
  switch (index.column()) {
    case 3:
      text_prompt(index);
      break;
    case 4:
      lists_[0]->show();
      lists_[1]->hide();
      break;
    case 2:
      lists_[0]->hide();
      lists_[1]->show();
      break;
    default:
      break;
  }
}

bool Asciiform::grid_key(int key) {
  const QModelIndex at = current_cell();
  // Without a current cell the key passes on to the grid.
  if (!at.isValid()) return false;
  const int column = at.column();
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2) {
    if (column == 3) {
      text_prompt(at);
      return true;
    }
    // In columns 0 and 1, Enter and F2 are left to the grid.
    if (column != 2 && column != 4) return false;
    // The cell's pick list, as a click shows it, with the focus in it on the cell's
    // entry (or "(none)").
    cell_clicked(at);
    QListWidget* list = lists_[column == 4 ? 0 : 1];
    const QString value = at.data(Qt::DisplayRole).toString();
    // An empty cell, or a value not in the list, selects row 0. For example, "Truncate" in column
    // 4 selects that entry in the formats list.
    const QList<QListWidgetItem*> found =
        value.isEmpty() ? QList<QListWidgetItem*>() : list->findItems(value, Qt::MatchExactly);
    list->setCurrentRow(found.isEmpty() ? 0 : list->row(found.front()));
    list->scrollToItem(list->currentItem());
    list->setFocus(Qt::OtherFocusReason);
    return true;
  }
  // Only columns 2 to 4 are emptied; Delete elsewhere goes on to the grid.
  if (key == Qt::Key_Delete && column >= 2 && column <= 4) {
    // Empties the cell and counts as a change, as "(none)" does.
    doc_.picked();
    table_->setData(at, QString(), Qt::EditRole);
    return true;
  }
  return false;
}

bool Asciiform::list_key(int element, int key) {
  // Element 2 maps to lists_[0] and element 3 to lists_[1].
  QListWidget* list = lists_[element - 2];
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Without a current row nothing is picked, but the focus still returns to the grid.
    if (list->currentRow() >= 0) list_clicked(element, list->currentRow());
    grid_->setFocus(Qt::OtherFocusReason);
    return true;
  }
  if (key == Qt::Key_Escape) {
    grid_->setFocus(Qt::OtherFocusReason);
    return true;
  }
  return false;
}

void Asciiform::text_prompt(const QModelIndex& index) {
  hide_lists();
  platform_.yield();
  // The prompt starts with the cell's text: spec item row + 1, column 3.
  const std::string current = table_->cell(static_cast<std::size_t>(index.row()) + 1, 3);
  const std::optional<QString> typed =
      platform_.input_box(this, qstring(kTextPrompt), qstring(kTextTitle), qstring(current));
  std::optional<std::string> answer;
  // Cancel leaves answer empty; text_answer decides what the cell becomes, including after a
  // cancel.
  if (typed) answer = bytes(*typed);
  const TextAnswer result = text_answer(answer, current);
  // A refused answer leaves the cell unchanged.
  if (result.refused) {
    platform_.message_box(this, qstring(kSpacesNotAllowed), BoxIcon::Exclamation, BoxButtons::Ok);
  } else {
    table_->setData(index, qstring(result.cell), Qt::EditRole);
  }
  // The lists are hidden again once the box has closed.
  hide_lists();
}

void Asciiform::list_clicked(int element, int row) {
  const QModelIndex at = current_cell();
  // Row −1 means no entry, and it is ignored.
  if (!at.isValid() || row < 0) return;
  doc_.picked();
  // The old value is captured before setData overwrites it, so the Customize and Truncate answers
  // can fall back on it.
  const std::string previous = table_->cell(static_cast<std::size_t>(at.row()) + 1, at.column());
  // Row 0 of either list empties the cell, so the first formats entry is never written into a
  // cell.
  const QString entry = row == 0 ? QString() : lists_[element - 2]->item(row)->text();
  table_->setData(at, entry, Qt::EditRole);
  // Only the formats list (element 2) has follow-up prompts.
  if (element != 2) return;
  std::optional<std::string> answer;
  if (entry == QLatin1String("Customize")) {
    const std::optional<QString> typed = platform_.input_box(
        this, qstring(kCustomizePrompt), qstring(kCustomizeTitle), qstring(previous));
    if (typed) answer = bytes(*typed);
    table_->setData(at, qstring(customize_answer(answer, previous)), Qt::EditRole);
  } else if (entry == QLatin1String("Truncate")) {
    const std::optional<QString> typed =
        platform_.input_box(this, qstring(kTruncatePrompt), qstring(kTruncateTitle), QString());
    if (typed) answer = bytes(*typed);
    table_->setData(at, qstring(truncate_answer(answer, previous)), Qt::EditRole);
  }
}

// ---------------------------------------------------------------------------------
// The run.

void Asciiform::execute() {
  // Nothing happens when no ASCII file is open or a run is already going.
  if (ascii_path_.empty() || !guard_.begin()) return;
  // The busy pointer lasts until run_ended resets busy_.
  busy_.emplace(platform_);
  ReformatJob job;
  // The job holds take_snapshot's result rather than spec_ itself.
  job.snapshot = take_snapshot(spec_);
  job.source_path = ascii_path_;
  job.line_ends = ascii_ends_;
  job.output_path = dir_ + std::string(kTempFileName);
  AsciiformHost host(*this);
  // run_reformat returns when the run has finished or been stopped. Meanwhile the host reaches
  // this window's private members, such as show_progress, as a friend.
  run_reformat(job, host);
  run_ended();
  guard_.end();  // a held close is one of pending_'s
  // pending_ is reset before any replay, so an old request cannot repeat.
  const PendingClose pending = std::exchange(pending_, PendingClose::None);
  // ending_ comes first and closes without a question. Menu replays close_menu with its question
  // and ending of the program; Box goes through closeEvent.
  if (ending_) {
    close();
  } else if (pending == PendingClose::Menu) {
    close_menu();
  } else if (pending == PendingClose::Box) {
    close();
  }
}

void Asciiform::run_ended() {
  // Restores the normal pointer.
  busy_.reset();
  stop_->hide();
  shape1_->hide();
  shape2_->hide();
}

void Asciiform::stop() {
  guard_.stop();
}

void Asciiform::show_progress(double fraction) {
  // For example, full_width_ = 233 px and fraction = 0.5 give 116 px, because the result is
  // truncated.
  const int width = static_cast<int>(full_width_ * fraction);
  // The first call shows the outline and raises the bar above it.
  if (shape1_->isHidden()) {
    shape1_->show();
    shape2_->show();
    shape2_->raise();
  }
  // Only a new width costs a redraw.
  if (shape2_->width() != width) shape2_->resize(width, shape2_->height());
}

// ---------------------------------------------------------------------------------
// The toolbar and its tooltips.

void Asciiform::toolbar_click(int button) {
  platform_.yield();
  // Index 1 is the spacer and falls to the default case.
  switch (button) {
    case 0:
      open_ascii();
      break;
    case 2:
      new_spec();
      break;
    case 3:
      open_spec();
      break;
    case 4:
      save_spec();
      break;
    case 5:
      insert_item();
      break;
    case 6:
      remove_item();
      break;
    case 7:
      view_temp();
      break;
    case 8:
      online_help();
      break;
    default:
      break;
  }
  // A click ends any tooltip.
  timer1_->stop();
  tip_->hide();
}

void Asciiform::size_tip() {
  const int text_width = tip_->fontMetrics().horizontalAdvance(tip_text_);
  // Width is the text's advance plus kTipGap twips; height is the font's line height plus 4
  // pixels.
  tip_->resize(text_width + platform_.twips_x(kTipGap), tip_->fontMetrics().height() + 4);
}

void Asciiform::button_hover(int button) {
  // Timer1 starts only if it is idle, so further moves over the same button do not delay the tip.
  if (!timer1_->isActive()) timer1_->start();
  timer2_->start();  // restarted: the tooltip goes 1.2 s after the pointer stops
  tip_text_ = QString::fromLatin1(kTips[button]);
  tip_left_ = buttons_[button]->x();
  // The tip's x differs from this button's left only when the pointer came from another button or
  // the tip is parked. In that case the show delay restarts and the tip moves.
  if (tip_->x() != tip_left_) {
    timer1_->start();
    if (tip_text_.isEmpty()) {
      // The spacer has no text, so the tip is parked off-screen.
      tip_->move(-2000, tip_->y());
    } else {
      tip_->move(tip_left_, tip_->y());
      size_tip();
      tip_->setText(tip_text_);
    }
  }
}

void Asciiform::execute_hover() {
  if (!timer1_->isActive()) timer1_->start();
  timer2_->start();
  tip_text_ = QString::fromLatin1(kExecuteTip);
  tip_left_ = execute_->x();
  // Only a tip already showing another text is updated here; otherwise tip_timer1 shows it at
  // tip_left_.
  if (tip_->isVisible() && tip_->text() != tip_text_) {
    tip_->move(tip_left_, tip_->y());
    size_tip();
    tip_->setText(tip_text_);
  }
}

void Asciiform::tip_timer1() {
  // Empty text (the spacer): the tip shrinks to width 1 and hides.
  if (tip_text_.isEmpty()) {
    tip_->resize(1, tip_->height());
    tip_->hide();
    return;
  }
  // An already visible tip is left alone; the hover handlers keep its text and position current.
  if (tip_->isHidden()) {
    size_tip();
    tip_->setText(tip_text_);
    tip_->move(tip_left_, tip_->y());
    tip_->show();
    tip_->raise();
  }
}

void Asciiform::tip_timer2() {
  // Stopping timer1 keeps the hidden tip from coming back until the next hover starts it again.
  tip_->hide();
  timer1_->stop();
}

// Same as tip_timer2; runs on moves over the strip and the window, and on clicks on the tip.
void Asciiform::hide_tip() {
  tip_->hide();
  timer1_->stop();
}

}  // namespace textmill
