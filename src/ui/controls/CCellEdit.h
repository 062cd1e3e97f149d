// In-place editor laid over one cell of a table. It accepts only "http://" addresses of at
// least 12 bytes: committing anything else removes the row. Enter and Tab commit and move
// on to the next cell that has an editor, Escape cancels, losing the focus commits.
//
// Editors find each other through g_cellEditors (one record per table, one editor per
// column), so that moving on can hand over to the editor of another column. Everything here
// runs on the user-interface thread.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <array>
#include <forward_list>
#include <optional>

class QTableWidget;

namespace zanbo {

class CCellEdit : public QLineEdit {
  Q_OBJECT

 public:
  // A hidden child of `parent` serving `list`; it inherits the parent's font.
  CCellEdit(QWidget* parent, QTableWidget* list);
  // Removes the whole record of its table from g_cellEditors.
  ~CCellEdit() override;

  // Enters this editor in g_cellEditors for its table and `column` (0 to 255).
  void Register(int column);

  // Stores the edited text, in lower case, when it is a valid address; otherwise removes
  // the row by moving the valid addresses below it up by one (column 0 keeps its numbers).
  // Then hides the editor. Does nothing while no edit is open.
  void CommitEdit();

  // Lays the editor over the cell and starts editing its text, with the caret at the end.
  // Ignored for a cell that does not exist or a column 4 pixels wide or less.
  void BeginEdit(int row, int column);

  // Enter, Tab, Escape and UM_EDITCELL; returns whether the event was consumed.
  bool HandleKey(QEvent* event);

  bool IsEditing() const { return m_editing; }
  int EditedRow() const { return m_row; }
  int EditedColumn() const { return m_column; }

 protected:
  bool event(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  struct Cell {
    int row;
    int column;
  };

  bool MoveOn(Qt::KeyboardModifiers modifiers, bool backtab);
  std::optional<Cell> FindTabTarget(bool backwards) const;
  void ShowOver(int row, int column);
  void HideEditor();

  int m_row = -1;
  int m_column = -1;
  bool m_cancelled = false;
  bool m_editing = false;
  QPointer<QTableWidget> m_list;
  const QTableWidget* m_listKey;  // the registry key, valid even after the table is gone
};

inline constexpr int kCellEditorColumns = 256;

struct CellEditorRecord {
  const QTableWidget* list;
  std::array<CCellEdit*, kCellEditorColumns> editors{};
};

extern std::forward_list<CellEditorRecord> g_cellEditors;

// The editor registered for `column` of `list`; null outside 0..255 or when there is none.
CCellEdit* FindCellEditor(const QTableWidget* list, int column);

}  // namespace zanbo
