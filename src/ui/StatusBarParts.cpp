/*
 * Lays a row of sunken labels across the bar, one more than the right edges given, and places them
 * again on each resize or change of the last part's minimum width.
 */
#include "ui/StatusBarParts.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <algorithm>
#include <utility>

namespace zanbo {

StatusBarParts::StatusBarParts(QWidget* parent, std::vector<int> rightEdges)
    : QWidget(parent), m_rightEdges(std::move(rightEdges)) {
  QPalette system = palette();
  // The Window colour comes from the application palette rather than the parent's, so a colour set
  // on the window behind the bar does not reach it.
  system.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
  setPalette(system);
  setAutoFillBackground(true);
  for (size_t part = 0; part <= m_rightEdges.size(); ++part) {
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("statusPart%1").arg(part));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_parts.push_back(label);
  }
}

void StatusBarParts::SetLastPartMinimum(int width) {
  m_lastPartMinimum = width;
  LayOutParts();
}

void StatusBarParts::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutParts();
}

void StatusBarParts::LayOutParts() {
  const int lastLeft = width() - m_lastPartMinimum;
  int left = 0;
  for (size_t part = 0; part < m_parts.size(); ++part) {
    // Each edge is pulled left to leave room for the last part, but never left of the previous
    // edge. With width 300, minimum 100 and edges 120 and 250, the parts are 0-120, 120-200 and
    // 200-300.
    const int right = part < m_rightEdges.size()
                          ? std::max(left, std::min(m_rightEdges[part], lastLeft))
                          : width();
    m_parts[part]->setGeometry(left, 0, std::max(0, right - left), height());
    left = right;
  }
}

}  // namespace zanbo
