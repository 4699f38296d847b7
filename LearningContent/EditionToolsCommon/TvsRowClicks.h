#pragma once

#include "EditionToolsCommon/TvsEditionToolsCommonExport.h"

#include <initializer_list>

class QAbstractButton;
class QAbstractItemView;
class QWidget;

namespace Talvessa {

// Keeps a list row from taking the second click of a double click that was not meant for it.
// Qt makes a double click of two presses at one spot and gives the double click, and the
// release after it, to whatever is under the pointer then; after a first click that removed a
// row (its delete button) that is the row the list has moved up in its place. Such a double
// click, and its release, reach no part of the row unless the press that began it was on the
// row (a double click Qt was given without a first press, as a test may send one, goes through).
// The row's one-shot buttons (delete, add, open) take a double click as the single click that
// its first press and release made: the double click does not press them again. The row and
// the buttons stay guarded for their lives. GUI thread.
TVS_EDITION_TOOLS_COMMON_API void guardRowClicks(QWidget* row, std::initializer_list<QAbstractButton*> oneShotButtons);

// Makes a double click on a check box of the view's items toggle it once, as its first click
// does. Qt gives the double click in place of the second press and toggles the box again on the
// release after it, so a value double-clicked was left as it was before. The release that ends
// a double click is kept from the view when the click it began with toggled the item under the
// pointer; a double click elsewhere on an item goes on as before. For the view's life. GUI
// thread.
TVS_EDITION_TOOLS_COMMON_API void guardCheckDoubleClicks(QAbstractItemView* view);

} // namespace Talvessa
