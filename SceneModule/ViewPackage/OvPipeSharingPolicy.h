#pragma once

namespace OvGraphics {

// How a pipe pass or pipe view obtains its pipe.
enum OvPipeSharingPolicy
{
  // A new pipe per canvas.
  eOwnPipe = 0,
  // The pipe of another policy-1 user of the same canvas, made when there is none.
  eSharedPipe = 1,
  // Only the pipe given through setGraphicsPipe.
  eExternalPipe = 2
};

} // namespace OvGraphics
