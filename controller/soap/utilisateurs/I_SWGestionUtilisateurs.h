// The contract of the SOAP port GestionUtilisateurs: what the hosting
// console and the web administration console read and change of the
// controller's user base. Users are designated by their ident (the record's
// Ident, which never changes), data servers by their GUID text, groups and
// models by their name; functions cross as lists of value names.
//
// The operations are declared in the port's order, which is also the order
// of its WSDL; the parameter names are the request's element names.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "web/http/soap/TypesSoap.h"

namespace ql {

// The bits of REMotDePasseNonValide::CriteresMdpEnEchec, by ordinal.
QL_ENUMERATION(TypeCritereMdp, CMDP_AuMoinsUneLettre, CMDP_AuMoinsUnChiffre, CMDP_AuMoinsUnCaractereSpecial,
               CMDP_MelangeMinusculeMajuscule, CMDP_IdentifiantDifferent, CMDP_TailleMin)

// Lists that cross the port.
using TListeIdentsUtilisateur = std::vector<uint32_t>;
using TListeFonctionUtilisateur = std::vector<String>;
using TListeModeDoubleAuthentification = std::vector<String>;
using TListeModelesUtilisateurs = std::vector<String>;
using TListeGUID = std::vector<String>;

// What the port tells of one user; the password itself never crosses it.
class TInfosUtilisateur : public TRemotable {
  QL_CLASSE(TInfosUtilisateur, TRemotable)

 public:
  // No field holds the user's numeric ident. A caller keeps the ident it asked with, and in a
  // batch answer has only the login and the other fields to tell one entry from another.
  String IDConnexion;
  String Nom;
  String Prenom;
  String Civilite;
  bool AdminPotentiel = false;
  bool EstSuperAdministrateur = false;
  bool IdentiteModifiable = false;
  bool EstSupprimable = false;
  // Empty without a password; a mark telling whether it is personalised.
  String MotDePasse;
  // A separate flag from MDPPersonnalise below: the two cross as independent values, so a reader
  // should not derive one from the other.
  bool MDPTemporaire = false;
  bool MDPPersonnalise = false;
  String Email;
  // The dialling prefix and the number are separate texts, for the fixed line as for the mobile
  // one, and each has its own Modifier operation in the port.
  String IndicatifTelFixe;
  String TelFixe;
  String IndicatifTelPortable;
  String TelPortable;
  bool AutorisationAccesConsoleHebergement = false;
  // Names, not ordinals or a mask, as in the lists that CreerUtilisateur and
  // SetFonctionsUtilisateur receive.
  TListeFonctionUtilisateur FonctionsUtilisateur;
  bool EstUtilisateurConnecte = false;
  // A text of its own, not to be confused with the uint32_t ident by which the port's operations
  // designate a user.
  String IdentifiantHebergement;
  bool EstDesactive = false;
};
// Repeats the 21 fields of the class in the order of their declaration. A field added, renamed or
// removed above has to be carried over here by hand, since the two lists are written separately.
QL_ARTICLE(TInfosUtilisateur, IDConnexion, Nom, Prenom, Civilite, AdminPotentiel, EstSuperAdministrateur,
           IdentiteModifiable, EstSupprimable, MotDePasse, MDPTemporaire, MDPPersonnalise, Email, IndicatifTelFixe,
           TelFixe, IndicatifTelPortable, TelPortable, AutorisationAccesConsoleHebergement, FonctionsUtilisateur,
           EstUtilisateurConnecte, IdentifiantHebergement, EstDesactive)

// A group and the idents of the users it holds (on a data server or in a
// model).
class TInfosGroupe : public TRemotable {
  QL_CLASSE(TInfosGroupe, TRemotable)

 public:
  String Nom;
  // Idents only: the details of the members take a further request, for which GetInfosUtilisateurs
  // accepts this same list type.
  TListeIdentsUtilisateur ListeUtilisateurs;
};
QL_ARTICLE(TInfosGroupe, Nom, ListeUtilisateurs)

class TGroupeUtilisateurs : public TRemotable {
  // The short form of a group, with its administrator flag but no members; TInfosGroupe is the
  // form that carries members, and it has no such flag.
  QL_CLASSE(TGroupeUtilisateurs, TRemotable)

 public:
  String Nom;
  bool EstAdmin = false;
};
QL_ARTICLE(TGroupeUtilisateurs, Nom, EstAdmin)

class TOptionSaisieMotDePasse : public TRemotable {
  QL_CLASSE(TOptionSaisieMotDePasse, TRemotable)

 public:
  int32_t TailleMinMotDePasse = 0;
  // A mask carried as a plain integer, so the request itself does not restrict it to known bits.
  // Zero means that no option bit is set.
  int32_t Options = 0;  // bits of TypeOptionGenerationMotDePasse
};
QL_ARTICLE(TOptionSaisieMotDePasse, TailleMinMotDePasse, Options)

class TInfosPourConnexionExterne : public TRemotable {
  QL_CLASSE(TInfosPourConnexionExterne, TRemotable)

 public:
  bool EstGroupeAdmin = false;
  bool EstSPR = false;
  String NomUtilisateur;
  // Starts at 0, so an object left unfilled shows 0 here and not an arbitrary number.
  uint32_t IdentUtilisateur = 0;
};
QL_ARTICLE(TInfosPourConnexionExterne, EstGroupeAdmin, EstSPR, NomUtilisateur, IdentUtilisateur)

class TInfosConnexionAdministrateurServeur : public TRemotable {
  QL_CLASSE(TInfosConnexionAdministrateurServeur, TRemotable)

 public:
  bool EstSPR = false;
  String NomUtilisateur;
  uint32_t IdentUtilisateur = 0;
  // The data servers are listed by GUID text, the same form of designation that the operations on
  // groups and models take. This list is what the class has in place of the EstGroupeAdmin flag of
  // TInfosPourConnexionExterne.
  TListeGUID ListeGUIDServeursAdministrables;
};
QL_ARTICLE(TInfosConnexionAdministrateurServeur, EstSPR, NomUtilisateur, IdentUtilisateur,
           ListeGUIDServeursAdministrables)

class TRetourDemandeGenerationMotDePasseTelechargementCertificat : public TRemotable {
  QL_CLASSE(TRetourDemandeGenerationMotDePasseTelechargementCertificat, TRemotable)

 public:
  String EmailUtilise;
  // Text, like the AIdentifiantEnvoiMail that RecupererResultatEnvoiEmail takes on the
  // ParametresMessagerie port.
  String IdentifiantEnvoiMail;
  bool ForcerPersonnalisationMdP = false;
};
QL_ARTICLE(TRetourDemandeGenerationMotDePasseTelechargementCertificat, EmailUtilise, IdentifiantEnvoiMail,
           ForcerPersonnalisationMdP)

class TInfosSessionUtilisateur : public TRemotable {
  QL_CLASSE(TInfosSessionUtilisateur, TRemotable)

 public:
  // The session's text identifier, the form in which FermerSessionConsoleHebergement takes a
  // session; IdentUtilisateur beside it names the user and not the session.
  String IdSession;
  uint32_t IdentUtilisateur = 0;
};
QL_ARTICLE(TInfosSessionUtilisateur, IdSession, IdentUtilisateur)

using TListeInfosUtilisateur = std::vector<std::unique_ptr<TInfosUtilisateur>>;
using TListeInfosGroupe = std::vector<std::unique_ptr<TInfosGroupe>>;
using TListeGroupesUtilisateurs = std::vector<std::unique_ptr<TGroupeUtilisateurs>>;

// A password refused by the policy: the criteria it failed, bit n for
// TypeCritereMdp of ordinal n.
class REMotDePasseNonValide : public ERemotableException {
  QL_CLASSE(REMotDePasseNonValide, ERemotableException)

 public:
  // The message goes to the base class and the mask stays here. For example, a password that fails
  // CMDP_AuMoinsUnChiffre (ordinal 1) and CMDP_TailleMin (ordinal 5) gives 2 + 32 = 34. Since the
  // bits follow the ordinals, reordering TypeCritereMdp would change the meaning of the masks
  // clients receive.
  REMotDePasseNonValide(String AMessage, int32_t ACriteres)
      : ERemotableException(std::move(AMessage)), CriteresMdpEnEchec(ACriteres) {}
  int32_t CriteresMdpEnEchec = 0;
};
// Only the mask is listed, because the message belongs to ERemotableException and is not a field
// of this class.
QL_ARTICLE(REMotDePasseNonValide, CriteresMdpEnEchec)

struct ISWGestionUtilisateurs : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0C5F3E1B-8A62-4D07-9B4E-2F71C6D8A539}");

  // Gives idents alone; the list can be passed as it is to GetInfosUtilisateurs to obtain the
  // details.
  virtual TListeIdentsUtilisateur GetListeUtilisateurs() = 0;
  // A new object, freed by the run time once encoded.
  virtual TInfosUtilisateur* GetInfosUtilisateur(uint32_t AIdentUtilisateur) = 0;
  // The vector owns its objects through unique_ptr, so an implementation hands over ownership with
  // the result, and objects already built are freed if it throws halfway. The single form above
  // returns a raw pointer instead.
  virtual TListeInfosUtilisateur GetInfosUtilisateurs(const TListeIdentsUtilisateur& AIdentsUtilisateur) = 0;
  // Takes no password, unlike the two MonoProfil creations that follow. The login comes first
  // here, but third in CreerPremierSuperAdministrateur; the arguments are all String, so the
  // compiler does not catch a swap.
  virtual uint32_t CreerUtilisateur(const String& AIDConnexion, const String& ANom, const String& APrenom,
                                    const TListeFonctionUtilisateur& AFonctions) = 0;
  virtual uint32_t CreerSuperAdministrateurMonoProfil(const String& AIDConnexion, const String& ANom,
                                                      const String& APrenom, const String& AMotDePasse,
                                                      const TListeFonctionUtilisateur& AFonctions) = 0;
  // Takes an e-mail address and a mobile number where the previous creation takes a list of
  // functions, so the caller has no say here in the functions given.
  virtual uint32_t CreerAdministratifMairieMonoProfil(const String& AIDConnexion, const String& ANom,
                                                      const String& APrenom, const String& AMotDePasse,
                                                      const String& AEmail, const String& AIndicatifTelPort,
                                                      const String& ATelephonePortable) = 0;
  virtual void SupprimerUtilisateur(uint32_t AIdentUtilisateur) = 0;
  // The same level of access as the single form. The operation returns nothing, so the answer has
  // no place for a result per ident.
  virtual void SupprimerUtilisateurs(const TListeIdentsUtilisateur& AIdentsUtilisateur) = 0;
  // Changes the login, not the ident, so idents a client already holds still designate the same
  // user afterwards.
  virtual void ModifierIDConnexion(uint32_t AIdentUtilisateur, const String& AIDConnexion) = 0;
  virtual void ModifierNom(uint32_t AIdentUtilisateur, const String& ANom) = 0;
  virtual void ModifierPrenom(uint32_t AIdentUtilisateur, const String& APrenom) = 0;
  virtual void ModifierCivilite(uint32_t AIdentUtilisateur, const String& ACivilite) = 0;
  // One flag for the whole list: setting some users and clearing others takes two requests.
  virtual void ModifierTableauAdminPotentiel(const TListeIdentsUtilisateur& AIdentsUtilisateur,
                                             bool AAdminPotentiel) = 0;
  virtual void ForcerChangementMotPasseTableau(const TListeIdentsUtilisateur& AIdentsUtilisateur) = 0;
  virtual void ModifierEmail(uint32_t AIdentUtilisateur, const String& AEmail) = 0;
  // Asks for an administrator only, whereas SetMotDePasseSuperAdministrateur, with the same
  // parameters, asks for a super administrator.
  virtual void ModifierMotDePasse(uint32_t AIdentUtilisateur, const String& AMotDePasse) = 0;
  virtual String ReInitialiserCodePIN(uint32_t AIdentUtilisateur, bool AEffacerSourcesConnexions) = 0;
  virtual bool AUneStrategieCodePIN(uint32_t AIdentUtilisateur) = 0;
  // Sends the prefix without the number. Changing both takes two requests, and between them a
  // reader can see the new prefix with the old number.
  virtual void ModifierIndicatifTelFixe(uint32_t AIdentUtilisateur, const String& AIndicatif) = 0;
  virtual void ModifierTelephoneFixe(uint32_t AIdentUtilisateur, const String& ATelephoneFixe) = 0;
  virtual void ModifierIndicatifTelPortable(uint32_t AIdentUtilisateur, const String& AIndicatif) = 0;
  virtual void ModifierTelephonePortable(uint32_t AIdentUtilisateur, const String& ATelephonePortable) = 0;
  virtual void ModifierAutorisationAccesConsoleHebergement(uint32_t AIdentUtilisateur, bool AAutoriser) = 0;
  // Reading this list needs an administrator only; the two password operations just below need a
  // super administrator.
  virtual TListeIdentsUtilisateur GetListeSuperAdministrateurs() = 0;
  virtual void SetMotDePasseSuperAdministrateur(uint32_t AIdentUtilisateur, const String& AMotDePasse) = 0;
  // Takes no password and answers a text, the opposite of the setter above, which receives the
  // password and answers nothing.
  virtual String ReInitialiserMotDePasseSuperAdministrateur(uint32_t AIdentUtilisateur) = 0;
  virtual void EcrireFichierProfils() = 0;
  // AFichierProfil is a path on the controller's machine, not the content of a file. It has to
  // resolve to a regular file inside the import folder, as CheminImportProfilsAutorise requires,
  // so the file must be there before the call.
  virtual void RemplacerFichierProfils(const String& AFichierProfil) = 0;
  // Open to callers without a session, since the credentials are the arguments themselves.
  virtual TInfosPourConnexionExterne* GetConnexionExterneAutorisee(const String& ALogin, const String& AMotDePasse) = 0;
  virtual TInfosConnexionAdministrateurServeur* GetConnexionAdministrateurServeurAutorisee(
      const String& ALoginChiffre, const String& AMotDePasseChiffre) = 0;
  // Returns nothing, so a refusal can reach the caller only as a fault. All four arguments are
  // String and their order is the only thing that separates them in a C++ call: login, password,
  // download password, new password.
  virtual void VerifierAutorisationTelechargementCertificatAdministrateur(
      const String& ALoginChiffre, const String& AMotDePasseChiffre,
      const String& AMotDePasseTelechargementCertificatChiffre, const String& ANouveauMotDePasseChiffre) = 0;
  // The counterpart of the check above for obtaining the download password: it takes only the
  // login and the password, and its answer tells which address was used.
  virtual TRetourDemandeGenerationMotDePasseTelechargementCertificat* DemandeGenerationMotDePasseTelechargementCertificat(
      const String& ALoginChiffre, const String& AMotDePasseChiffre) = 0;
  // Answers a bare number; the variant ending in EtCreerSessionPourAdministrateur takes the same
  // two arguments and answers a session object.
  virtual uint32_t VerifierAccesUrlConsoleHebergement(const String& ALoginChiffre, const String& AMotDePasseChiffre) = 0;
  // Takes no credentials as arguments, and is the one session-creating operation here whose
  // declared level is nasSuperAdministrateur.
  virtual TInfosSessionUtilisateur* CreerSessionPourResponsableHebergement() = 0;
  // First of three steps, each with its own level: this question needs no session,
  // CreerSessionPourCreationPremierSuperAdministrateur needs
  // nasCreationPremierSuperAdministrateur, and CreerPremierSuperAdministrateur needs
  // nasSessionPremiereConnexion. Changing the level of one step affects whether the sequence can
  // be completed.
  virtual bool NecessiteCreationPremierSuperAdministrateur() = 0;
  virtual TInfosSessionUtilisateur* CreerSessionPourCreationPremierSuperAdministrateur() = 0;
  // Answers a session object and not just a number as the other creations do. The order is
  // surname, first name, login, password.
  virtual TInfosSessionUtilisateur* CreerPremierSuperAdministrateur(const String& ANom, const String& APrenom,
                                                                    const String& ALogin,
                                                                    const String& AMotDePasse) = 0;
  virtual TInfosSessionUtilisateur* VerifierAccesUrlConsoleHebergementEtCreerSessionPourAdministrateur(
      const String& ALoginChiffre, const String& AMotDePasseChiffre) = 0;
  // Takes the IdSession text of a TInfosSessionUtilisateur, and itself needs the administrator
  // level, unlike the logins that open without a session.
  virtual void FermerSessionConsoleHebergement(const String& AIdSession) = 0;
  // Answers a single set of options and names no kind of individual, whereas the setter below is
  // told which kind it applies to.
  virtual TOptionSaisieMotDePasse* GetOptionSaisieMotDePasse() = 0;
  virtual void SetOptionSaisieMotDePasse(const String& AGenreIndividuAuthentifiable,
                                         TOptionSaisieMotDePasse* AOptionSaisieMotDePasse) = 0;
  // Modes cross as texts, in the same list type that the setter below receives, so a client can
  // read the list, edit it and send it back.
  virtual TListeModeDoubleAuthentification GetModesGestionDoubleAuthentification(
      const String& AGenreIndividuAuthentifiable) = 0;
  virtual void SetModesGestionDoubleAuthentification(const String& AGenreIndividuAuthentifiable,
                                                     const TListeModeDoubleAuthentification& AModes) = 0;
  virtual TListeGroupesUtilisateurs GetListeGroupesUtilisateur() = 0;
  // Gives the groups of one data server with their members in a single answer; the next operation
  // gives the idents of one named group only.
  virtual TListeInfosGroupe GetListeInfosGroupeDuServeurDonnees(const String& AGuidServeurDonnees) = 0;
  virtual TListeIdentsUtilisateur GetListeUtilisateursDuGroupeEtServeurDonnees(const String& AGuidServeurDonnees,
                                                                               const String& AGroupeUtilisateur) = 0;
  // Lists users who can be assigned, not those who already are. Its answer has the list type that
  // AffecterUtilisateursAuServeurDonneesEtGroupe takes first; note that the server and the group
  // then come after the list.
  virtual TListeIdentsUtilisateur GetListeUtilisateursAffectablesAuServeurDonneesEtGroupe(
      const String& AGuidServeurDonnees, const String& AGroupeUtilisateur) = 0;
  virtual void AffecterUtilisateursAuServeurDonneesEtGroupe(const TListeIdentsUtilisateur& AIdentsUtilisateur,
                                                            const String& AGuidServeurDonnees,
                                                            const String& AGroupeUtilisateur) = 0;
  // The list parameter is spelled AIdentsUtilisateurs here, with a final s, while the other
  // operations use AIdentsUtilisateur. As parameter names are the request's element names,
  // aligning the spelling would change what clients have to send.
  virtual void SupprimerAffectationUtilisateursAuServeurDonneesEtGroupe(
      const TListeIdentsUtilisateur& AIdentsUtilisateurs, const String& AGuidServeurDonnees,
      const String& AGroupeUtilisateur) = 0;
  virtual TListeFonctionUtilisateur GetFonctionsUtilisateur(uint32_t AIdentUtilisateur) = 0;
  // Receives a list and not a single function to add or remove, so a client that wants to change
  // one function starts from what GetFonctionsUtilisateur answers.
  virtual void SetFonctionsUtilisateur(uint32_t AIdentUtilisateur, const TListeFonctionUtilisateur& AFonctions) = 0;
  virtual TListeModelesUtilisateurs GetListeModelesUtilisateur() = 0;
  // From here on the model operations spell the parameter AGUIDServeurDonnees, against
  // AGuidServeurDonnees in the group operations above. XML element names are case-sensitive, so
  // the two spellings are different elements.
  virtual void AppliquerModeleAuServeurDonnees(const String& AGUIDServeurDonnees, const String& ANomModele) = 0;
  // The reverse direction of AppliquerModeleAuServeurDonnees with the same parameters in the same
  // order: the server is the source here and the target there.
  virtual void CreerModeleAPartirDuServeurDonnees(const String& AGUIDServeurDonnees, const String& ANomModele) = 0;
  virtual void SupprimerModele(const String& ANomModele) = 0;
  // The model counterpart of GetListeUtilisateursDuGroupeEtServeurDonnees, with a model name in
  // place of the server's GUID.
  virtual TListeIdentsUtilisateur GetIdentsUtilisateursDuModeleEtGroupe(const String& ANomModele,
                                                                        const String& AGroupeUtilisateur) = 0;
  virtual TListeInfosGroupe GetInfosGroupeDuModele(const String& ANomModele) = 0;
  // A single AEnvoiMDP applies to the whole list, so users who need different choices take
  // separate requests.
  virtual String EnvoyerMailUtilisateurs(const TListeIdentsUtilisateur& AIdentsUtilisateur, bool AEnvoiMDP) = 0;
  virtual bool IlExisteAuMoinsUnSuperAdministrateurAvecMotDePasse() = 0;
  // The text identifier comes first and the login fourth, unlike CreerUtilisateur, which starts
  // with the login. Five String arguments follow one another, so a wrong order compiles.
  virtual uint32_t SynchroniserUtilisateurBaseHebergement(const String& AIdentifiant, const String& ANom,
                                                          const String& APrenom, const String& ALogin,
                                                          const String& AMotDePasseInitial,
                                                          const TListeFonctionUtilisateur& AFonctions) = 0;
  // Goes from the text identifier to the numeric ident that the other operations take.
  virtual uint32_t GetIdentUtilisateurFromIdentifiantBaseHebergement(const String& AIdentifiant) = 0;
  virtual void DefinirInfosApiRestSynchoBaseHebergement(const String& AUrl, const String& AApiKey) = 0;
  virtual void SupprimerIdentifiantHebergementDUtilisateur(uint32_t AIdentUtilisateur) = 0;
  // Covers both directions: true deactivates the user and false lifts the deactivation.
  // TInfosUtilisateur::EstDesactive shows the state.
  virtual void GererDesactivation(uint32_t AIdentUtilisateur, bool ADesactive) = 0;
  // The bytes of the user-base file.
  virtual std::vector<uint8_t> GetFluxBaseProfils() = 0;
};
// Each entry pairs an operation with its parameter names in one comma-separated text; an operation
// without parameters gives its name alone. The names are matched by hand to the declarations
// above, so a change to a signature has to be made here too, in the same order and with the same
// spelling. A new operation also needs its line in the table of levels below, or it is refused.
QL_SERVICE_INVOCABLE(
    ISWGestionUtilisateurs, (GetListeUtilisateurs), (GetInfosUtilisateur, "AIdentUtilisateur"),
    (GetInfosUtilisateurs, "AIdentsUtilisateur"), (CreerUtilisateur, "AIDConnexion, ANom, APrenom, AFonctions"),
    (CreerSuperAdministrateurMonoProfil, "AIDConnexion, ANom, APrenom, AMotDePasse, AFonctions"),
    (CreerAdministratifMairieMonoProfil,
     "AIDConnexion, ANom, APrenom, AMotDePasse, AEmail, AIndicatifTelPort, ATelephonePortable"),
    (SupprimerUtilisateur, "AIdentUtilisateur"), (SupprimerUtilisateurs, "AIdentsUtilisateur"),
    (ModifierIDConnexion, "AIdentUtilisateur, AIDConnexion"), (ModifierNom, "AIdentUtilisateur, ANom"),
    (ModifierPrenom, "AIdentUtilisateur, APrenom"), (ModifierCivilite, "AIdentUtilisateur, ACivilite"),
    (ModifierTableauAdminPotentiel, "AIdentsUtilisateur, AAdminPotentiel"),
    (ForcerChangementMotPasseTableau, "AIdentsUtilisateur"), (ModifierEmail, "AIdentUtilisateur, AEmail"),
    (ModifierMotDePasse, "AIdentUtilisateur, AMotDePasse"),
    (ReInitialiserCodePIN, "AIdentUtilisateur, AEffacerSourcesConnexions"),
    (AUneStrategieCodePIN, "AIdentUtilisateur"), (ModifierIndicatifTelFixe, "AIdentUtilisateur, AIndicatif"),
    (ModifierTelephoneFixe, "AIdentUtilisateur, ATelephoneFixe"),
    (ModifierIndicatifTelPortable, "AIdentUtilisateur, AIndicatif"),
    (ModifierTelephonePortable, "AIdentUtilisateur, ATelephonePortable"),
    (ModifierAutorisationAccesConsoleHebergement, "AIdentUtilisateur, AAutoriser"), (GetListeSuperAdministrateurs),
    (SetMotDePasseSuperAdministrateur, "AIdentUtilisateur, AMotDePasse"),
    (ReInitialiserMotDePasseSuperAdministrateur, "AIdentUtilisateur"), (EcrireFichierProfils),
    (RemplacerFichierProfils, "AFichierProfil"), (GetConnexionExterneAutorisee, "ALogin, AMotDePasse"),
    (GetConnexionAdministrateurServeurAutorisee, "ALoginChiffre, AMotDePasseChiffre"),
    (VerifierAutorisationTelechargementCertificatAdministrateur,
     "ALoginChiffre, AMotDePasseChiffre, AMotDePasseTelechargementCertificatChiffre, ANouveauMotDePasseChiffre"),
    (DemandeGenerationMotDePasseTelechargementCertificat, "ALoginChiffre, AMotDePasseChiffre"),
    (VerifierAccesUrlConsoleHebergement, "ALoginChiffre, AMotDePasseChiffre"),
    (CreerSessionPourResponsableHebergement), (NecessiteCreationPremierSuperAdministrateur),
    (CreerSessionPourCreationPremierSuperAdministrateur),
    (CreerPremierSuperAdministrateur, "ANom, APrenom, ALogin, AMotDePasse"),
    (VerifierAccesUrlConsoleHebergementEtCreerSessionPourAdministrateur, "ALoginChiffre, AMotDePasseChiffre"),
    (FermerSessionConsoleHebergement, "AIdSession"), (GetOptionSaisieMotDePasse),
    (SetOptionSaisieMotDePasse, "AGenreIndividuAuthentifiable, AOptionSaisieMotDePasse"),
    (GetModesGestionDoubleAuthentification, "AGenreIndividuAuthentifiable"),
    (SetModesGestionDoubleAuthentification, "AGenreIndividuAuthentifiable, AModes"), (GetListeGroupesUtilisateur),
    (GetListeInfosGroupeDuServeurDonnees, "AGuidServeurDonnees"),
    (GetListeUtilisateursDuGroupeEtServeurDonnees, "AGuidServeurDonnees, AGroupeUtilisateur"),
    (GetListeUtilisateursAffectablesAuServeurDonneesEtGroupe, "AGuidServeurDonnees, AGroupeUtilisateur"),
    (AffecterUtilisateursAuServeurDonneesEtGroupe, "AIdentsUtilisateur, AGuidServeurDonnees, AGroupeUtilisateur"),
    (SupprimerAffectationUtilisateursAuServeurDonneesEtGroupe,
     "AIdentsUtilisateurs, AGuidServeurDonnees, AGroupeUtilisateur"),
    (GetFonctionsUtilisateur, "AIdentUtilisateur"), (SetFonctionsUtilisateur, "AIdentUtilisateur, AFonctions"),
    (GetListeModelesUtilisateur), (AppliquerModeleAuServeurDonnees, "AGUIDServeurDonnees, ANomModele"),
    (CreerModeleAPartirDuServeurDonnees, "AGUIDServeurDonnees, ANomModele"), (SupprimerModele, "ANomModele"),
    (GetIdentsUtilisateursDuModeleEtGroupe, "ANomModele, AGroupeUtilisateur"),
    (GetInfosGroupeDuModele, "ANomModele"), (EnvoyerMailUtilisateurs, "AIdentsUtilisateur, AEnvoiMDP"),
    (IlExisteAuMoinsUnSuperAdministrateurAvecMotDePasse),
    (SynchroniserUtilisateurBaseHebergement, "AIdentifiant, ANom, APrenom, ALogin, AMotDePasseInitial, AFonctions"),
    (GetIdentUtilisateurFromIdentifiantBaseHebergement, "AIdentifiant"),
    (DefinirInfosApiRestSynchoBaseHebergement, "AUrl, AApiKey"),
    (SupprimerIdentifiantHebergementDUtilisateur, "AIdentUtilisateur"),
    (GererDesactivation, "AIdentUtilisateur, ADesactive"), (GetFluxBaseProfils))

// The level each operation needs (controller/servicesdistants/droits/NiveauAccesControleur.h); an operation missing
// here is refused. The hosting console's logins carry the caller's
// credentials, or only say whether the first super administrator must be
// created; the whole base and the super administrators' passwords need a
// super administrator; the other user operations an administrator, the
// user-base services checking each change against the caller's rights.
QL_DROITS_SERVICE_INVOCABLE(ISWGestionUtilisateurs,
    (GetListeUtilisateurs, DroitNiveau(nasAdministrateur)),
    (GetInfosUtilisateur, DroitNiveau(nasAdministrateur)),
    (GetInfosUtilisateurs, DroitNiveau(nasAdministrateur)),
    (CreerUtilisateur, DroitNiveau(nasAdministrateur)),
    (CreerSuperAdministrateurMonoProfil, DroitNiveau(nasAdministrateur)),
    (CreerAdministratifMairieMonoProfil, DroitNiveau(nasAdministrateur)),
    (SupprimerUtilisateur, DroitNiveau(nasAdministrateur)),
    (SupprimerUtilisateurs, DroitNiveau(nasAdministrateur)),
    (ModifierIDConnexion, DroitNiveau(nasAdministrateur)),
    (ModifierNom, DroitNiveau(nasAdministrateur)),
    (ModifierPrenom, DroitNiveau(nasAdministrateur)),
    (ModifierCivilite, DroitNiveau(nasAdministrateur)),
    (ModifierTableauAdminPotentiel, DroitNiveau(nasAdministrateur)),
    (ForcerChangementMotPasseTableau, DroitNiveau(nasAdministrateur)),
    (ModifierEmail, DroitNiveau(nasAdministrateur)),
    (ModifierMotDePasse, DroitNiveau(nasAdministrateur)),
    (ReInitialiserCodePIN, DroitNiveau(nasAdministrateur)),
    (AUneStrategieCodePIN, DroitNiveau(nasAdministrateur)),
    (ModifierIndicatifTelFixe, DroitNiveau(nasAdministrateur)),
    (ModifierTelephoneFixe, DroitNiveau(nasAdministrateur)),
    (ModifierIndicatifTelPortable, DroitNiveau(nasAdministrateur)),
    (ModifierTelephonePortable, DroitNiveau(nasAdministrateur)),
    (ModifierAutorisationAccesConsoleHebergement, DroitNiveau(nasAdministrateur)),
    (GetListeSuperAdministrateurs, DroitNiveau(nasAdministrateur)),
    (SetMotDePasseSuperAdministrateur, DroitNiveau(nasSuperAdministrateur)),
    (ReInitialiserMotDePasseSuperAdministrateur, DroitNiveau(nasSuperAdministrateur)),
    (EcrireFichierProfils, DroitNiveau(nasSuperAdministrateur)),
    (RemplacerFichierProfils, DroitNiveau(nasSuperAdministrateur)),
    (GetConnexionExterneAutorisee, DroitNiveau(nasSansSession)),
    (GetConnexionAdministrateurServeurAutorisee, DroitNiveau(nasSansSession)),
    (VerifierAutorisationTelechargementCertificatAdministrateur, DroitNiveau(nasSansSession)),
    (DemandeGenerationMotDePasseTelechargementCertificat, DroitNiveau(nasSansSession)),
    (VerifierAccesUrlConsoleHebergement, DroitNiveau(nasSansSession)),
    (CreerSessionPourResponsableHebergement, DroitNiveau(nasSuperAdministrateur)),
    (NecessiteCreationPremierSuperAdministrateur, DroitNiveau(nasSansSession)),
    (CreerSessionPourCreationPremierSuperAdministrateur, DroitNiveau(nasCreationPremierSuperAdministrateur)),
    (CreerPremierSuperAdministrateur, DroitNiveau(nasSessionPremiereConnexion)),
    (VerifierAccesUrlConsoleHebergementEtCreerSessionPourAdministrateur, DroitNiveau(nasSansSession)),
    (FermerSessionConsoleHebergement, DroitNiveau(nasAdministrateur)),
    (GetOptionSaisieMotDePasse, DroitNiveau(nasAdministrateur)),
    (SetOptionSaisieMotDePasse, DroitNiveau(nasAdministrateur)),
    (GetModesGestionDoubleAuthentification, DroitNiveau(nasAdministrateur)),
    (SetModesGestionDoubleAuthentification, DroitNiveau(nasAdministrateur)),
    (GetListeGroupesUtilisateur, DroitNiveau(nasAdministrateur)),
    (GetListeInfosGroupeDuServeurDonnees, DroitNiveau(nasAdministrateur)),
    (GetListeUtilisateursDuGroupeEtServeurDonnees, DroitNiveau(nasAdministrateur)),
    (GetListeUtilisateursAffectablesAuServeurDonneesEtGroupe, DroitNiveau(nasAdministrateur)),
    (AffecterUtilisateursAuServeurDonneesEtGroupe, DroitNiveau(nasAdministrateur)),
    (SupprimerAffectationUtilisateursAuServeurDonneesEtGroupe, DroitNiveau(nasAdministrateur)),
    (GetFonctionsUtilisateur, DroitNiveau(nasAdministrateur)),
    (SetFonctionsUtilisateur, DroitNiveau(nasAdministrateur)),
    (GetListeModelesUtilisateur, DroitNiveau(nasAdministrateur)),
    (AppliquerModeleAuServeurDonnees, DroitNiveau(nasAdministrateur)),
    (CreerModeleAPartirDuServeurDonnees, DroitNiveau(nasAdministrateur)),
    (SupprimerModele, DroitNiveau(nasAdministrateur)),
    (GetIdentsUtilisateursDuModeleEtGroupe, DroitNiveau(nasAdministrateur)),
    (GetInfosGroupeDuModele, DroitNiveau(nasAdministrateur)),
    (EnvoyerMailUtilisateurs, DroitNiveau(nasAdministrateur)),
    (IlExisteAuMoinsUnSuperAdministrateurAvecMotDePasse, DroitNiveau(nasAdministrateur)),
    (SynchroniserUtilisateurBaseHebergement, DroitNiveau(nasAdministrateur)),
    (GetIdentUtilisateurFromIdentifiantBaseHebergement, DroitNiveau(nasAdministrateur)),
    (DefinirInfosApiRestSynchoBaseHebergement, DroitNiveau(nasAdministrateur)),
    (SupprimerIdentifiantHebergementDUtilisateur, DroitNiveau(nasAdministrateur)),
    (GererDesactivation, DroitNiveau(nasAdministrateur)),
    (GetFluxBaseProfils, DroitNiveau(nasSuperAdministrateur)))


// The typed faults of the port's operations, and the two enumerations its
// WSDL declares for the bits of integer masks (no operation carries them).
void DeclarerFautesSoap(const ISWGestionUtilisateurs*);

}  // namespace ql
