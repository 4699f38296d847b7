/*
 * Runs Lua text, files and functions on a state that belongs to an engine object, and makes
 * reflected C++ classes, objects and functions callable from those scripts. The running functions
 * compile, call under a handler that adds script positions, hand error texts to output() and
 * convert results to fields with OvLuaBinder. Binding stores C closures in the state whose
 * upvalues carry the type, method, object or overload list, so the static functions Lua calls find
 * their target there. A C function that needs its engine gets it from fromLuaState(), which
 * searches the list of live engines. Work that can raise a Lua error, such as setting a global, is
 * wrapped in a protected call, because globals can have metamethods and allocations can run
 * finalizers.
 */
#include "LuaPackage/OvScriptEngine.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "LuaPackage/OvLuaBinder.h"
#include "LuaPackage/OvQtLuaBinding.h"
#include "LuaPackage/Src/OvLuaErrorText.h"
#include "LuaPackage/Src/OvLuaProtected.h"
#include "LuaPackage/Src/OvLuaOwned.h"
#include "LuaPackage/Src/OvLuaIntegers.h"
#include "LuaPackage/Src/OvLuaValueTypes.h"

#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvReferenceCounted.h"
#include "ObjectPackage/OvRegexp.h"
#include "ObjectPackage/OvSlot.h"
#include "AnimationPackage/OvFunction.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvLock.h"
#include "SystemPackage/OvMainTaskManager.h"
#include "SystemPackage/OvResource.h"
#include "SystemPackage/OvResourceInformation.h"
#include "SystemPackage/OvThread.h"
#include "ObjectPackage/OvURL.h"

#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/class_rep.hpp>
#include <luabind/luabind.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stack>

using namespace OvApplication;
using OvFoundation::OvField;
using OvFoundation::OvObject;
using OvFoundation::OvType;

// The shared engine, made by staticInitialize(). defaultInstanceCreator() falls back on it when
// the calling state belongs to no live engine.
OvScriptEngine* OvScriptEngine::msScriptEngine = nullptr;
// Names that isBindableName() refuses. Filled from cKeywords after the shared engine is built and
// emptied again by staticFinalize().
std::vector<std::string> OvScriptEngine::msLuaKeywords;
// While this is null, output() hands its messages to OvException::create() instead.
OvScriptEngine::OvPrintCallback OvScriptEngine::msPrintCallback = nullptr;
int OvScriptEngine::msStackDumpCount = 0;

namespace {

// Besides reserved words the list holds os, debug, math and package: these are ordinary globals in
// Lua, and binding an object under such a name would replace the library table.
const char* const cKeywords[] = {"and",  "break", "do",    "else", "elseif", "end",  "false",  "for",    "function",
                                 "if",   "in",    "local", "nil",  "not",    "or",   "repeat", "return", "then",
                                 "true", "until", "while", "os",   "debug",  "math", "package"};

// The engines alive now: a collection function that runs after its engine is gone does
// nothing.
std::vector<const OvScriptEngine*>& liveEngines()
{
  // Built on the first call, so the list exists as soon as an engine registers itself, whatever
  // the order in which static objects are set up.
  static std::vector<const OvScriptEngine*> sEngines;
  return sEngines;
}

// Script text only: precompiled chunks are not checked by the interpreter and can break it,
// so the engine never loads one from outside bytes.
const char* const cTextOnly = "t";

int loadText(lua_State* L, const std::string& chunk)
{
  // The text is also passed as the chunk name, so Lua's messages quote the beginning of the
  // script. The length comes from strlen(), which ends the chunk at its first zero byte.
  const char* text = chunk.c_str();
  return luaL_loadbufferx(L, text, std::strlen(text), text, cTextOnly);
}

int loadFile(lua_State* L, const char* path)
{
  // A file that cannot be opened is reported like a syntax error: a status other than LUA_OK with
  // the message on the stack.
  return luaL_loadfilex(L, path, cTextOnly);
}

// lua_pcall with the handler that gives the errors of C functions the position of the script
// line that called them; the stack is left as lua_pcall leaves it.
int callPositioned(lua_State* L, int nbArguments, int nbResults)
{
  // The handler needs one extra slot. Without room for it the call still takes place, and its
  // errors just lack the added position.
  if (!lua_checkstack(L, 1))
    return lua_pcall(L, nbArguments, nbResults, 0);
  // The function lies directly beneath its arguments. With 5 values on the stack and 2 arguments,
  // base is 3: the handler goes in at 3, the function moves up to 4 and the arguments to 5 and 6.
  const int base = lua_gettop(L) - nbArguments;
  lua_pushcfunction(L, &OvLuaErrorText::positionErrorHandler);
  lua_insert(L, base);
  const int status = lua_pcall(L, nbArguments, nbResults, base);
  // The handler still lies under the results or the error message. Taking it out moves them down
  // by one, to where a plain lua_pcall() would have put them.
  lua_remove(L, base);
  return status;
}

std::string popErrorText(lua_State* L)
{
  // The text is copied before the pop, since Lua may collect a string that is no longer on the
  // stack.
  std::string message = OvLuaErrorText::textOf(L, -1);
  lua_pop(L, 1);
  return message;
}

// Runs `body` and raises its message as a Lua error once every C++ object of it is gone.
template <typename F> int protectedBody(lua_State* L, F body)
{
  // luaL_error() does not return and may jump past destructors, so the message has to leave the
  // block in a plain array. Texts longer than 511 characters are cut.
  char message[512];
  message[0] = '\0';
  int results = 0;
  {
    std::string failure;
    results = body(failure);
    if (!failure.empty())
      std::snprintf(message, sizeof(message), "%s", failure.c_str());
  }
  // An empty message stands for success, so a body reports failure by filling its string, whatever
  // count it returns.
  if (message[0] != '\0')
    return luaL_error(L, "%s", message);
  return results;
}

} // namespace

// ---- Coroutine task

OvResumeCoroutinesTask::OvResumeCoroutinesTask(OvScriptEngine& engine)
  : OvFoundation::OvTask()
  , mEngine(engine)
{
  mTimer.start();
}

OvResumeCoroutinesTask::~OvResumeCoroutinesTask() = default;

// ---- Life

OvScriptEngine::OvScriptEngine()
  : OvObject()
  , mLuaState(nullptr)
  , mInstanceCreator(&OvScriptEngine::defaultInstanceCreator)
  , mInstanceCreatorFallback(&OvScriptEngine::fallbackCreatorConstructor)
  , mInstanceDestructor(&OvScriptEngine::defaultInstanceDestructor)
  , mResumeCoroutinesTask(nullptr)
  , mNbCoroutines(0)
  , mReturnValuesOutput(false)
  , mResumeRequested(false)
  , mStepRequested(false)
  , mStepAfterStop(false)
  , mRunDepth(0)
  , mLuaDebugger(nullptr)
{
  // Registered before the state is made: bind() already runs on the new state, and fromLuaState()
  // finds an engine through this list.
  liveEngines().push_back(this);
  mResumeCoroutinesTask = new OvResumeCoroutinesTask(*this);
  resetLuaState();
  // Without a task manager the task is still created and owned by the engine, but it is not
  // inserted anywhere.
  if (OvFoundation::OvMainTaskManager::msInstance != nullptr)
    OvFoundation::OvMainTaskManager::msInstance->insertTask(*mResumeCoroutinesTask, static_cast<unsigned>(-1),
                                                            OvFoundation::OvCompositeTask::eActionAnyTime);
  mDebugEntity.reset(OvFoundation::OvDynamicObject::create());
}

OvScriptEngine::~OvScriptEngine()
{
  // The task keeps a reference to this engine, so it leaves the manager before it is deleted and
  // before the engine's own members go.
  if (OvFoundation::OvMainTaskManager::msInstance != nullptr)
    OvFoundation::OvMainTaskManager::msInstance->removeTask(*mResumeCoroutinesTask,
                                                            OvFoundation::OvCompositeTask::eActionAnyTime);
  delete mResumeCoroutinesTask;
  mResumeCoroutinesTask = nullptr;
  mDebugEntity.reset();
  // Closes without asking whether a script runs, unlike closeLuaState(), since the engine is going
  // away in either case.
  closeLuaStateNow();
  // Leaves the list only after the state is closed. Finalizers run during the close, and
  // defaultInstanceGarbageCollection() releases nothing once there is neither a shared engine nor
  // a listed one.
  auto& engines = liveEngines();
  engines.erase(std::remove(engines.begin(), engines.end(), this), engines.end());
}

OvScriptEngine* OvScriptEngine::cast(OvObject* object)
{
  return dynamic_cast<OvScriptEngine*>(object);
}

OvObject* OvScriptEngine::factory()
{
  return new OvScriptEngine();
}

void OvScriptEngine::staticInitialize()
{
  msScriptEngine = new OvScriptEngine();
  for (const char* keyword : cKeywords)
    msLuaKeywords.push_back(keyword);
}

void OvScriptEngine::staticFinalize()
{
  if (msScriptEngine != nullptr)
    msScriptEngine->destroy();
  msScriptEngine = nullptr;
  msLuaKeywords.clear();
}

void OvScriptEngine::initializeClass()
{
  if (!enterClassState())
    return;
  // The type is registered before the shared engine, an instance of it, is made. finalizeClass()
  // undoes the two steps in the opposite order.
  initializeType();
  staticInitialize();
}

void OvScriptEngine::finalizeClass()
{
  if (!leaveClassState())
    return;
  staticFinalize();
  finalizeType();
}

// Makes engines creatable through their reflected type and exposes the two binding signals as
// reflected, writable members.
OV_CLASS_TYPE_DEFINITION(OvScriptEngine, "OvScriptEngine", OvObject, 0)
{
  msType->setObjectFactoryMethod(&OvScriptEngine::factory);
  block.signal("boundSignal", &OvScriptEngine::mBoundSignal, OvFoundation::eAccessReadWrite);
  block.signal("unboundSignal", &OvScriptEngine::mUnboundSignal, OvFoundation::eAccessReadWrite);
}

void OvApplication::initializeScriptingClasses()
{
  OvScriptEngine::initializeClass();
  OvLuaBinder::initializeClass();
  OvQtLuaBinding::initializeClass();
}

// The engine class is finalized first: closing a Lua state calls OvLuaBinder::forgetLuaState(), so
// this happens before the binder class is finalized.
void OvApplication::finalizeScriptingClasses()
{
  OvScriptEngine::finalizeClass();
  OvLuaBinder::finalizeClass();
  OvQtLuaBinding::finalizeClass();
}

// ---- State

bool OvScriptEngine::refusesToCloseWhileRunning(const char* function) const
{
  // lua_getstack() returns 0 for level 0 when no function is active on the state. This also
  // catches calls that do not hold an OvRun, such as the protected call in bindClass().
  lua_Debug record;
  // A running script holds a call on the main thread, or resumes a coroutine from the engine.
  if (mRunDepth == 0 && (mLuaState == nullptr || lua_getstack(mLuaState, 0, &record) == 0))
    return false;
  output(std::string("OvScriptEngine::") + function + "() : Refused to close the Lua state while a script runs on it.");
  return true;
}

// Replaces the state with a new one. Bound classes, instances and functions are dropped and not
// bound again, and script globals are lost with the old state. When the reset is refused, the old
// state stays as it is.
void OvScriptEngine::resetLuaState()
{
  if (refusesToCloseWhileRunning("resetLuaState"))
    return;
  closeLuaStateNow();
  mLuaState = luaL_newstate();
  luaL_openlibs(mLuaState);
  // Taken before a script can run on the state and replace the global "error". lua_tocfunction()
  // gives a plain C pointer, which stays usable after the pop.
  lua_getglobal(mLuaState, "error");
  OvLuaErrorText::baseErrorFunction() = lua_tocfunction(mLuaState, -1);
  lua_pop(mLuaState, 1);
  bind();
}

void OvScriptEngine::bind()
{
  lua_pushcfunction(mLuaState, &OvScriptEngine::bindClassFunc);
  lua_setglobal(mLuaState, "bindClass");
  // luabind keeps its class registry in the state, and open() creates it. It therefore comes
  // before the bind functions, and getBoundTypeName() reads the same registry later.
  luabind::open(mLuaState);
  bind1();
  bind2();
  bind3();
  bind4();
  guardLuabindOrderOperators(mLuaState);
  installFastMatrixProducts(mLuaState);
}

void OvScriptEngine::closeLuaState()
{
  if (!refusesToCloseWhileRunning("closeLuaState"))
    closeLuaStateNow();
}

void OvScriptEngine::closeLuaStateNow()
{
  // unbindInstance() erases the entry it is given, so the loop takes the first one again and again
  // instead of holding an iterator. It runs while the state is still open, because each step sets
  // a global to nil and sends the unbound signal.
  while (!mBoundInstances.empty())
    unbindInstance(mBoundInstances.begin()->first);
  mBoundClasses.clear();
  // The engine has owned these functions since bindFunction() accepted them.
  for (auto& entry : mBoundFunctions)
    for (OvFoundation::OvFunction* function : entry.second)
      delete function;
  mBoundFunctions.clear();
  mNbCoroutines = 0;
  if (mLuaState != nullptr) {
    // mLuaState keeps its value until lua_close() returns, so a finalizer run by the close can
    // still find this engine through fromLuaState().
    lua_State* state = mLuaState;
    lua_close(state);
    OvLuaBinder::forgetLuaState(state);
    mLuaState = nullptr;
  }
}

namespace {

// The calling thread's directory stack as a script found it. A script may push or pop thread
// directories without balancing them; its host gets its own stack back whatever the script
// left, and never loses an entry to the script's pops.
class OvThreadDirectories : private OvFoundation::OvResource
{
public:
  typedef std::stack<OvFoundation::OvURL> OvStack;

  // Copies the stack under the lock. A thread without an entry gives an empty stack, which
  // restore() turns back into no entry.
  static OvStack save(uint32_t threadId)
  {
    OvFoundation::OvLock lock(msThreadStackDirectoriesMutex);
    const auto found = msThreadStackDirectories.find(threadId);
    return found != msThreadStackDirectories.end() ? found->second : OvStack();
  }
  static void restore(uint32_t threadId, const OvStack& saved)
  {
    OvFoundation::OvLock lock(msThreadStackDirectoriesMutex);
    // An empty saved stack removes the entry instead of storing an empty one, so a thread that had
    // none before the run has none after it.
    if (saved.empty())
      msThreadStackDirectories.erase(threadId);
    else
      msThreadStackDirectories[threadId] = saved;
  }
};

// Keeps the calling thread's directory stack for the time of a run and puts it back when the
// run ends, however it ends: a chunk that fails after a push, an error text whose callback
// throws, a run nested in another one.
class OvThreadDirectoriesKept
{
public:
  OvThreadDirectoriesKept()
    : mThreadId(OvFoundation::OvThread::getCurrentThreadID())
    , mSaved(OvThreadDirectories::save(mThreadId))
  {
  }
  ~OvThreadDirectoriesKept() { OvThreadDirectories::restore(mThreadId, mSaved); }
  // A copy would put the saved stack back a second time, at the end of its own life.
  OvThreadDirectoriesKept(const OvThreadDirectoriesKept&) = delete;
  OvThreadDirectoriesKept& operator=(const OvThreadDirectoriesKept&) = delete;

private:
  // Declared before mSaved because members are initialized in the order of their declaration, and
  // save() needs the id.
  const uint32_t mThreadId;
  const OvThreadDirectories::OvStack mSaved;
};

} // namespace

// ---- Running

bool OvScriptEngine::executeChunk(const std::string& chunk)
{
  lua_State* L = mLuaState;
  if (L == nullptr)
    return false;
  // Made before anything is loaded, so its destructor puts the directories back on each way out
  // below.
  const OvThreadDirectoriesKept directories;
  const int top = lua_gettop(L);
  if (loadText(L, chunk) != LUA_OK) {
    output(popErrorText(L));
    lua_settop(L, top);
    return false;
  }
  const bool result = executeFunctionOnTop();
  lua_settop(L, top);
  return result;
}

bool OvScriptEngine::executeChunk(const std::string& chunk, const std::string& chunkName,
                                  const std::list<int>& breakpoints)
{
  lua_State* L = mLuaState;
  if (L == nullptr)
    return false;
  const OvThreadDirectoriesKept directories;
  const int top = lua_gettop(L);
  // An empty list leaves the breakpoints stored earlier for this chunk name in place; a list with
  // entries replaces them.
  if (!breakpoints.empty())
    mBreakpoints[chunkName] = breakpoints;
  // Takes the size from the string, so a zero byte does not cut the text here, and uses the given
  // name in messages instead of the text itself.
  if (luaL_loadbufferx(L, chunk.data(), chunk.size(), chunkName.c_str(), cTextOnly) != LUA_OK) {
    output(popErrorText(L));
    lua_settop(L, top);
    return false;
  }
  const bool result = executeFunctionOnTop();
  lua_settop(L, top);
  return result;
}

// Expects a compiled chunk on top of the stack and calls it without arguments. On success the
// results stay on the stack for the caller, who resets the height; on failure the error text has
// been popped and reported.
bool OvScriptEngine::executeFunctionOnTop()
{
  lua_State* L = mLuaState;
  const int top = lua_gettop(L);
  OvRun run(*this);
  if (callPositioned(L, 0, LUA_MULTRET) != LUA_OK) {
    output(popErrorText(L));
    return false;
  }
  // The results start at the slot the function occupied, hence the + 1. With the function at 3 and
  // three results, the height is 5 and 5 - 3 + 1 gives 3; a chunk that returns nothing leaves
  // height 2 and gives 0.
  const int nbResults = lua_gettop(L) - top + 1;
  for (int i = 0; i < nbResults; ++i) {
    const int index = top + i;
    // A script can return coroutines to have the engine take them over. The values themselves stay
    // among the results.
    if (lua_type(L, index) == LUA_TTHREAD)
      addCoroutine(index);
  }
  if (mReturnValuesOutput)
    printResults();
  return true;
}

namespace {

// Calls the global "print" with the arguments, when it is a function. Run protected: reading
// the global runs the globals' metamethods.
int printThroughLua(lua_State* L)
{
  // Counted before the global is pushed, so n covers the values to print and nothing else.
  const int n = lua_gettop(L);
  lua_getglobal(L, "print");
  // A script may have replaced or removed "print". The values are then dropped without an error.
  if (!lua_isfunction(L, -1))
    return 0;
  // lua_call() expects the function beneath its arguments, but lua_getglobal() put it on top.
  lua_insert(L, 1);
  lua_call(L, n, 0);
  return 0;
}

} // namespace

// Treats the whole stack as the values to print: the helper goes in at the bottom and the call
// consumes everything above it. An error raised by the script's own "print" is reported, and the
// stack ends empty.
void OvScriptEngine::printResults() const
{
  lua_State* L = mLuaState;
  const int n = lua_gettop(L);
  lua_pushcfunction(L, &printThroughLua);
  lua_insert(L, 1);
  if (lua_pcall(L, n, 0, 0) != LUA_OK)
    output(popErrorText(L));
  lua_settop(L, 0);
}

bool OvScriptEngine::executeChunktWithReturnValues(const std::string& chunk, std::vector<OvField>& results)
{
  lua_State* L = mLuaState;
  if (L == nullptr)
    return false;
  const OvThreadDirectoriesKept directories;
  OvLuaBinder binder(L);
  const int top = lua_gettop(L);
  if (loadText(L, chunk) != LUA_OK) {
    output(popErrorText(L));
    lua_settop(L, top);
    return false;
  }
  const bool result = executeFunctionOnTop();
  // The first result lies at top + 1, where the chunk was. With top 0 and two results, positions 1
  // and 2 are converted in that order. They are appended, so earlier entries of the caller's
  // vector remain.
  if (result)
    for (int i = top + 1; i <= lua_gettop(L); ++i)
      results.push_back(binder.checkField(i));
  lua_settop(L, top);
  return result;
}

namespace {

// A script's folder made current (process and thread) for the time of its run. `entered()`
// is false when the path names no folder and file; nothing is changed then. `loadPath()` is
// what to compile: the bare file name, which the folder now current resolves, or the path
// itself when that folder is no directory (the working directory then stays, and a file of
// the same name there must not run instead). The end of the run, however it ends, gives the
// thread the stack the script was started on and the process its earlier working directory.
class OvScriptFolder
{
public:
  explicit OvScriptFolder(const std::string& path)
  {
    OvFoundation::OvResourceInformation information(OvFoundation::OvURL(path, OvFoundation::OvURL::eLocalPath));
    std::string directory;
    std::string fileName;
    // Leaving here keeps mThreadDirectories empty, so entered() stays false and the destructor has
    // nothing to undo.
    if (!information.getLocalDirectory(directory) || !information.getFileName(fileName))
      return;
    const OvFoundation::OvURL folder(directory, OvFoundation::OvURL::eLocalPath);
    // The condition groups as (empty or existing) ? name : path. For "scripts/a.lua" this gives
    // "a.lua" when the folder exists and the whole path when it does not. A file without a folder
    // part counts as lying in the working directory.
    mLoadPath = directory.empty() || OvFoundation::OvResource::existDirectory(folder) ? fileName : path;
    OvFoundation::OvResource::pushCurrentDirectory(folder);
    // Saves the thread's stack before the folder is pushed on it, so that restoring the copy also
    // takes the folder off again.
    mThreadDirectories.emplace();
    OvFoundation::OvResource::pushThreadDirectory(OvFoundation::OvThread::getCurrentThreadID(), folder);
  }
  ~OvScriptFolder()
  {
    if (!entered())
      return;
    // Released by hand so that the thread's stack is back before the working directory is popped,
    // the reverse of the constructor's order. Left to the member's destructor, it would happen
    // after the pop.
    mThreadDirectories.reset();
    OvFoundation::OvResource::popCurrentDirectory();
  }
  OvScriptFolder(const OvScriptFolder&) = delete;
  OvScriptFolder& operator=(const OvScriptFolder&) = delete;

  bool entered() const { return mThreadDirectories.has_value(); }
  const std::string& loadPath() const { return mLoadPath; }

private:
  std::string mLoadPath;
  // Also serves as the flag behind entered(): it holds a value from the moment the folder has been
  // made current.
  std::optional<OvThreadDirectoriesKept> mThreadDirectories;
};

} // namespace

bool OvScriptEngine::executeScript(const std::string& path)
{
  lua_State* L = mLuaState;
  if (L == nullptr)
    return false;
  const int top = lua_gettop(L);
  // Lives until the function returns, so the script's relative paths resolve against its own
  // folder during both loading and running.
  const OvScriptFolder folder(path);
  // A path without a folder and file name is refused with false, and no message is sent to
  // output().
  if (!folder.entered())
    return false;
  bool result = false;
  if (loadFile(L, folder.loadPath().c_str()) != LUA_OK) {
    output(popErrorText(L));
  } else {
    result = executeFunctionOnTop();
  }
  lua_settop(L, top);
  return result;
}

// Calls the chunk directly instead of through executeFunctionOnTop(), so returned coroutines are
// not registered and the results are not printed. An empty vector can mean a failure as well as a
// script that returned nothing.
std::vector<OvField> OvScriptEngine::executeScriptWithReturnValues(const std::string& path)
{
  std::vector<OvField> results;
  lua_State* L = mLuaState;
  if (L == nullptr)
    return results;
  const int top = lua_gettop(L);
  const OvScriptFolder folder(path);
  if (!folder.entered())
    return results;
  OvRun run(*this);
  if (loadFile(L, folder.loadPath().c_str()) != LUA_OK) {
    output(popErrorText(L));
  } else if (callPositioned(L, 0, LUA_MULTRET) != LUA_OK) {
    output(popErrorText(L));
  } else {
    OvLuaBinder binder(L);
    for (int i = top + 1; i <= lua_gettop(L); ++i)
      results.push_back(binder.checkField(i));
  }
  lua_settop(L, top);
  return results;
}

bool OvScriptEngine::callLuaFunction(const std::string& name, const std::vector<OvField>& arguments,
                                     std::vector<OvField>& results)
{
  lua_State* L = mLuaState;
  if (L == nullptr)
    return false;
  OvLuaBinder binder(L);
  // Empties the whole stack, here and again at the end, where the other running functions go back
  // to the height they found.
  lua_settop(L, 0);
  bool result = false;
  // Results are gathered here first and appended to the caller's vector after the whole call
  // succeeded. A failure halfway through the conversion therefore leaves that vector unchanged.
  std::vector<OvField> values;
  // Protected as a whole: reading the global runs the globals' metamethods, and pushing the
  // arguments or reading the results may start a collection that runs finalizers.
  auto call = [&](lua_State* state) {
    lua_getglobal(state, name.c_str());
    // A global that is missing or not a function makes the call return false without a message.
    // The 8 extra slots leave room for the error handler and for what the pushes need beyond the
    // arguments.
    if (!lua_isfunction(state, -1) || !lua_checkstack(state, static_cast<int>(arguments.size()) + 8))
      return;
    for (const OvField& argument : arguments)
      binder.pushField(argument);
    if (callPositioned(state, static_cast<int>(arguments.size()), LUA_MULTRET) != LUA_OK) {
      output(popErrorText(state));
      return;
    }
    for (int i = 1; i <= lua_gettop(state); ++i)
      values.push_back(binder.checkField(i));
    result = true;
  };
  {
    OvRun run(*this);
    if (!OvLuaProtected::run(L, call)) {
      output(popErrorText(L));
      result = false;
    }
  }
  if (result)
    results.insert(results.end(), values.begin(), values.end());
  lua_settop(L, 0);
  return result;
}

// Calls a function kept in the registry under an integer key, without arguments, and drops its
// results. A reference to something other than a function gives false without a message.
bool OvScriptEngine::callLuaFunction(int reference)
{
  lua_State* L = mLuaState;
  if (L == nullptr)
    return false;
  const int top = lua_gettop(L);
  // A raw read runs no metamethods, so this lookup needs no protected call.
  lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
  bool result = false;
  if (lua_isfunction(L, -1)) {
    OvRun run(*this);
    if (callPositioned(L, 0, 0) != LUA_OK)
      output(popErrorText(L));
    else
      result = true;
  }
  lua_settop(L, top);
  return result;
}

// Compiles the text without running it. The message goes to `error` instead of output(), and
// `error` stays untouched when the text compiles or when there is no state.
bool OvScriptEngine::checkChunkSyntax(const std::string& chunk, std::string& error) const
{
  lua_State* L = mLuaState;
  if (L == nullptr)
    return false;
  const int top = lua_gettop(L);
  const bool ok = loadText(L, chunk) == LUA_OK;
  if (!ok)
    error = popErrorText(L);
  lua_settop(L, top);
  return ok;
}

// Checks a file in the same way. The path is used as given, and no folder is made current, since
// nothing runs.
bool OvScriptEngine::checkScriptSyntax(const std::string& path, std::string& error) const
{
  lua_State* L = mLuaState;
  if (L == nullptr)
    return false;
  const int top = lua_gettop(L);
  const bool ok = loadFile(L, path.c_str()) == LUA_OK;
  if (!ok)
    error = popErrorText(L);
  lua_settop(L, top);
  return ok;
}

// Setting a global runs the globals' metamethods (a script may refuse names it did not
// declare), and pushing a value may start a collection that runs finalizers: an error there
// is reported and leaves the variable as it was.
void OvScriptEngine::setLuaVariable(const std::string& name, const OvField& value)
{
  if (mLuaState == nullptr)
    return;
  OvLuaBinder binder(mLuaState);
  auto set = [&](lua_State* state) {
    binder.pushField(value);
    lua_setglobal(state, name.c_str());
  };
  if (!OvLuaProtected::run(mLuaState, set))
    output(popErrorText(mLuaState));
}

void OvScriptEngine::removeLuaVariable(const std::string& name)
{
  if (mLuaState == nullptr)
    return;
  // Lua drops a global that is set to nil. Setting a name that does not exist can still call a
  // metamethod of the globals, so this too runs protected.
  auto remove = [&](lua_State* state) {
    lua_pushnil(state);
    lua_setglobal(state, name.c_str());
  };
  if (!OvLuaProtected::run(mLuaState, remove))
    output(popErrorText(mLuaState));
}

void OvScriptEngine::output(const std::string& message)
{
  if (msPrintCallback != nullptr)
    msPrintCallback(message);
  else
    OvFoundation::OvException::create(message);
}

// ---- Signals

void OvScriptEngine::boundSignal(OvObject* object, const std::string& name) const
{
  mBoundSignal(object, name);
}

void OvScriptEngine::unboundSignal(OvObject* object, const std::string& name) const
{
  mUnboundSignal(object, name);
}

// ---- Finding the engine of a Lua C function

OvScriptEngine* OvScriptEngine::fromLuaState(lua_State* L)
{
  if (L == nullptr)
    return nullptr;
  // A coroutine has a lua_State of its own, while the engine stores the main one. The registry
  // holds the main thread, so a call made inside a coroutine leads to the same engine.
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
  lua_State* main = lua_tothread(L, -1);
  lua_pop(L, 1);
  for (const OvScriptEngine* engine : liveEngines())
    if (engine->mLuaState != nullptr && (engine->mLuaState == main || engine->mLuaState == L))
      return const_cast<OvScriptEngine*>(engine);
  return nullptr;
}

// ---- Binding reflected classes

bool OvScriptEngine::isClassBound(const OvType& type) const
{
  return std::find(mBoundClasses.begin(), mBoundClasses.end(), &type) != mBoundClasses.end();
}

// Builds the class table of a type with its methods, static methods and enum values. The binder
// works on the Lua state and may raise errors there, so callers reach this from a C function
// running under Lua, such as bindClassFunc().
bool OvScriptEngine::bindClassPrivate(const OvType& type)
{
  if (isClassBound(type))
    return true;
  // Goes up to the root first, so a parent's table exists before the derived one is set up. For a
  // chain A, B, C with C requested, A is recorded first and C last; parents that are already bound
  // end the climb.
  if (type.getParent() != nullptr)
    bindClassPrivate(*type.getParent());
  OvLuaBinder binder(mLuaState);
  binder.initLibrary(type, mInstanceCreator, mInstanceDestructor, &OvScriptEngine::defaultInstanceGarbageCollection);
  {
    OvType::OvNamedMethodVector methods;
    type.getAllMethods(methods, false);
    binder.addMethods(type, methods, &OvScriptEngine::invokeMethodFunc);
  }
  {
    OvType::OvNamedMethodVector methods;
    type.getAllStaticMethods(methods, false);
    binder.addMethods(type, methods, &OvScriptEngine::invokeStaticMethodFunc);
  }
  {
    OvType::OvEnumValueVector values;
    type.getAllEnumValues(values, false);
    std::vector<std::pair<std::string, int>> pairs(values.begin(), values.end());
    binder.addEnumValues(type, pairs);
  }
  // Recorded last: when an error interrupts the work above, the class does not count as bound and
  // a later call tries again.
  mBoundClasses.push_back(&type);
  return true;
}

bool OvScriptEngine::bindClass(const OvType& type)
{
  if (isClassBound(type))
    return true;
  lua_State* L = mLuaState;
  if (L == nullptr)
    return false;
  const int top = lua_gettop(L);
  // The name is pushed in protected mode too: a collection its allocation starts may run a
  // script's failing finalizer.
  auto bind = [&](lua_State* state) {
    // Pushes the C function itself instead of reading the global "bindClass", which a script may
    // have replaced.
    lua_pushcfunction(state, &OvScriptEngine::bindClassFunc);
    lua_pushstring(state, type.getName().c_str());
    lua_call(state, 1, 0);
  };
  if (!OvLuaProtected::run(L, bind)) {
    output(popErrorText(L));
    lua_settop(L, top);
    return false;
  }
  lua_settop(L, top);
  // Asks again because bindClassFunc() returns quietly when it finds no type for the name or no
  // engine for the state.
  return isClassBound(type);
}

// The number of types is read once, before the loop. A class that fails to bind has its error
// reported by bindClass() and does not keep the following ones from being bound.
void OvScriptEngine::bindAllClasses()
{
  const unsigned count = OvType::getNbTypes();
  for (unsigned i = 0; i < count; ++i)
    if (const OvType* type = OvType::getType(i))
      bindClass(*type);
}

int OvScriptEngine::bindClassFunc(lua_State* L)
{
  // A class name only: Lua would turn a number into a text silently.
  if (lua_type(L, 1) != LUA_TSTRING)
    LuaCompat::typeError(L, 1, "string");
  // The type is looked up while the string is still on the stack, which keeps its text alive. An
  // unknown name is ignored without an error.
  const OvType* type = OvType::getType(lua_tostring(L, 1));
  lua_pop(L, 1);
  // The engine of the calling state: a clone's scripts bind into the clone.
  OvScriptEngine* engine = fromLuaState(L);
  if (type != nullptr && engine != nullptr)
    engine->bindClassPrivate(*type);
  // No results: the script finds the class table under the class's name.
  return 0;
}

// ---- Binding functions and objects

namespace {

// Accepts plain identifiers outside the keyword list: "camera_1" passes, while "1camera" fails the
// pattern and "math" is found in the list.
bool isBindableName(const std::string& name)
{
  static const OvFoundation::OvRegexp sIdentifier("[a-zA-Z_][a-zA-Z0-9_]*");
  if (!sIdentifier.exactMatch(name))
    return false;
  const std::vector<std::string>& keywords = OvScriptEngine::getLuaKeywords();
  return std::find(keywords.begin(), keywords.end(), name) == keywords.end();
}

const char* const cNoOverload = "no bound function of this name takes these arguments";

// Converts the n arguments from stack position `first` into `arguments` (owned by the state).
void untypedArguments(lua_State* L, int first, int n, std::vector<OvField>& arguments)
{
  OvLuaBinder binder(L);
  arguments.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    arguments.push_back(binder.checkField(first + i));
}

// Pushes a result: the elements of a list of fields, else the field itself.
int pushInvokeResult(lua_State* L, const OvField& result, bool emptyGivesNone)
{
  OvLuaBinder binder(L);
  // A list becomes several Lua results: three fields give three return values and an empty list
  // gives none. The returned count tells Lua how many values on top of the stack are results.
  if (result.isOfType<std::vector<OvField>>()) {
    const std::vector<OvField>& list = result.getValue<std::vector<OvField>>();
    if (!lua_checkstack(L, static_cast<int>(list.size()) + 4))
      return 0;
    for (const OvField& element : list)
      binder.pushField(element);
    return static_cast<int>(list.size());
  }
  // Bound functions pass true, so an empty result returns nothing to the script. Methods pass
  // false and still return the one value pushed for the empty field.
  if (emptyGivesNone && result.isEmpty())
    return 0;
  binder.pushField(result);
  return 1;
}

int invokeFunctionFunc(lua_State* L)
{
  // The upvalue points to the vector inside mBoundFunctions, not to a copy, so overloads bound
  // later under this name are found through the same closure.
  const std::vector<OvFoundation::OvFunction*>* functions =
      static_cast<const std::vector<OvFoundation::OvFunction*>*>(lua_touserdata(L, lua_upvalueindex(1)));
  if (functions == nullptr)
    return luaL_error(L, "%s", cNoOverload);
  const int n = lua_gettop(L);
  // The converted list lives in the state, below the arguments, while conversions may raise.
  std::vector<OvField>* owned = pushLuaOwned<std::vector<OvField>>(L);
  // With the list at position 1 the arguments move up by one: two arguments lie at 2 and 3, which
  // is why the conversion starts at 2.
  lua_insert(L, 1);
  bool converted = false;
  OvField result;
  bool succeeded = false;
  // Overloads are tried in the order they were bound. The first one that takes n arguments and
  // whose invoke() succeeds wins; a refusal moves on to the next. The arguments are converted
  // once, when the first overload with the right count turns up.
  for (const OvFoundation::OvFunction* function : *functions) {
    if (static_cast<int>(function->getNbArguments()) != n)
      continue;
    if (!converted) {
      untypedArguments(L, 2, n, *owned);
      converted = true;
    }
    if (function->invoke(result, *owned)) {
      succeeded = true;
      break;
    }
  }
  // Releases the converted fields now instead of whenever Lua collects the list.
  owned->clear();
  lua_settop(L, 0);
  if (!succeeded) {
    // Emptied by hand because luaL_error() may leave without running the destructor of `result`.
    result = OvField();
    return luaL_error(L, "%s", cNoOverload);
  }
  const int count = pushInvokeResult(L, result, true);
  return count;
}

} // namespace

// Returns 0 when the function was taken and -1 when it was refused. From success on the engine
// owns the function and deletes it when the state is closed; after -1 it still belongs to the
// caller.
int OvScriptEngine::bindFunction(const std::string& name, OvFoundation::OvFunction* function)
{
  if (function == nullptr || !isBindableName(name))
    return -1;
  auto found = mBoundFunctions.find(name);
  const bool isNew = found == mBoundFunctions.end();
  if (isNew)
    found = mBoundFunctions.emplace(name, std::vector<OvFoundation::OvFunction*>()).first;
  found->second.push_back(function);
  // The first function of a name creates the global. Further ones join the vector that the
  // existing closure already reads.
  if (isNew && mLuaState != nullptr) {
    // The closure keeps this address for its whole life, so the vector must stay in place when
    // other names are added to the map.
    std::vector<OvFoundation::OvFunction*>* list = &found->second;
    auto store = [&](lua_State* state) {
      lua_pushlightuserdata(state, list);
      lua_pushcclosure(state, &invokeFunctionFunc, 1);
      lua_setglobal(state, name.c_str());
    };
    // A global the script refuses: the name is not bound and the function stays the caller's.
    if (!OvLuaProtected::run(mLuaState, store)) {
      output(popErrorText(mLuaState));
      mBoundFunctions.erase(found);
      return -1;
    }
  }
  return 0;
}

// The protected half of bindInstance(). The engine, the object and the name come as upvalues 1 to
// 3, in the order in which that function pushes them.
int OvScriptEngine::bindInstanceFunc(lua_State* L)
{
  OvScriptEngine* engine = static_cast<OvScriptEngine*>(lua_touserdata(L, lua_upvalueindex(1)));
  OvObject* object = static_cast<OvObject*>(lua_touserdata(L, lua_upvalueindex(2)));
  const char* name = lua_tostring(L, lua_upvalueindex(3));
  if (engine != nullptr && object != nullptr && name != nullptr && name[0] != '\0')
    engine->unprotected_bindInstance(*object, name);
  return 0;
}

// Returns 1 when the object was bound, 0 when it was bound before, -1 for a null object, an
// unusable name or a missing state, and -2 when Lua raised an error.
int OvScriptEngine::bindInstance(OvObject* object, const std::string& name)
{
  if (object == nullptr || !isBindableName(name))
    return -1;
  // An object has one name at a time: binding it again under another name changes nothing, and the
  // first name stays.
  if (mBoundInstances.count(object) != 0)
    return 0;
  lua_State* L = mLuaState;
  // No state to hold the global: refused like a name the state cannot take.
  if (L == nullptr)
    return -1;
  const int top = lua_gettop(L);
  // The closure is made in protected mode too: a collection its allocations start may run a
  // script's failing finalizer.
  auto bind = [&](lua_State* state) {
    lua_pushlightuserdata(state, this);
    lua_pushlightuserdata(state, object);
    lua_pushstring(state, name.c_str());
    lua_pushcclosure(state, &OvScriptEngine::bindInstanceFunc, 3);
    lua_call(state, 0, 0);
  };
  if (!OvLuaProtected::run(L, bind)) {
    OvFoundation::OvException::create("Internal lua error : " + popErrorText(L));
    lua_settop(L, top);
    return -2;
  }
  lua_settop(L, top);
  return 1;
}

namespace {
// Named once so that connecting and disconnecting are given slots of exactly the same type.
typedef OvFoundation::OvSlot4<OvScriptEngine, const OvObject*, OvFoundation::OvObjectModificationType,
                              const std::string&, unsigned>
    OvEngineWatchSlot;
}

// Does the binding itself and can raise Lua errors, so it has to run inside a protected call:
// bindInstanceFunc() and copyFromFunc() are its routes in.
bool OvScriptEngine::unprotected_bindInstance(OvObject& object, const std::string& name)
{
  bindClassPrivate(object.getObjectType());
  OvLuaBinder(mLuaState).pushUserType(object);
  lua_setglobal(mLuaState, name.c_str());
  // Reached after the global was accepted. A metamethod that refuses the name raises an error on
  // the line above and leaves no entry, no connection and no signal behind.
  mBoundInstances[&object] = name;
  // Lets the engine hear of the object's destruction, upon which objectModifiedSlot() removes the
  // global and the entry.
  object.editModifiedSignal().connect(OvEngineWatchSlot(this, &OvScriptEngine::objectModifiedSlot));
  boundSignal(&object, name);
  return true;
}

// Returns 1 when the object was unbound, 0 when it was not bound and -1 for null.
int OvScriptEngine::unbindInstance(OvObject* object)
{
  if (object == nullptr)
    return -1;
  object->editModifiedSignal().disconnect(OvEngineWatchSlot(this, &OvScriptEngine::objectModifiedSlot));
  auto found = mBoundInstances.find(object);
  if (found == mBoundInstances.end())
    return 0;
  // Copied because the entry is erased before the signal sends the name.
  const std::string name = found->second;
  if (mLuaState != nullptr) {
    auto remove = [&](lua_State* state) {
      lua_pushnil(state);
      lua_setglobal(state, name.c_str());
    };
    // An error while clearing the global is reported but does not stop the unbinding: the entry
    // goes and the signal is sent all the same.
    if (!OvLuaProtected::run(mLuaState, remove))
      output(popErrorText(mLuaState));
  }
  // Erased before the signal, so a receiver that asks isInstanceBound() already gets false.
  mBoundInstances.erase(found);
  unboundSignal(object, name);
  return 1;
}

int OvScriptEngine::unbindInstance(const std::string& name)
{
  OvObject* object = getInstance(name);
  if (object == nullptr)
    return -1;
  return unbindInstance(object);
}

bool OvScriptEngine::isInstanceBound(OvObject* object, std::string& name) const
{
  auto found = mBoundInstances.find(object);
  if (found == mBoundInstances.end())
    return false;
  name = found->second;
  return true;
}

// The map is keyed by object, so a name is found by walking through it. When several objects were
// bound under one name, the first in the map's order is returned.
OvObject* OvScriptEngine::getInstance(const std::string& name) const
{
  for (const auto& entry : mBoundInstances)
    if (entry.second == name)
      return entry.first;
  return nullptr;
}

// Other kinds of modification are ignored. The object is on its way out when the destruction
// notice arrives, and afterwards no entry refers to it.
void OvScriptEngine::objectModifiedSlot(const OvObject* object, OvFoundation::OvObjectModificationType kind,
                                        const std::string& /*name*/, unsigned /*index*/)
{
  if (kind == OvFoundation::eObjectDestroyed)
    unbindInstance(const_cast<OvObject*>(object));
}

// ---- Cloning

int OvScriptEngine::copyFromFunc(lua_State* L)
{
  OvScriptEngine* source = static_cast<OvScriptEngine*>(lua_touserdata(L, lua_upvalueindex(1)));
  OvScriptEngine* engine = static_cast<OvScriptEngine*>(lua_touserdata(L, lua_upvalueindex(2)));
  if (source != nullptr && engine != nullptr)
    engine->unprotected_copyFrom(*source);
  return 0;
}

// Carries over bound classes and instances, but not functions bound with bindFunction() or
// variables set by scripts. An object this engine has already bound keeps its present name.
void OvScriptEngine::unprotected_copyFrom(OvScriptEngine& source)
{
  for (const OvType* type : source.mBoundClasses)
    bindClassPrivate(*type);
  for (const auto& entry : source.mBoundInstances)
    if (mBoundInstances.count(entry.first) == 0)
      unprotected_bindInstance(*entry.first, entry.second);
}

bool OvScriptEngine::copyFrom(OvScriptEngine& source)
{
  lua_State* L = mLuaState;
  const int top = lua_gettop(L);
  lua_pushlightuserdata(L, &source);
  lua_pushlightuserdata(L, this);
  // The copying runs as a C closure under lua_pcall(), so an error raised by one binding ends up
  // here as a message. Bindings made before the error remain.
  lua_pushcclosure(L, &OvScriptEngine::copyFromFunc, 2);
  if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
    OvFoundation::OvException::create("Internal lua error : " + popErrorText(L));
    lua_settop(L, top);
    return false;
  }
  lua_settop(L, top);
  return true;
}

// Gives a new engine with a state of its own and the same classes and instances bound. When
// copying fails, the partly filled engine is destroyed and null is returned.
OvScriptEngine* OvScriptEngine::clone()
{
  OvScriptEngine* engine = new OvScriptEngine();
  if (!engine->copyFrom(*this)) {
    engine->destroy();
    return nullptr;
  }
  return engine;
}

bool OvScriptEngine::getBoundTypeName(const std::type_info* type, std::string& name) const
{
  if (type == nullptr || mLuaState == nullptr)
    return false;
  // Looks in luabind's registry and not in mBoundClasses, so this answers for C++ types registered
  // through luabind. `name` is left alone when the answer is false.
  luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(mLuaState);
  if (registry == nullptr)
    return false;
  luabind::detail::class_rep* representation = registry->find_class(luabind::type_id(*type));
  if (representation == nullptr || representation->name() == nullptr)
    return false;
  name = representation->name();
  return true;
}

// ---- Creating, destroying and invoking from Lua

bool OvScriptEngine::findAndCallConstructor(lua_State* L, const OvType* type, OvField& result)
{
  // The first stack value is not a constructor argument. With 3 values n is 2; once the list is
  // inserted at the bottom, those two arguments lie at 3 and 4.
  const int n = lua_gettop(L) - 1;
  bool created = false;
  if (type != nullptr && n >= 0) {
    std::vector<OvField>* owned = pushLuaOwned<std::vector<OvField>>(L);
    lua_insert(L, 1);
    OvType::OvNamedMethodVector constructors;
    type->getConstructors(constructors);
    bool converted = false;
    for (const auto& constructor : constructors) {
      if (static_cast<int>(constructor.second->getNbParameters()) != n)
        continue;
      if (!converted) {
        untypedArguments(L, 3, n, *owned);
        converted = true;
      }
      const bool ok =
          n == 0 ? constructor.second->invoke(nullptr, result) : constructor.second->invoke(nullptr, result, *owned);
      if (ok) {
        created = true;
        break;
      }
    }
    owned->clear();
  }
  lua_settop(L, 0);
  return created;
}

int OvScriptEngine::defaultInstanceCreator(lua_State* L)
{
  const OvType* type = static_cast<const OvType*>(lua_touserdata(L, lua_upvalueindex(1)));
  if (type == nullptr)
    return luaL_error(L, "defaultInstanceCreator() invalid type");
  bool created = false;
  {
    // Kept in an inner block so that the field is destroyed before the luaL_error() further down,
    // which may jump past destructors.
    OvField result;
    created = findAndCallConstructor(L, type, result);
    if (created)
      OvLuaBinder(L).pushField(result);
  }
  if (created)
    return 1;
  lua_settop(L, 0);
  OvScriptEngine* engine = fromLuaState(L);
  if (engine == nullptr)
    engine = msScriptEngine;
  // Called as a plain C++ function within the same Lua call, so upvalue 1 still gives it the type.
  // The stack is empty by now, so the fallback does not see the script's arguments.
  if (engine != nullptr && engine->mInstanceCreatorFallback != nullptr)
    return engine->mInstanceCreatorFallback(L);
  return luaL_error(L, "defaultInstanceCreator() failure for %s", type->getName().c_str());
}

// Creates the object from its type alone, without arguments, and returns it to the script as a
// user type.
int OvScriptEngine::fallbackCreatorConstructor(lua_State* L)
{
  const OvType* type = static_cast<const OvType*>(lua_touserdata(L, lua_upvalueindex(1)));
  if (type == nullptr)
    return luaL_error(L, "Instance creation invalid type");
  OvObject* object = OvObject::create(*type);
  if (object == nullptr)
    return luaL_error(L, "Instance creation failure");
  lua_settop(L, 0);
  OvLuaBinder(L).pushUserType(*object);
  return 1;
}

// A fallback that refuses: with it in place, a class can be created from Lua only when one of its
// constructors accepts the arguments.
int OvScriptEngine::fallbackCreatorFail(lua_State* L)
{
  return luaL_error(L, "Instance creation failure.");
}

int OvScriptEngine::defaultInstanceDestructor(lua_State* L)
{
  const OvType* type = static_cast<const OvType*>(lua_touserdata(L, lua_upvalueindex(1)));
  if (type == nullptr)
    return luaL_error(L, "Instance destructor invalid type");
  OvObject* object = OvLuaBinder(L).checkUserType(1, *type);
  // Every handle of the object, this one included, is cleared by the destruction itself.
  if (object != nullptr)
    object->destroy();
  // With the slot cleared, the later collection of this userdata finds null and releases nothing
  // more.
  void** slot = static_cast<void**>(lua_touserdata(L, 1));
  *slot = nullptr;
  lua_pop(L, 1);
  return 0;
}

int OvScriptEngine::defaultInstanceGarbageCollection(lua_State* L)
{
  if (msScriptEngine == nullptr && liveEngines().empty())
    return 0;
  const OvType* type = static_cast<const OvType*>(lua_touserdata(L, lua_upvalueindex(1)));
  if (type == nullptr)
    return luaL_error(L, "Instance garbage collection invalid type");
  if (!lua_getmetatable(L, 1))
    return 0;
  // The metatable tells whether its userdata holds a reference. Without the "_refcounted" mark the
  // collection leaves the object alone.
  lua_getfield(L, -1, "_refcounted");
  const bool counted = lua_toboolean(L, -1) != 0;
  lua_pop(L, 2);
  if (!counted)
    return 0;
  void** slot = static_cast<void**>(lua_touserdata(L, 1));
  // A null slot means that the object was destroyed earlier, so there is no reference left to give
  // back.
  OvObject* object = slot != nullptr ? static_cast<OvObject*>(*slot) : nullptr;
  if (object == nullptr)
    return 0;
  *slot = nullptr;
  // boundary: the reference the userdata's raw pointer owned, taken when it was pushed.
  if (OvFoundation::OvReferenceCounted* reference = dynamic_cast<OvFoundation::OvReferenceCounted*>(object)) {
    reference->removeReference();
  } else if (OvGraphics::OvGraphicsObject* graphics = OvGraphics::OvGraphicsObject::cast(object)) {
    graphics->removeReference();
    graphics->destroy();
  }
  lua_settop(L, 0);
  return 0;
}

namespace {

// Raises one of four texts, depending on whether type and detail are given, for example "error in
// invoke for type OvScriptEngine: invalid method". The text is built in a plain array because
// luaL_error() may jump past destructors.
int raiseInvokeError(lua_State* L, const OvType* type, const char* detail)
{
  char message[512];
  if (type == nullptr) {
    if (detail != nullptr)
      std::snprintf(message, sizeof(message), "error in invoke: invalid type, %s", detail);
    else
      std::snprintf(message, sizeof(message), "error in invoke: invalid type");
  } else if (detail != nullptr) {
    std::snprintf(message, sizeof(message), "error in invoke for type %s: %s", type->getName().c_str(), detail);
  } else {
    std::snprintf(message, sizeof(message), "error in invoke for type %s", type->getName().c_str());
  }
  lua_settop(L, 0);
  return luaL_error(L, "%s", message);
}

// Runs the method (upvalue 2) with the arguments on the stack, on `object` or none.
int invokeMethod(lua_State* L, const OvType* type, OvObject* object)
{
  const OvFoundation::OvMethod* method =
      static_cast<const OvFoundation::OvMethod*>(lua_touserdata(L, lua_upvalueindex(2)));
  if (method == nullptr)
    return raiseInvokeError(L, type, "invalid method");
  const int nbArguments = lua_gettop(L);
  // Arguments and result live in the state while conversions may raise.
  std::vector<OvField>* arguments = pushLuaOwned<std::vector<OvField>>(L);
  // The argument list goes to position 1 and the result field to 2, so the script's arguments
  // begin at 3.
  lua_insert(L, 1);
  OvField* result = pushLuaOwned<OvField>(L);
  lua_insert(L, 2);
  const unsigned count = method->getNbParameters();
  bool ok = false;
  {
    OvLuaBinder binder(L);
    if (count >= 1) {
      // Goes as far as both the parameters and the arguments reach. Surplus arguments are ignored;
      // with too few, the list stays shorter than the parameter count and method->invoke() decides
      // what that means.
      for (unsigned i = 0; i < count && static_cast<int>(i) < nbArguments; ++i) {
        // The second argument has i equal to 1 and therefore lies at position 4.
        const int index = 3 + static_cast<int>(i);
        // A parameter with a reflected type is converted against that type, the others against the
        // plain C++ type of the parameter.
        if (const OvType* parameterType = method->getParameterOvType(i))
          arguments->push_back(binder.checkField(index, *parameterType));
        else
          arguments->push_back(binder.checkField(index, method->getParameterType(i)));
      }
      ok = method->invoke(object, *result, *arguments);
    } else {
      ok = method->invoke(object, *result);
    }
  }
  // The result is copied out before the stack is emptied, since Lua may collect the userdata that
  // holds it from then on. Emptying both holders releases their contents now instead of at that
  // collection.
  OvField value = *result;
  *result = OvField();
  arguments->clear();
  lua_settop(L, 0);
  if (!ok) {
    // Emptied first because raiseInvokeError() does not return and may skip the destructor.
    value = OvField();
    return raiseInvokeError(L, type, nullptr);
  }
  const int pushed = pushInvokeResult(L, value, false);
  return pushed;
}

} // namespace

int OvScriptEngine::invokeMethodFunc(lua_State* L)
{
  const OvType* type = static_cast<const OvType*>(lua_touserdata(L, lua_upvalueindex(1)));
  if (type == nullptr)
    return raiseInvokeError(L, nullptr, nullptr);
  OvObject* object = OvLuaBinder(L).checkUserType(1, *type);
  if (object == nullptr)
    return raiseInvokeError(L, type, "invoke(): invalid object");
  // Takes the object off the stack, so invokeMethod() finds nothing but the method's arguments, as
  // it does for a static method.
  lua_remove(L, 1);
  return invokeMethod(L, type, object);
}

int OvScriptEngine::invokeStaticMethodFunc(lua_State* L)
{
  const OvType* type = static_cast<const OvType*>(lua_touserdata(L, lua_upvalueindex(1)));
  if (type == nullptr)
    return raiseInvokeError(L, nullptr, nullptr);
  // There is no object in front, so the whole stack counts as arguments, and the method is invoked
  // on null.
  return invokeMethod(L, type, nullptr);
}
