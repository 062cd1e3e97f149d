#include "ui/browser/CBrowserDlg.h"

#include "ui/WindowTitle.h"

namespace zanbo {

CBrowserDlg::CBrowserDlg() { setWindowTitle(WindowTitle()); }

void CBrowserDlg::OpenInBrowser(const std::string& gbkAddress) { m_lastAddress = gbkAddress; }

}  // namespace zanbo
