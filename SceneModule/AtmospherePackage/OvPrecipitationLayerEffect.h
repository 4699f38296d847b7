#pragma once

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ViewPackage/OvShapeCommand.h"

#include "MathPackage/OvVec2.h"
#include "OvSceneExport.h"

namespace OvFoundation {
class OvStream;
}

namespace OvGraphics {
class OvGeometry;
class OvGraphicsDevice;
class OvPrimitive;
class OvShader;
class OvTexture;
} // namespace OvGraphics

namespace OvScene {

// Precipitation without particles: up to four layers of one texture scrolling along a closed
// double cone (radius 2 at its middle ring, tips at y = ±4) that stays on the viewer at a size
// of the near distance, drawn without depth test. The user pushes getCommand() into a graphics
// pipe and calls update with the time once per frame; the command places the cone on the
// device's viewpoint each time it is drawn.
//
// The effect owns its command (which must not outlive it) and one reference on its texture.
// Rendering thread only.
class OV_SCENE_API OvPrecipitationLayerEffect
{
public:
  static const unsigned int cMaxNbLayers = 4;

  // The texture placement of one layer.
  struct OvLayerConfig
  {
    OvFoundation::OvVec2<float> mOffset = OvFoundation::OvVec2<float>(0.0f, 0.0f);
    OvFoundation::OvVec2<float> mScale = OvFoundation::OvVec2<float>(4.0f, 2.0f);
    float mRotation = 0.0f;
  };

  // The effect's shape command: it places the cone before each draw.
  class OV_SCENE_API OvCommand : public OvGraphics::OvShapeCommand
  {
  public:
    explicit OvCommand(OvPrecipitationLayerEffect* effect);
    ~OvCommand() override;
    void render(OvGraphics::OvGraphicsDevice& device) const override;

  private:
    OvPrecipitationLayerEffect* mEffect;
  };

  OvPrecipitationLayerEffect();
  // Layer count, speed, texture and the used layers; the copy has no command, time -1 and
  // scroll 0. Assignment keeps the target's command, time and scroll.
  OvPrecipitationLayerEffect(const OvPrecipitationLayerEffect& other);
  OvPrecipitationLayerEffect& operator=(const OvPrecipitationLayerEffect& other);
  ~OvPrecipitationLayerEffect();

  // Built on the first call.
  OvCommand* getCommand();
  const OvCommand* getBuiltCommand() const { return mCommand; }

  float getSpeed() const { return mSpeed; }
  // A speed that is not finite is refused with a warning: the scroll would never be finite
  // again.
  void setSpeed(float speed);
  float getScroll() const { return mScroll; }

  unsigned int getNbLayers() const { return mNbLayers; }
  // 0 or more than cMaxNbLayers is ignored; the built command follows.
  void setNbLayers(unsigned int nbLayers);
  // The index must be below cMaxNbLayers.
  const OvLayerConfig& getLayer(unsigned int index) const { return mLayers[index]; }
  OvLayerConfig& editLayer(unsigned int index) { return mLayers[index]; }

  OvGraphics::OvTexture* getTexture() const { return mTexture.get(); }
  void setTexture(OvGraphics::OvTexture* texture);

  // Advances the scroll by the time since the previous update (none when that time was not
  // positive) and sets each used layer's texture matrix. A time that is not finite, or one
  // that would make the scroll so, is refused with a warning and changes nothing.
  void update(double time);
  // Centres the cone on the device's viewpoint, scaled by the projection's near distance.
  void adapt(const OvGraphics::OvGraphicsDevice& device);

  // The field "precipitationLayerParameters". A stored layer count outside 1 to
  // cMaxNbLayers, or a stored speed or layer value that is not finite, is reported and leaves
  // the effect unchanged, its records read past; an absent field reads nothing.
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream);
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const;

private:
  void buildCommand();
  void addTextureUnitState();
  OvGraphics::OvPrimitive* editPrimitive() const;

  OvCommand* mCommand = nullptr;
  float mSpeed = 1.0f;
  double mLastTime = -1.0;
  float mScroll = 0.0f;
  OvLayerConfig mLayers[cMaxNbLayers];
  unsigned int mNbLayers = 1;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTexture> mTexture;
};

} // namespace OvScene
