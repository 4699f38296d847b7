/*
 * Tests the base element that wraps a JSON object: how its identifier is fixed, how typed getters
 * read the keys, how setters write them and signal, and how two elements compare. Data goes in
 * through setData or a setter and is checked through both the getters and getData, so that the
 * stored JSON and the view of it cannot drift apart. Each test builds its own elements; the two
 * constants exist to tell a kept identifier from a replaced one.
 */
#include "Core/TvsQDataElement.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <memory>

using namespace Talvessa;

namespace {

const QString cFirstId = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaa");
const QString cSecondId = QStringLiteral("bbbbbbbbbbbbbbbbbbbbbbbb");

} // namespace

TEST(TvsQDataElementTest, ConstructedEmptyAndUncommitted)
{
  TvsQDataElement element;
  EXPECT_TRUE(element.getData().isEmpty());
  EXPECT_FALSE(element.isCommited());
  EXPECT_EQ(element.parent(), nullptr);
  element.setCommited(true);
  EXPECT_TRUE(element.isCommited());
  // The categories are there before any data is set, and their order counts in this comparison.
  EXPECT_EQ(element.getMetadataCategories(), (QStringList{"Language", "Educational Level", "Type of Content"}));
}

TEST(TvsQDataElementTest, InitializeRunsOnce)
{
  TvsQDataElement element;
  element.initialize(cFirstId);
  element.initialize(cSecondId);
  // The second call is ignored without an error, so an element cannot change identity once it has
  // been given one.
  EXPECT_EQ(element.getIdentifier(), cFirstId);
}

TEST(TvsQDataElementTest, SetDataKeepsAnExistingIdentifier)
{
  TvsQDataElement element;
  element.initialize(cFirstId);
  // The incoming object names another identifier. The element's own one wins, in the getter and in
  // the stored JSON alike, while the other keys, unknown ones included, are taken over.
  element.setData(QJsonObject{{"_id", cSecondId}, {"name", "N"}, {"extra", 3}});
  EXPECT_EQ(element.getIdentifier(), cFirstId);
  EXPECT_EQ(element.getData().value("_id").toString(), cFirstId);
  EXPECT_EQ(element.getName(), QStringLiteral("N"));
  EXPECT_EQ(element.getData().value("extra").toInt(), 3);

  TvsQDataElement fresh;
  // Without an identifier of its own, an element adopts the one in the data.
  fresh.setData(QJsonObject{{"_id", cSecondId}});
  EXPECT_EQ(fresh.getIdentifier(), cSecondId);
  EXPECT_EQ(TvsQDataElement::retrieveIdentifier(fresh.getData()), cSecondId);
  // A number is not converted to text: a mistyped identifier counts as none.
  EXPECT_EQ(TvsQDataElement::retrieveIdentifier(QJsonObject{{"_id", 12}}), QString());
}

TEST(TvsQDataElementTest, ReadsMistypedKeysAsEmpty)
{
  struct Case
  {
    const char* label;
    QJsonValue language;
    QStringList expected;
  };
  // A list is read only from an array. A lone text or an object gives an empty list, while a
  // number or boolean inside an array is turned into its text, as 3 becomes "3".
  const std::vector<Case> cases = {
      {"single string", QJsonValue("fr"), {}},
      {"mixed array", QJsonArray{"fr", 3}, {"fr", "3"}},
      {"boolean element", QJsonArray{true, "en"}, {"true", "en"}},
      {"object", QJsonObject{{"a", "b"}}, {}},
      {"missing", QJsonValue(QJsonValue::Undefined), {}},
  };
  for (const Case& c : cases) {
    TvsQDataElement element;
    // Both single-text keys are mistyped in every case, a number and an array, and must read as
    // empty next to whatever the lists hold.
    QJsonObject data{{"name", 5}, {"educationlevel", QJsonArray{"x"}}};
    // The undefined value stands for a key left out of the data, so it is not inserted.
    if (!c.language.isUndefined()) {
      data.insert("language", c.language);
      data.insert("typecontent", c.language);
    }
    element.setData(data);
    EXPECT_EQ(element.getLanguages(), c.expected) << c.label;
    EXPECT_EQ(element.getTypeOfContent(), c.expected) << c.label;
    EXPECT_EQ(element.getName(), QString()) << c.label;
    EXPECT_EQ(element.getEducationalLevel(), QString()) << c.label;
  }
}

TEST(TvsQDataElementTest, SettersWriteTheirKeysAndSignalEachCall)
{
  TvsQDataElement element;
  QStringList log;
  QObject::connect(&element, &TvsQDataElement::nameChanged, [&](const TvsQDataElement* sender, const QString& value) {
    // The signal passes the element itself, which lets one receiver serve several elements.
    EXPECT_EQ(sender, &element);
    log << "name:" + value;
  });
  QObject::connect(&element, &TvsQDataElement::languagesChanged,
                   [&](const TvsQDataElement*, const QStringList& value) { log << "lang:" + value.join(','); });
  QObject::connect(&element, &TvsQDataElement::typeOfContentChanged,
                   [&](const TvsQDataElement*, const QStringList& value) { log << "type:" + value.join(','); });
  QObject::connect(&element, &TvsQDataElement::educationLevelChanged,
                   [&](const TvsQDataElement*, const QString& value) { log << "level:" + value; });

  element.setName("A");
  // Setting the same name again still signals; receivers cannot take a signal as proof that the
  // value differs.
  element.setName("A");
  element.setLanguages({"French", "English"});
  element.setTypeOfContent({"Math"});
  element.setEducationalLevel("Basic");
  EXPECT_EQ(log, (QStringList{"name:A", "name:A", "lang:French,English", "type:Math", "level:Basic"}));
  // Exactly four keys are stored. No "_id" appears, because this element was never given one.
  EXPECT_EQ(element.getData(), (QJsonObject{{"name", "A"},
                                            {"language", QJsonArray{"French", "English"}},
                                            {"typecontent", QJsonArray{"Math"}},
                                            {"educationlevel", "Basic"}}));
}

TEST(TvsQDataElementTest, CompareUsesTheReadKeysOnly)
{
  // Elements are handed out through pointers, as a QObject cannot be copied.
  auto make = [](const QJsonObject& data) {
    auto element = std::make_unique<TvsQDataElement>();
    element->setData(data);
    return element;
  };
  const QJsonObject base{{"_id", cFirstId},
                         {"name", "N"},
                         {"educationlevel", "Basic"},
                         {"language", QJsonArray{"French", "English"}},
                         {"typecontent", QJsonArray{"Math"}}};
  auto reference = make(base);
  // Null is a valid argument and equals nothing.
  EXPECT_FALSE(reference->compare(nullptr));

  struct Case
  {
    const char* label;
    const char* key;
    QJsonValue value;
    bool equal;
  };
  // Each row changes or adds one key of the base object. Keys without a getter do not count,
  // whereas the order inside a list does.
  const std::vector<Case> cases = {
      {"extra key", "unread", 1, true},
      {"committed flag and other keys", "creator_id", "x", true},
      {"identifier", "_id", cSecondId, false},
      {"name", "name", "M", false},
      {"level", "educationlevel", "Advanced", false},
      {"language order", "language", QJsonArray{"English", "French"}, false},
      {"type of content", "typecontent", QJsonArray{}, false},
  };
  for (const Case& c : cases) {
    QJsonObject changed = base;
    changed.insert(c.key, c.value);
    auto other = make(changed);
    // Set on one side only, so every row also shows that the flag plays no part in the result.
    other->setCommited(true);
    EXPECT_EQ(reference->compare(other.get()), c.equal) << c.label;
    // Asked from both sides, since the answer must not depend on which element is the receiver.
    EXPECT_EQ(other->compare(reference.get()), c.equal) << c.label;
  }
}
