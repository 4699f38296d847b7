#pragma once

namespace OvGraphics {
class OvView;
}

namespace OvScene {

class OvNodeRendererContext;

// The view whose camera a shape modifier measures against: the reference view of the pipe
// the shape is drawn into; in a pick, which has no pipe, the view or pass it picks through,
// the one the shape is drawn in, so that the shape is met as it is drawn. Null without any.
const OvGraphics::OvView* modifierReferenceView(const OvNodeRendererContext* context);

} // namespace OvScene
