// A web page as a child widget of a dialog, around the engine's view. It keeps the caption of
// its tab in step with the page title and hands every address beginning "app:" to OnAppCmd
// instead of loading it. User-interface thread only.
#pragma once

#include <QWidget>
#include <memory>

#include "ui/browser/WebEngine.h"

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
  void Refresh();

  // The longest caption a tab takes; a longer title is cut.
  static constexpr int kMaxCaption = 2047;

 protected:
  // Where this page's tab stands in the owner strip now.
  virtual int TabIndex() const = 0;
  // The text after "app:" of an address the page was sent to; nothing is loaded.
  virtual void OnAppCmd(const QString& command);

  bool OnBeforeNavigate(const QUrl& target) override;
  void OnTitleChange(const QString& title) override;

 private:
  QTabBar* m_ownerTabStrip = nullptr;
  std::unique_ptr<WebView> m_view;
};

}  // namespace zanbo
