#include "LuaPackage/OvLuaBinder.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "LuaPackage/OvScriptEngine.h"

#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvReferenceCounted.h"
#include "ObjectPackage/OvRegexp.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvType.h"

#include <cmath>
#include <cstring>
#include <cstdio>
#include <map>
#include <set>

using namespace OvApplication;
using OvFoundation::OvField;
using OvFoundation::OvObject;
using OvFoundation::OvType;

OvLuaBinder::OvStaticLuaMaps* OvLuaBinder::msLuaMaps = nullptr;

namespace {

// Registry key of the table: light userdata of an object -> weak-keyed table of its handles.
char gsHandlesKey = 0;
// Registry key of the state's sentinel, whose collection (at lua_close) ends the watcher.
char gsSentinelKey = 0;

// Watches the objects that have handles in one state and clears every handle of an object
// when it is destroyed. Owned by the state's sentinel.
class OvHandleWatcher : public OvFoundation::OvHasSlots
{
public:
  explicit OvHandleWatcher(lua_State* state)
    : mState(state)
  {
  }

  void watch(OvObject* object)
  {
    if (mObjects.insert(object).second)
      object->editModifiedSignal().connect(Slot(this, &OvHandleWatcher::objectModified));
  }

private:
  typedef OvFoundation::OvSlot4<OvHandleWatcher, const OvObject*, OvFoundation::OvObjectModificationType,
                                const std::string&, unsigned>
      Slot;

  void objectModified(const OvObject* object, OvFoundation::OvObjectModificationType type, const std::string& /*name*/,
                      unsigned /*index*/)
  {
    if (type != OvFoundation::eObjectDestroyed)
      return;
    OvObject* key = const_cast<OvObject*>(object);
    if (mObjects.erase(key) == 0)
      return;
    lua_State* L = mState;
    if (!lua_checkstack(L, 4))
      return;
    lua_rawgetp(L, LUA_REGISTRYINDEX, &gsHandlesKey);
    if (lua_istable(L, -1)) {
      lua_rawgetp(L, -1, key);
      if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
          lua_pop(L, 1);
          if (void** slot = static_cast<void**>(lua_touserdata(L, -1)))
            if (*slot == key)
              *slot = nullptr;
        }
      }
      lua_pop(L, 1);
      lua_pushnil(L);
      lua_rawsetp(L, -2, key);
    }
    lua_pop(L, 1);
  }

  lua_State* mState;
  std::set<OvObject*> mObjects;
};

std::map<lua_State*, OvHandleWatcher*>& watchers()
{
  static std::map<lua_State*, OvHandleWatcher*> sWatchers;
  return sWatchers;
}

int sentinelGc(lua_State* L)
{
  OvLuaBinder::forgetLuaState(L);
  return 0;
}

OvHandleWatcher& editWatcher(lua_State* L)
{
  OvHandleWatcher*& watcher = watchers()[L];
  if (watcher == nullptr) {
    watcher = new OvHandleWatcher(L);
    lua_newuserdata(L, 1);
    lua_newtable(L);
    lua_pushcfunction(L, &sentinelGc);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &gsSentinelKey);
    lua_newtable(L);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &gsHandlesKey);
  }
  return *watcher;
}

// Records the handle on top of the stack as one of `object`'s.
void trackHandle(lua_State* L, OvObject* object)
{
  editWatcher(L).watch(object);
  lua_rawgetp(L, LUA_REGISTRYINDEX, &gsHandlesKey);
  lua_rawgetp(L, -1, object);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_rawsetp(L, -3, object);
  }
  lua_pushvalue(L, -3);
  lua_pushboolean(L, 1);
  lua_rawset(L, -3);
  lua_pop(L, 2);
}

OvObject* handleObject(lua_State* L, int index)
{
  void** slot = static_cast<void**>(lua_touserdata(L, index));
  return slot != nullptr ? static_cast<OvObject*>(*slot) : nullptr;
}

// Whether the userdata at `index` is an object handle: its metatable is an instance metatable
// of the binder (which names its type). Other userdata (files, value-type instances) hold no
// object pointer.
bool isHandle(lua_State* L, int index)
{
  if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
    return false;
  lua_pushliteral(L, "__orvelin_type");
  lua_rawget(L, -2);
  const bool handle = lua_type(L, -1) == LUA_TSTRING;
  lua_pop(L, 2);
  return handle;
}

// The key as luaL_checklstring takes it: a number key becomes its text. A key with a zero
// byte names no attribute or component (it would name another one, cut there): it gives null.
const char* checkKey(lua_State* L, int index)
{
  size_t length = 0;
  const char* key = luaL_checklstring(L, index, &length);
  return std::memchr(key, 0, length) == nullptr ? key : nullptr;
}

int instanceIndex(lua_State* L)
{
  if (lua_type(L, 1) == LUA_TTABLE) {
    lua_settop(L, 2);
    lua_rawget(L, 1);
    return 1;
  }
  // Reached directly (getmetatable(object).__index(value, key)) with anything else.
  if (!isHandle(L, 1))
    return LuaCompat::typeError(L, 1, "OvObject");
  OvObject* object = handleObject(L, 1);
  const char* key = checkKey(L, 2);
  if (object == nullptr || (key != nullptr && key[0] == '\0'))
    return 0;
  // A key with a zero byte names no attribute or component: only the class table answers.
  if (key != nullptr) {
    OvLuaBinder binder(L);
    const std::string name(key);
    if (const OvFoundation::OvAttributeInterface* attribute = object->getAttribute(name)) {
      if (attribute->getType() == OvFoundation::OvAttributeInterface::eSingleAttribute) {
        OvField value;
        if (!attribute->getValue(object, value, 0))
          return 0;
        binder.pushField(value);
        return 1;
      }
      binder.pushContainerProxy(1, *attribute);
      return 1;
    }
    if (OvFoundation::OvComponent* component = object->getComponentByName(name)) {
      binder.pushField(OvField(static_cast<OvObject*>(component)));
      return 1;
    }
  }
  if (!lua_getmetatable(L, 1))
    return 0;
  if (!lua_getmetatable(L, -1))
    return 0;
  lua_pushvalue(L, 2);
  lua_gettable(L, -2);
  return 1;
}

// Raises `message` once every C++ object of the caller is gone.
int raise(lua_State* L, const char* message)
{
  return luaL_error(L, "%s", message);
}

int instanceNewIndex(lua_State* L)
{
  if (lua_type(L, 1) == LUA_TTABLE) {
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 0;
  }
  if (!isHandle(L, 1))
    return LuaCompat::typeError(L, 1, "OvObject");
  const char* failure = nullptr;
  char readOnly[256];
  {
    OvObject* object = handleObject(L, 1);
    const char* key = checkKey(L, 2);
    OvLuaBinder binder(L);
    OvField value = binder.checkField(3);
    if (object == nullptr || key == nullptr || key[0] == '\0')
      return 0;
    const OvFoundation::OvAttributeInterface* attribute = object->getAttribute(key);
    if (attribute == nullptr)
      return 0;
    if (attribute->getType() == OvFoundation::OvAttributeInterface::eSingleAttribute) {
      // A dynamic attribute takes any value it is given, its read-only flag notwithstanding
      // (the object streams rely on that); a script is refused here, and the value stays.
      if (attribute->isReadOnly()) {
        std::snprintf(readOnly, sizeof(readOnly), "Instance attribute: cannot set read-only attribute %s", key);
        failure = readOnly;
      } else if (!attribute->setValue(object, value, 0)) {
        failure = "Instance attribute: setValue call failed";
      }
    } else if (attribute->getType() == OvFoundation::OvAttributeInterface::eContainerAttribute) {
      failure = "Instance attribute: cannot set attribute for a container";
    }
  }
  if (failure != nullptr)
    return raise(L, failure);
  return 0;
}

int instanceToString(lua_State* L)
{
  const OvType* type = static_cast<const OvType*>(lua_touserdata(L, lua_upvalueindex(1)));
  if (type == nullptr)
    return raise(L, "Instance tostring: invalid type");
  OvObject* object = OvLuaBinder(L).checkUserType(1, *type);
  char text[64];
  std::snprintf(text, sizeof(text), "%llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(object)));
  lua_settop(L, 0);
  lua_pushstring(L, (type->getName() + ": " + text).c_str());
  return 1;
}

int instanceEqual(lua_State* L)
{
  const bool both = lua_type(L, 1) == LUA_TUSERDATA && lua_type(L, 2) == LUA_TUSERDATA;
  const bool equal = both && handleObject(L, 1) == handleObject(L, 2);
  lua_settop(L, 0);
  lua_pushboolean(L, equal);
  return 1;
}

int instanceLess(lua_State* L)
{
  if (lua_type(L, 1) != LUA_TUSERDATA || lua_type(L, 2) != LUA_TUSERDATA)
    return raise(L, "Comparison with invalid type");
  const bool less = reinterpret_cast<uintptr_t>(handleObject(L, 1)) < reinterpret_cast<uintptr_t>(handleObject(L, 2));
  lua_settop(L, 0);
  lua_pushboolean(L, less);
  return 1;
}

void pushGlobal(lua_State* L, const std::string& name)
{
  LuaCompat::pushGlobals(L);
  lua_getfield(L, -1, name.c_str());
  lua_remove(L, -2);
}

void setGlobal(lua_State* L, const char* name)
{
  LuaCompat::pushGlobals(L);
  lua_insert(L, -2);
  lua_setfield(L, -2, name);
  lua_pop(L, 1);
}

} // namespace

int32_t OvApplication::luaNumberToInt32(double value)
{
  if (!std::isfinite(value))
    return 0;
  const double truncated = std::trunc(value);
  double wrapped = std::fmod(truncated, 4294967296.0);
  if (wrapped < 0)
    wrapped += 4294967296.0;
  const uint32_t bits = static_cast<uint32_t>(wrapped);
  return static_cast<int32_t>(bits);
}

OvLuaBinder::OvLuaBinder(lua_State* state)
  : OvObject()
  , mState(state)
{
}

OvLuaBinder::~OvLuaBinder() = default;

OvLuaBinder* OvLuaBinder::cast(OvObject* object)
{
  return dynamic_cast<OvLuaBinder*>(object);
}

bool OvLuaBinder::checkBoolean(int index)
{
  if (lua_type(mState, index) != LUA_TBOOLEAN)
    LuaCompat::typeError(mState, index, lua_typename(mState, LUA_TBOOLEAN));
  return lua_toboolean(mState, index) != 0;
}

int OvLuaBinder::checkInteger(int index)
{
  return luaNumberToInt32(luaL_checknumber(mState, index));
}

double OvLuaBinder::checkNumber(int index)
{
  return luaL_checknumber(mState, index);
}

const char* OvLuaBinder::checkString(int index)
{
  return luaL_checklstring(mState, index, nullptr);
}

bool OvLuaBinder::checkNil(int index)
{
  return lua_type(mState, index) == LUA_TNIL;
}

bool OvLuaBinder::isUserType(int index, const OvType& type)
{
  lua_State* L = mState;
  if (lua_type(L, index) != LUA_TUSERDATA)
    return false;
  if (!lua_getmetatable(L, index))
    return false;
  lua_rawgetp(L, LUA_REGISTRYINDEX, &type);
  bool found = false;
  // A chain that loops back on itself is cut after a bounded walk.
  for (int depth = 0; depth < 256 && lua_istable(L, -2); ++depth) {
    if (lua_rawequal(L, -1, -2)) {
      found = true;
      break;
    }
    lua_pushliteral(L, "_base");
    lua_rawget(L, -3);
    lua_replace(L, -3);
  }
  lua_pop(L, 2);
  return found;
}

OvObject* OvLuaBinder::checkUserType(int index, const OvType& type)
{
  if (!isUserType(index, type))
    LuaCompat::typeError(mState, index, type.getName().c_str());
  return handleObject(mState, index);
}

void OvLuaBinder::pushNil()
{
  lua_pushnil(mState);
}

void OvLuaBinder::pushBoolean(bool value)
{
  lua_pushboolean(mState, value ? 1 : 0);
}

void OvLuaBinder::pushInteger(int value)
{
  lua_pushinteger(mState, static_cast<lua_Integer>(value));
}

void OvLuaBinder::pushNumber(double value)
{
  lua_pushnumber(mState, value);
}

void OvLuaBinder::pushString(const char* text)
{
  lua_pushstring(mState, text != nullptr ? text : "");
}

// All the bytes: a zero byte is a character of the text, not its end.
void OvLuaBinder::pushString(const std::string& text)
{
  lua_pushlstring(mState, text.data(), text.size());
}

void OvLuaBinder::cpp_to_lua(OvObject* object)
{
  if (object == nullptr)
    pushNil();
  else
    pushUserType(*object);
}

void OvLuaBinder::pushUserType(OvObject& object)
{
  lua_State* L = mState;
  OvFoundation::OvReferenceCounted* counted = dynamic_cast<OvFoundation::OvReferenceCounted*>(&object);
  OvGraphics::OvGraphicsObject* graphics = counted == nullptr ? OvGraphics::OvGraphicsObject::cast(&object) : nullptr;
  void** slot = static_cast<void**>(lua_newuserdata(L, sizeof(void*)));
  *slot = &object;
  lua_rawgetp(L, LUA_REGISTRYINDEX, &object.getObjectType());
  if (lua_istable(L, -1)) {
    // Only a handle with the class's metatable is ever collected through the engine's
    // collection function, so only such a handle owns a reference.
    if (counted != nullptr || graphics != nullptr) {
      // boundary: a Lua userdata keeps a raw pointer; its __gc callback lets the reference go.
      if (counted != nullptr)
        counted->addReference();
      else
        graphics->addReference();
      lua_pushboolean(L, 1);
      lua_setfield(L, -2, "_refcounted");
    }
    lua_setmetatable(L, -2);
  } else {
    lua_pop(L, 1);
  }
  trackHandle(L, &object);
}

void OvLuaBinder::cleanStack()
{
  lua_settop(mState, 0);
}

void OvLuaBinder::initLibrary(const OvType& type, lua_CFunction call, lua_CFunction destroy, lua_CFunction gc)
{
  lua_State* L = mState;
  const int top = lua_gettop(L);
  const std::string& name = type.getName();
  void* typeKey = const_cast<OvType*>(&type);
  lua_newtable(L);
  const int classTable = lua_gettop(L);
  lua_pushvalue(L, classTable);
  setGlobal(L, name.c_str());
  if (call != nullptr) {
    lua_pushlightuserdata(L, typeKey);
    lua_pushcclosure(L, call, 1);
    lua_setfield(L, classTable, "__call");
  }
  if (destroy != nullptr) {
    lua_pushlightuserdata(L, typeKey);
    lua_pushcclosure(L, destroy, 1);
    lua_setfield(L, classTable, "destroy");
  }
  lua_newtable(L);
  const int metatable = lua_gettop(L);
  lua_pushvalue(L, metatable);
  lua_rawsetp(L, LUA_REGISTRYINDEX, typeKey);
  lua_pushcfunction(L, &instanceIndex);
  lua_setfield(L, metatable, "__index");
  lua_pushcfunction(L, &instanceNewIndex);
  lua_setfield(L, metatable, "__newindex");
  lua_pushlightuserdata(L, typeKey);
  lua_pushcclosure(L, &instanceToString, 1);
  lua_setfield(L, metatable, "__tostring");
  lua_pushcfunction(L, &instanceEqual);
  lua_setfield(L, metatable, "__eq");
  lua_pushcfunction(L, &instanceLess);
  lua_setfield(L, metatable, "__lt");
  if (gc != nullptr) {
    lua_pushlightuserdata(L, typeKey);
    lua_pushcclosure(L, gc, 1);
    lua_setfield(L, metatable, "__gc");
  }
  const OvType* parent = type.getParent();
  if (parent != nullptr) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, parent);
    lua_setfield(L, metatable, "_base");
  }
  lua_pushstring(L, name.c_str());
  lua_setfield(L, metatable, "__orvelin_type");
  lua_pushvalue(L, classTable);
  lua_setmetatable(L, metatable);
  if (parent != nullptr) {
    pushGlobal(L, parent->getName());
    lua_setfield(L, classTable, "__index");
  }
  lua_pushvalue(L, classTable);
  lua_setmetatable(L, classTable);
  lua_settop(L, top);
}

bool OvLuaBinder::addMethods(const OvType& type,
                             const std::vector<std::pair<std::string, OvFoundation::OvMethod*>>& methods,
                             lua_CFunction dispatcher)
{
  lua_State* L = mState;
  pushGlobal(L, type.getName());
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return false;
  }
  for (const auto& entry : methods) {
    lua_pushlightuserdata(L, const_cast<OvType*>(&type));
    lua_pushlightuserdata(L, entry.second);
    lua_pushcclosure(L, dispatcher, 2);
    lua_setfield(L, -2, entry.first.c_str());
  }
  lua_pop(L, 1);
  return true;
}

bool OvLuaBinder::addEnumValues(const OvType& type, const std::vector<std::pair<std::string, int>>& values)
{
  lua_State* L = mState;
  pushGlobal(L, type.getName());
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return false;
  }
  for (const auto& entry : values) {
    lua_pushinteger(L, entry.second);
    lua_setfield(L, -2, entry.first.c_str());
  }
  lua_pop(L, 1);
  return true;
}

void OvLuaBinder::createEnum(const char* name, unsigned int count, const OvEnum* values)
{
  lua_State* L = mState;
  pushGlobal(L, name);
  const bool absent = lua_isnil(L, -1);
  lua_pop(L, 1);
  if (!absent)
    return;
  lua_newtable(L);
  for (unsigned int i = 0; i < count; ++i) {
    lua_pushinteger(L, values[i].value);
    lua_setfield(L, -2, values[i].name);
  }
  setGlobal(L, name);
}

void OvLuaBinder::addEnum(const char* name, unsigned int count, const OvEnum* values)
{
  lua_State* L = mState;
  pushGlobal(L, name);
  if (lua_istable(L, -1)) {
    for (unsigned int i = 0; i < count; ++i) {
      lua_pushinteger(L, values[i].value);
      lua_setfield(L, -2, values[i].name);
    }
  }
  lua_pop(L, 1);
}

bool OvLuaBinder::isValidLuaVariable(const std::string& name)
{
  const std::vector<std::string>& keywords = OvScriptEngine::getLuaKeywords();
  for (const std::string& keyword : keywords)
    if (keyword == name)
      return false;
  // Reserved in the interpreter though not in the keyword list.
  if (name == "goto")
    return false;
  static const OvFoundation::OvRegexp sName("[a-zA-Z_][a-zA-Z0-9_]*");
  return sName.exactMatch(name);
}

void OvLuaBinder::forgetLuaState(lua_State* state)
{
  auto found = watchers().find(state);
  if (found == watchers().end())
    return;
  delete found->second;
  watchers().erase(found);
}

void OvLuaBinder::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  staticInitialize();
}

void OvLuaBinder::finalizeClass()
{
  if (!leaveClassState())
    return;
  staticFinalize();
  finalizeType();
}

OV_CLASS_TYPE_DEFINITION(OvLuaBinder, "OvLuaBinder", OvObject, 0) {}
