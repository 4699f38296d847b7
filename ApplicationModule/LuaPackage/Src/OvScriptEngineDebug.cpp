#include "LuaPackage/OvLuaDebugger.h"
#include "LuaPackage/OvScriptEngine.h"
#include "LuaPackage/Src/OvLuaErrorText.h"
#include "LuaPackage/Src/OvLuaProtected.h"

#include "ObjectPackage/OvDynamicAttributeWithSignal.h"
#include "ObjectPackage/OvDynamicObject.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

using namespace OvApplication;
using OvFoundation::OvField;

namespace {

const char* const cCallstackCategory = "category=Callstack;";
const char* const cLocalsCategory = "category=Locals;";
const char* const cGlobalsCategory = "category=Globals;";

std::string coroutineErrorText(lua_State* thread, lua_State* caller)
{
  return OvApplication::OvLuaErrorText::textOfThreadError(thread, caller);
}

// The engines whose coroutines are being resumed.
std::vector<const OvScriptEngine*>& resumingEngines()
{
  static std::vector<const OvScriptEngine*> sEngines;
  return sEngines;
}

// A thread that can be resumed: suspended at a yield, or not started (its body on the stack).
bool isResumable(lua_State* thread)
{
  const int status = lua_status(thread);
  if (status == LUA_YIELD)
    return true;
  if (status != LUA_OK || lua_gettop(thread) == 0)
    return false;
  lua_Debug record;
  // A thread with an active call is running (it resumed us); only a fresh one may start.
  return lua_getstack(thread, 0, &record) == 0;
}

} // namespace

// ---- Ticking

void OvResumeCoroutinesTask::update()
{
  const int64_t microseconds = mTimer.getPreciseDeltaTime();
  const int64_t milliseconds = microseconds > 0 ? microseconds / 1000 : 0;
  // This task's own engine: every engine ticks its own coroutines once.
  mEngine.resumeCoroutines(static_cast<double>(milliseconds) * 0.001);
}

// ---- Coroutines

bool OvScriptEngine::executeChunkAsCoroutine(const std::string& chunk)
{
  lua_State* L = mLuaState;
  if (L == nullptr)
    return false;
  const int top = lua_gettop(L);
  bool result = false;
  // Protected as a whole: making the thread and registering it allocate, and a collection
  // they start may run a script's failing finalizer.
  auto start = [&](lua_State* state) {
    lua_State* thread = lua_newthread(state);
    // Script text only, like every chunk the engine loads.
    const char* text = chunk.c_str();
    if (luaL_loadbufferx(thread, text, std::strlen(text), text, "t") != LUA_OK) {
      output(coroutineErrorText(thread, state));
      lua_settop(thread, 0);
      return;
    }
    const int status = lua_resume(thread, state, 0);
    if (status == LUA_YIELD) {
      lua_settop(thread, 0);
      addCoroutine(-1);
      result = true;
    } else if (status != LUA_OK) {
      output(coroutineErrorText(thread, state));
      lua_settop(thread, 0);
    } else {
      lua_settop(thread, 0);
      result = true;
    }
  };
  bool started = false;
  {
    OvRun run(*this);
    started = OvLuaProtected::run(L, start);
  }
  if (!started) {
    output(OvLuaErrorText::textOf(L, -1));
    result = false;
  }
  lua_settop(L, top);
  return result;
}

void OvScriptEngine::addCoroutine(int index)
{
  lua_State* L = mLuaState;
  lua_pushvalue(L, index);
  // The state's own main thread (what coroutine.running() gives outside any coroutine) is no
  // coroutine: resuming it would run on the very stack that walks the coroutines.
  if (lua_type(L, -1) == LUA_TTHREAD && lua_tothread(L, -1) != L) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, this);
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushvalue(L, -1);
      lua_rawsetp(L, LUA_REGISTRYINDEX, this);
    }
    lua_pushvalue(L, -2);
    lua_rawget(L, -2);
    const bool known = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!known) {
      lua_pushvalue(L, -2);
      lua_pushboolean(L, 1);
      lua_rawset(L, -3);
      ++mNbCoroutines;
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}

void OvScriptEngine::resumeCoroutines(double seconds)
{
  if (mNbCoroutines == 0 || mLuaState == nullptr)
    return;
  // A tick that a resumed coroutine causes (a bound function that runs the main task loop, a
  // debugger stop whose host processes its events) resumes nothing: the coroutines are being
  // resumed already, and one of them is running.
  std::vector<const OvScriptEngine*>& resuming = resumingEngines();
  if (std::find(resuming.begin(), resuming.end(), this) != resuming.end())
    return;
  lua_State* L = mLuaState;
  const int top = lua_gettop(L);
  // The threads are read out first and stay anchored in the table while they run: what a
  // coroutine makes the host do with the engine's stack meanwhile cannot disturb the walk,
  // and the table does not change during lua_next.
  std::vector<lua_State*> threads;
  lua_rawgetp(L, LUA_REGISTRYINDEX, this);
  if (!lua_istable(L, -1)) {
    lua_settop(L, top);
    return;
  }
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    lua_pop(L, 1);
    if (lua_State* thread = lua_tothread(L, -1))
      threads.push_back(thread);
  }
  lua_settop(L, top);
  resuming.push_back(this);
  std::vector<lua_State*> finished;
  for (lua_State* thread : threads) {
    bool keep = false;
    if (!isResumable(thread)) {
      // A coroutine that ended elsewhere: resuming it would call what lies at its base.
      output("cannot resume dead coroutine");
    } else {
      shareHook(thread);
      OvRun run(*this);
      lua_pushnumber(thread, seconds);
      const int status = lua_resume(thread, L, 1);
      if (status == LUA_YIELD) {
        keep = true;
      } else if (status != LUA_OK) {
        output(coroutineErrorText(thread, L));
      }
      lua_settop(thread, 0);
    }
    if (!keep)
      finished.push_back(thread);
  }
  resuming.erase(std::find(resuming.begin(), resuming.end(), this));
  if (finished.empty() || mLuaState != L)
    return;
  const int before = lua_gettop(L);
  lua_rawgetp(L, LUA_REGISTRYINDEX, this);
  if (lua_istable(L, -1)) {
    for (lua_State* thread : finished) {
      lua_checkstack(thread, 1);
      lua_pushthread(thread);
      lua_xmove(thread, L, 1);
      lua_pushvalue(L, -1);
      lua_rawget(L, -3);
      const bool registered = !lua_isnil(L, -1);
      lua_pop(L, 1);
      lua_pushnil(L);
      lua_rawset(L, -3);
      if (registered && mNbCoroutines > 0)
        --mNbCoroutines;
    }
  }
  lua_settop(L, before);
}

// ---- Debugging

void OvScriptEngine::setHook()
{
  lua_State* L = mLuaState;
  if (L == nullptr)
    return;
  // A hook is a thread's own, and a coroutine gets its maker's when it is made: those made
  // before have none. They get it when they are next resumed, by the engine's tick or by a
  // script (see the call event).
  lua_sethook(L, &OvScriptEngine::hook, LUA_MASKCALL | LUA_MASKLINE, 0);
}

void OvScriptEngine::shareHook(lua_State* thread) const
{
  lua_State* L = mLuaState;
  if (L == nullptr || thread == L)
    return;
  const lua_Hook own = lua_gethook(L);
  const lua_Hook current = lua_gethook(thread);
  if (own == current || (own != &OvScriptEngine::hook && current != &OvScriptEngine::hook))
    return;
  lua_sethook(thread, own, lua_gethookmask(L), lua_gethookcount(L));
}

bool OvScriptEngine::needToBreak(const std::string& source, int line) const
{
  auto found = mBreakpoints.find(source);
  return found != mBreakpoints.end() &&
         std::find(found->second.begin(), found->second.end(), line) != found->second.end();
}

void OvScriptEngine::hook(lua_State* L, lua_Debug* record)
{
  OvScriptEngine* engine = fromLuaState(L);
  if (engine == nullptr || engine->mDebugEntity == nullptr)
    return;
  if (lua_getinfo(L, "Slnf", record) == 0)
    return;
  const char* what = record->what != nullptr ? record->what : "";
  const char* source = record->source != nullptr ? record->source : "";
  if (record->event == LUA_HOOKLINE) {
    if (std::strcmp(what, "Lua") != 0)
      return;
    engine->addOrEditLuaDebuggerParameter("CurrentLine", OvField(static_cast<int>(record->currentline)),
                                          cCallstackCategory);
    // The source of the line about to run: a function called since (a C function, one of
    // another chunk) has returned, and a stop shows where it is.
    engine->addOrEditLuaDebuggerParameter("Source", OvField(std::string(source)), cCallstackCategory);
    engine->getLocalVariables(L, record);
    engine->getGlobalVariables(L, record);
    if (!engine->needToBreak(source, record->currentline) && !engine->mStepRequested)
      return;
    engine->mResumeRequested = false;
    engine->mStepRequested = false;
    engine->mStepAfterStop = false;
    std::fputs("break\n", stdout);
    std::fflush(stdout);
    // With no debugger nothing could ever resume the script on this thread: it runs on.
    while (engine->mLuaDebugger != nullptr && !engine->mStepRequested && !engine->mResumeRequested)
      engine->mLuaDebugger->update();
    // A step from here goes to the next line of this run; when the run ends first, it ends.
    engine->mStepAfterStop = engine->mStepRequested;
    std::fputs("resume\n", stdout);
    std::fflush(stdout);
  } else if (LuaCompat::isCallEvent(record->event)) {
    // A C function given a coroutine (coroutine.resume) or holding one (a function made by
    // coroutine.wrap) may be about to resume it: a coroutine made before the hook was set
    // gets it first. The function is on top of the stack (lua_getinfo's "f").
    if (std::strcmp(what, "C") == 0 && lua_checkstack(L, 2)) {
      if (lua_getlocal(L, record, 1) != nullptr) {
        if (lua_State* thread = lua_tothread(L, -1))
          engine->shareHook(thread);
        lua_pop(L, 1);
      }
      if (lua_getupvalue(L, -1, 1) != nullptr) {
        if (lua_State* thread = lua_tothread(L, -1))
          engine->shareHook(thread);
        lua_pop(L, 1);
      }
    }
    engine->addOrEditLuaDebuggerParameter("Source", OvField(std::string(source)), cCallstackCategory);
    if (what[0] == '\0')
      return;
    std::string entry = std::string("[") + what + "] " + source;
    if (record->name != nullptr)
      entry += record->name;
    // One call a line: the first starts the log, the others follow a new line.
    if (!engine->mCallstackText.empty())
      engine->mCallstackText += '\n';
    engine->mCallstackText += entry;
    engine->mCallstackLengths.push_back(entry.size());
    // The log keeps its last entries only: an endless script must not grow it for ever. An
    // entry goes with the new line after it, so the log never starts with one.
    while (engine->mCallstackLengths.size() > cCallstackEntries) {
      engine->mCallstackText.erase(0, engine->mCallstackLengths.front() + 1);
      engine->mCallstackLengths.pop_front();
    }
    engine->addOrEditLuaDebuggerParameter("Callstack", OvField(engine->mCallstackText), cCallstackCategory);
  }
}

OvFoundation::OvAttributeInterface* OvScriptEngine::getOrCreateLuaDebuggerParameter(const std::string& name,
                                                                                    const std::string& metadata)
{
  if (mDebugEntity == nullptr)
    return nullptr;
  if (OvFoundation::OvAttributeInterface* attribute = mDebugEntity->editAttribute(name))
    return attribute;
  OvFoundation::OvDynamicAttributeWithSignal* attribute =
      new OvFoundation::OvDynamicAttributeWithSignal(mDebugEntity.get(), name, false, false);
  attribute->setValue(mDebugEntity.get(), OvField(std::string()), 0);
  attribute->setMetaData(metadata);
  if (!mDebugEntity->addAttribute(attribute)) {
    delete attribute;
    return mDebugEntity->editAttribute(name);
  }
  return attribute;
}

OvFoundation::OvAttributeInterface* OvScriptEngine::addOrEditLuaDebuggerParameter(const std::string& name,
                                                                                  const OvField& value,
                                                                                  const std::string& metadata)
{
  OvFoundation::OvAttributeInterface* attribute = getOrCreateLuaDebuggerParameter(name, metadata);
  if (attribute != nullptr)
    attribute->setValue(mDebugEntity.get(), value, 0);
  return attribute;
}

void OvScriptEngine::getLocalVariables(lua_State* L, lua_Debug* record)
{
  for (int n = 1;; ++n) {
    const char* name = lua_getlocal(L, record, n);
    if (name == nullptr)
      break;
    if (name[0] == '(') {
      lua_pop(L, 1);
      break;
    }
    OvFoundation::OvAttributeInterface* attribute = getOrCreateLuaDebuggerParameter(name, cLocalsCategory);
    const int type = lua_type(L, -1);
    if (attribute != nullptr && (type == LUA_TNUMBER || type == LUA_TSTRING)) {
      lua_pushvalue(L, -1);
      // Every byte of the text, zero bytes included.
      size_t length = 0;
      const char* text = lua_tolstring(L, -1, &length);
      if (text != nullptr)
        attribute->setValue(mDebugEntity.get(), OvField(std::string(text, length)), 0);
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
  }
}

void OvScriptEngine::getGlobalVariables(lua_State* L, lua_Debug* /*record*/)
{
  lua_checkstack(L, 6);
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    if (lua_type(L, -2) == LUA_TSTRING) {
      const char* key = lua_tostring(L, -2);
      const int type = lua_type(L, -1);
      if (key != nullptr && key[0] != '\0' && key[0] != '_' &&
          (type == LUA_TBOOLEAN || type == LUA_TNUMBER || type == LUA_TSTRING)) {
        std::string text;
        if (type == LUA_TBOOLEAN) {
          text = lua_toboolean(L, -1) ? "true" : "false";
        } else {
          lua_pushvalue(L, -1);
          size_t length = 0;
          const char* value = lua_tolstring(L, -1, &length);
          text = value != nullptr ? std::string(value, length) : std::string();
          lua_pop(L, 1);
        }
        addOrEditLuaDebuggerParameter(key, OvField(text), cGlobalsCategory);
      }
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}

int OvScriptEngine::dumpStack(lua_State* L, const std::string& name)
{
  if (L == nullptr)
    L = msScriptEngine != nullptr ? msScriptEngine->mLuaState : nullptr;
  ++msStackDumpCount;
  std::ostringstream text;
  text << "--- Begin Stack dump #" << msStackDumpCount << " ---";
  if (!name.empty())
    text << " [ " << name << " ] ";
  text << "\n";
  const int top = L != nullptr ? lua_gettop(L) : 0;
  for (int i = 1; i <= top; ++i) {
    const int type = lua_type(L, i);
    if (type == LUA_TBOOLEAN)
      text << (lua_toboolean(L, i) ? "true" : "false");
    else if (type == LUA_TNUMBER)
      text << static_cast<double>(lua_tonumber(L, i));
    else if (type == LUA_TSTRING)
      text << lua_tostring(L, i);
    else
      text << lua_typename(L, type);
    text << "  ";
  }
  text << "\n--- End Stack dump #" << msStackDumpCount << " ---\n";
  output(text.str());
  return 1;
}

bool OvScriptEngine::assertEmptyStack(lua_State* L, const std::string& name) const
{
  const int height = lua_gettop(L);
  if (height == -1)
    output("ALERT " + name + " !!!! you probably pop to much element from the stack");
  if (height > 0)
    dumpStack(L, name);
  return height > 0;
}
