/*
 * Drives the address list through its viewport with synthetic presses, moves and clicks, then
 * reads both columns back to check fill-dragging, how clicks pick or edit a row, and how viewport
 * heights map to rows. Each test builds a fresh ListFixture, whose window starts with the focus
 * elsewhere so the list has no current row. Settle runs after clicks so the messages that the list
 * and the cell editor post to each other arrive before the checks. Every row position comes from
 * RowPoint, so the 20-pixel row pitch and the scroll offset are handled in one place.
 */
#include "ui/controls/CUrlListCtrl.h"

#include <QScrollBar>
#include <QTest>

#include "ListFixture.h"

using namespace zanbo;

namespace {

const QString kA = QStringLiteral("http://a.example/1.htm");
const QString kB = QStringLiteral("http://b.example/2.htm");
const QString kPlaceholder = QStringLiteral("http://www.");

// Expands %1 in the pattern with each number from from to to inclusive: Range("p%1", 9, 11) gives
// p9, p10 and p11, and a from above to gives an empty list.
QStringList Range(const QString& pattern, int from, int to) {
  QStringList texts;
  for (int i = from; i <= to; ++i) texts << pattern.arg(i);
  return texts;
}

}  // namespace

class CUrlListCtrlTest : public QObject {
  Q_OBJECT

 private slots:
  // Press on row 0, move the held button over the given rows in turn, release.
  void fillDrag_data() {
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<QStringList>("addresses");

    // Three moves below row 0 add three rows, each one higher than the row before: 12 becomes 13,
    // 14, 15.
    QTest::newRow("number counts up") << QStringLiteral("http://a.b/p12.htm") << QList<int>{1, 2, 3}
                                      << Range(QStringLiteral("http://a.b/p%1.htm"), 12, 15);
    // The count runs 9, 10, 11; gaining a digit does not stop it.
    QTest::newRow("number gains a digit") << QStringLiteral("http://a.b/p9.htm") << QList<int>{1, 2}
                                          << Range(QStringLiteral("http://a.b/p%1.htm"), 9, 11);
    // Reaching row 2 adds p11, and coming back to row 1 takes it off again, so p9 and p10 remain.
    QTest::newRow("moving back up removes the last fill")
        << QStringLiteral("http://a.b/p9.htm") << QList<int>{1, 2, 1}
        << Range(QStringLiteral("http://a.b/p%1.htm"), 9, 10);
    QTest::newRow("number at the very end")
        << QStringLiteral("http://a.b/2012") << QList<int>{1}
        << QStringList{QStringLiteral("http://a.b/2012"), QStringLiteral("http://a.b/2013")};
    // The number is read as a value, so 007 plus one is written as 8 with no padding.
    QTest::newRow("leading zeros are dropped")
        << QStringLiteral("http://a.b/p007.htm") << QList<int>{1}
        << QStringList{QStringLiteral("http://a.b/p007.htm"), QStringLiteral("http://a.b/p8.htm")};
    // Of the two digit runs, 2019 and 5, only the later one is raised.
    QTest::newRow("last run of digits counts")
        << QStringLiteral("http://a.b/2019/p5.htm") << QList<int>{1}
        << QStringList{QStringLiteral("http://a.b/2019/p5.htm"),
                       QStringLiteral("http://a.b/2019/p6.htm")};
    QTest::newRow("digits of the host count when there are no others")
        << QStringLiteral("http://a1.example/") << QList<int>{1}
        << QStringList{QStringLiteral("http://a1.example/"), QStringLiteral("http://a2.example/")};
    // With no digits at all, each filled row repeats the dragged address unchanged.
    QTest::newRow("no number copies the address")
        << QStringLiteral("http://a.b/page.htm") << QList<int>{1, 2}
        << QStringList(3, QStringLiteral("http://a.b/page.htm"));
    // The first move jumps to row 2 while only row 0 exists and adds nothing; the moves to row 1
    // and then row 2 fill in order, giving p1 to p3.
    QTest::newRow("a skipped row waits for the next one")
        << QStringLiteral("http://a.b/p1.htm") << QList<int>{2, 1, 2}
        << Range(QStringLiteral("http://a.b/p%1.htm"), 1, 3);
    QTest::newRow("12 bytes can be dragged")
        << QStringLiteral("http://a.bc1") << QList<int>{1}
        << QStringList{QStringLiteral("http://a.bc1"), QStringLiteral("http://a.bc2")};
    QTest::newRow("11 bytes cannot") << QStringLiteral("http://a.b1") << QList<int>{1, 2}
                                     << QStringList{QStringLiteral("http://a.b1")};
  }

  void fillDrag() {
    QFETCH(QString, dragged);
    QFETCH(QList<int>, moves);
    QFETCH(QStringList, addresses);

    ListFixture f({dragged});
    QWidget* viewport = f.list->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, f.RowPoint(0));
    for (int row : moves) QTest::mouseMove(viewport, f.RowPoint(row));
    // Releasing on the last move's row keeps the release from counting as one more move.
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, f.RowPoint(moves.last()));
    ListFixture::Settle();

    QCOMPARE(f.Addresses(), addresses);
    // The number column is renumbered to match however many rows the drag left: four addresses
    // must show "1" to "4".
    QCOMPARE(f.Numbers(), Range(QStringLiteral("%1"), 1, int(addresses.size())));
    QVERIFY(!f.list->IsFillDragging());
    QVERIFY(!f.editor->isVisible());  // a drag is no click
  }

  void fillDragOverwritesRowsThatExist() {
    // Filling over rows that already exist replaces their addresses instead of inserting: kA on
    // row 1 becomes p2, kB on row 2 stays, and there are still three rows.
    ListFixture f({QStringLiteral("http://a.b/p1.htm"), kA, kB});
    QWidget* viewport = f.list->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, f.RowPoint(0));
    QTest::mouseMove(viewport, f.RowPoint(1));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, f.RowPoint(1));

    QCOMPARE(f.Addresses(), (QStringList{QStringLiteral("http://a.b/p1.htm"),
                                         QStringLiteral("http://a.b/p2.htm"), kB}));
  }

  // Below the list every move stands for the row after the last, so the fill runs on, up
  // to the 1000-row limit.
  void fillDragBelowTheListStopsAtTheRowLimit() {
    // 998 rows p1 to p998; pressing the last one (row 997) and moving four times below could add
    // four rows, but only rows 998 and 999 fit under kMaxRows, and the later moves add nothing.
    QStringList rows = Range(QStringLiteral("http://a.b/p%1.htm"), 1, 998);
    ListFixture f(rows);
    f.list->scrollToBottom();
    QWidget* viewport = f.list->viewport();
    // 30 pixels under the viewport's bottom edge; below, each move goes one pixel further right,
    // so no two moves share a position.
    const QPoint below(200, viewport->height() + 30);
    QTest::mousePress(viewport, Qt::LeftButton, {}, f.RowPoint(997));
    for (int i = 0; i < 4; ++i) QTest::mouseMove(viewport, below + QPoint(i, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, below);

    QCOMPARE(f.list->rowCount(), CUrlListCtrl::kMaxRows);
    QCOMPARE(f.list->CellText(999, 1), QStringLiteral("http://a.b/p1000.htm"));
    QCOMPARE(f.list->CellText(999, 0), QStringLiteral("1000"));
  }

  void losingTheFocusEndsTheDrag() {
    ListFixture f({QStringLiteral("http://a.b/p1.htm")});
    QWidget* viewport = f.list->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, f.RowPoint(0));
    // The drag has added row 1 when the focus moves to the fixture's other line edit; the later
    // move to row 2 must add nothing, which leaves two rows.
    QTest::mouseMove(viewport, f.RowPoint(1));
    f.other->setFocus();
    ListFixture::Settle();
    QTest::mouseMove(viewport, f.RowPoint(2));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, f.RowPoint(2));

    QCOMPARE(f.list->rowCount(), 2);
  }

  // Clicks ("c") and double clicks ("d") on rows in turn; the row being edited after them.
  void clicks_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("addresses");
    // -1 means the cell editor is hidden after the actions.
    QTest::addColumn<int>("editedRow");

    QTest::newRow("a click on another row selects it")
        << QStringList{kA, kB} << QStringList{QStringLiteral("c1")} << QStringList{kA, kB} << -1;
    QTest::newRow("a click on the current row edits it")
        << QStringList{kA, kB} << QStringList{QStringLiteral("c1"), QStringLiteral("c1")}
        << QStringList{kA, kB} << 1;
    QTest::newRow("a double click edits at once")
        << QStringList{kA, kB} << QStringList{QStringLiteral("d1")} << QStringList{kA, kB} << 1;
    // The free line is the empty space just below the last row; a click there appends kPlaceholder
    // and opens it for editing.
    QTest::newRow("a click on the free line adds a row")
        << QStringList{kA} << QStringList{QStringLiteral("c1")} << QStringList{kA, kPlaceholder}
        << 1;
    QTest::newRow("a double click on the free line adds one row")
        << QStringList{kA} << QStringList{QStringLiteral("d1")} << QStringList{kA, kPlaceholder}
        << 1;
    // While a placeholder row exists, a click on the free line below it adds no second one; the
    // next case shows the comparison ignores letter case.
    QTest::newRow("no second placeholder row")
        << QStringList{kA, kPlaceholder} << QStringList{QStringLiteral("c2")}
        << QStringList{kA, kPlaceholder} << -1;
    QTest::newRow("no second placeholder row in capitals")
        << QStringList{QStringLiteral("HTTP://WWW.")} << QStringList{QStringLiteral("c1")}
        << QStringList{QStringLiteral("HTTP://WWW.")} << -1;
    // With no rows the free line is row 0, so a click there adds the first row.
    QTest::newRow("an empty list gets its first row")
        << QStringList{} << QStringList{QStringLiteral("c0")} << QStringList{kPlaceholder} << 0;
    // Row 3 lies two rows past the free line at row 1.
    QTest::newRow("a click below the free line adds nothing")
        << QStringList{kA} << QStringList{QStringLiteral("c3")} << QStringList{kA} << -1;
  }

  void clicks() {
    QFETCH(QStringList, rows);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, addresses);
    QFETCH(int, editedRow);

    ListFixture f(rows);
    for (const QString& action : actions) {
      // Each action is a letter and a row: "d1" is a double click on row 1, "c0" a click on row 0.
      const int row = action.mid(1).toInt();
      if (action.startsWith(u'd')) {
        f.DoubleClick(row);
      } else {
        f.Click(row);
      }
    }
    QCOMPARE(f.Addresses(), addresses);
    QCOMPARE(f.EditedRow(), editedRow);
    // The editor opens holding the row's current address.
    if (editedRow >= 0) QCOMPARE(f.editor->text(), addresses[editedRow]);
  }

  void aClickOnAnotherRowCommitsTheOpenEdit() {
    ListFixture f({kA, kB});
    f.DoubleClick(0);
    f.editor->setText(QStringLiteral("HTTP://NEW.EXAMPLE/"));
    // The click on row 1 ends the edit, and the text typed in capitals is committed in lower case.
    f.Click(1);

    QCOMPARE(f.Addresses(), (QStringList{QStringLiteral("http://new.example/"), kB}));
    QVERIFY(!f.editor->isVisible());
  }

  void aClickBelowTheFreeLineCommitsTheOpenEdit() {
    ListFixture f({kA, kB});
    f.DoubleClick(1);
    f.editor->setText(QStringLiteral("http://new.example/"));
    // Row 5 lies well below the free line at row 2; the click still ends the edit and commits its
    // text, but adds no row.
    f.Click(5);

    QCOMPARE(f.Addresses(), (QStringList{kA, QStringLiteral("http://new.example/")}));
    QVERIFY(!f.editor->isVisible());
  }

  void rowsCountFromTheFirstVisibleRow() {
    ListFixture f(Range(QStringLiteral("http://a.b/p%1.htm"), 1, 100));
    // With the scroll bar at 40 the first visible row is 40, and every 20 pixels of height is one
    // row further: y 20 gives 41.
    f.list->verticalScrollBar()->setValue(40);
    QCOMPARE(f.list->RowUnderY(0), 40);
    QCOMPARE(f.list->RowUnderY(19), 40);
    QCOMPARE(f.list->RowUnderY(20), 41);
    // -19 / 20 truncates to 0, so y -19 still gives row 40, and only y -20 reaches row 39.
    QCOMPARE(f.list->RowUnderY(-19), 40);  // rounded toward zero
    QCOMPARE(f.list->RowUnderY(-20), 39);
  }
};

QTEST_MAIN(CUrlListCtrlTest)
#include "CUrlListCtrl_test.moc"
