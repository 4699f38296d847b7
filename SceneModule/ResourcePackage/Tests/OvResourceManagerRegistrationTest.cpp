/*
 * Checks with GoogleTest what the resource manager's classes register with the reflection system.
 * A table gives the expected base class, methods and attributes of each class, and a parameterized
 * test runs once per row. The other tests go through the registered records, by invoking a method,
 * creating an object by name or setting an attribute, and compare the outcome with direct C++
 * calls. They share the manager singleton, so a test that changes its policy or a pool's limit
 * puts the old value back.
 */
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvSignal.h"
#include "ResourcePackage/OvCacheDataLoaderItem.h"
#include "ResourcePackage/OvCacheLODSet.h"
#include "ResourcePackage/OvCacheLevelDescription.h"
#include "ResourcePackage/OvCacheSorter.h"
#include "ResourcePackage/OvGeometryLoaderItem.h"
#include "ResourcePackage/OvImageLoaderItem.h"
#include "ResourcePackage/OvObjectLoaderItem.h"
#include "ResourcePackage/OvObjectResourceCacheData.h"
#include "ResourcePackage/OvResourceCacheData.h"
#include "ResourcePackage/OvResourceCachePolicy.h"
#include "ResourcePackage/OvResourceLoaderItem.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/OvResourceManagerPool.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvField;
using OvFoundation::OvLoadAttribute;
using OvFoundation::OvObject;
using OvFoundation::OvRCPointer;
using OvFoundation::OvType;
using OvFoundation::OvURL;

namespace {

typedef OvCacheDataLoaderItem I;
typedef OvResourceCachePolicy P;
typedef OvResourceManager M;
typedef OvResourceManagerPool Pool;

// Change a row together with the registration of its class. The flag after the number is false for
// exactly the five classes that AbstractAndSingletonTypesMakeNothingByName expects not to be
// creatable, so the two lists must agree. An attribute entry holds its name, its getter and its
// setter, and both methods also appear in the method list. typeid keeps the const of a pointee, so
// const P* and P* are different results here, but it drops references: typeid(M&) equals
// typeid(M), and the row for get cannot tell the two apart.
const std::vector<OvClassRows> gResourceManagerRows = {
    {"OvCacheDataLoaderItem",
     "OvResourceLoaderItem",
     0,
     false,
     {method("getResourceURL", {}, typeid(OvURL)), method("getData", {}, typeid(OvResourceCacheData*)),
      method("setData", {&typeid(OvResourceCacheData*)}),
      method("getLoadAttribute", {}, typeid(const OvLoadAttribute*)),
      method("editLoadAttribute", {}, typeid(OvLoadAttribute*)),
      method("setLoadAttribute", {&typeid(const OvLoadAttribute*)}), method("getResourceKey", {}, typeid(std::string)),
      method("isInResourceManager", {}, typeid(bool)), method("isUpdated", {}, typeid(bool))},
     {},
     {}},
    {"OvCacheLevelDescription",
     "OvObject",
     0,
     true,
     {constructor({}, typeid(OvCacheLevelDescription*), "create")},
     {},
     {}},
    {"OvCacheLODSet", "OvObject", 2, true, {constructor({}, typeid(OvCacheLODSet*), "create")}, {}, {}},
    {"OvGeometryLoaderItem",
     "OvCacheDataLoaderItem",
     0,
     true,
     {constructor({}, typeid(OvGeometryLoaderItem*))},
     {},
     {}},
    {"OvImageLoaderItem", "OvCacheDataLoaderItem", 0, true, {constructor({}, typeid(OvImageLoaderItem*))}, {}, {}},
    {"OvObjectLoaderItem",
     "OvResourceLoaderItem",
     0,
     true,
     {constructor({&typeid(OvURL)}, typeid(OvObjectLoaderItem*)), constructor({}, typeid(OvObjectLoaderItem*))},
     {},
     {}},
    // The 64-bit rows carry the width the class declares.
    {"OvObjectResourceCacheData",
     "OvResourceCacheData",
     0,
     true,
     {constructor({&typeid(OvObject*)}, typeid(OvObjectResourceCacheData*), "create"),
      method("getResourceSize", {}, typeid(uint64_t)), method("setResourceSize", {&typeid(uint64_t)})},
     {},
     {}},
    {"OvResourceCacheData", "OvGraphicsObject", 0, false, {}, {}, {}},
    {"OvResourceCachePolicy",
     "OvObject",
     0,
     true,
     {constructor({}, typeid(P*), "create"), method("getNbMaxLoads", {}, typeid(uint32_t)),
      method("getNbLoadsPerPoolUpgrade", {}, typeid(uint32_t)), method("setNbMaxLoads", {&typeid(uint32_t)}),
      method("setNbLoadsPerPoolUpgrade", {&typeid(uint32_t)}), method("getNbEvictionsPerUpdate", {}, typeid(uint32_t)),
      method("setNbEvictionsPerUpdate", {&typeid(uint32_t)}), method("getOverCommitRatio", {}, typeid(double)),
      method("setOverCommitRatio", {&typeid(double)})},
     {},
     {{"NbMaxLoads", "getNbMaxLoads", "setNbMaxLoads"},
      {"NbLoadsPerPoolUpgrade", "getNbLoadsPerPoolUpgrade", "setNbLoadsPerPoolUpgrade"},
      {"NbEvictionsPerUpdate", "getNbEvictionsPerUpdate", "setNbEvictionsPerUpdate"},
      {"OverCommitRatio", "getOverCommitRatio", "setOverCommitRatio"}}},
    {"OvResourceLoaderItem", "OvObject", 0, false, {}, {}, {}},
    {"OvResourceManager",
     "OvObject",
     0,
     false,
     {method("isMRUEnabled", {}, typeid(bool)),
      method("enableMRU", {&typeid(bool)}),
      method("getCachePolicy", {}, typeid(const P*)),
      method("setCachePolicy", {&typeid(P*)}),
      method("getNbPushedLoads", {}, typeid(unsigned)),
      method("getResourceCacheEntry", {&typeid(OvURL)}, typeid(OvRCPointer<OvResourceCacheEntry>)),
      method("update", {}),
      method("updateLoads", {}),
      method("resetUpdateTimeStamp", {}),
      staticMethod("get", {}, typeid(M&)),
      method("getNbPools", {}, typeid(unsigned)),
      method("getPool", {&typeid(unsigned)}, typeid(const Pool*)),
      method("editPool", {&typeid(unsigned)}, typeid(Pool*)),
      method("getUpdateInterval", {}, typeid(int)),
      method("setUpdateInterval", {&typeid(int)}),
      method("synchronousLoad", {&typeid(OvURL)}),
      method("getNbRequestedLoads", {}, typeid(unsigned)),
      method("getNbDoneLoads", {}, typeid(unsigned)),
      method("getNbPendingLoads", {}, typeid(unsigned)),
      method("setThreadsEnabled", {&typeid(bool)}),
      method("threadsEnabled", {}, typeid(bool))},
     {},
     {{"UpdateInterval", "getUpdateInterval", "setUpdateInterval"}}},
    {"OvResourceManagerPool",
     "OvObject",
     0,
     false,
     {method("setMaxMemory", {&typeid(int64_t)}), method("getMaxMemory", {}, typeid(int64_t)),
      method("getUsedMemory", {}, typeid(int64_t)), method("getCommittedMemory", {}, typeid(int64_t)),
      method("getFreeMemory", {}, typeid(int64_t)), method("getNbEntriesInMRUList", {}, typeid(unsigned)),
      method("getNbEntriesInMemory", {}, typeid(unsigned)), method("shareMemory", {&typeid(Pool*)}),
      method("unshareMemory", {}, typeid(bool)), method("editSorter", {}, typeid(OvCacheSorter*)),
      method("getSorter", {}, typeid(const OvCacheSorter*))},
     {},
     {}},
};

// Empty on purpose: it only binds OvClassRows as the parameter type, so that GetParam() returns a
// row of the table.
class OvResourceManagerRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};

// Calls the named method of the object's type with the arguments; the result field.
OvField call(OvObject& object, const char* name, const std::vector<OvField>& arguments = {}, bool* called = nullptr)
{
  const OvFoundation::OvMethod* record = object.getObjectType().getMethod(name);
  // An ASSERT macro returns without a value and so cannot be used in a function that returns an
  // OvField. A missing record is therefore noted as a failure and execution goes on, which is why
  // the next step tests the pointer again before it invokes.
  EXPECT_NE(record, nullptr) << name;
  OvField result;
  const bool done = record != nullptr && record->invoke(&object, result, arguments);
  // A caller that passes called judges a refused call itself. Without it a refusal fails the test.
  // A name with no record fails in both cases.
  if (called != nullptr)
    *called = done;
  else
    EXPECT_TRUE(done) << name;
  return result;
}

} // namespace

TEST_P(OvResourceManagerRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

// Each row becomes a test of its own, named through classRowsName, so a failure points at one
// class.
INSTANTIATE_TEST_SUITE_P(ResourceManagerClasses, OvResourceManagerRegistrationTest,
                         ::testing::ValuesIn(gResourceManagerRows), classRowsName);

TEST(OvResourceManagerRegistrationBlockTest, AbstractAndSingletonTypesMakeNothingByName)
{
  for (const char* name : {"OvCacheDataLoaderItem", "OvResourceCacheData", "OvResourceLoaderItem", "OvResourceManager",
                           "OvResourceManagerPool"}) {
    SCOPED_TRACE(name);
    const OvType* type = OvType::getType(name);
    // The types must be registered and still yield no object. Without this check an unknown name
    // would be dereferenced below; the assertion ends the whole test at the first such name.
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(OvObject::create(*type), nullptr);
  }
}

TEST(OvResourceManagerRegistrationBlockTest, StaticGetAnswersTheSingletonItself)
{
  M* manager = M::get();
  ASSERT_NE(manager, nullptr);
  // Compares addresses, so both ways of reaching the type must lead to the same type object, not
  // to an equal one.
  EXPECT_EQ(&manager->getObjectType(), OvType::getType("OvResourceManager"));
  const OvFoundation::OvMethod* get = M::getType().getStaticMethod("get");
  ASSERT_NE(get, nullptr);
  OvField result;
  // A static method has no object to act on, hence the null first argument.
  ASSERT_TRUE(get->invoke(nullptr, result, {}));
  EXPECT_EQ(result.toOvObject(), manager);

  // The policy comes back read-only and is replaced only through its setter.
  OvField policy = call(*manager, "getCachePolicy");
  EXPECT_EQ(policy.toOvObject(), static_cast<const OvObject*>(&manager->getCachePolicy()));
  P* replacement = P::cast(OvObject::create(P::getType()));
  ASSERT_NE(replacement, nullptr);
  // Keeps the replacement alive on the test's side, so it is still valid after the manager has
  // gone back to the previous policy.
  OvRCPointer<P> held(replacement);
  // Taken before the setter runs. Without this reference the manager could drop the last one to
  // its old policy when the replacement goes in, and there would be nothing left to put back.
  const OvRCPointer<P> previous(&manager->editCachePolicy());
  // The argument travels as an OvObject pointer although the row declares P*, so the call also
  // shows that the record accepts the base pointer and hands the setter the derived one.
  call(*manager, "setCachePolicy", {OvField(static_cast<OvObject*>(replacement))});
  EXPECT_EQ(&manager->getCachePolicy(), replacement);
  call(*manager, "setCachePolicy", {OvField(static_cast<OvObject*>(const_cast<P*>(previous.getPointer())))});
  EXPECT_EQ(&manager->getCachePolicy(), const_cast<P*>(previous.getPointer()));
}

TEST(OvResourceManagerRegistrationBlockTest, PoolsAnswerSignedMemoryAndTheirSorterByPointer)
{
  M* manager = M::get();
  ASSERT_NE(manager, nullptr);
  // Pool 0 is used below, so at least one pool must exist already; this test creates none.
  ASSERT_GT(manager->getNbPools(), 0u);
  OvField poolField = call(*manager, "editPool", {OvField(0u)});
  Pool* pool = Pool::cast(poolField.toOvObject());
  ASSERT_EQ(pool, manager->editPool(0));
  EXPECT_EQ(&pool->getObjectType(), OvType::getType("OvResourceManagerPool"));

  // Kept so that the shared pool gets its own limit back once the extreme values have been tried.
  const int64_t before = pool->getMaxMemory();
  // Beyond 32 bits, both ways.
  const int64_t bytes = int64_t(5) << 33;
  call(*pool, "setMaxMemory", {OvField(bytes)});
  OvField max = call(*pool, "getMaxMemory");
  ASSERT_TRUE(max.isOfType<int64_t>());
  EXPECT_EQ(max.getValue<int64_t>(), bytes);
  // A negative limit must keep its sign: passed through an unsigned 32-bit value, -1 would come
  // back as 4,294,967,295.
  call(*pool, "setMaxMemory", {OvField(int64_t(-1))});
  EXPECT_EQ(call(*pool, "getMaxMemory").getValue<int64_t>(), -1);
  pool->setMaxMemory(before);

  OvField sorter = call(*pool, "editSorter");
  // The sorter travels in the field as a plain OvCacheSorter pointer, so it is read with getValue
  // and the exact type, not with toOvObject(). The const getter must yield the const pointer type,
  // which is a different type to the field.
  ASSERT_TRUE(sorter.isOfType<OvCacheSorter*>());
  EXPECT_EQ(sorter.getValue<OvCacheSorter*>(), &pool->editSorter());
  OvField constSorter = call(*pool, "getSorter");
  ASSERT_TRUE(constSorter.isOfType<const OvCacheSorter*>());
  EXPECT_EQ(constSorter.getValue<const OvCacheSorter*>(), &pool->getSorter());
  EXPECT_EQ(call(*pool, "getNbEntriesInMemory").getValue<unsigned>(), pool->getNbEntriesInMemory());
  // Holds for any load state: the entries in memory may not outnumber those in the MRU list.
  EXPECT_LE(pool->getNbEntriesInMemory(), pool->getNbEntriesInMRUList());
}

TEST(OvResourceManagerRegistrationBlockTest, PolicyAttributesWriteThroughTheirSetters)
{
  P* policy = P::cast(OvObject::create(P::getType()));
  ASSERT_NE(policy, nullptr);
  OvRCPointer<P> held(policy);
  // The literals carry the setters' own types, unsigned for the counts and double for the ratio.
  // 1.5 is exact in binary, so the ratio can be compared with plain equality below.
  EXPECT_TRUE(policy->setAttributeValue("NbMaxLoads", OvField(7u)));
  EXPECT_TRUE(policy->setAttributeValue("NbEvictionsPerUpdate", OvField(9u)));
  EXPECT_TRUE(policy->setAttributeValue("OverCommitRatio", OvField(1.5)));
  EXPECT_EQ(policy->getNbMaxLoads(), 7u);
  EXPECT_EQ(policy->getNbEvictionsPerUpdate(), 9u);
  EXPECT_EQ(policy->getOverCommitRatio(), 1.5);
  OvField value;
  // This attribute is not set above, so 20 is the value a new policy starts with. Changing that
  // default means changing this line.
  ASSERT_TRUE(policy->getAttributeValue("NbLoadsPerPoolUpgrade", value));
  EXPECT_EQ(value.getValue<uint32_t>(), 20u);
}

TEST(OvResourceManagerRegistrationBlockTest, CacheDataSizeKeepsAllSixtyFourBits)
{
  OvObjectResourceCacheData* data =
      dynamic_cast<OvObjectResourceCacheData*>(OvObject::create(OvObjectResourceCacheData::getType()));
  // Catches two failures at once, since dynamic_cast gives null both for a null object and for one
  // of another class.
  ASSERT_NE(data, nullptr);
  // The raw pointer is held by this manual reference, which is given up again just before
  // destroy(true) at the end.
  data->addReference();
  EXPECT_EQ(data->getObject(), nullptr);
  // The value is 18,446,744,073,709,551,614. A signed 64-bit reading would show -2, and a double
  // would round it up to 2^64, so only an unsigned 64-bit path returns it unchanged.
  const uint64_t size = std::numeric_limits<uint64_t>::max() - 1;
  call(*data, "setResourceSize", {OvField(size)});
  EXPECT_EQ(data->getResourceSize(), size);
  OvField read = call(*data, "getResourceSize");
  ASSERT_TRUE(read.isOfType<uint64_t>());
  EXPECT_EQ(read.getValue<uint64_t>(), size);
  data->removeReference();
  data->destroy(true);
}

TEST(OvResourceManagerRegistrationBlockTest, CacheDataCreateRefusesObjectsWithoutAWrapperAttribute)
{
  OvType::OvNamedMethodVector constructors;
  // The assertion also guards the index: constructors[0] exists only if the count is right.
  ASSERT_EQ(OvObjectResourceCacheData::getType().getConstructors(constructors), 1u);
  const OvFoundation::OvMethod* create = constructors[0].second;
  OvField result;
  // Null, then an object of a class without "ResourceCacheData".
  ASSERT_TRUE(create->invoke(nullptr, result, {OvField(static_cast<OvObject*>(nullptr))}));
  EXPECT_EQ(result.toOvObject(), nullptr);
  P* policy = P::create();
  // Holds the policy during the call and releases it at the end, as the refused call leaves no
  // wrapper behind to own it.
  OvRCPointer<P> held(policy);
  ASSERT_TRUE(create->invoke(nullptr, result, {OvField(static_cast<OvObject*>(policy))}));
  EXPECT_EQ(result.toOvObject(), nullptr);
}

TEST(OvResourceManagerRegistrationBlockTest, ObjectLoaderItemConstructorsDifferByParameters)
{
  OvType::OvNamedMethodVector constructors;
  // The constructors are told apart by position: index 0 takes a URL and index 1 takes nothing,
  // the same order as in the table row. Swapping the registrations would break both calls below.
  ASSERT_EQ(OvObjectLoaderItem::getType().getConstructors(constructors), 2u);
  const OvURL url("file:///tmp/none.ovk");
  OvField made;
  ASSERT_TRUE(constructors[0].second->invoke(nullptr, made, {OvField(url)}));
  // Takes a reference to the first item before made is reused for the second call, so withURL does
  // not depend on what the field holds later.
  OvRCPointer<OvObjectLoaderItem> withURL(dynamic_cast<OvObjectLoaderItem*>(made.toOvObject()));
  ASSERT_NE(withURL.getPointer(), nullptr);
  EXPECT_EQ(withURL->getResourceURL(), url);
  ASSERT_TRUE(constructors[1].second->invoke(nullptr, made, {}));
  OvRCPointer<OvObjectLoaderItem> empty(dynamic_cast<OvObjectLoaderItem*>(made.toOvObject()));
  ASSERT_NE(empty.getPointer(), nullptr);
  EXPECT_TRUE(empty->getResourceURL().isEmpty());
}

TEST(OvResourceManagerRegistrationBlockTest, OwnSignalsFollowTheModificationSignal)
{
  M* manager = M::get();
  ASSERT_NE(manager, nullptr);
  OvObjectResourceCacheData* data =
      dynamic_cast<OvObjectResourceCacheData*>(OvObject::create(OvObjectResourceCacheData::getType()));
  ASSERT_NE(data, nullptr);
  // The case table below stores bare pointers, so this reference has to last until the loop is
  // done.
  data->addReference();
  struct OvCase
  {
    OvObject* object;
    const char* name;
    OvFoundation::OvSignal* own;
  };
  // The two signals live in different places. preUpdate is a static member, one for the whole
  // class, while loadedSignal belongs to this data object, so its address must be taken from the
  // instance.
  const OvCase cases[] = {{manager, "preUpdate", &M::ovsignal_preUpdate}, {data, "loadedSignal", &data->loadedSignal}};
  for (const OvCase& c : cases) {
    SCOPED_TRACE(c.name);
    // With inherited signals there are two, without them one. Inherited ones come first: index 0
    // is modifiedSignal, index 1 the class's own signal, and index 2, one past the end, gives
    // null.
    EXPECT_EQ(c.object->getNbSignals(true), 2u);
    EXPECT_EQ(c.object->getNbSignals(false), 1u);
    EXPECT_EQ(c.object->editSignal(0u), c.object->editSignal(std::string("modifiedSignal")));
    EXPECT_EQ(c.object->editSignal(1u), c.own);
    EXPECT_EQ(c.object->editSignal(2u), nullptr);
    EXPECT_EQ(c.object->editSignal(std::string(c.name)), c.own);
    EXPECT_EQ(c.object->getSignalName(*c.own), c.name);
    EXPECT_EQ(c.object->getSignalAccess(*c.own), 2u);
    // Whole names only, case kept.
    const std::string name(c.name);
    // Drops the last letter, so "preUpdate" is looked up as "preUpdat", which a prefix match would
    // wrongly accept.
    EXPECT_NE(c.object->editSignal(name.substr(0, name.size() - 1)), c.own);
    std::string upper = name;
    // Works only for a name that starts with a lower-case ASCII letter: 'p' is 112, and 112 - 97 +
    // 65 gives 80, which is 'P'. A new case must start the same way.
    upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
    EXPECT_NE(c.object->editSignal(upper), c.own);
  }
  data->removeReference();
  data->destroy(true);
}
