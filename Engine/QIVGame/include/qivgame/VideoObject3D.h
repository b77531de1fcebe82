// CVideoObject3D: a clip (Ogg Theora, or WebM VP8/VP9) shown as a picture in the scene or the 2D interface
// space: a quad of the size given to CreateClip, centred on the object's position in the X/Z plane, textured
// with the clip's current picture. The clip is read through the game's file system (search folders and packs,
// never a path outside them) and decoded on both devices; its clock is the engine clock, advanced by the video
// player's per-frame update, so clips stand still while the player is frozen (the window is inactive) or the
// clip is paused. Its named sound (SetSound) is a sound of the sound tables, played through the game's sound
// system with the clip; the clip file's own sound track is not played.
//
// The frame trace gets "video_start" and "video_stop" events and, per draw, a "video" record with the clip's
// name, file and the number of the picture drawn.
#pragma once
#include <memory>
#include <string>

#include "qivcore/Texture.h"
#include "qivgame/BaseGeometryObject.h"

namespace qivvideo {
class CClipDecoder;
}

namespace qivgame {

class CVideoObject3D : public CBaseGeometryObject {
public:
  explicit CVideoObject3D(CGameCore* core, CGUIBaseObject* parent = nullptr);
  ~CVideoObject3D() override;

  // Opens the clip `file` (a game path; a bare name is looked up in the video search folders and packs) and
  // makes its picture: drawn `width` x `height` units, named `name` (the trace and log name; empty: the file
  // name). `flags` is reserved (0). The first picture is ready at once; the clip waits for Play. Returns 1, or
  // E_FAIL (logged in the video log) when the name leaves the game's folders, the file is missing, or it is
  // not a clip of an allowed container and codec, or holds no picture; the object then shows nothing.
  [[nodiscard]] HRESULT CreateClip(int width, int height, const std::wstring& name, const std::wstring& file,
                                   int flags);
  bool IsCreated() const;

  // The sound of the sound tables started with the clip (empty: none). Paused, resumed and stopped with it.
  void SetSound(const std::wstring& soundName);
  // Plays the clip from its start once, or looped; `flags` is reserved (0). Without a clip nothing happens.
  void Play(int flags);
  void PlayLoop(int flags);
  // Stops the clip: its picture stays, its clock stands, its sound stops. `flags` is reserved.
  void Stop(int flags) override;
  // Holds and resumes the clip and its sound.
  void Pause() override;
  void UnPause() override;

  // The clip's clock: seconds played since Play, pauses and frozen time not counted. It runs on past the end of
  // a clip played once (the last picture stays), so callers can time what follows from the clip's start; Stop
  // holds it. 0 before the first Play.
  float GetTimeToDisplay() const { return static_cast<float>(mClock); }
  // True before the first Play, after Stop and once a clip played once has shown its end.
  int IsStopped() const { return mPlaying ? 0 : 1; }
  bool IsPaused() const { return mPaused; }
  bool IsLoop() const { return mLoop; }

  // Brings the picture due at the clip's clock onto the texture (decoding what lies between). The clock itself
  // is advanced by the video player. Returns 0.
  HRESULT Update(float dt, CMouseCursor* cursor) override;
  // Draws the current picture with the object's alpha, through the 2D space or the 3D camera (SetRender2D).
  HRESULT Render() override;
  // Filtering of the picture: smooth (1, the default) or nearest texel (0).
  void SetAllSmooth(int smooth) { mSmooth = smooth != 0; }

  // The element load of a scene's "VIDEO_OBJ": attributes "File" (required), "Name", "Width" and "Height" (the
  // picture size when absent), "X", "Y", "Z" (position), "Sound", "Loop" and "Play" (1 starts the clip at once,
  // looped with Loop 1). Returns 1, or E_FAIL when the clip cannot be created (logged).
  HRESULT Load(TiXmlElement* element, const wchar_t* modelFile, DWORD flags, DWORD flags2) override;
  using CBaseGeometryObject::Load;
  // Closes the clip and returns to the constructed state.
  HRESULT Release(int flags) override;

  // What tests and callers may read: the clip's name and file, its picture size in texels, its length in
  // seconds (the container's estimate until the end has been seen), the number of the picture shown (0 is the
  // first; -1 without a clip), and the texture that holds it (0xAARRGGBB texels).
  const std::wstring& GetClipName() const { return mClipName; }
  const std::wstring& GetClipFile() const { return mClipFile; }
  int GetClipWidth() const;
  int GetClipHeight() const;
  float GetLength() const;
  int GetFrameIndex() const;
  const qivcore::CTexture& GetTexture() const { return mTexture; }
  float GetWidth() const { return mWidth; }
  float GetHeight() const { return mHeight; }

private:
  class CStream;  // the player's view of this clip
  friend class CStream;

  void Start(bool loop);
  void AdvanceClock(float dt);
  void Present();
  void Finish(const wchar_t* why);
  void Register(bool on);
  void CloseClip();

  std::unique_ptr<qivvideo::CClipDecoder> mDecoder;
  std::unique_ptr<CStream> mStream;
  qivcore::CTexture mTexture;
  std::wstring mClipName;
  std::wstring mClipFile;
  std::wstring mSound;
  float mWidth = 0.0f;
  float mHeight = 0.0f;
  double mClock = 0.0;      // seconds since Play
  double mLoopStart = 0.0;  // the clock at the start of the current pass of a looped clip
  int mShownFrame = -1;     // the decoder's picture on the texture
  bool mPlaying = false;
  bool mLoop = false;
  bool mPaused = false;
  bool mFrozen = false;
  bool mClockRuns = false;  // from Play until Stop
  bool mSmooth = true;
  bool mRegistered = false;
  bool mSoundStarted = false;
  bool mErrorLogged = false;
  float mVolume = 1.0f;
};

}  // namespace qivgame
