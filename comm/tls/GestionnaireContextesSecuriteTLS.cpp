/*
 * Gives remote callers TLS contexts that share one set of credentials, and tries a certificate out
 * by letting two contexts talk to each other. GetContexte starts a context before it enters the
 * table under a random number, and compares its owner at each later request. The exchange test
 * carries bytes by hand between a client and a server, and a failure on either side reaches the
 * caller as an exception.
 */
#include "comm/tls/GestionnaireContextesSecuriteTLS.h"

#include <algorithm>

#include "framework/base/Exception.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/internet/Type_UrlDecomposee.h"
#include "platform/base/Aleatoire.h"

namespace ql {

namespace {

// Requirement flags of the test exchange: stream, confidentiality, sequence
// and replay detection.
constexpr uint32_t kExigencesTestClientTLS = 0x801C;
// Neither value holds the bits 0x2, 0x80 or 0x80000 that the engine reads: the client checks the
// server's certificate, and the server asks for none.
constexpr uint32_t kExigencesTestServeurTLS = 0x1001C;

// A new usage number: neither 0 nor one in use.
uint32_t TirerNumeroUsageTLS(const std::unordered_map<uint32_t, TypeSourceEtContexte>& AContextes) {
  uint32_t numero = 0;
  // Zero is excluded because GetContexte takes it as a request for a new context. With 7 in use,
  // draws of 0, 7 and 9 give 9.
  while (numero == 0 || AContextes.contains(numero))
    platform::RemplirAleatoire(reinterpret_cast<uint8_t*>(&numero), sizeof numero);
  return numero;
}

// Moves what each context has to send to the other, APremier first, until
// a round moves nothing.
void PomperEchangeTLS(IContexteSecuriteTLS& APremier, IContexteSecuriteTLS& ASecond) {
  for (bool deplace = true; deplace;) {
    deplace = false;
    for (auto [source, destination] : {std::pair{&APremier, &ASecond}, std::pair{&ASecond, &APremier}}) {
      const std::vector<uint8_t> octets = source->ExtraireDonneesAEnvoyer();
      if (octets.empty()) continue;
      // The result is not needed: the loop goes by whether either side still has bytes to send.
      destination->AjouterDonneesRecues(octets);
      deplace = true;
    }
  }
}

void VerifierTexteRecuTLS(IContexteSecuriteTLS& ADestinataire, StringView ATexte) {
  const std::vector<uint8_t> recu = ADestinataire.ExtraireDonneesDechiffrees();
  // The whole queue is compared, so missing or extra text fails as well as altered text.
  if (Utf8VersString(std::string_view(reinterpret_cast<const char*>(recu.data()), recu.size())) != ATexte)
    throw Exception(ChargerChaineRessource(GestionnaireContextesSecuriteTLS_RS_EchangeImpossible));
}

std::vector<uint8_t> OctetsUtf8(StringView ATexte) {
  const std::string utf8 = StringVersUtf8(ATexte);
  return {utf8.begin(), utf8.end()};
}

}  // namespace

TGestionnaireContextesSecuriteTLS::TGestionnaireContextesSecuriteTLS(IPtr<IInfoIdentificationTLS> AInfoIdentification)
    : FInfoIdentificationTLS(std::move(AInfoIdentification)) {}

IPtr<IContexteSecuriteTLS> TGestionnaireContextesSecuriteTLS::GetContexte(const TGUID& AIdProprietaire,
                                                                          uint32_t& AIdUsage,
                                                                          bool ACreerSiNecessaire) {
  if (ACreerSiNecessaire && AIdUsage == 0) {
    const uint32_t numero = TirerNumeroUsageTLS(FContextes);
    IPtr<IContexteSecuriteTLS> contexte = CreerContexteSecuriteTLS(FInfoIdentificationTLS);
    // Started before it is stored: if this raises, the table and AIdUsage stay unchanged.
    contexte->Demarrer();
    FContextes.emplace(numero, TypeSourceEtContexte(AIdProprietaire, contexte));
    AIdUsage = numero;
    return contexte;
  }
  // Reached also with AIdUsage 0 and ACreerSiNecessaire false, which ends in EListError, as 0 is
  // never a key.
  const auto entree = FContextes.find(AIdUsage);
  if (entree == FContextes.end())
    throw EListError(ChargerChaineRessource(TextesBibliotheque_RS_ElementIntrouvable));
  if (entree->second.IdProprietaire != AIdProprietaire)
    throw Exception(ChargerChaineRessource(GestionnaireContextesSecuriteTLS_RS_ContexteDUnTiers));
  return entree->second.Contexte;
}

// An unknown number changes nothing.
void TGestionnaireContextesSecuriteTLS::LibererContexte(uint32_t AIdUsage) { FContextes.erase(AIdUsage); }

void TGestionnaireContextesSecuriteTLS::LibererContextes(const TGUID& AIdProprietaire) {
  std::erase_if(FContextes, [&](const auto& AEntree) { return AEntree.second.IdProprietaire == AIdProprietaire; });
}

size_t TGestionnaireContextesSecuriteTLS::NombreContextes(const TGUID& AIdProprietaire) const {
  return static_cast<size_t>(std::count_if(FContextes.begin(), FContextes.end(), [&](const auto& AEntree) {
    return AEntree.second.IdProprietaire == AIdProprietaire;
  }));
}

void TesterEchangeTLS(StringView ANomServeur, const IPtr<ICertificat>& ACertificat) {
  const IPtr<IContexteSecuriteTLS> serveur =
      CreerContexteSecuriteTLS(CreerInfoIdentificationTLSServeur(ACertificat, false, kExigencesTestServeurTLS));
  const IPtr<IContexteSecuriteTLS> client =
      CreerContexteSecuriteTLS(CreerInfoIdentificationTLSClient(ANomServeur, false, nullptr, kExigencesTestClientTLS));
  // Both must be started before the first transfer, since a context in state 0 refuses received
  // bytes.
  serveur->Demarrer();
  client->Demarrer();
  PomperEchangeTLS(*client, *serveur);

  constexpr StringView kTexteClient = u"Coucou serveur !";
  // Also shows that the client's handshake ended: in state 1 this call raises.
  client->Chiffrer(OctetsUtf8(kTexteClient));
  PomperEchangeTLS(*client, *serveur);
  VerifierTexteRecuTLS(*serveur, kTexteClient);

  constexpr StringView kTexteServeur = u"Coucou client !";
  serveur->Chiffrer(OctetsUtf8(kTexteServeur));
  PomperEchangeTLS(*serveur, *client);
  VerifierTexteRecuTLS(*client, kTexteServeur);

  client->Terminer();
  PomperEchangeTLS(*client, *serveur);
  // Normally without effect, as the server reaches state 4 when it answers the client's close
  // notification during the transfer above.
  serveur->Terminer();
}

void TesterCertificatPourUrl(StringView AUrl, const IPtr<ICertificat>& ACertificat) {
  TypeUrlDecomposee url;
  // Https is read only after a successful parse.
  if (!url.TrySetUrlComplete(AUrl) || !url.Https) throw Exception(ChargerChaineRessource(GestionnaireContextesSecuriteTLS_RS_UrlNonHttps));
  TesterEchangeTLS(url.NomServeur, ACertificat);
}

}  // namespace ql
