// The delegation holder the controller creates: the holder of
// CommunDelegationDAuthentification.h that, once a configuration was
// stored, the certificate set or a configuration deleted (change, save and
// local subscribers done), tells the product's web servers through the
// multicast invoker of INotifCSParametrageDelegation of the registered
// interlocutor of role 8 (kRolesServeursWebDelegation), with one journal
// line. It tells them even when nothing changed (a daAucune configuration,
// an unknown identifier); with no such interlocutor it sends and journals
// nothing; a failing base operation leaves the notification unsent.
#pragma once

#include <cstdint>

#include "controller/delegation/CommunDelegationDAuthentification.h"

namespace ql {

QL_RESOURCESTRING(GestionDelegationDAuthentificationMaitre_RS_NotificationParametrage_SSS,
                  u"Notification du paramétrage %0:s (%1:s) de type %2:s au(x) .net(s)")
QL_RESOURCESTRING(GestionDelegationDAuthentificationMaitre_RS_NotificationCertificat_S,
                  u"Notification du changement de certificat d'empreinte %0:s au(x) .net(s)")
QL_RESOURCESTRING(GestionDelegationDAuthentificationMaitre_RS_NotificationSuppression_SS,
                  u"Notification de la suppression %0:s de type %1:s au(x) .net(s)")

// The role bit of the product's web servers' interlocutor.
inline constexpr uint32_t kRolesServeursWebDelegation = 8;

struct INotifCSParametrageDelegation;

class TGestionDelegationDAuthentificationMaitre : public TCommunDelegationDAuthentification {
  QL_CLASSE(TGestionDelegationDAuthentificationMaitre, TCommunDelegationDAuthentification)

 public:
  // No space adapter: the controller names no space.
  TGestionDelegationDAuthentificationMaitre(IPtr<IPersistanceParametresApplicatif> APersistance,
                                            IPtr<ICustomJournal> AJournal,
                                            IPtr<IGestionSourcesIdentifiantsDelegation> ASources)
      : TCommunDelegationDAuthentification(std::move(APersistance), std::move(AJournal), nullptr, std::move(ASources)) {
  }

  void SetCertificat(IPtr<ICertificat> ACertificat) override;
  void SetParametresDelegation(const IPtr<IParametresDelegationAuthentification>& AParametres) override;
  void SupprimerParametres(TypeDelegationAuthentification AProtocole, const TGUID& AIdParametres) override;

 private:
  // The web servers' multicast target; nil without their interlocutor.
  static IPtr<INotifCSParametrageDelegation> ServeursWeb();
};

}  // namespace ql
