/*
 * Runs Lua text through the script engine and checks what comes back: results, error texts, global
 * variables, the Lua stack and the directories of the host. The tests go through engine(), and
 * read outcomes with the fixture's text(), number() and failure() or through OvField values. An
 * error text goes to the print callback and is then found in messages(); with no callback set it
 * reaches the exception handlers and is found in takeReports(). The directory tests share one
 * pattern: note the present directory, push one for the host, run something unbalanced, then
 * compare the top of the stack before and after popping the host's entry. Globals live in the
 * engine's Lua state, so several tests set theirs to nil again at the end.
 */
#include "LuaPackage/Tests/OvLuaTestSupport.h"

#include "SystemPackage/OvMainTaskManager.h"
#include "SystemPackage/OvResource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <cstring>
#include <limits>
#include <unistd.h>

using namespace OvApplication;
using namespace OvApplication::Testing;
using OvFoundation::OvField;

namespace {

// Gives an empty string when getcwd fails, for example when the path and its terminator need more
// than the 4096 bytes of the buffer.
std::string currentDirectory()
{
  char buffer[4096];
  return getcwd(buffer, sizeof(buffer)) != nullptr ? std::string(buffer) : std::string();
}

// Has to return void, because a failing ASSERT_TRUE expands to a plain return; it leaves this
// helper but not the test that called it. The text is written up to its terminating zero.
// WriteOnly empties an existing file first, so one path can be given new contents again and again,
// and the file is closed on return, before a script reads it.
void writeFile(const QString& path, const char* text)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

} // namespace

// Adds nothing to OvLuaTest; a class of its own gives these tests their suite name.
class OvScriptEngineTest : public OvLuaTest
{
};

TEST_F(OvScriptEngineTest, StartUpGivesKeywordsBindClassValueClassesAndAliases)
{
  // The order of the list is part of the check: 21 reserved words from "and" to "while" at index
  // 20, then four library names, 21 + 4 = 25 entries.
  const std::vector<std::string>& keywords = OvScriptEngine::getLuaKeywords();
  ASSERT_EQ(25u, keywords.size());
  EXPECT_EQ("and", keywords.front());
  EXPECT_EQ("while", keywords[20]);
  EXPECT_EQ((std::vector<std::string>{"os", "debug", "math", "package"}),
            std::vector<std::string>(keywords.end() - 4, keywords.end()));

  EXPECT_EQ("function", text("type(bindClass)"));
  // The value classes are userdata themselves, unlike a class bound by a script through bindClass,
  // which is a table (see the reset test below).
  for (const char* name : {"Vec2i", "Vec2f", "Vec2d", "Vec3f", "Vec3d", "Rayf", "Rayd", "WayPointf", "WayPointd",
                           "IntersectionPointf", "IntersectionPointd", "IntVector", "Easing"})
    EXPECT_EQ("userdata", text(std::string("type(") + name + ")")) << name;
  // Each alias has to be the very class object of the double-precision name, so that instances
  // made through either name are of one class.
  for (const char* pair : {"Vec2 == Vec2d", "Vec3 == Vec3d", "Ray == Rayd", "WayPoint == WayPointd",
                           "IntersectionPoint == IntersectionPointd"})
    EXPECT_EQ("true", text(pair)) << pair;
  // The standard libraries are all there.
  EXPECT_EQ("table table table table table table",
            text("type(os) .. ' ' .. type(debug) .. ' ' .. type(math) .. ' ' .. "
                 "type(package) .. ' ' .. type(string) .. ' ' .. type(coroutine)"));
}

TEST_F(OvScriptEngineTest, SyntaxErrorGoesToThePrintCallbackAndLeavesTheStack)
{
  lua_State* L = state();
  // A value of the caller lies on the stack during the failing run. The height must still be 1
  // afterwards: an error message left behind would make it 2, one pop too many would make it 0.
  lua_pushinteger(L, 7);
  EXPECT_FALSE(engine().executeChunk("x = = 1"));
  EXPECT_EQ(1, lua_gettop(L));
  lua_settop(L, 0);
  ASSERT_EQ(1u, messages().size());
  // A chunk run without a name is named by its own text, which is why the source shows up between
  // the quotes of the message.
  EXPECT_EQ("[string \"x = = 1\"]:1: unexpected symbol near '='", messages()[0]);
  // The two ways of reporting exclude each other here: a text given to the callback is not handed
  // to the exception handlers as well.
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvScriptEngineTest, WithoutCallbackErrorsReachTheExceptionHandlers)
{
  // Without a callback the same kind of text, position included, takes the other way out.
  OvScriptEngine::setPrintCallback(nullptr);
  EXPECT_FALSE(engine().executeChunk("error('stop here')"));
  const std::vector<std::string> reports = takeReports();
  ASSERT_EQ(1u, reports.size());
  EXPECT_EQ("[string \"error('stop here')\"]:1: stop here", reports[0]);
}

// An error object that is not a string is reported by its __tostring, as the stand-alone
// interpreter reports it, in a chunk and in a coroutine alike.
TEST_F(OvScriptEngineTest, ErrorObjectsAreReportedThroughTheirToString)
{
  struct Case
  {
    const char* name;
    const char* chunk;
    const char* expected;
  };
  // error() puts the position in front of strings and numbers, so 42 arrives as text with the
  // chunk name and line. A table gets no position, and its __tostring result is the whole message.
  // A __tostring that raises, or that returns something other than a string, counts as having none
  // and gives the fixed text.
  const Case cases[] = {
      {"ToString", "error(setmetatable({}, {__tostring = function() return 'custom failure' end}))", "custom failure"},
      {"ToStringOfTheValue", "error(setmetatable({v = 7}, {__tostring = function(t) return 'v=' .. t.v end}))", "v=7"},
      {"NoMetatable", "error({})", "(error object is not a string)"},
      {"ToStringFails", "error(setmetatable({}, {__tostring = function() error('inner') end}))",
       "(error object is not a string)"},
      {"ToStringGivesNoString", "error(setmetatable({}, {__tostring = function() return {} end}))",
       "(error object is not a string)"},
      {"Number", "error(42)", "[string \"error(42)\"]:1: 42"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Both ways of running must give the same text, although the error is raised on the main state
    // in one and inside a coroutine in the other.
    for (const bool coroutine : {false, true}) {
      SCOPED_TRACE(coroutine ? "coroutine" : "chunk");
      lua_State* L = state();
      // Stack and messages are emptied in every round, so the checks below count what this row
      // alone has left.
      lua_settop(L, 0);
      messages().clear();
      EXPECT_FALSE(coroutine ? engine().executeChunkAsCoroutine(row.chunk) : engine().executeChunk(row.chunk));
      EXPECT_EQ(0, lua_gettop(L));
      ASSERT_EQ(1u, messages().size());
      EXPECT_EQ(row.expected, messages()[0]);
    }
  }
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvScriptEngineTest, NamedChunksKeepTheirBreakpoints)
{
  EXPECT_TRUE(engine().executeChunk("local a = 1", "named", {3}));
  // Running the name again with an empty list must not erase what the first run stored: the entry
  // still holds 3.
  EXPECT_TRUE(engine().executeChunk("local a = 2", "named", {}));
  ASSERT_EQ(1u, engine().getBreakpoints().count("named"));
  EXPECT_EQ(std::list<int>{3}, engine().getBreakpoints().at("named"));
  // The given name takes the place of the source text in the error message.
  EXPECT_FALSE(engine().executeChunk("error('x')", "other", {}));
  ASSERT_EQ(1u, messages().size());
  EXPECT_EQ("[string \"other\"]:1: x", messages()[0]);
}

TEST_F(OvScriptEngineTest, ReturnValuesAreAppendedOrPrinted)
{
  // The vector starts with one element to show that results are added behind what is there: 1 kept
  // + 2 returned = 3.
  std::vector<OvField> results{OvField(std::string("kept"))};
  EXPECT_TRUE(engine().executeChunktWithReturnValues("return 1, 'a'", results));
  ASSERT_EQ(3u, results.size());
  EXPECT_EQ("kept", results[0].getValue<std::string>());
  // Lua numbers come back as double, whole ones too, so 1 has to be read as 1.0.
  EXPECT_EQ(1.0, results[1].getValue<double>());
  EXPECT_EQ("a", results[2].getValue<std::string>());

  // Printed results go through Lua's print and leave nothing behind.
  engine().setReturnValuesOutput(true);
  // While the output switch is on, the results are printed instead of being added, so the vector
  // stays empty although the run succeeds.
  std::vector<OvField> printed;
  EXPECT_TRUE(engine().executeChunktWithReturnValues("return 1, 2", printed));
  // The switch stays on the engine until it is set back, and would change the later calls with
  // return values.
  engine().setReturnValuesOutput(false);
  EXPECT_TRUE(printed.empty());

  std::vector<OvField> none;
  // A chunk that does not compile returns false, adds no result and reports one message.
  EXPECT_FALSE(engine().executeChunktWithReturnValues("return +", none));
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(1u, messages().size());
}

TEST_F(OvScriptEngineTest, ScriptsRunInTheirFolderAndRestoreTheWorkingDirectory)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
  // The file b.lua is named without a folder, so dofile finds it only while the working directory
  // is the folder of a.lua. It sets the global to 41, and a.lua returns 41 + 1 = 42.
  writeFile(folder.path() + "/sub/a.lua", "dofile('b.lua') return fromB + 1");
  writeFile(folder.path() + "/sub/b.lua", "fromB = 41");
  // Taken before the first run, this is the value each later check compares with, after a success
  // and after a failure.
  const std::string before = currentDirectory();
  const std::string path = (folder.path() + "/sub/a.lua").toStdString();

  EXPECT_TRUE(engine().executeScript(path));
  EXPECT_EQ(before, currentDirectory());
  EXPECT_EQ(41.0, number("fromB"));

  // The same file through the variant that gives results back; the fields are returned by value
  // instead of being added to a vector of the caller.
  const std::vector<OvField> results = engine().executeScriptWithReturnValues(path);
  ASSERT_EQ(1u, results.size());
  EXPECT_EQ(42.0, results[0].getValue<double>());
  EXPECT_EQ(before, currentDirectory());

  // A failing script restores the folder as well.
  writeFile(folder.path() + "/sub/bad.lua", "error('bad script')");
  EXPECT_FALSE(engine().executeScript((folder.path() + "/sub/bad.lua").toStdString()));
  EXPECT_EQ(before, currentDirectory());
  ASSERT_EQ(1u, messages().size());
  // Only a part of the message is compared, as the text in front of it depends on how the engine
  // names the chunk of a file.
  EXPECT_NE(std::string::npos, messages()[0].find("bad script"));
  engine().removeLuaVariable("fromB");
}

// A script file runs with its folder as the calling thread's resource directory, which is the
// earlier one again afterwards. Its results come back as they are: with return values given
// back, a coroutine among them is neither registered nor the results printed.
TEST_F(OvScriptEngineTest, ScriptsSeeTheirFolderAsThreadDirectoryAndHandBackTheirResults)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_TRUE(QDir(folder.path()).mkdir("scripts"));
  // The script leaves its folder in a global, because the directory is in force only during the
  // run. It returns a coroutine and a number: the two kinds of result that the engine would
  // otherwise register or print.
  writeFile(folder.path() + "/scripts/seen.lua", "seenFolder = Resource.getThreadDirectory():getLocalPath() "
                                                 "return coroutine.create(function() end), 7");
  const std::string path = (folder.path() + "/scripts/seen.lua").toStdString();
  const std::string before = OvFoundation::OvResource::getThreadDirectory().getLocalPath();

  // The switch is on and standard output is captured on purpose: the empty text below then shows
  // that this call prints nothing even when printing is asked for.
  engine().setReturnValuesOutput(true);
  testing::internal::CaptureStdout();
  const std::vector<OvField> results = engine().executeScriptWithReturnValues(path);
  const std::string printed = testing::internal::GetCapturedStdout();
  engine().setReturnValuesOutput(false);
  ASSERT_EQ(2u, results.size());
  EXPECT_EQ(7.0, results[1].getValue<double>());
  EXPECT_EQ("", printed);
  // The coroutine was handed to the caller as a field, so the engine must not resume it too.
  EXPECT_EQ(0u, engine().getNbCoroutines());
  // Both sides are brought to canonical form, since the temporary folder may be reached through a
  // symbolic link and a directory URL may end in a slash.
  EXPECT_EQ(QDir(folder.path() + "/scripts").canonicalPath(),
            QDir(QString::fromStdString(text("seenFolder"))).canonicalPath());
  EXPECT_EQ(before, OvFoundation::OvResource::getThreadDirectory().getLocalPath());

  // Cleared so that the check after the next run cannot pass on the value left by the first one.
  engine().executeChunk("seenFolder = nil");
  EXPECT_TRUE(engine().executeScript(path));
  EXPECT_EQ(QDir(folder.path() + "/scripts").canonicalPath(),
            QDir(QString::fromStdString(text("seenFolder"))).canonicalPath());
  EXPECT_EQ(before, OvFoundation::OvResource::getThreadDirectory().getLocalPath());
  // Run as a chunk of its own, the returned coroutine is registered.
  EXPECT_EQ(1u, engine().getNbCoroutines());
  ASSERT_NE(nullptr, OvFoundation::OvMainTaskManager::msInstance);
  // One update resumes the registered coroutine. Its function is empty, so it ends at the first
  // resume and the engine drops it, which takes the count from 1 to 0.
  OvFoundation::OvMainTaskManager::msInstance->update();
  EXPECT_EQ(0u, engine().getNbCoroutines());
  engine().executeChunk("seenFolder = nil");
  EXPECT_TRUE(messages().empty());
}

// A script that pushes or pops thread directories without balancing them does not change
// the directory stack its host runs on: afterwards the host finds its own directory on top
// again, and popping it gives the one before, with and without return values.
TEST_F(OvScriptEngineTest, ScriptsLeaveTheThreadDirectoriesOfTheirHostAsTheyFoundThem)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_TRUE(QDir(folder.path()).mkdir("host"));
  ASSERT_TRUE(QDir(folder.path()).mkdir("scripts"));
  const OvFoundation::OvURL host((folder.path() + "/host/").toStdString(), OvFoundation::OvURL::eLocalPath);
  // The net effect of the bodies on the stack is, in order: one entry more, two more, one less,
  // two less, the same height with another entry on top, one more and then an error, and no
  // change. The last row is the balanced case, which has to keep working as well.
  const char* const bodies[] = {
      "Resource.pushThreadDirectory(URL('/', URL.eLocalPath))",
      "Resource.pushThreadDirectory(URL('/', URL.eLocalPath)) Resource.pushThreadDirectory()",
      "Resource.popThreadDirectory()",
      "Resource.popThreadDirectory() Resource.popThreadDirectory()",
      "Resource.popThreadDirectory() Resource.pushThreadDirectory(URL('/', URL.eLocalPath))",
      "Resource.pushThreadDirectory(URL('/', URL.eLocalPath)) error('failing after the push')",
      "Resource.pushThreadDirectory(URL('/', URL.eLocalPath)) Resource.popThreadDirectory()",
  };
  const std::string before = OvFoundation::OvResource::getThreadDirectory().getLocalPath();
  const std::string path = (folder.path() + "/scripts/unbalanced.lua").toStdString();
  for (const char* body : bodies) {
    // The same path is written anew for each body, so the engine has to read the file again at
    // every run rather than reuse an earlier text.
    writeFile(QString::fromStdString(path), body);
    for (const bool withResults : {false, true}) {
      SCOPED_TRACE(std::string(body) + (withResults ? " (with return values)" : ""));
      // A fresh entry per round gives the checks a known top. Finding host afterwards shows that
      // nothing was left above it; finding the earlier directory after the pop shows that the
      // script took nothing away beneath it.
      OvFoundation::OvResource::pushThreadDirectory(host);
      // The results of the calls are ignored here, because the body with error() fails while the
      // others run through; the state of the stack is what counts in either case.
      if (withResults)
        engine().executeScriptWithReturnValues(path);
      else
        engine().executeScript(path);
      EXPECT_EQ(host.getLocalPath(), OvFoundation::OvResource::getThreadDirectory().getLocalPath());
      OvFoundation::OvResource::popThreadDirectory();
      EXPECT_EQ(before, OvFoundation::OvResource::getThreadDirectory().getLocalPath());
      EXPECT_TRUE(takeReports().empty());
    }
  }
  messages().clear();
}

namespace {

// The ways a chunk of text is run.
struct OvChunkRun
{
  const char* name;
  // A plain function pointer is enough, as the lambdas below capture nothing; the engine is passed
  // in. The result tells whether the chunk ran without an error.
  bool (*run)(OvScriptEngine& engine, const std::string& chunk);
};
// One row per entry point that takes text, so that each of them is held to the same rule; an entry
// point added to the engine later can be covered by adding a row.
const OvChunkRun cChunkRuns[] = {
    {"executeChunk", [](OvScriptEngine& e, const std::string& chunk) { return e.executeChunk(chunk); }},
    {"executeChunk with a name",
     [](OvScriptEngine& e, const std::string& chunk) { return e.executeChunk(chunk, "unbalanced", {1}); }},
    {"executeChunktWithReturnValues",
     [](OvScriptEngine& e, const std::string& chunk) {
       // The values are dropped at the end of the call; the tests look at success and at the
       // directories.
       std::vector<OvField> results;
       return e.executeChunktWithReturnValues(chunk, results);
     }},
};

// A type of its own lets EXPECT_THROW tell this exception from one thrown anywhere else.
struct OvThrownByCallback
{
};
void throwingPrintCallback(const std::string&)
{
  // Thrown while the engine is reporting an error, so it leaves through the engine's own run
  // function and skips whatever that function does after the call. What has to be restored must
  // therefore be restored during unwinding.
  throw OvThrownByCallback();
}

// Runs a chunk of its own that pushes a directory, from inside the run that gave the error
// text, then throws.
void nestingPrintCallback(const std::string&)
{
  // The inner chunk leaves a directory pushed while the outer run has not yet restored its own, so
  // the two have to be undone in nested order. The inner chunk raises no error, and this callback
  // is not entered a second time by it.
  OvScriptEngine::get().executeChunk("Resource.pushThreadDirectory(URL('/', URL.eLocalPath))");
  throw OvThrownByCallback();
}

} // namespace

// A chunk that pushes or pops thread directories without balancing them, or fails between a
// push and its pop, leaves its host's directory stack as it found it, as a script does.
TEST_F(OvScriptEngineTest, ChunksLeaveTheThreadDirectoriesOfTheirHostAsTheyFoundThem)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_TRUE(QDir(folder.path()).mkdir("host"));
  const OvFoundation::OvURL host((folder.path() + "/host/").toStdString(), OvFoundation::OvURL::eLocalPath);
  struct Body
  {
    const char* text;
    // The return value expected from the run: false for the one body that raises an error.
    bool ran;
  };
  // The fifth body ends at the height it began with but has put '/' in the place of the entry it
  // popped. Comparing the height alone would miss it; the check of the top entry against host
  // finds it.
  const Body bodies[] = {
      {"Resource.pushThreadDirectory(URL('/', URL.eLocalPath))", true},
      {"Resource.pushThreadDirectory(URL('/', URL.eLocalPath)) Resource.pushThreadDirectory()", true},
      {"Resource.popThreadDirectory()", true},
      {"Resource.popThreadDirectory() Resource.popThreadDirectory()", true},
      {"Resource.popThreadDirectory() Resource.pushThreadDirectory(URL('/', URL.eLocalPath))", true},
      {"Resource.pushThreadDirectory(URL('/', URL.eLocalPath)) error('failing after the push')", false},
      {"Resource.pushThreadDirectory(URL('/', URL.eLocalPath)) Resource.popThreadDirectory()", true},
  };
  const std::string before = OvFoundation::OvResource::getThreadDirectory().getLocalPath();
  // Three ways of running times seven bodies makes 21 rounds, each starting from its own push of
  // the host's directory.
  for (const OvChunkRun& run : cChunkRuns) {
    for (const Body& body : bodies) {
      SCOPED_TRACE(std::string(run.name) + ": " + body.text);
      OvFoundation::OvResource::pushThreadDirectory(host);
      // Restoring the stack must not hide the outcome: the error after the push still comes back
      // as false.
      EXPECT_EQ(body.ran, run.run(engine(), body.text));
      EXPECT_EQ(host.getLocalPath(), OvFoundation::OvResource::getThreadDirectory().getLocalPath());
      OvFoundation::OvResource::popThreadDirectory();
      EXPECT_EQ(before, OvFoundation::OvResource::getThreadDirectory().getLocalPath());
      EXPECT_TRUE(takeReports().empty());
    }
  }
  messages().clear();
}

// A run left by an exception (here thrown by the print callback given the chunk's error
// text, also after a chunk of its own run from that callback) still gives the host its
// directory stack and working directory back: chunks and scripts alike.
TEST_F(OvScriptEngineTest, ARunLeftByAnExceptionStillGivesTheDirectoriesBack)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_TRUE(QDir(folder.path()).mkdir("host"));
  ASSERT_TRUE(QDir(folder.path()).mkdir("scripts"));
  const OvFoundation::OvURL host((folder.path() + "/host/").toStdString(), OvFoundation::OvURL::eLocalPath);
  // The push comes first and the error second, so at the moment the callback throws there is
  // something to undo.
  const char* const body = "Resource.pushThreadDirectory(URL('/', URL.eLocalPath)) error('failing after the push')";
  const std::string script = (folder.path() + "/scripts/failing.lua").toStdString();
  writeFile(QString::fromStdString(script), body);

  struct Run
  {
    const char* name;
    // A std::function, because these runs capture the engine, the body or the script path, which
    // the function pointers of cChunkRuns cannot.
    std::function<void()> run;
  };
  std::vector<Run> runs;
  // The reference captured for each row stays valid after the loop, since it refers to an element
  // of the static table and not to a copy. The pointer to the text is captured by value.
  for (const OvChunkRun& chunkRun : cChunkRuns)
    runs.push_back({chunkRun.name, [&chunkRun, body] { chunkRun.run(engine(), body); }});
  // The captured path and fixture both outlive the vector of runs, which is used only inside this
  // test.
  runs.push_back({"executeScript", [&] { engine().executeScript(script); }});
  runs.push_back({"executeScriptWithReturnValues", [&] { engine().executeScriptWithReturnValues(script); }});

  const std::string before = OvFoundation::OvResource::getThreadDirectory().getLocalPath();
  const std::string working = currentDirectory();
  for (const auto callback : {&throwingPrintCallback, &nestingPrintCallback}) {
    for (const Run& run : runs) {
      SCOPED_TRACE(std::string(run.name) + (callback == &nestingPrintCallback ? " (nested chunk)" : ""));
      // The throwing callback is set for one run and replaced by the fixture's own right after it,
      // before any check runs further code on the engine.
      OvScriptEngine::setPrintCallback(callback);
      OvFoundation::OvResource::pushThreadDirectory(host);
      EXPECT_THROW(run.run(), OvThrownByCallback);
      OvScriptEngine::setPrintCallback(&keep);
      EXPECT_EQ(host.getLocalPath(), OvFoundation::OvResource::getThreadDirectory().getLocalPath());
      // This matters for the two script runs, which work in the folder of the script and have to
      // leave it during unwinding too.
      EXPECT_EQ(working, currentDirectory());
      OvFoundation::OvResource::popThreadDirectory();
      EXPECT_EQ(before, OvFoundation::OvResource::getThreadDirectory().getLocalPath());
      // The error text given to the callback came from the Lua stack, and must not stay there when
      // the callback throws. The stack is then emptied by hand, so that one failing round does not
      // make the following ones fail.
      EXPECT_EQ(0, lua_gettop(state()));
      lua_settop(state(), 0);
    }
  }
  EXPECT_TRUE(takeReports().empty());
  // Empty because the error texts went to the throwing callbacks, and the fixture's callback was
  // in place only between the runs.
  EXPECT_TRUE(messages().empty());
}

TEST_F(OvScriptEngineTest, MissingScriptGivesFalseAndTheCannotOpenText)
{
  QTemporaryDir folder;
  const std::string path = (folder.path() + "/missing.lua").toStdString();
  const std::string before = currentDirectory();
  EXPECT_FALSE(engine().executeScript(path));
  EXPECT_TRUE(engine().executeScriptWithReturnValues(path).empty());
  EXPECT_EQ(before, currentDirectory());
  // One message for each of the two calls.
  ASSERT_EQ(2u, messages().size());
  // The folder exists here, so the message begins with the bare file name, without its folder. The
  // next test has the other case, where the folder is missing and the message begins with the
  // whole path.
  EXPECT_EQ(0u, messages()[0].find("cannot open missing.lua")) << messages()[0];
}

// A script path whose folder does not exist names no file: a file of the same name in the
// working directory is never run in its place.
TEST_F(OvScriptEngineTest, ScriptInAMissingFolderRunsNoFileOfItsNameElsewhere)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The decoy leaves two traces if it is run: a global and a return value. Both are looked for
  // below.
  writeFile(folder.path() + "/same.lua", "ranInstead = true return 'instead'");
  const std::string before = currentDirectory();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  // Read back through getcwd instead of using the folder's path, since the two can differ in
  // spelling when a symbolic link is involved.
  const std::string working = currentDirectory();
  // An absolute path, a path relative to the working directory and a path below the root: in each
  // the folder is missing while the last part matches the decoy.
  for (const std::string& path : {(folder.path() + "/missing/same.lua").toStdString(), std::string("missing/same.lua"),
                                  std::string("/nonexistent-folder/same.lua")}) {
    SCOPED_TRACE(path);
    messages().clear();
    EXPECT_FALSE(engine().executeScript(path));
    EXPECT_TRUE(engine().executeScriptWithReturnValues(path).empty());
    EXPECT_EQ("nil", text("ranInstead"));
    EXPECT_EQ(working, currentDirectory());
    ASSERT_EQ(2u, messages().size());
    // Position 0 means that the message starts with this text, so the path must be named as it was
    // given.
    for (const std::string& message : messages())
      EXPECT_EQ(0u, message.find("cannot open " + path)) << message;
  }
  // The working directory belongs to the whole process, so it is set back for the tests that
  // follow, and before the temporary folder is removed at the end of this one.
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(before)));
}

TEST_F(OvScriptEngineTest, CallingGlobalFunctions)
{
  ASSERT_TRUE(engine().executeChunk("function add(a, b) return a + b, 'sum' end notAFunction = 3"));
  std::vector<OvField> results;
  // A double and an int both arrive as Lua numbers: 2.0 + 3 = 5. The function returns two values,
  // and both are added in order.
  EXPECT_TRUE(engine().callLuaFunction("add", {OvField(2.0), OvField(int(3))}, results));
  ASSERT_EQ(2u, results.size());
  EXPECT_EQ(5.0, results[0].getValue<double>());
  EXPECT_EQ("sum", results[1].getValue<std::string>());

  // A global that is no function is refused before anything is called: false, the vector as it
  // was, and no message.
  std::vector<OvField> untouched{OvField(1.0)};
  EXPECT_FALSE(engine().callLuaFunction("notAFunction", {}, untouched));
  EXPECT_EQ(1u, untouched.size());
  EXPECT_TRUE(messages().empty());

  // The function is called this time and fails inside, since true cannot be added to the missing
  // second argument; that gives a message.
  EXPECT_FALSE(engine().callLuaFunction("add", {OvField(true)}, untouched));
  EXPECT_EQ(1u, messages().size());

  // By registry reference.
  lua_State* L = state();
  // Loading leaves the compiled function on the stack, and luaL_ref pops it into the registry, so
  // the stack is empty again before the call by reference.
  ASSERT_EQ(0, luaL_loadstring(L, "called = true"));
  const int reference = luaL_ref(L, LUA_REGISTRYINDEX);
  EXPECT_TRUE(engine().callLuaFunction(reference));
  EXPECT_EQ("true", text("called"));
  lua_pushinteger(L, 3);
  const int notFunction = luaL_ref(L, LUA_REGISTRYINDEX);
  EXPECT_FALSE(engine().callLuaFunction(notFunction));
  // Neither the successful call nor the refused one may leave a value on the stack.
  EXPECT_EQ(0, lua_gettop(L));
  // The references belong to the test; without luaL_unref the two registry slots would stay taken
  // for as long as the state lives.
  luaL_unref(L, LUA_REGISTRYINDEX, reference);
  luaL_unref(L, LUA_REGISTRYINDEX, notFunction);
  engine().executeChunk("add = nil notAFunction = nil called = nil");
}

TEST_F(OvScriptEngineTest, SyntaxChecksRunNothing)
{
  std::string error;
  // The text is compiled but not run, which the global that is still nil proves.
  EXPECT_TRUE(engine().checkChunkSyntax("ranCheck = true", error));
  EXPECT_EQ("nil", text("ranCheck"));
  EXPECT_FALSE(engine().checkChunkSyntax("x = = 1", error));
  EXPECT_EQ("[string \"x = = 1\"]:1: unexpected symbol near '='", error);
  EXPECT_FALSE(engine().checkScriptSyntax("/nonexistent/file.lua", error));
  EXPECT_NE(std::string::npos, error.find("cannot open"));
  // The checks give their text through the out parameter and do not use the callback.
  EXPECT_TRUE(messages().empty());
}

TEST_F(OvScriptEngineTest, VariablesCrossAsFields)
{
  engine().setLuaVariable("fromCpp", OvField(std::string("text")));
  EXPECT_EQ("text", text("fromCpp"));
  engine().removeLuaVariable("fromCpp");
  EXPECT_EQ("nil", text("fromCpp"));
}

TEST_F(OvScriptEngineTest, ReflectedTypeAndSignals)
{
  const OvFoundation::OvType* type = OvFoundation::OvType::getType("OvScriptEngine");
  ASSERT_NE(nullptr, type);
  // Compared by address: the parent has to be the one type object of OvObject.
  EXPECT_EQ(&OvFoundation::OvObject::getType(), type->getParent());
  EXPECT_EQ(&engine(), OvScriptEngine::cast(&engine()));
  EXPECT_EQ(2u, engine().getNbSignals(false));
  // Signals of the base types take the lower indexes. With n inherited ones the engine's own stand
  // at n and n + 1, and n + 2 lies past the end, where editSignal gives null. Working out n from
  // the total keeps the test valid when a base type gains a signal.
  const unsigned inherited = OvFoundation::OvObject::getType().getName().empty() ? 0 : engine().getNbSignals(true) - 2;
  ASSERT_NE(nullptr, engine().editSignal("boundSignal"));
  EXPECT_EQ(engine().editSignal("boundSignal"), engine().editSignal(inherited));
  EXPECT_EQ(engine().editSignal("unboundSignal"), engine().editSignal(inherited + 1));
  EXPECT_EQ(nullptr, engine().editSignal(inherited + 2));
  EXPECT_EQ("unboundSignal", engine().getSignalName(*engine().editSignal("unboundSignal")));
  EXPECT_EQ(2u, engine().getSignalAccess(*engine().editSignal("boundSignal")));
  // The coroutine task is in place.
  ASSERT_NE(nullptr, engine().getResumeCoroutinesTask());
  EXPECT_NE(nullptr, engine().getDebugEntity());
}

TEST_F(OvScriptEngineTest, ResetBuildsAFreshStateWithTheBindings)
{
  ASSERT_TRUE(engine().executeChunk("beforeReset = 1"));
  ASSERT_TRUE(engine().executeChunk("bindClass('OvDynamicObject')"));
  ASSERT_EQ("table", text("type(OvDynamicObject)"));
  // A reset drops what scripts have made, the class they bound included. The value classes and
  // bindClass are there again without further calls, and the same class can be bound a second
  // time.
  engine().resetLuaState();
  EXPECT_EQ("nil", text("beforeReset"));
  EXPECT_EQ("nil", text("OvDynamicObject"));
  EXPECT_EQ("1 2 3", text("Vec3d(1, 2, 3)"));
  EXPECT_TRUE(engine().executeChunk("bindClass('OvDynamicObject')"));
  EXPECT_EQ("table", text("type(OvDynamicObject)"));
}

// ---- Values of the first registration

TEST_F(OvScriptEngineTest, VectorExpressionsAndTheirTexts)
{
  struct Case
  {
    // Has to be one expression, so a case that needs several statements wraps them in a function
    // that is called on the spot.
    const char* expression;
    const char* text;
  };
  // Vec2i cuts toward zero: 1.9 gives 1, -7 / 2 gives -3, and normalizing (3, 4) gives 3/5 and
  // 4/5, both 0. The product of two Vec3d is the dot product, 4 + 10 + 18 = 32. A ray normalizes
  // its direction, and a null vector stays null instead of becoming NaN. Reading r.origin gives a
  // copy, so writing its x leaves the ray alone. The IntVector case joins the sizes 3, 4 and 0
  // into "340".
  const Case cases[] = {
      {"Vec2i(1.9, -1.9)", "1 -1"},
      {"Vec2i(7, -7) / 2", "3 -3"},
      {"Vec3d(1, 2, 3) * Vec3d(4, 5, 6)", "32"},
      {"Vec3d(2, 4, 6) / 2", "1 2 3"},
      {"Vec3d(1, 2, 3) * 2", "2 4 6"},
      {"Vec3d(1, 2.5, -3)", "1 2.5 -3"},
      {"Vec2i(3, -4)", "3 -4"},
      {"WayPointd()", "0 0 0 | 1 | 0 0 0"},
      {"WayPointf()", "0 0 0 | 1 | 0 0 0"},
      {"Vec2d(2, 3):cross(Vec2d(4, 5))", "-2"},
      {"Vec3d(1, 0, 0):cross(Vec3d(0, 1, 0))", "0 0 1"},
      {"Rayd(Vec3d(0, 0, 0), Vec3d(0, 0, 2)).direction", "0 0 1"},
      {"Rayd(Vec3d(0, 0, 0), Vec3d(0, 0, 0)).direction", "0 0 0"},
      {"Vec2i(3, 4):length()", "5"},
      {"(function() local v = Vec2i(3, 4) v:normalize() return v end)()", "0 0"},
      {"(function() local v = Vec2i(5, 0) v:normalize() return v end)()", "1 0"},
      {"(function() local v = Vec3d(0, 0, 0) v:normalize() return v end)()", "0 0 0"},
      {"Vec3d(1, 2, 3) == Vec3d(1, 2, 3)", "true"},
      {"Vec3d(0/0, 0, 0) == Vec3d(0/0, 0, 0)", "false"},
      {"Vec2d(1, 2) + Vec2d(3, 4)", "4 6"},
      {"Vec3f(1, 2, 3) - Vec3f(1, 1, 1)", "0 1 2"},
      {"Vec2d(1, 2):dot(Vec2d(3, 4))", "11"},
      {"Vec3d(0, 0, 0):isNull()", "true"},
      {"Vec2f(Vec2d(1, 2))", "1 2"},
      {"Vec2d(Vec2f(1.5, 2))", "1.5 2"},
      {"Vec3d(1234567, 0.0001, 0.00001)", "1.23457e+06 0.0001 1e-05"},
      {"(function() local r = Rayd(Vec3d(1, 2, 3), Vec3d(1, 0, 0)) r.origin.x = 9 return r.origin end)()", "1 2 3"},
      {"(function() local w = WayPointd() w.time = 2 w.position = Vec3d(1, 1, 1) return w end)()", "1 1 1 | 2 | 0 0 0"},
      {"(function() local p = IntersectionPointd() p.distance = 4 return p.distance end)()", "4"},
      {"IntersectionPointd().normal", "0 0 0"},
      {"(function() local v = Vec3d(1, 2, 3) v.y = 7 return v end)()", "1 7 3"},
      {"(function() local v = IntVector(3) local n = v:size() v:push_back(7) local m = v:size() v:clear() "
       "return n .. m .. v:size() end)()",
       "340"},
  };
  for (const Case& entry : cases)
    EXPECT_EQ(entry.text, text(entry.expression)) << entry.expression;
  // Checked as a number, because the six digits of the text form would show 0.1 for the float and
  // for the double.
  EXPECT_EQ(static_cast<double>(0.1f), number("Vec2f(Vec2d(0.1, 0.2)).x"));
}

// The single-precision classes answer the members of the double ones with floats; a variable
// given an instance shares it, while every result is an instance of its own.
TEST_F(OvScriptEngineTest, SinglePrecisionClassesAndSharedInstances)
{
  struct Case
  {
    const char* expression;
    const char* text;
  };
  // A direction is normalized when assigned as well as on construction: (0, 3, 4) / 5 = (0, 0.6,
  // 0.8). Reading a vector member gives a copy, so p.position.x = 5 has no effect on p; the whole
  // member has to be assigned. Plain assignment shares the instance, so b.x = 9 shows in a,
  // whereas a sum, a product or a constructor call gives a new instance even when the values are
  // equal.
  const Case cases[] = {
      {"(function() local r = Rayf(Vec3f(1, 2, 3), Vec3f(0, 0, 5)) return tostring(r.origin) .. '|' .. "
       "tostring(r.direction) end)()",
       "1 2 3|0 0 1"},
      {"(function() local r = Rayf(Vec3f(1, 2, 3), Vec3f(0, 0, 5)) r.origin = Vec3f(4, 5, 6) r.direction = "
       "Vec3f(0, 3, 4) return tostring(r.origin) .. '|' .. tostring(r.direction) end)()",
       "4 5 6|0 0.6 0.8"},
      {"(function() local p = IntersectionPointf() p.origin = Vec3f(1, 2, 3) p.position = Vec3f(4, 5, 6) "
       "p.normal = Vec3f(0, 1, 0) p.distance = 2.5 return tostring(p.origin) .. '|' .. tostring(p.position) .. "
       "'|' .. tostring(p.normal) .. '|' .. p.distance end)()",
       "1 2 3|4 5 6|0 1 0|2.5"},
      {"(function() local p = IntersectionPointd() return tostring(p.origin) .. '|' .. tostring(p.position) .. '|' "
       ".. p.distance end)()",
       "0 0 0|0 0 0|0"},
      {"(function() local p = IntersectionPointd() p.position.x = 5 return p.position end)()", "0 0 0"},
      {"(function() local w = WayPointf() w.position = Vec3f(1, 2, 3) w.cubicVelocity = Vec3f(0, 1, 0) w.time = 4 "
       "return w end)()",
       "1 2 3 | 4 | 0 1 0"},
      {"(function() local w = WayPointd() w.cubicVelocity.x = 3 return w end)()", "0 0 0 | 1 | 0 0 0"},
      {"Vec3f(1, 2, 3):dot(Vec3f(4, 5, 6))", "32"},
      {"Vec3f(2, 4, 6) / 4", "0.5 1 1.5"},
      {"Vec2f(3, 4):length()", "5"},
      {"(function() local v = Vec2f(3, 4) v:normalize() return v end)()", "0.6 0.8"},
      {"Vec2i(2, 3):cross(Vec2i(4, 5))", "-2"},
      {"Vec2i(1, 2) - Vec2i(3, 5)", "-2 -3"},
      {"Vec2i(Vec2i(1, 2))", "1 2"},
      {"Vec3f(Vec3f(1, 2, 3))", "1 2 3"},
      {"Vec2i(0, 1):isNull()", "false"},
      // Shared instances and results of their own.
      {"(function() local a = Vec3d(1, 2, 3) local b = a b.x = 9 return a end)()", "9 2 3"},
      {"(function() local a = Vec3d(1, 2, 3) local b = a + Vec3d(0, 0, 0) b.x = 9 return a end)()", "1 2 3"},
      {"(function() local a = Vec2i(1, 2) local b = a * 1 b.y = 9 return a end)()", "1 2"},
      {"(function() local a = Vec3d(1, 2, 3) local b = Vec3d(a) b.z = 9 return a end)()", "1 2 3"},
  };
  for (const Case& entry : cases)
    EXPECT_EQ(entry.text, text(entry.expression)) << entry.expression;
  // Components are rounded to single precision.
  EXPECT_EQ(static_cast<double>(0.1f), number("(function() local w = WayPointf() w.time = 0.1 return w.time end)()"));
  // 0.1 has no exact float, so the value read back is the double nearest to nothing but 0.1f
  // itself; comparing with 0.1 would fail.
  EXPECT_EQ(static_cast<double>(0.1f), number("Vec3f(0.1, 0, 0).x"));
  EXPECT_EQ(static_cast<double>(0.1f), number("(function() local p = IntersectionPointf() p.distance = 0.1 "
                                              "return p.distance end)()"));
  // Conversions exist between the 2D floating classes only; 2D vectors have no product of
  // two vectors.
  for (const char* chunk : {"return Vec3d(Vec3f(1, 2, 3))", "return Vec3f(Vec3d(1, 2, 3))", "return Vec2i(Vec2d(1, 2))",
                            "return Vec2f(Vec2f(1, 2))", "return Vec2d(1, 2) * Vec2d(1, 2)",
                            "return Vec2i(1, 2) * Vec2i(1, 2)", "return Rayf(Vec3d(0, 0, 0), Vec3d(1, 0, 0))"})
    EXPECT_NE(std::string::npos, failure(chunk).find("No matching overload found")) << chunk << ": " << failure(chunk);
}

TEST_F(OvScriptEngineTest, CallsMatchingNoOverloadFail)
{
  // Vec2d cannot be constructed from another Vec2d, although Vec2i and Vec3d can from their own
  // kind. The message has to begin with this text, and the candidates follow it.
  EXPECT_EQ(0u, failure("return Vec2d(Vec2d(1, 2))").find("No matching overload found, candidates:"))
      << failure("return Vec2d(Vec2d(1, 2))");
  // The scalar is accepted on the right of the vector only: Vec3d(1, 2, 3) * 2 works, 2 * Vec3d(1,
  // 2, 3) does not.
  EXPECT_NE(std::string::npos, failure("return 2 * Vec3d(1, 2, 3)").find("No matching overload found"));
  EXPECT_NE(std::string::npos, failure("return Vec3d(nil, 1, 2)").find("No matching overload found"));
  EXPECT_NE("", failure("return Vec2d()"));
  // Order comparisons with a value on the left that is no bound instance raise (the
  // library's own dispatch would abort the process).
  for (const char* chunk :
       {"return nil < Vec3d(1, 2, 3)", "return Vec3d(1, 2, 3) > 1", "return 1 <= Vec2i(1, 2)",
        "return Vec3d(1, 2, 3) < nil", "return WayPointd() >= WayPointd()", "return nil / WayPointd()",
        "return 'a' .. Rayd(Vec3d(1, 0, 0), Vec3d(1, 0, 0))", "return 2 % Vec3d(1, 1, 1)", "return 1 - IntVector()"})
    EXPECT_NE(std::string::npos, failure(chunk).find("operator")) << chunk << ": " << failure(chunk);
  // An instance whose class lacks the operator: the operator is none.
  for (const char* chunk : {"return Rayd(Vec3d(0, 0, 0), Vec3d(1, 0, 0)) + Rayd(Vec3d(0, 0, 0), Vec3d(1, 0, 0))",
                            "return WayPointd() < WayPointd()", "return WayPointd() + Vec3d(1, 2, 3)",
                            "return IntVector() * 2", "return Rayd(Vec3d(0, 0, 0), Vec3d(1, 0, 0)) - 1"}) {
    const std::string error = failure(chunk);
    const std::string end = "No such operator defined";
    // The end of the message is compared, and what precedes it is left open. The length is tested
    // first, since subtracting from a shorter size would wrap around in unsigned arithmetic.
    EXPECT_TRUE(error.size() >= end.size() && error.compare(error.size() - end.size(), end.size(), end) == 0)
        << chunk << ": " << error;
  }
}

TEST_F(OvScriptEngineTest, IntegerVectorFailuresRaiseAndChangeNothing)
{
  struct Case
  {
    const char* chunk;
    // A part of the error text; the position or anything else around it is not compared.
    const char* message;
  };
  // Indexes count from 0, so a vector of size 2 takes 0 and 1 and refuses 2. Dividing -2147483648
  // by -1 would give 2147483648, one more than an int holds. NaN, written as 0/0, has no integer
  // value and is refused both as index and as size.
  const Case cases[] = {
      {"return Vec2i(1, 2) / 0", "division by zero"},
      {"return Vec2i(-2147483647 - 1, 0) / -1", "division overflow"},
      {"local v = IntVector(2) v:set(2, 1)", "index out of range"},
      {"local v = IntVector(2) v:set(-1, 1)", "index out of range"},
      {"local v = IntVector(2) v:set(0/0, 1)", "index out of range"},
      {"return IntVector(-1)", "invalid size"},
      {"return IntVector(1e300)", "invalid size"},
      {"return IntVector(0/0)", "invalid size"},
  };
  for (const Case& entry : cases)
    EXPECT_NE(std::string::npos, failure(entry.chunk).find(entry.message))
        << entry.chunk << ": " << failure(entry.chunk);
  // pcall catches the error so that the script can look at the vector afterwards: a refused index
  // must not have made it grow.
  EXPECT_EQ("2", text("(function() local v = IntVector(2) pcall(function() v:set(5, 1) end) return v:size() end)()"));
  // Float vectors divide by zero as the floating-point rules say.
  EXPECT_EQ("inf -inf", text("Vec2d(1, -1) / 0"));
}

TEST_F(OvScriptEngineTest, EasingFunctions)
{
  // The arguments are elapsed time, start, change and duration: 10 + 20 * 5 / 10 = 20.
  EXPECT_EQ(20.0, number("Easing.LinearIn(5, 10, 20, 10)"));
  EXPECT_EQ(3.0, number("Easing.ElasticIn(0, 3, 4, 1)"));
  const char* curves[] = {"Back",   "Bounce", "Circ",  "Cubic", "Elastic", "Expo",
                          "Linear", "Quad",   "Quart", "Quint", "Sine"};
  unsigned count = 0;
  for (const char* curve : curves) {
    for (const char* mode : {"In", "Out", "InOut"}) {
      const std::string call = std::string("Easing.") + curve + mode;
      // With start 3 and change 4 every curve has to begin at 3 and end at 3 + 4 = 7. The
      // tolerance allows for the rounding of the curves that go through sines, roots or powers.
      const double start = number(call + "(0, 3, 4, 2)");
      const double end = number(call + "(2, 3, 4, 2)");
      EXPECT_NEAR(3.0, start, 1e-9) << call;
      EXPECT_NEAR(7.0, end, 1e-9) << call;
      ++count;
    }
  }
  // 11 curves in 3 modes make 33 functions.
  EXPECT_EQ(33u, count);
  // Compared exactly, without tolerance: the bare exponential equation would stop short at 3 + 4 *
  // (1 - 1/1024), about 6.996, so the end of the duration has to be treated separately.
  EXPECT_EQ(7.0, number("Easing.ExpoOut(2, 3, 4, 2)"));
  EXPECT_EQ(7.0, number("Easing.ElasticInOut(2, 3, 4, 2)"));
  // Half a second of two is a quarter of the way: 3 + 4 * 0.0625 = 3.25. The sine curve below is
  // symmetric and stands halfway at half time, at 5.
  EXPECT_NEAR(3.0 + 4.0 * (0.25 * 0.25), number("Easing.QuadIn(0.5, 3, 4, 2)"), 1e-12);
  EXPECT_NEAR(3.0 + 4.0 * 0.5, number("Easing.SineInOut(1, 3, 4, 2)"), 1e-12);
}

// Inside the duration, every curve follows its equation (start 3, change 4, duration 2; the
// values worked out by hand from the equations), before and after the half of the duration
// where the InOut curves change branch.
TEST_F(OvScriptEngineTest, EasingCurvesBetweenStartAndEnd)
{
  struct Case
  {
    const char* name;
    // 0.7 of 2 is a fraction of 0.35, in the first branch of the InOut curves; 1.5 is 0.75, in the
    // second.
    double early; // at t = 0.7
    double late;  // at t = 1.5
  };
  // QuadIn shows how to read a row: 3 + 4 * 0.35 * 0.35 = 3.49 and 3 + 4 * 0.75 * 0.75 = 5.25.
  // Values outside 3 to 7 are right for Back and Elastic, which swing past their ends: BackIn dips
  // to 2.63 and BackOut rises to 7.26, so results must not be clamped to the range.
  const Case cases[] = {
      {"LinearIn", 4.4, 6},
      {"LinearOut", 4.4, 6},
      {"LinearInOut", 4.4, 6},
      {"QuadIn", 3.49, 5.25},
      {"QuadOut", 5.31, 6.75},
      {"QuadInOut", 3.98, 6.5},
      {"CubicIn", 3.1715, 4.6875},
      {"CubicOut", 5.9015, 6.9375},
      {"CubicInOut", 3.686, 6.75},
      {"QuartIn", 3.060025, 4.265625},
      {"QuartOut", 6.285975, 6.984375},
      {"QuartInOut", 3.4802, 6.875},
      {"QuintIn", 3.02100875, 3.94921875},
      {"QuintOut", 6.53588375, 6.99609375},
      {"QuintInOut", 3.33614, 6.9375},
      {"SineIn", 3.5894393425836313, 5.4692662705396407},
      {"SineOut", 5.0899942588637952, 6.695518130045147},
      {"SineInOut", 4.0920190005209065, 6.4142135623730949},
      {"ExpoIn", 3.0441941738241591, 3.7071067811865475},
      {"ExpoOut", 6.646446609406726, 6.9779029130879202},
      {"ExpoInOut", 3.25, 6.9375},
      {"CircIn", 3.253001200960961, 4.3542486889354093},
      {"CircOut", 6.0397368307141326, 6.872983346207417},
      {"CircInOut", 3.5717143142914303, 6.7320508075688767},
      {"BackIn", 2.62954677, 3.73036125},
      {"BackOut", 6.90798457, 7.25654625},
      {"BackInOut", 2.923096607, 7.398727375},
      {"BounceIn", 3.669375, 5.109375},
      {"BounceOut", 6.705625, 6.890625},
      {"BounceInOut", 3.63875, 6.53125},
      {"ElasticIn", 3.0220970869120798, 3.353553390593274},
      {"ElasticOut", 6.8232233047033635, 7.0220970869120798},
      {"ElasticInOut", 2.875, 6.9521222223050643},
  };
  for (const Case& entry : cases) {
    const std::string call = std::string("Easing.") + entry.name;
    EXPECT_NEAR(entry.early, number(call + "(0.7, 3, 4, 2)"), 1e-12) << entry.name;
    EXPECT_NEAR(entry.late, number(call + "(1.5, 3, 4, 2)"), 1e-12) << entry.name;
  }
  // Each of the four arcs of the bounce.
  const double bounces[][2] = {{0.4, 4.21}, {1.0, 6.0625}, {1.7, 6.780625}, {1.9, 6.938125}};
  // The times 0.4, 1.0, 1.7 and 1.9 are fractions of 0.2, 0.5, 0.85 and 0.95, one in each arc. The
  // first gives 3 + 4 * 7.5625 * 0.04 = 4.21. std::to_string writes six decimals, which is enough
  // for these times.
  for (const auto& bounce : bounces)
    EXPECT_NEAR(bounce[1], number("Easing.BounceOut(" + std::to_string(bounce[0]) + ", 3, 4, 2)"), 1e-12) << bounce[0];
}

TEST_F(OvScriptEngineTest, PrecompiledChunksAreRefused)
{
  lua_State* L = state();
  ASSERT_EQ(0, luaL_loadstring(L, "compiledRan = true"));
  std::string bytes;
  // lua_dump hands over the compiled function in pieces, so the writer appends, and its 0 tells
  // Lua to go on. The function itself stays on the stack, hence the lua_settop that follows.
  lua_dump(
      L,
      [](lua_State*, const void* data, size_t size, void* out) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
        return 0;
      },
      &bytes);
  lua_settop(L, 0);
  ASSERT_FALSE(bytes.empty());
  // The string holds zero bytes, so it has to travel with its length for the whole chunk to reach
  // the engine.
  EXPECT_FALSE(engine().executeChunk(bytes, "compiled", {}));
  ASSERT_EQ(1u, messages().size());
  EXPECT_NE(std::string::npos, messages()[0].find("attempt to load a binary chunk"));
  std::string error;
  // Cut before its first zero byte the text still begins with the mark of a compiled chunk, and
  // must be refused by the syntax check too.
  EXPECT_FALSE(engine().checkChunkSyntax(bytes.substr(0, bytes.find('\0')), error));
  EXPECT_EQ("nil", text("compiledRan"));
}

// Numbers and texts that cross from C++ into Lua and back keep every bit: NaN, the sign of
// zero, whole numbers beyond 2^53, the extremes of double, and bytes that are no UTF-8.
TEST_F(OvScriptEngineTest, NumbersAndBytesCrossBothWaysExactly)
{
  // Each of these would be changed by a detour through text with few digits, through float or
  // through an integer type.
  const double numbers[] = {std::nan(""),
                            -0.0,
                            9007199254740992.0,
                            9007199254740994.0,
                            -9007199254740994.0,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::denorm_min(),
                            -std::numeric_limits<double>::infinity(),
                            0.1};
  for (double value : numbers) {
    SCOPED_TRACE(value);
    engine().setLuaVariable("crossing", OvField(value));
    std::vector<OvField> results;
    // The value returns three times, once bare and at two depths of nested lists, since lists are
    // converted element by element.
    ASSERT_TRUE(engine().executeChunktWithReturnValues("return crossing, {crossing, {crossing}}", results));
    ASSERT_EQ(2u, results.size());
    ASSERT_TRUE(results[0].isOfType<double>());
    const double back = results[0].getValue<double>();
    // The bytes are compared because == cannot do it: NaN differs from itself, and -0.0 equals
    // 0.0.
    EXPECT_EQ(0, std::memcmp(&value, &back, sizeof(double))) << back;
    const std::vector<OvField>& list = results[1].getValue<std::vector<OvField>>();
    ASSERT_EQ(2u, list.size());
    const std::vector<OvField>& inner = list[1].getValue<std::vector<OvField>>();
    ASSERT_EQ(1u, inner.size());
    const double nested = inner[0].getValue<double>();
    EXPECT_EQ(0, std::memcmp(&value, &nested, sizeof(double))) << nested;
  }
  // Dividing makes the sign of zero visible in Lua: 1 / -0.0 is -inf, while 1 / 0.0 would be inf.
  EXPECT_EQ("-inf", text("1 / (function() crossing = -0.0 return crossing end)()"));

  // Among them are bytes that never occur in UTF-8, a lead byte with no continuation, an encoded
  // surrogate and a long run of lone continuation bytes; the second one is valid and has to pass
  // unchanged as well.
  const std::string bytes[] = {"\xff\xfe", "caf\xc3\xa9", "\xc3(", "\xed\xa0\x80", std::string(300, '\x80')};
  for (const std::string& value : bytes) {
    engine().setLuaVariable("crossing", OvField(value));
    std::vector<OvField> results;
    // The length taken in Lua counts bytes, so it must equal the size of the C++ string.
    ASSERT_TRUE(engine().executeChunktWithReturnValues("return crossing, #crossing", results));
    ASSERT_EQ(2u, results.size());
    EXPECT_EQ(value, results[0].getValue<std::string>());
    EXPECT_EQ(static_cast<double>(value.size()), results[1].getValue<double>());
  }

  // A list with nil in the middle keeps its place as an empty field.
  std::vector<OvField> results;
  ASSERT_TRUE(engine().executeChunktWithReturnValues("return {1, nil, 3}", results));
  ASSERT_EQ(1u, results.size());
  const std::vector<OvField>& list = results[0].getValue<std::vector<OvField>>();
  // The gap has to count: fields are indexed from 0, so Lua's element 2 is list[1].
  ASSERT_EQ(3u, list.size());
  EXPECT_TRUE(list[1].isEmpty());
  EXPECT_EQ(3.0, list[2].getValue<double>());
  // The way back keeps the gap as well: the empty field becomes nil and the 3 stays at index 3.
  engine().setLuaVariable("crossing", results[0]);
  EXPECT_EQ("3 nil 3", text("#crossing .. ' ' .. tostring(crossing[2]) .. ' ' .. crossing[3]"));
  engine().removeLuaVariable("crossing");
}

// Operators whose operands are of different classes: equality with a plain value or with an
// instance of another class answers false (and `~=` true), as Lua's equality of any two
// values does; an arithmetic operator that no overload of the left operand's class takes
// fails in the script with the library's text.
TEST_F(OvScriptEngineTest, OperatorsBetweenDifferentClasses)
{
  struct Case
  {
    const char* expression;
    const char* text; // the result's text, or a part of the failure's text
    bool fails;
  };
  // Lua consults no equality operator when the two operands differ in basic type, so the rows with
  // a number, a string or nil are settled by the language. Two instances of different classes are
  // both userdata and can reach the bound operators, which must answer false rather than fail for
  // want of an overload. Order and arithmetic have no such neutral answer, so they raise.
  const Case cases[] = {
      {"Vec3d(1, 2, 3) == 1", "false", false},
      {"Vec3d(1, 2, 3) == 'Vec3d'", "false", false},
      {"Vec3d(1, 2, 3) ~= Vec3d(1, 2, 4)", "true", false},
      {"Vec3d(1, 2, 3) == nil", "false", false},
      {"nil ~= Vec3d(1, 2, 3)", "true", false},
      {"Vec3d(1, 2, 3) == Vec3f(1, 2, 3)", "false", false},
      {"Vec2d(1, 2) == Vec2i(1, 2)", "false", false},
      {"Vec3d(1, 2, 3) == Rayd(Vec3d(1, 0, 0), Vec3d(1, 0, 0))", "false", false},
      {"Rayd(Vec3d(1, 0, 0), Vec3d(1, 0, 0)) == Vec3d(1, 2, 3)", "false", false},
      {"Vec3d(1, 2, 3) ~= Color(1, 2, 3)", "true", false},
      {"Color(1, 2, 3) == Vec3d(1, 2, 3)", "false", false},
      {"Time(1) == Date(2019, 1, 1)", "false", false},
      {"DateTime(2019, 1, 1, 0, 0, 0, 0) == Date(2019, 1, 1)", "false", false},
      {"URL('a', URL.eLocalPath) == Color(1, 1, 1)", "false", false},
      {"Matrixd() == Quatd(0, 0, 0, 1)", "false", false},
      {"Matrixd() == Matrixf()", "false", false},
      {"Matrixd() == Vec3d(1, 2, 3)", "false", false},
      {"Recti(1, 2, 3, 4) == Planei(1, 0, 0, 5)", "false", false},
      {"Vec3d(1, 2, 3) == Vec3d", "false", false},
      // Instances of one class still compare by their own operator, products included.
      {"Vec3d(1, 2, 3) == Vec3d(1, 2, 3)", "true", false},
      {"Color(1, 2, 3) == Color(1, 2, 3)", "true", false},
      {"Matrixd() * Matrixd() == Matrixd()", "true", false},
      {"Matrixd() == Matrixd() * Matrixd()", "true", false},
      {"Time(1) ~= Time(2)", "true", false},
      {"DateTime(2019, 1, 1, 0, 0, 0, 0) < Date(2019, 1, 1)", "No matching overload found", true},
      {"Vec2i(1, 2) + Vec2d(1, 2)", "No matching overload found", true},
      {"Vec3d(1, 2, 3) * Vec3f(1, 1, 1)", "No matching overload found", true},
      {"Vec3d(1, 2, 3) + nil", "No matching overload found", true},
      {"Vec3d(1, 2, 3) * '2'", "No matching overload found", true},
      {"Vec3d(1, 2, 3) - Vec2d(1, 2)", "No matching overload found", true},
  };
  for (const Case& entry : cases) {
    // failure() is given a whole chunk and text() an expression, so the word "return" is put in
    // front for the first.
    if (entry.fails)
      EXPECT_NE(std::string::npos, failure(std::string("return ") + entry.expression).find(entry.text))
          << entry.expression << ": " << failure(std::string("return ") + entry.expression);
    else
      EXPECT_EQ(entry.text, text(entry.expression)) << entry.expression;
  }
  // The failures were read through failure(), so none of them may have gone to the print callback
  // too.
  EXPECT_TRUE(messages().empty());
}
