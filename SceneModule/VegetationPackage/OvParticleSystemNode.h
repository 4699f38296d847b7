#pragma once

#include "OvSceneExport.h"
#include "VegetationPackage/OvParticle.h"
#include "VegetationPackage/OvParticleAction.h"
#include "VegetationPackage/OvParticleInitializer.h"
#include "VegetationPackage/OvParticleSystemCommand.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "MathPackage/OvBox.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "SceneGraphPackage/OvNode.h"
#include "ObjectPackage/OvURL.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace OvGraphics {
class OvShader;
class OvTexture;
} // namespace OvGraphics

namespace OvScene {

// The particle-system scene node: the shader its particles are drawn with (depth tested
// without writing, alpha blended with the destination alpha accumulating, a white texture in
// the first unit, the soft-particle program state when it exists), and the particle label
// activation shared by every particle system: its passes of the shadow label leave particle
// systems out, and it cannot be replaced. Abstract; no factory. The soft-particle program
// state is OvParticlePass's, taken when the node is made.
//
// Holds one reference on its shader. Main thread only.
class OV_SCENE_API OvParticleSystemNodeInterface : public OvNode
{
public:
  static OvParticleSystemNodeInterface* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvParticleSystemNodeInterface*>(object);
  }

  const OvGraphics::OvShader* getShader() const { return mShader.get(); }
  OvGraphics::OvShader* editShader() { return mShader.get(); }
  // Null is accepted and stored; nothing is drawn then.
  void setShader(OvGraphics::OvShader* shader);

  bool isLabelActivation(int labelId) const override;
  // Ignored: the shared particle activation stays.
  void setLabelActivation(OvGraphics::OvLabelActivation*) override {}
  OvGraphics::OvLabelActivation* editLabelActivation() override;
  const OvGraphics::OvLabelActivation* getLabelActivation() const override;
  void render(OvNodeRendererContext&) override {}
  void finalize(bool recursive) override { OvNode::finalize(recursive); }

  OV_CLASS_REGISTRATION(OvParticleSystemNodeInterface)

protected:
  OvParticleSystemNodeInterface();
  ~OvParticleSystemNodeInterface() override;

  // The interface's type version, then the node's fields; the shader is not stored.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  // True when `acceptable`; otherwise a warning naming the node's type, the operation and the
  // value (a value that is not a finite number would reach the sprites' vertices and the
  // bound), and false: the caller then leaves the node as it was.
  bool acceptsValue(bool acceptable, const char* operation, const char* what) const;

  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> mShader;

private:
  OvParticleSystemNodeInterface(const OvParticleSystemNodeInterface&) = delete;
  OvParticleSystemNodeInterface& operator=(const OvParticleSystemNodeInterface&) = delete;
};

// A pool of particles of record P, created by the initializer I and advanced by the action A
// once per scene tick, drawn through one command pushed every frame. Update (scene time in
// seconds): time 0, a time before the start, one whose distance from the start leaves single
// precision or a forced restart (setEmissionDuration) empties the pool and emits the initial
// burst; a time that is not a finite number is reported and changes nothing; then rate * elapsed particles are emitted while the
// emission duration is negative or not reached, the remainder carried to the next update.
// Dead particles are re-created in place while emission is pending or restore on death is
// set, removed otherwise (the last particle takes the dead one's place). The pool holds at
// most getMaxNbParticles particles (100,000 by default): a long pause between updates emits
// no more than that.
//
// The node owns its command, particles, initializer and action; the command reads the
// particles in place when the pipe flushes it, so nothing may change the pool between render
// and that flush. Made by create() (or the type's factory, without initialize), ended by
// destroy(). Main thread only.
template <class P, class I, class A> class OvParticleSystemNode : public OvParticleSystemNodeInterface
{
public:
  typedef P OvParticle;
  typedef OvParticleSystemCommand<P> OvCommand;

  static const unsigned cDefaultMaxNbParticles = 100000;

  static OvParticleSystemNode* create();
  static OvParticleSystemNode* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvParticleSystemNode*>(object);
  }

  I& editInitializer() { return mInitializer; }
  const I& getInitializer() const { return mInitializer; }
  A& editAction() { return mAction; }
  const A& getAction() const { return mAction; }

  const OvCommand* getCommand() const { return mCommand.get(); }
  // Takes ownership; the previous command is deleted. Null is ignored.
  void setCommand(OvCommand* command);

  float getEmissionRate() const { return mEmissionRate; }
  void setEmissionRate(float rate) { mEmissionRate = rate; }
  float getEmissionDuration() const { return mEmissionDuration; }
  // Also restarts the system at the next update.
  void setEmissionDuration(float duration);
  unsigned getInitialNumberOfParticles() const { return mInitialNbParticles; }
  void setInitialNumberOfParticles(unsigned count) { mInitialNbParticles = count; }
  bool isRestoreOnDeath() const { return mRestoreOnDeath; }
  // True also sets the emission rate to 0: the population stays as it is.
  void setRestoreOnDeath(bool restore);
  unsigned getMaxNbParticles() const { return mMaxNbParticles; }
  void setMaxNbParticles(unsigned count) { mMaxNbParticles = count; }

  const std::vector<P>& getParticles() const { return mParticles; }
  unsigned getNbParticles() const { return unsigned(mParticles.size()); }

  // A fixed local bound: the bound no longer follows the particles.
  void setBound(const OvFoundation::OvVolume<double>& bound);
  const OvFoundation::OvBox<double>& getLocalBound() const { return mLocalBound; }
  const OvFoundation::OvVolume<double>& getBound() const override;
  // Into the shader's first texture unit, made (modulating, semantic 1, channel 0) when the
  // shader has none. Nothing without a shader.
  void setTexture(OvGraphics::OvTexture* texture);

  void update(double time) override;
  void render(OvNodeRendererContext& context) override;
  OvNodeInterface* clone(bool) const override { return nullptr; }
  void initialize() override {}

  OV_CLASS_REGISTRATION(OvParticleSystemNode)

protected:
  OvParticleSystemNode();
  ~OvParticleSystemNode() override;

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override { return stream; }
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override { return stream; }
  // Nothing here: the local bound stays as it is (infinite until set).
  virtual void evaluateLocalBound() const {}

  // The URL of the first texture's image, relative to the thread's folder where it can be;
  // null without a texture.
  OvFoundation::OvURL getFirstTextureURL() const;
  // A texture made from `url` (taken from the thread's folder; null makes none), clamped at its
  // edges, magnified linearly and minified linearly (between mipmaps, nearest, when `mipmapped`),
  // into the first texture unit; nothing when the URL is the one there already.
  void setFirstTextureURL(const OvFoundation::OvURL& url, bool mipmapped);
  // For the nodes whose bound follows their particles, after an update: the bound is
  // invalidated when a living particle (position +- size) leaves it.
  void invalidateBoundWhenParticlesLeave();
  // The local bound from its two corners. Corners beyond the number range (a reach, a size or
  // an offset out of all measure) make it infinite: the node is then never culled, instead of
  // bounding nothing with faces that are no number.
  void setLocalBoundCorners(const OvFoundation::OvVec3<double>& low, const OvFoundation::OvVec3<double>& high) const;
  // Every living particle, position +- size, merged into the local bound; one beyond the
  // number range makes it infinite.
  void mergeParticlesIntoLocalBound() const;

  std::vector<P> mParticles;
  I mInitializer;
  A mAction;
  uint32_t mInitialNbParticles = 0;
  float mEmissionDuration = -1.0f;
  float mEmissionRate = 50.0f;
  double mStartTime = -1.0;
  float mLastElapsedTime = -1.0f;
  float mEmissionRemainder = 0.0f;
  bool mRestoreOnDeath = false;
  // Set while a derived node takes its attributes from a stream or from the node it clones:
  // switching restore on death on then keeps the emission rate, since the stored rate and the
  // flag may come in either order.
  bool mRateKeptOnRestore = false;
  bool mAutomaticBound = true;
  mutable OvFoundation::OvBox<double> mLocalBound;
  std::unique_ptr<OvCommand> mCommand;
  unsigned mMaxNbParticles = cDefaultMaxNbParticles;

private:
  OvParticleSystemNode(const OvParticleSystemNode&) = delete;
  OvParticleSystemNode& operator=(const OvParticleSystemNode&) = delete;
};

typedef OvParticleSystemNode<OvFireParticle, OvFireParticleInitializer, OvGasParticleAction>
    OvBaseFireParticleSystemNode;
typedef OvParticleSystemNode<OvFireParticle, OvFireZoneParticleInitializer, OvGasParticleAction>
    OvBaseFireZoneParticleSystemNode;
typedef OvParticleSystemNode<OvSmokeParticle, OvCloudParticleInitializer, OvSmokeParticleAction>
    OvBaseCloudParticleSystemNode;
typedef OvParticleSystemNode<OvSmokeParticle, OvSmokeParticleInitializer, OvGasParticleAction>
    OvBaseSmokeParticleSystemNode;
typedef OvParticleSystemNode<OvStdParticle, OvStdParticleInitializer, OvStdParticleAction> OvStdParticleSystemNode;

OV_SCENE_EXTERN_TEMPLATE OvParticleSystemNode<OvFireParticle, OvFireParticleInitializer, OvGasParticleAction>;
OV_SCENE_EXTERN_TEMPLATE OvParticleSystemNode<OvFireParticle, OvFireZoneParticleInitializer, OvGasParticleAction>;
OV_SCENE_EXTERN_TEMPLATE OvParticleSystemNode<OvSmokeParticle, OvCloudParticleInitializer, OvSmokeParticleAction>;
OV_SCENE_EXTERN_TEMPLATE OvParticleSystemNode<OvSmokeParticle, OvSmokeParticleInitializer, OvGasParticleAction>;
OV_SCENE_EXTERN_TEMPLATE OvParticleSystemNode<OvStdParticle, OvStdParticleInitializer, OvStdParticleAction>;

} // namespace OvScene
