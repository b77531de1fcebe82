// CDerevo ("DEREVO"): the branches of a tree sway. The tree is a hierarchy of models of the scene's model
// file: roots, their branches and theirs in turn; every branch is a damped torsion spring turning about the
// vertical axis where it hangs on its parent, pushed by random gusts of wind (half-sine pulses), a constant
// pull and impulses, and held back by air resistance on its own and its ancestors' turning.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "qivcore/Mesh.h"
#include "qivcore/Result.h"
#include "qivgame/BaseGeometryObject.h"

class CDerevo : public qivgame::CBaseGeometryObject {
 public:
  struct SDerevoBranch {
    std::wstring mName;
    float mAngleSpeed = 0;
    qivmath::Vec3 mRestRight{1, 0, 0}, mRestDir{0, 0, 1}, mRight{1, 0, 0}, mDir{0, 0, 1};
    float mKoefUprugosti = 1, mSilaUprugosti = 1, mLength = 0.01f, mWidth = 0.01f;
    qivcore::CMesh mMesh;
    qivmath::Mat4 mPivot, mToParent, mRotation, mFromPivot, mWorld;
    float mNapravlRight = 1, mNapravlDir = 1;
    float mKickForce = 0, mKickLeft = 0, mKickTime = 0;
    qivmath::Vec3 mKickDir{};
    std::vector<std::unique_ptr<SDerevoBranch>> mChildren;
  };
  struct SDerevoRoot {
    qivmath::Mat4 mMatrix;
    std::unique_ptr<SDerevoBranch> mBranch;
  };

  explicit CDerevo(qivgame::CGameCore* core);
  ~CDerevo() override;

  virtual void UpdateWind(float dt);
  virtual void UpdateMatrices();
  // Appends the names of every branch's model, which the scene then leaves to the tree.
  virtual void GetUsedModelNames(std::vector<std::wstring>* names);
  // The drawing transform of a branch by name; the identity when there is none.
  virtual qivmath::Mat4 GetBranchMatrix(const wchar_t* name);
  // An impulse on a branch rising to `force` over `time` seconds; null when there is no such branch.
  virtual SDerevoBranch* Kick(const wchar_t* name, const qivmath::Vec3& dir, float force, float time);

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  // E_FAIL without a render system or element (logged); roots and branches that do not load are left out.
  qivgame::HRESULT Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                        qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  void SetAlpha(float alpha) override;
  float GetAlpha() const override { return 1.0f; }

  const std::vector<SDerevoRoot>& GetRoots() const { return mRoots; }
  const std::vector<SDerevoBranch*>& GetDrawList() const { return mDrawList; }
  float GetGust() const { return mGust; }

 protected:
  void UpdateTempMatrix() override;

 private:
  struct SRange {
    float mMin = 0, mMax = 0;
    int mRandom = 0;
    float Draw() const;
  };
  bool LoadBranch(const std::wstring& file, SDerevoBranch& branch, const TiXmlElement* element,
                  const qivmath::Vec3& pivot, qivgame::DWORD flags, qivgame::DWORD flags2);
  void UpdateBranch(SDerevoBranch& branch, float dt, float parentSpeed, const qivmath::Vec3& wind, float gust);
  void UpdateBranchMatrix(SDerevoBranch& branch, const qivmath::Mat4& parent);
  SDerevoBranch* FindBranchIn(const wchar_t* name, SDerevoBranch& branch);
  void AddToDrawList(SDerevoBranch& branch);
  void ResetWind();

  std::vector<SDerevoRoot> mRoots;
  SRange mDTime, mTimeSila, mSila;
  qivmath::Vec3 mWindDir{};
  float mGust = 0, mGustElapsed = 0, mGustInterval = 0, mGustLeft = 0, mGustTime = 0, mValueReverse = 0;
  qivmath::Vec3 mPritDir{};
  float mPritValue = 0, mKoefSopr = 0;
  std::vector<SDerevoBranch*> mDrawList;
};
