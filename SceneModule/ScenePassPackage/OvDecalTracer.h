#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"

#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvDestroyingPointer.h"
#include "ObjectPackage/OvObject.h"

namespace OvGraphics {
class OvShader;
}

namespace OvScene {

class OvDecal;
class OvDecalParameters;
class OvGroupNode;

// Lays a continuous band of decals along a path its caller samples point by point: begin at
// a point with a direction and a normal, continue with each new point, end. This class holds
// the state, the settings and the protocol; the flat decal tracer lays the decals. Every
// decal is a child of the group node, in that node's frame.
//
// The tracer owns its two parameter sets; the group node and the shader are not owned. Not
// copied, not streamed. Rendering thread only.
class OV_SCENE_API OvDecalTracer : public OvFoundation::OvObject
{
public:
  // False while tracing or without a group node.
  virtual bool beginTrace(const OvFoundation::OvVec3<double>& position, const OvFoundation::OvVec3<double>& direction,
                          const OvFoundation::OvVec3<double>& normal, double length);
  // False while not tracing.
  virtual bool continueTrace(const OvFoundation::OvVec3<double>& position, const OvFoundation::OvVec3<double>& normal);
  // False while not tracing; ends the current strip.
  virtual bool endTrace(double length);
  bool isTracing() const { return mTracing; }

  const OvFoundation::OvVec3<double>& getAngleThreshold() const { return mAngleThreshold; }
  void setAngleThreshold(const OvFoundation::OvVec3<double>& threshold) { mAngleThreshold = threshold; }
  const OvFoundation::OvVec3<double>& getDecalsSize() const { return mDecalsSize; }
  void setDecalsSize(const OvFoundation::OvVec3<double>& size) { mDecalsSize = size; }
  const OvDecalParameters* getDecalsParameters() const { return mDecalsParameters.get(); }
  // Copies the values into the owned set; null is ignored.
  void setDecalsParameters(const OvDecalParameters* parameters);
  const OvDecalParameters* getTransitionDecalsParameters() const { return mTransitionDecalsParameters.get(); }
  void setTransitionDecalsParameters(const OvDecalParameters* parameters);
  const OvGraphics::OvShader* getShader() const { return mShader; }
  void setShader(const OvGraphics::OvShader* shader) { mShader = shader; }
  const OvGroupNode* getGroupNode() const { return mGroupNode; }
  // Ignored while tracing.
  void setGroupNode(const OvGroupNode* node);
  const OvDecal* getCurrentDecal() const { return mCurrentDecal; }

  static OvDecalTracer* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvDecalTracer*>(object); }
  OV_CLASS_REGISTRATION(OvDecalTracer)

protected:
  // Both parameter sets are required and copied.
  OvDecalTracer(const OvFoundation::OvVec3<double>& angleThreshold, const OvFoundation::OvVec3<double>& decalsSize,
                const OvDecalParameters* decalsParameters, const OvDecalParameters* transitionDecalsParameters,
                const OvGraphics::OvShader* shader);
  ~OvDecalTracer() override;

  // Into [-π, π] by whole turns.
  static double modAngle(double angle);
  // The absolute wrapped differences between the Euler angles of the two frames (rows
  // -side, normal, direction), the first two exchanged.
  static OvFoundation::OvVec3<double>
  getAngle(const OvFoundation::OvVec3<double>& directionA, const OvFoundation::OvVec3<double>& sideA,
           const OvFoundation::OvVec3<double>& normalA, const OvFoundation::OvVec3<double>& directionB,
           const OvFoundation::OvVec3<double>& sideB, const OvFoundation::OvVec3<double>& normalB);

  OvGroupNode* mGroupNode = nullptr;
  OvDecal* mCurrentDecal = nullptr;
  bool mCurrentDecalWasManaged = false;
  OvFoundation::OvVec3<double> mLastPoint{0.0, 0.0, 0.0};
  OvFoundation::OvVec3<double> mStripStartDirection{0.0, 0.0, 0.0};
  OvFoundation::OvVec3<double> mStripStartNormal{0.0, 0.0, 0.0};
  OvFoundation::OvVec3<double> mStripStartPoint{0.0, 0.0, 0.0};
  OvFoundation::OvVec3<double> mLastDirection{0.0, 0.0, 0.0};
  OvFoundation::OvVec3<double> mLastNormal{0.0, 0.0, 0.0};
  OvFoundation::OvVec3<double> mAngleThreshold;
  OvFoundation::OvVec3<double> mDecalsSize;
  OvFoundation::OvDestroyingPointer<OvDecalParameters> mDecalsParameters;
  OvFoundation::OvDestroyingPointer<OvDecalParameters> mTransitionDecalsParameters;
  const OvGraphics::OvShader* mShader = nullptr;
  bool mTracing = false;

private:
  OvDecalTracer(const OvDecalTracer&) = delete;
  OvDecalTracer& operator=(const OvDecalTracer&) = delete;
};

} // namespace OvScene
