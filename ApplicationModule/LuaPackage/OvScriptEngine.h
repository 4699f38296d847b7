#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvApplicationExport.h"

#include "LuaPackage/OvLuaCompat.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvDestroyingPointer.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvObjectModificationType.h"
#include "ObjectPackage/OvSignal2.h"
#include "SystemPackage/OvTask.h"
#include "SystemPackage/OvTimer.h"

#include <list>
#include <typeinfo>
#include <map>
#include <string>
#include <vector>

namespace OvFoundation {
class OvAttributeInterface;
class OvDynamicObject;
class OvFunction;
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

  static void staticInitialize();
  static void staticFinalize();

  lua_State* editLuaState() { return mLuaState; }
  // Closes the state and builds a new one.
  void resetLuaState();
  // Releases everything bound to the state and closes it.
  void closeLuaState();
  // Both refuse, with a report, while a script runs on the state (stopped at a break, or
  // calling the host): it would go on in a state that is gone.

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
  OvFoundation::OvDynamicObject* getDebugEntity() const { return mDebugEntity.get(); }
  const std::map<std::string, std::list<int>>& getBreakpoints() const { return mBreakpoints; }
  unsigned getNbCoroutines() const { return mNbCoroutines; }
  OvResumeCoroutinesTask* getResumeCoroutinesTask() const { return mResumeCoroutinesTask; }

  // Binds a reflected class (its parents first) into the state; a bound class is skipped.
  // False when the binding failed (the text goes to output).
  bool bindClass(const OvFoundation::OvType& type);
  // Every registered type, continuing after failures.
  void bindAllClasses();
  bool isClassBound(const OvFoundation::OvType& type) const;

  // A global Lua function of that name calling `function` (owned by the engine from here on,
  // deleted when the state closes; on -1 the caller keeps it). Several functions under one
  // name are overloads picked by argument count. -1 for a null function or a refused name,
  // else 0.
  int bindFunction(const std::string& name, OvFoundation::OvFunction* function);
  // The object as the global `name`, unbound when it is destroyed. -1 null object or refused
  // name, 0 already bound (under any name), 1 bound, -2 Lua error (reported as an exception).
  int bindInstance(OvFoundation::OvObject* object, const std::string& name);
  // -1 null object, 0 not bound, 1 unbound (the global is nil afterwards).
  int unbindInstance(OvFoundation::OvObject* object);
  // -1 when nothing is bound under the name, else the result for that object.
  int unbindInstance(const std::string& name);
  bool isInstanceBound(OvFoundation::OvObject* object, std::string& name) const;
  OvFoundation::OvObject* getInstance(const std::string& name) const;
  // A new engine (owned by the caller) with this one's bound classes and objects, not its
  // functions; null when copying failed.
  OvScriptEngine* clone();
  // The Lua name of the class luabind binds for that run-time type.
  bool getBoundTypeName(const std::type_info* type, std::string& name) const;

  void setInstanceCreator(lua_CFunction function) { mInstanceCreator = function; }
  lua_CFunction getInstanceCreator() const { return mInstanceCreator; }
  void setInstanceCreatorFallback(lua_CFunction function) { mInstanceCreatorFallback = function; }
  lua_CFunction getInstanceCreatorFallback() const { return mInstanceCreatorFallback; }
  void setInstanceDestructor(lua_CFunction function) { mInstanceDestructor = function; }
  lua_CFunction getInstanceDestructor() const { return mInstanceDestructor; }

  // The engine whose state `state` is or is a thread of; null for a state no engine owns.
  static OvScriptEngine* fromLuaState(lua_State* state);

  // ---- Coroutines: resumed once per tick of the main task loop with the elapsed seconds.
  // Compiles the chunk into a new coroutine and resumes it once; one that yields stays
  // registered. False on a compile or run error (text to output).
  bool executeChunkAsCoroutine(const std::string& chunk);

  // ---- Debugging. The hook publishes lines, calls and variables on the debug entity and
  // stops at breakpoints of functions (never of a main chunk) until resume() or step() is
  // called from the debugger's update. A stop with no debugger attached does not wait. The
  // hook reaches the coroutines made before it was set as well. A step released from a stop
  // ends with the script it was asked in; one asked while nothing is stopped stops at the
  // next line of a function that runs.
  void setHook();
  static void hook(lua_State* state, lua_Debug* record);
  bool needToBreak(const std::string& source, int line) const;
  void resume() { mResumeRequested = true; }
  void step() { mStepRequested = true; }
  OvFoundation::OvAttributeInterface* getOrCreateLuaDebuggerParameter(const std::string& name,
                                                                      const std::string& metadata);
  OvFoundation::OvAttributeInterface* addOrEditLuaDebuggerParameter(const std::string& name,
                                                                    const OvFoundation::OvField& value,
                                                                    const std::string& metadata);
  void getLocalVariables(lua_State* state, lua_Debug* record);
  void getGlobalVariables(lua_State* state, lua_Debug* record);
  // Sends the stack of `state` (the singleton's when null) to output; always 1.
  static int dumpStack(lua_State* state, const std::string& name);
  // True (and the stack dumped) when the stack is not empty.
  bool assertEmptyStack(lua_State* state, const std::string& name) const;

  void boundSignal(OvFoundation::OvObject* object, const std::string& name) const;
  void unboundSignal(OvFoundation::OvObject* object, const std::string& name) const;

  // The Lua C functions the engine gives to the binder.
  static int defaultInstanceCreator(lua_State* state);
  static int fallbackCreatorConstructor(lua_State* state);
  static int fallbackCreatorFail(lua_State* state);
  static int defaultInstanceDestructor(lua_State* state);
  static int defaultInstanceGarbageCollection(lua_State* state);
  static int invokeMethodFunc(lua_State* state);
  static int invokeStaticMethodFunc(lua_State* state);
  static int bindClassFunc(lua_State* state);
  // Tries the type's constructors taking as many parameters as there are arguments above
  // the class table; sets the stack height to 0. True when one accepted them.
  static bool findAndCallConstructor(lua_State* state, const OvFoundation::OvType* type, OvFoundation::OvField& result);

  static OvFoundation::OvObject* factory();

  OV_CLASS_REGISTRATION(OvScriptEngine)
  OV_CLASS_SIGNALS(OvScriptEngine)
  static OvScriptEngine* msScriptEngine;
  static std::vector<std::string> msLuaKeywords;
  static OvPrintCallback msPrintCallback;
  static int msStackDumpCount;

protected:
  OvScriptEngine();
  ~OvScriptEngine() override;
  // Unbinds an object sending its destruction.
  void objectModifiedSlot(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType kind,
                          const std::string& name, unsigned index);

  friend class OvResumeCoroutinesTask;

private:
  OvScriptEngine(const OvScriptEngine&) = delete;
  OvScriptEngine& operator=(const OvScriptEngine&) = delete;

  bool bindClassPrivate(const OvFoundation::OvType& type);
  bool unprotected_bindInstance(OvFoundation::OvObject& object, const std::string& name);
  bool copyFrom(OvScriptEngine& source);
  void unprotected_copyFrom(OvScriptEngine& source);
  static int bindInstanceFunc(lua_State* state);
  static int copyFromFunc(lua_State* state);
  // Registers the coroutine at the stack position (anything else is ignored).
  void addCoroutine(int index);
  void resumeCoroutines(double seconds);
  // True while a script runs on the state; `function` is named in the refusal reported then.
  bool refusesToCloseWhileRunning(const char* function) const;
  void closeLuaStateNow();
  // The last entries of the "Callstack" log kept on the debug entity.
  static const size_t cCallstackEntries = 1000;
  // Held while script code that the engine starts runs: a step released from a stop does
  // not outlive the outermost run it was asked in.
  struct OvRun
  {
    explicit OvRun(OvScriptEngine& engine)
      : mEngine(engine)
    {
      ++mEngine.mRunDepth;
    }
    ~OvRun()
    {
      if (--mEngine.mRunDepth == 0 && mEngine.mStepAfterStop) {
        mEngine.mStepRequested = false;
        mEngine.mStepAfterStop = false;
      }
    }
    OvRun(const OvRun&) = delete;
    OvRun& operator=(const OvRun&) = delete;
    OvScriptEngine& mEngine;
  };
  // Gives `thread` the engine's hook when the state's main thread has it, and takes it away
  // when the main thread no longer has it; other hooks are left alone.
  void shareHook(lua_State* thread) const;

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
  std::map<std::string, std::vector<OvFoundation::OvFunction*>> mBoundFunctions;
  // The "Callstack" log: its text and the length of each of its entries, oldest first.
  std::string mCallstackText;
  std::list<size_t> mCallstackLengths;
  lua_CFunction mInstanceCreator;
  lua_CFunction mInstanceCreatorFallback;
  lua_CFunction mInstanceDestructor;
  OvResumeCoroutinesTask* mResumeCoroutinesTask;
  uint32_t mNbCoroutines;
  bool mReturnValuesOutput;
  std::map<std::string, std::list<int>> mBreakpoints;
  OvFoundation::OvDestroyingPointer<OvFoundation::OvDynamicObject> mDebugEntity;
  bool mResumeRequested;
  bool mStepRequested;
  // The step pending was released from a stop of the current run.
  bool mStepAfterStop;
  unsigned mRunDepth;
  OvLuaDebugger* mLuaDebugger;
  mutable OvBindingSignal mBoundSignal;
  mutable OvBindingSignal mUnboundSignal;
};

// The scripting start-up and shut-down of the library: the script engine, then the binder
// (its converters and global functions into the engine's state).
OV_APPLICATION_API void initializeScriptingClasses();
OV_APPLICATION_API void finalizeScriptingClasses();

} // namespace OvApplication
