// Builds a dialog from its template: the template's font, its size and each control's place
// in dialog units, each control's id as its objectName (controls without an id get none).
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <utility>

#include "ui/DialogFont.h"
#include "ui/DialogUnits.h"

namespace zanbo {

// The colour the settings and filter-list dialogs paint behind every control, whatever the
// main window's skin: skin 9's.
inline QColor DialogBackground() { return QColor(212, 208, 200); }

class DialogTemplate {
 public:
  // Gives the dialog the template's font and a fixed client size of width x height units.
  DialogTemplate(QWidget* dialog, int width, int height) : m_dialog(dialog), m_units(DialogFont()) {
    dialog->setFont(DialogFont());
    dialog->setFixedSize(m_units.X(width), m_units.Y(height));
  }

  // A control made as W(args..., dialog), placed at left, top, width x height units.
  template <class W, class... Args>
  W* Add(int id, int left, int top, int width, int height, Args&&... args) {
    auto* control = new W(std::forward<Args>(args)..., m_dialog);
    if (id) control->setObjectName(QString::number(id));
    control->setGeometry(m_units.Rect(left, top, width, height));
    return control;
  }

  // Window and text background of the dialog and, by inheritance, of every control.
  static void Colour(QWidget* dialog, QColor colour) {
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
  }

 private:
  QWidget* m_dialog;
  DialogUnits m_units;
};

}  // namespace zanbo
