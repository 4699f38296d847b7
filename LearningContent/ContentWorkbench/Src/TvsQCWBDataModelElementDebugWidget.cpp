/*
 * Shows one data element as a row with its name, its identifier and whether it has a local copy,
 * and writes the base or the copy to a JSON file on a click. The labels are filled once at
 * construction, while the elements themselves are read again when printed. Both buttons end in
 * print(), which builds the path, writes the file and keeps the path and result of the last
 * attempt. The output folder is shared by all rows.
 */
#include "ContentWorkbench/TvsQCWBDataModelElementDebugWidget.h"

#include "Core/TvsQDataElement.h"
#include "ObjectPackage/OvException.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>

namespace Talvessa {

namespace {

// Must equal the context written in the QT_TRANSLATE_NOOP marks below. Those only mark the texts
// for extraction; translate() looks them up under this name, and a mismatch would leave them in
// English.
const char* const cContext = "TvsQCWBDataModelElementDebugWidget";
const char* const cHasCopyText = QT_TRANSLATE_NOOP("TvsQCWBDataModelElementDebugWidget", "- Has a local copy");
const char* const cNoCopyText = QT_TRANSLATE_NOOP("TvsQCWBDataModelElementDebugWidget", "- Does not have a local copy");
const char* const cPrintBaseText = QT_TRANSLATE_NOOP("TvsQCWBDataModelElementDebugWidget", "Print base to file");
const char* const cPrintLocalCopyText =
    QT_TRANSLATE_NOOP("TvsQCWBDataModelElementDebugWidget", "Print local copy to file");

QString translate(const char* text)
{
  return QCoreApplication::translate(cContext, text);
}

// One folder for the whole program, created at the first call. Empty means that none was set and
// getOutputFolder() works out the default.
QString& outputFolder()
{
  static QString folder;
  return folder;
}

// "/tmp/out" becomes "/tmp/out/", and "/tmp/out/" stays as it is. An empty text would become "/",
// the root folder, so setOutputFolder() handles that case before calling this.
QString withTrailingSeparator(const QString& folder)
{
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// A piece of a file name that cannot leave the folder or hide control characters.
QString fileNamePiece(const QString& text)
{
  QString piece;
  piece.reserve(text.size());
  for (const QChar c : text) {
    // The format category includes the invisible marks that reverse the reading direction, which
    // could make a name look different from what it is.
    const bool unsafe = c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control ||
                        c.category() == QChar::Other_Format || c.category() == QChar::Separator_Line ||
                        c.category() == QChar::Separator_Paragraph;
    piece.append(unsafe ? QLatin1Char('_') : c);
  }
  // Runs after the separators are replaced: "../a" is first ".._a" and then "___a". A single dot
  // stays, so "v1.2" is unchanged.
  piece.replace(QStringLiteral(".."), QStringLiteral("__"));
  return piece;
}

} // namespace

TvsQCWBDataModelElementDebugWidget::TvsQCWBDataModelElementDebugWidget(const TvsQDataElement* base,
                                                                       const TvsQDataElement* localCopy,
                                                                       QWidget* parent)
  : QWidget(parent)
  , mBase(base)
  , mLocalCopy(localCopy)
  , mLastWriteResult(RET_SUCCESS)
{
  // Comes first, because the connections below need the buttons it creates.
  setupForm();
  // The row stays until the view is refreshed: a click on it then reached a deleted copy.
  if (base)
    connect(base, &QObject::destroyed, mForm.mPrintBaseButton, [this]() { mForm.mPrintBaseButton->setEnabled(false); });
  // The button is the context of the connection, so the connection ends with it and the lambda
  // cannot reach a deleted button.
  if (localCopy)
    connect(localCopy, &QObject::destroyed, mForm.mPrintLocalCopyButton,
            [this]() { mForm.mPrintLocalCopyButton->setEnabled(false); });
  connect(mForm.mPrintBaseButton, &QPushButton::clicked, this, &TvsQCWBDataModelElementDebugWidget::printBase);
  connect(mForm.mPrintLocalCopyButton, &QPushButton::clicked, this,
          &TvsQCWBDataModelElementDebugWidget::printLocalCopy);
}

// The buttons still exist here: Qt deletes child widgets in the base class destructor, which runs
// after this body.
TvsQCWBDataModelElementDebugWidget::~TvsQCWBDataModelElementDebugWidget()
{
  disconnect(mForm.mPrintBaseButton, nullptr, this, nullptr);
  disconnect(mForm.mPrintLocalCopyButton, nullptr, this, nullptr);
}

void TvsQCWBDataModelElementDebugWidget::setupForm()
{
  if (objectName().isEmpty())
    setObjectName(QStringLiteral("TvsQCWBDataModelElementDebugWidget"));
  mForm.gridLayout = new QGridLayout(this);
  mForm.gridLayout->setObjectName(QStringLiteral("gridLayout"));
  mForm.mBox = new QGroupBox(this);
  mForm.mBox->setObjectName(QStringLiteral("mBox"));
  mForm.gridLayout_2 = new QGridLayout(mForm.mBox);
  mForm.gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));

  mForm.mNameLabel = new QLabel(mBase ? mBase->getName() : QString(), mForm.mBox);
  mForm.mNameLabel->setObjectName(QStringLiteral("mNameLabel"));
  // By default a label guesses the format, and a name such as "<b>x</b>" would show as a bold x.
  mForm.mNameLabel->setTextFormat(Qt::PlainText);
  mForm.mIdLabel = new QLabel(mBase ? mBase->getIdentifier() : QString(), mForm.mBox);
  mForm.mIdLabel->setObjectName(QStringLiteral("mIdLabel"));
  mForm.mIdLabel->setTextFormat(Qt::PlainText);
  // Decided once: a copy made later appears only when the view is refreshed and builds a new row.
  mForm.mLocalCopyLabel = new QLabel(translate(mLocalCopy ? cHasCopyText : cNoCopyText), mForm.mBox);
  mForm.mLocalCopyLabel->setObjectName(QStringLiteral("mLocalCopyLabel"));
  mForm.mPrintBaseButton = new QPushButton(translate(cPrintBaseText), mForm.mBox);
  mForm.mPrintBaseButton->setObjectName(QStringLiteral("mPrintBaseButton"));
  mForm.mPrintLocalCopyButton = new QPushButton(translate(cPrintLocalCopyText), mForm.mBox);
  mForm.mPrintLocalCopyButton->setObjectName(QStringLiteral("mPrintLocalCopyButton"));
  mForm.mPrintLocalCopyButton->setEnabled(mLocalCopy != nullptr);

  mForm.gridLayout_2->addWidget(mForm.mNameLabel, 0, 0);
  mForm.gridLayout_2->addWidget(mForm.mIdLabel, 0, 1);
  mForm.gridLayout_2->addWidget(mForm.mLocalCopyLabel, 0, 2);
  mForm.gridLayout_2->addWidget(mForm.mPrintBaseButton, 0, 3);
  mForm.gridLayout_2->addWidget(mForm.mPrintLocalCopyButton, 0, 4);
  mForm.gridLayout->addWidget(mForm.mBox, 0, 0);
}

QString TvsQCWBDataModelElementDebugWidget::getOutputFolder()
{
  if (outputFolder().isEmpty())
    return withTrailingSeparator(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                                 QStringLiteral("/Debug"));
  return outputFolder();
}

// An empty folder brings the default back.
void TvsQCWBDataModelElementDebugWidget::setOutputFolder(const QString& folder)
{
  outputFolder() = folder.isEmpty() ? QString() : withTrailingSeparator(folder);
}

// Folder "/tmp", name "Intro/1", identifier "42" and suffix "_base.json" give
// "/tmp/Intro_1_42_base.json". Only the name and the identifier are cleaned; folder and suffix are
// used as given.
QString TvsQCWBDataModelElementDebugWidget::buildFileName(const QString& folder, const QString& name,
                                                          const QString& identifier, const QString& suffix)
{
  return withTrailingSeparator(folder) + fileNamePiece(name) + QLatin1Char('_') + fileNamePiece(identifier) + suffix;
}

void TvsQCWBDataModelElementDebugWidget::print(const TvsQDataElement& copy, const QString& suffix)
{
  const QString folder = getOutputFolder();
  QDir().mkpath(folder);
  // Stored before the write, so the path is also known, and can be named in the message, when the
  // write fails.
  mLastWrittenPath = buildFileName(folder, copy.getName(), copy.getIdentifier(), suffix);
  mLastWriteResult = writeJsonToFile(mLastWrittenPath, QJsonDocument(copy.getData()));
  // The button gives no answer of its own: a file that is not written is said.
  if (mLastWriteResult != RET_SUCCESS)
    OvFoundation::OvException::create("TvsQCWBDataModelElementDebugWidget::print() : Cannot write the file '" +
                                      mLastWrittenPath.toStdString() + "'.");
}

void TvsQCWBDataModelElementDebugWidget::printBase()
{
  if (mBase)
    print(*mBase, QStringLiteral("_base.json"));
}

// Its suffix differs from the one in printBase(), so both versions of an element lie side by side
// instead of one overwriting the other.
void TvsQCWBDataModelElementDebugWidget::printLocalCopy()
{
  if (mLocalCopy)
    print(*mLocalCopy, QStringLiteral("_localCopy.json"));
}

} // namespace Talvessa
