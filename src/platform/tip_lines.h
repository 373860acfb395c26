#pragma once
// Reading the tips file: the next tip line after the read position, going
// round to the start once. A tip is a line whose first character is none of
// space, tab, line feed and ";"; lines are read in pieces of at most 999
// characters; a CR before the LF is dropped.

#include <cstdio>
#include <string>

enum class TipRead {
    Found,       // into holds the tip with its line end (when it had one)
    None,        // a whole pass found no tip line: into is empty
    RewindFailed // the file could not go back to its start: into is empty
};

TipRead ReadNextTipLine(std::FILE* file, std::string& into);
