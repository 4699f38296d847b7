#pragma once

#include "Core/TvsCoreDefs.h"
#include "Core/TvsCoreExport.h"
#include "Core/TvsElementMap.h"
#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQDataElement.h"
#include "Core/TvsQLearningAction.h"
#include "Core/TvsQLearningGraph.h"
#include "Core/TvsQLearningMaterial.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "Core/TvsQSmartLearningAtom.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>
#include <type_traits>

namespace Talvessa {

// Passed with every signal of the content data model.
struct TVS_CORE_API RequestMetaData
{
  // The request behind the signal completed without a network error; always true for
  // answers served from the cache.
  bool success = false;
  // Why the request failed, as the network request handler gives it (the HTTP status and
  // reason, the network error, or that the reply named no element); empty on success and
  // for reads.
  QString error;
  // The identifier a read of one element asked for, also when the reply names no element
  // (the server does not have it); empty for the other signals.
  QString requestedId;
  // A read of one element that the server answered it does not hold (HTTP 404); false when
  // the read failed otherwise, and for the other signals.
  bool notHeld = false;
};

// The signals of one kind's element store, typed by the kind's element class. The data model
// emits them and forwards each to its own signals of the kind (the typed one, then the
// anonymous one), so that whoever connects to either learns of every outcome.
class TVS_CORE_API TvsQLearningGraphStoreSignals : public QObject
{
  Q_OBJECT

signals:
  void updated(const TvsQLearningGraph* pElement, const RequestMetaData& pRequestMetadata);
  void listUpdated(QList<const TvsQLearningGraph*> pElements, const RequestMetaData& pRequestMetadata);
  void commited(const TvsQLearningGraph* pElement, const RequestMetaData& pRequestMetadata);
};

class TVS_CORE_API TvsQSmartLearningAtomStoreSignals : public QObject
{
  Q_OBJECT

signals:
  void updated(const TvsQSmartLearningAtom* pElement, const RequestMetaData& pRequestMetadata);
  void listUpdated(QList<const TvsQSmartLearningAtom*> pElements, const RequestMetaData& pRequestMetadata);
  void commited(const TvsQSmartLearningAtom* pElement, const RequestMetaData& pRequestMetadata);
};

class TVS_CORE_API TvsQLearningActionStoreSignals : public QObject
{
  Q_OBJECT

signals:
  void updated(const TvsQLearningAction* pElement, const RequestMetaData& pRequestMetadata);
  void listUpdated(QList<const TvsQLearningAction*> pElements, const RequestMetaData& pRequestMetadata);
  void commited(const TvsQLearningAction* pElement, const RequestMetaData& pRequestMetadata);
};

class TVS_CORE_API TvsQLearningMaterialStoreSignals : public QObject
{
  Q_OBJECT

signals:
  void updated(const TvsQLearningMaterial* pElement, const RequestMetaData& pRequestMetadata);
  void listUpdated(QList<const TvsQLearningMaterial*> pElements, const RequestMetaData& pRequestMetadata);
  void commited(const TvsQLearningMaterial* pElement, const RequestMetaData& pRequestMetadata);
};

// The signal class of each element kind's store (a plain QObject for a class that is not a
// kind: the model has no store of it).
template <class T> struct TvsStoreSignalsOf
{
  using type = QObject;
};
template <> struct TvsStoreSignalsOf<TvsQLearningGraph>
{
  using type = TvsQLearningGraphStoreSignals;
};
template <> struct TvsStoreSignalsOf<TvsQSmartLearningAtom>
{
  using type = TvsQSmartLearningAtomStoreSignals;
};
template <> struct TvsStoreSignalsOf<TvsQLearningAction>
{
  using type = TvsQLearningActionStoreSignals;
};
template <> struct TvsStoreSignalsOf<TvsQLearningMaterial>
{
  using type = TvsQLearningMaterialStoreSignals;
};

// The one cache of learning-content elements that every editor shares. Per kind it keeps
// the base elements (what the server holds, plus new elements not stored yet) and the local
// copies that editors change, loads elements from the servers, sends commits and reports
// every outcome as a signal carrying base elements only. Everything runs on the GUI thread:
// signals are delivered synchronously, so a slot may run inside the call that caused it.
class TVS_CORE_API TvsQLearningContentDataModel : public QObject
{
  Q_OBJECT

public:
  // One kind's elements and the typed signals of their outcomes (updated, listUpdated,
  // commited). The maps own their elements; the model owns the store.
  template <class T> struct ElementStore : public TvsStoreSignalsOf<T>::type
  {
    ElementStore() = default;

    bool hasBaseElement(const QString& id) const { return baseElements.contains(id); }
    T* getBaseElement(const QString& id) const { return baseElements.value(id, nullptr); }
    T* findLocalCopy(const QString& id) const { return localCopies.value(id, nullptr); }

    // A new, uncommitted base element initialized under `id`, or under a fresh identifier
    // when `id` is empty. Null when `id` is already taken or no free identifier turns up.
    T* createElement(const QString& id)
    {
      QString identifier = id;
      if (identifier.isEmpty()) {
        // The generator never repeats in practice; the bound only keeps a broken one from
        // hanging the GUI thread.
        for (int attempt = 0; attempt < cMaxIdentifierAttempts && identifier.isEmpty(); ++attempt) {
          const QString candidate = generateIdentifier();
          if (!baseElements.contains(candidate))
            identifier = candidate;
        }
        if (identifier.isEmpty())
          return nullptr;
      } else if (baseElements.contains(identifier)) {
        return nullptr;
      }
      auto element = std::make_unique<T>();
      element->initialize(identifier);
      return baseElements.insert(identifier, std::move(element));
    }

    void removeElement(const QString& id)
    {
      removeLocalCopy(id);
      baseElements.remove(id);
      unconfirmedCommits.remove(id);
      commitsInFlight.remove(id);
      serverStates.remove(id);
      readTags.remove(id);
      unansweredCreations.remove(id);
      unansweredUpdates.remove(id);
      assumedCreations.remove(id);
      savedAt.remove(id);
    }

    // A commit sent in a session of the handler that has ended is not on its way: its reply
    // was dropped with the session.
    bool isCommitInFlight(const QString& id) const
    {
      const auto flight = commitsInFlight.constFind(id);
      return flight != commitsInFlight.cend() && (!handler || flight->session == handler->getSession());
    }

    // Null without a base element or when a local copy exists already.
    T* createLocalCopy(const QString& id)
    {
      T* base = getBaseElement(id);
      if (!base || localCopies.contains(id))
        return nullptr;
      auto copy = std::make_unique<T>();
      copy->initialize(id);
      copy->setData(base->getData());
      return localCopies.insert(id, std::move(copy));
    }

    T* getLocalCopy(const QString& id)
    {
      if (!hasBaseElement(id))
        return nullptr;
      if (T* copy = findLocalCopy(id))
        return copy;
      return createLocalCopy(id);
    }

    void removeLocalCopy(const QString& id) { localCopies.remove(id); }

    TvsElementMap<T> baseElements;
    TvsElementMap<T> localCopies;
    // Identifiers whose last commit was not confirmed (its reply failed, or it could not be
    // sent): they count as unsaved and are sent by the next commit, whether or not the local
    // copy changed since.
    QSet<QString> unconfirmedCommits;
    // What the server holds of an element whose base element holds a change not confirmed
    // yet (on its way, refused or never sent): discarding that change puts it back.
    QHash<QString, QJsonObject> serverStates;
    // The tag (contentTag) of the server's content that the element's changes were made over,
    // sent with its next update so that the server refuses it when another program saved the
    // element since; none for an element whose update may replace whatever the server holds.
    QHash<QString, QByteArray> readTags;
    // What the creations of an element sent that got no answer (the connection broke, the
    // transfer timed out), or an answer with success that named no element, oldest first: the
    // server may have stored any of them. Only then does a conflict on a later creation name the
    // element itself rather than another one the server holds under the same identifier.
    QHash<QString, QList<QJsonObject>> unansweredCreations;
    // Elements taken for stored because such a creation was then refused as a conflict, and
    // whose update has not been accepted yet: their tag is that of what the creation sent, not
    // of anything read, so an update refused over it means the server holds another element.
    QSet<QString> assumedCreations;
    // What the updates of an element sent that got no answer since its last confirmed commit,
    // oldest first: the server may have stored any of them. An update then refused because
    // the server holds another content than the one it was made over may be refused only over
    // the program's own earlier update, and is checked against them before it is told.
    QHash<QString, QList<QJsonObject>> unansweredUpdates;
    // When the server last confirmed a save of the element (the model's sequence number): a
    // read sent before that may answer with what the server held before the save.
    QHash<QString, quint64> savedAt;

    // A commit that has been sent and whose reply has not come yet.
    struct CommitInFlight
    {
      quint64 serial = 0;
      // The handler's session it was sent in: a reply of an ended session never comes.
      quint64 session = 0;
      bool post = false;
      // The element changed after it was sent and is committed again once the reply is in.
      bool queued = false;
      bool discardLocalCopy = false;
      // Refused over a content the server holds, which is being read to compare it with the
      // creation or the updates that got no answer: the refusal is told only if it is none of
      // them.
      bool checkingServerCopy = false;
      // What was sent: what the server holds once the reply confirms it.
      QJsonObject sent;
    };
    QMap<QString, CommitInFlight> commitsInFlight;

    // The reads of one element sent and not answered yet, by URL, oldest first: how many
    // requests each reply answers. A request made while a read is in flight joins the newest
    // read instead of sending its own; a forced reload always sends one.
    struct ReadsInFlight
    {
      // The handler's session the reads were sent in: reads of an ended session never come.
      quint64 session = 0;
      QList<int> askers;
      // Per read, beside `askers`: every request it answers is one of the model's own reads of
      // an element that a scenario or an objective lists.
      QList<bool> listedOnly;
    };
    QHash<QUrl, ReadsInFlight> readsInFlight;

    // The handler the model sends through, whose sessions the commits in flight belong to.
    const TvsQNetworkRequestHandler* handler = nullptr;

    static constexpr int cMaxIdentifierAttempts = 1000;
  };

  TvsQLearningContentDataModel(TvsQNetworkRequestHandler* networkRequestHandler,
                               TvsOpenApiRequestBuilder* requestBuilder);
  ~TvsQLearningContentDataModel() override;

  template <class T> static constexpr bool isElementKind()
  {
    return std::is_same<T, TvsQLearningGraph>::value || std::is_same<T, TvsQSmartLearningAtom>::value ||
           std::is_same<T, TvsQLearningAction>::value || std::is_same<T, TvsQLearningMaterial>::value;
  }

  // Null when T is not one of the four element classes.
  template <class T> ElementStore<T>* getStore()
  {
    if constexpr (std::is_same<T, TvsQLearningMaterial>::value)
      return mLearningMaterials.get();
    else if constexpr (std::is_same<T, TvsQLearningAction>::value)
      return mLearningActions.get();
    else if constexpr (std::is_same<T, TvsQLearningGraph>::value)
      return mLearningGraphs.get();
    else if constexpr (std::is_same<T, TvsQSmartLearningAtom>::value)
      return mSmartLearningAtoms.get();
    else
      return nullptr;
  }

  template <class T> static constexpr DataType dataTypeOf()
  {
    if constexpr (std::is_same<T, TvsQLearningMaterial>::value)
      return DT_LEARNING_MATERIAL;
    else if constexpr (std::is_same<T, TvsQLearningAction>::value)
      return DT_LEARNING_ACTION;
    else if constexpr (std::is_same<T, TvsQLearningGraph>::value)
      return DT_LEARNING_GRAPH;
    else if constexpr (std::is_same<T, TvsQSmartLearningAtom>::value)
      return DT_SMART_LEARNING_ATOM;
    else
      return DT_UNKNOWN;
  }

  // A cached element is announced (success true) before this returns unless a reload is
  // forced; otherwise the element is read from its server and announced on the reply.
  template <class T> void request(const QString& id, bool forceReload)
  {
    if constexpr (isElementKind<T>())
      requestElement<T>(id, forceReload, false);
  }

  // As request() without a forced reload, for an element that a scenario or an objective the
  // caller shows lists: when the server does not hold it, that shows where it is listed, and
  // the read is no read failure (any other failure of it is one).
  template <class T> void requestListed(const QString& id)
  {
    if constexpr (isElementKind<T>())
      requestElement<T>(id, false, true);
  }

  template <class T> void requestAll()
  {
    if constexpr (isElementKind<T>())
      requestElements<T>();
  }

  // The local copy of a new, uncommitted base element with a fresh identifier.
  template <class T> T* createNewElement()
  {
    if constexpr (isElementKind<T>())
      return createNewElementOf<T>();
    else
      return nullptr;
  }

  // A new, uncommitted base element holding the document's object under a fresh identifier
  // (any "_id" of the document is replaced).
  template <class T> T* createFromDocument(const QJsonDocument& document)
  {
    if constexpr (isElementKind<T>())
      return createFromDocumentOf<T>(document);
    else
      return nullptr;
  }

  template <class T> T* createLocalCopyFromDocument(const QJsonDocument& document)
  {
    if constexpr (isElementKind<T>()) {
      T* base = createFromDocumentOf<T>(document);
      return base ? getStore<T>()->getLocalCopy(base->getIdentifier()) : nullptr;
    } else {
      return nullptr;
    }
  }

  // Whether the local copy holds something the server has not confirmed: it differs from
  // the base element (also while the base element's commit is in flight), or the last reply
  // to a commit of the element failed.
  template <class T> bool hasLocalChanges(const QString& id)
  {
    if constexpr (isElementKind<T>())
      return hasLocalChangesOf<T>(id);
    else
      return false;
  }

  // Whether a read of the element has been sent and not answered yet: the model may hold it
  // once the reply is in.
  template <class T> bool isReadInFlight(const QString& id)
  {
    if constexpr (isElementKind<T>())
      return isReadInFlightOf<T>(id);
    else
      return false;
  }

  // Removes a base element and its local copy when nothing but the caller needs them: the
  // server never confirmed the element, no commit of it is in flight, and no element of the
  // model refers to it (a learning action listed by an atom, an atom drawn in a graph). The
  // editors' file loads make a new element each time and release the previous one this way,
  // so that loading file after file keeps memory bounded. True when the element was removed;
  // the caller shows it nowhere any more.
  template <class T> bool releaseNewElement(const QString& id)
  {
    if constexpr (isElementKind<T>())
      return releaseNewElementOf<T>(id);
    else
      return false;
  }

  // Folds a differing local copy into the base element; true when the base element changed.
  template <class T> bool applyLocalCopy(const QString& id, bool discardLocalCopy)
  {
    if constexpr (isElementKind<T>())
      return applyLocalCopyOf<T>(id, discardLocalCopy);
    else
      return false;
  }

  // Makes the local copy hold what the base element holds again (its name announced, so
  // that whatever shows it follows); true when it differed. A change whose commit was
  // refused, or could not be sent, is taken back from the base element too: it holds what the
  // server holds again. A change on its way stays for its reply to settle.
  template <class T> bool discardLocalChanges(const QString& id)
  {
    if constexpr (isElementKind<T>())
      return discardLocalChangesOf<T>(id);
    else
      return false;
  }

  // Sends the element when its local copy differs from the base element, or when the last
  // reply to a commit of it failed; dependencies go first. An element has at most one commit
  // in flight: committing it again before the reply sends nothing, and a change made in the
  // meantime goes out once the reply has come. The outcome arrives as the kind's committed
  // signals.
  template <class T> void commit(const QString& id, bool discardLocalCopy)
  {
    if constexpr (isElementKind<T>())
      commitElement<T>(id, discardLocalCopy);
  }

  // The handler the model's requests go through (null when it has none).
  TvsQNetworkRequestHandler* getNetworkRequestHandler() const { return mNetworkRequestHandler; }

signals:
  void learningGraphUpdated(const TvsQLearningGraph* pLearningGraph, const RequestMetaData& pRequestMetadata);
  void learningGraphsUpdated(QList<const TvsQLearningGraph*> pLearningGraphs, const RequestMetaData& pRequestMetadata);
  void learningGraphCommited(const TvsQLearningGraph* pLearningGraph, const RequestMetaData& pRequestMetadata);
  void anonymousLearningGraphUpdated(const TvsQDataElement* pLearningGraph, const RequestMetaData& pRequestMetadata);
  void anonymousLearningGraphsUpdated(QList<const TvsQDataElement*> pLearningGraphs,
                                      const RequestMetaData& pRequestMetadata);
  void anonymousLearningGraphCommited(const TvsQDataElement* pLearningGraph, const RequestMetaData& pRequestMetadata);

  void smartLearningAtomUpdated(const TvsQSmartLearningAtom* pSmartLearningAtom,
                                const RequestMetaData& pRequestMetadata);
  void smartLearningAtomsUpdated(QList<const TvsQSmartLearningAtom*> pSmartLearningAtoms,
                                 const RequestMetaData& pRequestMetadata);
  void smartLearningAtomCommited(const TvsQSmartLearningAtom* pSmartLearningAtom,
                                 const RequestMetaData& pRequestMetadata);
  void anonymousSmartLearningAtomUpdated(const TvsQDataElement* pSmartLearningAtom,
                                         const RequestMetaData& pRequestMetadata);
  void anonymousSmartLearningAtomsUpdated(QList<const TvsQDataElement*> pSmartLearningAtoms,
                                          const RequestMetaData& pRequestMetadata);
  void anonymousSmartLearningAtomCommited(const TvsQDataElement* pSmartLearningAtom,
                                          const RequestMetaData& pRequestMetadata);

  void learningActionUpdated(const TvsQLearningAction* pLearningAction, const RequestMetaData& pRequestMetadata);
  void learningActionsUpdated(QList<const TvsQLearningAction*> pLearningActions,
                              const RequestMetaData& pRequestMetadata);
  void learningActionCommited(const TvsQLearningAction* pLearningAction, const RequestMetaData& pRequestMetadata);
  void anonymousLearningActionUpdated(const TvsQDataElement* pLearningAction, const RequestMetaData& pRequestMetadata);
  void anonymousLearningActionsUpdated(QList<const TvsQDataElement*> pLearningActions,
                                       const RequestMetaData& pRequestMetadata);
  void anonymousLearningActionCommited(const TvsQDataElement* pLearningAction, const RequestMetaData& pRequestMetadata);

  void learningMaterialUpdated(const TvsQLearningMaterial* pLearningMaterial, const RequestMetaData& pRequestMetadata);
  void learningMaterialsUpdated(QList<const TvsQLearningMaterial*> pLearningMaterials,
                                const RequestMetaData& pRequestMetadata);
  void learningMaterialCommited(const TvsQLearningMaterial* pLearningMaterial, const RequestMetaData& pRequestMetadata);
  void anonymousLearningMaterialUpdated(const TvsQDataElement* pLearningMaterial,
                                        const RequestMetaData& pRequestMetadata);
  void anonymousLearningMaterialsUpdated(QList<const TvsQDataElement*> pLearningMaterials,
                                         const RequestMetaData& pRequestMetadata);
  void anonymousLearningMaterialCommited(const TvsQDataElement* pLearningMaterial,
                                         const RequestMetaData& pRequestMetadata);

  // A read (one element, a kind's list or index) came back failed, with the reason the network
  // handler gives, or came back with success but without the element, list or index asked for:
  // the reads' own signals may say nothing of it, and what the read would have changed stays as
  // it was.
  void readFailed(const QString& pError);

protected slots:
  void postLearningGraphReplyReceived(const QUrl& pUrl, const QJsonDocument& pDocument, bool pSuccess);
  void putLearningGraphReplyReceived(const QUrl& pUrl, const QJsonDocument& pDocument, bool pSuccess);
  void requestLearningGraphsReplyReceived(const QUrl& pUrl, const QJsonDocument& pDocument, bool pSuccess);
  void requestLearningGraphReplyReceived(const QUrl& pUrl, const QJsonDocument& pDocument, bool pSuccess);
  void loadLearningGraphDependenciesMethod(const TvsQLearningGraph* pLearningGraph);
  void commitLearningGraphDependenciesMethod(const TvsQLearningGraph* pLearningGraph);

  void postSmartLearningAtomReplyReceived(const QUrl& pUrl, const QJsonDocument& pDocument, bool pSuccess);
  void putSmartLearningAtomReplyReceived(const QUrl& pUrl, const QJsonDocument& pDocument, bool pSuccess);
  void requestSmartLearningAtomsReplyReceived(const QUrl& pUrl, const QJsonDocument& pDocument, bool pSuccess);
  void requestSmartLearningAtomReplyReceived(const QUrl& pUrl, const QJsonDocument& pDocument, bool pSuccess);
  void loadSmartLearningAtomDependenciesMethod(const TvsQSmartLearningAtom* pSmartLearningAtom);
  void commitSmartLearningAtomDependenciesMethod(const TvsQSmartLearningAtom* pSmartLearningAtom);

  void postLearningActionReplyReceived(const QUrl& pUrl, const QJsonDocument& pDocument, bool pSuccess);
  void putLearningActionReplyReceived(const QUrl& pUrl, const QJsonDocument& pDocument, bool pSuccess);
  void requestLearningActionsReplyReceived(const QUrl& pUrl, const QJsonDocument& pDocument, bool pSuccess);
  void requestLearningActionReplyReceived(const QUrl& pUrl, const QJsonDocument& pDocument, bool pSuccess);
  void loadLearningActionDependenciesMethod(const TvsQLearningAction* pLearningAction);
  void commitLearningActionDependenciesMethod(const TvsQLearningAction* pLearningAction);

  void postLearningMaterialReplyReceived(const QUrl& pUrl, const QJsonDocument& pDocument, bool pSuccess);
  void putLearningMaterialReplyReceived(const QUrl& pUrl, const QJsonDocument& pDocument, bool pSuccess);
  void requestLearningMaterialsReplyReceived(const QUrl& pUrl, const QJsonDocument& pDocument, bool pSuccess);
  void requestLearningMaterialReplyReceived(const QUrl& pUrl, const QJsonDocument& pDocument, bool pSuccess);
  void loadLearningMaterialDependenciesMethod(const TvsQLearningMaterial* pLearningMaterial);
  void commitLearningMaterialDependenciesMethod(const TvsQLearningMaterial* pLearningMaterial);

private:
  // Per kind: the model's own signals that the store's signals are forwarded to, the reply
  // handlers and the dependency walks (defined beside the model's code).
  template <class T> struct Kind;
  // Forwards the store's signals to the model's signals of its kind.
  template <class T> void forwardStoreSignals(ElementStore<T>* store);

  // The bodies of the public templates, instantiated in the library for the four kinds.
  // `listed`: the read is one of the model's own, of an element that a scenario or an objective
  // it has read lists.
  template <class T> void requestElement(const QString& id, bool forceReload, bool listed);
  template <class T> void requestElements();
  template <class T> T* createNewElementOf();
  template <class T> T* createFromDocumentOf(const QJsonDocument& document);
  template <class T> bool hasLocalChangesOf(const QString& id);
  template <class T> bool isReadInFlightOf(const QString& id);
  template <class T> bool releaseNewElementOf(const QString& id);
  template <class T> bool isReferencedOf(const QString& id) const;
  template <class T> bool applyLocalCopyOf(const QString& id, bool discardLocalCopy);
  template <class T> bool discardLocalChangesOf(const QString& id);
  // Emits readFailed for a read answered without success.
  void reportReadOutcome(bool success);
  template <class T> void commitElement(const QString& id, bool discardLocalCopy);
  // A commit of the element sent in a session of the handler that has ended is no longer on its
  // way (its reply was dropped with the session): it is taken for one that got no answer.
  template <class T> void settleCommitOfEndedSession(ElementStore<T>* store, const QString& id);
  template <class T> void settleCommitsOfEndedSessions(ElementStore<T>* store);
  template <class T> void sendCommit(ElementStore<T>* store, T* base);
  template <class T>
  void commitReplyReceived(const QString& id, quint64 serial, bool post, const QUrl& url, const QJsonDocument& document,
                           bool success);
  // A commit's reply with the status and error it came with. For an update refused over another
  // content, `heldContent` is that content when it could be read (empty otherwise).
  template <class T>
  void handleCommitReply(const QString& id, quint64 serial, bool post, const QUrl& url, const QJsonDocument& document,
                         bool success, int status, QString error, const QJsonObject& heldContent = QJsonObject());
  // The server's copy of an element whose update was refused over its content, read to tell
  // whether that content is what an earlier update of the program sent without answer, and
  // otherwise what the author is told of and what the next save may replace.
  template <class T>
  void serverCopyReceived(const QString& id, quint64 serial, const QUrl& putUrl, const QJsonDocument& refusal,
                          const QString& error, const QJsonDocument& copy, bool success);

  // The server's copy of an element whose creation was refused as a conflict after a creation of
  // it that got no answer: it tells whether the server holds this creation, the earlier one, or
  // another element.
  template <class T>
  void createdCopyReceived(const QString& id, quint64 serial, const QUrl& postUrl, const QJsonDocument& refusal,
                           const QString& error, const QJsonDocument& copy, bool success);

  // Whether the read whose reply is being handled left before a save of the element was
  // confirmed: its answer may be what the server held before that save.
  template <class T> bool readPredatesSave(const ElementStore<T>* store, const QString& id) const
  {
    return mReadSentAt != 0 && store->savedAt.value(id, 0) > mReadSentAt;
  }
  // Takes in the server's element read under `id`. False when the model holds an element of its
  // own under the identifier that the server never took: the server's is another one, and
  // neither replaces the other (the model's stays as it is, with its changes, still to create).
  // True as well, nothing taken, when that element's creation is on its way: its answer tells.
  template <class T> bool takeElement(ElementStore<T>* store, const QJsonObject& object, const QString& id);
  // The refusal of an element the server holds under the identifier of one created here.
  static QString anotherElementRefusal(const QString& reason);
  // Sends a read of one element, or joins the read in flight for the same URL when `join`.
  template <class T> void sendRead(ElementStore<T>* store, const QUrl& url, bool join, bool listed = false);
  // How many requests the reply to a read of this URL answers (one for a read not recorded),
  // and whether they are all reads of a listed element (`listed`, when given).
  template <class T> int takeReadAskers(ElementStore<T>* store, const QUrl& url, bool* listed = nullptr);
  // Each request the read answered gets the reply in turn, in the order they were made.
  template <class T> void oneElementReply(const QUrl& url, const QJsonDocument& document, bool success);
  template <class T>
  void oneElementAnswer(const QJsonDocument& document, bool success, const QString& requestedId, bool notHeld,
                        bool answersAnother);
  template <class T> void elementListReply(const QJsonDocument& document, bool success);
  template <class T>
  void identifierIndexReply(const QJsonDocument& document, bool success, const QString& listKey, const QString& idKey);
  template <class T> void postReply(const QJsonDocument& document, bool success);
  template <class T> void putReply(const QUrl& url, bool success);

  TvsQNetworkRequestHandler* mNetworkRequestHandler;
  TvsOpenApiRequestBuilder* mRequestBuilder;
  std::unique_ptr<ElementStore<TvsQLearningGraph>> mLearningGraphs;
  std::unique_ptr<ElementStore<TvsQSmartLearningAtom>> mSmartLearningAtoms;
  std::unique_ptr<ElementStore<TvsQLearningAction>> mLearningActions;
  std::unique_ptr<ElementStore<TvsQLearningMaterial>> mLearningMaterials;
  // Numbers the commits sent, so that a reply is matched to the commit that is in flight.
  quint64 mCommitSerial = 0;
  // While a commit's reply is handed to the reply slots: why it failed (empty on success).
  QString mCommitReplyError;
  // Orders the reads sent and the saves confirmed, so that a read's answer can tell whether it
  // may predate a save of its element.
  quint64 mSequence = 0;
  // While a read's reply is handed to the reply slots: the sequence number it was sent at (0 for
  // a reply the model did not send).
  quint64 mReadSentAt = 0;
};

} // namespace Talvessa

Q_DECLARE_METATYPE(Talvessa::RequestMetaData)
