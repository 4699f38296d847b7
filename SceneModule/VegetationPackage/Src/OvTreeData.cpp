/*
 * Turns the distance of a tree into a level-of-detail state, turns the state into one level each
 * for branches, fronds and leaf meshes, and draws or ray-tests the levels. With the distances in
 * ascending order, the state is 1 up to the 3D start, falls to 0 at the 3D end, stays there until
 * the billboard start, falls to -1 at the billboard end and is -2 from the hide distance on. The
 * setters keep two inverse ranges in step with the distances, and computeLodStateFromDistance
 * relies on them.
 */
#include "VegetationPackage/OvTreeData.h"

#include "VegetationPackage/OvSpeedTreeNode.h"

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvPrimitiveSection.h"
#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvMethodInvoker.h"
#include "ObjectPackage/OvType.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace OvScene {

namespace {

// 1 / (end - start), 0 for an empty range.
double inverseRange(double start, double end)
{
  const double difference = end - start;
  // Zero instead of infinity keeps the state a number: with start and end both 100, a distance of
  // 100 gives u = 0 * 0 = 0 and state 1, where 0 * infinity would be NaN.
  return difference == 0.0 ? 0.0 : 1.0 / difference;
}

// A distance that is not a number would make every state 1 (or NaN) at any distance, so that
// trees far past the hide distance would be drawn whole; an infinite one would do the same
// through its range. Reported, and the tree data is left as it was.
bool refusedDistance(bool acceptable, const char* operation)
{
  if (acceptable)
    return false;
  OvFoundation::OvError::create(std::string("OvTreeData::") + operation +
                                    " => The distance is not a finite number; the tree data is left as it was",
                                OvFoundation::OvError::eWarning);
  return true;
}

// The level of a list of `count` levels for a state: n - trunc(n s + 1) inside (0, 1).
int32_t levelForState(float state, unsigned count)
{
  const int32_t n = int32_t(count);
  // The formula below would leave the list here: for n = 3 it gives 3 - trunc(4) = -1.
  if (state == 1.0f)
    return 0;
  // A NaN state (which no distance gives) counts as the least detailed level.
  if (!(state > 0.0f))
    return n - 1;
  // For n = 3, state 0.5 gives trunc(2.5) = 2 and so level 1, while state 0.1 gives trunc(1.3) = 1
  // and so level 2, the least detailed.
  const float value = float(n) * state + 1.0f;
  // Converting a float beyond the int32_t range is undefined behaviour, so the value is capped
  // first; 2147483520 is the largest float below 2^31.
  const int32_t truncated = value < 2147483520.0f ? int32_t(value) : INT32_MAX;
  return n - truncated;
}

} // namespace

OvTreeData::ST_Material::ST_Material(OvGraphics::OvShader* shader)
  : mShader(shader)
{
}

OvTreeData::ST_DrawData::ST_DrawData(uint32_t materialIndex, OvGraphics::OvPrimitive* primitive)
  : mMaterialIndex(materialIndex)
  , mPrimitive(primitive)
{
}

OvTreeData* OvTreeData::create()
{
  return new OvTreeData;
}

OvTreeData::OvTreeData() = default;

// The members are listed by hand here and in operator=: a new one has to be added to both, or a
// copy silently goes without its value.
OvTreeData::OvTreeData(const OvTreeData& other)
  : OvObjectRefCounted(other)
  , mURL(other.mURL)
  , mBound(other.mBound)
  , mLOD3DStart(other.mLOD3DStart)
  , mLOD3DEnd(other.mLOD3DEnd)
  , mInverse3DRange(other.mInverse3DRange)
  , mInverseBillboardRange(other.mInverseBillboardRange)
  , mLODBillboardStart(other.mLODBillboardStart)
  , mLODBillboardEnd(other.mLODBillboardEnd)
  , mLODHide(other.mLODHide)
  , mMaterials(other.mMaterials)
  , mBranchLODs(other.mBranchLODs)
  , mFrondLODs(other.mFrondLODs)
  , mLeafMeshLODs(other.mLeafMeshLODs)
  , mVBillboards(other.mVBillboards)
  , mHBillboard(other.mHBillboard)
{
}

OvTreeData& OvTreeData::operator=(const OvTreeData& other)
{
  if (this == &other)
    return *this;
  OvObjectRefCounted::operator=(other);
  mURL = other.mURL;
  mBound = other.mBound;
  mLOD3DStart = other.mLOD3DStart;
  mLOD3DEnd = other.mLOD3DEnd;
  mInverse3DRange = other.mInverse3DRange;
  mInverseBillboardRange = other.mInverseBillboardRange;
  mLODBillboardStart = other.mLODBillboardStart;
  mLODBillboardEnd = other.mLODBillboardEnd;
  mLODHide = other.mLODHide;
  mMaterials = other.mMaterials;
  mBranchLODs = other.mBranchLODs;
  mFrondLODs = other.mFrondLODs;
  mLeafMeshLODs = other.mLeafMeshLODs;
  mVBillboards = other.mVBillboards;
  mHBillboard = other.mHBillboard;
  return *this;
}

OvTreeData::~OvTreeData() = default;

void OvTreeData::setLOD3DStartDistance(double distance)
{
  if (refusedDistance(std::isfinite(distance), "setLOD3DStartDistance"))
    return;
  mLOD3DStart = distance;
  // The inverse depends on both ends, so a change of either recomputes it. The order of the two
  // ends is not checked here, unlike in setLodProfile.
  mInverse3DRange = inverseRange(mLOD3DStart, mLOD3DEnd);
}

void OvTreeData::setLOD3DEndDistance(double distance)
{
  if (refusedDistance(std::isfinite(distance), "setLOD3DEndDistance"))
    return;
  mLOD3DEnd = distance;
  mInverse3DRange = inverseRange(mLOD3DStart, mLOD3DEnd);
}

void OvTreeData::setLODBillBoardStartDistance(double distance)
{
  if (refusedDistance(std::isfinite(distance), "setLODBillBoardStartDistance"))
    return;
  mLODBillboardStart = distance;
  mInverseBillboardRange = inverseRange(mLODBillboardStart, mLODBillboardEnd);
}

void OvTreeData::setLODBillBoardEndDistance(double distance)
{
  if (refusedDistance(std::isfinite(distance), "setLODBillBoardEndDistance"))
    return;
  mLODBillboardEnd = distance;
  mInverseBillboardRange = inverseRange(mLODBillboardStart, mLODBillboardEnd);
}

void OvTreeData::setLODHideDistance(double distance)
{
  // Infinity is accepted, as no range is derived from this distance: trees past the billboard end
  // then stay at state -1 however far they are. NaN would fail the comparison with any distance
  // and hide them all.
  if (refusedDistance(!std::isnan(distance), "setLODHideDistance"))
    return;
  mLODHide = distance;
}

bool OvTreeData::setLodProfile(double start3D, double end3D, double startBillboard, double endBillboard, double hide)
{
  // All or nothing: a failed test leaves every distance as it was. NaN fails each comparison, and
  // the strict order forces the first four values to be finite, so that only the hide distance may
  // be infinite. It also makes both ranges non-zero for the divisions below.
  if (!(start3D >= 0.0 && end3D > start3D && startBillboard > end3D && endBillboard > startBillboard &&
        hide > endBillboard))
    return false;
  mLOD3DStart = start3D;
  mLOD3DEnd = end3D;
  mLODBillboardStart = startBillboard;
  mLODBillboardEnd = endBillboard;
  mLODHide = hide;
  mInverse3DRange = 1.0 / (end3D - start3D);
  mInverseBillboardRange = 1.0 / (endBillboard - startBillboard);
  return true;
}

float OvTreeData::computeLodStateFromDistance(const double& distance) const
{
  // The negated test also catches a NaN distance and gives it full detail. Negative distances,
  // which a cell passes when the camera is inside its bound, end here too if the start is not
  // negative.
  if (!(distance >= mLOD3DStart))
    return 1.0f;
  if (distance <= mLOD3DEnd) {
    // The state amounts to 1 - sqrt(u), so detail drops fastest near the start. With start 100 and
    // end 500, a distance of 200 gives u = 0.25, t = 0.75 and state 0.5.
    const double u = (distance - mLOD3DStart) * mInverse3DRange;
    const float t = float(1.0 - u);
    return float(1.0 - std::sqrt(1.0 - double(t)));
  }
  if (distance < mLODBillboardStart)
    return 0.0f;
  // Runs from 0 down towards -1: with start 600 and end 700, a distance of 650 gives -0.5.
  if (distance < mLODBillboardEnd)
    return float((mLODBillboardStart - distance) * mInverseBillboardRange);
  if (distance < mLODHide)
    return -1.0f;
  return -2.0f;
}

// Each part has its own number of levels, so one state can give different ones: at 0.5, three
// branch levels give 1 and a single frond level gives 0. A part with no levels gets 0 at state 1
// and -1 below it, so the result has to be checked against the list before it is used as an index.
void OvTreeData::computeLODInfos(float lodState, ST_LodInfos& infos) const
{
  infos.mBranch.mLevel = levelForState(lodState, getNbBranchesLOD());
  infos.mFrond.mLevel = levelForState(lodState, getNbFrondsLOD());
  infos.mLeafMesh.mLevel = levelForState(lodState, getNbLeafMeshesLOD());
  infos.mBranch.mUnused = 0;
  infos.mFrond.mUnused = 0;
  infos.mLeafMesh.mUnused = 0;
}

const OvTreeData::DrawDataLevel& OvTreeData::getLevel(const LODContainer& levels, int level)
{
  // Returned by reference for an empty list or a level out of range, so it has to outlive the
  // call. A level of -1 is no error here: it names the last level.
  static const DrawDataLevel cNoLevel;
  if (levels.empty())
    return cNoLevel;
  if (level == -1)
    return levels.back();
  if (level < 0 || size_t(level) >= levels.size())
    return cNoLevel;
  return levels[size_t(level)];
}

OvGraphics::OvShader* OvTreeData::getDrawingShader(int64_t materialIndex) const
{
  // The 64-bit parameter takes signed and unsigned 32-bit indices without wrapping: -1 stays
  // negative and 4294967295 stays past the end, and both give null.
  if (materialIndex < 0 || uint64_t(materialIndex) >= mMaterials.size())
    return nullptr;
  return mMaterials[size_t(materialIndex)].editShader();
}

void OvTreeData::renderLevel(OvGraphics::OvGraphicsDevice& device, const LODContainer& levels, int level,
                             bool alphaTested) const
{
  // Here -1 draws nothing, whereas getLevel reads it as the last level.
  if (level == -1 || levels.empty() || level < 0 || size_t(level) >= levels.size())
    return;
  const OvFoundation::OvActivationState activation = alphaTested ? OvFoundation::eEnabled : OvFoundation::eDisabled;
  for (const ST_DrawData& drawData : levels[size_t(level)]) {
    if (drawData.getPrimitive() == nullptr)
      continue;
    OvGraphics::OvShader* shader = getDrawingShader(drawData.mMaterialIndex);
    if (shader == nullptr)
      continue;
    // Materials are shared between the parts, and a shader keeps what the previous draw set. Both
    // activations are therefore set for each draw, and before the shader is rendered.
    shader->setAlphaFunctionActivation(activation);
    shader->setAlphaToCoverageActivation(activation);
    shader->render(device);
    device.editPrimitiveSection().setPrimitive(drawData.getPrimitive());
    device.drawPrimitive();
  }
}

void OvTreeData::renderBranchesLod(OvGraphics::OvGraphicsDevice& device, int level) const
{
  renderLevel(device, mBranchLODs, level, false);
}

void OvTreeData::renderFrondsLod(OvGraphics::OvGraphicsDevice& device, int level) const
{
  renderLevel(device, mFrondLODs, level, true);
}

void OvTreeData::renderLeafMeshesLod(OvGraphics::OvGraphicsDevice& device, int level) const
{
  renderLevel(device, mLeafMeshLODs, level, true);
}

unsigned OvTreeData::rayIntersect(const OvFoundation::OvRay<double>& ray, std::vector<OvGraphics::OvIntersected*>& hits,
                                  const OvGraphics::OvIntersectionContext& context) const
{
  // Hits already in the vector belong to earlier tests; only those from this index on may be
  // sorted or destroyed below.
  const size_t before = hits.size();
  unsigned found = 0;
  for (const LODContainer* levels : {&mBranchLODs, &mFrondLODs, &mLeafMeshLODs}) {
    // Only the first primitive of the most detailed level of each part is tested, whatever level
    // is being drawn.
    if (levels->empty() || levels->front().empty())
      continue;
    const OvGraphics::OvPrimitive* primitive = levels->front().front().getPrimitive();
    if (primitive != nullptr)
      found += primitive->rayIntersect(ray, hits, context);
  }
  // Each part is tested on its own, so a nearest-only query can collect one hit per part. With 2
  // hits on entry and 3 added, entries 2 to 4 are sorted, 3 and 4 are destroyed and the vector
  // shrinks to 3.
  if (found >= 2 && context.isNearestOnly() && hits.size() > before + 1) {
    std::sort(hits.begin() + std::ptrdiff_t(before), hits.end(), OvGraphics::OvIntersectionSorter());
    for (size_t i = before + 1; i < hits.size(); ++i)
      hits[i]->destroy();
    hits.resize(before + 1);
  }
  // Counts what the primitives reported, so it can exceed the number of hits kept: 3 in that
  // example, with one added.
  return found;
}

void OvTreeData::pushImageInCacheSorter(OvGraphics::OvCacheSorter* sorter, double priority) const
{
  for (const ST_Material& material : mMaterials)
    if (material.getShader() != nullptr)
      material.getShader()->pushImageInCacheSorter(sorter, priority);
}

namespace {

bool isMaterialIndex(const OvTreeData& data, unsigned index)
{
  return index < data.getNbShaders();
}

// A guard takes the same arguments as the method it guards, hence the shader it does not use.
bool isMaterialIndexToSet(const OvTreeData& data, OvGraphics::OvShader*, unsigned index)
{
  return index < data.getNbShaders();
}

} // namespace

OvSpeedTreeNode* OvTreeData::createNodeInstance() const
{
  return OvSpeedTreeNode::create(this);
}

OV_CLASS_DEFINITION(OvTreeData, "OvTreeData", OvFoundation::OvObject, 0)
{
  typedef OvFoundation::OvMethod M;
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  const M* get3DStart = block.method("getLOD3DStartDistance", &OvTreeData::getLOD3DStartDistance);
  const M* set3DStart = block.method("setLOD3DStartDistance", &OvTreeData::setLOD3DStartDistance);
  const M* get3DEnd = block.method("getLOD3DEndDistance", &OvTreeData::getLOD3DEndDistance);
  const M* set3DEnd = block.method("setLOD3DEndDistance", &OvTreeData::setLOD3DEndDistance);
  const M* getBillboardStart = block.method("getLODBillBoardStartDistance", &OvTreeData::getLODBillBoardStartDistance);
  const M* setBillboardStart = block.method("setLODBillBoardStartDistance", &OvTreeData::setLODBillBoardStartDistance);
  const M* getBillboardEnd = block.method("getLODBillBoardEndDistance", &OvTreeData::getLODBillBoardEndDistance);
  const M* setBillboardEnd = block.method("setLODBillBoardEndDistance", &OvTreeData::setLODBillBoardEndDistance);
  const M* getHide = block.method("getLODHideDistance", &OvTreeData::getLODHideDistance);
  const M* setHide = block.method("setLODHideDistance", &OvTreeData::setLODHideDistance);
  // Scripts pass any index: one at or past the materials fails the call.
  const M* getShader = block.guardedAdaptedMethod(
      "getShader", +[](const OvTreeData& data, unsigned index) { return data.getShader(index); }, &isMaterialIndex);
  const M* setShader = block.guardedMethod("setShader", &OvTreeData::setShader, &isMaterialIndexToSet);
  const M* editShader = block.guardedAdaptedMethod(
      "editShader", +[](OvTreeData& data, unsigned index) { return data.editShader(index); }, &isMaterialIndex);
  const M* getNbShaders = block.method("getNbShaders", &OvTreeData::getNbShaders);
  // The attributes reuse the methods registered above, so a write through an attribute meets the
  // same refusal of distances that are not finite.
  block.attribute("LOD3DStartDistance", get3DStart, set3DStart);
  block.attribute("LOD3DEndDistance", get3DEnd, set3DEnd);
  block.attribute("LODBillBoardStartDistance", getBillboardStart, setBillboardStart);
  block.attribute("LODBillBoardEndDistance", getBillboardEnd, setBillboardEnd);
  block.attribute("LODHideDistance", getHide, setHide);
  // Read, written and edited by index; no adder and no remover, so its length is fixed.
  block.container("Shaders", getShader, setShader, editShader, getNbShaders, nullptr, nullptr);
}

} // namespace OvScene
