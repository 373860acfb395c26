#pragma once
// The cached vectors of a constraint record: x, y and z as three
// little-endian doubles; w is not stored.

class ByteReader;
class ByteWriter;
struct CVector;

void WriteVectorXYZ(ByteWriter& file, const CVector& v);
// Reads x, y and z into v and leaves the rest of v as it was.
void ReadVectorXYZ(ByteReader& file, CVector& v);
