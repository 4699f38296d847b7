#pragma once

#include "OvSceneExport.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ObjectPackage/OvAssert.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {

class OvCanvasCommand;
class OvColorCanvasUnitState;
class OvDeviceCommand;
class OvDepthCanvasUnitState;
class OvGraphicsCommand;
class OvGraphicsPipe;
class OvScissorFunction;
class OvStencilCanvasUnitState;
class OvView;
class OvViewCommand;

// What pipe passes and pipe views push around their own drawing: the device, canvas and view
// commands of the prologue, the post-canvas command of the epilogue, the scissor function of
// the view's viewport, and the lists of commands pushed before and after. Owns the commands
// it creates (and one reference on the scissor function), never the listed ones.
class OV_SCENE_API OvPipeCommands
{
public:
  const OvCanvasCommand* getPreCanvasCommand() const { return mPreCanvasCommand; }
  OvCanvasCommand* editPreCanvasCommand() { return mPreCanvasCommand; }
  const OvCanvasCommand* getPostCanvasCommand() const { return mPostCanvasCommand; }
  OvCanvasCommand* editPostCanvasCommand() { return mPostCanvasCommand; }
  const OvDeviceCommand* getPreDeviceCommand() const { return mPreDeviceCommand; }
  OvDeviceCommand* editPreDeviceCommand() { return mPreDeviceCommand; }

  // A negative index, or one not below the count, appends. Commands are never deleted here.
  void insertPreGraphicsCommand(OvGraphicsCommand* command, int index);
  unsigned getNbPreGraphicsCommands() const { return static_cast<unsigned>(mPreGraphicsCommands.size()); }
  // The index must be below the count (asserted), here and for the commands after.
  OvGraphicsCommand* getPreGraphicsCommand(unsigned index) const
  {
    OV_ASSERT(index < mPreGraphicsCommands.size(),
              "OvPipeCommands::getPreGraphicsCommand: the index must be below the count");
    return mPreGraphicsCommands[index];
  }
  // The removed command, null past the end.
  OvGraphicsCommand* removePreGraphicsCommand(unsigned index);
  // False when the list does not hold it; its first place otherwise.
  bool removePreGraphicsCommand(OvGraphicsCommand* command);
  void removeAllPreGraphicsCommands() { mPreGraphicsCommands.clear(); }
  void insertPostGraphicsCommand(OvGraphicsCommand* command, int index);
  unsigned getNbPostGraphicsCommands() const { return static_cast<unsigned>(mPostGraphicsCommands.size()); }
  OvGraphicsCommand* getPostGraphicsCommand(unsigned index) const
  {
    OV_ASSERT(index < mPostGraphicsCommands.size(),
              "OvPipeCommands::getPostGraphicsCommand: the index must be below the count");
    return mPostGraphicsCommands[index];
  }
  OvGraphicsCommand* removePostGraphicsCommand(unsigned index);
  bool removePostGraphicsCommand(OvGraphicsCommand* command);
  void removeAllPostGraphicsCommands() { mPostGraphicsCommands.clear(); }

protected:
  OvPipeCommands();
  ~OvPipeCommands();
  OvPipeCommands(const OvPipeCommands&) = delete;
  OvPipeCommands& operator=(const OvPipeCommands&) = delete;

  // The prologue as the owner starts: its clear states and orders, the scissor on, no
  // make-current, no swap at the end.
  void setUpCommands(const OvColorCanvasUnitState* color, const OvDepthCanvasUnitState* depth,
                     const OvStencilCanvasUnitState* stencil, uint32_t clearOrder, uint32_t synchronizationOrder,
                     const OvView* view);
  // The scissor on (created when missing) or off in the canvas command.
  void setScissorCommandActivation(bool on);
  // The view command's view; the scissor takes its viewport, or is off without a view or
  // a scissor function.
  void setPrologueView(const OvView* view);
  // The device, canvas and view commands, then the pre commands.
  void pushPrologue(OvGraphicsPipe& pipe) const;
  void pushPostCommands(OvGraphicsPipe& pipe) const;
  // Takes the prologue and epilogue commands out of the pipe; null is nothing.
  void removeOwnCommands(OvGraphicsPipe* pipe) const;

  OvViewCommand* mPreViewCommand;
  OvDeviceCommand* mPreDeviceCommand;
  OvCanvasCommand* mPreCanvasCommand;
  OvCanvasCommand* mPostCanvasCommand;
  OvGraphicsObjectPointer<OvScissorFunction> mScissorFunction;

private:
  std::vector<OvGraphicsCommand*> mPostGraphicsCommands;
  std::vector<OvGraphicsCommand*> mPreGraphicsCommands;
};

} // namespace OvGraphics
