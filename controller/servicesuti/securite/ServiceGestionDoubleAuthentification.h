// The remote service that changes the two-factor settings of a given user:
// his mode, his PIN, a reset of his PIN by an administrator, and the devices
// he is known to connect from. The session's IDroitGestionSecuriteUTI
// decides, per operation, whether it may act on that user ("Droits
// insuffisants" without the right or when refused): the settings and the
// devices are PeutGererSecuriteCompte(user), a PIN reset is
// PeutReinitialiserSecurite, a device's deletion PeutModifierIdentification
// of the device's owner.
//
// Only ReInitialiserCodePIN opens a transaction of its own (the new PIN, the
// devices it deletes and the user's notification go or stay together); the
// other operations write within whatever transaction their caller has open.
// A PIN of fewer than kLongueurMinCodePIN characters and an empty typed label
// change nothing and raise nothing. No PIN, clear or drawn, is ever traced.
//
//   CreerService<TServiceGestionDoubleAuthentification>(&liste, base, netBase);
//   const TypeMotDePasseOffusque temporaire = service->ReInitialiserCodePIN(dupont, true);
#pragma once

#include <cstdint>
#include <utility>

#include "controller/baseutilisateurs/contrats/I_ServicesSecuriteBU.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"
#include "framework/traces/HeureLocale.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

class TXiSourceConnexionConnue;
class TXiUtilisateur;

QL_RESOURCESTRING(ServiceGestionDoubleAuthentification_RS_ReinitialisationSansCodePIN,
                  u"La réinitialisation du code PIN est impossible car cet utilisateur n'a pas choisi la stratégie "
                  u"de saisie d'un code PIN.")
QL_RESOURCESTRING(ServiceGestionDoubleAuthentification_RS_TitreReinitialisationCodePIN,
                  u"Réinitialisation code PIN")
QL_RESOURCESTRING(ServiceGestionDoubleAuthentification_RS_MessageReinitialisationCodePIN,
                  u"Un administrateur a réinitialisé votre code PIN. Veuillez le personnaliser dans la gestion de "
                  u"votre compte.")

// How long the notification of a PIN reset stays, in days.
inline constexpr int32_t kJoursNotificationReinitialisationCodePIN = 7;

class TServiceGestionDoubleAuthentification
    : public TImplemente<TServiceBaseUtilisateurs, IServiceGestionDoubleAuthentification> {
  QL_CLASSE(TServiceGestionDoubleAuthentification, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  // The clock that dates the devices and the notifications' expiry (nil: the
  // system's).
  void SetHorloge(THorlogeUtc AHorloge) { FHorloge = std::move(AHorloge); }

  // The user's mode as given; his PIN stays as it is, whatever the mode.
  void ModifierMode(uint32_t ANumeroUtilisateur, TypeModeGestionDoubleAuthentification AMode) override;
  // A PIN of kLongueurMinCodePIN characters or more (once deciphered with
  // the base's cipher) becomes the user's, not temporary, and puts him in
  // mode MGDA_SaisieCodePIN; a shorter one changes nothing.
  void AffecterCodePIN(uint32_t ANumeroUtilisateur, const TypeChaineChiffreeSensible& ACodePIN) override;
  // For a user in mode MGDA_SaisieCodePIN only: in one transaction, a
  // temporary PIN drawn from the cryptographic generator, his devices
  // deleted when asked (each with its own rights question), and a
  // GNotifApp_Securite notification to him alone, expiring
  // kJoursNotificationReinitialisationCodePIN days from now. Answers the new
  // PIN, for the administrator to hand over.
  [[nodiscard]] TypeMotDePasseOffusque ReInitialiserCodePIN(uint32_t ANumeroUtilisateur,
                                                            bool AEffacerSourcesConnexions) override;
  // A device with the three texts as given, first and last connection now.
  void CreerSourceConnexionConnue(uint32_t ANumeroUtilisateur, TypeGenreSourceConnexion AGenreSource,
                                  const TypeChaineChiffree& ALibelleSysteme, const TypeChaineChiffree& ALibelleSaisi,
                                  const TypeChaineChiffree& AIdentifiantSysteme) override;
  // The typed label of the user's device of that kind and system
  // identifier; EExceptionArticleInexistant when he has none.
  void RenommerSourceConnexionConnue(uint32_t ANumeroUtilisateur, TypeGenreSourceConnexion AGenreSource,
                                     const TypeChaineChiffree& AIdentifiantSysteme,
                                     const TypeChaineChiffree& ALibelleSaisi) override;
  // The user's device of that kind whose two labels are those given gets
  // the system identifier AIdentifiantSysteme, both its dates now;
  // EExceptionArticleInexistant when he has none.
  void ModifierSourceConnexionConnue(uint32_t ANumeroUtilisateur, TypeGenreSourceConnexion AGenreSource,
                                     const TypeChaineChiffree& ALibelleSaisi,
                                     const TypeChaineChiffree& ALibelleSysteme,
                                     const TypeChaineChiffree& AIdentifiantSysteme) override;
  // The device read (EExceptionArticleInexistant when absent), the right
  // asked about its owner, then the device deleted.
  void SupprimerSourceConnexionConnue(uint32_t ANumeroSource) override;

 protected:
  void DeclarerProxies() override;

 private:
  // The session's right; false without one.
  [[nodiscard]] bool TryGetDroit(IPtr<IDroitGestionSecuriteUTI>& ADroit) const;
  // The part of an operation's right that depends on the user it touches
  // (the interface declares the right interface itself).
  [[nodiscard]] bool PeutGererSecuriteCompte(uint32_t ANumeroUtilisateur) const;
  [[nodiscard]] TXiUtilisateur& Utilisateurs() const;
  [[nodiscard]] TXiSourceConnexionConnue& Sources() const;
  [[nodiscard]] TDateTime Maintenant() const;
  // The notification of a PIN reset, to that user.
  void NotifierReinitialisationCodePIN(uint32_t ANumeroUtilisateur);

  THorlogeUtc FHorloge;
};

}  // namespace ql
