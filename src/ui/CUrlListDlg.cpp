/*
 * Shows the URL list as an editable table of numbered addresses and writes it to the queue file on
 * OK. The timed form also takes a repeat count, a start-now flag and an interval in days, hours
 * and minutes, which go to the global repeat settings. Addresses are edited in place through a
 * cell editor registered for the address column. Delete, the context menu and the buttons all
 * reach DeleteSelectedRow, Export, Import, accept or reject, mostly through OnCommand. An
 * application-wide event filter is installed in the constructor and removed in the destructor, so
 * that the Delete key is caught wherever the focus is.
 */
#include "ui/CUrlListDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <cstdlib>

#include "crawl/CrawlState.h"
#include "jobs/TimedDownload.h"
#include "persist/AddressLinesFile.h"
#include "persist/DataPaths.h"
#include "persist/Schedule.h"
#include "persist/UrlListFile.h"
#include "platform/FileSystem.h"
#include "ui/DialogUnits.h"
#include "ui/GbkText.h"
#include "ui/ListFileChooser.h"
#include "ui/Prompts.h"
#include "ui/controls/CCellEdit.h"
#include "ui/controls/CSkinButton.h"
#include "ui/controls/CUrlListCtrl.h"

namespace zanbo {
namespace {

// The stand-in for the template's font, as for the main window: 6 x 13 pixel base units.
QFont DialogFont() { return QFont(QStringLiteral("WenQuanYi Micro Hei"), 8); }

constexpr int kTemplateWidth = 396, kTemplateHeight = 385;

// A row still holding the starting text, in exactly one of these two spellings, counts as empty:
// it is left out of Addresses and so out of the saved list and the export.
bool IsPlaceholder(const QString& address) {
  return address == QStringLiteral("http://www.") || address == QStringLiteral("HTTP://WWW.");
}

}  // namespace

// With timed false the schedule fields and the start-now box stay disabled, and accept writes only
// the list.
CUrlListDlg::CUrlListDlg(QWidget* parent, bool timed, Prompts& prompts, ListFileChooser& files)
    : QDialog(parent), m_timed(timed), m_prompts(prompts), m_files(files) {
  setWindowTitle(QStringLiteral("网址列表"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setFont(DialogFont());
  if (parent) setWindowIcon(parent->windowIcon());
  CreateControls();

  m_editor = new CCellEdit(this, m_list);
  m_editor->setObjectName(QStringLiteral("cellEditor"));
  m_editor->Register(CUrlListCtrl::kAddressColumn);
  m_list->setColumnCount(2);
  m_list->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("网页地址")});
  m_list->setColumnWidth(0, 42);
  m_list->setColumnWidth(1, 518);
  // The table opens with one placeholder row numbered 1, so FirstRowIsEmpty holds until an address
  // is typed over it.
  AddRow(QStringLiteral("http://www."));
  // The row geometry of the list relies on this font.
  m_listFont = QFont(QStringLiteral("Arial"));
  m_listFont.setPixelSize(20);
  m_listFont.setWeight(QFont::Normal);
  m_list->setFont(m_listFont);
  m_editor->setFont(m_listFont);
  // The header speaks in the dialog's font, not in the big one of the rows.
  m_list->horizontalHeader()->setFont(font());
  m_list->setShowGrid(true);

  // The defaults are 1 repetition and an interval of 0 days, 0 hours and 1 minute. The fields are
  // found by their object name, the decimal id that place sets, so CreateControls must have run
  // first.
  if (m_timed) {
    const struct {
      int id;
      const char* text;
    } fields[] = {{kRepeatCountId, "1"}, {kDaysId, "0"}, {kHoursId, "0"}, {kMinutesId, "1"}};
    for (const auto& field : fields) {
      QLineEdit* edit = findChild<QLineEdit*>(QString::number(field.id));
      edit->setEnabled(true);
      edit->setText(QString::fromLatin1(field.text));
    }
    m_startAtOnce->setEnabled(true);
    m_startAtOnce->setChecked(true);
  }
  // The Delete key anywhere in the dialog deletes the selected row.
  qApp->installEventFilter(this);
}

CUrlListDlg::~CUrlListDlg() { qApp->removeEventFilter(this); }

void CUrlListDlg::CreateControls() {
  const DialogUnits units(font());
  resize(units.X(kTemplateWidth), units.Y(kTemplateHeight));
  // Positions are given in template units and turned into pixels of the dialog font by
  // DialogUnits; the object name is set only for a nonzero id.
  auto place = [&](QWidget* w, int id, int x, int y, int cx, int cy) {
    if (id) w->setObjectName(QString::number(id));
    w->setGeometry(units.Rect(x, y, cx, cy));
  };
  auto label = [&](const QString& text, int x, int y, int cx, int cy) {
    auto* l = new QLabel(text, this);
    place(l, 0, x, y, cx, cy);
    return l;
  };
  // These fields take digits only, or nothing. They start disabled and only the timed constructor
  // enables them.
  auto digits = [&](int id, int x, int y, int cx, int cy) {
    auto* edit = new QLineEdit(this);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setEnabled(false);
    place(edit, id, x, y, cx, cy);
    return edit;
  };

  label(QStringLiteral("请输入要下载的网址（单击当前行：编辑。单击下一行或双击：添加。拖动：复制。"
                       "del键：删除）"),
        8, 8, 373, 11);
  label(QStringLiteral("重复次数：（0代表无限次）"), 8, 23, 100, 10);
  digits(kRepeatCountId, 110, 21, 30, 12);
  m_startAtOnce = new QCheckBox(QStringLiteral("立即开始"), this);
  m_startAtOnce->setLayoutDirection(Qt::RightToLeft);  // text on the left
  m_startAtOnce->setEnabled(false);
  place(m_startAtOnce, kStartAtOnceId, 155, 23, 44, 10);
  place(new QGroupBox(this), 0, 7, 33, 199, 19);
  label(QStringLiteral("时间间隔:"), 9, 39, 36, 10);
  digits(kDaysId, 56, 38, 19, 12);
  label(QStringLiteral("天"), 79, 39, 11, 10);
  digits(kHoursId, 94, 38, 19, 12);
  label(QStringLiteral("时"), 117, 39, 11, 10);
  digits(kMinutesId, 132, 38, 19, 12);
  label(QStringLiteral("分"), 155, 39, 11, 10);
  // The interval is taken in whole minutes: the seconds stay hidden in both forms.
  digits(kSecondsId, 170, 38, 19, 12)->hide();
  label(QStringLiteral("秒"), 193, 39, 11, 10)->hide();

  auto* importButton = new QPushButton(QStringLiteral("导入"), this);
  place(importButton, kImportId, 252, 35, 30, 18);
  importButton->setAutoDefault(false);
  connect(importButton, &QPushButton::clicked, this, [this] { OnCommand(kImportId); });
  auto* exportButton = new QPushButton(QStringLiteral("导出"), this);
  place(exportButton, kExportId, 348, 35, 30, 18);
  exportButton->setAutoDefault(false);
  connect(exportButton, &QPushButton::clicked, this, [this] { OnCommand(kExportId); });

  m_list = new CUrlListCtrl(this);
  place(m_list, kListId, 7, 54, 382, 301);
  m_list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_list, &QWidget::customContextMenuRequested, this, &CUrlListDlg::ShowContextMenu);

  m_ok = new CSkinButton(QStringLiteral("确定"), this);
  place(m_ok, 1, 70, 359, 39, 19);
  m_ok->SetCaptionStyle(CSkinButton::kSmallCaptions);
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &CUrlListDlg::accept);
  m_cancel = new CSkinButton(QStringLiteral("取消"), this);
  place(m_cancel, 2, 286, 359, 39, 19);
  m_cancel->SetCaptionStyle(CSkinButton::kSmallCaptions);
  m_cancel->setAutoDefault(false);
  connect(m_cancel, &QPushButton::clicked, this, &CUrlListDlg::reject);
}

// Ids 1 and 2 are the OK and Cancel ids, as named by the buttons and the context menu; any other
// id does nothing.
void CUrlListDlg::OnCommand(int id) {
  switch (id) {
    case kDeleteCommand:
      DeleteSelectedRow();
      break;
    case kExportId:
      Export();
      break;
    case kImportId:
      Import();
      break;
    case 1:
      accept();
      break;
    case 2:
      reject();
      break;
    default:
      break;
  }
}

void CUrlListDlg::ShowContextMenu(const QPoint& viewportPos) {
  QMenu menu(this);
  const struct {
    int id;
    QString text;
  } items[] = {{kDeleteCommand, QStringLiteral("删除")},
               {1, QStringLiteral("确定")},
               {2, QStringLiteral("取消")}};
  for (const auto& item : items) {
    QAction* action = menu.addAction(item.text);
    action->setObjectName(QString::number(item.id));
    connect(action, &QAction::triggered, this, [this, id = item.id] { OnCommand(id); });
  }
  activateWindow();
  menu.exec(m_list->viewport()->mapToGlobal(viewportPos));
}

// Removes the lowest selected row and renumbers the rows after it. Example: in rows numbered 1 to
// 4, deleting index 1 moves the old rows 3 and 4 to indices 1 and 2, renumbers them 2 and 3, and
// selects index 1.
void CUrlListDlg::DeleteSelectedRow() {
  auto selectedRow = [this] {
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex& index : rows)
      if (first < 0 || index.row() < first) first = index.row();
    return first;
  };
  int row = selectedRow();
  if (row < 0 || row >= m_list->rowCount()) return;
  // An edit of the deleted row itself is dropped with Escape. Any other edit is committed, which
  // can change the selection, so the row is looked up again.
  if (m_editor->IsEditing()) {
    // An edit left open would store its text over whichever row moves into its place.
    if (m_editor->EditedRow() == row) {
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      m_editor->HandleKey(&escape);
    } else {
      m_editor->CommitEdit();
      row = selectedRow();
      if (row < 0 || row >= m_list->rowCount()) return;
    }
  }
  m_list->removeRow(row);
  for (int j = row; j < m_list->rowCount(); ++j) m_list->SetCellText(j, 0, QString::number(j + 1));
  if (row < m_list->rowCount()) m_list->selectRow(row);
}

// Only the first row is checked: a placeholder there makes the list count as empty even when later
// rows hold addresses.
bool CUrlListDlg::FirstRowIsEmpty() const {
  return m_list->rowCount() == 0 ||
         IsPlaceholder(m_list->CellText(0, CUrlListCtrl::kAddressColumn));
}

std::vector<std::string> CUrlListDlg::Addresses() const {
  std::vector<std::string> addresses;
  for (int row = 0; row < m_list->rowCount(); ++row) {
    const QString address = m_list->CellText(row, CUrlListCtrl::kAddressColumn);
    if (!IsPlaceholder(address)) addresses.push_back(ToGbk(address));
  }
  return addresses;
}

void CUrlListDlg::AddRow(const QString& address) {
  const int row = m_list->rowCount();
  m_list->InsertRow(row, QString::number(row + 1), address);
}

int CUrlListDlg::FieldValue(int id) const {
  return std::atoi(findChild<QLineEdit*>(QString::number(id))->text().toLatin1().constData());
}

void CUrlListDlg::accept() {
  // This is set before any check, so a refusal below leaves the repeat count at this value.
  if (m_timed) g_repeatCount = kRepeatWithoutEnd;
  if (FirstRowIsEmpty()) {
    m_prompts.Message(this, QStringLiteral("输入网址为空！"));
    return;
  }
  // A run reads the list by its byte offset: a new list under it would be read out of step.
  if (g_jobRunning) {
    m_prompts.Message(this, QStringLiteral("正在下载，列表暂时不能保存！"));
    return;
  }
  const std::vector<std::string> addresses = Addresses();
  const ListWriteResult written = WriteUrlList(g_queuePath, addresses);
  // written.index counts only the addresses that were written. Example: placeholder, A, then a
  // too-long B gives index 1: row 1 is seen as 0, row 2 as 1, so the loop stops at row 2 and the
  // message says row 3.
  if (written.status == ListWrite::TooLong) {
    int row = 0;  // the row of the address, counting the placeholders left out
    for (size_t seen = 0; row < m_list->rowCount(); ++row) {
      if (IsPlaceholder(m_list->CellText(row, CUrlListCtrl::kAddressColumn))) continue;
      if (seen++ == written.index) break;
    }
    m_prompts.Message(this, QStringLiteral("第%1行的网址太长，不能超过%2个字节！")
                                .arg(row + 1)
                                .arg(kMaxListEntryBytes));
    m_list->selectRow(row);
    return;
  }
  // The old list stays whole; closing would run it as if it were the new one.
  if (written.status == ListWrite::Failed) {
    m_prompts.Message(this, QStringLiteral("保存列表出错！"));
    return;
  }
  if (!m_timed) {
    QDialog::accept();
    return;
  }
  // Stored before the interval is checked, so it stays changed even when the interval is refused.
  g_timedStarted = m_startAtOnce->isChecked();
  // Read with atoi, so an empty field counts as 0.
  const int days = FieldValue(kDaysId), hours = FieldValue(kHoursId),
            minutes = FieldValue(kMinutesId);
  switch (CheckIntervalFields(days, hours, minutes)) {
    case IntervalError::Days:
      m_prompts.Message(this, QStringLiteral("输入的时间有误！不要大于10天"));
      return;
    case IntervalError::Hours:
      m_prompts.Message(this, QStringLiteral("输入的时间有误！小时应在0到23之间"));
      return;
    case IntervalError::Minutes:
      m_prompts.Message(this, QStringLiteral("输入的时间有误！分钟应在0到59之间"));
      return;
    case IntervalError::None:
      break;
  }
  g_repeatCount = RepeatCountOf(FieldValue(kRepeatCountId));
  g_repeatInterval = RepeatIntervalSeconds(days, hours, minutes);
  QDialog::accept();
}

QString CUrlListDlg::SuggestedFile() const {
  return FromGbk(g_programFolder) + QStringLiteral("/file list.txt");
}

void CUrlListDlg::Export() {
  if (FirstRowIsEmpty()) {
    m_prompts.Message(this, QStringLiteral("输入网址为空！"));
    return;
  }
  QString path;
  // Asks again while the chosen file exists and overwriting is declined; an empty name ends the
  // export with nothing written.
  do {
    path = m_files.SaveFileName(this, SuggestedFile());
    if (path.isEmpty()) return;
  } while (PathExists(ToGbk(path)) && !m_files.ConfirmOverwrite(this));
  // A file that cannot be written is not reported.
  WriteAddressLines(ToGbk(path), Addresses());
}

void CUrlListDlg::Import() {
  const QString path = m_files.OpenFileName(this, SuggestedFile());
  if (path.isEmpty()) return;
  const std::optional<std::vector<std::string>> lines = ReadAddressLines(ToGbk(path));
  // A file that cannot be read leaves the table as it was. An empty file leaves no rows, which
  // FirstRowIsEmpty then treats as empty.
  if (!lines) return;
  // The open edit is closed first, because every row is about to be removed.
  m_editor->CommitEdit();
  m_list->setRowCount(0);
  for (const std::string& line : *lines) AddRow(FromGbk(line));
}

void CUrlListDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Nothing is laid out before the list exists or while the dialog is minimised.
  if (!m_list || isMinimized()) return;
  const int cx = event->size().width(), cy = event->size().height();
  const QRect list = m_list->geometry();
  // The list keeps its top-left corner and stretches to 10 px from the right edge and 44 px from
  // the bottom. The buttons keep their x and width and sit 39 px above the bottom, 29 px high.
  // Example: for a 800 x 600 client area the list ends at y 556 and the buttons start at y 561.
  m_list->setGeometry(list.left(), list.top(), cx - 10 - list.left(), cy - 44 - list.top());
  for (CSkinButton* button : {m_ok, m_cancel})
    button->setGeometry(button->x(), cy - 39, button->width(), 29);
}

bool CUrlListDlg::eventFilter(QObject* watched, QEvent* event) {
  // Only the widget the key is delivered to: Qt offers the same key again to each parent
  // that ignores it.
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    // Acts for the focus widget, or for the dialog itself when nothing has the focus, and only
    // when that widget is this dialog or lies inside it. Keys in other windows are not affected.
    if ((widget == focus || (!focus && widget == this)) && (widget == this || isAncestorOf(widget)))
      DeleteSelectedRow();
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace zanbo
