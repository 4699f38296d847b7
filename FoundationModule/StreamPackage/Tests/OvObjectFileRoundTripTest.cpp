/*
 * Builds trees of objects, writes them through each of the nine object-file formats and checks
 * that what is read back equals what was written. A test makes its objects, hands most of them to
 * keep(), and passes the roots to a round-trip helper; the result is judged by OvObjectComparer or
 * by direct checks, and the reports that the streams raise are drained from mReports. The node
 * classes at the top supply bodies that the foundation's own classes do not have, and each depends
 * on a static msType that the fixture creates before a test and deletes after it. Objects
 * therefore have to be destroyed before their types are finalized. Tests that expect a report or
 * change objects during the save call roundTrip() themselves and destroy what they read.
 */
#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "OvObjectFileFormats.h"
#include "OvObjectFileRoundTrips.h"
#include "OvReflectedTestObject.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat3.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvRect.h"
#include "MathPackage/OvWayPoint.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvClassAttributeContainer.h"
#include "ObjectPackage/OvDynamicAttributeContainerWithSignal.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvProxyAttribute.h"
#include "ObjectPackage/OvVersion.h"
#include "SystemPackage/OvMemoryBuffer.h"
#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvDateTime.h"
#include "SystemPackage/OvTime.h"
#include "OvStartedFoundationTest.h"
#include "ObjectPackage/Tests/OvURLTextCases.h"
#include "AnimationPackage/OvActivationState.h"
#include "AnimationPackage/OvEasingEnums.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace OvFoundation {
namespace {

using Testing::OvObjectComparer;
using Testing::OvObjectFileFormat;

// A class of its own with a name (not an attribute) and reflected values of three kinds,
// written by its own class level as a version-3 or version-4 attribute block.
class OvRoundTripNode : public OvObject
{
public:
  // Dereferences msType without a check, so an instance may be asked for its type only between
  // initializeType() and finalizeType(). Saving, comparing and destroying test nodes all have to
  // happen inside that span.
  const OvType& getObjectType() const override { return *msType; }
  const std::string& getName() const override { return mName; }
  void setName(const std::string& name) override { mName = name; }
  // Answers true although initializeType() registers just Count, Ratio and Label and write() does
  // not put mName into the body. The name therefore reaches a file only if the stream itself
  // carries it, which is what the name tests below exercise.
  bool hasNameAttribute() const override { return true; }

  int getCount() const { return mCount; }
  void setCount(int count) { mCount = count; }
  double getRatio() const { return mRatio; }
  void setRatio(double ratio) { mRatio = ratio; }
  const std::string& getLabel() const { return mLabel; }
  void setLabel(const std::string& label) { mLabel = label; }

  // Registers the class once: a second call finds msType set and returns, so the attributes are
  // not pushed twice. The methods have to be pushed before the attributes, because each attribute
  // is built from what getMethod() finds under the getter's and setter's names at that moment.
  static void initializeType()
  {
    if (msType)
      return;
    msType = new OvType("OvRoundTripNode", OvObject::msType, 1);
    // A load knows only the class name found in the file, so the type needs a way to make an empty
    // instance that read() then fills. The lambda captures nothing and the new object starts with
    // the member defaults below.
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvRoundTripNode; });
    OvType& type = *msType;
    type.pushMethod("getCount", createMemberMethod<OvRoundTripNode>(&OvRoundTripNode::getCount));
    type.pushMethod("setCount", createMemberMethod<OvRoundTripNode>(&OvRoundTripNode::setCount));
    type.pushMethod("getRatio", createMemberMethod<OvRoundTripNode>(&OvRoundTripNode::getRatio));
    type.pushMethod("setRatio", createMemberMethod<OvRoundTripNode>(&OvRoundTripNode::setRatio));
    type.pushMethod("getLabel", createMemberMethod<OvRoundTripNode>(&OvRoundTripNode::getLabel));
    type.pushMethod("setLabel", createMemberMethod<OvRoundTripNode>(&OvRoundTripNode::setLabel));
    // Attribute "Count" is tied to its accessors by the strings "getCount" and "setCount". A
    // renamed method must be changed both in its pushMethod() line and here, since the compiler
    // cannot check the match.
    type.pushAttribute("Count", new OvClassAttribute(type.getMethod("getCount"), type.getMethod("setCount"), nullptr));
    type.pushAttribute("Ratio", new OvClassAttribute(type.getMethod("getRatio"), type.getMethod("setRatio"), nullptr));
    type.pushAttribute("Label", new OvClassAttribute(type.getMethod("getLabel"), type.getMethod("setLabel"), nullptr));
  }
  // Setting the pointer back to null is what lets initializeType() build the type anew for the
  // next test. Deleting a null pointer does nothing, so a call without a prior registration has no
  // effect.
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  // One pointer shared by all instances, defined in the class itself because it is an inline
  // static. It is null outside the fixture's SetUp() and TearDown().
  inline static OvType* msType = nullptr;

protected:
  // Writes the version of this class level first and its attributes second. read() must take them
  // in the same order, since the attributes are decoded from where the version ends.
  OvStream& write(OvStream& stream) const override
  {
    stream.writeTypeVersion(*msType);
    stream.writeAttributes(*msType, this);
    return stream;
  }
  // Mirror of write(): the version is consumed before the attributes. The attribute values reach
  // the object through the type's registered setters, so the members are not assigned here.
  OvStream& read(OvStream& stream) override
  {
    stream.readTypeVersion(*msType);
    stream.readAttributes(*msType, this);
    return stream;
  }

private:
  std::string mName;
  // The numeric defaults are zero, so a test that wants to notice an attribute that was not
  // restored has to write another value, as the name test does with counts from 1 upwards.
  int mCount = 0;
  double mRatio = 0.0;
  std::string mLabel;
};

// A class that writes two fields under names of its own, then a number: what a class level
// that keeps fields (not attributes) puts in its body.
class OvFieldPairNode : public OvObject
{
public:
  // Same precondition as in the other nodes: msType must be registered while an instance is in
  // use.
  const OvType& getObjectType() const override { return *msType; }

  // Registers no attributes. OvObjectComparer walks attributes and would not see mFirst, mSecond
  // or mAfter, so the test that uses this class compares the members itself.
  static void initializeType()
  {
    if (msType)
      return;
    msType = new OvType("OvFieldPairNode", OvObject::msType, 1);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvFieldPairNode; });
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;
  OvField mFirst;
  OvField mSecond;
  // Written last, behind the two fields. If reading either field stops too early or too late, this
  // number is looked for in the wrong place, so its value shows whether the reader stayed in step
  // with the writer.
  int mAfter = 0;

protected:
  // Each value sits between its own beginField() and endField(), in the order first, second,
  // after. read() asks for the same three names in the same order; a name changed on one side must
  // be changed on the other.
  OvStream& write(OvStream& stream) const override
  {
    static const std::string first = "first";
    static const std::string second = "second";
    static const std::string after = "after";
    stream.writeTypeVersion(*msType);
    stream.beginField(first);
    stream << mFirst;
    stream.endField();
    stream.beginField(second);
    stream << mSecond;
    stream.endField();
    stream.beginField(after);
    stream << mAfter;
    stream.endField();
    return stream;
  }
  // Each field is read only when readField() finds its name, and endField() belongs to that
  // success alone. A field that is not found leaves its member at the default: an empty OvField,
  // or 0 for mAfter, which the test tells apart from the 42 it wrote.
  OvStream& read(OvStream& stream) override
  {
    stream.readTypeVersion(*msType);
    if (stream.readField("first")) {
      // The value is extracted into a fresh field and then assigned, so the extraction starts from
      // an empty field and not from whatever the member held before.
      OvField field;
      stream >> field;
      mFirst = field;
      stream.endField();
    }
    if (stream.readField("second")) {
      OvField field;
      stream >> field;
      mSecond = field;
      stream.endField();
    }
    if (stream.readField("after")) {
      stream >> mAfter;
      stream.endField();
    }
    return stream;
  }
};

// A node that writes two lists of texts under names of its own, one with operator<< and one
// as quoted strings, then a text alone in its field and a number.
class OvTextListNode : public OvObject
{
public:
  const OvType& getObjectType() const override { return *msType; }

  // Like the field pair, this class registers no attributes: its lists are invisible to the
  // comparer and are checked member by member in the test.
  static void initializeType()
  {
    if (msType)
      return;
    msType = new OvType("OvTextListNode", OvObject::msType, 1);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvTextListNode; });
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;
  std::vector<std::string> mValues;
  std::vector<std::string> mQuoted;
  // The default differs from both texts the test writes, "" and "word". With an empty default, a
  // reader that skipped the field would look as if it had restored the empty text; with this one
  // the test sees "untouched" instead.
  std::string mSingle = "untouched";
  int mAfter = 0;

protected:
  // Writes the two lists with one loop body so that they differ just in how an element is put out:
  // false gives "values" with operator<<, true gives "quoted" with writeQuotedString(). The single
  // text and the number follow, to show whether the lists were closed where the reader expects.
  OvStream& write(OvStream& stream) const override
  {
    static const std::string values = "values";
    static const std::string quoted = "quoted";
    static const std::string single = "single";
    static const std::string after = "after";
    stream.writeTypeVersion(*msType);
    for (const bool asQuoted : {false, true}) {
      stream.beginField(asQuoted ? quoted : values);
      stream.beginArray();
      // Both branches of the conditional are const member vectors, so the loop runs over the
      // member itself and copies nothing.
      for (const std::string& text : asQuoted ? mQuoted : mValues) {
        if (asQuoted)
          stream.writeQuotedString(text);
        else
          stream << text;
        // A separator follows every element, the last one included: {"a", "b"} is put out as a,
        // separator, b, separator, end of array. An empty list has no element and no separator,
        // just the begin and the end of the array.
        stream.writeElementSeparator();
      }
      stream.endArray();
      stream.endField();
    }
    stream.beginField(single);
    stream << mSingle;
    stream.endField();
    stream.beginField(after);
    stream << mAfter;
    stream.endField();
    return stream;
  }
  // Reads in the order of write(), choosing the list and the extraction by the same flag. The
  // texts are appended, so the object must start with empty lists, as one fresh from the factory
  // does.
  OvStream& read(OvStream& stream) override
  {
    stream.readTypeVersion(*msType);
    for (const bool asQuoted : {false, true}) {
      std::vector<std::string>& texts = asQuoted ? mQuoted : mValues;
      if (stream.readField(asQuoted ? "quoted" : "values")) {
        // The loop below takes one text before it asks whether another follows, so an empty list
        // comes back empty only when readArray() answers false for it. In that case endArray() is
        // not called, while the field is still closed.
        if (stream.readArray()) {
          // For {"a"} the question after the first text must be answered with false at the end of
          // the array, although write() put a separator behind "a"; otherwise an extra empty text
          // would be appended. The bound of 100 ends the loop for a stream that keeps answering
          // true; the longest list the test writes has nine texts.
          do {
            std::string text;
            if (asQuoted)
              stream.readQuotedString(text);
            else
              stream >> text;
            texts.push_back(text);
          } while (texts.size() < 100 && stream.readElementSeparator());
          stream.endArray();
        }
        // Closes the field whether or not an array was found in it, since it pairs with
        // readField() and not with readArray().
        stream.endField();
      }
    }
    if (stream.readField("single")) {
      stream >> mSingle;
      stream.endField();
    }
    if (stream.readField("after")) {
      stream >> mAfter;
      stream.endField();
    }
    return stream;
  }
};

// Getter, setter and member of one reflected attribute of a test node.
#define OV_TEST_NODE_ACCESSORS(Type, Name)                                                                             \
  Type get##Name() const                                                                                               \
  {                                                                                                                    \
    return m##Name;                                                                                                    \
  }                                                                                                                    \
  void set##Name(Type value)                                                                                           \
  {                                                                                                                    \
    m##Name = value;                                                                                                   \
  }                                                                                                                    \
  Type m##Name{};

// The reflected attribute of those accessors, pushed onto `type`.
#define OV_TEST_NODE_ATTRIBUTE(Class, Name)                                                                            \
  type.pushMethod("get" #Name, createMemberMethod<Class>(&Class::get##Name));                                          \
  type.pushMethod("set" #Name, createMemberMethod<Class>(&Class::set##Name));                                          \
  type.pushAttribute(#Name, new OvClassAttribute(type.getMethod("get" #Name), type.getMethod("set" #Name), nullptr));

// A class whose reflected attributes hold a value of each composite form, a field and a
// container of waypoints, written by its own class level.
class OvFormsNode : public OvFoundation::Testing::OvReflectedTestObject<OvFormsNode>
{
public:
  // Each line expands to a getter, a setter and a value-initialized public member, so Rect gives
  // getRect(), setRect() and mRect. Getter and setter pass by value. A type with a comma in its
  // template arguments cannot be used here as it stands, because the preprocessor would split it
  // into two macro arguments.
  OV_TEST_NODE_ACCESSORS(OvWayPoint<float>, WayPoint)
  OV_TEST_NODE_ACCESSORS(OvRect<double>, Rect)
  OV_TEST_NODE_ACCESSORS(OvRay<float>, Ray)
  OV_TEST_NODE_ACCESSORS(OvBox<double>, Box)
  OV_TEST_NODE_ACCESSORS(OvMat4<float>, Matrix)
  OV_TEST_NODE_ACCESSORS(OvColor, Colour)
  OV_TEST_NODE_ACCESSORS(OvURL, Link)
  OV_TEST_NODE_ACCESSORS(OvQuat<double>, Rotation)
  OV_TEST_NODE_ACCESSORS(std::string, Text)
  OV_TEST_NODE_ACCESSORS(OvField, Any)
  OV_TEST_NODE_ACCESSORS(int, After)

  OvWayPoint<double> getPath(unsigned index) const
  {
    // An index at or past the end gives a default waypoint instead of reading outside the vector.
    return index < mPath.size() ? mPath[index] : OvWayPoint<double>();
  }
  void setPath(OvWayPoint<double> value, unsigned index)
  {
    // A write past the end is dropped: setting an element does not grow the path, which is left to
    // insertPath().
    if (index < mPath.size())
      mPath[index] = value;
  }
  unsigned getNbPath() const { return static_cast<unsigned>(mPath.size()); }
  bool insertPath(OvWayPoint<double> value, unsigned index)
  {
    // The index is clamped to the size, so any index past the end appends: with two waypoints,
    // index 9 inserts at position 2. The minimum is taken as std::size_t because the unsigned
    // index and the vector's size differ in type.
    mPath.insert(mPath.begin() + std::min<std::size_t>(index, mPath.size()), value);
    return true;
  }
  OvWayPoint<double> removePath(unsigned index, bool /*flag*/)
  {
    // The waypoint is copied out before erase() ends it. at() throws for an index outside the
    // path, so erase() below is not reached with a bad iterator; getPath() and setPath() tolerate
    // such an index instead.
    const OvWayPoint<double> value = mPath.at(index);
    mPath.erase(mPath.begin() + index);
    return value;
  }
  // Public so that a test can fill it directly; the container attribute "Path" reaches the same
  // vector through the five methods above.
  std::vector<OvWayPoint<double>> mPath;

  static void initializeType()
  {
    if (msType)
      return;
    msType = new OvType("OvFormsNode", OvObject::msType, 1);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvFormsNode; });
    // OV_TEST_NODE_ATTRIBUTE uses a variable named type from the place where it is expanded, so
    // this local has to keep that name and be declared before the first use of the macro.
    OvType& type = *msType;
    // Each use pushes a getter, a setter and then the attribute that looks both up by name. The
    // second argument has to be one already given to OV_TEST_NODE_ACCESSORS, since it is pasted
    // behind get and set.
    OV_TEST_NODE_ATTRIBUTE(OvFormsNode, WayPoint)
    OV_TEST_NODE_ATTRIBUTE(OvFormsNode, Rect)
    OV_TEST_NODE_ATTRIBUTE(OvFormsNode, Ray)
    OV_TEST_NODE_ATTRIBUTE(OvFormsNode, Box)
    OV_TEST_NODE_ATTRIBUTE(OvFormsNode, Matrix)
    OV_TEST_NODE_ATTRIBUTE(OvFormsNode, Colour)
    OV_TEST_NODE_ATTRIBUTE(OvFormsNode, Link)
    OV_TEST_NODE_ATTRIBUTE(OvFormsNode, Rotation)
    OV_TEST_NODE_ATTRIBUTE(OvFormsNode, Text)
    OV_TEST_NODE_ATTRIBUTE(OvFormsNode, Any)
    OV_TEST_NODE_ATTRIBUTE(OvFormsNode, After)
    type.pushMethod("getPath", createMemberMethod<OvFormsNode>(&OvFormsNode::getPath));
    // A container attribute needs more than a getter and a setter: the number of elements, an
    // insertion and a removal are registered too. All five must be pushed before the attribute
    // below, which fetches them by name.
    type.pushMethod("setPath", createMemberMethod<OvFormsNode>(&OvFormsNode::setPath));
    type.pushMethod("getNbPath", createMemberMethod<OvFormsNode>(&OvFormsNode::getNbPath));
    type.pushMethod("insertPath", createMemberMethod<OvFormsNode>(&OvFormsNode::insertPath));
    type.pushMethod("removePath", createMemberMethod<OvFormsNode>(&OvFormsNode::removePath));
    type.pushAttribute("Path",
                       new OvClassAttributeContainer(type.getMethod("getPath"), type.getMethod("setPath"), nullptr,
                                                     type.getMethod("getNbPath"), type.getMethod("insertPath"),
                                                     type.getMethod("removePath")));
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;
};

// A class whose reflected attributes hold the foundation's version, date-and-time, colour and
// enumeration values, read back by their class level in every format.
class OvValueTypesNode : public OvFoundation::Testing::OvReflectedTestObject<OvValueTypesNode>
{
public:
  // Version, date and time, colour and enumeration, followed by a plain int. The int is checked
  // after the others in the test, so a value that was read with the wrong extent has a chance to
  // show there as well.
  OV_TEST_NODE_ACCESSORS(OvVersion, Version)
  OV_TEST_NODE_ACCESSORS(OvDateTime, Stamp)
  OV_TEST_NODE_ACCESSORS(OvColor, Colour)
  OV_TEST_NODE_ACCESSORS(OvEasingEnums::OvEasingFunction, Easing)
  OV_TEST_NODE_ACCESSORS(int, After)

  static void initializeType()
  {
    if (msType)
      return;
    // Registers the class with the same steps as the other nodes, and with the same local named
    // type for the macro.
    msType = new OvType("OvValueTypesNode", OvObject::msType, 1);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvValueTypesNode; });
    OvType& type = *msType;
    OV_TEST_NODE_ATTRIBUTE(OvValueTypesNode, Version)
    OV_TEST_NODE_ATTRIBUTE(OvValueTypesNode, Stamp)
    OV_TEST_NODE_ATTRIBUTE(OvValueTypesNode, Colour)
    OV_TEST_NODE_ATTRIBUTE(OvValueTypesNode, Easing)
    OV_TEST_NODE_ATTRIBUTE(OvValueTypesNode, After)
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;
};

// Fixture shared by all tests below. It owns what a test writes, the folder for the file formats
// and the registration of the five node classes; mReports comes from the base class and collects
// what the streams report.
class OvObjectFileRoundTripTest : public Testing::OvStartedFoundationTest
{
protected:
  void SetUp() override
  {
    // The base is set up first, because each node type names OvObject::msType as its parent when
    // it is created. Any node class added to this file needs its initializeType() here and its
    // finalizeType() in TearDown().
    OvStartedFoundationTest::SetUp();
    OvRoundTripNode::initializeType();
    OvFieldPairNode::initializeType();
    OvTextListNode::initializeType();
    OvFormsNode::initializeType();
    OvValueTypesNode::initializeType();
    std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-roundtrip-XXXXXX";
    // mkdtemp() replaces the six X characters in place and so needs the writable buffer of the
    // string, not a constant. Each test gets a folder of its own. mFolder is set only after this
    // succeeded; after a failure TearDown() still runs and finds an empty path.
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    mFolder = pattern;
  }

  // Takes things down in the opposite order of their creation: objects, node types, foundation,
  // folder. The objects have to go first, since they still reach their class through msType, which
  // finalizeType() deletes.
  void TearDown() override
  {
    for (OvObject* object : mWritten)
      object->destroy();
    OvValueTypesNode::finalizeType();
    OvFormsNode::finalizeType();
    OvTextListNode::finalizeType();
    OvFieldPairNode::finalizeType();
    OvRoundTripNode::finalizeType();
    OvStartedFoundationTest::TearDown();
    // The overload with an error code does not throw, so a file that cannot be removed does not
    // turn a finished test into a failed one.
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }

  // Every format gives back what was written, without a report.
  void expectEveryFormatGivesBack(const std::vector<const OvObject*>& roots)
  {
    // The callback gets the objects read in one format. The comparer is made anew in it because it
    // remembers which read object stands for which written one; pairs kept from an earlier format
    // would point at that format's objects and make every reference look wrong.
    Testing::forEveryObjectFileFormat(roots, mFolder, mReports, [&](std::vector<OvObject*>& read) {
      OvObjectComparer comparer;
      comparer.compareRoots(roots, read);
      EXPECT_TRUE(comparer.differences().empty()) << comparer.report();
    });
  }

  // Hands the object to the fixture, which destroys it in TearDown(), and returns it with its own
  // type so that creation and registration fit on one line. An object may be kept once only, or it
  // would be destroyed twice. Because the fixture owns it, an ASSERT that leaves the test early
  // does not lose it. Components given to an owner and nodes on the stack must not be passed here.
  template <class T> T* keep(T* object)
  {
    mWritten.push_back(object);
    return object;
  }

  // Objects pile up here until the test ends, also those of earlier cases in a loop; they are
  // destroyed in the order in which they were kept.
  std::vector<OvObject*> mWritten;
  std::string mFolder;
};

// A dynamic object with a component comes back whole whichever of its dynamic attributes
// are transient: a left-out attribute takes no element of the block, in any encoding.
TEST_F(OvObjectFileRoundTripTest, aDynamicObjectComesBackWithItsComponentsWhateverIsTransient)
{
  struct Case
  {
    const char* name;
    // Names of the attributes to add as transient, beside the three lasting ones that every case
    // has.
    std::vector<const char*> transients;
  };
  // The transient attributes are added last in every case, so before and after refer to their
  // names: "a" sorts in front of "g", "i" and "ro", while "tr" and "z" sort behind them.
  const Case cases[] = {
      {"no transient attribute", {}},
      {"a transient attribute after the others", {"tr"}},
      {"a transient attribute before the others", {"a"}},
      {"only transient attributes but one", {"a", "tr", "z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* object = keep(OvDynamicObject::create());
    object->setName("f");
    // The last two flags are read-only and transient, in that order: "ro" sets the first of them,
    // and the attributes from the case's list set the second. The three lasting attributes have
    // different value types, so a value that slid to a neighbour's place would not fit there.
    ASSERT_TRUE(object->addAttribute(true, "i", OvField(int32_t(-12)), false, false));
    ASSERT_TRUE(object->addAttribute(true, "g", OvField(2.5), false, false));
    ASSERT_TRUE(object->addAttribute(true, "ro", OvField(std::string("fixed")), true, false));
    for (const char* name : c.transients)
      ASSERT_TRUE(object->addAttribute(false, name, OvField(int32_t(3)), false, true));
    // Once addComponent() has taken it, the component belongs to the object, which is why it does
    // not go through keep(). Its own attribute "k" lies behind the object's block in the
    // comparison and shows whether the block ended in the right place.
    OvComponent* component = new OvComponent("comp");
    ASSERT_TRUE(component->addAttribute(true, "k", OvField(int32_t(5)), false, false));
    ASSERT_TRUE(object->addComponent(component));
    expectEveryFormatGivesBack({object});
  }
}

// Objects whose name is not one of their attributes keep it in every format, the
// version-4 text files included, with the characters that the encodings escape.
TEST_F(OvObjectFileRoundTripTest, objectsKeepTheirNamesInEveryFormat)
{
  struct Case
  {
    const char* name;
    std::vector<std::string> names;
  };
  // Each case is one file with several objects. Strings such as "&#32;" are meant as literal text,
  // so an encoding that uses character references must not turn them into a blank when it reads.
  // The last case holds text that looks like the header entries and tags around a name.
  const Case cases[] = {
      {"one named object", {"alpha"}},
      {"named and unnamed objects", {"first", "", "third"}},
      {"quotes, backslashes, a line feed and UTF-8", {"a \"quoted\" name", "back\\slash", "two\nlines", "caf\xc3\xa9"}},
      {"blanks at either end", {"  lead", " both ", "trail  ", " ", "   "}},
      {"other white space at the start", {"\vvertical", "\fform feed", "\ttab", "\nline"}},
      {"backslashes before n, t and r", {"c:\\new\\table\\root", "\\n", "end\\"}},
      {"character references as text", {"&#32;", "&amp;#32;", "&#92;n", "&lt;"}},
      {"objects of one name", {"twin", "twin", "", "twin"}},
      {"the text of header entries and tags",
       {"x=\"", " def=\" 1 \" ", "name=\" a \" >", "<Outer.2>", "</array>", " > ", ">", "=\"", "\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<const OvObject*> roots;
    // Raised before use, so the nodes count from 1. The third gets count 3, ratio 1.5 and label
    // "label3". Nodes that share a name, as the four in the "twin" case partly do, can still be
    // told apart by these values, so swapped objects are noticed.
    int count = 0;
    for (const std::string& name : c.names) {
      OvRoundTripNode* node = keep(new OvRoundTripNode);
      node->setName(name);
      node->setCount(++count);
      node->setRatio(0.5 * count);
      node->setLabel("label" + std::to_string(count));
      roots.push_back(node);
    }
    // A dynamic object among them refers to one of them.
    OvDynamicObject* holder = keep(OvDynamicObject::create());
    // The reference to roots[0] is stored before the holder itself joins the roots, so it points
    // at the first named node. The cast is needed because the roots are held as const pointers
    // while OvField takes a plain OvObject pointer.
    holder->setName("holder");
    ASSERT_TRUE(holder->addAttribute(true, "target", OvField(const_cast<OvObject*>(roots[0])), false, false));
    roots.push_back(holder);
    expectEveryFormatGivesBack(roots);
  }
}

// The float and double values that have no digits of their own or whose every bit matters
// (infinities, NaN, -0, subnormals, the ends of the range) come back bit for bit in every
// format, a NaN as a NaN, as reflected and as dynamic attributes.
const float cSpecialFloats[] = {std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN(),
                                -0.0f,
                                std::numeric_limits<float>::denorm_min(),
                                -std::numeric_limits<float>::denorm_min(),
                                std::numeric_limits<float>::min() / 3.0f,
                                std::numeric_limits<float>::min(),
                                std::numeric_limits<float>::max(),
                                std::numeric_limits<float>::lowest(),
                                0.1f};
// Runs parallel to cSpecialFloats: the same index gives the same kind of value in both tables, so
// an entry added to one has to be added to the other. A third of min() is subnormal, with several
// bits set, unlike denorm_min(), which has one. 0.1 has no exact binary form and needs all its
// digits.
const double cSpecialDoubles[] = {std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  -0.0,
                                  std::numeric_limits<double>::denorm_min(),
                                  -std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::min() / 3.0,
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::lowest(),
                                  0.1};

TEST_F(OvObjectFileRoundTripTest, specialFloatingPointValuesComeBackBitForBitInEveryFormat)
{
  // One index walks both tables below, so they must have the same length, at present eleven
  // entries. The check stops the build when an entry is added to one table alone.
  static_assert(sizeof(cSpecialFloats) / sizeof(float) == sizeof(cSpecialDoubles) / sizeof(double));
  for (std::size_t i = 0; i < sizeof(cSpecialDoubles) / sizeof(double); ++i) {
    char trace[64];
    // Seventeen significant digits are enough to tell any two finite doubles apart, so the trace
    // names the exact value of a failed case.
    std::snprintf(trace, sizeof(trace), "%.17g", cSpecialDoubles[i]);
    SCOPED_TRACE(trace);
    OvRoundTripNode* node = keep(new OvRoundTripNode);
    node->setName("node");
    // The double travels three ways: as a reflected attribute of the node, as a dynamic attribute
    // of the object and as one of its component. The comparer looks at the bits of float and
    // double values and not at ==, because -0 equals 0 and a NaN does not equal itself.
    node->setRatio(cSpecialDoubles[i]);
    OvDynamicObject* object = keep(OvDynamicObject::create());
    ASSERT_TRUE(object->addAttribute(true, "f", OvField(cSpecialFloats[i]), false, false));
    ASSERT_TRUE(object->addAttribute(true, "d", OvField(cSpecialDoubles[i]), false, false));
    OvComponent* component = new OvComponent("component");
    ASSERT_TRUE(component->addAttribute(true, "d", OvField(cSpecialDoubles[i]), false, false));
    ASSERT_TRUE(object->addComponent(component));
    expectEveryFormatGivesBack({node, object});
  }
}

// Fields that a class writes under names of its own come back with their values, and so does
// what the class writes after them, whatever the form of the value: vector types nested in
// others, consecutive ones, strings that need escaping.
TEST_F(OvObjectFileRoundTripTest, fieldsAClassWritesUnderItsOwnNamesComeBackInEveryFormat)
{
  // The element is 0.5 * row - column, so (1, 0) is 0.5 and (0, 1) is -1: a matrix read back
  // transposed would differ. The product is a double, so the unsigned column is converted before
  // the subtraction and (0, 3) gives -3 without wrapping round.
  OvMat4<double> matrix;
  for (unsigned row = 0; row < 4; ++row)
    for (unsigned column = 0; column < 4; ++column)
      matrix(row, column) = 0.5 * row - column;
  // Each pair puts two values directly behind each other, so the end of the first is the start of
  // the second. The pair of an empty field and an empty string shows that no value and a value
  // without characters stay two different things. The strings hold line ends, control bytes and
  // closing tags that an encoding could take for its own.
  const std::vector<std::pair<OvField, OvField>> cases = {
      {OvField(OvWayPoint<float>(OvVec3<float>(1.0f, 2.0f, 3.0f), 0.5f, OvVec3<float>(0.0f, 0.0f, 1.0f))), OvField(7)},
      {OvField(OvWayPoint<double>(OvVec3<double>(-1.0, 0.25, 8.0), 2.75, OvVec3<double>(4.0, 5.0, 6.0))),
       OvField(OvWayPoint<double>())},
      {OvField(OvRect<double>(1.0, 2.0, 3.0, 4.0)),
       OvField(OvRay<float>(OvVec3<float>(1.0f, 2.0f, 3.0f), OvVec3<float>(0.0f, 1.0f, 0.0f)))},
      {OvField(OvBox<double>(OvVec3<double>(1.0, 2.0, 3.0), OvVec3<double>(4.0, 5.0, 6.0))), OvField(matrix)},
      {OvField(OvQuat<float>(0.5f, 0.5f, 0.5f, 0.5f)), OvField(OvColor(0.25f, 0.5f, 0.75f, 1.0f))},
      {OvField(std::string("a \"quoted\" \\ text\non two lines, caf\xc3\xa9")), OvField(OvURL("file:///a b/c.koa"))},
      {OvField(), OvField(std::string())},
      {OvField(std::string("\r\n\x01\xff\t<!-- -->")), OvField(std::string("</FieldValue>\n</array>"))},
      {OvField(std::string(" ")), OvField(std::string("\"\\\"\\"))},
  };
  for (std::size_t index = 0; index < cases.size(); ++index) {
    SCOPED_TRACE(index);
    // A local of this iteration, written through its address. It must not go to keep(), which
    // would have destroy() called on an object that was not made with new.
    OvFieldPairNode written;
    written.mFirst = cases[index].first;
    written.mSecond = cases[index].second;
    written.mAfter = 42;
    Testing::forEveryObjectFileFormat({&written}, mFolder, mReports, [&](std::vector<OvObject*>& read) {
      // A failed ASSERT returns from this callback and not from the test. The code after it in the
      // callback can rely on read[0] being there.
      ASSERT_EQ(read.size(), 1u);
      const OvFieldPairNode* node = dynamic_cast<const OvFieldPairNode*>(read[0]);
      ASSERT_NE(node, nullptr);
      // The comparison is wrapped in EXPECT_TRUE and the message adds the identifier of the field
      // read, which tells whether the value came back as another type or as another value of the
      // same type.
      EXPECT_TRUE(node->mFirst == written.mFirst) << OvFieldManager::get().getIdentifier(node->mFirst);
      EXPECT_TRUE(node->mSecond == written.mSecond) << OvFieldManager::get().getIdentifier(node->mSecond);
      EXPECT_EQ(node->mAfter, 42);
    });
  }
}

// Lists of texts a class writes under names of its own keep their empty texts in place, first,
// in the middle, last or alone, as values and as quoted strings, in every format; so does a
// text alone in its field, and what follows reads in place.
TEST_F(OvObjectFileRoundTripTest, listsOfTextsKeepTheirEmptyTextsInEveryFormat)
{
  // Empty texts are placed first, in the middle, last, in a row and alone. These are the places
  // where a reader that recognises an element by its characters would drop one: {"a", "", "b"}
  // would then come back as two texts.
  const std::vector<std::vector<std::string>> lists = {
      {}, {""}, {"", ""}, {"", "a", "b"}, {"a", "", "b"}, {"a", "b", ""}, {"", "x", "", "", "y", ""}, {"a", "b"},
  };
  for (const std::vector<std::string>& texts : lists) {
    // Both texts are tried with each of the eight lists, so the field behind the lists is read
    // once with nothing in it and once with a word.
    for (const std::string& single : {std::string(), std::string("word")}) {
      SCOPED_TRACE(testing::Message() << texts.size() << " texts, single \"" << single << "\"");
      OvTextListNode written;
      written.mValues = texts;
      written.mQuoted = texts;
      // The quoted list gets three more texts, so it is never empty and ends with an empty text in
      // every case. For the case {} the plain list is empty while the quoted one holds "two
      // words", "</array>" and "". The second of them would end the list early if it were written
      // without protection.
      written.mQuoted.insert(written.mQuoted.end(), {"two words", "</array>", ""});
      written.mSingle = single;
      written.mAfter = 42;
      Testing::forEveryObjectFileFormat({&written}, mFolder, mReports, [&](std::vector<OvObject*>& read) {
        ASSERT_EQ(read.size(), 1u);
        const OvTextListNode* node = dynamic_cast<const OvTextListNode*>(read[0]);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->mValues, written.mValues);
        EXPECT_EQ(node->mQuoted, written.mQuoted);
        EXPECT_EQ(node->mSingle, written.mSingle);
        // The number stands behind both lists and the single text; 0 here would mean that its
        // field was not found.
        EXPECT_EQ(node->mAfter, 42);
      });
    }
  }
}

// Reflected attributes of every composite form, a field holding a waypoint and a container of
// waypoints come back in every format, and so does the attribute written after them.
TEST_F(OvObjectFileRoundTripTest, reflectedAttributesOfEveryCompositeFormComeBackInEveryFormat)
{
  // The members are set directly and read by the comparer through the registered getters, so the
  // test covers the path from attribute to stream and not the setters on the writing side.
  OvFormsNode* node = keep(new OvFormsNode);
  node->mWayPoint = OvWayPoint<float>(OvVec3<float>(1.0f, 2.0f, 3.0f), 0.5f, OvVec3<float>(0.0f, 0.0f, 1.0f));
  node->mRect = OvRect<double>(1.0, 2.0, 3.0, 4.0);
  node->mRay = OvRay<float>(OvVec3<float>(1.0f, 2.0f, 3.0f), OvVec3<float>(0.0f, 1.0f, 0.0f));
  node->mBox = OvBox<double>(OvVec3<double>(1.0, 2.0, 3.0), OvVec3<double>(4.0, 5.0, 6.0));
  // Set off the diagonal and without a counterpart: (0, 1) is 2 and (3, 2) is 5, and neither (1,
  // 0) nor (2, 3) is given a value here, so rows read as columns would be noticed.
  node->mMatrix(0, 1) = 2.0f;
  node->mMatrix(3, 2) = 5.0f;
  node->mMatrix(3, 3) = 1.5f;
  node->mColour = OvColor(0.1f, 0.2f, 0.3f, 0.4f);
  node->mLink = OvURL("file:///tmp/a b/c.koa");
  node->mRotation = OvQuat<double>(0.5, 0.5, 0.5, 0.5);
  node->mText = "two\nlines, \"quoted\"";
  // A field that holds a waypoint has to bring the type of its value along, unlike mWayPoint,
  // whose type is fixed by the attribute.
  node->mAny = OvField(OvWayPoint<double>(OvVec3<double>(7.0, 8.0, 9.0), 1.5, OvVec3<double>(1.0, 0.0, 0.0)));
  node->mAfter = 42;
  // The second waypoint is a default one, so an element without values of its own still has to
  // keep its place in the container.
  node->mPath = {OvWayPoint<double>(OvVec3<double>(1.0, 1.0, 1.0), 2.0, OvVec3<double>(0.0, 1.0, 0.0)),
                 OvWayPoint<double>()};
  expectEveryFormatGivesBack({node});
}

// Values at the ends of their types' ranges, and strings of every byte, of any length and
// holding the encodings' own delimiters, come back exactly as dynamic attributes and as
// fields of a component, in every format, with their value types.
TEST_F(OvObjectFileRoundTripTest, valuesAtTheEndsOfTheirRangesComeBackExactlyInEveryFormat)
{
  using Int64Limits = std::numeric_limits<int64_t>;
  using IntLimits = std::numeric_limits<int>;
  const double infinity = std::numeric_limits<double>::infinity();
  const float floatMaximum = std::numeric_limits<float>::max();
  // Gathers the bytes 1 to 255, with NUL left out. The counter is an int because a char could not
  // reach 256 and the loop would not end; the cast then turns 128 to 255 into the bytes of that
  // pattern.
  std::string everyByte;
  for (int code = 1; code < 256; ++code)
    everyByte += static_cast<char>(code);
  // A chessboard of the largest and the smallest positive float: (0, 0) has an even sum and gets
  // denorm_min(), (0, 1) an odd one and gets the maximum. Neighbours differ by the whole range, so
  // one element taken for the next cannot pass.
  OvMat4<float> matrix;
  for (unsigned row = 0; row < 4; ++row)
    for (unsigned column = 0; column < 4; ++column)
      matrix(row, column) = (row + column) % 2 ? floatMaximum : std::numeric_limits<float>::denorm_min();
  // The lowest bit of the last element carries the matrix's rotation flag in every format.
  matrix(3, 3) = -2.0f;
  // Only two elements are set, the most negative double and the smallest positive one; the others
  // stay as the constructor leaves them.
  OvMat3<double> rotationLike;
  rotationLike(0, 0) = std::numeric_limits<double>::lowest();
  rotationLike(2, 1) = std::numeric_limits<double>::denorm_min();
  struct Case
  {
    const char* name;
    OvField value;
  };
  // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold: a path through
  // double would give back ...992. 18446744073709551557 is 2^64 - 59 and would round to 2^64,
  // which no longer fits the type. Strings such as "null" and "-12.5e3" have to stay strings
  // although they read like something else.
  const std::vector<Case> cases = {
      {"smallest char", OvField(std::numeric_limits<char>::min())},
      {"largest char", OvField(std::numeric_limits<char>::max())},
      {"char of a less-than sign", OvField('<')},
      {"char of a double quote", OvField('"')},
      {"char of a blank", OvField(' ')},
      {"char of a line feed", OvField('\n')},
      {"char of NUL", OvField('\0')},
      {"smallest byte", OvField(static_cast<unsigned char>(0))},
      {"largest byte", OvField(static_cast<unsigned char>(255))},
      {"smallest 16-bit", OvField(std::numeric_limits<short>::min())},
      {"largest 16-bit", OvField(std::numeric_limits<short>::max())},
      {"largest unsigned 16-bit", OvField(std::numeric_limits<uint16_t>::max())},
      {"smallest 32-bit", OvField(IntLimits::min())},
      {"largest 32-bit", OvField(IntLimits::max())},
      {"largest unsigned 32-bit", OvField(std::numeric_limits<unsigned int>::max())},
      {"smallest 64-bit", OvField(Int64Limits::min())},
      {"largest 64-bit", OvField(Int64Limits::max())},
      {"64-bit beyond a double's digits", OvField(int64_t(9007199254740993))},
      {"largest unsigned 64-bit", OvField(std::numeric_limits<uint64_t>::max())},
      {"unsigned 64-bit beyond a double's digits", OvField(uint64_t(18446744073709551557u))},
      {"false", OvField(false)},
      {"true", OvField(true)},
      {"64-bit vector of both ends", OvField(OvVec2<int64_t>(Int64Limits::min(), Int64Limits::max()))},
      {"64-bit vector beyond a double's digits",
       OvField(OvVec3<int64_t>(int64_t(9007199254740993), -int64_t(9007199254740993), 1))},
      {"32-bit vector of both ends", OvField(OvVec3<int>(IntLimits::min(), IntLimits::max(), -1))},
      {"32-bit rectangle of both ends", OvField(OvRect<int>(IntLimits::min(), IntLimits::max(), 0, -1))},
      {"64-bit rectangle of both ends",
       OvField(OvRect<int64_t>(Int64Limits::min(), Int64Limits::max(), Int64Limits::max() - 1, 0))},
      {"double vector of infinities and subnormals",
       OvField(OvVec3<double>(infinity, -infinity, std::numeric_limits<double>::denorm_min()))},
      {"float vector of the range's ends", OvField(OvVec2<float>(floatMaximum, std::numeric_limits<float>::min()))},
      {"float matrix of the range's ends", OvField(matrix)},
      {"double matrix of the range's ends", OvField(rotationLike)},
      {"box of the range's ends",
       OvField(OvBox<double>(OvVec3<double>(-1e300, std::numeric_limits<double>::denorm_min(), 0.1),
                             OvVec3<double>(1e300, 1.0 / 3.0, 0.2)))},
      {"float box of seventeen digits", OvField(OvBox<float>(OvVec3<float>(-1.0f / 3.0f, 0.1f, -floatMaximum / 4.0f),
                                                             OvVec3<float>(2.0f / 3.0f, 0.7f, floatMaximum / 4.0f)))},
      {"ray along an axis",
       OvField(OvRay<double>(OvVec3<double>(1e-300, -1e300, 0.1), OvVec3<double>(0.0, 0.0, -1.0)))},
      {"waypoint of seventeen digits", OvField(OvWayPoint<double>(OvVec3<double>(0.1, 1.0 / 3.0, -1e-310), 2.0 / 3.0,
                                                                  OvVec3<double>(-0.5, 1e300, 7.0)))},
      {"quaternion of seventeen digits", OvField(OvQuat<double>(0.1, 1.0 / 3.0, 2.0 / 3.0, 1e-300))},
      {"colour of the range's ends",
       OvField(OvColor(std::numeric_limits<float>::denorm_min(), floatMaximum, 1.0f / 3.0f, 0.1f))},
      {"the first enumerator", OvField(OvEasingEnums::eBack)},
      {"the last enumerator",
       OvField(static_cast<OvEasingEnums::OvEasingFunction>(OvEasingEnums::eNbEasingFunctions - 1))},
      {"an enumerator of another enumeration", OvField(eDefaultActivation)},
      {"a value of an enumeration that has no name",
       OvField(static_cast<OvEasingEnums::OvEasingFunction>(OvEasingEnums::eNbEasingFunctions + 5))},
      {"a time of seventeen digits", OvField(OvTime(3725.1234567890123))},
      {"a negative duration", OvField(OvTime(-std::numeric_limits<double>::denorm_min()))},
      {"a duration of many days", OvField(OvTime(1e12 + 0.25))},
      {"a date", OvField(OvDate(2027, 1, 1))},
      {"the last date of a year", OvField(OvDate(9999, 12, 31))},
      {"a date and time", OvField(OvDateTime(2026, 12, 31, 23, 59, 59, 999))},
      {"the largest version", OvField(OvVersion(255, 255, 65535, 65535))},
      {"a version of four parts", OvField(OvVersion(1, 2, 3, 4))},
      {"no object", OvField(static_cast<OvObject*>(nullptr))},
      {"empty string", OvField(std::string())},
      {"a string of every byte but NUL", OvField(everyByte)},
      {"a long string", OvField(std::string(100000, 'x') + "end")},
      {"a long string of blanks and line feeds", OvField(std::string(5000, ' ') + std::string(5000, '\n'))},
      {"the encodings' delimiters",
       OvField(std::string("</FieldValue></array><array>\x01\"null\",:{}[]\\\\\\\"-->\"<!--\"></K3A_File_1.0>"))},
      {"the words of a null value and of an array", OvField(std::string("null"))},
      {"a string that is a number", OvField(std::string("-12.5e3"))},
      {"UTF-8 of two, three and four bytes", OvField(std::string("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"))},
      {"a URL with blanks and UTF-8", OvField(OvURL("file:///tmp/a b/caf\xc3\xa9 \"x\".koa"))},
  };
  OvDynamicObject* object = keep(OvDynamicObject::create());
  object->setName("values");
  OvComponent* component = new OvComponent("component");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The position in the table becomes the attribute's name, v0, v1 and so on, so the reading
    // side finds each case by name and does not depend on the order in which attributes come back.
    const std::string name = "v" + std::to_string(i);
    // All cases go into one object, so they are read one behind the other: a case whose value is
    // read with the wrong length disturbs those after it. The same value is added to the
    // component, whose attributes are written at another depth of the file.
    ASSERT_TRUE(object->addAttribute(true, name, cases[i].value, false, false)) << cases[i].name;
    ASSERT_TRUE(component->addAttribute(true, name, cases[i].value, false, false)) << cases[i].name;
  }
  ASSERT_TRUE(object->addComponent(component));
  Testing::forEveryObjectFileFormat({object}, mFolder, mReports, [&](std::vector<OvObject*>& read) {
    ASSERT_EQ(read.size(), 1u);
    OvDynamicObject* readObject = dynamic_cast<OvDynamicObject*>(read[0]);
    ASSERT_NE(readObject, nullptr);
    ASSERT_EQ(readObject->getNbComponents(), 1u);
    const OvObject* readComponent = readObject->getComponent(0u);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(cases[i].name);
      const std::string name = "v" + std::to_string(i);
      // The list needs elements of one type, hence the cast of the dynamic object to const
      // OvObject*. Both holders were given the same names and values, so one body checks both.
      for (const OvObject* holder : {static_cast<const OvObject*>(readObject), readComponent}) {
        const OvField value = holder->getAttributeValue(name);
        // The identifier names the type of the value. It is compared beside the value itself, so
        // that one which comes back equal but as another type is noticed.
        EXPECT_EQ(OvFieldManager::get().getIdentifier(value), OvFieldManager::get().getIdentifier(cases[i].value));
        EXPECT_TRUE(value == cases[i].value)
            << value.toString(nullptr, 17) << " instead of " << cases[i].value.toString(nullptr, 17);
      }
    }
  });
}

// URLs of files whose names hold the characters that end a URL's path ('#', '?') or escape
// one ('%') come back whole in every format, as values of fields; the escapes of URLs that
// are no file's stay theirs. A URL without those characters is written as its own text.
TEST_F(OvObjectFileRoundTripTest, urlsOfFilesOfAnyNameComeBackWholeInEveryFormat)
{
  // The path is handed over by setPath() and not as part of the constructor's text, where a '#' or
  // a '?' would end the path. This way "/tmp/track #1.koa" is a path with a '#' in it, and a query
  // is present only where the case gives one.
  const auto fileURL = [](const std::string& path, const std::string& query = std::string()) {
    OvURL url("file:///", OvURL::eURL);
    url.setPath(path);
    url.setQuery(query);
    return url;
  };
  // Starts from a default URL, so the path stands alone without a scheme in front of it.
  const auto relativeURL = [](const std::string& path) {
    OvURL url;
    url.setPath(path);
    return url;
  };
  struct Case
  {
    const char* name;
    OvURL url;
  };
  // The names with "%23" and "%25" already in them are names of files, not escapes: they have to
  // come back with the same characters and not as '#' and '%'. The last case is parsed from text
  // and is no file, so its escapes, query and fragment belong to the URL.
  const std::vector<Case> cases = {
      {"a plain file", fileURL("/tmp/a.koa")},
      {"a '#' in the name", fileURL("/tmp/track #1.koa")},
      {"a '?' in the name", fileURL("/tmp/why?.koa")},
      {"a '%' in the name", fileURL("/tmp/50%.koa")},
      {"escapes in the name", fileURL("/tmp/a%23b%3F%3f%25%20.koa")},
      {"all three in a folder's name", fileURL("/tmp/#?%/x.koa")},
      {"a drive", fileURL("/C:/data/a#b?.koa")},
      {"blanks, quotes and UTF-8", fileURL("/tmp/a b/\"caf\xc3\xa9\" #2?.koa")},
      {"a name and a query", fileURL("/tmp/a#.zip", "entry=x")},
      {"a relative name", relativeURL("models/a #1?.koa")},
      {"a web address with escapes", OvURL("http://h/a%23b?x=%25#top", OvURL::eURL)},
  };
  OvDynamicObject* object = keep(OvDynamicObject::create());
  object->setName("urls");
  OvComponent* component = new OvComponent("component");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // As in the test above, the index in the name ties an attribute to its case, in the object and
    // in the component alike.
    const std::string name = "u" + std::to_string(i);
    ASSERT_TRUE(object->addAttribute(true, name, OvField(cases[i].url), false, false)) << cases[i].name;
    ASSERT_TRUE(component->addAttribute(true, name, OvField(cases[i].url), false, false)) << cases[i].name;
  }
  ASSERT_TRUE(object->addComponent(component));
  Testing::forEveryObjectFileFormat({object}, mFolder, mReports, [&](std::vector<OvObject*>& read) {
    ASSERT_EQ(read.size(), 1u);
    OvDynamicObject* readObject = dynamic_cast<OvDynamicObject*>(read[0]);
    ASSERT_NE(readObject, nullptr);
    ASSERT_EQ(readObject->getNbComponents(), 1u);
    const OvObject* readComponent = readObject->getComponent(0u);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(cases[i].name);
      for (const OvObject* holder : {static_cast<const OvObject*>(readObject), readComponent}) {
        const OvField value = holder->getAttributeValue("u" + std::to_string(i));
        // getValue<OvURL>() below takes the value as a URL, so the type is settled first; an
        // ASSERT leaves the callback when it is something else.
        ASSERT_TRUE(value.isOfType<OvURL>());
        const OvURL& url = value.getValue<OvURL>();
        // The path is compared apart from the whole URL, so a failure shows whether a special
        // character in the name was lost or some other part differs.
        EXPECT_EQ(url.getPath(), cases[i].url.getPath());
        EXPECT_TRUE(url == cases[i].url) << url.toString() << " instead of " << cases[i].url.toString();
      }
    }
  });
  // Saves once more into a string to look at the written characters themselves. The stream is a
  // temporary that ends with the statement, before the text is searched.
  std::stringbuf text;
  OvK3TextStream(&text).save("K3A_File_1.0", {object});
  // The value is looked for with the byte 1 and the quote that stand before it in the K3 text, so
  // a mere part of a longer text is not found. The web address must keep "%23" as it is; an
  // encoding that escaped its '%' would have written "%2523".
  for (const char* written : {"\x01\"file:///tmp/a.koa\"", "\x01\"http://h/a%23b?x=%25#top\""})
    EXPECT_NE(text.str().find(written), std::string::npos) << written;
}

// The URLs that the URL editor and scripts show as text come back from every format, the XML
// text among them, and the XML text holds them as the editor shows them.
TEST_F(OvObjectFileRoundTripTest, urlsShownAsTextComeBackFromEveryFormat)
{
  // The cases come from a table shared with the tests of ObjectPackage: mURL is the value to store
  // and mText the text it is shown as.
  const std::vector<Testing::OvURLTextCase> cases = Testing::urlTextCases();
  OvDynamicObject* object = keep(OvDynamicObject::create());
  object->setName("shown");
  for (std::size_t i = 0; i < cases.size(); ++i)
    ASSERT_TRUE(object->addAttribute(true, "u" + std::to_string(i), OvField(cases[i].mURL), false, false));
  Testing::forEveryObjectFileFormat({object}, mFolder, mReports, [&](std::vector<OvObject*>& read) {
    ASSERT_EQ(read.size(), 1u);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(cases[i].mName);
      const OvField value = read[0]->getAttributeValue("u" + std::to_string(i));
      ASSERT_TRUE(value.isOfType<OvURL>());
      EXPECT_EQ(value.getValue<OvURL>().getPath(), cases[i].mURL.getPath());
      EXPECT_TRUE(value.getValue<OvURL>() == cases[i].mURL) << value.getValue<OvURL>().toString();
    }
  });
  std::stringbuf text;
  OvK3TextStream(&text).save("K3A_File_1.0", {object});
  for (const Testing::OvURLTextCase& c : cases) {
    // XML cannot hold a bare '&' in its text, so a shown text with that character would not be
    // found as it stands. Those cases are covered by the round trip above and are left out of this
    // search.
    if (c.mText.find('&') == std::string::npos) {
      EXPECT_NE(text.str().find("\x01\"" + c.mText + "\""), std::string::npos) << c.mName;
    }
  }
}

// An enumeration whose names are texts of any kind, as those that the libraries add at run
// time by name: its values come back by name in every format, and so does the value after them.
enum OvFreeNames : uint32_t
{
  // Gives the length of the table below and serves as a value as well: 9 is one past the last name
  // and so the first value without one.
  eFreeNamesCount = 9
};
// The position is the value: value 2 has the empty name, value 7 the name "12", which looks like a
// number. More than nine names do not compile; with fewer, the rest of the table would be null
// pointers, so the count and the list have to change together.
const char* cFreeNames[eFreeNamesCount] = {
    "OneWord", "two words", "", "\"quoted\"", "tab\there\n", "<!--", "\x01\"x\"", "12", "caf\xc3\xa9 \xe6\x97\xa5"};

TEST_F(OvObjectFileRoundTripTest, enumeratorsOfAnyNameComeBackInEveryFormat)
{
  // Makes the enumeration known to the field manager together with its names, before the loop
  // below stores values of it in attributes.
  OvFieldManager::get().addEnumerationType<OvFreeNames>("OvFreeNamesField", eFreeNamesCount, cFreeNames);
  OvDynamicObject* object = keep(OvDynamicObject::create());
  object->setName("names");
  // The loop includes the count itself and so makes ten attributes, e0 to e9. The last one holds a
  // value that has no name and has to come back all the same.
  for (uint32_t value = 0; value <= eFreeNamesCount; ++value)
    ASSERT_TRUE(object->addAttribute(true, "e" + std::to_string(value), OvField(static_cast<OvFreeNames>(value)), false,
                                     false));
  ASSERT_TRUE(object->addAttribute(true, "after", OvField(42), false, false));
  Testing::forEveryObjectFileFormat({object}, mFolder, mReports, [&](std::vector<OvObject*>& read) {
    ASSERT_EQ(read.size(), 1u);
    for (uint32_t value = 0; value <= eFreeNamesCount; ++value) {
      // The condition keeps the trace from reading the table at index 9, which lies past its end.
      SCOPED_TRACE(value < eFreeNamesCount ? cFreeNames[value] : "a value without a name");
      const OvField field = read[0]->getAttributeValue("e" + std::to_string(value));
      ASSERT_TRUE(field.isOfType<OvFreeNames>());
      EXPECT_EQ(static_cast<uint32_t>(field.getValue<OvFreeNames>()), value);
    }
    // Written last and checked last: a name such as "<!--" or the empty one that is not delimited
    // properly would push the reader out of step before this number.
    EXPECT_EQ(read[0]->getAttributeValue("after").toInt(), 42);
  });
}

// References between objects keep the shape of the graph in every format: an object that
// refers to itself, cycles between roots, an object that several others share, and a root
// given twice come back as one object each, every reference leading to the object read for
// its target.
TEST_F(OvObjectFileRoundTripTest, sharedObjectsAndCyclesComeBackAsOneObjectEachInEveryFormat)
{
  // A reference to store: the object at index from gets an attribute that refers to the object at
  // index to. Both may be the same.
  struct Edge
  {
    int from;
    const char* attribute;
    int to;
  };
  // The roots are indexes as well, in the order in which they are saved. They may run against the
  // references and may name an object twice.
  struct Case
  {
    const char* name;
    int objects;
    std::vector<Edge> edges;
    std::vector<int> roots;
  };
  const Case cases[] = {
      {"an object that refers to itself", 1, {{0, "self", 0}}, {0}},
      {"two roots that refer to each other", 2, {{0, "next", 1}, {1, "back", 0}}, {0, 1}},
      {"a cycle of three given against its order", 3, {{0, "next", 1}, {1, "next", 2}, {2, "next", 0}}, {2, 1, 0}},
      {"an object shared by two others before it", 3, {{0, "child", 2}, {1, "child", 2}}, {0, 1, 2}},
      {"an object shared twice by one other", 2, {{0, "left", 1}, {0, "right", 1}}, {1, 0}},
      {"a root given twice", 2, {{1, "child", 0}}, {0, 1, 0}},
      {"a chain and a cycle through the same object", 3, {{0, "next", 1}, {1, "next", 2}, {2, "back", 1}}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All objects are made before the first reference is added, so an edge can point to a later
    // object as well as to an earlier one. That is what makes the cycles possible.
    std::vector<OvDynamicObject*> objects;
    for (int i = 0; i < c.objects; ++i) {
      objects.push_back(keep(OvDynamicObject::create()));
      objects.back()->setName("object" + std::to_string(i));
      // The index is stored inside the object, so the reading side can tell which written object
      // it has before it without relying on the order.
      ASSERT_TRUE(objects.back()->addAttribute(true, "index", OvField(int32_t(i)), false, false));
    }
    for (const Edge& edge : c.edges)
      ASSERT_TRUE(objects[edge.from]->addAttribute(true, edge.attribute,
                                                   OvField(static_cast<OvObject*>(objects[edge.to])), false, false));
    std::vector<const OvObject*> roots;
    for (int index : c.roots)
      roots.push_back(objects[index]);
    // This form of the callback also receives the format, which is needed because streams and
    // files treat a repeated root differently.
    Testing::forEveryObjectFileFormat(
        roots, mFolder, mReports, [&](const OvObjectFileFormat& format, std::vector<OvObject*>& read) {
          ASSERT_EQ(read.size(), roots.size());
          // What each written object was read back as, by the roots that stand for it.
          std::map<int, const OvObject*> readAs;
          // A stream hands a root given again back in each place; the IO manager hands each
          // object to the caller once, so a later place is null.
          const bool handedOnce = format.mOpen == nullptr;
          for (std::size_t i = 0; i < roots.size(); ++i) {
            // emplace() keeps the first entry for an index and says whether it was new. For the
            // roots {0, 1, 0} the third one finds index 0 known: in memory it must be the same
            // pointer as the first root, through a file it must be null.
            const auto known = readAs.emplace(c.roots[i], read[i]);
            if (!known.second && handedOnce) {
              EXPECT_EQ(read[i], nullptr) << "root " << i << " is handed over twice";
              continue;
            }
            ASSERT_NE(read[i], nullptr);
            EXPECT_EQ(known.first->second, read[i]) << "root " << i << " is a copy of an earlier one";
            EXPECT_EQ(read[i]->getName(), "object" + std::to_string(c.roots[i]));
            EXPECT_EQ(read[i]->getAttributeValue("index").toInt(), c.roots[i]);
          }
          // Counts the different objects, without the nulls of repeated roots. For {0, 1, 0} both
          // counts are 2. Fewer would mean that two written objects were read back as one.
          std::set<const OvObject*> distinct(read.begin(), read.end());
          distinct.erase(nullptr);
          EXPECT_EQ(readAs.size(), distinct.size());
          for (const Edge& edge : c.edges) {
            SCOPED_TRACE(edge.attribute);
            bool ok = false;
            // In each case all objects are among the roots, so both ends of an edge have an entry
            // in readAs. A new case has to keep to that, because operator[] adds a null for an
            // index it does not know.
            EXPECT_EQ(readAs[edge.from]->getAttributeValue(edge.attribute).toOvObject(&ok), readAs[edge.to]);
            EXPECT_TRUE(ok);
          }
        });
  }
}

// Dynamic attribute containers come back in every format with their values in order, their
// default value, their read-only flag and their metadata text, whatever the values hold:
// none, one, numbers at their extremes, strings with the encodings' delimiters, vector
// types, objects of the file (the holder itself among them) and null.
TEST_F(OvObjectFileRoundTripTest, dynamicContainersComeBackWithTheirValuesDefaultsAndMetadataInEveryFormat)
{
  // A second root for the object container to refer to. It is saved before the holder, while the
  // reference to the holder itself points at an object that is still being written.
  OvDynamicObject* other = keep(OvDynamicObject::create());
  other->setName("other");
  OvDynamicObject* holder = keep(OvDynamicObject::create());
  holder->setName("holder");
  struct Case
  {
    const char* name;
    OvField defaultValue;
    std::vector<OvField> values;
    bool readOnly;
    const char* metadata;
  };
  // All cases become containers of the one holder, with the case's name as the attribute name, so
  // the names have to differ. The null of the object case is its default value; its elements are
  // the other object, the holder and the other object again.
  const std::vector<Case> cases = {
      {"empty", OvField(0.5), {}, false, ""},
      {"one integer", OvField(int32_t(-1)), {OvField(int32_t(42))}, true, "min=0;max=100"},
      {"integers at the ends of their range",
       OvField(int64_t(0)),
       {OvField(std::numeric_limits<int64_t>::min()), OvField(std::numeric_limits<int64_t>::max()),
        OvField(int64_t(0))},
       false,
       "label=a \"quoted\" <text> & more;lines=two\nlines"},
      {"doubles of every bit",
       OvField(-0.0),
       {OvField(-0.0), OvField(std::numeric_limits<double>::denorm_min()), OvField(1.0 / 3.0),
        OvField(std::numeric_limits<double>::infinity())},
       false,
       "path=back\\slash \\n"},
      {"strings with the encodings' delimiters",
       OvField(std::string("default \"value\"")),
       {OvField(std::string()), OvField(std::string(" ")), OvField(std::string("</array>\n<array>")),
        OvField(std::string("\",:[]{}\\")), OvField(std::string("null")), OvField(std::string(3000, 'y'))},
       false,
       "blank= ;empty="},
      {"empty strings first, in the middle and last",
       OvField(std::string()),
       {OvField(std::string()), OvField(std::string("a")), OvField(std::string()), OvField(std::string()),
        OvField(std::string("b")), OvField(std::string())},
       false,
       ""},
      {"only an empty string", OvField(std::string("x")), {OvField(std::string())}, false, ""},
      {"vector types",
       OvField(OvVec3<double>()),
       {OvField(OvVec3<double>(1.0, -2.0, 0.1)), OvField(OvVec3<double>(-0.0, 1e300, 1e-300))},
       true,
       ""},
      {"objects, the holder itself and null",
       OvField(static_cast<OvObject*>(nullptr)),
       {OvField(static_cast<OvObject*>(other)), OvField(static_cast<OvObject*>(holder)),
        OvField(static_cast<OvObject*>(other))},
       false,
       ""},
      {"booleans", OvField(true), {OvField(false), OvField(true), OvField(false)}, false, "transient=false"},
  };
  for (const Case& c : cases) {
    // The container is made for the holder, gets its metadata and joins the holder before it
    // receives values. addValue() is given the holder as well as the container's new element.
    OvDynamicAttributeContainerWithSignal* container =
        new OvDynamicAttributeContainerWithSignal(holder, c.name, c.defaultValue, c.readOnly, false);
    container->setMetaData(c.metadata);
    ASSERT_TRUE(holder->addAttribute(container)) << c.name;
    // The index equals the number of values already there, so each value lands at the end and the
    // table's order is kept. The containers marked read-only are filled the same way, and the
    // addition is expected to succeed for them too.
    for (unsigned index = 0; index < c.values.size(); ++index)
      ASSERT_TRUE(container->addValue(holder, c.values[index], index)) << c.name;
  }
  Testing::forEveryObjectFileFormat({other, holder}, mFolder, mReports, [&](std::vector<OvObject*>& read) {
    // The comparer covers the values, their number and the read-only flag. Metadata and default
    // value are not part of its comparison and are checked one by one below.
    OvObjectComparer comparer;
    comparer.compareRoots({other, holder}, read);
    EXPECT_TRUE(comparer.differences().empty()) << comparer.report();
    ASSERT_EQ(read.size(), 2u);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const OvDynamicAttributeContainer* container =
          dynamic_cast<const OvDynamicAttributeContainer*>(read[1]->getAttribute(c.name));
      ASSERT_NE(container, nullptr);
      // The metadata text as the written attribute holds it once parsed.
      EXPECT_EQ(container->getMetaData(), holder->getAttribute(c.name)->getMetaData());
      const OvField defaultValue = container->getDefaultValue();
      EXPECT_EQ(OvFieldManager::get().getIdentifier(defaultValue), OvFieldManager::get().getIdentifier(c.defaultValue));
      // The type of the default is compared for all cases, its value for all but the object case.
      // An object read back is another object than the one written, so values of that kind are not
      // compared with ==.
      if (!c.defaultValue.isOfType<OvObject*>()) {
        EXPECT_TRUE(defaultValue == c.defaultValue) << defaultValue.toString(nullptr, 17);
      }
    }
  });
}

// Dynamic proxy attributes come back in every format linked to the object read for their
// target and to its attribute, whether the target comes before the holder, after it, is the
// holder itself or is missing, with their metadata when it is their own.
TEST_F(OvObjectFileRoundTripTest, dynamicProxiesComeBackLinkedToTheTargetsReadInEveryFormat)
{
  // Says where the proxy's target stands in relation to the holder. A target saved later is the
  // harder case, because the link is read before the object it leads to.
  enum Target
  {
    eEarlierRoot,
    eLaterRoot,
    eHolderItself,
    eNoTarget
  };
  struct Case
  {
    const char* name;
    Target target;
    const char* attribute;
    bool synchronized;
    const char* metadata;
  };
  const Case cases[] = {
      {"a target among the roots before the holder", eEarlierRoot, "value", true, ""},
      {"a target among the roots after the holder", eLaterRoot, "value", false, "unit=cm"},
      {"the holder's own attribute", eHolderItself, "own", false, "label=a \"quoted\" <name> & more"},
      {"an attribute name with blanks and quotes", eEarlierRoot, " a \"b\" <c> ", true, ""},
      {"no target", eNoTarget, "", false, "min=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* target = keep(OvDynamicObject::create());
    target->setName("target");
    // The target has an attribute of the case's name with 17, also when the proxy links to the
    // holder, whose own "own" holds 23. A link to the right name in the wrong object therefore
    // gives the wrong number.
    ASSERT_TRUE(target->addAttribute(true, c.attribute, OvField(int32_t(17)), false, false));
    OvDynamicObject* holder = keep(OvDynamicObject::create());
    holder->setName("holder");
    ASSERT_TRUE(holder->addAttribute(true, "own", OvField(int32_t(23)), false, false));
    OvProxyAttribute* proxy = new OvProxyAttribute(holder, "link", false);
    // The proxy joins the holder first and gets its target afterwards. In the case without a
    // target, setTarget() is not called at all.
    ASSERT_TRUE(holder->addAttribute(proxy));
    if (c.target == eHolderItself)
      proxy->setTarget(holder, c.attribute);
    else if (c.target != eNoTarget)
      proxy->setTarget(target, c.attribute);
    // The switch is set before the text, and the text is given only to a proxy that has metadata
    // of its own. A synchronized one is not given any, and its metadata is not compared below.
    proxy->setMetadataSynchronized(c.synchronized);
    if (!c.synchronized)
      proxy->setMetaData(c.metadata);
    const std::vector<const OvObject*> roots = c.target == eLaterRoot ? std::vector<const OvObject*>{holder, target}
                                                                      : std::vector<const OvObject*>{target, holder};
    // There are two roots in either order, so the holder is at 0 or 1 and the target at 1 -
    // holderIndex. The two choices have to change together.
    const std::size_t holderIndex = c.target == eLaterRoot ? 0 : 1;
    Testing::forEveryObjectFileFormat(roots, mFolder, mReports, [&](std::vector<OvObject*>& read) {
      ASSERT_EQ(read.size(), 2u);
      OvObject* readHolder = read[holderIndex];
      OvObject* readTarget = read[1 - holderIndex];
      ASSERT_NE(readHolder, nullptr);
      const OvProxyAttribute* link = dynamic_cast<const OvProxyAttribute*>(readHolder->getAttribute("link"));
      ASSERT_NE(link, nullptr);
      // The expected object is one of those just read and never a written one: a link that still
      // led to the original target would fail here.
      const OvObject* expectedTarget =
          c.target == eNoTarget ? nullptr : (c.target == eHolderItself ? readHolder : readTarget);
      EXPECT_EQ(link->getTargetObject(), expectedTarget);
      EXPECT_EQ(link->getTargetAttributeName(), c.target == eNoTarget ? std::string() : std::string(c.attribute));
      EXPECT_EQ(link->isMetadataSynchronized(), c.synchronized);
      if (!c.synchronized) {
        EXPECT_EQ(link->getMetaData(), proxy->getMetaData());
      }
      // Follows the link to the value, which shows that it works and does not just carry the right
      // name: 23 through the holder itself, 17 through the target.
      if (expectedTarget) {
        OvField value;
        EXPECT_TRUE(link->getValue(readHolder, value, 0));
        EXPECT_EQ(value.toInt(), c.target == eHolderItself ? 23 : 17);
      }
    });
  }
}

// Components that refer to their owner, to another component or to each other's
// attributes through proxies, and components of components, come back in every format
// attached to the object read for their owner, every reference and link leading to the
// objects read.
TEST_F(OvObjectFileRoundTripTest, componentsThatReferToTheirOwnerAndToEachOtherComeBackLinkedInEveryFormat)
{
  // The tree is a holder with two components and a third one inside the second. Just the holder is
  // kept and saved; the components belong to it and are reached through it.
  OvDynamicObject* holder = keep(OvDynamicObject::create());
  holder->setName("holder");
  ASSERT_TRUE(holder->addAttribute(true, "own", OvField(int32_t(23)), false, false));
  OvComponent* first = new OvComponent("first <\"component\"> & more");
  // The component refers to the holder before it is attached to it. When the file is read, this
  // reference leads back to an object whose reading has not finished yet.
  ASSERT_TRUE(first->addAttribute(true, "owner", OvField(static_cast<OvObject*>(holder)), false, false));
  ASSERT_TRUE(first->addAttribute(true, "count", OvField(int32_t(5)), false, false));
  ASSERT_TRUE(holder->addComponent(first));
  OvComponent* second = new OvComponent("second");
  ASSERT_TRUE(second->addAttribute(true, "sibling", OvField(static_cast<OvObject*>(first)), false, false));
  OvProxyAttribute* toOwner = new OvProxyAttribute(second, "toOwner", false);
  ASSERT_TRUE(second->addAttribute(toOwner));
  // The two links lead up to the owner and across to the sibling, to attributes with different
  // values, 23 and 5, so a link to the wrong one is seen in the value.
  toOwner->setTarget(holder, "own");
  OvProxyAttribute* toSibling = new OvProxyAttribute(second, "toSibling", false);
  ASSERT_TRUE(second->addAttribute(toSibling));
  toSibling->setTarget(first, "count");
  ASSERT_TRUE(holder->addComponent(second));
  OvComponent* inner = new OvComponent("inner");
  // Closes a third kind of loop: the innermost component refers to the component that contains it.
  ASSERT_TRUE(inner->addAttribute(true, "outer", OvField(static_cast<OvObject*>(second)), false, false));
  ASSERT_TRUE(second->addComponent(inner));

  Testing::forEveryObjectFileFormat({holder}, mFolder, mReports, [&](std::vector<OvObject*>& read) {
    OvObjectComparer comparer;
    // The comparer follows values and references and checks who owns each component. It does not
    // ask a proxy for its target, so the links are looked at directly below.
    comparer.compareRoots({holder}, read);
    EXPECT_TRUE(comparer.differences().empty()) << comparer.report();
    ASSERT_EQ(read.size(), 1u);
    OvObject* readHolder = read[0];
    ASSERT_EQ(readHolder->getNbComponents(), 2u);
    OvComponent* readFirst = readHolder->getComponent(0u);
    OvComponent* readSecond = readHolder->getComponent(1u);
    EXPECT_EQ(readFirst->getName(), first->getName());
    EXPECT_EQ(readFirst->getOwner(), readHolder);
    EXPECT_EQ(readSecond->getOwner(), readHolder);
    EXPECT_EQ(readFirst->getAttributeValue("owner").toOvObject(), readHolder);
    EXPECT_EQ(readSecond->getAttributeValue("sibling").toOvObject(), readFirst);
    struct Link
    {
      const char* name;
      const OvObject* target;
      const char* attribute;
      int value;
    };
    // The targets are taken from the objects read in this format, which is why the table is built
    // inside the callback.
    const Link links[] = {{"toOwner", readHolder, "own", 23}, {"toSibling", readFirst, "count", 5}};
    for (const Link& link : links) {
      SCOPED_TRACE(link.name);
      const OvProxyAttribute* proxy = dynamic_cast<const OvProxyAttribute*>(readSecond->getAttribute(link.name));
      ASSERT_NE(proxy, nullptr);
      EXPECT_EQ(proxy->getTargetObject(), link.target);
      EXPECT_EQ(proxy->getTargetAttributeName(), link.attribute);
      OvField value;
      EXPECT_TRUE(proxy->getValue(readSecond, value, 0));
      EXPECT_EQ(value.toInt(), link.value);
    }
    ASSERT_EQ(readSecond->getNbComponents(), 1u);
    EXPECT_EQ(readSecond->getComponent(0u)->getOwner(), readSecond);
    EXPECT_EQ(readSecond->getComponent(0u)->getAttributeValue("outer").toOvObject(), readSecond);
  });
}

// Dynamic attributes and components whose names hold blanks, quotes, backslashes, line ends,
// UTF-8 or the text of the encodings' own tags come back under those names in every format.
TEST_F(OvObjectFileRoundTripTest, attributeAndComponentNamesOfAnyTextComeBackInEveryFormat)
{
  // Each text is used as the name of an attribute and, with a mark added, as that of a component.
  // "<array>" and "</FieldValue>" look like tags, "Raw0_a" and "Single" are plain words that have
  // to pass unchanged, and the text of 300 characters tests a long name.
  const std::vector<std::string> names = {
      "two words",
      " lead and trail ",
      "a \"quoted\" name",
      "back\\slash\\n",
      "two\nlines",
      "caf\xc3\xa9",
      "</FieldValue>",
      "<array>",
      "Raw0_a",
      "\",:{}[]",
      "Single",
      "<!-- not a comment -->",
      "null",
      std::string(300, 'n'),
      "tab\there",
  };
  OvDynamicObject* object = keep(OvDynamicObject::create());
  object->setName("names");
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The value is the position of the name in the list. If two names were mixed up or cut to the
    // same text, the number found under one of them would be wrong.
    ASSERT_TRUE(object->addAttribute(true, names[i], OvField(int32_t(i)), false, false)) << names[i];
    // Components share the names of the object's attributes: theirs end in a mark of their own.
    OvComponent* component = new OvComponent(names[i] + "#");
    ASSERT_TRUE(component->addAttribute(true, names[i], OvField(std::string(names[i])), false, false));
    ASSERT_TRUE(object->addComponent(component));
  }
  Testing::forEveryObjectFileFormat({object}, mFolder, mReports, [&](std::vector<OvObject*>& read) {
    ASSERT_EQ(read.size(), 1u);
    // Settles the number before the loop asks for component i. The components are expected in the
    // order in which they were added.
    ASSERT_EQ(read[0]->getNbComponents(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      SCOPED_TRACE(names[i]);
      EXPECT_EQ(read[0]->getAttributeValue(names[i]).toInt(), static_cast<int64_t>(i));
      const OvComponent* component = read[0]->getComponent(static_cast<unsigned>(i));
      EXPECT_EQ(component->getName(), names[i] + "#");
      EXPECT_EQ(component->getAttributeValue(names[i]).toString(), names[i]);
    }
  });
}

// The components of vector types, matrices and colours keep every bit in every format: -0
// stays -0, a NaN stays a NaN, infinities and subnormals stay as they are.
TEST_F(OvObjectFileRoundTripTest, componentsOfCompositeValuesKeepEveryBitInEveryFormat)
{
  // Each kind of value is needed as a double and as a float, since the types below hold one or the
  // other.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const double tiny = std::numeric_limits<double>::denorm_min();
  const float nanf = std::numeric_limits<float>::quiet_NaN();
  const float infinityf = std::numeric_limits<float>::infinity();
  const float tinyf = std::numeric_limits<float>::denorm_min();
  OvMat3<double> matrix;
  const double elements[9] = {-0.0, nan, infinity, -infinity, tiny, -tiny, 1.0 / 3.0, 1e308, -0.0};
  // Fills the matrix column by column: i = 5 goes to row 2, column 1 and holds -tiny. The function
  // below reads the elements in the same order, so a position in its result stands for the same
  // element on both sides.
  for (unsigned i = 0; i < 9; ++i)
    matrix(i % 3, i / 3) = elements[i];
  const std::vector<OvField> values = {
      OvField(OvVec3<double>(-0.0, nan, infinity)),        OvField(OvVec2<float>(-0.0f, nanf)),
      OvField(OvQuat<double>(-infinity, tiny, -0.0, nan)), OvField(OvRect<float>(-0.0f, tinyf, infinityf, nanf)),
      OvField(OvColor(-0.0f, nanf, -infinityf, tinyf)),    OvField(matrix),
  };
  // The bits of every component, a NaN as one pattern.
  auto bits = [](const OvField& field) {
    // Turns a value into a list of bit patterns that == can compare. The value itself would not
    // do: a NaN differs from itself and -0 equals 0. All NaN values become one pattern because
    // just being a NaN has to survive, not its payload.
    std::vector<uint64_t> result;
    auto add = [&result](double component) {
      uint64_t pattern = 0;
      if (std::isnan(component))
        pattern = 1;
      else
        std::memcpy(&pattern, &component, sizeof(pattern));
      result.push_back(pattern);
    };
    // Every float has an exact double, the subnormal ones, infinities and -0 included, so widening
    // loses nothing and one comparison serves both widths.
    auto addFloat = [&add](float component) { add(static_cast<double>(component)); };
    // One branch for each type in the list above. A field of any other type leaves the result
    // empty, so a value read back as something else compares unequal to the written one.
    if (field.isOfType<OvVec3<double>>()) {
      const OvVec3<double>& v = field.getValue<OvVec3<double>>();
      add(v.x), add(v.y), add(v.z);
    } else if (field.isOfType<OvVec2<float>>()) {
      const OvVec2<float>& v = field.getValue<OvVec2<float>>();
      addFloat(v.x), addFloat(v.y);
    } else if (field.isOfType<OvQuat<double>>()) {
      const OvQuat<double>& q = field.getValue<OvQuat<double>>();
      add(q.x), add(q.y), add(q.z), add(q.w);
    } else if (field.isOfType<OvRect<float>>()) {
      const OvRect<float>& r = field.getValue<OvRect<float>>();
      addFloat(r.origin.x), addFloat(r.origin.y), addFloat(r.size.x), addFloat(r.size.y);
    } else if (field.isOfType<OvColor>()) {
      const OvColor& c = field.getValue<OvColor>();
      addFloat(c.red), addFloat(c.green), addFloat(c.blue), addFloat(c.alpha);
    } else if (field.isOfType<OvMat3<double>>()) {
      const OvMat3<double>& m = field.getValue<OvMat3<double>>();
      for (unsigned i = 0; i < 9; ++i)
        add(m(i % 3, i / 3));
    }
    return result;
  };
  for (std::size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(OvFieldManager::get().getIdentifier(values[i]));
    // Guards the comparison itself: a type added to the list without a branch in the function
    // would give two empty results, and those would compare equal.
    ASSERT_FALSE(bits(values[i]).empty());
    OvDynamicObject* object = keep(OvDynamicObject::create());
    ASSERT_TRUE(object->addAttribute(true, "value", values[i], false, false));
    ASSERT_TRUE(object->addAttribute(true, "after", OvField(int32_t(7)), false, false));
    Testing::forEveryObjectFileFormat({object}, mFolder, mReports, [&](std::vector<OvObject*>& read) {
      // The size and the pointer are checked by hand, and anything else is recorded as a failure
      // with the number of objects read.
      if (read.size() == 1u && read[0]) {
        EXPECT_EQ(bits(read[0]->getAttributeValue("value")), bits(values[i]));
        EXPECT_EQ(read[0]->getAttributeValue("after").toInt(), 7);
      } else {
        ADD_FAILURE() << read.size() << " objects read";
      }
    });
  }
}

// Reflected attributes of the foundation's version, date-and-time, colour and enumeration
// types come back in every format, with values that have no digits or no name, and the
// attribute after them reads in place.
TEST_F(OvObjectFileRoundTripTest, reflectedValuesOfTheFoundationsOwnTypesComeBackInEveryFormat)
{
  struct Case
  {
    const char* name;
    OvVersion version;
    OvDateTime stamp;
    OvColor colour;
    OvEasingEnums::OvEasingFunction easing;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  // The enumeration's count is its first value without a name, while the one before it is the last
  // enumerator. The colours carry values that have no digits, infinities and NaN, and -0 and a
  // subnormal, for which the check below goes to the bits.
  const Case cases[] = {
      {"ordinary values", OvVersion(1, 2, 3, 4), OvDateTime(2027, 1, 1, 12, 30, 15, 250),
       OvColor(0.1f, 0.2f, 0.3f, 1.0f), OvEasingEnums::eCubic},
      {"values at their ends", OvVersion(255, 255, 65535, 65535), OvDateTime(9999, 12, 31, 23, 59, 59, 999),
       OvColor(-infinity, infinity, -0.0f, std::numeric_limits<float>::denorm_min()),
       static_cast<OvEasingEnums::OvEasingFunction>(OvEasingEnums::eNbEasingFunctions - 1)},
      {"a NaN and a value without a name", OvVersion(), OvDateTime(1970, 1, 1, 0, 0, 0, 0),
       OvColor(nan, 0.5f, nan, 0.0f), static_cast<OvEasingEnums::OvEasingFunction>(OvEasingEnums::eNbEasingFunctions)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvValueTypesNode* node = keep(new OvValueTypesNode);
    // Each case writes a node of its own, so no value of an earlier case can stand in for one that
    // was not restored.
    node->mVersion = c.version;
    node->mStamp = c.stamp;
    node->mColour = c.colour;
    node->mEasing = c.easing;
    node->mAfter = 42;
    Testing::forEveryObjectFileFormat({node}, mFolder, mReports, [&](std::vector<OvObject*>& read) {
      ASSERT_EQ(read.size(), 1u);
      const OvValueTypesNode* readNode = dynamic_cast<const OvValueTypesNode*>(read[0]);
      ASSERT_NE(readNode, nullptr);
      EXPECT_EQ(readNode->mVersion, c.version);
      EXPECT_TRUE(readNode->mStamp == c.stamp);
      // The four components are laid out as arrays to be compared by memcmp(). == would accept 0
      // for -0 and reject a NaN that came back correctly, so a NaN is asked for by isnan() and the
      // rest by bytes.
      const float written[4] = {c.colour.red, c.colour.green, c.colour.blue, c.colour.alpha};
      const float back[4] = {readNode->mColour.red, readNode->mColour.green, readNode->mColour.blue,
                             readNode->mColour.alpha};
      for (int i = 0; i < 4; ++i) {
        if (std::isnan(written[i]))
          EXPECT_TRUE(std::isnan(back[i])) << i;
        else
          EXPECT_EQ(std::memcmp(&written[i], &back[i], sizeof(float)), 0) << i << ": " << back[i];
      }
      EXPECT_EQ(readNode->mEasing, c.easing);
      EXPECT_EQ(readNode->mAfter, 42);
    });
  }
}

// A component that another root refers to before its owner is written comes back as one
// object, attached to the object read for its owner and referred to by the other root.
TEST_F(OvObjectFileRoundTripTest, aComponentReferredToBeforeItsOwnerComesBackAttachedInEveryFormat)
{
  // Only owner and user are kept; the component belongs to the owner from addComponent() on.
  OvDynamicObject* owner = keep(OvDynamicObject::create());
  owner->setName("owner");
  OvComponent* component = new OvComponent("part");
  ASSERT_TRUE(component->addAttribute(true, "size", OvField(int32_t(3)), false, false));
  ASSERT_TRUE(owner->addComponent(component));
  OvDynamicObject* user = keep(OvDynamicObject::create());
  user->setName("user");
  // The user is the first root, so the component is met here, as the value of an attribute, before
  // the owner that holds it has been written.
  ASSERT_TRUE(user->addAttribute(true, "part", OvField(static_cast<OvObject*>(component)), false, false));
  Testing::forEveryObjectFileFormat({user, owner}, mFolder, mReports, [&](std::vector<OvObject*>& read) {
    ASSERT_EQ(read.size(), 2u);
    ASSERT_EQ(read[1]->getNbComponents(), 1u);
    const OvComponent* readComponent = read[1]->getComponent(0u);
    // One object has to fill both places: the owner's component and the user's reference. A copy
    // made for either would fail here or in the comparison of pointers two lines further down.
    EXPECT_EQ(readComponent->getOwner(), read[1]);
    EXPECT_EQ(readComponent->getAttributeValue("size").toInt(), 3);
    EXPECT_EQ(read[0]->getAttributeValue("part").toOvObject(), readComponent);
  });
}

// A save into a buffer that refuses some of the bytes (a memory buffer of a fixed size that
// is too small) answers false in every encoding; the same save into a buffer of exactly the
// size it needs answers true and reads back.
TEST_F(OvObjectFileRoundTripTest, aSaveIntoABufferThatRefusesBytesAnswersFalse)
{
  // The label of 200 characters makes the output long enough for half the size to end well inside
  // the data.
  OvRoundTripNode* node = keep(new OvRoundTripNode);
  node->setName("a name of some length");
  node->setCount(12);
  node->setLabel(std::string(200, 'l'));
  OvDynamicObject* holder = keep(OvDynamicObject::create());
  // The node is reached through the holder's attribute first and is a root as well, so the output
  // also has a reference to an object already written.
  ASSERT_TRUE(holder->addAttribute(true, "node", OvField(static_cast<OvObject*>(node)), false, false));
  const std::vector<const OvObject*> roots = {holder, node};
  for (const OvObjectFileFormat& format : Testing::allObjectFileFormats()) {
    // The formats without a stream over a buffer write files through the IO manager and cannot be
    // given a buffer of fixed size.
    if (!format.mOpen)
      continue;
    SCOPED_TRACE(format.mName);
    std::stringbuf whole;
    ASSERT_TRUE(format.mOpen(&whole)->save(format.mHeader, roots));
    // A save without a limit gives the number of bytes needed. The sizes tried below are counted
    // from it, down to one byte too few.
    const std::size_t size = whole.str().size();
    for (const std::size_t room : {std::size_t(0), std::size_t(1), size / 2, size - 1, size}) {
      SCOPED_TRACE(room);
      // The vector has at least one element so that data() points to memory even when the buffer
      // is told that it has no room at all.
      std::vector<char> bytes(std::max<std::size_t>(room, 1));
      // The memory stays with the vector, which is why the buffer is made with eNoDealloc; the
      // vector is declared first and so outlives it.
      OvMemoryBuffer buffer(bytes.data(), static_cast<int64_t>(room), OvMemoryBuffer::eNoDealloc);
      bool saved = false;
      {
        std::unique_ptr<OvStream> stream = format.mOpen(&buffer);
        // The answer counts as save() gives it, while the stream still exists: a refusal that
        // showed itself only when the stream is destroyed would come too late. The stream is then
        // ended before the bytes are looked at.
        saved = stream->save(format.mHeader, roots);
      }
      EXPECT_EQ(saved, room == size);
      if (room == size) {
        // The string is built with an explicit length, since the binary format may contain zero
        // bytes that would end a C string early.
        EXPECT_EQ(std::string(bytes.data(), size), whole.str());
      }
    }
    // Takes the reports of the refused saves without judging them, so that they do not remain for
    // the next format.
    mReports.take();
  }
}

// A null among the roots to save is reported and left out; the others come back in order,
// in every format.
TEST_F(OvObjectFileRoundTripTest, aNullRootIsReportedAndLeftOutAndTheOthersComeBack)
{
  OvRoundTripNode* first = keep(new OvRoundTripNode);
  first->setName("first");
  OvRoundTripNode* second = keep(new OvRoundTripNode);
  second->setName("second");
  second->setCount(2);
  for (const OvObjectFileFormat& format : Testing::allObjectFileFormats()) {
    SCOPED_TRACE(format.mName);
    std::vector<OvObject*> read;
    std::string failure;
    // Calls roundTrip() itself instead of going through the helper for every format, because a
    // report is expected here and the text of it has to be checked for each format.
    ASSERT_TRUE(Testing::roundTrip(format, {first, nullptr, second}, mFolder, read, failure)) << failure;
    std::vector<std::string> names;
    // A null in the result is given the name "null", so it would show up in the comparison below
    // instead of being dereferenced.
    for (const OvObject* object : read)
      names.push_back(object ? object->getName() : "null");
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second"}));
    // An EXPECT above does not stop the test, so the size is checked again before the second
    // element is used. The count of 2 belongs to the second node, which shows that the null did
    // not shift the values.
    if (read.size() == 2) {
      ASSERT_NE(dynamic_cast<const OvRoundTripNode*>(read[1]), nullptr);
      EXPECT_EQ(static_cast<const OvRoundTripNode*>(read[1])->getCount(), 2);
    }
    const std::vector<std::string> reports = mReports.take();
    // The ovb files are written by the version-3 binary encoding.
    const bool k4 = std::string(format.mName).find("K4 text") != std::string::npos;
    // The whole list is compared, so exactly one report is accepted for each save and load
    // together.
    EXPECT_EQ(reports, std::vector<std::string>{k4 ? "NULL object to save in OvK4Stream::save()"
                                                   : "Invalid object to save in OvK3Stream::save"});
    Testing::destroyRoots(read);
  }
}

// A version-4 document whose names section is not well formed loads its objects, reports
// the section and names nobody.
TEST_F(OvObjectFileRoundTripTest, anUnreadableNamesSectionIsReportedAndNamesNothing)
{
  OvRoundTripNode* node = keep(new OvRoundTripNode);
  node->setName("node");
  std::stringbuf output;
  {
    // The stream ends with its block, before the written text is taken from the buffer.
    OvK4TextStream stream(&output);
    ASSERT_TRUE(stream.save("", std::vector<const OvObject*>{node}));
  }
  const std::string written = output.str();
  // The start of the names section as the stream writes it for one object: identifier 0, then the
  // quoted name, each followed by a comma.
  const std::string entry = "\t\"Names\":[\n\t\t0,\"node\",\n";
  const std::size_t at = written.find(entry);
  // The damaged texts are made by replacing this entry, so the rest of the test has no meaning if
  // it is not found; the message then shows the text that was written.
  ASSERT_NE(at, std::string::npos) << written;
  // Damaged entries of the names section, in its form and in the form of earlier files.
  const std::vector<std::string> entries = {
      "\t\"Names\":[\n\t\t0,7,\n",                               // a number for the name
      "\t\"Names\":[\n\t\t0,\n",                                 // no name
      "\t\"Names\":[\n\t\t{\"Object\":0,\"Nome\":\"node\",},\n", // a misspelt key
      "\t\"Names\":[\n\t\t{\"Object\":0,\"Name\":\"node\",\n",   // an entry left open
  };
  for (const std::string& damaged : entries) {
    SCOPED_TRACE(damaged);
    // Puts the damaged entry in place of the original one and leaves all before and after it as
    // written. The objects' own part of the document is untouched and has to load.
    const std::string text = written.substr(0, at) + damaged + written.substr(at + entry.size());
    std::stringbuf input(text, std::ios_base::in);
    OvK4TextStream stream(&input);
    std::vector<OvObject*> read;
    ASSERT_TRUE(stream.load("", read, &OvLoadAttribute::null()));
    ASSERT_EQ(read.size(), 1u);
    ASSERT_NE(read[0], nullptr);
    // The node was saved as "node", so an empty name shows that nothing was taken from the damaged
    // section. The list of reports below is compared whole and emptied at the same time.
    EXPECT_EQ(read[0]->getName(), "");
    EXPECT_EQ(static_cast<OvRoundTripNode*>(read[0])->getCount(), node->getCount());
    EXPECT_EQ(mReports.take(),
              std::vector<std::string>{"OvK4Stream::load() : Unreadable object names - no object is named."});
    Testing::destroyRoots(read);
  }
}

// A version-4 document gives each named object one line of its names section, its identifier
// and its name; the layouts of earlier files, each entry an object of the keys "Object" and
// "Name" on one line or each of its keys on a line of its own, name the same objects.
TEST_F(OvObjectFileRoundTripTest, everyLayoutOfTheNamesSectionNamesTheObjects)
{
  // The identifiers in the section are 0 to 3 in the order of these names, because the nodes are
  // saved as roots in this order and refer to nothing else.
  const std::vector<std::string> names = {"first", "a \"quoted\" name", "two\nlines", "back\\slash"};
  std::vector<const OvObject*> roots;
  for (const std::string& name : names) {
    OvRoundTripNode* node = keep(new OvRoundTripNode);
    node->setName(name);
    node->setCount(static_cast<int>(roots.size()));
    roots.push_back(node);
  }
  std::stringbuf output;
  {
    OvK4TextStream stream(&output);
    ASSERT_TRUE(stream.save("", roots));
  }
  const std::string written = output.str();
  // The exact text expected. A quote and a backslash in a name are written with a backslash in
  // front, while a line feed stands as it is: the entry of object 2 runs over two lines of the
  // file.
  const std::string section = "\t\"Names\":[\n\t\t0,\"first\",\n\t\t1,\"a \\\"quoted\\\" name\",\n"
                              "\t\t2,\"two\nlines\",\n\t\t3,\"back\\\\slash\",\n\t],\n}";
  // The section is searched together with the closing bracket and brace, so this also shows that
  // no further entry follows the four.
  const std::size_t at = written.find(section);
  ASSERT_NE(at, std::string::npos) << written;
  // The same entries in the layouts of earlier files.
  const std::string head = written.substr(0, at);
  // Reuses the part with the objects and replaces the names section alone, so the layouts differ
  // in nothing but how the names are given.
  const std::string oneLine = head + "\t\"Names\":[\n\t\t{\"Object\":0,\"Name\":\"first\",},\n"
                                     "\t\t{\"Object\":1,\"Name\":\"a \\\"quoted\\\" name\",},\n"
                                     "\t\t{\"Object\":2,\"Name\":\"two\nlines\",},\n"
                                     "\t\t{\"Object\":3,\"Name\":\"back\\\\slash\",},\n\t],\n}\n";
  const std::string eachKeyOnALine = head +
                                     "\t\"Names\":[\n\t\t{\n\t\t\t\"Object\":0,\n\t\t\t\"Name\":\"first\",\n\t\t},\n"
                                     "\t\t{\n\t\t\t\"Object\":1,\n\t\t\t\"Name\":\"a \\\"quoted\\\" name\",\n\t\t},\n"
                                     "\t\t{\n\t\t\t\"Object\":2,\n\t\t\t\"Name\":\"two\nlines\",\n\t\t},\n"
                                     "\t\t{\n\t\t\t\"Object\":3,\n\t\t\t\"Name\":\"back\\\\slash\",\n\t\t},\n\t],\n}\n";
  // Both forms in one section, as a file edited by hand may hold them.
  const std::string mixed = head + "\t\"Names\":[\n\t\t0,\"first\",\n"
                                   "\t\t{\"Object\":1,\"Name\":\"a \\\"quoted\\\" name\",},\n"
                                   "\t\t2,\"two\nlines\",\n\t\t{\"Object\":3,\"Name\":\"back\\\\slash\",},\n\t],\n}\n";
  for (const std::string& text : {written, oneLine, eachKeyOnALine, mixed}) {
    // The trace starts at the section, at the same position in all four texts because they share
    // the part before it.
    SCOPED_TRACE(text.substr(at));
    std::stringbuf input(text, std::ios_base::in);
    OvK4TextStream stream(&input);
    std::vector<OvObject*> read;
    ASSERT_TRUE(stream.load("", read, &OvLoadAttribute::null()));
    ASSERT_EQ(read.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      ASSERT_NE(read[i], nullptr);
      EXPECT_EQ(read[i]->getName(), names[i]);
      // The count was set to the node's position, so it shows that name i went to object i and not
      // just that all names were used.
      EXPECT_EQ(static_cast<OvRoundTripNode*>(read[i])->getCount(), static_cast<int>(i));
    }
    // The older layouts are accepted silently: reading them must not raise a report.
    EXPECT_TRUE(mReports.take().empty());
    Testing::destroyRoots(read);
  }
}

// Random object trees: objects of the foundation's classes and of a class of the test, with
// random names (blanks at either end among them), reflected values (infinities, NaN, -0 and
// subnormals among the floats and doubles), dynamic attributes of several value types (read-only and
// transient ones among them), components with attributes of their own (transient ones among
// them) and references between the objects, written and read back in every format.
// OV_PROPERTY_SEED sets the seed and OV_PROPERTY_TREES the number of trees (1,000 by
// default) for longer runs; a failure names the seed and the tree.
class OvRandomTrees
{
public:
  // The generator is the whole state of a tree's making. The same seed gives the same trees in the
  // same build, and tree n depends on all draws made for the trees before it.
  explicit OvRandomTrees(uint32_t seed)
    : mRandom(seed)
  {
  }

  // The roots of one tree; every object of the tree is a root, so that references between
  // them do not decide who owns what.
  std::vector<OvObject*> make()
  {
    std::vector<OvObject*> roots;
    // One to six objects. About a third are reflected nodes, the others dynamic objects with up to
    // two components, and one in four of either kind stays without a name.
    const int count = pick(1, 6);
    for (int i = 0; i < count; ++i) {
      if (pick(0, 2) == 0) {
        OvRoundTripNode* node = new OvRoundTripNode;
        if (pick(0, 3) != 0)
          node->setName(name());
        node->setCount(pick(-1000, 1000));
        // The ordinary values are eighths, such as 13 / 8 = 1.625, which a double holds exactly;
        // the values with awkward bits come from the table, for one node in four.
        node->setRatio(pick(0, 3) == 0 ? specialDouble() : pick(-1000, 1000) / 8.0);
        node->setLabel(text());
        roots.push_back(node);
      } else {
        OvDynamicObject* object = OvDynamicObject::create();
        if (pick(0, 3) != 0)
          object->setName(name());
        // Passes the roots made so far, so an object refers to earlier ones only and the trees
        // contain no cycles. Cycles are covered by the test with the edges.
        addAttributes(object, roots);
        const int components = pick(0, 2);
        for (int c = 0; c < components; ++c) {
          OvComponent* component = new OvComponent("component" + std::to_string(c));
          component->setTransient(pick(0, 4) == 0);
          // A component is given no objects to refer to, so its attributes hold plain values. One
          // component in five is transient and has to be absent from what is read.
          addAttributes(component, {});
          object->addComponent(component);
        }
        roots.push_back(object);
      }
    }
    return roots;
  }

private:
  // Both ends are included: pick(0, 2) == 0 holds in one draw of three. An added or removed call
  // shifts all later draws, so a seed noted from a failure then stands for other trees.
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(mRandom); }

  // Names, with blanks at either end now and then.
  std::string name()
  {
    std::string result = text();
    if (pick(0, 3) == 0)
      result.insert(0, std::string(pick(1, 2), ' '));
    if (pick(0, 3) == 0)
      result.append(std::string(pick(1, 2), ' '));
    return result;
  }

  // One of the values of every bit that matters, or an ordinary one.
  double specialDouble()
  {
    const int count = static_cast<int>(sizeof(cSpecialDoubles) / sizeof(double));
    return cSpecialDoubles[pick(0, count - 1)];
  }
  float specialFloat()
  {
    const int count = static_cast<int>(sizeof(cSpecialFloats) / sizeof(float));
    return cSpecialFloats[pick(0, count - 1)];
  }

  std::string text()
  {
    static const char characters[] = "abcntrXYZ019 _-\"\\/.";
    std::string result;
    const int length = pick(1, 10);
    // The array ends with a NUL that is not to be drawn. It holds 19 characters and the NUL, so
    // sizeof is 20 and the highest index used is 18.
    for (int i = 0; i < length; ++i)
      result += characters[pick(0, sizeof(characters) - 2)];
    return result;
  }

  // Attributes a0, a1, ... (distinct names); object references go to objects made before.
  void addAttributes(OvDynamicObject* object, const std::vector<OvObject*>& earlier)
  {
    const int count = pick(0, 6);
    for (int i = 0; i < count; ++i) {
      OvField value;
      // With no earlier object the highest draw is 4, so the default branch, which picks one of
      // them, is not reached with an empty list.
      switch (pick(0, earlier.empty() ? 4 : 5)) {
      case 0:
        value = OvField(int32_t(pick(-100000, 100000)));
        break;
      case 1:
        // Sixteenths, and quarters for the float below, are exact in binary, so the ordinary
        // values do not bring rounding of their own into the comparison.
        value = OvField(pick(0, 2) == 0 ? specialDouble() : pick(-100000, 100000) / 16.0);
        break;
      case 2:
        value = OvField(text());
        break;
      case 3:
        value = OvField(pick(0, 1) == 1);
        break;
      case 4:
        value = OvField(pick(0, 2) == 0 ? specialFloat() : float(pick(-1000, 1000) / 4.0f));
        break;
      default:
        value = OvField(earlier[pick(0, static_cast<int>(earlier.size()) - 1)]);
        break;
      }
      // One attribute in four is read-only and one in five transient. The transient ones are
      // passed over by the comparer, while the others have to come back with value and flag.
      object->addAttribute(pick(0, 1) == 1, "a" + std::to_string(i), value, pick(0, 3) == 0, pick(0, 4) == 0);
    }
  }

  std::mt19937 mRandom;
};

uint32_t environmentNumber(const char* name, uint32_t fallback)
{
  const char* text = std::getenv(name);
  // An unset or empty variable gives the fallback. strtoul() reads the leading digits and gives 0
  // when there are none, so a number of trees that does not start with a digit runs none.
  return text && *text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : fallback;
}

TEST_F(OvObjectFileRoundTripTest, randomObjectTreesComeBackEqualInEveryFormat)
{
  const uint32_t seed = environmentNumber("OV_PROPERTY_SEED", 1);
  const uint32_t trees = environmentNumber("OV_PROPERTY_TREES", 1000);
  OvRandomTrees random(seed);
  unsigned failures = 0;
  // The limit is tested between trees: a tree that fails is still tried in all formats, so the
  // number of failures can pass five before the loop ends.
  for (uint32_t tree = 0; tree < trees && failures < 5; ++tree) {
    std::vector<OvObject*> made = random.make();
    const std::vector<const OvObject*> roots(made.begin(), made.end());
    for (const OvObjectFileFormat& format : Testing::allObjectFileFormats()) {
      std::vector<OvObject*> read;
      std::string failure;
      // The result is stored and not asserted, so that the objects read and made are still
      // destroyed below when a save or load fails.
      const bool done = Testing::roundTrip(format, roots, mFolder, read, failure);
      OvObjectComparer comparer;
      comparer.compareRoots(roots, read);
      // Drained for every format, so that a report is charged to the format that raised it and not
      // to the next one.
      const std::vector<std::string> reports = mReports.take();
      if (!done || !comparer.differences().empty() || !reports.empty()) {
        ++failures;
        ADD_FAILURE() << "seed " << seed << ", tree " << tree << ", " << format.mName << ": " << failure << "\n"
                      << comparer.report() << (reports.empty() ? "" : "first report: " + reports[0]);
      }
      Testing::destroyRoots(read);
    }
    // The trees are destroyed here and do not go through keep(), so they do not gather in memory
    // over a thousand rounds. This comes after all formats, since each one saves the same objects.
    for (OvObject* object : made)
      object->destroy();
  }
}

// A dynamic object whose saving questions run a given action (a subclass that drops an
// attribute it finds stale while it is saved, say). It is written as a plain dynamic object.
class OvPruningObject : public OvDynamicObject
{
public:
  // Receives the attribute that is asked about. The pointer may be used until the action itself
  // removes that attribute.
  typedef std::function<void(const OvAttributeInterface*)> OvAction;

  // Runs the action first and then gives an answer that does not depend on the attribute, because
  // the action may have removed it. The answer leaves the decision to the questions about the
  // values below, which is how mOnValue gets its turn.
  OvAttributeSavingMode hasToSaveAttribute(const OvAttributeInterface* attribute, const OvStream&) const override
  {
    if (mOnAttribute)
      mOnAttribute(attribute);
    return eSaveAskEachValue;
  }
  // Asked for the value of a single attribute; the container version below is asked for its
  // elements. Both run the same action, so a test need not know which kind its victim is.
  bool hasToSaveAttributeValue(const OvAttributeInterface* attribute, OvField&, const OvStream&) const override
  {
    if (mOnValue)
      mOnValue(attribute);
    return true;
  }
  bool hasToSaveAttributeContainerValue(const OvAttributeContainer* attribute, OvField&, const OvStream&) const override
  {
    if (mOnValue)
      mOnValue(attribute);
    return true;
  }

  // Empty by default, and an empty std::function must not be called, hence the checks above. A
  // test sets one of them after the object has been built.
  OvAction mOnAttribute;
  OvAction mOnValue;
};

// Dynamic attributes that the object's saving questions, or the objects its values refer to
// as they are written, remove while the object is written: the write goes on with what is
// left, and the file reads back with the attributes that stayed, in every format.
TEST_F(OvObjectFileRoundTripTest, dynamicAttributesRemovedWhileTheirObjectIsWrittenInEveryFormat)
{
  enum Trigger
  {
    eAskedAbout,      // the holder's question about the attribute itself
    eValueAsked,      // the holder's question about its value or one of its elements
    eTargetWritten,   // a question of the proxy's target as it is written
    eReferenceWritten // a question of an object an element refers to as it is written
  };
  struct Case
  {
    const char* name;
    const char* victim;
    Trigger trigger;
    bool leftOut; // the victim is not in the file at all
  };
  // An attribute removed before anything of it was written is left out of the file. The containers
  // and the proxy removed during the writing of their contents are marked false, and for those the
  // test does not say what the file holds of them.
  const Case cases[] = {
      {"a single asked about", "gone", eAskedAbout, true},
      {"a container asked about", "list", eAskedAbout, true},
      {"a proxy asked about", "link", eAskedAbout, true},
      {"a single whose value is asked", "gone", eValueAsked, true},
      {"a container whose element is asked", "list", eValueAsked, false},
      {"a proxy whose target is written", "link", eTargetWritten, false},
      {"a container whose element's object is written", "list", eReferenceWritten, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const OvObjectFileFormat& format : Testing::allObjectFileFormats()) {
      SCOPED_TRACE(format.mName);
      // Made anew for each format because the save itself takes an attribute away. They are not
      // kept by the fixture and are destroyed at the end of this block.
      OvPruningObject* holder = new OvPruningObject;
      OvPruningObject* target = new OvPruningObject;
      OvPruningObject* referenced = new OvPruningObject;
      holder->setName("holder");
      target->setName("target");
      referenced->setName("referenced");
      ASSERT_TRUE(target->addAttribute(true, "value", OvField(int32_t(17)), false, false));
      ASSERT_TRUE(holder->addAttribute(true, "keep", OvField(int32_t(5)), false, false));
      ASSERT_TRUE(holder->addAttribute(true, "gone", OvField(int32_t(1)), false, false));
      OvDynamicAttributeContainerWithSignal* list = new OvDynamicAttributeContainerWithSignal(
          holder, "list", OvField(static_cast<OvObject*>(nullptr)), false, false);
      ASSERT_TRUE(holder->addAttribute(list));
      // The list refers to one object three times, so elements remain to be written after the
      // first one has triggered the removal. The index ~0u is the largest there is and lies past
      // the end of any list.
      for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(list->addValue(holder, OvField(static_cast<OvObject*>(referenced)), ~0u));
      OvProxyAttribute* proxy = new OvProxyAttribute(holder, "link", false);
      ASSERT_TRUE(holder->addAttribute(proxy));
      proxy->setTarget(target, "value");

      const std::string victim = c.victim;
      // Removes the victim at whatever question the target or the referenced object is asked. It
      // can run more than once in a save, so it also has to be harmless when the attribute is
      // already gone. Holder and name are captured by value.
      const auto remove = [holder, victim](const OvAttributeInterface*) { holder->removeAttribute(victim); };
      const auto removeOnVictim = [holder, victim](const OvAttributeInterface* asked) {
        // The holder is asked about all its attributes, so the action waits for the victim.
        // Looking it up again each time means that no pointer to it is held after its removal.
        if (asked == holder->getAttribute(victim))
          holder->removeAttribute(victim);
      };
      switch (c.trigger) {
      case eAskedAbout:
        holder->mOnAttribute = removeOnVictim;
        break;
      case eValueAsked:
        holder->mOnValue = removeOnVictim;
        break;
      // The action sits on the other object and not on the holder: the holder's attribute
      // disappears while the stream is busy with the object it leads to.
      case eTargetWritten:
        target->mOnAttribute = remove;
        break;
      case eReferenceWritten:
        referenced->mOnAttribute = remove;
        break;
      }

      std::vector<OvObject*> read;
      std::string failure;
      EXPECT_TRUE(Testing::roundTrip(format, {holder}, mFolder, read, failure)) << failure;
      // Shows that the action did run during the save; without it the rest of the case would prove
      // nothing.
      EXPECT_FALSE(holder->isDynamicAttribute(c.victim));
      // The proxy's target comes back beside the holder.
      const auto readHolder = std::find_if(read.begin(), read.end(),
                                           [](const OvObject* o) { return o != nullptr && o->getName() == "holder"; });
      ASSERT_NE(readHolder, read.end());
      EXPECT_EQ((*readHolder)->getAttributeValue("keep").toInt(), 5);
      if (c.leftOut) {
        EXPECT_EQ((*readHolder)->getAttribute(c.victim), nullptr);
      }
      mReports.take();
      // The objects the holder refers to may be read inside it rather than as roots (the
      // list's elements everywhere, the proxy's target in K4 text): no one holds those but
      // this case.
      std::vector<OvObject*> inner;
      // Collects an object once, and only if it is not among the roots read. The list names the
      // same object up to three times, and destroying it for each mention would end it more than
      // once.
      const auto keepInner = [&read, &inner](OvObject* object) {
        if (object != nullptr && std::find(read.begin(), read.end(), object) == read.end() &&
            std::find(inner.begin(), inner.end(), object) == inner.end())
          inner.push_back(object);
      };
      // Has to happen before the roots are destroyed, since the list and the proxy are reached
      // through the holder that was read.
      if (const OvAttributeInterface* readList = (*readHolder)->getAttribute("list")) {
        unsigned count = 0;
        readList->getNbValues(*readHolder, count);
        for (unsigned i = 0; i < count; ++i) {
          OvField element;
          readList->getValue(*readHolder, element, i);
          keepInner(element.getValue<OvObject*>());
        }
      }
      if (const auto* readLink = dynamic_cast<const OvProxyAttribute*>((*readHolder)->getAttribute("link")))
        keepInner(readLink->getTargetObject());
      Testing::destroyRoots(read);
      for (OvObject* object : inner)
        object->destroy();
      // The actions hold a plain pointer to the holder, which is destroyed first below. They are
      // cleared beforehand so that nothing asked while the others are ended can reach it.
      for (OvPruningObject* object : {holder, target, referenced}) {
        object->mOnAttribute = nullptr;
        object->mOnValue = nullptr;
      }
      holder->destroy();
      target->destroy();
      referenced->destroy();
    }
  }
}

} // namespace
} // namespace OvFoundation

#undef OV_TEST_NODE_ACCESSORS
#undef OV_TEST_NODE_ATTRIBUTE
