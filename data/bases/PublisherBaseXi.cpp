#include "data/bases/PublisherBaseXi.h"

#include <algorithm>

#include "data/bases/BaseXi.h"
#include "framework/base/Exception.h"

namespace ql {

String NomOperationBase(TypeOperation AOperation) {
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
  ActivationEvenement({String(cEvenementParametresBase)}, true);
  TPublisherStd::DesinhiberEvenementsBase();
}

void TPublisherParametresBase::NotifierParametreBase(const TObject& AParametreBase, TypeOperation AOperation,
                                                     StringView ANomParametre, void* AArg) {
  TypeCheminEvenement chemin{String(cEvenementParametresBase), AParametreBase.ClassName()};
  if (AOperation != cNotifGenerique) {
    chemin.push_back(NomOperationBase(AOperation));
    if (!ANomParametre.empty()) chemin.emplace_back(ANomParametre);
  }
  Notifier(chemin, AArg);
}

// ---- TPublisherBaseXi

bool TPublisherBaseXi::Abonner(const TypeCallbackNotificationXi& ACallback, const TXiClientServeur_* ATable) {
  std::vector<TypeCallbackNotificationXi>& liste = FAbonnements[ATable];
  if (std::find(liste.begin(), liste.end(), ACallback) != liste.end()) return false;
  liste.push_back(ACallback);
  return true;
}

bool TPublisherBaseXi::Desabonner(const TypeCallbackNotificationXi& ACallback, const TXiClientServeur_* ATable) {
  const auto trouve = FAbonnements.find(ATable);
  if (trouve == FAbonnements.end()) return false;
  std::vector<TypeCallbackNotificationXi>& liste = trouve->second;
  const auto position = std::find(liste.begin(), liste.end(), ACallback);
  if (position == liste.end()) return false;
  liste.erase(position);
  if (liste.empty()) FAbonnements.erase(trouve);
  return true;
}

void TPublisherBaseXi::NotifierOperationXi(TXiClientServeur_* ATable, TypeOperation AOperation,
                                           std::span<const uint32_t> ANumeros,
                                           std::span<const void* const> AContenus) {
  if (FCompteurInhibition != 0 || NotificationRetenue()) return;
  const TypeOperationXi operation{AOperation, ATable, ANumeros, AContenus};
  // Copies of the lists: a subscriber may subscribe or unsubscribe while it runs.
  std::vector<TypeCallbackNotificationXi> appels;
  for (const TXiClientServeur_* cle : {static_cast<const TXiClientServeur_*>(ATable),
                                       static_cast<const TXiClientServeur_*>(nullptr)}) {
    const auto trouve = FAbonnements.find(cle);
    if (trouve != FAbonnements.end()) appels.insert(appels.end(), trouve->second.begin(), trouve->second.end());
    if (ATable == nullptr) break;  // a generic notification: the every-table list once
  }
  for (const TypeCallbackNotificationXi& appel : appels) {
    try {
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
  if (FCompteurInhibition > 0 && --FCompteurInhibition == 0) ActivationEvenement({String(cEvenementXiCS)}, true);
  TPublisherParametresBase::DesinhiberEvenementsBase();
}

void TPublisherBaseXi::NotifierParametreBase(const TObject& AParametreBase, TypeOperation AOperation,
                                             StringView ANomParametre, void* AArg) {
  try {
    if (NotificationRetenue()) return;
    TPublisherParametresBase::NotifierParametreBase(AParametreBase, AOperation, ANomParametre, AArg);
  } catch (const Exception&) {
    // A parameter notification never fails the change it reports.
  }
}

}  // namespace ql
