// The folder browser of the settings dialog, behind an interface so that tests answer it.
// Called on the window's thread only.
#pragma once

#include <QString>
#include <memory>

class QFileDialog;
class QWidget;

namespace zanbo {

class FolderChooser {
 public:
  virtual ~FolderChooser() = default;
  // A modal folder browser that starts at `initial` and returns the chosen folder's path, or
  // an empty string when the user chose none.
  virtual QString ChooseFolder(QWidget* owner, const QString& title, const QString& initial) = 0;
};

// Qt's own file dialog, never the desktop's, listing folders only. It never looks into a
// file: reading a special file (in /proc, say) to tell its type can block for good.
class FileDialogFolderChooser : public FolderChooser {
 public:
  QString ChooseFolder(QWidget* owner, const QString& title, const QString& initial) override;

  // The dialog ChooseFolder runs, for tests to look at.
  static std::unique_ptr<QFileDialog> MakeDialog(QWidget* owner, const QString& title,
                                                 const QString& initial);
};

}  // namespace zanbo
