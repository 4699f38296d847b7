#pragma once

#include "Core/TvsCoreDefs.h"
#include "EditionToolsCommon/TvsQContentEditorWidgetInterface.h"
#include "SmartLearningAtomEditor/TvsSmartLearningAtomEditorExport.h"

#include <QHash>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>

class QAction;
class QContextMenuEvent;
class QEvent;
class QListWidgetItem;
class QMenu;

namespace Ui {
class TvsQSmartLearningAtomEditorWidget;
}

namespace Talvessa {

class TvsQDataElement;
class TvsQLearningAction;
class TvsQLearningActionItemWidget;
class TvsQLearningContentDataModel;
class TvsQSmartLearningAtom;
struct RequestMetaData;

// The editor tab of one smart learning atom ("Learning Objective"): its name and
// description, a browser of the learning actions ("Learning Activities") on the server, and
// one row per learning action of the atom. The user adds actions from the browser, creates
// one from the context menu, renames it in its row, removes it with the row's delete button
// or opens it in its own editor with a double click. The atom is loaded from and saved to
// the server through the data model, or read from and written to a JSON file.
//
// The atom under edition is its local copy, owned by the data model (never deleted here).
// Learning actions removed from the atom are committed, without the atom in their list, by
// the next save() of that atom; opening another atom forgets them. GUI thread only.
class TVS_SMART_LEARNING_ATOM_EDITOR_API TvsQSmartLearningAtomEditorWidget : public TvsQContentEditorWidgetInterface
{
  Q_OBJECT

public:
  TvsQSmartLearningAtomEditorWidget(TvsQLearningContentDataModel* dataModel, QWidget* parent);
  ~TvsQSmartLearningAtomEditorWidget() override;

  // Commits the learning actions removed from the atom, then the atom (its changed actions
  // first). Shows no message; does nothing without an atom under edition.
  void save();

  // RET_FILE_ERROR for a file that is missing or unreadable, RET_PARSE_ERROR for one that is
  // not JSON, RET_FAILURE for JSON that is no object, RET_NOT_FOUND for an object that is no
  // atom (no name text, activities that are no list); the editor is then unchanged. On
  // RET_SUCCESS the file's atom is edited as a new, unsaved atom with a fresh identifier.
  TvsRetCode loadSLAFromFile(const QString& path);
  // RET_NO_ELEMENT without an atom under edition, else the outcome of writing the file.
  TvsRetCode saveSLAToFile(const QString& path);

  void initialize(const QString& id) override;
  void open(const QString& id) override;
  bool isSaveAwaitingReply() const override;
  // With unsaved changes, asks whether to save them: false keeps the tab open.
  bool closeRequested() override;
  bool hasUnsavedChanges() const override;

protected:
  void discardChanges() override;
  QString saveQuestion(const QString& pContentType, const QString& pName) const override;
  void clear();
  void createNew();
  // Shows the atom only when its identifier is the content identifier.
  void edit(TvsQSmartLearningAtom* atom);
  void contextMenuEvent(QContextMenuEvent* event) override;
  // A row whose layout changed (its action renamed) has its entry sized again.
  bool eventFilter(QObject* watched, QEvent* event) override;

protected slots:
  void newButtonClickedSlot();
  void openButtonClickedSlot();
  void openFileButtonClickedSlot();
  void saveButtonClickedSlot() override;
  void metadataButtonClickedSlot() override;
  void saveFileButtonClickedSlot();
  void helpButtonClickedSlot();
  void smartLearningAtomNameChanged(const TvsQDataElement* pSender, const QString& pDescription);
  void smartLearningAtomDescriptionChanged(const TvsQSmartLearningAtom* pSender, const QString& pDescription);
  void smartLearningAtomLearningActionAdded(const TvsQSmartLearningAtom* pSender, const QString& pLearningActionId);
  void smartLearningAtomLearningActionUpdated(const TvsQSmartLearningAtom* pSender, const QString& pLearningActionId);
  void smartLearningAtomLearningActionRemoved(const TvsQSmartLearningAtom* pSender, const QString& pLearningActionId);
  void learningActionNameChanged(const TvsQDataElement* pSender, const QString& pName);
  void openRequestReceived(const TvsQSmartLearningAtom* pSLA, const RequestMetaData&);
  void smartLearningAtomNameModifiedSlot(const QString& pLabel);
  void smartLearningAtomDescriptionModifiedSlot(const QString& pText);
  void learningActionSelectedInBrowserSlot(const TvsQDataElement* pElement);
  void refreshSmartLearningAtomBrowser();
  void refreshLearningActionBrowser();
  void learningActionLoaded(const TvsQLearningAction* pLearningAction, const RequestMetaData&);
  void smartLearningAtomCommited(const TvsQSmartLearningAtom* pSLA, const RequestMetaData& pRequestMetaData);
  void contextMenuTriggeredSlot(QAction* pAction);
  void editLearningAction(TvsQLearningActionItemWidget* pLearningActionWidget, const QPoint& pGlobalPos);
  void editLearningActionRequestedSlot(TvsQLearningActionItemWidget* pLearningActionWidget);
  void deleteLearningActionRequestedSlot(TvsQLearningActionItemWidget* pLearningActionWidget);

private:
  // The atom's keys that a file must give as lists when it gives them.
  static QStringList fileListKeys();
  // A new reading of the shown atom: the working copy may have taken the server's content
  // without a signal, and what is shown is brought to what it holds. Connected as a plain
  // member function: the editor's slots stay the ones it declares above.
  void serverCopyRead(const TvsQSmartLearningAtom* pSLA, const RequestMetaData&);
  // Before another element replaces the one shown: when the shown one has changes, asks as
  // closing does; false when the author cancels. Discard reverts the shown element.
  bool leaveShownElement(const QString& pNextId);
  // Ends the wait for an objective that did not come: the tab is again the one of what it shows.
  void stopWaitingForAtom();
  // Connects or disconnects one of the data model's element signals and a slot of this
  // widget; a disconnection removes every such connection.
  template <class Element>
  using ModelSignal = void (TvsQLearningContentDataModel::*)(const Element*, const RequestMetaData&);
  template <class Element>
  using OwnSlot = void (TvsQSmartLearningAtomEditorWidget::*)(const Element*, const RequestMetaData&);
  template <class Element> void connectModel(ModelSignal<Element> signal, OwnSlot<Element> slot);
  template <class Element> void disconnectModel(ModelSignal<Element> signal, OwnSlot<Element> slot);
  void disconnectRow(TvsQLearningActionItemWidget* row);
  TvsQLearningActionItemWidget* rowAt(int index) const;
  // Takes the row at index out of the list and deletes it with its widget.
  void dropRow(int index);
  // The identifier of the atom whose rows the list shows (the content identifier when none).
  QString shownAtomId() const;
  // Gives the entry of a row the room the row needs, its delete button included, and keeps
  // the list at least as wide as its widest row.
  void fitRow(QListWidgetItem* item, TvsQLearningActionItemWidget* row);
  // The identifiers of the atom's activities whose local changes the server has not taken.
  QStringList changedActivities() const;
  // The activity's working copy differs from the server's copy only in naming the atom shown.
  bool isOnlyNamingTheAtom(const QString& pId) const;
  // A record of the atom names its row's activity otherwise than the activity is named now.
  bool storesOtherNamesThanRows() const;
  // Gives the records of pAtom the names of the activities its rows show (a rename changes the
  // record's name only: its degree may have been set elsewhere).
  // Records whose activity bears the name pKept gives it are left as they are.
  void nameRecordsAsRows(TvsQSmartLearningAtom& pAtom, const QHash<QString, QString>& pKept = {}) const;

  Ui::TvsQSmartLearningAtomEditorWidget* mUi;
  QMenu* mContextMenu;
  QAction* mCreateLearningActionAction;
  TvsQSmartLearningAtom* mSmartLearningAtom;
  QStringList mLoadingLearningActionIds;
  QStringList mRemovedLearningActionIds;
  // The activities renamed here (in the list or its settings dialog) since the atom was shown:
  // Discard reverts those, while another editor's change of an activity is that editor's.
  QSet<QString> mRenamedHere;
  // The name each of those was given here last: a Discard takes back only a name another tab
  // (the activity's own) has not changed since.
  QHash<QString, QString> mNamesGivenHere;
  // Activity identifier to the name its row showed when made, for records that stored another.
  QHash<QString, QString> mNamesStoredOtherwiseWhenShown;
  // Activity identifier to the name its server copy came with while the row was shown (another
  // author renamed it), for records that store another: no change of this author's, it goes
  // with the atom only when the atom goes anyway.
  QHash<QString, QString> mNamesReadSinceShown;
  // The atom the last loadSLAFromFile made, while it may still be released: loading the next
  // file ends it unless it was sent to the server since (it then belongs to the model).
  QString mFileAtomId;
};

} // namespace Talvessa
