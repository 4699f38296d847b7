/*
 * Draws a view of a canvas as a list of passes and places that view in a tree of views. Each
 * frame, render expands the main pass, its sub-passes, the passes added to the view and the
 * members of groups into a flat list, and renderPass draws the graphics passes one after another,
 * the last into the canvas's output. Passes may change the view while it draws, so passes taken
 * off are noted in mTakenDuringFrame and their release waits for the end of the frame. A child
 * view gets its canvas from its parent, and its rectangle from anchors, which are fractions of the
 * parent, plus offsets in pixels. Ray and projection calls are answered by the main pass.
 */
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include "GraphicsObjectPackage/OvFrameEnds.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvState.h"
#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvType.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "ViewPackage/OvFrameBufferManager.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsPassGroup.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvPassEventHandler.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace OvGraphics {

// The null entry ends the list, so it can be walked without a count.
const char* gGraphicsViewStereoCameraStateNames[] = {"ForceSeparateOn", "ForceSeparateOff", "KeepCurrentState",
                                                     nullptr};

namespace {

// The setter of the "MainPass" attribute, owned here: attributes do not own their methods.
OvFoundation::OvMethod* gMainPassSetter = nullptr;

// Deeper pass trees are cut: a pass that lists itself among its own sub-passes would never end.
const unsigned cMaxPassDepth = 64;

// watchChild and unwatchChild both build this slot type, since a disconnect has to name the same
// slot as the connect.
typedef OvFoundation::OvSlot4<OvGraphicsViewMultiPass, const OvFoundation::OvObject*,
                              OvFoundation::OvObjectModificationType, const std::string&, unsigned>
    OvChildSlot;

// An entry of the pass list still to expand.
struct OvPendingEntry
{
  // An index and not a pointer, because the list grows while entries wait. It has to be shifted
  // when entries are inserted before it.
  std::size_t at;
  // Counts the expansions from the starting entry, which has 0.
  unsigned depth;
};

// The buffers a frame builds its pass list in, kept from frame to frame on each rendering
// thread so that a steady frame allocates nothing for its list. A user takes a buffer out
// and gives it back emptied; a nested frame (a pass that renders another view) finds it
// taken and works in a buffer of its own.
struct OvPassListBuffers
{
  // Lent by a plain swap in collectAllPasses and given back in render, since the list outlives the
  // function that fills it. The other buffers are borrowed and returned within expandEntry.
  std::vector<OvGraphicsViewMultiPass::OvPassContext> mList;
  std::vector<OvGraphicsViewMultiPass::OvPassContext> mEntries;
  std::vector<OvPendingEntry> mPending;
  std::vector<OvBaseGraphicsPass*> mCandidates;
  std::vector<OvBaseGraphicsPass*> mMembers;
};

// One set for each thread, so views drawn on different threads share no buffer and need no lock.
thread_local OvPassListBuffers gPassListBuffers;

template <class T> class OvBorrowedBuffer
{
public:
  explicit OvBorrowedBuffer(std::vector<T>& home)
    : mHome(home)
  {
    // The swap leaves an empty vector at home, which is what a nested user then finds and swaps
    // out. The home vector is kept by reference and has to outlive this object.
    mBuffer.swap(home);
    mBuffer.clear();
  }
  ~OvBorrowedBuffer() { giveBack(mHome, mBuffer); }
  OvBorrowedBuffer(const OvBorrowedBuffer&) = delete;
  OvBorrowedBuffer& operator=(const OvBorrowedBuffer&) = delete;

  std::vector<T>& get() { return mBuffer; }

  // The larger of the two buffers stays home, emptied.
  static void giveBack(std::vector<T>& home, std::vector<T>& buffer)
  {
    // Emptying keeps the capacity. If a nested user returned a buffer with room for 8 entries and
    // the outer one now returns 32, the 32 stay home and the smaller one goes away with the outer
    // user.
    buffer.clear();
    if (buffer.capacity() > home.capacity())
      home.swap(buffer);
  }

private:
  std::vector<T>& mHome;
  std::vector<T> mBuffer;
};

// What a pass of the list is: a graphics pass, a group, or neither. That is a matter of its
// class, so each class is asked once on each thread (a failed dynamic_cast walks the whole
// class hierarchy, comparing names); both pass classes derive from the base pass alone.
enum class OvPassKind : unsigned char
{
  eGraphicsPass,
  eGroup,
  eOther
};

struct OvPassKindEntry
{
  // The language keeps type_info objects until the program ends, so the pointer stays valid.
  const std::type_info* mType;
  OvPassKind mKind;
};

// The classes met are few; past this many, the others are asked each time.
const std::size_t cMaxKnownPassClasses = 64;

thread_local std::vector<OvPassKindEntry> gPassKinds;

OvPassKind passKind(const OvBaseGraphicsPass& pass)
{
  const std::type_info* type = &typeid(pass);
  // Compares addresses, not names. Should a class have more than one type_info object, it just
  // gets a second entry with the same answer.
  for (const OvPassKindEntry& known : gPassKinds)
    if (known.mType == type)
      return known.mKind;
  const OvPassKind kind = dynamic_cast<const OvGraphicsPass*>(&pass) != nullptr        ? OvPassKind::eGraphicsPass
                          : dynamic_cast<const OvGraphicsPassGroup*>(&pass) != nullptr ? OvPassKind::eGroup
                                                                                       : OvPassKind::eOther;
  // A full table changes the cost and not the result: further classes go through the casts on each
  // call.
  if (gPassKinds.size() < cMaxKnownPassClasses)
    gPassKinds.push_back({type, kind});
  return kind;
}

OvGraphicsPass* asGraphicsPass(OvBaseGraphicsPass* pass)
{
  // The static_cast holds because passKind found the class with a dynamic_cast. Null, a group or
  // another kind of pass gives null.
  return pass != nullptr && passKind(*pass) == OvPassKind::eGraphicsPass ? static_cast<OvGraphicsPass*>(pass) : nullptr;
}

int32_t truncate(double value)
{
  // Written as a negated comparison so that a NaN, for which each comparison is false, ends here
  // too instead of reaching the cast. Values out of range stop at the limits: 3000000000.0 gives
  // INT32_MAX. In range the value is cut toward zero, so -2.9 gives -2.
  if (!(value > -2147483648.0))
    return INT32_MIN;
  if (!(value < 2147483647.0))
    return INT32_MAX;
  return static_cast<int32_t>(std::trunc(value));
}

} // namespace

OvGraphicsViewMultiPass* OvGraphicsViewMultiPass::create()
{
  return new OvGraphicsViewMultiPass;
}

OvGraphicsViewMultiPass* OvGraphicsViewMultiPass::cast(OvFoundation::OvObject* object)
{
  return dynamic_cast<OvGraphicsViewMultiPass*>(object);
}

// Without a main pass the view draws nothing until setMainPass is called, and its rectangle
// depends on a parent or a canvas that is still to be set.
OvGraphicsViewMultiPass::OvGraphicsViewMultiPass()
  : mCanvas(nullptr)
  , mClearOrder(OvGraphicsDevice::cDefaultClearOrder)
  , mPivot(0.0, 0.0)
  , mParent(nullptr)
  , mDebugPassSizeFactor(0.25f)
  , mEnabled(true)
  , mDebugPassesShown(false)
  , mStereoCameraState(eKeepCurrentState)
  , mFrameBufferManager(OvFrameBufferManager::create())
{
}

OvGraphicsViewMultiPass::~OvGraphicsViewMultiPass()
{
  OvFrameEnds::forget(this);
  // The view owns its children. Each one is taken out of the list, unwatched and cut from its
  // parent before it is destroyed, so that its end does not call childModified on a view that is
  // itself being torn down.
  while (!mGraphicsViewsMultiPass.empty()) {
    OvGraphicsViewMultiPass* child = mGraphicsViewsMultiPass.front();
    mGraphicsViewsMultiPass.erase(mGraphicsViewsMultiPass.begin());
    unwatchChild(*child);
    child->mParent = nullptr;
    child->destroy();
  }
  if (mCanvas != nullptr)
    detachCanvas();
  destroyMainPass();
  // The passes are released before the manager that lent them their frame buffers.
  removeAllPasses();
  mFrameBufferManager.reset();
}

void OvGraphicsViewMultiPass::destroy(bool mainPassFirst)
{
  // Asked by what the view draws: its frame ends here (it leaves its canvas at once) and the
  // view once the frame is over, as last asked.
  if (OvFrameEnds::isDrawing(this) && mCanvas != nullptr)
    detachCanvas();
  OvFrameEnds::end(
      this,
      [this, mainPassFirst] {
        if (mainPassFirst)
          destroyMainPass();
        // Tested again at this point, because the view still has its canvas when it was not
        // drawing, or may have been given another one before the frame ended.
        if (mCanvas != nullptr)
          detachCanvas();
        mFrameBufferManager.reset();
        // Comes last, since the object may no longer exist after this call and none of its members
        // may be touched.
        OvFoundation::OvObject::destroy();
      },
      this);
}

void OvGraphicsViewMultiPass::destroyMainPass()
{
  // Drops the view's hold on the main pass at once, without waiting for the end of a frame as
  // setMainPass does.
  mMainPass.reset();
}

OvGraphicsViewMultiPass* OvGraphicsViewMultiPass::clone() const
{
  OvGraphicsViewMultiPass* copy = create();
  // Takes the effective state and not the flag: the copy of an enabled view under a disabled
  // parent starts disabled. Passes, anchors, offsets, children and canvas are not copied.
  copy->mEnabled = isEnabled();
  return copy;
}

// A view counts as enabled when it and all its ancestors are, so switching off a parent switches
// off its subtree without touching the children's own flags.
bool OvGraphicsViewMultiPass::isEnabled() const
{
  for (const OvGraphicsViewMultiPass* view = this; view != nullptr; view = view->mParent)
    if (!view->mEnabled)
      return false;
  return true;
}

// ---- Passes

namespace {

// Lets go of a pass the view held, once the view's frame is over while it draws one.
template <class T> void letGoAfterFrame(const OvGraphicsViewMultiPass& view, OvGraphicsObjectPointer<T> pass)
{
  // The pointer is moved into the function, so the frame's end holds the one reference the view
  // had. The lambda is mutable because reset changes its captured copy.
  if (pass != nullptr)
    OvFrameEnds::end(&view, [held = std::move(pass)]() mutable { held.reset(); });
}

// The same for the view's own reference on a listed pass (taken by addPass).
void releaseAfterFrame(const OvGraphicsViewMultiPass& view, OvBaseGraphicsPass& pass)
{
  // The new hold is taken before addPass's reference is dropped. In the other order a pass counted
  // once would fall to zero and end here, perhaps during its own render. Counted once, it goes to
  // 2, back to 1, and is let go after the frame.
  OvGraphicsObjectPointer<OvBaseGraphicsPass> held(&pass);
  pass.removeReference(); // boundary: addPass's own reference, now held
  letGoAfterFrame(view, std::move(held));
}

} // namespace

void OvGraphicsViewMultiPass::setMainPass(OvGraphicsPass* pass, bool destroyOld)
{
  if (pass == mMainPass)
    return;
  // Noted while the old main pass is still known, so that the frame in progress skips its
  // remaining entries.
  takenOff(mMainPass.get());
  // Without destroyOld the former main pass is handed back to its other holders.
  if (!destroyOld)
    mMainPass.handOver();
  // The old pass is moved aside and the new one put in its place before the old is let go, so that
  // whatever runs when it ends already sees the new main pass.
  OvGraphicsObjectPointer<OvGraphicsPass> old(std::move(mMainPass));
  mMainPass.reset(pass);
  letGoAfterFrame(*this, std::move(old));
  // A default handler is given to a pass that has none in its first place; a handler already there
  // is kept.
  if (pass != nullptr && pass->editEventHandler(0) == nullptr)
    pass->setEventHandler(new OvPassEventHandler);
}

bool OvGraphicsViewMultiPass::addPass(OvBaseGraphicsPass* pass)
{
  // A pass may be listed once, so the view holds exactly one reference for each entry and
  // removePass has one to give up.
  if (pass == nullptr || std::find(mPasses.begin(), mPasses.end(), pass) != mPasses.end())
    return false;
  pass->addReference(); // boundary: removePass may hand the reference to its caller
  // A frame whose list is already built does not see the new pass, which is drawn from the next
  // frame on.
  mPasses.push_back(pass);
  return true;
}

OvBaseGraphicsPass* OvGraphicsViewMultiPass::removePass(OvBaseGraphicsPass* pass, bool destroy)
{
  const auto found = std::find(mPasses.begin(), mPasses.end(), pass);
  // A null result here means the pass was not listed. With destroy the result is null as well, so
  // it cannot tell those two cases apart.
  if (pass == nullptr || found == mPasses.end())
    return nullptr;
  mPasses.erase(found);
  takenOff(pass);
  if (destroy) {
    releaseAfterFrame(*this, *pass);
    return nullptr;
  }
  // The reference taken by addPass goes to the caller, who has to release it.
  return pass;
}

void OvGraphicsViewMultiPass::removeAllPasses()
{
  std::vector<OvBaseGraphicsPass*> passes;
  // The list is emptied before the passes are released, so that code run by a release finds no
  // pass that is about to go.
  passes.swap(mPasses);
  for (OvBaseGraphicsPass* pass : passes) {
    takenOff(pass);
    releaseAfterFrame(*this, *pass);
  }
}

void OvGraphicsViewMultiPass::takenOff(const OvBaseGraphicsPass* pass)
{
  // Outside a frame there is nothing to skip, and nothing is noted. The pointers are meant for
  // comparison in render and are not followed there.
  if (pass != nullptr && OvFrameEnds::isDrawing(this))
    mTakenDuringFrame.push_back(pass);
}

// ---- The pass list

namespace {

using OvPassEntry = OvGraphicsViewMultiPass::OvPassContext;

void dropRepeatedPasses(std::vector<OvPassEntry>& list)
{
  // A pass reached twice under the same parent pass (added to the view and also held by a
  // group, say) would draw the same frame twice over: it draws once, at its first place, or
  // as the view's last pass when that is one of its places, so that the output is still drawn.
  // Under different parent passes its renders differ (a sub-pass fits its parent) and stay.
  if (list.empty())
    return;
  // A copy, because the list is packed in place below.
  const OvPassEntry last = list.back();
  const auto same = [](const OvPassEntry& a, const OvPassEntry& b) {
    return a.mPass == b.mPass && a.mParentPass == b.mParentPass;
  };
  // The write position does not pass the read position i, so packing overwrites no entry still to
  // be read.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const OvPassEntry entry = list[i];
    const bool output = last.mLastPass && i + 1 == list.size();
    // With the parents equal, the list A, B, A becomes B, A when its end is the view's last pass,
    // and A, B otherwise.
    bool repeated = !output && last.mLastPass && same(entry, last);
    for (std::size_t j = 0; j < kept && !repeated && !output; ++j)
      repeated = same(list[j], entry);
    if (!repeated)
      list[kept++] = entry;
  }
  list.resize(kept);
}

} // namespace

std::vector<OvGraphicsViewMultiPass::OvPassContext> OvGraphicsViewMultiPass::collectAllPasses()
{
  // The kept buffer when it is free: render gives it back after the frame.
  std::vector<OvPassContext> list;
  list.swap(gPassListBuffers.mList);
  list.clear();
  // A main pass that is missing, disabled or not activated for this view gives an empty list: the
  // passes added to the view are not drawn on their own, since they enter as its sub-passes.
  if (mMainPass == nullptr || !mMainPass->isEnabled() || !mMainPass->isPassActivation(this))
    return list;
  OvPassContext main;
  main.mPass = mMainPass.get();
  main.mParentPass = nullptr;
  // The main pass starts from the view's own rectangle in pixels, and the sizes of the other
  // entries are derived from it step by step.
  main.mSize = getAreaPixels(true).size;
  // Holds until the expansion: a sub-pass that comes after the main pass takes the flag over.
  main.mLastPass = true;
  list.push_back(main);
  expandEntry(list, 0);
  dropRepeatedPasses(list);
  return list;
}

void OvGraphicsViewMultiPass::expandEntry(std::vector<OvPassContext>& list, std::size_t at)
{
  // Expands list[at] in place, then each new entry but the one of the pass itself, depth first.
  OvBorrowedBuffer<OvPendingEntry> pendingBuffer(gPassListBuffers.mPending);
  OvBorrowedBuffer<OvBaseGraphicsPass*> candidatesBuffer(gPassListBuffers.mCandidates);
  OvBorrowedBuffer<OvBaseGraphicsPass*> membersBuffer(gPassListBuffers.mMembers);
  OvBorrowedBuffer<OvPassContext> entriesBuffer(gPassListBuffers.mEntries);
  std::vector<OvPendingEntry>& pending = pendingBuffer.get();
  std::vector<OvBaseGraphicsPass*>& candidates = candidatesBuffer.get();
  std::vector<OvBaseGraphicsPass*>& members = membersBuffer.get();
  std::vector<OvPassContext>& entries = entriesBuffer.get();
  pending.push_back({at, 0});
  const OvFoundation::OvVec2<int> areaSize = getAreaPixels(true).size;
  // Works with an explicit stack instead of recursion, taking the most recently added entry first.
  while (!pending.empty()) {
    const OvPendingEntry current = pending.back();
    pending.pop_back();
    // Copied, because the entry is overwritten and the list may be reallocated further down.
    const OvPassContext entry = list[current.at];
    OvBaseGraphicsPass* pass = entry.mPass;
    const OvPassKind kind = pass != nullptr ? passKind(*pass) : OvPassKind::eOther;
    OvGraphicsPass* graphicsPass = kind == OvPassKind::eGraphicsPass ? static_cast<OvGraphicsPass*>(pass) : nullptr;
    const bool isGroup = kind == OvPassKind::eGroup;

    const std::vector<OvBaseGraphicsPass*> subPasses = pass->getSubPasses();
    candidates.assign(subPasses.begin(), subPasses.end());
    // The main pass is entered without a parent, so this is where the passes added to the view
    // join its own sub-passes, after them in the list.
    if (entry.mParentPass == nullptr)
      candidates.insert(candidates.end(), mPasses.begin(), mPasses.end());
    members.clear();
    // The pass itself is left out because it is put back at its proper place below. Disabled and
    // inactive passes drop out here together with all that hangs under them, since they are not
    // expanded.
    for (OvBaseGraphicsPass* candidate : candidates)
      if (candidate != nullptr && candidate != pass && candidate->isEnabled() && candidate->isPassActivation(this))
        members.push_back(candidate);
    // At the limit the pass keeps its own entry and loses its sub-passes, which ends a loop made
    // of passes that contain each other.
    if (current.depth >= cMaxPassDepth)
      members.clear();
    std::size_t self = 0;
    if (graphicsPass != nullptr) {
      // Sub-passes with a negative priority at the front of the list draw before their parent and
      // the rest after it: priorities -2, -1, 0 and 3 put the pass at index 2. The scan stops at
      // the first priority that is not negative and does not sort. A group stays at index 0, so it
      // is updated before its members draw.
      while (self < members.size() && members[self]->getPriority() < 0.0f)
        ++self;
    }
    members.insert(members.begin() + static_cast<std::ptrdiff_t>(self), pass);

    entries.clear();
    for (std::size_t i = 0; i < members.size(); ++i) {
      OvBaseGraphicsPass* member = members[i];
      OvGraphicsPass* memberPass = member == pass ? graphicsPass : asGraphicsPass(member);
      OvPassContext e;
      e.mPass = member;
      // A graphics pass becomes the parent of its sub-passes while its own entry keeps the parent
      // it had. A group is passed over: its members get the group's parent, as if they were listed
      // there directly.
      if (graphicsPass != nullptr)
        e.mParentPass = member == pass ? entry.mParentPass : graphicsPass;
      else if (isGroup)
        e.mParentPass = entry.mParentPass;
      // A group or other entry hands its size on unchanged. A graphics pass fits its own entry to
      // the view's rectangle, while its sub-passes are fitted to the size of the entry being
      // expanded.
      if (memberPass == nullptr)
        e.mSize = entry.mSize;
      else if (member == pass)
        e.mSize = OvBaseGraphicsPass::computeSize(areaSize, entry.mSize, member->getResizeMode());
      else
        e.mSize = OvBaseGraphicsPass::computeSize(entry.mSize, memberPass->getSize(), member->getResizeMode());
      // The final member of the last entry carries the last-pass flag down, through a group
      // too, so that the view's output is always drawn by its final graphics pass.
      const bool final = entry.mLastPass && i + 1 == members.size();
      // With the members main and sub in that order, sub takes the flag and main is drawn to an
      // intermediate buffer; with a negative priority sub comes first and main keeps it. A group's
      // own entry does not take the flag, since render updates a group and draws nothing for it.
      e.mLastPass = final && (memberPass != nullptr || member != pass);
      entries.push_back(e);
    }
    // The first entry takes the replaced one's place; the others, if any, follow it.
    list[current.at] = entries.front();
    // The first entry is already in place, so only those behind it are inserted.
    if (entries.size() > 1)
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(current.at + 1), entries.begin() + 1, entries.end());
    // The entries after the replaced one moved by the number of entries added.
    for (OvPendingEntry& later : pending)
      if (later.at > current.at)
        later.at += entries.size() - 1;
    // Pushed in reverse so that the first new entry is popped first. The pass's own entry is left
    // out, because expanding it again would not come to an end before the depth limit.
    for (std::size_t i = entries.size(); i-- > 0;)
      if (entries[i].mPass != pass)
        pending.push_back({current.at + i, current.depth + 1});
  }
}

// ---- Rendering

namespace {

// The passes of a frame's list that some holder counts, each held by the frame with the count
// it had when the frame began (by the entry's index in the list).
class OvFramePasses
{
public:
  explicit OvFramePasses(const std::vector<OvGraphicsViewMultiPass::OvPassContext>& list)
  {
    mCounts.reserve(list.size());
    for (const OvGraphicsViewMultiPass::OvPassContext& entry : list) {
      const int32_t count = entry.mPass != nullptr ? entry.mPass->getNbReferences() : 0;
      // A pass that no holder counts is not held, because taking and dropping a reference would
      // bring it to zero and end it. The 0 stored for it keeps the counts in step with the list's
      // indexes.
      if (count < 1) {
        mCounts.push_back(0);
        continue;
      }
      mPasses.emplace_back(entry.mPass);
      // Includes the reference just taken by the frame, so the stored value is the count as it now
      // stands.
      mCounts.push_back(count + 1);
    }
  }
  ~OvFramePasses()
  {
    while (!mPasses.empty())
      mPasses.pop_back();
  }
  OvFramePasses(const OvFramePasses&) = delete;
  OvFramePasses& operator=(const OvFramePasses&) = delete;

  // Whether a holder let go of the entry's pass since the frame began.
  bool isLetGo(std::size_t index, const OvBaseGraphicsPass& pass) const
  {
    // With one holder the stored count is 2; when that holder lets go the pass has 1, which is
    // less, and its entry is skipped. A stored 0 marks a pass that is not tracked.
    return index < mCounts.size() && mCounts[index] > 0 && pass.getNbReferences() < mCounts[index];
  }

private:
  std::vector<OvGraphicsObjectPointer<OvBaseGraphicsPass>> mPasses;
  std::vector<int32_t> mCounts;
};

} // namespace

void OvGraphicsViewMultiPass::render()
{
  if (!isEnabled())
    return;
  // A render of this same view started from inside its own frame must not forget what the outer
  // frame has noted.
  if (!OvFrameEnds::isDrawing(this))
    mTakenDuringFrame.clear();
  // While the view draws, passes taken off it (removed, or replaced as the main pass) are
  // drawn no more in the frame, and what is ended (those passes, the view itself) ends once
  // the frame is over: a pass may change the view's passes, itself included, from its render.
  const OvFrameEnds::Drawing drawing(this);
  preRender();
  preRenderSignal(this);
  // Built after the signal, so passes added, removed or enabled by its listeners already count in
  // this frame.
  std::vector<OvPassContext> list = collectAllPasses();
  // The buffers shown for debugging are gathered anew in each frame, by renderPass.
  mDebugFrameBuffers.clear();
  // Taken once before the loop, because a pass may detach the view and leave mCanvas null while
  // the device is still needed below. Without a device no pass is drawn, but both signals are
  // still sent.
  OvGraphicsDevice* device = mCanvas != nullptr ? mCanvas->getGraphicsDevice() : nullptr;
  if (device != nullptr) {
    // The counted passes of the list are held to the end of the frame: one that a holder lets
    // go of meanwhile (a group's pass taken out by a pass drawing) is drawn no more and ends
    // after the frame, the later passes first (before those the view itself took off).
    OvFramePasses held(list);
    // Follows the graphics passes handed to renderPass. Groups and skipped entries do not change
    // it.
    OvGraphicsPass* previous = nullptr;
    for (std::size_t index = 0; index < list.size(); ++index) {
      const OvPassContext& entry = list[index];
      // Taken off its canvas by one of its passes: the frame of this view ends here.
      if (mCanvas == nullptr)
        break;
      if (!mTakenDuringFrame.empty() &&
          std::find(mTakenDuringFrame.begin(), mTakenDuringFrame.end(), entry.mPass) != mTakenDuringFrame.end())
        continue;
      if (held.isLetGo(index, *entry.mPass))
        continue;
      // For the second eye, a pass that does not render left and right separately is left out.
      if (mCanvas->getStereoSide() == OvCanvasSection::eRightSide && !entry.mPass->renderStereoLeftAndRight())
        continue;
      const OvPassKind kind = passKind(*entry.mPass);
      if (kind == OvPassKind::eGraphicsPass) {
        renderPass(entry, previous);
        previous = static_cast<OvGraphicsPass*>(entry.mPass);
      } else if (kind == OvPassKind::eGroup) {
        static_cast<OvGraphicsPassGroup*>(entry.mPass)->update();
      }
    }
    // The buffers published by pass name during this frame must not be found in the next one; the
    // persistent ones stay.
    device->editState().removeAllNonPersistentPassFrameBuffer();
  }
  OvBorrowedBuffer<OvPassContext>::giveBack(gPassListBuffers.mList, list);
  postRenderSignal(this);
  postRender();
}

void OvGraphicsViewMultiPass::renderPass(const OvPassContext& entry, OvGraphicsPass* previous)
{
  OvGraphicsPass* pass = static_cast<OvGraphicsPass*>(entry.mPass);
  // Fetched before the pass renders. The pass may take the view off its canvas, so mCanvas is not
  // used again after its render.
  OvState& state = mCanvas->getGraphicsDevice()->editState();
  OvFrameBuffer* target = nullptr;
  if (entry.mLastPass) {
    // The last pass draws the view's output, whatever pass it is the sub-pass of.
    target = mCanvas->editOutputFrameBuffer();
    OvGraphicsPassRendererContext context(this, target, entry.mParentPass, previous, true);
    if (entry.mParentPass == nullptr) {
      pass->setDebugFrameBuffers(mDebugFrameBuffers, mDebugPassSizeFactor);
      pass->render(context, false);
    } else {
      pass->render(context, false);
      pass->setDebugFrameBuffers(mDebugFrameBuffers, mDebugPassSizeFactor);
    }
  } else {
    // An entry smaller than one pixel is left out before a buffer is locked, so there is nothing
    // to unlock.
    if (entry.mSize.x < 1 || entry.mSize.y < 1)
      return;
    OvFrameBuffer* own = pass->editFrameBuffer();
    // A persistent buffer of the pass is used directly, so its content stays with the pass.
    // Otherwise one is borrowed from the manager for the pass's size and format.
    if (own != nullptr && own->isPersistent())
      target = own;
    else
      target = mFrameBufferManager->lock(pass->getSize(), entry.mSize, &pass->getFrameBufferFormat(),
                                         pass->getOuputMipmapAttachment());
    if (target == nullptr)
      return;
    // Clears what the pass was given in a frame where it was the last one, so it does not show old
    // debug buffers.
    pass->setDebugFrameBuffers({}, mDebugPassSizeFactor);
    target->resize(static_cast<unsigned>(entry.mSize.x), static_cast<unsigned>(entry.mSize.y));
    OvGraphicsPassRendererContext context(this, target, entry.mParentPass, previous, false);
    pass->render(context, true);
    // Published under the pass's name for the passes that draw after this one.
    state.setPassFrameBuffer(pass->getName(), target);
  }
  // Reached by the canvas's output and by persistent buffers as well, which were not locked here,
  // and by a null output: unlock has to accept all of them.
  mFrameBufferManager->unlock(target);
  if (target != nullptr && pass->isOutputAsPreviousPass())
    state.setPassFrameBuffer(OvState::cPreviousPass, target);
  // These buffers are handed to the view's last pass, so a pass drawn before it appears in the
  // same frame.
  if (mDebugPassesShown && target != nullptr && pass->isShowDebugFrameBuffers())
    mDebugFrameBuffers.push_back(target);
}

// ---- Child views

void OvGraphicsViewMultiPass::watchChild(OvGraphicsViewMultiPass& child)
{
  // The child list holds plain pointers. Without this connection, a child destroyed from elsewhere
  // would stay listed after its end.
  child.editModifiedSignal().connect(OvChildSlot(this, &OvGraphicsViewMultiPass::childModified));
}

void OvGraphicsViewMultiPass::unwatchChild(OvGraphicsViewMultiPass& child)
{
  child.editModifiedSignal().disconnect(OvChildSlot(this, &OvGraphicsViewMultiPass::childModified));
}

void OvGraphicsViewMultiPass::childModified(const OvFoundation::OvObject* emitter,
                                            OvFoundation::OvObjectModificationType type, const std::string&, unsigned)
{
  // The other kinds of change to a child do not concern the list.
  if (type != OvFoundation::eObjectDestroyed && type != OvFoundation::eObjectDestroyRequested)
    return;
  for (auto it = mGraphicsViewsMultiPass.begin(); it != mGraphicsViewsMultiPass.end(); ++it)
    if (static_cast<const OvFoundation::OvObject*>(*it) == emitter) {
      (*it)->mParent = nullptr;
      // Erasing invalidates the iterator, so the function returns from inside the loop.
      // insertGraphicsViewMultiPass lists a child once, so there is no second entry to look for.
      mGraphicsViewsMultiPass.erase(it);
      if (mCanvas != nullptr)
        mCanvas->invalidateGraphicsViewMultiPassVector();
      return;
    }
}

bool OvGraphicsViewMultiPass::insertGraphicsViewMultiPass(OvGraphicsViewMultiPass* child, int index)
{
  // A child that is already listed is refused and not moved; swapGraphicsViewsMultiPass changes
  // the order.
  if (child == nullptr || getGraphicsViewMultiPassIndex(*child) >= 0)
    return false;
  // Refuses a view that is attached to a canvas, directly or through another parent. It has to be
  // removed from there first, which detaches it.
  if (child->mCanvas != nullptr) {
    OvFoundation::OvError::create(
        "OvGraphicsViewMultiPass::insertGraphicsViewMultiPass => The graphics view already exists in a canvas",
        OvFoundation::OvError::eWarning);
    return false;
  }
  // A view inside its own subtree would own itself.
  for (const OvGraphicsViewMultiPass* view = this; view != nullptr; view = view->mParent)
    if (view == child) {
      OvFoundation::OvError::create(
          "OvGraphicsViewMultiPass::insertGraphicsViewMultiPass => A graphics view cannot be inserted into itself "
          "or one of its children",
          OvFoundation::OvError::eWarning);
      return false;
    }
  // An index of -1 or one past the end appends, and lower ones are refused: with 3 children, 1
  // inserts before the second, 5 goes to the end and -2 fails. The refusals all come before the
  // former parent is touched, so a failed call leaves the child where it was.
  std::size_t at = mGraphicsViewsMultiPass.size();
  if (index >= 0 && static_cast<std::size_t>(index) < mGraphicsViewsMultiPass.size())
    at = static_cast<std::size_t>(index);
  else if (index < -1)
    return false;
  // A child has one owner: another parent gives it up first.
  if (child->mParent != nullptr && child->mParent != this)
    child->mParent->removeGraphicsViewMultiPass(*child, false);
  mGraphicsViewsMultiPass.insert(mGraphicsViewsMultiPass.begin() + static_cast<std::ptrdiff_t>(at), child);
  // A child whose parent was already set to this view through setParent lacks just the list entry,
  // which was added above.
  if (child->mParent != this) {
    child->mParent = this;
    child->attachCanvas(mCanvas);
  }
  watchChild(*child);
  if (mCanvas != nullptr)
    mCanvas->invalidateGraphicsViewMultiPassVector();
  return true;
}

OvGraphicsViewMultiPass* OvGraphicsViewMultiPass::removeGraphicsViewMultiPass(OvGraphicsViewMultiPass& child,
                                                                              bool destroy)
{
  const int index = getGraphicsViewMultiPassIndex(child);
  return index < 0 ? nullptr : removeGraphicsViewMultiPass(static_cast<unsigned>(index), destroy);
}

OvGraphicsViewMultiPass* OvGraphicsViewMultiPass::removeGraphicsViewMultiPass(unsigned index, bool destroy)
{
  if (index >= mGraphicsViewsMultiPass.size())
    return nullptr;
  OvGraphicsViewMultiPass* child = mGraphicsViewsMultiPass[index];
  // Taken out of the list and unwatched before the child is destroyed or detached, so that the
  // signals it sends then do not come back to childModified.
  mGraphicsViewsMultiPass.erase(mGraphicsViewsMultiPass.begin() + index);
  unwatchChild(*child);
  if (mCanvas != nullptr)
    mCanvas->invalidateGraphicsViewMultiPassVector();
  if (destroy) {
    // The link is cut first, so that the child does not refer to this view if its end has to wait
    // for a frame to finish.
    child->mParent = nullptr;
    child->destroy();
    return nullptr;
  }
  // Detaches the child and its subtree from the canvas too, which lets the caller insert it
  // elsewhere. The caller now owns it.
  if (child->mParent != nullptr)
    child->setParent(nullptr);
  return child;
}

void OvGraphicsViewMultiPass::swapGraphicsViewsMultiPass(unsigned first, unsigned second)
{
  // Nothing is swapped unless both indexes are valid.
  if (first >= mGraphicsViewsMultiPass.size() || second >= mGraphicsViewsMultiPass.size())
    return;
  std::swap(mGraphicsViewsMultiPass[first], mGraphicsViewsMultiPass[second]);
  if (mCanvas != nullptr)
    mCanvas->invalidateGraphicsViewMultiPassVector();
}

int OvGraphicsViewMultiPass::getGraphicsViewMultiPassIndex(const OvGraphicsViewMultiPass& child) const
{
  const auto found = std::find(mGraphicsViewsMultiPass.begin(), mGraphicsViewsMultiPass.end(), &child);
  // The value -1 means not listed, and insertGraphicsViewMultiPass uses it as its membership test.
  return found == mGraphicsViewsMultiPass.end() ? -1 : static_cast<int>(found - mGraphicsViewsMultiPass.begin());
}

OvGraphicsViewMultiPass* OvGraphicsViewMultiPass::getGraphicsViewMultiPass(unsigned index) const
{
  return index < mGraphicsViewsMultiPass.size() ? mGraphicsViewsMultiPass[index] : nullptr;
}

std::vector<OvGraphicsViewMultiPass*> OvGraphicsViewMultiPass::getGraphicsViewsMultiPassRecurse() const
{
  std::vector<OvGraphicsViewMultiPass*> all;
  // Each child comes directly before its own descendants: children A, holding A1, and B give A,
  // A1, B. The view itself is not in the result.
  for (OvGraphicsViewMultiPass* child : mGraphicsViewsMultiPass) {
    all.push_back(child);
    const std::vector<OvGraphicsViewMultiPass*> below = child->getGraphicsViewsMultiPassRecurse();
    all.insert(all.end(), below.begin(), below.end());
  }
  return all;
}

void OvGraphicsViewMultiPass::setParent(OvGraphicsViewMultiPass* parent)
{
  if (parent == mParent)
    return;
  // Sets the link and the canvas but not the parent's child list. insertGraphicsViewMultiPass and
  // removeGraphicsViewMultiPass are the calls that keep the two in step.
  mParent = parent;
  attachCanvas(parent != nullptr ? parent->mCanvas : nullptr);
}

void OvGraphicsViewMultiPass::attachCanvas(OvCanvas* canvas)
{
  // Attaching the same canvas again returns here, so the resize signal is not connected twice.
  if (canvas == mCanvas)
    return;
  if (mCanvas != nullptr)
    detachCanvas();
  mCanvas = canvas;
  // With a null canvas the work is already done: detachCanvas has taken the children off as well.
  if (mCanvas == nullptr)
    return;
  // The whole subtree goes to the same canvas, each child doing the same for its own children.
  for (OvGraphicsViewMultiPass* child : mGraphicsViewsMultiPass)
    child->attachCanvas(canvas);
  mCanvas->invalidateGraphicsViewMultiPassVector();
  mCanvas->sizeChanged.connect(
      OvFoundation::OvSlot0<OvGraphicsViewMultiPass>(this, &OvGraphicsViewMultiPass::canvasResized));
}

void OvGraphicsViewMultiPass::detachCanvas()
{
  if (mCanvas == nullptr)
    return;
  // The canvas is told and disconnected while the pointer is still set, which is why it is cleared
  // last. The parent and child links stay, so attaching this view again brings its subtree back.
  mCanvas->invalidateGraphicsViewMultiPassVector();
  mCanvas->sizeChanged.disconnect(
      OvFoundation::OvSlot0<OvGraphicsViewMultiPass>(this, &OvGraphicsViewMultiPass::canvasResized));
  for (OvGraphicsViewMultiPass* child : mGraphicsViewsMultiPass)
    child->detachCanvas();
  mCanvas = nullptr;
}

// ---- Area

void OvGraphicsViewMultiPass::setAnchors(const OvViewAnchors& anchors)
{
  setAnchors(anchors.mLeft, anchors.mRight, anchors.mBottom, anchors.mTop);
}

void OvGraphicsViewMultiPass::setAnchors(double left, double right, double bottom, double top)
{
  // The edges are put in order, so left is not greater than right nor bottom greater than top:
  // left 0.8 and right 0.2 are stored as 0.2 and 0.8.
  mAnchors.mLeft = std::min(left, right);
  mAnchors.mRight = std::max(left, right);
  mAnchors.mBottom = std::min(bottom, top);
  mAnchors.mTop = std::max(bottom, top);
  updateProjection();
}

void OvGraphicsViewMultiPass::setHorizontalAnchors(double left, double right)
{
  setAnchors(left, right, mAnchors.mBottom, mAnchors.mTop);
}

void OvGraphicsViewMultiPass::setVerticalAnchors(double bottom, double top)
{
  setAnchors(mAnchors.mLeft, mAnchors.mRight, bottom, top);
}

void OvGraphicsViewMultiPass::setHorizontalAnchors(OvHorizontalAnchorsPreset preset)
{
  // Both anchors fall on one line and the pivot moves with them, so the width then comes from the
  // offsets alone. Centred in a parent 800 wide, the offsets -100 and 100 give 300 to 500, and the
  // view stays centred when the parent is resized. A preset that is neither centre nor right gives
  // 0.
  const double value = preset == eHorizontalCenter ? 0.5 : preset == eHorizontalRight ? 1.0 : 0.0;
  mAnchors.mLeft = mAnchors.mRight = value;
  mPivot.x = value;
  updateProjection();
}

void OvGraphicsViewMultiPass::setVerticalAnchors(OvVerticalAnchorsPreset preset)
{
  // The same for the vertical direction, with 0 at the bottom and 1 at the top.
  const double value = preset == eVerticalCenter ? 0.5 : preset == eVerticalTop ? 1.0 : 0.0;
  mAnchors.mBottom = mAnchors.mTop = value;
  mPivot.y = value;
  updateProjection();
}

void OvGraphicsViewMultiPass::setLeftAnchor(double anchor)
{
  // Stops at the opposite edge instead of swapping with it as setAnchors does: with the right
  // anchor at 0.5, a left of 0.7 is stored as 0.5. The three setters that follow do the same for
  // their edges.
  mAnchors.mLeft = std::min(anchor, mAnchors.mRight);
  updateProjection();
}

void OvGraphicsViewMultiPass::setRightAnchor(double anchor)
{
  mAnchors.mRight = std::max(anchor, mAnchors.mLeft);
  updateProjection();
}

void OvGraphicsViewMultiPass::setBottomAnchor(double anchor)
{
  mAnchors.mBottom = std::min(anchor, mAnchors.mTop);
  updateProjection();
}

void OvGraphicsViewMultiPass::setTopAnchor(double anchor)
{
  mAnchors.mTop = std::max(anchor, mAnchors.mBottom);
  updateProjection();
}

void OvGraphicsViewMultiPass::setOffsets(const OvViewOffsets& offsets)
{
  // Offsets are stored as given, without being put in order as the anchors are, so they can push
  // an edge past the opposite one and give the area a negative size.
  mOffsets = offsets;
  updateProjection();
}

void OvGraphicsViewMultiPass::setHorizontalOffsets(int32_t left, int32_t right)
{
  setOffsets(left, right, mOffsets.mBottom, mOffsets.mTop);
}

void OvGraphicsViewMultiPass::setVerticalOffsets(int32_t bottom, int32_t top)
{
  setOffsets(mOffsets.mLeft, mOffsets.mRight, bottom, top);
}

void OvGraphicsViewMultiPass::setOffsets(int32_t left, int32_t right, int32_t bottom, int32_t top)
{
  // Each offset is counted from its own anchor in pixels, growing to the right and upward. A right
  // offset that keeps clear of the parent's right edge is therefore negative.
  mOffsets.mLeft = left;
  mOffsets.mRight = right;
  mOffsets.mBottom = bottom;
  mOffsets.mTop = top;
  updateProjection();
}

void OvGraphicsViewMultiPass::setLeftOffset(int32_t offset)
{
  mOffsets.mLeft = offset;
  updateProjection();
}

void OvGraphicsViewMultiPass::setRightOffset(int32_t offset)
{
  mOffsets.mRight = offset;
  updateProjection();
}

void OvGraphicsViewMultiPass::setBottomOffset(int32_t offset)
{
  mOffsets.mBottom = offset;
  updateProjection();
}

void OvGraphicsViewMultiPass::setTopOffset(int32_t offset)
{
  mOffsets.mTop = offset;
  updateProjection();
}

void OvGraphicsViewMultiPass::setGeometryPixels(int x, int y, int width, int height, bool keepAnchors)
{
  // Anchors at 0 tie the view to the parent's lower left corner, so the offsets set below are
  // positions inside the parent. With keepAnchors they count from the anchors as they stand.
  if (!keepAnchors)
    mAnchors.mLeft = mAnchors.mRight = mAnchors.mBottom = mAnchors.mTop = 0.0;
  // The position given is that of the pivot and not of a corner: with a pivot of 0.5, an x of 100
  // and a width of 50, the edges become 75 and 125. With a pivot of 0 they would be 100 and 150.
  mOffsets.mLeft = truncate(x - width * mPivot.x);
  mOffsets.mRight = truncate(x + (1.0 - mPivot.x) * width);
  mOffsets.mBottom = truncate(y - mPivot.y * height);
  mOffsets.mTop = truncate(y + (1.0 - mPivot.y) * height);
}

void OvGraphicsViewMultiPass::setGeometryRatio(double x, double y, double width, double height, bool keepOffsets)
{
  // The same rule with fractions of the parent instead of pixels: a pivot of 0, an x of 0.5 and a
  // width of 0.5 give the right half, 0.5 to 1. The values are not put in order, so a negative
  // width crosses the edges.
  mAnchors.mLeft = x - width * mPivot.x;
  mAnchors.mRight = x + (1.0 - mPivot.x) * width;
  mAnchors.mBottom = y - mPivot.y * height;
  mAnchors.mTop = y + (1.0 - mPivot.y) * height;
  // Without keepOffsets the old pixel offsets would still shift the edges just computed, so they
  // go back to their defaults.
  if (!keepOffsets)
    mOffsets = OvViewOffsets();
}

void OvGraphicsViewMultiPass::setMaximized(int margin)
{
  mAnchors = OvViewAnchors();
  mOffsets.mLeft = margin;
  // The far edges take the margin with a minus sign, because their offsets count from the right
  // and top anchors and have to point inward.
  mOffsets.mRight = -margin;
  mOffsets.mBottom = margin;
  mOffsets.mTop = -margin;
}

// Changes the horizontal edges and leaves the vertical ones as they are. With a margin of 10 in a
// parent 800 wide, the view runs from 10 to 790.
void OvGraphicsViewMultiPass::setMaximizedWidth(int margin)
{
  mAnchors.mLeft = 0.0;
  mAnchors.mRight = 1.0;
  mOffsets.mLeft = margin;
  mOffsets.mRight = -margin;
}

void OvGraphicsViewMultiPass::setMaximizedHeight(int margin)
{
  mAnchors.mBottom = 0.0;
  mAnchors.mTop = 1.0;
  mOffsets.mBottom = margin;
  mOffsets.mTop = -margin;
}

OvFoundation::OvRect<int> OvGraphicsViewMultiPass::getAreaPixels(bool) const
{
  // Without parent and canvas the parent rectangle is empty, and the view's own offsets
  // still apply to it.
  OvFoundation::OvRect<int> parent(0, 0, 0, 0);
  if (mParent != nullptr) {
    // Goes up through the ancestors to the canvas, so the result is in canvas pixels and not
    // relative to the parent. It is computed anew on each call, which is why a parent's change
    // needs no message to its children.
    parent = mParent->getAreaPixels(true);
  } else if (mCanvas != nullptr) {
    // With half width stereo each eye sees half of the canvas, so the views are laid out in that
    // half: a canvas 1920 wide counts as 960.
    const bool halfWidth = mCanvas->getStereoMode() == OvCanvas::eStereoSideBySide &&
                           mCanvas->getSplitScreenMode() == OvCanvas::eSplitScreenHalfWidth;
    const unsigned width = mCanvas->getWidth() / (halfWidth ? 2u : 1u);
    parent = OvFoundation::OvRect<int>(0, 0, static_cast<int>(width), static_cast<int>(mCanvas->getHeight()));
  }
  const double px = parent.origin.x;
  const double py = parent.origin.y;
  const double pw = parent.size.x;
  const double ph = parent.size.y;
  // Each edge is rounded on its own and the size is the distance between the rounded edges,
  // so that views anchored side by side share their edges: rounding the size apart would let
  // neighbours overlap by a pixel or leave a pixel between them.
  const int left = truncate(px + (pw * mAnchors.mLeft + mOffsets.mLeft) + 0.5);
  const int bottom = truncate(py + (ph * mAnchors.mBottom + mOffsets.mBottom) + 0.5);
  const int right = truncate(px + (pw * mAnchors.mRight + mOffsets.mRight) + 0.5);
  const int top = truncate(py + (ph * mAnchors.mTop + mOffsets.mTop) + 0.5);
  // The edges may sit at the int32_t limits after truncate, so their distance is taken in 64 bits
  // and then held to the int range. Crossed edges give a negative size, in which containsPoint
  // finds no point.
  const auto distance = [](int from, int to) {
    return static_cast<int>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, int64_t(to) - from)));
  };
  return OvFoundation::OvRect<int>(left, bottom, distance(left, right), distance(bottom, top));
}

bool OvGraphicsViewMultiPass::containsPoint(int x, int y) const
{
  if (!isEnabled() || mCanvas == nullptr)
    return false;
  int mappedX = x;
  int mappedY = y;
  mCanvas->stereoTransformPoint(x, y, &mappedX, &mappedY);
  const OvFoundation::OvRect<int> area = getAreaPixels(true);
  // The right and top edges are outside, so a point between two neighbours belongs to one of them:
  // an area from 0 with a width of 400 holds 399 and not 400.
  return mappedX >= area.origin.x && mappedX < area.origin.x + area.size.x && mappedY >= area.origin.y &&
         mappedY < area.origin.y + area.size.y;
}

bool OvGraphicsViewMultiPass::handleEvent(const OvFoundation::OvInputEvent& event)
{
  if (!mEnabled || mMainPass == nullptr)
    return false;
  // The view is passed along, so the pass knows which view the event came through. False means
  // that there was no pass to ask, or that the pass returned false.
  return mMainPass->handleEvent(event, this);
}

// ---- Picking and projection

void OvGraphicsViewMultiPass::mapPoint(int& x, int& y) const
{
  // Without a canvas there is no stereo layout to undo, and the point stays as given.
  if (mCanvas != nullptr)
    mCanvas->stereoTransformPoint(x, y, &x, &y);
}

void OvGraphicsViewMultiPass::pick(const OvFoundation::OvRay<double>& ray, std::vector<OvIntersected*>& results,
                                   const OvIntersectionContext& context)
{
  // A ray is not tied to a place on the canvas, so it needs no stereo mapping.
  if (isEnabled() && mMainPass != nullptr)
    mMainPass->pick(ray, results, context);
}

void OvGraphicsViewMultiPass::pick(unsigned x, unsigned y, std::vector<OvIntersected*>& results,
                                   const OvIntersectionContext& context)
{
  if (!isEnabled() || mMainPass == nullptr)
    return;
  int mappedX = static_cast<int>(x);
  int mappedY = static_cast<int>(y);
  mapPoint(mappedX, mappedY);
  mMainPass->pick(this, static_cast<unsigned>(mappedX), static_cast<unsigned>(mappedY), results, context);
}

void OvGraphicsViewMultiPass::pick(float x, float y, std::vector<OvIntersected*>& results,
                                   const OvIntersectionContext& context)
{
  // Float coordinates go to the main pass as given, without the stereo mapping that the integer
  // version applies.
  if (isEnabled() && mMainPass != nullptr)
    mMainPass->pick(this, x, y, results, context);
}

void OvGraphicsViewMultiPass::pick(unsigned x, unsigned y, unsigned width, unsigned height,
                                   std::vector<OvIntersected*>& results, const OvIntersectionContext& context)
{
  if (!isEnabled() || mMainPass == nullptr)
    return;
  int mappedX = static_cast<int>(x);
  int mappedY = static_cast<int>(y);
  mapPoint(mappedX, mappedY);
  // The corner is mapped for stereo, while the width and height are passed on unchanged.
  mMainPass->pick(this, static_cast<unsigned>(mappedX), static_cast<unsigned>(mappedY), width, height, results,
                  context);
}

OvFoundation::OvVec3<float> OvGraphicsViewMultiPass::getNormalizedPoint(int x, int y, bool flipY)
{
  if (mMainPass == nullptr)
    return OvFoundation::OvVec3<float>(0.0f, 0.0f, 0.0f);
  // The coordinates are parameters by value, so the mapping does not reach the caller. This call
  // and the ray and projection calls below test for a main pass but not whether the view is
  // enabled, so a disabled view can still map points.
  mapPoint(x, y);
  return mMainPass->getNormalizedPoint(this, x, y, flipY);
}

OvFoundation::OvVec3<double> OvGraphicsViewMultiPass::getNormalizedPointd(int x, int y, bool flipY)
{
  if (mMainPass == nullptr)
    return OvFoundation::OvVec3<double>(0.0, 0.0, 0.0);
  mapPoint(x, y);
  return mMainPass->getNormalizedPointd(this, x, y, flipY);
}

OvFoundation::OvRay<double> OvGraphicsViewMultiPass::getLocalRay(int x, int y, bool flipY)
{
  // Without a main pass the result is a default ray, here and in the three ray calls that follow.
  if (mMainPass == nullptr)
    return OvFoundation::OvRay<double>();
  mapPoint(x, y);
  return mMainPass->getLocalRay(this, x, y, flipY);
}

OvFoundation::OvRay<double> OvGraphicsViewMultiPass::getLocalRayd(int x, int y, bool flipY)
{
  if (mMainPass == nullptr)
    return OvFoundation::OvRay<double>();
  mapPoint(x, y);
  return mMainPass->getLocalRayd(this, x, y, flipY);
}

OvFoundation::OvRay<double> OvGraphicsViewMultiPass::getRay(int x, int y, bool flipY)
{
  if (mMainPass == nullptr)
    return OvFoundation::OvRay<double>();
  mapPoint(x, y);
  return mMainPass->getRay(this, x, y, flipY);
}

OvFoundation::OvRay<double> OvGraphicsViewMultiPass::getRayd(int x, int y, bool flipY)
{
  if (mMainPass == nullptr)
    return OvFoundation::OvRay<double>();
  mapPoint(x, y);
  return mMainPass->getRayd(this, x, y, flipY);
}

OvFoundation::OvVec3<double> OvGraphicsViewMultiPass::unproject(int x, int y, bool flipY)
{
  if (mMainPass == nullptr)
    return OvFoundation::OvVec3<double>(0.0, 0.0, 0.0);
  mapPoint(x, y);
  return mMainPass->unproject(this, x, y, flipY, 0.0);
}

bool OvGraphicsViewMultiPass::project(const OvFoundation::OvVec3<double>& world, OvFoundation::OvVec2<double>& out,
                                      bool flipY, bool checkDepth)
{
  // Without a main pass the result is false and out is left as it was, so the caller should read
  // it after a true result or set it beforehand. The two computeScreenProjection calls behave the
  // same way.
  return mMainPass != nullptr && mMainPass->project(this, world, out, flipY, checkDepth);
}

bool OvGraphicsViewMultiPass::computeScreenProjection(OvFoundation::OvVec3<double>& out,
                                                      const OvFoundation::OvVec3<double>& world, bool flag)
{
  return mMainPass != nullptr && mMainPass->computeScreenProjection(this, out, world, flag);
}

bool OvGraphicsViewMultiPass::computeScreenProjection(OvFoundation::OvMat4<double>& out,
                                                      const OvFoundation::OvVec3<double>& world, bool flag)
{
  return mMainPass != nullptr && mMainPass->computeScreenProjection(this, out, world, flag);
}

// ---- Reflection

void OvGraphicsViewMultiPass::registerMembers(OvFoundation::OvClassRegistration<OvGraphicsViewMultiPass>& block)
{
  using OvFoundation::createMemberMethod;
  OvFoundation::OvType& type = block.getType();
  typedef OvGraphicsViewMultiPass V;
  // Several of these methods are overloaded, and the address of an overloaded method has no single
  // type. The casts to these types pick the version to register, such as the anchors given as
  // numbers and not as a preset.
  typedef void (V::*OvSetFourAnchors)(double, double, double, double);
  typedef void (V::*OvSetTwoAnchors)(double, double);
  typedef void (V::*OvSetFourOffsets)(int32_t, int32_t, int32_t, int32_t);
  typedef OvBaseGraphicsPass* (V::*OvRemovePass)(OvBaseGraphicsPass*, bool);
  typedef const std::vector<OvBaseGraphicsPass*>& (V::*OvGetAllPasses)() const;
  typedef std::vector<OvBaseGraphicsPass*>& (V::*OvEditAllPasses)();
  block.method("getName", &V::getName);
  block.method("setName", &V::setName);
  block.method("isEnabled", &V::isEnabled);
  block.method("setEnabled", &V::setEnabled);
  block.method("addPass", &V::addPass);
  block.method("removePass", static_cast<OvRemovePass>(&V::removePass));
  block.method("removeAllPasses", &V::removeAllPasses);
  block.method("getAllPasses", static_cast<OvGetAllPasses>(&V::getAllPasses));
  block.method("editAllPasses", static_cast<OvEditAllPasses>(&V::editAllPasses));
  block.method("getStereoCameraState", &V::getStereoCameraState);
  block.method("setStereoCameraState", &V::setStereoCameraState);
  block.method("setAnchors", static_cast<OvSetFourAnchors>(&V::setAnchors));
  block.method("setHorizontalAnchors", static_cast<OvSetTwoAnchors>(&V::setHorizontalAnchors));
  block.method("setVerticalAnchors", static_cast<OvSetTwoAnchors>(&V::setVerticalAnchors));
  block.method("setLeftAnchor", &V::setLeftAnchor);
  block.method("setRightAnchor", &V::setRightAnchor);
  block.method("setBottomAnchor", &V::setBottomAnchor);
  block.method("setTopAnchor", &V::setTopAnchor);
  block.method("getLeftAnchor", &V::getLeftAnchor);
  block.method("getRightAnchor", &V::getRightAnchor);
  block.method("getBottomAnchor", &V::getBottomAnchor);
  block.method("getTopAnchor", &V::getTopAnchor);
  block.method("setOffsets", static_cast<OvSetFourOffsets>(&V::setOffsets));
  block.method("setHorizontalOffsets", &V::setHorizontalOffsets);
  block.method("setVerticalOffsets", &V::setVerticalOffsets);
  block.method("setLeftOffset", &V::setLeftOffset);
  block.method("setRightOffset", &V::setRightOffset);
  block.method("setBottomOffset", &V::setBottomOffset);
  block.method("setTopOffset", &V::setTopOffset);
  block.method("getLeftOffset", &V::getLeftOffset);
  block.method("getRightOffset", &V::getRightOffset);
  block.method("getBottomOffset", &V::getBottomOffset);
  block.method("getTopOffset", &V::getTopOffset);
  block.method("setPivot", &V::setPivot);
  block.method("getPivot", &V::getPivot);
  block.method("setGeometryPixels", &V::setGeometryPixels);
  block.method("setGeometryRatio", &V::setGeometryRatio);
  block.method("setMaximizedWidth", &V::setMaximizedWidth);
  block.method("setMaximizedHeight", &V::setMaximizedHeight);
  block.method("setMaximized", &V::setMaximized);
  block.method("getAreaPixels", &V::getAreaPixels);
  block.method("setMainPass", &V::setMainPass);
  block.method("getMainPass", &V::getMainPass);
  block.method("editMainPass", &V::editMainPass);
  block.method("setClearOrder", &V::setClearOrder);
  block.method("getClearOrder", &V::getClearOrder);
  // The loop below finds each getter and setter by its name, so a method has to be registered
  // above before an attribute can use it.
  const struct
  {
    const char* attribute;
    const char* getter;
    const char* setter;
  } attributes[] = {{"ClearOrder", "getClearOrder", "setClearOrder"},
                    {"Enabled", "isEnabled", "setEnabled"},
                    {"LeftAnchor", "getLeftAnchor", "setLeftAnchor"},
                    {"RightAnchor", "getRightAnchor", "setRightAnchor"},
                    {"BottomAnchor", "getBottomAnchor", "setBottomAnchor"},
                    {"TopAnchor", "getTopAnchor", "setTopAnchor"},
                    {"LeftOffset", "getLeftOffset", "setLeftOffset"},
                    {"RightOffset", "getRightOffset", "setRightOffset"},
                    {"BottomOffset", "getBottomOffset", "setBottomOffset"},
                    {"TopOffset", "getTopOffset", "setTopOffset"},
                    {"Name", "getName", "setName"},
                    {"StereoCameraState", "getStereoCameraState", "setStereoCameraState"}};
  for (const auto& attribute : attributes)
    type.pushAttribute(attribute.attribute,
                       new OvFoundation::OvClassAttribute(type.getMethod(attribute.getter),
                                                          type.getMethod(attribute.setter), nullptr));
  // The attribute replaces the main pass and destroys the old one, which the view owns.
  gMainPassSetter = createMemberMethod<V, OvFoundation::OvVoidResult::eKeepsResult>(&V::replaceMainPass);
  // The getter is looked up by name like the others, but the setter is a record made just for this
  // attribute and not registered as a method, so it has to be kept and deleted separately.
  type.pushAttribute("MainPass",
                     new OvFoundation::OvClassAttribute(type.getMethod("getMainPass"), gMainPassSetter, nullptr));
}

// Views are made by their canvas: no factory, no constructor.
OV_CLASS_TYPE_DEFINITION(OvGraphicsViewMultiPass, "OvGraphicsViewMultiPass", OvObject, 0)
{
  registerMembers(block);
  // Scripts may connect to and emit both render signals.
  block.signal("preRenderSignal", &OvGraphicsViewMultiPass::preRenderSignal, OvFoundation::eAccessReadWrite);
  block.signal("postRenderSignal", &OvGraphicsViewMultiPass::postRenderSignal, OvFoundation::eAccessReadWrite);
}

void OvGraphicsViewMultiPass::initializeClass()
{
  initializeType();
}

// The type, then the main pass's setter record, which no type owns.
void OvGraphicsViewMultiPass::finalizeClass()
{
  // The type goes first because its attribute still points to the setter record. Clearing the
  // pointer afterwards makes a second call delete null, which does nothing, and lets a new
  // registration start afresh.
  finalizeType();
  delete gMainPassSetter;
  gMainPassSetter = nullptr;
}

} // namespace OvGraphics
