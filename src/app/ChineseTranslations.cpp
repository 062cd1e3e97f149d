#include "app/ChineseTranslations.h"

#include <locale.h>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>
#include <QtGlobal>
#include <cstring>

namespace zanbo {
namespace {

// Texts of Qt 6 that the Debian catalogues (made for earlier versions) do not translate.
class MissingQtTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;

  bool isEmpty() const override { return false; }

  QString translate(const char* context, const char* sourceText, const char* disambiguation,
                    int n) const override {
    Q_UNUSED(disambiguation);
    Q_UNUSED(n);
    static const struct {
      const char* context;
      const char* source;
      const char* chinese;
    } kTexts[] = {
        {"QAbstractFileIconProvider", "Folder", "文件夹"},
        {"QAbstractFileIconProvider", "File Folder", "文件夹"},
        {"QAbstractFileIconProvider", "Drive", "驱动器"},
        {"QAbstractFileIconProvider", "File", "文件"},
        {"QAbstractFileIconProvider", "%1 File", "%1 文件"},
    };
    if (!context || !sourceText) return {};
    for (const auto& t : kTexts) {
      if (std::strcmp(context, t.context) == 0 && std::strcmp(sourceText, t.source) == 0)
        return QString::fromUtf8(t.chinese);
    }
    return {};
  }
};

}  // namespace

void UseChineseDates() {
  // Only when the C library has that locale: an unknown one would make the application's
  // setlocale() fail as a whole and leave every category at "C". LC_ALL would override it;
  // the user who sets that has chosen for every program.
  if (locale_t chinese = ::newlocale(LC_TIME_MASK, "zh_CN.UTF-8", nullptr)) {
    ::freelocale(chinese);
    qputenv("LC_TIME", "zh_CN.UTF-8");
  }
}

bool InstallChineseTranslations(QCoreApplication& application) {
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  QLocale::setDefault(chinese);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // Installed first, so asked last: Qt's catalogues win where they have a text.
  QCoreApplication::installTranslator(new MissingQtTexts(&application));
  bool widgets = false;
  // The browser's catalogue is optional: its window is the only one that needs it.
  for (const char* catalogue : {"qtbase", "qtwebengine"}) {
    auto* translator = new QTranslator(&application);
    if (translator->load(chinese, QString::fromLatin1(catalogue), QStringLiteral("_"), folder)) {
      QCoreApplication::installTranslator(translator);
      widgets = widgets || std::strcmp(catalogue, "qtbase") == 0;
    } else {
      delete translator;
    }
  }
  return widgets;
}

}  // namespace zanbo
