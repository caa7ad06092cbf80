# The French catalogue of each program: the language module that the start-up
# check needs beside the executable (framework/application/ChangementDeLangue.h),
# generated at build time from the resource-string declarations of the
# libraries of QL_BIBLIOTHEQUES_TEXTES (set in the root CMakeLists.txt) by
# tools/GenerateurCatalogueFrancais.cpp, which links them all whole.

find_program(QL_MSGFMT msgfmt REQUIRED)

# ql_temoins_textes(<variable> <library>...): sets <variable> to one
# "<library>=<key>" for each library: the first resource string declared in
# its sources, in path order. The generator checks that each one registered,
# which fails when a library is linked in part.
function(ql_temoins_textes variable)
  set(temoins)
  foreach(bibliotheque IN LISTS ARGN)
    get_target_property(dossier ${bibliotheque} SOURCE_DIR)
    file(GLOB_RECURSE sources ${dossier}/*.h ${dossier}/*.cpp)
    list(SORT sources)
    set(cle)
    foreach(source IN LISTS sources)
      file(STRINGS ${source} declarations REGEX "^[ \t]*QL_RESOURCESTRING\\([A-Za-z0-9_]+_RS_")
      if(declarations)
        list(GET declarations 0 declaration)
        string(REGEX MATCH "QL_RESOURCESTRING\\(([A-Za-z0-9_]+)" declaration "${declaration}")
        set(cle ${CMAKE_MATCH_1})
        # A renamed witness takes a new configuration to be found again.
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
        break()
      endif()
    endforeach()
    if(NOT cle)
      message(FATAL_ERROR "ql_temoins_textes: ${bibliotheque} declares no resource string: "
                          "leave it out of QL_BIBLIOTHEQUES_TEXTES")
    endif()
    list(APPEND temoins ${bibliotheque}=${cle})
  endforeach()
  set(${variable} ${temoins} PARENT_SCOPE)
endfunction()

# ql_catalogue_francais(<program> [DESTINATION <folder>] [COMPONENT <name>] [EXCLUDE_FROM_ALL])
# Called by each program executable, after ql_note_version (the catalogue
# carries the program's version, which the module check compares). The
# target catalogue_francais_<program>, built with the project and before the
# program, writes into <build>/catalogue/<program>/:
#   <name>.po   every declared key with its identifier and French text
#   <name>.mo   msgfmt's catalogue of it, checked to hold every declared key
#   <name>.lng  its description, naming <name>.mo
# (<name>: the executable's file name without extension) and copies the .mo
# and the .lng beside the program, where the start-up check looks for them.
# Installing puts both into DESTINATION (default bin, where the program is
# installed), with the COMPONENT and EXCLUDE_FROM_ALL of the program's own
# install rule.
function(ql_catalogue_francais cible)
  cmake_parse_arguments(ARG "EXCLUDE_FROM_ALL" "DESTINATION;COMPONENT" "" ${ARGN})
  if(NOT ARG_DESTINATION)
    set(ARG_DESTINATION bin)
  endif()
  get_target_property(nom ${cible} OUTPUT_NAME)
  if(NOT nom)
    set(nom ${cible})
  endif()
  # The ".lng" file is the executable's name with its extension changed.
  get_filename_component(nom ${nom} NAME_WLE)
  get_target_property(dossier_programme ${cible} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT dossier_programme)
    get_target_property(dossier_programme ${cible} BINARY_DIR)
  endif()

  set(dossier ${CMAKE_BINARY_DIR}/catalogue/${cible})
  set(po ${dossier}/${nom}.po)
  set(mo ${dossier}/${nom}.mo)
  set(lng ${dossier}/${nom}.lng)
  add_custom_command(
    OUTPUT ${po} ${mo} ${lng} ${dossier_programme}/${nom}.mo ${dossier_programme}/${nom}.lng
    COMMAND generateur_catalogue_francais ecrire ${po} ${lng} ${nom}.mo
            $<TARGET_PROPERTY:${cible},QL_VERSION>
            $<TARGET_PROPERTY:generateur_catalogue_francais,QL_TEMOINS_TEXTES>
    COMMAND ${QL_MSGFMT} -o ${mo} ${po}
    COMMAND generateur_catalogue_francais verifier ${mo}
    COMMAND ${CMAKE_COMMAND} -E copy ${mo} ${lng} ${dossier_programme}
    DEPENDS generateur_catalogue_francais
    COMMENT "Generating the French catalogue of ${cible}"
    COMMAND_EXPAND_LISTS
    VERBATIM)
  add_custom_target(catalogue_francais_${cible} ALL
    DEPENDS ${dossier_programme}/${nom}.mo ${dossier_programme}/${nom}.lng)
  add_dependencies(${cible} catalogue_francais_${cible})

  set(options DESTINATION ${ARG_DESTINATION})
  if(ARG_COMPONENT)
    list(APPEND options COMPONENT ${ARG_COMPONENT})
  endif()
  if(ARG_EXCLUDE_FROM_ALL)
    list(APPEND options EXCLUDE_FROM_ALL)
  endif()
  install(FILES ${mo} ${lng} ${options})
endfunction()
