/*
 * Adds a description, two lists of texts and a nested materialization to the data element. The
 * materialization is held twice: as an owned object that callers can edit, and as a copy under its
 * key in mData. Reading the data refreshes the copy from the object, and setting the data fills
 * the object from the copy. Before initialization there is no object, and the JSON entry stands
 * alone.
 */
#include "Core/TvsQLearningAction.h"

#include "Core/Src/TvsJsonTexts.h"
#include "Core/TvsCoreDefs.h"
#include "Core/TvsQLearningActionMaterialization.h"

#include <QJsonArray>

using namespace Talvessa;

const QString TvsQLearningAction::msLearningActionDescriptionPropertyName = QStringLiteral("description");
const QString TvsQLearningAction::msLearningActionLAOCategoriesPropertyName = QStringLiteral("lao_categories");
const QString TvsQLearningAction::msLearningActionSLAsPropertyName = QStringLiteral("slas");
const QString TvsQLearningAction::msLearningActionMaterializationPropertyName =
    QStringLiteral("learning_action_materialization");
const QString TvsQLearningAction::msLearningActionObjectIdentifierPropertyName = QStringLiteral("$oid");

TvsQLearningAction::TvsQLearningAction()
  : TvsQDataElement()
  , mMaterialization(nullptr)
{
}

TvsQLearningAction::~TvsQLearningAction()
{
  delete mMaterialization;
}

void TvsQLearningAction::initialize(const QString& identifier)
{
  // This check must come before the base call, which sets mIsInitialized itself; a second pass
  // would empty the categories and leak the first materialization.
  if (mIsInitialized)
    return;
  TvsQDataElement::initialize(identifier);
  mData.insert(msLearningActionLAOCategoriesPropertyName, QJsonArray());
  mMaterialization = new TvsQLearningActionMaterialization();
  mMaterialization->initialize(generateIdentifier());
  mData.insert(msLearningActionMaterializationPropertyName, mMaterialization->getData());
}

const QJsonObject& TvsQLearningAction::getData()
{
  // Edits made through getMaterialization() reach only that object, so mData holds an older copy
  // until this line replaces it.
  if (mMaterialization != nullptr)
    mData.insert(msLearningActionMaterializationPropertyName, mMaterialization->getData());
  return TvsQDataElement::getData();
}

void TvsQLearningAction::setData(const QJsonObject& data)
{
  // The base call comes first because it fills mData, from which the nested object is then read;
  // it also keeps the action's own identifier.
  TvsQDataElement::setData(data);
  if (mMaterialization == nullptr)
    return;
  const QJsonObject nested = mData.value(msLearningActionMaterializationPropertyName).toObject();
  mMaterialization->setData(nested);
  // The materialization is the one the nested object describes: without its identifier, a copy
  // made from another action (a local copy of a server element) would never compare equal to it.
  const QString nestedIdentifier = retrieveIdentifier(nested);
  if (!nestedIdentifier.isEmpty())
    mMaterialization->setIdentifier(nestedIdentifier);
}

bool TvsQLearningAction::compare(const TvsQDataElement* other) const
{
  if (!TvsQDataElement::compare(other))
    return false;
  // The base compares only the common fields, so an element of another class can pass it; the cast
  // turns that one down.
  const auto* action = qobject_cast<const TvsQLearningAction*>(other);
  if (action == nullptr)
    return false;
  if (getDescription() != action->getDescription())
    return false;
  if (getLAOCategories() != action->getLAOCategories())
    return false;
  if (mMaterialization != nullptr && !mMaterialization->compare(action->getMaterialization()))
    return false;
  // List order counts: the same identifiers in another order make the actions differ.
  return getSmartLearningAtoms() == action->getSmartLearningAtoms();
}

QString TvsQLearningAction::getDescription() const
{
  return mData.value(msLearningActionDescriptionPropertyName).toString();
}

void TvsQLearningAction::setDescription(const QString& description)
{
  mData.insert(msLearningActionDescriptionPropertyName, description);
  emit descriptionChanged(this, description);
}

QStringList TvsQLearningAction::getLAOCategories() const
{
  return getList(msLearningActionLAOCategoriesPropertyName);
}

bool TvsQLearningAction::addLAOCategory(const QString& category)
{
  addItemToList(msLearningActionLAOCategoriesPropertyName, category);
  emit laoCategoryAdded(this, category);
  return true;
}

bool TvsQLearningAction::removeLAOCategory(const QString& category)
{
  removeItemFromList(msLearningActionLAOCategoriesPropertyName, category);
  emit laoCategoryRemoved(this, category);
  return true;
}

QStringList TvsQLearningAction::getSmartLearningAtoms() const
{
  return getList(msLearningActionSLAsPropertyName);
}

void TvsQLearningAction::addSmartLearningAtom(const QString& identifier)
{
  addItemToList(msLearningActionSLAsPropertyName, identifier);
  emit smartLearningAtomAdded(this, identifier);
}

void TvsQLearningAction::removeSmartLearningAtom(const QString& identifier)
{
  removeItemFromList(msLearningActionSLAsPropertyName, identifier);
  emit smartLearningAtomRemoved(this, identifier);
}

// The action owns the returned object and deletes it in its destructor; the pointer is null until
// initialize has run.
TvsQLearningActionMaterialization* TvsQLearningAction::getMaterialization() const
{
  return mMaterialization;
}

QStringList TvsQLearningAction::getList(const QString& key) const
{
  return JsonTexts::stringTexts(mData.value(key));
}

void TvsQLearningAction::addItemToList(const QString& key, const QString& item)
{
  // Presence is judged on string entries alone, so a stored number 5 does not count as the text
  // "5", which is then appended.
  if (getList(key).contains(item))
    return;
  QJsonArray array = mData.value(key).toArray();
  array.append(item);
  mData.insert(key, array);
}

void TvsQLearningAction::removeItemFromList(const QString& key, const QString& item)
{
  // Every occurrence: a list read from elsewhere may hold the item twice, and a copy left
  // behind would keep it in the element.
  QJsonArray array = mData.value(key).toArray();
  // Going from the end keeps the positions still to be visited valid: removing "a" from a, b, a
  // takes out position 2, then 0, and leaves b. Going upward would skip the entry after each
  // removal.
  for (int position = array.size() - 1; position >= 0; --position)
    if (array.at(position).toString() == item)
      array.removeAt(position);
  // The array is a copy, so it has to be written back; a key that was missing holds an empty list
  // afterwards.
  mData.insert(key, array);
}
