#include "app/automation/CCadAutoCanvas.h"

#include "app/CCadDoc.h"
#include "app/automation/CCAdAutoShape.h"
#include "app/automation/CCadAutoDrawing.h"
#include "app/automation/CCadAutoEdit.h"
#include "platform/message_box.h"

CCadAutoCanvas::CCadAutoCanvas(AutoObjects& objects)
    : CCadAutoObject(objects, kKind), m_drawing(std::make_unique<CCadAutoDrawing>(objects)),
      m_edit(std::make_unique<CCadAutoEdit>(objects)) {}

CCadAutoCanvas::~CCadAutoCanvas() = default;

CCadAutoObject* CCadAutoCanvas::Shape() {
    return Objects().Make<CCAdAutoShape>();
}

bool CCadAutoCanvas::Save(const std::string& path) {
    CCadDoc* doc = Objects().Document();
    if (doc == nullptr || doc->Drawing() == nullptr || path.empty()) return false;
    // The native kind the document was last saved in.
    const int kind = doc->SaveKind() >= kSaveNative09 && doc->SaveKind() <= kSaveNative092 ? doc->SaveKind()
                                                                                           : kSaveNative092;
    std::string error;
    if (!doc->Save(kind, path, error)) {
        ShowMessageBox(error);
        return false;
    }
    doc->SetModifiedFlag(false);
    return true;
}
