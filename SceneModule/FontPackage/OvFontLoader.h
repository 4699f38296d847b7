#pragma once

#include "OvSceneExport.h"
#include "FontPackage/OvFont.h"

namespace OvGraphics {

class OvIndexBuffer;
class OvPolygonBuffer;
class OvShader;
class OvTexture;
class OvVertexBuffer;

// A source of glyph data: fills a font's render data for a parameter, or completes the
// font's format from the file its URL names. The font manager asks its registered loaders in
// turn; the protected operations give loaders write access to the render data being built.
class OV_SCENE_API OvFontLoader
{
public:
  virtual bool initialize() = 0;
  virtual bool loadFont(OvFont* font, const OvFont::OvFontParameter& parameter) const = 0;
  virtual bool loadFontFormat(OvFont* font) const = 0;
  virtual ~OvFontLoader();

protected:
  static unsigned getNbSets(const OvFont* font) { return font->getNbSets(); }
  static void setNbSets(OvFont* font, unsigned nbSets) { font->setNbSets(nbSets); }
  static void pushGlyph(OvFont* font, const OvFont::OvGlyph& glyph) { font->pushGlyph(glyph); }
  static void pushPolygonBuffer(OvFont* font, OvPolygonBuffer* buffer, unsigned set)
  {
    font->pushPolygonBuffer(buffer, set);
  }
  // The shared shader of a set of the render data being built.
  static void setShader(OvFont* font, OvShader* shader, unsigned set) { font->setSharedShader(shader, set); }
  static void setVertexBuffer(OvFont* font, OvVertexBuffer* buffer) { font->setVertexBuffer(buffer); }
  static void setIndexBuffer(OvFont* font, OvIndexBuffer* buffer) { font->setIndexBuffer(buffer); }
  static void setTexture(OvFont* font, OvTexture* texture) { font->setTexture(texture); }
};

} // namespace OvGraphics
