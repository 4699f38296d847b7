#pragma once

// What the learning-content fuzz targets share: one application object for the process, and
// a data model over a request handler that is never initialized, so that whatever a target
// makes the model send goes nowhere (no network, nothing waiting for a reply).

#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "ObjectPackage/Tests/OvTemporaryFiles.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QString>
#include <QUrl>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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
