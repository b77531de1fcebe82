// libFuzzer target of the dialogs file. Seeds: corpus/dialogs; known broken files: corpus/dialogs-broken.
//   build/fuzz/bin/DialogsFuzz Tests/Fuzz/corpus/dialogs Tests/Fuzz/corpus/dialogs-broken
#include "LoaderChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring reason;
  (void)loader_fuzz::CheckDialogs({data, size}, reason);
  return 0;
}
