// Delivers arbitrary bytes to the data model as the body of a server reply, to any of its
// reply slots, the way the request handler does (parsed as JSON, with a success flag).
// Input: one byte choosing the slot, one byte of flags (bit 0: success; bit 1: a PUT reply
// names the element the model holds rather than an unknown one), then the body.
// Beyond surviving, the model must store nothing from a reply that is not in the reply's form.

#include "TvsFuzzSupport.h"
#include "Core/TvsJsonDocument.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QUrl>

#include <cstddef>
#include <cstdint>

using namespace Talvessa;

namespace {

const QString cKnownId = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaa");
const QString cUnknownId = QStringLiteral("bbbbbbbbbbbbbbbbbbbbbbbb");

enum ReplyForm
{
  eOneElement,
  eList, // element list (actions, materials) or identifier index (graphs, atoms)
  ePost,
  ePut,
  eNbReplyForms
};

const DataType cKinds[] = {DT_LEARNING_GRAPH, DT_SMART_LEARNING_ATOM, DT_LEARNING_ACTION, DT_LEARNING_MATERIAL};

struct Counts
{
  int graphs;
  int atoms;
  int actions;
  int materials;

  bool operator==(const Counts& other) const
  {
    return graphs == other.graphs && atoms == other.atoms && actions == other.actions && materials == other.materials;
  }
};

Counts countElements(TvsQLearningContentDataModel& model)
{
  return Counts{int(model.getStore<TvsQLearningGraph>()->baseElements.size()),
                int(model.getStore<TvsQSmartLearningAtom>()->baseElements.size()),
                int(model.getStore<TvsQLearningAction>()->baseElements.size()),
                int(model.getStore<TvsQLearningMaterial>()->baseElements.size())};
}

using Probe = TvsFuzzSupport::ReplyProbe;

// Per kind (graphs, atoms, actions, materials), the slot of each reply form.
const Probe::ReplySlot cSlots[4][eNbReplyForms] = {
    {&Probe::requestLearningGraphReplyReceived, &Probe::requestLearningGraphsReplyReceived,
     &Probe::postLearningGraphReplyReceived, &Probe::putLearningGraphReplyReceived},
    {&Probe::requestSmartLearningAtomReplyReceived, &Probe::requestSmartLearningAtomsReplyReceived,
     &Probe::postSmartLearningAtomReplyReceived, &Probe::putSmartLearningAtomReplyReceived},
    {&Probe::requestLearningActionReplyReceived, &Probe::requestLearningActionsReplyReceived,
     &Probe::postLearningActionReplyReceived, &Probe::putLearningActionReplyReceived},
    {&Probe::requestLearningMaterialReplyReceived, &Probe::requestLearningMaterialsReplyReceived,
     &Probe::postLearningMaterialReplyReceived, &Probe::putLearningMaterialReplyReceived},
};

// One element of each kind, loaded as from the server, with an edited local copy.
void holdOneElementOfEachKind(Probe& model)
{
  const QJsonDocument element(QJsonObject{{QStringLiteral("_id"), cKnownId}});
  for (const auto& kindSlots : cSlots)
    model.deliver(kindSlots[eOneElement], QUrl(), element, true);
  model.getStore<TvsQLearningGraph>()->getLocalCopy(cKnownId)->setName(QStringLiteral("Edited"));
  model.getStore<TvsQLearningAction>()->getLocalCopy(cKnownId)->setName(QStringLiteral("Edited"));
}

// What the reply may have added to the store of its kind.
void checkStored(const Counts& before, const Counts& after, int kind, ReplyForm form, const QJsonDocument& document)
{
  Counts expected = before;
  int* grown = kind == 0   ? &expected.graphs
               : kind == 1 ? &expected.atoms
               : kind == 2 ? &expected.actions
                           : &expected.materials;
  const int* actual = kind == 0   ? &after.graphs
                      : kind == 1 ? &after.atoms
                      : kind == 2 ? &after.actions
                                  : &after.materials;
  if (form == eOneElement && document.isObject() && !TvsQDataElement::retrieveIdentifier(document.object()).isEmpty()) {
    TvsFuzzSupport::require(*actual == *grown || *actual == *grown + 1);
    *grown = *actual;
  } else if (form == eList && (kind == 2 || kind == 3) && document.isArray()) {
    // Entries replace what the server no longer lists; there are never more than before plus
    // the entries that carry an identifier.
    QSet<QString> received;
    for (const QJsonValue& entry : document.array()) {
      const QString id = TvsQDataElement::retrieveIdentifier(entry.toObject());
      if (!id.isEmpty())
        received.insert(id);
    }
    TvsFuzzSupport::require(*actual <= *grown + received.size());
    *grown = *actual;
  }
  TvsFuzzSupport::require(after == expected);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  TvsFuzzSupport::startApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 2)
    return 0;
  const int kind = (data[0] / eNbReplyForms) % 4;
  const auto form = ReplyForm(data[0] % eNbReplyForms);
  const bool success = (data[1] & 1) != 0;
  const QString putId = (data[1] & 2) != 0 ? cKnownId : cUnknownId;
  const QJsonDocument document =
      Talvessa::parseJsonDocument(QByteArray(reinterpret_cast<const char*>(data + 2), int(size - 2)));

  TvsFuzzSupport::Model fixture;
  Probe& model = *fixture.model;
  holdOneElementOfEachKind(model);
  const Counts before = countElements(model);

  const QUrl url = form == ePut
                       ? fixture.builder.buildRequestUrl(cKinds[kind], TvsOpenApiRequestBuilder::Put, putId)
                       : fixture.builder.buildRequestUrl(cKinds[kind], TvsOpenApiRequestBuilder::GetOne, cKnownId);
  model.deliver(cSlots[kind][form], url, document, success);
  checkStored(before, countElements(model), kind, form, document);

  // Whatever came in, the model still answers and commits (to nowhere).
  model.hasLocalChanges<TvsQLearningGraph>(cKnownId);
  model.commit<TvsQLearningGraph>(cKnownId, false);
  model.commit<TvsQLearningAction>(cKnownId, true);
  return 0;
}
