#include "ui/floatwnd/CToolPanel.h"

#include <QResizeEvent>

#include "ui/MainToolbar.h"
#include "ui/controls/CSkinToolBar.h"

namespace zanbo {
namespace {

constexpr int kBorder = 4;  // left and top
constexpr int kToolBarBottom = 72;

}  // namespace

CToolPanel::CToolPanel(std::function<void(int)> send)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
  resize(kWidth, kHeight);
  auto* toolBar = new CSkinToolBar(this);
  toolBar->setMovable(false);
  if (!FillMainToolbar(*toolBar, 133, 134)) {
    delete toolBar;
    return;
  }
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
