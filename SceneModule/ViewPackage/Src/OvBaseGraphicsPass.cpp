/*
 * Holds what the passes of a view have in common: how a pass size is worked out from its parent's,
 * the ordered list of input handlers, an optional activation object, and the settings that are
 * streamed and exposed by name. An input event arrives with the view it was sent to; a disabled
 * pass refuses it, otherwise the handlers get it in list order until one consumes it. Handlers and
 * the activation object are held by counted references, and letting one go may run code that
 * reaches back to the pass, so the list is brought up to date before a reference is dropped.
 */
#include "ViewPackage/OvBaseGraphicsPass.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvCanvas.h"
#include "MathPackage/OvRect.h"
#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvObjectEndWatch.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ViewPackage/OvPassActivation.h"
#include "ViewPackage/OvPassEventHandler.h"

#include <limits>

namespace OvGraphics {

const char* const OvBaseGraphicsPass::mscMainCameraPassName = "MainCameraPass";

namespace {

// The names of the "ResizeMode" field type, in value order.
const char* gResizeModeNames[] = {"DivisorPowerOfTwo", "MultiplicatorOfTwo", "Factor"};

// Saturates instead of wrapping: 3221225472 becomes 2147483647, where a bare cast would turn it
// into a negative number.
int32_t clampToInt(int64_t value)
{
  if (value > std::numeric_limits<int32_t>::max())
    return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min())
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// Asks each handler in turn until one consumes the event. A handler may end the pass or its
// view (a tool closing the view it works in): the later handlers are then not asked, as they
// would be handed what has ended.
bool offerInTurn(const std::vector<OvFoundation::OvRCPointer<OvPassEventHandler>>& handlers,
                 const OvFoundation::OvInputEvent& event, OvGraphicsViewMultiPass* view, OvBaseGraphicsPass* pass)
{
  // Must exist before the first handler runs, since it is asked afterwards about ends that
  // happened during the calls.
  const OvFoundation::OvObjectEndWatch ends;
  for (const OvFoundation::OvRCPointer<OvPassEventHandler>& handler : handlers) {
    if (handler.editPointer()->handleEvent(event, view, pass))
      return true;
    // Reached only after a refusal: a handler that consumes the event makes the function return
    // true even if it also ended the pass. A null view is allowed and simply left out of the test.
    if (ends.hasEnded(pass) || (view != nullptr && ends.hasEnded(view)))
      return false;
  }
  return false;
}

} // namespace

// Stores the values as given; no size is worked out and no frame buffer is made here.
OvBaseGraphicsPass::OvPassParameters::OvPassParameters(const std::string& name, float priority, int32_t width,
                                                       int32_t height, const std::string& programLabel,
                                                       bool createFrameBuffer, bool reservedFlag,
                                                       int32_t nbColorBuffers, OvPixelFormat* colorPixelFormat,
                                                       OvPixelFormat* zBufferPixelFormat,
                                                       OvPixelFormat* stencilPixelFormat,
                                                       uint32_t outputMipmapAttachment, OvResizeMode resizeMode)
  : mName(name)
  , mPriority(priority)
  , mWidth(width)
  , mHeight(height)
  , mProgramLabel(programLabel)
  , mCreateFrameBuffer(createFrameBuffer)
  , mReservedFlag(reservedFlag)
  , mNbColorBuffers(nbColorBuffers)
  , mColorPixelFormat(colorPixelFormat)
  , mZBufferPixelFormat(zBufferPixelFormat)
  , mStencilPixelFormat(stencilPixelFormat)
  , mOutputMipmapAttachment(outputMipmapAttachment)
  , mResizeMode(resizeMode)
{
}

// A positive size is a pixel count and ignores both parent and mode. Otherwise its magnitude n is
// applied to the parent: with parent 1024, size -2 gives 256 in eDivisorPowerOfTwo, 4096 in
// eMultiplicatorOfTwo and 2048 in eFactor. Size 0 keeps the parent in the two power-of-two modes,
// though never below 2, and gives 0 in eFactor.
int32_t OvBaseGraphicsPass::computeSizeComponent(int32_t parent, int32_t size, OvResizeMode mode)
{
  if (size > 0)
    return size;
  // The magnitude of the most negative size does not fit an int32_t.
  const int64_t n = -static_cast<int64_t>(size);
  switch (mode) {
  case eDivisorPowerOfTwo: {
    // Shifting an int32_t by 32 or more is undefined, so from n = 31 on the limit is written out:
    // 0, or -1 for a negative parent. The floor of 2 then applies: parent 5 with size -2 shifts to
    // 1 and gives 2.
    const int32_t shifted = n >= 31 ? (parent < 0 ? -1 : 0) : (parent >> n);
    return shifted < 2 ? 2 : shifted;
  }
  case eMultiplicatorOfTwo: {
    // A left shift computed as a product, so that a large shift or a negative parent stays
    // defined; the result is clamped to the 32-bit range.
    int64_t value = parent;
    // Doubling stops once the 32-bit range is reached, so value never passes 2^32 in magnitude and
    // the int64_t cannot overflow. This also keeps the loop to 31 turns at most, even for a size
    // like -2000000000. Parent 3 with size -31 stops at 3221225472, which is then clamped to
    // 2147483647.
    for (int64_t i = 0; i < n && value != 0 && value > std::numeric_limits<int32_t>::min() &&
                        value < std::numeric_limits<int32_t>::max();
         ++i)
      value *= 2;
    const int32_t result = clampToInt(value);
    return result < 2 ? 2 : result;
  }
  case eFactor:
    // Both factors are at most 2^31 in magnitude, so the product fits an int64_t. Unlike the other
    // modes there is no floor of 2: a parent of 0 gives 0 and a negative parent gives a negative
    // size.
    return clampToInt(static_cast<int64_t>(parent) * n);
  default:
    // Reached by eNbResizeMode or any value outside the three modes, and only for a size that is
    // not positive.
    return 0;
  }
}

OvFoundation::OvVec2<int> OvBaseGraphicsPass::computeSize(const OvFoundation::OvVec2<int>& parent,
                                                          const OvFoundation::OvVec2<int>& size, OvResizeMode mode)
{
  // Each axis is resolved alone, so a fixed and a relative size can be mixed: parent (800, 600)
  // with size (256, -1) in eDivisorPowerOfTwo gives (256, 300).
  return OvFoundation::OvVec2<int>(computeSizeComponent(parent.x, size.x, mode),
                                   computeSizeComponent(parent.y, size.y, mode));
}

// No activation object is set, so a new pass counts as active for every view until
// setPassActivation is called.
OvBaseGraphicsPass::OvBaseGraphicsPass()
  : mResizeMode(eDivisorPowerOfTwo)
  , mRenderStereoLeftAndRight(true)
  , mOutputAsPreviousPass(true)
  , mPriority(0.0f)
  , mEnabled(true)
{
}

// Drops the handlers explicitly while the members are still alive, so they go in list order and
// one that reaches back to the pass finds an empty list.
OvBaseGraphicsPass::~OvBaseGraphicsPass()
{
  removeAllEventHandlers();
  setPassActivation(nullptr);
}

// Copies name, priority and enabled flag only. The resize mode, the stereo and output flags, the
// handlers and the activation object stay those of the target, so two passes do not come to share
// handlers by assignment.
OvBaseGraphicsPass& OvBaseGraphicsPass::operator=(const OvBaseGraphicsPass& other)
{
  if (this != &other) {
    setName(other.getName());
    setPriority(other.getPriority());
    setEnabled(other.isEnabled());
  }
  return *this;
}

void OvBaseGraphicsPass::setName(const std::string& name)
{
  if (&name != &mName)
    mName = name;
}

// Turns a canvas point, with y counted down from the top, into an offset from the left and top
// edges of the view's area, whose own origin is counted up from the bottom. With a canvas 600 high
// and an area at (100, 50) of size (400, 300), the point (150, 300) gives x = 50 and y = 350 +
// (300 - 600) = 50. Without a view the point comes back unchanged; without a canvas the height
// counts as 0.
OvFoundation::OvVec2<int> OvBaseGraphicsPass::mapToPass(const OvGraphicsViewMultiPass* view,
                                                        const OvFoundation::OvVec2<int>& point) const
{
  if (view == nullptr)
    return point;
  const OvCanvas* canvas = view->getCanvas();
  const int height = canvas != nullptr ? static_cast<int>(canvas->getHeight()) : 0;
  const OvFoundation::OvRect<int> area = view->getAreaPixels(true);
  return OvFoundation::OvVec2<int>(point.x - area.origin.x, (area.origin.y + area.size.y) + (point.y - height));
}

std::vector<OvBaseGraphicsPass*> OvBaseGraphicsPass::getSubPasses() const
{
  return {};
}

bool OvBaseGraphicsPass::handleEvent(const OvFoundation::OvInputEvent& event, OvGraphicsViewMultiPass* view)
{
  if (!isEnabled())
    return false;
  // A handler may change the list: walk a counted copy. A lone handler (the usual case) is
  // simply asked; several are asked in turn, as long as none has ended the pass or the view.
  const std::vector<OvFoundation::OvRCPointer<OvPassEventHandler>> handlers = mEventHandlers;
  // No end watch is needed here, as neither the pass nor the view is touched after the call.
  if (handlers.size() == 1)
    return handlers.front().editPointer()->handleEvent(event, view, this);
  // An empty list also ends up here and gives false.
  return offerInTurn(handlers, event, view, this);
}

// Replaces the whole list by this one handler; null just empties it.
void OvBaseGraphicsPass::setEventHandler(OvPassEventHandler* handler)
{
  // Held before the others go: one of them may own the new handler.
  OvFoundation::OvRCPointer<OvPassEventHandler> held(handler);
  removeAllEventHandlers();
  if (held)
    mEventHandlers.push_back(std::move(held));
}

// Any index outside the list, negative ones included, means the last handler: with three handlers,
// 1 gives the second, while -1 and 7 both give the third. Null comes back only for an empty list,
// because null handlers are never added.
OvPassEventHandler* OvBaseGraphicsPass::editEventHandler(int index) const
{
  if (mEventHandlers.empty())
    return nullptr;
  if (index >= 0 && static_cast<std::size_t>(index) < mEventHandlers.size())
    return mEventHandlers[static_cast<std::size_t>(index)].editPointer();
  return mEventHandlers.back().editPointer();
}

// Inserts before the handler now at index, and appends for any index outside the list. The
// position decides who is asked first in handleEvent. Duplicates are not looked for: a handler
// added twice is asked twice.
void OvBaseGraphicsPass::addEventHandler(OvPassEventHandler* handler, int index)
{
  if (handler == nullptr)
    return;
  OvFoundation::OvRCPointer<OvPassEventHandler> held(handler);
  if (!mEventHandlers.empty() && index >= 0 && static_cast<std::size_t>(index) < mEventHandlers.size())
    mEventHandlers.insert(mEventHandlers.begin() + index, std::move(held));
  else
    mEventHandlers.push_back(std::move(held));
}

// An index outside the list removes the last handler, not nothing, matching editEventHandler.
void OvBaseGraphicsPass::removeEventHandler(int index)
{
  if (mEventHandlers.empty())
    return;
  std::size_t at = mEventHandlers.size() - 1;
  if (index >= 0 && static_cast<std::size_t>(index) < mEventHandlers.size())
    at = static_cast<std::size_t>(index);
  // The handler is out of the list before its reference goes.
  OvFoundation::OvRCPointer<OvPassEventHandler> handler = std::move(mEventHandlers[at]);
  mEventHandlers.erase(mEventHandlers.begin() + static_cast<std::ptrdiff_t>(at));
}

// Takes out the first match only, so a handler added twice stays listed once. False means it was
// not in the list.
bool OvBaseGraphicsPass::removeEventHandler(OvPassEventHandler* handler)
{
  for (auto it = mEventHandlers.begin(); it != mEventHandlers.end(); ++it)
    if (it->editPointer() == handler) {
      // Keeps the handler alive until the erase is complete, so a destructor it triggers sees a
      // consistent list. The caller's pointer may be dangling after the return.
      OvFoundation::OvRCPointer<OvPassEventHandler> held = std::move(*it);
      mEventHandlers.erase(it);
      // The erase has invalidated the iterator, so the loop must not go on.
      return true;
    }
  return false;
}

void OvBaseGraphicsPass::removeAllEventHandlers()
{
  // The list is empty before the first reference goes, and the handlers go in list order.
  std::vector<OvFoundation::OvRCPointer<OvPassEventHandler>> handlers;
  // A handler added while the old ones are let go lands in the now empty member list and survives
  // this call.
  handlers.swap(mEventHandlers);
  for (OvFoundation::OvRCPointer<OvPassEventHandler>& handler : handlers)
    handler = nullptr;
}

// Null takes the activation object away, which makes the pass active for every view again.
void OvBaseGraphicsPass::setPassActivation(OvPassActivation* activation)
{
  if (activation == mPassActivation.editPointer())
    return;
  mPassActivation = OvFoundation::OvRCPointer<OvPassActivation>(activation);
}

bool OvBaseGraphicsPass::isPassActivation(const OvGraphicsViewMultiPass* view) const
{
  return mPassActivation == nullptr || mPassActivation->isPassActivation(view);
}

// The fields go out in the order in which read asks for them; keep the two in step. The resize
// mode, the output flag, the handlers and the activation object are not written here.
OvFoundation::OvStream& OvBaseGraphicsPass::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvGraphicsObject::write(stream);
  stream.beginField("name");
  stream.writeQuotedString(mName);
  stream.endField();
  stream.beginField("priority");
  stream << mPriority;
  stream.endField();
  stream.beginField("enabled");
  stream << mEnabled;
  stream.endField();
  stream.beginField("stereoLeftAndRight");
  stream << mRenderStereoLeftAndRight;
  stream.endField();
  return stream;
}

// Each value is read into a local and handed to its setter only if reading succeeded, so a missing
// or unreadable field leaves the pass's current value. A field that was opened is closed in either
// case.
OvFoundation::OvStream& OvBaseGraphicsPass::read(OvFoundation::OvStream& stream)
{
  const uint8_t version = stream.readTypeVersion(*msType);
  OvGraphicsObject::read(stream);
  if (stream.readField("name")) {
    std::string name;
    if (stream.readQuotedString(name))
      setName(name);
    stream.endField();
  }
  if (stream.readField("priority")) {
    float priority = 0.0f;
    stream >> priority;
    if (stream.isGood())
      setPriority(priority);
    stream.endField();
  }
  if (stream.readField("enabled")) {
    bool enabled = true;
    stream >> enabled;
    if (stream.isGood())
      setEnabled(enabled);
    stream.endField();
  }
  // Data of type version 0 is not asked for this field and leaves the flag as it is.
  if (version != 0 && stream.readField("stereoLeftAndRight")) {
    bool both = true;
    stream >> both;
    if (stream.isGood())
      setRenderStereoLeftAndRight(both);
    stream.endField();
  }
  return stream;
}

void OvBaseGraphicsPass::staticInitializer()
{
  using OvFoundation::OvFieldManager;
  // Registered once for the process: the field manager keeps the table until it ends, and
  // fields made with it stay valid across a restart of the graphics classes.
  if (OvFieldManager::msInstance == nullptr || OvFieldManager::get().getHolderPtrTableFromIdentifier("ResizeMode"))
    return;
  // eNbResizeMode is passed as the length of the name table: a new mode needs its name at the same
  // position in gResizeModeNames, or the table is read past its end.
  OvFieldManager::get().addEnumerationType<OvResizeMode>("ResizeMode", eNbResizeMode, gResizeModeNames);
}

void OvBaseGraphicsPass::registerMembers(OvFoundation::OvClassRegistration<OvBaseGraphicsPass>& block)
{
  OvFoundation::OvType& type = block.getType();
  using OvFoundation::OvClassAttribute;
  type.pushEnum("OvResizeMode", {{"eDivisorPowerOfTwo", eDivisorPowerOfTwo},
                                 {"eMultiplicatorOfTwo", eMultiplicatorOfTwo},
                                 {"eFactor", eFactor},
                                 {"eNbResizeMode", eNbResizeMode}});
  block.method("setResizeMode", &OvBaseGraphicsPass::setResizeMode);
  block.method("getResizeMode", &OvBaseGraphicsPass::getResizeMode);
  block.method("getName", &OvBaseGraphicsPass::getName);
  block.method("setName", &OvBaseGraphicsPass::setName);
  block.method("enable", &OvBaseGraphicsPass::enable);
  block.method("disable", &OvBaseGraphicsPass::disable);
  block.method("isEnabled", &OvBaseGraphicsPass::isEnabled);
  block.method("setEnabled", &OvBaseGraphicsPass::setEnabled);
  block.method("setPriority", &OvBaseGraphicsPass::setPriority);
  block.method("getPriority", &OvBaseGraphicsPass::getPriority);
  block.method("setOutputAsPreviousPass", &OvBaseGraphicsPass::setOutputAsPreviousPass);
  block.method("isOutputAsPreviousPass", &OvBaseGraphicsPass::isOutputAsPreviousPass);
  block.method("renderStereoLeftAndRight", &OvBaseGraphicsPass::renderStereoLeftAndRight);
  block.method("setRenderStereoLeftAndRight", &OvBaseGraphicsPass::setRenderStereoLeftAndRight);
  // Each row refers to methods by the names registered above, as getMethod looks them up: register
  // a method first and spell it the same here. The attribute "Enable" goes through isEnabled and
  // setEnabled, not through the method "enable".
  const struct
  {
    const char* attribute;
    const char* getter;
    const char* setter;
  } attributes[] = {{"ResizeMode", "getResizeMode", "setResizeMode"},
                    {"Name", "getName", "setName"},
                    {"Enable", "isEnabled", "setEnabled"},
                    {"Priority", "getPriority", "setPriority"},
                    {"OutputAsPreviousPass", "isOutputAsPreviousPass", "setOutputAsPreviousPass"},
                    {"renderStereoLeftAndRight", "renderStereoLeftAndRight", "setRenderStereoLeftAndRight"}};
  for (const auto& attribute : attributes)
    type.pushAttribute(attribute.attribute, new OvClassAttribute(type.getMethod(attribute.getter),
                                                                 type.getMethod(attribute.setter), nullptr));
}

void OvBaseGraphicsPass::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  staticInitializer();
}

OV_CLASS_TYPE_DEFINITION(OvBaseGraphicsPass, "OvBaseGraphicsPass", OvGraphicsObject, 1)
{
  // Abstract: no factory, no constructor.
  registerMembers(block);
}

// Undoes initializeClass in reverse order: the static part goes first, the type last.
void OvBaseGraphicsPass::finalizeClass()
{
  if (!leaveClassState())
    return;
  staticFinalizer();
  finalizeType();
}

} // namespace OvGraphics
