#pragma once

#include "OvApplicationExport.h"

#include <QColor>
#include <QListWidget>
#include <QPoint>
#include <QRegExp>
#include <QString>

#include <string>
#include <typeinfo>
#include <vector>

struct lua_State;

namespace OvFoundation {
class OvAttributeInterface;
class OvMethod;
class OvObject;
class OvType;
} // namespace OvFoundation

namespace OvApplication {

class OvQLuaDocWidgetItem;

// The popup list of what can follow an expression in Lua code: the methods, attributes,
// components and enumeration values of a reflected object or type, or the entries of a Lua
// table or of the Lua side of a userdata, one OvQLuaDocWidgetItem a line, sorted by text
// without regard to case, each documented in its tooltip when the documentation manager
// knows the member. Filled once by its constructor; afterwards items are only hidden,
// shown or removed. A frameless tool window of 400 x 100 at first; drags carry an item's
// text, drops are refused. The Lua-backed constructor reads the script engine's state and
// leaves its stack as it was. Nothing is reported: what cannot be listed gives no item.
// GUI thread only.
class OV_APPLICATION_API OvQObjectMethodsListView : public QListWidget
{
  Q_OBJECT

public:
  enum OvTypeCheck : int
  {
    eDot = 0,  // what follows ".": attributes, components, every table entry
    eColon = 1 // what follows ":": methods and functions only
  };

  // The values of Qt's item-view cursor actions; any other int acts as eMoveDown.
  enum OvCursorAction : int
  {
    eMoveUp = 0,
    eMoveDown = 1,
    eMoveLeft = 2,
    eMoveRight = 3,
    eMoveHome = 4,
    eMoveEnd = 5,
    eMovePageUp = 6,
    eMovePageDown = 7,
    eMoveNext = 8,
    eMovePrevious = 9
  };

  // With eDot the object's attributes and components, otherwise the methods of its
  // run-time type. The colours are attribute, component, type and value colour.
  OvQObjectMethodsListView(OvFoundation::OvObject* object, OvTypeCheck check, QColor attributeColor,
                           QColor componentColor, QColor typeColor, QColor valueColor, QWidget* parent);
  // With eDot and not static, the type's attributes; otherwise its methods (static ones when
  // static) followed, when static, by its enumeration values.
  OvQObjectMethodsListView(const OvFoundation::OvType* type, OvTypeCheck check, bool isStatic, QColor attributeColor,
                           QColor componentColor, QColor typeColor, QColor valueColor, QWidget* parent);
  // The Lua global of that name in the script engine's state: a userdata's Lua members and
  // reflected attributes, or a table's entries (in bold; members reached through "__index"
  // in the normal font). Anything else lists nothing.
  OvQObjectMethodsListView(QString globalName, OvTypeCheck check, QColor attributeColor, QColor componentColor,
                           QColor typeColor, QColor valueColor, QWidget* parent);
  ~OvQObjectMethodsListView() override;

  // For each pattern in order, every item whose text holds a match is removed and deleted.
  void excludeItems(const std::vector<QRegExp>& patterns);

  // Qt's list cursor movement (a value outside the enumeration moves down); the index
  // reached becomes current, is scrolled into view and is returned.
  QModelIndex moveCursor(OvCursorAction action, Qt::KeyboardModifiers modifiers);

  // Places the list at the anchor, kept on the available area of its screen: moved left to
  // end at the right edge, or opened above the line (anchor.y - 20 - height) when it would
  // pass the bottom. The anchor is kept for later resizes.
  void moveEnsureVisible(QPoint anchor);

  // Filters by the typed part of a name (see the source for the rules): prefix matches,
  // names that contain the input and names near it by edit distance stay shown; the first
  // prefix match, else the nearest, becomes current.
  void userInputChanged(const QString& input);

protected:
  // "string" for std::string, the Lua class name of a type bound to Lua, otherwise the
  // compiler's name without its first scope ("OvVec3<float>", "int" for unsigned int,
  // "list< float >" for a vector of float).
  QString rttiToString(const std::type_info& type);
  void resizeEvent(QResizeEvent* event) override;
  // Drags the current item's text as plain text, as a copy.
  void startDrag(Qt::DropActions supportedActions) override;
  using QListWidget::moveCursor;

private:
  void initialize();
  QString typeName(const OvFoundation::OvType* type, const std::type_info& rtti);
  bool populateMethods(const OvFoundation::OvType* type, OvTypeCheck check, bool isStatic);
  bool populateAttributes(const OvFoundation::OvObject* object, const OvFoundation::OvType* type);
  bool populateComponents(const OvFoundation::OvObject* object);
  bool populateEnumValues(const OvFoundation::OvType* type);
  // The table at the top of the stack, then the tables that its "__index" entries lead to,
  // each once, in the normal font.
  void populateFromLuaTable(lua_State* state, const QString& name, OvTypeCheck check, bool bold);
  void populateFromUserdata(lua_State* state, const QString& name, OvTypeCheck check);
  void populateFromLuabindTable(lua_State* state, const QString& name, OvTypeCheck check);
  bool populateFromTableIndex(lua_State* state, const QString& name, OvTypeCheck check);
  void sortItems();

  QPoint mPos;
  QColor mAttributeColor;
  QColor mComponentColor;
  QColor mTypeColor;
  QColor mValueColor;
};

} // namespace OvApplication
