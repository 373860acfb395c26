#pragma once
// The fonts the program names (Windows faces: "Segoe UI", "Tahoma", "Arial",
// ...) and the installed faces that stand in for them. Each name maps to the
// installed face closest to it in width, metric-compatible where one exists
// (Liberation for Arial, Times New Roman and Courier New, Carlito for Calibri,
// Caladea for Cambria), so that labels, frames and line heights come out at
// the sizes the layouts were made for. No Qt in this header.

#include <span>
#include <string>

struct FontSubstitution {
    const char* face;      // the name the program uses
    const char* installed; // the family drawn for it
};

// The table, one row per face name the program uses.
std::span<const FontSubstitution> FontSubstitutions();

// The family to draw for a face name (Windows-1252, matched without regard to
// letter case): the table's, else the name itself when a face of that name is
// installed, else the stand-in for Arial. An empty name is Arial's.
std::string InstalledFontFace(const std::string& face);
