/*
 * Drives the attribute editor as a user would, with real mouse clicks on its rows, and checks both
 * what the context menus offer and what their actions do to the edited objects. OvContextMenuTest
 * owns the editor; its rightClick() opens a menu, reads it and triggers an action, and rowOf()
 * finds the row to click. Two small object types with container attributes can refuse an element
 * at chosen positions, for the moves that fail. The clipboard is shared by the whole program, so a
 * value copied in one step is there for later ones.
 */
#include "PropertyEditors/OvQAttributeEditor.h"
#include "PropertyEditors/OvQAttributeItemDelegate.h"
#include "PropertyEditors/OvQAttributeModel.h"

#include "OvAttributeModelTestSupport.h"

#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvObjectEndWatch.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace OvApplication {
namespace {

using OvFoundation::OvColor;
using OvFoundation::OvDynamicObject;
using OvFoundation::OvField;
using OvObjectTesting::OvTestWidget;
using Testing::OvAttributeModelTest;

// The editor is made after the base fixture is set up and dropped before it is torn down. Tests
// that destroy their objects themselves first let go of the editor or turn it to nothing, so it
// does not outlive what it shows.
class OvContextMenuTest : public OvAttributeModelTest
{
protected:
  void SetUp() override
  {
    OvAttributeModelTest::SetUp();
    mEditor.reset(new OvQAttributeEditor());
    mEditor->resize(500, 400);
  }
  void TearDown() override
  {
    mEditor.reset();
    OvAttributeModelTest::TearDown();
  }

  void show()
  {
    mEditor->show();
    mEditor->expandAll();
    // The clicks are aimed with visualRect(), so the window has to be up and the tree expanded
    // before positions are asked for.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
  }

  // Right-clicks the name cell of the row, records the menu's action names and triggers the
  // action named `choice` (none for an empty name), after `meanwhile` when there is one, run
  // while the menu is up. Gives the names, or "<no menu>".
  std::vector<std::string> rightClick(const QModelIndex& index, const std::string& choice,
                                      const std::function<void()>& meanwhile = {})
  {
    // Stays as it is when the timer finds no popup, which tells "no menu" apart from a menu
    // without actions.
    std::vector<std::string> names{"<no menu>"};
    // Queued before the click because a menu with an event loop of its own keeps mouseClick() from
    // returning until it closes; the timer then fires inside that loop, while the menu is up.
    QTimer::singleShot(0, [&names, choice, meanwhile]() {
      QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr)
        return;
      // Runs before the actions are read, so the names returned are those the menu still has after
      // the change.
      if (meanwhile)
        meanwhile();
      names.clear();
      QAction* chosen = nullptr;
      for (QAction* action : menu->actions()) {
        if (action->isSeparator())
          continue;
        names.push_back(action->objectName().toStdString() + (action->isEnabled() ? "" : "(disabled)"));
        // Compared with the bare name, without "(disabled)", so a test can also choose a disabled
        // action and check that nothing happens.
        if (action->objectName().toStdString() == choice)
          chosen = action;
      }
      // The menu is closed first, so the action runs with no popup left open.
      menu->close();
      if (chosen != nullptr)
        chosen->trigger();
    });
    // Column 0 is clicked whatever column the index has, since a click in the value column may do
    // something else, such as adding an element.
    const QRect cell = mEditor->visualRect(index.sibling(index.row(), 0));
    QTest::mouseClick(mEditor->viewport(), Qt::RightButton, Qt::NoModifier, cell.center());
    // When the click opened no menu, the timer is still waiting; it must run now, while the local
    // names it refers to exist.
    QApplication::processEvents();
    return names;
  }

  // The row of the top-level attribute of that name, in column 0.
  QModelIndex rowOf(const char* name)
  {
    // Matches the start of the label and takes the first hit, so a name that begins another row's
    // name can find the wrong row. With no match the index is invalid. Tests ask again after a
    // change instead of keeping an index that may no longer fit.
    OvQAttributeModel* model = mEditor->getModel();
    for (int i = 0; i < model->rowCount(); ++i)
      if (model->data(model->index(i, 0)).toString().startsWith(QLatin1String(name)))
        return model->index(i, 0);
    return QModelIndex();
  }

  std::unique_ptr<OvQAttributeEditor> mEditor;
};

TEST_F(OvContextMenuTest, ContainerElementsAreAddedRemovedAndMoved)
{
  OvTestWidget widget;
  widget.mValues = {1.0, 2.0, 3.0};
  mEditor->editObject(&widget, {{"", "Values"}});
  show();
  const QModelIndex container = rowOf("Values");
  ASSERT_TRUE(container.isValid());
  EXPECT_EQ(mEditor->getModel()->rowCount(container), 3);

  // An empty choice triggers nothing and just reads the menu.
  EXPECT_EQ(rightClick(container, ""), (std::vector<std::string>{"AddElementAction", "ClearAction"}));
  // Element 0 has no row above it, so "MoveUpAction" is missing from its menu. The move swaps it
  // with its neighbour: {1, 2, 3} becomes {2, 1, 3}.
  EXPECT_EQ(rightClick(mEditor->getModel()->index(0, 0, container), "MoveDownAction"),
            (std::vector<std::string>{"AddElementAction", "InsertElementAction", "RemoveElementAction", "ClearAction",
                                      "MoveDownAction", "CopyAction", "PasteAction(disabled)"}));
  EXPECT_EQ(widget.mValues, (std::vector<double>{2.0, 1.0, 3.0}));
  // The last element, now 3.0, goes up one place and gives {2, 3, 1}; its menu, read before the
  // move, has no "MoveDownAction".
  const std::vector<std::string> last = rightClick(mEditor->getModel()->index(2, 0, rowOf("Values")), "MoveUpAction");
  EXPECT_EQ(std::count(last.begin(), last.end(), "MoveDownAction"), 0);
  EXPECT_EQ(widget.mValues, (std::vector<double>{2.0, 3.0, 1.0}));

  // Takes out the 3.0 in the middle and leaves {2, 1}; the element added next goes to the end with
  // the value 0.0.
  rightClick(mEditor->getModel()->index(1, 0, rowOf("Values")), "RemoveElementAction");
  EXPECT_EQ(widget.mValues, (std::vector<double>{2.0, 1.0}));
  rightClick(rowOf("Values"), "AddElementAction");
  EXPECT_EQ(widget.mValues, (std::vector<double>{2.0, 1.0, 0.0}));
  EXPECT_EQ(mEditor->getModel()->rowCount(rowOf("Values")), 3);
  rightClick(rowOf("Values"), "ClearAction");
  EXPECT_TRUE(widget.mValues.empty());
  // With no element left to remove, the menu no longer offers "ClearAction".
  EXPECT_EQ(rightClick(rowOf("Values"), ""), std::vector<std::string>{"AddElementAction"});
}

TEST_F(OvContextMenuTest, TheAddSquareOfAContainerAppendsAnElement)
{
  OvTestWidget widget;
  widget.mValues = {4.0};
  mEditor->editObject(&widget, {{"", "Values"}});
  show();
  // The square is drawn in the value column, so the cell beside the name is the one to aim at.
  const QModelIndex value = rowOf("Values").sibling(rowOf("Values").row(), 1);
  const QRect cell = mEditor->visualRect(value);
  // Three pixels in from the top left corner lies inside the square.
  QTest::mouseClick(mEditor->viewport(), Qt::LeftButton, Qt::NoModifier, cell.topLeft() + QPoint(3, 3));
  EXPECT_EQ(widget.mValues.size(), 2u);
  // Away from the square, a click adds nothing.
  QTest::mouseClick(mEditor->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center() + QPoint(cell.width() / 4, 0));
  EXPECT_EQ(widget.mValues.size(), 2u);
}

TEST_F(OvContextMenuTest, ValuesArePastedOnlyOnRowsOfTheirType)
{
  OvDynamicObject* first = OvDynamicObject::create();
  OvDynamicObject* second = OvDynamicObject::create();
  ASSERT_TRUE(first->addAttribute(true, "Tint", OvField(OvColor(1.0f, 0.0f, 0.0f)), false, false));
  ASSERT_TRUE(first->addAttribute(true, "Title", OvField(std::string("first")), false, false));
  ASSERT_TRUE(second->addAttribute(true, "Tint", OvField(OvColor(0.0f, 0.0f, 1.0f)), false, false));
  ASSERT_TRUE(second->addAttribute(true, "Title", OvField(std::string("second")), false, false));
  mEditor->editObject(first);
  show();
  // Copying fills the clipboard twice: with a format named after the field type, which a paste
  // goes by, and with plain text for other programs.
  rightClick(rowOf("Tint"), "CopyAction");
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasFormat(QStringLiteral("OvFieldOvColorField")));
  EXPECT_FALSE(data->text().isEmpty());

  // The clipboard holds a colour and the row a text, so Paste is shown disabled, and choosing it
  // leaves "first" in place.
  const std::vector<std::string> onTitle = rightClick(rowOf("Title"), "PasteAction");
  EXPECT_EQ(onTitle, (std::vector<std::string>{"CopyAction", "PasteAction(disabled)"}));
  EXPECT_EQ(first->getAttributeValue("Title").getValue<std::string>(), "first");

  // The clipboard outlasts the change of object, so the red copied from the first object can
  // replace the blue of the second.
  mEditor->editObject(second);
  EXPECT_EQ(rightClick(rowOf("Tint"), "PasteAction"), (std::vector<std::string>{"CopyAction", "PasteAction"}));
  EXPECT_EQ(second->getAttributeValue("Tint").getValue<OvColor>(), OvColor(1.0f, 0.0f, 0.0f));
  EXPECT_TRUE(takeReports().empty());
  // The editor still shows the second object, so it goes before the objects are destroyed.
  mEditor.reset();
  first->destroy();
  second->destroy();
}

// A container the editor shows as read-only, by its metadata or by the editor's options,
// neither draws the add square nor takes an element from a click where it would be.
TEST_F(OvContextMenuTest, AReadOnlyContainerHasNoAddSquare)
{
  struct Case
  {
    const char* name;
    const char* metaData;
    bool readOnlyEditor;
    bool square;
  };
  const Case cases[] = {
      {"writable", "", false, true},
      {"read-only by metadata", "read_only=true;", false, false},
      {"read-only editor", "", true, false},
  };
  // The metadata belongs to the attribute and not to one widget, so it would carry over to other
  // tests; the old text is put back at the end.
  const std::string previous = widgetAttribute("Values")->getMetaData();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setMetaData(widgetAttribute("Values"), c.metaData);
    OvTestWidget widget;
    widget.mValues = {4.0};
    // A new editor for each case keeps the options and palette of one case out of the next, and it
    // is made after the metadata is set.
    mEditor.reset(new OvQAttributeEditor());
    mEditor->resize(500, 400);
    // Everything but the square in one colour: text, lines and background.
    QPalette palette = mEditor->palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::AlternateBase, QPalette::Text, QPalette::WindowText,
                                     QPalette::Window, QPalette::Dark})
      palette.setColor(role, Qt::white);
    mEditor->setPalette(palette);
    if (c.readOnlyEditor)
      mEditor->setOptions(mEditor->getOptions() | OvQAttributeEditor::eReadOnly);
    mEditor->editObject(&widget, {{"", "Values"}});
    ASSERT_NO_FATAL_FAILURE(show());
    const QModelIndex value = rowOf("Values").sibling(rowOf("Values").row(), 1);
    const QRect cell = mEditor->visualRect(value);
    // The area inside the square's place, inset by two pixels: in a cell 20 pixels high it is 16
    // by 16, starting at (2, 2). The click at (3, 3) below falls into it.
    const QRect square(cell.left() + 2, cell.top() + 2, cell.height() - 4, cell.height() - 4);
    const QImage picture = mEditor->viewport()->grab(square).toImage();
    bool drawn = false;
    // With everything else painted white, one pixel of another colour is enough to show that the
    // square was drawn.
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        drawn = drawn || picture.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_EQ(drawn, c.square);
    // Clicked in the read-only cases too, because a square that is not drawn could still react.
    QTest::mouseClick(mEditor->viewport(), Qt::LeftButton, Qt::NoModifier, cell.topLeft() + QPoint(3, 3));
    // A taken click appends to the one element there was, giving 2; a refused one leaves 1.
    EXPECT_EQ(widget.mValues.size(), c.square ? 2u : 1u);
    mEditor.reset();
  }
  setMetaData(widgetAttribute("Values"), previous);
}

// A row that the editor shows as read-only, by the attribute itself or by its metadata,
// takes no pasted value.
TEST_F(OvContextMenuTest, ReadOnlyRowsTakeNoPaste)
{
  struct Case
  {
    const char* name;
    bool readOnlyAttribute;
    const char* metaData;
  };
  const Case cases[] = {
      {"read-only attribute", true, ""},
      {"read-only by metadata", false, "read_only=true;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* source = OvDynamicObject::create();
    OvDynamicObject* target = OvDynamicObject::create();
    ASSERT_TRUE(source->addAttribute(true, "Title", OvField(std::string("copied")), false, false));
    // The two ways of being read-only are tested apart: the attribute's own flag is given here,
    // the metadata on the next line.
    ASSERT_TRUE(target->addAttribute(true, "Title", OvField(std::string("kept")), c.readOnlyAttribute, false));
    target->editAttribute("Title")->setMetaData(c.metaData);
    mEditor->editObject(source);
    show();
    rightClick(rowOf("Title"), "CopyAction");
    mEditor->editObject(target);
    mEditor->expandAll();
    const QModelIndex row = rowOf("Title");
    // The value column is asked, since that is the cell in which a user would edit.
    EXPECT_EQ(mEditor->getModel()->flags(row.sibling(row.row(), 1)) & Qt::ItemIsEditable, 0);
    // The copied value is a text like the target's, so the type cannot be what disables Paste.
    EXPECT_EQ(rightClick(row, "PasteAction"), (std::vector<std::string>{"CopyAction", "PasteAction(disabled)"}));
    EXPECT_EQ(target->getAttributeValue("Title").getValue<std::string>(), "kept");
    // The editor serves the next case as well, so it is turned away from the target before that is
    // destroyed.
    mEditor->editObject(nullptr);
    source->destroy();
    target->destroy();
  }
}

// A list that refuses an element at one position, as a container with rules of its own does.
class OvPickyList : public OvFoundation::OvObject
{
public:
  const OvFoundation::OvType& getObjectType() const override { return *msType; }

  double getItem(unsigned index) const { return index < mItems.size() ? mItems[index] : 0.0; }
  void setItem(double value, unsigned index)
  {
    if (index < mItems.size())
      mItems[index] = value;
  }
  double& editItem(unsigned index) { return mItems.at(index); }
  unsigned getNbItems() const { return static_cast<unsigned>(mItems.size()); }
  bool insertItem(double value, unsigned index)
  {
    // The refusal looks at the position as asked, before it is limited to the end: with two items,
    // a request for position 5 is refused when mRefused holds 5, not when it holds 2.
    if (std::count(mRefused.begin(), mRefused.end(), index) > 0)
      return false;
    if (index > mItems.size())
      index = static_cast<unsigned>(mItems.size());
    mItems.insert(mItems.begin() + index, value);
    // Sent after the insertion, with the position really used, so a listener that reads the list
    // finds the new element there.
    modifiedSignal(this, OvFoundation::eAttributeValueAdded, "Items", index);
    return true;
  }
  double removeItem(unsigned index, bool)
  {
    if (index >= mItems.size())
      return 0.0;
    // Announced on both sides of the erase: before it the element can still be read at index,
    // after it the list is already shorter.
    modifiedSignal(this, OvFoundation::eAttributeValueRemoving, "Items", index);
    const double value = mItems[index];
    mItems.erase(mItems.begin() + index);
    modifiedSignal(this, OvFoundation::eAttributeValueRemoved, "Items", index);
    return value;
  }

  static void initializeType()
  {
    using OvFoundation::createMemberMethod;
    // Must run before the editor is given a list, since getObjectType() dereferences msType, and
    // finalizeType() must wait until no list is in use.
    msType = new OvFoundation::OvType("OvPickyList", OvFoundation::OvObject::msType, 0);
    OvFoundation::OvType& type = *msType;
    type.pushMethod("getItem", createMemberMethod<OvPickyList>(&OvPickyList::getItem));
    type.pushMethod("setItem", createMemberMethod<OvPickyList>(&OvPickyList::setItem));
    type.pushMethod("editItem", createMemberMethod<OvPickyList>(&OvPickyList::editItem));
    type.pushMethod("getNbItems", createMemberMethod<OvPickyList>(&OvPickyList::getNbItems));
    type.pushMethod("insertItem", createMemberMethod<OvPickyList>(&OvPickyList::insertItem));
    type.pushMethod("removeItem", createMemberMethod<OvPickyList>(&OvPickyList::removeItem));
    // The attribute is put together from the methods looked up by name, so they have to be pushed
    // first.
    type.pushAttribute("Items",
                       new OvFoundation::OvClassAttributeContainer(
                           type.getMethod("getItem"), type.getMethod("setItem"), type.getMethod("editItem"),
                           type.getMethod("getNbItems"), type.getMethod("insertItem"), type.getMethod("removeItem")));
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvFoundation::OvType* msType = nullptr;
  std::vector<double> mItems;
  // The positions at which the list takes no element.
  std::vector<unsigned> mRefused;
};

// A list owning the objects it holds, which refuses them at the positions given. As the
// engine's containers do, a child removed without being destroyed is handed to the caller.
class OvPickyChildren : public OvFoundation::OvObject
{
public:
  // Ends the children still in the list; one taken out without being destroyed belongs to whoever
  // removed it.
  ~OvPickyChildren() override
  {
    for (OvFoundation::OvObject* child : mChildren)
      child->destroy();
  }
  const OvFoundation::OvType& getObjectType() const override { return *msType; }

  OvFoundation::OvObject* getChild(unsigned index) const
  {
    return index < mChildren.size() ? mChildren[index] : nullptr;
  }
  // Replaces the pointer without destroying the child that was there, and ignores an index past
  // the end.
  void setChild(OvFoundation::OvObject* child, unsigned index)
  {
    if (index < mChildren.size())
      mChildren[index] = child;
  }
  unsigned getNbChildren() const { return static_cast<unsigned>(mChildren.size()); }
  bool insertChild(OvFoundation::OvObject* child, unsigned index)
  {
    // A null child is refused at any position; the listed positions are compared before the index
    // is limited to the end.
    if (child == nullptr || std::count(mRefused.begin(), mRefused.end(), index) > 0)
      return false;
    index = std::min(index, getNbChildren());
    mChildren.insert(mChildren.begin() + index, child);
    modifiedSignal(this, OvFoundation::eAttributeValueAdded, "Children", index);
    return true;
  }
  // With destroy false the child is returned and becomes the caller's. With destroy true it is
  // destroyed after both signals have gone out, and null is returned, so no pointer to it is
  // handed on.
  OvFoundation::OvObject* removeChild(unsigned index, bool destroy)
  {
    if (index >= mChildren.size())
      return nullptr;
    modifiedSignal(this, OvFoundation::eAttributeValueRemoving, "Children", index);
    OvFoundation::OvObject* child = mChildren[index];
    mChildren.erase(mChildren.begin() + index);
    modifiedSignal(this, OvFoundation::eAttributeValueRemoved, "Children", index);
    if (!destroy)
      return child;
    child->destroy();
    return nullptr;
  }

  static void initializeType()
  {
    using OvFoundation::createMemberMethod;
    msType = new OvFoundation::OvType("OvPickyChildren", OvFoundation::OvObject::msType, 0);
    OvFoundation::OvType& type = *msType;
    type.pushMethod("getChild", createMemberMethod<OvPickyChildren>(&OvPickyChildren::getChild));
    type.pushMethod("setChild", createMemberMethod<OvPickyChildren>(&OvPickyChildren::setChild));
    type.pushMethod("getNbChildren", createMemberMethod<OvPickyChildren>(&OvPickyChildren::getNbChildren));
    type.pushMethod("insertChild", createMemberMethod<OvPickyChildren>(&OvPickyChildren::insertChild));
    type.pushMethod("removeChild", createMemberMethod<OvPickyChildren>(&OvPickyChildren::removeChild));
    // The third place, where OvPickyList gives its edit method, is null: this container offers no
    // reference through which a child pointer could be edited.
    type.pushAttribute("Children", new OvFoundation::OvClassAttributeContainer(
                                       type.getMethod("getChild"), type.getMethod("setChild"), nullptr,
                                       type.getMethod("getNbChildren"), type.getMethod("insertChild"),
                                       type.getMethod("removeChild")));
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvFoundation::OvType* msType = nullptr;
  std::vector<OvFoundation::OvObject*> mChildren;
  std::vector<unsigned> mRefused;
};

TEST_F(OvContextMenuTest, AMoveTheContainerRefusesLeavesTheElementInPlace)
{
  OvPickyList::initializeType();
  {
    // The block ends the list before finalizeType() deletes its type.
    OvPickyList list;
    list.mItems = {1.0, 2.0, 3.0};
    // Element 0 is taken out and refused at position 1, then goes back to position 0, which the
    // list does accept; so the order and the row count are as before.
    list.mRefused = {1};
    mEditor->editObject(&list, {{"", "Items"}});
    show();
    rightClick(mEditor->getModel()->index(0, 0, rowOf("Items")), "MoveDownAction");
    EXPECT_EQ(list.mItems, (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(mEditor->getModel()->rowCount(rowOf("Items")), 3);
    // The same move without the refusal goes through, which shows that the refusal alone held the
    // element back.
    list.mRefused.clear();
    rightClick(mEditor->getModel()->index(0, 0, rowOf("Items")), "MoveDownAction");
    EXPECT_EQ(list.mItems, (std::vector<double>{2.0, 1.0, 3.0}));
    mEditor->editObject(nullptr);
  }
  OvPickyList::finalizeType();
}

// A move whose element the container takes neither at its new place nor back at its old one
// is not lost silently: the report tells which element left the container. An object element
// is not ended by the editor, which cannot tell whether the container owned it.
TEST_F(OvContextMenuTest, AnElementRefusedAtBothPlacesIsReported)
{
  struct Case
  {
    const char* name;
    int row;
    const char* action;
    std::vector<unsigned> refused;
    std::vector<int> kept; // the elements left, by their place before the move
    // A "%" in a report stands for the container's name, so the same rows serve the numbers and
    // the objects.
    std::vector<std::string> reports;
  };
  // Moving element 0 down with positions 0 and 1 refused loses it and leaves the old elements 1
  // and 2; moving element 2 up with 1 and 2 refused leaves 0 and 1. The first row, where the way
  // back is open, must give no report at all.
  const Case cases[] = {
      {"down, refused at the new place only", 0, "MoveDownAction", {1}, {0, 1, 2}, {}},
      {"down, refused at both places",
       0,
       "MoveDownAction",
       {0, 1},
       {1, 2},
       {"OvQAttributeItemDelegate::moveElementDownSlot() : The container '%' took element 0 neither at position 1 "
        "nor back at position 0; the element was removed."}},
      {"up, refused at both places",
       2,
       "MoveUpAction",
       {1, 2},
       {0, 1},
       {"OvQAttributeItemDelegate::moveElementUpSlot() : The container '%' took element 2 neither at position 1 "
        "nor back at position 2; the element was removed."}},
  };
  // Takes the reports by value, so the table keeps its "%" for the second use. Each report must
  // contain one, since replace() throws when find() gives no position.
  const auto named = [](std::vector<std::string> reports, const std::string& container) {
    for (std::string& report : reports)
      report.replace(report.find('%'), 1, container);
    return reports;
  };
  OvPickyList::initializeType();
  OvPickyChildren::initializeType();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      SCOPED_TRACE("numbers");
      OvPickyList list;
      list.mItems = {1.0, 2.0, 3.0};
      mEditor->editObject(&list, {{"", "Items"}});
      ASSERT_NO_FATAL_FAILURE(show());
      list.mRefused = c.refused;
      rightClick(mEditor->getModel()->index(c.row, 0, rowOf("Items")), c.action);
      std::vector<double> expected;
      // The element from place k was created with the value 1 + k, so the places {1, 2} stand for
      // {2.0, 3.0}.
      for (const int k : c.kept)
        expected.push_back(1.0 + k);
      EXPECT_EQ(list.mItems, expected);
      EXPECT_EQ(mEditor->getModel()->rowCount(rowOf("Items")), int(expected.size()));
      EXPECT_EQ(takeReports(), named(c.reports, "Items"));
      mEditor->editObject(nullptr);
    }
    {
      SCOPED_TRACE("objects");
      OvPickyChildren children;
      std::vector<OvFoundation::OvObject*> made;
      for (const char* name : {"First", "Second", "Third"}) {
        OvDynamicObject* child = OvDynamicObject::create();
        child->setName(name);
        made.push_back(child);
      }
      // Filled directly and not through insertChild(), so no signal is sent; this has to happen
      // before the editor shows the list.
      children.mChildren = made;
      // Objects have no field editor of their own: their rows are asked for.
      mEditor->setOptions(mEditor->getOptions() | OvQAttributeEditor::eAcceptAnyValueType);
      mEditor->editObject(&children, {{"", "Children"}});
      ASSERT_TRUE(rowOf("Children").isValid());
      ASSERT_NO_FATAL_FAILURE(show());
      children.mRefused = c.refused;
      // Starts before the click, so that an object ended during the move would be noticed.
      OvFoundation::OvObjectEndWatch ends;
      rightClick(mEditor->getModel()->index(c.row, 0, rowOf("Children")), c.action);
      std::vector<OvFoundation::OvObject*> expected;
      for (const int k : c.kept)
        expected.push_back(made[size_t(k)]);
      EXPECT_EQ(children.mChildren, expected);
      EXPECT_EQ(mEditor->getModel()->rowCount(rowOf("Children")), int(expected.size()));
      EXPECT_EQ(takeReports(), named(c.reports, "Children"));
      // No object ended; those the list no longer holds are this test's to end.
      for (OvFoundation::OvObject* child : made) {
        // Asked before the child is destroyed here, since that would count as an end too. Children
        // still in the list are left to its destructor.
        EXPECT_FALSE(ends.hasEnded(child));
        if (std::count(expected.begin(), expected.end(), child) == 0)
          child->destroy();
      }
      // Lets go of the list before it leaves its scope and destroys its children.
      mEditor->editObject(nullptr);
    }
  }
  OvPickyChildren::finalizeType();
  OvPickyList::finalizeType();
}

// One row of the test below: bytes put on the clipboard under the format name of a colour although
// they do not hold one.
struct OvForeignClipboardCase
{
  const char* name;
  QByteArray bytes;
};

// Adds the parameter to the menu fixture, so the rows run with a fresh editor each.
class OvForeignClipboardTest : public OvContextMenuTest, public ::testing::WithParamInterface<OvForeignClipboardCase>
{
};

TEST_P(OvForeignClipboardTest, ForeignBytesAreRefusedWithAReport)
{
  OvDynamicObject* object = OvDynamicObject::create();
  ASSERT_TRUE(object->addAttribute(true, "Tint", OvField(OvColor(0.0f, 1.0f, 0.0f)), false, false));
  mEditor->editObject(object);
  show();
  QMimeData* data = new QMimeData();
  // The format name is the right one, so the bytes reach the paste action and have to be refused
  // when they are read, not by a disabled entry.
  data->setData(QStringLiteral("OvFieldOvColorField"), GetParam().bytes);
  // The clipboard takes ownership of the data, so the test does not delete it.
  QGuiApplication::clipboard()->setMimeData(data);
  rightClick(rowOf("Tint"), "PasteAction");
  // The colour on the row is still the green it began with: a failed read writes nothing, not even
  // a default colour.
  EXPECT_EQ(object->getAttributeValue("Tint").getValue<OvColor>(), OvColor(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(takeReports(), std::vector<std::string>{"OvQAttributeItemDelegate::pasteAttributeSlot() : The clipboard "
                                                    "does not hold a value of type 'OvColorField'."});
  mEditor.reset();
  object->destroy();
}

// The noise is given with its length because it begins with a zero byte, at which a length taken
// from the text would stop. The last row holds well-formed bytes of an int, so it is the type that
// must be noticed and not just broken data.
INSTANTIATE_TEST_SUITE_P(Rows, OvForeignClipboardTest,
                         ::testing::Values(OvForeignClipboardCase{"Empty", QByteArray()},
                                           OvForeignClipboardCase{"Text", QByteArray("hello from another program")},
                                           OvForeignClipboardCase{"BinaryNoise", QByteArray("\x00\xff\x10{{\"", 7)},
                                           OvForeignClipboardCase{
                                               "AnotherType",
                                               OvQAttributeItemDelegate::writeClipboardValue(OvField(int(3)))}),
                         [](const ::testing::TestParamInfo<OvForeignClipboardCase>& info) { return info.param.name; });

// A value copied from one object goes into every object of a shared row, whether they agreed
// before or not; plain text from another program is no value to paste.
TEST_F(OvContextMenuTest, APasteReachesEveryObjectOfTheRow)
{
  OvDynamicObject* source = OvDynamicObject::create();
  ASSERT_TRUE(source->addAttribute(true, "Size", OvField(9), false, false));
  std::vector<OvDynamicObject*> targets;
  // The first two targets agree on 1 and the third differs with 4, which gives one agreeing and
  // one disagreeing pair.
  for (int size : {1, 1, 4}) {
    targets.push_back(OvDynamicObject::create());
    ASSERT_TRUE(targets.back()->addAttribute(true, "Size", OvField(size), false, false));
  }
  mEditor->editObject(source);
  show();
  rightClick(rowOf("Size"), "CopyAction");
  for (const std::vector<OvFoundation::OvObject*>& objects :
       {std::vector<OvFoundation::OvObject*>{targets[0], targets[1]},
        std::vector<OvFoundation::OvObject*>{targets[0], targets[2]}}) {
    // Puts the start values back, since the paste of the round before has left 9 in the pair it
    // edited.
    for (OvDynamicObject* target : targets)
      target->setAttributeValue("Size", OvField(target == targets[2] ? 4 : 1));
    mEditor->editObjects(objects, {{"", "Size"}});
    mEditor->expandAll();
    // Objects that disagree have no value of theirs to copy.
    const bool agreeing = objects[1] == targets[1];
    EXPECT_EQ(rightClick(rowOf("Size"), "PasteAction"),
              (std::vector<std::string>{agreeing ? "CopyAction" : "CopyAction(disabled)", "PasteAction"}));
    for (OvFoundation::OvObject* object : objects)
      EXPECT_EQ(static_cast<OvDynamicObject*>(object)->getAttributeValue("Size").getValue<int>(), 9);
  }
  // Reset to 1 for the second round and not part of that round's pair, so a 9 here would mean the
  // paste had reached an object not shown.
  EXPECT_EQ(targets[1]->getAttributeValue("Size").getValue<int>(), 1);

  // Plain text carries no field format, so Paste is disabled although "12" could be read as a
  // number. Both objects hold 9 by now, which is why Copy is enabled.
  QGuiApplication::clipboard()->setText(QStringLiteral("12"));
  mEditor->editObjects({targets[0], targets[2]}, {{"", "Size"}});
  EXPECT_EQ(rightClick(rowOf("Size"), "PasteAction"),
            (std::vector<std::string>{"CopyAction", "PasteAction(disabled)"}));
  EXPECT_EQ(targets[0]->getAttributeValue("Size").getValue<int>(), 9);
  mEditor.reset();
  source->destroy();
  for (OvDynamicObject* target : targets)
    target->destroy();
}

// Copy and Paste on element rows take and write that element alone.
TEST_F(OvContextMenuTest, AnElementIsCopiedAndPastedAlone)
{
  OvTestWidget widget;
  widget.mValues = {1.0, 2.0, 3.0};
  mEditor->editObject(&widget, {{"", "Values"}});
  show();
  // The 3.0 of element 2 is written over element 0 while the other two stay: {1, 2, 3} becomes {3,
  // 2, 3}.
  rightClick(mEditor->getModel()->index(2, 0, rowOf("Values")), "CopyAction");
  rightClick(mEditor->getModel()->index(0, 0, rowOf("Values")), "PasteAction");
  EXPECT_EQ(widget.mValues, (std::vector<double>{3.0, 2.0, 3.0}));
}

// The program turns the editor to other objects while a row's menu is up: the action then
// chosen changes neither the objects the menu was opened on nor the ones now shown.
TEST_F(OvContextMenuTest, TheActionsOfARowGoneUnderItsMenuChangeNothing)
{
  struct Case
  {
    const char* action;
    int element; // the row right-clicked: an element, or the container for -1
  };
  // "MoveUpAction" is absent because element 0, the one clicked, does not offer it.
  const Case cases[] = {{"AddElementAction", -1},   {"ClearAction", -1},        {"AddElementAction", 0},
                        {"InsertElementAction", 0}, {"RemoveElementAction", 0}, {"MoveDownAction", 0},
                        {"CopyAction", 0},          {"PasteAction", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " on row " + std::to_string(c.element));
    OvTestWidget opened;
    OvTestWidget other;
    opened.mValues = {1.0, 2.0, 3.0};
    other.mValues = {7.0, 8.0, 9.0};
    mEditor->editObject(&opened, {{"", "Values"}});
    show();
    // Puts 3.0 on the clipboard, so that Paste is enabled in the menu and the final check has a
    // known value to paste.
    rightClick(mEditor->getModel()->index(2, 0, rowOf("Values")), "CopyAction");
    const QModelIndex row = c.element < 0 ? rowOf("Values") : mEditor->getModel()->index(c.element, 0, rowOf("Values"));
    // The callback runs after the menu opened and before the action is triggered, which is when
    // the rows behind the menu go away.
    const std::vector<std::string> names = rightClick(row, c.action, [this, &other]() {
      mEditor->editObject(&other, {{"", "Values"}});
      mEditor->expandAll();
    });
    // Without this the test would pass for the wrong reason if the menu did not hold the action at
    // all.
    EXPECT_NE(std::find(names.begin(), names.end(), c.action), names.end());
    EXPECT_EQ(opened.mValues, (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(other.mValues, (std::vector<double>{7.0, 8.0, 9.0}));
    // The rows now shown act on the objects now shown.
    rightClick(mEditor->getModel()->index(0, 0, rowOf("Values")), "PasteAction");
    // The pasted value is still the 3.0 from before the menu, so in the "CopyAction" case this
    // also shows that copying from a row that is gone left the clipboard alone.
    EXPECT_EQ(other.mValues, (std::vector<double>{3.0, 8.0, 9.0}));
    mEditor->editObject(nullptr);
  }
}

// The program removes an element before the one whose menu is up: the action then chosen
// acts on the element the menu was opened on, now one row up.
TEST_F(OvContextMenuTest, AnElementMovedUpUnderItsMenuIsTheOneActedOn)
{
  struct Case
  {
    const char* action;
    std::vector<double> after;
  };
  // The menu is opened on 3.0 at index 2; once 1.0 is removed the list is {2, 3} and 3.0 stands at
  // index 1. Removing it leaves {2}, moving it up gives {3, 2}, and inserting puts a 0.0 before
  // it. An action that kept the old index would point past the end.
  const Case cases[] = {
      {"RemoveElementAction", {2.0}}, {"MoveUpAction", {3.0, 2.0}}, {"InsertElementAction", {2.0, 0.0, 3.0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    OvTestWidget widget;
    widget.mValues = {1.0, 2.0, 3.0};
    mEditor->editObject(&widget, {{"", "Values"}});
    show();
    const OvFoundation::OvAttributeInterface* values = widgetAttribute("Values");
    // Removed through the attribute, as the program would do it, and not by a change of mValues
    // behind the editor's back.
    rightClick(mEditor->getModel()->index(2, 0, rowOf("Values")), c.action, [values, &widget]() {
      OvField removed;
      values->removeValue(&widget, removed, 0, false);
    });
    EXPECT_EQ(widget.mValues, c.after);
    mEditor->editObject(nullptr);
  }
}

// The menu of a category row offers the three category actions, tells the host which
// category it is for, and each action opens or closes the categories as it says.
TEST_F(OvContextMenuTest, CategoryMenusExpandAndCollapseTheCategories)
{
  struct Case
  {
    const char* action;
    std::vector<bool> before; // Alpha, Beta, Gamma expanded
    std::vector<bool> after;
  };
  // All the actions are chosen on Beta. "ExpandCategoryAction" is expected to open Alpha as well,
  // so it acts on all the categories and not just on the one clicked.
  const Case cases[] = {
      {"ExpandCategoryAction", {false, false, true}, {true, true, true}},
      {"CollapseAllCategoriesAction", {true, true, false}, {false, false, false}},
      // The category clicked opens, also when it was closed; the others close.
      {"CollapseAllOtherCategoriesAction", {true, false, true}, {false, true, false}},
  };
  OvDynamicObject* object = OvDynamicObject::create();
  for (const char* category : {"Alpha", "Beta", "Gamma"}) {
    const std::string name = std::string("In") + category;
    ASSERT_TRUE(object->addAttribute(true, name, OvField(1), false, false));
    // Categories come from metadata on the attributes; one attribute in each gives three rows to
    // open and close.
    object->editAttribute(name)->setMetaData(std::string("category=") + category + ";");
  }
  mEditor->setOptions(OvQAttributeEditor::eDisplayCategories);
  mEditor->editObject(object);
  show();
  std::vector<std::pair<std::vector<OvFoundation::OvObject*>, std::string>> told;
  // Records what the signal says, so that the objects and the category name can be checked after
  // the menu is gone.
  QObject::connect(mEditor.get(), &OvQAttributeEditor::categoryContextMenuPopup,
                   [&told](std::vector<OvFoundation::OvObject*> objects, std::string name, QMenu*) {
                     told.emplace_back(objects, name);
                   });
  const char* const categories[] = {"Alpha", "Beta", "Gamma"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // Sets the starting state anew, since the action of the case before has changed it.
    for (int i = 0; i < 3; ++i)
      mEditor->setExpanded(rowOf(categories[i]), c.before[i]);
    told.clear();
    EXPECT_EQ(rightClick(rowOf("Beta"), c.action),
              (std::vector<std::string>{"ExpandCategoryAction", "CollapseAllCategoriesAction",
                                        "CollapseAllOtherCategoriesAction"}));
    std::vector<bool> expanded;
    for (const char* category : categories)
      expanded.push_back(mEditor->isExpanded(rowOf(category)));
    EXPECT_EQ(expanded, c.after);
    // One right-click must tell the host exactly once.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, std::vector<OvFoundation::OvObject*>{object});
    EXPECT_EQ(told[0].second, "Beta");
  }
  mEditor.reset();
  object->destroy();
}

// Before a row's menu shows, the host is told the row's objects, attribute, element and name
// and may add its own actions; a menu left without any action is not shown.
TEST_F(OvContextMenuTest, TheHostSeesEachAttributeMenuAndMayAddToIt)
{
  struct Case
  {
    const char* name;
    const char* metaData; // of the widget's "Values"
    int element;          // the element row clicked, or -1 for the container row
    bool hostAdds;
    std::vector<std::string> shown;
    // For the container row itself there is no element, which is told as ~0u, the largest unsigned
    // value.
    unsigned told; // element index the host is told
  };
  // A read-only container has no actions of its own, so its menu shows just what the host adds, or
  // does not appear at all.
  const Case cases[] = {
      {"element",
       "",
       1,
       true,
       {"AddElementAction", "InsertElementAction", "RemoveElementAction", "ClearAction", "MoveUpAction",
        "MoveDownAction", "CopyAction", "PasteAction(disabled)", "HostAction"},
       1u},
      {"container", "", -1, true, {"AddElementAction", "ClearAction", "HostAction"}, ~0u},
      {"read-only container, host adds", "read_only=true;", -1, true, {"HostAction"}, ~0u},
      {"read-only container, host adds nothing", "read_only=true;", -1, false, {"<no menu>"}, ~0u},
  };
  const std::string previous = widgetAttribute("Values")->getMetaData();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setMetaData(widgetAttribute("Values"), c.metaData);
    // Whatever an earlier test copied is removed, so that Paste is disabled in the element case
    // for certain.
    QGuiApplication::clipboard()->clear();
    OvTestWidget widget;
    widget.mValues = {1.0, 2.0, 3.0};
    mEditor.reset(new OvQAttributeEditor());
    mEditor->resize(500, 400);
    mEditor->editObject(&widget, {{"", "Values"}});
    ASSERT_NO_FATAL_FAILURE(show());
    struct Told
    {
      std::vector<OvFoundation::OvObject*> objects;
      const OvFoundation::OvAttributeInterface* attribute;
      unsigned index;
      std::string name;
    };
    std::vector<Told> told;
    const bool hostAdds = c.hostAdds;
    QObject::connect(mEditor.get(), &OvQAttributeEditor::attributeContextMenuPopup,
                     [&told, hostAdds](std::vector<OvFoundation::OvObject*> objects,
                                       OvFoundation::OvAttributeInterface* attribute, unsigned index, std::string name,
                                       QMenu* menu) {
                       told.push_back({objects, attribute, index, name});
                       // The action gets an object name because rightClick() lists actions by that
                       // name and not by their text.
                       if (hostAdds)
                         menu->addAction(QStringLiteral("Host"))->setObjectName(QStringLiteral("HostAction"));
                     });
    const QModelIndex row = c.element < 0 ? rowOf("Values") : mEditor->getModel()->index(c.element, 0, rowOf("Values"));
    EXPECT_EQ(rightClick(row, ""), c.shown);
    // Checked for the case without a menu as well: the host has to be asked before it can be known
    // that the menu stays empty.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].objects, std::vector<OvFoundation::OvObject*>{&widget});
    EXPECT_EQ(told[0].attribute, widgetAttribute("Values"));
    EXPECT_EQ(told[0].index, c.told);
    EXPECT_EQ(told[0].name, "Values");
    // No action was chosen, so opening the menu and telling the host must leave the values alone.
    EXPECT_EQ(widget.mValues, (std::vector<double>{1.0, 2.0, 3.0}));
    mEditor.reset();
  }
  setMetaData(widgetAttribute("Values"), previous);
}

// Remove and Clear ask the container to destroy what they remove only when its metadata says
// "destroyonremove".
TEST_F(OvContextMenuTest, RemovalsDestroyTheirValuesOnlyWhenTheMetadataSaysSo)
{
  using Removal = OvTestWidget::OvRemoval;
  struct Case
  {
    const char* metaData;
    bool destroy;
  };
  // The default, an explicit false and an explicit true, so that merely naming the key is not
  // taken for a yes.
  const Case cases[] = {{"", false}, {"destroyonremove=false;", false}, {"destroyonremove=true;", true}};
  const std::string previous = widgetAttribute("Values")->getMetaData();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.metaData);
    setMetaData(widgetAttribute("Values"), c.metaData);
    OvTestWidget widget;
    widget.mValues = {1.0, 2.0, 3.0};
    mEditor.reset(new OvQAttributeEditor());
    mEditor->resize(500, 400);
    mEditor->editObject(&widget, {{"", "Values"}});
    ASSERT_NO_FATAL_FAILURE(show());
    // Removes index 1 and leaves {1, 3}; the clear that follows takes the element at index 0
    // twice. The widget should therefore have noted the removals at 1, 0 and 0, all with the same
    // flag.
    rightClick(mEditor->getModel()->index(1, 0, rowOf("Values")), "RemoveElementAction");
    rightClick(rowOf("Values"), "ClearAction");
    EXPECT_TRUE(widget.mValues.empty());
    EXPECT_EQ(widget.mRemovals, (std::vector<Removal>{{1u, c.destroy}, {0u, c.destroy}, {0u, c.destroy}}));
    mEditor.reset();
  }
  // Later tests use the same attribute, so its metadata goes back to what it was.
  setMetaData(widgetAttribute("Values"), previous);
}

} // namespace
} // namespace OvApplication
