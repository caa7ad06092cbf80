# cmake -D MANIFESTE=<manifest .tsv> -D SORTIE=<.cpp> -D TABLE=<identifier> -P QlRessourcesProgramme.cmake
# Writes a C++ source holding the resources a manifest lists, one line
# "<name> TAB <file>" (the file relative to the manifest's folder; comments
# "#" and blank lines aside; a file "<genere>/<path>" is <path> under the
# folder GENERE, where the build generates it), and registering their table when the program
# starts (framework/ressources/RessourcesProgramme.h). Names are ASCII
# letters, digits and "_.-/", unique without regard to case; a line that is
# not so, or a file that cannot be read, stops the build, naming the line.
# The bytes are written as hexadecimal array literals, 32 to a line.
cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)
file(STRINGS "${MANIFESTE}" lignes ENCODING UTF-8)
get_filename_component(dossier "${MANIFESTE}" DIRECTORY)
get_filename_component(nom_manifeste "${MANIFESTE}" NAME)
set(contenu "// Generated from ${nom_manifeste} by cmake/QlRessourcesProgramme.cmake: do not edit.\n")
string(APPEND contenu "#include <cstdint>\n\n#include \"framework/ressources/RessourcesProgramme.h\"\n\n")
string(APPEND contenu "namespace ql {\nnamespace {\n\n")
string(REPEAT "[0-9a-f]" 64 trente_deux_octets)
set(numero 0)
set(entrees "")
set(cles "")
set(indice 0)
foreach(ligne IN LISTS lignes)
  math(EXPR numero "${numero} + 1")
  if(ligne MATCHES "^[ \t]*(#.*)?$")
    continue()
  endif()
  if(NOT ligne MATCHES "^([A-Za-z0-9_./-]+)\t([^\t]+)$")
    message(FATAL_ERROR "${MANIFESTE}:${numero}: expected <name> TAB <file>: ${ligne}")
  endif()
  set(nom "${CMAKE_MATCH_1}")
  set(fichier "${CMAKE_MATCH_2}")
  if(fichier MATCHES "^<genere>/(.+)$")
    set(chemin "${GENERE}/${CMAKE_MATCH_1}")
  else()
    set(chemin "${dossier}/${fichier}")
  endif()
  string(TOUPPER "${nom}" cle)
  if(cle IN_LIST cles)
    message(FATAL_ERROR "${MANIFESTE}:${numero}: the name ${nom} is listed twice")
  endif()
  list(APPEND cles "${cle}")
  if(NOT EXISTS "${chemin}" OR IS_DIRECTORY "${chemin}")
    message(FATAL_ERROR "${MANIFESTE}:${numero}: no file ${chemin}")
  endif()
  file(READ "${chemin}" hexa HEX)
  string(LENGTH "${hexa}" longueur)
  math(EXPR taille "${longueur} / 2")
  string(REGEX REPLACE "(${trente_deux_octets})" "\\1\n" hexa "${hexa}")
  # Through a mark: a replacement starting with "0x" comes out garbled.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "X\\1," hexa "${hexa}")
  string(REPLACE "X" "0x" hexa "${hexa}")
  # An empty file still gets an array (C++ has none of size 0); its span is
  # empty.
  if(taille EQUAL 0)
    set(hexa "0x00,")
  endif()
  string(APPEND contenu "// ${nom}: ${fichier}\nconstexpr uint8_t kRessource${indice}[] = {\n${hexa}\n};\n\n")
  string(APPEND entrees "    {\"${nom}\", std::span<const uint8_t>(kRessource${indice}, ${taille})},\n")
  math(EXPR indice "${indice} + 1")
endforeach()
if(indice EQUAL 0)
  message(FATAL_ERROR "${MANIFESTE}: no resource listed")
endif()
string(APPEND contenu "constexpr TypeRessourceProgramme kRessources${TABLE}[] = {\n${entrees}};\n\n")
string(APPEND contenu "const TInscriptionRessourcesProgramme InscriptionRessources${TABLE}(kRessources${TABLE});\n\n")
string(APPEND contenu "}  // namespace\n}  // namespace ql\n")
# Written through a temporary file and copied only when it changes, so that
# a manifest touched without change rebuilds nothing.
file(WRITE "${SORTIE}.tmp" "${contenu}")
file(COPY_FILE "${SORTIE}.tmp" "${SORTIE}" ONLY_IF_DIFFERENT)
file(REMOVE "${SORTIE}.tmp")
