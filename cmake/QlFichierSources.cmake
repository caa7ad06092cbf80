# ql_fichier_sources(<program> <library>...): writes beside the program its
# project file "<program>.sources", one line per source and header path of
# the libraries it links (framework/programme/ResolutionUnites.h reads it).
# The paths go into that file only, never onto a compile line.
function(ql_fichier_sources programme)
  set(lignes "")
  foreach(bibliotheque ${ARGN})
    file(GLOB_RECURSE fichiers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${bibliotheque}/*.h
         ${PROJECT_SOURCE_DIR}/${bibliotheque}/*.cpp)
    list(SORT fichiers)
    foreach(fichier ${fichiers})
      string(APPEND lignes "${fichier}\n")
    endforeach()
  endforeach()
  file(GENERATE OUTPUT $<TARGET_FILE_DIR:${programme}>/${programme}.sources CONTENT "${lignes}")
endfunction()
