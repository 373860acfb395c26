#include "support/process_state.h"

#include "geometry/CMatrix.h"
#include "geometry/CTVector.h"
#include "geometry/ViewState.h"

void ResetProcessState() {
    ResetViewState();
    ResetTransformLists();
    ResetSolverRandom();
}
