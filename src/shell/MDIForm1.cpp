#include "shell/MDIForm1.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>

#include "delimited/Combrecords.h"
#include "delimited/HTMLform.h"
#include "delimited/Misccon.h"
#include "delimited/Tabform.h"
#include "delimited/Verticalform.h"
#include "delimited/vert2comma.h"
#include "fixedwidth/Conv2fix.h"
#include "fixedwidth/FW_restr.h"
#include "fixedwidth/Fixedtxt.h"
#include "fixedwidth/Fixedwform.h"
#include "framework/ToolWindow.h"
#include "framework/platform.h"
#include "framework/program_values.h"
#include "reformat/Asciiform.h"
#include "shell/Support.h"
#include "shell/shell_values.h"
#include "utilities/Combine.h"
#include "utilities/Splitform.h"
#include "utilities/Substitution.h"
#include "utilities/Wrapform.h"

namespace textmill {

namespace {

struct MethodEntry {
  const char* name;
  const char* caption;
  // Null while the method's window does not exist yet: the entry is disabled.
  QWidget* (*make)(Platform&);
};

// The Methods menu, in menu order.
const MethodEntry kMethods[] = {
    {"mnuReformat", "&Reformat Comma-Delimited ", nullptr},  // the caption ends with a blank
    {"mnuFixedLength", "&Fixed Width Files to Comma-Delimited",
     [](Platform& p) -> QWidget* { return new Fixedwform(p); }},
    {"mnuComma", "&Comma-Delimited to Fixed Width",
     [](Platform& p) -> QWidget* { return new Conv2fix(p); }},
    {"mnuFixedrestruct", "Fixed-Width Restr&ucturing",
     [](Platform& p) -> QWidget* { return new FW_restr(p); }},
    {"mnuVertical", "Comma-Delimited to &Vertical Listing",
     [](Platform& p) -> QWidget* { return new Verticalform(p); }},
    {"mnuVert2Comma", "Vertical &Listing to Comma-Delimited",
     [](Platform& p) -> QWidget* { return new vert2comma(p); }},
    {"mnuTabconversion", "&Tab-Separated to Comma-Delimited",
     [](Platform& p) -> QWidget* { return new Tabform(p); }},
    {"mnuFixedBuilder", "Fixed Width File &Builder",
     [](Platform& p) -> QWidget* { return new Fixedtxt(p); }},
    {"mnuMisc", "&Miscellaneous to Comma-Delimited",
     [](Platform& p) -> QWidget* { return new Misccon(p); }},
    {"mnuCombRecords", "Combine R&ecords",
     [](Platform& p) -> QWidget* { return new Combrecords(p); }},
    {"mnuHTML", "&HTML Table Tags", [](Platform& p) -> QWidget* { return new HTMLform(p); }},
    {"mnuCombine", "C&ombine Files",
     [](Platform& p) -> QWidget* { return new Combine(p, shell::work_directory()); }},
    {"mnuSplit", "Split F&ile", [](Platform& p) -> QWidget* { return new Splitform(p); }},
    {"mnuSubstitute", "&String Substitution",
     [](Platform& p) -> QWidget* { return new Substitution(p); }},
    {"mnuWrap", "Text &Wrap", [](Platform& p) -> QWidget* { return new Wrapform(p); }},
};

QString qstring(std::string_view s) {
  return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

}  // namespace

MDIForm1::MDIForm1(Platform& platform, QWidget* parent)
    : QMainWindow(parent), platform_(platform), area_(new QMdiArea(this)) {
  setObjectName(QStringLiteral("MDIForm1"));
  set_help_topic(this, "contents");
  // Start-up: the program directory and the help file come from the executable's path.
  shell::set_program_values(running_program_values());
  setWindowTitle(qstring(kApplicationTitle));

  area_->setObjectName(QStringLiteral("MDIClient"));
  setCentralWidget(area_);
  build_menus();
  install_help_key(this, platform_);
  // Ctrl+F4 closes the active child window as its Close button would.
  auto* close_child = new QAction(this);
  close_child->setObjectName(QStringLiteral("closeChild"));
  close_child->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
  close_child->setShortcutContext(Qt::WindowShortcut);
  connect(close_child, &QAction::triggered, this, [this] {
    if (QMdiSubWindow* active = area_->activeSubWindow()) active->close();
  });
  addAction(close_child);

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Four fifths of the screen, but room for the widest child window (Support) where
    // the screen has it.
    const QRect avail = screen->availableGeometry();
    resize(std::min(avail.width(), std::max(avail.width() * 4 / 5, platform_.twips_x(9300))),
           std::min(avail.height(), std::max(avail.height() * 4 / 5, platform_.twips_y(6600))));
    move(avail.center() - QPoint(width() / 2, height() / 2));
  }
}

MDIForm1::~MDIForm1() {
  delete reformat_;
  // Children die after this object; their last signals must not reach it.
  for (const Child& child : std::as_const(children_)) {
    if (child.sub) disconnect(child.sub, nullptr, this, nullptr);
  }
}

void MDIForm1::build_menus() {
  menuBar()->setNativeMenuBar(false);
  QMenu* methods = menuBar()->addMenu(QStringLiteral("&Methods"));
  methods->setObjectName(QStringLiteral("mnuMethods"));
  for (const MethodEntry& entry : kMethods) {
    QAction* action = methods->addAction(QString::fromLatin1(entry.caption));
    const QString name = QString::fromLatin1(entry.name);
    action->setObjectName(name);
    action->setEnabled(entry.make != nullptr);
    if (entry.make != nullptr) {
      connect(action, &QAction::triggered, this,
              [this, name, make = entry.make] { open_child(name, make); });
    }
  }
  if (auto* reformat = methods->findChild<QAction*>(QStringLiteral("mnuReformat"))) {
    reformat->setEnabled(true);
    connect(reformat, &QAction::triggered, this, &MDIForm1::open_reformat);
  }
  methods->addSeparator();
  QAction* exit = methods->addAction(QStringLiteral("E&xit"));
  exit->setObjectName(QStringLiteral("mnuExit"));
  connect(exit, &QAction::triggered, this, &QWidget::close);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  QAction* online = help->addAction(QStringLiteral("Online &Help"));
  online->setObjectName(QStringLiteral("mnuOnlineHelp"));
  connect(online, &QAction::triggered, this, [this] { platform_.show_help(this); });
  QAction* tech = help->addAction(QStringLiteral("&TechInfo"));
  tech->setObjectName(QStringLiteral("mnuTechInfo"));
  connect(tech, &QAction::triggered, this, &MDIForm1::tech_info);
  QAction* support = help->addAction(QStringLiteral("Technical &Support"));
  support->setObjectName(QStringLiteral("mnuSupport"));
  connect(support, &QAction::triggered, this, [this] {
    open_child(QStringLiteral("mnuSupport"),
               [](Platform& p) -> QWidget* { return new Support(p); });
  });
}

QWidget* MDIForm1::child_window(const QString& menu_name) const {
  const QPointer<QMdiSubWindow> sub = children_.value(menu_name).sub;
  return sub ? sub->widget() : nullptr;
}

void MDIForm1::open_method(const QString& menu_name) {
  for (const MethodEntry& entry : kMethods) {
    if (entry.make != nullptr && menu_name == QLatin1String(entry.name)) {
      open_child(menu_name, entry.make);
    }
  }
}

void MDIForm1::open_child(const QString& menu_name, Factory make) {
  if (exiting_) return;
  // A window that has been closed is hidden until it is deleted; it counts as gone.
  if (const QPointer<QMdiSubWindow> open = children_.value(menu_name).sub;
      open && !open->isHidden()) {
    open->showNormal();
    area_->setActiveSubWindow(open);
    open->raise();
    return;
  }
  QWidget* window = make(platform_);
  // The style draws a sub-window's close button only with its system menu: both, so
  // the title bar closes the window as its Close button does.
  QMdiSubWindow* sub =
      area_->addSubWindow(window, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->adjustSize();
  if (window->minimumSize() == window->maximumSize()) {
    sub->setFixedSize(sub->size());
  } else {
    // A window that can grow (the builder) can be maximised too.
    sub->setWindowFlags(sub->windowFlags() | Qt::WindowMaximizeButtonHint |
                        Qt::WindowMinimizeButtonHint);
    sub->setMinimumSize(sub->size());
  }
  // Ctrl+F4 is the frame's, for whichever child is active; the system menu's own
  // shortcuts would make it ambiguous.
  if (QMenu* menu = sub->systemMenu()) {
    for (QAction* action : menu->actions()) action->setShortcuts({});
  }

  children_.insert(menu_name, Child{sub, sub});
  connect(sub, &QObject::destroyed, this,
          [this, menu_name, identity = static_cast<const QObject*>(sub)] {
            // A window opened again after this one closed keeps its entry.
            if (children_.value(menu_name).identity == identity) children_.remove(menu_name);
            child_gone();
          });
  if (auto* tool = qobject_cast<ToolWindow*>(window)) {
    tool->place();
  } else if (auto* support = qobject_cast<Support*>(window)) {
    support->place();
  }
  sub->show();
  area_->setActiveSubWindow(sub);
}

Asciiform* MDIForm1::open_reformat() {
  if (exiting_) return nullptr;
  if (reformat_ && !reformat_->isHidden()) {
    reformat_->raise();
    reformat_->activateWindow();
    return reformat_;
  }
  Asciiform::Links links;
  links.open_method = [this](const QString& name) { open_method(name); };
  links.show_support = [this] {
    open_child(QStringLiteral("mnuSupport"),
               [](Platform& p) -> QWidget* { return new Support(p); });
  };
  links.end_program = [this] { close(); };
  reformat_ = new Asciiform(platform_, shell::work_directory(), std::move(links));
  reformat_->setAttribute(Qt::WA_DeleteOnClose);
  reformat_->place();
  reformat_->show();
  reformat_->activateWindow();
  return reformat_;
}

Asciiform* MDIForm1::reformat_window() const {
  return reformat_;
}

bool MDIForm1::any_run_in_progress() const {
  for (const Child& child : children_) {
    const QMdiSubWindow* sub = child.sub;
    if (!sub || sub->isHidden()) continue;
    if (auto* tool = qobject_cast<ToolWindow*>(sub->widget()); tool && tool->is_running()) {
      return true;
    }
  }
  return false;
}

void MDIForm1::child_gone() {
  // The last running window has finished its run and closed: the pending Exit goes on.
  if (exiting_ && !any_run_in_progress()) close();
}

void MDIForm1::closeEvent(QCloseEvent* event) {
  // Exit asks nothing. A window whose run is in progress refuses to close until its run
  // has ended at the next record boundary; the frame closes when it is gone.
  if (ended_) {
    event->accept();
    return;
  }
  exiting_ = true;
  if (reformat_) reformat_->end_with_program();
  for (QMdiSubWindow* sub : area_->subWindowList()) {
    if (auto* builder = qobject_cast<Fixedtxt*>(sub->widget())) builder->end_with_program();
  }
  area_->closeAllSubWindows();
  if (any_run_in_progress()) {
    event->ignore();
    return;
  }
  ended_ = true;
  event->accept();
  emit program_ended();
}

void MDIForm1::tech_info() {
  platform_.message_box(this, qtext(techinfo_text()), BoxIcon::Information, BoxButtons::Ok,
                        qtext(kTechInfoTitle));
}

}  // namespace textmill
