/*
 * Moves x, y and z between vector and record; writer and reader must keep the same order.
 */
#include "drawing/snap/constraints/ConstraintVectorIO.h"

#include "geometry/CVector.h"
#include "platform/bytes.h"

void WriteVectorXYZ(ByteSpanWriter& record, const CVector& v) {
    record.F64(v.x);
    record.F64(v.y);
    record.F64(v.z);
}

void ReadVectorXYZ(ByteSpanReader& record, CVector& v) {
    v.x = record.F64();
    v.y = record.F64();
    v.z = record.F64();
}
