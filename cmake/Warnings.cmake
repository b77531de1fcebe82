# qiv_warnings(target): the project's warning set, applied to our own targets only. With
# QIV_WARNINGS_AS_ERRORS (tools/test-all turns it on when CI=true) a warning stops the build.
function(qiv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
  if(QIV_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# qiv_library(name): a shared engine library from every source below its folder's src/ and devices/.
# Sources are globbed so that each service's files can be added without touching this list.
function(qiv_library name)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/devices/*.cpp)
  add_library(${name} SHARED ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET default)
  qiv_warnings(${name})
  qiv_precompile(${name})
endfunction()
