/*
 * Supplies the keys and texts of the console pages that set up delegated authentication by CAS,
 * WS-Federation and SAML. Constant tables pair each key with the address of a resource string, and
 * AjouterCles loads and adds them row by row. Texts that contain the application's name need
 * formatting, so the two settings blocks add them one at a time between the tables. Help pages
 * take a third route, AjouterTraductionRessourceHtml, which is given a key and the name of an HTML
 * text. The WS-Federation and SAML blocks follow the same pattern.
 */
#include "controller/web/traductions/BlocsTraductionDelegation.h"

#include "framework/base/Format.h"

namespace ql {

namespace {

// Rows hold the address of a resource string and not its text, so the table can be a compile-time
// constant while the text is loaded later. Nothing is formatted on the way: "Protocole %s" is
// added with its placeholder still in it.
constexpr TChaineBlocTraductionHttp kClesDelegationAuthentification[] = {
    {u"pageParametresDeleguerLAuthentification.gestionDelegation", &BlocsTraductionDelegation_RS_GestionDelegation},
    {u"pageParametresDeleguerLAuthentification.activerCAS", &BlocsTraductionDelegation_RS_ActiverCAS},
    {u"pageParametresDeleguerLAuthentification.activerWsFed", &BlocsTraductionDelegation_RS_ActiverWsFed},
    {u"pageParametresDeleguerLAuthentification.activerSaml", &BlocsTraductionDelegation_RS_ActiverSaml},
    {u"pageParametresDeleguerLAuthentification.activerDelegation", &BlocsTraductionDelegation_RS_ActiverDelegation},
    {u"pageParametresDeleguerLAuthentification.liste.espaces", &BlocsTraductionDelegation_RS_ListeEspaces},
    {u"pageParametresDeleguerLAuthentification.liste.delegation", &BlocsTraductionDelegation_RS_ListeDelegation},
    {u"pageParametresDeleguerLAuthentification.liste.CAS", &BlocsTraductionDelegation_RS_ListeCAS},
    {u"pageParametresDeleguerLAuthentification.liste.WsFed", &BlocsTraductionDelegation_RS_ListeWsFed},
    {u"pageParametresDeleguerLAuthentification.liste.EduConnect", &BlocsTraductionDelegation_RS_ListeEduConnect},
    {u"pageParametresDeleguerLAuthentification.liste.SAML", &BlocsTraductionDelegation_RS_ListeSAML},
    {u"pageParametresDeleguerLAuthentification.liste.Aucune", &BlocsTraductionDelegation_RS_ListeAucune},
    {u"pageParametresDeleguerLAuthentification.Actif", &BlocsTraductionDelegation_RS_Actif},
    {u"pageParametresDeleguerLAuthentification.NomParametres", &BlocsTraductionDelegation_RS_NomParametres},
    {u"pageParametresDeleguerLAuthentification.OperationImpossibleServeurActif", &BlocsTraductionDelegation_RS_OperationImpossibleServeurActif},
    {u"pageParametresDeleguerLAuthentification.Protocole_S", &BlocsTraductionDelegation_RS_Protocole_S},
    {u"pageParametresDeleguerLAuthentification.ConfirmationSuppressionParametres_S", &BlocsTraductionDelegation_RS_ConfirmationSuppressionParametres_S},
    {u"pageParametresDeleguerLAuthentification.NomDeLaDelegation", &BlocsTraductionDelegation_RS_NomDeLaDelegation},
};
// Two key prefixes share this table: "pageParametrageCAS" for the page and "fenetreParametresCAS"
// for its settings window. The digit ending a "combo1ereConnexion" key is part of the key and not
// a row position: 0, 2 and 3 exist, 1 does not. The text of "titreCorrespondances" keeps its "%s".
constexpr TChaineBlocTraductionHttp kClesIntegrationENT[] = {
    {u"pageParametrageCAS.urlServeurCAS", &BlocsTraductionDelegation_RS_UrlServeurCAS},
    {u"pageParametrageCAS.urlAuthServeurCAS", &BlocsTraductionDelegation_RS_UrlAuthServeurCAS},
    {u"pageParametrageCAS.urlValidationServeurCAS", &BlocsTraductionDelegation_RS_UrlValidationServeurCAS},
    {u"pageParametrageCAS.lienAuth", &BlocsTraductionDelegation_RS_LienAuth},
    {u"pageParametrageCAS.lienValid", &BlocsTraductionDelegation_RS_LienValid},
    {u"pageParametrageCAS.lienComplet", &BlocsTraductionDelegation_RS_LienComplet},
    {u"pageParametrageCAS.adressesDifferentes", &BlocsTraductionDelegation_RS_AdressesDifferentes},
    {u"pageParametrageCAS.btnParametres", &BlocsTraductionDelegation_RS_BtnParametres},
    {u"pageParametrageCAS.hintBtnParametres", &BlocsTraductionDelegation_RS_HintBtnParametres},
    {u"pageParametrageCAS.titreFenetreParametresCAS", &BlocsTraductionDelegation_RS_TitreFenetreParametresCAS},
    {u"pageParametrageCAS.annuler", &BlocsTraductionDelegation_RS_Annuler},
    {u"pageParametrageCAS.valider", &BlocsTraductionDelegation_RS_Valider},
    {u"fenetreParametresCAS.lblGroupBoxIdCommun", &BlocsTraductionDelegation_RS_IdCommun},
    {u"fenetreParametresCAS.idSubject", &BlocsTraductionDelegation_RS_IdSubject},
    {u"fenetreParametresCAS.idAttribut", &BlocsTraductionDelegation_RS_IdAttribut},
    {u"fenetreParametresCAS.lblGroupBoxPremiereConnexion", &BlocsTraductionDelegation_RS_PremiereConnexion},
    {u"fenetreParametresCAS.combo1ereConnexion0", &BlocsTraductionDelegation_RS_PremiereConnexionIdentite},
    {u"fenetreParametresCAS.combo1ereConnexion2", &BlocsTraductionDelegation_RS_PremiereConnexionDoubleAuthentification},
    {u"fenetreParametresCAS.combo1ereConnexion3", &BlocsTraductionDelegation_RS_PremiereConnexionIdentifiantCAS},
    {u"fenetreParametresCAS.titreAttributsCAS", &BlocsTraductionDelegation_RS_TitreAttributsCAS},
    {u"fenetreParametresCAS.attributCAS.AUC_Categories", &BlocsTraductionDelegation_RS_AttributCategories},
    {u"fenetreParametresCAS.attributCAS.AUC_Nom", &BlocsTraductionDelegation_RS_AttributNom},
    {u"fenetreParametresCAS.attributCAS.AUC_Prenom", &BlocsTraductionDelegation_RS_AttributPrenom},
    {u"fenetreParametresCAS.attributCAS.AUC_DateNaissance", &BlocsTraductionDelegation_RS_AttributDateNaissance},
    {u"fenetreParametresCAS.attributCAS.AUC_CodePostal", &BlocsTraductionDelegation_RS_AttributCodePostal},
    {u"fenetreParametresCAS.titreCorrespondances", &BlocsTraductionDelegation_RS_TitreCorrespondances},
    {u"fenetreParametresCAS.lblRefuser", &BlocsTraductionDelegation_RS_Refuser},
};
// Kept apart from the contact and attribute rows because ConstruireTraductions adds a formatted
// key after this table and another after the next one.
constexpr TChaineBlocTraductionHttp kClesWsFedParametres[] = {
    {u"wsfed.Parametres", &BlocsTraductionDelegation_RS_WsFedParametres},
    {u"wsfed.UrlServeurWsFed", &BlocsTraductionDelegation_RS_WsFedUrlServeur},
};
// The two messages about contacting the server, for a failure and for an attempt in progress. They
// hold no placeholder, so they need no formatting.
constexpr TChaineBlocTraductionHttp kClesWsFedContact[] = {
    {u"wsfed.ErreurContactServeur", &BlocsTraductionDelegation_RS_WsFedErreurContactServeur},
    {u"wsfed.ContactServeurEnCours", &BlocsTraductionDelegation_RS_WsFedContactServeurEnCours},
};
// The two keys ending in "_S" carry a placeholder that is left unfilled here, "%0:s" in one text
// and "%s" in the other. A translation that drops it leaves no place for the attribute's name.
constexpr TChaineBlocTraductionHttp kClesWsFedAttributs[] = {
    {u"wsfed.EspaceInvite", &BlocsTraductionDelegation_RS_WsFedEspaceInvite},
    {u"wsfed.IdentifiantUnique", &BlocsTraductionDelegation_RS_WsFedIdentifiantUnique},
    {u"wsfed.Nom", &BlocsTraductionDelegation_RS_WsFedNom},
    {u"wsfed.Prenom", &BlocsTraductionDelegation_RS_WsFedPrenom},
    {u"wsfed.DateDeNaissance", &BlocsTraductionDelegation_RS_WsFedDateDeNaissance},
    {u"wsfed.CodePostal", &BlocsTraductionDelegation_RS_WsFedCodePostal},
    {u"wsfed.RechercheParIdentite", &BlocsTraductionDelegation_RS_WsFedRechercheParIdentite},
    {u"wsfed.NePasLireCetAttribut", &BlocsTraductionDelegation_RS_WsFedNePasLireCetAttribut},
    {u"wsfed.ChoixRevedication_S", &BlocsTraductionDelegation_RS_WsFedChoixRevendication_S},
    {u"wsfed.Groupe", &BlocsTraductionDelegation_RS_WsFedGroupe},
    {u"wsfed.Groupes_S", &BlocsTraductionDelegation_RS_WsFedGroupes_S},
    {u"wsfed.GroupeProfesseurs", &BlocsTraductionDelegation_RS_WsFedGroupeProfesseurs},
    {u"wsfed.GroupeEleves", &BlocsTraductionDelegation_RS_WsFedGroupeEleves},
    {u"wsfed.GroupeParents", &BlocsTraductionDelegation_RS_WsFedGroupeParents},
    {u"wsfed.GroupeSecretariats", &BlocsTraductionDelegation_RS_WsFedGroupeSecretariats},
    {u"wsfed.GroupeAppariteurs", &BlocsTraductionDelegation_RS_WsFedGroupeAppariteurs},
    {u"wsfed.GroupeEntreprises", &BlocsTraductionDelegation_RS_WsFedGroupeEntreprises},
};
// Written by the server block although the prefix is the same "wsfed." as in the settings tables.
// A new key must differ from those of both blocks, or one key would be given two texts.
constexpr TChaineBlocTraductionHttp kClesServeurWsFed[] = {
    {u"wsfed.DirectToutLeTemps", &BlocsTraductionDelegation_RS_WsFedDirectToutLeTemps},
    {u"wsfed.DirectPasDeReponse", &BlocsTraductionDelegation_RS_WsFedDirectPasDeReponse},
    {u"wsfed.TelechargerMetadata", &BlocsTraductionDelegation_RS_WsFedTelechargerMetadata},
};
// SAML counterpart of kClesWsFedParametres, again separate so that the formatted public URL text
// can follow it.
constexpr TChaineBlocTraductionHttp kClesSamlParametres[] = {
    {u"saml.Parametres", &BlocsTraductionDelegation_RS_SamlParametres},
    {u"saml.UrlServeurSaml", &BlocsTraductionDelegation_RS_SamlUrlServeur},
};
constexpr TChaineBlocTraductionHttp kClesSamlContact[] = {
    {u"saml.ErreurContactServeur", &BlocsTraductionDelegation_RS_SamlErreurContactServeur},
    {u"saml.ContactServeurEnCours", &BlocsTraductionDelegation_RS_SamlContactServeurEnCours},
};
// Much shorter than the WS-Federation table: there are no rows for name, first name, birth date,
// postcode or groups, so a SAML page cannot find those labels under "saml." keys.
constexpr TChaineBlocTraductionHttp kClesSamlAttributs[] = {
    {u"saml.EspaceInvite", &BlocsTraductionDelegation_RS_SamlEspaceInvite},
    {u"saml.IdentifiantUnique", &BlocsTraductionDelegation_RS_SamlIdentifiantUnique},
};
// The first two rows are the choices for when direct login is allowed; the label that introduces
// them, "saml.LoginDirect", is written by the settings block.
constexpr TChaineBlocTraductionHttp kClesServeurSaml[] = {
    {u"saml.DirectToutLeTemps", &BlocsTraductionDelegation_RS_SamlDirectToutLeTemps},
    {u"saml.DirectPasDeReponse", &BlocsTraductionDelegation_RS_SamlDirectPasDeReponse},
    {u"saml.TelechargerMetadata", &BlocsTraductionDelegation_RS_SamlTelechargerMetadata},
};

}  // namespace

// The span takes its length from the array passed, so a table can grow without a count to update.
// Each row's Texte is dereferenced without a test and must point to a resource string. For the row
// "wsfed.Nom", the text loaded is "Nom" unless a translation replaces it. An empty span adds
// nothing.
void TBlocTraductionDelegationHttp::AjouterCles(std::span<const TChaineBlocTraductionHttp> ACles) {
  for (const TChaineBlocTraductionHttp& cle : ACles) AjouterTraduction(cle.Clef, ChargerChaineRessource(*cle.Texte));
}

void TBlocTraductionHttp_DelegationAuthentification::ConstruireTraductions() {
  AjouterCles(kClesDelegationAuthentification);
}

void TBlocTraductionIntegrationENT::ConstruireTraductions() {
  AjouterCles(kClesIntegrationENT);
}

void TBlocTraductionHttp_AdminWsFedKX::ConstruireTraductions() {
  AjouterCles(kClesWsFedParametres);
  // With FNomApplication equal to "Demo", "URL de %0:s pour le serveur Ws-Federation :" becomes
  // "URL de Demo pour le serveur Ws-Federation :". The table route would leave "%0:s" in the text.
  AjouterTraduction(u"wsfed.UrlPublique", Format(BlocsTraductionDelegation_RS_WsFedUrlPublique, FNomApplication));
  AjouterCles(kClesWsFedContact);
  // This text uses "%s" where the previous one uses "%0:s"; each takes the single argument given.
  AjouterTraduction(u"wsfed.LoginDirect", Format(BlocsTraductionDelegation_RS_WsFedLoginDirect, FNomApplication));
  AjouterCles(kClesWsFedAttributs);
  // The first argument is the key given to the page, the second the name of the HTML text. They
  // differ here ("WsFed" against "Adfs"), so renaming one does not call for renaming the other.
  AjouterTraductionRessourceHtml(u"wsfed.MFicheUrlServeurWsFed", u"MFicheUrlServeurAdfs");
  AjouterTraductionRessourceHtml(u"wsfed.MFicheAuthentificationWsFed", u"MFicheAuthentificationControleurAdfs");
}

void TBlocTraductionHttp_AdminServeurWsFed::ConstruireTraductions() {
  // The resource name again ends in "Adfs" while the key ends in "WsFed".
  AjouterTraductionRessourceHtml(u"wsfed.MFicheTelechargerMetadataWsFed", u"MFicheTelechargerMetadataAdfs");
  AjouterCles(kClesServeurWsFed);
}

void TBlocTraductionHttp_AdminSamlKX::ConstruireTraductions() {
  AjouterCles(kClesSamlParametres);
  // Formatted for the same reason as the WS-Federation text: the resource has a "%0:s" to be
  // replaced by the application's name.
  AjouterTraduction(u"saml.UrlPublique", Format(BlocsTraductionDelegation_RS_SamlUrlPublique, FNomApplication));
  AjouterCles(kClesSamlContact);
  AjouterTraduction(u"saml.LoginDirect", Format(BlocsTraductionDelegation_RS_SamlLoginDirect, FNomApplication));
  AjouterCles(kClesSamlAttributs);
  AjouterTraductionRessourceHtml(u"saml.MFicheUrlServeurSaml", u"MFicheUrlServeurSaml");
  // The key does not mirror its WS-Federation counterpart: here it ends in "MFicheLoginDirect",
  // there in "MFicheAuthentificationWsFed". Copying a key from one protocol to the other by
  // changing the prefix would therefore miss it.
  AjouterTraductionRessourceHtml(u"saml.MFicheLoginDirect", u"MFicheAuthentificationControleurSaml");
}

void TBlocTraductionHttp_AdminServeurSaml::ConstruireTraductions() {
  // Key and resource share the same name here, apart from the "saml." prefix.
  AjouterTraductionRessourceHtml(u"saml.MFicheTelechargerMetadataSaml", u"MFicheTelechargerMetadataSaml");
  AjouterCles(kClesServeurSaml);
}

}  // namespace ql
