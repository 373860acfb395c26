#pragma once
// The display units live with the dimensions that format them.
#include "figures/text/dimensions/DisplayUnits.h"
