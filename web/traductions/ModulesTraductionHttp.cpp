/*
 * Defines the texts of the browser's translation modules and the root block that registers them.
 * Eleven modules hand AjouterChaines a constant table that pairs each key with a resource string.
 * The date, server-update and sex modules work their texts out instead, from the format settings,
 * the product name or the enumeration, and add them as arrays or composed strings. RecenserModules
 * only creates and registers the modules; each one fills itself when its ConstruireTraductions is
 * called. A new table module thus needs a table, a ConstruireTraductions and a line in
 * RecenserModules.
 */
#include "web/traductions/ModulesTraductionHttp.h"

#include <vector>

#include "framework/application/AccesInformationApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/Format.h"
#include "web/traductions/LibellesTypeSexe.h"

namespace ql {

namespace {

// Each row holds a key and the address of a resource string, not the text itself, so no language
// is fixed when the table is compiled. The resource is named after the module and the key:
// "chiffre" goes with ModulesTraductionHttp_RS_ValidationMDP_chiffre. Keys mix lower and upper
// first letters, "titre" beside "RegleValide", and JavaScript tells case apart, so a key has to be
// copied to the letter.
constexpr TChaineModuleTraductionHttp kValidationMDP[] = {
    {u"titre", &ModulesTraductionHttp_RS_ValidationMDP_titre},
    {u"longueurMDPMinMax", &ModulesTraductionHttp_RS_ValidationMDP_longueurMDPMinMax},
    {u"longueurMDPMin", &ModulesTraductionHttp_RS_ValidationMDP_longueurMDPMin},
    {u"chiffre", &ModulesTraductionHttp_RS_ValidationMDP_chiffre},
    {u"lettre", &ModulesTraductionHttp_RS_ValidationMDP_lettre},
    {u"special", &ModulesTraductionHttp_RS_ValidationMDP_special},
    {u"MajMin", &ModulesTraductionHttp_RS_ValidationMDP_MajMin},
    {u"login", &ModulesTraductionHttp_RS_ValidationMDP_login},
    {u"mdpDifferent", &ModulesTraductionHttp_RS_ValidationMDP_mdpDifferent},
    {u"RegleValide", &ModulesTraductionHttp_RS_ValidationMDP_RegleValide},
    {u"RegleInvalide", &ModulesTraductionHttp_RS_ValidationMDP_RegleInvalide},
};

// A dot in a key becomes an underscore in the name of its resource, since a C++ identifier can't
// hold a dot: "WAI.SelecPeriode" goes with Calendrier_WAI_SelecPeriode. The resource name
// therefore doesn't show which of the two the key has; the key string alone decides.
constexpr TChaineModuleTraductionHttp kCalendrier[] = {
    {u"ferieAbr", &ModulesTraductionHttp_RS_Calendrier_ferieAbr},
    {u"WAI.SelecPeriode", &ModulesTraductionHttp_RS_Calendrier_WAI_SelecPeriode},
    {u"WAI.MultiSelec", &ModulesTraductionHttp_RS_Calendrier_WAI_MultiSelec},
};

// The two annotation groups aren't parallel. Annotation has six entries and CaractereAnnotation
// eight, because AbsentZero and NonRenduZero exist only in the second. Felicitations is thus sixth
// in one group and eighth in the other, so the groups must be matched by the name after the dot
// and not by position.
constexpr TChaineModuleTraductionHttp kNote[] = {
    {u"Annotation.Absent", &ModulesTraductionHttp_RS_Note_Annotation_Absent},
    {u"Annotation.Dispense", &ModulesTraductionHttp_RS_Note_Annotation_Dispense},
    {u"Annotation.NonNote", &ModulesTraductionHttp_RS_Note_Annotation_NonNote},
    {u"Annotation.Inapte", &ModulesTraductionHttp_RS_Note_Annotation_Inapte},
    {u"Annotation.NonRendu", &ModulesTraductionHttp_RS_Note_Annotation_NonRendu},
    {u"Annotation.Felicitations", &ModulesTraductionHttp_RS_Note_Annotation_Felicitations},
    {u"CaractereAnnotation.Absent", &ModulesTraductionHttp_RS_Note_CaractereAnnotation_Absent},
    {u"CaractereAnnotation.Dispense", &ModulesTraductionHttp_RS_Note_CaractereAnnotation_Dispense},
    {u"CaractereAnnotation.NonNote", &ModulesTraductionHttp_RS_Note_CaractereAnnotation_NonNote},
    {u"CaractereAnnotation.Inapte", &ModulesTraductionHttp_RS_Note_CaractereAnnotation_Inapte},
    {u"CaractereAnnotation.NonRendu", &ModulesTraductionHttp_RS_Note_CaractereAnnotation_NonRendu},
    {u"CaractereAnnotation.AbsentZero", &ModulesTraductionHttp_RS_Note_CaractereAnnotation_AbsentZero},
    {u"CaractereAnnotation.NonRenduZero", &ModulesTraductionHttp_RS_Note_CaractereAnnotation_NonRenduZero},
    {u"CaractereAnnotation.Felicitations", &ModulesTraductionHttp_RS_Note_CaractereAnnotation_Felicitations},
    {u"InputNote.LabelChamps", &ModulesTraductionHttp_RS_Note_InputNote_LabelChamps},
    {u"InputNote.MinMax", &ModulesTraductionHttp_RS_Note_InputNote_MinMax},
};

// Eight of the nine SaisieVocale keys match the error codes of the browsers' speech recognition
// interface with the hyphens removed: "no-speech" gives NoSpeech and "service-not-allowed" gives
// ServiceNotAllowed. Renaming one would break that correspondence. CaptureAudio is a separate key
// from AudioCapture, with a resource of its own, so the two can't be swapped.
constexpr TChaineModuleTraductionHttp kTextareaMax[] = {
    {u"XCaracteresMax_D", &ModulesTraductionHttp_RS_TextareaMax_XCaracteresMax_D},
    {u"SaisieVocale.NoSpeech", &ModulesTraductionHttp_RS_TextareaMax_SaisieVocale_NoSpeech},
    {u"SaisieVocale.Aborted", &ModulesTraductionHttp_RS_TextareaMax_SaisieVocale_Aborted},
    {u"SaisieVocale.AudioCapture", &ModulesTraductionHttp_RS_TextareaMax_SaisieVocale_AudioCapture},
    {u"SaisieVocale.Network", &ModulesTraductionHttp_RS_TextareaMax_SaisieVocale_Network},
    {u"SaisieVocale.NotAllowed", &ModulesTraductionHttp_RS_TextareaMax_SaisieVocale_NotAllowed},
    {u"SaisieVocale.ServiceNotAllowed", &ModulesTraductionHttp_RS_TextareaMax_SaisieVocale_ServiceNotAllowed},
    {u"SaisieVocale.BadGrammar", &ModulesTraductionHttp_RS_TextareaMax_SaisieVocale_BadGrammar},
    {u"SaisieVocale.LanguageNotSupported", &ModulesTraductionHttp_RS_TextareaMax_SaisieVocale_LanguageNotSupported},
    {u"SaisieVocale.CaptureAudio", &ModulesTraductionHttp_RS_TextareaMax_SaisieVocale_CaptureAudio},
};

// InclureDans and InclureDansRacine are separate sentences with a resource each, so a change of
// wording in one has to be carried over to the other by hand.
constexpr TChaineModuleTraductionHttp kTreeView[] = {
    {u"interdit", &ModulesTraductionHttp_RS_TreeView_interdit},
    {u"supprimer", &ModulesTraductionHttp_RS_TreeView_supprimer},
    {u"InclureDans", &ModulesTraductionHttp_RS_TreeView_InclureDans},
    {u"InclureDansRacine", &ModulesTraductionHttp_RS_TreeView_InclureDansRacine},
    {u"Deplacer", &ModulesTraductionHttp_RS_TreeView_Deplacer},
};

// A row may carry a third value that chooses the formatting of its text; a row without one takes
// the default. Only InformationComptePersonnel sets it here, and its neighbour
// InformationComptePartage does not, so moving line breaks from one text to the other also means
// looking at this value. The keys under "EMailAvance." form a group of their own, whose Titre_S is
// distinct from the Titre at the top.
constexpr TChaineModuleTraductionHttp kTraductionsParametresEMailCP[] = {
    {u"Titre", &ModulesTraductionHttp_RS_TraductionsParametresEMailCP_Titre},
    {u"AdresseExpediteur", &ModulesTraductionHttp_RS_TraductionsParametresEMailCP_AdresseExpediteur},
    {u"NomExpediteur", &ModulesTraductionHttp_RS_TraductionsParametresEMailCP_NomExpediteur},
    {u"InformationComptePartage", &ModulesTraductionHttp_RS_TraductionsParametresEMailCP_InformationComptePartage},
    {u"InformationComptePersonnel",
     &ModulesTraductionHttp_RS_TraductionsParametresEMailCP_InformationComptePersonnel,
     TMiseEnFormeTraduction::SautsEnBr},
    {u"ComptePartage", &ModulesTraductionHttp_RS_TraductionsParametresEMailCP_ComptePartage},
    {u"ComptePersonnel", &ModulesTraductionHttp_RS_TraductionsParametresEMailCP_ComptePersonnel},
    {u"HintPartage", &ModulesTraductionHttp_RS_TraductionsParametresEMailCP_HintPartage},
    {u"HintPoubelle", &ModulesTraductionHttp_RS_TraductionsParametresEMailCP_HintPoubelle},
    {u"HintNouveau", &ModulesTraductionHttp_RS_TraductionsParametresEMailCP_HintNouveau},
    {u"HintAvance", &ModulesTraductionHttp_RS_TraductionsParametresEMailCP_HintAvance},
    {u"VoulezVousPartagerVotreCompte_S",
     &ModulesTraductionHttp_RS_TraductionsParametresEMailCP_VoulezVousPartagerVotreCompte_S},
    {u"ConfirmationPartage_S", &ModulesTraductionHttp_RS_TraductionsParametresEMailCP_ConfirmationPartage_S},
    {u"MessageAucunCompte", &ModulesTraductionHttp_RS_TraductionsParametresEMailCP_MessageAucunCompte},
    {u"EditionImpossibleEnModeExclusif",
     &ModulesTraductionHttp_RS_TraductionsParametresEMailCP_EditionImpossibleEnModeExclusif},
    {u"ProblemeCompteMail_S", &ModulesTraductionHttp_RS_TraductionsParametresEMailCP_ProblemeCompteMail_S},
    {u"EMailAvance.Titre_S", &ModulesTraductionHttp_RS_TraductionsParametresEMailCP_EMailAvance_Titre_S},
    {u"EMailAvance.AdresseReponse", &ModulesTraductionHttp_RS_TraductionsParametresEMailCP_EMailAvance_AdresseReponse},
    {u"EMailAvance.CopieCachee", &ModulesTraductionHttp_RS_TraductionsParametresEMailCP_EMailAvance_CopieCachee},
    {u"EMailAvance.AdresseReponseIdentique",
     &ModulesTraductionHttp_RS_TraductionsParametresEMailCP_EMailAvance_AdresseReponseIdentique},
};

// Two key groups share this table, "CreationEmail." and "EMailRecup.", and the prefix keeps apart
// names that resemble each other, such as CreationEmail.Informations_S and
// EMailRecup.Informations. Those two rows ask for SautsEnBr.
// CreationEmail.InformationsQuestionSecrete is the one row in these tables that asks for
// SautsEnBrEtProduit, so its third value can't be replaced by the plainer one without changing how
// its text is treated. Informations1, Informations2 and Informations3 keep the default formatting.
constexpr TChaineModuleTraductionHttp kObjetFenetre_CreationCompteBEE[] = {
    {u"CreationEmail.Titre", &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_Titre},
    {u"CreationEmail.InformationsPerso",
     &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_InformationsPerso},
    {u"CreationEmail.NomExpediteur",
     &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_NomExpediteur},
    {u"CreationEmail.AdresseExpediteur",
     &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_AdresseExpediteur},
    {u"CreationEmail.BoutonSuivant",
     &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_BoutonSuivant},
    {u"CreationEmail.TitreEtapeMail",
     &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_TitreEtapeMail},
    {u"CreationEmail.UtiliserIdentiteConnectee",
     &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_UtiliserIdentiteConnectee},
    {u"CreationEmail.UtiliserInformationsSuivantes",
     &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_UtiliserInformationsSuivantes},
    {u"CreationEmail.TitreSaisieCode",
     &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_TitreSaisieCode},
    {u"CreationEmail.Informations_S",
     &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_Informations_S,
     TMiseEnFormeTraduction::SautsEnBr},
    {u"CreationEmail.BoutonPasDeCode",
     &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_BoutonPasDeCode},
    {u"CreationEmail.BoutonPrecedent",
     &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_BoutonPrecedent},
    {u"CreationEmail.CodeVerification",
     &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_CodeVerification},
    {u"CreationEmail.MessageMailVerification",
     &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_MessageMailVerification},
    {u"CreationEmail.TitreMailVerification_S",
     &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_TitreMailVerification_S},
    {u"CreationEmail.InformationsQuestionSecrete",
     &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_InformationsQuestionSecrete,
     TMiseEnFormeTraduction::SautsEnBrEtProduit},
    {u"CreationEmail.QuestionSecrete_S",
     &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_QuestionSecrete_S},
    {u"CreationEmail.Question", &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_Question},
    {u"CreationEmail.Reponse", &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_Reponse},
    {u"CreationEmail.BoutonValider",
     &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_BoutonValider},
    {u"CreationEmail.TitreQuestionSecrete",
     &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_CreationEmail_TitreQuestionSecrete},
    {u"EMailRecup.TitreRecuperation",
     &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_EMailRecup_TitreRecuperation},
    {u"EMailRecup.Informations1", &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_EMailRecup_Informations1},
    {u"EMailRecup.Informations2", &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_EMailRecup_Informations2},
    {u"EMailRecup.Informations3", &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_EMailRecup_Informations3},
    {u"EMailRecup.FichierCle", &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_EMailRecup_FichierCle},
    {u"EMailRecup.Question_S", &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_EMailRecup_Question_S},
    {u"EMailRecup.BoutonAucuneInfo",
     &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_EMailRecup_BoutonAucuneInfo},
    {u"EMailRecup.ChoixFichier", &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_EMailRecup_ChoixFichier},
    {u"EMailRecup.TitreReinitialisation",
     &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_EMailRecup_TitreReinitialisation},
    {u"EMailRecup.Informations",
     &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_EMailRecup_Informations,
     TMiseEnFormeTraduction::SautsEnBr},
    {u"EMailRecup.Reinitialisation",
     &ModulesTraductionHttp_RS_ObjetFenetre_CreationCompteBEE_EMailRecup_Reinitialisation},
};

// Notification_S and Notifications_S differ by one letter and have separate resources, so the
// singular and the plural are whole texts of their own and no ending is added by code here.
// AucuneNotification and AucuneNouvelleNotification are likewise two distinct entries.
constexpr TChaineModuleTraductionHttp kObjetCentraleNotifications[] = {
    {u"AucuneNotification", &ModulesTraductionHttp_RS_ObjetCentraleNotifications_AucuneNotification},
    {u"Notification_S", &ModulesTraductionHttp_RS_ObjetCentraleNotifications_Notification_S},
    {u"Notifications_S", &ModulesTraductionHttp_RS_ObjetCentraleNotifications_Notifications_S},
    {u"TitreNotifications", &ModulesTraductionHttp_RS_ObjetCentraleNotifications_TitreNotifications},
    {u"AucuneNouvelleNotification", &ModulesTraductionHttp_RS_ObjetCentraleNotifications_AucuneNouvelleNotification},
    {u"HistoSectionTitre", &ModulesTraductionHttp_RS_ObjetCentraleNotifications_HistoSectionTitre},
    {u"HistoNotifLueLe", &ModulesTraductionHttp_RS_ObjetCentraleNotifications_HistoNotifLueLe},
    {u"HistoNotifSuppr", &ModulesTraductionHttp_RS_ObjetCentraleNotifications_HistoNotifSuppr},
    {u"MarquerLu", &ModulesTraductionHttp_RS_ObjetCentraleNotifications_MarquerLu},
    {u"Lues_S", &ModulesTraductionHttp_RS_ObjetCentraleNotifications_Lues_S},
};

// MethodeConfig, MethodeConfigSuite, MethodeConfigSuite2 and MethodeConfigFin are four separate
// resources, and nothing here joins them. Whoever rewords one should read the four in a row.
constexpr TChaineModuleTraductionHttp kAppliMobile[] = {
    {u"titreFiche", &ModulesTraductionHttp_RS_AppliMobile_titreFiche},
    {u"ModeOpQrCode", &ModulesTraductionHttp_RS_AppliMobile_ModeOpQrCode},
    {u"AccesSiteMobile", &ModulesTraductionHttp_RS_AppliMobile_AccesSiteMobile},
    {u"ErreurRequete", &ModulesTraductionHttp_RS_AppliMobile_ErreurRequete},
    {u"CodeVerification", &ModulesTraductionHttp_RS_AppliMobile_CodeVerification},
    {u"MethodeConfig", &ModulesTraductionHttp_RS_AppliMobile_MethodeConfig},
    {u"MethodeConfigSuite", &ModulesTraductionHttp_RS_AppliMobile_MethodeConfigSuite},
    {u"MethodeConfigSuite2", &ModulesTraductionHttp_RS_AppliMobile_MethodeConfigSuite2},
    {u"MethodeConfigFin", &ModulesTraductionHttp_RS_AppliMobile_MethodeConfigFin},
    {u"GenererQRCode", &ModulesTraductionHttp_RS_AppliMobile_GenererQRCode},
    {u"ChangerCompte", &ModulesTraductionHttp_RS_AppliMobile_ChangerCompte},
    {u"QRCodeAppliMobile", &ModulesTraductionHttp_RS_AppliMobile_QRCodeAppliMobile},
};

constexpr TChaineModuleTraductionHttp kDoubleAuthentification[] = {
    {u"Retour", &ModulesTraductionHttp_RS_DoubleAuthentification_Retour},
    {u"TitreValiderCodePIN", &ModulesTraductionHttp_RS_DoubleAuthentification_TitreValiderCodePIN},
    {u"RenforcerSecurite", &ModulesTraductionHttp_RS_DoubleAuthentification_RenforcerSecurite},
    {u"EnSavoirPlus", &ModulesTraductionHttp_RS_DoubleAuthentification_EnSavoirPlus},
    {u"LegendeStrategie", &ModulesTraductionHttp_RS_DoubleAuthentification_LegendeStrategie},
    {u"LegendeStrategieCompte", &ModulesTraductionHttp_RS_DoubleAuthentification_LegendeStrategieCompte},
    {u"StrategieFort", &ModulesTraductionHttp_RS_DoubleAuthentification_StrategieFort},
    {u"StrategieMoyen", &ModulesTraductionHttp_RS_DoubleAuthentification_StrategieMoyen},
    {u"StrategieAucun", &ModulesTraductionHttp_RS_DoubleAuthentification_StrategieAucun},
    {u"LegendeChoixStratTitre", &ModulesTraductionHttp_RS_DoubleAuthentification_LegendeChoixStratTitre},
    {u"LegendeChoixStratPIN", &ModulesTraductionHttp_RS_DoubleAuthentification_LegendeChoixStratPIN},
    {u"LegendeChoixStratNotif", &ModulesTraductionHttp_RS_DoubleAuthentification_LegendeChoixStratNotif},
    {u"MonCodePIN", &ModulesTraductionHttp_RS_DoubleAuthentification_MonCodePIN},
    {u"PremierPIN", &ModulesTraductionHttp_RS_DoubleAuthentification_PremierPIN},
    {u"ConfirmPIN", &ModulesTraductionHttp_RS_DoubleAuthentification_ConfirmPIN},
    {u"CodeRecuPIN", &ModulesTraductionHttp_RS_DoubleAuthentification_CodeRecuPIN},
    {u"NouveauCodePIN", &ModulesTraductionHttp_RS_DoubleAuthentification_NouveauCodePIN},
    {u"MessageCreationCodePIN", &ModulesTraductionHttp_RS_DoubleAuthentification_MessageCreationCodePIN},
    {u"EnregistrerSousNom", &ModulesTraductionHttp_RS_DoubleAuthentification_EnregistrerSousNom},
    {u"NbCaracteresMax_D", &ModulesTraductionHttp_RS_DoubleAuthentification_NbCaracteresMax_D},
    {u"WAI_SaisiePINEtValider_D", &ModulesTraductionHttp_RS_DoubleAuthentification_WAI_SaisiePINEtValider_D},
    {u"WAI_SaisiePIN_D", &ModulesTraductionHttp_RS_DoubleAuthentification_WAI_SaisiePIN_D},
    {u"WAI_ConfirmPINEtValider", &ModulesTraductionHttp_RS_DoubleAuthentification_WAI_ConfirmPINEtValider},
    {u"WAI_ConfirmPIN", &ModulesTraductionHttp_RS_DoubleAuthentification_WAI_ConfirmPIN},
    {u"WAI_CodeReinitValide", &ModulesTraductionHttp_RS_DoubleAuthentification_WAI_CodeReinitValide},
    {u"WAI_MonCodeValide", &ModulesTraductionHttp_RS_DoubleAuthentification_WAI_MonCodeValide},
    {u"Effacer", &ModulesTraductionHttp_RS_DoubleAuthentification_Effacer},
    {u"InfoSaisiePIN", &ModulesTraductionHttp_RS_DoubleAuthentification_InfoSaisiePIN},
    {u"Suivant", &ModulesTraductionHttp_RS_DoubleAuthentification_Suivant},
    {u"Annuler", &ModulesTraductionHttp_RS_DoubleAuthentification_Annuler},
    {u"PersonnesConfiance", &ModulesTraductionHttp_RS_DoubleAuthentification_PersonnesConfiance},
    {u"NouvelAppareilRenseignerPIN", &ModulesTraductionHttp_RS_DoubleAuthentification_NouvelAppareilRenseignerPIN},
    {u"ProcedureReInitialisationCodePIN_S",
     &ModulesTraductionHttp_RS_DoubleAuthentification_ProcedureReInitialisationCodePIN_S},
    {u"WAI_ProcedureReInitialisationCodePIN_DS",
     &ModulesTraductionHttp_RS_DoubleAuthentification_WAI_ProcedureReInitialisationCodePIN_DS},
    {u"WAI_ControleCodePINCourant", &ModulesTraductionHttp_RS_DoubleAuthentification_WAI_ControleCodePINCourant},
    {u"WAI_ControleCodePINCourantFixe",
     &ModulesTraductionHttp_RS_DoubleAuthentification_WAI_ControleCodePINCourantFixe},
    {u"TitreReInitialisationCodePIN", &ModulesTraductionHttp_RS_DoubleAuthentification_TitreReInitialisationCodePIN},
    {u"ReinitialiserMonCodePIN", &ModulesTraductionHttp_RS_DoubleAuthentification_ReinitialiserMonCodePIN},
    {u"HintReinitialiserMonCodePIN", &ModulesTraductionHttp_RS_DoubleAuthentification_HintReinitialiserMonCodePIN},
    {u"EMailReinitialisationPIN_S", &ModulesTraductionHttp_RS_DoubleAuthentification_EMailReinitialisationPIN_S},
    {u"NouvelAppareilOubliPIN", &ModulesTraductionHttp_RS_DoubleAuthentification_NouvelAppareilOubliPIN},
    {u"NouvelAppareilTentatives", &ModulesTraductionHttp_RS_DoubleAuthentification_NouvelAppareilTentatives},
    {u"ValiderTitreInconnu", &ModulesTraductionHttp_RS_DoubleAuthentification_ValiderTitreInconnu},
    {u"ValiderInfoPIN", &ModulesTraductionHttp_RS_DoubleAuthentification_ValiderInfoPIN},
    {u"ValiderCodeValide", &ModulesTraductionHttp_RS_DoubleAuthentification_ValiderCodeValide},
    {u"ValiderCodePinInvalide", &ModulesTraductionHttp_RS_DoubleAuthentification_ValiderCodePinInvalide},
    {u"Details", &ModulesTraductionHttp_RS_DoubleAuthentification_Details},
    {u"Client", &ModulesTraductionHttp_RS_DoubleAuthentification_Client},
    {u"Mobile", &ModulesTraductionHttp_RS_DoubleAuthentification_Mobile},
    {u"Navigateur", &ModulesTraductionHttp_RS_DoubleAuthentification_Navigateur},
    {u"EnregistrerAppareilTitre", &ModulesTraductionHttp_RS_DoubleAuthentification_EnregistrerAppareilTitre},
    {u"EnregistrerAppareilInfoIdentification",
     &ModulesTraductionHttp_RS_DoubleAuthentification_EnregistrerAppareilInfoIdentification},
    {u"EnregistrerAppareilRappelNotif",
     &ModulesTraductionHttp_RS_DoubleAuthentification_EnregistrerAppareilRappelNotif},
    {u"EnregistrerAppareilSuggestions",
     &ModulesTraductionHttp_RS_DoubleAuthentification_EnregistrerAppareilSuggestions},
    {u"EnregistrerAppareilNommerAppareil",
     &ModulesTraductionHttp_RS_DoubleAuthentification_EnregistrerAppareilNommerAppareil},
    {u"EnregistrerAppareilResterInconnu",
     &ModulesTraductionHttp_RS_DoubleAuthentification_EnregistrerAppareilResterInconnu},
    {u"EnregistrerAppareilNomDejaUtilise",
     &ModulesTraductionHttp_RS_DoubleAuthentification_EnregistrerAppareilNomDejaUtilise},
    {u"LibelleAppareilDejaUtilise", &ModulesTraductionHttp_RS_DoubleAuthentification_LibelleAppareilDejaUtilise},
    {u"EnregistrerAppareilNomInvalide",
     &ModulesTraductionHttp_RS_DoubleAuthentification_EnregistrerAppareilNomInvalide},
    {u"Message_SourceConnexion_1", &ModulesTraductionHttp_RS_DoubleAuthentification_Message_SourceConnexion_1},
    {u"Message_SourceConnexion_2", &ModulesTraductionHttp_RS_DoubleAuthentification_Message_SourceConnexion_2},
    {u"Message_SourceConnexion_3_S", &ModulesTraductionHttp_RS_DoubleAuthentification_Message_SourceConnexion_3_S},
    {u"Message_SourceConnexion_4", &ModulesTraductionHttp_RS_DoubleAuthentification_Message_SourceConnexion_4},
    {u"FAQEnregistrement", &ModulesTraductionHttp_RS_DoubleAuthentification_FAQEnregistrement},
    {u"LienFAQPIN", &ModulesTraductionHttp_RS_DoubleAuthentification_LienFAQPIN},
    {u"LienFAQEnregistrement", &ModulesTraductionHttp_RS_DoubleAuthentification_LienFAQEnregistrement},
    {u"TitreFiche", &ModulesTraductionHttp_RS_DoubleAuthentification_TitreFiche},
    {u"PinInsuffisant", &ModulesTraductionHttp_RS_DoubleAuthentification_PinInsuffisant},
    {u"PinNonConfirme", &ModulesTraductionHttp_RS_DoubleAuthentification_PinNonConfirme},
    {u"PrefListeLibelle", &ModulesTraductionHttp_RS_DoubleAuthentification_PrefListeLibelle},
    {u"PrefListeAppareil", &ModulesTraductionHttp_RS_DoubleAuthentification_PrefListeAppareil},
    {u"PrefListeDate", &ModulesTraductionHttp_RS_DoubleAuthentification_PrefListeDate},
    {u"PrefListeIcone", &ModulesTraductionHttp_RS_DoubleAuthentification_PrefListeIcone},
    {u"PrefChoisirDEnregistrer", &ModulesTraductionHttp_RS_DoubleAuthentification_PrefChoisirDEnregistrer},
    {u"PrefPensezASupprimer", &ModulesTraductionHttp_RS_DoubleAuthentification_PrefPensezASupprimer},
    {u"PrefConfirmerSupprimer", &ModulesTraductionHttp_RS_DoubleAuthentification_PrefConfirmerSupprimer},
    {u"AucunAppareilEnregistre", &ModulesTraductionHttp_RS_DoubleAuthentification_AucunAppareilEnregistre},
    {u"RenforcerSecuTitre", &ModulesTraductionHttp_RS_DoubleAuthentification_RenforcerSecuTitre},
    {u"RenforcerSecuDefinirPIN", &ModulesTraductionHttp_RS_DoubleAuthentification_RenforcerSecuDefinirPIN},
    {u"RenforcerSecuInfoPIN", &ModulesTraductionHttp_RS_DoubleAuthentification_RenforcerSecuInfoPIN},
    {u"RenforcerButtonModifier", &ModulesTraductionHttp_RS_DoubleAuthentification_RenforcerButtonModifier},
    {u"AppareilsIdentifies", &ModulesTraductionHttp_RS_DoubleAuthentification_AppareilsIdentifies},
    {u"SecuriteRenforcee", &ModulesTraductionHttp_RS_DoubleAuthentification_SecuriteRenforcee},
};

// All keys but ConsulterBEEAnterieure start with a small letter. destA, destCC and destCCi are
// three entries, and the last two differ only by the final "i", which is easily lost when a row is
// copied.
constexpr TChaineModuleTraductionHttp kEMailsEnvoyes[] = {
    {u"dateEnvoi", &ModulesTraductionHttp_RS_EMailsEnvoyes_dateEnvoi},
    {u"expediteur", &ModulesTraductionHttp_RS_EMailsEnvoyes_expediteur},
    {u"sujet", &ModulesTraductionHttp_RS_EMailsEnvoyes_sujet},
    {u"destinataire", &ModulesTraductionHttp_RS_EMailsEnvoyes_destinataire},
    {u"etat", &ModulesTraductionHttp_RS_EMailsEnvoyes_etat},
    {u"avecPiecesJointes", &ModulesTraductionHttp_RS_EMailsEnvoyes_avecPiecesJointes},
    {u"suiviDesEmailsDe", &ModulesTraductionHttp_RS_EMailsEnvoyes_suiviDesEmailsDe},
    {u"entreDatesDebut", &ModulesTraductionHttp_RS_EMailsEnvoyes_entreDatesDebut},
    {u"entreDatesFin", &ModulesTraductionHttp_RS_EMailsEnvoyes_entreDatesFin},
    {u"visualisationEMail", &ModulesTraductionHttp_RS_EMailsEnvoyes_visualisationEMail},
    {u"selectionEMail", &ModulesTraductionHttp_RS_EMailsEnvoyes_selectionEMail},
    {u"destA", &ModulesTraductionHttp_RS_EMailsEnvoyes_destA},
    {u"destCC", &ModulesTraductionHttp_RS_EMailsEnvoyes_destCC},
    {u"destCCi", &ModulesTraductionHttp_RS_EMailsEnvoyes_destCCi},
    {u"sansCompteEMail", &ModulesTraductionHttp_RS_EMailsEnvoyes_sansCompteEMail},
    {u"ConsulterBEEAnterieure", &ModulesTraductionHttp_RS_EMailsEnvoyes_ConsulterBEEAnterieure},
};

// Registered without the export of its TypeScript declaration.
template <class TModule>
IPtr<TModuleTraductionHttp> SansExport() {
  // The variable has the base type on purpose of use: the result can be passed on in the same way
  // as that of Creer, whatever TModule is. TModule must derive from TModuleTraductionHttp, or the
  // conversion doesn't compile.
  IPtr<TModuleTraductionHttp> module = Creer<TModule>();
  // This calls the module's own member, found through the pointer, and not the function template
  // around it, so there is no recursion. The mark is set before the module is returned, hence
  // before AjouterModule receives it.
  module->SansExport();
  return module;
}

}  // namespace

// The month names come from the global format settings and not from resource strings, so this
// module needs no table and its texts change with those settings. They are read when the method
// runs, and a later change to the settings doesn't reach arrays already built.
void TModuleTraductionHttpDate::ConstruireTraductions() {
  const TFormatSettings& parametres = FormatSettingsGlobales();
  // The iterator pair copies the names into the vector that AjouterTableau is given and keeps
  // their order: the first name of the settings is the first item of the array. The copy leaves
  // the shared settings untouched.
  AjouterTableau(u"Mois", std::vector<String>(parametres.LongMonthNames.begin(), parametres.LongMonthNames.end()));
  // Built in the same order as Mois, so that one index picks the long and the short name of the
  // same month.
  AjouterTableau(u"MoisCourt",
                 std::vector<String>(parametres.ShortMonthNames.begin(), parametres.ShortMonthNames.end()));
}

// The table is passed without a count, because its length is part of the array's type. Adding a
// row to the table is therefore enough, and nothing has to be adjusted here.
void TModuleTraductionHttpValidationMDP::ConstruireTraductions() { AjouterChaines(kValidationMDP); }

// Filled like the other table modules, although RecenserModules registers it through SansExport:
// that mark is set on the module from outside and changes nothing in this method.
void TModuleTraductionHttpCalendrier::ConstruireTraductions() { AjouterChaines(kCalendrier); }

void TModuleTraductionHttpNote::ConstruireTraductions() { AjouterChaines(kNote); }

void TModuleTraductionHttpTextareaMax::ConstruireTraductions() { AjouterChaines(kTextareaMax); }

void TModuleTraductionHttpTreeView::ConstruireTraductions() { AjouterChaines(kTreeView); }

// The row with its own formatting needs no extra step here, since the choice travels inside the
// table.
void TModuleTraductionHttpTraductionsParametresEMailCP::ConstruireTraductions() {
  AjouterChaines(kTraductionsParametresEMailCP);
}

// The method doesn't ask for the product name, unlike the server-update module below; the one row
// concerned says so through its SautsEnBrEtProduit value.
void TModuleTraductionHttpObjetFenetre_CreationCompteBEE::ConstruireTraductions() {
  AjouterChaines(kObjetFenetre_CreationCompteBEE);
}

void TModuleTraductionHttpObjetCentraleNotifications::ConstruireTraductions() {
  AjouterChaines(kObjetCentraleNotifications);
}

void TModuleTraductionHttpAppliMobile::ConstruireTraductions() { AjouterChaines(kAppliMobile); }

void TModuleTraductionHttpDoubleAuthentification::ConstruireTraductions() { AjouterChaines(kDoubleAuthentification); }

void TModuleTraductionHttpEMailsEnvoyes::ConstruireTraductions() { AjouterChaines(kEMailsEnvoyes); }

// MAJ_Prevue_S, MAJ_Imminente_Eleve_S and MAJ_Imminente_S each join several resources with HTML
// tags, which a table row, limited to one resource, can't express. The other four texts are a
// single resource with the product name filled in. The shared pieces are prepared first, so that
// the messages repeat exactly the same wording.
void TModuleTraductionHttpUtilitaireMAJServeur::ConstruireTraductions() {
  // The product name fills the first placeholder; "%s" stays in the second
  // for the browser.
  const String produit = GetInformationApplication()->NomProduit();
  // Used in three messages. In MAJ_Prevue_S more text follows it, so a line break is added there;
  // in the two imminent messages it comes last and gets none.
  const String quelquesMinutes = ChargerChaineRessource(ModulesTraductionHttp_RS_MAJ_QuelquesMinutes);
  // Passing "%s" as a value puts that very text into the result. With a product called P, a
  // pattern such as "%s: %s" would give "<b>P: %s</b><br>", which the browser can still complete.
  // The argument can't be dropped as superfluous, since the second placeholder would then have no
  // value. The closing line break belongs to this piece, so what follows starts on a new line.
  const String prevue = u"<b>" + Format(ModulesTraductionHttp_RS_MAJ_Prevue, produit, u"%s") + u"</b><br>";
  // The common opening of both imminent messages, so a change here shows in MAJ_Imminente_Eleve_S
  // and MAJ_Imminente_S alike.
  const String imminente = u"<b>" + Format(ModulesTraductionHttp_RS_MAJ_Imminente, produit, u"%s") + u"</b><br>";
  AjouterChaine(u"MAJ_Titre", Format(ModulesTraductionHttp_RS_MAJ_Titre, produit));
  // In order, this gives the announcement in bold, the "few minutes" sentence, the reminder to
  // save in bold, an empty line and the second message. The empty line comes from the two line
  // breaks in a row after the reminder. The sum must begin with a String: additions group from the
  // left, so each literal is added to a String, whereas two literals added together wouldn't
  // compile.
  AjouterChaine(u"MAJ_Prevue_S", prevue + quelquesMinutes + u"<br>" + u"<b>" +
                                     ChargerChaineRessource(ModulesTraductionHttp_RS_MAJ_PensezAEnregistrer) +
                                     u"</b><br>" + u"<br>" +
                                     ChargerChaineRessource(ModulesTraductionHttp_RS_MAJ_SecondMessage));
  // Three lines: the announcement in bold, the disconnection notice in bold, then the plain "few
  // minutes" sentence. It differs from MAJ_Imminente_S only in the middle line, so a change of
  // layout should be made in both.
  AjouterChaine(u"MAJ_Imminente_Eleve_S", imminente + u"<b>" +
                                              ChargerChaineRessource(ModulesTraductionHttp_RS_MAJ_Deconnexion) +
                                              u"</b><br>" + quelquesMinutes);
  // The same layout with the request to save entries in the middle line. The "%s" brought in by
  // the opening piece is still in the text, as the _S at the end of the key recalls.
  AjouterChaine(u"MAJ_Imminente_S", imminente + u"<b>" +
                                        ChargerChaineRessource(ModulesTraductionHttp_RS_MAJ_EnregistrezSaisies) +
                                        u"</b><br>" + quelquesMinutes);
  // From here on only the product name is supplied, as for MAJ_Titre. These resources may thus
  // hold one placeholder at most; a second would find no value, because no "%s" is passed through
  // for the browser.
  AjouterChaine(u"MAJ_Annulee", Format(ModulesTraductionHttp_RS_MAJ_Annulee, produit));
  AjouterChaine(u"MAJ_Attente", Format(ModulesTraductionHttp_RS_MAJ_Attente, produit));
  AjouterChaine(u"MAJ_Effectue", Format(ModulesTraductionHttp_RS_MAJ_Effectue, produit));
}

// Gives the browser the labels and their initials as two parallel arrays, using the functions that
// the rest of the program shares, so that both sides show the same words.
void TModuleTraductionHttpTypeSexe::ConstruireTraductions() {
  std::vector<String> libelles;
  std::vector<String> abreviations;
  // The list follows the order of the enumeration, so the position in each array equals the
  // numeric value. For TS_Feminin, which is 1, item 1 is "Féminin" in the first array and "F" in
  // the second. The values are written out by hand: a new one has to be added here too, in its
  // place, or the positions no longer agree.
  for (const TypeSexe sexe : {TS_Masculin, TS_Feminin, TS_Neutre}) {
    // Both arrays grow in the same turn, which keeps them equal in length and aligned item by
    // item.
    libelles.push_back(SexeEnChaine(sexe));
    abreviations.push_back(SexeEnAbreviation(sexe));
  }
  // The two keys share the prefix "TypeSexe.", as the dotted keys of the tables do, and the
  // browser's scripts depend on both names.
  AjouterTableau(u"TypeSexe.Libelle", libelles);
  AjouterTableau(u"TypeSexe.Abreviation", abreviations);
}

// The list of modules that belong to the root block. Defining a module class above isn't enough:
// without a line here it isn't registered by this block. The texts aren't composed in this method,
// which only creates the objects and passes them to AjouterModule.
void TBlocTraductionRacineHttp::RecenserModules() {
  AjouterModule(Creer<TModuleTraductionHttpDate>());
  AjouterModule(Creer<TModuleTraductionHttpValidationMDP>());
  // SansExport leaves out only the TypeScript declaration. The module is still registered, so
  // replacing this call by Creer would change the export and not the list of modules.
  AjouterModule(SansExport<TModuleTraductionHttpCalendrier>());
  AjouterModule(Creer<TModuleTraductionHttpNote>());
  // Registered like the table modules although its texts are composed in code: AjouterModule takes
  // the module, and how that module fills itself makes no difference here.
  AjouterModule(Creer<TModuleTraductionHttpUtilitaireMAJServeur>());
  AjouterModule(Creer<TModuleTraductionHttpTextareaMax>());
  AjouterModule(Creer<TModuleTraductionHttpTreeView>());
  AjouterModule(Creer<TModuleTraductionHttpTraductionsParametresEMailCP>());
  AjouterModule(Creer<TModuleTraductionHttpObjetFenetre_CreationCompteBEE>());
  AjouterModule(Creer<TModuleTraductionHttpObjetCentraleNotifications>());
  AjouterModule(Creer<TModuleTraductionHttpAppliMobile>());
  AjouterModule(Creer<TModuleTraductionHttpDoubleAuthentification>());
  AjouterModule(Creer<TModuleTraductionHttpEMailsEnvoyes>());
  // The second of the two modules registered without an export, beside the calendar. Its arrays
  // are still part of the block.
  AjouterModule(SansExport<TModuleTraductionHttpTypeSexe>());
}

}  // namespace ql
