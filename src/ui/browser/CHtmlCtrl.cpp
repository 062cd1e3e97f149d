#include "ui/browser/CHtmlCtrl.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>

namespace zanbo {

namespace {

// What a page may load. Anything else (mailto:, magnet:, file:, a program's own scheme) the
// engine would hand to the desktop, which starts a program for the page without asking.
bool IsBrowsable(const QUrl& target) {
  const QString scheme = target.scheme().toLower();
  for (const char* allowed : {"http", "https", "about", "data", "blob"})
    if (scheme == QLatin1String(allowed)) return true;
  return false;
}

}  // namespace

CHtmlCtrl::CHtmlCtrl(WebEngine& engine, QWidget* parent)
    : QWidget(parent), m_view(engine.CreateView(this, *this)) {
  m_stack = new QStackedLayout(this);
  m_stack->setContentsMargins(0, 0, 0, 0);
  m_stack->addWidget(m_view->Widget());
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
  if (!OnBeforeNavigate(target)) return;
  ShowView();
  m_view->Navigate(target);
}

void CHtmlCtrl::GoBack() {
  ShowView();
  m_view->GoBack();
}
void CHtmlCtrl::GoForward() {
  ShowView();
  m_view->GoForward();
}
void CHtmlCtrl::Stop() { m_view->Stop(); }
void CHtmlCtrl::Refresh() {
  ShowView();
  m_view->Refresh();
}

bool CHtmlCtrl::RendererGone() const { return m_stack->currentWidget() == m_gonePanel; }

void CHtmlCtrl::OnAppCmd(const QString&) {}

bool CHtmlCtrl::OnBeforeNavigate(const QUrl& target) {
  const QString address = target.toString();
  if (address.startsWith(QStringLiteral("app:"), Qt::CaseInsensitive)) {
    OnAppCmd(address.mid(4));
    return false;
  }
  return IsBrowsable(target);
}

void CHtmlCtrl::OnTitleChange(const QString& title) {
  if (!m_ownerTabStrip) return;
  const int index = TabIndex();
  if (index >= 0 && index < m_ownerTabStrip->count())
    m_ownerTabStrip->setTabText(index, title.left(kMaxCaption));
}

void CHtmlCtrl::OnDownloadRequested(const QUrl& address) { emit downloadRequested(address); }

// Instead of a blank page: a short message, and a way to load the page again.
void CHtmlCtrl::OnRendererGone() {
  if (!m_gonePanel) {
    m_gonePanel = new QWidget(this);
    auto* layout = new QVBoxLayout(m_gonePanel);
    layout->addStretch();
    auto* message = new QLabel(QStringLiteral("网页显示出错，已停止显示。"), m_gonePanel);
    message->setAlignment(Qt::AlignCenter);
    layout->addWidget(message);
    auto* reload = new QPushButton(QStringLiteral("重新载入"), m_gonePanel);
    reload->setObjectName(QStringLiteral("reload"));
    connect(reload, &QPushButton::clicked, this, &CHtmlCtrl::Refresh);
    layout->addWidget(reload, 0, Qt::AlignCenter);
    layout->addStretch();
    m_stack->addWidget(m_gonePanel);
  }
  m_stack->setCurrentWidget(m_gonePanel);
}

void CHtmlCtrl::ShowView() { m_stack->setCurrentWidget(m_view->Widget()); }

}  // namespace zanbo
