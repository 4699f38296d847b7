#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "SceneGraphPackage/OvNodeDecorator.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvVec2.h"

#include <memory>
#include <string>

namespace OvGraphics {
class OvFont;
class OvText;
class OvTextCommand;
class OvTransform;
} // namespace OvGraphics

namespace OvScene {

// A decorator that draws a text label at the decorated node's world frame, after the node
// itself, through a text command of its own sorted into "DefaultTranslucentUnit". Modes
// (a bit set of OvMode) turn the label towards the viewer, keep one text unit one pixel
// wide, or leave the label out of the bound. A volume hint fits the text into its width
// and height (a zero extent leaves that axis unscaled).
//
// Every change of what the text draws (its string, fonts or frame, through the decorator or
// through editGraphicsText) reaches the decorator through the text's bound-invalid signal and
// invalidates the bounds above it.
//
// Owns its command and its volume hint; holds one reference on its transform and its text.
// The class-wide default font ("Arial", size 10) lives from the first construction until
// the class is unregistered. Rendering thread only.
class OV_SCENE_API OvTextDecorator : public OvNodeDecorator
{
public:
  enum OvMode : uint32_t
  {
    eNone = 0,
    eFixedScreenSize = 1,
    eBillboard = 2,
    eNullBound = 4
  };

  OvTextDecorator();

  // Creates the text when there is none; the empty string when the text object is null.
  void setText(const std::string& text);
  std::string getText() const;
  void setTextVisible(bool visible) { mTextVisible = visible; }
  bool isTextVisible() const { return mTextVisible; }
  // In pixels, used in the fixed-screen-size mode.
  void setDisplayOffset(const OvFoundation::OvVec2<double>& offset) { mDisplayOffset = offset; }
  const OvFoundation::OvVec2<double>& getDisplayOffset() const { return mDisplayOffset; }
  // A change of the eNullBound bit invalidates the bound, so that the parents' bounds follow.
  void setRenderingMode(unsigned mode);
  unsigned getRenderingMode() const { return mRenderingMode; }
  // Null leaves the label without text.
  void setGraphicsText(OvGraphics::OvText* text);
  const OvGraphics::OvText* getGraphicsText() const { return mText.getPointer(); }
  OvGraphics::OvText* editGraphicsText() { return mText.editPointer(); }
  // Takes the box over; null removes the hint (the text keeps its last fitted frame).
  void setVolumeHint(OvFoundation::OvVolume<double>* hint);
  const OvFoundation::OvVolume<double>* getVolumeHint() const { return mVolumeHint.get(); }
  const OvGraphics::OvTextCommand& getTextCommand() const { return *mTextCommand; }
  const OvGraphics::OvTransform& getTextTransform() const { return *mTransform; }

  // Shows or hides node and label together.
  void setEnabled(bool enabled) override;
  // Decorates the top of the node's chain unless this decorator is that top.
  void changeDecoratedNode(OvNodeInterface* node);

  // Made at each read from the text's bound carried by the decorated node's world frame and
  // the decorated node's bound, each kept valid by its owner (the text, the decorated node's
  // flags): the bound follows every change of the decorated node, below it or of its place,
  // with no validity of its own to fall behind. Without text, the decorated node's bound;
  // null with neither.
  const OvFoundation::OvVolume<double>& getBound() const override;
  void render(OvNodeRendererContext& context) override;

  static OvTextDecorator* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvTextDecorator*>(object); }
  OV_CLASS_REGISTRATION(OvTextDecorator)

protected:
  ~OvTextDecorator() override;

private:
  void applyHintVolume();
  // Listens to the text's bound-invalid signal instead of the former text's (null: none).
  void watchText(OvGraphics::OvText* text);
  // Invalidates the bound; connected to the text's bound-invalid signal.
  void textModified();
  static void registerDecorator();
  static void unregisterDecorator();

  static OvGraphics::OvFont* msDefaultFont;

  OvGraphics::OvTextCommand* mTextCommand = nullptr;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTransform> mTransform;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvText> mText;
  // The text whose signal is connected, held while connected so that disconnecting never
  // reaches a text that has gone.
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvText> mWatchedText;
  std::unique_ptr<OvFoundation::OvVolume<double>> mVolumeHint;
  // The last bound made, answered by reference.
  mutable OvFoundation::OvBox<double> mBound;
  unsigned mRenderingMode = eNone;
  bool mTextVisible = true;
  // Set while render gives the text its pixel-scaled frame.
  bool mPlacingText = false;
  OvFoundation::OvVec2<double> mDisplayOffset;
};

} // namespace OvScene
