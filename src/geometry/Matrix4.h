#pragma once
// 4x4 matrices as 16 doubles, row by row; points are row vectors, as in the
// process-wide transform.

// out = a x b (out may be a or b).
void MultiplyMatrix4(double out[16], const double a[16], const double b[16]);
// Gauss-Jordan elimination with partial pivoting. False, leaving out as it
// was, when a pivot falls below 1e-12 in absolute value.
bool InvertMatrix4(const double m[16], double out[16]);
