/*
 * Builds the about and contact boxes from one layout; they differ in object name, title and one
 * line of text. Open shows a box without blocking, and Qt deletes it when it closes.
 */
#include "ui/MakerInfoDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "persist/DataPaths.h"
#include "ui/GbkText.h"
#include "ui/MakerSite.h"
#include "ui/WindowTitle.h"

namespace zanbo {

MakerInfoDlg::MakerInfoDlg(Kind kind, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  const bool about = kind == Kind::About;
  setObjectName(about ? QStringLiteral("about") : QStringLiteral("contact"));
  setWindowTitle(about ? QStringLiteral("关于Zanbo软件") : QStringLiteral("联系方式"));
  auto* layout = new QVBoxLayout(this);
  auto* name = new QLabel(WindowTitle(), this);
  QFont bold = name->font();
  bold.setBold(true);
  name->setFont(bold);
  layout->addWidget(name);
  layout->addWidget(new QLabel(QStringLiteral("版本：3.3"), this));
  layout->addWidget(new QLabel(
      (about ? QStringLiteral("Zanbo工作室 版权所有") : QStringLiteral("联系Zanbo工作室")), this));
  const QString site = MakerSiteAddress();
  // The address is both the link's target and its text; a click hands it to the desktop's browser.
  auto* siteLine = new QLabel(QStringLiteral("网站：<a href=\"%1\">%1</a>").arg(site), this);
  siteLine->setOpenExternalLinks(true);
  layout->addWidget(siteLine);
  // The data folder path is stored as GBK and converted for display; it can be selected and
  // copied.
  auto* folder = new QLabel(QStringLiteral("数据文件夹：") + FromGbk(g_dataFolder), this);
  folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(folder);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  // The dialog takes its layout's size hint and cannot be resized by the user.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

MakerInfoDlg* MakerInfoDlg::Open(Kind kind, QWidget* parent) {
  auto* box = new MakerInfoDlg(kind, parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Blocks input to every other window, while show returns at once, unlike exec.
  box->setWindowModality(Qt::ApplicationModal);
  box->show();
  return box;
}

}  // namespace zanbo
