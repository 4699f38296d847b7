#pragma once

#include "Core/TvsCoreExport.h"

#include <QMetaMethod>
#include <cstdint>
#include <QString>

class QJsonDocument;
class QObject;

namespace Talvessa {

class TvsQDataElement;

// Element kinds. 0 to 3 also index the table of server URLs.
enum DataType
{
  DT_LEARNING_ACTION = 0,
  DT_LEARNING_MATERIAL = 1,
  DT_LEARNING_GRAPH = 2,
  DT_SMART_LEARNING_ATOM = 3,
  DT_LEARNING_ACTION_MATERIALIZATION = 4,
  DT_UNKNOWN = 5
};

// Return codes of file and resource operations; 3 and 6 are not assigned. The type holds any
// int, so that a hook may answer other values (negative ones among them).
enum TvsRetCode : int32_t
{
  RET_SUCCESS = 0,
  RET_FAILURE = 1,
  RET_NO_ELEMENT = 2,
  RET_FILE_ERROR = 4,
  RET_NOT_FOUND = 5,
  RET_PARSE_ERROR = 7
};

// A new element identifier: 24 lower-case hexadecimal digits, distinct from the ones
// returned before (elements are stored on the servers under it).
TVS_CORE_API QString generateIdentifier();

// True when the text has the element identifier form: exactly 24 characters, each a digit
// or a lower-case letter from a to f. Anything that puts an identifier into a URL or a file
// name checks it with this first.
TVS_CORE_API bool isValidIdentifier(const QString& identifier);

// The logged-in user's path ("user_path" of the login reply); empty before the first login.
TVS_CORE_API QString getCurrentUserId();
// An empty id leaves the current one in place.
TVS_CORE_API void setCurrentUserId(const QString& id);

// "<application-data folder>/Talvessa/Metadata.json": the folder is the environment
// variable "APPDATA" when it is set, otherwise the user's configuration folder.
TVS_CORE_API QString getAppDataMetadataFilePath();

// DT_UNKNOWN for a null element or one of another class.
TVS_CORE_API DataType getDataType(const TvsQDataElement* element);

// The method of the object's meta-object with that signature (normalized first); an invalid
// method when the object lacks it.
TVS_CORE_API QMetaMethod getMetaMethod(const QObject* object, const char* signature);

// Replaces the file's content with the document in indented form, through a temporary file
// beside it renamed over it once complete (in a folder that refuses that file, in place, the
// previous content copied aside first: OvFoundation::Platform::OvFileReplacement).
// RET_FILE_ERROR when the file cannot be written or the text is not written completely; the
// previous file is then left as it was, or, when even giving it back failed, a report names the
// copy that holds it.
TVS_CORE_API TvsRetCode writeJsonToFile(const QString& path, const QJsonDocument& document);

} // namespace Talvessa
