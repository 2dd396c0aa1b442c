# The libraries the game is built against. A missing one stops the configure
# step with its name and the Debian package that provides it.

# pkg-config module (or CMake package) -> Debian package with its development files.
set(zarn_debian_packages
  "Qt6=qt6-base-dev"
  "Qt6Svg=qt6-svg-dev"
  "xcb=libxcb1-dev"
  "sdl2=libsdl2-dev"
  "SDL2_mixer=libsdl2-mixer-dev"
  "fluidsynth=libfluidsynth-dev"
  "GTest=libgtest-dev"
  "benchmark=libbenchmark-dev"
  # What those require in turn (pkg-config names the first one missing).
  "xau=libxau-dev"
  "xdmcp=libxdmcp-dev"
  "glib-2.0=libglib2.0-dev"
  "gthread-2.0=libglib2.0-dev"
  "gmodule-2.0=libglib2.0-dev"
  "sndfile=libsndfile1-dev"
  "libpulse-simple=libpulse-dev"
  "libpulse=libpulse-dev"
  "alsa=libasound2-dev"
  "jack=libjack-dev"
  "libsystemd=libsystemd-dev"
  "dbus-1=libdbus-1-dev"
  "libinstpatch-1.0=libinstpatch-dev"
  "readline=libreadline-dev"
  "libmodplug=libmodplug-dev"
  "vorbisfile=libvorbis-dev"
  "flac=libflac-dev"
  "libmpg123=libmpg123-dev"
  "opusfile=libopusfile-dev"
  "ogg=libogg-dev"
  "vorbis=libvorbis-dev"
  "vorbisenc=libvorbis-dev"
  "opus=libopus-dev")

function(zarn_debian_package name out)
  set(found "")
  foreach(entry IN LISTS zarn_debian_packages)
    if(entry MATCHES "^([^=]+)=(.+)$" AND CMAKE_MATCH_1 STREQUAL name)
      set(found ${CMAKE_MATCH_2})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(zarn_missing name detail)
  zarn_debian_package(${name} package)
  if(package)
    set(hint "On Debian and Ubuntu: sudo apt-get install ${package}")
  else()
    set(hint "Install the development files of ${name} (on Debian: apt-file search ${name}.pc)")
  endif()
  message(FATAL_ERROR "Missing library: ${name}. ${hint}\n${detail}")
endfunction()

# pkg_check_modules(<prefix> IMPORTED_TARGET <module>) that names what is missing:
# when a module the asked one requires is absent, that module is named.
function(zarn_require_pkg prefix module)
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET GLOBAL ${module})
  if(${prefix}_FOUND)
    return()
  endif()
  execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --print-errors --exists ${module}
                  ERROR_VARIABLE why OUTPUT_QUIET)
  string(STRIP "${why}" why)
  set(missing ${module})
  if(why MATCHES "Package '([^']+)', required by '[^']+', not found")
    set(missing ${CMAKE_MATCH_1})
  endif()
  zarn_missing(${missing} "pkg-config: ${why}")
endfunction()

find_package(Qt6 QUIET COMPONENTS Core Gui Widgets Network)
if(NOT Qt6_FOUND)
  zarn_missing(Qt6 "CMake found no Qt6Config.cmake with Core, Gui, Widgets and Network.")
endif()
find_package(Qt6 QUIET COMPONENTS Svg)
if(NOT Qt6Svg_FOUND)
  zarn_missing(Qt6Svg "CMake found no Qt6SvgConfig.cmake.")
endif()

find_package(PkgConfig QUIET)
if(NOT PKG_CONFIG_FOUND)
  message(FATAL_ERROR "Missing tool: pkg-config. On Debian and Ubuntu: sudo apt-get install pkg-config")
endif()
zarn_require_pkg(XCB xcb)
zarn_require_pkg(FLUIDSYNTH fluidsynth)
zarn_require_pkg(SDL2MIXER SDL2_mixer)

if(ZARN_BUILD_TESTS)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    zarn_missing(GTest "Needed for the tests; configure with -DZARN_BUILD_TESTS=OFF to build the game alone.")
  endif()
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    zarn_missing(benchmark "Needed for the benchmarks; configure with -DZARN_BUILD_TESTS=OFF to build the game alone.")
  endif()
endif()
