/*
 * Times one frame drawn in two ways, first through the scene graph and its passes, then by direct
 * OpenGL calls, so that the two times can be set side by side. Both benchmarks take the observers'
 * positions, field of view and range from the same constants, and both build a canvas, prepare
 * their scene, draw one untimed frame, check it, and only then enter the timed loop. The shader
 * sources and the small texture, buffer and matrix helpers serve the direct version alone. They
 * need a current OpenGL context, so that benchmark makes the canvas's device current before it
 * calls them.
 */
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvDepthIntervisibilityPass.h"
#include "ScenePassPackage/OvIntervisibilityNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "GraphicsPackage/OvProjection.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// One frame of 8 intervisibility observers composed over an 800 x 600 EGL canvas: each
// observer draws its 1024 x 1024 depth map of a floor and an occluder (lazy mode off, so all
// eight every frame), the camera pass draws the scene, and the compose pass colours the
// image; against the same frame drawn by raw OpenGL in the same kind of context and run:
// eight depth maps into frame buffer objects, the camera image, then one full-screen
// program that does one shadow-map lookup per observer. Every frame ends with glFinish.

namespace {

using namespace OvGraphics::Testing;

const unsigned cWidth = 800;
const unsigned cHeight = 600;
// The compose shader below writes this count out as a literal 8 in its array sizes and its loop,
// so the two must change together.
const unsigned cNbObservers = 8;
// Read by the raw benchmark only. The scene graph observers are given no map size, so both sides
// do equal work as long as the node's default is 1024 too.
const int cMapSide = 1024;

// Spreads the observers evenly on a circle of radius 0.2 at height 5: observer 0 stands at (0.2,
// 0, 5) and observer 2, a quarter turn on, at (0, 0.2, 5).
OvFoundation::OvVec3<double> observerPosition(unsigned i)
{
  const double angle = 2.0 * M_PI * double(i) / double(cNbObservers);
  return OvFoundation::OvVec3<double>(0.2 * std::cos(angle), 0.2 * std::sin(angle), 5.0);
}

// Radians. From height 5 an observer covers 5 * tan(0.15), about 0.76, to each side, and with the
// 0.2 offset that stays within the floor's half side of 1.
const OvFoundation::OvVec2<double> cObserverFOV(0.3, 0.3);
const OvFoundation::OvVec2<double> cObserverRange(1.0, 20.0);

OvScene::OvShapeNode* makeQuadShape(float half, const OvPixel& colour)
{
  OvScene::OvShapeNode* shape = OvScene::OvShapeNode::create();
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(makeQuad(-half, half, -half, half, colour), ~0u);
  shape->setGeometry(geometry);
  return shape;
}

void BM_IntervisibilityComposeFrame(benchmark::State& state)
{
  startBenchmarkLibrary();
  // Declared before the canvas, so that the platform is chosen when the canvas is built and the
  // scope ends after the canvas does.
  OvDefaultPlatformScope platform(OvPlatform::eEGL);
  OvGraphics::OvCanvas canvas(cWidth, cHeight);
  // SkipWithError only marks the run as failed and does not leave the function, hence the return
  // after it.
  if (!canvas.initialize(makeFormat(cWidth, cHeight), false)) {
    state.SkipWithError("no EGL canvas");
    return;
  }
  OvScene::OvSceneNode* scene = OvScene::OvSceneNode::create();
  scene->insertChild(makeQuadShape(1.0f, {0, 0, 255, 255}), ~0u);
  OvScene::OvTransformNode* lift = OvScene::OvTransformNode::create();
  lift->setPosition(OvFoundation::OvVec3<double>(0, 0, 2.5));
  lift->insertChild(makeQuadShape(0.1f, {255, 255, 255, 255}), 0);
  scene->insertChild(lift, ~0u);
  OvScene::OvCameraNode* camera = OvScene::OvCameraNode::create();
  // The camera stays at the origin looking down the z axis, which puts the occluder at z = 2.5
  // behind it; the negative near distance keeps it in the picture.
  camera->setOrthographic(2.0, -10.0, 10.0);
  scene->insertChild(camera, ~0u);
  OvScene::OvCameraPass* pass = OvScene::OvCameraPass::createCameraPass(
      camera, OvGraphics::OvBaseGraphicsPass::OvPassParameters("MainCameraPass", 0.0f, 0, 0, "Default", false, false, 1,
                                                               OvGraphics::OvPixelFormat::create("R8G8B8A8"),
                                                               OvGraphics::OvPixelFormat::create("D32"), nullptr, 0,
                                                               OvGraphics::OvBaseGraphicsPass::OvResizeMode(0)));
  OvGraphics::OvGraphicsViewMultiPass* view = OvGraphics::OvGraphicsViewMultiPass::create();
  view->setMainPass(pass, true);
  canvas.insertGraphicsViewMultiPass(view, -1);
  std::vector<OvScene::OvIntervisibilityNode*> observers;
  for (unsigned i = 0; i < cNbObservers; ++i) {
    OvScene::OvIntervisibilityNode* observer = OvScene::OvIntervisibilityNode::create(0);
    observer->setFrustumVisibility(false);
    // Lazy observers would take turns at one map a frame, an eighth of the depth work that the raw
    // frame does.
    observer->setLazyRenderingMode(false);
    observer->setEffectRange(cObserverRange);
    observer->setFOV(cObserverFOV);
    observer->setPosition(observerPosition(i));
    scene->insertChild(observer, ~0u);
    observers.push_back(observer);
  }
  // glFinish acts on whichever context is current, so the canvas's own is made current again after
  // the render. Waiting for the GPU makes the measured time include its work and not just the
  // queuing of commands.
  auto frame = [&canvas]() {
    canvas.render();
    OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(canvas.getGraphicsDevice(), false);
    glFinish();
  };
  frame();
  // The last observer is the telling one: if the observers took turns, it would still have drawn
  // nothing after a single frame.
  if (observers.back()->getDepthPass()->getNbDrawnFrames() == 0) {
    state.SkipWithError("the observers drew no depth map");
    scene->destroy();
    return;
  }
  for (auto _ : state)
    frame();
  state.counters["observers"] = double(observers.size());
  scene->destroy();
}

// ---- The raw OpenGL reference.

const char* const cSceneVertex = R"(#version 450 compatibility
uniform mat4 uMatrix;
in vec3 aPosition;
in vec4 aColour;
out vec4 vColour;
void main()
{
  vColour = aColour;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";
const char* const cSceneFragment = R"(#version 450 compatibility
in vec4 vColour;
void main()
{
  gl_FragColor = vColour;
}
)";
// Needs no vertex data: vertex numbers 0 to 3 give the corners (0,0), (1,0), (0,1) and (1,1),
// which as a triangle strip cover the whole viewport.
const char* const cComposeVertex = R"(#version 450 compatibility
out vec2 vUV;
void main()
{
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
  vUV = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
// Rebuilds each pixel's position from the camera depth and looks it up in every map. hits stays -1
// when no observer's frustum holds the point, becomes 0 when it is inside but hidden, and rises by
// one for each observer that sees it, so one sighting is enough for green. The alpha of 0.4 turns
// blue floor (0, 0, 255) into (0, 102, 153) where it is seen; with hits at -1 the alpha is 0 and
// the camera's colour passes through.
const char* const cComposeFragment = R"(#version 450 compatibility
uniform sampler2D uColour;
uniform sampler2D uDepth;
uniform sampler2DShadow uMaps[8];
uniform mat4 uDepthMatrices[8];
uniform mat4 uInverseProjection;
in vec2 vUV;
void main()
{
  vec4 c = vec4(texture(uColour, vUV).rgb, 1.0);
  vec4 p = uInverseProjection * (vec4(vUV, texture(uDepth, vUV).r, 1.0) * 2.0 - 1.0);
  p /= p.w;
  float hits = -1.0;
  for (int i = 0; i < 8; ++i) {
    vec4 clip = uDepthMatrices[i] * p;
    vec3 q = clip.xyz / clip.w;
    if (any(lessThan(q, vec3(0.0))) || any(greaterThan(q, vec3(1.0, 1.0, 0.999))))
      continue;
    hits = max(hits, 0.0) + round(textureProj(uMaps[i], clip));
  }
  vec4 colour = vec4(0.0);
  if (hits != -1.0)
    colour = mix(vec4(1.0, 0.0, 0.0, 0.4), vec4(0.0, 1.0, 0.0, 0.4), clamp(hits, 0.0, 1.0));
  gl_FragColor = c * (1.0 - colour.a) + colour * colour.a;
}
)";

// Returns 0 when linking fails. A stage that did not compile also makes the link fail, so the link
// status is the one result to check.
GLuint compileProgram(const char* vertex, const char* fragment)
{
  GLuint program = glCreateProgram();
  for (const std::pair<GLenum, const char*>& stage :
       {std::make_pair(GLenum(GL_VERTEX_SHADER), vertex), std::make_pair(GLenum(GL_FRAGMENT_SHADER), fragment)}) {
    GLuint shader = glCreateShader(stage.first);
    glShaderSource(shader, 1, &stage.second, nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
    // The shader is only marked for deletion here; it lives on while it is attached to the
    // program.
    glDeleteShader(shader);
  }
  // Attribute locations take effect at link time, so they are bound before it. The compose program
  // has neither name, and binding an unused name is allowed.
  glBindAttribLocation(program, 0, "aPosition");
  glBindAttribLocation(program, 1, "aColour");
  glLinkProgram(program);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  return linked ? program : 0;
}

// With compare set, a lookup gives 1 when the reference depth is no greater than the stored one,
// as sampler2DShadow expects; without it the shader reads the plain depth. The nearest filters
// also matter because only level 0 exists, and the default minifying filter would want mipmaps.
GLuint depthTexture(int width, int height, GLenum format, bool compare)
{
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  if (compare) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  }
  return texture;
}

GLuint colourTexture(int width, int height, GLenum format)
{
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return texture;
}

// Leaves the new buffer bound, so drawing code has to bind its own target first.
GLuint frameBuffer(GLuint colour, GLuint depth)
{
  GLuint buffer = 0;
  glGenFramebuffers(1, &buffer);
  glBindFramebuffer(GL_FRAMEBUFFER, buffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
  return buffer;
}

// OvMat4 is indexed by row and column, while OpenGL takes the columns one after another: the x
// translation m(0, 3) lands in out[12].
std::array<float, 16> columnMajor(const OvFoundation::OvMat4<double>& m)
{
  std::array<float, 16> out;
  for (unsigned c = 0; c < 4; ++c)
    for (unsigned r = 0; r < 4; ++r)
      out[c * 4 + r] = float(m(r, c));
  return out;
}

// The product a * b, which applies b to a point first and a second.
OvFoundation::OvMat4<double> product(const OvFoundation::OvMat4<double>& a, const OvFoundation::OvMat4<double>& b)
{
  OvFoundation::OvMat4<double> result;
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c) {
      double sum = 0.0;
      for (unsigned k = 0; k < 4; ++k)
        sum += a(r, k) * b(k, c);
      result(r, c) = sum;
    }
  return result;
}

void BM_RawGLIntervisibilityFrame(benchmark::State& state)
{
  startBenchmarkLibrary();
  OvDefaultPlatformScope platform(OvPlatform::eEGL);
  OvGraphics::OvCanvas canvas(cWidth, cHeight);
  if (!canvas.initialize(makeFormat(cWidth, cHeight), false)) {
    state.SkipWithError("no EGL canvas");
    return;
  }
  // Everything from here on calls OpenGL directly and needs this context to be current.
  OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(canvas.getGraphicsDevice(), false);
  const GLuint sceneProgram = compileProgram(cSceneVertex, cSceneFragment);
  const GLuint composeProgram = compileProgram(cComposeVertex, cComposeFragment);
  if (sceneProgram == 0 || composeProgram == 0) {
    state.SkipWithError("a reference program did not link");
    return;
  }
  // The floor and the occluder: positions and colours, two quads as four triangles.
  const float floorZ = 0.0f, occluderZ = 2.5f;
  const std::vector<float> vertices = {
      -1,    -1,    floorZ,    0, 0, 1, 1, 1,    -1,    floorZ,    0, 0, 1, 1, 1,     1,    floorZ,    0, 0, 1, 1,
      -1,    -1,    floorZ,    0, 0, 1, 1, 1,    1,     floorZ,    0, 0, 1, 1, -1,    1,    floorZ,    0, 0, 1, 1,
      -0.1f, -0.1f, occluderZ, 1, 1, 1, 1, 0.1f, -0.1f, occluderZ, 1, 1, 1, 1, 0.1f,  0.1f, occluderZ, 1, 1, 1, 1,
      -0.1f, -0.1f, occluderZ, 1, 1, 1, 1, 0.1f, 0.1f,  occluderZ, 1, 1, 1, 1, -0.1f, 0.1f, occluderZ, 1, 1, 1, 1};
  GLuint vertexArray = 0, vertexBuffer = 0;
  glGenVertexArrays(1, &vertexArray);
  glBindVertexArray(vertexArray);
  glGenBuffers(1, &vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
  // Each vertex is seven floats, three of position and four of colour: the stride is 28 bytes and
  // the colour starts at byte 12.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);

  std::vector<GLuint> maps, mapBuffers;
  std::vector<std::array<float, 16>> observerMatrices;
  OvGraphics::OvProjection camera;
  camera.setOrthographic(2.0, double(cWidth) / double(cHeight), -10.0, 10.0);
  std::vector<std::array<float, 16>> depthMatrices;
  for (unsigned i = 0; i < cNbObservers; ++i) {
    maps.push_back(depthTexture(cMapSide, cMapSide, GL_DEPTH_COMPONENT32F, true));
    mapBuffers.push_back(frameBuffer(colourTexture(cMapSide, cMapSide, GL_RGB8), maps.back()));
    OvGraphics::OvProjection projection;
    // Half the width of the near plane, 1.0 * tan(0.15) or about 0.151. It serves for the height
    // too because both angles are equal.
    const double w = cObserverRange.x * std::tan(cObserverFOV.x / 2.0);
    projection.setPerspectiveFrustum(-w, w, -w, w, cObserverRange.x, cObserverRange.y);
    OvFoundation::OvMat4<double> frame;
    frame.setTranslation(observerPosition(i));
    // The inverse of the observer's frame takes world points into its view; the projection is then
    // applied on top.
    OvFoundation::OvMat4<double> inverse;
    frame.getInverse(inverse);
    const OvFoundation::OvMat4<double> viewProjection = product(projection.getMatrix(), inverse);
    observerMatrices.push_back(columnMajor(viewProjection));
    OvFoundation::OvMat4<double> bias;
    // Maps clip coordinates from -1 .. 1 to the 0 .. 1 of the texture, before the division by w.
    // The entries not set here must come from an identity matrix, so this relies on default
    // construction giving one.
    bias(0, 0) = bias(1, 1) = bias(2, 2) = 0.5;
    bias(0, 3) = bias(1, 3) = 0.5;
    // Pulls the compared depth 0.001 nearer so that a surface does not hide itself. The floor, 5
    // away, has depth 0.842 and is compared as 0.841: that passes against its own 0.842 and fails
    // against the occluder's 0.632.
    bias(2, 3) = 0.5 - 0.001;
    // The camera's frame is the identity: camera space is world space.
    depthMatrices.push_back(columnMajor(product(bias, viewProjection)));
  }
  const GLuint cameraColour = colourTexture(int(cWidth), int(cHeight), GL_RGBA8);
  const GLuint cameraDepth = depthTexture(int(cWidth), int(cHeight), GL_DEPTH_COMPONENT32, false);
  const GLuint cameraBuffer = frameBuffer(cameraColour, cameraDepth);
  OvFoundation::OvMat4<double> inverseCamera;
  camera.getMatrix().getInverse(inverseCamera);
  // Uniforms are set on the program in use and stay with it, so the compose values are set once,
  // outside the timed frame.
  glUseProgram(composeProgram);
  // Sends all eight matrices in one call, which works because the vector holds its arrays of 16
  // floats back to back.
  glUniformMatrix4fv(glGetUniformLocation(composeProgram, "uDepthMatrices"), GLsizei(cNbObservers), GL_FALSE,
                     depthMatrices[0].data());
  glUniformMatrix4fv(glGetUniformLocation(composeProgram, "uInverseProjection"), 1, GL_FALSE,
                     columnMajor(inverseCamera).data());
  glUniform1i(glGetUniformLocation(composeProgram, "uColour"), 0);
  glUniform1i(glGetUniformLocation(composeProgram, "uDepth"), 1);
  // Units 0 and 1 hold the camera's colour and depth, so the maps take units 2 to 9, in the order
  // in which the frame binds them.
  std::vector<GLint> units;
  for (unsigned i = 0; i < cNbObservers; ++i)
    units.push_back(GLint(2 + i));
  glUniform1iv(glGetUniformLocation(composeProgram, "uMaps"), GLsizei(cNbObservers), units.data());
  const GLint sceneMatrix = glGetUniformLocation(sceneProgram, "uMatrix");
  const std::array<float, 16> cameraMatrix = columnMajor(camera.getMatrix());

  auto frame = [&]() {
    // The compose step at the end of the previous frame switched the depth test off.
    glEnable(GL_DEPTH_TEST);
    glUseProgram(sceneProgram);
    glBindVertexArray(vertexArray);
    for (unsigned i = 0; i < cNbObservers; ++i) {
      glBindFramebuffer(GL_FRAMEBUFFER, mapBuffers[i]);
      glViewport(0, 0, cMapSide, cMapSide);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glUniformMatrix4fv(sceneMatrix, 1, GL_FALSE, observerMatrices[i].data());
      glDrawArrays(GL_TRIANGLES, 0, 12);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, cameraBuffer);
    glViewport(0, 0, GLsizei(cWidth), GLsizei(cHeight));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUniformMatrix4fv(sceneMatrix, 1, GL_FALSE, cameraMatrix.data());
    glDrawArrays(GL_TRIANGLES, 0, 12);
    // Back to the canvas itself, which also releases the camera's textures as render targets
    // before the shader samples them. The viewport set for the camera image still fits, as both
    // have the same size.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The canvas's own depth buffer is not cleared here, so the full-screen strip must not be
    // tested against it.
    glDisable(GL_DEPTH_TEST);
    glUseProgram(composeProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, cameraColour);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, cameraDepth);
    for (unsigned i = 0; i < cNbObservers; ++i) {
      glActiveTexture(GLenum(GL_TEXTURE2 + i));
      glBindTexture(GL_TEXTURE_2D, maps[i]);
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glActiveTexture(GL_TEXTURE0);
    glFinish();
  };
  frame();
  // OpenGL keeps an error until it is read, so this single check covers the setup calls above as
  // well as the first frame.
  if (glGetError() != GL_NO_ERROR) {
    state.SkipWithError("the reference frame left an OpenGL error");
    return;
  }
  for (auto _ : state)
    frame();
  // The same counter name as in the other benchmark, so the two report lines can be compared.
  state.counters["observers"] = double(cNbObservers);
}

} // namespace

// Both entries use the same unit and the same minimum time of two seconds, so that their results
// read alike.
BENCHMARK(BM_IntervisibilityComposeFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawGLIntervisibilityFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
