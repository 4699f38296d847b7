/*
 * Runs a rendering device: it creates and destroys the context through mPImp, and passes state
 * changes, draws and data copies to a fixed set of sections, one for each area of OpenGL state.
 * initialize() has to succeed before drawing, and finalize() undoes it. Many methods call
 * markStateChanged() before they touch state. The device also remembers the last environment
 * applied, to skip sending it again, so methods that change lights or fog directly forget it.
 * Fences and buffer names are attached to their objects through the device object manager, which
 * is shared by the devices.
 */
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvProgramUnit.h"

#include "GraphicsPackage/OvAPITextureUnit.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsObjectPackage/OvFence.h"
#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "GraphicsPackage/OvDeviceObjectManager.h"
#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvLight.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ResourcePackage/OvAttributeFormat.h"
#include "ResourcePackage/OvBufferObject.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include "GraphicsPackage/Src/OvGLEntryPoints.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <iostream>
#include <unordered_map>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace OvGraphics;

namespace {

// A driver that draws on the processor (llvmpipe) allocates its frame's working memory
// afresh each frame: the binned commands of every primitive (about 250 bytes a line or
// triangle) and the shaded vertices of each batch, freed when the frame is done. With the C
// library's adaptive limits the top of the heap is given back to the system after each frame
// and faulted in again, page by page and zeroed, in the next: hundreds of page faults a frame
// for 10,000 small primitives, up to a third of the frame's time. Fixed limits keep up to
// 64 MB of freed memory for reuse; blocks of 4 MB and more are still mapped apart and unmapped
// when freed. Set once, when the first context is made.
void keepFrameMemory()
{
#if defined(__GLIBC__)
  // The initializer of a function static runs once, whatever the number of contexts made, so the
  // limits are not set again.
  static const bool kept = [] {
    // 4 << 20 is 4,194,304 bytes. Setting this limit by hand also stops the C library from
    // adapting it as large blocks are freed.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    return true;
  }();
  (void)kept;
#endif
}

} // namespace

// Entry i names the section held in mSections[i], which the constructor fills by number, so the
// two must be reordered together. The table also fixes the order in which masked sections are
// handled.
const OvGraphicsDevice::OvSectionId OvGraphicsDevice::msOrderedSectionIdTable[cNbSections] = {
    eCanvasSection,  eTransformSection, eLightSection, eMaterialSection,
    eTextureSection, ePrimitiveSection, eTextSection,  eProgramSection};

namespace {

// Counts up from 1, so 0 is never a first serial. A device made at the address of a destroyed one
// still gets another number, which an address alone could not tell apart. The counter is atomic,
// so devices made on different threads get different numbers.
uint64_t nextDeviceSerial()
{
  static std::atomic<uint64_t> serial{0};
  return ++serial;
}

} // namespace

OvGraphicsDevice::OvGraphicsDevice()
  : mLODFadeMode(eNoFade)
  , mLODFadeValue(1.0f)
  , mFrameTime(0.0)
  , mSceneTime(0.0)
  , mCanvas(nullptr)
  , mFormat(nullptr)
  , mBoard(nullptr)
  , mSections{}
  , mCanvasSection()
  , mTransformSection()
  , mLightSection()
  , mMaterialSection()
  , mTextureSection()
  , mPrimitiveSection()
  , mProgramSection()
  , mTextSection(nullptr)
  , mDefaultSynchronizationState(509)
  , mDefaultInitializationState(509)
  , mDefaultClearOrder(7)
  , mFlags(0)
  , mSerial(nextDeviceSerial())
  , mName("Unnamed GraphicsDevice")
  , mEnvironment(nullptr)
  , mEnvironmentVersion(0)
{
  // initialize() refuses to run while there is no platform implementation.
  if (!mPImp)
    mPImp = OvGraphicsDevicePImp::getDefault();
  // The text section is made by the font side of the device (slot 6).
  mSections[0] = &mCanvasSection;
  // The slot numbers follow msOrderedSectionIdTable; a section in the wrong slot would answer to
  // another section's mask bit.
  mSections[1] = &mTransformSection;
  mSections[2] = &mLightSection;
  mSections[3] = &mMaterialSection;
  mSections[4] = &mTextureSection;
  mSections[5] = &mPrimitiveSection;
  createTextSection();
  mSections[7] = &mProgramSection;
  mState.setGraphicsDevice(this);
  // Runs once the slots are filled, so the text section gets its device too. Slot 6 may be null
  // when none was made, which is why the loops over the sections test for null.
  for (OvGraphicsDeviceSection* section : mSections)
    if (section != nullptr)
      section->setGraphicsDevice(this);
}

// finalize() leaves mFormat null, so the delete frees a format only when one is still held.
OvGraphicsDevice::~OvGraphicsDevice()
{
  mState.removeAllPassFrameBuffer();
  delete mFormat;
  destroyTextSection();
}

// Checks its arguments, tears down any earlier context, makes a new one in one of three ways, then
// brings up the board and the sections. Arguments that fail the check return false before
// finalize(), so a running device keeps its context.
bool OvGraphicsDevice::initialize(OvCanvas* canvas, const OvGraphicsDeviceFormat& format, bool fromCurrentContext)
{
  markStateChanged();
  if (canvas == nullptr || !format.isValid() || !mPImp)
    return false;
  // Has to come before mCanvas is set, since finalize() clears that pointer. It returns early on a
  // device that is not active.
  finalize();
  // A new context swaps at the platform's default interval.
  mSwapInterval = 1;
  // A start-up read of the GPU put off until now runs before this device's context exists, as
  // it would have at start-up.
  OvGraphics::OpenGL::readDeferredRecord();
  mCanvas = canvas;
  mCanvas->setSize(format.getBufferWidth(), format.getBufferHeight(), false);

  // Receives the format the platform really gave, which may differ from the one asked for. It
  // belongs to this method until it is stored in mFormat, so the failure path deletes it.
  OvGraphicsDeviceFormat* obtained = nullptr;
  bool created = false;
  if (fromCurrentContext)
    created = mPImp->createContextFromCurrent(this, format, obtained);
  else if (mCanvas->hasWindow())
    created = mPImp->createWindowContext(this, format, obtained);
  else
    created = mPImp->createContext(this, format, obtained);
  if (!created) {
    delete obtained;
    return false;
  }
  keepFrameMemory();
  delete mFormat;
  mFormat = obtained;
  // A context adopted from the caller is not owned, and finalize() then leaves it undestroyed. The
  // flag is cleared explicitly because an earlier initialize() may have set it.
  mFlags = fromCurrentContext ? (mFlags & ~eContextOwned) : (mFlags | eContextOwned);
  mFlags |= eActive;

  OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
  // The extension read, the board's queries and the sections' set-up below all talk to the current
  // context, so this one must be current first.
  manager->setCurrent(this, false);
  mPImp->shareContext(this);

  // The start-up read of the extensions may have found no context (a display not yet served,
  // a context refused under load); the device's own current context then serves it, before
  // the board reads its capabilities under those flags.
  if (OvGraphics::OpenGL::getVersion() == 0.0f)
    OvGraphics::OpenGL::initializeExtensions(FLT_MAX);
  manager->enumerateGraphicsBoard();
  if (manager->getNbGraphicsBoard() > 0) {
    mBoard = manager->editGraphicsBoard(0);
    // Texture unit counts are stored as bytes, so 255 is a starting value no board exceeds. The
    // result is the smallest count of any board, lowered to the format's own request when that is
    // not 0: with boards of 32 and 16 units, a request of 8 gives 8 and a request of 0 gives 16.
    unsigned units = 255;
    for (unsigned i = 0; i < manager->getNbGraphicsBoard(); ++i)
      units = std::min<unsigned>(units, manager->editGraphicsBoard(i)->getCapabilities().getNbTextureUnits());
    if (mFormat->getNbTextureUnits() != 0)
      units = std::min(units, mFormat->getNbTextureUnits());
    mFormat->setNbTextureUnits(units);
  }

  // Two passes: every section is initialized before the first one sends its starting state.
  for (OvGraphicsDeviceSection* section : mSections)
    if (section != nullptr)
      section->initialize();
  for (OvGraphicsDeviceSection* section : mSections)
    if (section != nullptr)
      section->initializeState();
  return true;
}

// Releases what initialize() set up, with this device's context current while objects and sections
// are torn down. It does nothing more on an inactive device, so it can be called twice.
void OvGraphicsDevice::finalize()
{
  markStateChanged();
  if (!isActive())
    return;
  OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
  // The driver deletes objects in the current context, so this one is made current before any
  // object goes.
  manager->setCurrent(this, false);
  // Contexts share their objects: they live until the last active device goes.
  if (manager->getNbActiveGraphicsDevices() <= 1)
    manager->editDeviceObjectManager().destroyAllDeviceObjects(this);
  for (OvGraphicsDeviceSection* section : mSections)
    if (section != nullptr)
      section->finalize();
  // The context is let go before it is destroyed, and eActive is cleared only after that.
  manager->releaseCurrent();
  if (isRenderingContextOwned())
    mPImp->destroyContext(this);
  delete mFormat;
  mFormat = nullptr;
  mFlags &= ~eActive;
  // These objects belong to others, so the pointers are dropped, not deleted. A forgotten
  // environment makes the next setEnvironment() send everything to the new context.
  mEnvironment = nullptr;
  mCanvas = nullptr;
  mBoard = nullptr;
}

void OvGraphicsDevice::makeCurrent()
{
  markStateChanged();
  mPImp->makeCurrent(this);
  // Programs are shared with the other contexts of the share group, which may have sent
  // them other values meanwhile.
  if (OvProgramUnit* unit = mProgramSection.getProgramUnit())
    unit->forgetSentValues();
}

void OvGraphicsDevice::releaseCurrent()
{
  markStateChanged();
  mPImp->releaseCurrent(this);
}

void OvGraphicsDevice::swapCanvas()
{
  mPImp->swapCanvas(this);
}

// The interval is also recorded in mSwapInterval; initialize() puts that record back to 1 for a
// new context.
void OvGraphicsDevice::setSwapInterval(int interval)
{
  mPImp->setSwapInterval(this, interval);
  mSwapInterval = interval;
}

void OvGraphicsDevice::resizeCanvasBuffers()
{
  markStateChanged();
  mPImp->resizeCanvasBuffers(this);
}

void OvGraphicsDevice::bindCanvasAttachedTexture()
{
  markStateChanged();
  mPImp->bindCanvasAttachedTexture(this);
}

void OvGraphicsDevice::releaseCanvasAttachedTexture()
{
  markStateChanged();
  mPImp->releaseCanvasAttachedTexture(this);
}

// Registers the read without running it. initialize() triggers it through readDeferredRecord()
// before it makes its own context.
void OvGraphicsDevice::deferGPUInformationRead()
{
  OvGraphics::OpenGL::setDeferredRecordReader(&OvGraphicsDevice::readGPUInformation);
}

// Runs without a device, hence the null argument, and does nothing on a platform with no default
// implementation.
void OvGraphicsDevice::readGPUInformation()
{
  if (OvGraphicsDevicePImp::getDefault() != nullptr)
    OvGraphicsDevicePImp::getDefault()->readGPUInformation(nullptr);
}

// Sends the sections named in the mask to the driver. The order is that of the table, not of the
// bits: a mask of eLightSection | eCanvasSection handles the canvas in slot 0 first, then the
// lights in slot 2.
void OvGraphicsDevice::synchronizeState(uint32_t mask)
{
  markStateChanged();
  // This value is a request for the device's own default mask, so it is replaced before any bit is
  // tested.
  if (mask == cDefaultSynchronizationOrder)
    mask = mDefaultSynchronizationState;
  for (uint32_t i = 0; i < cNbSections; ++i)
    if ((mask & msOrderedSectionIdTable[i]) != 0 && mSections[i] != nullptr)
      mSections[i]->synchronizeState();
}

// Selects sections as synchronizeState() does, with a default mask of its own, but puts them back
// to their initial state.
void OvGraphicsDevice::initializeState(uint32_t mask)
{
  markStateChanged();
  if (mask == cDefaultInitializationOrder)
    mask = mDefaultInitializationState;
  for (uint32_t i = 0; i < cNbSections; ++i)
    if ((mask & msOrderedSectionIdTable[i]) != 0 && mSections[i] != nullptr)
      mSections[i]->initializeState();
}

// Takes every section, whatever the default mask leaves out.
void OvGraphicsDevice::initializeState()
{
  markStateChanged();
  for (OvGraphicsDeviceSection* section : mSections)
    if (section != nullptr)
      section->initializeState();
}

// Drops the environment as well as the sections' state. If it were still remembered, the next
// setEnvironment() with it would take the short path and leave the cleared lights and fog unsent.
void OvGraphicsDevice::removeState()
{
  markStateChanged();
  mEnvironment = nullptr;
  for (OvGraphicsDeviceSection* section : mSections)
    if (section != nullptr)
      section->removeState();
}

// The unit index goes straight to the texture section; unlike the light methods below, this one
// makes no range check.
void OvGraphicsDevice::setTextureUnitState(unsigned int unit, const OvTextureUnitState& state)
{
  markStateChanged();
  mTextureSection.editTextureUnit(unit).setState(state);
}

const OvTextureUnitState* OvGraphicsDevice::getTextureUnitState(unsigned int unit) const
{
  return mTextureSection.getTextureUnit(unit).getState();
}

void OvGraphicsDevice::setTextureUnitEnabled(unsigned int unit, bool enabled)
{
  markStateChanged();
  mTextureSection.editTextureUnit(unit).setEnabled(enabled);
}

bool OvGraphicsDevice::isTextureUnitEnabled(unsigned int unit) const
{
  return mTextureSection.getTextureUnit(unit).isEnabled();
}

// Brings the program up to date, then the primitive's state, and only then draws, so the draw sees
// both. With the program section disabled, no program is applied.
void OvGraphicsDevice::drawPrimitive()
{
  if (mProgramSection.isEnabled())
    mProgramSection.applyProgram();
  mPrimitiveSection.applyPrimitive();
  mPrimitiveSection.drawPrimitive();
}

// Same order as drawPrimitive(), with the instance count handed to the final draw. A zero count is
// not filtered here; OvGeometry::renderInstanced() does that itself.
void OvGraphicsDevice::drawPrimitiveInstanced(uint32_t count)
{
  if (mProgramSection.isEnabled())
    mProgramSection.applyProgram();
  mPrimitiveSection.applyPrimitive();
  mPrimitiveSection.drawPrimitiveInstanced(count);
}

// Marks the state as changed up front, since the caller gets a section it can modify. The id must
// match one table entry exactly: a combination of ids gives null, as does a section that was not
// made.
OvGraphicsDeviceSection* OvGraphicsDevice::editSection(OvSectionId id)
{
  markStateChanged();
  for (uint32_t i = 0; i < cNbSections; ++i)
    if (msOrderedSectionIdTable[i] == id)
      return mSections[i];
  return nullptr;
}

// cDefaultClearOrder stands for the device's default mask; any other value goes through as the set
// of buffers to clear.
void OvGraphicsDevice::clear(uint32_t mask)
{
  markStateChanged();
  mCanvasSection.clear(mask == cDefaultClearOrder ? mDefaultClearOrder : mask);
}

void OvGraphicsDevice::clearAll()
{
  markStateChanged();
  mCanvasSection.clearAll();
}

// Chooses the buffer that later draws go to. Without a canvas that has a window, or without a
// format, there is no such buffer to choose and the call does nothing.
void OvGraphicsDevice::setCanvasSide(OvCanvasSection::OvCanvasSide side)
{
  markStateChanged();
  if (mCanvas == nullptr || !mCanvas->hasWindow() || mFormat == nullptr)
    return;
  // Both tables are indexed by the side's value: 1 selects GL_BACK_LEFT on a double-buffered
  // canvas and GL_FRONT_LEFT on a single-buffered one.
  static const GLenum doubleBuffered[3] = {GL_BACK, GL_BACK_LEFT, GL_BACK_RIGHT};
  static const GLenum singleBuffered[3] = {GL_FRONT, GL_FRONT_LEFT, GL_FRONT_RIGHT};
  const unsigned index = static_cast<unsigned>(side);
  // Keeps a value outside the enumeration from reading past the three entries.
  if (index > 2)
    return;
  glDrawBuffer(mFormat->isDoubleBuffered() ? doubleBuffered[index] : singleBuffered[index]);
}

namespace {

// Sync objects are pointers, fence device objects 32-bit names: a fence on ARB_sync gets a
// name of its own (never 0 and never given twice) that keys its sync object here. Sync
// objects are shared by every context of the share group; used on the main thread only.
struct OvSyncTable
{
  // Owns the sync objects: an entry leaves the table when its fence is destroyed, and the pointer
  // is replaced when the fence is inserted again.
  std::unordered_map<uint32_t, GLsync> syncs;
  // The last name given out. It is raised before use, so the first name is 1.
  uint32_t lastName = 0;
};

// The table is made on first use and shared by every device, in line with sync objects being
// shared between contexts.
OvSyncTable& syncTable()
{
  static OvSyncTable table;
  return table;
}

// Null means that the name has no sync object here; testFence() then treats it as an NV fence.
GLsync findSync(uint32_t name)
{
  const auto found = syncTable().syncs.find(name);
  return found == syncTable().syncs.end() ? nullptr : found->second;
}

// The device-object destroy function of fences: deletes the sync object or the NV fence.
void destroyFenceDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice*)
{
  const uint32_t name = object.getDeviceObject();
  if (name != OvGraphicsObject::cInvalidDeviceObject) {
    OvSyncTable& table = syncTable();
    // The table tells the two kinds of fence apart: a name found here is a key of this table and
    // must not reach glDeleteFencesNV, which would take it for a driver name.
    const auto found = table.syncs.find(name);
    // Without a current context the driver object cannot be reached: only the name goes.
    const bool current = OvGraphicsDeviceManager::get()->getCurrent() != nullptr;
    if (found != table.syncs.end()) {
      if (current && OvGraphics::OpenGL::getFurtherSupportedExtensions().ARB_sync)
        glDeleteSync(found->second);
      table.syncs.erase(found);
    } else if (current && OvGraphics::OpenGL::getSupportedExtensions().NV_fence) {
      // The driver call takes an array of names, so the single name is copied to a variable whose
      // address can be passed.
      const GLuint fenceName = name;
      glDeleteFencesNV(1, &fenceName);
    }
  }
  // Done in each case, even when the driver object could not be reached, so the object never keeps
  // a name that is gone and a later insertFence() gives it a new one.
  OvGraphicsDeviceManager::get()->editDeviceObjectManager().setDeviceObjectToGraphicsObject(
      object, OvGraphicsObject::cInvalidDeviceObject);
}

// Tells the device object manager how to destroy fences. insertFence() calls it each time, so the
// lookup makes every call after the first do nothing.
void registerFenceTypeManager()
{
  OvDeviceObjectManager& objects = OvGraphicsDeviceManager::get()->editDeviceObjectManager();
  if (objects.findTypeManager(OvFence::getType()) != nullptr)
    return;
  OvDeviceObjectManager::OvTypeManager manager;
  manager.destroy = &destroyFenceDeviceObject;
  objects.addTypeManager(OvFence::getType(), manager);
}

} // namespace

// Places a fence in the command stream, through NV_fence when the driver has it and through
// ARB_sync otherwise. With neither, the fence is reported and marked eNotSupported. testFence()
// later reads how far the device has come.
void OvGraphicsDevice::insertFence(OvFence& fence)
{
  const OvGraphics::OpenGL::OvSupportedExtensions& extensions = OvGraphics::OpenGL::getSupportedExtensions();
  if (!extensions.NV_fence && !OvGraphics::OpenGL::getFurtherSupportedExtensions().ARB_sync) {
    OvGraphicsError::create(OvFoundation::OvError::eNormal,
                            "OvGraphicsDevice::insertFence(OvFence* pFence) : The fence is not supported.",
                            OvGraphicsError::eCore, this);
    OvFenceAttorney::setState(fence, OvFence::eNotSupported);
    return;
  }
  // Registered before a name is attached, so that every fence with a device object can also be
  // destroyed.
  registerFenceTypeManager();
  OvDeviceObjectManager& objects = OvGraphicsDeviceManager::get()->editDeviceObjectManager();
  if (!extensions.NV_fence) {
    // A sync object is set once: inserting the fence again replaces it.
    GLsync sync = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Tested before the table is touched: on a failure the fence keeps the name and the sync
    // object it had.
    if (sync == nullptr) {
      OvGraphicsError::create(
          OvFoundation::OvError::eNormal,
          "OvGraphicsDevice::insertFence(OvFence* pFence) : Could not create a device object for the fence.",
          OvGraphicsError::eCore, this);
      return;
    }
    OvSyncTable& table = syncTable();
    uint32_t name = fence.getDeviceObject();
    // A fence without a device object skips the lookup and takes the path that makes a new name.
    const auto found = name == OvGraphicsObject::cInvalidDeviceObject ? table.syncs.end() : table.syncs.find(name);
    if (found != table.syncs.end()) {
      // The name stays and only the object behind it changes, so the graphics object needs no
      // update. The old sync object is deleted first, since nothing else holds it.
      glDeleteSync(found->second);
      found->second = sync;
      return;
    }
    // Steps at least once, then goes on past 0, the invalid value and names still in the table.
    // The first fence gets 1; a counter at 0xFFFFFFFF wraps to 0, which is skipped, and the search
    // continues from 1.
    do
      ++table.lastName;
    while (table.lastName == 0 || table.lastName == OvGraphicsObject::cInvalidDeviceObject ||
           table.syncs.count(table.lastName) != 0);
    name = table.lastName;
    table.syncs.emplace(name, sync);
    objects.setDeviceObjectToGraphicsObject(fence, name);
    return;
  }
  // An NV fence is generated once and can be set any number of times, so a fence that already has
  // a name goes straight to glSetFenceNV.
  if (fence.getDeviceObject() == OvGraphicsObject::cInvalidDeviceObject) {
    GLuint name = 0;
    glGenFencesNV(1, &name);
    // The driver leaves the preset 0 on a failure. It is stored as the invalid value, so the test
    // below catches it and no fence is set under the name 0.
    objects.setDeviceObjectToGraphicsObject(fence, name != 0 ? name : OvGraphicsObject::cInvalidDeviceObject);
    if (fence.getDeviceObject() == OvGraphicsObject::cInvalidDeviceObject) {
      OvGraphicsError::create(
          OvFoundation::OvError::eNormal,
          "OvGraphicsDevice::insertFence(OvFence* pFence) : Could not create a device object for the fence.",
          OvGraphicsError::eCore, this);
      return;
    }
  }
  glSetFenceNV(fence.getDeviceObject(), GL_ALL_COMPLETED_NV);
}

// Asks without waiting and writes the answer into the fence's state: eNotSet, ePending or eDone.
// The sync table is searched first, and only a name that is not in it is tested as an NV fence.
void OvGraphicsDevice::testFence(OvFence& fence)
{
  if (fence.getDeviceObject() == OvGraphicsObject::cInvalidDeviceObject) {
    OvFenceAttorney::setState(fence, OvFence::eNotSet);
    return;
  }
  const OvGraphics::OpenGL::OvSupportedExtensions& extensions = OvGraphics::OpenGL::getSupportedExtensions();
  if (GLsync sync = findSync(fence.getDeviceObject())) {
    if (!OvGraphics::OpenGL::getFurtherSupportedExtensions().ARB_sync) {
      OvFenceAttorney::setState(fence, OvFence::eNotSet);
      return;
    }
    // A zero time-out only asks; the flush makes sure the fence is on its way to the device,
    // so that polling ends.
    const GLenum result = glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, 0);
    // A failed wait says nothing about progress, so it does not count as done. Of the other
    // results, only an expired time-out means pending: both "already signaled" and "condition
    // satisfied" give eDone.
    if (result == GL_WAIT_FAILED)
      OvFenceAttorney::setState(fence, OvFence::eNotSet);
    else
      OvFenceAttorney::setState(fence, result == GL_TIMEOUT_EXPIRED ? OvFence::ePending : OvFence::eDone);
    return;
  }
  const bool done = extensions.NV_fence && glTestFenceNV(fence.getDeviceObject());
  OvFenceAttorney::setState(fence, done ? OvFence::eDone : OvFence::ePending);
}

namespace {

// The destroy function registered for buffer objects and for vertex buffers that receive pixels.
// It deletes the driver's buffer, then takes the name off the object.
void destroyBufferObjectDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  const GLuint name = object.getDeviceObject();
  // A vertex buffer drawn before it received pixels may hold a range of a shared buffer.
  if (OvPrimitiveSection::isBufferRange(name)) {
    // The range has its own destroy function. Its name must not go on to glDeleteBuffers, which
    // expects the name of a whole buffer.
    OvPrimitiveSection::destroyVertexBufferDeviceObject(object, device);
    return;
  }
  if (name != OvGraphicsObject::cInvalidDeviceObject)
    glDeleteBuffers(1, &name);
  OvGraphicsDeviceManager::get()->editDeviceObjectManager().setDeviceObjectToGraphicsObject(
      object, OvGraphicsObject::cInvalidDeviceObject);
}

} // namespace

// Copies the canvas into a buffer object without a trip through main memory, which needs one of
// the two pixel buffer extensions. It gives the destination a driver buffer when it has none and
// leaves the read itself to the texture section.
bool OvGraphicsDevice::copyData(const OvCanvas& source, OvBufferObject& destination)
{
  markStateChanged();
  const OvGraphics::OpenGL::OvSupportedExtensions& extensions = OvGraphics::OpenGL::getSupportedExtensions();
  if (!extensions.ARB_pixel_buffer_object && !extensions.EXT_pixel_buffer_object) {
    OvGraphicsError::create(OvFoundation::OvError::eNormal,
                            "OvGraphicsDevice::copyData(const OvCanvas& pSource, OvBufferObject& pDestination) : The "
                            "copy is not accelerated.",
                            OvGraphicsError::eCore, this);
    return false;
  }
  OvDeviceObjectManager& objects = OvGraphicsDeviceManager::get()->editDeviceObjectManager();
  if (destination.getDeviceObject() == OvGraphicsObject::cInvalidDeviceObject) {
    OvDeviceObjectManager::OvTypeManager manager;
    // The destroy function is registered before the name is attached, so the manager can delete
    // the buffer from then on.
    manager.destroy = &destroyBufferObjectDeviceObject;
    objects.addTypeManager(OvBufferObject::getType(), manager);
    GLuint name = 0;
    glGenBuffers(1, &name);
    // The preset 0 survives a failed generation, and 0 is never a name that OpenGL hands out.
    if (name == 0) {
      OvGraphicsError::create(OvFoundation::OvError::eNormal,
                              "OvGraphicsDevice::copyData(const OvCanvas& pSource, OvVertexBuffer& pDestination) : "
                              "Could not create a device object for the vertex buffer.",
                              OvGraphicsError::eCore, this);
      return false;
    }
    objects.setDeviceObjectToGraphicsObject(destination, name);
  }
  return mTextureSection.copyData(source, destination);
}

namespace {

void reportTransfer(const char* message, OvGraphicsDevice* device)
{
  OvGraphicsError::create(OvFoundation::OvError::eNormal, message, OvGraphicsError::eCore, device);
}

} // namespace

// Takes one of two routes: an image that belongs to a texture is filled through the texture
// section at its face and level, and a free image needs a device object of its own. A free image
// without one is reported and refused.
bool OvGraphicsDevice::copyData(const OvCanvas& source, OvImage& destination)
{
  markStateChanged();
  const OvImageSet* set = destination.getOwner();
  // An image reaches its texture in two steps, through the image set that owns it, and either step
  // may be missing.
  const OvTexture* texture = set != nullptr ? set->getOwner() : nullptr;
  if (texture != nullptr) {
    // 0xFFFFFFFF means the texture does not list the set as one of its faces; face 0 is used then.
    const uint32_t face = texture->getTextureFace(*set);
    return mTextureSection.copyData(source, const_cast<OvTexture&>(*texture), face == 0xFFFFFFFFu ? 0u : face,
                                    set->getLevel(destination), false, false);
  }
  if (destination.getDeviceObject() != OvGraphicsObject::cInvalidDeviceObject)
    return OvAPITextureUnit::copyData(source, destination);
  reportTransfer("OvGraphicsDevice::copyData(OvCanvasSection::OvCanvasUnitId pSource, OvImage& pDestination) : The "
                 "destination image has no device object - change the destination memory space.",
                 this);
  return false;
}

bool OvGraphicsDevice::copyData(const OvCanvas& source, OvTexture& destination, unsigned int face, unsigned int level,
                                bool resize)
{
  return mTextureSection.copyData(source, destination, face, level, resize, true);
}

bool OvGraphicsDevice::copyData(const OvImage& source, OvCanvas& destination)
{
  markStateChanged();
  return OvAPITextureUnit::copyData(source, destination);
}

// A face the texture does not have, or a level with no image, returns false without a report. The
// rest is the image-to-canvas copy.
bool OvGraphicsDevice::copyData(const OvTexture& source, OvCanvas& destination, unsigned int face, unsigned int level)
{
  markStateChanged();
  if (face >= source.getNbTextureFaces())
    return false;
  const OvImage* image = source.getImageSet(static_cast<OvTexture::OvTextureFace>(face)).getImage(level);
  return image != nullptr && OvAPITextureUnit::copyData(*image, destination);
}

// Names no single face or level: 0xFFFFFFFF goes through for both, the value the image set
// overloads pass for the level.
bool OvGraphicsDevice::copyData(const OvTexture& source, OvTexture& destination)
{
  markStateChanged();
  return copyData(source, destination, 0xFFFFFFFFu, 0xFFFFFFFFu);
}

// Copies between two textures at the same face and level on both sides.
bool OvGraphicsDevice::copyData(const OvTexture& source, OvTexture& destination, unsigned int face, unsigned int level)
{
  markStateChanged();
  // Tests one bit of each access mode: a source mode of 3 is refused since 3 & 1 is 1, while 2
  // passes; a destination mode of 12 is refused since 12 & 8 is 8, while 4 passes.
  if ((uint32_t(source.getLockContext().getAccessMode()) & 1u) != 0 ||
      (uint32_t(destination.getLockContext().getAccessMode()) & 8u) != 0) {
    reportTransfer("OvGraphicsDevice::copyData(const OvTexture& pSource, OvTexture& pDestination) : Invalid data "
                   "location.",
                   this);
    return false;
  }
  return mTextureSection.copyData(source, face, level, destination, face, level);
}

namespace {

// The image at its face and level of its texture, or null when it no longer is.
bool isStillInTexture(const OvTexture& texture, uint32_t face, uint32_t level, const OvImage& image)
{
  // Compares addresses, not contents: another image put in the same place counts as removed, even
  // with equal pixels. The copies use this to notice that the caller's image was replaced.
  return texture.getImageSet(static_cast<OvTexture::OvTextureFace>(face)).getImage(level) == &image;
}

// A set that its texture does not list gives face 0, so callers always have an index they can use.
uint32_t faceOf(const OvTexture& texture, const OvImageSet& set)
{
  const uint32_t face = texture.getTextureFace(set);
  return face == 0xFFFFFFFFu ? 0u : face;
}

} // namespace

// The source has to be part of a texture, which gives the face and level to read from. The
// destination may be part of a texture or stand alone; a lone image is put in a temporary texture
// for the length of the copy. A destination no longer in its place afterwards turns the result
// into false.
bool OvGraphicsDevice::copyData(const OvImage& source, OvImage& destination)
{
  markStateChanged();
  const OvImageSet* sourceSet = source.getOwner();
  if (sourceSet == nullptr) {
    reportTransfer("OvGraphicsDevice::copyData(const OvImage& pSource, OvImage& pDestination) : The source image "
                   "doesn't belong to a texture face object.",
                   this);
    return false;
  }
  const OvTexture* sourceTexture = sourceSet->getOwner();
  if (sourceTexture == nullptr) {
    reportTransfer("OvGraphicsDevice::copyData(const OvImage& pSource, OvImage& pDestination) : The source image "
                   "set doesn't belong to a texture object.",
                   this);
    return false;
  }
  // Face and level are worked out before the copy, while the image is sure to be where its set
  // says it is.
  const uint32_t sourceFace = faceOf(*sourceTexture, *sourceSet);
  const uint32_t sourceLevel = sourceSet->getLevel(source);
  // The caller's images are pinned for the call, without being taken over.
  const OvFoundation::OvRCPointer<const OvImage> sourcePin(&source);
  const OvFoundation::OvRCPointer<const OvImage> destinationPin(&destination);
  bool result = false;
  const OvImageSet* set = destination.getOwner();
  const OvTexture* texture = set != nullptr ? set->getOwner() : nullptr;
  static const char* const cRemoved =
      "OvGraphicsDevice::copyData(const OvImage& pObject) : The image has been removed from the texture due to its "
      "invalid size.";
  if (texture != nullptr) {
    const uint32_t face = faceOf(*texture, *set);
    const uint32_t level = set->getLevel(destination);
    result = mTextureSection.copyData(*sourceTexture, sourceFace, sourceLevel, const_cast<OvTexture&>(*texture), face,
                                      level);
    // The copy may have replaced the destination in its texture. The pixels would then not be in
    // the caller's image, so the copy counts as failed whatever it returned.
    if (!isStillInTexture(*texture, face, level, destination)) {
      reportTransfer(cRemoved, this);
      result = false;
    }
  } else {
    // The lone image becomes the only one of its set, hence face 0 and level 0 below.
    // destinationPin is declared outside this block, so it outlives both the set and the texture.
    OvImageSet temporarySet;
    temporarySet.push(destination);
    OvGraphicsObjectPointer<OvTexture> temporary(OvTexture::create(temporarySet));
    // When no texture can be made from the image, result stays false.
    if (temporary != nullptr) {
      result = mTextureSection.copyData(*sourceTexture, sourceFace, sourceLevel, *temporary, 0, 0);
      if (!isStillInTexture(*temporary, 0, 0, destination)) {
        reportTransfer(cRemoved, this);
        result = false;
      }
      temporary.reset();
    }
  }
  return result;
}

// Copies one whole face, with 0xFFFFFFFF as the level since no single level is named. A
// destination set outside any texture goes through a temporary texture made from it.
bool OvGraphicsDevice::copyData(const OvImageSet& source, OvImageSet& destination)
{
  markStateChanged();
  // The set has no pixels on the device by itself: it takes the owning texture to read from.
  const OvTexture* sourceTexture = source.getOwner();
  if (sourceTexture == nullptr) {
    OvFoundation::OvException::create("OvGraphicsDevice::copyData(const OvImageSet& pSource, OvImageSet& "
                                      "pDestination) : The source image set doesn't belong to a texture object.");
    return false;
  }
  const uint32_t sourceFace = faceOf(*sourceTexture, source);
  const OvTexture* texture = destination.getOwner();
  if (texture != nullptr)
    return mTextureSection.copyData(*sourceTexture, sourceFace, 0xFFFFFFFFu, const_cast<OvTexture&>(*texture),
                                    faceOf(*texture, destination), 0xFFFFFFFFu);
  OvGraphicsObjectPointer<OvTexture> temporary(OvTexture::create(destination));
  if (temporary == nullptr)
    return false;
  const bool result = mTextureSection.copyData(*sourceTexture, sourceFace, 0xFFFFFFFFu, *temporary, 0, 0xFFFFFFFFu);
  // The caller's set takes over the image set of the temporary texture, whatever the copy
  // returned, before that texture is released.
  destination = temporary->getImageSet(OvTexture::ePositiveX);
  return result;
}

// Brings the pixels of one level back from the device into the image. Only a texture has pixels on
// the device to read, so an image outside one is reported and refused.
bool OvGraphicsDevice::downloadData(const OvImage& image)
{
  markStateChanged();
  // The caller's image is pinned for the call, without being taken over.
  const OvFoundation::OvRCPointer<const OvImage> pin(&image);
  const OvImageSet* set = image.getOwner();
  const OvTexture* texture = set != nullptr ? set->getOwner() : nullptr;
  if (texture == nullptr) {
    reportTransfer("OvGraphicsDevice::downloadData(const OvImage& pObject) : The image doesn't belong to a texture "
                   "face object.",
                   this);
    return false;
  }
  // Noted before the download, since an image that was replaced could no longer tell its place.
  const uint32_t face = faceOf(*texture, *set);
  const uint32_t level = set->getLevel(image);
  bool result = mTextureSection.downloadData(*texture, face, level);
  // Looks whether the image came through the download in its place; if not, the pixels went
  // elsewhere and the result is false.
  const bool kept = isStillInTexture(*texture, face, level, image);
  if (!kept) {
    reportTransfer("OvGraphicsDevice::downloadData(const OvImage& pObject) : The image has been removed from the "
                   "texture due to its invalid size.",
                   this);
    result = false;
  }
  return result;
}

// Takes the whole face the set stands for. Unlike the single image version, it does not check
// afterwards that the images are still in place.
bool OvGraphicsDevice::downloadData(const OvImageSet& imageSet)
{
  markStateChanged();
  const OvTexture* texture = imageSet.getOwner();
  if (texture == nullptr) {
    OvFoundation::OvException::create("OvGraphicsDevice::downloadData(const OvImageSet& pObject) : The image set "
                                      "doesn't belong to a texture object.");
    return false;
  }
  return mTextureSection.downloadData(*texture, faceOf(*texture, imageSet), 0xFFFFFFFFu);
}

// Reads the canvas into a vertex buffer on the device, one pixel to a vertex. All checks on size
// and format come before any OpenGL call that changes state, so a refused copy leaves the
// destination as it was.
bool OvGraphicsDevice::copyData(const OvCanvas& source, OvVertexBuffer& destination)
{
  markStateChanged();
  static const char* const cPrefix = "OvGraphicsDevice::copyData(const OvCanvas& pSource, OvVertexBuffer& "
                                     "pDestination) : ";
  // Lets each check report and return false in one statement, with the method's name put before
  // the text.
  auto fail = [this](const char* text) {
    reportTransfer((std::string(cPrefix) + text).c_str(), this);
    return false;
  };
  const OvGraphics::OpenGL::OvSupportedExtensions& extensions = OvGraphics::OpenGL::getSupportedExtensions();
  if (!extensions.ARB_pixel_buffer_object && !extensions.EXT_pixel_buffer_object)
    return fail("The copy is not accelerated.");
  // The whole canvas, unless it has a viewport rectangle, which then replaces it and its origin.
  OvFoundation::OvRect<int> region(0, 0, int(source.getWidth()), int(source.getHeight()));
  if (source.hasViewportRectangle())
    region = source.getViewportRectangle();
  // Computed in 64 bits so that a large region cannot overflow, with negative sides counted as 0.
  // A 640 by 480 region needs 307,200 vertices.
  const int64_t pixels = int64_t(std::max(region.getWidth(), 0)) * int64_t(std::max(region.getHeight(), 0));
  if (int64_t(destination.getNbVertices()) < pixels)
    return fail("The vertex buffer size is not large enough to copy data.");
  const OvVertexFormat* format = destination.getVertexFormat();
  // A second attribute would sit between the pixels, which glReadPixels writes one straight after
  // the other.
  if (format == nullptr || format->getNbAttributes() != 1)
    return fail("The vertex buffer should contains only one vertex attribute.");
  const OvAttributeFormat& attribute = format->getAttribute(0);
  GLenum type = 0;
  // Signed and unsigned bytes are both read as unsigned bytes, with channels from 0 to 255; other
  // base types are refused.
  switch (attribute.getBaseType()) {
  case OvFoundation::Byte:
  case OvFoundation::UInt8:
    type = GL_UNSIGNED_BYTE;
    break;
  case OvFoundation::Float:
    type = GL_FLOAT;
    break;
  default:
    return fail("Invalid vertex format");
  }
  GLenum pixelFormat = 0;
  if (attribute.getNbValues() == 3)
    pixelFormat = GL_RGB;
  else if (attribute.getNbValues() == 4)
    pixelFormat = GL_RGBA;
  else
    return fail("Vertex attribute should have 3 or 4 values");
  // An empty region succeeds with nothing to read, but only after the format has passed its
  // checks. No device object is made for it.
  if (pixels == 0)
    return true;
  // Two sizes of the same data: what the vertices take up and what glReadPixels will write. For
  // 100 vertices of 4 floats, 16 bytes each, both are 1,600. A new buffer gets the larger one, so
  // the read stays inside it.
  const uint64_t bytes = uint64_t(destination.getVertexSize()) * uint64_t(pixels);
  const uint64_t read = uint64_t(attribute.getNbValues()) * (type == GL_FLOAT ? 4u : 1u) * uint64_t(pixels);
  OvDeviceObjectManager& objects = OvGraphicsDeviceManager::get()->editDeviceObjectManager();
  // The pixels fill a buffer object of the vertex buffer's own, never a range of one it shares.
  if (OvPrimitiveSection::isBufferRange(destination.getDeviceObject()))
    objects.destroyDeviceObject(destination, this);
  if (destination.getDeviceObject() == OvGraphicsObject::cInvalidDeviceObject) {
    // The name goes with the last device, or when the buffer gives up its device object.
    OvDeviceObjectManager::OvTypeManager manager;
    manager.destroy = &destroyBufferObjectDeviceObject;
    objects.addTypeManager(OvVertexBuffer::getType(), manager);
    GLuint name = 0;
    glGenBuffers(1, &name);
    if (name == 0)
      return fail("Could not create a device object for the vertex buffer.");
    // A buffer name gets its storage through a binding point. The pack target is the one the read
    // below uses, and it is freed again at once.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, name);
    glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(std::max(bytes, read)), nullptr, GL_STREAM_READ);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    objects.setDeviceObjectToGraphicsObject(destination, name);
    // The contents now come from the canvas, so the buffer is not left marked as changed in
    // memory.
    destination.resetDataModified();
  }
  // Tightly packed rows: the pixels follow one another as the vertices do.
  GLint alignment = 4;
  // The caller's packing is kept and put back after the read, so other reads are not affected; 4
  // is OpenGL's initial value.
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  // With an alignment of 4, a row of 5 RGB byte pixels would take 16 bytes in place of 15, and
  // each later row would be shifted against the vertices.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // While a pack buffer is bound, the last argument of glReadPixels is an offset into it, so the
  // null below means its first byte.
  glBindBuffer(GL_PIXEL_PACK_BUFFER, destination.getDeviceObject());
  glReadPixels(region.getOrigin().x, region.getOrigin().y, region.getWidth(), region.getHeight(), pixelFormat, type,
               nullptr);
  // If it stayed bound, a later read into main memory would have its pointer taken as an offset
  // into this buffer.
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  return true;
}

// Environments

void OvGraphicsDevice::setEnvironment(const OvEnvironment& environment)
{
  // The same environment at the same version is already on the device. The version is compared
  // too, because an environment can change while its address stays the same.
  if (&environment == mEnvironment && environment.getVersion() == mEnvironmentVersion) {
    // The lights were sent in the eye space of the viewpoint of that time: under a viewpoint
    // that moved since, each unit sends its light again (a unit whose light and viewpoint are
    // unchanged sends nothing). The units keep the environment's lights, and the move is
    // the transform section's change: the stamp stays.
    if (mLightSection.isEnabled()) {
      // Units past this number hold no light of the environment and are left alone.
      const unsigned nbLights = std::min(environment.getNbLights(), mLightSection.getNbLightUnits());
      for (unsigned i = 0; i < nbLights; ++i)
        mLightSection.editLightUnit(i).setLight(*environment.getLight(i));
    }
    return;
  }
  markStateChanged();
  applyEnvironment(environment, true);
  // Recorded after the environment has been applied. Only the address is kept, so
  // removeEnvironmentObject() has to clear it when the environment goes.
  mEnvironment = &environment;
  mEnvironmentVersion = environment.getVersion();
}

// Sends lights and fog without recording the environment; setEnvironment() does that. It drives
// the light section directly, because enableLighting() and its like would forget the environment.
void OvGraphicsDevice::applyEnvironment(const OvEnvironment& environment, bool disableLightUnits)
{
  markStateChanged();
  using OvFoundation::eDefaultActivation;
  using OvFoundation::eDisabled;
  using OvFoundation::eEnabled;
  const OvFoundation::OvActivationState lighting = environment.getLightingActivation();
  // Lighting needs at least one light and an activation that is not disabled. The default
  // activation defers to the light section: if that section's own default is eDisabled, the
  // environment is unlit, however many lights it has.
  const bool lit = lighting != eDisabled &&
                   (lighting != eDefaultActivation || mLightSection.getDefaultActivation() != eDisabled) &&
                   environment.getNbLights() > 0;
  const unsigned nbUnits = mLightSection.getNbLightUnits();
  if (lit) {
    mLightSection.enable();
    // With 8 units, an environment of 3 lights fills units 0 to 2 and disables 3 to 7; one of 10
    // lights fills all 8 and its last two are not sent.
    const unsigned nbLights = std::min(environment.getNbLights(), nbUnits);
    for (unsigned i = 0; i < nbLights; ++i) {
      OvLightUnit& unit = mLightSection.editLightUnit(i);
      unit.setLight(*environment.getLight(i));
      unit.enable();
    }
    for (unsigned i = nbLights; i < nbUnits; ++i)
      mLightSection.editLightUnit(i).disable();
  } else {
    // With the flag false, the units stay as they are and only the lighting as a whole is switched
    // off.
    if (disableLightUnits)
      for (unsigned i = 0; i < nbUnits; ++i)
        mLightSection.editLightUnit(i).disable();
    mLightSection.disable();
  }

  OvColorCanvasUnit& color = colorUnit();
  // An enabled fog brings the environment's function and a disabled one leaves the function alone.
  // The default takes both the switch and the function from the color unit, and any other value
  // changes nothing.
  switch (environment.getFogFunctionActivation()) {
  case eEnabled:
    color.enableFogFunction();
    color.setFogFunction(environment.getFogFunction());
    break;
  case eDisabled:
    color.disableFogFunction();
    break;
  case eDefaultActivation:
    color.setFogFunctionEnabled(color.getDefaultFogFunctionActivation() == eEnabled);
    color.setFogFunction(color.getDefaultFogFunction());
    break;
  default:
    break;
  }
}

// Forgets the environment when the object going away is the one remembered. Otherwise a new
// environment made at the same address with the same version would be taken for it and never sent.
void OvGraphicsDevice::removeEnvironmentObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  if (device != nullptr && device->mEnvironment == &object) {
    device->mEnvironment = nullptr;
    device->markStateChanged();
  }
}

// Render-state function activations

namespace {
// Enabled and Disabled switch; DefaultActivation takes the unit's default activation and
// default function; other values do nothing.
template <class Unit, class Function>
void applyActivation(Unit& unit, OvFoundation::OvActivationState activation, void (Unit::*enable)(),
                     void (Unit::*disable)(), OvFoundation::OvActivationState defaultActivation,
                     void (Unit::*set)(const Function&), const Function& defaultFunction)
{
  // The members to call are passed in, so one body serves the color, depth and stencil units.
  // eEnabled and eDisabled leave the unit's function as it is, while the default sets it even when
  // the switch ends up off.
  switch (activation) {
  case OvFoundation::eEnabled:
    (unit.*enable)();
    break;
  case OvFoundation::eDisabled:
    (unit.*disable)();
    break;
  case OvFoundation::eDefaultActivation:
    if (defaultActivation == OvFoundation::eEnabled)
      (unit.*enable)();
    else
      (unit.*disable)();
    (unit.*set)(defaultFunction);
    break;
  default:
    break;
  }
}
} // namespace

// A unit that already holds its default alpha function and switch has nothing to send, so the
// default activation returns early.
void OvGraphicsDevice::applyAlphaFunctionActivation(OvFoundation::OvActivationState activation)
{
  markStateChanged();
  OvColorCanvasUnit& unit = colorUnit();
  if (activation == OvFoundation::eDefaultActivation && unit.holdsDefaultAlphaFunction())
    return;
  applyActivation(unit, activation, &OvColorCanvasUnit::enableAlphaFunction, &OvColorCanvasUnit::disableAlphaFunction,
                  unit.getDefaultAlphaFunctionActivation(), &OvColorCanvasUnit::setAlphaFunction,
                  unit.getDefaultAlphaFunction());
}

void OvGraphicsDevice::applyColorFunctionActivation(OvFoundation::OvActivationState activation)
{
  markStateChanged();
  OvColorCanvasUnit& unit = colorUnit();
  if (activation == OvFoundation::eDefaultActivation && unit.holdsDefaultColorFunction())
    return;
  applyActivation(unit, activation, &OvColorCanvasUnit::enableColorFunction, &OvColorCanvasUnit::disableColorFunction,
                  unit.getDefaultColorFunctionActivation(), &OvColorCanvasUnit::setColorFunction,
                  unit.getDefaultColorFunction());
}

// Fog is part of an environment, so a direct change makes the remembered one out of date. It is
// forgotten, and the next setEnvironment() sends everything again.
void OvGraphicsDevice::setFogFunctionActivation(OvFoundation::OvActivationState activation)
{
  markStateChanged();
  forgetEnvironment();
  OvColorCanvasUnit& unit = colorUnit();
  applyActivation(unit, activation, &OvColorCanvasUnit::enableFogFunction, &OvColorCanvasUnit::disableFogFunction,
                  unit.getDefaultFogFunctionActivation(), &OvColorCanvasUnit::setFogFunction,
                  unit.getDefaultFogFunction());
}

// There is no early return for the default here: the unit is handed its default function each
// time. The environment holds no scissor state and stays remembered.
void OvGraphicsDevice::setScissorFunctionActivation(OvFoundation::OvActivationState activation)
{
  markStateChanged();
  OvColorCanvasUnit& unit = colorUnit();
  applyActivation(unit, activation, &OvColorCanvasUnit::enableScissorFunction,
                  &OvColorCanvasUnit::disableScissorFunction, unit.getDefaultScissorFunctionActivation(),
                  &OvColorCanvasUnit::setScissorFunction, unit.getDefaultScissorFunction());
}

// The depth unit's counterpart of the alpha and color versions, with the same early return when
// the default is already held.
void OvGraphicsDevice::applyDepthFunctionActivation(OvFoundation::OvActivationState activation)
{
  markStateChanged();
  OvDepthCanvasUnit& unit = depthUnit();
  if (activation == OvFoundation::eDefaultActivation && unit.holdsDefaultDepthFunction())
    return;
  applyActivation(unit, activation, &OvDepthCanvasUnit::enableDepthFunction, &OvDepthCanvasUnit::disableDepthFunction,
                  unit.getDefaultDepthFunctionActivation(), &OvDepthCanvasUnit::setDepthFunction,
                  unit.getDefaultDepthFunction());
}

void OvGraphicsDevice::applyOffsetFunctionActivation(OvFoundation::OvActivationState activation)
{
  markStateChanged();
  OvDepthCanvasUnit& unit = depthUnit();
  if (activation == OvFoundation::eDefaultActivation && unit.holdsDefaultOffsetFunction())
    return;
  applyActivation(unit, activation, &OvDepthCanvasUnit::enableOffsetFunction, &OvDepthCanvasUnit::disableOffsetFunction,
                  unit.getDefaultOffsetFunctionActivation(), &OvDepthCanvasUnit::setOffsetFunction,
                  unit.getDefaultOffsetFunction());
}

// Like the scissor version, passes the default on each time without asking whether the unit
// already holds it.
void OvGraphicsDevice::setStencilFunctionActivation(OvFoundation::OvActivationState activation)
{
  markStateChanged();
  OvStencilCanvasUnit& unit = stencilUnit();
  applyActivation(unit, activation, &OvStencilCanvasUnit::enableStencilFunction,
                  &OvStencilCanvasUnit::disableStencilFunction, unit.getDefaultStencilFunctionActivation(),
                  &OvStencilCanvasUnit::setStencilFunction, unit.getDefaultStencilFunction());
}

// A plain switch with no function to set, so it does not go through applyActivation(). The default
// follows the unit's own default activation.
void OvGraphicsDevice::applyAlphaToCoverageActivation(OvFoundation::OvActivationState activation)
{
  markStateChanged();
  OvColorCanvasUnit& unit = colorUnit();
  switch (activation) {
  case OvFoundation::eEnabled:
    unit.enableAlphaToCoverage();
    break;
  case OvFoundation::eDisabled:
    unit.disableAlphaToCoverage();
    break;
  case OvFoundation::eDefaultActivation:
    unit.setAlphaToCoverageEnabled(unit.getDefaultAlphaToCoverageActivation() == OvFoundation::eEnabled);
    break;
  default:
    break;
  }
}

// Lights

void OvGraphicsDevice::enableLighting()
{
  markStateChanged();
  // The remembered environment no longer matches the device once lighting is switched by hand; the
  // methods below forget it for the same reason.
  forgetEnvironment();
  mLightSection.enable();
}

void OvGraphicsDevice::disableLighting()
{
  markStateChanged();
  forgetEnvironment();
  mLightSection.disable();
}

// Replaces the light of one unit without enabling it. An index past the last unit sets no light,
// though the environment is still forgotten.
void OvGraphicsDevice::setLight(unsigned int unit, const OvLight& light)
{
  markStateChanged();
  forgetEnvironment();
  if (unit < mLightSection.getNbLightUnits())
    mLightSection.editLightUnit(unit).setLight(light);
}

// Null for an index past the last unit, so callers have to test the result.
const OvLight* OvGraphicsDevice::getLight(unsigned int unit) const
{
  return unit < mLightSection.getNbLightUnits() ? mLightSection.getLightUnit(unit).getLight() : nullptr;
}

void OvGraphicsDevice::enableLightUnit(unsigned int unit)
{
  markStateChanged();
  forgetEnvironment();
  if (unit < mLightSection.getNbLightUnits())
    mLightSection.editLightUnit(unit).enable();
}

void OvGraphicsDevice::disableLightUnit(unsigned int unit)
{
  markStateChanged();
  forgetEnvironment();
  if (unit < mLightSection.getNbLightUnits())
    mLightSection.editLightUnit(unit).disable();
}

// A unit that does not exist counts as disabled; the range test comes first, so the section is not
// asked for it.
bool OvGraphicsDevice::isLightUnitEnabled(unsigned int unit) const
{
  return unit < mLightSection.getNbLightUnits() && mLightSection.getLightUnit(unit).isEnabled();
}

// Buffers not handled here: each transfer writes its own line on the standard output,
// flushed, and reports nothing else.

bool OvGraphicsDevice::uploadData(const OvVertexBuffer&)
{
  std::cout << "OvGraphicsDevice::uploadData(const OvVertexBuffer& pObject) : Not yet implemented." << std::endl;
  return false;
}

bool OvGraphicsDevice::uploadData(const OvIndexBuffer&)
{
  std::cout << "OvGraphicsDevice::uploadData(const OvIndexBuffer& pObject) : Not yet implemented." << std::endl;
  return false;
}

bool OvGraphicsDevice::downloadData(const OvVertexBuffer&)
{
  std::cout << "OvGraphicsDevice::downloadData(const OvVertexBuffer& pObject) : Not yet implemented." << std::endl;
  return false;
}

bool OvGraphicsDevice::downloadData(const OvIndexBuffer&)
{
  std::cout << "OvGraphicsDevice::downloadData(const OvIndexBuffer& pObject) : Not yet implemented." << std::endl;
  return false;
}
