/*
 * Builds the main window's controls at dialog-unit positions and wires its timers, toolbar, system
 * menu, tray icon and companion windows to it. The constructor's order matters: controls first,
 * then the toolbar and other start-up steps, and last the status bar, which ends with the first
 * layout pass. After that, the event filter on the client widget lays out the controls on resize,
 * paints the kind icons and shows their tooltips, while ApplySkin recolours the client. Closing
 * goes through done(), which closes the call gate and hides the companions. The destructor's
 * ShutDown then stops the jobs, saves the window state and removes the tray icon, and it runs only
 * once.
 */
#include "ui/CGrabberDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "jobs/RunProgress.h"
#include "persist/DataPaths.h"
#include "persist/History.h"
#include "persist/SettingsRecord.h"
#include "persist/WindowState.h"
#include "persist/WindowStateFile.h"
#include "ui/ApplicationIcon.h"
#include "ui/CommandIds.h"
#include "ui/DialogFont.h"
#include "ui/MainLayout.h"
#include "ui/MainMenuBar.h"
#include "ui/MainToolbar.h"
#include "ui/MakerSite.h"
#include "ui/PacedCall.h"
#include "ui/RunProgressView.h"
#include "ui/RunTextFeed.h"
#include "ui/SkinColours.h"
#include "ui/StatusBarParts.h"
#include "ui/TrayIcon.h"
#include "ui/WindowTitle.h"
#include "ui/browser/CBrowserDlg.h"
#include "ui/controls/CSkinButton.h"
#include "ui/controls/CSkinToolBar.h"
#include "ui/floatwnd/CFloatWnd.h"

namespace zanbo {
namespace {

// Template 102 in dialog units: the client area and the controls that keep their place.
constexpr int kTemplateWidth = 592, kTemplateHeight = 421;

// The time in milliseconds that ShutDown gives JobController::Shutdown when the window is
// destroyed.
constexpr int kShutdownBudgetMs = 10000;

// The painted icons in their order: select all, select none and the six kinds.
const QString kIconNames[KindIcons::kCount] = {
    QStringLiteral("全选"), QStringLiteral("不选"), QStringLiteral("网页"), QStringLiteral("文本"),
    QStringLiteral("图片"), QStringLiteral("音乐"), QStringLiteral("动画"), QStringLiteral("视频")};

// Changes only the Base role, the background of text entry areas, and keeps the widget's other
// palette colours; ApplySkin uses it for the panes and both combo boxes.
void SetBase(QWidget* widget, QColor colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, colour);
  widget->setPalette(palette);
}

}  // namespace

CGrabberDlg::CGrabberDlg(const Services& services)
    : m_services(services), m_appIcon(ApplicationIcon()), m_units(DialogFont()) {
  setWindowTitle(WindowTitle());
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setWindowIcon(m_appIcon);
  setMinimumSize(kMinMainWidth, kMinMainHeight);
  setMaximumSize(kMaxMainWidth, kMaxMainHeight);
  setFont(DialogFont());
  // SetTimer and KillTimer take ids 1 and 2 and index id - 1 here: timer 1 drives OnScheduleTimer,
  // timer 2 the timed download's countdown.
  for (int i = 0; i < 2; ++i) {
    m_timers[i] = new QTimer(this);
    m_timers[i]->setObjectName(QStringLiteral("timer%1").arg(i + 1));
  }
  connect(m_timers[0], &QTimer::timeout, this, &CGrabberDlg::OnScheduleTimer);
  connect(m_timers[1], &QTimer::timeout, this, [this] { m_timed.OnCountdownTick(); });
  // A burst of SaveWindowState calls only replaces m_stateBytes; the paced call then writes the
  // latest bytes at most once per kStateSaveMs (500 ms).
  m_stateSaves = new PacedCall(this, kStateSaveMs, [this] { WriteWindowStateFile(m_stateBytes); });

  // CreateToolBar and CreateStatusBar place their widgets inside m_client, and the depth box
  // filled below is created here, so this call must come first.
  CreateControls();
  CreateToolBar();
  CreateSystemMenu();
  InitDataPaths();
  RefreshRecentAddresses(*this);
  // The eleven entries give indices 0 to 10; DepthIndex hands the selected index to workers, or -1
  // when the window cannot answer.
  m_depthBox->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                        QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                        QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                        QStringLiteral("9"), QStringLiteral("不限")});
  RestoreWindowState();
  // Seeds m_kindBits from the boxes as restored, before any worker reads KindBoxes; later changes
  // arrive through the queued toggled connections.
  CopyKindBoxes();
  m_panes[0]->setPlainText(QStringLiteral("点击“开始”"));
  m_panes[1]->clear();
  // Comes after the toolbar and panes exist, because it ends with a layout pass that reads their
  // geometry.
  CreateStatusBar();
  // Tray commands go through PostCommand and so run queued on the window thread; the lambda reads
  // g_windowState each time it is called, and an unset notificationArea is asked of
  // TrayIcon::AreaAvailable.
  m_tray = new TrayIcon(
      this, m_appIcon, [this](int id) { PostCommand(id); },
      [] { return g_windowState.floatingShown != 0; },
      m_services.notificationArea.value_or(TrayIcon::AreaAvailable()));
  connect(m_tray, &TrayIcon::Clicked, this, &CGrabberDlg::ToggleMainWindow);
  new RunProgressView(this, m_statusParts[2], m_tray);
  // ShutDown sets this back to nullptr before the window goes away.
  m_services.floatWnd->SetMainWindow(this);
  connect(m_services.browser, &CBrowserDlg::downloadOffered, this, &CGrabberDlg::OfferAddress);
}

// A second call does nothing, because ShutDown checks m_shutDown.
CGrabberDlg::~CGrabberDlg() { ShutDown(); }

void CGrabberDlg::CreateControls() {
  // The controls inside m_client are placed by absolute geometry, not by a layout, so the event
  // filter installed below is what moves them when the client resizes.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_menuBar = new MainMenuBar(this, [this](int id) { PostCommand(id); });
  layout->setMenuBar(m_menuBar);
  m_client = new QWidget(this);
  m_client->setAutoFillBackground(true);
  m_client->installEventFilter(this);
  layout->addWidget(m_client);

  // Converts dialog units through m_units and names the widget after its control id; id 0 leaves
  // it unnamed. For example, the Start button sits at 539,52 and is 49 by 29 units.
  auto place = [this](QWidget* w, int id, int x, int y, int cx, int cy) {
    if (id) w->setObjectName(QString::number(id));
    w->setGeometry(m_units.Rect(x, y, cx, cy));
  };
  m_startButton = new CSkinButton(QStringLiteral("开始"), m_client);
  m_startButton->setDefault(true);
  place(m_startButton, ctl::kStartButton, 539, 52, 49, 29);
  connect(m_startButton, &QPushButton::clicked, this, [this] { OnCommand(cmd::kStart); });

  place(new QLabel(QStringLiteral("网 址"), m_client), 0, 8, 61, 48, 12);
  m_addressBox = new QComboBox(m_client);
  m_depthBox = new QComboBox(m_client);
  for (QComboBox* box : {m_addressBox, m_depthBox}) {
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
  }
  place(m_addressBox, ctl::kAddressBox, 50, 59, 422, 12);
  // Keeps the placed width but takes the height the combo box asks for, instead of the template's
  // 12 units.
  m_addressBox->resize(m_addressBox->width(), m_addressBox->sizeHint().height());
  m_depthLabel = new QLabel(QStringLiteral("层"), m_client);
  place(m_depthLabel, ctl::kDepthLabel, 476, 61, 22, 12);
  place(m_depthBox, ctl::kDepthBox, 504, 59, 31, 12);
  m_depthBox->resize(m_depthBox->width(), m_depthBox->sizeHint().height());

  // The two radio buttons start a group each: the handlers decide which is checked.
  m_selectAll = new QRadioButton(kIconNames[0], m_client);
  m_selectNone = new QRadioButton(kIconNames[1], m_client);
  place(m_selectAll, ctl::kSelectAll, 30, 89, 10, 10);
  place(m_selectNone, ctl::kSelectNone, 30, 125, 10, 10);
  for (QRadioButton* radio : {m_selectAll, m_selectNone}) radio->setAutoExclusive(false);
  connect(m_selectAll, &QRadioButton::clicked, this, [this] { OnCommand(cmd::kSelectAll); });
  connect(m_selectNone, &QRadioButton::clicked, this, [this] { OnCommand(cmd::kSelectNone); });

  // Only as wide as their box, so the captions never show: the window paints icons instead.
  for (int k = 0; k < 6; ++k) {
    m_kinds[k] = new QCheckBox(kIconNames[2 + k], m_client);
    // Box k sits at y = 161 + 36k, so the sixth box (k = 5) is at 341, all 10 by 10 units.
    place(m_kinds[k], ctl::kKinds[k], 30, 161 + 36 * k, 10, 10);
  }
  // The captions do not show, so the buttons and their icons name themselves on hover.
  m_selectAll->setToolTip(kIconNames[0]);
  m_selectNone->setToolTip(kIconNames[1]);
  for (int k = 0; k < 6; ++k) m_kinds[k]->setToolTip(kIconNames[2 + k]);

  for (int pane = 0; pane < 2; ++pane) {
    m_panes[pane] = new QPlainTextEdit(m_client);
    m_panes[pane]->setReadOnly(true);
    m_panes[pane]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  }
  place(m_panes[0], ctl::kDownloadPane, 50, 84, 541, 196);
  place(m_panes[1], ctl::kSavePane, 50, 280, 541, 128);
  // Gathers what workers write for both panes and the address box; OnWindowThread and
  // WaitForWindow flush it before their own change.
  m_runText = new RunTextFeed(this, {m_panes[0], m_panes[1]}, m_addressBox);
  // Queued: select all changes six boxes in one handler, and a worker reads them all at once.
  for (QCheckBox* box : m_kinds)
    connect(box, &QCheckBox::toggled, this, &CGrabberDlg::CopyKindBoxes, Qt::QueuedConnection);

  // Template client size in dialog units, 592 by 421, converted by m_units, plus the menu bar's
  // height.
  resize(m_units.X(kTemplateWidth), m_units.Y(kTemplateHeight) + m_menuBar->sizeHint().height());
}

void CGrabberDlg::CreateToolBar() {
  auto* toolBar = new CSkinToolBar(m_client);
  toolBar->setMovable(false);
  toolBar->setContentsMargins(4, 4, 0, 0);
  FillMainToolbar(*toolBar, m_services.toolbarNormalBitmap, m_services.toolbarHotBitmap);
  toolBar->setGeometry(0, 0, m_client->width(), toolBar->sizeHint().height());
  // Toolbar commands are queued through PostCommand instead of running inside the toolbar's
  // signal.
  connect(toolBar, &CSkinToolBar::CommandIssued, this, &CGrabberDlg::PostCommand);
  m_toolBar = toolBar;
}

// The window manager owns the real system menu; our entry opens with Alt+Space where the
// desktop passes that key on.
void CGrabberDlg::CreateSystemMenu() {
  m_systemMenu = new QMenu(this);
  m_systemMenu->setObjectName(QStringLiteral("systemMenu"));
  QAction* about = m_systemMenu->addAction(QStringLiteral("关于 Zanbo网页下载(&A)..."));
  about->setObjectName(QString::number(kAboutBoxSysCommand));
  connect(about, &QAction::triggered, this, [this] { OnSysCommand(kAboutBoxSysCommand); });
  auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
  // Pops our menu at the window's top-left corner, mapped to screen coordinates.
  connect(shortcut, &QShortcut::activated, this,
          [this] { m_systemMenu->popup(mapToGlobal(QPoint(0, 0))); });
}

void CGrabberDlg::CreateStatusBar() {
  m_statusBar = new StatusBarParts(m_client, {100, 600});
  for (int part = 0; part < 3; ++part) m_statusParts[part] = m_statusBar->Part(part);
  m_statusParts[2]->setText(QStringLiteral("欢迎访问Zanbo工作室网站：") + MakerSiteAddress());
  // At the smallest window the welcome line, or a long run's progress line, would be cut off
  // at part 1's fixed edge.
  QLabel* last = m_statusParts[2];
  // The widest progress line a long run could produce, with 9999 pages, 999 MiB saved and 99:59
  // elapsed; it sizes the last part.
  const QString longRun = QString::fromStdString(
      ProgressText({.pagesDone = 9999, .pagesQueued = 9999, .filesSaved = 99999,
                    .filesFailed = 99, .bytes = 999LL << 20, .bytesPerSecond = 99LL << 20,
                    .seconds = 99 * 60 + 59}));
  // The label's padding beyond its text: if the size hint is 310 and the text advances 300, frame
  // is 10, and that is added to the long line's advance.
  const int frame = last->sizeHint().width() - last->fontMetrics().horizontalAdvance(last->text());
  m_statusBar->SetLastPartMinimum(
      std::max(last->sizeHint().width(), last->fontMetrics().horizontalAdvance(longRun) + frame));
  // A first place on the client's bottom 20 pixels; LayOutControls moves it to suit the current
  // client size.
  m_statusBar->setGeometry(0, m_client->height() - 20, m_client->width() - 2, 20);
  LayOutControls(m_client->size());
}

void CGrabberDlg::LayOutControls(QSize client) {
  // The toolbar and status bar may not exist yet, because the resize at the end of CreateControls
  // comes before them, so their rects are read and written back only when present.
  if (!m_panes[0] || !m_panes[1]) return;
  MainControlRects r{};
  if (m_toolBar) r.toolbar = m_toolBar->geometry();
  r.addressBox = m_addressBox->geometry();
  r.depthLabel = m_depthLabel->geometry();
  r.depthBox = m_depthBox->geometry();
  r.startButton = m_startButton->geometry();
  r.downloadPane = m_panes[0]->geometry();
  r.savePane = m_panes[1]->geometry();
  if (m_statusBar) r.statusBar = m_statusBar->geometry();

  // LayOutMainControls derives the new rects from the current ones and the client size; r.toolbar
  // and r.statusBar are dereferenced only when those widgets exist.
  r = LayOutMainControls(r, client.width(), client.height());
  if (m_toolBar) m_toolBar->setGeometry(*r.toolbar);
  m_addressBox->setGeometry(r.addressBox);
  m_depthLabel->setGeometry(r.depthLabel);
  m_depthBox->setGeometry(r.depthBox);
  m_startButton->setGeometry(r.startButton);
  m_panes[0]->setGeometry(r.downloadPane);
  m_panes[1]->setGeometry(r.savePane);
  if (m_statusBar) m_statusBar->setGeometry(*r.statusBar);
}

// Only m_client's resize, paint and tooltip events are handled. The tooltip case returns true so
// the event stops here, and IconAt's negative result off any icon hides the tooltip.
bool CGrabberDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_client && event->type() == QEvent::Resize) {
    LayOutControls(m_client->size());
  } else if (watched == m_client && event->type() == QEvent::Paint) {
    QPainter painter(m_client);
    m_kindIcons.Paint(painter);
  } else if (watched == m_client && event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int icon = KindIcons::IconAt(help->pos());
    if (icon >= 0)
      QToolTip::showText(help->globalPos(), kIconNames[icon], m_client);
    else
      QToolTip::hideText();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void CGrabberDlg::ApplySkin(int index) {
  // ClampSkin keeps the index inside the Skins table (above 9 means 9); the byte stored in
  // g_windowState is what the window state saves.
  m_skin = ClampSkin(index);
  g_windowState.skin = static_cast<uint8_t>(m_skin);
  const QColor colour = SkinColour();
  QPalette palette = m_client->palette();
  palette.setColor(QPalette::Window, colour);
  m_client->setPalette(palette);
  // The panes and the edit fields take the skin as their text background too.
  for (QWidget* w : {static_cast<QWidget*>(m_panes[0]), static_cast<QWidget*>(m_panes[1]),
                     static_cast<QWidget*>(m_addressBox), static_cast<QWidget*>(m_depthBox)})
    SetBase(w, colour);
  update();
}

QColor CGrabberDlg::SkinColour() const { return QColor(Skins()[m_skin].colour); }

// A hidden window can be brought back only from the tray icon, so without it HideMainWindow
// minimises instead.
bool CGrabberDlg::CanHide() const { return m_tray && m_tray->IsShown(); }

void CGrabberDlg::HideMainWindow() {
  if (CanHide())
    hide();
  else
    showMinimized();
}

void CGrabberDlg::ToggleMainWindow() {
  // A minimised window counts as not shown, so toggling brings it forward.
  if (isVisible() && !isMinimized()) {
    HideMainWindow();
    return;
  }
  ComeForward();
}

void CGrabberDlg::ComeForward() {
  showNormal();
  raise();
  activateWindow();
}

void CGrabberDlg::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // A minimised window lives on as the tray icon only, after the default handling.
  if (event->type() == QEvent::WindowStateChange && isMinimized() && CanHide()) {
    // The zero timer lets the minimise finish first; the check repeats because the window may be
    // restored before the timer fires.
    QTimer::singleShot(0, this, [this] {
      if (isMinimized()) hide();
    });
  }
}

// accept ends with result 1, while OnExit and reject end with result 2; all of them pass through
// done.
void CGrabberDlg::accept() { done(1); }

void CGrabberDlg::reject() {
  // closeToTray is read from the settings record at each close, so a changed setting applies at
  // once.
  if (ReadSettingsRecord().closeToTray == 1)
    HideMainWindow();
  else
    done(2);
}

void CGrabberDlg::done(int result) {
  // From here on no worker waits for this window, and no question stays open.
  m_gate.Close();
  // With the gate closed, later worker questions get their fallback instead of waiting; rejecting
  // the open boxes ends any question already shown.
  for (QMessageBox* box : findChildren<QMessageBox*>()) box->reject();
  // The program ends with this window. Its companions go with it now, while the event loop
  // still shows that on screen: the shutdown that follows may take seconds, and a floating
  // window left behind would answer nothing.
  m_services.floatWnd->hide();
  m_services.browser->hide();
  QDialog::done(result);
}

void CGrabberDlg::ShutDown() {
  if (m_shutDown) return;
  m_shutDown = true;
  m_gate.Close();
  // Its blocking calls were just released; after this it never reaches the window.
  m_updateCheck.Abandon();
  // The companions are unhooked and hidden, then the controller gets its 10-second budget. The
  // state is saved only after that, directly rather than through the paced call, and the tray icon
  // goes last.
  m_services.floatWnd->SetMainWindow(nullptr);
  m_services.browser->done(2);
  m_services.browser->FreeAllPages();
  m_services.floatWnd->hide();
  m_controller.Shutdown(kShutdownBudgetMs);
  SaveWindowStateNow();
  m_tray->Remove();
}

}  // namespace zanbo
