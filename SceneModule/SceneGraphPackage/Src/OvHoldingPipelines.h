#pragma once

namespace OvScene {

class OvScenePipeline;

// Initial-exec: every ending node reads it, without a call to find the thread's block.
#define OV_INITIAL_EXEC_TLS __attribute__((tls_model("initial-exec")))

// The pipelines of this thread whose queues hold nodes; null when none does.
extern OV_INITIAL_EXEC_TLS thread_local OvScenePipeline* tHoldingPipelines;

} // namespace OvScene
