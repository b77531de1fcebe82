// libFuzzer target of the render-settings reader. Seeds: corpus/render-settings; known broken files:
// corpus/render-settings-broken.
//   build/fuzz/bin/RenderSettingsFuzz Tests/Fuzz/corpus/render-settings Tests/Fuzz/corpus/render-settings-broken
#include "LoaderChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring reason;
  (void)loader_fuzz::CheckRenderSettings({data, size}, reason);
  return 0;
}
