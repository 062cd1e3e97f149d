/*
 * Exercises the URL list dialog in its batch and timed forms. Helpers set the rows, accept() is
 * called directly, and results are read from the queue file at g_queuePath, from the prompt
 * messages, and from the globals g_repeatCount, g_repeatInterval, g_timedStarted and g_jobRunning.
 * RecordingFiles supplies the answers to the save and open questions and records suggested names
 * and overwrite questions, so Export and Import run without real file dialogs. Further tests check
 * Delete handling, header rendering and control geometry after a resize.
 */
#include <unistd.h>

#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "UrlListFixture.h"
#include "persist/Schedule.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/TextFile.h"
#include "ui/GbkText.h"
#include "ui/controls/CCellEdit.h"

using namespace zanbo;
using namespace zanbo::test;

namespace {

// kB holds Chinese characters, so the expected bytes depend on the GBK conversion.
const QString kA = QStringLiteral("http://a.example/x.htm");
const QString kB = QStringLiteral("http://b.example/网页.htm");
// The placeholder row is left out when writing and exporting, and counts as an empty list when it
// comes first.
const QString kPlaceholder = QStringLiteral("http://www.");

// A missing file reads as the marker text, so a comparison fails with a readable value.
std::string ListBytes() { return ReadWholeFile(g_queuePath).value_or("(missing)"); }

}  // namespace

class CUrlListDlgTest : public QObject {
  Q_OBJECT

 private slots:
  // Both forms open with one placeholder row numbered 1. Only the timed form enables the schedule
  // fields, fills them and checks start-at-once.
  void opensInBatchAndTimedForm() {
    MainWindowFixture f;
    RecordingFiles files;
    for (bool timed : {false, true}) {
      CUrlListDlg dialog(nullptr, timed, f.prompts, files);
      QCOMPARE(dialog.windowTitle(), QStringLiteral("网址列表"));
      QCOMPARE(Rows(dialog), QStringList{kPlaceholder});
      QCOMPARE(Rows(dialog, 0), QStringList{QStringLiteral("1")});
      const int ids[] = {CUrlListDlg::kRepeatCountId, CUrlListDlg::kDaysId, CUrlListDlg::kHoursId,
                         CUrlListDlg::kMinutesId};
      const char* values[] = {"1", "0", "0", "1"};
      for (int i = 0; i < 4; ++i) {
        QCOMPARE(Field(dialog, ids[i])->isEnabled(), timed);
        QCOMPARE(Field(dialog, ids[i])->text(), timed ? QString::fromLatin1(values[i]) : QString());
      }
      QCOMPARE(StartAtOnce(dialog)->isEnabled(), timed);
      QCOMPARE(StartAtOnce(dialog)->isChecked(), timed);
      // The seconds field is hidden in both forms.
      QVERIFY(Field(dialog, CUrlListDlg::kSecondsId)->isHidden());
    }
  }

  // Rows A, placeholder, B; a batch confirm leaves whatever schedule there was.
  void confirmWritesTheList() {
    MainWindowFixture f;
    RecordingFiles files;
    // Both kNoSchedule and 3 must survive a batch confirm untouched.
    for (int32_t schedule : {kNoSchedule, 3}) {
      g_repeatCount = schedule;
      CUrlListDlg dialog(nullptr, false, f.prompts, files);
      SetRows(dialog, {kA, kPlaceholder, QStringLiteral("   "), kB});  // a blank imported line
      dialog.accept();
      QCOMPARE(dialog.result(), int(QDialog::Accepted));
      // Expected bytes: the text 1, the byte 0x07, then each kept address in GBK ended by the byte
      // 0x03. The placeholder and the blank row leave no trace.
      QCOMPARE(ListBytes(), "1\x07" + ToGbk(kA) + "\x03" + ToGbk(kB) + "\x03");
      QCOMPARE(g_repeatCount.load(), schedule);
    }
    QVERIFY(f.prompts.messages.isEmpty());
  }

  // Each refusal keeps the dialog open and the old list whole.
  void emptyOrOverlongListsAreRefused_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("unwritable");
    QTest::addColumn<bool>("running");
    // The 17-character prefix plus 495 letters make 512 bytes, one over the 511-byte limit.
    const QString tooLong = QStringLiteral("http://a.example/") + QString(495, u'x');  // 512
    const QString empty = QStringLiteral("输入网址为空！");
    QTest::newRow("no rows") << QStringList{} << empty << false << false;
    // A placeholder in the first row counts as an empty list even with an address after it; the
    // next row shows that the check ignores case.
    QTest::newRow("placeholder first") << QStringList{kPlaceholder, kA} << empty << false << false;
    QTest::newRow("upper-case placeholder first")
        << QStringList{QStringLiteral("HTTP://WWW."), kA} << empty << false << false;
    // Row numbers count the placeholder, so the long address is reported as row 3.
    QTest::newRow("512 bytes in row 3")
        << QStringList{kA, kPlaceholder, tooLong}
        << QStringLiteral("第3行的网址太长，不能超过511个字节！") << false << false;
    QTest::newRow("the list cannot be written")
        << QStringList{kA} << QStringLiteral("保存列表出错！") << true << false;
    // The list cannot be saved while g_jobRunning is set.
    QTest::newRow("a run reads the list")
        << QStringList{kA} << QStringLiteral("正在下载，列表暂时不能保存！") << false << true;
  }
  void emptyOrOverlongListsAreRefused() {
    QFETCH(QStringList, rows);
    QFETCH(QString, message);
    QFETCH(bool, unwritable);
    QFETCH(bool, running);
    MainWindowFixture f;
    RecordingFiles files;
    // The old content must survive every refusal.
    QVERIFY(WriteWholeFile(g_queuePath, "old"));
    // The new list is written beside the old one first: a folder in its place stops it.
    if (unwritable) QVERIFY(MakeFolder(g_queuePath + ".tmp" + std::to_string(::getpid())));
    g_jobRunning = running;
    CUrlListDlg dialog(nullptr, false, f.prompts, files);
    SetRows(dialog, rows);
    // Shown first, so isVisible proves that the refusal left the dialog open.
    dialog.show();
    dialog.accept();
    // Cleared straight after accept, so a failing check below does not leave a run marked for the
    // next test.
    g_jobRunning = false;
    QVERIFY(dialog.isVisible());
    QCOMPARE(f.prompts.messages, QStringList{message});
    QCOMPARE(ListBytes(), std::string("old"));
  }

  void timedConfirm_data() {
    QTest::addColumn<QStringList>("fields");  // count, days, hours, minutes
    QTest::addColumn<bool>("atOnce");
    QTest::addColumn<QString>("message");  // empty: accepted
    QTest::addColumn<int>("repeatCount");
    QTest::addColumn<int>("repeatInterval");
    // repeatInterval is in seconds: one minute gives 60, and 10 days 23 hours 59 minutes give 10 ×
    // 86400 + 23 × 3600 + 59 × 60 = 950340. A count of 0 or empty fields give −1, and an all-zero
    // time is raised to one minute.
    const struct {
      const char* name;
      const char* fields[4];
      bool atOnce;
      const char* message;
      int repeatCount, repeatInterval;
    } rows[] = {
        {"3 runs", {"3", "0", "0", "1"}, false, "", 3, 60},
        {"0: without end", {"0", "0", "0", "1"}, true, "", -1, 60},
        {"empty fields", {"", "", "", ""}, true, "", -1, 60},
        {"0 0 0 is a minute", {"1", "0", "0", "0"}, true, "", 1, 60},
        {"10 23 59", {"1", "10", "23", "59"}, true, "", 1, 950340},
        // Refused: the list is already written and the schedule says "without end".
        {"11 days", {"2", "11", "0", "0"}, false, "输入的时间有误！不要大于10天", -1, 0},
        {"24 hours", {"2", "0", "24", "0"}, true, "输入的时间有误！小时应在0到23之间", -1, 0},
        {"60 minutes", {"2", "0", "0", "60"}, true, "输入的时间有误！分钟应在0到59之间", -1, 0},
    };
    for (const auto& r : rows) {
      QStringList fields;
      for (const char* field : r.fields) fields << QString::fromUtf8(field);
      QTest::newRow(r.name) << fields << r.atOnce << QString::fromUtf8(r.message) << r.repeatCount
                            << r.repeatInterval;
    }
  }
  void timedConfirm() {
    QFETCH(QStringList, fields);
    QFETCH(bool, atOnce);
    QFETCH(QString, message);
    QFETCH(int, repeatCount);
    QFETCH(int, repeatInterval);
    MainWindowFixture f;
    RecordingFiles files;
    // Reset so that the refused rows, which expect 0, see no interval left by an earlier row.
    g_repeatInterval = 0;
    CUrlListDlg dialog(nullptr, true, f.prompts, files);
    SetRows(dialog, {kA});
    const int ids[] = {CUrlListDlg::kRepeatCountId, CUrlListDlg::kDaysId, CUrlListDlg::kHoursId,
                       CUrlListDlg::kMinutesId};
    for (int i = 0; i < 4; ++i) Field(dialog, ids[i])->setText(fields[i]);
    StartAtOnce(dialog)->setChecked(atOnce);
    dialog.show();
    dialog.accept();
    QCOMPARE(dialog.isVisible(), !message.isEmpty());
    QCOMPARE(f.prompts.messages, message.isEmpty() ? QStringList{} : QStringList{message});
    // The list is written in every row, refused ones included.
    QCOMPARE(ListBytes(), "1\x07" + ToGbk(kA) + "\x03");
    // g_timedStarted follows the check box even when the time is refused.
    QCOMPARE(g_timedStarted.load(), atOnce);
    QCOMPARE(g_repeatCount.load(), repeatCount);
    QCOMPARE(g_repeatInterval.load(), repeatInterval);
  }

  void exportThenImportGivesTheSameRows() {
    MainWindowFixture f;
    RecordingFiles files;
    const QString path = QString::fromStdString(f.dir / "out.txt");
    {
      CUrlListDlg dialog(nullptr, false, f.prompts, files);
      SetRows(dialog, {kA, kPlaceholder, kB});
      files.saveAnswers = {path};
      dialog.Export();
      // The first suggested name is file list.txt in the program folder.
      QCOMPARE(files.suggestions, QStringList{QString::fromStdString(GbkToUtf8(g_programFolder)) +
                                              QStringLiteral("/file list.txt")});
      // Export writes GBK lines ended by CR LF and leaves out the placeholder row.
      QCOMPARE(*ReadWholeFile(f.dir / "out.txt"), ToGbk(kA) + "\r\n" + ToGbk(kB) + "\r\n");
      QCOMPARE(files.overwriteQuestions, 0);

      // The file exists now: "No" asks for a name again, cancelling there writes nothing.
      QVERIFY(WriteWholeFile(f.dir / "out.txt", "keep"));
      files.saveAnswers = {path};
      dialog.Export();
      // Answering No to the overwrite question asks for a name again, so suggestions grows by two:
      // the first ask and the repeat.
      QCOMPARE(files.overwriteQuestions, 1);
      QCOMPARE(files.suggestions.size(), 3);
      QCOMPARE(*ReadWholeFile(f.dir / "out.txt"), std::string("keep"));
      files.saveAnswers = {path};
      files.overwriteAnswers = {true};
      dialog.Export();
      QCOMPARE(*ReadWholeFile(f.dir / "out.txt"), ToGbk(kA) + "\r\n" + ToGbk(kB) + "\r\n");

      // Export refuses the same empty list that confirm refuses.
      SetRows(dialog, {kPlaceholder, kA});
      dialog.Export();
      QCOMPARE(f.prompts.messages, QStringList{QStringLiteral("输入网址为空！")});
    }
    // A fresh dialog imports the exported file and gets the two addresses numbered 1 and 2, with
    // no placeholder.
    CUrlListDlg dialog(nullptr, false, f.prompts, files);
    files.openAnswers = {path};
    dialog.Import();
    QCOMPARE(Rows(dialog), (QStringList{kA, kB}));
    QCOMPARE(Rows(dialog, 0), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
  }

  void importTakesLinesEndingInLineFeedsAlone() {
    MainWindowFixture f;
    RecordingFiles files;
    // Lines end in LF only and the last has no line end at all, yet all three become rows.
    QVERIFY(WriteWholeFile(f.dir / "lf.txt", "http://a.example/\nhttp://b.example/\nhttp://c/"));
    CUrlListDlg dialog(nullptr, false, f.prompts, files);
    // A file that cannot be read leaves the rows as they were.
    files.openAnswers = {QString::fromStdString(f.dir / "missing.txt")};
    dialog.Import();
    QCOMPARE(Rows(dialog), QStringList{kPlaceholder});  // unchanged
    files.openAnswers = {QString::fromStdString(f.dir / "lf.txt")};
    dialog.Import();
    QCOMPARE(Rows(dialog),
             (QStringList{QStringLiteral("http://a.example/"), QStringLiteral("http://b.example/"),
                          QStringLiteral("http://c/")}));
  }

  void deleteKeyDeletesTheSelectedRow() {
    MainWindowFixture f;
    RecordingFiles files;
    const QString kC = QStringLiteral("http://c.example/");
    CUrlListDlg dialog(nullptr, false, f.prompts, files);
    SetRows(dialog, {kA, kB, kC});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.List()->setFocus();
    dialog.List()->selectRow(1);
    // After Delete the rows renumber and the selection stays on row 1, which now holds the former
    // third row.
    QTest::keyClick(dialog.List(), Qt::Key_Delete);
    QCOMPARE(Rows(dialog), (QStringList{kA, kC}));
    QCOMPARE(Rows(dialog, 0), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    QCOMPARE(dialog.List()->selectionModel()->selectedRows().value(0).row(), 1);

    // While row 0 is edited: the row goes, and the edit does not land on the row that
    // moves up into its place.
    dialog.List()->selectRow(0);
    dialog.Editor()->BeginEdit(0, CUrlListCtrl::kAddressColumn);
    QVERIFY(dialog.Editor()->IsEditing());
    // Delete pressed inside the cell editor removes the row being edited and ends the edit.
    QTest::keyClick(dialog.Editor(), Qt::Key_Delete);
    QVERIFY(!dialog.Editor()->IsEditing());
    dialog.List()->setFocus();
    QCoreApplication::processEvents();
    // Only kC is left, and the abandoned edit has not changed its text.
    QCOMPARE(Rows(dialog), QStringList{kC});

    dialog.List()->clearSelection();
    QTest::keyClick(dialog.List(), Qt::Key_Delete);  // nothing selected: nothing happens
    QCOMPARE(Rows(dialog), QStringList{kC});
  }

  // The header speaks in the dialog's font and looks the same whichever row is selected.
  void theHeaderKeepsOneFont() {
    MainWindowFixture f;
    RecordingFiles files;
    CUrlListDlg dialog(nullptr, false, f.prompts, files);
    SetRows(dialog, {kA, kB});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QHeaderView* header = dialog.List()->horizontalHeader();
    QCOMPARE(header->font(), dialog.font());
    dialog.List()->clearSelection();
    QCoreApplication::processEvents();
    // The header is rendered with no selection, then compared after a row is selected: any
    // highlight in the header would change the image.
    const QImage plain = header->grab().toImage();
    dialog.List()->setFocus();
    dialog.List()->selectRow(1);
    QCoreApplication::processEvents();
    QCOMPARE(header->grab().toImage(), plain);
  }

  void layoutFollowsTheSize() {
    MainWindowFixture f;
    RecordingFiles files;
    CUrlListDlg dialog(nullptr, false, f.prompts, files);
    dialog.show();
    // At 800 × 700 the list stops 10 pixels from the right edge, and the buttons, 29 pixels high
    // at y 661, leave 10 pixels below them (661 + 29 = 690).
    dialog.resize(800, 700);
    QCoreApplication::processEvents();
    const QRect list = dialog.List()->geometry();
    QCOMPARE(list.right() + 1, 790);
    QCOMPARE(list.bottom() + 1, 656);
    for (int id : {1, 2}) {
      // The buttons are found by their object names 1 and 2.
      auto* button = dialog.findChild<QPushButton*>(QString::number(id));
      QCOMPARE(button->y(), 661);
      QCOMPARE(button->height(), 29);
    }
  }
};

QTEST_MAIN(CUrlListDlgTest)
#include "CUrlListDlg_test.moc"
