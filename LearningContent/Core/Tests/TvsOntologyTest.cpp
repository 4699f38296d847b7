/*
 * Checks the data built into the program as resources and the look-ups over it: the ontology tree
 * that loadOntologyCategory and findCategory search, and the metadata value lists. readResource
 * parses the raw resource and collect flattens it, so the shape of the tree is tested apart from
 * the search functions. The name table then ties names to codes through the look-up itself, and a
 * small hand-made tree pins down the search order. The tests share no state, so they can run in
 * any order.
 */
#include "Core/TvsOntology.h"

#include "Core/TvsQDataElement.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QResource>

#include <functional>

using namespace Talvessa;

namespace {

// A resource that cannot be opened or parsed comes back as a null document, whose array() and
// object() are empty. The callers' comparisons then fail with a readable message instead of
// crashing.
QJsonDocument readResource(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QJsonDocument();
  return QJsonDocument::fromJson(file.readAll());
}

// Every category below the given ones, depth first, in document order.
void collect(const QJsonArray& categories, std::vector<QJsonObject>& all)
{
  // Elements of the passed array are added too, each before its own descendants. The recursion
  // ends by itself at a leaf: a missing CHILDREN reads as an empty array.
  for (const QJsonValue& value : categories) {
    all.push_back(value.toObject());
    collect(value.toObject().value("CHILDREN").toArray(), all);
  }
}

} // namespace

TEST(TvsOntologyTest, ResourceHoldsSixRootsAndEightyTwoCategories)
{
  const QResource resource(QStringLiteral(":/Talvessa/LAO"));
  ASSERT_TRUE(resource.isValid());
  // The stored form is checked as well as the text, since reading through QFile unpacks the data
  // and would hide a change of compression.
  EXPECT_EQ(resource.compressionAlgorithm(), QResource::ZlibCompression);

  const QJsonArray roots = readResource(":/Talvessa/LAO").array();
  QStringList rootNames;
  for (const QJsonValue& root : roots)
    rootNames << root.toObject().value("CATEGORY_NAME").toString();
  // Comparing string lists makes the order of the roots count, which matters because the search
  // takes the first match in document order.
  EXPECT_EQ(rootNames, (QStringList{"Actuator", "Context", "Learning_action", "Learning_material",
                                    "Learning_material_identifier", "Difficulty"}));
  std::vector<QJsonObject> all;
  collect(roots, all);
  // The roots are part of this number. It is one more than the 81 names of the table below because
  // Video stands in the tree twice.
  EXPECT_EQ(all.size(), 82u);
  for (const QJsonObject& category : all) {
    EXPECT_EQ(category.value("CATEGORY_ID").toString().size(), 4);
    // QJsonObject returns its keys sorted, so this compares the set of keys and not their order in
    // the file. A fourth key, or a category without a name, fails.
    EXPECT_TRUE(category.keys() == (QStringList{"CATEGORY_ID", "CATEGORY_NAME"}) ||
                category.keys() == (QStringList{"CATEGORY_ID", "CATEGORY_NAME", "CHILDREN"}));
  }
}

TEST(TvsOntologyTest, EveryNameFindsItsCode)
{
  struct Case
  {
    const char* name;
    const char* code;
  };
  // Video occurs twice: the first in document order (under Digital_material) wins.
  const std::vector<Case> cases = {
      {"Actuator", "0001"},
      {"Activity_agent", "0002"},
      {"Fixed_activity_agent", "0008"},
      {"Fixed_robot", "0016"},
      {"Moveable_activity_agent", "0009"},
      {"Moving_robot", "0017"},
      {"Nao", "0019"},
      {"Turltebot", "0020"},
      {"Audio_agent", "0003"},
      {"Audio_player", "0010"},
      {"Audiovisual_agent", "0004"},
      {"Interactive_audiovisual_agent", "0005"},
      {"Desktop-Laptop", "0018"},
      {"Interactive_white_board", "0011"},
      {"Mobile_agent", "0006"},
      {"Smartphone", "0013"},
      {"Tablet", "0014"},
      {"Smart_TV", "0012"},
      {"Passive_audiovisual_agent", "0022"},
      {"Conventional_tv", "0023"},
      {"Visual_agent", "0007"},
      {"Projector", "0015"},
      {"Context", "1000"},
      {"Learner", "1001"},
      {"Standard_learner", "1005"},
      {"With_learning_disabilities", "1006"},
      {"With_physical_disabilities", "1007"},
      {"Learning_environment", "1002"},
      {"Area", "1003"},
      {"Auditorium", "1008"},
      {"Classroom", "1009"},
      {"Lab", "1010"},
      {"Learners_room", "1011"},
      {"Living_room", "1012"},
      {"Establishment", "1004"},
      {"Workplace", "1013"},
      {"Open_air_establishment", "1014"},
      {"Home", "1015"},
      {"School", "1016"},
      {"Global_disabilities", "1005"},
      {"Tactile_impairment", "1017"},
      {"Mobility_impairment", "1018"},
      {"Writing_impairment", "1019"},
      {"Speech_impairment", "1020"},
      {"Visual_impairment", "1021"},
      {"Reading_impairment", "1022"},
      {"Hearing_impairment", "1023"},
      {"Learning_action", "2000"},
      {"Displaying_action", "2003"},
      {"Movement", "2001"},
      {"Self_motion", "2002"},
      {"Component_positioning", "2007"},
      {"Self_positioning", "2008"},
      {"Vibration", "2009"},
      {"Transitive_movement", "2006"},
      {"Playback_action", "2004"},
      {"Playing_action", "2005"},
      {"Learning_material", "3000"},
      {"Digital_material", "3001"},
      {"Digital_exercise", "3003"},
      {"Digital_game", "3004"},
      {"Digital_object", "3005"},
      {"Image", "3006"},
      {"Sound", "3007"},
      {"Video", "3008"},
      {"Physical_material", "3002"},
      {"Physical_exercise", "3009"},
      {"Physical_game", "3010"},
      {"Physical_object", "3011"},
      {"Learning_material_identifier", "4000"},
      {"Digital_code", "4001"},
      {"Filename", "4003"},
      {"URL", "4004"},
      {"Physical_code", "4002"},
      {"Barcode", "4005"},
      {"QRCode", "4006"},
      {"RFID", "4007"},
      {"Difficulty", "5000"},
      {"Easy", "5001"},
      {"Medium", "5002"},
      {"Hard", "5003"},
  };
  // Guards the table against a row lost in an edit; a new category in the resource needs a row
  // here and a new total.
  ASSERT_EQ(cases.size(), 81u);
  for (const Case& c : cases) {
    // Starts empty for each name, so a result left over from the previous row cannot pass for this
    // one.
    QJsonObject category;
    ASSERT_EQ(loadOntologyCategory(QString::fromLatin1(c.name), category), RET_SUCCESS) << c.name;
    // Codes are texts with leading zeros and are not unique: Standard_learner and
    // Global_disabilities both carry 1005. A name therefore identifies a category where a code
    // would not.
    EXPECT_EQ(category.value("CATEGORY_ID").toString(), QString::fromLatin1(c.code)) << c.name;
    EXPECT_EQ(category.value("CATEGORY_NAME").toString(), QString::fromLatin1(c.name));
  }
}

TEST(TvsOntologyTest, SubtreesAndMisses)
{
  QJsonObject actuator;
  ASSERT_EQ(loadOntologyCategory("Actuator", actuator), RET_SUCCESS);
  std::vector<QJsonObject> descendants;
  collect(actuator.value("CHILDREN").toArray(), descendants);
  // Counts all levels below Actuator: its rows in the name table number 22, and the root itself is
  // not among its descendants.
  EXPECT_EQ(descendants.size(), 21u);

  QJsonObject disabilities;
  ASSERT_EQ(loadOntologyCategory("Global_disabilities", disabilities), RET_SUCCESS);
  EXPECT_EQ(disabilities.value("CATEGORY_ID").toString(), QStringLiteral("1005"));
  // Only direct children are counted here, unlike the flattened count for Actuator.
  EXPECT_EQ(disabilities.value("CHILDREN").toArray().size(), 5);

  QJsonObject hard;
  ASSERT_EQ(loadOntologyCategory("Hard", hard), RET_SUCCESS);
  // A leaf lacks the key altogether; it does not carry an empty array.
  EXPECT_FALSE(hard.contains("CHILDREN"));

  // One marked object goes through all the misses in turn, so the last comparison shows that none
  // of them wrote to the output argument.
  const QJsonObject untouched{{"kept", true}};
  QJsonObject category = untouched;
  // Names match by exact case, and a code is not accepted in place of a name.
  EXPECT_EQ(loadOntologyCategory("actuator", category), RET_NOT_FOUND);
  EXPECT_EQ(loadOntologyCategory("0001", category), RET_NOT_FOUND);
  EXPECT_EQ(loadOntologyCategory("", category), RET_NOT_FOUND);
  // An empty tree is an ordinary miss, not an error of its own.
  EXPECT_EQ(findCategory(QJsonArray(), "Actuator", category), RET_NOT_FOUND);
  EXPECT_EQ(category, untouched);
}

TEST(TvsOntologyTest, SearchIsDepthFirstInDocumentOrder)
{
  // Leaves CHILDREN out for a leaf, which is the form the resource uses too.
  auto node = [](const char* id, const char* name, QJsonArray children = {}) {
    QJsonObject category{{"CATEGORY_ID", id}, {"CATEGORY_NAME", name}};
    if (!children.isEmpty())
      category.insert("CHILDREN", children);
    return category;
  };
  // The deep "X" under the first root comes before the shallow "X" of the second root.
  const QJsonArray tree{node("1", "A", {node("2", "B", {node("3", "X")})}), node("4", "X"), 5};
  // The bare 5 at the end of the tree is no object; the look-ups must succeed with it present.
  QJsonObject found;
  ASSERT_EQ(findCategory(tree, "X", found), RET_SUCCESS);
  // The walk goes 1, 2, 3 and stops there; a search level by level would have returned 4.
  EXPECT_EQ(found.value("CATEGORY_ID").toString(), QStringLiteral("3"));
  ASSERT_EQ(findCategory(tree, "B", found), RET_SUCCESS);
  // The result carries its whole subtree, so B still holds its one child. The earlier result in
  // the same variable has been replaced.
  EXPECT_EQ(found.value("CHILDREN").toArray().size(), 1);
}

TEST(TvsMetadataDefinitionTest, BuiltInValueLists)
{
  const QResource resource(QStringLiteral(":/Talvessa/Metadata"));
  ASSERT_TRUE(resource.isValid());
  EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression);
  const QJsonObject metadata = readResource(":/Talvessa/Metadata").object();
  // Key order is ignored when objects are compared, but the order of the values inside each list
  // counts.
  EXPECT_EQ(metadata, (QJsonObject{{"Language", QJsonArray{"French", "English", "Spanish", "Greek", "Italian"}},
                                   {"Educational Level", QJsonArray{"Basic", "Elementary", "Mid-level", "Advanced"}},
                                   {"Type of Content", QJsonArray{"Math"}}}));
  // The stored text lists the categories in their fixed order.
  QFile file(QStringLiteral(":/Talvessa/Metadata"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  // Starting below zero makes position 0 acceptable for the first category. A category that is
  // absent gives -1, which is never greater than the previous position, so one comparison covers
  // both presence and order.
  int previous = -1;
  for (const QString& category : TvsQDataElement::msMetadataCategoryList) {
    // The quotes keep a category from matching inside a longer text.
    const int position = text.indexOf("\"" + category.toUtf8() + "\"");
    EXPECT_GT(position, previous) << category.toStdString();
    previous = position;
  }
}
