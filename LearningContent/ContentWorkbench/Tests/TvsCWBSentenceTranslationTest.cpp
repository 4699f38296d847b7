// The texts the editors fill with names, paths and codes are whole sentences in every language
// of the program: each module's translation holds the sentence with every one of its arguments,
// so that a language orders and inflects it as it needs (none is pieced from fragments).

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <QTranslator>

namespace {

struct Sentence
{
  const char* module;
  const char* context;
  const char* source;
};

const Sentence cSentences[] = {
    {"TvsEditionToolsCommon", "Talvessa::TvsQContentEditorWidgetInterface", "Save %1"},
    {"TvsEditionToolsCommon", "Talvessa::TvsQContentEditorWidgetInterface", "Do you want to save the %1 %2?"},
    // Every editor's notices of its saves.
    {"TvsEditionToolsCommon", "Talvessa::TvsQContentEditorWidgetInterface",
     "SUCCESS: %1 has been successfully saved on server"},
    {"TvsEditionToolsCommon", "Talvessa::TvsQContentEditorWidgetInterface", "FAILURE: %1 has not been saved on server"},
    {"TvsEditionToolsCommon", "Talvessa::TvsQContentEditorWidgetInterface",
     "FAILURE: %1 has not been saved to %2 (%3)"},
    // The login offered again when the content server no longer knows the session.
    {"ContentWorkbench", "TvsQCWBLoginWidget",
     "The content server no longer knows your session: it may have been restarted. Log in again, then save again: "
     "your unsaved changes are kept."},
    // The reports of Save Everything.
    {"ContentWorkbench", "TvsQCWBMainWidget", "Save Everything: 1 element sent, saved on server."},
    {"ContentWorkbench", "TvsQCWBMainWidget", "Save Everything: %1 elements sent, all saved on server."},
    {"ContentWorkbench", "TvsQCWBMainWidget", "Save Everything: 1 element not saved on server: %1"},
    {"ContentWorkbench", "TvsQCWBMainWidget", "Save Everything: %1 elements not saved on server: %2"},
    {"ContentWorkbench", "TvsQCWBMainWidget", "Save Everything: 1 of %1 elements not saved on server: %2"},
    {"ContentWorkbench", "TvsQCWBMainWidget", "Save Everything: %1 of %2 elements not saved on server: %3"},
    // The window's close waiting for the saves still on their way.
    {"ContentWorkbench", "TvsQCWBMainWidget", "Waiting for the server to answer the saves still on their way."},
    // The style dialog's Save refused over a file that could not be read.
    {"ContentWorkbench", "TvsQCWBMainWidget",
     "The style parameters were not saved: the file %1 could not be read, and saving would write over what it holds. "
     "Use Save As ... to choose where they go."},
    // The reasons those notices give from the content model and its network layer, which have
    // no translation of their own: the program's holds them.
    {"ContentWorkbench", "Talvessa::TvsQLearningContentDataModel", "the server's reply names no element"},
    {"ContentWorkbench", "Talvessa::TvsQLearningContentDataModel", "the server's reply is not a list"},
    {"ContentWorkbench", "Talvessa::TvsQLearningContentDataModel", "the server's reply names another element"},
    {"ContentWorkbench", "Talvessa::TvsQLearningContentDataModel",
     "the server's reply names one element twice, with different contents"},
    {"ContentWorkbench", "Talvessa::TvsQLearningContentDataModel",
     "%1: the server no longer holds it, saving again stores it anew"},
    {"ContentWorkbench", "Talvessa::TvsQLearningContentDataModel",
     "%1: another program changed it on the server since it was read, saving again replaces those changes"},
    {"ContentWorkbench", "Talvessa::TvsQLearningContentDataModel",
     "%1: the server already holds it, most likely from an earlier save that got no answer; saving again updates it"},
    {"ContentWorkbench", "Talvessa::TvsQLearningContentDataModel",
     "%1: the server holds another element under this identifier, which is not replaced; the changes stay unsaved"},
    {"ContentWorkbench", "Talvessa::TvsQNetworkRequestHandler", "Precondition Failed"},
    {"ContentWorkbench", "Talvessa::TvsQNetworkRequestHandler", "Forbidden"},
    {"ContentWorkbench", "Talvessa::TvsQNetworkRequestHandler", "Internal Server Error"},
    {"ContentWorkbench", "Talvessa::TvsQNetworkRequestHandler", "Too Many Requests"},
    {"TvsLearningGraphEditor", "Talvessa::TvsQLearningGraphEditorWidget", "The Learning Scenario '%1' is valid"},
    {"TvsLearningGraphEditor", "Talvessa::TvsQLearningGraphEditorWidget",
     "The Learning Objective '%1' must contain a Learning Activity to be valid"},
    {"TvsLearningGraphEditor", "Talvessa::TvsQLearningGraphEditorWidget",
     "The Learning Activity '%1' must contain an execution to be valid"},
    {"TvsLearningGraphEditor", "Talvessa::TvsQLearningGraphEditorWidget",
     "The Learning Activity '%1' execution must contain a PA condition to be valid"},
    {"TvsLearningGraphEditor", "Talvessa::TvsQLearningGraphEditorWidget",
     "The Learning Activity '%1' execution must contain a condition '%2' to be valid"},
    {"TvsLearningGraphEditor", "Talvessa::TvsQLearningGraphEditorWidget", "%1 (Learning Scenario)"},
    {"TvsLearningGraphEditor", "Talvessa::TvsQLearningGraphEditorWidget",
     "FAILURE: %1 could not be opened as a Learning Scenario (%2)"},
    {"TvsLearningGraphEditor", "Talvessa::TvsQLearningGraphEditorWidget",
     "Do you want to save the Learning Scenario %1?"},
    {"TvsSmartLearningAtomEditor", "Talvessa::TvsQSmartLearningAtomEditorWidget",
     "Do you want to save the Learning Objective %1?"},
    {"TvsLearningActionEditor", "Talvessa::TvsQLearningActionEditorWidget",
     "Do you want to save the learning activity %1?"},
    {"TvsSmartLearningAtomEditor", "Talvessa::TvsQSmartLearningAtomEditorWidget", "%1 (Learning Objective)"},
    // The reason the network layer gives for a reply too large to keep.
    {"ContentWorkbench", "Talvessa::TvsQNetworkRequestHandler", "the reply is larger than %1 bytes"},
    // Why the network layer refused to send a request, and what it adds when the server no
    // longer knows the session.
    {"ContentWorkbench", "Talvessa::TvsQNetworkRequestHandler",
     "the user token is only sent over https or to this computer, not over %1 to %2"},
    {"ContentWorkbench", "Talvessa::TvsQNetworkRequestHandler",
     "%1: the content server no longer knows your session (it may have been restarted), log in again"},
    {"TvsSmartLearningAtomEditor", "Talvessa::TvsQSmartLearningAtomEditorWidget",
     "FAILURE: %1 could not be opened as a Learning Objective (%2)"},
    {"TvsLearningActionEditor", "Talvessa::TvsQLearningActionEditorWidget",
     "FAILURE: %1 could not be opened as a Learning Activity (%2)"},
    {"TvsLearningActionEditor", "Talvessa::TvsQLearningActionEditorWidget", "%1 (Learning Activity)"},
    {"TvsLearningActionEditor", "Talvessa::TvsQLearningActionEditorWidget", "%1 (Learning activity)"},
    {"TvsLearningActionEditor", "Talvessa::TvsQLearningActionEditorWidget",
     "The Learning Activity '%1' is no longer on the server: it has been deleted there."},
    {"TvsLearningActionMaterializationEditor", "Talvessa::TvsQLearningActionMaterializationEditorWidget",
     "Identifier: %1"},
    {"TvsLearningActionMaterializationEditor", "Talvessa::TvsQLearningActionMaterializationEditorWidget",
     "Description: %1"},
    {"TvsLearningActionMaterializationEditor", "Talvessa::TvsQLearningActionMaterializationEditorWidget",
     "Interactions: %1"},
    {"TvsLearningActionMaterializationEditor", "Talvessa::TvsQLearningActionMaterializationEditorWidget",
     "Device type allowed: %1"},
};

// The arguments a text names, in order: "%1", "%2"...
QStringList arguments(const QString& text)
{
  QStringList found;
  QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("%[0-9]")).globalMatch(text);
  while (it.hasNext())
    found.append(it.next().captured());
  found.sort();
  return found;
}

TEST(TvsCWBSentenceTranslationTest, EachLanguageTranslatesTheWholeSentenceWithAllItsArguments)
{
  for (const char* language : {"French", "Spanish", "Greek", "Italian"}) {
    for (const Sentence& sentence : cSentences) {
      SCOPED_TRACE(std::string(language) + " " + sentence.module + ": " + sentence.source);
      QTranslator translator;
      ASSERT_TRUE(translator.load(QStringLiteral(TVS_TRANSLATIONS_DIR) + QLatin1String(sentence.module) +
                                  QLatin1Char('_') + QLatin1String(language) + QStringLiteral(".qm")));
      const QString source = QString::fromUtf8(sentence.source);
      const QString translated = translator.translate(sentence.context, sentence.source);
      EXPECT_FALSE(translated.isEmpty());
      EXPECT_NE(translated, source);
      EXPECT_EQ(arguments(translated), arguments(source)) << translated.toStdString();
      EXPECT_EQ(translated, translated.trimmed()) << "a fragment's edge";
    }
  }
}

// The notice of a Save refused over an unread style file sends the author to the style dialog's
// Save As button under the name the button shows in that language: it named the English button
// of a dialog that shows the translated one.
TEST(TvsCWBSentenceTranslationTest, TheStyleNoticeNamesTheSaveAsButtonAsTheDialogShowsIt)
{
  const char* const notice =
      "The style parameters were not saved: the file %1 could not be read, and saving would write over what it holds. "
      "Use Save As ... to choose where they go.";
  for (const char* language : {"French", "Spanish", "Greek", "Italian"}) {
    SCOPED_TRACE(language);
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(TVS_TRANSLATIONS_DIR) + QStringLiteral("ContentWorkbench_") +
                                QLatin1String(language) + QStringLiteral(".qm")));
    const QString button = translator.translate("OvApplication::OvQStyleParametersEditorWidget", "Save As ...");
    ASSERT_FALSE(button.isEmpty());
    EXPECT_NE(button, QStringLiteral("Save As ..."));
    const QString translated = translator.translate("TvsQCWBMainWidget", notice);
    EXPECT_TRUE(translated.contains(button)) << translated.toStdString();
  }
}

} // namespace
