// The scene library's own start and stop inside a started foundation: every scene type
// registered, then removed, and the class-wide objects made and ended with them (the graphics
// start's native device layer among them, which connects to the display each time). The
// reference is OpenSceneGraph's: loading and closing its serializer wrappers (the osg
// library's 210 wrappers), and a first read of a small .osgt file (the registry made, the
// reader plugin and the wrappers loaded on demand).
//
// OpenSceneGraph's registry is made once per process and its plugins stay loaded, so every
// reference iteration runs in a child process forked for it: the child times its own work
// with the monotonic clock and sends the figure and its check through a pipe, and the
// benchmark reports those figures as manual time. The parent never touches OpenSceneGraph.
// Our side needs no child: the library stops completely and starts again in one process.

#include "ObjectPackage/OvType.h"
#include "SceneTypesPackage/OvSceneLibrary.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"

#include <osg/Geode>
#include <osg/Group>
#include <osgDB/ObjectWrapper>
#include <osgDB/ReadFile>
#include <osgDB/Registry>
#include <osgDB/WriteFile>

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Types of every part of the library's start, from the node roots to the sound and the tools.
const char* const cProbeTypes[] = {"OvNode",           "OvSceneNode",          "OvShapeNode",        "OvLightNode",
                                   "OvShadowPass",     "OvLODSwitcher",        "OvSoundNode",        "OvVideo",
                                   "OvRasterizerView", "OvVisualStatsManager", "OvFixedSizeModifier"};

bool probesAre(bool registered)
{
  for (const char* name : cProbeTypes)
    if ((OvFoundation::OvType::getType(name) != nullptr) != registered)
      return false;
  return true;
}

void BM_SceneLibraryStartAndStop(benchmark::State& state)
{
  OvFoundation::OvFoundationLibrary::msRegistered = false;
  OvScene::OvSceneLibrary::msRegistered = false;
  OvScene::OvSceneLibrary::registerModule();
  OvFoundation::Engine::initialize();
  OvScene::OvSceneLibrary::finalize();
  bool sound = probesAre(false);
  for (auto _ : state) {
    OvScene::OvSceneLibrary::initialize();
    const bool started = probesAre(true);
    OvScene::OvSceneLibrary::finalize();
    sound = sound && started && probesAre(false);
  }
  OvScene::OvSceneLibrary::initialize();
  OvFoundation::Engine::finalize();
  if (!sound)
    state.SkipWithError("a scene type was missing after the start or left after the stop");
}
BENCHMARK(BM_SceneLibraryStartAndStop)->Unit(benchmark::kMillisecond);

// What a child process sends back: its own time and whether its work checked out.
struct OvChildFigure
{
  double seconds;
  bool sound;
};

// Runs `work` in a forked child that times it; false when the child could not be run.
template <class Work> bool runInChild(Work work, OvChildFigure& figure)
{
  int channel[2];
  if (pipe(channel) != 0)
    return false;
  const pid_t child = fork();
  if (child < 0) {
    close(channel[0]);
    close(channel[1]);
    return false;
  }
  if (child == 0) {
    close(channel[0]);
    OvChildFigure measured = {0.0, false};
    measured.sound = work(measured.seconds);
    const bool sent = write(channel[1], &measured, sizeof(measured)) == ssize_t(sizeof(measured));
    _exit(sent ? 0 : 1);
  }
  close(channel[1]);
  const bool received = read(channel[0], &figure, sizeof(figure)) == ssize_t(sizeof(figure));
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return received && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_OsgSerializerWrappersLoadAndClose(benchmark::State& state)
{
  bool sound = true;
  for (auto _ : state) {
    OvChildFigure figure = {0.0, false};
    const bool ran = runInChild(
        [](double& seconds) {
          osgDB::Registry* registry = osgDB::Registry::instance();
          const std::string library = registry->createLibraryNameForExtension("serializers_osg");
          osgDB::ObjectWrapperManager* wrappers = registry->getObjectWrapperManager();
          const auto start = std::chrono::steady_clock::now();
          const bool loaded = registry->loadLibrary(library) == osgDB::Registry::LOADED;
          const bool known = wrappers->getWrapperMap().count("osg::Geode") == 1;
          registry->closeLibrary(library);
          seconds = secondsSince(start);
          return loaded && known && wrappers->getWrapperMap().count("osg::Geode") == 0;
        },
        figure);
    sound = sound && ran && figure.sound;
    state.SetIterationTime(figure.seconds);
  }
  if (!sound)
    state.SkipWithError("the wrappers did not load, or stayed after the close");
}
BENCHMARK(BM_OsgSerializerWrappersLoadAndClose)->UseManualTime()->Unit(benchmark::kMillisecond);

// Removes the file at the program's exit.
struct OvRemovedAtExit
{
  std::string path;
  ~OvRemovedAtExit()
  {
    if (!path.empty())
      std::remove(path.c_str());
  }
};

// A group holding one empty geode, written once by a child of its own.
const std::string& smallOsgtFile()
{
  static const std::string path = [] {
    const char* folder = std::getenv("TMPDIR");
    std::string made = std::string(folder != nullptr ? folder : "/tmp") + "/ov-scene-types-start-" +
                       std::to_string(getpid()) + ".osgt";
    OvChildFigure figure = {0.0, false};
    const bool written = runInChild(
        [&made](double&) {
          osg::ref_ptr<osg::Group> group = new osg::Group;
          group->setName("root");
          group->addChild(new osg::Geode);
          return osgDB::writeNodeFile(*group, made);
        },
        figure);
    return written && figure.sound ? made : std::string();
  }();
  static const OvRemovedAtExit removal = {path};
  return removal.path;
}

void BM_OsgRegistryAndFirstRead(benchmark::State& state)
{
  const std::string& path = smallOsgtFile();
  if (path.empty()) {
    state.SkipWithError("the .osgt file could not be written");
    return;
  }
  bool sound = true;
  for (auto _ : state) {
    OvChildFigure figure = {0.0, false};
    const bool ran = runInChild(
        [&path](double& seconds) {
          const auto start = std::chrono::steady_clock::now();
          osgDB::Registry* registry = osgDB::Registry::instance();
          osg::ref_ptr<osg::Node> node = osgDB::readRefNodeFile(path);
          seconds = secondsSince(start);
          const osg::Group* group = node != nullptr ? node->asGroup() : nullptr;
          return registry != nullptr && group != nullptr && group->getName() == "root" &&
                 group->getNumChildren() == 1 && dynamic_cast<const osg::Geode*>(group->getChild(0)) != nullptr;
        },
        figure);
    sound = sound && ran && figure.sound;
    state.SetIterationTime(figure.seconds);
  }
  if (!sound)
    state.SkipWithError("the .osgt file did not read back as written");
}
BENCHMARK(BM_OsgRegistryAndFirstRead)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
