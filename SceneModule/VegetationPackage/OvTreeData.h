#pragma once

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvShader.h"
#include "MathPackage/OvBox.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvDestroy.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvObjectRefCounted.h"
#include "OvSceneExport.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ObjectPackage/OvURL.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {
class OvCacheSorter;
class OvGraphicsDevice;
class OvIntersected;
struct OvIntersectionContext;
class OvViewpoint;
} // namespace OvGraphics

namespace OvScene {

class OvSpeedTreeNode;

// One kind of tree, described once and shared (counted) by every place where it stands:
// materials, branch, frond and leaf-mesh meshes by level of detail (level 0 the most
// detailed), vertical and horizontal billboards, a bound, a URL and the distance profile that
// turns a camera distance into a level-of-detail state: 1 down to 0 walks the 3D levels, 0
// down to -1 fades to the billboard, -1 is the billboard alone and -2 not drawn.
//
// Every primitive and shader of the records is held through a counted pointer: a copied
// record shares them. The accessors take valid indices; the drawing operations skip what
// they cannot draw (a level, material or shader that is not there). Rendering thread only.
class OV_SCENE_API OvTreeData
  : public OvFoundation::OvObjectRefCounted<OvFoundation::OvObject, OvFoundation::OvDestroy<OvFoundation::OvObject>>
{
public:
  struct OV_SCENE_API ST_Material
  {
    ST_Material() = default;
    explicit ST_Material(OvGraphics::OvShader* shader);

    const OvGraphics::OvShader* getShader() const { return mShader.getPointer(); }
    OvGraphics::OvShader* editShader() const { return mShader.editPointer(); }
    void setShader(OvGraphics::OvShader* shader) { mShader.reset(shader); }

    float mLightScalar = 1.0f;
    float mAlphaScalar = 1.0f;
    float mAmbientContrast = 0.0f;
    float mTransmissionShadow = 0.0f;
    float mTransmissionViewDependence = 0.0f;
    OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> mShader;
  };

  // One mesh part of one level.
  struct OV_SCENE_API ST_DrawData
  {
    ST_DrawData() = default;
    ST_DrawData(uint32_t materialIndex, OvGraphics::OvPrimitive* primitive);

    const OvGraphics::OvPrimitive* getPrimitive() const { return mPrimitive.getPointer(); }
    OvGraphics::OvPrimitive* editPrimitive() const { return mPrimitive.editPointer(); }
    void setPrimitive(OvGraphics::OvPrimitive* primitive) { mPrimitive.reset(primitive); }

    uint32_t mMaterialIndex = 0;
    OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvPrimitive> mPrimitive;
  };

  // The upright billboard images of the tree: one view of it from each of mNbBillboards
  // directions, four texture floats (s, t, s extent, t extent) per image, drawn on one quad
  // of four "P3fNfT02fU03fU13f" vertices.
  struct OV_SCENE_API ST_VBillboardsData
  {
    bool mHasVBillboards = false;
    int32_t mMaterialIndex = 0;
    int32_t mNbBillboards = 0;
    float mWidth = 0.0f;
    float mTopCoord = 0.0f;
    float mBottomCoord = 0.0f;
    std::vector<float> mTexCoords;
    OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvPrimitive> mPrimitive;
  };

  // One horizontal billboard quad: four corners in the tree's coordinates, one texture
  // coordinate each. The shader texture coordinates are only kept and stored.
  struct OV_SCENE_API ST_HBillboardsData
  {
    bool mHasHBillboard = false;
    int32_t mMaterialIndex = 0;
    std::vector<OvFoundation::OvVec3<float>> mCoords;
    std::vector<OvFoundation::OvVec2<float>> mTexCoords;
    std::vector<float> mTexCoordsShader;
    OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvPrimitive> mPrimitive;
  };

  struct ST_LodInfo
  {
    int32_t mLevel = 0;
    int32_t mUnused = 0;
  };

  // The levels chosen for one tree at one distance: branches, fronds, leaf meshes.
  struct ST_LodInfos
  {
    ST_LodInfo mBranch;
    ST_LodInfo mFrond;
    ST_LodInfo mLeafMesh;
  };

  typedef std::vector<ST_Material> MaterialContainer;
  typedef std::vector<ST_DrawData> DrawDataLevel;
  typedef std::vector<DrawDataLevel> LODContainer;

  static OvTreeData* create();

  OvTreeData();
  OvTreeData(const OvTreeData& other);
  OvTreeData& operator=(const OvTreeData& other);

  const OvFoundation::OvURL& getURL() const override { return mURL; }
  OvFoundation::OvURL& editURL() { return mURL; }
  const OvFoundation::OvVolume<double>& getBound() const { return mBound; }
  OvFoundation::OvBox<double>& editBound() { return mBound; }

  double getLOD3DStartDistance() const { return mLOD3DStart; }
  double getLOD3DEndDistance() const { return mLOD3DEnd; }
  double getLODBillBoardStartDistance() const { return mLODBillboardStart; }
  double getLODBillBoardEndDistance() const { return mLODBillboardEnd; }
  double getLODHideDistance() const { return mLODHide; }
  // Each recomputes the inverse range it takes part in (0 for an empty range); the order of
  // the distances is not checked. A distance that is not a finite number (for the hide
  // distance: not a number; an infinite one never hides) is reported and changes nothing.
  void setLOD3DStartDistance(double distance);
  void setLOD3DEndDistance(double distance);
  void setLODBillBoardStartDistance(double distance);
  void setLODBillBoardEndDistance(double distance);
  void setLODHideDistance(double distance);
  // All five at once; false, changing nothing, unless 0 <= start3D < end3D <
  // startBillboard < endBillboard < hide.
  bool setLodProfile(double start3D, double end3D, double startBillboard, double endBillboard, double hide);
  double getInverse3DRange() const { return mInverse3DRange; }
  double getInverseBillboardRange() const { return mInverseBillboardRange; }

  // The level-of-detail state at that camera distance; a NaN distance gives 1.
  float computeLodStateFromDistance(const double& distance) const;
  // The level of each list for a state; -1 for a list without level (unless the state is 1).
  void computeLODInfos(float lodState, ST_LodInfos& infos) const;

  unsigned getNbShaders() const { return unsigned(mMaterials.size()); }
  const ST_Material& getMaterial(unsigned i) const { return mMaterials[i]; }
  ST_Material& editMaterial(unsigned i) { return mMaterials[i]; }
  // Null, or nothing done, for an index at or past the number of materials.
  const OvGraphics::OvShader* getShader(unsigned i) const
  {
    return i < mMaterials.size() ? mMaterials[i].getShader() : nullptr;
  }
  OvGraphics::OvShader* editShader(unsigned i) { return i < mMaterials.size() ? mMaterials[i].editShader() : nullptr; }
  void setShader(OvGraphics::OvShader* shader, unsigned i)
  {
    if (i < mMaterials.size())
      mMaterials[i].setShader(shader);
  }
  const MaterialContainer& getMaterialList() const { return mMaterials; }
  MaterialContainer& editMaterialContainer() { return mMaterials; }

  unsigned getNbBranchesLOD() const { return unsigned(mBranchLODs.size()); }
  unsigned getNbFrondsLOD() const { return unsigned(mFrondLODs.size()); }
  unsigned getNbLeafMeshesLOD() const { return unsigned(mLeafMeshLODs.size()); }
  // The draw data of one level; -1 gives the last level, and a level that is not there an
  // empty one.
  const DrawDataLevel& getBranchesDrawData(int level) const { return getLevel(mBranchLODs, level); }
  const DrawDataLevel& getFrondsDrawData(int level) const { return getLevel(mFrondLODs, level); }
  const DrawDataLevel& getLeafMeshesDrawData(int level) const { return getLevel(mLeafMeshLODs, level); }
  LODContainer& editBranchLODs() { return mBranchLODs; }
  LODContainer& editFrondLODs() { return mFrondLODs; }
  LODContainer& editLeafMeshesLODs() { return mLeafMeshLODs; }

  const ST_VBillboardsData& getVBillboardsData() const { return mVBillboards; }
  ST_VBillboardsData& editVBillboardsData() { return mVBillboards; }
  const ST_HBillboardsData& getHBillboardsData() const { return mHBillboard; }
  ST_HBillboardsData& editHBillboardsData() { return mHBillboard; }

  // Draw one level of one list on the device: each draw data with a primitive whose material
  // exists and has a shader (the others are skipped). Level -1 or a level that is not there
  // draws nothing.
  void renderBranchesLod(OvGraphics::OvGraphicsDevice& device, int level) const;
  void renderFrondsLod(OvGraphics::OvGraphicsDevice& device, int level) const;
  void renderLeafMeshesLod(OvGraphics::OvGraphicsDevice& device, int level) const;

  // The billboard quads: the updates rewrite the four vertices of a quad in place for a
  // viewpoint and a tree placed by `matrix` (tree to world), the renders draw it with the
  // identity transform. A record without billboard, or one that cannot be drawn (no primitive,
  // fewer than four 56-byte vertices, no image or fewer than four texture floats an image,
  // fewer than four corners or texture coordinates, a material that is not there or has no
  // shader), neither touches its primitive nor the device.
  void updateVBillboards(const OvGraphics::OvViewpoint& viewpoint, const OvFoundation::OvMat4<double>& matrix);
  void updateHBillboards(const OvGraphics::OvViewpoint& viewpoint, const OvFoundation::OvMat4<double>& matrix);
  void renderVBillboards(OvGraphics::OvGraphicsDevice& device) const;
  void renderHBillboards(OvGraphics::OvGraphicsDevice& device) const;
  // The image of the vertical billboards seen from a heading difference; the last image
  // where rounding reaches the count, -1 without image.
  static int computeVBillboardImage(double headingDifference, int nbImages);

  // Intersects the first draw data of level 0 of each list; the number of hits found. Under a
  // first-hit-only context the hits this call added are reduced to the nearest one (the
  // others destroyed); hits held before are left alone.
  unsigned rayIntersect(const OvFoundation::OvRay<double>& ray, std::vector<OvGraphics::OvIntersected*>& hits,
                        const OvGraphics::OvIntersectionContext& context) const;

  // Hands the images of every material's shader to the sorter.
  void pushImageInCacheSorter(OvGraphics::OvCacheSorter* sorter, double priority) const;

  // A new tree node drawing this tree data; the caller owns it.
  OvSpeedTreeNode* createNodeInstance() const;

  OV_CLASS_REGISTRATION(OvTreeData)

protected:
  ~OvTreeData() override;

  // The stored form: the type version, the object level, then "URL", "Bound", "3DStart",
  // "3DEnd", "BillboardStart", "BillboardEnd", "HideDistance", "Materials", "cBranchLODs",
  // "cFrondLODs" and the leaf-mesh levels under a second "cFrondLODs", "VBillboardsData",
  // "HBillboardsData". Every field is optional on reading: a missing one keeps the value. A
  // bound, a distance or a billboard record holding a number that is not finite is reported and
  // the one held stays.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  static const DrawDataLevel& getLevel(const LODContainer& levels, int level);
  void renderLevel(OvGraphics::OvGraphicsDevice& device, const LODContainer& levels, int level, bool alphaTested) const;
  // The shader of a material index, null when the index or the shader is not there.
  OvGraphics::OvShader* getDrawingShader(int64_t materialIndex) const;
  bool canDrawVBillboards() const;
  bool canDrawHBillboards() const;
  void drawBillboard(OvGraphics::OvGraphicsDevice& device, int32_t materialIndex,
                     const OvGraphics::OvPrimitive& primitive) const;

  OvFoundation::OvURL mURL;
  OvFoundation::OvBox<double> mBound;
  double mLOD3DStart = 100.0;
  double mLOD3DEnd = 400.0;
  double mInverse3DRange = 1.0 / 300.0;
  double mInverseBillboardRange = 0.01;
  double mLODBillboardStart = 500.0;
  double mLODBillboardEnd = 600.0;
  double mLODHide = 5000.0;
  MaterialContainer mMaterials;
  LODContainer mBranchLODs;
  LODContainer mFrondLODs;
  LODContainer mLeafMeshLODs;
  ST_VBillboardsData mVBillboards;
  ST_HBillboardsData mHBillboard;
};

// The record forms of the stored tree data: each writes or reads the nested fields of one
// record. Reading keeps a member whose field is missing; a billboard array is read while it
// has elements, at most its count field, and what was read is kept.
OV_SCENE_API OvFoundation::OvStream& operator<<(OvFoundation::OvStream& stream, const OvTreeData::ST_Material& record);
OV_SCENE_API OvFoundation::OvStream& operator<<(OvFoundation::OvStream& stream, const OvTreeData::ST_DrawData& record);
OV_SCENE_API OvFoundation::OvStream& operator<<(OvFoundation::OvStream& stream,
                                                const OvTreeData::ST_VBillboardsData& record);
OV_SCENE_API OvFoundation::OvStream& operator<<(OvFoundation::OvStream& stream,
                                                const OvTreeData::ST_HBillboardsData& record);
OV_SCENE_API OvFoundation::OvStream& operator>>(OvFoundation::OvStream& stream, OvTreeData::ST_Material& record);
OV_SCENE_API OvFoundation::OvStream& operator>>(OvFoundation::OvStream& stream, OvTreeData::ST_DrawData& record);
OV_SCENE_API OvFoundation::OvStream& operator>>(OvFoundation::OvStream& stream, OvTreeData::ST_VBillboardsData& record);
OV_SCENE_API OvFoundation::OvStream& operator>>(OvFoundation::OvStream& stream, OvTreeData::ST_HBillboardsData& record);

} // namespace OvScene
