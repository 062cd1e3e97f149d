// The settings dialog ("设置", menu "参数"): download speed, save layout, save folder, what the
// main window's close box does, the six size bounds, and the pace of the window's runs. It
// shows the record as stored in setting.pkz (not the running job's settings) and writes the
// whole record back on "保存"; the next job start applies it. The pace goes to g_jobPace, which
// the window keeps in config.ini and the next run takes up. Window thread only; shown modally.
#pragma once

#include <QDialog>

#include "persist/SettingsRecord.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace zanbo {

class FolderChooser;
class Prompts;

namespace settings_ctl {
// Control ids; each control's objectName is its id in decimal.
inline constexpr int kFolder = 1005, kChoose = 1006, kSpeed = 1003, kSpinner = 1020;
inline constexpr int kByName = 1022, kByType = 1021, kToTray = 1040, kExit = 1039;
inline constexpr int kLimit = 1030;
// In the order picture, audio, video: minimum, then maximum.
inline constexpr int kPicMin = 1024, kPicMax = 1023, kMusicMin = 1026, kMusicMax = 1025;
inline constexpr int kMovieMin = 1028, kMovieMax = 1027;
inline constexpr int kSave = 1, kCancel = 2;
inline constexpr int kSteadyPace = 1100, kFastPace = 1101;  // ours
}  // namespace settings_ctl

class CSettingsDlg : public QDialog {
  Q_OBJECT

 public:
  CSettingsDlg(Prompts& prompts, FolderChooser& folders, QWidget* parent = nullptr);

 public slots:
  // Validates and saves; stays open on a refusal or a write error. A save folder is made
  // when missing and refused when no file can be written in it.
  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void ShowRecord(const SettingsRecord& record);
  void StepSpeed(int upSteps);
  void SetSizesLimited(bool limited);
  void ChooseFolder();
  // A message when the folder cannot be stored as it is, else an empty string.
  QString FolderProblem(const QString& folder) const;

  Prompts& m_prompts;
  FolderChooser& m_folders;
  SettingsRecord m_record;  // as read at opening: the bytes the dialog does not edit
  int m_speed = 7;

  QLineEdit* m_folder = nullptr;
  QLineEdit* m_speedField = nullptr;
  QRadioButton* m_byName = nullptr;
  QRadioButton* m_byType = nullptr;
  QRadioButton* m_toTray = nullptr;
  QRadioButton* m_exit = nullptr;
  QRadioButton* m_steadyPace = nullptr;
  QRadioButton* m_fastPace = nullptr;
  QCheckBox* m_limit = nullptr;
  // Picture, audio, video; minimum and maximum of each.
  QLineEdit* m_sizes[3][2] = {};
};

}  // namespace zanbo
