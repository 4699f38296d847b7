#include "PropertyEditors/OvCategoriesMetadata.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

namespace OvApplication {
namespace {

TEST(OvCategoriesMetadataTest, RecordsAreMadeOnceAndFallBackToTheDefault)
{
  OvCategoriesMetadata categories;
  OvCategoryMetadata* record = categories.getCategoryMetadata("Rendering");
  EXPECT_EQ(categories.getCategoryMetadata("Rendering"), record);
  EXPECT_EQ(record->getDisplayName(), "");
  EXPECT_EQ(record->getDisplayOrder(), 0.0);
  const QPalette palette = QGuiApplication::palette();
  EXPECT_EQ(record->getBackgroundColor(), QColor(palette.color(QPalette::WindowText).name()));
  EXPECT_EQ(record->getFontColor(), QColor(palette.color(QPalette::Base).name()));

  // The default reaches existing records at once; own values win over it.
  categories.setDefaultMetadata("displayorder=5;backgroundcolor=#102030;displayname=Group;");
  EXPECT_EQ(record->getDisplayOrder(), 5.0);
  EXPECT_EQ(record->getBackgroundColor(), QColor(0x10, 0x20, 0x30));
  record->setMetadata("displayorder=2;fontcolor=red;");
  EXPECT_EQ(record->getDisplayOrder(), 2.0);
  EXPECT_EQ(record->getFontColor(), QColor(Qt::red));
  EXPECT_EQ(record->getDisplayName(), "Group");

  // A text that is no number counts as absent; a colour Qt does not read is invalid.
  record->setMetadata("displayorder=abc;backgroundcolor=notacolour;");
  EXPECT_EQ(record->getDisplayOrder(), 5.0);
  EXPECT_FALSE(record->getBackgroundColor().isValid());
  OvCategoriesMetadata bare;
  bare.getCategoryMetadata("x")->setMetadata("displayorder=abc;");
  EXPECT_EQ(bare.getCategoryMetadata("x")->getDisplayOrder(), 0.0);

  categories.clear();
  EXPECT_EQ(categories.getDefaultMetadata(), "displayorder=5;backgroundcolor=#102030;displayname=Group;");
  EXPECT_EQ(categories.getCategoryMetadata("Later")->getDisplayOrder(), 5.0);
}

TEST(OvCategoriesMetadataTest, CopiesAreIndependent)
{
  OvCategoriesMetadata source;
  source.getCategoryMetadata("A")->setMetadata("displayname=Alpha;");
  OvCategoriesMetadata copy(source);
  copy.getCategoryMetadata("A")->setMetadata("displayname=Changed;");
  EXPECT_EQ(source.getCategoryMetadata("A")->getDisplayName(), "Alpha");
  OvCategoriesMetadata assigned;
  assigned = source;
  assigned.setDefaultMetadata("displayorder=3;");
  EXPECT_EQ(source.getCategoryMetadata("A")->getDisplayOrder(), 0.0);
  EXPECT_EQ(assigned.getCategoryMetadata("A")->getDisplayName(), "Alpha");
  EXPECT_EQ(assigned.getCategoryMetadata("A")->getDisplayOrder(), 3.0);
}

} // namespace
} // namespace OvApplication
