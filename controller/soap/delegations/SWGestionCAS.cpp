/*
 * Serves the CAS configuration port by translating between the SOAP records and the controller's
 * TypeParamAuthCas. Reads go through Lire, then VersSoap, which adds the computed addresses. Edits
 * go the other way: DepuisSoap lays the request over a base set of parameters, and Enregistrer
 * stores the result and notifies the auxiliary. Creation shares DepuisSoap but adds a new
 * configuration through the delegation manager instead. The two components behind this, the
 * manager and the auxiliary, are looked up at each use, and the ENT models come from the auxiliary
 * alone.
 */
#include "controller/soap/delegations/SWGestionCAS.h"

#include <memory>

#include "controller/delegation/cas/I_ParametresDelegationCas.h"
#include "controller/servicesdistants/console/ServiceASGestionDelegationsAuthentifications.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "web/http/FiltreFailleXSS.h"
#include "web/http/soap/RegistresSoap.h"

namespace ql {

// The port is served over SOAP only, never through a generated
// implementation of the invocation layer: the declaration links to nothing
// generated.
QL_SERVICE_INVOCABLE_DECLARATION(ISWGestionCAS)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ISWGestionCAS)
bool QlEnregistrerInterfaceGeneree(const ISWGestionCAS*) { return false; }

namespace {

using sw_delegations::TAttributCAS;
using sw_delegations::TParametresCAS;
using sw_delegations::TypeAttributUtilisateurCASSvcW;
using sw_delegations::TypeModePremiereConnexionCasSvcW;

// An ordinal outside the target enumeration becomes its first value.
template <class E, class F>
E ParOrdinal(F AValeur) {
  // The unsigned cast turns a negative ordinal into a very large one, so the single upper bound
  // below rejects both sides. With the four first-connection modes, ordinal 3 is kept while 4 or
  // -1 gives 0.
  const auto ordinal = static_cast<unsigned>(AValeur);
  return ordinal <= TypeInfo<E>()->MaxValue ? static_cast<E>(ordinal) : static_cast<E>(0);
}

// Gives null both when the manager has no CAS entry for AId and when the entry lacks the CAS
// interface. Callers test the pointer, which is why the result of Supports is dropped.
IPtr<IParametresDelegationAuthentificationCAS> ParametresCas(IGestionDelegationDAuthentification& AGestion,
                                                             const TGUID& AId) {
  IPtr<IParametresDelegationAuthentificationCAS> cas;
  if (const IPtr<IParametresDelegationAuthentification> parametres = AGestion.GetParametres(daCAS, AId))
    static_cast<void>(Supports<IParametresDelegationAuthentificationCAS>(parametres, cas));
  return cas;
}

// Turns a request without its configuration element into an exception naming that element, before
// DepuisSoap would dereference it.
const TParametresCAS& RequisCas(const TParametresCAS* AParametres) {
  if (AParametres == nullptr) throw Exception(Format(RegistresSoap_RS_ParametreAbsent_S, String(u"AParametresCAS")));
  return *AParametres;
}

}  // namespace

// Both components are registered as optional, so their absence is dealt with by the operation that
// needs one, through ComposantOuActionNonSupportee, and not here.
void TSWHttpGestionCAS::AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants) {
  DefinirClassVar(AComposants, {ComposantOptionnel<IAuxSWGestionCAS>(AExtensions),
                                ComposantOptionnel<IGestionDelegationDAuthentification>(AExtensions)});
}

// An id without a CAS configuration is not an error: the parameters are then the initialised
// defaults and the name stays as constructed.
TSWHttpGestionCAS::TLecture TSWHttpGestionCAS::Lire(const TGUID& AId) const {
  TLecture lecture;
  if (const IPtr<IParametresDelegationAuthentificationCAS> cas =
          ParametresCas(ComposantOuActionNonSupportee(Composants().GestionDelegationDAuthentification), AId)) {
    lecture.Param = cas->GetParamAuthCas();
    lecture.Nom = cas->GetNom();
  } else {
    lecture.Param.Initialiser();
  }
  return lecture;
}

// AId only serves to obtain the service address; every setting comes from AParam. This lets
// callers show parameters that are not stored under AId, such as creation defaults or a model's.
std::unique_ptr<TParametresCAS> TSWHttpGestionCAS::VersSoap(const TGUID& AId, const TypeParamAuthCas& AParam) const {
  IAuxSWGestionCAS& aux = ComposantOuActionNonSupportee(Composants().AuxSWGestionCAS);
  const String publique = aux.GetUrlServiceCas(AId);
  auto resultat = std::make_unique<TParametresCAS>();
  resultat->ConfigStandard = AParam.ConfigStandard;
  resultat->URLServeurCAS = AParam.UrlServeurCas;
  resultat->Perso_URLLoginCas = AParam.UrlLoginCas;
  resultat->Perso_URLValidationCas = AParam.UrlValidationCas;
  resultat->AccesDirectAuxEspaces = AParam.LoginDirect;
  resultat->AccesDirectToutLeTemps = AParam.DirectToutLeTemps;
  resultat->AccesDirectPasDeReponse = AParam.DirectPasDeReponse;
  resultat->AccesInviteSansCAS = AParam.AccesInviteSansCAS;
  resultat->ModelePersonnalise = AParam.ModelePersonnalisee;
  resultat->IDModeleConfig = AParam.IDModeleConfig;
  resultat->ActiverEmail = AParam.ActiverEMail;
  resultat->AdresseEmail = AParam.AdresseEMail;
  resultat->UtiliserAttributLogin = AParam.UtiliserAttributLogin;
  resultat->ModePremiereConnexion = ParOrdinal<TypeModePremiereConnexionCasSvcW>(AParam.ModePremiereConnexion);
  // From here to the guest address, values are derived from the service address or asked of the
  // auxiliary. DepuisSoap does not read them back, so a client may return the record as it
  // received it.
  resultat->URLAuthentificationCAS = AParam.GetUrlAuthServeurCas(publique, u"/");
  resultat->URLValidationCAS = AParam.GetUrlValidServeurCas(publique, u"/", kRequeteSamlValidateCas, u"");
  resultat->URLClientCAS = TypeParamAuthCas::GetConfigServeurCas(publique);
  resultat->URLAccesDirect = TypeParamAuthCas::GetUrlLoginDirect(publique);
  resultat->URLAccesInviteSansCAS = aux.GetUrlAccesInvite();
  resultat->ActivationLogs = true;
  // Sends one entry per attribute, even when its name is empty. The direct cast of the ordinal
  // needs both attribute enumerations to keep the same order, and a value added after aucIdProduit
  // would not be sent until this bound moves.
  for (int genre = aucLogin; genre <= aucIdProduit; ++genre) {
    auto attribut = std::make_unique<TAttributCAS>();
    attribut->Genre = static_cast<TypeAttributUtilisateurCASSvcW>(genre);
    attribut->Nom = AParam.NomsAttributs[static_cast<TypeAttributUtilisateurCas>(genre)];
    resultat->AttributsCAS.push_back(std::move(attribut));
  }
  for (const ql::TCorrespEspaceCategories& correspondance : aux.GetCorrespondancesEspacesCategories(AParam)) {
    auto item = std::make_unique<sw_delegations::TCorrespEspaceCategories>();
    item->Espace = correspondance.Espace;
    item->Categories = correspondance.Categories;
    resultat->CorrespondancesEspacesCategories.push_back(std::move(item));
  }
  return resultat;
}

// AParam is taken by value as the base: whatever the request does not carry keeps the base's
// value. The base is the defaults on creation and the stored parameters on an edit.
TypeParamAuthCas TSWHttpGestionCAS::DepuisSoap(TypeParamAuthCas AParam, const TParametresCAS& AParametres) const {
  AParam.ConfigStandard = AParametres.ConfigStandard;
  AParam.UrlServeurCas = AParametres.URLServeurCAS;
  AParam.UrlLoginCas = AParametres.Perso_URLLoginCas;
  AParam.UrlValidationCas = AParametres.Perso_URLValidationCas;
  AParam.LoginDirect = AParametres.AccesDirectAuxEspaces;
  AParam.DirectToutLeTemps = AParametres.AccesDirectToutLeTemps;
  AParam.DirectPasDeReponse = AParametres.AccesDirectPasDeReponse;
  AParam.AccesInviteSansCAS = AParametres.AccesInviteSansCAS;
  AParam.ModelePersonnalisee = AParametres.ModelePersonnalise;
  AParam.IDModeleConfig = AParametres.IDModeleConfig;
  AParam.ActiverEMail = AParametres.ActiverEmail;
  AParam.AdresseEMail = AParametres.AdresseEmail;
  AParam.UtiliserAttributLogin = AParametres.UtiliserAttributLogin;
  AParam.ModePremiereConnexion = ParOrdinal<TypeModePremiereConnexionCas>(AParametres.ModePremiereConnexion);
  // Null entries are skipped, an attribute missing from the list keeps its name from the base, and
  // the last entry wins if one is repeated.
  for (const std::unique_ptr<TAttributCAS>& attribut : AParametres.AttributsCAS)
    if (attribut) AParam.NomsAttributs[ParOrdinal<TypeAttributUtilisateurCas>(attribut->Genre)] = attribut->Nom;
  IAuxSWGestionCAS& aux = ComposantOuActionNonSupportee(Composants().AuxSWGestionCAS);
  // The request names a space, but filters are indexed by user profile; the auxiliary gives the
  // position that links them. Entries without a position are skipped, and a space left out of the
  // request keeps its present filter.
  for (const std::unique_ptr<sw_delegations::TCorrespEspaceCategories>& item : AParametres.CorrespondancesEspacesCategories) {
    int32_t position = 0;
    if (!item || !aux.GetPositionFiltreEspace(item->Espace, position)) continue;
    // The position becomes an enumeration value used as an index, so it must lie between 0 and
    // pucPersonnelsTechniques.
    if (position < 0 || position > pucPersonnelsTechniques) continue;
    AParam.FiltresCategories[static_cast<TypeProfilUtilisateurCas>(position)].Valeurs =
        DecouperValeursFiltre(item->Categories);
  }
  return AParam;
}

// The parameters and the name are set on the configuration before it is handed back to the
// manager, and the auxiliary is told last, once the new values are in place. Without a CAS
// configuration for AId nothing is written, but the auxiliary is still called.
void TSWHttpGestionCAS::Enregistrer(const TGUID& AId, StringView ANom, const TypeParamAuthCas& AParam) const {
  IGestionDelegationDAuthentification& gestion = ComposantOuActionNonSupportee(Composants().GestionDelegationDAuthentification);
  if (const IPtr<IParametresDelegationAuthentificationCAS> cas = ParametresCas(gestion, AId)) {
    cas->SetParamAuthCas(AParam);
    cas->SetNom(ANom);
    gestion.SetParametresDelegation(cas);
  }
  ComposantOuActionNonSupportee(Composants().AuxSWGestionCAS).SurModificationParametres(AId);
}

TParametresCAS* TSWHttpGestionCAS::GetParametresCAS(const String& AIdParametres) {
  const TGUID id = TGUID::DepuisTexte(AIdParametres);
  return VersSoap(id, Lire(id).Param).release();
}

// Stores nothing. No configuration exists yet, so a default TGUID stands in when the addresses are
// computed.
TParametresCAS* TSWHttpGestionCAS::InitialiserParametresCASPourCreation() {
  TypeParamAuthCas param;
  param.Initialiser();
  return VersSoap(TGUID{}, param).release();
}

// The request is converted first, so a missing configuration element throws before anything is
// created. The parameters are set before AjouterParametres, and the text returned is the
// identifier which that call gives back.
String TSWHttpGestionCAS::CreerParametresCAS(const String& ANom, TParametresCAS* AParametresCAS) {
  TypeParamAuthCas defauts;
  defauts.Initialiser();
  const TypeParamAuthCas param = DepuisSoap(defauts, RequisCas(AParametresCAS));
  IGestionDelegationDAuthentification& gestion = ComposantOuActionNonSupportee(Composants().GestionDelegationDAuthentification);
  const IPtr<IParametresDelegationAuthentification> parametres = gestion.CreerParametres(
      daCAS, CreerGUID(), ANom, kIdSourceIdentifiantDefautCAS, gestion.GetUrlPubliqueModele(daCAS));
  IPtr<IParametresDelegationAuthentificationCAS> cas;
  if (Supports<IParametresDelegationAuthentificationCAS>(parametres, cas)) cas->SetParamAuthCas(param);
  return gestion.AjouterParametres(parametres, false).EnTexte();
}

// The stored parameters are the base, so this is a read, overlay and write. A missing
// configuration element throws before Enregistrer is reached.
void TSWHttpGestionCAS::SetParametresCAS(const String& AIdParametres, const String& ANom,
                                         TParametresCAS* AParametresCAS) {
  const TGUID id = TGUID::DepuisTexte(AIdParametres);
  Enregistrer(id, ANom, DepuisSoap(Lire(id).Param, RequisCas(AParametresCAS)));
}

// Copies the auxiliary's records into the SOAP classes of the same name; no models gives an empty
// array.
sw_delegations::TArrayOfModeleConfigENT TSWHttpGestionCAS::GetModelesConfigENT(const String& AIdParametres) {
  sw_delegations::TArrayOfModeleConfigENT modeles;
  for (const ql::TModeleConfigENT& modele : ComposantOuActionNonSupportee(Composants().AuxSWGestionCAS).GetModelesConfigENT(TGUID::DepuisTexte(AIdParametres))) {
    auto item = std::make_unique<sw_delegations::TModeleConfigENT>();
    item->IDModeleConfig = modele.IDModeleConfig;
    item->Libelle = modele.Libelle;
    item->Description = modele.Description;
    item->URLDocumentation = modele.URLDocumentation;
    modeles.push_back(std::move(item));
  }
  return modeles;
}

void TSWHttpGestionCAS::AppliquerModeleConfigENT(const String& AIdParametres, uint32_t AIdModele) {
  ComposantOuActionNonSupportee(Composants().AuxSWGestionCAS).AppliquerModeleConfigENT(TGUID::DepuisTexte(AIdParametres), AIdModele);
}

// Shows the configuration the auxiliary returns for this model, with the addresses of
// AIdParametres; this method itself saves nothing.
TParametresCAS* TSWHttpGestionCAS::GetModeleConfigCAS(const String& AIdParametres, uint32_t AIdModele) {
  const TGUID id = TGUID::DepuisTexte(AIdParametres);
  return VersSoap(id, ComposantOuActionNonSupportee(Composants().AuxSWGestionCAS).GetModeleConfigCAS(id, AIdModele)).release();
}

void TSWHttpGestionCAS::MAJModelesConfigENT() { ComposantOuActionNonSupportee(Composants().AuxSWGestionCAS).MAJModelesConfigENT(); }

// Changes the server address alone. The filtered address is both compared and stored, so sending
// the same address again returns early, with no write and no notification. Enregistrer also sets
// the name, hence the one just read is passed back unchanged.
void TSWHttpGestionCAS::SetURLServeurCAS(const String& AIdParametres, const String& AURLServeurCAS) {
  const TGUID id = TGUID::DepuisTexte(AIdParametres);
  const String filtree = TFiltreFailleXSS::FiltrerURL(AURLServeurCAS, u"");
  TLecture lecture = Lire(id);
  if (lecture.Param.UrlServeurCas == filtree) return;
  lecture.Param.UrlServeurCas = filtree;
  Enregistrer(id, lecture.Nom, lecture.Param);
}

}  // namespace ql
