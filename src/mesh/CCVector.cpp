/*
 * Builds colours from a COLORREF, scales them and moves them to and from files. Write, Read and
 * Skip must agree on 24 bytes per colour, or whatever follows in the file is misread.
 */
#include "mesh/CCVector.h"

#include "platform/bytes.h"

CCVector CCVector::FromColorRef(unsigned colorRef) {
    return CCVector((colorRef & 0xFF) / 255.0, ((colorRef >> 8) & 0xFF) / 255.0,
                    ((colorRef >> 16) & 0xFF) / 255.0);
}

CCVector CCVector::DividedBy(double k) const {
    const double r = 1.0 / k;
    return CCVector(red * r, green * r, blue * r);
}

void CCVector::Write(ByteWriter& file) const {
    file.WriteF64(blue);
    file.WriteF64(green);
    file.WriteF64(red);
}

void CCVector::Read(ByteReader& file) {
    blue = file.ReadF64();
    green = file.ReadF64();
    red = file.ReadF64();
}

void CCVector::Skip(ByteReader& file) {
    for (int i = 0; i < 3; ++i)
        file.SeekRelative(8);
}
