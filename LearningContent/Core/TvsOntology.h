#pragma once

#include "Core/TvsCoreDefs.h"
#include "Core/TvsCoreExport.h"

class QJsonArray;
class QJsonObject;
class QString;

// The learning-action ontology (resource ":/Talvessa/LAO"): a JSON array of categories
// {"CATEGORY_ID", "CATEGORY_NAME", "CHILDREN"}.
namespace Talvessa {

// Copies the category of that name, with its descendants. RET_FILE_ERROR when the resource
// cannot be read, RET_PARSE_ERROR when it is not JSON, RET_NOT_FOUND for an unknown name.
// The resource is read afresh at every call.
TVS_CORE_API TvsRetCode loadOntologyCategory(const QString& name, QJsonObject& category);

// Depth-first search in document order (a category before its children), matching the name
// exactly; category is written only on RET_SUCCESS.
TVS_CORE_API TvsRetCode findCategory(const QJsonArray& categories, const QString& name, QJsonObject& category);

} // namespace Talvessa
