#include "support/process_state.h"

#include "geometry/CMatrix.h"
#include "geometry/CTVector.h"
#include "geometry/ViewState.h"
#include "platform/render_types.h"

void ResetProcessState() {
    ResetRevisionCounter();
    ResetViewState();
    ResetTransformLists();
    ResetSolverRandom();
}
