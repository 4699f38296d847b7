/*
 * Simulates particle systems as scene nodes and hands their particles to a drawing command. The
 * interface part owns the shader with its blending and texture unit; the template part combines a
 * particle type, an initializer that makes particles and an action that ages them. update advances
 * the pool to a scene time, emitting, stepping and removing particles, and render passes the
 * frame, the shader and the current array to the command, which is pushed to the graphics pipe.
 * Bounds are evaluated lazily from the particles unless setBound has fixed them. The pool and the
 * command's pointers into it must stay in step, so render sets the range on each call.
 */
#include "VegetationPackage/OvParticleSystemNode.h"
#include "VegetationPackage/OvParticlePass.h"

#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvLabelActivation.h"
#include "GraphicsPackage/OvProgramState.h"
#include "GraphicsPackage/OvShader.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"
#include "SystemPackage/OvResource.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using namespace OvScene;

namespace {

// Semantic 1 of the texture-semantic table: "DiffuseAndOpacityMap0".
const OvGraphics::OvTextureSemantic cDiffuseAndOpacityMap0 = 1;

} // namespace

namespace OvScene {

// The registered name of each instance.
template <class N> struct OvParticleSystemNodeTypeName;
// The primary template is only declared, so instantiating the node for a new combination without a
// name here fails to compile.
template <> struct OvParticleSystemNodeTypeName<OvBaseFireParticleSystemNode>
{
  static constexpr const char* cName = "OvBaseFireParticleSystemNode";
};
template <> struct OvParticleSystemNodeTypeName<OvBaseFireZoneParticleSystemNode>
{
  static constexpr const char* cName = "OvBaseFireZoneParticleSystemNode";
};
template <> struct OvParticleSystemNodeTypeName<OvBaseCloudParticleSystemNode>
{
  static constexpr const char* cName = "OvBaseCloudParticleSystemNode";
};
template <> struct OvParticleSystemNodeTypeName<OvBaseSmokeParticleSystemNode>
{
  static constexpr const char* cName = "OvBaseSmokeParticleSystemNode";
};
template <> struct OvParticleSystemNodeTypeName<OvStdParticleSystemNode>
{
  static constexpr const char* cName = "OvStdParticleSystemNode";
};

} // namespace OvScene

// ---------------------------------------------------------------------------------------
// Interface

OvParticleSystemNodeInterface::OvParticleSystemNodeInterface()
  : mShader(OvGraphics::OvShader::create())
{
  OvGraphics::OvShader& shader = *mShader;
  shader.setDepthFunction(OvGraphics::OvDepthFunction(OvGraphics::OvDepthFunction::eLess, false));
  shader.enableDepthFunction();
  // Colour is mixed by the source alpha while alpha is summed. A source with colour 1.0 and alpha
  // 0.5 over colour 0.2 and alpha 0.25 gives colour 0.5 * 1.0 + 0.5 * 0.2 = 0.6 and alpha 0.75.
  OvGraphics::OvBlendFunction blend(OvGraphics::OvBlendFunction::eSrcAlpha, OvGraphics::OvBlendFunction::eInvSrcAlpha,
                                    OvGraphics::OvBlendFunction::eAdd);
  blend.setSeparateBlending(true);
  blend.setSeparateAlphaSource(OvGraphics::OvBlendFunction::eOne);
  blend.setSeparateAlphaDestination(OvGraphics::OvBlendFunction::eOne);
  blend.setSeparateAlphaOperation(OvGraphics::OvBlendFunction::eAdd);
  shader.setBlendFunction(blend);
  shader.enableBlendFunction();
  // Unit 0 exists from the start, so setTexture normally only has to replace the texture in it.
  OvGraphics::OvTextureUnitState* unit = OvGraphics::OvTextureUnitState::create();
  unit->setTextureSemantic(cDiffuseAndOpacityMap0);
  unit->setTextureChannel(0);
  unit->setTexture(OvGraphics::OvTexture::msWhite);
  shader.insertTextureUnitState(unit, ~0u);
  // The default program exists once OvParticlePass::staticInitialize has run. It is looked up only
  // here, so a node made earlier does not pick it up by itself.
  if (OvGraphics::OvProgramState* programs = OvParticlePass::getDefaultProgramState())
    shader.setProgramState(programs);
}

OvParticleSystemNodeInterface::~OvParticleSystemNodeInterface() = default;

void OvParticleSystemNodeInterface::setShader(OvGraphics::OvShader* shader)
{
  if (shader != mShader.get())
    mShader.reset(shader);
}

bool OvParticleSystemNodeInterface::isLabelActivation(int labelId) const
{
  const OvGraphics::OvLabelActivation* activation = OvGraphics::OvLabelActivation::msParticleLabelActivation;
  // Without a shared activation every label counts as active.
  return activation == nullptr || activation->isLabelActivation(labelId);
}

OvGraphics::OvLabelActivation* OvParticleSystemNodeInterface::editLabelActivation()
{
  // This is the object shared by all particle systems and adjusted by OvParticlePass, so an edit
  // through one node affects the others.
  return OvGraphics::OvLabelActivation::msParticleLabelActivation;
}

const OvGraphics::OvLabelActivation* OvParticleSystemNodeInterface::getLabelActivation() const
{
  return OvGraphics::OvLabelActivation::msParticleLabelActivation;
}

OvFoundation::OvStream& OvParticleSystemNodeInterface::write(OvFoundation::OvStream& stream) const
{
  // The type version precedes the base node's data, and read takes them in the same order; a
  // change to one has to be made in the other.
  stream.writeTypeVersion(*msType);
  return OvNode::write(stream);
}

OvFoundation::OvStream& OvParticleSystemNodeInterface::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  return OvNode::read(stream);
}

bool OvParticleSystemNodeInterface::acceptsValue(bool acceptable, const char* operation, const char* what) const
{
  // The caller does the test and passes the result, then returns without changes when it gets
  // false. The two texts complete the message, as in "update" and "scene time", and the type name
  // is that of the actual object.
  if (acceptable)
    return true;
  OvFoundation::OvError::create(getObjectType().getName() + "::" + operation + " => The " + what +
                                    " is not a finite number; the particle system is left as it was",
                                OvFoundation::OvError::eWarning);
  return false;
}

OV_CLASS_DEFINITION(OvParticleSystemNodeInterface, "OvParticleSystemNodeInterface", OvNode, 0)
{
  // Abstract: no factory. The shader is changed in place through the attribute's editor.
  typedef OvParticleSystemNodeInterface C;
  const auto* setShader = block.method("setShader", &C::setShader);
  const auto* getShader = block.method("getShader", &C::getShader);
  const auto* editShader = block.method("editShader", &C::editShader);
  block.attribute("Shader", getShader, setShader, editShader);
}

// ---------------------------------------------------------------------------------------
// Template

template <class P, class I, class A> OvParticleSystemNode<P, I, A>::OvParticleSystemNode()
{
  mBound = new OvFoundation::OvBox<double>();
  // Until the bound is evaluated the node has an unlimited extent, so it is not taken for empty.
  mLocalBound.setInfinite();
  setUpdatable(true);
  // The plain sprite command is the default; setCommand replaces it where a particle type needs
  // another one.
  mCommand.reset(new OvSpriteParticleSystemCommand<P>());
}

template <class P, class I, class A> OvParticleSystemNode<P, I, A>::~OvParticleSystemNode()
{
  // A pipe may still hold the command, whose range points into mParticles. Both end with this
  // node, so the command leaves the pipes first.
  OvGraphics::leaveEveryGraphicsPipe(mCommand.get());
}

template <class P, class I, class A> OvParticleSystemNode<P, I, A>* OvParticleSystemNode<P, I, A>::create()
{
  OvParticleSystemNode* node = new OvParticleSystemNode;
  node->initialize();
  return node;
}

template <class P, class I, class A> void OvParticleSystemNode<P, I, A>::setCommand(OvCommand* command)
{
  // Null is ignored, so mCommand stays usable and render need not test it. The new command needs
  // no preparation, as render gives it frame, shader and range.
  if (command == nullptr || command == mCommand.get())
    return;
  OvGraphics::leaveEveryGraphicsPipe(mCommand.get());
  mCommand.reset(command);
}

template <class P, class I, class A> void OvParticleSystemNode<P, I, A>::setEmissionDuration(float duration)
{
  mEmissionDuration = duration;
  // The value -1 makes the next update restart: the pool is emptied and the initial number of
  // particles emitted. A negative duration means emission without end.
  mStartTime = -1.0;
}

template <class P, class I, class A> void OvParticleSystemNode<P, I, A>::setRestoreOnDeath(bool restore)
{
  mRestoreOnDeath = restore;
  // Dead particles are then made anew in their own place, so the population holds without a rate.
  // Turning the option off later does not bring the former rate back.
  if (restore && !mRateKeptOnRestore)
    mEmissionRate = 0.0f;
}

template <class P, class I, class A>
void OvParticleSystemNode<P, I, A>::setBound(const OvFoundation::OvVolume<double>& bound)
{
  // The box is emptied before the merge, so the result encloses just the given volume and nothing
  // of the former bound. From then on getBound uses it and no longer evaluates the particles.
  mLocalBound.setNull();
  mLocalBound.merge(bound);
  mAutomaticBound = false;
  invalidateBound();
}

template <class P, class I, class A>
const OvFoundation::OvVolume<double>& OvParticleSystemNode<P, I, A>::getBound() const
{
  if (!isBoundValid()) {
    if (mAutomaticBound)
      evaluateLocalBound();
    // The local box is carried into world space by the world frame. The result is kept until
    // something invalidates it, so the work is done once however often the bound is asked for.
    mBound->localToWorld(mLocalBound, getWorldFrame());
    validateBound();
  }
  return *mBound;
}

template <class P, class I, class A> void OvParticleSystemNode<P, I, A>::setTexture(OvGraphics::OvTexture* texture)
{
  OvGraphics::OvShader* shader = mShader.get();
  if (shader == nullptr)
    return;
  // This happens only for a shader set from outside without units. The new unit multiplies the
  // texture with the incoming colour and alpha, so the particle colours keep their effect.
  if (shader->getNbTextureUnitStates() == 0) {
    OvGraphics::OvTextureUnitState* unit = OvGraphics::OvTextureUnitState::create();
    OvGraphics::OvTextureBlender blender;
    blender.setColorOperation(OvGraphics::OvTextureBlender::eModulate);
    blender.setFirstColorArgument(OvGraphics::OvTextureBlender::eTexture);
    blender.setSecondColorArgument(OvGraphics::OvTextureBlender::ePrevious);
    blender.setAlphaOperation(OvGraphics::OvTextureBlender::eModulate);
    blender.setFirstAlphaArgument(OvGraphics::OvTextureBlender::eTexture);
    blender.setSecondAlphaArgument(OvGraphics::OvTextureBlender::ePrevious);
    unit->setTextureBlender(blender);
    unit->enableTextureBlender();
    unit->setTextureSemantic(cDiffuseAndOpacityMap0);
    unit->setTextureChannel(0);
    shader->insertTextureUnitState(unit, ~0u);
  }
  shader->editTextureUnitState(0)->setTexture(texture);
}

template <class P, class I, class A> void OvParticleSystemNode<P, I, A>::update(double time)
{
  // A time that is not a finite number gives no step: reported, and nothing changes.
  if (!acceptsValue(std::isfinite(time), "update", "scene time"))
    return;
  // Restarts, as for a time before the start: a time so far past the start that the seconds
  // between them leave single precision, which would age every particle without end.
  if (mStartTime == -1.0 || mStartTime > time || time == 0.0 ||
      time - mStartTime > double(std::numeric_limits<float>::max())) {
    mStartTime = time;
    mLastElapsedTime = 0.0f;
    mParticles.clear();
  }
  // Elapsed time is kept relative to the start so that it fits in single precision. A restart has
  // just set both values to the same time, which gives 0 here and a step of 0.
  const float elapsed = float(time - mStartTime);
  const float dt = elapsed - mLastElapsedTime;
  mLastElapsedTime = elapsed;

  int64_t n = 0;
  if (elapsed == 0.0f) {
    // The first step emits the initial batch in place of the rate, as a step of 0 would yield
    // nothing.
    n = mInitialNbParticles;
  } else if (mEmissionDuration < 0.0f || mEmissionDuration > elapsed) {
    // The fraction is carried over so that slow rates are not lost to rounding. At 5 per second
    // and steps of 0.5 s, the first step has 2.5 and emits 2, keeping 0.5; the next has 3.0 and
    // emits 3.
    const float x = mEmissionRate * dt + mEmissionRemainder;
    // A rate out of all measure (read from a file, say) emits what the pool can hold; one
    // that is not a number emits nothing. Neither carries a remainder.
    const float cLargest = 2147483648.0f;
    if (!std::isfinite(x)) {
      n = 0;
      mEmissionRemainder = 0.0f;
    } else if (x >= cLargest || x <= -cLargest) {
      n = x > 0.0f ? int64_t(cLargest) : -int64_t(cLargest);
      mEmissionRemainder = 0.0f;
    } else {
      n = int64_t(x);
      mEmissionRemainder = x - float(n);
    }
  }

  size_t end = mParticles.size();
  size_t i = 0;
  while (i < end) {
    P& particle = mParticles[i];
    // Every particle is stepped before its life is tested, so one that ends in this step is
    // replaced or removed at once.
    mAction.apply(particle, dt);
    if (particle.isAlive()) {
      ++i;
      continue;
    }
    // A new particle takes the dead one's slot and is not stepped until the next update. With
    // restoring on, n may fall below zero here, which the test after the loop treats as nothing
    // left to emit.
    if (n > 0 || mRestoreOnDeath) {
      mInitializer.generate(particle);
      --n;
      ++i;
      continue;
    }
    // The last live slot fills the gap, which avoids shifting the array but changes its order.
    // With A, B, C and A dead, C moves to slot 0; i stays there, because C has not been stepped
    // yet. When the dead one is itself the last, there is nothing to move.
    --end;
    if (i == end)
      break;
    particle = mParticles[end];
  }
  mParticles.resize(end);

  // The pool stays within its limit however long the pause since the last update.
  if (n > 0) {
    // The comparison prevents an unsigned wrap when the pool already exceeds its limit. With a
    // limit of 100, 95 alive and 10 due, 5 are made; the other 5 are dropped, not carried to the
    // next step.
    const size_t room = mMaxNbParticles > end ? mMaxNbParticles - end : 0;
    const size_t count = std::min(size_t(n), room);
    mParticles.resize(end + count);
    for (size_t k = end; k < end + count; ++k)
      mInitializer.generate(mParticles[k]);
  }
}

template <class P, class I, class A> void OvParticleSystemNode<P, I, A>::render(OvNodeRendererContext& context)
{
  OvGraphics::OvGraphicsPipe* pipe = context.editGraphicsPipe();
  if (!isEnabled() || pipe == nullptr || mParticles.empty())
    return;
  // Frame, shader and range are refreshed each time, since the node may have moved and update may
  // have reallocated the array. The pipe draws later, so the pool must not change between this
  // push and the flush.
  mCommand->setFrame(getWorldFrame());
  mCommand->setShader(mShader.get());
  mCommand->setParticleRange(mParticles.data(), mParticles.data() + mParticles.size());
  pipe->push(mCommand.get());
}

OV_CLASS_TEMPLATE_DEFINITION((class P, class I, class A), (OvParticleSystemNode<P, I, A>),
                             OvParticleSystemNodeTypeName<OvParticleSystemNode>::cName, OvParticleSystemNodeInterface,
                             0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return new OvParticleSystemNode; });
  block.constructor("create", &OvParticleSystemNode::create);
}

namespace OvScene {
template <class P, class I, class A> OvFoundation::OvURL OvParticleSystemNode<P, I, A>::getFirstTextureURL() const
{
  const OvGraphics::OvShader* shader = mShader.get();
  if (shader == nullptr || shader->getNbTextureUnitStates() == 0)
    return OvFoundation::OvURL::null;
  const OvGraphics::OvTextureUnitState* unit = shader->getTextureUnitState(0);
  const OvGraphics::OvTexture* texture = unit != nullptr ? unit->getTexture() : nullptr;
  if (texture == nullptr)
    return OvFoundation::OvURL::null;
  OvFoundation::OvURL relative;
  // The URL is given relative to the thread's current directory when that is possible, and
  // otherwise as the texture holds it. setFirstTextureURL compares against this form.
  if (OvFoundation::OvURL::getRelativeURL(texture->getImageURL(), OvFoundation::OvResource::getThreadDirectory(),
                                          relative))
    return relative;
  return texture->getImageURL();
}

template <class P, class I, class A>
void OvParticleSystemNode<P, I, A>::setFirstTextureURL(const OvFoundation::OvURL& url, bool mipmapped)
{
  // An unchanged URL ends here, before the texture is loaded again, so mipmapped has an effect
  // only together with a new URL.
  if (url == getFirstTextureURL())
    return;
  OvFoundation::OvURL absolute = url;
  // The null URL is passed on as it is; resolving it against the directory would turn it into
  // something else.
  if (!(url == OvFoundation::OvURL::null))
    absolute = url.getAbsoluteURL(OvFoundation::OvResource::getThreadDirectory());
  OvGraphics::OvTexture* texture = OvGraphics::OvTexture::create(absolute);
  if (texture != nullptr) {
    texture->setMinifyFilter(mipmapped ? OvGraphics::OvTexture::eMinLinearMipmapNearest
                                       : OvGraphics::OvTexture::eMinLinear);
    texture->setMagnifyFilter(OvGraphics::OvTexture::eMagLinear);
    // Clamping keeps filtering at the sprite's border from mixing in the opposite edge of the
    // image.
    texture->setWrapS(OvGraphics::OvTexture::eClampEdge);
    texture->setWrapT(OvGraphics::OvTexture::eClampEdge);
    texture->setWrapR(OvGraphics::OvTexture::eClampEdge);
  }
  // The texture unit takes its reference; a texture nobody took ends here.
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTexture> held(texture);
  setTexture(texture);
}

template <class P, class I, class A> void OvParticleSystemNode<P, I, A>::invalidateBoundWhenParticlesLeave()
{
  // A fixed bound does not follow the particles, and an invalid one will be evaluated anyway.
  if (!mAutomaticBound || !isBoundValid())
    return;
  for (const P& particle : mParticles) {
    const double s = double(particle.size);
    const OvFoundation::OvVec3<double> low = particle.position - OvFoundation::OvVec3<double>(s, s, s);
    const OvFoundation::OvVec3<double> high = particle.position + OvFoundation::OvVec3<double>(s, s, s);
    // The bound is only given up when a particle reaches outside it. Particles that draw together
    // leave a larger box in place, which saves evaluating it at every step.
    if (!mLocalBound.contains(low) || !mLocalBound.contains(high)) {
      invalidateBound();
      return;
    }
  }
}

template <class P, class I, class A>
void OvParticleSystemNode<P, I, A>::setLocalBoundCorners(const OvFoundation::OvVec3<double>& low,
                                                         const OvFoundation::OvVec3<double>& high) const
{
  // One coordinate that is infinite or not a number would spoil the box, so the whole bound
  // becomes infinite instead.
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(low[k]) || !std::isfinite(high[k])) {
      mLocalBound.setInfinite();
      return;
    }
  mLocalBound.setMinMax(low, high);
}

template <class P, class I, class A> void OvParticleSystemNode<P, I, A>::mergeParticlesIntoLocalBound() const
{
  for (const P& particle : mParticles) {
    const double s = double(particle.size);
    const OvFoundation::OvVec3<double> reach(s, s, s);
    const OvFoundation::OvVec3<double> low = particle.position - reach;
    const OvFoundation::OvVec3<double> high = particle.position + reach;
    for (int k = 0; k < 3; ++k)
      if (!std::isfinite(low[k]) || !std::isfinite(high[k])) {
        // Nothing can enlarge an infinite box, so the remaining particles need not be looked at.
        mLocalBound.setInfinite();
        return;
      }
    // The box is given by its centre and full side, hence twice the size. A particle at x = 1 with
    // size 0.5 covers 0.5 to 1.5, the same range as low and high above.
    mLocalBound.merge(
        OvFoundation::OvBox<double>(particle.position, OvFoundation::OvVec3<double>(2.0 * s, 2.0 * s, 2.0 * s)));
  }
}

// The template's members are defined in this file, so other files can use just the combinations
// listed here. A new one needs its name above as well, and a new particle type also needs its
// sprite command instantiated, since the constructor creates one.
template class OvParticleSystemNode<OvFireParticle, OvFireParticleInitializer, OvGasParticleAction>;
template class OvParticleSystemNode<OvFireParticle, OvFireZoneParticleInitializer, OvGasParticleAction>;
template class OvParticleSystemNode<OvSmokeParticle, OvCloudParticleInitializer, OvSmokeParticleAction>;
template class OvParticleSystemNode<OvSmokeParticle, OvSmokeParticleInitializer, OvGasParticleAction>;
template class OvParticleSystemNode<OvStdParticle, OvStdParticleInitializer, OvStdParticleAction>;
} // namespace OvScene
