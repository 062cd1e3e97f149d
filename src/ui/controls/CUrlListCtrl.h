// The two-column address list (number, address) of up to 1000 rows, edited in place by the
// CCellEdit registered for its column 1:
//  - a click on the current row edits it, a click on another row only selects it;
//  - a click or double click on the free line below the last row adds a row holding
//    "http://www." and edits it, unless the last row still holds exactly that;
//  - dragging an address of 12 bytes or more down fills the rows below with it, its
//    trailing number counting up (see TrailingNumber.h); dragging back up removes them.
// Mouse coordinates are the viewport's; every row is as high as the vertical header's
// default section, so the row under y is (first visible row) + y / row height, rounded
// toward zero.
#pragma once

#include <QPoint>
#include <QTableWidget>

#include "ui/controls/TrailingNumber.h"

namespace zanbo {

class CUrlListCtrl : public QTableWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxRows = 1000;
  static constexpr int kAddressColumn = 1;

  // Header 24 pixels high, rows 20, whole-row selection, no editing of its own.
  explicit CUrlListCtrl(QWidget* parent = nullptr);

  void InsertRow(int row, const QString& number, const QString& address);
  QString CellText(int row, int column) const;
  void SetCellText(int row, int column, const QString& text);

  int RowUnderY(int y) const;
  bool IsFillDragging() const { return m_dragging; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void OnClick(int y, bool doubleClick);
  void OnRowStateChanged(int row, bool gained);
  void BeginFillDrag(int y);
  void ContinueFillDrag(int y);
  void EndFillDrag(int y);

  bool m_dragging = false;
  int m_dragStartRow = 0;
  int m_lastFilledRow = 0;
  NumberedText m_dragged;  // GBK bytes

  int m_gainedRow = -1;
  int m_lostRow = -1;
  bool m_selectionMoved = false;

  bool m_clickPending = false;  // a left press that has not turned into a drag
  QPoint m_pressPoint;
};

}  // namespace zanbo
