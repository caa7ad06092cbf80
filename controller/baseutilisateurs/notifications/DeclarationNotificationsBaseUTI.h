// The notification proxies of the user base. Its notifications reach the
// processes that hold a copy of it through its database (as commands of the
// base, so that they come after the changes they announce) or through its
// interlocutor; the parameters that carry article numbers travel as the
// Idents of their tables' articles, which every copy turns back into its own
// numbers.
//
//   DeclarerProxiesNotificationsBaseUTI(*baseUTI, *netBaseUTI);  // once, at instantiation
#pragma once

#include <cstdint>
#include <utility>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "data/bases/DeclProxyNotifBaseXi.h"
#include "data/transactions/NetBaseTrans.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/services/SerialisationGenerique.h"

namespace ql {

QL_RESOURCESTRING(DeclarationNotificationsBaseUTI_RS_PasUnTableau, u"Le paramètre %s n'est pas un tableau")

// The service authorisation word of every user-base notification.
inline constexpr uint32_t kAutorisationsNotificationsBaseUTI = 262400;

// A declaration of one of the user base's notification interfaces.
class TDeclProxyNotifBaseXiUTI : public TDeclProxyNotifBaseXi {
 public:
  // ABaseXi is a TBaseXiUTI (std::bad_cast otherwise).
  TDeclProxyNotifBaseXiUTI(TGestionnaireInvocateursMultiplesCS& AGestInvocateursCS,
                           IPtr<IInvocateurService> AInvocateurService, TBaseXi& ABaseXi)
      : TDeclProxyNotifBaseXi(AGestInvocateursCS, std::move(AInvocateurService), ABaseXi),
        FBaseXiUTI(dynamic_cast<TBaseXiUTI&>(ABaseXi)) {}

 protected:
  // The description of I, with the user base's authorisation word.
  template <class I>
  static IPtr<TInfoServiceInvocable> Description();
  // AParametre of AMethode carries numbers of articles of table TTable: one
  // number, or each element of an array.
  template <class TTable>
  void DeclarerNumeros(TInfoServiceInvocable& ADescription, StringView AMethode, StringView AParametre,
                       bool ATableau = false);
  // A proxy of ADescription for every kind of client, with the
  // declaration's invoker.
  void DeclarerDescription(const IPtr<TInfoServiceInvocable>& ADescription);

  TBaseXiUTI& FBaseXiUTI;

 private:
  void DeclarerNumeros(TInfoServiceInvocable& ADescription, StringView AMethode, StringView AParametre,
                       bool ATableau, TXiClientServeur_* ATable);
};

class TImplNotifieurNotificationApplicative : public TDeclProxyNotifBaseXiUTI {
 public:
  using TDeclProxyNotifBaseXiUTI::TDeclProxyNotifBaseXiUTI;

 private:
  void DefinirProxies() override;
};

class TImplNotifieurCSModificationDonneesRAMUTI : public TDeclProxyNotifBaseXiUTI {
 public:
  using TDeclProxyNotifBaseXiUTI::TDeclProxyNotifBaseXiUTI;

 private:
  void DefinirProxies() override;
};

class TImplNotifieurCSChangementEtatServeursUTI : public TDeclProxyNotifBaseXiUTI {
 public:
  using TDeclProxyNotifBaseXiUTI::TDeclProxyNotifBaseXiUTI;

 private:
  void DefinirProxies() override;
};

class TImplNotifieurCSBesoinSynchroUTIBaseProduit : public TDeclProxyNotifBaseXiUTI {
 public:
  using TDeclProxyNotifBaseXiUTI::TDeclProxyNotifBaseXiUTI;

 private:
  void DefinirProxies() override;
};

// Declares, on ABase's manager of multiple invokers: through the database's
// notification invoker, the application notifications, the in-memory server
// changes and the server state changes; through the notification invoker of
// the database's interlocutor, the modification commands and the
// synchronisation needs. Every kind of client receives them.
void DeclarerProxiesNotificationsBaseUTI(TBaseXiUTI& ABase, TNetBaseTrans& ANetBase);

}  // namespace ql
