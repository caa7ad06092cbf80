# Writes the constants the browser console shares with the controller, read
# from the C++ sources that define them, so that both sides always agree:
# - ConstantesOffuscation: the obfuscation keystream's state words, shuffle
#   table, salt and block sizes (SOURCE_OFFUSCATION,
#   framework/texte/Type_ValeursOffusquees.cpp), for the console's port of
#   it (web/wwwroot/AdministrationControleur/ts/Offuscation.ts);
# - ConstantesSoap: the SOAP services' namespace and action prefix
#   (SOURCE_SOAP, controller/soap/ServicesSoapControleur.h).
#   cmake -D SOURCE_OFFUSCATION=<file> -D SOURCE_SOAP=<file> -D SORTIE=<folder of the modules>
#         -D SORTIE_TYPES=<folder of their declarations> -P QlConstantesConsoleJs.cmake
# The script modules are CommonJS with CR LF line ends, as the console's
# scripts; the declarations type them for the compiler. A file is written
# only when its text changes. A constant that cannot be found fails the
# build with its name.
string(ASCII 13 cr)
set(fin "${cr}\n")

function(ql_constante_console source nom motif sortie)
  file(READ "${source}" texte)
  string(REGEX MATCH "${motif}" trouve "${texte}")
  if(NOT trouve)
    message(FATAL_ERROR "${source}: the constant ${nom} shared with the web console is not found "
                        "in the form this script reads (${motif})")
  endif()
  set(${sortie} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

function(ql_ecrire_si_different fichier contenu)
  set(ancien "")
  if(EXISTS "${fichier}")
    file(READ "${fichier}" ancien)
  endif()
  if(NOT ancien STREQUAL contenu)
    file(WRITE "${fichier}" "${contenu}")
  endif()
endfunction()

# A module of exports "name = value" (values written as given) and its
# declaration ("name: type").
function(ql_module_constantes nom source)
  # The source's name only: the module is the same whatever the build's
  # folder.
  get_filename_component(source "${source}" NAME)
  set(js "\"use strict\";${fin}// Written by the build from ${source}: do not edit.${fin}")
  string(APPEND js "Object.defineProperty(exports, \"__esModule\", { value: true });${fin}")
  set(dts "// Written by the build from ${source}: do not edit.\n")
  foreach(entree IN LISTS ARGN)
    string(REPLACE "|" ";" parties "${entree}")
    list(GET parties 0 constante)
    list(GET parties 1 type)
    list(GET parties 2 valeur)
    string(APPEND js "exports.${constante} = ${valeur};${fin}")
    string(APPEND dts "export declare const ${constante}: ${type};\n")
  endforeach()
  ql_ecrire_si_different("${SORTIE}/${nom}.js" "${js}")
  ql_ecrire_si_different("${SORTIE_TYPES}/${nom}.d.ts" "${dts}")
endfunction()

ql_constante_console("${SOURCE_OFFUSCATION}" kEtatInitialFluxOffuscation
  "kEtatInitialFluxOffuscation = {(0x[0-9A-Fa-f]+, 0x[0-9A-Fa-f]+, 0x[0-9A-Fa-f]+, 0x[0-9A-Fa-f]+)}" etat)
ql_constante_console("${SOURCE_OFFUSCATION}" kTailleTableMelange "kTailleTableMelange = ([0-9]+);" table)
ql_constante_console("${SOURCE_OFFUSCATION}" kTailleSelOffuscation "kTailleSelOffuscation = ([0-9]+);" sel)
ql_constante_console("${SOURCE_OFFUSCATION}" kTailleBlocOffuscation "kTailleBlocOffuscation = ([0-9]+);" bloc)
ql_module_constantes(ConstantesOffuscation "${SOURCE_OFFUSCATION}"
  "EtatInitialFlux|readonly number[]|[${etat}]" "TailleTableMelange|number|${table}" "TailleSel|number|${sel}"
  "TailleBloc|number|${bloc}")

ql_constante_console("${SOURCE_SOAP}" kEspaceDeNomsServicesSoap
  "kEspaceDeNomsServicesSoap\\[\\] = u(\"[^\"\\\\]*\");" espace)
ql_constante_console("${SOURCE_SOAP}" kPrefixeActionSoapServices
  "kPrefixeActionSoapServices\\[\\] = u(\"[^\"\\\\]*\");" prefixe)
ql_module_constantes(ConstantesSoap "${SOURCE_SOAP}" "EspaceDeNomsServices|string|${espace}"
  "PrefixeActionServices|string|${prefixe}")
