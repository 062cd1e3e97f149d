/*
 * Builds the tray menu first and the notification-area icon only when the area exists. The tip
 * text is kept either way, so it can be read back while there is no icon.
 */
#include "ui/TrayIcon.h"

#include <QSystemTrayIcon>

#include "ui/CommandIds.h"

namespace zanbo {
namespace {

const QString kIdleTip = QStringLiteral("Zanbo网页下载器\n单击：显示/隐藏窗口\n右键：弹出菜单");

}  // namespace

bool TrayIcon::AreaAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

TrayIcon::TrayIcon(QObject* parent, const QIcon& icon, std::function<void(int)> send,
                   std::function<bool()> floatingShown, bool areaAvailable)
    : QObject(parent) {
  // Each action's objectName is its command id, and triggering the action passes that id to send.
  auto add = [&](int commandId, const QString& text) {
    QAction* action = m_menu.addAction(text);
    action->setObjectName(QString::number(commandId));
    connect(action, &QAction::triggered, this, [send, commandId] { send(commandId); });
    return action;
  };
  add(cmd::kToggleMainWindow, QStringLiteral("显示/隐藏"));
  QAction* floating = add(cmd::kToggleFloating, QStringLiteral("悬浮窗"));
  floating->setCheckable(true);
  m_menu.addSeparator();
  add(cmd::kOk, QStringLiteral("退出"));
  // The check mark is read from floatingShown each time the menu opens rather than tracked between
  // openings.
  connect(&m_menu, &QMenu::aboutToShow, this,
          [floating, floatingShown] { floating->setChecked(floatingShown()); });

  m_toolTip = kIdleTip;
  if (!areaAvailable) return;
  m_icon = new QSystemTrayIcon(icon, this);
  m_icon->setToolTip(m_toolTip);
  m_icon->setContextMenu(&m_menu);
  // Only a plain click emits Clicked; the context menu set above handles the right button.
  connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
    if (why == QSystemTrayIcon::Trigger) emit Clicked();
  });
  m_icon->show();
}

// Hides the icon; the icon object is a child of this and is destroyed with it.
TrayIcon::~TrayIcon() { Remove(); }

bool TrayIcon::IsShown() const { return m_icon && m_icon->isVisible(); }

void TrayIcon::ShowRunLine(const QString& line) {
  m_toolTip = line.isEmpty() ? kIdleTip : QStringLiteral("Zanbo网页下载器\n") + line;
  if (m_icon) m_icon->setToolTip(m_toolTip);
}

void TrayIcon::Remove() {
  if (m_icon) m_icon->hide();
}

}  // namespace zanbo
