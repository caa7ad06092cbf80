# The controller's own web console (web/wwwroot/AdministrationControleur/),
# included by controller/CMakeLists.txt. Everything the build makes goes to
# the tree "wwwroot/AdministrationControleur" beside the program in the build
# tree, never into the sources:
#   Declaration/main.xml            the development declaration of the project
#                                   "WebAdminControleur", and
#   Declaration/testsMochaControleur.xml  that of the browser test harness
#                                   pages, both made from their templates with
#                                   absolute source paths (the sources' js/
#                                   and css/ folders, genere/, out/ts/), the
#                                   compiler and the tsconfig;
#   tsconfig.json                   the compiler's project: the sources' ts/
#                                   into out/ts/, CommonJS modules importing
#                                   each other by bare names;
#   genere/Constantes*.js           the constants shared with the controller
#                                   (the obfuscation keystream's, the SOAP
#                                   services' namespace), read from the C++
#                                   sources (types/ holds their typing);
#   out/ts/                         the compiled modules.
# The production step (cmake/QlDeclarationProduction.cmake) turns the project
# into the declaration and files the program embeds; in debug mode the
# program serves the same tree as its debug project.
set(QL_CONSOLE_SOURCES ${PROJECT_SOURCE_DIR}/web/wwwroot/AdministrationControleur)
set(QL_CONSOLE_ARBRE ${CMAKE_CURRENT_BINARY_DIR}/wwwroot/AdministrationControleur)
# The compiler of the npm package typescript, pinned in the root's
# package-lock.json (scripts/commun.sh, ql_installer_modules_node).
set(QL_TSC ${PROJECT_SOURCE_DIR}/node_modules/.bin/tsc CACHE FILEPATH "The TypeScript compiler of the web console")

# Absolute paths with the "\" separators the declarations use.
string(REPLACE "/" "\\" QL_CONSOLE_CHEMIN_JS "${QL_CONSOLE_SOURCES}/js")
string(REPLACE "/" "\\" QL_CONSOLE_CHEMIN_CSS "${QL_CONSOLE_SOURCES}/css")
string(REPLACE "/" "\\" QL_CONSOLE_CHEMIN_GENERE "${QL_CONSOLE_ARBRE}/genere")
string(REPLACE "/" "\\" QL_CONSOLE_CHEMIN_OUT_TS "${QL_CONSOLE_ARBRE}/out/ts")
string(REPLACE "/" "\\" QL_CONSOLE_TSCONFIG "${QL_CONSOLE_ARBRE}/tsconfig.json")
string(REPLACE "/" "\\" QL_CONSOLE_COMPILATEUR "${QL_TSC}")
configure_file(${QL_CONSOLE_SOURCES}/Declaration/main.xml.in ${QL_CONSOLE_ARBRE}/Declaration/main.xml @ONLY)
configure_file(${QL_CONSOLE_SOURCES}/Declaration/testsMochaControleur.xml.in
               ${QL_CONSOLE_ARBRE}/Declaration/testsMochaControleur.xml @ONLY)
configure_file(${QL_CONSOLE_SOURCES}/tsconfig.json.in ${QL_CONSOLE_ARBRE}/tsconfig.json @ONLY)

set(QL_CONSOLE_CONSTANTES_JS ${QL_CONSOLE_ARBRE}/genere/ConstantesOffuscation.js
                             ${QL_CONSOLE_ARBRE}/genere/ConstantesSoap.js)
set(QL_CONSOLE_CONSTANTES_DTS ${QL_CONSOLE_ARBRE}/types/ConstantesOffuscation.d.ts
                              ${QL_CONSOLE_ARBRE}/types/ConstantesSoap.d.ts)
set(source_offuscation ${PROJECT_SOURCE_DIR}/framework/texte/Type_ValeursOffusquees.cpp)
set(source_soap ${PROJECT_SOURCE_DIR}/controller/soap/ServicesSoapControleur.h)
add_custom_command(
  OUTPUT ${QL_CONSOLE_CONSTANTES_JS} ${QL_CONSOLE_CONSTANTES_DTS}
  COMMAND ${CMAKE_COMMAND} -D SOURCE_OFFUSCATION=${source_offuscation} -D SOURCE_SOAP=${source_soap}
          -D SORTIE=${QL_CONSOLE_ARBRE}/genere -D SORTIE_TYPES=${QL_CONSOLE_ARBRE}/types
          -P ${PROJECT_SOURCE_DIR}/cmake/QlConstantesConsoleJs.cmake
  DEPENDS ${source_offuscation} ${source_soap} ${PROJECT_SOURCE_DIR}/cmake/QlConstantesConsoleJs.cmake
  COMMENT "Writing the constants the web console shares with the controller"
  VERBATIM)

file(GLOB QL_CONSOLE_TS CONFIGURE_DEPENDS ${QL_CONSOLE_SOURCES}/ts/*.ts)
set(temoin ${CMAKE_CURRENT_BINARY_DIR}/console_typescript.temoin)
add_custom_command(
  OUTPUT ${temoin}
  COMMAND ${CMAKE_COMMAND} -D TSC=${QL_TSC} -D TSCONFIG=${QL_CONSOLE_ARBRE}/tsconfig.json -D TEMOIN=${temoin}
          -P ${PROJECT_SOURCE_DIR}/cmake/QlCompilerTypeScript.cmake
  DEPENDS ${QL_CONSOLE_TS} ${QL_CONSOLE_ARBRE}/tsconfig.json ${QL_CONSOLE_CONSTANTES_DTS}
          ${PROJECT_SOURCE_DIR}/cmake/QlCompilerTypeScript.cmake
  COMMENT "Compiling the web console's TypeScript"
  VERBATIM)
add_custom_target(console_typescript DEPENDS ${temoin} ${QL_CONSOLE_CONSTANTES_JS})

ql_declaration_production(console_web_production PROJET ${QL_CONSOLE_ARBRE} DECLARATION Declaration/main.xml
                          INSTANCE WebAdminControleur SORTIE ${CMAKE_CURRENT_BINARY_DIR}/genere/web)
add_dependencies(console_web_production console_typescript)
