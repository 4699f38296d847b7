#include "PlatformLayer/OvPlatformLibrary.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace OvFoundation;

#ifndef OV_ENTRY_PROBE_LIBRARY
#error "the build gives the path of the probe library"
#endif

TEST(OvLibraryEntryTest, FoundationRegisteredItselfWhenLoaded)
{
  EXPECT_TRUE(OvFoundationLibrary::msRegistered);
  ASSERT_NE(OvFoundationLibrary::msHInstance, nullptr);
  const std::string file = Platform::getModuleFileName(OvFoundationLibrary::msHInstance);
  EXPECT_NE(file.find("libOvFoundation.so"), std::string::npos) << file;
  EXPECT_NE(OvModuleManager::get().getModule("OvFoundation/OvFoundation"), nullptr);
}

namespace {

// The folders the loader searches for the libraries that the given object needs, in order.
std::vector<std::string> librarySearchFolders(void* object)
{
  std::vector<std::string> folders;
  Dl_serinfo size;
  if (dlinfo(object, RTLD_DI_SERINFOSIZE, &size) != 0)
    return folders;
  std::vector<char> storage(size.dls_size);
  Dl_serinfo* info = reinterpret_cast<Dl_serinfo*>(storage.data());
  *info = size;
  if (dlinfo(object, RTLD_DI_SERINFO, info) != 0)
    return folders;
  for (unsigned i = 0; i < info->dls_cnt; ++i)
    folders.emplace_back(info->dls_serpath[i].dls_name);
  return folders;
}

} // namespace

// A relative or empty folder in a run path is searched from the current folder, so a program
// started elsewhere would load whatever library of that name lies there.
TEST(OvLibraryEntryTest, TheProgramAndTheLibrariesSearchOnlyAbsoluteFolders)
{
  std::set<std::string> fromEnvironment;
  if (const char* variable = std::getenv("LD_LIBRARY_PATH")) {
    std::istringstream list(variable);
    for (std::string folder; std::getline(list, folder, ':');)
      fromEnvironment.insert(folder.empty() ? "." : folder);
  }
  const std::string foundation = Platform::getModuleFileName(OvFoundationLibrary::msHInstance);
  void* objects[] = {dlopen(nullptr, RTLD_NOW), dlopen(foundation.c_str(), RTLD_NOW | RTLD_NOLOAD)};
  for (void* object : objects) {
    ASSERT_NE(object, nullptr) << dlerror();
    const std::vector<std::string> folders = librarySearchFolders(object);
    EXPECT_FALSE(folders.empty());
    for (const std::string& folder : folders) {
      if (fromEnvironment.count(folder) == 0) {
        EXPECT_EQ(folder.rfind('/', 0), 0u) << "searched from the current folder: '" << folder << "'";
      }
    }
    dlclose(object);
  }
}

// A module is found by full path beside the library that asks for it, then in the fallback
// folder; a miss names every folder tried.
TEST(OvLibraryEntryTest, ModulesLoadFromBesideTheAskingLibraryThenFromTheFallbackFolder)
{
  const std::string foundation = Platform::getModuleFileName(OvFoundationLibrary::msHInstance);
  const std::size_t slash = foundation.rfind('/');
  ASSERT_NE(slash, std::string::npos) << foundation;
  const std::string folder = foundation.substr(0, slash);
  const std::string name = foundation.substr(slash + 1);
  const void* inFoundation = reinterpret_cast<const void*>(&Platform::loadLibrary);
  static const int cInThisProgram = 0;
  struct Case
  {
    const char* label;
    const void* address;
    std::string name;
    std::string fallback;
    bool found;
  };
  const Case cases[] = {
      {"beside the asking library", inFoundation, name, "", true},
      {"in the fallback folder", &cInThisProgram, name, folder, true},
      {"the fallback is the asking library's folder", inFoundation, name, folder, true},
      {"nowhere", inFoundation, "libOvNoSuchModule.so", "/nonexistent-folder", false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    std::string error;
    Platform::setLastLibraryError(0);
    Platform::OvLibraryHandle handle = Platform::loadLibraryBeside(row.address, row.name, row.fallback, &error);
    if (row.found) {
      ASSERT_NE(handle, nullptr) << error;
      // The same loaded library as the foundation's own.
      void* loaded = dlopen(foundation.c_str(), RTLD_NOW | RTLD_NOLOAD);
      EXPECT_EQ(handle, loaded);
      dlclose(loaded);
    } else {
      EXPECT_EQ(handle, nullptr);
      EXPECT_EQ(Platform::getLastLibraryError(), 126u);
      EXPECT_NE(error.find(folder + "/libOvNoSuchModule.so"), std::string::npos) << error;
      EXPECT_NE(error.find("/nonexistent-folder/libOvNoSuchModule.so"), std::string::npos) << error;
    }
  }
}

TEST(OvLibraryEntryTest, ExplicitUnloadUnregistersTheModule)
{
  std::string error;
  Platform::OvLibraryHandle library = Platform::loadLibrary(OV_ENTRY_PROBE_LIBRARY, &error);
  ASSERT_NE(library, nullptr) << error;
  ASSERT_NE(OvModuleManager::get().getModule("Test/OvEntryProbe"), nullptr);

  auto handleOf = reinterpret_cast<void* (*)()>(Platform::getLibrarySymbol(library, "ovEntryProbeHandle"));
  ASSERT_NE(handleOf, nullptr);
  // The stored handle is the probe's own module, at full pointer width.
  EXPECT_EQ(handleOf(), Platform::getModuleHandleOfAddress(reinterpret_cast<const void*>(handleOf)));
  EXPECT_NE(handleOf(), OvFoundationLibrary::msHInstance);

  EXPECT_FALSE(Platform::isExplicitUnload());
  EXPECT_TRUE(Platform::unloadLibrary(library));
  EXPECT_FALSE(Platform::isExplicitUnload());
  EXPECT_EQ(OvModuleManager::get().getModule("Test/OvEntryProbe"), nullptr);
  EXPECT_NE(OvModuleManager::get().getModule("OvFoundation/OvFoundation"), nullptr);
}

// The libraries keep their inline members out of their exports, each library using its own
// copy; a static of an inline member is still one object for the process, whichever library
// reaches it. The two probes stand in the program's global scope, as the engine's libraries
// that a program links do (GCC makes such statics unique even across libraries loaded apart;
// clang leaves them weak, shared through the global scope).
TEST(OvLibraryEntryTest, AStaticOfAnInlineMemberIsOneForTwoLibraries)
{
  struct OvProbe
  {
    int* (*counter)() = nullptr;
    double* (*value)() = nullptr;
  };
  OvProbe probes[2];
  const char* const paths[2] = {OV_INLINE_STATICS_PROBE_A, OV_INLINE_STATICS_PROBE_B};
  for (int i = 0; i < 2; ++i) {
    void* library = dlopen(paths[i], RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(library, nullptr) << dlerror();
    probes[i].counter = reinterpret_cast<int* (*)()>(Platform::getLibrarySymbol(library, "ovInlineStaticsCounter"));
    probes[i].value = reinterpret_cast<double* (*)()>(Platform::getLibrarySymbol(library, "ovInlineStaticsValue"));
    ASSERT_NE(probes[i].counter, nullptr);
    ASSERT_NE(probes[i].value, nullptr);
  }
  // Two copies of the members: the libraries do not share their code.
  EXPECT_NE(reinterpret_cast<const void*>(probes[0].counter), reinterpret_cast<const void*>(probes[1].counter));
  EXPECT_EQ(probes[0].counter(), probes[1].counter());
  EXPECT_EQ(probes[0].value(), probes[1].value());
  // The libraries stay loaded: a run of the test before in the same process counted already.
  const int before = *probes[1].counter();
  ++*probes[0].counter();
  EXPECT_EQ(*probes[1].counter(), before + 1);
  *probes[1].value() = 2.5;
  EXPECT_EQ(*probes[0].value(), 2.5);
}

TEST(OvLibraryEntryTest, LoadFailureReportsTheLoaderMessage)
{
  std::string error;
  EXPECT_EQ(Platform::loadLibrary("/nonexistent/libNothing.so", &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(Platform::unloadLibrary(nullptr));
}

// A system library by its file name: the loader's message when it is not there, its functions
// when it is, and a function it lacks left null.
TEST(OvLibraryEntryTest, ASystemLibraryLoadsByNameAndResolvesItsFunctions)
{
  std::string reason = "untouched";
  EXPECT_EQ(Platform::loadSystemLibrary("libOvNoSuchLibrary.so.1", reason), nullptr);
  EXPECT_NE(reason.find("libOvNoSuchLibrary.so.1"), std::string::npos) << reason;
  EXPECT_EQ(Platform::getLastLibraryError(), 126u);

  reason = "untouched";
  Platform::OvLibraryHandle maths = Platform::loadSystemLibrary("libm.so.6", reason);
  ASSERT_NE(maths, nullptr) << reason;
  EXPECT_EQ(reason, "untouched");
  double (*cosine)(double) = nullptr;
  ASSERT_TRUE(Platform::resolveLibraryFunction(maths, "cos", cosine));
  EXPECT_EQ(cosine(0.0), 1.0);
  void (*missing)() = reinterpret_cast<void (*)()>(&std::abort);
  EXPECT_FALSE(Platform::resolveLibraryFunction(maths, "ovNoSuchFunction", missing));
  EXPECT_EQ(missing, nullptr);
}
