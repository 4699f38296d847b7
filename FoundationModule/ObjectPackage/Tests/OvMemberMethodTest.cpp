/*
 * Checks descriptors that call a member or static function through the general OvMethod interface,
 * with the target given as an OvObject and the arguments and result carried in OvField values.
 * invoke() answers false when the target or an argument does not fit, and the tests check that the
 * function was then not called. The small classes below form a hierarchy in which the object part
 * of a subclass lies away from its start, so a missing pointer adjustment would show. Their types
 * are made and deleted by the fixture.
 */
#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

using namespace OvFoundation;

namespace {

// A base that is not an object, put first so that the object part of a subclass does not
// start at the subclass's address.
struct OvOtherBase
{
  virtual ~OvOtherBase() = default;
  virtual int otherValue() const { return mPad; }
  int mPad = 3;
};

class OvThing : public OvObject
{
public:
  ~OvThing() override = default;
  // Dereferences msType, so it may only be called between SetUp and TearDown.
  const OvType& getObjectType() const override { return *msType; }

  void setValue(int value) { mValue = value; }
  int getValue() const { return mValue; }
  // Overridden in OvSubThing, so the result tells whether a call was dispatched by the real class
  // of the target.
  virtual int kind() const { return 1; }
  // Returns -1 for null, which lets a test see that a null argument really reached the function.
  int usePeer(const OvThing* peer) { return peer != nullptr ? peer->mValue : -1; }
  int useReference(const OvThing& peer) { return peer.mValue; }
  OvThing* self() { return this; }
  OvThing& selfReference() { return *this; }
  // The new object belongs to the caller, who ends it with destroy().
  static OvThing* internalCreate(int value)
  {
    OvThing* thing = new OvThing;
    thing->mValue = value;
    return thing;
  }

  inline static OvType* msType = nullptr;
  int mValue = 0;
};

// OvOtherBase comes first, so converting a pointer to this class into an OvObject pointer changes
// the address.
class OvSubThing : public OvOtherBase, public OvThing
{
public:
  ~OvSubThing() override = default;
  const OvType& getObjectType() const override { return *msType; }
  int kind() const override { return 2; }

  inline static OvType* msType = nullptr;
};

class OvUnrelated : public OvObject
{
public:
  ~OvUnrelated() override = default;
  const OvType& getObjectType() const override { return *msType; }

  inline static OvType* msType = nullptr;
};

class OvMemberMethodTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvObject::initializeClass();
    // A parent type must exist before its child, which is given the parent's pointer.
    OvThing::msType = new OvType("OvThing", OvObject::msType, 0);
    OvSubThing::msType = new OvType("OvSubThing", OvThing::msType, 0);
    OvUnrelated::msType = new OvType("OvUnrelated", OvObject::msType, 0);
    // Differs from the 0 held by mThing, so a result shows which of the two was read.
    mSub.mValue = 9;
  }

  void TearDown() override
  {
    // Children are deleted before their parents. The pointers are then set to null, and the next
    // SetUp makes new types.
    delete OvUnrelated::msType;
    delete OvSubThing::msType;
    delete OvThing::msType;
    OvUnrelated::msType = OvSubThing::msType = OvThing::msType = nullptr;
    OvObject::finalizeClass();
    OvType::finalizeClass();
  }

  // Fixture members are constructed before SetUp and destroyed after TearDown, so their
  // constructors and destructors run while the msType pointers are null.
  OvThing mThing;
  OvSubThing mSub;
  OvUnrelated mUnrelated;
  OvField mResult;
};

} // namespace

TEST_F(OvMemberMethodTest, TargetMustBeAnObjectOfTheClass)
{
  std::unique_ptr<OvMethod> get(createMemberMethod<OvThing>(&OvThing::getValue));
  std::unique_ptr<OvMethod> set(createMemberMethod<OvThing>(&OvThing::setValue));
  // With no target, or one of another class, the call is refused.
  EXPECT_FALSE(get->invoke(nullptr, mResult));
  EXPECT_FALSE(get->invoke(&mUnrelated, mResult));
  EXPECT_TRUE(set->invoke(&mThing, mResult, {OvField(5)}));
  EXPECT_TRUE(mResult.isEmpty()) << "a void result empties the field";
  EXPECT_TRUE(get->invoke(&mThing, mResult));
  EXPECT_EQ(5, mResult.toInt());

  // Through the object part of a subclass whose first base is not an object.
  OvObject* subObject = &mSub;
  EXPECT_NE(static_cast<void*>(subObject), static_cast<void*>(&mSub));
  EXPECT_TRUE(set->invoke(subObject, mResult, {OvField(11)}));
  EXPECT_EQ(11, mSub.mValue);
}

TEST_F(OvMemberMethodTest, VirtualFunctionsDispatchAndSecondBasesAreReached)
{
  std::unique_ptr<OvMethod> kind(createMemberMethod<OvThing>(&OvThing::kind));
  // The function belongs to a base that is no object, so the class of the target is named
  // separately as OvSubThing. Calling it means going from the OvObject address to the OvOtherBase
  // part.
  std::unique_ptr<OvMethod> other(createMemberMethod<OvSubThing>(&OvOtherBase::otherValue));
  EXPECT_TRUE(kind->invoke(&mThing, mResult));
  EXPECT_EQ(1, mResult.toInt());
  EXPECT_TRUE(kind->invoke(&mSub, mResult));
  EXPECT_EQ(2, mResult.toInt());
  EXPECT_TRUE(other->invoke(&mSub, mResult));
  EXPECT_EQ(3, mResult.toInt());
  EXPECT_FALSE(other->invoke(&mThing, mResult)) << "published for the subclass only";
}

TEST_F(OvMemberMethodTest, ReflectedPointerAndReferenceArguments)
{
  std::unique_ptr<OvMethod> peer(createMemberMethod<OvThing>(&OvThing::usePeer));
  std::unique_ptr<OvMethod> reference(createMemberMethod<OvThing>(&OvThing::useReference));
  EXPECT_EQ(OvThing::msType, peer->getParameterOvType(0));
  EXPECT_EQ(OvThing::msType, reference->getParameterOvType(0));
  EXPECT_EQ(nullptr, peer->getReturnOvType());

  struct Case
  {
    OvField argument;
    bool pointerAccepted;
    int pointerResult;
    bool referenceAccepted;
  };
  // An empty field and a null pointer both count as null: the pointer parameter takes them and
  // returns -1, while the reference parameter refuses them because it needs an object. A pointer
  // to a subclass or to a const object fits both. An object of another class and a number fit
  // neither.
  const std::vector<Case> cases = {
      {OvField(), true, -1, false},
      {OvField(static_cast<OvThing*>(nullptr)), true, -1, false},
      {OvField(static_cast<OvThing*>(&mSub)), true, 9, true},
      {OvField(&mSub), true, 9, true},
      {OvField(static_cast<const OvThing*>(&mThing)), true, 0, true},
      {OvField(&mUnrelated), false, 0, false},
      {OvField(1), false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases.data()));
    // A value no accepted call returns, so finding it afterwards proves that a refused call left
    // the result alone.
    mResult = OvField(-100);
    EXPECT_EQ(c.pointerAccepted, peer->invoke(&mThing, mResult, {c.argument}));
    if (c.pointerAccepted)
      EXPECT_EQ(c.pointerResult, mResult.toInt());
    else
      EXPECT_EQ(-100, mResult.toInt()) << "nothing called";
    EXPECT_EQ(c.referenceAccepted, reference->invoke(&mThing, mResult, {c.argument}));
  }
}

TEST_F(OvMemberMethodTest, ReflectedPointerAndReferenceResultsTravelAsTheObject)
{
  std::unique_ptr<OvMethod> self(createMemberMethod<OvThing>(&OvThing::self));
  std::unique_ptr<OvMethod> selfReference(createMemberMethod<OvThing>(&OvThing::selfReference));
  EXPECT_EQ(OvThing::msType, self->getReturnOvType());
  EXPECT_EQ(OvThing::msType, selfReference->getReturnOvType());

  EXPECT_TRUE(self->invoke(&mThing, mResult));
  EXPECT_EQ(&mThing, mResult.toOvObject());
  // The target is the subclass object, and the result must be that same object seen as an
  // OvObject.
  EXPECT_TRUE(selfReference->invoke(&mSub, mResult));
  EXPECT_EQ(static_cast<OvObject*>(&mSub), mResult.toOvObject()) << "a reference, never a copy";
}

TEST_F(OvMemberMethodTest, StaticCreationFunctionNeedsNoTarget)
{
  std::unique_ptr<OvMethod> create(createStaticMethod(&OvThing::internalCreate));
  EXPECT_EQ(OvThing::msType, create->getReturnOvType());
  // A static function has no object to work on, so null is accepted here, unlike for a member
  // function.
  ASSERT_TRUE(create->invoke(nullptr, mResult, {OvField(4)}));
  OvThing* made = dynamic_cast<OvThing*>(mResult.toOvObject());
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(4, made->mValue);
  EXPECT_EQ("OvThing", made->getTypeName());
  // Nothing else owns the created object, so the test ends it here.
  made->destroy();
}

// A library publishes thousands of descriptors: none may bring a table of virtual functions
// and a run-time type of its own, and the type frees them through the base.
TEST_F(OvMemberMethodTest, DescriptorsAreNotPolymorphicAndNeedNoDestructor)
{
  // The size comparison below relies on this too: a table pointer in the base or the descriptor
  // would cost space in every one.
  EXPECT_FALSE(std::is_polymorphic<OvMethod>::value);
  EXPECT_TRUE((std::is_trivially_destructible<OvMemberMethod<OvThing, decltype(&OvThing::getValue)>>::value));
  EXPECT_TRUE((std::is_trivially_destructible<OvStaticMethod<OvVoidResult::eEmptiesResult, OvThing*, int>>::value));
  EXPECT_EQ(sizeof(OvMethod) + sizeof(&OvThing::getValue),
            (sizeof(OvMemberMethod<OvThing, decltype(&OvThing::getValue)>)))
      << "the pointer to the function is the one field a member descriptor adds";
}
