/*
 * Holds the lighting values of a material, screens what is written to them, and saves and loads
 * them. The setters first ask refused() whether the input is finite, then change the fields; the
 * colour, opacity and shininess setters end with modified(), while the two plain factors are
 * stored without it. Opacity has no field of its own here: it is the alpha of the emissive,
 * ambient and diffuse colours, which is why the RGB setters keep the alpha they find. Loading
 * applies the same finite test field by field, and the class definition at the end publishes the
 * methods by name.
 */
#include "GraphicsPackage/OvMaterial.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsObjectPackage/OvRenderStateType.h"
#include "ObjectPackage/OvError.h"
#include "StreamPackage/OvStream.h"

#include <cmath>
#include <string>

using namespace OvGraphics;
using OvFoundation::OvColor;
using OvFoundation::OvStream;

// The names stand in the order in which the modes are registered at the end of the file, and the
// null pointer marks the end for a reader that has no count.
const char* OvGraphics::gColorTrackModeNames[] = {"None",     "Emissive",          "Ambient",  "Diffuse",
                                                  "Specular", "AmbientAndDiffuse", "eDefault", nullptr};

namespace {
// Rebuilds the colour from the source's red, green and blue and the target's own alpha: a target
// of (0.8, 0.8, 0.8, 0.5) given (1, 0, 0, 1) becomes (1, 0, 0, 0.5), so the opacity survives.
void setRGB(OvColor& target, const OvColor& source)
{
  target = OvColor(source.getRed(), source.getGreen(), source.getBlue(), target.getAlpha());
}
void setAlpha(OvColor& target, float alpha)
{
  target = OvColor(target.getRed(), target.getGreen(), target.getBlue(), alpha);
}
// Alpha is left out of the test because the RGB setters, which call this, never take the source's
// alpha.
bool isFiniteRGB(const OvColor& color)
{
  return std::isfinite(color.getRed()) && std::isfinite(color.getGreen()) && std::isfinite(color.getBlue());
}
// A value that is not a finite number would reach glMaterial as NaN or infinity and make NaN of
// the lighting equation: it is refused with a warning, and the material and its version stay.
bool refused(bool acceptable, const char* operation, const char* what)
{
  // False means "go ahead": callers test the result and return at once when it is true, before any
  // field is touched.
  if (acceptable)
    return false;
  OvFoundation::OvError::create(std::string("OvMaterial::") + operation + " => The " + what +
                                    " is not a finite number; the material is left as it was",
                                OvFoundation::OvError::eWarning);
  return true;
}
// Used when loading, where a colour is taken whole: its alpha would become the opacity, so it has
// to be finite too.
bool isFiniteRGBA(const OvColor& color)
{
  return isFiniteRGB(color) && std::isfinite(color.getAlpha());
}
// Takes a reference so that its signature matches the function pointer of readFiniteField with T =
// float.
bool isFiniteValue(const float& value)
{
  return std::isfinite(value);
}
// A stored value that is not a finite number is not taken: the report names it and the
// material keeps the value it had, as the setters do.
template <class T>
void readFiniteField(OvStream& stream, const char* key, T& value, bool (*acceptable)(const T&), const char* what)
{
  // Starts as a copy of the field, so that a read which leaves it untouched ends in assigning the
  // field its own value.
  T read = value;
  Detail::readValueField(stream, key, read);
  if (!refused(acceptable(read), "read", what))
    value = read;
}
} // namespace

// The four colours are the values OpenGL itself starts with. While the specular colour is black,
// shininess and specular intensity have no visible effect.
OvMaterial::OvMaterial()
  : mSpecularIntensity(1.0f)
  , mReflectionFactor(0.1f)
  , mEmissive(0.0f, 0.0f, 0.0f, 1.0f)
  , mAmbient(0.2f, 0.2f, 0.2f, 1.0f)
  , mDiffuse(0.8f, 0.8f, 0.8f, 1.0f)
  , mSpecular(0.0f, 0.0f, 0.0f, 1.0f)
  , mShininess(20.0f)
{
}

// OvMaterialSection remembers the last material sent by its bare address, so the devices must drop
// this one before its memory goes.
OvMaterial::~OvMaterial()
{
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

void OvMaterial::setEmissiveRGB(const OvColor& color)
{
  if (refused(isFiniteRGB(color), "setEmissiveRGB", "colour"))
    return;
  setRGB(mEmissive, color);
  modified();
}

void OvMaterial::setAmbientRGB(const OvColor& color)
{
  if (refused(isFiniteRGB(color), "setAmbientRGB", "colour"))
    return;
  setRGB(mAmbient, color);
  modified();
}

void OvMaterial::setDiffuseRGB(const OvColor& color)
{
  if (refused(isFiniteRGB(color), "setDiffuseRGB", "colour"))
    return;
  setRGB(mDiffuse, color);
  modified();
}

void OvMaterial::setSpecularRGB(const OvColor& color)
{
  if (refused(isFiniteRGB(color), "setSpecularRGB", "colour"))
    return;
  setRGB(mSpecular, color);
  modified();
}

// One test covers both targets, so either both colours change or neither does, and the change is
// reported once.
void OvMaterial::setAmbientAndDiffuseRGB(const OvColor& color)
{
  if (refused(isFiniteRGB(color), "setAmbientAndDiffuseRGB", "colour"))
    return;
  setRGB(mAmbient, color);
  setRGB(mDiffuse, color);
  modified();
}

void OvMaterial::setDiffuseAndSpecularRGB(const OvColor& color)
{
  if (refused(isFiniteRGB(color), "setDiffuseAndSpecularRGB", "colour"))
    return;
  setRGB(mDiffuse, color);
  setRGB(mSpecular, color);
  modified();
}

void OvMaterial::setAmbientAndDiffuseAndSpecularRGB(const OvColor& color)
{
  if (refused(isFiniteRGB(color), "setAmbientAndDiffuseAndSpecularRGB", "colour"))
    return;
  setRGB(mAmbient, color);
  setRGB(mDiffuse, color);
  setRGB(mSpecular, color);
  modified();
}

// Writes the same alpha into three colours; the specular colour keeps its own. Only finiteness is
// tested, no range is imposed.
void OvMaterial::setOpacity(float opacity)
{
  if (refused(std::isfinite(opacity), "setOpacity", "opacity"))
    return;
  setAlpha(mEmissive, opacity);
  setAlpha(mAmbient, opacity);
  setAlpha(mDiffuse, opacity);
  modified();
}

void OvMaterial::setShininess(float shininess)
{
  if (refused(std::isfinite(shininess), "setShininess", "shininess"))
    return;
  // OpenGL accepts a specular exponent from 0 to 128 only and raises an error for others. Such a
  // value is dropped without the warning that NaN or infinity gets: 128 is stored, 128.5 changes
  // nothing.
  if (!(shininess >= 0.0f && shininess <= 128.0f))
    return;
  mShininess = shininess;
  modified();
}

void OvMaterial::setSpecularIntensity(float intensity)
{
  if (refused(std::isfinite(intensity), "setSpecularIntensity", "specular intensity"))
    return;
  // No modified() here: OvMaterialSection::setMaterial compares the intensity separately from the
  // version, so a new one is still noticed. The specular colour is stored unscaled and multiplied
  // only when it is sent.
  mSpecularIntensity = intensity;
}

void OvMaterial::setReflectionFactor(float factor)
{
  if (refused(std::isfinite(factor), "setReflectionFactor", "reflection factor"))
    return;
  // Stored without modified(), so a change of this factor alone does not make the material section
  // send the material again; that section does not read it.
  mReflectionFactor = factor;
}

// Copies the creation policy and the lighting values, not the object's name. Assigning a material
// to itself returns early and so does not count as a change.
void OvMaterial::assignValues(const OvMaterial& other)
{
  if (&other == this)
    return;
  setCreationPolicy(other.getCreationPolicy());
  mSpecularIntensity = other.mSpecularIntensity;
  mReflectionFactor = other.mReflectionFactor;
  mEmissive = other.mEmissive;
  mAmbient = other.mAmbient;
  mDiffuse = other.mDiffuse;
  mSpecular = other.mSpecular;
  mShininess = other.mShininess;
  modified();
}

// The fields must keep the order and the keys that read() uses. Colours are written with their
// alpha, which is how the opacity is saved.
OvStream& OvMaterial::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField("deviceUsage");
  mDeviceUsage.write(stream);
  stream.endField();
  Detail::writeValueField(stream, "emissive", mEmissive);
  Detail::writeValueField(stream, "ambient", mAmbient);
  Detail::writeValueField(stream, "diffuse", mDiffuse);
  Detail::writeValueField(stream, "specular", mSpecular);
  Detail::writeValueField(stream, "shininess", mShininess);
  Detail::writeValueField(stream, "specularIntensity", mSpecularIntensity);
  Detail::writeValueField(stream, "reflectionFactor", mReflectionFactor);
  return stream;
}

OvStream& OvMaterial::read(OvStream& stream)
{
  // The version decides below which fields to expect; the class definition gives the present one
  // as 1.
  const uint8_t version = stream.readTypeVersion(*msType);
  // The block is optional, and endField() belongs only to a field that readField() has opened.
  if (stream.readField("deviceUsage")) {
    mDeviceUsage.read(stream);
    stream.endField();
  }
  readFiniteField(stream, "emissive", mEmissive, isFiniteRGBA, "emissive colour");
  readFiniteField(stream, "ambient", mAmbient, isFiniteRGBA, "ambient colour");
  readFiniteField(stream, "diffuse", mDiffuse, isFiniteRGBA, "diffuse colour");
  readFiniteField(stream, "specular", mSpecular, isFiniteRGBA, "specular colour");
  readFiniteField(stream, "shininess", mShininess, isFiniteValue, "shininess");
  // Data of version 0 has neither factor: the material then keeps the values it had, 1.0 and 0.1
  // if it was just constructed.
  if (version != 0) {
    readFiniteField(stream, "specularIntensity", mSpecularIntensity, isFiniteValue, "specular intensity");
    readFiniteField(stream, "reflectionFactor", mReflectionFactor, isFiniteValue, "reflection factor");
  }
  // Reported even if some value was refused, since the others were written straight into the
  // fields without their setters.
  modified();
  return stream;
}

// The colour attributes write red, green and blue only: their alpha carries the opacity.
OV_CLASS_DEFINITION(OvMaterial, "OvMaterial", OvGraphicsObject, 1)
{
  typedef OvMaterial M;
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &M::create);
  // eNbColorTrackModes is the count that closes the enumeration, not a mode to set.
  block.enumeration("OvColorTrackMode", {{"eNone", eNone},
                                         {"eEmissive", eEmissive},
                                         {"eAmbient", eAmbient},
                                         {"eDiffuse", eDiffuse},
                                         {"eSpecular", eSpecular},
                                         {"eAmbientAndDiffuse", eAmbientAndDiffuse},
                                         {"eDefault", eDefault},
                                         {"eNbColorTrackModes", eNbColorTrackModes}});
  // The handles are kept because the attributes below are built from getter and setter pairs, so
  // methods have to be registered before them. The setters that change several colours at once are
  // not registered.
  const OvFoundation::OvMethod* getSpecularIntensity = block.method("getSpecularIntensity", &M::getSpecularIntensity);
  const OvFoundation::OvMethod* setSpecularIntensity = block.method("setSpecularIntensity", &M::setSpecularIntensity);
  const OvFoundation::OvMethod* getReflectionFactor = block.method("getReflectionFactor", &M::getReflectionFactor);
  const OvFoundation::OvMethod* setReflectionFactor = block.method("setReflectionFactor", &M::setReflectionFactor);
  const OvFoundation::OvMethod* setAmbientRGB = block.method("setAmbientRGB", &M::setAmbientRGB);
  const OvFoundation::OvMethod* getAmbient = block.method("getAmbient", &M::getAmbient);
  const OvFoundation::OvMethod* setDiffuseRGB = block.method("setDiffuseRGB", &M::setDiffuseRGB);
  const OvFoundation::OvMethod* getDiffuse = block.method("getDiffuse", &M::getDiffuse);
  const OvFoundation::OvMethod* setEmissiveRGB = block.method("setEmissiveRGB", &M::setEmissiveRGB);
  const OvFoundation::OvMethod* getEmissive = block.method("getEmissive", &M::getEmissive);
  const OvFoundation::OvMethod* setSpecularRGB = block.method("setSpecularRGB", &M::setSpecularRGB);
  const OvFoundation::OvMethod* getSpecular = block.method("getSpecular", &M::getSpecular);
  const OvFoundation::OvMethod* setOpacity = block.method("setOpacity", &M::setOpacity);
  const OvFoundation::OvMethod* getOpacity = block.method("getOpacity", &M::getOpacity);
  const OvFoundation::OvMethod* getShininess = block.method("getShininess", &M::getShininess);
  const OvFoundation::OvMethod* setShininess = block.method("setShininess", &M::setShininess);
  block.attribute("Ambient", getAmbient, setAmbientRGB);
  block.attribute("Diffuse", getDiffuse, setDiffuseRGB);
  block.attribute("Emissive", getEmissive, setEmissiveRGB);
  block.attribute("Specular", getSpecular, setSpecularRGB);
  block.attribute("Shininess", getShininess, setShininess);
  block.attribute("Opacity", getOpacity, setOpacity);
  block.attribute("SpecularIntensity", getSpecularIntensity, setSpecularIntensity);
  block.attribute("ReflectionFactor", getReflectionFactor, setReflectionFactor);
}
