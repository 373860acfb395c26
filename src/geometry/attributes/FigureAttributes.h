#pragma once
// Records a figure carries as attributes: its properties (name, description,
// author, cost and the last computed measures) and its copy of its layer's
// record. Text is Windows-1252 bytes.

#include <cstdint>
#include <string>

class ByteReader;

// -1.0 in a number means not set or not computed.
struct FigureNameSet {
    std::string name;
    std::string description;
    std::string author;
    double cost = -1.0;
    double length = -1.0;
    double angle = -1.0; // radians
    double area = -1.0;

    FigureNameSet& Assign(const FigureNameSet& other) { return *this = other; }
};

// One layer of the drawing's layer list. A default record is hidden and dark
// grey; every path that makes a real layer sets the flags and colour it needs.
struct LayerRecord {
    std::string name;
    std::int32_t order = 0;
    bool active = false; // set when the layer is unlocked or made current
    bool locked = false;
    bool hidden = true;
    std::string lineType;
    std::int32_t colourIndex = 0;    // in the standard 256-entry colour index
    std::uint32_t colour = 0x0F0F0F; // COLORREF

    LayerRecord& Assign(const LayerRecord& other) { return *this = other; }
};

// Passes over one stored item of a counted list that the reader of the older
// figure layout does not keep: 16 bytes, in four steps of 4.
void SkipLegacyItem(ByteReader& file);
