#include "ui/floatwnd/CFloatDropTarget.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "jobs/DroppedAddress.h"
#include "ui/CGrabberDlg.h"
#include "ui/GbkText.h"
#include "ui/floatwnd/CFloatWnd.h"

namespace zanbo {
namespace {

const QString kPlainText = QStringLiteral("text/plain");
const QString kUriList = QStringLiteral("text/uri-list");

// Files and addresses of other schemes are refused as a text-only target refuses them: a
// batch run could do nothing with them.
bool OffersWebAddress(const QMimeData* data) {
  if (!data || !(data->hasFormat(kPlainText) || data->hasFormat(kUriList))) return false;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return false;
  return IsWebAddress(DroppedAddress(ToGbk(DroppedText(*data))));
}

// A drag the window can take, with the copy action wherever the source allows it.
bool Accept(QDropEvent* event) {
  if (!OffersWebAddress(event->mimeData()) || (event->modifiers() & Qt::ControlModifier)) {
    event->ignore();
    return false;
  }
  if (event->possibleActions() & Qt::CopyAction)
    event->setDropAction(Qt::CopyAction);
  else
    event->setDropAction(event->proposedAction());
  event->accept();
  return true;
}

}  // namespace

QString DroppedText(const QMimeData& data) {
  // hasText() would also take a URI list as it stands, comment lines included.
  if (data.hasFormat(kPlainText)) return data.text();
  if (!data.hasFormat(kUriList)) return {};
  // Comment lines of a URI list start with "#".
  QStringList addresses;
  for (const QByteArray& line : data.data(kUriList).split('\n'))
    if (!line.trimmed().startsWith('#')) addresses << QString::fromUtf8(line);
  return addresses.join(QLatin1Char('\n'));
}

CFloatDropTarget::CFloatDropTarget(CFloatWnd& owner) : m_owner(owner) {
  m_owner.setAcceptDrops(true);
  m_owner.installEventFilter(this);
}

bool CFloatDropTarget::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &m_owner) return false;
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
      Accept(static_cast<QDropEvent*>(event));
      return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (Accept(drop))
        if (CGrabberDlg* window = m_owner.MainWindow())
          window->OfferAddress(DroppedText(*drop->mimeData()));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace zanbo
