// Loads the web engine plugin the first time a page is to be shown, and only then: until
// the user browses, the program maps none of the engine. One attempt per program run; the
// environment stays as it is. User-interface thread only.
#pragma once

#include <QByteArray>
#include <QPluginLoader>
#include <QString>

namespace zanbo {

class WebEngine;

// The engine's command-line switches: `existing` (the user's own) plus what this program
// needs. Chromium refuses to run as root inside its sandbox, so only root goes without it.
QByteArray ChromiumFlags(const QByteArray& existing, bool runningAsRoot);

// Adds ChromiumFlags to the environment, where the engine reads them when it starts. Call at
// program start, before any other thread exists: the environment must not change while crawl
// threads (libcurl) may read it.
void PrepareWebEngineEnvironment();

class WebEngineLoader {
 public:
  // The plugin beside the program, else where the package installs it.
  static QString DefaultPluginPath();

  explicit WebEngineLoader(QString pluginPath);

  // The started engine, or null when it cannot run here (why is logged once).
  WebEngine* Engine();

 private:
  enum class State { NotTried, Ready, Failed };

  QPluginLoader m_plugin;
  State m_state = State::NotTried;
  WebEngine* m_engine = nullptr;
};

}  // namespace zanbo
