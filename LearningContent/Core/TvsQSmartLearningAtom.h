#pragma once

#include "Core/TvsCoreExport.h"
#include "Core/TvsQDataElement.h"

#include <QList>

namespace Talvessa {

class TvsQLearningAction;

// Learning actions grouped under a name, each with a relation degree. The server form uses
// upper-case keys of its own for every base accessor except the identifier.
class TVS_CORE_API TvsQSmartLearningAtom : public TvsQDataElement
{
  Q_OBJECT

public:
  // One record of "LEARNING_ACTIONS".
  struct TVS_CORE_API LearningAction
  {
    LearningAction(const LearningAction& other);
    LearningAction(const QString& identifier, const QString& name, float relationDegree);
    LearningAction& operator=(const LearningAction& other);

    bool compare(const LearningAction& other) const;

    QString identifier;
    QString name;
    float relationDegree;
  };

  TvsQSmartLearningAtom();
  ~TvsQSmartLearningAtom() override;

  // Also records the current user as creator and starts an empty record list.
  void initialize(const QString& identifier) override;

  QString getName() const override;
  void setName(const QString& name) override;
  QStringList getLanguages() const override;
  void setLanguages(const QStringList& languages) override;
  QStringList getTypeOfContent() const override;
  void setTypeOfContent(const QStringList& typeOfContent) override;
  QString getEducationalLevel() const override;
  void setEducationalLevel(const QString& level) override;

  // Base comparison, then description and the same records in any order.
  bool compare(const TvsQDataElement* other) const override;

  QString getDescription() const;
  void setDescription(const QString& description);

  QList<LearningAction> getLearningActions() const;
  // Adds or updates the record of that identifier; always true.
  bool setLearningAction(const QString& identifier, const QString& name, float relationDegree);
  // False for a null action.
  bool setLearningAction(TvsQLearningAction* action, float relationDegree);
  // Renames the record of that identifier, its relation degree left as stored; false, with
  // no signal, when no record has that identifier.
  bool renameLearningAction(const QString& identifier, const QString& name);
  // False, with no signal, when no record has that identifier.
  bool removeLearningAction(const QString& identifier);
  // Empties the list, then announces every former record in order.
  void clearLearningActions();

  static const QString msSmartLearningAtomNamePropertyName;
  static const QString msSmartLearningAtomDescriptionPropertyName;
  static const QString msSmartLearningAtomCreatorIdPropertyName;
  static const QString msSmartLearningAtomLanguagePropertyName;
  static const QString msSmartLearningAtomEducationLevelPropertyName;
  static const QString msSmartLearningAtomTypeContentPropertyName;
  static const QString msSmartLearningAtomLearningActionsPropertyName;
  static const QString msSmartLearningAtomLearningActionIdPropertyName;
  static const QString msSmartLearningAtomLearningActionNamePropertyName;
  static const QString msSmartLearningAtomLearningActionRelationDegreePropertyName;

signals:
  void descriptionChanged(const TvsQSmartLearningAtom* pSender, const QString& pDescription);
  void learningActionAdded(const TvsQSmartLearningAtom* pSender, const QString& pLearningActionId);
  void learningActionUpdated(const TvsQSmartLearningAtom* pSender, const QString& pLearningActionId);
  void learningActionRemoved(const TvsQSmartLearningAtom* pSender, const QString& pLearningActionId);

protected:
  bool hasLearningAction(const QString& identifier, int& index) const;
};

} // namespace Talvessa
