// CClipDecoder: one clip decoded with FFmpeg, read piece by piece from a stream of the file (never whole, so a
// clip of any length takes the same memory). The bytes reach the demuxer only through a reader of our own (no
// file name, no protocol is ever handed to FFmpeg), and only the containers Ogg and
// Matroska/WebM with the picture codecs Theora, VP8 and VP9 (sound: Vorbis, Opus) are accepted. Pictures are
// decoded in order and presented by time: AdvanceTo moves to the picture due at a clip position, decoding
// what lies between, and CopyPicture converts the picture shown into 32-bit BGRA rows. The frames, the packet
// and the converter are made once per clip and reused.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "qivcore/FileSource.h"

namespace qivvideo {

struct SClipInfo {
  std::string mContainer;   // the demuxer's name ("ogg", "matroska,webm")
  std::string mVideoCodec;  // "theora", "vp8", "vp9"
  std::string mAudioCodec;  // empty without a sound track
  int mWidth = 0;           // picture size in texels
  int mHeight = 0;
  double mFrameRate = 0.0;  // pictures per second (a guess where the container does not say)
  double mDuration = 0.0;   // seconds from the container; 0 when it does not say
};

class CClipDecoder {
public:
  // Pictures larger than this on a side are refused.
  static constexpr int kMaxSide = 4096;

  CClipDecoder();
  ~CClipDecoder();
  CClipDecoder(const CClipDecoder&) = delete;
  CClipDecoder& operator=(const CClipDecoder&) = delete;

  // Opens a clip and decodes its first picture, which is then shown (frame 0 at position 0). The decoder keeps
  // the stream and reads it as it plays. False, with `error` saying why, when the bytes are not an allowed
  // container, hold no allowed picture stream, or no picture decodes; the decoder is then closed.
  [[nodiscard]] bool Open(std::unique_ptr<qivcore::IFileStream> stream, std::wstring& error);
  // The same for a clip's bytes in memory.
  [[nodiscard]] bool Open(std::vector<uint8_t> bytes, std::wstring& error);
  void Close();
  bool IsOpen() const;
  const SClipInfo& GetInfo() const { return mInfo; }

  // Shows the last picture due at `position` seconds from the clip's start (pictures are never taken back:
  // an earlier position keeps the picture shown). Returns how many pictures were passed (0: the same one).
  int AdvanceTo(double position);
  // Back to the first picture. False (with `error`) when the clip no longer opens.
  [[nodiscard]] bool Rewind(std::wstring& error);

  // The picture shown: its number (0 is the first, -1 when closed) and its time in seconds.
  int GetFrameIndex() const { return mFrameIndex; }
  double GetFrameTime() const { return mShownTime; }
  // True once the last picture is shown; the clip then ends at GetLength.
  bool IsLastFrame() const;
  // The clip's length in seconds: exact once the last picture has been decoded, before that the container's
  // duration (or the time of the picture after the one shown when the container does not say).
  double GetLength() const;
  // A decode error met after Open (the clip ends at the last good picture); empty when none.
  const std::wstring& GetError() const { return mError; }

  // Converts the picture shown to `width` x `height` BGRA texels (B, G, R, A bytes; the picture is scaled when
  // the size differs) into rows `pitch` bytes apart; only the `width` x 4 bytes of each row are written, so
  // `rows` needs no more than (height - 1) x pitch + width x 4 bytes. False when nothing is shown or the size
  // is bad.
  [[nodiscard]] bool CopyPicture(uint8_t* rows, int pitch, int width, int height);

private:
  struct SState;
  bool OpenState(std::wstring& error);
  // Decodes the next picture into the spare frame: 1 with its time, 0 at the end, negative on an error.
  int DecodeNext(double& time);

  std::unique_ptr<qivcore::IFileStream> mStream;
  std::unique_ptr<SState> mState;
  SClipInfo mInfo;
  std::wstring mError;
  int mFrameIndex = -1;
  double mShownTime = 0.0;
  double mNextTime = 0.0;
  bool mHasNext = false;
  double mEndTime = -1.0;  // the clip's exact length once the last picture is known
};

// Reads a clip's header as CreateClip does (container, streams, first picture) without keeping it. The
// clip fuzz target and its corpus test call it. False with `error` when the clip would be refused.
[[nodiscard]] bool ReadClipInfo(std::span<const uint8_t> bytes, SClipInfo& info, std::wstring& error);

}  // namespace qivvideo
