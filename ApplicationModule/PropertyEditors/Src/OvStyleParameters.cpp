/*
 * Holds a named set of style parameters as dynamic attributes on one root object, where parameters
 * without a category sit on the root itself and a category is a component of that root. Typed
 * insert methods build metadata text, then pass through two general insertParam overloads that
 * check the name, pick the owner and add the attribute. Signals from the root and its components
 * are funnelled into one modified signal on the set, so setObject must keep the connections in
 * step with the root. Loading checks a whole file before replacing the root, and saving writes the
 * root to the last URL used. The class-wide table of supported types exists between
 * customInitialize and customFinalize.
 */
#include "PropertyEditors/OvStyleParameters.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "FontPackage/OvFontFormat.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicAttributeWithSignal.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvThreadReportWatch.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvMetaDataHelper.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvIOManager.h"

namespace OvApplication {

using OvFoundation::OvComponent;
using OvFoundation::OvDynamicAttribute;
using OvFoundation::OvDynamicObject;
using OvFoundation::OvField;
using OvFoundation::OvMetaDataHelper;
using OvFoundation::OvObject;
using OvFoundation::OvObjectModificationType;
using OvFoundation::OvSignal;
using OvFoundation::OvURL;

// Maps a type name to a sample field. findSupportedType returns the sample, while isParameterValue
// uses its runtime type to accept or refuse loaded values. While the map is empty, load() refuses
// non-font values, but fonts still pass because they are recognised without it.
std::map<std::string, OvField> OvStyleParameters::msSupportedParameterTypes;
OvGraphics::OvFontFormat* OvStyleParameters::msDefaultFontFormat = nullptr;

namespace {
// The default format's class-wide reference, from customInitialize to customFinalize; its last
// release ends the format.
OvFoundation::OvRCPointer<OvGraphics::OvFontFormat> gDefaultFontFormatHolder;
} // namespace

namespace {

// Both slot methods share this signature, so one typedef serves the root and the components. A
// disconnect builds a new slot from the same object and method as the connect, so the two must
// name the same method.
typedef OvFoundation::OvSlot4<OvStyleParameters, const OvObject*, OvObjectModificationType, const std::string&,
                              unsigned>
    OvModifiedSlot;

// The characters of the style-sheet template syntax.
const char* const cForbiddenNameCharacters = "$+*.() ";

// Builds a character class that matches one forbidden character anywhere in a name, here "[$+*.()
// ]". Inside brackets the characters $ + * . ( ) are literal and need no escape. Backslash and
// caret would not be literal everywhere, so they are escaped, backslash first so that the one
// added for the caret is not doubled.
QString buildNameRule()
{
  QString characters = QString::fromLatin1(cForbiddenNameCharacters);
  characters.replace(QLatin1String("\\"), QLatin1String("\\\\"));
  characters.replace(QLatin1String("^"), QLatin1String("\\^"));
  return QLatin1Char('[') + characters + QLatin1Char(']');
}

// Whether the value is one a parameter can hold: a value of one of the parameter types, a
// font being any object field that holds a font format.
bool isParameterValue(const OvField& value, const std::map<std::string, OvField>& types)
{
  // An empty field has no type to compare. It is also what a value of an unknown type reads as, so
  // it is refused before the other tests.
  if (value.isEmpty())
    return false;
  bool isObject = false;
  const OvObject* object = value.toOvObject(&isObject);
  // Object fields are settled here and never reach the table: a null object or one of another
  // class fails the cast, and any font format passes whatever its settings.
  if (isObject)
    return dynamic_cast<const OvGraphics::OvFontFormat*>(object) != nullptr;
  // Types are compared for equality with no conversion, so a value must have exactly the type of
  // one of the samples.
  for (const auto& entry : types)
    if (!entry.second.isEmpty() && entry.second.getRTTIType() == value.getRTTIType())
      return true;
  return false;
}

// The first parameter of the object (named as a template names it) whose value no parameter
// can hold: a value of an unknown type, of a type the parameters do not take, a list of
// values, or a font that is not there. Empty when every parameter holds a parameter value.
std::string findForeignParameter(const OvDynamicObject& object, const std::string& prefix,
                                 const std::map<std::string, OvField>& types)
{
  OvObject::OvNamedAttributeVector attributes;
  object.getAllDynamicAttributes(attributes);
  for (const auto& entry : attributes) {
    const OvFoundation::OvAttributeInterface* attribute = entry.second;
    OvField value;
    // The tests run from left to right: the pointer is checked before it is used, and the value is
    // read before it is judged. The first failure ends the search. With the prefix "Text->" and a
    // bad attribute "Size", the result is "Text->Size"; for the root the prefix is empty and the
    // result is "Size".
    if (attribute == nullptr || attribute->getType() != OvFoundation::OvAttributeInterface::eSingleAttribute ||
        !attribute->getValue(&object, value, 0) || !isParameterValue(value, types))
      return prefix + entry.first;
  }
  return std::string();
}

} // namespace

// ---------------------------------------------------------------------------------------
// Life

OvStyleParameters::OvStyleParameters()
  : mNameRule(buildNameRule(), Qt::CaseSensitive)
{
}

// After destroy() the root is already null and setObject returns at once, so the second call does
// nothing. When the set ends without destroy(), this call disconnects the slots, which would
// otherwise point to a dead object.
OvStyleParameters::~OvStyleParameters()
{
  setObject(nullptr);
}

// Gives the set an empty root at once, so parameters and categories can be inserted straight away;
// without a root the insert methods fail. The name goes to the root object, not to the set.
OvStyleParameters* OvStyleParameters::create(const std::string& name)
{
  OvStyleParameters* parameters = new OvStyleParameters();
  OvDynamicObject* root = OvDynamicObject::create();
  root->setName(name);
  parameters->setObject(root);
  return parameters;
}

// Returns null when the file cannot be taken, having destroyed the half-made set. The name belongs
// to a provisional root that load() replaces with the one read from the file, so it does not carry
// over to the loaded parameters.
OvStyleParameters* OvStyleParameters::create(const std::string& name, const OvURL& url)
{
  OvStyleParameters* parameters = create(name);
  if (!parameters->load(url)) {
    parameters->destroy();
    return nullptr;
  }
  return parameters;
}

// Lets go of the root before the base class ends the set, so that no signal from the root or its
// categories arrives during the rest of the destruction.
void OvStyleParameters::destroy()
{
  setObject(nullptr);
  OvObject::destroy();
}

OvStyleParameters* OvStyleParameters::cast(OvObject* object)
{
  return dynamic_cast<OvStyleParameters*>(object);
}

// The type's object factory has no name to give, so the set starts with an unnamed, empty root.
OvObject* OvStyleParameters::factory()
{
  return create(std::string());
}

// Reports every change as a modification of the class attribute "Object", the name under which the
// root is registered. A listener learns that something in the set changed, not which parameter or
// category did.
void OvStyleParameters::announceChange()
{
  modifiedSignal(this, OvFoundation::eAttributeModified, "Object", 0);
}

// Swaps the root and moves the signal connections with it. Setting the current root again does
// nothing and announces nothing. Setting null releases the old root silently, since the
// announcement belongs to the branch with a new root.
void OvStyleParameters::setObject(OvDynamicObject* object)
{
  if (object == mObject.get())
    return;
  if (mObject != nullptr) {
    // Disconnection comes before the release: the root may be held elsewhere and live on, and it
    // would then keep calling this set. The components are reached through the root, so they too
    // must be disconnected while it is still held.
    mObject->editModifiedSignal().disconnect(OvModifiedSlot(this, &OvStyleParameters::objectModifiedSlot));
    for (unsigned i = 0; i < mObject->getNbComponents(); ++i)
      mObject->getComponent(i)->editModifiedSignal().disconnect(
          OvModifiedSlot(this, &OvStyleParameters::objectComponentModifiedSlot));
    mObject.reset();
  }
  mObject.reset(object);
  if (mObject != nullptr) {
    // Components already present are connected here, because the root reports later additions but
    // not those made before it was handed over. The announcement follows, so a listener that edits
    // the new root in response is heard.
    mObject->editModifiedSignal().connect(OvModifiedSlot(this, &OvStyleParameters::objectModifiedSlot));
    for (unsigned i = 0; i < mObject->getNbComponents(); ++i)
      mObject->getComponent(i)->editModifiedSignal().connect(
          OvModifiedSlot(this, &OvStyleParameters::objectComponentModifiedSlot));
    announceChange();
  }
}

// ---------------------------------------------------------------------------------------
// Change propagation

void OvStyleParameters::objectModifiedSlot(const OvObject* object, OvObjectModificationType type,
                                           const std::string& name, unsigned /*index*/)
{
  if (object == nullptr)
    return;
  // Keeps the component connections in step when categories come and go after setObject. The
  // component is looked up by name, so on removal this works while it is still attached to the
  // root; if it is not found, the change is still announced.
  if (type == OvFoundation::eComponentAdded || type == OvFoundation::eComponentRemoving) {
    OvComponent* component = object->getComponentByName(name);
    if (component != nullptr) {
      if (type == OvFoundation::eComponentAdded)
        component->editModifiedSignal().connect(OvModifiedSlot(this, &OvStyleParameters::objectComponentModifiedSlot));
      else
        component->editModifiedSignal().disconnect(
            OvModifiedSlot(this, &OvStyleParameters::objectComponentModifiedSlot));
    }
  }
  announceChange();
}

void OvStyleParameters::objectComponentModifiedSlot(const OvObject* /*object*/, OvObjectModificationType /*type*/,
                                                    const std::string& /*name*/, unsigned /*index*/)
{
  announceChange();
}

// ---------------------------------------------------------------------------------------
// Categories and parameters

bool OvStyleParameters::isValidName(const std::string& name) const
{
  // An empty name could never be referenced from a style-sheet template (an empty reference
  // names nothing).
  if (name.empty())
    return false;
  // A name is valid when the search finds nothing, which gives -1. "Line_Width" gives -1 and
  // passes; "Line.Width" matches at index 4 and is refused. The name is read as UTF-8.
  return mNameRule.indexIn(QString::fromUtf8(name.c_str(), static_cast<int>(name.size()))) < 0;
}

// An empty category stands for the root, so callers treat uncategorised parameters and categories
// alike. Null means there is no root or no component of that name.
OvObject* OvStyleParameters::findCategoryObject(const std::string& category) const
{
  if (mObject == nullptr)
    return nullptr;
  if (category.empty())
    return mObject.get();
  return mObject->getComponentByName(category);
}

// Builds the category completely before attaching it, so it arrives on the root with its metadata
// in place. Returns false for a missing root, an invalid name or a component the root does not
// accept.
bool OvStyleParameters::insertParamsCategory(const std::string& name, const std::string& displayName)
{
  if (mObject == nullptr || !isValidName(name))
    return false;
  OvComponent* component = OvComponent::cast(OvObject::create(*OvComponent::msType));
  if (component == nullptr)
    return false;
  component->setName(name);
  std::string metaData;
  // The metadata for the category's own "QmlBinding" attribute: hidden from display, and carrying
  // the category's display name when there is one. An empty display name is left out, as for
  // parameters.
  OvMetaDataHelper::setBooleanValue(metaData, "display", false);
  if (!displayName.empty())
    OvMetaDataHelper::setStringValue(metaData, "display_name", displayName);
  // Goes through the lower overload, which needs no root lookup. The component is not connected
  // yet, so this insertion is not announced as a change of the set.
  insertParam(component, "QmlBinding", OvField(int(1)), metaData);
  // Until the root accepts the component it belongs to this method, which must destroy it on
  // refusal.
  if (!mObject->addComponent(component)) {
    component->destroy();
    return false;
  }
  component->editModifiedSignal().connect(OvModifiedSlot(this, &OvStyleParameters::objectComponentModifiedSlot));
  return true;
}

bool OvStyleParameters::categoryExists(const std::string& name) const
{
  return mObject != nullptr && mObject->getComponentByName(name) != nullptr;
}

// Removing a category takes its parameters with it. The explicit lookup makes an unknown name
// return false without touching the root.
bool OvStyleParameters::removeParamsCategory(const std::string& name)
{
  if (mObject == nullptr || mObject->getComponentByName(name) == nullptr)
    return false;
  // Nothing else holds a detached category: it ends with its removal.
  return mObject->removeComponentByName(name, true);
}

// The step that the other inserts end in. It does not overwrite: an existing attribute of that
// name gives null and keeps its value. The name rule is not applied here, so callers that take
// names from outside check them first.
OvDynamicAttribute* OvStyleParameters::insertParam(OvDynamicObject* object, const std::string& name,
                                                   const OvField& value, const std::string& metaData)
{
  if (object == nullptr || object->hasAttribute(name))
    return nullptr;
  // The attribute is complete, metadata included, before it is added, so whoever is told of the
  // addition can already read it. If the object refuses it, it is deleted here; otherwise the
  // returned pointer is for use, not for the caller to delete.
  OvDynamicAttribute* attribute = new OvFoundation::OvDynamicAttributeWithSignal(object, name, value, false, false);
  if (!metaData.empty())
    attribute->setMetaData(metaData);
  if (!object->addAttribute(attribute)) {
    delete attribute;
    return nullptr;
  }
  return attribute;
}

// Completes the caller's metadata with the display settings and chooses the owner. A category must
// have been inserted beforehand: an unknown one gives null and is not created on the way.
OvDynamicAttribute* OvStyleParameters::insertParam(const std::string& name, const std::string& displayName,
                                                   const OvField& value, const std::string& category,
                                                   const std::string& metaData, bool display)
{
  if (mObject == nullptr || !isValidName(name))
    return nullptr;
  std::string text = metaData;
  // An entry with an empty value would make the whole metadata text unreadable.
  if (!displayName.empty())
    OvMetaDataHelper::setStringValue(text, "display_name", displayName);
  // Written only to hide a parameter; a displayed one carries no "display" entry.
  if (!display)
    OvMetaDataHelper::setBooleanValue(text, "display", false);
  // Root parameters are marked with the category "none" in their metadata. For the others the
  // owning component is the category, and no entry is written.
  if (category.empty()) {
    OvMetaDataHelper::setStringValue(text, "category", "none");
    return insertParam(mObject.get(), name, value, text);
  }
  OvComponent* component = mObject->getComponentByName(category);
  if (component == nullptr)
    return nullptr;
  return insertParam(component, name, value, text);
}

// "has_alpha" is written only when alpha is off, while "track_editor" is written either way. An
// opaque, tracked colour with a display name and no category ends up with has_alpha false,
// track_editor true, its display_name and category none.
bool OvStyleParameters::insertColorParam(const std::string& name, const std::string& displayName,
                                         const OvFoundation::OvColor& color, bool hasAlpha, bool trackEditor,
                                         bool display, const std::string& category)
{
  std::string metaData;
  if (!hasAlpha)
    OvMetaDataHelper::setBooleanValue(metaData, "has_alpha", false);
  OvMetaDataHelper::setBooleanValue(metaData, "track_editor", trackEditor);
  return insertParam(name, displayName, OvField(color), category, metaData, display) != nullptr;
}

// A null font is refused here, because a field holding no font is one that load() would later
// reject as foreign, and with it the whole file.
bool OvStyleParameters::insertFontParam(const std::string& name, const std::string& displayName,
                                        const OvGraphics::OvFontFormat* font, bool advancedFontEditor, bool display,
                                        const std::string& category)
{
  if (font == nullptr)
    return false;
  std::string metaData;
  OvMetaDataHelper::setBooleanValue(metaData, "expandable", false);
  OvMetaDataHelper::setBooleanValue(metaData, "has_advanced_font_editor", advancedFontEditor);
  return insertParam(name, displayName, OvField(font), category, metaData, display) != nullptr;
}

bool OvStyleParameters::insertStringParam(const std::string& name, const std::string& displayName,
                                          const std::string& value, bool display, const std::string& category)
{
  return insertParam(name, displayName, OvField(value), category, std::string(), display) != nullptr;
}

// The range is written when minimum is below maximum, so passing equal bounds such as 0 and 0
// means no range. With 1 and 10 the metadata gets range_min 1 and range_max 10, both as doubles.
// The range is metadata only: the initial value is not clamped to it.
template <typename T>
bool OvStyleParameters::insertNumericParam(const std::string& name, const std::string& displayName, T value, T minimum,
                                           T maximum, bool display, const std::string& category)
{
  std::string metaData;
  if (minimum < maximum) {
    OvMetaDataHelper::setNumericValue(metaData, "range_min", double(minimum));
    OvMetaDataHelper::setNumericValue(metaData, "range_max", double(maximum));
  }
  return insertParam(name, displayName, OvField(value), category, metaData, display) != nullptr;
}

// The template body is in this source file, so other files can link only to the instances listed
// here, int and float. Another numeric type needs its own line.
template OV_APPLICATION_API bool OvStyleParameters::insertNumericParam<int>(const std::string&, const std::string&, int,
                                                                            int, int, bool, const std::string&);
template OV_APPLICATION_API bool OvStyleParameters::insertNumericParam<float>(const std::string&, const std::string&,
                                                                              float, float, float, bool,
                                                                              const std::string&);

// False covers a missing root, an unknown category and a parameter that could not be removed. With
// an empty category the search stays on the root and does not go into the categories.
bool OvStyleParameters::removeParam(const std::string& name, const std::string& category)
{
  OvDynamicObject* object = OvDynamicObject::cast(findCategoryObject(category));
  return object != nullptr && object->removeAttribute(name);
}

// An empty field is the answer for a missing root, category or parameter and for a failed read. In
// the last case a new field is returned, so nothing half-read gets out.
OvField OvStyleParameters::getParamValueByName(const std::string& name, const std::string& category) const
{
  OvField value;
  const OvObject* object = findCategoryObject(category);
  if (object == nullptr)
    return value;
  const OvFoundation::OvAttributeInterface* attribute = object->getAttribute(name);
  if (attribute == nullptr || !attribute->getValue(object, value, 0))
    return OvField();
  return value;
}

// Does nothing when the category or parameter is unknown; it never creates one. The value is
// passed on without a check against the supported types.
void OvStyleParameters::setParamValue(const OvField& value, const std::string& name, const std::string& category)
{
  OvObject* object = findCategoryObject(category);
  if (object == nullptr)
    return;
  const OvFoundation::OvAttributeInterface* attribute = object->getAttribute(name);
  if (attribute != nullptr)
    attribute->setValue(object, value, 0);
}

// ---------------------------------------------------------------------------------------
// Types and colours

std::vector<std::string> OvStyleParameters::getSupportedTypes()
{
  std::vector<std::string> names;
  for (const auto& entry : msSupportedParameterTypes)
    names.push_back(entry.first);
  return names;
}

// The returned field is a copy of the sample, usable as a starting value of that type. An unknown
// name gives an empty field.
OvField OvStyleParameters::findSupportedType(const std::string& typeName)
{
  auto found = msSupportedParameterTypes.find(typeName);
  return found != msSupportedParameterTypes.end() ? found->second : OvField();
}

// Weights the channels by how bright they look. The weights add up to 1, so the result stays
// within 0 to 255 like the channels; alpha is ignored. Pure green gives about 182, pure red about
// 54 and pure blue about 18.
float OvStyleParameters::computeColorLuminance(const QColor& color)
{
  float luminance = 0.7152f * float(color.green()) + 0.2126f * float(color.red());
  luminance = luminance + 0.0722f * float(color.blue());
  return luminance;
}

// Returns opaque white on dark backgrounds and opaque black from 128, the middle of the range,
// upwards. Pure red at about 54 gets white, pure green at about 182 gets black.
QColor OvStyleParameters::getContrastBWColor(const QColor& background)
{
  if (computeColorLuminance(background) < 128.0f)
    return QColor(255, 255, 255, 255);
  return QColor(0, 0, 0, 255);
}

// ---------------------------------------------------------------------------------------
// Files

bool OvStyleParameters::load(const OvURL& url)
{
  // Recorded before reading, and used again for the signal and by a later save() without an
  // argument.
  mURL = url;
  std::vector<OvObject*> objects;
  int result = -1;
  bool damaged = false;
  {
    // Unregistered as it ends (the handler's destructor), before the reports made below.
    // The object streams read on after a fault (a value they cannot read, a file that ends
    // early) and report it: a file read with a report is not the file that was written.
    OvFoundation::OvThreadReportWatch* watch =
        OvFoundation::OvThreadReportWatch::create(OvFoundation::OvThreadReportWatch::eNote);
    // The objects read are handed over in the vector; those not kept have to be destroyed by this
    // method.
    result =
        OvFoundation::OvIOManager::msDefaultInstance->loadObjects(url, objects, OvFoundation::OvLoadAttribute::null());
    damaged = watch->hasReports();
    watch->destroy();
  }
  if (result >= 0 && damaged) {
    // A file cut short or damaged reads in part: the values it lost would be missing from
    // the set, and a save would write the loss over the file. Nothing of it is taken.
    for (OvObject* object : objects)
      if (object != nullptr)
        object->destroy();
    OvFoundation::OvException::create("OvStyleParameters::load() : The file '" + url.getLocalPath() +
                                      "' is cut short or damaged; no parameter was taken from it.");
    return false;
  }
  // A negative result is a failed read, and an empty list is a file without objects. Both leave
  // the current root as it was.
  if (result < 0 || objects.empty())
    return false;
  // Only the first object is kept.
  for (size_t i = 1; i < objects.size(); ++i)
    if (objects[i] != nullptr)
      objects[i]->destroy();
  OvDynamicObject* root = OvDynamicObject::cast(objects[0]);
  if (root == nullptr) {
    // A file of another kind of object holds no parameters: the current ones stay.
    if (objects[0] != nullptr)
      objects[0]->destroy();
    OvFoundation::OvException::create("OvStyleParameters::load() : The file '" + url.toString() +
                                      "' holds no parameters.");
    return false;
  }
  // The root is checked first, then each category until one foreign parameter is found, whose full
  // name goes into the message. The "QmlBinding" attribute of a category is an int, so it passes
  // as a parameter value.
  std::string foreign = findForeignParameter(*root, std::string(), msSupportedParameterTypes);
  for (unsigned i = 0; foreign.empty() && i < root->getNbComponents(); ++i)
    foreign = findForeignParameter(*root->getComponent(i), root->getComponent(i)->getName() + "->",
                                   msSupportedParameterTypes);
  if (!foreign.empty()) {
    // A value the parameters cannot hold (of a type they do not take, or of a type this
    // program does not know, which reads as no value at all) would reach the style sheet as
    // "NULL" and be saved back over the file as something else.
    root->destroy();
    OvFoundation::OvException::create("OvStyleParameters::load() : The file '" + url.getLocalPath() +
                                      "' holds the parameter '" + foreign +
                                      "' with a value of no parameter type; no parameter was taken from it.");
    return false;
  }
  // Reached once every check has passed, so a refused file leaves the current parameters
  // untouched. Setting the root sends the modified signal first; the loaded signal follows, and
  // its listeners already find the new parameters.
  setObject(root);
  loadedSignal(this, mURL);
  return true;
}

// The URL becomes the target of later saves without an argument.
bool OvStyleParameters::save(const OvURL& url)
{
  mURL = url;
  return save();
}

// Writes the root, not the set itself, which is why load() expects a dynamic object as the first
// object of the file. The saved signal goes out only after a successful write, so its listeners
// can count on the file being there.
bool OvStyleParameters::save()
{
  if (mObject == nullptr)
    return false;
  if (!OvFoundation::OvIOManager::msDefaultInstance->saveObject(mURL, mObject.get(),
                                                                OvFoundation::OvSaveAttribute::null()))
    return false;
  savedSignal(this, mURL);
  return true;
}

// ---------------------------------------------------------------------------------------
// Class life

void OvStyleParameters::initializeClass()
{
  // A false answer skips all the setup below. The type is set up before the class data, and
  // finalizeClass takes them down in the opposite order.
  if (!enterClassState())
    return;
  initializeType();
  customInitialize();
}

void OvStyleParameters::finalizeClass()
{
  if (!leaveClassState())
    return;
  customFinalize();
  finalizeType();
}

OV_CLASS_TYPE_DEFINITION(OvStyleParameters, "OvStyleParameters", OvObject, 0)
{
  // Lets the type make instances without knowing the class, through factory().
  msType->setObjectFactoryMethod(&OvStyleParameters::factory);
  OvFoundation::OvType& type = *msType;
  type.pushMethod("getObject", OvFoundation::createMemberMethod<OvStyleParameters>(&OvStyleParameters::getObject));
  type.pushMethod("setObject", OvFoundation::createMemberMethod<OvStyleParameters>(&OvStyleParameters::setObject));
  type.pushMethod("editObject", OvFoundation::createMemberMethod<OvStyleParameters>(&OvStyleParameters::editObject));
  // The methods must already be pushed, because the attribute finds its getter, setter and editor
  // by name. The attribute's name must match the one announceChange sends.
  type.pushAttribute("Object",
                     new OvFoundation::OvClassAttribute(type.getMethod("getObject"), type.getMethod("setObject"),
                                                        type.getMethod("editObject")));
  block.signal("loadedSignal", &OvStyleParameters::loadedSignal, OvFoundation::eAccessReadWrite);
  block.signal("savedSignal", &OvStyleParameters::savedSignal, OvFoundation::eAccessReadWrite);
}

// Creates the shared default font and the samples of the supported types. The Font entry is made
// from that font, so the font comes first, and without it the type is left out.
void OvStyleParameters::customInitialize()
{
  msDefaultFontFormat =
      OvGraphics::OvFontFormat::create("Arial", 11, OvGraphics::OvFontFormat::eTextured, false, false);
  gDefaultFontFormatHolder = OvFoundation::OvRCPointer<OvGraphics::OvFontFormat>(msDefaultFontFormat);
  // The first registration of a name wins.
  msSupportedParameterTypes.emplace("Color", OvField(OvFoundation::OvColor::white));
  if (msDefaultFontFormat != nullptr)
    msSupportedParameterTypes.emplace("Font",
                                      OvField(static_cast<const OvGraphics::OvFontFormat*>(msDefaultFontFormat)));
  msSupportedParameterTypes.emplace("Int", OvField(int(0)));
  msSupportedParameterTypes.emplace("Float", OvField(float(0)));
  msSupportedParameterTypes.emplace("String", OvField(std::string()));
}

void OvStyleParameters::customFinalize()
{
  // The samples go first, since the Font entry was made from the default font. The plain pointer
  // is then cleared before the holder gives up its reference, so it never points to a font that
  // has ended.
  msSupportedParameterTypes.clear();
  if (msDefaultFontFormat != nullptr) {
    msDefaultFontFormat = nullptr;
    gDefaultFontFormatHolder = OvFoundation::OvRCPointer<OvGraphics::OvFontFormat>();
  }
}

} // namespace OvApplication
