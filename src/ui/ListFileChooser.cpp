/*
 * Runs one Qt file dialog for both export and import, differing only in accept and file mode, and
 * asks the overwrite question in a Yes/No message box.
 */
#include "ui/ListFileChooser.h"

#include <QFileDialog>

#include "ui/MessageBoxes.h"

namespace zanbo {
namespace {

QString Choose(QWidget* parent, const QString& suggested, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(mode);
  // Saving may name a new file; opening must pick one that exists.
  dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                     : QFileDialog::ExistingFile);
  // The address-list dialog asks its own question before overwriting.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // A name typed without a suffix gets ".txt" added.
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  dialog.setNameFilters({QStringLiteral("文本文档(*.txt)"), QStringLiteral("全部文档(*.*)")});
  dialog.selectFile(suggested);
  // Cancel or an empty selection gives an empty string, which callers read as cancelled.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

}  // namespace

QString SystemListFileChooser::SaveFileName(QWidget* parent, const QString& suggested) {
  return Choose(parent, suggested, QFileDialog::AcceptSave);
}

QString SystemListFileChooser::OpenFileName(QWidget* parent, const QString& suggested) {
  return Choose(parent, suggested, QFileDialog::AcceptOpen);
}

bool SystemListFileChooser::ConfirmOverwrite(QWidget* parent) {
  // Any answer but Yes keeps the existing file.
  return ShowMessageBox(parent, QMessageBox::Question, QStringLiteral("文件已经存在"),
                        QStringLiteral("该文件已经存在，确信要覆盖吗？"),
                        QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace zanbo
