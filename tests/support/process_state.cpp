#include "support/process_state.h"

#include "geometry/ViewState.h"

void ResetProcessState() {
    ResetViewState();
}
