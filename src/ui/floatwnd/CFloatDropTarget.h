// Drops on the floating window: a dragged text (a browser's link offers it as text/uri-list
// and text/plain; both are the address) is offered to the main window (CGrabberDlg::
// OfferAddress). A drag with Ctrl held cannot be dropped, nor can files or addresses that are
// not http or https. The text is copied, never moved, so the source keeps it.
// User-interface thread only.
#pragma once

#include <QObject>
#include <QString>

class QMimeData;

namespace zanbo {

class CFloatWnd;

// The text a drop carries: the plain text, else the addresses of a URI list; null when the
// data holds neither.
QString DroppedText(const QMimeData& data);

class CFloatDropTarget : public QObject {
  Q_OBJECT

 public:
  // Registers itself on the window, which must outlive it.
  explicit CFloatDropTarget(CFloatWnd& owner);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CFloatWnd& m_owner;
};

}  // namespace zanbo
