#include "ui/browser/webengine/WebEnginePlugin.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <QLibraryInfo>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "ui/browser/webengine/SilentWebPage.h"

namespace zanbo {

namespace {

class EngineView : public WebView {
 public:
  EngineView(QWidget* parent, WebViewEvents& events)
      : m_view(new QWebEngineView(parent)),
        m_page(new SilentWebPage(QWebEngineProfile::defaultProfile(), events, m_view)) {
    m_view->setPage(m_page);
    QObject::connect(m_page, &QWebEnginePage::titleChanged, m_view,
                     [&events](const QString& title) { events.OnTitleChange(title); });
  }
  // The page goes before its view, as the engine wants it.
  ~EngineView() override {
    delete m_page;
    delete m_view;
  }

  QWidget* Widget() override { return m_view; }
  void Navigate(const QUrl& address) override { m_page->setUrl(address); }
  void GoBack() override { m_page->triggerAction(QWebEnginePage::Back); }
  void GoForward() override { m_page->triggerAction(QWebEnginePage::Forward); }
  void Stop() override { m_page->triggerAction(QWebEnginePage::Stop); }
  void Refresh() override { m_page->triggerAction(QWebEnginePage::Reload); }

 private:
  QWebEngineView* m_view;
  SilentWebPage* m_page;
};

QString FromEnvironmentOr(const char* variable, const QString& fallback) {
  const QString value = qEnvironmentVariable(variable);
  return value.isEmpty() ? fallback : value;
}

// Chromium's renderers run in a sandbox made of user namespaces; where the system forbids
// them Chromium ends the whole process, so we look first. Root runs without the sandbox.
bool CanSandbox() {
  if (geteuid() == 0) return true;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) _exit(unshare(CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET) == 0 ? 0 : 1);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// A missing helper program or resource file makes Chromium abort the process, not fail.
QString WebEnginePlugin::Start() {
  const QString process = FromEnvironmentOr(
      "QTWEBENGINEPROCESS_PATH", QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) +
                                     QStringLiteral("/QtWebEngineProcess"));
  if (!QFileInfo(process).isExecutable()) return QStringLiteral("missing ") + process;
  const QString resources =
      FromEnvironmentOr("QTWEBENGINE_RESOURCES_PATH",
                        QLibraryInfo::path(QLibraryInfo::DataPath) + QStringLiteral("/resources"));
  const QString pak = resources + QStringLiteral("/qtwebengine_resources.pak");
  if (!QFileInfo::exists(pak)) return QStringLiteral("missing ") + pak;
  if (!CanSandbox()) return QStringLiteral("no user namespaces for the sandbox");
  return {};
}

std::unique_ptr<WebView> WebEnginePlugin::CreateView(QWidget* parent, WebViewEvents& events) {
  return std::make_unique<EngineView>(parent, events);
}

}  // namespace zanbo
