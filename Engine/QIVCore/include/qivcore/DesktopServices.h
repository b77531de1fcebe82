// Desktop services the front-end menus ask of the user's desktop: open a web link in the browser, the user's
// documents folder, the desktop picture, and the safe file copy and folder creation used to save pictures
// there. What is allowed is decided here for both devices; the device only carries it out: on sdlgl the
// desktop's own programs are started with argument vectors (never through a shell), on headless nothing
// leaves the process and the frame trace records a "link" or "wallpaper" event instead.
//
// Paths here are the machine's own (not game paths): absolute or relative to the current folder, with "/" or
// "\" as separators.
#pragma once
#include <string>
#include <string_view>

namespace qivcore {

// True for a link the browser may be given: "http://" or "https://" (any letter case) followed by a host
// (letters, digits, '-', '.', an optional ":port", or a bracketed IPv6 address), then optionally a path,
// query or fragment; printable ASCII only, so no spaces, control characters or look-alike letters; at most
// 2048 characters; no user name or password before the host.
bool IsWebLink(std::wstring_view url);

// Opens a web link with the desktop's browser ("xdg-open", started detached). A link IsWebLink refuses is
// logged and not opened. True when the link was handed on (on headless: recorded, opened nowhere); false
// when refused or when the browser could not be started (logged).
[[nodiscard]] bool OpenWebLink(std::wstring_view url);

// The user's documents folder: the output of "xdg-user-dir DOCUMENTS" when it is an absolute folder that
// exists, else "$HOME/Documents" (which may not exist yet). Empty only when no home folder is known.
std::wstring GetDocumentsFolder();

// Sets the desktop picture to an existing picture file, stretched over the screen, at once. On sdlgl this
// works where the desktop has a settings command for it (GNOME and its kin, Cinnamon, MATE through
// "gsettings"); elsewhere it is logged and false. On headless it is recorded and true. False for a path
// that is not an existing regular file.
[[nodiscard]] bool SetDesktopWallpaper(const std::wstring& picture);

// Creates a folder and any missing parents. True when the folder exists afterwards.
[[nodiscard]] bool CreateFolder(const std::wstring& folder);

// Copies a file to a new file. Never overwrites (an existing target, even a dangling link, fails) and never
// follows a symbolic link at the source or the target; the source must be a regular file. A copy that
// fails half-way is removed. True on success; false otherwise (logged).
[[nodiscard]] bool CopyFileNoOverwrite(const std::wstring& source, const std::wstring& target);

}  // namespace qivcore
