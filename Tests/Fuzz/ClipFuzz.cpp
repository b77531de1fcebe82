// libFuzzer target of the clip reader (container header, picture stream, every picture decoded and converted).
// Seeds: corpus/clip; known broken files: corpus/clip-broken.
//   build/fuzz/bin/ClipFuzz Tests/Fuzz/corpus/clip Tests/Fuzz/corpus/clip-broken
#include "LoaderChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring reason;
  (void)loader_fuzz::CheckClip({data, size}, reason);
  return 0;
}
