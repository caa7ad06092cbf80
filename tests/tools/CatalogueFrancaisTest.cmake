# The generated French catalogue, run as CTest entries (tests/tools/CMakeLists.txt):
#   cmake -D CAS=<case> -D TRAVAIL=<empty work folder> ... -P CatalogueFrancaisTest.cmake
# Cases:
#   Demarrage     PROGRAMME (the test program in the build tree, its catalogue
#                 beside it) passes the start-up check.
#   Installation  the test program and its catalogue installed by CONSTRUCTION's
#                 install rules (component COMPOSANT) into a fresh prefix pass
#                 the check; without the catalogue the check stops the start.
#   CleSansTexte  the build step (GENERATEUR, MSGFMT) fails naming the key
#                 when a declared string has no entry in the compiled
#                 catalogue or reads otherwise through the translation
#                 dictionary, and when a library's witness string is missing.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${TRAVAIL})
file(MAKE_DIRECTORY ${TRAVAIL})
# The stores the program reads its language choice from, away from the user's.
set(ENV{XDG_CONFIG_HOME} ${TRAVAIL}/config)
set(ENV{XDG_DATA_HOME} ${TRAVAIL}/donnees)
set(ENV{QL_DONNEES} ${TRAVAIL}/donnees)

set(kMessageInstallation "Installation incorrecte : impossible de charger le module de ressources.")

# executer(<prefix> <command>...): runs the command; <prefix>_STATUT,
# <prefix>_SORTIE and <prefix>_ERREUR hold its exit status and its outputs.
macro(executer prefixe)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE ${prefixe}_STATUT
                  OUTPUT_VARIABLE ${prefixe}_SORTIE ERROR_VARIABLE ${prefixe}_ERREUR)
endmacro()

# attendre(<prefix> <status> <output regex> <what>): fails the test unless the
# command ended with <status> and its outputs together match the regex.
function(attendre prefixe statut motif quoi)
  set(sorties "${${prefixe}_SORTIE}${${prefixe}_ERREUR}")
  if(NOT "${${prefixe}_STATUT}" STREQUAL "${statut}" OR NOT sorties MATCHES "${motif}")
    message(FATAL_ERROR "${quoi}: status ${${prefixe}_STATUT} (expected ${statut}), "
                        "output not matching \"${motif}\":\n${sorties}")
  endif()
endfunction()

# verifier_texte(<text> <output regex> <what>): the catalogue ${texte} with the
# text of ChangementDeLangue_RS_ModuleIntrouvable replaced by <text>, written
# to ${po}, compiled to ${mo} and checked: the check fails with an output
# matching the regex (its error output is left in verification_ERREUR).
function(verifier_texte remplacant motif quoi)
  string(REPLACE "msgstr \"Module de ressource introuvable\"" "msgstr \"${remplacant}\"" modifie "${texte}")
  file(WRITE ${po} "${modifie}")
  executer(compilation ${MSGFMT} -o ${mo} ${po})
  attendre(compilation 0 "" "msgfmt")
  executer(verification ${GENERATEUR} verifier ${mo})
  attendre(verification 1 "${motif}" "${quoi}")
  set(verification_ERREUR "${verification_ERREUR}" PARENT_SCOPE)
endfunction()

if(CAS STREQUAL "Demarrage")
  get_filename_component(dossier ${PROGRAMME} DIRECTORY)
  executer(programme ${PROGRAMME})
  attendre(programme 0 "Module : ${dossier}/essai_catalogue_francais.mo\nTexte : Module de ressource introuvable\n"
           "the program beside its generated catalogue")

elseif(CAS STREQUAL "Installation")
  set(prefixe ${TRAVAIL}/installation)
  executer(installation ${CMAKE_COMMAND} --install ${CONSTRUCTION} --prefix ${prefixe} --component ${COMPOSANT})
  attendre(installation 0 "" "installing")
  foreach(fichier essai_catalogue_francais essai_catalogue_francais.mo essai_catalogue_francais.lng)
    if(NOT EXISTS ${prefixe}/bin/${fichier})
      message(FATAL_ERROR "the installation lacks bin/${fichier}")
    endif()
  endforeach()
  executer(programme ${prefixe}/bin/essai_catalogue_francais)
  attendre(programme 0 "Module : ${prefixe}/bin/essai_catalogue_francais.mo\n" "the installed program")

  file(REMOVE ${prefixe}/bin/essai_catalogue_francais.mo)
  executer(programme ${prefixe}/bin/essai_catalogue_francais)
  attendre(programme 1 "${kMessageInstallation}" "the installed program without its catalogue")

elseif(CAS STREQUAL "CleSansTexte")
  set(po ${TRAVAIL}/essai.po)
  set(mo ${TRAVAIL}/essai.mo)
  executer(ecriture ${GENERATEUR} ecrire ${po} ${TRAVAIL}/essai.lng essai.mo 7.512.3.41)
  attendre(ecriture 0 "" "writing the catalogue")
  executer(compilation ${MSGFMT} -o ${mo} ${po})
  attendre(compilation 0 "" "msgfmt")
  executer(verification ${GENERATEUR} verifier ${mo})
  attendre(verification 0 "" "the complete catalogue")

  # A declared string whose text is empty: msgfmt leaves its message out.
  file(READ ${po} texte)
  if(NOT texte MATCHES "msgstr \"Module de ressource introuvable\"")
    message(FATAL_ERROR "the catalogue lacks ChangementDeLangue_RS_ModuleIntrouvable's text")
  endif()
  verifier_texte("" "lacks the declared string ChangementDeLangue_RS_ModuleIntrouvable "
                 "the catalogue without a declared string")

  # A declared string the translation dictionary reads otherwise than built in
  # (a text beginning or ending with a blank loses it there).
  verifier_texte("Module introuvable" "the declared string ChangementDeLangue_RS_ModuleIntrouvable reads otherwise"
                 "the catalogue with a text read otherwise")
  if(verification_ERREUR MATCHES "lacks the declared string")
    message(FATAL_ERROR "a present string reported missing:\n${verification_ERREUR}")
  endif()

  # A library none of whose strings registered.
  executer(ecriture ${GENERATEUR} ecrire ${po} ${TRAVAIL}/essai.lng essai.mo 7.512.3.41
           framework=ChangementDeLangue_RS_ModuleIntrouvable data=Absente_RS_Temoin)
  attendre(ecriture 1 "no string of data is registered \\(Absente_RS_Temoin is missing\\)"
           "a library's missing witness")
  if(ecriture_ERREUR MATCHES "no string of framework")
    message(FATAL_ERROR "a registered witness reported missing:\n${ecriture_ERREUR}")
  endif()

else()
  message(FATAL_ERROR "unknown case \"${CAS}\"")
endif()
