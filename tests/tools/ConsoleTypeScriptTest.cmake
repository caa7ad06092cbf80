# The build steps of the web console's TypeScript (cmake -P, as the build
# runs them):
# - QlCompilerTypeScript.cmake without the compiler fails, saying what to
#   install, and touches no stamp;
# - QlConstantesConsoleJs.cmake writes the constants as the C++ sources
#   state them, and fails naming a constant it cannot find.
#   cmake -D SOURCES=<source root> -D TRAVAIL=<work folder> -P ConsoleTypeScriptTest.cmake
file(REMOVE_RECURSE ${TRAVAIL})
file(MAKE_DIRECTORY ${TRAVAIL})


execute_process(COMMAND ${CMAKE_COMMAND} -D TSC=${TRAVAIL}/absent/tsc -D TSCONFIG=${TRAVAIL}/tsconfig.json
                        -D TEMOIN=${TRAVAIL}/temoin -P ${SOURCES}/cmake/QlCompilerTypeScript.cmake
                RESULT_VARIABLE code ERROR_VARIABLE erreur)
if(NOT (NOT code EQUAL 0))
  message(FATAL_ERROR "a missing compiler did not fail the step")
endif()
string(FIND "${erreur}" "ql_installer_modules_node" trouve)
if(NOT (trouve GREATER -1))
  message(FATAL_ERROR "the failure does not say what to install: ${erreur}")
endif()
if(NOT (NOT EXISTS ${TRAVAIL}/temoin))
  message(FATAL_ERROR "the stamp was touched without a compiler")
endif()

file(WRITE ${TRAVAIL}/source.cpp
     "constexpr size_t kTailleSelOffuscation = 4;\nconstexpr size_t kTailleBlocOffuscation = 16;\n"
     "constexpr size_t kTailleTableMelange = 32;\n"
     "constexpr std::array<uint16_t, 4> kEtatInitialFluxOffuscation = {0x0001, 0xABCD, 0x1234, 0xFFFF};\n")
file(WRITE ${TRAVAIL}/soap.h "inline constexpr char16_t kEspaceDeNomsServicesSoap[] = u\"urn:essai\";\n"
     "inline constexpr char16_t kPrefixeActionSoapServices[] = u\"urn:Prefixe\";\n")
execute_process(COMMAND ${CMAKE_COMMAND} -D SOURCE_OFFUSCATION=${TRAVAIL}/source.cpp -D SOURCE_SOAP=${TRAVAIL}/soap.h
                        -D SORTIE=${TRAVAIL} -D SORTIE_TYPES=${TRAVAIL} -P ${SOURCES}/cmake/QlConstantesConsoleJs.cmake
                RESULT_VARIABLE code ERROR_VARIABLE erreur)
if(NOT (code EQUAL 0))
  message(FATAL_ERROR "the constants were not written: ${erreur}")
endif()
file(READ ${TRAVAIL}/ConstantesOffuscation.js js)
file(READ ${TRAVAIL}/ConstantesSoap.js soap)
string(FIND "${soap}" "exports.EspaceDeNomsServices = \"urn:essai\";" trouve)
if(NOT (trouve GREATER -1))
  message(FATAL_ERROR "the namespace is missing from ${soap}")
endif()
foreach(attendu "exports.EtatInitialFlux = [0x0001, 0xABCD, 0x1234, 0xFFFF];" "exports.TailleTableMelange = 32;"
                "exports.TailleSel = 4;" "exports.TailleBloc = 16;")
  string(FIND "${js}" "${attendu}" trouve)
  if(NOT (trouve GREATER -1))
  message(FATAL_ERROR "${attendu} missing from ${js}")
endif()
endforeach()

file(WRITE ${TRAVAIL}/source.cpp "constexpr size_t kTailleTableMelange = 32;\n")
execute_process(COMMAND ${CMAKE_COMMAND} -D SOURCE_OFFUSCATION=${TRAVAIL}/source.cpp -D SOURCE_SOAP=${TRAVAIL}/soap.h
                        -D SORTIE=${TRAVAIL} -D SORTIE_TYPES=${TRAVAIL} -P ${SOURCES}/cmake/QlConstantesConsoleJs.cmake
                RESULT_VARIABLE code ERROR_VARIABLE erreur)
if(NOT (NOT code EQUAL 0))
  message(FATAL_ERROR "a source without the state words did not fail the step")
endif()
string(FIND "${erreur}" "kEtatInitialFluxOffuscation" trouve)
if(NOT (trouve GREATER -1))
  message(FATAL_ERROR "the failure does not name the constant: ${erreur}")
endif()
