/*
 * Sets up the resource classes' type descriptions and takes them down again, in two functions made
 * of plain static calls. Neither function keeps state of its own or looks at a result. Teardown
 * largely runs the setup order backwards, so a class added to one list needs a fitting place in
 * the other.
 */
#include "ResourcePackage/OvResourceLibrary.h"

#include "GraphicsPackage/OvFence.h"
#include "GraphicsPackage/OvPixelFormat.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvBufferObject.h"
#include "ResourcePackage/OvCacheDataLoaderItem.h"
#include "ResourcePackage/OvCacheLODSet.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvGeometryLoaderItem.h"
#include "ResourcePackage/OvObjectLoaderItem.h"
#include "ResourcePackage/OvObjectResourceCacheData.h"
#include "ResourcePackage/OvImageHeader.h"
#include "ResourcePackage/OvImageLoaderItem.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/OvIntersectedGeometry.h"
#include "ResourcePackage/OvIntersectedPrimitive.h"
#include "ResourcePackage/OvKICodec.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvResourceCacheData.h"
#include "ResourcePackage/OvResourceLoaderItem.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureCoordinateGenerator.h"
#include "ResourcePackage/OvTextureSemanticManager.h"
#include "ResourcePackage/OvTextureTransformer.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexAttributeSemanticManager.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

namespace OvGraphics {

// Runs straight through in a fixed order, from cache data and loader items over buffers and
// geometry to images and textures. Nothing here guards against a second run: every call would be
// made again.
void initializeResourceClasses()
{
  // First to be set up and last to be finalized, so it is there for as long as the loader item
  // classes are.
  OvResourceCacheData::initializeClass();
  OvResourceLoaderItem::initializeClass();
  OvCacheDataLoaderItem::initializeClass();
  OvImageLoaderItem::initializeClass();
  OvGeometryLoaderItem::initializeClass();
  OvObjectLoaderItem::initializeClass();
  OvObjectResourceCacheData::initializeClass();
  OvPixelFormat::initializeClass();
  OvFence::initializeClass();
  OvBufferObject::initializeClass();
  OvAttributeArray::initializeClass();
  OvVertexFormat::initializeClass();
  OvVertexAttributeSemanticManager::initializeClass();
  OvVertexBuffer::initializeClass();
  OvIndexBuffer::initializeClass();
  OvSequentialIndexBuffer::initializeClass();
  OvPolygonBuffer::initializeClass();
  OvPrimitive::initializeClass();
  OvIntersected::initializeClass();
  OvIntersectedPrimitive::initializeClass();
  OvIntersectedGeometry::initializeClass();
  // The manager class comes after the buffer, primitive and intersection classes; teardown keeps
  // that relation by finalizing it before them.
  OvResourceManager::initializeClass();
  OvGeometry::initializeClass();
  OvImageHeader::initializeClass();
  OvImage::initializeClass();
  OvImageSet::initializeClass();
  // OvTexture precedes OvCubeTexture here and follows it in teardown.
  OvTexture::initializeClass();
  OvCubeTexture::initializeClass();
  OvTextureSemanticManager::initializeClass();
  OvTextureBlender::initializeClass();
  OvTextureCoordinateGenerator::initializeClass();
  OvTextureTransformer::initializeClass();
  OvTextureUnitState::initializeClass();
  // These last two are not the first to go: teardown reaches them after the texture semantic
  // manager and before the cube texture.
  OvKICodec::initializeClass();
  OvCacheLODSet::initializeClass();
}

// Works from the texture classes back to the cache data. For example, OvFence is set up right
// after OvPixelFormat and finalized right before it.
void finalizeResourceClasses()
{
  OvTextureUnitState::finalizeClass();
  OvTextureTransformer::finalizeClass();
  OvTextureCoordinateGenerator::finalizeClass();
  OvTextureBlender::finalizeClass();
  OvTextureSemanticManager::finalizeClass();
  OvCacheLODSet::finalizeClass();
  OvKICodec::finalizeClass();
  OvCubeTexture::finalizeClass();
  OvTexture::finalizeClass();
  OvImageSet::finalizeClass();
  OvImage::finalizeClass();
  OvImageHeader::finalizeClass();
  OvGeometry::finalizeClass();
  OvResourceManager::finalizeClass();
  // The pool and policy classes go directly after the manager class, ahead of the intersection
  // classes.
  OvResourceManagerPool::finalizeClass();
  OvResourceCachePolicy::finalizeClass();
  OvIntersectedGeometry::finalizeClass();
  OvIntersectedPrimitive::finalizeClass();
  OvIntersected::finalizeClass();
  OvPrimitive::finalizeClass();
  OvPolygonBuffer::finalizeClass();
  OvSequentialIndexBuffer::finalizeClass();
  OvIndexBuffer::finalizeClass();
  OvVertexBuffer::finalizeClass();
  OvVertexAttributeSemanticManager::finalizeClass();
  OvVertexFormat::finalizeClass();
  OvAttributeArray::finalizeClass();
  OvBufferObject::finalizeClass();
  OvFence::finalizeClass();
  OvPixelFormat::finalizeClass();
  OvObjectResourceCacheData::finalizeClass();
  OvObjectLoaderItem::finalizeClass();
  OvGeometryLoaderItem::finalizeClass();
  OvImageLoaderItem::finalizeClass();
  OvCacheDataLoaderItem::finalizeClass();
  OvResourceLoaderItem::finalizeClass();
  OvResourceCacheData::finalizeClass();
}

} // namespace OvGraphics
