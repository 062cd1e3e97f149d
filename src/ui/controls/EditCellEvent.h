// UM_EDITCELL: "begin editing the cell at (row, column)", posted to the editor of that column.
#pragma once

#include <QEvent>

namespace zanbo {

inline constexpr int UM_EDITCELL = 2026;

class EditCellEvent : public QEvent {
 public:
  static QEvent::Type EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType(UM_EDITCELL));
    return type;
  }

  EditCellEvent(int row, int column) : QEvent(EventType()), m_row(row), m_column(column) {}

  int Row() const { return m_row; }
  int Column() const { return m_column; }

 private:
  int m_row;
  int m_column;
};

}  // namespace zanbo
