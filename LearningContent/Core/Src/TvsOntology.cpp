/*
 * Each lookup reads and parses the JSON category tree from the application's resources anew, then
 * hands its top-level array to a depth-first search by exact name, whose result code goes straight
 * back to the caller.
 */
#include "Core/TvsOntology.h"
#include "Core/TvsJsonDocument.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>

namespace {

const QString cOntologyResource = QStringLiteral(":/Talvessa/LAO");
const QString cCategoryNameKey = QStringLiteral("CATEGORY_NAME");
const QString cCategoryChildrenKey = QStringLiteral("CHILDREN");

} // namespace

namespace Talvessa {

TvsRetCode loadOntologyCategory(const QString& name, QJsonObject& category)
{
  QFile resource(cOntologyResource);
  if (!resource.open(QIODevice::ReadOnly))
    return RET_FILE_ERROR;
  const QByteArray text = resource.readAll();
  resource.close();

  QJsonParseError error;
  const QJsonDocument document = Talvessa::parseJsonDocument(text, &error);
  if (error.error != QJsonParseError::NoError)
    return RET_PARSE_ERROR;
  // A document whose top level is not an array gives an empty list here and so ends as
  // RET_NOT_FOUND.
  return findCategory(document.array(), name, category);
}

// A category is tested before its children and these before its next sibling, so the first match
// in document order wins; without a match, category stays untouched.
TvsRetCode findCategory(const QJsonArray& categories, const QString& name, QJsonObject& category)
{
  for (const QJsonValue& value : categories) {
    const QJsonObject candidate = value.toObject();
    if (candidate.value(cCategoryNameKey).toString() == name) {
      category = candidate;
      return RET_SUCCESS;
    }
    if (candidate.contains(cCategoryChildrenKey) &&
        findCategory(candidate.value(cCategoryChildrenKey).toArray(), name, category) == RET_SUCCESS)
      return RET_SUCCESS;
  }
  return RET_NOT_FOUND;
}

} // namespace Talvessa
