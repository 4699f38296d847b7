/*
 * Enters the foundation library in the module registry and brings its classes up and down.
 * Registration only hands over the addresses of the start and stop functions; the registry calls
 * them later. Both work on one static table of steps, which also remembers whether the library is
 * started. The steps register types, key-frame controllers and field types in dependency order,
 * and the start ends by printing the version banner.
 */
#include "FoundationTypesPackage/OvFoundationLibrary.h"

#include "AnimationPackage/OvAnimationManager.h"
#include "AnimationPackage/OvCircularEvaluator.h"
#include "AnimationPackage/OvController.h"
#include "AnimationPackage/OvCubicEvaluator.h"
#include "AnimationPackage/OvKeyFrameController.h"
#include "AnimationPackage/OvKochanekEvaluator.h"
#include "AnimationPackage/OvLinearEvaluator.h"
#include "AnimationPackage/OvQuaternionSlerpEvaluator.h"
#include "AnimationPackage/OvStepEvaluator.h"
#include "AnimationPackage/OvEnumerationFieldTypes.h"
#include "AnimationPackage/OvSequence.h"
#include "ObjectPackage/OvFieldManager.h"
#include "StreamPackage/OvFieldSet.h"
#include "ObjectPackage/OvApplicationSettingsManager.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvEventHandler.h"
#include "ObjectPackage/OvException.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/OvVersion.h"
#include "PlatformLayer/OvPlatformFile.h"
#include "StreamPackage/OvCodec.h"
#include "StreamPackage/OvDataBuffer.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/OvKOCodec.h"
#include "StreamPackage/OvKOZCodec.h"
#include "PlatformLayer/OvLibraryEntry.h"
#include "SystemPackage/OvArchiveBrowserInterface.h"
#include "SystemPackage/OvArchiveBrowserManager.h"
#include "SystemPackage/OvDateTime.h"
#include "SystemPackage/OvMainTaskManager.h"
#include "SystemPackage/OvModuleManager.h"
#include "SystemPackage/OvPerformanceCounters.h"
#include "SystemPackage/OvPlugin.h"
#include "StreamPackage/OvPluginCodec.h"
#include "SystemPackage/OvPluginManager.h"
#include "SystemPackage/OvPlatform.h"
#include "SystemPackage/OvResource.h"
#include "SystemPackage/OvResourceObjectManager.h"
#include "SystemPackage/OvStartupTable.h"
#include "SystemPackage/OvThread.h"
#include "SystemPackage/OvTimeProfiler.h"

#include <iostream>

using namespace OvFoundation;

Platform::OvModuleHandle OvFoundationLibrary::msHInstance = nullptr;
// Set by the first registration and not reset by unregisterModule, so a module taken off the
// registry is not put back by another registerModule call.
bool OvFoundationLibrary::msRegistered = false;

void OvFoundationLibrary::registerModule()
{
  if (msRegistered)
    return;
  // The null pointer and 0 stand for an empty dependency list: this module waits for no other.
  OvModuleManager::get().registerModule("OvFoundation/OvFoundation", nullptr, 0, &OvFoundationLibrary::initialize,
                                        &OvFoundationLibrary::finalize);
  // Set after the call, so if registration throws, the flag stays false and a later call can try
  // again.
  msRegistered = true;
}

void OvFoundationLibrary::unregisterModule()
{
  // The name must match the one given in registerModule, since the registry finds the module by
  // it.
  OvModuleManager::get().unregisterModule("OvFoundation/OvFoundation");
}

namespace {

// The key-frame controller kinds registered at start-up, in their registration order, and
// finalised in the reverse order; the Kochanek colour and the double quaternion step kinds
// exist but are not registered here.
template <class First, class... Rest> struct OvControllerKinds
{
  // Registers the first kind, then recurses into the rest: for kinds A, B, C the order is A, B, C.
  static void initialize()
  {
    OvKeyFrameController<First>::initializeClass();
    OvControllerKinds<Rest...>::initialize();
  }
  static void finalize()
  {
    // Recursing before finalising its own kind is what reverses the order: for A, B, C the calls
    // unwind as C, B, A. Swapping these two lines would finalise in registration order.
    OvControllerKinds<Rest...>::finalize();
    OvKeyFrameController<First>::finalizeClass();
  }
};

// Ends the recursion at one remaining kind. Without it the last step would name OvControllerKinds
// with no arguments, which does not compile; for the same reason the list can't be empty.
template <class Last> struct OvControllerKinds<Last>
{
  static void initialize() { OvKeyFrameController<Last>::initializeClass(); }
  static void finalize() { OvKeyFrameController<Last>::finalizeClass(); }
};

// The whole list runs as the single step "OvKeyFrameControllers", placed after OvController, the
// parent type of these controllers. A kind added here is both registered and finalised, with no
// second list to keep in step.
typedef OvControllerKinds<
    OvCircularEvaluator<float, float>, OvCubicEvaluator<OvVec3<float>, float>, OvCubicEvaluator<OvVec2<float>, float>,
    OvKochanekEvaluator<float, float>, OvKochanekEvaluator<OvVec3<float>, float>,
    OvKochanekEvaluator<OvVec2<float>, float>, OvLinearEvaluator<float, float>, OvLinearEvaluator<OvVec3<float>, float>,
    OvLinearEvaluator<OvVec2<float>, float>, OvQuaternionSlerpEvaluator<float, float>, OvCubicEvaluator<float, float>,
    OvStepEvaluator<bool, float>, OvStepEvaluator<int, float>, OvStepEvaluator<float, float>,
    OvStepEvaluator<double, float>, OvStepEvaluator<OvVec3<float>, float>, OvStepEvaluator<OvVec2<float>, float>,
    OvStepEvaluator<OvQuat<float>, float>, OvCubicEvaluator<double, float>, OvCircularEvaluator<double, float>,
    OvKochanekEvaluator<double, float>, OvKochanekEvaluator<OvVec3<double>, float>, OvLinearEvaluator<double, float>,
    OvLinearEvaluator<OvVec3<double>, float>, OvQuaternionSlerpEvaluator<double, float>,
    OvLinearEvaluator<OvColor, float>>
    OvStartUpControllerKinds;

// These three texts, joined by single spaces, make the banner line. The library's tests compare
// that line in full, so a change here needs the same change there.
const char* const cProductName = "Orvelin";
const char* const cVersionText = "5.0.0.8208 alpha";
const char* const cBuildDateText = "May 15 2018";

void addEnumerationFieldTypes()
{
  // Wraps a function that takes the manager, because a table step is called without arguments. Its
  // step must come after OvFieldManager's.
  initializeEnumerationFieldTypes(OvFieldManager::get());
}

void addValueFieldTypes()
{
  // Fetched anew at each start rather than kept, since the manager goes down with a stop and these
  // types have to be added again afterwards. The quoted names are the identifiers by which the
  // types are looked up.
  OvFieldManager& fields = OvFieldManager::get();
  fields.addType<OvDate>("OvDateField");
  fields.addType<OvTime>("OvTimeField");
  fields.addType<OvDateTime>("OvDateTimeField");
  fields.addType<OvVersion>("OvVersionField");
}

// The standard output is often a pipe: a reader that has gone loses the banner, and the start
// goes on.
void printVersionBanner()
{
  // Declared before the write so that it is still in force when the output reaches the pipe.
  Platform::OvBrokenPipeGuard brokenPipe;
  // std::endl flushes while the guard stands; with a plain newline the text could stay buffered
  // and meet the closed pipe later, outside the guard.
  std::cout << cProductName << ' ' << cVersionText << ' ' << cBuildDateText << std::endl;
  // A failed write leaves error bits on std::cout, and the stream would then silently drop all
  // later output of the program. Clearing them confines the loss to the banner.
  std::cout.clear();
}

} // namespace

// A null function in a step means there is nothing to do in that direction: OvPlatform acts only
// in the stop, the banner only in the start. A new step has to follow those whose types or
// singletons it uses.
OvStartupTable& OvFoundationLibrary::startupTable()
{
  // Each class's type creates its parent's type first, so the order below is the order in which
  // the classes become known; singletons of the registered classes exist from their step on.
  // The stop ends the profiler and the plugin, resource, thread and object-codec classes first,
  // in their start order, then the platform's state and the resource objects, and the rest in
  // reverse. The field types stay registered until the field manager goes.
  // Kept in a member: some of the type functions are for the library to call only.
  static const OvStartupTable::OvStep cFoundationSteps[] = {
      {OV_CLASS_STEP(OvType)},
      {OV_CLASS_STEP(OvDataBuffer)},
      {"OvError", &OvError::initializeType, &OvError::finalizeType},
      {OV_CLASS_STEP(OvException)},
      {OV_CLASS_STEP(OvFieldManager)},
      {"OvLoadAttribute", &OvLoadAttribute::initializeClass, &OvLoadAttribute::finalizeType},
      {"OvSaveAttribute", &OvSaveAttribute::initializeClass, &OvSaveAttribute::finalizeType},
      {OV_CLASS_STEP(OvIOManager)},
      {OV_CLASS_STEP(OvMainTaskManager)},
      {OV_CLASS_STEP(OvObject)},
      {"OvDynamicObject", &OvDynamicObject::initializeClass, &OvDynamicObject::finalizeType},
      {OV_CLASS_STEP(OvComponent)},
      {OV_CLASS_STEP(OvController)},
      {"OvFieldSet", &OvFieldSet::initializeClass, &OvFieldSet::finalizeType},
      {"OvKeyFrameControllers", &OvStartUpControllerKinds::initialize, &OvStartUpControllerKinds::finalize},
      {OV_CLASS_STEP(OvApplicationSettingsManager)},
      {OV_CLASS_STEP(OvSequence)},
      {OV_CLASS_STEP(OvAnimationManager)},
      {"OvEventHandler", &OvEventHandler::initializeClass, &OvEventHandler::finalizeType},
      {"EnumerationFieldTypes", &addEnumerationFieldTypes, nullptr},
      {"OvResourceObjectManager", nullptr, &OvResourceObjectManager::destroySingleton},
      {"OvPlatform", nullptr, &OvPlatform::finalize},
      {"OvArchiveBrowserInterface", &OvArchiveBrowserInterface::initializeType,
       &OvArchiveBrowserInterface::finalizeType},
      {OV_CLASS_STEP(OvArchiveBrowserManager)},
      {"OvCodec", &OvCodec::initializeType, &OvCodec::finalizeType},
      {"OvPlugin", &OvPlugin::initializeType, &OvPlugin::finalizeType, -7},
      {OV_CLASS_STEP(OvPluginCodec), -6},
      {OV_CLASS_STEP(OvPluginManager), -5},
      {OV_CLASS_STEP(OvResource), -4},
      {OV_CLASS_STEP(OvThread), -3},
      {OV_CLASS_STEP(OvKOCodec), -2},
      {OV_CLASS_STEP(OvKOZCodec), -1},
      {OV_CLASS_STEP(OvPerformanceCounters)},
      {OV_CLASS_STEP(OvTimeProfiler), -7},
      {"ValueFieldTypes", &addValueFieldTypes, nullptr},
      {"VersionBanner", &printVersionBanner, nullptr},
  };
  // Static, so that start, stop and isStarted share one object: the stop has to see what the start
  // recorded.
  static OvStartupTable table("OvFoundation", cFoundationSteps);
  return table;
}

void OvFoundationLibrary::initialize()
{
  // The banner is the last step, so by the time it appears the classes and field types are
  // registered.
  startupTable().start();
}

void OvFoundationLibrary::finalize()
{
  // Does nothing before a start or after an earlier stop; after a real stop, initialize runs all
  // the steps again.
  startupTable().stop();
}

bool OvFoundationLibrary::isInitialized()
{
  return startupTable().isStarted();
}

// Ties the class to the loading of the library: the tests find the module in the registry before
// they have called anything here.
OV_LIBRARY_ENTRY(OvFoundationLibrary)
