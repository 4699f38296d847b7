/*
 * Exercises OvObject::create(), which builds an object from a type or a type name, with or without
 * a list of field arguments. The test classes register an OvType carrying a factory, published
 * constructors or both, and their objects keep a text saying which path made them, so a test can
 * tell the paths apart by reading it back. The fixture registers the classes parents first before
 * each test and finalizes them in reverse afterwards. A failed creation shows as a null result
 * plus the report text held by the collector; taking the reports empties it, so a test takes them
 * after each expected failure.
 */
#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

// A class with several constructors; each object remembers which one made it.
class OvTestShape : public OvObject
{
public:
  // The default text doubles as the mark of the factory, which passes no argument. The published
  // constructors go through internalCreate and pass texts of their own.
  explicit OvTestShape(const std::string& madeBy = "factory")
    : mMadeBy(madeBy)
  {
  }
  ~OvTestShape() override = default;

  const OvType& getObjectType() const override { return *msType; }

  // The text "none" keeps the published constructor without parameters apart from the factory:
  // create("OvTestShape", {}) with an empty list ends here, while create("OvTestShape") gives
  // "factory".
  static OvTestShape* internalCreate() { return new OvTestShape("none"); }
  static OvTestShape* internalCreate(int size)
  {
    OvTestShape* shape = new OvTestShape("int");
    shape->mSize = size;
    return shape;
  }
  // The size loses its fraction, so 2.5 is stored as 2.
  static OvTestShape* internalCreate(double size)
  {
    OvTestShape* shape = new OvTestShape("double");
    shape->mSize = static_cast<int>(size);
    return shape;
  }
  static OvTestShape* internalCreate(const std::string& label) { return new OvTestShape("string " + label); }
  // Reads the model, so it needs a real object. A subclass object fits too: a circle gives "copy
  // of circle factory".
  static OvTestShape* internalCreate(const OvTestShape& model) { return new OvTestShape("copy of " + model.mMadeBy); }
  // The one-object form that accepts null. A non-null shape also fits the reference form, which is
  // published earlier and therefore gets it first.
  static OvTestShape* internalCreate(OvTestShape* parent)
  {
    return new OvTestShape(parent == nullptr ? "no parent" : "parent " + parent->mMadeBy);
  }
  static OvTestShape* internalCreate(int size, const std::string& label)
  {
    OvTestShape* shape = new OvTestShape("int string " + label);
    shape->mSize = size;
    return shape;
  }
  // The cast picks the overload whose parameters are exactly A..., because the bare address of
  // internalCreate is ambiguous. constructor<int, const std::string&>() takes the form with two
  // parameters; a list without an overload does not compile.
  template <typename... A> static OvMethod* constructor()
  {
    return createStaticMethod(static_cast<OvTestShape* (*)(A...)>(&OvTestShape::internalCreate));
  }

  // Its invoker refuses a null object, which the matching lets through.
  static OvTestShape* copy(const OvTestShape& model) { return new OvTestShape("copy of " + model.mMadeBy); }

  // May be called again while the type exists: the subclass calls it for its parent, and the early
  // return keeps the constructors from being published twice.
  static void initializeType()
  {
    if (msType != nullptr)
      return;
    // The root must be registered before the next line reads OvObject::msType as the parent.
    OvObject::initializeClass();
    msType = new OvType("OvTestShape", OvObject::msType, 0);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvTestShape; });
    msType->pushConstructor("OvTestShape", constructor<>());
    msType->pushConstructor("OvTestShape", constructor<int>());
    msType->pushConstructor("OvTestShape", constructor<double>());
    msType->pushConstructor("OvTestShape", constructor<const std::string&>());
    // Stays ahead of the pointer constructor. An object fits both, and the tests expect "copy of
    // model" here, not "parent model".
    msType->pushConstructor("OvTestShape", constructor<const OvTestShape&>());
    msType->pushConstructor("OvTestShape", constructor<OvTestShape*>());
    msType->pushConstructor("OvTestShape", constructor<int, const std::string&>());
  }

  // Clearing the pointer lets initializeType() build a fresh type for the next test. Subclass
  // types go first, since they were made with this one as parent.
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  // Owned by the class and null outside the span between initializeType() and finalizeType().
  // getObjectType() dereferences it without a test, so objects may be asked for their type only
  // within that span.
  inline static OvType* msType = nullptr;

  std::string mMadeBy;
  int mSize = 0;
};

// A subclass with a factory and no constructors of its own.
class OvTestCircle : public OvTestShape
{
public:
  OvTestCircle()
    : OvTestShape("circle factory")
  {
  }
  const OvType& getObjectType() const override { return *msType; }

  static void initializeType()
  {
    if (msType != nullptr)
      return;
    // The parent type must exist before it is handed to the new type below.
    OvTestShape::initializeType();
    msType = new OvType("OvTestCircle", OvTestShape::msType, 0);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvTestCircle; });
  }

  // Releases the circle's type alone; the shape's type has to be finalized separately.
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  // Hides the member of the same name in OvTestShape. Without it, initializeType() would find the
  // parent's type already set and return without registering the circle.
  inline static OvType* msType = nullptr;
};

// A registered class without factory, whose only constructor takes a shape.
class OvTestAbstract : public OvObject
{
public:
  const OvType& getObjectType() const override { return *msType; }

  static void initializeType()
  {
    if (msType != nullptr)
      return;
    OvObject::initializeClass();
    msType = new OvType("OvTestAbstract", OvObject::msType, 0);
    // The published function makes an OvTestShape, not an object of this class. That does not
    // matter here, because the tests pass it only a null shape, which its invoker refuses.
    msType->pushConstructor("OvTestAbstract", createStaticMethod(&OvTestShape::copy));
  }

  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;
};

// Rebuilds the whole type registry for each test, so no type or report carries over from one test
// to the next.
class OvObjectCreationTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvType::initializeClass();
    OvException::initializeClass();
    mReports.install(16);
    OvFieldManager::initializeClass();
    OvObject::initializeClass();
    // Registers OvTestShape as well, through the parent call.
    OvTestCircle::initializeType();
    OvTestAbstract::initializeType();
  }

  void TearDown() override
  {
    // Mirrors SetUp() backwards. The shape gets its own call because the circle registered it but
    // does not release it.
    OvTestAbstract::finalizeType();
    OvTestCircle::finalizeType();
    OvTestShape::finalizeType();
    OvObject::finalizeClass();
    OvFieldManager::finalizeClass();
    mReports.uninstall();
    OvException::finalizeClass();
    OvType::finalizeClass();
  }

  std::vector<std::string> takeReports() { return mReports.take(); }

  // Consumes the object: the text is copied before destroy(), since the shape may not be read
  // afterwards. Null gives "(null)", and so does an object that is no shape, though that one is
  // still destroyed.
  static std::string madeBy(OvObject* object)
  {
    OvTestShape* shape = dynamic_cast<OvTestShape*>(object);
    std::string text = shape != nullptr ? shape->mMadeBy : std::string("(null)");
    if (object != nullptr)
      object->destroy();
    return text;
  }

  OvFoundation::Testing::OvReportCollector mReports;
};

} // namespace

TEST_F(OvObjectCreationTest, ConstructorIsChosenByTheArgumentTypes)
{
  // The object rows of the table point at these two, so they are destroyed only after the last
  // creation.
  OvTestShape* model = new OvTestShape("model");
  OvTestCircle* circle = new OvTestCircle;
  struct Case
  {
    const char* what;
    std::vector<OvField> arguments;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"no argument", {}, "none"},
      {"int", {OvField(3)}, "int"},
      {"double", {OvField(2.5)}, "double"},
      {"string", {OvField(std::string("red"))}, "string red"},
      {"object of the class", {OvField(model)}, "copy of model"},
      {"object of a subclass", {OvField(circle)}, "copy of circle factory"},
      // The reference constructor refuses the null object when called, so the pointer
      // constructor pushed after it is used.
      {"null object", {OvField(static_cast<OvTestShape*>(nullptr))}, "no parent"},
      {"two arguments", {OvField(4), OvField(std::string("big"))}, "int string big"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, madeBy(OvObject::create("OvTestShape", c.arguments))) << c.what;
  // The null row is turned down by the reference constructor before the pointer one takes it; a
  // refusal followed by a success leaves no report.
  EXPECT_TRUE(takeReports().empty());
  model->destroy();
  circle->destroy();
}

TEST_F(OvObjectCreationTest, ConstructorArgumentsPassTheirValues)
{
  OvObject* object = OvObject::create(*OvTestShape::msType, {OvField(4), OvField(std::string("big"))});
  OvTestShape* shape = dynamic_cast<OvTestShape*>(object);
  ASSERT_NE(nullptr, shape);
  EXPECT_EQ(4, shape->mSize);
  // Compares addresses: the object must answer the registered type itself, not an equal one.
  EXPECT_EQ(OvTestShape::msType, &shape->getObjectType());
  object->destroy();
}

TEST_F(OvObjectCreationTest, ArgumentsWithoutMatchingConstructorAreReported)
{
  const std::string noMatch =
      "OvObject::create() :  Unable to create 'OvTestShape' object - No matching constructor found.";
  struct Case
  {
    const char* what;
    std::vector<OvField> arguments;
  };
  const std::vector<Case> cases = {
      // Only the exact type matches a parameter that is no reflected class.
      {"unsigned for int", {OvField(3u)}},
      {"bool for int", {OvField(true)}},
      {"empty field", {OvField()}},
      {"arguments in the wrong order", {OvField(std::string("big")), OvField(4)}},
      {"too many arguments", {OvField(1), OvField(std::string("a")), OvField(2)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nullptr, OvObject::create("OvTestShape", c.arguments)) << c.what;
    // One report for each refused call, however many constructors were tried. Taking it here also
    // leaves the collector empty for the next row.
    EXPECT_EQ(std::vector<std::string>{noMatch}, takeReports()) << c.what;
  }
}

TEST_F(OvObjectCreationTest, ObjectOfAnotherClassIsRefusedByReflectedParameters)
{
  // A registered object, but no shape: neither the reference nor the pointer constructor may
  // accept it.
  OvTestAbstract* other = new OvTestAbstract;
  EXPECT_EQ(nullptr, OvObject::create("OvTestShape", {OvField(other)}));
  EXPECT_EQ(std::vector<std::string>{"OvObject::create() :  Unable to create 'OvTestShape' object - No matching "
                                     "constructor found."},
            takeReports());
  // OvTestCircle publishes no constructors of its own; those of its parent are not used.
  EXPECT_EQ(nullptr, OvObject::create("OvTestCircle", {OvField(3)}));
  EXPECT_EQ(std::vector<std::string>{"OvObject::create() :  Unable to create 'OvTestCircle' object - No matching "
                                     "constructor found."},
            takeReports());
  other->destroy();
}

TEST_F(OvObjectCreationTest, FailingConstructorsEndInTheReport)
{
  // The null shape passes the matching and is refused by the invoker. OvTestShape has a pointer
  // constructor to fall back on; this class has none, so the call ends in the same report as a
  // failed match.
  EXPECT_EQ(nullptr, OvObject::create(*OvTestAbstract::msType, {OvField(static_cast<OvTestShape*>(nullptr))}));
  EXPECT_EQ(std::vector<std::string>{"OvObject::create() :  Unable to create 'OvTestAbstract' object - No matching "
                                     "constructor found."},
            takeReports());
}

TEST_F(OvObjectCreationTest, CreationByFactory)
{
  EXPECT_EQ("factory", madeBy(OvObject::create("OvTestShape")));
  EXPECT_EQ("circle factory", madeBy(OvObject::create(*OvTestCircle::msType)));
  // A registered class without factory gives null silently.
  EXPECT_EQ(nullptr, OvObject::create("OvTestAbstract"));
  // The form taking a type must be as silent as the form taking a name.
  EXPECT_EQ(nullptr, OvObject::create(*OvTestAbstract::msType));
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvObjectCreationTest, UnknownTypeNamesAreReported)
{
  // The report names the function that gave up: internalCreate() when no arguments are given,
  // create() when there is an argument list.
  EXPECT_EQ(nullptr, OvObject::create("OvNoSuchClass"));
  EXPECT_EQ(std::vector<std::string>{"OvObject::internalCreate() :  Unable to create 'OvNoSuchClass' object - "
                                     "Unknown type."},
            takeReports());
  EXPECT_EQ(nullptr, OvObject::create("OvNoSuchClass", {OvField(3)}));
  EXPECT_EQ(std::vector<std::string>{"OvObject::create() :  Unable to create 'OvNoSuchClass' object - Unknown type."},
            takeReports());
  // A null name is treated as an unknown type and printed as an empty name.
  EXPECT_EQ(nullptr, OvObject::create(static_cast<const char*>(nullptr)));
  EXPECT_EQ(std::vector<std::string>{"OvObject::internalCreate() :  Unable to create '' object - Unknown type."},
            takeReports());
}
