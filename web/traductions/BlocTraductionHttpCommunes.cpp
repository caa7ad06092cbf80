/*
 * Gathers the texts that many pages share and registers each one under a fixed key. Constant
 * tables pair keys with resource strings, and ConstruireTraductions goes through them in a set
 * order, adding some tables without condition and the others only when the page's file list,
 * FListeFichiers, names a file that goes with them. Texts that a table row cannot hold are handled
 * on the spot: literal separators, messages completed with an application or product name, and the
 * day names that AjouterJours reads from the global format settings. The file list and the format
 * settings must therefore be ready before the translations are built.
 */
#include "web/traductions/BlocTraductionHttpCommunes.h"

#include <utility>

#include "framework/application/AccesInformationApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/Format.h"

namespace ql {

namespace {

// Fixed texts, the same in every language: the marker of required fields
// and the separators of hours and days in dates.
constexpr char16_t kMarqueurChampsObligatoires[] = u"*";
// Registered as date.separateurHeure, and only in the ObjetDate branch. The minute separators do
// change with the language, so they come from resource strings in kSeparateursMinutes instead.
constexpr char16_t kSeparateurHeure[] = u"h";
// Registered as date.separateurJour, after the minute separators. A plain literal goes straight to
// AjouterTraduction, because a table row needs the address of a resource string.
constexpr char16_t kSeparateurJour[] = u"j";

// Each row pairs a key with the address of a resource string, so the table is a compile-time
// constant that fixes which resource a key uses and holds no text itself. The resource name
// follows the key, with dots turned into underscores: Bloc.Documents uses
// BlocTraductionHttpCommunes_RS_Bloc_Documents and unite.Ko uses
// BlocTraductionHttpCommunes_RS_unite_Ko. The other tables keep the same rule, so two keys that
// differ only by a dot against an underscore would claim the same resource name.
constexpr TChaineBlocTraductionHttp kBoutonsEtMots[] = {
    {u"Precedent", &BlocTraductionHttpCommunes_RS_Precedent},
    {u"Suivant", &BlocTraductionHttpCommunes_RS_Suivant},
    {u"Agrandir", &BlocTraductionHttpCommunes_RS_Agrandir},
    {u"Reduire", &BlocTraductionHttpCommunes_RS_Reduire},
    {u"Ajouter", &BlocTraductionHttpCommunes_RS_Ajouter},
    {u"Modifier", &BlocTraductionHttpCommunes_RS_Modifier},
    {u"Supprimer", &BlocTraductionHttpCommunes_RS_Supprimer},
    {u"Dupliquer", &BlocTraductionHttpCommunes_RS_Dupliquer},
    {u"Imprimer", &BlocTraductionHttpCommunes_RS_Imprimer},
    {u"ApercuAvantImpression", &BlocTraductionHttpCommunes_RS_ApercuAvantImpression},
    {u"MessageImpression", &BlocTraductionHttpCommunes_RS_MessageImpression},
    {u"Annuler", &BlocTraductionHttpCommunes_RS_Annuler},
    {u"Valider", &BlocTraductionHttpCommunes_RS_Valider},
    {u"Fermer", &BlocTraductionHttpCommunes_RS_Fermer},
    {u"Editer", &BlocTraductionHttpCommunes_RS_Editer},
    {u"SansTitre", &BlocTraductionHttpCommunes_RS_SansTitre},
    {u"Bloc.Documents", &BlocTraductionHttpCommunes_RS_Bloc_Documents},
    {u"Ferie", &BlocTraductionHttpCommunes_RS_Ferie},
    {u"Feriee", &BlocTraductionHttpCommunes_RS_Feriee},
    {u"PhotoDe_S", &BlocTraductionHttpCommunes_RS_PhotoDe_S},
    {u"PhotoNonAutoriseeDe_S", &BlocTraductionHttpCommunes_RS_PhotoNonAutoriseeDe_S},
    {u"AjouterDesPiecesJointes", &BlocTraductionHttpCommunes_RS_AjouterDesPiecesJointes},
    {u"VoirParametresAffichage", &BlocTraductionHttpCommunes_RS_VoirParametresAffichage},
    {u"VueChronologique", &BlocTraductionHttpCommunes_RS_VueChronologique},
    {u"VueHebdomadaire", &BlocTraductionHttpCommunes_RS_VueHebdomadaire},
    {u"unite.O", &BlocTraductionHttpCommunes_RS_unite_O},
    {u"unite.Ko", &BlocTraductionHttpCommunes_RS_unite_Ko},
    {u"unite.Mo", &BlocTraductionHttpCommunes_RS_unite_Mo},
    {u"unite.Go", &BlocTraductionHttpCommunes_RS_unite_Go},
    {u"MsgConfirmSupprDe", &BlocTraductionHttpCommunes_RS_MsgConfirmSupprDe},
    {u"QRCode", &BlocTraductionHttpCommunes_RS_QRCode},
    {u"ChampsObligatoires", &BlocTraductionHttpCommunes_RS_ChampsObligatoires},
};

// The row principal.messageEchecChargement is the only one here that sets the third member to
// true; the others leave it out and take its default. Carry the flag along when the row is moved
// or copied, since nothing else in the row shows that it is treated differently.
constexpr TChaineBlocTraductionHttp kPrincipalConsoles[] = {
    {u"principal.chargement", &BlocTraductionHttpCommunes_RS_principal_chargement},
    {u"principal.transfertFichier", &BlocTraductionHttpCommunes_RS_principal_transfertFichier},
    {u"principal.messageEchecChargement", &BlocTraductionHttpCommunes_RS_principal_messageEchecChargement, true},
    {u"principal.msgErreurSOAP", &BlocTraductionHttpCommunes_RS_principal_msgErreurSOAP},
    {u"principal.msgErreurConfigRepXcfg", &BlocTraductionHttpCommunes_RS_principal_msgErreurConfigRepXcfg},
    {u"principal.btnDeploquerIPs", &BlocTraductionHttpCommunes_RS_principal_btnDeploquerIPs},
    {u"principal.btnPublier", &BlocTraductionHttpCommunes_RS_principal_btnPublier},
    {u"principal.btnPublierInactif", &BlocTraductionHttpCommunes_RS_principal_btnPublierInactif},
    {u"principal.btnArreterPublication", &BlocTraductionHttpCommunes_RS_principal_btnArreterPublication},
    {u"principal.controleKO_plusieurs", &BlocTraductionHttpCommunes_RS_principal_controleKO_plusieurs},
    {u"principal.controleKO_autreUne", &BlocTraductionHttpCommunes_RS_principal_controleKO_autreUne},
    {u"principal.controleKO_nonVide", &BlocTraductionHttpCommunes_RS_principal_controleKO_nonVide},
    {u"principal.cmdNouvelleImpossible", &BlocTraductionHttpCommunes_RS_principal_cmdNouvelleImpossible},
    {u"principal.cmdRemplacerImpossible", &BlocTraductionHttpCommunes_RS_principal_cmdRemplacerImpossible},
};

// These keys share the principal. prefix with kPrincipalConsoles but depend on ObjetMessage
// instead of ObjetApplicationConsoles, so a page can receive one group without the other. The rows
// principal.fermer and principal.annuler have their own resource strings, apart from the bare
// Fermer and Annuler of kBoutonsEtMots: rewording one does not reword the other.
constexpr TChaineBlocTraductionHttp kPrincipalMessage[] = {
    {u"principal.fermer", &BlocTraductionHttpCommunes_RS_principal_fermer},
    {u"principal.oui", &BlocTraductionHttpCommunes_RS_principal_oui},
    {u"principal.non", &BlocTraductionHttpCommunes_RS_principal_non},
    {u"principal.annuler", &BlocTraductionHttpCommunes_RS_principal_annuler},
    {u"principal.affecter", &BlocTraductionHttpCommunes_RS_principal_affecter},
};

// Keys ending in _S, _D or _DDS, such as liste.wai.MsgRechercheXTrouveesPour_DDS, are registered
// without any value being supplied here, so whoever reads the key has to complete the text.
// Singular and plural are separate rows, for example liste.ElementSelectionne_D and
// liste.ElementsSelectionnes_D, and the choice between them is also left to the reader of the
// keys.
constexpr TChaineBlocTraductionHttp kListe[] = {
    {u"liste.doublon", &BlocTraductionHttpCommunes_RS_liste_doublon},
    {u"liste.doublonNom", &BlocTraductionHttpCommunes_RS_liste_doublonNom},
    {u"liste.creationImpossible", &BlocTraductionHttpCommunes_RS_liste_creationImpossible},
    {u"liste.editionImpossible", &BlocTraductionHttpCommunes_RS_liste_editionImpossible},
    {u"liste.suppressionImpossible", &BlocTraductionHttpCommunes_RS_liste_suppressionImpossible},
    {u"liste.suppressionMotifImpossible", &BlocTraductionHttpCommunes_RS_liste_suppressionMotifImpossible},
    {u"liste.suppressionSelection", &BlocTraductionHttpCommunes_RS_liste_suppressionSelection},
    {u"liste.erreurDate", &BlocTraductionHttpCommunes_RS_liste_erreurDate},
    {u"liste.erreurHeureMinute", &BlocTraductionHttpCommunes_RS_liste_erreurHeureMinute},
    {u"liste.tailleMaxSaisie", &BlocTraductionHttpCommunes_RS_liste_tailleMaxSaisie},
    {u"liste.creer", &BlocTraductionHttpCommunes_RS_liste_creer},
    {u"liste.modifier", &BlocTraductionHttpCommunes_RS_liste_modifier},
    {u"liste.supprimer", &BlocTraductionHttpCommunes_RS_liste_supprimer},
    {u"liste.nouveau", &BlocTraductionHttpCommunes_RS_liste_nouveau},
    {u"liste.tri", &BlocTraductionHttpCommunes_RS_liste_tri},
    {u"liste.toutCocher", &BlocTraductionHttpCommunes_RS_liste_toutCocher},
    {u"liste.toutDecocher", &BlocTraductionHttpCommunes_RS_liste_toutDecocher},
    {u"liste.total", &BlocTraductionHttpCommunes_RS_liste_total},
    {u"liste.ClicListeArbo", &BlocTraductionHttpCommunes_RS_liste_ClicListeArbo},
    {u"liste.DossierObligatoire", &BlocTraductionHttpCommunes_RS_liste_DossierObligatoire},
    {u"liste.HintBoutonDeploiement", &BlocTraductionHttpCommunes_RS_liste_HintBoutonDeploiement},
    {u"liste.HintBoutonMonter", &BlocTraductionHttpCommunes_RS_liste_HintBoutonMonter},
    {u"liste.HintBoutonDescendre", &BlocTraductionHttpCommunes_RS_liste_HintBoutonDescendre},
    {u"liste.HintCopier", &BlocTraductionHttpCommunes_RS_liste_HintCopier},
    {u"liste.HintBoutonParametre", &BlocTraductionHttpCommunes_RS_liste_HintBoutonParametre},
    {u"liste.TitreExportCSV", &BlocTraductionHttpCommunes_RS_liste_TitreExportCSV},
    {u"liste.PersonnaliserListe", &BlocTraductionHttpCommunes_RS_liste_PersonnaliserListe},
    {u"liste.ChangerRang", &BlocTraductionHttpCommunes_RS_liste_ChangerRang},
    {u"liste.EchangerRang", &BlocTraductionHttpCommunes_RS_liste_EchangerRang},
    {u"liste.Rechercher", &BlocTraductionHttpCommunes_RS_liste_Rechercher},
    {u"liste.Filtrer", &BlocTraductionHttpCommunes_RS_liste_Filtrer},
    {u"liste.BtnAction", &BlocTraductionHttpCommunes_RS_liste_BtnAction},
    {u"liste.ElementSelectionne_D", &BlocTraductionHttpCommunes_RS_liste_ElementSelectionne_D},
    {u"liste.ElementsSelectionnes_D", &BlocTraductionHttpCommunes_RS_liste_ElementsSelectionnes_D},
    {u"liste.ReinitialiserFiltre", &BlocTraductionHttpCommunes_RS_liste_ReinitialiserFiltre},
    {u"liste.wai.Titre", &BlocTraductionHttpCommunes_RS_liste_wai_Titre},
    {u"liste.wai.EnteteDeListe", &BlocTraductionHttpCommunes_RS_liste_wai_EnteteDeListe},
    {u"liste.wai.ModifierCoche", &BlocTraductionHttpCommunes_RS_liste_wai_ModifierCoche},
    {u"liste.wai.WAI_Tri_D", &BlocTraductionHttpCommunes_RS_liste_wai_WAI_Tri_D},
    {u"liste.wai.TrierColonne", &BlocTraductionHttpCommunes_RS_liste_wai_TrierColonne},
    {u"liste.wai.Lu", &BlocTraductionHttpCommunes_RS_liste_wai_Lu},
    {u"liste.wai.MsgRechercheNonTrouve", &BlocTraductionHttpCommunes_RS_liste_wai_MsgRechercheNonTrouve},
    {u"liste.wai.MsgRechercheNonTrouvePour_S", &BlocTraductionHttpCommunes_RS_liste_wai_MsgRechercheNonTrouvePour_S},
    {u"liste.wai.MsgRechercheXTrouveesPour_DDS",
     &BlocTraductionHttpCommunes_RS_liste_wai_MsgRechercheXTrouveesPour_DDS},
    {u"liste.wai.MsgRechercheXTrouveePour_DDS", &BlocTraductionHttpCommunes_RS_liste_wai_MsgRechercheXTrouveePour_DDS},
    {u"liste.wai.CocherLigne", &BlocTraductionHttpCommunes_RS_liste_wai_CocherLigne},
    {u"liste.wai.DecocherLigne", &BlocTraductionHttpCommunes_RS_liste_wai_DecocherLigne},
};

// Aucun and Aucune are the masculine and feminine of one French word, so the reader of the keys
// chooses by the gender of the noun. Both rows are registered even for a language that does not
// make the distinction, and both resource strings then need a text. Ferie and Feriee in
// kBoutonsEtMots work the same way.
constexpr TChaineBlocTraductionHttp kFenetre[] = {
    {u"fenetre.Aucun", &BlocTraductionHttpCommunes_RS_fenetre_Aucun},
    {u"fenetre.Aucune", &BlocTraductionHttpCommunes_RS_fenetre_Aucune},
};

// The prefix fenetreImpression. is a word of its own and not a branch of the fenetre. prefix used
// by kFenetre. The two tables also have separate conditions, so the texts of one never stand in
// for the texts of the other.
constexpr TChaineBlocTraductionHttp kFenetreImpression[] = {
    {u"fenetreImpression.MessageAlerteImpression",
     &BlocTraductionHttpCommunes_RS_fenetreImpression_MessageAlerteImpression},
    {u"fenetreImpression.FormatDImpression", &BlocTraductionHttpCommunes_RS_fenetreImpression_FormatDImpression},
    {u"fenetreImpression.GrandFormat", &BlocTraductionHttpCommunes_RS_fenetreImpression_GrandFormat},
    {u"fenetreImpression.MoyenFormat", &BlocTraductionHttpCommunes_RS_fenetreImpression_MoyenFormat},
    {u"fenetreImpression.PetitFormat", &BlocTraductionHttpCommunes_RS_fenetreImpression_PetitFormat},
    {u"fenetreImpression.TresPetitFormat", &BlocTraductionHttpCommunes_RS_fenetreImpression_TresPetitFormat},
};

// The cookie text is spread over several rows: informationCookie with its continuation
// informationCookieSuite, and one row each for CASTGC and Lang. A change in what is said about
// cookies may thus touch more than one resource string.
constexpr TChaineBlocTraductionHttp kMentionsLegales[] = {
    {u"FenetreMentionsLegales.hebergeur", &BlocTraductionHttpCommunes_RS_FenetreMentionsLegales_hebergeur},
    {u"FenetreMentionsLegales.formeJuridique", &BlocTraductionHttpCommunes_RS_FenetreMentionsLegales_formeJuridique},
    {u"FenetreMentionsLegales.responsablePublication",
     &BlocTraductionHttpCommunes_RS_FenetreMentionsLegales_responsablePublication},
    {u"FenetreMentionsLegales.informationsComplementaires",
     &BlocTraductionHttpCommunes_RS_FenetreMentionsLegales_informationsComplementaires},
    {u"FenetreMentionsLegales.utilisationCookie",
     &BlocTraductionHttpCommunes_RS_FenetreMentionsLegales_utilisationCookie},
    {u"FenetreMentionsLegales.informationCookie",
     &BlocTraductionHttpCommunes_RS_FenetreMentionsLegales_informationCookie},
    {u"FenetreMentionsLegales.informationCookieSuite",
     &BlocTraductionHttpCommunes_RS_FenetreMentionsLegales_informationCookieSuite},
    {u"FenetreMentionsLegales.utilisationCookieTitre",
     &BlocTraductionHttpCommunes_RS_FenetreMentionsLegales_utilisationCookieTitre},
    {u"FenetreMentionsLegales.utilisationCookieCASTGC",
     &BlocTraductionHttpCommunes_RS_FenetreMentionsLegales_utilisationCookieCASTGC},
    {u"FenetreMentionsLegales.utilisationCookieLang",
     &BlocTraductionHttpCommunes_RS_FenetreMentionsLegales_utilisationCookieLang},
};

// Holds the labels of the upload window only. The messages for a file that cannot be chosen or
// sent are under inputFile. in kInputFile, which has its own condition: a page that lists
// ObjetFenetre_UploadFichiers but neither file of that condition gets these labels without those
// messages.
constexpr TChaineBlocTraductionHttp kUploadFichiers[] = {
    {u"FenetreUploadFichiers.Titre", &BlocTraductionHttpCommunes_RS_FenetreUploadFichiers_Titre},
    {u"FenetreUploadFichiers.ChoisissezNatureFichier",
     &BlocTraductionHttpCommunes_RS_FenetreUploadFichiers_ChoisissezNatureFichier},
    {u"FenetreUploadFichiers.deposerAudio", &BlocTraductionHttpCommunes_RS_FenetreUploadFichiers_deposerAudio},
    {u"FenetreUploadFichiers.BoutonUnSeulFichier",
     &BlocTraductionHttpCommunes_RS_FenetreUploadFichiers_BoutonUnSeulFichier},
    {u"FenetreUploadFichiers.BoutonFichierAudio",
     &BlocTraductionHttpCommunes_RS_FenetreUploadFichiers_BoutonFichierAudio},
    {u"FenetreUploadFichiers.ou", &BlocTraductionHttpCommunes_RS_FenetreUploadFichiers_ou},
    {u"FenetreUploadFichiers.BoutonPlusieursImages",
     &BlocTraductionHttpCommunes_RS_FenetreUploadFichiers_BoutonPlusieursImages},
    {u"FenetreUploadFichiers.SelectionUneParUne",
     &BlocTraductionHttpCommunes_RS_FenetreUploadFichiers_SelectionUneParUne},
    {u"FenetreUploadFichiers.BoutonUneImage", &BlocTraductionHttpCommunes_RS_FenetreUploadFichiers_BoutonUneImage},
    {u"FenetreUploadFichiers.EnvoyerImages", &BlocTraductionHttpCommunes_RS_FenetreUploadFichiers_EnvoyerImages},
};

// First part of the recording texts. It is separate from kEnregistrementAudio2 because
// msgAutoriser and msgErreur, which contain the application name, are registered between the two.
// Merging the tables would leave the set of keys unchanged but alter the order in which they are
// added.
constexpr TChaineBlocTraductionHttp kEnregistrementAudio1[] = {
    {u"EnregistrementAudio.titre", &BlocTraductionHttpCommunes_RS_EnregistrementAudio_titre},
    {u"EnregistrementAudio.stop", &BlocTraductionHttpCommunes_RS_EnregistrementAudio_stop},
    {u"EnregistrementAudio.record", &BlocTraductionHttpCommunes_RS_EnregistrementAudio_record},
    {u"EnregistrementAudio.encours", &BlocTraductionHttpCommunes_RS_EnregistrementAudio_encours},
    {u"EnregistrementAudio.remplacer", &BlocTraductionHttpCommunes_RS_EnregistrementAudio_remplacer},
    {u"EnregistrementAudio.recommencer", &BlocTraductionHttpCommunes_RS_EnregistrementAudio_recommencer},
    {u"EnregistrementAudio.upload", &BlocTraductionHttpCommunes_RS_EnregistrementAudio_upload},
    {u"EnregistrementAudio.deposer", &BlocTraductionHttpCommunes_RS_EnregistrementAudio_deposer},
    {u"EnregistrementAudio.depose", &BlocTraductionHttpCommunes_RS_EnregistrementAudio_depose},
    {u"EnregistrementAudio.monEnregistrement", &BlocTraductionHttpCommunes_RS_EnregistrementAudio_monEnregistrement},
    {u"EnregistrementAudio.deposerExistant", &BlocTraductionHttpCommunes_RS_EnregistrementAudio_deposerExistant},
    {u"EnregistrementAudio.suppression", &BlocTraductionHttpCommunes_RS_EnregistrementAudio_suppression},
    {u"EnregistrementAudio.suppressionExistant",
     &BlocTraductionHttpCommunes_RS_EnregistrementAudio_suppressionExistant},
};

// Second part of the recording texts, added after the two composed microphone messages and under
// the same test. One row is enough for a table, since the single key then takes the same path
// through AjouterChaines as the others.
constexpr TChaineBlocTraductionHttp kEnregistrementAudio2[] = {
    {u"EnregistrementAudio.echecFormat", &BlocTraductionHttpCommunes_RS_EnregistrementAudio_echecFormat},
};

// This prefix starts with a lower-case f while FenetreUploadFichiers starts with a capital. The
// case of prefixes varies from table to table, so copy a key exactly as it is written instead of
// rebuilding it from the name of the file that brings it in.
constexpr TChaineBlocTraductionHttp kAjoutImagesMultiple[] = {
    {u"fenetreAjoutImagesMultiple.titre", &BlocTraductionHttpCommunes_RS_fenetreAjoutImagesMultiple_titre},
    {u"fenetreAjoutImagesMultiple.deposerUneImage",
     &BlocTraductionHttpCommunes_RS_fenetreAjoutImagesMultiple_deposerUneImage},
};

// The prefix has an underscore of its own, so the resource name does not show where the prefix
// ends. In BlocTraductionHttpCommunes_RS_fenetre_ActionContextuelle_titre only the last underscore
// stands for a dot; the key is fenetre_ActionContextuelle.titre.
constexpr TChaineBlocTraductionHttp kActionContextuelle[] = {
    {u"fenetre_ActionContextuelle.titre", &BlocTraductionHttpCommunes_RS_fenetre_ActionContextuelle_titre},
    {u"fenetre_ActionContextuelle.depuisMonPoste",
     &BlocTraductionHttpCommunes_RS_fenetre_ActionContextuelle_depuisMonPoste},
    {u"fenetre_ActionContextuelle.depuisMesDocuments",
     &BlocTraductionHttpCommunes_RS_fenetre_ActionContextuelle_depuisMesDocuments},
    {u"fenetre_ActionContextuelle.depuisMonCloud",
     &BlocTraductionHttpCommunes_RS_fenetre_ActionContextuelle_depuisMonCloud},
    {u"fenetre_ActionContextuelle.prendrePhoto",
     &BlocTraductionHttpCommunes_RS_fenetre_ActionContextuelle_prendrePhoto},
    {u"fenetre_ActionContextuelle.prendrePlusieursImages",
     &BlocTraductionHttpCommunes_RS_fenetre_ActionContextuelle_prendrePlusieursImages},
};

// The file that brings these rows in is ObjetFenetre_SelectionClouds, while the keys start with
// ListeClouds. Searching for the file name will not lead here: the link between the two is made
// only by the test in ConstruireTraductions.
constexpr TChaineBlocTraductionHttp kListeClouds[] = {
    {u"ListeClouds.TitrePDF", &BlocTraductionHttpCommunes_RS_ListeClouds_TitrePDF},
    {u"ListeClouds.TitreCloud", &BlocTraductionHttpCommunes_RS_ListeClouds_TitreCloud},
    {u"ListeClouds.Connecte", &BlocTraductionHttpCommunes_RS_ListeClouds_Connecte},
    {u"ListeClouds.Deconnecter", &BlocTraductionHttpCommunes_RS_ListeClouds_Deconnecter},
    {u"ListeClouds.texteExplicatifClouds", &BlocTraductionHttpCommunes_RS_ListeClouds_texteExplicatifClouds},
    {u"ListeClouds.voirPDF", &BlocTraductionHttpCommunes_RS_ListeClouds_voirPDF},
    {u"ListeClouds.voirDocument", &BlocTraductionHttpCommunes_RS_ListeClouds_voirDocument},
    {u"ListeClouds.hintMessage", &BlocTraductionHttpCommunes_RS_ListeClouds_hintMessage},
    {u"ListeClouds.documentCertifies", &BlocTraductionHttpCommunes_RS_ListeClouds_documentCertifies},
    {u"ListeClouds.infoDocumentCertifies", &BlocTraductionHttpCommunes_RS_ListeClouds_infoDocumentCertifies},
};

// The number of sessions is handled by separate rows, such as 1CoursEnVisioProgramme against
// XCoursEnVisioProgrammes, or SaisirContenu1Seance, SaisirContenuXSeances and
// SaisirContenuToutesSeances. A digit may follow the dot because the resource name puts it after
// an underscore, which keeps the C++ identifier valid. The longer messages are cut into numbered
// rows, four for MessagePlusieursSeances and two for MessageToutesSeances, so a translator must
// read the numbered pieces together for the whole to make sense.
constexpr TChaineBlocTraductionHttp kVisiosCours[] = {
    {u"FenetreSaisieVisiosCours.URLAssocieeAuCours",
     &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_URLAssocieeAuCours},
    {u"FenetreSaisieVisiosCours.URLAssocieeAuConseil",
     &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_URLAssocieeAuConseil},
    {u"FenetreSaisieVisiosCours.ChampURL", &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_ChampURL},
    {u"FenetreSaisieVisiosCours.ChampLibelleURL",
     &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_ChampLibelleURL},
    {u"FenetreSaisieVisiosCours.ChampCommentaireURL",
     &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_ChampCommentaireURL},
    {u"FenetreSaisieVisiosCours.PlaceholderCommentaire",
     &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_PlaceholderCommentaire},
    {u"FenetreSaisieVisiosCours.ChampObligatoire",
     &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_ChampObligatoire},
    {u"FenetreSaisieVisiosCours.MarqueurChampObligatoire",
     &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_MarqueurChampObligatoire},
    {u"FenetreSaisieVisiosCours.ChampURLEstObligatoire",
     &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_ChampURLEstObligatoire},
    {u"FenetreSaisieVisiosCours.TesterURL", &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_TesterURL},
    {u"FenetreSaisieVisiosCours.AccederAuCoursVirtuel",
     &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_AccederAuCoursVirtuel},
    {u"FenetreSaisieVisiosCours.XCoursEnVisioProgrammes",
     &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_XCoursEnVisioProgrammes},
    {u"FenetreSaisieVisiosCours.1CoursEnVisioProgramme",
     &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_1CoursEnVisioProgramme},
    {u"FenetreSaisieVisiosCours.ConfirmationSuppression",
     &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_ConfirmationSuppression},
    {u"FenetreSaisieVisiosCours.SaisirContenu1Seance",
     &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_SaisirContenu1Seance},
    {u"FenetreSaisieVisiosCours.SaisirContenuXSeances",
     &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_SaisirContenuXSeances},
    {u"FenetreSaisieVisiosCours.SaisirContenuToutesSeances",
     &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_SaisirContenuToutesSeances},
    {u"FenetreSaisieVisiosCours.MessagePlusieursSeances1",
     &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_MessagePlusieursSeances1},
    {u"FenetreSaisieVisiosCours.MessagePlusieursSeances2",
     &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_MessagePlusieursSeances2},
    {u"FenetreSaisieVisiosCours.MessagePlusieursSeances3",
     &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_MessagePlusieursSeances3},
    {u"FenetreSaisieVisiosCours.MessagePlusieursSeances4",
     &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_MessagePlusieursSeances4},
    {u"FenetreSaisieVisiosCours.MessageToutesSeances1",
     &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_MessageToutesSeances1},
    {u"FenetreSaisieVisiosCours.MessageToutesSeances2",
     &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_MessageToutesSeances2},
    {u"FenetreSaisieVisiosCours.PresenceLiens", &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_PresenceLiens},
    {u"FenetreSaisieVisiosCours.Visioconference",
     &BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_Visioconference},
};

// Recommencer has a counterpart in EnregistrementAudio.recommencer, with a different resource
// string, so the signature and the recording can word the same action differently.
constexpr TChaineBlocTraductionHttp kSignatureNumerique[] = {
    {u"FenetreSignatureNumerique.AjouterMaSignature",
     &BlocTraductionHttpCommunes_RS_FenetreSignatureNumerique_AjouterMaSignature},
    {u"FenetreSignatureNumerique.SignezDansLeCadre",
     &BlocTraductionHttpCommunes_RS_FenetreSignatureNumerique_SignezDansLeCadre},
    {u"FenetreSignatureNumerique.Recommencer", &BlocTraductionHttpCommunes_RS_FenetreSignatureNumerique_Recommencer},
};

// No file test guards this table, so a row added here is registered even for pages that never show
// the user's settings. Texts that matter to a single window are better placed in a table with a
// condition. The display language label, ParametresUtilisateur.Langue, is here, but the messages
// for changing the language are in kChangementLangue and do have one.
constexpr TChaineBlocTraductionHttp kParametresUtilisateur[] = {
    {u"ParametresUtilisateur.Personnalisation", &BlocTraductionHttpCommunes_RS_ParametresUtilisateur_Personnalisation},
    {u"ParametresUtilisateur.Accessibilite", &BlocTraductionHttpCommunes_RS_ParametresUtilisateur_Accessibilite},
    {u"ParametresUtilisateur.Accessible_Active",
     &BlocTraductionHttpCommunes_RS_ParametresUtilisateur_Accessible_Active},
    {u"ParametresUtilisateur.AppliquerThemeAccessible",
     &BlocTraductionHttpCommunes_RS_ParametresUtilisateur_AppliquerThemeAccessible},
    {u"ParametresUtilisateur.Accessible_Desactive",
     &BlocTraductionHttpCommunes_RS_ParametresUtilisateur_Accessible_Desactive},
    {u"ParametresUtilisateur.Langue", &BlocTraductionHttpCommunes_RS_ParametresUtilisateur_Langue},
    {u"ParametresUtilisateur.TitreCompte", &BlocTraductionHttpCommunes_RS_ParametresUtilisateur_TitreCompte},
    {u"ParametresUtilisateur.TitreSecurisationCompte",
     &BlocTraductionHttpCommunes_RS_ParametresUtilisateur_TitreSecurisationCompte},
    {u"ParametresUtilisateur.TitreMonProfil", &BlocTraductionHttpCommunes_RS_ParametresUtilisateur_TitreMonProfil},
    {u"ParametresUtilisateur.TitreNotifications",
     &BlocTraductionHttpCommunes_RS_ParametresUtilisateur_TitreNotifications},
    {u"ParametresUtilisateur.TitrePreferences", &BlocTraductionHttpCommunes_RS_ParametresUtilisateur_TitrePreferences},
    {u"ParametresUtilisateur.TitreCommunication",
     &BlocTraductionHttpCommunes_RS_ParametresUtilisateur_TitreCommunication},
    {u"ParametresUtilisateur.StyleAccessibilite",
     &BlocTraductionHttpCommunes_RS_ParametresUtilisateur_StyleAccessibilite},
    {u"ParametresUtilisateur.Coordonnees", &BlocTraductionHttpCommunes_RS_ParametresUtilisateur_Coordonnees},
    {u"ParametresUtilisateur.DroitALImage", &BlocTraductionHttpCommunes_RS_ParametresUtilisateur_DroitALImage},
};

// The calendar grid and the plain grid of kGrille depend on two different files, so a page that
// lists only one of them receives only the matching labels.
constexpr TChaineBlocTraductionHttp kGrilleCalendrier[] = {
    {u"GrilleCalendrier.midi", &BlocTraductionHttpCommunes_RS_GrilleCalendrier_midi},
    {u"GrilleCalendrier.soir", &BlocTraductionHttpCommunes_RS_GrilleCalendrier_soir},
};

// The keys start with ObjetGrille, but the file tested in ConstruireTraductions is _ObjetGrille,
// with a leading underscore. The two spellings serve different ends: one has to match the reader
// of the keys, the other the file list.
constexpr TChaineBlocTraductionHttp kGrille[] = {
    {u"ObjetGrille.TitreInfosDetails", &BlocTraductionHttpCommunes_RS_ObjetGrille_TitreInfosDetails},
    {u"ObjetGrille.AucunInfosDetails", &BlocTraductionHttpCommunes_RS_ObjetGrille_AucunInfosDetails},
};

// A table of one row keeps this title behind the test for ObjetFenetre_SelecteurCouleur. Moved to
// kBoutonsEtMots, it would be registered for every page.
constexpr TChaineBlocTraductionHttp kSelecteurCouleur[] = {
    {u"Fenetre_SelecteurCouleur.Titre", &BlocTraductionHttpCommunes_RS_Fenetre_SelecteurCouleur_Titre},
};

// Kept apart from kGrilleCalendrier and kFenetreDate, although all three deal with dates, because
// each depends on its own file.
constexpr TChaineBlocTraductionHttp kCalendrierPeriode[] = {
    {u"FenetreCalendrierPeriode.periodeDiscontinue",
     &BlocTraductionHttpCommunes_RS_FenetreCalendrierPeriode_periodeDiscontinue},
};

// Either of two files brings these rows in, ModuleEditeurHtml or UtilitaireTiny. The row of kTiny
// depends on a third file, tinyInit, so having the texts of this table does not imply having that
// one.
constexpr TChaineBlocTraductionHttp kEditeurHtml[] = {
    {u"ModuleEditeurHtml.editeurHtml", &BlocTraductionHttpCommunes_RS_ModuleEditeurHtml_editeurHtml},
    {u"ModuleEditeurHtml.miseEnForme", &BlocTraductionHttpCommunes_RS_ModuleEditeurHtml_miseEnForme},
};

// Only Fenetre_SelectionPublic.Cumul.Label sets the third member to true. The keys are easy to
// confuse, because some of them continue the word Cumul and others add a dot after it:
// Cumul.AttendusEnCours is one of the grouping choices listed under Cumul, while
// CumulAttendusEnCours.Attendus and CumulAttendusEnCours.Detaches sit under a prefix of their own.
// Check where the dot falls before adding a row.
constexpr TChaineBlocTraductionHttp kSelectionPublic[] = {
    {u"Fenetre_SelectionPublic.SansClasse", &BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_SansClasse},
    {u"Fenetre_SelectionPublic.SansGroupe", &BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_SansGroupe},
    {u"Fenetre_SelectionPublic.Cumul.Label", &BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_Cumul_Label, true},
    {u"Fenetre_SelectionPublic.Cumul.Aucun", &BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_Cumul_Aucun},
    {u"Fenetre_SelectionPublic.Cumul.AttendusEnCours",
     &BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_Cumul_AttendusEnCours},
    {u"Fenetre_SelectionPublic.CumulLieuEnseignement.Etablissement",
     &BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_CumulLieuEnseignement_Etablissement},
    {u"Fenetre_SelectionPublic.CumulLieuEnseignement.ALaMaison",
     &BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_CumulLieuEnseignement_ALaMaison},
    {u"Fenetre_SelectionPublic.CumulAttendusEnCours.Detaches",
     &BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_CumulAttendusEnCours_Detaches},
    {u"Fenetre_SelectionPublic.CumulAttendusEnCours.Attendus",
     &BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_CumulAttendusEnCours_Attendus},
    {u"Fenetre_SelectionPublic.CumulFamille.SansRubrique",
     &BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_CumulFamille_SansRubrique},
    {u"Fenetre_SelectionPublic.CumulServicePeriscolaire.Sans",
     &BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_CumulServicePeriscolaire_Sans},
    {u"Fenetre_SelectionPublic.CumulProjetsAccompagnement.Sans",
     &BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_CumulProjetsAccompagnement_Sans},
    {u"Fenetre_SelectionPublic.AucunDestinataire",
     &BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_AucunDestinataire},
    {u"Fenetre_SelectionPublic.Preferentiel", &BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_Preferentiel},
    {u"Fenetre_SelectionPublic.EleveDetache", &BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_EleveDetache},
    {u"Fenetre_SelectionPublic.AucunAccepteRdv",
     &BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_AucunAccepteRdv},
};

constexpr TChaineBlocTraductionHttp kGenerationPdf[] = {
    {u"GenerationPDF.MessageAlerteGenerationPdf",
     &BlocTraductionHttpCommunes_RS_GenerationPDF_MessageAlerteGenerationPdf},
    {u"GenerationPDF.Generer", &BlocTraductionHttpCommunes_RS_GenerationPDF_Generer},
    {u"GenerationPDF.TitreCommande", &BlocTraductionHttpCommunes_RS_GenerationPDF_TitreCommande},
    {u"GenerationPDF.TitreCommandeAucun", &BlocTraductionHttpCommunes_RS_GenerationPDF_TitreCommandeAucun},
    {u"GenerationPDF.Orientation", &BlocTraductionHttpCommunes_RS_GenerationPDF_Orientation},
    {u"GenerationPDF.Portrait", &BlocTraductionHttpCommunes_RS_GenerationPDF_Portrait},
    {u"GenerationPDF.Paysage", &BlocTraductionHttpCommunes_RS_GenerationPDF_Paysage},
    {u"GenerationPDF.TaillePolice", &BlocTraductionHttpCommunes_RS_GenerationPDF_TaillePolice},
    {u"GenerationPDF.TaillePoliceSouhaitee", &BlocTraductionHttpCommunes_RS_GenerationPDF_TaillePoliceSouhaitee},
    {u"GenerationPDF.TaillePoliceMinAutorisee", &BlocTraductionHttpCommunes_RS_GenerationPDF_TaillePoliceMinAutorisee},
    {u"GenerationPDF.ZTB.TaillePoliceCours", &BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_TaillePoliceCours},
    {u"GenerationPDF.ZTB.CouleurCours", &BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_CouleurCours},
    {u"GenerationPDF.ZTB.Aucune", &BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_Aucune},
    {u"GenerationPDF.ZTB.FondCouleur", &BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_FondCouleur},
    {u"GenerationPDF.ZTB.TexteCouleur", &BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_TexteCouleur},
    {u"GenerationPDF.ZTB.AucunRenvoi", &BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_AucunRenvoi},
    {u"GenerationPDF.ZTB.Renvois", &BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_Renvois},
    {u"GenerationPDF.ZTB.RenvoiSousChaqueGrille",
     &BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_RenvoiSousChaqueGrille},
    {u"GenerationPDF.ZTB.RenvoiApresChaquePage",
     &BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_RenvoiApresChaquePage},
    {u"GenerationPDF.ZTB.RenvoiRegroupeFin", &BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_RenvoiRegroupeFin},
    {u"GenerationPDF.ZTB.Agencement", &BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_Agencement},
    {u"GenerationPDF.ZTB.GrilleDomaine", &BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_GrilleDomaine},
    {u"GenerationPDF.ZTB.GrilleParSemaine", &BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_GrilleParSemaine},
    {u"GenerationPDF.ZTB.DefinitionDesAxes", &BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_DefinitionDesAxes},
    {u"GenerationPDF.ZTB.HintAxes", &BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_HintAxes},
    {u"GenerationPDF.ZTB.Horizontal", &BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_Horizontal},
    {u"GenerationPDF.ZTB.Vertical", &BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_Vertical},
    {u"GenerationPDF.ZTB.Heures", &BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_Heures},
    {u"GenerationPDF.ZTB.Sequences", &BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_Sequences},
    {u"GenerationPDF.ZTB.Jours", &BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_Jours},
    {u"GenerationPDF.ZTB.Semaines", &BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_Semaines},
    {u"GenerationPDF.ZTB.Ressources", &BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_Ressources},
    {u"GenerationPDF.ZTB.DefinitionDesPlages", &BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_DefinitionDesPlages},
    {u"GenerationPDF.ZTB.IgnorerLesPlagesSansCours",
     &BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_IgnorerLesPlagesSansCours},
    {u"GenerationPDF.ReleveNotes.TaillePoliceNotes",
     &BlocTraductionHttpCommunes_RS_GenerationPDF_ReleveNotes_TaillePoliceNotes},
    {u"GenerationPDF.ReleveNotes.TaillePolicePied",
     &BlocTraductionHttpCommunes_RS_GenerationPDF_ReleveNotes_TaillePolicePied},
    {u"GenerationPDF.ReleveNotes.HauteurService",
     &BlocTraductionHttpCommunes_RS_GenerationPDF_ReleveNotes_HauteurService},
    {u"GenerationPDF.ReleveNotes.Minimum", &BlocTraductionHttpCommunes_RS_GenerationPDF_ReleveNotes_Minimum},
    {u"GenerationPDF.ReleveNotes.Maximum", &BlocTraductionHttpCommunes_RS_GenerationPDF_ReleveNotes_Maximum},
    {u"GenerationPDF.ReleveNotes.AdapterHauteurApp",
     &BlocTraductionHttpCommunes_RS_GenerationPDF_ReleveNotes_AdapterHauteurApp},
    {u"GenerationPDF.Bulletin.GererRectoVerso", &BlocTraductionHttpCommunes_RS_GenerationPDF_Bulletin_GererRectoVerso},
    {u"GenerationPDF.Bulletin.choixBulletin", &BlocTraductionHttpCommunes_RS_GenerationPDF_Bulletin_choixBulletin},
    {u"GenerationPDF.Bulletin.choixBulletin_DeLaClasse",
     &BlocTraductionHttpCommunes_RS_GenerationPDF_Bulletin_choixBulletin_DeLaClasse},
    {u"GenerationPDF.Bulletin.choixBulletin_DeLEleve",
     &BlocTraductionHttpCommunes_RS_GenerationPDF_Bulletin_choixBulletin_DeLEleve},
    {u"GenerationPDF.Bulletin.choixBulletin_Eleves",
     &BlocTraductionHttpCommunes_RS_GenerationPDF_Bulletin_choixBulletin_Eleves},
};

// These rows carry the GenerationPDF. prefix but are kept out of kGenerationPdf, because they are
// registered for every page while that table needs the PDF window. A page can thus present a link
// to a finished PDF without receiving the generation options.
constexpr TChaineBlocTraductionHttp kLienPdf[] = {
    {u"GenerationPDF.Lien.TitreLienPDF", &BlocTraductionHttpCommunes_RS_GenerationPDF_Lien_TitreLienPDF},
    {u"GenerationPDF.Lien.LienValidePendant", &BlocTraductionHttpCommunes_RS_GenerationPDF_Lien_LienValidePendant},
    {u"GenerationPDF.Lien.CliquerIci", &BlocTraductionHttpCommunes_RS_GenerationPDF_Lien_CliquerIci},
};

// These two keys depend on ObjetScroll, while the WAI. keys at the end of kNavigation depend on
// ObjetWAI. A page that lists only ObjetWAI has no WAI.ScrollHorizontal, so the prefix alone does
// not tell which file brings a key in.
constexpr TChaineBlocTraductionHttp kDefilement[] = {
    {u"WAI.ScrollHorizontal", &BlocTraductionHttpCommunes_RS_WAI_ScrollHorizontal},
    {u"WAI.ScrollVertical", &BlocTraductionHttpCommunes_RS_WAI_ScrollVertical},
};

// The third member is true on the first twenty-two rows and on Navigation.AideRaccourcisClavier;
// Navigation.FenetreChoix, which stands between them, and the rows after it leave the member out.
// The flag is set row by row and does not follow from the prefix, so look at it whenever a row is
// inserted, copied or moved. From WAI.AucuneDonnee on, the prefix changes but the condition stays
// the same, the presence of ObjetWAI.
constexpr TChaineBlocTraductionHttp kNavigation[] = {
    {u"Navigation.Aide", &BlocTraductionHttpCommunes_RS_Navigation_Aide, true},
    {u"Navigation.Tableau", &BlocTraductionHttpCommunes_RS_Navigation_Tableau, true},
    {u"Navigation.AvecValidation", &BlocTraductionHttpCommunes_RS_Navigation_AvecValidation, true},
    {u"Navigation.BarreOnglets", &BlocTraductionHttpCommunes_RS_Navigation_BarreOnglets, true},
    {u"Navigation.NavigationHorizontal", &BlocTraductionHttpCommunes_RS_Navigation_NavigationHorizontal, true},
    {u"Navigation.NavigationVertical", &BlocTraductionHttpCommunes_RS_Navigation_NavigationVertical, true},
    {u"Navigation.NavigationHorizontalAvecValidation",
     &BlocTraductionHttpCommunes_RS_Navigation_NavigationHorizontalAvecValidation, true},
    {u"Navigation.NavigationVerticalAvecValidation",
     &BlocTraductionHttpCommunes_RS_Navigation_NavigationVerticalAvecValidation, true},
    {u"Navigation.CalendrierNavigation", &BlocTraductionHttpCommunes_RS_Navigation_CalendrierNavigation, true},
    {u"Navigation.CalendrierPrecedent", &BlocTraductionHttpCommunes_RS_Navigation_CalendrierPrecedent, true},
    {u"Navigation.CalendrierSuivant", &BlocTraductionHttpCommunes_RS_Navigation_CalendrierSuivant, true},
    {u"Navigation.ValidezEvenement", &BlocTraductionHttpCommunes_RS_Navigation_ValidezEvenement, true},
    {u"Navigation.TitreDetailEvenement", &BlocTraductionHttpCommunes_RS_Navigation_TitreDetailEvenement, true},
    {u"Navigation.ItemDesactiver", &BlocTraductionHttpCommunes_RS_Navigation_ItemDesactiver, true},
    {u"Navigation.AvecEdition", &BlocTraductionHttpCommunes_RS_Navigation_AvecEdition, true},
    {u"Navigation.Tabulation", &BlocTraductionHttpCommunes_RS_Navigation_Tabulation, true},
    {u"Navigation.Supprimer", &BlocTraductionHttpCommunes_RS_Navigation_Supprimer, true},
    {u"Navigation.Fenetre", &BlocTraductionHttpCommunes_RS_Navigation_Fenetre, true},
    {u"Navigation.NouvelElement", &BlocTraductionHttpCommunes_RS_Navigation_NouvelElement, true},
    {u"Navigation.BarreOngletsPrincipal", &BlocTraductionHttpCommunes_RS_Navigation_BarreOngletsPrincipal, true},
    {u"Navigation.SousOnglets", &BlocTraductionHttpCommunes_RS_Navigation_SousOnglets, true},
    {u"Navigation.RetourDebutFenetre", &BlocTraductionHttpCommunes_RS_Navigation_RetourDebutFenetre, true},
    {u"Navigation.FenetreChoix", &BlocTraductionHttpCommunes_RS_Navigation_FenetreChoix},
    {u"Navigation.AideRaccourcisClavier", &BlocTraductionHttpCommunes_RS_Navigation_AideRaccourcisClavier, true},
    {u"Navigation.AideRaccourcisClavierDetails",
     &BlocTraductionHttpCommunes_RS_Navigation_AideRaccourcisClavierDetails},
    {u"Navigation.AideRaccourcisClavierMacOs", &BlocTraductionHttpCommunes_RS_Navigation_AideRaccourcisClavierMacOs},
    {u"Navigation.ObjetSaisieVide", &BlocTraductionHttpCommunes_RS_Navigation_ObjetSaisieVide},
    {u"Navigation.MasquerMenu", &BlocTraductionHttpCommunes_RS_Navigation_MasquerMenu},
    {u"Navigation.AfficherMenu", &BlocTraductionHttpCommunes_RS_Navigation_AfficherMenu},
    {u"Navigation.MenuPrincipal", &BlocTraductionHttpCommunes_RS_Navigation_MenuPrincipal},
    {u"Navigation.MenuSecondaire", &BlocTraductionHttpCommunes_RS_Navigation_MenuSecondaire},
    {u"Navigation.MenuDeTroisiemeNiveau", &BlocTraductionHttpCommunes_RS_Navigation_MenuDeTroisiemeNiveau},
    {u"WAI.AucuneDonnee", &BlocTraductionHttpCommunes_RS_WAI_AucuneDonnee},
    {u"WAI.FermerFiche", &BlocTraductionHttpCommunes_RS_WAI_FermerFiche},
    {u"WAI.FicheCours", &BlocTraductionHttpCommunes_RS_WAI_FicheCours},
    {u"WAI.ListeSelectionCategorie", &BlocTraductionHttpCommunes_RS_WAI_ListeSelectionCategorie},
    {u"WAI.ZoneDImpression", &BlocTraductionHttpCommunes_RS_WAI_ZoneDImpression},
    {u"WAI.heures", &BlocTraductionHttpCommunes_RS_WAI_heures},
    {u"WAI.colonne", &BlocTraductionHttpCommunes_RS_WAI_colonne},
    {u"WAI.ligne", &BlocTraductionHttpCommunes_RS_WAI_ligne},
    {u"WAI.Coche", &BlocTraductionHttpCommunes_RS_WAI_Coche},
    {u"WAI.Decoche", &BlocTraductionHttpCommunes_RS_WAI_Decoche},
    {u"WAI.CochePartiel", &BlocTraductionHttpCommunes_RS_WAI_CochePartiel},
    {u"WAI.PeriodeCloturee", &BlocTraductionHttpCommunes_RS_WAI_PeriodeCloturee},
};

// The averages have one row for each of T1, T2, T3, S1 and S2. All five are registered together,
// whichever of them the page shows, and the reader of the keys picks the ones that apply. One more
// key with this prefix, PageNotes.WAINoteDe_S, is in kNoteDe because it depends on another file.
constexpr TChaineBlocTraductionHttp kPageNotes[] = {
    {u"PageNotes.ElevePasDansClasseOuGroupe", &BlocTraductionHttpCommunes_RS_PageNotes_ElevePasDansClasseOuGroupe},
    {u"PageNotes.ElevePasDansPeriode", &BlocTraductionHttpCommunes_RS_PageNotes_ElevePasDansPeriode},
    {u"PageNotes.MoyenneT1", &BlocTraductionHttpCommunes_RS_PageNotes_MoyenneT1},
    {u"PageNotes.MoyenneT2", &BlocTraductionHttpCommunes_RS_PageNotes_MoyenneT2},
    {u"PageNotes.MoyenneT3", &BlocTraductionHttpCommunes_RS_PageNotes_MoyenneT3},
    {u"PageNotes.MoyenneS1", &BlocTraductionHttpCommunes_RS_PageNotes_MoyenneS1},
    {u"PageNotes.MoyenneS2", &BlocTraductionHttpCommunes_RS_PageNotes_MoyenneS2},
    {u"PageNotes.MoyenneAbr", &BlocTraductionHttpCommunes_RS_PageNotes_MoyenneAbr},
};

// Registered with no file test, so these rows weigh on every page. The counts of answers need four
// texts, since singular or plural is crossed with received or still awaited: reponseSurNbTotal,
// reponsesSurNbTotal, reponseManquanteSurNbTotal and reponsesManquantesSurNbTotal. Reword them
// together. Note also that infoSond.Edit. and infoSond.Edition. are two different prefixes, the
// first for duplication and the second for the recipient filter.
constexpr TChaineBlocTraductionHttp kInfoSond[] = {
    {u"infoSond.information", &BlocTraductionHttpCommunes_RS_infoSond_information},
    {u"infoSond.sondage", &BlocTraductionHttpCommunes_RS_infoSond_sondage},
    {u"infoSond.msgAucun", &BlocTraductionHttpCommunes_RS_infoSond_msgAucun},
    {u"infoSond.msgAucunModele", &BlocTraductionHttpCommunes_RS_infoSond_msgAucunModele},
    {u"infoSond.msgAucunSelection", &BlocTraductionHttpCommunes_RS_infoSond_msgAucunSelection},
    {u"infoSond.repondre", &BlocTraductionHttpCommunes_RS_infoSond_repondre},
    {u"infoSond.repondre1", &BlocTraductionHttpCommunes_RS_infoSond_repondre1},
    {u"infoSond.msgSurAR", &BlocTraductionHttpCommunes_RS_infoSond_msgSurAR},
    {u"infoSond.publicationFutur", &BlocTraductionHttpCommunes_RS_infoSond_publicationFutur},
    {u"infoSond.publicationPassee", &BlocTraductionHttpCommunes_RS_infoSond_publicationPassee},
    {u"infoSond.sondageDu", &BlocTraductionHttpCommunes_RS_infoSond_sondageDu},
    {u"infoSond.infoDu", &BlocTraductionHttpCommunes_RS_infoSond_infoDu},
    {u"infoSond.nonDispoSurMobile", &BlocTraductionHttpCommunes_RS_infoSond_nonDispoSurMobile},
    {u"infoSond.ajouterPJ", &BlocTraductionHttpCommunes_RS_infoSond_ajouterPJ},
    {u"infoSond.avecPJ", &BlocTraductionHttpCommunes_RS_infoSond_avecPJ},
    {u"infoSond.redigerTitre", &BlocTraductionHttpCommunes_RS_infoSond_redigerTitre},
    {u"infoSond.redigerContenuInfo", &BlocTraductionHttpCommunes_RS_infoSond_redigerContenuInfo},
    {u"infoSond.destinataires", &BlocTraductionHttpCommunes_RS_infoSond_destinataires},
    {u"infoSond.parClasses", &BlocTraductionHttpCommunes_RS_infoSond_parClasses},
    {u"infoSond.ouGroupes", &BlocTraductionHttpCommunes_RS_infoSond_ouGroupes},
    {u"infoSond.aTitreIndiv", &BlocTraductionHttpCommunes_RS_infoSond_aTitreIndiv},
    {u"infoSond.recus", &BlocTraductionHttpCommunes_RS_infoSond_recus},
    {u"infoSond.diffuses", &BlocTraductionHttpCommunes_RS_infoSond_diffuses},
    {u"infoSond.enCours", &BlocTraductionHttpCommunes_RS_infoSond_enCours},
    {u"infoSond.aVenir", &BlocTraductionHttpCommunes_RS_infoSond_aVenir},
    {u"infoSond.passes", &BlocTraductionHttpCommunes_RS_infoSond_passes},
    {u"infoSond.brouillons", &BlocTraductionHttpCommunes_RS_infoSond_brouillons},
    {u"infoSond.modelesSondage", &BlocTraductionHttpCommunes_RS_infoSond_modelesSondage},
    {u"infoSond.modelesInfo", &BlocTraductionHttpCommunes_RS_infoSond_modelesInfo},
    {u"infoSond.detailPartageSondage", &BlocTraductionHttpCommunes_RS_infoSond_detailPartageSondage},
    {u"infoSond.detailPartageSondN", &BlocTraductionHttpCommunes_RS_infoSond_detailPartageSondN},
    {u"infoSond.Edit.dupliquerQu", &BlocTraductionHttpCommunes_RS_infoSond_Edit_dupliquerQu},
    {u"infoSond.Edit.dupliquerTxt", &BlocTraductionHttpCommunes_RS_infoSond_Edit_dupliquerTxt},
    {u"infoSond.creerBrouillon", &BlocTraductionHttpCommunes_RS_infoSond_creerBrouillon},
    {u"infoSond.publier", &BlocTraductionHttpCommunes_RS_infoSond_publier},
    {u"infoSond.modelepartage", &BlocTraductionHttpCommunes_RS_infoSond_modelepartage},
    {u"infoSond.categorie", &BlocTraductionHttpCommunes_RS_infoSond_categorie},
    {u"infoSond.libelleTitre", &BlocTraductionHttpCommunes_RS_infoSond_libelleTitre},
    {u"infoSond.Edition.LabelFiltreDestinataire",
     &BlocTraductionHttpCommunes_RS_infoSond_Edition_LabelFiltreDestinataire},
    {u"infoSond.Edition.FiltreTous", &BlocTraductionHttpCommunes_RS_infoSond_Edition_FiltreTous},
    {u"infoSond.Edition.FiltreRepondu", &BlocTraductionHttpCommunes_RS_infoSond_Edition_FiltreRepondu},
    {u"infoSond.Edition.FiltreNonRepondu", &BlocTraductionHttpCommunes_RS_infoSond_Edition_FiltreNonRepondu},
    {u"infoSond.reponseSurNbTotal", &BlocTraductionHttpCommunes_RS_infoSond_reponseSurNbTotal},
    {u"infoSond.reponsesSurNbTotal", &BlocTraductionHttpCommunes_RS_infoSond_reponsesSurNbTotal},
    {u"infoSond.reponseManquanteSurNbTotal", &BlocTraductionHttpCommunes_RS_infoSond_reponseManquanteSurNbTotal},
    {u"infoSond.reponsesManquantesSurNbTotal", &BlocTraductionHttpCommunes_RS_infoSond_reponsesManquantesSurNbTotal},
    {u"infoSond.TauxLecture", &BlocTraductionHttpCommunes_RS_infoSond_TauxLecture},
    {u"infoSond.TauxReponse", &BlocTraductionHttpCommunes_RS_infoSond_TauxReponse},
    {u"infoSond.DocumentsJoints", &BlocTraductionHttpCommunes_RS_infoSond_DocumentsJoints},
    {u"infoSond.DocumentJoint", &BlocTraductionHttpCommunes_RS_infoSond_DocumentJoint},
    {u"infoSond.Categories", &BlocTraductionHttpCommunes_RS_infoSond_Categories},
    {u"infoSond.Contenu", &BlocTraductionHttpCommunes_RS_infoSond_Contenu},
    {u"infoSond.altImgViewer", &BlocTraductionHttpCommunes_RS_infoSond_altImgViewer},
};

// Several keys are near twins: TAFFait and Fait, TAFNonFait and AFaire, pour and pourLe, jour and
// jours. Each has its own resource string, so find out which key a page reads before changing a
// text. The key aVenir also exists as infoSond.aVenir, again with a separate resource.
constexpr TChaineBlocTraductionHttp kTravailAFaire[] = {
    {u"TAFEtContenu.donneLe", &BlocTraductionHttpCommunes_RS_TAFEtContenu_donneLe},
    {u"TAFEtContenu.TAFFait", &BlocTraductionHttpCommunes_RS_TAFEtContenu_TAFFait},
    {u"TAFEtContenu.TAFNonFait", &BlocTraductionHttpCommunes_RS_TAFEtContenu_TAFNonFait},
    {u"TAFEtContenu.cbTermine", &BlocTraductionHttpCommunes_RS_TAFEtContenu_cbTermine},
    {u"TAFEtContenu.aVenir", &BlocTraductionHttpCommunes_RS_TAFEtContenu_aVenir},
    {u"TAFEtContenu.hebdomadaire", &BlocTraductionHttpCommunes_RS_TAFEtContenu_hebdomadaire},
    {u"TAFEtContenu.pourLe", &BlocTraductionHttpCommunes_RS_TAFEtContenu_pourLe},
    {u"TAFEtContenu.pour", &BlocTraductionHttpCommunes_RS_TAFEtContenu_pour},
    {u"TAFEtContenu.jours", &BlocTraductionHttpCommunes_RS_TAFEtContenu_jours},
    {u"TAFEtContenu.jour", &BlocTraductionHttpCommunes_RS_TAFEtContenu_jour},
    {u"TAFEtContenu.Fait", &BlocTraductionHttpCommunes_RS_TAFEtContenu_Fait},
    {u"TAFEtContenu.AFaire", &BlocTraductionHttpCommunes_RS_TAFEtContenu_AFaire},
    {u"TAFEtContenu.executerQCM", &BlocTraductionHttpCommunes_RS_TAFEtContenu_executerQCM},
    {u"TAFEtContenu.voirQCM", &BlocTraductionHttpCommunes_RS_TAFEtContenu_voirQCM},
    {u"TAFEtContenu.aucunTAFSelonCriteres", &BlocTraductionHttpCommunes_RS_TAFEtContenu_aucunTAFSelonCriteres},
    {u"TAFEtContenu.toutesLesMatieres", &BlocTraductionHttpCommunes_RS_TAFEtContenu_toutesLesMatieres},
    {u"TAFEtContenu.suppressionCopieEleve", &BlocTraductionHttpCommunes_RS_TAFEtContenu_suppressionCopieEleve},
};

// With no file test on these rows, the messages for a lost connection or a failed request are at
// hand on every page. The first row, FenetreDevoir.ValeurComprise, belongs to neither subject but
// is registered on the same terms. The connexion.RecuperationMDP. keys are not in this table: they
// are at the end of kRecupIdMDP and come only with the recovery window.
constexpr TChaineBlocTraductionHttp kConnexionEtRequetes[] = {
    {u"FenetreDevoir.ValeurComprise", &BlocTraductionHttpCommunes_RS_FenetreDevoir_ValeurComprise},
    {u"connexion.ErreurConnexionInterrompue", &BlocTraductionHttpCommunes_RS_connexion_ErreurConnexionInterrompue},
    {u"connexion.Deconnecter", &BlocTraductionHttpCommunes_RS_connexion_Deconnecter},
    {u"connexion.SeConnecter", &BlocTraductionHttpCommunes_RS_connexion_SeConnecter},
    {u"connexion.EchecChargement", &BlocTraductionHttpCommunes_RS_connexion_EchecChargement},
    {u"connexion.PageIndisponible", &BlocTraductionHttpCommunes_RS_connexion_PageIndisponible},
    {u"connexion.AffichagePageImpossible", &BlocTraductionHttpCommunes_RS_connexion_AffichagePageImpossible},
    {u"connexion.Erreur", &BlocTraductionHttpCommunes_RS_connexion_Erreur},
    {u"connexion.DeconnexionEnCours", &BlocTraductionHttpCommunes_RS_connexion_DeconnexionEnCours},
    {u"connexion.DeconnexionSaisieNonValidee", &BlocTraductionHttpCommunes_RS_connexion_DeconnexionSaisieNonValidee},
    {u"connexion.ConfirmezDeconnexion", &BlocTraductionHttpCommunes_RS_connexion_ConfirmezDeconnexion},
    {u"connexion.MessageVeuillezPatienter", &BlocTraductionHttpCommunes_RS_connexion_MessageVeuillezPatienter},
    {u"connexion.Chargement", &BlocTraductionHttpCommunes_RS_connexion_Chargement},
    {u"connexion.VoirMDP", &BlocTraductionHttpCommunes_RS_connexion_VoirMDP},
    {u"connexion.masquerMDP", &BlocTraductionHttpCommunes_RS_connexion_masquerMDP},
    {u"requete.validationEchec", &BlocTraductionHttpCommunes_RS_requete_validationEchec},
    {u"requete.erreur", &BlocTraductionHttpCommunes_RS_requete_erreur},
    {u"requete.erreurGenerationPDF", &BlocTraductionHttpCommunes_RS_requete_erreurGenerationPDF},
    {u"requete.validationEnCours", &BlocTraductionHttpCommunes_RS_requete_validationEnCours},
    {u"requete.VeuillezPatienter", &BlocTraductionHttpCommunes_RS_requete_VeuillezPatienter},
    {u"requete.transfertPJ", &BlocTraductionHttpCommunes_RS_requete_transfertPJ},
    {u"requete.ConnexionPerdue", &BlocTraductionHttpCommunes_RS_requete_ConnexionPerdue},
};

// These two warnings about unsaved input depend on ObjetInterface. The warning given on leaving
// the session, connexion.DeconnexionSaisieNonValidee, is a separate row of kConnexionEtRequetes
// and needs no file.
constexpr TChaineBlocTraductionHttp kInterface[] = {
    {u"interface.SaisieNonValidee", &BlocTraductionHttpCommunes_RS_interface_SaisieNonValidee},
    {u"interface.SaisieAValider", &BlocTraductionHttpCommunes_RS_interface_SaisieAValider},
};

// Depends on ObjetMessage like kPrincipalMessage, but is a table of its own because the two are
// registered at different points of ConstruireTraductions.
constexpr TChaineBlocTraductionHttp kGenreBoiteMessage[] = {
    {u"genreBoiteMessage.Information", &BlocTraductionHttpCommunes_RS_genreBoiteMessage_Information},
    {u"genreBoiteMessage.Confirmation", &BlocTraductionHttpCommunes_RS_genreBoiteMessage_Confirmation},
};

// The names mix two habits, as in inputFile.echecEnvoi and inputFile.EchecAjoutFichier, so respect
// the case of each key. No value is supplied here for inputFile.reductionTailleImage_SDDDDDD or
// inputFile.echecImagePDF_S; completing those texts is the task of the code that reads them. The
// message about a file's name has two forms, msgEchecLibelleFichier and
// msgEchecLibelleFichierAvecInfo, which should stay consistent with each other.
constexpr TChaineBlocTraductionHttp kInputFile[] = {
    {u"inputFile.echecSelection", &BlocTraductionHttpCommunes_RS_inputFile_echecSelection},
    {u"inputFile.msgEchecTailleFichier", &BlocTraductionHttpCommunes_RS_inputFile_msgEchecTailleFichier},
    {u"inputFile.msgDocJointVide", &BlocTraductionHttpCommunes_RS_inputFile_msgDocJointVide},
    {u"inputFile.msgEchecLibelleFichier", &BlocTraductionHttpCommunes_RS_inputFile_msgEchecLibelleFichier},
    {u"inputFile.msgEchecLibelleFichierAvecInfo",
     &BlocTraductionHttpCommunes_RS_inputFile_msgEchecLibelleFichierAvecInfo},
    {u"inputFile.EchecAjoutFichier", &BlocTraductionHttpCommunes_RS_inputFile_EchecAjoutFichier},
    {u"inputFile.echecEnvoi", &BlocTraductionHttpCommunes_RS_inputFile_echecEnvoi},
    {u"inputFile.AnnulerLEnvoi", &BlocTraductionHttpCommunes_RS_inputFile_AnnulerLEnvoi},
    {u"inputFile.msgEnvoiFichierAnnule", &BlocTraductionHttpCommunes_RS_inputFile_msgEnvoiFichierAnnule},
    {u"inputFile.msgPreparationFichier", &BlocTraductionHttpCommunes_RS_inputFile_msgPreparationFichier},
    {u"inputFile.reductionTailleImage_SDDDDDD", &BlocTraductionHttpCommunes_RS_inputFile_reductionTailleImage_SDDDDDD},
    {u"inputFile.echecImagePDF_S", &BlocTraductionHttpCommunes_RS_inputFile_echecImagePDF_S},
};

// Each combination of start date, end date, start hour and end hour has a whole phrase of its own,
// so that a translation can arrange the parts in the order its language needs instead of having
// fragments joined in French order. Some rows differ by a single leading word, as
// DateDebutAuDateFin and DuDateDebutAuDateFin do. The Dates. prefix is not the date. prefix: these
// rows are registered for every page, the date. keys only with ObjetDate.
constexpr TChaineBlocTraductionHttp kDates[] = {
    {u"Dates.LeDate", &BlocTraductionHttpCommunes_RS_Dates_LeDate},
    {u"Dates.DuDate", &BlocTraductionHttpCommunes_RS_Dates_DuDate},
    {u"Dates.DuPourDate", &BlocTraductionHttpCommunes_RS_Dates_DuPourDate},
    {u"Dates.AuPourDate", &BlocTraductionHttpCommunes_RS_Dates_AuPourDate},
    {u"Dates.AHeure", &BlocTraductionHttpCommunes_RS_Dates_AHeure},
    {u"Dates.DepuisDateAHeure", &BlocTraductionHttpCommunes_RS_Dates_DepuisDateAHeure},
    {u"Dates.DeHeureDebutAHeureFin", &BlocTraductionHttpCommunes_RS_Dates_DeHeureDebutAHeureFin},
    {u"Dates.DateDebutAHeureDebutAuDateFinAHeureFin",
     &BlocTraductionHttpCommunes_RS_Dates_DateDebutAHeureDebutAuDateFinAHeureFin},
    {u"Dates.DateDebutAuDateFin", &BlocTraductionHttpCommunes_RS_Dates_DateDebutAuDateFin},
    {u"Dates.LeDateDebutDeHeureDebutAHeureFin", &BlocTraductionHttpCommunes_RS_Dates_LeDateDebutDeHeureDebutAHeureFin},
    {u"Dates.DuDateDebutAHeureDebutAuDateFinAHeureFin",
     &BlocTraductionHttpCommunes_RS_Dates_DuDateDebutAHeureDebutAuDateFinAHeureFin},
    {u"Dates.DateDebutAHeureDebutAuDateFin", &BlocTraductionHttpCommunes_RS_Dates_DateDebutAHeureDebutAuDateFin},
    {u"Dates.DateDebutAHeureDebut", &BlocTraductionHttpCommunes_RS_Dates_DateDebutAHeureDebut},
    {u"Dates.LeDateDebutAHeureDebut", &BlocTraductionHttpCommunes_RS_Dates_LeDateDebutAHeureDebut},
    {u"Dates.DuDateDebutAuDateFin", &BlocTraductionHttpCommunes_RS_Dates_DuDateDebutAuDateFin},
};

// The two selector labels have WAI inside the key, after Fenetre_Date., and therefore come with
// ObjetFenetre_Date. They do not need ObjetWAI, which the keys that begin with WAI. in kNavigation
// do.
constexpr TChaineBlocTraductionHttp kFenetreDate[] = {
    {u"Fenetre_Date.Titre", &BlocTraductionHttpCommunes_RS_Fenetre_Date_Titre},
    {u"Fenetre_Date.AucuneDate", &BlocTraductionHttpCommunes_RS_Fenetre_Date_AucuneDate},
    {u"Fenetre_Date.WAI.SelectionMois", &BlocTraductionHttpCommunes_RS_Fenetre_Date_WAI_SelectionMois},
    {u"Fenetre_Date.WAI.SelectionAnnee", &BlocTraductionHttpCommunes_RS_Fenetre_Date_WAI_SelectionAnnee},
};

// Hints for rejected values go in pairs: HintLongueurMax with HintLongueurMin, HintValeurMax with
// HintValeurMin, HintNombreDouble with HintNombreEntier. A new check on imported data that has its
// own hint needs a row here as well as a resource string. Import and export share the table, so a
// page that offers only one of them still receives both button labels.
constexpr TChaineBlocTraductionHttp kImportExport[] = {
    {u"ImportExport.ChoisirFichierImport", &BlocTraductionHttpCommunes_RS_ImportExport_ChoisirFichierImport},
    {u"ImportExport.TitreFenetre", &BlocTraductionHttpCommunes_RS_ImportExport_TitreFenetre},
    {u"ImportExport.AucuneDonneeDansFichierImport",
     &BlocTraductionHttpCommunes_RS_ImportExport_AucuneDonneeDansFichierImport},
    {u"ImportExport.LocalisationFichier", &BlocTraductionHttpCommunes_RS_ImportExport_LocalisationFichier},
    {u"ImportExport.Parcourir", &BlocTraductionHttpCommunes_RS_ImportExport_Parcourir},
    {u"ImportExport.BtnImporter", &BlocTraductionHttpCommunes_RS_ImportExport_BtnImporter},
    {u"ImportExport.BtnExporter", &BlocTraductionHttpCommunes_RS_ImportExport_BtnExporter},
    {u"ImportExport.RapportDImport", &BlocTraductionHttpCommunes_RS_ImportExport_RapportDImport},
    {u"ImportExport.HintChpOlbManquant", &BlocTraductionHttpCommunes_RS_ImportExport_HintChpOlbManquant},
    {u"ImportExport.HintMauvaisGenre", &BlocTraductionHttpCommunes_RS_ImportExport_HintMauvaisGenre},
    {u"ImportExport.HintMauvaisEnumere", &BlocTraductionHttpCommunes_RS_ImportExport_HintMauvaisEnumere},
    {u"ImportExport.HintMauvaisFormatDate", &BlocTraductionHttpCommunes_RS_ImportExport_HintMauvaisFormatDate},
    {u"ImportExport.FormatDateUnique", &BlocTraductionHttpCommunes_RS_ImportExport_FormatDateUnique},
    {u"ImportExport.FormatDateEurope", &BlocTraductionHttpCommunes_RS_ImportExport_FormatDateEurope},
    {u"ImportExport.HintLongueurMax", &BlocTraductionHttpCommunes_RS_ImportExport_HintLongueurMax},
    {u"ImportExport.HintLongueurMin", &BlocTraductionHttpCommunes_RS_ImportExport_HintLongueurMin},
    {u"ImportExport.HintNombreDouble", &BlocTraductionHttpCommunes_RS_ImportExport_HintNombreDouble},
    {u"ImportExport.HintNombreEntier", &BlocTraductionHttpCommunes_RS_ImportExport_HintNombreEntier},
    {u"ImportExport.HintValeurMax", &BlocTraductionHttpCommunes_RS_ImportExport_HintValeurMax},
    {u"ImportExport.HintValeurMin", &BlocTraductionHttpCommunes_RS_ImportExport_HintValeurMin},
    {u"ImportExport.LegendeChpObl", &BlocTraductionHttpCommunes_RS_ImportExport_LegendeChpObl},
    {u"ImportExport.LegendeDetailNbChpOblManquant",
     &BlocTraductionHttpCommunes_RS_ImportExport_LegendeDetailNbChpOblManquant},
    {u"ImportExport.FichierErreur", &BlocTraductionHttpCommunes_RS_ImportExport_FichierErreur},
    {u"ImportExport.FichierTailleIncorrect", &BlocTraductionHttpCommunes_RS_ImportExport_FichierTailleIncorrect},
    {u"ImportExport.FichierFormat", &BlocTraductionHttpCommunes_RS_ImportExport_FichierFormat},
    {u"ImportExport.ToutVisualiser", &BlocTraductionHttpCommunes_RS_ImportExport_ToutVisualiser},
};

// The keys follow the steps of the window, stage1 to stage3, with suffixes for the variants:
// Creation when an account is being created, _ok and _ko for the outcome of a step. In
// stage2_ko_creation3 the first digit is the step, and the last only tells the row from
// stage2_ko_creation and stage2_ko_creation2. The last three rows start with connexion., yet they
// depend on ObjetFenetre_RecupIdMDP like the rest of this table, so other pages do not have them.
constexpr TChaineBlocTraductionHttp kRecupIdMDP[] = {
    {u"fenetreRecupIdMDP.titre", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_titre},
    {u"fenetreRecupIdMDP.titreCreation", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_titreCreation},
    {u"fenetreRecupIdMDP.header", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_header},
    {u"fenetreRecupIdMDP.headerCreation", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_headerCreation},
    {u"fenetreRecupIdMDP.stage1", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage1},
    {u"fenetreRecupIdMDP.stage1Creation", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage1Creation},
    {u"fenetreRecupIdMDP.stage1_bis", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage1_bis},
    {u"fenetreRecupIdMDP.nom", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_nom},
    {u"fenetreRecupIdMDP.prenom", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_prenom},
    {u"fenetreRecupIdMDP.email", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_email},
    {u"fenetreRecupIdMDP.emailValide", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_emailValide},
    {u"fenetreRecupIdMDP.stage2", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage2},
    {u"fenetreRecupIdMDP.stage3", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage3},
    {u"fenetreRecupIdMDP.stage3Creation", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage3Creation},
    {u"fenetreRecupIdMDP.stage", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage},
    {u"fenetreRecupIdMDP.stage2_ok", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage2_ok},
    {u"fenetreRecupIdMDP.stage2_ko_titre", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage2_ko_titre},
    {u"fenetreRecupIdMDP.stage2_ko_multi", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage2_ko_multi},
    {u"fenetreRecupIdMDP.stage2_ko_multi2", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage2_ko_multi2},
    {u"fenetreRecupIdMDP.stage2_ko_zero", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage2_ko_zero},
    {u"fenetreRecupIdMDP.stage2_ko_zero2", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage2_ko_zero2},
    {u"fenetreRecupIdMDP.stage2_ko_creation", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage2_ko_creation},
    {u"fenetreRecupIdMDP.stage2_ko_creation2", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage2_ko_creation2},
    {u"fenetreRecupIdMDP.stage2_ko_creation3", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage2_ko_creation3},
    {u"fenetreRecupIdMDP.stage3_ok", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage3_ok},
    {u"fenetreRecupIdMDP.stage3_ok_creation", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage3_ok_creation},
    {u"fenetreRecupIdMDP.stage3_ok_creationbis",
     &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage3_ok_creationbis},
    {u"fenetreRecupIdMDP.stage3_ko", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage3_ko},
    {u"fenetreRecupIdMDP.mailOk", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_mailOk},
    {u"fenetreRecupIdMDP.motdepasse", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_motdepasse},
    {u"fenetreRecupIdMDP.confirmation", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_confirmation},
    {u"fenetreRecupIdMDP.terminer", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_terminer},
    {u"fenetreRecupIdMDP.erreurSMTP", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_erreurSMTP},
    {u"fenetreRecupIdMDP.EchecRecuperation", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_EchecRecuperation},
    {u"fenetreRecupIdMDP.RecupModeConsultation",
     &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_RecupModeConsultation},
    {u"fenetreRecupIdMDP.EchecValidation", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_EchecValidation},
    {u"fenetreRecupIdMDP.EchecCreation", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_EchecCreation},
    {u"fenetreRecupIdMDP.EchecCreationCompte", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_EchecCreationCompte},
    {u"fenetreRecupIdMDP.EchecInfosManquantes", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_EchecInfosManquantes},
    {u"fenetreRecupIdMDP.CodeInvalide", &BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_CodeInvalide},
    {u"connexion.RecuperationMDP.texte", &BlocTraductionHttpCommunes_RS_connexion_RecuperationMDP_texte},
    {u"connexion.RecuperationMDP.titre", &BlocTraductionHttpCommunes_RS_connexion_RecuperationMDP_titre},
    {u"connexion.RecuperationMDP.texteBis", &BlocTraductionHttpCommunes_RS_connexion_RecuperationMDP_texteBis},
};

// A refused change of language has a short text, ChangerLangueImpossible, and a longer one,
// ChangerLangueImpossibleDetail; keep the two in agreement. The test is on
// UtilitaireChangementLangue, a helper and not a window.
constexpr TChaineBlocTraductionHttp kChangementLangue[] = {
    {u"ChangementLangue.MessageConfirmationChangerLangue",
     &BlocTraductionHttpCommunes_RS_ChangementLangue_MessageConfirmationChangerLangue},
    {u"ChangementLangue.ChangerLaLangue", &BlocTraductionHttpCommunes_RS_ChangementLangue_ChangerLaLangue},
    {u"ChangementLangue.ChangerLangueImpossible",
     &BlocTraductionHttpCommunes_RS_ChangementLangue_ChangerLangueImpossible},
    {u"ChangementLangue.ChangerLangueImpossibleDetail",
     &BlocTraductionHttpCommunes_RS_ChangementLangue_ChangerLangueImpossibleDetail},
};

// Attachments and links run in parallel: ajoutNouvellePJ with ajoutNouveauLien, ajoutPJExistante
// with ajoutLienExistant, msgConfirmPJ with msgConfirmLien. When one side is reworded, look at the
// other. Either ObjetSelecteurPJCP or UtilitaireUrl is enough to bring the whole table in.
constexpr TChaineBlocTraductionHttp kSelecteurPJ[] = {
    {u"selecteurPJ.ajoutNouvellePJ", &BlocTraductionHttpCommunes_RS_selecteurPJ_ajoutNouvellePJ},
    {u"selecteurPJ.ajoutNouveauLien", &BlocTraductionHttpCommunes_RS_selecteurPJ_ajoutNouveauLien},
    {u"selecteurPJ.ajoutPJExistante", &BlocTraductionHttpCommunes_RS_selecteurPJ_ajoutPJExistante},
    {u"selecteurPJ.ajoutLienExistant", &BlocTraductionHttpCommunes_RS_selecteurPJ_ajoutLienExistant},
    {u"selecteurPJ.supprimerPJ", &BlocTraductionHttpCommunes_RS_selecteurPJ_supprimerPJ},
    {u"selecteurPJ.msgConfirmPJ", &BlocTraductionHttpCommunes_RS_selecteurPJ_msgConfirmPJ},
    {u"selecteurPJ.msgConfirmLien", &BlocTraductionHttpCommunes_RS_selecteurPJ_msgConfirmLien},
    {u"selecteurPJ.siteInternet", &BlocTraductionHttpCommunes_RS_selecteurPJ_siteInternet},
    {u"selecteurPJ.nomDocument", &BlocTraductionHttpCommunes_RS_selecteurPJ_nomDocument},
    {u"selecteurPJ.majPJ", &BlocTraductionHttpCommunes_RS_selecteurPJ_majPJ},
    {u"selecteurPJ.Telecharger", &BlocTraductionHttpCommunes_RS_selecteurPJ_Telecharger},
};

// Here the tested file and the key prefix are the same word. That is a coincidence of naming and
// not a rule the code relies on, as kListeClouds shows.
constexpr TChaineBlocTraductionHttp kLienPolitiqueMotDePasse[] = {
    {u"LienPolitiqueMotDePasse.ConsulterNotrePolitiqueSecuriteMDP",
     &BlocTraductionHttpCommunes_RS_LienPolitiqueMotDePasse_ConsulterNotrePolitiqueSecuriteMDP},
};

// The key timeline.aucun is one of several texts for an empty result, beside fenetre.Aucun and
// infoSond.msgAucun. Each has its own resource string and can be worded for its context.
constexpr TChaineBlocTraductionHttp kTimeline[] = {
    {u"timeline.aucun", &BlocTraductionHttpCommunes_RS_timeline_aucun},
    {u"timeline.ajouterElement", &BlocTraductionHttpCommunes_RS_timeline_ajouterElement},
};

constexpr TChaineBlocTraductionHttp kSaisieMDP[] = {
    {u"saisieMDP.ModificationMDP", &BlocTraductionHttpCommunes_RS_saisieMDP_ModificationMDP},
    {u"saisieMDP.ConfirmationIncorrecte", &BlocTraductionHttpCommunes_RS_saisieMDP_ConfirmationIncorrecte},
    {u"saisieMDP.MotActuelIncorrect", &BlocTraductionHttpCommunes_RS_saisieMDP_MotActuelIncorrect},
    {u"saisieMDP.TitreFenetre", &BlocTraductionHttpCommunes_RS_saisieMDP_TitreFenetre},
    {u"saisieMDP.MotDePasseActuel", &BlocTraductionHttpCommunes_RS_saisieMDP_MotDePasseActuel},
    {u"saisieMDP.NewMotDePasse", &BlocTraductionHttpCommunes_RS_saisieMDP_NewMotDePasse},
    {u"saisieMDP.Confirmation", &BlocTraductionHttpCommunes_RS_saisieMDP_Confirmation},
    {u"saisieMDP.EchecModification", &BlocTraductionHttpCommunes_RS_saisieMDP_EchecModification},
    {u"saisieMDP.ReussiteModification", &BlocTraductionHttpCommunes_RS_saisieMDP_ReussiteModification},
};

// The prefix messagesDyn. is shortened, while the file tested is
// ObjetFenetre_MessageDynamiqueDemarrage, so neither name leads to the other by a text search.
constexpr TChaineBlocTraductionHttp kMessagesDynamiques[] = {
    {u"messagesDyn.marquerLu", &BlocTraductionHttpCommunes_RS_messagesDyn_marquerLu},
};

// The start and the end of a follow-up have separate rows, DefinirHoraireSuivi with
// DefinirHoraireSuiviFin and AfficherHeureDebut with AfficherHeureFin. Words also found elsewhere,
// such as Publier and Commentaire, have their own resource strings here, so infoSond.publier and
// FenetreAnnexePedaStage.commentaire do not change with them.
constexpr TChaineBlocTraductionHttp kSuiviStage[] = {
    {u"FenetreSuiviStage.CreerSuivi", &BlocTraductionHttpCommunes_RS_FenetreSuiviStage_CreerSuivi},
    {u"FenetreSuiviStage.ModifierSuivi", &BlocTraductionHttpCommunes_RS_FenetreSuiviStage_ModifierSuivi},
    {u"FenetreSuiviStage.NouveauSuivi", &BlocTraductionHttpCommunes_RS_FenetreSuiviStage_NouveauSuivi},
    {u"FenetreSuiviStage.Evenement", &BlocTraductionHttpCommunes_RS_FenetreSuiviStage_Evenement},
    {u"FenetreSuiviStage.Date", &BlocTraductionHttpCommunes_RS_FenetreSuiviStage_Date},
    {u"FenetreSuiviStage.DefinirHoraireSuivi", &BlocTraductionHttpCommunes_RS_FenetreSuiviStage_DefinirHoraireSuivi},
    {u"FenetreSuiviStage.DefinirHoraireSuiviFin",
     &BlocTraductionHttpCommunes_RS_FenetreSuiviStage_DefinirHoraireSuiviFin},
    {u"FenetreSuiviStage.AfficherDate", &BlocTraductionHttpCommunes_RS_FenetreSuiviStage_AfficherDate},
    {u"FenetreSuiviStage.AfficherHeureDebut", &BlocTraductionHttpCommunes_RS_FenetreSuiviStage_AfficherHeureDebut},
    {u"FenetreSuiviStage.AfficherHeureFin", &BlocTraductionHttpCommunes_RS_FenetreSuiviStage_AfficherHeureFin},
    {u"FenetreSuiviStage.Lieu", &BlocTraductionHttpCommunes_RS_FenetreSuiviStage_Lieu},
    {u"FenetreSuiviStage.RespAdmin", &BlocTraductionHttpCommunes_RS_FenetreSuiviStage_RespAdmin},
    {u"FenetreSuiviStage.ChoixLieu", &BlocTraductionHttpCommunes_RS_FenetreSuiviStage_ChoixLieu},
    {u"FenetreSuiviStage.Commentaire", &BlocTraductionHttpCommunes_RS_FenetreSuiviStage_Commentaire},
    {u"FenetreSuiviStage.RedigezVotreCommentaire",
     &BlocTraductionHttpCommunes_RS_FenetreSuiviStage_RedigezVotreCommentaire},
    {u"FenetreSuiviStage.AjouterPieceJointe", &BlocTraductionHttpCommunes_RS_FenetreSuiviStage_AjouterPieceJointe},
    {u"FenetreSuiviStage.Publier", &BlocTraductionHttpCommunes_RS_FenetreSuiviStage_Publier},
    {u"FenetreSuiviStage.TypeDeStage", &BlocTraductionHttpCommunes_RS_FenetreSuiviStage_TypeDeStage},
};

// Two windows use these eight rows, and either of them brings in the whole table. The prefix
// FenetreAnnexePedaStage is contained in neither file name, so a variation needed by only one of
// the windows would call for a new key and not for a change to a shared text.
constexpr TChaineBlocTraductionHttp kAnnexePedagogique[] = {
    {u"FenetreAnnexePedaStage.annexePedagogique",
     &BlocTraductionHttpCommunes_RS_FenetreAnnexePedaStage_annexePedagogique},
    {u"FenetreAnnexePedaStage.sujetDetaille", &BlocTraductionHttpCommunes_RS_FenetreAnnexePedaStage_sujetDetaille},
    {u"FenetreAnnexePedaStage.commentaire", &BlocTraductionHttpCommunes_RS_FenetreAnnexePedaStage_commentaire},
    {u"FenetreAnnexePedaStage.objectifs", &BlocTraductionHttpCommunes_RS_FenetreAnnexePedaStage_objectifs},
    {u"FenetreAnnexePedaStage.activitesPrevues",
     &BlocTraductionHttpCommunes_RS_FenetreAnnexePedaStage_activitesPrevues},
    {u"FenetreAnnexePedaStage.competencesVisees",
     &BlocTraductionHttpCommunes_RS_FenetreAnnexePedaStage_competencesVisees},
    {u"FenetreAnnexePedaStage.modalitesConcertation",
     &BlocTraductionHttpCommunes_RS_FenetreAnnexePedaStage_modalitesConcertation},
    {u"FenetreAnnexePedaStage.modalitesEvaluation",
     &BlocTraductionHttpCommunes_RS_FenetreAnnexePedaStage_modalitesEvaluation},
};

// The two LiensEvitement rows name skip links, the accessibility device that lets keyboard and
// screen reader users jump past repeated parts of a page, here to the content or to the menu.
// Three files can bring the table in, so a text changed for the banner also changes on the pages
// that use the other two.
constexpr TChaineBlocTraductionHttp kBandeauEspace[] = {
    {u"BandeauEspace.LogoEtablissement", &BlocTraductionHttpCommunes_RS_BandeauEspace_LogoEtablissement},
    {u"BandeauEspace.LogoDepartement", &BlocTraductionHttpCommunes_RS_BandeauEspace_LogoDepartement},
    {u"BandeauEspace.AccederSiteDepartement", &BlocTraductionHttpCommunes_RS_BandeauEspace_AccederSiteDepartement},
    {u"BandeauEspace.LiensEvitement.Contenu", &BlocTraductionHttpCommunes_RS_BandeauEspace_LiensEvitement_Contenu},
    {u"BandeauEspace.LiensEvitement.Menu", &BlocTraductionHttpCommunes_RS_BandeauEspace_LiensEvitement_Menu},
};

// Both AccessibiliteConformite and AccessibiliteNonConformite are registered, although they
// contradict each other: the choice is made by the code that reads the keys. The cookie notice is
// cut in two, CookieInfo_Message_1 and CookieInfo_Message_2, and has to read as one text. The row
// mentionsLegales is only the footer's label; the content of the legal notice is in
// kMentionsLegales and comes with that window's own file.
constexpr TChaineBlocTraductionHttp kPiedPage[] = {
    {u"PiedPage.btnMasquer", &BlocTraductionHttpCommunes_RS_PiedPage_btnMasquer},
    {u"PiedPage.btnAfficher", &BlocTraductionHttpCommunes_RS_PiedPage_btnAfficher},
    {u"PiedPage.hebergementDonneesFrance", &BlocTraductionHttpCommunes_RS_PiedPage_hebergementDonneesFrance},
    {u"PiedPage.certifISO27001", &BlocTraductionHttpCommunes_RS_PiedPage_certifISO27001},
    {u"PiedPage.mentionsLegales", &BlocTraductionHttpCommunes_RS_PiedPage_mentionsLegales},
    {u"PiedPage.planSite", &BlocTraductionHttpCommunes_RS_PiedPage_planSite},
    {u"PiedPage.declarationAccessibilite", &BlocTraductionHttpCommunes_RS_PiedPage_declarationAccessibilite},
    {u"PiedPage.AccessibiliteConformite", &BlocTraductionHttpCommunes_RS_PiedPage_AccessibiliteConformite},
    {u"PiedPage.AccessibiliteNonConformite", &BlocTraductionHttpCommunes_RS_PiedPage_AccessibiliteNonConformite},
    {u"PiedPage.CookieInfo_Message_1", &BlocTraductionHttpCommunes_RS_PiedPage_CookieInfo_Message_1},
    {u"PiedPage.CookieInfo_Message_2", &BlocTraductionHttpCommunes_RS_PiedPage_CookieInfo_Message_2},
    {u"PiedPage.Quorlane", &BlocTraductionHttpCommunes_RS_PiedPage_Quorlane},
};

// SigneePar and NonSigneePar are opposite states, registered together whatever the state of the
// agreement. Nothing about the agreement itself is known at this point.
constexpr TChaineBlocTraductionHttp kFicheStage[] = {
    {u"FicheStageCP.SigneePar", &BlocTraductionHttpCommunes_RS_FicheStageCP_SigneePar},
    {u"FicheStageCP.NonSigneePar", &BlocTraductionHttpCommunes_RS_FicheStageCP_NonSigneePar},
    {u"FicheStageCP.Optionnel", &BlocTraductionHttpCommunes_RS_FicheStageCP_Optionnel},
};

// The prefix does not restrict this row to mobile pages: it is registered with no file test, so
// ordinary pages have it too.
constexpr TChaineBlocTraductionHttp kMobile[] = {
    {u"Mobile.Menu.Notifs", &BlocTraductionHttpCommunes_RS_Mobile_Menu_Notifs},
};

// First part of the texts for converting files before they are sent. The rows stop where a message
// needs the product name: the order is these six keys, then Legende, then kTransformationFlux2,
// then FichierOriginalTransferable. JoindreDocuments_S and TraitementDe_S receive no value here,
// whereas Legende is completed on the server by Format.
constexpr TChaineBlocTraductionHttp kTransformationFlux1[] = {
    {u"TransformationFlux.OptimisationPJ", &BlocTraductionHttpCommunes_RS_TransformationFlux_OptimisationPJ},
    {u"TransformationFlux.JoindreDocuments_S", &BlocTraductionHttpCommunes_RS_TransformationFlux_JoindreDocuments_S},
    {u"TransformationFlux.InterruptionTraitement",
     &BlocTraductionHttpCommunes_RS_TransformationFlux_InterruptionTraitement},
    {u"TransformationFlux.TraitementDe_S", &BlocTraductionHttpCommunes_RS_TransformationFlux_TraitementDe_S},
    {u"TransformationFlux.AnnulerTraitement", &BlocTraductionHttpCommunes_RS_TransformationFlux_AnnulerTraitement},
    {u"TransformationFlux.ChoixCloud", &BlocTraductionHttpCommunes_RS_TransformationFlux_ChoixCloud},
};

// A table of one row, so that this key is added between the two messages that carry the product
// name. It contains no product name itself and therefore needs no Format call.
constexpr TChaineBlocTraductionHttp kTransformationFlux2[] = {
    {u"TransformationFlux.PropositionCibleCloud_S",
     &BlocTraductionHttpCommunes_RS_TransformationFlux_PropositionCibleCloud_S},
};

// Depends on tinyInit alone. A page that lists UtilitaireTiny but not tinyInit gets kEditeurHtml
// and not this title.
constexpr TChaineBlocTraductionHttp kTiny[] = {
    {u"Tiny.WAITitre", &BlocTraductionHttpCommunes_RS_Tiny_WAITitre},
};

// This key cannot simply join kPageNotes, whose prefix it shares. That table is registered for
// PageNotes or MoteurNotes, this row for DonneesListe_PageNotes, and a move would change which
// pages receive it. No value is supplied for it here.
constexpr TChaineBlocTraductionHttp kNoteDe[] = {
    {u"PageNotes.WAINoteDe_S", &BlocTraductionHttpCommunes_RS_PageNotes_WAINoteDe_S},
};

// Not to be confused with infoSond.altImgViewer, which also describes an image for the viewer but
// is registered for every page from another resource string.
constexpr TChaineBlocTraductionHttp kVisionneuse[] = {
    {u"Visionneuse.altImage", &BlocTraductionHttpCommunes_RS_Visionneuse_altImage},
};

// Starting and stopping the voice share one row, BoutonPlayStop, so its text has to suit both
// actions.
constexpr TChaineBlocTraductionHttp kSyntheseVocale[] = {
    {u"SyntheseVocale.ChoixVoix", &BlocTraductionHttpCommunes_RS_SyntheseVocale_ChoixVoix},
    {u"SyntheseVocale.Activer", &BlocTraductionHttpCommunes_RS_SyntheseVocale_Activer},
    {u"SyntheseVocale.SurLignage", &BlocTraductionHttpCommunes_RS_SyntheseVocale_SurLignage},
    {u"SyntheseVocale.BoutonPlayStop", &BlocTraductionHttpCommunes_RS_SyntheseVocale_BoutonPlayStop},
};

// One row for each kind of calendar export. A new kind needs a row here and a resource string, or
// its label will have no key. The tested file and the prefix are spelled alike.
constexpr TChaineBlocTraductionHttp kGenreICal[] = {
    {u"TypeGenreICal.ZTB", &BlocTraductionHttpCommunes_RS_TypeGenreICal_ZTB},
    {u"TypeGenreICal.Agenda", &BlocTraductionHttpCommunes_RS_TypeGenreICal_Agenda},
    {u"TypeGenreICal.Perso", &BlocTraductionHttpCommunes_RS_TypeGenreICal_Perso},
};

// Holds the label of the theme setting and its three choices: light, dark and the system's own.
// The rows are registered for every page, after all the others.
constexpr TChaineBlocTraductionHttp kModeSombre[] = {
    {u"modeSombre.theme", &BlocTraductionHttpCommunes_RS_modeSombre_theme},
    {u"modeSombre.claire", &BlocTraductionHttpCommunes_RS_modeSombre_claire},
    {u"modeSombre.sombre", &BlocTraductionHttpCommunes_RS_modeSombre_sombre},
    {u"modeSombre.systeme", &BlocTraductionHttpCommunes_RS_modeSombre_systeme},
};
// Two forms of the minute separator, Min and Mn, both registered so that the reader of the keys
// can choose. They are added between the literal separators of hours and days.
constexpr TChaineBlocTraductionHttp kSeparateursMinutes[] = {
    {u"date.separateurMin", &BlocTraductionHttpCommunes_RS_date_separateurMin},
    {u"date.separateurMn", &BlocTraductionHttpCommunes_RS_date_separateurMn},
};

// These keys have no prefix, like those of kBoutonsEtMots, but they are added only in the
// ObjetDate branch. Keys without a prefix are the easiest to reuse by accident, so compare a new
// one with this table, with kBoutonsEtMots and with the day keys of AjouterJours before adding it.
constexpr TChaineBlocTraductionHttp kJoursRelatifs[] = {
    {u"Aujourdhui", &BlocTraductionHttpCommunes_RS_Aujourdhui},
    {u"Demain", &BlocTraductionHttpCommunes_RS_Demain},
    {u"Hier", &BlocTraductionHttpCommunes_RS_Hier},
};

}  // namespace

// Takes the name by value and moves it into FNomApplication, so a temporary is not copied a second
// time. The name is stored unchecked, and an empty one is accepted. It is used only later, when
// ConstruireTraductions builds the microphone messages.
TBlocTraductionHttpCommunes::TBlocTraductionHttpCommunes(String ANomApplication)
    : FNomApplication(std::move(ANomApplication)) {}

// Builds the lists of day names by repeated calls with the same key; the order of the calls
// decides the place of each name. The names come from the global format settings and not from
// resource strings, so those settings must already hold the wanted language when this method runs.
void TBlocTraductionHttpCommunes::AjouterJours() {
  // The format settings start the week on Sunday; the browser's on Monday.
  const TFormatSettings& parametres = FormatSettingsGlobales();
  // Taking jour modulo 7 moves Sunday from the front to the back: values 1 to 6 read Monday to
  // Saturday, and 7 gives index 0, which is Sunday. A loop from 0 to 6 would add the same seven
  // names but with Sunday first, and every day would land in the wrong place for a week that
  // starts on Monday.
  for (size_t jour = 1; jour <= 7; ++jour) AjouterTraductionTableau(u"Jours", parametres.LongDayNames[jour % 7]);
  // JourCourt, without an s, is not the JoursCourt of the next line. It receives a single entry,
  // from a resource string, but through the same call that fills the lists.
  AjouterTraductionTableau(u"JourCourt", ChargerChaineRessource(BlocTraductionHttpCommunes_RS_JourCourt));
  // Same rotation as for the long names, so a given position means the same day in both lists. For
  // jour equal to 3, for example, the third entry of Jours and the third entry of JoursCourt are
  // both Wednesday.
  for (size_t jour = 1; jour <= 7; ++jour) AjouterTraductionTableau(u"JoursCourt", parametres.ShortDayNames[jour % 7]);
}

// Each test stands alone, so a page that lists several files gets the texts of all of them, and a
// page that lists none still gets the groups added without a test. When a name is not found, its
// group is skipped without any message, and the sign of it is a key with no text on the page. Code
// that starts to use a shared text from a new file must therefore have that file added to the
// right condition. The application information must also exist beforehand, since the product name
// is read on every run, whether or not it is needed.
void TBlocTraductionHttpCommunes::ConstruireTraductions() {
  // The attachment messages name the product of the process's application
  // information; the microphone messages the name given at creation.
  const String produit = GetInformationApplication()->NomProduit();
  // The table is passed without a length, so AjouterChaines has to get the size from the array's
  // type. Adding or removing a row therefore needs no change here.
  AjouterChaines(kBoutonsEtMots);
  // The marker is a literal and goes in by a direct call. Changing it does not affect
  // FenetreSaisieVisiosCours.MarqueurChampObligatoire, which has its own resource string in
  // kVisiosCours.
  AjouterTraduction(u"MarqueurChampsObligatoires", kMarqueurChampsObligatoires);
  // The tested name is written by hand, here and in the conditions below. If the file is renamed
  // without this string being changed too, the test quietly fails and the page loses the whole
  // group.
  if (FichierPresent(FListeFichiers, u"ObjetApplicationConsoles")) AjouterChaines(kPrincipalConsoles);
  // ObjetMessage is tested twice in this method, here for the button labels and again further down
  // for kGenreBoiteMessage. A change to this name has to be made in both places.
  if (FichierPresent(FListeFichiers, u"ObjetMessage")) AjouterChaines(kPrincipalMessage);
  // The leading underscore belongs to the name, as it does for _ObjetGrille,
  // _InterfacePageMenuOnglets and _InterfaceBandeauPied. Leaving it out would look for a different
  // file.
  if (FichierPresent(FListeFichiers, u"_ObjetListe")) AjouterChaines(kListe);
  // Brings in only the two general rows of kFenetre. The individual windows, whose file names
  // start with ObjetFenetre_, have tests of their own below.
  if (FichierPresent(FListeFichiers, u"ObjetFenetre")) AjouterChaines(kFenetre);
  if (FichierPresent(FListeFichiers, u"ObjetFenetre_Impression")) AjouterChaines(kFenetreImpression);
  if (FichierPresent(FListeFichiers, u"ObjetFenetre_MentionsLegales")) AjouterChaines(kMentionsLegales);
  if (FichierPresent(FListeFichiers, u"ObjetFenetre_UploadFichiers")) AjouterChaines(kUploadFichiers);
  // The two microphone messages cannot be table rows: they contain the application name, which is
  // known only at run time, and they join two resource strings into one text.
  if (FichierPresent(FListeFichiers, u"ObjetFenetre_EnregistrementAudio")) {
    AjouterChaines(kEnregistrementAudio1);
    // Both messages below open with this sentence, so it is formatted once and reused. It takes
    // the name given to the constructor and not the product name read at the start of the method.
    const String pasAcces = Format(BlocTraductionHttpCommunes_RS_EnregistrementAudio_PasAccesMicro, FNomApplication);
    // Two lines separated by a carriage return and a line feed: the refusal of access, then how to
    // grant it. The second part contains no name to fill in, so it is loaded as it is, without
    // Format.
    AjouterTraduction(u"EnregistrementAudio.msgAutoriser",
                      pasAcces + u"\r\n" +
                          ChargerChaineRessource(BlocTraductionHttpCommunes_RS_EnregistrementAudio_DonnerAutorisation));
    // Same first line, followed by advice to check the microphone. This second part does mention
    // the application, so it goes through Format with the same name.
    AjouterTraduction(
        u"EnregistrementAudio.msgErreur",
        pasAcces + u"\r\n" + Format(BlocTraductionHttpCommunes_RS_EnregistrementAudio_VerifierMicro, FNomApplication));
    // Added after the composed messages to keep the sequence of the keys; it needs nothing from
    // them.
    AjouterChaines(kEnregistrementAudio2);
  }
  if (FichierPresent(FListeFichiers, u"ObjetFenetre_AjoutImagesMultiple")) AjouterChaines(kAjoutImagesMultiple);
  // From here to the signature window each group has one test and one table, and the groups do not
  // depend on each other. They can be read, or given a new condition, one at a time.
  if (FichierPresent(FListeFichiers, u"ObjetFenetre_ActionContextuelle")) AjouterChaines(kActionContextuelle);
  if (FichierPresent(FListeFichiers, u"ObjetFenetre_SelectionClouds")) AjouterChaines(kListeClouds);
  // The test is on the shared helper UtilitaireVisios and not on a window, although the keys start
  // with FenetreSaisieVisiosCours. A page that lists the helper gets the whole set, even if it
  // only shows a link to a virtual lesson.
  if (FichierPresent(FListeFichiers, u"UtilitaireVisios")) AjouterChaines(kVisiosCours);
  if (FichierPresent(FListeFichiers, u"ObjetFenetre_SignatureNumerique")) AjouterChaines(kSignatureNumerique);
  // No test here, although the lines around it have one. Putting this call under a condition would
  // take the settings texts away from pages that do not list the chosen file.
  AjouterChaines(kParametresUtilisateur);
  if (FichierPresent(FListeFichiers, u"ObjetGrilleCalendrier")) AjouterChaines(kGrilleCalendrier);
  if (FichierPresent(FListeFichiers, u"_ObjetGrille")) AjouterChaines(kGrille);
  if (FichierPresent(FListeFichiers, u"ObjetFenetre_SelecteurCouleur")) AjouterChaines(kSelecteurCouleur);
  if (FichierPresent(FListeFichiers, u"ObjetFenetre_CalendrierPeriode")) AjouterChaines(kCalendrierPeriode);
  // UnFichierPresent is satisfied by either name. A single test over both also means that the
  // group is added once when a page lists the two files, which two separate tests would not
  // ensure.
  if (UnFichierPresent(FListeFichiers, {u"ModuleEditeurHtml", u"UtilitaireTiny"})) AjouterChaines(kEditeurHtml);
  if (FichierPresent(FListeFichiers, u"ObjetFenetre_SelectionPublic")) AjouterChaines(kSelectionPublic);
  // This group is among the longest, and the test keeps it away from pages that do not open the
  // PDF window.
  if (FichierPresent(FListeFichiers, u"ObjetFenetre_GenerationPdf")) AjouterChaines(kGenerationPdf);
  // Must stay outside the test above: the link texts share the GenerationPDF. prefix but are meant
  // to be present without the PDF window.
  AjouterChaines(kLienPdf);
  // Scrolling labels have their own test, ahead of the one for ObjetWAI. A page needs both files
  // to have the full set of WAI. keys.
  if (FichierPresent(FListeFichiers, u"ObjetScroll")) AjouterChaines(kDefilement);
  if (FichierPresent(FListeFichiers, u"ObjetWAI")) AjouterChaines(kNavigation);
  // Either the marks page or its engine is enough. The accessible label of a single mark has a
  // separate test, on DonneesListe_PageNotes, near the end of the method.
  if (UnFichierPresent(FListeFichiers, {u"PageNotes", u"MoteurNotes"})) AjouterChaines(kPageNotes);
  // This call and the two after it have no test, so their rows are part of the fixed cost of every
  // page. Keep that in mind before adding texts to these three tables that only one page needs.
  AjouterChaines(kInfoSond);
  AjouterChaines(kTravailAFaire);
  AjouterChaines(kConnexionEtRequetes);
  if (FichierPresent(FListeFichiers, u"ObjetInterface")) AjouterChaines(kInterface);
  // Second use of ObjetMessage. The group could be added beside the first one, but that would move
  // its two keys ahead of those registered in between.
  if (FichierPresent(FListeFichiers, u"ObjetMessage")) AjouterChaines(kGenreBoiteMessage);
  // The file picker and the upload request can each report these errors, so either one brings the
  // messages in.
  if (UnFichierPresent(FListeFichiers, {u"QLHtml.SelecFile", u"ObjetRequeteUploadFile"})) AjouterChaines(kInputFile);
  // All that date handling needs is added here together: separators, day names and the words for
  // today, tomorrow and yesterday. Without ObjetDate in the list, none of these keys exists,
  // including the bare Jours, JourCourt and JoursCourt.
  if (FichierPresent(FListeFichiers, u"ObjetDate")) {
    AjouterTraduction(u"date.separateurHeure", kSeparateurHeure);
    // Added between the two literals so that the separators run from hours to minutes to days.
    AjouterChaines(kSeparateursMinutes);
    AjouterTraduction(u"date.separateurJour", kSeparateurJour);
    // The only group whose values are lists, filled entry by entry, and so the only one that needs
    // a method of its own.
    AjouterJours();
    AjouterChaines(kJoursRelatifs);
  }
  // Outside the branch above on purpose of scope: the Dates. phrases are registered even for a
  // page that does not list ObjetDate, and such a page then has the phrases without the separators
  // and day names.
  AjouterChaines(kDates);
  // The date window is tested separately from ObjetDate. Listing the window alone gives its title
  // and selector labels, but not the day names.
  if (FichierPresent(FListeFichiers, u"ObjetFenetre_Date")) AjouterChaines(kFenetreDate);
  if (FichierPresent(FListeFichiers, u"GestionnaireImportExport")) AjouterChaines(kImportExport);
  // Also brings in the three connexion.RecuperationMDP. keys. A login page that shows them needs
  // ObjetFenetre_RecupIdMDP in its list.
  if (FichierPresent(FListeFichiers, u"ObjetFenetre_RecupIdMDP")) AjouterChaines(kRecupIdMDP);
  if (FichierPresent(FListeFichiers, u"UtilitaireChangementLangue")) AjouterChaines(kChangementLangue);
  // The URL helper is accepted as well as the selector itself, because the table also covers
  // links.
  if (UnFichierPresent(FListeFichiers, {u"ObjetSelecteurPJCP", u"UtilitaireUrl"})) AjouterChaines(kSelecteurPJ);
  if (FichierPresent(FListeFichiers, u"LienPolitiqueMotDePasse")) AjouterChaines(kLienPolitiqueMotDePasse);
  if (FichierPresent(FListeFichiers, u"ObjetTimeline")) AjouterChaines(kTimeline);
  if (FichierPresent(FListeFichiers, u"ObjetSaisieMotDePasseCP")) AjouterChaines(kSaisieMDP);
  if (FichierPresent(FListeFichiers, u"ObjetFenetre_MessageDynamiqueDemarrage")) AjouterChaines(kMessagesDynamiques);
  if (FichierPresent(FListeFichiers, u"ObjetFenetre_SuiviStage")) AjouterChaines(kSuiviStage);
  // One test for the two versions of the window. A third version would only need its name added to
  // this list.
  if (UnFichierPresent(FListeFichiers, {u"ObjetFenetre_AnnexePedagogiqueKX", u"ObjetFenetre_AnnexePedagogiqueSV"}))
    AjouterChaines(kAnnexePedagogique);
  // The banner texts also serve the public page of the school and the tabbed menu page, so those
  // files count as well as the banner's own.
  if (UnFichierPresent(FListeFichiers,
                       {u"ObjetBandeauEspace", u"UtilitairePagePubliqueEtablissement", u"_InterfacePageMenuOnglets"}))
    AjouterChaines(kBandeauEspace);
  // Five files can bring the footer in: the footer itself and four pages.
  // UtilitairePagePubliqueEtablissement also appears in the banner test above, so that page
  // receives both groups from one name.
  if (UnFichierPresent(FListeFichiers,
                       {u"_InterfaceBandeauPied", u"UtilitairePagePubliqueEtablissement", u"InterfaceAccueilMobile",
                        u"InterfaceAccueilPage", u"InterfaceConnexionEspace"}))
    AjouterChaines(kPiedPage);
  // Covers the desktop and the mobile form of the internship sheet with the same three texts.
  if (UnFichierPresent(FListeFichiers, {u"InterfaceFicheStageCP", u"PageFicheStage_Mobile"}))
    AjouterChaines(kFicheStage);
  // Added without a test, for the reason given at the table: the prefix is part of the key and not
  // a condition.
  AjouterChaines(kMobile);
  // Four steps that alternate tables and composed messages. They stay in one branch so that the
  // product name messages are never present without the plain ones, or the reverse.
  if (FichierPresent(FListeFichiers, u"UtilitaireTransformationFlux")) {
    AjouterChaines(kTransformationFlux1);
    // Completed here with the product name, so the text reaches the page finished. It uses produit
    // and not FNomApplication, and the two values may differ.
    AjouterTraduction(u"TransformationFlux.Legende",
                      Format(BlocTraductionHttpCommunes_RS_TransformationFlux_Legende, produit));
    // Goes between the two composed messages; the table was cut at this point for that reason.
    AjouterChaines(kTransformationFlux2);
    // Same treatment as Legende, with the same product name, which was read once at the start of
    // the method.
    AjouterTraduction(u"TransformationFlux.FichierOriginalTransferable",
                      Format(BlocTraductionHttpCommunes_RS_TransformationFlux_FichierOriginalTransferable, produit));
  }
  // Separate from the test for kEditeurHtml, which accepts UtilitaireTiny. The two names are not
  // interchangeable.
  if (FichierPresent(FListeFichiers, u"tinyInit")) AjouterChaines(kTiny);
  // Completes the PageNotes. keys for pages that list the data of the marks list. The page can
  // receive this label without the averages, since kPageNotes has other conditions.
  if (FichierPresent(FListeFichiers, u"DonneesListe_PageNotes")) AjouterChaines(kNoteDe);
  // The dot in QLHtml.ImgViewer belongs to the file name, as in QLHtml.SelecFile and
  // QLHtml.SyntheseVocale. It has nothing to do with the dots that separate the parts of a key.
  if (FichierPresent(FListeFichiers, u"QLHtml.ImgViewer")) AjouterChaines(kVisionneuse);
  if (FichierPresent(FListeFichiers, u"QLHtml.SyntheseVocale")) AjouterChaines(kSyntheseVocale);
  if (FichierPresent(FListeFichiers, u"TypeGenreICal")) AjouterChaines(kGenreICal);
  // Last group, added without a test, so the theme labels are available on every page whatever its
  // file list contains.
  AjouterChaines(kModeSombre);
}

}  // namespace ql
