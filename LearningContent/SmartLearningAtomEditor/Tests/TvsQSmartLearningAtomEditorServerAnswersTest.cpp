#include "SmartLearningAtomEditor/TvsQLearningActionItemWidget.h"
#include "SmartLearningAtomEditor/TvsQSmartLearningAtomEditorWidget.h"
#include "TvsAtomEditorTesting.h"

#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQSmartLearningAtom.h"
#include "EditionToolsCommon/Tests/TvsWidgetDriving.h"
#include "Support/TvsEventLoopWaiting.h"
#include "Support/TvsTestContentServer.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cctype>
#include <string>
#include <tuple>

using namespace Talvessa;
using Talvessa::Testing::hexId;
using Talvessa::Testing::waitUntil;

namespace AtomServerAnswers {
namespace {

const QString cAtom = hexId(0x5a1);
const QString cOtherAtom = hexId(0x5a2);
const QString cReading = hexId(0x1a1);
const QString cWriting = hexId(0x1a2);

// Damaged answers of the server to a read: each is told by the data model, and none reaches
// the editor.
struct DamagedAnswer
{
  const char* label;
  int status;
  const char* body;
};

const DamagedAnswer cDamagedAnswers[] = {
    {"not JSON", 200, "<html>gateway</html>"},
    {"a list", 200, "[{\"_id\": \"0000000000000000000005a2\"}]"},
    {"an object naming nothing", 200, "{\"SLA_NAME\": \"Intruder\"}"},
    {"another element", 200, "{\"_id\": \"0000000000000000000005a9\", \"SLA_NAME\": \"Intruder\"}"},
    {"an error", 500, "{\"error\": \"down\"}"},
};

class ObjectiveOnServerTest : public Testing::AtomEditorTest
{
protected:
  static QJsonObject atomJson(const QString& id, const QString& name,
                              const QList<TvsQSmartLearningAtom::LearningAction>& records)
  {
    TvsQSmartLearningAtom atom;
    atom.initialize(id);
    atom.setName(name);
    for (const TvsQSmartLearningAtom::LearningAction& record : records)
      atom.setLearningAction(record.identifier, record.name, record.relationDegree);
    return atom.getData();
  }

  void fillServer()
  {
    mServer.setElement(Server::SmartLearningAtoms, atomJson(cAtom, QStringLiteral("Literacy"),
                                                            {{cReading, QStringLiteral("Reading"), 0.5f},
                                                             {cWriting, QStringLiteral("Writing"), 0.25f}}));
    mServer.setElement(Server::SmartLearningAtoms, atomJson(cOtherAtom, QStringLiteral("Numeracy"), {}));
    mServer.setElement(Server::LearningActions, Testing::actionJson(cReading, QStringLiteral("Reading"), {cAtom}));
    mServer.setElement(Server::LearningActions, Testing::actionJson(cWriting, QStringLiteral("Writing"), {cAtom}));
  }

  static QStringList rowNames(QWidget& editor)
  {
    QStringList names;
    for (int i = 0; i < rows(editor)->count(); ++i)
      names.append(rows(editor)->itemWidget(rows(editor)->item(i))->findChild<QLabel*>("mLabel")->text());
    return names;
  }

  QString shownName(QWidget& editor)
  {
    return editor.findChild<QWidget*>("mNameWidget")->findChild<QLabel*>("mLabel")->text();
  }
};

class TvsQSmartLearningAtomEditorServerAnswersTest : public ObjectiveOnServerTest,
                                                     public ::testing::WithParamInterface<DamagedAnswer>
{
};

// A damaged answer to the read of an objective asked for while another is shown: the model tells
// it, the objective shown stays with its name and rows, no element is made of the answer, and
// nothing is written.
TEST_P(TvsQSmartLearningAtomEditorServerAnswersTest, ADamagedAnswerToAnOpeningLeavesTheShownObjectiveAsItWas)
{
  const DamagedAnswer& answer = GetParam();
  fillServer();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  TvsQSmartLearningAtom* shown = mModel->getStore<TvsQSmartLearningAtom>()->findLocalCopy(cAtom);
  ASSERT_NE(shown, nullptr);
  const QJsonObject before = shown->getData();

  QSignalSpy failures(mModel.get(), &TvsQLearningContentDataModel::readFailed);
  QSignalSpy tabs(editor.get(), &TvsQContentEditorWidgetInterface::widgetNameChangeRequested);
  mServer.clearRequests();
  mServer.failNext("GET", answer.status, answer.body, "/sla");
  editor->initialize(cOtherAtom);
  ASSERT_TRUE(waitUntil([&]() { return failures.count() >= 1; })) << "the damaged answer is told";
  QTest::qWait(20);

  EXPECT_EQ(shownName(*editor), QStringLiteral("Literacy"));
  EXPECT_EQ(rowNames(*editor), (QStringList{QStringLiteral("Reading"), QStringLiteral("Writing")}));
  EXPECT_EQ(shown->getData(), before);
  EXPECT_EQ(mModel->getStore<TvsQSmartLearningAtom>()->findLocalCopy(QStringLiteral("0000000000000000000005a9")),
            nullptr);
  EXPECT_EQ(mModel->getStore<TvsQSmartLearningAtom>()->findLocalCopy(cOtherAtom), nullptr);
  EXPECT_EQ(Testing::writesTo(mServer), QStringList());
  for (const QList<QVariant>& tab : tabs)
    EXPECT_FALSE(tab.at(1).toString().contains(QStringLiteral("Intruder")));
}

// After a damaged answer to the objective asked for, the tab claims what it shows again (the
// application finds tabs by what they claim: while this one claimed the objective that did not
// come, asking for it again only showed this tab), and the objective opens when asked again.
class TvsQSmartLearningAtomEditorAskedAgainTest : public ObjectiveOnServerTest,
                                                  public ::testing::WithParamInterface<std::tuple<DamagedAnswer, bool>>
{
};

TEST_P(TvsQSmartLearningAtomEditorAskedAgainTest, ADamagedAnswerLeavesTheTabToWhatItShows)
{
  const DamagedAnswer& answer = std::get<0>(GetParam());
  const bool showing = std::get<1>(GetParam());
  fillServer();
  auto editor = makeEditor();
  if (showing)
    openAtom(*editor, cAtom, 2);
  mServer.clearRequests();
  mServer.failNext("GET", answer.status, answer.body, "/sla");
  editor->initialize(cOtherAtom);
  ASSERT_TRUE(mServer.waitForRequests(1, 30000));
  ASSERT_TRUE(waitUntil([&]() { return !mModel->isReadInFlight<TvsQSmartLearningAtom>(cOtherAtom); }));
  QTest::qWait(20);
  EXPECT_EQ(editor->getContentId(), showing ? cAtom : QString());
  if (showing) {
    EXPECT_EQ(shownName(*editor), QStringLiteral("Literacy"));
  }

  editor->initialize(cOtherAtom);
  EXPECT_TRUE(waitUntil([&]() { return shownName(*editor) == QStringLiteral("Numeracy"); }));
  EXPECT_EQ(editor->getContentId(), cOtherAtom);
}

INSTANTIATE_TEST_SUITE_P(Answers, TvsQSmartLearningAtomEditorAskedAgainTest,
                         ::testing::Combine(::testing::ValuesIn(cDamagedAnswers), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<DamagedAnswer, bool>>& info) {
                           std::string name;
                           for (const char* c = std::get<0>(info.param).label; *c != '\0'; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c)))
                               name += *c;
                           return name + (std::get<1>(info.param) ? "WhileShowing" : "InAnEmptyTab");
                         });

// A damaged answer to the read of one of the objective's activities: that row never shows, the
// other does, and a save of the objective keeps the record of the activity that did not come,
// its name and degree as stored.
TEST_P(TvsQSmartLearningAtomEditorServerAnswersTest, ADamagedAnswerForAnActivityKeepsItsRecordThroughASave)
{
  const DamagedAnswer& answer = GetParam();
  fillServer();
  // Stored after the browser's list came: the objective's opening asks for it, answered damaged.
  mServer.removeElement(Server::LearningActions, cWriting);
  auto editor = makeEditor();
  mServer.setElement(Server::LearningActions, Testing::actionJson(cWriting, QStringLiteral("Writing"), {cAtom}));
  QSignalSpy failures(mModel.get(), &TvsQLearningContentDataModel::readFailed);
  mServer.failNext("GET", answer.status, answer.body, ("/la/" + cWriting).toLatin1());
  editor->initialize(cAtom);
  // The two activities are read side by side: the row of the one may show before the damaged
  // answer for the other is in.
  ASSERT_TRUE(waitUntil([&]() { return rows(*editor)->count() >= 1; }));
  EXPECT_TRUE(waitUntil([&]() { return failures.count() >= 1; })) << "the damaged answer is told";
  QTest::qWait(50);
  EXPECT_EQ(rowNames(*editor), QStringList{QStringLiteral("Reading")});

  TvsQSmartLearningAtom* shown = mModel->getStore<TvsQSmartLearningAtom>()->findLocalCopy(cAtom);
  ASSERT_NE(shown, nullptr);
  shown->setDescription(QStringLiteral("Reading and writing"));
  QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
  QTest::mouseClick(editor->findChild<QPushButton*>("mSaveButton"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&]() { return notices.count() >= 1; }));
  EXPECT_TRUE(notices.last().at(0).toString().startsWith(QStringLiteral("SUCCESS: ")))
      << notices.last().at(0).toString().toStdString();

  TvsQSmartLearningAtom saved;
  saved.initialize(cAtom);
  saved.setData(mServer.element(Server::SmartLearningAtoms, cAtom));
  EXPECT_EQ(saved.getDescription(), QStringLiteral("Reading and writing"));
  const QList<TvsQSmartLearningAtom::LearningAction> records = saved.getLearningActions();
  ASSERT_EQ(records.size(), 2);
  EXPECT_EQ(records.at(0).identifier, cReading);
  EXPECT_EQ(records.at(0).name, QStringLiteral("Reading"));
  EXPECT_FLOAT_EQ(records.at(0).relationDegree, 0.5f);
  EXPECT_EQ(records.at(1).identifier, cWriting);
  EXPECT_EQ(records.at(1).name, QStringLiteral("Writing"));
  EXPECT_FLOAT_EQ(records.at(1).relationDegree, 0.25f);
  // The activity on the server still names the objective.
  TvsQLearningAction writing;
  writing.initialize(cWriting);
  writing.setData(mServer.element(Server::LearningActions, cWriting));
  EXPECT_EQ(writing.getSmartLearningAtoms(), QStringList{cAtom});
}

INSTANTIATE_TEST_SUITE_P(Answers, TvsQSmartLearningAtomEditorServerAnswersTest, ::testing::ValuesIn(cDamagedAnswers),
                         [](const ::testing::TestParamInfo<DamagedAnswer>& info) {
                           std::string name;
                           for (const char* c = info.param.label; *c != '\0'; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c)))
                               name += *c;
                           return name;
                         });

using TvsQSmartLearningAtomEditorLinksTest = ObjectiveOnServerTest;

// Stored by another tool, an objective lists an activity that does not name it: opened and left
// alone, it holds nothing to save (the link the editor completes on the activity is no change of
// the author's); saved after an edit, the activity names it on the server.
TEST_F(TvsQSmartLearningAtomEditorLinksTest, AnActivityNotNamingItsObjectiveIsNoChangeOfTheAuthors)
{
  mServer.setElement(Server::SmartLearningAtoms,
                     atomJson(cAtom, QStringLiteral("Literacy"), {{cReading, QStringLiteral("Reading"), 1.0f}}));
  mServer.setElement(Server::LearningActions, Testing::actionJson(cReading, QStringLiteral("Reading"), {}));
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 1);
  EXPECT_FALSE(editor->hasUnsavedChanges());
  Testing::expectNothingToSave(*editor, mServer);

  mModel->getStore<TvsQSmartLearningAtom>()->findLocalCopy(cAtom)->setDescription(QStringLiteral("Letters"));
  QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
  QTest::mouseClick(editor->findChild<QPushButton*>("mSaveButton"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&]() { return notices.count() >= 1; }));
  TvsQLearningAction reading;
  reading.initialize(cReading);
  reading.setData(mServer.element(Server::LearningActions, cReading));
  EXPECT_EQ(reading.getSmartLearningAtoms(), QStringList{cAtom});
}

} // namespace
} // namespace AtomServerAnswers
