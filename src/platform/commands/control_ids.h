#pragma once
// The ids of the program's menus, bars, docks and dialog controls: every
// control carries its id as its object name, so code, tests and agents find
// it by that number. Dialog controls are numbered per dialog, so one number
// may name controls of several dialogs; each is named after its dialog.
//
// Command ids are in command_ids.h.

enum ControlId : unsigned {
    // Menu resources: the main menu and the view's right-click menus (with the
    // Select tool, with Rotate, with the other tools).
    kMenuMain = 307,
    kMenuSelectTool = 320,
    kMenuRotateTool = 321,
    kMenuOtherTools = 322,

    // Toolbar resources of the classic bars.
    kToolbarStandard = 307,
    kToolbarDrawing = 309,
    kToolbarZoom = 310,
    kToolbarSurfaceEditing = 242,
    kToolbarDimension = 312,
    kToolbarSnapping = 314,
    kToolbarObjectSnap = 267,
    kToolbarCircles = 315,
    kToolbarModifying = 316,
    kToolbarTransformation = 317,
    kToolbarCreateSurface = 227,
    kToolbarView = 222,
    kToolbarText = 318,

    // Docks of the classic bars (the zoom bar sits in the frame's first
    // toolbar dock, the snapping bar in a dock of its own).
    kDockZoomBar = 59392,
    kDockSnappingBar = 313,

    // Docks of the modern shell.
    kDockTopBar = 59432,
    kDockRail = 59433,
    kDockStatus = 59434,
    kDockSwatches = 59435,
    kDockPanel = 59436,
    kDockCommandBar = 59437,
    kDockAssistant = 59438,
    kDockUpdateBar = 59439,

    // The side panel and the command bar: the entries of the panel's own
    // pop-up menus (the library box's menu, the font menu's last entry) and
    // the in-place editors' object names.
    kPanelMenuAddLibraryFile = 28673,
    kPanelMenuMoreLibraries = 28674,
    kPanelMenuAddSelection = 28675,
    kPanelMenuAddFiles = 28676,
    kPanelMoreFonts = 900,
    kPanelValueEdit = 31233,
    kCommandBarEdit = 31234,
};
