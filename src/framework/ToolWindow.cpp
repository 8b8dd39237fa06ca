/*
 * Base window of the file tools. It builds a menu bar with Online Help, the source and destination
 * boxes with Browse buttons, Execute, Stop, Close and a counter, all placed in twips that the
 * platform turns into pixels. A run follows execute: clear_stop, checks_pass, make_method,
 * open_files (line ends, then the source, then the destination), run_standard, then reports.
 * guard_ links Execute, Stop and closing: it ignores a second Execute during a run, stops the run
 * on request, and holds a close until the run returns. set_reading_order builds the tab chain
 * once, at the first show.
 */
#include "framework/ToolWindow.h"

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <iterator>
#include <vector>

#include "framework/gui_run_host.h"
#include "framework/platform.h"

namespace textmill {

namespace {

const QString kTextFilter = QStringLiteral("Text(*.txt)|*.txt");

std::string file_name(const QLineEdit* box) {
  // encodeName turns the box text into the local 8-bit file name form, so the std::string names
  // suit the file opens.
  return QFile::encodeName(box->text()).toStdString();
}

}  // namespace

ToolWindow::ToolWindow(Platform& platform, const QString& title, int client_width,
                       int client_height, QWidget* parent)
    : QWidget(parent),
      platform_(platform),
      menu_bar_(new QMenuBar(this)),
      help_menu_(nullptr),
      client_(new QWidget(this)),
      guard_(platform) {
  setWindowTitle(title);
  client_->setObjectName(QStringLiteral("client"));

  // A non-native bar stays inside the widget, so set_client_size can put it at the top and count
  // its height.
  menu_bar_->setNativeMenuBar(false);
  help_menu_ = menu_bar_->addMenu(QStringLiteral("&Help"));
  help_menu_->setObjectName(QStringLiteral("mnuHelp"));
  QAction* online_help = help_menu_->addAction(QStringLiteral("Online &Help"));
  online_help->setObjectName(QStringLiteral("mnuOnlineHelp"));
  connect(online_help, &QAction::triggered, this, [this] { platform_.show_help(this); });

  // Coordinates are twips, converted by platform_.twips_x and twips_y in place_control.
  add_label(QStringLiteral("Label1"), QStringLiteral("Source File "), 180, 90, 3555, 255);
  source_box_ = add_text_box(QStringLiteral("Sourcebox"), 180, 360, 3915, 285);
  QPushButton* browse_source =
      add_button(QStringLiteral("Command1"), QStringLiteral("Browse"), 4200, 360, 855, 285);
  add_label(QStringLiteral("Label2"), QStringLiteral("Destination File "), 180, 720, 3555, 255);
  dest_box_ = add_text_box(QStringLiteral("Destbox"), 180, 990, 3915, 285);
  QPushButton* browse_dest =
      add_button(QStringLiteral("Command2"), QStringLiteral("Browse"), 4200, 990, 855, 285);
  ok_buttons_[0] =
      add_button(QStringLiteral("OKButton_0"), QStringLiteral("&Execute"), 180, 2220, 915, 435);
  stop_button_ =
      add_button(QStringLiteral("Stopbutton"), QStringLiteral("Stop"), 1200, 2220, 855, 435);
  ok_buttons_[1] =
      add_button(QStringLiteral("OKButton_1"), QStringLiteral("&Close"), 2160, 2220, 855, 435);
  add_label(QStringLiteral("Label3"), QStringLiteral("Counter"), 3300, 2070, 855, 255);
  status_box_ = add_label(QStringLiteral("Statusbox"), QString(), 3300, 2310, 795, 345);
  status_box_->setFrameStyle(QFrame::Panel | QFrame::Sunken);

  accept_file_drops(source_box_);
  accept_file_drops(dest_box_);
  // Both buttons go to OKButton_Click, index 0 for Execute and 1 for Close; the index is also
  // stored as a property.
  for (int index = 0; index < 2; ++index) {
    ok_buttons_[index]->setProperty("index", index);
    connect(ok_buttons_[index], &QPushButton::clicked, this,
            [this, index] { OKButton_Click(index); });
  }
  connect(stop_button_, &QPushButton::clicked, this, [this] { guard_.stop(); });
  connect(browse_source, &QPushButton::clicked, this, [this] { browse(source_box_); });
  connect(browse_dest, &QPushButton::clicked, this, [this] { browse(dest_box_); });

  // Called last because it measures the finished menu bar.
  set_client_size(client_width, client_height);
}

ToolWindow::~ToolWindow() = default;

void ToolWindow::set_client_size(int width, int height) {
  // The requested size is the client area only: the window gets the bar's height added and a fixed
  // size, so it cannot be resized.
  const int bar = menu_bar_->sizeHint().height();
  const int w = platform_.twips_x(width);
  const int h = platform_.twips_y(height);
  menu_bar_->setGeometry(0, 0, w, bar);
  client_->setGeometry(0, bar, w, h);
  setFixedSize(w, bar + h);
}

void ToolWindow::place_control(QWidget* control, int left, int top, int width, int height) {
  control->setGeometry(platform_.twips_x(left), platform_.twips_y(top), platform_.twips_x(width),
                       platform_.twips_y(height));
}

QLabel* ToolWindow::add_label(const QString& name, const QString& caption, int left, int top,
                              int width, int height) {
  auto* label = new QLabel(caption, client_);
  label->setObjectName(name);
  place_control(label, left, top, width, height);
  return label;
}

QLineEdit* ToolWindow::add_text_box(const QString& name, int left, int top, int width, int height) {
  auto* box = new QLineEdit(client_);
  box->setObjectName(name);
  place_control(box, left, top, width, height);
  return box;
}

QPushButton* ToolWindow::add_button(const QString& name, const QString& caption, int left, int top,
                                    int width, int height) {
  auto* button = new QPushButton(caption, client_);
  button->setObjectName(name);
  button->setAutoDefault(false);
  place_control(button, left, top, width, height);
  return button;
}

QWidget* ToolWindow::frame() {
  // Inside an MDI area the sub-window is what moves and closes; otherwise the window itself does.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
  return this;
}

void ToolWindow::place() {
  QWidget* f = frame();
  // A top-level window or a frame without a parent is left where it is.
  if (f == this || f->parentWidget() == nullptr) return;
  const QScreen* screen = f->screen() ? f->screen() : QGuiApplication::primaryScreen();
  // Falls back from the frame's screen to the primary screen, then to the parent's width. For
  // example, a screen 1920 wide and a frame 800 wide give x = 560.
  const int screen_width = screen ? screen->geometry().width() : f->parentWidget()->width();
  // A frame narrower than the screen must not put the window beyond its edge.
  move_inside_parent(f, QPoint((screen_width - f->width()) / 2, platform_.twips_y(360)));
}

void ToolWindow::show_count(std::uint64_t records) {
  // Going from 999 to 1000 changes the digit count and refits the label; 1000 to 1001 only sets
  // the text.
  const QString text = QString::number(records);
  // The layout changes only when the number of digits does, not at every refresh.
  if (text.size() != status_box_->text().size()) fit_counter(text.size());
  status_box_->setText(text);
}

void ToolWindow::fit_counter(qsizetype digits) {
  // Every digit stays visible: the label first grows to the right into free space,
  // and only a count wider than that is shown in a smaller font. The window's own
  // size and font come back for short counts.
  if (counter_width_ == 0) {
    // A counter_width_ of 0 means not yet recorded: the first call keeps the label's original
    // width and font, and later calls start from them.
    counter_width_ = status_box_->width();
    counter_font_ = status_box_->font();
  }
  // The width is measured on that many '8' characters, so every count with the same digit count
  // gets the same fit.
  const QString widest(digits, QLatin1Char('8'));
  const int frame = status_box_->width() - status_box_->contentsRect().width();
  // A framed label indents its text by half an 'x'; a whole one leaves room either side.
  const auto need = [&](const QFont& font) {
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(widest) + metrics.horizontalAdvance(QLatin1Char('x')) + frame;
  };
  // Free space: up to the nearest control to the right on the same row, or the edge.
  const QRect at = status_box_->geometry();
  // The limit is 60 twips inside the client edge, or 60 twips before a visible control that starts
  // at or beyond the original right edge and overlaps the label's rows.
  int limit = client_->width() - platform_.twips_x(60);
  for (const QWidget* w : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w == status_box_ || w->isHidden()) continue;
    const QRect other = w->geometry();
    if (other.left() >= at.left() + counter_width_ && other.top() < at.bottom() &&
        other.bottom() > at.top()) {
      limit = std::min(limit, other.left() - platform_.twips_x(60));
    }
  }
  // room is never less than the original width, so the label never shrinks below it.
  const int room = std::max(counter_width_, limit - at.left());
  QFont font = counter_font_;
  status_box_->resize(std::clamp(need(font), counter_width_, room), at.height());
  // Fonts set in points step down by 0.5 to no less than 4 points; fonts set in pixels step down
  // by 1 to no less than 6 pixels, stopping once the text fits.
  if (font.pointSizeF() > 0) {
    while (need(font) > room && font.pointSizeF() > 4) font.setPointSizeF(font.pointSizeF() - 0.5);
  } else {
    while (need(font) > room && font.pixelSize() > 6) font.setPixelSize(font.pixelSize() - 1);
  }
  status_box_->setFont(font);
}

std::string ToolWindow::source_name() const {
  return file_name(source_box_);
}

std::string ToolWindow::dest_name() const {
  return file_name(dest_box_);
}

void ToolWindow::browse(QLineEdit* box) {
  const DialogKind kind = box == dest_box_ ? DialogKind::Destination : DialogKind::Open;
  // The destination box asks for a Destination dialog and every other box for an Open one; a
  // cancelled dialog leaves the box text as it was.
  if (std::optional<QString> path = platform_.open_file(this, kTextFilter, box->text(), kind)) {
    box->setText(*path);
  }
}

void ToolWindow::OKButton_Click(int index) {
  if (index == 1) {
    // Close closes the frame, so inside an MDI area the sub-window closes.
    frame()->close();
    return;
  }
  // A second Execute while this window's own run is in its yield is ignored.
  if (!guard_.begin()) return;
  execute();
  // When guard_.end() is true the frame is closed here, after execute has returned, which is where
  // closeEvent's held close is carried out.
  if (guard_.end()) frame()->close();
}

void ToolWindow::showEvent(QShowEvent* event) {
  // Done at the first show so that every control added after construction is in the chain;
  // keep_tab_order sets the flag beforehand to skip it.
  if (!tab_order_set_) {
    tab_order_set_ = true;
    set_reading_order();
  }
  QWidget::showEvent(event);
}

void ToolWindow::keep_tab_order() {
  tab_order_set_ = true;
}

void ToolWindow::set_reading_order() {
  // Rows top to bottom, each left to right; two controls whose tops are less than half
  // a box apart share a row. Execute, Stop and Close come last.
  QPushButton* const last[] = {execute_button(), stop_button(), close_button()};
  std::vector<QWidget*> chain;
  for (QWidget* w : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // Hidden controls and controls without tab focus, such as labels, stay out of the chain.
    if (w->isHidden() || !(w->focusPolicy() & Qt::TabFocus)) continue;
    if (std::find(std::begin(last), std::end(last), w) != std::end(last)) continue;
    chain.push_back(w);
  }
  // Tops less than 150 twips apart count as one row ordered by x; stable_sort keeps child order
  // for equal keys.
  const int row = platform_.twips_y(150);
  std::stable_sort(chain.begin(), chain.end(), [row](const QWidget* a, const QWidget* b) {
    const int dy = a->y() - b->y();
    if (dy <= -row || dy >= row) return dy < 0;
    return a->x() < b->x();
  });
  chain.insert(chain.end(), std::begin(last), std::end(last));
  // Linking neighbours pair by pair gives one chain that ends with Execute, Stop and Close.
  for (std::size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

void ToolWindow::closeEvent(QCloseEvent* event) {
  if (guard_.hold_close()) {
    // The run ends at the next record boundary and closes its files; the window
    // closes when it has returned.
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void ToolWindow::take_names(FileOptions& options) const {
  options.source = source_name();
  options.dest = dest_name();
}

// The checks use StandardOptions filled with the two names only.
bool ToolWindow::checks_pass() {
  StandardOptions options;
  take_names(options);
  return passes(options);
}

QWidget* ToolWindow::box_for(Focus focus) const {
  switch (focus) {
    case Focus::Source:
      return source_box_;
    case Focus::Dest:
      return dest_box_;
    default:
      return nullptr;
  }
}

bool ToolWindow::settle(const Refusal& refusal) {
  // Any tone other than Plain or Warning gets the question icon.
  const BoxIcon icon = refusal.tone == Tone::Plain     ? BoxIcon::None
                       : refusal.tone == Tone::Warning ? BoxIcon::Exclamation
                                                       : BoxIcon::Question;
  bool yes = false;
  switch (refusal.buttons) {
    case Buttons::Ok:
      platform_.message_box(this, qtext(refusal.text), icon, BoxButtons::Ok);
      break;
    case Buttons::OkCancel:
      yes = platform_.message_box(this, qtext(refusal.text), icon, BoxButtons::OkCancel) ==
            BoxAnswer::Ok;
      break;
    case Buttons::YesNoCancel:
      yes = platform_.message_box(this, qtext(refusal.text), icon, BoxButtons::YesNoCancel) ==
            BoxAnswer::Yes;
      break;
  }
  // An Ok-only box never counts as yes, and a yes counts only for a refusal that asks a question;
  // otherwise focus goes to the box named by the refusal.
  yes = yes && refusal.question != Question::None;
  if (!yes) {
    if (QWidget* box = box_for(refusal.focus)) box->setFocus();
  }
  return yes;
}

bool ToolWindow::choose_line_ends(LineReader& source) {
  // A cancelled line-end question returns false before any file is opened.
  const std::optional<LineEnds> ends = platform_.ask_line_ends(this, source_name());
  if (ends) source.set_line_ends(*ends);
  return ends.has_value();
}

bool ToolWindow::open_files(LineReader& source, OutputFile& dest, std::string_view source_failure,
                            DestOpenReport dest_report) {
  if (!choose_line_ends(source)) return false;
  if (!source.open(source_name())) {
    platform_.message_box(this, qtext(source_failure), BoxIcon::Exclamation, BoxButtons::Ok);
    return false;
  }
  // The destination is opened for appending; when that fails the source is closed before the
  // report, so no file stays open.
  if (!dest.open_append(dest_name())) {
    source.close();
    if (dest_report == DestOpenReport::SystemText) {
      report_failure(dest.error());
    } else {
      platform_.message_box(this, qtext(kInvalidDest), BoxIcon::Exclamation, BoxButtons::Ok);
    }
    return false;
  }
  return true;
}

RunResult ToolWindow::run_standard(LineReader& source, OutputFile& dest, LineMethod& method) {
  GuiRunHost host(*this);
  RunResult result;
  {
    // The busy pointer only once there is a line to read, and restored before the report.
    std::optional<BusyPointer> busy;
    // At end of file no busy pointer is shown; the inner scope restores it before host.finish
    // reports.
    if (!source.at_end()) busy.emplace(platform_);
    result = run_lines(source, dest, method, host);
  }
  host.finish(result.records);
  return result;
}

void ToolWindow::report_failure(const std::optional<IoError>& error, bool records_missing) {
  // With no error nothing is shown; a records_missing run adds the note under the system text.
  if (!error) return;
  QString text = QString::fromLocal8Bit(error->description());
  if (records_missing) {
    text += QStringLiteral("\n\n") + qtext(kRecordsMissingNote);
  }
  platform_.message_box(this, text, BoxIcon::Exclamation, BoxButtons::Ok);
}

void ToolWindow::execute() {
  clear_stop();
  if (!checks_pass()) return;
  std::unique_ptr<LineMethod> method = make_method();
  // The assertion acts only in debug builds; a release build returns silently when there is no
  // method.
  Q_ASSERT(method);
  if (!method) return;
  LineReader source;
  OutputFile dest;
  if (!open_files(source, dest)) return;
  const RunResult result = run_standard(source, dest, *method);
  // I/O failures are reported first; the method's end note follows unless the run was abandoned.
  report_failure(result.last_error, result.records_missing);
  // A fault of the source that the run went past (the output is kept).
  if (const std::string note = method->end_note();
      !note.empty() && result.end != RunEnd::Abandoned) {
    platform_.message_box(this, QString::fromStdString(note), BoxIcon::Exclamation, BoxButtons::Ok);
  }
}

}  // namespace textmill
