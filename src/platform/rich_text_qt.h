#pragma once
// The Qt side of RichTextDocument, for the editor widgets of the platform
// and the view: the document and the cursor that holds the selection. An
// editor widget that shows the document hands its own cursor in, so that the
// program's selection is the one the user sees.

#include <QTextCursor>
#include <QTextDocument>
#include <functional>

#include "platform/rich_text.h"

struct RichTextDocument::Impl {
    QTextDocument doc;
    QTextCursor own{&doc};
    std::function<QTextCursor()> getCursor;
    std::function<void(const QTextCursor&)> setCursor;
    CharFormat defaultFormat;
    int zoomNumerator = 0;
    int zoomDenominator = 0;
    std::function<void()> listener;

    QTextCursor Cursor() const { return getCursor ? getCursor() : own; }
    void Put(const QTextCursor& cursor) {
        if (setCursor)
            setCursor(cursor);
        else
            own = cursor;
    }
    double Zoom() const {
        return zoomNumerator > 0 && zoomDenominator > 0 ? double(zoomNumerator) / zoomDenominator : 1.0;
    }
};

// The Qt character format that shows a program format (face through its
// installed stand-in, sizes at 96 dpi, the offset as a baseline shift), with
// the program's values kept exactly beside it.
QTextCharFormat ToQtCharFormat(const CharFormat& format);
