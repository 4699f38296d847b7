#include "LuaPackage/OvLuaBinder.h"

#include "LuaPackage/Src/OvLuaOwned.h"
#include "LuaPackage/Src/OvLuaIntegers.h"
#include "LuaPackage/Src/OvLuaValueTypes.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvFieldManager.h"
#include "MathPackage/OvIntersectionPoint.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvWayPoint.h"
#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvDateTime.h"
#include "SystemPackage/OvTime.h"
#include "ObjectPackage/OvURL.h"

#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace OvApplication;
using namespace OvFoundation;

namespace {

// The number truncated toward zero, modulo 2^64 (0 for NaN and the infinities), as the
// 32-bit conversion does modulo 2^32.
uint64_t luaNumberToBits64(double number)
{
  if (!std::isfinite(number))
    return 0;
  const double two63 = 9223372036854775808.0;
  const double wrapped = std::fmod(std::trunc(number), 2 * two63);
  if (wrapped >= two63)
    return static_cast<uint64_t>(wrapped - two63) + (static_cast<uint64_t>(1) << 63);
  if (wrapped >= 0)
    return static_cast<uint64_t>(wrapped);
  if (wrapped >= -two63)
    return static_cast<uint64_t>(static_cast<int64_t>(wrapped));
  return static_cast<uint64_t>(wrapped + 2 * two63);
}

// A field of this type stands for a value that no converter could read.
struct OvInvalid
{
  bool operator==(const OvInvalid&) const { return true; }
};

// Tables nested deeper than this read as empty fields, and so does a table met again inside
// itself. One conversion reads at most cMaxTablesRead tables: a table held several times over
// by one held several times over, and so on, is read again each time it is held, a count
// that multiplies with each level (a table holding itself twice took 2^64 reads).
const int cMaxTableDepth = 64;
const std::size_t cMaxTablesRead = 100000;
int gsTableDepth = 0;
std::vector<const void*> gsTablePath;
std::size_t gsTablesRead = 0;

// The holder tables of the scalar fields that every call makes, taken from the field
// manager once per start-up rather than looked up for each field.
struct OvScalarTables
{
  const OvHolderPtrTable* mDouble = nullptr;
  const OvHolderPtrTable* mBool = nullptr;
  const OvHolderPtrTable* mString = nullptr;
  const OvHolderPtrTable* mInt = nullptr;
};
OvScalarTables gsScalarTables;

template <typename T> OvField makeField(const OvHolderPtrTable* table, const T& value)
{
  if (table == nullptr)
    return OvField(value);
  OvField field;
  field.setHolderPtrTable(table);
  table->constructFromValue(field, &value);
  return field;
}

// All the bytes of the string (or number) at `index`: a zero byte is a character of the text,
// not its end.
std::string luaText(lua_State* L, int index)
{
  size_t length = 0;
  const char* text = lua_tolstring(L, index, &length);
  return text != nullptr ? std::string(text, length) : std::string();
}

// The number of entries of the table at `index`, counted up to `limit`.
size_t countEntries(lua_State* L, int index, size_t limit)
{
  index = lua_absindex(L, index);
  size_t count = 0;
  lua_pushnil(L);
  while (count < limit && lua_next(L, index) != 0) {
    lua_pop(L, 1);
    ++count;
  }
  if (count == limit)
    lua_pop(L, 1);
  return count;
}

// Value types: pushed as new luabind objects of their bound class, read through a luabind
// cast. A type whose class is not bound into the state pushes nil.
template <typename T> bool isBound(lua_State* L)
{
  return luabind::detail::class_registry::get_registry(L)->find_class(typeid(T)) != nullptr;
}

template <typename T> void pushValue(lua_State* L, const T& value)
{
  if (!isBound<T>(L)) {
    lua_pushnil(L);
    return;
  }
  luabind::object object(L, value);
  object.push(L);
}

template <typename T> void valueToLua(OvLuaBinder& binder, const OvField& field)
{
  pushValue<T>(binder.editLuaState(), field.getValue<T>());
}

template <typename T> OvField luaToValue(OvLuaBinder& binder, int index)
{
  lua_State* L = binder.editLuaState();
  bool matched = false;
  T value;
  if (lua_type(L, index) == LUA_TUSERDATA && isBound<T>(L)) {
    luabind::object object(luabind::from_stack(L, index));
    if (boost::optional<T> cast = luabind::object_cast_nothrow<T>(object)) {
      value = *cast;
      matched = true;
    }
  }
  if (!matched) {
    const char* name = luaValueTypeName(typeid(T));
    LuaCompat::typeError(L, index, name != nullptr ? name : "value");
  }
  return OvField(value);
}

template <typename T> void registerValueType()
{
  OvLuaBinder::registerCppToLuaConverter(typeid(T), &valueToLua<T>);
  OvLuaBinder::registerLuaToCppConverter(typeid(T), &luaToValue<T>);
}

// Scalars.
void boolToLua(OvLuaBinder& binder, const OvField& field)
{
  binder.pushBoolean(field.toInt() != 0);
}
OvField luaToBool(OvLuaBinder& binder, int index)
{
  return makeField(gsScalarTables.mBool, binder.checkBoolean(index));
}
void intToLua(OvLuaBinder& binder, const OvField& field)
{
  binder.pushInteger(static_cast<int32_t>(static_cast<uint32_t>(field.toInt())));
}
OvField luaToInt(OvLuaBinder& binder, int index)
{
  return makeField(gsScalarTables.mInt, binder.checkInteger(index));
}
OvField luaToUInt(OvLuaBinder& binder, int index)
{
  return OvField(static_cast<unsigned int>(binder.checkInteger(index)));
}
void floatToLua(OvLuaBinder& binder, const OvField& field)
{
  binder.pushNumber(static_cast<double>(static_cast<float>(field.toDouble())));
}
OvField luaToFloat(OvLuaBinder& binder, int index)
{
  return OvField(static_cast<float>(binder.checkNumber(index)));
}
void doubleToLua(OvLuaBinder& binder, const OvField& field)
{
  binder.pushNumber(field.toDouble());
}
OvField luaToDouble(OvLuaBinder& binder, int index)
{
  return makeField(gsScalarTables.mDouble, binder.checkNumber(index));
}
void stringToLua(OvLuaBinder& binder, const OvField& field)
{
  binder.pushString(field.getValue<std::string>());
}
OvField luaToString(OvLuaBinder& binder, int index)
{
  size_t length = 0;
  const char* text = luaL_checklstring(binder.editLuaState(), index, &length);
  return OvField(std::string(text, length));
}
void fieldToLua(OvLuaBinder& binder, const OvField& field)
{
  binder.pushField(field.getValue<OvField>());
}
OvField luaToField(OvLuaBinder& binder, int index)
{
  return OvField(binder.checkField(index));
}

// boost::any.
boost::any luaToAny(lua_State* L, int index)
{
  switch (lua_type(L, index)) {
  case LUA_TBOOLEAN:
    return boost::any(lua_toboolean(L, index) != 0);
  case LUA_TNUMBER:
    return boost::any(static_cast<double>(lua_tonumber(L, index)));
  case LUA_TSTRING:
    return boost::any(luaText(L, index));
  default:
    return boost::any(static_cast<double>(lua_tonumber(L, index)));
  }
}
void anyToLua(OvLuaBinder& binder, const OvField& field)
{
  binder.cpp_to_lua(field.getValue<boost::any>());
}
OvField luaToAnyField(OvLuaBinder& binder, int index)
{
  return OvField(luaToAny(binder.editLuaState(), index));
}

// Lists.
template <typename E> bool takeElement(const OvField& field, E& element);
template <> bool takeElement<int>(const OvField& field, int& element)
{
  bool ok = false;
  const int64_t value = field.toInt(&ok);
  element = static_cast<int>(static_cast<uint32_t>(value));
  return ok;
}
template <> bool takeElement<unsigned int>(const OvField& field, unsigned int& element)
{
  bool ok = false;
  element = static_cast<unsigned int>(field.toInt(&ok));
  return ok;
}
template <> bool takeElement<float>(const OvField& field, float& element)
{
  bool ok = false;
  element = static_cast<float>(field.toDouble(&ok));
  return ok;
}
template <> bool takeElement<double>(const OvField& field, double& element)
{
  bool ok = false;
  element = field.toDouble(&ok);
  return ok;
}
template <> bool takeElement<OvVec3<double>>(const OvField& field, OvVec3<double>& element)
{
  if (!field.isOfType<OvVec3<double>>())
    return false;
  element = field.getValue<OvVec3<double>>();
  return true;
}
template <> bool takeElement<std::string>(const OvField& field, std::string& element)
{
  if (!field.isOfType<std::string>())
    return false;
  element = field.getValue<std::string>();
  return true;
}
template <> bool takeElement<bool>(const OvField& field, bool& element)
{
  if (!field.isOfType<bool>())
    return false;
  element = field.toInt() != 0;
  return true;
}

// The length border of the table, and what may be reserved for it: never more than the
// table holds. Any border is the table's length; when the interpreter reports one beyond the
// number of entries (keys 1, 2, 4, ... 2^30 give such a far border), the first border is
// taken instead, so that a reader neither reserves nor walks past what the table holds.
size_t listLength(lua_State* L, int index, size_t& reserve)
{
  size_t length = LuaCompat::rawLength(L, index);
  if (length > 64) {
    const size_t entries = countEntries(L, index, length);
    if (entries < length) {
      size_t first = 0;
      while (first < entries) {
        lua_rawgeti(L, index, static_cast<int>(first + 1));
        const bool present = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (!present)
          break;
        ++first;
      }
      length = first;
    }
  }
  reserve = length;
  return length;
}

// The element converters may raise: the list being built is owned by the state meanwhile.
template <typename E> OvField luaToList(OvLuaBinder& binder, int index)
{
  lua_State* L = binder.editLuaState();
  if (lua_type(L, index) != LUA_TTABLE)
    return OvField(std::vector<E>());
  index = lua_absindex(L, index);
  size_t reserve = 0;
  const size_t length = listLength(L, index, reserve);
  if (!lua_checkstack(L, 4))
    return OvField(std::vector<E>());
  std::vector<E>& list = *pushLuaOwned<std::vector<E>>(L);
  list.reserve(reserve);
  for (size_t i = 1; i <= length; ++i) {
    lua_rawgeti(L, index, static_cast<int>(i));
    E element;
    if (takeElement<E>(binder.checkField(lua_gettop(L), typeid(E)), element))
      list.push_back(element);
    lua_pop(L, 1);
  }
  OvField result(list);
  std::vector<E>().swap(list);
  lua_pop(L, 1);
  return result;
}

template <> OvField luaToList<OvField>(OvLuaBinder& binder, int index)
{
  lua_State* L = binder.editLuaState();
  if (lua_type(L, index) != LUA_TTABLE)
    return OvField(std::vector<OvField>());
  index = lua_absindex(L, index);
  size_t reserve = 0;
  const size_t length = listLength(L, index, reserve);
  if (!lua_checkstack(L, 4))
    return OvField(std::vector<OvField>());
  std::vector<OvField>& list = *pushLuaOwned<std::vector<OvField>>(L);
  list.reserve(reserve);
  for (size_t i = 1; i <= length; ++i) {
    lua_rawgeti(L, index, static_cast<int>(i));
    list.push_back(binder.checkField(lua_gettop(L)));
    lua_pop(L, 1);
  }
  OvField result(list);
  std::vector<OvField>().swap(list);
  lua_pop(L, 1);
  return result;
}

template <typename E> void listToLua(OvLuaBinder& binder, const OvField& field)
{
  lua_State* L = binder.editLuaState();
  if (!field.isOfType<std::vector<E>>()) {
    lua_pushnil(L);
    return;
  }
  // Each level of nested lists keeps its table on the stack while its elements are pushed:
  // the stack must grow with the nesting (the caller only has room for the one result).
  if (!lua_checkstack(L, 8)) {
    lua_pushnil(L);
    return;
  }
  const std::vector<E>& list = field.getValue<std::vector<E>>();
  lua_createtable(L, static_cast<int>(std::min<size_t>(list.size(), 1u << 24)), 0);
  for (size_t k = 0; k < list.size(); ++k) {
    if constexpr (std::is_same<E, bool>::value)
      binder.pushField(OvField(static_cast<bool>(list[k])));
    else if constexpr (std::is_same<E, OvField>::value)
      binder.pushField(list[k]);
    else
      binder.pushField(OvField(list[k]));
    lua_rawseti(L, -2, static_cast<int>(k + 1));
  }
}

template <typename E> void addList(const char* identifier)
{
  typedef std::vector<E> List;
  OvFieldManager& manager = OvFieldManager::get();
  if (manager.getHolderPtrTableFromIdentifier(identifier) == nullptr) {
    OvHolderPtrTable* table = new OvHolderPtrTable;
    initializeHolderPtrTable<List>(table);
    manager.add(identifier, typeid(List), table);
  }
  OvLuaBinder::registerCppToLuaConverter(typeid(List), &listToLua<E>);
  OvLuaBinder::registerLuaToCppConverter(typeid(List), &luaToList<E>);
}

// The any-to-Lua rules.
void anyBool(lua_State* L, const boost::any& value)
{
  lua_pushboolean(L, boost::any_cast<bool>(value) ? 1 : 0);
}
void anyUInt(lua_State* L, const boost::any& value)
{
  lua_pushnumber(L, static_cast<lua_Number>(boost::any_cast<unsigned int>(value)));
}
void anyInt(lua_State* L, const boost::any& value)
{
  lua_pushnumber(L, static_cast<lua_Number>(boost::any_cast<int>(value)));
}
void anyFloat(lua_State* L, const boost::any& value)
{
  lua_pushnumber(L, static_cast<lua_Number>(boost::any_cast<float>(value)));
}
void anyDouble(lua_State* L, const boost::any& value)
{
  lua_pushnumber(L, boost::any_cast<double>(value));
}
void anyCString(lua_State* L, const boost::any& value)
{
  const char* text =
      value.type() == typeid(char*) ? boost::any_cast<char*>(value) : boost::any_cast<const char*>(value);
  lua_pushstring(L, text != nullptr ? text : "");
}
void anyString(lua_State* L, const boost::any& value)
{
  const std::string& text = boost::any_cast<const std::string&>(value);
  lua_pushlstring(L, text.data(), text.size());
}

} // namespace

void OvLuaBinder::registerCppToLuaConverter(const std::type_info& type, OvCppToLuaConverter converter)
{
  if (msLuaMaps != nullptr)
    msLuaMaps->mCppToLua.emplace(&type, converter);
}

void OvLuaBinder::registerLuaToCppConverter(const std::type_info& type, OvLuaToCppConverter converter)
{
  if (msLuaMaps != nullptr)
    msLuaMaps->mLuaToCpp.emplace(&type, converter);
}

void OvLuaBinder::staticInitialize()
{
  msLuaMaps = new OvStaticLuaMaps;
  gsScalarTables.mDouble = OvField::getRegisteredHolderPtrTable(typeid(double));
  gsScalarTables.mBool = OvField::getRegisteredHolderPtrTable(typeid(bool));
  gsScalarTables.mString = OvField::getRegisteredHolderPtrTable(typeid(std::string));
  gsScalarTables.mInt = OvField::getRegisteredHolderPtrTable(typeid(int));
  std::map<std::string, OvAnyToLuaConverter>& any = msLuaMaps->mAnyToLua;
  any[typeid(bool).name()] = &anyBool;
  any[typeid(unsigned int).name()] = &anyUInt;
  any[typeid(int).name()] = &anyInt;
  any[typeid(float).name()] = &anyFloat;
  any[typeid(double).name()] = &anyDouble;
  any[typeid(char*).name()] = &anyCString;
  any[typeid(const char*).name()] = &anyCString;
  any[typeid(std::string).name()] = &anyString;

  registerCppToLuaConverter(typeid(bool), &boolToLua);
  registerLuaToCppConverter(typeid(bool), &luaToBool);
  registerCppToLuaConverter(typeid(int), &intToLua);
  registerLuaToCppConverter(typeid(int), &luaToInt);
  registerCppToLuaConverter(typeid(unsigned int), &intToLua);
  registerLuaToCppConverter(typeid(unsigned int), &luaToUInt);
  registerCppToLuaConverter(typeid(float), &floatToLua);
  registerLuaToCppConverter(typeid(float), &luaToFloat);
  registerCppToLuaConverter(typeid(double), &doubleToLua);
  registerLuaToCppConverter(typeid(double), &luaToDouble);
  registerCppToLuaConverter(typeid(std::string), &stringToLua);
  registerLuaToCppConverter(typeid(std::string), &luaToString);
  registerValueType<OvVec2<int>>();
  registerValueType<OvVec2<float>>();
  registerValueType<OvVec2<double>>();
  registerValueType<OvVec3<float>>();
  registerValueType<OvVec3<double>>();
  registerValueType<OvRect<int>>();
  registerValueType<OvRect<float>>();
  registerValueType<OvRect<double>>();
  registerValueType<OvBox<float>>();
  registerValueType<OvBox<double>>();
  registerValueType<OvVolume<int>>();
  registerValueType<OvVolume<float>>();
  registerValueType<OvVolume<double>>();
  registerValueType<OvMat4<float>>();
  registerValueType<OvMat4<double>>();
  registerValueType<OvQuat<float>>();
  registerValueType<OvQuat<double>>();
  registerValueType<OvRay<float>>();
  registerValueType<OvRay<double>>();
  registerValueType<OvWayPoint<float>>();
  registerValueType<OvWayPoint<double>>();
  registerValueType<OvIntersectionPoint<float>>();
  registerValueType<OvIntersectionPoint<double>>();
  registerValueType<OvColor>();
  registerValueType<OvDate>();
  registerValueType<OvDateTime>();
  registerValueType<OvTime>();
  registerValueType<OvURL>();
  registerCppToLuaConverter(typeid(OvField), &fieldToLua);
  registerLuaToCppConverter(typeid(OvField), &luaToField);

  addList<OvField>("FieldList");
  addList<OvVec3<double>>("Vec3dList");
  addList<int>("IntList");
  addList<unsigned int>("UIntList");
  addList<std::string>("StringList");
  addList<bool>("BoolList");
  addList<float>("FloatList");
  addList<double>("DoubleList");

  registerCppToLuaConverter(typeid(boost::any), &anyToLua);
  registerLuaToCppConverter(typeid(boost::any), &luaToAnyField);

  OvFieldManager& manager = OvFieldManager::get();
  if (manager.getHolderPtrTableFromIdentifier("OvInvalidField") == nullptr) {
    OvHolderPtrTable* table = new OvHolderPtrTable;
    initializeHolderPtrTable<OvInvalid>(table);
    manager.add("OvInvalidField", typeid(OvInvalid), table);
  }
  bind();
}

void OvLuaBinder::staticFinalize()
{
  gsScalarTables = OvScalarTables();
  delete msLuaMaps;
  msLuaMaps = nullptr;
}

OvField OvLuaBinder::checkField(int index)
{
  lua_State* L = mState;
  switch (lua_type(L, index)) {
  case LUA_TBOOLEAN:
    return makeField(gsScalarTables.mBool, lua_toboolean(L, index) != 0);
  case LUA_TNUMBER:
    return makeField(gsScalarTables.mDouble, static_cast<double>(lua_tonumber(L, index)));
  case LUA_TSTRING:
    return makeField(gsScalarTables.mString, luaText(L, index));
  case LUA_TTABLE: {
    if (gsTableDepth == 0)
      gsTablesRead = 0;
    const void* table = lua_topointer(L, index);
    if (gsTablesRead == cMaxTablesRead) {
      // Said once a conversion: the tables past the count are not there for the host.
      ++gsTablesRead;
      OvFoundation::OvException::create("OvLuaBinder::checkField() : The script's value holds more than " +
                                        std::to_string(cMaxTablesRead) +
                                        " tables counted each time one is held; the tables past them read as empty.");
    }
    if (LuaCompat::rawLength(L, index) == 0 || gsTableDepth >= cMaxTableDepth || gsTablesRead >= cMaxTablesRead ||
        std::find(gsTablePath.begin(), gsTablePath.end(), table) != gsTablePath.end() || !lua_checkstack(L, 8))
      return OvField();
    ++gsTableDepth;
    ++gsTablesRead;
    gsTablePath.push_back(table);
    OvField list = luaToList<OvField>(*this, index);
    gsTablePath.pop_back();
    --gsTableDepth;
    return list;
  }
  case LUA_TUSERDATA: {
    if (isUserType(index, OvObject::getType()))
      return OvField(handleObjectOf(index));
    if (const std::type_info* type = luabindInstanceType(L, index))
      return checkField(index, *type);
    if (isLuabindInstance(L, index)) {
      // An instance of another bound class: the converter registered for its class when
      // there is one, else a value no converter reads (never a made-up number).
      if (msLuaMaps != nullptr)
        for (const auto& converter : msLuaMaps->mLuaToCpp)
          if (isLuabindInstance(L, index, converter.first))
            return converter.second(*this, index);
      return OvField(OvInvalid());
    }
    return OvField(0);
  }
  default:
    return OvField();
  }
}

OvObject* OvLuaBinder::handleObjectOf(int index)
{
  void** slot = static_cast<void**>(lua_touserdata(mState, index));
  return slot != nullptr ? static_cast<OvObject*>(*slot) : nullptr;
}

OvField OvLuaBinder::checkField(int index, const OvType& type)
{
  if (lua_isnil(mState, index))
    return OvField(static_cast<OvObject*>(nullptr));
  return OvField(checkUserType(index, type));
}

OvField OvLuaBinder::checkField(int index, const std::type_info& type)
{
  if (msLuaMaps != nullptr) {
    auto found = msLuaMaps->mLuaToCpp.find(&type);
    if (found != msLuaMaps->mLuaToCpp.end())
      return found->second(*this, index);
  }
  if (lua_isnumber(mState, index)) {
    // 64-bit integers take the whole number, not its low 32 bits.
    if (type == typeid(int64_t) || type == typeid(long long))
      return type == typeid(int64_t) ? OvField(static_cast<int64_t>(luaNumberToBits64(checkNumber(index))))
                                     : OvField(static_cast<long long>(luaNumberToBits64(checkNumber(index))));
    if (type == typeid(uint64_t) || type == typeid(unsigned long long))
      return type == typeid(uint64_t) ? OvField(luaNumberToBits64(checkNumber(index)))
                                      : OvField(static_cast<unsigned long long>(luaNumberToBits64(checkNumber(index))));
    return OvField(checkInteger(index));
  }
  return OvField(OvInvalid());
}

void OvLuaBinder::pushField(const OvField& field)
{
  // The scalars every call passes, without the map: their registered converters are these
  // (the first converter of a type stays).
  const OvHolderPtrTable* table = field.getHolderPtrTable();
  if (table != nullptr) {
    if (table == gsScalarTables.mDouble) {
      pushNumber(field.toDouble());
      return;
    }
    if (table == gsScalarTables.mBool) {
      pushBoolean(field.toInt() != 0);
      return;
    }
    if (table == gsScalarTables.mString) {
      pushString(field.getValue<std::string>());
      return;
    }
  }
  if (OvObject* object = field.toOvObject()) {
    pushUserType(*object);
    return;
  }
  if (msLuaMaps != nullptr && !field.isEmpty()) {
    auto found = msLuaMaps->mCppToLua.find(&field.getRTTIType());
    if (found != msLuaMaps->mCppToLua.end()) {
      found->second(*this, field);
      return;
    }
  }
  bool ok = false;
  const int64_t value = field.toInt(&ok);
  if (!ok) {
    pushNil();
    return;
  }
  // Numbers wider than 32 bits (64-bit integers, long double) arrive as the Lua number
  // nearest to them, never cut to their low 32 bits.
  bool isNumber = false;
  const double number = field.toDouble(&isNumber);
  if (isNumber && (number < -2147483648.0 || number > 2147483647.0 || number != std::trunc(number)))
    pushNumber(number);
  else
    pushInteger(static_cast<int32_t>(static_cast<uint32_t>(value)));
}

void OvLuaBinder::cpp_to_lua(const boost::any& value)
{
  if (msLuaMaps != nullptr && !value.empty()) {
    auto found = msLuaMaps->mAnyToLua.find(value.type().name());
    if (found != msLuaMaps->mAnyToLua.end()) {
      found->second(mState, value);
      return;
    }
  }
  pushNil();
}

#define OV_LUA_VALUE_PUSH(T)                                                                                           \
  void OvLuaBinder::cpp_to_lua(const T& value)                                                                         \
  {                                                                                                                    \
    pushValue<T>(mState, value);                                                                                       \
  }
OV_LUA_VALUE_PUSH(OvBox<float>)
OV_LUA_VALUE_PUSH(OvBox<double>)
OV_LUA_VALUE_PUSH(OvMat4<float>)
OV_LUA_VALUE_PUSH(OvMat4<double>)
OV_LUA_VALUE_PUSH(OvQuat<float>)
OV_LUA_VALUE_PUSH(OvQuat<double>)
OV_LUA_VALUE_PUSH(OvRect<int>)
OV_LUA_VALUE_PUSH(OvRect<float>)
OV_LUA_VALUE_PUSH(OvRect<double>)
OV_LUA_VALUE_PUSH(OvVec2<int>)
OV_LUA_VALUE_PUSH(OvVec2<float>)
OV_LUA_VALUE_PUSH(OvVec2<double>)
OV_LUA_VALUE_PUSH(OvVec3<float>)
OV_LUA_VALUE_PUSH(OvVec3<double>)
OV_LUA_VALUE_PUSH(OvVolume<int>)
OV_LUA_VALUE_PUSH(OvVolume<float>)
OV_LUA_VALUE_PUSH(OvVolume<double>)
OV_LUA_VALUE_PUSH(OvColor)
OV_LUA_VALUE_PUSH(OvDate)
OV_LUA_VALUE_PUSH(OvTime)
OV_LUA_VALUE_PUSH(OvURL)
#undef OV_LUA_VALUE_PUSH
