#include "app/SingleCopy.h"

#include <pwd.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QtGlobal>

#include "ui/WindowTitle.h"

namespace zanbo {
namespace {

constexpr int kAnswerMs = 2000;
const char kComeForward[] = "come forward\n";

QString UserName() {
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name)
    return QString::fromLocal8Bit(pw->pw_name);
  return QString::number(::getuid());
}

}  // namespace

QString SingleCopy::DefaultName() { return WindowTitle() + QLatin1Char('-') + UserName(); }

SingleCopy::SingleCopy(QString name) : m_name(std::move(name)) {
  m_server.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&m_server, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (socket->readAll().contains(kComeForward)) emit ComeForward();
      });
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
  socket.write(kComeForward);
  socket.waitForBytesWritten(kAnswerMs);
  socket.disconnectFromServer();
  return true;
}

}  // namespace zanbo
