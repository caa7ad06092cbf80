/*
 * Holds the fixed tables of the SOAP services and the code that walks them to register or release
 * each service. RecenserServicesSoap goes through the rows in order: for each it declares the
 * port, whose reachable types are collected recursively, then registers the class, which reads its
 * components into the caller's record. The dictionary those classes read from can be filled
 * beforehand by RemplirComposantsServicesSoap. If a row fails, the rows up to and including it are
 * released and the exception goes on. The tables are constant; what changes is the SOAP registries
 * and the record passed in.
 */
#include "controller/soap/ServicesSoapControleur.h"

#include <set>

#include "comm/administration/I_GestionAdministrationADistance.h"
#include "comm/administration/I_InfosSurveillanceServeur.h"
#include "comm/blacklistage/I_BlackListageServeurTCP.h"
#include "comm/http/I_SWClientsHttp.h"
#include "controller/soap/SWAPropos.h"
#include "controller/soap/SWClientsHttp.h"
#include "controller/soap/SWActivationFonctionnalite.h"
#include "controller/soap/SWConfigurationLoginsServicesServeurLicences.h"
#include "controller/soap/SWDebogage.h"
#include "controller/soap/delegations/SWGestionCAS.h"
#include "controller/soap/delegations/SWGestionDelegationsAuthentification.h"
#include "controller/soap/delegations/SWGestionSaml.h"
#include "controller/soap/delegations/SWGestionWsFed.h"
#include "controller/soap/SWGestionCertificats.h"
#include "controller/soap/utilisateurs/SWGestionUtilisateurs.h"
#include "controller/soap/utilisateurs/SWGestionProfilsUtilisateurs.h"
#include "controller/soap/SWParametresSecurite.h"
#include "controller/soap/parametres/SWBaseBBEE.h"
#include "controller/soap/parametres/SWGestionStatistiques.h"
#include "controller/soap/parametres/SWInfosHebergement.h"
#include "controller/soap/parametres/SWParametresAdministrationDistanceTcp.h"
#include "controller/soap/parametres/SWParametresMessagerie.h"
#include "controller/soap/parametres/SWParametresMiseAJourAutomatique.h"
#include "controller/soap/parametres/SWUrlTelechargement.h"
#include "controller/soap/SWSurveillanceCastellan.h"
#include "controller/soap/SWInfosServeurs.h"
#include "controller/soap/SWPublicationControleur.h"
#include "comm/http/I_SessionsClientsHttp.h"
#include "controller/administration/I_AdministrationGestionPublication.h"
#include "controller/administration/I_AuxSWGestionDelegations.h"
#include "controller/administration/I_AuxSWUrlTelechargement.h"
#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/delegation/I_VerificateurMetadata.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/logins/I_MemorisationLoginsServices.h"
#include "controller/messagerie/I_GestionBaseBBEE.h"
#include "controller/messagerie/I_GestionEnvoiMail.h"
#include "controller/messagerie/I_GestionnaireEnvoiCourriersHtmlAsync.h"
#include "controller/messagerie/I_StockageParametresInternet.h"
#include "controller/parametres/I_GestionnaireRepertoire.h"
#include "controller/parametres/I_GestionStatistiquesHebergement.h"
#include "controller/parametres/I_InfosHebergement.h"
#include "controller/parametres/I_ParametresConnexionClientRiche.h"
#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "framework/application/I_ClientSvcMaj.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/Exception.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"
#include "security/I_PersistanceEmpreinteCertificats.h"
#include "security/blacklistage/I_BlacklistageParLogin.h"
#include "web/http/I_ActivationFonctionnalite.h"

namespace ql {

namespace {

// The fields are positional, in the order of TypeServiceSoapControleur: the four names, then the
// port, class, release and rights functions. The interface and class in the template arguments
// must be those of the same row, since the name strings are not checked against them. The port
// name equals the WSDL name except for GestionProfilsUtilisateurs, whose port is
// ProfilsUtilisateurs. Row order is registration order, and also decides which services are
// released when one fails.
constexpr TypeServiceSoapControleur kServicesSoapControleur[] = {
    {u"ActivationFonctionnalite", u"ActivationFonctionnalite", u"ISWActivationFonctionnalite",
     u"TSWActivationFonctionnalite", &DeclarerPortSoap<ISWActivationFonctionnalite>,
     &EnregistrerClasseSoap<ISWActivationFonctionnalite, TSWActivationFonctionnalite>,
     &TSWActivationFonctionnalite::LibererClassVar, &DroitsPortSoap<ISWActivationFonctionnalite>},
    {u"APropos", u"APropos", u"ISWAPropos", u"TSWAPropos", &DeclarerPortSoap<ISWAPropos>,
     &EnregistrerClasseSoap<ISWAPropos, TSWAPropos>, &TSWAPropos::LibererClassVar, &DroitsPortSoap<ISWAPropos>},
    {u"BaseBBEE", u"BaseBBEE", u"ISWBaseBBEE", u"TSWBaseBBEE", &DeclarerPortSoap<ISWBaseBBEE>,
     &EnregistrerClasseSoap<ISWBaseBBEE, TSWBaseBBEE>, &TSWBaseBBEE::LibererClassVar, &DroitsPortSoap<ISWBaseBBEE>},
    {u"ClientsHttp", u"ClientsHttp", u"ISWClientsHttp", u"TSWClientsHttp", &DeclarerPortSoap<ISWClientsHttp>,
     &EnregistrerClasseSoap<ISWClientsHttp, TSWClientsHttp>, &TSWClientsHttp::LibererClassVar,
     &DroitsPortSoap<ISWClientsHttp>},
    {u"ConfigurationLoginsServicesServeurLicences", u"ConfigurationLoginsServicesServeurLicences",
     u"ISWConfigurationLoginsServicesServeurLicences", u"TSWConfigurationLoginsServicesServeurLicences",
     &DeclarerPortSoap<ISWConfigurationLoginsServicesServeurLicences>,
     &EnregistrerClasseSoap<ISWConfigurationLoginsServicesServeurLicences, TSWConfigurationLoginsServicesServeurLicences>,
     &TSWConfigurationLoginsServicesServeurLicences::LibererClassVar, &DroitsPortSoap<ISWConfigurationLoginsServicesServeurLicences>},
    {u"Debogage", u"Debogage", u"ISWDebogage", u"TSWDebogage", &DeclarerPortSoap<ISWDebogage>,
     &EnregistrerClasseSoap<ISWDebogage, TSWDebogage>, &TSWDebogage::LibererClassVar, &DroitsPortSoap<ISWDebogage>},
    {u"GestionCAS", u"GestionCAS", u"ISWGestionCAS", u"TSWHttpGestionCAS", &DeclarerPortSoap<ISWGestionCAS>,
     &EnregistrerClasseSoap<ISWGestionCAS, TSWHttpGestionCAS>, &TSWHttpGestionCAS::LibererClassVar,
     &DroitsPortSoap<ISWGestionCAS>},
    {u"GestionCertificats", u"GestionCertificats", u"ISWGestionCertificats", u"TSWGestionCertificats",
     &DeclarerPortSoap<ISWGestionCertificats>, &EnregistrerClasseSoap<ISWGestionCertificats, TSWGestionCertificats>,
     &TSWGestionCertificats::LibererClassVar, &DroitsPortSoap<ISWGestionCertificats>},
    {u"GestionDelegationsAuthentification", u"GestionDelegationsAuthentification",
     u"ISWGestionDelegationsAuthentification", u"TSWGestionDelegationsAuthentification",
     &DeclarerPortSoap<ISWGestionDelegationsAuthentification>,
     &EnregistrerClasseSoap<ISWGestionDelegationsAuthentification, TSWGestionDelegationsAuthentification>,
     &TSWGestionDelegationsAuthentification::LibererClassVar, &DroitsPortSoap<ISWGestionDelegationsAuthentification>},
    {u"GestionProfilsUtilisateurs", u"ProfilsUtilisateurs", u"ISWProfilsUtilisateurs",
     u"TSWGestionProfilsUtilisateurs", &DeclarerPortSoap<ISWProfilsUtilisateurs>,
     &EnregistrerClasseSoap<ISWProfilsUtilisateurs, TSWGestionProfilsUtilisateurs>,
     &TSWGestionProfilsUtilisateurs::LibererClassVar, &DroitsPortSoap<ISWProfilsUtilisateurs>},
    {u"GestionSaml", u"GestionSaml", u"ISWGestionSaml", u"TSWHttpGestionSaml", &DeclarerPortSoap<ISWGestionSaml>,
     &EnregistrerClasseSoap<ISWGestionSaml, TSWHttpGestionSaml>, &TSWHttpGestionSaml::LibererClassVar,
     &DroitsPortSoap<ISWGestionSaml>},
    {u"GestionStatistiques", u"GestionStatistiques", u"ISWGestionStatistiques", u"TSWGestionStatistiques",
     &DeclarerPortSoap<ISWGestionStatistiques>,
     &EnregistrerClasseSoap<ISWGestionStatistiques, TSWGestionStatistiques>, &TSWGestionStatistiques::LibererClassVar,
     &DroitsPortSoap<ISWGestionStatistiques>},
    {u"GestionUtilisateurs", u"GestionUtilisateurs", u"ISWGestionUtilisateurs", u"TSWGestionUtilisateurs",
     &DeclarerPortSoap<ISWGestionUtilisateurs>, &EnregistrerClasseSoap<ISWGestionUtilisateurs, TSWGestionUtilisateurs>,
     &TSWGestionUtilisateurs::LibererClassVar, &DroitsPortSoap<ISWGestionUtilisateurs>},
    {u"GestionWsFed", u"GestionWsFed", u"ISWGestionWsFed", u"TSWHttpGestionWsFed", &DeclarerPortSoap<ISWGestionWsFed>,
     &EnregistrerClasseSoap<ISWGestionWsFed, TSWHttpGestionWsFed>, &TSWHttpGestionWsFed::LibererClassVar,
     &DroitsPortSoap<ISWGestionWsFed>},
    {u"InfosHebergement", u"InfosHebergement", u"ISWInfosHebergement", u"TSWInfosHebergement",
     &DeclarerPortSoap<ISWInfosHebergement>, &EnregistrerClasseSoap<ISWInfosHebergement, TSWInfosHebergement>,
     &TSWInfosHebergement::LibererClassVar, &DroitsPortSoap<ISWInfosHebergement>},
    {u"InfosServeurs", u"InfosServeurs", u"ISWInfosServeurs", u"TSWInfosServeurs", &DeclarerPortSoap<ISWInfosServeurs>,
     &EnregistrerClasseSoap<ISWInfosServeurs, TSWInfosServeurs>, &TSWInfosServeurs::LibererClassVar, &DroitsPortSoap<ISWInfosServeurs>},
    {u"ParametresAdministrationDistanceTcp", u"ParametresAdministrationDistanceTcp",
     u"ISWParametresAdministrationDistanceTcp", u"TSWParametresAdministrationDistanceTcp",
     &DeclarerPortSoap<ISWParametresAdministrationDistanceTcp>,
     &EnregistrerClasseSoap<ISWParametresAdministrationDistanceTcp, TSWParametresAdministrationDistanceTcp>,
     &TSWParametresAdministrationDistanceTcp::LibererClassVar, &DroitsPortSoap<ISWParametresAdministrationDistanceTcp>},
    {u"ParametresMessagerie", u"ParametresMessagerie", u"ISWParametresMessagerie", u"TSWParametresMessagerie",
     &DeclarerPortSoap<ISWParametresMessagerie>,
     &EnregistrerClasseSoap<ISWParametresMessagerie, TSWParametresMessagerie>,
     &TSWParametresMessagerie::LibererClassVar, &DroitsPortSoap<ISWParametresMessagerie>},
    {u"ParametresMiseAJourAutomatique", u"ParametresMiseAJourAutomatique", u"ISWParametresMiseAJourAutomatique",
     u"TSWParametresMiseAJourAutomatique", &DeclarerPortSoap<ISWParametresMiseAJourAutomatique>,
     &EnregistrerClasseSoap<ISWParametresMiseAJourAutomatique, TSWParametresMiseAJourAutomatique>,
     &TSWParametresMiseAJourAutomatique::LibererClassVar, &DroitsPortSoap<ISWParametresMiseAJourAutomatique>},
    {u"ParametresSecurite", u"ParametresSecurite", u"ISWParametresSecurite", u"TSWParametresSecurite",
     &DeclarerPortSoap<ISWParametresSecurite>, &EnregistrerClasseSoap<ISWParametresSecurite, TSWParametresSecurite>,
     &TSWParametresSecurite::LibererClassVar, &DroitsPortSoap<ISWParametresSecurite>},
    {u"PublicationControleur", u"PublicationControleur", u"ISWPublicationControleur", u"TSWPublicationControleur",
     &DeclarerPortSoap<ISWPublicationControleur>,
     &EnregistrerClasseSoap<ISWPublicationControleur, TSWPublicationControleur>,
     &TSWPublicationControleur::LibererClassVar, &DroitsPortSoap<ISWPublicationControleur>},
    {u"SurveillanceCastellan", u"SurveillanceCastellan", u"ISWSurveillanceCastellan", u"TSWSurveillanceCastellan",
     &DeclarerPortSoap<ISWSurveillanceCastellan>,
     &EnregistrerClasseSoap<ISWSurveillanceCastellan, TSWSurveillanceCastellan>,
     &TSWSurveillanceCastellan::LibererClassVar, &DroitsPortSoap<ISWSurveillanceCastellan>},
    {u"UrlTelechargement", u"UrlTelechargement", u"ISWUrlTelechargement", u"TSWUrlTelechargement",
     &DeclarerPortSoap<ISWUrlTelechargement>, &EnregistrerClasseSoap<ISWUrlTelechargement, TSWUrlTelechargement>,
     &TSWUrlTelechargement::LibererClassVar, &DroitsPortSoap<ISWUrlTelechargement>},
};

// The combined document comes first, then one name for each of the 23 rows above, making 24. These
// are the NomWsdl values, so the profiles service appears as GestionProfilsUtilisateurs and not
// under its port name. The order differs from the table's on purpose of the routes, and nothing
// here derives one list from the other: a service added to the table needs its name added here as
// well.
constexpr std::u16string_view kNomsWsdlServicesSoap[] = {
    kNomWsdlAdminControleur,
    u"GestionStatistiques",
    u"GestionProfilsUtilisateurs",
    u"Debogage",
    u"UrlTelechargement",
    u"SurveillanceCastellan",
    u"GestionWsFed",
    u"GestionSaml",
    u"ParametresAdministrationDistanceTcp",
    u"BaseBBEE",
    u"GestionCAS",
    u"GestionUtilisateurs",
    u"ParametresMiseAJourAutomatique",
    u"PublicationControleur",
    u"GestionDelegationsAuthentification",
    u"ClientsHttp",
    u"ConfigurationLoginsServicesServeurLicences",
    u"ActivationFonctionnalite",
    u"GestionCertificats",
    u"ParametresSecurite",
    u"InfosHebergement",
    u"ParametresMessagerie",
    u"InfosServeurs",
    u"APropos",
};

// Registers the classes and enumerations AType reaches, each under its own
// name, once.
void EnregistrerTypesAtteints(const TTypeSoap* AType, StringView AEspaceDeNoms, std::set<const TTypeSoap*>& AVus) {
  // A nil type, such as an absent result, ends the walk. The type is marked as seen before its
  // fields are visited, so a class that contains itself, directly or through an array, does not
  // recurse for ever.
  if (AType == nullptr || !AVus.insert(AType).second) return;
  switch (AType->Genre) {
    case TypeGenreSoap::gsTableau:
      // An array gets no entry of its own; only what it holds is followed. An array of arrays of a
      // class thus still leads to that class.
      EnregistrerTypesAtteints(AType->Element(), AEspaceDeNoms, AVus);
      break;
    case TypeGenreSoap::gsClasse:
      RegistreTypesSoap().Enregistrer(AType, AEspaceDeNoms, Latin1VersString(AType->Nom));
      // The walk continues through the fields: a class A with a field that is an array of class B
      // registers A, then B. A field of a simple type falls to the default case and adds nothing.
      for (const TChampSoap& champ : AType->Champs) EnregistrerTypesAtteints(champ.Type(), AEspaceDeNoms, AVus);
      break;
    case TypeGenreSoap::gsEnumeration:
      // One converted by ordinal travels as xsd:int: nothing to name.
      if (!AType->ParOrdinal) RegistreTypesSoap().Enregistrer(AType, AEspaceDeNoms, Latin1VersString(AType->Nom));
      break;
    default:
      break;
  }
}

}  // namespace

// The description must already be in the invocation registry, with its typed faults and extra
// types declared, because this function reads them from it. The template of the same name does
// those two steps before calling here. A fault declared later would miss the type registration
// below.
const TInterfaceSoap& DeclarerPortSoap(const TInterfaceSoap& ADescription, StringView APort,
                                       const TypeRecensementServiceSoap& A) {
  // One set serves the whole port, so a class used as a parameter of one operation and as the
  // result of another is registered once. The next port starts with an empty set and may present
  // the same type to the registry again.
  std::set<const TTypeSoap*> vus;
  for (const TOperationSoap& operation : ADescription.Operations) {
    for (const TParametreSoap& parametre : operation.Parametres)
      EnregistrerTypesAtteints(parametre.Type, A.EspaceDeNoms, vus);
    EnregistrerTypesAtteints(operation.Resultat, A.EspaceDeNoms, vus);
    // Typed faults are walked like parameters, so the classes and enumerations among their fields
    // are registered too.
    for (const TTypeSoap* faute : operation.Fautes) EnregistrerTypesAtteints(faute, A.EspaceDeNoms, vus);
  }
  // These types are carried by no operation, so the loop above cannot reach them.
  for (const TTypeSoap* type : ADescription.TypesDeclares) EnregistrerTypesAtteints(type, A.EspaceDeNoms, vus);
  // The options and the default action are attached to the interface by its GUID, not by the port
  // name.
  RegistreInvocationSoap().EnregistrerOptionsInvocation(ADescription.Guid, A.Options);
  // With the prefix "urn:SvcAdminControleur" and the port "APropos", the value is
  // "urn:SvcAdminControleur-PortAPropos#" followed by the operation-name marker. One default
  // therefore covers the port's operations.
  RegistreInvocationSoap().EnregistrerActionSoapParDefaut(
      ADescription.Guid, String(A.PrefixeActionSoap) + u"-Port" + String(APort) + u"#" + kMarqueNomOperationSoap);
  return ADescription;
}

// The list is built on the first call and kept until the program ends, so the reference stays
// valid for callers.
const std::vector<std::vector<TGUID>>& ComposantsServicesSoap() {
  // Every entry needs at least one identifier, because RemplirComposantsServicesSoap takes the
  // last one without checking for an empty entry. In an entry with several, the last is the one
  // the source is searched by, so their order matters.
  static const std::vector<std::vector<TGUID>> composants = {
      {IInfosSurveillanceServeur::IID},
      {IAdminJournalEvenement::IID},
      {IAdministrationGestionPublication::IID},
      {IParametresConnexionClientRiche::IID},
      {IGestionBaseUtilisateurs::IID, IGestionNetBaseUtilisateurs::IID},
      {IAuxSWUrlTelechargement::IID},
      {IBlackListageServeurTCP::IID},
      {IClientSvcMaj::IID},
      {IStockageParametresInternet::IID},
      {IGestionAdministrationADistance::IID},
      {IListePersistanceParametresApplicatif::IID},
      {IInfosHebergement::IID},
      {IGestionDelegationDAuthentification::IID},
      {IAuxSWGestionWsFed::IID},
      {IAuxSWGestionSaml::IID},
      {IVerificateurMetadata::IID},
      {IGestionSessionsUtilisateurs::IID},
      {IGestionStatistiquesHebergement::IID},
      {IAuxSWGestionDelegationsAuthentification::IID},
      {IPersistanceEmpreinteCertificats::IID},
      {IAuxSWGestionCAS::IID},
      {IMemorisationLoginsServices::IID},
      {ISessionsClientsHttp::IID},
      {IGestionnaireRepertoire::IID},
      {IGestionBaseBBEE::IID},
      {IConfigurationGestionBaseBBEE::IID},
      {IInformationApplication::IID},
      {IGestionEnvoiMail::IID},
      {IGestionnaireEnvoiCourriersHtmlAsync::IID},
      {IDossierSpecial::IID},
      {IActivationFonctionnalite::IID},
      {IBlacklistageParLogin::IID},
  };
  return composants;
}

// A component required by a service's AffecterClassVar must have its identifier in
// ComposantsServicesSoap to get through: one that ASource holds but the list does not name is not
// copied.
void RemplirComposantsServicesSoap(const TDictionnaireExtensions& ASource, TDictionnaireExtensions& ADictionnaire) {
  for (const std::vector<TGUID>& identifiants : ComposantsServicesSoap()) {
    // Declared inside the loop so that each entry starts from nil and cannot pick up the component
    // of the one before.
    IPtr<IInterface> composant;
    // For the user-base entry, the search uses IGestionNetBaseUtilisateurs and the object found is
    // added under both identifiers. A source that knows it only as IGestionBaseUtilisateurs yields
    // nothing for this entry.
    if (ASource.TryGetNonType(identifiants.back(), composant)) ADictionnaire.AjouterExtensions(identifiants, composant);
  }
}

// The span views a constant array with static lifetime, so callers may keep it.
std::span<const TypeServiceSoapControleur> ServicesSoapControleur() { return kServicesSoapControleur; }

std::span<const std::u16string_view> NomsWsdlServicesSoap() { return kNomsWsdlServicesSoap; }

// AComposants is filled as the rows go by, so on failure it is put through the release functions
// before the caller sees the exception.
void RecenserServicesSoap(std::span<const TypeServiceSoapControleur> AServices, const TypeRecensementServiceSoap& A,
                          const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants) {
  // Counts the rows finished so far, which is also the index of the row in progress. If the fourth
  // row raises, the count is 3 and the release covers the first 4 rows, the failing one included.
  // The sum cannot pass the end of AServices, since an exception can only come from a row inside
  // it.
  size_t recenses = 0;
  try {
    for (const TypeServiceSoapControleur& service : AServices) {
      // A row lacking either function is skipped whole: its port is not declared even if it has a
      // port function.
      if (service.DeclarerPort == nullptr || service.EnregistrerClasse == nullptr) {
        // Skipped rows must be counted too. Otherwise the count would fall behind the row index
        // and the release after a failure would stop before the failing row.
        ++recenses;
        continue;
      }
      // The port goes first: its interface, types and options are in the registries before a class
      // is attached to that interface.
      static_cast<void>(service.DeclarerPort(service.NomPort, A));  // kept by the registry
      // This attaches the factory, then reads the components, so a missing required component
      // raises from here, with the port already declared.
      service.EnregistrerClasse(AExtensions, AComposants);
      // Reached only once both steps have succeeded, which keeps a failing row out of the count.
      ++recenses;
    }
  } catch (...) {
    // What the services registered so far hold goes with them; the
    // failing one kept nothing (its AffecterClassVar raised before setting
    // them, or it is released again here all the same).
    LibererServicesSoap(AServices.first(recenses + 1), AComposants);
    // Passes on the same exception object, so the caller still sees which service component was at
    // fault.
    throw;
  }
}

// Works on any part of the table, which is how RecenserServicesSoap undoes a partial registration.
// Rows are released in table order, not in reverse. The failing row may be released without its
// components having been set, so a class's LibererClassVar has to accept that state.
void LibererServicesSoap(std::span<const TypeServiceSoapControleur> AServices, TComposantsServicesSoap& AComposants) {
  // Rows without a class are passed over, since they put nothing in the record.
  for (const TypeServiceSoapControleur& service : AServices)
    if (service.EnregistrerClasse != nullptr && service.LibererClassVar != nullptr) service.LibererClassVar(AComposants);
}

}  // namespace ql
