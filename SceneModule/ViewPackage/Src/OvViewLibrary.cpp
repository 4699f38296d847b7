/*
 * Registers the classes of the view package and unregisters them again, guarded by one flag that
 * makes repeated calls harmless. The flag is no counter: after two calls of initialize, a single
 * finalize takes everything down. It has no lock, so start and end the library from one thread at
 * a time.
 */
#include "ViewPackage/OvViewLibrary.h"

#include "ViewPackage/OvBaseGraphicsPass.h"
#include "ViewPackage/OvCanvasEventHandler.h"
#include "ViewPackage/OvFrameBuffer.h"
#include "ViewPackage/OvFrameBufferManager.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsPassGroup.h"
#include "ViewPackage/OvGraphicsPipePass.h"
#include "ViewPackage/OvGraphicsPipeView.h"
#include "ViewPackage/OvScreenPass.h"
#include "ViewPackage/OvGraphicsView.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ViewPackage/OvPassActivation.h"
#include "ViewPackage/OvPassEventHandler.h"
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
  // Set before the classes register, so a call that comes back here meanwhile returns at once
  // instead of registering twice.
  gIsInitialized = true;
  OvProjection::initializeClass();
  OvViewport::initializeClass();
  OvViewpoint::initializeClass();
  OvView::initializeClass();
  OvFrameBuffer::initializeClass();
  OvPassActivation::initializeClass();
  OvPassEventHandler::initializeClass();
  // The pass classes follow their common base; a new class belongs after those it builds on.
  OvBaseGraphicsPass::initializeClass();
  OvGraphicsPass::initializeClass();
  OvGraphicsPassGroup::initializeClass();
  OvGraphicsPipePass::initializeClass();
  OvScreenPass::initializeClass();
  OvGraphicsView::initializeClass();
  OvGraphicsViewMultiPass::initializeClass();
  OvGraphicsPipeView::initializeClass();
  OvCanvasEventHandler::initializeClass();
}

void OvViewLibrary::finalize()
{
  if (!gIsInitialized)
    return;
  // Cleared so that a later initialize registers everything afresh.
  gIsInitialized = false;
  // The exact reverse of the order in initialize, so a class goes before those registered ahead of
  // it. Add a new class to both lists, at mirrored places.
  OvCanvasEventHandler::finalizeClass();
  OvGraphicsPipeView::finalizeClass();
  OvGraphicsViewMultiPass::finalizeClass();
  OvGraphicsView::finalizeClass();
  OvScreenPass::finalizeClass();
  OvGraphicsPipePass::finalizeClass();
  OvGraphicsPassGroup::finalizeClass();
  OvGraphicsPass::finalizeClass();
  OvBaseGraphicsPass::finalizeClass();
  OvPassEventHandler::finalizeClass();
  OvPassActivation::finalizeClass();
  // Registered only by an explicit class start; released here when one ran.
  OvFrameBufferManager::finalizeClass();
  OvFrameBuffer::finalizeClass();
  OvView::finalizeClass();
  OvViewpoint::finalizeClass();
  OvViewport::finalizeClass();
  OvProjection::finalizeClass();
}

} // namespace OvGraphics
