// Presets and the step sequence of the release value types.
#include "flickerix/Values.h"

#include <cmath>

namespace Flickerix {

// Supplies the constant presets of the value types and hands out a step sequence: GetStepsValue
// returns a rising multiple of mSteps and advances mStep, and ZeroSteps starts that sequence again
// from 0.
CVariableFloat CVariableFloat::Zero() { return {0, 0}; }
CVariableFloat CVariableFloat::One() { return {1, 0}; }
CVariableFloat CVariableFloat::Three() { return {3, 0}; }
CVariableInt CVariableInt::Zero() { return {0, 0}; }
CVariableInt CVariableInt::One() { return {1, 0}; }
CVariableFloat3 CVariableFloat3::Zero() { return {}; }
CVariableFloat3 CVariableFloat3::One() { return {1, 1, 1, 0, 0, 0}; }
CVariableFloat3Extend CVariableFloat3Extend::Zero() { return {}; }
CVariableFloat3Extend CVariableFloat3Extend::One() { return {1, 1, 1, 1, 0, 1, 0}; }
CColorFloat3 CColorFloat3::Black() { return {0, 0, 0}; }
CColorFloat3 CColorFloat3::White() { return {1, 1, 1}; }
CVariableColor CVariableColor::Zero() { return {CColorFloat3::Black(), CColorFloat3::Black()}; }
CVariableColor CVariableColor::One() { return {CColorFloat3::White(), CColorFloat3::Black()}; }
CVariableStepsFloat CVariableStepsFloat::Zero() { return {0, 0, 0, 0}; }
CVariableStepsFloat CVariableStepsFloat::One() { return {1, 0, 0, 0}; }
CVariableStepsFloat CVariableStepsFloat::Three() { return {3, 0, 0, 0}; }

void CVariableStepsFloat::ZeroSteps() { mStep = 0; }

// With mSteps 2 and mVariation 5 the calls give 0, 2, 4, then 0, 2, 4 again. A value equal to the
// limit is still handed out.
float CVariableStepsFloat::GetStepsValue() {
  if (mSteps == 0) return 0;
  float v = mSteps * static_cast<float>(mStep);
  ++mStep;
  if (mVariation != 0 && std::fabs(v) > std::fabs(mVariation)) {
    // This call already returns multiple 0, so counting goes on at 1; otherwise 0 would come
    // twice.
    v = 0;
    mStep = 1;
  }
  if (mStep > 1000000) mStep = 0;
  return v;
}

}  // namespace Flickerix
