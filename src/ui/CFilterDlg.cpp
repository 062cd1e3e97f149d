#include "ui/CFilterDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <string_view>
#include <utility>

#include "persist/DataPaths.h"
#include "ui/ApplicationIcon.h"
#include "ui/DialogTemplate.h"
#include "ui/GbkText.h"
#include "ui/Prompts.h"

namespace zanbo {
namespace {

using namespace filter_ctl;

// Alphabetical with only the 26 ASCII letters folded, on the GBK bytes (whose order puts
// the common characters in the order of their reading).
bool LessIgnoringCase(std::string_view a, std::string_view b) {
  auto fold = [](char c) {
    return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  };
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]);
  }
  return a.size() < b.size();
}

// A sorted list box: a keyword goes after every keyword that does not sort after it, so
// equal ones keep the order they came in.
void InsertSorted(QListWidget* list, const QString& keyword) {
  const std::string gbk = ToGbk(keyword);
  int row = list->count();
  while (row > 0 && LessIgnoringCase(gbk, ToGbk(list->item(row - 1)->text()))) --row;
  list->insertItem(row, keyword);
}

}  // namespace

CFilterDlg::CFilterDlg(Prompts& prompts, QWidget* parent) : QDialog(parent), m_prompts(prompts) {
  setWindowTitle(QStringLiteral("过滤列表"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowIcon(ApplicationIcon());
  CreateControls();
  // Each list on its own: a damaged filter.pkz must not leave the allow list out, or saving
  // would write it back empty.
  LoadPart(m_filter, g_filterPath);
  LoadPart(m_allow, g_allowPath);
}

void CFilterDlg::CreateControls() {
  DialogTemplate t(this, 529, 274);
  DialogTemplate::Colour(this, DialogBackground());

  const struct {
    Part* part;
    int left;  // of the frames
    const char* prompt;
    int enableId, ignoreId, inputId, addId, listId, deleteId;
    int ignoreLeft, buttonLeft;
  } halves[] = {
      {&m_filter, 1, "输入需要过滤的关键字（包含这些关键字的网页不会被下载）", kFilterEnable,
       kFilterIgnoreCase, kFilterInput, kFilterAdd, kFilterList, kFilterDelete, 71, 208},
      {&m_allow, 266, "输入可以通过的关键字（包含这些关键字的网页才会下载）", kAllowEnable,
       kAllowIgnoreCase, kAllowInput, kAllowAdd, kAllowList, kAllowDelete, 337, 472},
  };
  for (const auto& h : halves) {
    Part& p = *h.part;
    const int inner = h.left + 9;  // the controls inside the frames
    t.Add<QGroupBox>(0, h.left, 2, 248, 68);
    t.Add<QLabel>(0, h.left + 6, 9, 247, 11, QString::fromUtf8(h.prompt));
    p.enable = t.Add<QCheckBox>(h.enableId, inner, 29, 52, 11, QStringLiteral("开启"));
    p.ignoreCase =
        t.Add<QCheckBox>(h.ignoreId, h.ignoreLeft, 29, 52, 11, QStringLiteral("忽略大小写"));
    p.input = t.Add<QLineEdit>(h.inputId, inner, 48, 194, 16);
    p.add = t.Add<QPushButton>(h.addId, h.buttonLeft, 48, 37, 16, QStringLiteral("添加"));
    t.Add<QGroupBox>(0, h.left, 68, 248, 183);
    p.list = t.Add<QListWidget>(h.listId, inner, 74, 194, 172);
    p.list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    p.remove = t.Add<QPushButton>(h.deleteId, h.buttonLeft, 228, 37, 16, QStringLiteral("删除"));

    p.input->installEventFilter(this);
    connect(p.add, &QPushButton::clicked, this, [this, &p] { Add(p); });
    connect(p.remove, &QPushButton::clicked, this, [&p] { Delete(p); });
    connect(p.enable, &QCheckBox::clicked, this, [&p] { ApplyEnableState(p); });
  }
  // The frames lie beneath the controls they frame.
  for (QGroupBox* frame : findChildren<QGroupBox*>()) frame->lower();

  auto* save = t.Add<QPushButton>(kSave, 96, 257, 33, 14, QStringLiteral("保存"));
  connect(save, &QPushButton::clicked, this, &CFilterDlg::accept);
  auto* cancel = t.Add<QPushButton>(kCancel, 399, 257, 33, 14, QStringLiteral("取消"));
  connect(cancel, &QPushButton::clicked, this, &CFilterDlg::reject);
  // Enter is this dialog's own (keyPressEvent): no button is the default.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
}

void CFilterDlg::LoadPart(Part& part, const std::string& gbkPath) {
  const KeywordListFile file = ReadKeywordList(gbkPath);
  // A missing file leaves the part as made: unchecked and enabled.
  if (file.found == KeywordListFound::Missing) return;
  if (file.found == KeywordListFound::TooShort) {
    part.unreadable = true;
    return;
  }
  part.enable->setChecked(file.list.enabled);
  part.ignoreCase->setChecked(file.list.ignoreCase);
  ApplyEnableState(part);
  for (const std::string& keyword : file.list.keywords) InsertSorted(part.list, FromGbk(keyword));
}

// Added as typed (no trimming, duplicates kept). A keyword the list file cannot hold is
// refused here rather than dropped silently when the list is saved.
void CFilterDlg::Add(Part& part) {
  const QString keyword = part.input->text();
  if (!keyword.isEmpty()) {
    if (ToGbk(keyword).size() >= kKeywordWindow) {
      m_prompts.Message(this, QStringLiteral("关键字太长（最多255个字节），没有添加！"));
      part.input->setFocus();
      return;
    }
    InsertSorted(part.list, keyword);
  }
  part.input->clear();
  part.input->setFocus();
}

// The selection only: tabbing into a list makes a row current without selecting it.
void CFilterDlg::Delete(Part& part) {
  const QList<QListWidgetItem*> selected = part.list->selectedItems();
  if (!selected.isEmpty()) delete part.list->takeItem(part.list->row(selected.first()));
}

// The keywords stay in the list either way.
void CFilterDlg::ApplyEnableState(Part& part) {
  const bool on = part.enable->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(part.ignoreCase), static_cast<QWidget*>(part.list),
                     static_cast<QWidget*>(part.input), static_cast<QWidget*>(part.add),
                     static_cast<QWidget*>(part.remove)})
    w->setEnabled(on);
}

KeywordList CFilterDlg::ListOf(const Part& part) {
  KeywordList list;
  list.enabled = part.enable->isChecked();
  list.ignoreCase = part.ignoreCase->isChecked();
  for (int row = 0; row < part.list->count(); ++row)
    list.keywords.push_back(ToGbk(part.list->item(row)->text()));
  return list;
}

// Enter in an input adds its keyword and goes no further.
bool CFilterDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      for (Part* part : {&m_filter, &m_allow}) {
        if (watched == part->input) {
          Add(*part);
          return true;
        }
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Enter elsewhere: on a push button it presses that button, anywhere else it saves.
void CFilterDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
      button->click();
    else
      accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Each list is written beside its file and renamed over it, so a failed write leaves the old
// file whole. The filter list goes first: when only the allow list fails, the new filter.pkz
// stays.
void CFilterDlg::accept() {
  const std::pair<const Part*, const std::string*> lists[] = {{&m_filter, &g_filterPath},
                                                              {&m_allow, &g_allowPath}};
  for (const auto& [part, path] : lists) {
    if (part->unreadable && part->list->count() == 0) continue;
    if (!WriteKeywordList(*path, ListOf(*part))) {
      m_prompts.Message(this, QStringLiteral("保存列表出错！"));
      return;
    }
  }
  QDialog::accept();
}

}  // namespace zanbo
