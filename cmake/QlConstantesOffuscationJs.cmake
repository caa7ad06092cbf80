# Writes the constants of the obfuscation keystream for the browser console's
# port of it (web/wwwroot/AdministrationControleur/ts/Offuscation.ts), read
# from the C++ source that defines them, so that both sides always agree:
#   cmake -D SOURCE=<Type_ValeursOffusquees.cpp> -D SORTIE_JS=<file.js> -D SORTIE_DTS=<file.d.ts>
#         -P QlConstantesOffuscationJs.cmake
# The script module is CommonJS with CR LF line ends, as the console's
# scripts; the declaration types it for the compiler. A constant that cannot
# be found fails the build with its name.
file(READ "${SOURCE}" texte)
function(ql_constante_offuscation nom motif sortie)
  string(REGEX MATCH "${motif}" trouve "${texte}")
  if(NOT trouve)
    message(FATAL_ERROR "${SOURCE}: the constant ${nom} of the obfuscation keystream is not found "
                        "in the form this script reads (${motif})")
  endif()
  set(${sortie} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
ql_constante_offuscation(kEtatInitialFluxOffuscation
  "kEtatInitialFluxOffuscation = {(0x[0-9A-Fa-f]+, 0x[0-9A-Fa-f]+, 0x[0-9A-Fa-f]+, 0x[0-9A-Fa-f]+)}" etat)
ql_constante_offuscation(kTailleTableMelange "kTailleTableMelange = ([0-9]+);" table)
ql_constante_offuscation(kTailleSelOffuscation "kTailleSelOffuscation = ([0-9]+);" sel)
ql_constante_offuscation(kTailleBlocOffuscation "kTailleBlocOffuscation = ([0-9]+);" bloc)
string(ASCII 13 cr)
set(fin "${cr}\n")
set(js "\"use strict\";${fin}")
string(APPEND js "// Written by the build from ${SOURCE}: do not edit.${fin}")
string(APPEND js "Object.defineProperty(exports, \"__esModule\", { value: true });${fin}")
string(APPEND js "exports.EtatInitialFlux = [${etat}];${fin}")
string(APPEND js "exports.TailleTableMelange = ${table};${fin}")
string(APPEND js "exports.TailleSel = ${sel};${fin}")
string(APPEND js "exports.TailleBloc = ${bloc};${fin}")
set(dts "// Written by the build: the constants of the obfuscation keystream.\n")
string(APPEND dts "export declare const EtatInitialFlux: readonly number[];\n")
string(APPEND dts "export declare const TailleTableMelange: number;\n")
string(APPEND dts "export declare const TailleSel: number;\n")
string(APPEND dts "export declare const TailleBloc: number;\n")
foreach(paire IN ITEMS "SORTIE_JS;js" "SORTIE_DTS;dts")
  list(GET paire 0 variable)
  list(GET paire 1 contenu)
  set(ancien "")
  if(EXISTS "${${variable}}")
    file(READ "${${variable}}" ancien)
  endif()
  if(NOT ancien STREQUAL "${${contenu}}")
    file(WRITE "${${variable}}" "${${contenu}}")
  endif()
endforeach()
