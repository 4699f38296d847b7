// K4 text documents damaged where an integer or an object number stands, loaded whole from
// memory: each damage is reported once, by the reader that met it, and the values around it
// read as written.

#include "OvK4TestSupport.h"
#include "OvStartedFoundationTest.h"

#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "StreamPackage/OvK4TextStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace OvK4DamagedDocumentTestCases {

using namespace OvFoundation;
using OvK4Testing::OvK4Record;

// Callers pass each section as ready text whose entries all end in a comma, so that sections join
// without separators: an object entry is a type name with the object's number, as in "K4Record":0,
// and a root is a bare number, as in 0,.
std::string document(const std::string& objects, const std::string& roots, const std::string& data)
{
  // Some rows find "References":[] and "RootObjects":[0, in this text by their exact spelling and
  // length, so a change of spacing or order here has to be carried into those rows.
  return "{\"Header\":{},\"Types\":{},\"Objects\":{" + objects + "},\"References\":[],\"RootObjects\":[" + roots +
         "],\"Data\":[" + data + "],}";
}

// Two records, the first a root that links to the second; `first` is the first record's data.
std::string twoRecords(const std::string& first)
{
  // The second record carries a count alone. Its 5 is what expectRecord looks for behind the link,
  // and its other fields keep their initial values.
  return document("\"K4Record\":0,\"K4Record\":1,", "0,",
                  "{\"Id\":0,\"Attributes\":{" + first + "},},{\"Id\":1,\"Attributes\":{\"Raw0_count\":5,},},");
}

// The first record's data as written, with `count` in place of its count.
std::string recordData(const std::string& count, const std::string& link = "1")
{
  // `count` brings its own comma while `link` is given one: "12," reads as a sound count, ","
  // leaves the key without a number, and an empty `link` does the same for the object number.
  return "\"Raw0_count\":" + count +
         "\"Raw1_scale\":0.5,\"Raw2_big\":-7,\"Raw3_huge\":8,\"Raw4_label\":\"kept\","
         "\"Raw5_link\":" +
         link + ",";
}

// A holder of an integer vector and a component, as the writer writes it; with a name, the
// document has a "Names" section.
std::string writtenHolder(const std::string& name = std::string())
{
  // The holder is saved and then destroyed, so only its text leaves this function. The component
  // gets number 1 in that text, which the rows that damage "Components":[1, rely on.
  OvDynamicObject* holder = OvDynamicObject::create();
  if (!name.empty())
    holder->setName(name);
  holder->addAttribute(false, "extent", OvField(OvVec3i(1, 2, 3)), false, false);
  holder->addAttribute(false, "count", OvField(int32_t(41)), false, false);
  holder->addComponent(new OvComponent("part"));
  std::stringbuf output;
  {
    OvK4TextStream stream(&output);
    // Without pretty printing the text holds no added spacing, so that damagedHolder can find
    // pieces such as [1,2,3] as they are spelled.
    stream.setPrettyPrint(false);
    EXPECT_TRUE(stream.save("", {holder}));
  }
  holder->destroy();
  return output.str();
}

// The holder's document with the first `from` replaced by `to`; empty when it has none.
std::string damagedHolder(const std::string& from, const std::string& to)
{
  std::string text = writtenHolder();
  const std::size_t at = text.find(from);
  // The empty string makes the test fail at its first assertion, so a change in what the writer
  // puts out cannot leave a row running on an undamaged document.
  if (at == std::string::npos)
    return std::string();
  return text.replace(at, from.size(), to);
}

// Null objects and unknown attribute names both give an empty field, so an isEmpty() check passes
// for a missing attribute as well as for one without a value.
OvField valueOf(const OvObject* object, const std::string& name)
{
  OvField value;
  if (const OvAttributeInterface* attribute = object ? object->getAttribute(name) : nullptr)
    attribute->getValue(object, value, 0);
  return value;
}

// Reports are compared as whole strings, so a reworded message in the stream has to be changed
// here too.
const std::string cIntegerAfterComma = "OvK4TextStream::operator>>(OvInt32&) : a number was expected, found ','.";
const std::string cLinkUse = "OvK4Stream::createObject() : Use of an undefined object.";
// Expected for root numbers, data records and names that point at no object; an undefined link is
// reported by createObject() instead, as in cLinkUse.
const std::string cLoadUse = "OvK4Stream::load() : Use of an undefined object.";

// What a row's load must give: the answer of load, the reports in order, and what the roots
// hold afterwards.
struct DamageRow
{
  const char* mName;
  // A function and not a string, because the table is also read for its size outside any test,
  // while writtenHolder creates objects and so has to run after SetUp.
  std::function<std::string()> mDocument;
  // True does not mean that nothing was reported: most damage costs one value and the load still
  // succeeds. The rows with a stray colon and with a cut-off document expect false.
  bool mLoads;
  std::vector<std::string> mReports;
  // Called whatever load answered, since a failed load still leaves the roots it had made.
  std::function<void(const std::vector<OvObject*>&)> mCheck;
};

// The first record with the values recordData writes around its count, and `count` and
// `scale` read.
void expectRecord(const std::vector<OvObject*>& roots, int32_t count, bool linked, double scale = 0.5)
{
  // A failed ASSERT leaves only this helper, not the test that called it. The check stands before
  // roots[0] because that would be undefined on an empty vector.
  ASSERT_FALSE(roots.empty());
  const auto* record = dynamic_cast<const OvK4Record*>(roots[0]);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->mCount, count);
  EXPECT_EQ(record->mScale, scale);
  EXPECT_EQ(record->mBig, -7);
  EXPECT_EQ(record->mHuge, 8u);
  EXPECT_EQ(record->mLabel, "kept");
  // With `linked` false the link must be null, whether the document wrote -1, named an unknown
  // object or had no number there.
  if (!linked) {
    EXPECT_EQ(record->mLink, nullptr);
    return;
  }
  const auto* link = dynamic_cast<const OvK4Record*>(record->mLink);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->mCount, 5);
}

const std::vector<DamageRow>& damageRows()
{
  // Built once, on the first call. A row's position is the test's parameter and its name becomes
  // part of the test's name, so names must be unique and use only letters, digits and underscores.
  static const std::vector<DamageRow> rows = {
      {"UndamagedRecords",
       [] { return twoRecords(recordData("12,")); },
       true,
       {},
       [](const std::vector<OvObject*>& roots) { expectRecord(roots, 12, true); }},
      {"NullLinkIsNoDamage",
       [] { return twoRecords(recordData("12,", "-1")); },
       true,
       {},
       [](const std::vector<OvObject*>& roots) { expectRecord(roots, 12, false); }},
      {"CommaInPlaceOfAnInteger",
       [] { return twoRecords(recordData(",")); },
       true,
       {cIntegerAfterComma},
       [](const std::vector<OvObject*>& roots) { expectRecord(roots, 0, true); }},
      // The comma after a double without digits is passed over as an integer's is: the values
      // after it read in their places.
      {"CommaInPlaceOfADouble",
       [] {
         std::string data = recordData("12,");
         // 17 is the length of the searched text, up to and including its comma. If the text were
         // not found, replace would throw std::out_of_range, so the row cannot pass undamaged.
         data.replace(data.find("\"Raw1_scale\":0.5,"), 17, "\"Raw1_scale\":,");
         return twoRecords(data);
       },
       true,
       {"OvK4TextStream::operator>>(OvDouble&) : a number was expected, found ','."},
       [](const std::vector<OvObject*>& roots) { expectRecord(roots, 12, true, 0.0); }},
      {"CommaInPlaceOfAnObjectNumber",
       [] { return twoRecords(recordData("12,", "")); },
       true,
       {"OvK4Stream::createObject() : an object number was expected, found ','."},
       [](const std::vector<OvObject*>& roots) { expectRecord(roots, 12, false); }},
      {"ColonInPlaceOfAnInteger",
       [] {
         std::string data = recordData("12,");
         // The 13 characters end with the 8, so the result is "Raw3_huge"::8 and the reader meets
         // the second colon where the number should begin.
         data.replace(data.find("\"Raw3_huge\":8"), 13, "\"Raw3_huge\"::8");
         return twoRecords(data);
       },
       false,
       {"OvK4TextStream::operator>>(OvInt64&) : a number was expected, found ':'."},
       [](const std::vector<OvObject*>& roots) {
         ASSERT_EQ(roots.size(), 1u);
         const auto* record = dynamic_cast<const OvK4Record*>(roots[0]);
         ASSERT_NE(record, nullptr);
         // Fields ahead of the damage keep what was read, 12 and -7; the damaged one and the label
         // after it are left at 0 and empty.
         EXPECT_EQ(record->mCount, 12);
         EXPECT_EQ(record->mBig, -7);
         EXPECT_EQ(record->mHuge, 0u);
         EXPECT_EQ(record->mLabel, "");
       }},
      {"EndOfInputAfterAKey",
       [] {
         const std::string text = twoRecords(recordData("12,"));
         // Both records have this key and find gives the first. Adding its 13 characters cuts the
         // text right behind the colon, before any digit of the count.
         return text.substr(0, text.find("\"Raw0_count\":") + 13);
       },
       false,
       {"OvK4TextStream::operator>>(OvInt32&) : a number was expected, found the end of the input."},
       [](const std::vector<OvObject*>& roots) {
         ASSERT_EQ(roots.size(), 1u);
         const auto* record = dynamic_cast<const OvK4Record*>(roots[0]);
         ASSERT_NE(record, nullptr);
         EXPECT_EQ(record->mCount, 0);
         EXPECT_EQ(record->mLabel, "");
       }},
      {"UndamagedHolder",
       [] { return damagedHolder("\"Components\":[1,", "\"Components\":[1,"); },
       true,
       {},
       [](const std::vector<OvObject*>& roots) {
         // This row replaces a piece of text by itself: the document stays as written, yet the row
         // fails if the writer no longer puts out the text that ComponentThatNoObjectHas damages.
         ASSERT_EQ(roots.size(), 1u);
         ASSERT_NE(roots[0], nullptr);
         EXPECT_EQ(roots[0]->getNbComponents(), 1u);
         EXPECT_EQ(valueOf(roots[0], "count"), OvField(int32_t(41)));
         EXPECT_EQ(valueOf(roots[0], "extent"), OvField(OvVec3i(1, 2, 3)));
       }},
      {"CommaInAnArrayOfIntegers",
       [] { return damagedHolder("[1,2,3]", "[1, , 3]"); },
       true,
       {cIntegerAfterComma},
       [](const std::vector<OvObject*>& roots) {
         ASSERT_EQ(roots.size(), 1u);
         EXPECT_EQ(valueOf(roots[0], "count"), OvField(int32_t(41)));
         // The vector did not read whole: the object holds no part of it.
         EXPECT_TRUE(valueOf(roots[0], "extent").isEmpty()) << valueOf(roots[0], "extent").toString();
       }},
      {"LinkToAnUndefinedObject",
       [] { return twoRecords(recordData("12,", "7")); },
       true,
       {cLinkUse},
       [](const std::vector<OvObject*>& roots) { expectRecord(roots, 12, false); }},
      {"RootThatNoObjectHas",
       [] {
         std::string text = twoRecords(recordData("12,"));
         return text.replace(text.find("\"RootObjects\":[0,"), 17, "\"RootObjects\":[0,9,");
       },
       true,
       {cLoadUse},
       [](const std::vector<OvObject*>& roots) {
         ASSERT_EQ(roots.size(), 2u);
         expectRecord(roots, 12, true);
         // The unknown root 9 keeps its place as a null entry, so code that walks the roots has to
         // test each one.
         EXPECT_EQ(roots[1], nullptr);
       }},
      {"DataRecordOfAnUndefinedObject",
       [] {
         std::string text = twoRecords(recordData("12,"));
         // Only the data record is renumbered. Object 1 is still listed under "Objects", so the
         // link to it resolves, but its count stays 0 instead of becoming 5.
         return text.replace(text.find("{\"Id\":1,"), 8, "{\"Id\":4,");
       },
       true,
       {cLoadUse},
       [](const std::vector<OvObject*>& roots) {
         ASSERT_EQ(roots.size(), 1u);
         const auto* record = dynamic_cast<const OvK4Record*>(roots[0]);
         ASSERT_NE(record, nullptr);
         const auto* link = dynamic_cast<const OvK4Record*>(record->mLink);
         ASSERT_NE(link, nullptr);
         EXPECT_EQ(link->mCount, 0) << "a record of no object reads into none";
       }},
      {"ComponentThatNoObjectHas",
       [] { return damagedHolder("\"Components\":[1,", "\"Components\":[1,6,"); },
       true,
       {"OvK4Stream::readComponents() : Use of an undefined object."},
       [](const std::vector<OvObject*>& roots) {
         ASSERT_EQ(roots.size(), 1u);
         ASSERT_NE(roots[0], nullptr);
         // Number 6 is dropped and adds no null component; the sound number 1 ahead of it is kept.
         EXPECT_EQ(roots[0]->getNbComponents(), 1u);
         EXPECT_EQ(valueOf(roots[0], "count"), OvField(int32_t(41)));
       }},
      // A name for a number that no object has names nothing; the names after it still apply.
      {"NameOfAnUndefinedObject",
       [] {
         std::string text = writtenHolder("holder");
         const std::size_t at = text.find("\"Names\":[");
         if (at == std::string::npos)
           return std::string();
         // 9 is the length of "Names":[, so the entry for the unknown object 8 lands ahead of the
         // holder's own, and the holder's name shows that reading went on past it.
         return text.insert(at + 9, "{\"Object\":8,\"Name\":\"lost\",},");
       },
       true,
       {cLoadUse},
       [](const std::vector<OvObject*>& roots) {
         ASSERT_EQ(roots.size(), 1u);
         ASSERT_NE(roots[0], nullptr);
         EXPECT_EQ(roots[0]->getName(), "holder");
         EXPECT_EQ(valueOf(roots[0], "count"), OvField(int32_t(41)));
       }},
      // A reference that did not load was reported where it stands; a link to it is null.
      {"LinkToAReferenceThatDidNotLoad",
       [] {
         std::string text = twoRecords(recordData("12,", "3"));
         // Number 3 is declared here as a reference, so the link to it adds no report of its own,
         // unlike the link to 7, which is declared nowhere.
         return text.replace(text.find("\"References\":[]"), 15,
                             "\"References\":[{\"K4Record\":3,\"Reference\":\"http://example.invalid/a.ova\",},]");
       },
       true,
       {"OvK4Stream::load: the reference <http://example.invalid/a.ova> is neither a file nor a resource."},
       [](const std::vector<OvObject*>& roots) { expectRecord(roots, 12, false); }},
  };
  return rows;
}

class OvK4DamagedDocumentTest : public Testing::OvStartedFoundationTest,
                                public ::testing::WithParamInterface<std::size_t>
{
protected:
  void SetUp() override
  {
    Testing::OvStartedFoundationTest::SetUp();
    OvK4Record::initializeType();
  }

  void TearDown() override
  {
    // Objects go before the type: OvK4Record::getObjectType() dereferences msType, which
    // finalizeType() deletes and sets to null.
    for (OvObject* object : mLoaded)
      object->destroy();
    OvK4Record::finalizeType();
    Testing::OvStartedFoundationTest::TearDown();
  }

  // Loads the document; every object the load made is ended by the fixture.
  bool load(const std::string& text, std::vector<OvObject*>& roots)
  {
    std::stringbuf buffer(text, std::ios_base::in);
    OvK4TextStream stream(&buffer);
    const bool loaded = stream.load("", roots, nullptr);
    // Walks all loaded objects and not just the roots, since a linked record is neither a root nor
    // owned by the one that links to it. Null entries are skipped, as are components with an
    // owner, which are left to that owner, and an object already held is not added again, since
    // TearDown would destroy it twice.
    for (const auto& entry : stream.getLoadedObjects())
      if (entry.second && !(OvComponent::cast(entry.second) && OvComponent::cast(entry.second)->getOwner()) &&
          std::find(mLoaded.begin(), mLoaded.end(), entry.second) == mLoaded.end())
        mLoaded.push_back(entry.second);
    return loaded;
  }

  std::vector<OvObject*> mLoaded;
};

TEST_P(OvK4DamagedDocumentTest, TheDamageIsReportedOnceAndTheValuesAroundItRead)
{
  const DamageRow& row = damageRows()[GetParam()];
  const std::string text = row.mDocument();
  ASSERT_FALSE(text.empty()) << "the damage finds nothing to damage";
  // Drops reports made before this point, such as while the document was being written, so that
  // the comparison below sees those of the load alone.
  mReports.take();
  std::vector<OvObject*> roots;
  // EXPECT lets the reports and the values be checked even when the answer of load is wrong, and
  // the document is printed with the failure.
  EXPECT_EQ(load(text, roots), row.mLoads) << text;
  EXPECT_EQ(mReports.take(), row.mReports) << text;
  row.mCheck(roots);
}

// The range excludes its end, so the parameters are the valid indexes of the table and a new row
// becomes a test without a change here.
INSTANTIATE_TEST_SUITE_P(Rows, OvK4DamagedDocumentTest, ::testing::Range(std::size_t(0), damageRows().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return std::string(damageRows()[info.param].mName);
                         });

} // namespace OvK4DamagedDocumentTestCases
