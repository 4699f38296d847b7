#pragma once

#include "OvApplicationExport.h"

#include "LuaPackage/OvLuaCompat.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSignal2.h"
#include "SystemPackage/OvTask.h"
#include "SystemPackage/OvTimer.h"

#include <list>
#include <map>
#include <string>
#include <vector>

namespace OvFoundation {
class OvDynamicObject;
class OvType;
} // namespace OvFoundation

namespace OvApplication {

class OvLuaDebugger;
class OvScriptEngine;

// The task that resumes the engine's coroutines every tick of the main task loop. Owned by
// its engine; its timer starts at construction.
class OV_APPLICATION_API OvResumeCoroutinesTask : public OvFoundation::OvTask
{
public:
  explicit OvResumeCoroutinesTask(OvScriptEngine& engine);
  ~OvResumeCoroutinesTask() override;
  void update() override;
  const OvFoundation::OvTimer& getTimer() const { return mTimer; }

private:
  OvScriptEngine& mEngine;
  OvFoundation::OvTimer mTimer;
};

// The Lua script engine: one Lua state (standard libraries, "bindClass", luabind and the
// engine's value types), chunks and script files run in it, global functions called with
// fields, every Lua error sent as a message through `output`. The singleton is made by the
// library start-up (initializeScriptingClasses) and reached through get(). GUI thread only;
// no lock; no operation throws.
class OV_APPLICATION_API OvScriptEngine : public OvFoundation::OvObject
{
public:
  typedef void (*OvPrintCallback)(const std::string& message);
  typedef OvFoundation::OvSignal2<OvFoundation::OvObject*, const std::string&> OvBindingSignal;

  static OvScriptEngine& get() { return *msScriptEngine; }
  static bool exists() { return msScriptEngine != nullptr; }
  static OvScriptEngine* cast(OvFoundation::OvObject* object);
  static const OvFoundation::OvType& getType() { return *msType; }
  const OvFoundation::OvType& getObjectType() const override;

  static void staticInitialize();
  static void staticFinalize();
  static void initializeClass();
  static void finalizeClass();

  lua_State* editLuaState() { return mLuaState; }
  // Closes the state and builds a new one.
  void resetLuaState();
  // Releases everything bound to the state and closes it.
  void closeLuaState();

  // True when the chunk compiled and ran without error; errors go to output. The stack is
  // left at its height.
  bool executeChunk(const std::string& chunk);
  // Compiled under `chunkName`; a non-empty breakpoint list replaces the one of that name.
  bool executeChunk(const std::string& chunk, const std::string& chunkName, const std::list<int>& breakpoints);
  // Runs the chunk and appends its results, converted, to `results` (not cleared first).
  bool executeChunktWithReturnValues(const std::string& chunk, std::vector<OvFoundation::OvField>& results);
  // Runs a local Lua file with its folder as working directory and thread resource directory,
  // both restored afterwards. False for a file that cannot be found, compiled or run.
  bool executeScript(const std::string& path);
  // The file's results; empty on any failure.
  std::vector<OvFoundation::OvField> executeScriptWithReturnValues(const std::string& path);
  // Calls the global function `name`; its results are appended to `results` on success.
  bool callLuaFunction(const std::string& name, const std::vector<OvFoundation::OvField>& arguments,
                       std::vector<OvFoundation::OvField>& results);
  // Calls the function kept under a registry reference, without arguments or results.
  bool callLuaFunction(int reference);
  bool checkChunkSyntax(const std::string& chunk, std::string& error) const;
  bool checkScriptSyntax(const std::string& path, std::string& error) const;
  void setLuaVariable(const std::string& name, const OvFoundation::OvField& value);
  void removeLuaVariable(const std::string& name);

  // The message path: the print callback when one is set, else the exception handlers.
  static void output(const std::string& message);
  static void setPrintCallback(OvPrintCallback callback) { msPrintCallback = callback; }
  void setReturnValuesOutput(bool value) { mReturnValuesOutput = value; }
  bool areReturnValuesOutput() const { return mReturnValuesOutput; }
  static const std::vector<std::string>& getLuaKeywords() { return msLuaKeywords; }

  void setLuaDebugger(OvLuaDebugger* debugger) { mLuaDebugger = debugger; }
  OvLuaDebugger* getLuaDebugger() const { return mLuaDebugger; }
  OvFoundation::OvDynamicObject* getDebugEntity() const { return mDebugEntity; }
  const std::map<std::string, std::list<int>>& getBreakpoints() const { return mBreakpoints; }
  unsigned getNbCoroutines() const { return mNbCoroutines; }
  OvResumeCoroutinesTask* getResumeCoroutinesTask() const { return mResumeCoroutinesTask; }

  // Binds a reflected class (its parents first) into the state; a bound class is skipped.
  // False when the binding failed (reported to the exception handlers).
  bool bindClass(const OvFoundation::OvType& type);
  bool isClassBound(const OvFoundation::OvType& type) const;
  void unbindInstance(OvFoundation::OvObject* object);
  // Registers the coroutine at the stack position; its ticking comes with the coroutine
  // support.
  void addCoroutine(int index);

  void boundSignal(OvFoundation::OvObject* object, const std::string& name) const;
  void unboundSignal(OvFoundation::OvObject* object, const std::string& name) const;
  unsigned getNbSignals(bool inherited) const override;
  OvFoundation::OvSignal* editSignal(const std::string& name) override;
  OvFoundation::OvSignal* editSignal(unsigned index) override;
  std::string getSignalName(const OvFoundation::OvSignal& signal) override;
  unsigned getSignalAccess(const OvFoundation::OvSignal& signal) const override;

  // The Lua C functions the engine gives to the binder.
  static int defaultInstanceCreator(lua_State* state);
  static int fallbackCreatorConstructor(lua_State* state);
  static int defaultInstanceDestructor(lua_State* state);
  static int defaultInstanceGarbageCollection(lua_State* state);
  static int methodDispatcher(lua_State* state);
  static int staticMethodDispatcher(lua_State* state);
  static int bindClassFunc(lua_State* state);

  static OvFoundation::OvObject* factory();

  static OvFoundation::OvType* msType;
  static bool msIsClassInitialized;
  static OvScriptEngine* msScriptEngine;
  static std::vector<std::string> msLuaKeywords;
  static OvPrintCallback msPrintCallback;
  static int msStackDumpCount;

protected:
  OvScriptEngine();
  ~OvScriptEngine() override;

private:
  OvScriptEngine(const OvScriptEngine&) = delete;
  OvScriptEngine& operator=(const OvScriptEngine&) = delete;

  static void initializeType();
  static void finalizeType();

  bool executeFunctionOnTop();
  void printResults() const;
  void bind();
  void bind1();
  void bind2();
  void bind3();
  void bind4();

  lua_State* mLuaState;
  std::vector<const OvFoundation::OvType*> mBoundClasses;
  std::map<OvFoundation::OvObject*, std::string> mBoundInstances;
  lua_CFunction mInstanceCreator;
  lua_CFunction mInstanceCreatorFallback;
  lua_CFunction mInstanceDestructor;
  OvResumeCoroutinesTask* mResumeCoroutinesTask;
  uint32_t mNbCoroutines;
  bool mReturnValuesOutput;
  std::map<std::string, std::list<int>> mBreakpoints;
  OvFoundation::OvDynamicObject* mDebugEntity;
  bool mResumeRequested;
  bool mStepRequested;
  OvLuaDebugger* mLuaDebugger;
  mutable OvBindingSignal mBoundSignal;
  mutable OvBindingSignal mUnboundSignal;
  bool mIsAlive;
};

// The scripting start-up and shut-down of the library: the script engine, then the binder
// (its converters and global functions into the engine's state).
OV_APPLICATION_API void initializeScriptingClasses();
OV_APPLICATION_API void finalizeScriptingClasses();

} // namespace OvApplication
