#include "ui/browser/CHtmlCtrl.h"

#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>

namespace zanbo {

CHtmlCtrl::CHtmlCtrl(WebEngine& engine, QWidget* parent)
    : QWidget(parent), m_view(engine.CreateView(this, *this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_view->Widget());
}

// No title may reach a half-destroyed page: the view goes first, with the strip forgotten.
CHtmlCtrl::~CHtmlCtrl() {
  m_ownerTabStrip = nullptr;
  m_view.reset();
}

// The engine puts only the navigations that pages start to OnBeforeNavigate, so ours go
// through it here.
void CHtmlCtrl::Navigate(const QString& address) {
  const QUrl target = QUrl::fromUserInput(address);
  if (OnBeforeNavigate(target)) m_view->Navigate(target);
}

void CHtmlCtrl::GoBack() { m_view->GoBack(); }
void CHtmlCtrl::GoForward() { m_view->GoForward(); }
void CHtmlCtrl::Stop() { m_view->Stop(); }
void CHtmlCtrl::Refresh() { m_view->Refresh(); }

void CHtmlCtrl::OnAppCmd(const QString&) {}

bool CHtmlCtrl::OnBeforeNavigate(const QUrl& target) {
  const QString address = target.toString();
  if (!address.startsWith(QStringLiteral("app:"), Qt::CaseInsensitive)) return true;
  OnAppCmd(address.mid(4));
  return false;
}

void CHtmlCtrl::OnTitleChange(const QString& title) {
  if (!m_ownerTabStrip) return;
  const int index = TabIndex();
  if (index >= 0 && index < m_ownerTabStrip->count())
    m_ownerTabStrip->setTabText(index, title.left(kMaxCaption));
}

}  // namespace zanbo
