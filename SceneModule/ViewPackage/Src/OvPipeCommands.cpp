/*
 * Keeps the commands that surround the content of a pipe: device, canvas and view commands of its
 * own, and two lists of inserted ones. setUpCommands and setPrologueView configure them, then
 * pushPrologue and pushPostCommands hand their pointers to a pipe. removeOwnCommands takes the
 * built-in commands out of a pipe again, which has to happen before this object is destroyed if
 * the pipe still holds them.
 */
#include "ViewPackage/OvPipeCommands.h"

#include "GraphicsPackage/OvScissorFunction.h"
#include "ViewPackage/OvCanvasCommand.h"
#include "ViewPackage/OvDeviceCommand.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvView.h"
#include "ViewPackage/OvViewCommand.h"

#include <algorithm>

using namespace OvGraphics;

namespace {

// An index outside the list appends. With three commands, index 1 makes the new one the second,
// while 3 and -1 both put it last.
void insertCommand(std::vector<OvGraphicsCommand*>& list, OvGraphicsCommand* command, int index)
{
  if (index < 0 || static_cast<size_t>(index) >= list.size())
    list.push_back(command);
  else
    list.insert(list.begin() + index, command);
}

// The command is handed back to the caller and not deleted; an index past the end gives null and
// leaves the list as it is.
OvGraphicsCommand* removeCommand(std::vector<OvGraphicsCommand*>& list, unsigned index)
{
  if (index >= list.size())
    return nullptr;
  OvGraphicsCommand* command = list[index];
  list.erase(list.begin() + index);
  return command;
}

// Takes out the first occurrence only, so a command inserted twice is still pushed once
// afterwards.
bool removeCommand(std::vector<OvGraphicsCommand*>& list, OvGraphicsCommand* command)
{
  const auto found = std::find(list.begin(), list.end(), command);
  if (found == list.end())
    return false;
  list.erase(found);
  return true;
}

} // namespace

OvPipeCommands::OvPipeCommands()
  : mPreViewCommand(new OvViewCommand)
  , mPreDeviceCommand(new OvDeviceCommand)
  , mPreCanvasCommand(new OvCanvasCommand)
  , mPostCanvasCommand(new OvCanvasCommand)
  , mScissorFunction(new OvScissorFunction)
{
}

// Only the built-in commands are deleted; those in the two lists are left to whoever inserted
// them.
OvPipeCommands::~OvPipeCommands()
{
  delete mPreViewCommand;
  delete mPreDeviceCommand;
  delete mPreCanvasCommand;
  delete mPostCanvasCommand;
  mScissorFunction = nullptr;
}

void OvPipeCommands::setUpCommands(const OvColorCanvasUnitState* color, const OvDepthCanvasUnitState* depth,
                                   const OvStencilCanvasUnitState* stencil, uint32_t clearOrder,
                                   uint32_t synchronizationOrder, const OvView* view)
{
  mPreDeviceCommand->setSynchronizationOrder(synchronizationOrder);
  mPreDeviceCommand->disableMakeCurrent();
  mPreCanvasCommand->setColorCanvasUnitState(color);
  mPreCanvasCommand->setDepthCanvasUnitState(depth);
  mPreCanvasCommand->setStencilCanvasUnitState(stencil);
  mPreCanvasCommand->setClearOrder(clearOrder);
  // The scissor is switched on here with whatever area the function has; setPrologueView supplies
  // the area of the view.
  mPreCanvasCommand->setScissorFunction(mScissorFunction.get());
  mPreCanvasCommand->setScissorFunctionActivation(OvFoundation::eEnabled);
  mPostCanvasCommand->disableSwap();
  mPreViewCommand->setView(view);
}

void OvPipeCommands::setScissorCommandActivation(bool on)
{
  if (mPreCanvasCommand == nullptr)
    return;
  if (on) {
    if (mScissorFunction == nullptr)
      mScissorFunction.reset(new OvScissorFunction);
    mPreCanvasCommand->setScissorFunction(mScissorFunction.get());
    mPreCanvasCommand->setScissorFunctionActivation(OvFoundation::eEnabled);
  } else
    mPreCanvasCommand->setScissorFunctionActivation(OvFoundation::eDisabled);
}

// The scissor area is set to the viewport of the view, so that it limits the canvas command to
// that part. Without a view the scissor is switched off, or the area of the previous view would go
// on applying. Since the activation is written in both cases, this call overrides an earlier
// setScissorCommandActivation.
void OvPipeCommands::setPrologueView(const OvView* view)
{
  mPreViewCommand->setView(view);
  if (mScissorFunction != nullptr && view != nullptr) {
    const OvViewport& viewport = view->getViewport();
    mScissorFunction->setScissorArea(OvFoundation::OvRect<int>(viewport.getPositionX(), viewport.getPositionY(),
                                                               static_cast<int>(viewport.getWidth()),
                                                               static_cast<int>(viewport.getHeight())));
    mPreCanvasCommand->setScissorFunctionActivation(OvFoundation::eEnabled);
  } else
    mPreCanvasCommand->setScissorFunctionActivation(OvFoundation::eDisabled);
}

void OvPipeCommands::pushPrologue(OvGraphicsPipe& pipe) const
{
  // Device, canvas, view: the inserted commands come last, so that they follow the set-up of all
  // three.
  pipe.push(mPreDeviceCommand);
  pipe.push(mPreCanvasCommand);
  pipe.push(mPreViewCommand);
  for (const OvGraphicsCommand* command : mPreGraphicsCommands)
    pipe.push(command);
}

void OvPipeCommands::pushPostCommands(OvGraphicsPipe& pipe) const
{
  for (const OvGraphicsCommand* command : mPostGraphicsCommands)
    pipe.push(command);
}

void OvPipeCommands::removeOwnCommands(OvGraphicsPipe* pipe) const
{
  if (pipe == nullptr)
    return;
  // The post canvas command is withdrawn as well, although pushPrologue does not push it. Inserted
  // commands stay in the pipe.
  pipe->remove(mPreDeviceCommand);
  pipe->remove(mPreCanvasCommand);
  pipe->remove(mPreViewCommand);
  pipe->remove(mPostCanvasCommand);
}

void OvPipeCommands::insertPreGraphicsCommand(OvGraphicsCommand* command, int index)
{
  insertCommand(mPreGraphicsCommands, command, index);
}

OvGraphicsCommand* OvPipeCommands::removePreGraphicsCommand(unsigned index)
{
  return removeCommand(mPreGraphicsCommands, index);
}

bool OvPipeCommands::removePreGraphicsCommand(OvGraphicsCommand* command)
{
  return removeCommand(mPreGraphicsCommands, command);
}

void OvPipeCommands::insertPostGraphicsCommand(OvGraphicsCommand* command, int index)
{
  insertCommand(mPostGraphicsCommands, command, index);
}

OvGraphicsCommand* OvPipeCommands::removePostGraphicsCommand(unsigned index)
{
  return removeCommand(mPostGraphicsCommands, index);
}

bool OvPipeCommands::removePostGraphicsCommand(OvGraphicsCommand* command)
{
  return removeCommand(mPostGraphicsCommands, command);
}
