/*
 * Builds a small, fixed set of linked teaching content about fractions as JSON objects, each
 * paired with the store kind it belongs to. Three constant tables hold the materials, actions and
 * atoms; they refer to each other partly by list index and partly by id text. One builder per kind
 * turns a table row into JSON and follows the indexes to copy in names and ids, while the learning
 * graph is written out by hand on top of the atoms. getElements() runs the builders and returns
 * the whole set.
 */
#include "ContentServer/TvsSampleScenario.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace Talvessa {
namespace TvsSampleScenario {

// The "_id" that learningGraph() gives the single graph of the set.
const char* const cLearningGraphId = "5a0000000000000000000001";

namespace {

using Kind = TvsContentStore::Kind;

// Written into the atoms and the graph only; materials and actions carry no creator field.
const QString cCreator = QStringLiteral("users/sample");

// Rows are filled by position, and neighbouring fields share a type, so reordering the fields
// would shift texts into the wrong keys without a compile error. The char pointers refer to string
// literals, which live as long as the program. The builders read them as Latin-1, so a character
// outside ASCII typed into a UTF-8 source would come out garbled.
struct Material
{
  const char* id;
  const char* name;
  const char* description;
  QStringList interactions;
  QStringList categories;
  const char* code;
};

// One row feeds three ids into the output: its own, that of the materialization nested in it, and
// that of the condition vertex inside the materialization's graph.
struct Action
{
  const char* id;
  const char* materializationId;
  const char* conditionId;
  const char* name;
  const char* description;
  QStringList categories;
  // Ids of atoms, written out as text. The atoms table holds the same links in the other direction
  // by index, so a change to one side needs the matching change on the other.
  QStringList atoms;
  QStringList globalDisabilities;
  int material; // index into the materials
};

struct Atom
{
  const char* id;
  const char* name;
  const char* description;
  // The degree is kept as text because the JSON carries it as a string, not as a number.
  QList<QPair<int, const char*>> actions; // action index, relation degree text
};

// Built on the first call and never changed afterwards, so references to its rows stay valid.
// Actions point here by position: a new row belongs at the end, since one put in the middle would
// shift the rows behind it and attach actions to the wrong material.
const QList<Material>& materials()
{
  static const QList<Material> list = {
      {"5d0000000000000000000001",
       "Fraction wall",
       "A printed wall of strips cut into halves, thirds and quarters.",
       {"Touch", "Reading"},
       {"Physical_material"},
       "FW-01"},
      {"5d0000000000000000000002",
       "Pizza fractions video",
       "A short video that shares a pizza into equal parts.",
       {"Audio", "Reading"},
       {"Video"},
       "https://example.org/videos/pizza-fractions"},
      {"5d0000000000000000000003",
       "Adding fractions exercise",
       "Ten exercises on adding fractions with the same denominator.",
       {"Writing", "Reading"},
       {"Digital_exercise"},
       "EX-ADD-10"},
  };
  return list;
}

// The position of a row is what the atoms table refers to, so the order matters here as well.
const QList<Action>& actions()
{
  static const QList<Action> list = {
      {"5c0000000000000000000001",
       "5e0000000000000000000001",
       "5f0000000000000000000001",
       "Fold paper strips",
       "Fold strips of paper into halves and quarters and compare their lengths.",
       {"Movement"},
       {"5b0000000000000000000001", "5b0000000000000000000002"},
       {"Hearing_impairment"},
       0},
      {"5c0000000000000000000002",
       "5e0000000000000000000002",
       "5f0000000000000000000002",
       "Watch the pizza video",
       "Watch a pizza being shared and name the fraction each person gets.",
       {"Playback_action"},
       {"5b0000000000000000000002"},
       {"Tactile_impairment"},
       1},
      {"5c0000000000000000000003",
       "5e0000000000000000000003",
       "5f0000000000000000000003",
       "Add fractions on screen",
       "Solve additions of fractions that share a denominator.",
       {"Displaying_action"},
       {"5b0000000000000000000003"},
       {"Speech_impairment"},
       2},
  };
  return list;
}

// Links mirror the action rows: the first action lists atoms 1 and 2, and both of these name index
// 0 in return. learningGraph() also picks atoms by position, so the order of the rows decides
// which goal each one feeds.
const QList<Atom>& atoms()
{
  static const QList<Atom> list = {
      {"5b0000000000000000000001", "Halves and quarters", "Recognise a half and a quarter of a whole.", {{0, "0.8"}}},
      {"5b0000000000000000000002",
       "Equivalent fractions",
       "See that two fractions can name the same amount.",
       {{0, "0.4"}, {1, "0.9"}}},
      {"5b0000000000000000000003",
       "Adding like fractions",
       "Add fractions that have the same denominator.",
       {{2, "1"}}},
  };
  return list;
}

QJsonArray texts(const QStringList& list)
{
  return QJsonArray::fromStringList(list);
}

// Categories and code sit together in one object inside the "identifiers" array, whereas the
// material vertex of a materialization carries its categories directly.
QJsonObject learningMaterial(const Material& material)
{
  return QJsonObject{
      {QStringLiteral("_id"), QLatin1String(material.id)},
      {QStringLiteral("name"), QLatin1String(material.name)},
      {QStringLiteral("description"), QLatin1String(material.description)},
      {QStringLiteral("language"), QJsonArray{QStringLiteral("English")}},
      {QStringLiteral("educationlevel"), QStringLiteral("Elementary")},
      {QStringLiteral("typecontent"), QJsonArray{QStringLiteral("Math")}},
      {QStringLiteral("interactions"), texts(material.interactions)},
      {QStringLiteral("identifiers"),
       QJsonArray{QJsonObject{{QStringLiteral("lao_categories"), texts(material.categories)},
                              {QStringLiteral("code"), QLatin1String(material.code)}}}},
  };
}

// The materialization keeps its graph as indented JSON text encoded in Base64 under "content".
QJsonObject materialization(const Action& action)
{
  // The index must lie within the materials table, as at() does not accept one outside it.
  const Material& material = materials().at(action.material);
  // Takes its values from the action's disabilities list, so each action has a condition of its
  // own even if two were to share a material.
  const QJsonObject condition{
      {QStringLiteral("_id"), QLatin1String(action.conditionId)},
      {QStringLiteral("_type"), QStringLiteral("vertex")},
      {QStringLiteral("type"), QStringLiteral("CONDITION")},
      {QStringLiteral("conditions"),
       QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("Global_disabilities")},
                              {QStringLiteral("values"), texts(action.globalDisabilities)}}}},
  };
  // Uses the material's own id, which ties the vertex to the separate learning material element.
  // The name goes under "label" here, not under "name".
  const QJsonObject materialVertex{
      {QStringLiteral("_id"), QLatin1String(material.id)},
      {QStringLiteral("_type"), QStringLiteral("vertex")},
      {QStringLiteral("type"), QStringLiteral("LEARNING_MATERIAL")},
      {QStringLiteral("label"), QLatin1String(material.name)},
      {QStringLiteral("description"), QLatin1String(material.description)},
      {QStringLiteral("interactions"), texts(material.interactions)},
      {QStringLiteral("lao_categories"), texts(material.categories)},
  };
  // Runs from the condition to the material. The id is derived from the condition, for example
  // "5f0000000000000000000001-lm" for the first action.
  const QJsonObject edge{
      {QStringLiteral("_id"), QLatin1String(action.conditionId) + QStringLiteral("-lm")},
      {QStringLiteral("_type"), QStringLiteral("edge")},
      {QStringLiteral("_outV"), QLatin1String(action.conditionId)},
      {QStringLiteral("_inV"), QLatin1String(material.id)},
  };
  const QJsonObject graph{{QStringLiteral("vertices"), QJsonArray{condition, materialVertex}},
                          {QStringLiteral("edges"), QJsonArray{edge}}};
  // Base64 output is pure ASCII, so the Latin-1 conversion loses nothing. A reader must decode the
  // string and then parse it as JSON to reach the graph.
  return QJsonObject{
      {QStringLiteral("_id"), QLatin1String(action.materializationId)},
      {QStringLiteral("content"), QString::fromLatin1(QJsonDocument(graph).toJson(QJsonDocument::Indented).toBase64())},
  };
}

// The materialization is nested whole, while the atoms appear under "slas" as bare ids.
QJsonObject learningAction(const Action& action)
{
  return QJsonObject{
      {QStringLiteral("_id"), QLatin1String(action.id)},
      {QStringLiteral("name"), QLatin1String(action.name)},
      {QStringLiteral("description"), QLatin1String(action.description)},
      {QStringLiteral("language"), QJsonArray{QStringLiteral("English")}},
      {QStringLiteral("educationlevel"), QStringLiteral("Elementary")},
      {QStringLiteral("typecontent"), QJsonArray{QStringLiteral("Math")}},
      {QStringLiteral("lao_categories"), texts(action.categories)},
      {QStringLiteral("slas"), texts(action.atoms)},
      {QStringLiteral("learning_action_materialization"), materialization(action)},
  };
}

// Copies the id and name of each linked action from the actions table, so a renamed action shows
// here too. The second atom, with {0, "0.4"} and {1, "0.9"}, gets two records: "Fold paper strips"
// at 0.4 and "Watch the pizza video" at 0.9.
QJsonObject smartLearningAtom(const Atom& atom)
{
  QJsonArray records;
  for (const auto& entry : atom.actions) {
    const Action& action = actions().at(entry.first);
    records.append(QJsonObject{{QStringLiteral("_id"), QLatin1String(action.id)},
                               {QStringLiteral("LA_NAME"), QLatin1String(action.name)},
                               {QStringLiteral("RELATION_DEGREE"), QLatin1String(entry.second)}});
  }
  return QJsonObject{
      {QStringLiteral("_id"), QLatin1String(atom.id)},
      {QStringLiteral("SLA_NAME"), QLatin1String(atom.name)},
      {QStringLiteral("SLA_DESCR"), QLatin1String(atom.description)},
      {QStringLiteral("CREATOR_ID"), cCreator},
      {QStringLiteral("LANGUAGE"), QJsonArray{QStringLiteral("English")}},
      {QStringLiteral("EDUCATIONLEVEL"), QStringLiteral("Elementary")},
      {QStringLiteral("TYPECONTENT"), QJsonArray{QStringLiteral("Math")}},
      {QStringLiteral("LEARNING_ACTIONS"), records},
  };
}

QJsonObject vertex(const QString& id, const char* type, const QString& label)
{
  return QJsonObject{{QStringLiteral("_id"), id},
                     {QStringLiteral("_type"), QStringLiteral("vertex")},
                     {QStringLiteral("type"), QLatin1String(type)},
                     {QStringLiteral("label"), label}};
}

// The source becomes "_outV" and the target "_inV"; swapping them would turn the edge round.
QJsonObject edge(const char* id, const char* weight, const QString& source, const QString& target)
{
  return QJsonObject{{QStringLiteral("_id"), QLatin1String(id)},
                     {QStringLiteral("_type"), QStringLiteral("edge")},
                     {QStringLiteral("_label"), QStringLiteral("default")},
                     {QStringLiteral("weight"), QLatin1String(weight)},
                     {QStringLiteral("_outV"), source},
                     {QStringLiteral("_inV"), target}};
}

// Edges leave the atoms and enter the goals: a smart-learning-atom vertex is never a target.
QJsonObject learningGraph()
{
  // Goals exist only as vertices of this graph; getElements() returns no element under their ids.
  const QString goalCompare = QStringLiteral("5a00000000000000000000a1");
  const QString goalAdd = QStringLiteral("5a00000000000000000000a2");
  // Atom vertices reuse the ids of the atom elements, which is how the graph leads to them. Only
  // these three positions are read, so a further atom row needs its own vertex and edges here.
  const QString atom1 = QLatin1String(atoms().at(0).id);
  const QString atom2 = QLatin1String(atoms().at(1).id);
  const QString atom3 = QLatin1String(atoms().at(2).id);
  // The weights entering a goal add up to 1: 0.5 + 0.5 for comparing fractions and 0.3 + 0.7 for
  // adding them. The second atom feeds both goals.
  return QJsonObject{
      {QStringLiteral("_id"), QLatin1String(cLearningGraphId)},
      {QStringLiteral("lg_name"), QStringLiteral("Fractions: first steps")},
      {QStringLiteral("lg_descr"), QStringLiteral("From sharing a whole to adding fractions.")},
      {QStringLiteral("creator_id"), cCreator},
      {QStringLiteral("language"), QJsonArray{QStringLiteral("English")}},
      {QStringLiteral("educationlevel"), QStringLiteral("Elementary")},
      {QStringLiteral("typecontent"), QJsonArray{QStringLiteral("Math")}},
      {QStringLiteral("Availability"), QStringLiteral("Draft")},
      {QStringLiteral("vertices"), QJsonArray{vertex(goalCompare, "LEARNING_GOAL", QStringLiteral("Compare fractions")),
                                              vertex(goalAdd, "LEARNING_GOAL", QStringLiteral("Add fractions")),
                                              vertex(atom1, "SLA", QLatin1String(atoms().at(0).name)),
                                              vertex(atom2, "SLA", QLatin1String(atoms().at(1).name)),
                                              vertex(atom3, "SLA", QLatin1String(atoms().at(2).name))}},
      {QStringLiteral("edges"), QJsonArray{edge("5a00000000000000000000e1", "0.5", atom1, goalCompare),
                                           edge("5a00000000000000000000e2", "0.5", atom2, goalCompare),
                                           edge("5a00000000000000000000e3", "0.3", atom2, goalAdd),
                                           edge("5a00000000000000000000e4", "0.7", atom3, goalAdd)}},
  };
}

} // namespace

// Returns ten elements, three of each table and then the graph, built afresh on each call. Actions
// and atoms name each other, so no order could put every referenced element before the one that
// refers to it.
QList<QPair<TvsContentStore::Kind, QJsonObject>> getElements()
{
  QList<QPair<Kind, QJsonObject>> elements;
  for (const Material& material : materials())
    elements.append({TvsContentStore::eLearningMaterials, learningMaterial(material)});
  for (const Action& action : actions())
    elements.append({TvsContentStore::eLearningActions, learningAction(action)});
  for (const Atom& atom : atoms())
    elements.append({TvsContentStore::eSmartLearningAtoms, smartLearningAtom(atom)});
  elements.append({TvsContentStore::eLearningGraphs, learningGraph()});
  return elements;
}

} // namespace TvsSampleScenario
} // namespace Talvessa
