/*
 * Defines the helper figure's destructor, defaulted and out of line.
 */
#include "figures/CInter.h"

CInter::~CInter() = default;
