#pragma once

// What the window tests of the workbench share (the screen fit, the save-all and the look
// tests): an author logged in to the in-process content server that holds the sample
// scenario, through a request handler and a request builder pointed at that server.

#include "ContentServer/TvsContentStore.h"
#include "ContentServer/TvsSampleScenario.h"
#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "Support/TvsTestContentServer.h"

#include <QString>
#include <QStringList>

namespace Talvessa {
namespace Testing {

// Starts the server with the account "author" (password "pw") holding token and userPath and
// every element of the sample scenario, whose identifiers it appends to ids by kind; points
// the builder at the server's four kinds and initialises the handler with the author's
// credentials. False, with nothing else done, when the server does not start.
inline bool startSampleSession(TvsTestContentServer& server, QStringList (&ids)[TvsContentStore::eNbKinds],
                               TvsOpenApiRequestBuilder& builder, TvsQNetworkRequestHandler& handler,
                               const QString& token, const QString& userPath)
{
  if (!server.start())
    return false;
  server.addUser(QStringLiteral("author"), QStringLiteral("pw"), token, userPath);
  const TvsTestContentServer::Kind kinds[] = {
      TvsTestContentServer::LearningGraphs, TvsTestContentServer::SmartLearningAtoms,
      TvsTestContentServer::LearningActions, TvsTestContentServer::LearningMaterials};
  for (const auto& element : TvsSampleScenario::getElements()) {
    server.setElement(kinds[element.first], element.second);
    ids[element.first].append(element.second.value(QStringLiteral("_id")).toString());
  }
  builder.setServerUrl(server.serverUrl(TvsTestContentServer::LearningGraphs), DT_LEARNING_GRAPH);
  builder.setServerUrl(server.serverUrl(TvsTestContentServer::SmartLearningAtoms), DT_SMART_LEARNING_ATOM);
  builder.setServerUrl(server.serverUrl(TvsTestContentServer::LearningActions), DT_LEARNING_ACTION);
  builder.setServerUrl(server.serverUrl(TvsTestContentServer::LearningMaterials), DT_LEARNING_MATERIAL);
  handler.initialize();
  handler.setAuthCredentials(token, userPath);
  return true;
}

} // namespace Testing
} // namespace Talvessa
