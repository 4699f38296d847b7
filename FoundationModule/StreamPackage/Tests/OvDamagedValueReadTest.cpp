// Object files damaged inside a value (a number cut, replaced by letters or out of range, a
// closing mark gone), read into objects that already hold values and loaded whole: a value
// that the stream could not read whole changes nothing the caller holds.

#include "OvStartedFoundationTest.h"

#include "AnimationPackage/OvSequence.h"
#include "FieldPackage/OvField.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/OvLoadAttribute.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace OvDamagedValueReadTestCases {

using namespace OvFoundation;

const OvVec3d cWrittenPosition(1.5, 2.5, 3.5);
const OvVec3d cHeldPosition(9.0, 8.0, 7.0);
const int32_t cWrittenCount = 1234;
const int32_t cHeldCount = 7;

enum class Kind
{
  K3Text,
  K3Binary,
  K4Text
};

std::unique_ptr<OvStream> openStream(Kind kind, std::streambuf* buffer)
{
  switch (kind) {
  case Kind::K3Text:
    return std::unique_ptr<OvStream>(new OvK3TextStream(buffer));
  case Kind::K3Binary:
    return std::unique_ptr<OvStream>(new OvK3BinaryStream(buffer));
  case Kind::K4Text:
    break;
  }
  return std::unique_ptr<OvStream>(new OvK4TextStream(buffer));
}

const char* headerOf(Kind kind)
{
  return kind == Kind::K3Text ? "K3A_File_1.0" : kind == Kind::K3Binary ? "KOB_File_1.0" : "";
}

// The position's three numbers as each stream writes them, for the damage to find.
std::string bytesOf(double number, Kind kind)
{
  if (kind == Kind::K3Binary)
    return std::string(reinterpret_cast<const char*>(&number), sizeof number);
  std::ostringstream text;
  text.precision(21);
  text << std::fixed << number;
  std::string digits = text.str();
  if (kind == Kind::K4Text)
    digits = number == 1.5 ? "1.5" : number == 2.5 ? "2.5" : "3.5";
  return digits;
}

// One damage to the bytes a stream wrote; false when it finds nothing to damage.
typedef std::function<bool(std::string&, Kind)> Damage;

bool replaceSecondNumber(std::string& bytes, Kind kind, const std::string& by)
{
  const std::string second = bytesOf(2.5, kind);
  const std::size_t at = bytes.find(second);
  if (at == std::string::npos)
    return false;
  bytes.replace(at, second.size(), by);
  return true;
}

// The bytes end `kept` bytes into the second number.
Damage cutInsideTheSecondNumber(std::size_t kept)
{
  return [kept](std::string& bytes, Kind kind) {
    const std::size_t at = bytes.find(bytesOf(2.5, kind));
    if (at == std::string::npos)
      return false;
    bytes.resize(at + kept);
    return true;
  };
}

struct DamageRow
{
  const char* mName;
  Kind mKind;
  Damage mDamage;
};

const std::vector<DamageRow>& damageRows()
{
  static const std::vector<DamageRow> rows = {
      {"K3 text: a number replaced by letters", Kind::K3Text,
       [](std::string& b, Kind k) { return replaceSecondNumber(b, k, "abc"); }},
      {"K3 text: a number out of range", Kind::K3Text,
       [](std::string& b, Kind k) { return replaceSecondNumber(b, k, "1e999"); }},
      {"K3 text: the last number gone", Kind::K3Text,
       [](std::string& b, Kind k) {
         const std::string third = " " + bytesOf(3.5, k);
         const std::size_t at = b.find(third);
         if (at == std::string::npos)
           return false;
         b.erase(at, third.size());
         return true;
       }},
      {"K3 text: the file cut inside the value", Kind::K3Text, cutInsideTheSecondNumber(2)},
      {"K3 binary: the file cut inside the second number", Kind::K3Binary, cutInsideTheSecondNumber(4)},
      {"K3 binary: the file cut before the second number", Kind::K3Binary, cutInsideTheSecondNumber(0)},
      {"K4 text: a number replaced by letters", Kind::K4Text,
       [](std::string& b, Kind k) { return replaceSecondNumber(b, k, "abc"); }},
      {"K4 text: a number out of range", Kind::K4Text,
       [](std::string& b, Kind k) { return replaceSecondNumber(b, k, "1e999"); }},
      {"K4 text: the file cut inside the value", Kind::K4Text, cutInsideTheSecondNumber(2)},
  };
  return rows;
}

class OvDamagedValueReadTest : public Testing::OvStartedFoundationTest
{
protected:
  static OvDynamicObject* makeHolder(const OvVec3d& position, int32_t count)
  {
    OvDynamicObject* holder = OvDynamicObject::create();
    holder->addAttribute(false, "count", OvField(count), false, false);
    holder->addAttribute(false, "position", OvField(position), false, false);
    return holder;
  }

  // A whole file of one holder of the written values, or the object record alone.
  static std::string written(Kind kind, bool wholeFile)
  {
    OvDynamicObject* holder = makeHolder(cWrittenPosition, cWrittenCount);
    std::stringbuf output;
    {
      std::unique_ptr<OvStream> stream = openStream(kind, &output);
      if (wholeFile)
        EXPECT_TRUE(stream->save(headerOf(kind), {holder}));
      else
        EXPECT_TRUE(stream->writeObject(holder));
    }
    holder->destroy();
    return output.str();
  }

  static OvField valueOf(const OvObject* object, const std::string& name)
  {
    OvField value;
    const OvAttributeInterface* attribute = object->getAttribute(name);
    if (attribute)
      attribute->getValue(object, value, 0);
    return value;
  }
};

// Each damage is found in what the stream wrote, and the undamaged bytes read back whole:
// the rows below damage what they mean to.
TEST_F(OvDamagedValueReadTest, TheUndamagedFilesReadBackAndEveryDamageFindsItsValue)
{
  for (Kind kind : {Kind::K3Text, Kind::K3Binary, Kind::K4Text}) {
    const std::string bytes = written(kind, true);
    std::stringbuf input(bytes, std::ios_base::in);
    std::vector<OvObject*> read;
    EXPECT_TRUE(openStream(kind, &input)->load(headerOf(kind), read, &OvLoadAttribute::null()));
    ASSERT_EQ(1u, read.size());
    EXPECT_EQ(OvField(cWrittenPosition), valueOf(read[0], "position"));
    EXPECT_EQ(OvField(cWrittenCount), valueOf(read[0], "count"));
    read[0]->destroy();
  }
  for (const DamageRow& row : damageRows()) {
    std::string bytes = written(row.mKind, true);
    EXPECT_TRUE(row.mDamage(bytes, row.mKind)) << row.mName;
  }
  EXPECT_TRUE(mReports.take().empty());
}

// A holder of other values read from the damaged record keeps its position.
TEST_F(OvDamagedValueReadTest, AnObjectReadFromADamagedRecordKeepsTheValueThatDidNotReadWhole)
{
  for (const DamageRow& row : damageRows()) {
    if (row.mKind == Kind::K4Text)
      continue; // this layer reads objects only by reference
    std::string bytes = written(row.mKind, false);
    ASSERT_TRUE(row.mDamage(bytes, row.mKind)) << row.mName;
    OvDynamicObject* target = makeHolder(cHeldPosition, cHeldCount);
    {
      std::stringbuf input(bytes, std::ios_base::in);
      openStream(row.mKind, &input)->readObject(target);
    }
    EXPECT_EQ(OvField(cHeldPosition), valueOf(target, "position")) << row.mName;
    EXPECT_FALSE(mReports.take().empty()) << row.mName;
    target->destroy();
  }
}

// A whole damaged file: the damage is reported and no object comes back holding a part of the
// position (a vector with a component read and another one not).
TEST_F(OvDamagedValueReadTest, ALoadedObjectHoldsNoPartOfAValueThatDidNotReadWhole)
{
  for (const DamageRow& row : damageRows()) {
    std::string bytes = written(row.mKind, true);
    ASSERT_TRUE(row.mDamage(bytes, row.mKind)) << row.mName;
    std::vector<OvObject*> read;
    {
      std::stringbuf input(bytes, std::ios_base::in);
      openStream(row.mKind, &input)->load(headerOf(row.mKind), read, &OvLoadAttribute::null());
    }
    for (OvObject* object : read) {
      if (!object)
        continue;
      const OvField position = valueOf(object, "position");
      EXPECT_TRUE(position.isEmpty() || position == OvField(cWrittenPosition))
          << row.mName << ": " << position.toString();
      object->destroy();
    }
    EXPECT_FALSE(mReports.take().empty()) << row.mName;
  }
}

// A field the caller holds, read from a damaged value, keeps what it held; read from the
// same value undamaged, it takes the stored one.
TEST_F(OvDamagedValueReadTest, AFieldReadFromADamagedValueKeepsWhatItHeld)
{
  struct Case
  {
    Kind mKind;
    const char* mText; // the field as the stream writes it, %s for the second number
  };
  const Case cases[] = {
      {Kind::K3Text, "<FieldIdentifier>\n\t\"OvVec3dField\"\n</FieldIdentifier>\n<FieldValue>\n1.5 %s 3.5\n"
                     "</FieldValue>\n"},
      {Kind::K4Text, "\"OvVec3dField\", [1.5, %s, 3.5]"},
  };
  for (const Case& c : cases) {
    for (const char* second : {"2.5", "abc", "1e999", ""}) {
      std::string text = c.mText;
      text.replace(text.find("%s"), 2, second);
      OvField field(cHeldPosition);
      std::stringbuf input(text, std::ios_base::in);
      std::unique_ptr<OvStream> stream = openStream(c.mKind, &input);
      if (c.mKind == Kind::K4Text) {
        std::string identifier;
        ASSERT_TRUE(stream->readQuotedString(identifier));
        stream->readSeparator();
        field.read(identifier, *stream);
      } else {
        *stream >> field;
      }
      const bool whole = std::strcmp(second, "2.5") == 0;
      EXPECT_EQ(OvField(whole ? cWrittenPosition : cHeldPosition), field) << text << ": " << field.toString();
      EXPECT_EQ(whole, mReports.take().empty()) << text;
    }
  }
}

// An enumeration field read from a stored name: a name of one of its values sets it; a name
// of none (another word, another letter case, a name of another enumeration) is reported and
// the field keeps the value it held.
TEST_F(OvDamagedValueReadTest, AnEnumerationFieldReadFromANameOfNoValueKeepsWhatItHeld)
{
  struct Case
  {
    Kind mKind;
    const char* mText; // the field as the stream writes it, %s for the name
  };
  const Case cases[] = {
      {Kind::K3Text, "<FieldIdentifier>\n\t\"OvSequenceModeField\"\n</FieldIdentifier>\n<FieldValue>\n%s\n"
                     "</FieldValue>\n"},
      {Kind::K4Text, "\"OvSequenceModeField\", \"%s\""},
  };
  struct Name
  {
    const char* mName;
    bool mNamesAValue;
  };
  const Name names[] = {{"Loop", true}, {"Single", true}, {"Bouncing", false}, {"loop", false}, {"Disabled", false}};
  for (const Case& c : cases) {
    for (const Name& name : names) {
      std::string text = c.mText;
      text.replace(text.find("%s"), 2, name.mName);
      OvField field(OvSequence::ePingPong);
      std::stringbuf input(text, std::ios_base::in);
      std::unique_ptr<OvStream> stream = openStream(c.mKind, &input);
      if (c.mKind == Kind::K4Text) {
        std::string identifier;
        ASSERT_TRUE(stream->readQuotedString(identifier));
        stream->readSeparator();
        field.read(identifier, *stream);
      } else {
        *stream >> field;
      }
      bool named = false;
      const std::string shown = field.toString(&named);
      EXPECT_TRUE(named) << text;
      EXPECT_EQ(name.mNamesAValue ? name.mName : "PingPong", shown) << text;
      EXPECT_EQ(name.mNamesAValue, mReports.take().empty()) << text;
    }
  }
}

} // namespace OvDamagedValueReadTestCases
