// The translation blocks of the authentication-delegation pages of the
// controller's browser console: the list of delegations, the CAS page, and
// the WS-Federation and SAML pages (each in two blocks: the settings and the
// server's metadata). The controller's root block nests them; each writes
// its keys for every page.
//
// The help keys ("wsfed.MFiche...", "saml.MFiche...") are HTML texts of the
// language module and are written only when it supplies them.
#pragma once

#include <span>
#include <utility>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "web/traductions/BlocTraductionHttpCommunes.h"
#include "web/traductions/TraductionHttp.h"

namespace ql {

// Default French texts, reached from the tables by address, so renaming a constant means changing
// its row too. Four texts are formatted with the application's name before they are added: the
// UrlPublique and LoginDirect texts of both protocols. The other texts with a placeholder are
// added as they stand. The "_S" suffix does not mark them all: ActiverDelegation contains "%0:s"
// and TitreCorrespondances "%s" without it. Some wordings are defined more than once, such as
// "Nom" for CAS and for WS-Federation, so a change to one leaves the other as it was.
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_GestionDelegation, u"Gestion des délégations de l'authentification")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_ActiverCAS, u"Activer la délégation CAS")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_ActiverWsFed, u"Activer la délégation Ws-Federation")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_ActiverSaml, u"Activer la délégation SAML2")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_ActiverDelegation, u"Définir une délégation %0:s")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_ListeEspaces, u"Espaces")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_ListeDelegation, u"Délégation")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_ListeCAS, u"Cas")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_ListeWsFed, u"Ws-Federation")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_ListeEduConnect, u"EduConnect")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_ListeSAML, u"SAML2")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_ListeAucune, u"Aucune")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_Actif, u"Actif")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_NomParametres, u"Nom des paramètres")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_OperationImpossibleServeurActif, u"Opération impossible tant que le contrôleur est en service.")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_Protocole_S, u"Protocole %s")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_ConfirmationSuppressionParametres_S, u"Confirmez-vous la suppression des paramètres \"%s\" ?")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_NomDeLaDelegation, u"Nom de la délégation")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_UrlServeurCAS, u"URL du serveur CAS :")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_UrlAuthServeurCAS, u"URL d'authentification du serveur CAS :")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_UrlValidationServeurCAS, u"URL de validation du serveur CAS :")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_LienAuth, u"Lien d'authentification")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_LienValid, u"Lien de validation")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_LienComplet, u"Lien complet")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_AdressesDifferentes, u"Adresses d'authentification et de validation différentes")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_BtnParametres, u"Paramètres")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_HintBtnParametres, u"Modifier les paramètres avancés de l'authentification CAS")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_TitreFenetreParametresCAS, u"Paramètres de l'authentification CAS")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_Annuler, u"Annuler")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_Valider, u"Valider")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_IdCommun, u"Définition de l'identifiant commun à CAS et VELMORA")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_IdSubject, u"Identifiant transmis par le serveur CAS")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_IdAttribut, u"Attribut transmis par le serveur CAS :")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_PremiereConnexion, u"Reconnaissance de l'utilisateur à sa première connexion")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_PremiereConnexionIdentite, u"Avec l'identité de l'utilisateur")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_PremiereConnexionDoubleAuthentification, u"Par double authentification")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_PremiereConnexionIdentifiantCAS, u"Avec l'identifiant CAS renseigné dans VELMORA")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_TitreAttributsCAS, u"Attributs transmis par le serveur CAS")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_AttributCategories, u"Catégories")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_AttributNom, u"Nom")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_AttributPrenom, u"Prénom")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_AttributDateNaissance, u"Date de naissance")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_AttributCodePostal, u"Code postal")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_TitreCorrespondances, u"Correspondances des valeurs de l'attribut \"%s\"")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_Refuser, u"Refuser la connexion pour les autres valeurs")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedUrlPublique, u"URL de %0:s pour le serveur Ws-Federation :")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedLoginDirect, u"Autoriser l'authentification directe par %s (sans interroger le serveur Ws-Federation) à l'URL :")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedParametres, u"Paramètres Ws-Federation")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedUrlServeur, u"URL des métadonnées du serveur Ws-Federation :")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedErreurContactServeur, u"Le serveur Ws-Federation n'a pas pu être contacté.")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedContactServeurEnCours, u"Contact du serveur Ws-Federation en cours...")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedEspaceInvite, u"Espace invité")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedIdentifiantUnique, u"Identifiant unique")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedNom, u"Nom")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedPrenom, u"Prénom")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedDateDeNaissance, u"Date de naissance")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedCodePostal, u"Code postal")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedRechercheParIdentite, u"Rechercher l'utilisateur par son identité à sa première connexion")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedNePasLireCetAttribut, u"Ne pas lire cet attribut")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedChoixRevendication_S, u"Choix de la revendication pour l'attribut : %0:s")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedGroupe, u"Groupe")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedGroupes_S, u"Personnalisation des valeurs de l'attribut %s")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedGroupeProfesseurs, u"Professeurs")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedGroupeEleves, u"Élèves")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedGroupeParents, u"Parents")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedGroupeSecretariats, u"Secrétariats")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedGroupeAppariteurs, u"Appariteurs")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedGroupeEntreprises, u"Entreprises")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedDirectToutLeTemps, u"Tout le temps")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedDirectPasDeReponse, u"Seulement quand le serveur Ws-Federation ne répond pas")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_WsFedTelechargerMetadata, u"Télécharger les métadonnées")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_SamlUrlPublique, u"URL de %0:s pour le serveur Saml :")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_SamlLoginDirect, u"Autoriser l'authentification directe par %s (sans interroger le serveur Saml) à l'URL :")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_SamlParametres, u"Paramètres SAML2")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_SamlUrlServeur, u"URL des métadonnées du serveur Saml :")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_SamlErreurContactServeur, u"Le serveur Saml n'a pas pu être contacté.")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_SamlContactServeurEnCours, u"Contact du serveur Saml en cours...")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_SamlEspaceInvite, u"Espace invité")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_SamlIdentifiantUnique, u"Identifiant unique")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_SamlDirectToutLeTemps, u"Tout le temps")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_SamlDirectPasDeReponse, u"Seulement quand le serveur Saml ne répond pas")
QL_RESOURCESTRING(BlocsTraductionDelegation_RS_SamlTelechargerMetadata, u"Télécharger les métadonnées")

// What the six blocks share: writing a table of keys.
class TBlocTraductionDelegationHttp : public TBlocTraductionHttp {
 protected:
  // Each row's key with its resource string's current text.
  void AjouterCles(std::span<const TChaineBlocTraductionHttp> ACles);
};

// The list of delegations and their activation.
class TBlocTraductionHttp_DelegationAuthentification final : public TBlocTraductionDelegationHttp {
 protected:
  // Adds a single table, with no formatting and no help text. Labels for the delegation kinds in
  // the list, "EduConnect" and "Aucune" included, come from here and not from the blocks of each
  // protocol, so a new kind needs its list label in this block's table.
  void ConstruireTraductions() override;
};

// The CAS page and its settings window.
class TBlocTraductionIntegrationENT final : public TBlocTraductionDelegationHttp {
 protected:
  // One table serves both the page and its settings window, so both are filled by the same call.
  // No application name is passed in: the texts that name the product have it written in the
  // resource string, unlike the WS-Federation and SAML texts, which receive it when formatted.
  void ConstruireTraductions() override;
};

// The WS-Federation settings; ANomApplication is put in the texts that name
// the application.
class TBlocTraductionHttp_AdminWsFedKX final : public TBlocTraductionDelegationHttp {
 public:
  // The name is taken by value and moved into the field, so a caller that passes a temporary
  // avoids a second copy. Being explicit, the constructor does not let a plain String turn into a
  // block unnoticed. The name is not checked: an empty one leaves a gap in the two formatted
  // texts.
  explicit TBlocTraductionHttp_AdminWsFedKX(String ANomApplication) : FNomApplication(std::move(ANomApplication)) {}

 protected:
  // Adds three tables with a formatted text after the first and after the second, then two help
  // texts. The direct login label is written here, but the choices that go with it come from
  // TBlocTraductionHttp_AdminServeurWsFed, so a page showing both needs the two blocks.
  void ConstruireTraductions() override;

 private:
  // Set by the constructor and read each time the translations are built, for "wsfed.UrlPublique"
  // and "wsfed.LoginDirect". No setter exists, so another name needs another block.
  String FNomApplication;
};

// The WS-Federation server's metadata and direct login.
class TBlocTraductionHttp_AdminServeurWsFed final : public TBlocTraductionDelegationHttp {
 protected:
  // Adds the help text on downloading the metadata, then the download label and the two direct
  // login choices. None of these texts contains the application's name, which is why this block
  // has no constructor parameter while the settings block has one.
  void ConstruireTraductions() override;
};

// The SAML settings; ANomApplication as for WS-Federation.
class TBlocTraductionHttp_AdminSamlKX final : public TBlocTraductionDelegationHttp {
 public:
  // Works as the WS-Federation constructor does, but each block keeps its own copy of the name.
  // Two blocks built with different names would show different names on their pages, so the code
  // that creates them has to pass the same one.
  explicit TBlocTraductionHttp_AdminSamlKX(String ANomApplication) : FNomApplication(std::move(ANomApplication)) {}

 protected:
  // Follows the order of the WS-Federation settings: parameters, public URL, contact messages,
  // direct login, attributes, help texts. A text with a new placeholder for the name has to be
  // added here through Format, because a table row would show the placeholder as it is.
  void ConstruireTraductions() override;

 private:
  // Used for "saml.UrlPublique" and "saml.LoginDirect" only; the other SAML texts do not depend on
  // it. It is owned by the block, so the caller's string need not outlive the constructor call.
  String FNomApplication;
};

// The SAML server's metadata and direct login.
class TBlocTraductionHttp_AdminServeurSaml final : public TBlocTraductionDelegationHttp {
 protected:
  // Its keys start with "saml." like those of the settings block, so the two sets must stay
  // distinct. The choice "Seulement quand le serveur Saml ne répond pas" has the protocol's name
  // in the text itself, so the WS-Federation string cannot be reused for it.
  void ConstruireTraductions() override;
};

}  // namespace ql
