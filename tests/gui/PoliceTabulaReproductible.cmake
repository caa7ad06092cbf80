# cmake -D PYTHON=... -D SCRIPT=... -D TABLE=... -D CONTOURS=... -D FONTAWESOME=... -D CONSTRUITE=<the built .ttf>
#       -D DOSSIER=<scratch folder> -P PoliceTabulaReproductible.cmake
# Builds the icon font twice, a second apart, and fails unless both and the
# font of the build have the same bytes.
file(REMOVE_RECURSE "${DOSSIER}")
file(MAKE_DIRECTORY "${DOSSIER}")
foreach(essai 1 2)
  execute_process(COMMAND "${PYTHON}" "${SCRIPT}" "${TABLE}" "${CONTOURS}" "${FONTAWESOME}" "${DOSSIER}/${essai}.ttf"
                  RESULT_VARIABLE statut)
  if(NOT statut EQUAL 0)
    message(FATAL_ERROR "build ${essai} of the icon font failed (${statut})")
  endif()
  if(essai EQUAL 1)
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1)
  endif()
endforeach()
foreach(autre "${DOSSIER}/2.ttf" "${CONSTRUITE}")
  file(SHA256 "${DOSSIER}/1.ttf" premiere)
  file(SHA256 "${autre}" seconde)
  if(NOT premiere STREQUAL seconde)
    message(FATAL_ERROR "${autre} differs from another build of the icon font")
  endif()
endforeach()
file(REMOVE_RECURSE "${DOSSIER}")
message(STATUS "two builds of the icon font give the same bytes")
