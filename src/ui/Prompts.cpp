/*
 * Implements the prompts with the program's shared message boxes, each titled with the program's
 * title.
 */
#include "ui/Prompts.h"

#include "ui/MessageBoxes.h"
#include "ui/WindowTitle.h"

namespace zanbo {

void MessageBoxPrompts::Message(QWidget* parent, const QString& text) {
  ShowMessageBox(parent, QMessageBox::Information, WindowTitle(), text, QMessageBox::Ok);
}

bool MessageBoxPrompts::AskYesNo(QWidget* parent, const QString& text) {
  // Only a Yes answer returns true.
  return ShowMessageBox(parent, QMessageBox::Question, WindowTitle(), text,
                        QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace zanbo
