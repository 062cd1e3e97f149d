/*
 * Installs the Chinese catalogues once, in initTestCase, then checks three kinds of built-in text:
 * the standard buttons of a message box, the kind column of the file icon provider, and a line
 * edit's context menu. Words strips mnemonics and shortcuts, so only the visible caption is
 * compared or searched for Latin letters.
 */
#include "app/ChineseTranslations.h"

#include <QAbstractFileIconProvider>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <memory>

using namespace zanbo;

namespace {

// The visible words of a caption: no mnemonic ("(&Y)", "&"), no shortcut after a tab.
QString Words(QString text) {
  // Keeps the part before the first tab, dropping a shortcut. For example, "Undo(&U)\tCtrl+Z"
  // becomes "Undo(&U)", then "Undo" after the next line.
  text = text.section(QLatin1Char('\t'), 0, 0);
  // Removes a bracketed mnemonic such as "(&Y)" as a whole before any lone "&" is removed.
  // Reversed, "(Y)" would be left in the caption.
  text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
  text.remove(QLatin1Char('&'));
  return text;
}

// Any ASCII letter left in a caption's words means that caption was not translated.
bool HasLatinLetters(const QString& text) {
  return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

}  // namespace

class ChineseTranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before every other slot; if the catalogues cannot be installed, the remaining checks
  // would only test English.
  void initTestCase() { QVERIFY(InstallChineseTranslations(*QCoreApplication::instance())); }

  void messageBoxButtonsSpeakChinese() {
    const struct {
      QMessageBox::StandardButton button;
      const char* caption;
    } cases[] = {
        {QMessageBox::Ok, "确定"},
        {QMessageBox::Yes, "是"},
        {QMessageBox::No, "否"},
        {QMessageBox::Cancel, "取消"},
    };
    // The box is given all four buttons, so button() returns an object for each case rather than
    // null.
    QMessageBox box(QMessageBox::Question, QStringLiteral("标题"), QStringLiteral("问题"),
                    QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    for (const auto& c : cases)
      QCOMPARE(Words(box.button(c.button)->text()), QString::fromUtf8(c.caption));
  }

  // The file dialogs' type column: a text the catalogues of this Qt lack.
  void fileKindsSpeakChinese() {
    // The temp path is always a folder, so the provider must return its folder kind in Chinese.
    QCOMPARE(QAbstractFileIconProvider().type(QFileInfo(QDir::tempPath())),
             QStringLiteral("文件夹"));
  }

  void editContextMenusSpeakChinese() {
    QLineEdit edit(QStringLiteral("text"));
    // The caller owns the menu that createStandardContextMenu returns, so unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    // Requiring more than three actions keeps the loop from passing on a menu that is empty or
    // nearly empty.
    QVERIFY(menu->actions().size() > 3);
    for (QAction* action : menu->actions()) {
      if (!action->isSeparator())
        QVERIFY2(!HasLatinLetters(Words(action->text())), qPrintable(action->text()));
    }
  }
};

QTEST_MAIN(ChineseTranslationsTest)
#include "ChineseTranslations_test.moc"
