#pragma once

#include <QDialog>
#include <QJsonDocument>
#include <QLocale>
#include <QString>
#include <QUrl>

class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace Talvessa {

class TvsQFrontendApplicationLanguageManager;
class TvsQLanguageSelectionWidget;
class TvsQNetworkRequestHandler;

// The modal dialog through which the author logs in before the main window opens. "Ok" sends
// the user name and password to the authentication server; a reply with a token and a user
// path gives both to the network handler (every later request carries them) and ends the
// dialog accepted. The password goes only to an "https" address or, over "http", to this
// computer (127.0.0.0/8, ::1, "localhost"); any other address is refused in the dialog and
// nothing is sent. Neither the password nor the token is written anywhere. The flags switch
// the interface language while the dialog is open.
//
// The handler and the language manager are not owned and must outlive the dialog.
class TvsQCWBLoginWidget : public QDialog
{
  Q_OBJECT

public:
  TvsQCWBLoginWidget(TvsQNetworkRequestHandler* networkRequestHandler, const QString& authServerAddress,
                     TvsQFrontendApplicationLanguageManager* languageManager, QWidget* parent = nullptr);
  ~TvsQCWBLoginWidget() override;

  // Where the address came from, named by the notice of a refused or missing address: the
  // settings file and its key ("[Section] Key"). Empty names leave the notice without it.
  void setAuthServerSource(const QString& settingsFile, const QString& key);

  // Whether the password may be sent to that address (see the class comment).
  static bool isAllowedAuthenticationAddress(const QUrl& address);

  // Says, above the fields, that the content server no longer knows the author's session: the
  // dialog is offered again while the program runs (TvsQCWBSessionRenewal). The flags go: the
  // window and the editors open behind the dialog keep the language they were built in, and a
  // language chosen now would show in the editors opened afterwards only.
  void showSessionEndedNotice();

public slots:
  void acceptedSlot();
  void rejectedSlot();

protected slots:
  void AuthReceived(const QUrl& pUrl, const QJsonDocument& pDocument, bool pSuccess);
  void languageChangedSlot(QLocale::Language pLanguage);

private:
  struct Form
  {
    QGridLayout* gridLayout = nullptr;
    QGroupBox* mBox = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    TvsQLanguageSelectionWidget* mLanguageSelectionWidget = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* mTalvessaLogoLabel = nullptr;
    QLabel* mWelcomeLabel = nullptr;
    QLabel* mWrongLogLabel = nullptr;
    QLabel* mAuthenticateLabel = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QGroupBox* mLoginBox = nullptr;
    QGridLayout* gridLayout_4 = nullptr;
    QLabel* mUsernameLabel = nullptr;
    QLineEdit* mUsernameLineEdit = nullptr;
    QLabel* mPasswordLabel = nullptr;
    QLineEdit* mPasswordLineEdit = nullptr;
    QPushButton* mOkButton = nullptr;
    QPushButton* mCancelButton = nullptr;
  };

  // Why the last attempt failed: only an authentication refusal is a wrong login.
  enum Notice
  {
    eWrongLogin,
    eAddressRefused,
    eConnectionRefused,
    eTimeout,
    eSecureConnectionFailed,
    eHostNotFound,
    eHttpError,
    eNetworkError,
    eNoCredentialsInReply,
    eSessionEnded
  };

  void setupForm();
  void retranslateForm();
  void showNotice(Notice notice, const QString& detail = QString());
  static QString noticeText(Notice notice, const QString& detail);
  // The notice for a failed reply of the authentication server, from the handler's
  // description of the reply being delivered.
  Notice classifyFailure() const;

  Form mForm;
  TvsQNetworkRequestHandler* mNetworkRequestHandler;
  TvsQFrontendApplicationLanguageManager* mLanguageManager;
  QString mAuthServerAddress;
  Notice mNotice = eWrongLogin;
  // The status or the network error the notice names, untranslated.
  QString mNoticeDetail;
  QString mSettingsFile;
  QString mSettingsKey;
  QMetaObject::Connection mLanguageChangedConnection;
  QMetaObject::Connection mSelectionChangedConnection;
};

} // namespace Talvessa
