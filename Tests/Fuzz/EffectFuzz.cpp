// libFuzzer target of the particle effect folders. Seeds: corpus/effect; known broken files: corpus/effect-broken.
//   build/fuzz/bin/EffectFuzz Tests/Fuzz/corpus/effect Tests/Fuzz/corpus/effect-broken
#include "LoaderChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring reason;
  (void)loader_fuzz::CheckEffect({data, size}, reason);
  return 0;
}
