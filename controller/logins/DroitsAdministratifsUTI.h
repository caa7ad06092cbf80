// The rights of a user of the user base in his session (console, product
// client in administration mode, browser): each answers from the acting
// user's functions and group assignments as the user base holds them at the
// moment of the question; none keeps an answer. Without an open base every
// answer is false.
//
//   ASession->AjouterExtension(IDroitGestionServeur::IID,
//                              Creer<TDroitGestionServeurAdministratifKX>(gestionBase, qui));
//   droit->PeutAffecterAuGroupe(numeroServeur, numeroGroupe);
//
// The controller's administration right and the marker rights are
// security's (security/droits/DroitsAdministrationServeur.h); the rights of
// the application's own session are in DroitsApplicationUTI.h.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/logins/QuiUTI.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/sessions/DroitsApi.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"
#include "framework/invocation/sessions/I_QuiUtilisateurUTI.h"
#include "platform/boucle/VerificateurSequence.h"
#include "security/droits/DroitsAdministrationServeur.h"

namespace ql {

class TBaseXiUTI;

QL_RESOURCESTRING(DroitsAdministratifsUTI_RS_DroitNonGere_X, u"Droit non géré (%x)")

// What the administrative rights read about the acting user, at each
// question, in the base the manager holds at that moment. Main thread only.
class TActeurDroitsUTI {
 public:
  TActeurDroitsUTI(IPtr<IGestionBaseUtilisateurs> AGestion, TQuiUTI* AQui)
      : FGestion(std::move(AGestion)), FQui(AQui) {}

  const IPtr<IGestionBaseUtilisateurs>& GetGestion() const { return FGestion; }
  TQuiUTI* GetQui() const { return FQui; }

  // The manager's open base; nil when none.
  TBaseXiUTI* GetBase();
  // The acting user's number when a base is open and holds his record;
  // else 0.
  uint32_t GetNumeroActeur();
  // ANumeroUtilisateur is the acting user's own (a record of the open base).
  bool EstSoi(uint32_t ANumeroUtilisateur);
  // The acting user's record holds FU_SuperAdministrateur.
  bool EstSuperAdministrateur();
  // The acting user's record holds FU_AdminBasePotentiel.
  bool EstAdminBasePotentiel();
  // A super-administrator, the SPR user, or a member of a GA_Admin group on
  // that data server.
  bool AdministreServeurDonnees(uint32_t ANumeroServeurDonnees);

 private:
  IPtr<IGestionBaseUtilisateurs> FGestion;
  // Owned by the session, which outlives its rights.
  TQuiUTI* FQui;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// A right of a user of the user base: the user-base manager and the
// session's acting user.
template <class IDroit>
class TDroitAdministratifUTI : public TImplemente<TDroit, IDroit> {
 public:
  TDroitAdministratifUTI(IPtr<IGestionBaseUtilisateurs> AGestion, TQuiUTI* AQui) : FActeur(std::move(AGestion), AQui) {}

  const IPtr<IGestionBaseUtilisateurs>& GetGestion() const { return FActeur.GetGestion(); }
  TQuiUTI* GetQui() const { return FActeur.GetQui(); }

 protected:
  TActeurDroitsUTI FActeur;
};

// The controller's administration given to a super-administrator's session:
// each capability also asks whether the acting user is still a
// super-administrator, so that a user demoted, or absent from a base
// created anew, loses them in his open sessions at once.
class TDroitAdministrationServeurSuperAdministrateurUTI : public TDroitAdministrationServeurSuperAdministrateur {
  QL_CLASSE(TDroitAdministrationServeurSuperAdministrateurUTI, TDroitAdministrationServeurSuperAdministrateur)

 public:
  TDroitAdministrationServeurSuperAdministrateurUTI(IPtr<IGestionBaseUtilisateurs> AGestion, TQuiUTI* AQui)
      : FActeur(std::move(AGestion), AQui) {}

  bool PeutConfigurerBaseCourriers() override;
  bool PeutAdministrerServeur() override;
  bool PeutGererMiseEnService() override;
  bool PeutArreterServeur() override;
  bool PeutCreerPremierSuperAdministrateur() override;

 private:
  TActeurDroitsUTI FActeur;
};

class TDroitGestionSecuriteUTIAdministratif : public TDroitAdministratifUTI<IDroitGestionSecuriteUTI> {
  QL_CLASSE(TDroitGestionSecuriteUTIAdministratif, TDroit)

 public:
  using TDroitAdministratifUTI::TDroitAdministratifUTI;

  bool PeutGererSecuriteCompte(uint32_t ANumeroUtilisateur) override;
  bool PeutReinitialiserSecurite() override;
  bool PeutModifierIdentification(uint32_t ANumeroUtilisateur) override;
  bool PeutGererPolitiqueSecurite() override;

  virtual bool EstAdminBasePotentiel() = 0;
};

// The password check: a super-administrator may; another administrator only
// when the base's IGestionnaireDroitModifMdPUtilisateur grants him the
// password right on his data server, and never for a super-administrator's
// password.
class TDroitGestionSecuriteUTIAdministratifKX : public TDroitGestionSecuriteUTIAdministratif {
  QL_CLASSE(TDroitGestionSecuriteUTIAdministratifKX, TDroitGestionSecuriteUTIAdministratif)

 public:
  using TDroitGestionSecuriteUTIAdministratif::TDroitGestionSecuriteUTIAdministratif;

  bool EstAdminBasePotentiel() override;
  bool PeutAffecterMotDePasse(uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonneesDuModifiant) override;
  bool PeutForcerChangementMotDePasse(uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonneesDuModifiant) override;
};

class TDroitGestionServeurAdministratifKX : public TDroitAdministratifUTI<IDroitGestionServeur> {
  QL_CLASSE(TDroitGestionServeurAdministratifKX, TDroit)

 public:
  using TDroitAdministratifUTI::TDroitAdministratifUTI;

  bool PeutCreerServeur() override;
  bool PeutGererAffectations(uint32_t ANumeroServeurDonnees) override;
  // Into a GA_Admin group, only for a super-administrator or a member of
  // that very group on the data server. Raises the groups table's
  // EExceptionArticleInexistant for an absent group of an administered
  // data server.
  bool PeutAffecterAuGroupe(uint32_t ANumeroServeurDonnees, uint32_t ANumeroGroupe) override;
  bool PeutModifierServeurDonnees(uint32_t ANumeroServeurDonnees) override;
  // False for a secondary server that does not exist.
  bool PeutModifierServeurSecondaire(uint32_t ANumeroServeurSecondaire) override;

  // Whether the acting user administers the data server: a
  // super-administrator, the SPR user, or a member of a GA_Admin group there.
  bool AdministreServeurDonnees(uint32_t ANumeroServeurDonnees);
};

// Holds the acting user's IQuiUtilisateurUTI.
class TDroitGestionNotifsApplicativesAdministratif : public TImplemente<TDroit, IDroitGestionNotifsApplicatives> {
  QL_CLASSE(TDroitGestionNotifsApplicativesAdministratif, TDroit)

 public:
  TDroitGestionNotifsApplicativesAdministratif(IPtr<IGestionBaseUtilisateurs> AGestion,
                                               IPtr<IQuiUtilisateurUTI> AQui)
      : FGestion(std::move(AGestion)), FQui(std::move(AQui)) {}

  bool PeutCreer(std::span<const uint32_t> ANumerosCibles) override;
  bool PeutSupprimer(std::span<const uint32_t> ANumerosNotifications) override;
  bool PeutSupprimerDeGenre() override { return false; }
  bool PeutGererCible(uint32_t ANumeroUtilisateur) override;

 private:
  // The acting user's number when a base is open and holds his record,
  // with that base; else 0.
  uint32_t GetNumeroActeur(TBaseXiUTI*& ABase);

  IPtr<IGestionBaseUtilisateurs> FGestion;
  IPtr<IQuiUtilisateurUTI> FQui;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

class TDroitsAdministrationAdministratifConnecte : public TDroitAdministratifUTI<IDroitsAdministration> {
  QL_CLASSE(TDroitsAdministrationAdministratifConnecte, TDroit)

 public:
  using TDroitAdministratifUTI::TDroitAdministratifUTI;

  bool EstSuperAdministrateur() override;
};

// Business-administration codes, by class: 0 needs a super-administrator,
// 1 an administrator of the product base's data server, 2 of the current
// data server; 1 and 2 only for a TQuiUTIBaseProduit, which the controller
// never makes. Raises "Droit non géré (%x)" for a code no class knows,
// whether a base is open or not.
class TDroitsAdministrationMetierAdministratif : public TDroitAdministratifUTI<IDroitsAdministrationMetier> {
  QL_CLASSE(TDroitsAdministrationMetierAdministratif, TDroit)

 public:
  using TDroitAdministratifUTI::TDroitAdministratifUTI;

  bool PossedeDroit(uint32_t ACode) override;
  // The class of the codes 0x1000001 to 0x1000003, 0x1FFFFFE and 0x1FFFFFF.
  virtual uint8_t GenreControle(uint32_t ACode);
};

class TDroitsAdministrationMetierAdministratifKX : public TDroitsAdministrationMetierAdministratif {
  QL_CLASSE(TDroitsAdministrationMetierAdministratifKX, TDroitsAdministrationMetierAdministratif)

 public:
  using TDroitsAdministrationMetierAdministratif::TDroitsAdministrationMetierAdministratif;

  // The codes 0x2000001 to 0x2000009, then the inherited ones.
  uint8_t GenreControle(uint32_t ACode) override;
};

// Mode 0: the acting user's record allows the hosting console; mode 1: he
// administers the base's own data server (false in a base of several data
// servers, which has none); any other mode: false.
class TDroitHebergementAdministratif : public TDroitAdministratifUTI<IDroitHebergement> {
  QL_CLASSE(TDroitHebergementAdministratif, TDroit)

 public:
  TDroitHebergementAdministratif(IPtr<IGestionBaseUtilisateurs> AGestion, TQuiUTI* AQui, uint8_t AMode)
      : TDroitAdministratifUTI(std::move(AGestion), AQui), FMode(AMode) {}

  bool PeutAccederConsoleHebergement() override;
  uint8_t GetMode() const { return FMode; }

 private:
  uint8_t FMode;
};

}  // namespace ql
