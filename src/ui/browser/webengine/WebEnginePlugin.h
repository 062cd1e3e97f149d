// The web engine plugin: Qt WebEngine behind the WebEngine interface. Built as a module of
// its own so that the program maps Chromium only when the browser is first used.
#pragma once

#include <QObject>

#include "ui/browser/WebEngine.h"

namespace zanbo {

class WebEnginePlugin : public QObject, public WebEngine {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID ZANBO_WEBENGINE_IID)
  Q_INTERFACES(zanbo::WebEngine)

 public:
  QString Start() override;
  std::unique_ptr<WebView> CreateView(QWidget* parent, WebViewEvents& events) override;
};

}  // namespace zanbo
