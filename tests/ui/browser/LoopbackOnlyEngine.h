// Keeps the web engine of a test on the loopback server: every other host goes to a proxy on
// a closed loopback port, so no name is ever looked up outside. Call before the engine
// starts (the first page a browser window shows); it prepares the environment as the
// program's start does.
#pragma once

#include <QtGlobal>

#include "ui/browser/WebEngineLoader.h"

namespace zanbo::test {

inline void KeepWebEngineOnLoopback() {
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--proxy-server=http://127.0.0.1:9");
  PrepareWebEngineEnvironment();
}

}  // namespace zanbo::test
