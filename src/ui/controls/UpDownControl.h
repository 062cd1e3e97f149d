// A pair of arrow buttons without a field of their own: each click, arrow key or wheel step
// is reported, and the owner decides what changes. Up is a positive step.
#pragma once

#include <QAbstractSpinBox>

namespace zanbo {

class UpDownControl : public QAbstractSpinBox {
  Q_OBJECT

 public:
  explicit UpDownControl(QWidget* parent = nullptr);

  void stepBy(int steps) override;

 signals:
  void Stepped(int steps);

 protected:
  StepEnabled stepEnabled() const override;
};

}  // namespace zanbo
