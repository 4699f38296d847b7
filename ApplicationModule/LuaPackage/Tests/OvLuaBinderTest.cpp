/*
 * Checks how values cross between Lua scripts and reflected C++ objects: lookups on object
 * handles, conversions with and without a wanted type, pushed fields, enumerations and refused
 * writes. A typical test puts an object into a Lua global, evaluates short chunks through the
 * helpers text, failure and number, and compares the script's answer with the state of the C++
 * object. Typed reads go through readAs, which runs the conversion under lua_pcall, so that a Lua
 * error comes back as text in an OvTypedRead. Where a handle sits in a global, the order of
 * clean-up matters: tests that keep it to the end clear the global before they destroy the object.
 */
#include "LuaPackage/Tests/OvLuaAidsTestSupport.h"
#include "LuaPackage/Tests/OvLuaTestSupport.h"

#include "LuaPackage/OvQtLuaBinding.h"

#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvThreadReportWatch.h"
#include "StreamPackage/OvFieldSet.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicAttributeContainer.h"
#include "ObjectPackage/OvDynamicAttributeContainerWithSignal.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvProxyAttributeWithSignal.h"
#include "ObjectPackage/OvEventHandler.h"
#include "ObjectPackage/OvType.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include <sys/resource.h>
#include <unistd.h>

using namespace OvApplication;
using namespace OvApplication::Testing;
using OvFoundation::OvField;
using OvFoundation::OvObject;

namespace {

// The registered type of that name (classes without a getType of their own answer their
// parent's).
const OvFoundation::OvType& typeNamed(const char* name)
{
  // Looks the type up by its registered name, so a class without its own getType can still be
  // reached.
  const OvFoundation::OvType* type = OvFoundation::OvType::getType(name);
  // A non-fatal check, because gtest's fatal assertions work only in functions returning void;
  // OvObject's type is returned instead of a null reference, and the test goes on as failed.
  EXPECT_NE(nullptr, type) << name;
  return type != nullptr ? *type : OvObject::getType();
}

// Gives the address as uppercase hexadecimal without a prefix or leading zeros, the form expected
// after the class name in a handle's text: 0x7f12ab becomes 7F12AB.
std::string addressText(const void* pointer)
{
  // A 64-bit address needs at most 16 digits and the terminator, so 32 bytes hold it with room to
  // spare.
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%" PRIXPTR, reinterpret_cast<uintptr_t>(pointer));
  return buffer;
}

// Runs `chunk` on the engine's state and leaves its one result on the stack.
void pushResult(lua_State* L, const char* chunk)
{
  // A fatal assertion leaves this function only: the caller goes on, with the error text on the
  // stack where the result should be.
  ASSERT_EQ(0, luaL_loadstring(L, chunk)) << lua_tostring(L, -1);
  // Asking for exactly one result makes Lua pad with nil or drop extra values, so the stack grows
  // by one whatever the chunk returns.
  ASSERT_EQ(0, lua_pcall(L, 0, 1, 0)) << lua_tostring(L, -1);
}

// Calls the binder's typed conversion in protected mode; the error text when it raises.
struct OvTypedRead
{
  // The wanted type, held by pointer because std::type_info cannot be copied; type_info objects
  // live as long as the program.
  const std::type_info* type;
  // Stays the empty field when the conversion raises, since the assignment in typedRead is then
  // never reached.
  OvField result;
  // Empty after a read that succeeded, so tests compare it with an empty text before they look at
  // the result.
  std::string error;
};

// Runs as a Lua C function with the value to convert at index 1 and the address of the caller's
// OvTypedRead at index 2. It hands its result back through that pointer and returns nothing to
// Lua.
int typedRead(lua_State* L)
{
  OvTypedRead* read = static_cast<OvTypedRead*>(lua_touserdata(L, 2));
  OvLuaBinder binder(L);
  // An argument of the wrong kind raises a Lua error here, which jumps out to the lua_pcall in
  // readAs.
  read->result = binder.checkField(1, *read->type);
  return 0;
}

// Evaluates the chunk, then converts its one result to the given type inside a protected call. The
// stack ends at the height it had before, whether the conversion succeeds or raises.
OvTypedRead readAs(lua_State* L, const char* chunk, const std::type_info& type)
{
  OvTypedRead read{&type, OvField(), std::string()};
  // lua_pcall expects the function below its arguments, so it goes on the stack before the chunk's
  // result, which becomes argument 1.
  lua_pushcfunction(L, &typedRead);
  pushResult(L, chunk);
  // The address of a local is enough, because the call that uses it ends before this function
  // returns.
  lua_pushlightuserdata(L, &read);
  if (lua_pcall(L, 2, 0, 0) != 0) {
    // The text is copied before the pop: Lua may free the string once it has left the stack.
    read.error = lua_tostring(L, -1);
    lua_pop(L, 1);
  }
  return read;
}

} // namespace

// Fixture with OvDynamicObject already bound, which the handle tests rely on: a handle of an
// unbound class carries no metatable and so answers no lookups.
class OvLuaBinderTest : public OvLuaTest
{
protected:
  void SetUp() override
  {
    OvLuaTest::SetUp();
    ASSERT_TRUE(engine().bindClass(typeNamed("OvDynamicObject")));
  }
};

TEST_F(OvLuaBinderTest, RegisteredTypesAndFieldTypes)
{
  const OvFoundation::OvType* type = OvFoundation::OvType::getType("OvLuaBinder");
  ASSERT_NE(nullptr, type);
  EXPECT_EQ(&OvObject::getType(), type->getParent());
  // The binder is registered as a type without a factory, methods or attributes, so scripts gain
  // nothing from its reflection.
  EXPECT_EQ(nullptr, type->getObjectFactoryMethod());
  EXPECT_EQ(0u, type->getNbMethods());
  EXPECT_EQ(0u, type->getNbAttributes());
  OvLuaBinder binder(state());
  EXPECT_EQ(&binder, OvLuaBinder::cast(&binder));
  // The cast checks the object's real type: another OvObject gives null instead of a wrongly typed
  // pointer.
  EXPECT_EQ(nullptr, OvLuaBinder::cast(&engine()));
  OvFoundation::OvFieldManager& manager = OvFoundation::OvFieldManager::get();
  struct Row
  {
    const char* identifier;
    const std::type_info& type;
  };
  const Row rows[] = {{"FieldList", typeid(std::vector<OvField>)},
                      {"Vec3dList", typeid(std::vector<OvFoundation::OvVec3<double>>)},
                      {"IntList", typeid(std::vector<int>)},
                      {"UIntList", typeid(std::vector<unsigned int>)},
                      {"StringList", typeid(std::vector<std::string>)},
                      {"BoolList", typeid(std::vector<bool>)},
                      {"FloatList", typeid(std::vector<float>)},
                      {"DoubleList", typeid(std::vector<double>)}};
  // Each list type is looked up in both directions, from identifier to holder table and from C++
  // type to identifier, so a type registered under another name fails here too.
  for (const Row& row : rows) {
    EXPECT_NE(nullptr, manager.getHolderPtrTableFromIdentifier(row.identifier)) << row.identifier;
    EXPECT_EQ(row.identifier, manager.getIdentifier(row.type));
  }
  // Later tests recognise a value that could not be converted by this identifier.
  EXPECT_NE(nullptr, manager.getHolderPtrTableFromIdentifier("OvInvalidField"));
}

TEST_F(OvLuaBinderTest, VariableNamesRefuseKeywordsAndGoto)
{
  struct Case
  {
    const char* name;
    bool valid;
  };
  // The words math and package are no Lua keywords, yet they are refused as variable names along
  // with the real ones. A refusal needs the whole word: goto is refused and gotoX accepted.
  const Case cases[] = {{"end", false}, {"goto", false}, {"math", false}, {"package", false}, {"1abc", false},
                        {"", false},    {"a b", false},  {"_a1", true},   {"Vec3", true},     {"gotoX", true}};
  for (const Case& entry : cases)
    EXPECT_EQ(entry.valid, OvLuaBinder::isValidLuaVariable(entry.name)) << entry.name;
  // Pins the length of the list, so that a word added or lost shows up here.
  EXPECT_EQ(25u, OvScriptEngine::getLuaKeywords().size());
}

TEST_F(OvLuaBinderTest, HandleReadsAttributeBeforeComponentBeforeMethod)
{
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  // The attribute deliberately bears the name of a reflected method, and the component below does
  // the same with setName; each must hide the method of its name.
  ASSERT_TRUE(object->addAttribute(false, "getName", OvField(42.0), false, false));
  OvFoundation::OvComponent* component = new OvFoundation::OvComponent("setName");
  ASSERT_TRUE(object->addComponent(component));
  object->setName("obj");
  engine().setLuaVariable("h", OvField(static_cast<OvObject*>(object)));
  ASSERT_TRUE(engine().bindClass(typeNamed("OvComponent")));

  // The attribute wins over the method getName, so the lookup gives the number 42 and no function.
  EXPECT_EQ("42", text("h.getName"));
  EXPECT_EQ("obj", text("h.Name"));
  EXPECT_EQ("OvComponent: " + addressText(component), text("h.setName"));
  // No attribute or component is called hasAttribute, so the lookup falls through to the method.
  EXPECT_EQ("function", text("type(h.hasAttribute)"));
  EXPECT_EQ("true", text("h:hasAttribute('getName')"));
  EXPECT_EQ("nil", text("h.nothing"));
  // A number counts as a string key in Lua's argument checks, so this looks for the name 1 and
  // finds nothing; a boolean or table key raises an error instead.
  EXPECT_EQ("nil", text("h[1]"));
  // Assignments: to an attribute, and to a name that is none (dropped).
  EXPECT_TRUE(engine().executeChunk("h.getName = 7 h.nothing = 3"));
  EXPECT_EQ(7.0, object->getAttributeValue("getName").toDouble());
  // The dropped assignment left no trace: it raised no error and created no field on the handle.
  EXPECT_EQ("nil", text("h.nothing"));
  EXPECT_EQ("OvDynamicObject: " + addressText(object), text("h"));
  // A class table answers to static methods and to the parent's methods.
  EXPECT_EQ("function", text("type(OvDynamicObject.getDebugInt)"));
  EXPECT_EQ("OvDynamicObject", text("h:getTypeName()"));
  // The global goes before the object does, so no script can reach the handle while the object is
  // being destroyed.
  engine().removeLuaVariable("h");
  object->destroy();
}

TEST_F(OvLuaBinderTest, ComparisonsAndTheirFailure)
{
  OvFoundation::OvDynamicObject* a = OvFoundation::OvDynamicObject::create();
  OvFoundation::OvDynamicObject* b = OvFoundation::OvDynamicObject::create();
  // Two globals are set from the same pointer, so that a1 and a2 come from separate pushes and
  // equality has to look at the object behind the handle.
  engine().setLuaVariable("a1", OvField(static_cast<OvObject*>(a)));
  engine().setLuaVariable("a2", OvField(static_cast<OvObject*>(a)));
  engine().setLuaVariable("b1", OvField(static_cast<OvObject*>(b)));
  EXPECT_EQ("true", text("a1 == a2"));
  EXPECT_EQ("false", text("a1 == b1"));
  // Handles are ordered by the addresses of their objects, so the expected answer depends on where
  // the two were allocated and is worked out at run time.
  EXPECT_EQ(a < b ? "true" : "false", text("a1 < b1"));
  // Both operands carry the handles' metatable, so Lua calls its comparison function, which must
  // find out itself that plain tables hold no object.
  EXPECT_NE(std::string::npos, failure("local mt = getmetatable(a1) return setmetatable({}, mt) < setmetatable({}, mt)")
                                   .find("Comparison with invalid type"));
  // Plain tables carrying the metatable read and write raw fields.
  EXPECT_EQ("5", text("(function() local t = setmetatable({}, getmetatable(a1)) t.v = 5 return t.v end)()"));
  engine().executeChunk("a1 = nil a2 = nil b1 = nil");
  a->destroy();
  b->destroy();
}

TEST_F(OvLuaBinderTest, DestroyedObjectsClearEveryHandle)
{
  // Through the "destroy" closure on one of two handles.
  OvFoundation::OvDynamicObject* first = OvFoundation::OvDynamicObject::create();
  first->setName("first");
  engine().setLuaVariable("d1", OvField(static_cast<OvObject*>(first)));
  engine().setLuaVariable("d2", OvField(static_cast<OvObject*>(first)));
  // Shows that the second handle works before the object goes, so the nil read afterwards is due
  // to the destruction.
  ASSERT_EQ("first", text("d2.Name"));
  ASSERT_TRUE(engine().executeChunk("d1:destroy()"));
  EXPECT_EQ("nil", text("d2.Name"));
  EXPECT_EQ("nil", text("d1.Name"));
  // A cleared handle keeps its class name and prints a null address.
  EXPECT_EQ("OvDynamicObject: 0", text("d2"));
  // The lookup on a cleared handle gives nil, so the script fails at the call itself and no C++
  // method runs with a dead object.
  EXPECT_NE(std::string::npos, failure("d2:getName()").find("attempt to call method 'getName' (a nil value)"));
  // Assigning through a cleared handle is dropped without an error, like an assignment to an
  // unknown name.
  EXPECT_TRUE(engine().executeChunk("d2.Name = 'x'"));

  // By C++ code.
  OvFoundation::OvDynamicObject* second = OvFoundation::OvDynamicObject::create();
  engine().setLuaVariable("e1", OvField(static_cast<OvObject*>(second)));
  // No script takes part here: the destruction of the object itself has to clear the handle.
  second->destroy();
  EXPECT_EQ("OvDynamicObject: 0", text("e1"));
  EXPECT_EQ("nil", text("e1.Name"));
  // The cleared handle converts to a null object.
  std::vector<OvField> results;
  ASSERT_TRUE(engine().executeChunktWithReturnValues("return e1", results));
  ASSERT_EQ(1u, results.size());
  EXPECT_EQ(nullptr, results[0].toOvObject());
  // Collects the cleared handles after their objects are gone, so their clean-up runs with nothing
  // left to point to.
  engine().executeChunk("d1 = nil d2 = nil e1 = nil collectgarbage()");
}

// The instance metatable is a script's to read: its lookups called directly with a value
// that is no object handle refuse it, and tables that take the metatable keep their own
// fields.
TEST_F(OvLuaBinderTest, InstanceLookupsRefuseWhatIsNoObject)
{
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  object->setName("named");
  engine().setLuaVariable("handle", OvField(static_cast<OvObject*>(object)));
  struct Case
  {
    const char* value;
    const char* got;
  };
  // io.stdout and the Vec3d are userdata as a handle is, so a test of the Lua type alone would let
  // them through. The second column is the Lua type name that the error text reports.
  const Case cases[] = {{"5", "number"},
                        {"io.stdout", "userdata"},
                        {"Vec3d(1, 2, 3)", "userdata"},
                        {"print", "function"},
                        {"nil", "nil"}};
  for (const Case& entry : cases) {
    const std::string expected = std::string("OvObject expected, got ") + entry.got;
    // Calls the lookup function directly with a foreign first argument, as in __index(5, 'Name'),
    // which must answer "OvObject expected, got number".
    const std::string read = std::string("return getmetatable(handle).__index(") + entry.value + ", 'Name')";
    const std::string write = std::string("getmetatable(handle).__newindex(") + entry.value + ", 'Name', 'x')";
    EXPECT_NE(std::string::npos, failure(read).find(expected)) << read << ": " << failure(read);
    EXPECT_NE(std::string::npos, failure(write).find(expected)) << write << ": " << failure(write);
  }
  EXPECT_EQ("named", text("handle.Name"));
  // The table's own field a reads back as 1, while Name is nil: sharing the metatable gives a
  // table no access to the object named above.
  EXPECT_EQ("1 nil", text("(function() local t = setmetatable({}, getmetatable(handle)) t.a = 1 "
                          "return t.a .. ' ' .. tostring(t.Name) end)()"));
  engine().executeChunk("handle = nil collectgarbage()");
  object->destroy();
}

TEST_F(OvLuaBinderTest, ObjectsOfUnboundClassesTakeNoReference)
{
  // OvEventHandler is counted; its class is never bound here.
  ASSERT_FALSE(engine().isClassBound(typeNamed("OvEventHandler")));
  OvFoundation::OvEventHandler* handler =
      static_cast<OvFoundation::OvEventHandler*>(OvObject::create(typeNamed("OvEventHandler")));
  if (handler == nullptr)
    GTEST_SKIP() << "no factory for the counted class";
  // The test's own reference keeps the object alive through the collections below.
  handler->addReference();
  engine().setLuaVariable("unbound", OvField(static_cast<OvObject*>(handler)));
  EXPECT_EQ("userdata", text("type(unbound)"));
  // Without a metatable Lua has no finalizer to run for this userdata, so a reference taken at the
  // push could never be given back.
  EXPECT_EQ("nil", text("getmetatable(unbound)"));
  engine().executeChunk("unbound = nil collectgarbage() collectgarbage()");
  // Only the test's reference is left: dropping it ends the object.
  EXPECT_TRUE(handler->removeReference());
}

// Every handle of a counted object of a bound class holds one reference, which its
// collection gives back: the object lives while a script holds it and C++ no longer does.
TEST_F(OvLuaBinderTest, HandlesOfCountedObjectsHoldOneReferenceEachUntilCollected)
{
  ASSERT_TRUE(engine().bindClass(typeNamed("OvEventHandler")));
  OvFoundation::OvEventHandler* handler =
      static_cast<OvFoundation::OvEventHandler*>(OvObject::create(typeNamed("OvEventHandler")));
  if (handler == nullptr)
    GTEST_SKIP() << "no factory for the counted class";
  // This first reference belongs to the test; the counts below are it plus one for each live
  // handle.
  handler->addReference();
  engine().setLuaVariable("first", OvField(static_cast<OvObject*>(handler)));
  engine().setLuaVariable("second", OvField(static_cast<OvObject*>(handler)));
  // Assigning first to copy only names the same userdata again, so it adds no reference.
  ASSERT_TRUE(engine().executeChunk("copy = first same = (first == second)"));
  EXPECT_EQ("true", text("same"));
  // One reference of the test and one each for the handles first and second.
  EXPECT_EQ(3u, handler->getNbReferences());
  // The first collection runs the finalizers of dead userdata and the next one frees their memory.
  ASSERT_TRUE(engine().executeChunk("first = nil collectgarbage() collectgarbage()"));
  EXPECT_EQ(3u, handler->getNbReferences()) << "the copy still holds the first handle";
  ASSERT_TRUE(engine().executeChunk("copy = nil collectgarbage() collectgarbage()"));
  EXPECT_EQ(2u, handler->getNbReferences());
  // C++ lets go: the script's handle keeps the object.
  EXPECT_FALSE(handler->removeReference());
  EXPECT_EQ(1u, handler->getNbReferences());
  EXPECT_EQ("OvEventHandler: " + addressText(handler), text("second"));
  // The test takes a reference again, so the object outlives the last handle and its count can
  // still be read.
  handler->addReference();
  ASSERT_TRUE(engine().executeChunk("second = nil same = nil collectgarbage() collectgarbage()"));
  // The collection of the last handle gave back one reference, from 2 down to 1.
  EXPECT_EQ(1u, handler->getNbReferences());
  // removeReference answers true when it ended the object; the earlier call answered false because
  // a handle still held it.
  EXPECT_TRUE(handler->removeReference());
}

// A reflected method called with too few arguments, arguments of the wrong type or no
// object fails in the script with a clear text and leaves the object as it was.
TEST_F(OvLuaBinderTest, MethodCallsWithWrongArgumentsFailAndChangeNothing)
{
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  object->setName("named");
  engine().setLuaVariable("obj", OvField(static_cast<OvObject*>(object)));
  struct Case
  {
    const char* chunk;
    const char* message; // a part of the failure's text
  };
  // Calls with a colon pass the object and vary the argument; calls with a dot put something else
  // in the object's place, so obj.setName(5, 'x') must complain about the object and not about the
  // text.
  const Case cases[] = {
      {"obj:setName()", "OvDynamicObject"},
      {"obj:setName({})", "bad argument"},
      {"obj:setName(function() end)", "bad argument"},
      {"obj.setName(5, 'x')", "OvDynamicObject expected"},
      {"obj.setName(nil, 'x')", "OvDynamicObject expected"},
      {"obj.setName(Vec3d(1, 2, 3), 'x')", "OvDynamicObject expected"},
      {"obj.setName({}, 'x')", "OvDynamicObject expected"},
      {"OvDynamicObject.setName('x')", "OvDynamicObject expected"},
      {"obj.getName()", "OvDynamicObject expected"},
  };
  for (const Case& entry : cases) {
    const std::string message = failure(entry.chunk);
    EXPECT_NE(std::string::npos, message.find(entry.message)) << entry.chunk << ": " << message;
    // Checked after each call, so a change to the name is reported with the chunk that made it.
    EXPECT_EQ("named", object->getName()) << entry.chunk;
  }
  EXPECT_EQ("named", text("obj:getName()"));
  engine().removeLuaVariable("obj");
  object->destroy();
}

TEST_F(OvLuaBinderTest, ReflectedFoundationClassThroughConstructorsAndMethods)
{
  ASSERT_TRUE(engine().executeChunk("bindClass('OvFieldSet')"));
  ASSERT_EQ("table", text("type(OvFieldSet)"));
  // An unknown class name is no script error: the call succeeds and the global stays nil.
  EXPECT_TRUE(engine().executeChunk("bindClass('NoSuchClass')"));
  EXPECT_EQ("nil", text("NoSuchClass"));
  // Objects that are not counted are never owned by Lua: the script destroys them.
  EXPECT_EQ(0u, text("(function() local s = OvFieldSet() local t = tostring(s) s:destroy() return t end)()")
                    .find("OvFieldSet: "));
  EXPECT_EQ("OvFieldSet",
            text("(function() local s = OvFieldSet() local t = s:getTypeName() s:destroy() return t end)()"));
  // The child's handle is a handle of the parent class too.
  OvFoundation::OvFieldSet* set = static_cast<OvFoundation::OvFieldSet*>(OvObject::create("OvFieldSet"));
  ASSERT_NE(nullptr, set);
  lua_State* L = state();
  OvLuaBinder binder(L);
  binder.pushUserType(*set);
  EXPECT_TRUE(binder.isUserType(-1, OvObject::getType()));
  EXPECT_TRUE(binder.isUserType(-1, typeNamed("OvFieldSet")));
  EXPECT_FALSE(binder.isUserType(-1, typeNamed("OvDynamicObject")));
  // A plain integer now lies on top, so index -1 no longer means the handle and the answer has to
  // turn false.
  lua_pushinteger(L, 1);
  EXPECT_FALSE(binder.isUserType(-1, OvObject::getType()));
  // Takes the handle and the integer off the stack before the object is destroyed.
  binder.cleanStack();
  set->destroy();
  EXPECT_NE(std::string::npos, failure("OvDynamicObject.getName(Vec3d(1, 2, 3))").find("OvDynamicObject expected"));
}

TEST_F(OvLuaBinderTest, UnhintedConversions)
{
  std::vector<OvField> results;
  ASSERT_TRUE(engine().executeChunktWithReturnValues("return 3, '3', true, {}, {1, 'a', {true}}, nil, Vec3d(1, 2, 3)",
                                                     results));
  ASSERT_EQ(7u, results.size());
  // With no type asked for, each Lua number becomes a double.
  EXPECT_TRUE(results[0].isOfType<double>());
  // A string of digits stays a string; it becomes a number only when a number type is asked for.
  EXPECT_EQ("3", results[1].getValue<std::string>());
  EXPECT_TRUE(results[2].isOfType<bool>());
  // An empty table reads as an empty field, just as nil does below; only a read with a list type
  // turns it into an empty list.
  EXPECT_TRUE(results[3].isEmpty());
  ASSERT_TRUE(results[4].isOfType<std::vector<OvField>>());
  const std::vector<OvField>& list = results[4].getValue<std::vector<OvField>>();
  ASSERT_EQ(3u, list.size());
  EXPECT_EQ(1.0, list[0].getValue<double>());
  EXPECT_EQ("a", list[1].getValue<std::string>());
  ASSERT_TRUE(list[2].isOfType<std::vector<OvField>>());
  ASSERT_EQ(1u, list[2].getValue<std::vector<OvField>>().size());
  EXPECT_TRUE(list[2].getValue<std::vector<OvField>>()[0].isOfType<bool>());
  EXPECT_TRUE(results[5].isEmpty());
  ASSERT_TRUE(results[6].isOfType<OvFoundation::OvVec3<double>>());
  EXPECT_EQ(OvFoundation::OvVec3<double>(1, 2, 3), results[6].getValue<OvFoundation::OvVec3<double>>());

  // Holes end the list at its length; a table holding itself ends at a bounded depth.
  results.clear();
  // A table with a hole has more than one valid length in Lua, here 2 or 4, so only the upper
  // limit is checked. The key x is no list element and is left out.
  ASSERT_TRUE(engine().executeChunktWithReturnValues("local t = {1, 2} t[4] = 4 t.x = 1 return t", results));
  ASSERT_EQ(1u, results.size());
  EXPECT_LE(results[0].getValue<std::vector<OvField>>().size(), 4u);
  results.clear();
  ASSERT_TRUE(engine().executeChunktWithReturnValues("local t = {} t[1] = t return t", results));
  ASSERT_EQ(1u, results.size());
  EXPECT_TRUE(results[0].isOfType<std::vector<OvField>>());

  // A table met again inside itself reads as an empty field, however often it holds itself
  // (twice at each level was read 2^64 times over); a table held twice side by side, in no
  // cycle, reads whole both times; tables held many times over at many levels stop at a
  // bounded number of reads instead of doubling at each level.
  results.clear();
  ASSERT_TRUE(engine().executeChunktWithReturnValues("local t = {} t[1] = t t[2] = t t[3] = 7 return t", results));
  ASSERT_EQ(1u, results.size());
  ASSERT_TRUE(results[0].isOfType<std::vector<OvField>>());
  const std::vector<OvField> cyclic = results[0].getValue<std::vector<OvField>>();
  // The list keeps its three places although two could not be read, so the 7 stays at its own
  // position.
  ASSERT_EQ(3u, cyclic.size());
  EXPECT_TRUE(cyclic[0].isEmpty());
  EXPECT_TRUE(cyclic[1].isEmpty());
  EXPECT_EQ(7.0, cyclic[2].getValue<double>());
  results.clear();
  ASSERT_TRUE(engine().executeChunktWithReturnValues("local a = {1, 2} return {a, a}", results));
  ASSERT_EQ(1u, results.size());
  const std::vector<OvField> shared = results[0].getValue<std::vector<OvField>>();
  ASSERT_EQ(2u, shared.size());
  for (const OvField& entry : shared)
    EXPECT_EQ(2u, entry.getValue<std::vector<OvField>>().size());
  results.clear();
  // The watch must exist before the chunk runs to see the report made while the table is read.
  OvFoundation::OvThreadReportWatch* watch =
      OvFoundation::OvThreadReportWatch::create(OvFoundation::OvThreadReportWatch::eTake);
  // Each of the 40 rounds holds the previous table twice, so a full read would visit the innermost
  // table 2^40 times, about 1.1 million million. The read has to stop early, report it, and still
  // give a list.
  ASSERT_TRUE(
      engine().executeChunktWithReturnValues("local t = {1} for i = 1, 40 do t = {t, t} end return t", results));
  EXPECT_TRUE(watch->hasReports());
  watch->destroy();
  ASSERT_EQ(1u, results.size());
  EXPECT_TRUE(results[0].isOfType<std::vector<OvField>>());
}

// A script handing the host an object of a bound class that no converter reads gives a field
// that says so (its number conversion fails), never a number the script did not give;
// userdata that is no instance (a class table) still reads as 0.
TEST_F(OvLuaBinderTest, InstancesNoConverterReadsAreNoNumbers)
{
  struct Case
  {
    const char* chunk;
    const char* identifier;
  };
  const Case cases[] = {
      {"return Timer()", "OvInvalidField"},      {"return IntVector(3)", "OvInvalidField"},
      {"return QObject(nil)", "OvInvalidField"}, {"return QString('7')", "OvInvalidField"},
      {"return Vec3d(1, 2, 3)", "OvVec3dField"}, {"return Platform", "OvInt32Field"},
  };
  lua_getglobal(state(), "QObject");
  // The Qt classes are bound only if no earlier test did it, since the state may already hold
  // them.
  const bool qtBound = !lua_isnil(state(), -1);
  lua_pop(state(), 1);
  if (!qtBound)
    OvQtLuaBinding::bind();
  OvFoundation::OvFieldManager& manager = OvFoundation::OvFieldManager::get();
  for (const Case& entry : cases) {
    std::vector<OvField> results;
    ASSERT_TRUE(engine().executeChunktWithReturnValues(entry.chunk, results)) << entry.chunk;
    ASSERT_EQ(1u, results.size()) << entry.chunk;
    // A Vec3d has a converter and keeps its type, Platform is a class table and reads as an
    // integer, and the others must give the invalid field.
    EXPECT_EQ(entry.identifier, manager.getIdentifier(results[0])) << entry.chunk;
    if (std::string(entry.identifier) == "OvInvalidField") {
      // Starts as true, so that the check passes only if the conversion itself reports the
      // failure.
      bool ok = true;
      results[0].toInt(&ok);
      EXPECT_FALSE(ok) << entry.chunk;
    }
  }
  std::vector<OvField> results;
  // The rule holds inside a list too: the element without a converter becomes an invalid field and
  // keeps its place.
  ASSERT_TRUE(engine().executeChunktWithReturnValues("return {1, Timer()}", results));
  ASSERT_EQ(1u, results.size());
  const std::vector<OvField>& list = results[0].getValue<std::vector<OvField>>();
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ("OvInvalidField", manager.getIdentifier(list[1]));
  lua_gc(state(), LUA_GCCOLLECT, 0);
}

TEST_F(OvLuaBinderTest, TypedConversions)
{
  lua_State* L = state();
  struct Case
  {
    const char* name;
    const char* chunk;
    const std::type_info& type;
    // The integers wanted from the list; unused when an error is expected.
    std::vector<int> expected;
    // Part of the error text, or null when the read must succeed.
    const char* error;
  };
  // 4294967297 is 2^32 + 1 and wraps to 1, -4294967295 is 1 - 2^32 and also gives 1, and
  // 2147483648 is 2^31, which becomes the smallest int. A value that is no table gives an empty
  // list without an error, but a single element of the wrong kind fails the whole read.
  const Case cases[] = {
      {"IntList from numbers and a numeric string", "return {1, 2, '3'}", typeid(std::vector<int>), {1, 2, 3}, nullptr},
      {"IntList with letters", "return {1, 'abc'}", typeid(std::vector<int>), {}, "number expected, got string"},
      {"IntList wraps modulo 2^32",
       "return {4294967297, -4294967295, 2147483648}",
       typeid(std::vector<int>),
       {1, 1, std::numeric_limits<int>::min()},
       nullptr},
      {"IntList of NaN and infinity", "return {0/0, 1/0}", typeid(std::vector<int>), {0, 0}, nullptr},
      {"IntList from a non-table", "return 5", typeid(std::vector<int>), {}, nullptr},
      {"BoolList from a number", "return {1}", typeid(std::vector<bool>), {}, "boolean expected"},
  };
  for (const Case& entry : cases) {
    OvTypedRead read = readAs(L, entry.chunk, entry.type);
    if (entry.error != nullptr) {
      EXPECT_NE(std::string::npos, read.error.find(entry.error)) << entry.name << ": " << read.error;
      continue;
    }
    EXPECT_EQ("", read.error) << entry.name;
    ASSERT_TRUE(read.result.isOfType<std::vector<int>>()) << entry.name;
    EXPECT_EQ(entry.expected, read.result.getValue<std::vector<int>>()) << entry.name;
  }

  struct Scalar
  {
    const char* chunk;
    const std::type_info& type;
    const char* identifier;
  };
  // Scalars are more lenient than list elements: letters read where an object is wanted give an
  // invalid field and raise nothing, while a plain number stays readable as an integer.
  const Scalar scalars[] = {{"return '12'", typeid(int), nullptr},
                            {"return 'letters'", typeid(OvFoundation::OvDynamicObject), "OvInvalidField"},
                            {"return 7", typeid(OvFoundation::OvDynamicObject), nullptr}};
  OvTypedRead twelve = readAs(L, scalars[0].chunk, scalars[0].type);
  EXPECT_EQ(12, twelve.result.getValue<int>());
  OvTypedRead invalid = readAs(L, scalars[1].chunk, scalars[1].type);
  EXPECT_EQ("OvInvalidField", OvFoundation::OvFieldManager::get().getIdentifier(invalid.result));
  bool ok = true;
  invalid.result.toInt(&ok);
  EXPECT_FALSE(ok);
  OvTypedRead seven = readAs(L, scalars[2].chunk, scalars[2].type);
  EXPECT_EQ(7, seven.result.getValue<int>());

  OvTypedRead vectors =
      readAs(L, "return {Vec3d(1, 2, 3), Vec3d(4, 5, 6)}", typeid(std::vector<OvFoundation::OvVec3<double>>));
  ASSERT_EQ(2u, vectors.result.getValue<std::vector<OvFoundation::OvVec3<double>>>().size());
  // One number among the vectors fails the whole list; no shorter list is returned.
  OvTypedRead mixed = readAs(L, "return {Vec3d(1, 2, 3), 5}", typeid(std::vector<OvFoundation::OvVec3<double>>));
  EXPECT_NE(std::string::npos, mixed.error.find("Vec3d expected, got number")) << mixed.error;
  // A vector of another dimension is an argument error; its third component is not silently cut
  // off.
  OvTypedRead wrong = readAs(L, "return Vec3d(1, 2, 3)", typeid(OvFoundation::OvVec2<double>));
  EXPECT_NE(std::string::npos, wrong.error.find("Vec2d expected")) << wrong.error;
  // The reads that raised must leave the stack as empty as those that succeeded.
  EXPECT_EQ(0, lua_gettop(L));
}

// The lists of texts, numbers and booleans a script hands the host: each element read as
// its type reads, numbers where texts are wanted as their text, an element of the wrong
// kind an argument error; and each list goes back to Lua as a table of the same elements.
TEST_F(OvLuaBinderTest, ListsOfEveryElementTypeBothWays)
{
  lua_State* L = state();
  // Builds a check that compares the type first and the value only if it matches, so getValue is
  // never asked for a type the field does not hold.
  const auto holds = [](auto value) -> std::function<bool(const OvField&)> {
    return [value](const OvField& f) {
      return f.isOfType<decltype(value)>() && f.template getValue<decltype(value)>() == value;
    };
  };
  struct Case
  {
    const char* name;
    const char* chunk;
    const std::type_info& type;
    std::function<bool(const OvField&)> same; // null when the read must fail
    const char* error;
  };
  // 1e39 is beyond the largest float, about 3.4e38, and so becomes infinity. 9007199254740994 is
  // 2^53 + 2 and -1e-320 is a subnormal, both of which a double still holds, and 4294967296 + 7
  // wraps to 7. A Vec3f is refused among Vec3d values even with equal components.
  const Case cases[] = {
      {"StringList of texts beyond ASCII and a number", "return {'a', 'caf\xc3\xa9 \xe4\xb8\xad', 3, ''}",
       typeid(std::vector<std::string>), holds(std::vector<std::string>{"a", "caf\xc3\xa9 \xe4\xb8\xad", "3", ""}),
       nullptr},
      {"StringList with a table", "return {'a', {}}", typeid(std::vector<std::string>), nullptr,
       "string expected, got table"},
      {"StringList with a boolean", "return {true}", typeid(std::vector<std::string>), nullptr,
       "string expected, got boolean"},
      {"FloatList rounds to single precision", "return {0.1, 1e39, '2.5', -1}", typeid(std::vector<float>),
       holds(std::vector<float>{0.1f, std::numeric_limits<float>::infinity(), 2.5f, -1.0f}), nullptr},
      {"DoubleList keeps every bit", "return {0.1, 2^53 + 2, -1e-320}", typeid(std::vector<double>),
       holds(std::vector<double>{0.1, 9007199254740994.0, -1e-320}), nullptr},
      {"DoubleList with letters", "return {1, 'x'}", typeid(std::vector<double>), nullptr,
       "number expected, got string"},
      {"UIntList modulo 2^32", "return {1, 4294967295, 4294967296 + 7}", typeid(std::vector<unsigned int>),
       holds(std::vector<unsigned int>{1u, 4294967295u, 7u}), nullptr},
      {"BoolList", "return {true, false, true}", typeid(std::vector<bool>), holds(std::vector<bool>{true, false, true}),
       nullptr},
      {"an empty table", "return {}", typeid(std::vector<std::string>), holds(std::vector<std::string>()), nullptr},
      {"Vec3dList with a Vec3f", "return {Vec3d(1, 2, 3), Vec3f(1, 2, 3)}",
       typeid(std::vector<OvFoundation::OvVec3<double>>), nullptr, "Vec3d expected"},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    OvTypedRead read = readAs(L, entry.chunk, entry.type);
    if (entry.error != nullptr) {
      EXPECT_NE(std::string::npos, read.error.find(entry.error)) << read.error;
      continue;
    }
    ASSERT_EQ("", read.error);
    EXPECT_TRUE(entry.same(read.result));
    // Back to Lua as a table, and read again: the same list.
    engine().setLuaVariable("list", read.result);
    EXPECT_EQ("table", text("type(list)"));
    // The second read starts from the table made out of the first result, so a loss in either
    // direction shows up.
    OvTypedRead again = readAs(L, "return list", entry.type);
    ASSERT_EQ("", again.error);
    EXPECT_TRUE(entry.same(again.result));
    engine().removeLuaVariable("list");
  }
  // The float list reaches Lua as the rounded floats.
  engine().setLuaVariable("list", OvField(std::vector<float>{0.1f, std::numeric_limits<float>::infinity()}));
  // 0.1f widened to a double differs from Lua's 0.1, so the inequality shows that the value passed
  // through a float; the infinity arrives as math.huge.
  EXPECT_EQ("2 true true", text("#list .. ' ' .. tostring(list[1] ~= 0.1) .. ' ' .. tostring(list[2] == math.huge)"));
  engine().removeLuaVariable("list");
  EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(OvLuaBinderTest, FarLengthBorderReservesOnlyWhatTheTableHolds)
{
  lua_State* L = state();
  // A constructor fills the array part 1..4 and a presized hash part 5, 10, 20, ... 5 * 2^26:
  // the length border lands on the last key.
  const char* chunk = "local parts = {'return {1, 2, 3, 4'} local k = 5 "
                      "while k <= 5 * 2^26 do parts[#parts + 1] = ', [' .. k .. '] = 1' k = k * 2 end "
                      "parts[#parts + 1] = '}' return load(table.concat(parts))()";
  // The source built is {1, 2, 3, 4, [5] = 1, [10] = 1, ...} with a last key of 335544320, so the
  // table holds 31 values and is small itself.
  pushResult(L, chunk);
  // For a table with holes Lua may return any border, so the value depends on the interpreter; the
  // test means something only when it is far away.
  const size_t border = lua_rawlen(L, -1);
  lua_pop(L, 1);
  if (border < 1000)
    GTEST_SKIP() << "the interpreter gives a near border here";
  // Reserving for the border would ask for gigabytes: the address space is bounded to half a
  // gigabyte beyond what the process maps now while the lists are read.
  pushResult(L, chunk);
  // The table is built and stored before the limit is set, so the bounded part only has to read
  // it.
  lua_setglobal(L, "farTable");
  struct rlimit saved;
  ASSERT_EQ(0, getrlimit(RLIMIT_AS, &saved));
  unsigned long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    // The first number in statm is the process's whole mapped size in pages. If it cannot be read,
    // pages stays 0 and the assertion below stops the test before a far too small limit is set.
    if (std::fscanf(statm, "%lu", &pages) != 1)
      pages = 0;
    std::fclose(statm);
  }
  ASSERT_GT(pages, 0u);
  struct rlimit bounded = saved;
  // A process mapping 1 GiB is limited to 1.5 GiB. Reserving 335544320 doubles would take 2.5 GiB
  // and as many ints 1.25 GiB, so either would fail.
  bounded.rlim_cur = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t(512) << 20);
  // A soft limit that is already lower stays in force; this test only ever tightens it.
  if (saved.rlim_cur != RLIM_INFINITY && saved.rlim_cur < bounded.rlim_cur)
    bounded.rlim_cur = saved.rlim_cur;
  chunk = "return farTable";
  std::vector<std::string> errors;
  ASSERT_EQ(0, setrlimit(RLIMIT_AS, &bounded));
  for (const std::type_info* type :
       {&typeid(std::vector<double>), &typeid(std::vector<int>), &typeid(std::vector<std::string>)}) {
    OvTypedRead read = readAs(L, chunk, *type);
    // The texts are kept and compared only after the old limit is back, so the reporting of a
    // failure does not run short of memory.
    errors.push_back(read.error);
  }
  std::vector<OvField> unhinted;
  ASSERT_TRUE(engine().executeChunktWithReturnValues("return farTable", unhinted));
  setrlimit(RLIMIT_AS, &saved);
  // The lists end at the first border: 1, 2, 3, 4 and 5.
  for (const std::string& error : errors)
    EXPECT_EQ("", error);
  ASSERT_EQ(1u, unhinted.size());
  // Key 6 is the first one missing, so the list has five elements although the length operator
  // answers far more.
  EXPECT_EQ(5u, unhinted[0].getValue<std::vector<OvField>>().size());
  lua_pushnil(L);
  lua_setglobal(L, "farTable");
  EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(OvLuaBinderTest, PushingFields)
{
  lua_State* L = state();
  OvLuaBinder binder(L);
  // An unsigned int reaches Lua as the signed number with the same 32 bits: 4294967295 becomes -1,
  // and 2147483648 becomes -2147483648.
  binder.pushField(OvField(4294967295u));
  EXPECT_EQ(-1.0, lua_tonumber(L, -1));
  binder.pushField(OvField(2147483648u));
  EXPECT_EQ(-2147483648.0, lua_tonumber(L, -1));
  binder.pushField(OvField(0.1f));
  // The float is widened, not rounded back to a short decimal, so Lua sees the double nearest to
  // nothing but the float's own value.
  EXPECT_EQ(static_cast<double>(0.1f), lua_tonumber(L, -1));
  EXPECT_NE(0.1, lua_tonumber(L, -1));
  // A null object becomes nil, so a script can test for it without meeting a handle that points
  // nowhere.
  binder.pushField(OvField(static_cast<OvObject*>(nullptr)));
  EXPECT_TRUE(lua_isnil(L, -1));
  binder.pushField(OvField());
  EXPECT_TRUE(lua_isnil(L, -1));
  // The direct C++ push follows the same 32-bit rule as a push through a field.
  binder.cpp_to_lua(4294967295u);
  EXPECT_EQ(-1.0, lua_tonumber(L, -1));
  binder.pushField(OvField(std::vector<int>{1, 2}));
  ASSERT_TRUE(lua_istable(L, -1));
  EXPECT_EQ(2u, lua_rawlen(L, -1));
  binder.pushField(OvField(std::vector<bool>{true, false}));
  lua_rawgeti(L, -1, 1);
  EXPECT_TRUE(lua_isboolean(L, -1));
  binder.cpp_to_lua(OvFoundation::OvVec3<double>(1, 2, 3));
  lua_setglobal(L, "pushed");
  EXPECT_EQ("1 2 3", text("pushed"));
  binder.cleanStack();

  // boost::any both ways.
  binder.cpp_to_lua(boost::any(std::string("a\0b", 3)));
  size_t length = 0;
  // The length is asked for explicitly because the text holds a zero byte, at which a plain C
  // string would end after one character.
  lua_tolstring(L, -1, &length);
  EXPECT_EQ(3u, length);
  // An unsigned int inside boost::any arrives as 4294967295, unlike the same number in a field,
  // which arrives as -1.
  binder.cpp_to_lua(boost::any(4294967295u));
  EXPECT_EQ(4294967295.0, lua_tonumber(L, -1));
  binder.cpp_to_lua(boost::any());
  EXPECT_TRUE(lua_isnil(L, -1));
  binder.cleanStack();

  // A second converter for a type changes nothing.
  OvLuaBinder::registerCppToLuaConverter(typeid(int), [](OvLuaBinder& b, const OvField&) { b.pushString("replaced"); });
  // The converter registered first stays in use, so 5 still arrives as a number and not as the
  // text of the second one.
  binder.pushField(OvField(5));
  EXPECT_EQ(5.0, lua_tonumber(L, -1));
  binder.cleanStack();
  engine().removeLuaVariable("pushed");
}

// Numbers of types without a converter of their own reach Lua whole: 64-bit integers and
// long doubles arrive as the nearest Lua number, the narrow ones exactly.
TEST_F(OvLuaBinderTest, WideNumbersArriveWhole)
{
  struct Case
  {
    const char* name;
    OvField field;
    double expected;
  };
  // A double has 53 significant bits: 2^40 + 1 fits exactly, while the largest uint64, 2^64 - 1,
  // rounds up to 2^64.
  const Case cases[] = {
      {"int64 2^40", OvField(static_cast<int64_t>(1) << 40), 1099511627776.0},
      {"int64 -2^40 - 1", OvField(-(static_cast<int64_t>(1) << 40) - 1), -1099511627777.0},
      {"int64 2^53", OvField(static_cast<int64_t>(1) << 53), 9007199254740992.0},
      {"int64 smallest", OvField(std::numeric_limits<int64_t>::min()), -9223372036854775808.0},
      {"int64 within 32 bits", OvField(static_cast<int64_t>(-7)), -7.0},
      {"uint64 5e9", OvField(static_cast<uint64_t>(5000000000ull)), 5000000000.0},
      {"uint64 largest", OvField(std::numeric_limits<uint64_t>::max()), 18446744073709551616.0},
      {"long double with a fraction", OvField(static_cast<long double>(2.5)), 2.5},
      {"short", OvField(static_cast<short>(-300)), -300.0},
      {"unsigned char", OvField(static_cast<unsigned char>(200)), 200.0},
  };
  lua_State* L = state();
  OvLuaBinder binder(L);
  for (const Case& entry : cases) {
    binder.pushField(entry.field);
    // The type is checked first because lua_tonumber also converts numeric strings and would hide
    // a value pushed as text.
    EXPECT_EQ(LUA_TNUMBER, lua_type(L, -1)) << entry.name;
    EXPECT_EQ(entry.expected, lua_tonumber(L, -1)) << entry.name;
    binder.cleanStack();
  }
  // Through a script global, as a script reads an attribute.
  engine().setLuaVariable("wide", OvField(static_cast<int64_t>(1) << 40));
  EXPECT_EQ("1099511627776", text("string.format('%d', wide)"));
  engine().removeLuaVariable("wide");

  // And back: a number read for a 64-bit integer keeps its high bits (truncated toward
  // zero, modulo 2^64 as the 32-bit reads are modulo 2^32).
  struct Read
  {
    const char* chunk;
    int64_t expected;
  };
  // -2^40 - 1.5 is cut toward zero to -1099511627777. 2^63 lies one past the largest int64 and
  // wraps to the smallest, 2^64 + 2^40 loses its 2^64, and NaN and infinity read as 0.
  const Read reads[] = {{"return 2^40", static_cast<int64_t>(1) << 40},
                        {"return -2^40 - 1.5", -(static_cast<int64_t>(1) << 40) - 1},
                        {"return 2^53", static_cast<int64_t>(1) << 53},
                        {"return '1099511627776'", static_cast<int64_t>(1) << 40},
                        {"return -1", -1},
                        {"return -2^63", std::numeric_limits<int64_t>::min()},
                        {"return 2^63", std::numeric_limits<int64_t>::min()},
                        {"return 2^64 + 2^40", static_cast<int64_t>(1) << 40},
                        {"return 0/0", 0},
                        {"return 1/0", 0}};
  for (const Read& entry : reads) {
    OvTypedRead signedRead = readAs(L, entry.chunk, typeid(int64_t));
    EXPECT_EQ("", signedRead.error) << entry.chunk;
    ASSERT_TRUE(signedRead.result.isOfType<int64_t>()) << entry.chunk;
    EXPECT_EQ(entry.expected, signedRead.result.getValue<int64_t>()) << entry.chunk;
    OvTypedRead unsignedRead = readAs(L, entry.chunk, typeid(uint64_t));
    ASSERT_TRUE(unsignedRead.result.isOfType<uint64_t>()) << entry.chunk;
    // The unsigned read must give the same 64 bits, so the expected -1 stands for
    // 18446744073709551615.
    EXPECT_EQ(static_cast<uint64_t>(entry.expected), unsignedRead.result.getValue<uint64_t>()) << entry.chunk;
  }
  // Letters read for a single 64-bit integer give an invalid field and no error, whereas letters
  // within a list of numbers raise one.
  EXPECT_EQ("OvInvalidField",
            OvFoundation::OvFieldManager::get().getIdentifier(readAs(L, "return 'letters'", typeid(int64_t)).result));
  EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(OvLuaBinderTest, EnumerationsAndStackChecks)
{
  lua_State* L = state();
  OvLuaBinder binder(L);
  // eOne occurs twice and the later entry wins, so it ends as 3.
  const OvLuaBinder::OvEnum values[] = {{"eOne", 1}, {"eTwo", 2}, {"eOne", 3}};
  binder.createEnum("TestEnum", 3, values);
  EXPECT_EQ("3 2", text("TestEnum.eOne .. ' ' .. TestEnum.eTwo"));
  const OvLuaBinder::OvEnum other[] = {{"eOne", 9}};
  // createEnum leaves an existing enumeration alone, so eOne is still 3; addEnum writes into it
  // and makes it 9.
  binder.createEnum("TestEnum", 1, other);
  EXPECT_EQ("3", text("TestEnum.eOne"));
  binder.addEnum("TestEnum", 1, other);
  EXPECT_EQ("9", text("TestEnum.eOne"));
  // addEnum needs an existing enumeration: for an unknown name it creates nothing.
  binder.addEnum("MissingEnum", 1, other);
  EXPECT_EQ("nil", text("MissingEnum"));
  engine().removeLuaVariable("TestEnum");

  lua_pushnil(L);
  EXPECT_TRUE(binder.checkNil(1));
  // Index 5 lies above the top of the stack, and a place without a value does not count as nil.
  EXPECT_FALSE(binder.checkNil(5));
  binder.cleanStack();
  EXPECT_FALSE(binder.isLuabindProperty(1));
  lua_getglobal(L, "Vec3d");
  // Works from the class itself and, below, from one of its instances; both push a table on
  // success.
  EXPECT_TRUE(binder.pushLuabindClassRepresentation(-1));
  EXPECT_TRUE(lua_istable(L, -1));
  binder.cleanStack();
  pushResult(L, "return Vec3d(1, 2, 3)");
  EXPECT_TRUE(binder.pushLuabindClassRepresentation(-1));
  binder.cleanStack();
  lua_newtable(L);
  EXPECT_FALSE(binder.pushLuabindClassRepresentation(-1));
  // A refusal pushes nothing, so only the plain table is left on the stack.
  EXPECT_EQ(1, lua_gettop(L));
  binder.cleanStack();
}

TEST(OvLuaNumberToInt, WrapsModulo2To32)
{
  struct Case
  {
    double value;
    int32_t expected;
  };
  // The fraction is dropped toward zero before the wrap: 1.9 gives 1 and -1.9 gives -1.
  // -2147483649 plus 2^32 is 2147483647, and 3 * 2^32 + 5 leaves 5. 1e300 as a double is a whole
  // multiple of 2^32 and so leaves 0, the answer for NaN and the infinities as well.
  const Case cases[] = {{1.9, 1},
                        {-1.9, -1},
                        {4294967295.0, -1},
                        {2147483648.0, std::numeric_limits<int32_t>::min()},
                        {-2147483649.0, 2147483647},
                        {1e300, 0},
                        {std::nan(""), 0},
                        {std::numeric_limits<double>::infinity(), 0},
                        {-std::numeric_limits<double>::infinity(), 0},
                        {4294967296.0 * 3 + 5, 5}};
  for (const Case& entry : cases)
    EXPECT_EQ(entry.expected, luaNumberToInt32(entry.value)) << entry.value;
}

// A script's text reaches the host with all its bytes, zero bytes and accented letters
// included, by every way a string crosses: returned, read for a text or a list of texts,
// assigned to an attribute.
TEST_F(OvLuaBinderTest, TextsReachTheHostWithAllTheirBytes)
{
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  ASSERT_TRUE(object->addAttribute(false, "Text", OvField(std::string("old")), false, false));
  engine().setLuaVariable("h", OvField(static_cast<OvObject*>(object)));
  // The lengths are given explicitly because a std::string made from a plain literal would end at
  // the first zero byte.
  const std::string texts[] = {std::string("ab\0cd", 5), std::string("\0", 1), std::string("x\0", 2),
                               "caf\xc3\xa9 \xe2\x82\xac", ""};
  for (const std::string& text : texts) {
    // Writes each byte as a decimal escape, so that the chunk's source is plain ASCII: ab, a zero
    // byte and cd become '\97\98\0\99\100'. The following backslash or quote ends each escape, so
    // short numbers need no padding.
    std::string literal = "'";
    for (const char c : text)
      literal += "\\" + std::to_string(static_cast<unsigned char>(c));
    literal += "'";
    SCOPED_TRACE(literal);

    std::vector<OvField> results;
    ASSERT_TRUE(engine().executeChunktWithReturnValues("return " + literal, results));
    ASSERT_EQ(1u, results.size());
    EXPECT_EQ(text, results[0].getValue<std::string>());

    const std::string chunk = "return " + literal;
    const OvTypedRead single = readAs(state(), chunk.c_str(), typeid(std::string));
    EXPECT_EQ("", single.error);
    EXPECT_EQ(text, single.result.getValue<std::string>());

    const std::string listChunk = "return {" + literal + ", 'z'}";
    const OvTypedRead list = readAs(state(), listChunk.c_str(), typeid(std::vector<std::string>));
    EXPECT_EQ("", list.error);
    EXPECT_EQ((std::vector<std::string>{text, "z"}), list.result.getValue<std::vector<std::string>>());

    ASSERT_TRUE(engine().executeChunk("h.Text = " + literal));
    EXPECT_EQ(text, object->getAttributeValue("Text").getValue<std::string>());
    // Lua's length counts bytes, not characters: the accented text with the euro sign has 6
    // characters and 9 bytes.
    EXPECT_EQ(static_cast<double>(text.size()), number("#h.Text"));
  }
  engine().removeLuaVariable("h");
  object->destroy();
}

// A key with a zero byte names no attribute, component or method: cut at that byte it would
// name another one. Reading it gives nil, assigning to it changes nothing.
TEST_F(OvLuaBinderTest, KeysWithAZeroByteNameNothing)
{
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  ASSERT_TRUE(object->addAttribute(false, "Value", OvField(1.0), false, false));
  ASSERT_TRUE(object->addComponent(new OvFoundation::OvComponent("Part")));
  ASSERT_TRUE(engine().bindClass(typeNamed("OvComponent")));
  engine().setLuaVariable("h", OvField(static_cast<OvObject*>(object)));
  struct
  {
    const char* expression;
    const char* expected;
  } cases[] = {
      {"h['Value\\0x']", "nil"},       {"h['Value\\0']", "nil"}, {"h['Part\\0x']", "nil"},
      {"h['getName\\0x']", "nil"},     {"h.Value", "1"},         {"type(h.Part)", "userdata"},
      {"type(h.getName)", "function"},
  };
  // The doubled backslash leaves the escape to Lua, so the key really holds a zero byte. The last
  // three rows show that the names without it are found, so the nil answers come from that byte.
  for (const auto& row : cases)
    EXPECT_EQ(row.expected, text(row.expression)) << row.expression;

  for (const char* chunk : {"h['Value\\0x'] = 9", "h['Value\\0'] = 'text'", "h['Part\\0x'] = 2"}) {
    // Such an assignment is dropped like one to an unknown name: the chunk succeeds, and only the
    // unchanged value shows that nothing was written.
    EXPECT_EQ("", failure(chunk)) << chunk;
    EXPECT_EQ(OvField(1.0), object->getAttributeValue("Value")) << chunk;
  }
  engine().removeLuaVariable("h");
  object->destroy();
}

// Reflected methods take and give texts with every byte, zero bytes included: cut at a zero
// byte, an argument would name another attribute or set another name.
TEST_F(OvLuaBinderTest, MethodTextsKeepAllTheirBytes)
{
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  ASSERT_TRUE(object->addAttribute(false, "Num", OvField(1.0), false, false));
  engine().setLuaVariable("obj", OvField(static_cast<OvObject*>(object)));
  struct
  {
    const char* expression;
    const char* expected;
  } cases[] = {
      {"obj:hasAttribute('Num\\0x')", "false"},
      {"obj:hasAttribute('Num\\0')", "false"},
      {"obj:hasAttribute('Num')", "true"},
      {"(function() obj:setName('ab\\0cd') local n = obj:getName() "
       "return #n .. (n == 'ab\\0cd' and ' same' or ' other') end)()",
       "5 same"},
  };
  // 'Num' followed by a zero byte is a text of four bytes, so it must not match the attribute Num.
  for (const auto& row : cases)
    EXPECT_EQ(row.expected, text(row.expression)) << row.expression;
  // Lua's own answer could hide a cut on the C++ side, so the stored name is compared here as
  // well.
  EXPECT_EQ(std::string("ab\0cd", 5), object->getName());
  // The zero byte comes first here, so a text cut at it would arrive empty, with length 0 instead
  // of 2.
  object->setName(std::string("\0x", 2));
  EXPECT_EQ("2", text("#obj:getName()"));
  engine().removeLuaVariable("obj");
  object->destroy();
}

// A script may not change what is read-only, whether the flag of a dynamic attribute, a proxy
// onto one, or a class attribute without a setter says so: the error names the attribute and
// the value stays. What may be written still is.
TEST_F(OvLuaBinderTest, ReadOnlyAttributesRefuseScriptsAndKeepTheirValues)
{
  using OvFoundation::OvDynamicAttributeContainer;
  using OvFoundation::OvDynamicAttributeContainerWithSignal;
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  // The fourth argument makes the attribute read-only; Free differs from Sealed in that flag
  // alone.
  ASSERT_TRUE(object->addAttribute(false, "Locked", OvField(1.0), true, false));
  ASSERT_TRUE(object->addAttribute(true, "Sealed", OvField(1.0), true, false));
  ASSERT_TRUE(object->addAttribute(true, "Free", OvField(1.0), false, false));
  auto* proxy = new OvFoundation::OvProxyAttributeWithSignal(object, "Through", false);
  ASSERT_TRUE(object->addAttribute(proxy));
  // The proxy has a read-only attribute as its target, so a write to Through must be refused under
  // the proxy's own name.
  proxy->setTarget(object, "Sealed");
  auto* fixed = new OvDynamicAttributeContainer(object, "Fixed", OvField(0.0), true, false);
  ASSERT_TRUE(object->addAttribute(fixed));
  auto* sealedList = new OvDynamicAttributeContainerWithSignal(object, "SealedList", OvField(0.0), true, false);
  ASSERT_TRUE(object->addAttribute(sealedList));
  auto* list = new OvDynamicAttributeContainerWithSignal(object, "List", OvField(0.0), false, false);
  ASSERT_TRUE(object->addAttribute(list));
  for (auto* container : std::vector<OvFoundation::OvAttributeInterface*>{fixed, sealedList, list}) {
    // C++ code can still add values to the read-only containers; each holds the single value 1
    // before the scripts run.
    ASSERT_TRUE(container->addValue(object, OvField(1.0), 0));
  }
  // Must come before a node is handed to the engine: until then the static type pointer is null,
  // and the node's getObjectType dereferences it.
  OvAidNode::initializeType();
  OvAidNode node;
  // This class registers Position with no setter and Visible with one, which gives the case of a
  // class attribute for both outcomes.
  ASSERT_TRUE(engine().bindClass(OvAidNode::getType()));
  engine().setLuaVariable("h", OvField(static_cast<OvObject*>(object)));
  engine().setLuaVariable("a", OvField(static_cast<OvObject*>(&node)));

  struct OvCase
  {
    const char* chunk;
    const char* error; // empty: the chunk succeeds
  };
  // The order matters for the end state: the allowed writes set List[0] to 2 and insert 3 after
  // it, and the calls by name below build on that.
  const OvCase cases[] = {
      {"h.Locked = 2", "Instance attribute: cannot set read-only attribute Locked"},
      {"h.Sealed = 2", "Instance attribute: cannot set read-only attribute Sealed"},
      {"h.Through = 2", "Instance attribute: cannot set read-only attribute Through"},
      {"h.Fixed[0] = 2", "set attribute on container failed: read-only attribute Fixed."},
      {"h.SealedList[0] = 2", "set attribute on container failed: read-only attribute SealedList."},
      {"h.Fixed:insert(0, 2)", "add value on attribute container failed: read-only attribute Fixed."},
      {"h.SealedList:remove(0)", "remove value on attribute container failed: read-only attribute SealedList."},
      {"a.Position = 3", "Instance attribute: cannot set read-only attribute Position"},
      {"h.Free = 2", ""},
      {"h.List[0] = 2", ""},
      {"h.List:insert(1, 3)", ""},
      {"a.Visible = false", ""},
  };
  for (const OvCase& entry : cases) {
    SCOPED_TRACE(entry.chunk);
    const std::string error = failure(entry.chunk);
    if (entry.error[0] == '\0') {
      EXPECT_EQ("", error);
    } else {
      EXPECT_NE(std::string::npos, error.find(entry.error)) << error;
    }
  }
  // The methods published for calls by name refuse the same attributes with their failure value.
  const std::pair<const char*, const char*> calls[] = {
      {"h:setAttributeValue('Locked', 2)", "false"},
      {"h:setAttributeValue('Through', 2)", "false"},
      {"h:setAttributeContainerValue('Fixed', 2, 0)", "false"},
      {"h:addAttributeContainerValue('SealedList', 2, 0)", "false"},
      {"h:removeAttributeContainerValue('SealedList', 0)", "0"},
      {"h:setAttributeValue('Free', 4)", "true"},
      {"h:addAttributeContainerValue('List', 4, 2)", "true"},
      {"h:removeAttributeContainerValue('List', 2)", "4"},
  };
  for (const auto& call : calls) {
    EXPECT_EQ(call.second, text(call.first)) << call.first;
  }
  // The calls by name left Free at 4, so it is set back to 2 for the table of final values.
  ASSERT_EQ("", failure("h.Free = 2"));
  const std::pair<const char*, const char*> values[] = {
      {"h.Locked", "1"},       {"h.Sealed", "1"},        {"h.Fixed[0]", "1"},
      {"h.Fixed:size()", "1"}, {"h.SealedList[0]", "1"}, {"h.SealedList:size()", "1"},
      {"a.Position.x", "0"},   {"h.Free", "2"},          {"h.List[0]", "2"},
      {"h.List[1]", "3"},      {"a.Visible", "false"},
  };
  for (const auto& value : values) {
    EXPECT_EQ(value.second, text(value.first)) << value.first;
  }
  engine().removeLuaVariable("h");
  engine().removeLuaVariable("a");
  // Collects the handles while both the object and the local node still exist.
  engine().executeChunk("collectgarbage()");
  object->destroy();
}

// Lists nested as deep as a script's table may be, and deeper, go to Lua whole from every
// place that pushes a field: the Lua stack grows as each level needs it.
TEST_F(OvLuaBinderTest, DeeplyNestedListsArriveWhole)
{
  // Wraps the number 7 in the given number of lists: depth 1 gives {7}, depth 3 gives {{{7}}}.
  const auto nested = [](int depth) {
    OvField field(std::vector<OvField>{OvField(7.0)});
    for (int level = 1; level < depth; ++level)
      field = OvField(std::vector<OvField>{field});
    return field;
  };
  // Counts the tables on the way down to the number along first elements. The sign carries a
  // second answer: a negative depth means that the innermost value was not 7.
  const auto depthOf = [](lua_State* L) {
    int depth = 0;
    lua_pushvalue(L, -1);
    while (lua_istable(L, -1)) {
      lua_rawgeti(L, -1, 1);
      // Drops the outer table once its element is on the stack, so the walk needs the same few
      // slots at any depth.
      lua_remove(L, -2);
      ++depth;
    }
    const bool seven = lua_tonumber(L, -1) == 7.0;
    lua_pop(L, 1);
    return seven ? depth : -depth;
  };
  lua_State* L = state();
  // Lua guarantees a C function only 20 free stack slots, so the deeper lists arrive only if the
  // push asks for more on its way down.
  for (const int depth : {1, 63, 64, 500, 2000}) {
    SCOPED_TRACE(depth);
    OvLuaBinder binder(L);
    binder.pushField(nested(depth));
    // The push leaves exactly one value, whatever space it needed in between.
    ASSERT_EQ(1, lua_gettop(L));
    EXPECT_EQ(depth, depthOf(L));
    lua_settop(L, 0);
    // Through an attribute read by a script, and a script's own table of 64 levels read back.
    OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
    ASSERT_TRUE(object->addAttribute(false, "Data", nested(depth), false, false));
    engine().setLuaVariable("holder", OvField(static_cast<OvObject*>(object)));
    EXPECT_EQ(std::to_string(depth), text("(function() local t, n = holder.Data, 0 "
                                          "while type(t) == 'table' do t, n = t[1], n + 1 end "
                                          "return t == 7 and n or -n end)()"));
    // Here the list starts in Lua: {7} wrapped 63 more times is 64 levels, which must survive both
    // the conversion to a field and the way back.
    EXPECT_EQ("64", text("(function() local t = {7} for i = 2, 64 do t = {t} end holder.Data = t "
                         "t = holder.Data local n = 0 "
                         "while type(t) == 'table' do t, n = t[1], n + 1 end return n end)()"));
    engine().removeLuaVariable("holder");
    object->destroy();
  }
  engine().executeChunk("collectgarbage()");
}

// What an assignment to an attribute cannot do is a script error, and the value stays.
TEST_F(OvLuaBinderTest, AssignmentsAnAttributeRefusesFailInTheScript)
{
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  object->setName("kept");
  auto* values = new OvFoundation::OvDynamicAttributeContainer(object, "Values", OvField(0.0), false, false);
  ASSERT_TRUE(object->addAttribute(values));
  ASSERT_TRUE(values->addValue(object, OvField(1.0), 0));
  engine().setLuaVariable("h", OvField(static_cast<OvObject*>(object)));
  // A container cannot be replaced as a whole, not even by a table that looks like its contents.
  // The last two rows fail earlier, on the key itself, before an attribute is looked up.
  const std::pair<const char*, const char*> cases[] = {
      {"h.Values = 5", "Instance attribute: cannot set attribute for a container"},
      {"h.Values = {1, 2}", "Instance attribute: cannot set attribute for a container"},
      {"h.Name = Vec3d(1, 2, 3)", "Instance attribute: setValue call failed"},
      {"h.Name = {}", "Instance attribute: setValue call failed"},
      {"h[{}] = 1", "bad argument #2 to '__newindex' (string expected, got table)"},
      {"return h[true]", "bad argument #2 to '__index' (string expected, got boolean)"},
  };
  for (const auto& entry : cases) {
    const std::string error = failure(entry.first);
    EXPECT_NE(std::string::npos, error.find(entry.second)) << entry.first << ": " << error;
  }
  EXPECT_EQ("kept", object->getName());
  // After all the refused writes the container still holds its one element, the 1 added from C++.
  EXPECT_EQ("1 1", text("h.Values:size() .. ' ' .. h.Values[0]"));
  engine().removeLuaVariable("h");
  engine().executeChunk("collectgarbage()");
  object->destroy();
}
