#include "SystemPackage/OvFoundationLibrary.h"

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
#include "FieldPackage/OvFieldManager.h"
#include "FieldPackage/OvFieldSet.h"
#include "ObjectPackage/OvApplicationSettingsManager.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvEventHandler.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/OvVersion.h"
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
#include "SystemPackage/OvPluginCodec.h"
#include "SystemPackage/OvPluginManager.h"
#include "SystemPackage/OvPlatform.h"
#include "SystemPackage/OvResource.h"
#include "SystemPackage/OvResourceObjectManager.h"
#include "SystemPackage/OvThread.h"
#include "SystemPackage/OvTimeProfiler.h"

#include <iostream>

using namespace OvFoundation;

Platform::OvModuleHandle OvFoundationLibrary::msHInstance = nullptr;
bool OvFoundationLibrary::msRegistered = false;
bool OvFoundationLibrary::msIsInitialized = false;

void OvFoundationLibrary::registerModule()
{
  if (msRegistered)
    return;
  OvModuleManager::get().registerModule("OvFoundation/OvFoundation", nullptr, 0, &OvFoundationLibrary::initialize,
                                        &OvFoundationLibrary::finalize);
  msRegistered = true;
}

void OvFoundationLibrary::unregisterModule()
{
  OvModuleManager::get().unregisterModule("OvFoundation/OvFoundation");
}

namespace {

// The key-frame controller kinds registered at start-up, in their registration order, and
// finalised in the reverse order; the Kochanek colour and the double quaternion step kinds
// exist but are not registered here.
template <class First, class... Rest> struct OvControllerKinds
{
  static void initialize()
  {
    OvKeyFrameController<First>::initializeClass();
    OvControllerKinds<Rest...>::initialize();
  }
  static void finalize()
  {
    OvControllerKinds<Rest...>::finalize();
    OvKeyFrameController<First>::finalizeClass();
  }
};

template <class Last> struct OvControllerKinds<Last>
{
  static void initialize() { OvKeyFrameController<Last>::initializeClass(); }
  static void finalize() { OvKeyFrameController<Last>::finalizeClass(); }
};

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

const char* const cProductName = "Orvelin";
const char* const cVersionText = "5.0.0.8208 alpha";
const char* const cBuildDateText = "May 15 2018";
} // namespace

// Each class's type creates its parent's type first, so the order below is the order in which
// the classes become known; singletons of the registered classes exist from their step on.
void OvFoundationLibrary::initialize()
{
  if (msIsInitialized)
    return;
  msIsInitialized = true;
  OvType::initializeClass();
  OvDataBuffer::initializeClass();
  OvError::initializeType();
  OvException::initializeClass();
  OvFieldManager::initializeClass();
  OvLoadAttribute::initializeClass();
  OvSaveAttribute::initializeClass();
  OvIOManager::initializeClass();
  OvMainTaskManager::initializeClass();
  OvObject::initializeClass();
  OvDynamicObject::initializeClass();
  OvComponent::initializeClass();
  OvController::initializeClass();
  OvFieldSet::initializeClass();
  OvStartUpControllerKinds::initialize();
  OvApplicationSettingsManager::initializeClass();
  OvSequence::initializeClass();
  OvAnimationManager::initializeClass();
  OvEventHandler::initializeClass();
  initializeEnumerationFieldTypes(OvFieldManager::get());
  OvArchiveBrowserInterface::initializeType();
  OvArchiveBrowserManager::initializeClass();
  OvCodec::initializeType();
  OvPlugin::initializeType();
  OvPluginCodec::initializeClass();
  OvPluginManager::initializeClass();
  OvResource::initializeClass();
  OvThread::initializeClass();
  OvKOCodec::initializeClass();
  OvKOZCodec::initializeClass();
  OvPerformanceCounters::initializeClass();
  OvTimeProfiler::initializeClass();
  OvFieldManager& fields = OvFieldManager::get();
  fields.addType<OvDate>("OvDateField");
  fields.addType<OvTime>("OvTimeField");
  fields.addType<OvDateTime>("OvDateTimeField");
  fields.addType<OvVersion>("OvVersionField");
  std::cout << cProductName << ' ' << cVersionText << ' ' << cBuildDateText << std::endl;
}

void OvFoundationLibrary::finalize()
{
  if (!msIsInitialized)
    return;
  msIsInitialized = false;
  OvTimeProfiler::finalizeClass();
  OvPlugin::finalizeType();
  OvPluginCodec::finalizeClass();
  OvPluginManager::finalizeClass();
  OvResource::finalizeClass();
  OvThread::finalizeClass();
  OvKOCodec::finalizeClass();
  OvKOZCodec::finalizeClass();
  OvPerformanceCounters::finalizeClass();
  OvCodec::finalizeType();
  OvArchiveBrowserManager::finalizeClass();
  OvArchiveBrowserInterface::finalizeType();
  OvPlatform::finalize();
  OvResourceObjectManager::destroySingleton();
  OvEventHandler::finalizeType();
  OvAnimationManager::finalizeClass();
  OvSequence::finalizeClass();
  OvApplicationSettingsManager::finalizeClass();
  OvStartUpControllerKinds::finalize();
  OvFieldSet::finalizeType();
  OvController::finalizeClass();
  OvComponent::finalizeClass();
  OvDynamicObject::finalizeType();
  OvObject::finalizeClass();
  OvMainTaskManager::finalizeClass();
  OvIOManager::finalizeClass();
  OvSaveAttribute::finalizeType();
  OvLoadAttribute::finalizeType();
  OvFieldManager::finalizeClass();
  OvException::finalizeClass();
  OvError::finalizeType();
  OvDataBuffer::finalizeClass();
  OvType::finalizeClass();
}

OV_LIBRARY_ENTRY(OvFoundationLibrary)
