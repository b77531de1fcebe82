# The outside libraries, all from Debian packages (tools/install-deps lists them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
find_package(fmt REQUIRED)
find_package(TinyGLTF REQUIRED)
find_package(nlohmann_json REQUIRED)

pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(SDL2MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
pkg_check_modules(SIMPLEINI REQUIRED IMPORTED_TARGET simpleini)

# tinyxml.h forces TIXML_USE_STL; define it everywhere so every unit sees one layout.
target_compile_definitions(PkgConfig::TINYXML INTERFACE TIXML_USE_STL)
# SimpleIni's wide mode needs a converter Debian does not ship: we use its narrow mode on UTF-8.
target_compile_definitions(PkgConfig::SIMPLEINI INTERFACE SI_NO_CONVERSION)

if(QIV_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(QIV_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
