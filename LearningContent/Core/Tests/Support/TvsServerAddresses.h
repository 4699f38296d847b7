#pragma once

#include "Core/TvsOpenApiRequestBuilder.h"
#include "Support/TvsTestContentServer.h"

namespace Talvessa {
namespace Testing {

// Points the request builder at the test server's four kinds of element: scenarios, objectives,
// activities and materials.
inline void pointAtEveryKind(TvsOpenApiRequestBuilder& builder, const TvsTestContentServer& server)
{
  builder.setServerUrl(server.serverUrl(TvsTestContentServer::LearningGraphs), DT_LEARNING_GRAPH);
  builder.setServerUrl(server.serverUrl(TvsTestContentServer::SmartLearningAtoms), DT_SMART_LEARNING_ATOM);
  builder.setServerUrl(server.serverUrl(TvsTestContentServer::LearningActions), DT_LEARNING_ACTION);
  builder.setServerUrl(server.serverUrl(TvsTestContentServer::LearningMaterials), DT_LEARNING_MATERIAL);
}

} // namespace Testing
} // namespace Talvessa
