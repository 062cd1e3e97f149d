// The batch and timed download commands: the address-list dialog, then a run over the list
// or its schedule.
#include "crawl/CrawlState.h"
#include "platform/FileSystem.h"
#include "ui/CGrabberDlg.h"
#include "ui/CUrlListDlg.h"

namespace zanbo {

void CGrabberDlg::OnBatchDownload(int) {
  if (g_jobRunning) return;
  CUrlListDlg dialog(this, false, *m_services.prompts, m_listFiles);
  if (dialog.exec() == QDialog::Accepted && PathExists(g_queuePath)) StartBatchRun();
}

void CGrabberDlg::StartBatchRun() {
  if (!g_jobRunning) m_controller.StartBatchRun();
}

void CGrabberDlg::OnTimedDownload(int) {
  if (g_jobRunning) return;
  m_timed.Clear();
  CUrlListDlg dialog(this, true, *m_services.prompts, m_listFiles);
  if (dialog.exec() == QDialog::Accepted)
    m_timed.Arm();
  else
    m_timed.Clear();  // a refused confirmation may have set a schedule: cancelling drops it
}

}  // namespace zanbo
