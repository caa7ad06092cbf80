// The interlocutor bound to a communication connector: it makes one
// intermediary (comm/transport/IntermediaireServiceCommunication.h) for each channel
// that opens while it is active, announces its table through it, and passes
// the connector's activation, errors and traces on to its own subscribers.
// Each intermediary reads the process's settings (ParametresIntermediaires())
// when it is made; a test keys an open channel with DefinirCleChiffrement on
// one of IntermediairesOuverts().
//
//   auto connecteur = Creer<TConnecteurPointDAttache>(pointDAttache, attente, fabrique, 17);
//   auto interlocuteur = Creer<TInterlocuteurServiceCommunication>(0x8, connecteur, nullptr, false,
//                                                                  std::nullopt, nullptr);
//   interlocuteur->ActiverConnecteur(true);
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/transport/ConnecteurServiceCommunication.h"
#include "comm/transport/IntermediaireServiceCommunication.h"

namespace ql {

class TInterlocuteurServiceCommunication : public TInterlocuteur {
  QL_CLASSE(TInterlocuteurServiceCommunication, TInterlocuteur)

 public:
  // Subscribes to the connector's notifications before any intermediary of
  // the connector exists, so that it sees each notification before them.
  TInterlocuteurServiceCommunication(uint32_t ARoles, IPtr<IConnecteurServiceCommunication> AConnecteur,
                                     IPtr<IRefJsonObject> ADescription, bool AIsolation,
                                     std::optional<TGUID> AIdIsolation, TypeClasseFormatSerialisation AClasseFormat);
  ~TInterlocuteurServiceCommunication() override;

  // The base close, then unsubscribes and lets go of the connector.
  void Fermer() override;

  IPtr<IConnecteurServiceCommunication> GetConnecteurServiceCommunication() const { return FConnecteurService; }
  // The intermediaries whose channel has not delivered data yet.
  const TListeIntermediairesNonConfirmes& IntermediairesNonConfirmes() const { return *FNonConfirmes; }
  // The intermediaries whose channel is open, in the order of the channels.
  std::vector<IPtr<TIntermediaireServiceCommunication>> IntermediairesOuverts();

 private:
  class TDelegueAbonneCommunicationPourInterlocuteur;
  // The interlocutor for its subscriber, without a count (the connector's
  // invoker holds the subscriber); cleared when it closes.
  struct TReference {
    TInterlocuteurServiceCommunication* Interlocuteur = nullptr;
    IPtr<TInterlocuteurServiceCommunication> Get() const {
      return IPtr<TInterlocuteurServiceCommunication>(Interlocuteur);
    }
  };

  void OuvrirCanal(uint64_t ACanal, const String& ADescription);

  IPtr<IConnecteurServiceCommunication> FConnecteurService;
  std::shared_ptr<TListeIntermediairesNonConfirmes> FNonConfirmes;
  std::vector<IPtr<TIntermediaireServiceCommunication>> FIntermediaires;
  std::size_t FTailleApresNettoyage = 16;
  IPtr<IAbonneCommunication> FAbonne;
  IPtr<TRepartiteurCanauxIntermediaires> FRepartiteur;
  std::shared_ptr<TReference> FReference;
};

}  // namespace ql
