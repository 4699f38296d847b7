#include "LearningActionEditor/TvsQLearningActionEditorWidget.h"
#include "TvsActionEditorTesting.h"

#include "EditionToolsCommon/TvsOntologyTexts.h"

#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQLearningAction.h"
#include "Core/TvsQLearningActionMaterialization.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQLearningMaterial.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"
#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "EditionToolsCommon/TvsQMetadataWidget.h"
#include "EditionToolsCommon/TvsViewFitting.h"
#include "EditionToolsCommon/Tests/TvsWidgetDriving.h"
#include "LearningActionMaterializationEditor/TvsQLearningActionMaterializationEditorWidget.h"
#include "LearningActionMaterializationEditor/Tests/TvsLAMEditorTesting.h"
#include "PlatformLayer/Tests/OvRefusingFolder.h"
#include "Support/TvsEventLoopWaiting.h"
#include "Support/TvsTestContentServer.h"
#include "Support/TvsServerAddresses.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Talvessa;
using Talvessa::Testing::waitUntil;

namespace {

class TvsQLearningActionEditorWidgetTest : public Testing::ActionEditorTest
{
protected:
  QString lastName() { return mNames->isEmpty() ? QString() : mNames->last().at(1).toString(); }

  // The centre of the check box of the category shown as `name`, scrolled into view.
  void findCheckBox(const QString& name, QPoint& centre)
  {
    const QList<QTreeWidgetItem*> items =
        tree()->findItems(ontologyTermText(name), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    tree()->scrollToItem(items[0]);
    QStyleOptionViewItem option;
    option.initFrom(tree());
    option.rect = tree()->visualItemRect(items[0]);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = name;
    centre = tree()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree()).center();
  }

  void clickCheckBox(const QString& name)
  {
    QPoint box;
    ASSERT_NO_FATAL_FAILURE(findCheckBox(name, box));
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, box);
  }
};

TEST_F(TvsQLearningActionEditorWidgetTest, ANewActionIsNamedAndItsTabFollowsRenames)
{
  EXPECT_NE(mEditor->editLAMEditorWidget(), nullptr);
  EXPECT_FALSE(mEditor->findChild<QWidget*>("mNameBox")->isVisible());
  mEditor->initialize(QString());
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown()->getName(), "New Learning Activity");
  EXPECT_EQ(lastName(), "New Learning Activity (Learning Activity)");
  EXPECT_TRUE(mEditor->findChild<QWidget*>("mNameBox")->isVisible());
  shown()->setName("Fractions");
  EXPECT_EQ(lastName(), "Fractions (Learning activity)");
}

// The help button shows its help on a click, beside the button, whether an activity shows or not.
TEST_F(TvsQLearningActionEditorWidgetTest, TheHelpButtonShowsItsHelpBesideItOnAClick)
{
  mEditor->setGeometry(mEditor->screen()->availableGeometry());
  QTest::qWait(20);
  auto* help = mEditor->findChild<QPushButton*>(QStringLiteral("mHelpButton"));
  Testing::expectHelpShownOnClick(help);
  mEditor->initialize(QString());
  ASSERT_NE(shown(), nullptr);
  Testing::expectHelpShownOnClick(help);
}

// The new activity as the editor starts it is no work of the author's: closing asks nothing.
// Changed in any way (its name, a category, its materialization), it is; its first save still
// creates it on the server, unchanged or not.
TEST_F(TvsQLearningActionEditorWidgetTest, AnUntouchedNewActionHoldsNothingToSave)
{
  struct Row
  {
    const char* name;
    std::function<void(TvsQLearningAction*)> change; // null: left as started
  };
  const Row rows[] = {
      {"Untouched", nullptr},
      {"Renamed", [](TvsQLearningAction* action) { action->setName("Fractions"); }},
      {"Filed", [](TvsQLearningAction* action) { action->addLAOCategory("Movement"); }},
      {"Materialized",
       [](TvsQLearningAction* action) {
         action->getMaterialization()->setConditionNode(QString(24, QLatin1Char('c')), {{"Difficulty", {"Easy"}}});
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mEditor->initialize(QString());
    ASSERT_NE(shown(), nullptr);
    if (row.change)
      row.change(shown());
    EXPECT_EQ(mEditor->hasUnsavedChanges(), row.change != nullptr);
    Talvessa::Testing::ModalAnswer question(
        [](QWidget* modal) { Talvessa::Testing::clickButton(modal, QStringLiteral("Cancel")); }, "QMessageBox");
    EXPECT_EQ(mEditor->closeRequested(), row.change == nullptr);
    QTest::qWait(20);
    EXPECT_EQ(question.shown(), row.change != nullptr);
  }

  // Saved as started: created on the server all the same.
  mEditor->initialize(QString());
  const QString id = mEditor->getContentId();
  QTest::mouseClick(mEditor->findChild<QPushButton*>("mSaveButton"), Qt::LeftButton);
  ASSERT_TRUE(mServer.waitForRequests(1, 30000));
  EXPECT_EQ(mServer.requests().last().method, "POST");
  EXPECT_EQ(mServer.requests().last().jsonObject().value("_id").toString(), id);
}

TEST_F(TvsQLearningActionEditorWidgetTest, TheCategoryTreeFilesTheActionUnderCheckedCategories)
{
  // The descendants of "Learning_action", not the root itself, all expanded and unchecked.
  int count = 0;
  for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
    ++count;
    EXPECT_NE((*it)->text(0), "Learning action");
    EXPECT_FALSE((*it)->text(0).contains(QLatin1Char('_'))) << (*it)->text(0).toStdString();
    EXPECT_TRUE((*it)->isExpanded());
    EXPECT_EQ((*it)->checkState(0), Qt::Unchecked);
  }
  EXPECT_EQ(count, 9);
  QTreeWidgetItem* first = tree()->topLevelItem(0);
  ASSERT_NE(first, nullptr);
  const QString name = storedName(first->text(0));

  mEditor->initialize(QString());
  clickCheckBox(name);
  EXPECT_EQ(shown()->getLAOCategories(), QStringList{name});
  clickCheckBox(name);
  EXPECT_TRUE(shown()->getLAOCategories().isEmpty());

  // Added elsewhere: the item is checked without a second addition.
  shown()->addLAOCategory(name);
  EXPECT_EQ(checkedItems(), QStringList{name});
  EXPECT_EQ(shown()->getLAOCategories(), QStringList{name});
  shown()->removeLAOCategory(name);
  EXPECT_TRUE(checkedItems().isEmpty());
}

// A double click on a category's box files the action under it, or takes it out, once, as a
// click does.
TEST_F(TvsQLearningActionEditorWidgetTest, ADoubleClickOnACategoryFilesTheActionOnce)
{
  for (const bool throughWindow : {false, true}) {
    SCOPED_TRACE(throughWindow ? "through the window" : "to the tree");
    mEditor->initialize(QString());
    ASSERT_NE(shown(), nullptr);
    const QString name = storedName(tree()->topLevelItem(0)->text(0));
    QPoint box;
    ASSERT_NO_FATAL_FAILURE(findCheckBox(name, box));
    ASSERT_NO_FATAL_FAILURE(Testing::doubleClickAt(tree()->viewport(), box, throughWindow));
    EXPECT_EQ(shown()->getLAOCategories(), QStringList{name});
    EXPECT_EQ(checkedItems(), QStringList{name});
    ASSERT_NO_FATAL_FAILURE(Testing::doubleClickAt(tree()->viewport(), box, throughWindow));
    EXPECT_TRUE(shown()->getLAOCategories().isEmpty());
    EXPECT_TRUE(checkedItems().isEmpty());
  }
}

// In another language the tree shows the categories in it, and files the ontology's names.
TEST_F(TvsQLearningActionEditorWidgetTest, TheCategoryTreeSpeaksTheAuthorsLanguageAndFilesTheOntologysNames)
{
  class Greek : public QTranslator
  {
  public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
      if (QLatin1String(context) == QLatin1String("Talvessa::TvsOntology") && QLatin1String(source) == "Movement")
        return QStringLiteral("Κίνηση");
      return QString();
    }
  };
  Greek greek;
  QCoreApplication::installTranslator(&greek);
  mEditor = std::make_unique<TvsQLearningActionEditorWidget>(mModel.get(), nullptr);
  QCoreApplication::removeTranslator(&greek);
  mEditor->resize(1200, 800);
  mEditor->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
  mEditor->initialize(QString());
  ASSERT_NE(shown(), nullptr);

  EXPECT_TRUE(tree()->findItems("Movement", Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
  ASSERT_NO_FATAL_FAILURE(clickCheckBox(QStringLiteral("Κίνηση")));
  EXPECT_EQ(shown()->getLAOCategories(), QStringList{"Movement"});
  EXPECT_EQ(checkedItems(), QStringList{QStringLiteral("Κίνηση")});
  // Filed elsewhere (the action's own change), the item follows.
  shown()->removeLAOCategory("Movement");
  EXPECT_TRUE(checkedItems().isEmpty());
  shown()->addLAOCategory("Movement");
  EXPECT_EQ(checkedItems(), QStringList{QStringLiteral("Κίνηση")});
}

TEST_F(TvsQLearningActionEditorWidgetTest, FilesGiveTheirCodesAndALoadedActionIsNew)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  EXPECT_EQ(mEditor->saveLAToFile(dir.filePath("none.json")), RET_NO_ELEMENT);
  EXPECT_FALSE(QFile::exists(dir.filePath("none.json")));

  mEditor->initialize(QString());
  const QString current = mEditor->getContentId();
  QFile invalid(dir.filePath("invalid.json"));
  ASSERT_TRUE(invalid.open(QIODevice::WriteOnly));
  invalid.write("{\"name\": ");
  invalid.close();
  // Another kind's file (a scenario's) holds no activity: it loaded as an empty, unnamed one.
  QFile scenario(dir.filePath("tour.graphson"));
  ASSERT_TRUE(scenario.open(QIODevice::WriteOnly));
  scenario.write(R"({"_id": "0123456789abcdef01234567", "lg_name": "Tour", "vertices": [], "edges": []})");
  scenario.close();
  // Values of other types than an activity's: taken as they were, they showed no name and no
  // objectives or categories, and a save stored them so.
  const auto write = [&dir](const char* name, const QByteArray& content) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return file.fileName();
  };
  const QString numberName = write("number-name.json", R"({"name": 7, "slas": []})");
  const QString textObjectives = write("text-objectives.json", R"({"name": "Fold", "slas": "Halves"})");
  const QString textCategories = write("text-categories.json", R"({"name": "Fold", "lao_categories": "Movement"})");
  struct Row
  {
    const char* name;
    QString path;
    TvsRetCode code;
  };
  for (const Row& row :
       {Row{"Missing", dir.filePath("missing.json"), RET_FILE_ERROR},
        Row{"InvalidJson", dir.filePath("invalid.json"), RET_PARSE_ERROR},
        Row{"AnotherKind", dir.filePath("tour.graphson"), RET_NOT_FOUND}, Row{"NameNoText", numberName, RET_NOT_FOUND},
        Row{"ObjectivesNoList", textObjectives, RET_NOT_FOUND},
        Row{"CategoriesNoList", textCategories, RET_NOT_FOUND}}) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(mEditor->loadLAFromFile(row.path), row.code);
    EXPECT_EQ(mEditor->getContentId(), current);
  }

  // Saved, then loaded again: a new action under a fresh identifier, sent with POST. The
  // objective the saved one belonged to does not list the copy, which claims no objective.
  shown()->setName("Fractions");
  shown()->getMaterialization()->setConditionNode(QString(24, QLatin1Char('c')), {{"Difficulty", {"Easy"}}});
  shown()->addSmartLearningAtom(QString(24, QLatin1Char('a')));
  ASSERT_EQ(mEditor->saveLAToFile(dir.filePath("action.json")), RET_SUCCESS);
  ASSERT_EQ(mEditor->loadLAFromFile(dir.filePath("action.json")), RET_SUCCESS);
  const QString loaded = mEditor->getContentId();
  EXPECT_NE(loaded, current);
  EXPECT_EQ(shown()->getName(), "Fractions");
  EXPECT_EQ(shown()->getMaterialization()->getConditionNodes().size(), 1);
  EXPECT_TRUE(shown()->getSmartLearningAtoms().isEmpty());
  QTest::mouseClick(mEditor->findChild<QPushButton*>("mSaveButton"), Qt::LeftButton);
  ASSERT_TRUE(mServer.waitForRequests(1, 30000));
  EXPECT_EQ(mServer.requests().at(0).method, "POST");
  const QJsonObject sent = mServer.requests().at(0).jsonObject();
  EXPECT_EQ(sent.value("name").toString(), "Fractions");
  EXPECT_TRUE(sent.value("slas").toArray().isEmpty()) << "the copy claims an objective that does not list it";
}

// Opening a file over an activity with changes asks first, as New does: Cancel keeps the
// activity and its changes, Discard opens the file.
TEST_F(TvsQLearningActionEditorWidgetTest, OpeningAFileOverChangesAsksFirst)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("saved.json");
  mEditor->initialize(QString());
  shown()->setName("From the file");
  ASSERT_EQ(mEditor->saveLAToFile(path), RET_SUCCESS);
  mEditor->initialize(QString());
  const QString changed = mEditor->getContentId();
  shown()->setDescription("Not saved anywhere");
  for (const char* answer : {"Cancel", "Discard"}) {
    SCOPED_TRACE(answer);
    QString question;
    Talvessa::Testing::ModalAnswer ask(
        [&question, answer](QWidget* modal) {
          question = qobject_cast<QMessageBox*>(modal)->text();
          Talvessa::Testing::clickButton(modal, QString::fromLatin1(answer));
        },
        "QMessageBox");
    {
      Talvessa::Testing::ModalAnswer typed(
          [&path](QWidget* modal) { Talvessa::Testing::answerFileDialog(modal, path); }, "QFileDialog");
      QTest::mouseClick(mEditor->findChild<QPushButton*>("mOpenFileButton"), Qt::LeftButton);
      EXPECT_TRUE(typed.shown());
    }
    EXPECT_TRUE(ask.shown());
    EXPECT_EQ(question, "Do you want to save the learning activity New Learning Activity?");
    if (QLatin1String(answer) == QLatin1String("Cancel")) {
      EXPECT_EQ(mEditor->getContentId(), changed);
      EXPECT_EQ(shown()->getDescription(), "Not saved anywhere");
    } else {
      EXPECT_NE(mEditor->getContentId(), changed);
      EXPECT_EQ(shown()->getName(), "From the file");
    }
  }
}

// An author opens a file through the open-file button: a file that is no activity is told with
// the reason, the editor keeps what it shows; a name of no file is refused by the dialog itself.
TEST_F(TvsQLearningActionEditorWidgetTest, AFileThatIsNoActivityIsTold)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  mEditor->initialize(QString());
  const QString current = mEditor->getContentId();
  // The author's change stays, and nothing is asked about it: the file is read first (asked
  // first and answered Discard, the change was gone and the editor still showed it).
  shown()->setDescription(QStringLiteral("Halves and quarters"));
  ASSERT_TRUE(mEditor->hasUnsavedChanges());
  auto question = std::make_unique<Talvessa::Testing::ModalAnswer>(
      [](QWidget* modal) { Talvessa::Testing::clickButton(modal, QStringLiteral("Discard")); }, "QMessageBox");
  const struct
  {
    const char* content;
    const char* reason;
  } files[] = {
      {"{\"name\": ", "the file is not valid JSON"},
      // JSON, but no object (an array): it loaded as an empty activity.
      {"[{\"name\": \"Fractions\"}]", "the file holds no JSON object"},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.content);
    const QString path = dir.filePath("broken.json");
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write(file.content);
    broken.close();
    mNotices->clear();
    bool keptNotice = false;
    const QMetaObject::Connection watch =
        QObject::connect(mEditor.get(), &TvsQContentEditorWidgetInterface::notifyInformation, mEditor.get(),
                         [this, &keptNotice]() { keptNotice = mEditor->isReportingFailure(); });
    {
      Talvessa::Testing::ModalAnswer typed(
          [&path](QWidget* modal) { Talvessa::Testing::answerFileDialog(modal, path); }, "QFileDialog");
      QTest::mouseClick(mEditor->findChild<QPushButton*>("mOpenFileButton"), Qt::LeftButton);
      EXPECT_TRUE(typed.shown());
    }
    QObject::disconnect(watch);
    ASSERT_EQ(mNotices->count(), 1);
    EXPECT_EQ(mNotices->at(0).at(0).toString().toStdString(),
              (QStringLiteral("FAILURE: ") + path + QStringLiteral(" could not be opened as a Learning Activity (") +
               QLatin1String(file.reason) + QStringLiteral(")"))
                  .toStdString());
    EXPECT_TRUE(keptNotice);
    EXPECT_EQ(mEditor->getContentId(), current);
    EXPECT_FALSE(question->shown());
    EXPECT_EQ(shown()->getDescription(), QStringLiteral("Halves and quarters"));
    EXPECT_TRUE(mEditor->hasUnsavedChanges());
  }
  question.reset();
  mNotices->clear();

  // A missing file: the dialog says so and stays; the author gives up.
  bool refused = false;
  Talvessa::Testing::ModalAnswer warning(
      [&refused](QWidget* modal) {
        refused = true;
        QWidget* dialog = modal->parentWidget();
        Talvessa::Testing::clickButton(modal, QStringLiteral("OK"));
        QTimer::singleShot(0, dialog, [dialog]() { qobject_cast<QDialog*>(dialog)->reject(); });
      },
      "QMessageBox");
  {
    Talvessa::Testing::ModalAnswer typed(
        [&dir](QWidget* modal) { Talvessa::Testing::answerFileDialog(modal, dir.filePath("missing.json")); },
        "QFileDialog");
    QTest::mouseClick(mEditor->findChild<QPushButton*>("mOpenFileButton"), Qt::LeftButton);
    EXPECT_TRUE(typed.shown());
  }
  EXPECT_TRUE(refused);
  EXPECT_EQ(mNotices->count(), 0);
  EXPECT_EQ(mEditor->getContentId(), current);
}

// An author saves an action over a file they can write in a folder that refuses new entries (a
// shared folder; made so for real) through the save-to-file button: it is written in place, no
// notice, and reads back as the action. When the file itself refuses writing, the failure is
// told (the author would otherwise take it as saved) and the file keeps its bytes.
TEST_F(TvsQLearningActionEditorWidgetTest, SavingOverAFileInAFolderThatRefusesNewEntriesWritesItInPlace)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.filePath("shared");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = folder + "/activity.json";
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"name\": \"The last good file\"}\n");
  }
  mEditor->initialize(QString());
  shown()->setName("Fractions");
  shown()->getMaterialization()->setConditionNode(QString(24, QLatin1Char('c')), {{"Difficulty", {"Easy"}}});
  // A failure notice is one the application keeps until the author closes it.
  bool keptNotice = false;
  QObject::connect(mEditor.get(), &TvsQContentEditorWidgetInterface::notifyInformation, mEditor.get(),
                   [this, &keptNotice]() { keptNotice = mEditor->isReportingFailure(); });
  auto* button = mEditor->findChild<QPushButton*>("mSaveFileButton");
  {
    OvFoundation::Testing::OvRefusingFolder refusing(QFile::encodeName(folder).toStdString());
    if (!refusing.refuses())
      GTEST_SKIP() << OvFoundation::Testing::OvRefusingFolder::skipReason();
    Talvessa::Testing::saveThroughFileDialog(button, path);
  }
  EXPECT_EQ(mNotices->count(), 0);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"activity.json"});
  ASSERT_EQ(mEditor->loadLAFromFile(path), RET_SUCCESS);
  EXPECT_EQ(shown()->getName(), "Fractions");
  EXPECT_EQ(shown()->getMaterialization()->getConditionNodes().size(), 1);

  ASSERT_NO_FATAL_FAILURE(Talvessa::Testing::saveIntoReadOnlyFile(
      folder, path, [&]() { Talvessa::Testing::saveThroughFileDialog(button, path); }));
  ASSERT_EQ(mNotices->count(), 1);
  EXPECT_EQ(mNotices->at(0).at(0).toString(), QStringLiteral("FAILURE: Fractions has not been saved to ") + path +
                                                  QStringLiteral(" (the file cannot be written)"));
  EXPECT_TRUE(keptNotice);
}

TEST_F(TvsQLearningActionEditorWidgetTest, LoadingFileAfterFileKeepsOnlyTheShownAndTheSavedActions)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  mEditor->initialize(QString());
  const QString first = mEditor->getContentId();
  shown()->setName("Fractions");
  ASSERT_EQ(mEditor->saveLAToFile(dir.filePath("action.json")), RET_SUCCESS);
  auto* store = mModel->getStore<TvsQLearningAction>();
  const int before = store->baseElements.size();

  // Loaded again and again: each load replaces the unsaved action the previous one made.
  QString previous;
  for (int load = 0; load < 20; ++load) {
    ASSERT_EQ(mEditor->loadLAFromFile(dir.filePath("action.json")), RET_SUCCESS);
    EXPECT_EQ(shown()->getName(), "Fractions");
    if (!previous.isEmpty()) {
      EXPECT_FALSE(store->hasBaseElement(previous));
      EXPECT_EQ(store->findLocalCopy(previous), nullptr);
      EXPECT_FALSE(store->unconfirmedCommits.contains(previous));
    }
    previous = mEditor->getContentId();
  }
  EXPECT_EQ(store->baseElements.size(), before + 1);
  EXPECT_TRUE(store->hasBaseElement(first));

  // One that an atom lists is still needed by the atom's save: the next load leaves it.
  const QString listed = mEditor->getContentId();
  mModel->createNewElement<TvsQSmartLearningAtom>()->setLearningAction(listed, "Fractions", 0.5f);
  ASSERT_EQ(mEditor->loadLAFromFile(dir.filePath("action.json")), RET_SUCCESS);
  EXPECT_TRUE(store->hasBaseElement(listed));
  EXPECT_EQ(store->baseElements.size(), before + 2);

  // One that was sent to the server belongs to the model: the next load leaves it.
  QTest::mouseClick(mEditor->findChild<QPushButton*>("mSaveButton"), Qt::LeftButton);
  ASSERT_TRUE(mServer.waitForRequests(1, 30000));
  ASSERT_TRUE(waitUntil([&]() { return mNotices->size() == 1; }));
  const QString saved = mEditor->getContentId();
  ASSERT_EQ(mEditor->loadLAFromFile(dir.filePath("action.json")), RET_SUCCESS);
  EXPECT_TRUE(store->hasBaseElement(saved));
  EXPECT_EQ(store->baseElements.size(), before + 3);
}

TEST_F(TvsQLearningActionEditorWidgetTest, SavingSendsTheActionWithItsMaterializationInItsContent)
{
  mEditor->initialize(QString());
  TvsQLearningActionMaterialization* materialization = shown()->getMaterialization();
  const QString condition(24, QLatin1Char('c'));
  const QString material(24, QLatin1Char('a'));
  materialization->setConditionNode(condition, {{"Global_disabilities", {"Visual_impairment"}}});
  materialization->setLearningMaterialNode(material, "Song", "A song", {"Audio"}, {});
  ASSERT_TRUE(materialization->setEdge("1", condition, material));

  QTest::mouseClick(mEditor->findChild<QPushButton*>("mSaveButton"), Qt::LeftButton);
  ASSERT_TRUE(mServer.waitForRequests(1, 30000));
  ASSERT_TRUE(waitUntil([&]() { return mNotices->size() == 1; }));
  EXPECT_EQ(mNotices->at(0).at(0).toString(), "SUCCESS: New Learning Activity has been successfully saved on server");
  ASSERT_EQ(mServer.requestCount(), 1);
  const QJsonObject sent = mServer.requests().at(0).jsonObject();
  const QJsonObject graph =
      QJsonDocument::fromJson(
          QByteArray::fromBase64(
              sent.value("learning_action_materialization").toObject().value("content").toString().toLatin1()))
          .object();
  EXPECT_EQ(graph.value("vertices").toArray().size(), 2);
  ASSERT_EQ(graph.value("edges").toArray().size(), 1);
  EXPECT_EQ(graph.value("edges").toArray()[0].toObject().value("_outV").toString(), condition);

  // A save with nothing to send says so (it said nothing), and stays subscribed to nothing:
  // another action's commit later is not announced as this one's.
  mServer.clearRequests();
  QTest::mouseClick(mEditor->findChild<QPushButton*>("mSaveButton"), Qt::LeftButton);
  ASSERT_EQ(mNotices->size(), 2);
  EXPECT_EQ(mNotices->at(1).at(0).toString(), "No changes to save in New Learning Activity");
  TvsQLearningAction* other = mModel->createNewElement<TvsQLearningAction>();
  other->setName("Other");
  mModel->commit<TvsQLearningAction>(other->getIdentifier(), false);
  ASSERT_TRUE(mServer.waitForRequests(1, 30000));
  QTest::qWait(100);
  EXPECT_EQ(mServer.requestCount(), 1);
  EXPECT_EQ(mNotices->size(), 2);
}

TEST_F(TvsQLearningActionEditorWidgetTest, OpeningFromTheServerShowsTheWorkingCopyWithItsCategories)
{
  TvsQLearningAction stored;
  const QString id(24, QLatin1Char('e'));
  stored.initialize(id);
  stored.setName("Fractions");
  stored.setDescription("Halves and quarters");
  const QString known = storedName(tree()->topLevelItem(0)->text(0));
  stored.addLAOCategory(known);
  stored.addLAOCategory("Not_in_the_ontology");
  stored.getMaterialization()->setConditionNode(QString(24, QLatin1Char('c')), {{"Difficulty", {"Easy"}}});
  mServer.setElement(TvsTestContentServer::LearningActions, stored.getData());

  mEditor->initialize(id);
  ASSERT_TRUE(waitUntil([&]() { return shown() != nullptr && lastName() == "Fractions (Learning Activity)"; }));
  EXPECT_EQ(mEditor->getContentId(), id);
  // The working copy is shown, not the base element.
  EXPECT_NE(shown(), mModel->getStore<TvsQLearningAction>()->getBaseElement(id));
  EXPECT_EQ(checkedItems(), QStringList{known});
  EXPECT_EQ(shown()->getLAOCategories(), (QStringList{known, "Not_in_the_ontology"}));
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(id));

  // The embedded editor shows the materialization.
  auto* view = mEditor->editLAMEditorWidget()->findChild<QGraphicsView*>("mGraphEditorWidget");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->scene()->items().size(), 1);
}

// Categories the tree does not offer (another tool's, an older ontology's) stay filed, in their
// place, whatever the author ticks and unticks around them: what the server holds afterwards is
// what the author left.
TEST_F(TvsQLearningActionEditorWidgetTest, CategoriesTheTreeDoesNotOfferSurviveTheAuthorsTicks)
{
  QStringList offered;
  for (QTreeWidgetItemIterator it(tree()); *it; ++it)
    offered.append(storedName((*it)->text(0)));
  ASSERT_GE(offered.size(), 3);
  const QString a = offered.at(0);
  const QString b = offered.at(1);
  const QString c = offered.at(2);
  const QString other = QStringLiteral("Not_in_the_ontology");
  const struct
  {
    const char* name;
    QStringList clicked;
    QStringList saved;
  } rows[] = {
      {"one ticked", {c}, {a, other, b, c}},
      {"one unticked", {a}, {other, b}},
      {"both", {b, c}, {a, other, c}},
      {"unticked and ticked again", {a, a}, {a, other, b}},
  };
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const QString id = QStringLiteral("%1").arg(0xe00 + n++, 24, 16, QLatin1Char('0'));
    TvsQLearningAction stored;
    stored.initialize(id);
    stored.setName(QStringLiteral("Fractions"));
    for (const QString& category : {a, other, b})
      stored.addLAOCategory(category);
    mServer.setElement(TvsTestContentServer::LearningActions, stored.getData());
    mEditor->initialize(id);
    ASSERT_TRUE(waitUntil([&]() { return shown() != nullptr && shown()->getIdentifier() == id; }));
    for (const QString& category : row.clicked)
      ASSERT_NO_FATAL_FAILURE(clickCheckBox(category));

    mNotices->clear();
    mServer.clearRequests();
    QTest::mouseClick(mEditor->findChild<QPushButton*>("mSaveButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&]() { return !mNotices->isEmpty(); }));
    // Left as stored, the activity holds nothing to send.
    const bool changed = row.saved != QStringList{a, other, b};
    EXPECT_EQ(mNotices->last().at(0).toString().startsWith(QStringLiteral("SUCCESS: ")), changed)
        << mNotices->last().at(0).toString().toStdString();
    EXPECT_EQ(Testing::writesTo(mServer).size(), changed ? 1 : 0);
    TvsQLearningAction saved;
    saved.initialize(id);
    saved.setData(mServer.element(TvsTestContentServer::LearningActions, id));
    EXPECT_EQ(saved.getLAOCategories().join(QStringLiteral(", ")).toStdString(),
              row.saved.join(QStringLiteral(", ")).toStdString());
  }
}

// An activity whose materials and conditions this program cannot read (another tool's, or a
// damaged content) showed as an empty graph with no word, from the server and from a file alike.
// The author is now told, once, in the notices kept until closed; a graph that reads, empty or
// not, is shown without one.
TEST_F(TvsQLearningActionEditorWidgetTest, AnActivityWhoseGraphCannotBeReadIsTold)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto base64 = [](const char* text) { return QString::fromLatin1(QByteArray(text).toBase64()); };
  const struct
  {
    const char* label;
    QString content;
    bool told;
  } contents[] = {
      {"not Base64", QStringLiteral("!!!notbase64@@@"), true},
      {"Base64 of a text that is no graph", base64("hello {"), true},
      {"Base64 of a JSON array", base64("[1, 2]"), true},
      {"an empty graph", base64("{}"), false},
      {"a graph", base64(R"({"vertices": [{"_id": "c", "_type": "vertex", "type": "CONDITION"}], "edges": []})"),
       false},
  };
  const QString expected = QStringLiteral("The materials and conditions of 'Fractions' could not be read. They are "
                                          "kept as they are until you change the graph.");
  char letter = 'a';
  for (const auto& row : contents) {
    const QJsonObject stored{{"_id", QString(24, QLatin1Char(letter++))},
                             {"name", "Fractions"},
                             {"lao_categories", QJsonArray()},
                             {"learning_action_materialization", QJsonObject{{"_id", "dd"}, {"content", row.content}}}};
    const QString path = dir.filePath("activity.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(stored).toJson());
    file.close();
    mServer.setElement(TvsTestContentServer::LearningActions, stored);

    const std::pair<const char*, std::function<void()>> sources[] = {
        {"from the server",
         [&]() {
           const QString id = stored.value("_id").toString();
           // The activity a file gave is new and unsaved: leaving it is asked about.
           std::unique_ptr<Talvessa::Testing::ModalAnswer> discard;
           if (mEditor->hasUnsavedChanges())
             discard = std::make_unique<Talvessa::Testing::ModalAnswer>(
                 [](QWidget* modal) { Talvessa::Testing::clickButton(modal, QStringLiteral("Discard")); },
                 "QMessageBox");
           mEditor->initialize(id);
           ASSERT_TRUE(waitUntil([&]() { return shown() != nullptr && shown()->getIdentifier() == id; }));
         }},
        {"from a file", [&]() { ASSERT_EQ(mEditor->loadLAFromFile(path), RET_SUCCESS); }},
    };
    for (const auto& [source, show] : sources) {
      SCOPED_TRACE(std::string(row.label) + " " + source);
      mNotices->clear();
      bool keptNotice = false;
      const QMetaObject::Connection watch =
          QObject::connect(mEditor.get(), &TvsQContentEditorWidgetInterface::notifyInformation, mEditor.get(),
                           [this, &keptNotice]() { keptNotice = mEditor->isReportingFailure(); });
      ASSERT_NO_FATAL_FAILURE(show());
      QTest::qWait(50);
      QObject::disconnect(watch);
      if (!row.told) {
        EXPECT_TRUE(mNotices->isEmpty());
        continue;
      }
      ASSERT_EQ(mNotices->size(), 1);
      EXPECT_EQ(mNotices->at(0).at(0).toString().toStdString(), expected.toStdString());
      EXPECT_TRUE(keptNotice);
      // What could not be read goes back as it came.
      EXPECT_EQ(shown()->getData().value("learning_action_materialization").toObject().value("content").toString(),
                row.content);
    }
  }
}

// The author asks for one activity, then for another before the first has arrived: the editor
// shows the last one asked for, also once the first one's answer has come.
TEST_F(TvsQLearningActionEditorWidgetTest, TheLastActivityAskedForIsShownWhateverArrivesLate)
{
  const QString first(24, QLatin1Char('e'));
  const QString second(24, QLatin1Char('f'));
  const struct
  {
    const char* name;
    QString asked; // empty: a new activity
    QString shownName;
  } cases[] = {{"another of the server's", second, "Counting"}, {"a new one", QString(), "New Learning Activity"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [id, name] : {std::pair{first, "Fractions"}, std::pair{second, "Counting"}}) {
      TvsQLearningAction stored;
      stored.initialize(id);
      stored.setName(name);
      stored.addLAOCategory(storedName(tree()->topLevelItem(0)->text(0)));
      mServer.setElement(TvsTestContentServer::LearningActions, stored.getData());
    }
    // The second request leaves while the server answers the first.
    bool asked = false;
    mServer.holdNext("GET", [&]() {
      asked = true;
      mEditor->initialize(c.asked);
      return true;
    });
    mEditor->initialize(first);
    const auto shownName = [this]() {
      return mEditor->findChild<QWidget*>("mNameWidget")->findChild<QLabel*>("mLabel")->text();
    };
    ASSERT_TRUE(waitUntil(
        [&]() { return mModel->getStore<TvsQLearningAction>()->hasBaseElement(first) && shownName() == c.shownName; }));
    QTest::qWait(100);
    EXPECT_TRUE(asked);
    EXPECT_EQ(shownName(), c.shownName);
    EXPECT_NE(mEditor->getContentId(), first);
    if (!c.asked.isEmpty()) {
      EXPECT_EQ(mEditor->getContentId(), c.asked);
    }
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->getName(), c.shownName);
    EXPECT_EQ(lastName(), c.shownName + " (Learning Activity)");
    EXPECT_TRUE(mEditor->findChild<QWidget*>("mNameBox")->isVisible());
    EXPECT_EQ(checkedItems().isEmpty(), c.asked.isEmpty());
    EXPECT_FALSE(mEditor->hasUnsavedChanges());
    mNames.reset();
    mNotices.reset();
    mEditor.reset();
    mServer.clearRequests();
    makeEditor();
    // The materialization editor's request for the list of learning materials.
    ASSERT_TRUE(mServer.waitForRequests(1, 30000));
  }
}

// "Add to graph" for a material the execution draws already tells the author so, as the
// editor's own notice (the button did nothing, without a word); a new one says nothing.
TEST_F(TvsQLearningActionEditorWidgetTest, AddingAMaterialTheExecutionHoldsAlreadySaysSo)
{
  TvsQLearningMaterial material;
  const QString id(24, QLatin1Char('a'));
  material.initialize(id);
  material.setName("Song");
  mServer.setElement(TvsTestContentServer::LearningMaterials, material.getData());
  mEditor->initialize(QString());
  ASSERT_NE(shown(), nullptr);
  TvsQLearningActionMaterializationEditorWidget* execution = mEditor->editLAMEditorWidget();
  QTest::mouseClick(execution->findChild<QPushButton*>("mRefreshButton"), Qt::LeftButton);
  auto* list = execution->findChild<QListWidget*>("mListWidget");
  ASSERT_TRUE(waitUntil([&]() { return list->count() == 1; }));
  auto* row = qobject_cast<TvsQDataElementListItemWidget*>(list->itemWidget(list->item(0)));
  ASSERT_NE(row, nullptr);
  QPushButton* add = nullptr;
  for (QPushButton* button : row->findChildren<QPushButton*>())
    if (button->text() == "Add to graph")
      add = button;
  ASSERT_NE(add, nullptr);

  mNotices->clear();
  QTest::mouseClick(add, Qt::LeftButton);
  TvsQLearningActionMaterialization::LearningMaterialNode drawn;
  ASSERT_TRUE(shown()->getMaterialization()->getLearningMaterialNode(id, drawn));
  EXPECT_TRUE(mNotices->isEmpty());
  QTest::mouseClick(add, Qt::LeftButton);
  EXPECT_EQ(shown()->getMaterialization()->getLearningMaterialNodes().size(), 1);
  ASSERT_EQ(mNotices->size(), 1);
  EXPECT_EQ(mNotices->at(0).at(0).toString(), "Song is in this Learning Activity already");
}

// Discarded while the editor stays (the window's close cancelled at a later tab), the editor
// shows the activity as the server holds it: it kept showing the discarded category.
TEST_F(TvsQLearningActionEditorWidgetTest, DiscardingShowsTheActivityAsTheServerHoldsIt)
{
  TvsQLearningAction stored;
  const QString id(24, QLatin1Char('e'));
  stored.initialize(id);
  stored.setName("Fractions");
  mServer.setElement(TvsTestContentServer::LearningActions, stored.getData());
  mEditor->initialize(id);
  ASSERT_TRUE(waitUntil([&]() { return shown() != nullptr && shown()->getIdentifier() == id; }));
  const QString category = storedName(tree()->topLevelItem(0)->text(0));
  ASSERT_NO_FATAL_FAILURE(clickCheckBox(category));
  ASSERT_EQ(checkedItems(), QStringList{category});
  ASSERT_TRUE(mEditor->hasUnsavedChanges());
  Talvessa::Testing::ModalAnswer discard(
      [](QWidget* modal) { Talvessa::Testing::clickButton(modal, QStringLiteral("Discard")); }, "QMessageBox");
  EXPECT_TRUE(mEditor->closeRequested());
  EXPECT_TRUE(discard.shown());
  EXPECT_FALSE(mEditor->hasUnsavedChanges());
  EXPECT_TRUE(checkedItems().isEmpty());
  EXPECT_TRUE(shown()->getLAOCategories().isEmpty());
}

// The activity is taken out of an objective in the objective's editor (which takes the link out
// of the activity's working copy too), then the activity's own changes are discarded: the link
// stays out, and the objective's save, which sends the activities taken out of it, leaves the
// server's activity naming it no more (it came back with the discard, and stayed on the server).
TEST_F(TvsQLearningActionEditorWidgetTest, DiscardingKeepsTheObjectivesChangedElsewhere)
{
  const QString id(24, QLatin1Char('e'));
  const QString kept(24, QLatin1Char('a'));
  const QString left(24, QLatin1Char('b'));
  TvsQLearningAction stored;
  stored.initialize(id);
  stored.setName("Fractions");
  stored.addSmartLearningAtom(kept);
  stored.addSmartLearningAtom(left);
  mServer.setElement(TvsTestContentServer::LearningActions, stored.getData());
  mEditor->initialize(id);
  ASSERT_TRUE(waitUntil([&]() { return shown() != nullptr && shown()->getIdentifier() == id; }));
  const QString category = storedName(tree()->topLevelItem(0)->text(0));
  ASSERT_NO_FATAL_FAILURE(clickCheckBox(category));
  shown()->removeSmartLearningAtom(left);

  Talvessa::Testing::ModalAnswer discard(
      [](QWidget* modal) { Talvessa::Testing::clickButton(modal, QStringLiteral("Discard")); }, "QMessageBox");
  EXPECT_TRUE(mEditor->closeRequested());
  EXPECT_TRUE(discard.shown());
  EXPECT_TRUE(checkedItems().isEmpty());
  EXPECT_TRUE(shown()->getLAOCategories().isEmpty());
  EXPECT_EQ(shown()->getSmartLearningAtoms(), QStringList{kept});

  mServer.clearRequests();
  mModel->commit<TvsQLearningAction>(id, false);
  ASSERT_TRUE(mServer.waitForRequests(1, 30000));
  ASSERT_TRUE(waitUntil([&]() { return !mModel->getStore<TvsQLearningAction>()->isCommitInFlight(id); }));
  const QJsonObject onServer = mServer.element(TvsTestContentServer::LearningActions, id);
  EXPECT_EQ(onServer.value(TvsQLearningAction::msLearningActionSLAsPropertyName).toArray(), QJsonArray{kept});
  EXPECT_TRUE(onServer.value(TvsQLearningAction::msLearningActionLAOCategoriesPropertyName).toArray().isEmpty());
}

// Another author deletes the activity open here. The next list of the activities read from the
// server (here the Open dialog's) takes it out of the data model, and its working copy with it
// when the author changed nothing: the editor then shows nothing, as for an activity the server
// does not hold, and says why; what the author does next finds no activity (Save, a rename, the
// close question and the file and metadata commands used the deleted copy). With changes of the
// author's, the activity stays in the model and on screen.
TEST_F(TvsQLearningActionEditorWidgetTest, AnActivityDeletedOnTheServerLeavesTheEditorEmpty)
{
  const struct
  {
    const char* name;
    bool changed;
  } rows[] = {{"Unchanged", false}, {"Changed", true}};
  const QString id(24, QLatin1Char('e'));
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TvsQLearningAction stored;
    stored.initialize(id);
    stored.setName("Fractions");
    stored.getMaterialization()->setConditionNode(QString(24, QLatin1Char('c')), {{"Difficulty", {"Easy"}}});
    mServer.setElement(TvsTestContentServer::LearningActions, stored.getData());
    TvsQLearningAction other;
    other.initialize(QString(24, QLatin1Char('f')));
    other.setName("Other");
    mServer.setElement(TvsTestContentServer::LearningActions, other.getData());
    mEditor->initialize(id);
    ASSERT_TRUE(waitUntil([&]() { return shown() != nullptr && shown()->getIdentifier() == id; }));
    auto* view = mEditor->editLAMEditorWidget()->findChild<QGraphicsView*>("mGraphEditorWidget");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->scene()->items().size(), 1);
    if (row.changed)
      shown()->setDescription("Halves, edited");

    mServer.removeElement(TvsTestContentServer::LearningActions, id);
    mServer.clearRequests();
    mNotices->clear();
    Talvessa::Testing::ModalAnswer choose(
        [](QWidget* modal) {
          auto* listed = modal->findChild<QListWidget*>(QStringLiteral("mListWidget"));
          ASSERT_NE(listed, nullptr);
          ASSERT_TRUE(waitUntil([&]() { return listed->count() >= 1; }));
          QTest::qWait(50);
          qobject_cast<QDialog*>(modal)->reject();
        },
        "Talvessa::TvsQDataElementListDialog");
    QTest::mouseClick(mEditor->findChild<QPushButton*>("mOpenButton"), Qt::LeftButton);
    ASSERT_TRUE(choose.shown());

    if (row.changed) {
      ASSERT_NE(shown(), nullptr);
      EXPECT_EQ(mEditor->getContentId(), id);
      EXPECT_EQ(shown()->getDescription(), "Halves, edited");
      EXPECT_TRUE(mEditor->hasUnsavedChanges());
      EXPECT_EQ(view->scene()->items().size(), 1);
      EXPECT_TRUE(mNotices->isEmpty());
    } else {
      EXPECT_EQ(mModel->getStore<TvsQLearningAction>()->getBaseElement(id), nullptr);
      EXPECT_TRUE(mEditor->getContentId().isEmpty());
      EXPECT_TRUE(lastName().isEmpty());
      EXPECT_FALSE(mEditor->findChild<QWidget*>("mNameBox")->isVisible());
      EXPECT_FALSE(tree()->isVisible());
      EXPECT_TRUE(view->scene()->items().isEmpty());
      ASSERT_EQ(mNotices->size(), 1);
      EXPECT_EQ(mNotices->at(0).at(0).toString(),
                "The Learning Activity 'Fractions' is no longer on the server: it has been deleted there.");

      mNotices->clear();
      EXPECT_FALSE(mEditor->hasUnsavedChanges());
      EXPECT_FALSE(mEditor->isSaveAwaitingReply());
      emit mEditor->findChild<TvsQEditableLabelWidget*>("mNameWidget")->labelChanged("Renamed");
      emit mEditor->findChild<TvsQEditableLabelWidget*>("mDescriptionWidget")->labelChanged("Described");
      QTest::mouseClick(mEditor->findChild<QPushButton*>("mSaveButton"), Qt::LeftButton);
      mEditor->save();
      EXPECT_EQ(mEditor->saveLAToFile(folder.filePath("deleted.json")), RET_NO_ELEMENT);
      Talvessa::Testing::ModalAnswer question(
          [](QWidget* modal) { Talvessa::Testing::clickButton(modal, QStringLiteral("Cancel")); });
      QTest::mouseClick(mEditor->findChild<QPushButton*>("mMetadataButton"), Qt::LeftButton);
      // No file is asked for, that nothing would be written to.
      QTest::mouseClick(mEditor->findChild<QPushButton*>("mSaveFileButton"), Qt::LeftButton);
      EXPECT_TRUE(mEditor->closeRequested());
      QTest::qWait(50);
      EXPECT_FALSE(question.shown());
      EXPECT_TRUE(mNotices->isEmpty());
      for (const TvsTestContentServer::ReceivedRequest& request : mServer.requests())
        EXPECT_EQ(request.method, "GET") << request.path.toStdString();
    }
    mNames.reset();
    mNotices.reset();
    mEditor.reset();
    makeEditor();
  }
}

// The author left a new name typed in the open edit of an activity, which another author then
// deleted: another editor's refresh finds it gone and this editor empties. The activity the
// editor shows next starts with its own name, no edit open, and nothing typed for the deleted one
// names it.
TEST_F(TvsQLearningActionEditorWidgetTest, AnEditOpenForADeletedActivityDoesNotPassToTheNext)
{
  const QString gone(24, QLatin1Char('e'));
  const QString next(24, QLatin1Char('f'));
  for (const auto& [id, name] : {std::make_pair(gone, "Fractions"), std::make_pair(next, "Decimals")}) {
    TvsQLearningAction stored;
    stored.initialize(id);
    stored.setName(QString::fromLatin1(name));
    mServer.setElement(TvsTestContentServer::LearningActions, stored.getData());
  }
  mEditor->initialize(gone);
  ASSERT_TRUE(waitUntil([&]() { return shown() != nullptr && shown()->getIdentifier() == gone; }));
  auto* nameWidget = mEditor->findChild<TvsQEditableLabelWidget*>("mNameWidget");
  auto* field = nameWidget->findChild<QLineEdit*>("mLineEdit");
  QTest::mouseClick(nameWidget->findChild<QPushButton*>("mEditButton"), Qt::LeftButton);
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("Fractions, typed"));

  mServer.removeElement(TvsTestContentServer::LearningActions, gone);
  QSignalSpy lists(mModel.get(), &TvsQLearningContentDataModel::anonymousLearningActionsUpdated);
  mModel->requestAll<TvsQLearningAction>();
  ASSERT_TRUE(waitUntil([&]() { return lists.count() == 1; }));
  ASSERT_TRUE(mEditor->getContentId().isEmpty());

  mEditor->initialize(next);
  ASSERT_TRUE(waitUntil([&]() { return shown() != nullptr && shown()->getIdentifier() == next; }));
  EXPECT_FALSE(field->isVisible());
  EXPECT_EQ(nameWidget->findChild<QLabel*>("mLabel")->text(), QStringLiteral("Decimals"));
  mEditor->confirmOpenEdits();
  EXPECT_EQ(shown()->getName(), QStringLiteral("Decimals"));
  EXPECT_FALSE(mEditor->hasUnsavedChanges());
}

// The open dialog lists what the server holds: the new activities the author started and
// left, and the one read from a file, are no rows of it (their base elements bear no name).
TEST_F(TvsQLearningActionEditorWidgetTest, TheOpenDialogListsOnlyTheServersActivities)
{
  TvsQLearningAction stored;
  stored.initialize(QString(24, QLatin1Char('e')));
  stored.setName("Fractions");
  mServer.setElement(TvsTestContentServer::LearningActions, stored.getData());
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("loaded.json");
  mEditor->initialize(QString());
  mEditor->initialize(QString());
  ASSERT_EQ(mEditor->saveLAToFile(path), RET_SUCCESS);
  ASSERT_EQ(mEditor->loadLAFromFile(path), RET_SUCCESS);
  mEditor->initialize(QString());

  QStringList listed;
  Talvessa::Testing::ModalAnswer choose(
      [&listed](QWidget* modal) {
        auto* rows = modal->findChild<QListWidget*>(QStringLiteral("mListWidget"));
        ASSERT_NE(rows, nullptr);
        // The server's list has come once its one activity is listed; what came with it too.
        ASSERT_TRUE(waitUntil([&]() { return rows->count() >= 1; }));
        QTest::qWait(50);
        for (int i = 0; i < rows->count(); ++i)
          if (auto* row = qobject_cast<TvsQDataElementListItemWidget*>(rows->itemWidget(rows->item(i))))
            listed.append(row->getDisplayedLabel());
        qobject_cast<QDialog*>(modal)->reject();
      },
      "Talvessa::TvsQDataElementListDialog");
  QTest::mouseClick(mEditor->findChild<QPushButton*>("mOpenButton"), Qt::LeftButton);
  ASSERT_TRUE(choose.shown());
  EXPECT_EQ(listed.join(" | ").toStdString(), "Fractions");
}

// An author leaves an activity with unsaved changes (New, or another activity opened) and
// answers Save: the editor moves on once the server confirmed the save; refused, or with the
// server gone, the activity stays shown and marked, with the notice of the failure (it was
// left at once, and the changes were out of sight with no word).
TEST_F(TvsQLearningActionEditorWidgetTest, SavingOnLeavingMovesOnOnlyOnceTheServerHasTheChanges)
{
  enum class Server
  {
    Confirms,
    Refuses,
    Gone
  };
  const struct
  {
    const char* name;
    Server server;
    bool openAnother; // else New
  } rows[] = {
      {"ConfirmedThenNew", Server::Confirms, false},
      {"RefusedThenNew", Server::Refuses, false},
      {"ConfirmedThenOther", Server::Confirms, true},
      {"RefusedThenOther", Server::Refuses, true},
      // Last: the server stays stopped.
      {"ServerGoneThenNew", Server::Gone, false},
  };
  const QString otherId(24, QLatin1Char('f'));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TvsQLearningAction stored;
    const QString id(24, QLatin1Char('e'));
    stored.initialize(id);
    stored.setName("Fractions");
    mServer.setElement(TvsTestContentServer::LearningActions, stored.getData());
    TvsQLearningAction other;
    other.initialize(otherId);
    other.setName("Other");
    mServer.setElement(TvsTestContentServer::LearningActions, other.getData());
    mEditor = std::make_unique<TvsQLearningActionEditorWidget>(mModel.get(), nullptr);
    mNotices = std::make_unique<QSignalSpy>(mEditor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
    mEditor->show();
    mEditor->initialize(id);
    ASSERT_TRUE(waitUntil([&]() { return shown() != nullptr && shown()->getIdentifier() == id; }));
    if (row.openAnother) {
      // The other activity is in the model, as the open dialog's list brings it.
      mModel->request<TvsQLearningAction>(otherId, false);
      ASSERT_TRUE(
          waitUntil([&]() { return mModel->getStore<TvsQLearningAction>()->getBaseElement(otherId) != nullptr; }));
    }
    shown()->setDescription(QStringLiteral("Halves and quarters, edited"));
    ASSERT_TRUE(mEditor->hasUnsavedChanges());
    if (row.server == Server::Refuses)
      mServer.failNext("PUT", 500, "{}");
    if (row.server == Server::Gone)
      mServer.stop();
    mNotices->clear();

    Talvessa::Testing::ModalAnswer question(
        [](QWidget* modal) { Talvessa::Testing::clickButton(modal, QStringLiteral("Save")); }, "QMessageBox");
    if (row.openAnother)
      mEditor->open(otherId);
    else
      QTest::mouseClick(mEditor->findChild<QPushButton*>("mNewButton"), Qt::LeftButton);
    ASSERT_TRUE(question.shown());
    EXPECT_TRUE(mEditor->isEnabled());
    if (row.server == Server::Confirms) {
      ASSERT_TRUE(waitUntil([&]() { return mEditor->getContentId() != id; }));
      EXPECT_EQ(mEditor->getContentId() == otherId, row.openAnother);
      const QList<TvsTestContentServer::ReceivedRequest> requests = mServer.requests();
      EXPECT_TRUE(
          std::any_of(requests.cbegin(), requests.cend(),
                      [](const TvsTestContentServer::ReceivedRequest& request) { return request.method == "PUT"; }));
    } else {
      EXPECT_EQ(mEditor->getContentId(), id);
      ASSERT_NE(shown(), nullptr);
      EXPECT_EQ(shown()->getDescription(), QStringLiteral("Halves and quarters, edited"));
      EXPECT_TRUE(mEditor->hasUnsavedChanges());
      ASSERT_FALSE(mNotices->isEmpty());
      EXPECT_TRUE(mNotices->last().at(0).toString().startsWith(QStringLiteral("FAILURE: Fractions")))
          << mNotices->last().at(0).toString().toStdString();
    }
    mNotices.reset();
    mEditor.reset();
    mModel = std::make_unique<TvsQLearningContentDataModel>(&mHandler, &mBuilder);
    mServer.clearRequests();
  }
}

// The author renames the action and edits its description through the two labels.
// What the author builds in an activity with the mouse (its name, a category, a condition, a
// material and the edge between them) is what the server keeps: a new editor over a new data
// model opens it whole, and what the author then deletes there stays deleted once saved and
// opened again.
TEST_F(TvsQLearningActionEditorWidgetTest, WhatTheAuthorBuildsIsWhatOpensAgainFromTheServer)
{
  using namespace Talvessa::Testing;
  const QString materialId(24, QLatin1Char('a'));
  mServer.setElement(TvsTestContentServer::LearningMaterials, materialJson(materialId, "Song", {"Audio"}, {"URL"}));
  auto view = [&]() { return mEditor->editLAMEditorWidget()->findChild<OvQGraphEditorView*>("mGraphEditorWidget"); };
  auto nodeOf = [&](const QString& type) -> OvQGraphNode* {
    for (OvQGraphNode* node : view()->getGraph()->getAllNodes())
      if (payloadOf(node).value("Type").toString() == type)
        return node;
    return nullptr;
  };
  auto save = [&](const QByteArray& method) {
    mServer.clearRequests();
    mNotices->clear();
    QTest::mouseClick(mEditor->findChild<QPushButton*>("mSaveButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&]() { return mNotices->size() == 1; }));
    EXPECT_TRUE(mNotices->at(0).at(0).toString().startsWith("SUCCESS: "))
        << mNotices->at(0).at(0).toString().toStdString();
    ASSERT_EQ(mServer.requestCount(), 1);
    EXPECT_EQ(mServer.requests().at(0).method, method);
  };
  auto reopen = [&](const QString& id) {
    mNames.reset();
    mNotices.reset();
    mEditor.reset();
    mModel.reset();
    makeEditor();
    mEditor->initialize(id);
    ASSERT_TRUE(waitUntil([&]() { return shown() != nullptr && shown()->getIdentifier() == id; }));
  };

  mEditor->initialize(QString());
  const QString id = mEditor->getContentId();
  QWidget* name = mEditor->findChild<QWidget*>("mNameWidget");
  QTest::mouseClick(name->findChild<QPushButton*>("mEditButton"), Qt::LeftButton);
  auto* field = name->findChild<QLineEdit*>("mLineEdit");
  field->selectAll();
  QTest::keyClicks(field, "Fractions");
  QTest::mouseClick(name->findChild<QPushButton*>("mOkButton"), Qt::LeftButton);
  const QString category = storedName(tree()->topLevelItem(0)->text(0));
  ASSERT_NO_FATAL_FAILURE(clickCheckBox(category));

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

  ModalAnswer dialog(
      [](QWidget* w) {
        clickValue(w, 4, "Easy");
        pressButton(w, "mOkButton");
      },
      "Talvessa::TvsQLAMConditionsEditorDialog");
  {
    MenuAnswer menu("Create Condition");
    ViewDriver(view()).rightClick(QPoint(60, 80));
  }
  ASSERT_TRUE(dialog.shown());
  ASSERT_NE(nodeOf("CONDITION"), nullptr);
  ViewDriver(view()).rightDrag(ViewDriver(view()).at(nodeOf("CONDITION")),
                               ViewDriver(view()).at(nodeOf("LEARNING_MATERIAL")));
  ASSERT_EQ(view()->getGraph()->getAllEdges().size(), 1);
  ASSERT_NO_FATAL_FAILURE(save("POST"));

  ASSERT_NO_FATAL_FAILURE(reopen(id));
  EXPECT_EQ(shown()->getName(), "Fractions");
  EXPECT_EQ(lastName(), "Fractions (Learning Activity)");
  EXPECT_EQ(checkedItems(), QStringList{category});
  ASSERT_EQ(view()->getGraph()->getAllNodes().size(), 2);
  ASSERT_EQ(view()->getGraph()->getAllEdges().size(), 1);
  OvQGraphNode* condition = nodeOf("CONDITION");
  OvQGraphNode* material = nodeOf("LEARNING_MATERIAL");
  ASSERT_NE(condition, nullptr);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(payloadOf(condition).value("Conditions").toJsonArray(),
            (QJsonArray{QJsonObject{{"type", "Difficulty"}, {"values", QJsonArray{"Easy"}}}}));
  EXPECT_EQ(payloadOf(material).value("Id").toString(), materialId);
  EXPECT_EQ(material->getParams().shapeParams.text, "Song");
  OvQGraphEdge* edge = view()->getGraph()->getAllEdges().at(0);
  EXPECT_EQ(edge->getSourceNode(), condition);
  EXPECT_EQ(edge->getTargetNode(), material);

  {
    MenuAnswer menu("Delete");
    ViewDriver(view()).rightClick(ViewDriver(view()).at(condition));
  }
  ASSERT_EQ(view()->getGraph()->getAllNodes().size(), 1);
  EXPECT_TRUE(view()->getGraph()->getAllEdges().isEmpty());
  ASSERT_NO_FATAL_FAILURE(clickCheckBox(category));
  ASSERT_NO_FATAL_FAILURE(save("PUT"));

  ASSERT_NO_FATAL_FAILURE(reopen(id));
  EXPECT_TRUE(checkedItems().isEmpty());
  EXPECT_TRUE(shown()->getLAOCategories().isEmpty());
  ASSERT_EQ(view()->getGraph()->getAllNodes().size(), 1);
  EXPECT_EQ(nodeOf("CONDITION"), nullptr);
  EXPECT_NE(nodeOf("LEARNING_MATERIAL"), nullptr);
  EXPECT_TRUE(view()->getGraph()->getAllEdges().isEmpty());
  EXPECT_TRUE(shown()->getMaterialization()->getEdges().isEmpty());
}

// An activity from another tool may join a condition and a material by two edges, a material
// back to its condition, or a condition to itself twice: the materialization takes them from
// the server. The drawing refused the second edge between two nodes, so it was left out, unseen
// and out of reach, and the next save kept it. Each edge is drawn now, picked by a click where it
// shows, and those deleted from their menu are gone from the saved activity, the others kept.
TEST_F(TvsQLearningActionEditorWidgetTest, StoredEdgesThatRepeatAPairOrLoopAreEachSeenPickedAndDeleted)
{
  using namespace Talvessa::Testing;
  const QString id(24, QLatin1Char('e'));
  const QString c1 = hexId(0xc1);
  const QString c2 = hexId(0xc2);
  const QString m1 = hexId(0xa1);
  const QString m2 = hexId(0xa2);
  struct StoredEdge
  {
    QString id;
    QString source;
    QString target;
    bool deleted;
  };
  const StoredEdge storedEdges[] = {{"1", c1, m1, false}, {"2", c1, m1, true}, {"3", c2, m2, false},
                                    {"4", m2, c2, true},  {"5", c1, c1, true}, {"6", c1, c1, false}};
  {
    TvsQLearningAction stored;
    stored.initialize(id);
    stored.setName("Fractions");
    Materialization* materialization = stored.getMaterialization();
    materialization->setLearningMaterialNode(m1, "Song", "A song", {}, {});
    materialization->setLearningMaterialNode(m2, "Poster", "A poster", {}, {});
    materialization->setConditionNode(c1, {{"Difficulty", {"Easy"}}});
    materialization->setConditionNode(c2, {{"Difficulty", {"Hard"}}});
    QJsonObject data = materialization->getData();
    QJsonObject graph =
        QJsonDocument::fromJson(QByteArray::fromBase64(data.value("content").toString().toLatin1())).object();
    QJsonArray edges;
    for (const StoredEdge& edge : storedEdges)
      edges.append(QJsonObject{{"_id", edge.id}, {"_type", "edge"}, {"_outV", edge.source}, {"_inV", edge.target}});
    graph.insert("edges", edges);
    data.insert("content", QString::fromLatin1(QJsonDocument(graph).toJson().toBase64()));
    materialization->setData(data);
    ASSERT_EQ(materialization->getEdges().size(), 6);
    mServer.setElement(TvsTestContentServer::LearningActions, stored.getData());
  }
  mEditor->initialize(id);
  ASSERT_TRUE(waitUntil([&]() { return shown() != nullptr && shown()->getIdentifier() == id; }));

  auto* view = mEditor->editLAMEditorWidget()->findChild<OvQGraphEditorView*>("mGraphEditorWidget");
  ASSERT_NE(view, nullptr);
  OvQGraph* graph = view->getGraph();
  auto find = [&](const QList<QGraphicsItem*>& items, const QString& itemId) -> QGraphicsItem* {
    for (QGraphicsItem* item : items)
      if (payloadOf(item).value("Id").toString() == itemId)
        return item;
    return nullptr;
  };
  auto edgeOf = [&](const QString& edgeId) { return dynamic_cast<OvQGraphEdge*>(find(graph->items(), edgeId)); };
  ASSERT_EQ(graph->getAllEdges().size(), 6);
  for (const StoredEdge& stored : storedEdges) {
    SCOPED_TRACE(stored.id.toStdString());
    OvQGraphEdge* edge = edgeOf(stored.id);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(payloadOf(edge->getSourceNode()).value("Id").toString(), stored.source);
    EXPECT_EQ(payloadOf(edge->getTargetNode()).value("Id").toString(), stored.target);
  }

  // The nodes as an author may set them, apart, in the middle of the scene, the view showing
  // them whole.
  const struct
  {
    QString node;
    QPointF at;
  } places[] = {{c1, {0, 0}}, {m1, {350, 0}}, {c2, {0, 250}}, {m2, {350, 250}}};
  const QPointF middle = graph->sceneRect().center();
  for (const auto& place : places)
    find(graph->items(), place.node)->setPos(middle + place.at);
  fitViewToItems(view, [graph]() { return graph->shownItemsRect(); });
  graph->clearSelection();

  // Where each edge shows, drawn alone: its pixel furthest from what else is drawn, the other
  // edges and the nodes' boxes.
  const auto drawnAlone = [&](QGraphicsItem* kept) {
    QList<QGraphicsItem*> hidden;
    for (QGraphicsItem* item : graph->items())
      if (item != kept && item->isVisible()) {
        item->hide();
        hidden.append(item);
      }
    const QImage image = view->viewport()->grab().toImage();
    for (QGraphicsItem* item : hidden)
      item->show();
    // The edges' yellow, also where blended into the background; the nodes are drawn in greys.
    QVector<QPoint> pixels;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() - c.blue() > 30)
          pixels.append(QPoint(x, y));
      }
    return pixels;
  };
  QMap<QString, QVector<QPoint>> drawn;
  for (const StoredEdge& stored : storedEdges)
    drawn.insert(stored.id, drawnAlone(edgeOf(stored.id)));
  QList<QRect> boxes;
  for (OvQGraphNode* node : graph->getAllNodes())
    boxes.append(view->mapFromScene(node->boxSceneRect()).boundingRect());
  QMap<QString, QPoint> shownAt;
  for (const StoredEdge& stored : storedEdges) {
    SCOPED_TRACE(stored.id.toStdString());
    const QVector<QPoint>& own = drawn.value(stored.id);
    ASSERT_FALSE(own.isEmpty()) << "the edge draws nothing";
    double best = -1.0;
    for (const QPoint& at : own) {
      double clearance = 1e9;
      for (const QRect& box : boxes) {
        const double dx = std::max({box.left() - at.x(), 0, at.x() - box.right()});
        const double dy = std::max({box.top() - at.y(), 0, at.y() - box.bottom()});
        clearance = std::min(clearance, std::hypot(dx, dy));
      }
      for (auto other = drawn.cbegin(); other != drawn.cend() && clearance > best; ++other)
        if (other.key() != stored.id)
          for (const QPoint& p : other.value())
            clearance = std::min(clearance, std::hypot(double(p.x() - at.x()), double(p.y() - at.y())));
      if (clearance > best) {
        best = clearance;
        shownAt.insert(stored.id, at);
      }
    }
    EXPECT_GE(best, 4.0) << "the edge shows only on or beside another item";
  }

  // A click there picks that edge and no other.
  for (const StoredEdge& stored : storedEdges) {
    SCOPED_TRACE(stored.id.toStdString());
    graph->clearSelection();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, shownAt.value(stored.id));
    EXPECT_EQ(graph->selectedItems(), QList<QGraphicsItem*>{edgeOf(stored.id)});
  }
  graph->clearSelection();

  // The second edge of the pair, the one back and the first loop go, each from its menu.
  for (const StoredEdge& stored : storedEdges) {
    if (!stored.deleted)
      continue;
    SCOPED_TRACE(stored.id.toStdString());
    MenuAnswer menu("Delete");
    ViewDriver(view).rightClick(shownAt.value(stored.id));
    EXPECT_TRUE(menu.shown());
    EXPECT_EQ(edgeOf(stored.id), nullptr);
  }
  EXPECT_EQ(graph->getAllEdges().size(), 3);

  mNotices->clear();
  QTest::mouseClick(mEditor->findChild<QPushButton*>("mSaveButton"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&]() { return mNotices->size() == 1; }));
  EXPECT_TRUE(mNotices->at(0).at(0).toString().startsWith("SUCCESS: "))
      << mNotices->at(0).at(0).toString().toStdString();
  TvsQLearningAction saved;
  saved.initialize(id);
  saved.setData(mServer.element(TvsTestContentServer::LearningActions, id));
  QStringList kept;
  for (const Materialization::Edge& edge : saved.getMaterialization()->getEdges())
    kept.append(edge.id + QLatin1Char(' ') + edge.source + QLatin1Char(' ') + edge.target);
  QStringList expected;
  for (const StoredEdge& stored : storedEdges)
    if (!stored.deleted)
      expected.append(stored.id + QLatin1Char(' ') + stored.source + QLatin1Char(' ') + stored.target);
  EXPECT_EQ(kept, expected);
}

// An activity from another tool may list a category twice. Unchecking it takes the category
// out of the activity: one copy stayed, so the saved activity still held it and opened with the
// box checked again.
TEST_F(TvsQLearningActionEditorWidgetTest, UncheckingACategoryListedTwiceRemovesIt)
{
  TvsQLearningAction stored;
  const QString id(24, QLatin1Char('e'));
  stored.initialize(id);
  stored.setName("Fractions");
  const QString category = storedName(tree()->topLevelItem(0)->text(0));
  QJsonObject data = stored.getData();
  data.insert("lao_categories", QJsonArray{category, category});
  mServer.setElement(TvsTestContentServer::LearningActions, data);

  mEditor->initialize(id);
  ASSERT_TRUE(waitUntil([&]() { return shown() != nullptr && lastName() == "Fractions (Learning Activity)"; }));
  ASSERT_EQ(checkedItems(), QStringList{category});
  ASSERT_NO_FATAL_FAILURE(clickCheckBox(category));
  EXPECT_TRUE(checkedItems().isEmpty());
  EXPECT_TRUE(shown()->getLAOCategories().isEmpty());

  QTest::mouseClick(mEditor->findChild<QPushButton*>("mSaveButton"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&]() { return mNotices->size() == 1; }));
  EXPECT_EQ(mServer.element(TvsTestContentServer::LearningActions, id).value("lao_categories").toArray(), QJsonArray());
}

TEST_F(TvsQLearningActionEditorWidgetTest, EditingTheLabelsChangesTheAction)
{
  mEditor->initialize(QString());
  struct Row
  {
    const char* label;
    QString typed;
  };
  for (const Row& row : {Row{"mNameWidget", "Fractions"}, Row{"mDescriptionWidget", "Halves"}}) {
    SCOPED_TRACE(row.label);
    QWidget* label = mEditor->findChild<QWidget*>(row.label);
    ASSERT_NE(label, nullptr);
    QTest::mouseClick(label->findChild<QPushButton*>("mEditButton"), Qt::LeftButton);
    auto* edit = label->findChild<QLineEdit*>("mLineEdit");
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, row.typed);
    QTest::mouseClick(label->findChild<QPushButton*>("mOkButton"), Qt::LeftButton);
  }
  EXPECT_EQ(shown()->getName(), "Fractions");
  EXPECT_EQ(shown()->getDescription(), "Halves");
  EXPECT_EQ(lastName(), "Fractions (Learning activity)");
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(shown()->getIdentifier()));

  // A name emptied reads "(no name)" in the header, as in the tab (it showed a blank with a
  // pencil); the action keeps the empty name.
  QWidget* name = mEditor->findChild<QWidget*>("mNameWidget");
  QTest::mouseClick(name->findChild<QPushButton*>("mEditButton"), Qt::LeftButton);
  name->findChild<QLineEdit*>("mLineEdit")->clear();
  QTest::mouseClick(name->findChild<QPushButton*>("mOkButton"), Qt::LeftButton);
  EXPECT_EQ(shown()->getName(), QString());
  EXPECT_EQ(name->findChild<QLabel*>("mLabel")->text(), "(no name)");
  EXPECT_EQ(lastName(), "(no name) (Learning activity)");
}

// The author shrinks the window of an activity with a long name, then restores it: the header,
// whose labels wrap to the little room there was, takes back its height (it stayed about
// three times as high, its labels' lines spread).
TEST_F(TvsQLearningActionEditorWidgetTest, TheHeaderTakesBackItsHeightWhenTheWindowGrowsAgain)
{
  QWidget window;
  window.resize(1024, 768);
  mEditor->setParent(&window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  mEditor->show();
  mEditor->resize(1024, 768);
  mEditor->initialize(QString());
  QString name;
  while (name.size() < 120)
    name += QStringLiteral("Fold paper strips into halves and quarters, ");
  name.truncate(120);
  shown()->setName(name.trimmed());
  QWidget* header = mEditor->findChild<QWidget*>("mNameBox")->parentWidget();
  const int height = Talvessa::Testing::settledHeight(header);

  mEditor->resize(400, 300);
  EXPECT_GT(Talvessa::Testing::settledHeight(header), height) << "the labels wrap to the narrow room";
  mEditor->resize(1024, 768);
  EXPECT_EQ(Talvessa::Testing::settledHeight(header), height);
  // The editor goes with its fixture.
  mEditor->setParent(nullptr);
}

// Tab goes through the editor as the author reads it, left to right: the header, then the
// execution (its list of learning materials and its drawing), then the categories beside it;
// Shift+Tab goes the other way. The categories, built with the form, once came before the
// execution, and Tab jumped from the header to the right of the editor and back to its left.
TEST_F(TvsQLearningActionEditorWidgetTest, TabGoesThroughTheHeaderTheExecutionThenTheCategories)
{
  mEditor->initialize(QString());
  mEditor->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(mEditor.get()));
  QWidget* header = mEditor->findChild<QWidget*>("mTopBox");
  QWidget* execution = mEditor->editLAMEditorWidget();
  QWidget* categories = mEditor->findChild<QWidget*>("mCategories_3");
  QWidget* start = mEditor->findChild<QWidget*>("mNewButton");
  ASSERT_TRUE(header && execution && categories && start);
  ASSERT_TRUE(tree()->isVisible());
  // The part of the editor a stop is in, each part written once for a run of stops in it.
  const auto part = [&](const QWidget* stop) {
    if (header->isAncestorOf(stop))
      return QLatin1Char('H');
    if (execution->isAncestorOf(stop))
      return QLatin1Char('E');
    if (categories->isAncestorOf(stop))
      return QLatin1Char('C');
    return QLatin1Char('?');
  };
  const struct
  {
    Qt::KeyboardModifiers modifiers;
    QString parts;
  } walks[] = {{Qt::NoModifier, "HEC"}, {Qt::ShiftModifier, "CEH"}};
  for (const auto& walk : walks) {
    start->setFocus(Qt::TabFocusReason);
    QString parts;
    bool back = false;
    for (int i = 0; i < 80 && !back; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, walk.modifiers);
      QWidget* stop = QApplication::focusWidget();
      ASSERT_NE(stop, nullptr);
      back = stop == start;
      if (!back && (parts.isEmpty() || parts.back() != part(stop)))
        parts += part(stop);
    }
    EXPECT_TRUE(back) << "Tab comes back to where it started";
    EXPECT_EQ(parts.toStdString(), walk.parts.toStdString()) << (walk.modifiers ? "Shift+Tab" : "Tab");
  }
}

// At 1024 x 768 the execution's graph keeps its share of the editor beside the browser of
// learning materials, in every language of the application: in French the browser grew with
// the longer tags and the button of its rows, and the graph's condition texts became too small
// to read. A long material name is shortened in its row, whole in its tooltip.
class TvsQLearningActionEditorLanguageTest : public TvsQLearningActionEditorWidgetTest,
                                             public ::testing::WithParamInterface<const char*>
{
protected:
  // The translation modules of the editor, of the execution editor and of the shared widgets.
  void speak(const QString& language)
  {
    mLanguage.speak(QStringLiteral(TVS_TRANSLATIONS_DIR), language,
                    {"TvsEditionToolsCommon", "TvsLearningActionMaterializationEditor", "TvsLearningActionEditor"});
  }

  Talvessa::Testing::SpokenLanguage mLanguage;
};

TEST_P(TvsQLearningActionEditorLanguageTest, TheGraphKeepsItsShareBesideALongMaterialName)
{
  ASSERT_NO_FATAL_FAILURE(speak(QLatin1String(GetParam())));
  const QString longName = QStringLiteral("Adding fractions with unlike denominators on the number line");
  const std::pair<char, QString> materials[] = {{'a', QStringLiteral("Fraction wall")}, {'b', longName}};
  for (const auto& [letter, name] : materials) {
    TvsQLearningMaterial material;
    material.initialize(QString(24, QLatin1Char(letter)));
    material.setName(name);
    material.setEducationalLevel(QStringLiteral("Elementary"));
    material.setTypeOfContent({QStringLiteral("Math")});
    mServer.setElement(TvsTestContentServer::LearningMaterials, material.getData());
  }
  // Made in the language, at the size of the application's window on a 1024 x 768 screen.
  mEditor = std::make_unique<TvsQLearningActionEditorWidget>(mModel.get(), nullptr);
  mEditor->resize(1024, 768);
  mEditor->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
  mEditor->initialize(QString());
  ASSERT_NE(shown(), nullptr);
  auto* list = mEditor->editLAMEditorWidget()->findChild<QListWidget*>("mListWidget");
  ASSERT_TRUE(waitUntil([&]() { return list->count() == 2; }));
  Talvessa::Testing::settledHeight(mEditor.get());

  auto* graph = mEditor->editLAMEditorWidget()->findChild<QGraphicsView*>("mGraphEditorWidget");
  ASSERT_NE(graph, nullptr);
  EXPECT_GE(graph->width(), mEditor->width() * 3 / 10) << "browser " << list->width() << " pixels";

  // Each row within the list, hovered or not, its texts whole or in their tooltips.
  QWidget* viewport = list->viewport();
  for (int i = 0; i < list->count(); ++i) {
    auto* row = qobject_cast<TvsQDataElementListItemWidget*>(list->itemWidget(list->item(i)));
    ASSERT_NE(row, nullptr);
    SCOPED_TRACE(row->getDisplayedLabel().toStdString());
    for (const bool hovered : {false, true}) {
      Talvessa::Testing::hover(row, hovered);
      QTest::qWait(20);
      EXPECT_EQ(row->findChild<QPushButton*>("mButton")->isVisible(), hovered);
      EXPECT_LE(row->mapTo(viewport, QPoint(row->width() - 1, 0)).x(), viewport->width() - 1);
      for (QWidget* child : row->findChildren<QWidget*>()) {
        if (child->isVisible()) {
          EXPECT_LE(child->mapTo(row, QPoint(child->width() - 1, 0)).x(), row->width() - 1)
              << child->objectName().toStdString();
        }
      }
      auto* label = row->findChild<QLabel*>("mNameLabel");
      EXPECT_TRUE(label->text() == row->getDisplayedLabel() || label->toolTip() == row->getDisplayedLabel())
          << label->text().toStdString();
      const std::pair<const char*, QString> tags[] = {
          {"mTypeContentButton", TvsQMetadataWidget::displayText(QStringLiteral("Math"))},
          {"mEducationalLevelButton", TvsQMetadataWidget::displayText(QStringLiteral("Elementary"))}};
      for (const auto& [tagName, whole] : tags) {
        auto* tag = row->findChild<QPushButton*>(QLatin1String(tagName));
        if (tag->isVisible()) {
          EXPECT_TRUE(tag->text() == whole || Talvessa::Testing::shownToolTip(tag->toolTip()) == whole)
              << tag->text().toStdString();
        }
      }
    }
    Talvessa::Testing::hover(row, false);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, TvsQLearningActionEditorLanguageTest,
                         ::testing::Values("English", "French", "Spanish", "Italian", "Greek"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
