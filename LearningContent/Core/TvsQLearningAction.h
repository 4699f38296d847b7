#pragma once

#include "Core/TvsCoreExport.h"
#include "Core/TvsQDataElement.h"

namespace Talvessa {

class TvsQLearningActionMaterialization;

// One learning activity: description, ontology categories, the smart learning atoms that use
// it, and its materialization, which it owns and nests under "learning_action_materialization".
class TVS_CORE_API TvsQLearningAction : public TvsQDataElement
{
  Q_OBJECT

public:
  TvsQLearningAction();
  ~TvsQLearningAction() override;

  // Also creates the materialization, under a new identifier.
  void initialize(const QString& identifier) override;
  // Also passes the nested materialization object to the materialization.
  void setData(const QJsonObject& data) override;
  // Base comparison, then description, categories (in order), materialization and atoms (in order).
  bool compare(const TvsQDataElement* other) const override;

  using TvsQDataElement::getData;
  // Nests the materialization's current object first; the const getData returns the nested
  // object as last stored.
  virtual const QJsonObject& getData();

  QString getDescription() const;
  void setDescription(const QString& description);

  QStringList getLAOCategories() const;
  // Both always emit their signal, also when nothing changes; removing takes out every
  // occurrence of the text.
  bool addLAOCategory(const QString& category);
  bool removeLAOCategory(const QString& category);

  QStringList getSmartLearningAtoms() const;
  void addSmartLearningAtom(const QString& identifier);
  void removeSmartLearningAtom(const QString& identifier);

  // Owned by the learning action; null before initialize.
  TvsQLearningActionMaterialization* getMaterialization() const;

  static const QString msLearningActionDescriptionPropertyName;
  static const QString msLearningActionLAOCategoriesPropertyName;
  static const QString msLearningActionSLAsPropertyName;
  static const QString msLearningActionMaterializationPropertyName;
  static const QString msLearningActionObjectIdentifierPropertyName;

signals:
  void descriptionChanged(const TvsQLearningAction* pSender, const QString& pDescription);
  void laoCategoryAdded(const TvsQLearningAction* pSender, const QString& pLAOCategory);
  void laoCategoryRemoved(const TvsQLearningAction* pSender, const QString& pLAOCategory);
  void smartLearningAtomAdded(const TvsQLearningAction* pSender, const QString& pLearningActionId);
  void smartLearningAtomRemoved(const TvsQLearningAction* pSender, const QString& pSmartLearningAtomId);

protected:
  QStringList getList(const QString& key) const;
  // Appends the item unless the list already holds it.
  void addItemToList(const QString& key, const QString& item);
  // Removes every occurrence; the key always holds an array afterwards.
  void removeItemFromList(const QString& key, const QString& item);

  TvsQLearningActionMaterialization* mMaterialization;
};

} // namespace Talvessa
