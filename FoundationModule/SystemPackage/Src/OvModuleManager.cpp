#include "SystemPackage/OvModuleManager.h"

#include "ObjectPackage/OvException.h"
#include "PlatformLayer/OvPlatformFile.h"

#include <algorithm>
#include <exception>
#include <iostream>

using namespace OvFoundation;

void (*gsReadGPUInformationFunc)() = nullptr;

namespace OvFoundation::Engine {
// Ov::initialize calls not yet matched by Ov::finalize; never below 0.
static int gsInitializationCounter = 0;
// Set once Ov::finalize has destroyed the registry: the libraries loaded so far registered their
// modules while they loaded, and do not register them again.
static bool gsRegistryDestroyed = false;

// Reads the registry's list without creating it.
struct OvRegistryView : OvFoundation::OvModuleManager
{
  static bool isEmpty() { return msModules == nullptr || msModules->empty(); }
};

// While OvModuleManager::initialize walks the modules: the ones started so far, in the order
// they started (late registrations made by an initialize function and modules without an
// initialize function included, as finalize would stop them), so that a failed start can stop
// them again.
static std::vector<OvModuleManager::OvModule>* gsStartedModules = nullptr;

// The text of what a module function threw.
static std::string describeThrown(std::exception_ptr thrown)
{
  try {
    std::rethrow_exception(thrown);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "an exception of unknown type";
  }
}

// Stops the modules of a failed start again, last started first, and hands each to `stopped`
// once it has stopped; a stop that throws is reported in the name of `caller` and the others
// still stop.
template <class Stopped>
void stopAfterFailedStart(const std::vector<OvModuleManager::OvModule>& started, const char* caller, Stopped stopped)
{
  for (auto it = started.rbegin(); it != started.rend(); ++it) {
    if (it->finalizeFunction != nullptr) {
      try {
        it->finalizeFunction();
      } catch (...) {
        OvException::create(std::string(caller) + " : The module \"" + it->name +
                            "\" failed to stop after the failed start (" + describeThrown(std::current_exception()) +
                            ").");
      }
    }
    stopped(*it);
  }
}
} // namespace OvFoundation::Engine

std::vector<OvModuleManager::OvModule>* OvModuleManager::msModules = nullptr;
OvModuleManager* OvModuleManager::msSingleton = nullptr;

OvModuleManager::OvModule::OvModule(const std::string& moduleName, const char* const* moduleDependencies,
                                    unsigned count, OvModuleFunction initialize, OvModuleFunction finalize)
  : initializeFunction(initialize)
  , finalizeFunction(finalize)
  , name(moduleName)
{
  dependencies.reserve(count);
  for (unsigned i = 0; i < count; ++i)
    dependencies.emplace_back(moduleDependencies[i] != nullptr ? moduleDependencies[i] : "");
}

OvModuleManager::OvModuleManager()
  : mIsInitialized(false)
{
}

OvModuleManager::~OvModuleManager() = default;

OvModuleManager& OvModuleManager::operator=(const OvModuleManager& other)
{
  mIsInitialized = other.mIsInitialized;
  return *this;
}

OvModuleManager& OvModuleManager::get()
{
  if (msSingleton == nullptr) {
    msSingleton = new OvModuleManager();
    if (msModules == nullptr)
      msModules = new std::vector<OvModule>();
  }
  return *msSingleton;
}

void OvModuleManager::destroy()
{
  delete msSingleton;
  msSingleton = nullptr;
  delete msModules;
  msModules = nullptr;
}

std::vector<OvModuleManager::OvModule>::iterator OvModuleManager::editModuleIterator(const std::string name)
{
  return std::find_if(msModules->begin(), msModules->end(),
                      [&name](const OvModule& module) { return module.name == name; });
}

std::vector<OvModuleManager::OvModule>::const_iterator OvModuleManager::getModuleIterator(const std::string name) const
{
  return std::find_if(msModules->cbegin(), msModules->cend(),
                      [&name](const OvModule& module) { return module.name == name; });
}

const OvModuleManager::OvModule* OvModuleManager::getModule(const std::string name) const
{
  auto it = getModuleIterator(name);
  return it == msModules->cend() ? nullptr : &*it;
}

void OvModuleManager::registerModule(const std::string name, const char* const* dependencies, unsigned count,
                                     OvModuleFunction initializeFunction, OvModuleFunction finalizeFunction)
{
  if (getModuleIterator(name) != msModules->cend())
    return;
  const OvModule module(name, dependencies, count, initializeFunction, finalizeFunction);
  // After start-up a module starts at once; its dependencies are the caller's business.
  if (!mIsInitialized || initializeFunction == nullptr) {
    msModules->push_back(module);
    if (Engine::gsStartedModules != nullptr)
      Engine::gsStartedModules->push_back(module);
    return;
  }

  // The modules that the start registers meanwhile, so that a failed start can stop them again.
  std::vector<OvModule> started;
  std::vector<OvModule>* const outerStarted = Engine::gsStartedModules;
  Engine::gsStartedModules = &started;
  std::exception_ptr thrown;
  try {
    initializeFunction();
  } catch (...) {
    thrown = std::current_exception();
  }
  Engine::gsStartedModules = outerStarted;

  if (thrown == nullptr) {
    msModules->push_back(module);
    if (outerStarted != nullptr) {
      outerStarted->insert(outerStarted->end(), started.begin(), started.end());
      outerStarted->push_back(module);
    }
    return;
  }

  // A module that fails to start is not registered, and whatever its start registered is
  // stopped and taken out again, last started first: the caller (often a library being loaded)
  // carries on with the registry as it was before the call.
  OvException::create("OvModuleManager::registerModule() : The module \"" + name + "\" failed to start (" +
                      Engine::describeThrown(thrown) +
                      "); it is not registered and the modules its start registered are stopped again.");
  Engine::stopAfterFailedStart(started, "OvModuleManager::registerModule()", [this](const OvModule& stopped) {
    auto record = editModuleIterator(stopped.name);
    if (record != msModules->end())
      msModules->erase(record);
  });
}

void OvModuleManager::unregisterModule(const std::string name)
{
  auto it = editModuleIterator(name);
  if (it == msModules->end())
    return;
  if (mIsInitialized && it->finalizeFunction != nullptr)
    it->finalizeFunction();
  // The finalize function may have changed the list: look the record up again.
  it = editModuleIterator(name);
  if (it != msModules->end())
    msModules->erase(it);
}

void OvModuleManager::sortModulesByDependencies(std::vector<OvModule>& modules)
{
  auto isRecordName = [](const std::vector<OvModule>& list, const std::string& name) {
    for (const OvModule& module : list)
      if (module.name == name)
        return true;
    return false;
  };

  // Dependencies that name no record of the list count as met.
  std::vector<std::string> unmatched;
  for (const OvModule& module : modules)
    for (const std::string& dependency : module.dependencies)
      if (!isRecordName(modules, dependency) &&
          std::find(unmatched.begin(), unmatched.end(), dependency) == unmatched.end())
        unmatched.push_back(dependency);

  std::vector<OvModule> remaining(modules);
  std::vector<OvModule> sorted;
  sorted.reserve(modules.size());

  bool changed = true;
  while (changed) {
    changed = false;
    auto cursor = remaining.begin();
    while (cursor != remaining.end()) {
      bool ready = true;
      for (const std::string& dependency : cursor->dependencies) {
        if (!isRecordName(sorted, dependency) &&
            std::find(unmatched.begin(), unmatched.end(), dependency) == unmatched.end()) {
          ready = false;
          break;
        }
      }
      if (ready) {
        sorted.push_back(*cursor);
        cursor = remaining.erase(cursor);
        changed = true;
      } else {
        ++cursor;
      }
    }
  }

  // The registry's own line on the standard error stream, written whole and flushed; it is
  // the only report of the dropped modules.
  if (!remaining.empty()) {
    std::string line = "OvModuleManager::OvModule::operator<() :\n The modules :";
    for (const OvModule& module : remaining)
      line += "\t- " + module.name;
    line += "Cannot have her dependencies satifisfied - Check the dependency or Redo the conception !";
    // Lost, not fatal, when the stream's reader has gone.
    Platform::OvBrokenPipeGuard brokenPipe;
    std::cerr << line << std::endl;
    std::cerr.clear();
  }

  modules.swap(sorted);
}

void OvModuleManager::sortModulesByDependencies()
{
  sortModulesByDependencies(*msModules);
  auto kernel = editModuleIterator("OvKernel");
  if (kernel != msModules->end() && kernel != msModules->begin())
    std::rotate(msModules->begin(), kernel, kernel + 1);
}

void OvModuleManager::sortModulesByDependencies(std::vector<std::string>& names)
{
  std::vector<OvModule> modules;
  std::vector<std::string> unregistered;
  for (const std::string& name : names) {
    const OvModule* module = getModule(name);
    if (module != nullptr)
      modules.push_back(*module);
    else
      unregistered.push_back(name);
  }

  sortModulesByDependencies(modules);

  std::vector<std::string> result(unregistered);
  for (const OvModule& module : modules)
    result.push_back(module.name);
  names.assign(result.rbegin(), result.rend());
}

void OvModuleManager::initialize()
{
  if (mIsInitialized)
    return;
  mIsInitialized = true;
  sortModulesByDependencies();
  // Walk a copy: modules registered by an initialize function join the list meanwhile.
  const std::vector<OvModule> modules(*msModules);
  std::vector<OvModule> started;
  std::vector<OvModule>* const outerStarted = Engine::gsStartedModules;
  Engine::gsStartedModules = &started;
  const OvModule* failed = nullptr;
  std::exception_ptr thrown;
  for (const OvModule& module : modules) {
    // Counted as started before its modules registered meanwhile, so that they stop first.
    const std::size_t position = started.size();
    started.push_back(module);
    try {
      if (module.initializeFunction != nullptr)
        module.initializeFunction();
    } catch (...) {
      started.erase(started.begin() + std::ptrdiff_t(position));
      failed = &module;
      thrown = std::current_exception();
      break;
    }
  }
  Engine::gsStartedModules = outerStarted;
  if (failed == nullptr)
    return;

  // A start that fails part-way leaves the engine stopped, as before the call: the report is
  // made while the modules are still up to deliver it, then the modules started so far are
  // stopped again, last started first, and a later initialize starts them all again.
  OvException::create("OvModuleManager::initialize() : The module \"" + failed->name + "\" failed to start (" +
                      Engine::describeThrown(thrown) +
                      "); the modules started before it are stopped again and no module is started.");
  mIsInitialized = false;
  Engine::stopAfterFailedStart(started, "OvModuleManager::initialize()", [](const OvModule&) {});
}

void OvModuleManager::finalize()
{
  if (!mIsInitialized)
    return;
  mIsInitialized = false;
  sortModulesByDependencies();
  const std::vector<OvModule> modules(*msModules);
  for (auto it = modules.rbegin(); it != modules.rend(); ++it)
    if (it->finalizeFunction != nullptr)
      it->finalizeFunction();
}

void OvFoundation::Engine::initialize()
{
  if (gsInitializationCounter != 0) {
    ++gsInitializationCounter;
    return;
  }
  if (gsRegistryDestroyed && OvRegistryView::isEmpty())
    OvFoundation::OvException::create("Ov::initialize() : No module is registered since the last Ov::finalize: the "
                                      "libraries register their modules only while they load, so none is started.");
  OvModuleManager::get().initialize();
  // A module failed to start and the registry has stopped the others again: the engine stays
  // stopped, and the next call starts it afresh.
  if (!OvModuleManager::get().isInitialized())
    return;
  if (gsReadGPUInformationFunc != nullptr)
    gsReadGPUInformationFunc();
  ++gsInitializationCounter;
}

void OvFoundation::Engine::finalize()
{
  // Counted below 0, the next Ov::initialize would only bring the count back and start nothing.
  if (gsInitializationCounter <= 0) {
    OvFoundation::OvException::create("Ov::finalize() : Ov::finalize without a matching Ov::initialize; nothing is "
                                      "finalised.");
    return;
  }
  --gsInitializationCounter;
  if (gsInitializationCounter == 0) {
    OvModuleManager::get().finalize();
    OvModuleManager::destroy();
    gsRegistryDestroyed = true;
  }
}
