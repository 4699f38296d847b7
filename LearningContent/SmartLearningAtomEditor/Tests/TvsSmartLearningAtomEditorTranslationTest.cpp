/*
 * Installs the French translation, builds the editor and one action row under it, and compares a
 * signalled tab name and the tooltips of children found by object name with the French texts.
 */
#include "SmartLearningAtomEditor/TvsQLearningActionItemWidget.h"
#include "SmartLearningAtomEditor/TvsQSmartLearningAtomEditorWidget.h"

#include "Core/TvsQLearningAction.h"
#include "Core/TvsQLearningContentDataModel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>

using namespace Talvessa;

namespace {

// The module's files translate both the code's texts (in the classes' qualified contexts)
// and the forms' texts (in the forms' own contexts).
TEST(TvsSmartLearningAtomEditorTranslationTest, FrenchFileTranslatesCodeAndFormTexts)
{
  QTranslator translator;
  ASSERT_TRUE(translator.load(QStringLiteral(TVS_TRANSLATIONS_DIR "TvsSmartLearningAtomEditor_French.qm")));
  // Comes before the widgets are built, because a text translated during construction is looked up
  // at that moment.
  QCoreApplication::installTranslator(&translator);

  TvsOpenApiRequestBuilder builder;
  TvsQNetworkRequestHandler handler;
  TvsQLearningContentDataModel model(&handler, &builder);
  TvsQSmartLearningAtomEditorWidget editor(&model, nullptr);
  // The spy records only emissions made after its construction, so it has to exist before
  // initialize() runs.
  QSignalSpy tabNames(&editor, &TvsQContentEditorWidgetInterface::widgetNameChangeRequested);
  editor.initialize(QString());
  // Ends the test on an empty list, since last() below needs at least one recorded emission.
  ASSERT_FALSE(tabNames.isEmpty());
  EXPECT_EQ(tabNames.last().at(1).toString(), QStringLiteral("Nouvel objectif d'apprentissage (objectif)"));
  EXPECT_EQ(editor.findChild<QPushButton*>(QStringLiteral("mNewButton"))->toolTip(),
            QStringLiteral("Créer un nouvel objectif d'apprentissage."));

  // Declared before the row, which keeps a pointer to it, and therefore destroyed after the row.
  TvsQLearningAction action;
  action.initialize(QStringLiteral("0000000000000000000000a1"));
  TvsQLearningActionItemWidget row(&action, nullptr);
  EXPECT_EQ(row.findChild<QPushButton*>(QStringLiteral("mDeleteButton"))->toolTip(),
            QStringLiteral("Retirer cette activité d'apprentissage de cet objectif d'apprentissage."));
  EXPECT_EQ(row.findChild<QWidget*>(QStringLiteral("mBox"))->toolTip(), QStringLiteral("Double-cliquez pour modifier"));

  QCoreApplication::removeTranslator(&translator);
}

} // namespace
