#include "EditionToolsCommon/TvsOntologyTexts.h"

#include "Core/TvsOntology.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QTranslator>

using namespace Talvessa;

namespace {

// The names under a category of the ontology, the category's own excluded.
void collectNames(const QJsonObject& category, QStringList& names)
{
  for (const QJsonValue& child : category.value(QStringLiteral("CHILDREN")).toArray()) {
    names.append(child.toObject().value(QStringLiteral("CATEGORY_NAME")).toString());
    collectNames(child.toObject(), names);
  }
}

// Every term the editors show (the activity's categories, the values of the five condition
// categories, the materials' interactions) reads in each language of the program; English
// shows the ontology's names as words.
TEST(TvsOntologyTextsTest, EveryTermShownReadsInEachLanguage)
{
  QStringList shown;
  for (const char* category :
       {"Learning_action", "Learner", "Global_disabilities", "Learning_environment", "Actuator", "Difficulty"}) {
    QJsonObject object;
    ASSERT_EQ(loadOntologyCategory(QLatin1String(category), object), RET_SUCCESS) << category;
    collectNames(object, shown);
  }
  ASSERT_GT(shown.size(), 40);
  // The interactions a material needs, which its tooltip and a refused edge name.
  shown << QStringLiteral("Writing") << QStringLiteral("Touch") << QStringLiteral("Audio") << QStringLiteral("Reading")
        << QStringLiteral("Speech");
  // Names of products read the same in every language.
  const QStringList sameEverywhere{QStringLiteral("Nao"), QStringLiteral("Turltebot")};

  // English reads the names as words ("Self_motion" showed as it is stored).
  for (const QString& name : shown)
    EXPECT_EQ(ontologyTermText(name), QString(name).replace(QLatin1Char('_'), QLatin1Char(' '))) << "English";
  EXPECT_EQ(ontologyTermText(QStringLiteral("Self_motion")), QStringLiteral("Self motion"));
  EXPECT_EQ(ontologyTermText(QStringLiteral("Desktop-Laptop")), QStringLiteral("Desktop-Laptop"));
  const struct
  {
    const char* language;
    const char* hearing;
  } rows[] = {{"French", "Déficience auditive"},
              {"Spanish", "Discapacidad auditiva"},
              {"Italian", "Disabilità uditiva"},
              {"Greek", "Ακουστική αναπηρία"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.language);
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(TVS_TRANSLATIONS_DIR "TvsEditionToolsCommon_") +
                                QLatin1String(row.language) + QStringLiteral(".qm")));
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(ontologyTermText(QStringLiteral("Hearing_impairment")), QString::fromUtf8(row.hearing));
    QStringList untranslated;
    for (const QString& name : shown)
      if (!sameEverywhere.contains(name) &&
          (translator.translate("Talvessa::TvsOntology", name.toUtf8().constData()).isEmpty() ||
           ontologyTermText(name).contains(QLatin1Char('_'))))
        untranslated.append(name);
    // A term the ontology does not hold shows as words.
    EXPECT_EQ(ontologyTermText(QStringLiteral("Not_in_the_ontology")), QStringLiteral("Not in the ontology"));
    QCoreApplication::removeTranslator(&translator);
    EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(QStringLiteral(", ")).toStdString();
  }
}

} // namespace
