#include "comm/Type_ParametresPublication.h"

#include "framework/texte/Chaine.h"

namespace ql {

namespace {

// A stored port text: 0 unless a decimal number within the port range.
uint16_t PortPublicationDepuisTexte(StringView ATexte) {
  int32_t valeur = 0;
  if (!TryChaineEnEntier(ATexte, valeur) || valeur < 0 || valeur > 65535) return 0;
  return static_cast<uint16_t>(valeur);
}

}  // namespace

TypeParametresPublicationV1::operator TypeParametresPublication() const {
  TypeParametresPublication parametres;
  parametres.AdresseIPEcoute = AdresseIPEcoute;
  parametres.PortTcpEcoute = PortPublicationDepuisTexte(PortTcpEcoute);
  parametres.AdresseIPEcouteAdmin = AdresseIPEcouteAdmin;
  parametres.PortTcpAdmin = PortPublicationDepuisTexte(PortTcpAdmin);
  parametres.Chiffre = Chiffre;
  parametres.Racine = Racine;
  parametres.AdressesIPLocale = AdressesIPLocale;
  parametres.NomMachineLocal = NomMachineLocal;
  parametres.AdressePublique = AdressePublique;
  parametres.PortTcpPublic = PortPublicationDepuisTexte(PortTcpPublic);
  parametres.DateDerniereUtilisation = DateDerniereUtilisation;
  return parametres;
}

}  // namespace ql
