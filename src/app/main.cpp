#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel label(QStringLiteral("Zanbo网页下载器3.3"));
  label.show();
  return app.exec();
}
