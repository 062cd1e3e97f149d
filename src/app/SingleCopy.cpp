#include "app/SingleCopy.h"

#include <pwd.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QtGlobal>

#include "ui/WindowTitle.h"

namespace zanbo {
namespace {

constexpr int kAnswerMs = 2000;

QString UserName() {
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name)
    return QString::fromLocal8Bit(pw->pw_name);
  return QString::number(::getuid());
}

}  // namespace

QString SingleCopy::DefaultName() { return WindowTitle() + QLatin1Char('-') + UserName(); }

SingleCopy::SingleCopy(QString name) : m_name(std::move(name)) {
  m_server.setSocketOptions(QLocalServer::UserAccessOption);
  // A later copy connects only to ask this one to come forward.
  connect(&m_server, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
      socket->deleteLater();
      emit ComeForward();
    }
  });
}

bool SingleCopy::Claim() {
  if (AskRunningCopy()) return false;
  if (m_server.listen(m_name)) return true;
  // A socket left behind by a copy that did not end cleanly: nobody answers on it.
  QLocalServer::removeServer(m_name);
  // Without a socket the program still runs, only unguarded against a second copy.
  m_server.listen(m_name);
  return true;
}

bool SingleCopy::AskRunningCopy() {
  QLocalSocket socket;
  socket.connectToServer(m_name);
  if (!socket.waitForConnected(kAnswerMs)) return false;
  socket.disconnectFromServer();
  return true;
}

}  // namespace zanbo
