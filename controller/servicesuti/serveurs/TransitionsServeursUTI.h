// The steps of a state change that data servers and secondary servers share,
// on their records (`Etat`, `UtilisePar`, `GUID`, `ParametresPublication`).
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/serveurs/I_ServicesServeursDonnees.h"
#include "controller/servicesuti/serveurs/SurveillanceLancementServeursUTI.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/base/GUID.h"

namespace ql {

QL_RESOURCESTRING(TransitionsServeursUTI_RS_ArretDepuisAutrePoste,
                  u"Impossible d'arrêter ce Serveur depuis ce poste !?!?!?")

// A stop asked by AInterlocuteurAppelant: false when the server is stopped
// and unused already (nothing to write nor tell); raises when another
// station than the one using it asks, unless the controller does
// (IDENT_CONNEXION_CONTROLEUR).
template <class TServeur>
[[nodiscard]] bool ArreterServeurUTI(TServeur& AServeur, int32_t AIdentConnexion, const TGUID& AInterlocuteurAppelant) {
  if (AServeur.Etat == ES_Arrete && AServeur.UtilisePar.EstNul()) return false;
  if (AIdentConnexion != IDENT_CONNEXION_CONTROLEUR && AInterlocuteurAppelant != AServeur.UtilisePar)
    throw Exception(ChargerChaineRessource(TransitionsServeursUTI_RS_ArretDepuisAutrePoste));
  AServeur.Etat = ES_Arrete;
  AServeur.UtilisePar = TGUID{};
  return true;
}

// The launch of a stopped server by AInterlocuteurCourant: recorded by the
// base's launch watcher when it has one (which refuses a server another
// interlocutor holds), then the host station set.
template <class TServeur>
void LancerServeurArreteUTI(const TBaseXi& ABase, TServeur& AServeur, const TGUID& AInterlocuteurCourant,
                            const String& ANomPosteHote, const std::vector<String>& AAdressesIPLocales) {
  constexpr bool kServeurDonnees = std::is_same_v<TServeur, TypeServeurDonnees>;
  if (TSurveillanceLancementServeursUTI* surveillance = TSurveillanceLancementServeursUTI::De(ABase))
    surveillance->NotifierLancementServeur(kServeurDonnees, AServeur.GUID, AInterlocuteurCourant);
  AServeur.ParametresPublication.AffecterPosteHote(AAdressesIPLocales, ANomPosteHote);
}

}  // namespace ql
