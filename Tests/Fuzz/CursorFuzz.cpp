// libFuzzer target of the cursor file. Seeds: corpus/cursor; known broken files: corpus/cursor-broken.
//   build/fuzz/bin/CursorFuzz Tests/Fuzz/corpus/cursor Tests/Fuzz/corpus/cursor-broken
#include "LoaderChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring reason;
  (void)loader_fuzz::CheckCursor({data, size}, reason);
  return 0;
}
