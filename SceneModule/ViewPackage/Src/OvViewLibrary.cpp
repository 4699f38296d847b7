#include "ViewPackage/OvViewLibrary.h"

#include "ViewPackage/OvFrameBuffer.h"
#include "ViewPackage/OvFrameBufferManager.h"
#include "ViewPackage/OvProjection.h"
#include "ViewPackage/OvView.h"
#include "ViewPackage/OvViewpoint.h"
#include "ViewPackage/OvViewport.h"

namespace OvGraphics {

namespace {
bool gIsInitialized = false;
}

void OvViewLibrary::initialize()
{
  if (gIsInitialized)
    return;
  gIsInitialized = true;
  OvProjection::initializeClass();
  OvViewport::initializeClass();
  OvViewpoint::initializeClass();
  OvView::initializeClass();
  OvFrameBuffer::initializeClass();
  OvFrameBufferManager::initializeClass();
}

void OvViewLibrary::finalize()
{
  if (!gIsInitialized)
    return;
  gIsInitialized = false;
  OvFrameBufferManager::finalizeClass();
  OvFrameBuffer::finalizeClass();
  OvView::finalizeClass();
  OvViewpoint::finalizeClass();
  OvViewport::finalizeClass();
  OvProjection::finalizeClass();
}

} // namespace OvGraphics
