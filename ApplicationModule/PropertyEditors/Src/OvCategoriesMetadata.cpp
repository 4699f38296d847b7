/*
 * Turns the metadata text of attribute categories into a display name, two colours and a display
 * order. A key is looked up first in the category's own text, then in the default text that
 * OvCategoriesMetadata passes on to its records, and setting either text works out all four values
 * again.
 */
#include "PropertyEditors/OvCategoriesMetadata.h"

#include "ObjectPackage/OvMetaDataHelper.h"

#include <QGuiApplication>
#include <QPalette>

namespace OvApplication {

using OvFoundation::OvMetaDataHelper;

namespace {

// The value of the key in the own text, else in the default text; false when neither has it.
bool findString(const std::string& own, const std::string& fallback, const std::string& key, std::string& value)
{
  return OvMetaDataHelper::getStringValueRef(own, key, value) ||
         OvMetaDataHelper::getStringValueRef(fallback, key, value);
}

} // namespace

OvCategoryMetadata::OvCategoryMetadata()
  : mBackgroundColor(Qt::white)
  , mFontColor(Qt::black)
  , mDisplayOrder(0.0)
{
}

OvCategoryMetadata::OvCategoryMetadata(const OvCategoryMetadata& other) = default;
OvCategoryMetadata& OvCategoryMetadata::operator=(const OvCategoryMetadata& other) = default;
OvCategoryMetadata::~OvCategoryMetadata() = default;

void OvCategoryMetadata::setMetadata(const std::string& metadata)
{
  // setDefaultMetadata passes mMetadata itself here, so a self-assignment is left out.
  if (&metadata != &mMetadata)
    mMetadata = metadata;
  const QPalette palette = QGuiApplication::palette();
  const QColor windowText = palette.color(QPalette::WindowText);
  const QColor base = palette.color(QPalette::Base);

  std::string value;
  mDisplayName = findString(mMetadata, mDefaultMetadata, "displayname", value) ? value : std::string();
  // Without colours in the text the category is shown in reverse: window text colour behind, base
  // colour for the letters. name() gives only #RRGGBB, which drops any transparency of the palette
  // colour.
  mBackgroundColor = findString(mMetadata, mDefaultMetadata, "backgroundcolor", value)
                         ? QColor(QString::fromUtf8(value.c_str()))
                         : QColor(windowText.name());
  mFontColor = findString(mMetadata, mDefaultMetadata, "fontcolor", value) ? QColor(QString::fromUtf8(value.c_str()))
                                                                           : QColor(base.name());
  double order = 0.0;
  if (OvMetaDataHelper::getNumericValueRef(mMetadata, "displayorder", order) ||
      OvMetaDataHelper::getNumericValueRef(mDefaultMetadata, "displayorder", order))
    mDisplayOrder = order;
  else
    mDisplayOrder = 0.0;
}

void OvCategoryMetadata::setDefaultMetadata(const std::string& metadata)
{
  mDefaultMetadata = metadata;
  setMetadata(mMetadata);
}

OvCategoriesMetadata::OvCategoriesMetadata() = default;
OvCategoriesMetadata::OvCategoriesMetadata(const OvCategoriesMetadata& other) = default;
OvCategoriesMetadata& OvCategoriesMetadata::operator=(const OvCategoriesMetadata& other) = default;
OvCategoriesMetadata::~OvCategoriesMetadata() = default;

// The record is made on first request, so the result is not null; it points into mCategories, and
// clear or destruction ends it.
OvCategoryMetadata* OvCategoriesMetadata::getCategoryMetadata(const std::string& name) const
{
  OvCategoryMetadata& record = mCategories[name];
  record.setDefaultMetadata(mDefaultMetadata);
  return &record;
}

void OvCategoriesMetadata::setDefaultMetadata(const std::string& metadata)
{
  mDefaultMetadata = metadata;
  for (auto& entry : mCategories)
    entry.second.setDefaultMetadata(mDefaultMetadata);
}

// Category items keep pointers to these records, so the rows built with them must be gone before
// this is called.
void OvCategoriesMetadata::clear()
{
  mCategories.clear();
}

} // namespace OvApplication
