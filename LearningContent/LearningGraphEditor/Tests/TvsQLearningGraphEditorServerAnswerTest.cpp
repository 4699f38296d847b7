#include "TvsEditorTesting.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Talvessa;
using namespace Talvessa::Testing;

// Compiled together with the other tests of the program: its names stay its own.
namespace GraphServerAnswer {
namespace {

const QString cGoalA = id(0xa1);
const QString cGoalB = id(0xa2);
const QString cShown = id(0xc1);
const QString cAsked = id(0xc2);

class TvsQLearningGraphEditorServerAnswerTest : public EditorTest,
                                                public ::testing::WithParamInterface<TvsBadReadAnswer>
{
protected:
  void SetUp() override
  {
    EditorTest::SetUp();
    putGraph(cShown, QStringLiteral("Tour"), {{cGoalA, QStringLiteral("Read")}, {cGoalB, QStringLiteral("Write")}}, {},
             {{QStringLiteral("1"), 0.5f, cGoalA, cGoalB}});
    putGraph(cAsked, QStringLiteral("Other"), {{id(0xa3), QStringLiteral("Count")}}, {});
  }

  // Asks for the other scenario, as the application does for the tab, and lets the bad answer
  // come in.
  void askForTheOtherAnsweredBadly()
  {
    mServer.clearRequests();
    mServer.failNext("GET", GetParam().status, GetParam().body, "/lg/");
    mEditor->open(cAsked);
    ASSERT_TRUE(mServer.waitForRequests(1, 30000));
    // The answer is in once the model no longer waits for it.
    ASSERT_TRUE(waitFor([&]() { return !mModel->isReadInFlight<TvsQLearningGraph>(cAsked); }));
    QTest::qWait(20);
  }

  QStringList drawnNames()
  {
    QStringList names;
    for (OvApplication::OvQGraphNode* node : drawing()->getAllNodes())
      names.append(text(node));
    names.sort();
    return names;
  }
};

// The tab goes on showing the scenario it showed and says so: its edits are saved as they are
// made, and the scenario asked for opens once the server answers it (while the tab claimed it,
// the application only switched to the tab, which showed another scenario).
TEST_P(TvsQLearningGraphEditorServerAnswerTest, TheShownScenarioStaysTheTabsAndTheOtherOpensWhenAskedAgain)
{
  openAndWait(cShown);
  askForTheOtherAnsweredBadly();
  EXPECT_EQ(mEditor->getContentId(), cShown);
  ASSERT_NE(editedGraph(), nullptr);
  EXPECT_EQ(editedGraph()->getName(), QStringLiteral("Tour"));
  EXPECT_EQ(drawnNames(), (QStringList{QStringLiteral("Read"), QStringLiteral("Write")}));

  // The author renames the scenario shown and saves it.
  auto* label = mEditor->findChild<QWidget*>(QStringLiteral("mNameWidget"));
  QTest::mouseClick(label->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
  auto* field = label->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("Grand tour"));
  QTest::mouseClick(label->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
  mNotices.clear();
  click("mSaveButton");
  ASSERT_TRUE(waitFor([&]() { return !mNotices.isEmpty(); }));
  EXPECT_EQ(mNotices, QStringList{QStringLiteral("SUCCESS: Grand tour has been successfully saved on server")});
  EXPECT_EQ(mServer.element(TvsTestContentServer::LearningGraphs, cShown).value(QStringLiteral("lg_name")).toString(),
            QStringLiteral("Grand tour"));
  EXPECT_EQ(mServer.element(TvsTestContentServer::LearningGraphs, cAsked).value(QStringLiteral("lg_name")).toString(),
            QStringLiteral("Other"));

  // Asked again, the other scenario opens in the tab.
  openAndWait(cAsked);
  EXPECT_EQ(editedGraph()->getName(), QStringLiteral("Other"));
  EXPECT_EQ(drawnNames(), QStringList{QStringLiteral("Count")});
}

// A tab that showed nothing still shows nothing and claims no scenario.
TEST_P(TvsQLearningGraphEditorServerAnswerTest, AnEmptyTabStaysEmptyAndOpensTheScenarioWhenAskedAgain)
{
  askForTheOtherAnsweredBadly();
  EXPECT_EQ(mEditor->getContentId(), QString());
  EXPECT_TRUE(drawing()->getAllNodes().isEmpty());
  EXPECT_FALSE(mEditor->findChild<QWidget*>(QStringLiteral("mNameBox"))->isVisible());
  openAndWait(cAsked);
  EXPECT_EQ(drawnNames(), QStringList{QStringLiteral("Count")});
}

INSTANTIATE_TEST_SUITE_P(Answers, TvsQLearningGraphEditorServerAnswerTest, ::testing::ValuesIn(cBadReadAnswers),
                         [](const ::testing::TestParamInfo<TvsBadReadAnswer>& info) {
                           return std::string(info.param.name);
                         });

} // namespace
} // namespace GraphServerAnswer
