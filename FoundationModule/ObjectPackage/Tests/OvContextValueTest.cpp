#include "ObjectPackage/OvContextValue.h"

#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvContextValueTestCases {

using namespace OvFoundation;

// A context object (a view, say) of the test's own.
class OvTestContext : public OvObject
{
public:
  OvTestContext() = default;
};

class OvContextValueTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvType::initializeClass();
    OvException::initializeClass();
    mReports.install(16);
    OvFieldManager::initializeClass();
    OvObject::initializeClass();
  }
  void TearDown() override
  {
    OvObject::finalizeClass();
    OvFieldManager::finalizeClass();
    EXPECT_TRUE(mReports.take().empty());
    mReports.uninstall();
    OvException::finalizeClass();
    OvType::finalizeClass();
  }
  OvFoundation::Testing::OvReportCollector mReports;
};

TEST_F(OvContextValueTest, EditMakesTheEntryWithTheDefaultAndGetDoesNot)
{
  OvContextValue<int> values(-1);
  OvTestContext* view = new OvTestContext;
  EXPECT_EQ(values.get(view), -1);
  EXPECT_EQ(values.getNbValues(), 0u);
  EXPECT_EQ(values.edit(view), -1);
  EXPECT_EQ(values.getNbValues(), 1u);
  values.edit(view) = 4;
  EXPECT_EQ(values.get(view), 4);
  EXPECT_EQ(values.edit(nullptr), -1) << "a null context has an entry of its own";
  EXPECT_EQ(values.getNbValues(), 2u);
  view->destroy();
  EXPECT_EQ(values.getNbValues(), 1u);
}

// Destroyed through destroy() or deleted outright, each of many contexts takes its entry
// along and leaves the others' values as they were, past the few entries held in place.
TEST_F(OvContextValueTest, EachDestroyedContextTakesOnlyItsEntry)
{
  for (bool useDestroy : {true, false}) {
    SCOPED_TRACE(useDestroy ? "destroy" : "delete");
    OvContextValue<double> values(-1.0);
    std::vector<OvTestContext*> views;
    for (int i = 0; i < 7; ++i) {
      views.push_back(new OvTestContext);
      values.edit(views.back()) = double(i);
    }
    for (int i : {1, 5, 0}) {
      if (useDestroy)
        views[i]->destroy();
      else
        delete views[i];
      views[i] = nullptr;
    }
    EXPECT_EQ(values.getNbValues(), 4u);
    for (int i : {2, 3, 4, 6})
      EXPECT_EQ(values.get(views[i]), double(i));
    for (OvTestContext* view : views)
      if (view != nullptr)
        view->destroy();
    EXPECT_EQ(values.getNbValues(), 0u);
  }
}

// Only the two kinds of destruction take a context's entry: the other changes a context
// announces leave its value.
TEST_F(OvContextValueTest, ChangesOtherThanDestructionKeepTheEntry)
{
  OvTestContext* view = new OvTestContext;
  OvContextValue<int> values(-1);
  values.edit(view) = 4;
  for (OvObjectModificationType type : {eAttributeModified, eAttributeValueModified, eAttributeValueAdded}) {
    SCOPED_TRACE(int(type));
    view->modifiedSignal(view, type, "Name", 0);
    ASSERT_EQ(values.getNbValues(), 1u);
    EXPECT_EQ(values.get(view), 4);
  }
  view->modifiedSignal(view, eObjectDestroyRequested, "", 0);
  EXPECT_EQ(values.getNbValues(), 0u) << "a destruction announced takes it";
  view->destroy();
}

TEST_F(OvContextValueTest, ACopyForgetsTheContextsItCopiedWhenTheyGo)
{
  OvTestContext* view = new OvTestContext;
  OvTestContext* kept = new OvTestContext;
  std::unique_ptr<OvContextValue<int>> copy;
  OvContextValue<int> assigned(0);
  {
    OvContextValue<int> values(-1);
    values.edit(view) = 3;
    values.edit(kept) = 8;
    copy = std::make_unique<OvContextValue<int>>(values);
    assigned = values;
  }
  EXPECT_EQ(copy->get(view), 3);
  EXPECT_EQ(assigned.get(kept), 8);
  EXPECT_EQ(assigned.getDefaultValue(), -1);
  view->destroy();
  EXPECT_EQ(copy->getNbValues(), 1u);
  EXPECT_EQ(assigned.getNbValues(), 1u);
  EXPECT_EQ(copy->get(kept), 8);
  copy.reset();
  // The holders that went first left no slot on the context's signal.
  kept->destroy();
  EXPECT_EQ(assigned.getNbValues(), 0u);
}

} // namespace OvContextValueTestCases
