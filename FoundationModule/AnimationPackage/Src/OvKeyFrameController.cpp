#include "AnimationPackage/OvKeyFrameController.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "AnimationPackage/OvCircularEvaluator.h"
#include "AnimationPackage/OvCubicEvaluator.h"
#include "AnimationPackage/OvKeyFrameStreamForm.h"
#include "AnimationPackage/OvKochanekEvaluator.h"
#include "AnimationPackage/OvLinearEvaluator.h"
#include "AnimationPackage/OvQuaternionSlerpEvaluator.h"
#include "AnimationPackage/OvStepEvaluator.h"
#include "FieldPackage/OvField.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

#include <cmath>

namespace OvFoundation {

namespace {

// The registered type name of each instance: value type, evaluator kind, "Controller".
template <class E> struct OvKeyFrameControllerName;

#define OV_KEY_FRAME_CONTROLLER_NAME(Name, ...)                                                                        \
  template <> struct OvKeyFrameControllerName<__VA_ARGS__>                                                             \
  {                                                                                                                    \
    static constexpr const char* cName = Name;                                                                         \
  };

OV_KEY_FRAME_CONTROLLER_NAME("OvFloatCircularController", OvCircularEvaluator<float, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvDoubleCircularController", OvCircularEvaluator<double, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvFloatCubicController", OvCubicEvaluator<float, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvDoubleCubicController", OvCubicEvaluator<double, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvVec2fCubicController", OvCubicEvaluator<OvVec2<float>, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvVec3fCubicController", OvCubicEvaluator<OvVec3<float>, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvFloatKochanekController", OvKochanekEvaluator<float, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvDoubleKochanekController", OvKochanekEvaluator<double, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvVec2fKochanekController", OvKochanekEvaluator<OvVec2<float>, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvVec3fKochanekController", OvKochanekEvaluator<OvVec3<float>, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvVec3dKochanekController", OvKochanekEvaluator<OvVec3<double>, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvColorKochanekController", OvKochanekEvaluator<OvColor, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvFloatLinearController", OvLinearEvaluator<float, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvDoubleLinearController", OvLinearEvaluator<double, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvVec2fLinearController", OvLinearEvaluator<OvVec2<float>, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvVec3fLinearController", OvLinearEvaluator<OvVec3<float>, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvVec3dLinearController", OvLinearEvaluator<OvVec3<double>, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvColorLinearController", OvLinearEvaluator<OvColor, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvQuatfSlerpController", OvQuaternionSlerpEvaluator<float, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvQuatdSlerpController", OvQuaternionSlerpEvaluator<double, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvIntStepController", OvStepEvaluator<int, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvFloatStepController", OvStepEvaluator<float, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvDoubleStepController", OvStepEvaluator<double, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvQuatfStepController", OvStepEvaluator<OvQuat<float>, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvQuatdStepController", OvStepEvaluator<OvQuat<double>, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvVec2fStepController", OvStepEvaluator<OvVec2<float>, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvVec3fStepController", OvStepEvaluator<OvVec3<float>, float>)
OV_KEY_FRAME_CONTROLLER_NAME("OvBooleanStepController", OvStepEvaluator<bool, float>)

#undef OV_KEY_FRAME_CONTROLLER_NAME

// A new evaluator holding copies of the source's keys in stored order, or none for none.
// Derived state (order, duration, cached intervals) is rebuilt by the copy on first use.
template <class E> E* copyEvaluatorKeys(const E* source)
{
  if (source == nullptr)
    return nullptr;
  E* copy = new E();
  copy->removeAllKeyFrames();
  copy->addKeyFrames(source->getKeyFrames());
  return copy;
}

// ---- Conversion to double precision. Every float is exactly representable as a double,
// so widening loses nothing; key times, tension, continuity and bias stay float.

void convertKeyValue(const float& source, double& result)
{
  result = static_cast<double>(source);
}
void convertKeyValue(const double& source, double& result)
{
  result = source;
}
void convertKeyValue(const OvVec3<float>& source, OvVec3<double>& result)
{
  result = OvVec3<double>(static_cast<double>(source.x), static_cast<double>(source.y), static_cast<double>(source.z));
}
void convertKeyValue(const OvVec3<double>& source, OvVec3<double>& result)
{
  result = source;
}
void convertKeyValue(const OvQuat<float>& source, OvQuat<double>& result)
{
  result = OvQuat<double>(static_cast<double>(source.x), static_cast<double>(source.y), static_cast<double>(source.z),
                          static_cast<double>(source.w));
}
void convertKeyValue(const OvQuat<double>& source, OvQuat<double>& result)
{
  result = source;
}

template <class S, class R, class TimeT>
void convertKey(const OvBaseKeyFrame<S, TimeT>& source, OvBaseKeyFrame<R, TimeT>& result)
{
  result.mTime = source.mTime;
  convertKeyValue(source.mValue, result.mValue);
}

template <class S, class R, class TimeT>
void convertKey(const OvKochanekKey<S, TimeT>& source, OvKochanekKey<R, TimeT>& result)
{
  result.mTime = source.mTime;
  convertKeyValue(source.mValue, result.mValue);
  result.mTension = source.mTension;
  result.mContinuity = source.mContinuity;
  result.mBias = source.mBias;
}

// One row of the conversion table: false when the source is not a controller of SourceE
// (or of a class derived from it). Otherwise true, with the new controller of ResultE in
// `result`, or null when ResultE's type is not registered and so cannot make one.
template <class SourceE, class ResultE> bool convertController(const OvController& source, OvController*& result)
{
  typedef OvKeyFrameController<SourceE> Source;
  typedef OvKeyFrameController<ResultE> Result;
  const Source* typed = dynamic_cast<const Source*>(&source);
  if (typed == nullptr)
    return false;
  result = nullptr;
  if (Result::msType == nullptr)
    return true;
  OvObject* object = OvObject::create(Result::getType());
  Result* copy = Result::cast(object);
  if (copy == nullptr) {
    if (object != nullptr)
      object->destroy();
    return true;
  }
  // The configured target and path, not the object and name the path resolved to.
  copy->setTarget(typed->getTarget());
  copy->setAttributeName(typed->getAttributeName());
  copy->setIsEnabled(typed->isEnabled());
  if (const SourceE* evaluator = typed->getEvaluator()) {
    ResultE* converted = new ResultE();
    const unsigned count = evaluator->getNbKeyFrames();
    for (unsigned index = 0; index < count; ++index) {
      typename ResultE::KeyType key;
      convertKey(evaluator->getKeyFrame(index), key);
      converted->addKeyFrame(key);
    }
    copy->setEvaluator(converted);
  }
  result = copy;
  return true;
}

// The conversion table, tried row by row; null when no row applies or the row's result
// cannot be made.
OvController* convertToDoublePrecision(const OvController& source)
{
  OvController* result = nullptr;
  (void)(convertController<OvLinearEvaluator<float, float>, OvLinearEvaluator<double, float>>(source, result) ||
         convertController<OvLinearEvaluator<OvVec3<float>, float>, OvLinearEvaluator<OvVec3<double>, float>>(source,
                                                                                                              result) ||
         convertController<OvKochanekEvaluator<float, float>, OvKochanekEvaluator<double, float>>(source, result) ||
         convertController<OvKochanekEvaluator<OvVec3<float>, float>, OvKochanekEvaluator<OvVec3<double>, float>>(
             source, result) ||
         convertController<OvQuaternionSlerpEvaluator<float, float>, OvQuaternionSlerpEvaluator<double, float>>(
             source, result) ||
         convertController<OvLinearEvaluator<double, float>, OvLinearEvaluator<double, float>>(source, result) ||
         convertController<OvLinearEvaluator<OvVec3<double>, float>, OvLinearEvaluator<OvVec3<double>, float>>(
             source, result) ||
         convertController<OvKochanekEvaluator<double, float>, OvKochanekEvaluator<double, float>>(source, result) ||
         convertController<OvKochanekEvaluator<OvVec3<double>, float>, OvKochanekEvaluator<OvVec3<double>, float>>(
             source, result) ||
         convertController<OvQuaternionSlerpEvaluator<double, float>, OvQuaternionSlerpEvaluator<double, float>>(
             source, result));
  return result;
}

} // namespace

template <class E>
OvKeyFrameController<E>::OvKeyFrameController(E* evaluator)
  : OvController(nullptr, std::string())
  , mEvaluator(evaluator)
{
}

template <class E>
OvKeyFrameController<E>::OvKeyFrameController(OvObject* target, const std::string& attribute, E* evaluator)
  : OvController(target, attribute)
  , mEvaluator(evaluator)
{
}

template <class E>
OvKeyFrameController<E>::OvKeyFrameController(const OvKeyFrameController& other)
  : OvController(other)
  , mEvaluator(copyEvaluatorKeys(other.mEvaluator.get()))
{
}

template <class E> OvKeyFrameController<E>& OvKeyFrameController<E>::operator=(const OvKeyFrameController& other)
{
  if (this == &other)
    return *this;
  OvController::operator=(other);
  mEvaluator.reset(copyEvaluatorKeys(other.mEvaluator.get()));
  return *this;
}

template <class E> OvKeyFrameController<E>::~OvKeyFrameController() = default;

template <class E> OvKeyFrameController<E>* OvKeyFrameController<E>::cast(OvObject* object)
{
  return dynamic_cast<OvKeyFrameController*>(object);
}

template <class E> OvController* OvKeyFrameController<E>::clone() const
{
  OvController* copy = OvController::clone();
  OvKeyFrameController* typed = cast(copy);
  if (typed != nullptr && mEvaluator != nullptr)
    typed->setEvaluator(copyEvaluatorKeys(mEvaluator.get()));
  return copy;
}

template <class E> OvController* OvKeyFrameController<E>::cloneReal() const
{
  if (OvController* converted = convertToDoublePrecision(*this))
    return converted;
  return clone();
}

template <class E> void OvKeyFrameController<E>::update(float time)
{
  const OvAttributeInterface* attribute = getAttribute();
  OvObject* target = editRealTarget();
  if (!isEnabled() || mEvaluator == nullptr || attribute == nullptr || target == nullptr)
    return;
  // Without keys there is no value to animate towards: the evaluator's default value would
  // overwrite the attribute with something no key ever held.
  if (mEvaluator->getNbKeyFrames() == 0)
    return;
  const OvField value(mEvaluator->evaluate(time));
  attribute->setValue(target, value, 0);
}

template <class E> OvVec2<float> OvKeyFrameController<E>::getTimeRange() const
{
  const unsigned count = mEvaluator != nullptr ? mEvaluator->getNbKeyFrames() : 0u;
  if (count == 0)
    return OvVec2<float>(-1.0f, -1.0f);
  // The first and last key in time order, as the evaluator orders them at its next rebuild
  // (a time that is no number last). Keys appended out of order since the last rebuild, or
  // read so from a file, would otherwise give a range that ends before the last key, and a
  // sequence holding the controller would end before the animation does.
  float first = mEvaluator->getTime(0);
  float last = first;
  for (unsigned index = 1; index < count; ++index) {
    const float time = mEvaluator->getTime(index);
    if (std::isnan(first) || time < first)
      first = time;
    if (!std::isnan(last) && (std::isnan(time) || time > last))
      last = time;
  }
  return OvVec2<float>(first, last);
}

template <class E> bool OvKeyFrameController<E>::setTimeRange(const OvVec2<float>& range)
{
  if (mEvaluator == nullptr)
    return false;
  const unsigned count = mEvaluator->getNbKeyFrames();
  if (count < 2)
    return false;
  // Written so that a component that is not a number fails. An end without a finite value
  // has no place for the last key.
  if (!(range.x >= 0.0f && range.y > 0.0f && range.y > range.x) || !std::isfinite(range.y))
    return false;
  // The keys in time order, so that key 0 and key n - 1 are the ends of the range.
  mEvaluator->getDuration();
  const OvVec2<float> current = getTimeRange();
  const float length = current.y - current.x;
  // Keys that all share one time have a range without length, which no scale maps onto
  // the new range.
  if (!(length > 0.0f))
    return false;
  const float scale = (range.y - range.x) / length;
  // A scale that overflows would turn the first key into no number and the others into
  // infinities; one that underflows to 0 would put every key at one time for good.
  if (!(scale > 0.0f) || !std::isfinite(scale))
    return false;
  // Each key keeps its place within the range: its distance from the first key is scaled,
  // so that the first key lands on the new start and the last on the new end.
  for (unsigned index = 0; index < count; ++index) {
    const float time = mEvaluator->getTime(index);
    mEvaluator->editKeyFrame(index).mTime = (time - current.x) * scale + range.x;
  }
  return true;
}

template <class E> void OvKeyFrameController<E>::setEvaluator(E* evaluator)
{
  if (evaluator != mEvaluator.get())
    mEvaluator.reset(evaluator);
  updateController();
}

template <class E> OvStream& OvKeyFrameController<E>::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvController::write(stream);
  // A controller without evaluator saves an empty key list: encodings that store no field
  // names (the binary one) cannot tell a missing field, so the record keeps its shape and
  // reads back as an evaluator without keys.
  stream.beginField("evaluator");
  stream.beginField("keyFrames");
  stream.beginArray();
  if (mEvaluator != nullptr)
    for (const typename E::KeyType& key : mEvaluator->getKeyFrames())
      writeKeyFrame(stream, key);
  stream.endArray();
  stream.endField();
  stream.endField();
  return stream;
}

namespace {

// What is left of a damaged key array, word by word up to its end, so that the fields and
// objects after it are read as written.
void skipRestOfArray(OvStream& stream)
{
  while (stream.isGood() && stream.readElementSeparator()) {
    std::streampos before;
    const bool placed = stream.getPosition(before) && before != std::streampos(-1);
    std::string word;
    stream >> word;
    std::streampos after;
    if (word.empty() || (placed && stream.getPosition(after) && after == before))
      return;
  }
}

} // namespace

template <class E> OvStream& OvKeyFrameController<E>::read(OvStream& stream)
{
  // Every version has the same fields.
  stream.readTypeVersion(*msType);
  OvController::read(stream);
  if (!stream.readField("evaluator"))
    return stream;
  mEvaluator.reset(new E());
  if (stream.readField("keyFrames")) {
    // An empty array is consumed whole by readArray and has no end left to read.
    if (stream.readArray()) {
      // A bad number is reported by the stream and not consumed: a key that was not read
      // whole ends the array unstored, or a key would keep fields of no record and the same
      // bad item would be read again forever.
      bool more = true;
      while (more) {
        typename E::KeyType key;
        bool whole = false;
        more = readKeyFrame(stream, key, &whole);
        if (!whole || !stream.isGood()) {
          OvException::create("OvKeyFrameController::read(): a key record that was not read whole ends the keys.");
          // A record that the end of the array cut leaves nothing of the array to pass over.
          if (more)
            skipRestOfArray(stream);
          break;
        }
        mEvaluator->addKeyFrame(key);
      }
      stream.endArray();
    }
    stream.endField();
  }
  stream.endField();
  return stream;
}

OV_CLASS_TEMPLATE_DEFINITION((class E), (OvKeyFrameController<E>), OvKeyFrameControllerName<E>::cName, OvController, 0)
{
  initializeExports();
  msType->setObjectFactoryMethod(&OvKeyFrameController::factory);
}

template <class E> void OvKeyFrameController<E>::initializeExports()
{
  typedef OvKeyFrameController* (*OvCreateWithTarget)(OvObject*, const std::string&, E*);
  typedef OvKeyFrameController* (*OvCreateWithEvaluator)(E*);
  msType->pushConstructor("OvKeyFrameController",
                          createStaticMethod(static_cast<OvCreateWithTarget>(&OvKeyFrameController::internalCreate)));
  msType->pushConstructor("OvKeyFrameController", createStaticMethod(static_cast<OvCreateWithEvaluator>(
                                                      &OvKeyFrameController::internalCreate)));
}

template <class E> OvObject* OvKeyFrameController<E>::factory()
{
  return new OvKeyFrameController();
}

template <class E> OvKeyFrameController<E>* OvKeyFrameController<E>::internalCreate(E* evaluator)
{
  return new OvKeyFrameController(evaluator);
}

template <class E>
OvKeyFrameController<E>* OvKeyFrameController<E>::internalCreate(OvObject* target, const std::string& attribute,
                                                                 E* evaluator)
{
  return new OvKeyFrameController(target, attribute, evaluator);
}

template class OvKeyFrameController<OvCircularEvaluator<float, float>>;
template class OvKeyFrameController<OvCircularEvaluator<double, float>>;
template class OvKeyFrameController<OvCubicEvaluator<float, float>>;
template class OvKeyFrameController<OvCubicEvaluator<double, float>>;
template class OvKeyFrameController<OvCubicEvaluator<OvVec2<float>, float>>;
template class OvKeyFrameController<OvCubicEvaluator<OvVec3<float>, float>>;
template class OvKeyFrameController<OvKochanekEvaluator<float, float>>;
template class OvKeyFrameController<OvKochanekEvaluator<double, float>>;
template class OvKeyFrameController<OvKochanekEvaluator<OvVec2<float>, float>>;
template class OvKeyFrameController<OvKochanekEvaluator<OvVec3<float>, float>>;
template class OvKeyFrameController<OvKochanekEvaluator<OvVec3<double>, float>>;
template class OvKeyFrameController<OvKochanekEvaluator<OvColor, float>>;
template class OvKeyFrameController<OvLinearEvaluator<float, float>>;
template class OvKeyFrameController<OvLinearEvaluator<double, float>>;
template class OvKeyFrameController<OvLinearEvaluator<OvVec2<float>, float>>;
template class OvKeyFrameController<OvLinearEvaluator<OvVec3<float>, float>>;
template class OvKeyFrameController<OvLinearEvaluator<OvVec3<double>, float>>;
template class OvKeyFrameController<OvLinearEvaluator<OvColor, float>>;
template class OvKeyFrameController<OvQuaternionSlerpEvaluator<float, float>>;
template class OvKeyFrameController<OvQuaternionSlerpEvaluator<double, float>>;
template class OvKeyFrameController<OvStepEvaluator<int, float>>;
template class OvKeyFrameController<OvStepEvaluator<float, float>>;
template class OvKeyFrameController<OvStepEvaluator<double, float>>;
template class OvKeyFrameController<OvStepEvaluator<OvQuat<float>, float>>;
template class OvKeyFrameController<OvStepEvaluator<OvQuat<double>, float>>;
template class OvKeyFrameController<OvStepEvaluator<OvVec2<float>, float>>;
template class OvKeyFrameController<OvStepEvaluator<OvVec3<float>, float>>;
template class OvKeyFrameController<OvStepEvaluator<bool, float>>;

} // namespace OvFoundation
