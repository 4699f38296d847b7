#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "AnimationPackage/OvController.h"
#include "MathPackage/OvVec2.h"
#include "OvFoundationExport.h"

#include <memory>
#include <string>

namespace OvFoundation {

class OvColor;
class OvStream;
class OvType;
template <class T> class OvQuat;
template <class T> class OvVec3;
template <class T, class TimeT> class OvCircularEvaluator;
template <class T, class TimeT> class OvCubicEvaluator;
template <class T, class TimeT> class OvKochanekEvaluator;
template <class T, class TimeT> class OvLinearEvaluator;
template <class T, class TimeT> class OvQuaternionSlerpEvaluator;
template <class T, class TimeT> class OvStepEvaluator;

// The controller that animates one attribute from key frames: it owns one evaluator of
// class E and, on each update, writes the evaluator's value at the given local time into
// the attribute its target and path resolve to.
//
// The library instantiates it for exactly 28 evaluator classes, each a reflected class of
// its own registered under a composed name ("OvFloatLinearController",
// "OvVec3dKochanekController", ...) with a factory and two reflected constructors named
// "OvKeyFrameController": (target, attribute path, evaluator) and (evaluator). Other code
// meets the instances through their registered names and as controllers of sequences.
//
// The evaluator is owned alone and may be missing: a controller without one writes nothing,
// has no time range, saves an empty key list and is copied without an evaluator.
template <class E> class OV_FOUNDATION_API OvKeyFrameController : public OvController
{
public:
  // No target, an empty path; the controller takes the evaluator.
  explicit OvKeyFrameController(E* evaluator = nullptr);
  // Resolves the path at once, then takes the evaluator.
  OvKeyFrameController(OvObject* target, const std::string& attribute, E* evaluator);
  // The copy owns a new evaluator with copies of the keys (none when the source has none).
  OvKeyFrameController(const OvKeyFrameController& other);
  OvKeyFrameController& operator=(const OvKeyFrameController& other);
  // Deletes the evaluator.
  ~OvKeyFrameController() override;

  // Null for a null object and for an object of another class, another instance included.
  static OvKeyFrameController* cast(OvObject* object);

  // A new controller of this instance with the same target, path and enabled flag and a
  // new evaluator holding copies of the keys in stored order.
  OvController* clone() const override;
  // The double-precision counterpart for the single-precision linear and Kochanek-Bartels
  // controllers over float and OvVec3<float> and the slerp controller over OvQuat<float>,
  // with every value widened exactly; a copy for their double-precision counterparts; for
  // every other instance `clone()`.
  OvController* cloneReal() const override;
  // When enabled, with an evaluator that holds keys and a resolved attribute: the
  // evaluator's value at the time, as it is, through the attribute's setter (index 0).
  // Nothing is reported.
  void update(float time) override;
  // The times of the first and the last key in time order (a time that is no number counts
  // as the last), whether or not the evaluator has sorted its keys yet. (-1, -1) without an
  // evaluator or without keys.
  OvVec2<float> getTimeRange() const override;
  // Sorts the keys by time, then moves every key time t to t * s + (start - t0), s being
  // (end - start) / (t1 - t0) for the current range (t0, t1). False, and nothing changes,
  // without an evaluator, with fewer than two keys, for a range that does not satisfy
  // 0 <= start < end with a finite end, for a current range that has no length (all keys
  // at one time: no scale maps it onto the new one), and for a scale that overflows or
  // rounds to 0.
  bool setTimeRange(const OvVec2<float>& range) override;

  const E* getEvaluator() const { return mEvaluator.get(); }
  E* editEvaluator() { return mEvaluator.get(); }
  // Deletes the held evaluator when it is another one, keeps `evaluator`, then resolves the
  // attribute again in every case.
  void setEvaluator(E* evaluator);

  OV_CLASS_REGISTRATION(OvKeyFrameController)

protected:
  OvStream& write(OvStream& stream) const override;
  OvStream& read(OvStream& stream) override;

  OV_FOUNDATION_NO_EXPORT static void initializeExports();

private:
  // Reached through the type alone (its factory and reflected constructors): not exported.
  OV_FOUNDATION_NO_EXPORT static OvObject* factory();
  OV_FOUNDATION_NO_EXPORT static OvKeyFrameController* internalCreate(E* evaluator);
  OV_FOUNDATION_NO_EXPORT static OvKeyFrameController* internalCreate(OvObject* target, const std::string& attribute,
                                                                      E* evaluator);

  std::unique_ptr<E> mEvaluator;
};

OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvCircularEvaluator<float, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvCircularEvaluator<double, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvCubicEvaluator<float, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvCubicEvaluator<double, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvCubicEvaluator<OvVec2<float>, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvCubicEvaluator<OvVec3<float>, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvKochanekEvaluator<float, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvKochanekEvaluator<double, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvKochanekEvaluator<OvVec2<float>, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvKochanekEvaluator<OvVec3<float>, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvKochanekEvaluator<OvVec3<double>, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvKochanekEvaluator<OvColor, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvLinearEvaluator<float, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvLinearEvaluator<double, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvLinearEvaluator<OvVec2<float>, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvLinearEvaluator<OvVec3<float>, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvLinearEvaluator<OvVec3<double>, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvLinearEvaluator<OvColor, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvQuaternionSlerpEvaluator<float, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvQuaternionSlerpEvaluator<double, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvStepEvaluator<int, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvStepEvaluator<float, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvStepEvaluator<double, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvStepEvaluator<OvQuat<float>, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvStepEvaluator<OvQuat<double>, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvStepEvaluator<OvVec2<float>, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvStepEvaluator<OvVec3<float>, float>>;
OV_FOUNDATION_EXTERN_TEMPLATE OvKeyFrameController<OvStepEvaluator<bool, float>>;

} // namespace OvFoundation
