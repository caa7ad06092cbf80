// TSWGestionUtilisateurs: the service class of the SOAP port
// GestionUtilisateurs (I_SWGestionUtilisateurs.h). One object per call; it
// keeps no state between calls. The components it needs are read from the
// controller's extension dictionary when the port is registered
// (AffecterClassVar), kept in the server's record of components, copied into each call's object
// and released at unregistration (LibererClassVar).
//
// Every operation reads the user base and, to change it, calls one of the
// base's transactional services, which check the current session's rights
// and journal the change; the port adds only its conversions (idents to
// numbers, GUIDs and names to numbers, function names to sets) and the few
// checks of its own operations.
//
// The class also keeps its class-level controller mode, which the
// controller's composition root sets once at start: in that mode the
// hosting manager's session is created for the user recorded in the users
// table.
//
// The user-base file is replaced only by a regular file whose resolved path
// lies inside the import folder (SetDossierImport; by default "Import" beside
// the user-base file, created with mode 0700): any other path is refused.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "controller/soap/utilisateurs/CheminImportProfils.h"
#include "controller/soap/utilisateurs/I_SWGestionUtilisateurs.h"
#include "controller/baseutilisateurs/I_ContratsBaseUtilisateurs.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/messagerie/I_GestionEnvoiMail.h"
#include "framework/base/ChaineRessource.h"
#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/traces/HeureLocale.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "security/blacklistage/I_BlacklistageParLogin.h"
#include "controller/soap/SWInvokableClass.h"

namespace ql {

class TBaseXiUTI;
class TEncodeurSoap;
struct IServiceUtilisateur;
class TXiUtilisateur;

QL_RESOURCESTRING(SWGestionUtilisateurs_RS_PasUneFonction_S, u"%s n'est pas une TypeFonctionUtilisateur")
QL_RESOURCESTRING(SWGestionUtilisateurs_RS_LoginTropCourt_D,
                  u"L'identifiant de connexion doit contenir au moins %d caractères")
QL_RESOURCESTRING(SWGestionUtilisateurs_RS_NomEgalMotDePasse, u"Le nouveau nom doit être différent du mot de passe")
QL_RESOURCESTRING(SWGestionUtilisateurs_RS_UtilisateurInexistant, u"Utilisateur inexistant")
// One user an array operation refused, with the reason: the lines of the
// fault are joined by kSeparateurEchecsTableau.
QL_RESOURCESTRING(SWGestionUtilisateurs_RS_EchecUtilisateurTableau_D_S, u"Utilisateur %d : %s")
QL_RESOURCESTRING(SWGestionUtilisateurs_RS_ModeleExistant, u"Un modèle de ce nom existe déjà")
QL_RESOURCESTRING(SWGestionUtilisateurs_RS_EchecRemplacement, u"Echec du remplacement")
QL_RESOURCESTRING(SWGestionUtilisateurs_RS_MotDePasseNonTemporaire,
                  u"Il est interdit d'envoyer un mot de passe non temporaire à un utilisateur ayant le droit d'accès à "
                  u"la console d'hébergement.")
QL_RESOURCESTRING(SWGestionUtilisateurs_RS_SansAccesConsole,
                  u"Il est interdit d'envoyer les infos liées à l'utilisation de la console d'hébergement à un "
                  u"utilisateur n'y ayant pas accès.")
QL_RESOURCESTRING(SWGestionUtilisateurs_RS_SansNumeroHeberge,
                  u"Le numéro d'hébergement n'existe pas, l'envoi d'e-mail est impossible.")
QL_RESOURCESTRING(SWGestionUtilisateurs_RS_BaseNonOuverte, u"La base utilisateurs n'est pas ouverte")
QL_RESOURCESTRING(SWGestionUtilisateurs_RS_FichierNonOuvert, u"Aucun fichier de la base utilisateurs n'est ouvert")

// The shortest login CreerUtilisateur accepts.
inline constexpr int32_t kLongueurMinIDConnexionSW = 2;
// Between the users of one fault of an array operation.
inline constexpr char16_t kSeparateurEchecsTableau[] = u" ; ";

// Function names to the set: names matched ignoring ASCII case (256
// characters or more match nothing), repeats harmless; an unknown name raises
// "%s n'est pas une TypeFonctionUtilisateur".
[[nodiscard]] TypeFonctionsUtilisateur ListeFonctionsEnEnsemble(const TListeFonctionUtilisateur& AListe);
// One name per member, in ordinal order.
[[nodiscard]] TListeFonctionUtilisateur EnsembleFonctionsEnListe(TypeFonctionsUtilisateur AEnsemble);

// The components of the port's class: six required, two optional (nil
// when the controller has none).
struct TComposantsSWGestionUtilisateurs {
  IPtr<IGestionBaseUtilisateurs> GestionBaseUtilisateurs;
  IPtr<IAdminJournalEvenement> AdminJournalEvenement;
  IPtr<IGestionNetBaseUtilisateurs> GestionNetBaseUtilisateurs;
  IPtr<IGestionEnvoiMail> GestionEnvoiMail;
  IPtr<IGestionSessionsUtilisateurs> GestionSessionsUtilisateurs;
  IPtr<IListePersistanceParametresApplicatif> ListePersistanceParametresApplicatif;
  IPtr<IGestionSynchroUtilisateursBaseHebergement> GestionSynchroUtilisateursBaseHebergement;
  IPtr<IBlacklistageParLogin> BlacklistageParLogin;
};

class TSWGestionUtilisateurs final
    : public TImplemente<TSWInvokableClassAvec<TSWGestionUtilisateurs, TComposantsSWGestionUtilisateurs>,
                         ISWGestionUtilisateurs> {
  QL_CLASSE(TSWGestionUtilisateurs, TSWInvokableClass)

 public:
  static void SetModeControleur(bool AValeur) { FModeControleur.store(AValeur, std::memory_order_relaxed); }
  static bool GetModeControleur() { return FModeControleur.load(std::memory_order_relaxed); }

  // Reads the six required components (a missing one raises "Extension non
  // recensée %s" and leaves the class variables as they were) and the two
  // optional ones. Main thread, while no call runs.
  static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants);
  // The folder RemplacerFichierProfils accepts files from; empty: "Import"
  // beside the user-base file. Main thread, while no call runs.
  static void SetDossierImport(StringView ADossier);
  // That folder as set (empty: the default), which FusionnerFichierProfils
  // of the port ProfilsUtilisateurs accepts files from too.
  [[nodiscard]] static const String& GetDossierImport() { return FDossierImport; }

  // ISWGestionUtilisateurs
  TListeIdentsUtilisateur GetListeUtilisateurs() override;
  TInfosUtilisateur* GetInfosUtilisateur(uint32_t AIdentUtilisateur) override;
  TListeInfosUtilisateur GetInfosUtilisateurs(const TListeIdentsUtilisateur& AIdentsUtilisateur) override;
  // GetInfosUtilisateurs' result written straight from the records as the
  // element "return" through AEncodeur: the bytes the objects' encoding
  // gives, without the objects (the port's own SOAP call).
  void EcrireInfosUtilisateurs(const TListeIdentsUtilisateur& AIdentsUtilisateur, TEncodeurSoap& AEncodeur);
  uint32_t CreerUtilisateur(const String& AIDConnexion, const String& ANom, const String& APrenom,
                            const TListeFonctionUtilisateur& AFonctions) override;
  uint32_t CreerSuperAdministrateurMonoProfil(const String& AIDConnexion, const String& ANom, const String& APrenom,
                                              const String& AMotDePasse,
                                              const TListeFonctionUtilisateur& AFonctions) override;
  uint32_t CreerAdministratifMairieMonoProfil(const String& AIDConnexion, const String& ANom, const String& APrenom,
                                              const String& AMotDePasse, const String& AEmail,
                                              const String& AIndicatifTelPort,
                                              const String& ATelephonePortable) override;
  void SupprimerUtilisateur(uint32_t AIdentUtilisateur) override;
  void SupprimerUtilisateurs(const TListeIdentsUtilisateur& AIdentsUtilisateur) override;
  void ModifierIDConnexion(uint32_t AIdentUtilisateur, const String& AIDConnexion) override;
  void ModifierNom(uint32_t AIdentUtilisateur, const String& ANom) override;
  void ModifierPrenom(uint32_t AIdentUtilisateur, const String& APrenom) override;
  void ModifierCivilite(uint32_t AIdentUtilisateur, const String& ACivilite) override;
  void ModifierTableauAdminPotentiel(const TListeIdentsUtilisateur& AIdentsUtilisateur, bool AAdminPotentiel) override;
  void ForcerChangementMotPasseTableau(const TListeIdentsUtilisateur& AIdentsUtilisateur) override;
  void ModifierEmail(uint32_t AIdentUtilisateur, const String& AEmail) override;
  void ModifierMotDePasse(uint32_t AIdentUtilisateur, const String& AMotDePasse) override;
  String ReInitialiserCodePIN(uint32_t AIdentUtilisateur, bool AEffacerSourcesConnexions) override;
  bool AUneStrategieCodePIN(uint32_t AIdentUtilisateur) override;
  void ModifierIndicatifTelFixe(uint32_t AIdentUtilisateur, const String& AIndicatif) override;
  void ModifierTelephoneFixe(uint32_t AIdentUtilisateur, const String& ATelephoneFixe) override;
  void ModifierIndicatifTelPortable(uint32_t AIdentUtilisateur, const String& AIndicatif) override;
  void ModifierTelephonePortable(uint32_t AIdentUtilisateur, const String& ATelephonePortable) override;
  void ModifierAutorisationAccesConsoleHebergement(uint32_t AIdentUtilisateur, bool AAutoriser) override;
  TListeIdentsUtilisateur GetListeSuperAdministrateurs() override;
  void SetMotDePasseSuperAdministrateur(uint32_t AIdentUtilisateur, const String& AMotDePasse) override;
  String ReInitialiserMotDePasseSuperAdministrateur(uint32_t AIdentUtilisateur) override;
  void EcrireFichierProfils() override;
  void RemplacerFichierProfils(const String& AFichierProfil) override;
  TInfosPourConnexionExterne* GetConnexionExterneAutorisee(const String& ALogin, const String& AMotDePasse) override;
  TInfosConnexionAdministrateurServeur* GetConnexionAdministrateurServeurAutorisee(
      const String& ALoginChiffre, const String& AMotDePasseChiffre) override;
  void VerifierAutorisationTelechargementCertificatAdministrateur(
      const String& ALoginChiffre, const String& AMotDePasseChiffre,
      const String& AMotDePasseTelechargementCertificatChiffre, const String& ANouveauMotDePasseChiffre) override;
  TRetourDemandeGenerationMotDePasseTelechargementCertificat* DemandeGenerationMotDePasseTelechargementCertificat(
      const String& ALoginChiffre, const String& AMotDePasseChiffre) override;
  uint32_t VerifierAccesUrlConsoleHebergement(const String& ALoginChiffre, const String& AMotDePasseChiffre) override;
  TInfosSessionUtilisateur* CreerSessionPourResponsableHebergement() override;
  bool NecessiteCreationPremierSuperAdministrateur() override;
  TInfosSessionUtilisateur* CreerSessionPourCreationPremierSuperAdministrateur() override;
  TInfosSessionUtilisateur* CreerPremierSuperAdministrateur(const String& ANom, const String& APrenom,
                                                            const String& ALogin, const String& AMotDePasse) override;
  TInfosSessionUtilisateur* VerifierAccesUrlConsoleHebergementEtCreerSessionPourAdministrateur(
      const String& ALoginChiffre, const String& AMotDePasseChiffre) override;
  void FermerSessionConsoleHebergement(const String& AIdSession) override;
  TOptionSaisieMotDePasse* GetOptionSaisieMotDePasse() override;
  void SetOptionSaisieMotDePasse(const String& AGenreIndividuAuthentifiable,
                                 TOptionSaisieMotDePasse* AOptionSaisieMotDePasse) override;
  TListeModeDoubleAuthentification GetModesGestionDoubleAuthentification(
      const String& AGenreIndividuAuthentifiable) override;
  void SetModesGestionDoubleAuthentification(const String& AGenreIndividuAuthentifiable,
                                             const TListeModeDoubleAuthentification& AModes) override;
  TListeGroupesUtilisateurs GetListeGroupesUtilisateur() override;
  TListeInfosGroupe GetListeInfosGroupeDuServeurDonnees(const String& AGuidServeurDonnees) override;
  TListeIdentsUtilisateur GetListeUtilisateursDuGroupeEtServeurDonnees(const String& AGuidServeurDonnees,
                                                                       const String& AGroupeUtilisateur) override;
  TListeIdentsUtilisateur GetListeUtilisateursAffectablesAuServeurDonneesEtGroupe(
      const String& AGuidServeurDonnees, const String& AGroupeUtilisateur) override;
  void AffecterUtilisateursAuServeurDonneesEtGroupe(const TListeIdentsUtilisateur& AIdentsUtilisateur,
                                                    const String& AGuidServeurDonnees,
                                                    const String& AGroupeUtilisateur) override;
  void SupprimerAffectationUtilisateursAuServeurDonneesEtGroupe(const TListeIdentsUtilisateur& AIdentsUtilisateurs,
                                                                const String& AGuidServeurDonnees,
                                                                const String& AGroupeUtilisateur) override;
  TListeFonctionUtilisateur GetFonctionsUtilisateur(uint32_t AIdentUtilisateur) override;
  void SetFonctionsUtilisateur(uint32_t AIdentUtilisateur, const TListeFonctionUtilisateur& AFonctions) override;
  TListeModelesUtilisateurs GetListeModelesUtilisateur() override;
  void AppliquerModeleAuServeurDonnees(const String& AGUIDServeurDonnees, const String& ANomModele) override;
  void CreerModeleAPartirDuServeurDonnees(const String& AGUIDServeurDonnees, const String& ANomModele) override;
  void SupprimerModele(const String& ANomModele) override;
  TListeIdentsUtilisateur GetIdentsUtilisateursDuModeleEtGroupe(const String& ANomModele,
                                                                const String& AGroupeUtilisateur) override;
  TListeInfosGroupe GetInfosGroupeDuModele(const String& ANomModele) override;
  String EnvoyerMailUtilisateurs(const TListeIdentsUtilisateur& AIdentsUtilisateur, bool AEnvoiMDP) override;
  bool IlExisteAuMoinsUnSuperAdministrateurAvecMotDePasse() override;
  uint32_t SynchroniserUtilisateurBaseHebergement(const String& AIdentifiant, const String& ANom,
                                                  const String& APrenom, const String& ALogin,
                                                  const String& AMotDePasseInitial,
                                                  const TListeFonctionUtilisateur& AFonctions) override;
  uint32_t GetIdentUtilisateurFromIdentifiantBaseHebergement(const String& AIdentifiant) override;
  void DefinirInfosApiRestSynchoBaseHebergement(const String& AUrl, const String& AApiKey) override;
  void SupprimerIdentifiantHebergementDUtilisateur(uint32_t AIdentUtilisateur) override;
  void GererDesactivation(uint32_t AIdentUtilisateur, bool ADesactive) override;
  std::vector<uint8_t> GetFluxBaseProfils() override;

 private:
  // The open user base; raises when none is.
  TBaseXiUTI& Base() const;
  TXiUtilisateur& Utilisateurs() const;
  // What the infos of every user of one call share: the tables, the
  // ciphers fetched once, the connected user.
  class TLectureInfos;
  // GetInfosUtilisateur within ALecture, its fields given in the answer's
  // order to ADestination (the object, or the answer's bytes).
  template <class TDestination>
  void LireInfos(uint32_t AIdentUtilisateur, TLectureInfos& ALecture, TDestination& ADestination);
  // Its fields, from the user's record AUtilisateur, of number ANumero.
  template <class TDestination>
  void LireChampsInfos(const TypeUtilisateur& AUtilisateur, uint32_t ANumero, TLectureInfos& ALecture,
                       TDestination& ADestination);
  // 0 when no user has that ident.
  uint32_t NumeroUtilisateur(uint32_t AIdent) const;
  std::vector<uint32_t> NumerosUtilisateurs(std::span<const uint32_t> AIdents) const;
  // Raises, when AResultat (what an array operation of the user service
  // answered for ANumeros, the numbers of AIdents in order) records a
  // failure, one fault naming each refused user's ident with its reason;
  // the users that succeeded keep their change.
  void SignalerEchecsTableau(const IPtr<IResultat>& AResultat, std::span<const uint32_t> AIdents,
                             std::span<const uint32_t> ANumeros) const;
  // The same, ascending, each once.
  std::vector<uint32_t> EnsembleNumerosUtilisateurs(std::span<const uint32_t> AIdents) const;
  // The idents of the live users among ANumeros, in name order.
  TListeIdentsUtilisateur IdentsParNom(std::span<const uint32_t> ANumeros) const;
  // The users holding every function of AFonctions, in name order.
  TListeIdentsUtilisateur GetListeUtilisateursAvecFonctions(TypeFonctionsUtilisateur AFonctions) const;
  uint32_t NumeroServeurDonnees(const String& AGuid) const;
  uint32_t NumeroGroupe(const String& ANom) const;
  uint32_t NumeroModele(const String& ANom) const;
  // Withdraws the user's access to the hosting console when it has it.
  void RetirerAccesConsoleHebergement(IServiceUtilisateur& AService, uint32_t ANumero) const;
  // One TInfosGroupe per group of AGroupes that exists and whose users
  // AUtilisateurs gives (by the group's name) are not none.
  TListeInfosGroupe InfosGroupes(std::span<const uint32_t> AGroupes,
                                 const std::function<TListeIdentsUtilisateur(const String& AGroupe)>& AUtilisateurs) const;
  // The hosting number of the application's settings; empty when absent.
  String NumeroHeberge() const;
  // The canonical path of AFichierProfil when it is a regular file inside
  // the import folder; raises "Chemin non autorisé : %s" otherwise.
  String CheminImportAutorise(const String& AFichierProfil) const;

  // ---- Passwords, PIN codes and policy (SWGestionUtilisateursMotsDePasse.cpp)
  // Checks AMotDePasse against the administrative staff's rules (whatever the
  // user), the name and the login (when not empty) forbidden as the password
  // whatever its case; raises REMotDePasseNonValide otherwise, its message
  // naming the failed rules and its detail their criteria.
  void VerifierContraintesMotDePasse(const String& ANom, const String& ALogin, const String& AMotDePasse) const;
  // The same for the user of that number (name and login empty when none).
  void VerifierContraintesMotDePasseUtilisateur(uint32_t ANumero, const String& AMotDePasse) const;
  // The number of the super administrator of that ident; raises "Ident
  // utilisateur inconnu" or "Fonction uniquement dédié aux super
  // utilisateurs".
  uint32_t NumeroSuperAdministrateur(uint32_t AIdent) const;
  // Gives the super administrator ANumero the initial password AMotDePasse
  // and journals it in "HIST" (an attribution, or a reset when
  // AReinitialisation; or the failure, raised again).
  void AttribuerMotDePasseSuperAdministrateur(uint32_t ANumero, const TypeMotDePasseOffusque& AMotDePasse,
                                              bool AReinitialisation) const;

  // ---- Mono-profile bases and the hosting base (SWGestionUtilisateursMonoProfil.cpp)
  // The single data server of a mono-profile base; raises "Cette Base
  // Utilisateurs n'est pas une base mono profil" for any other base.
  uint32_t ServeurDonneesMonoProfil() const;
  // The user of exactly that name and first name, else the one user equal
  // to them without regard to case or accents; 0 when none; raises when
  // several are.
  uint32_t ChercherUtilisateurNomPrenom(const String& ANom, const String& APrenom) const;
  // Strips the former responsible ANumero of the administration functions
  // and of its hosting identifier.
  void DestituerResponsable(IServiceUtilisateur& AService, uint32_t ANumero) const;
  // Deletes the user's hosting identifier, when it has one.
  void SupprimerIdentifiantHebergement(uint32_t ANumero) const;

  static inline std::atomic<bool> FModeControleur{false};
  static inline String FDossierImport;

  // ---- Hosting-console logins and sessions (SWGestionUtilisateursSessions.cpp)
 public:
  // The UTC clock (GetHorodatageUtcMs's scale) against which the age of a
  // certificate-download password is measured; empty: the system's. Main
  // thread, while no call runs.
  static void SetHorlogeUtc(THorlogeUtc AHorloge);

 private:
  // Checks a login and password against the user base, through the login
  // blacklisting when the controller has one (it journals the outcome and
  // may suspend the login). ALoginSaisi: the login as the client gave it,
  // the name answered for a user without a name. Raises the login texts.
  [[nodiscard]] std::unique_ptr<TInfosPourConnexionExterne> AuthentifierPourConsoleHebergement(
      const TypeLoginOffusque& ALogin, const TypeMotDePasseOffusque& AMotDePasse, const String& ALoginSaisi) const;
  // The two credentials read from their hexadecimal forms and checked; the
  // number of the user, whose hosting-console access is also checked when
  // AAvecAccesConsole.
  [[nodiscard]] uint32_t AuthentifierHexa(const String& ALoginChiffre, const String& AMotDePasseChiffre,
                                          bool AAvecAccesConsole) const;
  // Refuses a user without the hosting-console access.
  void VerifierAccesConsoleHebergement(uint32_t ANumero) const;
  // Opens a hosting-console session of the user AIdent under a new
  // identifier drawn by the session manager (made current when ACourante),
  // then tells the interlocutor of role 8.
  [[nodiscard]] std::unique_ptr<TInfosSessionUtilisateur> OuvrirSessionConsoleHebergement(uint32_t AIdent,
                                                                                       bool ACourante) const;
  // The session alone, not yet told to anyone.
  [[nodiscard]] IPtr<ISessionUtilisateur> CreerSessionConsoleHebergement(uint32_t AIdent, bool ACourante) const;
  // The data servers the user administers, by system name: their GUIDs.
  [[nodiscard]] TListeGUID ServeursAdministres(uint32_t ANumero) const;
  // Whether the current session is a super administrator's.
  [[nodiscard]] bool SessionCouranteDeSuperAdministrateur() const;

  static inline THorlogeUtc FHorlogeUtc;
  // ---- end of the hosting-console block
};

}  // namespace ql
