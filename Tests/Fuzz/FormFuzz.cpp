// libFuzzer target of GUI forms. Seeds: corpus/form; known broken files: corpus/form-broken.
//   build/fuzz/bin/FormFuzz Tests/Fuzz/corpus/form Tests/Fuzz/corpus/form-broken
#include "LoaderChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring reason;
  (void)loader_fuzz::CheckForm({data, size}, reason);
  return 0;
}
