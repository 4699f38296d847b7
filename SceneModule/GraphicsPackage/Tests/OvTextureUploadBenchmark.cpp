// Uploading a 4096 x 4096 R8G8B8A8 texture with its full mipmap chain through a texture unit
// (each level scaled on the CPU from the one before) against the same image defined with
// glTexImage2D and its chain left to glGenerateMipmap, on an off-screen EGL device of Mesa.

// The test support comes first: the X11 headers behind it define names (None, Bool) that
// the GoogleTest headers use.
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "GraphicsPackage/OvAPITextureUnit.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

using namespace OvGraphics;
using namespace OvGraphics::Testing;

namespace {

const unsigned cSide = 4096;

OvTexture* makeTexture()
{
  OvTexture* texture = OvTexture::create(*OvPixelFormat::create("R8G8B8A8"), cSide, cSide, true);
  OvImage* image = const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(0));
  unsigned char* data = image->editData();
  for (uint64_t i = 0; i < image->getSize(); ++i)
    data[i] = static_cast<unsigned char>((i * 131) >> 3);
  texture->setMinifyFilter(OvTexture::eMinLinearMipmapLinear);
  texture->addReference();
  return texture;
}

void BM_UploadWithTheUnitsChain(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  OvOffScreenDevice device(OvPlatform::eEGL, makeFormat(16, 16));
  if (device.get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  OvTexture* texture = makeTexture();
  OvTextureUnitState* unitState = OvTextureUnitState::create();
  unitState->addReference();
  unitState->setTexture(texture);
  for (auto _ : state) {
    device.get()->setTextureUnitState(0, *unitState);
    glFinish();
    state.PauseTiming();
    if (texture->getDeviceObject() == OvGraphicsObject::cInvalidDeviceObject) {
      state.SkipWithError("the texture was not uploaded");
      break;
    }
    OvTextureSection::destroyTextureDeviceObject(*texture, device.get());
    texture->setDataModified();
    state.ResumeTiming();
  }
  unitState->removeReference();
  unitState->destroy(true);
  texture->removeReference();
  texture->destroy(true);
}
BENCHMARK(BM_UploadWithTheUnitsChain)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UploadWithGenerateMipmap(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  OvOffScreenDevice device(OvPlatform::eEGL, makeFormat(16, 16));
  if (device.get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  OvTexture* texture = makeTexture();
  const unsigned char* data = texture->getImageSet(OvTexture::ePositiveX).getImage(0)->getData();
  for (auto _ : state) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, cSide, cSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    glGenerateMipmap(GL_TEXTURE_2D);
    glFinish();
    state.PauseTiming();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &name);
    state.ResumeTiming();
  }
  texture->removeReference();
  texture->destroy(true);
}
BENCHMARK(BM_UploadWithGenerateMipmap)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
