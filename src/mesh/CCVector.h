#pragma once
// The colour triple of vertices and triangles: red, green and blue as doubles,
// written to files blue first.

class ByteReader;
class ByteWriter;

class CCVector {
public:
    CCVector() = default;
    CCVector(double red, double green, double blue) : red(red), green(green), blue(blue) {}
    ~CCVector() = default;
    CCVector(const CCVector&) = default;
    CCVector& operator=(const CCVector&) = default;

    static CCVector FromXYZ(double red, double green, double blue) { return CCVector(red, green, blue); }
    // A COLORREF's low byte is red, then green, then blue; each is divided by 255.
    static CCVector FromColorRef(unsigned colorRef);

    CCVector& Assign(const CCVector& other) { return *this = other; }
    // Each component multiplied by 1/k, the reciprocal formed once.
    CCVector DividedBy(double k) const;

    void Write(ByteWriter& file) const;
    void Read(ByteReader& file);
    static void Skip(ByteReader& file);

    double red = 0;
    double green = 0;
    double blue = 0;
};
