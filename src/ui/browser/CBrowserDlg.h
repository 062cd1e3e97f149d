// The embedded browser window. For now it only takes the address it is asked to show;
// its pages, tabs and toolbar come later. One instance, owned by the application, hidden
// until it shows a page; user-interface thread only.
#pragma once

#include <QDialog>
#include <string>

namespace zanbo {

class CBrowserDlg : public QDialog {
  Q_OBJECT

 public:
  CBrowserDlg();

  // gbkAddress is a normalised address or "about:blank".
  void OpenInBrowser(const std::string& gbkAddress);
  const std::string& LastAddress() const { return m_lastAddress; }

 private:
  std::string m_lastAddress;
};

}  // namespace zanbo
