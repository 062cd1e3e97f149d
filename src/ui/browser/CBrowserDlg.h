// The program's own tabbed web browser: a toolbar of five navigation buttons, an address
// box, a strip of up to 20 tabs and one page per tab. One instance lives from start-up to
// exit, hidden until OpenInBrowser shows it; the web engine is loaded on the first
// OpenInBrowser. User-interface thread only.
#pragma once

#include <QDialog>
#include <string>

#include "ui/browser/WebEngineLoader.h"

class QComboBox;
class QTabBar;
class QToolButton;

namespace zanbo {

class CBrowserPage;
class CSkinToolBar;
class Prompts;

class CBrowserDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxPages = 20;

  // `prompts` tells the user when the web engine cannot start; `enginePlugin` is the
  // engine's plugin file.
  explicit CBrowserDlg(Prompts& prompts,
                       QString enginePlugin = WebEngineLoader::DefaultPluginPath());
  ~CBrowserDlg() override;

  // Shows gbkAddress (a normalised address, "about:blank" or empty for a blank page) in the
  // current page, making the first page if there is none, and brings the window forward.
  // When the engine cannot start it says so in a message box and shows nothing.
  void OpenInBrowser(const std::string& gbkAddress);

  // Destroys every page and tab (the close box does this too); the next OpenInBrowser
  // starts again with one page.
  void FreeAllPages();

  int PageCount() const { return m_pageCount; }
  // Set: the next address typed goes into the current page instead of a new tab.
  bool ReuseFlag() const { return m_reuse; }
  CBrowserPage* FirstPage() const { return m_firstPage; }
  CBrowserPage* CurrentPage() const { return m_currentPage; }

 signals:
  // A page asked to download this address; nothing was saved. The main window offers it to
  // the grabber as it does a dropped address.
  void downloadOffered(const QString& address);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateToolBar();
  void OnToolBarCommand(int commandId);
  bool CreateFirstPage();
  CBrowserPage* NewPage();
  void OnAddressEntered();
  void OnSelChange(int index);
  void OnCloseTab();
  void OnHome();
  // Shows the page at `index` of the list above all others and makes it current.
  void ShowOnly(int index);
  void LayOut();
  QRect PageRect() const;

  Prompts& m_prompts;
  WebEngineLoader m_engine;
  CSkinToolBar* m_toolBar = nullptr;
  QComboBox* m_addressBox;
  QTabBar* m_tabStrip;
  QToolButton* m_closeTab;
  int m_pageCount = 0;
  bool m_reuse = false;
  CBrowserPage* m_firstPage = nullptr;
  CBrowserPage* m_currentPage = nullptr;
};

}  // namespace zanbo
