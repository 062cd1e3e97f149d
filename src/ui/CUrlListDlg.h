// The address-list dialog of the batch and timed downloads: a numbered list of addresses,
// edited in place, imported from or exported to a text file, with in its timed form the
// repeat count, the interval and "立即开始". Confirming writes urllist.txt (and, in the
// timed form, the schedule values of persist/Schedule.h); the caller then runs the list.
// Every opening starts from a single placeholder row: the dialog never reads urllist.txt.
// Modal, on the window's thread.
#pragma once

#include <QDialog>
#include <QFont>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace zanbo {

class CCellEdit;
class CSkinButton;
class CUrlListCtrl;
class ListFileChooser;
class Prompts;

class CUrlListDlg : public QDialog {
  Q_OBJECT

 public:
  // Control ids (each control's objectName is its id in decimal).
  static constexpr int kListId = 1000;
  static constexpr int kRepeatCountId = 1020;
  static constexpr int kDaysId = 1021;
  static constexpr int kHoursId = 1022;
  static constexpr int kMinutesId = 1023;
  static constexpr int kSecondsId = 1024;
  static constexpr int kStartAtOnceId = 1026;
  static constexpr int kExportId = 1029;
  static constexpr int kImportId = 1030;
  static constexpr int kDeleteCommand = 1034;

  CUrlListDlg(QWidget* parent, bool timed, Prompts& prompts, ListFileChooser& files);
  ~CUrlListDlg() override;

  CUrlListCtrl* List() const { return m_list; }
  CCellEdit* Editor() const { return m_editor; }

  // The context menu's and the buttons' commands: 1034, 1029, 1030, IDOK (1), IDCANCEL (2).
  void OnCommand(int id);
  void DeleteSelectedRow();
  void Export();
  void Import();

 public slots:
  void accept() override;  // confirm: checks, then writes the list

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void ShowContextMenu(const QPoint& viewportPos);
  bool FirstRowIsEmpty() const;
  std::vector<std::string> Addresses() const;  // GBK, placeholders left out
  void AddRow(const QString& address);
  QString SuggestedFile() const;
  int FieldValue(int id) const;

  bool m_timed;
  Prompts& m_prompts;
  ListFileChooser& m_files;
  QFont m_listFont;
  CSkinButton* m_ok = nullptr;
  CSkinButton* m_cancel = nullptr;
  CUrlListCtrl* m_list = nullptr;
  CCellEdit* m_editor = nullptr;
  QCheckBox* m_startAtOnce = nullptr;
};

}  // namespace zanbo
