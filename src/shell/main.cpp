// Textmill: the desktop program.

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>

#include "framework/platform.h"
#include "shell/HelpViewer.h"
#include "shell/MDIForm1.h"
#include "shell/program_look.h"
#include "shell/shell_values.h"
#include "shell/stop_signals.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  textmill::apply_program_look(app);
  textmill::QtPlatform platform(textmill::shell::program_help());
  textmill::MDIForm1 frame(platform);
  textmill::StopSignals stop_signals(frame);
  // Exit ends the program even while the help viewer is still open.
  QObject::connect(&frame, &textmill::MDIForm1::program_ended, &app, &QCoreApplication::quit);
  frame.show();
  // For the install checks: once started, say where the help file is and whether it
  // reads, then end (status 0 when it does).
  if (qEnvironmentVariableIsSet("TEXTMILL_CHECK_HELP")) {
    QTimer::singleShot(0, &app, [&app] {
      const QString path =
          QFile::decodeName(QByteArray::fromStdString(textmill::shell::program_values().help_file));
      textmill::HelpViewer viewer;
      const bool found = viewer.load(path);
      std::printf("help file %s: %s\n", qPrintable(path), found ? "shown" : "cannot be opened");
      app.exit(found ? 0 : 1);
    });
  }
  return app.exec();
}
