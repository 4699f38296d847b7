/*
 * Copies pixels between two textures, or between a texture and a canvas unit, in either direction.
 * The setters only record one endpoint each and call invalidate(); a texture and a unit exclude
 * each other on the same side. isValid() evaluates the combination on demand and caches the
 * verdict, and render() asks it first, then locks both ends, issues the copy and unlocks the
 * textures. Failures are reported through OvGraphicsError, except that a missing canvas on the
 * source side ends render() silently.
 */
#include "MeshToolsPackage/OvDataCopyCommand.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "GraphicsPackage/OvTextureSection.h"

#include <string>

namespace OvGraphics {

namespace {

// Every user stores this buffer selector in a canvas lock context.
const OvAccessMode cBufferSelector = static_cast<OvAccessMode>(4);

void report(OvGraphicsDevice& device, const std::string& message)
{
  OvGraphicsError::create(OvFoundation::OvError::eNormal, message, OvGraphicsError::eOpenGLAPI, &device);
}

const OvCanvasSection::OvCanvasUnitId cNoUnit = OvCanvasSection::OvCanvasUnitId(0);

} // namespace

OvDataCopyCommand::OvDataCopyCommand()
  : mSourceUnit(cNoUnit)
  , mDestinationUnit(cNoUnit)
  , mSourceContext(eRead)
  , mDestinationContext(eRead)
  , mSourceFace(OvTexture::OvTextureFace(0))
  , mDestinationFace(OvTexture::OvTextureFace(0))
  , mSourceTexture(nullptr)
  , mDestinationTexture(nullptr)
  , mValidity(0)
{
}

OvDataCopyCommand::~OvDataCopyCommand() = default;

void OvDataCopyCommand::setSource(const OvTexture* texture, OvTexture::OvLockContext context,
                                  OvTexture::OvTextureFace face)
{
  mSourceTexture = texture;
  mSourceContext = context;
  mSourceFace = face;
  // Dropping the unit keeps the side unambiguous: testValid() rejects a source that has both a
  // texture and a unit.
  mSourceUnit = cNoUnit;
  invalidate();
}

void OvDataCopyCommand::setSource(OvCanvasSection::OvCanvasUnitId unit)
{
  mSourceUnit = unit;
  mSourceTexture = nullptr;
  invalidate();
}

void OvDataCopyCommand::setDestination(OvTexture* texture, OvTexture::OvLockContext context,
                                       OvTexture::OvTextureFace face)
{
  mDestinationTexture = texture;
  mDestinationContext = context;
  mDestinationFace = face;
  mDestinationUnit = cNoUnit;
  invalidate();
}

void OvDataCopyCommand::setDestination(OvCanvasSection::OvCanvasUnitId unit)
{
  mDestinationUnit = unit;
  mDestinationTexture = nullptr;
  invalidate();
}

// Must reject every pairing that render() has no branch for, since render() dereferences pointers
// on the strength of this result.
void OvDataCopyCommand::testValid() const
{
  bool valid = true;
  const int32_t sourceMode = mSourceContext.getAccessMode();
  const int32_t destinationMode = mDestinationContext.getAccessMode();
  if (mSourceTexture != nullptr) {
    if (mSourceUnit != cNoUnit || sourceMode == 2 || sourceMode == 8)
      valid = false;
  } else if (mDestinationTexture == nullptr || mSourceUnit == cNoUnit) {
    valid = false;
  }
  if (mDestinationTexture != nullptr && (destinationMode == 1 || destinationMode == 4))
    valid = false;
  if ((mDestinationUnit == cNoUnit && mDestinationTexture == nullptr) ||
      (mSourceTexture != nullptr && mSourceTexture == mDestinationTexture))
    valid = false;
  // Bit 2 records that the test has run and bit 1 holds its result: 3 means tested and valid, 2
  // tested and invalid.
  mValidity = uint8_t(2u | (valid ? 1u : 0u));
}

bool OvDataCopyCommand::isValid() const
{
  if ((mValidity & 2u) == 0)
    testValid();
  return (mValidity & 1u) != 0;
}

void OvDataCopyCommand::render(OvGraphicsDevice& device) const
{
  if (!isValid()) {
    report(device, "OvDataCopyCommand::render() : The source and destination are invalid or incompatible.");
    return;
  }
  OvCanvas* canvas = device.editCanvas();
  if (mSourceTexture == nullptr) {
    if (canvas == nullptr)
      return;
    canvas->lock(OvCanvas::OvLockContext(cBufferSelector, mSourceUnit));
    // mDestinationTexture cannot be null here, because testValid() accepts a missing source
    // texture only together with a destination texture.
    if (!mDestinationTexture->lock(mDestinationContext)) {
      report(device, "OvDataCopyCommand::render() : The destination texture is not lockable.");
      return;
    }
    device.editTextureSection().copyData(*canvas, *mDestinationTexture, uint32_t(mDestinationFace), 0, true, true);
    mDestinationTexture->unlock();
    return;
  }
  // The lock context is bookkeeping of the texture, not its content.
  OvTexture& source = const_cast<OvTexture&>(*mSourceTexture);
  if (!source.lock(mSourceContext)) {
    report(device, "OvDataCopyCommand::render() : The source texture is not lockable.");
    return;
  }
  // From here on the source is locked, so the failure branches below report without returning and
  // all paths reach source.unlock().
  if (mDestinationTexture == nullptr) {
    if (canvas == nullptr || !canvas->lock(OvCanvas::OvLockContext(cBufferSelector, mDestinationUnit)))
      report(device, "OvDataCopyCommand::render() : The destination canvas is not lockable.");
    else
      device.copyData(*mSourceTexture, *canvas, unsigned(mSourceFace), 0);
  } else if (!mDestinationTexture->lock(mDestinationContext)) {
    report(device, "OvDataCopyCommand::render() : The destination texture is not lockable.");
  } else {
    device.copyData(*mSourceTexture, *mDestinationTexture, unsigned(mDestinationFace), 0);
    mDestinationTexture->unlock();
  }
  source.unlock();
}

} // namespace OvGraphics
