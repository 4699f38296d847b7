// A scenario open in the editor while the server's copy changes, and scenarios written to files
// and read back: the author's edits are neither lost nor invented, and what the editor draws is
// what a save sends.

#include "TvsEditorTesting.h"

#include "EditionToolsCommon/TvsQDataElementListWidget.h"

#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

using namespace Talvessa;
using namespace Talvessa::Testing;

// Compiled together with the other tests of the program: its names stay its own.
namespace TvsLgServerCopy {

const QString cGoalA = id(0x3a1);
const QString cGoalB = id(0x3a2);
const QString cGoalC = id(0x3a3);
const QString cGoalD = id(0x3a4);
const QString cAtom = id(0x3b1);
const QString cGraph = id(0x3c1);

class TvsQLearningGraphEditorServerCopyTest : public EditorTest
{
protected:
  // The scenario as the server first holds it: goals A and B joined by an edge of weight 0.5,
  // and goal D joined to A.
  QJsonObject putTour()
  {
    return putGraph(
        cGraph, QStringLiteral("Tour"),
        {{cGoalA, QStringLiteral("Read")}, {cGoalB, QStringLiteral("Write")}, {cGoalD, QStringLiteral("Draw")}}, {},
        {{QStringLiteral("1"), 0.5f, cGoalA, cGoalB}, {QStringLiteral("3"), 1.0f, cGoalD, cGoalA}});
  }

  // Another author's save: goal B renamed, goal C added and joined, goal D removed with its
  // edge, the edge A to B reweighted, the description rewritten.
  void changeTourOnTheServer()
  {
    QJsonObject object = mServer.element(TvsTestContentServer::LearningGraphs, cGraph);
    TvsQLearningGraph graph;
    graph.initialize(cGraph);
    graph.setData(object);
    graph.setLearningGoalNode(QStringLiteral("Write well"), cGoalB);
    graph.setLearningGoalNode(QStringLiteral("Spell"), cGoalC);
    graph.setEdge(QStringLiteral("2"), 1.0f, cGoalB, cGoalC);
    graph.setEdgeValue(QStringLiteral("1"), 0.25f);
    graph.setDescription(QStringLiteral("Rewritten elsewhere"));
    graph.removeNode(cGoalD);
    mServer.setElement(TvsTestContentServer::LearningGraphs, graph.getData());
  }

  // The open dialog, as the author uses it to look at the list: it reads every scenario of the
  // server again; the author waits for the list and then closes the dialog without choosing.
  void lookAtTheListAndCancel()
  {
    auto* store = mModel->getStore<TvsQLearningGraph>();
    Answer look(
        [store](QWidget* modal) {
          // The list is read once the server's copy of the scenario is in.
          EXPECT_TRUE(waitFor([store]() {
            const TvsQLearningGraph* base = store->getBaseElement(cGraph);
            return base != nullptr && base->getDescription() == QStringLiteral("Rewritten elsewhere");
          }));
          auto* rows = modal->findChild<QListWidget*>(QStringLiteral("mListWidget"));
          EXPECT_TRUE(waitFor([rows]() { return rows != nullptr && rows->count() == 1; }));
          qobject_cast<QDialog*>(modal)->reject();
        },
        false, "Talvessa::TvsQDataElementListDialog");
    click("mOpenButton");
    ASSERT_TRUE(look.shown());
  }

  // The texts the nodes show, by vertex identifier; the weights the edges show, by edge identifier.
  QMap<QString, QString> drawnNodes()
  {
    QMap<QString, QString> nodes;
    for (OvApplication::OvQGraphNode* node : drawing()->getAllNodes())
      nodes.insert(data(node).value(QStringLiteral("Id")).toString(), text(node));
    return nodes;
  }
  QMap<QString, QString> drawnEdges()
  {
    QMap<QString, QString> edges;
    for (OvApplication::OvQGraphEdge* edge : drawing()->getAllEdges())
      edges.insert(edge->getData().toMap().value(QStringLiteral("Id")).toString(), edge->getParams().label);
    return edges;
  }
  // The same read from the working copy: what a save sends.
  QMap<QString, QString> copyNodes()
  {
    QMap<QString, QString> nodes;
    for (const TvsQLearningGraph::Node& node : editedGraph()->getLearningGoalNodes())
      nodes.insert(node.identifier, node.label);
    return nodes;
  }
  QMap<QString, QString> copyEdges()
  {
    QMap<QString, QString> edges;
    for (const TvsQLearningGraph::Edge& edge : editedGraph()->getEdges())
      edges.insert(edge.identifier, QString::number(double(edge.weight), 'g', 6));
    return edges;
  }

  QString shownDescription()
  {
    auto* widget = mEditor->findChild<QWidget*>(QStringLiteral("mDescriptionWidget"));
    auto* label = widget != nullptr ? widget->findChild<QLabel*>(QStringLiteral("mLabel")) : nullptr;
    return label != nullptr ? label->text() : QStringLiteral("<no description label>");
  }

  void saveAndWait()
  {
    mNotices.clear();
    click("mSaveButton");
    ASSERT_TRUE(waitFor([&]() { return !mNotices.isEmpty(); }));
  }
};

// Untouched by the author, the scenario follows another author's save when the editor reads the
// server again: the working copy took the server's content, but the drawing and the description
// stayed as first read, so the author looked at goals, weights and a text that a save no longer
// held, and a rename of a goal drawn but gone sent it back.
TEST_F(TvsQLearningGraphEditorServerCopyTest, AnUntouchedScenarioShowsTheServersNewCopy)
{
  putTour();
  openAndWait(cGraph);
  const QPointF placeOfA = mEditor->findNode(cGoalA)->scenePos();
  changeTourOnTheServer();
  lookAtTheListAndCancel();

  EXPECT_FALSE(mEditor->hasUnsavedChanges());
  EXPECT_EQ(editedGraph()->getDescription(), QStringLiteral("Rewritten elsewhere"));
  const QMap<QString, QString> expectedNodes{
      {cGoalA, QStringLiteral("Read")}, {cGoalB, QStringLiteral("Write well")}, {cGoalC, QStringLiteral("Spell")}};
  const QMap<QString, QString> expectedEdges{{QStringLiteral("1"), QStringLiteral("0.25")},
                                             {QStringLiteral("2"), QStringLiteral("1")}};
  EXPECT_EQ(copyNodes(), expectedNodes);
  EXPECT_EQ(copyEdges(), expectedEdges);
  EXPECT_EQ(drawnNodes(), expectedNodes);
  EXPECT_EQ(drawnEdges(), expectedEdges);
  EXPECT_EQ(shownDescription(), QStringLiteral("Rewritten elsewhere"));
  // A node kept stays where the author saw it.
  EXPECT_EQ(mEditor->findNode(cGoalA)->scenePos(), placeOfA);

  // The author's next edit goes out over the server's copy, which it keeps.
  editedGraph()->setName(QStringLiteral("Tour, revised"));
  saveAndWait();
  const QJsonObject stored = mServer.element(TvsTestContentServer::LearningGraphs, cGraph);
  EXPECT_EQ(stored.value("lg_name").toString(), QStringLiteral("Tour, revised"));
  EXPECT_EQ(stored.value("lg_descr").toString(), QStringLiteral("Rewritten elsewhere"));
  EXPECT_EQ(stored.value("vertices").toArray().size(), 3);
}

// An objective another author added to the scenario, new to this editor (the model did not
// hold its atom): the new reading draws it as it comes, with the edge that leaves it. It was
// left out of the drawing, yet held by the working copy and sent by the next save.
TEST_F(TvsQLearningGraphEditorServerCopyTest, AnObjectiveAddedOnTheServerIsDrawnWhenItsAtomArrives)
{
  // The lists of objectives that the editors read are answered before the atom exists: the
  // second editor's brings the other atom, which shows its list was taken in.
  const QString otherAtom = id(0x3b2);
  putAtom(otherAtom, QStringLiteral("Other"));
  mEditor = makeEditor();
  mEditor->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
  ASSERT_TRUE(waitFor([&]() {
    int lists = 0;
    for (const auto& request : mServer.requests())
      lists += request.path.contains("getSLAs") ? 1 : 0;
    return lists >= 2 && mModel->getStore<TvsQSmartLearningAtom>()->getBaseElement(otherAtom) != nullptr;
  }));
  putTour();
  openAndWait(cGraph);
  putAtom(cAtom, QStringLiteral("Halves"));
  QJsonObject object = mServer.element(TvsTestContentServer::LearningGraphs, cGraph);
  TvsQLearningGraph graph;
  graph.initialize(cGraph);
  graph.setData(object);
  graph.setSmartLearningAtomNode(QStringLiteral("Halves"), cAtom);
  ASSERT_TRUE(graph.setEdge(QStringLiteral("4"), 0.5f, cAtom, cGoalA));
  graph.setDescription(QStringLiteral("Rewritten elsewhere"));
  mServer.setElement(TvsTestContentServer::LearningGraphs, graph.getData());
  ASSERT_EQ(mModel->getStore<TvsQSmartLearningAtom>()->getBaseElement(cAtom), nullptr);
  lookAtTheListAndCancel();

  ASSERT_TRUE(waitFor([&]() {
    OvApplication::OvQGraphNode* node = mEditor->findNode(cAtom);
    return node != nullptr && text(node) == QStringLiteral("Halves");
  }));
  EXPECT_FALSE(data(mEditor->findNode(cAtom)).value(QStringLiteral("Loading")).toBool());
  ASSERT_NE(mEditor->findEdge(QStringLiteral("4")), nullptr);
  EXPECT_EQ(mEditor->findEdge(QStringLiteral("4"))->getParams().label, QStringLiteral("0.5"));
  EXPECT_FALSE(mEditor->hasUnsavedChanges());
}

// What the author is typing in the scenario's description survives a new reading of the
// scenario that comes meanwhile: the editor followed the first reading after its open dialog by
// drawing the scenario anew, which closed the edit and dropped the text typed.
TEST_F(TvsQLearningGraphEditorServerCopyTest, TextBeingTypedSurvivesANewReading)
{
  putTour();
  openAndWait(cGraph);
  // After its open dialog the editor waits for a reading of a scenario.
  changeTourOnTheServer();
  lookAtTheListAndCancel();
  const QPointF placeOfA = mEditor->findNode(cGoalA)->scenePos();

  auto* description = mEditor->findChild<QWidget*>(QStringLiteral("mDescriptionWidget"));
  ASSERT_NE(description, nullptr);
  QTest::mouseClick(description->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
  auto* field = description->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(field->isVisible());
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("Typed, not confirmed yet"));

  // Another reading of the scenario comes (the list read again, here by another editor).
  QJsonObject object = mServer.element(TvsTestContentServer::LearningGraphs, cGraph);
  object.insert(QStringLiteral("lg_name"), QStringLiteral("Tour, renamed elsewhere"));
  mServer.setElement(TvsTestContentServer::LearningGraphs, object);
  std::unique_ptr<ExposedEditor> other = makeEditor();
  QMetaObject::invokeMethod(other.get(), "refreshLearningGraphBrowser");
  ASSERT_TRUE(waitFor([&]() {
    return mModel->getStore<TvsQLearningGraph>()->getBaseElement(cGraph)->getName() ==
           QStringLiteral("Tour, renamed elsewhere");
  }));
  EXPECT_EQ(editedGraph()->getName(), QStringLiteral("Tour, renamed elsewhere"));
  EXPECT_TRUE(field->isVisible());
  EXPECT_EQ(field->text(), QStringLiteral("Typed, not confirmed yet"));
  EXPECT_EQ(mEditor->findNode(cGoalA)->scenePos(), placeOfA);
  QTest::mouseClick(description->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
  EXPECT_EQ(editedGraph()->getDescription(), QStringLiteral("Typed, not confirmed yet"));
  EXPECT_TRUE(mEditor->hasUnsavedChanges());
}

// Changes of the author's own survive a new reading of the server's copy: still drawn, still
// unsaved, and not replaced by what the server holds.
TEST_F(TvsQLearningGraphEditorServerCopyTest, UnsavedChangesSurviveANewReadingOfTheServersCopy)
{
  putTour();
  openAndWait(cGraph);
  editedGraph()->setLearningGoalNode(QStringLiteral("Read aloud"), cGoalA);
  editedGraph()->setEdgeValue(QStringLiteral("1"), 0.75f);
  changeTourOnTheServer();
  lookAtTheListAndCancel();

  EXPECT_TRUE(mEditor->hasUnsavedChanges());
  const QMap<QString, QString> mine{
      {cGoalA, QStringLiteral("Read aloud")}, {cGoalB, QStringLiteral("Write")}, {cGoalD, QStringLiteral("Draw")}};
  EXPECT_EQ(copyNodes(), mine);
  EXPECT_EQ(drawnNodes(), mine);
  const QMap<QString, QString> myEdges{{QStringLiteral("1"), QStringLiteral("0.75")},
                                       {QStringLiteral("3"), QStringLiteral("1")}};
  EXPECT_EQ(copyEdges(), myEdges);
  EXPECT_EQ(drawnEdges(), myEdges);
  EXPECT_EQ(shownDescription(), QStringLiteral("About Tour"));
}

// A scenario opened again after another author saved it: the model held it from the first
// opening (its tab closed since, or another tab showing it), and the tab showed that older copy
// without a word, until a save of it was refused. Drawn at once from what the model holds, it
// then follows the server's copy, and its next save goes over that copy.
TEST_F(TvsQLearningGraphEditorServerCopyTest, AScenarioOpenedAgainShowsTheServersCopy)
{
  struct Case
  {
    const char* name;
    // The first tab is closed before the scenario is opened again (otherwise it stays open).
    bool closeFirstTab;
  };
  const Case cases[] = {{"tab closed, then opened again", true}, {"opened in a second tab", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a model that never read the scenario, in a tab of its own.
    mEditor.reset();
    mModel->getStore<TvsQLearningGraph>()->removeElement(cGraph);
    mEditor = makeEditor();
    mEditor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
    putTour();
    openAndWait(cGraph);
    if (c.closeFirstTab)
      mEditor.reset();
    changeTourOnTheServer();
    std::unique_ptr<ExposedEditor> second = makeEditor();
    second->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second.get()));
    std::swap(mEditor, second);
    openAndWait(cGraph);
    ASSERT_TRUE(waitFor([&]() { return shownDescription() == QStringLiteral("Rewritten elsewhere"); }));
    const QMap<QString, QString> expectedNodes{
        {cGoalA, QStringLiteral("Read")}, {cGoalB, QStringLiteral("Write well")}, {cGoalC, QStringLiteral("Spell")}};
    const QMap<QString, QString> expectedEdges{{QStringLiteral("1"), QStringLiteral("0.25")},
                                               {QStringLiteral("2"), QStringLiteral("1")}};
    EXPECT_EQ(copyNodes(), expectedNodes);
    EXPECT_EQ(drawnNodes(), expectedNodes);
    EXPECT_EQ(copyEdges(), expectedEdges);
    EXPECT_EQ(drawnEdges(), expectedEdges);
    EXPECT_FALSE(mEditor->hasUnsavedChanges());

    // The author's edit goes out over the server's copy: accepted, and what the other author
    // saved stays.
    editedGraph()->setName(QStringLiteral("Tour, revised"));
    saveAndWait();
    EXPECT_TRUE(mNotices.last().startsWith(QStringLiteral("SUCCESS: "))) << mNotices.last().toStdString();
    const QJsonObject stored = mServer.element(TvsTestContentServer::LearningGraphs, cGraph);
    EXPECT_EQ(stored.value("lg_name").toString(), QStringLiteral("Tour, revised"));
    EXPECT_EQ(stored.value("lg_descr").toString(), QStringLiteral("Rewritten elsewhere"));
    second.reset();
  }
}

// Texts an author may give a scenario, its goals and objectives.
struct OddText
{
  const char* name;
  QString text;
};

class TvsQLearningGraphEditorFileTextTest : public TvsQLearningGraphEditorServerCopyTest,
                                            public ::testing::WithParamInterface<OddText>
{
};

// Written to a file and read back, a scenario keeps every field whatever its texts: name,
// description, creator, metadata, availability, goals, objectives and weights; it comes back
// under a new identifier, drawn as written, and unsaved (new to the server).
TEST_P(TvsQLearningGraphEditorFileTextTest, EveryFieldReadsBackAsWritten)
{
  const QString odd = GetParam().text;
  putAtom(cAtom, odd);
  putGraph(cGraph, odd, {{cGoalA, odd}, {cGoalB, QStringLiteral("Plain")}}, {{cAtom, odd}},
           {{QStringLiteral("1"), 0.1f, cGoalA, cGoalB}, {QStringLiteral("2"), 0.333333f, cAtom, cGoalA}});
  QJsonObject object = mServer.element(TvsTestContentServer::LearningGraphs, cGraph);
  object.insert(QStringLiteral("lg_descr"), odd + QStringLiteral("\nsecond line\t\"quoted\""));
  object.insert(QStringLiteral("Availability"), QStringLiteral("Draft"));
  object.insert(QStringLiteral("language"), QJsonArray{QStringLiteral("fr"), odd});
  object.insert(QStringLiteral("educationlevel"), odd);
  object.insert(QStringLiteral("typecontent"), QJsonArray{odd});
  object.insert(QStringLiteral("creator_id"), QStringLiteral("someone-else"));
  mServer.setElement(TvsTestContentServer::LearningGraphs, object);
  openAndWait(cGraph);
  ASSERT_TRUE(
      waitFor([&]() { return mEditor->findNode(cAtom) != nullptr && text(mEditor->findNode(cAtom)) != "Loading..."; }));
  const QJsonObject written = editedGraph()->getData();

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("scenario.graphson"));
  ASSERT_EQ(mEditor->saveGraphToFile(path), RET_SUCCESS);
  {
    // Non-Latin letters are written as themselves in UTF-8.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains(QJsonDocument(QJsonArray{odd}).toJson(QJsonDocument::Compact).mid(1).chopped(1)));
    EXPECT_TRUE(bytes.contains(odd.toUtf8().replace('\\', "\\\\").replace('"', "\\\"")));
  }
  ASSERT_EQ(mEditor->loadGraphFromFile(path), RET_SUCCESS);

  const QString newId = mEditor->getContentId();
  EXPECT_NE(newId, cGraph);
  ASSERT_NE(editedGraph(), nullptr);
  QJsonObject read = editedGraph()->getData();
  EXPECT_EQ(read.value(QStringLiteral("_id")).toString(), newId);
  read.insert(QStringLiteral("_id"), cGraph);
  EXPECT_EQ(read, written);
  EXPECT_TRUE(mEditor->hasUnsavedChanges());

  // Drawn as written: the goal and the objective under their texts (an empty one shows the
  // placeholder of a nameless node), the edges with their weights.
  const QString shown = odd.isEmpty() ? QStringLiteral("(no name)") : odd;
  ASSERT_NE(mEditor->findNode(cGoalA), nullptr);
  EXPECT_EQ(text(mEditor->findNode(cGoalA)), shown);
  ASSERT_TRUE(
      waitFor([&]() { return mEditor->findNode(cAtom) != nullptr && text(mEditor->findNode(cAtom)) == shown; }));
  QMap<QString, QString> labels;
  for (OvApplication::OvQGraphEdge* edge : drawing()->getAllEdges())
    labels.insert(edge->getData().toMap().value(QStringLiteral("Id")).toString(), edge->getParams().label);
  EXPECT_EQ(labels, (QMap<QString, QString>{{QStringLiteral("1"), QStringLiteral("0.1")},
                                            {QStringLiteral("2"), QStringLiteral("0.333333")}}));

  // Saved, the server gets the file's scenario as it is, under the new identifier.
  saveAndWait();
  ASSERT_TRUE(mServer.hasElement(TvsTestContentServer::LearningGraphs, newId));
  QJsonObject stored = mServer.element(TvsTestContentServer::LearningGraphs, newId);
  stored.insert(QStringLiteral("_id"), cGraph);
  EXPECT_EQ(stored, written);
}

INSTANTIATE_TEST_SUITE_P(Texts, TvsQLearningGraphEditorFileTextTest,
                         ::testing::Values(OddText{"Quotes", QStringLiteral("The \"best\" 'tour'")},
                                           OddText{"Backslashes", QStringLiteral("C:\\tours\\new \\u0041 \\\\")},
                                           OddText{"NonLatin", QString::fromUtf8("Κλάσματα – дроби – 分数 – كسور 🍰")},
                                           OddText{"Empty", QString()},
                                           OddText{"Markup", QStringLiteral("<b>bold</b> &amp; %1 %2")}),
                         [](const ::testing::TestParamInfo<OddText>& info) { return std::string(info.param.name); });

// Files that hold no scenario, as an author may pick them: each gets its code from
// loadGraphFromFile and a notice from the open-file button, and the scenario shown stays as it
// was, unsaved changes included. A scenario file behind a byte order mark (as some editors write
// them) opens.
TEST_F(TvsQLearningGraphEditorServerCopyTest, AFileHoldingNoScenarioIsToldAndChangesNothing)
{
  const QByteArray scenario = R"({"lg_name": "From a file", "vertices": [], "edges": []})";
  const struct
  {
    const char* name;
    QByteArray bytes;
    TvsRetCode code;
  } rows[] = {
      {"Empty", QByteArray(), RET_PARSE_ERROR},
      {"Blank", "  \n\t ", RET_PARSE_ERROR},
      {"Null", "null", RET_PARSE_ERROR},
      {"Number", "42", RET_PARSE_ERROR},
      {"Text", "\"Tour\"", RET_PARSE_ERROR},
      {"Truncated", scenario.left(scenario.size() - 3), RET_PARSE_ERROR},
      {"TrailingGarbage", scenario + " }", RET_PARSE_ERROR},
      {"TwoObjects", scenario + scenario, RET_PARSE_ERROR},
      {"Binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), RET_PARSE_ERROR},
      {"Utf16", QByteArray("\xff\xfe") + QByteArray::fromRawData(reinterpret_cast<const char*>(u"{}"), 4),
       RET_PARSE_ERROR},
      {"ObjectOfAnotherKind", R"({"name": "An activity", "description": "x"})", RET_NOT_FOUND},
      {"VerticesNotAList", R"({"lg_name": "Broken", "vertices": {"a": 1}, "edges": []})", RET_PARSE_ERROR},
      {"ByteOrderMark", QByteArray("\xef\xbb\xbf") + scenario, RET_SUCCESS},
  };
  putTour();
  openAndWait(cGraph);
  editedGraph()->setLearningGoalNode(QStringLiteral("Read aloud"), cGoalA);
  const QJsonObject before = editedGraph()->getData();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const QString path = folder.filePath(QString::fromLatin1(row.name) + QStringLiteral(".graphson"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(row.bytes);
    file.close();
    EXPECT_EQ(mEditor->loadGraphFromFile(path), row.code);
    if (row.code == RET_SUCCESS) {
      EXPECT_EQ(editedGraph()->getName(), QStringLiteral("From a file"));
      continue;
    }
    EXPECT_EQ(mEditor->getContentId(), cGraph);
    EXPECT_EQ(editedGraph()->getData(), before);
    EXPECT_TRUE(mEditor->hasUnsavedChanges());
    EXPECT_EQ(drawnNodes().value(cGoalA), QStringLiteral("Read aloud"));

    // Through the button: told, nothing asked, nothing changed.
    mNotices.clear();
    Answer asked([](QWidget* modal) { clickButton(modal, QStringLiteral("Cancel")); }, false, "QMessageBox");
    {
      Answer typed([&path](QWidget* modal) { answerFileDialog(modal, path); }, false, "QFileDialog");
      click("mOpenFileButton");
      ASSERT_TRUE(typed.shown());
    }
    EXPECT_FALSE(asked.shown());
    ASSERT_EQ(mNotices.size(), 1);
    EXPECT_TRUE(mNotices[0].startsWith(QStringLiteral("FAILURE: ") + path + QStringLiteral(" could not be opened")))
        << mNotices[0].toStdString();
    EXPECT_EQ(mEditor->getContentId(), cGraph);
    EXPECT_EQ(editedGraph()->getData(), before);
  }
}

// Another tool's scenario whose edges repeat one identifier: the editor gives them identifiers of
// their own and draws each, with nothing to save. A save then writes nothing, and the scenario
// read again shows the same identifiers.
TEST_F(TvsQLearningGraphEditorServerCopyTest, EdgesRepeatingAnIdentifierOpenWithoutAChangeToSave)
{
  QJsonObject stored =
      putGraph(cGraph, QStringLiteral("Tour"),
               {{cGoalA, QStringLiteral("Read")}, {cGoalB, QStringLiteral("Write")}, {cGoalD, QStringLiteral("Draw")}},
               {}, {{QStringLiteral("1"), 0.5f, cGoalA, cGoalB}, {QStringLiteral("3"), 1.0f, cGoalD, cGoalA}});
  QJsonArray edges = stored.value(QStringLiteral("edges")).toArray();
  QJsonObject second = edges.at(1).toObject();
  second.insert(QStringLiteral("_id"), QStringLiteral("1"));
  edges.replace(1, second);
  stored.insert(QStringLiteral("edges"), edges);
  mServer.setElement(TvsTestContentServer::LearningGraphs, stored);

  openAndWait(cGraph);
  const QMap<QString, QString> repaired = copyEdges();
  ASSERT_EQ(repaired.size(), 2);
  EXPECT_EQ(drawnEdges().keys(), repaired.keys());
  EXPECT_FALSE(mEditor->hasUnsavedChanges());

  for (const char* round : {"saved as opened", "read again and saved"}) {
    SCOPED_TRACE(round);
    mServer.clearRequests();
    click("mSaveButton");
    mServer.waitForRequests(8, 300);
    for (const TvsTestContentServer::ReceivedRequest& request : mServer.requests())
      EXPECT_EQ(request.method.toStdString(), "GET") << request.path.toStdString();
    EXPECT_EQ(mServer.element(TvsTestContentServer::LearningGraphs, cGraph), stored);
    EXPECT_FALSE(mEditor->hasUnsavedChanges());

    mModel->request<TvsQLearningGraph>(cGraph, true);
    ASSERT_TRUE(waitFor([&]() { return !mModel->isReadInFlight<TvsQLearningGraph>(cGraph); }));
    EXPECT_EQ(copyEdges(), repaired);
    EXPECT_EQ(drawnEdges().keys(), repaired.keys());
    EXPECT_FALSE(mEditor->hasUnsavedChanges());
  }
}

} // namespace TvsLgServerCopy
