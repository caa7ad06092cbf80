// The contracts that change what secures the users' accounts: identifiers
// given by outside identity sources, two-factor settings and known
// connection sources, the security policy per kind of individual, and the
// logged-in user's own account; and the notifier that tells a user base's
// subscribers to synchronise their copy of a table again (conventions:
// I_ServiceUtilisateur.h).
#pragma once

#include <cstdint>
#include <span>

#include "data/resultats/I_ResultatOperationTableau.h"
#include "framework/authentification/Type_MethodesDeLogin.h"
#include "framework/base/Chaine.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/DroitsServiceInvocable.h"
#include "framework/invocation/services/I_CallbackStatutOperation.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/I_Resultat.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "security/I_CallbacksSecurisationCompte.h"
#include "security/droits/Type_GenresDroits.h"
#include "security/motsdepasse/UtilitaireMotDePasse.h"
#include "security/secrets/Type_GestionDoubleAuthentification.h"
#include "security/securisationcompte/Type_GenreSourceConnexion.h"
#include "security/securisationcompte/Type_InfosSecurisationCompte.h"

namespace ql {

// A user's identifier at an outside identity source (one per source).
struct IServiceIdSourceIdentifiant : virtual IInterface {
  // Identifies this interface. A contract copied from this one needs a fresh GUID, since two
  // interfaces sharing an IID could not be told apart by it.
  static constexpr TGUID IID = QL_GUID("{4A09C6B6-451F-46AF-92FD-534AD7B3D35D}");

  // ANumeroCree is an output: it receives the number of the identifier created. The user and the
  // source together name the place to fill, as a user has one identifier per source.
  virtual void Creer(uint32_t ANumeroUtilisateur, TypeSrcIdentifiant ASourceIdentifiant,
                     const TypeLoginOffusque& AIdentifiant, uint32_t& ANumeroCree) = 0;
  // No record number is needed here: with one identifier per source, the pair of user and source
  // already picks out the record. AIdentifiant is the new value, not a search key.
  virtual void Modifier(uint32_t ANumeroUtilisateur, TypeSrcIdentifiant ASourceIdentifiant,
                        const TypeLoginOffusque& AIdentifiant) = 0;
  // Unlike Modifier, this takes the number of the identifier itself. Both numbers are plain
  // uint32_t, so a user's number passed by mistake still compiles.
  virtual void Supprimer(uint32_t ANumeroIdSourceIdentifiant) = 0;
  // Works on many users but on one source per call. The span does not own the numbers, so the
  // caller's array must stay alive during the call. The three methods above return void; this one
  // hands back an IResultat, and [[nodiscard]] makes the compiler warn a caller that ignores it.
  [[nodiscard]] virtual IPtr<IResultat> SupprimerIDSourceIdentifiantDesUtilisateurs(
      std::span<const uint32_t> ANumerosUtilisateurs, TypeSrcIdentifiant ASourceIdentifiant,
      TypeOptionOperationTableau AOption) = 0;
};
// Repeats the methods with their parameter names in declaration order, so a parameter added,
// renamed or moved above has to be changed here too. The prefix out marks ANumeroCree, the one
// parameter through which a value comes back.
QL_SERVICE_INVOCABLE(IServiceIdSourceIdentifiant,
                     (Creer, "ANumeroUtilisateur, ASourceIdentifiant, AIdentifiant, out ANumeroCree"),
                     (Modifier, "ANumeroUtilisateur, ASourceIdentifiant, AIdentifiant"),
                     (Supprimer, "ANumeroIdSourceIdentifiant"),
                     (SupprimerIDSourceIdentifiantDesUtilisateurs, "ANumerosUtilisateurs, ASourceIdentifiant, AOption"))
// The right of each operation, checked before it runs; whether the right covers that user, or resetting, is the
// method's own check.
QL_DROITS_SERVICE_INVOCABLE(IServiceIdSourceIdentifiant,
                            (Creer, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (Modifier, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (Supprimer, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (SupprimerIDSourceIdentifiantDesUtilisateurs, DroitDeSession<IDroitGestionSecuriteUTI>()))

// A user's two-factor mode, PIN code and known connection sources; labels
// and system identifiers of the sources travel enciphered.
struct IServiceGestionDoubleAuthentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{21AA2D27-0C11-487F-9AE9-E61A654D2EDC}");

  // Takes a single TypeModeGestionDoubleAuthentification for one user, whereas
  // AffecterModesDoubleAuthentification in the policy contract takes the plural type for a whole
  // kind of individual.
  virtual void ModifierMode(uint32_t ANumeroUtilisateur, TypeModeGestionDoubleAuthentification AMode) = 0;
  // Here the caller chooses the PIN and passes it in. ReInitialiserCodePIN takes none and hands
  // the new one back as its return value, so a caller that drops that value loses the PIN.
  virtual void AffecterCodePIN(uint32_t ANumeroUtilisateur, const TypeChaineChiffreeSensible& ACodePIN) = 0;
  // The new PIN code.
  virtual TypeMotDePasseOffusque ReInitialiserCodePIN(uint32_t ANumeroUtilisateur, bool AEffacerSourcesConnexions) = 0;
  // The three strings have the same type, so the compiler accepts them in any order. Here it is
  // ALibelleSysteme, ALibelleSaisi, AIdentifiantSysteme; ModifierSourceConnexionConnue has the two
  // labels the other way round, so an argument list cannot be copied from one call to the other.
  virtual void CreerSourceConnexionConnue(uint32_t ANumeroUtilisateur, TypeGenreSourceConnexion AGenreSource,
                                          const TypeChaineChiffree& ALibelleSysteme,
                                          const TypeChaineChiffree& ALibelleSaisi,
                                          const TypeChaineChiffree& AIdentifiantSysteme) = 0;
  // Only ALibelleSaisi can change, as ALibelleSysteme is not passed. The source is found by user,
  // kind and AIdentifiantSysteme, not by a number, and that identifier stands before the label,
  // whereas Creer and Modifier put it last.
  virtual void RenommerSourceConnexionConnue(uint32_t ANumeroUtilisateur, TypeGenreSourceConnexion AGenreSource,
                                             const TypeChaineChiffree& AIdentifiantSysteme,
                                             const TypeChaineChiffree& ALibelleSaisi) = 0;
  // ALibelleSaisi comes first here. If the enciphered forms of "PC-12" (system label) and "Bureau"
  // (typed label) were passed in the order of CreerSourceConnexionConnue, "PC-12" would arrive as
  // ALibelleSaisi and "Bureau" as ALibelleSysteme, with no compile error.
  virtual void ModifierSourceConnexionConnue(uint32_t ANumeroUtilisateur, TypeGenreSourceConnexion AGenreSource,
                                             const TypeChaineChiffree& ALibelleSaisi,
                                             const TypeChaineChiffree& ALibelleSysteme,
                                             const TypeChaineChiffree& AIdentifiantSysteme) = 0;
  // Takes the number of the source and no user, so an implementation has to find the source's
  // owner first, before it can check that the session's right covers that user.
  virtual void SupprimerSourceConnexionConnue(uint32_t ANumeroSource) = 0;
};
// The seven entries mirror the seven methods above. Because the label order differs between the
// Creer and Modifier entries, each string has to be kept in step with its own declaration rather
// than copied from its neighbour.
QL_SERVICE_INVOCABLE(IServiceGestionDoubleAuthentification,
                     (ModifierMode, "ANumeroUtilisateur, AMode"),
                     (AffecterCodePIN, "ANumeroUtilisateur, ACodePIN"),
                     (ReInitialiserCodePIN, "ANumeroUtilisateur, AEffacerSourcesConnexions"),
                     (CreerSourceConnexionConnue,
                      "ANumeroUtilisateur, AGenreSource, ALibelleSysteme, ALibelleSaisi, AIdentifiantSysteme"),
                     (RenommerSourceConnexionConnue,
                      "ANumeroUtilisateur, AGenreSource, AIdentifiantSysteme, ALibelleSaisi"),
                     (ModifierSourceConnexionConnue,
                      "ANumeroUtilisateur, AGenreSource, ALibelleSaisi, ALibelleSysteme, AIdentifiantSysteme"),
                     (SupprimerSourceConnexionConnue, "ANumeroSource"))
// The right of each operation, checked before it runs; whether the right covers that user (or resetting) is the
// method's own check.
QL_DROITS_SERVICE_INVOCABLE(IServiceGestionDoubleAuthentification,
                            (ModifierMode, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (AffecterCodePIN, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (ReInitialiserCodePIN, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (CreerSourceConnexionConnue, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (RenommerSourceConnexionConnue, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (ModifierSourceConnexionConnue, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (SupprimerSourceConnexionConnue, DroitDeSession<IDroitGestionSecuriteUTI>()))

// The security policy of one kind of individual.
struct IServicePolitiqueSecurite : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{AAA18F8B-3357-494D-8C4F-84F3627B1B9B}");

  // AGenreIndividu names the policy, and each of the nine values after it has its own setter
  // below; a new setting on that pattern needs a parameter here, a setter and entries in both
  // tables. Arguments can shift unnoticed, since bool and int32_t convert silently: passing 90,
  // true where AAutoriserReInitialisationMotDePasse, ANombreJoursDureeMaximumMotDePasse are
  // expected gives true and a maximum of 1 day.
  virtual void CreerPolitiqueSecurite(TypeGenreIndividuAuthentifiable AGenreIndividu, int32_t ATailleMinMotDePasse,
                                      TypeOptionsGenerationMotDePasse AOptionsGenerationMotDePasse,
                                      bool AAutoriserReInitialisationMotDePasse,
                                      int32_t ANombreJoursDureeMaximumMotDePasse,
                                      TypePolitiqueChangementMotDePassePerime APolitiqueChangementMotDePassePerime,
                                      bool AAutoriseChoixStrategieDoubleAuth,
                                      TypeModesGestionDoubleAuthentification AModesDoubleAuthentification,
                                      bool AAutoriserReInitialisationCodePIN, bool AActiverEnvoiCodePINParSMS) = 0;
  // Takes the whole option value, of the same type as in CreerPolitiqueSecurite. There is no call
  // that adds or removes one option, so a caller who wants to change one passes the others again
  // with it.
  virtual void ModifierOptionsGenerationMotDePasse(TypeGenreIndividuAuthentifiable AGenreIndividu,
                                                   TypeOptionsGenerationMotDePasse AOptionsGenerationMotDePasse) = 0;
  // The length is a signed int32_t, as in CreerPolitiqueSecurite, so the type alone does not
  // exclude zero or a negative number.
  virtual void ModifierTailleMinMotDePasse(TypeGenreIndividuAuthentifiable AGenreIndividu,
                                           int32_t ATailleMinMotDePasse) = 0;
  // The duration is a whole number of days, so a limit held in another unit must be converted by
  // the caller first.
  virtual void ModifierDureeMaximumMotDePasse(TypeGenreIndividuAuthentifiable AGenreIndividu, int32_t ANombreJours) = 0;
  // Complements ModifierDureeMaximumMotDePasse: the duration tells when a password lapses,
  // APolitique how its change is then handled. They are separate calls, so between the two the
  // policy holds one new value and one old one.
  virtual void SetPolitiqueChangementMotDePassePerime(TypeGenreIndividuAuthentifiable AGenreIndividu,
                                                      TypePolitiqueChangementMotDePassePerime APolitique) = 0;
  // One method serves both directions: true allows, false forbids.
  // AutoriserReInitialisationCodePIN has the same signature but concerns the PIN, so calling one
  // for the other compiles.
  virtual void AutoriserReInitialisationMotDePasse(TypeGenreIndividuAuthentifiable AGenreIndividu, bool AAutoriser) = 0;
  virtual void ActiverEnvoiCodePINParSMS(TypeGenreIndividuAuthentifiable AGenreIndividu, bool AActiver) = 0;
  // Sets a flag only. The modes themselves go through AffecterModesDoubleAuthentification, so
  // changing both takes two calls.
  virtual void AutoriseChoixStrategieDoubleAuth(TypeGenreIndividuAuthentifiable AGenreIndividu,
                                                bool AAutoriseChoixStrategieDoubleAuth) = 0;
  virtual void AffecterModesDoubleAuthentification(TypeGenreIndividuAuthentifiable AGenreIndividu,
                                                   TypeModesGestionDoubleAuthentification AModes) = 0;
  virtual void AutoriserReInitialisationCodePIN(TypeGenreIndividuAuthentifiable AGenreIndividu, bool AAutoriser) = 0;
  // Takes no values, so a caller who may want the earlier settings back has to keep them and pass
  // them again through the other methods.
  virtual void ReInitialiserParDefaut(TypeGenreIndividuAuthentifiable AGenreIndividu) = 0;
};
// The ten names of CreerPolitiqueSecurite are spread over several literals that the compiler joins
// into one string. The comma and space ending each piece but the last are therefore needed:
// without them the last name of one piece and the first of the next would run together.
QL_SERVICE_INVOCABLE(IServicePolitiqueSecurite,
                     (CreerPolitiqueSecurite,
                      "AGenreIndividu, ATailleMinMotDePasse, AOptionsGenerationMotDePasse, "
                      "AAutoriserReInitialisationMotDePasse, ANombreJoursDureeMaximumMotDePasse, "
                      "APolitiqueChangementMotDePassePerime, AAutoriseChoixStrategieDoubleAuth, "
                      "AModesDoubleAuthentification, AAutoriserReInitialisationCodePIN, AActiverEnvoiCodePINParSMS"),
                     (ModifierOptionsGenerationMotDePasse, "AGenreIndividu, AOptionsGenerationMotDePasse"),
                     (ModifierTailleMinMotDePasse, "AGenreIndividu, ATailleMinMotDePasse"),
                     (ModifierDureeMaximumMotDePasse, "AGenreIndividu, ANombreJours"),
                     (SetPolitiqueChangementMotDePassePerime, "AGenreIndividu, APolitique"),
                     (AutoriserReInitialisationMotDePasse, "AGenreIndividu, AAutoriser"),
                     (ActiverEnvoiCodePINParSMS, "AGenreIndividu, AActiver"),
                     (AutoriseChoixStrategieDoubleAuth, "AGenreIndividu, AAutoriseChoixStrategieDoubleAuth"),
                     (AffecterModesDoubleAuthentification, "AGenreIndividu, AModes"),
                     (AutoriserReInitialisationCodePIN, "AGenreIndividu, AAutoriser"),
                     (ReInitialiserParDefaut, "AGenreIndividu"))
// The right of each operation, checked before it runs; whether the right manages the policy is the method's own
// check.
QL_DROITS_SERVICE_INVOCABLE(IServicePolitiqueSecurite,
                            (CreerPolitiqueSecurite, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (ModifierOptionsGenerationMotDePasse, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (ModifierTailleMinMotDePasse, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (ModifierDureeMaximumMotDePasse, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (SetPolitiqueChangementMotDePassePerime, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (AutoriserReInitialisationMotDePasse, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (ActiverEnvoiCodePINParSMS, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (AutoriseChoixStrategieDoubleAuth, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (AffecterModesDoubleAuthentification, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (AutoriserReInitialisationCodePIN, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (ReInitialiserParDefaut, DroitDeSession<IDroitGestionSecuriteUTI>()))

// Called by a logged-in user about the user's own account; most operations
// answer through their callback.
struct IServiceSecurisationCompteBU : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{78B9211F-ABCD-12E7-8073-A905C9E84389}");

  // Returns void: the outcome reaches the caller through ACallback, so the end of the call alone
  // does not mean that the choice was recorded. As in the rest of this contract no user number is
  // passed, because the account is the caller's own; an implementation has to take the user from
  // the session.
  virtual void EnregistrerChoixUtilisateur(const IPtr<ICallbackStatutOperation>& ACallback,
                                           const TypeInfosSecurisationCompte& AInfosSecurisationCompte) = 0;
  // Shares its name with the method of IServiceGestionDoubleAuthentification and also goes by
  // number, but here the source has to belong to the caller. The right does not establish that, so
  // the method checks it itself.
  virtual void SupprimerSourceConnexionConnue(const IPtr<ICallbackStatutOperation>& ACallback,
                                              uint32_t ANumeroSourceConnexion) = 0;
  virtual void AffecterMotDePassePersonnalise(const IPtr<ICallbackStatutOperation>& ACallback,
                                              const TypeMotDePasseOffusque& AMotDePasse) = 0;
  virtual void ModifierLogin(const IPtr<ICallbackStatutOperation>& ACallback, const TypeLoginOffusque& ALogin) = 0;
  // ACallback stands where the method of the same name in IServiceGestionDoubleAuthentification
  // has the user's number. AIdentifiantSysteme finds the source and ALibelleSaisi is its new
  // label; both are TypeChaineChiffree, so a swapped pair compiles.
  virtual void RenommerSourceConnexionConnue(const IPtr<ICallbackStatutOperation>& ACallback,
                                             TypeGenreSourceConnexion AGenreSource,
                                             const TypeChaineChiffree& AIdentifiantSysteme,
                                             const TypeChaineChiffree& ALibelleSaisi) = 0;
  // The three flags are independent, so one call can ask for several changes: true, false, true
  // asks for a new password and the removal of the connection sources, and leaves the PIN alone.
  // As adjacent bools they are told apart by position only. The answer comes through
  // ICallbackReinitialisationMdpPin, which is why InfoServiceSecurisationCompteBU declares this
  // method separately from those using ICallbackStatutOperation.
  virtual void ModificationMotDePassePINSurDemandeSAV(const IPtr<ICallbackReinitialisationMdpPin>& ACallback,
                                                      bool AChangementMotDePasse, bool AChangementCodePIN,
                                                      bool ASuppressionSourcesConnexion) = 0;
  // No date is passed, so the date has to come from the serving side. There is no callback either,
  // and the caller gets no answer.
  virtual void MettreAJourDateDerniereConnexion(uint32_t ANumeroSourceConnexion) = 0;
  // Comes before VerifierCodeReinitialisationPIN: this call asks for the reset, and the code is
  // then handed in as ACodeReinit. It takes no callback, so the first answer the caller gets is
  // that of the verification.
  virtual void DemanderReinitialisationCodePIN() = 0;
  // The callback is the second parameter here, whereas the other methods that have one put it
  // first. The serialiser is not affected, as it is attached by the name ACallback and not by
  // position.
  virtual void VerifierCodeReinitialisationPIN(const TypeMotDePasseOffusque& ACodeReinit,
                                               const IPtr<ICallbackVerifierCodeReinitialisationPIN>& ACallback) = 0;
  // ATitre and AMessage are both String, so only their order tells the title from the text.
  // Without a callback, the caller is told nothing of the outcome.
  virtual void CreerNotificationApplicative(const String& ATitre, const String& AMessage, bool AAnalyseSecurite) = 0;
};
// InfoServiceSecurisationCompteBU refers to the methods, and to the parameter ACallback, by the
// names used here. Seven entries list ACallback and the same seven are given a serialiser there,
// so a new method with a callback needs both. DemanderReinitialisationCodePIN has no parameters
// and hence no string.
QL_SERVICE_INVOCABLE(IServiceSecurisationCompteBU,
                     (EnregistrerChoixUtilisateur, "ACallback, AInfosSecurisationCompte"),
                     (SupprimerSourceConnexionConnue, "ACallback, ANumeroSourceConnexion"),
                     (AffecterMotDePassePersonnalise, "ACallback, AMotDePasse"),
                     (ModifierLogin, "ACallback, ALogin"),
                     (RenommerSourceConnexionConnue, "ACallback, AGenreSource, AIdentifiantSysteme, ALibelleSaisi"),
                     (ModificationMotDePassePINSurDemandeSAV,
                      "ACallback, AChangementMotDePasse, AChangementCodePIN, ASuppressionSourcesConnexion"),
                     (MettreAJourDateDerniereConnexion, "ANumeroSourceConnexion"),
                     (DemanderReinitialisationCodePIN),
                     (VerifierCodeReinitialisationPIN, "ACodeReinit, ACallback"),
                     (CreerNotificationApplicative, "ATitre, AMessage, AAnalyseSecurite"))
// The right of each operation, checked before it runs; the caller's own account, and the device's owner, are the
// method's own checks.
QL_DROITS_SERVICE_INVOCABLE(IServiceSecurisationCompteBU,
                            (EnregistrerChoixUtilisateur, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (SupprimerSourceConnexionConnue, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (AffecterMotDePassePersonnalise, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (ModifierLogin, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (RenommerSourceConnexionConnue, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (ModificationMotDePassePINSurDemandeSAV, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (MettreAJourDateDerniereConnexion, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (DemanderReinitialisationCodePIN, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (VerifierCodeReinitialisationPIN, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (CreerNotificationApplicative, DroitDeSession<IDroitGestionSecuriteUTI>()))

// The description the account-security service is served with: its
// callbacks travel as callbacks (lent to the caller's connection, called
// back over it), whose invokers AFabrique makes on the serving side (nil:
// the connection's own).
[[nodiscard]] IPtr<TInfoServiceInvocable> InfoServiceSecurisationCompteBU(
    const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique = nullptr);

// Called by the user base on its subscribers: their copy of the named table
// must be synchronised again.
struct INotifieurCSBesoinSynchroUTIBaseProduit : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{669359C3-F0D9-49B0-AD1F-B0BCB71780FD}");

  // The six notices carry no parameter and no result: each tells which table is out of date but
  // not which rows, so a subscriber has to fetch the changes itself. A repeated notice asks for
  // nothing more than another synchronisation.
  virtual void SurBesoinSynchroUtilisateurs() = 0;
  virtual void SurBesoinSynchroGroupeUtilisateurs() = 0;
  virtual void SurBesoinSynchroAffectationUtilisateur() = 0;
  virtual void SurBesoinSynchroFamille() = 0;
  virtual void SurBesoinSynchroSousFamille() = 0;
  virtual void SurBesoinSynchroRelationFamille() = 0;
};
// No rights table follows, unlike for the four services above: these methods are called by the
// user base on its subscribers, not by a logged-in user.
QL_SERVICE_INVOCABLE(INotifieurCSBesoinSynchroUTIBaseProduit,
                     (SurBesoinSynchroUtilisateurs),
                     (SurBesoinSynchroGroupeUtilisateurs),
                     (SurBesoinSynchroAffectationUtilisateur),
                     (SurBesoinSynchroFamille),
                     (SurBesoinSynchroSousFamille),
                     (SurBesoinSynchroRelationFamille))

}  // namespace ql
