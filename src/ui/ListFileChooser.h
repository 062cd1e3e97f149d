// The file dialogs of the address-list dialog's export and import, behind an interface so
// that tests answer them. Called on the window's thread only.
#pragma once

#include <QString>

class QWidget;

namespace zanbo {

class ListFileChooser {
 public:
  virtual ~ListFileChooser() = default;
  // The save-file and open-file dialogs starting at `suggested` (a full path); an empty
  // string when the user cancels.
  virtual QString SaveFileName(QWidget* parent, const QString& suggested) = 0;
  virtual QString OpenFileName(QWidget* parent, const QString& suggested) = 0;
  // The chosen export file exists: true to overwrite it.
  virtual bool ConfirmOverwrite(QWidget* parent) = 0;
};

// Qt's file dialogs for text documents, and a Yes/No message box.
class SystemListFileChooser : public ListFileChooser {
 public:
  QString SaveFileName(QWidget* parent, const QString& suggested) override;
  QString OpenFileName(QWidget* parent, const QString& suggested) override;
  bool ConfirmOverwrite(QWidget* parent) override;
};

}  // namespace zanbo
