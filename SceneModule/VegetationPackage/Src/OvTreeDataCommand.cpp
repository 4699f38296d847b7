/*
 * Draws the instances of one tree model, gathered beforehand either as whole cells or as single
 * trees collected in a private cell. A draw walks the cells once for each mesh part, issuing a
 * draw call per instance and draw data, then makes a last pass that packs a cell's billboards into
 * a single vertex buffer of camera-facing quads. One transform is shared by all commands and
 * rewritten before the draws that use it, and the billboard buffer is likewise refilled for each
 * cell, so a draw has to follow its update directly. Single trees last for one render, while
 * pushed cells stay until they are cleared.
 */
#include "VegetationPackage/OvTreeDataCommand.h"

#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvPrimitiveSection.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/OvTransformSection.h"
#include "MathPackage/OvQuat.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "VegetationPackage/OvTreeCell.h"
#include "VegetationPackage/OvTreeCellCommand.h"
#include "VegetationPackage/OvTreeData.h"
#include "VegetationPackage/OvTreeInstance.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <cmath>

namespace OvScene {

namespace {

using OvFoundation::OvMat4;
using OvFoundation::OvVec3;

// Selects the instance lists and the draw data together, so both helpers below must agree on it.
// Billboards have no value here because they are built as quads rather than drawn from stored
// levels.
enum OvPart
{
  eBranches = 0,
  eFronds = 1,
  eLeafMeshes = 2
};

// Texture factors for the corners of a quad, in the same order as the corner positions in
// updateBillboardVertexBuffer: bottom left, bottom right, top right, top left. Changing one order
// without the other would twist the image.
const float cQuadCornerTable[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
// Floats per vertex: position 3, normal 3, texture coordinates 2, tangent 3 and binormal 3. It
// must match both the vertex format and the out[] indices written below.
const uint32_t cQuadVertexFloats = 14;

// Returns the instance lists of a part, indexed by level of detail. Any value other than branches
// or fronds gives the leaf meshes, as in partLevel.
const std::vector<OvTreeCellCommand::InstanceList>& partLists(const OvTreeCellCommand& cell, int part)
{
  const OvTreeCellCommand::OvTreePartInstance& lists = cell.getTreePartInstance();
  return part == eBranches ? lists.mBranchInstances
                           : (part == eFronds ? lists.mFrondInstances : lists.mLeafMeshInstances);
}

const OvTreeData::DrawDataLevel& partLevel(const OvTreeData& data, int part, int level)
{
  return part == eBranches ? data.getBranchesDrawData(level)
                           : (part == eFronds ? data.getFrondsDrawData(level) : data.getLeafMeshesDrawData(level));
}

// A command without a tree cell behaves as if its cell had the identity frame.
const OvMat4<double>& cellFrame(const OvTreeCellCommand& cell)
{
  return cell.getTreeCell() != nullptr ? cell.getTreeCell()->getLocalFrame() : OvMat4<double>::cIdentity;
}

const OvMat4<double>& cellInverseFrame(const OvTreeCellCommand& cell)
{
  return cell.getTreeCell() != nullptr ? cell.getTreeCell()->getInvLocalFrame() : OvMat4<double>::cIdentity;
}

// The shader of a material index, null when the index or the shader is not there.
OvGraphics::OvShader* materialShader(const OvTreeData& data, int64_t index)
{
  if (index < 0 || uint64_t(index) >= data.getNbShaders())
    return nullptr;
  // The const is cast away because drawing changes the shader's alpha activations.
  return const_cast<OvTreeData&>(data).editShader(unsigned(index));
}

// Whether the vertical billboard record can be drawn: an image, four numbers an image and a
// material with a shader.
bool billboardsDrawable(const OvTreeData& data)
{
  const OvTreeData::ST_VBillboardsData& record = data.getVBillboardsData();
  // The integer division counts complete rectangles: 8 images need 32 numbers, and 31 give 31 / 4
  // = 7, which is refused. The positive count is tested first, so the unsigned conversion never
  // sees a negative one.
  return record.mNbBillboards > 0 && record.mTexCoords.size() / 4 >= size_t(uint32_t(record.mNbBillboards)) &&
         materialShader(data, record.mMaterialIndex) != nullptr;
}

} // namespace

OvGraphics::OvTransform* OvTreeDataCommand::msSharedTransform = nullptr;

namespace {
// The shared transform's reference; the holder is never ended, so the transform lives as long
// as the library.
OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTransform>& sharedTransformHolder()
{
  static auto* const holder = new OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTransform>;
  return *holder;
}
} // namespace

void OvTreeDataCommand::makeSharedTransform()
{
  // The first command constructed makes the transform; later ones find it and share it.
  if (msSharedTransform != nullptr)
    return;
  msSharedTransform = OvGraphics::OvTransform::create();
  sharedTransformHolder().reset(msSharedTransform);
}

// Builds no private cell, which is why the other methods test mSingleTreeCellCommand for null
// before using it.
OvTreeDataCommand::OvTreeDataCommand()
{
  makeSharedTransform();
}

OvTreeDataCommand::OvTreeDataCommand(const OvTreeData* treeData)
  : mTreeData(treeData)
{
  makeSharedTransform();
  // The private cell counts no reference on the tree data: the command is dropped when the
  // tree data ends, which a reference of its own would never let happen.
  mSingleTreeCell = OvTreeCell::create(nullptr, 0);
  mSingleTreeCellCommand = new OvTreeCellCommand(mSingleTreeCell);
  mSingleTreeCellCommand->editTreePartInstance() = OvTreeCellCommand::OvTreePartInstance(treeData);
}

OvTreeDataCommand::~OvTreeDataCommand()
{
  // The cell command was built on the private cell, so it goes before the cell does.
  delete mSingleTreeCellCommand;
  if (mSingleTreeCell != nullptr)
    mSingleTreeCell->destroy();
}

OvTreeDataCommand* OvTreeDataCommand::internalCreate(const OvTreeData* treeData)
{
  return new OvTreeDataCommand(treeData);
}

// Single trees are gathered in the private cell command, so that render can treat them as one more
// cell.
void OvTreeDataCommand::pushInstance(const OvTreeInstance* instance, float lodState)
{
  if (mSingleTreeCellCommand != nullptr)
    mSingleTreeCellCommand->addInstance(instance, lodState);
}

// Keeps the bare pointer, which is later dereferenced without a test: the cell must not be null
// and must stay alive until clear().
void OvTreeDataCommand::pushCell(const OvTreeCellCommand* cell)
{
  mCells.push_back(cell);
}

bool OvTreeDataCommand::hasInstance() const
{
  if (mSingleTreeCellCommand != nullptr && mSingleTreeCellCommand->hasInstance())
    return true;
  for (const OvTreeCellCommand* cell : mCells)
    if (cell->hasInstance())
      return true;
  return false;
}

// Forgets the pushed cells only; the single trees are emptied at the end of render.
void OvTreeDataCommand::clear()
{
  mCells.clear();
}

// Counts over the pushed cells. The private cell is in that list only while render runs, so single
// trees are not counted outside it.
unsigned int OvTreeDataCommand::getNbBillboards() const
{
  size_t count = 0;
  for (const OvTreeCellCommand* cell : mCells)
    count += cell->getTreePartInstance().mBillboardInstances.size();
  return unsigned(count);
}

void OvTreeDataCommand::render(OvGraphics::OvGraphicsDevice& device) const
{
  if (mTreeData == nullptr)
    return;
  const bool withSingleTrees = mSingleTreeCellCommand != nullptr && mSingleTreeCellCommand->hasInstance();
  // The private cell joins the list just for this draw. It must be taken off again below, or the
  // next render would add it a second time.
  if (withSingleTrees)
    mCells.push_back(mSingleTreeCellCommand);
  renderClassic(device);
  if (withSingleTrees)
    mCells.pop_back();
  // Single trees have to be pushed again for each render, unlike cells.
  if (mSingleTreeCellCommand != nullptr)
    mSingleTreeCellCommand->clear();
}

// The cell's own environment wins over the command's. With neither, the device keeps the one it
// already has.
void OvTreeDataCommand::setCellEnvironment(OvGraphics::OvGraphicsDevice& device, const OvTreeCellCommand& cell) const
{
  const OvGraphics::OvEnvironment* environment =
      cell.getEnvironment() != nullptr ? cell.getEnvironment() : mEnvironment;
  if (environment != nullptr)
    device.setEnvironment(*environment);
}

// Draws one part of all the cells. The level index picks both the instances and the matching draw
// data, and the shader and primitive are set once for all the instances that use them.
void OvTreeDataCommand::renderPart(OvGraphics::OvGraphicsDevice& device, int part,
                                   const std::vector<const OvTreeCellCommand*>& cells) const
{
  const OvFoundation::OvActivationState activation =
      part == eBranches ? OvFoundation::eDisabled : OvFoundation::eEnabled;
  for (const OvTreeCellCommand* cell : cells) {
    setCellEnvironment(device, *cell);
    const OvMat4<double>& frame = cellFrame(*cell);
    const std::vector<OvTreeCellCommand::InstanceList>& lists = partLists(*cell, part);
    for (size_t level = 0; level < lists.size(); ++level) {
      const OvTreeCellCommand::InstanceList& instances = lists[level];
      if (instances.empty())
        continue;
      for (const OvTreeData::ST_DrawData& drawData : partLevel(*mTreeData, part, int(level))) {
        if (drawData.getPrimitive() == nullptr)
          continue;
        OvGraphics::OvShader* shader = materialShader(*mTreeData, drawData.mMaterialIndex);
        if (shader == nullptr)
          continue;
        // Set before each use of the shader, since one material may serve both branches, which
        // want these off, and fronds or leaves, which want them on.
        shader->setAlphaToCoverageActivation(activation);
        shader->setAlphaFunctionActivation(activation);
        shader->render(device);
        device.editPrimitiveSection().setPrimitive(drawData.getPrimitive());
        for (const OvTreeInstance* instance : instances) {
          // The shared transform is overwritten for each instance, so it must be drawn before the
          // loop moves on.
          msSharedTransform->setMatrix(instance->getLocalFrame() * frame);
          device.editTransformSection().setTransform(*msSharedTransform);
          device.drawPrimitive();
        }
      }
    }
  }
}

void OvTreeDataCommand::renderClassic(OvGraphics::OvGraphicsDevice& device) const
{
  for (int part : {eBranches, eFronds, eLeafMeshes})
    renderPart(device, part, mCells);
  renderBillboards(device, mCells);
}

void OvTreeDataCommand::renderBillboards(OvGraphics::OvGraphicsDevice& device,
                                         const std::vector<const OvTreeCellCommand*>& cells) const
{
  const OvTreeData::ST_VBillboardsData& record = mTreeData->getVBillboardsData();
  if (!record.mHasVBillboards || device.getViewpoint() == nullptr)
    return;
  OvMat4<double> camera;
  // Only the camera's translation goes in the transform, because the quads' vertices are written
  // relative to the camera position.
  camera.setTranslation(device.getViewpoint()->getMatrix().getTranslation());
  msSharedTransform->setMatrix(OvMat4<double>());
  msSharedTransform->setMatrix(camera);
  for (const OvTreeCellCommand* cell : cells) {
    setCellEnvironment(device, *cell);
    if (cell->getTreePartInstance().mBillboardInstances.empty())
      continue;
    // Each cell refills the same buffer, so its draw has to come before the next cell's update. A
    // false result means there is nothing valid to draw.
    if (!updateBillboardVertexBuffer(device, cell))
      continue;
    // Needs no null test: the update above succeeds only when this same material index has a
    // shader.
    OvGraphics::OvShader* shader = materialShader(*mTreeData, record.mMaterialIndex);
    shader->setAlphaToCoverageActivation(OvFoundation::eEnabled);
    shader->setAlphaFunctionActivation(OvFoundation::eEnabled);
    shader->render(device);
    device.editTransformSection().setTransform(*msSharedTransform);
    device.editPrimitiveSection().setPrimitive(mBillboardPrimitive.get());
    device.drawPrimitive();
  }
}

// Fills the buffer with one quad per billboard instance of the cell, creating the buffer and its
// primitive on first use. Returns false, leaving both untouched, when the record cannot be drawn
// or there is no viewpoint.
bool OvTreeDataCommand::updateBillboardVertexBuffer(OvGraphics::OvGraphicsDevice& device,
                                                    const OvTreeCellCommand* cell) const
{
  if (mTreeData == nullptr || cell == nullptr || !billboardsDrawable(*mTreeData) || device.getViewpoint() == nullptr)
    return false;
  const OvTreeCellCommand::InstanceList& instances = cell->getTreePartInstance().mBillboardInstances;
  const uint32_t nbVertices = uint32_t(instances.size()) * 4;
  if (mBillboardVertexBuffer == nullptr) {
    mBillboardVertexBuffer =
        OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("P3fNfT02fU03fU13f"),
                                           "Position Normal TextureCoord0 Tangent Binormal", nbVertices, false);
  }
  if (mBillboardPrimitive == nullptr) {
    mBillboardPrimitive = OvGraphics::OvPrimitive::create();
    OvGraphics::OvPolygonBuffer* ranges = OvGraphics::OvPolygonBuffer::create();
    ranges->insertPolygonIndexRange(
        OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::eQuads, 0, nbVertices), 0xFFFFFFFFu);
    mBillboardPrimitive->setPolygonBuffer(ranges);
    mBillboardPrimitive->setIndexBuffer(OvGraphics::OvSequentialIndexBuffer::create(0, 0));
    mBillboardPrimitive->insertVertexBuffer(mBillboardVertexBuffer.get(), ~0u);
  }
  // The buffer grows but never shrinks, so the range set below limits the draw. After a cell of 10
  // trees, one of 3 still finds 40 vertices but draws only 12.
  if (mBillboardVertexBuffer->getNbVertices() < nbVertices)
    mBillboardVertexBuffer->setNbVertices(nbVertices, false);
  mBillboardPrimitive->invalidateBound();
  mBillboardPrimitive->editPolygonBuffer()->setPolygonIndexRange(
      OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::eQuads, 0, nbVertices), 0);
  // True only when this call took the lock, so that a lock already held by someone else is not
  // released at the end.
  const bool locked = !mBillboardVertexBuffer->isLocked() &&
                      mBillboardVertexBuffer->lock(
                          OvGraphics::OvRecordBuffer::OvLockContext(OvGraphics::OvAccessMode(OvGraphics::eReadWrite)));

  const OvMat4<double>& c = device.getViewpoint()->getMatrix();
  const OvMat4<double>& frame = cellFrame(*cell);
  // The camera's heading measured in the cell's frame, from which each tree's own heading is
  // subtracted below.
  const double heading = (cellInverseFrame(*cell) * c).getEulerAngles().x;
  // Normal, tangent and binormal come from the camera's horizontal axes and are shared by all the
  // quads of the cell. With unrotated camera and cell, they are (0, 0, 1), (-1, 0, 0) and (0, 1,
  // 0).
  const OvVec3<double> normal = frame * OvVec3<double>(-c(2, 0), 0.0, c(0, 0));
  const OvVec3<double> tangent = frame * OvVec3<double>(-c(0, 0), 0.0, -c(2, 0));
  const OvVec3<double> binormal = frame * OvVec3<double>(0.0, 1.0, 0.0);
  const OvTreeData::ST_VBillboardsData& record = mTreeData->getVBillboardsData();
  const float halfWidth = record.mWidth * 0.5f;
  const float corners[4][2] = {{-halfWidth, record.mBottomCoord},
                               {halfWidth, record.mBottomCoord},
                               {halfWidth, record.mTopCoord},
                               {-halfWidth, record.mTopCoord}};
  const OvVec3<double> cameraPosition(c(0, 3), c(1, 3), c(2, 3));

  float* out = reinterpret_cast<float*>(const_cast<unsigned char*>(mBillboardVertexBuffer->getVertex(0)));
  for (const OvTreeInstance* instance : instances) {
    // The camera's heading as the tree sees it: a tree turned about the vertical turns its
    // quad back towards the camera and shows the image of the side it turns to it.
    const OvMat4<double>& local = instance->getLocalFrame();
    const double turn = heading - local.getEulerAngles().x;
    OvMat4<double> rotation;
    // A quaternion takes half the angle. With a heading of 90 degrees and a tree turned by 30,
    // turn is 60 degrees and the quaternion is about (0, 0.5, 0, 0.866); added to the tree's own
    // 30, the quad ends at 90, facing with the camera.
    rotation.setRotation(OvFoundation::OvQuat<double>(0.0, std::sin(turn * 0.5), 0.0, std::cos(turn * 0.5)));
    const int image = OvTreeData::computeVBillboardImage(turn, record.mNbBillboards);
    // Four numbers per image, so image 3 starts at number 12.
    const float* rectangle = &record.mTexCoords[size_t(image) * 4];
    OvMat4<double> placed = (local * frame) * rotation;
    // Subtracted in double, before the conversion to float: near 1,000,000 floats are 0.0625
    // apart, so trees far from the origin would jitter if their absolute positions were stored.
    placed.setTranslation(placed.getTranslation() - cameraPosition);
    for (unsigned k = 0; k < 4; ++k, out += cQuadVertexFloats) {
      const OvVec3<double> position = placed * OvVec3<double>(double(corners[k][0]), double(corners[k][1]), 0.0);
      out[0] = float(position.x);
      out[1] = float(position.y);
      out[2] = float(position.z);
      out[3] = float(normal.x);
      out[4] = float(normal.y);
      out[5] = float(normal.z);
      // The rectangle holds a start and an extent that is subtracted. With {0.5, 0.75, 0.25, 0.5},
      // the bottom right corner gets (0.25, 0.25) and the top left one (0.5, 0.75).
      out[6] = rectangle[0] - rectangle[2] * cQuadCornerTable[k][0];
      out[7] = rectangle[1] - rectangle[3] * cQuadCornerTable[k][1];
      out[8] = float(tangent.x);
      out[9] = float(tangent.y);
      out[10] = float(tangent.z);
      out[11] = float(binormal.x);
      out[12] = float(binormal.y);
      out[13] = float(binormal.z);
    }
  }
  if (locked)
    mBillboardVertexBuffer->unlock();
  return true;
}

// The registered constructor goes through internalCreate, so a command made that way has its tree
// data and private cell.
OV_CLASS_DEFINITION(OvTreeDataCommand, "OvTreeDataCommand", OvGraphics::OvGraphicsCommand, 0)
{
  block.setFactory();
  block.constructor("OvTreeDataCommand", &OvTreeDataCommand::internalCreate);
}

} // namespace OvScene
