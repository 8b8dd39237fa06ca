/*
 * Builds the specification-file row that the fixed-width conversion windows share, and supplies
 * their checks before a run, the specification's file name and the exclamation box for a
 * specification that fails.
 */
#include "fixedwidth/SpecWindow.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "framework/platform.h"

namespace textmill {

SpecWindow::SpecWindow(Platform& platform, const QString& title, int client_width, QWidget* parent)
    : ToolWindow(platform, title, client_width, 3000, parent) {
  add_label(QStringLiteral("Label4"), QStringLiteral("Specification File"), 180, 1380, 3615, 285);
  spec_box_ = add_text_box(QStringLiteral("Specbox"), 180, 1650, 3915, 285);
  accept_file_drops(spec_box_);
  QPushButton* browse =
      add_button(QStringLiteral("Command3"), QStringLiteral("Browse"), 4200, 1650, 855, 285);
  // The dialog starts at the box's current text; when no file is chosen, the box keeps its text.
  connect(browse, &QPushButton::clicked, this, [this] {
    // dialogcontrol3: the specification file's own dialog.
    if (std::optional<QString> path = this->platform().open_file(
            this, QStringLiteral("Text(*.txt)|*.txt"), spec_box_->text())) {
      spec_box_->setText(*path);
    }
  });
  place_control(status_box(), 3300, 2310, 915, 345);
}

std::string SpecWindow::spec_name() const {
  // QFile::encodeName gives the typed name's bytes in the local 8-bit file-name encoding.
  return QFile::encodeName(spec_box_->text()).toStdString();
}

bool SpecWindow::checks_pass() {
  FixedOptions options;
  take_names(options);
  // The checks see the names the window collects and the specification file together.
  options.spec = spec_name();
  return passes(options);
}

void SpecWindow::tell(std::string_view message) {
  platform().message_box(this, qtext(message), BoxIcon::Exclamation, BoxButtons::Ok);
}

}  // namespace textmill
