// An activity open in the editor while the server's copy changes, and activities written to files
// and read back: the author's edits are neither lost nor invented, and what the editor shows is
// what a save sends.

#include "LearningActionEditor/TvsQLearningActionEditorWidget.h"
#include "TvsActionEditorTesting.h"

#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQLearningAction.h"
#include "Core/TvsQLearningActionMaterialization.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "EditionToolsCommon/Tests/TvsWidgetDriving.h"
#include "LearningActionMaterializationEditor/TvsQLearningActionMaterializationEditorWidget.h"
#include "LearningActionMaterializationEditor/Tests/TvsLAMEditorTesting.h"
#include "Support/TvsEventLoopWaiting.h"
#include "Support/TvsServerAddresses.h"
#include "Support/TvsTestContentServer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>

using namespace Talvessa;

// Compiled together with the other tests of the program: its names stay its own.
namespace TvsLaServerCopy {

using Talvessa::Testing::waitUntil;

const QString cAction(24, QLatin1Char('e'));
const QString cFirstCondition(24, QLatin1Char('c'));
const QString cSecondCondition(24, QLatin1Char('d'));
const QString cMaterial(24, QLatin1Char('a'));

class TvsQLearningActionEditorServerCopyTest : public Testing::ActionEditorTest
{
protected:
  // The ontology's name of a category item (English shows its underscores as spaces).
  QString categoryAt(int row) { return tree()->topLevelItem(row)->text(0).replace(QLatin1Char(' '), QLatin1Char('_')); }
  QString labelText(const char* widget)
  {
    auto* label = mEditor->findChild<QWidget*>(widget)->findChild<QLabel*>("mLabel");
    return label != nullptr ? label->text() : QStringLiteral("<no label>");
  }
  OvApplication::OvQGraphEditorView* view()
  {
    return mEditor->editLAMEditorWidget()->findChild<OvApplication::OvQGraphEditorView*>("mGraphEditorWidget");
  }
  // The identifiers of the nodes drawn, and of those the working copy holds (what a save sends).
  QStringList drawnNodes()
  {
    QStringList ids;
    for (OvApplication::OvQGraphNode* node : view()->getGraph()->getAllNodes())
      ids.append(Talvessa::Testing::payloadOf(node).value(QStringLiteral("Id")).toString());
    ids.sort();
    return ids;
  }
  QStringList copyNodes()
  {
    QStringList ids;
    for (const auto& node : shown()->getMaterialization()->getConditionNodes())
      ids.append(node.id);
    for (const auto& node : shown()->getMaterialization()->getLearningMaterialNodes())
      ids.append(node.id);
    ids.sort();
    return ids;
  }

  // The activity as the server first holds it: one category, one condition.
  void putFractions()
  {
    TvsQLearningAction stored;
    stored.initialize(cAction);
    stored.setName("Fractions");
    stored.setDescription("Halves");
    stored.addLAOCategory(categoryAt(0));
    stored.getMaterialization()->setConditionNode(cFirstCondition, {{"Difficulty", {"Easy"}}});
    mServer.setElement(TvsTestContentServer::LearningActions, stored.getData());
  }

  // Another author's save: the description rewritten, the category changed, the condition
  // replaced by another one and a material joined to it.
  void changeFractionsOnTheServer()
  {
    TvsQLearningAction stored;
    stored.initialize(cAction);
    stored.setData(mServer.element(TvsTestContentServer::LearningActions, cAction));
    stored.setDescription("Rewritten elsewhere");
    stored.removeLAOCategory(categoryAt(0));
    stored.addLAOCategory(categoryAt(1));
    TvsQLearningActionMaterialization* graph = stored.getMaterialization();
    graph->removeNode(cFirstCondition);
    graph->setConditionNode(cSecondCondition, {{"Difficulty", {"Hard"}}});
    graph->setLearningMaterialNode(cMaterial, "Song", "Song described", {"Audio"}, {"URL"});
    ASSERT_TRUE(graph->setEdge("1", cSecondCondition, cMaterial));
    mServer.setElement(TvsTestContentServer::LearningActions, stored.getData());
  }

  void openAndWait()
  {
    mEditor->initialize(cAction);
    ASSERT_TRUE(waitUntil([&]() { return shown() != nullptr && shown()->getIdentifier() == cAction; }));
  }

  // The open dialog, as the author uses it to look at the list: it reads every activity of the
  // server again; the author waits for the list and closes the dialog without choosing.
  void lookAtTheListAndCancel()
  {
    auto* store = mModel->getStore<TvsQLearningAction>();
    Talvessa::Testing::ModalAnswer look(
        [store](QWidget* modal) {
          EXPECT_TRUE(waitUntil([store]() {
            const TvsQLearningAction* base = store->getBaseElement(cAction);
            return base != nullptr && base->getDescription() == QStringLiteral("Rewritten elsewhere");
          }));
          auto* rows = modal->findChild<QListWidget*>(QStringLiteral("mListWidget"));
          EXPECT_TRUE(waitUntil([rows]() { return rows != nullptr && rows->count() == 1; }));
          qobject_cast<QDialog*>(modal)->reject();
        },
        "Talvessa::TvsQDataElementListDialog");
    QTest::mouseClick(mEditor->findChild<QPushButton*>("mOpenButton"), Qt::LeftButton);
    ASSERT_TRUE(look.shown());
  }

  void saveAndWait()
  {
    mNotices->clear();
    QTest::mouseClick(mEditor->findChild<QPushButton*>("mSaveButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&]() { return !mNotices->isEmpty(); }));
    EXPECT_TRUE(mNotices->last().at(0).toString().startsWith("SUCCESS: "))
        << mNotices->last().at(0).toString().toStdString();
  }
};

// Untouched by the author, the activity follows another author's save when the editor reads the
// server again: what it shows (description, categories, graph) is what its working copy holds,
// and the author's next edit goes out over the server's copy.
TEST_F(TvsQLearningActionEditorServerCopyTest, AnUntouchedActivityShowsTheServersNewCopy)
{
  putFractions();
  ASSERT_NO_FATAL_FAILURE(openAndWait());
  ASSERT_EQ(drawnNodes(), QStringList{cFirstCondition});
  changeFractionsOnTheServer();
  ASSERT_NO_FATAL_FAILURE(lookAtTheListAndCancel());

  EXPECT_FALSE(mEditor->hasUnsavedChanges());
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown()->getDescription(), QStringLiteral("Rewritten elsewhere"));
  EXPECT_EQ(shown()->getLAOCategories(), QStringList{categoryAt(1)});
  const QStringList expectedNodes = {cMaterial, cSecondCondition};
  EXPECT_EQ(copyNodes(), expectedNodes);
  EXPECT_EQ(labelText("mDescriptionWidget"), QStringLiteral("Rewritten elsewhere"));
  EXPECT_EQ(checkedItems(), QStringList{categoryAt(1)});
  EXPECT_EQ(drawnNodes(), expectedNodes);
  EXPECT_EQ(view()->getGraph()->getAllEdges().size(), 1);

  shown()->setName(QStringLiteral("Fractions, revised"));
  ASSERT_NO_FATAL_FAILURE(saveAndWait());
  const QJsonObject stored = mServer.element(TvsTestContentServer::LearningActions, cAction);
  EXPECT_EQ(stored.value(TvsQDataElement::msDataElementNamePropertyName).toString(),
            QStringLiteral("Fractions, revised"));
  EXPECT_EQ(stored.value(TvsQLearningAction::msLearningActionDescriptionPropertyName).toString(),
            QStringLiteral("Rewritten elsewhere"));
  EXPECT_EQ(stored.value(TvsQLearningAction::msLearningActionLAOCategoriesPropertyName).toArray(),
            QJsonArray{categoryAt(1)});
}

// An activity opened again after another author saved it: the model held it from the first
// opening (its tab closed since, or another tab showing it). Shown at once from what the model
// holds, it then follows the server's copy (description, categories, graph), holds nothing to
// save, and its next save goes over that copy.
TEST_F(TvsQLearningActionEditorServerCopyTest, AnActivityOpenedAgainShowsTheServersCopy)
{
  struct Case
  {
    const char* name;
    // The first tab is closed before the activity is opened again (otherwise it stays open).
    bool closeFirstTab;
  };
  const Case cases[] = {{"tab closed, then opened again", true}, {"opened in a second tab", false}};
  const auto makeTab = [this]() {
    auto editor = std::make_unique<TvsQLearningActionEditorWidget>(mModel.get(), nullptr);
    editor->resize(1200, 800);
    editor->show();
    return editor;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a model that never read the activity, in a tab of its own.
    mNames.reset();
    mNotices.reset();
    mEditor.reset();
    mModel->getStore<TvsQLearningAction>()->removeElement(cAction);
    mEditor = makeTab();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
    putFractions();
    ASSERT_NO_FATAL_FAILURE(openAndWait());
    ASSERT_EQ(drawnNodes(), QStringList{cFirstCondition});
    if (c.closeFirstTab)
      mEditor.reset();
    std::unique_ptr<TvsQLearningActionEditorWidget> other = makeTab();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(other.get()));
    std::swap(mEditor, other);
    mNotices = std::make_unique<QSignalSpy>(mEditor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
    changeFractionsOnTheServer();
    ASSERT_NO_FATAL_FAILURE(openAndWait());

    ASSERT_TRUE(waitUntil([&]() { return labelText("mDescriptionWidget") == QStringLiteral("Rewritten elsewhere"); }))
        << labelText("mDescriptionWidget").toStdString();
    const QStringList expectedNodes = {cMaterial, cSecondCondition};
    ASSERT_TRUE(waitUntil([&]() { return drawnNodes() == expectedNodes; })) << drawnNodes().join(", ").toStdString();
    EXPECT_EQ(shown()->getDescription(), QStringLiteral("Rewritten elsewhere"));
    EXPECT_EQ(shown()->getLAOCategories(), QStringList{categoryAt(1)});
    EXPECT_EQ(checkedItems(), QStringList{categoryAt(1)});
    EXPECT_EQ(copyNodes(), expectedNodes);
    EXPECT_EQ(view()->getGraph()->getAllEdges().size(), 1);
    EXPECT_FALSE(mEditor->hasUnsavedChanges());

    // The author's edit goes out over the server's copy: accepted, and what the other author
    // saved stays.
    shown()->setName(QStringLiteral("Fractions, revised"));
    ASSERT_NO_FATAL_FAILURE(saveAndWait());
    const QJsonObject stored = mServer.element(TvsTestContentServer::LearningActions, cAction);
    EXPECT_EQ(stored.value(TvsQDataElement::msDataElementNamePropertyName).toString(),
              QStringLiteral("Fractions, revised"));
    EXPECT_EQ(stored.value(TvsQLearningAction::msLearningActionDescriptionPropertyName).toString(),
              QStringLiteral("Rewritten elsewhere"));
    EXPECT_EQ(stored.value(TvsQLearningAction::msLearningActionLAOCategoriesPropertyName).toArray(),
              QJsonArray{categoryAt(1)});
    mNotices.reset();
    other.reset();
  }
}

// A new reading that leaves the graph as it was (another author changed only the description)
// leaves the graph as the author arranged it; the description follows.
TEST_F(TvsQLearningActionEditorServerCopyTest, AnUnchangedGraphKeepsItsArrangementOverANewReading)
{
  putFractions();
  ASSERT_NO_FATAL_FAILURE(openAndWait());
  ASSERT_EQ(view()->getGraph()->getAllNodes().size(), 1);
  OvApplication::OvQGraphNode* node = view()->getGraph()->getAllNodes().first();
  const QPointF moved = node->scenePos() + QPointF(40.0, 25.0);
  node->setPos(moved);
  TvsQLearningAction stored;
  stored.initialize(cAction);
  stored.setData(mServer.element(TvsTestContentServer::LearningActions, cAction));
  stored.setDescription("Rewritten elsewhere");
  mServer.setElement(TvsTestContentServer::LearningActions, stored.getData());
  ASSERT_NO_FATAL_FAILURE(lookAtTheListAndCancel());

  EXPECT_EQ(labelText("mDescriptionWidget"), QStringLiteral("Rewritten elsewhere"));
  ASSERT_EQ(view()->getGraph()->getAllNodes().size(), 1);
  EXPECT_EQ(view()->getGraph()->getAllNodes().first(), node);
  EXPECT_EQ(node->scenePos(), moved);
  EXPECT_FALSE(mEditor->hasUnsavedChanges());
}

// A new reading that changes the graph comes while the author has a menu open on a condition:
// the author's choice (Delete) goes to that condition, and the graph then shows the working copy
// as it stands.
TEST_F(TvsQLearningActionEditorServerCopyTest, AMenuOpenOverANewReadingActsOnItsNode)
{
  putFractions();
  TvsQLearningAction stored;
  stored.initialize(cAction);
  stored.setData(mServer.element(TvsTestContentServer::LearningActions, cAction));
  stored.getMaterialization()->setConditionNode(cSecondCondition, {{"Difficulty", {"Medium"}}});
  mServer.setElement(TvsTestContentServer::LearningActions, stored.getData());
  ASSERT_NO_FATAL_FAILURE(openAndWait());
  ASSERT_EQ(drawnNodes(), (QStringList{cFirstCondition, cSecondCondition}));
  stored.getMaterialization()->setConditionNode(cSecondCondition, {{"Difficulty", {"Hard"}}});
  mServer.setElement(TvsTestContentServer::LearningActions, stored.getData());

  OvApplication::OvQGraphNode* target = nullptr;
  for (OvApplication::OvQGraphNode* node : view()->getGraph()->getAllNodes())
    if (Talvessa::Testing::payloadOf(node).value(QStringLiteral("Id")).toString() == cFirstCondition)
      target = node;
  ASSERT_NE(target, nullptr);
  bool chosen = false;
  std::function<void()> answer = [&]() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
      QTimer::singleShot(5, mEditor.get(), answer);
      return;
    }
    QSignalSpy read(mModel.get(), &TvsQLearningContentDataModel::learningActionUpdated);
    mModel->request<TvsQLearningAction>(cAction, true);
    EXPECT_TRUE(waitUntil([&]() { return read.count() == 1; }));
    for (QAction* action : menu->actions()) {
      QTest::keyClick(menu, Qt::Key_Down);
      if (action->text() == QStringLiteral("Delete")) {
        chosen = true;
        QTest::keyClick(menu, Qt::Key_Return);
        return;
      }
    }
    QTest::keyClick(menu, Qt::Key_Escape);
  };
  QTimer::singleShot(0, mEditor.get(), answer);
  Talvessa::Testing::ViewDriver(view()).rightClick(Talvessa::Testing::ViewDriver(view()).at(target));
  ASSERT_TRUE(chosen);
  ASSERT_TRUE(waitUntil([&]() { return drawnNodes() == QStringList{cSecondCondition}; }));
  EXPECT_EQ(copyNodes(), QStringList{cSecondCondition});
  TvsQLearningActionMaterialization::ConditionNode second;
  ASSERT_TRUE(shown()->getMaterialization()->getConditionNode(cSecondCondition, second));
  EXPECT_EQ(second.conditions.value(QStringLiteral("Difficulty")), QStringList{QStringLiteral("Hard")});
  EXPECT_TRUE(mEditor->hasUnsavedChanges());
}

// Changes of the author's own survive a new reading of the server's copy: still shown, still
// unsaved, and not replaced by what the server holds; a save sends them.
TEST_F(TvsQLearningActionEditorServerCopyTest, UnsavedChangesSurviveANewReadingOfTheServersCopy)
{
  putFractions();
  ASSERT_NO_FATAL_FAILURE(openAndWait());
  shown()->setDescription(QStringLiteral("Halves, by me"));
  shown()->getMaterialization()->setConditionNode(cSecondCondition, {{"Difficulty", {"Medium"}}});
  changeFractionsOnTheServer();
  ASSERT_NO_FATAL_FAILURE(lookAtTheListAndCancel());

  EXPECT_TRUE(mEditor->hasUnsavedChanges());
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown()->getDescription(), QStringLiteral("Halves, by me"));
  EXPECT_EQ(labelText("mDescriptionWidget"), QStringLiteral("Halves, by me"));
  EXPECT_EQ(checkedItems(), QStringList{categoryAt(0)});
  const QStringList expectedNodes = {cFirstCondition, cSecondCondition};
  EXPECT_EQ(copyNodes(), expectedNodes);
  EXPECT_EQ(drawnNodes(), expectedNodes);

  ASSERT_NO_FATAL_FAILURE(saveAndWait());
  const QJsonObject stored = mServer.element(TvsTestContentServer::LearningActions, cAction);
  EXPECT_EQ(stored.value(TvsQLearningAction::msLearningActionDescriptionPropertyName).toString(),
            QStringLiteral("Halves, by me"));
  EXPECT_FALSE(mEditor->hasUnsavedChanges());
}

// What the author is typing in the description survives a new reading of the activity that
// comes meanwhile, here the one the editor waits for after its open dialog.
TEST_F(TvsQLearningActionEditorServerCopyTest, TextBeingTypedSurvivesANewReading)
{
  putFractions();
  ASSERT_NO_FATAL_FAILURE(openAndWait());
  changeFractionsOnTheServer();
  ASSERT_NO_FATAL_FAILURE(lookAtTheListAndCancel());
  auto* description = mEditor->findChild<QWidget*>("mDescriptionWidget");
  QTest::mouseClick(description->findChild<QPushButton*>("mEditButton"), Qt::LeftButton);
  auto* field = description->findChild<QLineEdit*>("mLineEdit");
  ASSERT_TRUE(field->isVisible());
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("Halves, typed"));
  QSignalSpy read(mModel.get(), &TvsQLearningContentDataModel::learningActionUpdated);
  mModel->request<TvsQLearningAction>(cAction, true);
  ASSERT_TRUE(waitUntil([&]() { return read.count() == 1; }));
  EXPECT_TRUE(field->isVisible());
  EXPECT_EQ(field->text(), QStringLiteral("Halves, typed"));
  mEditor->confirmOpenEdits();
  EXPECT_EQ(shown()->getDescription(), QStringLiteral("Halves, typed"));
  EXPECT_TRUE(mEditor->hasUnsavedChanges());
}

// Closing an activity with a change of the author's, of each kind, asks first. Cancel keeps the
// editor open on the change; Discard leaves the editor (the window's close cancelled at a later
// tab keeps it) showing the activity as the server holds it, and holding nothing to save; Save
// keeps the tab until the server holds the change, and the server then holds it whole.
TEST_F(TvsQLearningActionEditorServerCopyTest, ClosingOverAChangeAsksAndDiscardShowsTheServersCopy)
{
  putFractions();
  const struct
  {
    const char* name;
    std::function<void(TvsQLearningAction*)> change;
  } changes[] = {
      {"Renamed", [](TvsQLearningAction* a) { a->setName("Fractions, renamed"); }},
      {"Described", [](TvsQLearningAction* a) { a->setDescription("Halves, by me"); }},
      {"CategoryAdded", [this](TvsQLearningAction* a) { a->addLAOCategory(categoryAt(1)); }},
      {"CategoryRemoved", [this](TvsQLearningAction* a) { a->removeLAOCategory(categoryAt(0)); }},
      {"ConditionAdded",
       [](TvsQLearningAction* a) {
         a->getMaterialization()->setConditionNode(cSecondCondition, {{"Difficulty", {"Hard"}}});
       }},
      {"ConditionChanged",
       [](TvsQLearningAction* a) {
         a->getMaterialization()->setConditionNode(cFirstCondition, {{"Difficulty", {"Medium"}}});
       }},
      {"ConditionRemoved", [](TvsQLearningAction* a) { a->getMaterialization()->removeNode(cFirstCondition); }},
      {"MaterialJoined",
       [](TvsQLearningAction* a) {
         a->getMaterialization()->setLearningMaterialNode(cMaterial, "Song", "Song described", {"Audio"}, {"URL"});
         a->getMaterialization()->setEdge("1", cFirstCondition, cMaterial);
       }},
  };
  for (const auto& row : changes) {
    for (const char* answer : {"Cancel", "Discard", "Save"}) {
      SCOPED_TRACE(std::string(row.name) + " " + answer);
      // Each row starts from the server's first copy, read by a data model of its own.
      putFractions();
      mEditor.reset();
      mModel = std::make_unique<TvsQLearningContentDataModel>(&mHandler, &mBuilder);
      mEditor = std::make_unique<TvsQLearningActionEditorWidget>(mModel.get(), nullptr);
      mEditor->show();
      ASSERT_NO_FATAL_FAILURE(openAndWait());
      const QJsonObject before = mModel->getStore<TvsQLearningAction>()->getBaseElement(cAction)->getData();
      row.change(shown());
      ASSERT_TRUE(mEditor->hasUnsavedChanges());
      const QJsonObject changed = shown()->getData();
      Talvessa::Testing::ModalAnswer ask(
          [answer](QWidget* modal) { Talvessa::Testing::clickButton(modal, QString::fromLatin1(answer)); },
          "QMessageBox");
      const bool closes = mEditor->closeRequested();
      EXPECT_TRUE(ask.shown());
      ASSERT_NE(shown(), nullptr);
      if (QLatin1String(answer) == QLatin1String("Cancel")) {
        EXPECT_FALSE(closes);
        EXPECT_TRUE(mEditor->hasUnsavedChanges());
        EXPECT_EQ(shown()->getData(), changed);
      } else if (QLatin1String(answer) == QLatin1String("Save")) {
        EXPECT_FALSE(closes);
        ASSERT_TRUE(waitUntil([&]() { return !mEditor->isSaveAwaitingReply(); }));
        EXPECT_FALSE(mEditor->hasUnsavedChanges());
        EXPECT_EQ(QJsonDocument(mServer.element(TvsTestContentServer::LearningActions, cAction)).toJson().toStdString(),
                  QJsonDocument(changed).toJson().toStdString());
        EXPECT_TRUE(mEditor->closeRequested());
      } else {
        EXPECT_TRUE(closes);
        EXPECT_FALSE(mEditor->hasUnsavedChanges());
        EXPECT_EQ(QJsonDocument(shown()->getData()).toJson().toStdString(),
                  QJsonDocument(before).toJson().toStdString());
        EXPECT_EQ(labelText("mNameWidget"), QStringLiteral("Fractions"));
        EXPECT_EQ(labelText("mDescriptionWidget"), QStringLiteral("Halves"));
        EXPECT_EQ(checkedItems(), QStringList{categoryAt(0)});
        EXPECT_EQ(drawnNodes(), QStringList{cFirstCondition});
        EXPECT_TRUE(view()->getGraph()->getAllEdges().isEmpty());
      }
      // Nothing of the change reached the server.
      if (QLatin1String(answer) != QLatin1String("Save")) {
        EXPECT_EQ(mServer.element(TvsTestContentServer::LearningActions, cAction)
                      .value(TvsQLearningAction::msLearningActionDescriptionPropertyName)
                      .toString(),
                  QStringLiteral("Halves"));
      }
    }
  }
}

// Texts an author may give an activity and its materials.
struct FileTexts
{
  const char* label;
  QString text;
};

class TvsQLearningActionEditorFileTextTest : public TvsQLearningActionEditorServerCopyTest,
                                             public ::testing::WithParamInterface<FileTexts>
{
};

// Written to a file and read back, an activity keeps every field whatever its texts: name,
// description, metadata, categories, conditions, materials and edges; it comes back under a new
// identifier, drawn as written, and unsaved (new to the server). Saved to the server then, it
// reads back from there the same in a data model of its own.
TEST_P(TvsQLearningActionEditorFileTextTest, EveryFieldReadsBackAsWritten)
{
  const QString text = GetParam().text;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  mEditor->initialize(QString());
  const QString written = mEditor->getContentId();
  TvsQLearningAction* action = shown();
  action->setName(text);
  action->setDescription(text + QStringLiteral(" described"));
  action->setLanguages({QStringLiteral("English"), text});
  action->setTypeOfContent({text});
  action->setEducationalLevel(text);
  action->addLAOCategory(categoryAt(0));
  action->addLAOCategory(text);
  TvsQLearningActionMaterialization* graph = action->getMaterialization();
  graph->setConditionNode(cFirstCondition, {{"Difficulty", {"Easy", text}}});
  graph->setLearningMaterialNode(cMaterial, text, text + QStringLiteral(" material"), {"Audio"}, {"URL", text});
  ASSERT_TRUE(graph->setEdge("1", cFirstCondition, cMaterial));
  QJsonObject expected = action->getData();
  expected.remove(TvsQDataElement::msDataElementIdentifierPropertyName);

  const QString path = dir.filePath("activity.json");
  ASSERT_EQ(mEditor->saveLAToFile(path), RET_SUCCESS);
  ASSERT_EQ(mEditor->loadLAFromFile(path), RET_SUCCESS);
  EXPECT_NE(mEditor->getContentId(), written);
  ASSERT_NE(shown(), nullptr);
  QJsonObject read = shown()->getData();
  read.remove(TvsQDataElement::msDataElementIdentifierPropertyName);
  EXPECT_EQ(QJsonDocument(read).toJson().toStdString(), QJsonDocument(expected).toJson().toStdString());
  EXPECT_EQ(shown()->getName(), text);
  // An empty name shows the editor's placeholder, as in the tab.
  if (!text.isEmpty()) {
    EXPECT_EQ(labelText("mNameWidget"), text);
  }
  EXPECT_EQ(labelText("mDescriptionWidget"), text + QStringLiteral(" described"));
  EXPECT_EQ(checkedItems(), QStringList{categoryAt(0)});
  const QStringList expectedNodes = {cMaterial, cFirstCondition};
  EXPECT_EQ(drawnNodes(), expectedNodes);
  EXPECT_EQ(view()->getGraph()->getAllEdges().size(), 1);
  EXPECT_TRUE(mEditor->hasUnsavedChanges());

  const QString loaded = mEditor->getContentId();
  ASSERT_NO_FATAL_FAILURE(saveAndWait());
  TvsQLearningContentDataModel other(&mHandler, &mBuilder);
  QSignalSpy arrived(&other, &TvsQLearningContentDataModel::learningActionUpdated);
  other.request<TvsQLearningAction>(loaded, false);
  ASSERT_TRUE(waitUntil([&]() { return arrived.count() == 1; }));
  TvsQLearningAction* fromServer = other.getStore<TvsQLearningAction>()->getLocalCopy(loaded);
  ASSERT_NE(fromServer, nullptr);
  QJsonObject served = fromServer->getData();
  served.remove(TvsQDataElement::msDataElementIdentifierPropertyName);
  EXPECT_EQ(QJsonDocument(served).toJson().toStdString(), QJsonDocument(expected).toJson().toStdString());
}

INSTANTIATE_TEST_SUITE_P(Texts, TvsQLearningActionEditorFileTextTest,
                         ::testing::Values(FileTexts{"Plain", QStringLiteral("Fractions")},
                                           FileTexts{"Quotes", QStringLiteral("The \"half\" and the 'quarter'")},
                                           FileTexts{"Backslashes",
                                                     QStringLiteral("C:\\lessons\\fractions \\n \\u0041")},
                                           FileTexts{"NonLatin", QString::fromUtf8("Дроби · 分数 · κλάσματα · كسور")},
                                           FileTexts{"Empty", QString()}),
                         [](const ::testing::TestParamInfo<FileTexts>& info) { return std::string(info.param.label); });

// Files that hold no activity, as an author may pick them: each gets a failure code from
// loadLAFromFile and the activity shown stays as it was, unsaved changes included. An activity
// file behind a byte order mark (as some editors write them) opens.
TEST_F(TvsQLearningActionEditorServerCopyTest, AFileHoldingNoActivityChangesNothing)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  mEditor->initialize(QString());
  const QString current = mEditor->getContentId();
  shown()->setDescription(QStringLiteral("Not saved anywhere"));
  const struct
  {
    const char* name;
    QByteArray content;
  } files[] = {
      {"Empty", QByteArray()},
      {"Blank", QByteArray("  \n")},
      {"Text", QByteArray("\"Fractions\"")},
      {"Number", QByteArray("42")},
      {"Null", QByteArray("null")},
      {"Truncated", QByteArray("{\"name\": \"Fractions\", \"description\": \"Hal")},
      {"BinaryBytes", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    const QString path = dir.filePath(QStringLiteral("%1.json").arg(QLatin1String(file.name)));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file.content);
    out.close();
    EXPECT_NE(mEditor->loadLAFromFile(path), RET_SUCCESS);
    EXPECT_EQ(mEditor->getContentId(), current);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->getDescription(), QStringLiteral("Not saved anywhere"));
    EXPECT_EQ(labelText("mDescriptionWidget"), QStringLiteral("Not saved anywhere"));
    EXPECT_TRUE(mEditor->hasUnsavedChanges());
  }

  const QString bom = dir.filePath("bom.json");
  QFile out(bom);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("\xEF\xBB\xBF{\"name\": \"Fractions\", \"description\": \"Halves\"}");
  out.close();
  ASSERT_EQ(mEditor->loadLAFromFile(bom), RET_SUCCESS);
  EXPECT_EQ(shown()->getName(), QStringLiteral("Fractions"));
  EXPECT_EQ(shown()->getDescription(), QStringLiteral("Halves"));
}

// Another tool's activity whose graph joins two materials by edges that repeat one identifier:
// the editor gives them identifiers of their own, draws both, and has nothing to save. A save
// then writes nothing, and the activity read again shows the same identifiers.
TEST_F(TvsQLearningActionEditorServerCopyTest, EdgesRepeatingAnIdentifierOpenWithoutAChangeToSave)
{
  const QString secondMaterial(24, QLatin1Char('b'));
  const QByteArray graphText =
      QStringLiteral(R"({"vertices":[{"type":"CONDITION","_type":"vertex","_id":"%1","conditions":[]},)"
                     R"({"type":"LEARNING_MATERIAL","_type":"vertex","_id":"%2","label":"Clip","interactions":[]},)"
                     R"({"type":"LEARNING_MATERIAL","_type":"vertex","_id":"%3","label":"Song","interactions":[]}],)"
                     R"("edges":[{"_id":"7","_type":"edge","_outV":"%1","_inV":"%2"},)"
                     R"({"_id":"7","_type":"edge","_outV":"%1","_inV":"%3"}]})")
          .arg(cFirstCondition, cMaterial, secondMaterial)
          .toUtf8();
  TvsQLearningAction shape;
  shape.initialize(cAction);
  shape.setName("Fractions");
  QJsonObject stored = shape.getData();
  QJsonObject materialization = stored.value("learning_action_materialization").toObject();
  materialization.insert("content", QString::fromLatin1(graphText.toBase64()));
  stored.insert("learning_action_materialization", materialization);
  mServer.setElement(TvsTestContentServer::LearningActions, stored);

  const auto edgeIds = [this]() {
    QStringList ids;
    for (const auto& edge : shown()->getMaterialization()->getEdges())
      ids.append(edge.id);
    return ids;
  };
  ASSERT_NO_FATAL_FAILURE(openAndWait());
  ASSERT_EQ(view()->getGraph()->getAllEdges().size(), 2);
  const QStringList repaired = edgeIds();
  ASSERT_EQ(repaired.size(), 2);
  EXPECT_NE(repaired[0], repaired[1]);
  EXPECT_FALSE(mEditor->hasUnsavedChanges());

  for (const char* round : {"saved as opened", "read again and saved"}) {
    SCOPED_TRACE(round);
    mServer.clearRequests();
    QTest::mouseClick(mEditor->findChild<QPushButton*>("mSaveButton"), Qt::LeftButton);
    mServer.waitForRequests(8, 300);
    for (const TvsTestContentServer::ReceivedRequest& request : mServer.requests())
      EXPECT_EQ(request.method.toStdString(), "GET") << request.path.toStdString();
    EXPECT_EQ(mServer.element(TvsTestContentServer::LearningActions, cAction), stored);
    EXPECT_FALSE(mEditor->hasUnsavedChanges());

    mModel->request<TvsQLearningAction>(cAction, true);
    ASSERT_TRUE(waitUntil([&]() { return !mModel->isReadInFlight<TvsQLearningAction>(cAction); }));
    EXPECT_EQ(edgeIds(), repaired);
    EXPECT_EQ(view()->getGraph()->getAllEdges().size(), 2);
    EXPECT_FALSE(mEditor->hasUnsavedChanges());
  }
}

} // namespace TvsLaServerCopy
