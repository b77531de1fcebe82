// libFuzzer target of the profile reader. Seeds: corpus/profile; known broken files: corpus/profile-broken.
//   cmake --preset fuzz && cmake --build --preset fuzz
//   build/fuzz/bin/ProfileFuzz Tests/Fuzz/corpus/profile Tests/Fuzz/corpus/profile-broken
#include <cstdlib>

#include "ProfileFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!profile_fuzz::CheckProfileBytes(std::span<const uint8_t>(data, size))) std::abort();
  return 0;
}
