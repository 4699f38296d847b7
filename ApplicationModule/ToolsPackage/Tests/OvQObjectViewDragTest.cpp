#include "ToolsPackage/OvQObjectView.h"

#include "OvObjectViewTestSupport.h"

#include "QtIntegration/Tests/OvApplicationTestEnvironment.h"
#include "QtIntegration/Tests/OvXcbTest.h"

#include <QDrag>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <memory>

namespace OvApplication {
namespace {

using Testing::OvApplicationTest;
using Testing::OvViewLeaf;
using Testing::OvViewNode;

// A named object whose single attribute "Held" holds a node.
class OvViewHolder : public OvFoundation::OvObject
{
public:
  explicit OvViewHolder(const std::string& name, OvViewNode* held)
    : mName(name)
    , mHeld(held)
  {
  }
  const OvFoundation::OvType& getObjectType() const override { return *msType; }
  const std::string& getName() const override { return mName; }
  void setName(const std::string& name) override { mName = name; }
  bool hasNameAttribute() const override { return true; }
  OvViewNode* getHeld() const { return mHeld; }
  void setHeld(OvViewNode* held) { mHeld = held; }

  static void initializeType()
  {
    if (msType != nullptr)
      return;
    msType = new OvFoundation::OvType("OvViewHolder", OvFoundation::OvObject::msType, 0);
    msType->pushMethod("getHeld", OvFoundation::createMemberMethod<OvViewHolder>(&OvViewHolder::getHeld));
    msType->pushMethod("setHeld", OvFoundation::createMemberMethod<OvViewHolder>(&OvViewHolder::setHeld));
    msType->pushAttribute("Held", new OvFoundation::OvClassAttribute(msType->getMethod("getHeld"),
                                                                     msType->getMethod("setHeld"), nullptr));
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvFoundation::OvType* msType = nullptr;

private:
  std::string mName;
  OvViewNode* mHeld;
};

// Opens the view's protected drag start.
class OvDraggingObjectView : public OvQObjectView
{
public:
  void beginDrag() { startDrag(Qt::MoveAction); }
};

class OvObjectViewDragTest : public OvApplicationTest
{
protected:
  void SetUp() override
  {
    OvApplicationTest::SetUp();
    OvViewLeaf::initializeType();
    OvViewNode::initializeType();
    OvViewHolder::initializeType();
    mView.reset(new OvDraggingObjectView());
    mView->setOptions(16);
    mView->resize(400, 600);
    mView->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mView.get()));
  }
  void TearDown() override
  {
    mView.reset();
    OvViewHolder::finalizeType();
    OvViewNode::finalizeType();
    OvViewLeaf::finalizeType();
    OvApplicationTest::TearDown();
  }

  // Starts a drag of `item` from `source` (the fixture's view when null); `during` runs while
  // the drag is under way (on a platform that runs drags) or just after it was started (on one
  // that ends them at once, as the offscreen one does), with the drag object and its data.
  void drag(QTreeWidgetItem* item, const std::function<void(QDrag*)>& during, OvDraggingObjectView* source = nullptr)
  {
    OvDraggingObjectView* view = source != nullptr ? source : mView.get();
    view->setCurrentItem(item);
    bool ran = false;
    QTimer::singleShot(50, view, [&]() {
      if (QDrag* drag = view->findChild<QDrag*>()) {
        ran = true;
        during(drag);
        QDrag::cancel();
      }
    });
    view->beginDrag();
    if (!ran)
      if (QDrag* drag = view->findChild<QDrag*>()) {
        ran = true;
        during(drag);
      }
    QApplication::processEvents();
    ASSERT_TRUE(ran);
  }

  // Drops `data` on `target` as the platform hands a copy drag to the view (the entry makes
  // the viewport the drag's target, which then receives the move and the drop), the drop
  // then asking for `action`.
  bool drop(QTreeWidgetItem* target, const QMimeData* data, Qt::DropAction action)
  {
    const QPoint at = mView->visualItemRect(target).center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mView->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted()) << "the view's type is proposed";
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mView->viewport(), &move);
    QDropEvent dropped(at, Qt::CopyAction | action, data, Qt::LeftButton, Qt::NoModifier);
    dropped.setDropAction(action);
    dropped.ignore();
    QApplication::sendEvent(mView->viewport(), &dropped);
    return dropped.isAccepted();
  }

  std::unique_ptr<OvDraggingObjectView> mView;
};

TEST_F(OvObjectViewDragTest, DragCarriesTheItemAddressTheNameAndTheIcon)
{
  OvViewNode node("dragged");
  QPixmap blue(32, 32);
  blue.fill(Qt::blue);
  QTreeWidgetItem* item = mView->addRootObject(&node, false);
  item->setIcon(0, QIcon(blue));
  drag(item, [&](QDrag* drag) {
    const QMimeData* data = drag->mimeData();
    ASSERT_NE(nullptr, data);
    const QByteArray bytes = data->data("application/ovobjectitem");
    ASSERT_EQ(static_cast<int>(sizeof(void*)), bytes.size());
    const QTreeWidgetItem* address = nullptr;
    std::memcpy(&address, bytes.constData(), sizeof(address));
    EXPECT_EQ(item, address);
    EXPECT_EQ("dragged", data->text());
    EXPECT_EQ(QSize(16, 16), drag->pixmap().size());
    EXPECT_EQ(QPoint(8, 8), drag->hotSpot());
  });
}

TEST_F(OvObjectViewDragTest, ItemsWithoutAnObjectStartNoDrag)
{
  mView->setOptions(16 | 1);
  OvViewNode node("node");
  QTreeWidgetItem* item = mView->addRootObject(&node, false);
  mView->setCurrentItem(item);
  item->setExpanded(true);
  ASSERT_GT(item->childCount(), 0);
  // A container attribute has no single value holding an object.
  mView->setCurrentItem(item->child(0));
  mView->beginDrag();
  EXPECT_EQ(nullptr, mView->findChild<QDrag*>());
  QApplication::processEvents();
}

// Runs on a platform that carries drags within the process (X11 on Xvfb): the drop names
// its source, so the payload is honoured.
class OvObjectViewDragXcbTest : public OvObjectViewDragTest
{
};

TEST_F(OvObjectViewDragXcbTest, RealDragsMoveObjectsIntoCompatibleContainers)
{
  OV_SKIP_UNLESS_ON_XCB();
  OvViewNode target("target"), other("other");
  OvViewNode moved("moved");
  OvViewLeaf leaf("leaf");
  QTreeWidgetItem* targetItem = mView->addRootObject(&target, false);
  QTreeWidgetItem* otherItem = mView->addRootObject(&other, false);
  QTreeWidgetItem* movedItem = mView->addRootObject(&moved, false);
  QTreeWidgetItem* leafItem = mView->addRootObject(&leaf, false);

  struct
  {
    const char* name;
    QTreeWidgetItem* target;
    Qt::DropAction action;
  } refused[] = {{"onto itself", movedItem, Qt::CopyAction},
                 {"onto an object without a container", leafItem, Qt::CopyAction},
                 {"a link", targetItem, Qt::LinkAction}};
  for (const auto& row : refused) {
    drag(movedItem, [&](QDrag* drag) { EXPECT_FALSE(drop(row.target, drag->mimeData(), row.action)) << row.name; });
    EXPECT_TRUE(target.list(OvViewNode::eChildren).empty()) << row.name;
    EXPECT_EQ(nullptr, movedItem->parent()) << row.name;
  }

  drag(movedItem, [&](QDrag* drag) { EXPECT_TRUE(drop(targetItem, drag->mimeData(), Qt::MoveAction)); });
  // The first shown container that takes nodes, at the end.
  const std::vector<OvViewNode*> held[] = {target.list(OvViewNode::eChildren), target.list(OvViewNode::eSpares)};
  EXPECT_EQ(1u, held[0].size() + held[1].size());
  EXPECT_EQ(std::vector<unsigned>{0xFFFFFFFFu}, target.mInsertIndices);
  EXPECT_EQ(targetItem, movedItem->parent());
  EXPECT_EQ(targetItem->childCount() - 1, targetItem->indexOfChild(movedItem)) << "the last child";
  EXPECT_EQ(3, mView->topLevelItemCount());

  // An item is never dropped below itself.
  drag(targetItem, [&](QDrag* drag) { EXPECT_FALSE(drop(movedItem, drag->mimeData(), Qt::CopyAction)); });
  EXPECT_TRUE(moved.list(OvViewNode::eChildren).empty());

  // A payload naming an item that is gone is ignored.
  drag(otherItem, [&](QDrag* drag) {
    QMimeData copy;
    copy.setData("application/ovobjectitem", drag->mimeData()->data("application/ovobjectitem"));
    delete otherItem;
    EXPECT_FALSE(drop(targetItem, &copy, Qt::CopyAction));
  });
  EXPECT_EQ(1u, target.mInsertIndices.size());
}

// An item dropped from another view brings the items below it: the view they now stand in
// follows their objects, so that an ended object takes its item away there too.
TEST_F(OvObjectViewDragXcbTest, ItemsFromAnotherViewFollowTheirObjectsInTheirNewView)
{
  OV_SKIP_UNLESS_ON_XCB();
  OvViewNode target("target"), moved("moved");
  auto* below = new OvViewNode("below");
  moved.add(OvViewNode::eChildren, below);
  auto source = std::make_unique<OvDraggingObjectView>();
  source->setOptions(16);
  source->resize(300, 300);
  source->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(source.get()));
  QTreeWidgetItem* targetItem = mView->addRootObject(&target, false);
  QTreeWidgetItem* movedItem = source->addRootObject(&moved, false);
  movedItem->setExpanded(true);
  ASSERT_EQ(1, movedItem->childCount());
  ASSERT_EQ("<below>", movedItem->child(0)->text(0));

  drag(
      movedItem, [&](QDrag* drag) { EXPECT_TRUE(drop(targetItem, drag->mimeData(), Qt::MoveAction)); }, source.get());
  ASSERT_EQ(targetItem, movedItem->parent());
  ASSERT_EQ(mView.get(), movedItem->treeWidget());
  EXPECT_EQ(0, source->topLevelItemCount());
  ASSERT_EQ(1, movedItem->childCount());

  moved.remove(OvViewNode::eChildren, below);
  delete below;
  EXPECT_EQ(0, movedItem->childCount()) << "the ended object's item goes";
}

// An attribute item drags the object its attribute holds: the drop adds that object, the one
// the drag names, and shows it under the target; the attribute item stays with its owner.
TEST_F(OvObjectViewDragXcbTest, AnAttributeItemDropsTheObjectItsAttributeHolds)
{
  OV_SKIP_UNLESS_ON_XCB();
  mView->setOptions(16 | 1);
  OvViewNode target("target"), held("held");
  OvViewHolder holder("holder", &held);
  QTreeWidgetItem* targetItem = mView->addRootObject(&target, false);
  QTreeWidgetItem* holderItem = mView->addRootObject(&holder, false);
  holderItem->setExpanded(true);
  ASSERT_EQ(1, holderItem->childCount());
  QTreeWidgetItem* attributeItem = holderItem->child(0);
  ASSERT_EQ("Held", attributeItem->text(0));

  drag(attributeItem, [&](QDrag* drag) {
    EXPECT_EQ("held", drag->mimeData()->text());
    EXPECT_TRUE(drop(targetItem, drag->mimeData(), Qt::MoveAction));
  });
  const std::vector<OvViewNode*> added[] = {target.list(OvViewNode::eChildren), target.list(OvViewNode::eSpares)};
  EXPECT_EQ((std::vector<OvViewNode*>{&held}), added[0].empty() ? added[1] : added[0]);
  EXPECT_EQ(holderItem, attributeItem->parent()) << "the attribute item stays with its owner";
  ASSERT_GT(targetItem->childCount(), 0);
  EXPECT_EQ("<held>", targetItem->child(targetItem->childCount() - 1)->text(0));
}

// A drop onto an open item: the target announces the added value and the view reads the
// attribute again under the target while the drop is under way. With attribute items that
// read replaces the attribute item and the items below it, the dragged one among them when it
// stood there; without, it adds an item for the object beside the one the drop moves there.
TEST_F(OvObjectViewDragXcbTest, DropsOntoAnOpenItemShowTheObjectOnce)
{
  OV_SKIP_UNLESS_ON_XCB();
  struct
  {
    const char* name;
    unsigned options;
    bool fromBelowTheTarget; // else from the top level, the target holding nothing before
  } rows[] = {{"attribute items, dragged from below the target", 16 | 1, true},
              {"objects, dragged from the top level", 16, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    mView->setOptions(row.options);
    OvViewNode target("target"), moved("moved");
    QTreeWidgetItem* targetItem = mView->addRootObject(&target, false);
    // The container the drop adds to.
    const OvFoundation::OvAttributeInterface* container =
        dynamic_cast<OvQObjectViewItem*>(targetItem)
            ->getCompatibleParentAttribute(&moved, OvFoundation::OvAttributeInterface::eContainerAttribute);
    ASSERT_NE(nullptr, container);
    const auto list =
        container == OvViewNode::msType->getAttribute("Children") ? OvViewNode::eChildren : OvViewNode::eSpares;
    QTreeWidgetItem* draggedItem = nullptr;
    if (row.fromBelowTheTarget) {
      target.add(list, &moved);
      targetItem->setExpanded(true);
      for (int i = 0; i < targetItem->childCount(); ++i)
        if (targetItem->child(i)->text(0) == OvViewNode::cNames[list]) {
          targetItem->child(i)->setExpanded(true);
          draggedItem = targetItem->child(i)->child(0);
        }
    } else {
      targetItem->setExpanded(true);
      draggedItem = mView->addRootObject(&moved, false);
    }
    ASSERT_NE(nullptr, draggedItem);
    ASSERT_EQ("<moved>", draggedItem->text(0));

    drag(draggedItem, [&](QDrag* drag) { EXPECT_TRUE(drop(targetItem, drag->mimeData(), Qt::MoveAction)); });
    EXPECT_EQ(row.fromBelowTheTarget ? 2u : 1u, target.list(list).size());
    QStringList shown;
    for (QTreeWidgetItemIterator it(mView.get()); *it != nullptr; ++it)
      if ((*it)->text(0) == "<moved>")
        shown << ((*it)->parent() != nullptr ? (*it)->parent()->text(0) : QString("top level"));
    EXPECT_EQ(QStringList{row.fromBelowTheTarget ? OvViewNode::cNames[list] : "<target>"}, shown);
    mView->clearRootObjects();
  }
}

TEST_F(OvObjectViewDragTest, DropsFromOutsideTheProcessAreIgnored)
{
  OvViewNode target("target"), moved("moved");
  QTreeWidgetItem* targetItem = mView->addRootObject(&target, false);
  QTreeWidgetItem* movedItem = mView->addRootObject(&moved, false);
  QByteArray payload;
  drag(movedItem, [&](QDrag* drag) { payload = drag->mimeData()->data("application/ovobjectitem"); });
  // The same bytes, but no drag of this process under way: the drop names no source.
  QMimeData data;
  data.setData("application/ovobjectitem", payload);
  EXPECT_FALSE(drop(targetItem, &data, Qt::CopyAction));
  EXPECT_TRUE(target.mInsertIndices.empty());
  EXPECT_EQ(nullptr, movedItem->parent());
  QMimeData garbage;
  garbage.setData("application/ovobjectitem", "1234");
  EXPECT_FALSE(drop(targetItem, &garbage, Qt::CopyAction));
  EXPECT_TRUE(target.mInsertIndices.empty());
}

} // namespace
} // namespace OvApplication
