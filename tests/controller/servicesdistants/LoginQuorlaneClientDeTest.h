// Test helper: a product client's side of the login by the product's own
// method, as the tests' client processes play it against
// IServiceLoginQuorlane.
//
//   std::vector<uint8_t> donnees = service->InitialiserLogin(...);
//   const test::TAuthentificationQuorlaneDeTest authentification =
//       test::AuthentifierClientQuorlane(*service, donnees, login, motDePasse);
//   if (!authentification.Refusee) canal->DefinirCleChiffrement(authentification.CleCanal);
//
// Also the cipher of the authentication alone (for a test that makes each
// call itself), the last step as the clients call it (SeLoguerClient, on
// any application login service), the names of enumerated values the client
// processes write, and the account-securing actions an answer asks for, as
// one word; the TLS channel a heavy client opens through a delegated login
// service, the bytes of a SAML, WS-Federation or CAS login it sends there,
// and a CAS login's callback.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "comm/tls/ContexteSecuriteTLS.h"
#include "controller/servicesdistants/ServicesLoginControleur.h"
#include "framework/base/Exception.h"
#include "framework/base/GUID.h"
#include "framework/base/TypeInfo.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/texte/ConversionChaine.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/login/I_ServicesLogin.h"
#include "security/secrets/Type_SecretAuthentification.h"
#include "security/securisationcompte/Type_InfosSecurisationCompte.h"
#include "tests/commun/NomValeurEnumeree.h"

namespace ql::test {

// The client's cipher of the authentication for the login and password
// typed: the login under the comparison options the identification told
// (their 16-bit set), the fingerprint of the password with the salt it
// told, projected when it told options for the password.
inline IPtr<IChiffreur> ChiffreurAuthentificationQuorlane(
    StringView ALogin, StringView AMotDePasse, const TypeReponseIdentificationUtilisateurLoginQuorlane& AIdentification) {
  TypeLoginOffusque login(ALogin);
  login.ModeComparaison = ModeComparaisonDepuisCodeProtocole(AIdentification.ModeComparaisonLogin);
  const bool projeter = !ModeComparaisonDepuisCodeProtocole(AIdentification.ModeComparaisonMotDePasse).EstVide();
  return ChiffreurDepuisLoginEtMotDePasse(
      login, CalculerEmpreinteMotDePasse(TypeMotDePasseOffusque(AMotDePasse),
                                         TypeMotDePasseOffusque::CreateHexa(AIdentification.AleaPourEmpreinteMotDePasse),
                                         projeter));
}

// What the client reads of its authentication: refused (an empty answer),
// or, deciphered, the user kind, the user and the key its channel takes.
struct TAuthentificationQuorlaneDeTest {
  bool Refusee = true;
  uint8_t GenreUtilisateur = 0;
  uint32_t IdentUtilisateur = 0;
  std::vector<uint8_t> CleCanal;
  IPtr<IChiffreur> Chiffreur;
};

// The identification and the authentication on the login data ADonnees
// (which the service updates): the identification challenge answered with
// the login as typed, the authentication's with
// ChiffreurAuthentificationQuorlane. Raises when a deciphered answer is too
// short to hold the user and a key; the service's own refusals propagate.
inline TAuthentificationQuorlaneDeTest AuthentifierClientQuorlane(IServiceLoginQuorlane& AService,
                                                                  std::vector<uint8_t>& ADonnees, StringView ALogin,
                                                                  StringView AMotDePasse) {
  const TypeReponseIdentificationUtilisateurLoginQuorlane identification =
      AService.IdentifierUtilisateur(ADonnees, ChiffreurDepuisLogin(TypeLoginOffusque(ALogin))->Chiffrer(ADonnees));
  TAuthentificationQuorlaneDeTest authentification;
  authentification.Chiffreur = ChiffreurAuthentificationQuorlane(ALogin, AMotDePasse, identification);
  const std::vector<uint8_t> reponse =
      AService.AuthentifierUtilisateur(ADonnees, authentification.Chiffreur->Chiffrer(ADonnees));
  if (reponse.empty()) return authentification;
  // The user kind, the user (little-endian), then the channel's key.
  const std::vector<uint8_t> clair = authentification.Chiffreur->Dechiffrer(reponse);
  if (clair.size() <= 5) throw Exception(u"réponse d'authentification trop courte");
  authentification.Refusee = false;
  authentification.GenreUtilisateur = clair[0];
  authentification.IdentUtilisateur = static_cast<uint32_t>(clair[1]) | (static_cast<uint32_t>(clair[2]) << 8) |
                                      (static_cast<uint32_t>(clair[3]) << 16) |
                                      (static_cast<uint32_t>(clair[4]) << 24);
  authentification.CleCanal.assign(clair.begin() + 5, clair.end());
  return authentification;
}

// What SeLoguer answers.
struct TSeLoguerDeTest {
  TypeResultatReponseLogin Resultat{};
  TypeStatutConnexion Statut = NonAutorise;
  bool Retrograde = false;
  TGUID Jeton{};
  TypeInfosIHMSecurisationCompte Infos;
};

// The last step as the clients call it: a modifying session and a token
// asked for the login data ADonnees from the workstation APoste, with no
// earlier token, no former workstation and no double-authentication token.
inline TSeLoguerDeTest SeLoguerClient(IServiceLoginApplication& AService, StringView APoste,
                                      const std::vector<uint8_t>& ADonnees) {
  TSeLoguerDeTest login;
  login.Resultat = AService.SeLoguer(DemandeModif, DJ_Oui, TGUID{}, TypeMotDePasseOffusque(APoste), {},
                                     TypeMotDePasseOffusque(), ADonnees, login.Statut, login.Retrograde, login.Jeton,
                                     login.Infos);
  return login;
}

// The account-securing actions AInfos asks for, named and joined by
// commas, or "-" when it asks for none.
inline std::string ActionsSecurisationDemandees(const TypeInfosIHMSecurisationCompte& AInfos) {
  std::string actions;
  for (int action = 0; action <= AIHMSC_SaisieSourcePourNotifSeulement; ++action)
    if (AInfos.Infos.ActionAFaire(static_cast<TypeActionIHMSecurisationCompte>(action)))
      actions += (actions.empty() ? "" : ",") + NomValeur(static_cast<TypeActionIHMSecurisationCompte>(action));
  return actions.empty() ? "-" : actions;
}

// The TLS client context a heavy client opens to "serveur.exemple" through
// the EchangeTLS of a delegated login service (CAS, SAML), AUsage getting
// the channel's usage number; its state says whether the handshake ended
// within eight exchanges.
template <class TService>
IPtr<IContexteSecuriteTLS> OuvrirCanalEchangeTLS(TService& AService, uint32_t& AUsage) {
  const IPtr<IContexteSecuriteTLS> tls =
      CreerContexteSecuriteTLS(CreerInfoIdentificationTLSClient(u"serveur.exemple", false, nullptr, 0x801C));
  tls->Demarrer();
  AUsage = 0;
  for (int tour = 0; tour < 8 && tls->GetEtat() != kEtatTLSEtabli; ++tour) {
    const std::vector<uint8_t> reponse = AService.EchangeTLS(tls->ExtraireDonneesAEnvoyer(), AUsage);
    if (!reponse.empty()) static_cast<void>(tls->AjouterDonneesRecues(reponse));
  }
  return tls;
}

// A TypeDataLoginSaml as a client writes it: the GUID's 16 bytes in memory
// order as a byte array, then the response and two empty texts (signature,
// algorithm), each a little-endian count and UTF-8.
inline std::vector<uint8_t> OctetsDataLoginSaml(const TGUID& AId, const std::string& AReponse) {
  std::vector<uint8_t> octets;
  const auto bloc = [&](const void* ADebut, size_t ATaille) {
    const auto taille = static_cast<uint32_t>(ATaille);
    for (int i = 0; i < 4; ++i) octets.push_back(static_cast<uint8_t>(taille >> (8 * i)));
    const auto* debut = static_cast<const uint8_t*>(ADebut);
    octets.insert(octets.end(), debut, debut + ATaille);
  };
  const std::array<uint8_t, 16> id = AId.EnOctets();
  bloc(id.data(), id.size());
  bloc(AReponse.data(), AReponse.size());
  bloc("", 0);
  bloc("", 0);
  return octets;
}

// A TypeDataLoginWsFed as a client writes it: the GUID's 16 bytes in its
// little-endian memory layout, then the obfuscated form data APoste.
inline std::vector<uint8_t> OctetsDataLoginWsFed(const TGUID& AId, StringView APoste) {
  const std::array<uint8_t, 16> guid = AId.EnOctets();
  std::vector<uint8_t> octets(guid.begin(), guid.end());
  const TypeLoginOffusque jeton{APoste};
  octets.insert(octets.end(), jeton.ValeurOffusquee.begin(), jeton.ValeurOffusquee.end());
  return octets;
}

// One message's text on one line: its line breaks become " | ".
inline std::string MessageSurUneLigne(const String& AMessage) {
  std::string ligne;
  for (const char c : StringVersUtf8(AMessage)) {
    if (c == '\n')
      ligne += " | ";
    else if (c != '\r')
      ligne += c;
  }
  return ligne;
}

// A CAS login's callback as a client process keeps it: Ligne "reussite
// <result> <user kind> <user>" (then the opaque data and the enciphered
// secret) or "erreur <message on one line>", Recu once either came.
class TCallbackLoginCasDeTest : public TImplemente<TObjetInterfacable, ICallbackLoginCas> {
 public:
  TCallbackLoginCasDeTest() : TImplemente(true) {}
  void SurReussite(TypeResultatReponseLogin AResultat, uint8_t AGenreUtilisateur, uint32_t AIdUtilisateur,
                   const std::vector<uint8_t>& ADonneesOpaques,
                   const std::vector<uint8_t>& ASecretChiffrementChiffre) override {
    Recu = true;
    Ligne = "reussite " + NomValeur(AResultat) + " " + std::to_string(AGenreUtilisateur) + " " +
            std::to_string(AIdUtilisateur);
    Donnees = ADonneesOpaques;
    SecretChiffre = ASecretChiffrementChiffre;
  }
  void SurErreur(const String& AMessage) override {
    Recu = true;
    Ligne = "erreur " + MessageSurUneLigne(AMessage);
  }
  bool Recu = false;
  std::string Ligne;
  std::vector<uint8_t> Donnees;
  std::vector<uint8_t> SecretChiffre;
};

// The CAS login data as a client writes it: the configuration's GUID in
// network order (its first three fields big-endian), then the obfuscated
// ticket ATicket.
inline std::vector<uint8_t> OctetsDataLoginCas(const TGUID& AId, StringView ATicket) {
  std::array<uint8_t, 16> guid = AId.EnOctets();
  std::reverse(guid.begin(), guid.begin() + 4);
  std::reverse(guid.begin() + 4, guid.begin() + 6);
  std::reverse(guid.begin() + 6, guid.begin() + 8);
  std::vector<uint8_t> octets(guid.begin(), guid.end());
  const TypeLoginOffusque ticket{ATicket};
  octets.insert(octets.end(), ticket.ValeurOffusquee.begin(), ticket.ValeurOffusquee.end());
  return octets;
}

}  // namespace ql::test
