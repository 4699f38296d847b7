#pragma once

#include "FrontendApplication/TvsFrontendApplicationSettings.h"

#include <QString>
#include <QStringList>

class QTextStream;

namespace Talvessa {

// What the program's command line asks for.
struct TvsCWBArguments
{
  bool isProduction = true; // false with "USE_DEVELOP": the stage servers
  QString editorName;       // "LA", "LG", "SLA" or anything else, which opens no editor
  QString contentId;
};

// Reads every argument, the program path included: one beginning with "TalvessaCWB:/?" (any
// case) carries "&"-separated pairs "editor=<name>" and "id=<identifier>" (names compared
// exactly; a later pair wins; pieces without exactly two non-empty parts are ignored), and
// writes "starting editor : <name>" and "content id : <identifier>" lines to `out`; the
// argument "USE_DEVELOP", exactly so, selects the stage servers.
TvsCWBArguments parseArguments(const QStringList& arguments, QTextStream& out);

// The settings before any file is read: "System"/"DataDir" is the program's folder, every
// other value the empty text.
TvsParameterMap buildDefaultParameters();
// The data configuration: "CWB" with "Version" 1 and "Language" "English".
TvsParameterMap buildDefaultDataConfig();

// The text "Domain" of the user's native settings of "BRENMARK" / "TaLVeSSa-CWB"; empty when
// absent.
QString readRegistryDomain();

// Sets "FinalOpenAPI" to a copy of "ProductionOpenAPI" or of "StageOpenAPI".
void selectFinalOpenApi(TvsParameterMap& parameters, bool isProduction);
// The settings file the program reads: config.ini beside the program.
QString settingsFilePath();
// The section of the settings that FinalOpenAPI was copied from ("ProductionOpenAPI" or
// "StageOpenAPI"), both names joined by " or " when both hold the same values. Values compare as
// the texts the program uses.
QString finalOpenApiSection(const TvsParameterMap& parameters);

} // namespace Talvessa
