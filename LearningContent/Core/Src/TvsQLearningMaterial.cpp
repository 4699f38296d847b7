/*
 * Keeps a learning material's description, interactions and categories as members of the JSON
 * object mData and works on that object directly, so no second copy here can fall out of step. The
 * getters turn the stored values into texts on each call, and each setter replaces a whole member.
 * Only the description setter emits a signal.
 */
#include "Core/TvsQLearningMaterial.h"

#include "Core/Src/TvsJsonTexts.h"

#include <QJsonArray>

using namespace Talvessa;

const QString TvsQLearningMaterial::msLearningMaterialDescriptionPropertyName = QStringLiteral("description");
const QString TvsQLearningMaterial::msLearningMaterialInteractionsPropertyName = QStringLiteral("interactions");
const QString TvsQLearningMaterial::msLearningMaterialIdentifiersPropertyName = QStringLiteral("identifiers");
const QString TvsQLearningMaterial::msLearningMaterialCategoriesPropertyName = QStringLiteral("lao_categories");

TvsQLearningMaterial::TvsQLearningMaterial()
  : TvsQDataElement()
{
}

TvsQLearningMaterial::~TvsQLearningMaterial() = default;

bool TvsQLearningMaterial::compare(const TvsQDataElement* other) const
{
  if (!TvsQDataElement::compare(other))
    return false;
  // The cast gives null for an element of another class, so such a pair is unequal. Of the members
  // handled here only the description is compared.
  const auto* material = qobject_cast<const TvsQLearningMaterial*>(other);
  return material != nullptr && getDescription() == material->getDescription();
}

QString TvsQLearningMaterial::getDescription() const
{
  return mData.value(msLearningMaterialDescriptionPropertyName).toString();
}

void TvsQLearningMaterial::setDescription(const QString& description)
{
  mData.insert(msLearningMaterialDescriptionPropertyName, description);
  emit descriptionChanged(this, description);
}

QStringList TvsQLearningMaterial::getInteractions() const
{
  return JsonTexts::variantTexts(mData.value(msLearningMaterialInteractionsPropertyName));
}

void TvsQLearningMaterial::setInteractions(const QStringList& interactions)
{
  mData.insert(msLearningMaterialInteractionsPropertyName, JsonTexts::toArray(interactions));
}

QStringList TvsQLearningMaterial::getCategories() const
{
  QStringList categories;
  const QJsonArray identifiers = mData.value(msLearningMaterialIdentifiersPropertyName).toArray();
  // Texts are joined in array order across the identifier objects, without dropping repeats
  // between them: entries holding ["a"] and ["b"] give a, b.
  for (const QJsonValue& identifier : identifiers)
    categories.append(JsonTexts::variantTexts(identifier.toObject().value(msLearningMaterialCategoriesPropertyName)));
  return categories;
}

void TvsQLearningMaterial::setCategories(const QStringList& categories)
{
  // The stored form that getCategories reads: identifier objects holding "lao_categories".
  QJsonObject identifier;
  identifier.insert(msLearningMaterialCategoriesPropertyName, JsonTexts::toArray(categories));
  // The whole array is replaced by this one object, so earlier entries do not add to the
  // categories read next.
  mData.insert(msLearningMaterialIdentifiersPropertyName, QJsonArray{identifier});
}
