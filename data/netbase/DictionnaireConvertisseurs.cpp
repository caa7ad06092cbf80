/*
 * Stores converters and runs them on request, merging their outcomes into one result. Named
 * converters live in a map, beside a list of names that fixes the run order of the post-read ones;
 * post-table converters sit in lists keyed by class. A run sees just what was registered before
 * it.
 */
#include "data/netbase/DictionnaireConvertisseurs.h"

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/serialisation/resultats/Resultat.h"

namespace ql {

void TDictionnaireConvertisseurs::AjouterConvertisseur(const String& ANom, IPtr<IInterface> AConvertisseur) {
  if (FDictionnaire.contains(ANom))
    throw EArgumentException(Format(DictionnaireConvertisseurs_RS_NomDejaEnregistre, ANom));
  // Tested before the move below, which leaves AConvertisseur empty.
  const bool postLecture = Supports<IConvertisseurPostLecture>(AConvertisseur);
  FDictionnaire.emplace(ANom, std::move(AConvertisseur));
  if (postLecture) FListeConvertisseursPostLecture.push_back(ANom);
}

void TDictionnaireConvertisseurs::AjouterConvertisseurPostTable(TClasse AXiClass,
                                                                IPtr<IConvertisseurPostTable> AConvertisseur) {
  // The first converter of a class creates its list; one added twice runs twice.
  FConvertisseursPostTable[AXiClass].push_back(std::move(AConvertisseur));
}

IPtr<IResultat> TDictionnaireConvertisseurs::TraiterPostLecture() {
  const String titre = ChargerChaineRessource(DictionnaireConvertisseurs_RS_TitrePostLecture);
  IPtr<IResultat> erreur;
  // The map sorts by name, so this list keeps the order: "B" registered before "A" runs first.
  for (const String& nom : FListeConvertisseursPostLecture) {
    const auto trouve = FDictionnaire.find(nom);
    if (trouve == FDictionnaire.end()) continue;
    IPtr<IConvertisseurPostLecture> convertisseur;
    if (!Supports<IConvertisseurPostLecture>(trouve->second, convertisseur)) continue;
    IPtr<IResultat> resultat;
    try {
      resultat = convertisseur->ConvertirPostLecture();
    } catch (const Exception& e) {
      resultat = Creer<TErreur>(e.Message());
    }
    AjouterErreur(resultat, erreur, titre);
  }
  return erreur;
}

IPtr<IResultat> TDictionnaireConvertisseurs::TraiterPostTable(TClasse AXiClass) {
  const auto trouve = FConvertisseursPostTable.find(AXiClass);
  if (trouve == FConvertisseursPostTable.end()) return nullptr;
  const String titre = ChargerChaineRessource(DictionnaireConvertisseurs_RS_TitrePostTable);
  IPtr<IResultat> erreur;
  // Unlike in TraiterPostLecture, an exception from a converter leaves the method and ends the
  // run.
  for (const auto& convertisseur : trouve->second) AjouterErreur(convertisseur->ConvertirPostTable(AXiClass), erreur, titre);
  return erreur;
}

}  // namespace ql
