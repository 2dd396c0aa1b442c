# Run by CPack in its staging folder before the Debian package is made. Debian
# keeps games in /usr/games and wants manual pages and the changelog compressed
# (gzip -9n); a plain `cmake --install` keeps bin/ and the uncompressed files.
file(GLOB stage "${CPACK_TEMPORARY_DIRECTORY}/*/bin")
if(NOT stage)
  file(GLOB stage "${CPACK_TEMPORARY_DIRECTORY}/bin")
endif()
list(LENGTH stage n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "debian-layout: no single bin folder under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
get_filename_component(usr "${stage}" DIRECTORY)
file(RENAME "${usr}/bin" "${usr}/games")

file(GLOB_RECURSE docs "${usr}/share/man/*.6" "${usr}/share/doc/*/changelog")
if(NOT docs)
  message(FATAL_ERROR "debian-layout: no manual page found under ${usr}")
endif()
foreach(f IN LISTS docs)
  execute_process(COMMAND gzip -9nf "${f}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "debian-layout: gzip ${f} failed")
  endif()
endforeach()
