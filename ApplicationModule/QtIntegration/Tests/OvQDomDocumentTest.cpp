/*
 * Checks how an OvQDomDocument reads, writes, searches, loads and saves XML, using GoogleTest and
 * Qt's DOM classes. Attribute tests put raw text on an element through Qt and read it back through
 * the typed getAttribute overloads, or write through setAttribute and compare the exact text. File
 * tests work in a QTemporaryDir, mostly by saving with one document and opening the result with a
 * second one, so nothing held in memory can hide a loss. Failure tests first load marker content,
 * call takeReports() to drop earlier reports, make the failing call, and then check the return
 * value, the reports and the surviving content, in that order.
 */
#include "QtIntegration/OvQDomDocument.h"

#include "OvApplicationTestEnvironment.h"
#include "OvFileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <future>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using OvFoundation::OvColor;
using OvFoundation::OvField;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;

// Adds nothing to its base. It exists because TEST_F takes the suite name from the fixture class.
class OvQDomDocumentTest : public OvApplication::Testing::OvApplicationTest
{
};

// A document whose root is <r> holding one element <e> with the given attribute text.
QDomElement elementWith(OvQDomDocument& document, const QString& text)
{
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot be used
  // in a function that returns an element. Each call replaces the whole content of the document,
  // so an element from an earlier call no longer belongs to it.
  EXPECT_TRUE(document.load("<r><e/></r>"));
  QDomElement element = document.documentElement().firstChildElement("e");
  // Set through Qt itself, so the text reaches the reader under test exactly as given. A
  // QDomElement is a handle to a shared node, so the change shows in the document too.
  element.setAttribute("v", text);
  return element;
}

// Gives the tests reach to the element lookups the document keeps to itself.
class Document : public OvQDomDocument
{
public:
  using OvQDomDocument::buildElements;
  using OvQDomDocument::findElements;
  using OvQDomDocument::OvQDomDocument;
};

using FileSizeLimit = OvApplication::Testing::OvFileSizeLimit;

TEST_F(OvQDomDocumentTest, NumbersAndBooleansReadByTheirRules)
{
  OvQDomDocument document;
  // Each text is read once as an integer and once as a boolean, so a row also shows what a reader
  // makes of text meant for the other type.
  struct Case
  {
    const char* text;
    int expectedInt;
    bool expectedBool;
  } cases[] = {
      {"12", 12, false}, {"12abc", 0, false},                     // not a number: 0, still accepted
      {"-3", -3, false}, {"true", 0, true},   {"TRUE", 0, false}, // booleans are case-sensitive
  };
  for (const Case& c : cases) {
    const QDomElement element = elementWith(document, c.text);
    // The defaults 7 and true differ from what unreadable text yields. "12abc" giving 0 and not 7
    // shows that the default stands in for a missing attribute only, not for a bad value. In the
    // same way "TRUE" reads false although the default is true.
    EXPECT_EQ(OvQDomDocument::getAttribute(element, "v", 7), c.expectedInt) << c.text;
    EXPECT_EQ(OvQDomDocument::getAttribute(element, "v", true), c.expectedBool) << c.text;
    EXPECT_EQ(OvQDomDocument::getAttribute(element, "missing", 7), 7);
    EXPECT_TRUE(OvQDomDocument::getAttribute(element, "missing", true));
  }
  // A null element counts as one without the attribute, so lookups that found nothing can be
  // passed straight on.
  EXPECT_EQ(OvQDomDocument::getAttribute(QDomElement(), "v", 7), 7);
  EXPECT_EQ(OvQDomDocument::getAttribute(QDomElement(), "v", "default"), "default");
}

TEST_F(OvQDomDocumentTest, WrittenFormsAreFixedAndReadBack)
{
  OvQDomDocument document;
  QDomElement element = elementWith(document, "");
  // A float is widened to double and written with sixteen decimals, so 0.1f shows the digits of
  // the nearest float and not "0.1". A change of the digits would alter every saved file that
  // holds such values.
  OvQDomDocument::setAttribute(element, "f", 0.1f);
  OvQDomDocument::setAttribute(element, "h", 0.5f);
  OvQDomDocument::setAttribute(element, "d", 2.0);
  OvQDomDocument::setAttribute(element, "b", false);
  OvQDomDocument::setAttribute(element, "i", -42);
  // Above 2147483647, so a detour through a signed int would show as a negative number.
  OvQDomDocument::setAttribute(element, "u", 4000000000u);
  OvQDomDocument::setAttribute(element, "c", OvColor(1, 1, 1, 1));
  // Integer vectors use the same sixteen decimals as floating-point ones, so 3 becomes
  // "3.0000000000000000". Colours keep the short form, "1;1;1;1".
  OvQDomDocument::setAttribute(element, "v2", OvVec2<int>(3, 4));
  OvQDomDocument::setAttribute(element, "v3", OvVec3<float>(0.5f, -1, 2));
  EXPECT_EQ(element.attribute("f"), "0.1000000014901161");
  EXPECT_EQ(element.attribute("h"), "0.5000000000000000");
  EXPECT_EQ(element.attribute("d"), "2.0000000000000000");
  EXPECT_EQ(element.attribute("b"), "false");
  EXPECT_EQ(element.attribute("i"), "-42");
  EXPECT_EQ(element.attribute("u"), "4000000000");
  EXPECT_EQ(element.attribute("c"), "1;1;1;1");
  EXPECT_EQ(element.attribute("v2"), "3.0000000000000000;4.0000000000000000");
  EXPECT_EQ(element.attribute("v3"), "0.5000000000000000;-1.0000000000000000;2.0000000000000000");

  // Exact comparison is intended: the sixteen decimals are enough for the text to round back to
  // the same float.
  EXPECT_EQ(OvQDomDocument::getAttribute(element, "f", 0.0f), 0.1f);
  EXPECT_EQ(OvQDomDocument::getAttribute(element, "u", 0u), 4000000000u);
  // The type of the default selects the overload and with it the type that is returned.
  const OvVec3<float> v3 = OvQDomDocument::getAttribute(element, "v3", OvVec3<float>());
  EXPECT_EQ(v3.x, 0.5f);
  EXPECT_EQ(v3.y, -1.0f);
  EXPECT_EQ(v3.z, 2.0f);
}

TEST_F(OvQDomDocumentTest, ListsNeedTheirExactLength)
{
  OvQDomDocument document;
  // No row below yields 0.25 from its own text, so a result equal to this can only be the default.
  const OvColor fallback(0.25f, 0.25f, 0.25f, 0.25f);
  // The number of parts decides first: three or five parts give the default as a whole. With four
  // parts each one is limited to 0 through 1, so "0.5;2;-1;1" becomes 0.5, 1, 0, 1, and an empty
  // part counts as 0.
  struct ColorCase
  {
    const char* name;
    const char* text;
    OvColor expected;
  } colors[] = {
      {"three parts", "0.5;2;-1", fallback},
      {"clamped", "0.5;2;-1;1", OvColor(0.5f, 1, 0, 1)},
      {"five parts", "1;1;1;1;1", fallback},
      {"empty part reads 0", "1;;1;1", OvColor(1, 0, 1, 1)},
  };
  for (const ColorCase& c : colors) {
    const OvColor color = OvQDomDocument::getAttribute(elementWith(document, c.text), "v", fallback);
    EXPECT_TRUE(color == c.expected) << c.name;
  }

  const OvVec2<int> fallback2(9, 9);
  // A trailing separator adds an empty third part, so "1;2;" is refused for a vector of two.
  // Integer parts are read as floating-point numbers, cut toward zero and held at the limits of
  // int: 1e30 gives 2147483647. The lowest int is spelled as a subtraction because 2147483648 does
  // not fit an int literal.
  struct VectorCase
  {
    const char* name;
    const char* text;
    int x;
    int y;
  } vectors[] = {
      {"trailing separator", "1;2;", 9, 9},
      {"truncated toward zero", "1.9;-2.9", 1, -2},
      {"beyond the range", "1e30;-1e30", 2147483647, -2147483647 - 1},
      {"one part", "5", 9, 9},
  };
  for (const VectorCase& c : vectors) {
    const OvVec2<int> v = OvQDomDocument::getAttribute(elementWith(document, c.text), "v", fallback2);
    EXPECT_EQ(v.x, c.x) << c.name;
    EXPECT_EQ(v.y, c.y) << c.name;
  }
}

TEST_F(OvQDomDocumentTest, FieldsUseTheFormOfTheirType)
{
  OvQDomDocument document;
  QDomElement element = elementWith(document, "");
  // OvField carries its type at run time, and the written form follows the type it holds: a vector
  // gets sixteen decimals, a colour the short form, a number the same form as a plain double.
  OvQDomDocument::setAttribute(element, "vec", OvField(OvVec3<double>(1, 2, 3)));
  OvQDomDocument::setAttribute(element, "col", OvField(OvColor(0, 0.5f, 1, 1)));
  OvQDomDocument::setAttribute(element, "num", OvField(2.5f));
  EXPECT_EQ(element.attribute("vec"), "1.0000000000000000;2.0000000000000000;3.0000000000000000");
  EXPECT_EQ(element.attribute("col"), "0;0.5;1;1");
  EXPECT_EQ(element.attribute("num"), "2.5000000000000000");

  const OvField vec = OvQDomDocument::getAttribute(element, "vec", OvField(OvVec3<double>()));
  // Fatal, because the typed getValue below makes sense only once the field is known to hold that
  // type.
  ASSERT_TRUE(vec.isOfType<OvVec3<double>>());
  EXPECT_EQ(vec.getValue<OvVec3<double>>().z, 3.0);
  const OvField col = OvQDomDocument::getAttribute(element, "col", OvField(OvColor()));
  ASSERT_TRUE(col.isOfType<OvColor>());
  EXPECT_EQ(col.getValue<OvColor>().getGreen(), 0.5f);
  // The default holds a float, yet the field that comes back holds a double. Callers that pass a
  // float field must ask for a double afterwards.
  const OvField num = OvQDomDocument::getAttribute(element, "num", OvField(1.0f));
  ASSERT_TRUE(num.isOfType<double>());
  EXPECT_EQ(num.getValue<double>(), 2.5);
}

// A 64-bit integer field is written in whole digits and comes back as its own type, its value
// exact beyond the 2^53 a double holds; the floating-point form of earlier files still reads.
TEST_F(OvQDomDocumentTest, WideIntegerFieldsComeBackExactly)
{
  OvQDomDocument document;
  QDomElement element = elementWith(document, "");
  // The third row is the smallest positive integer a double cannot represent: passed through one,
  // 9007199254740993 would come back as 9007199254740992. The zero field only tells the reader
  // which type to produce.
  struct Case
  {
    const char* name;
    OvField value;
    const char* text;
    OvField zero;
  };
  const Case cases[] = {
      {"int64 max", OvField(std::numeric_limits<int64_t>::max()), "9223372036854775807", OvField(int64_t(0))},
      {"int64 min", OvField(std::numeric_limits<int64_t>::min()), "-9223372036854775808", OvField(int64_t(0))},
      {"2^53 + 1", OvField(int64_t(9007199254740993)), "9007199254740993", OvField(int64_t(0))},
      {"uint64 max", OvField(std::numeric_limits<uint64_t>::max()), "18446744073709551615", OvField(uint64_t(0))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvQDomDocument::setAttribute(element, "n", c.value);
    EXPECT_EQ(element.attribute("n"), c.text);
    const OvField read = OvQDomDocument::getAttribute(element, "n", c.zero);
    // The rows mix signed and unsigned fields, while getValue needs its type at compile time.
    // Comparing the run-time type and the printed text covers both with one loop.
    EXPECT_EQ(read.getRTTIType(), c.value.getRTTIType());
    EXPECT_EQ(read.toString(nullptr, 6, 0), c.value.toString(nullptr, 6, 0));
  }

  // A decimal form is accepted only when its value is whole, so "5.0000000000000000" reads 5 while
  // "2.5" gives the default 42. Text that is no number also gives the default here, unlike the
  // plain int overload, which gives 0.
  const struct
  {
    const char* text;
    int64_t expected;
  } readCases[] = {{"5.0000000000000000", 5}, {"-3.0000000000000000", -3}, {"2.5", 42}, {"many", 42}, {"", 42}};
  for (const auto& c : readCases) {
    SCOPED_TRACE(c.text);
    element.setAttribute("n", c.text);
    const OvField read = OvQDomDocument::getAttribute(element, "n", OvField(int64_t(42)));
    ASSERT_TRUE(read.isOfType<int64_t>());
    EXPECT_EQ(read.getValue<int64_t>(), c.expected);
  }
  // A negative number has no unsigned counterpart: the default comes back instead of a value
  // wrapped round to 18446744073709551615.
  element.setAttribute("n", "-1");
  EXPECT_EQ(OvQDomDocument::getAttribute(element, "n", OvField(uint64_t(42))).getValue<uint64_t>(), 42u);
}

TEST_F(OvQDomDocumentTest, PathsResolveBelowTheRoot)
{
  Document document;
  EXPECT_EQ(document.getAttribute("Proxy", "port", 7), 7); // no root yet
  ASSERT_TRUE(document.load("<Settings><Proxy port='8080' on='true'/><x><a><y><b id='deep'/></y></a></x></Settings>"));
  // Separators at either end and doubled ones are ignored, so all four spellings name the same
  // element.
  for (const char* path : {"Proxy", "/Proxy", "Proxy/", "//Proxy//"})
    EXPECT_EQ(document.getAttribute(path, "port", 7), 8080) << path;
  // The default is an unsigned short, which selects a further overload, and the path is a QString
  // instead of a literal.
  EXPECT_EQ(document.getAttribute(QString("Proxy"), "port", static_cast<unsigned short>(1)), 8080);
  EXPECT_TRUE(document.getAttribute("Proxy", "on", false));
  // Without a default, a missing attribute reads as empty text.
  EXPECT_EQ(document.getAttribute("Proxy", "host"), "");
  EXPECT_EQ(document.getAttribute("Settings/Proxy", "port", 7), 7); // the root is not part of a path

  // buildElements takes the first b anywhere below the first a; findElements only children.
  EXPECT_TRUE(document.findElements({"x", "a", "b"}).isNull());
  // The b sits inside y, not directly inside a, which is why findElements missed it above.
  // buildElements accepts it and returns the existing element instead of adding a second b under
  // a.
  EXPECT_EQ(document.buildElements({"x", "a", "b"}).attribute("id"), "deep");
  // Here x exists, while new and leaf do not, so the two are created below x and the last one is
  // returned.
  QDomElement built = document.buildElements({"x", "new", "leaf"});
  EXPECT_EQ(built.tagName(), "leaf");
  // QDomElement compares by node, not by content, so equality shows that the lookup reached the
  // very element just built.
  EXPECT_EQ(document.findElements({"x", "new", "leaf"}), built);
}

TEST_F(OvQDomDocumentTest, ChildAndParentSearches)
{
  Document document;
  // Two g elements with different children: the first holds a and b, the second holds c. Only b
  // carries m, and its value is empty, which lets the searches tell an empty attribute from a
  // missing one.
  ASSERT_TRUE(document.load("<r><g k='1'><i n='a'/><i n='b' m=''/><j/></g><g k='2'><i n='c'/></g></r>"));
  const QDomElement root = document.documentElement();
  EXPECT_EQ(OvQDomDocument::findChildElement(root, {"g", "i"}, "n", "b").attribute("n"), "b");
  // An empty value matches only where the attribute is present: the first i has no m and is passed
  // over, so the result is b.
  EXPECT_EQ(OvQDomDocument::findChildElement(root, {"g", "i"}, "m", "").attribute("n"), "b");
  // An empty attribute name means no condition, so the first i of the first g is taken.
  EXPECT_EQ(OvQDomDocument::findChildElement(root, {"g", "i"}, "", "").attribute("n"), "a");
  EXPECT_TRUE(OvQDomDocument::findChildElement(root, {"g", "i"}, "n", "c").isNull()); // another g
  EXPECT_TRUE(OvQDomDocument::findChildElement(root, {"g", "none", "i"}, "", "").isNull());
  // The condition applies to the last tag of the path and is tried on its siblings in turn: the
  // first g has k='1', so the second is returned.
  EXPECT_EQ(OvQDomDocument::findChildElement(root, {"g"}, {{"k", "2"}}).attribute("k"), "2");
  // In the map form an empty name is a condition like the others and matches nothing, unlike the
  // empty pair of strings above.
  EXPECT_TRUE(OvQDomDocument::findChildElement(root, {"g"}, {{"", ""}}).isNull());

  // value(0) on an empty list gives a null element and not an out-of-range access, so the next
  // check catches a search that found nothing.
  const QDomElement c = document.listElementsByAttrValue("i", "n", "c").value(0);
  ASSERT_FALSE(c.isNull());
  // The search climbs through the ancestors, one level to g or two to r. It never turns to a
  // sibling of an ancestor, so the g with k='1' stays out of reach of c.
  EXPECT_EQ(OvQDomDocument::findParentElement(c, "g").attribute("k"), "2");
  EXPECT_EQ(OvQDomDocument::findParentElement(c, "r"), root);
  EXPECT_TRUE(OvQDomDocument::findParentElement(c, "g", "k", "1").isNull());
  EXPECT_EQ(document.listElementsByTagName("i").size(), 3);

  // An element with that path and those attributes is already there, so the call returns false and
  // the count stays at three.
  EXPECT_FALSE(document.addChildElement(root, {"g", "i"}, {{"n", "a"}}));
  EXPECT_EQ(document.listElementsByTagName("i").size(), 3);
  // With no match for n='z' a new i is added, below the first g and not the second, as the k of
  // its parent shows.
  EXPECT_TRUE(document.addChildElement(root, {"g", "i"}, {{"n", "z"}}));
  EXPECT_EQ(document.listElementsByAttrValue("i", "n", "z").value(0).parentNode().toElement().attribute("k"), "1");
  // Missing steps of the path are created on the way: neither h nor the i below it existed. A null
  // parent or an empty path is refused.
  EXPECT_TRUE(document.addChildElement(root, {"h", "i"}, {}));
  EXPECT_FALSE(document.findElements({"h", "i"}).isNull());
  EXPECT_FALSE(document.addChildElement(QDomElement(), {"h"}, {}));
  EXPECT_FALSE(document.addChildElement(root, {}, {}));
}

TEST_F(OvQDomDocumentTest, BadTextIsReportedAndChangesNothing)
{
  OvQDomDocument document("kept.xml");
  ASSERT_TRUE(document.load("<r a='1'/>"));
  // Empties the list, so that the count below covers the failed load alone.
  takeReports();
  EXPECT_FALSE(document.load("<r><unclosed></r>"));
  const std::vector<std::string> reports = takeReports();
  ASSERT_EQ(reports.size(), 1u);
  // rfind with start position 0 can match only at the very beginning, so this is a "starts with"
  // test. The column and the wording of the parser are left open.
  EXPECT_EQ(reports[0].rfind("XML parse error at (Ln 1 Col ", 0), 0u) << reports[0];
  EXPECT_NE(reports[0].find("): \n"), std::string::npos);
  EXPECT_EQ(document.documentElement().attribute("a"), "1");
  EXPECT_EQ(document.getFilePath(), "kept.xml");
  // load() takes text and opens no file, so a document with a path and content still counts as not
  // opened.
  EXPECT_FALSE(document.isOpened());
}

// Hostile or mis-encoded XML is refused, by load() with a report and by open() without one,
// and leaves the document (and the file) as they were.
TEST_F(OvQDomDocumentTest, HostileAndMisencodedXmlIsRefused)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The outside entity further down names this file. Were it ever fetched, this sentence would
  // turn up in the document's text, where the last check of that loop looks for it.
  const QString secretPath = folder.filePath("secret.txt");
  {
    QFile secret(secretPath);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("not for the document");
  }
  // Builds one element inside another, so nested(2) is "<a><a></a></a>". The innermost element has
  // no text.
  auto nested = [](int depth) {
    QByteArray text;
    for (int i = 0; i < depth; ++i)
      text += "<a>";
    for (int i = 0; i < depth; ++i)
      text += "</a>";
    return text;
  };
  // The entity a holds 10 characters, and each of the seven that follow names the one before it
  // ten times: b makes 100, c 1000, and h 100 million, from a text of less than a thousand bytes.
  QByteArray laughs = "<!DOCTYPE r [<!ENTITY a 'aaaaaaaaaa'>";
  for (char entity = 'b'; entity <= 'h'; ++entity) {
    const QByteArray previous = QByteArray("&") + char(entity - 1) + ';';
    laughs += "<!ENTITY " + QByteArray(1, entity) + " '" + previous.repeated(10) + "'>";
  }
  laughs += "]><r>&h;</r>";
  // One entity of a few thousand characters named a few hundred times: each reference stays
  // small, together they pass the bound, in element text as in an attribute value.
  const int wideLength = 4000;
  // Division rounds down, so one more reference always passes the bound: were it 10000, the count
  // would be 3 and the total 12000. The default attribute below gives ten references to each
  // element and uses wideCount / 10 + 1 elements, which again comes to more than wideCount
  // references.
  const int wideCount = OvQDomDocument::cMaxEntityExpansion / wideLength + 1;
  const QByteArray wide = "<!DOCTYPE r [<!ENTITY w '" + QByteArray(wideLength, 'w') + "'>]>";
  const QByteArray wideText = wide + "<r>" + QByteArray("&w;").repeated(wideCount) + "</r>";
  const QByteArray wideAttribute = wide + "<r a='" + QByteArray("&w;").repeated(wideCount) + "'/>";
  // A default attribute value naming it a few times, taken by many elements.
  QByteArray wideDefault = "<!DOCTYPE r [<!ENTITY w '" + QByteArray(wideLength, 'w') + "'><!ATTLIST i a CDATA '" +
                           QByteArray("&w;").repeated(10) + "'>]><r>" +
                           QByteArray("<i/>").repeated(wideCount / 10 + 1) + "</r>";
  QByteArray wideUtf16;
  {
    // The same document in two-byte units behind a little-endian byte order mark. utf16() delivers
    // units in the byte order of the host, so mark and text agree on a little-endian machine. The
    // length is doubled because size() counts units, not bytes.
    const QString text = QString::fromLatin1(wideAttribute);
    wideUtf16 = QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  }

  struct Case
  {
    const char* name;
    QByteArray bytes;
    // False where the bytes themselves are the point: load() receives decoded text, so a wrong or
    // unknown encoding cannot reach it, and the UTF-16 bytes would not survive the fromUtf8 below.
    bool viaText; // also given to load() as text
  } cases[] = {
      {"nested a hundred thousand deep", nested(100000), true},
      {"nested just past the bound", nested(OvQDomDocument::cMaxDepth + 1), true},
      {"entities that expand without end", laughs, true},
      {"a wide entity named often in text", wideText, true},
      {"a wide entity named often in an attribute", wideAttribute, true},
      {"a wide entity named often, in UTF-16", wideUtf16, false},
      {"a wide entity in a default taken often", wideDefault, true},
      {"bytes that are not UTF-8", "<?xml version='1.0' encoding='UTF-8'?><r a='caf\xe9'/>", false},
      {"bytes that are not UTF-8, undeclared", "<r a='caf\xe9'/>", false},
      {"an encoding nobody knows", "<?xml version='1.0' encoding='no-such-set'?><r a='x'/>", false},
  };
  for (const Case& c : cases) {
    const QString path = folder.filePath("hostile.xml");
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(c.bytes);
    }
    OvQDomDocument document(path);
    // Marker content: if a refused open() or load() had already replaced part of the document,
    // kept would be gone.
    ASSERT_TRUE(document.load("<r kept='1'/>"));
    takeReports();
    EXPECT_FALSE(document.open()) << c.name;
    EXPECT_TRUE(takeReports().empty()) << c.name;
    EXPECT_FALSE(document.isOpened()) << c.name;
    EXPECT_EQ(document.documentElement().attribute("kept"), "1") << c.name;
    if (c.viaText) {
      EXPECT_FALSE(document.load(QString::fromUtf8(c.bytes))) << c.name;
      const std::vector<std::string> reports = takeReports();
      ASSERT_EQ(reports.size(), 1u) << c.name;
      EXPECT_EQ(reports[0].rfind("XML parse error at (Ln 1 Col ", 0), 0u) << reports[0];
      EXPECT_EQ(document.documentElement().attribute("kept"), "1") << c.name;
    }
    // Byte for byte, so a refused open() that rewrote or repaired the file would show.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), c.bytes) << c.name;
  }

  // What stays within those bounds reads as written: a deep document at the bound, a declared
  // Latin-1 file, and an outside entity that is never fetched.
  struct Accepted
  {
    const char* name;
    QByteArray bytes;
    // For the entities row, b expands to "ab-ab", then &amp; gives "&" and &#65; gives "A". The
    // reference inside the comment is plain text. The outside entity contributes nothing, so its
    // text is empty.
    const char* text; // of the innermost element
  } accepted[] = {
      {"nested to the bound", nested(OvQDomDocument::cMaxDepth), ""},
      {"declared Latin-1", "<?xml version='1.0' encoding='ISO-8859-1'?><r>caf\xe9</r>", "caf\u00e9"},
      {"an outside entity",
       "<!DOCTYPE r [<!ENTITY x SYSTEM 'file://" + QFile::encodeName(secretPath) + "'>]><r>&x;</r>", ""},
      {"entities within the bound",
       "<!DOCTYPE r [<!ENTITY a 'ab'><!ENTITY b '&a;-&a;'>]><r x='&b;'><!-- &b; --><i>&b;&amp;&#65;</i></r>",
       "ab-ab&A"},
      {"a default naming entities",
       "<!DOCTYPE r [<!ENTITY a 'ab'><!ATTLIST i y CDATA '&a;'>]><r x='ab-ab'><i>&a;</i><i>&a;</i></r>", "ab"},
  };
  for (const Accepted& c : accepted) {
    const QString path = folder.filePath("fine.xml");
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(c.bytes);
    }
    OvQDomDocument document(path);
    ASSERT_TRUE(document.open()) << c.name;
    QDomElement innermost = document.documentElement();
    // Follows the first child element at each level, so in a document with several i elements it
    // ends at the first of them.
    while (!innermost.firstChildElement().isNull())
      innermost = innermost.firstChildElement();
    EXPECT_EQ(innermost.text(), QString::fromUtf8(c.text)) << c.name;
    if (document.documentElement().hasAttribute("x")) {
      EXPECT_EQ(document.documentElement().attribute("x"), "ab-ab") << c.name;
    }
    EXPECT_FALSE(document.toString().contains("not for the document")) << c.name;
  }
  // Text is already decoded: its declaration names no encoding to hold it to.
  OvQDomDocument document;
  EXPECT_TRUE(document.load("<?xml version='1.0' encoding='no-such-set'?><r a='caf\u00e9'/>"));
  EXPECT_EQ(document.documentElement().attribute("a"), QString::fromUtf8("caf\u00e9"));
  // The reports were last taken in the loop over the refused texts, so this also shows that
  // opening the accepted files reported nothing.
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvQDomDocumentTest, OpenSaveAndCloseAFile)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("doc.xml");
  OvQDomDocument document;
  // Without a path both calls simply return false.
  EXPECT_FALSE(document.save()); // no path
  EXPECT_FALSE(document.open());
  document.setFilePath(path);
  EXPECT_FALSE(document.open()); // no file yet
  // The content comes from text and the path was set before it, so save() can write a file that
  // was never opened.
  ASSERT_TRUE(document.load("<r><e v='1'/></r>"));
  ASSERT_TRUE(document.save());
  EXPECT_EQ(document.getFileName(), "doc.xml");
  EXPECT_EQ(document.getFileDir(true), QDir(folder.path()).absolutePath() + "/");

  OvQDomDocument reread(path);
  ASSERT_TRUE(reread.open());
  EXPECT_TRUE(reread.isOpened());
  EXPECT_EQ(reread.getAttribute("e", "v"), "1");

  // A file that is not XML fails without a report and leaves the content.
  QFile broken(folder.filePath("broken.xml"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("<r>");
  // Closing flushes the unfinished text to disk before the document tries to read it.
  broken.close();
  // Changing the path leaves content and state alone: the document still holds what it read from
  // the first file.
  reread.setFilePath(broken.fileName());
  takeReports();
  EXPECT_FALSE(reread.open());
  EXPECT_TRUE(takeReports().empty());
  EXPECT_EQ(reread.getAttribute("e", "v"), "1");

  // unload() drops the content only. The document still counts as opened, even after the failed
  // open() above, until close() clears both the state and the path.
  EXPECT_TRUE(reread.unload());
  EXPECT_TRUE(reread.documentElement().isNull());
  EXPECT_TRUE(reread.isOpened());
  reread.close();
  EXPECT_TRUE(reread.getFilePath().isNull());
  EXPECT_FALSE(reread.isOpened());
}

// What a file holds comes back from open() and save() as it was: text with markup characters,
// CDATA, comments, processing instructions, declared entities, blanks at the edges of text and
// letters beyond ASCII, in element text as in attribute values.
TEST_F(OvQDomDocumentTest, OpenAndSaveKeepEveryKindOfContent)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Two spots need care when this text is edited. A CDATA section cannot contain "]]>", so the
  // text is split over two sections, the first ending in "]]" and the second starting with ">".
  // The line feed and tab in nl are character references, because XML turns literal ones in an
  // attribute value into spaces.
  const QByteArray written = "<?xml version='1.0' encoding='UTF-8'?>\n"
                             "<!DOCTYPE r [<!ENTITY who 'the w\xc3\xb6rld'>]>\n"
                             "<r lang='\xe6\x97\xa5\xe6\x9c\xac' q='say &quot;hi&quot; &amp; &lt;go&gt;' "
                             "apos=\"it's\" nl='a&#10;b&#9;c'>"
                             "<!-- a remark -->"
                             "<?tool run?>"
                             "<t>  5 &lt; 6 &amp;&amp; 7 &gt; 2  </t>"
                             "<c><![CDATA[if (a < b && c) { x = \"]]]]><![CDATA[>\"; }]]></c>"
                             "<e>hello &who;</e>"
                             "<u>na\xc3\xafve caf\xc3\xa9 \xf0\x9f\x99\x82</u>"
                             "<m>one <b>two</b> three</m>"
                             "</r>";
  // The blank and the # show that the path is used as a file name and not read as a URL, where #
  // would start a fragment.
  const QString path = folder.filePath("all kinds #1.xml");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(written), written.size());
  }
  // Run after the first open, after a save and on content taken from another document. The stage
  // appears in the failure text, since all three share the same lines.
  auto check = [](const OvQDomDocument& document, const char* stage) {
    const QDomElement root = document.documentElement();
    EXPECT_EQ(root.attribute("lang"), QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac")) << stage;
    EXPECT_EQ(root.attribute("q"), "say \"hi\" & <go>") << stage;
    EXPECT_EQ(root.attribute("apos"), "it's") << stage;
    EXPECT_EQ(root.attribute("nl"), "a\nb\tc") << stage;
    EXPECT_EQ(root.firstChildElement("t").text(), "  5 < 6 && 7 > 2  ") << stage;
    // Checked by node type as well as by text, because plain escaped text would read the same and
    // the section would be lost unnoticed.
    const QDomNode cdata = root.firstChildElement("c").firstChild();
    EXPECT_TRUE(cdata.isCDATASection()) << stage;
    EXPECT_EQ(root.firstChildElement("c").text(), "if (a < b && c) { x = \"]]>\"; }") << stage;
    EXPECT_EQ(root.firstChildElement("e").text(), QString::fromUtf8("hello the w\xc3\xb6rld")) << stage;
    EXPECT_EQ(root.firstChildElement("u").text(), QString::fromUtf8("na\xc3\xafve caf\xc3\xa9 \xf0\x9f\x99\x82"))
        << stage;
    // text() joins the text of all descendants, so the blanks on both sides of b must have
    // survived for the words to stay apart.
    EXPECT_EQ(root.firstChildElement("m").text(), "one two three") << stage;
    bool comment = false;
    bool instruction = false;
    // Comments and instructions are not elements, so firstChildElement would skip them. The walk
    // over all children finds them wherever they stand.
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
      comment = comment || (node.isComment() && node.nodeValue() == " a remark ");
      instruction =
          instruction || (node.isProcessingInstruction() && node.toProcessingInstruction().target() == "tool" &&
                          node.toProcessingInstruction().data() == "run");
    }
    EXPECT_TRUE(comment) << stage;
    EXPECT_TRUE(instruction) << stage;
  };

  OvQDomDocument document(path);
  ASSERT_TRUE(document.open());
  check(document, "as written");
  ASSERT_TRUE(document.save());
  OvQDomDocument reread(path);
  ASSERT_TRUE(reread.open());
  check(reread, "after a save");

  // A second save writes the same bytes: nothing drifts from one save to the next.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray once = file.readAll();
  // Closed before the save and opened afresh, so that the next read sees whatever file then bears
  // the name.
  file.close();
  ASSERT_TRUE(reread.save());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), once);
  file.close();

  // Content handed over from another document keeps it all as well.
  class Rooted : public OvQDomDocument
  {
  public:
    QString getRootElementTagName() const override { return "r"; }
  };
  Rooted copy;
  // setContent() accepts a document only if its root tag matches getRootElementTagName(), hence
  // the small class that answers "r".
  ASSERT_TRUE(copy.setContent(reread));
  check(copy, "handed over");
  EXPECT_TRUE(takeReports().empty());
}

// Whatever text a program puts into a document, the saved file opens again: characters that XML
// cannot hold (control characters, lone surrogates) never make a file that no later open() reads.
TEST_F(OvQDomDocumentTest, ASavedFileAlwaysOpensAgain)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The last literal is split because a hexadecimal escape runs on as long as hexadecimal digits
  // follow: "\x0cfeed" would be read as one escape. 0xd800 is the first half of a surrogate pair
  // without its second half.
  const QString texts[] = {QString("bell\x07 and escape\x1b"), QString("vertical\x0btab"), QString(1, QChar(0xd800)),
                           QString("form\x0c"
                                   "feed")};
  for (const QString& text : texts) {
    OvQDomDocument document(folder.filePath("controls.xml"));
    ASSERT_TRUE(document.load("<r><e/></r>"));
    QDomElement element = document.documentElement().firstChildElement("e");
    OvQDomDocument::setAttribute(element, "v", text);
    element.appendChild(document.createTextNode(text));
    const bool saved = document.save();
    OvQDomDocument reread(document.getFilePath());
    // save() may refuse or succeed, both are accepted. What must not happen is a save that returns
    // true and leaves a file that does not open.
    EXPECT_TRUE(!saved || reread.open()) << text.toStdString();
  }
}

// Qt writes element and attribute names as they are given. A name that is no XML name would
// make a file that never opens again, so such a document is reported and leaves the saved file
// as it was; names that are XML names, however unusual, are saved.
TEST_F(OvQDomDocumentTest, NamesThatAreNoXmlNamesAreNotSaved)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The refused names hold a blank or "<", start with a digit or a hyphen, or are empty. Colons,
  // dots, underscores and letters beyond ASCII are name characters in XML, so names with these
  // must be saved.
  struct Case
  {
    QString name;
    bool saved;
  } cases[] = {
      {"a b", false}, {"1x", false},    {"-x", false},   {"x<y", false},
      {"", false},    {"xml-ok", true}, {"a:b:c", true}, {QString::fromUtf8("\xc3\xa9t\xc3\xa9"), true},
      {"_x.1", true},
  };
  // Three ways for a name to enter: an attribute on an existing element, a new element, and an
  // attribute passed along to addChildElement().
  enum Where
  {
    eAttribute,
    eElement,
    eAttributeOfNewElement
  };
  for (const Case& c : cases) {
    for (const Where where : {eAttribute, eElement, eAttributeOfNewElement}) {
      const std::string label = c.name.toStdString() + " / " + std::to_string(where);
      OvQDomDocument document(folder.filePath("names.xml"));
      ASSERT_TRUE(document.load("<r><e/></r>"));
      // A good file must exist first, since the test compares its bytes before and after the
      // second save.
      ASSERT_TRUE(document.save());
      QFile file(document.getFilePath());
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QByteArray before = file.readAll();
      file.close();

      QDomElement element = document.documentElement().firstChildElement("e");
      if (where == eAttribute)
        OvQDomDocument::setAttribute(element, c.name, QString("v"));
      else if (where == eElement)
        element.appendChild(document.createElement(c.name));
      else
        document.addChildElement(element, QStringList{"c"}, {{c.name, "v"}});
      // Qt makes no element of an empty name: the document stays as it was.
      const bool saved = c.saved || (where == eElement && c.name.isEmpty());
      takeReports();
      EXPECT_EQ(document.save(), saved) << label;
      EXPECT_EQ(takeReports().size(), saved ? 0u : 1u) << label;
      OvQDomDocument reread(document.getFilePath());
      EXPECT_TRUE(reread.open()) << label;
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      // The file must be unchanged exactly when the save was refused or there was nothing to add.
      // "a b" as attribute is refused and the bytes stay; "xml-ok" is saved and they differ; an
      // empty element name saves successfully, yet writes the same bytes.
      EXPECT_EQ(file.readAll() == before, !saved || (where == eElement && c.name.isEmpty())) << label;
      file.close();
    }
  }
}

TEST_F(OvQDomDocumentTest, AFailedSaveKeepsTheOldFile)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  OvQDomDocument document(folder.filePath("doc.xml"));
  ASSERT_TRUE(document.load("<r v='old'/>"));
  ASSERT_TRUE(document.save());
  QFile file(document.getFilePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray old = file.readAll();
  file.close();

  // documentElement() returns a handle, so setting the attribute on the temporary changes the
  // document. 4096 characters are well over the limit of 1024 set below.
  document.documentElement().setAttribute("v", QString(4096, 'n'));
  {
    // The new text cannot be written in full.
    FileSizeLimit limit(1024);
    EXPECT_FALSE(document.save());
  }
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The old bytes must be complete: writing straight into the file would have cut it before the
  // failure was noticed.
  EXPECT_EQ(file.readAll(), old);
  file.close();
  // Also rules out a partly written helper file left beside the document.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"doc.xml"}); // no leftover

  // A folder that does not exist cannot receive the file.
  OvQDomDocument elsewhere(folder.filePath("none/doc.xml"));
  ASSERT_TRUE(elsewhere.load("<r/>"));
  EXPECT_FALSE(elsewhere.save());

  // A path with a zero character names no file: the file its first part names is neither
  // replaced nor read.
  OvQDomDocument cut(document.getFilePath() + QChar(0) + ".new");
  ASSERT_TRUE(cut.load("<other/>"));
  takeReports();
  EXPECT_FALSE(cut.save());
  EXPECT_EQ(takeReports().size(), 1u);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), old);
  file.close();
  EXPECT_FALSE(cut.open());
  // The failed open() leaves the loaded content: had the path been cut at the zero character, the
  // root would now be the r of doc.xml.
  EXPECT_EQ(cut.documentElement().tagName(), "other");
}

// Only a file holds a document: a path that names a pipe or a folder is neither read nor
// written, and the call returns at once instead of waiting for a program at the other end of
// the pipe. The pipe stays a pipe and the document keeps its content.
TEST_F(OvQDomDocumentTest, PipesAndFoldersAreNoDocuments)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString pipe = folder.filePath("pipe.xml");
  ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const QString subfolder = folder.filePath("folder.xml");
  ASSERT_TRUE(QDir(folder.path()).mkdir("folder.xml"));

  for (const QString& path : {pipe, subfolder}) {
    const bool isPipe = path == pipe;
    // A program at the other end of the pipe: it offers a document to a reader and takes what
    // a writer sends. Released at the end by the test itself opening the other end.
    auto peer = [&path](int flags) {
      // Opening one end of a pipe blocks until the other end is opened, so the peer needs a thread
      // of its own, and launch::async guarantees one. The caller has to keep the future, because
      // the destructor of a future from std::async waits for the thread.
      return std::async(std::launch::async, [&path, flags] {
        const int fd = ::open(QFile::encodeName(path).constData(), flags);
        if (fd >= 0) {
          if (flags == O_WRONLY)
            (void)!::write(fd, "<offered/>", 10);
          ::close(fd);
        }
      });
    };
    // Opens the other end and holds it until the peer is done.
    auto release = [&path](int flags, std::future<void>& peerDone) {
      // Lets a peer whose open() is still blocked go on, which is the normal case, as the document
      // must not have touched the pipe. The end stays open until the peer is done, so that a
      // writing peer does not lose its reader and receive SIGPIPE.
      const int fd = ::open(QFile::encodeName(path).constData(), flags);
      peerDone.wait();
      if (fd >= 0)
        ::close(fd);
    };

    OvQDomDocument reader(path);
    ASSERT_TRUE(reader.load("<kept/>"));
    {
      // The folder gets an empty future. Calling wait() on one is undefined, which is why
      // release() runs only for the pipe.
      auto writer = isPipe ? peer(O_WRONLY) : std::future<void>();
      EXPECT_FALSE(reader.open()) << path.toStdString();
      if (isPipe) {
        // With O_NONBLOCK, opening for reading returns at once whether or not a writer is there.
        // Opening for writing would fail in that mode without a reader, so the release further
        // down uses a blocking open.
        release(O_RDONLY | O_NONBLOCK, writer);
      }
    }
    EXPECT_FALSE(reader.isOpened());
    EXPECT_EQ(reader.documentElement().tagName(), "kept");

    OvQDomDocument writer(path);
    ASSERT_TRUE(writer.load("<sent/>"));
    {
      auto readerEnd = isPipe ? peer(O_RDONLY) : std::future<void>();
      EXPECT_FALSE(writer.save()) << path.toStdString();
      if (isPipe) {
        release(O_WRONLY, readerEnd);
      }
    }
    // Nobody at the other end.
    EXPECT_FALSE(reader.open()) << path.toStdString();
    // With no peer, a blocking open of the pipe would hang here, so merely reaching the next line
    // is part of the test.
    EXPECT_FALSE(writer.save()) << path.toStdString();
    // Looked up after the saves: a save that replaced the pipe with a new file would make isFile()
    // true.
    const QFileInfo info(path);
    EXPECT_FALSE(info.isFile()) << path.toStdString();
    EXPECT_EQ(info.isDir(), !isPipe);
  }
  takeReports();
}

TEST_F(OvQDomDocumentTest, SetContentNeedsTheRootTag)
{
  class Settings : public OvQDomDocument
  {
  public:
    QString getRootElementTagName() const override { return "Settings"; }
  };
  QDomDocument good;
  good.setContent(QString("<Settings><Proxy port='1'/></Settings>"));
  QDomDocument other;
  other.setContent(QString("<Other/>"));

  Settings settings;
  settings.setFilePath("a.xml");
  // A wrong root tag returns false and also clears the path that was set just before, so a later
  // save() has no target.
  EXPECT_FALSE(settings.setContent(other));
  EXPECT_TRUE(settings.documentElement().isNull());
  EXPECT_TRUE(settings.getFilePath().isNull());
  EXPECT_TRUE(settings.setContent(good));
  EXPECT_EQ(settings.getAttribute("Proxy", "port", 0), 1);

  Settings created;
  // create() makes the root element with the name from getRootElementTagName(), puts it into the
  // document and returns it.
  EXPECT_EQ(created.create().tagName(), "Settings");
  EXPECT_EQ(created.documentElement().tagName(), "Settings");
}

TEST_F(OvQDomDocumentTest, UrlsAreRebasedBelowTheRoot)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QDir base(folder.path());
  ASSERT_TRUE(base.mkpath("old/sub"));
  ASSERT_TRUE(base.mkpath("new"));
  const QString absolute = base.absoluteFilePath("abs.png");
  OvQDomDocument document;
  // One url on the root, one relative below it and one absolute a level deeper, to show that the
  // root is left out and that deeper levels are reached.
  ASSERT_TRUE(document.load("<r url='root.png'><a url='tex/a.png'><b url='" + absolute + "'/></a></r>"));
  // Relative values are resolved against the first folder and rewritten relative to the second:
  // old/tex/a.png seen from new is "../old/tex/a.png". Absolute paths become relative as well.
  document.updateUrl(QDir(base.absoluteFilePath("old")), QDir(base.absoluteFilePath("new")));
  const QDomElement a = document.documentElement().firstChildElement("a");
  EXPECT_EQ(a.attribute("url"), "../old/tex/a.png");
  EXPECT_EQ(a.firstChildElement("b").attribute("url"), "../abs.png");
  EXPECT_EQ(document.documentElement().attribute("url"), "root.png");
}

// Moving a document rebases the files it names and nothing else: addresses of other schemes
// (the web, Qt's resources) and empty values stay as they were written.
TEST_F(OvQDomDocumentTest, OnlyFileUrlsAreRebased)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QDir base(folder.path());
  ASSERT_TRUE(base.mkpath("old"));
  ASSERT_TRUE(base.mkpath("new"));
  const QString absolute = base.absoluteFilePath("abs.png");
  struct Case
  {
    QString written;
    QString rebased;
  } cases[] = {
      {"tex/a.png", "../old/tex/a.png"},
      {"../shared/a.png", "../shared/a.png"},
      {"my tex/a b.png", "../old/my tex/a b.png"},
      {"tex/track #1.png", "../old/tex/track #1.png"},
      {"tex/why?.png", "../old/tex/why?.png"},
      {"tex/50%.png", "../old/tex/50%.png"},
      {"tex/caf\u00e9 \u65e5\u672c.png", "../old/tex/caf\u00e9 \u65e5\u672c.png"},
      {absolute, "../abs.png"},
      {"file://" + absolute, "../abs.png"},
      {"file://" + base.absoluteFilePath("abs #2?.png"), "../abs #2?.png"},
      {"http://example.com/img.png", "http://example.com/img.png"},
      {"https://example.com/a/b.png?x=1#f", "https://example.com/a/b.png?x=1#f"},
      {"qrc:/images/a.png", "qrc:/images/a.png"},
      {"", ""},
  };
  for (const Case& c : cases) {
    OvQDomDocument document;
    ASSERT_TRUE(document.load("<r><e/></r>"));
    QDomElement element = document.documentElement().firstChildElement("e");
    // Set through Qt and not through XML text, so the value needs no escaping and reaches
    // updateUrl() exactly as listed.
    element.setAttribute("url", c.written);
    document.updateUrl(QDir(base.absoluteFilePath("old")), QDir(base.absoluteFilePath("new")));
    EXPECT_EQ(element.attribute("url"), c.rebased) << c.written.toStdString();
  }
}

} // namespace
