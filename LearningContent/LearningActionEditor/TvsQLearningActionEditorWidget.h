#pragma once

#include "Core/TvsCoreDefs.h"
#include "EditionToolsCommon/TvsQContentEditorWidgetInterface.h"
#include "LearningActionEditor/TvsLearningActionEditorExport.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

class QJsonObject;
class QTreeWidgetItem;

namespace Ui {
class TvsQLearningActionEditorWidget;
}

namespace Talvessa {

class TvsQDataElement;
class TvsQLearningAction;
class TvsQLearningActionMaterializationEditorWidget;
struct RequestMetaData;

// The editor tab of one learning action: its name, description, ontology categories and,
// in an embedded materialization editor, how it is carried out. The action is the data
// model's local copy, never owned here; it is loaded from and saved to the server through
// the data model, or read from and written to a local JSON file. The model deletes an
// unchanged copy whose action a list refresh finds gone from the server: the editor then
// shows nothing, as for an action the server does not hold, and tells the author. GUI thread
// only.
class TVS_LA_EDITOR_API TvsQLearningActionEditorWidget : public TvsQContentEditorWidgetInterface
{
  Q_OBJECT

public:
  TvsQLearningActionEditorWidget(TvsQLearningContentDataModel* dataModel, QWidget* parent);
  ~TvsQLearningActionEditorWidget() override;

  // Commits the action under edition, reporting nothing.
  void save();
  // Never null while the widget lives; owned by the widget.
  TvsQLearningActionMaterializationEditorWidget* editLAMEditorWidget();

  // RET_FILE_ERROR, RET_PARSE_ERROR or RET_FAILURE (JSON that is no object) leave the editor
  // as it was; a loaded action is new,
  // under a fresh identifier.
  TvsRetCode loadLAFromFile(const QString& path);
  // RET_NO_ELEMENT without an action under edition.
  TvsRetCode saveLAToFile(const QString& path);

  void initialize(const QString& id) override;
  void open(const QString& id) override;
  bool isSaveAwaitingReply() const override;
  bool closeRequested() override;
  bool hasUnsavedChanges() const override;

protected:
  void discardChanges() override;
  QString saveQuestion(const QString& pContentType, const QString& pName) const override;
  void clear();
  void createNew();
  // Shows the action when its identifier is the content identifier.
  void edit(TvsQLearningAction* action);

protected slots:
  void newButtonClickedSlot();
  void openButtonClickedSlot();
  void openFileButtonClickedSlot();
  void saveButtonClickedSlot() override;
  void metadataButtonClickedSlot() override;
  void saveFileButtonClickedSlot();
  void helpButtonClickedSlot();
  void learningActionNameChanged(const TvsQDataElement* pSender, const QString& pDescription);
  void learningActionDescriptionChanged(const TvsQLearningAction* pSender, const QString& pDescription);
  void learningActionLaoCategoryAdded(const TvsQLearningAction* pSender, const QString& pLAOCategory);
  void learningActionLaoCategoryRemoved(const TvsQLearningAction* pSender, const QString& pLAOCategory);
  void openRequestReceived(const TvsQLearningAction* pLearningAction, const RequestMetaData&);
  void learningActionCommited(const TvsQLearningAction* pLearningAction, const RequestMetaData&);
  void itemChangedSlot(QTreeWidgetItem* pItem, int pColumn);
  void learningActionRenamedSlot(const QString& pLabel);
  void learningActionDescriptionChangedSlot(const QString& pText);
  void refreshLearningActionBrowser();

private:
  // The activity's keys that a file must give as lists when it gives them.
  static QStringList fileListKeys();
  // Whether the activity shown holds changes of the author's: those hasAuthorChanges tells,
  // less the names of objectives the server's copies of which list the activity already (a
  // row of such an objective, shown in another tab, names it so). Counted, an activity opened
  // and left alone was marked, and asked about on closing, for a change no one made.
  bool hasOwnChanges() const;
  // Before another element replaces the one shown: when the shown one has changes, asks as
  // closing does; false when the author cancels. Discard reverts the shown element.
  bool leaveShownElement(const QString& pNextId);
  // Ends the wait for an activity that did not come: the tab is again the one of what it shows.
  void stopWaitingForAction();
  QTreeWidgetItem* createTreeWidgetItem(QTreeWidgetItem* parent, const QString& name);
  void populateTree(const QJsonObject& category, QTreeWidgetItem* parent, bool isRoot);

  // Subscriptions to the action store's updated and committed signals; a disconnection
  // removes every matching connection.
  void subscribeOpen(bool on);
  void subscribeCommit(bool on);
  void connectTree(bool on);
  void setCategoryChecked(const TvsQLearningAction* sender, const QString& category, bool checked);
  // The action under edition is being destroyed (the data model deleted it): forgets it without
  // reading it, empties the editor and tells the author.
  void learningActionGone();
  // The data model read the action pId again (one reply or a list): a working copy that held no
  // change of the author's took the server's content without a notice of its own, and what is
  // shown is brought to what it holds. With changes of the author's nothing changes here.
  void serverCopyRead(const QString& pId);
  // Draws the working copy's graph anew when it is not what the embedded editor drew.
  void redrawGraph();
  // Ticks the categories named, and only those.
  void tickCategories(const QStringList& pNames);

  Ui::TvsQLearningActionEditorWidget* mUi;
  TvsQLearningAction* mLearningAction;
  // The name of the action under edition, for the notice when it is deleted.
  QString mShownName;
  TvsQLearningActionMaterializationEditorWidget* mLAMEditorWidget;
  QMap<QString, QTreeWidgetItem*> mCategoryItems;
  // The action the last loadLAFromFile made, while it may still be released: loading the
  // next file ends it unless it was sent to the server since (it then belongs to the model).
  QString mFileActionId;
  // Whether a save of this editor waits for its reply, which the editor reports.
  bool mFollowingCommit = false;
  // The action last told about for a materialization that could not be read.
  QString mUnreadableToldId;
  // The materialization as the embedded editor last drew it: redrawn on a new reading only when
  // the working copy's differs, so that an unchanged graph keeps the author's arrangement.
  QJsonObject mShownGraph;
  // Whether the graph waits to be drawn anew until a menu open on it closes.
  bool mGraphRedrawPending = false;
};

} // namespace Talvessa
