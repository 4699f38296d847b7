#include "LearningActionEditor/TvsQLearningActionEditorWidget.h"
#include "TvsActionEditorTesting.h"

#include "Support/TvsEventLoopWaiting.h"

#include "Support/TvsTestContentServer.h"

#include <gtest/gtest.h>

#include <string>

using namespace Talvessa;
using Talvessa::Testing::waitUntil;

namespace ActionServerAnswer {
namespace {

const QString cShown(24, QLatin1Char('e'));
const QString cAsked(24, QLatin1Char('f'));

class TvsQLearningActionEditorServerAnswerTest : public Testing::ActionEditorTest,
                                                 public ::testing::WithParamInterface<TvsBadReadAnswer>
{
protected:
  void SetUp() override
  {
    Testing::ActionEditorTest::SetUp();
    store(cShown, QStringLiteral("Fractions"));
    store(cAsked, QStringLiteral("Decimals"));
  }

  void store(const QString& id, const QString& name)
  {
    TvsQLearningAction action;
    action.initialize(id);
    action.setName(name);
    mServer.setElement(TvsTestContentServer::LearningActions, action.getData());
  }

  // Opens the activity as the application does for the tab, and waits until it shows.
  void openAndWait(const QString& id, const QString& name)
  {
    mEditor->initialize(id);
    ASSERT_TRUE(waitUntil([&]() { return shown() != nullptr && shown()->getName() == name; }));
    EXPECT_EQ(mEditor->getContentId(), id);
  }

  // Asks for the other activity, answered badly, and lets the answer come in.
  void askForTheOtherAnsweredBadly()
  {
    mServer.clearRequests();
    mServer.failNext("GET", GetParam().status, GetParam().body, "/la/");
    mEditor->initialize(cAsked);
    ASSERT_TRUE(mServer.waitForRequests(1, 30000));
    ASSERT_TRUE(waitUntil([&]() { return !mModel->isReadInFlight<TvsQLearningAction>(cAsked); }));
    QTest::qWait(20);
  }
};

// The tab goes on claiming the activity it shows: the application finds tabs by what they
// claim, and while this one claimed the activity that did not come, asking for it again only
// showed this tab, and it never opened.
TEST_P(TvsQLearningActionEditorServerAnswerTest, TheShownActivityStaysTheTabsAndTheOtherOpensWhenAskedAgain)
{
  openAndWait(cShown, QStringLiteral("Fractions"));
  askForTheOtherAnsweredBadly();
  EXPECT_EQ(mEditor->getContentId(), cShown);
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown()->getName(), QStringLiteral("Fractions"));
  openAndWait(cAsked, QStringLiteral("Decimals"));
}

TEST_P(TvsQLearningActionEditorServerAnswerTest, AnEmptyTabStaysEmptyAndOpensTheActivityWhenAskedAgain)
{
  askForTheOtherAnsweredBadly();
  EXPECT_EQ(mEditor->getContentId(), QString());
  EXPECT_EQ(shown(), nullptr);
  openAndWait(cAsked, QStringLiteral("Decimals"));
}

INSTANTIATE_TEST_SUITE_P(Answers, TvsQLearningActionEditorServerAnswerTest, ::testing::ValuesIn(cBadReadAnswers),
                         [](const ::testing::TestParamInfo<TvsBadReadAnswer>& info) {
                           return std::string(info.param.name);
                         });

} // namespace
} // namespace ActionServerAnswer
