// The main window's icon in the notification area with its pop-up menu ("显示/隐藏",
// "悬浮窗", "退出"). On a desktop without a notification area there is no icon; the menu
// exists all the same. A left click asks for the main window to be shown or hidden; menu
// items send their command ids.
#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <functional>

class QSystemTrayIcon;

namespace zanbo {

class TrayIcon : public QObject {
  Q_OBJECT

 public:
  // floatingShown tells the menu whether to check "悬浮窗" each time it opens; without a
  // notification area (areaAvailable false) there is no icon.
  TrayIcon(QObject* parent, const QIcon& icon, std::function<void(int commandId)> send,
           std::function<bool()> floatingShown, bool areaAvailable);
  static bool AreaAvailable();  // as the desktop says
  ~TrayIcon() override;

  // True while the icon is in a notification area: only then may the main window hide.
  bool IsShown() const;
  void Remove();

  // The tip names the program and, while a run goes on, its progress line; an empty line
  // brings back the plain tip with the mouse hints.
  void ShowRunLine(const QString& line);
  QString ToolTip() const { return m_toolTip; }

  QMenu& Menu() { return m_menu; }

 signals:
  void Clicked();

 private:
  QMenu m_menu;
  QSystemTrayIcon* m_icon = nullptr;
  QString m_toolTip;
};

}  // namespace zanbo
