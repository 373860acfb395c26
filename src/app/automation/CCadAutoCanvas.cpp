/*
 * Owns the drawing and edit objects for as long as the canvas lives, makes a new shape object on
 * request and saves the current document.
 */
#include "app/automation/CCadAutoCanvas.h"

#include "app/CCadDoc.h"
#include "app/automation/CCAdAutoShape.h"
#include "app/automation/CCadAutoDrawing.h"
#include "app/automation/CCadAutoEdit.h"

CCadAutoCanvas::CCadAutoCanvas(AutoObjects& objects)
    : CCadAutoObject(objects, kKind), m_drawing(std::make_unique<CCadAutoDrawing>(objects)),
      m_edit(std::make_unique<CCadAutoEdit>(objects)) {}

CCadAutoCanvas::~CCadAutoCanvas() = default;

CCadAutoObject* CCadAutoCanvas::Shape() {
    return Objects().Make<CCAdAutoShape>();
}

// Without a drawing or a path the reply is a plain false; a save that fails is an error with its
// text.
AutoReply CCadAutoCanvas::Save(const std::string& path) {
    CCadDoc* doc = Objects().Document();
    if (doc == nullptr || doc->Drawing() == nullptr || path.empty())
        return AutoReply::With(AutoValue::Bool(false));
    // The native kind the document was last saved in.
    const int kind = doc->SaveKind() >= kSaveNative09 && doc->SaveKind() <= kSaveNative092 ? doc->SaveKind()
                                                                                           : kSaveNative092;
    std::string error;
    if (!doc->Save(kind, path, error)) return AutoReply::Error(error);
    // Reached only after a successful save, so a failed one does not clear the flag.
    doc->SetModifiedFlag(false);
    return AutoReply::With(AutoValue::Bool(true));
}
