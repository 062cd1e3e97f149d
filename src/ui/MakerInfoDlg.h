// The about box (command 32777 and the system menu's entry) and the contact window (command
// 32771): the program's name and version, its data folder and the maker's web site.
#pragma once

#include <QDialog>

namespace zanbo {

class MakerInfoDlg : public QDialog {
  Q_OBJECT

 public:
  enum class Kind { About, Contact };

  MakerInfoDlg(Kind kind, QWidget* parent);

  // Shows a modal box that deletes itself when closed, without blocking the caller.
  static MakerInfoDlg* Open(Kind kind, QWidget* parent);
};

}  // namespace zanbo
