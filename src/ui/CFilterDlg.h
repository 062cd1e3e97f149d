// The filter-list dialog ("过滤列表"): the filter keywords, which refuse an address, and the
// allow keywords, which alone let one through, each list with "开启" and "忽略大小写". It
// reads filter.pkz and allow.pkz when it opens and rewrites both on "保存"; the next job
// start reads them afresh. Window thread only; shown modally.
#pragma once

#include <QDialog>
#include <string>

#include "persist/KeywordList.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zanbo {

class Prompts;

namespace filter_ctl {
// Control ids; each control's objectName is its id in decimal.
inline constexpr int kFilterEnable = 1036, kFilterIgnoreCase = 1037, kFilterInput = 1030;
inline constexpr int kFilterAdd = 1031, kFilterList = 1001, kFilterDelete = 1032;
inline constexpr int kAllowEnable = 1038, kAllowIgnoreCase = 1039, kAllowInput = 1033;
inline constexpr int kAllowAdd = 1034, kAllowList = 1002, kAllowDelete = 1035;
inline constexpr int kSave = 1, kCancel = 2;
}  // namespace filter_ctl

class CFilterDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CFilterDlg(Prompts& prompts, QWidget* parent = nullptr);

 public slots:
  void accept() override;  // save both lists; stays open when one cannot be written

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One half of the dialog: a list with its switches, input and buttons.
  struct Part {
    QCheckBox* enable = nullptr;
    QCheckBox* ignoreCase = nullptr;
    QLineEdit* input = nullptr;
    QPushButton* add = nullptr;
    QListWidget* list = nullptr;
    QPushButton* remove = nullptr;
    // Its file is there but too short for the flags: saved only once keywords were added.
    bool unreadable = false;
  };

  void CreateControls();
  void LoadPart(Part& part, const std::string& gbkPath);
  void Add(Part& part);
  static void Delete(Part& part);
  static void ApplyEnableState(Part& part);
  static KeywordList ListOf(const Part& part);

  Prompts& m_prompts;
  Part m_filter;
  Part m_allow;
};

}  // namespace zanbo
