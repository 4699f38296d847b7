#pragma once

#include "OvSceneExport.h"

#include <cstdint>
#include <string>

namespace OvGraphics {

class OvAutoParameter;
class OvGraphicsDevice;
class OvMetaProgram;
class OvProgram;
class OvProgramParameter;
class OvStructParameter;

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
  void finalize();

  // Fills the structure with the linked program's uniforms and the meta program with its
  // attributes.
  bool extractParameters(OvStructParameter* target, OvMetaProgram& metaProgram);
  // Uploads every parameter of the structure through its handle.
  void setParameters(const OvMetaProgram& metaProgram, const OvStructParameter* parameters);
  // One glUniform call; false for a type without one.
  bool setParameterValue(const OvAutoParameter& parameter);

  uint32_t getCurrentProgram() const { return mCurrentProgram; }

  // The text handed to the compiler before the stage body: the version line, the stage
  // define, "#define GLSL" for mixed sources, the label state's defines and the automatic
  // define string. `body` loses its version line.
  static void assemble(const OvProgram& program, std::string& preamble, std::string& body);
  // Each "name" or "name=value" entry followed by a blank becomes a "#define" line.
  static void appendDefines(const std::string& defines, std::string& preamble);

private:
  OvGraphicsDevice* mDevice;
  uint32_t mCurrentProgram;
  bool mEnabled;
};

} // namespace OvGraphics
