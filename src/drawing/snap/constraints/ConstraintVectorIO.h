#pragma once
// The cached vectors of a constraint record: x, y and z as three
// little-endian doubles; w is not stored. They are written into and read from
// the record's fixed part, whose bytes are handed out whole.

struct ByteSpanReader;
struct ByteSpanWriter;
struct CVector;

void WriteVectorXYZ(ByteSpanWriter& record, const CVector& v);
// Reads x, y and z into v and leaves the rest of v as it was.
void ReadVectorXYZ(ByteSpanReader& record, CVector& v);
