// The engine's debug logs: HTML tables in the save folder (log.html for the core, soundlog.html and
// videolog.html for the sound and video libraries). One entry is written in three calls: InitError sets the
// message (printf-style wide format through fmt::sprintf), ErrorAddFileAndLine names the source, and one of
// AddDebugInfo / AddDebugWarning / AddDebugError writes it. Each entry is flushed at once, so a crash keeps it.
// An entry written again straight after itself (same level, text and source) is only counted: one row, then
// "The entry above was repeated N more times." when another entry comes, the log closes or the program ends.
// An entry the log file cannot take (a full disk) goes to standard error when it is a warning or an error.
#pragma once
#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <string>
#include <string_view>

namespace qivcore {

enum class ELogChannel { Core = 0, Sound = 1, Video = 2 };
enum class ELogLevel { Info = 0, Warning = 1, Error = 2 };

// Opens (truncates) the log file `fileName` in `folder` for a channel. Returns 1, or E_FAIL when the file
// cannot be created; entries then go to standard error only. A log that another process holds open (a
// running copy of the game) is left to it: 1, and this process's warnings and errors go to standard error.
int InitDebugSystem(const std::wstring& folder, const std::wstring& fileName,
                    ELogChannel channel = ELogChannel::Core);
void CloseDebugSystem(ELogChannel channel);
// Writes the counts of repeated entries held back so far (before a log is read while the program runs); the
// next entry then has a row of its own, even when it repeats the last.
void FlushDebugSystem();

// Sets the text of the entry being built.
void SetPendingMessage(std::wstring text);
template <typename... Args>
void InitError(std::wstring_view format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    SetPendingMessage(std::wstring(format));
  } else {
    SetPendingMessage(fmt::sprintf(format, args...));
  }
}
// Names the source of the entry being built. A path is shortened to its part below Source/ or src/,
// without extension and with backslashes, as "Levels\BaseBack".
void ErrorAddFileAndLine(std::string_view sourceFile, int line);
void AddDebugInfo(ELogChannel channel = ELogChannel::Core);
void AddDebugWarning(ELogChannel channel = ELogChannel::Core);
void AddDebugError(ELogChannel channel = ELogChannel::Core);

// One call for code of our own: writes a whole entry.
void WriteLog(ELogChannel channel, ELogLevel level, std::wstring_view message, std::string_view sourceFile,
              int line);

// The full path of a channel's open log file, empty when none is open (tests read it).
std::wstring GetLogPath(ELogChannel channel = ELogChannel::Core);
// Counts of entries written since start, per level, over every channel (tests and summaries).
int GetLogCount(ELogLevel level);
// The first error entry written on any channel since MarkFirstError; empty when none was. A start that fails
// names it on the terminal as its cause.
void MarkFirstError();
std::wstring GetFirstErrorSinceMark();

// Escapes &, <, >, " and ' for HTML.
std::string HtmlEscape(std::string_view text);

}  // namespace qivcore

// Shorthands for engine and game code: format, name this file and line, write at the level.
#define QIV_LOG_AT(channel, level, ...)                                                  \
  do {                                                                                   \
    ::qivcore::InitError(__VA_ARGS__);                                                   \
    ::qivcore::ErrorAddFileAndLine(__FILE__, __LINE__);                                  \
    if constexpr ((level) == ::qivcore::ELogLevel::Info) ::qivcore::AddDebugInfo(channel);       \
    else if constexpr ((level) == ::qivcore::ELogLevel::Warning) ::qivcore::AddDebugWarning(channel); \
    else ::qivcore::AddDebugError(channel);                                              \
  } while (0)
#define QIV_INFO(...) QIV_LOG_AT(::qivcore::ELogChannel::Core, ::qivcore::ELogLevel::Info, __VA_ARGS__)
#define QIV_WARN(...) QIV_LOG_AT(::qivcore::ELogChannel::Core, ::qivcore::ELogLevel::Warning, __VA_ARGS__)
#define QIV_ERROR(...) QIV_LOG_AT(::qivcore::ELogChannel::Core, ::qivcore::ELogLevel::Error, __VA_ARGS__)
