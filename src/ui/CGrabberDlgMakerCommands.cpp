// The main window's commands about the program and its maker: the update check, the contact
// window and the about box, also reached from the system menu.
#include "ui/CGrabberDlg.h"
#include "ui/CommandIds.h"
#include "ui/MakerInfoDlg.h"

namespace zanbo {

// Nothing while a job runs or while an earlier check is still under way.
void CGrabberDlg::OnUpdateCheck(int) { m_updateCheck.Start(*this, m_skin); }

void CGrabberDlg::OnContact(int) { MakerInfoDlg::Open(MakerInfoDlg::Kind::Contact, this); }

void CGrabberDlg::OnAbout(int) { MakerInfoDlg::Open(MakerInfoDlg::Kind::About, this); }

// The low four bits of a system command are the system's own.
void CGrabberDlg::OnSysCommand(int commandId) {
  if ((commandId & ~0xF) == kAboutBoxSysCommand) OnAbout(cmd::kAbout);
}

}  // namespace zanbo
