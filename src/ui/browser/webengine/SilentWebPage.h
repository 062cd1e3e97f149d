// A web page that never asks the user anything and never opens a window: the browser runs
// in silent mode. Every navigation is first put to the owner's WebViewEvents, and so are the
// page's downloads (never saved here) and the end of a crashed renderer.
#pragma once

#include <QWebEnginePage>

namespace zanbo {

class WebViewEvents;

class SilentWebPage : public QWebEnginePage {
  Q_OBJECT

 public:
  SilentWebPage(QWebEngineProfile* profile, WebViewEvents& events, QObject* parent);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  // A page's request for a new window loads into this page instead.
  QWebEnginePage* createWindow(WebWindowType type) override;
  QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                          const QStringList& acceptedMimeTypes) override;
  void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
  bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
  bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                        QString* result) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int lineNumber, const QString& sourceID) override;

 private:
  WebViewEvents& m_events;
};

}  // namespace zanbo
