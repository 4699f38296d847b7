#pragma once

#include "FontPackage/OvShape2D.h"

#include <string>

namespace OvGraphics {

class OvImage;
class OvPrimitive;
class OvShader;

// A textured quad centred on the shape's position, drawn without programs and blended by its
// alpha; 2 by 2 until sized.
class OV_SCENE_API OvShape2DImage : public OvShape2D
{
public:
  OvShape2DImage();
  // The copy draws the same quad with the same shader.
  OvShape2DImage(const OvShape2DImage& other);
  OvShape2DImage& operator=(const OvShape2DImage& other);
  ~OvShape2DImage() override;

  // Null clears the image.
  void setImage(OvImage* image);
  // An empty name clears the image; otherwise the image read from the file or URL.
  void setImageByFileName(const std::string& name);
  const OvImage* getImage() const;
  void setSize(float width, float height);
  OvFoundation::OvVec2<float> getSize() const;
  OvShader* editShader() { return mShader.get(); }

  // Starts at the position, while the quad is centred on it.
  OvFoundation::OvRect<float> getBound() const override;
  void render(OvGraphicsDevice& device) const override;

private:
  OvGraphicsObjectPointer<OvPrimitive> mPrimitive;
  OvGraphicsObjectPointer<OvShader> mShader;
};

} // namespace OvGraphics
