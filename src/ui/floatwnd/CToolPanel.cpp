#include "ui/floatwnd/CToolPanel.h"

#include <QLayout>
#include <QResizeEvent>

#include "ui/MainToolbar.h"
#include "ui/controls/CSkinToolBar.h"

namespace zanbo {
namespace {

constexpr int kBorder = 4;  // left and top
constexpr int kToolBarBottom = 72;
constexpr int kButtons = 6;
constexpr int kButtonGap = 1;

}  // namespace

CToolPanel::CToolPanel(std::function<void(int)> send)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
  resize(kWidth, kHeight);
  auto* toolBar = new CSkinToolBar(this);
  toolBar->setMovable(false);
  FillMainToolbar(*toolBar, 133, 134);
  // Six buttons of the main toolbar's width would not fit the panel: the last one would end
  // up behind an overflow arrow. They share the width instead, at their full height.
  toolBar->layout()->setSpacing(0);
  toolBar->setContentsMargins(0, 0, 0, 0);
  toolBar->SetSizes(QSize((kWidth - kBorder - 2) / kButtons - kButtonGap, 69), QSize(48, 48));
  connect(toolBar, &CSkinToolBar::CommandIssued, this, [send](int id) { send(id); });
  m_toolBar = toolBar;
  m_toolBar->move(kBorder, kBorder);
}

// The toolbar keeps its left and top and follows the panel's width.
void CToolPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!m_toolBar) return;
  const QPoint at = m_toolBar->pos();
  m_toolBar->resize(event->size().width() - at.x() - 2, kToolBarBottom - at.y());
}

}  // namespace zanbo
