// The frame trace (QIV_TRACE=FILE): one JSON object per frame with the frame number, the engine clock, what
// was drawn (kind, name, file, screen rectangle in pixels, alpha), the texts drawn and the events of the frame
// (sounds started and stopped, window state changes, links opened...). Tests read it to see what a player saw.
// Every call is cheap and does nothing when no trace is open.
#pragma once
#include <string>
#include <string_view>

#include "qivmath/Math.h"

namespace qivcore {

// Opens the trace file (the engine does this at start from QIV_TRACE). False when it cannot be created.
bool OpenTrace(const std::string& file);
void CloseTrace();
bool IsTracing();

// A drawn item: kind such as "mesh", "sprite", "form", "particles", "text"; name is the model, texture or
// form-child name; rect is in back-buffer pixels (left, top, right, bottom).
void TraceDraw(std::string_view kind, std::wstring_view name, std::wstring_view file, const qivmath::Rect2& rect,
               float alpha);
// What the render system knows of a draw beyond that: the stage-0 texture's name ("texture"), the number of
// primitives sent ("primitives"), the stage-1 texture ("texture1", when drawn) and the style ("style":
// "overlay", "overlay_z", "shadow", "truncate"; left out when plain).
struct STraceDrawInfo {
  std::wstring_view mTexture;
  int mPrimitives = 0;
  std::wstring_view mTexture1;
  std::string_view mStyle;
  int mFrame = -1;  // the picture of a sequence (a clip) drawn, or -1
};
void TraceDraw(std::string_view kind, std::wstring_view name, std::wstring_view file, const qivmath::Rect2& rect,
               float alpha, const STraceDrawInfo& info);
void TraceText(std::wstring_view text, const qivmath::Rect2& rect);
// A text drawn with an opacity (0..1): the trace gives it as the text's "alpha", and the font file its face was
// read from, when given, as its "font". A text laid into a box (pixels, like rect) gives the box as its "box",
// and the scale it was drawn at to fit there as its "scale" when that is below 1.
void TraceText(std::wstring_view text, const qivmath::Rect2& rect, float alpha, std::wstring_view font = {},
               const qivmath::Rect2* box = nullptr, float scale = 1);
// An event such as "sound_start", "sound_stop", "window", "link"; detail is an extra JSON-safe text.
void TraceEvent(std::string_view type, std::wstring_view name, std::wstring_view detail = {});
// Recorded whenever the window's size or full-screen state changes.
void TraceWindowState(int width, int height, bool fullScreen);
// Writes the frame collected so far as one line and starts the next (the window system calls it per pump).
void TraceEndFrame(uint64_t frame, double time);

// JSON string escaping (UTF-8 output).
std::string JsonEscape(std::wstring_view text);

}  // namespace qivcore
