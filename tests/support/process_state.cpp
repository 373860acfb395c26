#include "support/process_state.h"

#include "platform/render_types.h"

void ResetProcessState() {
    ResetRevisionCounter();
}
