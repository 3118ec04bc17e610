// The window and control style bits that Kestrine's dialog templates use,
// with their Win32 values, as the dialog manager reads them from the
// compiled templates. Kept as constants in a namespace rather than as the
// Win32 macro names, so that they can never collide with those.
#pragma once

#include <stdint.h>

namespace styles {

constexpr uint32_t WindowPopup = 0x80000000u;
constexpr uint32_t WindowChild = 0x40000000u;
constexpr uint32_t WindowVisible = 0x10000000u;
constexpr uint32_t WindowDisabled = 0x08000000u;
constexpr uint32_t WindowCaption = 0x00C00000u;
constexpr uint32_t WindowBorder = 0x00800000u;
constexpr uint32_t WindowDialogFrame = 0x00400000u;
constexpr uint32_t WindowVerticalScroll = 0x00200000u;
constexpr uint32_t WindowHorizontalScroll = 0x00100000u;
constexpr uint32_t WindowSystemMenu = 0x00080000u;
constexpr uint32_t WindowGroup = 0x00020000u;
constexpr uint32_t WindowTabStop = 0x00010000u;

constexpr uint32_t ExtendedAcceptFiles = 0x00000010u;

constexpr uint32_t DialogThreeDLook = 0x0004u;
constexpr uint32_t DialogSetFont = 0x0040u;
constexpr uint32_t DialogModalFrame = 0x0080u;
constexpr uint32_t DialogSetForeground = 0x0200u;
constexpr uint32_t DialogCenter = 0x0800u;

constexpr uint32_t EditLeft = 0x0000u;
constexpr uint32_t EditCenter = 0x0001u;
constexpr uint32_t EditRight = 0x0002u;
constexpr uint32_t EditMultiLine = 0x0004u;
constexpr uint32_t EditAutoVerticalScroll = 0x0040u;
constexpr uint32_t EditAutoHorizontalScroll = 0x0080u;
constexpr uint32_t EditNoHideSelection = 0x0100u;
constexpr uint32_t EditReadOnly = 0x0800u;
constexpr uint32_t EditWantReturn = 0x1000u;

constexpr uint32_t StaticLeft = 0x0000u;
constexpr uint32_t StaticCenter = 0x0001u;
constexpr uint32_t StaticRight = 0x0002u;

constexpr uint32_t ButtonPush = 0x0000u;
constexpr uint32_t ButtonDefaultPush = 0x0001u;
constexpr uint32_t ButtonGroupBox = 0x0007u;

} // namespace styles
