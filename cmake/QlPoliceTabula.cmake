# cmake -D PYTHON=<python3 with fontTools> -D SCRIPT=<GenererPoliceTabula.py> -D TABLE=<glyph table .tsv>
#       -D CONTOURS=<own outlines .txt> -D FONTAWESOME=<.ttf> -D SORTIE=<.ttf> -P QlPoliceTabula.cmake
# Builds the icon font "Tabula-Font" (gui/police/GenererPoliceTabula.py) into
# SORTIE, through a temporary file copied only when its bytes change.
execute_process(COMMAND "${PYTHON}" "${SCRIPT}" "${TABLE}" "${CONTOURS}" "${FONTAWESOME}" "${SORTIE}.tmp"
                RESULT_VARIABLE statut OUTPUT_VARIABLE sortie ERROR_VARIABLE erreurs)
if(NOT statut EQUAL 0)
  file(REMOVE "${SORTIE}.tmp")
  message(FATAL_ERROR "The icon font could not be built (${statut}):\n${sortie}${erreurs}")
endif()
file(COPY_FILE "${SORTIE}.tmp" "${SORTIE}" ONLY_IF_DIFFERENT)
file(REMOVE "${SORTIE}.tmp")
