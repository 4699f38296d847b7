/*
 * Drives a live object view with key presses, timer waits and context menu events, and checks the
 * item tree it builds from small object graphs. Each test sets the option bits, adds root objects,
 * then opens items or presses F5 and compares the child texts. As the tests show, bit 1 adds a
 * level of attribute items, 2 gives even plain objects an expansion mark, 4 turns on the timed
 * refresh, 8 includes hidden attributes and 16 allows drops. An unopened item carries a
 * placeholder child, so child counts and view item texts are checked separately.
 */
#include "ToolsPackage/OvQObjectView.h"

#include "OvObjectViewTestSupport.h"

#include "ObjectPackage/OvDynamicObject.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsPassGroup.h"
#include "QtIntegration/OvQtConversions.h"

#include "QtIntegration/Tests/OvApplicationTestEnvironment.h"

#include <QDrag>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMenu>
#include <QMetaMethod>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <map>
#include <memory>
#include <ostream>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* stream)
{
  *stream << '"' << text.toStdString() << '"';
}
// Google Test finds PrintTo through the namespaces of the printed type, and the Qt types are
// global, so both overloads stay outside OvApplication.
inline void PrintTo(const QStringList& texts, std::ostream* stream)
{
  *stream << '{' << texts.join(", ").toStdString() << '}';
}

namespace OvApplication {
namespace {

using Testing::OvApplicationTest;
using Testing::OvViewLeaf;
using Testing::OvViewNode;

// Counts the display refreshes of its items and opens the view's protected drag start.
class OvCountingObjectView : public OvQObjectView
{
public:
  void configureItemDisplay(OvQObjectViewItem* item) override
  {
    // Counted before the base class runs, so one call is one count whatever the base does with the
    // item.
    ++mDisplays;
    OvQObjectView::configureItemDisplay(item);
  }
  void beginDrag() { startDrag(Qt::MoveAction); }
  // Grows over the whole life of the view; a test sets it to 0 just before the span it wants to
  // measure.
  int mDisplays = 0;
};

// Gives each test a fresh, shown view with the default options. Objects local to a test body die
// before TearDown runs, so the view is still alive when they go and must let go of their items by
// itself.
class OvObjectViewTest : public OvApplicationTest
{
protected:
  void SetUp() override
  {
    // The base environment comes first, then the two types, and the view last: the tests can
    // create objects of these types only once they are registered.
    OvApplicationTest::SetUp();
    OvViewLeaf::initializeType();
    OvViewNode::initializeType();
    mView.reset(new OvCountingObjectView());
    // Key clicks and item rectangles need a visible widget with a real size; 400 by 600 leaves
    // room for the few rows of a test.
    mView->resize(400, 600);
    mView->show();
  }
  void TearDown() override
  {
    // Undoes SetUp backwards. The view goes first, so no item is left when the types are
    // finalized.
    mView.reset();
    OvViewNode::finalizeType();
    OvViewLeaf::finalizeType();
    OvApplicationTest::TearDown();
  }

  // The texts of the children of `item` that are view items, in order.
  static QStringList childTexts(QTreeWidgetItem* item)
  {
    QStringList texts;
    // The cast skips the placeholder that gives an unopened item its expansion mark, since it is a
    // plain tree item. A test that must see the placeholder compares childCount() instead.
    for (int i = 0; i < item->childCount(); ++i)
      if (dynamic_cast<OvQObjectViewItem*>(item->child(i)) != nullptr)
        texts << item->child(i)->text(0);
    return texts;
  }
  // Expands `item` as a user does: current item, then the Right key.
  void open(QTreeWidgetItem* item)
  {
    // The key acts on the current item, so that is set first. Right expands a collapsed item; on
    // one already expanded it would move to a child instead, so call this for closed items.
    mView->setCurrentItem(item);
    QTest::keyClick(mView.get(), Qt::Key_Right);
  }
  // Makes the view read its objects again. Unlike open(), it fills items without expanding them,
  // so an item never opened keeps its placeholder in front of the children that F5 adds.
  void pressF5() { QTest::keyClick(mView.get(), Qt::Key_F5); }

  std::unique_ptr<OvCountingObjectView> mView;
};

TEST_F(OvObjectViewTest, NewViewDragsOnlyUntilDropsAreAllowed)
{
  // The default 3 is bits 1 and 2: attribute items and expansion marks for all objects.
  EXPECT_EQ(3u, mView->getOptions());
  EXPECT_EQ(QAbstractItemView::DragOnly, mView->dragDropMode());
  EXPECT_FALSE(mView->viewport()->acceptDrops());
  EXPECT_FALSE(mView->showDropIndicator());
  EXPECT_TRUE(mView->header()->isHidden());
  EXPECT_TRUE(mView->rootIsDecorated());
  EXPECT_EQ("<%n>", mView->getItemsText());

  // The call replaces the whole set, so this leaves bit 16 alone and drops the default bits 1 and
  // 2.
  mView->setOptions(16);
  EXPECT_EQ(QAbstractItemView::InternalMove, mView->dragDropMode());
  EXPECT_TRUE(mView->viewport()->acceptDrops());
  EXPECT_TRUE(mView->showDropIndicator());

  // Starting at methodOffset() leaves out what the Qt base classes declare, so the list holds just
  // the view's own signals, slots and invokable methods. Connections made by name depend on these
  // exact signatures.
  const QMetaObject& meta = OvQObjectView::staticMetaObject;
  QList<QByteArray> methods;
  for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
    methods << meta.method(i).methodSignature();
  // The extra parentheses keep the commas of the braced list from being taken as separators of the
  // macro's arguments.
  EXPECT_EQ((QList<QByteArray>{"keyPressedOnItem(QTreeWidgetItem*,QKeyEvent*)", "expandItem(QTreeWidgetItem*)",
                               "resizeColumn(QModelIndex)"}),
            methods);
}

TEST_F(OvObjectViewTest, ItemTextsFollowThePattern)
{
  // Each %n becomes the object's name and %t its type name, so "%t %n" on this node reads
  // "OvViewNode node" and "%n/%n" reads "node/node". Upper case letters are not placeholders, and
  // a pattern without any is shown as it is.
  struct
  {
    const char* name;
    const char* pattern;
    const char* text;
  } rows[] = {{"default", "<%n>", "<node>"},
              {"type first", "%t %n", "OvViewNode node"},
              {"twice", "%n/%n", "node/node"},
              {"case sensitive", "%N %T", "%N %T"},
              {"fixed", "object", "object"}};
  OvViewNode node("node");
  for (const auto& row : rows) {
    // The pattern is set before the object is added, because items already shown do not pick up a
    // new one at once.
    mView->setItemsText(row.pattern);
    OvQObjectViewItem* item = mView->addRootObject(&node, false);
    EXPECT_EQ(row.text, item->text(0)) << row.name;
    EXPECT_FALSE(item->getManualRefresh()) << row.name;
    // Each row starts from an empty view, as the same node is added again with another pattern.
    mView->clearRootObjects();
  }
  mView->setItemsText("<%n>");
  // From here bit 1 puts an item per attribute between the object and the objects it holds. The
  // second argument of addRootObject comes back as the item's manual refresh flag.
  mView->setOptions(1);
  OvViewNode child("child");
  node.add(OvViewNode::eSpares, &child);
  OvQObjectViewItem* root = mView->addRootObject(&node, true);
  EXPECT_TRUE(root->getManualRefresh());
  open(root);
  ASSERT_TRUE(childTexts(root).contains("Spares")) << "an attribute item shows the bare name";
  // An index into childTexts() is also a child index here only because opening removed the
  // placeholder; before that the two differ by one.
  QTreeWidgetItem* spares = root->child(childTexts(root).indexOf("Spares"));
  // Opening the root has already filled the attribute item below it, though that item itself was
  // not opened.
  EXPECT_EQ(QStringList{"<child>"}, childTexts(spares));
  EXPECT_EQ(&node, mView->getCurrentObject());
  EXPECT_EQ("", dynamic_cast<OvQObjectViewItem*>(root)->getObjectAttributeName());
}

// Attribute names and object names are engine text: both items read them in the engine's
// character set (an attribute item read its name as UTF-8, whatever the set).
TEST_F(OvObjectViewTest, AttributeAndObjectNamesReadInTheEnginesCharacterSet)
{
  // The character set outlives the view and the objects, so the previous one is kept and put back
  // at the end for the tests that follow.
  const int previous = getDefaultCharSet();
  // Both rows spell the same two names, with one byte per accented letter for set 4 and two bytes
  // for set 106, and both must give the same text on screen. The literals are split before "ces"
  // because c and e are hexadecimal digits and would be read as part of the escape.
  const struct
  {
    int charSet;
    const char* attribute;
    const char* object;
  } rows[] = {{4,
               "Pi\xe8"
               "ces",
               "\xc9t\xe9"},
              {106,
               "Pi\xc3\xa8"
               "ces",
               "\xc3\x89t\xc3\xa9"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.charSet);
    setDefaultCharSet(row.charSet);
    OvViewNode child(row.object);
    OvFoundation::OvDynamicObject* root = OvFoundation::OvDynamicObject::create();
    root->setName("root");
    ASSERT_TRUE(root->addAttribute(false, row.attribute,
                                   OvFoundation::OvField(static_cast<OvFoundation::OvObject*>(&child)), false, false));
    mView->setOptions(1);
    OvQObjectViewItem* item = mView->addRootObject(root, true);
    open(item);
    const QStringList attributes = childTexts(item);
    EXPECT_TRUE(attributes.contains(QString::fromUtf8("Pi\xc3\xa8"
                                                      "ces")))
        << attributes.join(", ").toStdString();
    const int at = attributes.indexOf(QString::fromUtf8("Pi\xc3\xa8"
                                                        "ces"));
    // indexOf() gives -1 when the name was misread, and child(-1) is null. The guard leaves that
    // case to the failed expectation above instead of crashing.
    if (at >= 0) {
      open(item->child(at));
      EXPECT_EQ(QStringList{QString::fromUtf8("<\xc3\x89t\xc3\xa9>")}, childTexts(item->child(at)));
    }
    // The order matters: first the items that show the object, then the object, and last the child
    // its attribute points to, which leaves scope at the end of the round.
    mView->clearRootObjects();
    root->destroy();
  }
  setDefaultCharSet(previous);
}

TEST_F(OvObjectViewTest, ExpansionMarksNeedObjectValuedAttributesOrOptionTwo)
{
  struct
  {
    const char* name;
    unsigned options;
    bool leafMark;
  } rows[] = {{"without option 2", 0, false}, {"with option 2", 2, true}};
  OvViewLeaf leaf("leaf");
  OvViewNode node("node");
  for (const auto& row : rows) {
    mView->setOptions(row.options);
    // Nothing is opened here, so the count is that of the placeholder alone: 1 where an expansion
    // mark is due, 0 where not. The leaf has no attribute that holds objects and gets its mark
    // only from bit 2.
    EXPECT_EQ(row.leafMark ? 1 : 0, mView->addRootObject(&leaf, false)->childCount()) << row.name;
    QTreeWidgetItem* nodeItem = mView->addRootObject(&node, false);
    EXPECT_EQ(1, nodeItem->childCount()) << row.name << ": an empty container still has object values";
    EXPECT_FALSE(nodeItem->isExpanded()) << row.name;
    mView->clearRootObjects();
  }
}

TEST_F(OvObjectViewTest, ExpandingTwiceKeepsOneItemPerObject)
{
  OvViewNode root("root"), a("a"), b("b"), hidden("h");
  root.add(OvViewNode::eChildren, &a);
  root.add(OvViewNode::eSpares, &b);
  root.add(OvViewNode::eHidden, &hidden);
  // Each attribute holds one object, so the name of the attribute is enough to know the text
  // expected for it. A name outside this map makes at() throw and the test fail.
  const std::map<std::string, QString> heldBy = {{"Children", "<a>"}, {"Spares", "<b>"}, {"Hidden", "<h>"}};
  // In the order in which the object lists its attributes.
  QStringList shown, all, attributeItems;
  // The expected lists are built from the object's own attribute order, so the test does not
  // depend on how the type registers them.
  for (const std::string& name : root.getAllAttributeNames(true)) {
    all << heldBy.at(name);
    if (name != "Hidden") {
      shown << heldBy.at(name);
      // Opening lists attribute items last to first, hence the prepend. A re-read with F5 lists
      // them first to last, which the next test checks.
      attributeItems.prepend(QString::fromStdString(name));
    }
  }
  struct
  {
    const char* name;
    unsigned options;
    QStringList expected;
  } rows[] = {
      {"objects", 0, shown}, {"hidden attributes too", 8, all}, {"attribute items, reverse order", 1, attributeItems}};
  for (const auto& row : rows) {
    mView->setOptions(row.options);
    QTreeWidgetItem* item = mView->addRootObject(&root, false);
    // The second round opens an item that still has its children: they must be matched with the
    // objects and not added again.
    for (int round = 0; round < 2; ++round) {
      open(item);
      EXPECT_TRUE(item->isExpanded()) << row.name;
      EXPECT_EQ(row.expected, childTexts(item)) << row.name << " round " << round;
      EXPECT_EQ(row.expected.size(), item->childCount()) << row.name << ": no placeholder after opening";
      // Closing keeps the children and adds the placeholder back. With bit 8 that means three
      // children while open and four once closed, and the next opening takes the fourth away
      // again.
      dynamic_cast<OvQObjectViewItem*>(item)->setOpen(false);
      EXPECT_EQ(row.expected.size() + 1, item->childCount()) << row.name << ": closing adds one placeholder";
    }
    mView->clearRootObjects();
  }
}

TEST_F(OvObjectViewTest, ReReadAppendsAttributeItemsThatFillAtTheNextReRead)
{
  OvViewNode root("root"), a("a"), b("b");
  root.add(OvViewNode::eChildren, &a);
  root.add(OvViewNode::eSpares, &b);
  // The order the object gives, without the hidden attribute, which is left out as long as bit 8
  // is not set.
  QStringList order;
  for (const std::string& name : root.getAllAttributeNames(true))
    if (name != "Hidden")
      order << QString::fromStdString(name);
  mView->setOptions(1);
  QTreeWidgetItem* item = mView->addRootObject(&root, false);
  pressF5();
  ASSERT_EQ(order, childTexts(item)) << "attribute order";
  // The root was never opened, so its placeholder still stands at index 0 and every attribute item
  // is one further: the attribute at place 0 of the order is child 1.
  QTreeWidgetItem* children = item->child(1 + order.indexOf("Children"));
  ASSERT_EQ("Children", children->text(0)) << "after the placeholder";
  EXPECT_EQ(0, children->childCount());
  // The first F5 created the attribute items but left them empty. This one finds them in place and
  // fills them, and adds no second set.
  pressF5();
  EXPECT_EQ(QStringList{"<a>"}, childTexts(children));
  EXPECT_EQ(order, childTexts(item)) << "kept";
}

// A pass group whose passes a script replaced, one by nothing: the re-read shows the list
// with the passes it still holds, wherever the emptied entry stands.
TEST_F(OvObjectViewTest, ReReadShowsAListWithAnEmptiedEntryWithItsOtherObjects)
{
  // Three passes are inserted, so 0 and 2 are the two ends of the list: a reader that stops at an
  // empty entry fails with the first, one that relies on the last entry fails with the second.
  for (unsigned emptied : {0u, 2u}) {
    SCOPED_TRACE(emptied == 0 ? "the first entry emptied" : "the last entry emptied");
    OvGraphics::OvGraphicsPassGroup* group = OvGraphics::OvGraphicsPassGroup::create();
    // The reference is held while the view shows the group and is given back just before the group
    // is destroyed.
    group->addReference();
    for (int i = 0; i < 3; ++i)
      group->insertGraphicsPass(OvGraphics::OvGraphicsPass::create(), ~0u);
    // Writing a null object replaces the entry but keeps its place in the list. The cast is needed
    // so that the field is built from an object pointer and not from a bare null.
    ASSERT_TRUE(group->setAttributeContainerValue(
        "GraphicsPass", OvFoundation::OvField(static_cast<OvFoundation::OvObject*>(nullptr)), emptied));
    // Read back from the group after the change, so the comparison is by address and by order; the
    // passes are given no names to tell them apart.
    std::vector<const OvFoundation::OvObject*> live;
    for (unsigned i = 0; i < group->getNbGraphicsPasses(); ++i)
      if (group->getGraphicsPass(i) != nullptr)
        live.push_back(group->getGraphicsPass(i));
    ASSERT_EQ(live.size(), 2u);

    mView->setOptions(1);
    QTreeWidgetItem* item = mView->addRootObject(group, false);
    // Two re-reads are needed with attribute items: the first makes the list item, the second
    // fills it.
    pressF5();
    pressF5();
    QTreeWidgetItem* passes = nullptr;
    for (int i = 0; i < item->childCount(); ++i)
      if (item->child(i)->text(0) == "GraphicsPass")
        passes = item->child(i);
    ASSERT_NE(passes, nullptr) << "the list item";
    std::vector<const OvFoundation::OvObject*> shown;
    for (int i = 0; i < passes->childCount(); ++i)
      if (auto* child = dynamic_cast<OvQObjectViewItem*>(passes->child(i)))
        shown.push_back(child->getObject());
    EXPECT_EQ(shown, live);
    // The view drops its items before the group they show is released and destroyed.
    mView->clearRootObjects();
    group->removeReference();
    group->destroy(true);
  }
}

TEST_F(OvObjectViewTest, RemovedObjectsStayUnderACollapsedParentUntilF5)
{
  OvViewNode root("root"), a("a"), b("b");
  root.add(OvViewNode::eChildren, &a);
  root.add(OvViewNode::eChildren, &b);
  mView->setOptions(0);
  QTreeWidgetItem* item = mView->addRootObject(&root, false);
  open(item);
  ASSERT_EQ((QStringList{"<a>", "<b>"}), childTexts(item));
  // A removal collapses the parent and leaves the stale item in place. "<a>" is therefore still
  // listed, although the object no longer holds it.
  root.remove(OvViewNode::eChildren, &a);
  EXPECT_FALSE(item->isExpanded());
  EXPECT_EQ((QStringList{"<a>", "<b>"}), childTexts(item));
  open(item);
  EXPECT_EQ((QStringList{"<a>", "<b>"}), childTexts(item)) << "opening adds, never removes";
  pressF5();
  EXPECT_EQ(QStringList{"<b>"}, childTexts(item));

  // A change of another kind reads the attribute again under an expanded item.
  OvViewNode c("c");
  // The item was opened again above and F5 left it open, so the added object appears without a key
  // press. A removal, by contrast, only collapses the item.
  root.add(OvViewNode::eChildren, &c);
  EXPECT_EQ((QStringList{"<b>", "<c>"}), childTexts(item));
}

TEST_F(OvObjectViewTest, AnObjectHeldTwiceIsShownTwiceAndGoesTwice)
{
  OvViewNode root("root"), other("other");
  // On the heap because the test deletes it while the view still shows it.
  auto* twice = new OvViewNode("twice");
  root.add(OvViewNode::eChildren, twice);
  root.add(OvViewNode::eChildren, &other);
  root.add(OvViewNode::eChildren, twice);
  mView->setOptions(0);
  QTreeWidgetItem* item = mView->addRootObject(&root, false);
  // Several rounds, because a re-read that matched items by object alone could merge the two
  // entries or add another one each time.
  for (int round = 0; round < 3; ++round) {
    pressF5();
    EXPECT_EQ((QStringList{"<twice>", "<other>", "<twice>"}), childTexts(item)) << "re-read " << round;
  }
  // Shown at the top level too, with its own subtree.
  QTreeWidgetItem* top = mView->addRootObject(twice, false);
  open(top);
  ASSERT_EQ(2, mView->topLevelItemCount());
  // Two of the three children go, at places 0 and 2. A loop that steps on after removing the first
  // would skip an item, and the one between them must survive. The top level item of the same
  // object goes as well.
  delete twice;
  EXPECT_EQ(QStringList{"<other>"}, childTexts(item)) << "both items went, the one after them stayed";
  EXPECT_EQ(1, mView->topLevelItemCount());
}

// A renamed object shows its new name: at once when it announces the change, as dynamic objects
// do, and at F5, the whole re-read, when it does not.
TEST_F(OvObjectViewTest, RenamedObjectsShowTheirNewNames)
{
  OvFoundation::OvDynamicObject* announcing = OvFoundation::OvDynamicObject::create();
  announcing->setName("before");
  OvViewNode root("root"), silent("silent");
  root.add(OvViewNode::eChildren, &silent);
  mView->setOptions(0);
  QTreeWidgetItem* announcingItem = mView->addRootObject(announcing, false);
  QTreeWidgetItem* rootItem = mView->addRootObject(&root, false);
  open(rootItem);
  ASSERT_EQ(QStringList{"<silent>"}, childTexts(rootItem));
  // No key is pressed before the check: the dynamic object tells the view about its new name.
  announcing->setName("after");
  EXPECT_EQ("<after>", announcingItem->text(0));
  // These two objects say nothing when renamed, so the view learns the names only from the F5
  // below, for the root as well as for its child.
  silent.setName("quiet");
  root.setName("top");
  pressF5();
  EXPECT_EQ("<top>", rootItem->text(0));
  EXPECT_EQ(QStringList{"<quiet>"}, childTexts(rootItem));
  EXPECT_EQ("<after>", announcingItem->text(0));
  // Destroying the object removes its top level item, and the other root moves up to place 0.
  announcing->destroy();
  ASSERT_EQ(1, mView->topLevelItemCount());
  EXPECT_EQ("<top>", mView->topLevelItem(0)->text(0));
}

TEST_F(OvObjectViewTest, RootObjectsAreRemovedOneByOne)
{
  OvViewNode a("a"), b("b");
  mView->addRootObject(&a, false);
  mView->addRootObject(&b, false);
  mView->addRootObject(&a, false);
  // The item about to be removed is made both current and selected, so the removal also has to
  // cope with losing those.
  mView->setCurrentItem(mView->topLevelItem(0));
  mView->topLevelItem(0)->setSelected(true);
  // The roots are a, b, a. One call takes away the first match only, which leaves b, a and puts
  // "<b>" at place 0.
  EXPECT_TRUE(mView->removeRootObject(&a));
  EXPECT_EQ(2, mView->topLevelItemCount());
  EXPECT_EQ("<b>", mView->topLevelItem(0)->text(0));
  OvViewLeaf stranger("s");
  EXPECT_FALSE(mView->removeRootObject(&stranger));
  mView->clearRootObjects();
  EXPECT_EQ(0, mView->topLevelItemCount());
  // With no items left there is no current object, and the view answers null instead of the one it
  // had last.
  EXPECT_EQ(nullptr, mView->getCurrentObject());
}

TEST_F(OvObjectViewTest, TimedDisplayRefreshRunsOneTimerAndStops)
{
  OvViewNode node("node");
  QTreeWidgetItem* item = mView->addRootObject(&node, false);
  // Asked three times, the refresh still runs once per period.
  for (int i = 0; i < 3; ++i)
    mView->setOptions(3 | 4);
  // Neither this call nor setting the options refreshes shown items, so the old text stays until
  // the timer ticks.
  mView->setItemsText("[%n]");
  EXPECT_EQ("<node>", item->text(0)) << "shown items change at the next refresh";
  // Adding the item may already have counted, so the count starts again here, just before the
  // clock.
  mView->mDisplays = 0;
  // On a loaded machine the first tick may come late: it is waited for, and the ticks are
  // counted against the time that passed.
  QElapsedTimer passed;
  passed.start();
  QTest::qWait(1250);
  EXPECT_TRUE(QTest::qWaitFor([&]() { return mView->mDisplays >= 1 && item->text(0) == "[node]"; }, 30000));
  EXPECT_EQ("[node]", item->text(0));
  EXPECT_GE(mView->mDisplays, 1);
  // The view has one item, so a tick is one display. After 1250 ms the limit is 1250 / 500 + 1 =
  // 3, while three timers would have made about 6.
  EXPECT_LE(mView->mDisplays, passed.elapsed() / 500 + 1) << "one timer of 500 ms";

  mView->setOptions(3);
  // Clearing the bit does not stop the timer at once; it ends at its next tick. 700 ms lets that
  // tick pass before the count is reset, and the 1100 ms after it would hold two more.
  QTest::qWait(700);
  mView->mDisplays = 0;
  QTest::qWait(1100);
  EXPECT_EQ(0, mView->mDisplays) << "the timer stopped at its tick after the bit was cleared";
  mView->setOptions(3 | 4);
  QTest::qWait(1250);
  EXPECT_TRUE(QTest::qWaitFor([&]() { return mView->mDisplays >= 1; }, 30000));
  EXPECT_GE(mView->mDisplays, 1) << "a timer runs again";
}

TEST_F(OvObjectViewTest, ContextMenusAndIconsFollowTheTypeTree)
{
  OvViewNode node("node");
  OvViewLeaf leaf("leaf");
  QMenu objects;
  objects.addAction("object action");
  QMenu leaves;
  // The node's type has no menu of its own and falls back on the one of its parent type, while the
  // leaf's own menu wins over the inherited one.
  mView->addContextMenu(OvFoundation::OvObject::msType, &objects);
  mView->addContextMenu(OvViewLeaf::msType, &leaves);
  QPixmap red(16, 16);
  red.fill(Qt::red);
  OvQObjectView::addIcon(OvFoundation::OvObject::msType, QIcon(red));
  QTreeWidgetItem* nodeItem = mView->addRootObject(&node, false);
  QTreeWidgetItem* leafItem = mView->addRootObject(&leaf, false);
  EXPECT_FALSE(nodeItem->icon(0).isNull()) << "inherited from the parent type";

  struct
  {
    const char* name;
    QTreeWidgetItem* item;
    QMenu* menu;
  } rows[] = {{"parent type's menu", nodeItem, &objects}, {"own type's menu", leafItem, &leaves}};
  for (const auto& row : rows) {
    QMenu* shown = nullptr;
    // The menu runs its own event loop inside sendEvent(), so the answer has to be scheduled
    // first. The timer fires within that loop, notes which menu is up and closes it; otherwise
    // sendEvent() would not return.
    QTimer::singleShot(100, [&]() {
      shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (shown != nullptr)
        shown->close();
    });
    // visualItemRect() is in viewport coordinates, so the event goes to the viewport and not to
    // the view, with the same point mapped to the screen as its global position.
    const QPoint at = mView->visualItemRect(row.item).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, mView->viewport()->mapToGlobal(at));
    QApplication::sendEvent(mView->viewport(), &event);
    EXPECT_EQ(row.menu, shown) << row.name;
  }
  // The icon map is shared by every view: leave it as it was.
  OvQObjectView::addIcon(OvFoundation::OvObject::msType, QIcon());
}

} // namespace
} // namespace OvApplication
