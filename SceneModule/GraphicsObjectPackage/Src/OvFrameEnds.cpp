#include "GraphicsObjectPackage/OvFrameEnds.h"

#include <utility>

namespace OvGraphics {

namespace {

// The innermost Drawing open on this thread; each links to the one it is nested in.
thread_local OvFrameEnds::Drawing* tInnermost = nullptr;

} // namespace

OvFrameEnds::Drawing::Drawing(const void* drawer)
  : mDrawer(drawer)
  , mOuter(tInnermost)
{
  tInnermost = this;
}

OvFrameEnds::Drawing::~Drawing()
{
  // Still listed while its ends run, so that an end asked again for an object still waiting
  // here replaces that one instead of ending it twice; an end asked for the drawer itself
  // runs at once.
  mClosed = true;
  while (!mEnds.empty()) {
    End first = std::move(mEnds.front());
    mEnds.erase(mEnds.begin());
    first.mRun();
  }
  tInnermost = mOuter;
}

bool OvFrameEnds::isDrawing(const void* drawer)
{
  for (const Drawing* drawing = tInnermost; drawing != nullptr; drawing = drawing->mOuter)
    if (drawing->mDrawer == drawer && !drawing->mClosed)
      return true;
  return false;
}

bool OvFrameEnds::end(const void* drawer, std::function<void()> end, const void* ended)
{
  Drawing* outermost = nullptr;
  for (Drawing* drawing = tInnermost; drawing != nullptr; drawing = drawing->mOuter) {
    if (ended != nullptr)
      for (Drawing::End& waiting : drawing->mEnds)
        if (waiting.mEnded == ended) {
          waiting.mRun = std::move(end);
          return true;
        }
    if (drawing->mDrawer == drawer && !drawing->mClosed)
      outermost = drawing;
  }
  if (outermost == nullptr) {
    end();
    return false;
  }
  outermost->mEnds.push_back({ended, std::move(end)});
  return true;
}

void OvFrameEnds::forget(const void* ended)
{
  if (ended == nullptr)
    return;
  for (Drawing* drawing = tInnermost; drawing != nullptr; drawing = drawing->mOuter)
    for (auto it = drawing->mEnds.begin(); it != drawing->mEnds.end(); ++it)
      if (it->mEnded == ended) {
        drawing->mEnds.erase(it);
        return;
      }
}

} // namespace OvGraphics
