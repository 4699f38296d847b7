/*
 * Turns shader sources into linked OpenGL programs and feeds them uniform values and textures at
 * draw time. compile makes a shader object from an OvProgram, link joins those of an
 * OvMetaProgram, and extractParameters asks OpenGL which uniforms and attributes are active in the
 * result. useProgram has to come before the value calls, because glUniform writes to whichever
 * program is bound. Two pieces of state outlive a draw: a record of the last value sent to each
 * location, void once another program is bound or linked, and a pool of texture states that
 * successive draws reuse.
 */
#include "GraphicsPackage/OvProgramUnit.h"
#include "GraphicsPackage/OvState.h"

#include "GraphicsPackage/OvAutoAttribute.h"
#include "GraphicsPackage/OvAutoParameter.h"
#include "GraphicsPackage/OvAPITextureUnit.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "GraphicsPackage/OvMetaProgram.h"
#include "GraphicsPackage/OvProgram.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramParameter.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"

#include "GraphicsPackage/Src/OvGLEntryPoints.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>
#include <vector>

using namespace OvGraphics;

namespace {

// Asked for every texture of a program's parameters at every draw, most of them plain
// textures: their exact class answers without a search of the class tree.
const OvTexture* textureOf(const OvGraphicsObject* object)
{
  // The null test comes first because typeid on a dereferenced null pointer throws. A null object
  // falls through to dynamic_cast, which returns null for it; so does an object that is no
  // texture, while classes derived from OvTexture are still found there.
  if (object != nullptr && typeid(*object) == typeid(OvTexture))
    return static_cast<const OvTexture*>(object);
  return dynamic_cast<const OvTexture*>(object);
}

// Indexed by OvProgramType, like the two tables below: the three must list the stages in the order
// of that enum, or a stage would be compiled as another kind or with the wrong define.
const GLenum gShaderKinds[eNbProgramTypes] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_GEOMETRY_SHADER};
const char* const gStageDefines[eNbProgramTypes] = {"#define OV_VERTEX_PROGRAM\n", "#define OV_FRAGMENT_PROGRAM\n",
                                                    "#define OV_GEOMETRY_PROGRAM\n"};
const char* const gStageLabels[eNbProgramTypes] = {" (Vertex shader):\n", " (Fragment shader):\n",
                                                   " (Geometry shader):\n"};

OvDeviceObjectManager& objects()
{
  return OvGraphicsDeviceManager::get()->editDeviceObjectManager();
}

// Returns true on success without touching log. On failure log is replaced by the stage label and
// the driver's message, or left as it was when the driver has no message.
bool checkShaderStatus(GLuint shader, const OvProgram& program, std::string& log)
{
  GLint status = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  if (status != 0)
    return true;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The length counts the terminating null, so 1 means an empty message just as 0 does.
  if (length < 2)
    return false;
  log.clear();
  if (program.getProgramType() >= 0 && program.getProgramType() < eNbProgramTypes)
    log += gStageLabels[program.getProgramType()];
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  glGetShaderInfoLog(shader, length, nullptr, buffer.data());
  log += buffer.data();
  return false;
}

// Works like checkShaderStatus, for the link step: log changes only when the link failed and the
// driver gave a reason.
bool checkLinkStatus(GLuint program, std::string& log)
{
  GLint status = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &status);
  if (status != 0)
    return true;
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  if (length < 2)
    return false;
  log.clear();
  log += " (Shaders link status):\n";
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  glGetProgramInfoLog(program, length, nullptr, buffer.data());
  log += buffer.data();
  return false;
}

// Maps the type OpenGL reports for a uniform to the parameter type that setParameterValue later
// switches on. A type without a counterpart, GL_FLOAT_MAT2 for instance, gives -1 and
// extractParameters passes over that uniform.
int parameterTypeOf(GLenum type)
{
  switch (type) {
  case GL_INT:
    return OvAutoParameter::eInt;
  case GL_FLOAT:
    return OvAutoParameter::eFloat;
  case GL_INT_VEC2:
    return OvAutoParameter::eVec2i;
  case GL_FLOAT_VEC2:
    return OvAutoParameter::eVec2f;
  case GL_INT_VEC3:
    return OvAutoParameter::eVec3i;
  case GL_FLOAT_VEC3:
    return OvAutoParameter::eVec3f;
  case GL_INT_VEC4:
    return OvAutoParameter::eVec4i;
  case GL_FLOAT_VEC4:
    return OvAutoParameter::eVec4f;
  case GL_FLOAT_MAT3:
    return OvAutoParameter::eMat3f;
  case GL_FLOAT_MAT4:
    return OvAutoParameter::eMat4f;
  // Samplers of each listed kind share one type, since the value a sampler uniform takes is a
  // texture unit number whatever the texture's target.
  case GL_SAMPLER_1D:
  case GL_SAMPLER_2D:
  case GL_SAMPLER_3D:
  case GL_SAMPLER_CUBE:
  case GL_SAMPLER_1D_SHADOW:
  case GL_SAMPLER_2D_SHADOW:
  case GL_SAMPLER_2D_RECT:
  case GL_SAMPLER_2D_RECT_SHADOW:
    return OvAutoParameter::eTexture;
  case GL_BOOL:
    return OvAutoParameter::eBoolean;
  default:
    return -1;
  }
}

// These numbers go straight to the constructor of OvAutoAttribute and are separate from the
// uniform types above, so the two mappings can't be exchanged. Matrix attributes have no number
// here and are skipped by extractParameters.
int attributeTypeOf(GLenum type)
{
  switch (type) {
  case GL_INT:
    return 0;
  case GL_FLOAT:
    return 1;
  case GL_INT_VEC2:
    return 2;
  case GL_FLOAT_VEC2:
    return 3;
  case GL_INT_VEC3:
    return 4;
  case GL_FLOAT_VEC3:
    return 5;
  case GL_INT_VEC4:
    return 6;
  case GL_FLOAT_VEC4:
    return 7;
  case GL_BOOL:
    return 8;
  case GL_UNSIGNED_INT:
    return 9;
  default:
    return -1;
  }
}

// The name a uniform or attribute is known by: OpenGL's name without the subscript it gives
// an array ("uWeights[0]" is "uWeights"). Subscripts inside the name stay: each member of an
// array of structures ("uLights[1].color") is a uniform of its own.
std::string shortName(const std::string& name)
{
  if (name.empty() || name.back() != ']')
    return name;
  // The last bracket is the one to cut: "uLights[1].weights[0]" becomes "uLights[1].weights". A
  // bracket at position 0 is left alone, as cutting there would give an empty name.
  const size_t open = name.rfind('[');
  return open == std::string::npos || open == 0 ? name : name.substr(0, open);
}

} // namespace

// Starts disabled with nothing bound: until setEnabled(true), useProgram binds no program. The
// pool counts as free because it holds no state yet.
OvProgramUnit::OvProgramUnit(OvGraphicsDevice* device)
  : mDevice(device)
  , mCurrentProgram(0)
  , mEnabled(false)
  , mPoolFree(true)
{
}

OvProgramUnit::~OvProgramUnit()
{
  // A unit deleted without finalize (its device going down) does not end its pooled states:
  // ending them reaches into the device's sections, which may be gone by then.
  for (std::pair<bool, OvGraphicsObjectPointer<OvTextureUnitState>>& entry : mTextureStatePool)
    entry.second.release();
}

// One stage extension is enough on top of the shader objects, so a true answer doesn't promise
// that each of the three stages is available.
bool OvProgramUnit::isSupported()
{
  const OvGraphics::OpenGL::OvSupportedExtensions& ext = OvGraphics::OpenGL::getSupportedExtensions();
  return ext.ARB_shader_objects && (ext.ARB_vertex_shader || ext.ARB_fragment_shader || ext.ARB_geometry_shader);
}

bool OvProgramUnit::canCompile(int sourceType)
{
  return sourceType == OvProgram::eGLSLSource || sourceType == OvProgram::eMixedSource;
}

// Turns a space-separated list into one #define line per entry, with '=' becoming the space
// between name and value: "A=2 B" gives "#define A 2" and "#define B". A value therefore can't
// contain a space itself.
void OvProgramUnit::appendDefines(const std::string& defines, std::string& preamble)
{
  size_t i = 0;
  while (i < defines.size()) {
    preamble += "#define ";
    while (i < defines.size() && defines[i] != ' ') {
      preamble += defines[i] == '=' ? ' ' : defines[i];
      ++i;
    }
    preamble += '\n';
    ++i;
  }
}

// Splits the text in two: the preamble receives the #version line and the generated defines, the
// body keeps the rest of the source. Both outputs are overwritten.
void OvProgramUnit::assemble(const OvProgram& program, std::string& preamble, std::string& body)
{
  preamble.clear();
  body = program.getSource();
  // GLSL wants #version ahead of everything but comments and blank space, so the line moves from
  // the body to the head of the preamble before a define is added. It is recognised only at the
  // very first character of the source.
  if (body.compare(0, 8, "#version") == 0) {
    const size_t end = body.find('\n');
    if (end != std::string::npos) {
      preamble.append(body, 0, end + 1);
      body.erase(0, end + 1);
    }
  }
  const OvProgramType type = program.getProgramType();
  if (type >= 0 && type < eNbProgramTypes)
    preamble += gStageDefines[type];
  if (program.getSourceType() == OvProgram::eMixedSource)
    preamble += "#define GLSL\n";
  if (!program.getDefines().empty())
    appendDefines(program.getDefines(), preamble);
  preamble += program.getAutoDefineString();
  // Erasing one character at the match removes the '\r' and leaves at on the '\n', from where the
  // search goes on.
  for (size_t at = body.find("\r\n"); at != std::string::npos; at = body.find("\r\n", at))
    body.erase(at, 1);
}

// On success the shader's name is recorded on the program through the device object manager, where
// link picks it up with getDeviceObject. On failure the shader is deleted and the program keeps
// whatever device object it had.
bool OvProgramUnit::compile(const OvProgram& program, std::string& log)
{
  const OvProgramType type = program.getProgramType();
  if (type < 0 || type >= eNbProgramTypes)
    return false;
  const GLuint shader = glCreateShader(gShaderKinds[type]);
  if (shader == 0)
    return false;
  std::string preamble;
  std::string body;
  assemble(program, preamble, body);
  // Runs before the texts array is filled, because c_str() pointers taken earlier could dangle
  // once a string is changed.
  expandLoops(body, preamble);
  const GLchar* texts[2] = {preamble.c_str(), body.c_str()};
  // OpenGL joins the strings in order as if they were one source. The null length array tells it
  // that each is null-terminated.
  if (preamble.empty())
    glShaderSource(shader, 1, texts + 1, nullptr);
  else
    glShaderSource(shader, 2, texts, nullptr);
  glCompileShader(shader);
  if (!checkShaderStatus(shader, program, log)) {
    glDeleteShader(shader);
    return false;
  }
  objects().setDeviceObjectToGraphicsObject(program, shader);
  return true;
}

// Creates the program object and attaches its shaders the first time only. A later call finds a
// valid handle and links the same object again with the shaders already attached, so the stages
// must be compiled before the first link.
bool OvProgramUnit::link(const OvMetaProgram& metaProgram, std::string& log)
{
  GLuint name = metaProgram.getHandle();
  if (name == OvGraphicsObject::cInvalidDeviceObject) {
    name = glCreateProgram();
    if (name == 0)
      return false;
    for (OvProgramType type : {eVertexProgram, eFragmentProgram, eGeometryProgram})
      if (metaProgram.isProgramTypeActive(type) &&
          metaProgram.getProgram(type)->getDeviceObject() != OvGraphicsObject::cInvalidDeviceObject)
        glAttachShader(name, metaProgram.getProgram(type)->getDeviceObject());
    objects().setDeviceObjectToGraphicsObject(metaProgram, name);
  }
  glLinkProgram(name);
  // Linking resets the uniforms to their initial values, so a value recorded as sent may no longer
  // be in the program. Without this, isSentValue would hold back a value that has to be sent
  // again.
  forgetSentValues();
  return checkLinkStatus(name, log);
}

// Brings OpenGL in line with mEnabled: binds the program if another is current, or unbinds the
// current one when the unit is disabled. Repeated calls with the same program cost no OpenGL call.
bool OvProgramUnit::useProgram(const OvMetaProgram& metaProgram)
{
  if (mEnabled) {
    if (mCurrentProgram != metaProgram.getHandle()) {
      mCurrentProgram = metaProgram.getHandle();
      glUseProgram(mCurrentProgram);
      // Uniform values belong to each program, while the record has one slot per location. If
      // location 3 was sent 1.0 for the previous program, that says nothing about location 3 of
      // this one.
      forgetSentValues();
    }
  } else if (mCurrentProgram != 0) {
    mCurrentProgram = 0;
    glUseProgram(0);
    forgetSentValues();
  }
  return true;
}

// Disabling unbinds at once, but enabling binds nothing: the next useProgram does that.
void OvProgramUnit::setEnabled(bool enabled)
{
  if (enabled == mEnabled)
    return;
  if (!enabled && mCurrentProgram != 0) {
    mCurrentProgram = 0;
    glUseProgram(0);
    forgetSentValues();
  }
  mEnabled = enabled;
}

void OvProgramUnit::deleteProgram(const OvMetaProgram& metaProgram)
{
  const uint32_t name = metaProgram.getHandle();
  if (name == OvGraphicsObject::cInvalidDeviceObject)
    return;
  // OpenGL puts off deleting a program that is in use, so it is unbound first. Clearing
  // mCurrentProgram matters too: OpenGL may give the freed name to a new program, and useProgram
  // would then take that one for already bound.
  if (mCurrentProgram == name) {
    glUseProgram(0);
    mCurrentProgram = 0;
    forgetSentValues();
  }
  glDeleteProgram(name);
}

void OvProgramUnit::deleteShader(const OvProgram& program)
{
  // A shader still attached to a program is only marked by OpenGL and goes away once it is
  // detached, so linked programs keep working.
  if (program.getDeviceObject() != OvGraphicsObject::cInvalidDeviceObject)
    glDeleteShader(program.getDeviceObject());
}

// Only the valid flags are dropped. The slots and their byte buffers stay allocated, so the next
// values are recorded mostly without new allocations.
void OvProgramUnit::forgetSentValues()
{
  ++mNbForgettings;
  for (OvSentValue& value : mSentValues)
    value.valid = false;
}

// Not a plain query: a false answer also records the value as sent, so the caller must send it
// right after. Values are compared byte by byte along with their type, which keeps an int 0 apart
// from a float 0.0 although their bytes are equal.
bool OvProgramUnit::isSentValue(int32_t location, int type, const void* data, std::size_t bytes)
{
  // Location -1, which OpenGL gives to a name without a location, must not index the vector.
  // Locations at or past the limit aren't tracked either, so their values are sent each time.
  if (location < 0 || location >= cMaxTrackedLocation)
    return false;
  if (mSentValues.size() <= std::size_t(location))
    mSentValues.resize(std::size_t(location) + 1);
  OvSentValue& value = mSentValues[std::size_t(location)];
  const unsigned char* begin = static_cast<const unsigned char*>(data);
  // One int or float, a sampler's unit among them, is compared in place.
  if (value.valid && value.type == type && value.bytes.size() == bytes &&
      (bytes == 4 ? std::memcmp(value.bytes.data(), begin, 4) == 0
                  : std::memcmp(value.bytes.data(), begin, bytes) == 0))
    return true;
  value.valid = true;
  value.type = type;
  value.bytes.assign(begin, begin + bytes);
  return false;
}

// Unlike the destructor, this resets the pooled states instead of releasing them, so it has to run
// while the device's sections still exist. With the pool emptied, the destructor finds nothing
// left to release.
void OvProgramUnit::clear()
{
  if (mCurrentProgram != 0) {
    glUseProgram(0);
    mCurrentProgram = 0;
  }
  forgetSentValues();
  for (std::pair<bool, OvGraphicsObjectPointer<OvTextureUnitState>>& entry : mTextureStatePool)
    entry.second.reset();
  mTextureStatePool.clear();
  mPoolFree = true;
}

// Asks the program bound at the moment, so useProgram must have bound the right one. A missing
// name stores -1 as the largest uint32_t, which turns back into -1 when setParameterValue casts
// the handle to GLint.
bool OvProgramUnit::findParameterLocation(OvProgramParameter& parameter) const
{
  const GLint location = glGetUniformLocation(mCurrentProgram, parameter.getFullName().c_str());
  parameter.setHandle(static_cast<uint32_t>(location));
  return location != -1;
}

// Builds one parameter per active uniform in target and one per active attribute in the meta
// program. Needs a program that has been linked, since OpenGL settles the active names and their
// locations at link time.
bool OvProgramUnit::extractParameters(OvStructParameter* target, OvMetaProgram& metaProgram)
{
  const GLuint program = metaProgram.getHandle();
  if (target == nullptr || program == OvGraphicsObject::cInvalidDeviceObject)
    return false;
  const OvProgramLabelState* labelState = metaProgram.getProgramLabelState();
  GLint count = 0;
  GLint maxLength = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
  // At least two characters are kept even when the program has no active uniform and the maximum
  // length is 0, so data() is usable as a string.
  std::vector<GLchar> buffer(static_cast<size_t>(std::max(maxLength, 1)) + 1, '\0');
  for (GLint i = 0; i < count; ++i) {
    GLint size = 0;
    GLenum glType = 0;
    glGetActiveUniform(program, static_cast<GLuint>(i), static_cast<GLsizei>(buffer.size()), nullptr, &size, &glType,
                       buffer.data());
    const std::string name = buffer.data();
    const int type = parameterTypeOf(glType);
    // Built-in names are left out because OpenGL manages their values and gives them no location
    // to write to.
    if (name.compare(0, 3, "gl_") == 0 || type < 0)
      continue;
    OvAutoParameter* parameter =
        new OvAutoParameter(static_cast<OvAutoParameter::OvParameterType>(type), static_cast<uint32_t>(size));
    // An array is a single uniform with size as its element count: "uWeights[0]" of size 4 gives
    // one parameter "uWeights" of 4 elements. The location is still asked with OpenGL's full name,
    // while labels are looked up under the short one.
    const std::string simple = shortName(name);
    parameter->setParameterName(simple);
    parameter->setHandle(static_cast<uint32_t>(glGetUniformLocation(program, name.c_str())));
    if (labelState != nullptr)
      parameter->setMetaData(labelState->getMetaData(simple));
    parameter->initialize(true);
    // A parameter the target refuses has no other owner, so it is destroyed here.
    if (!target->insertParameter(parameter, OvProgramParameterSet::cInvalidIndex))
      parameter->destroy();
  }
  glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
  glGetProgramiv(program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &maxLength);
  // Sized anew, since the longest attribute name may be longer than the longest uniform name.
  buffer.assign(static_cast<size_t>(std::max(maxLength, 1)) + 1, '\0');
  for (GLint i = 0; i < count; ++i) {
    GLint size = 0;
    GLenum glType = 0;
    glGetActiveAttrib(program, static_cast<GLuint>(i), static_cast<GLsizei>(buffer.size()), nullptr, &size, &glType,
                      buffer.data());
    const std::string name = buffer.data();
    const int type = attributeTypeOf(glType);
    if (name.compare(0, 3, "gl_") == 0 || type < 0)
      continue;
    OvAutoAttribute* attribute = new OvAutoAttribute(type, static_cast<uint32_t>(size));
    const std::string simple = shortName(name);
    attribute->setParameterName(simple);
    attribute->setHandle(static_cast<uint32_t>(glGetAttribLocation(program, name.c_str())));
    if (labelState != nullptr)
      attribute->setMetaData(labelState->getMetaData(simple));
    attribute->initialize();
    metaProgram.insertAttributeParameter(attribute, OvProgramParameterSet::cInvalidIndex);
  }
  return true;
}

// Begins a draw's round of values: the pooled texture states are handed back, then the parameters
// receive this unit to set themselves on.
void OvProgramUnit::setParameters(const OvMetaProgram& metaProgram, const OvStructParameter* parameters)
{
  mPlacedChangingTextures = false;
  // While tracked values are held, the states given out earlier stay marked as taken, so
  // takePooledState can't hand one to another texture. mPoolFree spares the walk when nothing was
  // taken since the last round.
  if (!mPoolFree && !mHoldingTrackedValues) {
    for (std::pair<bool, OvGraphicsObjectPointer<OvTextureUnitState>>& entry : mTextureStatePool)
      entry.first = false;
    mPoolFree = true;
  }
  if (parameters != nullptr)
    parameters->setParameterOnUnit(*this, metaProgram, metaProgram.getParameter());
}

// Returns the first state not taken in this round and adds one when all are. Since the search
// always starts at the front, draws that place the same textures in the same order get the same
// states back, often with the right texture already in them. The pool keeps ownership.
OvTextureUnitState* OvProgramUnit::takePooledState()
{
  mPoolFree = false;
  for (std::pair<bool, OvGraphicsObjectPointer<OvTextureUnitState>>& entry : mTextureStatePool)
    if (!entry.first) {
      entry.first = true;
      return entry.second.get();
    }
  mTextureStatePool.emplace_back(true, OvGraphicsObjectPointer<OvTextureUnitState>(OvTextureUnitState::create()));
  OvTextureUnitState* state = mTextureStatePool.back().second.get();
  state->setTextureSemantic(0);
  // Sampled by the program only: the unit binds it without enabling a fixed-pipe target.
  state->setFixedPipeActivation(OvFoundation::eDisabled);
  return state;
}

// Finds a texture unit for each texture and sends the unit numbers as the sampler array. For
// example, with semantic 0, unit 0 holding A, unit 1 holding B and unit 2 disabled, the array {B,
// C} skips unit 0, takes unit 1 for B, then enables unit 2 for C and sends {1, 2}.
bool OvProgramUnit::setTextureArrayParameter(const OvAutoParameter& parameter)
{
  const uint32_t count = parameter.getSize();
  // Must come before indices is filled: that array has a fixed size on the stack.
  if (count > cMaxTextureArraySize) {
    OvGraphicsError::create(OvFoundation::OvError::eNormal,
                            "OvProgramUnit::setTextureArrayParameter() : The texture array \"" +
                                parameter.getParameterName() + "\" holds " + std::to_string(count) +
                                " textures; at most " + std::to_string(cMaxTextureArraySize) + " are bound.",
                            OvGraphicsError::eProgram, nullptr);
    return false;
  }
  if (mDevice == nullptr)
    return false;
  // Notes that this round placed a texture which can change without the device state changing: one
  // that isn't tracked, or is tracked through a state that doesn't follow the device.
  // setParameters clears the mark at the start of each round.
  if (!parameter.isTracked() || !OvState::followsDeviceState(parameter.getTrackedStateId()))
    mPlacedChangingTextures = true;
  OvTextureSection& section = mDevice->editTextureSection();
  const uint32_t semantic = parameter.getTextureSemantic();
  GLint indices[cMaxTextureArraySize];
  std::fill_n(indices, count, 0);
  for (uint32_t k = 0; k < count; ++k) {
    OvTexture* texture = const_cast<OvTexture*>(textureOf(parameter.getTexture(k)));
    for (unsigned u = 0; u < section.getNbAPITextureUnits(); ++u) {
      OvAPITextureUnit& unit = section.editTextureUnit(u);
      const OvTextureUnitState* current = unit.getState();
      if (semantic != 0 && unit.isEnabled()) {
        if (current == nullptr || current->getTextureSemantic() != semantic)
          continue;
        // The unit already serves the semantic: it samples texture k from now on.
        OvTextureUnitState* serving = const_cast<OvTextureUnitState*>(current);
        serving->setTexture(texture);
        unit.setState(*serving);
        indices[k] = static_cast<GLint>(u);
        break;
      }
      // Without a semantic, an enabled unit is shared only if it already holds this very texture;
      // otherwise it belongs to someone else and the search moves on. A disabled unit passes this
      // test and is claimed below.
      if (semantic == 0 && unit.isEnabled() && (current == nullptr || current->getTexture() != texture))
        continue;
      // The unit that held the texture at the last draw is enabled and gets its state back.
      if (!unit.isEnabled())
        unit.setEnabled(true);
      OvTextureUnitState* state = takePooledState();
      // The state may still carry this texture from an earlier draw, and then it is left
      // unchanged.
      if (state->getTexture() != texture)
        state->setTexture(texture);
      unit.setState(*state);
      indices[k] = static_cast<GLint>(u);
      break;
    }
  }
  const GLint location = static_cast<GLint>(parameter.getHandle());
  // Only the unit numbers are compared. Another texture placed on the same unit needs no new
  // uniform value, as the sampler still points to that unit.
  if (!isSentValue(location, OvAutoParameter::eTexture, indices, sizeof(GLint) * count))
    glUniform1iv(location, static_cast<GLsizei>(count), indices);
  return true;
}

// Sends one parameter to the bound program, picking the glUniform call by its type. Returns true
// also when the value was already there, and false when there is no data or no call for the type.
bool OvProgramUnit::setParameterValue(const OvAutoParameter& parameter)
{
  const GLint location = static_cast<GLint>(parameter.getHandle());
  const GLsizei count = static_cast<GLsizei>(parameter.getSize());
  const unsigned char* data = parameter.getData();
  if (data == nullptr)
    return false;
  const GLint* ints = reinterpret_cast<const GLint*>(data);
  const GLfloat* floats = reinterpret_cast<const GLfloat*>(data);
  const OvAutoParameter::OvParameterType type = parameter.getParameterType();
  // A value the bound program holds already is not sent again (the texture case places its
  // textures every time and checks its own indices).
  if (type != OvAutoParameter::eTexture) {
    // The whole array counts as one value under its first location, so a change in one element
    // sends all of them again.
    const std::size_t bytes = std::size_t(OvAutoParameter::getElementSize(type)) * std::size_t(count);
    if (bytes != 0 && isSentValue(location, type, data, bytes))
      return true;
  }
  switch (type) {
  case OvAutoParameter::eInt:
  // OpenGL accepts integers for bool uniforms, so booleans go out as GLint values, 0 being false.
  case OvAutoParameter::eBoolean:
    glUniform1iv(location, count, ints);
    return true;
  case OvAutoParameter::eFloat:
    glUniform1fv(location, count, floats);
    return true;
  case OvAutoParameter::eVec2i:
    glUniform2iv(location, count, ints);
    return true;
  case OvAutoParameter::eVec2f:
    glUniform2fv(location, count, floats);
    return true;
  case OvAutoParameter::eVec3i:
    glUniform3iv(location, count, ints);
    return true;
  case OvAutoParameter::eVec3f:
    glUniform3fv(location, count, floats);
    return true;
  case OvAutoParameter::eVec4i:
    glUniform4iv(location, count, ints);
    return true;
  case OvAutoParameter::eVec4f:
    glUniform4fv(location, count, floats);
    return true;
  case OvAutoParameter::eMat3f:
    // GL_FALSE means no transposition: OpenGL reads the floats column by column, for this matrix
    // and the 4x4 one below.
    glUniformMatrix3fv(location, count, GL_FALSE, floats);
    return true;
  case OvAutoParameter::eMat4f:
    glUniformMatrix4fv(location, count, GL_FALSE, floats);
    return true;
  case OvAutoParameter::eTexture:
    return setTextureArrayParameter(parameter);
  default:
    return false;
  }
}
