// Desktop services the shell asks of the system around the game window: the screen size, the taskbar and
// the work area, the display modes, the screen's DPI, the system cursor's display counter, the window frame
// metrics and the single-instance lock. Each device answers from its own source: the real display through
// SDL on sdlgl, the virtual desktop of QIV_DESKTOP / QIV_TASKBAR / QIV_DPI on headless.
#pragma once
#include <string>
#include <vector>

namespace qivcore {

struct SRectI {
  int left = 0, top = 0, right = 0, bottom = 0;
  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr bool operator==(const SRectI&) const = default;
};

// One size of the display with the refresh rates it offers (ascending, so the last is the highest).
struct SDisplayMode {
  int width = 0;
  int height = 0;
  std::vector<int> refreshRates;
};

// What the desktop looks like right now. The taskbar rectangle is all zero when there is none.
struct SDesktopInfo {
  int width = 0;
  int height = 0;
  SRectI taskbar;
  int dpiX = 96;
  int dpiY = 96;
};

// The desktop measured now from the device (on sdlgl the first call starts SDL's video subsystem; without a
// display the settings' virtual desktop is reported, with a logged warning).
SDesktopInfo MeasureDesktop();
// The desktop minus the taskbar on the taskbar's edge.
SRectI WorkAreaOf(const SDesktopInfo& desktop);
// The display modes of the device, sorted by width then height; never empty (the desktop size at least).
std::vector<SDisplayMode> GetDisplayModes();

// Window frame metrics at 96 DPI, fixed: the frame added to a client area is 2 * (edge + border) wide and
// 2 * (edge + border) + caption high.
inline constexpr int kFrameEdge = 2;
inline constexpr int kFrameBorder = 1;
inline constexpr int kCaptionHeight = 23;

// The system cursor's display counter, as the desktop keeps it: ShowCursor(true) raises it, (false) lowers
// it, and the cursor shows while it is 0 or more. Returns the new count.
int ShowCursor(bool show);
bool IsCursorShown();
// The input system's wish to show the system cursor over the window (SetVisibleSystemCursor). The pointer is
// visible when the wish is set and the display counter allows it; ApplySystemCursor hands that to the device
// (force: even when it did not change).
void SetSystemCursorWanted(bool wanted);
void ApplySystemCursor(bool force);

// Single instance. ClaimSingleInstance takes an exclusive lock on "<name>.lock" in folder (created when
// missing; a link there, symbolic or hard, is replaced by a file of its own unless a running instance holds it,
// and so is a named pipe, socket, device node or empty folder; a lock file this account may not write, read-only
// or another account's, is locked as it can be read and then replaced by a file of its own) and writes our
// process id into it; the lock is kept for the life of the process. 1 when we are the first instance, and also
// when no lock file can be made at all (the folder cannot be written: logged, the game then runs) or the file
// system has no locks (logged: a living process whose id the file holds and that holds it open keeps us out
// then); 0 when another living process holds the lock; -1 (logged) when a folder that is not empty stands at
// the lock's name, or a lock file that can be neither locked nor replaced: the check cannot be kept, and
// nothing in the folder is deleted.
[[nodiscard]] int ClaimSingleInstance(const std::wstring& folder, const std::wstring& name);
// Asks the instance holding the lock to restore and raise its window. Only a process that is alive, is not
// us and really holds that lock file open is asked; a stale, empty or garbled lock file is ignored. True
// when the request was sent.
bool AskFirstInstanceToFront(const std::wstring& folder, const std::wstring& name);
// True once after another instance asked us to come to the front (the window system polls it every pump).
bool TakeBringToFrontRequest();

}  // namespace qivcore
