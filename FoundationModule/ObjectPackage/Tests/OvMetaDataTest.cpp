/*
 * Pins down how a text of key=value entries is parsed, typed, looked up along parents and written
 * out again. Most tests parse into a local OvMetaData and compare the typed getters with the text
 * from getMetaData; the later ones go through OvType and an attribute, which store a text first
 * and turn it into a metadata object on request. The shared fixture collects reports, so a test
 * takes them right after a parse to see whether a duplicate key was noticed.
 */
#include "OvMetaDataTestSupport.h"

#include "ObjectPackage/OvMetaData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OvFoundation;
using OvMetaDataTesting::OvBareAttribute;
using OvMetaDataTesting::OvReportingTest;

namespace {

// The kinds kindOf can tell apart; a list of numbers, which can be set but not parsed, has no
// entry here.
enum OvKind
{
  eNone,
  eBoolean,
  eNumber,
  eText
};

// What the typed getters make of one key, without searching a parent.
OvKind kindOf(const OvMetaData& metaData, const std::string& key)
{
  bool flag = false;
  double number = 0.0;
  std::string text;
  // The boolean getter has to be asked first: a boolean entry also answers the numeric getter, so
  // with the order swapped k=false would be classed as eNumber.
  if (metaData.getBooleanValueRef(key, flag, false))
    return eBoolean;
  if (metaData.getNumericValueRef(key, number, false))
    return eNumber;
  if (metaData.getStringValueRef(key, text, false))
    return eText;
  return eNone;
}

class OvMetaDataTest : public OvReportingTest
{
};

} // namespace

TEST_F(OvMetaDataTest, ParsingTypesEveryValueAndDropsEntriesWithoutKey)
{
  OvMetaData metaData;
  // Four of the six entries survive: d= has a key and an empty text, while =5 lacks a key and e
  // lacks an equals sign.
  metaData.setMetaData("a=1;b=true;c=x y;d=;=5;e", false);

  EXPECT_DOUBLE_EQ(1.0, metaData.getNumericValue("a", -1.0, false));
  EXPECT_TRUE(metaData.getBooleanValue("b", false, false));
  EXPECT_EQ("x y", metaData.getStringValue("c", "none", false));
  // Getting the empty text instead of the default "none" shows that d exists.
  EXPECT_EQ("", metaData.getStringValue("d", "none", false));
  EXPECT_FALSE(metaData.containsMetadata("", false));
  EXPECT_FALSE(metaData.containsMetadata("e", false));

  std::vector<std::string> names;
  metaData.getMetadataNames(names, false);
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d"}), names);
  EXPECT_EQ("a=1;b=true;c=x y;d=;", metaData.getMetaData());
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvMetaDataTest, ParsedTextsComeBackCanonical)
{
  struct Case
  {
    std::string text;
    std::string canonical;
    std::string key;
    OvKind kind;
  };
  // The canonical text is rebuilt from the entries: sorted by key, each closed by a semicolon,
  // numbers cut to six significant digits, so 0.123456789 comes back as 0.123457. Spaces stay part
  // of keys and texts; a number may have one in front, but one behind it makes the value a text.
  // With two equals signs the first part is lost: a=b=c leaves b=c.
  const std::vector<Case> cases = {
      {"a=b=c;", "b=c;", "b", eText},
      {"v=0 0 1;", "v=0 0 1;", "v", eText},
      {"x=0.123456789", "x=0.123457;", "x", eNumber},
      {"k=TRUE;", "k=TRUE;", "k", eText},
      {"k=false", "k=false;", "k", eBoolean},
      {"z=2;a=1;", "a=1;z=2;", "z", eNumber},
      {"e=1e3;", "e=1000;", "e", eNumber},
      {"big=1e7;", "big=1e+07;", "big", eNumber},
      {"n= 2.5;", "n=2.5;", "n", eNumber},
      {"m=2.5 ;", "m=2.5 ;", "m", eText},
      {"h=0x10;", "h=0x10;", "h", eText},
      {"a=1;a=x;", "a=x;", "a", eText},
      {";;x;y=1", "y=1;", "x", eNone},
      {" k = v ;", " k = v ;", " k ", eText},
      {"", "", "a", eNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    OvMetaData metaData;
    metaData.setMetaData(c.text, false);
    EXPECT_EQ(c.canonical, metaData.getMetaData());
    EXPECT_EQ(c.kind, kindOf(metaData, c.key));
  }
}

TEST_F(OvMetaDataTest, GettersAnswerOnlyForTheirKind)
{
  OvMetaData metaData;
  metaData.setMetaData("flag=true;number=2.5;text=0 0 1;", false);
  metaData.setNumericValues("list", {1.0, 2.0, 3.0});

  double number = -1.0;
  EXPECT_TRUE(metaData.getNumericValueRef("flag", number, false));
  EXPECT_DOUBLE_EQ(1.0, number) << "a boolean reads as 1";
  // number still holds the 1 read from flag, so a failing getter that wrote to it would be noticed
  // below.
  EXPECT_FALSE(metaData.getNumericValueRef("text", number, false));
  EXPECT_FALSE(metaData.getNumericValueRef("list", number, false));
  EXPECT_DOUBLE_EQ(1.0, number) << "a failed read leaves the value";

  EXPECT_EQ("none", metaData.getStringValue("number", "none", false));
  EXPECT_EQ("none", metaData.getStringValue("flag", "none", false));
  EXPECT_TRUE(metaData.getBooleanValue("number", true, false)) << "a number is no boolean";

  // Filled beforehand: the failed read has to keep the 9, and the successful one has to replace
  // it, not append to it.
  std::vector<double> values{9.0};
  EXPECT_FALSE(metaData.getNumericValues("text", values, false)) << "a parsed list stays a text";
  EXPECT_EQ(std::vector<double>{9.0}, values);
  EXPECT_TRUE(metaData.getNumericValues("list", values, false));
  EXPECT_EQ((std::vector<double>{1.0, 2.0, 3.0}), values);

  EXPECT_EQ("flag=true;list=;number=2.5;text=0 0 1;", metaData.getMetaData()) << "a list has no text form";
}

TEST_F(OvMetaDataTest, SettersReplaceOneEntryAndTheTextFollows)
{
  OvMetaData metaData;
  metaData.setMetaData("a=1;b=x;", false);
  // Asks for the text before the first setter, so that a text remembered from this call would show
  // up as stale in the next comparison.
  EXPECT_EQ("a=1;b=x;", metaData.getMetaData());

  metaData.setBooleanValue("a", false);
  EXPECT_EQ("a=false;b=x;", metaData.getMetaData());
  // b turns from a text into a number and c is new, so a setter can change an entry's kind as well
  // as add one.
  metaData.setNumericValue("b", 0.5);
  metaData.setStringValue("c", "deg");
  EXPECT_EQ("a=false;b=0.5;c=deg;", metaData.getMetaData());
  EXPECT_FALSE(metaData.getBooleanValue("a", true, false));

  metaData.setMetaData("", false);
  EXPECT_EQ("", metaData.getMetaData()) << "parsing replaces every entry";
}

TEST_F(OvMetaDataTest, RecursiveLookUpsFollowTheParentAndTheFirstHolderDecides)
{
  // Each object is given the address of its parent, so the order root, parent, child matters: the
  // locals are destroyed in reverse and no parent goes before its child.
  OvMetaData root;
  root.setMetaData("k=true;n=3;s=root;only=true;", false);
  OvMetaData parent(&root);
  parent.setMetaData("k=yes;", false);
  OvMetaData child(&parent);
  child.setMetaData("n=7;", false);

  EXPECT_TRUE(child.getBooleanValue("only", false, true));
  EXPECT_FALSE(child.getBooleanValue("only", false, false));
  EXPECT_TRUE(child.containsMetadata("only", true));
  EXPECT_FALSE(child.containsMetadata("only", false));

  EXPECT_FALSE(child.getBooleanValue("k", false, true)) << "the parent's text 'yes' hides the root's boolean";
  EXPECT_EQ("yes", child.getStringValue("k", "", true));
  EXPECT_DOUBLE_EQ(7.0, child.getNumericValue("n", 0.0, true));
  EXPECT_EQ("root", child.getStringValue("s", "", true));
  EXPECT_EQ("n=7;", child.getMetaData()) << "the parent's entries are never written";

  // Names are appended to what the vector holds, the topmost ancestor's first and sorted within
  // each object. Nothing is merged: k is held by root and parent, n by root and child, so both
  // occur twice.
  std::vector<std::string> names{"kept"};
  child.getMetadataNames(names, true);
  EXPECT_EQ((std::vector<std::string>{"kept", "k", "n", "only", "s", "k", "n"}), names);
}

TEST_F(OvMetaDataTest, DuplicateKeysAreReportedOnlyWhenChecked)
{
  OvMetaData metaData;
  // The report quotes the text as it was given, not the canonical a=2; that remains after parsing.
  metaData.setMetaData("a=1;a=2;", true);
  EXPECT_EQ(std::vector<std::string>{"The following metadata contains the key 'a' more than once: a=1;a=2;"},
            takeReports());
  EXPECT_DOUBLE_EQ(2.0, metaData.getNumericValue("a", 0.0, false)) << "the later value wins";

  metaData.setMetaData("a=1;a=2;", false);
  EXPECT_TRUE(takeReports().empty());

  // The check looks along the parent chain too.
  OvMetaData child(&metaData);
  // The key occurs once in this text, but the parent already holds a=2, which is enough for one
  // report.
  child.setMetaData("a=3;", true);
  EXPECT_EQ(1u, takeReports().size());
}

TEST_F(OvMetaDataTest, TypeObjectsLinkToTheirParentTypesObjects)
{
  OvType root("OvMetaDataTestRoot", nullptr, 0);
  OvType leaf("OvMetaDataTestLeaf", &root, 0);
  root.setMetaData("unit=deg;transient=true;");
  leaf.setMetaData("a=1;a=2;");

  OvMetaData* leafObject = leaf.getMetaDataObject();
  ASSERT_NE(nullptr, leafObject);
  EXPECT_EQ(leafObject, leaf.getMetaDataObject()) << "made once";
  EXPECT_TRUE(takeReports().empty()) << "types parse without the duplicate check";
  EXPECT_TRUE(leafObject->getBooleanValue("transient", false, true));
  EXPECT_EQ("deg", leafObject->getStringValue("unit", "", true));
  EXPECT_EQ("transient=true;unit=deg;", root.getMetaData()) << "the parent's object was made too";
  EXPECT_EQ("a=2;", leaf.getMetaData());

  // The root has its object by now, so the new text goes into it, and the leaf sees the change
  // through its link without being made again.
  root.setMetaData("transient=false;");
  EXPECT_FALSE(leafObject->getBooleanValue("transient", true, true));
}

TEST_F(OvMetaDataTest, StoredTypeTextIsLeftBehindOnceTheObjectExists)
{
  OvType type("OvMetaDataTestStored", nullptr, 0);
  type.setMetaData("b=2;a=1;");
  // Called only for its effect: from here on the stored text and the object go separate ways.
  type.getMetaDataObject();

  type.setMetaData("c=3;");
  // The order b before a shows that this is the stored text as first given, not one rebuilt from
  // the entries.
  EXPECT_EQ("b=2;a=1;", type.editMetaData()) << "setMetaData goes to the object";
  EXPECT_EQ("c=3;", type.getMetaData());

  type.editMetaData() = "d=4;";
  EXPECT_EQ("c=3;", type.getMetaData()) << "edits of the stored text no longer reach the object";
}

TEST_F(OvMetaDataTest, AttributeObjectsParseWithTheDuplicateCheck)
{
  OvBareAttribute attribute;
  attribute.setMetaData("z=1;z=2;");
  EXPECT_TRUE(takeReports().empty()) << "stored, not parsed";

  // The first request parses the stored text, so the report about z comes now.
  OvMetaData* object = attribute.getMetaDataObject();
  ASSERT_NE(nullptr, object);
  EXPECT_EQ(1u, takeReports().size());
  EXPECT_EQ("z=2;", attribute.getMetaData());

  // With the object in place, setting parses at once, and a repeated key is reported even though
  // both values are equal.
  attribute.setMetaData("y=1;y=1;");
  EXPECT_EQ(1u, takeReports().size());
  EXPECT_EQ("y=1;", attribute.getMetaData());
  EXPECT_EQ(object, attribute.getMetaDataObject());

  const OvBareAttribute copy(attribute);
  EXPECT_EQ("y=1;", copy.getMetaData());
  EXPECT_NE(object, copy.getMetaDataObject()) << "a copy makes its own object";
}
