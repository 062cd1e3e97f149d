// The program's message boxes: fixed in size with only a close button in their frame, and
// wide enough for the window manager to show the whole title rather than "Zan... 3.3".
// Window thread only; modal.
#pragma once

#include <QMessageBox>

namespace zanbo {

QMessageBox::StandardButton ShowMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                           const QString& title, const QString& text,
                                           QMessageBox::StandardButtons buttons);

}  // namespace zanbo
