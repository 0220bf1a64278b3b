#pragma once
// Style bits, notification codes, dialog codes and command identifiers of the
// dialog layer. The values are those that dialog templates carry, so that a
// template can be written down as the resource tables give it.
#include "platform/core/dialog_results.h"

#include <cstdint>

namespace ui {

using Style = std::uint32_t;

// Window styles (dialogs and controls).
inline constexpr Style WS_OVERLAPPED = 0x00000000;
inline constexpr Style WS_POPUP = 0x80000000;
inline constexpr Style WS_CHILD = 0x40000000;
inline constexpr Style WS_MINIMIZE = 0x20000000;
inline constexpr Style WS_VISIBLE = 0x10000000;
inline constexpr Style WS_DISABLED = 0x08000000;
inline constexpr Style WS_CLIPSIBLINGS = 0x04000000;
inline constexpr Style WS_CLIPCHILDREN = 0x02000000;
inline constexpr Style WS_MAXIMIZE = 0x01000000;
inline constexpr Style WS_CAPTION = 0x00C00000;
inline constexpr Style WS_BORDER = 0x00800000;
inline constexpr Style WS_DLGFRAME = 0x00400000;
inline constexpr Style WS_VSCROLL = 0x00200000;
inline constexpr Style WS_HSCROLL = 0x00100000;
inline constexpr Style WS_SYSMENU = 0x00080000;
inline constexpr Style WS_THICKFRAME = 0x00040000;
inline constexpr Style WS_GROUP = 0x00020000;
inline constexpr Style WS_TABSTOP = 0x00010000;
inline constexpr Style WS_MINIMIZEBOX = 0x00020000; // on a top-level window
inline constexpr Style WS_MAXIMIZEBOX = 0x00010000; // on a top-level window

// Dialog styles.
inline constexpr Style DS_ABSALIGN = 0x0001; // position relative to the screen
inline constexpr Style DS_SYSMODAL = 0x0002;
inline constexpr Style DS_LOCALEDIT = 0x0020;
inline constexpr Style DS_SETFONT = 0x0040;
inline constexpr Style DS_MODALFRAME = 0x0080;
inline constexpr Style DS_NOIDLEMSG = 0x0100;

// Button styles (class "button"; the low five bits are the button type).
inline constexpr Style BS_PUSHBUTTON = 0x0;
inline constexpr Style BS_DEFPUSHBUTTON = 0x1;
inline constexpr Style BS_CHECKBOX = 0x2;
inline constexpr Style BS_AUTOCHECKBOX = 0x3;
inline constexpr Style BS_RADIOBUTTON = 0x4;
inline constexpr Style BS_3STATE = 0x5;
inline constexpr Style BS_AUTO3STATE = 0x6;
inline constexpr Style BS_GROUPBOX = 0x7;
inline constexpr Style BS_USERBUTTON = 0x8;
inline constexpr Style BS_AUTORADIOBUTTON = 0x9;
inline constexpr Style BS_OWNERDRAW = 0xB;
inline constexpr Style BS_TYPEMASK = 0x1F;
inline constexpr Style BS_LEFTTEXT = 0x20;

// List-box styles.
inline constexpr Style LBS_NOTIFY = 0x0001;
inline constexpr Style LBS_SORT = 0x0002;
inline constexpr Style LBS_NOREDRAW = 0x0004;
inline constexpr Style LBS_MULTIPLESEL = 0x0008;
inline constexpr Style LBS_USETABSTOPS = 0x0080;
inline constexpr Style LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr Style LBS_WANTKEYBOARDINPUT = 0x0400;
inline constexpr Style LBS_EXTENDEDSEL = 0x0800;
inline constexpr Style LBS_DISABLENOSCROLL = 0x1000;
inline constexpr Style LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;

// Combo-box styles.
inline constexpr Style CBS_SIMPLE = 0x0001;
inline constexpr Style CBS_DROPDOWN = 0x0002;
inline constexpr Style CBS_DROPDOWNLIST = 0x0003;
inline constexpr Style CBS_TYPEMASK = 0x0003;
inline constexpr Style CBS_AUTOHSCROLL = 0x0040;
inline constexpr Style CBS_OEMCONVERT = 0x0080;
inline constexpr Style CBS_SORT = 0x0100;
inline constexpr Style CBS_NOINTEGRALHEIGHT = 0x0400;
inline constexpr Style CBS_DISABLENOSCROLL = 0x0800;

// Edit styles.
inline constexpr Style ES_LEFT = 0x0000;
inline constexpr Style ES_CENTER = 0x0001;
inline constexpr Style ES_RIGHT = 0x0002;
inline constexpr Style ES_MULTILINE = 0x0004; // not offered: edits are single-line
inline constexpr Style ES_UPPERCASE = 0x0008;
inline constexpr Style ES_LOWERCASE = 0x0010;
inline constexpr Style ES_PASSWORD = 0x0020;
inline constexpr Style ES_AUTOVSCROLL = 0x0040;
inline constexpr Style ES_AUTOHSCROLL = 0x0080;
inline constexpr Style ES_NOHIDESEL = 0x0100;
inline constexpr Style ES_OEMCONVERT = 0x0400;
inline constexpr Style ES_READONLY = 0x0800;
inline constexpr Style ES_WANTRETURN = 0x1000;

// Static styles.
inline constexpr Style SS_LEFT = 0x00;
inline constexpr Style SS_CENTER = 0x01;
inline constexpr Style SS_RIGHT = 0x02;
inline constexpr Style SS_ICON = 0x03; // text names an icon resource
inline constexpr Style SS_BLACKRECT = 0x04;
inline constexpr Style SS_GRAYRECT = 0x05;
inline constexpr Style SS_WHITERECT = 0x06;
inline constexpr Style SS_BLACKFRAME = 0x07;
inline constexpr Style SS_GRAYFRAME = 0x08;
inline constexpr Style SS_WHITEFRAME = 0x09;
inline constexpr Style SS_SIMPLE = 0x0B;
inline constexpr Style SS_LEFTNOWORDWRAP = 0x0C;
inline constexpr Style SS_TYPEMASK = 0x1F;
inline constexpr Style SS_NOPREFIX = 0x80; // "&" is shown, not a mnemonic

// Scroll-bar styles.
inline constexpr Style SBS_HORZ = 0x0;
inline constexpr Style SBS_VERT = 0x1;

// BorShade kinds (low four bits of the style) and flags.
inline constexpr Style BSS_GROUP = 0x0001;  // recessed frame
inline constexpr Style BSS_HDIP = 0x0002;   // horizontal recessed line
inline constexpr Style BSS_VDIP = 0x0003;   // vertical recessed line
inline constexpr Style BSS_HBUMP = 0x0004;  // horizontal raised line
inline constexpr Style BSS_VBUMP = 0x0005;  // vertical raised line
inline constexpr Style BSS_RGROUP = 0x0006; // raised panel (kind 0 draws the same)
inline constexpr Style BSS_KINDMASK = 0x000F;
inline constexpr Style BSS_CAPTION = 0x8000; // the shade's text is shown at its top left

// BorBtn: a picture that is not a button.
inline constexpr Style BBS_BITMAP = 0x8000;

// Notification codes.
inline constexpr int BN_CLICKED = 0;
inline constexpr int BN_DOUBLECLICKED = 5;
inline constexpr int LBN_ERRSPACE = -2;
inline constexpr int LBN_SELCHANGE = 1;
inline constexpr int LBN_DBLCLK = 2;
inline constexpr int LBN_SELCANCEL = 3;
inline constexpr int LBN_SETFOCUS = 4;
inline constexpr int LBN_KILLFOCUS = 5;
inline constexpr int EN_SETFOCUS = 0x0100;
inline constexpr int EN_KILLFOCUS = 0x0200;
inline constexpr int EN_CHANGE = 0x0300;
inline constexpr int EN_UPDATE = 0x0400;
inline constexpr int EN_MAXTEXT = 0x0501;
inline constexpr int CBN_ERRSPACE = -1;
inline constexpr int CBN_SELCHANGE = 1;
inline constexpr int CBN_DBLCLK = 2;
inline constexpr int CBN_SETFOCUS = 3;
inline constexpr int CBN_KILLFOCUS = 4;
inline constexpr int CBN_EDITCHANGE = 5;
inline constexpr int CBN_EDITUPDATE = 6;
inline constexpr int CBN_DROPDOWN = 7;
inline constexpr int CBN_CLOSEUP = 8;

// Dialog codes a control answers to the dialog manager (what WM_GETDLGCODE gives).
inline constexpr unsigned DLGC_WANTARROWS = 0x0001;
inline constexpr unsigned DLGC_WANTTAB = 0x0002;
inline constexpr unsigned DLGC_WANTALLKEYS = 0x0004;
inline constexpr unsigned DLGC_HASSETSEL = 0x0008;
inline constexpr unsigned DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr unsigned DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr unsigned DLGC_RADIOBUTTON = 0x0040;
inline constexpr unsigned DLGC_WANTCHARS = 0x0080;
inline constexpr unsigned DLGC_STATIC = 0x0100;
inline constexpr unsigned DLGC_BUTTON = 0x2000;

// Button check states.
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;
inline constexpr int BST_INDETERMINATE = 2;

// Dialog results and standard control identifiers.
using platform::IDOK, platform::IDCANCEL, platform::IDABORT, platform::IDRETRY, platform::IDIGNORE, platform::IDYES,
    platform::IDNO;
inline constexpr int IDHELP = 998;

// The framework's exit command: closes the window that receives it.
inline constexpr int CM_EXIT = 24340;

// Menu item flags (menu templates).
inline constexpr unsigned MF_STRING = 0x0000;
inline constexpr unsigned MF_GRAYED = 0x0001;
inline constexpr unsigned MF_DISABLED = 0x0002;
inline constexpr unsigned MF_CHECKED = 0x0008;
inline constexpr unsigned MF_POPUP = 0x0010;
inline constexpr unsigned MF_SEPARATOR = 0x0800;

} // namespace ui
