#include "LearningActionEditor/TvsQLearningActionEditorWidget.h"
#include "TvsActionEditorTesting.h"

#include "Core/TvsQLearningActionMaterialization.h"
#include "EditionToolsCommon/TvsOntologyTexts.h"
#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"
#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "EditionToolsCommon/Tests/TvsWidgetDriving.h"
#include "LearningActionMaterializationEditor/TvsQLearningActionMaterializationEditorWidget.h"
#include "LearningActionMaterializationEditor/Tests/TvsLAMEditorTesting.h"
#include "Support/TvsEventLoopWaiting.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

#include <functional>
#include <vector>

// An author's session with the activity editor against the content server: every edit is marked
// unsaved exactly while it differs from what the server holds, a refused save keeps the edits
// for the next one, and what is saved is what opens again, whatever the texts hold.

using namespace Talvessa;
using namespace Talvessa::Testing;
using OvApplication::OvQGraphEditorView;
using OvApplication::OvQGraphNode;

namespace TvsActionAuthor {

const QString cAction(24, QLatin1Char('7'));
const QString cCondition(24, QLatin1Char('8'));
const QString cMaterial(24, QLatin1Char('9'));

class TvsQLearningActionEditorAuthorTest : public ActionEditorTest
{
public:
  // The ontology's name of a top-level category item (English shows underscores as spaces).
  QString categoryAt(int row) { return storedName(tree()->topLevelItem(row)->text(0)); }

  // The activity as the server holds it: one category, one condition; a material to add.
  void fillServer(const QStringList& difficulties = {"Easy"})
  {
    TvsQLearningAction stored;
    stored.initialize(cAction);
    stored.setName(QStringLiteral("Fractions"));
    stored.setDescription(QStringLiteral("Halves"));
    stored.addLAOCategory(categoryAt(0));
    stored.addLAOCategory(categoryAt(2));
    stored.getMaterialization()->setConditionNode(cCondition, {{QStringLiteral("Difficulty"), difficulties}});
    mServer.setElement(TvsTestContentServer::LearningActions, stored.getData());
    mServer.setElement(TvsTestContentServer::LearningMaterials,
                       materialJson(cMaterial, QStringLiteral("Song"), {"Audio"}, {"URL"}));
  }

  // A data model of its own, nothing kept from before, and the activity opened from the server.
  void reopen()
  {
    mNames.reset();
    mNotices.reset();
    mEditor.reset();
    mModel.reset();
    makeEditor();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
    mEditor->initialize(cAction);
    ASSERT_TRUE(waitUntil([&]() { return shown() != nullptr && shown()->getIdentifier() == cAction; }));
    ASSERT_TRUE(waitUntil([&]() { return nodeOf("CONDITION") != nullptr; }));
  }

  OvQGraphEditorView* view()
  {
    return mEditor->editLAMEditorWidget()->findChild<OvQGraphEditorView*>("mGraphEditorWidget");
  }
  OvQGraphNode* nodeOf(const QString& type)
  {
    for (OvQGraphNode* node : view()->getGraph()->getAllNodes())
      if (payloadOf(node).value("Type").toString() == type)
        return node;
    return nullptr;
  }

  void clickCategory(const QString& name)
  {
    const QList<QTreeWidgetItem*> items =
        tree()->findItems(ontologyTermText(name), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    tree()->scrollToItem(items[0]);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, checkBoxCentre(tree(), items[0]));
  }

  // The pencil of the label, the whole text replaced (as typed or pasted), Enter.
  void retype(const char* label, const QString& text)
  {
    auto* field = mEditor->findChild<TvsQEditableLabelWidget*>(QLatin1String(label));
    ASSERT_NE(field, nullptr) << label;
    QTest::mouseClick(field->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
    auto* line = field->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
    ASSERT_TRUE(line->isVisible());
    line->selectAll();
    line->insert(text);
    QTest::keyClick(line, Qt::Key_Return);
  }

  void addMaterialFromBrowser()
  {
    TvsQLearningActionMaterializationEditorWidget* execution = mEditor->editLAMEditorWidget();
    QTest::mouseClick(execution->findChild<QPushButton*>("mRefreshButton"), Qt::LeftButton);
    auto* list = execution->findChild<QListWidget*>("mListWidget");
    ASSERT_TRUE(waitUntil([&]() { return list->count() == 1; }));
    auto* row = qobject_cast<TvsQDataElementListItemWidget*>(list->itemWidget(list->item(0)));
    ASSERT_NE(row, nullptr);
    for (QPushButton* button : row->findChildren<QPushButton*>())
      if (button->text() == "Add to graph")
        QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_NE(nodeOf("LEARNING_MATERIAL"), nullptr);
  }

  // The first node of that type other than the stored condition, from its menu.
  void deleteNode(const QString& type)
  {
    const auto find = [&]() -> OvQGraphNode* {
      for (OvQGraphNode* node : view()->getGraph()->getAllNodes())
        if (payloadOf(node).value("Type").toString() == type && payloadOf(node).value("Id").toString() != cCondition)
          return node;
      return nullptr;
    };
    OvQGraphNode* node = find();
    ASSERT_NE(node, nullptr) << type.toStdString();
    MenuAnswer menu("Delete");
    ViewDriver(view()).rightClick(ViewDriver(view()).at(node));
    ASSERT_TRUE(menu.shown());
    ASSERT_TRUE(waitUntil([&]() { return find() == nullptr; }));
  }

  // Right click in the blank, "Create Condition", the given values ticked, Ok.
  void createCondition(int category, const QString& value)
  {
    ModalAnswer dialog(
        [&](QWidget* w) {
          clickValue(w, category, value);
          pressButton(w, "mOkButton");
        },
        "Talvessa::TvsQLAMConditionsEditorDialog");
    const int before = view()->getGraph()->getAllNodes().size();
    {
      MenuAnswer menu("Create Condition");
      ViewDriver(view()).rightClick(QPoint(40, view()->viewport()->height() - 40));
    }
    ASSERT_TRUE(dialog.shown());
    ASSERT_EQ(view()->getGraph()->getAllNodes().size(), before + 1);
  }

  // A double click on the stored condition, the values clicked in the difficulty panel, Ok.
  void clickDifficulties(const QStringList& values)
  {
    ModalAnswer dialog(
        [&](QWidget* w) {
          for (const QString& value : values)
            clickValue(w, 4, value);
          pressButton(w, "mOkButton");
        },
        "Talvessa::TvsQLAMConditionsEditorDialog");
    OvQGraphNode* node = nullptr;
    for (OvQGraphNode* n : view()->getGraph()->getAllNodes())
      if (payloadOf(n).value("Id").toString() == cCondition)
        node = n;
    ASSERT_NE(node, nullptr);
    ViewDriver(view()).doubleClick(ViewDriver(view()).at(node));
    ASSERT_TRUE(dialog.shown());
  }

  QStringList writes() const { return writesTo(mServer); }

  QString label(const char* name)
  {
    return mEditor->findChild<QWidget*>(QLatin1String(name))->findChild<QLabel*>(QStringLiteral("mLabel"))->text();
  }

  void save()
  {
    mNotices->clear();
    QTest::mouseClick(mEditor->findChild<QPushButton*>("mSaveButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&]() { return !mNotices->isEmpty(); }));
  }
};

struct UndoneEditRow
{
  const char* name;
  std::function<void(TvsQLearningActionEditorAuthorTest&)> edit;
  std::function<void(TvsQLearningActionEditorAuthorTest&)> undo;
};

// An edit and the author's own way back from it: the mark shows after the edit and goes once
// the activity is as the server holds it again; closing then asks nothing, saving sends nothing.
TEST_F(TvsQLearningActionEditorAuthorTest, AnEditTakenBackLeavesNothingUnsaved)
{
  using T = TvsQLearningActionEditorAuthorTest;
  const UndoneEditRow table[] = {
      {"renamed and named back", [](T& t) { t.retype("mNameWidget", QStringLiteral("Quarters")); },
       [](T& t) { t.retype("mNameWidget", QStringLiteral("Fractions")); }},
      {"described and described back", [](T& t) { t.retype("mDescriptionWidget", QStringLiteral("Thirds")); },
       [](T& t) { t.retype("mDescriptionWidget", QStringLiteral("Halves")); }},
      {"category ticked and unticked", [](T& t) { t.clickCategory(t.categoryAt(1)); },
       [](T& t) { t.clickCategory(t.categoryAt(1)); }},
      {"first filed category unticked and ticked again", [](T& t) { t.clickCategory(t.categoryAt(0)); },
       [](T& t) { t.clickCategory(t.categoryAt(0)); }},
      {"last filed category unticked and ticked again", [](T& t) { t.clickCategory(t.categoryAt(2)); },
       [](T& t) { t.clickCategory(t.categoryAt(2)); }},
      {"material added, its node deleted", [](T& t) { t.addMaterialFromBrowser(); },
       [](T& t) { t.deleteNode(QStringLiteral("LEARNING_MATERIAL")); }},
      {"condition created, then deleted", [](T& t) { t.createCondition(0, "Standard_learner"); },
       [](T& t) { t.deleteNode(QStringLiteral("CONDITION")); }},
      {"condition changed and changed back",
       [](T& t) {
         t.clickDifficulties({"Easy", "Hard"});
       },
       [](T& t) {
         t.clickDifficulties({"Hard", "Easy"});
       }},
  };
  for (const UndoneEditRow& c : table) {
    SCOPED_TRACE(c.name);
    mServer.clearElements();
    fillServer();
    ASSERT_NO_FATAL_FAILURE(reopen());
    ASSERT_FALSE(mEditor->hasUnsavedChanges());
    ASSERT_NO_FATAL_FAILURE(c.edit(*this));
    EXPECT_TRUE(mEditor->hasUnsavedChanges());
    ASSERT_NO_FATAL_FAILURE(c.undo(*this));
    EXPECT_FALSE(mEditor->hasUnsavedChanges());
    // Left marked, what follows would send it, and the next row read it from the server.
    if (mEditor->hasUnsavedChanges())
      continue;

    expectNothingToSave(*mEditor, mServer);
  }
}

// A refused save keeps every edit on screen and marked; the next save sends them, and they open
// again from the server.
TEST_F(TvsQLearningActionEditorAuthorTest, ARefusedSaveKeepsTheEditsForTheNextOne)
{
  fillServer();
  ASSERT_NO_FATAL_FAILURE(reopen());
  retype("mNameWidget", QStringLiteral("Quarters"));
  retype("mDescriptionWidget", QStringLiteral("Thirds"));
  clickCategory(categoryAt(1));
  ASSERT_NO_FATAL_FAILURE(clickDifficulties({"Medium"}));
  ASSERT_NO_FATAL_FAILURE(addMaterialFromBrowser());
  // As filed (the new one last), and as the tree shows them ticked.
  const QStringList categories{categoryAt(0), categoryAt(2), categoryAt(1)};
  const QStringList ticked{categoryAt(0), categoryAt(1), categoryAt(2)};
  const QMap<QString, QStringList> conditions{{QStringLiteral("Difficulty"), {"Easy", "Medium"}}};

  mServer.failNext("PUT", 500, "{}");
  ASSERT_NO_FATAL_FAILURE(save());
  EXPECT_TRUE(mNotices->last().at(0).toString().startsWith(QStringLiteral("FAILURE: Quarters")))
      << mNotices->last().at(0).toString().toStdString();
  EXPECT_TRUE(mEditor->hasUnsavedChanges());
  EXPECT_EQ(label("mNameWidget"), QStringLiteral("Quarters"));
  EXPECT_EQ(label("mDescriptionWidget"), QStringLiteral("Thirds"));
  EXPECT_EQ(checkedItems(), ticked);
  EXPECT_EQ(view()->getGraph()->getAllNodes().size(), 2);
  EXPECT_EQ(mServer.element(TvsTestContentServer::LearningActions, cAction).value("name").toString(),
            QStringLiteral("Fractions"));

  ASSERT_NO_FATAL_FAILURE(save());
  EXPECT_TRUE(mNotices->last().at(0).toString().startsWith(QStringLiteral("SUCCESS: ")))
      << mNotices->last().at(0).toString().toStdString();
  EXPECT_FALSE(mEditor->hasUnsavedChanges());

  ASSERT_NO_FATAL_FAILURE(reopen());
  EXPECT_EQ(label("mNameWidget"), QStringLiteral("Quarters"));
  EXPECT_EQ(label("mDescriptionWidget"), QStringLiteral("Thirds"));
  EXPECT_EQ(checkedItems(), ticked);
  EXPECT_EQ(shown()->getLAOCategories(), categories);
  ASSERT_EQ(shown()->getMaterialization()->getConditionNodes().size(), 1);
  EXPECT_EQ(shown()->getMaterialization()->getConditionNodes().first().conditions, conditions);
  ASSERT_EQ(shown()->getMaterialization()->getLearningMaterialNodes().size(), 1);
  EXPECT_EQ(shown()->getMaterialization()->getLearningMaterialNodes().first().id, cMaterial);
  EXPECT_FALSE(mEditor->hasUnsavedChanges());
}

// Texts an author may type, saved through the server and read back by another session exactly.
TEST_F(TvsQLearningActionEditorAuthorTest, TypedTextsComeBackFromTheServerExactly)
{
  struct TextRow
  {
    const char* name;
    QString text;
  };
  const TextRow table[] = {
      {"quotes and a backslash", QStringLiteral("Say \"hello\", 'bye' \\ then")},
      {"non-Latin letters", QString::fromUtf8("Дроби 分数 ελληνικά عربى")},
      {"signs of markup", QStringLiteral("<b>bold</b> & <i>x</i> &amp;")},
      {"a very long text", QString(1000, QLatin1Char('w')) + QString::fromUtf8(" é 😀")},
  };
  for (const TextRow& c : table) {
    SCOPED_TRACE(c.name);
    mServer.clearElements();
    fillServer();
    ASSERT_NO_FATAL_FAILURE(reopen());
    retype("mNameWidget", c.text);
    retype("mDescriptionWidget", c.text + QStringLiteral(" (description)"));
    ASSERT_NO_FATAL_FAILURE(save());
    ASSERT_TRUE(mNotices->last().at(0).toString().startsWith(QStringLiteral("SUCCESS: ")));

    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(shown()->getName(), c.text);
    EXPECT_EQ(shown()->getDescription(), c.text + QStringLiteral(" (description)"));
    EXPECT_EQ(mServer.element(TvsTestContentServer::LearningActions, cAction).value("name").toString(), c.text);
    EXPECT_FALSE(mEditor->hasUnsavedChanges());
  }
}

// A condition another tool stored with its values out of name order: a value unticked in one
// edit and ticked again in the next leaves the condition as it was, with nothing to save.
TEST_F(TvsQLearningActionEditorAuthorTest, AValueUntickedAndTickedAgainLeavesTheConditionAsStored)
{
  for (const char* value : {"Hard", "Easy"}) {
    SCOPED_TRACE(value);
    mServer.clearElements();
    fillServer({"Hard", "Easy"});
    ASSERT_NO_FATAL_FAILURE(reopen());
    ASSERT_NO_FATAL_FAILURE(clickDifficulties({QLatin1String(value)}));
    EXPECT_TRUE(mEditor->hasUnsavedChanges());
    ASSERT_NO_FATAL_FAILURE(clickDifficulties({QLatin1String(value)}));
    ASSERT_EQ(shown()->getMaterialization()->getConditionNodes().size(), 1);
    EXPECT_EQ(shown()->getMaterialization()->getConditionNodes().first().conditions.value("Difficulty"),
              (QStringList{"Hard", "Easy"}));
    EXPECT_FALSE(mEditor->hasUnsavedChanges());
  }
}

// A condition another tool stored with a value twice, accepted untouched in the dialog, is left
// as stored, with nothing to save.
TEST_F(TvsQLearningActionEditorAuthorTest, AConditionHoldingAValueTwiceAcceptedUntouchedIsLeftAsStored)
{
  fillServer({"Easy", "Hard", "Easy"});
  ASSERT_NO_FATAL_FAILURE(reopen());
  ASSERT_NO_FATAL_FAILURE(clickDifficulties({}));
  ASSERT_EQ(shown()->getMaterialization()->getConditionNodes().size(), 1);
  EXPECT_EQ(shown()->getMaterialization()->getConditionNodes().first().conditions.value("Difficulty"),
            (QStringList{"Easy", "Hard", "Easy"}));
  EXPECT_FALSE(mEditor->hasUnsavedChanges());
}

} // namespace TvsActionAuthor

namespace TvsActionAuthor {

// Several edits, then each taken back by the author, the last first: once the last is taken
// back the activity is as the server holds it, unmarked, and a save sends nothing; half-way,
// it is marked and a save sends exactly what the tab shows.
struct StepsBackRow
{
  const char* name;
  std::vector<std::function<void(TvsQLearningActionEditorAuthorTest&)>> edits;
  std::vector<std::function<void(TvsQLearningActionEditorAuthorTest&)>> undos; // the last edit's first
};

TEST_F(TvsQLearningActionEditorAuthorTest, SeveralEditsTakenBackLastFirstLeaveNothingUnsaved)
{
  using T = TvsQLearningActionEditorAuthorTest;
  const auto category = [](int row) { return [row](T& t) { t.clickCategory(t.categoryAt(row)); }; };
  const StepsBackRow table[] = {
      {"first filed category unticked, another ticked", {category(0), category(1)}, {category(1), category(0)}},
      {"both filed categories unticked", {category(0), category(2)}, {category(2), category(0)}},
      {"both filed categories unticked, ticked again in their order",
       {category(0), category(2)},
       {category(0), category(2)}},
      {"renamed twice",
       {[](T& t) { t.retype("mNameWidget", QStringLiteral("Quarters")); },
        [](T& t) { t.retype("mNameWidget", QStringLiteral("Eighths")); }},
       {[](T& t) { t.retype("mNameWidget", QStringLiteral("Quarters")); },
        [](T& t) { t.retype("mNameWidget", QStringLiteral("Fractions")); }}},
      {"material added, condition created",
       {[](T& t) { t.addMaterialFromBrowser(); }, [](T& t) { t.createCondition(0, "Standard_learner"); }},
       {[](T& t) { t.deleteNode(QStringLiteral("CONDITION")); },
        [](T& t) { t.deleteNode(QStringLiteral("LEARNING_MATERIAL")); }}},
      {"difficulty added, category ticked, renamed",
       {[](T& t) { t.clickDifficulties({"Medium"}); }, category(1),
        [](T& t) { t.retype("mNameWidget", QStringLiteral("Quarters")); }},
       {[](T& t) { t.retype("mNameWidget", QStringLiteral("Fractions")); }, category(1),
        [](T& t) { t.clickDifficulties({"Medium"}); }}},
  };
  for (const StepsBackRow& c : table) {
    SCOPED_TRACE(c.name);
    mServer.clearElements();
    fillServer();
    ASSERT_NO_FATAL_FAILURE(reopen());
    const QJsonObject stored = mServer.element(TvsTestContentServer::LearningActions, cAction);
    for (const auto& edit : c.edits) {
      ASSERT_NO_FATAL_FAILURE(edit(*this));
      EXPECT_TRUE(mEditor->hasUnsavedChanges());
    }
    for (std::size_t i = 0; i + 1 < c.undos.size(); ++i) {
      ASSERT_NO_FATAL_FAILURE(c.undos[i](*this));
      EXPECT_TRUE(mEditor->hasUnsavedChanges()) << "after taking back " << i + 1;
    }
    ASSERT_NO_FATAL_FAILURE(c.undos.back()(*this));
    EXPECT_FALSE(mEditor->hasUnsavedChanges());
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->getLAOCategories(), (QStringList{categoryAt(0), categoryAt(2)}));
    if (mEditor->hasUnsavedChanges())
      continue;
    expectNothingToSave(*mEditor, mServer);
    EXPECT_EQ(mServer.element(TvsTestContentServer::LearningActions, cAction), stored);
  }
}

// The name and the description fields take back what was typed with the keyboard's undo, and
// bring it again with its redo: OK then stores what the field shows, no more and no less.
TEST_F(TvsQLearningActionEditorAuthorTest, TheFieldsUndoAndRedoStoreWhatTheyShow)
{
  struct Row
  {
    const char* label;
    QString stored;
    QKeySequence::StandardKey keys[2];
    int count;
    bool marked;
  };
  const Row table[] = {
      {"mNameWidget", QStringLiteral("Fractions"), {QKeySequence::Undo}, 1, false},
      {"mNameWidget", QStringLiteral("Fractions"), {QKeySequence::Undo, QKeySequence::Redo}, 2, true},
      {"mDescriptionWidget", QStringLiteral("Halves"), {QKeySequence::Undo}, 1, false},
      {"mDescriptionWidget", QStringLiteral("Halves"), {QKeySequence::Undo, QKeySequence::Redo}, 2, true},
  };
  for (const Row& c : table) {
    SCOPED_TRACE(std::string(c.label) + " " + std::to_string(c.count));
    mServer.clearElements();
    fillServer();
    ASSERT_NO_FATAL_FAILURE(reopen());
    auto* field = mEditor->findChild<TvsQEditableLabelWidget*>(QLatin1String(c.label));
    QTest::mouseClick(field->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
    auto* line = field->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
    ASSERT_TRUE(line->isVisible());
    // Nothing typed yet: nothing to take back.
    EXPECT_FALSE(line->isUndoAvailable());
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClicks(line, QStringLiteral(" and more"));
    ASSERT_EQ(line->text(), c.stored + QStringLiteral(" and more"));
    for (int k = 0; k < c.count; ++k)
      QTest::keySequence(line, QKeySequence(c.keys[k]));
    const QString inField = line->text();
    EXPECT_EQ(inField, c.marked ? c.stored + QStringLiteral(" and more") : c.stored);
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(label(c.label), inField);
    EXPECT_EQ(mEditor->hasUnsavedChanges(), c.marked);
    if (!c.marked) {
      expectNothingToSave(*mEditor, mServer);
      continue;
    }
    ASSERT_NO_FATAL_FAILURE(save());
    const QJsonObject held = mServer.element(TvsTestContentServer::LearningActions, cAction);
    EXPECT_EQ(held.value(QLatin1String(c.label) == QLatin1String("mNameWidget") ? "name" : "description").toString(),
              inField);
    // The next edit starts from the stored text, with nothing of the last one to take back.
    QTest::mouseClick(field->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
    EXPECT_EQ(line->text(), inField);
    EXPECT_FALSE(line->isUndoAvailable());
    QTest::keyClick(line, Qt::Key_Escape);
  }
}

} // namespace TvsActionAuthor

namespace TvsActionAuthor {

const QString cMaterial2(24, QLatin1Char('6'));

// The activity's execution as the server holds it: the condition joined to two materials by
// the edges "1" and "2"; the author changes the drawing and takes each change back.
class TvsQLearningActionEditorExecutionUndoTest : public TvsQLearningActionEditorAuthorTest
{
public:
  void fillJoinedServer()
  {
    mServer.setElement(TvsTestContentServer::LearningMaterials,
                       materialJson(cMaterial, QStringLiteral("Song"), {"Audio"}, {"URL"}));
    mServer.setElement(TvsTestContentServer::LearningMaterials,
                       materialJson(cMaterial2, QStringLiteral("Poem"), {"Text"}, {"URL"}));
    TvsQLearningMaterial song;
    song.setData(mServer.element(TvsTestContentServer::LearningMaterials, cMaterial));
    TvsQLearningMaterial poem;
    poem.setData(mServer.element(TvsTestContentServer::LearningMaterials, cMaterial2));
    TvsQLearningAction stored;
    stored.initialize(cAction);
    stored.setName(QStringLiteral("Fractions"));
    TvsQLearningActionMaterialization* m = stored.getMaterialization();
    m->setConditionNode(cCondition, {{QStringLiteral("Difficulty"), {"Easy"}}});
    m->setLearningMaterialNode(&song);
    m->setLearningMaterialNode(&poem);
    ASSERT_TRUE(m->setEdge(QStringLiteral("1"), cCondition, cMaterial));
    ASSERT_TRUE(m->setEdge(QStringLiteral("2"), cCondition, cMaterial2));
    mServer.setElement(TvsTestContentServer::LearningActions, stored.getData());
  }

  OvQGraphNode* nodeWithId(const QString& id)
  {
    for (OvQGraphNode* node : view()->getGraph()->getAllNodes())
      if (payloadOf(node).value("Id").toString() == id)
        return node;
    return nullptr;
  }
  OvApplication::OvQGraphEdge* edgeWithId(const QString& id)
  {
    for (OvApplication::OvQGraphEdge* edge : view()->getGraph()->getAllEdges())
      if (payloadOf(edge).value("Id").toString() == id)
        return edge;
    return nullptr;
  }
  // A viewport point where the graph finds the edge on top, as the view looks it up.
  QPoint pointOn(OvApplication::OvQGraphEdge* edge)
  {
    const QRect box = view()->mapFromScene(edge->sceneBoundingRect()).boundingRect();
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) {
        const QPointF scene = view()->mapToScene(QPoint(x, y));
        if (!edge->contains(edge->mapFromScene(scene)))
          continue;
        const QList<QGraphicsItem*> items =
            view()->getGraph()->items(scene, Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform());
        if (!items.isEmpty() && items.first() == edge)
          return QPoint(x, y);
      }
    ADD_FAILURE() << "edge not reachable";
    return QPoint();
  }
  void deleteEdge(const QString& id)
  {
    OvApplication::OvQGraphEdge* edge = edgeWithId(id);
    ASSERT_NE(edge, nullptr) << id.toStdString();
    MenuAnswer menu("Delete");
    ViewDriver(view()).rightClick(pointOn(edge));
    ASSERT_TRUE(menu.shown());
    ASSERT_EQ(edgeWithId(id), nullptr) << id.toStdString();
  }
  void deleteNodeWithId(const QString& id)
  {
    OvQGraphNode* node = nodeWithId(id);
    ASSERT_NE(node, nullptr) << id.toStdString();
    MenuAnswer menu("Delete");
    ViewDriver(view()).rightClick(ViewDriver(view()).at(node));
    ASSERT_TRUE(menu.shown());
    ASSERT_EQ(nodeWithId(id), nullptr) << id.toStdString();
  }
  void join(const QString& from, const QString& to)
  {
    const int before = view()->getGraph()->getAllEdges().size();
    ViewDriver(view()).rightDrag(ViewDriver(view()).at(nodeWithId(from)), ViewDriver(view()).at(nodeWithId(to)));
    ASSERT_EQ(view()->getGraph()->getAllEdges().size(), before + 1);
  }
  void addFromBrowser(const QString& name)
  {
    TvsQLearningActionMaterializationEditorWidget* execution = mEditor->editLAMEditorWidget();
    QTest::mouseClick(execution->findChild<QPushButton*>("mRefreshButton"), Qt::LeftButton);
    auto* list = execution->findChild<QListWidget*>("mListWidget");
    ASSERT_TRUE(waitUntil([&]() { return list->count() == 2; }));
    for (int i = 0; i < list->count(); ++i) {
      auto* row = qobject_cast<TvsQDataElementListItemWidget*>(list->itemWidget(list->item(i)));
      if (row == nullptr || row->getDisplayedLabel() != name)
        continue;
      for (QPushButton* button : row->findChildren<QPushButton*>())
        if (button->text() == "Add to graph")
          QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
    ADD_FAILURE() << "no browser row " << name.toStdString();
  }
  void duplicateCondition()
  {
    ModalAnswer dialog([](QWidget* w) { pressButton(w, "mOkButton"); }, "Talvessa::TvsQLAMConditionsEditorDialog");
    MenuAnswer menu("Duplicate");
    ViewDriver(view()).rightClick(ViewDriver(view()).at(nodeWithId(cCondition)));
    ASSERT_TRUE(dialog.shown());
  }
  QString otherCondition()
  {
    for (OvQGraphNode* node : view()->getGraph()->getAllNodes())
      if (payloadOf(node).value("Type").toString() == "CONDITION" &&
          payloadOf(node).value("Id").toString() != cCondition)
        return payloadOf(node).value("Id").toString();
    return QString();
  }
};

struct ExecutionUndoRow
{
  const char* name;
  std::function<void(TvsQLearningActionEditorExecutionUndoTest&)> edit;
  std::function<void(TvsQLearningActionEditorExecutionUndoTest&)> undo;
};

// Each change of the drawing, and the author's way back from it: the mark shows after the
// change and goes once the execution is as the server holds it again (same nodes, same edges
// under the same identifiers); a save then sends nothing and the server keeps its copy.
TEST_F(TvsQLearningActionEditorExecutionUndoTest, AChangeOfTheDrawingTakenBackLeavesNothingUnsaved)
{
  using T = TvsQLearningActionEditorExecutionUndoTest;
  const ExecutionUndoRow table[] = {
      {"last edge deleted and drawn again", [](T& t) { t.deleteEdge("2"); },
       [](T& t) { t.join(cCondition, cMaterial2); }},
      {"both edges deleted and drawn again in their order",
       [](T& t) {
         t.deleteEdge("2");
         t.deleteEdge("1");
       },
       [](T& t) {
         t.join(cCondition, cMaterial);
         t.join(cCondition, cMaterial2);
       }},
      {"last material deleted, added again and joined", [](T& t) { t.deleteNodeWithId(cMaterial2); },
       [](T& t) {
         t.addFromBrowser(QStringLiteral("Poem"));
         ASSERT_NE(t.nodeWithId(cMaterial2), nullptr);
         t.join(cCondition, cMaterial2);
       }},
      {"condition duplicated, the copy deleted", [](T& t) { t.duplicateCondition(); },
       [](T& t) { t.deleteNodeWithId(t.otherCondition()); }},
      {"condition duplicated and joined, the copy deleted",
       [](T& t) {
         t.duplicateCondition();
         t.join(t.otherCondition(), cMaterial);
       },
       [](T& t) { t.deleteNodeWithId(t.otherCondition()); }},
  };
  for (const ExecutionUndoRow& c : table) {
    SCOPED_TRACE(c.name);
    mServer.clearElements();
    ASSERT_NO_FATAL_FAILURE(fillJoinedServer());
    const QJsonObject stored = mServer.element(TvsTestContentServer::LearningActions, cAction);
    ASSERT_NO_FATAL_FAILURE(reopen());
    ASSERT_EQ(view()->getGraph()->getAllEdges().size(), 2);
    ASSERT_FALSE(mEditor->hasUnsavedChanges());
    ASSERT_NO_FATAL_FAILURE(c.edit(*this));
    EXPECT_TRUE(mEditor->hasUnsavedChanges());
    ASSERT_NO_FATAL_FAILURE(c.undo(*this));
    EXPECT_FALSE(mEditor->hasUnsavedChanges());
    ASSERT_NE(shown(), nullptr);
    QStringList ids = materializationEdgeIds(shown()->getMaterialization());
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"1", "2"}));
    if (mEditor->hasUnsavedChanges())
      continue;
    expectNothingToSave(*mEditor, mServer);
    EXPECT_EQ(mServer.element(TvsTestContentServer::LearningActions, cAction), stored);
  }
}

} // namespace TvsActionAuthor
