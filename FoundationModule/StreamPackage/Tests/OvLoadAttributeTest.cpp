/*
 * Checks the load and save attributes: how their types are registered and made, their defaults and
 * properties, and what copying, assigning and cloning do to post-processes. Each test runs between
 * SetUp, which initializes the classes, and TearDown, which finalizes them in reverse order. A
 * post-process that counts its living instances shows whether two attributes hold the same object
 * or separate ones. That counter is shared by the whole program, so SetUp zeroes it and TearDown
 * expects it back at zero.
 */
#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvException.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvCodecPostProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

// Counts the living post-processes, so that sharing and cloning can be told apart.
class OvTestPostProcess : public OvCodecPostProcess
{
public:
  explicit OvTestPostProcess(int tag)
    : mTag(tag)
  {
    ++msAlive;
  }
  // clone() goes through this constructor, so it has to count as well; otherwise the destructor
  // would take msAlive below zero.
  OvTestPostProcess(const OvTestPostProcess& other)
    : OvCodecPostProcess(other)
    , mTag(other.mTag)
  {
    ++msAlive;
  }

  OvCodecPostProcess* clone() const override { return new OvTestPostProcess(*this); }
  bool process(std::vector<OvObject*>&) override { return true; }

  inline static int msAlive = 0;
  int mTag;

protected:
  // Protected, so a test can neither delete a post-process nor put one on the stack; its end is
  // left to the pointers and attributes that hold it.
  ~OvTestPostProcess() override { --msAlive; }
};

// The cast is unchecked: the pointer must be non-null and hold an OvTestPostProcess.
int tagOf(const OvLoadAttribute::OvPostProcessPointer& postProcess)
{
  return static_cast<const OvTestPostProcess*>(postProcess.getPointer())->mTag;
}

class OvLoadAttributeTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // OvType comes first because the other classes register their types with it, and OvObject
    // precedes the two attributes because it is their parent type.
    OvType::initializeClass();
    OvException::initializeClass();
    OvFieldManager::initializeClass();
    OvObject::initializeClass();
    OvLoadAttribute::initializeClass();
    OvSaveAttribute::initializeClass();
    OvTestPostProcess::msAlive = 0;
  }

  void TearDown() override
  {
    // The test's own pointers went out of scope with its body, so a count above zero here means
    // that a post-process outlived its holders.
    EXPECT_EQ(0, OvTestPostProcess::msAlive);
    OvSaveAttribute::finalizeClass();
    OvLoadAttribute::finalizeClass();
    OvObject::finalizeClass();
    OvFieldManager::finalizeClass();
    OvException::finalizeClass();
    OvType::finalizeClass();
  }
};

} // namespace

TEST_F(OvLoadAttributeTest, TypesAreRegisteredWithTheirConstructor)
{
  struct Case
  {
    const char* name;
    const OvType* type;
  };
  // Filled inside the test, after SetUp, so that the msType values are read once the types exist.
  const std::vector<Case> cases = {{"OvLoadAttribute", OvLoadAttribute::msType},
                                   {"OvSaveAttribute", OvSaveAttribute::msType}};
  for (const Case& c : cases) {
    ASSERT_NE(nullptr, c.type) << c.name;
    EXPECT_EQ(c.type, OvType::getType(c.name));
    EXPECT_EQ(OvObject::msType, c.type->getParent());
    EXPECT_EQ(0u, c.type->getVersion());
    ASSERT_EQ(1u, c.type->getNbConstructors());
    OvType::OvNamedMethodVector constructors;
    c.type->getConstructors(constructors);
    EXPECT_EQ(c.name, constructors[0].first);

    // Both ways of making an object are tried: by type name with an argument list, and from the
    // type itself.
    OvObject* made = OvObject::create(c.name, {});
    ASSERT_NE(nullptr, made) << c.name;
    EXPECT_EQ(c.type, &made->getObjectType());
    made->destroy();
    OvObject* factoryMade = OvObject::create(*c.type);
    ASSERT_NE(nullptr, factoryMade) << c.name;
    EXPECT_EQ(c.type, &factoryMade->getObjectType());
    factoryMade->destroy();
  }
  // The two types are siblings under OvObject, so a cast to the other one must give null.
  OvObject* object = OvObject::create("OvLoadAttribute");
  EXPECT_NE(nullptr, OvLoadAttribute::cast(object));
  EXPECT_EQ(nullptr, OvSaveAttribute::cast(object));
  object->destroy();
}

TEST_F(OvLoadAttributeTest, DefaultsAndProperties)
{
  OvRCPointer<OvLoadAttribute> attribute(new OvLoadAttribute);
  EXPECT_EQ(nullptr, attribute->mRequestedType);
  EXPECT_TRUE(attribute->mPreferredCodecs.empty());
  EXPECT_FALSE(attribute->mOnlyPreferredCodecs);
  EXPECT_EQ(-1, attribute->mMaxNbObjects);
  EXPECT_EQ(0u, attribute->getNbPostProcess());

  // Asking for an absent name inserts nothing.
  EXPECT_TRUE(attribute->getPropertyValue("WorldFrame").isEmpty());
  EXPECT_FALSE(attribute->hasProperty("WorldFrame"));
  EXPECT_TRUE(attribute->getPropertyNames().empty());

  attribute->setPropertyValue("WorldFrame", OvField(1));
  // A second value under the same name replaces the first, even one of another field type, and the
  // name is listed once.
  attribute->setPropertyValue("WorldFrame", OvField(std::string("local")));
  EXPECT_TRUE(attribute->hasProperty("WorldFrame"));
  EXPECT_EQ(std::vector<std::string>{"WorldFrame"}, attribute->getPropertyNames());
  EXPECT_EQ(OvField(std::string("local")), attribute->getPropertyValue("WorldFrame"));
}

TEST_F(OvLoadAttributeTest, CopiesShareThePostProcessesAndClonesCloneThem)
{
  OvRCPointer<OvLoadAttribute> original(new OvLoadAttribute);
  original->mRequestedType = OvObject::msType;
  original->mPreferredCodecs = {"OvKOCodec", "OvKOZCodec"};
  original->mOnlyPreferredCodecs = true;
  original->mMaxNbObjects = 2;
  original->setPropertyValue("Scale", OvField(2.0));
  original->pushPostProcess(OvLoadAttribute::OvPostProcessPointer(new OvTestPostProcess(1)));
  original->pushPostProcess(OvLoadAttribute::OvPostProcessPointer(new OvTestPostProcess(2)));
  // A null post-process is not added: the count stays 2, and asking for index 2, one past the end,
  // gives a null pointer.
  original->pushPostProcess(OvLoadAttribute::OvPostProcessPointer());
  ASSERT_EQ(2u, original->getNbPostProcess());
  EXPECT_FALSE(original->getPostProcess(2));
  EXPECT_EQ(2, OvTestPostProcess::msAlive);

  OvRCPointer<OvLoadAttribute> copy(new OvLoadAttribute(*original.getPointer()));
  OvRCPointer<OvLoadAttribute> assigned(new OvLoadAttribute);
  *assigned = *original;
  OvRCPointer<OvLoadAttribute> cloned(original->clone());
  for (const OvRCPointer<OvLoadAttribute>* result : {&copy, &assigned, &cloned}) {
    const OvLoadAttribute& attribute = **result;
    EXPECT_EQ(OvObject::msType, attribute.mRequestedType);
    EXPECT_EQ(original->mPreferredCodecs, attribute.mPreferredCodecs);
    EXPECT_TRUE(attribute.mOnlyPreferredCodecs);
    EXPECT_EQ(2, attribute.mMaxNbObjects);
    EXPECT_EQ(OvField(2.0), attribute.getPropertyValue("Scale"));
    ASSERT_EQ(2u, attribute.getNbPostProcess());
    EXPECT_EQ(1, tagOf(attribute.getPostProcess(0)));
    EXPECT_EQ(2, tagOf(attribute.getPostProcess(1)));
    // The reference count is not copied: taking over the original's 1 and then adding the new
    // owner would give 2.
    EXPECT_EQ(1u, attribute.getNbReferences());
  }
  // Copies share the objects, which still name the attribute they were pushed on.
  EXPECT_EQ(original->getPostProcess(0), copy->getPostProcess(0));
  EXPECT_EQ(original->getPostProcess(1), assigned->getPostProcess(1));
  // The clone holds its own two, owned by it.
  EXPECT_EQ(4, OvTestPostProcess::msAlive);
  // Two objects shared by three attributes plus two made by clone() give the 4 living ones.
  for (unsigned i = 0; i < 2; ++i) {
    EXPECT_NE(original->getPostProcess(i), cloned->getPostProcess(i));
    EXPECT_EQ(cloned.editPointer(), cloned->getPostProcess(i)->getLoadAttribute());
    EXPECT_EQ(original.editPointer(), original->getPostProcess(i)->getLoadAttribute());
  }

  // The clone was the only holder of its two, so the count falls from 4 to 2.
  cloned = OvRCPointer<OvLoadAttribute>();
  EXPECT_EQ(2, OvTestPostProcess::msAlive);
  // Clearing the original ends nothing yet, because copy and assigned still hold the same two
  // objects.
  original->clearPostProcess();
  EXPECT_EQ(0u, original->getNbPostProcess());
  EXPECT_EQ(2, OvTestPostProcess::msAlive);
  // With the last holders gone both objects end, which TearDown confirms.
  copy = OvRCPointer<OvLoadAttribute>();
  assigned = OvRCPointer<OvLoadAttribute>();
}

TEST_F(OvLoadAttributeTest, SaveAttributesCopyTheirProperties)
{
  OvRCPointer<OvSaveAttribute> original(new OvSaveAttribute);
  original->setPropertyValue("Compress", OvField(true));
  OvRCPointer<OvSaveAttribute> cloned(original->clone());
  OvRCPointer<OvSaveAttribute> assigned(new OvSaveAttribute);
  // Set before the assignment to show that assigning replaces the whole property set and does not
  // merge into it.
  assigned->setPropertyValue("Other", OvField(1));
  *assigned = *original;
  for (const OvRCPointer<OvSaveAttribute>* result : {&cloned, &assigned}) {
    EXPECT_EQ(OvField(true), (*result)->getPropertyValue("Compress"));
    EXPECT_FALSE((*result)->hasProperty("Other"));
    EXPECT_EQ(OvSaveAttribute::msType, &(*result)->getObjectType());
  }
}

TEST_F(OvLoadAttributeTest, NullIsOneSharedDefaultThatNoOwnerEnds)
{
  const OvLoadAttribute& loadNull = OvLoadAttribute::null();
  EXPECT_EQ(&loadNull, &OvLoadAttribute::null());
  EXPECT_EQ(-1, loadNull.mMaxNbObjects);
  EXPECT_EQ(&OvSaveAttribute::null(), &OvSaveAttribute::null());
  {
    // Each owner raises the count from 1 to 2 and lowers it again on leaving the block. The
    // remaining reference keeps the shared object alive.
    OvRCPointer<OvLoadAttribute> owner(const_cast<OvLoadAttribute*>(&loadNull));
    OvRCPointer<OvSaveAttribute> saveOwner(const_cast<OvSaveAttribute*>(&OvSaveAttribute::null()));
  }
  EXPECT_EQ(1u, OvLoadAttribute::null().getNbReferences());
  EXPECT_EQ(1u, OvSaveAttribute::null().getNbReferences());
  OvRCPointer<OvLoadAttribute> cloned(loadNull.clone());
  EXPECT_NE(&loadNull, cloned.getPointer());
}
