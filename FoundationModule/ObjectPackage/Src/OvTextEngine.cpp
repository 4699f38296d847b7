#include "ObjectPackage/Src/OvTextEngine.h"

#include "ObjectPackage/OvException.h"
#include "PlatformLayer/OvPlatformLibrary.h"

#include <atomic>

namespace OvFoundation {

namespace {

// ---------------------------------------------------------------------------------------
// Boost's regular expressions and locales, and ICU behind them (four libraries that nothing
// else in a program needs), are loaded with the text module on the first expression matched
// or text converted, not when the library starts. The module is looked for beside this
// library, then in the installation's library folder, by full path: no search path of the
// environment decides which code is loaded.

const char cTextModuleName[] = "libOvFoundationText.so";

struct OvTextModule
{
  OvTextEngine* engine = nullptr;
  // Why the module could not be loaded, when it could not.
  std::string failure;
};

OvTextModule loadTextModule()
{
  OvTextModule module;
#ifdef OV_FOUNDATION_INSTALL_LIBRARY_FOLDER
  const std::string installFolder = OV_FOUNDATION_INSTALL_LIBRARY_FOLDER;
#else
  const std::string installFolder;
#endif
  const OvTextEngineFactory create = reinterpret_cast<OvTextEngineFactory>(
      Platform::loadModuleEntry(reinterpret_cast<const void*>(&loadTextModule), cTextModuleName, installFolder,
                                OV_TEXT_ENGINE_FACTORY, module.failure));
  if (create != nullptr)
    module.engine = create();
  return module;
}

} // namespace

OvTextEngine* getTextEngine()
{
  // Loaded once for the process and never unloaded: the compiled expressions are the module's.
  static const OvTextModule module = loadTextModule();
  if (module.engine == nullptr) {
    // Reported once: expressions are matched and texts converted everywhere, and a report
    // that matched one itself must not come back here again.
    static std::atomic<bool> reported(false);
    if (!reported.exchange(true))
      OvException::create("OvRegexp : Regular expressions and character-set conversion are not available: the "
                          "text module cannot be loaded (" +
                          module.failure + ").");
  }
  return module.engine;
}

} // namespace OvFoundation
