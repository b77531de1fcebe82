// Result codes of the engine's calls. Engine calls return 1 (or another positive value) on success and a
// negative code on failure; callers treat 0 or less as failure. Codes are 32-bit whatever `long` is.
#pragma once
#include <cstdint>

namespace qivcore {

using HRESULT = int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_DONE = 1;  // what the stand-in returns for "done"
inline constexpr HRESULT E_FAIL = static_cast<int32_t>(0x80004005u);
inline constexpr HRESULT E_INVALIDARG = static_cast<int32_t>(0x80070057u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<int32_t>(0x8007000Eu);
inline constexpr HRESULT D3DERR_DEVICELOST = static_cast<int32_t>(0x88760868u);
inline constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<int32_t>(0x8876086Cu);

inline constexpr bool Failed(HRESULT r) { return r < 0; }
inline constexpr bool Succeeded(HRESULT r) { return r >= 0; }

}  // namespace qivcore
