# The real sound service (SDL_mixer for the effects, FluidSynth for the music)
# and the music file helper.
add_library(zarnsdlaudio STATIC ${CMAKE_CURRENT_LIST_DIR}/sdlaudio.cpp)
target_include_directories(zarnsdlaudio PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zarnsdlaudio PUBLIC PkgConfig::SDL2MIXER PRIVATE PkgConfig::FLUIDSYNTH zarn_warnings)

if(ZARN_BUILD_TESTS)
  add_executable(test_sdlaudio ${CMAKE_CURRENT_LIST_DIR}/test_sdlaudio.cpp)
  target_link_libraries(test_sdlaudio PRIVATE zarnsdlaudio zarnaudio zarn_warnings GTest::gtest_main)
  add_test(NAME test_sdlaudio COMMAND test_sdlaudio)
endif()
