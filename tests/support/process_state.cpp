#include "support/process_state.h"

#include "mesh/MeshHandOff.h"
#include "mesh/PickTolerance.h"

void ResetProcessState() {
    ResetPickTolerance();
    ResetMeshHandOff();
}
