/*
 * Builds the editor widget with the French translation already installed, then checks one button's
 * tooltip and two action texts against the expected French.
 */
#include "TvsEditorTesting.h"

#include <QPushButton>
#include <QTranslator>

using namespace Talvessa;
using namespace Talvessa::Testing;

namespace {

// The library's translation module: the form's texts and the editor's own are translated in
// their two contexts.
TEST(TvsLearningGraphEditorTranslationTest, TheFrenchModuleTranslatesTheFormAndTheEditor)
{
  QTranslator translator;
  ASSERT_TRUE(translator.load(QStringLiteral(TVS_TRANSLATIONS_DIR "TvsLearningGraphEditor_French.qm")));
  QCoreApplication::installTranslator(&translator);
  {
    // The inner block destroys the editor before the translator is removed.
    TvsQLearningGraphEditorWidget editor(nullptr, nullptr);
    EXPECT_EQ(editor.findChild<QPushButton*>(QStringLiteral("mNewButton"))->toolTip(),
              QStringLiteral("Créer un nouveau scénario d'apprentissage."));
    QStringList actions;
    // Direct children only: an action owned by a nested widget is not collected.
    for (QAction* action : editor.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
      actions.append(action->text());
    EXPECT_TRUE(actions.contains(QStringLiteral("Supprimer")));
    EXPECT_TRUE(actions.contains(QStringLiteral("Créer un but d'apprentissage")));
  }
  // Tests in the same program choose menu entries by English text such as "Delete", so French must
  // not outlast this one.
  QCoreApplication::removeTranslator(&translator);
}

} // namespace
