// The frame trace: collects one frame's records and writes them as one JSON line.
#include "qivcore/Trace.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "qivcore/Strings.h"

namespace qivcore {

namespace {
struct STraceState {
  std::mutex mutex;
  FILE* file = nullptr;
  std::string draws, texts, events;
  int lastWidth = -1, lastHeight = -1;
  bool lastFull = false;
};
STraceState& State() {
  static STraceState state;
  return state;
}

std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

std::string RectJson(const qivmath::Rect2& r) {
  return "[" + Number(r.left) + "," + Number(r.top) + "," + Number(r.right) + "," + Number(r.bottom) + "]";
}

void Append(std::string& list, const std::string& item) {
  if (!list.empty()) list += ',';
  list += item;
}
}  // namespace

std::string JsonEscape(std::wstring_view text) {
  const std::string utf8 = ToUtf8(text);
  std::string out;
  out.reserve(utf8.size() + 2);
  for (unsigned char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

bool OpenTrace(const std::string& file) {
  STraceState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = std::fopen(file.c_str(), "w");
  return s.file != nullptr;
}

void CloseTrace() {
  STraceState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

bool IsTracing() {
  std::lock_guard lock(State().mutex);
  return State().file != nullptr;
}

void TraceDraw(std::string_view kind, std::wstring_view name, std::wstring_view file, const qivmath::Rect2& rect,
               float alpha) {
  STraceState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.file) return;
  Append(s.draws, "{\"kind\":\"" + JsonEscape(FromUtf8(kind)) + "\",\"name\":\"" + JsonEscape(name) +
                      "\",\"file\":\"" + JsonEscape(file) + "\",\"rect\":" + RectJson(rect) +
                      ",\"alpha\":" + Number(alpha) + "}");
}

void TraceDraw(std::string_view kind, std::wstring_view name, std::wstring_view file, const qivmath::Rect2& rect,
               float alpha, const STraceDrawInfo& info) {
  STraceState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.file) return;
  std::string item = "{\"kind\":\"" + JsonEscape(FromUtf8(kind)) + "\",\"name\":\"" + JsonEscape(name) +
                     "\",\"file\":\"" + JsonEscape(file) + "\",\"rect\":" + RectJson(rect) +
                     ",\"alpha\":" + Number(alpha) + ",\"texture\":\"" + JsonEscape(info.mTexture) +
                     "\",\"primitives\":" + std::to_string(info.mPrimitives);
  if (!info.mTexture1.empty()) item += ",\"texture1\":\"" + JsonEscape(info.mTexture1) + "\"";
  if (!info.mStyle.empty()) item += ",\"style\":\"" + JsonEscape(FromUtf8(info.mStyle)) + "\"";
  if (info.mFrame >= 0) item += ",\"frame\":" + std::to_string(info.mFrame);
  Append(s.draws, item + "}");
}

void TraceText(std::wstring_view text, const qivmath::Rect2& rect) {
  STraceState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.file) return;
  Append(s.texts, "{\"text\":\"" + JsonEscape(text) + "\",\"rect\":" + RectJson(rect) + "}");
}

void TraceEvent(std::string_view type, std::wstring_view name, std::wstring_view detail) {
  STraceState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.file) return;
  std::string item = "{\"type\":\"" + JsonEscape(FromUtf8(type)) + "\",\"name\":\"" + JsonEscape(name) + "\"";
  if (!detail.empty()) item += ",\"detail\":\"" + JsonEscape(detail) + "\"";
  Append(s.events, item + "}");
}

void TraceWindowState(int width, int height, bool fullScreen) {
  STraceState& s = State();
  std::lock_guard lock(s.mutex);
  if (width == s.lastWidth && height == s.lastHeight && fullScreen == s.lastFull) return;
  s.lastWidth = width;
  s.lastHeight = height;
  s.lastFull = fullScreen;
  if (!s.file) return;
  Append(s.events, "{\"type\":\"window\",\"width\":" + std::to_string(width) + ",\"height\":" +
                       std::to_string(height) + ",\"fullscreen\":" + (fullScreen ? "true" : "false") + "}");
}

void TraceEndFrame(uint64_t frame, double time) {
  STraceState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.file) return;
  std::fprintf(s.file, "{\"frame\":%llu,\"time\":%.6f,\"draws\":[%s],\"texts\":[%s],\"events\":[%s]}\n",
               static_cast<unsigned long long>(frame), time, s.draws.c_str(), s.texts.c_str(), s.events.c_str());
  std::fflush(s.file);
  s.draws.clear();
  s.texts.clear();
  s.events.clear();
}

}  // namespace qivcore
