// libFuzzer target of the pack reader. Seeds: corpus/pack; known broken files: corpus/pack-broken.
//   build/fuzz/bin/PackFuzz Tests/Fuzz/corpus/pack Tests/Fuzz/corpus/pack-broken
#include "LoaderChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring reason;
  (void)loader_fuzz::CheckPack({data, size}, reason);
  return 0;
}
