#pragma once

#include "Core/TvsCoreDefs.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "EditionToolsCommon/TvsEditionToolsCommonExport.h"
#include "EditionToolsCommon/TvsQDataElementListDialog.h"
#include "EditionToolsCommon/TvsQDataElementListWidget.h"

#include <QJsonObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace Talvessa {

// The base of every editor that the authoring application shows as a tab. The application
// constructs an editor with the shared data model, connects its four signals, then calls
// initialize with the identifier to show (empty for a new element). getContentId is how it
// finds the tab that already shows an identifier; closeRequested is asked before a tab is
// closed. The data model is not owned. GUI thread only.
class TVS_EDITION_TOOLS_COMMON_API TvsQContentEditorWidgetInterface : public QWidget
{
  Q_OBJECT

public:
  TvsQContentEditorWidgetInterface(TvsQLearningContentDataModel* pModel, QWidget* pParent);
  ~TvsQContentEditorWidgetInterface() override;

  // A non-empty id opens that element; an empty one starts a new element of the kind.
  virtual void initialize(const QString& pContentId) = 0;
  // Sets the content identifier, asks the data model for the element and shows it when it
  // arrives while the identifier still matches.
  virtual void open(const QString& pContentId) = 0;
  // False keeps the tab open; the base lets every tab close.
  virtual bool closeRequested();

  // Empty while the editor shows nothing.
  QString getContentId() const;

  // Whether the local copy of the element shown holds changes the server has not
  // confirmed; the base has none. The application marks the tab of such an editor.
  virtual bool hasUnsavedChanges() const;
  // Whether a save of this editor's waits for replies, which the editor reports: the
  // application keeps a tab closed meanwhile until they are in. The base saves no such way.
  virtual bool isSaveAwaitingReply() const;
  // Whether the editor shows nothing, or a new element as it started it that the author has
  // not changed and the server never got: saving everything leaves such an editor out.
  bool showsUntouchedNewElement() const;
  // True only while notifyInformation is emitted for a failure: the application keeps such a
  // notice until the author closes it.
  bool isReportingFailure() const { return mReportingFailure; }
  // Confirms every edit still open in the editor's editable labels (its header's name and
  // description, the names in its rows) as their OK buttons do, so that the element, the tab's
  // unsaved mark and the save question take what the author typed; Escape is how an edit is
  // dropped. Called before a save (the editor's own, the application's save of everything),
  // before the question on closing and before the editor leaves the element it shows.
  void confirmOpenEdits();

signals:
  void contentEditionRequested(const DataType& pDataType, const QString& pContentId);
  void specificContentEditionRequested(TvsQContentEditorWidgetInterface* pWidget, const QString& pContentId);
  void widgetNameChangeRequested(TvsQContentEditorWidgetInterface* pSender, const QString& pName);
  void notifyInformation(const QString& pMessage);

protected slots:
  virtual void saveButtonClickedSlot();
  virtual void metadataButtonClickedSlot();

protected:
  // The name and description of the header (the editable labels in "mNameBox") wrap to the
  // room the header's other widgets leave them, so that a long name never runs under the
  // buttons beside it or past the editor's edge.
  void resizeEvent(QResizeEvent* pEvent) override;
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
  void fitHeaderLabels();

  // Asks in a modal message box whether to save pContentType pName before closing: Save
  // saves through saveButtonClickedSlot and gives true, Discard gives true, Cancel (or
  // closing the box) gives false. An empty name is asked about as "(no name)". The callers of
  // this question (and of closeOverSave, leaveChanges and openElementFile) confirm the open
  // edits (confirmOpenEdits) before they take the name and the unsaved state they pass.
  bool promptSave(const QString& pContentType, const QString& pName);
  // The answer to a close for an editor that reports its own saves: while such a save is on
  // the way (isSaveAwaitingReply) the tab stays until the replies are in; over unsaved
  // changes (pUnsaved) the author is asked as promptSave does, and a Save that went out keeps
  // the tab too. The application closes a tab so kept once the replies confirm the save.
  bool closeOverSave(bool pUnsaved, const QString& pContentType, const QString& pName);
  // Before the editor leaves what it shows (a new element, another one): over unsaved changes
  // (pUnsaved) asks as promptSave does. Discard reverts the changes (discardChanges) so that
  // no other view, nor a later save of everything, takes them, and gives true; Save saves and
  // waits for the replies (the editor disabled meanwhile), true once the server confirmed
  // them and false when it refused, the element then still shown; Cancel gives false.
  // Without changes, true.
  bool leaveChanges(bool pUnsaved, const QString& pContentType, const QString& pName);
  // Reverts what a save of this editor would send to what the server holds; the base has
  // nothing to revert.
  virtual void discardChanges();
  // The question of the save prompt about the pContentType named pName (as it shows, "(no
  // name)" for none). An editor gives its own kind's whole sentence: a language names a kind
  // in the middle of a sentence otherwise than in a title.
  virtual QString saveQuestion(const QString& pContentType, const QString& pName) const;
  // Before another element replaces pShown (null when nothing is shown): confirms the open
  // edits, then, when the editor has unsaved changes (hasUnsavedChanges, the element shown and
  // what is saved with it), asks as closing does, naming it a pContentType;
  // false when the author cancels.
  // Discard reverts it, through discardChanges (each editor reverts the element it shows).
  template <class T> bool leaveShownElement(const T* pShown, const QString& pNextId, const QString& pContentType);
  // Records the element the editor has just started as a new one, as it stands: until the
  // author changes it, it holds no change of theirs (hasAuthorChanges).
  template <class T> void noteStartedNew(T* pElement);
  // The content the new element pId had when the editor started it (noteStartedNew), while it
  // is the element the editor started last and no save of it has been confirmed; otherwise an
  // empty object. A discard puts it back: the new element's base is empty, without the name
  // the editor gave it.
  QJsonObject startedNewContent(const QString& pId) const
  {
    return !pId.isEmpty() && pId == mStartedNewId ? mStartedNewData : QJsonObject();
  }
  // Whether the local copy pShown holds changes of the author's that the server has not
  // confirmed: the data model's local changes, less those of a new element as the editor
  // started it and never sent (its default name is no edit, and nothing to ask about).
  template <class T> bool hasAuthorChanges(const T* pShown) const;
  // Whether the local copy of the learning action pId differs from the server's copy only by
  // naming objectives whose server copies list it already: an objective stored so names it in
  // the activity once a tab shows its rows. That is no change of the author's, and no tab
  // (the activity's, a scenario's drawing the objective) counts it. False without a local copy
  // or without such a difference.
  bool onlyNamesListingObjectives(const QString& pId) const;
  // Whether the reading of the element the editor waits for (its content identifier, while it
  // shows pShown or nothing) has ended without bringing it: no read of it is on its way and the
  // store holds none. A reply that is no JSON object is told by readFailed alone, no update.
  template <class T> bool awaitedReadBroughtNothing(const T* pShown) const;
  // After an open that the data model answered from what it held (the element was opened
  // before, in a tab closed since, or read with a list): the server's copy is read again. Another
  // author may have saved the element since, and the held copy, shown at once, is older: the
  // editor follows the new reading as it follows any (a copy without changes of the author's
  // takes the server's content, and the next save goes over it). Nothing is read for an element
  // the server has not confirmed, or whose save or read is on its way (its reply tells).
  template <class T> void readServerCopyOfHeld(const QString& pId);
  // After the metadata dialog: a list of values (languages, types of content) that holds the
  // values of the server's copy again (one unticked, then ticked again in a later edit) takes
  // their stored order back: written in the dialog's order, it held a change, marked and sent
  // again, for an order no one chose.
  template <class T> void keepStoredMetadataOrder(T* pShown) const;
  // Emits notifyInformation with isReportingFailure true for the time of the emission.
  void notifyFailure(const QString& pMessage);
  // " (reason)" to append to a failure notice; empty for an empty reason.
  static QString reasonSuffix(const QString& pReason);

  // The notice for the reply to a commit of the element named pName: a success notice, or a
  // failure notice (through notifyFailure) with the reason the data model gives.
  void notifyCommitReply(const QString& pName, const RequestMetaData& pMetaData);

  // An element a save sends: its kind and identifier.
  using SavedElement = QPair<int, QString>;
  // The report of a save that sends an element with those it depends on (a scenario's
  // objectives and their activities, an objective's activities), called once the save's
  // commits went out. Of pCandidates, what the save may have sent (pSaved among them), those
  // whose commit is on its way are awaited; once every reply is in, one notice: pSaved's own
  // refusal, else the first refusal of another under that one's name, else the success under
  // pSaved's name (pName until its reply names it). A save of an element whose earlier save is
  // still awaited joins that report. False when nothing is awaited: no notice follows.
  bool reportSave(const SavedElement& pSaved, const QString& pName, const QList<SavedElement>& pCandidates);
  // Whether a report of the save of the element pId still awaits a commit on its way (a refused
  // creation may end its commit without a reply to report).
  bool isSaveReported(const QString& pId) const;
  // Ends every report: no notice follows for the saves still awaited.
  void dropSaveReports();
  // A reply to a commit of an element of pKind, as the data model announces it: taken into the
  // reports that await it.
  void takeCommitReply(DataType pKind, const TvsQDataElement* pElement, const RequestMetaData& pMetaData);
  // The name an element shows under in questions and notices: its own, or "(no name)" for an
  // element whose name the author emptied or left as blanks (a notice read "SUCCESS:  has been
  // ..."). The name itself is kept as typed.
  static QString shownName(const QString& pName);
  // The notice for a press of Save that sent nothing, the element named pName being as the
  // server holds it (the button said nothing at all, as if the press was lost).
  void notifyNothingToSave(const QString& pName);
  // Asks in a file dialog where to save, proposing pProposedName (each character that no file
  // name may hold replaced) and offering pFilters (separated by ";;"); empty when the author
  // cancels.
  QString askSaveFilePath(const QString& pProposedName, const QString& pFilters);
  // Asks in a file dialog for an existing file to open, listing the files of pFilters (every
  // file without filters); empty when the author cancels. Both dialogs start in the folder of
  // the file last chosen in either, in any editor, else in the home folder.
  QString askOpenFilePath(const QStringList& pFilters);
  // Reads the element file at pPath into pDocument: RET_FILE_ERROR for a missing or unreadable
  // file, RET_PARSE_ERROR for text that is not JSON, RET_FAILURE for JSON that is no object
  // (it would load as an empty element), RET_NOT_FOUND for an object without the kind's name
  // key pNameKey (another kind's element, which loaded as an empty, unnamed one) and for one
  // whose name is no text or whose lists pListKeys, where given, are no lists (loaded, it
  // showed no name and no rows, and a save sent the file's values as they were), else
  // RET_SUCCESS.
  static TvsRetCode readElementFile(const QString& pPath, QJsonDocument& pDocument, const QString& pNameKey,
                                    const QStringList& pListKeys = QStringList());
  // Opens the element file at pPath (nothing for an empty path) in place of the element shown
  // (pShown: whether one is): a file that cannot be opened as the kind of pNameKey is told
  // before anything is asked, through pFailure (translated, %1 the path and %2 the reason),
  // and changes nothing; then the shown element's changes are asked about as for New
  // (leaveChanges with pUnsaved, pContentType and pName), and pLoad reads the file, its
  // failure told likewise. pListKeys are the kind's lists, as readElementFile takes them.
  void openElementFile(const QString& pPath, const QString& pFailure, const QString& pNameKey, bool pShown,
                       bool pUnsaved, const QString& pContentType, const QString& pName,
                       const std::function<TvsRetCode(const QString&)>& pLoad,
                       const QStringList& pListKeys = QStringList());
  // Why a file could not be read (pReading) or written, in the author's words, for a notice:
  // empty for RET_SUCCESS.
  static QString fileFailureReason(TvsRetCode pCode, bool pReading);
  // A file that could not be written (pCode other than RET_SUCCESS) is said so through
  // notifyFailure: the author would otherwise take it as saved. Nothing for a success.
  void notifyFileSaveResult(const QString& pName, const QString& pPath, TvsRetCode pCode);

  // The kind's texts of the dialog that lists the elements stored on the server.
  struct OpenDialogTexts
  {
    QString windowTitle;
    QString title;
    QString buttonsTooltip;
    QString refreshTooltip;
    QString searchTooltip;
    QString helpTooltip;
  };
  // Lists the elements of kind T stored on the server in a modal dialog, the list fed by the
  // data model's pModelSignal through the list's pListSlot while the dialog is open and
  // refreshed by a read of the whole kind; a chosen element is asked for with
  // specificContentEditionRequested.
  template <class T, class ModelSignal, class ListSlot>
  void chooseElementToOpen(ModelSignal pModelSignal, ListSlot pListSlot, const OpenDialogTexts& pTexts);

  TvsQLearningContentDataModel* mDataModel;
  QString mContentId;

private:
  // The caption of the open dialog's row buttons.
  static QString openCaption();

  // The answer of the save question: QMessageBox::Save, Discard or Cancel.
  int askSave(const QString& pContentType, const QString& pName);
  // Asks as leaveChanges does and takes the answer (Save sends the save, Discard reverts),
  // without waiting; another value than the three when there was nothing to ask about.
  int askLeaving(bool pUnsaved, const QString& pContentType, const QString& pName);
  // The longest a Save answered on leaving an element waits for its replies, in milliseconds:
  // beyond the network's own transfer timeout, after which a request has failed.
  static constexpr int cLeavingSaveWaitMs = 120000;
  // Saves for Save; false for Cancel alone.
  bool takeSaveAnswer(int pAnswer);

  // What a save's report awaits and what came of the replies in.
  struct SaveReport
  {
    SavedElement saved;
    QString name;
    QSet<SavedElement> awaited;
    bool savedReplied = false;
    RequestMetaData savedReply;
    bool refused = false;
    QString refusedName;
    RequestMetaData refusedReply;
    RequestMetaData lastReply;
  };
  bool isCommitInFlight(const SavedElement& pElement) const;
  // Follows the data model's committed signals while a report awaits replies, or stops.
  void followCommits(bool pFollow);

  QList<SaveReport> mSaveReports;
  QList<QMetaObject::Connection> mCommitConnections;
  bool mReportingFailure = false;
  // The header's box of labels, once found (fitHeaderLabels).
  QPointer<QWidget> mHeaderBox;
  // The new element the editor started last, and its content then.
  QString mStartedNewId;
  QJsonObject mStartedNewData;
};

template <class T> void TvsQContentEditorWidgetInterface::noteStartedNew(T* pElement)
{
  mStartedNewId = pElement != nullptr ? pElement->getIdentifier() : QString();
  mStartedNewData = pElement != nullptr ? pElement->getData() : QJsonObject();
}

template <class T> bool TvsQContentEditorWidgetInterface::hasAuthorChanges(const T* pShown) const
{
  if (pShown == nullptr || mDataModel == nullptr)
    return false;
  const QString id = pShown->getIdentifier();
  if (!mDataModel->hasLocalChanges<T>(id))
    return false;
  if (id != mStartedNewId)
    return true;
  const auto* store = mDataModel->getStore<T>();
  const T* base = store->getBaseElement(id);
  if (base == nullptr || base->isCommited() || store->unconfirmedCommits.contains(id) || store->isCommitInFlight(id))
    return true;
  // Compared as the data model compares a copy with its base element.
  T started;
  started.initialize(id);
  started.setData(mStartedNewData);
  return !started.compare(pShown);
}

template <class T> void TvsQContentEditorWidgetInterface::readServerCopyOfHeld(const QString& pId)
{
  if (mDataModel == nullptr || pId.isEmpty())
    return;
  const auto* store = mDataModel->template getStore<T>();
  const T* base = store != nullptr ? store->getBaseElement(pId) : nullptr;
  if (base == nullptr || !base->isCommited() || store->isCommitInFlight(pId) ||
      mDataModel->template isReadInFlight<T>(pId))
    return;
  mDataModel->template request<T>(pId, true);
}

template <class T> bool TvsQContentEditorWidgetInterface::awaitedReadBroughtNothing(const T* pShown) const
{
  if (mDataModel == nullptr || mContentId.isEmpty() || (pShown != nullptr && pShown->getIdentifier() == mContentId))
    return false;
  const auto* store = mDataModel->getStore<T>();
  return store != nullptr && store->getBaseElement(mContentId) == nullptr && !mDataModel->isReadInFlight<T>(mContentId);
}

template <class T> void TvsQContentEditorWidgetInterface::keepStoredMetadataOrder(T* pShown) const
{
  if (pShown == nullptr || mDataModel == nullptr)
    return;
  const T* base = mDataModel->getStore<T>()->getBaseElement(pShown->getIdentifier());
  if (base == nullptr)
    return;
  const auto valueSet = [](const QStringList& values) {
    QSet<QString> set;
    for (const QString& value : values)
      if (!value.isEmpty())
        set.insert(value);
    return set;
  };
  const QStringList storedLanguages = base->getLanguages();
  const QStringList languages = pShown->getLanguages();
  if (languages != storedLanguages && valueSet(languages) == valueSet(storedLanguages))
    pShown->setLanguages(storedLanguages);
  const QStringList storedTypes = base->getTypeOfContent();
  const QStringList types = pShown->getTypeOfContent();
  if (types != storedTypes && valueSet(types) == valueSet(storedTypes))
    pShown->setTypeOfContent(storedTypes);
}

template <class T>
bool TvsQContentEditorWidgetInterface::leaveShownElement(const T* pShown, const QString& pNextId,
                                                         const QString& pContentType)
{
  if (pShown == nullptr || mDataModel == nullptr)
    return true;
  confirmOpenEdits();
  const QString id = pShown->getIdentifier();
  // Discarded, the element holds what it held before, wherever it is shown. The changes asked
  // about are the editor's, as closing counts them: an objective's also holds those of the
  // activities renamed in its rows.
  return pNextId == id || leaveChanges(hasUnsavedChanges(), pContentType, pShown->getName());
}

template <class T, class ModelSignal, class ListSlot>
void TvsQContentEditorWidgetInterface::chooseElementToOpen(ModelSignal pModelSignal, ListSlot pListSlot,
                                                           const OpenDialogTexts& pTexts)
{
  if (mDataModel == nullptr)
    return;
  TvsQDataElementListDialog dialog(this);
  TvsQDataElementListWidget* list = dialog.getListWidget();
  const QMetaObject::Connection refresh = connect(list, &TvsQDataElementListWidget::refreshRequested, this, [this]() {
    if (mDataModel != nullptr)
      mDataModel->requestAll<T>();
  });
  connect(mDataModel, pModelSignal, list, pListSlot);
  // A save whose reply comes while the dialog is open (sent just before, or on leaving an
  // element) shows on its element's row: the name and tags the author saved.
  QMetaObject::Connection saved;
  if (auto* store = mDataModel->template getStore<T>())
    saved = connect(
        store, &TvsStoreSignalsOf<T>::type::commited, list,
        [list](const T* pElement, const RequestMetaData& pMetaData) { list->updateElement(pElement, pMetaData); });
  dialog.setWindowTitle(pTexts.windowTitle);
  list->setTitle(pTexts.title);
  list->setWidgetButtonsCaption(openCaption());
  list->setWidgetButtonsTooltip(pTexts.buttonsTooltip);
  list->setRefreshButtonTooltip(pTexts.refreshTooltip);
  list->setSearchBarTooltip(pTexts.searchTooltip);
  list->setHelpButtonTooltip(pTexts.helpTooltip);
  list->refreshList();
  if (dialog.exec() == QDialog::Accepted) {
    if (const TvsQDataElement* selection = dialog.getSelection())
      emit specificContentEditionRequested(this, selection->getIdentifier());
  }
  disconnect(mDataModel, pModelSignal, list, pListSlot);
  disconnect(saved);
  disconnect(refresh);
}

} // namespace Talvessa
