/*
 * Translates a user attribute into the claim name the configuration gives it, then asks the
 * assertion's interpreter for that claim. ValeurAttribut and ValeursAttribut apply the same rule
 * to a missing claim: it is tolerated except for the unique identifier, which raises.
 * ProfilsUtilisateur builds on the list form and compares the groups with the configured filters.
 */
#include "controller/delegation/wsfed/ImplGestionnaireIdentificationWsFed.h"

#include <algorithm>
#include <utility>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"

namespace ql {

TGestionnaireIdentificationSaml::TGestionnaireIdentificationSaml(IPtr<ICustomJournal> AJournal,
                                                                 const TypeParamAuthWsFed& AParamAuthWsFed)
    : TImplemente(true),
      FJournal(std::move(AJournal)),
      FParamAuthWsFed(AParamAuthWsFed),
      FFiltresGroupes(AParamAuthWsFed.FiltresGroupes) {}

void TGestionnaireIdentificationSaml::Journaliser(const String& ALigne) const {
  if (FJournal) FJournal->Ecrire(ALigne);
}

bool TGestionnaireIdentificationSaml::EstAttributRenseigne(TypeAttributUtilisateurWsFed AAttribut) const {
  return !FParamAuthWsFed.NamespacesAttributs[AAttribut].empty();
}

// Does not return, which is what lets the two readers below end with a plain return. The message
// names the attribute by its ordinal, not by its claim.
void TGestionnaireIdentificationSaml::RevendicationManquante(TypeAttributUtilisateurWsFed AAttribut) const {
  const int32_t ordinal = static_cast<int32_t>(AAttribut);
  Journaliser(Format(ImplGestionnaireIdentificationWsFed_RS_RevendicationObligatoireManquante_D, ordinal));
  // "%:d" (an index without digits) is past the compile-time check; the
  // run-time form reads it as argument 0.
  const String motif = ChargerChaineRessource(ImplGestionnaireIdentificationWsFed_RS_RevendicationManquante_D);
  throw Exception(Format(TPatternExecution(motif), {ordinal}));
}

String TGestionnaireIdentificationSaml::ValeurAttribut(IInterpreteurSamlAssertion& AInterpreteur,
                                                       TypeAttributUtilisateurWsFed AAttribut) const {
  String valeur;
  if (EstAttributRenseigne(AAttribut))
    valeur = AInterpreteur.GetValeurAttribut(FParamAuthWsFed.NamespacesAttributs[AAttribut]);
  // An unconfigured claim, an absent one and one with an empty value all end up here as an empty
  // string and are treated alike.
  if (valeur.empty() && AAttribut == auwfIdentifiantUnique) RevendicationManquante(AAttribut);
  return valeur;
}

std::vector<String> TGestionnaireIdentificationSaml::ValeursAttribut(IInterpreteurSamlAssertion& AInterpreteur,
                                                                     TypeAttributUtilisateurWsFed AAttribut) const {
  std::vector<String> valeurs;
  if (EstAttributRenseigne(AAttribut))
    valeurs = AInterpreteur.GetValeursAttribut(FParamAuthWsFed.NamespacesAttributs[AAttribut]);
  // The test is on the list, not on its entries: a list holding one empty string counts as
  // present, where ValeurAttribut would refuse the empty value.
  if (valeurs.empty() && AAttribut == auwfIdentifiantUnique) RevendicationManquante(AAttribut);
  return valeurs;
}

TypeProfilsUtilisateurCas TGestionnaireIdentificationSaml::ProfilsUtilisateur(
    IInterpreteurSamlAssertion& AInterpreteur) const {
  TypeProfilsUtilisateurCas profils;
  const std::vector<String> groupes = ValeursAttribut(AInterpreteur, auwfGroupe);
  if (groupes.empty()) return profils;
  // The index of a filter is the ordinal of its profile, so the filters must follow the order of
  // TypeProfilUtilisateurCas. With groups "A" and "B" and filters 0: "C", 1: "B", 2: "A" or "X",
  // profiles 1 and 2 are included. One match is enough, and a profile with an empty filter is
  // never given.
  for (size_t profil = 0; profil < FFiltresGroupes.size(); ++profil) {
    const std::vector<String>& filtre = FFiltresGroupes[profil].Valeurs;
    if (std::any_of(filtre.begin(), filtre.end(), [&](const String& AValeur) {
          return std::find(groupes.begin(), groupes.end(), AValeur) != groupes.end();
        }))
      profils.Inclure(static_cast<TypeProfilUtilisateurCas>(profil));
  }
  return profils;
}

IPtr<IResultatIdentification> TGestionnaireIdentificationSaml::IdentifierDepuisVecteur(const TypeVecteurIdentite&) {
  throw ENotSupportedException(ChargerChaineRessource(ImplGestionnaireIdentificationWsFed_RS_Identifier2));
}

}  // namespace ql
