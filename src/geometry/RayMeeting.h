#pragma once
// The meeting of a segment with a whole line, kept apart from CRay.h so that
// the few callers alone see it.

class CVector;

// CRay(a0, a1, true).ClosestApproach(CRay(b0, b1, false)) without building
// the rays, as CRay::MeetSegments does it for two segments: the same
// arithmetic, decisions and point bits. False where ClosestApproach gives the
// marker; otherwise the point (x, y, z, w = 1, caches zero).
bool MeetSegmentAndLine(const CVector& a0, const CVector& a1, const CVector& b0, const CVector& b1,
                        CVector& point);
