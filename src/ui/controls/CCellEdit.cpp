#include "ui/controls/CCellEdit.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>

#include "platform/Gbk.h"
#include "ui/controls/EditCellEvent.h"

namespace zanbo {

std::forward_list<CellEditorRecord> g_cellEditors;

namespace {

CellEditorRecord* FindRecord(const QTableWidget* list) {
  for (CellEditorRecord& record : g_cellEditors) {
    if (record.list == list) return &record;
  }
  return nullptr;
}

constexpr int kMinAddressBytes = 12;
constexpr int kMinEditableWidth = 5;

// Only the 26 ASCII letters change case: a GBK address keeps its Chinese characters.
QString AsciiLower(QString text) {
  for (QChar& c : text) {
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
  }
  return text;
}

// Lengths count GBK bytes, as the address is stored and written out.
bool IsListAddress(const QString& lower) {
  return lower.startsWith(QStringLiteral("http://")) &&
         Utf8ToGbk(lower.toStdString()).size() >= kMinAddressBytes;
}

QString CellText(const QTableWidget& list, int row, int column) {
  const QTableWidgetItem* item = list.item(row, column);
  return item ? item->text() : QString();
}

void SetCellText(QTableWidget& list, int row, int column, const QString& text) {
  if (QTableWidgetItem* item = list.item(row, column)) {
    item->setText(text);
  } else {
    list.setItem(row, column, new QTableWidgetItem(text));
  }
}

}  // namespace

CCellEdit* FindCellEditor(const QTableWidget* list, int column) {
  if (column < 0 || column >= kCellEditorColumns) return nullptr;
  const CellEditorRecord* record = FindRecord(list);
  return record ? record->editors[column] : nullptr;
}

CCellEdit::CCellEdit(QWidget* parent, QTableWidget* list)
    : QLineEdit(parent), m_list(list), m_listKey(list) {
  hide();
}

CCellEdit::~CCellEdit() {
  g_cellEditors.remove_if([this](const CellEditorRecord& r) { return r.list == m_listKey; });
}

void CCellEdit::Register(int column) {
  if (column < 0 || column >= kCellEditorColumns) return;
  CellEditorRecord* record = FindRecord(m_listKey);
  if (!record) {
    g_cellEditors.push_front({m_listKey, {}});
    record = &g_cellEditors.front();
  }
  record->editors[column] = this;
}

void CCellEdit::BeginEdit(int row, int column) {
  if (row < 0 || column < 0 || !m_list) return;
  if (column >= m_list->columnCount() || m_list->columnWidth(column) < kMinEditableWidth) return;
  // A request for the free line below the last row has no cell to cover.
  if (row >= m_list->rowCount()) return;

  ShowOver(row, column);
  setText(CellText(*m_list, row, column));
  setFocus(Qt::OtherFocusReason);
  end(false);
  m_row = row;
  m_column = column;
  m_cancelled = false;
  m_editing = true;
}

void CCellEdit::ShowOver(int row, int column) {
  QTableWidget& list = *m_list;
  const QModelIndex first = list.model()->index(row, 0);
  // Moving on from the keyboard may reach a row scrolled out of sight; the editor must
  // not float over whatever lies above or below the list.
  QRect bounds = list.visualRect(first);
  if (bounds.top() < 0 || bounds.bottom() >= list.viewport()->height()) {
    const int horizontal = list.horizontalScrollBar()->value();
    list.scrollTo(first, QAbstractItemView::EnsureVisible);
    list.horizontalScrollBar()->setValue(horizontal);
    bounds = list.visualRect(first);
  }

  int x = 0;
  for (int c = 0; c < column; ++c) x += list.columnWidth(c);
  const QRect client = list.viewport()->rect();
  const int shift = x + bounds.left();
  if (shift < 0 || shift > client.right()) {
    list.horizontalScrollBar()->setValue(list.horizontalScrollBar()->value() + shift);
    bounds = list.visualRect(first);
  }

  const int left = bounds.left() + x + 1;
  const int right = std::min(left + list.columnWidth(column), client.right() + 1);
  const QPoint topLeft = list.viewport()->mapTo(parentWidget(), QPoint(left + 3, bounds.top()));
  setGeometry(topLeft.x(), topLeft.y(), right - (left + 3), bounds.height());
  show();
  raise();
}

void CCellEdit::CommitEdit() {
  if (!m_editing || !m_list) return;
  m_editing = false;
  QTableWidget& list = *m_list;

  const QString edited = AsciiLower(text());
  if (m_row < list.rowCount()) {
    if (IsListAddress(edited)) {
      SetCellText(list, m_row, m_column, edited);
    } else {
      int row = m_row;
      for (; row + 1 < list.rowCount(); ++row) {
        const QString below = AsciiLower(CellText(list, row + 1, m_column));
        if (!IsListAddress(below)) break;
        SetCellText(list, row, m_column, below);
      }
      list.removeRow(row);
    }
  }
  HideEditor();
}

void CCellEdit::HideEditor() {
  m_editing = false;
  // Hand the focus to the table, not to whatever follows the hidden editor in tab order.
  if (hasFocus() && m_list) m_list->setFocus(Qt::OtherFocusReason);
  hide();
}

bool CCellEdit::HandleKey(QEvent* event) {
  if (event->type() == EditCellEvent::EventType()) {
    const auto* edit = static_cast<EditCellEvent*>(event);
    BeginEdit(edit->Row(), edit->Column());
    return true;
  }
  if (event->type() != QEvent::KeyPress) return false;

  const auto* key = static_cast<QKeyEvent*>(event);
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
      return MoveOn(key->modifiers(), false);
    case Qt::Key_Backtab:
      return MoveOn(key->modifiers(), true);
    case Qt::Key_Escape:
      m_cancelled = true;
      HideEditor();
      return true;
    default:
      return false;
  }
}

bool CCellEdit::MoveOn(Qt::KeyboardModifiers modifiers, bool backtab) {
  if (!isVisible() || !m_list) return false;
  CommitEdit();

  std::optional<Cell> target;
  if (modifiers & Qt::ControlModifier) {
    target = Cell{m_row + 1 < m_list->rowCount() ? m_row + 1 : 0, m_column};
  } else {
    target = FindTabTarget(backtab || (modifiers & Qt::ShiftModifier));
  }
  if (target) {
    if (CCellEdit* editor = FindCellEditor(m_list, target->column)) {
      QCoreApplication::postEvent(editor, new EditCellEvent(target->row, target->column));
    }
  }
  m_list->clearSelection();
  return true;
}

// Forwards: the next column with an editor, wrapping to the next row but never past the
// last. Backwards: the previous column with an editor, else the first one with an editor
// in the previous row.
std::optional<CCellEdit::Cell> CCellEdit::FindTabTarget(bool backwards) const {
  const int columns = m_list->columnCount();
  const int lastRow = m_list->rowCount() - 1;
  auto hasEditor = [this](int column) { return FindCellEditor(m_list, column) != nullptr; };

  if (backwards) {
    for (int c = m_column - 1; c >= 0; --c) {
      if (hasEditor(c)) return Cell{m_row, c};
    }
    if (m_row <= 0) return std::nullopt;
    for (int c = 0; c < columns; ++c) {
      if (hasEditor(c)) return Cell{m_row - 1, c};
    }
    return std::nullopt;
  }
  for (int row = m_row, c = m_column + 1;; ++row, c = 0) {
    for (; c < columns; ++c) {
      if (hasEditor(c)) return Cell{row, c};
    }
    if (row >= lastRow) return std::nullopt;
  }
}

bool CCellEdit::event(QEvent* event) {
  // Before QWidget's own Tab handling, which would move the focus away.
  if (HandleKey(event)) return true;
  return QLineEdit::event(event);
}

void CCellEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // The editor's own context menu takes the focus for a moment; that is no end of the edit.
  if (event->reason() == Qt::PopupFocusReason) return;
  if (m_cancelled) {
    HideEditor();
  } else {
    CommitEdit();
  }
}

}  // namespace zanbo
