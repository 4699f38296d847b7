/*
 * Picks the native layer at run time: GLX when it reports itself available, otherwise EGL without
 * a check.
 */
#include "GraphicsPlatformPackage/OvGraphicsPlatform.h"

#include "GraphicsPlatformPackage/OvGraphicsDevice_egl.h"
#include "GraphicsPlatformPackage/OvGraphicsDevice_glx.h"

namespace OvGraphics {

OvGraphicsDevicePImp* createNativeGraphicsDevicePImp()
{
  if (OvGraphicsDevice_glx::isAvailable())
    return new OvGraphicsDevice_glx;
  return new OvGraphicsDevice_egl;
}

} // namespace OvGraphics
