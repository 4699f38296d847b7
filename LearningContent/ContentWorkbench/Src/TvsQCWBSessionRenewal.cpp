#include "ContentWorkbench/TvsQCWBSessionRenewal.h"

#include "ContentWorkbench/TvsQCWBLoginWidget.h"
#include "ContentWorkbench/TvsQCWBMainWidget.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "FrontendApplication/TvsQFrontendApplicationLanguageManager.h"

#include <QTimer>
#include <QWidget>

namespace Talvessa {

TvsQCWBSessionRenewal::TvsQCWBSessionRenewal(TvsQNetworkRequestHandler* networkRequestHandler,
                                             const QString& authServerAddress,
                                             TvsQFrontendApplicationLanguageManager* languageManager, QWidget* window)
  : QObject(window)
  , mNetworkRequestHandler(networkRequestHandler)
  , mAuthServerAddress(authServerAddress)
  , mLanguageManager(languageManager)
  , mWindow(window)
{
  if (mNetworkRequestHandler)
    mNetworkRequestHandler->setSessionRefusedFunction(this, [this](quint64 number) { sessionRefused(number); });
}

void TvsQCWBSessionRenewal::setAuthServerSource(const QString& settingsFile, const QString& key)
{
  mSettingsFile = settingsFile;
  mSettingsKey = key;
}

void TvsQCWBSessionRenewal::sessionRefused(quint64 requestNumber)
{
  if (mOfferPending || requestNumber <= mAnsweredUpTo)
    return;
  mOfferPending = true;
  // Once the refused reply has been handled to the end (the editor's notice shown): the dialog
  // runs its own event loop.
  QTimer::singleShot(0, this, &TvsQCWBSessionRenewal::offerLogin);
}

void TvsQCWBSessionRenewal::offerLogin()
{
  if (!mNetworkRequestHandler) {
    mOfferPending = false;
    return;
  }
  // The dialog, and this object with the window, may end while the dialog runs.
  const QPointer<TvsQCWBSessionRenewal> self(this);
  mLoginDialog =
      new TvsQCWBLoginWidget(mNetworkRequestHandler, mAuthServerAddress, mLanguageManager.data(), mWindow.data());
  mLoginDialog->setAuthServerSource(mSettingsFile, mSettingsKey);
  mLoginDialog->showSessionEndedNotice();
  const QPointer<TvsQCWBLoginWidget> dialog(mLoginDialog);
  const bool loggedIn = dialog->exec() == QDialog::Accepted;
  delete dialog.data();
  if (!self)
    return;
  mAnsweredUpTo = mNetworkRequestHandler ? mNetworkRequestHandler->getSentRequestCount() : mAnsweredUpTo;
  mOfferPending = false;
  if (!loggedIn || !mWindow)
    return;
  // What the refusals left waiting for the login: their notice, the lists they left empty.
  auto* mainWidget = qobject_cast<TvsQCWBMainWidget*>(mWindow.data());
  if (!mainWidget)
    mainWidget = mWindow->findChild<TvsQCWBMainWidget*>();
  if (mainWidget)
    mainWidget->sessionRenewed();
}

} // namespace Talvessa
