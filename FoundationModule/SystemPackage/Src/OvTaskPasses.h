#pragma once

namespace OvFoundation {

class OvTask;

// The composite updates under way on the calling thread keep the children they have updated,
// so that a child moved behind the current one is not updated twice in a pass. A task that
// ends is taken out of them: a task made afterwards at the same address is a new one, due in
// the pass like any other.
void forgetEndedTaskInPasses(const OvTask* task);

} // namespace OvFoundation
