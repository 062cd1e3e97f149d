/*
 * Drives the settings dialog through real clicks and keys against a fresh data folder per fixture,
 * then reads back the stored settings record to check what was shown and what was saved. Each test
 * builds a DialogFixture, may write a SettingsRecord first, and opens the dialog through the
 * Dialog helper, which finds each control by the decimal id set as its object name. The fixture
 * answers message boxes and the folder browser, so tests inspect prompts.messages and the
 * browser's recorded titles and starting folders. The pace is checked through g_jobPace and
 * ResetOwnSettings, not through the record.
 */
#include "ui/CSettingsDlg.h"

#include <QAbstractFileIconProvider>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "DialogFixture.h"
#include "persist/OwnSettings.h"
#include "persist/SettingsRecord.h"
#include "platform/Gbk.h"
#include "ui/FolderChooser.h"
#include "ui/GbkText.h"
#include "ui/controls/UpDownControl.h"

using namespace zanbo;
using namespace zanbo::settings_ctl;
using zanbo::test::DialogFixture;

namespace {

// The text a size field shows when it has no bound; with the limit off, every size field shows it.
const QString kUnlimited = QStringLiteral("不限");
// The six size fields as min/max pairs for pictures, music and movies, so loops can check every
// bound at once.
constexpr int kSizeIds[6] = {kPicMin, kPicMax, kMusicMin, kMusicMax, kMovieMin, kMovieMax};

// Holds a reference to the fixture, which must outlive it; the dialog is shown and activated on
// construction, so each test starts with a live window.
struct Dialog {
  explicit Dialog(DialogFixture& f) : f(f), dlg(f.prompts, f.folders) {
    dlg.show();
    dlg.activateWindow();
    // Focus events reach an active window only.
    if (!QTest::qWaitForWindowActive(&dlg)) qWarning("the dialog did not become active");
  }

  template <class T>
  T* Get(int id) {
    // Returns null when no child of type T has the id as its object name, so a wrong id fails at
    // first use.
    return DialogFixture::Control<T>(dlg, id);
  }
  QLineEdit* Field(int id) { return Get<QLineEdit>(id); }
  QString Text(int id) { return Field(id)->text(); }
  // QAbstractButton covers both check boxes and radio buttons, so one helper reads either kind.
  bool Checked(int id) { return DialogFixture::Control<QAbstractButton>(dlg, id)->isChecked(); }
  // On the left end, where a check box has its box.
  void Click(int id) {
    auto* button = Get<QAbstractButton>(id);
    // Half the height keeps the click inside the button, whatever its height.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
  }
  // Focuses the field as a click does, then types: the whole old text is replaced.
  void Type(int id, const QString& text) {
    QTest::mouseClick(Field(id), Qt::LeftButton);
    // Lets the focus change from the click be handled before the keys arrive, so the field's focus
    // behaviour runs first.
    QCoreApplication::processEvents();
    QTest::keyClicks(Field(id), text);
  }
  // Saving goes through the real button, so result() and the written file reflect the dialog's own
  // accept path.
  void Save() { Click(kSave); }

  DialogFixture& f;
  CSettingsDlg dlg;
};

}  // namespace

class CSettingsDlgTest : public QObject {
  Q_OBJECT

 private slots:
  // With no record written, the dialog must fall back to these defaults: by name, exit on close,
  // speed 7, limit off and every size unlimited and read-only, and an empty folder field.
  void withoutSettingsFileTheDefaultsShow() {
    DialogFixture f;
    Dialog d(f);
    QVERIFY(d.Checked(kByName) && !d.Checked(kByType));
    QVERIFY(d.Checked(kExit) && !d.Checked(kToTray));
    QCOMPARE(d.Text(kSpeed), QStringLiteral("7"));
    QVERIFY(d.Field(kSpeed)->isReadOnly());
    QVERIFY(!d.Checked(kLimit));
    for (int id : kSizeIds) {
      QCOMPARE(d.Text(id), kUnlimited);
      QVERIFY(d.Field(id)->isReadOnly());
    }
    QCOMPARE(d.Text(kFolder), QString());
    QVERIFY(d.Field(kFolder)->isReadOnly());
    QCOMPARE(d.dlg.windowTitle(), QStringLiteral("设置"));
    QCOMPARE(d.dlg.palette().color(QPalette::Window), QColor(212, 208, 200));
    // The grabbed pixel at (3, 3) checks the colour as painted, not only as set in the palette.
    QCOMPARE(d.dlg.grab().toImage().pixel(3, 3), QColor(212, 208, 200).rgb());
  }

  // Each case writes a raw record, some of it out of range, and checks what the dialog shows. It
  // then saves without touching anything and checks that the record now holds exactly what was
  // shown.
  void storedRecordsShowAsTheyWillApply() {
    const struct {
      const char* what;
      uint8_t speed, byType, toTray;
      int picMin, picMax;  // stored as given, beyond 999 too
      const char* speedShown;
      const char* picMinShown;
      const char* picMaxShown;
      bool limited;
    } cases[] = {
        {"speed 0", 0, 0, 0, 0, 0, "7", "不限", "不限", false},
        {"speed 8", 8, 1, 1, 0, 0, "7", "不限", "不限", false},
        {"speed 1", 1, 2, 2, 0, 999, "1", "不限", "999", true},
        {"size 1000", 3, 1, 0, 1000, 1, "3", "不限", "1", true},
        {"size 1", 7, 0, 1, 1, 0, "7", "1", "不限", true},
    };
    // Reading the rows: speeds 0 and 8 fall outside 1 to 7 and show 7, while 1 is kept. Only the
    // value 1 means by type or to tray, so 2 counts as by name and exit. A picture minimum of 1000
    // shows as unlimited, a maximum of 999 or 1 is kept, and any bound that survives turns the
    // limit on.
    for (const auto& c : cases) {
      DialogFixture f;
      SettingsRecord record;
      record.threadCount = c.speed;
      record.classifyByType = c.byType;
      record.closeToTray = c.toTray;
      // The minimum is written by hand as two base-255 digits, high first: 1000 gives 3 and 235,
      // since 3 × 255 + 235 = 1000.
      record.picMinKb[0] = static_cast<uint8_t>(c.picMin / 255);
      record.picMinKb[1] = static_cast<uint8_t>(c.picMin % 255);
      EncodeBase255(c.picMax, record.picMaxKb);
      // A folder name in Chinese checks that the GBK path round-trips into the field and back into
      // the record.
      const std::string folder = f.dir / Gbk("网站");
      SetSaveFolder(record, folder);
      QVERIFY(WriteSettingsRecord(record));
      Dialog d(f);
      QVERIFY2(d.Text(kSpeed) == QString::fromUtf8(c.speedShown), c.what);
      QVERIFY2(d.Checked(kByType) == (c.byType == 1) && d.Checked(kByName) == (c.byType != 1),
               c.what);
      QVERIFY2(d.Checked(kToTray) == (c.toTray == 1) && d.Checked(kExit) == (c.toTray != 1),
               c.what);
      QVERIFY2(d.Text(kPicMin) == QString::fromUtf8(c.picMinShown), c.what);
      QVERIFY2(d.Text(kPicMax) == QString::fromUtf8(c.picMaxShown), c.what);
      QVERIFY2(d.Checked(kLimit) == c.limited, c.what);
      QVERIFY2(d.Field(kPicMin)->isReadOnly() == !c.limited, c.what);
      QVERIFY2(d.Text(kFolder) == FromGbk(folder), c.what);

      // Saved untouched, a size of 1000 or more becomes 0 and a bad speed 7.
      d.Save();
      QVERIFY2(d.dlg.result() == QDialog::Accepted, c.what);
      const SettingsRecord saved = ReadSettingsRecord();
      // The saved speed equals the shown one, for example 7 for a stored 0 or 8.
      QVERIFY2(saved.threadCount == QByteArray(c.speedShown).toInt(), c.what);
      // Worked: the stored 1000 saves as 0 and the stored 1 saves as 1.
      QVERIFY2(DecodeBase255(saved.picMinKb) == (c.picMin <= 999 ? c.picMin : 0), c.what);
      QVERIFY2(SaveFolder(saved) == folder, c.what);
    }
  }

  // The speed field is read-only; only the spinner changes it, and it stays within 1 to 7.
  void theSpinnerStepsWithin1To7() {
    DialogFixture f;
    Dialog d(f);
    auto* spinner = d.Get<UpDownControl>(kSpinner);
    spinner->setFocus();
    QTest::keyClick(spinner, Qt::Key_Up);
    QCOMPARE(d.Text(kSpeed), QStringLiteral("7"));
    // Eight steps down from 7 would reach −1 without the clamp; the value must stop at 1.
    for (int i = 0; i < 8; ++i) QTest::keyClick(spinner, Qt::Key_Down);
    QCOMPARE(d.Text(kSpeed), QStringLiteral("1"));
    QTest::keyClick(spinner, Qt::Key_Up);
    QCOMPARE(d.Text(kSpeed), QStringLiteral("2"));
    QTest::keyClicks(d.Field(kSpeed), QStringLiteral("5"));  // the field takes no typing
    QCOMPARE(d.Text(kSpeed), QStringLiteral("2"));
    d.Save();
    QCOMPARE(ReadSettingsRecord().threadCount, 2);
  }

  // The two radio pairs are separate groups: clicking exit must not clear by-type.
  void radioPairsAreExclusiveOnTheirOwn() {
    DialogFixture f;
    Dialog d(f);
    d.Click(kByType);
    d.Click(kToTray);
    QVERIFY(d.Checked(kByType) && !d.Checked(kByName) && d.Checked(kToTray) && !d.Checked(kExit));
    d.Click(kExit);
    QVERIFY(d.Checked(kByType) && d.Checked(kExit) && !d.Checked(kToTray));
    d.Save();
    const SettingsRecord saved = ReadSettingsRecord();
    QCOMPARE(saved.classifyByType, 1);
    QCOMPARE(saved.closeToTray, 0);
  }

  // The pace is not part of the record: it goes to g_jobPace, which the window keeps.
  void thePaceIsChosenOutsideTheRecord() {
    DialogFixture f;
    // Cleared before and after, so a pace left by one run does not decide the default of the next
    // dialog.
    ResetOwnSettings();
    {
      Dialog d(f);
      QVERIFY(d.Checked(kSteadyPace) && !d.Checked(kFastPace));
      d.Click(kFastPace);
      QVERIFY(d.Checked(kFastPace) && !d.Checked(kSteadyPace));
      // Cancel must not publish the pace the user picked.
      d.Click(kCancel);
      QCOMPARE(g_jobPace.load(), JobPace::Steady);
    }
    {
      Dialog d(f);
      d.Click(kFastPace);
      d.Save();
      QCOMPARE(g_jobPace.load(), JobPace::Fast);
      // The record holds no pace, so choosing fast leaves classifyByType at its default of 0.
      QCOMPARE(ReadSettingsRecord().classifyByType, 0);
    }
    // A third dialog must start on fast: the saved pace outlives the dialog that chose it.
    Dialog d(f);
    QVERIFY(d.Checked(kFastPace) && !d.Checked(kSteadyPace));
    ResetOwnSettings();
  }

  // A stored record with any bound turns the limit on. Turning it off clears every bound, and
  // turning it on again opens the fields without filling them.
  void limitOnAndOff() {
    DialogFixture f;
    SettingsRecord record;
    // Only a picture minimum of 50 and a movie maximum of 300 are set; one non-zero bound is
    // enough to show the limit as on.
    EncodeBase255(50, record.picMinKb);
    EncodeBase255(300, record.movieMaxMb);
    QVERIFY(WriteSettingsRecord(record));
    {
      Dialog d(f);
      QVERIFY(d.Checked(kLimit));
      QCOMPARE(d.Text(kMovieMax), QStringLiteral("300"));
      d.Click(kLimit);  // off: every bound goes
      for (int id : kSizeIds) {
        QCOMPARE(d.Text(id), kUnlimited);
        QVERIFY(d.Field(id)->isReadOnly());
      }
      d.Save();
    }
    SettingsRecord saved = ReadSettingsRecord();
    // The arrays decay to pointers, so one list walks all six stored pairs.
    for (auto* pair : {saved.picMinKb, saved.picMaxKb, saved.musicMinMb, saved.musicMaxMb,
                       saved.movieMinMb, saved.movieMaxMb})
      QCOMPARE(DecodeBase255(pair), 0);

    Dialog d(f);
    QVERIFY(!d.Checked(kLimit));
    d.Click(kLimit);  // on: the fields open, still showing "不限" until typed into
    QVERIFY(!d.Field(kPicMax)->isReadOnly());
    QCOMPARE(d.Text(kPicMax), kUnlimited);
    d.Type(kPicMax, QStringLiteral("12"));
    QCOMPARE(d.Text(kPicMax), QStringLiteral("12"));
    // The non-digit x is dropped, so only 7 reaches the field.
    d.Type(kMusicMin, QStringLiteral("x7"));  // digits only
    QCOMPARE(d.Text(kMusicMin), QStringLiteral("7"));
    d.Save();
    saved = ReadSettingsRecord();
    QCOMPARE(DecodeBase255(saved.picMaxKb), 12);
    QCOMPARE(DecodeBase255(saved.musicMinMb), 7);
    // The picture minimum was never typed into and still shows the unlimited text, which saves as
    // 0.
    QCOMPARE(DecodeBase255(saved.picMinKb), 0);
  }

  // Each case sets a pair with setText and saves. A minimum above its maximum is refused with one
  // message naming the kind; an equal pair, an unlimited maximum or an empty maximum is accepted.
  void aMinimumAboveItsMaximumIsRefused() {
    const struct {
      int minId, maxId;
      const char* min;
      const char* max;
      bool accepted;
      const char* kind;
    } cases[] = {
        {kPicMin, kPicMax, "500", "不限", true, ""},
        {kPicMin, kPicMax, "5", "5", true, ""},
        {kPicMin, kPicMax, "6", "5", false, "图片"},
        {kMovieMin, kMovieMax, "999", "998", false, "视频"},
        {kMusicMin, kMusicMax, "2", "1", false, "音频"},
        {kMusicMin, kMusicMax, "2", "", true, ""},
    };
    for (const auto& c : cases) {
      DialogFixture f;
      Dialog d(f);
      d.Click(kLimit);
      d.Field(c.minId)->setText(QString::fromUtf8(c.min));
      d.Field(c.maxId)->setText(QString::fromUtf8(c.max));
      d.Save();
      const QByteArray what = QByteArray(c.min) + ">" + c.max;
      QVERIFY2((d.dlg.result() == QDialog::Accepted) == c.accepted, what);
      // The fixture starts with no settings file, so the file exists only when the save went
      // through.
      QVERIFY2(f.Bytes(g_settingsPath).has_value() == c.accepted, what);
      if (!c.accepted) {
        QCOMPARE(f.prompts.messages.size(), 1);
        // The message must start with the kind of the pair at fault, so the user knows which row
        // to correct.
        QVERIFY2(f.prompts.messages[0].startsWith(QString::fromUtf8(c.kind)), what);
        QVERIFY(d.dlg.isVisible());
        QCOMPARE(d.Text(c.minId), QString::fromUtf8(c.min));  // the user's values stay
      }
    }
  }

  // One dialog and several trips to the browser: each case sets the browser's answer and checks
  // which folder the field ends on and whether a message appeared.
  void theFolderChooserAndTheFoldersTheRecordCannotHold() {
    DialogFixture f;
    SettingsRecord record;
    const std::string old = f.dir / "old";
    MakeFolder(old);
    SetSaveFolder(record, old);
    QVERIFY(WriteSettingsRecord(record));
    Dialog d(f);
    const struct {
      QString chosen;
      bool taken;
    } cases[] = {
        {QString(), false},                                             // nothing chosen
        {QStringLiteral("/") + QString(258, QLatin1Char('a')), true},   // 259 bytes
        {QStringLiteral("/") + QString(259, QLatin1Char('a')), false},  // 260 bytes
        {QStringLiteral("/") + QString(129, QChar(0x7F51)), true},      // 259 bytes of GBK
        {QStringLiteral("/") + QString(130, QChar(0x7F51)), false},     // 261
        {QStringLiteral("/home/😀"), false},                             // no GBK spelling
        {FromGbk(f.dir / Gbk("网站")), true},
    };
    // The path may hold at most 259 GBK bytes. 1 + 258 ASCII letters is taken and 1 + 259 is not.
    // The character in the next two cases takes two GBK bytes, so 1 + 2 × 129 = 259 is taken and 1
    // + 2 × 130 = 261 is not. A path with no GBK spelling gets a message, and an empty answer is
    // ignored silently.
    QString shown = FromGbk(old);
    for (const auto& c : cases) {
      f.prompts.messages.clear();
      f.folders.answer = c.chosen;
      d.Click(kChoose);
      QCOMPARE(f.folders.titles.last(), QStringLiteral("选择网站保存的文件夹"));
      // A folder that is gone is no place to start.
      QCOMPARE(f.folders.initials.last(), IsFolder(ToGbk(shown)) ? shown : QDir::homePath());
      if (c.taken) shown = c.chosen;
      QCOMPARE(d.Text(kFolder), shown);
      QCOMPARE(f.prompts.messages.size(), c.taken || c.chosen.isEmpty() ? 0 : 1);
    }
    d.Save();
    // Only the last folder taken reaches the record.
    QCOMPARE(SaveFolder(ReadSettingsRecord()), f.dir / Gbk("网站"));
  }

  // An empty setting shows the folder files will really go to; the browser starts at the
  // folder the field shows, or at home when that is gone.
  void theFieldShowsTheFolderInUseAndTheBrowserStartsThere() {
    DialogFixture f;
    const QString fallback = FromGbk(DefaultSaveFolder());
    // The fallback is the program folder the fixture created, so it exists and the browser can
    // start there.
    QCOMPARE(fallback, FromGbk(f.dir / "program"));
    const std::string kept = f.dir / "kept";
    MakeFolder(kept);
    const struct {
      const char* what;
      std::string setting;
      QString start;
    } cases[] = {
        {"no folder set", "", fallback},
        {"a folder set", kept, FromGbk(kept)},
        {"the folder set is gone", f.dir / "gone", QDir::homePath()},
    };
    for (const auto& c : cases) {
      SettingsRecord record;
      SetSaveFolder(record, c.setting);
      QVERIFY(WriteSettingsRecord(record));
      Dialog d(f);
      // The text shows only the stored setting, empty when there is none; the placeholder always
      // shows the fallback.
      QVERIFY2(d.Text(kFolder) == FromGbk(c.setting), c.what);
      QVERIFY2(d.Field(kFolder)->placeholderText() == fallback, c.what);
      d.Click(kChoose);
      QVERIFY2(f.folders.initials.last() == c.start, c.what);
    }
  }

  // Saving makes a missing folder and refuses one no file can be written in, even as root.
  void aFolderThatCannotBeWrittenIsRefused() {
    DialogFixture f;
    // A plain file lets the second case ask for a folder beneath it, which can never be created.
    QVERIFY(WriteWholeFile(f.dir / "file", "x"));
    const struct {
      const char* what;
      std::string folder;
      bool taken;
    } cases[] = {
        {"the kernel's folder", "/proc", false},
        {"below a file", f.dir / "file/sub", false},
        {"missing, made", f.dir / "new/deeper", true},
    };
    for (const auto& c : cases) {
      // Removed before each case, so a refused save shows up as no settings file at all.
      RemoveFile(g_settingsPath);
      f.prompts.messages.clear();
      Dialog d(f);
      f.folders.answer = FromGbk(c.folder);
      d.Click(kChoose);
      d.Save();
      if (c.taken) {
        QVERIFY2(f.prompts.messages.isEmpty(), c.what);
        // Both the missing folder and its missing parent are created by the save.
        QVERIFY2(IsFolder(c.folder), c.what);
        QVERIFY2(SaveFolder(ReadSettingsRecord()) == c.folder, c.what);
      } else {
        QVERIFY2(f.prompts.messages ==
                     QStringList{QStringLiteral("无法在文件夹“%1”中保存文件，请选择其他文件夹！")
                                     .arg(FromGbk(c.folder))},
                 c.what);
        QVERIFY2(d.dlg.isVisible(), c.what);
        QVERIFY2(!f.Bytes(g_settingsPath), c.what);
      }
    }
  }

  // Qt's own dialog, folders only; it tells a file's kind without reading it, so a file in
  // /proc that blocks its reader cannot freeze the window.
  void theBrowserListsFoldersAndNeverReadsAFile() {
    // Checks the dialog FileDialogFolderChooser builds, without showing it.
    DialogFixture f;
    const std::string picture = f.dir / "picture";
    // The file has content, yet its kind must come out as the generic file label, so the provider
    // does not judge by what the file holds.
    QVERIFY(WriteWholeFile(picture, std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0')));
    const QString start = FromGbk(f.dir.path());
    auto dialog = FileDialogFolderChooser::MakeDialog(nullptr, QStringLiteral("t"), start);
    QCOMPARE(dialog->directory().absolutePath(), start);
    QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
    QCOMPARE(dialog->iconProvider()->type(QFileInfo(FromGbk(picture))), QStringLiteral("文件"));
    QCOMPARE(dialog->iconProvider()->type(QFileInfo(start)), QStringLiteral("文件夹"));
  }

  // Writes an old record, then blocks the temporary file that the save goes through.
  void aFailedSaveIsReportedAndKeepsTheOldFile() {
    DialogFixture f;
    SettingsRecord record;
    record.threadCount = 3;
    QVERIFY(WriteSettingsRecord(record));
    const std::optional<std::string> before = f.Bytes(g_settingsPath);
    f.BlockWrites(g_settingsPath);
    Dialog d(f);
    d.Click(kByType);
    d.Save();
    // The only message is the save error; the dialog stays open and unaccepted.
    QCOMPARE(f.prompts.messages, QStringList{QStringLiteral("保存设置出错！")});
    QVERIFY(d.dlg.isVisible());
    QVERIFY(d.dlg.result() != QDialog::Accepted);
    // The old bytes survive, so a failed save leaves the previous file intact.
    QCOMPARE(f.Bytes(g_settingsPath), before);
  }

  // Cancel after a change: the dialog is rejected and no settings file is created.
  void cancelLeavesTheFileAlone() {
    DialogFixture f;
    Dialog d(f);
    d.Click(kByType);
    d.Click(kCancel);
    QCOMPARE(d.dlg.result(), int(QDialog::Rejected));
    QVERIFY(!f.Bytes(g_settingsPath));
  }
};

QTEST_MAIN(CSettingsDlgTest)
#include "CSettingsDlg_test.moc"
