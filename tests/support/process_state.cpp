#include "support/process_state.h"

void ResetProcessState() {
}
