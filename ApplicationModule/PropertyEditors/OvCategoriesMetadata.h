#pragma once

#include "OvApplicationExport.h"

#include <QColor>

#include <map>
#include <string>

namespace OvApplication {

class OvCategoriesMetadata;

// How one category of an attribute editor looks and sorts: display name ("displayname"),
// row colours ("backgroundcolor", "fontcolor") and order ("displayorder"), each read from the
// category's own metadata text, then from the collection's default text, then a built-in
// default (empty name, colours from the application palette, order 0). A colour text Qt does
// not read gives an invalid colour; an order that is not a number counts as absent.
class OV_APPLICATION_API OvCategoryMetadata
{
  friend class OvCategoriesMetadata;

public:
  OvCategoryMetadata();
  OvCategoryMetadata(const OvCategoryMetadata& other);
  OvCategoryMetadata& operator=(const OvCategoryMetadata& other);
  ~OvCategoryMetadata();

  const std::string& getMetadata() const { return mMetadata; }
  // Stores the text and recomputes every derived value.
  void setMetadata(const std::string& metadata);

  std::string getDisplayName() { return mDisplayName; }
  QColor getBackgroundColor() { return mBackgroundColor; }
  QColor getFontColor() { return mFontColor; }
  double getDisplayOrder() const { return mDisplayOrder; }

protected:
  void setDefaultMetadata(const std::string& metadata);

private:
  std::string mMetadata;
  std::string mDefaultMetadata;
  std::string mDisplayName;
  QColor mBackgroundColor;
  QColor mFontColor;
  double mDisplayOrder;
};

// The category records of one attribute editor by name, with the default metadata every
// record falls back to. Records are owned here; a pointer to one stays valid until clear(),
// an assignment or the collection's end.
class OV_APPLICATION_API OvCategoriesMetadata
{
public:
  OvCategoriesMetadata();
  OvCategoriesMetadata(const OvCategoriesMetadata& other);
  OvCategoriesMetadata& operator=(const OvCategoriesMetadata& other);
  virtual ~OvCategoriesMetadata();

  // The record of the name, made when missing; recomputed on every call so that palette
  // colours follow the current palette.
  OvCategoryMetadata* getCategoryMetadata(const std::string& name) const;

  const std::string& getDefaultMetadata() const { return mDefaultMetadata; }
  // Recomputes every record.
  void setDefaultMetadata(const std::string& metadata);
  // Erases the records; the default metadata stays.
  void clear();

private:
  std::string mDefaultMetadata;
  mutable std::map<std::string, OvCategoryMetadata> mCategories;
};

} // namespace OvApplication
