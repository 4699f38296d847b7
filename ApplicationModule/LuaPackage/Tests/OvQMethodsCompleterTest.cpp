// The method completer on real text widgets of the offscreen platform, typed into with
// QTest's key and mouse events, resolving against the library's script engine.

#include "LuaPackage/OvQMethodsCompleter.h"
#include "LuaPackage/Tests/OvLuaAidsTestSupport.h"
#include "LuaPackage/Tests/OvLuaTestSupport.h"

#include "ObjectPackage/OvComponent.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <vector>

using namespace OvApplication;
using namespace OvApplication::Testing;

namespace {

// Keys typed into a widget, as a person types them: text, then named keys.
struct OvTyping
{
  const char* text;
  // Pressed after the whole text, in this order. They are kept apart from the text because keys
  // such as Return or Control+Space have no character that the text could carry.
  std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
};

// Sends the key events straight to the widget, one press and release for each character. The
// completer therefore sees each letter arrive, as it would not with setPlainText.
void typeInto(QWidget* widget, const OvTyping& typing)
{
  QTest::keyClicks(widget, QString::fromLatin1(typing.text));
  for (const auto& key : typing.keys)
    QTest::keyClick(widget, key.first, key.second);
}

const std::pair<Qt::Key, Qt::KeyboardModifiers> cControlSpace{Qt::Key_Space, Qt::ControlModifier};

// Gives each test a window with one text edit, a completer attached to it, and an engine that
// knows the object "node" and two Lua tables. The tests type into mEdit and read the result from
// the text and from popup().
class OvQMethodsCompleterTest : public OvLuaTest
{
protected:
  void SetUp() override
  {
    // The base comes first because the lines below already use engine(). The type is initialized
    // before an instance of it is made and bound.
    OvLuaTest::SetUp();
    OvAidNode::initializeType();
    mNode.reset(new OvAidNode("node"));
    // Shows up after "node." as "mover : OvComponent". It belongs to this one object and not to
    // its type, which the case "node.Children." relies on.
    mNode->addComponent(new OvFoundation::OvComponent("mover"));
    ASSERT_EQ(1, engine().bindInstance(mNode.get(), "node"));
    // Both tables mix a function with a plain value. A "." lists both kinds and a ":" only the
    // functions, so aidPlayer gives "jump" but not "height" after a colon.
    ASSERT_TRUE(engine().executeChunk("aidList = { alpha = 1, beta = function() end } "
                                      "aidPlayer = { jump = function() end, height = 2 }"));
    mWindow = std::make_unique<QWidget>();
    // A place away from the screen's corner makes widget coordinates differ from screen
    // coordinates. The test of a press outside the popup needs that difference.
    mWindow->setGeometry(100, 50, 600, 400);
    QVBoxLayout* layout = new QVBoxLayout(mWindow.get());
    mEdit = new QTextEdit(mWindow.get());
    layout->addWidget(mEdit);
    mCompleter = std::make_unique<OvQMethodsCompleter>(mWindow.get());
    mCompleter->setWidget(mEdit);
    mWindow->show();
    // Popups are placed by screen positions, so the window has to be on the screen before anything
    // is typed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mWindow.get()));
  }
  void TearDown() override
  {
    // Takes things down in the reverse order: the completer, then the window with the edit inside
    // it, then the node. This also runs when SetUp stopped at a failed ASSERT, and then some of
    // these pointers are still null, which reset accepts.
    mCompleter.reset();
    mWindow.reset();
    // The name is taken from the engine before the object is destroyed, so that no script name
    // stands for an ended object.
    if (mNode)
      engine().unbindInstance(mNode.get());
    mNode.reset();
    // The engine's state outlives the test, so the globals are removed by hand. Assigning nil to a
    // name that was never set, such as aidMany in most tests, does nothing.
    engine().executeChunk("aidList = nil aidPlayer = nil aidMany = nil");
    OvLuaTest::TearDown();
  }

  // Starts again on an empty text without popup.
  void restart()
  {
    // The popup is closed before the text goes, so that clearing does not count as an edit of the
    // name being completed.
    mCompleter->cancelCompletion();
    mEdit->clear();
  }

  // Null while no popup is open. It is asked from the completer each time and not stored, since a
  // popup goes away when it closes and the next one may be another object.
  const OvQObjectMethodsListView* popup() const { return mCompleter->getCompletionWidget(); }

  std::string popupTexts() const { return popup() != nullptr ? itemTexts(*popup()).toStdString() : "no popup"; }

  // Also false when there is no popup at all. An EXPECT_FALSE on it therefore proves something
  // only next to a check that the popup is open.
  bool popupHas(const char* text) const
  {
    return popup() != nullptr && shownItemTexts(*popup()).contains(QString::fromLatin1(text));
  }

  // Gives "none" both without a popup and for a popup that has no current item, so tests that mean
  // the second case check popup() first.
  std::string currentText() const
  {
    return popup() != nullptr && popup()->currentItem() != nullptr ? popup()->currentItem()->text().toStdString()
                                                                   : "none";
  }

  // Ended as engine objects end, with their components.
  struct OvDestroy
  {
    void operator()(OvAidNode* node) const { node->destroy(); }
  };
  std::unique_ptr<OvAidNode, OvDestroy> mNode;
  std::unique_ptr<QWidget> mWindow;
  // Owned by the window, its Qt parent. The pointer is not to be used once mWindow is reset.
  QTextEdit* mEdit = nullptr;
  std::unique_ptr<OvQMethodsCompleter> mCompleter;
};

// Types one expression per case and checks which members are offered. The expression before the
// separator decides whose members are listed, and the separator decides which kinds.
TEST_F(OvQMethodsCompleterTest, ExpressionsOpenTheMembersThatCanFollow)
{
  OvAidNode player("player");
  ASSERT_EQ(1, engine().bindInstance(&player, "aidBoundPlayer"));
  struct Case
  {
    const char* name;
    OvTyping typing;
    // Each text must match a shown line in full, including the type, and for methods with
    // parameters the space at the end.
    std::vector<const char*> present; // empty: no popup
    std::vector<const char*> absent;
    const char* self;
  };
  // Some results are less obvious. "aidList[1]." offers alpha and beta, the members of aidList
  // itself, though it has no element 1. "node.Children." offers what the type OvAidNode has, so
  // "Visible" but not "mover". Nested brackets inside an index open nothing, while calls nested in
  // a method's arguments are skipped and the method's result is still resolved.
  const Case cases[] = {
      {"object methods", {"node:", {}}, {"getName() : string", "setName( string) "}, {"Visible : bool"}, ""},
      {"object attributes and components",
       {"node.", {}},
       {"Visible : bool", "Children[ ] : OvAidNode", "mover : OvComponent"},
       {"getName() : string"},
       ""},
      {"type statics", {"OvAidNode.", {}}, {"create() : OvAidNode", "eGroup = 1"}, {"getName() : string"}, ""},
      {"Lua table", {"x = math.", {}}, {"sin", "pi"}, {}, ""},
      {"Lua table, functions", {"math:", {}}, {"sin"}, {"pi"}, ""},
      {"indexed table", {"aidList[1].", {}}, {"alpha", "beta"}, {}, ""},
      {"index holding a call", {"aidList[f(1)].", {}}, {"alpha"}, {}, ""},
      {"inside a call", {"print(node:", {}}, {"getName() : string"}, {}, ""},
      {"method returning a reflected type", {"node:getParent():", {}}, {"getName() : string"}, {}, ""},
      {"method returning a value of a Lua class", {"node:getPosition().", {}}, {"x", "length"}, {}, ""},
      {"attribute of a reflected type", {"node.Children.", {}}, {"Visible : bool"}, {"mover : OvComponent"}, ""},
      {"attribute holding a value", {"node.Position:", {}}, {"length"}, {"x"}, ""},
      {"self stands for a bound object", {"self:", {}}, {"getName() : string"}, {}, "aidBoundPlayer"},
      {"self stands for a Lua table", {"self:", {}}, {"jump"}, {"height"}, "aidPlayer"},
      {"globals, typed name", {"x = pri", {cControlSpace}}, {"print"}, {}, ""},
      {"call first", {"f(1).", {}}, {}, {}, ""},
      {"parenthesised first", {"(a).", {}}, {}, {}, ""},
      {"string result", {"node:getName().", {}}, {}, {}, ""},
      {"unknown method", {"node:nothing():", {}}, {}, {}, ""},
      {"unknown global", {"nothingHere.", {}}, {}, {}, ""},
      {"nested index", {"aidList[t[1]].", {}}, {}, {}, ""},
      {"calls nested in the skipped arguments",
       {"node:getParent(f(g(1), {2}), 'x'):", {}},
       {"getName() : string"},
       {},
       ""},
      {"unclosed call", {"print(node:getParent(", {cControlSpace}}, {}, {}, ""},
      {"unclosed index", {"aidList[1:", {}}, {}, {}, ""},
      {"only a separator", {".", {}}, {}, {}, ""},
  };
  for (const Case& c : cases) {
    restart();
    // Set in each turn, also to the empty string, so that the object or table that stood for self
    // in one case does not reach the next.
    mCompleter->setSelf(c.self);
    typeInto(mEdit, c.typing);
    // The completer sees the keys before or beside the edit, so a character could be lost or put
    // in twice. The text must be just what was typed, and Control+Space must add nothing.
    EXPECT_EQ(QString::fromLatin1(c.typing.text), mEdit->toPlainText()) << c.name << ": typed once";
    // An empty list stands for "no popup may open". Such a case ends here and its absent texts are
    // not looked at.
    if (c.present.empty()) {
      EXPECT_EQ(nullptr, popup()) << c.name << ": " << popupTexts();
      continue;
    }
    ASSERT_NE(nullptr, popup()) << c.name;
    EXPECT_TRUE(mCompleter->completionWidgetIsDisplayed()) << c.name;
    for (const char* text : c.present)
      EXPECT_TRUE(popupHas(text)) << c.name << ": " << text << " in " << popupTexts();
    for (const char* text : c.absent)
      EXPECT_FALSE(popupHas(text)) << c.name << ": " << text;
  }
  mCompleter->setSelf("");
  // The value's members were listed through a temporary global, gone again.
  EXPECT_EQ("nil", text(OvQMethodsCompleter::cTemporaryGlobalName));
  // player is a local object, so its name has to leave the engine before the function ends.
  ASSERT_EQ(1, engine().unbindInstance(&player));
}

// Text that is no ASCII before the expression: the expression still resolves; a name that an
// accented letter continues is no name of the script's.
TEST_F(OvQMethodsCompleterTest, AccentedTextBeforeTheExpression)
{
  struct Case
  {
    const char* name;
    const char* before; // UTF-8, put into the edit as pasted text
    OvTyping typing;
    const char* present; // null: no popup
  };
  // The lengths differ by encoding: \xc3\xa9 is two bytes in UTF-8 but one QChar, and
  // \xf0\x9d\x92\x9c is four bytes and two QChars. A position counted in one unit and used in
  // another would miss the expression that follows.
  const Case cases[] = {
      {"accented string", "s = 'd\xc3\xa9j\xc3\xa0 vu' ", {"node:", {}}, "getName() : string"},
      {"letters beyond the first plane", "s = '\xf0\x9d\x92\x9c' ", {"node.", {}}, "Visible : bool"},
      {"globals", "t = '\xc3\xa9' ", {"pri", {cControlSpace}}, "print"},
      {"name continuing an accented letter", "n\xc3\xb6", {"de:", {}}, nullptr},
  };
  for (const Case& c : cases) {
    restart();
    const QString before = QString::fromUtf8(c.before);
    // Put in without key events, so the completer first takes part when the expression is typed
    // behind it.
    mEdit->insertPlainText(before);
    typeInto(mEdit, c.typing);
    EXPECT_EQ(before + QString::fromLatin1(c.typing.text), mEdit->toPlainText()) << c.name << ": typed once";
    if (c.present == nullptr) {
      EXPECT_EQ(nullptr, popup()) << c.name << ": " << popupTexts();
      continue;
    }
    ASSERT_NE(nullptr, popup()) << c.name;
    EXPECT_TRUE(popupHas(c.present)) << c.name << ": " << popupTexts();
  }
  // Completing after such text replaces only the partly typed name.
  restart();
  mEdit->insertPlainText(QString::fromUtf8("s = '\xc3\xa9' "));
  typeInto(mEdit, {"node:getNa", {}});
  ASSERT_NE(nullptr, popup());
  QTest::keyClick(mEdit, Qt::Key_Return);
  // Only "getNa" may be replaced. If its start were counted in UTF-8 bytes, the two bytes of the
  // accented letter would shift it by one and the colon or a letter would be wrong.
  EXPECT_EQ(QString::fromUtf8("s = '\xc3\xa9' node:getName()"), mEdit->toPlainText());
}

TEST_F(OvQMethodsCompleterTest, ControlSpaceFiltersTheGlobalsByTheTypedName)
{
  // Without a separator the typed name is looked for among the globals, and it is Control+Space
  // that opens the list.
  typeInto(mEdit, {"x = pri", {cControlSpace}});
  ASSERT_NE(nullptr, popup());
  EXPECT_EQ("print", currentText());
  EXPECT_FALSE(popupHas("math"));
  EXPECT_EQ("x = pri", mEdit->toPlainText().toStdString());
  // Typing on narrows the same list.
  typeInto(mEdit, {"nt", {}});
  // The open popup follows the text: "print" is now typed in full and remains the chosen item.
  EXPECT_EQ("print", currentText());
  // Control+Space on an empty line lists every global.
  restart();
  typeInto(mEdit, {"", {cControlSpace}});
  EXPECT_TRUE(popupHas("math")) << popupTexts();
  EXPECT_TRUE(popupHas("print"));
  // The globals table holds itself under the name _G, and this entry is left out of the list.
  EXPECT_FALSE(popupHas("_G"));
}

// Resolving a typed name reads the engine's state: a finalizer that fails meanwhile is
// reported once, and the completion goes on with the collected state.
TEST_F(OvQMethodsCompleterTest, AFinalizerFailingWhileResolvingIsReportedAndCompletionGoesOn)
{
  struct Case
  {
    // Kept apart from the text typed later, because the finalizer has to fail while that later
    // text is resolved and not during this one.
    const char* before; // typed before the finalizer is left
    OvTyping typed;
    const char* member; // null: no popup
  };
  const Case cases[] = {
      {"", {"aidList.", {}}, "alpha"},
      {"", {"aidPlayer:", {}}, "jump"},
      {"", {"x = aidPl", {cControlSpace}}, "aidPlayer"},
      // The value of the call is the temporary global, which could not be stored.
      {"node:getPosition()", {".", {}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.text);
    restart();
    typeInto(mEdit, {c.before, {}});
    // Typing "node:getPosition()" opens a popup at the colon. It is closed here, so that a popup
    // found at the end can only come from the text typed next.
    mCompleter->cancelCompletion();
    ASSERT_TRUE(armFailingFinalizer(engine()));
    // Emptied after the finalizer is armed, so the count below covers only what the typing caused.
    messages().clear();
    const int top = lua_gettop(state());
    typeInto(mEdit, c.typed);
    // Resolving must leave the Lua stack at the height it found, also on the path where an error
    // was raised.
    EXPECT_EQ(top, lua_gettop(state()));
    // Exactly one message: the failure is neither swallowed nor reported again by a further
    // lookup.
    ASSERT_EQ(1u, messages().size());
    EXPECT_NE(std::string::npos, messages()[0].find("finalizer failure")) << messages()[0];
    if (c.member != nullptr) {
      EXPECT_TRUE(popupHas(c.member)) << popupTexts();
    } else {
      EXPECT_EQ("no popup", popupTexts());
    }
    // rawget goes past any metatable of the globals, so this shows that the name is really absent
    // from the table, also in the case where storing the value failed.
    EXPECT_EQ("nil", text("rawget(_G, 'AutoCompleteValueTemp54545454')"));
    ASSERT_TRUE(disarmFailingFinalizer(engine()));
  }
}

// A script that refuses globals it did not declare: the globals are read raw, so completion
// goes on; only the value of a call, which needs the temporary global, is refused, once.
TEST_F(OvQMethodsCompleterTest, ScriptsThatRefuseNewGlobalsStillComplete)
{
  // The globals' own metatable (the Qt binding's, which registers the web view on first use)
  // comes back afterwards, for the tests that follow in this state.
  ASSERT_TRUE(engine().executeChunk(
      "lenientGlobals = getmetatable(_G) or false "
      "setmetatable(_G, {__newindex = function(t, k) error('assign to undeclared variable ' .. k, 2) end, "
      "__index = function(t, k) error('variable ' .. k .. ' is not declared', 2) end})"));
  // Restores the globals in its destructor, so that this also happens when a failed ASSERT leaves
  // the test early.
  struct OvLenientAgain
  {
    ~OvLenientAgain()
    {
      // Reads with rawget because the refusing metatable is still in place and its __index raises
      // an error for unknown names. The saved value is false when there was no metatable, and "or
      // nil" turns that into the nil that setmetatable accepts.
      engine().executeChunk("setmetatable(_G, rawget(_G, 'lenientGlobals') or nil) lenientGlobals = nil");
    }
  } lenientAgain;
  struct Case
  {
    OvTyping typed;
    const char* member;  // null: no popup
    const char* refused; // the text of the one report, or null for none
  };
  const Case cases[] = {
      {{"aidList.", {}}, "alpha", nullptr},
      {{"x = pri", {cControlSpace}}, "print", nullptr},
      {{"node:", {}}, "getName() : string", nullptr},
      {{"node:getPosition().", {}}, nullptr, "assign to undeclared variable AutoCompleteValueTemp54545454"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.text);
    restart();
    messages().clear();
    typeInto(mEdit, c.typed);
    if (c.member != nullptr) {
      EXPECT_TRUE(popupHas(c.member)) << popupTexts();
    } else {
      EXPECT_EQ("no popup", popupTexts());
    }
    if (c.refused == nullptr) {
      // The part after << is evaluated only when the check fails. front() is therefore not called
      // on an empty list.
      EXPECT_TRUE(messages().empty()) << messages().front();
    } else {
      ASSERT_EQ(1u, messages().size());
      EXPECT_NE(std::string::npos, messages()[0].find(c.refused)) << messages()[0];
    }
  }
}

// A userdata whose metatable names a reflected type it is no instance of stands for no object:
// its Lua members are listed, and nothing is raised or reported.
TEST_F(OvQMethodsCompleterTest, UserdataNamingATypeTheyAreNotAreNoObjects)
{
  lua_State* L = state();
  // Leaves eight bytes of undefined content on the stack. Taking them for an OvAidNode because of
  // the type name in the metatable would read a pointer out of that content.
  lua_newuserdata(L, 8);
  ASSERT_TRUE(engine().executeChunk("aidForgedMembers = { __orvelin_type = 'OvAidNode', "
                                    "__index = { grow = function() end, size = 3 } } "
                                    "aidBareMembers = { __orvelin_type = 'OvAidNode' }"));
  lua_getglobal(L, "aidForgedMembers");
  // Takes the metatable off the stack and gives it to the userdata below it. The next line then
  // takes the userdata off as well, so the stack is back at its first height before the second one
  // is made.
  lua_setmetatable(L, -2);
  lua_setglobal(L, "aidForged");
  lua_newuserdata(L, 8);
  lua_getglobal(L, "aidBareMembers");
  lua_setmetatable(L, -2);
  lua_setglobal(L, "aidBare");
  struct Case
  {
    const char* typed;
    const char* listed; // shown texts, or "no popup"
  };
  // Compared as whole lists, so an extra member of OvAidNode would fail too. The bare one has a
  // type name but no __index, so it has nothing to list, and the result of a plain Lua function is
  // not known without calling it.
  const Case cases[] = {
      {"aidForged.", "grow | size"},
      {"aidForged:", "grow"},
      {"aidBare.", "no popup"},
      {"aidForged:grow():", "no popup"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    restart();
    messages().clear();
    const int top = lua_gettop(L);
    typeInto(mEdit, {c.typed, {}});
    EXPECT_EQ(c.listed, popupTexts());
    EXPECT_EQ(top, lua_gettop(L));
    EXPECT_TRUE(messages().empty()) << messages().front();
  }
  // Closes the popup and empties the text before the globals that they refer to are removed.
  restart();
  ASSERT_TRUE(engine().executeChunk("aidForged = nil aidBare = nil aidForgedMembers = nil aidBareMembers = nil"));
}

TEST_F(OvQMethodsCompleterTest, AliasesStandForTheirTargets)
{
  // An alias is a name that no script defines: "n" is resolved as if the target had been typed.
  // The targets here are a reflected type, a Lua table and an empty text.
  mCompleter->addAlias("n", "OvAidNode");
  mCompleter->addAlias("m", "math");
  mCompleter->addAlias("empty", "");
  struct Case
  {
    const char* typed;
    const char* present;
  };
  const Case cases[] = {{"n.", "create() : OvAidNode"}, {"m.", "sin"}};
  for (const Case& c : cases) {
    restart();
    typeInto(mEdit, {c.typed, {}});
    EXPECT_TRUE(popupHas(c.present)) << c.typed << ": " << popupTexts();
  }
  restart();
  // An empty target resolves to nothing, so no popup opens, just as for an unknown name.
  typeInto(mEdit, {"empty.", {}});
  EXPECT_EQ(nullptr, popup());
  // Adding the same alias again replaces its target. "n" now stands for the bound object, so "n:"
  // lists methods where it stood for the type before.
  mCompleter->addAlias("n", "node");
  restart();
  typeInto(mEdit, {"n:", {}});
  EXPECT_TRUE(popupHas("getName() : string")) << popupTexts();
  mCompleter->removeAllAliases();
  restart();
  typeInto(mEdit, {"n:", {}});
  // Without its alias "n" is an unknown global again.
  EXPECT_EQ(nullptr, popup());
}

TEST_F(OvQMethodsCompleterTest, CompletionReplacesThePartlyTypedName)
{
  struct Case
  {
    const char* name;
    OvTyping typing;
    // The item that must be current just before the last key, which is the key that completes.
    const char* current;
    const char* result;
  };
  // What is put in depends on the item. A method without parameters gets "()", one with parameters
  // only the "(" so that typing can go on, an attribute just its name, and "eGroup = 1" loses its
  // value.
  const Case cases[] = {
      {"without parameters, Return",
       {"node:getNa", {{Qt::Key_Return, Qt::NoModifier}}},
       "getName() : string",
       "node:getName()"},
      {"with parameters, Tab", {"node:setN", {{Qt::Key_Tab, Qt::NoModifier}}}, "setName( string) ", "node:setName("},
      {"attribute, Enter", {"x = node.Vis", {{Qt::Key_Enter, Qt::NoModifier}}}, "Visible : bool", "x = node.Visible"},
      {"enumeration value", {"OvAidNode.eG", {{Qt::Key_Return, Qt::NoModifier}}}, "eGroup = 1", "OvAidNode.eGroup"},
      {"after moving down",
       {"node:getNa", {{Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}}},
       "getNbChildren() : int",
       "node:getNbChildren()"},
  };
  for (const Case& c : cases) {
    restart();
    QTest::keyClicks(mEdit, QString::fromLatin1(c.typing.text));
    ASSERT_NE(nullptr, popup()) << c.name;
    // Presses all keys but the last. Writing i + 1 < size() avoids subtracting from an unsigned
    // size. Each case needs at least one key, as back() is used below.
    for (size_t i = 0; i + 1 < c.typing.keys.size(); ++i)
      QTest::keyClick(mEdit, c.typing.keys[i].first, c.typing.keys[i].second);
    EXPECT_EQ(c.current, currentText()) << c.name;
    QTest::keyClick(mEdit, c.typing.keys.back().first, c.typing.keys.back().second);
    EXPECT_EQ(c.result, mEdit->toPlainText().toStdString()) << c.name;
    EXPECT_EQ(nullptr, popup()) << c.name;
  }

  // Return without a selected item consumes the key and inserts nothing.
  restart();
  typeInto(mEdit, {"node:", {}});
  ASSERT_NE(nullptr, popup());
  // Takes away the selection but leaves the popup open. Return must then neither complete nor
  // reach the edit as a line break.
  mCompleter->getCompletionWidget()->clearSelection();
  QTest::keyClick(mEdit, Qt::Key_Return);
  EXPECT_EQ("node:", mEdit->toPlainText().toStdString());
  EXPECT_NE(nullptr, popup());

  // A typed name that no member is near hides every line: no member is chosen, and Return or
  // Tab keeps what was typed instead of putting in a member that the list no longer shows.
  // Taking the letters back brings the members and a choice back.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
    restart();
    typeInto(mEdit, {"node:zzzzzzzz", {}});
    ASSERT_NE(nullptr, popup()) << key;
    // The popup object still exists, but no line in it is shown.
    EXPECT_EQ("", shownItemTexts(*popup()).join(" | ").toStdString()) << key;
    EXPECT_EQ("none", currentText()) << key;
    QTest::keyClick(mEdit, key);
    EXPECT_EQ("node:zzzzzzzz", mEdit->toPlainText().toStdString()) << key;
    // Eight presses for the eight letters z, which brings the text back to "node:" with the popup
    // still in use.
    for (int i = 0; i < 8; ++i)
      QTest::keyClick(mEdit, Qt::Key_Backspace);
    typeInto(mEdit, {"getNa", {}});
    ASSERT_NE(nullptr, popup()) << key;
    EXPECT_EQ("getName() : string", currentText()) << key;
    QTest::keyClick(mEdit, key);
    EXPECT_EQ("node:getName()", mEdit->toPlainText().toStdString()) << key;
  }

  // A double click on an item completes with it.
  restart();
  typeInto(mEdit, {"node:set", {}});
  OvQObjectMethodsListView* list = mCompleter->getCompletionWidget();
  ASSERT_NE(nullptr, list);
  // value(0) gives null when nothing was found, so a missing item fails at the next line and is
  // not dereferenced.
  QListWidgetItem* item = list->findItems("setVisible( bool) ", Qt::MatchExactly).value(0);
  ASSERT_NE(nullptr, item);
  const QPoint centre = list->visualItemRect(item).center();
  // A person's double click starts with a single one. That first click may choose the item but
  // must not close the list, or there would be no viewport left for the double click.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
  EXPECT_EQ("node:setVisible(", mEdit->toPlainText().toStdString());
  EXPECT_EQ(nullptr, popup());
}

// Taking typed letters back brings back the members that the longer name had hidden.
TEST_F(OvQMethodsCompleterTest, DeletedLettersBringBackTheMembersTheyHid)
{
  ASSERT_TRUE(engine().executeChunk(
      "aidShapes = { getLength = function() end, length = function() end, lerp = function() end }"));
  // The misspelling is meant: "lenght" is still near enough to "length" to keep the popup useful,
  // while "lerp" is too far away and is hidden.
  typeInto(mEdit, {"aidShapes:lenght", {}});
  ASSERT_NE(nullptr, popup());
  EXPECT_FALSE(popupHas("lerp")) << popupTexts();
  // Four presses turn "lenght" into "le", which all three names contain.
  typeInto(mEdit, {"",
                   {{Qt::Key_Backspace, Qt::NoModifier},
                    {Qt::Key_Backspace, Qt::NoModifier},
                    {Qt::Key_Backspace, Qt::NoModifier},
                    {Qt::Key_Backspace, Qt::NoModifier}}});
  EXPECT_EQ("aidShapes:le", mEdit->toPlainText().toStdString());
  ASSERT_NE(nullptr, popup());
  EXPECT_EQ("getLength | length | lerp", popupTexts());
  // The current item is the second line, not the first: "length" starts with the typed "le",
  // whereas "getLength" only contains it.
  EXPECT_EQ("length", currentText());
  restart();
  ASSERT_TRUE(engine().executeChunk("aidShapes = nil"));
}

TEST_F(OvQMethodsCompleterTest, KeysMoveInThePopupOrCloseIt)
{
  typeInto(mEdit, {"node:", {}});
  ASSERT_NE(nullptr, popup());
  EXPECT_EQ(0, popup()->currentRow());
  struct Move
  {
    Qt::Key key;
    int row;
  };
  // The rows follow from row 0, where a new popup starts: down to 1, down to 2, up to 1, and
  // PageUp to the top.
  const Move moves[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1}, {Qt::Key_PageUp, 0}};
  for (const Move& move : moves) {
    QTest::keyClick(mEdit, move.key);
    EXPECT_EQ(move.row, popup()->currentRow()) << move.key;
  }
  // The keys that moved in the list must not have reached the edit.
  EXPECT_EQ("node:", mEdit->toPlainText().toStdString());

  struct Case
  {
    const char* name;
    Qt::Key key;
    const char* text; // after the key
  };
  // Escape and Clear only close the popup and are used up. The other three close it and are typed
  // as well, since after them the name is finished.
  const Case cases[] = {
      {"escape", Qt::Key_Escape, "node:"},
      {"clear", Qt::Key_Clear, "node:"},
      {"space is typed", Qt::Key_Space, "node: "},
      {"parenthesis is typed", Qt::Key_ParenLeft, "node:("},
      {"bracket is typed", Qt::Key_BracketLeft, "node:["},
  };
  for (const Case& c : cases) {
    restart();
    typeInto(mEdit, {"node:", {}});
    ASSERT_NE(nullptr, popup()) << c.name;
    QTest::keyClick(mEdit, c.key);
    EXPECT_EQ(nullptr, popup()) << c.name;
    EXPECT_EQ(c.text, mEdit->toPlainText().toStdString()) << c.name;
  }

  // Control+Space with a popup open changes nothing.
  restart();
  typeInto(mEdit, {"node:", {cControlSpace}});
  EXPECT_NE(nullptr, popup());
  EXPECT_EQ("node:", mEdit->toPlainText().toStdString());
  mCompleter->cancelCompletion();
  EXPECT_FALSE(mCompleter->completionWidgetIsDisplayed());
}

TEST_F(OvQMethodsCompleterTest, APopupSitsUnderTheTypedNameAndClosesOnAPressOutside)
{
  typeInto(mEdit, {"node:", {}});
  ASSERT_NE(nullptr, popup());
  // Just below the text cursor: the lower right corner of its rectangle in screen coordinates, and
  // 5 pixels further down.
  const QPoint anchor = mEdit->viewport()->mapToGlobal(mEdit->cursorRect().bottomRight()) + QPoint(0, 5);
  EXPECT_EQ(anchor, popup()->pos());
  EXPECT_EQ(200, popup()->height());
  // Wide enough for the longest line and the scroll bar beside it, so that the bar does not cover
  // text.
  EXPECT_EQ(popup()->verticalScrollBar()->sizeHint().width() + popup()->sizeHintForColumn(0), popup()->width());

  // A press on the edited text closes the list, also at a point of the viewport whose own
  // coordinates fall inside the list's place on the screen.
  const QRect place = popup()->geometry();
  // Screen numbers of the list used on purpose as viewport coordinates. With the window at y 50
  // the real point lies at least 50 pixels lower than these numbers say, which puts it at least 45
  // below the list's lower edge. Code that forgot to convert would take the press for one inside
  // the list.
  const QPoint local(place.x() + 10, place.bottom() - 5);
  // These two checks secure the setup: the point must be in the viewport to be clicked at all, and
  // on the screen it must lie outside the list.
  ASSERT_TRUE(mEdit->viewport()->rect().contains(local));
  ASSERT_FALSE(place.contains(mEdit->viewport()->mapToGlobal(local)));
  QTest::mouseClick(mEdit->viewport(), Qt::LeftButton, Qt::NoModifier, local);
  EXPECT_EQ(nullptr, popup());

  // Under the start of the partly typed name, following the window when it moves.
  restart();
  typeInto(mEdit, {"node:getNa", {}});
  ASSERT_NE(nullptr, popup());
  QTextCursor start = mEdit->textCursor();
  // Position 5 is the end of "node:" and so the start of "getNa". textCursor() returns a copy, so
  // moving it leaves the cursor of the edit where it is.
  start.setPosition(5);
  const QPoint nameAnchor = mEdit->viewport()->mapToGlobal(mEdit->cursorRect(start).bottomRight()) + QPoint(0, 5);
  EXPECT_EQ(nameAnchor, popup()->pos());
  mWindow->move(mWindow->pos() + QPoint(30, 10));
  // Lets the move of the window be delivered before the popup's position is read.
  QApplication::processEvents();
  EXPECT_EQ(nameAnchor + QPoint(30, 10), popup()->pos());

  // Two hundred entries or more: 400 wide.
  ASSERT_TRUE(engine().executeChunk("aidMany = {} for i = 1, 250 do aidMany['entry' .. i] = i end"));
  restart();
  typeInto(mEdit, {"aidMany.", {}});
  ASSERT_NE(nullptr, popup());
  // A fixed width, in contrast to the short list above, whose width came from its longest line.
  EXPECT_EQ(QSize(400, 200), popup()->size());
}

TEST_F(OvQMethodsCompleterTest, FocusLeavingTheEditClosesThePopup)
{
  struct Case
  {
    const char* name;
    Qt::FocusReason reason;
    // When the whole window loses its active state the popup stays, so it is still there when the
    // user comes back to the window.
    bool closes;
  };
  const Case cases[] = {
      {"to another widget", Qt::TabFocusReason, true},
      {"by a click elsewhere", Qt::MouseFocusReason, true},
      {"the window no longer active", Qt::ActiveWindowFocusReason, false},
  };
  for (const Case& c : cases) {
    restart();
    typeInto(mEdit, {"node:", {}});
    ASSERT_NE(nullptr, popup()) << c.name;
    // Made by hand to choose the reason freely. The edit does not really lose its focus, so the
    // next turn can type on as before.
    QFocusEvent focusOut(QEvent::FocusOut, c.reason);
    QApplication::sendEvent(mEdit, &focusOut);
    EXPECT_EQ(c.closes, popup() == nullptr) << c.name;
  }
}

TEST_F(OvQMethodsCompleterTest, ExcludedItemsAndColoursReachEveryPopup)
{
  // The expressions are matched against the texts of the items. Exclusions and colours are set
  // before typing, as they are taken up by the popups opened afterwards.
  mCompleter->editExcludeList()->push_back(QRegExp("^set"));
  mCompleter->setAttributeColor(Qt::cyan);
  mCompleter->setComponentColor(Qt::magenta);
  typeInto(mEdit, {"node:", {}});
  EXPECT_FALSE(popupHas("setName( string) "));
  EXPECT_TRUE(popupHas("getName() : string"));
  restart();
  typeInto(mEdit, {"node.", {}});
  ASSERT_NE(nullptr, popup());
  const QListWidgetItem* visible = popup()->findItems("Visible : bool", Qt::MatchExactly).value(0);
  ASSERT_NE(nullptr, visible);
  EXPECT_EQ(QColor(Qt::cyan), visible->foreground().color());
  const QListWidgetItem* mover = popup()->findItems("mover : OvComponent", Qt::MatchExactly).value(0);
  ASSERT_NE(nullptr, mover);
  EXPECT_EQ(QColor(Qt::magenta), mover->foreground().color());
  // A list left empty opens nothing.
  mCompleter->editExcludeList()->push_back(QRegExp("."));
  restart();
  typeInto(mEdit, {"node:", {}});
  EXPECT_EQ(nullptr, popup());
}

// Runs the same completion on the two one-line widgets, in a window of its own with a completer of
// its own for each.
TEST_F(OvQMethodsCompleterTest, LineEditsAndComboBoxesComplete)
{
  QWidget window;
  window.setGeometry(100, 50, 400, 100);
  QVBoxLayout* layout = new QVBoxLayout(&window);
  QLineEdit* line = new QLineEdit(&window);
  QComboBox* combo = new QComboBox(&window);
  combo->setEditable(true);
  layout->addWidget(line);
  layout->addWidget(combo);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  struct Case
  {
    const char* name;
    QWidget* typedInto;
    // The edit that holds the text. For the combo box this is the line edit inside it, while the
    // keys are sent to the box itself.
    QLineEdit* edit;
  };
  const Case cases[] = {{"line edit", line, line}, {"combo box", combo, combo->lineEdit()}};
  for (const Case& c : cases) {
    OvQMethodsCompleter completer;
    // The calls pass line and combo themselves, because typedInto has only the type QWidget* and
    // no longer tells which kind of widget it is.
    if (c.typedInto == line)
      completer.setWidget(line);
    else
      completer.setWidget(combo);
    QTest::keyClicks(c.typedInto, "node:getNa");
    ASSERT_NE(nullptr, completer.getCompletionWidget()) << c.name;
    // In a one-line edit the popup starts at the left end of the edit's lowest pixel row, not
    // under the typed name as in a text edit.
    EXPECT_EQ(c.edit->mapToGlobal(QPoint(0, c.edit->height() - 1)), completer.getCompletionWidget()->pos()) << c.name;
    EXPECT_EQ("getName() : string", completer.getCompletionWidget()->currentItem()->text().toStdString()) << c.name;
    QTest::keyClick(c.typedInto, Qt::Key_Return);
    EXPECT_EQ("node:getName()", c.edit->text().toStdString()) << c.name;
    EXPECT_EQ(nullptr, completer.getCompletionWidget()) << c.name;
  }
}

TEST_F(OvQMethodsCompleterTest, AnEditThatIsItsOwnWindowCompletes)
{
  // Has no parent, so the edit is itself the window that the completer follows. It is declared
  // first and so outlives the completer.
  QTextEdit edit;
  edit.resize(300, 200);
  OvQMethodsCompleter completer;
  completer.setWidget(&edit);
  edit.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
  QTest::keyClicks(&edit, "node:getNa");
  ASSERT_NE(nullptr, completer.getCompletionWidget());
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ("node:getName()", edit.toPlainText().toStdString());
}

TEST_F(OvQMethodsCompleterTest, ANewWidgetReplacesTheOldOne)
{
  QTextEdit* second = new QTextEdit(mWindow.get());
  mWindow->layout()->addWidget(second);
  mCompleter->setWidget(second);
  // The first edit types on its own, and nothing reaches the second.
  QTest::keyClicks(mEdit, "node:");
  // After the change the old edit must behave as if it never had a completer: it takes its keys
  // itself and opens nothing.
  EXPECT_EQ("node:", mEdit->toPlainText().toStdString());
  EXPECT_EQ("", second->toPlainText().toStdString());
  EXPECT_EQ(nullptr, popup());
  QTest::keyClicks(second, "node:");
  EXPECT_EQ("node:", second->toPlainText().toStdString());
  EXPECT_NE(nullptr, popup());
}

TEST_F(OvQMethodsCompleterTest, AWidgetGoneBeforeItsCompleterIsNotTouched)
{
  // Also a child of the window, but destroyed early through this pointer. Qt then takes it off its
  // parent's list, so the window does not delete it again.
  auto edit = std::make_unique<QTextEdit>(mWindow.get());
  OvQMethodsCompleter completer;
  completer.setWidget(edit.get());
  QTest::keyClicks(edit.get(), "node:");
  ASSERT_NE(nullptr, completer.getCompletionWidget());
  // The popup is the edit's child: both go together.
  edit.reset();
  // The completer has to notice that the popup is gone and answer null, not hand out the old
  // address. The calls below must work in that state too.
  EXPECT_EQ(nullptr, completer.getCompletionWidget());
  EXPECT_FALSE(completer.completionWidgetIsDisplayed());
  completer.cancelCompletion();
  // The window's events still reach the completer, which now edits nothing.
  QTest::keyClicks(mWindow.get(), "x");
  QTest::mouseClick(mWindow.get(), Qt::LeftButton);
}

// Text that its widget keeps from the user stays as it is: typing a separator or Control+Space
// puts in nothing and opens nothing, and a popup opened before the widget became read-only
// completes nothing.
TEST_F(OvQMethodsCompleterTest, ReadOnlyTextIsNeverChanged)
{
  QLineEdit* line = new QLineEdit(mWindow.get());
  mWindow->layout()->addWidget(line);
  struct Case
  {
    const char* name;
    QWidget* widget;
    // The two edits share no base class with setReadOnly or a text getter, so each case brings its
    // own functions.
    std::function<void()> attach;
    std::function<void(bool)> setReadOnly;
    std::function<std::string()> text;
  };
  const Case cases[] = {
      {"text edit", mEdit, [&] { mCompleter->setWidget(mEdit); }, [&](bool readOnly) { mEdit->setReadOnly(readOnly); },
       [&] { return mEdit->toPlainText().toStdString(); }},
      {"line edit", line, [&] { mCompleter->setWidget(line); }, [&](bool readOnly) { line->setReadOnly(readOnly); },
       [&] { return line->text().toStdString(); }},
  };
  // The three keys that would open a popup behind "node" in an edit that can be written to.
  const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
      {Qt::Key_Period, Qt::NoModifier}, {Qt::Key_Colon, Qt::NoModifier}, cControlSpace};
  for (const Case& c : cases) {
    c.attach();
    c.widget->setFocus();
    for (const auto& key : keys) {
      // Each turn starts writable and without popup, so that a popup or a changed text at the end
      // can come only from the key pressed while read-only.
      c.setReadOnly(false);
      mCompleter->cancelCompletion();
      mEdit->setPlainText("node");
      // setPlainText leaves the cursor at the start, where the key would have no name before it.
      // The line edit needs no such step, since setText puts its cursor at the end.
      mEdit->moveCursor(QTextCursor::End);
      line->setText("node");
      c.setReadOnly(true);
      QTest::keyClick(c.widget, key.first, key.second);
      EXPECT_EQ("node", c.text()) << c.name << ", key " << key.first;
      EXPECT_EQ(nullptr, popup()) << c.name << ", key " << key.first;
    }

    c.setReadOnly(false);
    mEdit->clear();
    line->clear();
    QTest::keyClicks(c.widget, "node:getNa");
    ASSERT_NE(nullptr, popup()) << c.name;
    // Read-only only now, with the popup already open, so the check has to be made when completing
    // and not just when opening.
    c.setReadOnly(true);
    QTest::keyClick(c.widget, Qt::Key_Return);
    EXPECT_EQ("node:getNa", c.text()) << c.name;
    c.setReadOnly(false);
  }
  // The last case left the completer on the line edit. It goes back to the edit it had after
  // SetUp.
  mCompleter->setWidget(mEdit);
}

} // namespace
