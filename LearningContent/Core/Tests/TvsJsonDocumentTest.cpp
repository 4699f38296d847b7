#include "Core/TvsJsonDocument.h"
#include "Core/Src/TvsJsonNumberTexts.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Talvessa;

namespace {

struct Reading
{
  QByteArray json;
  QJsonParseError::ParseError error;
  int offset;
};

Reading read(const QByteArray& text, bool throughQt)
{
  QJsonParseError error;
  const QJsonDocument document = throughQt ? QJsonDocument::fromJson(text, &error) : parseJsonDocument(text, &error);
  return Reading{document.toJson(QJsonDocument::Compact), error.error,
                 error.error == QJsonParseError::NoError ? 0 : error.offset};
}

void expectSameReading(const QByteArray& text, const QByteArray& asQtReadsIt)
{
  const Reading ours = read(text, false);
  const Reading qt = read(asQtReadsIt, true);
  EXPECT_EQ(ours.json, qt.json) << text.constData();
  EXPECT_EQ(ours.error, qt.error) << text.constData();
  EXPECT_EQ(ours.offset, qt.offset) << text.constData();
}

} // namespace

// Texts whose earlier repetitions (if any) are plain values: Qt reads them without loss, so
// they are compared with Qt's reading of the very same text, errors and offsets included.
TEST(TvsJsonDocumentTest, readsEveryTextQtReadsWithoutLossAsQtDoes)
{
  const char* const texts[] = {
      R"({"a":1,"b":[2,{"c":"d"}]})",
      R"([])",
      R"({"a":"x","a":"y"})",
      R"({"a":"x","b":{"a":1,"a":2},"a":"y"})",
      R"({"\u0061":1,"a":2,"\u0061":3})",
      R"({"a\"b":1,"a\u0022b":2})",
      R"({"a":1,"a":2,})",
      R"({"a":1,"a":2,"b":[1 2]})",
      R"({"aa":1,"aa":2,"aa":3} trailing)",
      R"({"a":1,"a":2,"b":"unterminated)",
      R"({"a":1,"b":{"a":2,"a":3}, "a": tru})",
      R"({"k":1,"k":2,"bad":"\ud800"})",
      "{\"a\":1,\"a\":2,\"b\":\"\xff\"}",
      R"({"a" 1})",
      "",
      "   ",
      R"("just a string")",
      R"({"a":1}})",
  };
  for (const char* text : texts)
    expectSameReading(text, text);
}

// An earlier repetition whose value is an array or an object: compared with Qt's reading of the
// same text with that value replaced by a plain one of the same length, which gives the same
// document (the later value wins) and the same error at the same offset.
TEST(TvsJsonDocumentTest, anObjectRepeatingAKeyOfAContainerReadsAsQtWouldWithoutLoss)
{
  const std::pair<const char*, const char*> cases[] = {
      {R"({"a":{"b":1},"a":2})", R"({"a":1234567,"a":2})"},
      {R"({"a":[1],"a":[2]})", R"({"a":123,"a":[2]})"},
      {R"({"a":{"b":1},"c":3,"a":[3],"a":{"d":4}})", R"({"a":1234567,"c":3,"a":123,"a":{"d":4}})"},
      {R"({"x":[{"a":{"q":[]},"a":{}}],"x":0})", R"({"x":12345678901234567890123,"x":0})"},
      {R"({"x":{"a":[1],"a":[2]},"x":{"a":[3],"a":[4]}})", R"({"x":12345678901234567,"x":{"a":123,"a":[4]}})"},
      {R"({"\u0061":{"b":1},"a":2})", R"({"\u0061":1234567,"a":2})"},
      {R"({"a":{"b":1},"a":2} z)", R"({"a":1234567,"a":2} z)"},
      {R"({"a":{"b":1},"a":2,"c":[1 2]})", R"({"a":1234567,"a":2,"c":[1 2]})"},
      {R"([{"a":[1],"a":2},{"b":nul}])", R"([{"a":123,"a":2},{"b":nul}])"},
      {R"({"a" :  {"b":1} , "a" : 2})", R"({"a" :  1234567 , "a" : 2})"},
  };
  for (const auto& [text, twin] : cases)
    expectSameReading(text, twin);
}

// Qt's parser takes two raw keys of one length that agree up to a NUL character for one key;
// keys that agree up to a NUL character are taken for one here whatever follows it, so that Qt
// is never handed a repetition. The later member is kept, as Qt keeps it.
TEST(TvsJsonDocumentTest, keysThatAgreeUpToANulCharacterAreOneKey)
{
  const QByteArray nul(1, '\0');
  // Repeated in Qt's sense too: the same document as Qt's (from a text that loses nothing).
  expectSameReading("{\"a" + nul + "b\":{\"q\":1},\"a" + nul + "c\":2}",
                    "{\"a" + nul + "b\":1234567,\"a" + nul + "c\":2}");
  expectSameReading("[{\"a" + nul + "b\":[1],\"x\":0,\"a" + nul + "c\":[2]} 1]",
                    "[{\"a" + nul + "b\":123,\"x\":0,\"a" + nul + "c\":[2]} 1]");
  // The one difference: Qt keeps both of these, only the later is kept here.
  const Reading escaped = read(R"({"a\u0000x":[1],"a\u0000yz":2})", false);
  EXPECT_EQ(escaped.error, QJsonParseError::NoError);
  EXPECT_EQ(QJsonDocument::fromJson(escaped.json).object().keys(), QStringList{QString("a") + QChar(0) + "yz"});
}

// The earlier value itself is what is wrong: the text is refused where Qt refuses it (Qt stops
// before the object closes, so it drops nothing), not read as the document the later value makes.
TEST(TvsJsonDocumentTest, anErrorInsideARepeatedValueIsStillTheTextsError)
{
  const char* const texts[] = {
      R"({"a":[1 2],"a":3})",
      R"({"a":{"b" 1},"a":3})",
      R"({"a":{"b":1,},"a":3})",
      R"({"a":{"b":{"c":1},"b":[}},"a":3})",
  };
  for (const char* text : texts) {
    expectSameReading(text, text);
    EXPECT_TRUE(read(text, false).json.isEmpty()) << text;
  }
}

// Qt's parser drops a byte order mark (U+FEFF) that opens a string, so a name typed after one
// pasted from a text file lost its first character on its way through the server or a file.
// Every mark inside a string is kept here, as Qt keeps its escaped form; errors stay where Qt
// finds them in the text given, and a mark that opens the text is skipped as Qt skips it.
TEST(TvsJsonDocumentTest, aByteOrderMarkInAStringIsKept)
{
  const QByteArray mark("\xEF\xBB\xBF");
  struct Case
  {
    const char* label;
    QByteArray text;
    QByteArray asQtReadsItWithoutLoss;
  };
  const Case cases[] = {
      {"opening a value", "[\"" + mark + "x\"]", R"(["\ufeffx"])"},
      {"alone and twice", "[\"" + mark + "\",\"" + mark + mark + "\"]", R"(["\ufeff","\ufeff\ufeff"])"},
      {"opening a key", "{\"" + mark + "k\":\"" + mark + "v\",\"k\":1}", R"({"\ufeffk":"\ufeffv","k":1})"},
      // Qt's own parser leaks the array or object a repeated key drops: the first value is a number.
      {"in a repeated key", "{\"" + mark + "k\":1,\"" + mark + "k\":2}", R"({"\ufeffk":123,"\ufeffk":2})"},
      {"inside a value", "[\"a" + mark + "b\"]", "[\"a" + mark + "b\"]"},
      {"after an escaped backslash", "[\"\\\\" + mark + "\"]", R"(["\\\ufeff"])"},
      {"opening the text", mark + "[\"x\"]", "[\"x\"]"},
      {"before an error", "[\"" + mark + "\", tru]", R"(["\ufeff", tru])"},
      {"after an escaping backslash", "[\"\\" + mark + "\"]", "[\"\\" + mark + "\"]"},
      {"outside a string", "[1, " + mark + "2]", "[1, " + mark + "2]"},
      {"in an unterminated string", "[\"" + mark, "[\"" + mark},
  };
  for (const Case& c : cases) {
    const Reading ours = read(c.text, false);
    EXPECT_EQ(ours.json, read(c.asQtReadsItWithoutLoss, true).json) << c.label;
    // The mark does not move Qt's errors: they are compared with its reading of the same text.
    const Reading qt = read(c.text, true);
    EXPECT_EQ(ours.error, qt.error) << c.label;
    EXPECT_EQ(ours.offset, qt.offset) << c.label;
  }
  QJsonParseError error;
  const QJsonDocument document = parseJsonDocument("{\"" + mark + "name\":\"" + mark + "Name\"}", &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError);
  EXPECT_EQ(document.object().value(QString(QChar(0xfeff)) + "name").toString(), QString(QChar(0xfeff)) + "Name");
}

// A key that opens with a byte order mark is a key of its own, beside the key without it: the
// text sent back for an element that holds both puts each member's own text back, and a number
// the other member came with does not take the place of a text.
TEST(TvsJsonDocumentTest, aKeyOpeningWithAByteOrderMarkIsAKeyOfItsOwn)
{
  const QByteArray mark("\xEF\xBB\xBF");
  const QString markKey = QString(QChar(0xfeff)) + "near";
  struct Case
  {
    const char* label;
    QByteArray token;
    QString key;
  };
  const Case cases[] = {
      {"opening a key", "\"" + mark + "near\"", markKey},
      {"opening a key with an escape", "\"" + mark + "ne\\u0061r\"", QString(QChar(0xfeff)) + "near"},
      {"alone", "\"" + mark + "\"", QString(QChar(0xfeff))},
      {"inside a key", "\"n" + mark + "\"", QString("n") + QChar(0xfeff)},
      {"before a NUL character", "\"" + mark + "a" + QByteArray(1, '\0') + "b\"", QString(QChar(0xfeff)) + "a"},
      {"none", "\"near\"", QStringLiteral("near")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JsonDetail::decodeJsonKey(c.token), c.key) << c.label;

  const QByteArray original = "{\"" + mark + "near\":\"a text\",\"near\":-0e-400,\"far\":1e-00}";
  QByteArray readable;
  const std::vector<std::pair<int, int>> losing = JsonNumberTexts::numbersLosingText(original, readable);
  const QJsonObject read = parseJsonDocument(readable.isEmpty() ? original : readable).object();
  ASSERT_EQ(read.value(markKey).toString(), QStringLiteral("a text"));
  QByteArray sent = QJsonDocument(read).toJson();
  JsonNumberTexts::restoreMembers(sent, 0, read, original, 0, read, losing);
  const QJsonObject again = parseJsonDocument(sent).object();
  EXPECT_EQ(again.value(markKey).toString(), QStringLiteral("a text")) << sent.constData();
  EXPECT_TRUE(sent.contains("-0e-400")) << sent.constData();
  EXPECT_EQ(sent.count("-0e-400"), 1) << sent.constData();
}

// Every reader of JSON text in the product and in its fuzz targets goes through the function
// above; a direct call of Qt's parser would bring its leak back.
TEST(TvsJsonDocumentTest, noLearningContentSourceCallsQtsParserDirectly)
{
  const std::filesystem::path root(TVS_LEARNING_CONTENT_ROOT);
  ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
  std::vector<std::string> callers;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::filesystem::path& path = entry.path();
    const std::string text = path.generic_string();
    if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h") ||
        path.filename() == "TvsJsonDocument.h")
      continue;
    // The unit tests parse their own fixed texts; the fuzz targets parse outside bytes.
    if (text.find("/Tests/") != std::string::npos && text.find("/Tests/Fuzz/") == std::string::npos)
      continue;
    std::ifstream file(path);
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (content.find("QJsonDocument::fromJson(") != std::string::npos)
      callers.push_back(text);
  }
  EXPECT_TRUE(callers.empty()) << ::testing::PrintToString(callers);
}
