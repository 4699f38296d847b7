#pragma once

#include "Core/TvsCoreExport.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

namespace Talvessa {

// A learning-content element: one JSON object (its whole stored form) with typed
// accessors, change signals, a content comparison and a committed flag. Keys that no
// accessor reads are kept as they are.
class TVS_CORE_API TvsQDataElement : public QObject
{
  Q_OBJECT

public:
  TvsQDataElement();
  virtual ~TvsQDataElement();

  // Only the first call has an effect.
  virtual void initialize(const QString& identifier);

  virtual const QJsonObject& getData() const;
  // Replaces the object; an element that has an identifier keeps it, whatever "_id" the
  // new object carries. Emits nothing.
  virtual void setData(const QJsonObject& data);

  virtual QString getName() const;
  virtual void setName(const QString& name);
  virtual QStringList getLanguages() const;
  virtual void setLanguages(const QStringList& languages);
  virtual QStringList getTypeOfContent() const;
  virtual void setTypeOfContent(const QStringList& typeOfContent);
  virtual QString getEducationalLevel() const;
  virtual void setEducationalLevel(const QString& level);
  virtual QString getIdentifier() const;

  // Same identifier, name, educational level and metadata lists (in order), each read
  // through the virtual getters; subclasses add their own keys.
  virtual bool compare(const TvsQDataElement* other) const;

  // True when the element is known to exist on its server (update rather than create).
  virtual bool isCommited() const;
  virtual void setCommited(bool commited);

  QStringList getMetadataCategories() const;

  // "_id" of any element object; empty when missing or not a text.
  static QString retrieveIdentifier(const QJsonObject& data);

  static const QString msDataElementIdentifierPropertyName;
  static const QString msDataElementNamePropertyName;
  static const QString msDataElementLanguagePropertyName;
  static const QString msDataElementEducationLevelPropertyName;
  static const QString msDataElementTypeContentPropertyName;
  // "Language", "Educational Level", "Type of Content", in this order.
  static const QStringList msMetadataCategoryList;

signals:
  void nameChanged(const TvsQDataElement* pSender, const QString& pName);
  void languagesChanged(const TvsQDataElement* pSender, const QStringList& pLanguages);
  void typeOfContentChanged(const TvsQDataElement* pSender, const QStringList& pTypeOfContent);
  void educationLevelChanged(const TvsQDataElement* pSender, const QString& pEducationalLevel);

protected:
  virtual void setIdentifier(const QString& identifier);

  QJsonObject mData;
  bool mIsCommited;
  bool mIsInitialized;
};

} // namespace Talvessa
