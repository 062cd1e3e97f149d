/*
 * Drives the in-cell address editor CCellEdit through Qt Test data-driven cases: committing typed
 * text, moving between rows by key, Escape and focus loss, refused edit requests, where the editor
 * sits over its cell, Tab hand-over between editors registered on different columns, and the
 * lookup of editors by table and column. Most cases build a ListFixture from a list of addresses,
 * start editing a row with Edit, act on the editor, then read back the fixture's Addresses and
 * Numbers lists. Key and focus cases call ListFixture::Settle between the event and the checks.
 * Each _data slot feeds rows to the slot of the same name.
 */
#include "ui/controls/CCellEdit.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "ListFixture.h"

using namespace zanbo;

namespace {

const QString kA = QStringLiteral("http://a.example/1.htm");
const QString kB = QStringLiteral("http://b.example/2.htm");
const QString kC = QStringLiteral("http://c.example/3.htm");
// At 11 bytes this address is below the 12 a commit needs, so the removal cases treat it as an
// invalid row that stops the pull-up.
const QString kPlaceholder = QStringLiteral("http://www.");
const QString kTyped = QStringLiteral("http://typed.example/t.htm");

}  // namespace

class CCellEditTest : public QObject {
  Q_OBJECT

 private slots:
  void commit_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QStringList>("numbers");

    // A placeholder row edited into a valid address gains number 1, and the typed text is
    // lower-cased before it is stored.
    QTest::newRow("upper case is stored in lower case")
        << QStringList{kPlaceholder} << 0 << QStringLiteral("HTTP://A.B/XYZ.HTM")
        << QStringList{QStringLiteral("http://a.b/xyz.htm")} << QStringList{QStringLiteral("1")};
    QTest::newRow("12 bytes are enough")
        << QStringList{kA} << 0 << QStringLiteral("http://a.bcd")
        << QStringList{QStringLiteral("http://a.bcd")} << QStringList{QStringLiteral("1")};
    QTest::newRow("11 bytes remove the row")
        << QStringList{kA} << 0 << QStringLiteral("http://a.bc") << QStringList{} << QStringList{};
    QTest::newRow("bare scheme removes the row")
        << QStringList{kA} << 0 << QStringLiteral("http://") << QStringList{} << QStringList{};
    // Only the http scheme is kept; https and ftp addresses are removed even though they are long
    // enough.
    QTest::newRow("https removes the row")
        << QStringList{kA} << 0 << QStringLiteral("https://a.example/x.htm") << QStringList{}
        << QStringList{};
    QTest::newRow("ftp removes the row")
        << QStringList{kA} << 0 << QStringLiteral("ftp://a.example/x.htm") << QStringList{}
        << QStringList{};
    // Lengths are GBK bytes: two Chinese characters count four.
    QTest::newRow("11 GBK bytes remove the row")
        << QStringList{kA} << 0 << QStringLiteral("http://中文") << QStringList{} << QStringList{};
    QTest::newRow("12 GBK bytes are enough")
        << QStringList{kA} << 0 << QStringLiteral("http://中文a")
        << QStringList{QStringLiteral("http://中文a")} << QStringList{QStringLiteral("1")};
    // Removing moves the valid addresses below up by one and drops the last of the run;
    // the numbers are not rewritten.
    QTest::newRow("removal pulls valid rows up")
        << QStringList{kA, kB, kC} << 0 << QStringLiteral("x") << QStringList{kB, kC}
        << QStringList{QStringLiteral("1"), QStringLiteral("2")};
    // Editing row 0 to "x" moves kB up into row 0 and row 1 drops out of both lists; kPlaceholder
    // stops the run, so it and kC keep rows 3 and 4.
    QTest::newRow("removal stops before an invalid row")
        << QStringList{kA, kB, kPlaceholder, kC} << 0 << QStringLiteral("x")
        << QStringList{kB, kPlaceholder, kC}
        << QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")};
    // A row pulled up is lower-cased as it moves, not only the row that was typed into.
    QTest::newRow("pulled rows come up in lower case")
        << QStringList{kA, QStringLiteral("HTTP://B.EXAMPLE/2.HTM")} << 0 << QStringLiteral("x")
        << QStringList{kB} << QStringList{QStringLiteral("1")};
    // With nothing below the last row to pull up, only row 1 drops out.
    QTest::newRow("removal of the last row") << QStringList{kA, kB} << 1 << QStringLiteral("x")
                                             << QStringList{kA} << QStringList{QStringLiteral("1")};
  }

  void commit() {
    QFETCH(QStringList, rows);
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QStringList, addresses);
    QFETCH(QStringList, numbers);

    // Edit, type, commit: the editor must be visible during the edit and hidden afterwards.
    ListFixture f(rows);
    f.Edit(row);
    QVERIFY(f.editor->isVisible());
    f.editor->setText(typed);
    f.editor->CommitEdit();

    QCOMPARE(f.Addresses(), addresses);
    QCOMPARE(f.Numbers(), numbers);
    QVERIFY(!f.editor->isVisible());
  }

  void keys_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("nextRow");  // -1: editing has ended

    const int none = Qt::NoModifier;
    QTest::newRow("Enter goes down") << 0 << int(Qt::Key_Return) << none << 1;
    QTest::newRow("keypad Enter goes down") << 1 << int(Qt::Key_Enter) << none << 2;
    QTest::newRow("Tab goes down") << 0 << int(Qt::Key_Tab) << none << 1;
    QTest::newRow("Shift+Tab goes up") << 2 << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 1;
    QTest::newRow("Shift+Tab in the first row ends")
        << 0 << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << -1;
    QTest::newRow("Tab in the last row ends") << 2 << int(Qt::Key_Tab) << none << -1;
    QTest::newRow("Enter in the last row ends") << 2 << int(Qt::Key_Return) << none << -1;
    // Ctrl+Enter moves down like Enter, except that in the last row it wraps to row 0 where Enter
    // ends editing.
    QTest::newRow("Ctrl+Enter goes down")
        << 0 << int(Qt::Key_Return) << int(Qt::ControlModifier) << 1;
    QTest::newRow("Ctrl+Enter in the last row wraps to the first")
        << 2 << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
  }

  void keys() {
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, nextRow);

    ListFixture f({kA, kB, kC});
    // Row 1 is selected first, so the final check shows the key handling leaves no selection
    // behind.
    f.list->selectRow(1);
    f.Edit(row);
    f.editor->setText(kTyped);
    QTest::keyClick(f.editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    ListFixture::Settle();

    // Whatever the key, the row that was left keeps the typed text, so each move also commits.
    QCOMPARE(f.list->CellText(row, 1), kTyped);
    QCOMPARE(f.EditedRow(), nextRow);
    // After a move the editor holds the text of the row it moved to.
    if (nextRow >= 0) QCOMPARE(f.editor->text(), f.list->CellText(nextRow, 1));
    QVERIFY(f.list->selectionModel()->selectedIndexes().isEmpty());
  }

  void escapeKeepsTheCellAndTheFocusLossDoesNotCommit() {
    ListFixture f({kA, kB});
    f.Edit(0);
    f.editor->setText(kTyped);
    QTest::keyClick(f.editor, Qt::Key_Escape);
    // Focus goes elsewhere after Escape, so the unchanged addresses show that this focus loss
    // commits nothing.
    f.other->setFocus();
    ListFixture::Settle();

    QVERIFY(!f.editor->isVisible());
    QCOMPARE(f.Addresses(), (QStringList{kA, kB}));
  }

  void enterWhileHiddenIsLeftToTheWindow() {
    ListFixture f({kA});
    // The editor has focus but no edit was begun, so HandleKey must return false and leave Return
    // unconsumed.
    f.editor->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QVERIFY(!f.editor->HandleKey(&enter));
  }

  void focusLossCommits() {
    ListFixture f({kA, kB});
    f.Edit(1);
    // Focus loss while editing commits, and the upper-case text is stored lower-cased.
    f.editor->setText(QStringLiteral("HTTP://Z.EXAMPLE/Z.HTM"));
    f.other->setFocus();
    ListFixture::Settle();

    QVERIFY(!f.editor->isVisible());
    QCOMPARE(f.Addresses(), (QStringList{kA, QStringLiteral("http://z.example/z.htm")}));
  }

  void editRequests_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("edited");

    // Two rows exist, so row 1 is the last that can be edited and row 2 is refused; a column must
    // be at least 5 pixels wide.
    QTest::newRow("last row") << 1 << 1 << 518 << true;
    QTest::newRow("row past the last") << 2 << 1 << 518 << false;
    QTest::newRow("negative row") << -1 << 1 << 518 << false;
    QTest::newRow("column past the header") << 0 << 2 << 518 << false;
    QTest::newRow("column 5 pixels wide") << 0 << 1 << 5 << true;
    QTest::newRow("column 4 pixels wide") << 0 << 1 << 4 << false;
  }

  void editRequests() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, width);
    QFETCH(bool, edited);

    ListFixture f({kA, kB});
    f.list->horizontalHeader()->setMinimumSectionSize(0);
    f.list->setColumnWidth(1, width);
    f.editor->BeginEdit(row, column);
    QCOMPARE(f.editor->isVisible(), edited);
    QCOMPARE(f.editor->IsEditing(), edited);
  }

  void editorCoversItsCell() {
    ListFixture f({kA, kB});
    f.Edit(1);
    const QRect cell = f.list->visualRect(f.list->model()->index(1, 1));
    // The editor's position is mapped from window to viewport coordinates, the space visualRect
    // uses, before the two are compared.
    const QRect editor(f.list->viewport()->mapFrom(&f.window, f.editor->geometry().topLeft()),
                       f.editor->size());
    QCOMPARE(editor.top(), cell.top());
    QCOMPARE(editor.height(), cell.height());
    // The editor starts 1 to 4 pixels to the right of the cell's left edge, with the same top and
    // height.
    QVERIFY(editor.left() > cell.left() && editor.left() - cell.left() <= 4);
    // It may cover the grid line after the column, never the next column.
    const int nextColumnStart = f.list->columnViewportPosition(1) + f.list->columnWidth(1);
    QVERIFY(editor.right() <= nextColumnStart);
    // The caret ends up after the last character of the row's text.
    QCOMPARE(f.editor->cursorPosition(), kB.size());
  }

  // Editors on columns 1 and 2 of a three-column table: the search skips column 0, which
  // has none, and hands the edit over to the other column's editor.
  void tabOrderAcrossColumns_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<int>("nextRow");
    QTest::addColumn<int>("nextColumn");

    QTest::newRow("next column") << 0 << 1 << false << 0 << 2;
    QTest::newRow("past the last column") << 0 << 2 << false << 1 << 1;
    QTest::newRow("previous column") << 1 << 2 << true << 1 << 1;
    QTest::newRow("before the first editor") << 1 << 1 << true << 0 << 1;
    QTest::newRow("last cell") << 1 << 2 << false << -1 << -1;
  }

  void tabOrderAcrossColumns() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, backwards);
    QFETCH(int, nextRow);
    QFETCH(int, nextColumn);

    QWidget window;
    window.resize(500, 300);
    auto* table = new QTableWidget(2, 3, &window);
    table->setGeometry(0, 0, 500, 300);
    for (int r = 0; r < 2; ++r) {
      for (int c = 0; c < 3; ++c) {
        table->setItem(
            r, c, new QTableWidgetItem(QStringLiteral("http://cell.example/%1%2").arg(r).arg(c)));
      }
    }
    // Indexed by column; column 0 has no editor, so its slot stays null and the loops below start
    // at 1.
    CCellEdit* editors[3] = {nullptr, new CCellEdit(&window, table), new CCellEdit(&window, table)};
    editors[1]->Register(1);
    editors[2]->Register(2);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // The edit starts on the editor registered for the starting column, and the Tab key goes to
    // that editor.
    editors[column]->BeginEdit(row, column);
    QTest::keyClick(editors[column], backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                    backwards ? Qt::ShiftModifier : Qt::NoModifier);
    ListFixture::Settle();

    // Exactly the editor for nextColumn must be visible, on nextRow; in the last-cell case no
    // column matches, so both must be hidden.
    for (int c = 1; c < 3; ++c) {
      const bool shouldEdit = c == nextColumn;
      QCOMPARE(editors[c]->isVisible(), shouldEdit);
      if (shouldEdit) QCOMPARE(editors[c]->EditedRow(), nextRow);
    }
  }

  void destroyingAnEditorForgetsItsTable() {
    QTableWidget table(1, 2);
    auto editor = std::make_unique<CCellEdit>(nullptr, &table);
    editor->Register(1);
    // The lookup is by table and column: the registered column 1 finds the editor, and the
    // unregistered column 256 finds nothing.
    QCOMPARE(FindCellEditor(&table, 1), editor.get());
    QCOMPARE(FindCellEditor(&table, 256), nullptr);
    editor.reset();
    // Destroying the editor removes its entry, so the same lookup then returns null.
    QCOMPARE(FindCellEditor(&table, 1), nullptr);
  }
};

QTEST_MAIN(CCellEditTest)
#include "CCellEdit_test.moc"
