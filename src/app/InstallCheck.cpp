#include "app/InstallCheck.h"

#include <QFileInfo>
#include <QLibraryInfo>

#include "app/ChineseTranslations.h"
#include "persist/DataPaths.h"
#include "ui/GbkText.h"

namespace zanbo {

int CheckInstall(QCoreApplication& application, QTextStream& out) {
  InitDataPaths();
  const QString tutorial = FromGbk(g_helpPath);
  // The standard buttons and dialogs speak Chinese through Qt's own catalogue, which the
  // Qt translations package puts where QLibraryInfo says, wherever our program lies: the
  // check loads it as the program does.
  const QString translations =
      QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm");
  const struct {
    QString label;
    QString path;
    bool found;
  } files[] = {
      {QStringLiteral("教程"), tutorial, QFileInfo(tutorial).isFile()},
      {QStringLiteral("Qt 中文翻译"), translations, InstallChineseTranslations(application)},
  };
  int status = 0;
  for (const auto& file : files) {
    out << file.label << QStringLiteral("：") << file.path;
    if (!file.found) out << QStringLiteral("（未找到）");
    out << '\n';
    if (!file.found) status = 1;
  }
  out.flush();
  return status;
}

}  // namespace zanbo
