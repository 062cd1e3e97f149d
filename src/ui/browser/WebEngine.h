// The seam between the browser window and the web engine. The engine is a plugin that the
// program loads on the first page it browses, so that start-up never pays for it; these
// interfaces are all the window knows of it. User-interface thread only.
#pragma once

#include <QString>
#include <QtPlugin>
#include <memory>

class QUrl;
class QWidget;

namespace zanbo {

// What a view reports to its owner.
class WebViewEvents {
 public:
  virtual ~WebViewEvents() = default;
  // Before every navigation of the view, from the page or from us; false cancels it.
  virtual bool OnBeforeNavigate(const QUrl& target) = 0;
  virtual void OnTitleChange(const QString& title) = 0;
  // A page asked to download this address; the engine has saved nothing.
  virtual void OnDownloadRequested(const QUrl& address) = 0;
  // The page's renderer ended abnormally: the view shows nothing until it loads again.
  virtual void OnRendererGone() = 0;
};

// One web page view. It never opens a dialog or a window of its own: script dialogs,
// certificate questions, file choosers, log-ins and permission requests are refused
// quietly, a page's request for a new window loads into this view, and its downloads are
// handed to the events instead of being saved.
class WebView {
 public:
  virtual ~WebView() = default;
  virtual QWidget* Widget() = 0;
  virtual void Navigate(const QUrl& address) = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void Stop() = 0;
  virtual void Refresh() = 0;
};

class WebEngine {
 public:
  virtual ~WebEngine() = default;
  // Prepares the engine; an empty text when it can run, else what is missing. Call once,
  // before the first view.
  virtual QString Start() = 0;
  // The view is a child of `parent`; `events` must outlive it.
  virtual std::unique_ptr<WebView> CreateView(QWidget* parent, WebViewEvents& events) = 0;
};

}  // namespace zanbo

#define ZANBO_WEBENGINE_IID "zanbo.WebEngine/2"
Q_DECLARE_INTERFACE(zanbo::WebEngine, ZANBO_WEBENGINE_IID)
