// The members list on reflected objects and types, Lua tables and userdata of the library's
// script engine, with tooltips from Doxygen output of a small header.

#include "LuaPackage/OvQLuaDocWidgetItem.h"
#include "LuaPackage/OvQObjectMethodsListView.h"
#include "LuaPackage/Tests/OvLuaAidsTestSupport.h"
#include "LuaPackage/Tests/OvLuaTestSupport.h"

#include "ObjectPackage/OvComponent.h"

#include <QDrag>
#include <QFont>
#include <QMimeData>
#include <QGuiApplication>
#include <QScreen>

#include <memory>
#include <vector>

using namespace OvApplication;
using namespace OvApplication::Testing;

namespace OvListViewSamples {
// An empty template in a named namespace, giving the type naming test a template type with exactly
// one scope in front.
template <class T> struct OvHolder
{
};
} // namespace OvListViewSamples

namespace {

// Four different colours, so that the colour of an item tells which kind of member it was listed
// as. The constructors take them in this order: attribute, component, type, value.
const QColor cAttributeColor(Qt::darkGreen);
const QColor cComponentColor(Qt::darkRed);
const QColor cTypeColor(Qt::blue);
const QColor cValueColor(Qt::darkYellow);

// The view with its protected type naming reachable.
class OvInspectedMethodsList : public OvQObjectMethodsListView
{
public:
  using OvQObjectMethodsListView::OvQObjectMethodsListView;
  using OvQObjectMethodsListView::rttiToString;
  using OvQObjectMethodsListView::startDrag;
};

// The documentation of OvAidNode, made once for the test program and known to the library's
// documentation manager from then on.
bool addAidDocumentation()
{
  // Both statics are set up on the first call, so the XML is generated once and its folder stays
  // until the program ends. A failed first attempt is remembered too: later calls return false
  // without trying again.
  static QTemporaryDir sFolder;
  static const QString sXml = sFolder.isValid() ? generateAidDocs(sFolder.path(), aidNodeHeader()) : QString();
  return !sXml.isEmpty() && OvDoxygenXmlDocMgr::get().addDocRepository(sXml.toStdString());
}

// Compares the whole text, so the trailing space of "setVisible( bool) " counts. Hidden rows are
// found as well, and null means no row matches. The cast relies on the view filling its rows with
// OvQLuaDocWidgetItem.
const OvQLuaDocWidgetItem* findItem(const QListWidget& list, const QString& text)
{
  for (int row = 0; row < list.count(); ++row)
    if (list.item(row)->text() == text)
      return static_cast<const OvQLuaDocWidgetItem*>(list.item(row));
  return nullptr;
}

// What an item shows besides its text: colour (or "default"), weight and tooltip.
std::string itemLook(const QListWidgetItem* item)
{
  // A failed lookup becomes a readable word, so a test can pass findItem's result straight in and
  // report a mismatch instead of crashing.
  if (item == nullptr)
    return "missing";
  // An item whose foreground was not set returns a brush without style, which is how the default
  // colour is told from an explicit one.
  const QBrush brush = item->foreground();
  std::string look = brush.style() == Qt::NoBrush ? "default" : brush.color().name().toStdString();
  look += item->font().bold() ? " bold" : " normal";
  // The tooltip is added just when there is one, so expecting "default normal" also checks that
  // the item has no tooltip.
  if (!item->toolTip().isEmpty())
    look += " \"" + item->toolTip().toStdString() + "\"";
  return look;
}

// Gives the same "#rrggbb" form that itemLook() writes, for example "#0000ff" for Qt::blue, so the
// two can be compared as strings.
std::string colorName(const QColor& color)
{
  return color.name().toStdString();
}

class OvQObjectMethodsListViewTest : public OvLuaTest
{
protected:
  void SetUp() override
  {
    // The base sets up first, then the sample type is initialized, before a test asks for
    // OvAidNode::getType() or binds a node.
    OvLuaTest::SetUp();
    OvAidNode::initializeType();
  }
  void TearDown() override
  {
    // Clears the globals that several tests set, while the engine is still up, so that one test's
    // tables don't reach the next.
    engine().executeChunk("aidTable = nil Account = nil");
    OvLuaTest::TearDown();
  }

  // Forwards the leading constructor arguments and adds the colours and a null parent. The view
  // has no parent, so the returned pointer is its sole owner.
  template <class... A> std::unique_ptr<OvInspectedMethodsList> list(A... arguments)
  {
    return std::make_unique<OvInspectedMethodsList>(arguments..., cAttributeColor, cComponentColor, cTypeColor,
                                                    cValueColor, nullptr);
  }
  // Lists the sample type without an instance. This constructor takes one argument more than the
  // others: isStatic chooses between static functions with enumeration values and instance
  // members.
  std::unique_ptr<OvInspectedMethodsList> typeList(OvQObjectMethodsListView::OvTypeCheck check, bool isStatic)
  {
    return std::make_unique<OvInspectedMethodsList>(&OvAidNode::getType(), check, isStatic, cAttributeColor,
                                                    cComponentColor, cTypeColor, cValueColor, nullptr);
  }
  std::unique_ptr<OvInspectedMethodsList> globalList(const char* name, OvQObjectMethodsListView::OvTypeCheck check)
  {
    // A QString as first argument picks the constructor that looks up a Lua global by name.
    return list(QString::fromLatin1(name), check);
  }
};

TEST_F(OvQObjectMethodsListViewTest, MethodsReadAsSignaturesWithTheirDocumentation)
{
  // Stops here if the documentation is missing, since the rows with a tooltip would then fail for
  // a reason that has nothing to do with the list.
  ASSERT_TRUE(addAidDocumentation()) << "doxygen (scripts/packages.txt) did not document the sample header";
  OvAidNode node("n");
  const auto methods = list(static_cast<OvFoundation::OvObject*>(&node), OvQObjectMethodsListView::eColon);
  struct Case
  {
    const char* text;
    std::string look;
  };
  // A method without result ends in ") " with nothing after the space, while one with a result
  // goes on with ": type". The tooltips also keep a trailing space after the paragraph.
  const Case cases[] = {
      {"getName() : string", "default normal \"Gives the node's name. \""},
      // Doxygen writes UTF-8: accents and other scripts reach the tooltip as written.
      {"setName( string) ", "default normal \"Renames the node (café, όνομα). \""},
      {"setVisible( bool) ", "default normal"}, // documented by no text
      {"getChild( int) : OvAidNode", "default normal"},
      {"insertChild( OvAidNode, int) : bool", "default normal"},
      {"getPosition() : Vec3d", "default normal"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.look, itemLook(findItem(*methods, c.text))) << c.text;
  // Sorted by text without regard to case; the member name is what filtering compares.
  QStringList texts = shownItemTexts(*methods);
  // The expected order is made from the shown texts themselves. The stable sort leaves texts that
  // differ only in case as the view placed them, so such ties can't fail the comparison.
  QStringList sorted = texts;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
  EXPECT_EQ(sorted, texts);
  // The name is stored apart from the text: "getName" without brackets or result type.
  EXPECT_EQ(QString("getName"), findItem(*methods, "getName() : string")->getMethodName());
  // The object's own run-time type gives the methods; its attributes are not listed.
  EXPECT_EQ(nullptr, findItem(*methods, "Visible : bool"));
}

TEST_F(OvQObjectMethodsListViewTest, AttributesAndComponentsFollowADot)
{
  ASSERT_TRUE(addAidDocumentation());
  OvAidNode node("n");
  // The component is attached before the list is built, because the list is filled in the
  // constructor. It is taken off again once the rows are checked.
  OvFoundation::OvComponent* mover = new OvFoundation::OvComponent("mover");
  ASSERT_TRUE(node.addComponent(mover));
  const std::string attribute = colorName(cAttributeColor) + " normal";
  struct Case
  {
    const char* text;
    std::string look;
  };
  // An attribute holding several values shows "[ ]" after its name. Position has no documentation,
  // so its look ends after the weight.
  const Case cases[] = {
      {"Children[ ] : OvAidNode", attribute + " \"The nodes below this one. \""},
      {"Visible : bool", attribute + " \"Whether the node is drawn. \""},
      {"Position : Vec3d", attribute},
      {"mover : OvComponent", colorName(cComponentColor) + " normal"},
  };
  const auto members = list(static_cast<OvFoundation::OvObject*>(&node), OvQObjectMethodsListView::eDot);
  for (const Case& c : cases)
    EXPECT_EQ(c.look, itemLook(findItem(*members, c.text))) << c.text;
  // After a dot an object lists attributes and components, and its methods are left to the colon.
  EXPECT_EQ(nullptr, findItem(*members, "getName() : string"));
  node.removeComponent(mover, true);

  // A type without object has no components.
  const auto typeMembers = typeList(OvQObjectMethodsListView::eDot, false);
  EXPECT_NE(nullptr, findItem(*typeMembers, "Visible : bool"));
  EXPECT_EQ(nullptr, findItem(*typeMembers, "mover : OvComponent"));
}

TEST_F(OvQObjectMethodsListViewTest, StaticListsGiveFunctionsAndEnumerationValues)
{
  const std::string value = colorName(cValueColor) + " normal";
  // A static list comes out the same for the dot and the colon, so both run through the same
  // expectations.
  for (auto check : {OvQObjectMethodsListView::eDot, OvQObjectMethodsListView::eColon}) {
    const auto statics = typeList(check, true);
    // The whole content is compared, so an instance member slipping in would fail. eGroup = 1
    // stands before eLeaf = 0 because rows are ordered by text, not by value.
    EXPECT_EQ("create() : OvAidNode | eGroup = 1 | eLeaf = 0 | getNbNodes() : int", itemTexts(*statics).toStdString())
        << check;
    EXPECT_EQ(value, itemLook(findItem(*statics, "eGroup = 1")));
    // The " = 1" belongs to the shown text alone. The stored name is what typed input is compared
    // with.
    EXPECT_EQ(QString("eGroup"), findItem(*statics, "eGroup = 1")->getMethodName());
  }
  // Not static: the instance methods, no enumeration values.
  const auto methods = typeList(OvQObjectMethodsListView::eColon, false);
  EXPECT_NE(nullptr, findItem(*methods, "getName() : string"));
  EXPECT_EQ(nullptr, findItem(*methods, "eGroup = 1"));
  EXPECT_EQ(nullptr, findItem(*methods, "create() : OvAidNode"));
  // Nothing to list gives an empty list.
  EXPECT_EQ(0, list(static_cast<OvFoundation::OvObject*>(nullptr), OvQObjectMethodsListView::eDot)->count());
  // The casts on the null pointers choose the constructor, as both an object and a type are passed
  // by pointer.
  EXPECT_EQ(0, std::make_unique<OvQObjectMethodsListView>(static_cast<const OvFoundation::OvType*>(nullptr),
                                                          OvQObjectMethodsListView::eColon, true, cAttributeColor,
                                                          cComponentColor, cTypeColor, cValueColor, nullptr)
                   ->count());
}

TEST_F(OvQObjectMethodsListViewTest, LuaTablesListTheirEntries)
{
  // Covers the kinds of key: the names and the number 7 are listed, while the underscore name, the
  // empty name, the boolean key and "__index" itself are left out. The entries of the "__index"
  // table are listed alongside the table's own.
  ASSERT_TRUE(engine().executeChunk("aidTable = { alpha = 1, _private = 2, [''] = 3, [7] = 'seven', "
                                    "sub = {}, run = function() end, [true] = 4, "
                                    "__index = { beta = function() end, gamma = 'g' } }"));
  const std::string value = colorName(cValueColor);
  struct Case
  {
    const char* name;
    OvQObjectMethodsListView::OvTypeCheck check;
    const char* texts;
    std::vector<std::pair<const char*, std::string>> looks;
  };
  // Bold marks an entry of the table itself and normal weight one reached through "__index": run
  // is bold, beta is not. The colour follows the value, with tables in the type colour, functions
  // in the default and other values in the value colour.
  const Case cases[] = {
      {"dot",
       OvQObjectMethodsListView::eDot,
       "7 | alpha | beta | gamma | run | sub",
       {{"alpha", value + " bold"},
        {"7", value + " bold"},
        {"sub", colorName(cTypeColor) + " bold"},
        {"run", "default bold"},
        {"beta", "default normal"},
        {"gamma", value + " normal"}}},
      {"colon: functions only", OvQObjectMethodsListView::eColon, "beta | run", {{"run", "default bold"}}},
  };
  for (const Case& c : cases) {
    const auto entries = globalList("aidTable", c.check);
    EXPECT_EQ(c.texts, itemTexts(*entries).toStdString()) << c.name;
    for (const auto& look : c.looks)
      EXPECT_EQ(look.second, itemLook(findItem(*entries, look.first))) << c.name << ": " << look.first;
  }
  // A global that doesn't exist and one that holds a string both give an empty list.
  EXPECT_EQ(0, globalList("noSuchGlobalAnywhere", OvQObjectMethodsListView::eDot)->count());
  EXPECT_EQ(0, globalList("_VERSION", OvQObjectMethodsListView::eDot)->count());
}

// A script may chain "__index" tables as long as it likes: each is listed once, however deep
// the chain, and a chain leading back ends.
TEST_F(OvQObjectMethodsListViewTest, LongIndexChainsAreListedWhole)
{
  // The loop wraps the first table 300000 times, so the chain has 300001 tables, and linking the
  // bottom one to the outermost closes it into a ring. A walk that recursed per table could run
  // out of stack, and one that didn't remember visited tables would not end.
  ASSERT_TRUE(engine().executeChunk("local t = { deepest = 1 } local bottom = t "
                                    "for i = 1, 300000 do t = { __index = t } end "
                                    "t.top = function() end bottom.__index = t aidTable = t"));
  // The stack height is taken before and after listing, because anything the walk leaves on the
  // Lua stack would pile up with each popup.
  const int top = lua_gettop(state());
  const auto entries = globalList("aidTable", OvQObjectMethodsListView::eDot);
  EXPECT_EQ("deepest | top", itemTexts(*entries).toStdString());
  EXPECT_EQ("default bold", itemLook(findItem(*entries, "top")));
  // deepest comes from the far end of the chain and so has normal weight, while top belongs to the
  // listed table and is bold.
  EXPECT_EQ(colorName(cValueColor) + " normal", itemLook(findItem(*entries, "deepest")));
  EXPECT_EQ(top, lua_gettop(state()));
}

TEST_F(OvQObjectMethodsListViewTest, AClassWhoseIndexIsItselfIsListedOnce)
{
  // The usual Lua class: the table is its instances' metatable and its own "__index".
  ASSERT_TRUE(engine().executeChunk("Account = {} Account.__index = Account "
                                    "function Account.deposit() end "
                                    "Account.Base = { __index = Account, withdraw = function() end } "
                                    "setmetatable(Account, Account.Base)"));
  // withdraw is absent because it lives in the metatable, and what counts is that metatable's
  // "__index", which leads back to Account. deposit appears once although Account is reached again
  // that way.
  const auto entries = globalList("Account", OvQObjectMethodsListView::eDot);
  EXPECT_EQ("Base | deposit", itemTexts(*entries).toStdString());
  // Base is a table and drops out after a colon, where just functions are listed.
  const auto base = globalList("Account", OvQObjectMethodsListView::eColon);
  EXPECT_EQ("deposit", itemTexts(*base).toStdString());
}

TEST_F(OvQObjectMethodsListViewTest, UserdataListTheirLuaMembers)
{
  OvAidNode node("n");
  // Makes the node reachable to scripts as the global aidNode. It is a local variable, so it has
  // to be unbound before the test ends.
  ASSERT_EQ(1, engine().bindInstance(&node, "aidNode"));
  ASSERT_TRUE(engine().executeChunk("aidVector = Vec3d(1, 2, 3)"));
  struct Case
  {
    const char* name;
    const char* global;
    OvQObjectMethodsListView::OvTypeCheck check;
    std::vector<const char*> present;
    std::vector<const char*> absent;
  };
  // The rows name some members that must appear and some that must not, rather than the full list,
  // so adding a member to a class doesn't break them.
  const Case cases[] = {
      // The class table of the object's type in bold, OvObject's through "__index" not,
      // then the reflected attributes.
      {"bound object, dot",
       "aidNode",
       OvQObjectMethodsListView::eDot,
       {"getName", "insertChild", "Visible : bool", "Children[ ] : OvAidNode", "destroy"},
       {"__call"}},
      {"bound object, colon",
       "aidNode",
       OvQObjectMethodsListView::eColon,
       {"getName", "insertChild"},
       {"Visible : bool"}},
      {"value type, dot", "aidVector", OvQObjectMethodsListView::eDot, {"x", "y", "z", "length", "cross"}, {"__add"}},
      {"value type, colon", "aidVector", OvQObjectMethodsListView::eColon, {"length", "cross"}, {"x"}},
      {"value class", "Vec3d", OvQObjectMethodsListView::eColon, {"length", "normalize"}, {"x"}},
  };
  for (const Case& c : cases) {
    const auto members = globalList(c.global, c.check);
    for (const char* text : c.present)
      EXPECT_NE(nullptr, findItem(*members, text))
          << c.name << ": " << text << " in " << itemTexts(*members).toStdString();
    for (const char* text : c.absent)
      EXPECT_EQ(nullptr, findItem(*members, text)) << c.name << ": " << text;
  }
  const auto members = globalList("aidNode", OvQObjectMethodsListView::eDot);
  EXPECT_EQ("default bold", itemLook(findItem(*members, "getName")));
  // Checks the beginning of the look alone. A tooltip may follow, depending on whether an earlier
  // test in the same program has registered the documentation.
  EXPECT_EQ(0u, itemLook(findItem(*members, "Visible : bool")).find(colorName(cAttributeColor) + " normal"));
  const auto vector = globalList("aidVector", OvQObjectMethodsListView::eDot);
  // Coordinates of a value type are shown in the type colour, its functions in the default one.
  EXPECT_EQ(colorName(cTypeColor) + " normal", itemLook(findItem(*vector, "x")));
  EXPECT_EQ("default normal", itemLook(findItem(*vector, "length")));

  // Unbound while the node still exists, so the engine isn't left holding an object that has gone.
  ASSERT_EQ(1, engine().unbindInstance(&node));
  ASSERT_TRUE(engine().executeChunk("aidVector = nil"));

  // A userdata whose metatable names a reflected type it is no instance of, and one without
  // metatable: nothing listed, nothing raised.
  lua_State* L = state();
  // The userdata stays below its metatable on the stack. lua_setfield pops the string,
  // lua_setmetatable the table and lua_setglobal the userdata, which leaves the stack as it was.
  lua_newuserdata(L, 8);
  lua_newtable(L);
  lua_pushliteral(L, "OvAidNode");
  lua_setfield(L, -2, "__orvelin_type");
  lua_setmetatable(L, -2);
  lua_setglobal(L, "aidForged");
  lua_newuserdata(L, 8);
  lua_setglobal(L, "aidBare");
  EXPECT_EQ(0, globalList("aidForged", OvQObjectMethodsListView::eDot)->count());
  EXPECT_EQ(0, globalList("aidBare", OvQObjectMethodsListView::eDot)->count());
  ASSERT_TRUE(engine().executeChunk("aidForged = nil aidBare = nil"));
}

// Listing a global allocates in the engine's state: a finalizer that fails during that
// collection is reported and gives an empty list, and the state goes on.
TEST_F(OvQObjectMethodsListViewTest, AFinalizerFailingWhileListingIsReportedAndListsNothing)
{
  OvAidNode node("n");
  ASSERT_EQ(1, engine().bindInstance(&node, "aidNode"));
  // Number keys such as 2.5 have to be turned into strings to be shown, which allocates in the Lua
  // state and so can start a collection.
  ASSERT_TRUE(engine().executeChunk("aidTable = { [1] = 'one', [2.5] = 'half', alpha = 1 }"));
  struct Case
  {
    const char* name;
    const char* global;
    OvQObjectMethodsListView::OvTypeCheck check;
  };
  const Case cases[] = {
      {"table with number keys", "aidTable", OvQObjectMethodsListView::eDot},
      {"bound object", "aidNode", OvQObjectMethodsListView::eDot},
      {"bound object's methods", "aidNode", OvQObjectMethodsListView::eColon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Armed again for each case, and the messages are cleared right after, so the single message
    // expected below can come just from the listing.
    ASSERT_TRUE(armFailingFinalizer(engine()));
    messages().clear();
    const int top = lua_gettop(state());
    EXPECT_EQ(0, globalList(c.global, c.check)->count());
    // The failure leaves the listing halfway through, and the stack must still return to its
    // earlier height.
    EXPECT_EQ(top, lua_gettop(state()));
    ASSERT_EQ(1u, messages().size());
    EXPECT_NE(std::string::npos, messages()[0].find("finalizer failure")) << messages()[0];
    // The second listing runs with the finalizer disarmed and shows that the empty result came
    // from that one failure and not from the global.
    ASSERT_TRUE(disarmFailingFinalizer(engine()));
    // Once collected, the same global lists as usual.
    EXPECT_NE(0, globalList(c.global, c.check)->count());
  }
  ASSERT_EQ(1, engine().unbindInstance(&node));
}

TEST_F(OvQObjectMethodsListViewTest, TypedInputFiltersByPrefixContentAndDistance)
{
  ASSERT_TRUE(engine().executeChunk(
      "aidTable = { getLength = function() end, length = function() end, lerp = function() end }"));
  // The colon list holds all three entries, as they are functions. The texts are the bare names,
  // so text and compared name are the same here.
  const auto entries = globalList("aidTable", OvQObjectMethodsListView::eColon);
  ASSERT_EQ("getLength | length | lerp", itemTexts(*entries).toStdString());
  struct Case
  {
    const char* input;
    const char* shown;
    const char* current;
  };
  // In order, on the same list: each row starts from the state the previous left.
  const Case cases[] = {
      {"", "getLength | length | lerp", "getLength"}, // every name has the empty prefix
      {"zzzz", "", "none"},                           // every line hidden: none stays chosen
      {"len", "getLength | length | lerp", "length"}, // lerp, after the prefix match, near enough (2)
      {"lenght", "getLength | length", "length"},     // distances 5 (limit 5.4), 2, and 4 (limit 2.4)
      {"len", "getLength | length | lerp", "length"}, // hidden by the longer input, lerp comes back
      {"LER", "lerp", "lerp"},
      {"lerpz", "lerp", "lerp"},                      // no prefix: each by its distance
      {"le", "getLength | length | lerp", "length"},  // both prefixes after getLength come back
      {"", "getLength | length | lerp", "getLength"}, // every name has the empty prefix
      {"gtlngth", "getLength | length", "getLength"}, // the nearest, 2 against 3
  };
  for (const Case& c : cases) {
    entries->userInputChanged(c.input);
    EXPECT_EQ(c.shown, itemTexts(*entries).toStdString()) << c.input;
    EXPECT_EQ(c.current, entries->currentItem() != nullptr ? entries->currentItem()->text().toStdString() : "none")
        << c.input;
    // The selection has to follow the current item: one selected row, or none when the input hides
    // them all.
    EXPECT_EQ(c.current == std::string("none") ? 0 : 1, entries->selectedItems().size()) << c.input;
  }
}

TEST_F(OvQObjectMethodsListViewTest, ExcludedItemsAreDeleted)
{
  const auto methods = typeList(OvQObjectMethodsListView::eColon, false);
  // "^get" matches at the start and "Child" anywhere in the text. The last pattern matches nothing
  // and must leave the list unchanged.
  const std::vector<QRegExp> patterns = {QRegExp("^get"), QRegExp("Child"), QRegExp("nothing matches this")};
  QStringList kept;
  // The expected rows are worked out before the exclusion with plain string tests that mirror the
  // patterns, in the order shown.
  for (const QString& text : shownItemTexts(*methods))
    if (!text.startsWith("get") && !text.contains("Child"))
      kept << text;
  // If the patterns covered every row, the comparison below would also pass for a list that had
  // simply been emptied.
  ASSERT_FALSE(kept.isEmpty());
  methods->excludeItems(patterns);
  EXPECT_EQ(kept, shownItemTexts(*methods));
  EXPECT_NE(nullptr, findItem(*methods, "setName( string) "));
}

TEST_F(OvQObjectMethodsListViewTest, TypeNamesOfTheCompiler)
{
  // The naming is a method of the view, so any view will do; what it lists plays no part.
  const auto view = typeList(OvQObjectMethodsListView::eColon, false);
  struct Case
  {
    const char* name;
    const std::type_info& type;
    const char* text;
  };
  // The standard scope and the allocator argument disappear, a vector reads as a list, and
  // signedness and the pointer star are dropped. Scopes left after the first are joined with a
  // dot, and a type known to Lua goes by its Lua name.
  const Case cases[] = {
      {"string", typeid(std::string), "string"},
      {"unsigned", typeid(unsigned int), "int"},
      {"plain", typeid(double), "double"},
      {"vector", typeid(std::vector<float>), "list< float >"},
      {"vector of strings", typeid(std::vector<std::string>), "list< string >"},
      {"first scope dropped", typeid(OvListViewSamples::OvHolder<float>), "OvHolder<float>"},
      {"nested scopes", typeid(OvDoxygenXmlDocReader::CompoundRef), "OvDoxygenXmlDocReader.CompoundRef"},
      {"pointer", typeid(const char*), "char const"},
      {"bound to Lua", typeid(OvFoundation::OvVec3<float>), "Vec3f"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.text, view->rttiToString(c.type).toStdString()) << c.name;
}

TEST_F(OvQObjectMethodsListViewTest, PlacementKeepsTheListOnScreen)
{
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(nullptr, screen);
  // The available area leaves out panels and docks and need not begin at 0, so the positions below
  // are counted from its own corner.
  const QRect area = screen->availableGeometry();
  struct Case
  {
    const char* name;
    QPoint anchor;
    QPoint expected;
  };
  // Uses x() + width() because QRect::right() and bottom() give the last pixel inside, one less
  // than the edge meant here.
  const int right = area.x() + area.width();
  const int bottom = area.y() + area.height();
  // The list is 400 by 100. With an area of 800 by 600 from 0, an anchor at y 550 would put its
  // end at 650, so it moves to 550 - 20 - 100 = 430 and ends 20 above the anchor. An anchor at x
  // 700 would end at 1100, so the list is pushed left to 400.
  const Case cases[] = {
      {"fits", QPoint(area.x() + 10, area.y() + 20), QPoint(area.x() + 10, area.y() + 20)},
      {"passes the bottom", QPoint(area.x() + 10, bottom - 50), QPoint(area.x() + 10, bottom - 50 - 20 - 100)},
      {"passes the right edge", QPoint(right - 100, area.y() + 20), QPoint(right - 400, area.y() + 20)},
      {"both", QPoint(right - 1, bottom - 1), QPoint(right - 400, bottom - 1 - 20 - 100)},
  };
  for (const Case& c : cases) {
    const auto view = typeList(OvQObjectMethodsListView::eColon, false);
    // The expected positions are worked out from this starting size, so a different default must
    // stop the test here.
    ASSERT_EQ(QSize(400, 100), view->size());
    view->moveEnsureVisible(c.anchor);
    EXPECT_EQ(c.expected, view->pos()) << c.name;
  }
  // A resize keeps the list where its anchor puts it.
  const auto view = typeList(OvQObjectMethodsListView::eColon, false);
  view->show();
  // At 100 high the list ends 50 above the bottom and stays below its anchor. At 200 it would pass
  // the bottom by 50, so the resize has to move it above the anchor, to bottom - 370.
  view->moveEnsureVisible(QPoint(area.x() + 10, bottom - 150));
  EXPECT_EQ(QPoint(area.x() + 10, bottom - 150), view->pos());
  view->resize(400, 200);
  // Lets pending events be handled before the position is read.
  QApplication::processEvents();
  EXPECT_EQ(QPoint(area.x() + 10, bottom - 150 - 20 - 200), view->pos());
}

TEST_F(OvQObjectMethodsListViewTest, CursorMovesAndWindowSetUp)
{
  QWidget host;
  // The view is declared after its parent and so is destroyed first, which takes it out of the
  // parent's children before the host could delete it a second time.
  const auto view =
      std::make_unique<OvInspectedMethodsList>(&OvAidNode::getType(), OvQObjectMethodsListView::eColon, true,
                                               cAttributeColor, cComponentColor, cTypeColor, cValueColor, &host);
  // The attribute is expected on the parent: it makes Qt show tooltips even while the window is
  // inactive.
  EXPECT_TRUE(host.testAttribute(Qt::WA_AlwaysShowToolTips));
  EXPECT_EQ(Qt::Tool | Qt::FramelessWindowHint, view->windowFlags() & (Qt::Tool | Qt::FramelessWindowHint));
  // The flags make the view a window of its own although it has a parent.
  EXPECT_TRUE(view->isWindow());
  EXPECT_EQ(QAbstractItemView::DragOnly, view->dragDropMode());
  EXPECT_FALSE(view->acceptDrops());
  view->show();
  view->setCurrentRow(0);
  struct Case
  {
    OvQObjectMethodsListView::OvCursorAction action;
    int row;
  };
  // Rows: create, eGroup, eLeaf, getNbNodes.
  const Case cases[] = {
      {OvQObjectMethodsListView::eMoveNext, 1},
      {OvQObjectMethodsListView::eMoveDown, 2},
      {OvQObjectMethodsListView::eMovePrevious, 1},
      {OvQObjectMethodsListView::eMoveEnd, 3},
      {OvQObjectMethodsListView::eMoveHome, 0},
      {static_cast<OvQObjectMethodsListView::OvCursorAction>(42), 1}, // acts as down
  };
  for (const Case& c : cases) {
    // moveCursor() is expected to return the new index and to have made it the current row
    // already, so both are checked.
    const QModelIndex index = view->moveCursor(c.action, Qt::NoModifier);
    EXPECT_EQ(c.row, index.row()) << c.action;
    EXPECT_EQ(c.row, view->currentRow()) << c.action;
  }
}

TEST_F(OvQObjectMethodsListViewTest, DragsCarryTheCurrentItemsText)
{
  if (QGuiApplication::platformName() != "offscreen")
    GTEST_SKIP() << "a drag on a real display waits for the pointer";
  // The static list has a known order, which makes row 1 "eGroup = 1" further down.
  const auto view = typeList(OvQObjectMethodsListView::eColon, true);
  view->show();
  // No current item: no drag.
  view->startDrag(Qt::MoveAction);
  // The drag is made as a child of the view, so finding no such child means that none was started.
  EXPECT_EQ(nullptr, view->findChild<QDrag*>());
  view->setCurrentRow(1);
  // The offscreen platform ends a drag at once, refused.
  view->startDrag(Qt::MoveAction);
  const QDrag* drag = view->findChild<QDrag*>();
  ASSERT_NE(nullptr, drag);
  ASSERT_NE(nullptr, drag->mimeData());
  EXPECT_EQ(QString("eGroup = 1"), drag->mimeData()->text());
  // Although a move was asked for, the drag offers just copying, so a drop target can't request
  // that the entry be taken out of the list.
  EXPECT_EQ(Qt::CopyAction, drag->supportedActions());
}

TEST_F(OvQObjectMethodsListViewTest, ItemsCopyTextNameAndTooltip)
{
  QListWidget owner;
  // The item is declared after its list and so is destroyed first and removes itself from it. In
  // the other order the list would delete an object on the stack.
  OvQLuaDocWidgetItem item("getName() : string", "getName", &owner);
  item.setToolTip("tip");
  item.setForeground(Qt::red);
  item.setData(Qt::UserRole, 5);
  // The clone belongs to the caller and to no list, hence the unique_ptr.
  std::unique_ptr<QListWidgetItem> clone(item.clone());
  EXPECT_EQ(QString("getName() : string"), clone->text());
  EXPECT_EQ(QString("tip"), clone->toolTip());
  // The clone takes the text, tooltip and member name but not the colour set above.
  EXPECT_EQ(Qt::NoBrush, clone->foreground().style());
  EXPECT_EQ(nullptr, clone->listWidget());
  // The type value is that of an ordinary item, so it can't be used to recognize the subclass, and
  // the cast below rests on knowing what was cloned.
  EXPECT_EQ(QListWidgetItem::Type, clone->type());
  EXPECT_EQ(QString("getName"), static_cast<OvQLuaDocWidgetItem*>(clone.get())->getMethodName());

  // Unlike the clone, the copy constructor also brings along the data stored under other roles.
  OvQLuaDocWidgetItem copy(item);
  EXPECT_EQ(QString("getName"), copy.getMethodName());
  EXPECT_EQ(5, copy.data(Qt::UserRole).toInt());
  OvQLuaDocWidgetItem assigned("x", "x", nullptr);
  assigned = item;
  EXPECT_EQ(QString("getName() : string"), assigned.text());
  EXPECT_EQ(QString("getName"), assigned.getMethodName());

  // No class, or nothing documented: the tooltip stays as it is.
  ASSERT_TRUE(addAidDocumentation());
  struct Case
  {
    const char* name;
    const char* className;
    const char* member;
    const char* tooltip;
  };
  // Each item starts with "tip", so a tooltip that wasn't replaced can be told from one that was.
  // An empty member name asks for the description of the class itself.
  const Case cases[] = {
      {"no class", "", "getName", "tip"},
      {"unknown class", "OvNoSuchClass", "getName", "tip"},
      {"undocumented member", "OvAidNode", "setVisible", "tip"},
      {"member", "OvAidNode", "getName", "Gives the node's name. "},
      {"class", "OvAidNode", "", "A node of the completion tests. "},
  };
  for (const Case& c : cases) {
    OvQLuaDocWidgetItem documented("t", "t", nullptr);
    documented.setToolTip("tip");
    documented.setInfo(c.className, c.member);
    EXPECT_EQ(c.tooltip, documented.toolTip().toStdString()) << c.name;
  }
}

} // namespace
