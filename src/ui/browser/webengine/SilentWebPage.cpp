#include "ui/browser/webengine/SilentWebPage.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QWebEngineCertificateError>
#include <QWebEngineClientCertificateSelection>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>

#include "ui/browser/WebEngine.h"

namespace zanbo {

namespace {

// Stands in for the window a page asked for: the first address it is sent to goes to the
// page that asked, and the stand-in goes away without ever loading anything.
class NewWindowCatcher : public QWebEnginePage {
 public:
  NewWindowCatcher(QWebEngineProfile* profile, QWebEnginePage* opener)
      : QWebEnginePage(profile, opener), m_opener(opener) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    if (isMainFrame && !m_handedOver) {
      m_handedOver = true;
      m_opener->setUrl(url);
      deleteLater();
    }
    return false;
  }

 private:
  QWebEnginePage* m_opener;
  bool m_handedOver = false;
};

}  // namespace

SilentWebPage::SilentWebPage(QWebEngineProfile* profile, WebViewEvents& events, QObject* parent)
    : QWebEnginePage(profile, parent), m_events(events) {
  // Only a user's click may ask for a window; pop-ups that scripts open on their own stay shut.
  settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);

  connect(this, &QWebEnginePage::certificateError,
          [](QWebEngineCertificateError error) { error.rejectCertificate(); });
  connect(this, &QWebEnginePage::authenticationRequired,
          [](const QUrl&, QAuthenticator* login) { *login = QAuthenticator(); });
  connect(this, &QWebEnginePage::proxyAuthenticationRequired,
          [](const QUrl&, QAuthenticator* login, const QString&) { *login = QAuthenticator(); });
  connect(this, &QWebEnginePage::featurePermissionRequested, this,
          [this](const QUrl& origin, Feature feature) {
            setFeaturePermission(origin, feature, PermissionDeniedByUser);
          });
  connect(this, &QWebEnginePage::fullScreenRequested,
          [](QWebEngineFullScreenRequest request) { request.reject(); });
  connect(this, &QWebEnginePage::fileSystemAccessRequested,
          [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
  connect(this, &QWebEnginePage::registerProtocolHandlerRequested,
          [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
  connect(this, &QWebEnginePage::selectClientCertificate,
          [](QWebEngineClientCertificateSelection selection) { selection.selectNone(); });
  // The profile is shared by every page: each takes its own downloads.
  connect(profile, &QWebEngineProfile::downloadRequested, this,
          [this](QWebEngineDownloadRequest* download) {
            if (download->page() != this) return;
            const QUrl address = download->url();
            download->cancel();
            m_events.OnDownloadRequested(address);
          });
  connect(this, &QWebEnginePage::renderProcessTerminated, this,
          [this](RenderProcessTerminationStatus status, int) {
            if (status != NormalTerminationStatus) m_events.OnRendererGone();
          });
}

bool SilentWebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
  return m_events.OnBeforeNavigate(url);
}

QWebEnginePage* SilentWebPage::createWindow(WebWindowType) {
  return new NewWindowCatcher(profile(), this);
}

QStringList SilentWebPage::chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) {
  return {};
}

void SilentWebPage::javaScriptAlert(const QUrl&, const QString&) {}

// A page's own question is answered "cancel". The engine also asks here, with a question of
// its own, whether to leave a page that wants to hold the user back: the user leaves.
bool SilentWebPage::javaScriptConfirm(const QUrl&, const QString& msg) {
  return msg == QCoreApplication::translate("QWebEnginePage",
                                            "Are you sure you want to leave this page? Changes "
                                            "that you made may not be saved.");
}

bool SilentWebPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) {
  return false;
}

void SilentWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                             const QString&) {}

}  // namespace zanbo
