/*
 * Checks tracked uniforms from the shader's side: a generated fragment program compares the
 * uniform with a value worked out by hand and paints green when they agree, and the test reads one
 * pixel back. The fixture builds the camera, model, lights, material and fog, and its apply
 * methods hand them to the device as a first scene and then as an edit of it, so the second may
 * only follow the first. For each draw a test sets uWhich to the scene expected, makes the label
 * and its parameter set current, has the program applied and then draws. Labels and sets are kept
 * in the fixture's lists, and TearDown frees them after unbinding the program.
 */
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvFogFunction.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvLight.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvMetaProgram.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramSection.h"
#include "GraphicsPackage/OvProjection.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/OvViewpoint.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvGraphicsTestSupport.h"
#include "OvSmallDeviceTest.h"
#include "GraphicsPackage/Tests/OvClipSpaceSquare.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvTrackedStateProgramTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;
using OvFoundation::OvVec3;

namespace {

// Adds the reference that release() later removes and returns the same pointer, so an object can
// be created and held in one expression.
template <class T> T* held(T* object)
{
  object->addReference();
  return object;
}

// The counterpart of held(): the reference goes first, then the object is destroyed. An object
// must pass through here once only.
void release(OvGraphicsObject* object)
{
  object->removeReference();
  object->destroy(true);
}

// A matrix from its rows, as written on paper.
OvFoundation::OvMat4<double> byRows(const std::vector<double>& rows)
{
  // Expects 16 values; value 4 * r + c goes to row r, column c. In the first camera matrix the 5
  // is value 11, so it lands in row 2, column 3, the z of the translation.
  OvFoundation::OvMat4<double> matrix;
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      matrix(r, c) = rows[4 * r + c];
  return matrix;
}

// A GLSL constructor of the value: matrices are given by rows, GLSL takes them by columns.
std::string literal(const std::string& type, const std::vector<double>& value)
{
  // Vectors and scalars get n = 0 and keep their order; only square matrices are reordered.
  const unsigned n = type == "mat4" ? 4 : (type == "mat3" ? 3 : 0);
  std::vector<double> ordered(value);
  // Entry (r, c) moves from r * n + c to c * n + r: in a mat3, value 1 (row 0, column 1) goes to
  // place 3, the start of the second column.
  if (n != 0)
    for (unsigned r = 0; r < n; ++r)
      for (unsigned c = 0; c < n; ++c)
        ordered[c * n + r] = value[r * n + c];
  std::string text = type + "(";
  for (size_t i = 0; i < ordered.size(); ++i) {
    char number[32];
    // Nine significant digits are enough to bring a float back exactly.
    std::snprintf(number, sizeof(number), "%.9g", ordered[i]);
    const std::string component(number);
    text += (i == 0 ? "" : ", ") + component;
    // A whole number prints without a point, and ".0" makes it a float literal: {1, 3} as vec2
    // becomes "vec2(1.0, 3.0)". Text with a point or an exponent is a float already. For int and
    // bool types the constructor converts the float back.
    if (component.find_first_of(".e") == std::string::npos)
      text += ".0";
  }
  return text + ")";
}

// A fragment program that draws green when the tracked uniform holds the value of the scene
// uWhich selects, red when it does not.
std::string fragmentProgram(const std::string& state, const std::string& type, const std::vector<double>& first,
                            const std::vector<double>& second)
{
  // The metadata comment right after the declaration ties uValue to the state. Each difference
  // overload returns the largest absolute difference of a component, and the matrix ones go
  // through the columns, so one test against 1e-4 serves all types. The tolerance is absolute: a
  // shininess of 0 where 0.001 is expected still shows as red. The expected values are written
  // into the source, so each case needs a program of its own.
  return "#version 120\n"
         "uniform " +
         type + " uValue;\n/*OvMetaData{tracked_state=" + state +
         ";}*/\n"
         "uniform int uWhich;\n"
         "float difference(float a, float b) { return abs(a - b); }\n"
         "float difference(int a, int b) { return abs(float(a - b)); }\n"
         "float difference(bool a, bool b) { return a == b ? 0.0 : 1.0; }\n"
         "float difference(vec2 a, vec2 b) { vec2 d = abs(a - b); return max(d.x, d.y); }\n"
         "float difference(vec3 a, vec3 b) { vec3 d = abs(a - b); return max(max(d.x, d.y), d.z); }\n"
         "float difference(vec4 a, vec4 b) { vec4 d = abs(a - b); return max(max(d.x, d.y), max(d.z, d.w)); }\n"
         "float difference(mat3 a, mat3 b) {\n"
         "  return max(max(difference(a[0], b[0]), difference(a[1], b[1])), difference(a[2], b[2])); }\n"
         "float difference(mat4 a, mat4 b) {\n"
         "  return max(max(difference(a[0], b[0]), difference(a[1], b[1])),\n"
         "             max(difference(a[2], b[2]), difference(a[3], b[3]))); }\n"
         "void main() {\n"
         "  " +
         type + " expected = uWhich == 0 ? " + literal(type, first) + " : " + literal(type, second) +
         ";\n"
         "  gl_FragColor = difference(uValue, expected) < 1e-4 ? vec4(0.0, 1.0, 0.0, 1.0) : vec4(1.0, 0.0, 0.0, 1.0);\n"
         "}\n";
}

// Passes the position through unchanged: the square must come in clip space, and a wrong tracked
// matrix can alter its colour but not move it out of view.
const char* const cVertex = "#version 120\nvoid main() { gl_Position = gl_Vertex; }\n";

// Two scenes, every value worked out by hand.
// The first: a camera turned a quarter about z and standing at z = 5; a model scaled by 2 and
// moved by (1, 2, 3); a perspective frustum of ±1 at near 1, far 3; a spot at (3, 4, 3) shining
// along +x and an ambient light; a material and a linear fog.
// The second, reached by editing the same objects: the camera moved to z = 4 without a turn,
// an orthographic frustum of x ±2, y ±1, near 1, far 5; the spot moved to (1, 1, 1), shining
// along +y, at intensity 1 with a narrower cone; shininess 0 and a red diffuse colour; an
// exponential fog.
class OvTrackedStateProgramTest : public OvSmallDeviceTest<::testing::Test, 16>
{
protected:
  void SetUp() override
  {
    // An ASSERT that fails in the base SetUp only leaves that function; this wrapper ends the
    // present one too, so nothing below runs without a device.
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    ASSERT_NE(section().getProgramUnit(), nullptr) << "Mesa offers GLSL";
    mReports.install(16);

    mViewpoint = held(OvViewpoint::create());
    // The camera's x axis points along world y and its y axis along world -x. The matrix places
    // the camera in the world; the view transform used for drawing is its inverse.
    mViewpoint->setMatrix(byRows({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 5, 0, 0, 0, 1}));
    mTransform = held(OvTransform::create());
    mTransform->setMatrix(byRows({2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1}));
    // Left, right, bottom, top, near, far. With near 1 and far 3 the depth row of the projection
    // is -(3 + 1) / (3 - 1) = -2 and -2 * 3 * 1 / (3 - 1) = -3.
    mProjection.setPerspectiveFrustum(-1, 1, -1, 1, 1, 3);

    mSpot = held(OvLight::create());
    mSpot->setLightType(OvLight::eSpot);
    mSpot->setPosition(OvVec3<double>(3, 4, 3));
    mSpot->setDirection(OvVec3<double>(1, 0, 0));
    mSpot->setCutOff(0.5f);
    mSpot->setBeamWidth(10.0f);
    mSpot->setAttenuation(OvVec3<float>(1.0f, 0.5f, 0.25f));
    // An intensity of 2 doubles the spot's colours, alpha included, in the first scene: the
    // diffuse (0.25, 0.5, 0.125, 0.5) is expected as (0.5, 1, 0.25, 1). In the second scene it is
    // 1, and the plain colours are expected.
    mSpot->setIntensity(2.0f);
    mSpot->setDiffuse(OvColor(0.25f, 0.5f, 0.125f, 0.5f));
    mSpot->setSpecular(OvColor(0.5f, 0.25f, 0.0f, 1.0f));
    mSpot->setAmbient(OvColor(0.125f, 0.25f, 0.375f, 0.5f));
    mAmbient = held(OvLight::create());
    mAmbient->setLightType(OvLight::eAmbient);
    // The expected AmbientColor is this colour alone, with alpha 1 in spite of the 0 given here;
    // the spot's own ambient part must not enter it.
    mAmbient->setAmbient(OvColor(0.25f, 0.125f, 0.0f, 0.0f));

    mMaterial = held(OvMaterial::create());
    mMaterial->setDiffuseRGB(OvColor(0.5f, 0.25f, 0.125f, 1.0f));
    mMaterial->setSpecularRGB(OvColor(0.25f, 0.5f, 1.0f, 1.0f));
    mMaterial->setEmissiveRGB(OvColor(0.125f, 0.0f, 0.25f, 1.0f));
    mMaterial->setAmbientRGB(OvColor(0.0f, 0.125f, 0.5f, 1.0f));
    // The opacity is expected as the alpha of the diffuse, emissive and ambient colours in place
    // of the 1 passed above, whereas the specular colour is expected with alpha 1.
    mMaterial->setOpacity(0.75f);
    mMaterial->setShininess(32.0f);
    mMaterial->setSpecularIntensity(0.5f);
    mMaterial->setReflectionFactor(0.25f);

    // Density 0.5, start 2 and end 8, all different, so that exchanged fog values would show.
    mFog = held(new OvFogFunction(OvFogFunction::eLinear, OvColor(0.5f, 0.25f, 0.75f, 1.0f), 0.5f, 2.0f, 8.0f));
  }
  void TearDown() override
  {
    // The program and its parameter set are taken off the section before the loops below destroy
    // them. The device is null when SetUp could not make one.
    if (mDevice != nullptr)
      section().setProgram(nullptr, nullptr);
    for (OvAutoParameterSet* set : mSets)
      set->destroy();
    for (OvProgramLabelState* state : mStates)
      release(state);
    OvSmallDeviceTest::TearDown();
    // The scene's objects go after the base TearDown, since the device was handed them and may
    // refer to them until then. A SetUp that stopped early leaves some of the pointers null.
    for (OvGraphicsObject* object :
         std::vector<OvGraphicsObject*>{mViewpoint, mTransform, mSpot, mAmbient, mMaterial, mFog})
      if (object != nullptr)
        release(object);
  }

  OvProgramSection& section() { return device().editProgramSection(); }

  // The spot goes to unit 0 and the ambient light to unit 1, which gives a LightCount of 2. The
  // light uniforms of one element read unit 0, so the expected values of the per-light states are
  // the spot's.
  void applyFirstScene()
  {
    device().setProjection(mProjection);
    device().setViewpoint(*mViewpoint);
    device().setTransform(*mTransform);
    device().setLight(0, *mSpot);
    device().enableLightUnit(0);
    device().setLight(1, *mAmbient);
    device().enableLightUnit(1);
    device().setMaterial(*mMaterial);
    device().setFogFunction(*mFog);
    device().enableFogFunction();
  }
  // Edits the objects the device holds and hands the device what it takes by value.
  void applySecondScene()
  {
    // Viewpoint, projection and fog are set on the device again; the spot and the material are
    // only edited, so their uniforms have to notice a change in an object the device already
    // holds. The model and the ambient light stay the same.
    mViewpoint->setMatrix(byRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 4, 0, 0, 0, 1}));
    device().setViewpoint(*mViewpoint);
    mProjection.setOrthographicFrustum(-2, 2, -1, 1, 1, 5);
    device().setProjection(mProjection);
    mSpot->setPosition(OvVec3<double>(1, 1, 1));
    mSpot->setDirection(OvVec3<double>(0, 1, 0));
    mSpot->setIntensity(1.0f);
    mSpot->setCutOff(0.25f);
    mSpot->setAttenuation(OvVec3<float>(2.0f, 0.0f, 1.0f));
    mMaterial->setShininess(0.0f);
    mMaterial->setDiffuseRGB(OvColor(1.0f, 0.0f, 0.0f, 1.0f));
    mFog->setMode(OvFogFunction::eExp);
    mFog->setFogColor(OvColor(0.0f, 1.0f, 0.0f, 1.0f));
    mFog->setDensity(0.125f);
    mFog->setStartDistance(1.0f);
    mFog->setEndDistance(3.0f);
    device().setFogFunction(*mFog);
    // Turning fog off changes FogState to 0, while the mode, colour and distances are still
    // expected to hold the new settings.
    device().disableFogFunction();
  }

  // Draws the square with the program last applied and returns red, green and blue of the pixel at
  // (8, 8). One pixel is enough, because the program's colour does not depend on the position. The
  // alpha is left out.
  std::vector<int> drawnPixel()
  {
    device().clear();
    drawClipSpaceSquare();
    uint8_t rgba[4] = {0, 0, 0, 0};
    glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
  }

  // What the driver holds for the tracked uniform, to show beside a failure.
  std::string uniformValues()
  {
    // Asks OpenGL for the program in use, so the text shows what really arrived and not what the
    // parameter set believes. Room for 16 floats covers a mat4, listed by columns; a smaller type
    // leaves zeros behind its components. If uValue is not active, its location is -1 and all
    // values stay zero.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    const GLint location = glGetUniformLocation(GLuint(program), "uValue");
    GLfloat values[16] = {0};
    glGetUniformfv(GLuint(program), location, values);
    std::string text;
    for (GLfloat value : values)
      text += std::to_string(value) + " ";
    return text;
  }

  // Gathers the library's reports; the tests expect it to be empty after a program was applied, so
  // a problem reported while building or applying one fails the case even if the pixel is right.
  OvFoundation::Testing::OvReportCollector mReports;
  // Each label is entered with one reference taken, and each set as its owner. A test that stops
  // at a failed assertion still has them freed by TearDown.
  std::vector<OvProgramLabelState*> mStates;
  std::vector<OvAutoParameterSet*> mSets;
  OvViewpoint* mViewpoint = nullptr;
  OvTransform* mTransform = nullptr;
  // Held by value, unlike the other scene objects: after an edit the device sees nothing until
  // setProjection is called again.
  OvProjection mProjection;
  OvLight* mSpot = nullptr;
  OvLight* mAmbient = nullptr;
  OvMaterial* mMaterial = nullptr;
  OvFogFunction* mFog = nullptr;
};

// One state with the GLSL type of its uniform and the two expected values. Both lists must have as
// many numbers as the type has components, 16 for a mat4 and 9 for a mat3, because literal()
// indexes them by the type.
struct TrackedCase
{
  const char* state;
  const char* type;
  // Rows of a matrix, or the components of a vector or scalar, in the first and second scene.
  std::vector<double> first;
  std::vector<double> second;
};

// Each tracked uniform holds the hand-worked value of the scene drawn, and the value of the
// second scene once the objects behind it were edited, with the same program and parameters.
TEST_F(OvTrackedStateProgramTest, EveryTrackedUniformHoldsTheSceneValueAndFollowsItsChanges)
{
  const double third = 1.0 / 3.0;
  const double cosHalf = 0.8775825618903728;    // cos(0.5)
  const double cosQuarter = 0.9689124217106447; // cos(0.25)
  // An example of how the values follow: the first camera's inverse maps (x, y, z) to (y, -x, z -
  // 5). The model's translation (1, 2, 3) becomes (2, -1, -2), the last column of ModelViewMatrix,
  // and the spot at (3, 4, 3) becomes (4, -3, -2). In the second scene the orthographic depth row
  // is -2 / (5 - 1) = -0.5 and -(5 + 1) / (5 - 1) = -1.5.
  const TrackedCase cases[] = {
      {"ModelMatrix",
       "mat4",
       {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1},
       {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1}},
      {"ViewMatrix",
       "mat4",
       {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 5, 0, 0, 0, 1},
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 4, 0, 0, 0, 1}},
      {"InverseViewMatrix",
       "mat4",
       {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, -5, 0, 0, 0, 1},
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -4, 0, 0, 0, 1}},
      {"ModelViewMatrix",
       "mat4",
       {0, 2, 0, 2, -2, 0, 0, -1, 0, 0, 2, -2, 0, 0, 0, 1},
       {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, -1, 0, 0, 0, 1}},
      {"InverseModelViewMatrix",
       "mat4",
       {0, -0.5, 0, -0.5, 0.5, 0, 0, -1, 0, 0, 0.5, 1, 0, 0, 0, 1},
       {0.5, 0, 0, -0.5, 0, 0.5, 0, -1, 0, 0, 0.5, 0.5, 0, 0, 0, 1}},
      {"TransposeModelViewMatrix",
       "mat4",
       {0, -2, 0, 0, 2, 0, 0, 0, 0, 0, 2, 0, 2, -1, -2, 1},
       {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, -1, 1}},
      {"InverseTransposeModelViewMatrix",
       "mat4",
       {0, 0.5, 0, 0, -0.5, 0, 0, 0, 0, 0, 0.5, 0, -0.5, -1, 1, 1},
       {0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.5, 0, -0.5, -1, 0.5, 1}},
      {"NormalMatrix", "mat3", {0, 0.5, 0, -0.5, 0, 0, 0, 0, 0.5}, {0.5, 0, 0, 0, 0.5, 0, 0, 0, 0.5}},
      {"ProjectionMatrix",
       "mat4",
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -3, 0, 0, -1, 0},
       {0.5, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.5, -1.5, 0, 0, 0, 1}},
      {"InverseProjectionMatrix",
       "mat4",
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, -third, 2 * third},
       {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -3, 0, 0, 0, 1}},
      {"TransposeProjectionMatrix",
       "mat4",
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0},
       {0.5, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.5, 0, 0, 0, -1.5, 1}},
      {"InverseTransposeProjectionMatrix",
       "mat4",
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, -third, 0, 0, -1, 2 * third},
       {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, 0, 0, 0, -3, 1}},
      {"ProjectionPerspective", "bool", {1}, {0}},
      {"NearPlane", "float", {1}, {1}},
      {"FarPlane", "float", {3}, {5}},
      {"NearFarPlane", "vec2", {1, 3}, {1, 5}},
      {"CameraPosition", "vec3", {0, 0, 5}, {0, 0, 4}},
      {"AmbientColor", "vec4", {0.25, 0.125, 0, 1}, {0.25, 0.125, 0, 1}},
      {"LightCount", "int", {2}, {2}},
      {"LightType", "int", {0}, {0}},
      {"LightPosition", "vec3", {3, 4, 3}, {1, 1, 1}},
      {"LightPositionViewSpace", "vec3", {4, -3, -2}, {1, 1, -3}},
      // The world position brought into the model's frame: the model's inverse applied to it.
      {"LightPositionObjectSpace", "vec3", {1, 1, 0}, {0, -0.5, -1}},
      {"LightDirection", "vec3", {1, 0, 0}, {0, 1, 0}},
      {"LightDirectionViewSpace", "vec3", {0, -1, 0}, {0, 1, 0}},
      {"LightDirectionObjectSpace", "vec3", {0.5, 0, 0}, {0, 0.5, 0}},
      {"LightCutOff", "float", {0.5}, {0.25}},
      {"LightCosCutOff", "float", {cosHalf}, {cosQuarter}},
      {"LightIntensity", "float", {2}, {1}},
      {"LightBeamWidth", "float", {10}, {10}},
      {"LightAttenuation", "vec3", {1, 0.5, 0.25}, {2, 0, 1}},
      {"LightAmbientColor", "vec4", {0.25, 0.5, 0.75, 1}, {0.125, 0.25, 0.375, 0.5}},
      {"LightDiffuseColor", "vec4", {0.5, 1, 0.25, 1}, {0.25, 0.5, 0.125, 0.5}},
      {"LightSpecularColor", "vec4", {1, 0.5, 0, 2}, {0.5, 0.25, 0, 1}},
      {"MaterialDiffuse", "vec4", {0.5, 0.25, 0.125, 0.75}, {1, 0, 0, 0.75}},
      {"MaterialSpecular", "vec4", {0.25, 0.5, 1, 1}, {0.25, 0.5, 1, 1}},
      {"MaterialEmissive", "vec4", {0.125, 0, 0.25, 0.75}, {0.125, 0, 0.25, 0.75}},
      {"MaterialAmbient", "vec4", {0, 0.125, 0.5, 0.75}, {0, 0.125, 0.5, 0.75}},
      {"MaterialOpacity", "float", {0.75}, {0.75}},
      {"MaterialShininess", "float", {32}, {0.001}},
      {"MaterialSpecularIntensity", "float", {0.5}, {0.5}},
      {"MaterialReflectionFactor", "float", {0.25}, {0.25}},
      {"MaterialOpacityShininessSpecularIntensityReflectionFactorPacked",
       "vec4",
       {0.75, 32, 0.5, 0.25},
       {0.75, 0.001, 0.5, 0.25}},
      {"FogState", "int", {1}, {0}},
      {"FogMode", "int", {0}, {1}},
      {"FogDensity", "float", {0.5}, {0.125}},
      {"FogStartDistance", "float", {2}, {1}},
      {"FogEndDistance", "float", {8}, {3}},
      {"FogColor", "vec4", {0.5, 0.25, 0.75, 1}, {0, 1, 0, 1}},
      {"FogDensityStartEndDistancePacked", "vec3", {0.5, 2, 8}, {0.125, 1, 3}},
  };
  std::vector<OvProgramLabelState*> labels;
  std::vector<OvAutoParameterSet*> sets;
  // All labels and sets are made before the first draw and serve both scenes, so a right value in
  // the second scene must come from a new evaluation and not from a newly built program.
  for (const TrackedCase& c : cases) {
    OvProgramLabelState* label =
        OvProgramLabelState::create(cVertex, fragmentProgram(c.state, c.type, c.first, c.second), 0);
    label->addReference();
    mStates.push_back(label);
    mSets.push_back(new OvAutoParameterSet);
    labels.push_back(label);
    sets.push_back(mSets.back());
  }
  section().setEnabled(true);
  // The order is fixed: applySecondScene edits what applyFirstScene handed to the device and
  // relies on the lights, model and material being set already.
  for (int scene = 0; scene < 2; ++scene) {
    if (scene == 0)
      applyFirstScene();
    else
      applySecondScene();
    for (size_t i = 0; i < labels.size(); ++i) {
      SCOPED_TRACE(std::string(cases[i].state) + (scene == 0 ? ", first scene" : ", second scene"));
      // Selects the expected value; it is an ordinary parameter of the set, whereas uValue is left
      // to the tracking.
      sets[i]->setParameterValue("uWhich", scene, 0);
      // The set is bound together with its label, and applyProgram then brings the uniforms up to
      // date before the draw.
      section().setProgram(labels[i], sets[i]);
      section().applyProgram();
      ASSERT_TRUE(mReports.take().empty());
      // Without a program in use the pixel would say nothing about the uniform, so the test ends
      // here.
      ASSERT_NE(section().getMetaProgram(), nullptr);
      EXPECT_EQ(drawnPixel(), (std::vector<int>{0, 255, 0})) << "the driver holds " << uniformValues();
    }
  }
}

// In a run of draws with the same program and parameters, the tracked uniforms are taken
// again from whatever changed between two draws: the transform section, the device's
// sections and values, or a user state, which no device holds.
TEST_F(OvTrackedStateProgramTest, ATrackedUniformOfARunFollowsWhatChangedBetweenTwoDraws)
{
  // Registered and set through static functions of the device class, so a change of this value
  // passes through no device object that could note it.
  const int userState = OvGraphicsDevice::addUserState("TrackedRunTestValue", OvAutoParameter::eFloat, 1);
  ASSERT_NE(userState, OvState::cInvalid);
  ASSERT_TRUE(OvGraphicsDevice::setUserState(userState, 0.25f, 0));
  OvTransform* moved = held(OvTransform::create());
  // A second transform with scale 1 and translation (4, 5, 6). It differs from mTransform in both,
  // so the first case can tell which object was read.
  moved->setMatrix(byRows({1, 0, 0, 4, 0, 1, 0, 5, 0, 0, 1, 6, 0, 0, 0, 1}));
  OvProjection orthographic;
  orthographic.setOrthographicFrustum(-2, 2, -1, 1, 1, 5);
  // Each entry pairs the values before and after with the change between them. ModelMatrix comes
  // twice: once another transform object is set, once the same object is edited and set again,
  // which a comparison of pointers alone would miss.
  const struct
  {
    TrackedCase tracked;
    std::function<void()> change;
  } cases[] = {
      {{"ModelMatrix",
        "mat4",
        {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1},
        {1, 0, 0, 4, 0, 1, 0, 5, 0, 0, 1, 6, 0, 0, 0, 1}},
       [&] { device().setTransform(*moved); }},
      {{"ModelMatrix",
        "mat4",
        {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1},
        {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1}},
       [&] {
         mTransform->setMatrix(byRows({1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1}));
         device().setTransform(*mTransform);
       }},
      {{"ProjectionMatrix",
        "mat4",
        {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -3, 0, 0, -1, 0},
        {0.5, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.5, -1.5, 0, 0, 0, 1}},
       [&] { device().setProjection(orthographic); }},
      {{"LightPosition", "vec3", {3, 4, 3}, {1, 1, 1}},
       [&] {
         // The edited light is handed to its unit again, as is the material below; here the change
         // is announced to the device, while the second scene of the test above leaves the edit of
         // these objects to be noticed.
         mSpot->setPosition(OvVec3<double>(1, 1, 1));
         device().setLight(0, *mSpot);
       }},
      {{"MaterialDiffuse", "vec4", {0.5, 0.25, 0.125, 0.75}, {1, 0, 0, 0.75}},
       [&] {
         mMaterial->setDiffuseRGB(OvColor(1.0f, 0.0f, 0.0f, 1.0f));
         device().setMaterial(*mMaterial);
       }},
      {{"FrameTime", "float", {0}, {2.5}}, [&] { device().setFrameTime(2.5); }},
      {{"LODFadeValue", "float", {1}, {0.5}}, [&] { device().setLODFadeValue(0.5f); }},
      {{"TrackedRunTestValue", "float", {0.25}, {0.75}},
       [&] { ASSERT_TRUE(OvGraphicsDevice::setUserState(userState, 0.75f, 0)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tracked.state);
    // Undoes whatever the earlier cases changed, so each case starts from the first scene and
    // their order does not matter. The objects are restored before applyFirstScene hands them
    // over, which also brings back mTransform and mProjection.
    device().setFrameTime(0.0);
    device().setLODFadeValue(1.0f);
    mTransform->setMatrix(byRows({2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1}));
    mSpot->setPosition(OvVec3<double>(3, 4, 3));
    mMaterial->setDiffuseRGB(OvColor(0.5f, 0.25f, 0.125f, 1.0f));
    ASSERT_TRUE(OvGraphicsDevice::setUserState(userState, 0.25f, 0));
    applyFirstScene();
    OvProgramLabelState* label = OvProgramLabelState::create(
        cVertex, fragmentProgram(c.tracked.state, c.tracked.type, c.tracked.first, c.tracked.second), 0);
    label->addReference();
    mStates.push_back(label);
    mSets.push_back(new OvAutoParameterSet);
    OvAutoParameterSet* set = mSets.back();
    set->setParameterValue("uWhich", 0, 0);
    section().setEnabled(true);
    // The program is set once per case and not again between draws; setting it anew could refresh
    // the uniforms by itself and hide a change that was missed.
    section().setProgram(label, set);
    // The draws of the run apply the program as a primitive's draw does; the canvas is
    // cleared behind the device.
    auto draw = [&] {
      // The device applies the program here. The clear and the square then go straight to OpenGL,
      // so the change under test and uWhich are the only things altered between two draws.
      device().drawPrimitive();
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      drawClipSpaceSquare();
      uint8_t rgba[4] = {0, 0, 0, 0};
      glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
      return std::vector<int>{rgba[0], rgba[1], rgba[2]};
    };
    // The second draw has nothing new to take up and must keep the right value; it also makes sure
    // the run is under way when the change comes.
    for (int again = 0; again < 2; ++again)
      EXPECT_EQ(draw(), (std::vector<int>{0, 255, 0})) << "the driver holds " << uniformValues();
    ASSERT_TRUE(mReports.take().empty());
    c.change();
    // uWhich moves to the second value with the change, so a uniform that kept its old value now
    // draws red.
    set->setParameterValue("uWhich", 1, 0);
    EXPECT_EQ(draw(), (std::vector<int>{0, 255, 0})) << "after the change the driver holds " << uniformValues();
  }
  // The device gets the fixture's own transform and projection back before the local ones end.
  device().setTransform(*mTransform);
  device().setProjection(mProjection);
  release(moved);
}

// A fog function handed to the device as a temporary ends right after the set; OpenGL keeps
// its values, and the programs that read the fog settings read the same values, not those of
// a placeholder.
TEST_F(OvTrackedStateProgramTest, FogSettingsOfATemporaryFogFunctionReachThePrograms)
{
  // There is one scene only, so both values are the same and uWhich stays 0.
  const TrackedCase cases[] = {
      {"FogState", "int", {1}, {1}},
      {"FogMode", "int", {2}, {2}},
      {"FogDensity", "float", {0.25}, {0.25}},
      {"FogStartDistance", "float", {3}, {3}},
      {"FogEndDistance", "float", {6}, {6}},
      {"FogColor", "vec4", {0.25, 0.5, 1, 1}, {0.25, 0.5, 1, 1}},
      {"FogDensityStartEndDistancePacked", "vec3", {0.25, 3, 6}, {0.25, 3, 6}},
  };
  section().setEnabled(true);
  // The temporary is destroyed at the end of this statement, before any of the programs below is
  // created, so whatever they read must have been kept elsewhere.
  device().setFogFunction(OvFogFunction(OvFogFunction::eExp2, OvColor(0.25f, 0.5f, 1.0f, 1.0f), 0.25f, 3.0f, 6.0f));
  device().enableFogFunction();
  GLfloat color[4] = {0, 0, 0, 0};
  // Looks at OpenGL's own fog state first, so a failure shows whether the value was lost there or
  // on the way to the programs.
  glGetFloatv(GL_FOG_COLOR, color);
  EXPECT_EQ((std::vector<GLfloat>(color, color + 4)), (std::vector<GLfloat>{0.25f, 0.5f, 1.0f, 1.0f}));
  for (const TrackedCase& c : cases) {
    SCOPED_TRACE(c.state);
    OvProgramLabelState* label =
        OvProgramLabelState::create(cVertex, fragmentProgram(c.state, c.type, c.first, c.second), 0);
    label->addReference();
    mStates.push_back(label);
    mSets.push_back(new OvAutoParameterSet);
    mSets.back()->setParameterValue("uWhich", 0, 0);
    section().setProgram(label, mSets.back());
    section().applyProgram();
    ASSERT_TRUE(mReports.take().empty());
    ASSERT_NE(section().getMetaProgram(), nullptr);
    EXPECT_EQ(drawnPixel(), (std::vector<int>{0, 255, 0})) << "the driver holds " << uniformValues();
  }
  // The next fog function still reaches OpenGL whole, and the programs follow it.
  device().setFogFunction(*mFog);
  // mFog is the linear fog from SetUp. Its mode and colour differ from those of the temporary, so
  // values left over from it would be seen, both in OpenGL and in what the device returns.
  GLint mode = 0;
  glGetIntegerv(GL_FOG_MODE, &mode);
  glGetFloatv(GL_FOG_COLOR, color);
  EXPECT_EQ(mode, GL_LINEAR);
  EXPECT_EQ((std::vector<GLfloat>(color, color + 4)), (std::vector<GLfloat>{0.5f, 0.25f, 0.75f, 1.0f}));
  EXPECT_EQ(device().getFogFunction().getColor(), OvColor(0.5f, 0.25f, 0.75f, 1.0f));
}

// A light's position and direction in the model's frame, taken back by the model-view matrix,
// land where its eye-space values are, whatever camera looks at the model.
TEST_F(OvTrackedStateProgramTest, ObjectSpaceLightValuesMapToEyeSpaceThroughTheModelView)
{
  // Needs no hand-worked numbers: the shader takes the object-space values through the model-view
  // and compares them with the view-space ones. Positions use w = 1, so the translation applies,
  // and directions w = 0, so it does not. Green is always 1; red marks a wrong position and blue a
  // wrong direction, so both right gives (0, 255, 0).
  const char* const fragment =
      "#version 120\n"
      "uniform mat4 uModelView;\n/*OvMetaData{tracked_state=ModelViewMatrix;}*/\n"
      "uniform vec3 uObjectPosition;\n/*OvMetaData{tracked_state=LightPositionObjectSpace;}*/\n"
      "uniform vec3 uEyePosition;\n/*OvMetaData{tracked_state=LightPositionViewSpace;}*/\n"
      "uniform vec3 uObjectDirection;\n/*OvMetaData{tracked_state=LightDirectionObjectSpace;}*/\n"
      "uniform vec3 uEyeDirection;\n/*OvMetaData{tracked_state=LightDirectionViewSpace;}*/\n"
      "void main() {\n"
      "  vec3 position = (uModelView * vec4(uObjectPosition, 1.0)).xyz;\n"
      "  vec3 direction = (uModelView * vec4(uObjectDirection, 0.0)).xyz;\n"
      "  bool samePosition = all(lessThan(abs(position - uEyePosition), vec3(1e-4)));\n"
      "  bool sameDirection = all(lessThan(abs(direction - uEyeDirection), vec3(1e-4)));\n"
      "  gl_FragColor = vec4(samePosition ? 0.0 : 1.0, 1.0, sameDirection ? 0.0 : 1.0, 1.0);\n"
      "}\n";
  OvProgramLabelState* label = held(OvProgramLabelState::create(cVertex, fragment, 0));
  mStates.push_back(label);
  mSets.push_back(new OvAutoParameterSet);
  section().setEnabled(true);
  // With the first camera the model-view equals the model matrix, so confusing the two would go
  // unseen; the turned and moved cameras tell them apart.
  const struct
  {
    const char* camera;
    std::vector<double> rows;
  } cameras[] = {
      {"none", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
      {"turned a quarter about z at z = 5", {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 5, 0, 0, 0, 1}},
      {"turned half about y at (2, -1, 7)", {-1, 0, 0, 2, 0, 1, 0, -1, 0, 0, -1, 7, 0, 0, 0, 1}},
  };
  applyFirstScene();
  // Worked for the quarter turn: the spot at (3, 4, 3) is (1, 1, 0) in the model's frame, and the
  // model-view takes that to (2 * 1 + 2, -2 * 1 - 1, 2 * 0 - 2) = (4, -3, -2), the view-space
  // position. Only the viewpoint changes from one round to the next, with the same label and set.
  for (const auto& camera : cameras) {
    SCOPED_TRACE(camera.camera);
    mViewpoint->setMatrix(byRows(camera.rows));
    device().setViewpoint(*mViewpoint);
    section().setProgram(label, mSets.back());
    section().applyProgram();
    ASSERT_TRUE(mReports.take().empty());
    EXPECT_EQ(drawnPixel(), (std::vector<int>{0, 255, 0})) << "red: the position is off, blue: the direction";
  }
}

} // namespace
} // namespace OvTrackedStateProgramTestCases
