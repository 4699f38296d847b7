#include "LuaPackage/OvLuaBinder.h"

#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvClassAttributeContainer.h"
#include "ObjectPackage/OvObjectEndWatch.h"
#include "ObjectPackage/OvProxyAttribute.h"

#include <cinttypes>
#include <cstdio>
#include <string>

using namespace OvApplication;
using OvFoundation::OvAttributeInterface;
using OvFoundation::OvField;
using OvFoundation::OvObject;

namespace {

// The key of the proxies' shared metatable in the registry.
char gsContainerMetatableKey = 0;

const size_t cContainerMessageSize = 256;

struct OvContainerTarget
{
  OvObject* object;
  const OvAttributeInterface* attribute;
  // The attribute's name, for the reports.
  char name[128];
};

// Resolves the proxy at 1; the reason of a failure, or null. The stack is left as it was.
const char* resolveContainer(lua_State* L, OvContainerTarget& target)
{
  if (lua_type(L, 1) != LUA_TTABLE)
    return "invalid table.";
  lua_pushstring(L, "__orvelin_object");
  lua_rawget(L, 1);
  // Only an object handle holds an object pointer (its metatable names its type): a file or
  // a value-type instance put there by a script holds none.
  bool handle = false;
  if (lua_type(L, -1) == LUA_TUSERDATA && lua_getmetatable(L, -1)) {
    lua_pushliteral(L, "__orvelin_type");
    lua_rawget(L, -2);
    handle = lua_type(L, -1) == LUA_TSTRING;
    lua_pop(L, 2);
  }
  if (!handle) {
    lua_pop(L, 1);
    return "invalid object.";
  }
  void** slot = static_cast<void**>(lua_touserdata(L, -1));
  target.object = slot != nullptr ? static_cast<OvObject*>(*slot) : nullptr;
  lua_pop(L, 1);
  if (target.object == nullptr)
    return "NULL object.";
  lua_pushstring(L, "__orvelin_attr");
  lua_rawget(L, 1);
  if (lua_type(L, -1) != LUA_TLIGHTUSERDATA && lua_type(L, -1) != LUA_TUSERDATA) {
    lua_pop(L, 1);
    return "invalid attribute.";
  }
  target.attribute = static_cast<const OvAttributeInterface*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  // The attribute must still be one of the object's: a dynamic attribute removed since the
  // proxy was made is gone.
  bool present = false;
  {
    OvObject::OvNamedAttributeVector attributes;
    target.object->getAllAttributes(attributes, true);
    for (const auto& entry : attributes) {
      if (!present && entry.second == target.attribute) {
        present = true;
        std::snprintf(target.name, sizeof(target.name), "%s", entry.first.c_str());
      }
    }
  }
  return present ? nullptr : "invalid attribute.";
}

// Whether a script is refused edits of the container. A dynamic container takes any edit, its
// read-only flag notwithstanding (the object streams rely on that), so the flag is kept here; a
// class container decides by the methods it has (it may add without a setter).
bool refusesEdits(const OvAttributeInterface* attribute, bool elementWrite)
{
  if (elementWrite)
    return attribute->isReadOnly();
  // A proxy answers for its target attribute; a chain of proxies is followed a few steps.
  for (int step = 0; step < 8 && attribute != nullptr; ++step) {
    if (dynamic_cast<const OvFoundation::OvClassAttributeContainer*>(attribute) != nullptr)
      return false;
    const auto* proxy = dynamic_cast<const OvFoundation::OvProxyAttribute*>(attribute);
    if (proxy == nullptr)
      return attribute->isReadOnly();
    const OvObject* targetObject = proxy->getTargetObject();
    attribute = targetObject != nullptr ? targetObject->getAttribute(proxy->getTargetAttributeName()) : nullptr;
  }
  return false;
}

// Raises "<prefix><reason>"; no C++ object of the caller may be alive.
int raiseContainer(lua_State* L, const char* prefix, const char* reason)
{
  return luaL_error(L, "%s%s", prefix, reason);
}

int containerSize(lua_State* L)
{
  const char* const prefix = "get length on container failed: ";
  OvContainerTarget target{nullptr, nullptr, {}};
  if (const char* reason = resolveContainer(L, target))
    return raiseContainer(L, prefix, reason);
  unsigned count = 0;
  if (!target.attribute->getNbValues(target.object, count))
    return raiseContainer(L, prefix, "getNbValues call failed.");
  lua_pushinteger(L, static_cast<lua_Integer>(count));
  return 1;
}

int containerRead(lua_State* L)
{
  const char* const prefix = "get attribute on container failed: ";
  OvContainerTarget target{nullptr, nullptr, {}};
  if (const char* reason = resolveContainer(L, target))
    return raiseContainer(L, prefix, reason);
  // 64 bits: 2^32 is out of range, not element 0; a negative index is out of range too.
  const int64_t index = static_cast<int64_t>(luaL_checkinteger(L, 2));
  unsigned count = 0;
  if (!target.attribute->getNbValues(target.object, count))
    return raiseContainer(L, prefix, "getNbValues call failed");
  if (index < 0 || index >= static_cast<int64_t>(count))
    return raiseContainer(L, prefix, "index out of bounds");
  bool read = false;
  {
    OvField value;
    read = target.attribute->getValue(target.object, value, static_cast<unsigned>(index));
    if (read)
      OvLuaBinder(L).pushField(value);
  }
  if (!read)
    return raiseContainer(L, prefix, "getValue call failed");
  return 1;
}

int containerWrite(lua_State* L)
{
  const char* const prefix = "set attribute on container failed: ";
  OvContainerTarget target{nullptr, nullptr, {}};
  if (const char* reason = resolveContainer(L, target))
    return raiseContainer(L, prefix, reason);
  const int64_t index = static_cast<int64_t>(luaL_checkinteger(L, 2));
  char message[cContainerMessageSize];
  message[0] = '\0';
  {
    OvField value = OvLuaBinder(L).checkField(3);
    unsigned count = 0;
    if (!target.attribute->getNbValues(target.object, count)) {
      std::snprintf(message, sizeof(message), "getNbValues call failed.");
    } else if (count == 0) {
      std::snprintf(message, sizeof(message), "empty container.");
    } else if (refusesEdits(target.attribute, true)) {
      std::snprintf(message, sizeof(message), "read-only attribute %s.", target.name);
    } else if (index >= 0 && index < static_cast<int64_t>(count)) {
      if (!target.attribute->setValue(target.object, value, static_cast<unsigned>(index)))
        std::snprintf(message, sizeof(message), "setValue call failed");
    } else {
      std::snprintf(message, sizeof(message), "index out of range, %" PRId64 " given, valid is [0,%u]", index,
                    count - 1);
    }
  }
  if (message[0] != '\0')
    return raiseContainer(L, prefix, message);
  return 0;
}

int containerInsert(lua_State* L)
{
  const char* const prefix = "add value on attribute container failed: ";
  OvContainerTarget target{nullptr, nullptr, {}};
  if (const char* reason = resolveContainer(L, target))
    return raiseContainer(L, prefix, reason);
  const int64_t index = static_cast<int64_t>(luaL_checkinteger(L, 2));
  if (refusesEdits(target.attribute, false)) {
    char message[cContainerMessageSize];
    std::snprintf(message, sizeof(message), "read-only attribute %s.", target.name);
    return raiseContainer(L, prefix, message);
  }
  bool added = false;
  if (index >= 0 && index <= static_cast<int64_t>(UINT32_MAX)) {
    OvField value = OvLuaBinder(L).checkField(3);
    added = target.attribute->addValue(target.object, value, static_cast<unsigned>(index));
  }
  if (!added)
    return luaL_error(L, "add value on container failed: addValue call failed");
  return 0;
}

int containerRemove(lua_State* L)
{
  const char* const prefix = "remove value on attribute container failed: ";
  OvContainerTarget target{nullptr, nullptr, {}};
  if (const char* reason = resolveContainer(L, target))
    return raiseContainer(L, prefix, reason);
  const int64_t index = static_cast<int64_t>(luaL_checkinteger(L, 2));
  if (refusesEdits(target.attribute, false)) {
    char message[cContainerMessageSize];
    std::snprintf(message, sizeof(message), "read-only attribute %s.", target.name);
    return raiseContainer(L, prefix, message);
  }
  bool removed = false;
  if (index >= 0 && index <= static_cast<int64_t>(UINT32_MAX)) {
    // Not every attribute hands the removed value back: the value is read before it goes. An
    // object that the removal ended is not handed on.
    OvField before;
    const bool read = target.attribute->getValue(target.object, before, static_cast<unsigned>(index));
    OvField value;
    OvFoundation::OvObjectEndWatch watch;
    removed = target.attribute->removeValue(target.object, value, static_cast<unsigned>(index), false);
    if (removed) {
      const OvField& result = value.isEmpty() && read ? before : value;
      const OvObject* held = result.toOvObject();
      bool ended = false;
      for (const auto& entry : watch.getEnded())
        ended = ended || (held != nullptr && entry.first == held);
      if (ended)
        lua_pushnil(L);
      else
        OvLuaBinder(L).pushField(result);
    }
  }
  if (!removed)
    return raiseContainer(L, prefix, "removeValue call failed");
  return 1;
}

} // namespace

void OvLuaBinder::pushContainerProxy(int index, const OvAttributeInterface& attribute)
{
  lua_State* L = mState;
  const int owner = lua_absindex(L, index);
  lua_createtable(L, 0, 5);
  lua_pushvalue(L, owner);
  lua_setfield(L, -2, "__orvelin_object");
  lua_pushlightuserdata(L, const_cast<OvAttributeInterface*>(&attribute));
  lua_setfield(L, -2, "__orvelin_attr");
  lua_pushcfunction(L, &containerSize);
  lua_setfield(L, -2, "size");
  lua_pushcfunction(L, &containerInsert);
  lua_setfield(L, -2, "insert");
  lua_pushcfunction(L, &containerRemove);
  lua_setfield(L, -2, "remove");
  lua_rawgetp(L, LUA_REGISTRYINDEX, &gsContainerMetatableKey);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_createtable(L, 0, 3);
    lua_pushcfunction(L, &containerSize);
    lua_setfield(L, -2, "__len");
    lua_pushcfunction(L, &containerRead);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, &containerWrite);
    lua_setfield(L, -2, "__newindex");
    lua_pushvalue(L, -1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &gsContainerMetatableKey);
  }
  lua_setmetatable(L, -2);
}
