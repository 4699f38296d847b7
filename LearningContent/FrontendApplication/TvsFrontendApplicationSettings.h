#pragma once

#include "Core/TvsCoreDefs.h"
#include "FrontendApplication/TvsFrontendApplicationExport.h"

#include <QMap>
#include <QString>
#include <QVariant>

class QSettings;

namespace Talvessa {

// Section name to key to value: the program's settings, and with the one section "CWB" the
// data configuration. Names compare case-sensitively.
using TvsParameterMap = QMap<QString, QMap<QString, QVariant>>;

// Overlays the map with the values of an INI file: for every section and key the map holds
// (others in the file are ignored), a value the file has replaces the map's. Path settings
// are made absolute: "System"/"DataDir" and "CWB"/"QssGeneratedFile" as folders,
// "CWB"/"StyleParamsFile", "QssTemplateFile", "QssGeneratedFile" and "UserConfig" as files,
// after "%APPDATA%" (any case) has been replaced by the application-data folder and a leading
// "../" put behind the program's folder. A key the file lacks keeps the map's value. Values of
// "ProductionOpenAPI" get the domain in front of them. A value with a comma typed without
// quotes, which Qt reads as a list of trimmed parts, is read as the text: the parts with ", "
// between them ("," before an empty part). Always RET_SUCCESS. A file that is not
// there, cannot be read or is not well-formed INI changes nothing and is reported.
TVS_FRONTEND_APPLICATION_API TvsRetCode fillParametersFromFile(TvsParameterMap& parameters, const QString& filePath,
                                                               const QString& domain);

// Sets every key of every section into the group of that name; the caller synchronises.
TVS_FRONTEND_APPLICATION_API TvsRetCode fillQSettingsFromParameters(QSettings& settings,
                                                                    const TvsParameterMap& parameters);

// Writes the map's values into the INI file of `settings` (read whole before) and keeps what
// the author wrote there: only the value of a setting whose value changes is replaced, in its
// own line, with the spacing and comment around it; a key the file lacks goes at the end of
// its group, a group it lacks at the end of the file. Every other line stays byte for byte, and
// a file that changes nothing is not written. A file that is not there yet is written as Qt
// writes it. Returns false when the file cannot be written.
TVS_FRONTEND_APPLICATION_API bool writeParametersKeepingText(QSettings& settings, const TvsParameterMap& parameters);

// Writes the data configuration into the INI file when its group "CWB" has no valid
// "Version"; a file that has one is left alone. Nothing is read into the program. An empty
// path names no file and writes nothing. A file that cannot be read or is not well-formed INI
// is left as it is, and a file that cannot be written, reported.
TVS_FRONTEND_APPLICATION_API TvsRetCode loadDataConfigFromFile(const TvsParameterMap& dataConfig,
                                                               const QString& filePath);

// Whether `settings` read its file whole. A file that is there but cannot be read, or that
// Qt's INI reader stops in, is reported as made by `function`, with `consequence` behind the
// reason; rewritten, it would lose what the reader skipped. A file that is not there is whole.
TVS_FRONTEND_APPLICATION_API bool isSettingsFileReadWhole(const QSettings& settings, const char* function,
                                                          const QString& consequence);

// Whether every line of the file of `settings` can be read, as a file about to be rewritten
// must: Qt's INI reader reads the lines of a group only when the group is first asked for, so
// that a line it skips in a group not asked for yet shows only once every group is read. It
// reads them all, then answers and reports as isSettingsFileReadWhole does.
TVS_FRONTEND_APPLICATION_API bool isSettingsFileWhole(const QSettings& settings, const char* function,
                                                      const QString& consequence);

// Reads the file of `settings` (just made, nothing asked of it yet) in the encoding it is
// written in: UTF-8 when its bytes are UTF-8 with a character beyond ASCII, as editors write
// it; otherwise Qt's own (Latin-1), in which the files this program writes read as they are.
TVS_FRONTEND_APPLICATION_API void useSettingsFileEncoding(QSettings& settings);

// The user's application-data folder: the environment variable "APPDATA" when it is set,
// otherwise the user's configuration folder (never the file-system root).
TVS_FRONTEND_APPLICATION_API QString getAppDataFolder();

// "<application-data folder>/Talvessa/config.ini", where the data configuration is written.
TVS_FRONTEND_APPLICATION_API QString getAppDataConfigFilePath();

} // namespace Talvessa
