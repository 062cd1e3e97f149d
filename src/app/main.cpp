#include <QApplication>
#include <QCoreApplication>
#include <cstdlib>
#include <cstring>

#include "app/CGrabberApp.h"
#include "app/ChineseTranslations.h"
#include "app/InstallCheck.h"
#include "ui/browser/WebEngineLoader.h"

int main(int argc, char** argv) {
  // A Wayland client can neither place its windows nor keep one above the others, and the
  // floating window and the saved window positions need both: on a Wayland session we run on
  // XWayland when it is there. A platform the user chose stays.
  if (std::getenv("WAYLAND_DISPLAY") && std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  // The class of the window (StartupWMClass) and the desktop entry it belongs to, so a
  // desktop matches the running window with its menu entry and icon.
  QCoreApplication::setApplicationName(QStringLiteral("zanbo"));
  QGuiApplication::setDesktopFileName(QStringLiteral("example.zanbo.Grabber"));
  if (argc == 2 && std::strcmp(argv[1], "--check-install") == 0) {
    QCoreApplication application(argc, argv);  // no display needed
    QTextStream out(stdout);
    return zanbo::CheckInstall(application, out);
  }
  zanbo::UseChineseDates();
  zanbo::PrepareWebEngineEnvironment();
  QApplication application(argc, argv);
  zanbo::CGrabberApp grabber;
  if (!grabber.InitInstance()) return 0;
  return grabber.Run();
}
