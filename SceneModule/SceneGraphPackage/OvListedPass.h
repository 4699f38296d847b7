#pragma once

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "OvSceneExport.h"

namespace OvGraphics {
class OvBaseGraphicsPass;
}

namespace OvScene {

class OvSceneNode;

// A graphics pass kept in the pass list of a scene node, so that the scene renders it: the
// piece the pass decorator and the pass extension hold. Which scene node, and whether the
// pass belongs in it, is the holder's to say; a null scene node takes nothing.
//
// Holds one reference on the pass. Rendering thread only.
class OV_SCENE_API OvListedPass
{
public:
  const OvGraphics::OvBaseGraphicsPass* get() const { return mPass.getPointer(); }
  OvGraphics::OvBaseGraphicsPass* edit() { return mPass.editPointer(); }

  // The pass in place of the former one, which leaves scene; the new one is listed there when
  // listed is true. The same pass again does nothing.
  void set(OvGraphics::OvBaseGraphicsPass* pass, OvSceneNode* scene, bool listed);
  void addTo(OvSceneNode* scene);
  void removeFrom(OvSceneNode* scene);

private:
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvBaseGraphicsPass> mPass;
};

} // namespace OvScene
