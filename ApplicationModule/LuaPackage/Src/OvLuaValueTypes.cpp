#include "LuaPackage/Src/OvLuaValueTypes.h"

#include "LuaPackage/OvLuaBinder.h"

#include "MathPackage/OvIntersectionPoint.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvWayPoint.h"
#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvDateTime.h"
#include "SystemPackage/OvTime.h"
#include "SystemPackage/OvURL.h"

// luabind keeps the static constants of a class private and has no reader for them; the
// class registry and its records are read here, in this file only.
#include <luabind/config.hpp>
#include <luabind/handle.hpp>
#include <luabind/lua_state_fwd.hpp>
#include <luabind/typeid.hpp>

#include <map>
#include <utility>
#include <vector>

#define private public
#include <luabind/detail/class_rep.hpp>
#undef private
#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/object_rep.hpp>
#include <luabind/luabind.hpp>

#include <cstring>

using namespace OvFoundation;

namespace {

struct OvValueType
{
  const char* name;
  const std::type_info* type;
};

const OvValueType gsValueTypes[] = {
    {"Vec2i", &typeid(OvVec2<int>)},
    {"Vec2f", &typeid(OvVec2<float>)},
    {"Vec2d", &typeid(OvVec2<double>)},
    {"Vec3f", &typeid(OvVec3<float>)},
    {"Vec3d", &typeid(OvVec3<double>)},
    {"Recti", &typeid(OvRect<int>)},
    {"Rectf", &typeid(OvRect<float>)},
    {"Rectd", &typeid(OvRect<double>)},
    {"Boxf", &typeid(OvBox<float>)},
    {"Boxd", &typeid(OvBox<double>)},
    {"Volumei", &typeid(OvVolume<int>)},
    {"Volumef", &typeid(OvVolume<float>)},
    {"Volumed", &typeid(OvVolume<double>)},
    {"Matrixf", &typeid(OvMat4<float>)},
    {"Matrixd", &typeid(OvMat4<double>)},
    {"Quatf", &typeid(OvQuat<float>)},
    {"Quatd", &typeid(OvQuat<double>)},
    {"Rayf", &typeid(OvRay<float>)},
    {"Rayd", &typeid(OvRay<double>)},
    {"WayPointf", &typeid(OvWayPoint<float>)},
    {"WayPointd", &typeid(OvWayPoint<double>)},
    {"IntersectionPointf", &typeid(OvIntersectionPoint<float>)},
    {"IntersectionPointd", &typeid(OvIntersectionPoint<double>)},
    {"Color", &typeid(OvColor)},
    {"Date", &typeid(OvDate)},
    {"DateTime", &typeid(OvDateTime)},
    {"Time", &typeid(OvTime)},
    {"URL", &typeid(OvURL)},
};

// Whether the value at `index` is a luabind class object: a userdata whose metatable is
// the registry's metatable of C++ or of Lua classes (the library exports no test of its own).
bool isClassRep(lua_State* L, int index)
{
  if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
    return false;
  luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(L);
  bool found = false;
  if (registry != nullptr) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, registry->cpp_class());
    found = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 1);
    if (!found) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, registry->lua_class());
      found = lua_rawequal(L, -1, -2) != 0;
      lua_pop(L, 1);
    }
  }
  lua_pop(L, 1);
  return found;
}

// The luabind class of a class object or of an instance at `index`; null otherwise.
luabind::detail::class_rep* luabindClass(lua_State* L, int index)
{
  if (isClassRep(L, index))
    return static_cast<luabind::detail::class_rep*>(lua_touserdata(L, index));
  if (lua_type(L, index) != LUA_TUSERDATA)
    return nullptr;
  if (luabind::detail::object_rep* instance = luabind::detail::get_instance(L, index))
    return instance->crep();
  return nullptr;
}

bool isLuabindInstance(lua_State* L, int index)
{
  return lua_type(L, index) == LUA_TUSERDATA && luabind::detail::get_instance(L, index) != nullptr;
}

// Whether the operand at `index` is an instance whose class has the operator.
bool definesOperator(lua_State* L, int index, const char* name)
{
  if (!isLuabindInstance(L, index))
    return false;
  lua_getfield(L, index, name);
  const bool defined = !lua_isnil(L, -1);
  lua_pop(L, 1);
  return defined;
}

// Upvalues: luabind's operator function and the operator's name. luabind is called only
// when the left operand is an instance of a class with the operator, or the right one is:
// otherwise its dispatch aborts, or builds its message in a C++ string that the error then
// skips.
int guardedOperator(lua_State* L)
{
  const char* name = lua_tostring(L, lua_upvalueindex(2));
  const bool left = definesOperator(L, 1, name);
  if (!left && (isLuabindInstance(L, 1) || !definesOperator(L, 2, name))) {
    lua_settop(L, 0);
    return luaL_error(L, "No such operator defined");
  }
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, 1);
  return 1;
}

} // namespace

namespace OvApplication {

void guardLuabindOrderOperators(lua_State* L)
{
  luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(L);
  if (registry == nullptr)
    return;
  const int top = lua_gettop(L);
  for (const auto& entry : registry->get_classes()) {
    if (entry.second == nullptr)
      continue;
    lua_rawgeti(L, LUA_REGISTRYINDEX, entry.second->metatable_ref());
    if (lua_istable(L, -1)) {
      lua_getfield(L, -1, "__ov_guarded");
      const bool guarded = lua_toboolean(L, -1) != 0;
      lua_pop(L, 1);
      if (!guarded) {
        for (const char* name : {"__add", "__sub", "__mul", "__div", "__mod", "__pow", "__concat", "__lt", "__le"}) {
          lua_getfield(L, -1, name);
          if (lua_isfunction(L, -1)) {
            lua_pushstring(L, name);
            lua_pushcclosure(L, &guardedOperator, 2);
            lua_setfield(L, -2, name);
          } else {
            lua_pop(L, 1);
          }
        }
        lua_pushboolean(L, 1);
        lua_setfield(L, -2, "__ov_guarded");
      }
    }
    lua_settop(L, top);
  }
}

const char* luaValueTypeName(const std::type_info& type)
{
  for (const OvValueType& entry : gsValueTypes)
    if (*entry.type == type)
      return entry.name;
  return nullptr;
}

const std::type_info* luabindInstanceType(lua_State* L, int index)
{
  if (lua_type(L, index) != LUA_TUSERDATA || isClassRep(L, index))
    return nullptr;
  luabind::detail::object_rep* instance = luabind::detail::get_instance(L, index);
  if (instance == nullptr || instance->crep() == nullptr)
    return nullptr;
  luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(L);
  if (registry == nullptr)
    return nullptr;
  for (const OvValueType& entry : gsValueTypes)
    if (registry->find_class(*entry.type) == instance->crep())
      return entry.type;
  return nullptr;
}

bool OvLuaBinder::isLuabindProperty(int index)
{
  return lua_iscfunction(mState, index) && lua_tocfunction(mState, index) == &luabind::detail::property_tag;
}

bool OvLuaBinder::pushLuabindClassRepresentation(int index)
{
  luabind::detail::class_rep* crep = luabindClass(mState, index);
  if (crep == nullptr)
    return false;
  crep->get_table(mState);
  for (const auto& constant : crep->m_static_constants) {
    lua_pushinteger(mState, constant.second);
    lua_setfield(mState, -2, constant.first);
  }
  return true;
}

} // namespace OvApplication
