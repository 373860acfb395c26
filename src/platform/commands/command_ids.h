#pragma once
// Every command id the program handles or shows, named once, after its menu
// text where it has one, grouped by the menu it sits in (the main menu 307
// first; ids of bars, the right-click menus and commands no menu shows after
// them). resources/commands.txt holds the same numbers as data.
//
// A name ending in First or Last bounds a range of ids handled together; the
// ids between them need no names of their own.
//
// The ids of dialog controls, bars and docks are in control_ids.h.

enum CommandId : unsigned {
    // File
    kIdFileNew = 57600,
    kIdFileOpen = 57601,
    kIdFileSave = 57603,
    kIdFileSaveAs = 57604,
    kIdFileImport = 5136,
    kIdFilePrint = 57607,
    kIdFilePrintPreview = 57609,
    kIdFilePrintSetup = 57606,
    kIdFilePageSetup = 5065,
    kIdFileMruFirst = 57616, // "Recent File", then the recent files
    kIdFileMruLast = 57631,
    kIdAppExit = 57665,

    // Edit
    kIdEditUndo = 57643,
    kIdEditRedo = 57644,
    kIdEditCut = 57635,
    kIdEditCopy = 57634,
    kIdEditPaste = 57637,
    kIdEditPasteSpecial = 57639,
    kIdEditClear = 57632, // "Delete" of the Edit menu
    kIdEditSelectAll = 57642,
    kIdEditSelect = 5043, // the Select tool
    kIdEditLayer = 5133,
    kIdEditDelete = 5138, // the Delete key, the toolbar's and the right-click menu's Delete

    // View
    kIdViewSearchCommands = 40364,
    kIdViewDarkTheme = 40365,
    kIdViewClassicToolbars = 40366,
    kIdViewPanel = 40367,
    kIdViewSelectionBar = 40368,
    kIdViewCommandLine = 40369,
    kIdViewAssistant = 40371,
    kIdViewMcp = 40370,
    kIdViewStatusBar = 59393,
    kIdViewInfoBar = 5147,
    kIdViewZoomBar = 5144,
    kIdViewZoomIn = 5087,
    kIdViewZoomOut = 5086,
    kIdViewZoomNormal = 5017,
    kIdViewZoomToFit = 5018,
    kIdViewPanTool = 40377,
    kIdViewTop = 40147,
    kIdViewBottom = 40148,
    kIdViewFront = 40149, // also "Orthongonal" of the Select tool's right-click menu
    kIdViewBack = 40150,
    kIdViewLeft = 40151,
    kIdViewRight = 40152,
    kIdViewNorthEast = 40156,
    kIdViewNorthWest = 40158,
    kIdViewSouthWest = 40159,
    kIdViewSouthEast = 40160,
    kIdViewCameraSetting = 40235,
    kIdViewRotation = 40130,
    kIdViewWalkIn = 40129,
    kIdViewSwivel = 40282,

    // Draw
    kIdDrawPolyline = 5030,
    kIdDrawRectangle = 5032,
    kIdDrawSquareLine = 5034,
    kIdDrawPerpendicular = 5047,
    kIdDrawSpline = 5038,
    kIdDrawCircle = 5040,
    kIdDrawCircle2Points = 5076,
    kIdDrawCircle3Points = 5077,
    kIdDrawArcFromCenter = 5078,
    kIdDrawArc2Points = 5079,
    kIdDrawArc3Points = 5080,
    kIdDrawArcStartCenterEnd = 40213,
    kIdDrawEllipse = 5081,
    kIdDrawText = 5000,
    kIdDrawInsertImage = 5137,
    kIdDrawLeader = 40308,
    kIdDrawMultiline = 40309,
    kIdDrawStraightConnector = 40352,
    kIdDrawElbowConnector = 40353,
    kIdDrawAddPin = 40354,
    kIdDrawCalligraphicPen = 40390,
    kIdDrawCalligraphicPenSettings = 40391,
    kIdDrawBox = 40225,
    kIdDrawSphere = 40236,
    kIdDrawPlane = 40302,
    kIdDrawLoftSurface = 40133,
    kIdDrawExtrusionSurface = 40136,
    kIdDrawRevolvedSurface = 40135,
    kIdDrawRevolvedSurface2 = 40138,
    kIdDrawVolumeFromSurface = 40141,

    // Dimension
    kIdDimHorizontal = 5091,
    kIdDimVertical = 5094,
    kIdDimFree = 5095,
    kIdDimOuterArrow = 5092,
    kIdDimAngular = 5093,
    kIdDimRadial = 5097,
    kIdDimDiameter = 5096,

    // Modify
    kIdModifySelectedObject = 40143, // the node tool
    kIdModifyTrim = 5161,
    kIdModifyChamfer = 5126,
    kIdModifyFillet = 5125,
    kIdModifyExtend = 40281,
    kIdModifyClipShape = 40325,
    kIdModifyFloodFill = 40285,
    kIdModifyTransparency = 40197,
    kIdModifyFade = 40372,
    kIdModifyRadialFade = 40373,
    kIdModifyFadeAlongCurve = 40376,
    kIdModifyFadeAlongOutline = 40375,
    kIdModifyRemoveFade = 40374,
    kIdModifyLuminosity = 40234,
    kIdModifySurfaceSmoothing = 40233,
    kIdModifySurfaceCap = 40276,
    kIdModifyNurbsDirect = 40280,
    // Modify > Shape
    kIdShapeUnion = 40345,
    kIdShapeDifference = 40346,
    kIdShapeIntersection = 40347,
    kIdShapeExclude = 40348,
    kIdShapeFillEvenOdd = 40349,
    kIdShapeFillNonZero = 40350,
    kIdShapeReverseDirection = 40351,
    kIdShapeStrokeToOutline = 40392,
    kIdShapeSweepAlongPath = 40393,
    kIdShapeSweepAlongPathTurning = 40394,
    kIdShapeEditStrokePath = 40395,
    // Modify > Connector > Start Head and End Head
    kIdConnectorHeadFirst = 40355,
    kIdConnectorStartNone = 40355,
    kIdConnectorStartArrow = 40356,
    kIdConnectorStartOpenArrow = 40357,
    kIdConnectorStartDot = 40358,
    kIdConnectorEndNone = 40359,
    kIdConnectorEndArrow = 40360,
    kIdConnectorEndOpenArrow = 40361,
    kIdConnectorEndDot = 40362,
    kIdConnectorHeadLast = 40362,
    // Modify > Free Form Deformer FFD
    kIdModifyFfd2 = 40222,
    kIdModifyFfd3 = 40223,
    kIdModifyFfd4 = 40224,
    // Modify's constraints
    kIdModifyPointConstraint = 40327,
    kIdModifyDistanceConstraint = 40344,
    kIdConstraintVector = 40328,
    kIdConstraintParallel = 40329,
    kIdConstraintPerpendicular = 40330,
    kIdConstraintHorizontal = 40331,
    kIdConstraintVertical = 40335,
    kIdConstraintColinear = 40332,
    kIdConstraintEqual = 40333,
    kIdConstraintAngle = 40334,

    // Transform
    kIdTransformInsertNode = 5003,
    kIdTransformDeleteNode = 5004,
    kIdTransformBreakCurve = 5005,
    kIdTransformCloseCurve = 5006,
    kIdTransformRotate = 5045,
    kIdTransformFlipHorizontally = 5100,
    kIdTransformFlipVertically = 5099,
    kIdTransformMirror = 5064,
    kIdTransformMirrorWithoutCopy = 5102,
    kIdTransformSlide = 5063,
    kIdTransformPolarCopy = 5061,
    kIdTransformAngularArray = 5060,
    kIdTransformParallelCopy = 5062,
    kIdTransformRectangularArray = 5101,

    // Arrange
    kIdArrangeGroup = 5007,
    kIdArrangeUngroup = 5008,
    kIdArrangeSendToFront = 5013,
    kIdArrangeSendToBack = 5009,
    kIdArrangeSendForward = 5010,
    kIdArrangeSendBackward = 5011,

    // Format > Line Style and Line Width
    kIdStyleSolid = 5042,
    kIdStyleDot = 5044,
    kIdStyleDash = 5046,
    kIdStyleDashDot = 5115,
    kIdStyleDashDotDot = 5116,
    kIdWidthNormal = 5050,
    kIdWidthThin = 5051,
    kIdWidthThick = 5052,
    kIdWidthCustom = 5053,
    // Format > Texture
    kIdTextureTile = 40338,
    kIdTextureModeFirst = 40339, // Normal, Replace, Decal, Multiply, Fill Colour Only: mode = id - first
    kIdTextureNormal = 40339,
    kIdTextureReplace = 40340,
    kIdTextureDecal = 40341,
    kIdTextureMultiply = 40342,
    kIdTextureFillColourOnly = 40343,
    kIdTextureModeLast = 40343,
    kIdTextureAddFromFile = 40379,
    // Format
    kIdFormatTextScalesWithBox = 40336,
    kIdFormatTextToCurves = 40337,

    // Tools
    kIdToolsSnap = 40322, // the snap settings
    kIdToolsSnappingOn = 5027,
    kIdToolsSnappingOff = 5028,
    kIdToolsAddinSettings = 40303,
    // Tools > ToolBars
    kIdToolbarsShow = 5154,
    kIdToolbarsHide = 5155,
    kIdToolbarStandard = 5148,
    kIdToolbarDrawing = 5152,
    kIdToolbarModifying = 5150,
    kIdToolbarTransformation = 5143,
    kIdToolbarTextEditing = 5151,
    kIdToolbarDimension = 5145,
    kIdToolbarSnapping = 40120,
    kIdToolbarColor = 5146,
    kIdToolbarPattern = 40295,
    kIdToolbarView = 40298,
    kIdToolbarCreateSurface = 40299,
    kIdToolbarSurfaceEditing = 40300,
    kIdToolbarCommand = 40326,
    kIdToolbarLayer = 40121,
    kIdToolbarLibrary = 5159,
    // The older bar switches, still handled
    kIdToolbarInfoOld = 5109,
    kIdToolbarDimensionOld = 5111,
    kIdToolbarColorOld = 5113,
    kIdToolbarTransformationOld = 5114,
    kIdToolbarModifyingOld = 5139,
    // Tools > Macro
    kIdMacroNew = 40305,
    kIdMacroEdit = 40306, // the snapping bar's grid switch
    kIdMacroRun = 40307,

    // Help
    kIdHelpTopics = 57667,
    kIdHelpTopics2 = 5054,
    kIdHelpOnline = 5055,
    kIdHelpTipOfTheDay = 5153,
    kIdAppAbout = 57664,
    kIdHelp = 57670, // F1
    kIdContextHelp = 57669, // Shift+F1
    kIdNextPane = 57680,
    kIdPrevPane = 57681,

    // The standard bar
    kIdLibrary = 40273,
    kIdProperties = 40275, // also of the Select tool's right-click menu

    // The right-click menus
    kIdContextRectangle = 5031,
    kIdContextTangent = 5049,
    kIdContextGeometry = 5123,
    kIdViewPerspective = 40142, // also on the view bars

    // The dimension bar
    kIdDimOuterArrowHorizontal = 5128,
    kIdDimOuterArrowVertical = 5127,
    kIdDimTextAnnotation = 5098,
    kIdDimEditValue = 40363,

    // The snapping bars
    kIdSnapMidpoint = 5019,
    kIdSnapEndpoint = 5020,
    kIdSnapPerpendicular = 5021,
    kIdSnapIntersection = 5022,
    kIdSnapCenter = 5023,
    kIdSnapNearest = 5024,
    kIdSnapTangent = 5025,
    kIdSnapQuadrant = 5026,
    kIdSnapPlaneFront = 40218,
    kIdSnapPlaneLeft = 40219,
    kIdSnapPlaneTop = 40220,

    // The transformation bar
    kIdTransformFreeScale = 40268,
    kIdTransformSymmetricCopy = 5059,
    kIdTransformSymmetricCopy2 = 5129,
    kIdTransformArraySecondForm = 5131,

    // The modifying and text bars
    kIdTextFont = 5084,
    kIdTextAlignLeft = 40288,
    kIdTextAlignCenter = 40289,
    kIdTextAlignRight = 40290,
    kIdTextAlignJustify = 40291,
    kIdTextBold = 40292,
    kIdTextItalic = 40293,
    kIdTextUnderline = 40294,

    // The surface bars and surface commands no menu shows
    kIdModifyFill = 40196,
    kIdDrawCoonsSurface = 40167,
    kIdDrawLoftSurface2 = 40175,
    kIdDrawExtrusionSurface2 = 40177,
    kIdDrawRevolvedSurface3 = 40178,
    kIdDrawExtrusionSurface3 = 40278,
    kIdDrawGeneralExtrusion = 40279,

    // The view's commands no menu shows
    kIdDrawFreeRectangle = 5036,
    kIdViewPanLeft = 40229,
    kIdViewPanRight = 40230,
    kIdViewPanUp = 40231,
    kIdViewPanDown = 40232,
    kIdViewPage = 40378,
    kIdPaperAndGrid = 5107, // the paper and grid sheet
    kIdViewCamera = 40157,
    kIdViewCameraRotate = 40195,
    kIdViewWireframe = 40181,
    kIdViewGouraud = 40184,
    kIdViewFlatShaded = 40186,
    kIdViewRedraw = 5134,
    kIdViewRefreshFills = 2510, // the classic colour and pattern bars' refresh button
    kIdStyleOldDashDotDot = 5048, // "Dash Dot Dot" of the old line menu: nothing
    kIdFormatConvertToCurves = 40134,
    kIdAddSelectionToLibrary = 40380,

    // The status bar's panes and texts
    kIdDatePane = 5016,
    kIdTimePane = 5058,
    kIdCapsPane = 59137, // the lock-key panes, left empty
    kIdNumPane = 59138,
    kIdScrollPane = 59139,
    kIdTipOfTheDay = 4001,
    kIdStringDidYouKnow = 4002,
    kIdStringNoTipsFile = 4003,
    kIdStringTipsTrouble = 4004,
    kIdIdleMessage = 57345, // the status bar's text when no command is under the mouse

    // Ids no command of the program uses, for tests of the registry and its
    // callers that register handlers of their own.
    kIdTestLocalFirst = 49000,
    kIdTestLocalLast = 49999,
};
