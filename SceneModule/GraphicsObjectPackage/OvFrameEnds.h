#pragma once

#include "OvSceneExport.h"

#include <functional>
#include <vector>

namespace OvGraphics {

// Puts off the end of what a frame still draws until that frame is over. A drawer (a canvas,
// a view) keeps a Drawing for as long as it draws a frame; an end asked for its sake meanwhile
// (a view taken off the canvas, a pass let go of, the drawer itself, the canvas's device)
// waits in the drawer's outermost open Drawing and runs as that one closes, in the order the
// ends were asked, once the drawer no longer counts as drawing. Outside every frame of the
// drawer an end runs at once. The ends wait in the Drawing, not in the drawer: a drawer deleted
// during its frame leaves them to it. The frames are those of the calling thread (the one that
// renders, which is the one that ends what it draws).
class OV_SCENE_API OvFrameEnds
{
public:
  // A frame of the drawer, open for the Drawing's lifetime. Drawings nest as the calls that
  // draw do, also those of one drawer (the outermost of these runs the ends).
  class OV_SCENE_API Drawing
  {
  public:
    explicit Drawing(const void* drawer);
    ~Drawing();
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

  private:
    friend class OvFrameEnds;
    struct End
    {
      const void* mEnded;
      std::function<void()> mRun;
    };
    const void* mDrawer;
    Drawing* mOuter;
    // Set while the Drawing runs its ends: the drawer no longer counts as drawing.
    bool mClosed = false;
    std::vector<End> mEnds;
  };

  // Whether a frame of the drawer is open on this thread.
  static bool isDrawing(const void* drawer);
  // Runs the end now when no frame of the drawer is open; otherwise keeps it for after that
  // frame and returns true. An end naming the object it ends (ended not null) is kept once: while
  // one for the same object waits (for this drawer's frame or another's), the new one takes
  // its place, and the object still ends after the frame that keeps it. An end naming no object
  // (a holder letting go of a reference) is always kept apart.
  static bool end(const void* drawer, std::function<void()> end, const void* ended = nullptr);
  // The object ended otherwise (deleted while its end waited): the waiting end is dropped.
  static void forget(const void* ended);
};

} // namespace OvGraphics
