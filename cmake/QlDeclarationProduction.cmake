# The production form of a web project, made at build time from its
# development declaration by tools/GenerateurDeclarationProduction.cpp.
#
# ql_declaration_production(<target> PROJET <folder> DECLARATION <file> INSTANCE <instance> [SORTIE <folder>])
# The target <target> runs the generator in the project folder PROJET on its
# development declaration DECLARATION (relative to PROJET, like every path
# the declaration names) and writes into SORTIE (default <build>/web/genere):
#   declarationProjets_<instance>.json  the production declaration
#   ressources_<instance>.tsv           the manifest of the resources to embed
#                                       (ql_ressources_programme's format)
#   <instance>/                         the files, as they are served
# The generator's depfile names the declaration and every file and folder its
# scan registered, so that changing, adding or removing a source runs it
# again. The target's properties QL_DECLARATION_PRODUCTION and
# QL_MANIFESTE_PRODUCTION give the declaration's and the manifest's paths.
function(ql_declaration_production cible)
  cmake_parse_arguments(ARG "" "PROJET;DECLARATION;INSTANCE;SORTIE" "" ${ARGN})
  if(NOT ARG_PROJET OR NOT ARG_DECLARATION OR NOT ARG_INSTANCE)
    message(FATAL_ERROR "ql_declaration_production(${cible}): PROJET, DECLARATION and INSTANCE are required")
  endif()
  if(NOT ARG_SORTIE)
    set(ARG_SORTIE ${CMAKE_BINARY_DIR}/web/genere)
  endif()
  get_filename_component(projet ${ARG_PROJET} ABSOLUTE)
  set(declaration ${ARG_SORTIE}/declarationProjets_${ARG_INSTANCE}.json)
  set(manifeste ${ARG_SORTIE}/ressources_${ARG_INSTANCE}.tsv)
  set(depfile ${CMAKE_CURRENT_BINARY_DIR}/${cible}.d)
  add_custom_command(
    OUTPUT ${declaration}
    BYPRODUCTS ${manifeste}
    COMMAND generateur_declaration_production ${projet} ${ARG_DECLARATION} ${ARG_INSTANCE} ${ARG_SORTIE} ${depfile}
    DEPENDS generateur_declaration_production ${projet}/${ARG_DECLARATION}
    DEPFILE ${depfile}
    COMMENT "Writing the production declaration ${ARG_INSTANCE}"
    VERBATIM)
  add_custom_target(${cible} DEPENDS ${declaration})
  set_target_properties(${cible} PROPERTIES QL_DECLARATION_PRODUCTION ${declaration}
                                            QL_MANIFESTE_PRODUCTION ${manifeste})
endfunction()

# ql_ressources_declaration_production(<library> <step target>)
# Embeds into <library> everything the step <target> of
# ql_declaration_production writes, the declaration included, as program
# resources (framework/ressources/RessourcesProgramme.h) named by the
# manifest: the source cmake/QlRessourcesProgramme.cmake generates from the
# manifest under <build>/<library>/genere/<library>/ is made again each time
# the step runs, since the step always rewrites the declaration. Any build
# step that writes a manifest is embedded the same way when its target
# gives the two properties: the file it always rewrites as
# QL_DECLARATION_PRODUCTION and its manifest as QL_MANIFESTE_PRODUCTION (the
# WSDL templates of controller/CMakeLists.txt).
function(ql_ressources_declaration_production bibliotheque etape)
  get_target_property(declaration ${etape} QL_DECLARATION_PRODUCTION)
  get_target_property(manifeste ${etape} QL_MANIFESTE_PRODUCTION)
  set(sortie ${CMAKE_CURRENT_BINARY_DIR}/genere/${bibliotheque}/RessourcesProgramme_${etape}.cpp)
  add_custom_command(
    OUTPUT ${sortie}
    COMMAND ${CMAKE_COMMAND} -D MANIFESTE=${manifeste} -D SORTIE=${sortie} -D TABLE=${etape}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/QlRessourcesProgramme.cmake
    DEPENDS ${declaration} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/QlRessourcesProgramme.cmake
    COMMENT "Embedding the production form of ${etape} into ${bibliotheque}"
    VERBATIM)
  # Alone in its unit, as the resources of ql_ressources_programme.
  set_source_files_properties(${sortie} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  target_sources(${bibliotheque} PRIVATE ${sortie})
  add_dependencies(${bibliotheque} ${etape})
endfunction()
