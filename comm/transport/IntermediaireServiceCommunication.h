// The intermediary of one channel of a communication connector: the hop
// through which an interlocutor's exchanges leave for the peer process and
// through which the peer's come in. It encodes each exchange in the
// channel's format (comm/transport/FormatEchangeIntermediaire.h), holds batched ones
// until the next write or idle pass, loops reflected responses back without
// sending them, and closes the channel on a negotiated close or on bytes it
// cannot read. Main thread only: the connector's notifications reach it
// during the idle processing of the communication service.
//
// The channel key is switched at a point of the exchange stream, whatever
// the scheduling of the two ends: an item leaving is enciphered when it is
// handed over, with the key set at that moment; an item arriving under the
// channel key before this end has one (the peer switched first, or keyed its
// end as it opened) waits here, with every item after it, until the key is
// set, then they are read in their order at the next pass. So a key set by
// the interlocutor when a reply leaves or arrives, or by its owner once it
// sees the channel, never makes the other end read an item without it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <span>
#include <vector>

#include "comm/transport/ConnecteurServiceCommunication.h"
#include "comm/transport/FormatEchangeIntermediaire.h"
#include "comm/transport/RepartiteurCanauxIntermediaires.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/objets/ReferenceIndirecte.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(IntermediaireServiceCommunication_RS_FermetureNegociee,
                  u"Fermeture négociée du canal de communication.")
QL_RESOURCESTRING(IntermediaireServiceCommunication_RS_ConnexionRejetee,
                  u"Le processus distant a rejeté la connexion (le canal de communication a été ouvert et fermé "
                  u"aussitôt).")
QL_RESOURCESTRING(IntermediaireServiceCommunication_RS_ErreurDesoffuscation, u"Erreur de déssoffuscation.")

// The default of the most bytes of items a channel holds while it waits for
// its key.
inline constexpr uint64_t kOctetsMaxRetenusSansCle = 16u * 1024 * 1024;

// The settings of the intermediaries of the process, read when each one is
// made: the fixed key of the exchanges flagged 0x100 (32 bytes, the same in
// every program of the system; never written to a trace), the most bytes
// a received block may inflate to, and the most bytes of items a channel
// holds while it waits for its key (past them, the channel is closed with
// "Clé de chiffrement non définie.").
struct TypeParametresIntermediaires {
  std::vector<uint8_t> CleFixe;
  uint64_t LimiteDecompression = 0;
  uint64_t LimiteRetenueSansCle = kOctetsMaxRetenusSansCle;
};
// The process's settings; their defaults are the built-in key (rebuilt from
// its obfuscated form), the largest channel message and
// kOctetsMaxRetenusSansCle.
TypeParametresIntermediaires& ParametresIntermediaires();
// The built-in fixed key; raises "Erreur de déssoffuscation." when its
// obfuscated form does not rebuild.
std::vector<uint8_t> CleFixeIntegree();

// An exchange waiting to be looped back to the local interlocutor: source,
// target, number, flags, payload.
using TypeParamEchangeARenvoyer = TypeEchangeIntermediaire;

class TIntermediaireServiceCommunication;
// The intermediaries of an interlocutor whose channel has not delivered data
// yet; the list holds them until then (nothing else does before the peer's
// first list of interlocutors arrives).
using TListeIntermediairesNonConfirmes = std::vector<IPtr<IIntermediaire>>;

class TIntermediaireServiceCommunication : public TImplemente<TObjetInterfacable, IIntermediaireCommunication> {
  QL_CLASSE(TIntermediaireServiceCommunication, TObjetInterfacable)

 public:
  // Parses ADescription (the channel's JSON description), joins the
  // connector's notifications of ACanal through ARepartiteur and puts itself
  // in ANonConfirmes.
  TIntermediaireServiceCommunication(IPtr<IInterlocuteur> AInterlocuteur,
                                     std::shared_ptr<TListeIntermediairesNonConfirmes> ANonConfirmes,
                                     IPtr<IConnecteurServiceCommunication> AConnecteur,
                                     IPtr<TRepartiteurCanauxIntermediaires> ARepartiteur, uint64_t ACanal,
                                     const String& ADescription);
  // With its channel still open: asks the connector to close it.
  ~TIntermediaireServiceCommunication() override;

  // ---- IIntermediaireCommunication
  IPtr<IRefJsonObject> GetInfoProtection() override { return FInfoProtection; }
  // Sends an exchange (AEmetteur is ignored). Raises "Le canal de
  // communication a été fermé." once closed (an exchange flagged 0x2 is then
  // dropped), "Clé de chiffrement non définie." without channel key.
  void Transmettre(const IPtr<IIntermediaire>& AEmetteur, const TGUID& ASource, const TGUID& ACible, int32_t ANumero,
                   uint32_t AFlags, const std::vector<uint8_t>& ADonnees) override;
  // Builds the channel cipher from the key material; removes it when empty.
  // The items held for want of a key are read at the next pass.
  void DefinirCleChiffrement(const std::vector<uint8_t>& ACle) override;
  // Asks the connector to close the channel; nothing once closed.
  void FermerCanal() override;

  uint64_t GetCanal() const { return FCanal; }
  bool EstFerme() const { return FCanal == kCanalFermeIntermediaire; }
  bool EstNonConfirme() const { return FNonConfirme; }
  // Whether items received under the channel key wait for it.
  bool AttendSaCle() const { return !FRetenus.empty(); }
  int32_t GetVersion() const { return FVersion; }

  // ---- What the connector's notifications do (through the dispatcher)
  void TraiterFermetureCanal(uint64_t ACanal);
  void TraiterEnvoiDonnees(uint64_t ACanal, int32_t AIdEchange);
  void TraiterReceptionDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees);
  void TraiterDemandeDifferee(uint8_t AGenre);

  static constexpr uint64_t kCanalFermeIntermediaire = ~uint64_t{0};

 private:
  using TReference = TRepartiteurCanauxIntermediaires::TReference;

  TProtectionEchanges Protection() const;
  void EnvoyerV17(const TGUID& ASource, const TGUID& ACible, int32_t ANumero, uint32_t AFlags,
                  const std::vector<uint8_t>& ADonnees);
  void EnvoyerV3(const TGUID& ASource, const TGUID& ACible, int32_t ANumero, uint32_t AFlags,
                 const std::vector<uint8_t>& ADonnees);
  void EcrireSurLeCanal(std::vector<uint8_t> AOctets, int32_t ANumero, uint32_t AFlags);
  void Recevoir(const std::vector<uint8_t>& AOctets);
  void RecevoirV17(const std::vector<uint8_t>& AOctets);
  void RecevoirV3(const std::vector<uint8_t>& AOctets);
  // Keeps AItem behind those already held; raises "Clé de chiffrement non
  // définie." past kOctetsMaxRetenusSansCle.
  void Retenir(std::span<const uint8_t> AItem);
  // Hands one item over to the interlocutor.
  void Delivrer(std::span<const uint8_t> AItem);
  // Once the key is set: the held items in order, unless a reading of them
  // is already under way further up the stack.
  void LireRetenus();
  // TraiterReceptionDonnees' handling of what cannot be read: the channel
  // closes with gravity 2.
  void FermerSurErreurLecture(const std::exception& AErreur);
  void SortirDesNonConfirmes();
  // Asks the connector for a deferred request of AGenre and tells the
  // dispatcher that this channel waits for it.
  void DemanderPassageDiffere(uint8_t AGenre);
  // Leaves the dispatcher and lets go of the connector.
  void DesabonnerDuConnecteur();
  // Marks the channel closed, lets go of the connector and withdraws the
  // routes through it; reports a channel that never delivered data.
  void Fermer();

  int32_t FVersion;
  IPtr<IInterlocuteur> FInterlocuteur;
  std::shared_ptr<TListeIntermediairesNonConfirmes> FNonConfirmes;
  bool FNonConfirme = true;
  IPtr<IConnecteurServiceCommunication> FConnecteur;
  IPtr<TRepartiteurCanauxIntermediaires> FRepartiteur;
  uint64_t FCanal;
  // The channel it joined the dispatcher under (FCanal changes on close).
  uint64_t FCanalInscrit = FCanal;
  IPtr<IRefJsonObject> FInfoProtection;
  std::shared_ptr<TReference> FReference;
  IPtr<IChiffreur> FChiffreurCanal;
  IPtr<IChiffreur> FChiffreurFixe;
  uint64_t FLimiteDecompression;
  // Version 3 only.
  TGUID FIdInterlocuteurLocal{};
  TGUID FIdSourceDerniereRequete{};
  TGUID FIdPair{};
  std::vector<std::vector<uint8_t>> FLot;
  std::vector<TypeParamEchangeARenvoyer> FARenvoyer;
  // Version 17: the items received under the channel key before it was set,
  // and those after them, in their order.
  std::deque<std::vector<uint8_t>> FRetenus;
  uint64_t FOctetsRetenus = 0;
  uint64_t FLimiteRetenue;
  bool FLectureRetenus = false;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
