#include "LuaPackage/OvScriptEngine.h"

#include "LuaPackage/OvLuaBinder.h"
#include "LuaPackage/Src/OvLuaOwned.h"
#include "LuaPackage/Src/OvLuaValueTypes.h"

#include "GraphicsPackage/OvGraphicsObject.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvReferenceCounted.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvMainTaskManager.h"
#include "SystemPackage/OvResource.h"
#include "SystemPackage/OvResourceInformation.h"
#include "SystemPackage/OvThread.h"
#include "SystemPackage/OvURL.h"

#include <luabind/luabind.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace OvApplication;
using OvFoundation::OvField;
using OvFoundation::OvObject;
using OvFoundation::OvType;

OvType* OvScriptEngine::msType = nullptr;
bool OvScriptEngine::msIsClassInitialized = false;
OvScriptEngine* OvScriptEngine::msScriptEngine = nullptr;
std::vector<std::string> OvScriptEngine::msLuaKeywords;
OvScriptEngine::OvPrintCallback OvScriptEngine::msPrintCallback = nullptr;
int OvScriptEngine::msStackDumpCount = 0;

namespace {

const char* const cKeywords[] = {"and",  "break", "do",    "else", "elseif", "end",  "false",  "for",    "function",
                                 "if",   "in",    "local", "nil",  "not",    "or",   "repeat", "return", "then",
                                 "true", "until", "while", "os",   "debug",  "math", "package"};

const char* const cSignalNames[] = {"boundSignal", "unboundSignal"};
const unsigned cNbSignals = 2;
const unsigned cSignalAccess = 2;

// The engines alive now: a collection function that runs after its engine is gone does
// nothing.
std::vector<const OvScriptEngine*>& liveEngines()
{
  static std::vector<const OvScriptEngine*> sEngines;
  return sEngines;
}

// Script text only: precompiled chunks are not checked by the interpreter and can break it,
// so the engine never loads one from outside bytes.
const char* const cTextOnly = "t";

int loadText(lua_State* L, const std::string& chunk)
{
  const char* text = chunk.c_str();
  return luaL_loadbufferx(L, text, std::strlen(text), text, cTextOnly);
}

int loadFile(lua_State* L, const char* path)
{
  return luaL_loadfilex(L, path, cTextOnly);
}

std::string popErrorText(lua_State* L)
{
  const char* text = lua_tostring(L, -1);
  std::string message = text != nullptr ? text : "(error object is not a string)";
  lua_pop(L, 1);
  return message;
}

// Runs `body` and raises its message as a Lua error once every C++ object of it is gone.
template <typename F> int protectedBody(lua_State* L, F body)
{
  char message[512];
  message[0] = '\0';
  int results = 0;
  {
    std::string failure;
    results = body(failure);
    if (!failure.empty())
      std::snprintf(message, sizeof(message), "%s", failure.c_str());
  }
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

void OvResumeCoroutinesTask::update() {}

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
  , mDebugEntity(nullptr)
  , mResumeRequested(false)
  , mStepRequested(false)
  , mLuaDebugger(nullptr)
  , mIsAlive(true)
{
  liveEngines().push_back(this);
  mResumeCoroutinesTask = new OvResumeCoroutinesTask(*this);
  resetLuaState();
  if (OvFoundation::OvMainTaskManager::msInstance != nullptr)
    OvFoundation::OvMainTaskManager::msInstance->insertTask(*mResumeCoroutinesTask, static_cast<unsigned>(-1),
                                                            OvFoundation::OvCompositeTask::eActionAnyTime);
  mDebugEntity = OvFoundation::OvDynamicObject::create();
}

OvScriptEngine::~OvScriptEngine()
{
  if (OvFoundation::OvMainTaskManager::msInstance != nullptr)
    OvFoundation::OvMainTaskManager::msInstance->removeTask(*mResumeCoroutinesTask,
                                                            OvFoundation::OvCompositeTask::eActionAnyTime);
  delete mResumeCoroutinesTask;
  mResumeCoroutinesTask = nullptr;
  if (mDebugEntity != nullptr)
    mDebugEntity->destroy();
  mDebugEntity = nullptr;
  closeLuaState();
  auto& engines = liveEngines();
  engines.erase(std::remove(engines.begin(), engines.end(), this), engines.end());
}

OvScriptEngine* OvScriptEngine::cast(OvObject* object)
{
  return dynamic_cast<OvScriptEngine*>(object);
}

const OvType& OvScriptEngine::getObjectType() const
{
  return getType();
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
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  initializeType();
  staticInitialize();
}

void OvScriptEngine::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  staticFinalize();
  finalizeType();
}

void OvScriptEngine::initializeType()
{
  if (msType != nullptr)
    return;
  OvObject::initializeType();
  msType = new OvType("OvScriptEngine", OvObject::msType, 0);
  msType->setObjectFactoryMethod(&OvScriptEngine::factory);
}

void OvScriptEngine::finalizeType()
{
  delete msType;
  msType = nullptr;
}

void OvApplication::initializeScriptingClasses()
{
  OvScriptEngine::initializeClass();
  OvLuaBinder::initializeClass();
}

void OvApplication::finalizeScriptingClasses()
{
  OvScriptEngine::finalizeClass();
  OvLuaBinder::finalizeClass();
}

// ---- State

void OvScriptEngine::resetLuaState()
{
  closeLuaState();
  mLuaState = luaL_newstate();
  luaL_openlibs(mLuaState);
  bind();
}

void OvScriptEngine::bind()
{
  lua_pushcfunction(mLuaState, &OvScriptEngine::bindClassFunc);
  lua_setglobal(mLuaState, "bindClass");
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
  while (!mBoundInstances.empty())
    unbindInstance(mBoundInstances.begin()->first);
  mBoundClasses.clear();
  mNbCoroutines = 0;
  if (mLuaState != nullptr) {
    lua_State* state = mLuaState;
    lua_close(state);
    OvLuaBinder::forgetLuaState(state);
    mLuaState = nullptr;
  }
}

void OvScriptEngine::unbindInstance(OvObject* object)
{
  auto found = mBoundInstances.find(object);
  if (found == mBoundInstances.end())
    return;
  const std::string name = found->second;
  mBoundInstances.erase(found);
  if (mLuaState != nullptr) {
    lua_pushnil(mLuaState);
    lua_setglobal(mLuaState, name.c_str());
  }
  unboundSignal(object, name);
}

void OvScriptEngine::addCoroutine(int /*index*/)
{
  ++mNbCoroutines;
}

// ---- Running

bool OvScriptEngine::executeChunk(const std::string& chunk)
{
  lua_State* L = mLuaState;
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
  const int top = lua_gettop(L);
  if (!breakpoints.empty())
    mBreakpoints[chunkName] = breakpoints;
  if (luaL_loadbufferx(L, chunk.data(), chunk.size(), chunkName.c_str(), cTextOnly) != LUA_OK) {
    output(popErrorText(L));
    lua_settop(L, top);
    return false;
  }
  const bool result = executeFunctionOnTop();
  lua_settop(L, top);
  return result;
}

bool OvScriptEngine::executeFunctionOnTop()
{
  lua_State* L = mLuaState;
  const int top = lua_gettop(L);
  if (lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK) {
    output(popErrorText(L));
    return false;
  }
  const int nbResults = lua_gettop(L) - top + 1;
  for (int i = 0; i < nbResults; ++i) {
    const int index = top + i;
    if (lua_type(L, index) == LUA_TTHREAD)
      addCoroutine(index);
  }
  if (mReturnValuesOutput)
    printResults();
  return true;
}

void OvScriptEngine::printResults() const
{
  lua_State* L = mLuaState;
  const int n = lua_gettop(L);
  lua_getglobal(L, "print");
  if (lua_isfunction(L, -1)) {
    lua_insert(L, 1);
    if (lua_pcall(L, n, 0, 0) != LUA_OK)
      output(popErrorText(L));
  }
  lua_settop(L, 0);
}

bool OvScriptEngine::executeChunktWithReturnValues(const std::string& chunk, std::vector<OvField>& results)
{
  lua_State* L = mLuaState;
  OvLuaBinder binder(L);
  const int top = lua_gettop(L);
  if (loadText(L, chunk) != LUA_OK) {
    output(popErrorText(L));
    lua_settop(L, top);
    return false;
  }
  const bool result = executeFunctionOnTop();
  if (result)
    for (int i = top + 1; i <= lua_gettop(L); ++i)
      results.push_back(binder.checkField(i));
  lua_settop(L, top);
  return result;
}

namespace {

// Makes the file's folder current (process and thread); false when the path names no
// folder and file.
bool enterScriptFolder(const std::string& path, std::string& fileName)
{
  OvFoundation::OvResourceInformation information(OvFoundation::OvURL(path, OvFoundation::OvURL::eLocalPath));
  std::string directory;
  if (!information.getLocalDirectory(directory) || !information.getFileName(fileName))
    return false;
  const OvFoundation::OvURL folder(directory, OvFoundation::OvURL::eLocalPath);
  OvFoundation::OvResource::pushCurrentDirectory(folder);
  OvFoundation::OvResource::pushThreadDirectory(OvFoundation::OvThread::getCurrentThreadID(), folder);
  return true;
}

void leaveScriptFolder()
{
  OvFoundation::OvResource::popThreadDirectory(OvFoundation::OvThread::getCurrentThreadID());
  OvFoundation::OvResource::popCurrentDirectory();
}

} // namespace

bool OvScriptEngine::executeScript(const std::string& path)
{
  lua_State* L = mLuaState;
  const int top = lua_gettop(L);
  std::string fileName;
  if (!enterScriptFolder(path, fileName))
    return false;
  bool result = false;
  if (loadFile(L, fileName.c_str()) != LUA_OK) {
    output(popErrorText(L));
  } else {
    result = executeFunctionOnTop();
  }
  lua_settop(L, top);
  leaveScriptFolder();
  return result;
}

std::vector<OvField> OvScriptEngine::executeScriptWithReturnValues(const std::string& path)
{
  std::vector<OvField> results;
  lua_State* L = mLuaState;
  const int top = lua_gettop(L);
  std::string fileName;
  if (!enterScriptFolder(path, fileName))
    return results;
  if (loadFile(L, fileName.c_str()) != LUA_OK) {
    output(popErrorText(L));
  } else if (lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK) {
    output(popErrorText(L));
  } else {
    OvLuaBinder binder(L);
    for (int i = top + 1; i <= lua_gettop(L); ++i)
      results.push_back(binder.checkField(i));
  }
  lua_settop(L, top);
  leaveScriptFolder();
  return results;
}

bool OvScriptEngine::callLuaFunction(const std::string& name, const std::vector<OvField>& arguments,
                                     std::vector<OvField>& results)
{
  lua_State* L = mLuaState;
  OvLuaBinder binder(L);
  lua_settop(L, 0);
  bool result = false;
  lua_getglobal(L, name.c_str());
  if (lua_isfunction(L, -1) && lua_checkstack(L, static_cast<int>(arguments.size()) + 8)) {
    for (const OvField& argument : arguments)
      binder.pushField(argument);
    if (lua_pcall(L, static_cast<int>(arguments.size()), LUA_MULTRET, 0) != LUA_OK) {
      output(popErrorText(L));
    } else {
      for (int i = 1; i <= lua_gettop(L); ++i)
        results.push_back(binder.checkField(i));
      result = true;
    }
  }
  lua_settop(L, 0);
  return result;
}

bool OvScriptEngine::callLuaFunction(int reference)
{
  lua_State* L = mLuaState;
  const int top = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
  bool result = false;
  if (lua_isfunction(L, -1)) {
    if (lua_pcall(L, 0, 0, 0) != LUA_OK)
      output(popErrorText(L));
    else
      result = true;
  }
  lua_settop(L, top);
  return result;
}

bool OvScriptEngine::checkChunkSyntax(const std::string& chunk, std::string& error) const
{
  lua_State* L = mLuaState;
  const int top = lua_gettop(L);
  const bool ok = loadText(L, chunk) == LUA_OK;
  if (!ok)
    error = popErrorText(L);
  lua_settop(L, top);
  return ok;
}

bool OvScriptEngine::checkScriptSyntax(const std::string& path, std::string& error) const
{
  lua_State* L = mLuaState;
  const int top = lua_gettop(L);
  const bool ok = loadFile(L, path.c_str()) == LUA_OK;
  if (!ok)
    error = popErrorText(L);
  lua_settop(L, top);
  return ok;
}

void OvScriptEngine::setLuaVariable(const std::string& name, const OvField& value)
{
  OvLuaBinder binder(mLuaState);
  binder.pushField(value);
  lua_setglobal(mLuaState, name.c_str());
}

void OvScriptEngine::removeLuaVariable(const std::string& name)
{
  lua_pushnil(mLuaState);
  lua_setglobal(mLuaState, name.c_str());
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

unsigned OvScriptEngine::getNbSignals(bool inherited) const
{
  return inherited ? OvObject::getNbSignals(true) + cNbSignals : cNbSignals;
}

OvFoundation::OvSignal* OvScriptEngine::editSignal(const std::string& name)
{
  if (name == cSignalNames[0])
    return &mBoundSignal;
  if (name == cSignalNames[1])
    return &mUnboundSignal;
  return OvObject::editSignal(name);
}

OvFoundation::OvSignal* OvScriptEngine::editSignal(unsigned index)
{
  const unsigned inherited = OvObject::getNbSignals(true);
  if (index < inherited)
    return OvObject::editSignal(index);
  if (index == inherited)
    return &mBoundSignal;
  if (index == inherited + 1)
    return &mUnboundSignal;
  return nullptr;
}

std::string OvScriptEngine::getSignalName(const OvFoundation::OvSignal& signal)
{
  if (&signal == &mBoundSignal)
    return cSignalNames[0];
  if (&signal == &mUnboundSignal)
    return cSignalNames[1];
  return OvObject::getSignalName(signal);
}

unsigned OvScriptEngine::getSignalAccess(const OvFoundation::OvSignal& signal) const
{
  if (&signal == &mBoundSignal || &signal == &mUnboundSignal)
    return cSignalAccess;
  return OvObject::getSignalAccess(signal);
}

// ---- Binding reflected classes

bool OvScriptEngine::isClassBound(const OvType& type) const
{
  return std::find(mBoundClasses.begin(), mBoundClasses.end(), &type) != mBoundClasses.end();
}

namespace {

int bindOneClass(lua_State* L)
{
  const OvType* type = static_cast<const OvType*>(lua_touserdata(L, 1));
  OvScriptEngine* engine = static_cast<OvScriptEngine*>(lua_touserdata(L, 2));
  (void)engine;
  OvLuaBinder binder(L);
  binder.initLibrary(*type, &OvScriptEngine::defaultInstanceCreator, &OvScriptEngine::defaultInstanceDestructor,
                     &OvScriptEngine::defaultInstanceGarbageCollection);
  {
    OvType::OvNamedMethodVector methods;
    type->getAllMethods(methods, false);
    binder.addMethods(*type, methods, &OvScriptEngine::methodDispatcher);
  }
  {
    OvType::OvNamedMethodVector methods;
    type->getAllStaticMethods(methods, false);
    binder.addMethods(*type, methods, &OvScriptEngine::staticMethodDispatcher);
  }
  {
    OvType::OvEnumValueVector values;
    type->getAllEnumValues(values, false);
    std::vector<std::pair<std::string, int>> pairs(values.begin(), values.end());
    binder.addEnumValues(*type, pairs);
  }
  return 0;
}

} // namespace

bool OvScriptEngine::bindClass(const OvType& type)
{
  if (isClassBound(type))
    return true;
  if (type.getParent() != nullptr && !bindClass(*type.getParent()))
    return false;
  lua_State* L = mLuaState;
  const int top = lua_gettop(L);
  lua_pushcfunction(L, &bindOneClass);
  lua_pushlightuserdata(L, const_cast<OvType*>(&type));
  lua_pushlightuserdata(L, this);
  if (lua_pcall(L, 2, 0, 0) != LUA_OK) {
    OvFoundation::OvException::create("Internal lua error : " + popErrorText(L));
    lua_settop(L, top);
    return false;
  }
  lua_settop(L, top);
  mBoundClasses.push_back(&type);
  return true;
}

int OvScriptEngine::bindClassFunc(lua_State* L)
{
  const char* name = luaL_checkstring(L, 1);
  const OvType* type = OvType::getType(name);
  bool bound = false;
  if (type != nullptr && msScriptEngine != nullptr && msScriptEngine->mLuaState == L)
    bound = msScriptEngine->bindClass(*type);
  lua_pushboolean(L, bound ? 1 : 0);
  return 1;
}

namespace {

// Converts the Lua arguments from `first` for the method's parameters into `arguments`,
// which the state owns (a conversion may raise).
void methodArguments(OvLuaBinder& binder, const OvFoundation::OvMethod& method, int first,
                     std::vector<OvField>& arguments)
{
  const unsigned count = method.getNbParameters();
  arguments.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    const int index = first + static_cast<int>(i);
    if (const OvType* type = method.getParameterOvType(i))
      arguments.push_back(binder.checkField(index, *type));
    else
      arguments.push_back(binder.checkField(index, method.getParameterType(i)));
  }
}

int pushMethodResult(lua_State* L, OvLuaBinder& binder, const OvField& result, int base)
{
  if (result.isOfType<std::vector<OvField>>()) {
    const std::vector<OvField>& list = result.getValue<std::vector<OvField>>();
    if (!lua_checkstack(L, static_cast<int>(list.size()) + 4))
      return 0;
    for (const OvField& element : list)
      binder.pushField(element);
    return lua_gettop(L) - base;
  }
  binder.pushField(result);
  return lua_gettop(L) - base;
}

int dispatch(lua_State* L, bool instance)
{
  const OvType* type = static_cast<const OvType*>(lua_touserdata(L, lua_upvalueindex(1)));
  const OvFoundation::OvMethod* method =
      static_cast<const OvFoundation::OvMethod*>(lua_touserdata(L, lua_upvalueindex(2)));
  if (type == nullptr || method == nullptr)
    return luaL_error(L, "Invalid method");
  OvObject* object = nullptr;
  if (instance) {
    object = OvLuaBinder(L).checkUserType(1, *type);
    lua_remove(L, 1);
  }
  // The owned list goes below the arguments, so that a missing argument reads as none.
  std::vector<OvField>* owned = pushLuaOwned<std::vector<OvField>>(L);
  lua_insert(L, 1);
  {
    OvLuaBinder binder(L);
    methodArguments(binder, *method, 2, *owned);
  }
  std::vector<OvField> arguments;
  arguments.swap(*owned);
  lua_remove(L, 1);
  const int base = lua_gettop(L);
  return protectedBody(L, [&](std::string& failure) -> int {
    OvLuaBinder binder(L);
    OvField result;
    if (instance && object == nullptr) {
      failure = "Method call on a destroyed object";
      return 0;
    }
    if (!method->invoke(object, result, arguments)) {
      failure = "Method call failed";
      return 0;
    }
    if (!method->getHasReturn())
      return 0;
    return pushMethodResult(L, binder, result, base);
  });
}

} // namespace

int OvScriptEngine::methodDispatcher(lua_State* L)
{
  return dispatch(L, true);
}

int OvScriptEngine::staticMethodDispatcher(lua_State* L)
{
  return dispatch(L, false);
}

int OvScriptEngine::defaultInstanceCreator(lua_State* L)
{
  const OvType* type = static_cast<const OvType*>(lua_touserdata(L, lua_upvalueindex(1)));
  if (type == nullptr)
    return luaL_error(L, "defaultInstanceCreator() invalid type");
  const int nbArguments = lua_gettop(L) - 1;
  bool created = false;
  {
    OvLuaBinder binder(L);
    OvType::OvNamedMethodVector constructors;
    type->getConstructors(constructors);
    for (const auto& constructor : constructors) {
      if (static_cast<int>(constructor.second->getNbParameters()) != nbArguments)
        continue;
      std::vector<OvField> arguments;
      for (int i = 0; i < nbArguments; ++i)
        arguments.push_back(binder.checkField(i + 2));
      OvField result;
      if (constructor.second->invoke(nullptr, result, arguments)) {
        lua_settop(L, 0);
        binder.pushField(result);
        created = true;
        break;
      }
    }
  }
  if (created)
    return 1;
  if (msScriptEngine != nullptr && msScriptEngine->mInstanceCreatorFallback != nullptr)
    return msScriptEngine->mInstanceCreatorFallback(L);
  return luaL_error(L, "defaultInstanceCreator() failure for %s", type->getName().c_str());
}

int OvScriptEngine::fallbackCreatorConstructor(lua_State* L)
{
  const OvType* type = static_cast<const OvType*>(lua_touserdata(L, lua_upvalueindex(1)));
  if (type == nullptr || lua_gettop(L) != 1 || type->getObjectFactoryMethod() == nullptr)
    return luaL_error(L, "defaultInstanceCreator() failure for %s", type != nullptr ? type->getName().c_str() : "?");
  OvObject* object = type->getObjectFactoryMethod()();
  if (object == nullptr)
    return luaL_error(L, "defaultInstanceCreator() failure for %s", type->getName().c_str());
  lua_settop(L, 0);
  OvLuaBinder(L).pushUserType(*object);
  return 1;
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
  void** slot = static_cast<void**>(lua_touserdata(L, 1));
  *slot = nullptr;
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
  lua_getfield(L, -1, "_refcounted");
  const bool counted = lua_toboolean(L, -1) != 0;
  lua_pop(L, 2);
  if (!counted)
    return 0;
  void** slot = static_cast<void**>(lua_touserdata(L, 1));
  OvObject* object = slot != nullptr ? static_cast<OvObject*>(*slot) : nullptr;
  if (object == nullptr)
    return 0;
  *slot = nullptr;
  if (OvFoundation::OvReferenceCounted* reference = dynamic_cast<OvFoundation::OvReferenceCounted*>(object)) {
    reference->removeReference();
  } else if (OvGraphics::OvGraphicsObject* graphics = OvGraphics::OvGraphicsObject::cast(object)) {
    graphics->removeReference();
    graphics->destroy();
  }
  return 0;
}
