// Release settings of an emitter: values with a random variation, colours and vectors. Plain records with
// public members, copied member by member.
#pragma once
#include "flickerix/Export.h"

namespace Flickerix {

struct FLICKERIX_API CVariableFloat {
  float mValue = 0;
  float mVariation = 0;
  static CVariableFloat Zero();
  static CVariableFloat One();
  static CVariableFloat Three();
};

struct FLICKERIX_API CVariableInt {
  int mValue = 0;
  int mVariation = 0;
  static CVariableInt Zero();
  static CVariableInt One();
};

// A scale with a variation per axis.
struct FLICKERIX_API CVariableFloat3 {
  float mX = 0, mY = 0, mZ = 0;
  float mVariationX = 0, mVariationY = 0, mVariationZ = 0;
  static CVariableFloat3 Zero();
  static CVariableFloat3 One();
};

// A release vector: a length and an angle in the X-Z plane with their variations, plus mX and mZ as the
// ranges of an extra random term (mY is not used).
struct FLICKERIX_API CVariableFloat3Extend {
  float mX = 0, mY = 0, mZ = 0;
  float mLen = 0, mAngle = 0;
  float mVariationLen = 0, mVariationAngle = 0;
  static CVariableFloat3Extend Zero();
  static CVariableFloat3Extend One();
};

struct FLICKERIX_API CColorFloat3 {
  float mRed, mGreen, mBlue;  // 0..1; left unset by construction
  static CColorFloat3 Black();
  static CColorFloat3 White();
};

struct FLICKERIX_API CVariableColor {
  CColorFloat3 mValue;
  CColorFloat3 mVariation;
  static CVariableColor Zero();
  static CVariableColor One();
};

// A rotation that either varies at random or steps through 0, s, 2s, ...
struct FLICKERIX_API CVariableStepsFloat {
  float mValue = 0, mVariation = 0, mSteps = 0;
  int mStep = 0;
  static CVariableStepsFloat Zero();
  static CVariableStepsFloat One();
  static CVariableStepsFloat Three();
  // Resets the step counter only.
  void ZeroSteps();
  // The next value of the step sequence; 0 when mSteps is 0 (the counter is then left alone).
  float GetStepsValue();
};

struct FLICKERIX_API Vector2 {
  float mX = 0, mY = 0;
  Vector2() = default;
  Vector2(float x, float y) : mX(x), mY(y) {}
  explicit Vector2(const Vector2* other) : mX(other->mX), mY(other->mY) {}
  bool operator==(const Vector2& o) const { return mX == o.mX && mY == o.mY; }
  bool operator!=(const Vector2& o) const { return !(*this == o); }
};

}  // namespace Flickerix
