// The records a scene (back) is made of: one object record per drawable or clickable object of its main
// file, the task objects of its Info groups, its path objects with their links, and the small run-time
// entries of its modes (waits, alpha fades, random sounds, named floats, appears, running paths).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Levels/BackPath.h"

namespace qivgame {
class CBaseObject;
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame
class CMaxAnim;

// One object record of a back, addressed by its index (the Info groups of the scene file use it).
struct SBackObject {
  qivgame::CBaseObject* mObject = nullptr;          // owned unless mFromForm
  qivgame::CStaticObject3D* mAttachedModel = nullptr;  // another record's object; not owned
  CMaxAnim* mAttachedAnim = nullptr;                 // another record's object; not owned
  qivgame::CTriangleObject3D* mTriangle = nullptr;   // owned
  std::wstring mNameModel;
  std::wstring mTriangleModel;
  int mVisible = 1;
  int mTriangleVisible = 0;
  int mState = 0;
  int mMakeModel = 1;
  int mGroupFlag = 0;
  float mRotateSpeed = 0;  // radians per second about the vertical axis
  int mFollowBackMatrix = 1;
  int mRender2D = 0;
  int mDepthTest = 0;
  int mCustomRender = 0;
  int mUpdate = 1;
  int mLayer = 0;  // 0 normal, 1 normal with glow, 2 top, 3 top with glow
  int mPersistent = 1;  // 0: made from the object file, destroyed by UnLoad
  int mMark = 0;
  int mFromForm = 0;  // the form owns mObject
  int mIsVideo = 0;
};

// A simple task object: its record and its highlight record (-1 none).
struct SInfoObject {
  std::wstring mName;
  int mInd = -1;
  int mIndSel = -1;
};

struct SInfoPiece {
  int mNum = 0;
  int mInd = -1;
  int mIndSel = -1;
};

// A task object found piece by piece.
struct SInfoComplexObject {
  std::wstring mName;
  std::vector<SInfoPiece> mPieces;
  std::vector<SInfoPiece> mRunPieces;  // filled while playing
};

// One object that a path object moves, with the settings applied at the path's start and end (-1 = not given).
struct SPathObjectLink {
  int mIndex = -1;
  int mStartVisible = -1;
  int mEndVisible = -1;
  int mLoadTransf = -1;
  int mSaveEndPos = -1;
  int mStartSmooth = -1;
  int mEndSmooth = -1;
  std::wstring mPathName;  // the path inside the group that the object follows
};

struct SPathObject {
  std::wstring mName;
  std::shared_ptr<CGroupPath> mPath;  // this object's own copy of the group path
  std::vector<SPathObjectLink> mLinks;
};

// A path that runs: started by a step directly, or waiting (started by the path mode).
struct SRunningPath {
  int mIndex = -1;
  std::wstring mEndAction;
  bool mWaiting = false;
};

struct SPathRequest {
  int mIndex = -1;
  std::wstring mEndAction;
};

struct SWait {
  std::wstring mAction;
  float mLeft = 0;
};

struct SAlphaFade {
  int mRecord = -1;
  int mDirection = 0;  // 0 in, 1 out
  float mAlpha = 0;
  float mElapsed = 0;
  float mDuration = 1;
};

struct SRandomSound {
  std::wstring mName;
  int mVariants = 0;
  float mMinPause = 0;
  float mMaxPause = 0;
  float mPause = 0;
  float mElapsed = 0;
  float mVolume = 1;
};

struct SNamedFloat {
  std::wstring mName;
  float mValue = 0;
};

struct SAppear {
  std::wstring mKind;  // "simple", "complex" or "object"
  std::wstring mGroup;
  std::wstring mName;
};

struct SCameraMove {
  std::wstring mCommand;  // "start" or "end"
  std::wstring mEndAction;
  std::wstring mTarget;
  float mScale = 2;
  float mOverlayScale = 2;
  float mSpeed = 1;
  int mNoOverlay = 0;
};

// A sparkle over a zone: bursts of star particles at random intervals.
struct SSparkle {
  int mRecord = -1;
  int mKind = 1;   // 0 hidden objects of "hog", 1 everything else
  int mPhase = 0;  // 0 choosing a delay, 1 delay running, 2 emitting
  float mTimer = 0;
  int mEmiter = -1;
};

// A glow: the highlight record fades in while the cursor is over its key record, and blinks on request.
struct SGlow {
  int mPhase = 0;  // 0 idle, 1 fading in, 2 lit, -1 fading out, -2 fading out for removal
  float mT = 0;
  float mBlinkProgress = 0;
  float mIntensity = 0;
  float mBlinkValue = 0;
  int mKeyRecord = -1;
  int mSelRecord = -1;
  int mHover = 0;
  int mBlinkCount = 0;
  float mAlphaFactor = 1;
  float mBlinkDirection = 1;
};
