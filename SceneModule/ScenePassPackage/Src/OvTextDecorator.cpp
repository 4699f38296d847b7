/*
 * Draws a text label along with a decorated node, using a text command of its own. Each render
 * starts the label's transform from the world frame, then optionally turns it to the camera and
 * scales it to a constant pixel size, before pushing the command to the pipe. The decorator
 * listens to its text's bound signal, so its own bound follows edits of the text. A hint volume,
 * when set, stretches the text to a given width and height.
 */
#include "ScenePassPackage/OvTextDecorator.h"
#include "ViewPackage/OvGraphicsPipeManager.h"

#include "FontPackage/OvFont.h"
#include "FontPackage/OvFontFormat.h"
#include "FontPackage/OvText.h"
#include "FontPackage/OvTextCommand.h"
#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvTransform.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeContext.h"
#include "ViewPackage/OvSorter.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include "MathPackage/OvQuat.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvSlot.h"

namespace OvScene {

namespace {
const char* const cTextDefaultFontFamily = "Arial";

typedef OvFoundation::OvSlot0<OvTextDecorator> OvTextDecoratorSlot;

// The default font's class-wide reference, ended by the class's finalization.
OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvFont> gDefaultFontHolder;
} // namespace

OvGraphics::OvFont* OvTextDecorator::msDefaultFont = nullptr;

OvTextDecorator::OvTextDecorator()
{
  mBound.setNull();
  mTextCommand = new OvGraphics::OvTextCommand;
  mText.reset(OvGraphics::OvText::create());
  OvGraphics::OvFontFormat* format =
      OvGraphics::OvFontFormat::create(cTextDefaultFontFamily, 10, OvGraphics::OvFontFormat::eTextured, false, false);
  OvGraphics::OvFont* font = nullptr;
  if (format != nullptr) {
    const OvGraphics::OvFont::OvFontParameter parameter;
    // The first decorator built creates the class-wide font, which setText later gives to a text
    // it has to create.
    if (msDefaultFont == nullptr) {
      msDefaultFont = OvGraphics::OvFont::create(*format, parameter);
      gDefaultFontHolder.reset(msDefaultFont);
    }
    if (msDefaultFont != nullptr)
      font = OvGraphics::OvFont::create(*format, parameter);
  }
  if (font == nullptr)
    OvFoundation::OvException::create("OvTextDecorator::OvTextDecorator() : Can't create the default font Arial.");
  mText->setFont(font, 0);
  watchText(mText.editPointer());
  mTextCommand->setText(mText.editPointer());
  mTransform.reset(OvGraphics::OvTransform::create());
  mTextCommand->setTransform(mTransform.editPointer());
  mTextCommand->setEnvironment(OvGraphics::OvEnvironment::create());
  mTextCommand->setSortPath(OvGraphics::OvSorter::getDefaultTranslucentUnitTarget());
}

OvTextDecorator::~OvTextDecorator()
{
  // The slot connected to the text points to this object, so it is disconnected first: a text that
  // outlives the decorator must not call it.
  watchText(nullptr);
  mText.reset();
  // Pipes receive the raw command pointer in render, so they have to drop it before it is deleted.
  OvGraphics::leaveEveryGraphicsPipe(mTextCommand);
  delete mTextCommand;
  mTextCommand = nullptr;
  mTransform.reset();
}

void OvTextDecorator::setText(const std::string& text)
{
  // The text is null after setGraphicsText(nullptr); a new one is then created, watched and given
  // to the command.
  if (mText == nullptr) {
    OvGraphics::OvText* created = OvGraphics::OvText::create();
    watchText(created);
    mText.reset(created);
    if (msDefaultFont != nullptr)
      mText->setFont(msDefaultFont, 0);
    mTextCommand->setText(mText.editPointer());
    applyHintVolume();
  }
  // The text announces the change of its bound: the bounds above follow (textModified).
  mText->setText(text);
  // The scale depends on the measured size of the string, so a new string needs a new fit.
  applyHintVolume();
}

void OvTextDecorator::watchText(OvGraphics::OvText* text)
{
  // Connecting the same text again would make it notify twice.
  if (text == mWatchedText)
    return;
  if (mWatchedText != nullptr)
    mWatchedText->editBoundInvalidSignal().disconnect(OvTextDecoratorSlot(this, &OvTextDecorator::textModified));
  // The watched text is tracked apart from mText, so the old one can still be disconnected
  // whatever mText holds by now.
  mWatchedText.reset(text);
  if (text != nullptr)
    text->editBoundInvalidSignal().connect(OvTextDecoratorSlot(this, &OvTextDecorator::textModified));
}

void OvTextDecorator::textModified()
{
  // The flag is raised while render sets the text's frame, so that drawing does not invalidate the
  // bound.
  if (!mPlacingText)
    invalidateBound();
}

std::string OvTextDecorator::getText() const
{
  return mText != nullptr ? mText->getText() : std::string();
}

void OvTextDecorator::setGraphicsText(OvGraphics::OvText* text)
{
  if (text == mText)
    return;
  // Null is accepted: watching stops, and the other methods test mText before using it.
  watchText(text);
  mText.reset(text);
  mTextCommand->setText(text);
  applyHintVolume();
  invalidateBound();
}

void OvTextDecorator::setVolumeHint(OvFoundation::OvVolume<double>* hint)
{
  mVolumeHint.reset(hint);
  applyHintVolume();
  invalidateBound();
}

void OvTextDecorator::applyHintVolume()
{
  if (mVolumeHint == nullptr || mText == nullptr)
    return;
  const OvFoundation::OvMat4<double> frame = mText->getFrame();
  // The text is measured under an identity frame so that an earlier fit does not count. A text 4
  // wide with a hint of 8 gets scale 2 each time; measured with that scale still on, it would get
  // 1.
  mText->setFrame(OvFoundation::OvMat4<double>::cIdentity);
  const double width = mVolumeHint->getWidth();
  const double height = mVolumeHint->getHeight();
  // An empty string has no extent to measure, so a single letter stands in for it and is taken out
  // again at the end.
  const bool wasEmpty = mText->getText().empty();
  if (wasEmpty)
    mText->setText("I");
  const OvFoundation::OvVolume<double>& bound = mText->getBound();
  // A text of zero extent cannot be fitted: that axis keeps scale 1.
  const double boundWidth = bound.isNull() ? 0.0 : bound.getWidth();
  const double boundHeight = bound.isNull() ? 0.0 : bound.getHeight();
  const double scaleY = height != 0.0 && boundHeight != 0.0 ? height / boundHeight : 1.0;
  const double scaleX = width != 0.0 && boundWidth != 0.0 ? width / boundWidth : 1.0;
  OvFoundation::OvVec3<double> translation, scale;
  OvFoundation::OvQuat<double> rotation, scaleOrientation;
  // The previous translation and rotation are kept, while the previous scale is dropped in favour
  // of the fitted one. Depth keeps scale 1.
  frame.decompose(translation, rotation, scale, scaleOrientation);
  OvFoundation::OvMat4<double> fitted;
  fitted.setTransform(translation, OvFoundation::OvVec3<double>(0, 0, 0), rotation,
                      OvFoundation::OvVec3<double>(scaleX, scaleY, 1.0), scaleOrientation);
  mText->setFrame(fitted);
  if (wasEmpty)
    mText->setText(std::string());
}

void OvTextDecorator::setEnabled(bool enabled)
{
  // Text and decorator switch together, so enabling also shows a text hidden through
  // setTextVisible.
  setTextVisible(enabled);
  OvNodeDecorator::setEnabled(enabled);
}

void OvTextDecorator::changeDecoratedNode(OvNodeInterface* node)
{
  if (node == nullptr) {
    setDecoratedNode(nullptr);
    return;
  }
  // The label wraps the node's outermost decorator, keeping those already there. If that is this
  // label, nothing changes, since it would otherwise decorate itself.
  OvNodeInterface* top = node->editTopDecorator();
  if (top != this)
    setDecoratedNode(top);
}

void OvTextDecorator::setRenderingMode(unsigned mode)
{
  // The XOR leaves the bits that differ. Switching eBillboard alone, for example, does not touch
  // the bound.
  const bool boundChanges = ((mode ^ mRenderingMode) & eNullBound) != 0;
  mRenderingMode = mode;
  if (boundChanges)
    invalidateBound();
}

const OvFoundation::OvVolume<double>& OvTextDecorator::getBound() const
{
  const OvNodeInterface* decorated = getDecoratedNode();
  // In this mode the label adds nothing to the base decorator's bound.
  if ((mRenderingMode & eNullBound) != 0)
    return OvNodeDecorator::getBound();
  // Recomputed at each call into mBound, so the reference returned changes content with the next
  // call.
  if (mText != nullptr)
    mBound.localToWorld(mText->getBound(), getWorldFrame());
  else
    mBound.setNull();
  if (decorated != nullptr)
    mBound.merge(decorated->getBound());
  return mBound;
}

void OvTextDecorator::render(OvNodeRendererContext& context)
{
  // The decorated node is rendered even when the label is hidden or has no text.
  OvNodeDecorator::render(context);
  if (!mTextVisible || mText == nullptr)
    return;
  // Starting again from the world frame keeps the rotation and the pull below from adding up over
  // successive frames.
  mTransform->setMatrix(getWorldFrame());
  OvGraphics::OvGraphicsPipe* pipe = context.editGraphicsPipe();
  const OvGraphics::OvView* view = pipe != nullptr ? pipe->getContext().getReferenceView() : nullptr;
  if (view != nullptr && (mRenderingMode & eBillboard) != 0) {
    OvFoundation::OvVec3<double> position, scale;
    OvFoundation::OvQuat<double> orientation, scaleOrientation;
    view->getViewpoint().getMatrix().decompose(position, orientation, scale, scaleOrientation);
    // The label takes the viewpoint's own orientation, which makes it face the screen.
    mTransform->editMatrix().setRotation(orientation);
  }
  const uint32_t viewportHeight = view != nullptr ? view->getViewport().getHeight() : 0;
  // A viewport without height has no pixel size: the label keeps its frame.
  if (view != nullptr && (mRenderingMode & eFixedScreenSize) != 0 && viewportHeight != 0) {
    const OvGraphics::OvProjection& projection = view->getProjection();
    const bool orthographic = projection.getProjectionType() == OvGraphics::OvProjection::eOrthographic;
    // World size of one pixel. Orthographic: height 10 over 500 pixels gives 0.02. Perspective:
    // top 0.5, bottom -0.5, near 1 and 500 pixels give -0.002 per unit of depth; the negative sign
    // cancels with the negative eye z below, so z = -10 gives 0.02.
    double unit = orthographic ? double(float(projection.getHeight() / double(viewportHeight)))
                               : (projection.getTop() - projection.getBottom()) /
                                     -(double(viewportHeight) * projection.getNear());
    const OvFoundation::OvMat4<double>& viewpoint = view->getViewpoint().getMatrix();
    const OvNodeInterface* decorated = getDecoratedNode();
    OvFoundation::OvVec3<double> pull(0, 0, 0);
    if (decorated != nullptr) {
      const OvFoundation::OvVolume<double>& bound = decorated->getBound();
      const double radius = bound.getRadius();
      // For a small node the label moves towards the viewpoint by a share of the distance equal to
      // the radius: radius 0.25 seen from 8 away moves it by 2. A radius of 1 would put it at the
      // eye, hence the limit.
      if (!bound.isNull() && radius < 1.0)
        pull = (viewpoint.getTranslation() - bound.getCenter()) * radius;
    }
    if (!orthographic) {
      OvFoundation::OvVec3<double> eye;
      // The depth is taken with the pull included, because the label is drawn at the pulled
      // position.
      view->getViewpoint().getInverseMatrix().transformPoint(mTransform->getMatrix().getTranslation() + pull, eye);
      unit *= eye.z;
    }
    OvFoundation::OvMat4<double> frame = OvFoundation::OvMat4<double>::cIdentity;
    frame.scale(OvFoundation::OvVec3<double>(unit, unit, 1.0));
    // The offset counts in pixels, and half the text width is subtracted to centre it. Offset 10,
    // width 40 and unit 0.02 give x = 0.2 - 0.4 = -0.2.
    frame.setTranslation(OvFoundation::OvVec3<double>(mDisplayOffset.x * unit - mText->getSize().x * unit * 0.5,
                                                      mDisplayOffset.y * unit, 0.0));
    // The pixel scaling is made anew at every frame and is no part of the bound: it
    // invalidates nothing.
    mPlacingText = true;
    mText->setFrame(frame);
    mPlacingText = false;
    OvFoundation::OvMat4<double>& matrix = mTransform->editMatrix();
    matrix.setTranslation(matrix.getTranslation() + pull);
  }
  if (pipe != nullptr)
    pipe->push(mTextCommand);
}

void OvTextDecorator::registerDecorator()
{
  // Both types named in the registration must be initialized before it.
  OvNodeDecorator::initializeClass();
  OvNodeInterface::initializeClass();
  OvNodeDecorator::registerDecorator(*msType, OvNodeInterface::getType());
}

void OvTextDecorator::unregisterDecorator()
{
  OvNodeDecorator::unregisterDecorator(*msType);
  // The raw pointer is cleared with the holder, so it does not dangle and a later constructor
  // creates the font again.
  msDefaultFont = nullptr;
  gDefaultFontHolder.reset();
}

OV_CLASS_TYPE_DEFINITION(OvTextDecorator, "OvTextDecorator", OvNodeDecorator, 0)
{
  OvNodeDecorator::initializeClass();
  block.setFactory();
  // Modes combine as bits, and the code tests each with a mask.
  block.enumeration("OvMode", {{"eNone", eNone},
                               {"eFixedScreenSize", eFixedScreenSize},
                               {"eBillboard", eBillboard},
                               {"eNullBound", eNullBound}});
  const auto* setText = block.method("setText", &OvTextDecorator::setText);
  const auto* getText = block.method("getText", &OvTextDecorator::getText);
  const auto* setVisible = block.method("setTextVisible", &OvTextDecorator::setTextVisible);
  const auto* isVisible = block.method("isTextVisible", &OvTextDecorator::isTextVisible);
  const auto* setOffset = block.method("setDisplayOffset", &OvTextDecorator::setDisplayOffset);
  const auto* getOffset = block.method("getDisplayOffset", &OvTextDecorator::getDisplayOffset);
  const auto* setMode = block.method("setRenderingMode", &OvTextDecorator::setRenderingMode);
  const auto* getMode = block.method("getRenderingMode", &OvTextDecorator::getRenderingMode);
  block.attribute("Text", getText, setText);
  block.attribute("TextVisible", isVisible, setVisible);
  block.attribute("DisplayOffset", getOffset, setOffset);
  block.attribute("RenderingMode", getMode, setMode);
}

void OvTextDecorator::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  // Registration uses *msType, so it follows the type's initialization; finalizeClass undoes the
  // two in reverse.
  registerDecorator();
}

void OvTextDecorator::finalizeClass()
{
  if (!leaveClassState())
    return;
  unregisterDecorator();
  finalizeType();
}

} // namespace OvScene
