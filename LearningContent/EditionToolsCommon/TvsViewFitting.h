#pragma once

#include "EditionToolsCommon/TvsEditionToolsCommonExport.h"

class QGraphicsView;

namespace Talvessa {

// Shows the whole of what the view's scene holds. When part of it is out of sight, the view is
// scaled so that the bounding
// rectangle of the scene's items, with a margin, fits its viewport, never beyond 1:1, and is
// centred on it; later changes of the view's size fit it again until the author presses a
// mouse button or turns the wheel in it. A view without a scene or with an empty scene is
// left as it is. GUI thread.
TVS_EDITION_TOOLS_COMMON_API void fitViewToItems(QGraphicsView* view);

} // namespace Talvessa
