#pragma once

#include "EditionToolsCommon/TvsEditionToolsCommonExport.h"

#include <QString>

class QFontMetrics;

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
// The text with a break opportunity that shows nothing (a zero-width space) between the
// characters of each word wider than `width` pixels in `metrics`, never inside a character: a
// wrapping label breaks lines only between words, and a longer word (the path of a file) ran
// past its edge.
TVS_EDITION_TOOLS_COMMON_API QString breakLongWords(const QString& text, const QFontMetrics& metrics, int width);

} // namespace Talvessa
