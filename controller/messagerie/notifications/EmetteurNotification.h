// The advice the security analysis gives the super-administrators, each
// carried by an emitter: at its creation the emitter asks the maker's
// diagnostic-notification service whether the advice is to be shown
// (customer identifier and the advice's key); only when the answer is
// "activate" does it leave its notification, with the link to the maker's
// explanation page. A message instead of an answer, or an error, drops the
// request and nothing is left.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/application/Type_PaysDistribution.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/Interface.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TNotifieurAnalyseSecuriteBaseUTI;

QL_RESOURCESTRING(EmetteurNotification_RS_LangueExplication, u"fr")
QL_RESOURCESTRING(EmetteurNotification_RS_AucunSuperAdministrateur,
                  u"Attention, il n'existe aucun superadministrateur mis à part le SPR.")
QL_RESOURCESTRING(EmetteurNotification_RS_UnSeulSuperAdministrateur,
                  u"Attention, il existe un seul superadministrateur en plus du SPR.")
QL_RESOURCESTRING(EmetteurNotification_RS_ConseilSuperAdministrateurs_S,
                  u"Pour des raisons de sécurité et d'ergonomie, il est recommandé de créer plusieurs "
                  u"superadministrateurs.<br/><a href=\"%0:s\">Plus d'explications ...</a>")
QL_RESOURCESTRING(EmetteurNotification_RS_PolitiqueInsuffisante,
                  u"Attention, votre politique de sécurisation des comptes est insuffisante.")
QL_RESOURCESTRING(EmetteurNotification_RS_ConseilPolitiqueCNIL_S,
                  u"La politique définie dans Paramètres > Sécurité est en dessous des préconisations de la "
                  u"CNIL.<br/><a href=\"%s\">Tous nos conseils pour augmenter la sécurité ...</a>")
QL_RESOURCESTRING(EmetteurNotification_RS_ConseilPolitiqueStandard_S,
                  u"La politique définie dans Paramètres > Sécurité est en dessous des préconisations standards de "
                  u"sécurité.<br/><a href=\"%s\">Tous nos conseils pour augmenter la sécurité ...</a>")

inline constexpr char16_t kCleEmetteurSuperAdministrateur[] = u"SuperUtilisateur";
inline constexpr char16_t kCleEmetteurComplexiteMdp[] = u"ComplexiteMdp";
inline constexpr char16_t kOrigineLienExplication[] = u"notif";
// The days an advice stays shown.
inline constexpr int32_t kJoursExpirationConseil = 5;

// What the diagnostic request calls back, on the main thread.
struct IEmetteurNotification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{BE8CC8E1-16FC-49AD-A7E6-F96590A8E9F3}");

  // Detaches the emitter from its request and drops it.
  virtual void Arreter() = 0;
  // A message instead of an answer, or an error.
  virtual void SurMessage(const String& AMessage) = 0;
  virtual void SurActivation(bool AActiver) = 0;
};

// The request an emitter posts; it calls the emitter back until detached.
struct IDemandeActivationNotification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6F1B9C42-8E3D-4A57-B2C0-91D4E7A3F615}");

  virtual void Poster(const String& AIdentifiantClient, const String& ACle) = 0;
  virtual void Detacher() = 0;
};

// Makes the request of an emitter (held without a count by the request);
// nil when the diagnostic service is not to be asked.
using TFabriqueDemandeActivationNotification =
    std::function<IPtr<IDemandeActivationNotification>(IEmetteurNotification& AEmetteur)>;

class TEmetteurNotification : public TImplemente<TObjetInterfacable, IEmetteurNotification> {
  QL_CLASSE(TEmetteurNotification, TObjetInterfacable)

 public:
  ~TEmetteurNotification() override;

  // Creates the request and posts it with the customer identifier and the
  // key; nothing when the factory makes none.
  void Demander(const TFabriqueDemandeActivationNotification& AFabrique, const String& AIdentifiantClient);

  void Arreter() override;
  void SurMessage(const String& AMessage) override;
  // Drops the request; an activation leaves the notification for the
  // targets, expiring in kJoursExpirationConseil days, its text formatted
  // with the explanation link then marked as HTML.
  void SurActivation(bool AActiver) override;

  const std::vector<uint32_t>& Cibles() const { return FCibles; }

 protected:
  TEmetteurNotification(TNotifieurAnalyseSecuriteBaseUTI& ANotifieur, std::vector<uint32_t> ACibles);

  virtual String Cle() const = 0;
  virtual String Titre() const = 0;
  virtual String Texte(const String& ALien) const = 0;

 private:
  TNotifieurAnalyseSecuriteBaseUTI& FNotifieur;
  std::vector<uint32_t> FCibles;
  IPtr<IDemandeActivationNotification> FDemande;
};

class TEmetteurNotificationSuperAdministrateur : public TEmetteurNotification {
  QL_CLASSE(TEmetteurNotificationSuperAdministrateur, TEmetteurNotification)

 public:
  // ANombre: the super-administrators besides the historical one (0 or 1).
  TEmetteurNotificationSuperAdministrateur(TNotifieurAnalyseSecuriteBaseUTI& ANotifieur,
                                           std::vector<uint32_t> ACibles, int32_t ANombre);

 protected:
  String Cle() const override { return kCleEmetteurSuperAdministrateur; }
  String Titre() const override;
  String Texte(const String& ALien) const override;

 private:
  int32_t FNombre;
};

class TEmetteurNotificationComplexiteMdp : public TEmetteurNotification {
  QL_CLASSE(TEmetteurNotificationComplexiteMdp, TEmetteurNotification)

 public:
  TEmetteurNotificationComplexiteMdp(TNotifieurAnalyseSecuriteBaseUTI& ANotifieur, std::vector<uint32_t> ACibles,
                                     TypePaysDistribution APays);

 protected:
  String Cle() const override { return kCleEmetteurComplexiteMdp; }
  String Titre() const override;
  String Texte(const String& ALien) const override;

 private:
  TypePaysDistribution FPays;
};

}  // namespace ql
