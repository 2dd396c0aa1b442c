# Timing of the real window: spin time against the frame delays per reel speed,
# and the idle window's CPU use. Needs an X display (e.g. Xvfb); not a test.
add_executable(bench_window ${CMAKE_CURRENT_LIST_DIR}/bench_window.cpp)
target_link_libraries(bench_window PRIVATE zarnui zarnsdlaudio zarn_warnings Qt6::Widgets)

# The music commands' timing on the window thread (any SDL audio driver).
add_executable(bench_audio ${CMAKE_CURRENT_LIST_DIR}/bench_audio.cpp)
target_link_libraries(bench_audio PRIVATE zarnsdlaudio zarnaudio zarn_warnings)
