/*
 * Tests the keyword filter dialog by driving its real widgets with QTest clicks and key presses,
 * then comparing the two list files byte for byte. Dialog shows and activates a CFilterDlg over a
 * fresh DialogFixture and fetches controls by id. ListFile builds the expected bytes: two flag
 * characters (enable, then ignore-case) followed by each keyword ended by ETX. Each test or case
 * makes its own fixture, so files and prompts never carry over between them.
 */
#include "ui/CFilterDlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "DialogFixture.h"
#include "crawl/CrawlState.h"
#include "platform/Gbk.h"

using namespace zanbo;
using namespace zanbo::filter_ctl;
using zanbo::test::DialogFixture;

namespace {

struct Dialog {
  // The dialog reports through f.prompts, whose messages the tests read. f is declared before dlg,
  // so it is bound first.
  explicit Dialog(DialogFixture& f) : f(f), dlg(f.prompts) {
    dlg.show();
    dlg.activateWindow();
    // Focus events reach an active window only.
    if (!QTest::qWaitForWindowActive(&dlg)) qWarning("the dialog did not become active");
  }

  template <class T>
  T* Get(int id) {
    return DialogFixture::Control<T>(dlg, id);
  }
  QStringList Items(int listId) {
    QStringList items;
    auto* list = Get<QListWidget>(listId);
    for (int row = 0; row < list->count(); ++row) items << list->item(row)->text();
    return items;
  }
  bool Checked(int id) { return Get<QCheckBox>(id)->isChecked(); }
  // On the left end, where a check box has its box.
  void Click(int id) {
    auto* button = Get<QAbstractButton>(id);
    // Vertically centred, four pixels in from the left edge.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
  }
  // Types into an input and adds with the button, or with Enter.
  void Add(int inputId, const QString& keyword, bool byEnter = false) {
    auto* input = Get<QLineEdit>(inputId);
    input->setFocus();
    input->insert(keyword);  // as typed or pasted: key clicks know only Latin letters
    // Enter in the line edit must add the keyword, not press the dialog's default button.
    // Otherwise the Add button next to the chosen input is clicked.
    if (byEnter)
      QTest::keyClick(input, Qt::Key_Return);
    else
      Click(inputId == kFilterInput ? kFilterAdd : kAllowAdd);
  }

  DialogFixture& f;
  CFilterDlg dlg;
};

// For example, ListFile("10", {"a", "b"}) gives "10a", ETX, "b", ETX. With no keywords it is just
// the two flags.
std::string ListFile(const char* flags, std::initializer_list<std::string> keywords) {
  std::string bytes = flags;
  for (const std::string& k : keywords) bytes += k + ETX;
  return bytes;
}

}  // namespace

class CFilterDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void keywordsAreSortedIgnoringCaseAndWrittenAsShown() {
    DialogFixture f;
    Dialog d(f);
    // Duplicates and a lone space are kept. Ignoring case, " " < "Abb" < "abc" = "abc" < "ABD",
    // and the two "abc" entries stay side by side.
    for (const char* k : {"abc", "ABD", "Abb", "abc", " "})
      d.Add(kFilterInput, QString::fromUtf8(k));
    d.Add(kFilterInput, QString());  // an empty input adds nothing
    // After an add, focus goes back to the input so the next keyword can be typed at once.
    QVERIFY(d.Get<QLineEdit>(kFilterInput)->hasFocus());
    d.Add(kAllowInput, QStringLiteral("网页"));
    d.Add(kAllowInput, QStringLiteral("Zed"));
    QCOMPARE(d.Items(kFilterList),
             (QStringList{QStringLiteral(" "), QStringLiteral("Abb"), QStringLiteral("abc"),
                          QStringLiteral("abc"), QStringLiteral("ABD")}));
    QCOMPARE(d.Get<QLineEdit>(kFilterInput)->text(), QString());
    // Turns the filter list on ("10") and the allow list's ignore-case on ("01"), as the saved
    // flags show.
    d.Click(kFilterEnable);
    d.Click(kAllowIgnoreCase);
    d.Click(kSave);
    QCOMPARE(d.dlg.result(), int(QDialog::Accepted));
    QCOMPARE(f.Bytes(g_filterPath), ListFile("10", {" ", "Abb", "abc", "abc", "ABD"}));
    // The keywords are saved in shown order, the Chinese one as its GBK bytes.
    QCOMPARE(f.Bytes(g_allowPath), ListFile("01", {"Zed", Gbk("网页")}));
  }

  void enterAddsInAnInputAndSavesElsewhere() {
    DialogFixture f;
    Dialog d(f);
    d.Add(kAllowInput, QStringLiteral("b"), true);
    d.Add(kAllowInput, QStringLiteral("a"), true);
    QVERIFY(d.dlg.isVisible());
    QCOMPARE(d.Items(kAllowList), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    // On a push button Enter presses it: here "删除" on the selected row.
    d.Get<QListWidget>(kAllowList)->setCurrentRow(0);
    d.Get<QPushButton>(kAllowDelete)->setFocus();
    QTest::keyClick(d.Get<QPushButton>(kAllowDelete), Qt::Key_Return);
    QCOMPARE(d.Items(kAllowList), QStringList{QStringLiteral("b")});
    QVERIFY(d.dlg.isVisible());
    // Deleting a row does not touch the file; only saving writes.
    QVERIFY(!f.Bytes(g_allowPath));

    // On a check box it saves and closes.
    d.Get<QCheckBox>(kFilterEnable)->setFocus();
    QTest::keyClick(d.Get<QCheckBox>(kFilterEnable), Qt::Key_Return);
    QCOMPARE(d.dlg.result(), int(QDialog::Accepted));
    QCOMPARE(f.Bytes(g_allowPath), ListFile("00", {"b"}));
    // Saving writes both lists, even the one never touched, here as flags "00" with no keywords.
    QCOMPARE(f.Bytes(g_filterPath), ListFile("00", {}));
  }

  // The list file holds keywords of at most 255 bytes: a longer one is refused when added,
  // never dropped silently when saved.
  void aKeywordTheFileCannotHoldIsRefused() {
    DialogFixture f;
    Dialog d(f);
    const QString longest(255, QLatin1Char('k'));
    // 127 two-byte characters plus two ASCII letters make one byte over the 255 limit.
    const QString tooLong = QString(127, QChar(0x7F51)) + QStringLiteral("xy");  // 256 bytes
    d.Add(kFilterInput, longest);
    // Enter takes the same check as the Add button, and gives exactly one message.
    d.Add(kFilterInput, tooLong, true);
    QCOMPARE(d.Items(kFilterList), QStringList{longest});
    QCOMPARE(f.prompts.messages.size(), 1);
    QVERIFY(f.prompts.messages[0].contains(QStringLiteral("255")));
    QCOMPARE(d.Get<QLineEdit>(kFilterInput)->text(), tooLong);  // left to be shortened
    d.Click(kSave);
    QCOMPARE(f.Bytes(g_filterPath), ListFile("00", {std::string(255, 'k')}));
  }

  void deleteAndTheEnableState() {
    DialogFixture f;
    QVERIFY(WriteWholeFile(g_filterPath, ListFile("11", {"a", "b", "c"})));
    Dialog d(f);
    // The flags "11" show as both boxes checked.
    QVERIFY(d.Checked(kFilterEnable) && d.Checked(kFilterIgnoreCase));
    // Tabbing into the list makes its first row current without selecting it: still
    // nothing is selected, and nothing is deleted.
    auto* list = d.Get<QListWidget>(kFilterList);
    list->setFocus(Qt::TabFocusReason);
    QCOMPARE(list->currentRow(), 0);
    QVERIFY(list->selectedItems().isEmpty());
    // With no row selected, delete removes nothing.
    d.Click(kFilterDelete);
    QCOMPARE(d.Items(kFilterList).size(), 3);
    list->setCurrentRow(1);
    d.Click(kFilterDelete);
    QCOMPARE(d.Items(kFilterList), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));

    d.Click(kFilterEnable);  // off: the part greys, its keywords stay
    // Only the filter part greys out; the allow part stays usable.
    for (int id : {kFilterIgnoreCase, kFilterInput, kFilterAdd, kFilterList, kFilterDelete})
      QVERIFY(!d.Get<QWidget>(id)->isEnabled());
    QVERIFY(d.Get<QWidget>(kAllowInput)->isEnabled());
    d.Click(kSave);
    // Enable is off and ignore-case stays on, so the flags are "01".
    QCOMPARE(f.Bytes(g_filterPath), ListFile("01", {"a", "c"}));
  }

  void openingReadsTheFilesAsTheyStand() {
    // filterPartEnabled is false only when a readable file says the filter is off. A missing or
    // unreadable file leaves the part usable even though its box is unchecked.
    const struct {
      const char* what;
      std::optional<std::string> filter;
      std::optional<std::string> allow;
      QStringList filterShown;
      QStringList allowShown;
      bool filterOn, allowOn;
      bool filterPartEnabled;
    } cases[] = {
        {"no files", std::nullopt, std::nullopt, {}, {}, false, false, true},
        {"off with keywords",
         ListFile("00", {"x"}),
         ListFile("10", {"B", "a"}),
         {QStringLiteral("x")},
         {QStringLiteral("a"), QStringLiteral("B")},
         false,
         true,
         false},
        // Each list is read on its own: a damaged one never hides the other.
        {"short filter.pkz",
         std::string("1"),
         ListFile("10", {"a"}),
         {},
         {QStringLiteral("a")},
         false,
         true,
         true},
        {"short allow.pkz",
         ListFile("10", {"x"}),
         std::string("1"),
         {QStringLiteral("x")},
         {},
         true,
         false,
         true},
        // A keyword without its end stops the reading of its list there.
        {"damaged filter.pkz",
         std::string("11a\3b"),
         ListFile("10", {"a"}),
         {QStringLiteral("a")},
         {QStringLiteral("a")},
         true,
         true,
         true},
        {"damaged allow.pkz",
         ListFile("10", {}),
         "11a\3" + std::string(300, 'z'),
         {},
         {QStringLiteral("a")},
         true,
         true,
         true},
    };
    // Each case gets its own fixture, so files from the previous case never leak in.
    for (const auto& c : cases) {
      DialogFixture f;
      if (c.filter) QVERIFY(WriteWholeFile(g_filterPath, *c.filter));
      if (c.allow) QVERIFY(WriteWholeFile(g_allowPath, *c.allow));
      Dialog d(f);
      QVERIFY2(d.Items(kFilterList) == c.filterShown, c.what);
      QVERIFY2(d.Items(kAllowList) == c.allowShown, c.what);
      QVERIFY2(d.Checked(kFilterEnable) == c.filterOn, c.what);
      QVERIFY2(d.Checked(kAllowEnable) == c.allowOn, c.what);
      QVERIFY2(d.Get<QWidget>(kFilterInput)->isEnabled() == c.filterPartEnabled, c.what);
    }
  }

  // A list file that could not be read is never saved back empty; the other list is saved
  // as it was read.
  void aListThatCouldNotBeReadIsNotSavedEmpty() {
    // A file with only one flag byte, and an empty file, both count as unreadable. Saving leaves
    // them as they were, and the allow list is rewritten unchanged.
    for (const std::string& unreadable : {std::string("1"), std::string()}) {
      DialogFixture f;
      QVERIFY(WriteWholeFile(g_filterPath, unreadable));
      const std::string allow = ListFile("11", {"a", "b"});
      QVERIFY(WriteWholeFile(g_allowPath, allow));
      Dialog d(f);
      d.Click(kSave);
      QCOMPARE(d.dlg.result(), int(QDialog::Accepted));
      QCOMPARE(f.Bytes(g_filterPath), unreadable);
      QCOMPARE(f.Bytes(g_allowPath), allow);
    }
    // Keywords added to it are saved.
    DialogFixture f;
    // Once the user adds to an unreadable list, saving does write it, with flags "00".
    QVERIFY(WriteWholeFile(g_filterPath, "1"));
    Dialog d(f);
    d.Add(kFilterInput, QStringLiteral("new"));
    d.Click(kSave);
    QCOMPARE(f.Bytes(g_filterPath), ListFile("00", {"new"}));
  }

  void cancelLeavesBothFilesByteForByte() {
    DialogFixture f;
    // The trailing "tail" after the last keyword would not survive a rewrite, so it shows whether
    // cancel wrote anything.
    const std::string filter = ListFile("11", {"a", "b"}) + "tail";
    const std::string allow = ListFile("00", {"c"});
    QVERIFY(WriteWholeFile(g_filterPath, filter));
    QVERIFY(WriteWholeFile(g_allowPath, allow));
    Dialog d(f);
    d.Add(kFilterInput, QStringLiteral("new"));
    // Both lists are changed before cancelling, so both would differ if cancel wrote anything.
    d.Click(kAllowEnable);
    d.Click(kCancel);
    QCOMPARE(d.dlg.result(), int(QDialog::Rejected));
    QCOMPARE(f.Bytes(g_filterPath), filter);
    QCOMPARE(f.Bytes(g_allowPath), allow);
  }

  void aFailedSaveIsReportedAndTheDialogStays() {
    const struct {
      bool blockFilter;
      bool filterRewritten;  // the filter list is written first
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases) {
      DialogFixture f;
      QVERIFY(WriteWholeFile(g_filterPath, ListFile("10", {"old"})));
      QVERIFY(WriteWholeFile(g_allowPath, ListFile("10", {"old"})));
      // Only one file is blocked. The asserted message shows the save of that file fails.
      f.BlockWrites(c.blockFilter ? g_filterPath : g_allowPath);
      Dialog d(f);
      d.Add(kFilterInput, QStringLiteral("new"));
      d.Add(kAllowInput, QStringLiteral("new"));
      d.Click(kSave);
      QCOMPARE(f.prompts.messages, QStringList{QStringLiteral("保存列表出错！")});
      QVERIFY(d.dlg.isVisible());
      // The dialog keeps the added keyword, two rows, so the user can fix the problem and save
      // again.
      QCOMPARE(d.Items(kFilterList).size(), 2);
      QCOMPARE(f.Bytes(g_filterPath),
               c.filterRewritten ? ListFile("10", {"new", "old"}) : ListFile("10", {"old"}));
      QCOMPARE(f.Bytes(g_allowPath), ListFile("10", {"old"}));
    }
  }
};

QTEST_MAIN(CFilterDlgTest)
#include "CFilterDlg_test.moc"
