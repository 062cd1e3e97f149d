#include "ui/floatwnd/CFloatDropTarget.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include "jobs/DroppedAddress.h"
#include "platform/Gbk.h"
#include "ui/CGrabberDlg.h"
#include "ui/GbkText.h"
#include "ui/floatwnd/CFloatWnd.h"

namespace zanbo {
namespace {

const QString kPlainText = QStringLiteral("text/plain");
const QString kUriList = QStringLiteral("text/uri-list");
// The queue file gets a moment before the run reads it.
constexpr int kRunDelayMs = 200;

bool OffersText(const QMimeData* data) {
  return data && (data->hasFormat(kPlainText) || data->hasFormat(kUriList));
}

// A drag the window can take, with the copy action wherever the source allows it.
bool Accept(QDropEvent* event) {
  if (!OffersText(event->mimeData()) || (event->modifiers() & Qt::ControlModifier)) {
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
      if (Accept(drop)) OnDrop(DroppedText(*drop->mimeData()));
      return true;
    }
    default:
      return false;
  }
}

void CFloatDropTarget::OnDrop(const QString& text) {
  CGrabberDlg* mainWindow = m_owner.MainWindow();
  switch (QueueDroppedText(ToGbk(text))) {
    case DropResult::Queued:
      QTimer::singleShot(kRunDelayMs, &m_owner, [this] {
        if (CGrabberDlg* window = m_owner.MainWindow()) window->OnAddressDropped();
      });
      return;
    case DropResult::Duplicate:
      if (mainWindow) mainWindow->ShowMessage(Gbk("这个地址已经在下载列表中！"));
      return;
    case DropResult::TooLong:
      if (mainWindow) mainWindow->ShowMessage(Gbk("这个地址太长，不能加入下载列表！"));
      return;
    case DropResult::Empty:
    case DropResult::NotWritten:
      return;
  }
}

}  // namespace zanbo
