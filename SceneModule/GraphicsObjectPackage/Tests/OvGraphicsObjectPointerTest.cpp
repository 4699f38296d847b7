/*
 * Checks that OvGraphicsObjectPointer counts one reference for each holder and ends the object
 * when the last one lets go. The tests compare getNbReferences with the expected number of
 * holders, and an OvObjectEndWatch made before the objects tells which of them have ended.
 * Copying, moving, self-assignment, release and pointers to const are covered.
 */
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvMaterial.h"
#include "ObjectPackage/OvObjectEndWatch.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

namespace OvGraphicsObjectPointerTestCases {

using namespace OvGraphics;
using OvFoundation::OvObjectEndWatch;

typedef OvGraphicsObjectPointer<OvMaterial> OvMaterialPointer;

// Compares addresses without reading through the pointer, so it can be asked about an object that
// is already gone.
bool hasEnded(const OvObjectEndWatch& watch, const OvGraphicsObject* object)
{
  for (const auto& ended : watch.getEnded())
    if (ended.first == object)
      return true;
  return false;
}

TEST(OvGraphicsObjectPointerTest, TheLastHolderEndsTheObjectAndOnlyThen)
{
  OvObjectEndWatch watch;
  OvMaterial* material = OvMaterial::create();
  {
    OvMaterialPointer first(material);
    EXPECT_EQ(material->getNbReferences(), 1);
    {
      OvMaterialPointer copy(first);
      OvMaterialPointer assigned;
      assigned = copy;
      // first, copy and assigned hold the object, which makes three; the end of the inner block
      // takes two away.
      EXPECT_EQ(material->getNbReferences(), 3);
    }
    EXPECT_FALSE(hasEnded(watch, material));
    EXPECT_EQ(material->getNbReferences(), 1);
  }
  EXPECT_TRUE(hasEnded(watch, material));
}

TEST(OvGraphicsObjectPointerTest, AHolderOutsideThePointersKeepsTheObject)
{
  OvObjectEndWatch watch;
  OvMaterial* material = OvMaterial::create();
  // This reference has no pointer behind it. Inside the block the count is 2, and the pointer's
  // end brings it back to 1, which keeps the object.
  material->addReference();
  {
    OvMaterialPointer pointer(material);
  }
  EXPECT_FALSE(hasEnded(watch, material));
  EXPECT_EQ(material->getNbReferences(), 1);
  material->removeReference();
  // removeReference brings the count to zero but ends nothing itself, so destroy has to follow.
  material->destroy(true);
  EXPECT_TRUE(hasEnded(watch, material));
}

TEST(OvGraphicsObjectPointerTest, MovingAndResettingCountOnce)
{
  OvObjectEndWatch watch;
  OvMaterial* material = OvMaterial::create();
  OvMaterialPointer first(material);
  OvMaterialPointer moved(std::move(first));
  EXPECT_TRUE(first == nullptr);
  EXPECT_EQ(moved.get(), material);
  EXPECT_EQ(material->getNbReferences(), 1);

  OvMaterial* other = OvMaterial::create();
  OvMaterialPointer target(other);
  // target was the sole holder of other, so taking over material ends other, while the count of
  // material stays at 1.
  target = std::move(moved);
  EXPECT_TRUE(hasEnded(watch, other));
  EXPECT_FALSE(moved);
  EXPECT_EQ(material->getNbReferences(), 1);
  OvMaterialPointer& alias = target;
  // alias is target itself: a move or copy onto itself, and a reset to the object already held,
  // must not drop the only reference on the way.
  target = std::move(alias);
  target = alias;
  target.reset(material);
  EXPECT_EQ(material->getNbReferences(), 1);
  EXPECT_FALSE(hasEnded(watch, material));

  std::vector<OvMaterialPointer> many;
  for (int i = 0; i < 40; ++i)
    many.push_back(target);
  // 40 copies and target make 41, whatever the vector copied or moved while it grew.
  EXPECT_EQ(material->getNbReferences(), 41);
  many.clear();
  EXPECT_EQ(material->getNbReferences(), 1);

  // release hands the reference over: the pointer no longer ends the object.
  OvMaterial* released = target.release();
  EXPECT_TRUE(target == nullptr);
  EXPECT_EQ(released->getNbReferences(), 1);
  target.reset();
  EXPECT_FALSE(hasEnded(watch, material));
  // adopted raises the count to 2. Removing the released reference by hand leaves adopted as the
  // sole holder, so its reset ends the object.
  OvMaterialPointer adopted(released);
  released->removeReference();
  adopted.reset();
  EXPECT_TRUE(hasEnded(watch, material));
}

TEST(OvGraphicsObjectPointerTest, ConstPointersEndTheObjectTooAndOnlyTestsConvert)
{
  OvObjectEndWatch watch;
  OvMaterial* material = OvMaterial::create();
  {
    OvGraphicsObjectPointer<const OvMaterial> pointer(material);
    EXPECT_TRUE(pointer);
    EXPECT_TRUE(pointer != nullptr);
    EXPECT_TRUE(nullptr != pointer);
  }
  EXPECT_TRUE(hasEnded(watch, material));
  // A test in a condition is allowed, but a silent conversion to bool or to a raw pointer must not
  // compile.
  static_assert(!std::is_convertible<OvMaterialPointer, bool>::value, "");
  static_assert(!std::is_convertible<OvMaterialPointer, OvMaterial*>::value, "");
}

} // namespace OvGraphicsObjectPointerTestCases
