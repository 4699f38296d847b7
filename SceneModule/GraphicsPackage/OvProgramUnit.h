#pragma once

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "OvSceneExport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace OvGraphics {

class OvAutoParameter;
class OvGraphicsDevice;
class OvMetaProgram;
class OvProgram;
class OvProgramParameter;
class OvStructParameter;
class OvTextureUnitState;

// The device's link to the OpenGL shading interface: assembles and compiles stages, links
// meta programs, discovers their uniforms and attributes, binds and uploads. Owned by the
// program section; used on the context's thread. Raises nothing: failures return false
// with the labelled driver log.
class OV_SCENE_API OvProgramUnit
{
public:
  explicit OvProgramUnit(OvGraphicsDevice* device);
  virtual ~OvProgramUnit();
  OvProgramUnit(const OvProgramUnit&) = delete;
  OvProgramUnit& operator=(const OvProgramUnit&) = delete;

  // GL_ARB_shader_objects with at least one of the vertex, fragment or geometry shaders.
  static bool isSupported();
  // GLSL and mixed sources.
  static bool canCompile(int sourceType);

  bool compile(const OvProgram& program, std::string& log);
  bool link(const OvMetaProgram& metaProgram, std::string& log);
  // Binds only when the bound program differs.
  bool useProgram(const OvMetaProgram& metaProgram);
  void setEnabled(bool enabled);
  bool isEnabled() const { return mEnabled; }
  void deleteProgram(const OvMetaProgram& metaProgram);
  void deleteShader(const OvProgram& program);
  // Unbinds the current program and releases the texture unit states of the pool.
  void clear();
  void finalize() { clear(); }
  // The uniform location of the parameter's full name in the current program, stored as its
  // handle; false for -1.
  virtual bool findParameterLocation(OvProgramParameter& parameter) const;

  // Fills the structure with the linked program's uniforms and the meta program with its
  // attributes.
  bool extractParameters(OvStructParameter* target, OvMetaProgram& metaProgram);
  // Uploads every parameter of the structure through its handle. The texture unit states the
  // previous upload took from the pool are free again first.
  void setParameters(const OvMetaProgram& metaProgram, const OvStructParameter* parameters);
  // While on, uploads leave out the tracked parameters whose values follow the device's state
  // alone (OvState::followsDeviceState), and the pooled texture unit states stay taken: the
  // program section turns it on when the device holds what the same upload left.
  void setHoldingTrackedValues(bool holding) { mHoldingTrackedValues = holding; }
  bool isHoldingTrackedValues() const { return mHoldingTrackedValues; }
  // Whether the last upload placed textures of parameters that are placed at every upload.
  bool placedChangingTextures() const { return mPlacedChangingTextures; }
  // Counts forgetSentValues: equal counts mean that the bound program holds what was sent.
  uint64_t getNbForgettings() const { return mNbForgettings; }
  // One glUniform call; false for a type without one.
  bool setParameterValue(const OvAutoParameter& parameter);
  // Places each texture of the parameter on a device texture unit and hands their indices to
  // the sampler. An array of more than cMaxTextureArraySize is refused with a report.
  bool setTextureArrayParameter(const OvAutoParameter& parameter);
  static constexpr uint32_t cMaxTextureArraySize = 32;
  unsigned getNbPooledTextureUnitStates() const { return static_cast<unsigned>(mTextureStatePool.size()); }

  uint32_t getCurrentProgram() const { return mCurrentProgram; }
  // Forgets the values sent to the bound program, so that the next upload of each parameter
  // reaches OpenGL. Binding another program, linking and making the device current forget
  // them too: another context of the share group may have changed the program's values.
  void forgetSentValues();

  // The text handed to the compiler before the stage body: the version line, the stage
  // define, "#define GLSL" for mixed sources, the label state's defines and the automatic
  // define string. `body` loses its version line.
  static void assemble(const OvProgram& program, std::string& preamble, std::string& body);
  // Each "name" or "name=value" entry followed by a blank becomes a "#define" line.
  static void appendDefines(const std::string& defines, std::string& preamble);
  // Unrolls every "$ovFor(%v%,type,start,end,step)" ... "$endFor(%v%)" loop of the body; a
  // bound may name an integer define of the preamble. A loop that cannot be unrolled is
  // reported, stays in the body with its markers and ends the expansion: false.
  static bool expandLoops(std::string& body, const std::string& preamble);
  // The integer of the first "#define <name> <integer>" line of the preamble.
  static bool findDefineValue(const std::string& name, const std::string& preamble, int& value);

private:
  OvGraphicsDevice* mDevice;
  OvTextureUnitState* takePooledState();
  // True when `bytes` of `type` are what the location of the bound program last received;
  // otherwise records them as sent. Locations from cMaxTrackedLocation on are always sent.
  bool isSentValue(int32_t location, int type, const void* data, std::size_t bytes);
  static constexpr int32_t cMaxTrackedLocation = 256;
  struct OvSentValue
  {
    bool valid = false;
    int type = 0;
    std::vector<unsigned char> bytes;
  };
  // The values sent to the bound program since it was bound, by location.
  std::vector<OvSentValue> mSentValues;

  uint32_t mCurrentProgram;
  bool mEnabled;
  // States lent to texture units for sampler arrays: in use, state (one reference each).
  std::vector<std::pair<bool, OvGraphicsObjectPointer<OvTextureUnitState>>> mTextureStatePool;
  bool mPoolFree;
  bool mHoldingTrackedValues = false;
  bool mPlacedChangingTextures = false;
  uint64_t mNbForgettings = 0;
};

} // namespace OvGraphics
