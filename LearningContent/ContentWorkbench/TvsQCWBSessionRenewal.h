#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace Talvessa {

class TvsQCWBLoginWidget;
class TvsQFrontendApplicationLanguageManager;
class TvsQNetworkRequestHandler;

// Offers the login again when the content server no longer knows the author's session (it
// restarted: it keeps its tokens in memory only). The login dialog comes up over the window
// and says so; the author's work is left as it is: what the server refused stays unsaved in the
// data model, and once logged in the author saves it again. Cancelling leaves the program as it
// was, and the next refusal offers the login again. Logged in again, the notice that asked for
// it goes and the lists whose read failed are read again (TvsQCWBMainWidget::sessionRenewed,
// the window's main widget).
//
// One offer at a time: the refusals of requests sent before the dialog closed (those already on
// their way, the dialog's own login) offer nothing more. The handler and the language manager
// are not owned; the object is a child of the window. GUI thread only.
class TvsQCWBSessionRenewal : public QObject
{
  Q_OBJECT

public:
  TvsQCWBSessionRenewal(TvsQNetworkRequestHandler* networkRequestHandler, const QString& authServerAddress,
                        TvsQFrontendApplicationLanguageManager* languageManager, QWidget* window);

  // Given to the dialog (TvsQCWBLoginWidget::setAuthServerSource).
  void setAuthServerSource(const QString& settingsFile, const QString& key);

  // The dialog while it is offered; null otherwise.
  TvsQCWBLoginWidget* getLoginDialog() const { return mLoginDialog; }

private:
  void sessionRefused(quint64 requestNumber);
  void offerLogin();

  QPointer<TvsQNetworkRequestHandler> mNetworkRequestHandler;
  QString mAuthServerAddress;
  QPointer<TvsQFrontendApplicationLanguageManager> mLanguageManager;
  QPointer<QWidget> mWindow;
  QString mSettingsFile;
  QString mSettingsKey;
  bool mOfferPending = false;
  QPointer<TvsQCWBLoginWidget> mLoginDialog;
  // The refusals of requests up to this number were answered by an offer already.
  quint64 mAnsweredUpTo = 0;
};

} // namespace Talvessa
