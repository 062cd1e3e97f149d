/*
 * A tabbed browser window whose pages form a doubly linked list in tab order, with m_currentPage
 * the one shown. OpenInBrowser makes the first page on demand through NewPage, which reports an
 * engine that cannot start through the prompts. Pressing Enter in the address box either reuses
 * the current page or links a new page after it. Closing a tab unlinks and deletes its page, but
 * the last page is blanked instead. The tab strip's signals are blocked around each change the
 * code makes, so OnSelChange reacts only to the user's tab clicks.
 */
#include "ui/browser/CBrowserDlg.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolButton>
#include <QUrl>

#include "ui/DialogUnits.h"
#include "ui/GbkText.h"
#include "ui/MakerSite.h"
#include "ui/Prompts.h"
#include "ui/WindowTitle.h"
#include "ui/browser/CBrowserPage.h"
#include "ui/controls/CSkinToolBar.h"
#include "ui/controls/ResourceBitmap.h"

namespace zanbo {

namespace {

constexpr int kTabStrip = 1012;
constexpr int kAddressBox = 1040;
constexpr int kBack = 1041, kForward = 1042, kStop = 1043, kRefresh = 1044, kHome = 1045;
constexpr int kCloseTab = 1046;
constexpr int kCloseBitmap = 135, kToolBarBitmap = 146;

// Template 133 in dialog units, and the font that stands in for its own.
constexpr int kTemplateWidth = 618, kTemplateHeight = 439;
QFont DialogFont() { return QFont(QStringLiteral("WenQuanYi Micro Hei"), 8); }

QString BlankPage() { return QStringLiteral("about:blank"); }
QString BlankCaption() { return QStringLiteral("空白页"); }

// True for a key press of either Return or keypad Enter; any other event, key releases included,
// gives false.
bool IsEnter(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

CBrowserDlg::CBrowserDlg(Prompts& prompts, QString enginePlugin)
    : m_prompts(prompts), m_engine(std::move(enginePlugin)) {
  setWindowTitle(WindowTitle());
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setFont(DialogFont());

  CreateToolBar();
  auto* label = new QLabel(QStringLiteral("地址"), this);
  label->setGeometry(12, 65, 36, 21);
  m_addressBox = new QComboBox(this);
  m_addressBox->setObjectName(QString::number(kAddressBox));
  m_addressBox->setEditable(true);
  m_addressBox->setInsertPolicy(QComboBox::NoInsert);
  // The box hands keys to its edit field directly, past any filter on the field.
  m_addressBox->installEventFilter(this);
  m_addressBox->lineEdit()->installEventFilter(this);
  m_tabStrip = new QTabBar(this);
  m_tabStrip->setObjectName(QString::number(kTabStrip));
  m_tabStrip->setElideMode(Qt::ElideRight);
  m_tabStrip->setUsesScrollButtons(true);
  m_tabStrip->setExpanding(false);
  // Tabs keep their own width up to 16em, with longer text elided at the right, and extra tabs
  // scroll rather than shrink.
  m_tabStrip->setStyleSheet(QStringLiteral("QTabBar::tab { max-width: 16em; }"));
  connect(m_tabStrip, &QTabBar::currentChanged, this, &CBrowserDlg::OnSelChange);
  m_closeTab = new QToolButton(this);
  m_closeTab->setObjectName(QString::number(kCloseTab));
  m_closeTab->setAutoRaise(true);
  if (m_toolBar) {
    const QString cross = ResourceBitmapPath(kCloseBitmap);
    m_closeTab->setIcon(QPixmap(cross));
    m_closeTab->setIconSize(QSize(8, 7));
  }
  connect(m_closeTab, &QToolButton::clicked, this, &CBrowserDlg::OnCloseTab);

  const DialogUnits units(font());
  resize(units.X(kTemplateWidth), units.Y(kTemplateHeight));
}

CBrowserDlg::~CBrowserDlg() { FreeAllPages(); }

void CBrowserDlg::CreateToolBar() {
  auto* toolBar = new CSkinToolBar(this);
  toolBar->setMovable(false);
  toolBar->setContentsMargins(4, 4, 0, 0);
  // Without its images the toolbar is deleted and m_toolBar stays null, so the layout and the
  // close button's icon go without it.
  if (!toolBar->SetImageLists(32, kToolBarBitmap, kToolBarBitmap, kToolBarBitmap)) {
    delete toolBar;
    return;
  }
  const struct {
    int command;
    const char* caption;
  } buttons[] = {
      {kBack, "后退"}, {kForward, "前进"}, {kStop, "停止"}, {kRefresh, "刷新"}, {kHome, "主页"}};
  for (int i = 0; i < 5; ++i) {
    toolBar->AddButton(buttons[i].command, QString::fromUtf8(buttons[i].caption), i)
        ->setObjectName(QString::number(buttons[i].command));
  }
  toolBar->SetSizes(QSize(53, 53), QSize(32, 32));
  connect(toolBar, &CSkinToolBar::CommandIssued, this, &CBrowserDlg::OnToolBarCommand);
  m_toolBar = toolBar;
}

void CBrowserDlg::OnToolBarCommand(int commandId) {
  // Home is handled before the page check; the other four commands act on the current page and do
  // nothing without one.
  if (commandId == kHome) return OnHome();
  if (!m_currentPage) return;
  switch (commandId) {
    case kBack:
      return m_currentPage->GoBack();
    case kForward:
      return m_currentPage->GoForward();
    case kStop:
      return m_currentPage->Stop();
    case kRefresh:
      return m_currentPage->Refresh();
  }
}

void CBrowserDlg::OpenInBrowser(const std::string& gbkAddress) {
  // The first page is made only when none exists; when the engine cannot start, the method returns
  // before anything is shown.
  if (!m_firstPage && !CreateFirstPage()) return;
  const QString address = gbkAddress.empty() ? BlankPage() : FromGbk(gbkAddress);
  m_currentPage->Navigate(address);
  m_currentPage->address = address;
  m_addressBox->setEditText(address);
  // Cleared so the next address typed opens a new tab instead of replacing the page just shown.
  m_reuse = false;
  show();
  raise();
  activateWindow();
}

bool CBrowserDlg::CreateFirstPage() {
  CBrowserPage* page = NewPage();
  if (!page) return false;
  {
    // Blocked so inserting the first tab does not reach OnSelChange before the page list and count
    // are set.
    const QSignalBlocker quiet(m_tabStrip);
    m_tabStrip->insertTab(0, BlankCaption());
  }
  m_pageCount = 1;
  // The fresh blank page may take the first address typed.
  m_reuse = true;
  m_firstPage = m_currentPage = page;
  page->address = BlankPage();
  m_addressBox->setEditText(page->address);
  LayOut();
  return true;
}

// The engine starts with the first page; when it cannot, the user hears so each time.
CBrowserPage* CBrowserDlg::NewPage() {
  WebEngine* engine = m_engine.Engine();
  if (!engine) {
    m_prompts.Message(this, QStringLiteral("网页浏览组件无法启动，不能在线浏览。"));
    return nullptr;
  }
  auto* page = new CBrowserPage(*engine, this);
  page->SetOwnerTabStrip(m_tabStrip);
  connect(page, &CHtmlCtrl::downloadRequested, this,
          [this](const QUrl& address) { emit downloadOffered(address.toString()); });
  page->setGeometry(PageRect());
  return page;
}

bool CBrowserDlg::eventFilter(QObject* watched, QEvent* event) {
  // Enter in either the box or its edit field opens the typed address and is consumed there.
  if ((watched == m_addressBox || watched == m_addressBox->lineEdit()) && IsEnter(event)) {
    OnAddressEntered();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Enter anywhere else (the tab strip, the toolbar) neither closes nor activates anything.
void CBrowserDlg::keyPressEvent(QKeyEvent* event) {
  if (IsEnter(event)) return event->accept();
  QDialog::keyPressEvent(event);
}

void CBrowserDlg::OnAddressEntered() {
  QString text = m_addressBox->currentText();
  if (text.isEmpty()) text = BlankPage();
  // With 20 pages already, or no page yet, Enter does nothing.
  if (m_pageCount >= kMaxPages || !m_currentPage) return;
  const int selected = std::max(m_tabStrip->currentIndex(), 0);
  // A reusable page takes the address itself and the flag is spent. Otherwise a new page is linked
  // right after the current one and its tab is inserted at the next position, so list order stays
  // equal to tab order.
  if (m_reuse) {
    m_reuse = false;
  } else {
    CBrowserPage* page = NewPage();
    if (!page) return;
    page->address = text;  // the address box keeps it as the page comes forward
    page->previous = m_currentPage;
    page->next = m_currentPage->next;
    if (page->next) page->next->previous = page;
    m_currentPage->next = page;
    ++m_pageCount;
    {
      const QSignalBlocker quiet(m_tabStrip);
      m_tabStrip->insertTab(selected + 1, BlankCaption());
    }
    // ShowOnly makes the new page current, so the lines below navigate it.
    ShowOnly(selected + 1);
  }
  m_currentPage->address = text;
  m_currentPage->Navigate(text);
  m_currentPage->setGeometry(PageRect());
  m_tabStrip->setFocus();
}

void CBrowserDlg::OnSelChange(int index) {
  if (index < 0 || index >= m_pageCount) return;
  ShowOnly(index);
}

void CBrowserDlg::OnCloseTab() {
  if (!m_currentPage) return;
  m_currentPage->Stop();
  // The only page is never removed: it goes back to a blank page and becomes reusable.
  if (m_pageCount <= 1) {
    m_reuse = true;
    m_currentPage->Navigate(BlankPage());
    m_currentPage->address = BlankPage();
    m_tabStrip->setTabText(0, BlankPage());
    return;
  }
  CBrowserPage* closing = m_currentPage;
  int index = 0;
  // The tab index is the number of pages before the closing one.
  for (CBrowserPage* page = closing->previous; page; page = page->previous) ++index;
  {
    const QSignalBlocker quiet(m_tabStrip);
    m_tabStrip->removeTab(index);
  }
  // Unlinks the page from the count and the list; when the first page closes, m_firstPage moves on
  // to the next one.
  --m_pageCount;
  (closing->previous ? closing->previous->next : m_firstPage) = closing->next;
  if (closing->next) closing->next->previous = closing->previous;
  // The page before the closed one is shown; with none before it, the page that followed is now at
  // index 0 and is shown. Closing tab 3 of 5 shows tab 2; closing tab 0 shows the new tab 0.
  if (closing->previous) --index;
  delete closing;
  ShowOnly(index);
}

void CBrowserDlg::OnHome() {
  if (!m_currentPage) return;
  m_reuse = false;
  const QString home = MakerSiteHost();
  m_currentPage->Navigate(home);
  m_currentPage->address = home;
  m_addressBox->setEditText(home);
}

void CBrowserDlg::ShowOnly(int index) {
  int position = 0;
  // Walks the list in tab order; an index with no page leaves m_currentPage as it was.
  for (CBrowserPage* page = m_firstPage; page; page = page->next, ++position) {
    if (position == index) {
      m_currentPage = page;
      page->show();
      page->raise();
    } else {
      page->hide();
    }
  }
  const QSignalBlocker quiet(m_tabStrip);
  m_tabStrip->setCurrentIndex(index);
  m_addressBox->setEditText(m_currentPage->address);
}

void CBrowserDlg::FreeAllPages() {
  while (m_firstPage) {
    CBrowserPage* next = m_firstPage->next;
    delete m_firstPage;
    m_firstPage = next;
  }
  m_currentPage = nullptr;
  m_pageCount = 0;
  // Blocked so removing the tabs does not call OnSelChange on pages already deleted.
  const QSignalBlocker quiet(m_tabStrip);
  while (m_tabStrip->count()) m_tabStrip->removeTab(0);
}

// The close box frees every page and hides the window.
void CBrowserDlg::closeEvent(QCloseEvent* event) {
  FreeAllPages();
  QDialog::closeEvent(event);
}

void CBrowserDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayOut();
}

// Starts below the tab strip, which ends at y 115, with a 2-pixel margin on the other three sides.
QRect CBrowserDlg::PageRect() const { return QRect(2, 115, width() - 4, height() - 117); }

void CBrowserDlg::LayOut() {
  const int cx = width();
  // The toolbar spans the top at its preferred height; the other controls sit at fixed pixel
  // offsets from the left and right edges.
  if (m_toolBar) m_toolBar->setGeometry(0, 0, cx, m_toolBar->sizeHint().height());
  m_addressBox->setGeometry(50, 65, cx - 52, 21);
  m_tabStrip->setGeometry(2, 93, cx - 4, 22);
  m_closeTab->setGeometry(cx - 24, 86, 12, 12);
  m_closeTab->raise();
  for (CBrowserPage* page = m_firstPage; page; page = page->next) page->setGeometry(PageRect());
}

}  // namespace zanbo
