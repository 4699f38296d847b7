#pragma once

namespace OvGraphics {
class OvGraphicsPass;
class OvGraphicsViewMultiPass;
} // namespace OvGraphics

namespace OvApplication {
namespace Detail {

// The view that lays the Qt content a pass draws over an engine view: the pass at priority -1,
// then a screen pass at 0 copying its texture through the library's "OvPrevious" programs
// (upside down when `verticalFlip`), transparent where nothing is drawn. With
// `blendOverParent` the view keeps its parent's pixels (clear order 0) and blends the
// premultiplied content over them; with `handleEvents` the pass forwards input to Qt. The
// view goes last into `parentView` when one is given.
OvGraphics::OvGraphicsViewMultiPass* makeOverlayView(OvGraphics::OvGraphicsPass* pass, const char* name,
                                                     bool verticalFlip, OvGraphics::OvGraphicsViewMultiPass* parentView,
                                                     bool blendOverParent, bool handleEvents);

} // namespace Detail
} // namespace OvApplication
