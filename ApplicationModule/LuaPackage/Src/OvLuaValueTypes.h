#pragma once

#include "LuaPackage/OvLuaCompat.h"

#include <typeinfo>

namespace OvApplication {

// The Lua class name under which the script engine binds a value type ("Vec3d" for
// OvVec3<double>); null for a type that is not one of them.
const char* luaValueTypeName(const std::type_info& type);

// The value type held by the luabind instance at `index`; null when the value is no
// instance of a bound value-type class.
const std::type_info* luabindInstanceType(lua_State* state, int index);

// Whether the value at `index` is an instance (not a class) of a class bound with luabind,
// and, when `type` is given, whether that class is the one luabind bound for `type`.
bool isLuabindInstance(lua_State* state, int index, const std::type_info* type = nullptr);

// luabind's binary operators abort the process (a failed assertion in the platform's build)
// when the left operand is no instance of a bound class and the right one's class lacks the
// operator (`nil / wayPoint`, `nil < v`). Wraps the binary operators of every bound class's
// instance metatable so that such an expression, and one whose left operand's class lacks
// the operator (two rays added), raises "No such operator defined" instead,
// and wraps their equality so that `==` between instances of two classes, one of which has
// an equality of its own, answers false instead of raising. Run after the classes are
// registered.
void guardLuabindOrderOperators(lua_State* state);

// Products of a matrix with a 3D vector or a matrix of its precision ("Matrixd",
// "Matrixf") computed without luabind's overload dispatch: the operands' classes are read
// from their metatables and the result is pushed as a new instance whose holder sits in
// the instance record. Any other operands go to the operator in place before. Run after
// guardLuabindOrderOperators.
void installFastMatrixProducts(lua_State* state);

} // namespace OvApplication
