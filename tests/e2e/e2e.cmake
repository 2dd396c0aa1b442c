# End-to-end run of the game on its own Xvfb (see run_e2e.sh). Needs Xvfb,
# xdotool and ImageMagick; works with DISPLAY unset. Screenshots and the game's
# output are kept in <build>/.../e2e for review.
add_test(NAME e2e_zarn
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_e2e.sh $<TARGET_FILE:zarn> ${CMAKE_CURRENT_BINARY_DIR}/e2e)
set_tests_properties(e2e_zarn PROPERTIES TIMEOUT 120 LABELS e2e)
