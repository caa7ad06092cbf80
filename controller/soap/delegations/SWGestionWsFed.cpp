/*
 * Answers the SOAP operations on WS-Federation configurations by translating between the port's
 * TParametresWsFed records and the TypeParamAuthWsFed held by each configuration. Reads find the
 * configuration with ParametresWsFed and build the answer in VersSoap, which adds URLs computed
 * from the identifier. Writes go through RequisWsFed, lay the received fields over a default or
 * stored record in DepuisSoapWsFed, then hand the object to the delegation manager. The forced
 * entity id lives outside that record and is handled beside it. VerifierAdresseMetadata previews a
 * server's metadata without writing to a configuration.
 */
#include "controller/soap/delegations/SWGestionWsFed.h"

#include <memory>
#include <vector>

#include "controller/delegation/saml/InterpreteurMetadataWsFed.h"
#include "controller/delegation/wsfed/I_ParametresDelegationWsFed.h"
#include "controller/servicesdistants/console/ServiceASGestionDelegationsAuthentifications.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "web/http/soap/RegistresSoap.h"

namespace ql {

// The port is served over SOAP only, never through a generated
// implementation of the invocation layer: the declaration links to nothing
// generated.
QL_SERVICE_INVOCABLE_DECLARATION(ISWGestionWsFed)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ISWGestionWsFed)
bool QlEnregistrerInterfaceGeneree(const ISWGestionWsFed*) { return false; }

namespace {

using sw_wsfed::TParametresWsFed;

// Null has two causes: no configuration under AId, or one that does not offer the WS-Federation
// interface. Callers test the pointer and treat both alike.
IPtr<IParametresDelegationAuthentificationWsFed> ParametresWsFed(IGestionDelegationDAuthentification& AGestion,
                                                                 const TGUID& AId) {
  IPtr<IParametresDelegationAuthentificationWsFed> wsFed;
  if (const IPtr<IParametresDelegationAuthentification> parametres = AGestion.GetParametres(daWsFed, AId))
    static_cast<void>(Supports<IParametresDelegationAuthentificationWsFed>(parametres, wsFed));
  return wsFed;
}

// Both write operations call this first, so a request without its record faults before a
// configuration is created or changed.
const TParametresWsFed& RequisWsFed(const TParametresWsFed* AParametres) {
  if (AParametres == nullptr) throw Exception(Format(RegistresSoap_RS_ParametreAbsent_S, String(u"AParametres")));
  return *AParametres;
}

// AParam with what AParametres carries written over it.
TypeParamAuthWsFed DepuisSoapWsFed(TypeParamAuthWsFed AParam, const TParametresWsFed& AParametres) {
  // UrlLogin, Claims and AccesInviteSansWsFed go out in VersSoap but are not read back here, so a
  // client's edits to them have no effect. UseEntityIdForce is left to the callers.
  AParam.URLMetadataServeur = AParametres.UrlMetadataServeur;
  AParam.RechercheParIdentite = AParametres.RechercheParIdentite;
  AParam.LoginDirect = AParametres.AccesDirectAuxEspaces;
  AParam.DirectToutLeTemps = AParametres.AccesDirectToutLeTemps;
  AParam.DirectPasDeReponse = AParametres.AccesDirectPasDeReponse;
  // The list is a patch: an attribute it omits keeps the namespace already in AParam, an item with
  // an empty Namespace clears it, and of two items for one attribute the last wins. Null items and
  // values above Auwf_Groupe are skipped before the value serves as an index.
  for (const auto& item : AParametres.CorrespondancesRevendications)
    if (item && item->Attribut <= sw_wsfed::Auwf_Groupe)
      AParam.NamespacesAttributs[static_cast<TypeAttributUtilisateurWsFed>(item->Attribut)] = item->Namespace;
  // Same patch rule by user profile, except that Groupes is one text, split into values that
  // replace the profile's whole list.
  for (const auto& item : AParametres.CorrespondancesProfilsUtilisateurGroupes)
    if (item && item->ProfilUtilisateur <= Pu_PersonnelsTechniques)
      AParam.FiltresGroupes[static_cast<TypeProfilUtilisateurCas>(item->ProfilUtilisateur)].Valeurs =
          DecouperValeursFiltre(item->Groupes);
  return AParam;
}

// The forced entity id in use exactly when AUtiliser: a configuration that
// stored one takes it back, one that never had one draws a new one.
void AppliquerEntityIdForce(IGestionDelegationDAuthentification& AGestion,
                            IParametresDelegationAuthentification& AParametres, bool AUtiliser) {
  // There is no separate flag: a non-empty id is what marks it as in use.
  const bool enUsage = !AParametres.GetEntityIdForce().empty();
  // Without this return, saving a configuration whose forced id is already on would draw another
  // id and change the one in use.
  if (AUtiliser == enUsage) return;
  static_cast<void>(AParametres.SetEntityIdForce(AUtiliser ? AGestion.GenererEntityId() : String()));
}

}  // namespace

void TSWHttpGestionWsFed::AffecterClassVar(const TDictionnaireExtensions& AExtensions,
                                           TComposantsServicesSoap& AComposants) {
  // The braces fill TComposantsSWHttpGestionWsFed by position, so this order follows its fields.
  // Each operation checks just the components it uses, so one missing component does not disable
  // the others.
  DefinirClassVar(AComposants, {ComposantOptionnel<IGestionDelegationDAuthentification>(AExtensions),
                                ComposantOptionnel<IAuxSWGestionWsFed>(AExtensions),
                                ComposantOptionnel<IVerificateurMetadata>(AExtensions)});
}

// AEntityIdForce comes separately because the id belongs to the configuration object, not to
// AParam. The auxiliary is required even for an empty record, since the URLs come from it.
std::unique_ptr<TParametresWsFed> TSWHttpGestionWsFed::VersSoap(const TGUID& AId, const TypeParamAuthWsFed& AParam,
                                                                bool AEntityIdForce) const {
  IAuxSWGestionWsFed& aux = ComposantOuActionNonSupportee(Composants().AuxSWGestionWsFed);
  const String publique = aux.GetUrlDeService(AId);
  auto resultat = std::make_unique<TParametresWsFed>();
  resultat->UrlMetadataServeur = AParam.URLMetadataServeur;
  for (const TypeClaim& claim : AParam.Claims) {
    auto item = std::make_unique<sw_wsfed::TClaim>();
    item->Uri = claim.Uri;
    item->Description = claim.Description;
    resultat->RevendicationsDisponibles.push_back(std::move(item));
  }
  // Both bounds are included. The number is cast unchanged to the port's enumeration, so the two
  // enumerations must keep the same numbering. Attributes without a namespace are left out: if
  // only auwfGroupe has one, the list holds a single item.
  for (int attribut = auwfIdentifiantUnique; attribut <= auwfGroupe; ++attribut) {
    const String& espace = AParam.NamespacesAttributs[static_cast<TypeAttributUtilisateurWsFed>(attribut)];
    if (espace.empty()) continue;
    auto item = std::make_unique<sw_wsfed::TCorrespondanceAttributNamespce>();
    item->Attribut = static_cast<sw_wsfed::TypeAttributUtilisateurWsFedSvcW>(attribut);
    item->Namespace = espace;
    resultat->CorrespondancesRevendications.push_back(std::move(item));
  }
  resultat->RechercheParIdentite = AParam.RechercheParIdentite;
  for (const TCorrespProfilsUtilisateurGroupes& correspondance : aux.GetCorrespondancesProfils(AParam)) {
    auto item = std::make_unique<sw_wsfed::TCorrespProfilsUtilisateurGroupes>();
    item->ProfilUtilisateur = correspondance.ProfilUtilisateur;
    item->Groupes = correspondance.Groupes;
    resultat->CorrespondancesProfilsUtilisateurGroupes.push_back(std::move(item));
  }
  resultat->AccesDirectAuxEspaces = AParam.LoginDirect;
  resultat->AccesDirectToutLeTemps = AParam.DirectToutLeTemps;
  resultat->AccesDirectPasDeReponse = AParam.DirectPasDeReponse;
  // The direct access, guest access and public URLs are computed for each answer; DepuisSoapWsFed
  // does not read them back.
  resultat->URLAccesDirect = TypeParamAuthWsFed::GetUrlLoginDirect(publique);
  resultat->AccesInviteSansWsFed = AParam.AccesInviteSansWsFed;
  resultat->URLAccesInviteSansWsFed = aux.GetUrlAccesInvite();
  resultat->UrlPublique = publique;
  resultat->UseEntityIdForce = AEntityIdForce;
  resultat->UrlLogin = AParam.UrlLogin;
  return resultat;
}

// An unknown identifier still gets URLs built from it, around default settings. Only whether a
// forced entity id exists is reported, not the id itself. The caller owns the released object.
TParametresWsFed* TSWHttpGestionWsFed::GetParametresWsFed(const String& AIdParametres) {
  const TGUID id = TGUID::DepuisTexte(AIdParametres);
  if (const IPtr<IParametresDelegationAuthentificationWsFed> wsFed = ParametresWsFed(ComposantOuActionNonSupportee(Composants().GestionDelegation), id))
    return VersSoap(id, wsFed->GetParamAuthWsFed(), !wsFed->GetEntityIdForce().empty()).release();
  return VersSoap(id, TypeParamAuthWsFed{}, false).release();
}

// Nothing is reserved or stored: the URLs are built on a default GUID, and CreerParametresWsFed
// draws the real one later.
TParametresWsFed* TSWHttpGestionWsFed::InitialiserParametresWsFedPourCreation() {
  return VersSoap(TGUID{}, TypeParamAuthWsFed{}, false).release();
}

String TSWHttpGestionWsFed::CreerParametresWsFed(const String& ANom, TParametresWsFed* AParametres) {
  const TParametresWsFed& valeurs = RequisWsFed(AParametres);
  const TypeParamAuthWsFed param = DepuisSoapWsFed(TypeParamAuthWsFed{}, valeurs);
  IGestionDelegationDAuthentification& gestion = ComposantOuActionNonSupportee(Composants().GestionDelegation);
  // The new object is filled before AjouterParametres receives it, so it joins the manager with
  // its settings and entity id already in place. The text returned is the identifier that
  // AjouterParametres gives back.
  const IPtr<IParametresDelegationAuthentification> parametres = gestion.CreerParametres(
      daWsFed, CreerGUID(), ANom, kIdSourceIdentifiantDefautWsFed, gestion.GetUrlPubliqueModele(daWsFed));
  IPtr<IParametresDelegationAuthentificationWsFed> wsFed;
  if (Supports<IParametresDelegationAuthentificationWsFed>(parametres, wsFed)) wsFed->SetParamAuthWsFed(param);
  static_cast<void>(parametres->SetEntityIdForce(valeurs.UseEntityIdForce ? gestion.GenererEntityId() : String()));
  return gestion.AjouterParametres(parametres, false).EnTexte();
}

void TSWHttpGestionWsFed::SetParametresWsFed(const String& AIdParametres, const String& ANom,
                                             TParametresWsFed* AParametres) {
  const TParametresWsFed& valeurs = RequisWsFed(AParametres);
  IGestionDelegationDAuthentification& gestion = ComposantOuActionNonSupportee(Composants().GestionDelegation);
  const IPtr<IParametresDelegationAuthentificationWsFed> wsFed =
      ParametresWsFed(gestion, TGUID::DepuisTexte(AIdParametres));
  if (!wsFed) return;
  wsFed->SetNom(ANom);
  wsFed->SetParamAuthWsFed(DepuisSoapWsFed(wsFed->GetParamAuthWsFed(), valeurs));
  // Runs on the stored object, so the flag is compared with the id it already has; creation has no
  // earlier id and sets it directly.
  AppliquerEntityIdForce(gestion, *wsFed, valeurs.UseEntityIdForce);
  gestion.SetParametresDelegation(wsFed);
}

// Computed from the identifier alone, without looking up the configuration, so an unknown GUID
// also gets a URL.
String TSWHttpGestionWsFed::GetUrlFederationMetataClient(const String& AIdParametres) {
  return TypeParamAuthWsFed::GetUrlFederationMetadata(
      ComposantOuActionNonSupportee(Composants().AuxSWGestionWsFed).GetUrlDeService(TGUID::DepuisTexte(AIdParametres)));
}

sw_wsfed::TypeStatutContactServeurSvcW TSWHttpGestionWsFed::GetServeurWsFedContacte(const String& AIdParametres) {
  const IPtr<IParametresDelegationAuthentificationWsFed> wsFed =
      ParametresWsFed(ComposantOuActionNonSupportee(Composants().GestionDelegation), TGUID::DepuisTexte(AIdParametres));
  // The status is cast by number, so the two status enumerations must stay aligned.
  return wsFed ? static_cast<sw_wsfed::TypeStatutContactServeurSvcW>(wsFed->GetStatutMetadata()) : sw_wsfed::Scs_Inconnu;
}

// Parametres is non-null in every answer, but stays a default record unless the status is
// Scs_Contacte.
sw_wsfed::TResultatInterrogationMetadata* TSWHttpGestionWsFed::VerifierAdresseMetadata(const String& AIdParametres,
                                                                                        const String& AAdresseMetadata) {
  const TGUID id = TGUID::DepuisTexte(AIdParametres);
  auto resultat = std::make_unique<sw_wsfed::TResultatInterrogationMetadata>();
  resultat->StatutContactServeur = sw_wsfed::Scs_EnCours;
  resultat->Parametres = std::make_unique<TParametresWsFed>();
  bool reussi = false;
  String fichier;
  // A false return leaves with the Scs_EnCours set above; reussi and fichier are read only after a
  // true one.
  if (!ComposantOuActionNonSupportee(Composants().VerificateurMetadata).VerifierUrl(AAdresseMetadata, reussi, fichier)) return resultat.release();
  // A fetch reported as successful but with nothing in fichier counts as an error too.
  if (!reussi || fichier.empty()) {
    resultat->StatutContactServeur = sw_wsfed::Scs_Erreur;
    return resultat.release();
  }
  const TInterpreteurMetadataWsFed::TResultatInterpretation lu = TInterpreteurMetadataWsFed::Interpreter(fichier, u"url");
  if (lu.ServeurWsFedContacte == scs_Erreur) {
    resultat->StatutContactServeur = sw_wsfed::Scs_Erreur;
    return resultat.release();
  }
  // Starts from defaults, not from the stored configuration: the preview carries just the address,
  // login URL and claims read from the metadata. The identifier serves only to build the URLs.
  TypeParamAuthWsFed param;
  param.URLMetadataServeur = AAdresseMetadata;
  param.UrlLogin = lu.UrlLogin;
  param.Claims = lu.Claims;
  resultat->StatutContactServeur = sw_wsfed::Scs_Contacte;
  resultat->Parametres = VersSoap(id, param, false);
  return resultat.release();
}

// The document comes from the delegation object, not from its parameters; one that lacks the
// WS-Federation interface yields an empty string.
String TSWHttpGestionWsFed::GetFederationMetadata(const String& AIdParametres) {
  IPtr<IDelegationAuthentificationWsFed> delegation;
  if (Supports<IDelegationAuthentificationWsFed>(ComposantOuActionNonSupportee(Composants().GestionDelegation).GetDelegationDeProtocole(
                                                     dcLourd, daWsFed, TGUID::DepuisTexte(AIdParametres)),
                                                 delegation))
    return delegation->GetFederationMetadata();
  return {};
}

void TSWHttpGestionWsFed::SetEntityIdForce(const String& AIdParametres, const String& AEntityIdForce) {
  IGestionDelegationDAuthentification& gestion = ComposantOuActionNonSupportee(Composants().GestionDelegation);
  const IPtr<IParametresDelegationAuthentification> parametres =
      gestion.GetParametres(daWsFed, TGUID::DepuisTexte(AIdParametres));
  // Unlike SetParametresWsFed, which returns silently, an unknown identifier is a fault here.
  if (!parametres) throw Exception(ChargerChaineRessource(SWGestionWsFed_RS_MauvaisIdentifiant));
  static_cast<void>(parametres->SetEntityIdForce(AEntityIdForce));
  // Set on the manager, not on this configuration, and also when AEntityIdForce is empty.
  gestion.SetGereEntityIdForce(true);
}

}  // namespace ql
