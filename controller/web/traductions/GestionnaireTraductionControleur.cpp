/*
 * Fills the translation block of the controller's console with keys and their texts. Fixed texts
 * sit in tables of key and resource-string address, which AjouterCles walks, while texts that must
 * be joined, formatted or looked up by column are added one at a time between two tables.
 * ConstruireTraductions drives it all: it reads the application information once, nests the shared
 * blocks, then adds the console's keys page by page, handing the delegation and CAS pages to two
 * helpers. The password-policy link comes last and depends on the list of files of the page.
 * Nothing is kept here between two runs, as every text is loaded while the block is built.
 */
#include "controller/web/traductions/GestionnaireTraductionControleur.h"

#include <memory>

#include "controller/baseutilisateurs/ColonnesListeUtilisateurs.h"
#include "controller/parametres/UrlAideRenforcerSecurite.h"
#include "controller/web/traductions/BlocsTraductionDelegation.h"
#include "framework/application/AccesInformationApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/Format.h"
#include "web/traductions/BlocTraductionHttpAdminSecurite.h"
#include "web/traductions/I_FichierVirtuelProjetHttp.h"

namespace ql {

namespace {

// Line break for the messages made of several resource strings. It is a plain array, so a String
// has to stand to its left in a sum: text + break + break works because the sum is evaluated from
// the left, whereas break + break alone would not compile.
constexpr char16_t kCRLFTraductionControleur[] = u"\r\n";
// The user list's columns that have a caption and a hint key: 1 to 11.
constexpr TypeColonneUtilisateur kPremiereColonneTraduite = ColUtilisateurIdentifiantConnexion;
// Included in the range, as the loop compares with <=. The loop visits each number between the two
// bounds, so a column constant inserted between them gets a caption key and a hint key with no
// other change here, and must have texts for both.
constexpr TypeColonneUtilisateur kDerniereColonneTraduite = ColUtilisateurTelPortable;

// Rows hold the address of a resource string, not its text, which lets the table be a compile-time
// constant while the text is loaded at each build. The key is passed on exactly as spelled here,
// so changing a letter changes the key that the page's scripts have to ask for. Each tab here has
// a "libelle", and all but affectationProfils also have a "bandeau".
constexpr TChaineBlocTraductionHttp kClesEntete[] = {
    {u"enetete.ArreterMiseEnService", &GestionnaireTraductionControleur_RS_ArreterMiseEnService},
    {u"entete.MettreEnService", &GestionnaireTraductionControleur_RS_MettreEnService},
    {u"entete.EtatEnService", &GestionnaireTraductionControleur_RS_EtatEnService},
    {u"entete.EtatArrete", &GestionnaireTraductionControleur_RS_EtatArrete},
    {u"saisieMDP.MotDePasseObligatoire", &GestionnaireTraductionControleur_RS_MotDePasseObligatoire},
    {u"saisieMDP.MessageMdp", &GestionnaireTraductionControleur_RS_MessageMdp},
    {u"saisieMDP.SaisieDuMotDePasse", &GestionnaireTraductionControleur_RS_SaisieDuMotDePasse},
    {u"saisieMDP.ConfirmationDuMotDePasse", &GestionnaireTraductionControleur_RS_ConfirmationDuMotDePasse},
    {u"onglets.affectationProfils.libelle", &GestionnaireTraductionControleur_RS_OngletAffectationProfils},
    {u"onglets.listeUtilisateurs.libelle", &GestionnaireTraductionControleur_RS_OngletListeUtilisateurs},
    {u"onglets.listeUtilisateurs.bandeau", &GestionnaireTraductionControleur_RS_BandeauListeUtilisateurs},
    {u"onglets.securite.libelle", &GestionnaireTraductionControleur_RS_OngletSecurite},
    {u"onglets.securite.bandeau", &GestionnaireTraductionControleur_RS_BandeauSecurite},
    {u"onglets.cas.libelle", &GestionnaireTraductionControleur_RS_OngletCas},
    {u"onglets.cas.bandeau", &GestionnaireTraductionControleur_RS_BandeauCas},
    {u"onglets.wsfed.libelle", &GestionnaireTraductionControleur_RS_OngletWsFed},
    {u"onglets.wsfed.bandeau", &GestionnaireTraductionControleur_RS_BandeauWsFed},
};
// One row on its own, because the hint added right after it comes from the column functions and
// not from a resource string named here. Splitting the table there keeps the calls in the order of
// the keys.
constexpr TChaineBlocTraductionHttp kClesListeUtilisateurs[] = {
    {u"listeUtilisateurs.hint.accesConsole", &GestionnaireTraductionControleur_RS_HintAccesConsole},
};
// Login and password messages of the user list, up to the point where the joined deletion message
// is added. These texts have no placeholder and can be shown as they are.
constexpr TChaineBlocTraductionHttp kClesListeUtilisateursMotsDePasse[] = {
    {u"listeUtilisateurs.LoginDejaExistant", &GestionnaireTraductionControleur_RS_LoginDejaExistant},
    {u"listeUtilisateurs.MotDePasseNonAccessible", &GestionnaireTraductionControleur_RS_MotDePasseNonAccessible},
    {u"listeUtilisateurs.HintMotDePasseTemporaire", &GestionnaireTraductionControleur_RS_HintMotDePasseTemporaire},
    {u"listeUtilisateurs.MotDePasseChangeParUtilisateur", &GestionnaireTraductionControleur_RS_MotDePasseChangeParUtilisateur},
    {u"listeUtilisateurs.ModificationImpossible", &GestionnaireTraductionControleur_RS_ModificationImpossible},
    {u"listeUtilisateurs.ImpossibleModifierVerrouMDPTemporaire", &GestionnaireTraductionControleur_RS_ImpossibleModifierVerrouMDPTemporaire},
    {u"listeUtilisateurs.ContacterEMail", &GestionnaireTraductionControleur_RS_ContacterEMail},
    {u"listeUtilisateurs.ContacterEMailConsole", &GestionnaireTraductionControleur_RS_ContacterEMailConsole},
};
// Many of these texts keep their %s or %d, since AjouterCles does not format: "%d destinataires"
// is added with its %d, to be filled by whoever shows it. The endings S and P mark the singular
// and plural wording ("n'a pas", "n'ont pas"), so both rows have to change together. The
// AccesConsoleImpossible texts are punctuated to be read in sequence: the heading ends with a
// colon, the administrator reason with a semicolon and the e-mail reason with a full stop.
constexpr TChaineBlocTraductionHttp kClesListeUtilisateursEnvoi[] = {
    {u"listeUtilisateurs.CommandeForcerMotDePasse", &GestionnaireTraductionControleur_RS_CommandeForcerMotDePasse},
    {u"listeUtilisateurs.UnDestinataire", &GestionnaireTraductionControleur_RS_UnDestinataire},
    {u"listeUtilisateurs.XDestinataires", &GestionnaireTraductionControleur_RS_XDestinataires},
    {u"listeUtilisateurs.AucunDestinataireEMail", &GestionnaireTraductionControleur_RS_AucunDestinataireEMail},
    {u"listeUtilisateurs.SurXEmailNonEnvoyes", &GestionnaireTraductionControleur_RS_SurXEmailNonEnvoyes},
    {u"listeUtilisateurs.SurXEmailNonEnvoye", &GestionnaireTraductionControleur_RS_SurXEmailNonEnvoye},
    {u"listeUtilisateurs.UtilsSansEMailS", &GestionnaireTraductionControleur_RS_UtilsSansEMailS},
    {u"listeUtilisateurs.UtilsSansEMailP", &GestionnaireTraductionControleur_RS_UtilsSansEMailP},
    {u"listeUtilisateurs.UtilsEMailNonValideS", &GestionnaireTraductionControleur_RS_UtilsEMailNonValideS},
    {u"listeUtilisateurs.UtilsEMailNonValideP", &GestionnaireTraductionControleur_RS_UtilsEMailNonValideP},
    {u"listeUtilisateurs.UtilsSansMotDePasseS", &GestionnaireTraductionControleur_RS_UtilsSansMotDePasseS},
    {u"listeUtilisateurs.UtilsSansMotDePasseP", &GestionnaireTraductionControleur_RS_UtilsSansMotDePasseP},
    {u"listeUtilisateurs.UtilsAccesConsoleS", &GestionnaireTraductionControleur_RS_UtilsAccesConsoleS},
    {u"listeUtilisateurs.UtilsAccesConsoleP", &GestionnaireTraductionControleur_RS_UtilsAccesConsoleP},
    {u"listeUtilisateurs.UtilsAccesConsoleSuite", &GestionnaireTraductionControleur_RS_UtilsAccesConsoleSuite},
    {u"listeUtilisateurs.ConfirmationEMailX", &GestionnaireTraductionControleur_RS_ConfirmationEMailX},
    {u"listeUtilisateurs.EMailEnCoursDEnvoi", &GestionnaireTraductionControleur_RS_EMailEnCoursDEnvoi},
    {u"listeUtilisateurs.confirmationSuppressionUtil", &GestionnaireTraductionControleur_RS_ConfirmationSuppressionUtil},
    {u"listeUtilisateurs.confirmationSuppressionUtils", &GestionnaireTraductionControleur_RS_ConfirmationSuppressionUtils},
    {u"listeUtilisateurs.AccesConsoleImpossibleTitre", &GestionnaireTraductionControleur_RS_AccesConsoleImpossibleTitre},
    {u"listeUtilisateurs.AccesConsoleImpossibleEntete", &GestionnaireTraductionControleur_RS_AccesConsoleImpossibleEntete},
    {u"listeUtilisateurs.AccesConsoleImpossible_Admin", &GestionnaireTraductionControleur_RS_AccesConsoleImpossibleAdmin},
    {u"listeUtilisateurs.AccesConsoleImpossible_EMail", &GestionnaireTraductionControleur_RS_AccesConsoleImpossibleEMail},
    {u"listeUtilisateurs.EMailInvalide", &GestionnaireTraductionControleur_RS_EMailInvalide},
    {u"listeUtilisateurs.Utilisateur", &GestionnaireTraductionControleur_RS_Utilisateur},
    {u"listeUtilisateurs.HintUtilisateur", &GestionnaireTraductionControleur_RS_HintUtilisateur},
    {u"listeUtilisateurs.AdminBase", &GestionnaireTraductionControleur_RS_AdminBase},
    {u"listeUtilisateurs.HintAdminBase", &GestionnaireTraductionControleur_RS_HintAdminBase},
    {u"listeUtilisateurs.SuperAdministrateur", &GestionnaireTraductionControleur_RS_SuperAdministrateur},
    {u"listeUtilisateurs.HintSuperAdministrateur", &GestionnaireTraductionControleur_RS_HintSuperAdministrateur},
    {u"listeUtilisateurs.ConfiSuppressionDroitsSuperAdmin", &GestionnaireTraductionControleur_RS_ConfiSuppressionDroitsSuperAdmin},
};
// Texts of the assignment page and its windows. The table stops where an HTML text has to be
// added, which goes through another method than AjouterCles. DetailFenetreAffectation1 and 2 are
// two successive instructions: choose the users, then tick the profiles.
constexpr TChaineBlocTraductionHttp kClesAffectationProfils[] = {
    {u"affectationProfils.aucun", &GestionnaireTraductionControleur_RS_AffectationAucun},
    {u"affectationProfils.plannings", &GestionnaireTraductionControleur_RS_AffectationPlannings},
    {u"affectationProfils.AffectationDansProfils", &GestionnaireTraductionControleur_RS_AffectationDansProfils},
    {u"affectationProfils.nom", &GestionnaireTraductionControleur_RS_AffectationNom},
    {u"affectationProfils.IDConnexion", &GestionnaireTraductionControleur_RS_AffectationIDConnexion},
    {u"affectationProfils.AppliquerModele", &GestionnaireTraductionControleur_RS_AffectationAppliquerModele},
    {u"affectationProfils.CreerModele", &GestionnaireTraductionControleur_RS_AffectationCreerModele},
    {u"affectationProfils.modele", &GestionnaireTraductionControleur_RS_AffectationModele},
    {u"affectationProfils.modeles", &GestionnaireTraductionControleur_RS_AffectationModeles},
    {u"affectationProfils.configuration", &GestionnaireTraductionControleur_RS_AffectationConfiguration},
    {u"affectationProfils.nomModele", &GestionnaireTraductionControleur_RS_AffectationNomModele},
    {u"affectationProfils.TitreFenetreModele", &GestionnaireTraductionControleur_RS_AffectationTitreFenetreModele},
    {u"affectationProfils.Utilisateurs", &GestionnaireTraductionControleur_RS_AffectationUtilisateurs},
    {u"affectationProfils.RecupererProfils", &GestionnaireTraductionControleur_RS_AffectationRecupererProfils},
    {u"affectationProfils.TitreFenetreAffectaiton", &GestionnaireTraductionControleur_RS_AffectationTitreFenetre},
    {u"affectationProfils.DetailFenetreAffectation1", &GestionnaireTraductionControleur_RS_AffectationDetail1},
    {u"affectationProfils.DetailFenetreAffectation2", &GestionnaireTraductionControleur_RS_AffectationDetail2},
};
// Has two %s that are left unfilled, the user first and the profile second. A translation that
// swaps them would show the names in the wrong places if they are filled by position.
constexpr TChaineBlocTraductionHttp kClesAffectationRetrait[] = {
    {u"affectationProfils.confirmationRetraitUtil", &GestionnaireTraductionControleur_RS_ConfirmationRetraitUtil},
};
// Kept apart from the row above because the success message of the upload, joined from two
// strings, is added between them.
constexpr TChaineBlocTraductionHttp kClesUploadFormat[] = {
    {u"upload.formatReponseIncorrect", &GestionnaireTraductionControleur_RS_FormatReponseIncorrect},
};
// These keys share the prefix of the delegation page and are added after that page's nested block,
// by AjouterTraductionsDelegation.
constexpr TChaineBlocTraductionHttp kClesDelegation[] = {
    {u"pageParametresDeleguerLAuthentification.choixDelegationEspaces", &GestionnaireTraductionControleur_RS_ChoixDelegationEspaces},
    {u"pageParametresDeleguerLAuthentification.ML_Administratif", &GestionnaireTraductionControleur_RS_ModeLoginAdministratif},
    {u"pageParametresDeleguerLAuthentification.ExplicationsDelegation", &GestionnaireTraductionControleur_RS_ExplicationsDelegation},
    {u"pageParametresDeleguerLAuthentification.ExplicationActivationDelegation", &GestionnaireTraductionControleur_RS_ExplicationActivationDelegation},
};
// Title of the window whose message, "fenetreParametresCAS.msgDoDeriv", is added right after it;
// the message is joined from three strings and so cannot be a row.
constexpr TChaineBlocTraductionHttp kClesCASDerive[] = {
    {u"fenetreParametresCAS.titreDoDeriv", &GestionnaireTraductionControleur_RS_TitreDoDeriv},
};
// Settings of the CAS page itself, under another prefix than the title above: "pageParametrageCAS"
// and not "fenetreParametresCAS".
constexpr TChaineBlocTraductionHttp kClesCAS[] = {
    {u"pageParametrageCAS.urlClientCAS", &GestionnaireTraductionControleur_RS_UrlClientCAS},
    {u"pageParametrageCAS.autoriserAccesDirect", &GestionnaireTraductionControleur_RS_AutoriserAccesDirect},
    {u"pageParametrageCAS.labelArreterPublicationPourModifierParametres", &GestionnaireTraductionControleur_RS_ArreterPublicationPourModifier},
};
// The two choices that go with "autoriserAccesDirect": direct login at all times, or only when the
// CAS server gives no answer. They are added after the page's help text, hence a table of their
// own.
constexpr TChaineBlocTraductionHttp kClesCASDirect[] = {
    {u"pageParametrageCAS.DirectToutLeTemps", &GestionnaireTraductionControleur_RS_CasDirectToutLeTemps},
    {u"pageParametrageCAS.DirectPasDeReponse", &GestionnaireTraductionControleur_RS_CasDirectPasDeReponse},
};
// Captions of the password rules only. The minimum length and the state of each option are not in
// these texts, so a change of the rules' values needs no change here.
constexpr TChaineBlocTraductionHttp kClesParametresMotDePasse[] = {
    {u"paramMDP.titre", &GestionnaireTraductionControleur_RS_ParamMDPTitre},
    {u"paramMDP.TailleMinimum", &GestionnaireTraductionControleur_RS_ParamMDPTailleMinimum},
    {u"paramMDP.Caracteres", &GestionnaireTraductionControleur_RS_ParamMDPCaracteres},
    {u"paramMDP.MelangerLettresMinMaj", &GestionnaireTraductionControleur_RS_ParamMDPMelangerLettresMinMaj},
    {u"paramMDP.OptionCaractereLettre", &GestionnaireTraductionControleur_RS_ParamMDPOptionCaractereLettre},
    {u"paramMDP.OptionCaractereNumerique", &GestionnaireTraductionControleur_RS_ParamMDPOptionCaractereNumerique},
    {u"paramMDP.OptionCaractereSpecial", &GestionnaireTraductionControleur_RS_ParamMDPOptionCaractereSpecial},
};

}  // namespace

// Takes a span so that tables of different lengths share one loop: the length comes from the array
// itself, and a row added to a table needs no count to update. An empty span would add nothing.
// Texts are passed on without formatting, so a string whose placeholder must be filled here cannot
// go in a table and needs its own call with Format.
void TGestionnaireTraductionControleur::AjouterCles(std::span<const TChaineBlocTraductionHttp> ACles) {
  // The string address is dereferenced without a test, so a row must always give one. Loading
  // happens here and not when the tables are defined, which is what makes the text follow the
  // language in force during the build.
  for (const TChaineBlocTraductionHttp& cle : ACles) AjouterTraduction(cle.Clef, ChargerChaineRessource(*cle.Texte));
}

// Prefers the information given to this block and falls back to the process's. The fallback is not
// stored, so a later call asks for it again and may get another object; ConstruireTraductions
// therefore calls this once and keeps the result.
IPtr<IInformationApplication> TGestionnaireTraductionControleur::Information() const {
  return FInformationApplication ? FInformationApplication : GetInformationApplication();
}

// Runs from the shared blocks to the console's own pages, then to delegation, password rules and
// the optional link. The calls follow the order of the keys, which is why some tables have a
// single row. A new fixed text belongs in the table of its page; a joined or formatted one needs
// its own call at the right place.
void TGestionnaireTraductionControleur::ConstruireTraductions() {
  // Held for the whole method, so the product name, the title and the help link all come from the
  // same object.
  const IPtr<IInformationApplication> information = Information();
  // The title is used four times below, in two nested blocks and two formatted texts, whereas the
  // common block receives the product name instead.
  const String titre = information->Titre();

  // Each nested block is created here and handed over as a unique_ptr; this class keeps no pointer
  // to it and cannot change it afterwards.
  AjouterBloc(std::make_unique<TBlocTraductionHttpCommunes>(information->NomProduit()));
  AjouterBloc(std::make_unique<TBlocTraductionHttpAdminSecurite>());

  AjouterCles(kClesEntete);

  // Adds two keys per column, so columns 1 to 11 give 22 keys, from "listeUtilisateurs.libelle.1"
  // and "listeUtilisateurs.hint.1" to "listeUtilisateurs.libelle.11" and
  // "listeUtilisateurs.hint.11". The column number is part of the key, so renumbering the column
  // constants renames the keys.
  for (TypeColonneUtilisateur colonne = kPremiereColonneTraduite; colonne <= kDerniereColonneTraduite; ++colonne) {
    AjouterTraduction(Format(u"listeUtilisateurs.libelle.%d", colonne), TitreCourtColonneUtilisateur(colonne));
    // The hint is looked up with the same number as the caption, which keeps the two keys of a
    // column in step.
    AjouterTraduction(Format(u"listeUtilisateurs.hint.%d", colonne), ConseilColonneUtilisateur(colonne));
  }

  AjouterCles(kClesListeUtilisateurs);
  // Uses the same lookup as the numbered hints, but files the text under a word, so this key does
  // not change if the column's number does.
  AjouterTraduction(u"listeUtilisateurs.hint.utilisateurDesactive", ConseilColonneUtilisateur(ColUtilisateurDesactive));
  AjouterCles(kClesListeUtilisateursMotsDePasse);
  // Gives the heading "Suppression partielle !", an empty line made by the two breaks, the
  // question about the selection, then on the next line the reminder that the Superviseur user
  // cannot be deleted. Three separate strings let each sentence be translated without touching the
  // line breaks.
  AjouterTraduction(u"listeUtilisateurs.MessageSuppressionSPR",
                    ChargerChaineRessource(GestionnaireTraductionControleur_RS_SuppressionPartielle) +
                        kCRLFTraductionControleur + kCRLFTraductionControleur +
                        ChargerChaineRessource(GestionnaireTraductionControleur_RS_VoulezVousSupprimerSelection) +
                        kCRLFTraductionControleur +
                        ChargerChaineRessource(GestionnaireTraductionControleur_RS_SuperviseurNonSupprimable));
  AjouterCles(kClesListeUtilisateursEnvoi);

  AjouterCles(kClesAffectationProfils);
  // Adds a named HTML text and not a resource string, hence the separate method. Here the resource
  // has the same name as the last part of the key.
  AjouterTraductionRessourceHtml(u"affectationProfils.MFicheRecuperationUtilisateurs",
                                 u"MFicheRecuperationUtilisateurs");
  AjouterCles(kClesAffectationRetrait);
  // Two sentences on two lines: the file was received, then what was created from it. There is no
  // break after the second one.
  AjouterTraduction(u"upload.succesTransfert",
                    ChargerChaineRessource(GestionnaireTraductionControleur_RS_SuccesTransfert) +
                        kCRLFTraductionControleur +
                        ChargerChaineRessource(GestionnaireTraductionControleur_RS_SuccesTransfertProfils));
  AjouterCles(kClesUploadFormat);

  // Covers two of the six delegation blocks with the call below; the other four are nested
  // directly after them.
  AjouterTraductionsDelegation();
  AjouterTraductionsCAS();

  // The WS-Federation and SAML pages each have a pair of blocks: the first of each pair is given
  // the title for its texts, the second takes nothing.
  AjouterBloc(std::make_unique<TBlocTraductionHttp_AdminWsFedKX>(titre));
  AjouterBloc(std::make_unique<TBlocTraductionHttp_AdminServeurWsFed>());
  AjouterBloc(std::make_unique<TBlocTraductionHttp_AdminSamlKX>(titre));
  AjouterBloc(std::make_unique<TBlocTraductionHttp_AdminServeurSaml>());

  // The same text as the WS-Federation block's "wsfed.UrlPublique".
  AjouterTraduction(u"wsfed.WsFed_UrlPublique", Format(BlocsTraductionDelegation_RS_WsFedUrlPublique, titre));
  // Here %0:s stands for the first argument, the title. With a title of "Contrôleur" the text
  // would read "Autoriser l'authentification par le Contrôleur, sans interroger le serveur
  // Ws-Federation". This filling is why the string is not a row of a table.
  AjouterTraduction(u"wsfed.LoginDirectWsFed", Format(GestionnaireTraductionControleur_RS_LoginDirectWsFed, titre));

  AjouterCles(kClesParametresMotDePasse);

  // When the page does not have this file, the key is left out altogether rather than added with
  // an empty link, and neither the language code nor the address is worked out.
  if (FichierPresent(FListeFichiers, kFichierLienPolitiqueMotDePasse)) {
    // The language code is itself a resource string, so it is loaded in the same way as the texts
    // and the link matches the language they are written in.
    const String langue = ChargerChaineRessource(I_FichierVirtuelProjetHttp_RS_CodeLangue);
    AjouterTraduction(u"LienPolitiqueMotDePasse.UrlFAQMotDePasse",
                      GetUrlAideRenforcerSecurite(*information, langue, kContexteAideSecuriteConsoleControleur));
  }
}

// Nests the general block first, then adds the keys that belong to this console.
void TGestionnaireTraductionControleur::AjouterTraductionsDelegation() {
  AjouterBloc(std::make_unique<TBlocTraductionHttp_DelegationAuthentification>());
  AjouterCles(kClesDelegation);
}

// Alternates tables with single calls to keep the window's title next to its message, and the
// page's help text between its settings and the two choices of direct login.
void TGestionnaireTraductionControleur::AjouterTraductionsCAS() {
  AjouterBloc(std::make_unique<TBlocTraductionIntegrationENT>());
  AjouterCles(kClesCASDerive);
  // The three sentences become three lines, with a break between them and none at the end. They
  // are separate resource strings, so their order is fixed here and not by the translation.
  AjouterTraduction(u"fenetreParametresCAS.msgDoDeriv",
                    ChargerChaineRessource(GestionnaireTraductionControleur_RS_MsgDoDeriv1) + kCRLFTraductionControleur +
                        ChargerChaineRessource(GestionnaireTraductionControleur_RS_MsgDoDeriv2) +
                        kCRLFTraductionControleur + ChargerChaineRessource(GestionnaireTraductionControleur_RS_MsgDoDeriv3));
  AjouterCles(kClesCAS);
  // The key and the resource differ in name here: the key ends in "mFicheAuthentification", while
  // the text is looked up as "MFicheAuthentificationControleur". Renaming one does not require
  // renaming the other.
  AjouterTraductionRessourceHtml(u"pageParametrageCAS.mFicheAuthentification", u"MFicheAuthentificationControleur");
  AjouterCles(kClesCASDirect);
}

}  // namespace ql
