// The video object: a clip read through the game's file system, timed by the video player on the engine
// clock, decoded onto one texture and drawn as a quad.
#include "qivgame/VideoObject3D.h"

#include <algorithm>
#include <cmath>

#include "qivcore/RenderSystem.h"
#include "qivcore/Trace.h"
#include "qivfile/FileSystem.h"
#include "qivgame/GameCore.h"
#include "qivgame/SoundSystem.h"
#include "qivvideo/ClipDecoder.h"
#include "qivvideo/VideoPlayer.h"
#include "qivxml/Xml.h"
#include "view/RenderBridge.h"

namespace qivgame {

namespace {

// A clip is named by a game path below the game's folders: no absolute path, no drive or scheme ("C:",
// "http:", "pipe:"), no climbing out with "..", no control characters.
bool IsGamePath(const std::wstring& file) {
  if (file.empty() || file[0] == L'/' || file[0] == L'\\') return false;
  size_t start = 0;
  // The loop runs one step past the end so that the last part is checked as well: "a\.." is
  // refused. Only a part that is exactly ".." counts, so "a..b" passes.
  for (size_t i = 0; i <= file.size(); ++i) {
    if (i < file.size() && (file[i] < 0x20 || file[i] == L':')) return false;
    if (i == file.size() || file[i] == L'/' || file[i] == L'\\') {
      if (file.compare(start, i - start, L"..") == 0) return false;
      start = i + 1;
    }
  }
  return true;
}

// The render settings the picture is drawn with, defined here unless the settings file has them: blended by
// its alpha, unlit, over everything drawn before (no depth), clamped at the edges.
int VideoSeting(qivcore::CRenderSystem& render, bool smooth) {
  static const std::wstring kSmooth = L"MT_VIDEO", kPoint = L"MT_VIDEO_POINT";
  const std::wstring& name = smooth ? kSmooth : kPoint;
  const int id = render.GetRenderSetingID(name);
  // A setting already known by this name wins, whatever its values; the ones below are only the
  // fallback.
  if (id >= 0) return id;
  qivcore::SRenderSeting s;
  s.mName = name;
  s.mBlend = true;
  s.mZEnable = false;
  s.mZWrite = false;
  s.mLighting = false;
  s.mFilter = smooth ? qivcore::EFilter::Linear : qivcore::EFilter::Point;
  s.mAddress = qivcore::EAddress::Clamp;
  return render.GetRenderSetingsManager().AddSeting(s);
}

// The order of the fields must match the vertex format given in Render: position, colour, one pair
// of texture coordinates.
struct SQuadVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};

}  // namespace

// The player's view of the clip: its clock steps, the freeze and the volume of its (unplayed) sound track.
class CVideoObject3D::CStream final : public qivvideo::IVideoStream {
public:
  explicit CStream(CVideoObject3D& owner) : mOwner(owner) {}
  void Update(float dt) override { mOwner.AdvanceClock(dt); }
  void SetFrozen(bool frozen) override { mOwner.mFrozen = frozen; }
  int GetVolumeIndex() const override { return -1; }  // the player's default index
  void SetVolume(float volume) override { mOwner.mVolume = volume; }

private:
  CVideoObject3D& mOwner;
};

CVideoObject3D::CVideoObject3D(CGameCore* core, CGUIBaseObject* parent)
    : CBaseGeometryObject(core, parent), mStream(std::make_unique<CStream>(*this)) {}

// Also takes mStream off the player's list, which would otherwise keep a pointer to a destroyed
// stream.
CVideoObject3D::~CVideoObject3D() { CloseClip(); }

// The getters below rest on this test and answer 0, or -1 for the picture index, while no clip is
// open.
bool CVideoObject3D::IsCreated() const { return mDecoder && mDecoder->IsOpen(); }
int CVideoObject3D::GetClipWidth() const { return IsCreated() ? mDecoder->GetInfo().mWidth : 0; }
int CVideoObject3D::GetClipHeight() const { return IsCreated() ? mDecoder->GetInfo().mHeight : 0; }
float CVideoObject3D::GetLength() const { return IsCreated() ? static_cast<float>(mDecoder->GetLength()) : 0.0f; }
int CVideoObject3D::GetFrameIndex() const { return IsCreated() ? mDecoder->GetFrameIndex() : -1; }

// The previous clip is closed first, so it is gone even if the new one fails. After a failure the
// names are set but IsCreated is false.
HRESULT CVideoObject3D::CreateClip(int width, int height, const std::wstring& name, const std::wstring& file, int) {
  CloseClip();
  mClipFile = file;
  mClipName = name.empty() ? file : name;
  if (mName.empty()) mName = mClipName;
  if (!mGameCore || !GetRenderSystem()) {
    QIV_VIDEO_ERROR(L"CreateClip %s: no game core.", mClipName);
    return qivcore::E_FAIL;
  }
  if (!IsGamePath(file)) {
    QIV_VIDEO_ERROR(L"CreateClip %s: the clip name \"%s\" is not a path inside the game's folders.", mClipName, file);
    return qivcore::E_FAIL;
  }
  // Streamed from the file as it plays: a clip of any length takes the same memory.
  qivfile::CFileSystem* files = mGameCore->GetFileSystem();
  std::unique_ptr<qivcore::IFileStream> stream =
      files ? files->OpenStream(file, 1, qivfile::FK_VIDEOS) : qivcore::OpenGameFileStream(file);
  if (!stream) {
    QIV_VIDEO_ERROR(L"CreateClip %s: no clip file %s in the game's folders and packs.", mClipName, file);
    return qivcore::E_FAIL;
  }
  // Held locally until the texture exists too; on an early return the decoder and its stream are
  // freed and the object stays without a clip.
  auto decoder = std::make_unique<qivvideo::CClipDecoder>();
  std::wstring error;
  if (!decoder->Open(std::move(stream), error)) {
    QIV_VIDEO_ERROR(L"CreateClip %s: %s is not a clip that can be played: %s.", mClipName, file, error);
    return qivcore::E_FAIL;
  }
  const qivvideo::SClipInfo& info = decoder->GetInfo();
  if (GetRenderSystem()->CreateTexture(mTexture, info.mWidth, info.mHeight, 1, 0, qivcore::D3DFMT_A8R8G8B8,
                                       qivcore::D3DPOOL_MANAGED) < 0) {
    QIV_VIDEO_ERROR(L"CreateClip %s: no texture of %ix%i.", mClipName, info.mWidth, info.mHeight);
    return qivcore::E_FAIL;
  }
  mTexture.SetData(mClipName, std::shared_ptr<qivcore::STextureData>(mTexture.GetData()));
  mDecoder = std::move(decoder);
  // Each side is chosen on its own: for a 640x480 clip, width 320 and height 0 give a quad of
  // 320x480.
  mWidth = static_cast<float>(width > 0 ? width : info.mWidth);
  mHeight = static_cast<float>(height > 0 ? height : info.mHeight);
  QIV_VIDEO_INFO(L"CreateClip %s: %s, %s %s %ix%i, %.2f s.", mClipName, file, qivcore::FromUtf8(info.mContainer),
                 qivcore::FromUtf8(info.mVideoCodec), info.mWidth, info.mHeight, info.mDuration);
  if (!info.mAudioCodec.empty())
    QIV_VIDEO_INFO(L"CreateClip %s: the clip's own sound track (%s) is not played; its named sound plays with it.",
                   mClipName, qivcore::FromUtf8(info.mAudioCodec));
  // Fills the texture now, so that the object has a picture before Play is called.
  Present();
  return 1;
}

void CVideoObject3D::SetSound(const std::wstring& soundName) { mSound = soundName; }

void CVideoObject3D::Play(int) { Start(false); }
void CVideoObject3D::PlayLoop(int) { Start(true); }

void CVideoObject3D::Start(bool loop) {
  if (!IsCreated()) return;
  // A clip still at its first picture needs no rewind, which spares the first Play after
  // CreateClip a reopening.
  if (mDecoder->GetFrameIndex() != 0) {
    std::wstring error;
    if (!mDecoder->Rewind(error)) {
      QIV_VIDEO_ERROR(L"Play %s: the clip no longer opens: %s.", mClipName, error);
      CloseClip();
      return;
    }
  }
  // Closes the running play in the trace, so that each start there is preceded by the stop of the
  // one before.
  if (mPlaying) Finish(L"restart");
  mClock = mLoopStart = 0.0;
  mPlaying = true;
  mLoop = loop;
  mPaused = false;
  // Separate from mPlaying: Finish leaves it set, so after the clip's end the clock runs on until
  // Stop, and Pause can still hold a sound that outlasts the picture.
  mClockRuns = true;
  mErrorLogged = false;
  Register(true);
  if (!mSound.empty() && mGameCore && mGameCore->GetSound()) {
    // Play with restart adds a voice beside the old one, so without this stop both would be heard.
    if (mSoundStarted) mGameCore->GetSound()->Stop(mSound, 0.0f);
    // Only a sound that really started is later paused, resumed or stopped by this object.
    mSoundStarted = mGameCore->GetSound()->Play(mSound, 0.0f, 1) > 0;
  }
  qivcore::TraceEvent("video_start", mClipName, mClipFile);
  QIV_VIDEO_INFO(L"Play %s%s.", mClipName, loop ? L" looped" : L"");
  Present();
}

void CVideoObject3D::AdvanceClock(float dt) {
  // Written as !(dt > 0) so that NaN is refused along with zero and negative steps; infinity needs
  // the second test. Either would spoil mClock for good.
  if (!mClockRuns || mPaused || mFrozen || !(dt > 0.0f) || !std::isfinite(dt)) return;
  mClock += dt;
}

// Brings the decoder to the clock's position and copies a changed picture into the texture. The
// position comes from mClock alone, so calling this several times in a frame does not speed the
// clip up.
void CVideoObject3D::Present() {
  if (!IsCreated()) return;
  if (mPlaying) {
    // A long step over a short looped clip may pass several ends; after a few the clip starts over from now.
    constexpr int kMaxPasses = 8;
    for (int pass = 0;; ++pass) {
      // mLoopStart is the clock time at which the current round began. For a 2 s loop at clock 5,
      // the positions tried are 5, 3 and 1, with mLoopStart going from 0 to 2 to 4.
      const double position = mClock - mLoopStart;
      mDecoder->AdvanceTo(position);
      // Reaching the last picture is not enough: it stays up until the clip's length has passed.
      if (!mDecoder->IsLastFrame() || position < mDecoder->GetLength()) break;
      if (!mLoop) {
        Finish(L"end");
        break;
      }
      const double length = mDecoder->GetLength();
      std::wstring error;
      if (!mDecoder->Rewind(error)) {
        QIV_VIDEO_ERROR(L"Play %s: the clip no longer opens: %s.", mClipName, error);
        Finish(L"error");
        return;
      }
      // The first seven passes each move on by one length. The eighth sets the start to the clock
      // itself, so the next position is 0 and the time left over is dropped.
      mLoopStart = pass + 1 < kMaxPasses ? mLoopStart + length : mClock;
    }
    if (!mErrorLogged && !mDecoder->GetError().empty()) {
      mErrorLogged = true;
      QIV_VIDEO_ERROR(L"Play %s: %s; the clip ends at picture %i.", mClipName, mDecoder->GetError(),
                      mDecoder->GetFrameIndex());
    }
  }
  // Most of the work is skipped while the picture is the same; mShownFrame is -1 after CloseClip,
  // so a new clip's picture 0 is copied even if the old clip also stood at 0.
  if (mDecoder->GetFrameIndex() == mShownFrame) return;
  uint8_t* rows = nullptr;
  int pitch = 0;
  if (mTexture.LockRect(rows, pitch) < 0) return;
  // The index is noted only after a successful copy, so a failed one is tried again at the next
  // call.
  if (mDecoder->CopyPicture(rows, pitch, mTexture.GetWidth(), mTexture.GetHeight()))
    mShownFrame = mDecoder->GetFrameIndex();
  mTexture.UnlockRect();
}

// Ends only the playing state, with one trace per start. The last picture, the clock, the sound
// and the player's registration are left to the callers.
void CVideoObject3D::Finish(const wchar_t* why) {
  if (!mPlaying) return;
  mPlaying = false;
  qivcore::TraceEvent("video_stop", mClipName, why);
  QIV_VIDEO_INFO(L"Stop %s (%s) at picture %i, %.2f s.", mClipName, why, GetFrameIndex(), mClock);
}

// The decoder, texture and registration stay, so the picture reached remains visible and Play can
// start again. The sound is cut without a fade.
void CVideoObject3D::Stop(int) {
  Finish(L"stop");
  mClockRuns = false;
  mPaused = false;
  if (mSoundStarted && mGameCore && mGameCore->GetSound()) mGameCore->GetSound()->Stop(mSound, 0.0f);
  mSoundStarted = false;
}

void CVideoObject3D::Pause() {
  // Tests the clock and not mPlaying, so a clip that has ended by itself but was not stopped can
  // still be paused together with its sound.
  if (mPaused || !mClockRuns) return;
  mPaused = true;
  if (mSoundStarted && mGameCore && mGameCore->GetSound()) mGameCore->GetSound()->Pause(mSound);
}

void CVideoObject3D::UnPause() {
  if (!mPaused) return;
  mPaused = false;
  if (mSoundStarted && mGameCore && mGameCore->GetSound()) mGameCore->GetSound()->Resume(mSound);
}

HRESULT CVideoObject3D::Update(float, CMouseCursor*) {
  Present();
  return 0;
}

HRESULT CVideoObject3D::Render() {
  if (!IsCreated() || !mVisible) return 0;
  // Repeated here because the clock may have moved since Update; with the same picture it costs
  // little.
  Present();
  const float alpha = std::clamp(mAlpha, 0.0f, 1.0f);
  // The quad is centred on the object's origin and lies in the plane y = 0, with the top of the
  // picture towards +z.
  const float hw = mWidth * 0.5f, hh = mHeight * 0.5f;
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (render && render->IsInFrame()) {
    if (mRender2D) render->SetTransform3DWorld2D(mTemp);
    else render->SetTransform(qivcore::D3DTS_WORLD, mTemp);
    // Adding 0.5 rounds to the nearest step: alpha 0.5 gives 128, so the colour is 0x80FFFFFF.
    // White leaves the picture's own colours unchanged.
    const uint32_t color = (static_cast<uint32_t>(alpha * 255.0f + 0.5f) << 24) | 0xFFFFFFu;
    // Strip order, top left, top right, bottom left, bottom right: the two triangles share the
    // middle pair.
    const SQuadVertex quad[4] = {{-hw, 0, hh, color, 0, 0},
                                 {hw, 0, hh, color, 1, 0},
                                 {-hw, 0, -hh, color, 0, 1},
                                 {hw, 0, -hh, color, 1, 1}};
    (void)render->BindRenderSeting(VideoSeting(*render, mSmooth));
    render->BindTexture(0, mTexture);
    render->SetFVF(qivcore::D3DFVF_XYZ | qivcore::D3DFVF_DIFFUSE | qivcore::D3DFVF_TEX1);
    render->DrawPrimitiveUP(qivcore::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SQuadVertex));
    // Neither the texture nor the setting is left bound for whatever is drawn next.
    render->BindTexture(0, nullptr);
    (void)render->BindRenderSeting(qivcore::CRenderSystem::kNoSeting);
  }
  // Outside the frame test, so a visible clip is traced even when nothing could be drawn.
  if (qivcore::IsTracing()) {
    render::SDrawItem item;
    item.mBox = {{-hw, 0, -hh}, {hw, 0, hh}};
    item.mWorld = mTemp;
    item.mRender2D = mRender2D != 0;
    qivcore::STraceDrawInfo info;
    info.mTexture = mClipName;
    info.mPrimitives = 2;
    info.mFrame = GetFrameIndex();
    qivcore::TraceDraw("video", mClipName, mClipFile, render::ItemRect(mGameCore, item), alpha, info);
  }
  return 0;
}

// The position, sound and play attributes are read only once the clip has opened, so a failed load
// leaves the object where it was. A missing coordinate keeps its present value.
HRESULT CVideoObject3D::Load(TiXmlElement* element, const wchar_t*, DWORD, DWORD) {
  if (!element) return qivcore::E_FAIL;
  const std::wstring file = qivxml::AttributeText(element, L"File");
  const std::wstring name = qivxml::AttributeText(element, L"Name", mName);
  const int width = qivxml::AttributeInt(element, L"Width", 0);
  const int height = qivxml::AttributeInt(element, L"Height", 0);
  if (file.empty()) {
    QIV_VIDEO_ERROR(L"Load video object %s: no attribute File.", name);
    return qivcore::E_FAIL;
  }
  if (qivcore::Failed(CreateClip(width, height, name, file, 0))) return qivcore::E_FAIL;
  SetPosition3D({qivxml::AttributeFloat(element, L"X", mPosition.x), qivxml::AttributeFloat(element, L"Y", mPosition.y),
                 qivxml::AttributeFloat(element, L"Z", mPosition.z)});
  // Set before the play attributes are looked at, because Start plays whatever sound is named at
  // that moment.
  SetSound(qivxml::AttributeText(element, L"Sound"));
  if (qivxml::AttributeInt(element, L"Play", 0) == 1) {
    if (qivxml::AttributeInt(element, L"Loop", 0) == 1) PlayLoop(0);
    else Play(0);
  }
  return 1;
}

HRESULT CVideoObject3D::Release(int flags) {
  // Must come before the clearing below: it stops the sound by mSound and logs under mClipName.
  CloseClip();
  mSound.clear();
  mClipName.clear();
  mClipFile.clear();
  mWidth = mHeight = 0.0f;
  mSmooth = true;
  return CBaseGeometryObject::Release(flags);
}

// The flag keeps the stream from being added twice when a clip is played again, or removed when it
// was never added.
void CVideoObject3D::Register(bool on) {
  qivvideo::CVideoPlayer* player = mGameCore ? mGameCore->GetVideoPlayer() : nullptr;
  if (!player || on == mRegistered) return;
  if (on) player->AddStream(mStream.get());
  else player->RemoveStream(mStream.get());
  mRegistered = on;
  // Off the list, the player can no longer lift a freeze, and a freeze left set would hold the
  // clock at the next Play.
  if (!on) mFrozen = false;
}

void CVideoObject3D::CloseClip() {
  // Done while the decoder is still there, because the log line asks it for the picture index.
  if (mPlaying) Finish(L"release");
  if (mSoundStarted && mGameCore && mGameCore->GetSound()) mGameCore->GetSound()->Stop(mSound, 0.0f);
  mSoundStarted = false;
  // The stream leaves the player before the clip is torn down, so no clock step arrives for a
  // closed clip.
  Register(false);
  mDecoder.reset();
  mTexture.Release();
  mShownFrame = -1;
  mClock = mLoopStart = 0.0;
  mPlaying = mLoop = mPaused = mClockRuns = false;
  mErrorLogged = false;
}

}  // namespace qivgame
