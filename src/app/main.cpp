#include <QApplication>

#include "app/CGrabberApp.h"
#include "app/ChineseTranslations.h"

int main(int argc, char** argv) {
  zanbo::UseChineseDates();
  QApplication application(argc, argv);
  zanbo::CGrabberApp grabber;
  if (!grabber.InitInstance()) return 0;
  return grabber.Run();
}
