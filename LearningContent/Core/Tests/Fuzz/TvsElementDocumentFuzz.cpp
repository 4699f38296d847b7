// Opens arbitrary bytes as an element file of each kind, the way the editors open a JSON
// file (a new, unsaved element holding the document), then reads, edits and compares it
// through its accessors. Any outcome but a crash, a hang or a sanitizer report is acceptable.

#include "TvsFuzzSupport.h"

#include "Core/TvsGraphson.h"
#include "Core/TvsQLearningActionMaterialization.h"
#include "Core/TvsJsonDocument.h"

#include <QByteArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

using namespace Talvessa;

namespace {

// Creates a local element of kind T from the document and runs the getters shared by all kinds.
// Their results are dropped: the calls are there to run the reading code on whatever types the
// document holds. The model must give an element even for a document that is null or no object,
// since a null pointer aborts the run.
template <class T> T* open(TvsQLearningContentDataModel& model, const QJsonDocument& document)
{
  T* copy = model.createLocalCopyFromDocument<T>(document);
  TvsFuzzSupport::require(copy != nullptr);
  TvsFuzzSupport::require(isValidIdentifier(copy->getIdentifier()));
  copy->getName();
  copy->getLanguages();
  copy->getTypeOfContent();
  copy->getEducationalLevel();
  // A file's own "_id" never survives: the element is new.
  TvsFuzzSupport::require(!model.getStore<T>()->getBaseElement(copy->getIdentifier())->isCommited());
  return copy;
}

// Takes an edited element through the change check, the commit and the writing of its data. The
// pointer is used again after the commit, so this relies on a commit with false leaving the local
// copy alive.
template <class T> void saveLocally(TvsQLearningContentDataModel& model, T* copy)
{
  const QString id = copy->getIdentifier();
  model.hasLocalChanges<T>(id);
  // The handler is not initialized: the commit stays to be sent.
  model.commit<T>(id, false);
  TvsFuzzSupport::require(!model.getStore<T>()->isCommitInFlight(id));
  QJsonDocument(copy->getData()).toJson();
}

// The lists are read before any edit, so the identifiers used below come from the document and not
// from the edits.
void readGraph(TvsQLearningContentDataModel& model, const QJsonDocument& document)
{
  TvsQLearningGraph* graph = open<TvsQLearningGraph>(model, document);
  graph->getDescription();
  const QList<TvsQLearningGraph::Node> goals = graph->getLearningGoalNodes();
  const QList<TvsQLearningGraph::Node> atoms = graph->getSmartLearningAtomNodes();
  const QList<TvsQLearningGraph::Edge> edges = graph->getEdges();
  TvsQLearningGraph::Node node;
  TvsQLearningGraph::Edge edge;
  if (!edges.isEmpty()) {
    graph->getEdge(edges.first().identifier, edge);
    graph->setEdgeValue(edges.first().identifier, 0.25f);
  }
  if (!goals.isEmpty()) {
    graph->getNode(goals.first().identifier, node);
    // Without atoms the edge starts at the last goal; with a single goal that is also its target,
    // so the edge joins the node to itself.
    const QString from = atoms.isEmpty() ? goals.last().identifier : atoms.first().identifier;
    graph->setEdge(QStringLiteral("0000000000000000000000e1"), 0.5f, from, goals.first().identifier);
  }
  // Not conditional, so a graph read without nodes is edited too.
  graph->setLearningGoalNode(QStringLiteral("Goal"), QStringLiteral("0000000000000000000000f1"));
  // When there are goals as well, this atom is the source of the edge set above, so a node is
  // removed while an edge refers to it.
  if (!atoms.isEmpty())
    graph->removeNode(atoms.first().identifier);
  saveLocally(model, graph);
}

void readAtom(TvsQLearningContentDataModel& model, const QJsonDocument& document)
{
  TvsQSmartLearningAtom* atom = open<TvsQSmartLearningAtom>(model, document);
  atom->getDescription();
  const QList<TvsQSmartLearningAtom::LearningAction> actions = atom->getLearningActions();
  if (!actions.isEmpty()) {
    // With a single action, first and last are the same entry: it is renamed here and then
    // removed.
    atom->setLearningAction(actions.first().identifier, QStringLiteral("Renamed"), 0.75f);
    atom->removeLearningAction(actions.last().identifier);
  }
  saveLocally(model, atom);
}

void readAction(TvsQLearningContentDataModel& model, const QJsonDocument& document)
{
  TvsQLearningAction* action = open<TvsQLearningAction>(model, document);
  action->getDescription();
  action->getLAOCategories();
  action->getSmartLearningAtoms();
  action->addLAOCategory(QStringLiteral("Reading"));
  TvsQLearningActionMaterialization* materialization = action->getMaterialization();
  TvsFuzzSupport::require(materialization != nullptr);
  const auto conditions = materialization->getConditionNodes();
  const auto materials = materialization->getLearningMaterialNodes();
  const auto edges = materialization->getEdges();
  if (!conditions.isEmpty() && !materials.isEmpty())
    materialization->setEdge(QStringLiteral("0000000000000000000000e2"), conditions.first().id, materials.first().id);
  if (!edges.isEmpty())
    materialization->removeEdge(edges.first().id);
  // With one condition and at least one material, this removes the source of the edge just set.
  if (!conditions.isEmpty())
    materialization->removeNode(conditions.last().id);
  saveLocally(model, action);
}

void readMaterial(TvsQLearningContentDataModel& model, const QJsonDocument& document)
{
  TvsQLearningMaterial* material = open<TvsQLearningMaterial>(model, document);
  material->getDescription();
  material->getInteractions();
  material->getCategories();
  saveLocally(model, material);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  TvsFuzzSupport::startApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // fromRawData does not copy the bytes: they belong to libFuzzer and stay valid only during this
  // call.
  const QJsonDocument document =
      Talvessa::parseJsonDocument(QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size)));
  // All four kinds are read from the same document into this one model, which has to outlive the
  // element pointers used in the read functions.
  TvsFuzzSupport::Model fixture;
  readGraph(*fixture.model, document);
  readAtom(*fixture.model, document);
  readAction(*fixture.model, document);
  readMaterial(*fixture.model, document);
  return 0;
}
