// Identifiers of the dialogs, controls, commands, menu and icon.
#pragma once

#include "platform/dialog_base.h"

using platform::IDCANCEL;
using platform::IDOK;

// Gives the resource tables and the code that handles them one set of compile-time numbers, so
// that a table row and its handler name the same control or command. Dialogs, icon and menu count
// from 100, controls from 1000 and menu commands from 32774; no number here is used twice. IDOK
// and IDCANCEL come from the platform layer.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_STILLPICK_DIALOG = 102;
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDR_POPUP_MENU = 131;

// Each of these marks one row of a control table in resources.cpp; a new control needs an unused
// number.
inline constexpr int IDC_MOVIE_PATH = 1000;
inline constexpr int IDC_OUTPUT_FOLDER = 1001;
inline constexpr int IDC_START_EXPORT = 1002;
inline constexpr int IDC_INTERVAL = 1003;
inline constexpr int IDC_BAR = 1004;
inline constexpr int IDC_ABORT_EXPORT = 1005;
inline constexpr int IDC_OPEN_OUTPUT_FOLDER = 1006;
inline constexpr int IDC_BROWSE_MOVIE = 1007;
inline constexpr int IDC_VIEW = 1009;
inline constexpr int IDC_BROWSE_OUTPUT_FOLDER = 1010;
inline constexpr int IDC_FAST_MODE = 1012;
inline constexpr int IDC_STEP_BACK = 1013;
inline constexpr int IDC_FRAME_BACK = 1014;
inline constexpr int IDC_FRAME_FORWARD = 1015;
inline constexpr int IDC_STEP_FORWARD = 1016;
inline constexpr int IDC_EXPORT_ONE_FRAME = 1017;
inline constexpr int IDC_ABOUT = 1019;
inline constexpr int IDC_CLIP_TEST = 1020;
inline constexpr int IDC_INTERVAL_UNIT = 1021;
// The open movie's size, rate, length and frame count.
inline constexpr int IDC_MOVIE_INFO = 1022;
// The About box's line with the version.
inline constexpr int IDC_VERSION_LINE = 1030;

// Carried by the rows of the popup menu, not by controls.
inline constexpr int ID_START_HERE = 32774;
inline constexpr int ID_END_HERE = 32775;
inline constexpr int ID_GO_TO_START = 32777;
inline constexpr int ID_GO_TO_END = 32778;
inline constexpr int ID_IMAGE_SETTINGS = 32779;
