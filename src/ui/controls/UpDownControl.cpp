#include "ui/controls/UpDownControl.h"

#include <QLineEdit>

namespace zanbo {

UpDownControl::UpDownControl(QWidget* parent) : QAbstractSpinBox(parent) {
  // Only the arrows show: the value lives in a field of the owner's.
  lineEdit()->setReadOnly(true);
  lineEdit()->hide();
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
}

void UpDownControl::stepBy(int steps) { emit Stepped(steps); }

QAbstractSpinBox::StepEnabled UpDownControl::stepEnabled() const {
  return StepUpEnabled | StepDownEnabled;
}

}  // namespace zanbo
