#pragma once

// What the learning-content fuzz targets share: one application object for the process, and
// a data model over a request handler that is never initialized, so that whatever a target
// makes the model send goes nowhere (no network, nothing waiting for a reply).

#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQNetworkRequestHandler.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QString>
#include <QUrl>

#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>

#include <cstdlib>
#include <memory>

namespace TvsFuzzSupport {

using namespace Talvessa;

// Elements are QObjects; the application object lives as long as the process.
inline void startApplication(int* argc, char*** argv)
{
  static QCoreApplication* application = nullptr;
  if (!application)
    application = new QCoreApplication(*argc, *argv);
}

// The model with its reply slots callable from the targets, so that a reply reaches the
// model with no frame of Qt's in between.
class ReplyProbe : public TvsQLearningContentDataModel
{
public:
  using TvsQLearningContentDataModel::TvsQLearningContentDataModel;
  using ReplySlot = void (TvsQLearningContentDataModel::*)(const QUrl&, const QJsonDocument&, bool);

  using TvsQLearningContentDataModel::postLearningActionReplyReceived;
  using TvsQLearningContentDataModel::postLearningGraphReplyReceived;
  using TvsQLearningContentDataModel::postLearningMaterialReplyReceived;
  using TvsQLearningContentDataModel::postSmartLearningAtomReplyReceived;
  using TvsQLearningContentDataModel::putLearningActionReplyReceived;
  using TvsQLearningContentDataModel::putLearningGraphReplyReceived;
  using TvsQLearningContentDataModel::putLearningMaterialReplyReceived;
  using TvsQLearningContentDataModel::putSmartLearningAtomReplyReceived;
  using TvsQLearningContentDataModel::requestLearningActionReplyReceived;
  using TvsQLearningContentDataModel::requestLearningActionsReplyReceived;
  using TvsQLearningContentDataModel::requestLearningGraphReplyReceived;
  using TvsQLearningContentDataModel::requestLearningGraphsReplyReceived;
  using TvsQLearningContentDataModel::requestLearningMaterialReplyReceived;
  using TvsQLearningContentDataModel::requestLearningMaterialsReplyReceived;
  using TvsQLearningContentDataModel::requestSmartLearningAtomReplyReceived;
  using TvsQLearningContentDataModel::requestSmartLearningAtomsReplyReceived;

  void deliver(ReplySlot replySlot, const QUrl& url, const QJsonDocument& document, bool success)
  {
    (this->*replySlot)(url, document, success);
  }
};

// A fresh model per input, so that one input cannot change how the next one is read.
struct Model
{
  Model()
  {
    builder.setServerUrl(QStringLiteral("http://127.0.0.1:9/la"), DT_LEARNING_ACTION);
    builder.setServerUrl(QStringLiteral("http://127.0.0.1:9/lm"), DT_LEARNING_MATERIAL);
    builder.setServerUrl(QStringLiteral("http://127.0.0.1:9/lg"), DT_LEARNING_GRAPH);
    builder.setServerUrl(QStringLiteral("http://127.0.0.1:9/sla"), DT_SMART_LEARNING_ATOM);
    model = std::make_unique<ReplyProbe>(&handler, &builder);
  }

  TvsOpenApiRequestBuilder builder;
  TvsQNetworkRequestHandler handler;
  std::unique_ptr<ReplyProbe> model;
};

// A broken rule stops the run, so that libFuzzer keeps the input.
inline void require(bool condition)
{
  if (!condition)
    std::abort();
}

} // namespace TvsFuzzSupport

// Qt 5.15's JSON parser loses the first value of a key that an object repeats when that value
// is an array or an object (a few bytes per repetition): a fault of Qt's that no caller can
// avoid. No suppression can name the parser: Qt is built without frame pointers, so the
// sanitizers' fast unwinder stops inside it and the allocation's stack shows no Qt function
// (full unwinding would slow every target many times over). Instead every call of
// QJsonDocument::fromJson in a target that includes this header, the libraries' included,
// comes here first (the program's definition comes before Qt's), and what the parser
// allocates is left out of the leak check. Every other allocation, and every object of the
// project's that holds a parsed document, is still checked.
QJsonDocument QJsonDocument::fromJson(const QByteArray& json, QJsonParseError* error)
{
  using Parse = QJsonDocument (*)(const QByteArray&, QJsonParseError*);
  static const Parse parse =
      reinterpret_cast<Parse>(dlsym(RTLD_NEXT, "_ZN13QJsonDocument8fromJsonERK10QByteArrayP15QJsonParseError"));
  if (!parse)
    std::abort();
  __lsan::ScopedDisabler parsing;
  return parse(json, error);
}
