#pragma once

#include "GraphicsPackage/OvColorCanvasUnit.h"
#include "GraphicsPackage/OvDepthCanvasUnit.h"
#include "GraphicsPackage/OvGraphicsDeviceSection.h"
#include "GraphicsPackage/OvStencilCanvasUnit.h"
#include "GraphicsPackage/OvFrameBufferCanvasUnit.h"

namespace OvGraphics {

// The device section of the render target's buffers: clears them and drives the colour,
// depth and stencil units. Its clean-up hooks take a destroyed render-state object out of every unit
// that tracks it.
class OV_SCENE_API OvCanvasSection : public OvGraphicsDeviceSection
{
public:
  enum OvCanvasUnitId : uint32_t
  {
    eColorUnit = 1,
    eDepthUnit = 2,
    eStencilUnit = 4
  };
  enum OvCanvasSide : uint32_t
  {
    eBothSides = 0,
    eLeftSide = 1,
    eRightSide = 2
  };
  enum OvClearBit : uint32_t
  {
    eClearColor = 1,
    eClearDepth = 2,
    eClearStencil = 4
  };

  OvCanvasSection();
  ~OvCanvasSection() override;

  const OvColorCanvasUnit& getColorUnit() const { return mColorUnit; }
  OvColorCanvasUnit& editColorUnit() { return mColorUnit; }
  const OvDepthCanvasUnit& getDepthUnit() const { return mDepthUnit; }
  OvDepthCanvasUnit& editDepthUnit() { return mDepthUnit; }
  const OvStencilCanvasUnit& getStencilUnit() const { return mStencilUnit; }
  OvStencilCanvasUnit& editStencilUnit() { return mStencilUnit; }
  const OvFrameBufferCanvasUnit& getFrameBufferUnit() const { return mFrameBufferUnit; }
  OvFrameBufferCanvasUnit& editFrameBufferUnit() { return mFrameBufferUnit; }

  // Clears the buffers named by the bits of mask (OvClearBit; other bits ignored). Write masks
  // that would stop the clear are opened for it and restored from the tracked functions.
  void clear(uint32_t mask);
  // Clears colour, depth and stencil at once; touches no mask.
  void clearAll();

  void initialize() override;
  void finalize() override;
  void removeState() override;
  void synchronizeState() override;
  void registerTypeManager() override;

  static void removeColorCanvasUnitStateObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void removeAlphaFunctionObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void removeBlendFunctionObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void removeFogFunctionObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void removeScissorFunctionObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void removeColorFunctionObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void removeDepthCanvasUnitStateObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void removeDepthFunctionObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void removeOffsetFunctionObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void removeStencilCanvasUnitStateObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void removeStencilFunctionObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void removeFrameBufferObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  // Forward to the frame-buffer unit's functions of the same names.
  static void createFrameBufferDeviceObject(OvFrameBuffer& frameBuffer, OvGraphicsDevice* device)
  {
    OvFrameBufferCanvasUnit::createFrameBufferDeviceObject(frameBuffer, device);
  }
  static void destroyFrameBufferDeviceObject(OvFrameBuffer& frameBuffer)
  {
    OvFrameBufferCanvasUnit::destroyFrameBufferDeviceObject(frameBuffer);
  }

private:
  OvColorCanvasUnit mColorUnit;
  OvDepthCanvasUnit mDepthUnit;
  OvStencilCanvasUnit mStencilUnit;
  OvFrameBufferCanvasUnit mFrameBufferUnit;
};

} // namespace OvGraphics
