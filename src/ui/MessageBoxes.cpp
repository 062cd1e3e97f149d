#include "ui/MessageBoxes.h"

#include <QGridLayout>
#include <QSpacerItem>

namespace zanbo {
namespace {

// The frame's icon, close button and margins beside the title; the frame's font is the
// window manager's, so the title gets half as much again as it takes in the box's own.
constexpr int kFrameRoom = 120;

}  // namespace

QMessageBox::StandardButton ShowMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                           const QString& title, const QString& text,
                                           QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, title, text, buttons, parent);
  box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                     Qt::WindowCloseButtonHint);
  // A message box sizes itself and ignores a minimum width; a spacer under its contents
  // holds it open.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    const int width = box.fontMetrics().horizontalAdvance(title) * 3 / 2 + kFrameRoom;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace zanbo
