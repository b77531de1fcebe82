// The export macro of the particle library: the library is built with hidden visibility, and only what
// carries FLICKERIX_API is visible to the program that links it.
#pragma once

#if defined(FLICKERIX_BUILD)
#define FLICKERIX_API __attribute__((visibility("default")))
#else
#define FLICKERIX_API
#endif
