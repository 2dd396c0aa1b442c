# The real game killed with SIGKILL at random moments under autoplay and
# restarted: the stored record adds up after every kill (see run_kill.sh).
add_test(NAME e2e_kill
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_kill.sh $<TARGET_FILE:zarn> ${CMAKE_CURRENT_BINARY_DIR}/e2e-kill)
set_tests_properties(e2e_kill PROPERTIES TIMEOUT 900 LABELS e2e)
