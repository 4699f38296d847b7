/*
 * Fills sample elements, turns them into their stored JSON objects and checks that the JSON text
 * and a local file bring the same content back. Two tables drive this: one pairs each kind with a
 * maker, a filler and its expected keys, the other with a writer and a reader for author texts. An
 * element is made, then initialized with an identifier, then filled or given data, and the
 * learning action needs that order. The last test uses no table: it switches the process-wide
 * default locale and checks how weights and degrees are written and read.
 */
#include "Core/TvsCoreDefs.h"
#include "Core/TvsJsonDocument.h"
#include "Core/TvsQLearningAction.h"
#include "Core/TvsQLearningActionMaterialization.h"
#include "Core/TvsQLearningGraph.h"
#include "Core/TvsQLearningMaterial.h"
#include "Core/TvsQSmartLearningAtom.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace Talvessa;

namespace {

// Originals and their copies are initialized with this one identifier, because compare() treats
// elements with different identifiers as different.
const QString cId = QStringLiteral("0123456789abcdef01234567");

// A filled element of one kind, the keys its object must hold, and a factory for an empty one.
struct ElementCase
{
  // Labels failures, and in the first test also names the file, as in "learning graph.json", so it
  // must be unique and usable as a file name.
  const char* kind;
  std::function<std::unique_ptr<TvsQDataElement>()> make;
  std::function<void(TvsQDataElement&)> fill;
  // Must be in the order QJsonObject::keys() returns, which is sorted by character code: capitals
  // come before the underscore and the underscore before small letters. So "_id" ends the list of
  // the smart learning atom but starts the others. Keys that no filler sets, such as "creator_id",
  // are expected too.
  QStringList keys;
};

// The object as it is stored: learning actions and materializations refresh their nested data.
QJsonObject storedForm(TvsQDataElement& element)
{
  // The cast gives null for other kinds, so they fall through to the next test. Calling getData()
  // through the concrete type makes its lookup start in that class instead of in the base class.
  if (auto* action = qobject_cast<TvsQLearningAction*>(&element))
    return action->getData();
  if (auto* materialization = qobject_cast<TvsQLearningActionMaterialization*>(&element))
    return materialization->getData();
  // Reached by graphs, smart learning atoms and learning materials.
  return element.getData();
}

// Two languages but a single content type, so that a list with more than one entry also has to
// keep its entries and their order.
void setMetadata(TvsQDataElement& element)
{
  element.setLanguages({"French", "Greek"});
  element.setEducationalLevel("Mid-level");
  element.setTypeOfContent({"Math"});
}

// The fillers downcast with static_cast, which checks nothing at run time, so make and fill of one
// entry must name the same class.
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
         // Both nodes are set before the edge, which refers to them by the identifiers given here.
         // The weight 0.3f has no exact binary form, so its stored text must read back to a value
         // that is written as the same text again.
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
         // The pointer is used without a check, so this filler may only run after initialize(),
         // which is what gives the action its materialization.
         action.getMaterialization()->setConditionNode("c", {{"Global_disabilities", {"Hearing_impairment"}}});
         // The description is left empty here, while the materialization entry below uses "Short",
         // so both an empty and a filled one make the trip.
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

// For each kind the original is compared with three others: one read from JSON text under the same
// identifier, one loaded from a file under a new identifier, and one that gets the old identifier
// back.
TEST(TvsElementRoundTripTest, EveryKindSurvivesItsJsonFormAndALocalFile)
{
  // Removes the folder and the files in it when the test function is left, also when an ASSERT
  // leaves it early.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const ElementCase& c : elementCases()) {
    std::unique_ptr<TvsQDataElement> element = c.make();
    element->initialize(cId);
    c.fill(*element);
    const QJsonObject stored = storedForm(*element);
    // Compares the whole list, so an added key fails just like a lost one; a new stored field
    // needs its key in the table above.
    EXPECT_EQ(stored.keys(), c.keys) << c.kind;

    // Through the JSON text.
    const QJsonObject parsed = QJsonDocument::fromJson(QJsonDocument(stored).toJson()).object();
    // Elements in use are initialized before they receive data (a learning action then has
    // the materialization that its nested object fills).
    std::unique_ptr<TvsQDataElement> fromText = c.make();
    fromText->initialize(cId);
    fromText->setData(parsed);
    // Asked in both directions, because a comparison that only looked up its own entries in the
    // other element would miss extra ones on the other side.
    EXPECT_TRUE(fromText->compare(element.get())) << c.kind;
    EXPECT_TRUE(element->compare(fromText.get())) << c.kind;
    // Also catches a difference in the stored data that compare() might not look at.
    EXPECT_EQ(storedForm(*fromText), stored) << c.kind;

    // Through a local file; loading it as a new element gives it a fresh identifier.
    const QString path = folder.filePath(QString::fromLatin1(c.kind) + ".json");
    ASSERT_EQ(writeJsonToFile(path, QJsonDocument(stored)), RET_SUCCESS) << c.kind;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject fromFile = QJsonDocument::fromJson(file.readAll()).object();
    // Checked before any element is loaded, so that a fault in writing or reading the file is told
    // apart from one in setData().
    EXPECT_EQ(fromFile, stored) << c.kind;

    std::unique_ptr<TvsQDataElement> loaded = c.make();
    const QString freshId = generateIdentifier();
    loaded->initialize(freshId);
    loaded->setData(fromFile);
    // The object read from the file carries an "_id" as well, yet setData() must leave the
    // identifier from initialize() in place.
    EXPECT_EQ(loaded->getIdentifier(), freshId) << c.kind;
    EXPECT_EQ(storedForm(*loaded).keys(), c.keys) << c.kind;
    // The new identifier alone has to make the elements differ. The relabelled copy below, equal
    // in spite of taking the same route, shows that nothing else did.
    EXPECT_FALSE(loaded->compare(element.get())) << c.kind;
    QJsonObject sameIdentifier = storedForm(*loaded);
    // The old identifier goes into the object and into initialize(), so the data and the element
    // agree on it before the comparison.
    sameIdentifier.insert("_id", cId);
    std::unique_ptr<TvsQDataElement> relabelled = c.make();
    relabelled->initialize(cId);
    relabelled->setData(sameIdentifier);
    EXPECT_TRUE(relabelled->compare(element.get())) << c.kind;
  }
}

namespace {

// One kind of element: every text an author writes into it set to one text, and every text
// read back, in a fixed order.
struct TextCase
{
  const char* kind;
  std::function<std::unique_ptr<TvsQDataElement>()> make;
  // Puts the same text in every place, so the test can check each text read back against a single
  // value.
  std::function<void(TvsQDataElement&, const QString&)> write;
  // The order has to be fixed because lists from two elements are compared position by position.
  std::function<QStringList(const TvsQDataElement&)> read;
};

// Each list gets exactly one entry, so the three fields come back as three texts.
void writeMetadataTexts(TvsQDataElement& element, const QString& text)
{
  element.setLanguages({text});
  element.setEducationalLevel(text);
  element.setTypeOfContent({text});
}

// Languages come first, then the level, then the content types. The level is wrapped in a list of
// its own so that the three parts can be joined.
QStringList readMetadataTexts(const TvsQDataElement& element)
{
  return element.getLanguages() + QStringList{element.getEducationalLevel()} + element.getTypeOfContent();
}

// Flattens the nodes into one list. With the one condition and the one material written by the
// learning action's case, that is six texts: the condition's key and value, then label,
// description, interaction and category.
QStringList readMaterializationTexts(const TvsQLearningActionMaterialization& materialization)
{
  QStringList texts;
  for (const auto& condition : materialization.getConditionNodes())
    for (auto it = condition.conditions.cbegin(); it != condition.conditions.cend(); ++it)
      texts << it.key() << it.value();
  for (const auto& material : materialization.getLearningMaterialNodes())
    texts << material.label << material.description << material.interactions << material.laoCategories;
  return texts;
}

// The materialization has no entry of its own; its texts are written and read through the learning
// action that holds it.
std::vector<TextCase> textCases()
{
  return {
      {"learning graph", [] { return std::make_unique<TvsQLearningGraph>(); },
       [](TvsQDataElement& element, const QString& text) {
         auto& graph = static_cast<TvsQLearningGraph&>(element);
         graph.setName(text);
         graph.setDescription(text);
         writeMetadataTexts(graph, text);
         graph.setLearningGoalNode(text, "g");
         graph.setSmartLearningAtomNode(text, "bbbbbbbbbbbbbbbbbbbbbbbb");
       },
       [](const TvsQDataElement& element) {
         // value(0) yields a default node when there is none, so a lost node shows up as an empty
         // label instead of an access out of range.
         const auto& graph = static_cast<const TvsQLearningGraph&>(element);
         return QStringList{graph.getName(), graph.getDescription()} + readMetadataTexts(graph) +
                QStringList{graph.getLearningGoalNodes().value(0).label,
                            graph.getSmartLearningAtomNodes().value(0).label};
       }},
      {"smart learning atom", [] { return std::make_unique<TvsQSmartLearningAtom>(); },
       [](TvsQDataElement& element, const QString& text) {
         auto& atom = static_cast<TvsQSmartLearningAtom&>(element);
         atom.setName(text);
         atom.setDescription(text);
         writeMetadataTexts(atom, text);
         atom.setLearningAction("cccccccccccccccccccccccc", text, 0.5f);
       },
       [](const TvsQDataElement& element) {
         const auto& atom = static_cast<const TvsQSmartLearningAtom&>(element);
         const QList<TvsQSmartLearningAtom::LearningAction> records = atom.getLearningActions();
         // The placeholder matches none of the tested texts, not even the empty one, so a lost
         // record cannot pass for an empty name.
         return QStringList{atom.getName(), atom.getDescription()} + readMetadataTexts(atom) +
                QStringList{records.isEmpty() ? QStringLiteral("(no record)") : records.first().name};
       }},
      {"learning action", [] { return std::make_unique<TvsQLearningAction>(); },
       [](TvsQDataElement& element, const QString& text) {
         auto& action = static_cast<TvsQLearningAction&>(element);
         action.setName(text);
         action.setDescription(text);
         writeMetadataTexts(action, text);
         action.addLAOCategory(text);
         // The text serves as the condition's key and as its value, so object keys have to keep
         // their characters as well as strings do.
         action.getMaterialization()->setConditionNode("c", {{text, {text}}});
         action.getMaterialization()->setLearningMaterialNode("m", text, text, {text}, {text});
       },
       [](const TvsQDataElement& element) {
         const auto& action = static_cast<const TvsQLearningAction&>(element);
         return QStringList{action.getName(), action.getDescription()} + readMetadataTexts(action) +
                action.getLAOCategories() + readMaterializationTexts(*action.getMaterialization());
       }},
      {"learning material", [] { return std::make_unique<TvsQLearningMaterial>(); },
       [](TvsQDataElement& element, const QString& text) {
         auto& material = static_cast<TvsQLearningMaterial&>(element);
         material.setName(text);
         material.setDescription(text);
         writeMetadataTexts(material, text);
         material.setInteractions({text});
         material.setCategories({text});
       },
       [](const TvsQDataElement& element) {
         const auto& material = static_cast<const TvsQLearningMaterial&>(element);
         return QStringList{material.getName(), material.getDescription()} + readMetadataTexts(material) +
                material.getInteractions() + material.getCategories();
       }},
  };
}

} // namespace

// Whatever an author types stays as typed: through the JSON text the server receives, through
// a local file, and inside the encoded graph of a materialization.
TEST(TvsElementRoundTripTest, TextsKeepEveryCharacter)
{
  const QString texts[] = {
      QStringLiteral("Ελληνικά, français, español, italiano: àéîõüçñ ß"),
      QStringLiteral("He said \"go\" and 'stop' \u00abnow\u00bb \u201cthen\u201d"),
      QStringLiteral("two\nlines\r\nand\ttab\fand\bcontrols\u0001"),
      QStringLiteral("back\\slash /slash \\\" \\u0041 \\n"),
      QString::fromUtf8("emoji \xF0\x9F\xA6\x89, CJK \xE5\xAD\xA6\xE4\xB9\xA0, combining e\xCC\x81, RTL "
                        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"),
      QStringLiteral("NUL") + QChar(0) + QStringLiteral("inside"),
      QStringLiteral("  leading and trailing spaces  "),
      QStringLiteral("lone surrogate ") + QChar(0xd800) + QStringLiteral(" kept"),
      QStringLiteral("<b>&amp;</b> {\"_id\": \"x\"} [1,2] % %1 %s"),
      QString(QChar(0xfeff)) + QStringLiteral("byte order mark and \u2028 line separator \u00a0 no-break space"),
      QString(),
  };
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const TextCase& c : textCases()) {
    for (const QString& text : texts) {
      std::unique_ptr<TvsQDataElement> element = c.make();
      element->initialize(cId);
      c.write(*element, text);
      const QStringList written = c.read(*element);
      // Without this an empty list would pass, since the loop below would have nothing to compare.
      ASSERT_FALSE(written.isEmpty()) << c.kind;
      // Settles that the setters and getters keep the text, so a mismatch further down comes from
      // the JSON form or the file.
      for (const QString& read : written)
        EXPECT_EQ(read, text) << c.kind;

      const QJsonObject stored = storedForm(*element);
      const QByteArray sent = QJsonDocument(stored).toJson();
      QJsonParseError error;
      // Parsed with parseJsonDocument() because Qt's own parser drops a byte order mark that opens
      // a string; the entry starting with U+FEFF would come back one character short.
      const QJsonDocument received = parseJsonDocument(sent, &error);
      // Stops here because a failed parse gives an empty object, and the checks below would then
      // only report texts missing.
      ASSERT_EQ(error.error, QJsonParseError::NoError) << c.kind << " " << error.errorString().toStdString();
      std::unique_ptr<TvsQDataElement> fromText = c.make();
      fromText->initialize(cId);
      fromText->setData(received.object());
      EXPECT_EQ(c.read(*fromText), written) << c.kind;
      EXPECT_TRUE(fromText->compare(element.get())) << c.kind;

      // The same file serves every kind and text, so each write has to replace the whole of the
      // previous content; remains of a longer one would break the parse.
      const QString path = folder.filePath(QStringLiteral("element.json"));
      ASSERT_EQ(writeJsonToFile(path, QJsonDocument(stored)), RET_SUCCESS) << c.kind;
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QJsonDocument fromFile = parseJsonDocument(file.readAll(), &error);
      ASSERT_EQ(error.error, QJsonParseError::NoError) << c.kind;
      std::unique_ptr<TvsQDataElement> loaded = c.make();
      // Given a new identifier, as a file loaded as a new element is. That rules out compare(), so
      // only the texts are checked.
      loaded->initialize(generateIdentifier());
      loaded->setData(fromFile.object());
      EXPECT_EQ(c.read(*loaded), written) << c.kind;
    }
  }
}

// The program sets its user's language as the default locale: weights and degrees are still
// written with a point and no group separator, and read back the same.
TEST(TvsElementRoundTripTest, NumberTextsDoNotFollowTheDefaultLocale)
{
  // A default-constructed QLocale takes the current default, so this has to be read before the
  // loop changes it.
  const QLocale before;
  // All four use a decimal comma, and German also groups digits with a point: a locale-aware
  // writer would turn 12345.5 into "12.345,5" there.
  for (const QLocale::Language language : {QLocale::French, QLocale::Greek, QLocale::German, QLocale::Italian}) {
    QLocale::setDefault(QLocale(language));
    // QLocale() is now the locale just set, so a failure names the language it happened under.
    SCOPED_TRACE(QLocale().name().toStdString());

    TvsQLearningGraph graph;
    graph.initialize(cId);
    graph.setLearningGoalNode("Goal 1", "g1");
    graph.setLearningGoalNode("Goal 2", "g2");
    // 0.25 and 12345.5 are exact as floats, so the expected texts involve no rounding.
    ASSERT_TRUE(graph.setEdge("e1", 0.25f, "g1", "g2"));
    ASSERT_TRUE(graph.setEdge("e2", 12345.5f, "g2", "g1"));
    // The edges are read by position, which relies on them being stored in the order they were
    // added.
    const QJsonArray edges = graph.getData().value("edges").toArray();
    EXPECT_EQ(edges.at(0).toObject().value("weight").toString().toStdString(), "0.25");
    EXPECT_EQ(edges.at(1).toObject().value("weight").toString().toStdString(), "12345.5");

    TvsQSmartLearningAtom atom;
    atom.initialize(cId);
    atom.setLearningAction("cccccccccccccccccccccccc", "Count", 0.75f);
    EXPECT_EQ(atom.getData()
                  .value("LEARNING_ACTIONS")
                  .toArray()
                  .at(0)
                  .toObject()
                  .value("RELATION_DEGREE")
                  .toString()
                  .toStdString(),
              "0.75");

    // Tests the reading side with a hand-written edge. It reuses "e1", whose weight was 0.25, so
    // finding 1.5 proves that the new data was taken and that the point was read as a decimal
    // point.
    QJsonObject data = graph.getData();
    data.insert("edges", QJsonArray{QJsonObject{{"_id", "e1"}, {"_outV", "g1"}, {"_inV", "g2"}, {"weight", "1.5"}}});
    graph.setData(data);
    TvsQLearningGraph::Edge edge;
    ASSERT_TRUE(graph.getEdge("e1", edge));
    EXPECT_EQ(edge.weight, 1.5f);
  }
  // The default locale belongs to the whole process, so tests that run later would otherwise
  // inherit the last language of the loop.
  QLocale::setDefault(before);
}
