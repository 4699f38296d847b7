/*
 * Gathers what a surface is drawn with (texture unit states, a material, five render-state
 * functions, a program state and parameter sets) and hands it to a graphics device. Activations,
 * which can be enabled, disabled or left to the device's default, decide which calls render makes
 * on the device and its sections. A render leaves a record of pointers and versions, and the next
 * one compares against it to skip work when nothing moved. Functions and parameter sets are made
 * on demand. Streams are read in the order they are written, with branches for earlier stream
 * versions.
 */
#include "GraphicsPackage/OvShader.h"

#include "GraphicsPackage/OvAPITextureUnit.h"
#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvColorFunction.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvLightSection.h"
#include "GraphicsPackage/OvMaterialSection.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramSection.h"
#include "GraphicsPackage/OvProgramState.h"
#include "GraphicsPackage/OvStructParameter.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "GraphicsObjectPackage/OvRenderStateType.h"
#include "ObjectPackage/OvEnumerationType.h"
#include "ResourcePackage/OvCacheDataLoaderItem.h"
#include "ResourcePackage/OvCacheSorter.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureCoordinateGenerator.h"
#include "ResourcePackage/OvTextureTransformer.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvStream.h"
#include "ObjectPackage/OvURL.h"

#include <atomic>

using namespace OvGraphics;
using OvFoundation::OvStream;

// A plain pointer that counts nothing: gDefaultShaderHolder is what keeps the object alive. It is
// null before staticInitialize and again from the start of staticFinalize.
OvShader* OvShader::msDefault = nullptr;

namespace {
// The default's reference, from staticInitialize to staticFinalize.
OvGraphicsObjectPointer<OvShader> gDefaultShaderHolder;
} // namespace

namespace {

// These numbers index mFunctions and cFunctionKeys, and the enumeration "OvFunction" registered
// further down repeats them, so a change here has to be made there as well.
const uint8_t cDepth = 0;
const uint8_t cBlend = 1;
const uint8_t cAlpha = 2;
const uint8_t cOffset = 3;
const uint8_t cColor = 4;

// The semantic numbers of the built-in names that the old stream forms renumber.
const OvTextureSemantic cUserSemantic = 0;
const OvTextureSemantic cDiffuseAndOpacityMap0 = 1;
// The diffuse maps are not numbered in a row (2, then 5 and 6), which is why the renumbering below
// goes through a table and does not add a count to the first number.
const OvTextureSemantic cDiffuseMap0 = 2;
const OvTextureSemantic cDiffuseMap1 = 5;
const OvTextureSemantic cDiffuseMap2 = 6;
const OvTextureSemantic cReflectionMap = 10;

// An index past cOffset falls to the colour function, so a caller that may be handed a stray
// number has to check the range first, as acceptsFunction does.
const OvFoundation::OvType& functionType(unsigned index)
{
  switch (index) {
  case cDepth:
    return OvDepthFunction::getType();
  case cBlend:
    return OvBlendFunction::getType();
  case cAlpha:
    return OvAlphaFunction::getType();
  case cOffset:
    return OvOffsetFunction::getType();
  default:
    return OvColorFunction::getType();
  }
}

// A new function with its record, before anything counts it (making the record resets the
// count).
OvGraphicsObject* recorded(OvGraphicsObject* function)
{
  OvGraphicsObjectManager::createObjectInfo(*function);
  return function;
}

// A function with its defaults, held by the pointer the shader keeps.
OvGraphicsObjectPointer<OvGraphicsObject> makeFunction(unsigned index)
{
  // The record is made inside the argument, so it exists by the time the returned pointer takes
  // its reference.
  switch (index) {
  case cDepth:
    return OvGraphicsObjectPointer<OvGraphicsObject>(recorded(new OvDepthFunction));
  case cBlend:
    return OvGraphicsObjectPointer<OvGraphicsObject>(recorded(new OvBlendFunction));
  case cAlpha:
    return OvGraphicsObjectPointer<OvGraphicsObject>(recorded(new OvAlphaFunction));
  case cOffset:
    return OvGraphicsObjectPointer<OvGraphicsObject>(recorded(new OvOffsetFunction));
  default:
    return OvGraphicsObjectPointer<OvGraphicsObject>(recorded(new OvColorFunction));
  }
}

// The values of `source` into `target`, both of the class of the index.
void copyFunction(unsigned index, OvGraphicsObject& target, const OvGraphicsObject& source)
{
  // The casts are unchecked, so both objects must really be of the class of the index. setFunction
  // makes sure of that through acceptsFunction, and clone passes two functions taken from the same
  // index. Assigning copies values into the existing target, so pointers to the target stay good.
  switch (index) {
  case cDepth:
    static_cast<OvDepthFunction&>(target) = static_cast<const OvDepthFunction&>(source);
    break;
  case cBlend:
    static_cast<OvBlendFunction&>(target) = static_cast<const OvBlendFunction&>(source);
    break;
  case cAlpha:
    static_cast<OvAlphaFunction&>(target) = static_cast<const OvAlphaFunction&>(source);
    break;
  case cOffset:
    static_cast<OvOffsetFunction&>(target) = static_cast<const OvOffsetFunction&>(source);
    break;
  default:
    static_cast<OvColorFunction&>(target) = static_cast<const OvColorFunction&>(source);
    break;
  }
}

// Ordered by the function constants, not by the order of the stream, which goes alpha, blend,
// depth, offset, colour.
const char* const cFunctionKeys[5] = {"depthFunction", "blendFunction", "alphaFunction", "offsetFunction",
                                      "colorFunction"};

// Goes through addLabel, so even a lookup such as getProgramParameters passes its label to the
// manager. Without a manager the result is -1 for every label, and parameter sets asked for under
// different labels then come down to one set with the id -1.
int labelIdOf(const std::string& label)
{
  OvProgramLabelManager* manager = OvProgramLabelManager::get();
  return manager != nullptr ? manager->addLabel(label) : -1;
}

void writeActivation(OvStream& stream, const char* key, OvFoundation::OvActivationState activation)
{
  // The name table has to be the one readActivation uses, since the two are the halves of one
  // stored form.
  Detail::writeEnumField(stream, key, static_cast<uint32_t>(activation), OvFoundation::gActivationStateNames);
}

void readActivation(OvStream& stream, const char* key, OvFoundation::OvActivationState& activation)
{
  Detail::readEnumField(stream, key, OvFoundation::gActivationStateNames, OvFoundation::eNbActivationStates,
                        activation);
}

// The texture semantics of unit states read from the forms before semantics were stored: the
// first three diffuse maps are numbered, the first diffuse-and-opacity map kept, any further
// one becomes "User".
class OvLegacySemantics
{
public:
  // The result depends on the order of the calls, which must be the order of the unit states. Four
  // states deduced as cDiffuseMap0 get the semantics 2, 5, 6 and 0; two deduced as
  // cDiffuseAndOpacityMap0 get 1 and 0. Other semantics are stored as deduced.
  void assign(OvTextureUnitState& state)
  {
    OvTextureSemantic semantic = state.getTextureBlender().deduceTextureSemantic();
    if (semantic == cDiffuseMap0) {
      const OvTextureSemantic numbered[3] = {cDiffuseMap0, cDiffuseMap1, cDiffuseMap2};
      // The count is tested before the table is indexed: the fourth map finds mDiffuseMaps at 3,
      // one past the last entry, and takes cUserSemantic.
      semantic = mDiffuseMaps < 3 ? numbered[mDiffuseMaps] : cUserSemantic;
      ++mDiffuseMaps;
    } else if (semantic == cDiffuseAndOpacityMap0) {
      semantic = mDiffuseAndOpacityMaps == 0 ? cDiffuseAndOpacityMap0 : cUserSemantic;
      ++mDiffuseAndOpacityMaps;
    }
    state.setTextureSemantic(semantic);
    // The channel moves on for each state, whatever its semantic, so the third state gets channel
    // 2.
    state.setTextureChannel(mChannel++);
  }

private:
  // The counters cover one shader: readTextures makes a new object for each read, so the numbering
  // starts over.
  unsigned mDiffuseMaps = 0;
  unsigned mDiffuseAndOpacityMaps = 0;
  int32_t mChannel = 0;
};

} // namespace

namespace {

// Gives each shader a number of its own, starting at 1. A device can remember the number after a
// shader is gone without confusing it with a later shader, which could happen with an address that
// is used again. The counter is atomic, so shaders constructed on several threads still get
// different numbers.
uint64_t nextRenderSerial()
{
  static std::atomic<uint64_t> serial{0};
  return ++serial;
}

} // namespace

// Each activation starts at the device's default, so a new shader imposes no state of its own
// until something is enabled or disabled. The functions are not made here but on first request in
// getFunction.
OvShader::OvShader()
  : mTexturingActivation(OvFoundation::eDefaultActivation)
  , mColorTrackMode(OvMaterial::eNone)
  , mMaterialActivation(OvFoundation::eDefaultActivation)
  , mAlphaActivation(OvFoundation::eDefaultActivation)
  , mAlphaToCoverageActivation(OvFoundation::eDefaultActivation)
  , mBlendActivation(OvFoundation::eDefaultActivation)
  , mDepthActivation(OvFoundation::eDefaultActivation)
  , mOffsetActivation(OvFoundation::eDefaultActivation)
  , mColorActivation(OvFoundation::eDefaultActivation)
  , mProgramActivation(OvFoundation::eDefaultActivation)
  , mTwoSideActivation(OvFoundation::eDefaultActivation)
  , mRenderSerial(nextRenderSerial())
{
}

// The devices let go of the shader first, while its parts still exist; then the counted parts are
// released. The parameter sets come last and are destroyed explicitly, because the list holds
// plain pointers that the shader owns.
OvShader::~OvShader()
{
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
  finalize(true);
  removeAllAutoParameterSet(true);
}

// The record is made before the shader is handed out, because making it resets the reference
// count. The caller receives an object on which this method has taken no reference.
OvShader* OvShader::create()
{
  OvShader* shader = new OvShader;
  OvGraphicsObjectManager::createObjectInfo(*shader);
  return shader;
}

// The argument is not looked at. Parameter sets are not touched here; the destructor removes them
// separately.
void OvShader::finalize(bool)
{
  // Each member is emptied before its object is let go of, in this order.
  mMaterial.reset();
  mProgramState.reset();
  for (unsigned index : {cAlpha, cBlend, cDepth, cOffset, cColor})
    mFunctions[index].reset();
  // The list is swapped into a local one, so mTextureUnitStates is already empty while the states
  // are released one after another.
  std::vector<OvGraphicsObjectPointer<OvTextureUnitState>> states;
  states.swap(mTextureUnitStates);
  for (OvGraphicsObjectPointer<OvTextureUnitState>& state : states)
    state.reset();
}

// The new shader has no reference until the holder takes it, and the holder then keeps it until
// staticFinalize.
void OvShader::staticInitialize()
{
  msDefault = create();
  gDefaultShaderHolder.reset(msDefault);
}

void OvShader::staticFinalize()
{
  if (msDefault == nullptr)
    return;
  // The pointer is cleared before the holder lets go, so code that runs during the release finds
  // no default and not one that is being destroyed.
  msDefault = nullptr;
  gDefaultShaderHolder.reset();
}

namespace {
// Puts the test of acceptsFunction into the form that guardedMethod takes for setFunction: the
// shader first, then the arguments of the call.
bool isShaderFunctionOfIndex(const OvShader&, unsigned index, OvGraphicsObject* function)
{
  return OvShader::acceptsFunction(index, function);
}
} // namespace

void OvShader::initializeClass()
{
  if (!enterClassState())
    return;
  // The type comes before the default shader, which is an object of that type. finalizeClass takes
  // the two down in the opposite order.
  initializeType();
  staticInitialize();
}

void OvShader::finalizeClass()
{
  if (!leaveClassState())
    return;
  staticFinalize();
  finalizeType();
}

// The last argument, 5, is the highest stream version that the branches in read know about: their
// tests run from version 0 to "below 5". Changing the stored form calls for a new number here and
// a branch there.
OV_CLASS_TYPE_DEFINITION(OvShader, "OvShader", OvGraphicsObject, 5)
{
  typedef OvShader S;
  typedef OvFoundation::OvMethod M;
  // The factory goes through create and not through the constructor, so that objects made by type
  // also have their record.
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &S::create);
  block.enumeration("OvFunction",
                    {{"eDepth", 0}, {"eBlend", 1}, {"eAlpha", 2}, {"eOffset", 3}, {"eColor", 4}, {"eNbFunctions", 5}});
  block.method("clone", &S::clone);
  // The returned method descriptions are kept for those methods that are put together again below
  // as attributes and containers; the others are registered and their result is dropped.
  const M* getNbAutoParameterSets = block.method("getNbAutoParameterSets", &S::getNbAutoParameterSets);
  const M* insertAutoParameterSet = block.method("insertAutoParameterSet", &S::insertAutoParameterSet);
  const M* removeAutoParameterSet = block.method("removeAutoParameterSet", &S::removeAutoParameterSet);
  const M* setAutoParameterSet = block.method("setAutoParameterSet", &S::setAutoParameterSet);
  const M* getAutoParameterSet = block.method("getAutoParameterSet", &S::getAutoParameterSet);
  const M* editAutoParameterSet = block.method("editAutoParameterSet", &S::editAutoParameterSet);
  block.method("getAutoParameterSetByLabelId", &S::getAutoParameterSetByLabelId);
  block.method("editAutoParameterSetByLabelId", &S::editAutoParameterSetByLabelId);
  const M* getNbTextureUnitStates = block.method("getNbTextureUnitStates", &S::getNbTextureUnitStates);
  const M* insertTextureUnitState = block.method("insertTextureUnitState", &S::insertTextureUnitState);
  const M* removeTextureUnitState = block.method("removeTextureUnitState", &S::removeTextureUnitState);
  const M* setTextureUnitState = block.method("setTextureUnitState", &S::setTextureUnitState);
  const M* getTextureUnitState = block.method("getTextureUnitState", &S::getTextureUnitState);
  const M* editTextureUnitState = block.method("editTextureUnitState", &S::editTextureUnitState);
  const M* setMaterial = block.method("setMaterial", &S::setMaterial);
  const M* getMaterial = block.method("getMaterial", &S::getMaterial);
  const M* editMaterial = block.method("editMaterial", &S::editMaterial);
  const M* setMaterialColorTrackMode = block.method("setMaterialColorTrackMode", &S::setMaterialColorTrackMode);
  const M* getMaterialColorTrackMode = block.method("getMaterialColorTrackMode", &S::getMaterialColorTrackMode);
  const M* setProgramState = block.method("setProgramState", &S::setProgramState);
  const M* getProgramState = block.method("getProgramState", &S::getProgramState);
  const M* editProgramState = block.method("editProgramState", &S::editProgramState);
  const M* getMaterialActivation = block.method("getMaterialActivation", &S::getMaterialActivation);
  const M* setMaterialActivation = block.method("setMaterialActivation", &S::setMaterialActivation);
  const M* setTexturingActivation = block.method("setTexturingActivation", &S::setTexturingActivation);
  const M* getTexturingActivation = block.method("getTexturingActivation", &S::getTexturingActivation);
  const M* getProgramActivation = block.method("getProgramActivation", &S::getProgramActivation);
  const M* setProgramActivation = block.method("setProgramActivation", &S::setProgramActivation);
  const M* getNbFunctions = block.method("getNbFunctions", &S::getNbFunctions);
  const M* getFunction = block.method("getFunction", &S::getFunction);
  const M* setFunction = block.guardedMethod("setFunction", &S::setFunction, &isShaderFunctionOfIndex);
  const M* editFunction = block.method("editFunction", &S::editFunction);
  const M* getAlphaToCoverageActivation =
      block.method("getAlphaToCoverageActivation", &S::getAlphaToCoverageActivation);
  const M* setAlphaToCoverageActivation =
      block.method("setAlphaToCoverageActivation", &S::setAlphaToCoverageActivation);
  const M* getAlphaFunctionActivation = block.method("getAlphaFunctionActivation", &S::getAlphaFunctionActivation);
  const M* setAlphaFunctionActivation = block.method("setAlphaFunctionActivation", &S::setAlphaFunctionActivation);
  const M* getBlendFunctionActivation = block.method("getBlendFunctionActivation", &S::getBlendFunctionActivation);
  const M* setBlendFunctionActivation = block.method("setBlendFunctionActivation", &S::setBlendFunctionActivation);
  const M* getDepthFunctionActivation = block.method("getDepthFunctionActivation", &S::getDepthFunctionActivation);
  const M* setDepthFunctionActivation = block.method("setDepthFunctionActivation", &S::setDepthFunctionActivation);
  const M* getOffsetFunctionActivation = block.method("getOffsetFunctionActivation", &S::getOffsetFunctionActivation);
  const M* setOffsetFunctionActivation = block.method("setOffsetFunctionActivation", &S::setOffsetFunctionActivation);
  const M* getColorFunctionActivation = block.method("getColorFunctionActivation", &S::getColorFunctionActivation);
  const M* setColorFunctionActivation = block.method("setColorFunctionActivation", &S::setColorFunctionActivation);
  block.method("setProgramParameters", &S::setProgramParameters);
  // The method is overloaded for a label and for a label id, so the cast picks the overload that
  // takes a string. The edit method below needs the same.
  block.method("getProgramParameters",
               static_cast<const OvStructParameter* (S::*)(const std::string&) const>(&S::getProgramParameters));
  block.method("editProgramParameters",
               static_cast<OvStructParameter* (S::*)(const std::string&)>(&S::editProgramParameters));
  block.method("addProgramsAsString", &S::addProgramsAsString);
  block.method("addProgramsAsURL", &S::addProgramsAsURL);
  block.method("addOrReplaceProgramsAsString", &S::addOrReplaceProgramsAsString);
  block.method("addOrReplaceProgramsAsURL", &S::addOrReplaceProgramsAsURL);
  block.method("setProgramAsString", &S::setProgramAsString);
  block.method("setProgramAsURL", &S::setProgramAsURL);
  block.method("removePrograms", &S::removePrograms);
  block.method("enableAlphaFunction", &S::enableAlphaFunction);
  block.method("disableAlphaFunction", &S::disableAlphaFunction);
  block.method("enableDepthFunction", &S::enableDepthFunction);
  block.method("disableDepthFunction", &S::disableDepthFunction);
  block.method("enableMaterial", &S::enableMaterial);
  block.method("disableMaterial", &S::disableMaterial);
  block.method("enableBlendFunction", &S::enableBlendFunction);
  block.method("disableBlendFunction", &S::disableBlendFunction);
  block.method("setBlendFunction", &S::setBlendFunction);
  block.method("getBlendFunction", &S::getBlendFunction);
  block.method("editBlendFunction", &S::editBlendFunction);
  block.method("setDepthFunction", &S::setDepthFunction);
  block.method("getDepthFunction", &S::getDepthFunction);
  block.method("editDepthFunction", &S::editDepthFunction);
  block.method("setOffsetFunction", &S::setOffsetFunction);
  block.method("getOffsetFunction", &S::getOffsetFunction);
  block.method("editOffsetFunction", &S::editOffsetFunction);
  block.method("enableOffsetFunction", &S::enableOffsetFunction);
  block.method("disableOffsetFunction", &S::disableOffsetFunction);
  block.method("setColorFunction", &S::setColorFunction);
  block.method("enableColorFunction", &S::enableColorFunction);
  block.method("disableColorFunction", &S::disableColorFunction);
  block.method("getColorFunction", &S::getColorFunction);
  block.method("editColorFunction", &S::editColorFunction);
  block.method("getAlphaFunction", &S::getAlphaFunction);
  block.method("editAlphaFunction", &S::editAlphaFunction);
  block.method("setAlphaFunction", &S::setAlphaFunction);
  block.attribute("ProgramState", getProgramState, setProgramState, editProgramState);
  block.attribute("ProgramActivation", getProgramActivation, setProgramActivation);
  block.attribute("Material", getMaterial, setMaterial, editMaterial);
  block.attribute("MaterialActivation", getMaterialActivation, setMaterialActivation);
  block.attribute("MaterialColorTrackMode", getMaterialColorTrackMode, setMaterialColorTrackMode);
  block.attribute("TexturingActivation", getTexturingActivation, setTexturingActivation);
  block.attribute("AlphaToCoverageActivation", getAlphaToCoverageActivation, setAlphaToCoverageActivation);
  block.attribute("AlphaFunctionActivation", getAlphaFunctionActivation, setAlphaFunctionActivation);
  block.attribute("DepthFunctionActivation", getDepthFunctionActivation, setDepthFunctionActivation);
  block.attribute("BlendFunctionActivation", getBlendFunctionActivation, setBlendFunctionActivation);
  block.attribute("ColorFunctionActivation", getColorFunctionActivation, setColorFunctionActivation);
  block.attribute("OffsetFunctionActivation", getOffsetFunctionActivation, setOffsetFunctionActivation);
  // The accessors go in as get, set, edit, count, insert and remove; the order matters, as the
  // descriptions share one pointer type and a swap would compile.
  block.container("AutoParameterSets", getAutoParameterSet, setAutoParameterSet, editAutoParameterSet,
                  getNbAutoParameterSets, insertAutoParameterSet, removeAutoParameterSet);
  block.container("TextureUnitStates", getTextureUnitState, setTextureUnitState, editTextureUnitState,
                  getNbTextureUnitStates, insertTextureUnitState, removeTextureUnitState);
  // Unlike the two containers above, setFunction takes the index before the object, hence the
  // separate registration. No insert or remove is given: the set of functions is fixed.
  block.indexFirstContainer("Functions", getFunction, setFunction, editFunction, getNbFunctions);
}

// Render-state functions --------------------------------------------------------------

const OvGraphicsObject* OvShader::getFunction(unsigned index) const
{
  // Out of range gives null here, while an index in range gives a function even if none was ever
  // set.
  if (index >= cNbFunctions)
    return nullptr;
  // Made on first request, in a const method too. A pointer that was null when the render record
  // was filled therefore differs after the first request, and the next render is done in full.
  if (mFunctions[index] == nullptr)
    mFunctions[index] = makeFunction(index);
  return mFunctions[index].get();
}

OvGraphicsObject* OvShader::editFunction(unsigned index)
{
  // Returns the shader's own object, not a copy, so changes made through it count at the next
  // render by way of the function's version.
  return const_cast<OvGraphicsObject*>(getFunction(index));
}

// The index is tested before functionType is asked, because that function answers the colour type
// for a number such as 7, and a colour function would then be accepted there.
bool OvShader::acceptsFunction(unsigned index, const OvGraphicsObject* function)
{
  return function != nullptr && index < cNbFunctions && function->getObjectType().isA(functionType(index));
}

void OvShader::setFunction(unsigned index, OvGraphicsObject* function)
{
  if (!acceptsFunction(index, function))
    return;
  // Copies the values into the shader's own function. The argument is not kept and stays with the
  // caller; an argument that was refused leaves the shader as it was.
  copyFunction(index, *editFunction(index), *function);
}

const OvAlphaFunction& OvShader::getAlphaFunction() const
{
  // The constant index is in range, so getFunction returns a function, made now if need be, and
  // the dereference holds. The accessors of the other four functions below rest on the same rule.
  return static_cast<const OvAlphaFunction&>(*getFunction(cAlpha));
}
OvAlphaFunction& OvShader::editAlphaFunction()
{
  return static_cast<OvAlphaFunction&>(*editFunction(cAlpha));
}
void OvShader::setAlphaFunction(const OvAlphaFunction& function)
{
  editAlphaFunction() = function;
}
const OvBlendFunction& OvShader::getBlendFunction() const
{
  return static_cast<const OvBlendFunction&>(*getFunction(cBlend));
}
OvBlendFunction& OvShader::editBlendFunction()
{
  return static_cast<OvBlendFunction&>(*editFunction(cBlend));
}
void OvShader::setBlendFunction(const OvBlendFunction& function)
{
  editBlendFunction() = function;
}
const OvDepthFunction& OvShader::getDepthFunction() const
{
  return static_cast<const OvDepthFunction&>(*getFunction(cDepth));
}
OvDepthFunction& OvShader::editDepthFunction()
{
  return static_cast<OvDepthFunction&>(*editFunction(cDepth));
}
void OvShader::setDepthFunction(const OvDepthFunction& function)
{
  editDepthFunction() = function;
}
const OvOffsetFunction& OvShader::getOffsetFunction() const
{
  return static_cast<const OvOffsetFunction&>(*getFunction(cOffset));
}
OvOffsetFunction& OvShader::editOffsetFunction()
{
  return static_cast<OvOffsetFunction&>(*editFunction(cOffset));
}
void OvShader::setOffsetFunction(const OvOffsetFunction& function)
{
  editOffsetFunction() = function;
}
const OvColorFunction& OvShader::getColorFunction() const
{
  return static_cast<const OvColorFunction&>(*getFunction(cColor));
}
OvColorFunction& OvShader::editColorFunction()
{
  return static_cast<OvColorFunction&>(*editFunction(cColor));
}
void OvShader::setColorFunction(const OvColorFunction& function)
{
  editColorFunction() = function;
}

// Returns a reference to the member itself: clone assigns through it and readFunction reads
// straight into it. As in functionType, an index past cOffset means colour.
OvFoundation::OvActivationState& OvShader::functionActivation(unsigned index)
{
  switch (index) {
  case cDepth:
    return mDepthActivation;
  case cBlend:
    return mBlendActivation;
  case cAlpha:
    return mAlphaActivation;
  case cOffset:
    return mOffsetActivation;
  default:
    return mColorActivation;
  }
}

OvFoundation::OvActivationState OvShader::functionActivation(unsigned index) const
{
  // Reuses the switch of the other overload; the state is returned by value, so the const shader
  // cannot be changed through it.
  return const_cast<OvShader*>(this)->functionActivation(index);
}

void OvShader::setTranslucent(bool translucent)
{
  // Turning translucency off hands blending and depth back to the device's defaults. The values
  // stored in the two functions stay as they are, and matter again once the functions are enabled.
  if (!translucent) {
    mBlendActivation = OvFoundation::eDefaultActivation;
    mDepthActivation = OvFoundation::eDefaultActivation;
    return;
  }
  // Sets up the usual mix of source times alpha plus destination times one minus alpha. With a
  // source alpha of 0.25, a quarter of the new colour is added to three quarters of what is there.
  // Earlier factors and the earlier operation are overwritten.
  OvBlendFunction& blend = editBlendFunction();
  blend.setSource(OvBlendFunction::eSrcAlpha);
  blend.setDestination(OvBlendFunction::eInvSrcAlpha);
  blend.setOperation(OvBlendFunction::eAdd);
  mBlendActivation = OvFoundation::eEnabled;
  OvDepthFunction& depth = editDepthFunction();
  depth.setFunction(OvDepthFunction::eLess);
  // Translucent surfaces are still hidden by nearer ones but write no depth, so they do not hide
  // what is drawn behind them afterwards.
  depth.setWritingMask(false);
  mDepthActivation = OvFoundation::eEnabled;
}

// Material and texture unit states ----------------------------------------------------

void OvShader::setMaterial(OvMaterial* material)
{
  // Null takes the material away. The object is shared with the caller and not copied, so later
  // changes to it show up in this shader.
  mMaterial.reset(material);
}

const OvTextureUnitState* OvShader::getTextureUnitState(unsigned index) const
{
  // The index is tested against the present size, so asking past the end gives null; render uses
  // only a leading part of the list if the device has fewer units.
  return index < mTextureUnitStates.size() ? mTextureUnitStates[index].get() : nullptr;
}

OvTextureUnitState* OvShader::editTextureUnitState(unsigned index)
{
  return index < mTextureUnitStates.size() ? mTextureUnitStates[index].get() : nullptr;
}

bool OvShader::insertTextureUnitState(OvTextureUnitState* state, unsigned index)
{
  // Null is refused here and in setTextureUnitState, so methods such as hasTextureSemantic can use
  // the entries without a test.
  if (state == nullptr)
    return false;
  // An index at or past the end appends, so 0xFFFFFFFF serves as "at the end" in clone and
  // readTextures. insertAutoParameterSet is stricter about this.
  if (index < mTextureUnitStates.size())
    mTextureUnitStates.insert(mTextureUnitStates.begin() + index, OvGraphicsObjectPointer<OvTextureUnitState>(state));
  else
    mTextureUnitStates.emplace_back(state);
  return true;
}

bool OvShader::setTextureUnitState(OvTextureUnitState* state, unsigned index)
{
  // Replaces an existing entry only; a list is not extended this way, and false means that nothing
  // was changed.
  if (index >= mTextureUnitStates.size() || state == nullptr)
    return false;
  mTextureUnitStates[index].reset(state);
  return true;
}

OvTextureUnitState* OvShader::removeTextureUnitState(unsigned index, bool destroy)
{
  if (index >= mTextureUnitStates.size())
    return nullptr;
  // The reference is moved out before the entry is erased, so the state outlives its place in the
  // list.
  OvGraphicsObjectPointer<OvTextureUnitState> state(std::move(mTextureUnitStates[index]));
  mTextureUnitStates.erase(mTextureUnitStates.begin() + index);
  // With destroy, the local pointer drops the shader's reference on return. Null is then the
  // answer for a removal as well as for an index out of range.
  if (destroy)
    return nullptr;
  // The caller takes the state over unreferenced, to hold or destroy.
  return state.handOver();
}

bool OvShader::hasTextureSemantic(OvTextureSemantic semantic) const
{
  for (const OvGraphicsObjectPointer<OvTextureUnitState>& state : mTextureUnitStates)
    if (state->getTextureSemantic() == semantic)
      return true;
  return false;
}

// Programs ------------------------------------------------------------------------------

namespace {
// Makes a program state on first need, so programs can be added to a new shader. The state is
// fetched again from the shader because setProgramState has just changed the member.
OvProgramState& programStateOf(const OvGraphicsObjectPointer<OvProgramState>& state, OvShader& shader)
{
  if (state == nullptr)
    shader.setProgramState(OvProgramState::create());
  return *shader.editProgramState();
}
} // namespace

// The label becomes an id, and the program state files the pair under it. If the program state is
// shared with a clone, the clone sees the new programs too. The five methods that follow work the
// same way.
bool OvShader::addProgramsAsString(const std::string& vertex, const std::string& fragment, const std::string& label)
{
  return programStateOf(mProgramState, *this).addProgramsAsString(vertex, fragment, labelIdOf(label));
}

bool OvShader::addOrReplaceProgramsAsString(const std::string& vertex, const std::string& fragment,
                                            const std::string& label)
{
  return programStateOf(mProgramState, *this).addOrReplaceProgramsAsString(vertex, fragment, labelIdOf(label));
}

bool OvShader::addProgramsAsURL(const OvFoundation::OvURL& vertex, const OvFoundation::OvURL& fragment,
                                const std::string& label)
{
  return programStateOf(mProgramState, *this).addProgramsAsURL(vertex, fragment, labelIdOf(label));
}

bool OvShader::addOrReplaceProgramsAsURL(const OvFoundation::OvURL& vertex, const OvFoundation::OvURL& fragment,
                                         const std::string& label)
{
  return programStateOf(mProgramState, *this).addOrReplaceProgramsAsURL(vertex, fragment, labelIdOf(label));
}

void OvShader::setProgramAsString(OvProgramType type, const std::string& source, const std::string& label)
{
  programStateOf(mProgramState, *this).setProgramAsString(type, source, labelIdOf(label));
}

void OvShader::setProgramAsURL(OvProgramType type, const OvFoundation::OvURL& url, const std::string& label)
{
  programStateOf(mProgramState, *this).setProgramAsURL(type, url, labelIdOf(label));
}

bool OvShader::removePrograms(const std::string& label)
{
  // Nothing is created for the sake of a removal: a missing program state or label manager ends in
  // false, and the label is looked up with getId and not added.
  if (mProgramState == nullptr || OvProgramLabelManager::get() == nullptr)
    return false;
  return mProgramState->removeProgramLabelStateById(OvProgramLabelManager::get()->getId(label));
}

void OvShader::setProgramState(OvProgramState* state)
{
  // The state is shared, not copied, and null removes it. render then falls back on what
  // chooseProgramState picks.
  mProgramState.reset(state);
}

void OvShader::forceProgramRecompilation(OvGraphicsDevice& device)
{
  // The render comes first so that the program section holds this shader's program when
  // applyProgram is called. If render returns early, the device still holds this shader's last
  // render.
  render(device);
  device.editProgramSection().applyProgram();
}

// Automatic parameter sets ----------------------------------------------------------------

const OvAutoParameterSet* OvShader::getAutoParameterSet(unsigned index) const
{
  // The list holds plain pointers owned by the shader, so the result is good until the set is
  // removed or the shader destroyed.
  return index < mAutoParameterSets.size() ? mAutoParameterSets[index] : nullptr;
}

OvAutoParameterSet* OvShader::editAutoParameterSet(unsigned index)
{
  return index < mAutoParameterSets.size() ? mAutoParameterSets[index] : nullptr;
}

const OvAutoParameterSet* OvShader::getAutoParameterSetByLabelId(int id) const
{
  // The first match wins. insertAutoParameterSet does not look at label ids, so a second set with
  // the same id can be in the list and stays out of reach here.
  for (const OvAutoParameterSet* set : mAutoParameterSets)
    if (set->getProgramLabelId() == id)
      return set;
  return nullptr;
}

OvAutoParameterSet* OvShader::editAutoParameterSetByLabelId(int id)
{
  return const_cast<OvAutoParameterSet*>(getAutoParameterSetByLabelId(id));
}

// Finds the set of a label or appends a new one, so repeated calls with one id return the same
// object. This is what lets render call it each time without the list growing.
OvAutoParameterSet* OvShader::generateAutoParameterSet(int labelId)
{
  if (OvAutoParameterSet* set = editAutoParameterSetByLabelId(labelId))
    return set;
  OvAutoParameterSet* set = new OvAutoParameterSet;
  set->setProgramLabelId(labelId);
  // The name is looked up only if there is a label manager; without one the set is kept under its
  // id alone.
  if (OvProgramLabelManager::get() != nullptr)
    set->setName(OvProgramLabelManager::get()->getLabel(labelId));
  mAutoParameterSets.push_back(set);
  return set;
}

bool OvShader::insertAutoParameterSet(OvAutoParameterSet* set, unsigned index)
{
  // On false the shader has not taken the set, and the caller still owns it; on true the shader
  // does and destroys it in the end.
  if (set == nullptr)
    return false;
  if (index == 0xFFFFFFFFu) {
    mAutoParameterSets.push_back(set);
    return true;
  }
  // Only 0xFFFFFFFF appends. With two sets in the list, index 1 puts the new one between them, and
  // index 2 is refused although it is just past the end.
  if (index >= mAutoParameterSets.size())
    return false;
  mAutoParameterSets.insert(mAutoParameterSets.begin() + index, set);
  return true;
}

bool OvShader::setAutoParameterSet(OvAutoParameterSet*, unsigned)
{
  return true;
}

OvAutoParameterSet* OvShader::removeAutoParameterSet(unsigned index, bool destroy)
{
  if (index >= mAutoParameterSets.size())
    return nullptr;
  // The set leaves the list before it is destroyed, so the list does not hold a pointer to a dead
  // object. Without destroy, ownership goes to the caller along with the returned pointer.
  OvAutoParameterSet* set = mAutoParameterSets[index];
  mAutoParameterSets.erase(mAutoParameterSets.begin() + index);
  if (!destroy)
    return set;
  set->destroy();
  return nullptr;
}

void OvShader::removeAllAutoParameterSet(bool destroy)
{
  // Takes one set at a time from the front, out of the list first and destroyed second. Without
  // destroy the pointers are merely dropped, so whoever asks for that must have them from
  // elsewhere.
  while (!mAutoParameterSets.empty()) {
    OvAutoParameterSet* set = mAutoParameterSets.front();
    mAutoParameterSets.erase(mAutoParameterSets.begin());
    if (destroy)
      set->destroy();
  }
}

void OvShader::setProgramParameters(OvStructParameter* parameters, const std::string& label)
{
  // Makes the set if the label has none yet, while the get and edit methods below answer null in
  // that case and add no set.
  generateAutoParameterSet(labelIdOf(label))->setUserParameters(parameters);
}

const OvStructParameter* OvShader::getProgramParameters(const std::string& label) const
{
  return getProgramParameters(labelIdOf(label));
}

const OvStructParameter* OvShader::getProgramParameters(int labelId) const
{
  // Takes an id as the program section gives it; the overload with a string turns the label into
  // such an id first.
  const OvAutoParameterSet* set = getAutoParameterSetByLabelId(labelId);
  return set != nullptr ? set->getParameters() : nullptr;
}

OvStructParameter* OvShader::editProgramParameters(const std::string& label)
{
  return editProgramParameters(labelIdOf(label));
}

OvStructParameter* OvShader::editProgramParameters(int labelId)
{
  OvAutoParameterSet* set = editAutoParameterSetByLabelId(labelId);
  return set != nullptr ? set->editParameters() : nullptr;
}

// Sub-objects, copies -------------------------------------------------------------------

void OvShader::getSubGraphicsObjects(std::vector<const OvGraphicsObject*>& objects, bool recursive) const
{
  // Unit states and the material are listed themselves, and with recursive also what lies below
  // them, each object ahead of its own sub-objects.
  for (const OvGraphicsObjectPointer<OvTextureUnitState>& state : mTextureUnitStates) {
    objects.push_back(state.get());
    if (recursive)
      state->getSubGraphicsObjects(objects, true);
  }
  if (mMaterial != nullptr) {
    objects.push_back(mMaterial.get());
    if (recursive)
      mMaterial->getSubGraphicsObjects(objects, true);
  }
  // The program state is not listed itself; its sub-objects are, and only when recursive is asked
  // for.
  if (recursive && mProgramState != nullptr)
    mProgramState->getSubGraphicsObjects(objects, true);
}

// Copies deeply except for the programs. The copy comes from create, so it has its own render
// serial and no render record, and its first render is done in full.
OvShader* OvShader::clone() const
{
  OvShader* copy = create();
  copy->mTexturingActivation = mTexturingActivation;
  // The states are cloned in order and appended, so the copy keeps the numbering of the units.
  for (const OvGraphicsObjectPointer<OvTextureUnitState>& state : mTextureUnitStates)
    if (OvTextureUnitState* cloned = dynamic_cast<OvTextureUnitState*>(state->clone()))
      copy->insertTextureUnitState(cloned, 0xFFFFFFFFu);
  copy->mMaterialActivation = mMaterialActivation;
  if (mMaterial != nullptr)
    copy->setMaterial(dynamic_cast<OvMaterial*>(mMaterial->clone()));
  copy->mColorTrackMode = mColorTrackMode;
  for (unsigned index = 0; index < cNbFunctions; ++index) {
    copy->functionActivation(index) = functionActivation(index);
    // Both calls make a function with defaults where there was none, so after a clone the two
    // shaders have the whole set of functions.
    copyFunction(index, *copy->editFunction(index), *getFunction(index));
  }
  copy->mProgramActivation = mProgramActivation;
  // The program state is shared by the two shaders: a program added through one is there for the
  // other, until one is given another state.
  copy->setProgramState(mProgramState.get());
  // Parameter sets have a single owner, so the copy needs clones; sharing the pointers would have
  // both destructors destroy the same sets.
  for (const OvAutoParameterSet* set : mAutoParameterSets)
    copy->mAutoParameterSets.push_back(set->clone());
  copy->mTwoSideActivation = mTwoSideActivation;
  // Alpha to coverage is part of the draw state like the others: the copy keeps it.
  copy->mAlphaToCoverageActivation = mAlphaToCoverageActivation;
  return copy;
}

bool OvShader::adaptGeometryVirtual(OvGeometry&) const
{
  return true;
}

void OvShader::pushImageInCacheSorter(OvCacheSorter* sorter, double priority) const
{
  if (sorter == nullptr)
    return;
  // Walks the images in each texture's ePositiveX set; unit states without a texture are passed
  // over.
  for (const OvGraphicsObjectPointer<OvTextureUnitState>& state : mTextureUnitStates) {
    const OvTexture* texture = state != nullptr ? state->getTexture() : nullptr;
    if (texture == nullptr)
      continue;
    const OvImageSet& images = texture->getImageSet(OvTexture::ePositiveX);
    for (unsigned i = 0; i < images.getNbImages(); ++i) {
      const OvImage* image = images.getImage(i);
      // Only images that have a loader and are not yet updated are worth queueing; those go in
      // with the priority given.
      if (image != nullptr && image->getLoader() != nullptr && !image->getLoader()->isUpdated())
        sorter->push(image, priority);
    }
  }
}

OvStream& OvShader::crossCallWrite(const OvShader& other, OvStream& stream) const
{
  return other.write(stream);
}

// Rendering -------------------------------------------------------------------------------

const OvProgramState* OvShader::chooseProgramState(const OvGraphicsDevice& device) const
{
  // Null from this method means drawing without a program, and render passes that on to the
  // texture and program steps. An explicit activation of the shader outweighs the section's
  // default, which is looked at only for eDefaultActivation.
  const OvProgramSection& section = device.getProgramSection();
  if (mProgramActivation == OvFoundation::eDisabled ||
      (mProgramActivation == OvFoundation::eDefaultActivation && section.getDefaultActivation() == 1))
    return nullptr;
  // A program state without label states counts as none, so an empty one does not keep the default
  // programs from being used.
  if (mProgramState != nullptr && mProgramState->getNbProgramLabelState() > 0)
    return mProgramState.get();
  // The quality picks one of the common default program states; at 0 there is none, and null is
  // returned even if programs are enabled.
  const int quality = section.getDefaultProgramStateQuality();
  if (quality != 0)
    return OvProgramState::getDefaultProgramState(static_cast<OvProgramState::OvDefaultQuality>(quality));
  return nullptr;
}

// Sets the texture units from the list of states. In `handled` it reports how many units, counted
// from 0, it has switched on or off, so that renderProgram knows where to carry on.
void OvShader::renderTextures(OvGraphicsDevice& device, bool withProgram, unsigned& handled) const
{
  OvTextureSection& section = device.editTextureSection();
  handled = 0;
  // Texturing that is off and a list that is empty come to the same thing: the section is
  // disabled, the single units are left alone and `handled` stays 0.
  if (mTexturingActivation == OvFoundation::eDisabled ||
      (mTexturingActivation == OvFoundation::eDefaultActivation &&
       section.getDefaultActivation() == OvFoundation::eDisabled) ||
      mTextureUnitStates.empty()) {
    section.setEnabled(false);
    return;
  }
  section.enable();
  unsigned count = section.getNbAPITextureUnits();
  // Without a program the number of units is also bounded by what the board reports. With 16 units
  // in the section and 4 on the board, at most the first 4 states are used.
  if (!withProgram) {
    const unsigned fixed =
        device.getBoard() != nullptr ? device.getBoard()->getCapabilities().getNbTextureUnits() : count;
    if (fixed < count)
      count = fixed;
  }
  unsigned unit = 0;
  // `i` walks the states and `unit` the device's units; they part when a state is skipped. Without
  // a program and with the second of three states not meant for the fixed pipeline, the first goes
  // to unit 0 and the third to unit 1.
  for (unsigned i = 0; i < mTextureUnitStates.size() && i < count; ++i) {
    const OvTextureUnitState& state = *mTextureUnitStates[i];
    if (!withProgram && !state.isFixedPipeActivation())
      continue;
    section.editTextureUnit(unit).setEnabled(true);
    section.editTextureUnit(unit).setState(state);
    ++unit;
  }
  // Units left on by an earlier shader would still take part in the drawing, so the rest up to the
  // count is switched off.
  for (; unit < count; ++unit)
    section.editTextureUnit(unit).setEnabled(false);
  handled = count;
}

void OvShader::renderProgram(OvGraphicsDevice& device, const OvProgramState* state, unsigned handled,
                             const OvProgramLabelState*& handedLabelState, const OvAutoParameterSet*& handedSet) const
{
  // The results are cleared first, so on the two early returns the caller records null for both.
  handedLabelState = nullptr;
  handedSet = nullptr;
  OvProgramSection& section = device.editProgramSection();
  if (state == nullptr) {
    section.setEnabled(false);
    return;
  }
  // The label comes from the device's program section, so one shader can draw with different
  // programs depending on the label set there. No label state for it means the section is
  // disabled.
  OvProgramLabelState* labelState =
      const_cast<OvProgramState*>(state)->editProgramLabelStateById(section.getLabelId(), true);
  if (labelState == nullptr) {
    section.setEnabled(false);
    return;
  }
  // With a program, `handled` is either the full number of units, and the loop has nothing to do,
  // or 0 because texturing was off, and the units that are still on are switched off here.
  OvTextureSection& textures = device.editTextureSection();
  // The section counts its enabled units: with none, there is nothing to switch off.
  for (unsigned unit = handled; unit < textures.getNbAPITextureUnits() && textures.getNbEnabledTextureUnits() > 0;
       ++unit)
    if (textures.getTextureUnit(unit).isEnabled())
      textures.editTextureUnit(unit).setEnabled(false);
  // renderTextures may have disabled the section; with a program it is enabled again, with the
  // units as they now stand.
  textures.enable();
  // The parameter sets are a cache of the shader: they grow while it renders.
  OvAutoParameterSet* set = const_cast<OvShader*>(this)->generateAutoParameterSet(section.getLabelId());
  section.setEnabled(true);
  section.setProgram(labelState, set);
  handedLabelState = labelState;
  handedSet = set;
}

// Notes what a render depends on, as pointers and versions. The pointers are compared later and
// not followed, so the record may outlive the objects. The program state, label state and
// parameter set are left to render, which knows what was handed over.
void OvShader::fillRenderRecord(OvRenderRecord& record, const OvGraphicsDevice& device) const
{
  // The order must be the same as in hasSwitches, which compares by position.
  record.switches = {mTexturingActivation,       mColorTrackMode,    mMaterialActivation, mAlphaActivation,
                     mAlphaToCoverageActivation, mBlendActivation,   mDepthActivation,    mOffsetActivation,
                     mColorActivation,           mProgramActivation, mTwoSideActivation};
  record.material = mMaterial.get();
  record.materialVersion = mMaterial != nullptr ? mMaterial->getVersion() : 0;
  // Kept beside the version, so that an intensity that differs is noticed even if the version has
  // not moved.
  record.specularIntensity = mMaterial != nullptr ? mMaterial->getSpecularIntensity() : 0.0f;
  for (unsigned i = 0; i < cNbFunctions; ++i) {
    // Reads the member directly and not through getFunction, so filling a record does not create
    // functions; one that was not made yet is recorded as null with version 0.
    record.functions[i] = mFunctions[i].get();
    record.functionVersions[i] = mFunctions[i] != nullptr ? mFunctions[i]->getVersion() : 0;
  }
  record.textureObjects.clear();
  record.textureVersions.clear();
  for (const OvGraphicsObjectPointer<OvTextureUnitState>& state : mTextureUnitStates) {
    const OvTexture* texture = state != nullptr ? state->getTexture() : nullptr;
    // Two pointers go in for each state, the state and its texture, so a texture that was
    // exchanged shows up as well as one that was changed.
    record.textureObjects.push_back(state.get());
    record.textureObjects.push_back(texture);
    if (state == nullptr)
      continue;
    // Five versions for each state: its own, the texture's, and those of the blender, the
    // transformer and the coordinate generator. Two states make ten entries. A missing texture has
    // cInvalidVersion in its place, which keeps the count at five.
    record.textureVersions.insert(record.textureVersions.end(),
                                  {state->getVersion(),
                                   texture != nullptr ? texture->getVersion() : OvGraphicsObject::cInvalidVersion,
                                   state->getTextureBlender().getVersion(), state->getTextureTransformer().getVersion(),
                                   state->getTextureCoordinateGenerator().getVersion()});
  }
  // Without texture unit states the serial is left at 0, so changes to the transforms do not
  // matter to an untextured shader.
  record.transformSerial = mTextureUnitStates.empty() ? 0 : device.getTransformSection().getChangeSerial();
}

// Compares the activations and the colour track mode in place, which spares matchesRenderRecord
// from building a whole record to find a changed switch.
bool OvShader::hasSwitches(const std::array<int32_t, 11>& switches) const
{
  return switches[0] == mTexturingActivation && switches[1] == mColorTrackMode && switches[2] == mMaterialActivation &&
         switches[3] == mAlphaActivation && switches[4] == mAlphaToCoverageActivation &&
         switches[5] == mBlendActivation && switches[6] == mDepthActivation && switches[7] == mOffsetActivation &&
         switches[8] == mColorActivation && switches[9] == mProgramActivation && switches[10] == mTwoSideActivation;
}

bool OvShader::matchesRenderRecord(const OvGraphicsDevice& device, const OvProgramState* programState) const
{
  // Needs a record, which render checks before the call. The tests go from plain comparisons to
  // the costly one for textures, which builds a second record.
  const OvRenderRecord& record = *mRenderRecord;
  if (programState != record.programState)
    return false;
  if (programState != nullptr) {
    // The label is read from the device again, because it can change with the shader untouched. A
    // parameter set that was removed or replaced since the last render also fails here.
    const int labelId = device.getProgramSection().getLabelId();
    if (programState->getProgramLabelStateById(labelId, true) != record.labelState ||
        getAutoParameterSetByLabelId(labelId) != record.parameterSet)
      return false;
  }
  if (!hasSwitches(record.switches) || mMaterial.get() != record.material)
    return false;
  // The intensity is compared with a negated ==, so a value that is not a number does not match
  // and the shader is rendered in full.
  if (mMaterial != nullptr && (mMaterial->getVersion() != record.materialVersion ||
                               !(mMaterial->getSpecularIntensity() == record.specularIntensity)))
    return false;
  for (unsigned i = 0; i < cNbFunctions; ++i)
    if (mFunctions[i].get() != record.functions[i] ||
        (mFunctions[i] != nullptr && mFunctions[i]->getVersion() != record.functionVersions[i]))
      return false;
  // With no states now, the record must have had none either: otherwise units that the last render
  // switched on still have to be switched off.
  if (mTextureUnitStates.empty())
    return record.textureObjects.empty();
  OvRenderRecord current;
  // Building the lists anew catches states that were added, removed or reordered as well as
  // changed ones, since the comparison goes entry by entry.
  fillRenderRecord(current, device);
  return current.textureObjects == record.textureObjects && current.textureVersions == record.textureVersions &&
         current.transformSerial == record.transformSerial;
}

void OvShader::render(OvGraphicsDevice& device) const
{
  // Chosen before the textures are set, because the number of usable units and the choice of
  // states depend on whether there is a program.
  const OvProgramState* programState = chooseProgramState(device);
  // Drawn again on a device that holds what the last render left, with nothing changed on the
  // shader's side, the render would hand over the same state: every section would find it
  // set already.
  if (mRenderRecord != nullptr && device.holdsShaderRender(mRenderSerial) && matchesRenderRecord(device, programState))
    return;
  unsigned handled = 0;
  renderTextures(device, programState != nullptr, handled);

  OvMaterialSection& material = device.editMaterialSection();
  // Two-sided lighting belongs to the material: with the material off it stays disabled, whatever
  // mTwoSideActivation says.
  OvFoundation::OvActivationState twoSide = OvFoundation::eDisabled;
  if (mMaterialActivation == OvFoundation::eDisabled ||
      (mMaterialActivation == OvFoundation::eDefaultActivation && material.getDefaultActivation() == 1)) {
    material.disable();
  } else {
    material.enable();
    material.setColorTrackMode(mColorTrackMode);
    // With no material object the section is enabled and gets the track mode, but keeps whichever
    // material it had.
    if (mMaterial != nullptr)
      material.setMaterial(*mMaterial);
    twoSide = mTwoSideActivation;
  }
  device.editLightSection().setModelTwoSideActivation(twoSide);

  device.setAlphaToCoverageActivation(mAlphaToCoverageActivation);
  // The same pattern serves the five functions. Enabled hands the values over, and disabled
  // switches the function off. Otherwise the device is told to go by its own default, and the
  // shader's values are not handed over.
  switch (mAlphaActivation) {
  case OvFoundation::eEnabled:
    device.enableAlphaFunction();
    device.setAlphaFunction(getAlphaFunction());
    break;
  case OvFoundation::eDisabled:
    device.disableAlphaFunction();
    break;
  default:
    device.setAlphaFunctionActivation(OvFoundation::eDefaultActivation);
    break;
  }
  switch (mBlendActivation) {
  case OvFoundation::eEnabled:
    device.enableBlendFunction();
    device.setBlendFunction(getBlendFunction());
    break;
  case OvFoundation::eDisabled:
    device.disableBlendFunction();
    break;
  default:
    device.setBlendFunctionActivation(OvFoundation::eDefaultActivation);
    break;
  }
  switch (mDepthActivation) {
  case OvFoundation::eEnabled:
    device.enableDepthFunction();
    device.setDepthFunction(getDepthFunction());
    break;
  case OvFoundation::eDisabled:
    device.disableDepthFunction();
    break;
  default:
    device.setDepthFunctionActivation(OvFoundation::eDefaultActivation);
    break;
  }
  switch (mOffsetActivation) {
  case OvFoundation::eEnabled:
    device.enableOffsetFunction();
    device.setOffsetFunction(getOffsetFunction());
    break;
  case OvFoundation::eDisabled:
    device.disableOffsetFunction();
    break;
  default:
    device.setOffsetFunctionActivation(OvFoundation::eDefaultActivation);
    break;
  }
  switch (mColorActivation) {
  case OvFoundation::eEnabled:
    device.enableColorFunction();
    device.setColorFunction(getColorFunction());
    break;
  case OvFoundation::eDisabled:
    device.disableColorFunction();
    break;
  default:
    device.setColorFunctionActivation(OvFoundation::eDefaultActivation);
    break;
  }
  const OvProgramLabelState* labelState = nullptr;
  const OvAutoParameterSet* set = nullptr;
  // Comes after the texture step, since it needs `handled` and may enable the texture section
  // again.
  renderProgram(device, programState, handled, labelState, set);
  if (mRenderRecord == nullptr)
    mRenderRecord = std::make_unique<OvRenderRecord>();
  // Filled at the end, because the render itself can make functions on first request and add a
  // parameter set. A record taken earlier would not match the shader at the next call.
  fillRenderRecord(*mRenderRecord, device);
  mRenderRecord->programState = programState;
  mRenderRecord->labelState = labelState;
  mRenderRecord->parameterSet = set;
  // The device notes the serial last, once its state and the record both describe this render; the
  // test at the top of the method needs the two together.
  device.recordShaderRender(mRenderSerial);
}

// Streams -------------------------------------------------------------------------------

OvStream& OvShader::write(OvStream& stream) const
{
  // The binary form names no fields, so the order here is part of the format: read has to ask for
  // the same things in the same order.
  stream.writeTypeVersion(*msType);
  stream.beginField("texture");
  writeActivation(stream, "activation", mTexturingActivation);
  stream.beginField("textureUnitStates");
  stream.beginArray();
  for (const OvGraphicsObjectPointer<OvTextureUnitState>& state : mTextureUnitStates) {
    stream.writeObject(state.get());
    // A separator follows the last element too; the reader goes on after a separator and stops
    // when the next object is null or no separator comes.
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  stream.endField();

  stream.beginField("material");
  writeActivation(stream, "activation", mMaterialActivation);
  stream.beginField("object");
  stream.writeObject(mMaterial.get());
  stream.endField();
  Detail::writeEnumField(stream, "colorTrackMode", static_cast<uint32_t>(mColorTrackMode), gColorTrackModeNames);
  stream.endField();

  for (unsigned index : {cAlpha, cBlend, cDepth, cOffset, cColor}) {
    stream.beginField(cFunctionKeys[index]);
    writeActivation(stream, "activation", functionActivation(index));
    stream.beginField("object");
    // A function that was not made yet is made now with its defaults, so the field holds an object
    // even if the activation leaves it unused.
    stream.writeObject(getFunction(index));
    stream.endField();
    stream.endField();
  }

  stream.beginField("program");
  writeActivation(stream, "activation", mProgramActivation);
  stream.beginField("object");
  stream.writeObject(mProgramState.get());
  stream.endField();
  stream.beginField("autoParameterSets");
  stream.beginArray();
  // The sets go out as objects within the shader's own field; on reading they become owned by the
  // shader that reads them.
  for (const OvAutoParameterSet* set : mAutoParameterSets) {
    stream.writeObject(set);
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  stream.endField();

  writeActivation(stream, "model2SideActivation", mTwoSideActivation);
  // Written only when set, so that a shader that leaves it to the device keeps its old form.
  // The binary form names no fields and its reader always takes this one: it is always there.
  if (mAlphaToCoverageActivation != OvFoundation::eDefaultActivation ||
      dynamic_cast<const OvFoundation::OvK3BinaryStream*>(&stream) != nullptr)
    writeActivation(stream, "alphaToCoverageActivation", mAlphaToCoverageActivation);
  return stream;
}

void OvShader::readTextures(OvStream& stream, uint8_t version)
{
  // Without the field the shader keeps its activation and its states. States that are read are
  // added to those already in the list.
  if (!stream.readField("texture"))
    return;
  readActivation(stream, "activation", mTexturingActivation);
  if (stream.readField("textureUnitStates")) {
    if (stream.readArray()) {
      // One object for the whole array, as it counts the maps across the states.
      OvLegacySemantics legacy;
      while (stream.isGood()) {
        const Detail::OvReadObject read = Detail::readFieldObject(stream, nullptr);
        if (read.object == nullptr)
          break;
        // A state that is read is kept by the list and so not disposed of. An object of another
        // class is, except when it is this shader itself, which a stream can name.
        if (OvTextureUnitState* state = OvTextureUnitState::cast(read.object)) {
          insertTextureUnitState(state, 0xFFFFFFFFu);
          // Streams from version 3 on carry the semantics themselves, and renumbering would
          // overwrite them.
          if (version < 3)
            legacy.assign(*state);
        } else if (read.object != this) {
          Detail::disposeReadObject(stream, read);
        }
        if (!stream.readElementSeparator())
          break;
      }
      stream.endArray();
    }
    stream.endField();
  }
  stream.endField();
}

void OvShader::readMaterial(OvStream& stream)
{
  if (!stream.readField("material"))
    return;
  readActivation(stream, "activation", mMaterialActivation);
  if (stream.readField("object")) {
    const Detail::OvReadObject read = Detail::readFieldObject(stream, nullptr);
    stream.endField();
    // The material is set before the object goes to disposeReadObject, so the shader already has
    // its reference by then. An object that the cast turns down leaves the shader without a
    // material, while a missing field keeps the present one.
    setMaterial(OvMaterial::cast(read.object));
    if (read.object != this)
      Detail::disposeReadObject(stream, read);
  }
  Detail::readEnumField(stream, "colorTrackMode", gColorTrackModeNames, OvMaterial::eNbColorTrackModes,
                        mColorTrackMode);
  stream.endField();
}

void OvShader::readFunction(OvStream& stream, const char* key, unsigned index)
{
  if (!stream.readField(key))
    return;
  // The activation lands directly in the member, as functionActivation returns a reference.
  readActivation(stream, "activation", functionActivation(index));
  if (stream.readField("object")) {
    const Detail::OvReadObject read = Detail::readFieldObject(stream, &functionType(index));
    stream.endField();
    OvGraphicsObject* function = dynamic_cast<OvGraphicsObject*>(read.object);
    // The values are copied into the shader's function, so the object that was read is of no
    // further use and is disposed of below. One of the wrong class is ignored by setFunction, and
    // the present values stay.
    if (function != nullptr && function != this)
      setFunction(index, function);
    if (read.object != this)
      Detail::disposeReadObject(stream, read);
  }
  stream.endField();
}

// Parameter sets are owned: only a set this read made is taken, never one the file names
// again by its identifier, which belongs to whoever took it first.
void OvShader::readAutoParameterSets(OvStream& stream)
{
  if (!stream.readField("autoParameterSets"))
    return;
  if (stream.readArray()) {
    while (stream.isGood()) {
      const Detail::OvReadObject read = Detail::readFieldObject(stream, nullptr);
      if (read.object == nullptr)
        break;
      OvAutoParameterSet* set = dynamic_cast<OvAutoParameterSet*>(read.object);
      if (set != nullptr && read.isNew)
        mAutoParameterSets.push_back(set);
      else if (read.object != this)
        Detail::disposeReadObject(stream, read);
      if (!stream.readElementSeparator())
        break;
    }
    stream.endArray();
  }
  stream.endField();
}

void OvShader::readPrograms(OvStream& stream, uint8_t version)
{
  // Reads an object and drops it, which moves the stream past it so that the next field is found
  // where it is expected.
  auto discardObject = [&]() {
    if (!stream.readField("object"))
      return;
    const Detail::OvReadObject read = Detail::readFieldObject(stream, nullptr);
    stream.endField();
    if (read.object != this)
      Detail::disposeReadObject(stream, read);
  };
  // Shared by the versions that have a program state. As with the material, the state is taken
  // over before the object is disposed of.
  auto readProgramState = [&]() {
    readActivation(stream, "activation", mProgramActivation);
    if (!stream.readField("object"))
      return;
    const Detail::OvReadObject read = Detail::readFieldObject(stream, nullptr);
    stream.endField();
    setProgramState(OvProgramState::cast(read.object));
    if (read.object != this)
      Detail::disposeReadObject(stream, read);
  };
  // Version 0 stores two separate programs. They are read and dropped, with their activations
  // going to a local value, so mProgramActivation and the program state stay as they were.
  if (version == 0) {
    for (const char* key : {"fragmentProgram", "vertexProgram"}) {
      if (!stream.readField(key))
        continue;
      OvActivationState ignored = OvFoundation::eDefaultActivation;
      readActivation(stream, "activation", ignored);
      discardObject();
      stream.endField();
    }
    return;
  }
  // The field is called "programState" in version 1 only; from version 2 on it has the name that
  // write uses.
  const char* key = version == 1 ? "programState" : "program";
  if (!stream.readField(key))
    return;
  readProgramState();
  // Versions 2 and 3 have one object of parameters, which is read past and dropped. From version 4
  // on the parameter sets stand in its place.
  if (version >= 2 && version < 4 && stream.readField("parameters")) {
    const Detail::OvReadObject read = Detail::readFieldObject(stream, nullptr);
    stream.endField();
    if (read.object != this)
      Detail::disposeReadObject(stream, read);
  } else if (version >= 4) {
    readAutoParameterSets(stream);
  }
  stream.endField();
}

void OvShader::readLegacyReflection()
{
  // The factor is a property of the material, so without one there is nothing to set.
  if (mMaterial == nullptr)
    return;
  float factor = 1.0f;
  // The first state with a reflection map decides: if the alpha of its constant colour is 0.3, the
  // factor becomes 0.3. With no such state the factor is 1.
  for (const OvGraphicsObjectPointer<OvTextureUnitState>& state : mTextureUnitStates)
    if (state->getTextureSemantic() == cReflectionMap) {
      factor = state->getTextureBlender().getConstantColor().getAlpha();
      break;
    }
  mMaterial->setReflectionFactor(factor);
}

OvStream& OvShader::read(OvStream& stream)
{
  const uint8_t version = stream.readTypeVersion(*msType);
  // Textures and material come before the rest both because the stream has them in this order and
  // because readLegacyReflection needs the two at the end.
  readTextures(stream, version);
  readMaterial(stream);
  readFunction(stream, "alphaFunction", cAlpha);
  readFunction(stream, "blendFunction", cBlend);
  readFunction(stream, "depthFunction", cDepth);
  readFunction(stream, "offsetFunction", cOffset);
  readFunction(stream, "colorFunction", cColor);
  readPrograms(stream, version);
  // Streams of versions 0 and 1 are not asked for this field, and the member keeps its value.
  if (version >= 2)
    readActivation(stream, "model2SideActivation", mTwoSideActivation);
  // Binary files written before the field was always stored end the shader here; reading on
  // would take the next object's bytes.
  const auto* binary = dynamic_cast<const OvFoundation::OvK3BinaryStream*>(&stream);
  if (binary == nullptr || binary->hasBytesLeftInCurrentObject())
    readActivation(stream, "alphaToCoverageActivation", mAlphaToCoverageActivation);
  // Has to follow the textures: below version 3, the semantics it looks for are assigned while
  // these are read.
  if (version < 5)
    readLegacyReflection();
  // Raised at the end of the read, after the last member has its value.
  incrementVersion();
  return stream;
}
