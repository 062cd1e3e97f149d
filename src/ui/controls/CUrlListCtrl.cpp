#include "ui/controls/CUrlListCtrl.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <optional>

#include "platform/Gbk.h"
#include "ui/controls/CCellEdit.h"
#include "ui/controls/EditCellEvent.h"

namespace zanbo {
namespace {

constexpr int kHeaderHeight = 24;
constexpr int kRowHeight = 20;
constexpr std::size_t kMinDragBytes = 12;
constexpr std::size_t kMaxDragBytes = 511;

const QString kPlaceholder = QStringLiteral("http://www.");
const QString kPlaceholderUpper = QStringLiteral("HTTP://WWW.");

// The cursor seen when the first fill drag of the run began to move; shown again while
// the pointer is above the dragged row.
std::optional<QCursor> g_dragSavedCursor;

}  // namespace

CUrlListCtrl::CUrlListCtrl(QWidget* parent) : QTableWidget(parent) {
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  horizontalHeader()->setFixedHeight(kHeaderHeight);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // A header that turned bold over the selected row's columns would change font as rows
  // are clicked.
  horizontalHeader()->setHighlightSections(false);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);

  // A row that gains the focus or the selection, seen apart from the row that lost them,
  // means the current row moved: the click that did it must not start an edit.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current, const QModelIndex& previous) {
            if (previous.isValid()) OnRowStateChanged(previous.row(), false);
            if (current.isValid()) OnRowStateChanged(current.row(), true);
          });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection& deselected) {
            for (const QItemSelectionRange& range : deselected) {
              for (int row = range.top(); row <= range.bottom(); ++row) {
                OnRowStateChanged(row, false);
              }
            }
            for (const QItemSelectionRange& range : selected) {
              for (int row = range.top(); row <= range.bottom(); ++row) {
                OnRowStateChanged(row, true);
              }
            }
          });
}

void CUrlListCtrl::InsertRow(int row, const QString& number, const QString& address) {
  insertRow(row);
  setItem(row, 0, new QTableWidgetItem(number));
  setItem(row, kAddressColumn, new QTableWidgetItem(address));
}

QString CUrlListCtrl::CellText(int row, int column) const {
  const QTableWidgetItem* cell = item(row, column);
  return cell ? cell->text() : QString();
}

void CUrlListCtrl::SetCellText(int row, int column, const QString& text) {
  if (QTableWidgetItem* cell = item(row, column)) {
    cell->setText(text);
  } else {
    setItem(row, column, new QTableWidgetItem(text));
  }
}

int CUrlListCtrl::RowUnderY(int y) const {
  return verticalScrollBar()->value() + y / verticalHeader()->defaultSectionSize();
}

void CUrlListCtrl::OnRowStateChanged(int row, bool gained) {
  (gained ? m_gainedRow : m_lostRow) = row;
  if (m_gainedRow >= 0 && m_gainedRow != m_lostRow) m_selectionMoved = true;
}

void CUrlListCtrl::OnClick(int y, bool doubleClick) {
  if (!doubleClick && m_selectionMoved) {
    m_selectionMoved = false;
    // Passing the focus through the parent makes an open editor commit.
    if (parentWidget()) parentWidget()->setFocus(Qt::OtherFocusReason);
    setFocus(Qt::OtherFocusReason);
    return;
  }

  const int row = RowUnderY(y);
  const int count = rowCount();
  if (row == count && count < kMaxRows) {
    const QString last = CellText(count - 1, kAddressColumn);
    if (last != kPlaceholder && last != kPlaceholderUpper) {
      InsertRow(count, QString::number(count + 1), kPlaceholder);
    }
  }

  CCellEdit* editor = FindCellEditor(this, kAddressColumn);
  if (!editor) return;
  if (row > count) {
    // Below the free line: like Tab in the editor, which commits an open edit.
    QCoreApplication::postEvent(editor,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
  } else {
    QCoreApplication::postEvent(editor, new EditCellEvent(row, kAddressColumn));
  }
}

void CUrlListCtrl::BeginFillDrag(int y) {
  const int row = RowUnderY(y);
  if (row < 0 || row > kMaxRows || m_dragging) return;
  std::string address = Utf8ToGbk(CellText(row, kAddressColumn).toStdString());
  if (address.size() < kMinDragBytes) return;
  if (address.size() > kMaxDragBytes) address.resize(kMaxDragBytes);

  m_dragStartRow = m_lastFilledRow = row;
  m_dragged = SplitTrailingNumber(address);
  m_dragging = true;
}

void CUrlListCtrl::ContinueFillDrag(int y) {
  if (!m_dragging) return;
  if (!g_dragSavedCursor) g_dragSavedCursor = viewport()->cursor();

  const int row = y >= viewport()->height() ? rowCount() : RowUnderY(y);
  if (row < m_dragStartRow) {
    viewport()->setCursor(*g_dragSavedCursor);
    return;
  }
  viewport()->setCursor(Qt::PointingHandCursor);

  // Only the very next row extends the fill: rows skipped by a fast move wait until the
  // pointer comes back to the next row.
  if (row == m_lastFilledRow + 1 && row < kMaxRows) {
    if (row >= rowCount()) InsertRow(row, QString::number(m_lastFilledRow + 2), QString());
    const std::string filled = m_dragged.Stepped(row - m_dragStartRow);
    SetCellText(row, kAddressColumn, QString::fromStdString(GbkToUtf8(filled)));
    ++m_lastFilledRow;
  } else if (row == m_lastFilledRow - 1) {
    removeRow(m_lastFilledRow);
    --m_lastFilledRow;
  }
}

void CUrlListCtrl::EndFillDrag(int y) {
  if (m_dragging && RowUnderY(y) >= 0) m_dragStartRow = m_lastFilledRow = 0;
  m_dragging = false;
  viewport()->unsetCursor();
}

void CUrlListCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_pressPoint = event->position().toPoint();
    m_clickPending = true;
    BeginFillDrag(m_pressPoint.y());
  }
  QTableWidget::mousePressEvent(event);
}

void CUrlListCtrl::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) {
    QTableWidget::mouseMoveEvent(event);
    return;
  }
  // A held button is the fill drag's alone: the table's own drag selection stays off.
  const QPoint point = event->position().toPoint();
  if ((point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
    m_clickPending = false;
  }
  ContinueFillDrag(point.y());
}

void CUrlListCtrl::mouseReleaseEvent(QMouseEvent* event) {
  const bool left = event->button() == Qt::LeftButton;
  const int y = event->position().toPoint().y();
  if (left) EndFillDrag(y);
  QTableWidget::mouseReleaseEvent(event);
  if (left && m_clickPending) {
    m_clickPending = false;
    OnClick(y, false);
  }
}

void CUrlListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QTableWidget::mouseDoubleClickEvent(event);
    return;
  }
  m_clickPending = false;
  // Selects like a press; the table's own double-click handling would call our press handler.
  QTableWidget::mousePressEvent(event);
  OnClick(event->position().toPoint().y(), true);
}

void CUrlListCtrl::focusOutEvent(QFocusEvent* event) {
  m_dragging = false;
  viewport()->unsetCursor();
  QTableWidget::focusOutEvent(event);
}

}  // namespace zanbo
