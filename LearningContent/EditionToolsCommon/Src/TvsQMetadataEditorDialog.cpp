#include "EditionToolsCommon/TvsQMetadataEditorDialog.h"

#include "ui_TvsQMetadataEditorDialog.h"
#include "Core/TvsJsonDocument.h"

#include "Core/TvsCoreDefs.h"
#include "Core/TvsQDataElement.h"
#include "EditionToolsCommon/TvsQMetadataWidget.h"
#include "ObjectPackage/OvException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QPushButton>
#include <QSet>

using namespace Talvessa;

namespace {

const QString cLanguage = QStringLiteral("Language");
const QString cEducationalLevel = QStringLiteral("Educational Level");
const QString cTypeOfContent = QStringLiteral("Type of Content");

void report(const QString& text)
{
  OvFoundation::OvException::create(text.toStdString());
}

// The values of a category, as a set: order, repeats and empty texts aside.
QSet<QString> valueSet(const QStringList& values)
{
  QSet<QString> set;
  for (const QString& value : values)
    if (!value.isEmpty())
      set.insert(value);
  return set;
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
    connect(pElement, &QObject::destroyed, this, &QDialog::reject);
    setMetadataWidgets(pElement);
  }
}

TvsQMetadataEditorDialog::~TvsQMetadataEditorDialog()
{
  delete mUi;
}

QMap<QString, QVariant> TvsQMetadataEditorDialog::readDefinitions(const QStringList& categories)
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
  QJsonObject object = document.object();
  for (const QString& category : categories) {
    if (!object.contains(category))
      continue;
    const QJsonValue value = object.value(category);
    bool texts = value.isArray();
    for (const QJsonValue& entry : value.toArray())
      texts = texts && (entry.isString() || entry.isDouble() || entry.isBool());
    if (texts)
      continue;
    // Written back without what it could not read, the list lost it for good.
    if (userFile)
      mKeepUserFile = true;
    report(QStringLiteral("The metadata file \"%1\" holds no list of texts under \"%2\"; that list starts empty "
                          "and the file is kept as it is.")
               .arg(file.fileName(), category));
    object.remove(category);
  }
  if (userFile) {
    mOtherCategories = object;
    for (const QString& category : categories)
      mOtherCategories.remove(category);
  }
  return object.toVariantMap();
}

void TvsQMetadataEditorDialog::setMetadataWidgets(TvsQDataElement* element)
{
  if (element == nullptr)
    return;
  const QStringList categories = element->getMetadataCategories();
  const QMap<QString, QVariant> definitions = readDefinitions(categories);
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
    mOpenedValues.insert(category, selected);
    auto* widget = new TvsQMetadataWidget(category, allowed, selected, this);
    mWidgets.append(widget);
    mUi->mMetadataWidgetLayout->addWidget(widget);
  }
  orderKeyboardFocus();
}

void TvsQMetadataEditorDialog::orderKeyboardFocus()
{
  // Tab follows the dialog from the top: each category's add button and list, then OK and
  // Cancel (it went first to Cancel, then OK, the lists last). The dialog opens on the first
  // list, ready for Space to tick its values; Enter still answers OK.
  QWidget* previous = nullptr;
  QWidget* firstList = nullptr;
  const auto chain = [&previous](QWidget* next) {
    if (next == nullptr)
      return;
    if (previous != nullptr)
      setTabOrder(previous, next);
    previous = next;
  };
  for (TvsQMetadataWidget* widget : qAsConst(mWidgets)) {
    chain(widget->findChild<QPushButton*>(QStringLiteral("mAddButton")));
    QWidget* list = widget->findChild<QWidget*>(QStringLiteral("mMetadataListWidget"));
    chain(list);
    if (firstList == nullptr)
      firstList = list;
  }
  chain(mUi->mOkButton);
  chain(mUi->mCancelButton);
  mUi->mOkButton->setDefault(true);
  if (firstList != nullptr)
    firstList->setFocus();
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
  // A category the author left as it was keeps the element's own values: written in the lists'
  // order, values in another order (or a value held twice, or values the element's readers do
  // not take, a level given as a number) made a change to save that nobody made.
  for (auto it = result.begin(); it != result.end();) {
    const auto opened = mOpenedValues.constFind(it.key());
    if (opened != mOpenedValues.constEnd() && valueSet(it.value().toStringList()) == valueSet(*opened))
      it = result.erase(it);
    else
      ++it;
  }
  if (!mKeepUserFile) {
    const QString path = getAppDataMetadataFilePath();
    // The folder may not exist before the first save.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QJsonObject written = QJsonObject::fromVariantMap(lists);
    for (auto it = mOtherCategories.constBegin(); it != mOtherCategories.constEnd(); ++it)
      written.insert(it.key(), it.value());
    // The author's lists would be gone unnoticed: the dialog closes as if they were kept.
    if (writeJsonToFile(path, QJsonDocument(written)) != RET_SUCCESS)
      report(QStringLiteral("The metadata file \"%1\" could not be written; the value lists as edited are not "
                            "kept.")
                 .arg(path));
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
