// The fourteen translation modules of the console's scripts, each the
// texts of one script file, registered by the root translation block. A
// module is written only when its script file is on the page; it is found
// by its identifier (the script file) and published under "$" and its name.
//
// Values are the current texts of their resource strings, but for the
// composed ones: the month names of the process's format settings, the
// update messages built around the product name, the sex labels.
#pragma once

#include "framework/base/ChaineRessource.h"
#include "web/traductions/TraductionHttp.h"

namespace ql {

// Declares the French texts used by the console's scripts as resource strings, then one small
// class per script to deliver them. The classes add no data of their own: each hands its
// identifier, and sometimes a separate published name, to the base constructor, and overrides
// ConstruireTraductions to supply its texts. Since that override is protected, outside code
// reaches it through the base class. The strings share one namespace and so one long prefix,
// followed by a group name that ties them to a module. Adding a text therefore takes two steps, a
// string here and its use in the matching override.
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ValidationMDP_titre, u"Le mot de passe doit")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ValidationMDP_longueurMDPMinMax, u"contenir entre %s et %s caractères")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ValidationMDP_longueurMDPMin, u"contenir au moins %s caractères")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ValidationMDP_chiffre, u"contenir au moins un chiffre")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ValidationMDP_lettre, u"contenir au moins une lettre")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ValidationMDP_special,
                  u"contenir au moins un caractère spécial \r\n(ni lettre, ni chiffre)")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ValidationMDP_MajMin, u"contenir au moins une majuscule et une minuscule")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ValidationMDP_login, u"être différent de l'identifiant")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ValidationMDP_mdpDifferent, u"être différent du mot de passe précédent")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ValidationMDP_RegleValide, u"Règle respectée")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ValidationMDP_RegleInvalide, u"Règle non respectée")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_Calendrier_ferieAbr, u"F")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_Calendrier_WAI_SelecPeriode, u"Sélectionnez une période")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_Calendrier_WAI_MultiSelec, u"Sélection multiple possible")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_Note_Annotation_Absent, u"Abs")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_Note_Annotation_Dispense, u"Disp")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_Note_Annotation_NonNote, u"N.Not")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_Note_Annotation_Inapte, u"Inap")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_Note_Annotation_NonRendu, u"N.Rdu")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_Note_Annotation_Felicitations, u"+")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_Note_CaractereAnnotation_Absent, u"a")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_Note_CaractereAnnotation_Dispense, u"d")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_Note_CaractereAnnotation_NonNote, u"n")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_Note_CaractereAnnotation_Inapte, u"i")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_Note_CaractereAnnotation_NonRendu, u"r")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_Note_CaractereAnnotation_AbsentZero, u"z")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_Note_CaractereAnnotation_NonRenduZero, u"w")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_Note_CaractereAnnotation_Felicitations, u"+")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_Note_InputNote_LabelChamps, u"Saisie de la note")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_Note_InputNote_MinMax, u"La valeur doit être comprise entre %s et %s")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_MAJ_Titre, u"Mise à jour de %s")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_MAJ_Prevue,
                  u"Le serveur %0:s de votre établissement sera mis à jour à %1:s ce qui entrainera votre déconnexion.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_MAJ_QuelquesMinutes,
                  u"Cette mise à jour ne prendra que quelques minutes, vous pourrez poursuivre votre travail juste "
                  u"après.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_MAJ_PensezAEnregistrer,
                  u"Pensez à enregistrer régulièrement vos données.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_MAJ_SecondMessage,
                  u"Un second message vous préviendra quelques minutes avant la coupure.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_MAJ_Imminente,
                  u"Le serveur %0:s de votre établissement sera mis à jour dans %1:s minutes.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_MAJ_Deconnexion, u"Vous allez être déconnecté.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_MAJ_EnregistrezSaisies,
                  u"Enregistrez vos dernières saisies avant la déconnexion .")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_MAJ_Annulee,
                  u"La mise à jour du serveur %s a été reportée.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_MAJ_Attente,
                  u"La mise à jour du serveur %s de votre établissement est en cours.<br>Cette mise à jour ne "
                  u"prendra que quelques minutes, vous pourrez vous reconnecter juste après.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_MAJ_Effectue, u"Le serveur %0:s a été mis à jour.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TextareaMax_XCaracteresMax_D, u"%d caractères maximum")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TextareaMax_SaisieVocale_NoSpeech, u"Aucune parole n'a été détectée.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TextareaMax_SaisieVocale_Aborted, u"La saisie vocale a été interrompue.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TextareaMax_SaisieVocale_AudioCapture, u"Aucun microphone n'a été trouvé.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TextareaMax_SaisieVocale_Network,
                  u"La saisie vocale nécessite une connexion au réseau.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TextareaMax_SaisieVocale_NotAllowed, u"L'accès au microphone a été refusé.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TextareaMax_SaisieVocale_ServiceNotAllowed,
                  u"Le service de reconnaissance vocale n'est pas autorisé.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TextareaMax_SaisieVocale_BadGrammar,
                  u"La grammaire de la reconnaissance vocale est incorrecte.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TextareaMax_SaisieVocale_LanguageNotSupported,
                  u"Cette langue n'est pas prise en charge par la reconnaissance vocale.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TextareaMax_SaisieVocale_CaptureAudio, u"Saisie vocale")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TreeView_interdit, u"Action interdite")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TreeView_supprimer, u"Supprimer")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TreeView_InclureDans, u"Inclure dans")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TreeView_InclureDansRacine, u"Inclure à la racine")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TreeView_Deplacer, u"Déplacer")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TraductionsParametresEMailCP_Titre, u"Compte e-mail d'envoi")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TraductionsParametresEMailCP_AdresseExpediteur,
                  u"Adresse e-mail de l'expéditeur")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TraductionsParametresEMailCP_NomExpediteur, u"Nom de l'expéditeur")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TraductionsParametresEMailCP_InformationComptePartage,
                  u"Ce compte est partagé par les utilisateurs de l'établissement.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TraductionsParametresEMailCP_InformationComptePersonnel,
                  u"Ce compte vous est personnel.\r\nLes e-mails que vous envoyez partent de votre adresse.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TraductionsParametresEMailCP_ComptePartage, u"Compte partagé")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TraductionsParametresEMailCP_ComptePersonnel, u"Compte personnel")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TraductionsParametresEMailCP_HintPartage, u"Partager ce compte")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TraductionsParametresEMailCP_HintPoubelle, u"Supprimer ce compte")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TraductionsParametresEMailCP_HintNouveau, u"Nouveau compte")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TraductionsParametresEMailCP_HintAvance, u"Options avancées")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TraductionsParametresEMailCP_VoulezVousPartagerVotreCompte_S,
                  u"Voulez-vous partager votre compte %0:s avec les autres utilisateurs ?")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TraductionsParametresEMailCP_ConfirmationPartage_S,
                  u"Je confirme la transformation du compte %0:s")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TraductionsParametresEMailCP_MessageAucunCompte,
                  u"Aucun compte e-mail n'est défini.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TraductionsParametresEMailCP_EditionImpossibleEnModeExclusif,
                  u"Modification impossible en mode exclusif.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TraductionsParametresEMailCP_ProblemeCompteMail_S,
                  u"Un problème est survenu sur votre compte %s.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TraductionsParametresEMailCP_EMailAvance_Titre_S,
                  u"$R§Options avancées du compte %0:s")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TraductionsParametresEMailCP_EMailAvance_AdresseReponse,
                  u"Adresse de réponse")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TraductionsParametresEMailCP_EMailAvance_CopieCachee, u"Copie cachée à")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_TraductionsParametresEMailCP_EMailAvance_AdresseReponseIdentique,
                  u"Adresse de réponse identique à celle de l'expéditeur")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_Titre,
                  u"Création d'un compte e-mail d'envoi")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_InformationsPerso,
                  u"<ul><li>Vos nom et prénom</li><li>Votre adresse e-mail</li></ul>")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_NomExpediteur,
                  u"Nom de l'expéditeur")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_AdresseExpediteur,
                  u"Adresse e-mail de l'expéditeur")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_BoutonSuivant, u"Suivant")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_TitreEtapeMail,
                  u"Adresse e-mail d'envoi")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_UtiliserIdentiteConnectee,
                  u"Utiliser l'identité de l'utilisateur connecté")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_UtiliserInformationsSuivantes,
                  u"Utiliser les informations suivantes")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_TitreSaisieCode,
                  u"Saisie du code de vérification")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_Informations_S,
                  u"Un code de vérification a été envoyé à l'adresse %s.\r\nSaisissez-le ci-dessous.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_BoutonPasDeCode,
                  u"Je n'ai pas reçu de code")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_BoutonPrecedent, u"Précédent")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_CodeVerification,
                  u"Code de vérification")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_MessageMailVerification,
                  u"Voici votre code de vérification :")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_TitreMailVerification_S,
                  u"Vérification de votre adresse e-mail %s")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_InformationsQuestionSecrete,
                  u"Tous les e-mails envoyés depuis ce compte seront chiffrés avec une clé dont vous êtes le seul "
                  u"dépositaire. %0:s vous offre deux possibilités de la récupérer.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_QuestionSecrete_S,
                  u"Question secrète de %0:s")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_Question, u"Question")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_Reponse, u"Réponse")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_BoutonValider, u"Valider")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_TitreQuestionSecrete,
                  u"Question secrète")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_EMailRecup_TitreRecuperation,
                  u"Récupération de la clé du compte")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_EMailRecup_Informations1,
                  u"Vous pouvez récupérer la clé de votre compte :")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_EMailRecup_Informations2,
                  u"En fournissant le fichier de clé enregistré à la création du compte")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_EMailRecup_Informations3,
                  u"Répondant à la question secrète de %0:s")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_EMailRecup_FichierCle, u"Fichier de clé")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_EMailRecup_Question_S,
                  u"Question secrète de %0:s")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_EMailRecup_BoutonAucuneInfo,
                  u"Je n'ai aucune de ces informations")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_EMailRecup_ChoixFichier,
                  u"Choisir un fichier")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_EMailRecup_TitreReinitialisation,
                  u"Réinitialisation du compte")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_EMailRecup_Informations,
                  u"Sans la clé, les e-mails déjà envoyés ne pourront plus être consultés.\r\nLe compte sera "
                  u"réinitialisé.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_EMailRecup_Reinitialisation,
                  u"Réinitialiser le compte")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetCentraleNotifications_AucuneNotification, u"Aucune notification")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetCentraleNotifications_Notification_S, u"%s notification")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetCentraleNotifications_Notifications_S, u"%s notifications")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetCentraleNotifications_TitreNotifications, u"Notifications")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetCentraleNotifications_AucuneNouvelleNotification,
                  u"Aucune nouvelle notification")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetCentraleNotifications_HistoSectionTitre, u"Historique de \"%s\"")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetCentraleNotifications_HistoNotifLueLe, u"Lue le %s")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetCentraleNotifications_HistoNotifSuppr, u"Expire le %s")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetCentraleNotifications_MarquerLu, u"Marquer comme lu")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_ObjetCentraleNotifications_Lues_S, u"%s lues")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_AppliMobile_titreFiche, u"Application mobile")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_AppliMobile_ModeOpQrCode,
                  u"Pour ajouter ce compte à l'application %s, flashez le QR code ci-dessous.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_AppliMobile_AccesSiteMobile, u"Accéder au site mobile")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_AppliMobile_ErreurRequete, u"La requête a échoué.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_AppliMobile_CodeVerification, u"Code de vérification")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_AppliMobile_MethodeConfig, u"Dans l'application %s :")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_AppliMobile_MethodeConfigSuite, u"appuyez sur le bouton d'ajout de compte,")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_AppliMobile_MethodeConfigSuite2, u"choisissez de flasher un QR code,")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_AppliMobile_MethodeConfigFin, u"puis saisissez le code de vérification.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_AppliMobile_GenererQRCode, u"Générer le QR code")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_AppliMobile_ChangerCompte, u"Changer de compte")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_AppliMobile_QRCodeAppliMobile, u"QR code pour l'application mobile")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_Retour, u"Retour")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_TitreValiderCodePIN, u"Validez votre code PIN")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_RenforcerSecurite,
                  u"Renforcer la sécurité de mon compte")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_EnSavoirPlus, u"En savoir plus")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_LegendeStrategie,
                  u"Stratégie de sécurité de l'établissement")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_LegendeStrategieCompte,
                  u"Stratégie de sécurité de votre compte")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_StrategieFort, u"Renforcée")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_StrategieMoyen, u"Moyenne")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_StrategieAucun, u"Aucune")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_LegendeChoixStratTitre,
                  u"Choisissez comment sécuriser votre compte")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_LegendeChoixStratPIN,
                  u"Saisir un code PIN à chaque connexion depuis un appareil inconnu")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_LegendeChoixStratNotif,
                  u"Être averti de chaque connexion depuis un appareil inconnu")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_MonCodePIN, u"Mon code PIN")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_PremierPIN, u"Choisissez votre code PIN")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_ConfirmPIN, u"Confirmez votre code PIN")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_CodeRecuPIN, u"Code reçu")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_NouveauCodePIN, u"Nouveau code PIN")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_MessageCreationCodePIN,
                  u"Votre code PIN vous sera demandé lors de chaque connexion depuis un appareil inconnu.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_EnregistrerSousNom, u"Enregistrer sous le nom")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_NbCaracteresMax_D, u"%d caractères maximum")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_WAI_SaisiePINEtValider_D,
                  u"Vous devez saisir au moins %d caractères à l'aide des boutons, puis valider")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_WAI_SaisiePIN_D,
                  u"Vous devez saisir %d caractères à l'aide des boutons")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_WAI_ConfirmPINEtValider,
                  u"Confirmez votre code PIN à l'aide des boutons, puis validez")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_WAI_ConfirmPIN,
                  u"Confirmez votre code PIN à l'aide des boutons")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_WAI_CodeReinitValide,
                  u"Le code de réinitialisation est valide")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_WAI_MonCodeValide, u"Mon code PIN est valide")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_Effacer, u"Effacer")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_InfoSaisiePIN,
                  u"Saisissez votre code PIN à l'aide du clavier ci-dessous.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_Suivant, u"Suivant")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_Annuler, u"Annuler")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_PersonnesConfiance, u"Personnes de confiance")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_NouvelAppareilRenseignerPIN,
                  u"Vous vous connectez depuis un nouvel appareil : saisissez votre code PIN.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_ProcedureReInitialisationCodePIN_S,
                  u"Un code de réinitialisation a été envoyé à l'adresse %s.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_WAI_ProcedureReInitialisationCodePIN_DS,
                  u"Saisissez les %d caractères du code envoyé à l'adresse %s")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_WAI_ControleCodePINCourant,
                  u"Saisissez votre code PIN actuel")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_WAI_ControleCodePINCourantFixe,
                  u"Saisissez votre code PIN actuel à l'aide des boutons")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_TitreReInitialisationCodePIN,
                  u"Réinitialisation du code PIN")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_ReinitialiserMonCodePIN,
                  u"Réinitialiser mon code PIN")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_HintReinitialiserMonCodePIN,
                  u"Un code de réinitialisation vous sera envoyé par e-mail")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_EMailReinitialisationPIN_S,
                  u"Un e-mail a été envoyé à l'adresse %s.\r\nIl contient le code qui réinitialise votre code PIN.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_NouvelAppareilOubliPIN, u"J'ai oublié mon code PIN")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_NouvelAppareilTentatives,
                  u"Il vous reste %d tentatives")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_ValiderTitreInconnu, u"Appareil inconnu")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_ValiderInfoPIN,
                  u"Saisissez votre code PIN pour continuer.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_ValiderCodeValide, u"Code valide")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_ValiderCodePinInvalide, u"Code PIN invalide")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_Details, u"Détails")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_Client, u"Client")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_Mobile, u"Mobile")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_Navigateur, u"Navigateur")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_EnregistrerAppareilTitre, u"Enregistrer cet appareil")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_EnregistrerAppareilInfoIdentification,
                  u"Cet appareil sera reconnu lors de vos prochaines connexions.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_EnregistrerAppareilRappelNotif,
                  u"Vous serez averti de chaque connexion depuis un appareil inconnu.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_EnregistrerAppareilSuggestions,
                  u"Suggestions : PC de la maison, Téléphone, Tablette")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_EnregistrerAppareilNommerAppareil,
                  u"Nommez cet appareil")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_EnregistrerAppareilResterInconnu,
                  u"Ne pas enregistrer cet appareil")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_EnregistrerAppareilNomDejaUtilise,
                  u"Ce nom est déjà utilisé par un autre appareil")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_LibelleAppareilDejaUtilise, u"Nom déjà utilisé")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_EnregistrerAppareilNomInvalide,
                  u"Ce nom n'est pas valide")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_Message_SourceConnexion_1,
                  u"Une connexion à votre compte a eu lieu depuis un appareil inconnu.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_Message_SourceConnexion_2,
                  u"<b>S'il s'agit de vous</b>, vous pouvez enregistrer cet appareil.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_Message_SourceConnexion_3_S,
                  u"Pour en savoir plus, consultez %s.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_Message_SourceConnexion_4,
                  u"<b>S'il ne s'agit pas de vous</b>, changez votre mot de passe.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_FAQEnregistrement,
                  u"Pourquoi enregistrer mes appareils ?")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_LienFAQPIN, u"Qu'est-ce que le code PIN ?")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_LienFAQEnregistrement,
                  u"Qu'est-ce qu'un appareil enregistré ?")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_TitreFiche, u"Sécurisation du compte")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_PinInsuffisant,
                  u"Le code PIN doit contenir au moins %d chiffres")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_PinNonConfirme,
                  u"Les deux codes PIN saisis sont différents")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_PrefListeLibelle, u"Libellé")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_PrefListeAppareil, u"Appareil")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_PrefListeDate, u"Date d'enregistrement")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_PrefListeIcone, u"Type")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_PrefChoisirDEnregistrer,
                  u"Vous pouvez choisir d'enregistrer les appareils depuis lesquels vous vous connectez.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_PrefPensezASupprimer,
                  u"Pensez à supprimer les appareils que vous n'utilisez plus.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_PrefConfirmerSupprimer,
                  u"Voulez-vous supprimer cet appareil ?")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_AucunAppareilEnregistre, u"Aucun appareil enregistré")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_RenforcerSecuTitre, u"Renforcer la sécurité")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_RenforcerSecuDefinirPIN, u"Définir un code PIN")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_RenforcerSecuInfoPIN,
                  u"Le code PIN vous sera demandé lors de chaque connexion depuis un appareil inconnu.")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_RenforcerButtonModifier, u"Modifier")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_AppareilsIdentifies, u"Appareils identifiés")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_DoubleAuthentification_SecuriteRenforcee, u"Sécurité renforcée")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_EMailsEnvoyes_dateEnvoi, u"Date d'envoi")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_EMailsEnvoyes_expediteur, u"Expéditeur")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_EMailsEnvoyes_sujet, u"Sujet")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_EMailsEnvoyes_destinataire, u"Destinataire")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_EMailsEnvoyes_etat, u"État")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_EMailsEnvoyes_avecPiecesJointes, u"Avec pièces jointes")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_EMailsEnvoyes_suiviDesEmailsDe, u"Suivi des e-mails de")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_EMailsEnvoyes_entreDatesDebut, u"Du")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_EMailsEnvoyes_entreDatesFin, u"au")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_EMailsEnvoyes_visualisationEMail, u"Visualisation de l'e-mail")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_EMailsEnvoyes_selectionEMail, u"Sélectionnez un e-mail")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_EMailsEnvoyes_destA, u"À")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_EMailsEnvoyes_destCC, u"Cc")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_EMailsEnvoyes_destCCi, u"Cci")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_EMailsEnvoyes_sansCompteEMail, u"Aucun compte e-mail")
QL_RESOURCESTRING(ModulesTraductionHttp_RS_EMailsEnvoyes_ConsulterBEEAnterieure,
                  u"Consulter les e-mails envoyés des années précédentes")

class TModuleTraductionHttpDate final : public TModuleTraductionHttp {
  // Both arguments repeat the declaration just above, the class and then its direct base. A module
  // made by copying another one has to change them here as well as in the class line and the
  // constructor.
  QL_CLASSE(TModuleTraductionHttpDate, TModuleTraductionHttp)

 public:
  // The order of the two arguments matters: first the identifier used to find the module, then the
  // name used to publish it. Here the module is looked up as ObjetDate and its texts come out
  // under $Date. Swapped, the lookup would have to ask for Date, and the scripts would have to
  // read $ObjetDate.
  TModuleTraductionHttpDate() : TModuleTraductionHttp(u"ObjetDate", u"Date") {}

 protected:
  // No resource string above belongs to this module. Its month names come from the format
  // settings, so they follow the locale the process runs with, and editing the strings of this
  // header does not change them.
  void ConstruireTraductions() override;
};

// The rule texts are sentence endings, not sentences. The title "Le mot de passe doit" stops on
// its verb and each rule goes on with an infinitive, "contenir" or "être", so a reworded title
// must still fit every rule. With the bounds 8 and 16 the first rule reads "Le mot de passe doit
// contenir entre 8 et 16 caractères". The two RegleValide and RegleInvalide texts stand apart:
// they are complete on their own and tell whether a rule is met.
class TModuleTraductionHttpValidationMDP final : public TModuleTraductionHttp {
  QL_CLASSE(TModuleTraductionHttpValidationMDP, TModuleTraductionHttp)

 public:
  // The identifier spells out MotDePasse where the class and its strings say MDP. It is the
  // identifier that has to match the script, so aligning it with the class name would leave the
  // module unfound.
  TModuleTraductionHttpValidationMDP() : TModuleTraductionHttp(u"ValidationMotDePasse") {}

 protected:
  // Length limits go into %s placeholders, not %d, so they are filled as text. The MinMax text
  // needs the lower bound first and the upper one second; the Min text takes a single value and
  // serves when there is no maximum to show. The special character rule also carries a \r\n before
  // its bracketed explanation.
  void ConstruireTraductions() override;
};

// A short module with three texts. The public holiday mark is the single letter F, an
// abbreviation, so a translation should stay about as short. The two WAI texts are full
// instructions, one asking for a period to be selected and one saying that several may be
// selected, and neither takes a value.
class TModuleTraductionHttpCalendrier final : public TModuleTraductionHttp {
  QL_CLASSE(TModuleTraductionHttpCalendrier, TModuleTraductionHttp)

 public:
  // With one argument only, this class sets no published name of its own and leaves that choice to
  // the base constructor. The same holds for the other modules built from a single string.
  TModuleTraductionHttpCalendrier() : TModuleTraductionHttp(u"ObjetCalendrier") {}

 protected:
  void ConstruireTraductions() override;
};

// Annotations on marks have two sets of texts: an abbreviation to show, such as "Abs" or "N.Rdu",
// and a single character, such as "a" or "r". There are six abbreviations but eight characters,
// because AbsentZero ("z") and NonRenduZero ("w") have a character and no abbreviation of their
// own. The eight characters are all different and must remain so in any translation, or one
// character would stand for two annotations. Felicitations uses "+" in both sets.
class TModuleTraductionHttpNote final : public TModuleTraductionHttp {
  QL_CLASSE(TModuleTraductionHttpNote, TModuleTraductionHttp)

 public:
  // The identifier is TypeNote, while the class and its string group say only Note. A search for
  // the script by the class suffix alone would miss that prefix.
  TModuleTraductionHttpNote() : TModuleTraductionHttp(u"TypeNote") {}

 protected:
  // InputNote_MinMax takes the lower bound and then the upper one: 0 and 20 give "La valeur doit
  // être comprise entre 0 et 20". The character texts are compared or shown one character at a
  // time, so their values should never grow beyond one character.
  void ConstruireTraductions() override;
};

// The MAJ strings follow a server update from its announcement to its end: planned, imminent,
// postponed, in progress, done. In the indexed placeholders the number before the colon is the
// position of the argument, counted from zero, so a translation may move them within the sentence
// without changing the order of the arguments. Position 0 is the product in each indexed text, but
// position 1 changes meaning: a time of day in MAJ_Prevue ("à 18h30"), a number of minutes in
// MAJ_Imminente ("dans 5 minutes").
class TModuleTraductionHttpUtilitaireMAJServeur final : public TModuleTraductionHttp {
  QL_CLASSE(TModuleTraductionHttpUtilitaireMAJServeur, TModuleTraductionHttp)

 public:
  // The identifier is longer than the MAJ group name of its strings, so the two have to be matched
  // by hand when a text is looked up from the script side.
  TModuleTraductionHttpUtilitaireMAJServeur() : TModuleTraductionHttp(u"UtilitaireMAJServeur") {}

 protected:
  // MAJ_Attente contains a <br>, so it has to be shown as HTML; displayed as plain text, the tag
  // itself would appear. The other MAJ texts hold no markup. MAJ_PensezAEnregistrer,
  // MAJ_SecondMessage and MAJ_Deconnexion take no value and can be appended to a main message as
  // they are.
  void ConstruireTraductions() override;
};

// Besides the limit on the number of characters, this module covers voice input. Eight of its
// texts correspond to the error codes of the browsers' speech recognition interface, from
// no-speech to language-not-supported, so a new code there would need a new text here. Two names
// are easily confused: SaisieVocale_AudioCapture is an error, no microphone found, while
// SaisieVocale_CaptureAudio is the label "Saisie vocale" and reports nothing.
class TModuleTraductionHttpTextareaMax final : public TModuleTraductionHttp {
  QL_CLASSE(TModuleTraductionHttpTextareaMax, TModuleTraductionHttp)

 public:
  // The identifier and the published name differ in more than the QLHtml. prefix: the first has a
  // small m in Textareamax, the second a capital one. Each spelling has its own reader, so copying
  // one over the other would break either the lookup or the scripts that read the texts.
  TModuleTraductionHttpTextareaMax() : TModuleTraductionHttp(u"QLHtml.Textareamax", u"TextareaMax") {}

 protected:
  // XCaracteresMax_D is the only text of the group with a placeholder, a %d, and so needs an
  // integer: 255 gives "255 caractères maximum". The wording is plural whatever the number, which
  // suits any limit above one.
  void ConstruireTraductions() override;
};

// Five short labels for actions on a tree. InclureDans is meant to be followed by the name of a
// target, as in "Inclure dans Dossier", whereas InclureDansRacine already names the root and is
// complete. Joining them into one text with a placeholder would not work in French, since the
// preposition changes from "dans" to "à la".
class TModuleTraductionHttpTreeView final : public TModuleTraductionHttp {
  QL_CLASSE(TModuleTraductionHttpTreeView, TModuleTraductionHttp)

 public:
  // The leading underscore is part of the identifier and has to be kept for the script to be
  // found. The published name is written Treeview, with a small v, unlike the class: names are
  // case-sensitive in JavaScript, so scripts reading $TreeView would not get this object.
  TModuleTraductionHttpTreeView() : TModuleTraductionHttp(u"_ObjetDonneesTreeView", u"Treeview") {}

 protected:
  void ConstruireTraductions() override;
};

// Texts for the e-mail sending accounts, built largely on the contrast between a shared account
// and a personal one: each has a label and an explanation. A name ending in _S marks a text that
// expects a value, here the account concerned. Sharing uses two such texts, a question and then a
// confirmation worded in the first person ("Je confirme"), which reads as something the user
// agrees to and not as a message from the console.
class TModuleTraductionHttpTraductionsParametresEMailCP final : public TModuleTraductionHttp {
  QL_CLASSE(TModuleTraductionHttpTraductionsParametresEMailCP, TModuleTraductionHttp)

 public:
  // Here the class suffix and the identifier are the same, and only the published name drops the
  // word Traductions. Scripts therefore read $ParametresEMailCP although the module is looked up
  // under the longer form.
  TModuleTraductionHttpTraductionsParametresEMailCP()
      : TModuleTraductionHttp(u"TraductionsParametresEMailCP", u"ParametresEMailCP") {}

 protected:
  // InformationComptePersonnel has two sentences separated by \r\n, not by a tag. Shown as HTML,
  // that line break would collapse into a space unless the style preserves it or the text is
  // converted first.
  void ConstruireTraductions() override;
};

// Two sequences share this module. The CreationEmail texts go through the sender's identity, a
// verification code sent by e-mail and a secret question; the EMailRecup texts offer the account
// key again, by key file or by secret question, and end with a reset for users who have neither.
// The warning about the reset matters: it says that e-mails already sent can no longer be read
// without the key. Softening it in a translation would hide a permanent loss from the user.
class TModuleTraductionHttpObjetFenetre_CreationCompteBEE final : public TModuleTraductionHttp {
  QL_CLASSE(TModuleTraductionHttpObjetFenetre_CreationCompteBEE, TModuleTraductionHttp)

 public:
  // Identifier and class suffix agree to the letter, underscore included. The string group uses
  // the same word again, so renaming the script means touching the identifier here, while the
  // group name can stay.
  TModuleTraductionHttpObjetFenetre_CreationCompteBEE() : TModuleTraductionHttp(u"ObjetFenetre_CreationCompteBEE") {}

 protected:
  // Several texts only make sense with their neighbours. MessageMailVerification ends with a colon
  // and needs the code after it, and EMailRecup_Informations1 likewise introduces Informations2
  // and Informations3. InformationsPerso is an HTML list, unlike the plain texts with \r\n around
  // it. The _S suffix is no complete guide to placeholders here: EMailRecup_Informations3 and
  // CreationEmail_InformationsQuestionSecrete both take %0:s without it.
  void ConstruireTraductions() override;
};

// The number of notifications has three wordings, because French changes the whole phrase at zero
// and the ending above one: 0 gives "Aucune notification", 1 gives "1 notification" through
// Notification_S, 5 gives "5 notifications" through Notifications_S. Whoever displays the count
// has to choose between them, as the placeholder alone cannot. AucuneNouvelleNotification is a
// different statement: there may be older ones, but none is new.
class TModuleTraductionHttpObjetCentraleNotifications final : public TModuleTraductionHttp {
  QL_CLASSE(TModuleTraductionHttpObjetCentraleNotifications, TModuleTraductionHttp)

 public:
  // The group name of the strings equals this identifier, so a text can be traced from the script
  // to its declaration by a single search.
  TModuleTraductionHttpObjetCentraleNotifications() : TModuleTraductionHttp(u"ObjetCentraleNotifications") {}

 protected:
  // HistoNotifLueLe and HistoNotifSuppr both expect a date that is already formatted, since %s
  // does no date conversion. HistoSectionTitre holds real double quotes around its value, which
  // must be escaped wherever the text is placed inside a double-quoted script literal. Lues_S
  // exists only in the plural.
  void ConstruireTraductions() override;
};

// The four MethodeConfig texts form a single sentence cut into steps: "Dans l'application X :",
// then two steps ending in a comma, then a last one beginning with "puis" and ending with a full
// stop. They have to be displayed in that order, and a step inserted between them needs the same
// punctuation. The application name is expected in two places, MethodeConfig and ModeOpQrCode; the
// other texts take no value.
class TModuleTraductionHttpAppliMobile final : public TModuleTraductionHttp {
  QL_CLASSE(TModuleTraductionHttpAppliMobile, TModuleTraductionHttp)

 public:
  // The identifier starts with Traductions, the published name does not: the module is found as
  // TraductionsAppliMobile and read as $AppliMobile.
  TModuleTraductionHttpAppliMobile() : TModuleTraductionHttp(u"TraductionsAppliMobile", u"AppliMobile") {}

 protected:
  // The label CodeVerification has the same wording as the one used when an e-mail account is
  // created, but it is a separate string. Changing one leaves the other as it was, so both need
  // editing to keep the same term across the console.
  void ConstruireTraductions() override;
};

// The largest group, covering the choice of a security level, the PIN code, its reset and the
// registered devices. Several WAI texts come in pairs for two ways of entering a PIN. The
// EtValider form asks for at least %d characters and then a validation, as the length is open; the
// other asks for exactly %d, where no validation is mentioned. For a length of 4 they read "au
// moins 4 caractères [...] puis valider" and "saisir 4 caractères". Using the wrong one would
// describe a button the user may not have.
class TModuleTraductionHttpDoubleAuthentification final : public TModuleTraductionHttp {
  QL_CLASSE(TModuleTraductionHttpDoubleAuthentification, TModuleTraductionHttp)

 public:
  // Both strings shorten the word to DoubleAuth while the class and its texts spell it in full.
  // Scripts depend on the short form, so the names should not be made uniform on one side only.
  TModuleTraductionHttpDoubleAuthentification() : TModuleTraductionHttp(u"TraductionsDoubleAuth", u"DoubleAuth") {}

 protected:
  // The suffixes _D, _S and _DS give the placeholders in order, so
  // WAI_ProcedureReInitialisationCodePIN_DS wants an integer and then an address; reversed, the
  // values would not match their types. NouvelAppareilTentatives and PinInsuffisant also take a
  // %d, though their names do not say so. Parts 2 and 4 of Message_SourceConnexion contain <b>
  // tags and answer each other, "it was you" and "it was not you", so the message needs HTML
  // display and its numbered order.
  void ConstruireTraductions() override;
};

// Column titles, filters and recipient labels for the list of sent e-mails. The period filter is
// split around its two dates: "Du" has a capital and "au" has none because they open and continue
// one phrase, as in "Du 01/09 au 30/09". In the same way suiviDesEmailsDe ends with "de" and waits
// for a name. A language that places these words differently could not be served by reordering
// alone, since no text of this group has a placeholder.
class TModuleTraductionHttpEMailsEnvoyes final : public TModuleTraductionHttp {
  QL_CLASSE(TModuleTraductionHttpEMailsEnvoyes, TModuleTraductionHttp)

 public:
  // The identifier writes Emails with a small m, while the class and the string group write
  // EMails. Both spellings are deliberate parts of their names, and a global replacement of one by
  // the other would change the lookup key.
  TModuleTraductionHttpEMailsEnvoyes() : TModuleTraductionHttp(u"DonneesListe_EmailsEnvoyes") {}

 protected:
  // The recipient labels destA, destCC and destCCi are separate texts, so each kind of recipient
  // can be listed under its own heading. selectionEMail is an instruction to show while no message
  // is chosen, and visualisationEMail a title for the one being read.
  void ConstruireTraductions() override;
};

// Like the date module, this one has no resource string in this header: its labels are composed
// when the translations are built. Someone looking for their wording has to follow the override,
// and a translation made only from the strings above would leave these labels out.
class TModuleTraductionHttpTypeSexe final : public TModuleTraductionHttp {
  QL_CLASSE(TModuleTraductionHttpTypeSexe, TModuleTraductionHttp)

 public:
  // The identifier begins with Type, as it does for the marks module, and here the class suffix
  // keeps that prefix.
  TModuleTraductionHttpTypeSexe() : TModuleTraductionHttp(u"TypeSexe") {}

 protected:
  void ConstruireTraductions() override;
};

}  // namespace ql
