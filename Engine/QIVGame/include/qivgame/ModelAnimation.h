// Model animations. An animation index (an XML file under "Data\Animation\") names clips:
//   <Animations File="model file"><Animation Name="clip" Clip="glTF animation" Model="node" File="..."/>
//     or with <Part Model="node"/> children for several nodes</Animations>
// CAnimModelManager keeps the clips of every index loaded; CModelAnimation3D draws one clip: each part is a
// model of the file whose node is moved, turned and scaled by the glTF animation's channels over time.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qivcore/Strings.h"
#include "qivgame/BaseGeometryObject.h"

namespace qivcore {
class CMesh;
}

namespace qivgame {

struct SAnimClipInfo {
  std::wstring mName;
  std::wstring mFile;                 // the model file holding the models and the glTF animation
  std::wstring mClip;                 // the glTF animation's name (empty: the file's first)
  std::vector<std::wstring> mModels;  // the animated nodes
};

class CAnimModelManager {
public:
  // Reads an animation index and adds its clips (a clip of a name already known replaces it). Returns 1,
  // or 0 (logged) when the file is missing or broken or names no clip. An index loaded before answers 1.
  int Load(const std::wstring& file);
  const SAnimClipInfo* Find(const std::wstring& name) const;
  void Release();

private:
  std::map<std::wstring, SAnimClipInfo, qivcore::LessNoCase> mClips;
  std::vector<std::wstring> mLoaded;  // index files already read (lower case)
};

class CModelAnimation3D : public CBaseGeometryObject {
public:
  // Animation states (IsState).
  enum EState { kStopped = 0, kPlaying = 1, kFinished = 2 };

  explicit CModelAnimation3D(CGameCore* core, CGUIBaseObject* parent = nullptr);
  ~CModelAnimation3D() override;

  // Loads the clip of that name from the core's animation manager: its models and key frames. Returns 1,
  // or 0 (logged) when the clip, a model or the animation cannot be loaded.
  int LoadAnimation(const std::wstring& name, DWORD flags, DWORD flags2);
  // Play operations: `name` empty (or another clip's) changes nothing; the callbacks are not used.
  void Play(const std::wstring& name, bool start, bool flag2, float blendTime, void* onEnd = nullptr,
            void* onEnd2 = nullptr);
  void PlayLoop(const std::wstring& name, bool start, bool flag2, float blendTime, void* onEnd = nullptr,
                void* onEnd2 = nullptr);
  void PlayBlend(const std::wstring& name, bool start, bool flag2, float blendTime, void* onEnd = nullptr,
                 void* onEnd2 = nullptr);
  void PlayBlendLoop(const std::wstring& name, bool start, bool flag2, float blendTime, void* onEnd = nullptr,
                     void* onEnd2 = nullptr);
  void Stop(int flags) override;
  int IsState() const { return mState; }
  float GetTime() const { return mTime; }
  float GetDuration() const { return mDuration; }

  HRESULT Update(float dt, CMouseCursor* cursor) override;
  HRESULT Render() override;
  HRESULT RenderAsOverlay(float alpha);
  HRESULT Release(int flags) override;
  // Gives every part's sub-meshes the render setting of that name (unknown names are logged by the render
  // system and leave the setting as it was).
  void SetRenderSeting(const wchar_t* name, int setting);

  // The scene-space transform of a part at the current time (identity for an unknown part).
  qivmath::Mat4 GetPartMatrix(int part) const;
  int GetCountParts() const { return static_cast<int>(mParts.size()); }

private:
  struct STrack {
    std::vector<float> mTimes;
    std::vector<float> mValues;  // 3 or 4 floats per key
    bool mStep = false;
  };
  struct SPart {
    std::wstring mModel;
    std::unique_ptr<qivcore::CMesh> mMesh;
    qivmath::Vec3 mRestT{}, mRestS{1, 1, 1};
    float mRestR[4] = {0, 0, 0, 1};
    qivmath::Mat4 mParentWorld;  // the node's parent in the file
    STrack mT, mR, mS;
  };

  void Start(bool loop);
  qivmath::Mat4 PartLocal(const SPart& part) const;
  HRESULT DrawParts(float alpha, bool overlay = false);

  std::wstring mClipName;
  std::vector<SPart> mParts;
  float mTime = 0, mDuration = 0;
  bool mLoop = false;
  int mState = kStopped;
};

}  // namespace qivgame
