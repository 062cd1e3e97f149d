// One running copy per user: the first copy listens on a local socket named from the
// program's title and the user; a later copy finds it, asks it to come forward and ends.
// User-interface thread only.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace zanbo {

class SingleCopy : public QObject {
  Q_OBJECT

 public:
  // The name for the current user.
  static QString DefaultName();

  explicit SingleCopy(QString name = DefaultName());

  // True when this is the only copy: it listens from now on. False when another copy
  // answered; that copy has been asked to come forward.
  bool Claim();

 signals:
  // A later copy asked this one to come forward.
  void ComeForward();

 private:
  bool AskRunningCopy();

  QString m_name;
  QLocalServer m_server;
};

}  // namespace zanbo
