/*
 * Exercises how a smart learning atom keeps its fields and learning-action records in one JSON
 * object, and which signals follow a change. The tests change the atom through its setters or load
 * a whole object with setData, then check getData, getLearningActions and the signals received.
 * The fixture tests share a setup that writes the record signals into a text log; where records
 * are prepared before an exact log is expected, the log is cleared in between. The other tests
 * build their own atom, because they switch the user before initialize or listen to the field
 * signals.
 */
#include "Core/TvsQSmartLearningAtom.h"

#include "Core/TvsCoreDefs.h"
#include "Core/TvsQLearningAction.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <vector>

using namespace Talvessa;

namespace {

// GoogleTest builds a new fixture object for each TEST_F, so no records or log entries carry over
// from one test to the next.
class TvsQSmartLearningAtomTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The slots are connected after this call, so nothing emitted during initialize can reach the
    // log.
    mAtom.initialize(QStringLiteral("0123456789abcdef01234567"));
    // A factory for slots: the outer lambda takes the label and returns the slot itself. The slot
    // holds copies of this and of the pointer to a string literal, so it stays valid after SetUp
    // returns and its local variable is gone.
    auto log = [this](const char* name) {
      return [this, name](const TvsQSmartLearningAtom* sender, const QString& id) {
        EXPECT_EQ(sender, &mAtom);
        mLog << QString::fromLatin1(name) + ":" + id;
      };
    };
    QObject::connect(&mAtom, &TvsQSmartLearningAtom::learningActionAdded, log("added"));
    QObject::connect(&mAtom, &TvsQSmartLearningAtom::learningActionUpdated, log("updated"));
    // Removal has its own slot because it also logs how many records are left at the moment of the
    // signal: "removed:b/2" means b is gone and two remain.
    QObject::connect(&mAtom, &TvsQSmartLearningAtom::learningActionRemoved, [this](auto*, const QString& id) {
      // Listeners see the list already emptied by clearLearningActions.
      mLog << "removed:" + id + "/" + QString::number(mAtom.getLearningActions().size());
    });
  }

  TvsQSmartLearningAtom mAtom;
  QStringList mLog;
};

} // namespace

TEST(TvsQSmartLearningAtomInitTest, UsesItsOwnUpperCaseKeys)
{
  setCurrentUserId(QStringLiteral("users/first"));
  TvsQSmartLearningAtom atom;
  atom.initialize(QStringLiteral("0123456789abcdef01234567"));
  // The user changes between initialize and the setters. CREATOR_ID must still be "users/first",
  // which shows that the creator is fixed by initialize and not by later edits or by reading.
  setCurrentUserId(QStringLiteral("users/second"));
  atom.setName("Atom");
  atom.setDescription("Described");
  atom.setLanguages({"Greek"});
  atom.setTypeOfContent({"Math"});
  atom.setEducationalLevel("Advanced");
  // Comparing the whole object also catches stray keys, such as a lower-case "name" written beside
  // SLA_NAME. LEARNING_ACTIONS must be there as an empty array although no record was ever added.
  EXPECT_EQ(atom.getData(), (QJsonObject{{"_id", "0123456789abcdef01234567"},
                                         {"CREATOR_ID", "users/first"},
                                         {"LEARNING_ACTIONS", QJsonArray()},
                                         {"SLA_NAME", "Atom"},
                                         {"SLA_DESCR", "Described"},
                                         {"LANGUAGE", QJsonArray{"Greek"}},
                                         {"TYPECONTENT", QJsonArray{"Math"}},
                                         {"EDUCATIONLEVEL", "Advanced"}}));
  EXPECT_EQ(atom.getLanguages(), QStringList{"Greek"});
  EXPECT_EQ(atom.getEducationalLevel(), QStringLiteral("Advanced"));
}

// A rename touches the name only: the degree keeps the text it was stored with, whatever
// number it reads as.
TEST_F(TvsQSmartLearningAtomTest, RenamingARecordKeepsItsDegreeAsStored)
{
  QJsonObject data = mAtom.getData();
  // "0.80" is a telling value: once turned into a float and back, its trailing zero could not be
  // recovered, so the test notices a rename that rewrites the degree.
  data.insert("LEARNING_ACTIONS",
              QJsonArray{QJsonObject{{"_id", "la1"}, {"LA_NAME", "Reading"}, {"RELATION_DEGREE", "0.80"}}});
  mAtom.setData(data);
  mLog.clear();
  EXPECT_TRUE(mAtom.renameLearningAction("la1", "Reading aloud"));
  EXPECT_EQ(mLog, QStringList{"updated:la1"});
  EXPECT_EQ(mAtom.getData().value("LEARNING_ACTIONS").toArray().at(0).toObject(),
            (QJsonObject{{"_id", "la1"}, {"LA_NAME", "Reading aloud"}, {"RELATION_DEGREE", "0.80"}}));

  mLog.clear();
  // An unknown id is refused without a signal, and no record is created for it. This differs from
  // setLearningAction, which adds a record when the id is new.
  EXPECT_FALSE(mAtom.renameLearningAction("la2", "Nobody"));
  EXPECT_TRUE(mLog.isEmpty());
  EXPECT_EQ(mAtom.getLearningActions().size(), 1);
}

TEST_F(TvsQSmartLearningAtomTest, SettingARecordTwiceUpdatesIt)
{
  EXPECT_TRUE(mAtom.setLearningAction("la1", "First", 0.5f));
  // Both calls return true, so the return value does not tell adding from updating; only the
  // signal does. The id decides: the second "la1" changes the existing record in place.
  EXPECT_TRUE(mAtom.setLearningAction("la1", "Renamed", 0.75f));
  EXPECT_EQ(mLog, (QStringList{"added:la1", "updated:la1"}));
  const QJsonArray records = mAtom.getData().value("LEARNING_ACTIONS").toArray();
  ASSERT_EQ(records.size(), 1);
  EXPECT_EQ(records.at(0).toObject(),
            (QJsonObject{{"_id", "la1"}, {"LA_NAME", "Renamed"}, {"RELATION_DEGREE", "0.75"}}));

  TvsQLearningAction action;
  action.initialize(QStringLiteral("dddddddddddddddddddddddd"));
  action.setName("Action");
  // This overload takes the id and the name from the action object. Its id is new, so the record
  // is appended at index 1, behind "la1".
  EXPECT_TRUE(mAtom.setLearningAction(&action, 1.0f));
  // The cast names the pointer overload explicitly. A null action gives false and adds nothing,
  // which is why the size checked next is 2 and not 3.
  EXPECT_FALSE(mAtom.setLearningAction(static_cast<TvsQLearningAction*>(nullptr), 1.0f));
  ASSERT_EQ(mAtom.getLearningActions().size(), 2);
  EXPECT_TRUE(mAtom.getLearningActions().at(1).compare(
      TvsQSmartLearningAtom::LearningAction("dddddddddddddddddddddddd", "Action", 1.0f)));
}

TEST_F(TvsQSmartLearningAtomTest, RemovingAndClearing)
{
  mAtom.setLearningAction("a", "A", 1.0f);
  mAtom.setLearningAction("b", "B", 1.0f);
  mAtom.setLearningAction("c", "C", 1.0f);
  mLog.clear();
  EXPECT_FALSE(mAtom.removeLearningAction("missing"));
  EXPECT_TRUE(mLog.isEmpty());
  EXPECT_TRUE(mAtom.removeLearningAction("b"));
  EXPECT_EQ(mLog, QStringList{"removed:b/2"});
  mAtom.setLearningAction("d", "D", 1.0f);
  mLog.clear();
  mAtom.clearLearningActions();
  // One signal per record, in list order, with d last because it was added after b was removed.
  // Each entry ends in /0 since the list is emptied before the first signal; removing the records
  // one at a time would log /2, /1, /0.
  EXPECT_EQ(mLog, (QStringList{"removed:a/0", "removed:c/0", "removed:d/0"}));
  // Clearing leaves the key in place with an empty array, the same form a newly initialized atom
  // has.
  EXPECT_EQ(mAtom.getData().value("LEARNING_ACTIONS"), QJsonValue(QJsonArray()));
}

// A degree as another tool stored it: a JSON number reads as that number (as a scenario's edge
// weight does), anything that is no number as 0. Set again as it reads, with a new name, the
// record keeps the degree in the form it was stored in; a new degree is written as text.
TEST_F(TvsQSmartLearningAtomTest, DegreeReadsAsStoredAndKeepsItsFormUntilChanged)
{
  // Serialised text makes the stored form visible: the number 0.5 prints bare, while the text
  // "0.80" keeps its quotes and its zero.
  const auto text = [](const QJsonObject& record) {
    return QJsonDocument(record).toJson(QJsonDocument::Compact).toStdString();
  };
  struct Case
  {
    const char* name;
    QJsonValue stored;
    float reads;
  };
  // The expected floats are compared exactly, which works because each literal is rounded to float
  // just as the stored value is. The long number could not be rebuilt from its float, so keeping
  // it proves that the stored value itself was left alone.
  const std::vector<Case> cases = {
      {"a JSON number", QJsonValue(0.5), 0.5f},
      {"a whole JSON number", QJsonValue(3), 3.0f},
      {"a number with more digits than a float holds", QJsonValue(0.123456789012345), 0.123456789012345f},
      {"a text with a trailing zero", QJsonValue("0.80"), 0.8f},
      {"a text that is no number", QJsonValue("strong"), 0.0f},
      {"null", QJsonValue(QJsonValue::Null), 0.0f},
      {"a boolean", QJsonValue(true), 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QJsonObject data = mAtom.getData();
    data.insert("LEARNING_ACTIONS",
                QJsonArray{QJsonObject{{"_id", "x"}, {"LA_NAME", "X"}, {"RELATION_DEGREE", c.stored}}});
    // The atom is reused for every case. Loading replaces the record list, so the size stays 1 and
    // the 0.25 left by the previous case is gone.
    mAtom.setData(data);
    ASSERT_EQ(mAtom.getLearningActions().size(), 1);
    const float degree = mAtom.getLearningActions().at(0).relationDegree;
    EXPECT_EQ(degree, c.reads);

    // The degree passed is the one just read, so only the name counts as changed. Even "strong",
    // which reads as 0, survives being set with 0.
    EXPECT_TRUE(mAtom.setLearningAction("x", "Renamed", degree));
    const QJsonObject kept = mAtom.getData().value("LEARNING_ACTIONS").toArray().at(0).toObject();
    EXPECT_EQ(text(kept), text(QJsonObject{{"_id", "x"}, {"LA_NAME", "Renamed"}, {"RELATION_DEGREE", c.stored}}));

    // 0.25 differs from what every case reads, so the degree is rewritten each time, and as text
    // even where a JSON number was stored.
    EXPECT_TRUE(mAtom.setLearningAction("x", "Renamed", 0.25f));
    const QJsonObject changed = mAtom.getData().value("LEARNING_ACTIONS").toArray().at(0).toObject();
    EXPECT_EQ(changed.value("RELATION_DEGREE").toString().toStdString(), "0.25");
    EXPECT_EQ(mAtom.getLearningActions().at(0).relationDegree, 0.25f);
  }
  // A record stored without a degree gets one written when it is set.
  QJsonObject data = mAtom.getData();
  data.insert("LEARNING_ACTIONS", QJsonArray{QJsonObject{{"_id", "x"}, {"LA_NAME", "X"}}});
  mAtom.setData(data);
  // An absent degree is not treated like a stored null: null stays null when 0 is set, but here
  // the same 0 is written out as "0".
  EXPECT_TRUE(mAtom.setLearningAction("x", "X", 0.0f));
  EXPECT_EQ(mAtom.getData().value("LEARNING_ACTIONS").toArray().at(0).toObject().value("RELATION_DEGREE").toString(),
            QStringLiteral("0"));
}

TEST_F(TvsQSmartLearningAtomTest, CompareIgnoresRecordOrder)
{
  mAtom.setLearningAction("a", "A", 0.5f);
  mAtom.setLearningAction("b", "B", 1.0f);
  mAtom.setName("Atom");

  TvsQSmartLearningAtom reordered;
  reordered.setData(mAtom.getData());
  reordered.clearLearningActions();
  reordered.setLearningAction("b", "B", 1.0f);
  reordered.setLearningAction("a", "A", 0.5f);
  QJsonObject data = reordered.getData();
  // A different creator must not make two atoms unequal; the comparisons below still expect true.
  data.insert("CREATOR_ID", "someone else");
  reordered.setData(data);
  EXPECT_TRUE(mAtom.compare(&reordered));
  EXPECT_TRUE(reordered.compare(&mAtom));

  reordered.setLearningAction("a", "A", 0.25f);
  EXPECT_FALSE(mAtom.compare(&reordered));
  // Each difference is undone before the next one is tried, so every failed comparison has exactly
  // one cause.
  reordered.setLearningAction("a", "A", 0.5f);
  reordered.setDescription("Other");
  EXPECT_FALSE(mAtom.compare(&reordered));
  reordered.setDescription(QString());
  QJsonObject withoutDescription = reordered.getData();
  // A missing description key must compare equal to the description of mAtom, which was never set.
  withoutDescription.remove("SLA_DESCR");
  reordered.setData(withoutDescription);
  EXPECT_TRUE(mAtom.compare(&reordered));
  reordered.setLearningAction("c", "C", 0.5f);
  // Every record of mAtom still has its match in the other atom, so looking up only its own
  // records would wrongly report equality. The extra record "c" has to count too.
  EXPECT_FALSE(mAtom.compare(&reordered));
  // Base keys are not this class's keys: an atom compares through its own.
  reordered.removeLearningAction("c");
  QJsonObject lowerCase = reordered.getData();
  lowerCase.insert("name", "ignored");
  reordered.setData(lowerCase);
  EXPECT_TRUE(mAtom.compare(&reordered));
  reordered.setName("Other");
  EXPECT_FALSE(mAtom.compare(&reordered));
}

// A degree stored as "nan" made an atom differ from its own copy for ever: every save prompt
// asked again and every commit sent the unchanged atom once more.
TEST_F(TvsQSmartLearningAtomTest, AtomWithAnUnreadableDegreeEqualsItsCopy)
{
  mAtom.setLearningAction("a", "A", 0.5f);
  QJsonObject data = mAtom.getData();
  data.insert("LEARNING_ACTIONS", QJsonArray{QJsonObject{{"_id", "a"}, {"LA_NAME", "A"}, {"RELATION_DEGREE", "nan"}},
                                             QJsonObject{{"_id", "b"}, {"LA_NAME", "B"}, {"RELATION_DEGREE", "0.5"}}});
  mAtom.setData(data);
  // The rest of the test means something only if the text "nan" really reads as a NaN, hence the
  // assertion that stops here otherwise.
  ASSERT_TRUE(std::isnan(mAtom.getLearningActions().at(0).relationDegree));

  struct Case
  {
    const char* label;
    QJsonArray records;
    bool equal;
  };
  const QJsonObject nanRecord{{"_id", "a"}, {"LA_NAME", "A"}, {"RELATION_DEGREE", "nan"}};
  const QJsonObject otherRecord{{"_id", "b"}, {"LA_NAME", "B"}, {"RELATION_DEGREE", "0.5"}};
  // NaN must match NaN at any position in the list, but it must not match everything: the last
  // case puts 0.5 against it and has to differ.
  const Case cases[] = {
      {"same order", QJsonArray{nanRecord, otherRecord}, true},
      {"reordered", QJsonArray{otherRecord, nanRecord}, true},
      {"a number where the copy reads nan",
       QJsonArray{QJsonObject{{"_id", "a"}, {"LA_NAME", "A"}, {"RELATION_DEGREE", "0.5"}}, otherRecord}, false},
  };
  for (const Case& c : cases) {
    QJsonObject copyData = data;
    copyData.insert("LEARNING_ACTIONS", c.records);
    TvsQSmartLearningAtom copy;
    copy.initialize(mAtom.getIdentifier());
    copy.setData(copyData);
    EXPECT_EQ(copy.compare(&mAtom), c.equal) << c.label;
    EXPECT_EQ(mAtom.compare(&copy), c.equal) << c.label;
  }
  const TvsQSmartLearningAtom::LearningAction record = mAtom.getLearningActions().at(0);
  // A plain == on the degrees would fail even here, because a NaN is not equal to itself.
  EXPECT_TRUE(record.compare(record));
}

// Each overridden setter writes the atom's own key, leaves the base key of the same meaning
// alone and emits the base signal once per call, with the value given (the name as read back).
TEST(TvsQSmartLearningAtomInitTest, SettersSignalOncePerCallThroughTheBaseSignals)
{
  TvsQSmartLearningAtom atom;
  atom.initialize(QStringLiteral("0123456789abcdef01234567"));
  // The base keys are loaded with values unlike those set later, so a setter that wrote to them
  // would show. Loading comes before the connections and therefore leaves no log entries.
  atom.setData(QJsonObject{{"_id", "0123456789abcdef01234567"},
                           {"name", "base name"},
                           {"language", QJsonArray{"French"}},
                           {"educationlevel", "Basic"},
                           {"typecontent", QJsonArray{"Math"}}});
  QStringList log;
  QObject::connect(&atom, &TvsQDataElement::nameChanged, [&](const TvsQDataElement* sender, const QString& value) {
    EXPECT_EQ(sender, &atom);
    log << "name:" + value;
  });
  QObject::connect(&atom, &TvsQDataElement::languagesChanged,
                   [&](const TvsQDataElement*, const QStringList& value) { log << "languages:" + value.join('|'); });
  QObject::connect(&atom, &TvsQDataElement::typeOfContentChanged,
                   [&](const TvsQDataElement*, const QStringList& value) { log << "types:" + value.join('|'); });
  QObject::connect(&atom, &TvsQDataElement::educationLevelChanged,
                   [&](const TvsQDataElement*, const QString& value) { log << "level:" + value; });
  QObject::connect(&atom, &TvsQSmartLearningAtom::descriptionChanged,
                   [&](const TvsQSmartLearningAtom* sender, const QString& value) {
                     EXPECT_EQ(sender, &atom);
                     log << "description:" + value;
                   });

  atom.setName("Atom");
  // Setting the same name again still emits, so listeners cannot take a signal as proof that the
  // value changed.
  atom.setName("Atom");
  atom.setLanguages({"Greek", "Italian"});
  // An empty list is a real value: it is signalled as "types:" and stored as an empty array.
  atom.setTypeOfContent({});
  atom.setEducationalLevel("Advanced");
  atom.setDescription("Counting");
  EXPECT_EQ(log, (QStringList{"name:Atom", "name:Atom", "languages:Greek|Italian", "types:", "level:Advanced",
                              "description:Counting"}));

  const QJsonObject& data = atom.getData();
  EXPECT_EQ(data.value("SLA_NAME"), QJsonValue("Atom"));
  EXPECT_EQ(data.value("LANGUAGE"), QJsonValue(QJsonArray{"Greek", "Italian"}));
  EXPECT_EQ(data.value("TYPECONTENT"), QJsonValue(QJsonArray()));
  EXPECT_EQ(data.value("EDUCATIONLEVEL"), QJsonValue("Advanced"));
  EXPECT_EQ(data.value("SLA_DESCR"), QJsonValue("Counting"));
  EXPECT_EQ(data.value("name"), QJsonValue("base name"));
  EXPECT_EQ(data.value("language"), QJsonValue(QJsonArray{"French"}));
  EXPECT_EQ(data.value("educationlevel"), QJsonValue("Basic"));
  EXPECT_EQ(data.value("typecontent"), QJsonValue(QJsonArray{"Math"}));
  // Had the getter read the base key, this would return "base name".
  EXPECT_EQ(atom.getName(), QStringLiteral("Atom"));
  EXPECT_EQ(atom.getLanguages(), (QStringList{"Greek", "Italian"}));
  // The atom's own empty list wins; there is no fallback to the "Math" still held under the base
  // key.
  EXPECT_TRUE(atom.getTypeOfContent().isEmpty());
}
