/*
 * Opens paths and addresses with the desktop's default program, and powers off through systemctl.
 */
#include "ui/DesktopActions.h"

#include <QDesktopServices>
#include <QProcess>
#include <QString>
#include <QUrl>

namespace zanbo {

bool SystemDesktopActions::Open(const QString& pathOrUrl) {
  // A leading slash means a local path; anything else, "about:blank" say, is parsed as an address.
  const QUrl url = pathOrUrl.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(pathOrUrl)
                                                          : QUrl(pathOrUrl, QUrl::TolerantMode);
  return QDesktopServices::openUrl(url);
}

void SystemDesktopActions::PowerOff() {
  QProcess::startDetached(QStringLiteral("systemctl"), {QStringLiteral("poweroff")});
}

}  // namespace zanbo
