#pragma once
// Expectations on vectors, shared by the geometry and mesh tests.

#include "geometry/CVector.h"

#include <gtest/gtest.h>

// x and y within tol.
inline void ExpectPoint(const CVector& v, double x, double y, double tol = 1e-9) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
}

// x, y and z within tol.
inline void ExpectNear(const CVector& v, double x, double y, double z, double tol = 1e-12) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}
