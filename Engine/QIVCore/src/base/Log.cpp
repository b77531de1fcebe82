// The HTML debug logs. Entries are appended as table rows and flushed at once; the closing tags are never
// needed by a browser, so a log cut short by a crash still reads.
#include "qivcore/Log.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/file.h>
#include <unistd.h>

#include "qivcore/Clock.h"
#include "qivcore/FileSource.h"
#include "qivcore/FileWrite.h"
#include "qivcore/Result.h"
#include "qivcore/Strings.h"

namespace qivcore {

namespace {
// The entry last written to a channel; the same entry again is only counted, and the count is written when
// another entry comes or the log closes.
struct SLastEntry {
  ELogLevel level = ELogLevel::Info;
  std::string text;
  std::string source;
  int line = 0;
  long repeats = 0;
  bool valid = false;

  bool Same(ELogLevel l, const std::string& t, const std::string& s, int n) const {
    return valid && level == l && line == n && text == t && source == s;
  }
};

struct SLogChannel {
  FILE* file = nullptr;
  std::wstring path;
  bool writeFailed = false;  // said once on standard error, so a full disk does not cut the log unnoticed
  int heldFd = -1;           // a log that stopped: its file stays open, so that its lock stays ours
  SLastEntry last;
};

void FlushRepeats(SLogChannel& ch);

struct SLogState {
  std::mutex mutex;
  std::array<SLogChannel, 3> channels;
  std::wstring pendingMessage;
  std::string pendingFile;
  int pendingLine = 0;
  std::array<std::atomic<int>, 3> counts{};
  bool markSet = false;
  std::string firstErrorSinceMark;

  // At exit the count of a run still held back is written; the files stay open for the runtime to close.
  ~SLogState() {
    for (SLogChannel& ch : channels) FlushRepeats(ch);
  }
};

SLogState& State() {
  static SLogState state;
  return state;
}

const char* LevelName(ELogLevel level) {
  switch (level) {
    case ELogLevel::Info: return "info";
    case ELogLevel::Warning: return "warning";
    case ELogLevel::Error: return "error";
  }
  return "info";
}

std::string ShortSourceName(std::string_view path) {
  for (std::string_view marker : {"/Source/", "/source/", "/src/", "/devices/", "/Tests/"}) {
    const size_t at = path.rfind(marker);
    if (at != std::string_view::npos) {
      path.remove_prefix(at + marker.size());
      break;
    }
  }
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) path = path.substr(0, dot);
  std::string out(path);
  for (auto& c : out)
    if (c == '/') c = '\\';
  return out;
}

// One row of the log file; an entry the file cannot take (a full disk) goes to standard error instead when it is
// a warning or an error, so that what went wrong is always said somewhere.
void EmitRow(SLogChannel& ch, ELogLevel level, const std::string& text, const std::string& source, int line) {
  if (!ch.file) {
    if (level != ELogLevel::Info) std::fprintf(stderr, "[%s] %s (%s:%d)\n", LevelName(level), text.c_str(), source.c_str(), line);
    return;
  }
  const bool written =
      std::fprintf(ch.file, "<tr class=\"%s\"><td>%.3f</td><td>%s</td><td>%s</td><td>%s</td><td>%d</td></tr>\n",
                   LevelName(level), ClockSeconds(), LevelName(level), HtmlEscape(text).c_str(),
                   HtmlEscape(source).c_str(), line) >= 0;
  if (std::fflush(ch.file) == 0 && written) return;
  // A log that cannot grow (a full disk, a file-size limit) stops there, said once: a row written later, when
  // room came back, would follow a row cut in half. Warnings and errors go on to standard error.
  const int error = errno;
  ch.heldFd = ::dup(::fileno(ch.file));
  __fpurge(ch.file);  // what the file could not take is dropped, not tried again at the close
  std::fclose(ch.file);
  ch.file = nullptr;
  if (!ch.writeFailed) {
    ch.writeFailed = true;
    std::fprintf(stderr, "[error] the log %s cannot be written (%s); it stops here, and later warnings and errors "
                 "go to standard error\n",
                 ToUtf8(ch.path).c_str(), std::strerror(error));
  }
  if (level != ELogLevel::Info) std::fprintf(stderr, "[%s] %s (%s:%d)\n", LevelName(level), text.c_str(), source.c_str(), line);
}

// The count of a run of one entry, written after the entry's single row.
void FlushRepeats(SLogChannel& ch) {
  SLastEntry& last = ch.last;
  if (last.valid && last.repeats > 0) {
    const std::string note = "The entry above was repeated " + std::to_string(last.repeats) +
                             (last.repeats == 1 ? " more time." : " more times.");
    EmitRow(ch, last.level, note, last.source, last.line);
  }
  last.repeats = 0;
}

void WriteEntry(ELogChannel channel, ELogLevel level, std::wstring_view message, const std::string& source,
                int line) {
  SLogState& s = State();
  ++s.counts[static_cast<int>(level)];
  SLogChannel& ch = s.channels[static_cast<int>(channel)];
  std::string text = ToUtf8(message);
  if (level == ELogLevel::Error && s.markSet && s.firstErrorSinceMark.empty()) s.firstErrorSinceMark = text;
  if (ch.last.Same(level, text, source, line)) {
    ++ch.last.repeats;
    return;
  }
  FlushRepeats(ch);
  EmitRow(ch, level, text, source, line);
  ch.last = SLastEntry{level, std::move(text), source, line, 0, true};
}
}  // namespace

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

int InitDebugSystem(const std::wstring& folder, const std::wstring& fileName, ELogChannel channel) {
  SLogState& s = State();
  std::lock_guard lock(s.mutex);
  SLogChannel& ch = s.channels[static_cast<int>(channel)];
  FlushRepeats(ch);
  ch.last = SLastEntry{};
  if (ch.file) std::fclose(ch.file);
  ch.file = nullptr;
  if (ch.heldFd >= 0) ::close(ch.heldFd);
  ch.heldFd = -1;
  ch.writeFailed = false;
  ch.path = folder.empty() ? fileName : folder + L"/" + fileName;
  // Each run starts its log afresh, unless another process (a second instance of the game) is writing it:
  // then this one appends its lines and the first one's stay whole. The lock lasts as long as the file is open.
  // A link at the log's name is replaced, never followed: the log must not write over the file it points to.
  const std::string native = ToNativeSeparators(ch.path);
  bool replacedLink = false;
  const int fd = OpenForWriting(native, O_APPEND, 0644, &replacedLink);
  if (fd >= 0 && !(ch.file = ::fdopen(fd, "a"))) ::close(fd);
  if (ch.file && ::flock(::fileno(ch.file), LOCK_EX | LOCK_NB) == 0) {
    if (::ftruncate(::fileno(ch.file), 0) != 0) {
      // An unshrinkable log is still appendable.
    }
  } else if (ch.file && errno == EWOULDBLOCK) {
    // Another copy of the game writes this log: it stays that copy's alone. This one's warnings and errors go
    // to standard error (a second copy only hands over to the first and ends).
    std::fclose(ch.file);
    ch.file = nullptr;
    std::fprintf(stderr, "[info] the log %s is written by a running copy of the game; this one's warnings and "
                 "errors go to standard error\n", ToUtf8(ch.path).c_str());
    ch.path.clear();
    return 1;
  }
  if (!ch.file) {
    std::fprintf(stderr, "[error] cannot create the log %s (%s)\n", ToUtf8(ch.path).c_str(),
                 std::strerror(errno));
    ch.path.clear();
    return E_FAIL;
  }
  std::fprintf(ch.file,
               "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%s</title>\n"
               "<style>td{font-family:monospace;padding:0 6px}.warning{background:#ffd}.error{background:#fdd}</style>"
               "</head><body>\n<table>\n<tr><th>time</th><th>type</th><th>message</th><th>file</th><th>line</th></tr>\n",
               HtmlEscape(ToUtf8(fileName)).c_str());
  std::fflush(ch.file);
  if (replacedLink)
    WriteEntry(channel, ELogLevel::Warning, L"The log's name was a symbolic link; it was replaced by this file.",
               "base\\Log", __LINE__);
  return 1;
}

void CloseDebugSystem(ELogChannel channel) {
  SLogState& s = State();
  std::lock_guard lock(s.mutex);
  SLogChannel& ch = s.channels[static_cast<int>(channel)];
  FlushRepeats(ch);
  ch.last = SLastEntry{};
  if (ch.file) {
    std::fputs("</table></body></html>\n", ch.file);
    std::fclose(ch.file);
  }
  ch.file = nullptr;
  if (ch.heldFd >= 0) ::close(ch.heldFd);
  ch.heldFd = -1;
  ch.path.clear();
}

void SetPendingMessage(std::wstring text) {
  std::lock_guard lock(State().mutex);
  State().pendingMessage = std::move(text);
  State().pendingFile.clear();
  State().pendingLine = 0;
}

void ErrorAddFileAndLine(std::string_view sourceFile, int line) {
  std::lock_guard lock(State().mutex);
  State().pendingFile = ShortSourceName(sourceFile);
  State().pendingLine = line;
}

namespace {
void FlushPending(ELogChannel channel, ELogLevel level) {
  SLogState& s = State();
  std::lock_guard lock(s.mutex);
  WriteEntry(channel, level, s.pendingMessage, s.pendingFile, s.pendingLine);
  s.pendingMessage.clear();
  s.pendingFile.clear();
  s.pendingLine = 0;
}
}  // namespace

void AddDebugInfo(ELogChannel channel) { FlushPending(channel, ELogLevel::Info); }
void AddDebugWarning(ELogChannel channel) { FlushPending(channel, ELogLevel::Warning); }
void AddDebugError(ELogChannel channel) { FlushPending(channel, ELogLevel::Error); }

void WriteLog(ELogChannel channel, ELogLevel level, std::wstring_view message, std::string_view sourceFile,
              int line) {
  std::lock_guard lock(State().mutex);
  WriteEntry(channel, level, message, ShortSourceName(sourceFile), line);
}

void FlushDebugSystem() {
  SLogState& s = State();
  std::lock_guard lock(s.mutex);
  for (SLogChannel& ch : s.channels) {
    FlushRepeats(ch);
    ch.last.valid = false;  // what a reader sees is whole: the next entry has a row of its own
  }
}

std::wstring GetLogPath(ELogChannel channel) {
  std::lock_guard lock(State().mutex);
  return State().channels[static_cast<int>(channel)].path;
}

int GetLogCount(ELogLevel level) { return State().counts[static_cast<int>(level)].load(); }

void MarkFirstError() {
  std::lock_guard lock(State().mutex);
  State().markSet = true;
  State().firstErrorSinceMark.clear();
}

std::wstring GetFirstErrorSinceMark() {
  std::lock_guard lock(State().mutex);
  return FromUtf8(State().firstErrorSinceMark);
}

}  // namespace qivcore
