#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvApplicationExport.h"
#include "FieldPackage/OvField.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvDestroyingPointer.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSignal2.h"
#include "ObjectPackage/OvURL.h"

#include <QColor>
#include <QRegExp>

#include <map>
#include <string>
#include <vector>

namespace OvFoundation {
class OvDynamicAttribute;
class OvDynamicObject;
} // namespace OvFoundation

namespace OvGraphics {
class OvFontFormat;
} // namespace OvGraphics

namespace OvApplication {

// The theming model of the user interface: named colour, font, integer, float and string
// parameters, on the root object or grouped in categories, stored as an object text file.
// The set wraps one dynamic object (owned): categories are its components, parameters are
// dynamic attributes with their editing hints in the attributes' metadata. Every change of
// the root, of a value or of a category emits the set's modification signal once.
//
// Parameter and category names may not hold any of "$+*.() ", which the style-sheet
// template language uses; display names are free. An empty category names the root.
// Failures give false, null or an empty field and leave the set as it was; nothing is
// reported. The class must be initialised (library start-up) before a set is created.
// GUI thread only.
class OV_APPLICATION_API OvStyleParameters : public OvFoundation::OvObject
{
public:
  typedef OvFoundation::OvSignal2<OvStyleParameters*, const OvFoundation::OvURL&> OvFileSignal;

  // A new set whose root is a new dynamic object named `name`; owned by the caller, ended
  // with destroy().
  static OvStyleParameters* create(const std::string& name);
  // As above, then loaded from the URL; null when the load fails.
  static OvStyleParameters* create(const std::string& name, const OvFoundation::OvURL& url);
  void destroy() override;
  static OvStyleParameters* cast(OvFoundation::OvObject* object);

  const OvFoundation::OvDynamicObject* getObject() const { return mObject.get(); }
  OvFoundation::OvDynamicObject* editObject() { return mObject.get(); }
  // Destroys the current root and takes this one (null allowed); announced as a change of
  // "Object".
  void setObject(OvFoundation::OvDynamicObject* object);

  bool insertParamsCategory(const std::string& name, const std::string& displayName);
  bool categoryExists(const std::string& name) const;
  // Detaches the category without destroying it.
  bool removeParamsCategory(const std::string& name);

  bool insertColorParam(const std::string& name, const std::string& displayName, const OvFoundation::OvColor& color,
                        bool hasAlpha, bool trackEditor, bool display, const std::string& category);
  // A null font is refused. The parameter holds the shared format itself; the set takes no
  // reference on it.
  bool insertFontParam(const std::string& name, const std::string& displayName, const OvGraphics::OvFontFormat* font,
                       bool advancedFontEditor, bool display, const std::string& category);
  bool insertStringParam(const std::string& name, const std::string& displayName, const std::string& value,
                         bool display, const std::string& category);
  // T is int ("Int") or float ("Float"); the range goes into the metadata only when
  // minimum < maximum.
  template <typename T>
  bool insertNumericParam(const std::string& name, const std::string& displayName, T value, T minimum, T maximum,
                          bool display, const std::string& category);
  bool removeParam(const std::string& name, const std::string& category);

  // The parameter `name` of the category `category` (in that order), as a copy; an empty
  // field when the root, the category or the parameter is missing.
  OvFoundation::OvField getParamValueByName(const std::string& name, const std::string& category) const;
  void setParamValue(const OvFoundation::OvField& value, const std::string& name, const std::string& category);

  // "Color", "Float", "Font", "Int", "String", in name order.
  static std::vector<std::string> getSupportedTypes();
  // The registered default of the type, an empty field for an unknown name.
  static OvFoundation::OvField findSupportedType(const std::string& typeName);
  // Opaque white over a background whose luminance is below 128, else opaque black.
  static QColor getContrastBWColor(const QColor& background);

  // The URL is kept even when the load fails; a failed load keeps the current root.
  bool load(const OvFoundation::OvURL& url);
  bool save(const OvFoundation::OvURL& url);
  bool save();
  const OvFoundation::OvURL& getURL() const override { return mURL; }

  // Emitted after a successful load and a successful save.
  OvFileSignal loadedSignal;
  OvFileSignal savedSignal;

  OV_CLASS_REGISTRATION(OvStyleParameters)
  OV_CLASS_SIGNALS(OvStyleParameters)

protected:
  OvStyleParameters();
  ~OvStyleParameters() override;

  virtual void objectModifiedSlot(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                                  const std::string& name, unsigned index);
  virtual void objectComponentModifiedSlot(const OvFoundation::OvObject* object,
                                           OvFoundation::OvObjectModificationType type, const std::string& name,
                                           unsigned index);

  OvFoundation::OvDynamicAttribute* insertParam(const std::string& name, const std::string& displayName,
                                                const OvFoundation::OvField& value, const std::string& category,
                                                const std::string& metaData, bool display);
  static OvFoundation::OvDynamicAttribute* insertParam(OvFoundation::OvDynamicObject* object, const std::string& name,
                                                       const OvFoundation::OvField& value, const std::string& metaData);

  static void customInitialize();
  static void customFinalize();

private:
  static OvFoundation::OvObject* factory();
  static float computeColorLuminance(const QColor& color);
  // The object holding the category's parameters: the root for an empty name; null when
  // missing.
  OvFoundation::OvObject* findCategoryObject(const std::string& category) const;
  bool isValidName(const std::string& name) const;
  void announceChange();

  OvFoundation::OvDestroyingPointer<OvFoundation::OvDynamicObject> mObject;
  OvFoundation::OvURL mURL;
  QRegExp mNameRule;

  static std::map<std::string, OvFoundation::OvField> msSupportedParameterTypes;
  // Arial, 11 points, textured, neither italic nor bold; referenced by the class.
  static OvGraphics::OvFontFormat* msDefaultFontFormat;
};

extern template OV_APPLICATION_API bool OvStyleParameters::insertNumericParam<int>(const std::string&,
                                                                                   const std::string&, int, int, int,
                                                                                   bool, const std::string&);
extern template OV_APPLICATION_API bool OvStyleParameters::insertNumericParam<float>(const std::string&,
                                                                                     const std::string&, float, float,
                                                                                     float, bool, const std::string&);

} // namespace OvApplication
