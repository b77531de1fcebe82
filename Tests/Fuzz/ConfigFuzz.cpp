// libFuzzer target of the configuration file. Seeds: corpus/config; known broken files: corpus/config-broken.
//   build/fuzz/bin/ConfigFuzz Tests/Fuzz/corpus/config Tests/Fuzz/corpus/config-broken
#include "LoaderChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring reason;
  (void)loader_fuzz::CheckConfig({data, size}, reason);
  return 0;
}
