#pragma once

#include "OvSceneExport.h"
#include "ObjectPackage/OvAssert.h"

#include "MathPackage/OvPlane.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObject.h"

#include <limits>
#include <list>
#include <vector>

namespace OvScene {

class OvGroupNode;
class OvNodeInterface;

// Scatters objects over a region: processPlant samples a polygon on a jittered grid of the
// density, drops each sample on the supports along the normal of the polygon's mean plane (on
// the plane itself without supports), rejects samples too steep for the slope constraint or
// within one step of earlier runs' plantings, and records a planted element (object chosen
// from the plantable ones, point, ground normal) for each one kept. Nothing is put into the
// scene. Objects, supports and group node are pointed at, not owned. Jitter and object choice
// draw from the process-wide 15-bit generator, which the planter never seeds. Rendering or
// main thread only (picking walks the supports).
class OV_SCENE_API OvPlanter : public OvFoundation::OvObject
{
public:
  struct OV_SCENE_API OvPlantedElement
  {
    explicit OvPlantedElement(const OvFoundation::OvObject* plantedObject = nullptr,
                              const OvFoundation::OvVec3<double>& at = OvFoundation::OvVec3<double>(
                                  std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::quiet_NaN()),
                              const OvFoundation::OvVec3<double>& ground = OvFoundation::OvVec3<double>(
                                  std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::quiet_NaN()))
      : object(plantedObject)
      , position(at)
      , normal(ground)
    {
    }
    // The rotation that brings `up` onto the normal; the identity for an invalid or null
    // vector or an angle of zero. Opposite vectors turn by a half turn about the part of
    // (1, 1, 1) - up orthogonal to up.
    OvFoundation::OvQuat<double> getOrientation(const OvFoundation::OvVec3<double>& up) const;

    const OvFoundation::OvObject* object;
    OvFoundation::OvVec3<double> position;
    OvFoundation::OvVec3<double> normal;
  };

  OvPlanter();
  OvPlanter(const OvPlanter& other);
  OvPlanter& operator=(const OvPlanter& other);
  ~OvPlanter() override;

  unsigned int getNbPlantableObjects() const { return unsigned(mPlantableObjects.size()); }
  // The index given to get and set must be below the count (asserted).
  const OvFoundation::OvObject* getPlantableObject(unsigned int index) const
  {
    OV_ASSERT(index < mPlantableObjects.size(), "OvPlanter::getPlantableObject: the index must be below the count");
    return mPlantableObjects[index];
  }
  void setPlantableObject(OvFoundation::OvObject* object, unsigned int index)
  {
    OV_ASSERT(index < mPlantableObjects.size(), "OvPlanter::setPlantableObject: the index must be below the count");
    mPlantableObjects[index] = object;
  }
  // Before index, or appended from the count on.
  void insertPlantableObject(OvFoundation::OvObject* object, unsigned int index);
  // Nothing past the count; with destroy, a non-null entry is destroyed first.
  void removePlantableObject(unsigned int index, bool destroy);

  unsigned int getNbSupports() const { return unsigned(mSupports.size()); }
  // The index given to get, edit and set must be below the count (asserted).
  const OvNodeInterface* getSupport(unsigned int index) const
  {
    OV_ASSERT(index < mSupports.size(), "OvPlanter::getSupport: the index must be below the count");
    return mSupports[index];
  }
  OvNodeInterface* editSupport(unsigned int index)
  {
    OV_ASSERT(index < mSupports.size(), "OvPlanter::editSupport: the index must be below the count");
    return mSupports[index];
  }
  void setSupport(OvNodeInterface* support, unsigned int index)
  {
    OV_ASSERT(index < mSupports.size(), "OvPlanter::setSupport: the index must be below the count");
    mSupports[index] = support;
  }
  void insertSupport(OvNodeInterface* support, unsigned int index);
  void removeSupport(unsigned int index);
  void clearSupports() { mSupports.clear(); }

  double getDensity() const { return mDensity; }
  // Stored as given; processPlant refuses a density it cannot sample.
  void setDensity(double density) { mDensity = density; }
  const OvFoundation::OvVec3<double>& getNormalConstraintAxis() const { return mNormalConstraintAxis; }
  // Normalised unless null (no constraint).
  void setNormalConstraintAxis(const OvFoundation::OvVec3<double>& axis);
  double getNormalConstraintCeil() const { return mNormalConstraintCeil; }
  // Stored as fmod(|angle|, pi); 0 is no constraint.
  void setNormalConstraintCeil(double angle);
  void setNormalConstraint(const OvFoundation::OvVec3<double>& axis, double angle);
  // Not owned; while set, processPlant appends diagnostic markers under it (small spheres on
  // transform nodes): blue at each polygon point, green at its projection in plane
  // coordinates, red at the corners of the projected box. The planter never removes them.
  void setGroupNode(OvGroupNode* group) { mGroupNode = group; }

  // One run over the polygon; true when it planted at least one element (appended as one
  // vector of the list). False, with a report, for a density that is not positive and finite
  // or that would give a grid that does not advance or exceeds 2^31 samples; false without
  // one for a polygon without a plane or when no sample survives.
  bool processPlant(const std::vector<OvFoundation::OvVec3<double>>& polygon);
  const std::list<std::vector<OvPlantedElement>>& getPlantedElements() const { return mPlantedElements; }
  std::list<std::vector<OvPlantedElement>>& editPlantedElements() { return mPlantedElements; }
  void clearPlantedElements() { mPlantedElements.clear(); }

  static OvPlanter* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvPlanter*>(object); }
  OV_CLASS_REGISTRATION(OvPlanter)

  enum OvPlaneEstimationAlgo : int32_t
  {
    ePseudoInverse = 0,
    eBruteForce = 1
  };

  // By the number of points: the null plane below three, the plane through three, and for
  // four or more the least-squares fit (ePseudoInverse) or the plane through the triple of
  // points of least mean squared distance (eBruteForce, fourth power of the count). The null
  // plane for another algorithm or when every triple is collinear.
  static OvFoundation::OvPlane<double> estimatePlane(const std::vector<OvFoundation::OvVec3<double>>& points,
                                                     OvPlaneEstimationAlgo algo);
  // The mean squared signed distance of the points; +infinity for a plane without a valid
  // normal.
  static double computeMSE(const OvFoundation::OvPlane<double>& plane,
                           const std::vector<OvFoundation::OvVec3<double>>& points);
  // The winding angle of the outline about the point exceeds a quarter turn, whatever the
  // outline's winding; false for an empty outline. A point on an edge is inside; one at a
  // vertex (within the null length of it) is inside when the corner there is at least a
  // right angle.
  static bool isPointInsidePolygon(const std::vector<OvFoundation::OvVec2<double>>& polygon,
                                   const OvFoundation::OvVec2<double>& point);

private:
  std::list<std::vector<OvPlantedElement>> mPlantedElements;
  std::vector<OvNodeInterface*> mSupports;
  OvFoundation::OvVec3<double> mNormalConstraintAxis = OvFoundation::OvVec3<double>(0.0, 0.0, 0.0);
  double mNormalConstraintCeil = 0.0;
  std::vector<OvFoundation::OvObject*> mPlantableObjects;
  double mDensity = 1.0;
  OvGroupNode* mGroupNode = nullptr;

  static OvFoundation::OvPlane<double> estimatePlaneBrute(const std::vector<OvFoundation::OvVec3<double>>& points);
  static OvFoundation::OvPlane<double> estimatePlanePseudoInv(const std::vector<OvFoundation::OvVec3<double>>& points);
};

} // namespace OvScene
