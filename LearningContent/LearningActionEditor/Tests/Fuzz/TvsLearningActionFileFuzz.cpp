// Opens arbitrary bytes as a learning-action file in the learning-action editor, which shows
// the action's materialization as a laid-out graph, then writes the action back to a file.
// Any outcome but a crash, a hang or a sanitizer report is acceptable.

#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "LearningActionEditor/TvsQLearningActionEditorWidget.h"
// Leaves what Qt's JSON parser loses out of the leak check.
#include "Core/Tests/Fuzz/TvsFuzzSupport.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Talvessa;

namespace {

struct Fixture
{
  // A request handler that is never initialized: what the editor asks of the servers goes
  // nowhere.
  TvsQNetworkRequestHandler handler;
  TvsOpenApiRequestBuilder builder;
  TvsQLearningContentDataModel model{&handler, &builder};
  TvsQLearningActionEditorWidget editor{&model, nullptr};
  QTemporaryDir folder;
};

Fixture* gFixture = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(*argc, *argv);
  gFixture = new Fixture;
  if (!gFixture->folder.isValid())
    std::abort();
  OvFoundation::Testing::removeAtExit(gFixture->folder.path().toStdString());
  gFixture->editor.resize(1000, 700);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QString path = gFixture->folder.filePath(QStringLiteral("action.json"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    std::abort();
  file.write(reinterpret_cast<const char*>(data), qint64(size));
  file.close();
  const TvsRetCode code = gFixture->editor.loadLAFromFile(path);
  if (code != RET_SUCCESS && code != RET_PARSE_ERROR && code != RET_FAILURE && code != RET_NOT_FOUND)
    std::abort();
  if (code == RET_SUCCESS && gFixture->editor.saveLAToFile(path) != RET_SUCCESS)
    std::abort();
  // Loading file after file keeps only the action shown: each load releases the unsaved
  // action the load before made, so that the model does not grow from input to input.
  const auto* actions = gFixture->model.getStore<TvsQLearningAction>();
  if (code == RET_SUCCESS &&
      (actions->baseElements.size() != 1 || !actions->hasBaseElement(gFixture->editor.getContentId())))
    std::abort();
  return 0;
}
