#pragma once
// The ids of the view's texture commands of the selection.

enum PropertyCommand : unsigned {
    kIdTextureTile = 40338,      // Tile (Repeat), a check mark
    kIdTextureModeFirst = 40339, // Normal, Replace, Decal, Multiply, Fill Colour Only:
    kIdTextureModeLast = 40343,  // mode = id - kIdTextureModeFirst
};

// The mode that only asks for the selection's texture mode.
inline constexpr unsigned kTextureModeQuery = 0xFFFFFFFFu;
