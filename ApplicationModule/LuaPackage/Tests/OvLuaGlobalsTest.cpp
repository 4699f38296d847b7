/*
 * Runs short Lua snippets in the shared engine to check the global functions that the binder
 * registers and the tables through which Lua reaches attribute containers. One fixture binds the
 * globals again before each of its tests; the other builds two dynamic objects and publishes them
 * to Lua as owner and empty. Expected results are compared as text, as numbers or as parts of
 * error messages, so the wording of many errors is fixed here too. The Lua state outlives a single
 * test, so a test that strips the state or leaves a global holding an object tidies up before it
 * ends.
 */
#include "LuaPackage/OvLuaGlobals.h"
#include "LuaPackage/Tests/OvLuaTestSupport.h"

#include "ObjectPackage/OvDynamicAttributeContainer.h"
#include "ObjectPackage/OvDynamicAttributeContainerWithSignal.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvType.h"

#include <cstdio>

using namespace OvApplication;
using namespace OvApplication::Testing;
using OvFoundation::OvField;
using OvFoundation::OvObject;

namespace {

// The lines "print" receives while `chunk` runs.
std::vector<std::string> printed(OvScriptEngine& engine, const std::string& chunk)
{
  // The chunk runs inside pcall so that an error in it still reaches the statement that restores
  // print; the message then becomes one more captured line starting with "failed: ". The chunk has
  // to parse as a function body, because a syntax error stops the entire text from compiling.
  // printedLines is a global since the next call, a chunk of its own, reads it.
  engine.executeChunk("printedLines = {} local original = print "
                      "print = function(line) printedLines[#printedLines + 1] = tostring(line) end "
                      "local ok, message = pcall(function() " +
                      chunk +
                      " end) print = original "
                      "if not ok then printedLines[#printedLines + 1] = 'failed: ' .. tostring(message) end");
  std::vector<OvField> results;
  // Joining brings the capture back as a single string, so one printed text that holds a newline
  // counts as two lines.
  engine.executeChunktWithReturnValues("return table.concat(printedLines, '\\n')", results);
  std::vector<std::string> lines;
  if (results.size() != 1)
    return lines;
  const std::string all = results[0].getValue<std::string>();
  size_t start = 0;
  // "a\nb" gives "a" from 0 to 1, then "b" from 2 to the end. With "a\n" the start reaches the
  // size, which the <= still admits, so the empty last line is kept. An empty string gives no
  // lines: a lone empty print looks the same as no print.
  while (start <= all.size() && !all.empty()) {
    const size_t end = all.find('\n', start);
    lines.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  return lines;
}

} // namespace

class OvLuaGlobalsTest : public OvLuaTest
{
protected:
  void SetUp() override
  {
    OvLuaTest::SetUp();
    // The globals go into the state the engine had at start-up; a test may have reset it.
    OvLuaBinder::bind();
  }
};

// The doubled backslash in the names below reaches Lua as \0 and becomes a real zero byte there. A
// lookup that stopped at that byte, as C strings do, would find OvDynamicObject and make an object
// instead of giving nil.
TEST_F(OvLuaGlobalsTest, ObjectsByClassNameAndBitFunctions)
{
  ASSERT_TRUE(engine().bindClass(*OvFoundation::OvType::getType("OvDynamicObject")));
  // Names of no class, a class's name followed by a zero byte among them, make nothing.
  for (const char* name : {"'NoSuchClassAnywhere'", "'OvDynamicObject\\0x'", "'OvDynamicObject\\0'", "''"})
    EXPECT_EQ("nil", text("createOvObject(" + std::string(name) + ")")) << name;
  // The function is called on the spot because text takes an expression. The type name is read
  // before the object is deleted.
  EXPECT_EQ("OvDynamicObject", text("(function() local o = createOvObject('OvDynamicObject') "
                                    "local t = o:getTypeName() deleteOvObject(o) return t end)()"));
  // The Lua variable outlives the object: after the delete, o.Name has to read as nil although 'n'
  // was stored in it.
  EXPECT_EQ("nil", text("(function() local o = createOvObject('OvDynamicObject') o.Name = 'n' "
                        "deleteOvObject(o) return o.Name end)()"));
  EXPECT_NE(std::string::npos, failure("deleteOvObject(3)").find("expected"));

  ASSERT_TRUE(engine().executeChunk("bindAllClasses()"));
  // Results are signed: bit_not(0) is -1, not 4294967295. For 12 and 10, 1100 and 1010 share only
  // 1000, which is 8; for 6 and 3, 110 xor 011 is 101, which is 5.
  struct
  {
    const char* expression;
    double value;
  } bits[] = {{"bit_xor(6, 3)", 5}, {"bit_or(4, 1)", 5},       {"bit_not(-1)", 0},
              {"bit_not(0)", -1},   {"bit_and(-1, 255)", 255}, {"bit_and(12, 10)", 8}};
  for (const auto& row : bits)
    EXPECT_EQ(row.value, number(row.expression)) << row.expression;
  EXPECT_NE("", failure("bit_and('a', {})"));
  EXPECT_EQ("false", text("openUrl('')"));
  // No bindClass call here names OvFieldSet, so this looks at the effect of bindAllClasses.
  EXPECT_TRUE(engine().isClassBound(*OvFoundation::OvType::getType("OvFieldSet")));
}

// The bit functions take the 32 bits of a whole number from -2^31 to 2^32 - 1, so masks written
// in hexadecimal work; a number past 32 bits, NaN or an infinity is refused rather than taken as
// its low bits (2^32 + 1 worked as 1, 2^32 as 0). Binding the classes again leaves each function
// callable, not ambiguous between two equal overloads.
TEST_F(OvLuaGlobalsTest, BitFunctionsTakeThirtyTwoBitsOrRefuse)
{
  ASSERT_TRUE(engine().executeChunk("bindAllClasses() bindAllClasses()"));
  // Arguments are truncated toward zero and the result is read as signed. 0xFF000000 is
  // 4278190080; and-ed with -1 it keeps its bits, and 4278190080 - 2^32 is -16777216. 7.9 and -1.5
  // become 7 and -1, whose common bits are 7; -0.5 becomes 0, whose complement is -1.
  struct
  {
    const char* expression;
    double value;
  } kept[] = {{"bit_and(0xFFFFFFFF, 255)", 255},
              {"bit_and(0xFF000000, -1)", -16777216},
              {"bit_not(4294967295)", 0},
              {"bit_or(2^31, 0)", -2147483648.0},
              {"bit_xor(-2^31, 1)", -2147483647.0},
              {"bit_and(7.9, -1.5)", 7},
              {"bit_not(0.5)", -1},
              {"bit_not(-0.5)", -1}};
  for (const auto& row : kept)
    EXPECT_EQ(row.value, number(row.expression)) << row.expression;
  // Between them the forms put the tested number in the first and in the second position, so both
  // arguments are seen to be checked.
  const char* const calls[] = {"bit_and(%s, 1)", "bit_or(1, %s)", "bit_xor(%s, 0)", "bit_not(%s)"};
  // 2^32 and -2^31 - 1 lie one step outside the range on either side. 0/0 is NaN, for which every
  // ordered comparison is false, so a check that only asks "too small or too large" would let it
  // through.
  const char* const refused[] = {"2^32", "2^32 + 1", "-2^31 - 1", "2^53 + 1", "1e300", "-1e300", "1/0", "-1/0", "0/0"};
  char call[128];
  for (const char* form : calls) {
    for (const char* value : refused) {
      std::snprintf(call, sizeof(call), form, value);
      EXPECT_NE(std::string::npos,
                failure(std::string("return ") + call).find("is out of range (-2147483648 to 4294967295)"))
          << call;
    }
  }
}

TEST_F(OvLuaGlobalsTest, MissingArgumentsAreReportedAsMissing)
{
  ASSERT_TRUE(engine().executeChunk("bindAllClasses()"));
  // A missing argument is reported by its position, #1, and one of the wrong type by #-1, the
  // index of the top of the Lua stack. Both wordings are fixed here.
  struct
  {
    const char* call;
    const char* error;
  } cases[] = {
      {"createOvObject()", "bad argument #1 to 'createOvObject' (string expected, got no value)"},
      {"deleteOvObject()", "bad argument #1 to 'deleteOvObject' (OvObject expected, got no value)"},
      {"openUrl()", "bad argument #1 to 'openUrl' (string expected, got no value)"},
      {"createOvObject({})", "bad argument #-1 to 'createOvObject' (string expected, got table)"},
      {"deleteOvObject('x')", "bad argument #-1 to 'deleteOvObject' (OvObject expected, got string)"},
      {"openUrl(true)", "bad argument #-1 to 'openUrl' (string expected, got boolean)"},
  };
  for (const auto& row : cases)
    EXPECT_NE(std::string::npos, failure(row.call).find(row.error)) << row.call << ": " << failure(row.call);
}

TEST_F(OvLuaGlobalsTest, TablePrinting)
{
  // Each level indents by four spaces. A number carries the prefix "number: " and a boolean none;
  // a nested table closes with "}," and the outermost one with a plain "}".
  EXPECT_EQ((std::vector<std::string>{"{", "    x = number: 1,", "}"}), printed(engine(), "tprint({x = 1})"));
  EXPECT_EQ((std::vector<std::string>{"{", "    t = ", "    {", "        b = true,", "    },", "}"}),
            printed(engine(), "tprint({t = {b = true}})"));
  EXPECT_EQ((std::vector<std::string>{"7"}), printed(engine(), "tprint(7)"));
  // ldb prints the metatable of its argument, and a number has none by default.
  EXPECT_EQ((std::vector<std::string>{"nil"}), printed(engine(), "ldb(5)"));
  // Lua cannot concatenate a boolean, so tprint raises an error at the key. Two lines are left:
  // what was printed before the error, and the failure line that printed adds.
  const std::vector<std::string> boolKey = printed(engine(), "tprint({[true] = 1})");
  ASSERT_EQ(2u, boolKey.size());
  EXPECT_NE(std::string::npos, boolKey[1].find("attempt to concatenate"));
}

// A table met again on the way down prints as a short reference instead of being entered
// again; one held twice side by side is no cycle and prints in full both times.
TEST_F(OvLuaGlobalsTest, TablesThatHoldThemselvesPrintOnce)
{
  // In the second case a is entered, then b, and the a found inside b is already open, so it
  // prints as {...}. The 2 in the third case starts one level deeper, which indents every line and
  // closes with a comma. For s held twice, and for two calls in a row, the record of open tables
  // must be dropped again on the way out. Tables with named keys hold just one, as the order of
  // several would not be fixed.
  const struct
  {
    const char* chunk;
    std::vector<std::string> lines;
  } cases[] = {
      {"local t = {} t.me = t tprint(t)", {"{", "    me = {...},", "}"}},
      {"local a = {} local b = {a = a} a.b = b tprint(a)",
       {"{", "    b = ", "    {", "        a = {...},", "    },", "}"}},
      {"local a = {} local b = {a = a} a.b = b tprint(b, 2)",
       {"    {", "        a = ", "        {", "            b = {...},", "        },", "    },"}},
      {"local mt = {} mt.__index = mt ldb(setmetatable({}, mt))", {"{", "    __index = {...},", "}"}},
      {"local s = {b = true} tprint({s, s})",
       {"{", "    1 = ", "    {", "        b = true,", "    },", "    2 = ", "    {", "        b = true,", "    },",
        "}"}},
      {"local t = {} t.me = t tprint(t) tprint(t)", {"{", "    me = {...},", "}", "{", "    me = {...},", "}"}},
  };
  for (const auto& test : cases)
    EXPECT_EQ(test.lines, printed(engine(), test.chunk)) << test.chunk;
}

TEST_F(OvLuaGlobalsTest, RestrictedInterpreterKeepsTimeAndLosesWhatUndoesIt)
{
  removeUnsafeLuaFunctionsAndModules();
  // os itself has to survive, so the os calls below fail on a missing function and not on a
  // missing table.
  EXPECT_EQ("number", text("type(os.time())"));
  for (const char* chunk :
       {"require('x')", "io.open('x')", "os.execute('true')", "os.getenv('HOME')", "dofile('x')", "load('return 1')",
        "debug.getregistry()", "string.dump(print)", "loadstring('return 1')", "package.loadlib('x', 'y')"})
    EXPECT_NE(std::string::npos, failure(chunk).find("a nil value")) << chunk;
  // The removal acts on the shared state, so a fresh one is made for the tests that follow, and it
  // needs the globals bound again.
  engine().resetLuaState();
  OvLuaBinder::bind();
}

class OvLuaContainerTest : public OvLuaTest
{
protected:
  void SetUp() override
  {
    OvLuaTest::SetUp();
    ASSERT_TRUE(engine().bindClass(*OvFoundation::OvType::getType("OvDynamicObject")));
    mObject = OvFoundation::OvDynamicObject::create();
    mEmpty = OvFoundation::OvDynamicObject::create();
    // The container is handed to its owner by addAttribute; TearDown destroys the objects and
    // never the containers.
    auto* values = new OvFoundation::OvDynamicAttributeContainer(mObject, "Values", OvField(0.0), false, false);
    ASSERT_TRUE(mObject->addAttribute(values));
    // Index i receives 10 * (i + 1), so the container holds 10, 20, 30 at 0, 1, 2.
    for (unsigned i = 0; i < 3; ++i)
      ASSERT_TRUE(values->addValue(mObject, OvField(10.0 * (i + 1)), i));
    ASSERT_TRUE(mEmpty->addAttribute(
        new OvFoundation::OvDynamicAttributeContainer(mEmpty, "Values", OvField(0.0), false, false)));
    engine().setLuaVariable("owner", OvField(static_cast<OvObject*>(mObject)));
    engine().setLuaVariable("empty", OvField(static_cast<OvObject*>(mEmpty)));
  }
  void TearDown() override
  {
    // Lua lets go of both objects before C++ destroys them.
    engine().executeChunk("owner = nil empty = nil collectgarbage()");
    if (mObject != nullptr)
      mObject->destroy();
    mEmpty->destroy();
    OvLuaTest::TearDown();
  }
  // Null once a test has ended the object itself, which keeps TearDown from destroying it a second
  // time.
  OvFoundation::OvDynamicObject* mObject = nullptr;
  OvFoundation::OvDynamicObject* mEmpty = nullptr;
};

TEST_F(OvLuaContainerTest, ReadsWritesInsertsAndRemovesThroughTheProxy)
{
  EXPECT_EQ("table", text("type(owner.Values)"));
  EXPECT_EQ(3, number("owner.Values:size()"));
  EXPECT_EQ(3, number("#owner.Values"));
  EXPECT_EQ(10, number("owner.Values[0]"));
  EXPECT_EQ(30, number("owner.Values[2]"));
  // Each read of owner.Values makes a new proxy table, so two reads are never the same table
  // though they reach the same values.
  EXPECT_EQ("false", text("rawequal(owner.Values, owner.Values)"));
  ASSERT_TRUE(engine().executeChunk("local p = owner.Values p[1] = 25"));
  EXPECT_EQ(25, number("owner.Values[1]"));
  // The index comes first, and an index equal to the size appends. The values go from 10, 25, 30
  // to 10, 25, 30, 40; remove(0) leaves 25, 30, 40, and remove(2) then takes the 40.
  ASSERT_TRUE(engine().executeChunk("owner.Values:insert(3, 40)"));
  EXPECT_EQ(4, number("owner.Values:size()"));
  EXPECT_EQ(40, number("owner.Values[3]"));
  // Removing gives the removed value back.
  EXPECT_EQ(10, number("owner.Values:remove(0)"));
  EXPECT_EQ(3, number("owner.Values:size()"));
  EXPECT_EQ(25, number("owner.Values[0]"));
  EXPECT_EQ(40, number("owner.Values:remove(2)"));
  EXPECT_EQ(2, number("owner.Values:size()"));
}

TEST_F(OvLuaContainerTest, FailuresNameTheirCause)
{
  // 4294967296 is 2^32, which would turn into index 0 if cut to 32 bits and hit the first value
  // unnoticed. Calling size with a dot passes no proxy at all, while {} is a table without an
  // object. The rawset rows plant a foreign userdata under the key where the proxy keeps its
  // object, so its type has to be checked before use.
  struct
  {
    const char* chunk;
    const char* error;
  } cases[] = {
      {"local x = owner.Values[3]", "get attribute on container failed: index out of bounds"},
      {"local x = owner.Values[-1]", "get attribute on container failed: index out of bounds"},
      {"local x = owner.Values[4294967296]", "get attribute on container failed: index out of bounds"},
      {"local x = owner.Values['a']", "bad argument #2"},
      {"owner.Values[5] = 1", "set attribute on container failed: index out of range, 5 given, valid is [0,2]"},
      {"owner.Values[-1] = 1", "set attribute on container failed: index out of range, -1 given, valid is [0,2]"},
      {"owner.Values[4294967296] = 1",
       "set attribute on container failed: index out of range, 4294967296 given, valid is [0,2]"},
      {"empty.Values[0] = 1", "set attribute on container failed: empty container."},
      {"owner.Values.size()", "get length on container failed: invalid table."},
      {"owner.Values.size({})", "get length on container failed: invalid object."},
      {"local p = owner.Values rawset(p, '__orvelin_object', io.stdout) p:size()",
       "get length on container failed: invalid object."},
      {"local p = owner.Values rawset(p, '__orvelin_object', Vec3d(1, 2, 3)) p[0] = 1",
       "set attribute on container failed: invalid object."},
      {"owner.Values:remove(4294967296)", "remove value on attribute container failed: "},
      {"owner.Values:insert(-1, 1)", "add value on container failed: addValue call failed"},
  };
  for (const auto& row : cases)
    EXPECT_NE(std::string::npos, failure(row.chunk).find(row.error)) << row.chunk << ": " << failure(row.chunk);
  // Nothing was changed by the failures.
  EXPECT_EQ(3, number("owner.Values:size()"));
  EXPECT_EQ(0, number("empty.Values:size()"));
}

TEST_F(OvLuaContainerTest, ProxyOfADestroyedOrChangedOwnerFails)
{
  ASSERT_TRUE(engine().executeChunk("kept = owner.Values"));
  // A removed attribute is not reached through an older proxy.
  ASSERT_TRUE(mObject->removeAttribute("Values"));
  // The owner is still alive here, so the failure is about the attribute. Once the owner is
  // destroyed the same call stops earlier, at the object, which is why the removal is tested
  // first.
  EXPECT_NE(std::string::npos, failure("kept:size()").find("get length on container failed: invalid attribute."));
  ASSERT_TRUE(engine().executeChunk("owner:destroy()"));
  mObject = nullptr;
  EXPECT_NE(std::string::npos, failure("kept:size()").find("get length on container failed: NULL object."));
  // The fixture clears only owner and empty, so this global is dropped here.
  engine().executeChunk("kept = nil");
}

namespace {

// Destroys `victim` as soon as its owner reports a removal from a container.
struct OvDestroyOnRemoval : public OvFoundation::OvHasSlots
{
  void modified(const OvObject* /*object*/, OvFoundation::OvObjectModificationType type, const std::string& /*name*/,
                unsigned /*index*/)
  {
    if (type == OvFoundation::eAttributeValueRemoved && victim != nullptr) {
      // The victim is cleared before it is destroyed, so that another removal reported during
      // destroy() finds nothing left to end.
      OvObject* ending = victim;
      victim = nullptr;
      ending->destroy();
    }
  }
  OvObject* victim = nullptr;
};

} // namespace

TEST_F(OvLuaContainerTest, RemovingAnObjectThatTheRemovalEndsGivesNil)
{
  OvFoundation::OvDynamicObject* child = OvFoundation::OvDynamicObject::create();
  // The variant with a signal is needed: the removal must be reported through the owner's modified
  // signal for the destroyer to run.
  auto* children = new OvFoundation::OvDynamicAttributeContainerWithSignal(mEmpty, "Children", OvField(), false, false);
  ASSERT_TRUE(mEmpty->addAttribute(children));
  ASSERT_TRUE(children->addValue(mEmpty, OvField(static_cast<OvObject*>(child)), 0));
  EXPECT_EQ("OvDynamicObject", text("empty.Children[0]:getTypeName()"));
  OvDestroyOnRemoval destroyer;
  destroyer.victim = child;
  mEmpty->editModifiedSignal().connect(
      OvFoundation::OvSlot4<OvDestroyOnRemoval, const OvObject*, OvFoundation::OvObjectModificationType,
                            const std::string&, unsigned>(&destroyer, &OvDestroyOnRemoval::modified));
  // remove normally gives the removed value back, but this object ends while the removal is still
  // being reported, so Lua must get nil and not a dead object.
  EXPECT_EQ("nil", text("empty.Children:remove(0)"));
  // Shows that the destroyer did run, so the nil above has the intended cause.
  EXPECT_EQ(nullptr, destroyer.victim);
  EXPECT_EQ(0, number("empty.Children:size()"));
}
