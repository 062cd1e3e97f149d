#include "app/CGrabberApp.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "app/ChineseTranslations.h"
#include "ui/CGrabberDlg.h"
#include "ui/browser/CBrowserDlg.h"
#include "ui/floatwnd/CFloatWnd.h"

namespace zanbo {

CGrabberApp::CGrabberApp(QString copyName) : m_singleCopy(std::move(copyName)) {}

CGrabberApp::~CGrabberApp() = default;

bool CGrabberApp::InitInstance() {
  if (!m_singleCopy.Claim()) return false;

  InstallChineseTranslations(*QCoreApplication::instance());
  m_browser = std::make_unique<CBrowserDlg>(m_prompts);
  m_floatWnd = std::make_unique<CFloatWnd>();
  // Shown here first whatever was saved; the main window's start-up moves or hides it.
  const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
  m_floatWnd->show();
  m_floatWnd->PlaceAt(QPoint(screenWidth - 720, 420));

  m_mainWindow = std::make_unique<CGrabberDlg>(
      CGrabberDlg::Services{m_floatWnd.get(), m_browser.get(), &m_prompts, &m_desktop});
  QObject::connect(&m_singleCopy, &SingleCopy::ComeForward, m_mainWindow.get(),
                   &CGrabberDlg::ComeForward);
  // The window may hide to the tray and come back, so only its end ends the program.
  QApplication::setQuitOnLastWindowClosed(false);
  QObject::connect(m_mainWindow.get(), &QDialog::finished, qApp, [] { QApplication::exit(0); });
  m_mainWindow->show();
  return true;
}

int CGrabberApp::Run() {
  const int code = QApplication::exec();
  m_mainWindow.reset();
  return code;
}

}  // namespace zanbo
