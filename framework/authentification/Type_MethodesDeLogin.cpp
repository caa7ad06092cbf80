#include "framework/authentification/Type_MethodesDeLogin.h"

#include <algorithm>

#include "framework/base/Exception.h"
#include "framework/base/TextesBibliotheque.h"

namespace ql {

String StrMethodeDeLogin(TypeMethodeDeLogin AMethode) {
  switch (AMethode) {
    case ML_Standard: return ChargerChaineRessource(Type_MethodesDeLogin_RS_Standard);
    case ML_ServiceAuto: return ChargerChaineRessource(Type_MethodesDeLogin_RS_ServiceAuto);
  }
  // With no default in the switch, a compiler can warn about an enumerator added without its text.
  return ChargerChaineRessource(Type_MethodesDeLogin_RS_Inconnu);
}

String StrModeDeLogin(TypeModeDeLogin AMode) {
  switch (AMode) {
    case ML_ModeAdministratif: return ChargerChaineRessource(Type_MethodesDeLogin_RS_Administratif);
    case ML_ModeEnseignant: return ChargerChaineRessource(Type_MethodesDeLogin_RS_Enseignant);
    case ML_VieScolaire: return ChargerChaineRessource(Type_MethodesDeLogin_RS_VieScolaire);
  }
  return ChargerChaineRessource(Type_MethodesDeLogin_RS_Inconnu);
}

String StrDemandeJeton(TypeDemandeJeton ADemande) {
  switch (ADemande) {
    case DJ_Oui: return ChargerChaineRessource(Type_MethodesDeLogin_RS_Oui);
    case DJ_Non: return ChargerChaineRessource(Type_MethodesDeLogin_RS_Non);
    case DJ_Forcee: return ChargerChaineRessource(Type_MethodesDeLogin_RS_Forcee);
  }
  return ChargerChaineRessource(Type_MethodesDeLogin_RS_Inconnu);
}

std::vector<uint8_t> TableauOctetsDepuisEnsemble(const TypeOrdinauxEspaces& AEnsemble) {
  return std::vector<uint8_t>(AEnsemble.FOctets.begin(), AEnsemble.FOctets.end());
}

TypeOrdinauxEspaces EnsembleDepuisTableauOctets(std::span<const uint8_t> AOctets) {
  TypeOrdinauxEspaces ensemble;
  // Checked before the copy because copy_n trusts its count: 31 bytes raise, 40 give the first 32.
  if (AOctets.size() < ensemble.FOctets.size()) {
    throw EArgumentOutOfRangeException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentHorsLimites));
  }
  std::copy_n(AOctets.begin(), ensemble.FOctets.size(), ensemble.FOctets.begin());
  return ensemble;
}

}  // namespace ql
