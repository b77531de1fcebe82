// libFuzzer target of the 3D package's animation reader (binary twin and XML form). Seeds: corpus/anim; known
// broken files: corpus/anim-broken.
//   build/fuzz/bin/AnimFuzz Tests/Fuzz/corpus/anim Tests/Fuzz/corpus/anim-broken
#include "LoaderChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring reason;
  (void)loader_fuzz::CheckAnim({data, size}, reason);
  return 0;
}
