#pragma once

#include "EditionToolsCommon/TvsEditionToolsCommonExport.h"

#include <QString>

namespace Talvessa {

// The texts of authors and of the server (names, descriptions, the notices and questions that
// quote them) show as they are written. Their labels take them as plain text; a tooltip has no
// such setting: Qt takes its text for HTML when it looks like some (Qt::mightBeRichText), and
// "Fractions & <b>x</b>" showed a bold "x".
// The tooltip text that shows `text` as written: `text` itself when Qt reads it as plain, else
// the text escaped in a paragraph that keeps its spaces and line breaks.
TVS_EDITION_TOOLS_COMMON_API QString plainToolTip(const QString& text);
// The text of a button or tab that shows `text` as written: each "&" doubled, which Qt
// otherwise takes for the mark of a keyboard shortcut ("Q&A" showed "QA", its "A" underlined).
TVS_EDITION_TOOLS_COMMON_API QString plainButtonText(const QString& text);

} // namespace Talvessa
