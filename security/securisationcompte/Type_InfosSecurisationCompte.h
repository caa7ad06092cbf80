// What the account-securing manager of a login and the client screens
// exchange: the actions the user must complete at this connection and the
// answers typed (TypeInfosSecurisationCompte), what the screens need to ask
// them (TypeInfosIHMSecurisationCompte), and the user's current preferences
// with the devices already known (TypeInfosSaisiePreferencesSecurisationCompte).
//
// Secrets (passwords, PINs, reset codes, device identifiers and labels,
// tokens) stay obfuscated in memory. The mail address is only ever shown
// masked: "jean.dupont@example.org" becomes "je***@example.org".
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/SetOfOctet.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "framework/valeurs/Type_DateTime.h"
#include "security/motsdepasse/UtilitaireMotDePasse.h"
#include "security/secrets/Type_GestionDoubleAuthentification.h"
#include "security/securisationcompte/Type_GenreSourceConnexion.h"

namespace ql {

// What the client must ask the user: a new password, a mode, a new PIN and
// the device's name, the PIN and the device's name, a PIN reset with the
// code received by mail and the device's name, the device's name alone (a
// notification is sent).
QL_ENUMERATION(TypeActionIHMSecurisationCompte, AIHMSC_PersonnalisationMotDePasse, AIHMSC_ChoixStrategie,
               AIHMSC_ChoixCodePINetSource, AIHMSC_SaisieCodePINetSource, AIHMSC_ReinitCodePINetSource,
               AIHMSC_SaisieSourcePourNotifSeulement)
using TypeActionsIHMSecurisationCompte = TSetOfOctet<TypeActionIHMSecurisationCompte>;

// The client's base contexts: a client base, an authentication by support
// token.
QL_ENUMERATION(TypeContexteBaseClient, CBC_BaseClient, CBC_AuthentificationParTokenSAV)
using TypesContexteBaseClient = TSetOfOctet<TypeContexteBaseClient>;

// The masked form of a mail address: the first two characters (code points)
// before the first "@", "***", then the rest from that "@" on; empty without
// "@".
[[nodiscard]] String MasquerEmailSecurisationCompte(StringView AEmail);

struct TypeInfosSecurisationCompte {
  TypeLoginOffusque FLogin;  // set when the password must be personalised
  String FNom;               // same
  String FEmailOcculte;
  TypeActionsIHMSecurisationCompte FActions;
  TypeRaisonPersonnalisationMotDePasse FRaisonPersoMDP = RPMDP_MdpInitial;
  bool FReInitCodePINPossible = false;
  TypeMotDePasseOffusque FMotDePassePersonnalise;
  TypeModeGestionDoubleAuthentification FModeChoisi = MGDA_PasEncoreChoisi;
  TypeMotDePasseOffusque FCodePIN;
  TypeMotDePasseOffusque FCodeReinitPIN;
  TypeGenreSourceConnexion FGenreSourceConnexion = GSC_ClientLourd;
  TypeMotDePasseOffusque FIdentifiantSysteme;
  TypeMotDePasseOffusque FLibelleSysteme;
  TypeMotDePasseOffusque FLibelleSaisi;
  bool FAvecEnregistrementSource = false;
  bool FChangementStrategieImpose = false;  // the security policy changed the mode, not the user
  TypeMotDePasseOffusque FJetonReconnexionDoubleAuth;

  // Every field empty or zero, but the system identifier given and the
  // device to be registered.
  [[nodiscard]] static TypeInfosSecurisationCompte Create(const TypeMotDePasseOffusque& AIdentifiantSysteme);
  // No identifier, no device to register, the choice of AMode asked.
  [[nodiscard]] static TypeInfosSecurisationCompte CreatePourAffectationMode(
      TypeModeGestionDoubleAuthentification AMode);
  // No identifier, no device to register, ACodePIN chosen (when it is long
  // enough, as AffecterCodePIN says).
  [[nodiscard]] static TypeInfosSecurisationCompte CreatePourAffectationCodePin(const TypeMotDePasseOffusque& ACodePIN);

  void AjouterAction(TypeActionIHMSecurisationCompte AAction) { FActions.Inclure(AAction); }
  [[nodiscard]] bool ActionAFaire(TypeActionIHMSecurisationCompte AAction) const { return FActions.Contient(AAction); }
  [[nodiscard]] bool AuMoinsUneActionEstNecessaire() const { return !FActions.EstVide(); }

  // A PIN of at least kLongueurMinCodePIN characters is kept and AAction
  // added; a shorter one changes nothing.
  void AffecterCodePIN(const TypeMotDePasseOffusque& ACodePIN, TypeActionIHMSecurisationCompte AAction);
  // Kept only when not empty.
  void AffecterLibelleSaisi(const TypeMotDePasseOffusque& ALibelle);
  // FEmailOcculte := MasquerEmailSecurisationCompte(AEmail).
  void AffecterEmail(StringView AEmail) { FEmailOcculte = MasquerEmailSecurisationCompte(AEmail); }

  void AffecterRaisonPersoMDP(TypeRaisonPersonnalisationMotDePasse ARaison) { FRaisonPersoMDP = ARaison; }
  void AffecterReInitCodePINPossible(bool APossible) { FReInitCodePINPossible = APossible; }
  [[nodiscard]] TypeMotDePasseOffusque GetCodePIN() const { return FCodePIN.Dupliquer(); }
  void AffecterLogin(const TypeLoginOffusque& ALogin) { FLogin = ALogin.Dupliquer(); }
  void AffecterNom(StringView ANom) { FNom = String(ANom); }
  [[nodiscard]] TypeMotDePasseOffusque GetMotDePassePersonnalise() const { return FMotDePassePersonnalise.Dupliquer(); }
  void AffecterStrategieChoisie(TypeModeGestionDoubleAuthentification AMode) { FModeChoisi = AMode; }
  [[nodiscard]] TypeModeGestionDoubleAuthentification GetModeChoisi() const { return FModeChoisi; }
  void AffecterJetonReconnexionDoubleAuth(const TypeMotDePasseOffusque& AJeton) {
    FJetonReconnexionDoubleAuth = AJeton.Dupliquer();
  }
};
// Remote calls carry it field by field, its obfuscated values as they stand.
QL_ARTICLE(TypeInfosSecurisationCompte, FLogin, FNom, FEmailOcculte, FActions, FRaisonPersoMDP, FReInitCodePINPossible,
           FMotDePassePersonnalise, FModeChoisi, FCodePIN, FCodeReinitPIN, FGenreSourceConnexion, FIdentifiantSysteme,
           FLibelleSysteme, FLibelleSaisi, FAvecEnregistrementSource, FChangementStrategieImpose,
           FJetonReconnexionDoubleAuth)

// What the client screens receive to ask the actions.
struct TypeInfosIHMSecurisationCompte {
  TypeInfosSecurisationCompte Infos;
  TypeModesGestionDoubleAuthentification ModesPossibles;  // those the security policy allows
  int32_t TailleMinMotDePasse = 0;
  TypeOptionsGenerationMotDePasse OptionsMotDePasse;
  TypesContexteBaseClient ContextesBaseClient;
  std::vector<uint8_t> DefiPosteEmploye;  // the challenge of an employee's workstation

  // Infos := TypeInfosSecurisationCompte::Create(AIdentifiantSysteme), the
  // rest empty.
  [[nodiscard]] static TypeInfosIHMSecurisationCompte Create(const TypeMotDePasseOffusque& AIdentifiantSysteme);
};
// A login's answer carries it to the client, field by field.
QL_ARTICLE(TypeInfosIHMSecurisationCompte, Infos, ModesPossibles, TailleMinMotDePasse, OptionsMotDePasse,
           ContextesBaseClient, DefiPosteEmploye)

// A device the user already connected from, for the preferences screen.
struct TypeAffSourceConnexionConnue {
  TypeGenreSourceConnexion Genre = GSC_ClientLourd;
  TypeMotDePasseOffusque IdentifiantSysteme;
  TypeMotDePasseOffusque LibelleSysteme;
  TypeMotDePasseOffusque LibelleSaisi;
  TDateTime DatePremiereConnexion = 0;
  TDateTime DateDerniereConnexion = 0;
};
QL_ARTICLE(TypeAffSourceConnexionConnue, Genre, IdentifiantSysteme, LibelleSysteme, LibelleSaisi,
           DatePremiereConnexion, DateDerniereConnexion)

// The user's current preferences, for the preferences screen.
struct TypeInfosSaisiePreferencesSecurisationCompte {
  std::vector<TypeAffSourceConnexionConnue> SourcesConnexionsConnues;
  TypeModesGestionDoubleAuthentification ModesPossibles;
  TypeModeGestionDoubleAuthentification ModeChoisi = MGDA_PasEncoreChoisi;
  bool CodePINRenseigne = false;
  bool DelegationAuthentification = false;
  TypesContexteBaseClient ContextesBaseClient;
  bool ConsultationTemporaire = false;
  bool LoginModifiable = false;
  int32_t TailleMinMotDePasse = 0;
  TypeOptionsGenerationMotDePasse OptionsGenerationMotDePasse;
  String Nom;
  TypeLoginOffusque Login;
};
QL_ARTICLE(TypeInfosSaisiePreferencesSecurisationCompte, SourcesConnexionsConnues, ModesPossibles, ModeChoisi,
           CodePINRenseigne, DelegationAuthentification, ContextesBaseClient, ConsultationTemporaire, LoginModifiable,
           TailleMinMotDePasse, OptionsGenerationMotDePasse, Nom, Login)

}  // namespace ql
