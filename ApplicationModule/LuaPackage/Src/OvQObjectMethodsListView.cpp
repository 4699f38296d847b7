/*
 * Fills a floating list with the members that can follow a name in a script, and keeps it ordered,
 * filtered and placed beside the text being typed. The three constructors start from an engine
 * object, a reflected type or a Lua global; each sets the widget up, runs the populate methods
 * that fit the separator, and sorts once at the end. Reflected members come from the type system,
 * Lua ones from a walk over tables and metatables that leaves the Lua stack as it found it.
 * Afterwards userInputChanged hides and picks rows as the user types, while moveEnsureVisible
 * remembers the anchor that resizeEvent uses again.
 */
#include "LuaPackage/OvQObjectMethodsListView.h"

#include "LuaPackage/OvLuaBinder.h"
#include "LuaPackage/OvQLuaDocWidgetItem.h"
#include "LuaPackage/OvScriptEngine.h"
#include "LuaPackage/Src/OvLuaErrorText.h"
#include "LuaPackage/Src/OvLuaProtected.h"
#include "QtIntegration/OvQtConversions.h"

#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvStringFunctions.h"
#include "ObjectPackage/OvType.h"

#include <QDrag>
#include <QFont>
#include <QGuiApplication>
#include <QMimeData>
#include <QResizeEvent>
#include <QScreen>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

using namespace OvApplication;
using OvFoundation::OvObject;
using OvFoundation::OvType;

namespace {

// A class of the binding library, or one of its instances.
bool isBoundClass(lua_State* L, int index)
{
  return OvLuaBinder(L).isLuabindClass(index);
}

bool isBoundObject(lua_State* L, int index)
{
  return OvLuaBinder(L).isLuabindObject(index);
}

// The text of the key at `index`, read from a copy so that a number key stays a number for
// lua_next. Only string and number keys have one.
bool luaKeyText(lua_State* L, int index, QString& text)
{
  // Tests the exact type, since lua_isstring would not tell a number from a string; boolean, table
  // and other keys give false and leave the text untouched.
  const int type = lua_type(L, index);
  if (type != LUA_TSTRING && type != LUA_TNUMBER)
    return false;
  lua_pushvalue(L, index);
  size_t length = 0;
  const char* bytes = lua_tolstring(L, -1, &length);
  // The length is passed along, so a key holding a zero byte is not cut there.
  text = QString::fromUtf8(bytes, static_cast<int>(length));
  lua_pop(L, 1);
  return true;
}

QString demangledName(const std::type_info& type)
{
  int status = 0;
  // With a null output buffer the demangler allocates the result with malloc, so it is released
  // with free below, after QString has copied it. On failure the pointer is null, which free
  // accepts, and the raw type name is used instead.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  const QString name = QString::fromLatin1(status == 0 && demangled != nullptr ? demangled : type.name());
  std::free(demangled);
  return name;
}

} // namespace

// ---- Construction

OvQObjectMethodsListView::OvQObjectMethodsListView(OvObject* object, OvTypeCheck check, QColor attributeColor,
                                                   QColor componentColor, QColor typeColor, QColor valueColor,
                                                   QWidget* parent)
  : QListWidget(parent)
  , mAttributeColor(attributeColor)
  , mComponentColor(componentColor)
  , mTypeColor(typeColor)
  , mValueColor(valueColor)
{
  initialize();
  // A null object leaves the list empty but fully set up. A dot lists what the object holds, its
  // attributes and components; any other separator lists its callable methods.
  if (object != nullptr) {
    if (check == eDot) {
      populateAttributes(object, nullptr);
      populateComponents(object);
    } else {
      populateMethods(&object->getObjectType(), check, false);
    }
  }
  sortItems();
}

OvQObjectMethodsListView::OvQObjectMethodsListView(const OvType* type, OvTypeCheck check, bool isStatic,
                                                   QColor attributeColor, QColor componentColor, QColor typeColor,
                                                   QColor valueColor, QWidget* parent)
  : QListWidget(parent)
  , mAttributeColor(attributeColor)
  , mComponentColor(componentColor)
  , mTypeColor(typeColor)
  , mValueColor(valueColor)
{
  initialize();
  // Without an instance there are no components to list, so a dot gives only the attributes the
  // type declares. A static request gives static methods and enum values whichever separator was
  // typed.
  if (check == eDot && !isStatic) {
    populateAttributes(nullptr, type);
  } else {
    populateMethods(type, check, isStatic);
    if (isStatic)
      populateEnumValues(type);
  }
  sortItems();
}

OvQObjectMethodsListView::OvQObjectMethodsListView(QString globalName, OvTypeCheck check, QColor attributeColor,
                                                   QColor componentColor, QColor typeColor, QColor valueColor,
                                                   QWidget* parent)
  : QListWidget(parent)
  , mAttributeColor(attributeColor)
  , mComponentColor(componentColor)
  , mTypeColor(typeColor)
  , mValueColor(valueColor)
{
  initialize();
  // Without a script engine, or without room on the Lua stack, the list stays empty instead of
  // failing.
  lua_State* L = OvScriptEngine::exists() ? OvScriptEngine::get().editLuaState() : nullptr;
  if (L != nullptr && lua_checkstack(L, 8)) {
    const int top = lua_gettop(L);
    const QByteArray name = globalName.toUtf8();
    // Protected: every allocation may run a finalizer that fails. Read raw, so that no
    // metamethod of the globals runs.
    auto listGlobal = [&](lua_State* state) {
      // An absent global reads as nil here and matches neither branch below, so it lists nothing.
      LuaCompat::pushGlobals(state);
      lua_pushlstring(state, name.constData(), static_cast<size_t>(name.size()));
      lua_rawget(state, -2);
      if (lua_type(state, -1) == LUA_TUSERDATA)
        populateFromUserdata(state, globalName, check);
      else if (lua_istable(state, -1))
        populateFromLuaTable(state, globalName, check, true);
    };
    // A failure may come when part of the members is already listed. The message is read from the
    // top of the stack before the stack is restored, and the partial list is dropped so that it
    // does not pass for a complete one.
    if (!OvLuaProtected::run(L, listGlobal)) {
      OvScriptEngine::output(OvLuaErrorText::textOf(L, -1));
      clear();
    }
    // Removes the globals table, the value and any error message in one step, on success and on
    // failure alike.
    lua_settop(L, top);
  }
  sortItems();
}

OvQObjectMethodsListView::~OvQObjectMethodsListView() = default;

void OvQObjectMethodsListView::initialize()
{
  // The window holding the view now: the parent's, or the view itself without one.
  if (QWidget* top = window())
    top->setAttribute(Qt::WA_AlwaysShowToolTips);
  // Rows can be dragged out into another widget, but nothing can be dropped on the list.
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setAcceptDrops(false);
  // From here on the view is a window of its own even when it has a parent, and window() would
  // return the view itself. The tooltip attribute therefore has to be set on the parent's window
  // before this call.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  resize(400, 100);
}

// ---- Reflected members

QString OvQObjectMethodsListView::typeName(const OvType* type, const std::type_info& rtti)
{
  // The reflected name is preferred; a type unknown to reflection comes as null and is named from
  // its C++ type information.
  return type != nullptr ? QString::fromStdString(type->getName()) : rttiToString(rtti);
}

// Builds one line per method from its signature. Two parameters and a return value give "move( A,
// B) : C", while a method with neither gives "reset() ". The result is false only for a null type;
// a type without methods still gives true.
bool OvQObjectMethodsListView::populateMethods(const OvType* type, OvTypeCheck /*check*/, bool isStatic)
{
  if (type == nullptr)
    return false;
  OvType::OvNamedMethodVector methods;
  if (isStatic)
    type->getAllStaticMethods(methods, true);
  else
    type->getAllMethods(methods, true);
  const std::string& className = type->getName();
  for (const OvType::OvNamedMethod& entry : methods) {
    const OvFoundation::OvMethod* method = entry.second;
    QString text = QString::fromStdString(entry.first) + QLatin1Char('(');
    const unsigned count = method->getNbParameters();
    if (count > 0)
      text += QLatin1Char(' ');
    for (unsigned i = 0; i < count; ++i) {
      if (i > 0)
        text += QLatin1String(", ");
      text += typeName(method->getParameterOvType(i), method->getParameterType(i));
    }
    text += QLatin1String(") ");
    if (method->getHasReturn())
      text += QLatin1String(": ") + typeName(method->getReturnOvType(), method->getReturnType());
    OvQLuaDocWidgetItem* item = new OvQLuaDocWidgetItem(text, QString::fromStdString(entry.first), this);
    // The documentation key uses the class asked for, also for a method that the type inherits.
    item->setInfo(className, entry.first);
  }
  return true;
}

bool OvQObjectMethodsListView::populateAttributes(const OvObject* object, const OvType* type)
{
  if (object == nullptr && type == nullptr)
    return false;
  OvType::OvNamedAttributeVector attributes;
  // An object takes precedence over the type argument: its own attributes are listed, and its
  // dynamic type replaces whatever type was passed, so the class name below fits the object.
  if (object != nullptr) {
    object->getAllAttributes(attributes, true);
    type = &object->getObjectType();
  } else {
    type->getAllAttributes(attributes, true);
  }
  const std::string& className = type->getName();
  for (const OvType::OvNamedAttribute& entry : attributes) {
    const OvFoundation::OvAttributeInterface* attribute = entry.second;
    if (attribute == nullptr)
      continue;
    const OvType* valueType = attribute->getValueOvType();
    QString text = QString::fromStdString(entry.first);
    // A container is marked after its name, as in "Points[ ] : A", where A is the value type the
    // attribute reports.
    if (attribute->getType() == OvFoundation::OvAttributeInterface::eContainerAttribute)
      text += QLatin1String("[ ]");
    text += QLatin1String(" : ") + typeName(valueType, attribute->getValueRTTIType());
    OvQLuaDocWidgetItem* item = new OvQLuaDocWidgetItem(text, QString::fromStdString(entry.first), this);
    item->setForeground(mAttributeColor);
    // Both tests are needed, because a boolean may be known by its reflected type or only as a
    // plain C++ bool.
    const bool isBoolean =
        (valueType != nullptr && valueType->getName() == "OvBoolean") || attribute->getValueRTTIType() == typeid(bool);
    // An attribute is documented under its getter: a boolean "Visible" is looked up as
    // "isVisible", any other "Size" as "getSize".
    item->setInfo(className, (isBoolean ? "is" : "get") + entry.first);
  }
  return true;
}

bool OvQObjectMethodsListView::populateComponents(const OvObject* object)
{
  if (object == nullptr)
    return false;
  for (unsigned i = 0; i < object->getNbComponents(); ++i) {
    const OvFoundation::OvComponent* component = object->getComponent(i);
    // An empty component slot is skipped and does not end the listing.
    if (component == nullptr)
      continue;
    const QString name = QString::fromStdString(component->getName());
    OvQLuaDocWidgetItem* item = new OvQLuaDocWidgetItem(
        name + QLatin1String(" : ") + QString::fromStdString(component->getObjectType().getName()), name, this);
    item->setForeground(mComponentColor);
  }
  return true;
}

bool OvQObjectMethodsListView::populateEnumValues(const OvType* type)
{
  if (type == nullptr)
    return false;
  // Each value gets one line, such as "Red = 2", with the number in the text and the bare name
  // passed separately.
  OvType::OvEnumValueVector values;
  type->getAllEnumValues(values, true);
  for (const OvType::OvEnumValue& value : values) {
    const QString name = QString::fromStdString(value.first);
    OvQLuaDocWidgetItem* item =
        new OvQLuaDocWidgetItem(QStringLiteral("%1 = %2").arg(name).arg(value.second), name, this);
    item->setForeground(mValueColor);
  }
  return true;
}

// ---- Lua values

void OvQObjectMethodsListView::populateFromLuaTable(lua_State* L, const QString& /*name*/, OvTypeCheck check, bool bold)
{
  // Expects the table on top of the stack and leaves it there. At its deepest the walk holds seven
  // slots above it: the two helper tables, the table being listed, key, value, and the pair pushed
  // for a rawset.
  if (!lua_istable(L, -1) || !lua_checkstack(L, 8))
    return;
  const int first = lua_gettop(L);
  // The tables met through "__index" wait in a work list instead of being listed by nested
  // calls, so that however long a chain a script builds, the walk needs no deeper C stack. The
  // tables already met are kept as keys, so that a chain leading back is not followed again.
  lua_createtable(L, 0, 0);
  const int seen = lua_gettop(L);
  lua_createtable(L, 1, 0);
  const int pending = lua_gettop(L);
  // The starting table is marked as seen before the walk, so an "__index" that points back to it,
  // as in a class table that is its own metatable, does not list it twice.
  lua_pushvalue(L, first);
  lua_pushboolean(L, 1);
  lua_rawset(L, seen);
  lua_pushvalue(L, first);
  lua_rawseti(L, pending, 1);
  int nbPending = 1;
  QFont boldFont = font();
  boldFont.setBold(true);
  // The bound grows while the loop runs: each new "__index" table is appended to the work list and
  // raises nbPending. The loop ends because a table enters the list only once.
  for (int next = 1; next <= nbPending; ++next) {
    lua_rawgeti(L, pending, next);
    const int table = lua_gettop(L);
    // Only the members of the starting table are bold; those reached through "__index" are
    // inherited and keep the normal font.
    const bool inBold = bold && next == 1;
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
      // Key at -2, value at -1; the value is popped at the end of each turn.
      QString key;
      if (!luaKeyText(L, -2, key) || key.isEmpty()) {
        // Only the value is popped, here and at each other skip, since lua_next needs the key left
        // on top to find the next entry.
        lua_pop(L, 1);
        continue;
      }
      // Must come before the underscore test below, which would otherwise skip "__index" and lose
      // the inherited members.
      if (key == QLatin1String("__index") && lua_istable(L, -1)) {
        // Members inherited through a metatable, listed later in the normal font.
        lua_pushvalue(L, -1);
        lua_rawget(L, seen);
        const bool isSeen = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        if (!isSeen) {
          lua_pushvalue(L, -1);
          lua_pushboolean(L, 1);
          lua_rawset(L, seen);
          lua_pushvalue(L, -1);
          // The work list and the seen table are separate from the table being walked, so adding
          // to them does not disturb lua_next.
          lua_rawseti(L, pending, ++nbPending);
        }
        lua_pop(L, 1);
        continue;
      }
      const bool isFunction = lua_isfunction(L, -1);
      // A leading underscore marks a name as internal. After a colon only functions can be called,
      // so other values are left out.
      if (key.startsWith(QLatin1Char('_')) || (check == eColon && !isFunction)) {
        lua_pop(L, 1);
        continue;
      }
      OvQLuaDocWidgetItem* item = new OvQLuaDocWidgetItem(key, key, this);
      // Tables take the type colour and plain values the value colour; functions and bound classes
      // or objects keep the default colour.
      if (lua_istable(L, -1))
        item->setForeground(mTypeColor);
      else if (!isFunction && !isBoundClass(L, -1) && !isBoundObject(L, -1))
        item->setForeground(mValueColor);
      if (inBold)
        item->setFont(boldFont);
      lua_pop(L, 1);
    }
    // Drops the table just listed and keeps the two helpers for the next turn.
    lua_settop(L, pending);
  }
  lua_settop(L, first);
}

void OvQObjectMethodsListView::populateFromUserdata(lua_State* L, const QString& name, OvTypeCheck check)
{
  // Expects the userdata on top of the stack. Up to three sources are listed in turn: the
  // metatable's index, the attributes of a reflected engine object, and the members of a bound
  // class.
  if (!lua_checkstack(L, 8))
    return;
  const int top = lua_gettop(L);
  const int userdata = top;
  if (!lua_getmetatable(L, userdata))
    return;
  const int metatable = lua_gettop(L);
  lua_pushliteral(L, "__index");
  lua_rawget(L, metatable);
  if (lua_istable(L, -1)) {
    populateFromLuaTable(L, name, check, true);
  } else {
    // When "__index" is no table, often a function, it cannot be listed; the metatable of the
    // metatable is tried in its place.
    lua_pop(L, 1);
    if (lua_getmetatable(L, metatable))
      populateFromLuaTable(L, name, check, true);
  }
  // Every section starts again from the same stack height, whatever the one before it pushed.
  lua_settop(L, metatable);

  if (check == eDot) {
    // The metatable names the engine type under this key. The strict string test matters because
    // lua_tostring would also accept a number.
    lua_pushliteral(L, "__orvelin_type");
    lua_rawget(L, metatable);
    const OvType* type = lua_type(L, -1) == LUA_TSTRING ? OvType::getType(lua_tostring(L, -1)) : nullptr;
    lua_settop(L, metatable);
    OvLuaBinder binder(L);
    // Checked first, so that the read below raises nothing for a userdata of another type.
    if (type != nullptr && binder.isUserType(userdata, *type))
      populateAttributes(binder.checkUserType(userdata, *type), nullptr);
    lua_settop(L, metatable);
  }

  if (isBoundClass(L, userdata) || isBoundObject(L, userdata)) {
    OvLuaBinder binder(L);
    if (binder.pushLuabindClassRepresentation(userdata))
      populateFromLuabindTable(L, name, check);
  }
  lua_settop(L, top);
}

void OvQObjectMethodsListView::populateFromLuabindTable(lua_State* L, const QString& name, OvTypeCheck check)
{
  // Expects the class's member table on top of the stack and leaves it there. Unlike the plain
  // table walk it follows no "__index" and takes the class name for the documentation from the
  // given name.
  if (!lua_istable(L, -1) || !lua_checkstack(L, 8))
    return;
  const int table = lua_gettop(L);
  const std::string className = toOvString(name);
  OvLuaBinder binder(L);
  lua_pushnil(L);
  while (lua_next(L, table) != 0) {
    QString key;
    if (!luaKeyText(L, -2, key) || key.isEmpty() || key.startsWith(QLatin1Char('_'))) {
      lua_pop(L, 1);
      continue;
    }
    const bool isCFunction = lua_iscfunction(L, -1) != 0;
    const bool isProperty = binder.isLuabindProperty(-1);
    // Being a C function is not enough to be a method, as a property can be stored as one too.
    // Without the second test properties would be offered after a colon.
    const bool isMethod = isCFunction && !isProperty;
    if (check == eColon && !isMethod) {
      lua_pop(L, 1);
      continue;
    }
    OvQLuaDocWidgetItem* item = new OvQLuaDocWidgetItem(key, key, this);
    // Methods keep the default colour, properties take the type colour, and entries that are not C
    // functions take the value colour.
    if (!isCFunction)
      item->setForeground(mValueColor);
    else if (isProperty)
      item->setForeground(mTypeColor);
    item->setInfo(className, toOvString(key));
    lua_pop(L, 1);
  }
}

// Lists only what the "__index" of the value on top of the stack leads to, not the value's own
// members. The result tells whether that index was a table, even if it held nothing to show, and
// the stack is restored either way.
bool OvQObjectMethodsListView::populateFromTableIndex(lua_State* L, const QString& name, OvTypeCheck check)
{
  if (!lua_checkstack(L, 4))
    return false;
  const int top = lua_gettop(L);
  bool isTable = false;
  if (lua_istable(L, -1) || lua_type(L, -1) == LUA_TUSERDATA) {
    if (lua_istable(L, -1)) {
      lua_pushliteral(L, "__index");
      lua_rawget(L, -2);
    } else {
      // A userdata has no raw fields, so this read goes through its metatable and may run a
      // metamethod or raise a Lua error, unlike the raw read above.
      lua_getfield(L, -1, "__index");
    }
    isTable = lua_istable(L, -1);
    if (isTable)
      populateFromLuaTable(L, name, check, true);
  }
  lua_settop(L, top);
  return isTable;
}

// ---- Order, filtering, placement

void OvQObjectMethodsListView::sortItems()
{
  // Sorts by lower-case text, so "Zoom", "alpha", "Beta" become "alpha", "Beta", "Zoom". The key
  // is computed once per item rather than in each comparison. Between takeItem and addItem the
  // items belong to no list and only this vector holds them.
  std::vector<std::pair<QString, QListWidgetItem*>> items;
  items.reserve(static_cast<size_t>(count()));
  while (count() > 0) {
    QListWidgetItem* item = takeItem(count() - 1);
    items.emplace_back(item->text().toLower(), item);
  }
  // Taking from the end gathered the items backwards. Reversing restores their order of insertion,
  // which the stable sort then keeps for items whose texts differ only in case.
  std::reverse(items.begin(), items.end());
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
  for (const auto& entry : items)
    addItem(entry.second);
}

void OvQObjectMethodsListView::excludeItems(const std::vector<QRegExp>& patterns)
{
  for (const QRegExp& pattern : patterns) {
    // Goes from the last row to the first, so that removing a row does not shift those still to be
    // tested.
    for (int row = count() - 1; row >= 0; --row) {
      // Matching stores its captures in the expression, so a copy is used and the caller's
      // patterns stay as they were.
      QRegExp expression(pattern);
      // The pattern may match anywhere in the shown line, including parameter and type names,
      // unless it is anchored. takeItem hands the item over without freeing it, hence the delete.
      if (expression.indexIn(item(row)->text()) >= 0)
        delete takeItem(row);
    }
  }
}

QModelIndex OvQObjectMethodsListView::moveCursor(OvCursorAction action, Qt::KeyboardModifiers modifiers)
{
  // The action is converted to Qt's enum by its number below; if the two enums ever drift apart,
  // the build stops here.
  static_assert(int(eMoveUp) == int(MoveUp) && int(eMoveDown) == int(MoveDown) && int(eMoveLeft) == int(MoveLeft) &&
                    int(eMoveRight) == int(MoveRight) && int(eMoveHome) == int(MoveHome) &&
                    int(eMoveEnd) == int(MoveEnd) && int(eMovePageUp) == int(MovePageUp) &&
                    int(eMovePageDown) == int(MovePageDown) && int(eMoveNext) == int(MoveNext) &&
                    int(eMovePrevious) == int(MovePrevious),
                "the cursor actions are Qt's");
  int value = static_cast<int>(action);
  // A value outside the known actions is treated as a move down.
  if (value < eMoveUp || value > eMovePrevious)
    value = eMoveDown;
  const QModelIndex index = QListWidget::moveCursor(static_cast<QAbstractItemView::CursorAction>(value), modifiers);
  // In an empty list the index is invalid and the selection is left alone. Otherwise the row
  // becomes current at once, so a caller needs only this one call to move the choice.
  if (index.isValid()) {
    setCurrentIndex(index);
    scrollTo(index);
  }
  return index;
}

void OvQObjectMethodsListView::userInputChanged(const QString& input)
{
  const QString typed = input.toLower();
  const std::string typedBytes = toOvString(typed);
  QListWidgetItem* chosen = nullptr;
  bool prefixChosen = false;
  unsigned nearest = std::numeric_limits<unsigned>::max();
  for (int row = 0; row < count(); ++row) {
    // The cast is unchecked: every row must be an OvQLuaDocWidgetItem, as all the populate methods
    // here create.
    OvQLuaDocWidgetItem* entry = static_cast<OvQLuaDocWidgetItem*>(item(row));
    const QString name = entry->getMethodName().toLower();
    const bool prefix = name.startsWith(typed);
    // A prefix match counts as distance 0 and skips the edit distance computation.
    const unsigned distance = prefix ? 0u : OvFoundation::levenshteinDistance(typedBytes, toOvString(name));
    // Tolerates typing errors in proportion to the name's length: "getnme" against "getname" has
    // distance 1, within 0.6 * 7 = 4.2, so the row is shown. Empty input is a prefix of each name,
    // so the first row is chosen and none is hidden.
    const bool shown = prefix || name.contains(typed) || distance <= 0.6 * name.length();
    if (prefixChosen) {
      // After the first prefix match the items are hidden no more; one that an earlier, longer
      // input hid comes back when it matches again.
      if (shown)
        entry->setHidden(false);
      continue;
    }
    if (prefix) {
      // The first prefix match wins.
      entry->setHidden(false);
      chosen = entry;
      prefixChosen = true;
      continue;
    }
    entry->setHidden(!shown);
    // Until a prefix match turns up, the nearest shown name is the candidate; the strict
    // comparison keeps the earlier row on a tie.
    if (shown && distance < nearest) {
      nearest = distance;
      chosen = entry;
    }
  }
  if (chosen != nullptr) {
    setCurrentItem(chosen);
    scrollToItem(chosen);
  } else {
    // Every line is hidden: no member stays chosen behind them, so that completing puts in
    // nothing the list does not show.
    setCurrentItem(nullptr);
    clearSelection();
  }
}

void OvQObjectMethodsListView::moveEnsureVisible(QPoint anchor)
{
  // Stored before any early return, so that a later resize places the view from the latest anchor.
  mPos = anchor;
  QScreen* screen = QGuiApplication::screenAt(anchor);
  // The anchor may lie on no screen, for example between two monitors; the view's own screen is
  // used then.
  if (screen == nullptr)
    screen = this->screen();
  if (screen == nullptr)
    return;
  const QRect area = screen->availableGeometry();
  const int right = area.x() + area.width();
  const int bottom = area.y() + area.height();
  int x = anchor.x();
  int y = anchor.y();
  // Too far right, the view slides left just enough to fit: with a right edge of 1920, width 400
  // and anchor 1700, x becomes 1520.
  if (x + width() > right)
    x = right - width();
  // Too low, the view flips above the anchor, leaving 20 pixels so that it does not cover the line
  // being typed: with a bottom of 1080, height 100 and anchor 1000, y becomes 880.
  if (y + height() > bottom)
    y = anchor.y() - 20 - height();
  if (QPoint(x, y) != pos())
    move(x, y);
}

void OvQObjectMethodsListView::resizeEvent(QResizeEvent* event)
{
  QListWidget::resizeEvent(event);
  // A new size may no longer fit at the current place, so the position is worked out again from
  // the remembered anchor.
  moveEnsureVisible(mPos);
}

void OvQObjectMethodsListView::startDrag(Qt::DropActions /*supportedActions*/)
{
  QListWidgetItem* current = currentItem();
  if (current == nullptr)
    return;
  QMimeData* data = new QMimeData;
  // The whole line is dragged as plain text, signature or type included, not only the member's
  // name.
  data->setText(current->text());
  QDrag* drag = new QDrag(this);
  // The drag takes ownership of the data, and Qt disposes of the drag object itself, so neither is
  // deleted here.
  drag->setMimeData(data);
  drag->exec(Qt::CopyAction);
}

// ---- Type names

QString OvQObjectMethodsListView::rttiToString(const std::type_info& type)
{
  // Strings are answered first, then types bound to scripts under their script name; only the rest
  // go through the rewriting of the compiler's name.
  if (type == typeid(std::string))
    return QStringLiteral("string");
  std::string bound;
  if (OvScriptEngine::exists() && OvScriptEngine::get().getBoundTypeName(&type, bound))
    return QString::fromStdString(bound);
  // The compiler's name, in the order of the rewrites: qualifiers and pointers, the first
  // scope, strings, scopes, vectors. g++ writes ", " between template arguments and
  // "std::__cxx11::basic_string" for strings.
  QString name = demangledName(type);
  static const QRegExp sQualifiers(QStringLiteral("class |\\s*\\*|unsigned "), Qt::CaseInsensitive);
  static const QRegExp sFirstScope(QStringLiteral("(\\w*)::(\\w*)((::(\\w*))*)"));
  static const QRegExp sString(
      QStringLiteral("(__cxx11::)?basic_string<char,\\s*(struct )?char_traits<char>,\\s*allocator<char>\\s*>"));
  static const QRegExp sVector(QStringLiteral("vector<([^,]+),\\s*allocator<.*>"));
  // Each rewrite works on a copy of the shared static expression, as matching changes the captures
  // stored in it.
  name.remove(QRegExp(sQualifiers));
  // Each qualified name loses its outermost scope only: "A::B::C" becomes "B::C", and "B.C" once
  // the scopes are rewritten below.
  name.replace(QRegExp(sFirstScope), QStringLiteral("\\2\\3"));
  name.replace(QRegExp(sString), QStringLiteral("string"));
  name.replace(QStringLiteral("::"), QStringLiteral("."));
  // Relies on the scopes being gone already: "std::vector<int, std::allocator<int> >" has by now
  // become "vector<int, allocator<int> >" and ends as "list< int >".
  name.replace(QRegExp(sVector), QStringLiteral("list< \\1 >"));
  return name;
}
