// The one subscriber through which a connector's notifications reach the
// intermediaries of its channels: a channel's notification goes to that
// channel's intermediaries only, a deferred request to those that asked for
// one. A connector with 2000 channels open so costs one subscriber call per
// notification, not 2000.
//
// The interlocutor makes one per connector. It subscribes to the
// connector's invokers when its first intermediary joins and leaves them
// when its last one goes (whether or not the interlocutor is still there),
// so the intermediaries hear each notification in the place they would as
// subscribers of their own, after those subscribed before the first channel
// opened. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "comm/transport/ConnecteurServiceCommunication.h"
#include "comm/transport/I_AbonneCommunication.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/objets/ReferenceIndirecte.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TIntermediaireServiceCommunication;

class TRepartiteurCanauxIntermediaires final
    : public TImplemente<TObjetInterfacable, IAbonneCommunication, IAbonneServiceAvecDemandesDifferees> {
  QL_CLASSE(TRepartiteurCanauxIntermediaires, TObjetInterfacable)

 public:
  using TReference = TReferenceIndirecte<TIntermediaireServiceCommunication>;

  // Keeps the connector's two invokers (those it has).
  explicit TRepartiteurCanauxIntermediaires(const IPtr<IConnecteurServiceCommunication>& AConnecteur);

  // An intermediary of ACanal, reached through AReference while it is set.
  void Inscrire(uint64_t ACanal, std::shared_ptr<TReference> AReference);
  void Retirer(uint64_t ACanal, const std::shared_ptr<TReference>& AReference);
  // The intermediaries of ACanal wait for the next deferred request of
  // AGenre (0: batches and held items, 1: reflected responses).
  void SignalerAttente(uint64_t ACanal, uint8_t AGenre);

  // ---- IAbonneCommunication
  void TraiterActivation() override {}
  void TraiterDesactivation() override {}
  void TraiterOuvertureCanal(uint64_t, const String&) override {}
  void TraiterFermetureCanal(uint64_t ACanal) override;
  void TraiterEnvoiDonnees(uint64_t ACanal, int32_t AIdEchange) override;
  void TraiterReceptionDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees) override;
  void TraiterErreur(uint64_t, const String&, int32_t) override {}
  void TraiterTrace(const String&) override {}

  // ---- IAbonneServiceAvecDemandesDifferees
  void TraiterDemandeDifferee(uint8_t AGenre) override;

 private:
  // Counted references taken before any is called: a call may close
  // channels and open others.
  std::vector<IPtr<TIntermediaireServiceCommunication>> IntermediairesDe(uint64_t ACanal) const;
  void Abonner();
  void Desabonner();

  IPtr<IInvocateurMultipleInterface> FAbonnes;
  IPtr<IInvocateurMultipleInterface> FAbonnesDemandes;
  std::unordered_map<uint64_t, std::vector<std::shared_ptr<TReference>>> FParCanal;
  // The channels waiting for a deferred request, by kind, in channel order.
  std::array<std::set<uint64_t>, 2> FEnAttente;
  bool FAbonne = false;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
