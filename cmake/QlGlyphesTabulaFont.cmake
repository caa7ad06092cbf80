# cmake -D ENTREE=<glyph table .tsv> -D SORTIE=<.inc> -P QlGlyphesTabulaFont.cmake
# Writes the icon font's glyph table as one line per glyph,
#   QL_GLYPHE_TABULA_FONT(<name>, 0x<code>)
# in the order of the file, for the includer to define the macro. A line
# that is not "<name> TAB <four hex digits> TAB fa|propre" (comments "#"
# and blank lines aside) stops the build, naming the line.
file(STRINGS "${ENTREE}" lignes ENCODING UTF-8)
get_filename_component(nom_entree "${ENTREE}" NAME)
set(contenu "// Generated from ${nom_entree} by cmake/QlGlyphesTabulaFont.cmake: do not edit.\n")
set(numero 0)
foreach(ligne IN LISTS lignes)
  math(EXPR numero "${numero} + 1")
  if(ligne MATCHES "^[ \t]*(#.*)?$")
    continue()
  endif()
  if(NOT ligne MATCHES "^([A-Za-z0-9_]+)\t([0-9A-F][0-9A-F][0-9A-F][0-9A-F])\t(fa|propre)$")
    message(FATAL_ERROR "${ENTREE}:${numero}: expected <name> TAB <four hex digits> TAB fa|propre: ${ligne}")
  endif()
  string(APPEND contenu "QL_GLYPHE_TABULA_FONT(${CMAKE_MATCH_1}, 0x${CMAKE_MATCH_2})\n")
endforeach()
# Rewritten only when it changes, so that a touched table rebuilds nothing.
file(CONFIGURE OUTPUT "${SORTIE}" CONTENT "${contenu}" @ONLY)
