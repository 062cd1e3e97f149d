// A status bar of parts with fixed right edges, in pixels from its left edge; the last part
// reaches the right edge (and may claim a minimum width). Each part is a sunken label, objectName
// "statusPart<n>". The bar keeps the system's colours whatever the window behind it shows.
#pragma once

#include <QWidget>
#include <vector>

class QLabel;

namespace zanbo {

class StatusBarParts : public QWidget {
  Q_OBJECT

 public:
  StatusBarParts(QWidget* parent, std::vector<int> rightEdges);

  QLabel* Part(int index) const { return m_parts[index]; }
  // The last part keeps at least this width: in a narrow bar the parts before it end
  // further left than their edges say.
  void SetLastPartMinimum(int width);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOutParts();

  std::vector<int> m_rightEdges;
  std::vector<QLabel*> m_parts;
  int m_lastPartMinimum = 0;
};

}  // namespace zanbo
