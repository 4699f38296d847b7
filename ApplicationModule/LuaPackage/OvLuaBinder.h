#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvApplicationExport.h"

#include "LuaPackage/OvLuaCompat.h"

#include "FieldPackage/OvField.h"
#include "MathPackage/OvBox.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "MathPackage/OvVolume.h"
#include "ObjectPackage/OvObject.h"

#include <boost/any.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace OvFoundation {
class OvAttributeInterface;
class OvDate;
class OvMethod;
class OvTime;
class OvType;
class OvURL;
} // namespace OvFoundation

namespace OvApplication {

// The layer between one Lua state and the engine's reflection: class tables and instance
// metatables of reflected classes, handles of reflected objects (a full userdata of one
// OvObject pointer), stack reads and pushes, and the conversions between stack slots and
// fields. A binder is light: it works on a state it does not own and never closes it; Lua C
// functions build one on their stack over the state they receive.
//
// Every failure toward Lua is a Lua error (the interpreter's error mechanism); the binder
// throws nothing. GUI thread only. A handle whose object has been destroyed, by whatever
// path, reads as cleared: null pointer, nil reads, zero address in its text.
class OV_APPLICATION_API OvLuaBinder : public OvFoundation::OvObject
{
public:
  struct OvEnum
  {
    const char* name; // not owned
    int32_t value;
  };

  typedef void (*OvCppToLuaConverter)(OvLuaBinder& binder, const OvFoundation::OvField& field);
  typedef OvFoundation::OvField (*OvLuaToCppConverter)(OvLuaBinder& binder, int index);
  typedef void (*OvAnyToLuaConverter)(lua_State* state, const boost::any& value);

  struct OvTypeInfoLess
  {
    bool operator()(const std::type_info* a, const std::type_info* b) const { return a->before(*b); }
  };

  // The converter maps, alive from staticInitialize to staticFinalize.
  struct OvStaticLuaMaps
  {
    std::map<const std::type_info*, OvCppToLuaConverter, OvTypeInfoLess> mCppToLua;
    std::map<const std::type_info*, OvLuaToCppConverter, OvTypeInfoLess> mLuaToCpp;
    std::map<std::string, OvAnyToLuaConverter> mAnyToLua;
  };

  explicit OvLuaBinder(lua_State* state);
  ~OvLuaBinder() override;

  lua_State* editLuaState() { return mState; }
  static OvLuaBinder* cast(OvFoundation::OvObject* object);

  // Reading the stack. The check functions raise Lua's argument errors.
  bool checkBoolean(int index);
  int checkInteger(int index);
  double checkNumber(int index);
  // Valid while the value stays on the stack.
  const char* checkString(int index);
  // Never raises; a slot beyond the top is not nil.
  bool checkNil(int index);
  bool isUserType(int index, const OvFoundation::OvType& type);
  // The object of a handle of `type` or of a derived class (null for a cleared handle);
  // raises the argument type error naming the type otherwise.
  OvFoundation::OvObject* checkUserType(int index, const OvFoundation::OvType& type);
  // The unhinted conversion of a slot by its Lua type.
  OvFoundation::OvField checkField(int index);
  // The object conversion: nil gives a null object, anything else must be a handle of `type`.
  OvFoundation::OvField checkField(int index, const OvFoundation::OvType& type);
  // The typed conversion: the registered converter, else an int from a number, else
  // an "OvInvalidField" field.
  OvFoundation::OvField checkField(int index, const std::type_info& type);

  // Pushing: each pushes exactly one value.
  void pushNil();
  void pushBoolean(bool value);
  void pushInteger(int value);
  void pushNumber(double value);
  void pushString(const char* text);
  void pushString(const std::string& text);
  void pushUserType(OvFoundation::OvObject& object);
  void pushField(const OvFoundation::OvField& field);
  // A new proxy table standing for the container attribute of the handle at `index`: indexing
  // (0-based), assignment, size, insert and remove reach the attribute; the proxy keeps the
  // handle alive, not the object.
  void pushContainerProxy(int index, const OvFoundation::OvAttributeInterface& attribute);
  void cleanStack();

  void cpp_to_lua(bool value) { pushBoolean(value); }
  void cpp_to_lua(int value) { pushInteger(value); }
  void cpp_to_lua(unsigned int value) { pushInteger(static_cast<int>(value)); }
  void cpp_to_lua(double value) { pushNumber(value); }
  void cpp_to_lua(float value) { pushNumber(static_cast<double>(value)); }
  void cpp_to_lua(const char* text) { pushString(text); }
  void cpp_to_lua(const std::string& text) { pushString(text); }
  void cpp_to_lua(OvFoundation::OvObject* object);
  void cpp_to_lua(const boost::any& value);
  // A new Lua object of the class bound for the value type, holding a copy.
#define OV_LUA_VALUE_PUSH(T) void cpp_to_lua(const T& value);
  OV_LUA_VALUE_PUSH(OvFoundation::OvBox<float>)
  OV_LUA_VALUE_PUSH(OvFoundation::OvBox<double>)
  OV_LUA_VALUE_PUSH(OvFoundation::OvMat4<float>)
  OV_LUA_VALUE_PUSH(OvFoundation::OvMat4<double>)
  OV_LUA_VALUE_PUSH(OvFoundation::OvQuat<float>)
  OV_LUA_VALUE_PUSH(OvFoundation::OvQuat<double>)
  OV_LUA_VALUE_PUSH(OvFoundation::OvRect<int>)
  OV_LUA_VALUE_PUSH(OvFoundation::OvRect<float>)
  OV_LUA_VALUE_PUSH(OvFoundation::OvRect<double>)
  OV_LUA_VALUE_PUSH(OvFoundation::OvVec2<int>)
  OV_LUA_VALUE_PUSH(OvFoundation::OvVec2<float>)
  OV_LUA_VALUE_PUSH(OvFoundation::OvVec2<double>)
  OV_LUA_VALUE_PUSH(OvFoundation::OvVec3<float>)
  OV_LUA_VALUE_PUSH(OvFoundation::OvVec3<double>)
  OV_LUA_VALUE_PUSH(OvFoundation::OvVolume<int>)
  OV_LUA_VALUE_PUSH(OvFoundation::OvVolume<float>)
  OV_LUA_VALUE_PUSH(OvFoundation::OvVolume<double>)
  OV_LUA_VALUE_PUSH(OvFoundation::OvColor)
  OV_LUA_VALUE_PUSH(OvFoundation::OvDate)
  OV_LUA_VALUE_PUSH(OvFoundation::OvTime)
  OV_LUA_VALUE_PUSH(OvFoundation::OvURL)
#undef OV_LUA_VALUE_PUSH

  // Installing classes and names. The three functions may be null. Parents are bound first.
  void initLibrary(const OvFoundation::OvType& type, lua_CFunction call, lua_CFunction destroy, lua_CFunction gc);
  bool addMethods(const OvFoundation::OvType& type,
                  const std::vector<std::pair<std::string, OvFoundation::OvMethod*>>& methods,
                  lua_CFunction dispatcher);
  bool addEnumValues(const OvFoundation::OvType& type, const std::vector<std::pair<std::string, int>>& values);
  void createEnum(const char* name, unsigned int count, const OvEnum* values);
  void addEnum(const char* name, unsigned int count, const OvEnum* values);

  // Introspection of luabind values.
  bool isLuabindProperty(int index);
  bool pushLuabindClassRepresentation(int index);
  // A class of the binding library (its class object) or an instance of one.
  bool isLuabindClass(int index);
  bool isLuabindObject(int index);
  static bool isValidLuaVariable(const std::string& name);

  // Converter registration: the first converter of a type stays.
  static void registerCppToLuaConverter(const std::type_info& type, OvCppToLuaConverter converter);
  static void registerLuaToCppConverter(const std::type_info& type, OvLuaToCppConverter converter);

  static void staticInitialize();
  static void staticFinalize();
  // Installs "createOvObject", "deleteOvObject", "bindAllClasses", "ldb" and "tprint" into
  // the script engine's state.
  static void bind();

  // Releases the handle book-keeping of a state about to be closed by its owner. Closing a
  // state does this too; calling it earlier only stops the clearing of its handles.
  static void forgetLuaState(lua_State* state);

  OV_CLASS_REGISTRATION(OvLuaBinder)
  static OvStaticLuaMaps* msLuaMaps;

private:
  OvFoundation::OvObject* handleObjectOf(int index);

  lua_State* mState;
};

// Lua numbers to 32-bit integers, wrapping modulo 2^32 after truncation toward zero; NaN
// and infinities give 0. The one conversion every integer read goes through.
OV_APPLICATION_API int32_t luaNumberToInt32(double value);

} // namespace OvApplication
