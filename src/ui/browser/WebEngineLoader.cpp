#include "ui/browser/WebEngineLoader.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QOpenGLContext>

#include "ui/browser/WebEngine.h"

// Exported by Qt GUI without a public declaration; the web engine reads the context it sets.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace zanbo {

namespace {

void AddFlag(QByteArray& flags, const QByteArray& flag) {
  if (flags.split(' ').contains(flag)) return;
  if (!flags.isEmpty()) flags += ' ';
  flags += flag;
}

// The web engine expects the context that an application makes at its start when asked to
// share OpenGL contexts. We make it here instead, so that only browsing pays for it. It may
// be invalid (no OpenGL here): the engine then draws in software.
void ProvideSharedOpenGLContext() {
  if (QOpenGLContext::globalShareContext()) return;
  auto* context = new QOpenGLContext(qApp);
  context->create();
  qt_gl_set_global_share_context(context);
}

}  // namespace

// The engine shares no OpenGL context with the program (sharing one would have to be set up
// before the application starts, and cost every start-up a context), so it draws in
// software; it is told so, and never starts a GPU process that could fail.
QByteArray ChromiumFlags(const QByteArray& existing, bool runningAsRoot) {
  QByteArray flags = existing.trimmed();
  AddFlag(flags, "--disable-gpu");
  if (runningAsRoot) AddFlag(flags, "--no-sandbox");
  return flags;
}

void PrepareWebEngineEnvironment() {
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
          ChromiumFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), geteuid() == 0));
}

// Beside the program in the build tree; in <prefix>/ZANBO_PLUGIN_DIR when installed in
// <prefix>/bin.
QString WebEngineLoader::DefaultPluginPath() {
  const QString programFolder = QCoreApplication::applicationDirPath();
  const QString beside = programFolder + QStringLiteral("/zanbo-webengine.so");
  if (QFileInfo::exists(beside)) return beside;
  return programFolder + QStringLiteral("/../" ZANBO_PLUGIN_DIR "/zanbo-webengine.so");
}

WebEngineLoader::WebEngineLoader(QString pluginPath) : m_plugin(std::move(pluginPath)) {}

// The plugin is never unloaded: Chromium cannot be started twice in one process.
WebEngine* WebEngineLoader::Engine() {
  if (m_state != State::NotTried) return m_engine;
  m_state = State::Failed;
  ProvideSharedOpenGLContext();
  auto* engine = qobject_cast<WebEngine*>(m_plugin.instance());
  if (!engine) {
    qWarning("web engine: %s", qUtf8Printable(m_plugin.errorString()));
    return nullptr;
  }
  const QString problem = engine->Start();
  if (!problem.isEmpty()) {
    qWarning("web engine: %s", qUtf8Printable(problem));
    return nullptr;
  }
  m_state = State::Ready;
  m_engine = engine;
  return m_engine;
}

}  // namespace zanbo
