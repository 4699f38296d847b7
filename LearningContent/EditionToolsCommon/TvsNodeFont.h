#pragma once

#include "EditionToolsCommon/TvsEditionToolsCommonExport.h"

namespace Talvessa {

// The node font of the graph editors' forms, "MS Shell Dlg 2", exists on Windows only: elsewhere
// it is mapped to the platform's general sans face (the one its widgets' text takes), unless the
// application has mapped it already. Each graph editor maps it before it makes a node, so that a
// node is measured and drawn in one face whichever editor came first.
TVS_EDITION_TOOLS_COMMON_API void mapNodeFont();

} // namespace Talvessa
