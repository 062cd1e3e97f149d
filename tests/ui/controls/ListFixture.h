// A window holding an address list with its cell editor on column 1, shown and active, with
// the focus on a line edit of its own so that the list starts without a current row.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include "ui/controls/CCellEdit.h"
#include "ui/controls/CUrlListCtrl.h"

namespace zanbo {

class ListFixture {
 public:
  explicit ListFixture(const QStringList& addresses) {
    window.resize(640, 480);
    other = new QLineEdit(&window);
    other->setGeometry(10, 440, 200, 24);
    list = new CUrlListCtrl(&window);
    list->setGeometry(10, 10, 600, 420);
    list->setColumnCount(2);
    list->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("网页地址")});
    list->setColumnWidth(0, 42);
    list->setColumnWidth(1, 518);
    for (int row = 0; row < addresses.size(); ++row) {
      list->InsertRow(row, QString::number(row + 1), addresses[row]);
    }
    editor = new CCellEdit(&window, list);
    editor->Register(CUrlListCtrl::kAddressColumn);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    Settle();
  }

  QStringList Column(int column) const {
    QStringList texts;
    for (int row = 0; row < list->rowCount(); ++row) texts << list->CellText(row, column);
    return texts;
  }
  QStringList Addresses() const { return Column(CUrlListCtrl::kAddressColumn); }
  QStringList Numbers() const { return Column(0); }

  // The row being edited, or -1 while the editor is hidden.
  int EditedRow() const { return editor->isVisible() ? editor->EditedRow() : -1; }

  // The middle of a row (or of the free space where it would be) in viewport coordinates.
  QPoint RowPoint(int row) const {
    const int top = list->RowUnderY(0);
    return {200, (row - top) * 20 + 10};
  }

  void Click(int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowPoint(row));
    Settle();
  }
  void DoubleClick(int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowPoint(row));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowPoint(row));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, RowPoint(row));
    Settle();
  }
  void Edit(int row) {
    editor->BeginEdit(row, CUrlListCtrl::kAddressColumn);
    Settle();
  }

  // Delivers what the controls posted to each other (UM_EDITCELL, the Tab of a click).
  static void Settle() { QCoreApplication::processEvents(); }

  QWidget window;
  QLineEdit* other;
  CUrlListCtrl* list;
  CCellEdit* editor;
};

}  // namespace zanbo
