#pragma once

#include "Core/TvsCoreExport.h"
#include "Core/TvsQDataElement.h"

namespace Talvessa {

// A resource that materializations point to; read-only for the editors.
class TVS_CORE_API TvsQLearningMaterial : public TvsQDataElement
{
  Q_OBJECT

public:
  TvsQLearningMaterial();
  ~TvsQLearningMaterial() override;

  // Base comparison, then the description.
  bool compare(const TvsQDataElement* other) const override;

  QString getDescription() const;
  void setDescription(const QString& description);

  QStringList getInteractions() const;
  void setInteractions(const QStringList& interactions);

  // The "lao_categories" of every identifier object, one after the other, duplicates kept.
  QStringList getCategories() const;
  // Replaces "identifiers" by one identifier object listing the categories.
  void setCategories(const QStringList& categories);

  static const QString msLearningMaterialDescriptionPropertyName;
  static const QString msLearningMaterialInteractionsPropertyName;
  static const QString msLearningMaterialIdentifiersPropertyName;
  static const QString msLearningMaterialCategoriesPropertyName;

signals:
  void descriptionChanged(const TvsQLearningMaterial* pSender, const QString& pDescription);
  // Declared for listeners; nothing emits them.
  void languagesAdded(const TvsQLearningMaterial* pSender, const QStringList& pLanguages);
  void typeOfContentAdded(const TvsQLearningMaterial* pSender, const QStringList& pTypeOfContent);
  void educationalLevelAdded(const TvsQLearningMaterial* pSender, const QString& pEducationalLevel);
};

} // namespace Talvessa
