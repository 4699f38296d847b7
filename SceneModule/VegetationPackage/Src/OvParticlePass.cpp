#include "VegetationPackage/OvParticlePass.h"

#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramState.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Src/OvShaderLibrary.h"

#include <string>

using namespace OvScene;

OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvProgramState> OvParticlePass::msDefaultProgramState;
OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> OvParticlePass::msDefaultComposeShader;

namespace {

// The embedded text of that name, registered with the program source manager first so that
// its includes resolve; empty when the library has none.
std::string registeredText(const char* name)
{
  OvGraphics::Detail::registerShaderLibrarySource(name);
  const OvGraphics::Detail::OvEmbeddedText* text = OvGraphics::Detail::findShaderLibraryText(name);
  return text != nullptr ? std::string(text->text, text->size) : std::string();
}

} // namespace

void OvParticlePass::staticInitialize()
{
  if (msDefaultProgramState == nullptr) {
    OvGraphics::Detail::registerShaderLibrarySource("OvSoftParticle_defs.glsl");
    const std::string vertex = registeredText("OvSoftParticle_vp.glsl");
    const std::string fragment = registeredText("OvSoftParticle_fp.glsl");
    msDefaultProgramState.reset(OvGraphics::OvProgramState::create());
    msDefaultProgramState->addProgramsAsString(vertex, fragment, OvGraphics::OvProgramLabelManager::cParticleLabelId);
  }
  if (msDefaultComposeShader == nullptr) {
    msDefaultComposeShader.reset(OvGraphics::OvShader::create());
    msDefaultComposeShader->disableDepthFunction();
    OvGraphics::Detail::registerShaderLibrarySource("OvSoftParticleCompose_defs.glsl");
    const std::string vertex = registeredText("OvSoftParticleCompose_vp.glsl");
    const std::string fragment = registeredText("OvSoftParticleCompose_fp.glsl");
    OvGraphics::OvProgramState* compose = OvGraphics::OvProgramState::create();
    compose->addProgramsAsString(vertex, fragment, OvGraphics::OvProgramLabelManager::cDefaultLabelId);
    msDefaultComposeShader->setProgramState(compose);
  }
}

void OvParticlePass::staticFinalize()
{
  msDefaultProgramState.reset();
  msDefaultComposeShader.reset();
}
