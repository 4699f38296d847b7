#pragma once

#include "AnimationPackage/OvActivationState.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvDeviceUsageObject.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ResourcePackage/OvTextureSemanticManager.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {

class OvTexture;
class OvTextureBlender;
class OvTextureCoordinateGenerator;
class OvTextureTransformer;

// What one texture unit does while something is drawn: the texture it samples (one counted
// reference), its semantic and texture-coordinate channel, and three fixed-pipeline stages
// (blender, coordinate generator, transformer), each with an activation. The stages are the
// unit state's own copies, created on first need with one reference and never shared; the
// setters copy into them. Main thread only.
class OV_SCENE_API OvTextureUnitState : public OvDeviceDataObject
{
public:
  static OvTextureUnitState* create();
  static OvTextureUnitState* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvTextureUnitState*>(object); }
  static const OvTextureUnitState* cast(const OvFoundation::OvObject* object)
  {
    return dynamic_cast<const OvTextureUnitState*>(object);
  }

  OvTextureUnitState();
  ~OvTextureUnitState() override;

  // A new unit state with the same usage, texture (referenced), semantic, channel and
  // activations and copies of the stages; its version is raised and its usage marked. The
  // caller owns it.
  OvTextureUnitState* clone() const override;

  // A different texture is referenced and the old one released; the same one changes nothing.
  void setTexture(OvTexture* texture);
  const OvTexture* getTexture() const { return mTexture.get(); }
  OvTexture* editTexture() { return mTexture.get(); }

  void setTextureBlender(const OvTextureBlender& blender);
  void setTextureCoordinateGenerator(const OvTextureCoordinateGenerator& generator);
  void setTextureTransformer(const OvTextureTransformer& transformer);
  // Each stage is created with its defaults on first access, also through the const getters.
  const OvTextureBlender& getTextureBlender() const;
  OvTextureBlender& editTextureBlender();
  const OvTextureCoordinateGenerator& getTextureCoordinateGenerator() const;
  OvTextureCoordinateGenerator& editTextureCoordinateGenerator();
  const OvTextureTransformer& getTextureTransformer() const;
  OvTextureTransformer& editTextureTransformer();
  bool hasTextureBlender() const { return mBlender != nullptr; }
  bool hasTextureCoordinateGenerator() const { return mCoordinateGenerator != nullptr; }
  bool hasTextureTransformer() const { return mTransformer != nullptr; }

  void setTextureBlenderActivation(OvFoundation::OvActivationState activation);
  void setTextureCoordinateGeneratorActivation(OvFoundation::OvActivationState activation);
  void setTextureTransformerActivation(OvFoundation::OvActivationState activation);
  void setFixedPipeActivation(OvFoundation::OvActivationState activation);
  OvFoundation::OvActivationState getTextureBlenderActivation() const { return mBlenderActivation; }
  OvFoundation::OvActivationState getTextureCoordinateGeneratorActivation() const
  {
    return mCoordinateGeneratorActivation;
  }
  OvFoundation::OvActivationState getTextureTransformerActivation() const { return mTransformerActivation; }
  OvFoundation::OvActivationState getFixedPipeActivation() const { return mFixedPipeActivation; }
  // True for "Enabled" and "DefaultActivation".
  bool isFixedPipeActivation() const { return mFixedPipeActivation != OvFoundation::eDisabled; }
  void enableTextureBlender() { setTextureBlenderActivation(OvFoundation::eEnabled); }
  void disableTextureBlender() { setTextureBlenderActivation(OvFoundation::eDisabled); }
  void enableTextureTransformer() { setTextureTransformerActivation(OvFoundation::eEnabled); }
  void disableTextureTransformer() { setTextureTransformerActivation(OvFoundation::eDisabled); }
  void enableTextureCoordinateGenerator() { setTextureCoordinateGeneratorActivation(OvFoundation::eEnabled); }
  void disableTextureCoordinateGenerator() { setTextureCoordinateGeneratorActivation(OvFoundation::eDisabled); }

  // Stored only: the version does not change.
  void setTextureSemantic(OvTextureSemantic semantic) { mTextureSemantic = semantic; }
  OvTextureSemantic getTextureSemantic() const { return mTextureSemantic; }
  void setTextureChannel(int32_t channel) { mTextureChannel = channel; }
  int32_t getTextureChannel() const { return mTextureChannel; }

  // The stages by number: 0 blender, 1 coordinate generator, 2 transformer (created on
  // demand); null for other numbers.
  unsigned getNbStates() const { return 3; }
  const OvGraphicsObject* getState(unsigned index) const;
  OvGraphicsObject* editState(unsigned index);
  // Copies a stage object into the stage of its class numbered `index` or higher; an object
  // of another class, or an index above 2, changes nothing.
  void setState(unsigned index, const OvGraphicsObject& object);
  // Copies a stage object into the stage `index` names (0 blender, 1 coordinate generator, 2
  // transformer) only: null, an object of another class or an index above 2 changes nothing.
  void setState(unsigned index, OvGraphicsObject* object);

  // The texture (and, when recursive, what it holds); the stages are not listed.
  void getSubGraphicsObjects(std::vector<const OvGraphicsObject*>& objects, bool recursive) const override;
  // Releases the texture and the stages.
  void finalize(bool flag) override;
  void destroy(bool flag) override { OvGraphicsObject::destroy(flag); }
  using OvGraphicsObject::destroy;

  OV_CLASS_REGISTRATION(OvTextureUnitState)

protected:
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvTextureUnitState(const OvTextureUnitState&) = delete;
  OvTextureUnitState& operator=(const OvTextureUnitState&) = delete;

  void modified()
  {
    mDeviceUsage.setModified(true);
    incrementVersion();
  }
  void readStage(OvFoundation::OvStream& stream, const char* key, unsigned index);
  void readTexture(OvFoundation::OvStream& stream);

  OvGraphicsObjectPointer<OvTexture> mTexture;
  OvTextureSemantic mTextureSemantic;
  int32_t mTextureChannel;
  OvFoundation::OvActivationState mFixedPipeActivation;
  mutable OvGraphicsObjectPointer<OvTextureBlender> mBlender;
  OvFoundation::OvActivationState mBlenderActivation;
  mutable OvGraphicsObjectPointer<OvTextureTransformer> mTransformer;
  OvFoundation::OvActivationState mTransformerActivation;
  mutable OvGraphicsObjectPointer<OvTextureCoordinateGenerator> mCoordinateGenerator;
  OvFoundation::OvActivationState mCoordinateGeneratorActivation;
};

} // namespace OvGraphics
