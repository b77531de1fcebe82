# What keeps the build of the two presets short (each measured on the whole build; README, "Running the tests"):
# - the LLVM linker where it is installed: the test programs each link the whole game with its debug info,
#   which the system's default linker takes many times longer to write;
# - precompiled headers of what nearly every source includes (the standard library, fmt and, in the test
#   programs, GoogleTest), parsed once a target instead of once a source;
# - the test programs' own code built with the debugging level of optimisation (-Og: quicker to build and to
#   step through than -O2; -O0 breaks the SSE2 intrinsics of the picture decoder some tests compile); the code
#   under test keeps the flags of its build.
# And what keeps it small on disk: the debug information compressed, in the objects and in the programs. Each
# test program carries the whole game's; uncompressed, the two presets' builds took about 10 GB, and a machine
# with less free space failed the build part way.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" QIV_HAVE_LLD)
if(QIV_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-gz=zlib QIV_HAVE_GZ)
check_linker_flag(CXX -gz=zlib QIV_HAVE_LINK_GZ)
if(QIV_HAVE_GZ AND QIV_HAVE_LINK_GZ)
  add_compile_options(-gz=zlib)
  add_link_options(-gz=zlib)
endif()

set(QIV_COMMON_HEADERS <algorithm> <cmath> <cstdint> <cstring> <map> <memory> <string> <string_view> <vector>
    <fmt/format.h> <fmt/printf.h> <fmt/xchar.h>)

# qiv_precompile(target): the common headers, precompiled for the target.
function(qiv_precompile target)
  target_precompile_headers(${target} PRIVATE ${QIV_COMMON_HEADERS})
endfunction()

# qiv_test_program(target): a test program's build: GoogleTest and the common headers precompiled, its own
# sources at -Og. The tests' support library compiles the precompiled header once and every test program
# reuses it (one copy weighs about 130 MB).
function(qiv_test_program target)
  if(target STREQUAL "TestSupport")
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <filesystem> <fstream> ${QIV_COMMON_HEADERS})
  else()
    target_precompile_headers(${target} REUSE_FROM TestSupport)
  endif()
  target_compile_options(${target} PRIVATE -Og)
endfunction()
