// The TLS channels a delegated login service (CAS, SAML) opens with its heavy
// clients, tunnelled through its remote "EchangeTLS" calls, on the
// delegations' common certificate. The client's handshake and then its login
// record (the ticket, the SAML response) go through them; the service takes
// what a channel decrypted once, which releases it.
//
// Bounds: an EchangeTLS message is at most kTailleMaxMessageEchangeTLS bytes,
// the data a channel decrypts at most the size the service gives, and a
// caller holds at most kNombreMaxContextesTLSParAppelant channels; past a
// bound the call is refused and the channel released. A caller's channels go
// when it disconnects, all of them when the certificate changes (both heard
// through the subscriptions the channels hold).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "comm/tls/GestionnaireContextesSecuriteTLS.h"
#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"
#include "platform/boucle/VerificateurSequence.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"

namespace ql {

QL_RESOURCESTRING(CanauxTLSDelegation_RS_SansCertificat_S,
                  u"Aucun certificat n'est défini pour la délégation d'authentification : le canal sécurisé de "
                  u"la connexion %s ne peut pas être établi.")
QL_RESOURCESTRING(CanauxTLSDelegation_RS_MessageTropGrand_SD,
                  u"Le message du canal sécurisé de la connexion %s dépasse la taille admise (%d octets).")
QL_RESOURCESTRING(CanauxTLSDelegation_RS_TropDeCanaux_SD,
                  u"Trop de canaux sécurisés de connexion %s sont ouverts pour ce client (%d au plus).")

// The largest EchangeTLS message, either way: a few TLS records.
inline constexpr size_t kTailleMaxMessageEchangeTLS = 64 * 1024;
// The TLS channels one caller may hold at once.
inline constexpr size_t kNombreMaxContextesTLSParAppelant = 4;

class TCanauxTLSDelegation {
 public:
  // AProtocole names the login in the messages ("CAS", "SAML");
  // ATailleMaxDechiffree bounds what one channel may decrypt. AInterlocuteur
  // (the controller's) tells the callers' disconnections, ADelegation the
  // certificate and its changes; either may be nil.
  TCanauxTLSDelegation(IPtr<IInterlocuteur> AInterlocuteur, IPtr<IGestionDelegationDAuthentification> ADelegation,
                       String AProtocole, size_t ATailleMaxDechiffree);
  ~TCanauxTLSDelegation();
  TCanauxTLSDelegation(const TCanauxTLSDelegation&) = delete;
  TCanauxTLSDelegation& operator=(const TCanauxTLSDelegation&) = delete;

  // One step of AAppelant's channel AIdUsage (0: a new one, whose number is
  // returned in AIdUsage): ADonnees in, the bytes to send back out.
  [[nodiscard]] std::vector<uint8_t> Echanger(const TGUID& AAppelant, const std::vector<uint8_t>& ADonnees,
                                              uint32_t& AIdUsage);
  // What AAppelant's channel AIdUsage decrypted; the channel is released.
  // An unknown number, another caller's or no certificate raise.
  [[nodiscard]] std::vector<uint8_t> Prendre(const TGUID& AAppelant, uint32_t AIdUsage);

  // What the subscriptions act on.
  void SurDeconnexionAppelant(const TGUID& AIdAppelant);
  void SurModificationCertificat();

 private:
  class TAbonneInterlocuteur;
  class TAbonneDelegationDAuthentification;

  // The contexts, made from the common certificate on first need; raises
  // without certificate.
  TGestionnaireContextesSecuriteTLS& Gestionnaire();
  void Liberer(uint32_t AIdUsage);

  IPtr<IInterlocuteur> FInterlocuteur;
  IPtr<IGestionDelegationDAuthentification> FDelegation;
  String FProtocole;
  size_t FTailleMaxDechiffree;
  std::unique_ptr<TGestionnaireContextesSecuriteTLS> FGestionnaireTLS;
  // What each context decrypted, by usage number, until it is taken.
  struct TDonneesDechiffrees {
    TGUID Proprietaire{};
    std::vector<uint8_t> Octets;
  };
  std::map<uint32_t, TDonneesDechiffrees> FDonneesDechiffrees;
  IPtr<TAbonneInterlocuteur> FAbonneInterlocuteur;
  IPtr<TAbonneDelegationDAuthentification> FAbonneDelegation;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
