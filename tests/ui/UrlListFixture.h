// The address-list dialog on a fresh data folder, with message boxes and file dialogs that
// record what they were asked and answer from queues.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

#include "MainWindowFixture.h"
#include "ui/CUrlListDlg.h"
#include "ui/ListFileChooser.h"
#include "ui/controls/CUrlListCtrl.h"

namespace zanbo::test {

class RecordingFiles : public ListFileChooser {
 public:
  QString SaveFileName(QWidget*, const QString& suggested) override {
    suggestions << suggested;
    return Next(saveAnswers);
  }
  QString OpenFileName(QWidget*, const QString& suggested) override {
    suggestions << suggested;
    return Next(openAnswers);
  }
  bool ConfirmOverwrite(QWidget*) override {
    ++overwriteQuestions;
    if (overwriteAnswers.empty()) return false;
    bool yes = overwriteAnswers.front();
    overwriteAnswers.pop_front();
    return yes;
  }

  std::deque<QString> saveAnswers, openAnswers;  // "" (cancel) once they run out
  std::deque<bool> overwriteAnswers;             // No once they run out
  QStringList suggestions;
  int overwriteQuestions = 0;

 private:
  static QString Next(std::deque<QString>& answers) {
    if (answers.empty()) return QString();
    QString answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// Rows of the dialog's list and its fields, by control id.
inline QStringList Rows(const CUrlListDlg& dialog, int column = CUrlListCtrl::kAddressColumn) {
  QStringList rows;
  for (int row = 0; row < dialog.List()->rowCount(); ++row)
    rows << dialog.List()->CellText(row, column);
  return rows;
}

inline void SetRows(CUrlListDlg& dialog, const QStringList& addresses) {
  dialog.List()->setRowCount(0);
  for (int row = 0; row < addresses.size(); ++row)
    dialog.List()->InsertRow(row, QString::number(row + 1), addresses[row]);
}

inline QLineEdit* Field(const CUrlListDlg& dialog, int id) {
  return dialog.findChild<QLineEdit*>(QString::number(id));
}

inline QCheckBox* StartAtOnce(const CUrlListDlg& dialog) {
  return dialog.findChild<QCheckBox*>(QString::number(CUrlListDlg::kStartAtOnceId));
}

// Acts on the next address-list dialog that a window opens modally, once it is up. The
// returned watch may be deleted to stop waiting.
inline QTimer* WhenListDialogOpens(std::function<void(CUrlListDlg&)> act) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    auto* dialog = qobject_cast<CUrlListDlg*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll->stop();
    poll->deleteLater();
    act(*dialog);
  });
  poll->start(10);
  return poll;
}

}  // namespace zanbo::test
