#include "ui/Prompts.h"

#include <QMessageBox>

#include "ui/WindowTitle.h"

namespace zanbo {

void MessageBoxPrompts::Message(QWidget* parent, const QString& text) {
  QMessageBox::information(parent, WindowTitle(), text);
}

bool MessageBoxPrompts::AskYesNo(QWidget* parent, const QString& text) {
  return QMessageBox::question(parent, WindowTitle(), text, QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

}  // namespace zanbo
