#pragma once

#include "AnimationPackage/OvActivationState.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvProgram.h"
#include "ResourcePackage/OvTextureSemanticManager.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace OvFoundation {
class OvURL;
}

namespace OvGraphics {

class OvAlphaFunction;
class OvAutoParameterSet;
class OvBlendFunction;
class OvCacheSorter;
class OvColorFunction;
class OvDepthFunction;
class OvGeometry;
class OvGraphicsDevice;
class OvOffsetFunction;
class OvProgramLabelState;
class OvProgramState;
class OvStructParameter;
class OvTextureUnitState;

// The whole draw state of one rendered thing apart from its geometry: texture unit states,
// material, the five render-state functions of the canvas units, alpha to coverage, two-sided
// lighting and the programs with their automatic parameter sets. Every part has an activation:
// "Enabled" applies the shader's own object, "Disabled" switches the state off and
// "DefaultActivation" leaves it to the device's default. render() hands everything to the
// device sections in a fixed order; they send only what changed.
//
// Holds one reference on each texture unit state, on the material and on the program state;
// owns the render-state functions (created with their defaults on first need) and the
// automatic parameter sets outright. Made by create(), ended by destroy(). Main thread only.
class OV_SCENE_API OvShader : public OvGraphicsObject
{
public:
  typedef OvFoundation::OvActivationState OvActivationState;

  static OvShader* create();
  // The shared default shader, from the library start to its end.
  static OvShader* getDefault() { return msDefault; }

  static OvShader* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvShader*>(object); }
  static const OvShader* cast(const OvFoundation::OvObject* object) { return dynamic_cast<const OvShader*>(object); }
  // initializeClass registers the type and builds the default shader once; finalizeClass
  // releases both, and does nothing before initializeClass.
  OV_CLASS_REGISTRATION(OvShader)

  ~OvShader() override;

  void getSubGraphicsObjects(std::vector<const OvGraphicsObject*>& objects, bool recursive) const override;
  OvShader* clone() const override;
  void finalize(bool flag) override;

  // Applies the whole state to the device: programs chosen, texture units, material and
  // two-sided lighting, alpha to coverage, alpha, blend, depth, offset and colour functions,
  // then the program with this shader's automatic parameter set for the device's label.
  virtual void render(OvGraphicsDevice& device) const;
  // Unique among the shaders of the process: the device records by it which shader rendered
  // last.
  uint64_t getRenderSerial() const { return mRenderSerial; }
  bool adaptGeometry(OvGeometry& geometry) const { return adaptGeometryVirtual(geometry); }
  // Pushes into the sorter, with that priority, every image of the first face of this
  // shader's textures that the resource cache loads and has not updated yet. A null sorter
  // receives nothing.
  void pushImageInCacheSorter(OvCacheSorter* sorter, double priority) const;

  // Render-state functions. The getters and editors create a missing function with its
  // defaults; the setters copy the values into the shader's own object.
  const OvAlphaFunction& getAlphaFunction() const;
  OvAlphaFunction& editAlphaFunction();
  void setAlphaFunction(const OvAlphaFunction& function);
  const OvBlendFunction& getBlendFunction() const;
  OvBlendFunction& editBlendFunction();
  void setBlendFunction(const OvBlendFunction& function);
  const OvDepthFunction& getDepthFunction() const;
  OvDepthFunction& editDepthFunction();
  void setDepthFunction(const OvDepthFunction& function);
  const OvOffsetFunction& getOffsetFunction() const;
  OvOffsetFunction& editOffsetFunction();
  void setOffsetFunction(const OvOffsetFunction& function);
  const OvColorFunction& getColorFunction() const;
  OvColorFunction& editColorFunction();
  void setColorFunction(const OvColorFunction& function);
  // By index: 0 depth, 1 blend, 2 alpha, 3 offset, 4 colour; null above 4.
  unsigned getNbFunctions() const { return cNbFunctions; }
  const OvGraphicsObject* getFunction(unsigned index) const;
  OvGraphicsObject* editFunction(unsigned index);
  // Ignores a null function, an index above 4 and a function of another class.
  void setFunction(unsigned index, OvGraphicsObject* function);
  // Whether the function at `index` exists yet (the getters and editors make a missing one).
  bool hasFunction(unsigned index) const { return index < cNbFunctions && mFunctions[index] != nullptr; }
  // Whether setFunction takes `function` at `index`.
  static bool acceptsFunction(unsigned index, const OvGraphicsObject* function);

  OvActivationState getAlphaFunctionActivation() const { return mAlphaActivation; }
  void setAlphaFunctionActivation(OvActivationState a) { mAlphaActivation = a; }
  void enableAlphaFunction() { mAlphaActivation = OvFoundation::eEnabled; }
  void disableAlphaFunction() { mAlphaActivation = OvFoundation::eDisabled; }
  OvActivationState getBlendFunctionActivation() const { return mBlendActivation; }
  void setBlendFunctionActivation(OvActivationState a) { mBlendActivation = a; }
  void enableBlendFunction() { mBlendActivation = OvFoundation::eEnabled; }
  void disableBlendFunction() { mBlendActivation = OvFoundation::eDisabled; }
  OvActivationState getDepthFunctionActivation() const { return mDepthActivation; }
  void setDepthFunctionActivation(OvActivationState a) { mDepthActivation = a; }
  void enableDepthFunction() { mDepthActivation = OvFoundation::eEnabled; }
  void disableDepthFunction() { mDepthActivation = OvFoundation::eDisabled; }
  OvActivationState getOffsetFunctionActivation() const { return mOffsetActivation; }
  void setOffsetFunctionActivation(OvActivationState a) { mOffsetActivation = a; }
  void enableOffsetFunction() { mOffsetActivation = OvFoundation::eEnabled; }
  void disableOffsetFunction() { mOffsetActivation = OvFoundation::eDisabled; }
  OvActivationState getColorFunctionActivation() const { return mColorActivation; }
  void setColorFunctionActivation(OvActivationState a) { mColorActivation = a; }
  void enableColorFunction() { mColorActivation = OvFoundation::eEnabled; }
  void disableColorFunction() { mColorActivation = OvFoundation::eDisabled; }
  OvActivationState getAlphaToCoverageActivation() const { return mAlphaToCoverageActivation; }
  void setAlphaToCoverageActivation(OvActivationState a) { mAlphaToCoverageActivation = a; }
  void enableAlphaToCoverage() { mAlphaToCoverageActivation = OvFoundation::eEnabled; }
  void disableAlphaToCoverage() { mAlphaToCoverageActivation = OvFoundation::eDisabled; }
  OvActivationState getMaterialActivation() const { return mMaterialActivation; }
  void setMaterialActivation(OvActivationState a) { mMaterialActivation = a; }
  void enableMaterial() { mMaterialActivation = OvFoundation::eEnabled; }
  void disableMaterial() { mMaterialActivation = OvFoundation::eDisabled; }
  OvActivationState getTexturingActivation() const { return mTexturingActivation; }
  void setTexturingActivation(OvActivationState a) { mTexturingActivation = a; }
  OvActivationState getProgramActivation() const { return mProgramActivation; }
  void setProgramActivation(OvActivationState a) { mProgramActivation = a; }
  OvActivationState getLightModelTwoSideActivation() const { return mTwoSideActivation; }
  void setLightModelTwoSideActivation(OvActivationState a) { mTwoSideActivation = a; }

  // Blending of the source alpha over the destination with depth testing and no depth
  // writes; false gives both decisions back to the device defaults and keeps the values.
  void setTranslucent(bool translucent);

  // Material: a new one gains a reference, the old one is released.
  const OvMaterial* getMaterial() const { return mMaterial.get(); }
  OvMaterial* editMaterial() { return mMaterial.get(); }
  void setMaterial(OvMaterial* material);
  OvMaterial::OvColorTrackMode getMaterialColorTrackMode() const { return mColorTrackMode; }
  void setMaterialColorTrackMode(OvMaterial::OvColorTrackMode mode) { mColorTrackMode = mode; }

  // Texture unit states by unit; null or false out of range.
  unsigned getNbTextureUnitStates() const { return static_cast<unsigned>(mTextureUnitStates.size()); }
  const OvTextureUnitState* getTextureUnitState(unsigned index) const;
  OvTextureUnitState* editTextureUnitState(unsigned index);
  // Before `index`, or at the end for an index past the last; the state gains a reference.
  bool insertTextureUnitState(OvTextureUnitState* state, unsigned index);
  bool setTextureUnitState(OvTextureUnitState* state, unsigned index);
  // With destroy false the caller owns the returned state.
  OvTextureUnitState* removeTextureUnitState(unsigned index, bool destroy);
  bool hasTextureSemantic(OvTextureSemantic semantic) const;

  // Programs under a label name (registered when new), through the program state, which is
  // created on first need.
  bool addProgramsAsString(const std::string& vertex, const std::string& fragment, const std::string& label);
  bool addOrReplaceProgramsAsString(const std::string& vertex, const std::string& fragment, const std::string& label);
  bool addProgramsAsURL(const OvFoundation::OvURL& vertex, const OvFoundation::OvURL& fragment,
                        const std::string& label);
  bool addOrReplaceProgramsAsURL(const OvFoundation::OvURL& vertex, const OvFoundation::OvURL& fragment,
                                 const std::string& label);
  void setProgramAsString(OvProgramType type, const std::string& source, const std::string& label);
  void setProgramAsURL(OvProgramType type, const OvFoundation::OvURL& url, const std::string& label);
  bool removePrograms(const std::string& label);
  const OvProgramState* getProgramState() const { return mProgramState.get(); }
  OvProgramState* editProgramState() { return mProgramState.get(); }
  void setProgramState(OvProgramState* state);
  // Renders, then has the device's program section compile and apply at once.
  void forceProgramRecompilation(OvGraphicsDevice& device);

  // Automatic parameter sets, owned by the shader; null or false out of range.
  unsigned getNbAutoParameterSets() const { return static_cast<unsigned>(mAutoParameterSets.size()); }
  const OvAutoParameterSet* getAutoParameterSet(unsigned index) const;
  OvAutoParameterSet* editAutoParameterSet(unsigned index);
  const OvAutoParameterSet* getAutoParameterSetByLabelId(int id) const;
  OvAutoParameterSet* editAutoParameterSetByLabelId(int id);
  // The set of the label, created and appended when missing.
  OvAutoParameterSet* generateAutoParameterSet(int labelId);
  // Index 0xFFFFFFFF appends; the shader takes ownership of a set it stores.
  bool insertAutoParameterSet(OvAutoParameterSet* set, unsigned index);
  // Changes nothing.
  bool setAutoParameterSet(OvAutoParameterSet* set, unsigned index);
  // With destroy false the caller owns the returned set.
  OvAutoParameterSet* removeAutoParameterSet(unsigned index, bool destroy);
  // The user parameters of the label's set; setProgramParameters takes ownership.
  void setProgramParameters(OvStructParameter* parameters, const std::string& label);
  const OvStructParameter* getProgramParameters(const std::string& label) const;
  const OvStructParameter* getProgramParameters(int labelId) const;
  OvStructParameter* editProgramParameters(const std::string& label);
  OvStructParameter* editProgramParameters(int labelId);

protected:
  OvShader();
  OvShader(const OvShader&) = delete;
  OvShader& operator=(const OvShader&) = delete;

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;
  // Derived shaders change the geometry they draw; the base changes nothing.
  virtual bool adaptGeometryVirtual(OvGeometry& geometry) const;
  OvFoundation::OvStream& crossCallWrite(const OvShader& other, OvFoundation::OvStream& stream) const;
  void removeAllAutoParameterSet(bool destroy);

private:
  static constexpr unsigned cNbFunctions = 5;

  static void staticInitialize();
  static void staticFinalize();

  void renderTextures(OvGraphicsDevice& device, bool withProgram, unsigned& handled) const;
  // The label state and parameter set handed to the device (null for none).
  void renderProgram(OvGraphicsDevice& device, const OvProgramState* state, unsigned handled,
                     const OvProgramLabelState*& labelState, const OvAutoParameterSet*& set) const;
  // What a render read from the shader and from the objects it hands to the device, so that a
  // render on a device that holds the state it left (OvGraphicsDevice::holdsShaderRender) can
  // tell whether it would hand over anything else.
  struct OvRenderRecord
  {
    // The activations and the colour track mode.
    std::array<int32_t, 11> switches{};
    const OvMaterial* material = nullptr;
    uint32_t materialVersion = 0;
    float specularIntensity = 0.0f;
    std::array<const OvGraphicsObject*, 5> functions{};
    std::array<uint32_t, 5> functionVersions{};
    // Per texture unit state: the state and its texture, then the versions the device's
    // units compare (state, texture, blender, transformer, coordinate generator).
    std::vector<const void*> textureObjects;
    std::vector<uint32_t> textureVersions;
    // The transform section's count, for texture units that follow the viewpoint.
    uint64_t transformSerial = 0;
    const OvProgramState* programState = nullptr;
    const OvProgramLabelState* labelState = nullptr;
    const OvAutoParameterSet* parameterSet = nullptr;
  };
  void fillRenderRecord(OvRenderRecord& record, const OvGraphicsDevice& device) const;
  bool hasSwitches(const std::array<int32_t, 11>& switches) const;
  bool matchesRenderRecord(const OvGraphicsDevice& device, const OvProgramState* programState) const;
  const OvProgramState* chooseProgramState(const OvGraphicsDevice& device) const;
  void readTextures(OvFoundation::OvStream& stream, uint8_t version);
  void readMaterial(OvFoundation::OvStream& stream);
  void readFunction(OvFoundation::OvStream& stream, const char* key, unsigned index);
  void readPrograms(OvFoundation::OvStream& stream, uint8_t version);
  void readAutoParameterSets(OvFoundation::OvStream& stream);
  void readLegacyReflection();
  OvActivationState& functionActivation(unsigned index);
  OvActivationState functionActivation(unsigned index) const;

  std::vector<OvGraphicsObjectPointer<OvTextureUnitState>> mTextureUnitStates;
  mutable std::vector<OvAutoParameterSet*> mAutoParameterSets;
  OvActivationState mTexturingActivation;
  OvGraphicsObjectPointer<OvMaterial> mMaterial;
  OvMaterial::OvColorTrackMode mColorTrackMode;
  OvActivationState mMaterialActivation;
  // Indexed as getFunction: depth, blend, alpha, offset, colour; created on first need.
  mutable OvGraphicsObjectPointer<OvGraphicsObject> mFunctions[cNbFunctions];
  OvActivationState mAlphaActivation;
  OvActivationState mAlphaToCoverageActivation;
  OvActivationState mBlendActivation;
  OvActivationState mDepthActivation;
  OvActivationState mOffsetActivation;
  OvActivationState mColorActivation;
  OvGraphicsObjectPointer<OvProgramState> mProgramState;
  OvActivationState mProgramActivation;
  OvActivationState mTwoSideActivation;
  const uint64_t mRenderSerial;
  // The record of the last render; the device tells whether its state is still there.
  mutable std::unique_ptr<OvRenderRecord> mRenderRecord;

  static OvShader* msDefault;
};

} // namespace OvGraphics
