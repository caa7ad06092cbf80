// The root translation block of the controller's browser console: the
// administration server writes its text into "traductions.js" for each space
// and language. It nests the common and security blocks, writes the
// keys of the console's own pages (header, password entry, tabs, user list,
// assignment to profiles, profile upload, password rules), nests the six
// blocks of the delegation pages, and ends, as every root block, with the
// lines of the translation modules whose script files are on the page.
//
// Of its own keys, only the password-policy link depends on the page: it is
// written when the page has "LienPolitiqueMotDePasse". The help keys
// ("affectationProfils.MFicheRecuperationUtilisateurs",
// "pageParametrageCAS.mFicheAuthentification") are HTML texts of the
// language module, written only when it supplies them.
#pragma once

#include <span>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "web/traductions/BlocTraductionHttpCommunes.h"
#include "web/traductions/TraductionHttp.h"

namespace ql {

// Default French texts, in about the order in which the keys are added. Among these strings only
// LoginDirectWsFed is filled in while the block is built; the others that contain %s or %d are
// passed on with their placeholders, so a translation must keep the same number and order of them.
// SuppressionPartielle, VoulezVousSupprimerSelection and SuperviseurNonSupprimable are pieces of
// one message, as are the two SuccesTransfert strings and the three MsgDoDeriv strings: the line
// breaks are added when they are joined, so none should be put in the texts. A new string has no
// effect until a table or a call in ConstruireTraductions names it.
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_ArreterMiseEnService, u"Arrêter la mise en service")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_MettreEnService, u"Mettre en service")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_EtatEnService, u"Contrôleur en service")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_EtatArrete, u"Contrôleur arrêté")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_MotDePasseObligatoire, u"Le mot de passe est obligatoire.")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_MessageMdp, u"Saisissez le mot de passe puis confirmez-le.")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_SaisieDuMotDePasse, u"Saisie du mot de passe")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_ConfirmationDuMotDePasse, u"Confirmation du mot de passe")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_OngletAffectationProfils, u"Affectation aux profils")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_OngletListeUtilisateurs, u"Utilisateurs")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_BandeauListeUtilisateurs, u"Utilisateurs VELMORA")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_OngletSecurite, u"Sécurité")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_BandeauSecurite, u"Sécurité des connexions")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_OngletCas, u"CAS")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_BandeauCas, u"Délégation de l'authentification à un serveur CAS")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_OngletWsFed, u"Ws-Federation")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_BandeauWsFed, u"Délégation de l'authentification à un serveur Ws-Federation")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_HintAccesConsole, u"Autorise l'utilisateur à se connecter à la console d'hébergement")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_LoginDejaExistant, u"Cet identifiant de connexion est déjà utilisé.")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_MotDePasseNonAccessible, u"Le mot de passe de cet utilisateur n'est pas accessible.")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_HintMotDePasseTemporaire, u"Mot de passe temporaire : l'utilisateur devra le changer à sa prochaine connexion")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_MotDePasseChangeParUtilisateur, u"Mot de passe changé par l'utilisateur")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_ModificationImpossible, u"Modification impossible")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_ImpossibleModifierVerrouMDPTemporaire, u"Impossible de modifier le verrou d'un mot de passe temporaire.")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_ContacterEMail, u"Contacter par e-mail")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_ContacterEMailConsole, u"Envoyer par e-mail l'accès à la console d'hébergement")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_SuppressionPartielle, u"Suppression partielle !")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_VoulezVousSupprimerSelection, u"Voulez-vous vraiment supprimer la sélection ?")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_SuperviseurNonSupprimable, u"L'utilisateur Superviseur ne peut pas être supprimé.")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_CommandeForcerMotDePasse, u"Forcer le changement du mot de passe")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_UnDestinataire, u"1 destinataire")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_XDestinataires, u"%d destinataires")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_AucunDestinataireEMail, u"Aucun destinataire n'a d'adresse e-mail.")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_SurXEmailNonEnvoyes, u"%s / %s e-mails ne seront pas envoyés")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_SurXEmailNonEnvoye, u"%s / %s e-mail ne sera pas envoyé")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_UtilsSansEMailS, u"%s n'a pas d'adresse e-mail")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_UtilsSansEMailP, u"%s n'ont pas d'adresse e-mail")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_UtilsEMailNonValideS, u"%s a une adresse e-mail non valide")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_UtilsEMailNonValideP, u"%s ont une adresse e-mail non valide")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_UtilsSansMotDePasseS, u"%s n'a pas de mot de passe")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_UtilsSansMotDePasseP, u"%s n'ont pas de mot de passe")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_UtilsAccesConsoleS, u"%s n'est pas autorisé à accéder à la console d'hébergement")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_UtilsAccesConsoleP, u"%s ne sont pas autorisés à accéder à la console d'hébergement")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_UtilsAccesConsoleSuite, u"Autorisez leur accès à la console pour leur envoyer cet e-mail.")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_ConfirmationEMailX, u"Confirmez-vous l'envoi des autres (%s) ?")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_EMailEnCoursDEnvoi, u"E-mail en cours d'envoi...")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_ConfirmationSuppressionUtil, u"Confirmez-vous la suppression de l'utilisateur %s ?")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_ConfirmationSuppressionUtils, u"Confirmez-vous la suppression des %s utilisateurs ?")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_AccesConsoleImpossibleTitre, u"Accès à la console impossible")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_AccesConsoleImpossibleEntete, u"L'accès à la console d'hébergement ne peut pas être autorisé :")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_AccesConsoleImpossibleAdmin, u"un administrateur ne peut pas accéder à la console d'hébergement ;")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_AccesConsoleImpossibleEMail, u"l'utilisateur doit avoir une adresse e-mail valide.")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_EMailInvalide, u"%s est un e-mail invalide")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_Utilisateur, u"Utilisateur")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_HintUtilisateur, u"Utilisateur sans droit d'administration")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_AdminBase, u"Administrateur de base")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_HintAdminBase, u"Administre les utilisateurs de la base")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_SuperAdministrateur, u"Superadministrateur")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_HintSuperAdministrateur, u"A tous les droits d'administration du contrôleur")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_ConfiSuppressionDroitsSuperAdmin, u"Confirmez-vous le retrait des droits de superadministrateur ?")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_AffectationAucun, u"Aucun")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_AffectationPlannings, u"Plannings")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_AffectationDansProfils, u"Affectation dans les profils")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_AffectationNom, u"Nom")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_AffectationIDConnexion, u"Identifiant de connexion")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_AffectationAppliquerModele, u"Appliquer un modèle")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_AffectationCreerModele, u"Créer un modèle")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_AffectationModele, u"Modèle")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_AffectationModeles, u"Modèles")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_AffectationConfiguration, u"Configuration")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_AffectationNomModele, u"Nom du modèle")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_AffectationTitreFenetreModele, u"Modèle d'affectation")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_AffectationUtilisateurs, u"Utilisateurs")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_AffectationRecupererProfils, u"Récupérer les profils")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_AffectationTitreFenetre, u"Affectation des utilisateurs aux profils")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_AffectationDetail1, u"Choisissez les utilisateurs à affecter.")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_AffectationDetail2, u"Cochez les profils dans lesquels les affecter.")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_ConfirmationRetraitUtil, u"Confirmez-vous le retrait de l'utilisateur %s du profil %s ?")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_SuccesTransfert, u"La récupération du fichier *.profil s'est déroulée avec succès.")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_SuccesTransfertProfils, u"VELMORA a créé pour chaque planning un profil qui reprend ses utilisateurs.")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_FormatReponseIncorrect, u"Le format de la réponse est incorrect.")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_ChoixDelegationEspaces, u"Choix de la délégation de chaque espace")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_ModeLoginAdministratif, u"Personnels administratifs")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_ExplicationsDelegation, u"La délégation de l'authentification permet aux utilisateurs de se connecter avec le compte d'un fournisseur d'identité.")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_ExplicationActivationDelegation, u"Une délégation activée s'applique aux espaces qui l'ont choisie.")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_TitreDoDeriv, u"Paramétrage de l'identification")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_MsgDoDeriv1, u"L'ensemble des informations permettant de paramétrer l'identification des utilisateurs sont sous la responsabilité des administrateurs des ENT.")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_MsgDoDeriv2, u"Faute de connaître les paramètres propres à chaque ENT nous ne pouvons pas personnaliser ces informations.")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_MsgDoDeriv3, u"Les valeurs par défaut correspondent aux valeurs les plus couramment utilisées.")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_UrlClientCAS, u"URL du contrôleur pour le serveur CAS :")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_AutoriserAccesDirect, u"Autoriser l'authentification directe, sans interroger le serveur CAS")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_ArreterPublicationPourModifier, u"Arrêtez la mise en service pour modifier les paramètres.")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_CasDirectToutLeTemps, u"Tout le temps")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_CasDirectPasDeReponse, u"Seulement quand le serveur CAS ne répond pas")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_LoginDirectWsFed, u"Autoriser l'authentification par le %0:s, sans interroger le serveur Ws-Federation")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_ParamMDPTitre, u"Règles des mots de passe")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_ParamMDPTailleMinimum, u"Nombre minimum de caractères")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_ParamMDPCaracteres, u"Caractères obligatoires")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_ParamMDPMelangerLettresMinMaj, u"Mélanger les lettres minuscules et majuscules")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_ParamMDPOptionCaractereLettre, u"Au moins une lettre")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_ParamMDPOptionCaractereNumerique, u"Au moins un chiffre")
QL_RESOURCESTRING(GestionnaireTraductionControleur_RS_ParamMDPOptionCaractereSpecial, u"Au moins un caractère spécial")

// The context the documentation link of the password rules carries.
inline constexpr char16_t kContexteAideSecuriteConsoleControleur[] = u"ConsoleControleur";
// The script file of the password-policy link.
inline constexpr char16_t kFichierLienPolitiqueMotDePasse[] = u"LienPolitiqueMotDePasse";

// Declares no field of its own: it works on the application information and the list of files that
// come with its base, and its private methods only split up the building of the texts. The
// constructors are inherited as they are, so a field added here would not be set by them and would
// need its own initial value. The class is final, so a console that needs other keys cannot derive
// from it and has to nest or repeat what it shares.
class TGestionnaireTraductionControleur final : public TBlocTraductionRacineHttp {
 public:
  // AInformationApplication: the administration server's; without one, the
  // process's is read when the texts are written (raises when none).
  using TBlocTraductionRacineHttp::TBlocTraductionRacineHttp;

 protected:
  // Adds the content through the base's methods and returns nothing. It nests eight blocks in all:
  // the common one, the security one and the six for delegation. Application information must be
  // available by the time it runs, given at construction or held by the process, because the first
  // thing it does is read the product name and the title from it. The list of files must be known
  // by then too, since it decides on the password-policy link. Texts are loaded during the call,
  // so the language wanted has to be in force before it starts.
  void ConstruireTraductions() override;

 private:
  // Returns the information given at construction when there is one, and otherwise asks the
  // process for its own at the time of the call. Since it is const and stores nothing, two calls
  // without a given object are two separate requests; keep the returned pointer when several
  // values must agree, as ConstruireTraductions does for the title, the product name and the help
  // link.
  [[nodiscard]] IPtr<IInformationApplication> Information() const;
  // Each row's key with its resource string's current text.
  void AjouterCles(std::span<const TChaineBlocTraductionHttp> ACles);
  // The block of the list of delegations, then the keys of the choice of
  // delegation per space.
  void AjouterTraductionsDelegation();
  // The CAS page's block, then the keys of its own settings.
  void AjouterTraductionsCAS();
};

}  // namespace ql
