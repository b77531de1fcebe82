// libFuzzer target of the XML helpers (parse, walk, typed attribute reads). Seeds: corpus/xml; known broken files: corpus/xml-broken.
//   build/fuzz/bin/XmlFuzz Tests/Fuzz/corpus/xml Tests/Fuzz/corpus/xml-broken
#include "LoaderChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring reason;
  (void)loader_fuzz::CheckXml({data, size}, reason);
  return 0;
}
