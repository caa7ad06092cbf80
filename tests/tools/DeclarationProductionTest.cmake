# The build step of a web project's production form in a build of its own,
# run as a CTest entry (tests/tools/CMakeLists.txt):
#   cmake -D GENERATEUR=<generator> -D SOURCES=<source root> -D PROJET=<fixture project>
#         -D TRAVAIL=<empty work folder> -P DeclarationProductionTest.cmake
# A copy of the fixture project is built by a small CMake project calling
# ql_declaration_production (cmake/QlDeclarationProduction.cmake) with Ninja:
# a build with nothing changed runs nothing; touching a scanned source, adding
# a file to a source folder or changing the declaration runs the step again;
# touching a file outside the project does not.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${TRAVAIL})
file(MAKE_DIRECTORY ${TRAVAIL})
file(COPY ${PROJET}/ DESTINATION ${TRAVAIL}/projet)
file(WRITE ${TRAVAIL}/ailleurs.js "// Outside the project.\n")
file(WRITE ${TRAVAIL}/essai/CMakeLists.txt
     "cmake_minimum_required(VERSION 3.25)\n"
     "project(EssaiDeclarationProduction NONE)\n"
     "add_executable(generateur_declaration_production IMPORTED)\n"
     "set_target_properties(generateur_declaration_production PROPERTIES IMPORTED_LOCATION [==[${GENERATEUR}]==])\n"
     "include([==[${SOURCES}/cmake/QlDeclarationProduction.cmake]==])\n"
     "ql_declaration_production(essai PROJET [==[${TRAVAIL}/projet]==] DECLARATION Declaration/main.xml\n"
     "                          INSTANCE Essai SORTIE [==[${TRAVAIL}/genere]==])\n")

set(kEtape "Writing the production declaration Essai")

# construire(<what> <expected: "etape" or "rien">): builds the target and
# checks whether the step ran.
function(construire quoi attendu)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${TRAVAIL}/construction --target essai
                  RESULT_VARIABLE statut OUTPUT_VARIABLE sortie ERROR_VARIABLE erreurs)
  if(NOT statut EQUAL 0)
    message(FATAL_ERROR "${quoi}: the build failed (${statut}):\n${sortie}${erreurs}")
  endif()
  string(FIND "${sortie}" "${kEtape}" position)
  if(attendu STREQUAL "etape" AND position EQUAL -1)
    message(FATAL_ERROR "${quoi}: the step did not run:\n${sortie}")
  elseif(attendu STREQUAL "rien" AND NOT position EQUAL -1)
    message(FATAL_ERROR "${quoi}: the step ran:\n${sortie}")
  endif()
  # A file changed right after the build could get its outputs' time stamp
  # (the file system's clock moves by ticks of a few milliseconds), which
  # Ninja takes for unchanged: the next change comes on a later tick.
  execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.05)
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} -S ${TRAVAIL}/essai -B ${TRAVAIL}/construction -G Ninja
                RESULT_VARIABLE statut OUTPUT_VARIABLE sortie ERROR_VARIABLE erreurs)
if(NOT statut EQUAL 0)
  message(FATAL_ERROR "configuring: ${statut}\n${sortie}${erreurs}")
endif()

construire("the first build" etape)
foreach(fichier declarationProjets_Essai.json ressources_Essai.tsv Essai/WEB_BUREAU_JS)
  if(NOT EXISTS ${TRAVAIL}/genere/${fichier})
    message(FATAL_ERROR "the step did not write ${fichier}")
  endif()
endforeach()
construire("a build with nothing changed" rien)

file(TOUCH ${TRAVAIL}/ailleurs.js)
construire("a file outside the project touched" rien)

file(TOUCH ${TRAVAIL}/projet/src1/graphe+lib.js)
construire("a scanned script touched" etape)
construire("the build after it" rien)

file(WRITE ${TRAVAIL}/projet/src2/nouveau.js "module.exports = {};\n")
construire("a file added to a source folder" etape)

file(READ ${TRAVAIL}/projet/Declaration/main.xml declaration)
string(REPLACE "<require>tablette.js</require>" "<require>tablette.js</require><require>nouveau.js</require>"
       declaration "${declaration}")
file(WRITE ${TRAVAIL}/projet/Declaration/main.xml "${declaration}")
file(TOUCH ${TRAVAIL}/projet/Declaration/main.xml)
construire("the declaration changed" etape)
file(READ ${TRAVAIL}/genere/ressources_Essai.tsv manifeste)
if(NOT manifeste MATCHES "\nWEB_NOUVEAU_JS\tEssai/WEB_NOUVEAU_JS\n")
  message(FATAL_ERROR "the added file is not in the manifest:\n${manifeste}")
endif()
