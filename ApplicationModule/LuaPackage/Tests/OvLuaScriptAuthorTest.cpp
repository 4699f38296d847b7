// What a script author relies on, seen from scripts run by the library's engine: every error
// reaches the error handlers with the chunk and line where it happened and leaves nothing
// half-done, coroutines live and end with the ticks, Qt objects and engine objects that went
// away while a script holds them fail clearly, and the debugger stops where it is asked to.

#include "LuaPackage/OvLuaDebugger.h"
#include "LuaPackage/OvQtLuaBinding.h"
#include "LuaPackage/Tests/OvLuaTestSupport.h"

#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvMainTaskManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

using namespace OvApplication;
using namespace OvApplication::Testing;
using OvFoundation::OvField;
using OvFoundation::OvObject;

// Compiled together with the other tests of the program: its names stay its own.
namespace OvLuaScriptAuthor {

void tick()
{
  ASSERT_NE(nullptr, OvFoundation::OvMainTaskManager::msInstance);
  OvFoundation::OvMainTaskManager::msInstance->update();
}

bool contains(const std::string& text, const std::string& part)
{
  return text.find(part) != std::string::npos;
}

class OvLuaScriptAuthorTest : public OvLuaTest
{
protected:
  void SetUp() override
  {
    OvLuaTest::SetUp();
    // Earlier tests may have replaced the engine's state, which then lacks the Qt classes.
    lua_getglobal(state(), "QWidget");
    const bool bound = !lua_isnil(state(), -1);
    lua_pop(state(), 1);
    if (!bound)
      OvQtLuaBinding::bind();
  }
  void TearDown() override
  {
    lua_sethook(state(), nullptr, 0, 0);
    engine().setLuaDebugger(nullptr);
    lua_gc(state(), LUA_GCCOLLECT, 0);
    OvLuaTest::TearDown();
  }

  static void setWidget(const char* name, QWidget* widget)
  {
    OvLuaBinder binder(state());
    OvQtLuaBinding binding(&binder);
    binding.cpp_to_lua(widget);
    lua_setglobal(state(), name);
  }

  // The one message that running `action` sent; a note when it sent none or several.
  static std::string onlyMessage(const std::function<void()>& action)
  {
    messages().clear();
    action();
    if (messages().size() != 1)
      return "(" + std::to_string(messages().size()) + " messages)";
    return messages()[0];
  }
};

// Every way a script runs reports its runtime errors with the chunk and the line that failed.
TEST_F(OvLuaScriptAuthorTest, RuntimeErrorsNameTheirChunkAndLine)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  {
    QFile file(folder.filePath("failing.lua"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("local a = 1\nlocal t = nil\nreturn t.field\n");
  }
  const std::string script = folder.filePath("failing.lua").toStdString();
  ASSERT_TRUE(engine().executeChunk("function failingCallback(x)\n  local y = x + 1\n  error('callback failed')\nend\n"
                                    "function callbackReference()\n  return nil + 1\nend\n",
                                    "callbacks", {}));
  lua_getglobal(state(), "callbackReference");
  const int reference = luaL_ref(state(), LUA_REGISTRYINDEX);

  struct Case
  {
    const char* name;
    std::function<bool()> run;
    const char* position;
    const char* text;
  };
  const Case cases[] = {
      {"a named chunk", [] { return engine().executeChunk("local a = 1\nlocal t = nil\nt.y = 2\n", "author", {}); },
       "[string \"author\"]:3:", "attempt to index"},
      {"a chunk with results",
       [] {
         std::vector<OvField> results(1, OvField(7.0));
         const bool ok = engine().executeChunktWithReturnValues("local a = 1\nreturn nil .. 'x'", results);
         EXPECT_EQ(1u, results.size());
         return ok;
       },
       ":2:", "attempt to concatenate"},
      {"a script file", [&script] { return engine().executeScript(script); }, "failing.lua:3:", "attempt to index"},
      {"a script file with results",
       [&script] {
         const bool empty = engine().executeScriptWithReturnValues(script).empty();
         EXPECT_TRUE(empty);
         return !empty;
       },
       "failing.lua:3:", "attempt to index"},
      {"a callback by name",
       [] {
         std::vector<OvField> results(1, OvField(7.0));
         const bool ok = engine().callLuaFunction("failingCallback", {OvField(1.0)}, results);
         EXPECT_EQ(1u, results.size());
         return ok;
       },
       "[string \"callbacks\"]:3:", "callback failed"},
      {"a callback by reference", [reference] { return engine().callLuaFunction(reference); },
       "[string \"callbacks\"]:6:", "attempt to perform arithmetic"},
      {"a coroutine's first run", [] { return engine().executeChunkAsCoroutine("local a = 1\nerror('at start')"); },
       ":2:", "at start"},
      {"a method of an engine object",
       [] { return engine().executeChunk("made = OvDynamicObject()\n\nmade:noSuchMethod()", "meth", {}); },
       "[string \"meth\"]:3:", "noSuchMethod"},
  };
  ASSERT_TRUE(engine().bindClass(*OvFoundation::OvType::getType("OvDynamicObject")));
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    bool result = true;
    const std::string message = onlyMessage([&] { result = entry.run(); });
    EXPECT_FALSE(result);
    EXPECT_TRUE(contains(message, entry.position)) << message;
    EXPECT_TRUE(contains(message, entry.text)) << message;
    EXPECT_EQ(0, lua_gettop(state()));
  }
  // The engine object the script made is the script's to end.
  ASSERT_TRUE(engine().executeChunk("deleteOvObject(made) made = nil"));

  // A coroutine failing on a later tick: reported on that tick with its line.
  ASSERT_TRUE(engine().executeChunkAsCoroutine("local a = 1\ncoroutine.yield()\nlocal b = nil\nb()"));
  const std::string message = onlyMessage([] { tick(); });
  EXPECT_TRUE(contains(message, ":4:")) << message;
  EXPECT_TRUE(contains(message, "attempt to call")) << message;
  EXPECT_EQ(0u, engine().getNbCoroutines());

  luaL_unref(state(), LUA_REGISTRYINDEX, reference);
  engine().executeChunk("failingCallback = nil callbackReference = nil");
}

// Errors that C functions raise without a position (the Qt binding refusing arguments, a yield
// where no coroutine runs) say where the script made the call, once; what the script raises
// itself keeps the position it asked for.
TEST_F(OvLuaScriptAuthorTest, ErrorsOfCFunctionsNameTheLineThatCalledThem)
{
  QWidget window;
  auto* label = new QLabel(&window);
  label->setObjectName("label");
  setWidget("window", &window);
  struct Case
  {
    const char* chunk;
    const char* message; // the whole message, or its start when it ends with "..."
  };
  const Case cases[] = {
      {"local l = window:findChild('label'):toQLabel()\n\nl:setText('a Lua string')",
       "[string \"qt\"]:3: No matching overload found, candidates:\nvoid setText(QLabel&,QStringPrivate const&)"},
      {"local w = window\n\nw:setEnabled('no boolean', 2, 3)",
       "[string \"qt\"]:3: No matching overload found, candidates:\nvoid setEnabled(QWidget&,bool)"},
      {"local w = window\nw:noSuchMember()", "[string \"qt\"]:2: attempt to call method 'noSuchMember' (a nil value)"},
      {"local a = 1\ncoroutine.yield()", "[string \"qt\"]:2: attempt to yield from outside a coroutine"},
      {"local a = 1\nstring.rep()", "[string \"qt\"]:2: bad argument #1 to 'rep' (string expected, got no value)"},
      {"error('as it stands', 0)", "as it stands"},
      {"local function f()\n  error('from the caller', 2)\nend\n\nf()", "[string \"qt\"]:5: from the caller"},
      {"error('here')", "[string \"qt\"]:1: here"},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.chunk);
    bool result = true;
    const std::string message = onlyMessage([&] { result = engine().executeChunk(entry.chunk, "qt", {}); });
    EXPECT_FALSE(result);
    EXPECT_EQ(entry.message, message);
  }

  // The same from a callback and from a coroutine on a tick.
  ASSERT_TRUE(
      engine().executeChunk("function setLabel()\n  window:findChild('label'):toQLabel():setText(1)\nend", "cb", {}));
  std::vector<OvField> results;
  std::string message = onlyMessage([&] { EXPECT_FALSE(engine().callLuaFunction("setLabel", {}, results)); });
  EXPECT_EQ(0u, message.find("[string \"cb\"]:2: No matching overload found")) << message;
  ASSERT_TRUE(engine().executeChunkAsCoroutine("local a = 1\ncoroutine.yield()\nwindow:setEnabled('no')"));
  message = onlyMessage([] { tick(); });
  EXPECT_EQ(0u, message.find("[string \"local a = 1...\"]:3: No matching overload found")) << message;
  ASSERT_TRUE(engine().executeChunkAsCoroutine("coroutine.yield()\nerror({})"));
  EXPECT_EQ("(error object is not a string)", onlyMessage([] { tick(); }));
  EXPECT_EQ(0u, engine().getNbCoroutines());
  engine().executeChunk("window = nil setLabel = nil");
}

// A failing part of a run leaves what it did not reach untouched and the rest running.
TEST_F(OvLuaScriptAuthorTest, FailuresLeaveNothingHalfDone)
{
  // One failing coroutine among others: the others are still resumed on the same tick.
  ASSERT_TRUE(engine().executeChunkAsCoroutine("firstTicks = 0 while true do coroutine.yield() "
                                               "firstTicks = firstTicks + 1 end"));
  ASSERT_TRUE(engine().executeChunkAsCoroutine("coroutine.yield() error('only me')"));
  ASSERT_TRUE(engine().executeChunkAsCoroutine("lastTicks = 0 while true do coroutine.yield() "
                                               "lastTicks = lastTicks + 1 end"));
  EXPECT_EQ(3u, engine().getNbCoroutines());
  const std::string message = onlyMessage([] { tick(); });
  EXPECT_TRUE(contains(message, "only me")) << message;
  EXPECT_EQ(1, number("firstTicks"));
  EXPECT_EQ(1, number("lastTicks"));
  EXPECT_EQ(2u, engine().getNbCoroutines());
  tick();
  EXPECT_EQ(2, number("firstTicks"));
  EXPECT_EQ(2, number("lastTicks"));
  engine().resetLuaState();
  EXPECT_EQ(0u, engine().getNbCoroutines());
  OvQtLuaBinding::bind();

  // Yielding where no coroutine runs fails the call and registers nothing.
  struct Case
  {
    const char* name;
    std::function<bool()> run;
  };
  ASSERT_TRUE(engine().executeChunk("function yielding() coroutine.yield(1) return 2 end"));
  const Case cases[] = {
      {"a chunk", [] { return engine().executeChunk("coroutine.yield()"); }},
      {"a chunk with results",
       [] {
         std::vector<OvField> results;
         const bool ok = engine().executeChunktWithReturnValues("coroutine.yield(1) return 2", results);
         EXPECT_TRUE(results.empty());
         return ok;
       }},
      {"a callback",
       [] {
         std::vector<OvField> results;
         const bool ok = engine().callLuaFunction("yielding", {}, results);
         EXPECT_TRUE(results.empty());
         return ok;
       }},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    bool result = true;
    const std::string reported = onlyMessage([&] { result = entry.run(); });
    EXPECT_FALSE(result);
    EXPECT_TRUE(contains(reported, "yield")) << reported;
    EXPECT_EQ(0u, engine().getNbCoroutines());
    EXPECT_EQ(0, lua_gettop(state()));
  }
  engine().executeChunk("yielding = nil");
}

// Coroutines get the seconds at each yield wherever they yield from, and end when their body ends.
TEST_F(OvLuaScriptAuthorTest, CoroutinesYieldFromNestedCallsAndProtectedCalls)
{
  ASSERT_TRUE(engine().executeChunkAsCoroutine("got = {} local function wait() return coroutine.yield('dropped') end "
                                               "got[1] = wait() "
                                               "local ok, value = pcall(function() return coroutine.yield() end) "
                                               "got[2] = ok and value "
                                               "got[3] = select('#', coroutine.yield(1, 2, 3))"));
  EXPECT_EQ(1u, engine().getNbCoroutines());
  for (int i = 0; i < 3; ++i)
    tick();
  EXPECT_EQ(0u, engine().getNbCoroutines());
  EXPECT_EQ("number", text("type(got[1])"));
  EXPECT_EQ("number", text("type(got[2])"));
  EXPECT_EQ(1, number("got[3]"));

  // An error object that is no text is reported through its text form.
  ASSERT_TRUE(engine().executeChunkAsCoroutine(
      "coroutine.yield() error(setmetatable({}, {__tostring = function() return 'table error' end}))"));
  EXPECT_EQ("table error", onlyMessage([] { tick(); }));
  ASSERT_TRUE(engine().executeChunkAsCoroutine("coroutine.yield() error({})"));
  EXPECT_EQ("(error object is not a string)", onlyMessage([] { tick(); }));
  EXPECT_EQ(0u, engine().getNbCoroutines());
  engine().executeChunk("got = nil");
}

// Qt objects that went away while a script holds them fail every use with an error, never reach
// freed memory, and the script goes on.
TEST_F(OvLuaScriptAuthorTest, QtObjectsGoneWhileHeldFailClearly)
{
  auto* window = new QWidget();
  window->setObjectName("window");
  auto* child = new QLabel(window);
  child->setObjectName("child");
  setWidget("window", window);
  ASSERT_EQ("", failure("child = window:findChild('child') label = child:toQLabel() other = QWidget(nil)"));
  // Deleted by the script, once control returns to Qt's event loop.
  ASSERT_EQ("", failure("deleteQObject(window)"));
  EXPECT_EQ("window", text("window:objectName():toStdString()")) << "usable until the loop runs";
  QPointer<QWidget> guard(window);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(guard.isNull());

  const char* const uses[] = {
      "window:objectName()", "window:show()",           "label:setText(QString('x'))",
      "child:parent()",      "window:findChildren('')", "other:setParent(window)",
      "window:toQWidget()",  "label:toQWidget()",       "window:blockSignals(true)",
  };
  for (const char* use : uses) {
    SCOPED_TRACE(use);
    EXPECT_NE("", failure(use));
    // Reported, the refusal says why.
    const std::string message = onlyMessage([use] { EXPECT_FALSE(engine().executeChunk(use, "gone", {})); });
    EXPECT_EQ(0u, message.find("[string \"gone\"]:1: No matching overload found")) << message;
    EXPECT_TRUE(contains(message, "\nAn object given to the call no longer exists.")) << message;
  }
  // Tree items, which are no Qt objects, likewise once their tree is gone.
  ASSERT_EQ("", failure("tree = QTreeWidget(nil) item = QTreeWidgetItem(tree)"));
  ASSERT_TRUE(engine().executeChunk("deleteQObject(tree)"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const std::string itemGone =
      onlyMessage([] { EXPECT_FALSE(engine().executeChunk("local t = item:text(0)", "gone", {})); });
  EXPECT_TRUE(contains(itemGone, "\nAn object given to the call no longer exists.")) << itemGone;
  engine().executeChunk("tree = nil item = nil");
  // A refusal for another cause says nothing of the kind.
  const std::string wrongType = onlyMessage(
      [] { EXPECT_FALSE(engine().executeChunk("alive = QWidget(nil) alive:setEnabled('yes')", "alive", {})); });
  EXPECT_EQ(0u, wrongType.find("[string \"alive\"]:1: No matching overload found")) << wrongType;
  EXPECT_FALSE(contains(wrongType, "no longer exists")) << wrongType;
  ASSERT_EQ("", failure("deleteQObject(alive) alive = nil"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Reading the variables themselves and comparing them do no harm; deleting one again is
  // refused like every other use.
  EXPECT_EQ("", failure("local a = tostring(window) local b = (window == child)"));
  EXPECT_NE("", failure("deleteQObject(window)"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ("ok", text("'ok'"));
  ASSERT_EQ("", failure("deleteQObject(other)"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  engine().executeChunk("window = nil child = nil label = nil other = nil");

  // A coroutine that holds a widget across its yields: the widget goes between two ticks, the
  // next tick reports the refused use with its line and drops the coroutine.
  auto* held = new QLabel();
  setWidget("held", held);
  ASSERT_TRUE(engine().executeChunkAsCoroutine("local l = held:toQLabel() held = nil\n"
                                               "while true do\n"
                                               "  l:setText(QString('tick'))\n"
                                               "  coroutine.yield()\n"
                                               "end"));
  EXPECT_EQ("tick", held->text().toStdString());
  tick();
  EXPECT_EQ(1u, engine().getNbCoroutines());
  delete held;
  const std::string message = onlyMessage([] { tick(); });
  EXPECT_EQ(0u, message.find("[string \"local l = held:toQLabel() held = nil...\"]:3: No matching overload found"))
      << message;
  EXPECT_TRUE(contains(message, "no longer exists")) << message;
  EXPECT_EQ(0u, engine().getNbCoroutines());
}

// Engine objects that the host destroys while a script holds them read as nothing and refuse
// method calls with an error; the script's other objects are untouched.
TEST_F(OvLuaScriptAuthorTest, EngineObjectsGoneWhileHeldFailClearly)
{
  ASSERT_TRUE(engine().bindClass(*OvFoundation::OvType::getType("OvDynamicObject")));
  OvFoundation::OvDynamicObject* gone = OvFoundation::OvDynamicObject::create();
  OvFoundation::OvDynamicObject* kept = OvFoundation::OvDynamicObject::create();
  ASSERT_TRUE(gone->addAttribute(true, "Value", OvField(1.0), false, false));
  ASSERT_TRUE(kept->addAttribute(true, "Value", OvField(2.0), false, false));
  ASSERT_EQ(1, engine().bindInstance(gone, "gone"));
  engine().setLuaVariable("kept", OvField(static_cast<OvObject*>(kept)));
  ASSERT_TRUE(engine().executeChunk("held = gone heldList = {gone} function readLater() return held.Value end"));
  gone->destroy();

  EXPECT_EQ("nil", text("gone"));
  EXPECT_EQ("nil", text("held.Value"));
  EXPECT_EQ("nil", text("heldList[1].Value"));
  EXPECT_EQ("", failure("held.Value = 3"));
  EXPECT_NE("", failure("held:getName()"));
  std::vector<OvField> results;
  EXPECT_TRUE(engine().callLuaFunction("readLater", {}, results));
  EXPECT_EQ(2, number("kept.Value"));
  EXPECT_EQ("", failure("kept.Value = 5"));
  EXPECT_EQ(5, number("kept.Value"));
  engine().executeChunk("held = nil heldList = nil readLater = nil kept = nil collectgarbage()");
  kept->destroy();
}

// Records where each stop happened, then asks for the next action of its list (step or
// resume); resumes once the list is used up.
class OvStepListDebugger : public OvLuaDebugger
{
public:
  OvStepListDebugger(OvScriptEngine& engine, std::vector<bool> steps)
    : mEngine(engine)
    , mSteps(std::move(steps))
  {
  }
  void update() override
  {
    OvField line;
    mEngine.getDebugEntity()->getAttributeValue("CurrentLine", line);
    lines.push_back(line.getValue<int>());
    const bool step = mNext < mSteps.size() && mSteps[mNext];
    ++mNext;
    if (step)
      mEngine.step();
    else
      mEngine.resume();
  }
  std::vector<int> lines;

private:
  OvScriptEngine& mEngine;
  std::vector<bool> mSteps;
  size_t mNext = 0;
};

// Breakpoints hold in callbacks that the host calls later; a step goes into the function called
// on the line; a breakpoint belongs to its own chunk only.
TEST_F(OvLuaScriptAuthorTest, BreakpointsAndStepsFollowTheCalls)
{
  const char* const library = "function inner(v)\n"    // 1
                              "  local w = v * 2\n"    // 2
                              "  return w\n"           // 3
                              "end\n"                  // 4
                              "function outer(v)\n"    // 5
                              "  local r = inner(v)\n" // 6
                              "  return r + 1\n"       // 7
                              "end\n";                 // 8
  ASSERT_TRUE(engine().executeChunk(library, "library", {6}));
  ASSERT_TRUE(engine().executeChunk("function other()\n  local a = 1\n  local b = 2\n  local c = 3\n  local d = 4\n"
                                    "  local e = 5\n  return e\nend\n",
                                    "other", {}));
  OvStepListDebugger debugger(engine(), {true, true, false});
  engine().setLuaDebugger(&debugger);
  engine().setHook();
  testing::internal::CaptureStdout();
  std::vector<OvField> results;
  ASSERT_TRUE(engine().callLuaFunction("other", {}, results));
  EXPECT_TRUE(debugger.lines.empty()) << "line 6 of another chunk";
  results.clear();
  ASSERT_TRUE(engine().callLuaFunction("outer", {OvField(2.0)}, results));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ((std::vector<int>{6, 2, 3}), debugger.lines);
  ASSERT_EQ(1u, results.size());
  EXPECT_EQ(5, results[0].getValue<double>());
  EXPECT_EQ(0u, out.find("break\n"));
  EXPECT_EQ("library", engine().getDebugEntity()->getAttributeValue("Source").toString());

  // A step asked on the line that fails ends with the failing script: the next one runs on.
  debugger.lines.clear();
  OvStepListDebugger stepper(engine(), {true, true});
  engine().setLuaDebugger(&stepper);
  testing::internal::CaptureStdout();
  const std::string reported = onlyMessage([] {
    EXPECT_FALSE(engine().executeChunk("local function f()\n  local a = 1\n  error('stepped into')\nend\nf()\n",
                                       "failing", {2}));
  });
  results.clear();
  EXPECT_TRUE(engine().callLuaFunction("other", {}, results));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ("[string \"failing\"]:3: stepped into", reported);
  EXPECT_EQ((std::vector<int>{2, 3}), stepper.lines);
  lua_sethook(state(), nullptr, 0, 0);
  engine().executeChunk("inner = nil outer = nil other = nil");
}

} // namespace OvLuaScriptAuthor
