// libFuzzer target of the text manager. Seeds: corpus/text; known broken files: corpus/text-broken.
//   build/fuzz/bin/TextFuzz Tests/Fuzz/corpus/text Tests/Fuzz/corpus/text-broken
#include "LoaderChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring reason;
  (void)loader_fuzz::CheckText({data, size}, reason);
  return 0;
}
