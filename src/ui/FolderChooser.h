// The folder browser of the settings dialog, behind an interface so that tests answer it.
// Called on the window's thread only.
#pragma once

#include <QString>

class QWidget;

namespace zanbo {

class FolderChooser {
 public:
  virtual ~FolderChooser() = default;
  // A modal folder browser that starts at `initial` (when not empty) and returns the chosen
  // folder's path, or an empty string when the user chose none.
  virtual QString ChooseFolder(QWidget* owner, const QString& title, const QString& initial) = 0;
};

class FileDialogFolderChooser : public FolderChooser {
 public:
  QString ChooseFolder(QWidget* owner, const QString& title, const QString& initial) override;
};

}  // namespace zanbo
