/*
 * Checks a parameter structure, a set of named members that is itself a parameter: how it merges,
 * clones, casts, and reads and writes itself. Small helpers build structures whose members hold
 * one float each, then read names and values back for comparison. The stream tests save a
 * structure, often edit the saved text by hand, load it again and compare both the members and the
 * exact reports collected during the load. A report collector must therefore be installed before a
 * load, and its take() hands over the reports gathered since the last one. The tests end what they
 * build or load with destroy().
 */
#include "GraphicsPackage/OvAutoParameter.h"
#include "GraphicsPackage/OvStructParameter.h"
#include "GraphicsPackage/OvAlphaFunction.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvStructParameterTestCases {

using namespace OvGraphics;
using OvFoundation::OvObject;

namespace {

typedef OvAutoParameter P;

// Builds a parameter of one float on the heap. The value is set last, once initialize() has run.
// The caller hands the result to a structure, and from then on the tests destroy only that
// structure.
OvAutoParameter* makeFloat(const std::string& name, float value)
{
  OvAutoParameter* parameter = new OvAutoParameter(P::eFloat, 1);
  parameter->setParameterName(name);
  parameter->setMetaData("");
  parameter->initialize(true);
  parameter->setValue(value, 0);
  return parameter;
}

// Gives -1 for a null pointer, for a parameter that is not an OvAutoParameter, such as a nested
// structure, and for one with fewer than 4 bytes of data. The values used by the tests are never
// negative, so -1 marks a failed read and cannot match an expected value.
float valueOf(const OvProgramParameter* parameter)
{
  // A dynamic_cast of a null pointer gives null, so a name that getParameter() does not find may
  // be passed straight in.
  const OvAutoParameter* automatic = dynamic_cast<const OvAutoParameter*>(parameter);
  float value = -1.0f;
  if (automatic != nullptr && automatic->getDataSize() >= 4)
    std::memcpy(&value, automatic->getData(), 4);
  return value;
}

// Lists the names by index, so comparing two such lists checks the order and the number of members
// as well as the names themselves.
std::vector<std::string> names(const OvProgramParameterSet& set)
{
  std::vector<std::string> result;
  for (unsigned i = 0; i < set.getNbParameters(); ++i)
    result.push_back(set.getParameter(i)->getParameterName());
  return result;
}

// Inserts the members one after the other, without asking for a position. A refused insertion, for
// example of a name used twice, fails the running test through EXPECT_TRUE but does not stop the
// building, so the structure may then be shorter than the list.
OvStructParameter* makeStructure(const std::string& name, const std::vector<std::pair<std::string, float>>& members)
{
  OvStructParameter* structure = new OvStructParameter;
  structure->setParameterName(name);
  for (const auto& member : members)
    EXPECT_TRUE(structure->insertParameter(makeFloat(member.first, member.second), OvStructParameter::cInvalidIndex));
  return structure;
}

// What merge must leave in the target: names, values, and which members are the other
// structure's own objects.
struct MergeRow
{
  // Becomes the end of the generated test's name, so it must be unique in the table and hold only
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  std::vector<std::pair<std::string, float>> target;
  std::vector<std::pair<std::string, float>> other;
  // Passed to merge() as its second argument. With true, absent members come in as copies and
  // present ones stay as they are. With false, the other structure's own objects come in, also in
  // place of present members of the same name.
  bool copy;
  // Expected names after the merge, in index order. The two lists below run parallel to this one,
  // so the three must have the same length.
  std::vector<std::string> names;
  std::vector<float> values;
  // True where the target must hold the very object that the other structure holds, not an equal
  // one.
  std::vector<bool> shared;
};

// In the row AbsentMembersAreCopied the target has b = 2 and the other has a = 10 and c = 30; the
// result is a = 10, b = 2, c = 30, so a lands before the existing b and c after it. In the last
// row uColor goes from 1 to 10 because the other's object replaces it, while uTime, which the
// other lacks, keeps 2.
const MergeRow gMergeRows[] = {
    {"EmptyOtherWithCopy", {{"a", 1}}, {}, true, {"a"}, {1}, {false}},
    {"EmptyOtherWithoutCopy", {{"a", 1}}, {}, false, {"a"}, {1}, {false}},
    {"AllPresentWithCopyChangesNothing",
     {{"a", 1}, {"b", 2}},
     {{"a", 10}, {"b", 20}},
     true,
     {"a", "b"},
     {1, 2},
     {false, false}},
    {"AbsentMembersAreCopied",
     {{"b", 2}},
     {{"a", 10}, {"c", 30}},
     true,
     {"a", "b", "c"},
     {10, 2, 30},
     {false, false, false}},
    {"AbsentMembersAreShared", {{"b", 2}}, {{"a", 10}}, false, {"a", "b"}, {10, 2}, {true, false}},
    {"PresentMemberIsReplacedByTheOthersObject",
     {{"uColor", 1}, {"uTime", 2}},
     {{"uColor", 10}},
     false,
     {"uColor", "uTime"},
     {10, 2},
     {true, false}},
};

class OvStructMergeTest : public ::testing::TestWithParam<MergeRow>
{
};

// Runs one row in two stages. The first compares the target right after the merge; the second
// destroys the other structure and checks what the target still holds, which differs between
// copied and shared members.
TEST_P(OvStructMergeTest, MergesByName)
{
  const MergeRow& row = GetParam();
  OvStructParameter* target = makeStructure("target", row.target);
  OvStructParameter* other = makeStructure("other", row.other);
  // Taken before the merge, so that a merge which moved members out of the other structure instead
  // of sharing them would show.
  const std::vector<std::string> otherNames = names(*other);

  target->merge(*other, row.copy);
  EXPECT_EQ(names(*target), row.names);
  EXPECT_EQ(names(*other), otherNames) << "the other structure keeps its members";
  // Bounded by both lengths: a wrong member count has already failed the comparison of names
  // above, and this loop must then not read past the expected values.
  for (unsigned i = 0; i < target->getNbParameters() && i < row.values.size(); ++i) {
    SCOPED_TRACE(row.names[i]);
    const OvProgramParameter* member = target->getParameter(i);
    EXPECT_EQ(valueOf(member), row.values[i]);
    // Compares addresses, not contents. A copied member has the same name and value as the other's
    // member but is a different object, so only a shared one gives true.
    EXPECT_EQ(other->getParameter(member->getParameterName()) == member, row.shared[i]);
    // A member has one parent even when two structures hold it. After the merge that parent is the
    // target, for shared members too, and the full name follows it: a shared "a" reads "target.a",
    // not "other.a".
    EXPECT_EQ(member->getParent(), target);
    EXPECT_EQ(member->getFullName(), "target." + row.names[i]);
  }

  // Shared members leave both structures with the first one destroyed; the survivor stays
  // usable and its own members are intact.
  other->destroy();
  for (unsigned i = 0; i < target->getNbParameters(); ++i)
    EXPECT_GE(valueOf(target->getParameter(i)), 0.0f);
  // Only the members that were not shared may remain. In the row
  // PresentMemberIsReplacedByTheOthersObject, uColor goes with the other structure and the target
  // is left with uTime alone.
  std::vector<std::string> kept;
  for (unsigned i = 0; i < row.names.size(); ++i)
    if (!row.shared[i])
      kept.push_back(row.names[i]);
  EXPECT_EQ(names(*target), kept);
  target->destroy();
}

INSTANTIATE_TEST_SUITE_P(Cases, OvStructMergeTest, ::testing::ValuesIn(gMergeRows),
                         [](const ::testing::TestParamInfo<MergeRow>& info) { return std::string(info.param.name); });

// With copy false, a present member is replaced by the other's object, which here is the same
// object. The replacement must not remove or end it on the way. Both modes run on one structure,
// so the second starts from the result of the first.
TEST(OvStructParameterTest, MergingAStructureIntoItselfChangesNothing)
{
  OvStructParameter* structure = makeStructure("s", {{"a", 1}, {"b", 2}});
  for (bool copy : {true, false}) {
    structure->merge(*structure, copy);
    EXPECT_EQ(names(*structure), (std::vector<std::string>{"a", "b"}));
  }
  structure->destroy();
}

// The nested structure makes the clone go two levels deep. The clone must have its own member
// objects yet compare equal to its source, which shows that the comparison goes by content.
TEST(OvStructParameterTest, CloneAndCastGiveAnIndependentStructure)
{
  OvStructParameter* source = makeStructure("light", {{"a", 1}});
  source->insertParameter(makeStructure("inner", {{"x", 5}}), OvStructParameter::cInvalidIndex);
  OvProgramParameter* clone = source->clone();
  OvStructParameter* copy = OvStructParameter::cast(clone);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getObjectType().getName(), "OvStructParameter");
  EXPECT_EQ(copy->getParameterName(), "light");
  EXPECT_EQ(names(*copy), (std::vector<std::string>{"a", "inner"}));
  EXPECT_NE(copy->getParameter("a"), source->getParameter("a"));
  const OvStructParameter* inner = dynamic_cast<const OvStructParameter*>(copy->getParameter("inner"));
  ASSERT_NE(inner, nullptr);
  // The full name is joined from the names of the enclosing structures, so this line also checks
  // that the clone set the parent links at both levels.
  EXPECT_EQ(inner->getParameter("x")->getFullName(), "light.inner.x");
  EXPECT_TRUE(*copy == *source);

  // Three things cast() must turn into null: an object of an unrelated type, a null pointer, and a
  // plain parameter set, which can hold members but is not a structure.
  OvAlphaFunction notAParameter;
  EXPECT_EQ(OvStructParameter::cast(&notAParameter), nullptr);
  EXPECT_EQ(OvStructParameter::cast(nullptr), nullptr);
  OvProgramParameterSet* plainSet = new OvProgramParameterSet;
  EXPECT_EQ(OvStructParameter::cast(plainSet), nullptr);
  plainSet->destroy();
  copy->destroy();
  source->destroy();
}

enum class Encoding
{
  eText,
  eBinary
};

// Saves one object as the only root of a file and returns the bytes. The inner block ends the
// stream before the buffer is read, so whatever the stream writes at its end is in the result.
template <class Stream> std::string saveWith(const OvObject& object)
{
  std::stringbuf buffer;
  {
    Stream stream(&buffer);
    EXPECT_TRUE(stream.save("K3T_File_1.0", {&object}));
  }
  return buffer.str();
}

// Writes `source` without its object record and reads it into the existing `target`.
template <class Stream> void copyInto(const OvObject& source, OvObject& target)
{
  std::stringbuf buffer;
  {
    Stream stream(&buffer);
    stream.writeObjectOperator(source);
  }
  // Reading uses a second, read-only buffer and a new stream of the same type, so nothing is
  // carried over from the writing except the bytes. No file header is written here, which is why
  // save() and load() are not used.
  std::stringbuf input(buffer.str(), std::ios_base::in);
  Stream stream(&input);
  stream.readObjectOperator(target);
}

class OvStructStreamTest : public ::testing::TestWithParam<Encoding>
{
protected:
  void SetUp() override { mReports.install(16); }

  std::string save(const OvObject& object) const
  {
    return GetParam() == Encoding::eText ? saveWith<OvFoundation::OvK3TextStream>(object)
                                         : saveWith<OvFoundation::OvK3BinaryStream>(object);
  }
  // Reads bytes made by save() under the same encoding and returns the root objects, which the
  // caller must destroy. The version string is the one given when saving.
  std::vector<OvObject*> load(const std::string& bytes) const
  {
    std::stringbuf buffer(bytes, std::ios_base::in);
    std::vector<OvObject*> objects;
    if (GetParam() == Encoding::eText) {
      OvFoundation::OvK3TextStream stream(&buffer);
      EXPECT_TRUE(stream.load("K3T_File_1.0", objects, nullptr));
    } else {
      OvFoundation::OvK3BinaryStream stream(&buffer);
      EXPECT_TRUE(stream.load("K3T_File_1.0", objects, nullptr));
    }
    return objects;
  }

  // Installed for the whole test, so the final check covers all the loads: none of them may have
  // reported anything.
  OvFoundation::Testing::OvReportCollector mReports;
};

// Covers three readings: a nested structure into a new object, a structure into one that already
// has members, and an empty structure. The values 0.5 and 0.25 are exact in binary, so they can be
// compared with == in the text encoding as well.
TEST_P(OvStructStreamTest, ReadingReplacesTheMembersByThoseWritten)
{
  OvStructParameter* written = makeStructure("material", {{"uShine", 0.5f}, {"uAlpha", 0.25f}});
  written->insertParameter(makeStructure("light", {{"uPower", 3}}), OvStructParameter::cInvalidIndex);
  const std::string bytes = save(*written);

  std::vector<OvObject*> objects = load(bytes);
  ASSERT_EQ(objects.size(), 1u);
  OvStructParameter* read = OvStructParameter::cast(objects[0]);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getParameterName(), "material");
  EXPECT_EQ(names(*read), names(*written));
  EXPECT_EQ(valueOf(read->getParameter("uShine")), 0.5f);
  EXPECT_EQ(valueOf(read->getParameter("uAlpha")), 0.25f);
  const OvStructParameter* light = dynamic_cast<const OvStructParameter*>(read->getParameter("light"));
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->getParameter("uPower")->getFullName(), "material.light.uPower");
  EXPECT_TRUE(*read == *written);
  read->destroy();

  // Into a structure that has members already: exactly the written ones, in order.
  OvStructParameter* existing = makeStructure("old", {{"a", 1}, {"b", 2}, {"uShine", 9}});
  // Shares no name with the existing structure. A reading that added to the members instead of
  // replacing them would leave a, b or uShine in the list.
  OvStructParameter* two = makeStructure("two", {{"uZ", 1}, {"uA", 2}});
  if (GetParam() == Encoding::eText)
    copyInto<OvFoundation::OvK3TextStream>(*two, *existing);
  else
    copyInto<OvFoundation::OvK3BinaryStream>(*two, *existing);
  EXPECT_EQ(existing->getParameterName(), "two");
  EXPECT_EQ(names(*existing), names(*two));
  EXPECT_EQ(valueOf(existing->getParameter("uZ")), 1.0f);
  existing->destroy();
  two->destroy();

  // An empty structure round-trips empty.
  OvStructParameter* empty = makeStructure("", {});
  std::vector<OvObject*> emptyRead = load(save(*empty));
  ASSERT_EQ(emptyRead.size(), 1u);
  ASSERT_NE(OvStructParameter::cast(emptyRead[0]), nullptr);
  EXPECT_EQ(OvStructParameter::cast(emptyRead[0])->getNbParameters(), 0u);
  emptyRead[0]->destroy();
  empty->destroy();
  written->destroy();
  EXPECT_TRUE(mReports.take().empty());
}

INSTANTIATE_TEST_SUITE_P(Encodings, OvStructStreamTest, ::testing::Values(Encoding::eText, Encoding::eBinary),
                         [](const ::testing::TestParamInfo<Encoding>& info) {
                           return std::string(info.param == Encoding::eText ? "Text" : "Binary");
                         });

// Edits one saved text in three ways, each time spoiling the second member, and expects the same
// outcome: the load succeeds, uFirst remains, and exactly one report names the reason. The text is
// kept unchanged and each case works on its own copy.
TEST(OvStructParameterStreamTest, ARepeatedNameOrAForeignObjectIsReportedAndDropped)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  OvStructParameter* structure = makeStructure("s", {{"uFirst", 1}, {"uSecond", 2}});
  std::string text = saveWith<OvFoundation::OvK3TextStream>(*structure);
  structure->destroy();

  // The second member takes the first one's name.
  std::string repeated = text;
  const size_t second = repeated.find("uSecond");
  ASSERT_NE(second, std::string::npos) << text;
  // Replaces the 7 characters of "uSecond" by the 6 of "uFirst". The value 2 stays in the record,
  // so the value read later tells which of the two members was kept.
  repeated.replace(second, 7, "uFirst");
  std::stringbuf buffer(repeated, std::ios_base::in);
  OvFoundation::OvK3TextStream stream(&buffer);
  std::vector<OvObject*> objects;
  EXPECT_TRUE(stream.load("K3T_File_1.0", objects, nullptr));
  ASSERT_EQ(objects.size(), 1u) << repeated;
  OvStructParameter* read = OvStructParameter::cast(objects[0]);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(names(*read), (std::vector<std::string>{"uFirst"}));
  EXPECT_EQ(valueOf(read->getParameter("uFirst")), 1.0f) << "the first member of the name is kept";
  EXPECT_EQ(reports.take(), (std::vector<std::string>{"OvStructParameter::read() : The parameter \"uFirst\" is "
                                                      "already a member; the second one is dropped."}));
  read->destroy();

  // A member that is a render state, not a parameter.
  std::string foreign = text;
  const size_t begin = foreign.find("<OvAutoParameter.1 def=\" 3 \" >");
  const std::string close = "</OvAutoParameter.1>";
  const size_t finish = foreign.find(close, begin);
  ASSERT_NE(begin, std::string::npos) << text;
  ASSERT_NE(finish, std::string::npos) << text;
  // Swaps the whole record of uSecond, from its opening tag to the end of its closing one, for a
  // render state under the same identifier. The surroundings stay valid, so only the type of the
  // element is wrong.
  foreign.replace(begin, finish + close.size() - begin,
                  "<OvAlphaFunction.0 def=\" 3 \" >\n<OvAlphaFunction>\n0\n</OvAlphaFunction>\n</OvAlphaFunction.0>");
  std::stringbuf foreignBuffer(foreign, std::ios_base::in);
  OvFoundation::OvK3TextStream foreignStream(&foreignBuffer);
  // The object of the previous load has been destroyed, so its pointer must leave the list before
  // the next load; the size check then counts this load alone.
  objects.clear();
  EXPECT_TRUE(foreignStream.load("K3T_File_1.0", objects, nullptr));
  ASSERT_EQ(objects.size(), 1u) << foreign;
  read = OvStructParameter::cast(objects[0]);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(names(*read), (std::vector<std::string>{"uFirst"}));
  EXPECT_EQ(reports.take(), (std::vector<std::string>{"OvStructParameter::read() : An element of \"parameters\" is "
                                                      "not a program parameter; it is dropped."}));
  read->destroy();

  // A member naming by identifier an object of the file read before it: dropped, and left
  // whole to the file's caller.
  std::string named = text;
  const std::string rootArray = "<array>\n";
  // Puts a render state with identifier 99 in front of the structure in the root array. It has
  // been read by the time the member refers to it with "use", and the file then has two roots.
  named.insert(
      named.find(rootArray) + rootArray.size(),
      "<OvAlphaFunction.0 def=\" 99 \" >\n<OvAlphaFunction>\n0\n</OvAlphaFunction>\n</OvAlphaFunction.0>\n \n");
  const size_t member = named.find("<OvAutoParameter.1 def=\" 3 \" >");
  ASSERT_NE(member, std::string::npos) << named;
  named.replace(member, named.find(close, member) + close.size() - member,
                "<OvAlphaFunction.0 use=\" 99 \" >\n</OvAlphaFunction.0>");
  std::stringbuf namedBuffer(named, std::ios_base::in);
  OvFoundation::OvK3TextStream namedStream(&namedBuffer);
  objects.clear();
  EXPECT_TRUE(namedStream.load("K3T_File_1.0", objects, nullptr));
  ASSERT_EQ(objects.size(), 2u) << named;
  // Asks the render state for its type after the member was dropped, which needs the object to be
  // still alive. It is a root of the file, so the test destroys it as well.
  EXPECT_EQ(objects[0]->getObjectType().getName(), "OvAlphaFunction");
  read = OvStructParameter::cast(objects[1]);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(names(*read), (std::vector<std::string>{"uFirst"}));
  EXPECT_EQ(reports.take(), (std::vector<std::string>{"OvStructParameter::read() : An element of \"parameters\" is "
                                                      "not a program parameter; it is dropped."}));
  read->destroy();
  objects[0]->destroy();
}

// A member structure made by the read that names the structure being read by its identifier
// holds it: it is not taken (a structure holding itself), and it ends with its read rather than
// being left to nobody. The structure read keeps its other members and no parent.
TEST(OvStructParameterStreamTest, AMemberHoldingTheStructureReadEndsWithItsRead)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  OvStructParameter* outer = makeStructure("outer", {{"uFirst", 1}});
  EXPECT_TRUE(outer->insertParameter(makeStructure("inner", {{"uA", 2}, {"uB", 3}}), OvStructParameter::cInvalidIndex));
  const std::string text = saveWith<OvFoundation::OvK3TextStream>(*outer);
  outer->destroy();

  // The inner structure's first member becomes the outer one, by the outer one's identifier.
  const size_t outerDef = text.find("<OvStructParameter.");
  const size_t idStart = text.find("def=\"", outerDef);
  ASSERT_NE(idStart, std::string::npos) << text;
  // Skips the five characters of def=" and takes everything up to the next quote, spaces included:
  // from def=" 3 " it takes a space, 3 and a space. The "use" record below then repeats the
  // identifier exactly as written.
  const std::string id = text.substr(idStart + 5, text.find('"', idStart + 5) - idStart - 5);
  // The second structure record is the inner one, and the first float record after it is uA.
  // Starting the search there passes over uFirst, which belongs to the outer structure.
  const size_t innerMember = text.find("<OvAutoParameter.1 def=", text.find("<OvStructParameter.", outerDef + 1));
  const std::string close = "</OvAutoParameter.1>";
  ASSERT_NE(innerMember, std::string::npos) << text;
  std::string cycle = text;
  // The copy still equals the text at this point, so a position found in the one is valid in the
  // other. Afterwards the inner structure lists the outer one and uB.
  cycle.replace(innerMember, cycle.find(close, innerMember) + close.size() - innerMember,
                "<OvStructParameter.0 use=\"" + id + "\" >\n</OvStructParameter.0>");

  std::stringbuf buffer(cycle, std::ios_base::in);
  OvFoundation::OvK3TextStream stream(&buffer);
  std::vector<OvObject*> objects;
  EXPECT_TRUE(stream.load("K3T_File_1.0", objects, nullptr));
  ASSERT_EQ(objects.size(), 1u) << cycle;
  OvStructParameter* read = OvStructParameter::cast(objects[0]);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(names(*read), (std::vector<std::string>{"uFirst"})) << cycle;
  // While being read, the inner structure may have taken the outer one as its member. Once the
  // inner one has ended, no link to it may remain.
  EXPECT_EQ(read->getParent(), nullptr);
  EXPECT_EQ(reports.take(), (std::vector<std::string>{"OvStructParameter::read() : The parameter \"inner\" belongs to "
                                                      "another structure or holds this one; it is not taken."}));
  read->destroy();
}

// The file lists objects 0, 1 and 2, but only object 0, the structure, has an entry in "Data".
// Parameters 1 and 2 are thus read without attributes and end up with the same name, which makes
// the second a repeated member.
TEST(OvStructParameterStreamTest, ARepeatedMemberOfAK4FileEndsWithTheLoad)
{
  // Two members of one name: the second is dropped and given back to the load, which ends it.
  const std::string text =
      "{\n\"Header\":{\"FormatVersion\":[4,0,0,0],\"Encoding\":\"UTF-8\",},\n"
      "\"Types\":{\"OvAutoParameter\":{\"Version\":1,},\"OvStructParameter\":{\"Version\":0,},},\n"
      "\"Objects\":{\"OvAutoParameter\":1,\"OvAutoParameter\":2,\"OvStructParameter\":0,},\n"
      "\"References\":[],\n\"RootObjects\":[0,],\n"
      "\"Data\":[{\"Id\":0,\"Attributes\":{\"Raw0_name\":\"\",\"Raw1_parameters\":[1,2,],}},],\n}\n";
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  std::stringbuf buffer(text, std::ios_base::in);
  OvFoundation::OvK4TextStream stream(&buffer);
  std::vector<OvFoundation::OvObject*> objects;
  stream.load("", objects, nullptr);
  ASSERT_EQ(objects.size(), 1u);
  OvStructParameter* read = OvStructParameter::cast(objects[0]);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(names(*read), (std::vector<std::string>{""}));
  // The table of loaded objects is indexed by the identifiers of the file. Entry 1 is the member
  // kept, and entry 2 must be cleared so that the stream keeps no pointer to the object it ended.
  EXPECT_NE(stream.getLoadedObjects().at(1), nullptr) << "the member taken";
  EXPECT_EQ(stream.getLoadedObjects().at(2), nullptr) << "the second member of the name is ended";
  EXPECT_EQ(reports.take(), (std::vector<std::string>{"OvStructParameter::read() : The parameter \"\" is already a "
                                                      "member; the second one is dropped."}));
  read->destroy();
}

} // namespace

} // namespace OvStructParameterTestCases
