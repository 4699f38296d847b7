/*
 * Checks a manager that keeps registered elements in order, finds them by name or by pointer, and
 * announces each arrival and departure through a signal. Elements note their own deletion in a
 * shared list, which shows who deleted what and in which order. The second half compares an owning
 * manager, which deletes its elements, with one that only borrows them and reports those left at
 * its end.
 */
#include "ObjectPackage/OvManager.h"

#include "OvReportCollector.h"

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvSlot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace OvManagerTestCases {
namespace {

// An element that records the order of the deletions it takes part in.
struct OvNamedElement
{
  // `deleted` may be null, in which case nothing is noted; otherwise the list must outlive the
  // element.
  OvNamedElement(const std::string& name, std::vector<std::string>* deleted)
    : mName(name)
    , mDeleted(deleted)
  {
  }
  ~OvNamedElement()
  {
    if (mDeleted != nullptr)
      mDeleted->push_back(mName);
  }
  const std::string& getName() const { return mName; }

  std::string mName;
  std::vector<std::string>* mDeleted;
};

typedef OvFoundation::OvManager<OvNamedElement> Manager;

class OvElementEvents : public OvFoundation::OvHasSlots
{
public:
  // Notes the name with a sign, so one list shows both signals in the order they fired.
  void added(OvNamedElement* element) { mEvents.push_back("+" + element->getName()); }
  void removed(OvNamedElement* element) { mEvents.push_back("-" + element->getName()); }
  std::vector<std::string> mEvents;
};

TEST(OvManagerTest, RegistrationOrderLookupsAndAnnouncements)
{
  Manager manager;
  OvElementEvents events;
  manager.elementAdded.connect(
      OvFoundation::OvSlot1<OvElementEvents, OvNamedElement*>(&events, &OvElementEvents::added));
  manager.elementRemoved.connect(
      OvFoundation::OvSlot1<OvElementEvents, OvNamedElement*>(&events, &OvElementEvents::removed));
  // `other` has the same name as `a` on purpose: the manager accepts both.
  OvNamedElement a("a", nullptr), b("b", nullptr), other("a", nullptr), stranger("s", nullptr);
  EXPECT_TRUE(manager.isEmpty());
  manager.registerElement(&a);
  manager.registerElement(&b);
  manager.registerElement(&other);
  EXPECT_EQ(manager.getNbElements(), 3u);
  // The first element registered under a name wins, so "a" gives 0 although `other` sits at 2.
  // Case counts.
  EXPECT_EQ(manager.findElement("a"), 0);
  EXPECT_EQ(manager.findElement("A"), -1);
  EXPECT_EQ(manager.findElement(&other), 2);
  EXPECT_EQ(manager.findElement(&stranger), -1);
  EXPECT_EQ(manager.editElement("b"), &b);
  EXPECT_EQ(manager.getElement("missing"), nullptr);
  EXPECT_EQ(manager.getElement(2u), &other);

  manager.unregisterElement(&a);
  EXPECT_EQ(manager.editElement("a"), &other);
  // An element that is not registered is still announced as removed.
  manager.unregisterElement(&stranger);
  EXPECT_EQ(manager.getNbElements(), 2u);
  EXPECT_EQ(events.mEvents, (std::vector<std::string>{"+a", "+b", "+a", "-a", "-s"}));
  // Emptied by hand, because these elements are destroyed before the manager, which was declared
  // first.
  manager.unregisterElement(&b);
  manager.unregisterElement(&other);
}

class OvManagerReportTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvFoundation::OvType::initializeClass();
    OvFoundation::OvException::initializeClass();
    reports.install(8);
  }
  void TearDown() override
  {
    // Collecting stops before the exception class is finalized, the reverse of SetUp.
    reports.uninstall();
    OvFoundation::OvException::finalizeClass();
    OvFoundation::OvType::finalizeClass();
  }
  OvFoundation::Testing::OvReportCollector reports;
};

TEST_F(OvManagerReportTest, OwningManagersDeleteLastFirstOthersReportWhatIsLeft)
{
  std::vector<std::string> deleted;
  {
    Manager owning(true);
    for (const char* name : {"x", "y", "z"})
      owning.registerElement(new OvNamedElement(name, &deleted));
  }
  EXPECT_EQ(deleted, (std::vector<std::string>{"z", "y", "x"}));
  EXPECT_TRUE(reports.take().empty());

  auto kept = std::make_unique<OvNamedElement>("kept", &deleted);
  // Forgets z, y and x, so an empty list below proves that the borrowing manager deleted nothing.
  deleted.clear();
  {
    Manager borrowing;
    borrowing.registerElement(kept.get());
  }
  EXPECT_TRUE(deleted.empty());
  EXPECT_EQ(reports.take(), std::vector<std::string>{"All elements registered within the manager were not correctly "
                                                     "destroyed before its own destruction."});
  Manager emptied;
  emptied.registerElement(new OvNamedElement("w", &deleted));
  // Asked explicitly, even a manager that does not own its elements deletes them.
  emptied.deleteElements();
  EXPECT_TRUE(emptied.isEmpty());
  EXPECT_EQ(deleted, std::vector<std::string>{"w"});
}

} // namespace
} // namespace OvManagerTestCases
