#include "LuaPackage/Src/OvLuaValueTypes.h"

#include "LuaPackage/OvLuaBinder.h"

#include "MathPackage/OvIntersectionPoint.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvWayPoint.h"
#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvDateTime.h"
#include "SystemPackage/OvTime.h"
#include "ObjectPackage/OvURL.h"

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

#include "LuaPackage/Src/OvLuaIntegers.h"

#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>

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
// skips. An operator that neither operand's class has (two rays added, an instance of a
// class without the operator on the left) raises "No such operator defined".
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

// The luabind class of the instance at `index`; null for any other value.
luabind::detail::class_rep* instanceClass(lua_State* L, int index)
{
  if (!isLuabindInstance(L, index))
    return nullptr;
  return luabind::detail::get_instance(L, index)->crep();
}

// Upvalue: luabind's equality operator. Every instance of every class shares one metatable,
// so Lua calls it for any two instances: `v == colour` would call the vector's "__eq" with a
// colour, which matches no overload and raises. Instances of two classes of which one has
// its own equality are unequal; the rest is luabind's.
int classEquality(lua_State* L)
{
  lua_settop(L, 2);
  if (instanceClass(L, 1) != instanceClass(L, 2) && (definesOperator(L, 1, "__eq") || definesOperator(L, 2, "__eq"))) {
    lua_pushboolean(L, 0);
    return 1;
  }
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, 2, 1);
  return 1;
}

// The holder of a value that lives in its instance's own block, after the instance record:
// one allocation for the whole instance (luabind's pointer holder costs two more, for the
// holder and for the value). Only for trivially destructible values: such instances carry
// no finalizer (see pushInlineValue), so the holder is never destroyed.
template <typename T> class OvInlineValueHolder : public luabind::detail::instance_holder
{
public:
  static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                "values copied without throwing and dropped without destruction");

  explicit OvInlineValueHolder(T* value)
    : luabind::detail::instance_holder(false)
    , mValue(value)
  {
  }
  std::pair<void*, int> get(const luabind::detail::cast_graph& casts, luabind::detail::class_id target) const override
  {
    const luabind::detail::class_id own = luabind::detail::registered_class<T>::id;
    if (target == own)
      return std::pair<void*, int>(mValue, 0);
    return casts.cast(mValue, own, target, own, mValue);
  }
  // The value never moves to C++ ownership: it lives in the Lua block.
  void release() override { throw std::runtime_error("luabind: the holder does not allow ownership transfer"); }

private:
  T* mValue;
};

// A bound value class as the fast products see it: its luabind class and the two instance
// metatables, luabind's own and a copy without "__gc".
struct OvFastClass
{
  luabind::detail::class_rep* crep;
  int metatable;
  int plainMetatable;
};

// Pushes a new instance of the class holding a copy of the value, built as luabind builds
// its instances (the instance record, the class table as user value) but with the value in
// the same block and the class's metatable copy without "__gc": Lua then frees the block
// without calling a finalizer, which has nothing to release (no holder allocation, a
// trivially destructible value, no dependency). luabind recognises the instance by the
// copy's first entry, as it does for its own instances.
template <typename T> void pushInlineValue(lua_State* L, const OvFastClass& cls, const T& value)
{
  typedef luabind::detail::object_rep Record;
  typedef OvInlineValueHolder<T> Holder;
  static_assert(sizeof(Holder) <= 32, "the holder fits the instance record's buffer");
  const size_t offset = (sizeof(Record) + alignof(T) - 1) / alignof(T) * alignof(T);
  char* block = static_cast<char*>(lua_newuserdata(L, offset + sizeof(T)));
  T* copy = new (block + offset) T(value);
  Record* instance = new (block) Record(nullptr, cls.crep);
  instance->set_instance(new (instance->allocate(sizeof(Holder))) Holder(copy));
  cls.crep->get_table(L);
  lua_setuservalue(L, -2);
  lua_pushvalue(L, cls.plainMetatable);
  lua_setmetatable(L, -2);
}

// The value held by the instance at `index` when it is an instance of the class (either of
// its metatables); null otherwise.
template <typename T> const T* instanceOfClass(lua_State* L, int index, const OvFastClass& cls)
{
  if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
    return nullptr;
  const bool same = lua_rawequal(L, -1, cls.metatable) != 0 || lua_rawequal(L, -1, cls.plainMetatable) != 0;
  lua_pop(L, 1);
  if (!same)
    return nullptr;
  const luabind::detail::object_rep* instance = static_cast<luabind::detail::object_rep*>(lua_touserdata(L, index));
  return static_cast<const T*>(instance->get_instance(luabind::detail::registered_class<T>::id).first);
}

// Upvalues: the operator in place before; for the matrix class then the vector class, the
// luabind class, its instance metatable and the metatable copy without "__gc".
template <typename T> int fastMatrixProduct(lua_State* L)
{
  if (lua_gettop(L) == 2) {
    const OvFastClass matrix = {static_cast<luabind::detail::class_rep*>(lua_touserdata(L, lua_upvalueindex(2))),
                                lua_upvalueindex(3), lua_upvalueindex(4)};
    if (const OvMat4<T>* m = instanceOfClass<OvMat4<T>>(L, 1, matrix)) {
      const OvFastClass vector = {static_cast<luabind::detail::class_rep*>(lua_touserdata(L, lua_upvalueindex(5))),
                                  lua_upvalueindex(6), lua_upvalueindex(7)};
      if (const OvVec3<T>* v = instanceOfClass<OvVec3<T>>(L, 2, vector)) {
        pushInlineValue(L, vector, *m * *v);
        return 1;
      }
      if (const OvMat4<T>* n = instanceOfClass<OvMat4<T>>(L, 2, matrix)) {
        pushInlineValue(L, matrix, *m * *n);
        return 1;
      }
    }
  }
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, 1);
  return 1;
}

// Pushes the class, its instance metatable and that metatable's copy without "__gc" (made
// once and kept in the metatable under "__ov_plain").
void pushFastClass(lua_State* L, luabind::detail::class_rep* crep)
{
  lua_pushlightuserdata(L, crep);
  lua_rawgeti(L, LUA_REGISTRYINDEX, crep->metatable_ref());
  const int metatable = lua_gettop(L);
  lua_getfield(L, metatable, "__ov_plain");
  if (lua_istable(L, -1))
    return;
  lua_pop(L, 1);
  lua_newtable(L);
  const int plain = lua_gettop(L);
  lua_pushnil(L);
  while (lua_next(L, metatable) != 0) {
    const bool finalizer = lua_type(L, -2) == LUA_TSTRING && std::strcmp(lua_tostring(L, -2), "__gc") == 0;
    if (finalizer) {
      lua_pop(L, 1);
      continue;
    }
    lua_pushvalue(L, -2);
    lua_insert(L, -2);
    lua_rawset(L, plain);
  }
  lua_pushvalue(L, plain);
  lua_setfield(L, metatable, "__ov_plain");
}

template <typename T> void installFastMatrixProduct(lua_State* L, luabind::detail::class_registry* registry)
{
  luabind::detail::class_rep* matrix = registry->find_class(typeid(OvMat4<T>));
  luabind::detail::class_rep* vector = registry->find_class(typeid(OvVec3<T>));
  if (matrix == nullptr || vector == nullptr)
    return;
  const int top = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, matrix->metatable_ref());
  const int metatable = lua_gettop(L);
  lua_getfield(L, metatable, "__ov_fast_product");
  const bool installed = lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
  lua_getfield(L, metatable, "__mul");
  if (!installed && lua_isfunction(L, -1)) {
    // Marked first, so that the copy without "__gc" carries the mark and the product too.
    lua_pushboolean(L, 1);
    lua_setfield(L, metatable, "__ov_fast_product");
    pushFastClass(L, matrix);
    pushFastClass(L, vector);
    lua_pushcclosure(L, &fastMatrixProduct<T>, 7);
    lua_pushvalue(L, -1);
    lua_setfield(L, metatable, "__mul");
    lua_getfield(L, metatable, "__ov_plain");
    lua_insert(L, -2);
    lua_setfield(L, -2, "__mul");
  }
  lua_settop(L, top);
}

} // namespace

namespace OvApplication {

void installFastMatrixProducts(lua_State* L)
{
  luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(L);
  if (registry == nullptr)
    return;
  installFastMatrixProduct<double>(L, registry);
  installFastMatrixProduct<float>(L, registry);
}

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
        lua_getfield(L, -1, "__eq");
        if (lua_isfunction(L, -1)) {
          lua_pushcclosure(L, &classEquality, 1);
          lua_setfield(L, -2, "__eq");
        } else {
          lua_pop(L, 1);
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

bool isLuabindInstance(lua_State* L, int index, const std::type_info* type)
{
  if (lua_type(L, index) != LUA_TUSERDATA || isClassRep(L, index))
    return false;
  luabind::detail::object_rep* instance = luabind::detail::get_instance(L, index);
  if (instance == nullptr || instance->crep() == nullptr)
    return false;
  if (type == nullptr)
    return true;
  luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(L);
  return registry != nullptr && registry->find_class(*type) == instance->crep();
}

bool OvLuaBinder::isLuabindProperty(int index)
{
  return lua_iscfunction(mState, index) && lua_tocfunction(mState, index) == &luabind::detail::property_tag;
}

bool OvLuaBinder::isLuabindClass(int index)
{
  return isClassRep(mState, index);
}

bool OvLuaBinder::isLuabindObject(int index)
{
  return isLuabindInstance(mState, index);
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
