/*
 * Stores a smart learning atom in the JSON object mData, with its learning actions as an array of
 * records that carry an identifier, a name and a relation degree. Changes to a record look it up
 * by identifier, edit a copy of the array, put the copy back into mData and only then emit a
 * signal, so a directly connected slot reads the new state. Degrees are floats in the interface
 * but normally text in storage, and the helpers at the top convert and compare them.
 */
#include "Core/TvsQSmartLearningAtom.h"

#include "Core/Src/TvsJsonTexts.h"
#include "Core/Src/TvsSameRecords.h"
#include "Core/TvsCoreDefs.h"
#include "Core/TvsQLearningAction.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

using namespace Talvessa;

// These keys are the stored format: under a changed key, data saved earlier would read as empty.
const QString TvsQSmartLearningAtom::msSmartLearningAtomNamePropertyName = QStringLiteral("SLA_NAME");
const QString TvsQSmartLearningAtom::msSmartLearningAtomDescriptionPropertyName = QStringLiteral("SLA_DESCR");
const QString TvsQSmartLearningAtom::msSmartLearningAtomCreatorIdPropertyName = QStringLiteral("CREATOR_ID");
const QString TvsQSmartLearningAtom::msSmartLearningAtomLanguagePropertyName = QStringLiteral("LANGUAGE");
const QString TvsQSmartLearningAtom::msSmartLearningAtomEducationLevelPropertyName = QStringLiteral("EDUCATIONLEVEL");
const QString TvsQSmartLearningAtom::msSmartLearningAtomTypeContentPropertyName = QStringLiteral("TYPECONTENT");
const QString TvsQSmartLearningAtom::msSmartLearningAtomLearningActionsPropertyName =
    QStringLiteral("LEARNING_ACTIONS");
// This key and the next two belong to a record inside the learning actions array, not to the atom
// itself.
const QString TvsQSmartLearningAtom::msSmartLearningAtomLearningActionIdPropertyName = QStringLiteral("_id");
const QString TvsQSmartLearningAtom::msSmartLearningAtomLearningActionNamePropertyName = QStringLiteral("LA_NAME");
const QString TvsQSmartLearningAtom::msSmartLearningAtomLearningActionRelationDegreePropertyName =
    QStringLiteral("RELATION_DEGREE");

namespace {

// Degrees are stored as text with six significant digits.
QString degreeText(float relationDegree)
{
  // The float 0.8 widens to about 0.800000012 as a double; six digits bring it back to "0.8".
  // Finer differences are lost: 0.1234567 is stored as "0.123457".
  return QString::number(double(relationDegree), 'g', 6);
}

// A degree another tool stored as a JSON number reads as that number, as a scenario's edge
// weight does: read as 0, it was shown as 0 and saved as 0 by the next edit of its record.
float readDegree(const QJsonValue& degree)
{
  // A missing degree or a text that is no number reads as 0. The text "0.80" and the JSON number
  // 0.8 give the same float.
  return degree.isDouble() ? float(degree.toDouble()) : degree.toString().toFloat();
}

bool sameDegree(float first, float second)
{
  // The comparison is exact, without a tolerance. The second half is needed because a not-a-number
  // value is unequal to itself under ==.
  return first == second || (std::isnan(first) && std::isnan(second));
}

} // namespace

TvsQSmartLearningAtom::LearningAction::LearningAction(const LearningAction& other) = default;

// A record is a detached copy of one array entry: changing it leaves the atom as it was until
// setLearningAction writes the values back.
TvsQSmartLearningAtom::LearningAction::LearningAction(const QString& identifier, const QString& name,
                                                      float relationDegree)
  : identifier(identifier)
  , name(name)
  , relationDegree(relationDegree)
{
}

TvsQSmartLearningAtom::LearningAction&
TvsQSmartLearningAtom::LearningAction::operator=(const LearningAction& other) = default;

bool TvsQSmartLearningAtom::LearningAction::compare(const LearningAction& other) const
{
  // A degree that reads as not-a-number equals itself: otherwise an atom holding one would never
  // equal its own copy.
  return name == other.name && identifier == other.identifier && sameDegree(relationDegree, other.relationDegree);
}

TvsQSmartLearningAtom::TvsQSmartLearningAtom()
  : TvsQDataElement()
{
}

TvsQSmartLearningAtom::~TvsQSmartLearningAtom() = default;

void TvsQSmartLearningAtom::initialize(const QString& identifier)
{
  // Must come before the inserts: a repeated call on an initialized atom would otherwise empty its
  // learning actions and set the creator anew.
  if (mIsInitialized)
    return;
  TvsQDataElement::initialize(identifier);
  mData.insert(msSmartLearningAtomCreatorIdPropertyName, getCurrentUserId());
  mData.insert(msSmartLearningAtomLearningActionsPropertyName, QJsonArray());
}

QString TvsQSmartLearningAtom::getName() const
{
  return mData.value(msSmartLearningAtomNamePropertyName).toString();
}

void TvsQSmartLearningAtom::setName(const QString& name)
{
  mData.insert(msSmartLearningAtomNamePropertyName, name);
  emit nameChanged(this, getName());
}

QStringList TvsQSmartLearningAtom::getLanguages() const
{
  return JsonTexts::variantTexts(mData.value(msSmartLearningAtomLanguagePropertyName));
}

void TvsQSmartLearningAtom::setLanguages(const QStringList& languages)
{
  mData.insert(msSmartLearningAtomLanguagePropertyName, JsonTexts::toArray(languages));
  emit languagesChanged(this, languages);
}

QStringList TvsQSmartLearningAtom::getTypeOfContent() const
{
  return JsonTexts::variantTexts(mData.value(msSmartLearningAtomTypeContentPropertyName));
}

void TvsQSmartLearningAtom::setTypeOfContent(const QStringList& typeOfContent)
{
  mData.insert(msSmartLearningAtomTypeContentPropertyName, JsonTexts::toArray(typeOfContent));
  emit typeOfContentChanged(this, typeOfContent);
}

QString TvsQSmartLearningAtom::getEducationalLevel() const
{
  return mData.value(msSmartLearningAtomEducationLevelPropertyName).toString();
}

void TvsQSmartLearningAtom::setEducationalLevel(const QString& level)
{
  mData.insert(msSmartLearningAtomEducationLevelPropertyName, level);
  emit educationLevelChanged(this, level);
}

bool TvsQSmartLearningAtom::compare(const TvsQDataElement* other) const
{
  if (!TvsQDataElement::compare(other))
    return false;
  const auto* atom = qobject_cast<const TvsQSmartLearningAtom*>(other);
  // The cast gives null for an element of another class. Languages, type of content and
  // educational level are not compared in this method.
  if (atom == nullptr || getDescription() != atom->getDescription())
    return false;
  const QList<LearningAction> records = getLearningActions();
  const QList<LearningAction> otherRecords = atom->getLearningActions();
  // Degrees are compared as the floats they read as, so records storing "0.80" and "0.8" match
  // when identifier and name agree too.
  return sameRecordsInAnyOrder(
      records, otherRecords,
      [](const LearningAction& record, const LearningAction& candidate) { return record.compare(candidate); });
}

QString TvsQSmartLearningAtom::getDescription() const
{
  return mData.value(msSmartLearningAtomDescriptionPropertyName).toString();
}

void TvsQSmartLearningAtom::setDescription(const QString& description)
{
  mData.insert(msSmartLearningAtomDescriptionPropertyName, description);
  emit descriptionChanged(this, description);
}

QList<TvsQSmartLearningAtom::LearningAction> TvsQSmartLearningAtom::getLearningActions() const
{
  QList<LearningAction> records;
  const QJsonArray array = mData.value(msSmartLearningAtomLearningActionsPropertyName).toArray();
  // Every entry yields a record, even one that is no object (empty texts, degree 0), so list
  // positions equal array positions.
  for (const QJsonValue& value : array) {
    const QJsonObject record = value.toObject();
    records.append(
        LearningAction(record.value(msSmartLearningAtomLearningActionIdPropertyName).toString(),
                       record.value(msSmartLearningAtomLearningActionNamePropertyName).toString(),
                       readDegree(record.value(msSmartLearningAtomLearningActionRelationDegreePropertyName))));
  }
  return records;
}

// Finds the first record with exactly this identifier; later duplicates are not reached. The index
// is -1 when nothing matches, and otherwise holds only until the array is next changed.
bool TvsQSmartLearningAtom::hasLearningAction(const QString& identifier, int& index) const
{
  const QJsonArray array = mData.value(msSmartLearningAtomLearningActionsPropertyName).toArray();
  for (int position = 0; position < array.size(); ++position) {
    if (array.at(position).toObject().value(msSmartLearningAtomLearningActionIdPropertyName).toString() == identifier) {
      index = position;
      return true;
    }
  }
  index = -1;
  return false;
}

// Updates the record with this identifier or appends a new one, and returns true either way; the
// signal tells which of the two happened.
bool TvsQSmartLearningAtom::setLearningAction(const QString& identifier, const QString& name, float relationDegree)
{
  // This is a copy: edits to it reach the atom only through the insert into mData. The index found
  // below fits it because nothing changes the stored array in between.
  QJsonArray array = mData.value(msSmartLearningAtomLearningActionsPropertyName).toArray();
  int index = -1;
  if (hasLearningAction(identifier, index)) {
    QJsonObject record = array.at(index).toObject();
    record.insert(msSmartLearningAtomLearningActionNamePropertyName, name);
    // A degree left as it reads keeps the form it was stored in ("0.80", or another tool's JSON
    // number with all its digits): only a new degree is written as text.
    const QJsonValue stored = record.value(msSmartLearningAtomLearningActionRelationDegreePropertyName);
    // With "0.80" stored, a call with 0.8 keeps that text, while 0.5 replaces it with "0.5". The
    // undefined test covers a record without a degree: it reads as 0, so a call with 0 would
    // otherwise leave the member out.
    if (stored.isUndefined() || !sameDegree(readDegree(stored), relationDegree))
      record.insert(msSmartLearningAtomLearningActionRelationDegreePropertyName, degreeText(relationDegree));
    array.replace(index, record);
    mData.insert(msSmartLearningAtomLearningActionsPropertyName, array);
    emit learningActionUpdated(this, identifier);
    return true;
  }
  QJsonObject record;
  record.insert(msSmartLearningAtomLearningActionIdPropertyName, identifier);
  record.insert(msSmartLearningAtomLearningActionNamePropertyName, name);
  record.insert(msSmartLearningAtomLearningActionRelationDegreePropertyName, degreeText(relationDegree));
  array.append(record);
  mData.insert(msSmartLearningAtomLearningActionsPropertyName, array);
  emit learningActionAdded(this, identifier);
  return true;
}

// Unlike setLearningAction, an unknown identifier adds nothing: the result is false and no signal
// is sent. The record's other members, its degree among them, stay as stored.
bool TvsQSmartLearningAtom::renameLearningAction(const QString& identifier, const QString& name)
{
  int index = -1;
  if (!hasLearningAction(identifier, index))
    return false;
  QJsonArray array = mData.value(msSmartLearningAtomLearningActionsPropertyName).toArray();
  QJsonObject record = array.at(index).toObject();
  record.insert(msSmartLearningAtomLearningActionNamePropertyName, name);
  array.replace(index, record);
  mData.insert(msSmartLearningAtomLearningActionsPropertyName, array);
  emit learningActionUpdated(this, identifier);
  return true;
}

bool TvsQSmartLearningAtom::setLearningAction(TvsQLearningAction* action, float relationDegree)
{
  if (action == nullptr)
    return false;
  // The record takes the action's identifier and name as they are now; a later change of name has
  // to be brought in through renameLearningAction or another call of this method.
  return setLearningAction(action->getIdentifier(), action->getName(), relationDegree);
}

bool TvsQSmartLearningAtom::removeLearningAction(const QString& identifier)
{
  int index = -1;
  if (!hasLearningAction(identifier, index))
    return false;
  QJsonArray array = mData.value(msSmartLearningAtomLearningActionsPropertyName).toArray();
  // Later records move up by one, so indexes obtained before this call may no longer fit. Only the
  // first match goes; a duplicate would still be found afterwards.
  array.removeAt(index);
  mData.insert(msSmartLearningAtomLearningActionsPropertyName, array);
  emit learningActionRemoved(this, identifier);
  return true;
}

void TvsQSmartLearningAtom::clearLearningActions()
{
  // Taken before the array is emptied, since the signals below need the identifiers.
  const QList<LearningAction> records = getLearningActions();
  // Listeners that read the atom back during the signals find the list already empty.
  mData.insert(msSmartLearningAtomLearningActionsPropertyName, QJsonArray());
  // The loop runs over the local list, so a slot that adds a learning action meanwhile does not
  // disturb it, and that new record stays in the atom.
  for (const LearningAction& record : records)
    emit learningActionRemoved(this, record.identifier);
}
