/*
 * Presses the editor's Check button on learning graphs in different states and compares the
 * notices shown, the line written to standard output and the Availability left in the graph's
 * data. CheckSteps fills the model's stores directly with objectives and activities, and two
 * parameterized suites build on it: one walks the English outcomes, the other the sentences of
 * each translation module. The remaining tests put graphs on the test server and open them,
 * because they depend on loading, on local changes and on what the server lacks. Identifiers are
 * computed from positions, so the order in which elements are added decides which identifier a
 * notice must name.
 */
#include "TvsEditorTesting.h"

#include "Core/TvsQLearningActionMaterialization.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

using namespace Talvessa;
using namespace Talvessa::Testing;

namespace {

// What the model holds for one check: atoms with their actions, and the graph's vertices.
struct ActionShape
{
  // Given both to the activity itself and to the objective's link to it, so the two never disagree
  // about the name a notice quotes.
  QString name;
  // -1: not in the model; 0: an execution without vertices; n: n vertices; -2: a content
  // that is not Base64-encoded JSON; -3: the Base64 text of a graph with a vertex, but for one
  // character outside Base64 (the model holds no graph of it).
  int vertices;
};
struct AtomShape
{
  QString name;
  // The position in this list becomes part of the activity's identifier, with room for 16 per
  // objective: a seventeenth would take the identifier of the next objective's first activity.
  QList<ActionShape> actions;
  // When false, the graph gets the vertex but the store gets no objective, and the actions listed
  // here are ignored.
  bool inModel = true;
};
struct CheckCase
{
  // Becomes the last part of the test's name, so it must be unique in the suite and made of
  // letters and digits.
  const char* name;
  int goals;
  QList<AtomShape> atoms;
  // The complete list expected from one click, in order: a second notice fails the case as much as
  // a wrong one.
  QStringList notices;
  const char* availability;
};

// Shared by both parameterized suites. Identifiers are kept apart by kind: goals from 0x100,
// objectives from 0x200, activities from 0x300. An ASSERT that fails inside these helpers returns
// from the helper alone; the calling test records the failure and runs on.
class CheckSteps : public EditorTest
{
protected:
  void addAction(const QString& actionId, const ActionShape& shape)
  {
    // The objective has already been linked to this identifier by then, so the graph leads to an
    // activity that the store cannot find.
    if (shape.vertices == -1)
      return;
    TvsQLearningAction* action = mModel->getStore<TvsQLearningAction>()->createElement(actionId);
    ASSERT_NE(action, nullptr);
    action->setName(shape.name);
    // Runs zero times for 0 and for the negative codes, so those activities start without any
    // vertex; 2 gives "condition 0" and "condition 1".
    for (int v = 0; v < shape.vertices; ++v)
      action->getMaterialization()->setConditionNode(QStringLiteral("condition %1").arg(v), {});
    if (shape.vertices == -2 || shape.vertices == -3) {
      // The encoded graph really holds a vertex, so an activity that passed Check would show that
      // the damaged text had been decoded after all.
      const QByteArray graph = R"({"vertices": [{"_id": "condition", "type": "Condition"}], "edges": []})";
      // Qt's default Base64 decoding skips characters outside the alphabet, so a lenient reader
      // would drop the leading "!" and find the whole graph behind it. That makes this the harder
      // of the two cases: the content has to be rejected for a single character.
      const QString content = shape.vertices == -2 ? QStringLiteral("%%% not base64 %%%")
                                                   : QStringLiteral("!") + QString::fromLatin1(graph.toBase64());
      // This is a copy of the activity's JSON: the replaced content reaches the activity only
      // through setData below.
      QJsonObject data = action->getData();
      data.insert(QStringLiteral("learning_action_materialization"), QJsonObject{{QStringLiteral("content"), content}});
      action->setData(data);
      // Confirms the starting point of the case before Check is involved: the text is kept as
      // unreadable and yields no condition. Otherwise the expected notice could appear for another
      // reason.
      if (shape.vertices == -3) {
        ASSERT_TRUE(action->getMaterialization()->keepsUnreadableContent() &&
                    action->getMaterialization()->getConditionNodes().isEmpty())
            << "the model holds no graph of such a content";
      }
    }
  }

  void addAtom(TvsQLearningGraph* graph, int index, const AtomShape& shape)
  {
    const QString atomId = id(0x200 + index);
    // Done before the test of inModel, so that an objective missing from the store is still named
    // by the graph.
    graph->setSmartLearningAtomNode(shape.name, atomId);
    if (!shape.inModel)
      return;
    TvsQSmartLearningAtom* atom = mModel->getStore<TvsQSmartLearningAtom>()->createElement(atomId);
    ASSERT_NE(atom, nullptr);
    atom->setName(shape.name);
    for (int a = 0; a < shape.actions.size(); ++a) {
      // Sixteen identifiers are set aside for each objective: the third activity of objective 0
      // gets 0x302, the first of objective 1 gets 0x310.
      const QString actionId = id(0x300 + 16 * index + a);
      atom->setLearningAction(actionId, shape.actions[a].name, 1.0f);
      addAction(actionId, shape.actions[a]);
    }
  }

  // Returns what the click wrote to standard output; the notices are collected separately in
  // mNotices. Google Test allows one capture of standard output at a time, so this must not be
  // called while another is open.
  QString clickCheck()
  {
    ::testing::internal::CaptureStdout();
    QTest::mouseClick(mEditor->findChild<QPushButton*>(QStringLiteral("mCheckGraphButton")), Qt::LeftButton);
    return QString::fromStdString(::testing::internal::GetCapturedStdout());
  }
};

class TvsQLearningGraphEditorCheckTest : public CheckSteps, public ::testing::WithParamInterface<CheckCase>
{
};

TEST_P(TvsQLearningGraphEditorCheckTest, TheFirstFaultIsReportedAndTheAvailabilityRecorded)
{
  // An empty identifier starts a new scenario, so nothing has to be loaded and the stores hold
  // just what the case adds.
  mEditor->initialize(QString());
  TvsQLearningGraph* graph = editedGraph();
  ASSERT_NE(graph, nullptr);
  graph->setName(QStringLiteral("Tour"));
  for (int g = 0; g < GetParam().goals; ++g)
    graph->setLearningGoalNode(QStringLiteral("Goal"), id(0x100 + g));
  // The position is passed on as the index, so the first objective is always 0x200 and its first
  // activity 0x300, which the expected notices rely on.
  for (int a = 0; a < GetParam().atoms.size(); ++a)
    addAtom(graph, a, GetParam().atoms[a]);

  EXPECT_EQ(clickCheck(), QStringLiteral("Checking Graph\n"));
  EXPECT_EQ(mNotices, GetParam().notices);
  EXPECT_EQ(graph->getData().value(QStringLiteral("Availability")).toString(),
            QString::fromLatin1(GetParam().availability));
}

// The quoted name must stay the one the tests give their graphs.
const QString cValid = QStringLiteral("The Learning Scenario 'Tour' is valid");

// Several cases hold more than one fault to show that Check stops at the first. In
// SecondActivityWithoutExecution, "Cut" has one vertex and passes, "Fold" has none and is
// reported, and "Tear", equally empty, is not mentioned. Goals need nothing of their own: two
// goals without an objective are valid, and so is a graph without vertices.
INSTANTIATE_TEST_SUITE_P(
    Cases, TvsQLearningGraphEditorCheckTest,
    ::testing::Values(
        CheckCase{"NoVertex", 0, {}, {cValid}, "Completed"}, CheckCase{"OnlyGoals", 2, {}, {cValid}, "Completed"},
        CheckCase{
            "CompleteObjective", 1, {{QStringLiteral("Halves"), {{QStringLiteral("Cut"), 2}}}}, {cValid}, "Completed"},
        CheckCase{"FirstObjectiveWithoutActivity",
                  1,
                  {{QStringLiteral("Halves"), {}}, {QStringLiteral("Quarters"), {}}},
                  {QStringLiteral("The Learning Objective 'Halves' must contain a Learning Activity to be valid")},
                  "Draft"},
        CheckCase{"SecondActivityWithoutExecution",
                  0,
                  {{QStringLiteral("Halves"),
                    {{QStringLiteral("Cut"), 1}, {QStringLiteral("Fold"), 0}, {QStringLiteral("Tear"), 0}}}},
                  {QStringLiteral("The Learning Activity 'Fold' must contain an execution to be valid")},
                  "Draft"},
        CheckCase{"ExecutionNotBase64",
                  0,
                  {{QStringLiteral("Halves"), {{QStringLiteral("Cut"), -2}}}},
                  {QStringLiteral("The Learning Activity 'Cut' must contain an execution to be valid")},
                  "Draft"},
        // Read as the model reads it: a text that is not Base64 throughout holds no execution.
        CheckCase{"ExecutionBase64ButForOneCharacter",
                  0,
                  {{QStringLiteral("Halves"), {{QStringLiteral("Cut"), -3}}}},
                  {QStringLiteral("The Learning Activity 'Cut' must contain an execution to be valid")},
                  "Draft"},
        // What the model does not hold is named: the check never ends without a word.
        CheckCase{"ObjectiveNotInModel",
                  0,
                  {{QStringLiteral("Halves"), {}, false}},
                  {QStringLiteral("The Learning Objective '%1' could not be read from the server.").arg(id(0x200))},
                  "Draft"},
        CheckCase{"ActivityNotInModel",
                  0,
                  {{QStringLiteral("Halves"), {{QStringLiteral("Cut"), -1}}}},
                  {QStringLiteral("The Learning Activity '%1' could not be read from the server.").arg(id(0x300))},
                  "Draft"}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

struct CheckLanguage
{
  // Used twice: in the name of the translation file to load and as the last part of the test's
  // name.
  const char* module;
  const char* execution; // the notices of the activity "Fold", then the scenario "Tour", then the objective "Quarters"
  const char* valid;
  const char* objective;
  const char* unread; // an objective the model does not hold, %1 its identifier
  // An objective and an activity still being read from the server, %1 the identifier.
  const char* objectiveOnItsWay;
  const char* activityOnItsWay;
};

class TvsQLearningGraphEditorCheckLanguageTest : public CheckSteps, public ::testing::WithParamInterface<CheckLanguage>
{
protected:
  void TearDown() override
  {
    // The application outlives each test, so a test that stops early at an ASSERT must not leave
    // its language to the next one. After a test that has already removed the translator, this
    // call finds nothing and does no harm.
    QCoreApplication::removeTranslator(&mTranslator);
    CheckSteps::TearDown();
  }

  // The editor on a new scenario named "Tour", in the language of the parameter.
  TvsQLearningGraph* startTourInTheLanguage()
  {
    // A missing translation file ends here with null, which the callers assert on; going on would
    // compare English notices and hide the cause.
    if (!mTranslator.load(QStringLiteral(TVS_TRANSLATIONS_DIR "TvsLearningGraphEditor_") +
                          QLatin1String(GetParam().module) + QStringLiteral(".qm")))
      return nullptr;
    // Has to come before the clicks, since a text is translated at the moment it is looked up, not
    // when it is displayed.
    QCoreApplication::installTranslator(&mTranslator);
    mEditor->initialize(QString());
    TvsQLearningGraph* graph = editedGraph();
    if (graph)
      graph->setName(QStringLiteral("Tour"));
    return graph;
  }

  // A member because the application keeps only a pointer to it: a translator local to the
  // starting method would be gone before the first click.
  QTranslator mTranslator;
};

// Each notice of Check is one sentence of the translation module with the names in it: never
// English, never pieces put together.
TEST_P(TvsQLearningGraphEditorCheckLanguageTest, TheNoticesAreWholeTranslatedSentences)
{
  TvsQLearningGraph* graph = startTourInTheLanguage();
  ASSERT_NE(graph, nullptr) << "the translation or the new scenario is missing";
  // Three clicks follow, each after one change, and give the notices in the order of the
  // parameter's fields. "Fold" has no vertex, so the first click reports the missing execution.
  addAtom(graph, 0, {QStringLiteral("Halves"), {{QStringLiteral("Fold"), 0}}});
  clickCheck();
  // 0x300 is "Fold", the first activity of the first objective. One condition gives it an
  // execution, and the second click finds the scenario valid.
  mModel->getStore<TvsQLearningAction>()->getLocalCopy(id(0x300))->getMaterialization()->setConditionNode(
      QStringLiteral("condition"), {});
  clickCheck();
  // "Quarters" has no activity, so the third click reports the objective although "Halves" is now
  // complete.
  addAtom(graph, 1, {QStringLiteral("Quarters"), {}});
  clickCheck();
  QCoreApplication::removeTranslator(&mTranslator);
  EXPECT_EQ(mNotices, (QStringList{QString::fromUtf8(GetParam().execution), QString::fromUtf8(GetParam().valid),
                                   QString::fromUtf8(GetParam().objective)}));
}

// An objective Check could not read is named as the other notices name an element, in the
// language's own quotation marks.
TEST_P(TvsQLearningGraphEditorCheckLanguageTest, AnObjectiveNotReadIsNamedAsTheOthersAre)
{
  TvsQLearningGraph* graph = startTourInTheLanguage();
  ASSERT_NE(graph, nullptr) << "the translation or the new scenario is missing";
  addAtom(graph, 0, {QStringLiteral("Halves"), {}, false});
  clickCheck();
  QCoreApplication::removeTranslator(&mTranslator);
  EXPECT_EQ(mNotices, QStringList{QString::fromUtf8(GetParam().unread).arg(id(0x200))});
}

// The notices of an element still on its way are sentences of the translation module.
TEST_P(TvsQLearningGraphEditorCheckLanguageTest, TheNoticesOfAnElementOnItsWayAreTranslated)
{
  ASSERT_NE(startTourInTheLanguage(), nullptr) << "the translation or the new scenario is missing";
  // Looks the sentences up in the module directly, without a click. The English source is the key
  // and must match the module's entry character for character; for an unknown key translate
  // returns the English text itself, which then fails the comparison.
  const auto translated = [](const char* source) {
    return QCoreApplication::translate("Talvessa::TvsQLearningGraphEditorWidget", source).arg(id(0x200));
  };
  const QString objective =
      translated("The Learning Objective '%1' is still being read from the server: check again once it has arrived.");
  const QString activity =
      translated("The Learning Activity '%1' is still being read from the server: check again once it has arrived.");
  // Both sentences are finished strings by now, so removing the translator does not change them.
  QCoreApplication::removeTranslator(&mTranslator);
  EXPECT_EQ(objective, QString::fromUtf8(GetParam().objectiveOnItsWay).arg(id(0x200)));
  EXPECT_EQ(activity, QString::fromUtf8(GetParam().activityOnItsWay).arg(id(0x200)));
}

// The sentences are compared whole because their parts depend on each other: French has "arrivé"
// for the objective but "arrivée" for the activity, Spanish "válido" and "válida", and the spacing
// inside the quotation marks differs between languages.
INSTANTIATE_TEST_SUITE_P(
    Languages, TvsQLearningGraphEditorCheckLanguageTest,
    ::testing::Values(
        CheckLanguage{"French", "L'activité d'apprentissage « Fold » doit contenir une exécution pour être valide",
                      "Le scénario d'apprentissage « Tour » est valide",
                      "L'objectif d'apprentissage « Quarters » doit contenir une activité d'apprentissage pour être "
                      "valide",
                      "L'objectif d'apprentissage « %1 » n'a pas pu être lu sur le serveur.",
                      "L'objectif d'apprentissage « %1 » est encore en cours de lecture sur le serveur : vérifiez de "
                      "nouveau une fois qu'il est arrivé.",
                      "L'activité d'apprentissage « %1 » est encore en cours de lecture sur le serveur : vérifiez de "
                      "nouveau une fois qu'elle est arrivée."},
        CheckLanguage{
            "Spanish", "La actividad de aprendizaje «Fold» debe contener una ejecución para ser válida",
            "El escenario de aprendizaje «Tour» es válido",
            "El objetivo de aprendizaje «Quarters» debe contener una actividad de aprendizaje para ser válido",
            "No se ha podido leer del servidor el objetivo de aprendizaje «%1».",
            "El objetivo de aprendizaje «%1» aún se está leyendo del servidor: vuelva a comprobarlo cuando haya "
            "llegado.",
            "La actividad de aprendizaje «%1» aún se está leyendo del servidor: vuelva a comprobarlo cuando haya "
            "llegado."},
        CheckLanguage{"Greek", "Η μαθησιακή δραστηριότητα «Fold» πρέπει να περιέχει μια εκτέλεση για να είναι έγκυρη",
                      "Το σενάριο μάθησης «Tour» είναι έγκυρο",
                      "Ο μαθησιακός στόχος «Quarters» πρέπει να περιέχει μια μαθησιακή δραστηριότητα για να είναι "
                      "έγκυρος",
                      "Ο μαθησιακός στόχος «%1» δεν ήταν δυνατό να διαβαστεί από τον διακομιστή.",
                      "Ο μαθησιακός στόχος «%1» διαβάζεται ακόμη από τον διακομιστή: ελέγξτε ξανά μόλις φτάσει.",
                      "Η μαθησιακή δραστηριότητα «%1» διαβάζεται ακόμη από τον διακομιστή: ελέγξτε ξανά μόλις φτάσει."},
        CheckLanguage{"Italian", "L'attività di apprendimento «Fold» deve contenere un'esecuzione per essere valida",
                      "Lo scenario di apprendimento «Tour» è valido",
                      "L'obiettivo di apprendimento «Quarters» deve contenere un'attività di apprendimento per essere "
                      "valido",
                      "Impossibile leggere dal server l'obiettivo di apprendimento «%1».",
                      "L'obiettivo di apprendimento «%1» è ancora in lettura dal server: controlla di nuovo quando "
                      "sarà arrivato.",
                      "L'attività di apprendimento «%1» è ancora in lettura dal server: controlla di nuovo quando sarà "
                      "arrivata."}),
    [](const ::testing::TestParamInfo<CheckLanguage>& info) { return std::string(info.param.module); });

TEST_F(TvsQLearningGraphEditorCheckTest, APassingCheckOfADraftIsAChangeThatClosingAsksToSave)
{
  // A goal alone gives Check nothing to object to, as in the case OnlyGoals.
  putGraph(id(0xc1), QStringLiteral("Tour"), {{id(0xa1), QStringLiteral("Read")}}, {});
  openAndWait(id(0xc1));
  // Without a graph only the line is written.
  ExposedEditor empty(mModel.get(), nullptr);
  ::testing::internal::CaptureStdout();
  QTest::mouseClick(empty.findChild<QPushButton*>(QStringLiteral("mCheckGraphButton")), Qt::LeftButton);
  EXPECT_EQ(QString::fromStdString(::testing::internal::GetCapturedStdout()), QStringLiteral("Checking Graph\n"));

  // Opening is not a change in itself; without this, the local change found after the clicks could
  // not be put down to Check.
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningGraph>(id(0xc1)));
  clickCheck();
  clickCheck();
  EXPECT_EQ(mNotices, (QStringList{cValid, cValid}));
  EXPECT_EQ(editedGraph()->getData().value(QStringLiteral("Availability")).toString(), QStringLiteral("Completed"));
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningGraph>(id(0xc1)));
  // Set up before the close is requested, because the question is asked and answered inside
  // closeRequested.
  Answer discard([](QWidget* modal) { clickButton(modal, QStringLiteral("Discard")); }, false, "QMessageBox");
  EXPECT_TRUE(mEditor->closeRequested());
  EXPECT_TRUE(discard.shown());
}

// A graph that names an objective the server does not hold (saved once from a creation the
// server never received): the node says so with the identifier, Check names it, and the
// author deletes it.
// A check clicked while an objective or an activity of the scenario is still on its way from
// the server decides nothing: the author is told to check again, and a complete scenario is not
// recorded as a draft (a change the author never made). Once everything is in, it passes.
TEST_F(TvsQLearningGraphEditorCheckTest, ACheckWhileAnElementIsOnItsWayRecordsNothing)
{
  struct Row
  {
    const char* held;
    bool holdsObjective; // else the activity
    QString notice;      // "%1" for the identifier
  };
  const Row rows[] = {
      {"objective", true,
       QStringLiteral("The Learning Objective '%1' is still being read from the server: check again once it has "
                      "arrived.")},
      {"activity", false,
       QStringLiteral("The Learning Activity '%1' is still being read from the server: check again once it has "
                      "arrived.")},
  };
  // Moves all three identifiers on together: the first round uses 0xc3, 0x220 and 0x320, the
  // second 0xc4, 0x221 and 0x321.
  int number = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.held);
    // Elements of their own each time: the model keeps what it read.
    const QString graphId = id(0xc3 + number);
    const QString atom = id(0x220 + number);
    const QString action = id(0x320 + number);
    ++number;
    const QString held = row.holdsObjective ? atom : action;
    QJsonObject graph = putGraph(graphId, QStringLiteral("Tour"), {}, {{atom, QStringLiteral("Halves")}});
    // Starting from "Completed" makes a wrongly recorded "Draft" visible. The object is a local
    // copy, so it has to be put on the server again.
    graph.insert(QStringLiteral("Availability"), QStringLiteral("Completed"));
    mServer.setElement(TvsTestContentServer::LearningGraphs, graph);
    {
      TvsQSmartLearningAtom element;
      element.initialize(atom);
      element.setName(QStringLiteral("Halves"));
      element.setLearningAction(action, QStringLiteral("Cut"), 1.0f);
      mServer.setElement(TvsTestContentServer::SmartLearningAtoms, element.getData());
      TvsQLearningAction activity;
      activity.initialize(action);
      activity.setName(QStringLiteral("Cut"));
      // One condition is enough of an execution for the scenario to pass once everything has
      // arrived.
      activity.getMaterialization()->setConditionNode(QStringLiteral("condition"), {});
      mServer.setElement(TvsTestContentServer::LearningActions, activity.getData());
    }

    // The server holds the element's read while the author clicks Check.
    bool checkedWhileHeld = false;
    // Each holdNext covers a single request, and opening a graph reads several elements, so the
    // function arms itself again until the awaited one comes. It is a std::function because a
    // lambda held in an auto variable could not name itself.
    std::function<void()> holdReads = [&]() {
      mServer.holdNext("GET", [&]() {
        const TvsTestContentServer::ReceivedRequest request = mServer.requests().last();
        // Path and query are searched together, so it does not matter which of them carries the
        // identifier.
        if ((request.path + '?' + request.query).contains(held.toUtf8())) {
          // The objective may be asked for before the editor shows the scenario.
          EXPECT_TRUE(waitFor([&]() { return mEditor->getContentId() == graphId && editedGraph() != nullptr; }));
          clickCheck();
          checkedWhileHeld = true;
        } else {
          holdReads();
        }
        return true;
      });
    };
    holdReads();
    // In the second round the list still holds the notice of the first round's last check.
    mNotices.clear();
    openAndWait(graphId);
    // The activity is the end of the chain: the graph names the objective and the objective names
    // the activity. Once it is in the model, nothing the check needs is still on its way.
    ASSERT_TRUE(waitFor([&]() {
      return checkedWhileHeld && mModel->getStore<TvsQLearningAction>()->getBaseElement(action) != nullptr;
    }));
    EXPECT_EQ(mNotices, QStringList{row.notice.arg(held)});
    EXPECT_EQ(editedGraph()->getData().value(QStringLiteral("Availability")).toString(), QStringLiteral("Completed"));
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningGraph>(graphId));

    // With everything in, the check passes, and since the graph was already "Completed" this
    // leaves no local change, unlike the passing check of a draft.
    mNotices.clear();
    clickCheck();
    EXPECT_EQ(mNotices, QStringList{QStringLiteral("The Learning Scenario 'Tour' is valid")});
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningGraph>(graphId));
  }
}

TEST_F(TvsQLearningGraphEditorCheckTest, AnObjectiveTheServerDoesNotHoldIsShownMissingNamedByCheckAndDeletable)
{
  const QString graphId = id(0xc2);
  const QString held = id(0x201);
  const QString missing = id(0x202);
  putAtom(held, QStringLiteral("Halves"));
  // The missing objective has an empty label in the graph, so its node has only the identifier to
  // show.
  putGraph(graphId, QStringLiteral("Tour"), {}, {{missing, QString()}, {held, QStringLiteral("Halves")}});
  openAndWait(graphId);
  OvApplication::OvQGraphNode* node = nullptr;
  // Waits for both outcomes, the one objective marked missing and the other finished loading. The
  // null test comes first because the node may not be drawn yet when the condition is first tried.
  ASSERT_TRUE(waitFor([&]() {
    node = mEditor->findNode(missing);
    return node != nullptr && data(node).value(QStringLiteral("Missing")).toBool() &&
           !data(mEditor->findNode(held)).value(QStringLiteral("Loading")).toBool();
  }));
  EXPECT_EQ(text(node), QStringLiteral("\u26A0 Missing on the server\n") + missing);
  EXPECT_EQ(text(mEditor->findNode(held)), QStringLiteral("Halves"));
  EXPECT_EQ(menuAt(viewportPos(node)), QStringList{QStringLiteral("Delete")});

  clickCheck();
  // Stops the test on an empty list, on which last() must not be called.
  ASSERT_FALSE(mNotices.isEmpty());
  EXPECT_EQ(mNotices.last(),
            QStringLiteral("The Learning Objective '%1' is not on the server: delete it from the Learning Scenario.")
                .arg(missing));

  Answer remove([](QWidget* popup) { chooseEntry(popup, QStringLiteral("Delete")); }, true);
  QTest::mouseClick(viewport(), Qt::RightButton, {}, viewportPos(node));
  ASSERT_TRUE(remove.shown());
  // Looked up again by identifier, since the pointer found earlier refers to the item just
  // deleted.
  EXPECT_EQ(mEditor->findNode(missing), nullptr);
  TvsQLearningGraph::Node vertex;
  // The deletion must reach the graph's data as well as the drawing, and must leave the other
  // objective in place; the vertex itself only receives the result of the lookup.
  EXPECT_FALSE(editedGraph()->getNode(missing, vertex));
  EXPECT_TRUE(editedGraph()->getNode(held, vertex));
}

} // namespace
