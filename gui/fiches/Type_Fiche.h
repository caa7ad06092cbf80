// The values a form is placed, framed, closed and answered with, numbered
// as the system numbers them.
#pragma once

#include <cstdint>

namespace ql {

// Where a form opens. The default placements are stored as poDesigned and
// poDesktopCenter as poScreenCenter (TQLCustomForm::SetPosition).
enum TPosition : uint8_t {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};

// bsNone: no frame nor title; bsSingle: a fixed frame; bsSizeable: a frame
// the user resizes.
enum TBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

using TBorderIcons = uint8_t;
inline constexpr TBorderIcons biSystemMenu = 0x1;
inline constexpr TBorderIcons biMinimize = 0x2;
inline constexpr TBorderIcons biMaximize = 0x4;
inline constexpr TBorderIcons biHelp = 0x8;

// The monitor a form opens on when nothing else places it.
enum TDefaultMonitor : uint8_t { dmDesktop, dmPrimary, dmMainForm, dmActiveForm };

// What closing a form does, as its OnClose handler leaves it.
enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };

// What a modal form answers; 0 keeps it open.
using TModalResult = int32_t;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrClose = 8;
inline constexpr TModalResult mrNoToAll = 13;
inline constexpr TModalResult mrYesToAll = 14;

// The window commands a form receives (the low four bits of a command are
// the system's: SC_MOVE + HTCAPTION drags the window by its caption).
inline constexpr uint32_t SC_MOVE = 0xF010;
inline constexpr uint32_t SC_CLOSE = 0xF060;
inline constexpr uint32_t HTCAPTION = 2;

}  // namespace ql
