#include "GraphicsPackage/OvMaterial.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "StreamPackage/OvStream.h"

using namespace OvGraphics;
using OvFoundation::OvColor;
using OvFoundation::OvStream;

const char* OvGraphics::gColorTrackModeNames[] = {"None",     "Emissive",          "Ambient",  "Diffuse",
                                                  "Specular", "AmbientAndDiffuse", "eDefault", nullptr};

namespace {
void setRGB(OvColor& target, const OvColor& source)
{
  target = OvColor(source.getRed(), source.getGreen(), source.getBlue(), target.getAlpha());
}
void setAlpha(OvColor& target, float alpha)
{
  target = OvColor(target.getRed(), target.getGreen(), target.getBlue(), alpha);
}
template <class T> void readField(OvStream& stream, const char* key, T& value)
{
  if (!stream.readField(key))
    return;
  stream >> value;
  stream.endField();
}
template <class T> void writeField(OvStream& stream, const char* key, const T& value)
{
  stream.beginField(key);
  stream << value;
  stream.endField();
}
} // namespace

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

OvMaterial::~OvMaterial()
{
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

void OvMaterial::setEmissiveRGB(const OvColor& color)
{
  setRGB(mEmissive, color);
  modified();
}

void OvMaterial::setAmbientRGB(const OvColor& color)
{
  setRGB(mAmbient, color);
  modified();
}

void OvMaterial::setDiffuseRGB(const OvColor& color)
{
  setRGB(mDiffuse, color);
  modified();
}

void OvMaterial::setSpecularRGB(const OvColor& color)
{
  setRGB(mSpecular, color);
  modified();
}

void OvMaterial::setAmbientAndDiffuseRGB(const OvColor& color)
{
  setRGB(mAmbient, color);
  setRGB(mDiffuse, color);
  modified();
}

void OvMaterial::setDiffuseAndSpecularRGB(const OvColor& color)
{
  setRGB(mDiffuse, color);
  setRGB(mSpecular, color);
  modified();
}

void OvMaterial::setAmbientAndDiffuseAndSpecularRGB(const OvColor& color)
{
  setRGB(mAmbient, color);
  setRGB(mDiffuse, color);
  setRGB(mSpecular, color);
  modified();
}

void OvMaterial::setOpacity(float opacity)
{
  setAlpha(mEmissive, opacity);
  setAlpha(mAmbient, opacity);
  setAlpha(mDiffuse, opacity);
  modified();
}

void OvMaterial::setShininess(float shininess)
{
  if (!(shininess >= 0.0f && shininess <= 128.0f))
    return;
  mShininess = shininess;
  modified();
}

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

OvStream& OvMaterial::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  writeField(stream, "emissive", mEmissive);
  writeField(stream, "ambient", mAmbient);
  writeField(stream, "diffuse", mDiffuse);
  writeField(stream, "specular", mSpecular);
  writeField(stream, "shininess", mShininess);
  writeField(stream, "specularIntensity", mSpecularIntensity);
  writeField(stream, "reflectionFactor", mReflectionFactor);
  return stream;
}

OvStream& OvMaterial::read(OvStream& stream)
{
  const uint8_t version = stream.readTypeVersion(*msType);
  readField(stream, "emissive", mEmissive);
  readField(stream, "ambient", mAmbient);
  readField(stream, "diffuse", mDiffuse);
  readField(stream, "specular", mSpecular);
  readField(stream, "shininess", mShininess);
  if (version != 0) {
    readField(stream, "specularIntensity", mSpecularIntensity);
    readField(stream, "reflectionFactor", mReflectionFactor);
  }
  modified();
  return stream;
}

// The colour attributes write red, green and blue only: their alpha carries the opacity.
OV_CLASS_DEFINITION(OvMaterial, "OvMaterial", OvGraphicsObject, 1)
{
  typedef OvMaterial M;
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &M::create);
  block.enumeration("OvColorTrackMode", {{"eNone", eNone},
                                         {"eEmissive", eEmissive},
                                         {"eAmbient", eAmbient},
                                         {"eDiffuse", eDiffuse},
                                         {"eSpecular", eSpecular},
                                         {"eAmbientAndDiffuse", eAmbientAndDiffuse},
                                         {"eDefault", eDefault},
                                         {"eNbColorTrackModes", eNbColorTrackModes}});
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
