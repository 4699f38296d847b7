/*
 * Checks the helper that keeps named values in one text of the form key=value; and reads, edits
 * and simplifies it. Most tests are tables that run one text through a function and compare the
 * answer and the output argument, which shows what a failed call leaves behind. Further tests look
 * values up along a chain of parent types, and check the edits that are refused with a report. The
 * same scanning rules decide what counts as a key everywhere except in simplify, which has its own
 * idea of an entry.
 */
#include "OvMetaDataTestSupport.h"

#include "ObjectPackage/OvMetaDataHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OvFoundation;
using OvMetaDataTesting::OvReportingTest;

namespace {

// Used by the tests that collect reports. The tests on plain texts have a suite name of their own,
// because GoogleTest does not allow TEST and TEST_F in the same suite.
class OvMetaDataHelperTest : public OvReportingTest
{
};

} // namespace

TEST(OvMetaDataHelperTextTest, ValidityAndKeysFollowTheStrictScan)
{
  struct Case
  {
    std::string text;
    bool valid;
    std::vector<std::string> keys;
  };
  // A key runs up to the first '=' and its value up to the next ';', so "a=b=c;" has the key a,
  // and "x;b=1;" has the single key "x;b". Blanks belong to the key. The last ';' may be missing
  // and a value may be empty, but an empty key, a repeated key or a remainder without '=' makes
  // the whole text invalid: in "a=1;;" the second ';' is such a remainder.
  const std::vector<Case> cases = {
      {"", true, {}},
      {"a=1;", true, {"a"}},
      {"a=1", true, {"a"}},
      {"a=1;b=2", true, {"a", "b"}},
      {"a=b=c;", true, {"a"}},
      {"x;b=1;", true, {"x;b"}},
      {" a =1;", true, {" a "}},
      {"a=1;a=2;", false, {}},
      {"a=;", true, {"a"}},
      {"a=", true, {"a"}},
      {"a=;b=false;", true, {"a", "b"}},
      {"=1;", false, {}},
      {"a;", false, {}},
      {"a=1;;", false, {}},
      {"a=1;b", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.valid, OvMetaDataHelper::isValid(c.text));
    std::vector<std::string> names;
    EXPECT_EQ(c.valid, OvMetaDataHelper::getMetadataNames(c.text, names));
    if (c.valid) {
      EXPECT_EQ(c.keys, names);
      for (const std::string& key : c.keys)
        EXPECT_TRUE(OvMetaDataHelper::containsMetadata(c.text, key));
    }
    // An absent key is not found, whether the text is valid or not.
    EXPECT_FALSE(OvMetaDataHelper::containsMetadata(c.text, "absent"));
  }

  std::vector<std::string> names{"a"};
  EXPECT_FALSE(OvMetaDataHelper::getMetadataNames("b=1;a=1;", names)) << "the caller's names count as taken";
}

TEST(OvMetaDataHelperTextTest, GettersReadTheFirstEntryOfTheKey)
{
  struct Case
  {
    std::string text;
    std::string key;
    bool hasText;
    std::string textValue;
    bool hasBoolean;
    bool booleanValue;
    bool hasNumber;
    double numberValue;
  };
  // The readers differ in strictness. A number may have blanks before it and other characters
  // after it, so "5px" gives 5, while a boolean must be exactly true or false, so "TRUE" is
  // refused. A repeated key spoils the whole text, so not even its first value is returned.
  const std::vector<Case> cases = {
      {"w=5px;", "w", true, "5px", false, false, true, 5.0},
      {"a=b=c;", "a", true, "b=c", false, false, false, 0.0},
      {"b=true", "b", true, "true", true, true, false, 0.0},
      {"b=false;c=1", "b", true, "false", true, false, false, 0.0},
      {"x=TRUE;", "x", true, "TRUE", false, false, false, 0.0},
      {"n= 2.5 ;", "n", true, " 2.5 ", false, false, true, 2.5},
      {"m=-1e3;", "m", true, "-1e3", false, false, true, -1000.0},
      {"x;b=1;", "b", false, "", false, false, false, 0.0},
      {"a=1;", "b", false, "", false, false, false, 0.0},
      {"a=1;a=2;", "a", false, "", false, false, false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.key);
    std::string text = "untouched";
    EXPECT_EQ(c.hasText, OvMetaDataHelper::getStringValueRef(c.text, c.key, text));
    // A failed read must leave the caller's variable as it was.
    EXPECT_EQ(c.hasText ? c.textValue : "untouched", text);
    EXPECT_EQ(c.hasText ? c.textValue : "default", OvMetaDataHelper::getStringValue(c.text, c.key, "default"));

    bool flag = false;
    EXPECT_EQ(c.hasBoolean, OvMetaDataHelper::getBooleanValueRef(c.text, c.key, flag));
    if (c.hasBoolean) {
      // The default is the opposite of the expected value, so falling back to it would fail the
      // check.
      EXPECT_EQ(c.booleanValue, OvMetaDataHelper::getBooleanValue(c.text, c.key, !c.booleanValue));
    } else {
      EXPECT_TRUE(OvMetaDataHelper::getBooleanValue(c.text, c.key, true));
    }

    double number = -7.0;
    EXPECT_EQ(c.hasNumber, OvMetaDataHelper::getNumericValueRef(c.text, c.key, number));
    EXPECT_DOUBLE_EQ(c.hasNumber ? c.numberValue : -7.0, number);
    EXPECT_DOUBLE_EQ(c.hasNumber ? c.numberValue : -7.0, OvMetaDataHelper::getNumericValue(c.text, c.key, -7.0));
  }
}

TEST(OvMetaDataHelperTextTest, NumberListsReadToTheEndOfTheValue)
{
  struct Case
  {
    std::string text;
    bool result;
    std::vector<double> values;
  };
  // Unlike a single number, a list must use up its whole value: "1 2 " fails on the blank at its
  // end and "1 x 3" on the x, and both leave the numbers read so far. When the key is missing or
  // the text is invalid, the caller's 42 stays. A successful read replaces it.
  const std::vector<Case> cases = {
      {"v=0 0 1;", true, {0.0, 0.0, 1.0}}, {"v=2.5", true, {2.5}},     {"v= 1  -2;", true, {1.0, -2.0}},
      {"v=1 2 ;", false, {1.0, 2.0}},      {"v=1 x 3;", false, {1.0}}, {"w=1;", false, {42.0}},
      {"v=1;v=2;", false, {42.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<double> values{42.0};
    EXPECT_EQ(c.result, OvMetaDataHelper::getNumericValues(c.text, "v", values));
    EXPECT_EQ(c.values, values);
  }
}

TEST(OvMetaDataHelperTextTest, SettersEditTheTextInPlace)
{
  struct Case
  {
    std::string text;
    std::string key;
    std::string value;
    std::string expected;
  };
  // Replacing a value leaves the rest alone, so "a=1" becomes "a=2" with no ';' added. Appending
  // first closes an open last entry: "a=1" plus b gives "a=1;b=2;". An invalid text is not edited
  // at all.
  const std::vector<Case> cases = {
      {"a=1;", "b", "2", "a=1;b=2;"},
      {"a=1;b=2;", "a", "9", "a=9;b=2;"},
      {"a=1", "b", "2", "a=1;b=2;"},
      {"a=1", "a", "2", "a=2"},
      {"", "a", "1", "a=1;"},
      {"a=b=c;", "a", "x", "a=x;"},
      {"a=1;a=2;", "b", "3", "a=1;a=2;"},
      {"a;", "a", "3", "a;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.key);
    std::string text = c.text;
    OvMetaDataHelper::setStringValue(text, c.key, c.value);
    EXPECT_EQ(c.expected, text);
  }

  // An existing key is changed in place and new ones go to the end. Numbers are written with six
  // decimals, and those of a list are separated by a blank.
  std::string text = "t=true;";
  OvMetaDataHelper::setBooleanValue(text, "t", false);
  OvMetaDataHelper::setNumericValue(text, "n", 2.5);
  OvMetaDataHelper::setNumericValues(text, "l", {1.0, -0.25});
  EXPECT_EQ("t=false;n=2.500000;l=1.000000 -0.250000;", text);
  std::vector<double> values;
  EXPECT_TRUE(OvMetaDataHelper::getNumericValues(text, "l", values));
  EXPECT_EQ((std::vector<double>{1.0, -0.25}), values);

  OvMetaDataHelper::setNumericValues(text, "e", {});
  EXPECT_EQ("t=false;n=2.500000;l=1.000000 -0.250000;e=;", text);
  EXPECT_TRUE(OvMetaDataHelper::isValid(text)) << "an empty list leaves an empty value";
  // The key is there and the text is valid, but an empty value holds no number to read.
  EXPECT_FALSE(OvMetaDataHelper::getNumericValues(text, "e", values));

  // A key written with an empty value keeps the text open to the next edits.
  std::string parameter;
  OvMetaDataHelper::setStringValue(parameter, "display_name", "");
  OvMetaDataHelper::setBooleanValue(parameter, "display", false);
  EXPECT_EQ("display_name=;display=false;", parameter);
  EXPECT_FALSE(OvMetaDataHelper::getBooleanValue(parameter, "display", true));
  // A present but empty value is returned as it is; the default is only for a missing key.
  EXPECT_EQ("", OvMetaDataHelper::getStringValue(parameter, "display_name", "default"));
  OvMetaDataHelper::setStringValue(parameter, "display_name", "Tint");
  EXPECT_EQ("display_name=Tint;display=false;", parameter);
}

TEST(OvMetaDataHelperTextTest, SimplifyKeepsOnlyWholeEntries)
{
  struct Case
  {
    std::string text;
    bool result;
    std::string expected;
  };
  // Blanks, tabs and line ends around keys and values are dropped, and so is a last entry without
  // ';'. A value of several words is no whole entry: in "v=0 0 1;c=4;" the first 0 is not followed
  // by ';', so v is lost and "1;c=4;" remains, which a scan reads as the key "1;c". If no entry is
  // left the answer is false and the text stays as it was, but an empty text answers true.
  const std::vector<Case> cases = {
      {"", true, ""},
      {"  a = 1 ;  b=x  ;", true, "a=1;b=x;"},
      {"a=1;\tb\n=\n2;", true, "a=1;b=2;"},
      {"a=1;b=2", true, "a=1;"},
      {"v=0 0 1;c=4;", true, "1;c=4;"},
      {"v=0 0 1;", false, "v=0 0 1;"},
      {"no entries here", false, "no entries here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    EXPECT_EQ(c.result, OvMetaDataHelper::simplify(text));
    EXPECT_EQ(c.expected, text);
  }
}

TEST_F(OvMetaDataHelperTest, TypeVariantsSearchUpTheChainForAUsableText)
{
  OvType root("OvMetaDataHelperTestRoot", nullptr, 0);
  OvType middle("OvMetaDataHelperTestMiddle", &root, 0);
  OvType leaf("OvMetaDataHelperTestLeaf", &middle, 0);
  // The root has a usable value for each typed key, while the middle type has one that cannot be
  // read. Asking the leaf for flag meets no entry, then 'maybe', then true.
  root.setMetaData("flag=true;size=3;list=1 2;unit=m;common=r;");
  middle.setMetaData("flag=maybe;size=big;list=1 x;common=m;");
  leaf.setMetaData("unit=deg;");

  EXPECT_TRUE(OvMetaDataHelper::getBooleanValue(leaf, "flag", false)) << "'maybe' is passed over";
  EXPECT_DOUBLE_EQ(3.0, OvMetaDataHelper::getNumericValue(leaf, "size", 0.0)) << "'big' is passed over";
  // The 9 must disappear as well, since a successful list replaces what the caller had.
  std::vector<double> values{9.0};
  EXPECT_TRUE(OvMetaDataHelper::getNumericValues(leaf, "list", values));
  EXPECT_EQ((std::vector<double>{1.0, 2.0}), values) << "the failed list of the middle type is gone";
  EXPECT_EQ("deg", OvMetaDataHelper::getStringValue(leaf, "unit", ""));
  EXPECT_EQ("m", OvMetaDataHelper::getStringValue(leaf, "common", "")) << "the first holder decides for texts";
  EXPECT_EQ("none", OvMetaDataHelper::getStringValue(leaf, "absent", "none"));
  EXPECT_TRUE(OvMetaDataHelper::containsMetadata(leaf, "size"));
  EXPECT_FALSE(OvMetaDataHelper::containsMetadata(leaf, "absent"));

  std::vector<std::string> names;
  EXPECT_TRUE(OvMetaDataHelper::getMetadataNames(leaf, names));
  // The leaf's names come first, then those of its parents. A name found in several types is
  // listed each time, giving 1 + 4 + 5 = 10; a repeat between types is no failure, unlike one
  // within a text.
  EXPECT_EQ(
      (std::vector<std::string>{"unit", "flag", "size", "list", "common", "flag", "size", "list", "unit", "common"}),
      names);

  // An invalid text in the middle: containsMetadata passes over it, the names stop there.
  middle.setMetaData("flag=1;flag=2;");
  EXPECT_TRUE(OvMetaDataHelper::containsMetadata(leaf, "flag"));
  names.clear();
  EXPECT_FALSE(OvMetaDataHelper::getMetadataNames(leaf, names));
  EXPECT_EQ(std::vector<std::string>{"unit"}, names);
  EXPECT_TRUE(takeReports().empty());
}

// A value that holds the entry end, or a key that is empty or holds the key end, would change
// the entries of the text that an edit writes it into ('a=x;y;b=2;' has lost b): the edit is
// reported and the text stays as it was. A key may hold ';', as a scan reads it back.
TEST_F(OvMetaDataHelperTest, EditsThatWouldBreakTheEntriesAreReportedAndChangeNothing)
{
  struct Case
  {
    std::string key;
    std::string value;
    std::string expected;
    std::string report;
  };
  const std::string text = "a=1;b=2;";
  // The first four rows are refused with one report each. The last two are accepted without any: a
  // ';' may be part of a key, and a '=' may be part of a value because only the first one ends the
  // key.
  const std::vector<Case> cases = {
      {"a", "x;y", text, "OvMetaDataHelper::setStringValue() : the value of 'a' holds a ';': x;y"},
      {"c", ";", text, "OvMetaDataHelper::setStringValue() : the value of 'c' holds a ';': ;"},
      {"k=v", "w", text, "OvMetaDataHelper::setStringValue() : the key holds a '=': k=v"},
      {"", "w", text, "OvMetaDataHelper::setStringValue() : the key is empty"},
      {"x;c", "3", "a=1;b=2;x;c=3;", ""},
      {"a", "b=c", "a=b=c;b=2;", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " / " + c.value);
    std::string edited = text;
    OvMetaDataHelper::setStringValue(edited, c.key, c.value);
    EXPECT_EQ(c.expected, edited);
    // Compares the whole list, so an extra report fails the row just as a missing one does.
    EXPECT_EQ(c.report.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.report}, takeReports());
    EXPECT_TRUE(OvMetaDataHelper::isValid(edited));
  }
  std::string edited = text;
  OvMetaDataHelper::setStringValue(edited, "x;c", "3");
  EXPECT_EQ("3", OvMetaDataHelper::getStringValue(edited, "x;c", ""));
  // The value of b still ends at its own ';', so the odd key after it takes nothing away.
  EXPECT_EQ("2", OvMetaDataHelper::getStringValue(edited, "b", ""));
}
