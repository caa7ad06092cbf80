/*
 * Turns service notifications and callback calls into commands journalled on a base. The invokers
 * differ in how they choose targets: one asks the interlocutor about each image, the other
 * addresses the single peer that lent the callback. Both then go through JournaliserNotification,
 * which adds the annex data and hands the command to the base. The base is looked up again through
 * a tracked reference on each use, so a base that has gone turns a call into a no-op. Destroying a
 * callback invoker also sends a command, so its lifetime is part of the protocol.
 */
#include "data/transactions/InvocateursCommandesNotifications.h"

#include <utility>

#include "data/netbase/NetDonneeNotification.h"
#include "data/netdonnees/CommandeNotification.h"
#include "data/transactions/NetBaseTrans.h"

namespace ql {

// ---- TInvocateurCommandeNotification ----

TInvocateurCommandeNotification::TInvocateurCommandeNotification(TNetBaseTrans& ABase, int32_t ATypeClient)
    : TImplemente(true), FBase(ABase.GetReferenceSuivie()), FTypeClient(ATypeClient) {}

// The plain pointer is meant for immediate use: callers fetch it anew in each call and test it for
// null instead of storing it.
TNetBaseTrans* TInvocateurCommandeNotification::Base() const { return TNetBaseTrans::BaseSuivie(FBase); }

const IPtr<IContexteSerialisation>& TInvocateurCommandeNotification::GetContexteSerialisation() {
  if (TNetBaseTrans* base = Base()) return base->GetContexteSerialisation();
  // The method returns a reference, so the empty answer must be a member; a local pointer would
  // dangle after the return.
  return FContexteAbsent;
}

void TInvocateurCommandeNotification::JournaliserNotification(const TGUID& AGuidService, int32_t AIndiceMethode,
                                                              std::span<const uint8_t> AParametres,
                                                              uint32_t AAutorisations, std::vector<TGUID> ACibles,
                                                              int32_t AOption) {
  TNetBaseTrans* base = Base();
  if (base == nullptr) return;
  TCustomNetDonnee* donnee = base->ChercherNetDonnee(kNomNetDonneeNotification);
  const IPtr<IInterlocuteur>& interlocuteur = base->GetInterlocuteur();
  // The annex data is produced now, at journalling time, from the same authorisations that are
  // stored in the command.
  std::vector<uint8_t> annexes = interlocuteur ? interlocuteur->SerialiserDonneesAnnexes(AAutorisations)
                                               : std::vector<uint8_t>();
  // The parameters are copied because the span merely views the caller's memory, while the command
  // needs bytes of its own.
  const IPtr<TCommandeNotification> commande = Creer<TCommandeNotification>(
      donnee, AGuidService, AIndiceMethode, std::vector<uint8_t>(AParametres.begin(), AParametres.end()),
      std::move(annexes), static_cast<int32_t>(AAutorisations), std::move(ACibles), AOption);
  base->JournaliserCommande(*commande, false);
}

// ---- TNetInvocateurNotifications ----

void TNetInvocateurNotifications::Invoquer(std::vector<uint8_t>& AReponse, const TGUID& AGuidService,
                                           int32_t AIndiceMethode, std::span<const uint8_t> AParametres,
                                           uint32_t AAutorisations, bool) {
  // Emptied before the early returns, so the caller sees no stale answer even when nothing is
  // sent.
  AReponse.clear();
  TNetBaseTrans* base = Base();
  if (base == nullptr) return;
  // Held by value, so the interlocutor outlives the guard below, whose destructor still calls it.
  const IPtr<IInterlocuteur> interlocuteur = base->GetInterlocuteur();
  if (!interlocuteur) return;
  // The notification flag is added before the images are checked, so the permission is asked for
  // the same authorisations the command carries.
  const uint32_t autorisations = AAutorisations | TCommandeNotification::kDrapeauNotification;
  std::vector<TGUID> cibles;
  {
    // The notification target serves one notification only.
    struct TFinCiblageCommande {
      IInterlocuteur& Interlocuteur;
      bool Ciblee;
      // Runs when the inner block ends, by exception too: after the images have been asked, since
      // the target must still be set then, and before the command is journalled.
      ~TFinCiblageCommande() {
        if (Ciblee) Interlocuteur.SetIdCibleNotification(TGUID{});
      }
    } finCiblage{*interlocuteur, (AAutorisations & kMessageNotificationCiblee) != 0};
    for (const TGUID& image : interlocuteur->IdentifiantsImages())
      if (interlocuteur->AutoriserEnvoiNotification(image, autorisations)) cibles.push_back(image);
  }
  // Without an allowed image no command is made, rather than one with an empty target list.
  if (cibles.empty()) return;
  JournaliserNotification(AGuidService, AIndiceMethode, AParametres, autorisations, std::move(cibles), 0);
}

// ---- TInvocateurCommandeNotificationCallback ----

TInvocateurCommandeNotificationCallback::TInvocateurCommandeNotificationCallback(TNetBaseTrans& ABase,
                                                                                 int32_t ATypeClient,
                                                                                 const TGUID& AIdCible,
                                                                                 int32_t ANumeroEchange,
                                                                                 uint32_t AFlags)
    : TInvocateurCommandeNotification(ABase, ATypeClient),
      FIdCible(AIdCible),
      FNumeroEchange(ANumeroEchange),
      FFlags(AFlags) {}

TInvocateurCommandeNotificationCallback::~TInvocateurCommandeNotificationCallback() {
  try {
    // The fields and the tracked base are still valid in the destructor body. The exchange number
    // tells the peer which callback ends; only the callback's own flags apply, as there is no call
    // to add others.
    JournaliserNotification(TGUID{}, kIndiceFinAbonnementCallback, {}, FFlags, {FIdCible}, FNumeroEchange);
  } catch (...) {
    // Nothing can be reported from here: the peer ends the callback when it
    // closes.
  }
}

// The target is fixed, so no permission is asked of the interlocutor here. The exchange number
// travels as the option, where a plain notification passes 0.
void TInvocateurCommandeNotificationCallback::Invoquer(std::vector<uint8_t>& AReponse, const TGUID& AGuidService,
                                                       int32_t AIndiceMethode, std::span<const uint8_t> AParametres,
                                                       uint32_t AAutorisations, bool) {
  AReponse.clear();
  JournaliserNotification(AGuidService, AIndiceMethode, AParametres, AAutorisations | FFlags, {FIdCible},
                          FNumeroEchange);
}

// ---- TFabriqueInvocateursCommandesNotificationsCallbacks ----

TFabriqueInvocateursCommandesNotificationsCallbacks::TFabriqueInvocateursCommandesNotificationsCallbacks(
    TNetBaseTrans& ABase, int32_t ATypeClient)
    : TImplemente(true), FBase(ABase.GetReferenceSuivie()), FTypeClient(ATypeClient) {}

IPtr<IInvocateurService> TFabriqueInvocateursCommandesNotificationsCallbacks::CreerInvocateur(
    const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AIdCible, int32_t ANumeroEchange, uint32_t AFlags) {
  TNetBaseTrans* base = TNetBaseTrans::BaseSuivie(FBase);
  // The null test on AInterlocuteur matters by itself: a base without interlocutor would otherwise
  // match a null argument.
  if (base == nullptr || !AInterlocuteur || AInterlocuteur != base->GetInterlocuteur()) return nullptr;
  // Each invoker made here journals an end when destroyed, so two for the same exchange number
  // would send that end twice.
  return Creer<TInvocateurCommandeNotificationCallback>(*base, FTypeClient, AIdCible, ANumeroEchange, AFlags);
}

}  // namespace ql
