/*
 * Asks for a user name and password, posts them as JSON to the authentication server and closes as
 * accepted only when the reply hands out a token and a user path. acceptedSlot() checks the input
 * and the address before sending; AuthReceived() takes the reply, and classifyFailure() turns a
 * failed one into a notice. The notice is kept as a code with a detail, not as finished text, so
 * retranslateForm() can rebuild it when the language changes. A failed attempt leaves the dialog
 * open for another try.
 */
#include "ContentWorkbench/TvsQCWBLoginWidget.h"

#include "Core/TvsCoreDefs.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "FrontendApplication/TvsQFrontendApplicationLanguageManager.h"
#include "FrontendApplication/TvsQLanguageSelectionWidget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Talvessa {

namespace {

// translate() looks the texts up under this context, so it must stay equal to the one in each mark
// below.
const char* const cContext = "TvsQCWBLoginWidget";

// The form's texts, in the translation context of the dialog.
const char* const cWelcomeText = QT_TRANSLATE_NOOP("TvsQCWBLoginWidget", "Welcome to the TaLVeSSa Content Workbench");
const char* const cWrongLoginText = QT_TRANSLATE_NOOP("TvsQCWBLoginWidget", "Wrong login or password, please retry...");
const char* const cAddressRefusedText =
    QT_TRANSLATE_NOOP("TvsQCWBLoginWidget", "The authentication server address is refused: the password is only "
                                            "sent over https or to this computer.");
const char* const cAddressMissingText =
    QT_TRANSLATE_NOOP("TvsQCWBLoginWidget", "No authentication server address is set.");
// %1 takes the settings file and %2 the key; a translation may put them in another order.
const char* const cAddressSourceText =
    QT_TRANSLATE_NOOP("TvsQCWBLoginWidget", "The address is read from the settings file %1, key %2.");
const char* const cConnectionRefusedText =
    QT_TRANSLATE_NOOP("TvsQCWBLoginWidget", "The authentication server refuses the connection: it may not be running "
                                            "at this address.");
const char* const cTimeoutText =
    QT_TRANSLATE_NOOP("TvsQCWBLoginWidget", "The authentication server did not answer in time, please retry...");
const char* const cSecureConnectionText =
    QT_TRANSLATE_NOOP("TvsQCWBLoginWidget", "The secure connection to the authentication server failed: %1");
const char* const cHostNotFoundText =
    QT_TRANSLATE_NOOP("TvsQCWBLoginWidget", "The authentication server address cannot be found: %1");
const char* const cHttpErrorText =
    QT_TRANSLATE_NOOP("TvsQCWBLoginWidget", "The authentication server answered with an error: %1");
const char* const cNetworkErrorText =
    QT_TRANSLATE_NOOP("TvsQCWBLoginWidget", "The authentication server cannot be reached: %1");
const char* const cNoCredentialsText =
    QT_TRANSLATE_NOOP("TvsQCWBLoginWidget", "The authentication server answered without a user token and user "
                                            "path: it may not be an authentication server.");
const char* const cSessionEndedText =
    QT_TRANSLATE_NOOP("TvsQCWBLoginWidget", "The content server no longer knows your session: it may have been "
                                            "restarted. Log in again, then save again: your unsaved changes are kept.");
const char* const cAuthenticateText = QT_TRANSLATE_NOOP("TvsQCWBLoginWidget", "Please authenticate yourself");
const char* const cUsernameText = QT_TRANSLATE_NOOP("TvsQCWBLoginWidget", "Username:");
const char* const cPasswordText = QT_TRANSLATE_NOOP("TvsQCWBLoginWidget", "Password:");
const char* const cOkText = QT_TRANSLATE_NOOP("TvsQCWBLoginWidget", "Ok");
const char* const cCancelText = QT_TRANSLATE_NOOP("TvsQCWBLoginWidget", "Cancel");

QString translate(const char* text)
{
  return QCoreApplication::translate(cContext, text);
}

// Takes up free width, while the width given is only the preferred one: 40 by default, 5 beside
// the login box. The layout that receives the spacer owns it.
QSpacerItem* horizontalSpacer(int width = 40)
{
  return new QSpacerItem(width, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QSpacerItem* verticalSpacer()
{
  return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

} // namespace

// Translates at the moment of the call, so the same notice can be asked for again in another
// language. The detail is used only by the texts with a %1 and, for a refused address, to choose
// between two texts.
QString TvsQCWBLoginWidget::noticeText(Notice notice, const QString& detail)
{
  switch (notice) {
  case eAddressRefused:
    // The detail is the address itself here. An empty or blank one was never set, so the author
    // reads that it is missing and not that it is refused.
    return translate(detail.trimmed().isEmpty() ? cAddressMissingText : cAddressRefusedText);
  case eConnectionRefused:
    return translate(cConnectionRefusedText);
  case eTimeout:
    return translate(cTimeoutText);
  case eSecureConnectionFailed:
    return translate(cSecureConnectionText).arg(detail);
  case eHostNotFound:
    return translate(cHostNotFoundText).arg(detail);
  case eHttpError:
    return translate(cHttpErrorText).arg(detail);
  case eNetworkError:
    return translate(cNetworkErrorText).arg(detail);
  case eNoCredentialsInReply:
    return translate(cNoCredentialsText);
  case eSessionEnded:
    return translate(cSessionEndedText);
  // Shares the default, so a value without a case of its own also gives the login text.
  case eWrongLogin:
  default:
    return translate(cWrongLoginText);
  }
}

TvsQCWBLoginWidget::TvsQCWBLoginWidget(TvsQNetworkRequestHandler* networkRequestHandler,
                                       const QString& authServerAddress,
                                       TvsQFrontendApplicationLanguageManager* languageManager, QWidget* parent)
  : QDialog(parent, Qt::FramelessWindowHint)
  , mNetworkRequestHandler(networkRequestHandler)
  , mLanguageManager(languageManager)
  , mAuthServerAddress(authServerAddress)
{
  setupForm();
  // setupForm() has already put a text into this label; it stays out of sight until showNotice()
  // has something to say.
  mForm.mWrongLogLabel->hide();
  connect(mForm.mOkButton, &QPushButton::clicked, this, &TvsQCWBLoginWidget::acceptedSlot);
  connect(mForm.mCancelButton, &QPushButton::clicked, this, &TvsQCWBLoginWidget::rejectedSlot);
  // Without a manager the selector gets no languages and the texts stay in the language in force.
  if (mLanguageManager) {
    mLanguageChangedConnection = connect(mLanguageManager, &TvsQFrontendApplicationLanguageManager::languageChanged,
                                         this, &TvsQCWBLoginWidget::languageChangedSlot);
    // The map's value completes the name of the flag's resource: "English" would give
    // ":/Talvessa/FlagEnglish".
    const QMap<QLocale::Language, QString>& languages = mLanguageManager->getAvailableLanguages();
    for (auto it = languages.cbegin(); it != languages.cend(); ++it)
      mForm.mLanguageSelectionWidget->addLanguage(it.key(), QStringLiteral(":/Talvessa/Flag") + it.value());
    // Set after the languages are added and before the selection signal is connected, so that
    // showing the current language is not passed to the manager as a choice of the author.
    mForm.mLanguageSelectionWidget->setLanguage(mLanguageManager->getCurrentLanguage());
    // Closes the circle: a choice goes to the manager's setLanguage(), and the manager's
    // languageChanged signal comes back to languageChangedSlot(), which renews the texts.
    mSelectionChangedConnection =
        connect(mForm.mLanguageSelectionWidget, &TvsQLanguageSelectionWidget::languageSelectionChanged,
                mLanguageManager, &TvsQFrontendApplicationLanguageManager::setLanguage);
  }
}

TvsQCWBLoginWidget::~TvsQCWBLoginWidget()
{
  disconnect(mForm.mOkButton, &QPushButton::clicked, this, &TvsQCWBLoginWidget::acceptedSlot);
  disconnect(mForm.mCancelButton, &QPushButton::clicked, this, &TvsQCWBLoginWidget::rejectedSlot);
  // Without a language manager both handles are empty, and disconnecting an empty handle does
  // nothing.
  disconnect(mLanguageChangedConnection);
  disconnect(mSelectionChangedConnection);
}

// Object names are part of the interface: the generated style sheet addresses them.
void TvsQCWBLoginWidget::setupForm()
{
  if (objectName().isEmpty())
    setObjectName(QStringLiteral("TvsQCWBLoginWidget"));
  resize(680, 419);
  setMinimumWidth(680);
  setSizePolicy(QSizePolicy(QSizePolicy::Maximum, QSizePolicy::Minimum));

  Form& f = mForm;
  f.gridLayout = new QGridLayout(this);
  f.gridLayout->setObjectName(QStringLiteral("gridLayout"));
  f.gridLayout->setHorizontalSpacing(10);
  f.gridLayout->setVerticalSpacing(5);
  f.gridLayout->setContentsMargins(0, 0, 0, 0);
  f.mBox = new QGroupBox(this);
  f.mBox->setObjectName(QStringLiteral("mBox"));
  f.gridLayout->addWidget(f.mBox, 0, 0);

  f.gridLayout_2 = new QGridLayout(f.mBox);
  f.gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
  f.gridLayout_2->setContentsMargins(0, 10, 0, 0);
  // Takes the free width of the first column and so pushes the language selector to the right
  // edge.
  f.gridLayout_2->addItem(horizontalSpacer(), 0, 0);
  f.mLanguageSelectionWidget = new TvsQLanguageSelectionWidget(f.mBox);
  f.mLanguageSelectionWidget->setObjectName(QStringLiteral("mLanguageSelectionWidget"));
  f.gridLayout_2->addWidget(f.mLanguageSelectionWidget, 0, 1);

  f.verticalLayout_2 = new QVBoxLayout();
  f.verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
  f.verticalLayout_2->addItem(verticalSpacer());
  f.horizontalLayout_2 = new QHBoxLayout();
  f.horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
  // An equal spacer on each side keeps the logo in the middle.
  f.horizontalLayout_2->addItem(horizontalSpacer());
  f.mTalvessaLogoLabel = new QLabel(f.mBox);
  f.mTalvessaLogoLabel->setObjectName(QStringLiteral("mTalvessaLogoLabel"));
  f.mTalvessaLogoLabel->setFixedSize(300, 125);
  // The picture is stretched to the fixed 300 by 125, whatever its own proportions.
  f.mTalvessaLogoLabel->setScaledContents(true);
  f.mTalvessaLogoLabel->setPixmap(QPixmap(QStringLiteral(":/Talvessa/Logo")));
  f.horizontalLayout_2->addWidget(f.mTalvessaLogoLabel);
  f.horizontalLayout_2->addItem(horizontalSpacer());
  f.verticalLayout_2->addLayout(f.horizontalLayout_2);

  f.mWelcomeLabel = new QLabel(f.mBox);
  f.mWelcomeLabel->setObjectName(QStringLiteral("mWelcomeLabel"));
  f.mWelcomeLabel->setScaledContents(true);
  f.mWelcomeLabel->setAlignment(Qt::AlignCenter);
  f.mWelcomeLabel->setWordWrap(true);
  f.verticalLayout_2->addWidget(f.mWelcomeLabel);
  f.mWrongLogLabel = new QLabel(f.mBox);
  f.mWrongLogLabel->setObjectName(QStringLiteral("mWrongLogLabel"));
  f.mWrongLogLabel->setAlignment(Qt::AlignCenter);
  // A notice may be long (it names the settings file and key): it wraps, never cut.
  f.mWrongLogLabel->setWordWrap(true);
  // Wrapped over several lines, it keeps clear of the dialog's edges as the other texts do.
  f.mWrongLogLabel->setContentsMargins(12, 0, 12, 0);
  // It quotes the server's reply and the address as they are, never read as HTML.
  f.mWrongLogLabel->setTextFormat(Qt::PlainText);
  f.verticalLayout_2->addWidget(f.mWrongLogLabel);
  f.mAuthenticateLabel = new QLabel(f.mBox);
  f.mAuthenticateLabel->setObjectName(QStringLiteral("mAuthenticateLabel"));
  f.mAuthenticateLabel->setAlignment(Qt::AlignCenter);
  f.verticalLayout_2->addWidget(f.mAuthenticateLabel);

  f.horizontalLayout = new QHBoxLayout();
  f.horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  f.horizontalLayout->addItem(horizontalSpacer(5));
  f.mLoginBox = new QGroupBox(f.mBox);
  f.mLoginBox->setObjectName(QStringLiteral("mLoginBox"));
  f.horizontalLayout->addWidget(f.mLoginBox);
  f.horizontalLayout->addItem(horizontalSpacer(5));
  // Left spacer, login box and right spacer share the width as 2 to 1 to 3. Of 600 that would be
  // 200, 100 and 300, but the box needs at least the 125 of a label and the 175 of a field, so it
  // takes more than its share and the spacers divide the rest.
  f.horizontalLayout->setStretch(0, 2);
  f.horizontalLayout->setStretch(1, 1);
  f.horizontalLayout->setStretch(2, 3);
  f.verticalLayout_2->addLayout(f.horizontalLayout);
  f.verticalLayout_2->addItem(verticalSpacer());
  // Spans both columns, below the row with the spacer and the language selector.
  f.gridLayout_2->addLayout(f.verticalLayout_2, 1, 0, 1, 2);

  f.gridLayout_4 = new QGridLayout(f.mLoginBox);
  f.gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
  f.mUsernameLabel = new QLabel(f.mLoginBox);
  f.mUsernameLabel->setObjectName(QStringLiteral("mUsernameLabel"));
  f.mUsernameLabel->setMinimumWidth(125);
  f.mUsernameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  f.gridLayout_4->addWidget(f.mUsernameLabel, 0, 0);
  f.mUsernameLineEdit = new QLineEdit(f.mLoginBox);
  f.mUsernameLineEdit->setObjectName(QStringLiteral("mUsernameLineEdit"));
  f.mUsernameLineEdit->setFixedWidth(175);
  // The field covers two columns, so that the Ok and Cancel buttons can stand side by side beneath
  // it.
  f.gridLayout_4->addWidget(f.mUsernameLineEdit, 0, 1, 1, 2);
  f.mPasswordLabel = new QLabel(f.mLoginBox);
  f.mPasswordLabel->setObjectName(QStringLiteral("mPasswordLabel"));
  f.mPasswordLabel->setMinimumWidth(125);
  f.mPasswordLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  f.gridLayout_4->addWidget(f.mPasswordLabel, 1, 0);
  f.mPasswordLineEdit = new QLineEdit(f.mLoginBox);
  f.mPasswordLineEdit->setObjectName(QStringLiteral("mPasswordLineEdit"));
  f.mPasswordLineEdit->setFixedWidth(175);
  // Only the display is masked; text() still returns what was typed.
  f.mPasswordLineEdit->setEchoMode(QLineEdit::Password);
  f.gridLayout_4->addWidget(f.mPasswordLineEdit, 1, 1, 1, 2);
  f.mOkButton = new QPushButton(f.mLoginBox);
  f.mOkButton->setObjectName(QStringLiteral("mOkButton"));
  f.gridLayout_4->addWidget(f.mOkButton, 2, 1);
  f.mCancelButton = new QPushButton(f.mLoginBox);
  f.mCancelButton->setObjectName(QStringLiteral("mCancelButton"));
  f.gridLayout_4->addWidget(f.mCancelButton, 2, 2);

  // Last, because it writes into labels and buttons created above.
  retranslateForm();
}

// Sets every text of the form anew in the current language, the notice included, even while its
// label is hidden. It serves the first setup, a new notice and a language change alike, so a text
// added to the form belongs here.
void TvsQCWBLoginWidget::retranslateForm()
{
  setWindowTitle(QString());
  mForm.mBox->setTitle(QString());
  mForm.mLoginBox->setTitle(QString());
  mForm.mWelcomeLabel->setText(translate(cWelcomeText));
  QString notice = noticeText(mNotice, mNoticeDetail);
  // Only an address problem is cured in the settings, so only that notice names the file and key,
  // on a line of its own. Both go into one arg() call, which fills the placeholders in a single
  // pass: a "%2" inside the file path would not be taken for the key's place.
  if (mNotice == eAddressRefused && !mSettingsFile.isEmpty())
    notice += QLatin1Char('\n') + translate(cAddressSourceText).arg(mSettingsFile, mSettingsKey);
  mForm.mWrongLogLabel->setText(notice);
  mForm.mAuthenticateLabel->setText(translate(cAuthenticateText));
  mForm.mUsernameLabel->setText(translate(cUsernameText));
  mForm.mPasswordLabel->setText(translate(cPasswordText));
  // The two labels are at least 125 wide, and as wide as the longer translation.
  const int labelWidth =
      qMax(125, qMax(mForm.mUsernameLabel->sizeHint().width(), mForm.mPasswordLabel->sizeHint().width()));
  // The size hints follow the new texts, so those are set first. Hints of 90 and 160 give both
  // labels 160; hints of 90 and 100 leave both at 125.
  mForm.mUsernameLabel->setMinimumWidth(labelWidth);
  mForm.mPasswordLabel->setMinimumWidth(labelWidth);
  mForm.mOkButton->setText(translate(cOkText));
  mForm.mCancelButton->setText(translate(cCancelText));
}

void TvsQCWBLoginWidget::setAuthServerSource(const QString& settingsFile, const QString& key)
{
  mSettingsFile = settingsFile;
  mSettingsKey = key;
  // A notice already on screen is rebuilt to name the new source. Otherwise storing is enough,
  // since showNotice() renews the texts itself.
  if (mForm.mWrongLogLabel->isVisible())
    retranslateForm();
}

// The notice and its detail are stored before the texts are rebuilt, because retranslateForm()
// reads them from the members. A new notice replaces the previous one.
void TvsQCWBLoginWidget::showNotice(Notice notice, const QString& detail)
{
  mNotice = notice;
  mNoticeDetail = detail;
  retranslateForm();
  mForm.mWrongLogLabel->show();
}

// Opens the dialog with a notice before any attempt was made. A failed attempt afterwards replaces
// the notice, while the language selector stays hidden.
void TvsQCWBLoginWidget::showSessionEndedNotice()
{
  mForm.mLanguageSelectionWidget->hide();
  showNotice(eSessionEnded);
}

bool TvsQCWBLoginWidget::isAllowedAuthenticationAddress(const QUrl& address)
{
  // The password goes where the token may go.
  return TvsQNetworkRequestHandler::isSecureDestination(address);
}

void TvsQCWBLoginWidget::acceptedSlot()
{
  const QString userName = mForm.mUsernameLineEdit->text();
  const QString password = mForm.mPasswordLineEdit->text();
  // An empty field is answered like a wrong password, without a request. Blanks count as input and
  // are sent.
  if (userName.isEmpty() || password.isEmpty()) {
    showNotice(eWrongLogin);
    return;
  }
  // Tolerant parsing repairs small slips such as a blank in the path, but it does not add a
  // missing scheme.
  const QUrl address(mAuthServerAddress, QUrl::TolerantMode);
  // Tested before the credentials are put together, so a refused address never gets a request. The
  // notice receives the text as configured, from which noticeText() tells a missing address from a
  // refused one.
  if (!isAllowedAuthenticationAddress(address)) {
    showNotice(eAddressRefused, mAuthServerAddress);
    return;
  }
  if (!mNetworkRequestHandler)
    return;
  const QJsonObject credentials{{QStringLiteral("password"), password}, {QStringLiteral("username"), userName}};
  // The dialog stays open after this call; AuthReceived() decides, once the reply is there,
  // whether it closes.
  mNetworkRequestHandler->sendPostRequest(
      address, QJsonDocument(credentials), this,
      [this](const QUrl& url, const QJsonDocument& document, bool success) { AuthReceived(url, document, success); });
}

void TvsQCWBLoginWidget::rejectedSlot()
{
  // Ends exec() with a result other than Accepted, which the application's start reports as a
  // cancelled login.
  reject();
}

void TvsQCWBLoginWidget::AuthReceived(const QUrl& pUrl, const QJsonDocument& pDocument, bool pSuccess)
{
  Q_UNUSED(pUrl);
  // A document that holds no object gives an empty one, and a missing value or one that is not a
  // string gives an empty text. A reply with the number 42 as its token therefore counts as having
  // no token.
  const QJsonObject reply = pDocument.object();
  const QString token = reply.value(QStringLiteral("user_token")).toString();
  const QString userPath = reply.value(QStringLiteral("user_path")).toString();
  // Only a reply that hands out both credentials logs in. A reply that never came, or an
  // error other than an authentication refusal, says why.
  if (!pSuccess) {
    const Notice notice = classifyFailure();
    showNotice(notice, mNetworkRequestHandler ? mNetworkRequestHandler->getDeliveredReplyError() : QString());
    return;
  }
  // A success that hands out no credentials is no refusal of the password: the author is
  // told what came back instead.
  if (token.isEmpty() || userPath.isEmpty()) {
    // One credential without the other lands here too, and neither is stored.
    showNotice(eNoCredentialsInReply);
    return;
  }
  // The user and the credentials are set before accept(), which emits its signals at once: whoever
  // reacts to them already finds the new login in place.
  setCurrentUserId(userPath);
  if (mNetworkRequestHandler)
    mNetworkRequestHandler->setAuthCredentials(token, userPath);
  accept();
}

// Looks at the HTTP status first and at the network error only when there is no status, because a
// server that answered was reached and its answer says more.
TvsQCWBLoginWidget::Notice TvsQCWBLoginWidget::classifyFailure() const
{
  if (!mNetworkRequestHandler)
    return eWrongLogin;
  const int status = mNetworkRequestHandler->getDeliveredReplyStatus();
  // 401 and 403 are the refusals that retyping the password may cure. Another status, 500 for
  // example, becomes eHttpError, and 0 stands for no HTTP answer and goes on to the switch.
  if (status == 401 || status == 403)
    return eWrongLogin;
  if (status != 0)
    return eHttpError;
  switch (mNetworkRequestHandler->getDeliveredReplyNetworkError()) {
  case QNetworkReply::ConnectionRefusedError:
    return eConnectionRefused;
  case QNetworkReply::TimeoutError:
  // Qt reports a request aborted by its transfer timeout as cancelled, so both codes mean that no
  // answer came in time.
  case QNetworkReply::OperationCanceledError:
    return eTimeout;
  case QNetworkReply::SslHandshakeFailedError:
    return eSecureConnectionFailed;
  case QNetworkReply::HostNotFoundError:
    return eHostNotFound;
  // The same refusal as a 401, for the case that it arrives as a network error without a status.
  case QNetworkReply::AuthenticationRequiredError:
    return eWrongLogin;
  // The remaining errors share one general text, to which the detail adds the handler's own
  // description.
  default:
    return eNetworkError;
  }
}

// The new language itself is not needed: translate() asks the translators installed at that
// moment. A notice on screen changes its language along with the form, and the typed name and
// password are left alone.
void TvsQCWBLoginWidget::languageChangedSlot(QLocale::Language pLanguage)
{
  Q_UNUSED(pLanguage);
  retranslateForm();
}

} // namespace Talvessa
