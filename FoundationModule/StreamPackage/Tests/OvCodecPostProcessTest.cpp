/*
 * Checks that cloning or assigning a reference-counted post-process carries its load attribute
 * over while each object keeps its own count, and that a clone still runs the derived processing
 * step.
 */
#include "StreamPackage/OvCodecPostProcess.h"

#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvRCPointer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace OvFoundation;

namespace {

class OvMarkingPostProcess : public OvCodecPostProcess
{
public:
  OvMarkingPostProcess() = default;
  using OvCodecPostProcess::operator=;
  OvCodecPostProcess* clone() const override { return new OvMarkingPostProcess(*this); }
  bool process(std::vector<OvObject*>& objects) override
  {
    // A null entry makes the call visible in the list's size without creating an object to
    // destroy.
    objects.push_back(nullptr);
    return true;
  }
};

// Index must be 0 or 1. The static storage gives each a stable, distinct address to compare; no
// attribute is constructed there, so the result must not be dereferenced.
OvLoadAttribute* fakeAttribute(int index)
{
  alignas(16) static char storage[2][16];
  return reinterpret_cast<OvLoadAttribute*>(storage[index]);
}

} // namespace

TEST(OvCodecPostProcessTest, CopiesTakeTheAttributeButNeverTheCount)
{
  OvRCPointer<OvCodecPostProcess> original(new OvMarkingPostProcess());
  EXPECT_EQ(nullptr, original->getLoadAttribute());
  original->setLoadAttribute(fakeAttribute(0));
  OvRCPointer<OvCodecPostProcess> second(original);
  EXPECT_EQ(2u, original->getNbReferences());

  // The source's count is 2 here, so a count copied along with the attribute could not give 1.
  OvRCPointer<OvCodecPostProcess> copy(original->clone());
  EXPECT_EQ(1u, copy->getNbReferences());
  EXPECT_EQ(fakeAttribute(0), copy->getLoadAttribute());

  OvMarkingPostProcess assigned;
  // Starting from the other address shows that the assignment really replaces the attribute.
  assigned.setLoadAttribute(fakeAttribute(1));
  // The source has two owners; the target keeps its own count of none.
  assigned = static_cast<const OvMarkingPostProcess&>(*original);
  EXPECT_EQ(fakeAttribute(0), assigned.getLoadAttribute());
  EXPECT_EQ(0u, assigned.getNbReferences());

  std::vector<OvObject*> objects;
  EXPECT_TRUE(copy->process(objects));
  EXPECT_EQ(1u, objects.size());
}
