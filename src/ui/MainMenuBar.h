// The main window's menu bar. Every item sends its command id; the three toggles (floating
// window, auto-open, auto-shutdown) carry check marks that the window sets after each flip.
#pragma once

#include <QMenuBar>
#include <functional>

namespace zanbo {

class MainMenuBar : public QMenuBar {
  Q_OBJECT

 public:
  MainMenuBar(QWidget* parent, std::function<void(int commandId)> send);

  // The item carrying the command (its objectName is the id in decimal), or null.
  QAction* Action(int commandId) const;
  void SetChecked(int commandId, bool checked);

 private:
  QAction* AddItem(QMenu* menu, int commandId, const char* utf8Text, bool checkable = false);

  std::function<void(int)> m_send;
};

}  // namespace zanbo
