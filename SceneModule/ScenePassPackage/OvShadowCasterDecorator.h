#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "SceneGraphPackage/OvNodeDecorator.h"

#include "MathPackage/OvVec3.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace OvGraphics {
class OvAttributeArray;
class OvGeometry;
class OvPrimitive;
class OvShader;
class OvShapeCommand;
class OvTransform;
} // namespace OvGraphics

namespace OvScene {

class OvShadowLightNode;

// Makes a shape node cast stencil shadow volumes. For every shadow light node of its scene
// it builds, from the first primitive of the shape's geometry: a closed (welded) triangle
// list with planes and edge adjacency (once per topology; the planes again after the
// geometry signals a bound change), the silhouette seen from the light, the volume (one quad
// per silhouette edge extruded to infinity away from the light, in homogeneous "P4f"
// positions), optional caps, and a line geometry of the silhouette. The volume and the
// silhouette can also be shown in the normal rendering (dark red, green lines).
//
// Volumes of up to 65,536 vertices and caps of up to 65,535 vertices use 16-bit indices;
// beyond, the buffers switch to 32-bit indices (the volume's overflow is still reported).
// An edge shared by more than two triangles is reported once per build. Owns one record per
// light (both geometries and commands); holds one reference on its transform and on the
// two shared shaders. Rendering thread only.
class OV_SCENE_API OvShadowCasterDecorator : public OvNodeDecorator
{
public:
  struct OvTriangle
  {
    OvFoundation::OvVec3<double> normal;
    double offset = 0.0;
    uint32_t vertices[3] = {0, 0, 0};
    uint32_t adjacent[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  };

  // What one light asks of the caster: its volume and silhouette geometries and the
  // commands that show them.
  struct OV_SCENE_API OvShadowInformation
  {
    OvShadowInformation();
    ~OvShadowInformation();
    OvShadowInformation(const OvShadowInformation&) = delete;
    OvShadowInformation& operator=(const OvShadowInformation&) = delete;

    OvGraphics::OvShapeCommand* volumeCommand = nullptr;
    OvGraphics::OvShapeCommand* outlineCommand = nullptr;
    OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvGeometry> volumeGeometry;
    OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvGeometry> outlineGeometry;
  };

  OvShadowCasterDecorator();

  bool isVolumeVisible() const { return mVolumeVisible; }
  void setVolumeVisible(bool visible) { mVolumeVisible = visible; }
  bool isOutlineVisible() const { return mOutlineVisible; }
  void setOutlineVisible(bool visible) { mOutlineVisible = visible; }

  // Brings the triangle list up to date and rebuilds silhouette, volume and (with caps) the
  // caps for the light; answers the light's volume geometry and the transform, which then
  // holds the decorated node's world frame. Without caps the caps primitive is hidden.
  void updateShadowInformation(OvShadowLightNode& light, OvGraphics::OvGeometry*& volume,
                               OvGraphics::OvTransform*& transform, bool caps);
  // Nothing when the light has no record.
  void removeShadowInformation(OvShadowLightNode& light);
  // Every update rebuilds the volume anyway: these change nothing further.
  void invalidateShadowInformation(OvShadowLightNode&) {}
  void invalidateShadowInformations() {}
  // Marks the planes out of date (the topology is kept).
  void vertexBufferModified() { mPlanesCurrent = false; }

  // How many times the world point lies inside the light's shadow volume of this caster: the
  // triangles lit by the light that the segment from the point to the light passes through,
  // as last updated for the light. A view whose near plane lies in a volume adds this count
  // to the stencil before the volume's faces are counted.
  unsigned getShadowVolumeCount(const OvShadowLightNode& light, const OvFoundation::OvVec3<double>& point) const;

  const std::vector<OvTriangle>& getTriangles() const { return mTriangles; }
  bool isTriangleListBuilt() const { return mTriangleListBuilt; }
  // Null when the light has no record.
  const OvShadowInformation* getShadowInformation(const OvShadowLightNode& light) const;
  const OvGraphics::OvTransform& getTransform() const { return *mTransform; }

  // The shared shaders, each made on first use.
  static OvGraphics::OvShader* getShadowShader();
  static OvGraphics::OvShader* getOutlineShader();
  // Drops the class's references on the shared shaders and forgets them.
  static void finalizeGraphicsObjects();

  void render(OvNodeRendererContext& context) override;
  // Connects the geometry's bound signal and registers with the scene's shadow lights.
  void initialize() override;
  void finalize(bool recursive) override;
  // Leaves the shadow lights of a former scene and registers with those of the new one.
  void setScene(OvNodeInterface* scene) override;

  static OvShadowCasterDecorator* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvShadowCasterDecorator*>(object);
  }
  OV_CLASS_REGISTRATION(OvShadowCasterDecorator)

protected:
  // Unregisters from every light that holds it and frees the records.
  ~OvShadowCasterDecorator() override;

  // Class version 0, then the node decorator's record; nothing of the caster's own state.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  void buildTriangleList();
  void updateTrianglesPlanes();
  void buildOutline(const OvShadowLightNode& light, std::vector<int>& outline, unsigned& litCount);
  void buildShadowVolume(const OvShadowLightNode& light, const std::vector<int>& outline);
  void buildCaps(const OvShadowLightNode& light, unsigned litCount);
  void getClosedPrimitive(const OvGraphics::OvPrimitive& primitive, std::vector<unsigned>& indices) const;
  OvShadowInformation& editShadowInformation(OvShadowLightNode& light);
  static OvGraphics::OvGeometry* createShadowGeometry();
  static OvGraphics::OvGeometry* createOutlineGeometry();
  // Pairs one triangle against the whole list by linear search.
  void findTriangleAdjacency(OvTriangle& triangle);

private:
  friend class OvShadowLightNode;
  OvShadowCasterDecorator(const OvShadowCasterDecorator&) = delete;
  OvShadowCasterDecorator& operator=(const OvShadowCasterDecorator&) = delete;

  const OvGraphics::OvPrimitive* getCasterPrimitive() const;
  OvGraphics::OvGeometry* editDecoratedGeometry() const;
  // The light's world position in the decorated node's local frame.
  OvFoundation::OvVec3<double> getLocalLightPosition(const OvShadowLightNode& light) const;
  // Whether the winding runs clockwise, the primitive's face mode turned by a mirroring frame.
  bool isClockwise(const OvGraphics::OvPrimitive& primitive) const;
  OvFoundation::OvVec3<double> getPosition(uint32_t index) const;
  void computePlane(OvTriangle& triangle, bool clockwise, bool singlePrecision) const;
  void registerWithSceneLights();
  void connectGeometry();
  void disconnectGeometry();
  static void registerDecorator();
  static void unregisterDecorator();

  static OvGraphics::OvShader* msShadowShader;
  static OvGraphics::OvShader* msOutlineShader;

  std::map<OvShadowLightNode*, OvShadowInformation*> mShadowInformations;
  // The lights that hold a command for this caster, kept by the lights themselves.
  std::set<OvShadowLightNode*> mRegisteredLights;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTransform> mTransform;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> mHeldShadowShader;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> mHeldOutlineShader;
  const OvGraphics::OvAttributeArray* mPositions = nullptr;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvGeometry> mConnectedGeometry;
  std::vector<OvTriangle> mTriangles;
  bool mTriangleListBuilt = false;
  bool mPlanesCurrent = false;
  bool mVolumeVisible = false;
  bool mOutlineVisible = false;
};

} // namespace OvScene
