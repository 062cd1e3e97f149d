#include <QApplication>
#include <cstdlib>

#include "app/CGrabberApp.h"

int main(int argc, char** argv) {
  // A Wayland client can neither place its windows nor keep one above the others, and the
  // floating window and the saved window positions need both: on a Wayland session we run on
  // XWayland when it is there. A platform the user chose stays.
  if (std::getenv("WAYLAND_DISPLAY") && std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  QApplication application(argc, argv);
  zanbo::CGrabberApp grabber;
  if (!grabber.InitInstance()) return 0;
  return grabber.Run();
}
