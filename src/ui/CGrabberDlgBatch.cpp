// The batch and timed download commands: the address-list dialog, then a run over the list
// or its schedule; and addresses offered from outside (drops, the browser's downloads).
#include <QTimer>
#include <utility>

#include "crawl/CrawlState.h"
#include "jobs/DroppedAddress.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "ui/CGrabberDlg.h"
#include "ui/CUrlListDlg.h"
#include "ui/GbkText.h"

namespace zanbo {

void CGrabberDlg::OnBatchDownload(int) {
  if (g_jobRunning) return;
  if (ExecListDialog(false) && PathExists(g_queuePath)) StartBatchRun();
  TakeHeldScheduleTick();
}

void CGrabberDlg::OfferAddress(const QString& text) {
  switch (QueueDroppedText(ToGbk(text))) {
    case DropResult::Queued:
      // The list file gets a moment before the run reads it.
      QTimer::singleShot(kOfferedRunDelayMs, this, &CGrabberDlg::OnAddressDropped);
      return;
    case DropResult::Duplicate:
      ShowMessage(Gbk("这个地址已经在下载列表中！"));
      return;
    case DropResult::TooLong:
      ShowMessage(Gbk("这个地址太长，不能加入下载列表！"));
      return;
    case DropResult::Empty:
    case DropResult::NotWeb:
    case DropResult::NotWritten:
      return;
  }
}

void CGrabberDlg::StartBatchRun() {
  if (!g_jobRunning && !m_listDialogOpen) m_controller.StartBatchRun();
}

void CGrabberDlg::OnTimedDownload(int) {
  if (g_jobRunning) return;
  m_timed.Clear();
  if (ExecListDialog(true))
    m_timed.Arm();
  else
    m_timed.Clear();  // a refused confirmation may have set a schedule: cancelling drops it
}

// While the dialog is open no run may start: confirming it rewrites the list that a run
// would read.
bool CGrabberDlg::ExecListDialog(bool timed) {
  CUrlListDlg dialog(this, timed, *m_services.prompts, m_listFiles);
  m_listDialogOpen = true;
  const bool confirmed = dialog.exec() == QDialog::Accepted;
  m_listDialogOpen = false;
  return confirmed;
}

void CGrabberDlg::OnScheduleTimer() {
  if (m_listDialogOpen)
    m_scheduleTickHeld = true;
  else
    m_timed.OnScheduleTick();
}

// A tick that fell due while the dialog was open comes now, after the batch it opened for.
void CGrabberDlg::TakeHeldScheduleTick() {
  if (std::exchange(m_scheduleTickHeld, false)) m_timed.OnScheduleTick();
}

}  // namespace zanbo
