/*
 * Runs the conditions dialog once per language row and turns its result into the condition node's
 * text. The language is set first, so the dialog and the editor are both created under it. The
 * array the dialog returns is compared with one expectation shared by the rows, then goes
 * unchanged to the editor, whose text is compared with the row's own.
 */
#include "TvsLAMEditorProbe.h"
#include "TvsLAMEditorTesting.h"

#include "EditionToolsCommon/Tests/TvsWidgetDriving.h"
#include "LearningActionMaterializationEditor/TvsQLAMConditionsEditorDialog.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <string>

// In each language of the program, the author ticks conditions by the words the dialog shows:
// what is kept is the vocabulary's names, whatever the language, and the condition node reads
// the categories and values in the author's language, one line per category, values joined by
// the language's "or".

using namespace Talvessa;
using namespace Talvessa::Testing;

namespace TvsLAMConditionLanguage {

struct LanguageRow
{
  const char* language;
  const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LanguageRow; without it a failure would print the row as raw bytes.
void PrintTo(const LanguageRow& row, std::ostream* out)
{
  *out << row.language;
}

class TvsLAMConditionLanguageTest : public ::testing::TestWithParam<LanguageRow>
{
protected:
  SpokenLanguage mLanguage;
};

TEST_P(TvsLAMConditionLanguageTest, TickedByTheirWordsTheNamesAreKeptAndTheNodeReadsInTheLanguage)
{
  const LanguageRow& row = GetParam();
  // A fatal failure inside a helper only leaves the helper; the macro ends the test too, before
  // the dialog is compared in the wrong language.
  ASSERT_NO_FATAL_FAILURE(mLanguage.speak(QStringLiteral(TVS_TRANSLATIONS_DIR), QLatin1String(row.language),
                                          {"TvsEditionToolsCommon", "TvsLearningActionMaterializationEditor"}));
  TvsQLAMConditionsEditorDialog dialog(nullptr);
  dialog.edit(QJsonDocument::fromJson(R"([{"type": "Global_disabilities", "values": ["Visual_impairment"]}])").array());
  // Queued before exec(), which blocks: the clicks run from the dialog's own event loop, and the
  // button press ends it.
  QTimer::singleShot(0, &dialog, [&dialog]() {
    clickValue(&dialog, 1, QStringLiteral("Hearing_impairment"));
    clickValue(&dialog, 4, QStringLiteral("Easy"));
    pressButton(&dialog, "mOkButton");
  });
  ASSERT_EQ(dialog.exec(), QDialog::Accepted);
  const QJsonArray result = dialog.getResult();
  // Hearing_impairment comes first although it was ticked after the preset Visual_impairment, so
  // the values don't follow the order of ticking.
  EXPECT_EQ(result, QJsonDocument::fromJson(R"([{"type": "Global_disabilities",
                                                 "values": ["Hearing_impairment", "Visual_impairment"]},
                                                {"type": "Difficulty", "values": ["Easy"]}])")
                        .array());

  TvsQLearningContentDataModel model(nullptr, nullptr);
  EditorProbe editor(&model, nullptr);
  EXPECT_EQ(editor.buildConditionString(result), QString::fromUtf8(row.text));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, TvsLAMConditionLanguageTest,
    ::testing::Values(
        LanguageRow{"English", "Global Disabilities: Hearing impairment or Visual impairment\nDifficulty: Easy"},
        LanguageRow{"French", "Handicaps : Déficience auditive ou Déficience visuelle\nDifficulté : Facile"},
        LanguageRow{"Spanish", "Discapacidades: Discapacidad auditiva o Discapacidad visual\nDificultad: Fácil"},
        LanguageRow{"Italian", "Disabilità: Disabilità uditiva o Disabilità visiva\nDifficoltà: Facile"},
        LanguageRow{"Greek", "Αναπηρίες: Ακουστική αναπηρία ή Οπτική αναπηρία\nΔυσκολία: Εύκολο"}),
    [](const ::testing::TestParamInfo<LanguageRow>& info) { return std::string(info.param.language); });

} // namespace TvsLAMConditionLanguage
