/*
 * Keeps an element's fields in one JSON object: getters read from it, and the public field setters
 * write to it and then emit a change signal. The identifier is given at initialization and
 * survives a later replacement of the whole object. The commit and initialization flags stand
 * beside the object and take no part in comparison. A derived class can add its own keys to the
 * same object.
 */
#include "Core/TvsQDataElement.h"

#include "Core/Src/TvsJsonTexts.h"

using namespace Talvessa;

const QString TvsQDataElement::msDataElementIdentifierPropertyName = QStringLiteral("_id");
const QString TvsQDataElement::msDataElementNamePropertyName = QStringLiteral("name");
const QString TvsQDataElement::msDataElementLanguagePropertyName = QStringLiteral("language");
const QString TvsQDataElement::msDataElementEducationLevelPropertyName = QStringLiteral("educationlevel");
const QString TvsQDataElement::msDataElementTypeContentPropertyName = QStringLiteral("typecontent");
const QStringList TvsQDataElement::msMetadataCategoryList = {
    QStringLiteral("Language"), QStringLiteral("Educational Level"), QStringLiteral("Type of Content")};

TvsQDataElement::TvsQDataElement()
  : QObject(nullptr)
  , mData()
  , mIsCommited(false)
  , mIsInitialized(false)
{
}

TvsQDataElement::~TvsQDataElement() = default;

// Only the first call has an effect, so an initialized element cannot be given another identifier
// this way.
void TvsQDataElement::initialize(const QString& identifier)
{
  if (mIsInitialized)
    return;
  mIsInitialized = true;
  setIdentifier(identifier);
}

const QJsonObject& TvsQDataElement::getData() const
{
  return mData;
}

// Replaces every field but the identifier: an element known as "a" that gets data with _id "b"
// stays "a". Only an element whose identifier is empty takes the one in the data. No change signal
// is emitted here.
void TvsQDataElement::setData(const QJsonObject& data)
{
  const QString identifier = getIdentifier();
  mData = data;
  if (!identifier.isEmpty())
    setIdentifier(identifier);
}

QString TvsQDataElement::getName() const
{
  return mData.value(msDataElementNamePropertyName).toString();
}

void TvsQDataElement::setName(const QString& name)
{
  mData.insert(msDataElementNamePropertyName, name);
  emit nameChanged(this, getName());
}

QStringList TvsQDataElement::getLanguages() const
{
  // Entries that are not strings count by their written form, so a list holding the number 5 and
  // "de" reads as "5" and "de"; a missing list reads as empty.
  return JsonTexts::variantTexts(mData.value(msDataElementLanguagePropertyName));
}

void TvsQDataElement::setLanguages(const QStringList& languages)
{
  mData.insert(msDataElementLanguagePropertyName, JsonTexts::toArray(languages));
  emit languagesChanged(this, languages);
}

QStringList TvsQDataElement::getTypeOfContent() const
{
  return JsonTexts::variantTexts(mData.value(msDataElementTypeContentPropertyName));
}

void TvsQDataElement::setTypeOfContent(const QStringList& typeOfContent)
{
  mData.insert(msDataElementTypeContentPropertyName, JsonTexts::toArray(typeOfContent));
  emit typeOfContentChanged(this, typeOfContent);
}

QString TvsQDataElement::getEducationalLevel() const
{
  return mData.value(msDataElementEducationLevelPropertyName).toString();
}

void TvsQDataElement::setEducationalLevel(const QString& level)
{
  mData.insert(msDataElementEducationLevelPropertyName, level);
  emit educationLevelChanged(this, level);
}

QString TvsQDataElement::getIdentifier() const
{
  return mData.value(msDataElementIdentifierPropertyName).toString();
}

// Compares the values as the getters return them, so a missing name equals an empty one, while the
// order of languages and content types counts.
bool TvsQDataElement::compare(const TvsQDataElement* other) const
{
  if (other == nullptr)
    return false;
  return other->getIdentifier() == getIdentifier() && other->getName() == getName() &&
         other->getEducationalLevel() == getEducationalLevel() && other->getLanguages() == getLanguages() &&
         other->getTypeOfContent() == getTypeOfContent();
}

bool TvsQDataElement::isCommited() const
{
  return mIsCommited;
}

void TvsQDataElement::setCommited(bool commited)
{
  mIsCommited = commited;
}

QStringList TvsQDataElement::getMetadataCategories() const
{
  return msMetadataCategoryList;
}

QString TvsQDataElement::retrieveIdentifier(const QJsonObject& data)
{
  return data.value(msDataElementIdentifierPropertyName).toString();
}

void TvsQDataElement::setIdentifier(const QString& identifier)
{
  mData.insert(msDataElementIdentifierPropertyName, identifier);
}
