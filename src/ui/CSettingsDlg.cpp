#include "ui/CSettingsDlg.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <cstdlib>

#include "persist/DataPaths.h"
#include "persist/OwnSettings.h"
#include "persist/SettingsRecord.h"
#include "platform/FileSystem.h"
#include "ui/ApplicationIcon.h"
#include "ui/DialogTemplate.h"
#include "ui/FolderChooser.h"
#include "ui/GbkText.h"
#include "ui/Prompts.h"
#include "ui/controls/ResourceBitmap.h"
#include "ui/controls/UpDownControl.h"

namespace zanbo {
namespace {

using namespace settings_ctl;

const QString kUnlimited = QStringLiteral("不限");

struct SizeRow {
  const char* label;
  const char* unit;
  int top;  // of the fields
  int minId, maxId;
  uint8_t (SettingsRecord::*min)[2];
  uint8_t (SettingsRecord::*max)[2];
};
// The rows as the dialog shows them; a minimum above its maximum is reported for pictures,
// then video, then audio.
constexpr SizeRow kRows[3] = {
    {"图片", "kb", 167, kPicMin, kPicMax, &SettingsRecord::picMinKb, &SettingsRecord::picMaxKb},
    {"音频", "mb", 187, kMusicMin, kMusicMax, &SettingsRecord::musicMinMb,
     &SettingsRecord::musicMaxMb},
    {"视频", "mb", 207, kMovieMin, kMovieMax, &SettingsRecord::movieMinMb,
     &SettingsRecord::movieMaxMb},
};
constexpr int kCheckOrder[3] = {0, 2, 1};

// "不限", an empty field or anything without leading digits is 0, as atoi reads it.
int SizeValue(const QLineEdit* field) { return std::atoi(field->text().toLatin1().constData()); }

}  // namespace

CSettingsDlg::CSettingsDlg(Prompts& prompts, FolderChooser& folders, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_folders(folders) {
  setWindowTitle(QStringLiteral("设置"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowIcon(ApplicationIcon());
  CreateControls();
  // The stored values, not those of the running job.
  m_record = ReadSettingsRecord();
  ShowRecord(m_record);
  m_fastPace->setChecked(g_jobPace == JobPace::Fast);
  m_steadyPace->setChecked(g_jobPace != JobPace::Fast);
}

void CSettingsDlg::CreateControls() {
  DialogTemplate t(this, 313, 291);
  DialogTemplate::Colour(this, DialogBackground());

  auto* picture = t.Add<QLabel>(0, 6, 5, 40, 35);
  picture->setPixmap(QPixmap(ResourceBitmapPath(105)));
  picture->resize(picture->pixmap().size());
  t.Add<QLabel>(0, 59, 7, 36, 11, QStringLiteral("下载速度"));
  m_speedField = t.Add<QLineEdit>(kSpeed, 102, 6, 28, 12);
  m_speedField->setReadOnly(true);
  auto* spinner = t.Add<UpDownControl>(kSpinner, 130, 7, 11, 11);
  connect(spinner, &UpDownControl::Stepped, this, &CSettingsDlg::StepSpeed);
  t.Add<QLabel>(0, 153, 7, 134, 11, QStringLiteral("（如果下载出问题，请置为1再尝试）"));

  t.Add<QGroupBox>(0, 61, 23, 222, 22, QStringLiteral("关闭窗口时"));
  m_toTray = t.Add<QRadioButton>(kToTray, 88, 31, 72, 12, QStringLiteral("最小化到托盘区"));
  m_exit = t.Add<QRadioButton>(kExit, 195, 31, 72, 12, QStringLiteral("退出程序"));

  t.Add<QGroupBox>(0, 13, 43, 278, 89, QStringLiteral("保存路径"));
  m_byName =
      t.Add<QRadioButton>(kByName, 19, 54, 115, 15, QStringLiteral("按网站名称保存（推荐）"));
  m_byType = t.Add<QRadioButton>(kByType, 19, 69, 179, 15,
                                 QStringLiteral("按资源类型保存(可能覆盖同名文件)"));
  t.Add<QLabel>(0, 19, 92, 77, 11, QStringLiteral("保存到以下位置"));
  m_folder = t.Add<QLineEdit>(kFolder, 19, 108, 225, 19);
  m_folder->setReadOnly(true);
  auto* choose = t.Add<QPushButton>(kChoose, 251, 105, 34, 22, QStringLiteral("选择"));
  connect(choose, &QPushButton::clicked, this, &CSettingsDlg::ChooseFolder);

  t.Add<QGroupBox>(0, 13, 226, 278, 26, QStringLiteral("下载节奏"));
  m_steadyPace = t.Add<QRadioButton>(kSteadyPace, 19, 236, 125, 12,
                                     QStringLiteral("标准（每页之后稍等，较慢）"));
  m_fastPace = t.Add<QRadioButton>(kFastPace, 152, 236, 135, 12,
                                   QStringLiteral("快速（不等待，立即下一页）"));

  // Each pair is made exclusive by these handlers, not by grouping.
  const struct {
    QRadioButton* checked;
    QRadioButton* other;
  } pairs[] = {{m_byName, m_byType}, {m_byType, m_byName}, {m_toTray, m_exit},
               {m_exit, m_toTray}, {m_steadyPace, m_fastPace}, {m_fastPace, m_steadyPace}};
  for (const auto& pair : pairs) {
    pair.checked->setAutoExclusive(false);
    connect(pair.checked, &QRadioButton::clicked, this, [pair] {
      pair.checked->setChecked(true);
      pair.other->setChecked(false);
    });
  }

  t.Add<QGroupBox>(0, 13, 138, 278, 86, QStringLiteral("文件大小"));
  m_limit = t.Add<QCheckBox>(kLimit, 29, 148, 65, 15, QStringLiteral("限制"));
  connect(m_limit, &QCheckBox::clicked, this, &CSettingsDlg::SetSizesLimited);
  // Digits only; "不限" is let stand, so that a typed letter is refused there too.
  const auto digits = new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]*|") + kUnlimited), this);
  for (int row = 0; row < 3; ++row) {
    const SizeRow& r = kRows[row];
    t.Add<QLabel>(0, 29, r.top + 1, 35, 12, QString::fromUtf8(r.label) + QStringLiteral("大小"));
    t.Add<QLabel>(0, 92, r.top + 1, 20, 12, QStringLiteral("最小"));
    t.Add<QLabel>(0, 202, r.top + 1, 20, 12, QStringLiteral("最大"));
    const int ids[2] = {r.minId, r.maxId};
    for (int bound = 0; bound < 2; ++bound) {
      const int left = bound == 0 ? 116 : 226;
      QLineEdit* field = t.Add<QLineEdit>(ids[bound], left, r.top, 34, 13);
      field->setValidator(digits);
      field->setMaxLength(3);
      field->installEventFilter(this);
      m_sizes[row][bound] = field;
      t.Add<QLabel>(0, left + 37, r.top + 1, 14, 12, QString::fromUtf8(r.unit));
    }
  }

  auto* save = t.Add<QPushButton>(kSave, 68, 261, 37, 20, QStringLiteral("保存"));
  save->setDefault(true);
  connect(save, &QPushButton::clicked, this, &CSettingsDlg::accept);
  auto* cancel = t.Add<QPushButton>(kCancel, 207, 261, 37, 20, QStringLiteral("取消"));
  connect(cancel, &QPushButton::clicked, this, &CSettingsDlg::reject);
}

void CSettingsDlg::ShowRecord(const SettingsRecord& record) {
  m_byType->setChecked(record.classifyByType == 1);
  m_byName->setChecked(record.classifyByType != 1);
  m_toTray->setChecked(record.closeToTray == 1);
  m_exit->setChecked(record.closeToTray != 1);
  m_speed = record.threadCount >= 1 && record.threadCount <= 7 ? record.threadCount : 7;
  m_speedField->setText(QString::number(m_speed));
  m_folder->setText(FromGbk(SaveFolder(record)));
  // An empty setting means the default folder: show where files will really go.
  m_folder->setPlaceholderText(FromGbk(DefaultSaveFolder()));

  bool anyBound = false;
  for (int row = 0; row < 3; ++row) {
    const int values[2] = {DecodeBase255(record.*kRows[row].min),
                           DecodeBase255(record.*kRows[row].max)};
    for (int bound = 0; bound < 2; ++bound) {
      anyBound = anyBound || values[bound] != 0;
      const bool shown = values[bound] >= 1 && values[bound] <= 999;
      m_sizes[row][bound]->setText(shown ? QString::number(values[bound]) : kUnlimited);
    }
  }
  m_limit->setChecked(anyBound);
  SetSizesLimited(anyBound);
}

// Up raises the speed and down lowers it, within 1..7.
void CSettingsDlg::StepSpeed(int upSteps) {
  if (upSteps > 0 && m_speed < 7) ++m_speed;
  if (upSteps < 0 && m_speed > 1) --m_speed;
  m_speedField->setText(QString::number(m_speed));
}

// Limited: the fields become editable and keep their text. Unlimited: read-only "不限".
void CSettingsDlg::SetSizesLimited(bool limited) {
  for (auto& row : m_sizes) {
    for (QLineEdit* field : row) {
      field->setReadOnly(!limited);
      if (!limited) field->setText(kUnlimited);
    }
  }
}

bool CSettingsDlg::eventFilter(QObject* watched, QEvent* event) {
  // A size field selects its whole text when it gains the focus, so typed digits replace
  // the old value; posted, so that the click that gave the focus does not undo it.
  if (event->type() == QEvent::FocusIn) {
    if (auto* field = qobject_cast<QLineEdit*>(watched))
      QTimer::singleShot(0, field, &QLineEdit::selectAll);
  }
  return QDialog::eventFilter(watched, event);
}

// The browser starts at the folder the field shows, or at home when that is gone: never at
// a folder visited earlier, which may be one whose files cannot be read safely.
void CSettingsDlg::ChooseFolder() {
  QString start = m_folder->text().isEmpty() ? m_folder->placeholderText() : m_folder->text();
  if (!IsFolder(ToGbk(start))) start = QDir::homePath();
  const QString chosen =
      m_folders.ChooseFolder(this, QStringLiteral("选择网站保存的文件夹"), start);
  if (chosen.isEmpty()) return;
  if (const QString problem = FolderProblem(chosen); !problem.isEmpty()) {
    m_prompts.Message(this, problem);
    return;
  }
  m_folder->setText(chosen);
}

// The record holds 259 bytes of GBK; a longer folder would be cut to another one, and a name
// GBK cannot spell would be saved under its escaped form: both would save elsewhere.
QString CSettingsDlg::FolderProblem(const QString& folder) const {
  const std::string gbk = ToGbk(folder);
  if (!FitsSaveFolder(gbk))
    return QStringLiteral("保存路径太长（最多259个字节），请选择其他文件夹！");
  if (FromGbk(gbk) != folder)
    return QStringLiteral("保存路径中有无法保存的字符，请选择其他文件夹！");
  return {};
}

void CSettingsDlg::accept() {
  SettingsRecord record = m_record;  // the list flags stay as read
  record.classifyByType = m_byType->isChecked() ? 1 : 0;
  record.threadCount = static_cast<uint8_t>(m_speed);
  record.closeToTray = m_toTray->isChecked() ? 1 : 0;

  int values[3][2];
  for (int row = 0; row < 3; ++row)
    for (int bound = 0; bound < 2; ++bound) values[row][bound] = SizeValue(m_sizes[row][bound]);
  for (int row : kCheckOrder) {
    if (values[row][1] > 0 && values[row][0] > values[row][1]) {
      m_prompts.Message(this, QString::fromUtf8(kRows[row].label) +
                                  QStringLiteral("的最小值大于最大值，请重新输入！"));
      return;
    }
  }
  for (int row = 0; row < 3; ++row) {
    EncodeBase255(values[row][0], record.*kRows[row].min);
    EncodeBase255(values[row][1], record.*kRows[row].max);
  }

  const QString folder = m_folder->text();
  if (const QString problem = FolderProblem(folder); !problem.isEmpty()) {
    m_prompts.Message(this, problem);
    return;
  }
  if (!folder.isEmpty() && !CanWriteIn(ToGbk(folder))) {
    m_prompts.Message(this,
                      QStringLiteral("无法在文件夹“%1”中保存文件，请选择其他文件夹！").arg(folder));
    return;
  }
  SetSaveFolder(record, ToGbk(folder));
  if (!WriteSettingsRecord(record)) {
    m_prompts.Message(this, QStringLiteral("保存设置出错！"));
    return;
  }
  g_jobPace = m_fastPace->isChecked() ? JobPace::Fast : JobPace::Steady;
  QDialog::accept();
}

}  // namespace zanbo
