#include "drawing/snap/constraints/ConstraintVectorIO.h"

#include "geometry/CVector.h"
#include "platform/bytes.h"

void WriteVectorXYZ(ByteWriter& file, const CVector& v) {
    file.WriteF64(v.x);
    file.WriteF64(v.y);
    file.WriteF64(v.z);
}

void ReadVectorXYZ(ByteReader& file, CVector& v) {
    v.x = file.ReadF64();
    v.y = file.ReadF64();
    v.z = file.ReadF64();
}
