/*
 * Checks the editor's conversions as plain calls, without opening a learning action: condition
 * arrays to node text, condition maps to arrays and back, tooltip text, and the device types that
 * follow from categories. A shared fixture supplies the model and editor. The text and tooltip
 * cases are parameterised on top of it, while the translation, array and platform checks use it
 * directly or loop over their own rows.
 */
#include "TvsLAMEditorTesting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

using namespace Talvessa;
using namespace Talvessa::Testing;

namespace {

// Text that doesn't parse gives an empty array rather than an error, so a typo in a case's JSON
// shows up only as a mismatch with the expected value.
QJsonArray parseArray(const char* json)
{
  return QJsonDocument::fromJson(QByteArray(json)).array();
}

// The conversions read no state of the editor; one editor over a model without servers serves.
class TvsLAMConditionTextsTest : public ::testing::Test
{
protected:
  // Declared before the editor, which is built with its address: members are destroyed in reverse
  // order, so the model outlives the editor.
  TvsQLearningContentDataModel mModel{nullptr, nullptr};
  EditorProbe mEditor{&mModel, nullptr};
};

struct ConditionStringCase
{
  // Becomes the suffix of the test's name, so it must be unique among the cases and hold only
  // letters, digits and underscores.
  const char* name;
  const char* array;
  const char* text;
};

// The fixture already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class TvsLAMConditionStringTest : public TvsLAMConditionTextsTest,
                                  public ::testing::WithParamInterface<ConditionStringCase>
{
};

TEST_P(TvsLAMConditionStringTest, GivesOneLinePerEntryWithOrBetweenValues)
{
  EXPECT_EQ(mEditor.buildConditionString(parseArray(GetParam().array)), QString::fromUtf8(GetParam().text));
}

// Line breaks and "or" stand only between items, so three values give "A or B or C" with nothing
// after them. An entry with an empty value list and one with no "values" key read alike: the
// category, a colon and a space.
INSTANTIATE_TEST_SUITE_P(
    Cases, TvsLAMConditionStringTest,
    ::testing::Values(
        ConditionStringCase{"TwoEntries",
                            R"([{"type": "Global_disabilities", "values": ["Visual_impairment", "Hearing_impairment"]},
                                {"type": "Difficulty", "values": ["Easy"]}])",
                            "Global Disabilities: Visual impairment or Hearing impairment\nDifficulty: Easy"},
        ConditionStringCase{"ThreeValuesNoTrailingBreak", R"([{"type": "Learner", "values": ["A", "B", "C"]}])",
                            "Learner: A or B or C"},
        ConditionStringCase{"EntryWithoutValues", R"([{"type": "Difficulty", "values": []}, {"type": "Learner"}])",
                            "Difficulty: \nLearner: "},
        ConditionStringCase{"Empty", "[]", ""}),
    [](const ::testing::TestParamInfo<ConditionStringCase>& info) { return std::string(info.param.name); });

// In another language the node names each category as the conditions dialog titles it (its
// translation of the title), and the values theirs. In English the node shows the titles and
// the values as words ("Global Disabilities: Hearing impairment", not the stored names).
TEST_F(TvsLAMConditionTextsTest, CategoriesReadInTheAuthorsLanguage)
{
  // A translator held in code, so the test needs no translation file. A null QString means "no
  // translation here": Qt then tries the other installed translators and at last falls back to the
  // source text.
  class Italian : public QTranslator
  {
  public:
    // A QTranslator with no file loaded reports itself empty, and installTranslator() would then
    // return false and send no language change event.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
      // The values are the ontology's terms, translated under their own context.
      if (QLatin1String(context) == QLatin1String("Talvessa::TvsOntology"))
        return QLatin1String(source) == QLatin1String("Hearing_impairment") ? QStringLiteral("Disabilità uditiva")
                                                                            : QString();
      // The category set apart from its values as the language does (here as French does).
      if (QLatin1String(context) == QLatin1String("Talvessa::TvsQLearningActionMaterializationEditorWidget"))
        return QLatin1String(source) == QLatin1String("%1: %2") ? QStringLiteral("%1 : %2") : QString();
      if (QLatin1String(context) != QLatin1String("Talvessa::TvsQLAMConditionWidget"))
        return QString();
      // The lookup is by the displayed title, "Global Disabilities" with a space, and not by the
      // stored name "Global_disabilities".
      if (QLatin1String(source) == QLatin1String("Global Disabilities"))
        return QStringLiteral("Disabilità");
      if (QLatin1String(source) == QLatin1String("Difficulty"))
        return QStringLiteral("Difficoltà");
      return QString();
    }
  };
  const QJsonArray conditions = parseArray(R"([{"type": "Global_disabilities", "values": ["Hearing_impairment"]},
                                               {"type": "Difficulty", "values": ["Easy"]},
                                               {"type": "Learner", "values": ["Standard_learner"]}])");
  Italian italian;
  QCoreApplication::installTranslator(&italian);
  const QString translated = mEditor.buildConditionString(conditions);
  // Removed before the comparisons, so that the second conversion below runs in English. The same
  // editor must then give the English text, which shows that no translated words are kept from the
  // first call.
  QCoreApplication::removeTranslator(&italian);
  // "Learner", "Easy" and "Standard_learner" have no Italian text in this translation: they
  // read as the ontology's names, as words.
  EXPECT_EQ(translated,
            QStringLiteral("Disabilità : Disabilità uditiva\nDifficoltà : Easy\nLearner : Standard learner"));
  EXPECT_EQ(mEditor.buildConditionString(conditions),
            QStringLiteral("Global Disabilities: Hearing impairment\nDifficulty: Easy\nLearner: Standard learner"));
}

// The map is filled with Learner first, but QMap iterates by key, so Difficulty leads the array.
// Values are a list and keep their order: Hard stays before Easy.
TEST_F(TvsLAMConditionTextsTest, ArraysListCategoriesInOrderAndMapsKeepTheLastEntryOfACategory)
{
  const Conditions map{{QStringLiteral("Learner"), {QStringLiteral("Standard_learner")}},
                       {QStringLiteral("Difficulty"), {QStringLiteral("Hard"), QStringLiteral("Easy")}}};
  const QJsonArray array = mEditor.buildConditionsArray(map);
  EXPECT_EQ(array, parseArray(R"([{"type": "Difficulty", "values": ["Hard", "Easy"]},
                                  {"type": "Learner", "values": ["Standard_learner"]}])"));
  EXPECT_EQ(mEditor.buildConditionsMap(QVariant(array)), map);
  EXPECT_TRUE(mEditor.buildConditionsArray(Conditions()).isEmpty());

  // Three irregular inputs at once. The second Learner entry replaces the first instead of adding
  // to it, so "A" is gone; the number 3 is not a string and becomes an empty value, keeping its
  // place; the entry without a type is filed under the empty category.
  const QJsonArray twice = parseArray(R"([{"type": "Learner", "values": ["A"]}, {"type": "Learner", "values": ["B", 3]},
                                          {"values": ["C"]}])");
  const Conditions expected{{QStringLiteral("Learner"), {QStringLiteral("B"), QString()}},
                            {QString(), {QStringLiteral("C")}}};
  EXPECT_EQ(mEditor.buildConditionsMap(QVariant(twice)), expected);
  // A variant that holds no array gives an empty map, not a failure.
  EXPECT_TRUE(mEditor.buildConditionsMap(QVariant(QStringLiteral("not an array"))).isEmpty());
}

struct TooltipCase
{
  const char* name;
  QStringList interactions;
  QStringList devices;
  const char* text;
};

class TvsLAMTooltipTest : public TvsLAMConditionTextsTest, public ::testing::WithParamInterface<TooltipCase>
{
};

// The description is passed as a null string, and its label still appears with nothing after it. A
// list adds its line only when it has items, and each item is followed by a full stop and a space,
// hence the trailing space after "Turtlebot.".
TEST_P(TvsLAMTooltipTest, ListsIdentifierDescriptionAndTheNonEmptyLists)
{
  const TooltipCase& c = GetParam();
  EXPECT_EQ(mEditor.buildTooltipString(QStringLiteral("m1"), QString(), c.interactions, c.devices),
            QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TvsLAMTooltipTest,
    ::testing::Values(TooltipCase{"NoLists", {}, {}, "Identifier: m1\nDescription: "},
                      TooltipCase{"Both",
                                  {"Audio"},
                                  {"Desktop/Laptop"},
                                  "Identifier: m1\nDescription: \nInteractions: Audio. \nDevice type allowed: "
                                  "Desktop/Laptop. "},
                      TooltipCase{"DevicesOnly",
                                  {},
                                  {"NAO", "Turtlebot"},
                                  "Identifier: m1\nDescription: \nDevice type allowed: NAO. Turtlebot. "}),
    [](const ::testing::TestParamInfo<TooltipCase>& info) { return std::string(info.param.name); });

// Each category is looked up by its exact text and adds its device type in the order given.
// "Video" matches nothing and is skipped, "url" fails on case alone, and QRCode given twice yields
// Turtlebot twice, since repeats are not merged.
TEST_F(TvsLAMConditionTextsTest, AllowedPlatformAgentsFollowTheCategoriesExactly)
{
  struct Row
  {
    const char* name;
    QStringList categories;
    QStringList devices;
  };
  const Row rows[] = {
      {"KnownAndUnknown", {"URL", "Filename", "Video"}, {"Desktop/Laptop/Mobile", "Desktop/Laptop"}},
      {"EveryRow",
       {"Application_name", "URL", "Filename", "NaoMark", "QRCode"},
       {"Mobile/Smartphone/Tablet", "Desktop/Laptop/Mobile", "Desktop/Laptop", "NAO", "Turtlebot"}},
      {"OtherCase", {"url", "QRCODE"}, {}},
      {"RepeatedAndOrdered", {"QRCode", "NaoMark", "QRCode"}, {"Turtlebot", "NAO", "Turtlebot"}},
  };
  for (const Row& row : rows) {
    // The rows share one test, so the trace is what tells which of them failed.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(mEditor.getAllowedPlatformAgents(row.categories), row.devices);
  }
}

} // namespace
