#include "EditionToolsCommon/TvsQMetadataEditorDialog.h"
#include "Core/TvsJsonDocument.h"

#include "Core/TvsCoreDefs.h"
#include "Core/TvsQDataElement.h"
#include "EditionToolsCommon/TvsQMetadataWidget.h"
#include "ObjectPackage/OvException.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSpacerItem>

namespace Ui {

class TvsQMetadataEditorDialog
{
public:
  void setupUi(QDialog* form)
  {
    form->setObjectName(QStringLiteral("TvsQMetadataEditorDialog"));
    form->resize(711, 430);
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    mBox = new QGroupBox(form);
    mBox->setObjectName(QStringLiteral("mBox"));
    gridLayout_2 = new QGridLayout(mBox);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    mMetadataWidgetLayout = new QHBoxLayout();
    mMetadataWidgetLayout->setObjectName(QStringLiteral("mMetadataWidgetLayout"));
    mMetadataWidgetLayout->setSpacing(12);
    mMetadataWidgetLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout_2->addLayout(mMetadataWidgetLayout, 0, 0, 2, 1);
    gridLayout->addWidget(mBox, 0, 0, 1, 4);
    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    mOkButton = new QPushButton(form);
    mOkButton->setObjectName(QStringLiteral("mOkButton"));
    gridLayout->addWidget(mOkButton, 1, 1);
    mCancelButton = new QPushButton(form);
    mCancelButton->setObjectName(QStringLiteral("mCancelButton"));
    gridLayout->addWidget(mCancelButton, 1, 2);
    form->setWindowTitle(QCoreApplication::translate("TvsQMetadataEditorDialog", "Dialog"));
    mOkButton->setText(QCoreApplication::translate("TvsQMetadataEditorDialog", "Ok"));
    mCancelButton->setText(QCoreApplication::translate("TvsQMetadataEditorDialog", "Cancel"));
  }

  QGridLayout* gridLayout;
  QGroupBox* mBox;
  QGridLayout* gridLayout_2;
  QHBoxLayout* mMetadataWidgetLayout;
  QPushButton* mOkButton;
  QPushButton* mCancelButton;
};

} // namespace Ui

using namespace Talvessa;

namespace {

const QString cLanguage = QStringLiteral("Language");
const QString cEducationalLevel = QStringLiteral("Educational Level");
const QString cTypeOfContent = QStringLiteral("Type of Content");

void report(const QString& text)
{
  OvFoundation::OvException::create(text.toStdString());
}

} // namespace

TvsQMetadataEditorDialog::TvsQMetadataEditorDialog(TvsQDataElement* pElement, QWidget* parent)
  : QDialog(parent)
  , mUi(new Ui::TvsQMetadataEditorDialog)
  , mElement(nullptr)
  , mKeepUserFile(false)
{
  mUi->setupUi(this);
  connect(mUi->mOkButton, &QPushButton::clicked, this, &TvsQMetadataEditorDialog::okButtonClicked);
  connect(mUi->mCancelButton, &QPushButton::clicked, this, &TvsQMetadataEditorDialog::cancelButtonClicked);
  if (pElement != nullptr) {
    mElement = pElement;
    setMetadataWidgets(pElement);
  }
}

TvsQMetadataEditorDialog::~TvsQMetadataEditorDialog()
{
  delete mUi;
}

QMap<QString, QVariant> TvsQMetadataEditorDialog::readDefinitions()
{
  const QString userPath = getAppDataMetadataFilePath();
  const bool userFile = QFileInfo::exists(userPath);
  // The two sources are never combined: once the user's file exists it alone is read.
  QFile file(userFile ? userPath : QStringLiteral(":/Talvessa/Metadata"));
  if (!file.exists())
    return {};
  if (!file.open(QIODevice::ReadOnly)) {
    if (userFile) {
      mKeepUserFile = true;
      report(QStringLiteral("The metadata file \"%1\" cannot be read (%2); the value lists start empty and "
                            "the file is kept as it is.")
                 .arg(userPath, file.errorString()));
    }
    return {};
  }
  QJsonParseError error;
  const QJsonDocument document = Talvessa::parseJsonDocument(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    if (userFile)
      mKeepUserFile = true;
    const QString reason = error.error != QJsonParseError::NoError
                               ? QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset)
                               : QStringLiteral("not a JSON object");
    report(QStringLiteral("The metadata file \"%1\" is malformed (%2); the value lists start empty and the "
                          "file is kept as it is.")
               .arg(file.fileName(), reason));
    return {};
  }
  return document.object().toVariantMap();
}

void TvsQMetadataEditorDialog::setMetadataWidgets(TvsQDataElement* element)
{
  if (element == nullptr)
    return;
  const QStringList categories = element->getMetadataCategories();
  const QMap<QString, QVariant> definitions = readDefinitions();
  for (const QString& category : categories) {
    QStringList allowed;
    for (const QVariant& value : definitions.value(category).toList())
      allowed.append(value.toString());
    QStringList selected;
    if (category == cLanguage)
      selected = element->getLanguages();
    else if (category == cEducationalLevel)
      selected = QStringList{element->getEducationalLevel()};
    else if (category == cTypeOfContent)
      selected = element->getTypeOfContent();
    auto* widget = new TvsQMetadataWidget(category, allowed, selected, this);
    mWidgets.append(widget);
    mUi->mMetadataWidgetLayout->addWidget(widget);
  }
}

void TvsQMetadataEditorDialog::okButtonClicked()
{
  saveMetadata();
  accept();
}

void TvsQMetadataEditorDialog::cancelButtonClicked()
{
  reject();
}

void TvsQMetadataEditorDialog::saveMetadata()
{
  // Without an element there is nothing to edit, and no list to write over the user's file.
  if (mElement == nullptr || mWidgets.isEmpty())
    return;
  QMap<QString, QVariant> result{
      {cEducationalLevel, QString()}, {cLanguage, QVariantList()}, {cTypeOfContent, QVariantList()}};
  QMap<QString, QVariant> lists;
  for (TvsQMetadataWidget* widget : qAsConst(mWidgets)) {
    widget->processMetadata();
    const QMap<QString, QVariant> inserted = widget->getInsertedMetadatas();
    for (auto it = inserted.constBegin(); it != inserted.constEnd(); ++it)
      lists.insert(it.key(), it.value());
    const QMap<QString, QVariant> ticked = widget->getMetadatas();
    for (auto it = ticked.constBegin(); it != ticked.constEnd(); ++it)
      result.insert(it.key(), it.value());
  }
  if (!mKeepUserFile) {
    const QString path = getAppDataMetadataFilePath();
    // The folder may not exist before the first save.
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeJsonToFile(path, QJsonDocument(QJsonObject::fromVariantMap(lists)));
  }
  setResult(result);
}

void TvsQMetadataEditorDialog::setResult(const QMap<QString, QVariant>& result)
{
  if (mElement == nullptr)
    return;
  for (auto it = result.constBegin(); it != result.constEnd(); ++it) {
    if (it.key() == cEducationalLevel) {
      const QStringList levels = it.value().toStringList();
      mElement->setEducationalLevel(levels.isEmpty() ? QString() : levels.first());
    } else if (it.key() == cLanguage) {
      mElement->setLanguages(it.value().toStringList());
    } else if (it.key() == cTypeOfContent) {
      mElement->setTypeOfContent(it.value().toStringList());
    }
  }
}
