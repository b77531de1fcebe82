// libFuzzer target of the emitter table and the "PARTICLE" object's properties. Seeds: corpus/emiters; known
// broken files: corpus/emiters-broken.
//   build/fuzz/bin/EmitersFuzz Tests/Fuzz/corpus/emiters Tests/Fuzz/corpus/emiters-broken
#include "LoaderChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring reason;
  (void)loader_fuzz::CheckEmiters({data, size}, reason);
  return 0;
}
