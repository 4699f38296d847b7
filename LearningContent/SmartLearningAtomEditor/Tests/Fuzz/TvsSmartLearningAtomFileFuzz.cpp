// Opens arbitrary bytes as a smart-learning-atom file in the atom editor, as the open-file
// button does, then saves the atom (the handler is never initialized: nothing leaves the
// process) and writes it back to a file. Any outcome but a crash, a hang or a sanitizer
// report is acceptable, as long as the editor keeps its contracts below.

#include "SmartLearningAtomEditor/TvsQSmartLearningAtomEditorWidget.h"

#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQNetworkRequestHandler.h"
// Leaves what Qt's JSON parser loses out of the leak check.
#include "Core/Tests/Fuzz/TvsFuzzSupport.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace Talvessa;

namespace {

void require(bool condition)
{
  if (!condition)
    std::abort();
}

// The editor with its emptying reachable, so that one editor serves the whole run.
class Editor : public TvsQSmartLearningAtomEditorWidget
{
public:
  using TvsQSmartLearningAtomEditorWidget::clear;
  using TvsQSmartLearningAtomEditorWidget::TvsQSmartLearningAtomEditorWidget;
};

template <class T> void removeAll(TvsQLearningContentDataModel& model)
{
  TvsQLearningContentDataModel::ElementStore<T>* store = model.getStore<T>();
  for (const QString& id : store->baseElements.keys())
    store->removeElement(id);
}

// One editor for the run, as in the program: making a widget tree per input would cost more
// than reading the input. Between inputs the editor is emptied and the model forgets every
// learning action, so that one input cannot change how the next one is read.
struct Fixture
{
  Fixture()
  {
    require(folder.isValid());
    OvFoundation::Testing::removeAtExit(folder.path().toStdString());
    builder.setServerUrl(QStringLiteral("http://127.0.0.1:9/la"), DT_LEARNING_ACTION);
    builder.setServerUrl(QStringLiteral("http://127.0.0.1:9/sla"), DT_SMART_LEARNING_ATOM);
    model = std::make_unique<TvsQLearningContentDataModel>(&handler, &builder);
    editor = std::make_unique<Editor>(model.get(), nullptr);
  }

  QTemporaryDir folder;
  TvsOpenApiRequestBuilder builder;
  TvsQNetworkRequestHandler handler;
  std::unique_ptr<TvsQLearningContentDataModel> model;
  std::unique_ptr<Editor> editor;
};

Fixture* gFixture = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* application = new QApplication(*argc, *argv);
  (void)application;
  gFixture = new Fixture();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QString path = gFixture->folder.filePath(QStringLiteral("atom.json"));
  {
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }

  Editor& editor = *gFixture->editor;
  editor.clear();
  // The atoms are left to the editor: each load releases the unsaved atom the load before
  // made, so that the model does not grow from input to input.
  removeAll<TvsQLearningAction>(*gFixture->model);
  const QString before = editor.getContentId();
  const TvsRetCode code = editor.loadSLAFromFile(path);
  // Text that is not JSON, or JSON that is no object, is refused.
  require(code == RET_SUCCESS || code == RET_PARSE_ERROR || code == RET_FAILURE || code == RET_NOT_FOUND);
  if (code == RET_SUCCESS) {
    // A file's atom is always new: its own "_id" never survives.
    require(isValidIdentifier(editor.getContentId()));
    const auto* atoms = gFixture->model->getStore<TvsQSmartLearningAtom>();
    require(atoms->baseElements.size() == 1 && atoms->hasBaseElement(editor.getContentId()));
    editor.save();
    require(editor.saveSLAToFile(gFixture->folder.filePath(QStringLiteral("copy.json"))) == RET_SUCCESS);
  } else {
    // A file refused changes nothing.
    require(editor.getContentId() == before);
  }
  // The rows of the former atom are deleted from the event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return 0;
}
