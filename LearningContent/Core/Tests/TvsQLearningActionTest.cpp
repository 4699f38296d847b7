#include "Core/TvsQLearningAction.h"

#include "Core/TvsCoreDefs.h"
#include "Core/TvsQLearningActionMaterialization.h"
#include "Core/TvsQLearningMaterial.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <functional>
#include <memory>

using namespace Talvessa;

namespace {

const QString cActionId = QStringLiteral("0123456789abcdef01234567");

} // namespace

TEST(TvsQLearningActionTest, InitializeCreatesTheNestedMaterialization)
{
  TvsQLearningAction action;
  EXPECT_EQ(action.getMaterialization(), nullptr);
  action.initialize(cActionId);
  TvsQLearningActionMaterialization* materialization = action.getMaterialization();
  ASSERT_NE(materialization, nullptr);
  action.initialize(QStringLiteral("ffffffffffffffffffffffff"));
  EXPECT_EQ(action.getMaterialization(), materialization);

  const QJsonObject& data = action.getData();
  EXPECT_EQ(data.value("lao_categories"), QJsonValue(QJsonArray()));
  EXPECT_FALSE(data.contains("slas"));
  const QJsonObject nested = data.value("learning_action_materialization").toObject();
  EXPECT_TRUE(isValidIdentifier(nested.value("_id").toString()));
  EXPECT_EQ(nested.value("_id").toString(), materialization->getIdentifier());
  EXPECT_NE(materialization->getIdentifier(), cActionId);
  EXPECT_TRUE(nested.value("content").isString());
}

TEST(TvsQLearningActionTest, SetDataPassesTheNestedObjectOn)
{
  TvsQLearningAction action;
  action.initialize(cActionId);
  const QString materializationId = action.getMaterialization()->getIdentifier();
  action.getMaterialization()->setConditionNode("c", {{"Learner", {"Standard_learner"}}});

  action.setData(QJsonObject{{"_id", "ffffffffffffffffffffffff"}, {"name", "Loaded"}});
  EXPECT_EQ(action.getIdentifier(), cActionId);
  EXPECT_EQ(action.getName(), QStringLiteral("Loaded"));
  // No nested object: an empty materialization that keeps its identifier.
  EXPECT_EQ(action.getMaterialization()->getIdentifier(), materializationId);
  EXPECT_TRUE(action.getMaterialization()->getConditionNodes().isEmpty());

  // A nested object replaces the materialization's graph.
  TvsQLearningAction source;
  source.initialize(QStringLiteral("eeeeeeeeeeeeeeeeeeeeeeee"));
  source.getMaterialization()->setConditionNode("c2", {{"Difficulty", {"Easy"}}});
  action.setData(source.getData());
  EXPECT_EQ(action.getMaterialization()->getConditionNodes().size(), 1);
  EXPECT_EQ(action.getMaterialization()->getIdentifier(), source.getMaterialization()->getIdentifier());
}

TEST(TvsQLearningActionTest, UnchangedCopyComparesEqualToItsSource)
{
  // As the data model makes a server copy and a working copy: each is initialized (with a
  // materialization of its own) and then given the other's object.
  TvsQLearningAction base;
  base.initialize(cActionId);
  base.setData(QJsonObject{
      {"_id", cActionId},
      {"name", "Sort the shapes"},
      {"learning_action_materialization", QJsonObject{{"_id", "abcabcabcabcabcabcabcabc"}, {"content", ""}}}});
  TvsQLearningAction copy;
  copy.initialize(cActionId);
  copy.setData(base.getData());
  EXPECT_EQ(base.getMaterialization()->getIdentifier(), QStringLiteral("abcabcabcabcabcabcabcabc"));
  EXPECT_EQ(copy.getMaterialization()->getIdentifier(), QStringLiteral("abcabcabcabcabcabcabcabc"));
  EXPECT_TRUE(copy.compare(&base));
  EXPECT_TRUE(base.compare(&copy));
  copy.getMaterialization()->setConditionNode("c", {});
  EXPECT_FALSE(copy.compare(&base));
}

TEST(TvsQLearningActionTest, NonConstGetDataRefreshesTheNestedObject)
{
  TvsQLearningAction action;
  action.initialize(cActionId);
  const TvsQDataElement& asBase = action;
  const QJsonObject before = asBase.getData().value("learning_action_materialization").toObject();

  action.getMaterialization()->setLearningMaterialNode("m", "Video", "", {"Audio"}, {});
  EXPECT_EQ(asBase.getData().value("learning_action_materialization").toObject(), before);

  const QJsonObject refreshed = action.getData().value("learning_action_materialization").toObject();
  EXPECT_NE(refreshed, before);
  TvsQLearningActionMaterialization copy;
  copy.setData(refreshed);
  EXPECT_EQ(copy.getLearningMaterialNodes().size(), 1);
  EXPECT_EQ(asBase.getData().value("learning_action_materialization").toObject(), refreshed);
}

TEST(TvsQLearningActionTest, ListsAlwaysSignal)
{
  TvsQLearningAction action;
  action.initialize(cActionId);
  QStringList log;
  QObject::connect(&action, &TvsQLearningAction::laoCategoryAdded,
                   [&](const TvsQLearningAction*, const QString& v) { log << "+cat:" + v; });
  QObject::connect(&action, &TvsQLearningAction::laoCategoryRemoved,
                   [&](const TvsQLearningAction*, const QString& v) { log << "-cat:" + v; });
  QObject::connect(&action, &TvsQLearningAction::smartLearningAtomAdded,
                   [&](const TvsQLearningAction*, const QString& v) { log << "+sla:" + v; });
  QObject::connect(&action, &TvsQLearningAction::smartLearningAtomRemoved,
                   [&](const TvsQLearningAction*, const QString& v) { log << "-sla:" + v; });
  QObject::connect(&action, &TvsQLearningAction::descriptionChanged,
                   [&](const TvsQLearningAction*, const QString& v) { log << "desc:" + v; });

  EXPECT_TRUE(action.addLAOCategory("Movement"));
  EXPECT_TRUE(action.addLAOCategory("Movement"));
  EXPECT_TRUE(action.addLAOCategory("movement"));
  EXPECT_TRUE(action.removeLAOCategory("Absent"));
  action.removeSmartLearningAtom("s0");
  action.addSmartLearningAtom("s1");
  action.addSmartLearningAtom("s2");
  action.removeSmartLearningAtom("s1");
  action.setDescription("Described");
  EXPECT_EQ(log, (QStringList{"+cat:Movement", "+cat:Movement", "+cat:movement", "-cat:Absent", "-sla:s0", "+sla:s1",
                              "+sla:s2", "-sla:s1", "desc:Described"}));
  EXPECT_EQ(action.getLAOCategories(), (QStringList{"Movement", "movement"}));
  EXPECT_EQ(action.getSmartLearningAtoms(), QStringList{"s2"});
  EXPECT_EQ(action.getDescription(), QStringLiteral("Described"));

  // Removing from a missing key leaves an empty array behind.
  TvsQLearningAction bare;
  bare.removeSmartLearningAtom("x");
  EXPECT_EQ(bare.getData().value("slas"), QJsonValue(QJsonArray()));
}

TEST(TvsQLearningActionTest, CompareIncludesOrderedListsAndMaterialization)
{
  TvsQLearningAction action;
  action.initialize(cActionId);
  action.addLAOCategory("A");
  action.addLAOCategory("B");
  action.addSmartLearningAtom("s1");

  TvsQLearningAction loaded;
  loaded.initialize(cActionId);
  loaded.setData(action.getData());
  EXPECT_TRUE(action.compare(&loaded));

  struct Case
  {
    const char* label;
    std::function<void(TvsQLearningAction&)> change;
  };
  const std::vector<Case> cases = {
      {"category order",
       [](TvsQLearningAction& a) {
         a.removeLAOCategory("A");
         a.addLAOCategory("A");
       }},
      {"atom added", [](TvsQLearningAction& a) { a.addSmartLearningAtom("s2"); }},
      {"description", [](TvsQLearningAction& a) { a.setDescription("x"); }},
      {"materialization", [](TvsQLearningAction& a) { a.getMaterialization()->setConditionNode("c", {}); }},
  };
  for (const Case& c : cases) {
    TvsQLearningAction changed;
    changed.initialize(cActionId);
    changed.setData(action.getData());
    c.change(changed);
    EXPECT_FALSE(action.compare(&changed)) << c.label;
  }
}

// The lists as another tool may store them, and where they are created.
TEST(TvsQLearningActionTest, ListsReadTextsAndAreCreatedWhereMissing)
{
  TvsQLearningAction action;
  action.setData(QJsonObject{{"_id", cActionId},
                             {"lao_categories", QJsonArray{"Movement", 3, true, QJsonValue(), "Movement"}},
                             {"slas", "not a list"}});
  // Elements that are not texts read as empty texts; a value that is no array as no list.
  EXPECT_EQ(action.getLAOCategories(), (QStringList{"Movement", "", "", "", "Movement"}));
  EXPECT_TRUE(action.getSmartLearningAtoms().isEmpty());

  // Adding to a key that holds no array makes it one with the item.
  action.addSmartLearningAtom("s1");
  EXPECT_EQ(action.getData().value("slas"), QJsonValue(QJsonArray{"s1"}));
  TvsQLearningAction bare;
  bare.addLAOCategory("Playback_action");
  EXPECT_EQ(bare.getData().value("lao_categories"), QJsonValue(QJsonArray{"Playback_action"}));
  // An item already listed is not listed twice.
  bare.addLAOCategory("Playback_action");
  EXPECT_EQ(bare.getLAOCategories(), QStringList{"Playback_action"});

  // Not initialized, an action has no materialization: its nested object stays as it came, and
  // the comparison leaves it out.
  const QJsonObject nested{{"_id", "abcabcabcabcabcabcabcabc"}, {"content", "kept as it came"}};
  TvsQLearningAction unready;
  unready.setData(QJsonObject{{"_id", cActionId}, {"learning_action_materialization", nested}});
  EXPECT_EQ(unready.getMaterialization(), nullptr);
  EXPECT_EQ(unready.getData().value("learning_action_materialization"), QJsonValue(nested));
  TvsQLearningAction initialized;
  initialized.initialize(cActionId);
  initialized.getMaterialization()->setConditionNode("c", {});
  QJsonObject unreadyData = initialized.getData();
  unreadyData.insert("learning_action_materialization", nested);
  unready.setData(unreadyData);
  EXPECT_TRUE(unready.compare(&initialized));
  EXPECT_FALSE(initialized.compare(&unready));

  // Another kind of element with the same base keys is not the same learning action.
  TvsQDataElement element;
  element.setData(initialized.getData());
  EXPECT_TRUE(element.compare(&initialized));
  EXPECT_FALSE(initialized.compare(&element));
}

TEST(TvsQLearningMaterialTest, CategoriesFromEveryIdentifierObject)
{
  TvsQLearningMaterial material;
  material.setData(
      QJsonObject{{"_id", "0123456789abcdef01234567"},
                  {"interactions", QJsonArray{"Audio", 2}},
                  {"identifiers", QJsonArray{QJsonObject{{"lao_categories", QJsonArray{"A", "B"}}, {"URL", "http://x"}},
                                             QJsonObject{{"lao_categories", QJsonArray{"B"}}}}}});
  EXPECT_EQ(material.getCategories(), (QStringList{"A", "B", "B"}));
  EXPECT_EQ(material.getInteractions(), (QStringList{"Audio", "2"}));

  material.setCategories({"Video", "Sound"});
  EXPECT_EQ(material.getCategories(), (QStringList{"Video", "Sound"}));
  material.setInteractions({"Reading"});
  EXPECT_EQ(material.getData().value("interactions"), QJsonValue(QJsonArray{"Reading"}));

  int changes = 0;
  QObject::connect(&material, &TvsQLearningMaterial::descriptionChanged,
                   [&](const TvsQLearningMaterial*, const QString&) { ++changes; });
  material.setDescription("D");
  EXPECT_EQ(changes, 1);

  TvsQLearningMaterial other;
  other.setData(material.getData());
  EXPECT_TRUE(material.compare(&other));
  other.setInteractions({});
  EXPECT_TRUE(material.compare(&other));
  other.setDescription("E");
  EXPECT_FALSE(material.compare(&other));
  TvsQLearningAction action;
  action.setData(material.getData());
  EXPECT_FALSE(material.compare(&action));
}
