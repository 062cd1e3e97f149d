/*
 * Runs Qt's non-native folder dialog with an icon provider that judges entries by their
 * file-system information alone, never by their contents. MakeDialog builds and sets up the
 * dialog, and ChooseFolder runs it modally and returns the first selected path or an empty string.
 * Every dialog made here shares one function-local provider.
 */
#include "ui/FolderChooser.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStyle>

namespace zanbo {
namespace {

// Tells an entry's kind from its file-system information alone. The standard provider asks
// the MIME database, which reads a file's first bytes when its name says nothing.
class KindOnlyIconProvider : public QAbstractFileIconProvider {
 public:
  // Fixed places get the style's matching standard icons; File and anything unlisted fall through
  // to the plain file icon.
  QIcon icon(IconType type) const override {
    switch (type) {
      case Computer:
        return Standard(QStyle::SP_ComputerIcon);
      case Desktop:
        return Standard(QStyle::SP_DesktopIcon);
      case Trashcan:
        return Standard(QStyle::SP_TrashIcon);
      case Network:
        return Standard(QStyle::SP_DriveNetIcon);
      case Drive:
        return Standard(QStyle::SP_DriveHDIcon);
      case Folder:
        return Standard(QStyle::SP_DirIcon);
      case File:
        break;
    }
    return Standard(QStyle::SP_FileIcon);
  }
  QIcon icon(const QFileInfo& info) const override {
    return Standard(info.isDir() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
  }
  // The type column only ever says folder or file, so the MIME database is never asked.
  QString type(const QFileInfo& info) const override {
    return info.isDir() ? QStringLiteral("文件夹") : QStringLiteral("文件");
  }

 private:
  static QIcon Standard(QStyle::StandardPixmap which) {
    return QApplication::style()->standardIcon(which);
  }
};

}  // namespace

std::unique_ptr<QFileDialog> FileDialogFolderChooser::MakeDialog(QWidget* owner,
                                                                 const QString& title,
                                                                 const QString& initial) {
  // Static so it outlives every dialog that points to it; it holds no state, so every dialog can
  // share it.
  static KindOnlyIconProvider provider;  // the dialog keeps a pointer to it
  auto dialog = std::make_unique<QFileDialog>(owner, title, initial);
  dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setIconProvider(&provider);
  return dialog;
}

QString FileDialogFolderChooser::ChooseFolder(QWidget* owner, const QString& title,
                                              const QString& initial) {
  std::unique_ptr<QFileDialog> dialog = MakeDialog(owner, title, initial);
  // Cancel, or an accept with no selection, both give the empty string that means no choice.
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
  return dialog->selectedFiles().constFirst();
}

}  // namespace zanbo
