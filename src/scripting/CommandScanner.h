#pragma once
// The scanner of the typed command language: cuts one line into keywords,
// numbers and single characters for the command parser, one token at a time.
//
// Matching takes the longest text at the read position that any rule
// matches; where two rules match the same text the earlier rule wins, so a
// lone line feed is the character 10 rather than a blank. Blanks (space,
// carriage return, line feed) and the word "error2" are skipped. Numbers
// are read with '.' whatever the locale and kept as floats.
//
// The state is process-wide: one line is scanned at a time, on the
// user-interface thread.

#include <cstddef>
#include <string_view>

enum CommandTokenCode : int {
    kTokEnd = 0,
    kTokLineFeed = 10,
    kTokStar = '*',
    kTokPlus = '+',
    kTokComma = ',',
    kTokMinus = '-',
    kTokSlash = '/',
    kTokLess = '<',
    kTokGreater = '>',
    kTokQuestion = '?',
    kTokAt = '@',
    kTokOpenBracket = '[',
    kTokCloseBracket = ']',
    kTokPi = 'p',
    kTokDelete = 258,
    kTokLine = 259,
    kTokRect = 260,
    kTokCircle = 261,
    kTokQline = 262,
    kTokEllipse = 263,
    kTokArc = 264,
    kTokSpline = 265,
    kTokSpline2 = 266,
    kTokMove = 267,
    kTokMovenode = 268,
    kTokRotate = 269,
    kTokText = 270,
    kTokHelp = 272,
    kTokNumber = 273,
    kTokOffset = 274,
    kTokBreakcurve = 275,
    kTokScale = 276,
    kTokScale2 = 277,
    kTokAngcopy = 278,
    kTokPolarcopy = 279,
    kTokArraycopy = 280,
    kTokLookat = 281,
    kTokRotatecam = 282,
    kTokIvel = 283,
    kTokZoom = 284,
    kTokMovecam = 285,
    kTokMoveto = 286,
    kTokMovenodeto = 287,
    kTokStrayChar = 288,
    kTokModel = 289,
};

// Makes a copy of the text (up to its first NUL) the scanner's input, read
// from its start. Returns false when there was no memory for the copy; the
// input is then empty.
bool ScanCommandText(const char* text);

// The code of the next token of the input; 0 once the text is used up.
int NextCommandToken();

// The value of the last NUMBER token returned.
float CommandTokenNumber();

// The keyword whose code is given ("rect" for kTokRect), empty for others.
std::string_view CommandKeywordText(int code);

// Drops the input and the last number (between tests).
void ResetCommandScanner();
