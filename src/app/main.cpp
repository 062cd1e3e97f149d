#include <QApplication>

#include "app/CGrabberApp.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  zanbo::CGrabberApp grabber;
  if (!grabber.InitInstance()) return 0;
  return grabber.Run();
}
