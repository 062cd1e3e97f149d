// A fresh data folder for the settings and filter-list dialogs, with message boxes and the
// folder browser answered by the test.
#pragma once

#include <unistd.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>
#include <string>

#include "MainWindowFixture.h"
#include "persist/DataPaths.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "support/TempDir.h"
#include "ui/FolderChooser.h"

namespace zanbo::test {

class AnsweringFolderChooser : public FolderChooser {
 public:
  QString ChooseFolder(QWidget*, const QString& title, const QString& initial) override {
    titles << title;
    initials << initial;
    return answer;
  }

  QString answer;  // empty: the user chose nothing
  QStringList titles;
  QStringList initials;
};

class DialogFixture {
 public:
  DialogFixture() {
    InitDataPaths(dir / "program", dir / "data");
    MakeFolderTree(dir / "program");
  }

  std::optional<std::string> Bytes(const std::string& gbkPath) const {
    return ReadWholeFile(gbkPath);
  }
  // Makes every write of `gbkPath` fail, even for root: the temporary file it is written to
  // first cannot be created where a folder of that name stands.
  void BlockWrites(const std::string& gbkPath) const {
    MakeFolder(gbkPath + ".tmp" + std::to_string(::getpid()));
  }

  template <class T>
  static T* Control(QWidget& dialog, int id) {
    return dialog.findChild<T*>(QString::number(id));
  }

  TempDir dir;
  RecordingPrompts prompts;
  AnsweringFolderChooser folders;
};

}  // namespace zanbo::test
