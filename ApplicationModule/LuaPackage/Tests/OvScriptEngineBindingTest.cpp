/*
 * Exercises the Lua script engine from both sides: host calls bind classes, functions and
 * instances or run chunks, and small Lua expressions then read back what the scripts see. Errors
 * are checked through the collected messages, coroutines by ticking the main task loop, and
 * breakpoints by debuggers that record each stop and answer it with a step or a resume. The tests
 * work on one shared engine, so they clear the globals, hooks and endless coroutines they leave,
 * or reset the Lua state. A debugger has to be attached and the hook set before the chunk that
 * should stop runs.
 */
#include "LuaPackage/OvLuaDebugger.h"
#include "LuaPackage/Tests/OvLuaTestSupport.h"

#include "AnimationPackage/OvController.h"
#include "AnimationPackage/OvFunction.h"
#include "AnimationPackage/OvSequence.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "SystemPackage/OvMainTaskManager.h"

#include <QStringList>

#include <cmath>
#include <unistd.h>
#include <cstdio>
#include <functional>
#include <list>
#include <thread>

using namespace OvApplication;
using namespace OvApplication::Testing;
using OvFoundation::OvField;
using OvFoundation::OvObject;

namespace {

// A function of `count` number arguments answering `tag`, or, with tag < 0, the list of its
// arguments doubled.
class OvTaggedFunction : public OvFoundation::OvFunction
{
public:
  OvTaggedFunction(unsigned count, double tag)
    : mCount(count)
    , mTag(tag)
  {
  }
  // Refuses a wrong argument count by returning false, which makes the call fail in the script.
  // With the count right, a tag of zero or more is the answer itself; a negative tag switches to
  // the list form.
  bool invoke(OvField& result, const std::vector<OvField>& arguments) const override
  {
    if (arguments.size() != mCount)
      return false;
    if (mTag >= 0) {
      result = OvField(mTag);
      return true;
    }
    // A list result shows how several values reach a script: with arguments 1, 2 and 3 the list is
    // 2, 4, 6, and the script receives three separate results.
    std::vector<OvField> list;
    for (const OvField& argument : arguments)
      list.push_back(OvField(argument.getValue<double>() * 2));
    result = OvField(list);
    return true;
  }
  unsigned getNbArguments() const override { return mCount; }
  const std::type_info& getArgumentRTTIType(unsigned) const override { return typeid(double); }
  const OvFoundation::OvType* getArgumentOvType(unsigned) const override { return nullptr; }
  const std::type_info& getResultRTTIType() const override { return typeid(double); }
  const OvFoundation::OvType* getResultOvType() const override { return nullptr; }
  // The copy carries the same count and tag, so it accepts the same calls and gives the same
  // answers as its source.
  OvFoundation::OvFunction* clone() const override { return new OvTaggedFunction(mCount, mTag); }

private:
  unsigned mCount;
  double mTag;
};

// A function of no arguments that makes the host do `action`.
class OvHostActionFunction : public OvFoundation::OvFunction
{
public:
  explicit OvHostActionFunction(std::function<void()> action)
    : mAction(std::move(action))
  {
  }
  bool invoke(OvField& result, const std::vector<OvField>&) const override
  {
    // Runs synchronously inside the script's call, so whatever the action does to the engine
    // happens while Lua code is still active below it.
    mAction();
    result = OvField(true);
    return true;
  }
  unsigned getNbArguments() const override { return 0; }
  const std::type_info& getArgumentRTTIType(unsigned) const override { return typeid(void); }
  const OvFoundation::OvType* getArgumentOvType(unsigned) const override { return nullptr; }
  const std::type_info& getResultRTTIType() const override { return typeid(bool); }
  const OvFoundation::OvType* getResultOvType() const override { return nullptr; }
  // Copies the std::function as well, so both objects can run the action independently; anything
  // the action captured by pointer or reference stays shared between them.
  OvFoundation::OvFunction* clone() const override { return new OvHostActionFunction(mAction); }

private:
  std::function<void()> mAction;
};

// Slot target that logs binding signals in the order they arrive. Names are copied, so they
// outlast the signal. Object pointers are kept for comparison alone, since an entry may refer to
// an object that has been destroyed by the time it is read.
struct OvBindingWatcher : public OvFoundation::OvHasSlots
{
  void unbound(OvObject* object, const std::string& name) { events.emplace_back(object, name); }
  void bound(OvObject* object, const std::string& name) { boundEvents.emplace_back(object, name); }
  std::vector<std::pair<OvObject*, std::string>> boundEvents;
  std::vector<std::pair<OvObject*, std::string>> events;
};

// Values of three different kinds, so that a script can check both the number of results and their
// order when a method returns a list.
std::vector<OvField> threeFields()
{
  return {OvField(1.0), OvField(std::string("two")), OvField(true)};
}

// A method without a return value; a script that calls it still receives one result, which the
// test counts with select.
void nothingBack() {}

// Answers 1 where the static method of the same name answers 2, so the number a script gets tells
// which of the two was called.
double answerInstance()
{
  return 1;
}

double answerStatic()
{
  return 2;
}

// Needs two arguments, which lets a call with one or none show how a refused invocation is
// reported.
double sumOf(double a, double b)
{
  return a + b;
}

// A controller that drives nothing.
class OvIdleController : public OvFoundation::OvController
{
public:
  void update(float /*time*/) override {}
};

// One update of the task manager is one tick for the engines' coroutines. The assertion returns
// from this helper and not from the calling test, so without a manager the test records a failure
// and carries on without a tick.
void tickMainLoop()
{
  ASSERT_NE(nullptr, OvFoundation::OvMainTaskManager::msInstance);
  OvFoundation::OvMainTaskManager::msInstance->update();
}

} // namespace

// Undoes the debugging setup that a test may have left on the shared engine, before the base
// fixture does its own cleanup.
class OvScriptEngineBindingTest : public OvLuaTest
{
protected:
  void TearDown() override
  {
    // A null function with an empty mask turns the hook off, so that later chunks run without
    // stopping or publishing values.
    lua_sethook(state(), nullptr, 0, 0);
    // The debuggers are local variables of the test bodies and are already gone here, so the
    // engine must drop its pointer before anything could reach a stop.
    engine().setLuaDebugger(nullptr);
    OvLuaTest::TearDown();
  }
};

TEST_F(OvScriptEngineBindingTest, ScriptsBindClassesByName)
{
  ASSERT_TRUE(engine().executeChunk("bindClass('OvDynamicObject')"));
  EXPECT_EQ("table", text("type(OvDynamicObject)"));
  // Binding a class brings its base class along: the script named OvDynamicObject alone, yet
  // OvObject has a table as well.
  EXPECT_EQ("table", text("type(OvObject)"));
  // Binding the same class twice keeps the existing table. Equality of tables in Lua is identity,
  // so a rebuilt table with the same content would fail here.
  EXPECT_EQ("true", text("(function() local t = OvDynamicObject bindClass('OvDynamicObject') "
                         "return t == OvDynamicObject end)()"));
  // An unknown class name is no script error: the call returns normally and no global appears. An
  // argument of the wrong type does raise one, and the number 12 is refused instead of being
  // turned into text.
  EXPECT_EQ("", failure("bindClass('NoSuchClassAnywhere')"));
  EXPECT_EQ("nil", text("NoSuchClassAnywhere"));
  EXPECT_NE(std::string::npos, failure("bindClass(12)").find("bad argument #1"));
  // The function gives the script nothing back, whether it bound a class or not.
  for (const char* name : {"OvDynamicObject", "NoSuchClassAnywhere"})
    EXPECT_EQ(0, number(std::string("select('#', bindClass('") + name + "'))")) << name;
}

TEST_F(OvScriptEngineBindingTest, FunctionsBindUnderValidNamesAndPickTheirOverloadByCount)
{
  // Names a function may not take: os is a standard library table, while is a reserved word, and
  // 1a and a-b are not Lua identifiers.
  struct
  {
    const char* name;
  } refused[] = {{"os"}, {"while"}, {"1a"}, {""}, {"a-b"}};
  for (const auto& row : refused) {
    // Lives on the stack, so a refused binding must neither keep the pointer nor delete the
    // function. The accepted functions further down are made with new and are not deleted by the
    // test.
    OvTaggedFunction function(0, 1);
    EXPECT_EQ(-1, engine().bindFunction(row.name, &function)) << row.name;
  }
  EXPECT_EQ(-1, engine().bindFunction("nullFunction", nullptr));

  // Two functions share one name and differ in argument count. One argument reaches the first and
  // gives 10, two reach the second and give 20, and a call without arguments fits neither and
  // fails.
  EXPECT_EQ(0, engine().bindFunction("pick", new OvTaggedFunction(1, 10)));
  EXPECT_EQ(0, engine().bindFunction("pick", new OvTaggedFunction(2, 20)));
  EXPECT_EQ(10, number("pick(5)"));
  EXPECT_EQ(20, number("pick(5, 6)"));
  EXPECT_NE("", failure("pick()"));
  // A list result gives one Lua result per element.
  EXPECT_EQ(0, engine().bindFunction("doubled", new OvTaggedFunction(3, -1)));
  EXPECT_EQ("2 4 6", text("(function() local a, b, c = doubled(1, 2, 3) return a .. ' ' .. b .. ' ' .. c end)()"));
}

TEST_F(OvScriptEngineBindingTest, InstancesBindOnceAndGoWithTheirObject)
{
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  object->setName("bound");
  // The return codes of bindInstance tell the outcomes apart: 1 for a new binding, 0 for an object
  // that is already bound, and -1 for a null object or a name that is not allowed, here the
  // reserved word end.
  EXPECT_EQ(-1, engine().bindInstance(nullptr, "nothing"));
  EXPECT_EQ(-1, engine().bindInstance(object, "end"));
  EXPECT_EQ(1, engine().bindInstance(object, "first"));
  // An object has one name at a time. The second request leaves the first binding as it was and
  // creates no global of its own.
  EXPECT_EQ(0, engine().bindInstance(object, "second"));
  EXPECT_EQ("nil", text("second"));
  EXPECT_EQ("bound", text("first:getName()"));
  std::string name;
  EXPECT_TRUE(engine().isInstanceBound(object, name));
  EXPECT_EQ("first", name);
  EXPECT_EQ(object, engine().getInstance("first"));
  EXPECT_EQ(-1, engine().unbindInstance("nope"));
  // The cast picks the overload that takes an object; a bare nullptr could also convert to the one
  // that takes a name.
  EXPECT_EQ(-1, engine().unbindInstance(static_cast<OvObject*>(nullptr)));

  OvBindingWatcher watcher;
  // editSignal finds a signal by its name and gives a general type, so it is cast to the binding
  // signal, whose slots take the object and the name it was bound under.
  auto* signal = static_cast<OvScriptEngine::OvBindingSignal*>(engine().editSignal("unboundSignal"));
  ASSERT_NE(nullptr, signal);
  signal->connect(
      OvFoundation::OvSlot2<OvBindingWatcher, OvObject*, const std::string&>(&watcher, &OvBindingWatcher::unbound));
  // Destroying the object is enough to unbind it: the global becomes nil, the engine forgets the
  // name, and the unbound signal fires exactly once.
  object->destroy();
  EXPECT_EQ("nil", text("first"));
  ASSERT_EQ(1u, watcher.events.size());
  // Compares the pointer value without following it, as the object no longer exists.
  EXPECT_EQ(static_cast<OvObject*>(object), watcher.events[0].first);
  EXPECT_EQ("first", watcher.events[0].second);
  EXPECT_EQ(nullptr, engine().getInstance("first"));
  // The signal belongs to the engine and outlives the test, so the local watcher has to be
  // disconnected before it goes out of scope.
  signal->disconnectAll(&watcher);
}

TEST_F(OvScriptEngineBindingTest, CreatorsAndTheFailingFallback)
{
  ASSERT_TRUE(engine().bindClass(*OvFoundation::OvType::getType("OvDynamicObject")));
  // Arguments no constructor takes: the default fallback makes the object through the factory.
  EXPECT_EQ("OvDynamicObject", text("(function() local o = OvDynamicObject(1, 2, 3) local t = o:getTypeName() "
                                    "o:destroy() return t end)()"));
  // The fallback is a setting of the shared engine. It is saved here and put back after the
  // failing variant has been tried, so that later object creation works as before.
  const lua_CFunction fallback = engine().getInstanceCreatorFallback();
  engine().setInstanceCreatorFallback(&OvScriptEngine::fallbackCreatorFail);
  EXPECT_NE(std::string::npos, failure("OvDynamicObject(1, 2, 3)").find("Instance creation failure."));
  engine().setInstanceCreatorFallback(fallback);
  // A method of the class called on a destroyed object names the type.
  EXPECT_NE(std::string::npos, failure("local o = OvDynamicObject() o:destroy() OvDynamicObject.getName(o)")
                                   .find("error in invoke for type OvDynamicObject: invoke(): invalid object"));
}

TEST_F(OvScriptEngineBindingTest, CloneCopiesClassesAndObjectsNotFunctionsAndBindsIntoItself)
{
  ASSERT_TRUE(engine().bindClass(*OvFoundation::OvType::getType("OvDynamicObject")));
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  object->setName("shared");
  ASSERT_EQ(1, engine().bindInstance(object, "sharedObject"));
  ASSERT_EQ(0, engine().bindFunction("onlyHere", new OvTaggedFunction(0, 1)));

  // The clone has its own Lua state. Bound classes and instances are found in it under the same
  // names, while the function bound above is not, so type(onlyHere) yields nil.
  OvScriptEngine* copy = engine().clone();
  ASSERT_NE(nullptr, copy);
  std::vector<OvField> results;
  ASSERT_TRUE(copy->executeChunktWithReturnValues(
      "return type(OvDynamicObject), sharedObject:getName(), type(onlyHere)", results));
  ASSERT_EQ(3u, results.size());
  EXPECT_EQ("table", results[0].getValue<std::string>());
  EXPECT_EQ("shared", results[1].getValue<std::string>());
  EXPECT_EQ("nil", results[2].getValue<std::string>());
  // The clone's script binds into the clone, not into the engine it came from.
  const OvFoundation::OvType* other = OvFoundation::OvType::getType("OvEventHandler");
  ASSERT_NE(nullptr, other);
  // Without this precondition the last check would mean nothing: the class has to be unbound in
  // the source engine before the clone's script binds it.
  ASSERT_FALSE(engine().isClassBound(*other));
  ASSERT_TRUE(copy->executeChunk("bindClass('OvEventHandler')"));
  EXPECT_TRUE(copy->isClassBound(*other));
  EXPECT_FALSE(engine().isClassBound(*other));
  // After the clone is gone the source engine must still track the object, and destroying the
  // object clears its global there.
  copy->destroy();
  object->destroy();
  EXPECT_EQ("nil", text("sharedObject"));
}

// Scripts may refuse globals they did not declare (metamethods on the globals table that
// raise) and may leave objects whose finalizer fails. The host's operations meet those errors
// outside any script: each is reported, the operation fails, and the engine goes on.
TEST_F(OvScriptEngineBindingTest, RefusedGlobalsAndFailingFinalizersAreReportedNotFatal)
{
  OvFoundation::OvDynamicObject* watched = OvFoundation::OvDynamicObject::create();
  ASSERT_EQ(1, engine().bindInstance(watched, "watched"));
  // rawset changes the table without calling metamethods, and print is saved so that a later case
  // can restore it. The metamethods fire for absent keys, so existing globals keep working.
  // Removing watched makes its key absent, so the engine's later attempt to clear it raises the
  // error.
  ASSERT_TRUE(engine().executeChunk(
      "rawset(_G, 'watched', nil) rawset(_G, 'keptPrint', print) "
      "setmetatable(_G, {__newindex = function(t, k) error('assign to undeclared variable ' .. k, 2) end, "
      "__index = function(t, k) error('variable ' .. k .. ' is not declared', 2) end})"));
  struct Case
  {
    const char* name;
    std::function<bool()> operation; // whether it reported success
    const char* message;
  };
  const Case strict[] = {
      {"calling a missing function",
       [] {
         // Starts with one value in the list. A failed call has to leave it untouched, so a size
         // other than 1 counts as a wrong success just like a true return value.
         std::vector<OvField> results{OvField(1.0)};
         const bool called = engine().callLuaFunction("missing", {OvField(2.0)}, results);
         return called || results.size() != 1;
       },
       "variable missing is not declared"},
      {"setting a new variable",
       [] {
         // The call's outcome is not read here, so the fixed false satisfies the common check and
         // the case rests on the reported message and on the variable staying absent.
         engine().setLuaVariable("fresh", OvField(1.0));
         return false;
       },
       "assign to undeclared variable fresh"},
      {"removing a new variable",
       [] {
         // Removing a variable assigns nil to it. On a key that does not exist this also goes
         // through the newindex metamethod, which is why the message speaks of an assignment.
         engine().removeLuaVariable("fresh");
         return false;
       },
       "assign to undeclared variable fresh"},
      {"binding a function under a new name",
       [] {
         OvTaggedFunction function(0, 1);
         return engine().bindFunction("freshFunction", &function) != -1;
       },
       "assign to undeclared variable freshFunction"},
      {"printing results once the script removed print",
       [] {
         // With the key gone, looking up print calls the raising index metamethod. That happens in
         // the engine's own output of results, after the chunk has finished, and not in the
         // script. Output is switched off again before print is restored, so the restoring chunk
         // prints nothing.
         engine().executeChunk("rawset(_G, 'print', nil)");
         engine().setReturnValuesOutput(true);
         engine().executeChunk("return 1");
         engine().setReturnValuesOutput(false);
         engine().executeChunk("rawset(_G, 'print', keptPrint)");
         return false;
       },
       "variable print is not declared"},
      {"destroying a bound object whose global the script removed",
       [watched] {
         // Clearing the global fails, but the engine must drop its own record of the object all
         // the same; otherwise getInstance would return a pointer to a destroyed object.
         watched->destroy();
         OvObject* object = engine().getInstance("watched");
         return object != nullptr;
       },
       "assign to undeclared variable watched"},
  };
  for (const Case& entry : strict) {
    SCOPED_TRACE(entry.name);
    messages().clear();
    EXPECT_FALSE(entry.operation());
    // Exactly one report is required: none would hide the error, and two would mean that it was
    // handled twice on its way out.
    ASSERT_EQ(1u, messages().size());
    EXPECT_NE(std::string::npos, messages()[0].find(entry.message)) << messages()[0];
    // rawget avoids the index metamethod, which would raise an error for the very absence that is
    // being checked.
    EXPECT_EQ("nil", text("rawget(_G, 'fresh')"));
    EXPECT_EQ("nil", text("rawget(_G, 'freshFunction')"));
  }
  ASSERT_TRUE(engine().executeChunk("setmetatable(_G, nil) keptPrint = nil"));
  // A fresh state, in which no reflected class is bound yet.
  engine().resetLuaState();

  // Garbage with a failing finalizer, and a collection that one step completes due at the next
  // allocation of an operation.
  const char* const armed = "collectgarbage() collectgarbage('stop') "
                            "setmetatable({}, {__gc = function() error('finalizer failure') end}) "
                            "collectgarbage('setstepmul', 1e9)";
  // Each of these operations allocates in the Lua state, which gives the collector a chance to run
  // the failing finalizer in the middle of host code. The expected text is the same for all four,
  // so no message is given per case.
  const Case collecting[] = {
      {"setting a variable",
       [] {
         engine().setLuaVariable("fresh", OvField(std::string("a text that the state allocates")));
         return true;
       },
       nullptr},
      {"calling a function",
       [] {
         std::vector<OvField> results;
         engine().callLuaFunction("tostring", {OvField(std::string("a text that the state allocates"))}, results);
         return true;
       },
       nullptr},
      {"starting a coroutine", [] { return engine().executeChunkAsCoroutine("local x = 1"); }, nullptr},
      {"binding a class", [] { return engine().bindClass(OvFoundation::OvDynamicObject::getType()); }, nullptr},
  };
  for (const Case& entry : collecting) {
    SCOPED_TRACE(entry.name);
    // The chunk stops the collector before it creates the garbage, so the finalizer cannot fail
    // while the chunk itself is still running.
    ASSERT_TRUE(engine().executeChunk(armed)) << (messages().empty() ? "" : messages().back());
    lua_gc(state(), LUA_GCRESTART, 0);
    // Allocates a little and restores the stack, so that the restarted collector has work due when
    // the operation allocates.
    lua_createtable(state(), 0, 0);
    lua_pop(state(), 1);
    messages().clear();
    // The result is deliberately not checked; the case asks that the finalizer's error comes out
    // as one report and does not end the process.
    entry.operation();
    ASSERT_EQ(1u, messages().size());
    EXPECT_NE(std::string::npos, messages()[0].find("finalizer failure")) << messages()[0];
    // Puts ordinary collector settings back and runs a full collection, which must succeed. This
    // leaves no failing finalizer behind for the next case.
    EXPECT_TRUE(engine().executeChunk("collectgarbage('setpause', 200) collectgarbage('setstepmul', 200) "
                                      "collectgarbage()"));
  }
  // Binding an object reports through the exception handlers.
  {
    OvFoundation::Testing::OvReportCollector reports;
    reports.install(16);
    OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
    ASSERT_TRUE(engine().executeChunk(armed));
    lua_gc(state(), LUA_GCRESTART, 0);
    lua_createtable(state(), 0, 0);
    lua_pop(state(), 1);
    // The code -2 marks an error raised inside Lua, as distinct from -1 for a refused object or
    // name. The engine must not keep a record of the half-bound object, which the lookup by name
    // confirms.
    EXPECT_EQ(-2, engine().bindInstance(object, "collectedObject"));
    const std::vector<std::string> made = reports.take();
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ(0u, made[0].find("Internal lua error : ")) << made[0];
    EXPECT_NE(std::string::npos, made[0].find("finalizer failure")) << made[0];
    EXPECT_EQ(nullptr, engine().getInstance("collectedObject"));
    EXPECT_TRUE(engine().executeChunk("collectgarbage('setpause', 200) collectgarbage('setstepmul', 200)"));
    object->destroy();
  }
  EXPECT_EQ(3, number("1 + 2"));
  engine().removeLuaVariable("fresh");
}

// Between closeLuaState and the next resetLuaState an engine has no Lua state: every
// operation then fails as it fails on a state that refuses it, and none touches a state.
TEST_F(OvScriptEngineBindingTest, AClosedEngineFailsEveryOperationUntilReset)
{
  // Works on a clone, so that closing the state does not take the shared engine's state away from
  // the fixture and its helpers.
  OvScriptEngine* closed = engine().clone();
  ASSERT_NE(nullptr, closed);
  closed->closeLuaState();
  ASSERT_EQ(nullptr, closed->editLuaState());
  char folder[] = "/tmp/ov-closed-engine-XXXXXX";
  // mkdtemp writes the unique name over the trailing X characters, so the path has to be a
  // writable array and not a pointer to a literal.
  ASSERT_NE(nullptr, mkdtemp(folder));
  const std::string script = std::string(folder) + "/script.lua";
  {
    // The script file exists and is valid Lua, so the file operations fail because there is no
    // state and not because there is nothing to load.
    FILE* file = std::fopen(script.c_str(), "w");
    ASSERT_NE(nullptr, file);
    std::fputs("ranScript = true return 1", file);
    std::fclose(file);
  }
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  struct Case
  {
    const char* name;
    std::function<bool(OvScriptEngine&)> operation; // whether it reported success
  };
  // Each entry reports true if the engine claimed success or handed back results, so the loop can
  // demand false from all of them. The operations whose outcome is not read return a fixed false
  // and are there to show that they return without a state.
  const Case cases[] = {
      {"executeChunk", [](OvScriptEngine& e) { return e.executeChunk("ran = true"); }},
      {"executeChunk with a name", [](OvScriptEngine& e) { return e.executeChunk("ran = true", "named", {1}); }},
      {"executeChunkAsCoroutine", [](OvScriptEngine& e) { return e.executeChunkAsCoroutine("ran = true"); }},
      {"executeChunktWithReturnValues",
       [](OvScriptEngine& e) {
         std::vector<OvField> results;
         return e.executeChunktWithReturnValues("return 1", results) || !results.empty();
       }},
      {"executeScript", [&](OvScriptEngine& e) { return e.executeScript(script); }},
      {"executeScriptWithReturnValues",
       [&](OvScriptEngine& e) { return !e.executeScriptWithReturnValues(script).empty(); }},
      {"callLuaFunction by name",
       [](OvScriptEngine& e) {
         std::vector<OvField> results;
         return e.callLuaFunction("tostring", {OvField(1.0)}, results) || !results.empty();
       }},
      {"callLuaFunction by reference", [](OvScriptEngine& e) { return e.callLuaFunction(1); }},
      {"checkChunkSyntax",
       [](OvScriptEngine& e) {
         std::string error;
         return e.checkChunkSyntax("ran = true", error);
       }},
      {"checkScriptSyntax",
       [&](OvScriptEngine& e) {
         std::string error;
         return e.checkScriptSyntax(script, error);
       }},
      {"setLuaVariable",
       [](OvScriptEngine& e) {
         e.setLuaVariable("value", OvField(1.0));
         return false;
       }},
      {"removeLuaVariable",
       [](OvScriptEngine& e) {
         e.removeLuaVariable("value");
         return false;
       }},
      {"bindClass", [](OvScriptEngine& e) { return e.bindClass(OvFoundation::OvDynamicObject::getType()); }},
      {"bindInstance", [&](OvScriptEngine& e) { return e.bindInstance(object, "object") > 0; }},
      {"setHook",
       [](OvScriptEngine& e) {
         e.setHook();
         return false;
       }},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    EXPECT_FALSE(entry.operation(*closed));
    // No operation may open a state on its own; that is left to resetLuaState.
    EXPECT_EQ(nullptr, closed->editLuaState());
  }
  std::string boundName;
  EXPECT_FALSE(closed->isInstanceBound(object, boundName));
  // Reset gives the closed engine a new state, and the chunk that follows proves it usable by
  // returning 3 for 1 + 2.
  closed->resetLuaState();
  std::vector<OvField> results;
  EXPECT_TRUE(closed->executeChunktWithReturnValues("return 1 + 2", results));
  ASSERT_EQ(1u, results.size());
  EXPECT_EQ(3.0, results[0].getValue<double>());
  closed->destroy();
  object->destroy();
  // The script goes before its folder, because rmdir removes empty directories only.
  std::remove(script.c_str());
  rmdir(folder);
}

TEST_F(OvScriptEngineBindingTest, CoroutinesTickWithTheMainTaskLoop)
{
  ASSERT_EQ(0u, engine().getNbCoroutines());
  // A yielding chunk stays until the tick hands it the elapsed seconds.
  ASSERT_TRUE(engine().executeChunkAsCoroutine("result = coroutine.yield()"));
  EXPECT_EQ(1u, engine().getNbCoroutines());
  // Guarantees that at least 5 milliseconds pass between the start and the tick, so the value
  // handed to the coroutine must be 0.005 or more.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  tickMainLoop();
  EXPECT_EQ(0u, engine().getNbCoroutines());
  const double seconds = number("result");
  EXPECT_GE(seconds, 0.005);
  // The elapsed time is counted in whole milliseconds: a value such as 0.006 times 1000 has to lie
  // within 1e-9 of an integer.
  EXPECT_NEAR(std::round(seconds * 1000), seconds * 1000, 1e-9);

  // A chunk that does not yield registers nothing; a syntax error neither.
  EXPECT_TRUE(engine().executeChunkAsCoroutine("local x = 1"));
  EXPECT_FALSE(engine().executeChunkAsCoroutine("x = = 1"));
  EXPECT_EQ(0u, engine().getNbCoroutines());

  // Failing on its third resume (the first is the start): reported on that tick, gone on
  // the next.
  ASSERT_TRUE(engine().executeChunkAsCoroutine("coroutine.yield() coroutine.yield() error('third')"));
  messages().clear();
  // The start ran up to the first yield, and this tick moves on to the second, so the coroutine
  // stays registered and silent.
  tickMainLoop();
  EXPECT_EQ(1u, engine().getNbCoroutines());
  EXPECT_TRUE(messages().empty());
  // Now the error is raised. It is reported once and the coroutine is already unregistered when
  // the tick returns; a further tick adds no second report.
  tickMainLoop();
  ASSERT_EQ(1u, messages().size());
  EXPECT_NE(std::string::npos, messages()[0].find("third"));
  EXPECT_EQ(0u, engine().getNbCoroutines());
  tickMainLoop();
  EXPECT_EQ(1u, messages().size());

  // A returned coroutine is registered and first resumed by the tick, with the seconds.
  ASSERT_TRUE(engine().executeChunk("started = nil return coroutine.create(function(dt) started = dt end)"));
  // Returning a coroutine from a chunk registers it without running it. The tick then passes the
  // seconds as the argument of its function, so started becomes a number.
  EXPECT_EQ(1u, engine().getNbCoroutines());
  tickMainLoop();
  EXPECT_EQ("number", text("type(started)"));
  EXPECT_EQ(0u, engine().getNbCoroutines());
}

// Only coroutines are registered: the main thread that coroutine.running() gives outside any
// coroutine is a thread too, but no tick may resume it.
TEST_F(OvScriptEngineBindingTest, ReturnedThreadsRegisterOnlyCoroutines)
{
  struct Case
  {
    const char* chunk;
    unsigned registered;
  };
  // In Lua coroutine.running() gives the thread and a flag, and the extra parentheses cut this
  // down to the thread alone. The third chunk returns the main thread next to a real coroutine,
  // and just the latter may be counted.
  const Case cases[] = {
      {"return coroutine.running()", 0},
      {"return (coroutine.running())", 0},
      {"return coroutine.running(), coroutine.create(function() ranBody = true end)", 1},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.chunk);
    messages().clear();
    // Clears the marker left by an earlier case, so that a value of true can only come from the
    // coroutine of this one.
    engine().executeChunk("ranBody = nil");
    ASSERT_TRUE(engine().executeChunk(entry.chunk));
    EXPECT_EQ(entry.registered, engine().getNbCoroutines());
    tickMainLoop();
    EXPECT_EQ(0u, engine().getNbCoroutines());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(entry.registered != 0 ? "true" : "nil", text("ranBody"));
  }
  engine().executeChunk("ranBody = nil");
}

// A coroutine may make the host work on the engine while the tick resumes it: the tick that
// runs the main task loop again resumes nothing more, and calls into the engine leave the
// coroutines being resumed alone.
TEST_F(OvScriptEngineBindingTest, CoroutinesThatMakeTheHostUseTheEngineKeepTicking)
{
  struct Case
  {
    const char* name;
    std::function<void()> action;
  };
  // Each action enters the engine again while the tick is in the middle of resuming. The first
  // starts a nested tick, which would resume the second coroutine too often if it were not held
  // back; the others run Lua code and collect results during the resume.
  const Case cases[] = {
      {"running the main task loop", [] { tickMainLoop(); }},
      {"calling a global function",
       [] {
         std::vector<OvField> results;
         engine().callLuaFunction("tostring", {OvField(1.0)}, results);
       }},
      {"running a chunk with results",
       [] {
         std::vector<OvField> results;
         engine().executeChunktWithReturnValues("return 1, 2", results);
       }},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    // The function keeps one name over the cases. The reset at the end of the loop removes it
    // together with the two endless coroutines, so the next case again begins with none
    // registered.
    ASSERT_EQ(0, engine().bindFunction("hostAction", new OvHostActionFunction(entry.action)));
    ASSERT_TRUE(engine().executeChunkAsCoroutine("acting = 0 while true do coroutine.yield() acting = acting + 1 "
                                                 "hostAction() end"));
    ASSERT_TRUE(engine().executeChunkAsCoroutine("counting = 0 while true do coroutine.yield() "
                                                 "counting = counting + 1 end"));
    messages().clear();
    tickMainLoop();
    tickMainLoop();
    EXPECT_TRUE(messages().empty()) << messages().front();
    EXPECT_EQ(2u, engine().getNbCoroutines());
    // Both coroutines set their counter to 0 and yield when they start, and gain 1 per tick. Two
    // ticks give 2 and 2; a nested tick that resumed them would push a counter higher.
    EXPECT_EQ(2, number("acting"));
    EXPECT_EQ(2, number("counting"));
    engine().resetLuaState();
  }
}

TEST_F(OvScriptEngineBindingTest, DeadCoroutinesAreDroppedNotCalled)
{
  ASSERT_TRUE(engine().executeChunk("calls = 0 co = coroutine.create(function() calls = calls + 1 end) return co"));
  // The chunk before registered the coroutine by returning it. The script now runs it to its end
  // itself, so the tick finds a dead coroutine on its list.
  ASSERT_TRUE(engine().executeChunk("coroutine.resume(co)"));
  messages().clear();
  tickMainLoop();
  ASSERT_EQ(1u, messages().size());
  EXPECT_EQ("cannot resume dead coroutine", messages()[0]);
  EXPECT_EQ(0u, engine().getNbCoroutines());
  // Still 1 from the script's own resume: the tick reported and dropped the coroutine without
  // running its function again.
  EXPECT_EQ(1, number("calls"));
  engine().executeChunk("co = nil");
}

TEST_F(OvScriptEngineBindingTest, EveryEngineTicksItsOwnCoroutinesOnce)
{
  OvScriptEngine* copy = engine().clone();
  ASSERT_NE(nullptr, copy);
  ASSERT_TRUE(engine().executeChunkAsCoroutine("mainTicks = 0 while true do coroutine.yield() "
                                               "mainTicks = mainTicks + 1 end"));
  ASSERT_TRUE(copy->executeChunkAsCoroutine("copyTicks = 0 while true do coroutine.yield() "
                                            "copyTicks = copyTicks + 1 end"));
  // Both engines are driven by the same main loop. Two ticks must give 2 in each state; an engine
  // that was ticked through the other as well would show more.
  tickMainLoop();
  tickMainLoop();
  EXPECT_EQ(2, number("mainTicks"));
  std::vector<OvField> results;
  ASSERT_TRUE(copy->executeChunktWithReturnValues("return copyTicks", results));
  ASSERT_EQ(1u, results.size());
  EXPECT_EQ(2, results[0].getValue<double>());
  // Destroying the clone takes its endless coroutine along, while the one in the shared engine
  // needs a reset.
  copy->destroy();
  engine().resetLuaState();
  EXPECT_EQ(0u, engine().getNbCoroutines());
}

namespace {

// Records the line of each stop; steps from the first stop, resumes from the second.
class OvSteppingDebugger : public OvLuaDebugger
{
public:
  explicit OvSteppingDebugger(OvScriptEngine& engine)
    : mEngine(engine)
  {
  }
  // Called by the engine at a stop, with the debug entity already filled in. It must answer with
  // step or resume for the script to continue; the size is 1 right after the first stop has been
  // recorded.
  void update() override
  {
    OvField line;
    mEngine.getDebugEntity()->getAttributeValue("CurrentLine", line);
    lines.push_back(line.getValue<int>());
    if (lines.size() == 1)
      mEngine.step();
    else
      mEngine.resume();
  }
  std::vector<int> lines;

private:
  OvScriptEngine& mEngine;
};

} // namespace

TEST_F(OvScriptEngineBindingTest, HookedScriptBreaksStepsAndResumes)
{
  const char* const chunk = "local function f(a)\n"                   // 1
                            "  local b = a + 1\n"                     // 2
                            "  hooked = 'yes'\n"                      // 3
                            "  local c = b * 2\n"                     // 4
                            "  local d = c + 1\n"                     // 5
                            "  for i = 1, 2 do local inner = i end\n" // 6
                            "  return d\n"                            // 7
                            "end\n"                                   // 8
                            "local top = f(1)\n";                     // 9
  OvSteppingDebugger debugger(engine());
  engine().setLuaDebugger(&debugger);
  engine().setHook();
  testing::internal::CaptureStdout();
  ASSERT_TRUE(engine().executeChunk(chunk, "dbg", {4, 9}));
  const std::string out = testing::internal::GetCapturedStdout();
  // Each stop prints one pair of words; leaving it by a step prints resume just as a real resume
  // does.
  EXPECT_EQ("break\nresume\nbreak\nresume\n", out);
  EXPECT_EQ((std::vector<int>{4, 5}), debugger.lines);
  OvFoundation::OvDynamicObject* entity = engine().getDebugEntity();
  // The published values can still be read after the script has ended. With f(1), b is 1 + 1 = 2.
  // The loop's inner variable is in scope only in the body of the loop and has no entry, and
  // neither do the library globals.
  EXPECT_EQ("2", entity->getAttributeValue("b").toString());
  EXPECT_EQ("yes", entity->getAttributeValue("hooked").toString());
  EXPECT_EQ(nullptr, entity->editAttribute("inner"));
  EXPECT_EQ(nullptr, entity->editAttribute("_G"));
  EXPECT_EQ(nullptr, entity->editAttribute("_VERSION"));
  EXPECT_EQ(nullptr, entity->editAttribute("string"));
  EXPECT_EQ("dbg", entity->getAttributeValue("Source").toString());
}

TEST_F(OvScriptEngineBindingTest, BreakWithoutDebuggerRunsOnAndTheCallLogIsBounded)
{
  engine().setHook();
  testing::internal::CaptureStdout();
  ASSERT_TRUE(engine().executeChunk("local function g()\n  return 1\nend\nfor i = 1, 1500 do g() end\n", "nodbg", {2}));
  const std::string out = testing::internal::GetCapturedStdout();
  // No debugger is attached, so there is nobody to answer the stop; the engine resumes by itself
  // and the chunk ends normally.
  EXPECT_EQ(0u, out.find("break\nresume\n"));
  const std::string log = engine().getDebugEntity()->getAttributeValue("Callstack").toString();
  // One call a line, each line an entry of its own.
  const QStringList entries = QString::fromStdString(log).split('\n');
  // The loop calls g 1500 times, and the log holds 1000 entries at the end, so a long run cannot
  // make it grow without limit.
  EXPECT_EQ(1000, entries.size());
  for (const QString& entry : entries)
    EXPECT_TRUE(entry.startsWith('[')) << entry.toStdString();
  EXPECT_NE(std::string::npos, log.find("[Lua] nodbg"));
}

TEST_F(OvScriptEngineBindingTest, StackDumpText)
{
  // The dump number is a static counter that goes into the text. Starting it from 0 makes the
  // first dump #1 and the second #2, whatever ran earlier in the process.
  OvScriptEngine::msStackDumpCount = 0;
  lua_State* L = state();
  lua_pushboolean(L, 1);
  lua_pushnumber(L, 3.5);
  lua_pushstring(L, "x");
  messages().clear();
  // A null state stands for the engine's own: the text shows the three values pushed above, from
  // the bottom of the stack to the top.
  EXPECT_EQ(1, OvScriptEngine::dumpStack(nullptr, ""));
  ASSERT_EQ(1u, messages().size());
  EXPECT_EQ("--- Begin Stack dump #1 ---\ntrue  3.5  x  \n--- End Stack dump #1 ---\n", messages()[0]);
  // Despite its name, assertEmptyStack returns true when the stack is not empty, and dumps it
  // under the given title. For an empty stack it returns false and reports nothing, so the message
  // count stays at 2.
  EXPECT_TRUE(engine().assertEmptyStack(L, "named"));
  ASSERT_EQ(2u, messages().size());
  EXPECT_EQ(0u, messages()[1].find("--- Begin Stack dump #2 --- [ named ] \n"));
  lua_settop(L, 0);
  EXPECT_FALSE(engine().assertEmptyStack(L, "empty"));
  EXPECT_EQ(2u, messages().size());
}

TEST_F(OvScriptEngineBindingTest, MethodResultsAndBoundValueTypeNames)
{
  {
    OvFoundation::OvType type("OvLuaBindingTestResults", nullptr, 0);
    type.pushStaticMethod("three", OvFoundation::createStaticMethod(&threeFields));
    type.pushStaticMethod("none", OvFoundation::createStaticMethod(&nothingBack));
    ASSERT_TRUE(engine().bindClass(type));
    EXPECT_EQ("3 1 two true", text("(function() local a, b, c = OvLuaBindingTestResults.three() "
                                   "return select('#', OvLuaBindingTestResults.three()) .. ' ' .. a .. ' ' .. b .. "
                                   "' ' .. tostring(c) end)()"));
    // A method without a return value does not give zero results here: select counts one.
    EXPECT_EQ(1, number("select('#', OvLuaBindingTestResults.none())"));
    // The class table refers to the type: the state goes before the type.
    engine().resetLuaState();
  }
  std::string name;
  // Looks up the script name of a C++ value type. The test's own class serves as a type that has
  // no name in Lua.
  EXPECT_TRUE(engine().getBoundTypeName(&typeid(OvFoundation::OvVec3<double>), name));
  EXPECT_EQ("Vec3d", name);
  EXPECT_FALSE(engine().getBoundTypeName(&typeid(OvScriptEngineBindingTest), name));
}

// The class table of a bound class: its enumeration values by name, its static methods over
// instance methods of the same name, and a method whose invocation refuses the arguments it
// got failing with the name of its type.
TEST_F(OvScriptEngineBindingTest, ClassTablesHoldEnumValuesAndStaticMethodsFirst)
{
  {
    OvFoundation::OvType type("OvLuaBindingTestShape", nullptr, 0);
    type.pushEnum("Mode", {{"eFirstMode", 1}, {"eLastMode", 7}});
    // Both lists get an entry called same, one answering 1 and the other 2, so the expected 2
    // shows that the static method wins.
    type.pushMethod("same", OvFoundation::createStaticMethod(&answerInstance));
    type.pushStaticMethod("same", OvFoundation::createStaticMethod(&answerStatic));
    type.pushStaticMethod("sum", OvFoundation::createStaticMethod(&sumOf));
    ASSERT_TRUE(engine().bindClass(type));
    struct
    {
      const char* expression;
      const char* expected;
    } cases[] = {
        {"OvLuaBindingTestShape.eFirstMode", "1"},
        {"OvLuaBindingTestShape.eLastMode", "7"},
        {"OvLuaBindingTestShape.same()", "2"},
        {"OvLuaBindingTestShape.sum(2, 3)", "5"},
    };
    for (const auto& row : cases)
      EXPECT_EQ(row.expected, text(row.expression)) << row.expression;
    // Fewer arguments than parameters: invoked with those given, which this method refuses.
    for (const char* call : {"OvLuaBindingTestShape.sum(2)", "OvLuaBindingTestShape.sum()"})
      EXPECT_NE(std::string::npos, failure(call).find("error in invoke for type OvLuaBindingTestShape")) << call;
    // The failed calls before must leave the method usable: with both arguments it still gives 5.
    EXPECT_EQ("5", text("OvLuaBindingTestShape.sum(2, 3)"));
    engine().resetLuaState();
  }
}

// "destroy" of a class takes an instance of the class only, and an instance destroyed once is
// left alone the next time.
TEST_F(OvScriptEngineBindingTest, DestroyTakesInstancesOfItsClassOnly)
{
  ASSERT_TRUE(engine().bindClass(*OvFoundation::OvType::getType("OvDynamicObject")));
  // Wrong arguments of three kinds: a bound value that is not an object, a plain number, and
  // nothing at all. The last row destroys the same object twice, and the second call has to pass
  // without an error.
  struct
  {
    const char* chunk;
    const char* error; // empty: succeeds
  } cases[] = {
      {"OvDynamicObject.destroy(Vec3d(1, 2, 3))", "OvDynamicObject expected"},
      {"OvDynamicObject.destroy(12)", "OvDynamicObject expected"},
      {"OvDynamicObject.destroy()", "OvDynamicObject expected"},
      {"local o = OvDynamicObject() OvDynamicObject.destroy(o) OvDynamicObject.destroy(o)", ""},
  };
  for (const auto& row : cases) {
    const std::string message = failure(row.chunk);
    if (row.error[0] == '\0')
      EXPECT_EQ("", message) << row.chunk;
    else
      EXPECT_NE(std::string::npos, message.find(row.error)) << row.chunk << ": " << message;
  }
  // The engine goes on.
  EXPECT_EQ("OvDynamicObject", text("(function() local o = OvDynamicObject() local t = o:getTypeName() "
                                    "o:destroy() return t end)()"));
}

TEST_F(OvScriptEngineBindingTest, BindingAndUnbindingAnnounceTheObjectAndItsName)
{
  OvBindingWatcher watcher;
  auto* boundSignal = static_cast<OvScriptEngine::OvBindingSignal*>(engine().editSignal("boundSignal"));
  auto* unboundSignal = static_cast<OvScriptEngine::OvBindingSignal*>(engine().editSignal("unboundSignal"));
  ASSERT_NE(nullptr, boundSignal);
  ASSERT_NE(nullptr, unboundSignal);
  boundSignal->connect(
      OvFoundation::OvSlot2<OvBindingWatcher, OvObject*, const std::string&>(&watcher, &OvBindingWatcher::bound));
  unboundSignal->connect(
      OvFoundation::OvSlot2<OvBindingWatcher, OvObject*, const std::string&>(&watcher, &OvBindingWatcher::unbound));
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  EXPECT_EQ(1, engine().bindInstance(object, "announced"));
  // A repeated binding is not announced, so the bound list keeps its single entry.
  EXPECT_EQ(0, engine().bindInstance(object, "announcedAgain"));
  // The object is already bound, yet the answer is -1 and not 0: a reserved word is refused before
  // the existing binding is considered.
  EXPECT_EQ(-1, engine().bindInstance(object, "repeat"));
  ASSERT_EQ(1u, watcher.boundEvents.size());
  EXPECT_EQ(static_cast<OvObject*>(object), watcher.boundEvents[0].first);
  EXPECT_EQ("announced", watcher.boundEvents[0].second);
  EXPECT_TRUE(watcher.events.empty());
  // Unbinding by name gives 1 for a binding that was removed. Doing it again by object gives 0,
  // since nothing is left to unbind, and sends no second signal.
  EXPECT_EQ(1, engine().unbindInstance("announced"));
  EXPECT_EQ(0, engine().unbindInstance(object));
  ASSERT_EQ(1u, watcher.events.size());
  EXPECT_EQ(static_cast<OvObject*>(object), watcher.events[0].first);
  EXPECT_EQ("announced", watcher.events[0].second);
  EXPECT_EQ("nil", text("announced"));
  boundSignal->disconnectAll(&watcher);
  unboundSignal->disconnectAll(&watcher);
  object->destroy();
  // The object was unbound before it was destroyed, so its end must not announce the name again.
  EXPECT_EQ(1u, watcher.events.size());
}

// The debugger's parameters: each in the category of its kind, made once with an empty text
// and its first metadata; a variable whose value has no text keeps the text it had.
TEST_F(OvScriptEngineBindingTest, DebuggerParametersKeepTheirCategoryAndTheirLastText)
{
  OvFoundation::OvDynamicObject* entity = engine().getDebugEntity();
  ASSERT_NE(nullptr, entity);
  OvFoundation::OvAttributeInterface* made =
      engine().getOrCreateLuaDebuggerParameter("madeParameter", "category=Locals;");
  ASSERT_NE(nullptr, made);
  EXPECT_EQ("", entity->getAttributeValue("madeParameter").getValue<std::string>());
  // Asking again with other metadata returns the same attribute, and its category stays the one it
  // was created with.
  EXPECT_EQ(made, engine().getOrCreateLuaDebuggerParameter("madeParameter", "category=Globals;"));
  // Changes the value but not the category. The entry began as text and now holds an integer, so
  // its type follows the value.
  EXPECT_EQ(made, engine().addOrEditLuaDebuggerParameter("madeParameter", OvField(int(5)), "category=Globals;"));
  EXPECT_EQ("category=Locals;", made->getMetaData());
  EXPECT_EQ(5, entity->getAttributeValue("madeParameter").getValue<int>());

  // The hook publishes values without any breakpoint, so an empty breakpoint list is enough to
  // fill the debug entity.
  engine().setHook();
  ASSERT_TRUE(engine().executeChunk("publishedGlobal = 12\n"       // 1
                                    "local function f()\n"         // 2
                                    "  local keptLocal = 'text'\n" // 3
                                    "  keptLocal = {}\n"           // 4
                                    "  return 1\n"                 // 5
                                    "end\n"                        // 6
                                    "f()\n",                       // 7
                                    "categories", {}));
  // Turns the hook off before the values are read, so that no later chunk publishes over them.
  lua_sethook(state(), nullptr, 0, 0);
  struct
  {
    const char* name;
    const char* metadata;
  } cases[] = {
      {"CurrentLine", "category=Callstack;"},   {"Source", "category=Callstack;"},
      {"Callstack", "category=Callstack;"},     {"keptLocal", "category=Locals;"},
      {"publishedGlobal", "category=Globals;"},
  };
  for (const auto& row : cases) {
    const OvFoundation::OvAttributeInterface* attribute = entity->editAttribute(row.name);
    ASSERT_NE(nullptr, attribute) << row.name;
    EXPECT_EQ(row.metadata, attribute->getMetaData()) << row.name;
  }
  // The local ended as a table, which has no text to show, so the entry still holds the text from
  // the earlier assignment.
  EXPECT_EQ("text", entity->getAttributeValue("keptLocal").toString());
  EXPECT_EQ("12", entity->getAttributeValue("publishedGlobal").toString());
  // The last line published is the return inside f, although the chunk's main body goes on after
  // it.
  EXPECT_EQ(5, entity->getAttributeValue("CurrentLine").getValue<int>());
  engine().executeChunk("publishedGlobal = nil");
}

// A script names any index: past the controllers of a sequence the published rows fail as a
// catchable script error, the container calls answer 0 or false, nothing changes, no
// assertion fires and the script goes on to its end.
TEST_F(OvScriptEngineBindingTest, IndicesPastAListFailInTheScriptWhichGoesOn)
{
  ASSERT_NE(nullptr, OvFoundation::OvType::getType("OvSequence"));
  OvFoundation::OvSequence* sequence = new OvFoundation::OvSequence(OvFoundation::OvSequence::eSingle, 10.0f);
  OvIdleController* controller = new OvIdleController;
  // The sequence holds this one controller, so 0 is a valid index and 1 is the first one past the
  // end.
  sequence->insertController(controller, 0);
  ASSERT_EQ(1, engine().bindInstance(sequence, "sequence"));
  // The helper turns a raised error into the word error and any other result into its text, so one
  // string records every outcome. The indices run from the first past the end to 4294967295, the
  // largest unsigned 32-bit value, and five calls are made with each of them.
  const std::string script =
      "(function() "
      "local function try(f) local ok, v = pcall(f) if not ok then return 'error' end return tostring(v) end "
      "local got = {} "
      "for _, i in ipairs({1, 2, 1000000, 4294967295}) do "
      "  got[#got + 1] = try(function() return sequence:getController(i) end) "
      "  got[#got + 1] = try(function() return sequence:editController(i) end) "
      "  got[#got + 1] = try(function() return sequence:setController(nil, i) end) "
      "  got[#got + 1] = try(function() return sequence:getAttributeContainerValue('Controllers', i) end) "
      "  got[#got + 1] = try(function() return sequence:removeAttributeContainerValue('Controllers', i) end) "
      "end "
      "got[#got + 1] = 'end ' .. tostring(sequence:getNbControllers()) "
      "return table.concat(got, ' ') end)()";
  std::string expected;
  // One round for each of the four indices: three raised errors from the controller calls, then 0
  // from both container calls.
  for (int i = 0; i < 4; ++i)
    expected += "error error error 0 0 ";
  expected += "end 1";
  EXPECT_EQ(expected, text(script));
  EXPECT_EQ(1u, sequence->getNbControllers());
  EXPECT_EQ(controller, sequence->getController(0));
  // Below the count the same rows answer.
  EXPECT_EQ("true", text("sequence:getController(0) ~= nil and sequence:editController(0) ~= nil"));
  EXPECT_EQ("true", text("sequence:getAttributeContainerValue('Controllers', 0) ~= 0"));
  engine().unbindInstance("sequence");
  sequence->destroy();
}

namespace {

// Records the line of every stop and resumes at once.
class OvResumingDebugger : public OvLuaDebugger
{
public:
  explicit OvResumingDebugger(OvScriptEngine& engine)
    : mEngine(engine)
  {
  }
  void update() override
  {
    stops.push_back(mEngine.getDebugEntity()->getAttributeValue("CurrentLine").toString());
    mEngine.resume();
  }
  std::vector<std::string> stops;

private:
  OvScriptEngine& mEngine;
};

} // namespace

// Breakpoints stop inside coroutines at their own lines, each time the coroutine reaches
// them; a script that fails leaves the hook working for the next one.
TEST_F(OvScriptEngineBindingTest, BreakpointsStopInCoroutinesAndAfterFailures)
{
  OvResumingDebugger debugger(engine());
  engine().setLuaDebugger(&debugger);
  engine().setHook();
  testing::internal::CaptureStdout();
  // Outcomes are stored in variables while standard output is captured and checked afterwards; a
  // failure printed during the capture would end up in the captured text.
  const bool started = engine().executeChunk("return coroutine.create(function()\n" // 1
                                             "  local n = 0\n"                      // 2
                                             "  while true do\n"                    // 3
                                             "    n = n + 1\n"                      // 4
                                             "    coroutine.yield()\n"              // 5
                                             "  end\n"                              // 6
                                             "end)\n",                              // 7
                                             "co", {4});
  const unsigned registered = engine().getNbCoroutines();
  // The coroutine has been created but not started, so its breakpoint cannot have been reached
  // yet.
  const std::vector<std::string> beforeTicks = debugger.stops;
  tickMainLoop();
  tickMainLoop();
  const std::vector<std::string> inCoroutine = debugger.stops;
  debugger.stops.clear();
  // The breakpoint is on the line that raises the error, so the stop comes first and the failure
  // after the resume.
  const bool failed = engine().executeChunk("local function f()\n  error('boom')\nend\nf()\n", "failing", {2});
  const std::string failure = messages().empty() ? std::string() : messages().back();
  const bool after = engine().executeChunk("local function g()\n  local a = 1\n  return a\nend\ng()\n", "after", {3});
  const std::string out = testing::internal::GetCapturedStdout();
  lua_sethook(state(), nullptr, 0, 0);

  EXPECT_TRUE(started);
  EXPECT_EQ(1u, registered);
  EXPECT_TRUE(beforeTicks.empty());
  EXPECT_EQ((std::vector<std::string>{"4", "4"}), inCoroutine);
  EXPECT_FALSE(failed);
  EXPECT_EQ("[string \"failing\"]:2: boom", failure);
  EXPECT_TRUE(after);
  EXPECT_EQ((std::vector<std::string>{"2", "3"}), debugger.stops);
  // Four stops in all, two in the coroutine and one in each of the two later chunks, each with its
  // own pair of words.
  EXPECT_EQ("break\nresume\nbreak\nresume\nbreak\nresume\nbreak\nresume\n", out);
  // The endless coroutine stays registered; a closed state drops it.
  engine().resetLuaState();
  EXPECT_EQ(0u, engine().getNbCoroutines());
}

namespace {

// Records where each stop is ("source:line") and answers it with the next of its actions:
// 's' steps, anything else resumes; past its actions it resumes.
class OvScriptedDebugger : public OvLuaDebugger
{
public:
  OvScriptedDebugger(OvScriptEngine& engine, std::string actions)
    : mEngine(engine)
    , mActions(std::move(actions))
  {
  }
  void update() override
  {
    OvFoundation::OvDynamicObject* entity = mEngine.getDebugEntity();
    stops.push_back(entity->getAttributeValue("Source").toString() + ":" +
                    entity->getAttributeValue("CurrentLine").toString());
    // The position of this stop in the list selects the action. With srs the first and third stops
    // step, the second resumes, and from the fourth on the bounds test makes it resume.
    const size_t index = stops.size() - 1;
    if (index < mActions.size() && mActions[index] == 's')
      mEngine.step();
    else
      mEngine.resume();
  }
  std::vector<std::string> stops;

private:
  OvScriptEngine& mEngine;
  std::string mActions;
};

} // namespace

// A stop names the source of the line it stopped at, also after calling a C function or a
// function of another chunk.
TEST_F(OvScriptEngineBindingTest, StopsNameTheSourceOfTheirLine)
{
  OvScriptedDebugger debugger(engine(), "");
  engine().setLuaDebugger(&debugger);
  engine().setHook();
  testing::internal::CaptureStdout();
  // Running this chunk only defines helper. Its breakpoint is reached later, when the second chunk
  // calls the function, so breakpoints outlive the run that set them.
  const bool library = engine().executeChunk("function helper()\n" // 1
                                             "  local h = 1\n"     // 2
                                             "  return h\n"        // 3
                                             "end\n",              // 4
                                             "lib", {2});
  const bool main = engine().executeChunk("local function f()\n"      // 1
                                          "  helper()\n"              // 2
                                          "  local t = tostring(1)\n" // 3
                                          "  local a = 1\n"           // 4
                                          "  return a\n"              // 5
                                          "end\n"                     // 6
                                          "f()\n",                    // 7
                                          "main", {3, 4});
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(library);
  EXPECT_TRUE(main);
  EXPECT_EQ((std::vector<std::string>{"lib:2", "main:3", "main:4"}), debugger.stops);
  EXPECT_TRUE(engine().executeChunk("helper = nil"));
}

// A step goes to the next line of the script it was asked in, into the calling function
// too; a step asked on a script's last line ends with it, and the next script runs without
// stopping. A step asked while nothing is stopped stops the next script at its first line.
TEST_F(OvScriptEngineBindingTest, StepsEndWithTheirScript)
{
  struct Case
  {
    const char* name;
    const char* chunk;
    std::list<int> breakpoints;
    bool stepFirst; // step() asked before the script runs, while nothing is stopped
  };
  const Case cases[] = {
      {"out",
       "local function g()\n" // 1
       "  return 1\n"         // 2
       "end\n"                // 3
       "local function f()\n" // 4
       "  local v = g()\n"    // 5
       "  return v\n"         // 6
       "end\n"                // 7
       "f()\n",               // 8
       {2},
       false},
      {"last",
       "local function f()\n" // 1
       "  local a = 1\n"      // 2
       "  return a\n"         // 3
       "end\n"                // 4
       "f()\n",               // 5
       {3},
       false},
      {"next", "local function g()\n  local b = 2\n  return b\nend\ng()\n", {}, false},
      {"asked", "local function h()\n  local c = 3\n  return c\nend\nh()\n", {}, true},
  };
  // Steps at the first stop of "out" and of "last", resumes the others.
  OvScriptedDebugger debugger(engine(), "srs");
  engine().setLuaDebugger(&debugger);
  engine().setHook();
  testing::internal::CaptureStdout();
  for (const Case& entry : cases) {
    // Asks for a step while no script is stopped, which stays pending until the next chunk reaches
    // a line where it can stop.
    if (entry.stepFirst)
      engine().step();
    EXPECT_TRUE(engine().executeChunk(entry.chunk, entry.name, entry.breakpoints)) << entry.name;
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ((std::vector<std::string>{"out:2", "out:6", "last:3", "asked:2"}), debugger.stops);
  EXPECT_EQ("break\nresume\nbreak\nresume\nbreak\nresume\nbreak\nresume\n", out);
}

// Coroutines made before the hook was set stop at their breakpoints too: those the engine
// resumes on its ticks and those a script resumes, by coroutine.resume or through a function
// made by coroutine.wrap.
TEST_F(OvScriptEngineBindingTest, BreakpointsStopInCoroutinesMadeBeforeTheHook)
{
  ASSERT_TRUE(engine().executeChunk("return coroutine.create(function()\n" // 1
                                    "  while true do\n"                    // 2
                                    "    local n = 1\n"                    // 3
                                    "    coroutine.yield()\n"              // 4
                                    "  end\n"                              // 5
                                    "end)\n",                              // 6
                                    "held", {3}));
  ASSERT_TRUE(engine().executeChunk("wrapped = coroutine.wrap(function()\n"   // 1
                                    "  while true do\n"                       // 2
                                    "    local n = 2\n"                       // 3
                                    "    coroutine.yield()\n"                 // 4
                                    "  end\n"                                 // 5
                                    "end)\n"                                  // 6
                                    "created = coroutine.create(function()\n" // 7
                                    "  while true do\n"                       // 8
                                    "    local n = 3\n"                       // 9
                                    "    coroutine.yield()\n"                 // 10
                                    "  end\n"                                 // 11
                                    "end)\n",                                 // 12
                                    "made", {3, 9}));
  // Just the first chunk returned its coroutine. The other two are held in globals and are resumed
  // by the script itself, so they are not on the engine's list.
  ASSERT_EQ(1u, engine().getNbCoroutines());
  OvScriptedDebugger debugger(engine(), "");
  engine().setLuaDebugger(&debugger);
  engine().setHook();
  testing::internal::CaptureStdout();
  tickMainLoop();
  const bool resumed = engine().executeChunk("wrapped() coroutine.resume(created)");
  testing::internal::GetCapturedStdout();
  lua_sethook(state(), nullptr, 0, 0);
  EXPECT_TRUE(resumed);
  EXPECT_EQ((std::vector<std::string>{"held:3", "made:3", "made:9"}), debugger.stops);
  // The endless coroutines go with the state.
  engine().resetLuaState();
  EXPECT_EQ(0u, engine().getNbCoroutines());
}

// An object that ends while a coroutine holds its handle is refused by the coroutine's later
// uses with a script error; the coroutine and the engine go on.
TEST_F(OvScriptEngineBindingTest, ObjectsEndingWhileACoroutineHoldsThem)
{
  // The handle's type must be known to Lua before the script can use the object's property and
  // methods.
  ASSERT_TRUE(engine().bindClass(*OvFoundation::OvType::getType("OvDynamicObject")));
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  object->setName("held");
  engine().setLuaVariable("held", OvField(static_cast<OvObject*>(object)));
  // The local variable takes the handle and the global is cleared, so the suspended coroutine is
  // what still refers to the object when the host destroys it.
  ASSERT_TRUE(engine().executeChunkAsCoroutine("local h = held held = nil\n"
                                               "seen = h.Name\n"
                                               "coroutine.yield()\n"
                                               "seen = tostring(h.Name)\n"
                                               "ok, failure = pcall(function() return h:getName() end)\n"
                                               "coroutine.yield()\n"
                                               "h:setName('x')\n"));
  EXPECT_EQ("held", text("seen"));
  object->destroy();
  // After the object's end, reading the property gives nil without an error, while calling a
  // method raises one. The pcall catches it, so the coroutine survives this tick.
  tickMainLoop();
  EXPECT_EQ("nil", text("seen"));
  EXPECT_EQ("false", text("ok"));
  EXPECT_NE("nil", text("failure"));
  messages().clear();
  tickMainLoop();
  EXPECT_EQ(0u, engine().getNbCoroutines());
  ASSERT_EQ(1u, messages().size());
  EXPECT_NE(std::string::npos, messages()[0].find(":7: ")) << messages()[0];
  EXPECT_NE(std::string::npos, messages()[0].find("setName")) << messages()[0];
  // Clearing the globals and collecting also disposes of the handle whose object is gone, which
  // must not raise an error.
  EXPECT_TRUE(engine().executeChunk("seen = nil ok = nil failure = nil collectgarbage()"));
}

namespace {

// Closes or resets the engine's state from where a script runs: at a stop, in a function
// the script calls.
void closeOrReset(bool reset)
{
  if (reset) {
    OvScriptEngine::get().resetLuaState();
  } else {
    OvScriptEngine::get().closeLuaState();
  }
}
// Runs as a C function on the very state it tries to close. Returning 0 gives the script no
// result, but control still goes back into that state, so it has to exist.
int closeFromScript(lua_State*)
{
  closeOrReset(false);
  return 0;
}
int resetFromScript(lua_State*)
{
  closeOrReset(true);
  return 0;
}

class OvClosingDebugger : public OvLuaDebugger
{
public:
  explicit OvClosingDebugger(bool reset)
    : mReset(reset)
  {
  }
  // Makes the attempt while the script is held at a stop, then resumes so that the script can run
  // on to its end.
  void update() override
  {
    closeOrReset(mReset);
    OvScriptEngine::get().resume();
  }

private:
  bool mReset;
};

} // namespace

// The state a script runs on cannot go from under it: closing or resetting it while the script
// is stopped at a break or calls the host is refused with a report, the script ends as it
// would have, and the state keeps what it made.
TEST_F(OvScriptEngineBindingTest, TheStateOfARunningScriptIsNeitherClosedNorReset)
{
  // A format string with two places to fill: what the function does in its middle, and how it is
  // started. The count stored in kept is 100 only if the table built before the attempt is still
  // whole after it.
  const char* const chunk = "local function f()\n"                    // 1
                            "  local made = {}\n"                     // 2
                            "  for i = 1, 100 do made[i] = {i} end\n" // 3
                            "  %s\n"                                  // 4
                            "  kept = #made\n"                        // 5
                            "end\n"                                   // 6
                            "%s\n";                                   // 7
  struct
  {
    const char* name;
    bool atBreak;
    bool reset;
    const char* call;   // line 4
    const char* runner; // line 7
    const char* report;
  } const cases[] = {
      {"closed at a break", true, false, "", "f()", "OvScriptEngine::closeLuaState()"},
      {"reset at a break", true, true, "", "f()", "OvScriptEngine::resetLuaState()"},
      {"closed by a called function", false, false, "closeFromScript()", "f()", "OvScriptEngine::closeLuaState()"},
      {"reset by a called function", false, true, "resetFromScript()", "f()", "OvScriptEngine::resetLuaState()"},
      {"reset from a ticked coroutine", false, true, "coroutine.yield() resetFromScript()",
       "return coroutine.create(f)", "OvScriptEngine::resetLuaState()"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // A new state removes kept from the previous case. The functions belong to a state and must be
    // registered again, and the pointer to compare with is taken after the reset.
    engine().resetLuaState();
    lua_register(state(), "closeFromScript", &closeFromScript);
    lua_register(state(), "resetFromScript", &resetFromScript);
    lua_State* const before = state();
    char text[512];
    std::snprintf(text, sizeof(text), chunk, row.call, row.runner);
    OvClosingDebugger debugger(row.reset);
    if (row.atBreak) {
      engine().setLuaDebugger(&debugger);
      engine().setHook();
    }
    messages().clear();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(engine().executeChunk(text, "closing", {row.atBreak ? 5 : 0}));
    // The coroutine case needs both ticks: the first runs the function up to its yield, and the
    // second goes on to the refused reset. In the other cases no coroutine is registered.
    tickMainLoop();
    tickMainLoop();
    testing::internal::GetCapturedStdout();
    lua_sethook(state(), nullptr, 0, 0);
    // The debugger lives for one round of the loop, so the engine has to let go of it before the
    // round ends.
    engine().setLuaDebugger(nullptr);
    // The same address together with the surviving value shows that the state was neither closed
    // nor replaced behind the script's back.
    EXPECT_EQ(before, state());
    EXPECT_EQ(100, number("kept"));
    ASSERT_EQ(1u, messages().size());
    EXPECT_EQ(std::string(row.report) + " : Refused to close the Lua state while a script runs on it.", messages()[0]);
  }
  // Once nothing runs, both close as before.
  engine().resetLuaState();
  EXPECT_EQ("nil", text("kept"));
}

// A stop publishes the texts of locals and globals with all their bytes.
TEST_F(OvScriptEngineBindingTest, StopsPublishTextsWithAZeroByteWhole)
{
  // The doubled backslash leaves the escape to Lua, so the chunk's source contains no zero byte
  // while the strings it creates do.
  const char* const chunk = "zeroGlobal = 'g\\0h'\n"               // 1
                            "local function f()\n"                 // 2
                            "  local zeroLocal = 'a\\0b' .. 'c'\n" // 3
                            "  return zeroLocal\n"                 // 4
                            "end\n"                                // 5
                            "f()\n";                               // 6
  OvScriptedDebugger debugger(engine(), "");
  engine().setLuaDebugger(&debugger);
  engine().setHook();
  testing::internal::CaptureStdout();
  ASSERT_TRUE(engine().executeChunk(chunk, "zeros", {4}));
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(1u, debugger.stops.size());
  OvFoundation::OvDynamicObject* entity = engine().getDebugEntity();
  const struct
  {
    // The lengths are given explicitly, because building a std::string from a plain literal would
    // end at the first zero byte. The local has 4 bytes after the concatenation and the global has
    // 3.
    const char* name;
    std::string shown;
  } rows[] = {{"zeroLocal", std::string("a\0bc", 4)}, {"zeroGlobal", std::string("g\0h", 3)}};
  for (const auto& row : rows)
    EXPECT_EQ(row.shown, entity->getAttributeValue(row.name).getValue<std::string>()) << row.name;
  engine().executeChunk("zeroGlobal = nil");
}
