#pragma once

#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvNode.h"
#include "SceneGraphPackage/OvNodeDecorator.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"

#include "ResourcePackage/OvIntersected.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvRay.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "SceneTypesPackage/OvGraphicsLibrary.h"
#include "SystemPackage/OvModuleManager.h"

#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sstream>
#include <string>
#include <vector>

namespace OvScene {
namespace Testing {

// An object-file encoding that a round trip goes through: its name for the trace, and the
// save and load of one object in it (OvObjectFilesInMemory.h).
struct OvObjectFileEncoding
{
  const char* name;
  std::string (*save)(const OvFoundation::OvObject* object);
  OvFoundation::OvObject* (*load)(const std::string& bytes);
};

// Every encoding the stored scenes use.
inline constexpr OvObjectFileEncoding cObjectFileEncodings[] = {
    {"K3 text", &OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>,
     &OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>},
    {"K3 binary", &OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>,
     &OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3BinaryStream>},
    {"K4 text", &OvFoundation::Testing::saveToMemory<OvFoundation::OvK4TextStream>,
     &OvFoundation::Testing::loadFromMemory<OvFoundation::OvK4TextStream>},
};

// Starts every registered module (the scene library with its scene classes) once for the
// test program.
class OvSceneGraphEnvironment : public ::testing::Environment
{
public:
  void SetUp() override
  {
    // The GPU is read at start, as a host that opens GL contexts of its own asks: the hook
    // loads Mesa's driver, which stays loaded to process end, so that the leak checker sees
    // the driver's own allocations as reachable.
    OvGraphics::OvGraphicsLibrary::setGPUInformationReadAtStart(true);
    OvFoundation::Engine::initialize();
    for (const char* name : {"swrast_dri.so", "kms_swrast_dri.so", "libgallium_dri.so"})
      dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
  void TearDown() override { OvFoundation::Engine::finalize(); }
};

// A leaf with a finite box as its bound; counts the live instances.
class OvBoxNode : public OvNode
{
public:
  static OvBoxNode* create(const OvFoundation::OvVec3<double>& center = OvFoundation::OvVec3<double>(0, 0, 0),
                           double size = 1.0)
  {
    OvBoxNode* node = new OvBoxNode(center, size);
    node->initialize();
    return node;
  }
  void setBox(const OvFoundation::OvVec3<double>& center, double size)
  {
    *mBound = OvFoundation::OvBox<double>(center, OvFoundation::OvVec3<double>(size, size, size));
    invalidateBound();
  }
  // Renders its name into the log, when it has one.
  void render(OvNodeRendererContext&) override
  {
    if (mLog != nullptr)
      *mLog += getName() + " ";
  }
  std::string* mLog = nullptr;
  static int msLive;

protected:
  OvBoxNode(const OvFoundation::OvVec3<double>& center, double size)
  {
    mBound = new OvFoundation::OvBox<double>(center, OvFoundation::OvVec3<double>(size, size, size));
    ++msLive;
  }
  ~OvBoxNode() override { --msLive; }
};

// A decorator with a type of its own ("OvTestDecorator", any node), registered for the
// duration of a test by OvDecoratorTypeScope; counts the live instances.
class OvTestDecorator : public OvNodeDecorator
{
public:
  static OvTestDecorator* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvTestDecorator*>(object); }
  const OvFoundation::OvType& getObjectType() const override { return *msTestType; }
  OvNodeInterface* clone(bool recursive) const override
  {
    OvTestDecorator* copy = cast(OvNodeDecorator::clone(recursive));
    if (copy != nullptr)
      copy->mTag = mTag;
    return copy;
  }
  using OvNodeDecorator::setDecoratedNode;

  int mTag = 0;
  static OvFoundation::OvType* msTestType;
  static int msLive;

  OvTestDecorator() { ++msLive; }

protected:
  ~OvTestDecorator() override { --msLive; }
};

class OvDecoratorTypeScope
{
public:
  OvDecoratorTypeScope()
  {
    OvTestDecorator::msTestType =
        new OvFoundation::OvType("OvTestDecorator", const_cast<OvFoundation::OvType*>(&OvNodeDecorator::getType()), 0);
    OvTestDecorator::msTestType->setObjectFactoryMethod(
        []() -> OvFoundation::OvObject* { return new OvTestDecorator; });
  }
  ~OvDecoratorTypeScope()
  {
    delete OvTestDecorator::msTestType;
    OvTestDecorator::msTestType = nullptr;
  }
};

inline OvTestDecorator* decorate(OvNodeInterface* node)
{
  return OvTestDecorator::cast(OvNodeDecorator::create(*OvTestDecorator::msTestType, node));
}

// A leaf of a type of its own ("OvPickLeaf", registered while an OvPickLeafTypeScope lives)
// whose ray method hits at the centre of its box, logs its name and keeps what it saw.
class OvPickLeaf : public OvBoxNode
{
public:
  static OvPickLeaf* make(const std::string& name, const OvFoundation::OvVec3<double>& center,
                          std::vector<std::string>& log)
  {
    OvPickLeaf* leaf = new OvPickLeaf(center);
    leaf->setName(name);
    leaf->mTested = &log;
    leaf->initialize();
    return leaf;
  }
  const OvFoundation::OvType& getObjectType() const override { return *msTestType; }
  // Counts the reads of the bound.
  const OvFoundation::OvVolume<double>& getBound() const override
  {
    ++mBoundReads;
    return OvBoxNode::getBound();
  }
  mutable int mBoundReads = 0;

  static void rayIntersect(OvRayIntersectVisitor& visitor, const OvNodeInterface* node)
  {
    const OvPickLeaf* leaf = static_cast<const OvPickLeaf*>(node);
    leaf->mTested->push_back(leaf->getName());
    leaf->mLastRay = visitor.getRay();
    leaf->mLastScenePass =
        visitor.getNodeRendererContext() != nullptr ? visitor.getNodeRendererContext()->getScenePass() : nullptr;
    leaf->mLastSceneView =
        visitor.getNodeRendererContext() != nullptr ? visitor.getNodeRendererContext()->getSceneView() : nullptr;
    const double distance = (leaf->mCenter - visitor.getRay().getOrigin()).getLength();
    OvGraphics::OvIntersectionContext& context = visitor.editIntersectionContext();
    if (context.isNearestOnly() && !(distance < context.maxDistance))
      return;
    context.maxDistance = distance;
    OvGraphics::OvIntersected* record = OvGraphics::OvIntersected::create();
    record->setDistance(float(distance));
    visitor.editIntersectedObjects().push_back(record);
  }

  static OvFoundation::OvType* msTestType;
  std::vector<std::string>* mTested = nullptr;
  OvFoundation::OvVec3<double> mCenter;
  // What the last test saw: the ray and the renderer context's scene pass and scene view.
  mutable OvFoundation::OvRay<double> mLastRay;
  mutable const OvScenePass* mLastScenePass = nullptr;
  mutable const OvSceneView* mLastSceneView = nullptr;

protected:
  explicit OvPickLeaf(const OvFoundation::OvVec3<double>& center)
    : OvBoxNode(center, 1.0)
    , mCenter(center)
  {
  }
};

class OvPickLeafTypeScope
{
public:
  OvPickLeafTypeScope()
  {
    OvPickLeaf::msTestType =
        new OvFoundation::OvType("OvPickLeaf", const_cast<OvFoundation::OvType*>(&OvNode::getType()), 0);
    OvRayIntersectVisitor::insertMethod(&OvPickLeaf::rayIntersect, *OvPickLeaf::msTestType);
  }
  ~OvPickLeafTypeScope()
  {
    OvRayIntersectVisitor::removeMethod(*OvPickLeaf::msTestType);
    delete OvPickLeaf::msTestType;
    OvPickLeaf::msTestType = nullptr;
  }
};

using OvFoundation::Testing::loadFromMemory;
using OvFoundation::Testing::saveToMemory;

} // namespace Testing
} // namespace OvScene
