// The common translation block: the texts that the shared script files of
// the browser console need (buttons and common words, lists, windows, dates,
// connection and request messages, accessibility, file sending, import,
// password recovery...). The controller's root block nests it first. Most
// groups of keys are written only when the page uses the script file that
// shows them; the others are written for every page.
//
// Every value is the current text of one resource string, but for the
// fixed marker "*" and separators "h" and "j", the day names of the
// process's format settings, and the microphone and attachment messages
// built around the product name.
#pragma once

#include <span>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "web/traductions/TraductionHttp.h"

namespace ql {

// Supplies the French wording of the console's shared messages as named resource strings, and
// declares the translation block that publishes them. The block receives the product name at
// construction, and its ConstruireTraductions override takes no argument, so it works from that
// stored name and the strings here. Many texts are templates whose markers must survive any
// rewording: plain %s and %d depend on their order, %0:s and %1:s carry an explicit index, and one
// text uses #1 and #2. For example, inputFile_reductionTailleImage_SDDDDDD takes a file name, then
// width, height and size before reduction, then the same three after it. Identical wordings such
// as Annuler and principal_annuler remain separate strings, so changing one leaves the other as it
// was.
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Precedent, u"Précédent")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Suivant, u"Suivant")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Agrandir, u"Agrandir")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Reduire, u"Réduire")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Ajouter, u"Ajouter")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Modifier, u"Modifier")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Supprimer, u"Supprimer")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Dupliquer, u"Dupliquer")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Imprimer, u"Imprimer")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ApercuAvantImpression, u"Aperçu avant impression")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_MessageImpression, u"Impression en cours, veuillez patienter...")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Annuler, u"Annuler")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Valider, u"Valider")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Fermer, u"Fermer")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Editer, u"Éditer")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_SansTitre, u"Sans titre")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Bloc_Documents, u"Documents")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Ferie, u"Férié")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Feriee, u"Fériée")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_PhotoDe_S, u"Photo de %s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_PhotoNonAutoriseeDe_S, u"Photo de %s (non autorisée)")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_AjouterDesPiecesJointes, u"Ajouter des pièces jointes")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_VoirParametresAffichage, u"Voir les paramètres d'affichage")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_VueChronologique, u"Vue chronologique")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_VueHebdomadaire, u"Vue hebdomadaire")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_unite_O, u"o")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_unite_Ko, u"Ko")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_unite_Mo, u"Mo")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_unite_Go, u"Go")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_MsgConfirmSupprDe, u"Confirmez-vous la suppression de %s ?")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_QRCode, u"QR code")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ChampsObligatoires, u"Champs obligatoires")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_principal_chargement, u"Chargement en cours...")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_principal_transfertFichier, u"Transfert du fichier en cours...")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_principal_messageEchecChargement, u"Le chargement de la page a échoué.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_principal_msgErreurSOAP,
                  u"Une erreur de communication s'est produite (impossible de contacter le serveur). Veuillez prévenir "
                  u"les services d'assistance d'QUORLANE. [Détail de l'échec : %s]")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_principal_msgErreurConfigRepXcfg,
                  u"Le fichier de configuration du répertoire est incorrect.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_principal_btnDeploquerIPs, u"Débloquer les adresses IP")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_principal_btnPublier, u"Publier")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_principal_btnPublierInactif, u"Publication impossible")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_principal_btnArreterPublication, u"Arrêter la publication")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_principal_controleKO_plusieurs,
                  u"Plusieurs valeurs ne sont pas valides.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_principal_controleKO_autreUne, u"Une autre valeur n'est pas valide.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_principal_controleKO_nonVide, u"Cette valeur ne doit pas être vide.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_principal_cmdNouvelleImpossible,
                  u"Impossible de créer un nouvel élément.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_principal_cmdRemplacerImpossible,
                  u"Impossible de remplacer cet élément.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_principal_fermer, u"Fermer")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_principal_oui, u"Oui")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_principal_non, u"Non")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_principal_annuler, u"Annuler")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_principal_affecter, u"Affecter")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_doublon, u"Cet élément est déjà dans la liste !")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_doublonNom, u"\"%s\" est déjà dans la liste !")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_creationImpossible, u"Création impossible")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_editionImpossible, u"Modification impossible")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_suppressionImpossible, u"Suppression impossible")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_suppressionMotifImpossible,
                  u"Suppression impossible : ce motif est utilisé.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_suppressionSelection,
                  u"Confirmez-vous la suppression de la sélection ?")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_erreurDate, u"La date saisie n'est pas valide.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_erreurHeureMinute, u"L'heure doit être comprise entre %s et %s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_tailleMaxSaisie,
                  u"La saisie dépasse la taille maximale autorisée.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_creer, u"Créer")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_modifier, u"Modifier")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_supprimer, u"Supprimer")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_nouveau, u"Nouveau")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_tri, u"Tri")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_toutCocher, u"Tout cocher")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_toutDecocher, u"Tout décocher")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_total, u"Total")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_ClicListeArbo, u"Cliquez pour déplier ou replier")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_DossierObligatoire, u"Vous devez choisir un dossier.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_HintBoutonDeploiement, u"Déplier / replier")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_HintBoutonMonter, u"Monter")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_HintBoutonDescendre, u"Descendre")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_HintCopier, u"Copier")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_HintBoutonParametre, u"Paramètres de la liste")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_TitreExportCSV, u"Exporter au format CSV")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_PersonnaliserListe, u"Personnaliser la liste")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_ChangerRang, u"Changer le rang")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_EchangerRang, u"Échanger le rang")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_Rechercher, u"Rechercher")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_Filtrer, u"Filtrer")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_BtnAction, u"Actions")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_ElementSelectionne_D, u"%d élément sélectionné")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_ElementsSelectionnes_D, u"%d éléments sélectionnés")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_ReinitialiserFiltre, u"Réinitialiser le filtre")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_wai_Titre, u"Liste")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_wai_EnteteDeListe, u"En-tête de liste")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_wai_ModifierCoche, u"Cocher ou décocher")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_wai_WAI_Tri_D, u"Tri %d")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_wai_TrierColonne, u"Trier la colonne")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_wai_Lu, u"Lu")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_wai_MsgRechercheNonTrouve, u"Aucune ligne trouvée")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_wai_MsgRechercheNonTrouvePour_S,
                  u"Aucune ligne trouvée pour \"%s\"")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_wai_MsgRechercheXTrouveesPour_DDS,
                  u"%d sur %d lignes trouvées pour \"%s\"")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_wai_MsgRechercheXTrouveePour_DDS,
                  u"%d sur %d ligne trouvée pour \"%s\"")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_wai_CocherLigne, u"Cocher la ligne")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_liste_wai_DecocherLigne, u"Décocher la ligne")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetre_Aucun, u"Aucun")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetre_Aucune, u"Aucune")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreImpression_MessageAlerteImpression,
                  u"Le document est en cours de préparation pour l'impression.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreImpression_FormatDImpression, u"Format d'impression")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreImpression_GrandFormat, u"Grand format")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreImpression_MoyenFormat, u"Moyen format")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreImpression_PetitFormat, u"Petit format")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreImpression_TresPetitFormat, u"Très petit format")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreMentionsLegales_hebergeur, u"Hébergeur")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreMentionsLegales_formeJuridique, u"Forme juridique")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreMentionsLegales_responsablePublication,
                  u"Responsable de la publication")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreMentionsLegales_informationsComplementaires,
                  u"Informations complémentaires")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreMentionsLegales_utilisationCookie, u"Utilisation des cookies")
QL_RESOURCESTRING(
    BlocTraductionHttpCommunes_RS_FenetreMentionsLegales_informationCookie,
    u"Le fonctionnement de %s est garanti par l'utilisation de cookies fonctionnels, ces cookies sont nécessaires au "
    u"fonctionnement du site. Le dépôt de ces cookies ne requiert pas votre consentement préalable.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreMentionsLegales_informationCookieSuite,
                  u"Ces cookies ne sont envoyés qu'au serveur %s auquel vous êtes connecté.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreMentionsLegales_utilisationCookieTitre, u"Cookies utilisés")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreMentionsLegales_utilisationCookieCASTGC,
                  u"Conserve l'authentification unique auprès du serveur CAS.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreMentionsLegales_utilisationCookieLang,
                  u"Conserve la langue choisie pour l'affichage.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreUploadFichiers_Titre, u"Envoi de fichiers")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreUploadFichiers_ChoisissezNatureFichier,
                  u"Choisissez la nature du fichier à envoyer")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreUploadFichiers_deposerAudio, u"Déposer un enregistrement audio")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreUploadFichiers_BoutonUnSeulFichier, u"Un seul fichier")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreUploadFichiers_BoutonFichierAudio, u"Un fichier audio")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreUploadFichiers_ou, u"ou")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreUploadFichiers_BoutonPlusieursImages, u"Plusieurs images")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreUploadFichiers_SelectionUneParUne,
                  u"Sélectionnez les images une par une")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreUploadFichiers_BoutonUneImage, u"Une image")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreUploadFichiers_EnvoyerImages, u"Envoyer les images")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_EnregistrementAudio_titre, u"Enregistrement audio")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_EnregistrementAudio_stop, u"Arrêter")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_EnregistrementAudio_record, u"Enregistrer")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_EnregistrementAudio_encours, u"Enregistrement en cours...")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_EnregistrementAudio_remplacer, u"Remplacer")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_EnregistrementAudio_recommencer, u"Recommencer")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_EnregistrementAudio_upload, u"Envoyer un fichier audio")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_EnregistrementAudio_deposer, u"Déposer")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_EnregistrementAudio_depose, u"Enregistrement déposé")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_EnregistrementAudio_monEnregistrement, u"Mon enregistrement")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_EnregistrementAudio_deposerExistant,
                  u"Remplacer l'enregistrement déposé")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_EnregistrementAudio_suppression,
                  u"Confirmez-vous la suppression de l'enregistrement ?")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_EnregistrementAudio_suppressionExistant,
                  u"Confirmez-vous la suppression de l'enregistrement déposé ?")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_EnregistrementAudio_echecFormat,
                  u"Le fichier %s n'est pas dans un format audio autorisé")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreAjoutImagesMultiple_titre, u"Ajout de plusieurs images")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreAjoutImagesMultiple_deposerUneImage, u"Déposer une image")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetre_ActionContextuelle_titre, u"Ajouter un document")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetre_ActionContextuelle_depuisMonPoste, u"Depuis mon poste")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetre_ActionContextuelle_depuisMesDocuments, u"Depuis mes documents")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetre_ActionContextuelle_depuisMonCloud, u"Depuis mon cloud")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetre_ActionContextuelle_prendrePhoto, u"Prendre une photo")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetre_ActionContextuelle_prendrePlusieursImages,
                  u"Prendre plusieurs images")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ListeClouds_TitrePDF, u"Documents PDF")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ListeClouds_TitreCloud, u"Clouds")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ListeClouds_Connecte, u"Connecté")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ListeClouds_Deconnecter, u"Se déconnecter")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ListeClouds_texteExplicatifClouds,
                  u"Choisissez le cloud dans lequel se trouve votre document.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ListeClouds_voirPDF, u"Voir le PDF")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ListeClouds_voirDocument, u"Voir le document")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ListeClouds_hintMessage,
                  u"Connectez-vous à votre cloud pour accéder à vos documents.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ListeClouds_documentCertifies, u"Documents certifiés")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ListeClouds_infoDocumentCertifies,
                  u"Les documents certifiés ne peuvent pas être modifiés.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_URLAssocieeAuCours, u"URL associée au cours")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_URLAssocieeAuConseil,
                  u"URL associée au conseil")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_ChampURL, u"URL")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_ChampLibelleURL, u"Libellé de l'URL")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_ChampCommentaireURL, u"Commentaire")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_PlaceholderCommentaire,
                  u"Saisissez un commentaire")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_ChampObligatoire, u"Champ obligatoire")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_MarqueurChampObligatoire, u"*")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_ChampURLEstObligatoire,
                  u"Le champ URL est obligatoire.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_TesterURL, u"Tester l'URL")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_AccederAuCoursVirtuel,
                  u"Accéder au cours virtuel")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_XCoursEnVisioProgrammes,
                  u"%d cours en visio programmés")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_1CoursEnVisioProgramme,
                  u"1 cours en visio programmé")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_ConfirmationSuppression,
                  u"Confirmez-vous la suppression du lien visio ?")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_SaisirContenu1Seance,
                  u"Editer un lien Visio pour cette séance")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_SaisirContenuXSeances,
                  u"Editer un lien Visio pour toutes les séances sélectionnées (%d)")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_SaisirContenuToutesSeances,
                  u"Editer un lien Visio pour toutes les seances de la progression (%d)")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_MessagePlusieursSeances1,
                  u"Vous avez sélectionné plusieurs séances.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_MessagePlusieursSeances2,
                  u"A l'issue de la modification, toutes les séances sélectionnées (%s) porteront les mêmes "
                  u"informations liées à la visio.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_MessagePlusieursSeances3,
                  u"Les liens visio déjà saisis sur ces séances seront remplacés.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_MessagePlusieursSeances4,
                  u"Voulez-vous continuer ?")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_MessageToutesSeances1,
                  u"Toutes les séances de la progression porteront les mêmes informations liées à la visio.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_MessageToutesSeances2,
                  u"Les liens visio déjà saisis seront remplacés.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_PresenceLiens,
                  u"Des liens visio sont déjà saisis.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSaisieVisiosCours_Visioconference, u"Visioconférence")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSignatureNumerique_AjouterMaSignature, u"Ajouter ma signature")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSignatureNumerique_SignezDansLeCadre,
                  u"Signez dans le cadre ci-dessous")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSignatureNumerique_Recommencer, u"Recommencer")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ParametresUtilisateur_Personnalisation, u"Personnalisation")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ParametresUtilisateur_Accessibilite, u"Accessibilité")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ParametresUtilisateur_Accessible_Active, u"Thème accessible activé")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ParametresUtilisateur_AppliquerThemeAccessible,
                  u"Appliquer le thème accessible")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ParametresUtilisateur_Accessible_Desactive,
                  u"Thème accessible désactivé")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ParametresUtilisateur_Langue, u"Langue")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ParametresUtilisateur_TitreCompte, u"Compte")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ParametresUtilisateur_TitreSecurisationCompte,
                  u"Sécurisation du compte")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ParametresUtilisateur_TitreMonProfil, u"Mon profil")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ParametresUtilisateur_TitreNotifications, u"Notifications")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ParametresUtilisateur_TitrePreferences, u"Préférences")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ParametresUtilisateur_TitreCommunication, u"Communication")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ParametresUtilisateur_StyleAccessibilite, u"Style d'accessibilité")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ParametresUtilisateur_Coordonnees, u"Coordonnées")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ParametresUtilisateur_DroitALImage, u"Droit à l'image")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GrilleCalendrier_midi, u"midi")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GrilleCalendrier_soir, u"soir")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ObjetGrille_TitreInfosDetails, u"Détails")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ObjetGrille_AucunInfosDetails, u"Aucun détail")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Fenetre_SelecteurCouleur_Titre, u"Choisir une couleur")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreCalendrierPeriode_periodeDiscontinue, u"Période discontinue")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ModuleEditeurHtml_editeurHtml, u"Éditeur HTML")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ModuleEditeurHtml_miseEnForme, u"Mise en forme")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_SansClasse, u"Sans classe")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_SansGroupe, u"Sans groupe")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_Cumul_Label, u"Classer par :")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_Cumul_Aucun, u"Aucun")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_Cumul_AttendusEnCours, u"Attendus en cours")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_CumulLieuEnseignement_Etablissement,
                  u"À l'établissement")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_CumulLieuEnseignement_ALaMaison, u"À la maison")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_CumulAttendusEnCours_Detaches, u"Détachés")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_CumulAttendusEnCours_Attendus, u"Attendus")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_CumulFamille_SansRubrique, u"Sans rubrique")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_CumulServicePeriscolaire_Sans,
                  u"Sans service périscolaire")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_CumulProjetsAccompagnement_Sans,
                  u"Sans projet d'accompagnement")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_AucunDestinataire, u"Aucun destinataire")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_Preferentiel, u"Préférentiel")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_EleveDetache, u"Élève détaché")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Fenetre_SelectionPublic_AucunAccepteRdv,
                  u"Aucun n'accepte de rendez-vous")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_MessageAlerteGenerationPdf,
                  u"Le document PDF est en cours de génération.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_Generer, u"Générer le PDF")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_TitreCommande, u"Générer un PDF")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_TitreCommandeAucun, u"Aucun PDF à générer")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_Orientation, u"Orientation")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_Portrait, u"Portrait")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_Paysage, u"Paysage")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_TaillePolice, u"Taille de la police")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_TaillePoliceSouhaitee, u"Taille de police souhaitée")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_TaillePoliceMinAutorisee,
                  u"Taille de police minimale autorisée")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_TaillePoliceCours, u"Taille de la police des cours")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_CouleurCours, u"Couleur des cours")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_Aucune, u"Aucune")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_FondCouleur, u"Fond en couleur")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_TexteCouleur, u"Texte en couleur")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_AucunRenvoi, u"Aucun renvoi")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_Renvois, u"Renvois")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_RenvoiSousChaqueGrille, u"Sous chaque grille")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_RenvoiApresChaquePage, u"Après chaque page")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_RenvoiRegroupeFin, u"Regroupés à la fin")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_Agencement, u"Agencement")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_GrilleDomaine, u"Une grille par domaine")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_GrilleParSemaine, u"Une grille par semaine")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_DefinitionDesAxes, u"Définition des axes")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_HintAxes,
                  u"Choisissez ce qui figure sur chaque axe de la grille")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_Horizontal, u"Horizontal")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_Vertical, u"Vertical")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_Heures, u"Heures")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_Sequences, u"Séquences")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_Jours, u"Jours")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_Semaines, u"Semaines")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_Ressources, u"Ressources")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_DefinitionDesPlages, u"Définition des plages")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ZTB_IgnorerLesPlagesSansCours,
                  u"Ignorer les plages sans cours")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ReleveNotes_TaillePoliceNotes,
                  u"Taille de la police des notes")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ReleveNotes_TaillePolicePied,
                  u"Taille de la police du pied de page")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ReleveNotes_HauteurService, u"Hauteur des services")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ReleveNotes_Minimum, u"Minimum")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ReleveNotes_Maximum, u"Maximum")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_ReleveNotes_AdapterHauteurApp,
                  u"Adapter la hauteur aux appréciations")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_Bulletin_GererRectoVerso, u"Gérer le recto verso")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_Bulletin_choixBulletin, u"Choix du bulletin")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_Bulletin_choixBulletin_DeLaClasse,
                  u"Bulletin de la classe")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_Bulletin_choixBulletin_DeLEleve, u"Bulletin de l'élève")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_Bulletin_choixBulletin_Eleves, u"Bulletins des élèves")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_Lien_TitreLienPDF, u"Lien vers le document PDF")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_Lien_LienValidePendant,
                  u"Ce lien est valide pendant %s secondes")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_GenerationPDF_Lien_CliquerIci, u"Cliquez ici pour ouvrir le document")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_WAI_ScrollHorizontal, u"Défilement horizontal")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_WAI_ScrollVertical, u"Défilement vertical")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_Aide, u"Aide à la navigation :")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_Tableau, u"Tableau :")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_AvecValidation, u"Validez avec la touche Entrée.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_BarreOnglets, u"Barre d'onglets :")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_NavigationHorizontal,
                  u"Naviguez avec les flèches gauche et droite.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_NavigationVertical,
                  u"Naviguez avec les flèches haut et bas.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_NavigationHorizontalAvecValidation,
                  u"Naviguez avec les flèches gauche et droite, puis validez avec la touche Entrée.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_NavigationVerticalAvecValidation,
                  u"Naviguez avec les flèches haut et bas, puis validez avec la touche Entrée.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_CalendrierNavigation, u"Calendrier :")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_CalendrierPrecedent, u"Période précédente.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_CalendrierSuivant, u"Période suivante.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_ValidezEvenement, u"Validez pour afficher l'événement.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_TitreDetailEvenement, u"Détail de l'événement :")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_ItemDesactiver, u"Élément désactivé.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_AvecEdition, u"Appuyez sur Entrée pour modifier.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_Tabulation,
                  u"Utilisez la touche Tabulation pour passer à l'élément suivant.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_Supprimer, u"Appuyez sur Suppr pour supprimer.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_Fenetre, u"Fenêtre :")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_NouvelElement, u"Nouvel élément.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_BarreOngletsPrincipal, u"Barre d'onglets principale :")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_SousOnglets, u"Sous-onglets :")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_RetourDebutFenetre, u"Retour au début de la fenêtre.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_FenetreChoix, u"Fenêtre de choix")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_AideRaccourcisClavier, u"Raccourcis clavier :")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_AideRaccourcisClavierDetails,
                  u"Alt + 1 : menu principal, Alt + 2 : contenu de la page, Alt + 3 : pied de page")
QL_RESOURCESTRING(
    BlocTraductionHttpCommunes_RS_Navigation_AideRaccourcisClavierMacOs,
    u"Ctrl + Alt + 1 : menu principal, Ctrl + Alt + 2 : contenu de la page, Ctrl + Alt + 3 : pied de page")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_ObjetSaisieVide, u"Champ de saisie vide")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_MasquerMenu, u"Masquer le menu")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_AfficherMenu, u"Afficher le menu")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_MenuPrincipal, u"Menu principal")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_MenuSecondaire, u"Menu secondaire")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Navigation_MenuDeTroisiemeNiveau, u"Menu de troisième niveau")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_WAI_AucuneDonnee, u"Aucune donnée")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_WAI_FermerFiche, u"Fermer la fiche")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_WAI_FicheCours, u"Fiche du cours")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_WAI_ListeSelectionCategorie, u"Liste de sélection de la catégorie")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_WAI_ZoneDImpression, u"Zone d'impression")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_WAI_heures, u"heures")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_WAI_colonne, u"colonne")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_WAI_ligne, u"ligne")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_WAI_Coche, u"Coché")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_WAI_Decoche, u"Décoché")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_WAI_CochePartiel, u"Partiellement coché")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_WAI_PeriodeCloturee, u"Période clôturée")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_PageNotes_ElevePasDansClasseOuGroupe,
                  u"L'élève n'est pas dans la classe ou le groupe")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_PageNotes_ElevePasDansPeriode,
                  u"L'élève n'est pas présent sur la période")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_PageNotes_MoyenneT1, u"Moyenne du 1er trimestre")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_PageNotes_MoyenneT2, u"Moyenne du 2e trimestre")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_PageNotes_MoyenneT3, u"Moyenne du 3e trimestre")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_PageNotes_MoyenneS1, u"Moyenne du 1er semestre")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_PageNotes_MoyenneS2, u"Moyenne du 2e semestre")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_PageNotes_MoyenneAbr, u"Moy.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_information, u"Information")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_sondage, u"Sondage")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_msgAucun, u"Aucune information ni aucun sondage")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_msgAucunModele, u"Aucun modèle")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_msgAucunSelection, u"Aucune sélection")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_repondre, u"Je réponds (%s jours restants)")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_repondre1, u"Je réponds")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_msgSurAR, u"J'ai pris connaissance de cette information")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_publicationFutur, u"Publication à venir")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_publicationPassee, u"Publication passée")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_sondageDu, u"Sondage du %s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_infoDu, u"Information du %s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_nonDispoSurMobile, u"Non disponible sur mobile")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_ajouterPJ, u"Ajouter une pièce jointe")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_avecPJ, u"Avec pièce jointe")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_redigerTitre, u"Rédigez le titre")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_redigerContenuInfo, u"Rédigez le contenu de l'information")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_destinataires, u"Destinataires")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_parClasses, u"Par classes")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_ouGroupes, u"ou groupes")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_aTitreIndiv, u"À titre individuel")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_recus, u"Reçus")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_diffuses, u"Diffusés")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_enCours, u"En cours")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_aVenir, u"À venir")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_passes, u"Passés")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_brouillons, u"Brouillons")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_modelesSondage, u"Modèles de sondage")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_modelesInfo, u"Modèles d'information")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_detailPartageSondage, u"%s accède au sondage en consultation")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_detailPartageSondN,
                  u"%s personnes accèdent au sondage en consultation")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_Edit_dupliquerQu, u"Dupliquer la question")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_Edit_dupliquerTxt, u"Dupliquer le texte")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_creerBrouillon, u"Enregistrer en brouillon")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_publier, u"Publier")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_modelepartage, u"Modèle partagé")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_categorie, u"Catégorie")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_libelleTitre, u"Titre")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_Edition_LabelFiltreDestinataire, u"Afficher les destinataires")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_Edition_FiltreTous, u"Tous")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_Edition_FiltreRepondu, u"Ayant répondu")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_Edition_FiltreNonRepondu, u"N'ayant pas répondu")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_reponseSurNbTotal, u"%s réponse / %s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_reponsesSurNbTotal, u"%s réponses / %s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_reponseManquanteSurNbTotal, u"%s réponse manquante / %s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_reponsesManquantesSurNbTotal, u"%s réponses manquantes / %s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_TauxLecture, u"Taux de lecture")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_TauxReponse, u"Taux de réponse")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_DocumentsJoints, u"Documents joints")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_DocumentJoint, u"Document joint")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_Categories, u"Catégories")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_Contenu, u"Contenu")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_infoSond_altImgViewer, u"Image jointe")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TAFEtContenu_donneLe, u"Donné le")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TAFEtContenu_TAFFait, u"Travail fait")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TAFEtContenu_TAFNonFait, u"Travail non fait")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TAFEtContenu_cbTermine, u"Terminé")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TAFEtContenu_aVenir, u"À venir")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TAFEtContenu_hebdomadaire, u"Hebdomadaire")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TAFEtContenu_pourLe, u"Pour le")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TAFEtContenu_pour, u"Pour")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TAFEtContenu_jours, u"jours")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TAFEtContenu_jour, u"jour")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TAFEtContenu_Fait, u"Fait")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TAFEtContenu_AFaire, u"À faire")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TAFEtContenu_executerQCM, u"Répondre au QCM")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TAFEtContenu_voirQCM, u"Voir le QCM")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TAFEtContenu_aucunTAFSelonCriteres,
                  u"Aucun travail à faire ne correspond à ces critères")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TAFEtContenu_toutesLesMatieres, u"Toutes les matières")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TAFEtContenu_suppressionCopieEleve,
                  u"Confirmez-vous la suppression de la copie de l'élève ?")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreDevoir_ValeurComprise,
                  u"La valeur doit être comprise entre #1 et #2")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_connexion_ErreurConnexionInterrompue,
                  u"La connexion avec le serveur a été interrompue.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_connexion_Deconnecter, u"Se déconnecter")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_connexion_SeConnecter, u"Se connecter")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_connexion_EchecChargement, u"Échec du chargement")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_connexion_PageIndisponible, u"Page indisponible")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_connexion_AffichagePageImpossible, u"Impossible d'afficher la page.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_connexion_Erreur, u"Erreur")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_connexion_DeconnexionEnCours, u"Déconnexion en cours...")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_connexion_DeconnexionSaisieNonValidee,
                  u"Votre saisie n'a pas été validée. Voulez-vous vraiment vous déconnecter ?")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_connexion_ConfirmezDeconnexion, u"Confirmez-vous la déconnexion ?")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_connexion_MessageVeuillezPatienter, u"Veuillez patienter...")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_connexion_Chargement, u"Chargement...")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_connexion_VoirMDP, u"Afficher le mot de passe")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_connexion_masquerMDP, u"Masquer le mot de passe")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_requete_validationEchec, u"L'enregistrement a échoué.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_requete_erreur, u"Une erreur s'est produite.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_requete_erreurGenerationPDF, u"La génération du PDF a échoué.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_requete_validationEnCours, u"Enregistrement en cours...")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_requete_VeuillezPatienter, u"Veuillez patienter")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_requete_transfertPJ, u"Transfert des pièces jointes en cours...")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_requete_ConnexionPerdue, u"La connexion avec le serveur a été perdue.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_interface_SaisieNonValidee, u"Votre saisie n'a pas été validée.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_interface_SaisieAValider, u"Vous avez une saisie à valider.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_genreBoiteMessage_Information, u"Information")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_genreBoiteMessage_Confirmation, u"Confirmation")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_inputFile_echecSelection,
                  u"Le fichier sélectionné n'est pas valide. Il doit avoir l'extension %s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_inputFile_msgEchecTailleFichier,
                  u"La taille des documents joints est limitée à %d %s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_inputFile_msgDocJointVide, u"Le document \"%s\" est vide.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_inputFile_msgEchecLibelleFichier,
                  u"Le nom du fichier n'est pas valide.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_inputFile_msgEchecLibelleFichierAvecInfo,
                  u"Le nom du fichier n'est pas valide : il contient des caractères interdits.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_inputFile_EchecAjoutFichier, u"L'ajout du fichier a échoué.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_inputFile_echecEnvoi, u"L'envoi du fichier a échoué.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_inputFile_AnnulerLEnvoi, u"Annuler l'envoi")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_inputFile_msgEnvoiFichierAnnule, u"L'envoi du fichier a été annulé.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_inputFile_msgPreparationFichier, u"Préparation du fichier en cours...")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_inputFile_reductionTailleImage_SDDDDDD,
                  u"Le fichier %s a été réduit : %dx%d (%d ko) -> %dx%d (%d ko)")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_inputFile_echecImagePDF_S, u"L'image %s est incompatible")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_date_separateurMin, u"min")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_date_separateurMn, u"min")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_JourCourt, u"J")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Aujourdhui, u"Aujourd'hui")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Demain, u"Demain")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Hier, u"Hier")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Dates_LeDate, u"le %s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Dates_DuDate, u"du %s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Dates_DuPourDate, u"du")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Dates_AuPourDate, u"au")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Dates_AHeure, u"à %s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Dates_DepuisDateAHeure, u"depuis %0:s à %1:s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Dates_DeHeureDebutAHeureFin, u"de %0:s à %1:s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Dates_DateDebutAHeureDebutAuDateFinAHeureFin,
                  u"%0:s à %1:s au %2:s à %3:s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Dates_DateDebutAuDateFin, u"%0:s au %1:s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Dates_LeDateDebutDeHeureDebutAHeureFin, u"le %0:s de %1:s à %2:s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Dates_DuDateDebutAHeureDebutAuDateFinAHeureFin,
                  u"du %0:s à %1:s au %2:s à %3:s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Dates_DateDebutAHeureDebutAuDateFin, u"%0:s à %1:s au %2:s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Dates_DateDebutAHeureDebut, u"%0:s à %1:s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Dates_LeDateDebutAHeureDebut, u"le %0:s à %1:s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Dates_DuDateDebutAuDateFin, u"du %0:s au %1:s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Fenetre_Date_Titre, u"Choisir une date")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Fenetre_Date_AucuneDate, u"Aucune date")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Fenetre_Date_WAI_SelectionMois, u"Sélection du mois")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Fenetre_Date_WAI_SelectionAnnee, u"Sélection de l'année")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_ChoisirFichierImport, u"Choisissez le fichier à importer")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_TitreFenetre, u"Import / export")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_AucuneDonneeDansFichierImport,
                  u"Le fichier à importer ne contient aucune donnée.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_LocalisationFichier, u"Emplacement du fichier")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_Parcourir, u"Parcourir...")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_BtnImporter, u"Importer")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_BtnExporter, u"Exporter")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_RapportDImport, u"Rapport d'import")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_HintChpOlbManquant,
                  u"Le champ obligatoire %s n'est pas spécifié")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_HintMauvaisGenre,
                  u"Le format de %s n'est pas celui attendu")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_HintMauvaisEnumere,
                  u"La valeur doit appartenir à la liste de valeurs suivantes :\r\n%s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_HintMauvaisFormatDate,
                  u"Le format de date est incorrect.\r\nExemple correct : %s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_FormatDateUnique, u"Un seul format de date est accepté.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_FormatDateEurope, u"Format de date européen (jj/mm/aaaa)")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_HintLongueurMax,
                  u"La longueur de \"%s\" est de %d caractères, elle ne doit pas dépasser %d caractères.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_HintLongueurMin,
                  u"La longueur de \"%s\" est de %d caractères, elle doit être d'au moins %d caractères.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_HintNombreDouble, u"\"%s\" doit être un nombre.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_HintNombreEntier, u"\"%s\" doit être un nombre entier.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_HintValeurMax, u"Elle doit être inférieure ou égale à %s.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_HintValeurMin, u"Elle doit être supérieure ou égale à %s.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_LegendeChpObl, u"Champ obligatoire")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_LegendeDetailNbChpOblManquant, u"%d champ(s) manquant(s).")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_FichierErreur, u"Le fichier contient des erreurs.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_FichierTailleIncorrect,
                  u"La taille du fichier est incorrecte.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_FichierFormat, u"Le format du fichier n'est pas reconnu.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ImportExport_ToutVisualiser, u"Tout visualiser")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_titre,
                  u"Récupération de l'identifiant et du mot de passe")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_titreCreation, u"Création du compte")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_header,
                  u"Vous avez oublié votre identifiant ou votre mot de passe ?")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_headerCreation,
                  u"Vous souhaitez créer votre compte ?")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage1,
                  u"Saisissez les informations qui vous identifient.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage1Creation,
                  u"Saisissez les informations nécessaires à la création de votre compte.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage1_bis, u"Tous les champs sont obligatoires.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_nom, u"Nom")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_prenom, u"Prénom")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_email, u"Adresse e-mail")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_emailValide, u"Saisissez une adresse e-mail valide.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage2, u"Vérification de vos informations")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage3, u"Choix du nouveau mot de passe")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage3Creation, u"Choix du mot de passe")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage, u"Étape")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage2_ok,
                  u"Un e-mail contenant un code de vérification vous a été envoyé.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage2_ko_titre,
                  u"Vos informations n'ont pas pu être vérifiées")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage2_ko_multi,
                  u"Plusieurs comptes correspondent aux informations saisies.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage2_ko_multi2,
                  u"Contactez l'administrateur de l'établissement.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage2_ko_zero,
                  u"Aucun compte ne correspond aux informations saisies.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage2_ko_zero2,
                  u"Vérifiez votre saisie ou contactez l'administrateur de l'établissement.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage2_ko_creation,
                  u"Votre compte n'a pas pu être créé.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage2_ko_creation2,
                  u"Un compte existe déjà pour ces informations.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage2_ko_creation3,
                  u"Contactez l'administrateur de l'établissement pour créer votre compte.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage3_ok, u"Votre mot de passe a été modifié.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage3_ok_creation, u"Votre compte a été créé.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage3_ok_creationbis,
                  u"Vous pouvez dès maintenant vous connecter.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_stage3_ko,
                  u"Votre mot de passe n'a pas pu être modifié.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_mailOk, u"Un e-mail vous a été envoyé.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_motdepasse, u"Nouveau mot de passe")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_confirmation, u"Confirmation")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_terminer, u"Terminer")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_erreurSMTP,
                  u"L'e-mail n'a pas pu être envoyé. Contactez l'administrateur de l'établissement.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_EchecRecuperation, u"La récupération a échoué.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_RecupModeConsultation,
                  u"La récupération est impossible : le serveur est en mode consultation.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_EchecValidation, u"La validation a échoué.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_EchecCreation, u"La création a échoué.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_EchecCreationCompte,
                  u"La création du compte a échoué.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_EchecInfosManquantes,
                  u"Des informations sont manquantes.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_fenetreRecupIdMDP_CodeInvalide, u"Le code saisi n'est pas valide.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_connexion_RecuperationMDP_texte,
                  u"Identifiant ou mot de passe oublié ?")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_connexion_RecuperationMDP_titre, u"Récupération du mot de passe")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_connexion_RecuperationMDP_texteBis, u"Première connexion ?")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ChangementLangue_MessageConfirmationChangerLangue,
                  u"La page va être rechargée dans la langue choisie. Voulez-vous continuer ?")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ChangementLangue_ChangerLaLangue, u"Changer la langue")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ChangementLangue_ChangerLangueImpossible,
                  u"Changement de langue impossible")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_ChangementLangue_ChangerLangueImpossibleDetail,
                  u"Enregistrez vos saisies en cours avant de changer de langue.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_selecteurPJ_ajoutNouvellePJ, u"Ajouter une nouvelle pièce jointe")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_selecteurPJ_ajoutNouveauLien, u"Ajouter un nouveau lien")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_selecteurPJ_ajoutPJExistante, u"Ajouter une pièce jointe existante")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_selecteurPJ_ajoutLienExistant, u"Ajouter un lien existant")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_selecteurPJ_supprimerPJ, u"Supprimer la pièce jointe")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_selecteurPJ_msgConfirmPJ,
                  u"Confirmez-vous la suppression du document « %s » ?")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_selecteurPJ_msgConfirmLien,
                  u"Confirmez-vous la suppression du lien « %s » ?")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_selecteurPJ_siteInternet, u"Site internet")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_selecteurPJ_nomDocument, u"Nom du document")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_selecteurPJ_majPJ, u"Mettre à jour la pièce jointe")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_selecteurPJ_Telecharger, u"Télécharger")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_LienPolitiqueMotDePasse_ConsulterNotrePolitiqueSecuriteMDP,
                  u"Consultez notre politique de sécurité des mots de passe")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_timeline_aucun, u"Aucun élément")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_timeline_ajouterElement, u"Ajouter un élément")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_saisieMDP_ModificationMDP, u"Modification du mot de passe")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_saisieMDP_ConfirmationIncorrecte,
                  u"La confirmation ne correspond pas au nouveau mot de passe.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_saisieMDP_MotActuelIncorrect, u"Le mot de passe actuel est incorrect.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_saisieMDP_TitreFenetre, u"Changer de mot de passe")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_saisieMDP_MotDePasseActuel, u"Mot de passe actuel")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_saisieMDP_NewMotDePasse, u"Nouveau mot de passe")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_saisieMDP_Confirmation, u"Confirmation")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_saisieMDP_EchecModification,
                  u"La modification du mot de passe a échoué.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_saisieMDP_ReussiteModification, u"Votre mot de passe a été modifié.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_messagesDyn_marquerLu, u"Marquer comme lu")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSuiviStage_CreerSuivi, u"Créer un suivi")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSuiviStage_ModifierSuivi, u"Modifier le suivi")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSuiviStage_NouveauSuivi, u"Nouveau suivi")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSuiviStage_Evenement, u"Événement")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSuiviStage_Date, u"Date")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSuiviStage_DefinirHoraireSuivi, u"Définir l'horaire du suivi")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSuiviStage_DefinirHoraireSuiviFin,
                  u"Définir l'horaire de fin du suivi")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSuiviStage_AfficherDate, u"Afficher la date")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSuiviStage_AfficherHeureDebut, u"Afficher l'heure de début")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSuiviStage_AfficherHeureFin, u"Afficher l'heure de fin")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSuiviStage_Lieu, u"Lieu")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSuiviStage_RespAdmin, u"Responsable administratif")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSuiviStage_ChoixLieu, u"Choisir le lieu")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSuiviStage_Commentaire, u"Commentaire")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSuiviStage_RedigezVotreCommentaire, u"Rédigez votre commentaire")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSuiviStage_AjouterPieceJointe, u"Ajouter une pièce jointe")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSuiviStage_Publier, u"Publier")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreSuiviStage_TypeDeStage, u"Type de stage")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreAnnexePedaStage_annexePedagogique, u"Annexe pédagogique")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreAnnexePedaStage_sujetDetaille, u"Sujet détaillé")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreAnnexePedaStage_commentaire, u"Commentaire")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreAnnexePedaStage_objectifs, u"Objectifs")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreAnnexePedaStage_activitesPrevues, u"Activités prévues")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreAnnexePedaStage_competencesVisees, u"Compétences visées")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreAnnexePedaStage_modalitesConcertation,
                  u"Modalités de concertation")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FenetreAnnexePedaStage_modalitesEvaluation, u"Modalités d'évaluation")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_BandeauEspace_LogoEtablissement, u"Logo de l'établissement")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_BandeauEspace_LogoDepartement, u"Logo du département")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_BandeauEspace_AccederSiteDepartement, u"Accéder au site du département")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_BandeauEspace_LiensEvitement_Contenu, u"Aller au contenu")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_BandeauEspace_LiensEvitement_Menu, u"Aller au menu")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_PiedPage_btnMasquer, u"Masquer")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_PiedPage_btnAfficher, u"Afficher")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_PiedPage_hebergementDonneesFrance, u"Données hébergées en France")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_PiedPage_certifISO27001, u"Hébergement certifié ISO 27001")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_PiedPage_mentionsLegales, u"Mentions légales")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_PiedPage_planSite, u"Plan du site")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_PiedPage_declarationAccessibilite, u"Déclaration d'accessibilité")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_PiedPage_AccessibiliteConformite,
                  u"Accessibilité : partiellement conforme")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_PiedPage_AccessibiliteNonConformite, u"Accessibilité : non conforme")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_PiedPage_CookieInfo_Message_1,
                  u"Ce site utilise uniquement des cookies nécessaires à son fonctionnement.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_PiedPage_CookieInfo_Message_2,
                  u"Aucun cookie de mesure d'audience ni de publicité n'est déposé.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_PiedPage_Quorlane, u"QUORLANE")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FicheStageCP_SigneePar, u"Signée par")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FicheStageCP_NonSigneePar, u"Non signée par")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_FicheStageCP_Optionnel, u"Optionnel")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Mobile_Menu_Notifs, u"Notifications")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TransformationFlux_OptimisationPJ, u"Optimisation des pièces jointes")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TransformationFlux_JoindreDocuments_S, u"Joindre %d document(s)")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TransformationFlux_InterruptionTraitement,
                  u"Le traitement a été interrompu.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TransformationFlux_TraitementDe_S, u"Traitement de %s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TransformationFlux_AnnulerTraitement, u"Annuler le traitement")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TransformationFlux_ChoixCloud, u"Choix du cloud")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TransformationFlux_Legende,
                  u"%s propose d'optimiser vos pièces jointes : compression, transformation PDF, ...")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TransformationFlux_PropositionCibleCloud_S,
                  u"Seul le dépôt au travers d'un cloud %s est possible")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TransformationFlux_FichierOriginalTransferable,
                  u"Le fichier original peut être transféré directement vers %s.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Tiny_WAITitre, u"Éditeur de texte")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_PageNotes_WAINoteDe_S, u"Note de %s")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_Visionneuse_altImage, u"Image")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_SyntheseVocale_ChoixVoix, u"Choix de la voix")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_SyntheseVocale_Activer, u"Activer la synthèse vocale")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_SyntheseVocale_SurLignage, u"Surligner le texte lu")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_SyntheseVocale_BoutonPlayStop, u"Lire / arrêter")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TypeGenreICal_ZTB, u"Emploi du temps")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TypeGenreICal_Agenda, u"Agenda")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_TypeGenreICal_Perso, u"Personnel")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_modeSombre_theme, u"Thème")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_modeSombre_claire, u"Clair")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_modeSombre_sombre, u"Sombre")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_modeSombre_systeme, u"Celui du système")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_EnregistrementAudio_PasAccesMicro,
                  u"%s n'a pas accès à votre microphone.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_EnregistrementAudio_DonnerAutorisation,
                  u"Vous devez lui donner l'autorisation.")
QL_RESOURCESTRING(BlocTraductionHttpCommunes_RS_EnregistrementAudio_VerifierMicro,
                  u"Vérifiez que le microphone est bien branché et que %s a le droit de l'utiliser.")

class TBlocTraductionHttpCommunes : public TBlocTraductionHttp {
 public:
  // ANomApplication: the product name of the microphone messages.
  explicit TBlocTraductionHttpCommunes(String ANomApplication);

 protected:
  // Raises when no application information is registered in the process.
  void ConstruireTraductions() override;

 private:
  // "Jours" and "JoursCourt", seven times each from Monday, as arrays.
  void AjouterJours();

  // Product name given to the constructor, held here because ConstruireTraductions has no
  // parameter through which it could arrive. Two of the three microphone texts have a %s for it:
  // with the name "Demo", PasAccesMicro reads "Demo n'a pas accès à votre microphone.", and
  // VerifierMicro names it in the middle of its sentence. DonnerAutorisation has no marker and
  // says only "lui", so it makes sense only next to a text that has already named the product. An
  // empty name would leave PasAccesMicro starting with a space and no subject.
  String FNomApplication;
};

}  // namespace ql
