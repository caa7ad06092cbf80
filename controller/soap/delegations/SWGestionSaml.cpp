/*
 * Reads, creates and edits SAML delegation configurations for the SOAP client, and tries out a
 * metadata address without storing anything. A configuration is fetched from the holder by GUID
 * and seen through two interfaces: the SAML one for its own fields, the common one for its name
 * and guest access. Creation fills a new configuration and then adds it to the holder; editing
 * changes the one found and then passes it back. The trial of an address goes from the fetcher to
 * the metadata interpreter. Returned records are released from their unique_ptr, so the caller
 * owns them.
 */
#include "controller/soap/delegations/SWGestionSaml.h"

#include <memory>
#include <vector>

#include "controller/delegation/saml/InterpreteurMetadataSaml.h"
#include "controller/servicesdistants/console/ServiceASGestionDelegationsAuthentifications.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/internet/Type_UrlDecomposee.h"
#include "framework/texte/Chaine.h"
#include "security/delegation/I_ParametresDelegationAuthentificationSaml.h"
#include "web/http/soap/RegistresSoap.h"

namespace ql {

// The port is served over SOAP only, never through a generated
// implementation of the invocation layer: the declaration links to nothing
// generated.
QL_SERVICE_INVOCABLE_DECLARATION(ISWGestionSaml)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ISWGestionSaml)
bool QlEnregistrerInterfaceGeneree(const ISWGestionSaml*) { return false; }

namespace {

using sw_delegations::TArrayOfClaimsSaml;
using sw_delegations::TClaimSaml;
using sw_delegations::TParametresSaml;
using sw_delegations::TResultatInterrogationMetadataSaml;
using sw_delegations::TypeStatutContactServeurSamlSvcW;

// Nil both when the holder has no SAML configuration under AId and when the one it has does not
// offer the SAML interface. Callers test the pointer, so the result of Supports is discarded.
IPtr<IParametresDelegationAuthentificationSaml> ParametresSaml(IGestionDelegationDAuthentification& AGestion,
                                                               const TGUID& AId) {
  IPtr<IParametresDelegationAuthentificationSaml> saml;
  if (const IPtr<IParametresDelegationAuthentification> parametres = AGestion.GetParametres(daSAML, AId))
    static_cast<void>(Supports<IParametresDelegationAuthentificationSaml>(parametres, saml));
  return saml;
}

// Both writing operations call this first, so a request without its record raises an exception
// naming the parameter before the holder is touched.
const TParametresSaml& RequisSaml(const TParametresSaml* AParametres) {
  if (AParametres == nullptr) throw Exception(Format(RegistresSoap_RS_ParametreAbsent_S, String(u"AParametres")));
  return *AParametres;
}

TArrayOfClaimsSaml ClaimsEnSoap(const std::vector<TypeClaim>& AClaims) {
  TArrayOfClaimsSaml claims;
  for (const TypeClaim& claim : AClaims) {
    auto item = std::make_unique<TClaimSaml>();
    item->Uri = claim.Uri;
    item->Description = claim.Description;
    claims.push_back(std::move(item));
  }
  return claims;
}

// The editable fields, the metadata address only when it changes (a new
// address starts the configuration's check).
void EcrireParametresSaml(IParametresDelegationAuthentificationSaml& ASaml, const TParametresSaml& AParametres) {
  if (ASaml.GetUrlMetadataServeur() != AParametres.UrlMetadataServeur)
    ASaml.SetUrlMetadataServeur(AParametres.UrlMetadataServeur);
  ASaml.SetLoginDirect(AParametres.AccesDirectAuxEspaces);
  ASaml.SetLoginDirectToutLeTemps(AParametres.AccesDirectToutLeTemps);
  ASaml.SetLoginDirectPasDeReponse(AParametres.AccesDirectPasDeReponse);
  ASaml.SetIdentifiantUnique(AParametres.IdentifiantUnique);
}

}  // namespace

String UrlFederationMetadata(StringView AUrlPublique) {
  if (AUrlPublique.empty()) return {};
  TypeUrlDecomposee url{AUrlPublique};
  String chemin;
  // A path such as "/a//b/" yields empty pieces around its slashes. Skipping them and putting one
  // slash before each remaining piece gives
  // "/a/b/FederationMetadata/2007-06/FederationMetadata.xml", whether or not the address ended
  // with a slash.
  std::vector<String> morceaux = DecouperChaine(url.ParamUrl, u"/");
  for (const char16_t* morceau : {u"FederationMetadata", u"2007-06", u"FederationMetadata.xml"}) morceaux.emplace_back(morceau);
  for (const String& morceau : morceaux)
    if (!morceau.empty()) chemin += u"/" + morceau;
  url.ParamUrl = chemin;
  return url.GetUrlComplete();
}

void TSWHttpGestionSaml::AffecterClassVar(const TDictionnaireExtensions& AExtensions,
                                          TComposantsServicesSoap& AComposants) {
  DefinirClassVar(AComposants, {ComposantOptionnel<IGestionDelegationDAuthentification>(AExtensions),
                                ComposantOptionnel<IAuxSWGestionSaml>(AExtensions),
                                ComposantOptionnel<IVerificateurMetadata>(AExtensions)});
}

TParametresSaml* TSWHttpGestionSaml::GetParametresSaml(const String& AIdParametres) {
  // Parsed before any component is looked up, so a malformed identifier raises EConvertError even
  // on a server without the components.
  const TGUID id = TGUID::DepuisTexte(AIdParametres);
  IAuxSWGestionSaml& aux = ComposantOuActionNonSupportee(Composants().AuxSWGestionSaml);
  auto resultat = std::make_unique<TParametresSaml>();
  if (const IPtr<IParametresDelegationAuthentificationSaml> saml = ParametresSaml(ComposantOuActionNonSupportee(Composants().GestionDelegation), id)) {
    resultat->UrlMetadataServeur = saml->GetUrlMetadataServeur();
    resultat->RevendicationsDisponibles = ClaimsEnSoap(saml->GetClaims());
    resultat->IdentifiantUnique = saml->GetIdentifiantUnique();
    resultat->AccesDirectAuxEspaces = saml->GetLoginDirect();
    resultat->AccesDirectToutLeTemps = saml->GetLoginDirectToutLeTemps();
    resultat->AccesDirectPasDeReponse = saml->GetLoginDirectPasDeReponse();
    IPtr<IParametresDelegationAuthentification> commun;
    if (Supports<IParametresDelegationAuthentification>(saml, commun))
      resultat->AccesInviteSansSaml = commun->GetAccesInviteSansDelegation();
    resultat->UrlLogin = saml->GetUrlLogin();
  }
  // These are filled even when no configuration was found: the first two do not depend on the
  // identifier, and the third is asked for with the identifier as received.
  resultat->URLAccesDirect = aux.GetUrlAccesDirect();
  resultat->URLAccesInviteSansSaml = aux.GetUrlAccesInvite();
  resultat->UrlPublique = aux.GetUrlPubliqueParametres(id);
  return resultat.release();
}

// Prepares the record for a configuration that does not exist yet: the two access addresses only,
// with no public address because there is no identifier to ask for it with. Nothing is stored.
TParametresSaml* TSWHttpGestionSaml::InitialiserParametresSamlPourCreation() {
  IAuxSWGestionSaml& aux = ComposantOuActionNonSupportee(Composants().AuxSWGestionSaml);
  auto resultat = std::make_unique<TParametresSaml>();
  resultat->URLAccesDirect = aux.GetUrlAccesDirect();
  resultat->URLAccesInviteSansSaml = aux.GetUrlAccesInvite();
  return resultat.release();
}

String TSWHttpGestionSaml::CreerParametresSaml(const String& ANom, TParametresSaml* AParametres) {
  const TParametresSaml& valeurs = RequisSaml(AParametres);
  IGestionDelegationDAuthentification& gestion = ComposantOuActionNonSupportee(Composants().GestionDelegation);
  const IPtr<IParametresDelegationAuthentification> parametres = gestion.CreerParametres(
      daSAML, CreerGUID(), ANom, kIdSourceIdentifiantDefautSAML, gestion.GetUrlPubliqueModele(daSAML));
  // The configuration is filled before AjouterParametres receives it, so the holder is not given a
  // half-written one. The identifier returned to the client is the one AjouterParametres gives
  // back.
  IPtr<IParametresDelegationAuthentificationSaml> saml;
  if (Supports<IParametresDelegationAuthentificationSaml>(parametres, saml)) EcrireParametresSaml(*saml, valeurs);
  return gestion.AjouterParametres(parametres, false).EnTexte();
}

void TSWHttpGestionSaml::SetParametresSaml(const String& AIdParametres, const String& ANom,
                                           TParametresSaml* AParametres) {
  const TParametresSaml& valeurs = RequisSaml(AParametres);
  IGestionDelegationDAuthentification& gestion = ComposantOuActionNonSupportee(Composants().GestionDelegation);
  const IPtr<IParametresDelegationAuthentificationSaml> saml = ParametresSaml(gestion, TGUID::DepuisTexte(AIdParametres));
  IPtr<IParametresDelegationAuthentification> parametres;
  if (!saml || !Supports<IParametresDelegationAuthentification>(saml, parametres)) return;
  parametres->SetNom(ANom);
  EcrireParametresSaml(*saml, valeurs);
  // Handed back only after the name and the fields are written, so the holder receives the whole
  // edit in one call.
  gestion.SetParametresDelegation(parametres);
}

String TSWHttpGestionSaml::GetUrlFederationMetataClientSaml(const String& AIdParametres) {
  return UrlFederationMetadata(ComposantOuActionNonSupportee(Composants().AuxSWGestionSaml).GetUrlPubliqueParametres(TGUID::DepuisTexte(AIdParametres)));
}

TypeStatutContactServeurSamlSvcW TSWHttpGestionSaml::GetServeurSamlContacte(const String& AIdParametres) {
  const IPtr<IParametresDelegationAuthentificationSaml> saml =
      ParametresSaml(ComposantOuActionNonSupportee(Composants().GestionDelegation), TGUID::DepuisTexte(AIdParametres));
  // The cast relies on both status enumerations having the same ordinals; Scs_Inconnu is the
  // answer when there is no such configuration.
  return saml ? static_cast<TypeStatutContactServeurSamlSvcW>(saml->GetStatutMetadata()) : sw_delegations::Scs_Inconnu;
}

TResultatInterrogationMetadataSaml* TSWHttpGestionSaml::VerifierAdresseMetadataSaml(const String& /*AIdParametres*/,
                                                                                     const String& AAdresseMetadata) {
  auto resultat = std::make_unique<TResultatInterrogationMetadataSaml>();
  resultat->StatutContactServeur = sw_delegations::Scs_EnCours;
  // Created up front so that the record is there, though empty, in the pending and error answers
  // too.
  resultat->Parametres = std::make_unique<TParametresSaml>();
  bool reussi = false;
  String fichier;
  // False means there is no outcome yet: reussi and fichier are not consulted and the client gets
  // Scs_EnCours.
  if (!ComposantOuActionNonSupportee(Composants().VerificateurMetadata).VerifierUrl(AAdresseMetadata, reussi, fichier)) return resultat.release();
  // A fetch reported as successful but with an empty document counts as an error, since there is
  // nothing to interpret.
  if (!reussi || fichier.empty()) {
    resultat->StatutContactServeur = sw_delegations::Scs_Erreur;
    return resultat.release();
  }
  const TInterpreteurMetadataSaml::TResultatInterpretation lu = TInterpreteurMetadataSaml::Interpreter(fichier, u"url");
  if (lu.ServeurWsFedContacte == scs_Erreur) {
    resultat->StatutContactServeur = sw_delegations::Scs_Erreur;
    return resultat.release();
  }
  // Reached only once the document has been both fetched and interpreted without error.
  resultat->StatutContactServeur = sw_delegations::Scs_Contacte;
  resultat->Parametres->RevendicationsDisponibles = ClaimsEnSoap(lu.Claims);
  resultat->Parametres->UrlLogin = lu.UrlLogin;
  return resultat.release();
}

String TSWHttpGestionSaml::GetFederationMetadataSaml(const String& /*AIdParametres*/) {
  // The holder is asked with an empty GUID whatever identifier the client sent, so the answer does
  // not depend on it.
  return ComposantOuActionNonSupportee(Composants().GestionDelegation).GetMetadataFederation(TGUID{});
}

}  // namespace ql
