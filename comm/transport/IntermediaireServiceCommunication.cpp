/*
 * Carries exchanges between a local interlocutor and the bytes of one channel. On the way out,
 * Transmettre encodes for the channel's version and EcrireSurLeCanal hands the bytes to the
 * connector; on the way in, TraiterReceptionDonnees checks the version, decodes and passes the
 * result to the interlocutor's Transmettre. Work put off comes back through
 * TraiterDemandeDifferee: kind 0 reads held items and writes the batch, kind 1 loops reflected
 * responses back. Delivering an exchange can run code that closes this very channel, so state is
 * tested again after a delivery and a local counted pointer keeps the object alive meanwhile.
 */
#include "comm/transport/IntermediaireServiceCommunication.h"

#include <algorithm>
#include <array>
#include <utility>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/transport/SequenceurCommunication.h"
#include "framework/base/AccesNonAligne.h"
#include "framework/base/Exception.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "security/chiffrement/ChiffreurSymetrique.h"

namespace ql {
namespace {

// The built-in fixed key is kept as two halves whose XOR is the key, with
// the sum of the key's bytes to check the rebuild.
constexpr std::array<uint8_t, 32> kMasqueCleFixe = {
    0x9C, 0x41, 0x7E, 0x23, 0xD5, 0x08, 0xB2, 0x6F, 0x14, 0xE9, 0x3A, 0xC7, 0x58, 0x0D, 0xA1, 0x76,
    0x2B, 0xF0, 0x45, 0x9A, 0x67, 0xBC, 0x11, 0xDE, 0x83, 0x30, 0xED, 0x52, 0xAF, 0x04, 0x79, 0xC6};
constexpr std::array<uint8_t, 32> kCleFixeMasquee = {
    0xD1, 0x0F, 0x3B, 0x6C, 0x86, 0x4D, 0xE6, 0x2A, 0x5A, 0xBD, 0x7F, 0x95, 0x0C, 0x4E, 0xE4, 0x22,
    0x6E, 0xB5, 0x01, 0xDF, 0x22, 0xF9, 0x55, 0x9B, 0xC7, 0x75, 0xA8, 0x16, 0xEA, 0x41, 0x3D, 0x83};
constexpr uint8_t kSommeCleFixe = 0x14;

}  // namespace

std::vector<uint8_t> CleFixeIntegree() {
  std::vector<uint8_t> cle(kCleFixeMasquee.size());
  uint8_t somme = 0;
  for (size_t i = 0; i < cle.size(); ++i) {
    cle[i] = kCleFixeMasquee[i] ^ kMasqueCleFixe[i];
    // The cast keeps the sum on 8 bits, as the constant is: 250 followed by 10 gives 4.
    somme = static_cast<uint8_t>(somme + cle[i]);
  }
  if (somme != kSommeCleFixe) {
    EffacerOctets(cle);
    throw Exception(ChargerChaineRessource(IntermediaireServiceCommunication_RS_ErreurDesoffuscation));
  }
  return cle;
}

TypeParametresIntermediaires& ParametresIntermediaires() {
  // Built at the first call; if the key raises, nothing is kept and the next call tries again. The
  // constructor of an intermediary copies the limits and builds its fixed cipher from here, so a
  // change affects the intermediaries made afterwards.
  static TypeParametresIntermediaires parametres{CleFixeIntegree(), kTailleMaxMessageCanalDefaut};
  return parametres;
}

TIntermediaireServiceCommunication::TIntermediaireServiceCommunication(
    IPtr<IInterlocuteur> AInterlocuteur, std::shared_ptr<TListeIntermediairesNonConfirmes> ANonConfirmes,
    IPtr<IConnecteurServiceCommunication> AConnecteur, IPtr<TRepartiteurCanauxIntermediaires> ARepartiteur,
    uint64_t ACanal, const String& ADescription)
    : TImplemente(true),
      FVersion(AConnecteur->GetVersion()),
      FInterlocuteur(std::move(AInterlocuteur)),
      FNonConfirmes(std::move(ANonConfirmes)),
      FConnecteur(std::move(AConnecteur)),
      FRepartiteur(std::move(ARepartiteur)),
      FCanal(ACanal),
      FLimiteDecompression(ParametresIntermediaires().LimiteDecompression),
      FLimiteRetenue(ParametresIntermediaires().LimiteRetenueSansCle) {
  // What may fail comes first: nothing refers to a half-made intermediary.
  FInfoProtection = RefJsonObjectDepuisChaine(ADescription);
  FChiffreurFixe = CreerChiffreurAES(ParametresIntermediaires().CleFixe);
  // A version 3 message is read without source or target, so RecevoirV3 supplies them: FIdPair,
  // made up here, stands for the peer, and the local identifier receives whatever is not a reply.
  if (FVersion == kVersionEchangeV3) {
    FIdInterlocuteurLocal = FInterlocuteur->GetIdentifiant();
    FIdPair = CreerGUID();
  }
  FReference = std::make_shared<TReference>(IPtr<TIntermediaireServiceCommunication>(this));
  FRepartiteur->Inscrire(FCanal, FReference);
  if (FNonConfirmes) FNonConfirmes->push_back(IPtr<IIntermediaire>(this));
}

TIntermediaireServiceCommunication::~TIntermediaireServiceCommunication() {
  // Only reached once nothing holds it (its subscribers' reference is
  // cleared when the channel closes): no reference to itself may be made
  // here, so the channel is closed without the routing steps of Fermer.
  if (EstFerme() || !FConnecteur) return;
  try {
    FConnecteur->DemanderFermetureCanal(FCanal, String(), 0);
    DesabonnerDuConnecteur();
  } catch (...) {
    // Nothing may leave a destructor; the channel's own close follows.
  }
}

void TIntermediaireServiceCommunication::DesabonnerDuConnecteur() {
  // The exchange makes a second call skip this step. FCanalInscrit is needed because Fermer has
  // already overwritten FCanal by the time it comes here.
  if (const IPtr<TRepartiteurCanauxIntermediaires> repartiteur = std::exchange(FRepartiteur, nullptr))
    repartiteur->Retirer(FCanalInscrit, FReference);
  if (FReference) FReference->Set(nullptr);
  FConnecteur = nullptr;
}

// The ciphers are lent as raw pointers, so the result is for immediate use: DefinirCleChiffrement
// may replace the channel cipher later. That pointer is null while no key is set.
TProtectionEchanges TIntermediaireServiceCommunication::Protection() const {
  return {FChiffreurCanal.Get(), FChiffreurFixe.Get(), FLimiteDecompression};
}

void TIntermediaireServiceCommunication::Transmettre(const IPtr<IIntermediaire>&, const TGUID& ASource,
                                                     const TGUID& ACible, int32_t ANumero, uint32_t AFlags,
                                                     const std::vector<uint8_t>& ADonnees) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (EstFerme()) {
    if ((AFlags & kMessageRetraitsInterlocuteurs) != 0) return;
    throw Exception(ChargerChaineRessource(Interlocuteur_RS_CanalFerme));
  }
  // Both flags must be set for an exchange to be dropped silently for want of a key; any other
  // goes on to the steps below.
  if (!FChiffreurCanal && (AFlags & kMessageNotificationCS) != 0 && (AFlags & kEchangeAbandonnableSansCle) != 0)
    return;
  // Put off to a pass of kind 1, which removes this flag before handing the exchange over. With
  // the flag kept, an exchange routed back here would be queued again.
  if ((AFlags & kMessageReponseRenvoyee) != 0) {
    FARenvoyer.push_back({ASource, ACible, ANumero, AFlags, ADonnees});
    DemanderPassageDiffere(1);
    return;
  }
  if (FVersion == kVersionEchangeV3)
    EnvoyerV3(ASource, ACible, ANumero, AFlags, ADonnees);
  else
    EnvoyerV17(ASource, ACible, ANumero, AFlags, ADonnees);
}

void TIntermediaireServiceCommunication::EnvoyerV17(const TGUID& ASource, const TGUID& ACible, int32_t ANumero,
                                                    uint32_t AFlags, const std::vector<uint8_t>& ADonnees) {
  std::vector<uint8_t> item = EcrireItemEchange({ASource, ACible, ANumero, AFlags, ADonnees}, Protection());
  if ((AFlags & kEchangeEnLot) != 0) {
    FLot.push_back(std::move(item));
    DemanderPassageDiffere(0);
    return;
  }
  // A direct item takes the waiting batch along: A and B batched, then C sent, leave as one packet
  // A, B, C under C's number, which keeps their order. The pass already requested then finds FLot
  // empty and writes nothing.
  std::vector<std::vector<uint8_t>> items = std::exchange(FLot, {});
  items.push_back(std::move(item));
  EcrireSurLeCanal(EcrirePaquetIntermediaire(items), ANumero, AFlags);
}

void TIntermediaireServiceCommunication::EnvoyerV3(const TGUID& ASource, const TGUID& ACible, int32_t ANumero,
                                                   uint32_t AFlags, const std::vector<uint8_t>& ADonnees) {
  if ((AFlags & kMessageAjoutsInterlocuteurs) != 0) {
    // The peer speaks no lists: it is announced here in its name, as the one
    // interlocutor it stands for.
    TypeInfoInterlocuteurConnectePortable pair;
    pair.Identifiant = FIdPair;
    pair.IdCible = FIdPair;
    pair.IdInterlocuteurOrig = FIdPair;
    const std::vector<uint8_t> liste =
        TypeInfoInterlocuteursConnectesPortableEtDeclarant::Create(FIdPair, {pair}).Serialiser();
    // Nothing is written to the channel: the announcement goes straight back to the local
    // interlocutor, as if the peer had sent it.
    FInterlocuteur->Transmettre(IPtr<IIntermediaire>(this), FIdPair, ACible, ANumero, AFlags, liste);
    return;
  }
  bool reponse = false;
  std::vector<uint8_t> payload;
  if ((AFlags & kMessageRequete) != 0) {
    payload = PayloadRequeteV3(ADonnees);
    // RecevoirV3 sends a reply to this identifier, which is the source of the latest request sent.
    FIdSourceDerniereRequete = ASource;
  } else if ((AFlags & kMessageReponse) != 0) {
    reponse = true;
    payload = PayloadReponseV3(ADonnees);
  } else if ((AFlags & kMessageRetraitsInterlocuteurs) != 0) {
    return;
  } else {
    LeverFormatEchangeIncorrect();
  }
  EcrireSurLeCanal(EcrireMessageV3(AFlags, ANumero, reponse, payload, Protection()), ANumero, AFlags);
}

void TIntermediaireServiceCommunication::EcrireSurLeCanal(std::vector<uint8_t> AOctets, int32_t ANumero,
                                                          uint32_t AFlags) {
  // The number -1 marks a send that ends the channel: once the connector reports it done,
  // TraiterEnvoiDonnees recognises it and closes.
  FConnecteur->DemanderEnvoiDonnees(FCanal, AOctets, (AFlags & kMessageSignalCanal) != 0 ? -1 : ANumero);
}

void TIntermediaireServiceCommunication::DefinirCleChiffrement(const std::vector<uint8_t>& ACle) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FChiffreurCanal = ACle.empty() ? nullptr : ChiffreurAESDepuisSecret(ACle);
  // The items that waited for it are read at the next pass, before what
  // arrives then: the caller may be in the middle of an exchange.
  if (FChiffreurCanal && !FRetenus.empty() && FConnecteur) DemanderPassageDiffere(0);
}

// The channel must still be open, since FConnecteur is used without a test; the callers check this
// first.
void TIntermediaireServiceCommunication::DemanderPassageDiffere(uint8_t AGenre) {
  if (FRepartiteur) FRepartiteur->SignalerAttente(FCanalInscrit, AGenre);
  FConnecteur->SignalerDemandeDifferee(AGenre);
}

void TIntermediaireServiceCommunication::FermerCanal() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // This merely asks. The state here changes when the connector's notification reaches
  // TraiterFermetureCanal.
  if (!EstFerme()) FConnecteur->DemanderFermetureCanal(FCanal, String(), 0);
}

void TIntermediaireServiceCommunication::TraiterFermetureCanal(uint64_t ACanal) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (ACanal == FCanal) Fermer();
}

void TIntermediaireServiceCommunication::TraiterEnvoiDonnees(uint64_t ACanal, int32_t AIdEchange) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (ACanal != FCanal || AIdEchange != -1) return;
  // The request comes before Fermer, which lets go of the connector.
  FConnecteur->DemanderFermetureCanal(
      FCanal, ChargerChaineRessource(IntermediaireServiceCommunication_RS_FermetureNegociee), 0);
  Fermer();
}

void TIntermediaireServiceCommunication::TraiterReceptionDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (ADonnees.empty() || ACanal != FCanal) return;
  // Taking the buffer leaves ADonnees empty, which tells the caller and later subscribers that the
  // block has been taken in.
  const std::vector<uint8_t> octets = std::exchange(ADonnees, {});
  IPtr<TIntermediaireServiceCommunication> garde(this);
  try {
    Recevoir(octets);
  } catch (const std::exception& e) {
    FermerSurErreurLecture(e);
  }
}

void TIntermediaireServiceCommunication::FermerSurErreurLecture(const std::exception& AErreur) {
  // The delivery that raised may already have closed the channel, and FConnecteur is then null.
  if (EstFerme()) return;
  FConnecteur->DemanderFermetureCanal(FCanal, MessageException(AErreur), 2);
  Fermer();
}

void TIntermediaireServiceCommunication::TraiterDemandeDifferee(uint8_t AGenre) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (AGenre == 0) {
    // Held items come before the batch, so that batched replies made while reading them leave in
    // the packet written below. Reading can also close the channel, hence the test on EstFerme
    // afterwards.
    if (AttendSaCle()) {
      IPtr<TIntermediaireServiceCommunication> garde(this);
      try {
        LireRetenus();
      } catch (const std::exception& e) {
        FermerSurErreurLecture(e);
      }
    }
    if (FLot.empty() || EstFerme()) return;
    EcrireSurLeCanal(EcrirePaquetIntermediaire(std::exchange(FLot, {})), 0, 0);
    return;
  }
  IPtr<TIntermediaireServiceCommunication> garde(this);
  // The queue is detached first: a response reflected during this loop lands in the new, empty
  // queue and waits for its own pass.
  for (TypeParamEchangeARenvoyer& echange : std::exchange(FARenvoyer, {})) {
    // A delivery may have closed the channel, which clears FInterlocuteur; the remaining exchanges
    // are then dropped.
    if (!FInterlocuteur) break;
    try {
      FInterlocuteur->Transmettre(IPtr<IIntermediaire>(this), echange.Source, echange.Cible, echange.Numero,
                                  echange.Flags & ~kMessageReponseRenvoyee, echange.Donnees);
    } catch (const std::exception&) {
      // A reflected exchange that cannot be delivered is lost, as a response
      // without route is; the next ones still go.
    }
  }
}

void TIntermediaireServiceCommunication::SortirDesNonConfirmes() {
  // The list may hold the last reference to this object, so callers keep a counted pointer of
  // their own while the entry is erased.
  FNonConfirme = false;
  if (!FNonConfirmes) return;
  auto& liste = *FNonConfirmes;
  liste.erase(std::remove_if(liste.begin(), liste.end(),
                             [this](const IPtr<IIntermediaire>& AIntermediaire) {
                               return AIntermediaire.Get() == static_cast<IIntermediaire*>(this);
                             }),
              liste.end());
}

void TIntermediaireServiceCommunication::Recevoir(const std::vector<uint8_t>& AOctets) {
  // Any block that is not empty confirms the channel, even one that turns out to be unreadable, so
  // a later close is not reported as a rejected connection.
  if (FNonConfirme) SortirDesNonConfirmes();
  // The size is tested first because the version takes four bytes, low byte first: 17 arrives as
  // 11 00 00 00 in hexadecimal.
  if (AOctets.size() < 4 || static_cast<int32_t>(LirePetitBoutiste32(AOctets.data())) != FVersion)
    LeverFormatEchangeIncorrect();
  if (FVersion == kVersionEchangeV3)
    RecevoirV3(AOctets);
  else
    RecevoirV17(AOctets);
}

void TIntermediaireServiceCommunication::RecevoirV17(const std::vector<uint8_t>& AOctets) {
  for (std::span<const uint8_t> item : LirePaquetIntermediaire(AOctets)) {
    if (!FInterlocuteur) return;
    // An item under the channel key before this end has it waits for the
    // key, and every item after it waits behind it.
    const bool sousCleCanal = item.size() > 4 && (LirePetitBoutiste32(item.data()) & kEchangeCleFixe) == 0;
    // With no key and the items F1 (fixed key), C (channel key) and F2 (fixed key), F1 is
    // delivered at once, C is held, and F2 is held too so as not to overtake it. If a delivery
    // sets the key midway, the call after the loop empties the queue.
    if (AttendSaCle() || (sousCleCanal && !FChiffreurCanal))
      Retenir(item);
    else
      Delivrer(item);
  }
  LireRetenus();
}

void TIntermediaireServiceCommunication::Retenir(std::span<const uint8_t> AItem) {
  // Compared by subtraction so that the sum cannot overflow; the first test keeps the subtraction
  // from wrapping. With a limit of 100 and 90 held, an item of 10 bytes is kept and one of 11
  // raises, which closes the channel.
  if (FOctetsRetenus > FLimiteRetenue || AItem.size() > FLimiteRetenue - FOctetsRetenus)
    throw Exception(ChargerChaineRessource(FormatEchangeIntermediaire_RS_CleNonDefinie));
  // Copied, because AItem is a view into the received block, which does not outlive the reception.
  FRetenus.emplace_back(AItem.begin(), AItem.end());
  FOctetsRetenus += AItem.size();
}

void TIntermediaireServiceCommunication::Delivrer(std::span<const uint8_t> AItem) {
  TypeEchangeIntermediaire echange = LireItemEchange(AItem, Protection());
  FInterlocuteur->Transmettre(IPtr<IIntermediaire>(this), echange.Source, echange.Cible, echange.Numero,
                              echange.Flags, echange.Donnees);
}

void TIntermediaireServiceCommunication::LireRetenus() {
  // A reading already under way (an item's delivery ran a nested wait that
  // brought more) goes on with what was added behind.
  if (FLectureRetenus) return;
  FLectureRetenus = true;
  // Lowers the flag on a raise as well; left up, it would stop every later reading of held items.
  struct TFinLecture {
    bool& EnCours;
    ~TFinLecture() { EnCours = false; }
  } fin{FLectureRetenus};
  // Tested again for each item, since a delivery may remove the key or close the channel.
  while (AttendSaCle() && FChiffreurCanal && FInterlocuteur) {
    const std::vector<uint8_t> item = std::move(FRetenus.front());
    // Removed and uncounted before the delivery, which may add items, close the channel and empty
    // the queue, or raise.
    FRetenus.pop_front();
    FOctetsRetenus -= item.size();
    Delivrer(item);
  }
}

void TIntermediaireServiceCommunication::RecevoirV3(const std::vector<uint8_t>& AOctets) {
  const TypeMessageV3 message = LireMessageV3(AOctets, Protection());
  const TGUID cible = message.Reponse ? FIdSourceDerniereRequete : FIdInterlocuteurLocal;
  FInterlocuteur->Transmettre(IPtr<IIntermediaire>(this), FIdPair, cible, message.Numero, message.Flags,
                              message.Donnees);
}

void TIntermediaireServiceCommunication::Fermer() {
  if (EstFerme()) return;
  IPtr<TIntermediaireServiceCommunication> garde(this);
  // Marked before anything else: a nested call returns at once, and a withdrawal sent to this hop
  // while its routes are removed is dropped instead of raising.
  FCanal = kCanalFermeIntermediaire;
  FLot.clear();
  FARenvoyer.clear();
  FRetenus.clear();
  FOctetsRetenus = 0;
  DesabonnerDuConnecteur();
  // Detached so that this object no longer holds the interlocutor, while the local pointer keeps
  // it alive for the last steps.
  const IPtr<IInterlocuteur> interlocuteur = std::exchange(FInterlocuteur, nullptr);
  if (!interlocuteur) return;
  TInterlocuteur& routeur = InterlocuteurRouteur(interlocuteur);
  routeur.RetirerInterlocuteursConnectes(routeur.ListerInterlocuteursConnectes(nullptr, false),
                                         IPtr<IIntermediaire>(this));
  // Still true when no data was received. It is tested before SortirDesNonConfirmes, which resets
  // it.
  if (FNonConfirme) {
    routeur.GetAbonnes()->InvocateurDe<IAbonneInterlocuteur>()->SurErreur(
        interlocuteur, ChargerChaineRessource(IntermediaireServiceCommunication_RS_ConnexionRejetee), false);
    SortirDesNonConfirmes();
  }
}

}  // namespace ql
