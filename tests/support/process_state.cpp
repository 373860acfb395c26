#include "support/process_state.h"

#include "geometry/perf_log.h"
#include "platform/render_types.h"

void ResetProcessState() {
    ResetRevisionCounter();
    ResetPerfLog();
}
