#pragma once

#include "MathPackage/OvMat4.h"
#include "ResourcePackage/OvTexture.h"

#include <string>
#include <vector>

namespace OvFoundation {
class OvStream;
}

namespace OvGraphics {
class OvFrameBuffer;
class OvGraphicsPass;
class OvGraphicsPassRendererContext;
class OvGraphicsPipePass;
class OvShader;
class OvView;
} // namespace OvGraphics

// What the ambient-occlusion and motion-blur passes share: the camera of their view's main
// pass, the uniforms they set on their shader, the wrap modes they lend the previous pass's
// colour textures, and their "previousPassWrapField".
namespace OvScene {
namespace Detail {

// The main pass of the multi-pass view the pass renders in, through the pass's graphics pipe,
// and that pass's view; null before the pass has a pipe or when the view has no main pass.
OvGraphics::OvGraphicsPass* findMainPass(const OvGraphics::OvGraphicsPipePass& pass);
OvGraphics::OvView* findMainCameraView(const OvGraphics::OvGraphicsPipePass& pass);

// The named uniform of the shader's programs, element 0: written into every automatic
// parameter set that holds it, kept as initial value by the others (the default label's set
// is made first). Matrices go to the program in single precision.
void setShaderUniform(OvGraphics::OvShader& shader, const std::string& name, float value);
void setShaderUniform(OvGraphics::OvShader& shader, const std::string& name, const OvFoundation::OvMat4<double>& value);

// The frame buffer published as "PreviousPass" in the device state, with the S, T and R wraps
// of each of its colour textures appended to `saved` (emptied first; a missing texture keeps
// its three places with ClampEdge); null, with `saved` empty, when the state tracks none.
OvGraphics::OvFrameBuffer* findPreviousPass(OvGraphics::OvGraphicsPassRendererContext& context,
                                            std::vector<OvGraphics::OvTexture::OvWrap>& saved);

// "previousPassWrapField" by the names "Repeat", "Clamp", "ClampEdge", "Border", "MirrorOnce".
// Reading keeps the wrap when the field is missing and, with a report naming the pass type,
// when it holds another name.
void writePreviousPassWrap(OvFoundation::OvStream& stream, OvGraphics::OvTexture::OvWrap wrap);
void readPreviousPassWrap(OvFoundation::OvStream& stream, const char* passType, OvGraphics::OvTexture::OvWrap& wrap);

} // namespace Detail
} // namespace OvScene
