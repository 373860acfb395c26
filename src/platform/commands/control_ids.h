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

    // The view's in-place text editor and the OK button beside it.
    kViewTextEditor = 215,
    kViewTextEditorOk = 216,

    // The command palette's search field and list.
    kPaletteEdit = 1,
    kPaletteList = 2,

    // The assistant: the conversation, the message input and the editor that
    // renames a conversation in the list.
    kAssistantChatView = 3,
    kAssistantInput = 4,
    kAssistantRenameEdit = 77,

    // The buttons of every dialog: OK (or Add) and Cancel.
    kControlOk = 1,
    kControlCancel = 2,

    // "Choose Angle" dialog (100): the angular and polar arrays.
    kDialogChooseAngle = 100,
    kChooseAngleRotation = 1026,
    kChooseAngleCopies = 1027,
    kChooseAngleLevels = 1028,
    kChooseAngleLevelDistance = 1029,

    // "Rectangular array copy" dialog (106).
    kDialogRectangularArray = 106,
    kRectArrayColumnSpacing = 1002,
    kRectArrayLevelSpacing = 1003,
    kRectArrayRowSpacing = 1015,
    kRectArrayRows = 1028,
    kRectArrayColumns = 1029,
    kRectArrayLevels = 1030,

    // "Chamfer/Fillet Length" dialog (107).
    kDialogChamfer = 107,
    kChamferLength = 1030,

    // "Custom Width" dialog (110).
    kDialogCustomWidth = 110,
    kCustomWidthValue = 1000,

    // "Paper Settings" dialog (111), also the "Paper" page of the paper and
    // grid sheet.
    kDialogPaperSettings = 111,
    kPaperMetric = 1002,
    kPaperImperial = 1003,
    kPaperFitToScreen = 1017,
    kPaperLengthFormat = 1019,
    kPaperLengthUnit = 1020,
    kPaperPrecision = 1021,
    kPaperAngleUnit = 1022,
    kPaperAnglePrecision = 1023,
    kPaperWorldUnit = 1127,
    kPaperUnitsLabel = 1128,
    kPaperValue = 1129,
    kPaperWorldValue = 1130,

    // The about box (112).
    kDialogAbout = 112,

    // The paper and grid sheet (named after its command, 5107) and its
    // "Grid" page (117).
    kDialogPaperAndGrid = 5107,
    kDialogGridPage = 117,
    kGridHorizontal = 1000,
    kGridVertical = 1001,
    kGridShow = 1017,

    // "Offset" dialog (118): the parallel copy.
    kDialogOffset = 118,
    kOffsetDistance = 1000,

    // "Tip of the Day" dialog (120); its Close button is kControlOk.
    kDialogTip = 120,
    kTipText = 1005,
    kTipHeading = 1043,
    kTipShowAtStartUp = 1044,
    kTipNext = 1045,

    // "Add Layer" dialog (219).
    kDialogAddLayer = 219,
    kAddLayerName = 1049,

    // "Properties" dialog (220).
    kDialogProperties = 220,
    kPropertiesDescription = 1052,
    kPropertiesName = 1053,
    kPropertiesAuthor = 1055,
    kPropertiesCost = 1057,
    kPropertiesConstraints = 1156,
    kPropertiesConstraintName = 1157,
    kPropertiesRename = 1158,
    kPropertiesDelete = 1159,

    // "Transparency" dialog (235).
    kDialogTransparency = 235,
    kTransparencySlider = 1058,
    kTransparencyValue = 1060,

    // "Thickness/Cap" dialog (250).
    kDialogThickness = 250,
    kThicknessBottom = 1018,
    kThicknessValue = 1066,
    kThicknessTop = 1095,
    kThicknessExtrusionLabel = 1100,
    kThicknessExtrusion = 1101,

    // "Smooth" dialog (251).
    kDialogSmooth = 251,
    kSmoothW = 1002,
    kSmoothU = 1067,
    kSmoothV = 1068,

    // "Light" dialog (252): a slider and its value label for each of the
    // specular intensity and glossiness and the ambient and diffuse colours,
    // the swatches and the position.
    kDialogLight = 252,
    kLightPositionY = 1002,
    kLightPositionZ = 1003,
    kLightIntensity = 1069,
    kLightGlossiness = 1070,
    kLightAmbientRed = 1072,
    kLightAmbientGreen = 1073,
    kLightAmbientBlue = 1074,
    kLightSpecularSwatch = 1075,
    kLightDiffuseRed = 1076,
    kLightAmbientSwatch = 1077,
    kLightIntensityValue = 1078,
    kLightGlossinessValue = 1079,
    kLightDiffuseGreen = 1080,
    kLightAmbientRedValue = 1081,
    kLightAmbientGreenValue = 1082,
    kLightAmbientBlueValue = 1083,
    kLightPositionX = 1084,
    kLightDiffuseBlue = 1085,
    kLightDiffuseSwatch = 1086,
    kLightDiffuseRedValue = 1087,
    kLightDiffuseGreenValue = 1088,
    kLightDiffuseBlueValue = 1089,

    // "Camera" dialog (253).
    kDialogCamera = 253,
    kCameraPositionZ = 1002,
    kCameraTargetX = 1003,
    kCameraTargetY = 1004,
    kCameraTargetZ = 1005,
    kCameraPositionX = 1085,
    kCameraPositionY = 1086,
    kCameraFar = 1087,
    kCameraNear = 1088,
    kCameraFieldOfView = 1089, // the slider
    kCameraFieldOfViewValue = 1090,
    kCameraHelp = 1092,

    // "Cap" dialog (254).
    kDialogCap = 254,
    kCapBottom = 1096,
    kCapTop = 1097,
    kCapGrid = 1098,
    kCapPolygon = 1099,

    // "Enter your text" dialog (256).
    kDialogEnterText = 256,
    kEnterTextEdit = 1000,

    // "Distance Constraint" dialog (272).
    kDialogDistanceConstraint = 272,
    kDistanceConstraintValue = 1000,

    // "Dimension Value" dialog (the same template, 272).
    kDialogDimensionValue = 272,
    kDimensionValueEdit = 1000,

    // "Add Pin" dialog (273).
    kDialogAddPin = 273,
    kAddPinName = 1000,

    // "Page Setup" dialog (274).
    kDialogPageSetup = 274,
    kPageSetupPaperSummary = 1160,
    kPageSetupPaper = 1161, // "Paper, printer and margins..."
    kPageSetupOrientation = 1162,
    kPageSetupFit = 1163,
    kPageSetupScale = 1164,
    kPageSetupScalePaper = 1165,
    kPageSetupScaleDrawing = 1166,
    kPageSetupWholeDrawing = 1167,
    kPageSetupCurrentView = 1168,
    kPageSetupCentre = 1169,
    kPageSetupUnits = 1170, // "Units and dimensions..."
    kPageSetupMarginSummary = 1171,
    kPageSetupColours = 1172,
    kPageSetupCmyk = 1173,
    kPageSetupSeveralPages = 1180,
    kPageSetupOverlap = 1181,
    kPageSetupOverlapLabel = 1182,
    kPageSetupOverlapUnit = 1183,

    // "Calligraphic Pen" dialog (290).
    kDialogCalligraphicPen = 290,
    kCalligraphyNibWidth = 1000,
    kCalligraphyNibAngle = 1001,
    kCalligraphyThinnestLine = 1012,
    kCalligraphyTaperedEnds = 1013,

    // "Font" dialog (1543).
    kDialogFont = 1543,
    kFontStrikeout = 1040,
    kFontUnderline = 1041,
    kFontFace = 1136,
    kFontBold = 1137,
    kFontSize = 1138,
    kFontColour = 1139,
    kFontItalic = 1140,

    // The library dialog that asks where new library items go (no template
    // id of its own).
    kLibraryTargetLibrary = 1101,
    kLibraryTargetItem = 1102,
    kLibraryTargetNote = 1103,
    kLibraryTargetLibraryLabel = 1104,
    kLibraryTargetItemLabel = 1105,

    // The colour chooser (no template id of its own): the number fields
    // are First + i (1001 to 1004).
    kColourPickerNumberFirst = 1001,
    kColourPickerHex = 1010,
    kColourPickerOpacity = 1011,

    // The snap settings sheet (named after its command, 40322) and its
    // "Snap And Grid" page (4015).
    kDialogSnapSettings = 40322,
    kDialogSnapAndGrid = 4015,
    kSnapAngle = 1005,
    kSnapBaseX = 1007,
    kSnapBaseY = 1008,
    kSnapPolarDistance = 1009,
    kSnapGridSpacingX = 1010,
    kSnapGridSpacingY = 1011,
    kSnapGridOn = 1018,
    kSnapOn = 1109,
    kSnapSpacingX = 1121,
    kSnapSpacingY = 1122,
    kSnapGridSnap = 1123,
    kSnapRectangular = 1124,
    kSnapIsometric = 1125,
    kSnapPolar = 1126,

    // The snap settings sheet's "Object Snap" page (4013).
    kDialogObjectSnap = 4013,
    kObjectSnapIntersection = 1019,
    kObjectSnapCenter = 1020,
    kObjectSnapExtension = 1021,
    kObjectSnapPerpendicular = 1022,
    kObjectSnapParallel = 1023,
    kObjectSnapNearest = 1024,
    kObjectSnapTangent = 1025,
    kObjectSnapApparentIntersection = 1026,
    kObjectSnapOn = 1109,
    kObjectSnapTrackingOn = 1110,
    kObjectSnapEndPoint = 1112,
    kObjectSnapMidPoint = 1113,
    kObjectSnapSelectAll = 1114,
    kObjectSnapCancelAll = 1115,

    // The snap settings sheet's "Polar Tracking" page (4014); its four
    // radio buttons have no texts.
    kDialogPolarTracking = 4014,
    kPolarOption4 = 1005,
    kPolarNew = 1107,
    kPolarDelete = 1108,
    kPolarAngles = 1110,
    kPolarAdditionalAngles = 1111,
    kPolarTrackingOn = 1116,
    kPolarAdditionalAngle = 1117,
    kPolarOption1 = 1118,
    kPolarOption2 = 1119,
    kPolarOption3 = 1120,

    // The classic command line (dock 113).
    kDockCommandLine = 113,
    kCommandLineInput = 1103,
    kCommandLineTranscript = 1104,

    // The classic information bar (4011).
    kDockInfoBar = 4011,
    kInfoBarLength = 1016, // labelled "Zoom"
    kInfoBarX = 1020,
    kInfoBarY = 1021,
    kInfoBarAngle = 1022, // labelled "Object"
    kInfoBarArea = 1023,
    kInfoBarZ = 1024,

    // The classic colour bar (4012) and pattern bar (237): chips First + i,
    // the arrows and their pictures. Their refresh buttons carry the command
    // kIdViewRefreshFills.
    kDockColourBar = 4012,
    kColourBarChipFirst = 4500,
    kDockPatternBar = 237,
    kPatternBarChipFirst = 4600,
    kBarArrowForward = 2520,
    kBarArrowBack = 2521,
    kBarIconForward = 2000,
    kBarIconBack = 2001,
    kBarIconRefreshFills = 2002,

    // The classic layer bar (201): its toolbar, its list and the bar's own
    // commands, which it handles itself.
    kDockLayerBar = 201,
    kLayerBarList = 194,
    kLayerBarTools = 195,
    kLayerBarAdd = 197,
    kLayerBarDelete = 198,
    kLayerBarCurrent = 199,
    kLayerBarLock = 214,
    kLayerBarUp = 233,
    kLayerBarDown = 234,

    // The library bar (200): its strip of the bar's own commands and its tree.
    kDockLibraryBar = 200,
    kLibraryBarStrip = 195,
    kLibraryBarAdd = 197,
    kLibraryBarDelete = 198,
    kLibraryBarTree = 1019,

    // The update bar's own commands (dock kDockUpdateBar): its primary button
    // ("Update now", "Try again"), its secondary one ("Later", "Cancel", "OK")
    // and a check.
    kUpdateBarPrimary = 1,
    kUpdateBarSecondary = 2,
    kUpdateBarCheck = 3,

    // The splash window.
    kSplashWindow = 200,
};
