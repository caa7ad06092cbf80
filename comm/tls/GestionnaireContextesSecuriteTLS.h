// The TLS contexts the controller, as TLS server, keeps for its remote
// callers (each found back by a usage number and tied to its caller), and
// the test of a server certificate by a complete TLS exchange in the
// process.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "comm/tls/ContexteSecuriteTLS.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"

namespace ql {

QL_RESOURCESTRING(GestionnaireContextesSecuriteTLS_RS_ContexteDUnTiers,
                  u"Erreur de sécurité : tentative d'utilisation d'un contexte de sécurité créé pour un tiers.")
QL_RESOURCESTRING(GestionnaireContextesSecuriteTLS_RS_EchangeImpossible,
                  u"Les échanges de données ne peuvent pas être sécurisés avec ce certificat")
QL_RESOURCESTRING(GestionnaireContextesSecuriteTLS_RS_UrlNonHttps, u"L'URL doit commencer par https://")

struct TypeSourceEtContexte {
  TGUID IdProprietaire{};
  IPtr<IContexteSecuriteTLS> Contexte;

  TypeSourceEtContexte() = default;
  TypeSourceEtContexte(const TGUID& AIdProprietaire, IPtr<IContexteSecuriteTLS> AContexte)
      : IdProprietaire(AIdProprietaire), Contexte(std::move(AContexte)) {}
};

// Used from one thread (the one that serves its users' calls).
class TGestionnaireContextesSecuriteTLS {
 public:
  explicit TGestionnaireContextesSecuriteTLS(IPtr<IInfoIdentificationTLS> AInfoIdentification);

  // With ACreerSiNecessaire and AIdUsage 0: a new started context under a
  // new usage number (stored in AIdUsage) drawn from the cryptographic
  // generator. Otherwise the context of that number: raises EListError for
  // an unknown number, Exception for another owner's context.
  IPtr<IContexteSecuriteTLS> GetContexte(const TGUID& AIdProprietaire, uint32_t& AIdUsage, bool ACreerSiNecessaire);
  void LibererContexte(uint32_t AIdUsage);
  void LibererContextes(const TGUID& AIdProprietaire);
  // How many contexts AIdProprietaire holds.
  [[nodiscard]] size_t NombreContextes(const TGUID& AIdProprietaire) const;

 private:
  IPtr<IInfoIdentificationTLS> FInfoIdentificationTLS;
  std::unordered_map<uint32_t, TypeSourceEtContexte> FContextes;
};

// Raises the engine's message, or GestionnaireContextesSecuriteTLS_RS_EchangeImpossible,
// unless a client context for ANomServeur and a server context on
// ACertificat complete a handshake, exchange a text each way and close.
void TesterEchangeTLS(StringView ANomServeur, const IPtr<ICertificat>& ACertificat);
// TesterEchangeTLS with the server name of an https URL; another URL raises
// GestionnaireContextesSecuriteTLS_RS_UrlNonHttps before any TLS work.
void TesterCertificatPourUrl(StringView AUrl, const IPtr<ICertificat>& ACertificat);

}  // namespace ql
