#include "ui/FolderChooser.h"

#include <QFileDialog>

namespace zanbo {

QString FileDialogFolderChooser::ChooseFolder(QWidget* owner, const QString& title,
                                              const QString& initial) {
  return QFileDialog::getExistingDirectory(owner, title, initial, QFileDialog::ShowDirsOnly);
}

}  // namespace zanbo
