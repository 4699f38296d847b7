/*
 * Saves objects through the K3 text stream, compares the text with literal documents, and loads
 * good, altered and damaged documents back to compare objects and reports. The fixture initialises
 * the object types for each test, gathers the stream's reports and keeps track of the objects that
 * a test creates and those that a load returns, so that both are destroyed before the types are
 * finalised. Most tests follow the same path: build objects, save them to a string, edit that
 * string if needed, load it, then take the reports. Others drive one stream directly with fields,
 * arrays and single values. Reports are part of the expected result, so a test that provokes them
 * compares their exact words.
 */
#include "OvK3TestSupport.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicAttributeContainerWithSignal.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvException.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvProxyAttribute.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvVersion.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/Tests/OvObjectTestSupport.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace OvK3Testing {
namespace {

using OvObjectTesting::OvTestWidget;

// Passed to both save and load, and written as the outermost element of the document. The
// documents spelled out by hand below contain the same tag as literal text, so the two have to
// change together.
const char* const cHeaderTag = "K3A_File_1.0";

// The document of the worked example: "root" (Outer) with count 5, scale 0.5 and an
// unnamed Inner child.
const std::string cExample = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\" ?>\n"
                             "<K3A_File_1.0>\n"
                             "<array>\n"
                             "<Outer.2 def=\" 1 \"  name=\" root \" >\n"
                             "<Outer>\n"
                             "2\n"
                             "</Outer>\n"
                             "<count>\n"
                             "5\n"
                             "</count>\n"
                             "<scale>\n"
                             "0.5000000000000000000000\n"
                             "</scale>\n"
                             "<child>\n"
                             "<Inner.1 def=\" 2 \" >\n"
                             "<Inner>\n"
                             "1\n"
                             "</Inner>\n"
                             "</Inner.1>\n"
                             "</child>\n"
                             "</Outer.2>\n"
                             " \n"
                             "</array>\n"
                             "</K3A_File_1.0>\n";

// Replaces each occurrence of a text and returns the changed copy. The text searched for must not
// be empty: an empty one is found at every position, and the loop would not end.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
  // The search goes on behind the inserted text, so a replacement may contain what it replaces.
  // Turning "\n" into "\r\n" at index 3 continues at index 5, past the new line feed; continuing
  // at index 4 would find that line feed again and insert carriage returns forever.
  for (std::string::size_type at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Base of the tests below. It splits the objects by origin: those a test creates go to mWritten,
// those a load returns go to mRead. Each group is destroyed in its own way, because the links
// between loaded objects have to be followed first.
class OvK3TextStreamTest : public ::testing::Test
{
protected:
  // Brings the layers up from the base: types and exceptions, then fields, then objects and the
  // classes built on them, and the test types last. TearDown undoes these steps in exactly the
  // reverse order, so a step added here needs its counterpart at the mirrored place there.
  void SetUp() override
  {
    OvType::initializeClass();
    OvException::initializeClass();
    // Installed ahead of the field and object layers, so that what they report while they start is
    // collected as well. TearDown uninstalls it after those layers are gone.
    mReports.install(64);
    OvFieldManager::initializeClass();
    // Makes the enumeration OvTestMode known as a field type, with its value names. It goes
    // through the manager's instance and so has to follow OvFieldManager::initializeClass().
    OvFieldManager::get().addEnumerationType<OvObjectTesting::OvTestMode>("OvTestModeField", 3,
                                                                          OvObjectTesting::gTestModeNames);
    OvObject::initializeClass();
    OvDynamicObject::initializeClass();
    OvComponent::initializeClass();
    OvLoadAttribute::initializeClass();
    OvK3Inner::initializeType();
    OvK3Outer::initializeType();
    OvTestWidget::initializeType();
  }

  // Destroys the objects while their types are still initialised, then finalises the types from
  // the most derived to the base.
  void TearDown() override
  {
    TearDownObjects();
    // Each pointer must stand in mWritten once only, since the loop destroys entry by entry
    // without looking for duplicates. Components given to a dynamic object are left out of the
    // list by the tests, as they end with their owner.
    for (OvObject* object : mWritten)
      object->destroy();
    mWritten.clear();
    OvTestWidget::finalizeType();
    OvK3Outer::finalizeType();
    OvK3Inner::finalizeType();
    OvLoadAttribute::finalizeClass();
    OvComponent::finalizeClass();
    OvDynamicObject::finalizeClass();
    OvObject::finalizeClass();
    OvFieldManager::finalizeClass();
    mReports.uninstall();
    OvException::finalizeClass();
    OvType::finalizeClass();
  }

  // Hands over the reports gathered so far. Tests with several cases call it once in each pass, so
  // that the reports of one case do not count for the next.
  std::vector<std::string> takeReports() { return mReports.take(); }

  // Looks for one whole report, character by character equal; a part of a report does not match.
  // It suits the cases where other reports may come along with the expected one.
  bool reported(const std::vector<std::string>& reports, const std::string& text)
  {
    return std::find(reports.begin(), reports.end(), text) != reports.end();
  }

  // Gives the document that a save of these objects produces. A refused save fails the running
  // test but still returns whatever text was written up to then.
  std::string save(const std::vector<const OvObject*>& objects)
  {
    // The buffer is declared outside the inner block and so outlives the stream. The text is taken
    // once the stream is gone, and therefore includes anything it writes on its way out.
    std::stringbuf buffer;
    {
      OvK3TextStream stream(&buffer);
      EXPECT_TRUE(stream.save(cHeaderTag, objects));
    }
    return buffer.str();
  }

  // Loads the text; the objects read stay alive until the end of the test.
  std::vector<OvObject*> load(const std::string& text, bool* loaded = nullptr,
                              const OvLoadAttribute* attribute = nullptr)
  {
    // The result of the load is handed back through the optional flag and not checked here,
    // because many tests load documents that are meant to be refused.
    std::stringbuf buffer(text);
    OvK3TestStream stream(&buffer);
    std::vector<OvObject*> objects;
    const bool result = stream.load(cHeaderTag, objects, attribute);
    if (loaded)
      *loaded = result;
    // The roots alone do not cover everything: an object defined inside another one is found
    // through its identifier. The identifiers alone do not either: a root read from an undefined
    // reference has none. Both groups go into mRead, and as it is a set, an object in both is kept
    // once.
    for (const auto& entry : readObjectsOf(stream))
      mRead.insert(entry);
    mRead.insert(objects.begin(), objects.end());
    return objects;
  }

  // Destroys what the loads have returned. Tests that load many documents also call it between two
  // loads, which keeps the objects of one document from piling up with those of the next.
  void TearDownObjects()
  {
    // An Outer does not own its child, nor a dynamic attribute the object it points at, and
    // an object that no identifier names (a reference read before its definition or to an
    // identifier never defined, a cut document) is reachable through its holder only.
    std::set<OvObject*> reached(mRead.begin(), mRead.end());
    // Work list over the links between objects. An object is put on it only when its insertion
    // into the reached set succeeds, so each one is visited once and a cycle ends: an object whose
    // attribute "self" points at itself is already in the set and is not added again.
    std::vector<OvObject*> pending(mRead.begin(), mRead.end());
    while (!pending.empty()) {
      OvObject* object = pending.back();
      pending.pop_back();
      const OvK3Outer* outer = dynamic_cast<const OvK3Outer*>(object);
      if (outer && outer->mChild && reached.insert(outer->mChild).second)
        pending.push_back(outer->mChild);
      // Dynamic attributes can hold objects too. The conversion clears ok for a value that is no
      // object, such as the integer 7, and that value is passed over.
      if (const OvDynamicObject* dynamic = dynamic_cast<const OvDynamicObject*>(object)) {
        OvObject::OvNamedAttributeVector attributes;
        dynamic->getAllDynamicAttributes(attributes);
        for (const auto& attribute : attributes) {
          bool ok = false;
          OvObject* held = dynamic->getAttributeValue(attribute.first).toOvObject(&ok);
          if (ok && held && reached.insert(held).second)
            pending.push_back(held);
        }
      }
    }
    std::vector<OvObject*> objects(reached.begin(), reached.end());
    // Every object is asked for its owner before the first one is destroyed. A component that has
    // an owner is left to it: destroying both would end the component twice, and once its owner is
    // gone the component could no longer be asked. A null entry, which a root list may contain, is
    // dropped here as well.
    std::vector<OvObject*> owners;
    for (OvObject* object : objects) {
      const OvComponent* component = OvComponent::cast(object);
      if (object && (!component || !component->getOwner()))
        owners.push_back(object);
    }
    for (OvObject* object : owners)
      object->destroy();
    // Empties the set, so that the call made by TearDown finds nothing left after a test has
    // already called this method itself.
    mRead.clear();
  }

  // Collects the objects the stream knows by identifier. It has to run while the stream still
  // exists. Identifiers without an object are skipped, and two identifiers of the same object give
  // one entry.
  static std::set<OvObject*> readObjectsOf(OvK3TestStream& stream)
  {
    std::set<OvObject*> objects;
    for (const auto& entry : stream.getReadObjects())
      if (entry.second)
        objects.insert(entry.second);
    return objects;
  }

  // Builds the objects whose saved form is cExample. A save of the result alone numbers the outer
  // object 1 and its child 2, which is where the identifiers edited by the tests come from. The
  // fixture keeps both objects: a test may change them or replace the child, but must not destroy
  // them or add them to mWritten again.
  OvK3Outer* makeExample()
  {
    OvK3Outer* outer = new OvK3Outer;
    outer->mName = "root";
    outer->mCount = 5;
    outer->mScale = 0.5f;
    outer->mChild = new OvK3Inner;
    mWritten.push_back(outer);
    mWritten.push_back(outer->mChild);
    return outer;
  }

  // Gathers the reports made from SetUp onwards until they are taken.
  OvFoundation::Testing::OvReportCollector mReports;
  // A set, because the same object may come back several times, for instance as a root and again
  // through a later reference.
  std::set<OvObject*> mRead;
  // Objects made by the tests, destroyed by TearDown whether or not a check failed on the way.
  std::vector<OvObject*> mWritten;
};

// Writing and reading are checked independently against the same literal, so an error that both
// sides share cannot cancel out. The scale of 0.5 is exact in binary, which allows comparing the
// float with ==.
TEST_F(OvK3TextStreamTest, theWorkedExampleIsWrittenLineByLineAndReadsBackEqual)
{
  const OvK3Outer* outer = makeExample();
  EXPECT_EQ(save({outer}), cExample);

  bool loaded = false;
  const std::vector<OvObject*> objects = load(cExample, &loaded);
  EXPECT_TRUE(loaded);
  ASSERT_EQ(objects.size(), 1u);
  const OvK3Outer* read = dynamic_cast<const OvK3Outer*>(objects[0]);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->mName, "root");
  EXPECT_EQ(read->mCount, 5);
  EXPECT_EQ(read->mScale, 0.5f);
  ASSERT_NE(dynamic_cast<const OvK3Inner*>(read->mChild), nullptr);
  EXPECT_EQ(dynamic_cast<const OvK3Inner*>(read->mChild)->mName, "");
  EXPECT_TRUE(takeReports().empty());
}

// What an object's reader leaves of it (a field a newer writer added, the rest of a field
// the reader stopped in) is reported and passed over up to the object's end tag: the object
// after it reads as written, and nothing nested in what was left becomes a root object.
TEST_F(OvK3TextStreamTest, whatAReaderLeavesOfAnObjectIsPassedOver)
{
  // Both objects come from makeExample, so each has a child. In the saved text the first takes the
  // identifiers 1 and 2, the second 3 and 4; the 9 used in the inserted texts collides with none
  // of them.
  OvK3Outer* second = makeExample();
  second->mName = "next";
  second->mCount = 7;
  // The changed object stands second and the untouched example first. The cases damage the first
  // one and then look at whether the second still reads as "next" with count 7.
  const std::string written = save({makeExample(), second});
  struct Case
  {
    const char* name;
    const char* after; // where the text goes in the first object
    const char* text;
  };
  const Case cases[] = {
      {"a field after the last", "</child>\n", "<extra>\n3\n</extra>\n"},
      {"an object in a field after the last", "</child>\n",
       "<extra>\n<Inner.1 def=\" 9 \" >\n<Inner>\n1\n</Inner>\n</Inner.1>\n</extra>\n"},
      {"a second value in the last field", "</Inner.1>\n", "<Inner.1 def=\" 9 \" >\n</Inner.1>\n"},
      {"a value after the last field", "</child>\n", "12\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = written;
    // The first match lies in the first object, since that one is written first. The insertion
    // goes directly behind the line found.
    const std::size_t at = text.find(c.after);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + std::string(c.after).size(), c.text);
    const std::vector<OvObject*> objects = load(text);
    // Still two roots: an Inner with the identifier 9 that stands inside the first object's
    // leftovers must not turn up as a third.
    ASSERT_EQ(objects.size(), 2u);
    const OvK3Outer* first = dynamic_cast<const OvK3Outer*>(objects[0]);
    const OvK3Outer* read = dynamic_cast<const OvK3Outer*>(objects[1]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(first->mCount, 5);
    EXPECT_NE(dynamic_cast<const OvK3Inner*>(first->mChild), nullptr);
    EXPECT_EQ(read->mName, "next");
    EXPECT_EQ(read->mCount, 7);
    EXPECT_EQ(read->mScale, 0.5f);
    // Only the presence of a report is checked, as its wording differs with what was left over.
    EXPECT_FALSE(takeReports().empty());
  }

  // A comment before the end tag is nothing left.
  std::string commented = written;
  // 9 is the length of "</child>\n", so the comment lands on the line after that tag.
  commented.insert(commented.find("</child>\n") + 9, "<!-- a note -->\n");
  EXPECT_EQ(load(commented).size(), 2u);
  EXPECT_TRUE(takeReports().empty());
}

// The whole document is converted, header lines and tags included, and has to give the same values
// without a single report. A carriage return that stuck to a value would show in the name or the
// number.
TEST_F(OvK3TextStreamTest, windowsLineEndsReadLikeTheOthers)
{
  const std::vector<OvObject*> objects = load(replaced(cExample, "\n", "\r\n"));
  ASSERT_EQ(objects.size(), 1u);
  const OvK3Outer* read = dynamic_cast<const OvK3Outer*>(objects[0]);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->mName, "root");
  EXPECT_EQ(read->mCount, 5);
  EXPECT_EQ(read->mScale, 0.5f);
  EXPECT_NE(dynamic_cast<const OvK3Inner*>(read->mChild), nullptr);
  EXPECT_TRUE(takeReports().empty());

  // Skipping goes line by line: the CR before each line feed must not hide the end tags.
  const std::vector<OvObject*> skipped = load(replaced(replaced(replaced(cExample, "Outer", "Mystery"), " \n</array>",
                                                                " \n<Inner.1 def=\" 3 \" >\n</Inner.1>\n \n</array>"),
                                                       "\n", "\r\n"));
  // The outer object has become a "Mystery" and is skipped together with its nested Inner, so the
  // Inner with the identifier 3 is the only root left. If the end tag were missed because of the
  // carriage return, the skipping would run on and swallow this object too.
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_NE(dynamic_cast<const OvK3Inner*>(skipped[0]), nullptr);
}

// Within one save an object is defined at its first place; at a later one a header with "use" and
// the same identifier stands for it. On reading, both places give the same pointer.
TEST_F(OvK3TextStreamTest, anObjectSavedTwiceIsWrittenOnceAndThenReferenced)
{
  const OvK3Outer* outer = makeExample();
  const std::string text = save({outer, outer});
  EXPECT_NE(text.find("</Outer.2>\n \n<Outer.2 use=\" 1 \" >\n</Outer.2>\n \n</array>"), std::string::npos) << text;
  // A reference consists of one start tag and one end tag, hence exactly two more "<" than in the
  // single example. A body or a child written again would raise the difference.
  EXPECT_EQ(std::count(text.begin(), text.end(), '<') - std::count(cExample.begin(), cExample.end(), '<'), 2);

  const std::vector<OvObject*> objects = load(text);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0], objects[1]);
  EXPECT_TRUE(takeReports().empty());
}

// A load skips objects nested deeper than cMaxObjectDepth: a save refuses to write them, in
// both encodings, where the deepest readable chain saves and reads back whole.
TEST_F(OvK3TextStreamTest, aSaveRefusesObjectsNestedDeeperThanALoadReads)
{
  // The number in this message is the value of OvK3Stream::cMaxObjectDepth written out. A change
  // of that constant has to be followed here.
  const std::string refusal = "OvK3Stream::save() : Objects nested deeper than 128 levels cannot be read back - "
                              "the objects are not saved.";
  for (const bool binary : {false, true}) {
    // The limit itself and one level more: the first must still make the round trip, the second
    // must be refused.
    for (const unsigned levels : {OvK3Stream::cMaxObjectDepth, OvK3Stream::cMaxObjectDepth + 1}) {
      SCOPED_TRACE(std::string(binary ? "binary, " : "text, ") + std::to_string(levels) + " levels");
      OvK3Outer* root = nullptr;
      // The chain is built from the innermost object outwards. With 128 levels the first object
      // made gets the count 128 and no child, and the last one, the root, gets the count 1. Each
      // count is thus the depth of its object, seen from the root.
      for (unsigned level = 0; level < levels; ++level) {
        auto* outer = new OvK3Outer;
        outer->mCount = static_cast<int>(levels - level);
        outer->mChild = root;
        mWritten.push_back(outer);
        root = outer;
      }
      std::stringbuf buffer;
      std::unique_ptr<OvK3Stream> writer;
      if (binary)
        writer.reset(new OvK3BinaryStream(&buffer));
      else
        writer.reset(new OvK3TextStream(&buffer));
      const bool saved = writer->save(cHeaderTag, {root});
      // Ends the writer before its buffer is read.
      writer.reset();
      if (levels > OvK3Stream::cMaxObjectDepth) {
        // A refused save leaves nothing worth reading back, so this pass ends once the single
        // report has been compared.
        EXPECT_FALSE(saved);
        EXPECT_EQ(takeReports(), std::vector<std::string>{refusal});
        continue;
      }
      EXPECT_TRUE(saved);
      std::stringbuf input(buffer.str());
      std::unique_ptr<OvK3Stream> reader;
      if (binary)
        reader.reset(new OvK3BinaryStream(&input));
      else
        reader.reset(new OvK3TextStream(&input));
      std::vector<OvObject*> objects;
      EXPECT_TRUE(reader->load(cHeaderTag, objects, nullptr));
      // This test handles both encodings and therefore goes without the fixture's load(). It
      // registers the roots itself; the rest of the chain is found by TearDownObjects through
      // mChild.
      mRead.insert(objects.begin(), objects.end());
      ASSERT_EQ(objects.size(), 1u);
      unsigned depth = 0;
      // Walks down the children and compares each stored count with the depth reached. The cast of
      // a null child gives null and ends the walk, so depth ends up as the number of levels read.
      for (const OvK3Outer* outer = dynamic_cast<const OvK3Outer*>(objects[0]); outer != nullptr;
           outer = dynamic_cast<const OvK3Outer*>(outer->mChild))
        EXPECT_EQ(outer->mCount, static_cast<int>(++depth));
      EXPECT_EQ(depth, levels);
      EXPECT_TRUE(takeReports().empty());
    }
  }
}

// Skipping covers the whole unknown object: what it nests must neither become a root nor raise a
// report of its own. One report for the outer type is all that is expected.
TEST_F(OvK3TextStreamTest, anUnknownTypeIsReportedAndSkippedWithWhatItNests)
{
  // The unknown object holds a field, a nested object and an array; the object after it
  // still loads.
  const std::string text = replaced(replaced(cExample, "Outer", "Mystery"), " \n</array>",
                                    " \n<Inner.1 def=\" 3 \"  name=\" next \" >\n<Inner>\n1\n</Inner>\n</Inner.1>\n \n"
                                    "</array>");
  // The array is added after the earlier replacement on purpose. Its text also ends in a blank, a
  // line feed and "</array>", so the search for the end of the document's array would have matched
  // it too and put the second Inner inside the skipped object.
  const std::vector<OvObject*> objects = load(replaced(text, "<count>", "<array>\n1 2 \n</array>\n<count>"));
  ASSERT_EQ(objects.size(), 1u);
  const OvK3Inner* next = dynamic_cast<const OvK3Inner*>(objects[0]);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->mName, "next");
  const std::vector<std::string> reports = takeReports();
  EXPECT_EQ(reports, std::vector<std::string>{"OvK3TextStream::readObject() :  Unknown 'Mystery' type."});
}

// An object that is skipped, because its class is unknown or newer, is passed over whole
// even when its strings hold lines that look like tags, its own end tag among them: the
// objects after it load.
TEST_F(OvK3TextStreamTest, aSkippedObjectIsPassedOverWhateverLinesItsValuesHold)
{
  // Each string is hostile to skipping line by line: it holds lines that look like tags, or quotes
  // and a backslash that could be mistaken for the string's end. The third one contains the very
  // end tag that the object gets when it is renamed to Mystery.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"a start tag line", "a\n<br>\nb"},
      {"an end tag line", "a\n</p>\nb"},
      {"quotes, the object's end tag and a backslash", "say \"hi\"\n</Mystery.1>\n</Mystery.1>\n\\"},
      {"a string opening in its text", "a\n\x01\"\n<br>\nb"},
  };
  // One object for every pass. It stands behind the skipped object in each document and shows
  // whether reading found its place again.
  OvK3Inner* next = new OvK3Inner;
  next->mName = "next";
  mWritten.push_back(next);
  const std::string type = "OvDynamicObject.1";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    OvDynamicObject* skipped = OvDynamicObject::create();
    mWritten.push_back(skipped);
    ASSERT_TRUE(skipped->addAttribute(true, "text", OvField(c.second), false, false));
    const std::string text = save({skipped, next});
    // The renaming below searches for this exact type and version. If the class had another
    // version, nothing would be renamed and the object would simply load, so the test stops here
    // instead.
    ASSERT_NE(text.find("<" + type + " "), std::string::npos) << text;
    // The expected number of roots depends on the reason for skipping. An unknown class creates no
    // object, leaving 1 root; a known class with a newer version is created and stays unfilled,
    // which gives 2.
    struct Skip
    {
      const char* why;
      std::string name;
      std::size_t roots;
    };
    for (const Skip& skip :
         {Skip{"unknown class", "Mystery.1", 1u}, Skip{"newer class version", "OvDynamicObject.9", 2u}}) {
      SCOPED_TRACE(skip.why);
      // Start and end tags are renamed together. With only one of them changed, the object would
      // have no end tag of its own.
      const std::vector<OvObject*> objects = load(
          replaced(replaced(text, "<" + type + " ", "<" + skip.name + " "), "</" + type + ">", "</" + skip.name + ">"));
      ASSERT_EQ(objects.size(), skip.roots);
      // The last root is taken, as the object looked for comes last in both cases, behind the
      // unfilled object if there is one.
      const OvK3Inner* read = dynamic_cast<const OvK3Inner*>(objects.back());
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(read->mName, "next");
      EXPECT_EQ(takeReports().size(), 1u);
    }
  }
}

// The class is known, so the object is created and returned, but its body is passed over. What the
// header holds is applied all the same: the name is "root", while the count stays 0 instead of 5
// and the child stays null.
TEST_F(OvK3TextStreamTest, anObjectOfANewerVersionIsSkippedAndKeepsItsCreatedValues)
{
  // Changes the version in the object's start and end tags from 2 to 3. The Inner added behind it
  // takes the identifier 3, which the example does not use.
  const std::string text = replaced(replaced(cExample, "Outer.2", "Outer.3"), " \n</array>",
                                    " \n<Inner.1 def=\" 3 \"  name=\" next \" >\n</Inner.1>\n \n</array>");
  const std::vector<OvObject*> objects = load(text);
  ASSERT_EQ(objects.size(), 2u);
  const OvK3Outer* skipped = dynamic_cast<const OvK3Outer*>(objects[0]);
  ASSERT_NE(skipped, nullptr);
  EXPECT_EQ(skipped->mName, "root");
  EXPECT_EQ(skipped->mCount, 0);
  EXPECT_EQ(skipped->mChild, nullptr);
  ASSERT_NE(dynamic_cast<const OvK3Inner*>(objects[1]), nullptr);
  EXPECT_EQ(dynamic_cast<const OvK3Inner*>(objects[1])->mName, "next");
  EXPECT_EQ(takeReports(), std::vector<std::string>{"OvObject::createObject(OvStream& pStream) : The file version is "
                                                    "higher than the Orvelin version - skipping the object."});
}

// The same document of two Inner objects followed by an Outer is loaded twice, once with a limit
// on the number and once with a requested type.
TEST_F(OvK3TextStreamTest, theLoadAttributeLimitsTheNumberAndTheTypeOfRootObjects)
{
  OvK3Inner* first = new OvK3Inner;
  OvK3Inner* second = new OvK3Inner;
  OvK3Outer* third = makeExample();
  mWritten.push_back(first);
  mWritten.push_back(second);
  const std::string text = save({first, second, third});

  OvRCPointer<OvLoadAttribute> limited(new OvLoadAttribute);
  limited->mMaxNbObjects = 2;
  // Reading stops after the second root. These are the two Inner objects; the Outer behind them is
  // not returned.
  const std::vector<OvObject*> two = load(text, nullptr, limited.getPointer());
  ASSERT_EQ(two.size(), 2u);
  EXPECT_NE(two[0], two[1]);

  OvRCPointer<OvLoadAttribute> typed(new OvLoadAttribute);
  typed->mRequestedType = OvK3Outer::msType;
  const std::vector<OvObject*> outers = load(text, nullptr, typed.getPointer());
  ASSERT_EQ(outers.size(), 1u);
  EXPECT_NE(dynamic_cast<const OvK3Outer*>(outers[0]), nullptr);
  const std::string rejected = "OvObject::create(OvStream& pStream): The created object is not of the expected type. "
                               "Expected Outer, got Inner";
  // The reports of both loads are taken together. The limit itself raises none, so the two reports
  // stem from the second load, one for each Inner it rejected.
  EXPECT_EQ(takeReports(), (std::vector<std::string>{rejected, rejected}));
}

// The Inner is saved first and so holds the definition with the identifier 1; the Outer's child is
// a mere reference to it. Asking for Outer roots rejects and destroys the Inner before that
// reference is read.
TEST_F(OvK3TextStreamTest, aRejectedRootObjectIsForgottenSoThatALaterReferenceCannotReachIt)
{
  OvK3Inner* inner = new OvK3Inner;
  inner->mName = "shared";
  OvK3Outer* outer = makeExample();
  // The child that makeExample created is replaced, not lost: it still stands in mWritten and is
  // destroyed there.
  outer->mChild = inner;
  mWritten.push_back(inner);
  const std::string text = save({inner, outer});
  // Makes sure that the document has the form this test relies on, a child written as a reference
  // and not as a second definition.
  ASSERT_NE(text.find("<Inner.1 use=\" 1 \" >"), std::string::npos);

  OvRCPointer<OvLoadAttribute> typed(new OvLoadAttribute);
  typed->mRequestedType = OvK3Outer::msType;
  const std::vector<OvObject*> objects = load(text, nullptr, typed.getPointer());
  ASSERT_EQ(objects.size(), 1u);
  const OvK3Outer* read = dynamic_cast<const OvK3Outer*>(objects[0]);
  ASSERT_NE(read, nullptr);
  // The destroyed Inner is not handed out: the reference reads as a new object.
  ASSERT_NE(dynamic_cast<const OvK3Inner*>(read->mChild), nullptr);
  // The saved name was "shared". An empty name shows that the child is a new object and not the
  // one that was rejected.
  EXPECT_EQ(dynamic_cast<const OvK3Inner*>(read->mChild)->mName, "");
  EXPECT_TRUE(reported(takeReports(), "OvK3TextStream::readHeader() : Use of an undefined object."));
}

// Reads three things in turn from one stream: an object of an unknown type, an Inner and the word
// "null". Only the Inner gives true and fills the target.
TEST_F(OvK3TextStreamTest, readObjectFillsAnExistingObjectAndPassesOverAnUnknownOne)
{
  const std::string text = "<Mystery.1 def=\" 1 \" >\n<Mystery>\n1\n</Mystery>\n</Mystery.1>\n"
                           "<Inner.1 def=\" 2 \"  name=\" filled \" >\n<Inner>\n1\n</Inner>\n</Inner.1>\n"
                           "null\n";
  std::stringbuf buffer(text);
  OvK3TextStream stream(&buffer);
  // The target lives on the stack and is filled in place, so it must not be added to mRead or
  // mWritten.
  OvK3Inner target;
  // Although this call fails, it consumes the whole unknown object. The next call therefore starts
  // at the Inner.
  EXPECT_FALSE(stream.readObject(&target));
  EXPECT_TRUE(stream.readObject(&target));
  EXPECT_EQ(target.mName, "filled");
  EXPECT_FALSE(stream.readObject(&target));
  EXPECT_EQ(takeReports(),
            (std::vector<std::string>{"OvK3TextStream::readObject() :  Unknown 'Mystery' type.", "Null value found."}));
  // The stream must not keep a current type after its reads, including those that failed.
  EXPECT_EQ(stream.getCurrentObjectType(), nullptr);
}

// A reference is resolved when it is met and not corrected later. The child that refers to 2 too
// early gets an object of its own, even though 2 is defined further down.
TEST_F(OvK3TextStreamTest, aReferenceBeforeItsDefinitionIsReportedAndReadsAsANewObject)
{
  const std::string text = replaced(cExample, "<child>\n<Inner.1 def=\" 2 \" >\n<Inner>\n1\n</Inner>\n</Inner.1>",
                                    "<child>\n<Inner.1 use=\" 2 \" >\n</Inner.1>");
  // Appends two roots: the late definition of 2 and a reference that follows it. The second one
  // can be resolved, in contrast to the child's.
  const std::string withDefinition = replaced(
      text, " \n</array>",
      " \n<Inner.1 def=\" 2 \"  name=\" late \" >\n</Inner.1>\n \n<Inner.1 use=\" 2 \" >\n</Inner.1>\n \n</array>");
  const std::vector<OvObject*> objects = load(withDefinition);
  ASSERT_EQ(objects.size(), 3u);
  const OvK3Outer* outer = dynamic_cast<const OvK3Outer*>(objects[0]);
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(outer->mChild, nullptr);
  // The child stays apart from the object defined later, while the two roots are one and the same
  // object.
  EXPECT_NE(outer->mChild, objects[1]);
  EXPECT_EQ(objects[1], objects[2]);
  EXPECT_EQ(dynamic_cast<const OvK3Inner*>(objects[1])->mName, "late");
  EXPECT_EQ(takeReports(), std::vector<std::string>{"OvK3TextStream::readHeader() : Use of an undefined object."});
}

TEST_F(OvK3TextStreamTest, aReferenceToAnUnknownIdentifierNeverDefinesIt)
{
  // The child refers to 7, which nothing defines; two roots refer to it again later.
  const std::string text =
      replaced(replaced(cExample, "<child>\n<Inner.1 def=\" 2 \" >", "<child>\n<Inner.1 use=\" 7 \" >"), " \n</array>",
               " \n<Inner.1 use=\" 7 \" >\n</Inner.1>\n \n<Inner.1 use=\" 7 \" >\n</Inner.1>\n \n</array>");
  // The roots are the Outer and one new object for each of the two later references to 7.
  const std::vector<OvObject*> objects = load(text);
  ASSERT_EQ(objects.size(), 3u);
  const OvK3Outer* outer = dynamic_cast<const OvK3Outer*>(objects[0]);
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(dynamic_cast<const OvK3Inner*>(outer->mChild), nullptr);
  // Each reference reads as its own new object: none is found through the identifier, so
  // none can be reached after the reader that holds it has ended it.
  ASSERT_NE(objects[1], nullptr);
  ASSERT_NE(objects[2], nullptr);
  EXPECT_NE(objects[1], outer->mChild);
  EXPECT_NE(objects[2], outer->mChild);
  EXPECT_NE(objects[1], objects[2]);
  const std::string undefined = "OvK3TextStream::readHeader() : Use of an undefined object.";
  // One report for each reference. Had the first one entered its new object under 7, the later two
  // would have been resolved silently.
  EXPECT_EQ(takeReports(), (std::vector<std::string>{undefined, undefined, undefined}));
}

TEST_F(OvK3TextStreamTest, headerValuesAreEscapedAndReadBackUnchanged)
{
  // Each pair gives a name and the header text expected for it. A value stands between one blank
  // after the opening quote and one before the closing quote, so " both " ends in two blanks, of
  // which the last belongs to the frame.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a<b&c", " name=\" a&lt;b&amp;c \" "},
      {"&lt;", " name=\" &amp;lt; \" "},
      {"two words", " name=\" two words \" "},
      {"quote\" tab\t line\n", " name=\" quote&quot; tab\\t line\\n \" "},
      // White space that starts a value and a backslash before n, t or r as character
      // references; blanks at the end and backslashes elsewhere as they are.
      {"  lead", " name=\" &#32; lead \" "},
      {" both ", " name=\" &#32;both  \" "},
      {" ", " name=\" &#32; \" "},
      {"\vv", " name=\" &#11;v \" "},
      {"\ff", " name=\" &#12;f \" "},
      {"c:\\new\\b\\", " name=\" c:&#92;new\\b\\ \" "},
      {"&#32;", " name=\" &amp;#32; \" "},
  };
  // Writes each name, looks for its exact header form and reads it back. In "c:\new\b\" only the
  // backslash before "n" becomes a character reference, because "\n" would read as a line feed. An
  // "&" in a value turns into "&amp;", so a name that is itself "&#32;" comes back as those five
  // characters and not as a blank.
  for (const auto& entry : cases) {
    OvK3Inner* inner = new OvK3Inner;
    inner->mName = entry.first;
    mWritten.push_back(inner);
    const std::string text = save({inner});
    EXPECT_NE(text.find(entry.second), std::string::npos) << text;
    const std::vector<OvObject*> objects = load(text);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(dynamic_cast<const OvK3Inner*>(objects[0])->mName, entry.first);
  }
  EXPECT_TRUE(takeReports().empty());
}

// Header values as earlier versions wrote them, without character references, read as before.
TEST_F(OvK3TextStreamTest, headerValuesWithoutCharacterReferencesReadAsBefore)
{
  // These headers show what is lost without character references: blanks at the start of a value
  // vanish, and of those at the end one is taken as the frame, so that "  both  " gives "both ". A
  // backslash followed by "n" becomes a line feed, whereas the one before "s" stays.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"<Inner.1 def=\" 1 \"  name=\"   lead \" >", "lead"},
      {"<Inner.1 def=\" 1 \"  name=\"  both  \" >", "both "},
      {"<Inner.1 def=\" 1 \"  name=\" a\\nb \" >", "a\nb"},
      {"<Inner.1 def=\" 1 \"  name=\" back\\slash \" >", "back\\slash"},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.first);
    // The document is put together by hand, as a save would now write these names in another form.
    const std::string text = OvK3TextStream::msIso88591Declaration + "\n<K3A_File_1.0>\n<array>\n" + entry.first +
                             "\n<Inner>\n1\n</Inner>\n</Inner.1>\n \n</array>\n</K3A_File_1.0>\n";
    const std::vector<OvObject*> objects = load(text);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(dynamic_cast<const OvK3Inner*>(objects[0])->mName, entry.second);
  }
  EXPECT_TRUE(takeReports().empty());
}

// Infinities are written as the C++ stream writes them, "inf" and "-inf", and read back.
TEST_F(OvK3TextStreamTest, infinitiesAreWrittenAsWordsAndReadBack)
{
  std::stringbuf buffer;
  {
    OvK3TextStream stream(&buffer);
    stream << std::numeric_limits<float>::infinity();
    stream.writeSeparator();
    stream << -std::numeric_limits<float>::infinity();
    stream.writeSeparator();
    stream << std::numeric_limits<double>::infinity();
    stream.writeSeparator();
    stream << -std::numeric_limits<double>::infinity();
    stream.writeSeparator();
    // Negative zero, whose sign has to survive in the text, and below it a word that begins like
    // "-inf" without being an infinity.
    stream << -0.0;
    stream.writeSeparator();
    stream << "-information";
    stream.writeEndl();
  }
  EXPECT_EQ(buffer.str(), "inf -inf inf -inf -0.000000000000000000000 -information\n");

  OvK3TextStream stream(&buffer);
  float f[2] = {0.0f, 0.0f};
  // The third value starts at 1.0, so that a read that leaves it untouched cannot pass for the
  // zero expected.
  double d[3] = {0.0, 0.0, 1.0};
  double unchanged = 3.0;
  stream >> f[0] >> f[1] >> d[0] >> d[1] >> d[2] >> unchanged;
  EXPECT_EQ(f[0], std::numeric_limits<float>::infinity());
  EXPECT_EQ(f[1], -std::numeric_limits<float>::infinity());
  EXPECT_EQ(d[0], std::numeric_limits<double>::infinity());
  EXPECT_EQ(d[1], -std::numeric_limits<double>::infinity());
  // -0.0 compares equal to 0.0, therefore the sign is tested separately.
  EXPECT_TRUE(d[2] == 0.0 && std::signbit(d[2]));
  // A word that only starts like an infinity is no number, as before.
  EXPECT_EQ(unchanged, 3.0);
  EXPECT_EQ(takeReports(),
            (std::vector<std::string>{"OvK3TextStream::operator>>(OvDouble&) : number expected but not found."}));
}

// Only the first line varies; the remainder of the document is valid throughout. A refused first
// line must give both a false result and no objects.
TEST_F(OvK3TextStreamTest, theFirstLineMustBeADeclarationAndAByteOrderMarkOnlyPrecedesUtf8)
{
  const std::string bom = "\xEF\xBB\xBF";
  // Starts with the line feed that ends the declaration, so each first line below takes exactly
  // its place, and an empty one leaves an empty line.
  const std::string rest = cExample.substr(cExample.find('\n'));
  struct Case
  {
    std::string firstLine;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {OvK3TextStream::msIso88591Declaration, true},
      {OvK3TextStream::msUtf8Declaration, true},
      {"  " + OvK3TextStream::msUtf8Declaration + " \r", true},
      {bom + OvK3TextStream::msUtf8Declaration, true},
      {bom + OvK3TextStream::msIso88591Declaration, false},
      {"<?xml version=\"1.0\"?>", false},
      {"", false},
  };
  for (const Case& entry : cases) {
    // Starts at the opposite of what is expected, so the check cannot pass on a value that the
    // load did not set.
    bool loaded = !entry.accepted;
    const std::vector<OvObject*> objects = load(entry.firstLine + rest, &loaded);
    EXPECT_EQ(loaded, entry.accepted) << entry.firstLine;
    EXPECT_EQ(objects.size(), entry.accepted ? 1u : 0u) << entry.firstLine;
  }
}

// Values, comments and words are written into one line of input and read back in order with a
// single chain of reads. Each outcome depends on the read before it having stopped at the right
// place.
TEST_F(OvK3TextStreamTest, commentsNaNAndTheLastValueOfTheInput)
{
  std::stringbuf buffer;
  {
    OvK3TextStream stream(&buffer);
    stream.writeComment("a remark");
    stream << std::numeric_limits<float>::quiet_NaN();
    stream.writeSeparator();
    stream << std::numeric_limits<double>::quiet_NaN();
    stream.writeSeparator();
    stream.writeComment("another");
    stream << 2.0;
    stream.writeSeparator();
    // A word that starts with the same letter as "NaN". The reader reports it, leaves the variable
    // alone and consumes the word, so that the 7 behind it is still read.
    stream << "Nope";
    stream.writeSeparator();
    // Nothing follows this value. On reading, it gives the 7 and an end of file report at the same
    // time.
    stream << 7;
  }
  EXPECT_EQ(buffer.str(), "\n<!-- a remark -->\nNaN NaN \n<!-- another -->\n2.000000000000000000000 Nope 7");

  OvK3TextStream stream(&buffer);
  float f = 0.0f;
  double d = 0.0;
  double two = 0.0;
  double unchanged = 3.0;
  int last = 0;
  stream >> f >> d >> two >> unchanged >> last;
  EXPECT_TRUE(std::isnan(f));
  EXPECT_TRUE(std::isnan(d));
  EXPECT_EQ(two, 2.0);
  EXPECT_EQ(unchanged, 3.0);
  EXPECT_EQ(last, 7);
  EXPECT_EQ(takeReports(),
            (std::vector<std::string>{"OvK3TextStream::operator>>(OvDouble&) : NaN expected but not found.",
                                      "End of file in OvK3TextStream::operator>>(OvInt&)."}));

  // Without the blanks "<!--" is no word of its own: no comment.
  std::stringbuf plain("<!--x--> 5");
  // The word "<!--x-->" is taken as the value and is no number, so the variable keeps its 1 and
  // the 5 behind the word is not reached by this read.
  OvK3TextStream notComment(&plain);
  int value = 1;
  notComment >> value;
  EXPECT_EQ(value, 1);
}

TEST_F(OvK3TextStreamTest, emptyDocumentAndEmptyStringBody)
{
  // With no object there is no separator line either: the closing tag of the array directly
  // follows the opening one.
  const std::string text = save({});
  EXPECT_EQ(text, OvK3TextStream::msIso88591Declaration + "\n<K3A_File_1.0>\n<array>\n</array>\n</K3A_File_1.0>\n");
  bool loaded = false;
  EXPECT_TRUE(load(text, &loaded).empty());
  EXPECT_TRUE(loaded);

  std::stringbuf buffer;
  OvK3TextStream stream(&buffer);
  stream.beginField("label");
  // The empty text still takes a line of its own between the tags. Reading relies on that line to
  // tell an empty value from the end tag.
  stream << std::string();
  stream.endField();
  EXPECT_EQ(buffer.str(), "\n<label>\n\n</label>\n");
}

// An empty text leaves an empty line between its field's tags: it reads back empty, the end
// tag is left to endField, and the fields around it read in place, with line feeds or Windows
// line ends, also when the empty text is the last thing before the end of the input. A text
// that is the field's own end tag stands on its line and reads back as itself.
TEST_F(OvK3TextStreamTest, anEmptyTextInABodyFieldReadsBackEmptyAndLeavesTheNextFieldsInPlace)
{
  // Empty texts alone, first, last and next to each other, a word with characters beyond ASCII,
  // and "</t0>", which equals the end tag of the field it is written into.
  const std::vector<std::vector<std::string>> cases = {{""},     {"", "word"},      {"word", ""},
                                                       {"", ""}, {"", "Grüße", ""}, {"</t0>", ""}};
  for (const bool windowsLineEnds : {false, true}) {
    for (const std::vector<std::string>& texts : cases) {
      SCOPED_TRACE(testing::Message() << texts.size() << " texts, the first \"" << texts[0] << "\""
                                      << (windowsLineEnds ? ", CR LF" : ""));
      std::stringbuf buffer;
      {
        OvK3TextStream stream(&buffer);
        for (std::size_t i = 0; i < texts.size(); ++i) {
          stream.beginField("t" + std::to_string(i));
          stream << texts[i];
          stream.endField();
        }
        // A number behind the texts. If one of the reads took a line too many or too few, this
        // field would not be found or would give another value.
        stream.beginField("after");
        stream << 7;
        stream.endField();
      }
      const std::string text = windowsLineEnds ? replaced(buffer.str(), "\n", "\r\n") : buffer.str();
      std::stringbuf input(text);
      OvK3TextStream stream(&input);
      for (std::size_t i = 0; i < texts.size(); ++i) {
        // Starting from a word that none of the cases contains tells a text read as empty from one
        // that was not read at all.
        std::string read = "untouched";
        ASSERT_TRUE(stream.readField("t" + std::to_string(i))) << i;
        stream >> read;
        stream.endField();
        EXPECT_EQ(read, texts[i]) << i;
      }
      int after = 0;
      ASSERT_TRUE(stream.readField("after"));
      stream >> after;
      stream.endField();
      EXPECT_EQ(after, 7);
      EXPECT_TRUE(takeReports().empty());
    }
  }
  // An empty text last in the input.
  std::stringbuf input("\n<t>\n\n</t>\n");
  OvK3TextStream stream(&input);
  std::string read = "untouched";
  ASSERT_TRUE(stream.readField("t"));
  stream >> read;
  stream.endField();
  EXPECT_EQ(read, "");
  EXPECT_TRUE(takeReports().empty());
}

// A list of texts an object writes as an array of values, each followed by the element
// separator, written with operator<< or as quoted strings, and read back the same way.
std::string writeTextList(const std::vector<std::string>& texts, bool quoted)
{
  std::stringbuf buffer;
  {
    OvK3TextStream stream(&buffer);
    stream.beginField("list");
    stream.beginArray();
    for (const std::string& text : texts) {
      if (quoted)
        stream.writeQuotedString(text);
      else
        stream << text;
      // The separator follows each text, the last one included, so an array with elements ends in
      // a blank before its closing line.
      stream.writeElementSeparator();
    }
    stream.endArray();
    stream.endField();
    stream.beginField("after");
    stream << 7;
    stream.endField();
  }
  return buffer.str();
}

// Reads a list written by writeTextList, or one spelled out by hand, together with the field
// behind it. The result is empty when the array holds no element. The value of the last field is
// stored only if that field is found; callers pass 0, so a missing field shows in their check for
// 7.
std::vector<std::string> readTextList(const std::string& text, bool quoted, int* after)
{
  std::stringbuf input(text);
  OvK3TextStream stream(&input);
  std::vector<std::string> texts;
  EXPECT_TRUE(stream.readField("list"));
  if (stream.readArray()) {
    // Bounds the loop to 20 texts, far more than the longest list here holds, so that a separator
    // wrongly reported again and again fails the comparison instead of hanging the test.
    int steps = 0;
    do {
      std::string read = "untouched";
      if (quoted)
        EXPECT_TRUE(stream.readQuotedString(read));
      else
        stream >> read;
      texts.push_back(read);
    } while (++steps < 20 && stream.readElementSeparator());
    stream.endArray();
  }
  stream.endField();
  if (stream.readField("after")) {
    stream >> *after;
    stream.endField();
  }
  return texts;
}

// The long list also holds a text with a blank and one that looks like the array's own end tag.
// The last list has no empty text and serves as a comparison.
const std::vector<std::vector<std::string>> cTextListsWithEmptyTexts = {
    {""},       {"", ""}, {"", "a", "b"}, {"a", "", "b"}, {"a", "b", ""}, {"", "two words", "", "", "</array>", ""},
    {"a", "b"},
};

// Empty texts in a list keep their places, first, in the middle, last or alone, whether the
// list writes its texts as values or as quoted strings; what follows the list reads in place.
TEST_F(OvK3TextStreamTest, aListOfTextsKeepsItsEmptyTexts)
{
  for (const bool quoted : {false, true}) {
    for (const std::vector<std::string>& texts : cTextListsWithEmptyTexts) {
      // A text with a blank in it is one value only in its quoted form.
      if (!quoted && std::find(texts.begin(), texts.end(), "two words") != texts.end())
        continue;
      SCOPED_TRACE(testing::Message() << texts.size() << " texts" << (quoted ? ", quoted" : ""));
      const std::string text = writeTextList(texts, quoted);
      int after = 0;
      // Reads with the same form the list was written in. The separator count has to come out
      // right, since a dropped empty text would shorten the list and shift the ones after it.
      EXPECT_EQ(readTextList(text, quoted, &after), texts) << text;
      EXPECT_EQ(after, 7);
      // Also with Windows line ends.
      after = 0;
      EXPECT_EQ(readTextList(replaced(text, "\n", "\r\n"), quoted, &after), texts);
      EXPECT_EQ(after, 7);
      EXPECT_TRUE(takeReports().empty());
    }
  }
}

// Only an empty text that is not the whole value of its field takes the quoted form: a list
// of words, an empty text alone in its field and text written outside the fields keep their
// form, and the lists that earlier files hold read as they always did.
TEST_F(OvK3TextStreamTest, textListsWithoutEmptyTextsAndEarlierFilesKeepTheirForm)
{
  EXPECT_EQ(writeTextList({"a", "b"}, false), "\n<list>\n<array>\na b \n</array>\n</list>\n"
                                              "<after>\n7\n</after>\n");
  // An empty text in a list is written as the character 1 followed by two quotes. It is thus a
  // word that can be seen between two separators, where plain nothing could not.
  EXPECT_EQ(writeTextList({"a", ""}, false),
            "\n<list>\n<array>\na \x01\"\" \n</array>\n</list>\n<after>\n7\n</after>\n");
  std::stringbuf buffer;
  {
    OvK3TextStream stream(&buffer);
    stream.beginField("alone");
    stream << std::string();
    stream.endField();
    stream.beginField("pair");
    // The same call as in the field "alone", yet with a different result: there the empty text is
    // the whole value and stays an empty line, while here a separator follows and it takes the
    // quoted form.
    stream << std::string();
    stream.writeSeparator();
    stream << std::string("b");
    stream.endField();
  }
  EXPECT_EQ(buffer.str(), "\n<alone>\n\n</alone>\n<pair>\n\x01\"\" b\n</pair>\n");
  // Outside the fields, as in the text reports printed through a stream, an empty text is nothing.
  std::stringbuf report;
  {
    OvK3TextStream stream(&report);
    stream << std::string("a") << std::string() << std::string("b") << std::string();
    stream << std::endl;
  }
  EXPECT_EQ(report.str(), "ab\n");
  {
    std::stringbuf input(buffer.str());
    OvK3TextStream stream(&input);
    std::string alone = "untouched";
    std::string first = "untouched";
    std::string second;
    ASSERT_TRUE(stream.readField("alone"));
    stream >> alone;
    stream.endField();
    ASSERT_TRUE(stream.readField("pair"));
    stream >> first;
    stream.readSeparator();
    stream >> second;
    stream.endField();
    EXPECT_EQ(alone, "");
    EXPECT_EQ(first, "");
    EXPECT_EQ(second, "b");
  }

  // Lists written with nothing for their empty texts: what stands there is read.
  const struct
  {
    const char* text;
    std::vector<std::string> expected;
  } earlier[] = {
      {"\n<list>\n<array>\n \n</array>\n</list>\n<after>\n7\n</after>\n", {}},
      {"\n<list>\n<array>\na  b \n</array>\n</list>\n<after>\n7\n</after>\n", {"a", "b"}},
      {"\n<list>\n<array>\n a b \n</array>\n</list>\n<after>\n7\n</after>\n", {"a", "b"}},
  };
  // The first list holds nothing but its separator and reads as having no element, and so gives no
  // text at all. In the other two a doubled or leading blank is passed over, giving "a" and "b"
  // without an empty text.
  for (const auto& c : earlier) {
    SCOPED_TRACE(c.text);
    int after = 0;
    EXPECT_EQ(readTextList(c.text, false, &after), c.expected);
    EXPECT_EQ(after, 7);
  }
  EXPECT_TRUE(takeReports().empty());
}

// A character value stands alone on its line in a body field: one that is white space reads
// back as itself, not as the first character of the end tag, with line feeds or Windows line
// ends, and the values around it read in place.
TEST_F(OvK3TextStreamTest, aCharacterValueThatIsWhiteSpaceReadsBackFromItsField)
{
  // The six white space characters are the difficult ones, as a reader that skips blanks would go
  // on to the "<" of the end tag. The markup characters show that a value is not mistaken for a
  // tag.
  const char characters[] = {' ', '\t', '\n', '\r', '\v', '\f', 'x', '<', '/', '>'};
  for (const bool windowsLineEnds : {false, true}) {
    for (const char character : characters) {
      // Turning line feeds into Windows line ends turns that value into one too.
      if (windowsLineEnds && character == '\n')
        continue;
      SCOPED_TRACE(testing::Message() << "character " << int(character) << (windowsLineEnds ? ", CR LF" : ""));
      std::stringbuf buffer;
      {
        OvK3TextStream stream(&buffer);
        stream.beginField("c");
        stream << character;
        stream.endField();
        stream.beginField("pair");
        stream << 'a';
        stream.writeSeparator();
        stream << 'b';
        stream.endField();
        stream.beginField("after");
        stream << 7;
        stream.endField();
      }
      // Only line feeds are replaced, so a carriage return written as the value stays as it is and
      // is followed by the carriage return and line feed of its line.
      const std::string text = windowsLineEnds ? replaced(buffer.str(), "\n", "\r\n") : buffer.str();
      std::stringbuf input(text);
      OvK3TextStream stream(&input);
      char read = 0;
      ASSERT_TRUE(stream.readField("c"));
      stream >> read;
      stream.endField();
      // Compared as numbers, so that a failure prints a code instead of an invisible character.
      EXPECT_EQ(int(read), int(character));
      char first = 0;
      char second = 0;
      ASSERT_TRUE(stream.readField("pair"));
      stream >> first;
      stream.readSeparator();
      stream >> second;
      stream.endField();
      EXPECT_EQ(first, 'a');
      EXPECT_EQ(second, 'b');
      int after = 0;
      ASSERT_TRUE(stream.readField("after"));
      stream >> after;
      stream.endField();
      EXPECT_EQ(after, 7);
      EXPECT_TRUE(takeReports().empty());
    }
  }
}

// A version is written as one whole number and a colour as four floats separated by blanks, in the
// order of the constructor.
TEST_F(OvK3TextStreamTest, versionsAndColoursHaveTheFormOfTheLayer)
{
  std::stringbuf buffer;
  {
    OvK3TextStream stream(&buffer);
    stream << OvVersion(1, 2, 3, 4);
    stream.writeSeparator();
    stream << OvColor(0.5f, 0.25f, 1.0f, 0.0f);
    stream.writeEndl();
  }
  // The four parts are packed at the bits 40, 32, 16 and 0. For 1, 2, 3 and 4 that is
  // 1099511627776 + 8589934592 + 196608 + 4 = 1108101758980.
  EXPECT_EQ(buffer.str(), std::to_string((1ULL << 40) | (2ULL << 32) | (3ULL << 16) | 4ULL) +
                              " 0.5000000000000000000000 0.2500000000000000000000 1.000000000000000000000 "
                              "0.000000000000000000000\n");
  OvK3TextStream stream(&buffer);
  OvVersion version;
  OvColor colour;
  stream >> version >> colour;
  EXPECT_EQ(version, OvVersion(1, 2, 3, 4));
  EXPECT_EQ(colour, OvColor(0.5f, 0.25f, 1.0f, 0.0f));
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvK3TextStreamTest, quotedStringsAndRawDataRoundTrip)
{
  std::stringbuf buffer;
  // The length is given explicitly, since the data contains a NUL at which a plain C string would
  // end. The six bytes also include a quote and a line feed, so neither can serve to find the end
  // of the data.
  const std::string data("a\"b\n\0c", 6);
  {
    OvK3TextStream stream(&buffer);
    stream.writeQuotedString("say \"hi\" \\ there");
    stream.writeEndl();
    stream.writeData(data.data(), static_cast<uint32_t>(data.size()));
    // A null pointer with a length above zero is refused with a report and leaves the output as it
    // was.
    EXPECT_FALSE(stream.writeData(nullptr, 3));
  }
  OvK3TextStream stream(&buffer);
  std::string text;
  EXPECT_TRUE(stream.readQuotedString(text));
  EXPECT_EQ(text, "say \"hi\" \\ there");
  std::string read(6, 'x');
  EXPECT_TRUE(stream.readData(&read[0], 6));
  EXPECT_EQ(read, data);
  char more[4];
  // The data was the last thing in the buffer, so this read meets the end of the input. It fails
  // without any opening quote having been found.
  EXPECT_FALSE(stream.readData(more, 4));
  EXPECT_EQ(takeReports(),
            (std::vector<std::string>{"The buffer where to get data is NULL in OvK3TextStream::writeData().",
                                      "End of file in OvK3TextStream::readData()."}));

  // An opening quote followed by two bytes where four are asked for. Here the data has begun and
  // stops short, which gets a report of its own.
  std::stringbuf shortData("\"ab");
  OvK3TextStream truncated(&shortData);
  EXPECT_FALSE(truncated.readData(more, 4));
  EXPECT_EQ(takeReports(), std::vector<std::string>{"OvK3TextStream::readData() : wrong read byte count."});
}

// Quoted data is taken only when its closing quote follows the bytes expected; quoted data of
// another length is refused, with a report, and passed over up to the quote that ends its line,
// so that the word after it reads as written.
TEST_F(OvK3TextStreamTest, quotedDataOfAnotherLengthIsRefusedAndPassedOver)
{
  const std::string refused = "OvK3TextStream::readData() : The quoted data does not hold the 4 bytes expected - "
                              "passing over it.";
  const struct
  {
    const char* name;
    std::string input;
    bool taken;
    std::string data; // when taken
  } rows[] = {
      {"as long as expected", "\"abcd\"\nnext", true, "abcd"},
      {"with quotes and a line end inside", std::string("\"a\"\nb\"\nnext"), true, "a\"\nb"},
      {"shorter", "\"ab\"\nnext", false, ""},
      {"longer", "\"abcdefgh\"\nnext", false, ""},
      {"longer, a quote inside", "\"ab\"cdef\"\nnext", false, ""},
      {"its closing quote at the end of the input", "\"abcd\"", true, "abcd"},
  };
  // The number of bytes asked for decides where the data ends, not the first quote. For four
  // bytes, a quote, a line feed and b may follow the a, and the closing quote comes fifth. In
  // "ab"cdef" the fifth byte is no quote, so the data is refused and passed over up to the quote
  // at the end of the line.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::stringbuf buffer(row.input);
    OvK3TextStream stream(&buffer);
    std::string read(4, 'x');
    EXPECT_EQ(stream.readData(&read[0], 4), row.taken);
    if (row.taken) {
      EXPECT_EQ(read, row.data);
      EXPECT_TRUE(takeReports().empty());
    } else {
      EXPECT_EQ(takeReports(), std::vector<std::string>{refused});
    }
    // The last row ends with its data and has no following word to check.
    if (row.input.find("next") != std::string::npos) {
      std::string word;
      stream >> word;
      EXPECT_EQ(word, "next");
    }
  }
}

// Saves one object that holds the various kinds of content at once, and checks both what comes
// back and what must stay out of the text.
TEST_F(OvK3TextStreamTest, dynamicAttributesComponentsAndASelfReferenceRoundTrip)
{
  OvDynamicObject* object = OvDynamicObject::create();
  object->setName("holder");
  // The last two arguments are the read-only and the transient flag, as the checks below show:
  // "size" comes back read-only, and "skipped" is not written at all.
  object->addAttribute(true, "size", OvField(int32_t(7)), true, false);
  // The attribute points at the object that holds it. By the time it is written the object has its
  // identifier, so the text holds a reference, and after loading it must lead to the loaded object
  // and not to the original.
  object->addAttribute(true, "self", OvField(static_cast<OvObject*>(object)), false, false);
  object->addAttribute(true, "skipped", OvField(int32_t(1)), false, true);
  OvDynamicAttributeContainerWithSignal* list =
      new OvDynamicAttributeContainerWithSignal(object, "list", OvField(0.0), false, false);
  list->setMetaData("unit=m");
  object->addAttribute(list);
  object->addAttributeContainerValue("list", OvField(1.5), 0);
  object->addAttributeContainerValue("list", OvField(2.5), 1);
  OvComponent* kept = new OvComponent("kept");
  OvComponent* transient = new OvComponent("transient");
  transient->setTransient(true);
  ASSERT_TRUE(object->addComponent(kept));
  ASSERT_TRUE(object->addComponent(transient));
  // Only the object itself is listed. Its attributes and both components belong to it.
  mWritten.push_back(object);

  const std::string text = save({object});
  EXPECT_EQ(text.find("skipped"), std::string::npos);
  EXPECT_EQ(text.find("transient"), std::string::npos);
  const std::vector<OvObject*> objects = load(text);
  ASSERT_EQ(objects.size(), 1u);
  OvDynamicObject* read = OvDynamicObject::cast(objects[0]);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getName(), "holder");
  EXPECT_EQ(read->getAttributeValue("size").toInt(), 7);
  EXPECT_TRUE(read->getAttribute("size")->isReadOnly());
  OvField self;
  ASSERT_TRUE(read->getAttributeValue("self", self));
  EXPECT_EQ(self.toOvObject(), read);
  EXPECT_EQ(read->getAttribute("skipped"), nullptr);
  ASSERT_EQ(read->getAttributeContainerNbValues("list"), 2u);
  EXPECT_EQ(read->getAttributeContainerValue("list", 1).getValue<double>(), 2.5);
  // The metadata comes back in its normal form, in which each entry ends with a semicolon.
  EXPECT_EQ(read->getAttribute("list")->getMetaData(), "unit=m;");
  ASSERT_EQ(read->getNbComponents(), 1u);
  EXPECT_EQ(read->getComponent(0)->getName(), "kept");
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvK3TextStreamTest, aDynamicProxyKeepsItsTargetAndItsOwnMetadataAndTransientOnesStayOut)
{
  OvTestWidget* widget = new OvTestWidget;
  widget->mCount = 3;
  mWritten.push_back(widget);
  OvDynamicObject* holder = OvDynamicObject::create();
  mWritten.push_back(holder);
  OvProxyAttribute* proxy = new OvProxyAttribute(holder, "link", false);
  ASSERT_TRUE(holder->addAttribute(proxy));
  proxy->setTarget(widget, "Count");
  // With the synchronisation off, the metadata set next belongs to the proxy alone. That is why it
  // has to be stored in the proxy's own record and restored from there.
  proxy->setMetadataSynchronized(false);
  proxy->setMetaData("unit=cm");
  holder->addAttribute(true, "temp", OvField(int32_t(1)), false, false);
  // Made transient through its metadata and not through the flag, which was passed as false. Both
  // ways keep the attribute out of the document.
  holder->editAttribute("temp")->setMetaData("transient=true");

  // The widget goes first and takes the identifier 1. The proxy's target can then be written as a
  // reference, and loading finds the object already there.
  const std::string text = save({widget, holder});
  EXPECT_EQ(text.find("temp"), std::string::npos);
  EXPECT_NE(text.find("<TargetObject>\n<OvTestWidget.0 use=\" 1 \" >"), std::string::npos) << text;

  const std::vector<OvObject*> objects = load(text);
  ASSERT_EQ(objects.size(), 2u);
  OvDynamicObject* read = OvDynamicObject::cast(objects[1]);
  ASSERT_NE(read, nullptr);
  const OvProxyAttribute* link = dynamic_cast<const OvProxyAttribute*>(read->getAttribute("link"));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->getTargetObject(), objects[0]);
  EXPECT_EQ(link->getTargetAttributeName(), "Count");
  EXPECT_FALSE(link->isMetadataSynchronized());
  EXPECT_EQ(link->getMetaData(), "unit=cm;");
  EXPECT_EQ(read->getAttribute("temp"), nullptr);
  EXPECT_TRUE(takeReports().empty());
}

// Writes the attribute block on its own, without an object header, and reads it into a second
// widget.
TEST_F(OvK3TextStreamTest, reflectedAttributesRoundTripAndAContainerIsReplaced)
{
  OvTestWidget* widget = new OvTestWidget;
  widget->mCount = 4;
  widget->mRatio = 0.25;
  widget->mLabel = "two words";
  widget->mValues = {1.0, 2.0};
  mWritten.push_back(widget);

  std::stringbuf buffer;
  {
    OvK3TextStream stream(&buffer);
    stream.writeAttributes(*OvTestWidget::msType, widget);
  }
  OvTestWidget target;
  // Three old values against two stored ones: the result must be exactly the stored pair, neither
  // appended to the old values nor followed by a remaining 9.
  target.mValues = {9.0, 9.0, 9.0};
  {
    OvK3TextStream stream(&buffer);
    stream.readAttributes(*OvTestWidget::msType, &target);
  }
  EXPECT_EQ(target.mCount, 4);
  EXPECT_EQ(target.mRatio, 0.25);
  EXPECT_EQ(target.mLabel, "two words");
  EXPECT_EQ(target.mValues, (std::vector<double>{1.0, 2.0}));

  // A record for an attribute the class lacks goes to the object's handler.
  const std::string renamed = replaced(buffer.str(), "\"Ratio\"", "\"Gone\"");
  // The text is complete again although the reader above has consumed the buffer: str() returns
  // the whole contents, whatever the read position.
  std::stringbuf other(renamed);
  OvK3TextStream stream(&other);
  stream.readAttributes(*OvTestWidget::msType, &target);
  EXPECT_TRUE(reported(
      takeReports(), "Attribute <Gone> of object <> could not be set (attribute does not exist or is not compatible)"));
}

// A widget whose saving hooks answer as set: the saving mode for every attribute, values of
// "Ratio" refused in mode 2, container values up to 1.5 refused in mode 2. Type mismatches
// are recorded with whether the value was empty.
class OvSavingWidget : public OvTestWidget
{
public:
  // Gives the same answer for each attribute, so that a test switches the whole widget by setting
  // mMode.
  OvAttributeSavingMode hasToSaveAttribute(const OvAttributeInterface*, const OvStream&) const override
  {
    return mMode;
  }
  // Compares with the attribute registered in the type, by address and not by name. The answer
  // counts only when the mode asks for each value: in the normal mode "Ratio" is written in spite
  // of it.
  bool hasToSaveAttributeValue(const OvAttributeInterface* attribute, OvField&, const OvStream&) const override
  {
    return attribute != OvTestWidget::msType->getAttribute("Ratio");
  }
  // Decides value by value. Of 1.0, 2.0 and 3.0 the last two are kept; the container's record
  // itself is still written.
  bool hasToSaveAttributeContainerValue(const OvAttributeContainer*, OvField& value, const OvStream&) const override
  {
    return value.toDouble() > 1.5;
  }
  // Only notes the call and does not touch the stream. Whether the rest of the record is passed
  // over properly is thus up to the stream alone.
  void attributeTypeMismatch(const std::string& name, const OvField& value, OvStream&) override
  {
    mMismatches.push_back(name + (value.isEmpty() ? " empty" : " set"));
  }

  // Hides the member of the same name in OvTestWidget, which is a stored attribute. A test that
  // wants that one has to write OvTestWidget::mMode.
  OvAttributeSavingMode mMode = eSaveAttribute;
  std::vector<std::string> mMismatches;
};

// Reads every stored value of "Count" as changed: the object is asked to read it itself.
class OvChangedCountStream : public OvK3TextStream
{
public:
  explicit OvChangedCountStream(std::streambuf* buffer)
    : OvK3TextStream(buffer)
  {
  }
  // Both names have to match, so the other attributes of the same type are read in the usual way.
  bool hasAttributeChanged(const std::string& typeName, const std::string& attributeName) const override
  {
    return typeName == "OvTestWidget" && attributeName == "Count";
  }
};

// Counts matches that do not overlap: "aa" occurs once in "aaa". The part must not be empty, as
// the search would then stay at the same place for good.
std::size_t countOf(const std::string& text, const std::string& part)
{
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    ++count;
  return count;
}

TEST_F(OvK3TextStreamTest, savingModesChooseTheRecordsAndTheValues)
{
  OvSavingWidget widget;
  widget.mCount = 4;
  widget.mRatio = 0.25;
  widget.mLabel = "kept";
  widget.mValues = {1.0, 2.0, 3.0};
  // Each case gives the mode, the number of records expected in the text and the state of the
  // target after reading. What is not written must leave the target's own value alone.
  struct Case
  {
    const char* name;
    OvObject::OvAttributeSavingMode mode;
    std::size_t records;
    int count;
    double ratio;
    std::vector<double> values;
  };
  // The target starts with count 9, ratio 9 and the values {9}. Of the seven attributes,
  // "Ready" and "Secret" hold no value that the writer can take.
  const Case cases[] = {
      {"normal", OvObject::eSaveAttribute, 5, 4, 0.25, {1.0, 2.0, 3.0}},
      {"proxy links only", OvObject::eSaveProxyLinkOnly, 0, 9, 9.0, {9.0}},
      {"ask each value", OvObject::eSaveAskEachValue, 4, 4, 9.0, {2.0, 3.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    widget.mMode = c.mode;
    std::stringbuf buffer;
    {
      OvK3TextStream stream(&buffer);
      stream.writeAttributes(*OvTestWidget::msType, &widget);
    }
    // Counts the start tags of the records. Asking for each value gives 4 instead of 5, as the
    // record of "Ratio" drops out, whereas the container keeps its record with two values.
    EXPECT_EQ(countOf(buffer.str(), "<Attribute>"), c.records) << buffer.str();
    OvTestWidget target;
    target.mCount = 9;
    target.mRatio = 9.0;
    target.mValues = {9.0};
    {
      OvK3TextStream stream(&buffer);
      stream.readAttributes(*OvTestWidget::msType, &target);
    }
    EXPECT_EQ(target.mCount, c.count);
    EXPECT_EQ(target.mRatio, c.ratio);
    EXPECT_EQ(target.mValues, c.values);
  }
}

// A value its object leaves out takes no element of the attribute block, in either version-3
// encoding: the attributes after it and the field after the block read back in place.
TEST_F(OvK3TextStreamTest, aValueLeftOutTakesNoElementAndTheLaterAttributesReadInPlace)
{
  OvSavingWidget widget;
  widget.mMode = OvObject::eSaveAskEachValue;
  widget.mCount = 4;
  widget.mRatio = 0.25;
  widget.mLabel = "kept";
  // The stored attribute of the base class, reached by its qualified name because mMode alone is
  // the saving mode set above.
  widget.OvTestWidget::mMode = OvObjectTesting::eModeOn;
  widget.mValues = {1.0, 2.0, 3.0};
  struct Case
  {
    const char* name;
    std::function<std::unique_ptr<OvK3Stream>(std::streambuf*)> open;
  };
  const Case cases[] = {
      {"text", [](std::streambuf* buffer) { return std::unique_ptr<OvK3Stream>(new OvK3TextStream(buffer)); }},
      {"binary", [](std::streambuf* buffer) { return std::unique_ptr<OvK3Stream>(new OvK3BinaryStream(buffer)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::stringbuf buffer;
    {
      std::unique_ptr<OvK3Stream> stream = c.open(&buffer);
      stream->writeAttributes(*OvTestWidget::msType, &widget);
      // Follows the attribute block directly. In an encoding that states the number of elements, a
      // wrong count would make the reader stop too early or run into this field.
      stream->beginField("After");
      *stream << int32_t(77);
      stream->endField();
    }
    OvTestWidget target;
    target.mRatio = 9.0;
    int32_t after = 0;
    {
      std::unique_ptr<OvK3Stream> stream = c.open(&buffer);
      stream->readAttributes(*OvTestWidget::msType, &target);
      EXPECT_TRUE(stream->readField("After"));
      *stream >> after;
      stream->endField();
    }
    EXPECT_EQ(target.mCount, 4);
    // The value 9.0 set before reading is still there, as no record of "Ratio" was stored.
    EXPECT_EQ(target.mRatio, 9.0);
    EXPECT_EQ(target.mLabel, "kept");
    EXPECT_EQ(target.mMode, OvObjectTesting::eModeOn);
    EXPECT_EQ(target.mValues, (std::vector<double>{2.0, 3.0}));
    EXPECT_EQ(after, 77);
    EXPECT_EQ(takeReports(), std::vector<std::string>());
  }
}

// The stream finds "Count" in the document but considers the attribute changed, so it does not set
// the value and calls the object's handler instead.
TEST_F(OvK3TextStreamTest, aChangedAttributeIsLeftToTheObjectAndTheNextRecordsApply)
{
  OvTestWidget* widget = new OvTestWidget;
  mWritten.push_back(widget);
  widget->mCount = 4;
  widget->mRatio = 0.5;
  std::stringbuf buffer;
  {
    OvK3TextStream stream(&buffer);
    stream.writeAttributes(*OvTestWidget::msType, widget);
  }
  OvSavingWidget target;
  target.mCount = 9;
  OvChangedCountStream stream(&buffer);
  stream.readAttributes(*OvTestWidget::msType, &target);
  // Keeps its 9, not the stored 4, because the handler of this widget only records the call. The
  // next check shows that "Ratio" behind it was still read.
  EXPECT_EQ(target.mCount, 9);
  EXPECT_EQ(target.mRatio, 0.5);
  // The handler got an empty value: the stream had not read the stored one for it.
  EXPECT_EQ(target.mMismatches, std::vector<std::string>{"Count empty"});
}

TEST_F(OvK3TextStreamTest, aTransientDynamicAttributeLeavesNeitherRecordNorSeparator)
{
  // b is kept, transient by its flag, transient by its metadata, or not there at all.
  std::vector<std::string> texts;
  // Variant 0 writes both attributes, 1 sets the transient flag on b, 2 sets the metadata instead,
  // and 3 never adds b. The texts are then compared with that of variant 3.
  for (int variant = 0; variant < 4; ++variant) {
    OvDynamicObject* object = OvDynamicObject::create();
    mWritten.push_back(object);
    object->addAttribute(true, "a", OvField(int32_t(1)), false, false);
    if (variant != 3)
      object->addAttribute(true, "b", OvField(int32_t(2)), false, variant == 1);
    if (variant == 2)
      object->editAttribute("b")->setMetaData("transient=true");
    std::stringbuf buffer;
    {
      OvK3TextStream stream(&buffer);
      stream.writeDynamicAttributes(object);
    }
    texts.push_back(buffer.str());
  }
  EXPECT_EQ(countOf(texts[0], "<Attribute>"), 2u);
  EXPECT_EQ(countOf(texts[1], "<Attribute>"), 1u);
  // As for the reflected attributes: the text equals that of an object without b, so that
  // the binary encoding's element count is the number of records.
  EXPECT_EQ(texts[1], texts[3]);
  EXPECT_EQ(texts[2], texts[3]);
}

// Among reflected attributes a transient one has neither record nor separator: the text
// equals that of a type that does not declare it.
TEST_F(OvK3TextStreamTest, aTransientReflectedAttributeLeavesNoSeparator)
{
  OvTestWidget* widget = new OvTestWidget;
  mWritten.push_back(widget);
  auto textOf = [widget]() {
    std::stringbuf buffer;
    OvK3TextStream stream(&buffer);
    stream.writeAttributes(*OvTestWidget::msType, widget);
    return buffer.str();
  };
  const std::string before = textOf();
  // Edits the attribute of the type and not of one widget, so the change would affect every other
  // widget as well. It is taken back as soon as the second text exists, before the first check.
  OvAttributeInterface* label = OvTestWidget::msType->editAttribute("Label");
  label->setMetaData("transient=true");
  const std::string after = textOf();
  label->setMetaData("");
  EXPECT_EQ(countOf(before, "<Attribute>"), countOf(after, "<Attribute>") + 1);
  // The record and the separator after it are gone, nothing else.
  const std::string recordEnd = "</Attribute>\n \n";
  // Searches backwards from the name to the start tag of its own record. A search from the front
  // would find the first record of the block.
  const std::size_t start = before.rfind("<Attribute>", before.find("\"Label\""));
  const std::size_t end = before.find(recordEnd, start) + recordEnd.size();
  // Cutting the record and its separator out of the earlier text must give the later one exactly,
  // which also shows that the other records did not change.
  EXPECT_EQ(after, before.substr(0, start) + before.substr(end)) << before << "\n----\n" << after;
}

TEST_F(OvK3TextStreamTest, anEmptyStoredContainerReplacesTheValues)
{
  OvTestWidget* widget = new OvTestWidget;
  mWritten.push_back(widget);
  std::stringbuf buffer;
  {
    OvK3TextStream stream(&buffer);
    stream.writeAttributes(*OvTestWidget::msType, widget);
  }
  OvTestWidget target;
  target.mValues = {1.0, 2.0};
  OvK3TextStream stream(&buffer);
  stream.readAttributes(*OvTestWidget::msType, &target);
  // The stored container is empty, which counts as a value: the two old entries have to go. Both
  // removals are recorded by the target.
  EXPECT_TRUE(target.mValues.empty());
  EXPECT_EQ(target.mRemovals.size(), 2u);
}

// The block is written by hand, field by field, since a widget would not produce a record for an
// attribute that its type lacks. The order of the fields is the one in which the reader expects
// them.
TEST_F(OvK3TextStreamTest, aProxyRecordForAMissingAttributeIsReadOverAndTheNextRecordApplies)
{
  std::stringbuf buffer;
  {
    OvK3TextStream writer(&buffer);
    writer.beginField("Attributes");
    writer.beginArray();
    writer.beginField("Attribute");
    writer.beginField("Type");
    writer.writeQuotedString("Proxy");
    writer.endField();
    writer.beginField("Name");
    writer.writeQuotedString("Nowhere");
    writer.endField();
    writer.beginField("TargetObject");
    // The proxy has no target. The record still holds the remaining fields, and the reader has to
    // take all of them to arrive at the next record.
    writer.writeNull();
    writer.endField();
    writer.beginField("TargetAttributeName");
    writer.writeQuotedString("Count");
    writer.endField();
    writer.beginField("SyncMetadata");
    writer << false;
    writer.endField();
    writer.beginField("Metadata");
    writer.writeQuotedString("a=b");
    writer.endField();
    writer.endField();
    // Separates the two records. Without it the reader could not tell that another element
    // follows.
    writer.writeElementSeparator();
    writer.beginField("Attribute");
    writer.beginField("Type");
    writer.writeQuotedString("Single");
    writer.endField();
    writer.beginField("Name");
    writer.writeQuotedString("Count");
    writer.endField();
    writer.beginField("Value");
    writer << OvField(int32_t(9));
    writer.endField();
    writer.endField();
    writer.writeElementSeparator();
    writer.endArray();
    writer.endField();
  }
  OvK3TextStream reader(&buffer);
  OvTestWidget target;
  reader.readAttributes(*OvTestWidget::msType, &target);
  // The record behind the refused proxy was applied, so the whole proxy record was consumed.
  EXPECT_EQ(target.mCount, 9);
  EXPECT_EQ(takeReports(), std::vector<std::string>{
                               "Proxy Attribute <Nowhere> of object <> could not be set (attribute does not exist)"});
}

// The 5 is ended by a line feed, so reading it does not touch the end of the input. The 6 runs up
// to the end: its value is read, yet the stream is then at the end and no longer good.
TEST_F(OvK3TextStreamTest, endOfFileAndGoodAreTheStatesOfTheTextStream)
{
  std::stringbuf buffer("5\n6");
  OvK3TextStream stream(&buffer);
  EXPECT_FALSE(stream.isEOF());
  EXPECT_TRUE(stream.isGood());
  int value = 0;
  stream >> value;
  EXPECT_EQ(value, 5);
  EXPECT_FALSE(stream.isEOF());
  EXPECT_TRUE(stream.isGood());
  stream >> value;
  EXPECT_EQ(value, 6);
  EXPECT_TRUE(stream.isEOF());
  EXPECT_FALSE(stream.isGood());
}

// Cancelling before the load leaves the document's objects unread. It does not count as a failure:
// the load gives true and an empty list.
TEST_F(OvK3TextStreamTest, aCancelledLoadReadsNoFurtherObject)
{
  const std::string text = save({makeExample()});
  std::stringbuf buffer(text);
  OvK3TestStream stream(&buffer);
  stream.cancelLoading();
  EXPECT_TRUE(stream.hasToCancelLoading());
  std::vector<OvObject*> objects;
  EXPECT_TRUE(stream.load(cHeaderTag, objects, nullptr));
  EXPECT_TRUE(objects.empty());
  EXPECT_TRUE(stream.getReadObjects().empty());
}

// Runs many damaged documents through a load. For some the expected report is known; for the
// others it is enough that the load returns and its objects can be destroyed.
TEST_F(OvK3TextStreamTest, truncatedAndCorruptInputsAreReportedAndNeverHang)
{
  // Every prefix of a document with nested objects, attributes and components.
  OvDynamicObject* object = OvDynamicObject::create();
  object->setName("holder");
  object->addAttribute(true, "self", OvField(static_cast<OvObject*>(object)), false, false);
  object->addComponent(new OvComponent("part"));
  mWritten.push_back(object);
  const std::string document = save({makeExample(), object});
  // Searched from the end, because the attribute blocks contain arrays of their own. This is the
  // tag that closes the list of root objects.
  const std::string::size_type arrayEnd = document.rfind("</array>");
  for (std::string::size_type length = 0; length < document.size(); ++length) {
    bool loaded = true;
    load(document.substr(0, length), &loaded);
    const bool noticed = !loaded || !takeReports().empty();
    // A cut before the closing tag loses content and must be noticed. Behind it the objects are
    // complete, and a missing rest may go without a report.
    if (length < arrayEnd) {
      EXPECT_TRUE(noticed) << "truncated at " << length;
    }
    // There is one load for each character of the document, so its objects are destroyed at once
    // instead of at the end of the test.
    TearDownObjects();
  }

  // 2000 levels that are opened and never closed, far beyond the 128 that a load accepts. The
  // reader has to stop descending and still come to an end.
  std::string deep = OvK3TextStream::msIso88591Declaration + "\n<K3A_File_1.0>\n<array>\n";
  for (int level = 1; level <= 2000; ++level)
    deep += "<Outer.2 def=\" " + std::to_string(level) + " \" >\n<child>\n";
  struct Case
  {
    std::string name;
    std::string text;
    // Empty: any report or none; the load must only end.
    std::string report;
  };
  // In the case of the garbage words the report names the type 'arbage': the first character is
  // consumed where a tag would have its "<".
  const std::vector<Case> cases = {
      {"deep nesting", deep, "OvK3Stream::createObject() : Objects nested too deeply - skipping the object."},
      {"bad number", replaced(cExample, "\n5\n", "\nfive\n"),
       "OvK3TextStream::operator>>(OvInt&) : number expected but not found."},
      {"garbage in the array", replaced(cExample, " \n</array>", " \ngarbage words\n</array>"),
       "OvK3TextStream::readObject() :  Unknown 'arbage' type."},
      {"use of a negative identifier", replaced(cExample, "def=\" 2 \"", "use=\" -5 \""),
       "OvK3TextStream::readHeader() : Use of an undefined object."},
      {"unclosed comment", replaced(cExample, "<count>", "<!-- never closed"), ""},
      {"huge identifier", replaced(cExample, "def=\" 2 \"", "def=\" 99999999999999999999999 \""), ""},
      {"huge version", replaced(cExample, "Inner.1", "Inner.99999999999999"), ""},
      {"stray block",
       replaced(cExample, "<Inner>\n1\n</Inner>", "<Inner>\n1\n</Inner>\n<Attributes>\n<array>\nnot a record\n"), ""},
      {"unterminated header value", cExample.substr(0, cExample.find("root")) + "root", ""},
      {"only the declaration", OvK3TextStream::msIso88591Declaration + "\n", ""},
      {"closing tags only", OvK3TextStream::msIso88591Declaration + "\n</a>\n</array>\n</b>\n</c>\n", ""},
  };
  for (const Case& entry : cases) {
    load(entry.text);
    const std::vector<std::string> reports = takeReports();
    if (!entry.report.empty()) {
      EXPECT_TRUE(reported(reports, entry.report)) << entry.name;
    }
    TearDownObjects();
  }

  // An element that consumes nothing stops its array instead of looping.
  std::stringbuf stuck("\n<Attributes>\n<array>\n<Other>\n");
  // The array holds a tag that is not the "<Attribute>" a record starts with. As nothing is
  // consumed for it, trying again would meet the same tag.
  OvK3TextStream stream(&stuck);
  OvTestWidget target;
  stream.readAttributes(*OvTestWidget::msType, &target);
  EXPECT_TRUE(
      reported(takeReports(), "OvK3Stream::readAttributes() : Unreadable element - skipping the rest of the array."));
}

// Files are read through a window of the file buffer: words looked at and put back fall
// across its boundaries anywhere in a document this long.
TEST_F(OvK3TextStreamTest, aDocumentLongerThanTheReadWindowReadsBackFromAFile)
{
  std::vector<const OvObject*> written;
  for (int i = 0; i < 2000; ++i) {
    OvK3Outer* outer = new OvK3Outer;
    mWritten.push_back(outer);
    // Up to 40 blanks make the names differ in length, so that the window boundary falls at
    // varying places. The angle brackets also have to be escaped in each header.
    outer->mName = "object <" + std::string(static_cast<std::size_t>(i % 41), ' ') + std::to_string(i) + ">";
    outer->mCount = i * 7 - 1000;
    // Multiples of 0.25 up to 499.75 are exact in a float and can be compared with ==.
    outer->mScale = 0.25f * static_cast<float>(i);
    if (i % 5 == 0) {
      outer->mChild = new OvK3Inner;
      mWritten.push_back(outer->mChild);
    }
    written.push_back(outer);
  }
  const std::string path = ::testing::TempDir() + "/ov-k3-text-window.k3a";
  {
    // The file buffer is declared before the stream and is thus closed after it, when the stream
    // has written its last characters.
    std::filebuf file;
    ASSERT_NE(file.open(path, std::ios::out | std::ios::binary | std::ios::trunc), nullptr);
    OvK3TextStream stream(&file);
    EXPECT_TRUE(stream.save(cHeaderTag, written));
  }
  std::ifstream check(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(check)), std::istreambuf_iterator<char>());
  // A file and a buffer in memory must receive the same bytes. Both files are opened in binary
  // mode, which rules out a translation of line ends.
  EXPECT_EQ(bytes, save(written));
  // At least 131072 bytes, to make sure that the document does not fit into a single window. A
  // shorter one would pass without testing anything of the kind.
  ASSERT_GT(bytes.size(), 2 * 64 * 1024u);

  std::filebuf file;
  ASSERT_NE(file.open(path, std::ios::in | std::ios::binary), nullptr);
  std::vector<OvObject*> objects;
  {
    OvK3TestStream stream(&file);
    EXPECT_TRUE(stream.load(cHeaderTag, objects, nullptr));
    // Done inside the block, as the list of identifiers goes away with the stream.
    for (const auto& entry : readObjectsOf(stream))
      mRead.insert(entry);
  }
  mRead.insert(objects.begin(), objects.end());
  ASSERT_EQ(objects.size(), written.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // The static cast holds because the loop above puts only OvK3Outer objects into the list. What
    // was loaded is checked with a dynamic cast instead.
    const auto* expected = static_cast<const OvK3Outer*>(written[i]);
    const auto* read = dynamic_cast<const OvK3Outer*>(objects[i]);
    ASSERT_NE(read, nullptr) << i;
    EXPECT_EQ(read->mName, expected->mName) << i;
    EXPECT_EQ(read->mCount, expected->mCount) << i;
    EXPECT_EQ(read->mScale, expected->mScale) << i;
    EXPECT_EQ(read->mChild != nullptr, expected->mChild != nullptr) << i;
  }
  EXPECT_TRUE(takeReports().empty());
  std::remove(path.c_str());
}

// The stream reads ahead of its position, yet its creator finds the buffer where the stream
// stopped whenever it asks the stream for it, and after the stream is gone.
TEST_F(OvK3TextStreamTest, theBufferStandsWhereTheStreamStoppedReading)
{
  std::stringbuf buffer("12 <!-- note --> 34 rest of it");
  {
    OvK3TextStream stream(&buffer);
    int first = 0;
    int second = 0;
    stream >> first >> second;
    EXPECT_EQ(first, 12);
    EXPECT_EQ(second, 34);
    // The number 34 ended at the blank without consuming it, so the blank is the next character of
    // the buffer, followed by the "r".
    EXPECT_EQ(stream.editStreamBuffer()->sbumpc(), ' ');
    EXPECT_EQ(stream.editStreamBuffer()->sbumpc(), 'r');
    std::string word;
    // The stream carries on where the buffer was left. As the "r" is already taken, the word is
    // "est" and not "rest".
    stream >> word;
    EXPECT_EQ(word, "est");
  }
  // With the stream gone, the buffer stands right behind "est", although the stream had looked
  // further ahead.
  EXPECT_EQ(buffer.sbumpc(), ' ');
  EXPECT_TRUE(takeReports().empty());
}

// Any single character of a file of the example, a reference to it, a proxy and dynamic
// attributes replaced by markup (<, >, /, =, a quote, a dot), a digit, a sign, a blank or a
// NUL: the load ends, whatever the damage, and the objects it made can all be ended.
TEST_F(OvK3TextStreamTest, everySingleDamagedCharacterEndsTheLoadWithoutHarm)
{
  OvK3Outer* example = makeExample();
  OvTestWidget* widget = new OvTestWidget;
  mWritten.push_back(widget);
  OvDynamicObject* holder = OvDynamicObject::create();
  mWritten.push_back(holder);
  OvProxyAttribute* proxy = new OvProxyAttribute(holder, "link", false);
  ASSERT_TRUE(holder->addAttribute(proxy));
  proxy->setTarget(widget, "Count");
  holder->addAttribute(true, "self", OvField(static_cast<OvObject*>(holder)), false, false);
  holder->addAttribute(true, "word", OvField(std::string("a \"b\" <c>")), true, false);
  // The example is saved twice, so that its second place is a reference and references are among
  // the damaged parts too.
  const std::string text = save({example, widget, holder, example});
  // Drops whatever was reported while saving.
  takeReports();
  const char replacements[] = {'<', '>', '/', '=', '"', '.', '9', '-', ' ', '\0'};
  for (std::size_t at = 0; at < text.size(); ++at) {
    for (char replacement : replacements) {
      if (text[at] == replacement)
        continue;
      std::string damaged = text;
      damaged[at] = replacement;
      // Nothing is asserted about the outcome; the test passes when each load returns. The objects
      // of all these documents gather in mRead and are destroyed together by TearDown, which shows
      // that they can still be walked and ended.
      load(damaged);
      takeReports();
    }
  }
}

} // namespace
} // namespace OvK3Testing
