/*
 * Builds the four menus of the main window and routes each item's trigger to the send callback
 * with its command id. Each action carries its id as objectName, which Action looks up later and
 * SetChecked uses to set the toggles' marks.
 */
#include "ui/MainMenuBar.h"

#include "ui/CommandIds.h"
#include "ui/SkinColours.h"

namespace zanbo {

MainMenuBar::MainMenuBar(QWidget* parent, std::function<void(int)> send)
    : QMenuBar(parent), m_send(std::move(send)) {
  QMenu* system = addMenu(QStringLiteral("系统"));
  AddItem(system, cmd::kToggleFloating, "显示/隐藏悬浮窗", true);
  AddItem(system, cmd::kToggleMainWindow, "隐藏主窗口");
  system->addSeparator();
  AddItem(system, cmd::kExit, "退出");

  QMenu* settings = addMenu(QStringLiteral("设置"));
  AddItem(settings, cmd::kSettings, "参数");
  AddItem(settings, cmd::kFilterList, "过滤列表");
  QMenu* skins = settings->addMenu(QStringLiteral("换肤"));
  // Skins appear in kSkinMenuOrder, not by index, each with its command id and caption from the
  // skin table.
  for (int index : kSkinMenuOrder) AddItem(skins, Skins()[index].command, Skins()[index].menuText);
  settings->addSeparator();
  AddItem(settings, cmd::kAutoOpen, "下载完成自动打开", true);
  AddItem(settings, cmd::kAutoShutdown, "下载完成自动关机", true);

  QMenu* advanced = addMenu(QStringLiteral("高级"));
  AddItem(advanced, cmd::kBatchDownload, "批量下载");
  AddItem(advanced, cmd::kTimedDownload, "定时下载");

  QMenu* maker = addMenu(QStringLiteral("Zanbo系列软件"));
  AddItem(maker, cmd::kUpdateCheck, "检查更新");
  AddItem(maker, cmd::kHelp, "教程");
  maker->addSeparator();
  AddItem(maker, cmd::kContact, "联系方式");
  AddItem(maker, cmd::kHomePage, "Zanbo工作室网站");
  maker->addSeparator();
  AddItem(maker, cmd::kAbout, "关于Zanbo软件");
}

QAction* MainMenuBar::AddItem(QMenu* menu, int commandId, const char* utf8Text, bool checkable) {
  QAction* action = menu->addAction(QString::fromUtf8(utf8Text));
  action->setObjectName(QString::number(commandId));
  action->setCheckable(checkable);
  // The id is captured by value, so each item sends its own; m_send runs on every trigger,
  // checkable or not.
  connect(action, &QAction::triggered, this, [this, commandId] { m_send(commandId); });
  return action;
}

QAction* MainMenuBar::Action(int commandId) const {
  // findChild searches recursively, so it reaches items in submenus such as the skins; an unknown
  // id gives null.
  return findChild<QAction*>(QString::number(commandId));
}

void MainMenuBar::SetChecked(int commandId, bool checked) {
  if (QAction* action = Action(commandId)) action->setChecked(checked);
}

}  // namespace zanbo
