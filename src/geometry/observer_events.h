#pragma once
// The names of the events sent through CSubject / CObserver, with the layout of
// their data. Names are compared exactly and with case. The data of an event is
// an array of pointers, [0], [1], ... below; "null" means the data pointer
// itself is null. Senders build the data on their stack; it is valid only
// during the walk.

namespace events {

// The view, once at the end of its initial update, after the bars were attached.
// Data: null.
inline constexpr char kViewInit[] = "ViewInit";

// The view, at the end of every mouse move that the drawing tools handle.
// [0] CVector*: the cursor in drawing coordinates; [1] the view's device context.
inline constexpr char kMouse[] = "mouse";

// The view, when Enter ends the command in progress.
// [0] std::string*: the command ("end command"); [1] std::string*: the answer (empty).
inline constexpr char kView[] = "View";

// The view, on Escape when it does not consume the key itself. Data: null.
inline constexpr char kCancelCommand[] = "CancelCommand";

// The drawing, only when the selection is not empty. [0] float* length,
// [1] float* angle in degrees, [2] float* area, [3] std::string* (empty),
// [4] float* x, [5] float* y, [6] float* z (the centre of the first selected
// figure's box).
inline constexpr char kSelectInfo[] = "selectinfo";

// The light dialog. [0] float[2]: specular intensity and glossiness;
// [1] float[3]: ambient red, green, blue; [2] float[3]: diffuse red, green, blue;
// [3] float[3]: light source x, y, z. Slider values 0..255 are sent divided by 255.
inline constexpr char kLight[] = "Light";

// The camera dialog, and the drawing after it applied one. [0] float[3]: camera
// position; [1] float[3]: target point; [2] float[2]: far then near distance;
// [3] float*: field of view in degrees.
inline constexpr char kCamera[] = "Camera";

// The transparency dialog and the drawing's selection opacity.
// [0] float*: the opacity 0..1; nothing further is read.
inline constexpr char kTransparency[] = "Transparency";

// A figure whose move notification is on, after it moved: first to its
// observers, then to its own base reaction. [0] CFigure*: the mover; [1] null.
inline constexpr char kMove[] = "move";

// A line figure, right after an observer was attached to it, to all its
// observers. [0], [1]: the figure's two outline point lists (equal lengths).
inline constexpr char kVertices[] = "vertices";

// A figure that was clicked, to its observers. Data: null.
inline constexpr char kClick[] = "click";

// The command-language parser, to its observers. Data: a pair of texts.
inline constexpr char kParser[] = "Parser";

} // namespace events
