#include "Core/TvsCoreDefs.h"
#include "Core/TvsQLearningAction.h"
#include "Core/TvsQLearningActionMaterialization.h"
#include "Core/TvsQLearningGraph.h"
#include "Core/TvsQLearningMaterial.h"
#include "Core/TvsQSmartLearningAtom.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace Talvessa;

namespace {

const QString cId = QStringLiteral("0123456789abcdef01234567");

// A filled element of one kind, the keys its object must hold, and a factory for an empty one.
struct ElementCase
{
  const char* kind;
  std::function<std::unique_ptr<TvsQDataElement>()> make;
  std::function<void(TvsQDataElement&)> fill;
  QStringList keys;
};

// The object as it is stored: learning actions and materializations refresh their nested data.
QJsonObject storedForm(TvsQDataElement& element)
{
  if (auto* action = qobject_cast<TvsQLearningAction*>(&element))
    return action->getData();
  if (auto* materialization = qobject_cast<TvsQLearningActionMaterialization*>(&element))
    return materialization->getData();
  return element.getData();
}

void setMetadata(TvsQDataElement& element)
{
  element.setLanguages({"French", "Greek"});
  element.setEducationalLevel("Mid-level");
  element.setTypeOfContent({"Math"});
}

std::vector<ElementCase> elementCases()
{
  return {
      {"learning graph",
       [] { return std::make_unique<TvsQLearningGraph>(); },
       [](TvsQDataElement& element) {
         auto& graph = static_cast<TvsQLearningGraph&>(element);
         graph.setName("Scenario");
         graph.setDescription("Shapes");
         setMetadata(graph);
         graph.setLearningGoalNode("Goal", "g");
         graph.setSmartLearningAtomNode("Atom", "bbbbbbbbbbbbbbbbbbbbbbbb");
         graph.setEdge("e", 0.3f, "bbbbbbbbbbbbbbbbbbbbbbbb", "g");
       },
       {"_id", "creator_id", "edges", "educationlevel", "language", "lg_descr", "lg_name", "typecontent", "vertices"}},
      {"smart learning atom",
       [] { return std::make_unique<TvsQSmartLearningAtom>(); },
       [](TvsQDataElement& element) {
         auto& atom = static_cast<TvsQSmartLearningAtom&>(element);
         atom.setName("Atom");
         atom.setDescription("Counting");
         setMetadata(atom);
         atom.setLearningAction("cccccccccccccccccccccccc", "Count", 0.8f);
       },
       {"CREATOR_ID", "EDUCATIONLEVEL", "LANGUAGE", "LEARNING_ACTIONS", "SLA_DESCR", "SLA_NAME", "TYPECONTENT", "_id"}},
      {"learning action",
       [] { return std::make_unique<TvsQLearningAction>(); },
       [](TvsQDataElement& element) {
         auto& action = static_cast<TvsQLearningAction&>(element);
         action.setName("Count");
         action.setDescription("Count the apples");
         setMetadata(action);
         action.addLAOCategory("Playing_action");
         action.addSmartLearningAtom("bbbbbbbbbbbbbbbbbbbbbbbb");
         action.getMaterialization()->setConditionNode("c", {{"Global_disabilities", {"Hearing_impairment"}}});
         action.getMaterialization()->setLearningMaterialNode("m", "Book", "", {"Reading"}, {"Physical_object"});
         action.getMaterialization()->setEdge("e", "c", "m");
       },
       {"_id", "description", "educationlevel", "language", "lao_categories", "learning_action_materialization", "name",
        "slas", "typecontent"}},
      {"learning-action materialization",
       [] { return std::make_unique<TvsQLearningActionMaterialization>(); },
       [](TvsQDataElement& element) {
         auto& materialization = static_cast<TvsQLearningActionMaterialization&>(element);
         setMetadata(materialization);
         materialization.setConditionNode("c", {{"Difficulty", {"Easy"}}});
         materialization.setLearningMaterialNode("m", "Clip", "Short", {"Audio"}, {"Video"});
         materialization.setEdge("e", "c", "m");
       },
       {"_id", "content", "educationlevel", "language", "typecontent"}},
      {"learning material",
       [] { return std::make_unique<TvsQLearningMaterial>(); },
       [](TvsQDataElement& element) {
         auto& material = static_cast<TvsQLearningMaterial&>(element);
         material.setName("Clip");
         material.setDescription("Short");
         setMetadata(material);
         material.setInteractions({"Audio"});
         material.setCategories({"Video"});
       },
       {"_id", "description", "educationlevel", "identifiers", "interactions", "language", "name", "typecontent"}},
  };
}

} // namespace

TEST(TvsElementRoundTripTest, EveryKindSurvivesItsJsonFormAndALocalFile)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const ElementCase& c : elementCases()) {
    std::unique_ptr<TvsQDataElement> element = c.make();
    element->initialize(cId);
    c.fill(*element);
    const QJsonObject stored = storedForm(*element);
    EXPECT_EQ(stored.keys(), c.keys) << c.kind;

    // Through the JSON text.
    const QJsonObject parsed = QJsonDocument::fromJson(QJsonDocument(stored).toJson()).object();
    // Elements in use are initialized before they receive data (a learning action then has
    // the materialization that its nested object fills).
    std::unique_ptr<TvsQDataElement> fromText = c.make();
    fromText->initialize(cId);
    fromText->setData(parsed);
    EXPECT_TRUE(fromText->compare(element.get())) << c.kind;
    EXPECT_TRUE(element->compare(fromText.get())) << c.kind;
    EXPECT_EQ(storedForm(*fromText), stored) << c.kind;

    // Through a local file; loading it as a new element gives it a fresh identifier.
    const QString path = folder.filePath(QString::fromLatin1(c.kind) + ".json");
    ASSERT_EQ(writeJsonToFile(path, QJsonDocument(stored)), RET_SUCCESS) << c.kind;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject fromFile = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(fromFile, stored) << c.kind;

    std::unique_ptr<TvsQDataElement> loaded = c.make();
    const QString freshId = generateIdentifier();
    loaded->initialize(freshId);
    loaded->setData(fromFile);
    EXPECT_EQ(loaded->getIdentifier(), freshId) << c.kind;
    EXPECT_EQ(storedForm(*loaded).keys(), c.keys) << c.kind;
    EXPECT_FALSE(loaded->compare(element.get())) << c.kind;
    QJsonObject sameIdentifier = storedForm(*loaded);
    sameIdentifier.insert("_id", cId);
    std::unique_ptr<TvsQDataElement> relabelled = c.make();
    relabelled->initialize(cId);
    relabelled->setData(sameIdentifier);
    EXPECT_TRUE(relabelled->compare(element.get())) << c.kind;
  }
}
