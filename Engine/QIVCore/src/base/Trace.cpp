// The frame trace: collects one frame's records and writes them as one JSON line.
#include "qivcore/Trace.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "qivcore/Log.h"
#include "qivcore/Strings.h"

namespace qivcore {

namespace {
// Gathers what a frame draws, the texts it shows and its events, and writes them as one line of
// JSON per frame. The recording functions append finished objects to three strings, and
// TraceEndFrame wraps those strings in arrays, writes the line and empties them for the next
// frame. Nothing is recorded unless OpenTrace has opened a file. One mutex guards the file and the
// lists; the public functions take it, and the Append helpers that build the JSON expect it to be
// held when they write to a shared list.
struct STraceState {
  std::mutex mutex;
  FILE* file = nullptr;
  std::string path;
  std::string draws, texts, events;
  int lastWidth = -1, lastHeight = -1;
  bool lastFull = false;
};
STraceState& State() {
  static STraceState state;
  return state;
}

// Everything is appended straight into the frame's lists, which keep their room from frame to frame: a
// traced frame allocates nothing once they are large enough.
void AppendEscaped(std::string& out, char c) {
  switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default:
      // The cast matters where char is signed: bytes of a multi-byte UTF-8 character would be
      // negative, pass as below 0x20 and be escaped one by one. They must go through unchanged.
      if (static_cast<unsigned char>(c) < 0x20) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
        out += buf;
      } else {
        out += c;
      }
  }
}

// Only ASCII characters can need a JSON escape. The rest go one at a time through AppendUtf8,
// which also replaces invalid code points.
void AppendJson(std::string& out, std::wstring_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (static_cast<uint32_t>(text[i]) < 0x80) AppendEscaped(out, static_cast<char>(text[i]));
    else AppendUtf8(out, text.substr(i, 1));
  }
}

void AppendJson(std::string& out, std::string_view utf8) {
  for (char c : utf8) AppendEscaped(out, c);
}

// The text printf's "%.6g" gives, written without its locale and format parsing (the trace of a test run
// writes millions of numbers).
void AppendNumber(std::string& out, float v) {
  char buf[32];
  // At most six significant digits are kept, so 1234567 becomes 1.23457e+06. No terminating zero
  // is written, so the returned end pointer marks the length.
  const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6).ptr;
  out.append(buf, end);
}

void AppendInt(std::string& out, long long v) {
  // The longest value, the lowest long long, takes 20 characters with its sign.
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  out.append(buf, end);
}

void AppendRect(std::string& out, const qivmath::Rect2& r) {
  out += '[';
  AppendNumber(out, r.left);
  out += ',';
  AppendNumber(out, r.top);
  out += ',';
  AppendNumber(out, r.right);
  out += ',';
  AppendNumber(out, r.bottom);
  out += ']';
}

// A new item of a list: the comma before all but the first.
std::string& Item(std::string& list) {
  // The list itself tells whether an item came before, so call this only once the item is sure to
  // be written; otherwise a stray comma would break the array.
  if (!list.empty()) list += ',';
  return list;
}

// Writes the fields common to both forms of TraceDraw and leaves the object open, so the caller
// can add more fields and must add the closing brace.
void AppendDrawStart(std::string& d, std::string_view kind, std::wstring_view name, std::wstring_view file,
                     const qivmath::Rect2& rect, float alpha) {
  d += "{\"kind\":\"";
  AppendJson(d, kind);
  d += "\",\"name\":\"";
  AppendJson(d, name);
  d += "\",\"file\":\"";
  AppendJson(d, file);
  d += "\",\"rect\":";
  AppendRect(d, rect);
  d += ",\"alpha\":";
  AppendNumber(d, alpha);
}
}  // namespace

// The result has no quotes around it; the caller supplies them.
std::string JsonEscape(std::wstring_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  AppendJson(out, text);
  return out;
}

// An existing file is emptied, and a trace still open is closed first. If the open fails, the file
// pointer stays null, so tracing is off and the recording functions return early.
bool OpenTrace(const std::string& file) {
  STraceState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = std::fopen(file.c_str(), "w");
  // Kept for the message TraceEndFrame gives when a write fails.
  s.path = file;
  return s.file != nullptr;
}

// Records gathered since the last TraceEndFrame are not written to the file.
void CloseTrace() {
  STraceState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

// The answer can be out of date once the lock is released. It serves to spare a caller the work of
// preparing records; the recording functions check the file again themselves.
bool IsTracing() {
  std::lock_guard lock(State().mutex);
  return State().file != nullptr;
}

void TraceDraw(std::string_view kind, std::wstring_view name, std::wstring_view file, const qivmath::Rect2& rect,
               float alpha) {
  STraceState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.file) return;
  std::string& d = Item(s.draws);
  AppendDrawStart(d, kind, name, file, rect, alpha);
  d += '}';
}

// Texture and primitive count are always written, even when the texture name is empty. The second
// texture, the style and the frame appear only when they are set, a negative frame meaning none.
void TraceDraw(std::string_view kind, std::wstring_view name, std::wstring_view file, const qivmath::Rect2& rect,
               float alpha, const STraceDrawInfo& info) {
  STraceState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.file) return;
  std::string& d = Item(s.draws);
  AppendDrawStart(d, kind, name, file, rect, alpha);
  d += ",\"texture\":\"";
  AppendJson(d, info.mTexture);
  d += "\",\"primitives\":";
  AppendInt(d, info.mPrimitives);
  if (!info.mTexture1.empty()) {
    d += ",\"texture1\":\"";
    AppendJson(d, info.mTexture1);
    d += '"';
  }
  if (!info.mStyle.empty()) {
    d += ",\"style\":\"";
    AppendJson(d, info.mStyle);
    d += '"';
  }
  if (info.mFrame >= 0) {
    d += ",\"frame\":";
    AppendInt(d, info.mFrame);
  }
  d += '}';
}

namespace {
// Shared by both forms of TraceText. Alpha comes as a pointer so that a missing value (null)
// differs from an alpha of 0, which is still written.
void AppendText(std::wstring_view text, const qivmath::Rect2& rect, const float* alpha, std::wstring_view font,
                const qivmath::Rect2* box = nullptr, float scale = 1) {
  STraceState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.file) return;
  std::string& t = Item(s.texts);
  t += "{\"text\":\"";
  AppendJson(t, text);
  t += "\",\"rect\":";
  AppendRect(t, rect);
  if (alpha) {
    t += ",\"alpha\":";
    AppendNumber(t, *alpha);
  }
  if (!font.empty()) {
    t += ",\"font\":\"";
    AppendJson(t, font);
    t += '"';
  }
  if (box) {
    t += ",\"box\":";
    AppendRect(t, *box);
  }
  // Only text that was shrunk carries a scale; a reader takes a missing field as full size.
  if (scale < 1) {
    t += ",\"scale\":";
    AppendNumber(t, scale);
  }
  t += '}';
}
}  // namespace

void TraceText(std::wstring_view text, const qivmath::Rect2& rect) { AppendText(text, rect, nullptr, {}); }

void TraceText(std::wstring_view text, const qivmath::Rect2& rect, float alpha, std::wstring_view font,
               const qivmath::Rect2* box, float scale) {
  AppendText(text, rect, &alpha, font, box, scale);
}

void TraceEvent(std::string_view type, std::wstring_view name, std::wstring_view detail) {
  STraceState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.file) return;
  std::string& e = Item(s.events);
  e += "{\"type\":\"";
  AppendJson(e, type);
  e += "\",\"name\":\"";
  AppendJson(e, name);
  e += '"';
  if (!detail.empty()) {
    e += ",\"detail\":\"";
    AppendJson(e, detail);
    e += '"';
  }
  e += '}';
}

void TraceWindowState(int width, int height, bool fullScreen) {
  STraceState& s = State();
  std::lock_guard lock(s.mutex);
  // Only a change makes an event, so this may be called every frame. The stored size starts at -1,
  // so the first real size counts as a change.
  if (width == s.lastWidth && height == s.lastHeight && fullScreen == s.lastFull) return;
  s.lastWidth = width;
  s.lastHeight = height;
  s.lastFull = fullScreen;
  if (!s.file) return;
  std::string& e = Item(s.events);
  e += "{\"type\":\"window\",\"width\":";
  AppendInt(e, width);
  e += ",\"height\":";
  AppendInt(e, height);
  e += ",\"fullscreen\":";
  e += fullScreen ? "true" : "false";
  e += '}';
}

// Ends the frame: the three lists go into one line, for example
// {"frame":7,"time":0.233333,"draws":[],"texts":[],"events":[]}. A frame without records still
// writes its line.
void TraceEndFrame(uint64_t frame, double time) {
  STraceState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.file) return;
  const bool written =
      std::fprintf(s.file, "{\"frame\":%llu,\"time\":%.6f,\"draws\":[%s],\"texts\":[%s],\"events\":[%s]}\n",
                   static_cast<unsigned long long>(frame), time, s.draws.c_str(), s.texts.c_str(),
                   s.events.c_str()) >= 0;
  // Both results are needed. A short line may only reach the buffer in fprintf and fail in the
  // flush, while a long one can fail in fprintf already. Flushing each frame also keeps the
  // finished lines if the program crashes later.
  if (std::fflush(s.file) != 0 || !written) {
    // A full disk (or /dev/full): the trace would end short without a word, and a test reading it would
    // judge a run that was never recorded. Said once, in the log and on standard error, and tracing stops.
    const std::string reason = std::strerror(errno);
    std::fclose(s.file);
    s.file = nullptr;
    std::fprintf(stderr, "[error] the trace %s (QIV_TRACE) cannot be written (%s); tracing stops at frame %llu\n",
                 s.path.c_str(), reason.c_str(), static_cast<unsigned long long>(frame));
    // The trace mutex is still held here, so nothing the log does may call back into the trace.
    QIV_ERROR(L"The trace %s cannot be written (%s); tracing stops at frame %i.", FromUtf8(s.path), FromUtf8(reason),
              static_cast<int>(frame));
  }
  // Cleared after a failed write too, so a frame's records do not run into the next one.
  s.draws.clear();
  s.texts.clear();
  s.events.clear();
}

}  // namespace qivcore
