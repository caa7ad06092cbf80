/*
 * Links a connector's notifications to an interlocutor and makes one intermediary per opened
 * channel. The constructor registers a small subscriber, which finds its interlocutor through a
 * shared reference that Fermer clears, so a late notification finds nothing and does nothing.
 * Activations, errors and traces go on to the interlocutor's own subscribers, while an opening
 * reaches OuvrirCanal, which creates, records and announces the intermediary. Channel data is not
 * read here: the subscriber leaves it for the intermediary or empties it. Closed intermediaries
 * stay in the list until a sweep removes them.
 */
#include "comm/transport/InterlocuteurServiceCommunication.h"

#include <algorithm>
#include <utility>

namespace ql {

// Reaches the interlocutor through the indirect reference only: the
// connector's invoker holds this subscriber, not the interlocutor.
class TInterlocuteurServiceCommunication::TDelegueAbonneCommunicationPourInterlocuteur
    : public TImplemente<TObjetInterfacable, IAbonneCommunication> {
 public:
  explicit TDelegueAbonneCommunicationPourInterlocuteur(std::shared_ptr<TReference> AReference)
      : TImplemente(true), FReference(std::move(AReference)) {}

  void TraiterActivation() override {
    if (auto interlocuteur = FReference->Get())
      Abonnes(*interlocuteur)->SurActivationConnecteur();
  }
  void TraiterDesactivation() override {
    if (auto interlocuteur = FReference->Get())
      Abonnes(*interlocuteur)->SurDesactivationConnecteur();
  }
  void TraiterOuvertureCanal(uint64_t ACanal, const String& ANomCanal) override {
    if (auto interlocuteur = FReference->Get()) interlocuteur->OuvrirCanal(ACanal, ANomCanal);
  }
  // Closings and completed sends concern one channel, and its intermediary handles them itself
  // through the dispatcher.
  void TraiterFermetureCanal(uint64_t) override {}
  void TraiterEnvoiDonnees(uint64_t, int32_t) override {}
  void TraiterReceptionDonnees(uint64_t, std::vector<uint8_t>& ADonnees) override {
    // The buffer is shared with the subscribers that come after this one. Left full, it is taken
    // by the channel's intermediary; cleared here, that intermediary sees an empty block and
    // returns.
    if (ADonnees.empty()) return;
    const auto interlocuteur = FReference->Get();
    // Nobody may take in what arrives for an interlocutor gone or inactive.
    if (!interlocuteur || !interlocuteur->EstActif()) ADonnees.clear();
  }
  void TraiterErreur(uint64_t, const String& AMessage, int32_t AGravite) override {
    if (auto interlocuteur = FReference->Get())
      Abonnes(*interlocuteur)->SurErreur(IPtr<IInterlocuteur>(interlocuteur.Get()), AMessage, AGravite != 0);
  }
  void TraiterTrace(const String& ATrace) override {
    if (auto interlocuteur = FReference->Get()) Abonnes(*interlocuteur)->SurTrace(ATrace);
  }

 private:
  static IPtr<IAbonneInterlocuteur> Abonnes(TInterlocuteurServiceCommunication& AInterlocuteur) {
    return AInterlocuteur.GetAbonnes()->InvocateurDe<IAbonneInterlocuteur>();
  }

  std::shared_ptr<TReference> FReference;
};

namespace {

// AConnecteur is copied here, not moved: the base is initialised before the members, and the
// constructor moves the same argument into FConnecteurService afterwards.
TypeCreationInterlocuteur CreationInterlocuteurServiceCommunication(
    uint32_t ARoles, const IPtr<IConnecteurServiceCommunication>& AConnecteur, IPtr<IRefJsonObject> ADescription,
    bool AIsolation, std::optional<TGUID> AIdIsolation, TypeClasseFormatSerialisation AClasseFormat) {
  TypeCreationInterlocuteur creation;
  creation.Roles = ARoles;
  creation.Connecteur = AConnecteur;
  creation.InfoProtection = std::move(ADescription);
  creation.Isolation = AIsolation;
  creation.IdIsolation = AIdIsolation.value_or(TGUID{});
  creation.ClasseFormat = AClasseFormat;
  return creation;
}

}  // namespace

TInterlocuteurServiceCommunication::TInterlocuteurServiceCommunication(
    uint32_t ARoles, IPtr<IConnecteurServiceCommunication> AConnecteur, IPtr<IRefJsonObject> ADescription,
    bool AIsolation, std::optional<TGUID> AIdIsolation, TypeClasseFormatSerialisation AClasseFormat)
    : TInterlocuteur(CreationInterlocuteurServiceCommunication(ARoles, AConnecteur, std::move(ADescription),
                                                               AIsolation, AIdIsolation, AClasseFormat)),
      FConnecteurService(std::move(AConnecteur)),
      FNonConfirmes(std::make_shared<TListeIntermediairesNonConfirmes>()),
      FReference(std::make_shared<TReference>()) {
  // Set before the subscriber is registered, so that the first notification already finds its
  // interlocutor.
  FReference->Interlocuteur = this;
  FAbonne = Creer<TDelegueAbonneCommunicationPourInterlocuteur>(FReference);
  if (FConnecteurService && FConnecteurService->GetAbonnes())
    FConnecteurService->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(FAbonne));
  FRepartiteur = Creer<TRepartiteurCanauxIntermediaires>(FConnecteurService);
}

TInterlocuteurServiceCommunication::~TInterlocuteurServiceCommunication() { Fermer(); }

void TInterlocuteurServiceCommunication::Fermer() {
  // Cut first, so that what the base close triggers on the connector no longer comes back here,
  // and so that no counted pointer is taken on an object whose destructor is running.
  if (FReference) FReference->Interlocuteur = nullptr;
  TInterlocuteur::Fermer();
  if (FConnecteurService && FAbonne) {
    if (auto abonnes = FConnecteurService->GetAbonnes()) abonnes->RetirerAbonne(IPtr<IInterface>(FAbonne));
  }
  FAbonne = nullptr;
  // The intermediaries still open keep hearing of their channels through
  // it until they close.
  FRepartiteur = nullptr;
  // Emptied but not released: intermediaries still open share this list, and
  // IntermediairesNonConfirmes() dereferences it even after the close.
  if (FNonConfirmes) FNonConfirmes->clear();
  FIntermediaires.clear();
  FConnecteurService = nullptr;
}

std::vector<IPtr<TIntermediaireServiceCommunication>> TInterlocuteurServiceCommunication::IntermediairesOuverts() {
  // The sweep keeps the order of opening, and the caller gets a copy that later openings and
  // closings do not alter.
  std::erase_if(FIntermediaires, [](const auto& AIntermediaire) { return AIntermediaire->EstFerme(); });
  return FIntermediaires;
}

void TInterlocuteurServiceCommunication::OuvrirCanal(uint64_t ACanal, const String& ADescription) {
  if (!EstActif() || !FConnecteurService || !FRepartiteur) return;
  // The closed ones go once the list has doubled since the last sweep: a
  // sweep at each opening would make a crowd of clients cost its square.
  if (FIntermediaires.size() >= 2 * FTailleApresNettoyage) {
    std::erase_if(FIntermediaires, [](const auto& AIntermediaire) { return AIntermediaire->EstFerme(); });
    // Starting from 16, the first sweep comes when an opening finds 32 entries. If 20 survive, the
    // next comes at 40; if 5 survive, the floor of 16 puts it at 32 again.
    FTailleApresNettoyage = std::max<std::size_t>(FIntermediaires.size(), 16);
  }
  IPtr<TIntermediaireServiceCommunication> intermediaire;
  try {
    intermediaire = Creer<TIntermediaireServiceCommunication>(IPtr<IInterlocuteur>(this), FNonConfirmes,
                                                              FConnecteurService, FRepartiteur, ACanal, ADescription);
    FIntermediaires.push_back(intermediaire);
    AnnoncerInterlocuteursConnectes(intermediaire);
  } catch (const std::exception& e) {
    // Null when the construction itself raised. Otherwise the announcement failed: the
    // intermediary leaves the unconfirmed list now, and FIntermediaires at a sweep after its
    // channel has closed.
    if (intermediaire) {
      auto& liste = *FNonConfirmes;
      std::erase_if(liste, [&](const IPtr<IIntermediaire>& AAutre) {
        return AAutre.Get() == static_cast<IIntermediaire*>(intermediaire.Get());
      });
    }
    FConnecteurService->DemanderFermetureCanal(ACanal, MessageException(e), 0);
  }
}

}  // namespace ql
