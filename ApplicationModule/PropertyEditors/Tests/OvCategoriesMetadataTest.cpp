/*
 * Checks how per-category display settings are looked up, defaulted and copied. A collection hands
 * out one record per category name, and each getter on a record answers from the record's own text
 * first, then from the collection's default text, then from a built-in fallback. The fallback
 * colours come from the application palette at the moment of a lookup, so the tests look a
 * category up again after changing the palette. The palette is shared by the whole application, so
 * the test that changes it puts the old one back.
 */
#include "PropertyEditors/OvCategoriesMetadata.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

namespace OvApplication {
namespace {

TEST(OvCategoriesMetadataTest, RecordsAreMadeOnceAndFallBackToTheDefault)
{
  OvCategoriesMetadata categories;
  // The pointer is kept and read through for most of the test, so every later expectation also
  // shows that setting the default or the record's own text changes this same record.
  OvCategoryMetadata* record = categories.getCategoryMetadata("Rendering");
  EXPECT_EQ(categories.getCategoryMetadata("Rendering"), record);
  EXPECT_EQ(record->getDisplayName(), "");
  EXPECT_EQ(record->getDisplayOrder(), 0.0);
  const QPalette palette = QGuiApplication::palette();
  // The expected colour goes through name(), which gives "#rrggbb" without alpha, so the
  // comparison is between opaque colours.
  EXPECT_EQ(record->getBackgroundColor(), QColor(palette.color(QPalette::WindowText).name()));
  EXPECT_EQ(record->getFontColor(), QColor(palette.color(QPalette::Base).name()));

  // The default reaches existing records at once; own values win over it.
  categories.setDefaultMetadata("displayorder=5;backgroundcolor=#102030;displayname=Group;");
  EXPECT_EQ(record->getDisplayOrder(), 5.0);
  EXPECT_EQ(record->getBackgroundColor(), QColor(0x10, 0x20, 0x30));
  record->setMetadata("displayorder=2;fontcolor=red;");
  EXPECT_EQ(record->getDisplayOrder(), 2.0);
  EXPECT_EQ(record->getFontColor(), QColor(Qt::red));
  // The record's own text now has an order and a font colour but no display name, so the name
  // still comes from the default.
  EXPECT_EQ(record->getDisplayName(), "Group");

  // A text that is no number counts as absent; a colour Qt does not read is invalid.
  record->setMetadata("displayorder=abc;backgroundcolor=notacolour;");
  EXPECT_EQ(record->getDisplayOrder(), 5.0);
  // The two bad values differ: the order "abc" falls back to the default's 5, while the unreadable
  // colour hides the default #102030.
  EXPECT_FALSE(record->getBackgroundColor().isValid());
  OvCategoriesMetadata bare;
  bare.getCategoryMetadata("x")->setMetadata("displayorder=abc;");
  EXPECT_EQ(bare.getCategoryMetadata("x")->getDisplayOrder(), 0.0);

  // Clearing drops the records but not the default text, so a category first looked up afterwards
  // still gets order 5.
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
  // A default set on the assigned collection must not reach the source, whose record still answers
  // 0.
  assigned.setDefaultMetadata("displayorder=3;");
  EXPECT_EQ(source.getCategoryMetadata("A")->getDisplayOrder(), 0.0);
  EXPECT_EQ(assigned.getCategoryMetadata("A")->getDisplayName(), "Alpha");
  EXPECT_EQ(assigned.getCategoryMetadata("A")->getDisplayOrder(), 3.0);
}

// A record made by itself is white on black in order 0; one looked up in a collection takes the
// colours of the palette as it is at each lookup, until a key gives them.
TEST(OvCategoriesMetadataTest, FallbackColoursFollowTheApplicationPalette)
{
  const OvCategoryMetadata alone;
  OvCategoryMetadata copy(alone);
  EXPECT_EQ(copy.getBackgroundColor(), QColor(Qt::white));
  EXPECT_EQ(copy.getFontColor(), QColor(Qt::black));
  EXPECT_EQ(copy.getDisplayOrder(), 0.0);
  EXPECT_EQ(copy.getDisplayName(), "");

  const QPalette previous = QGuiApplication::palette();
  OvCategoriesMetadata categories;
  OvCategoryMetadata* record = categories.getCategoryMetadata("Light");
  QPalette palette = previous;
  palette.setColor(QPalette::WindowText, QColor(0x12, 0x34, 0x56));
  palette.setColor(QPalette::Base, QColor(0xab, 0xcd, 0xef));
  QGuiApplication::setPalette(palette);
  EXPECT_EQ(categories.getCategoryMetadata("Light"), record);
  EXPECT_EQ(record->getBackgroundColor(), QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(record->getFontColor(), QColor(0xab, 0xcd, 0xef));
  record->setMetadata("fontcolor=#010203;");
  // This lookup refreshes the fallback colours; the font colour given by key must survive it.
  categories.getCategoryMetadata("Light");
  EXPECT_EQ(record->getFontColor(), QColor(1, 2, 3));
  EXPECT_EQ(record->getBackgroundColor(), QColor(0x12, 0x34, 0x56));
  QGuiApplication::setPalette(previous);
  categories.getCategoryMetadata("Light");
  EXPECT_EQ(record->getBackgroundColor(), QColor(previous.color(QPalette::WindowText).name()));
}

} // namespace
} // namespace OvApplication
