/*
 * Routes two kinds of notifications of a base. Parameter objects go through the framework
 * publisher along a path of names, while table operations go straight to callbacks kept in
 * FAbonnements, keyed by table, with the null key for every table. Both are checked against the
 * base's holding back of notifications, but a table operation can still reach those subscribed
 * under transaction. Inhibitions nest and must be paired with their reactivations, as
 * FCompteurInhibition silences the table callbacks until it is back to zero.
 */
#include "data/bases/PublisherBaseXi.h"

#include <algorithm>

#include "data/bases/BaseXi.h"
#include "framework/base/Exception.h"

namespace ql {

String NomOperationBase(TypeOperation AOperation) {
  // Indexed by the value of the operation, so the order must follow that of TypeOperation. A value
  // past the end gives an empty name instead of reading outside the table.
  static constexpr StringView kNoms[] = {u"NotifGenerique",    u"AvantCreation",     u"ApresCreation",
                                         u"AvantModification", u"ApresModification", u"AvantSuppression",
                                         u"ApresSuppression"};
  const auto indice = static_cast<size_t>(AOperation);
  return indice < std::size(kNoms) ? String(kNoms[indice]) : String();
}

// ---- TPublisherParametresBase

void TPublisherParametresBase::InhiberEvenementsBase() {
  TPublisherStd::InhiberEvenementsBase();
  ActivationEvenement({String(cEvenementParametresBase)}, false);
}

void TPublisherParametresBase::DesinhiberEvenementsBase() {
  // Undoes the steps of InhiberEvenementsBase in reverse order.
  ActivationEvenement({String(cEvenementParametresBase)}, true);
  TPublisherStd::DesinhiberEvenementsBase();
}

void TPublisherParametresBase::NotifierParametreBase(const TObject& AParametreBase, TypeOperation AOperation,
                                                     StringView ANomParametre, void* AArg) {
  // The path goes from general to particular: two elements for a generic notification, three with
  // the operation, four with a parameter name. ANomParametre is ignored for a generic one.
  TypeCheminEvenement chemin{String(cEvenementParametresBase), AParametreBase.ClassName()};
  if (AOperation != cNotifGenerique) {
    chemin.push_back(NomOperationBase(AOperation));
    if (!ANomParametre.empty()) chemin.emplace_back(ANomParametre);
  }
  Notifier(chemin, AArg);
}

// ---- TPublisherBaseXi

bool TPublisherBaseXi::AjouterAbonnement(const TypeCallbackNotificationXi& ACallback,
                                         const TXiClientServeur_* ATable, bool ASousTransaction) {
  // Creates the list when the table has none yet. The refusal below needs a match in the list, so
  // it cannot leave an empty one behind.
  std::vector<TypeAbonnementXi>& liste = FAbonnements[ATable];
  // The callback alone is compared, not its mode: to change between the two modes, a subscriber
  // has to unsubscribe first.
  if (std::any_of(liste.begin(), liste.end(),
                  [&](const TypeAbonnementXi& AAbonnement) { return AAbonnement.Callback == ACallback; }))
    return false;
  liste.push_back({ACallback, ASousTransaction});
  return true;
}

bool TPublisherBaseXi::Abonner(const TypeCallbackNotificationXi& ACallback, const TXiClientServeur_* ATable) {
  return AjouterAbonnement(ACallback, ATable, false);
}

bool TPublisherBaseXi::AbonnerSousTransaction(const TypeCallbackNotificationXi& ACallback,
                                              const TXiClientServeur_* ATable) {
  return AjouterAbonnement(ACallback, ATable, true);
}

bool TPublisherBaseXi::Desabonner(const TypeCallbackNotificationXi& ACallback, const TXiClientServeur_* ATable) {
  const auto trouve = FAbonnements.find(ATable);
  if (trouve == FAbonnements.end()) return false;
  std::vector<TypeAbonnementXi>& liste = trouve->second;
  const auto position = std::find_if(liste.begin(), liste.end(), [&](const TypeAbonnementXi& AAbonnement) {
    return AAbonnement.Callback == ACallback;
  });
  if (position == liste.end()) return false;
  liste.erase(position);
  // No empty list stays in the map, since NotifierOperationXi takes an empty map to mean that
  // there is no subscriber at all.
  if (liste.empty()) FAbonnements.erase(trouve);
  return true;
}

bool TPublisherBaseXi::TransactionOuverte() const {
  // Each link is tested before the next is followed, so a publisher without a base, or a base
  // without a transaction side, counts as having no transaction open.
  return FBase != nullptr && FBase->GetBaseTrans() && FBase->GetBaseTrans()->GetTransactionCourante();
}

void TPublisherBaseXi::NotifierOperationXi(TXiClientServeur_* ATable, TypeOperation AOperation,
                                           std::span<const uint32_t> ANumeros,
                                           std::span<const void* const> AContenus) {
  // Without any subscription nobody hears of it: the base is not even
  // asked whether it holds notifications back.
  if (FCompteurInhibition != 0 || FAbonnements.empty()) return;
  // Asked once, before the callbacks run, so that one operation is judged by the same answer for
  // all its subscribers.
  const bool retenue = NotificationRetenue();
  // Held back for another reason than an open transaction (the base
  // loading): nobody hears of it.
  if (retenue && !TransactionOuverte()) return;
  // Holds views of the caller's numbers and contents, not copies, so it is good for the length of
  // this call, which is why a subscriber must not keep it.
  const TypeOperationXi operation{AOperation, ATable, ANumeros, AContenus};
  // Copies of the lists: a subscriber may subscribe or unsubscribe while it runs.
  std::vector<TypeCallbackNotificationXi> appels;
  // The table's own key comes first, then the null key. A callback subscribed under both is
  // therefore called twice for one operation.
  for (const TXiClientServeur_* cle : {static_cast<const TXiClientServeur_*>(ATable),
                                       static_cast<const TXiClientServeur_*>(nullptr)}) {
    const auto trouve = FAbonnements.find(cle);
    if (trouve != FAbonnements.end())
      for (const TypeAbonnementXi& abonnement : trouve->second)
        if (!retenue || abonnement.SousTransaction) appels.push_back(abonnement.Callback);
    if (ATable == nullptr) break;  // a generic notification: the every-table list once
  }
  for (const TypeCallbackNotificationXi& appel : appels) {
    try {
      // The calls go by the list gathered above: a callback removed by an earlier one is still
      // called this time, and one added now waits for the next operation.
      appel(operation);
    } catch (const Exception&) {
      // A failing subscriber must not keep the others from hearing of the change.
    }
  }
}

bool TPublisherBaseXi::NotificationRetenue() { return FBase != nullptr && FBase->NotificationsRetenues(); }

void TPublisherBaseXi::InhiberEvenementsBase() {
  TPublisherParametresBase::InhiberEvenementsBase();
  // The publisher's own deactivations nest too: deactivate once for the
  // outermost inhibition, so that the last reactivation balances it.
  if (FCompteurInhibition++ == 0) ActivationEvenement({String(cEvenementXiCS)}, false);
}

void TPublisherBaseXi::DesinhiberEvenementsBase() {
  // Two inhibitions take the counter to 2; the first reactivation brings it to 1 and changes
  // nothing for the tables, the second reaches 0 and reactivates their path. The test for a
  // positive counter keeps an extra call from taking it below zero.
  if (FCompteurInhibition > 0 && --FCompteurInhibition == 0) ActivationEvenement({String(cEvenementXiCS)}, true);
  TPublisherParametresBase::DesinhiberEvenementsBase();
}

void TPublisherBaseXi::NotifierParametreBase(const TObject& AParametreBase, TypeOperation AOperation,
                                             StringView ANomParametre, void* AArg) {
  try {
    // Inside the try as well, so that an Exception raised while asking the base is dropped too.
    if (NotificationRetenue()) return;
    TPublisherParametresBase::NotifierParametreBase(AParametreBase, AOperation, ANomParametre, AArg);
  } catch (const Exception&) {
    // A parameter notification never fails the change it reports.
  }
}

}  // namespace ql
