# End-to-end runs of the game on its own Xvfb (see run_e2e.sh and
# scenarios.sh). Need Xvfb, openbox, xdotool, x11-utils and ImageMagick; work
# with DISPLAY unset. Screenshots, the stored INI file and the game's output
# are kept in <build>/tests/e2e/<scenario> for review.
add_test(NAME e2e_zarn
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_e2e.sh $<TARGET_FILE:zarn> ${CMAKE_CURRENT_BINARY_DIR}/e2e)
set_tests_properties(e2e_zarn PROPERTIES TIMEOUT 900 LABELS e2e)

# A player's session, scripted: one test per scenario.
foreach(scenario options_escape options_closebox keys fullscreen menu gamble history single readonly
                 letterbox_1366 letterbox_1280 award_fullscreen held_space held_return small_screen small_screen_nowm wm_fullscreen
                 autoplay_limits access orca)
  add_test(NAME e2e_${scenario}
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/scenarios.sh ${scenario} $<TARGET_FILE:zarn> ${CMAKE_CURRENT_BINARY_DIR}/e2e)
  # A scenario that cannot run on this machine (readonly, where root may not
  # mount) exits 77 and is counted as skipped.
  set_tests_properties(e2e_${scenario} PROPERTIES TIMEOUT 900 LABELS e2e SKIP_RETURN_CODE 77)
endforeach()

# A record damaged or touched behind the game's back (damaged.sh).
foreach(scenario damaged_record touched_record)
  add_test(NAME e2e_${scenario}
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/damaged.sh ${scenario} $<TARGET_FILE:zarn> ${CMAKE_CURRENT_BINARY_DIR}/e2e)
  set_tests_properties(e2e_${scenario} PROPERTIES TIMEOUT 900 LABELS e2e)
endforeach()

# Every way out ends cleanly (with sound, after the device has closed itself),
# and no lock keeps the game from starting.
foreach(scenario exit_sigterm exit_closebox exit_menu exitbox_quit exitbox_retry exitbox_sigterm
                 lock_takeover lock_otherhost lock_folder)
  add_test(NAME e2e_${scenario}
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/exits.sh ${scenario} $<TARGET_FILE:zarn> ${CMAKE_CURRENT_BINARY_DIR}/e2e)
  set_tests_properties(e2e_${scenario} PROPERTIES TIMEOUT 900 LABELS e2e SKIP_RETURN_CODE 77)
endforeach()

# The decided spin: stored with its outcome before the reels turn (a refused
# first press on a read-only folder; a kill while the reels turn, then a
# restart that shows and pays that spin once).
foreach(scenario readonly kill)
  add_test(NAME e2e_decided_${scenario}
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/decided.sh ${scenario} $<TARGET_FILE:zarn> ${CMAKE_CURRENT_BINARY_DIR}/e2e)
  set_tests_properties(e2e_decided_${scenario} PROPERTIES TIMEOUT 240 LABELS e2e SKIP_RETURN_CODE 77)
endforeach()
