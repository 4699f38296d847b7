#pragma once

#include "OvFoundationExport.h"

#include <string>
#include <vector>

namespace OvFoundation {

// The registry of modules: every library registers its module (a name, the names of the
// modules it needs, an initialize and a finalize function) while it loads, and the engine
// start-up initialises them in dependency order.
class OV_FOUNDATION_API OvModuleManager
{
public:
  typedef void (*OvModuleFunction)();

  // One registered module; records compare by name only.
  struct OV_FOUNDATION_API OvModule
  {
    OvModule(const std::string& name, const char* const* dependencies, unsigned count,
             OvModuleFunction initializeFunction, OvModuleFunction finalizeFunction);

    bool operator==(const OvModule& other) const { return name == other.name; }
    bool operator!=(const OvModule& other) const { return name != other.name; }

    OvModuleFunction initializeFunction;
    OvModuleFunction finalizeFunction;
    std::string name;
    std::vector<std::string> dependencies;
  };

  static OvModuleManager& get();
  static void destroy();

  // A name already registered is kept as it is. After start-up the module starts at once: a
  // start that throws is reported, not passed on, and leaves the module unregistered.
  void registerModule(const std::string name, const char* const* dependencies, unsigned count,
                      OvModuleFunction initializeFunction, OvModuleFunction finalizeFunction);
  void unregisterModule(const std::string name);

  void initialize();
  void finalize();

  bool isInitialized() const { return mIsInitialized; }

  // The record of that name, valid until the list next changes; null when unknown.
  const OvModule* getModule(const std::string name) const;

  // Orders names so that dependents come first and names of no registered module come last.
  // Modules whose dependencies cannot be met are left out, and named in one line on the
  // standard error stream.
  void sortModulesByDependencies(std::vector<std::string>& names);

  OvModuleManager& operator=(const OvModuleManager& other);

protected:
  OvModuleManager();
  ~OvModuleManager();

  // Orders the registry, with the "OvKernel" module first; see the private overload for the
  // modules it drops.
  void sortModulesByDependencies();

  static std::vector<OvModule>* msModules;
  static OvModuleManager* msSingleton;

private:
  OvModuleManager(const OvModuleManager&) = delete;

  std::vector<OvModule>::iterator editModuleIterator(const std::string name);
  std::vector<OvModule>::const_iterator getModuleIterator(const std::string name) const;

  // Orders the list and drops the modules whose dependencies cannot be met, which one line on
  // the standard error stream names.
  void sortModulesByDependencies(std::vector<OvModule>& modules);

  bool mIsInitialized;
};

} // namespace OvFoundation

// Set by the graphics library to its GPU-information reader; called once by Ov::initialize.
OV_FOUNDATION_API extern void (*gsReadGPUInformationFunc)();

namespace OvFoundation::Engine {

// Starts the engine: initialises every registered module in dependency order. Calls nest.
OV_FOUNDATION_API void initialize();

// Matches one initialize(); the last one finalises the modules in reverse order and
// destroys the registry.
OV_FOUNDATION_API void finalize();

} // namespace OvFoundation::Engine

// Also known by the qualified names the library used before.
namespace Ov {
using OvFoundation::Engine::finalize;
using OvFoundation::Engine::initialize;
} // namespace Ov
