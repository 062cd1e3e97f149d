// A web page as a child widget of a dialog, around the engine's view. It keeps the caption of
// its tab in step with the page title and hands every address beginning "app:" to OnAppCmd
// instead of loading it. It loads only http, https, about, data and blob addresses and
// ignores the others silently; a download the page asks for is signalled, never saved; a
// crashed renderer leaves a message with a button to load the page again. User-interface
// thread only.
#pragma once

#include <QWidget>
#include <memory>

#include "ui/browser/WebEngine.h"

class QStackedLayout;
class QTabBar;

namespace zanbo {

class CHtmlCtrl : public QWidget, protected WebViewEvents {
  Q_OBJECT

 public:
  CHtmlCtrl(WebEngine& engine, QWidget* parent);
  ~CHtmlCtrl() override;

  // The strip that carries this page's tab; null (the default) keeps no caption.
  void SetOwnerTabStrip(QTabBar* tabStrip) { m_ownerTabStrip = tabStrip; }

  // Loads an address as a user types it: a bare host name means http.
  void Navigate(const QString& address);
  void GoBack();
  void GoForward();
  void Stop();
  void Refresh();  // also brings back a page whose renderer crashed
  // The crash message stands in for the page.
  bool RendererGone() const;

  // The longest caption a tab takes; a longer title is cut.
  static constexpr int kMaxCaption = 2047;

 signals:
  // The page asked to download this address.
  void downloadRequested(const QUrl& address);

 protected:
  // Where this page's tab stands in the owner strip now.
  virtual int TabIndex() const = 0;
  // The text after "app:" of an address the page was sent to; nothing is loaded.
  virtual void OnAppCmd(const QString& command);

  bool OnBeforeNavigate(const QUrl& target) override;
  void OnTitleChange(const QString& title) override;
  void OnDownloadRequested(const QUrl& address) override;
  void OnRendererGone() override;

 private:
  void ShowView();

  QTabBar* m_ownerTabStrip = nullptr;
  QStackedLayout* m_stack = nullptr;
  QWidget* m_gonePanel = nullptr;  // made on the first crash
  std::unique_ptr<WebView> m_view;
};

}  // namespace zanbo
