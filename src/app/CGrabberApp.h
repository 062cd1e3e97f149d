// The program: one copy per user, the floating window and the browser window, and the main
// window for the life of the program. User-interface thread only; a QApplication must exist.
#pragma once

#include <QString>
#include <memory>

#include "app/SingleCopy.h"
#include "ui/DesktopActions.h"
#include "ui/Prompts.h"

namespace zanbo {

class CBrowserDlg;
class CFloatWnd;
class CGrabberDlg;

class CGrabberApp {
 public:
  explicit CGrabberApp(QString copyName = SingleCopy::DefaultName());
  ~CGrabberApp();

  // Start-up up to a shown main window. False when another copy runs: it was asked to come
  // forward, and this one creates no window and ends.
  bool InitInstance();

  // Runs until the main window ends, then shuts it down (threads stopped, state saved).
  // The program's exit code.
  int Run();

  CGrabberDlg* MainWindow() const { return m_mainWindow.get(); }
  CFloatWnd* FloatWnd() const { return m_floatWnd.get(); }

 private:
  SingleCopy m_singleCopy;
  MessageBoxPrompts m_prompts;
  SystemDesktopActions m_desktop;
  std::unique_ptr<CFloatWnd> m_floatWnd;
  std::unique_ptr<CBrowserDlg> m_browser;
  std::unique_ptr<CGrabberDlg> m_mainWindow;  // last: it uses everything above
};

}  // namespace zanbo
