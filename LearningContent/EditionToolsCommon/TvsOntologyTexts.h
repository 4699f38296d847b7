#pragma once

#include "EditionToolsCommon/TvsEditionToolsCommonExport.h"

#include <QString>

namespace Talvessa {

// The text an ontology term (a category or value name such as "Hearing_impairment") shows
// under: in another language its translation; in English, or where there is none, the
// ontology's own name with its underscores as spaces ("Hearing impairment"). The name stays
// what the editors store and compare. GUI thread only.
TVS_EDITION_TOOLS_COMMON_API QString ontologyTermText(const QString& pName);

} // namespace Talvessa
