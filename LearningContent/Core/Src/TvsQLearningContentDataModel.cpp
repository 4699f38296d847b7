#include "Core/TvsQLearningContentDataModel.h"

#include "Core/TvsContentTag.h"

#include <QHash>
#include <QJsonArray>

#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>

namespace Talvessa {

namespace {

const QString cLearningGraphIndexKey = QStringLiteral("lgs");
const QString cLearningGraphIndexIdKey = QStringLiteral("lg_id");
const QString cSmartLearningAtomIndexKey = QStringLiteral("slas");
const QString cSmartLearningAtomIndexIdKey = QStringLiteral("sla_id");

// Whether dropping the element would lose work: its local copy differs from it, or its
// last commit is in flight or was not confirmed.
template <class T>
bool holdsUnsavedChanges(const TvsQLearningContentDataModel::ElementStore<T>& store, const QString& id)
{
  if (store.unconfirmedCommits.contains(id) || store.isCommitInFlight(id))
    return true;
  const T* base = store.getBaseElement(id);
  const T* copy = store.findLocalCopy(id);
  return base && copy && !base->compare(copy);
}

// How the author knows an element: the name its editor shows (the local copy's), else its
// identifier.
template <class T> QString knownAs(const TvsQLearningContentDataModel::ElementStore<T>& store, const QString& id)
{
  const T* copy = store.findLocalCopy(id);
  const T* element = copy ? copy : store.getBaseElement(id);
  const QString name = element ? element->getName() : QString();
  return name.isEmpty() ? id : name;
}

// The HTTP status of a request for an element the server does not hold.
constexpr int cNotFoundStatus = 404;
// The HTTP status of a creation of an element the server holds already.
constexpr int cConflictStatus = 409;
constexpr int cPreconditionFailedStatus = 412;
// How many unanswered updates, and creations, of one element are kept to compare the server's
// copy with.
constexpr int cMaxUnansweredUpdates = 8;

// Keeps what a save sent that got no answer, with the earlier ones; the oldest are the least
// likely to be what the server holds.
void rememberUnanswered(QList<QJsonObject>& unanswered, const QJsonObject& sent)
{
  unanswered.append(sent);
  while (unanswered.size() > cMaxUnansweredUpdates)
    unanswered.removeFirst();
}

} // namespace

// Per kind, what the generic code reaches by the kind's element class. A name that does not
// exist fails the build.
#define TVS_DATA_MODEL_KIND(T, Kind_, kind_)                                                                           \
  template <> struct TvsQLearningContentDataModel::Kind<T>                                                             \
  {                                                                                                                    \
    using M = TvsQLearningContentDataModel;                                                                            \
    static constexpr auto updated = &M::kind_##Updated;                                                                \
    static constexpr auto listUpdated = &M::kind_##sUpdated;                                                           \
    static constexpr auto commited = &M::kind_##Commited;                                                              \
    static constexpr auto anonymousUpdated = &M::anonymous##Kind_##Updated;                                            \
    static constexpr auto anonymousListUpdated = &M::anonymous##Kind_##sUpdated;                                       \
    static constexpr auto anonymousCommited = &M::anonymous##Kind_##Commited;                                          \
    static constexpr auto postReply = &M::post##Kind_##ReplyReceived;                                                  \
    static constexpr auto putReply = &M::put##Kind_##ReplyReceived;                                                    \
    static constexpr auto requestListReply = &M::request##Kind_##sReplyReceived;                                       \
    static constexpr auto requestReply = &M::request##Kind_##ReplyReceived;                                            \
    static constexpr auto loadDependencies = &M::load##Kind_##DependenciesMethod;                                      \
    static constexpr auto commitDependencies = &M::commit##Kind_##DependenciesMethod;                                  \
  };

TVS_DATA_MODEL_KIND(TvsQLearningGraph, LearningGraph, learningGraph)
TVS_DATA_MODEL_KIND(TvsQSmartLearningAtom, SmartLearningAtom, smartLearningAtom)
TVS_DATA_MODEL_KIND(TvsQLearningAction, LearningAction, learningAction)
TVS_DATA_MODEL_KIND(TvsQLearningMaterial, LearningMaterial, learningMaterial)
#undef TVS_DATA_MODEL_KIND

TvsQLearningContentDataModel::TvsQLearningContentDataModel(TvsQNetworkRequestHandler* networkRequestHandler,
                                                           TvsOpenApiRequestBuilder* requestBuilder)
  : QObject(nullptr)
  , mNetworkRequestHandler(networkRequestHandler)
  , mRequestBuilder(requestBuilder)
  , mLearningGraphs(std::make_unique<ElementStore<TvsQLearningGraph>>())
  , mSmartLearningAtoms(std::make_unique<ElementStore<TvsQSmartLearningAtom>>())
  , mLearningActions(std::make_unique<ElementStore<TvsQLearningAction>>())
  , mLearningMaterials(std::make_unique<ElementStore<TvsQLearningMaterial>>())
{
  // Receivers may queue the signals (another thread, Qt::QueuedConnection): the argument
  // types must be known to the meta-type system under the names the signals declare.
  qRegisterMetaType<RequestMetaData>("RequestMetaData");
  qRegisterMetaType<const TvsQDataElement*>("const TvsQDataElement*");
  qRegisterMetaType<QList<const TvsQDataElement*>>("QList<const TvsQDataElement*>");
  qRegisterMetaType<const TvsQLearningGraph*>("const TvsQLearningGraph*");
  qRegisterMetaType<QList<const TvsQLearningGraph*>>("QList<const TvsQLearningGraph*>");
  qRegisterMetaType<const TvsQSmartLearningAtom*>("const TvsQSmartLearningAtom*");
  qRegisterMetaType<QList<const TvsQSmartLearningAtom*>>("QList<const TvsQSmartLearningAtom*>");
  qRegisterMetaType<const TvsQLearningAction*>("const TvsQLearningAction*");
  qRegisterMetaType<QList<const TvsQLearningAction*>>("QList<const TvsQLearningAction*>");
  qRegisterMetaType<const TvsQLearningMaterial*>("const TvsQLearningMaterial*");
  qRegisterMetaType<QList<const TvsQLearningMaterial*>>("QList<const TvsQLearningMaterial*>");

  mLearningGraphs->handler = networkRequestHandler;
  mSmartLearningAtoms->handler = networkRequestHandler;
  mLearningActions->handler = networkRequestHandler;
  mLearningMaterials->handler = networkRequestHandler;
  forwardStoreSignals(mLearningGraphs.get());
  forwardStoreSignals(mSmartLearningAtoms.get());
  forwardStoreSignals(mLearningActions.get());
  forwardStoreSignals(mLearningMaterials.get());
}

TvsQLearningContentDataModel::~TvsQLearningContentDataModel()
{
  // Learning materials, learning actions, learning graphs, then smart learning atoms; each store
  // deletes its base elements and local copies.
  mLearningMaterials.reset();
  mLearningActions.reset();
  mLearningGraphs.reset();
  mSmartLearningAtoms.reset();
}

template <class T> void TvsQLearningContentDataModel::forwardStoreSignals(ElementStore<T>* store)
{
  using Store = ElementStore<T>;
  // The typed signal first, then the anonymous one, each with every receiver of its own.
  connect(store, &Store::updated, this, Kind<T>::updated);
  connect(store, &Store::updated, this, [this](const T* element, const RequestMetaData& metaData) {
    emit(this->*Kind<T>::anonymousUpdated)(element, metaData);
  });
  connect(store, &Store::listUpdated, this, Kind<T>::listUpdated);
  connect(store, &Store::listUpdated, this, [this](QList<const T*> elements, const RequestMetaData& metaData) {
    QList<const TvsQDataElement*> anonymous;
    anonymous.reserve(elements.size());
    for (const T* element : elements)
      anonymous.append(element);
    emit(this->*Kind<T>::anonymousListUpdated)(anonymous, metaData);
  });
  connect(store, &Store::commited, this, Kind<T>::commited);
  connect(store, &Store::commited, this, [this](const T* element, const RequestMetaData& metaData) {
    emit(this->*Kind<T>::anonymousCommited)(element, metaData);
  });
}

template <class T> void TvsQLearningContentDataModel::requestElement(const QString& id, bool forceReload, bool listed)
{
  // No element has an empty identifier: its read's address is that of the kind's whole list,
  // whose reply refreshed the store as the browsers' Refresh does (an objective's record
  // without identifier, from another tool's file, read every activity again).
  if (id.isEmpty())
    return;
  ElementStore<T>* store = getStore<T>();
  if (!forceReload) {
    if (T* base = store->getBaseElement(id)) {
      RequestMetaData metaData;
      metaData.success = true;
      emit store->updated(base, metaData);
      return;
    }
  }
  if (!mRequestBuilder || !mNetworkRequestHandler)
    return;
  sendRead(store, mRequestBuilder->buildRequestUrl(dataTypeOf<T>(), TvsOpenApiRequestBuilder::GetOne, id), !forceReload,
           listed);
}

template <class T>
void TvsQLearningContentDataModel::sendRead(ElementStore<T>* store, const QUrl& url, bool join, bool listed)
{
  const quint64 session = mNetworkRequestHandler->getSession();
  auto reads = store->readsInFlight.find(url);
  if (reads != store->readsInFlight.end() && reads->session != session) {
    store->readsInFlight.erase(reads);
    reads = store->readsInFlight.end();
  }
  if (join && reads != store->readsInFlight.end() && !reads->askers.isEmpty()) {
    ++reads->askers.last();
    reads->listedOnly.last() = reads->listedOnly.last() && listed;
    return;
  }
  const quint64 sentAt = ++mSequence;
  mNetworkRequestHandler->sendGetRequest(
      url, this, [this, sentAt](const QUrl& replyUrl, const QJsonDocument& document, bool success) {
        const quint64 outer = std::exchange(mReadSentAt, sentAt);
        (this->*Kind<T>::requestReply)(replyUrl, document, success);
        mReadSentAt = outer;
      });
  // A handler that sends nothing answers nothing: no later request waits for it.
  if (!mNetworkRequestHandler->isInitialized())
    return;
  if (reads == store->readsInFlight.end()) {
    reads = store->readsInFlight.insert(url, typename ElementStore<T>::ReadsInFlight());
    reads->session = session;
  }
  reads->askers.append(1);
  reads->listedOnly.append(listed);
}

template <class T>
int TvsQLearningContentDataModel::takeReadAskers(ElementStore<T>* store, const QUrl& url, bool* listed)
{
  if (listed)
    *listed = false;
  auto reads = store->readsInFlight.find(url);
  if (reads == store->readsInFlight.end())
    return 1;
  const int askers = reads->askers.isEmpty() ? 1 : reads->askers.takeFirst();
  const bool listedOnly = !reads->listedOnly.isEmpty() && reads->listedOnly.takeFirst();
  if (listed)
    *listed = listedOnly;
  if (reads->askers.isEmpty())
    store->readsInFlight.erase(reads);
  return askers;
}

template <class T> void TvsQLearningContentDataModel::requestElements()
{
  if (!mRequestBuilder || !mNetworkRequestHandler)
    return;
  const quint64 sentAt = ++mSequence;
  mNetworkRequestHandler->sendGetRequest(
      mRequestBuilder->buildRequestUrl(dataTypeOf<T>(), TvsOpenApiRequestBuilder::GetList, QString()), this,
      [this, sentAt](const QUrl& url, const QJsonDocument& document, bool success) {
        const quint64 outer = std::exchange(mReadSentAt, sentAt);
        (this->*Kind<T>::requestListReply)(url, document, success);
        mReadSentAt = outer;
      });
}

template <class T> T* TvsQLearningContentDataModel::createNewElementOf()
{
  ElementStore<T>* store = getStore<T>();
  T* base = store->createElement(QString());
  return base ? store->getLocalCopy(base->getIdentifier()) : nullptr;
}

template <class T> T* TvsQLearningContentDataModel::createFromDocumentOf(const QJsonDocument& document)
{
  T* base = getStore<T>()->createElement(QString());
  if (base)
    base->setData(document.object());
  return base;
}

template <class T> bool TvsQLearningContentDataModel::hasLocalChangesOf(const QString& id)
{
  ElementStore<T>* store = getStore<T>();
  settleCommitOfEndedSession(store, id);
  T* base = store->getBaseElement(id);
  T* copy = store->findLocalCopy(id);
  if (!base || !copy)
    return false;
  return !base->compare(copy) || store->unconfirmedCommits.contains(id);
}

template <class T> bool TvsQLearningContentDataModel::isReadInFlightOf(const QString& id)
{
  if (!mRequestBuilder || !mNetworkRequestHandler)
    return false;
  const ElementStore<T>* store = getStore<T>();
  const auto reads = store->readsInFlight.constFind(
      mRequestBuilder->buildRequestUrl(dataTypeOf<T>(), TvsOpenApiRequestBuilder::GetOne, id));
  // Reads of an ended session never come.
  return reads != store->readsInFlight.constEnd() && reads->session == mNetworkRequestHandler->getSession() &&
         !reads->askers.isEmpty();
}

template <class T> bool TvsQLearningContentDataModel::releaseNewElementOf(const QString& id)
{
  ElementStore<T>* store = getStore<T>();
  settleCommitOfEndedSession(store, id);
  const T* base = store->getBaseElement(id);
  if (!base || base->isCommited() || store->isCommitInFlight(id) || isReferencedOf<T>(id))
    return false;
  store->removeElement(id);
  return true;
}

template <class T> bool TvsQLearningContentDataModel::isReferencedOf(const QString& id) const
{
  // Base elements and local copies alike: an unsaved edit that names the element counts.
  const auto anyOf = [](const auto& store, const auto& refers) {
    for (const auto* element : store.baseElements)
      if (refers(element))
        return true;
    for (const auto* element : store.localCopies)
      if (refers(element))
        return true;
    return false;
  };
  if constexpr (std::is_same_v<T, TvsQLearningAction>) {
    return anyOf(*mSmartLearningAtoms, [&id](const TvsQSmartLearningAtom* atom) {
      const QList<TvsQSmartLearningAtom::LearningAction> actions = atom->getLearningActions();
      return std::any_of(actions.cbegin(), actions.cend(), [&id](const TvsQSmartLearningAtom::LearningAction& action) {
        return action.identifier == id;
      });
    });
  } else if constexpr (std::is_same_v<T, TvsQSmartLearningAtom>) {
    return anyOf(*mLearningGraphs, [&id](const TvsQLearningGraph* graph) {
      const QList<TvsQLearningGraph::Node> nodes = graph->getSmartLearningAtomNodes();
      return std::any_of(nodes.cbegin(), nodes.cend(),
                         [&id](const TvsQLearningGraph::Node& node) { return node.identifier == id; });
    });
  } else {
    return false;
  }
}

template <class T> bool TvsQLearningContentDataModel::applyLocalCopyOf(const QString& id, bool discardLocalCopy)
{
  ElementStore<T>* store = getStore<T>();
  T* base = store->getBaseElement(id);
  T* copy = store->findLocalCopy(id);
  if (!base || !copy)
    return false;
  bool changed = false;
  if (!base->compare(copy)) {
    // The first change over what the server holds keeps that, for a discard to put back.
    if (!store->serverStates.contains(id))
      store->serverStates.insert(id, base->getData());
    base->setData(copy->getData());
    changed = true;
    // The base element no longer holds what is on its way: send it again after the reply.
    auto flight = store->commitsInFlight.find(id);
    if (flight != store->commitsInFlight.end())
      flight->queued = true;
  }
  if (discardLocalCopy)
    store->removeLocalCopy(id);
  return changed;
}

template <class T> bool TvsQLearningContentDataModel::discardLocalChangesOf(const QString& id)
{
  ElementStore<T>* store = getStore<T>();
  settleCommitOfEndedSession(store, id);
  T* base = store->getBaseElement(id);
  if (!base)
    return false;
  bool reverted = false;
  auto held = store->serverStates.find(id);
  if (held != store->serverStates.end() && !store->isCommitInFlight(id)) {
    base->setData(*held);
    store->serverStates.erase(held);
    store->unconfirmedCommits.remove(id);
    reverted = true;
  }
  T* copy = store->findLocalCopy(id);
  if (!copy || base->compare(copy))
    return reverted;
  copy->setData(base->getData());
  copy->setName(base->getName());
  return true;
}

template <class T> void TvsQLearningContentDataModel::commitElement(const QString& id, bool discardLocalCopy)
{
  ElementStore<T>* store = getStore<T>();
  if (!mRequestBuilder || !mNetworkRequestHandler || !store->hasBaseElement(id))
    return;
  settleCommitOfEndedSession(store, id);

  // One request per element at a time: replies on parallel connections may arrive in any
  // order, so a second one could be overtaken by the first. A change made since the element
  // was sent waits for the reply; without one there is nothing to send.
  auto flight = store->commitsInFlight.find(id);
  if (flight != store->commitsInFlight.end()) {
    T* copy = store->findLocalCopy(id);
    if (copy && !store->getBaseElement(id)->compare(copy)) {
      flight->queued = true;
      flight->discardLocalCopy = flight->discardLocalCopy || discardLocalCopy;
    } else if (discardLocalCopy) {
      // A queued commit still needs the copy: it drops it once it has folded it in.
      if (flight->queued)
        flight->discardLocalCopy = true;
      else
        store->removeLocalCopy(id);
    }
    return;
  }

  const bool unconfirmed = store->unconfirmedCommits.contains(id);
  if (!applyLocalCopyOf<T>(id, discardLocalCopy) && !unconfirmed)
    return;
  T* base = store->getBaseElement(id);
  if (!base)
    return;
  // Dependencies first, so that the servers hold every element this one refers to before it
  // arrives.
  (this->*Kind<T>::commitDependencies)(base);
  sendCommit(store, base);
}

template <class T>
void TvsQLearningContentDataModel::settleCommitOfEndedSession(ElementStore<T>* store, const QString& id)
{
  auto flight = store->commitsInFlight.find(id);
  if (flight == store->commitsInFlight.end() || store->isCommitInFlight(id))
    return;
  const typename ElementStore<T>::CommitInFlight lost = *flight;
  store->commitsInFlight.erase(flight);
  // As for a connection closed without an answer: the changes stay to be sent, and the server
  // may have stored what was sent all the same.
  store->unconfirmedCommits.insert(id);
  if (lost.post) {
    rememberUnanswered(store->unansweredCreations[id], lost.sent);
  } else {
    QList<QJsonObject>& unanswered = store->unansweredUpdates[id];
    unanswered.append(lost.sent);
    while (unanswered.size() > cMaxUnansweredUpdates)
      unanswered.removeFirst();
  }
  // A local copy its editor let go of while the commit was on its way: what it held is kept in
  // the base element, for the next commit to send.
  if (lost.discardLocalCopy)
    applyLocalCopyOf<T>(id, true);
}

template <class T> void TvsQLearningContentDataModel::settleCommitsOfEndedSessions(ElementStore<T>* store)
{
  const QStringList ids = store->commitsInFlight.keys();
  for (const QString& id : ids)
    settleCommitOfEndedSession(store, id);
}

template <class T> void TvsQLearningContentDataModel::sendCommit(ElementStore<T>* store, T* base)
{
  const QString id = base->getIdentifier();
  // A handler that sends nothing would never answer: the changes stay to be sent.
  if (!mNetworkRequestHandler->isInitialized()) {
    store->unconfirmedCommits.insert(id);
    return;
  }
  const QJsonDocument document(base->getData());
  const bool post = !base->isCommited();
  const quint64 serial = ++mCommitSerial;
  typename ElementStore<T>::CommitInFlight flight;
  flight.serial = serial;
  flight.session = mNetworkRequestHandler->getSession();
  flight.post = post;
  flight.sent = document.object();
  store->commitsInFlight.insert(id, flight);
  store->unconfirmedCommits.remove(id);

  // The reply itself cannot tell which element was sent (a failed creation's body often names
  // none): the function keeps it.
  auto replyReceived = [this, id, serial, post](const QUrl& url, const QJsonDocument& reply, bool success) {
    commitReplyReceived<T>(id, serial, post, url, reply, success);
  };
  if (post) {
    const QUrl url = mRequestBuilder->buildRequestUrl(dataTypeOf<T>(), TvsOpenApiRequestBuilder::Post, QString());
    mNetworkRequestHandler->sendPostRequest(url, document, this, replyReceived);
  } else {
    mNetworkRequestHandler->sendPutRequest(
        mRequestBuilder->buildRequestUrl(dataTypeOf<T>(), TvsOpenApiRequestBuilder::Put, id), document, this,
        replyReceived, store->readTags.value(id));
  }
}

template <class T>
void TvsQLearningContentDataModel::commitReplyReceived(const QString& id, quint64 serial, bool post, const QUrl& url,
                                                       const QJsonDocument& document, bool success)
{
  ElementStore<T>* store = getStore<T>();
  const int status = mNetworkRequestHandler ? mNetworkRequestHandler->getDeliveredReplyStatus() : 0;
  const QString error =
      success || !mNetworkRequestHandler ? QString() : mNetworkRequestHandler->getDeliveredReplyError();
  // An update refused over the content the server holds: its copy is read before anything is
  // told, the commit staying on its way. After an update of the element that got no answer, the
  // server most likely stored that one and holds the program's own save. Otherwise another
  // program saved the element, and what the author is then told of is that copy: the next save
  // replaces it, and nothing that program saves later.
  auto current = store->commitsInFlight.find(id);
  if (!post && status == cPreconditionFailedStatus && mRequestBuilder && mNetworkRequestHandler &&
      mNetworkRequestHandler->isInitialized() && current != store->commitsInFlight.end() && current->serial == serial &&
      !current->checkingServerCopy && !store->assumedCreations.contains(id)) {
    current->checkingServerCopy = true;
    const QUrl copyUrl = mRequestBuilder->buildRequestUrl(dataTypeOf<T>(), TvsOpenApiRequestBuilder::GetOne, id);
    mNetworkRequestHandler->sendGetRequest(
        copyUrl, this, [this, id, serial, url, document, error](const QUrl&, const QJsonDocument& copy, bool read) {
          serverCopyReceived<T>(id, serial, url, document, error, copy, read);
        });
    return;
  }
  // A creation refused because the server holds an element under this identifier, after a
  // creation of it that got no answer: the server most likely stored that one. Its copy is read
  // and compared before anything is told; the commit stays on its way.
  if (post && status == cConflictStatus && mRequestBuilder && mNetworkRequestHandler &&
      mNetworkRequestHandler->isInitialized() && current != store->commitsInFlight.end() && current->serial == serial &&
      !current->checkingServerCopy && store->unansweredCreations.contains(id)) {
    current->checkingServerCopy = true;
    const QUrl copyUrl = mRequestBuilder->buildRequestUrl(dataTypeOf<T>(), TvsOpenApiRequestBuilder::GetOne, id);
    mNetworkRequestHandler->sendGetRequest(
        copyUrl, this, [this, id, serial, url, document, error](const QUrl&, const QJsonDocument& copy, bool read) {
          createdCopyReceived<T>(id, serial, url, document, error, copy, read);
        });
    return;
  }
  handleCommitReply<T>(id, serial, post, url, document, success, status, error);
}

template <class T>
void TvsQLearningContentDataModel::createdCopyReceived(const QString& id, quint64 serial, const QUrl& postUrl,
                                                       const QJsonDocument& refusal, const QString& error,
                                                       const QJsonDocument& copy, bool success)
{
  ElementStore<T>* store = getStore<T>();
  auto current = store->commitsInFlight.find(id);
  // Removed (and perhaps loaded again) meanwhile: nothing is left to send or to tell.
  if (current == store->commitsInFlight.end() || current->serial != serial)
    return;
  // Compared by content: the server keeps a creation as it was sent.
  const QJsonObject held = copy.object();
  const bool read = success && TvsQDataElement::retrieveIdentifier(held) == id;
  const auto withIdentifier = [&id](QJsonObject object) {
    object.insert(QStringLiteral("_id"), id);
    return object;
  };
  T* base = store->getBaseElement(id);
  if (read && base && withIdentifier(current->sent) == held) {
    // The server holds just what this creation sent: the save is done, as its answer would have
    // told had it not been refused only for being sent twice.
    handleCommitReply<T>(id, serial, true, postUrl, copy, true, cConflictStatus, QString());
    return;
  }
  bool earlierCreation = false;
  for (const QJsonObject& unanswered : store->unansweredCreations.value(id))
    earlierCreation = earlierCreation || withIdentifier(unanswered) == held;
  if (read && base && earlierCreation && mNetworkRequestHandler && mNetworkRequestHandler->isInitialized()) {
    // The server holds what the earlier creation sent: the element is stored, and this save,
    // made since, goes as an update over that content. The server still refuses it if another
    // program changes the element meanwhile.
    const typename ElementStore<T>::CommitInFlight flight = *current;
    store->commitsInFlight.erase(current);
    store->unansweredCreations.remove(id);
    store->assumedCreations.remove(id);
    base->setCommited(true);
    store->readTags.insert(id, contentTag(held));
    if (base->getData() != held)
      store->serverStates.insert(id, held);
    sendCommit(store, base);
    auto resent = store->commitsInFlight.find(id);
    if (resent != store->commitsInFlight.end()) {
      resent->queued = flight.queued;
      resent->discardLocalCopy = flight.discardLocalCopy;
    }
    return;
  }
  // Another content: none of the program's creations, so another element (or the element as
  // another program changed it since, no longer the author's to replace). It is not replaced.
  if (read)
    store->unansweredCreations.remove(id);
  // None could be read: the refusal is told as the server gave it, most likely over the
  // earlier creation.
  handleCommitReply<T>(id, serial, true, postUrl, refusal, false, cConflictStatus, error);
}

template <class T>
void TvsQLearningContentDataModel::serverCopyReceived(const QString& id, quint64 serial, const QUrl& putUrl,
                                                      const QJsonDocument& refusal, const QString& error,
                                                      const QJsonDocument& copy, bool success)
{
  ElementStore<T>* store = getStore<T>();
  auto current = store->commitsInFlight.find(id);
  // Removed (and perhaps loaded again) meanwhile: nothing is left to send or to tell.
  if (current == store->commitsInFlight.end() || current->serial != serial)
    return;
  // Compared by content: the server keeps an update as it was sent, with its identifier.
  const QJsonObject held = copy.object();
  bool ownSave = false;
  if (success && TvsQDataElement::retrieveIdentifier(held) == id) {
    for (QJsonObject sent : store->unansweredUpdates.value(id)) {
      sent.insert(QStringLiteral("_id"), id);
      ownSave = ownSave || sent == held;
    }
  }
  store->unansweredUpdates.remove(id);
  T* base = store->getBaseElement(id);
  if (ownSave && base && mNetworkRequestHandler && mNetworkRequestHandler->isInitialized()) {
    // The refusal was over the program's own save: the update goes again over what the server
    // holds, and the server still refuses it if another program changes the element meanwhile.
    const typename ElementStore<T>::CommitInFlight flight = *current;
    store->commitsInFlight.erase(current);
    store->readTags.insert(id, contentTag(held));
    if (base->getData() != held)
      store->serverStates.insert(id, held);
    sendCommit(store, base);
    auto resent = store->commitsInFlight.find(id);
    if (resent != store->commitsInFlight.end()) {
      resent->queued = flight.queued;
      resent->discardLocalCopy = flight.discardLocalCopy;
    }
    return;
  }
  // Another content, or none could be read: the refusal stands as the server gave it.
  const bool read = success && TvsQDataElement::retrieveIdentifier(held) == id;
  handleCommitReply<T>(id, serial, false, putUrl, refusal, false, cPreconditionFailedStatus, error,
                       read ? held : QJsonObject());
}

template <class T>
void TvsQLearningContentDataModel::handleCommitReply(const QString& id, quint64 serial, bool post, const QUrl& url,
                                                     const QJsonDocument& document, bool success, int status,
                                                     QString error, const QJsonObject& heldContent)
{
  ElementStore<T>* store = getStore<T>();
  typename ElementStore<T>::CommitInFlight flight;
  auto current = store->commitsInFlight.find(id);
  // A commit of an element removed (and perhaps loaded again) since it was sent is no longer
  // the one in flight: its reply is handled like any other, and nothing is resent.
  const bool inFlight = current != store->commitsInFlight.end() && current->serial == serial;
  if (inFlight) {
    flight = *current;
    store->commitsInFlight.erase(current);
    // Before the signals, so that their receivers already see what is left unsaved.
    const bool confirmed = success && (!post || TvsQDataElement::retrieveIdentifier(document.object()) == id);
    if (!confirmed) {
      store->unconfirmedCommits.insert(id);
      T* base = store->getBaseElement(id);
      // No answer at all: the server may have stored the element all the same. So it has when
      // it answered with success but without the element (an empty body, a text, another form).
      const bool acceptedUnnamed = success && TvsQDataElement::retrieveIdentifier(document.object()).isEmpty();
      if (post && (status == 0 || acceptedUnnamed))
        rememberUnanswered(store->unansweredCreations[id], flight.sent);
      if (!post && status == 0) {
        QList<QJsonObject>& unanswered = store->unansweredUpdates[id];
        unanswered.append(flight.sent);
        // The oldest ones are the least likely to be what the server holds.
        while (unanswered.size() > cMaxUnansweredUpdates)
          unanswered.removeFirst();
      }
      // Refused because the server holds an element under this identifier. After a creation of
      // it that got no answer, that is most likely the element itself: posting it again would
      // be refused every time, so the next commit updates it, but only over what that creation
      // sent (its tag), so that the server refuses the update if it holds anything else.
      // Otherwise it is another element (its identifier was checked only against the elements
      // loaded here): it is not replaced, and the author's changes stay unsaved.
      if (post && base && status == cConflictStatus) {
        const auto unanswered = store->unansweredCreations.constFind(id);
        if (unanswered != store->unansweredCreations.constEnd() && !unanswered->isEmpty()) {
          // Its copy could not be read: the latest creation is the likeliest to be the one held.
          base->setCommited(true);
          store->readTags.insert(id, contentTag(unanswered->last()));
          store->unansweredCreations.remove(id);
          store->assumedCreations.insert(id);
          // Told as a bare conflict, the refusal left the author without a way on: nothing said
          // that the next save goes through.
          error = tr("%1: the server already holds it, most likely from an earlier save that got no answer; saving "
                     "again updates it")
                      .arg(error);
        } else {
          error = anotherElementRefusal(error);
        }
      }
      // Refused because the server no longer holds the element (deleted there since it was
      // read): updating it would be refused every time, so the next commit creates it again,
      // with the author's changes.
      if (!post && base && status == cNotFoundStatus) {
        base->setCommited(false);
        store->assumedCreations.remove(id);
        error = tr("%1: the server no longer holds it, saving again stores it anew").arg(error);
      }
      // Refused over what a creation without answer sent: the server holds something else
      // under the identifier, another element and not this one. It is not replaced: the
      // element is again one the server does not hold, its next commit tries the creation
      // again (refused as long as that other element is there), and the changes stay unsaved.
      const bool assumedCreation = store->assumedCreations.contains(id);
      if (!post && base && status == cPreconditionFailedStatus && assumedCreation) {
        base->setCommited(false);
        store->readTags.remove(id);
        store->assumedCreations.remove(id);
        error = anotherElementRefusal(error);
      }
      // Refused because another program saved the element since it was read: the author's
      // changes stay unsaved, and saving them again replaces what that program saved, the
      // content read after the refusal. Without its tag the next save replaced whatever the
      // server held by then, also a save made after the author was told. A discard puts that
      // content back, for a discarded edit to leave the element as the server holds it. When
      // it could not be read, the next save replaces whatever is held.
      if (!post && base && status == cPreconditionFailedStatus && !assumedCreation) {
        if (heldContent.isEmpty()) {
          store->readTags.remove(id);
        } else {
          store->readTags.insert(id, contentTag(heldContent));
          store->serverStates.insert(id, heldContent);
        }
        error = tr("%1: another program changed it on the server since it was read, saving again replaces "
                   "those changes")
                    .arg(error);
      }
    } else {
      if (post)
        store->unansweredCreations.remove(id);
      store->savedAt.insert(id, ++mSequence);
      store->unansweredUpdates.remove(id);
      store->assumedCreations.remove(id);
      // The server answers with what it stored; a reply that is not that element leaves
      // nothing to compare a later update with.
      const QJsonObject stored = document.object();
      if (TvsQDataElement::retrieveIdentifier(stored) == id)
        store->readTags.insert(id, contentTag(stored));
      else
        store->readTags.remove(id);
      // The server holds what was sent; a change folded in since is still to confirm.
      const T* base = store->getBaseElement(id);
      if (base && base->getData() != flight.sent)
        store->serverStates.insert(id, flight.sent);
      else
        store->serverStates.remove(id);
    }
  }

  // A creation is answered for the element that was sent. A body that names no element
  // (typically an error body), or another one (the server stored the body under an identifier
  // of its own), is reported as a failure of the element sent, so that its editor learns of
  // it; the element it names is left as it was.
  const bool answersTheElementSent = !post || TvsQDataElement::retrieveIdentifier(document.object()) == id;
  if (answersTheElementSent) {
    const QString outer = std::exchange(mCommitReplyError, error);
    (this->*(post ? Kind<T>::postReply : Kind<T>::putReply))(url, document, success);
    mCommitReplyError = outer;
  } else if (T* base = store->getBaseElement(id)) {
    RequestMetaData metaData;
    metaData.success = false;
    metaData.error = success ? tr("the server's reply names no element") : error;
    emit store->commited(base, metaData);
  }

  // A change made while an update was on its way that the server refused over another
  // program's save waits for the author, who is told of that save: sent at once, it replaced it.
  const bool refusedOverAnotherSave = inFlight && !post && !success && status == cPreconditionFailedStatus;
  if (refusedOverAnotherSave && flight.queued && flight.discardLocalCopy)
    applyLocalCopyOf<T>(id, true);
  if (inFlight && flight.queued && !refusedOverAnotherSave) {
    // A change folded into the base element while the commit was on its way (applyLocalCopy)
    // left the local copy equal to it: it is still to send, and shows as unsaved until it is.
    const T* base = store->getBaseElement(id);
    if (base && base->getData() != flight.sent)
      store->unconfirmedCommits.insert(id);
    commitElement<T>(id, flight.discardLocalCopy);
  }
}

QString TvsQLearningContentDataModel::anotherElementRefusal(const QString& reason)
{
  return tr("%1: the server holds another element under this identifier, which is not replaced; the changes stay "
            "unsaved")
      .arg(reason);
}

template <class T>
bool TvsQLearningContentDataModel::takeElement(ElementStore<T>* store, const QJsonObject& object, const QString& id)
{
  T* base = store->getBaseElement(id);
  // Sent before a save of the element was confirmed, the read may answer with what the server
  // held before it: taken in, it took the saved change back out of the element and its editor's
  // copy, and its tag let the next update replace the save. A later read brings any change made
  // elsewhere since.
  if (base && readPredatesSave(store, id))
    return true;
  if (base && !base->isCommited()) {
    // An element created here, which the server never took: its identifier was checked only
    // against the elements loaded here, so the server's element is another author's. Taken for
    // the server's, its changes would go out as an update replacing that element (without a
    // tag: none was read for them), and its creation would never be sent. It stays as it was.
    // A creation on its way gets its own answer: refused as a conflict when the server holds
    // another element, confirmed when the server stored it before it answered the read.
    if (store->isCommitInFlight(id))
      return true;
    const auto unanswered = store->unansweredCreations.find(id);
    if (unanswered == store->unansweredCreations.end())
      return false;
    // After creations without answer: had the server stored one, it would hold just what that
    // one sent (unless another program changed it since, and then it is no longer the author's
    // to replace). It holds another element, which a conflict on the next creation names.
    if (!unanswered->contains(object)) {
      store->unansweredCreations.erase(unanswered);
      return false;
    }
    // It holds what a creation sent: that creation was stored, as its answer would have told.
    base->setCommited(true);
    store->readTags.insert(id, contentTag(object));
    if (base->getData() == object) {
      store->unconfirmedCommits.remove(id);
      store->serverStates.remove(id);
    } else {
      // A change made since (a later creation that got no answer, or a commit that could not
      // be sent) is still to send.
      store->serverStates.insert(id, object);
    }
    store->unansweredCreations.erase(unanswered);
    store->assumedCreations.remove(id);
    return true;
  }
  if (!base)
    base = store->createElement(id);
  if (!base)
    return true;
  base->setCommited(true);
  if (store->isCommitInFlight(id)) {
    // The base element keeps what is on its way, for its reply to confirm or refuse; what the
    // server held when it answered is what a discard puts back.
    store->serverStates.insert(id, object);
    return true;
  }
  // A change not confirmed and without a local copy (its editor dropped the copy when it
  // sent it) moves into one, so that it is neither lost nor taken for the server's.
  if ((store->unconfirmedCommits.contains(id) || store->serverStates.contains(id)) && !store->findLocalCopy(id))
    store->createLocalCopy(id);
  // A working copy that holds no change of its own follows the server: left behind, it would
  // show an untouched element as changed, and saving it would put the older content back over
  // what another author saved since.
  T* copy = store->findLocalCopy(id);
  const bool copyFollows = copy != nullptr && !store->unconfirmedCommits.contains(id) &&
                           !store->serverStates.contains(id) && base->compare(copy);
  base->setData(object);
  if (copyFollows && !base->compare(copy)) {
    copy->setData(base->getData());
    copy->setName(base->getName());
  }
  // A local copy with changes of its own was made over an earlier reading: its update must
  // not pass for one made over this one.
  if (!copy || copyFollows) {
    store->readTags.insert(id, contentTag(object));
    store->assumedCreations.remove(id);
  }
  // The base element now holds what the server holds; a change still to be sent lives in
  // the local copy, where the comparison finds it.
  store->unconfirmedCommits.remove(id);
  store->serverStates.remove(id);
  return true;
}

template <class T>
void TvsQLearningContentDataModel::oneElementReply(const QUrl& url, const QJsonDocument& document, bool success)
{
  settleCommitsOfEndedSessions(getStore<T>());
  bool listed = false;
  const int answered = takeReadAskers(getStore<T>(), url, &listed);
  // An element that a scenario or an objective lists and the server does not hold shows there
  // (the scenario's node, the check's notice): told as a failed read, it came back at every
  // list of the scenarios, naming nothing.
  const bool notHeld = mNetworkRequestHandler && mNetworkRequestHandler->getDeliveredReplyStatus() == cNotFoundStatus;
  if (!(listed && notHeld))
    reportReadOutcome(success);
  const QString requestedId = mRequestBuilder ? mRequestBuilder->getIdFromUrl(url) : QString();
  // A read of one element names it in its URL (a read without identifier names none).
  const bool namesElement =
      !requestedId.isEmpty() && mRequestBuilder &&
      url != mRequestBuilder->buildRequestUrl(dataTypeOf<T>(), TvsOpenApiRequestBuilder::GetOne, {});
  const QString answeredId = TvsQDataElement::retrieveIdentifier(document.object());
  // The reply for another element than the one asked for is no answer about either: taken in,
  // it overwrote the other element (a local copy following it too) and left the one asked for
  // unread.
  const bool answersAnother = namesElement && !answeredId.isEmpty() && answeredId != requestedId;
  // A read answered with success whose body is no element (a page put in the server's place, an
  // empty body, an object without identifier) is as much a failed read: without a word the
  // element would never open.
  if (success && answeredId.isEmpty())
    emit readFailed(tr("the server's reply names no element"));
  else if (success && answersAnother)
    emit readFailed(tr("the server's reply names another element"));
  // Taken in once, however many requests the reply answers. A failed read's body is no element
  // either, even when it names one: the element and its local copy keep what they hold.
  ElementStore<T>* store = getStore<T>();
  if (success && document.isObject() && !answersAnother && !answeredId.isEmpty() &&
      !takeElement(store, document.object(), answeredId))
    emit readFailed(anotherElementRefusal(knownAs(*store, answeredId)));
  for (int askers = answered; askers > 0; --askers)
    oneElementAnswer<T>(document, success, requestedId, notHeld, answersAnother);
}

template <class T>
void TvsQLearningContentDataModel::oneElementAnswer(const QJsonDocument& document, bool success,
                                                    const QString& requestedId, bool notHeld, bool answersAnother)
{
  if (!document.isObject())
    return;
  ElementStore<T>* store = getStore<T>();
  const QJsonObject object = document.object();
  // A reply for another element names none of those asked for.
  const QString id = answersAnother ? QString() : TvsQDataElement::retrieveIdentifier(object);
  // An object without identifier (typically an error body) names no element: nothing is
  // stored for it (oneElementReply takes in what is), and receivers learn of the reply through
  // a null element.
  (this->*Kind<T>::loadDependencies)(store->getBaseElement(id));

  RequestMetaData metaData;
  metaData.success = success;
  metaData.requestedId = requestedId;
  metaData.notHeld = !success && notHeld;
  emit store->updated(store->getBaseElement(id), metaData);
}

template <class T> void TvsQLearningContentDataModel::elementListReply(const QJsonDocument& document, bool success)
{
  settleCommitsOfEndedSessions(getStore<T>());
  reportReadOutcome(success);
  if (!document.isArray()) {
    // Without a word the kind's list would look empty.
    if (success)
      emit readFailed(tr("the server's reply is not a list"));
    return;
  }
  ElementStore<T>* store = getStore<T>();
  QSet<QString> received;
  // A failed read's body is no list of what the server holds: nothing is taken from it and
  // nothing removed for missing from it; the elements held are announced as they are.
  const QJsonArray entries = success ? document.array() : QJsonArray();
  // Nor is a list with an entry that names no element (a number, a text, an object without a
  // text identifier: another server's form, or a reply put together wrongly): taken as it stood,
  // every element held would have been dropped, with its editor's copy, for missing from it.
  // Nor is a list that gives one element twice with different contents: which of them the server
  // holds it does not tell (taken in turn, the last one silently won). The same entry given twice
  // tells one content, and is taken once.
  QHash<QString, QJsonObject> listed;
  for (const QJsonValue& entry : entries) {
    const QJsonObject object = entry.toObject();
    const QString id = TvsQDataElement::retrieveIdentifier(object);
    if (id.isEmpty()) {
      emit readFailed(tr("the server's reply names no element"));
      return;
    }
    const auto earlier = listed.constFind(id);
    if (earlier != listed.cend() && earlier.value() != object) {
      emit readFailed(tr("the server's reply names one element twice, with different contents"));
      return;
    }
    listed.insert(id, object);
  }
  for (const QJsonValue& entry : entries) {
    const QJsonObject object = entry.toObject();
    const QString id = TvsQDataElement::retrieveIdentifier(object);
    if (id.isEmpty() || received.contains(id))
      continue;
    if (!takeElement(store, object, id))
      emit readFailed(anotherElementRefusal(knownAs(*store, id)));
    (this->*Kind<T>::loadDependencies)(store->getBaseElement(id));
    received.insert(id);
  }

  // Committed elements missing from the list are gone from the server; those with work
  // not yet saved stay, so that the work can still be committed.
  QStringList removals;
  for (auto it = store->baseElements.cbegin(); success && it != store->baseElements.cend(); ++it) {
    // An element saved after the list was asked for may be missing from it only for that.
    if (!received.contains(it.key()) && it.value()->isCommited() && !holdsUnsavedChanges(*store, it.key()) &&
        !readPredatesSave(store, it.key()))
      removals.append(it.key());
  }
  for (const QString& id : removals)
    store->removeElement(id);

  QList<const T*> elements;
  for (const T* element : store->baseElements)
    elements.append(element);
  RequestMetaData metaData;
  metaData.success = success;
  emit store->listUpdated(elements, metaData);
}

template <class T>
void TvsQLearningContentDataModel::identifierIndexReply(const QJsonDocument& document, bool success,
                                                        const QString& listKey, const QString& idKey)
{
  reportReadOutcome(success);
  if (!success)
    return;
  if (!document.object().value(listKey).isArray()) {
    emit readFailed(tr("the server's reply is not a list"));
    return;
  }
  if (!mRequestBuilder || !mNetworkRequestHandler)
    return;
  ElementStore<T>* store = getStore<T>();
  const QJsonArray entries = document.object().value(listKey).toArray();
  // An entry without a text identifier names no element: read, it asked the server for an
  // element without identifier. The index is then no record to go by, and is told.
  for (const QJsonValue& entry : entries) {
    if (entry.toObject().value(idKey).toString().isEmpty()) {
      emit readFailed(tr("the server's reply names no element"));
      return;
    }
  }
  for (const QJsonValue& entry : entries) {
    const QString id = entry.toObject().value(idKey).toString();
    // A read of the element already in flight answers for the list too.
    sendRead(store, mRequestBuilder->buildRequestUrl(dataTypeOf<T>(), TvsOpenApiRequestBuilder::GetOne, id), true);
  }
}

void TvsQLearningContentDataModel::reportReadOutcome(bool success)
{
  if (!success)
    emit readFailed(mNetworkRequestHandler ? mNetworkRequestHandler->getDeliveredReplyError() : QString());
}

template <class T> void TvsQLearningContentDataModel::postReply(const QJsonDocument& document, bool success)
{
  ElementStore<T>* store = getStore<T>();
  const QString id = TvsQDataElement::retrieveIdentifier(document.object());
  T* base = store->getBaseElement(id);
  if (!base)
    return;
  // A refused creation leaves the element uncommitted: the next commit posts it again.
  if (success)
    base->setCommited(true);
  RequestMetaData metaData;
  metaData.success = success;
  metaData.error = mCommitReplyError;
  emit store->commited(base, metaData);
}

template <class T> void TvsQLearningContentDataModel::putReply(const QUrl& url, bool success)
{
  if (!mRequestBuilder)
    return;
  ElementStore<T>* store = getStore<T>();
  const QString id = mRequestBuilder->getIdFromUrl(url);
  T* base = store->getBaseElement(id);
  if (!base)
    return;
  // A refused update names an element the server may not hold (any more): it proves nothing.
  if (success)
    base->setCommited(true);
  RequestMetaData metaData;
  metaData.success = success;
  metaData.error = mCommitReplyError;
  emit store->commited(base, metaData);
}

// Learning graphs.

void TvsQLearningContentDataModel::postLearningGraphReplyReceived(const QUrl&, const QJsonDocument& pDocument,
                                                                  bool pSuccess)
{
  postReply<TvsQLearningGraph>(pDocument, pSuccess);
}

void TvsQLearningContentDataModel::putLearningGraphReplyReceived(const QUrl& pUrl, const QJsonDocument&, bool pSuccess)
{
  putReply<TvsQLearningGraph>(pUrl, pSuccess);
}

void TvsQLearningContentDataModel::requestLearningGraphsReplyReceived(const QUrl&, const QJsonDocument& pDocument,
                                                                      bool pSuccess)
{
  identifierIndexReply<TvsQLearningGraph>(pDocument, pSuccess, cLearningGraphIndexKey, cLearningGraphIndexIdKey);
}

void TvsQLearningContentDataModel::requestLearningGraphReplyReceived(const QUrl& pUrl, const QJsonDocument& pDocument,
                                                                     bool pSuccess)
{
  oneElementReply<TvsQLearningGraph>(pUrl, pDocument, pSuccess);
}

void TvsQLearningContentDataModel::loadLearningGraphDependenciesMethod(const TvsQLearningGraph* pLearningGraph)
{
  if (!pLearningGraph)
    return;
  const QList<TvsQLearningGraph::Node> nodes = pLearningGraph->getSmartLearningAtomNodes();
  for (const TvsQLearningGraph::Node& node : nodes)
    requestElement<TvsQSmartLearningAtom>(node.identifier, false, true);
}

void TvsQLearningContentDataModel::commitLearningGraphDependenciesMethod(const TvsQLearningGraph* pLearningGraph)
{
  if (!pLearningGraph)
    return;
  const QList<TvsQLearningGraph::Node> nodes = pLearningGraph->getSmartLearningAtomNodes();
  for (const TvsQLearningGraph::Node& node : nodes)
    commit<TvsQSmartLearningAtom>(node.identifier, false);
}

// Smart learning atoms.

void TvsQLearningContentDataModel::postSmartLearningAtomReplyReceived(const QUrl&, const QJsonDocument& pDocument,
                                                                      bool pSuccess)
{
  postReply<TvsQSmartLearningAtom>(pDocument, pSuccess);
}

void TvsQLearningContentDataModel::putSmartLearningAtomReplyReceived(const QUrl& pUrl, const QJsonDocument&,
                                                                     bool pSuccess)
{
  putReply<TvsQSmartLearningAtom>(pUrl, pSuccess);
}

void TvsQLearningContentDataModel::requestSmartLearningAtomsReplyReceived(const QUrl&, const QJsonDocument& pDocument,
                                                                          bool pSuccess)
{
  identifierIndexReply<TvsQSmartLearningAtom>(pDocument, pSuccess, cSmartLearningAtomIndexKey,
                                              cSmartLearningAtomIndexIdKey);
}

void TvsQLearningContentDataModel::requestSmartLearningAtomReplyReceived(const QUrl& pUrl,
                                                                         const QJsonDocument& pDocument, bool pSuccess)
{
  oneElementReply<TvsQSmartLearningAtom>(pUrl, pDocument, pSuccess);
}

void TvsQLearningContentDataModel::loadSmartLearningAtomDependenciesMethod(
    const TvsQSmartLearningAtom* pSmartLearningAtom)
{
  if (!pSmartLearningAtom)
    return;
  const QList<TvsQSmartLearningAtom::LearningAction> actions = pSmartLearningAtom->getLearningActions();
  for (const TvsQSmartLearningAtom::LearningAction& action : actions)
    requestElement<TvsQLearningAction>(action.identifier, false, true);
}

void TvsQLearningContentDataModel::commitSmartLearningAtomDependenciesMethod(
    const TvsQSmartLearningAtom* pSmartLearningAtom)
{
  if (!pSmartLearningAtom)
    return;
  const QList<TvsQSmartLearningAtom::LearningAction> actions = pSmartLearningAtom->getLearningActions();
  for (const TvsQSmartLearningAtom::LearningAction& action : actions)
    commit<TvsQLearningAction>(action.identifier, false);
}

// Learning actions.

void TvsQLearningContentDataModel::postLearningActionReplyReceived(const QUrl&, const QJsonDocument& pDocument,
                                                                   bool pSuccess)
{
  postReply<TvsQLearningAction>(pDocument, pSuccess);
}

void TvsQLearningContentDataModel::putLearningActionReplyReceived(const QUrl& pUrl, const QJsonDocument&, bool pSuccess)
{
  putReply<TvsQLearningAction>(pUrl, pSuccess);
}

void TvsQLearningContentDataModel::requestLearningActionsReplyReceived(const QUrl&, const QJsonDocument& pDocument,
                                                                       bool pSuccess)
{
  elementListReply<TvsQLearningAction>(pDocument, pSuccess);
}

void TvsQLearningContentDataModel::requestLearningActionReplyReceived(const QUrl& pUrl, const QJsonDocument& pDocument,
                                                                      bool pSuccess)
{
  oneElementReply<TvsQLearningAction>(pUrl, pDocument, pSuccess);
}

void TvsQLearningContentDataModel::loadLearningActionDependenciesMethod(const TvsQLearningAction*) {}

void TvsQLearningContentDataModel::commitLearningActionDependenciesMethod(const TvsQLearningAction*) {}

// Learning materials.

void TvsQLearningContentDataModel::postLearningMaterialReplyReceived(const QUrl&, const QJsonDocument& pDocument,
                                                                     bool pSuccess)
{
  postReply<TvsQLearningMaterial>(pDocument, pSuccess);
}

void TvsQLearningContentDataModel::putLearningMaterialReplyReceived(const QUrl& pUrl, const QJsonDocument&,
                                                                    bool pSuccess)
{
  putReply<TvsQLearningMaterial>(pUrl, pSuccess);
}

void TvsQLearningContentDataModel::requestLearningMaterialsReplyReceived(const QUrl&, const QJsonDocument& pDocument,
                                                                         bool pSuccess)
{
  elementListReply<TvsQLearningMaterial>(pDocument, pSuccess);
}

void TvsQLearningContentDataModel::requestLearningMaterialReplyReceived(const QUrl& pUrl,
                                                                        const QJsonDocument& pDocument, bool pSuccess)
{
  oneElementReply<TvsQLearningMaterial>(pUrl, pDocument, pSuccess);
}

void TvsQLearningContentDataModel::loadLearningMaterialDependenciesMethod(const TvsQLearningMaterial*) {}

void TvsQLearningContentDataModel::commitLearningMaterialDependenciesMethod(const TvsQLearningMaterial*) {}

} // namespace Talvessa

// The public templates exist for the four element kinds.
#define TVS_INSTANTIATE_DATA_MODEL_TEMPLATES(T)                                                                        \
  template void TvsQLearningContentDataModel::requestElement<T>(const QString&, bool, bool);                           \
  template void TvsQLearningContentDataModel::requestElements<T>();                                                    \
  template T* TvsQLearningContentDataModel::createNewElementOf<T>();                                                   \
  template T* TvsQLearningContentDataModel::createFromDocumentOf<T>(const QJsonDocument&);                             \
  template bool TvsQLearningContentDataModel::hasLocalChangesOf<T>(const QString&);                                    \
  template bool TvsQLearningContentDataModel::isReadInFlightOf<T>(const QString&);                                     \
  template bool TvsQLearningContentDataModel::applyLocalCopyOf<T>(const QString&, bool);                               \
  template bool TvsQLearningContentDataModel::discardLocalChangesOf<T>(const QString&);                                \
  template bool TvsQLearningContentDataModel::releaseNewElementOf<T>(const QString&);                                  \
  template void TvsQLearningContentDataModel::commitElement<T>(const QString&, bool);

namespace Talvessa {
TVS_INSTANTIATE_DATA_MODEL_TEMPLATES(TvsQLearningGraph)
TVS_INSTANTIATE_DATA_MODEL_TEMPLATES(TvsQSmartLearningAtom)
TVS_INSTANTIATE_DATA_MODEL_TEMPLATES(TvsQLearningAction)
TVS_INSTANTIATE_DATA_MODEL_TEMPLATES(TvsQLearningMaterial)
} // namespace Talvessa
