/*
 * Checks reference counting at two levels: a class that derives from the counter directly, and an
 * existing class wrapped by a template that adds the count. Each test object reports its end
 * outside itself, in an integer or a log owned by the test, because the object can no longer be
 * read once its last reference is gone. The tests therefore declare that counter or log before the
 * object and its pointers. The wrapped objects also log how they end, which tells the destroy()
 * path from a plain delete.
 */
#include "ObjectPackage/OvDelete.h"
#include "ObjectPackage/OvObjectRefCounted.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvReferenceCounted.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace OvFoundation;

namespace {

// Counts its own destructions, so that a test sees a double end as well as a missing one.
class Counted : public OvReferenceCounted
{
public:
  explicit Counted(int* nbDestroyed = nullptr)
    : mNbDestroyed(nbDestroyed)
  {
  }
  ~Counted() override
  {
    if (mNbDestroyed)
      ++*mNbDestroyed;
  }

private:
  // Belongs to the test and must outlive the object; null means that the end is not counted.
  int* mNbDestroyed;
};

TEST(OvReferenceCounted, CopyStartsWithoutOwnersAndAssignmentKeepsTheTargetsOwners)
{
  // These objects live on the stack, so their references are never dropped: dropping the last one
  // would end an object that its scope also destroys.
  Counted source;
  source.addReference();
  source.addReference();

  Counted copy(source);
  EXPECT_EQ(copy.getNbReferences(), 0u);

  Counted target;
  target.addReference();
  // The source holds two references and the target one. A count copied along with the value would
  // read 2 here and the target would wait for an owner that does not exist.
  target = source;
  EXPECT_EQ(target.getNbReferences(), 1u);
  EXPECT_EQ(source.getNbReferences(), 2u);
}

TEST(OvReferenceCounted, OnlyTheCallThatDropsTheLastReferenceEndsTheObject)
{
  int nbDestroyed = 0;
  Counted* object = new Counted(&nbDestroyed);
  for (int i = 0; i < 3; ++i)
    object->addReference();
  EXPECT_EQ(object->getNbReferences(), 3u);

  // The count goes 3, 2, 1 with false each time, then the third call returns true. After that the
  // object is gone, so only the local counter may be read.
  EXPECT_FALSE(object->removeReference());
  EXPECT_FALSE(object->removeReference());
  EXPECT_EQ(object->getNbReferences(), 1u);
  EXPECT_EQ(nbDestroyed, 0);
  EXPECT_TRUE(object->removeReference());
  EXPECT_EQ(nbDestroyed, 1);
}

TEST(OvReferenceCounted, DroppingAnUnheldReferenceKeepsTheCountAtZero)
{
  int nbDestroyed = 0;
  Counted* object = new Counted(&nbDestroyed);
  EXPECT_FALSE(object->removeReference());
  EXPECT_EQ(object->getNbReferences(), 0u);
  EXPECT_EQ(nbDestroyed, 0);

  // The object still ends normally through its first real owner.
  object->addReference();
  EXPECT_TRUE(object->removeReference());
  EXPECT_EQ(nbDestroyed, 1);
}

// Two threads copy and drop pointers to one object while the main thread lets go of it: the
// last drop happens on either thread, and exactly one of them must end the object.
TEST(OvReferenceCounted, ConcurrentCopiesAndDropsEndTheObjectExactlyOnce)
{
  // The last drop happens once a round, so the rounds repeat that race 200 times, while the 2000
  // passes keep both threads changing the count.
  const int nbRounds = 200;
  const int nbCopies = 2000;
  for (int round = 0; round < nbRounds; ++round) {
    std::atomic<int> nbDestroyed{0};
    struct Shared : public OvReferenceCounted
    {
      explicit Shared(std::atomic<int>* counter)
        : mCounter(counter)
      {
      }
      ~Shared() override { ++*mCounter; }
      std::atomic<int>* mCounter;
    };

    OvRCPointer<Shared> mainPointer(new Shared(&nbDestroyed));
    std::atomic<int> nbReady{0};
    std::atomic<bool> go{false};
    // The pointer is taken by value, so each thread owns a reference for its whole run and the
    // count cannot reach zero inside the loop. The other variables are captured by reference,
    // which the joins below make valid.
    auto work = [&](OvRCPointer<Shared> own) {
      ++nbReady;
      while (!go.load())
        std::this_thread::yield();
      for (int i = 0; i < nbCopies; ++i) {
        OvRCPointer<Shared> copy(own);
        OvRCPointer<Shared> second;
        second = copy;
      }
    };
    std::thread first(work, mainPointer);
    std::thread second(work, mainPointer);
    while (nbReady.load() < 2)
      std::this_thread::yield();
    // Both threads already hold their own pointer here. Letting go before the start signal leaves
    // the workers as the only owners, so the final drop is theirs.
    mainPointer = OvRCPointer<Shared>();
    go = true;
    first.join();
    second.join();
    // Read after both joins, when no pointer is left: 0 would mean a leaked object, 2 a double
    // end.
    ASSERT_EQ(nbDestroyed.load(), 1) << "round " << round;
  }
}

// A stand-in for an engine object: its destroy() announces the end, then deletes.
class Announcer
{
public:
  explicit Announcer(std::vector<std::string>* log = nullptr)
    : mLog(log)
  {
  }
  Announcer(const Announcer&) = default;
  Announcer& operator=(const Announcer&) = default;

  // Logs before deleting, since neither the name nor the log pointer can be read afterwards.
  virtual void destroy()
  {
    if (mLog)
      mLog->push_back("destroy requested " + mName);
    delete this;
  }

  std::string mName;
  std::vector<std::string>* mLog;

protected:
  // Protected, so outside code cannot delete an Announcer and has to call destroy(); virtual, so
  // the delete there also runs the derived destructors.
  virtual ~Announcer()
  {
    if (mLog)
      mLog->push_back("destroyed " + mName);
  }
};

class CountedAnnouncer : public OvObjectRefCounted<Announcer>
{
};

TEST(OvObjectRefCounted, LastReferenceEndsTheObjectThroughDestroy)
{
  std::vector<std::string> log;
  CountedAnnouncer* object = new CountedAnnouncer;
  object->mLog = &log;
  object->mName = "a";
  {
    OvRCPointer<CountedAnnouncer> first(object);
    OvRCPointer<CountedAnnouncer> second(first);
    EXPECT_EQ(object->getNbReferences(), 2u);
  }
  // Leaving the block drops the count from 2 to 1 without a log entry, then to 0, which gives
  // exactly these two lines in this order.
  EXPECT_EQ(log, (std::vector<std::string>{"destroy requested a", "destroyed a"}));
}

TEST(OvObjectRefCounted, CopiesAndAssignmentsCarryTheValueButNotTheOwners)
{
  std::vector<std::string> log;
  CountedAnnouncer* source = new CountedAnnouncer;
  source->mLog = &log;
  source->mName = "source";
  OvRCPointer<CountedAnnouncer> sourceOwner(source);

  CountedAnnouncer* copy = new CountedAnnouncer(*source);
  EXPECT_EQ(copy->mName, "source");
  EXPECT_EQ(copy->getNbReferences(), 0u);
  copy->mName = "copy";

  // The target gets no log of its own: the assignment copies mLog with the name, which is why its
  // end shows up in the same log below.
  CountedAnnouncer* target = new CountedAnnouncer;
  OvRCPointer<CountedAnnouncer> targetOwner(target);
  OvRCPointer<CountedAnnouncer> secondTargetOwner(target);
  *target = *source;
  EXPECT_EQ(target->mName, "source");
  EXPECT_EQ(target->getNbReferences(), 2u);
  target->mName = "target";

  // The copy never had an owner, so no pointer would end it. The target outlives the reset of its
  // first owner and ends with the second.
  copy->destroy();
  targetOwner = OvRCPointer<CountedAnnouncer>();
  secondTargetOwner = OvRCPointer<CountedAnnouncer>();
  sourceOwner = OvRCPointer<CountedAnnouncer>();
  EXPECT_EQ(log, (std::vector<std::string>{"destroy requested copy", "destroyed copy", "destroy requested target",
                                           "destroyed target", "destroy requested source", "destroyed source"}));
}

// With the delete policy the object ends without announcing it.
class PublicAnnouncer : public Announcer
{
public:
  // Makes the destructor public again, so that code outside the class can delete the object
  // directly.
  ~PublicAnnouncer() override {}
};

TEST(OvObjectRefCounted, DeletePolicyEndsTheObjectWithoutDestroy)
{
  std::vector<std::string> log;
  auto* object = new OvObjectRefCounted<PublicAnnouncer, OvDelete<PublicAnnouncer>>;
  object->mLog = &log;
  object->mName = "d";
  OvRCPointer<OvObjectRefCounted<PublicAnnouncer, OvDelete<PublicAnnouncer>>> owner(object);
  // Drops the only reference. A "destroy requested d" entry in the log would show that the end
  // went through destroy().
  owner = nullptr;
  EXPECT_EQ(log, std::vector<std::string>{"destroyed d"});
}

} // namespace
