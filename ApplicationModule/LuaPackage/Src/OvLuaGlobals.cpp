#include "LuaPackage/OvLuaBinder.h"
#include "LuaPackage/OvLuaGlobals.h"
#include "LuaPackage/OvScriptEngine.h"
#include "LuaPackage/Src/OvLuaBindSupport.h"

#include "QtIntegration/OvQtConversions.h"

#include "ObjectPackage/OvObject.h"

#include <luabind/luabind.hpp>

#include <QDesktopServices>
#include <QUrl>

#include <cstdint>
#include <cstring>

using namespace OvApplication;
using OvFoundation::OvObject;

namespace {

// "ldb"(a): the metatable of a, printed with "tprint".
const char* const cLdbChunk = "function ldb(a) tprint(getmetatable(a)) end";

// "tprint"(tbl, indent): a value, or a table one entry a line, nested tables indented. The
// tables being printed on the way down from the first one are kept in a third argument: one
// of them met again (a table that holds itself, directly or through others) prints as "{...},"
// instead of being entered again, which would recurse until the stack ran out.
const char* const cTprintChunk =
    "function tprint(tbl, indent, path)\n"
    "  if type(tbl) ~= 'table' then\n"
    "    if not pcall(print, tbl) then print('Error: Cannot print ' .. type(tbl)) end\n"
    "    return\n"
    "  end\n"
    "  indent = indent or 1\n"
    "  if type(path) ~= 'table' then path = {} end\n"
    "  path[tbl] = true\n"
    "  print(string.rep('    ', indent - 1) .. '{')\n"
    "  for k, v in pairs(tbl) do\n"
    "    formatting = string.rep('    ', indent) .. k .. ' = '\n"
    "    if type(v) == 'table' and path[v] then\n"
    "      print(formatting .. '{...},')\n"
    "    elseif type(v) == 'table' then\n"
    "      print(formatting)\n"
    "      tprint(v, indent + 1, path)\n"
    "    elseif type(v) == 'boolean' then\n"
    "      print(formatting .. (v and 'true,' or 'false,'))\n"
    "    elseif not pcall(function() print(formatting .. type(v) .. ': ' .. v .. ',') end) then\n"
    "      if not pcall(function() print(formatting .. type(v) .. ': ' .. getmetatable(v).__tostring(v) .. ',') end) "
    "then\n"
    "        print(formatting .. type(v) .. ',')\n"
    "      end\n"
    "    end\n"
    "  end\n"
    "  path[tbl] = nil\n"
    "  if indent == 1 then print('}') else print(string.rep('    ', indent - 1) .. '},') end\n"
    "end\n";

// The 32 bits a script means by a number: a whole number from -2^31 to 2^32 - 1 (a mask such as
// 0xFF000000 included), truncated toward zero. Any other number (NaN, the infinities, one past
// 32 bits) is refused rather than cut to its low bits.
int32_t bitsOf(lua_Number number, const char* function)
{
  return static_cast<int32_t>(static_cast<uint32_t>(
      static_cast<int64_t>(OvLuaBindSupport::heldWhole(number, function, "argument", INT32_MIN, UINT32_MAX))));
}

int32_t lua_bit_and(lua_Number a, lua_Number b)
{
  return bitsOf(a, "bit_and") & bitsOf(b, "bit_and");
}

int32_t lua_bit_or(lua_Number a, lua_Number b)
{
  return bitsOf(a, "bit_or") | bitsOf(b, "bit_or");
}

int32_t lua_bit_xor(lua_Number a, lua_Number b)
{
  return bitsOf(a, "bit_xor") ^ bitsOf(b, "bit_xor");
}

int32_t lua_bit_not(lua_Number a)
{
  return ~bitsOf(a, "bit_not");
}

// The topmost argument; without any, the first one, so that the check reports the missing
// value (-1 would then reach below the call's arguments, at the called function itself).
int topArgument(lua_State* L)
{
  return lua_gettop(L) > 0 ? -1 : 1;
}

int createOvObject(lua_State* L)
{
  size_t length = 0;
  const char* name = luaL_checklstring(L, topArgument(L), &length);
  // A name with a zero byte names no class: cut there it would name another one.
  OvObject* object = std::memchr(name, 0, length) == nullptr ? OvObject::create(name) : nullptr;
  lua_pop(L, 1);
  if (object != nullptr)
    OvLuaBinder(L).pushUserType(*object);
  else
    lua_pushnil(L);
  return 1;
}

int destroyOvObject(lua_State* L)
{
  OvObject* object = OvLuaBinder(L).checkUserType(topArgument(L), OvObject::getType());
  void** slot = static_cast<void**>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  // Every handle of the object, this one included, is cleared by the destruction itself.
  if (object != nullptr) {
    object->destroy();
    if (slot != nullptr)
      *slot = nullptr;
  }
  return 0;
}

int openUrl(lua_State* L)
{
  size_t length = 0;
  const char* text = luaL_checklstring(L, topArgument(L), &length);
  bool opened = false;
  {
    const QUrl url(toQString(std::string(text, length)), QUrl::TolerantMode);
    lua_pop(L, 1);
    opened = url.isValid() && !url.isEmpty() && QDesktopServices::openUrl(url);
  }
  lua_pushboolean(L, opened ? 1 : 0);
  return 1;
}

int bindAllClassesLua(lua_State* L)
{
  OvScriptEngine* engine = OvScriptEngine::fromLuaState(L);
  if (engine == nullptr && OvScriptEngine::exists())
    engine = &OvScriptEngine::get();
  if (engine != nullptr)
    engine->bindAllClasses();
  lua_pushcfunction(L, &openUrl);
  lua_setglobal(L, "openUrl");
  // luabind adds a function to one of the same name as another overload: a second binding
  // would leave each bit function with two equal overloads, and every call ambiguous.
  for (const char* name : {"bit_not", "bit_xor", "bit_or", "bit_and"}) {
    lua_pushnil(L);
    lua_setglobal(L, name);
  }
  luabind::module(L)[luabind::def("bit_not", &lua_bit_not), luabind::def("bit_xor", &lua_bit_xor),
                     luabind::def("bit_or", &lua_bit_or), luabind::def("bit_and", &lua_bit_and)];
  return 0;
}

void runQuietly(lua_State* L, const char* chunk)
{
  const int top = lua_gettop(L);
  if (luaL_loadstring(L, chunk) == LUA_OK)
    lua_pcall(L, 0, LUA_MULTRET, 0);
  lua_settop(L, top);
}

} // namespace

void OvLuaBinder::bind()
{
  if (!OvScriptEngine::exists())
    return;
  lua_State* L = OvScriptEngine::get().editLuaState();
  if (L == nullptr)
    return;
  lua_pushcfunction(L, &createOvObject);
  lua_setglobal(L, "createOvObject");
  lua_pushcfunction(L, &destroyOvObject);
  lua_setglobal(L, "deleteOvObject");
  lua_pushcfunction(L, &bindAllClassesLua);
  lua_setglobal(L, "bindAllClasses");
  runQuietly(L, cLdbChunk);
  runQuietly(L, cTprintChunk);
}

void OvApplication::removeUnsafeLuaFunctionsAndModules()
{
  if (!OvScriptEngine::exists())
    return;
  lua_State* L = OvScriptEngine::get().editLuaState();
  if (L == nullptr)
    return;
  const int top = lua_gettop(L);
  lua_getglobal(L, "os");
  if (lua_istable(L, -1))
    for (const char* name : {"exit", "setlocale", "getenv", "remove", "tmpname", "rename", "execute"}) {
      lua_pushnil(L);
      lua_setfield(L, -2, name);
    }
  lua_settop(L, top);
  // "debug", "load", "loadstring" and "string.dump" would undo the restriction (they reach
  // the registry, the upvalues and precompiled chunks).
  for (const char* name :
       {"io", "package", "dofile", "loadfile", "loadlib", "module", "require", "debug", "load", "loadstring"}) {
    lua_pushnil(L);
    lua_setglobal(L, name);
  }
  lua_getglobal(L, "string");
  if (lua_istable(L, -1)) {
    lua_pushnil(L);
    lua_setfield(L, -2, "dump");
  }
  lua_settop(L, top);
}
