/*
 * Takes a snapshot of the configuration at construction, then builds from it both what the user's
 * browser is sent to and what the provider reads about this side. The realm and service address in
 * GetUrlConnexion and GetFederationMetadata come from the same const members, so the two stay in
 * step; a changed configuration needs a new object. Identification takes another path, through the
 * client handed over by SetClient and that client's manager.
 */
#include "controller/delegation/wsfed/ImplDelegationAuthentificationWsFed.h"

#include <utility>

#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/delegation/wsfed/ImplParametresDelegationWsFed.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/internet/CodageUrl.h"
#include "framework/internet/Type_UrlDecomposee.h"
#include "framework/texte/Chaine.h"
#include "security/delegation/DecorationsParametresDelegation.h"

namespace ql {

namespace {

// A forced id wins even when the common parameters have one. Without either source the realm is
// empty.
String EntityIdDelegationWsFed(const IPtr<IParametresDelegationAuthentificationWsFed>& AParametres,
                               const IPtr<IParametresCommunDelegationAuthentification>& ACommuns) {
  const String force = AParametres->GetEntityIdForce();
  if (!force.empty()) return force;
  return ACommuns ? ACommuns->GetEntityId() : String();
}

String UrlServiceDelegationWsFed(const IPtr<IParametresDelegationAuthentificationWsFed>& AParametres) {
  // The service address is an optional decoration of the configuration; without it the address is
  // empty and the reply address comes down to "/ClientWsFed".
  const auto decoration = Interroger<IDecorationParametresAvecUrlDeService>(AParametres);
  return decoration ? decoration->GetUrlDeService() : String();
}

// Worked example: "/ql/service/" splits into "", "ql", "service", "", loses the last part and
// gives "/ql/service/ClientWsFed". The leading empty part is what restores the first "/" when
// joining; "/" loses one of its two empty parts and gives "/ClientWsFed".
String CheminAvecClientWsFed(StringView AChemin) {
  std::vector<String> segments = DecouperChaine(AChemin, u"/");
  if (!segments.empty() && segments.back().empty()) segments.pop_back();
  segments.emplace_back(kSegmentClientWsFed);
  String chemin;
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) chemin += u'/';
    chemin += segments[i];
  }
  // A root path ("/" or none) keeps its "/".
  if (!chemin.starts_with(u'/')) chemin.insert(0, 1, u'/');
  return chemin;
}

}  // namespace

String AdresseRetourWsFed(StringView AUrlService) {
  TypeUrlDecomposee url;
  // The fallback drops the query and yields a path without scheme or host. The same fallback
  // serves below when the parts cannot be put together again.
  if (!url.TrySetUrlComplete(AUrlService)) return CheminAvecClientWsFed(UrlSansParametres(AUrlService));
  url.ParamUrl = CheminAvecClientWsFed(url.ParamUrl);
  String adresse;
  if (!url.TryGetUrlComplete(adresse)) return CheminAvecClientWsFed(UrlSansParametres(AUrlService));
  return adresse;
}

// AParametres is dereferenced at once and must not be null; AParametresCommuns may be.
TDelegationAuthentificationWsFed::TDelegationAuthentificationWsFed(
    const IPtr<IParametresDelegationAuthentificationWsFed>& AParametres,
    const IPtr<IParametresCommunDelegationAuthentification>& AParametresCommuns)
    : TImplemente(IPtr<IParametresDelegationAuthentification>(AParametres)),
      FCertificatsSignature(AParametres->GetCertificatsSignature()),
      FParamAuthWsFed(AParametres->GetParamAuthWsFed()),
      FEntityId(EntityIdDelegationWsFed(AParametres, AParametresCommuns)),
      FUrlService(UrlServiceDelegationWsFed(AParametres)) {}

// Asks this object itself for the encryption interface. A delegation that does not offer it gets
// null, and its metadata then carry no key descriptor in the SPSSODescriptor.
IPtr<ICertificat> TDelegationAuthentificationWsFed::GetCertificatChiffrement() {
  const auto chiffrement =
      Interroger<IDelegationAuthentificationAvecChiffrement>(IPtr<IDelegationAuthentification>(this));
  return chiffrement ? chiffrement->GetCertificat() : nullptr;
}

// The query is opened here with "?", so UrlLogin must not already have one. Realm and reply
// address are encoded because a "&" or "?" inside them would otherwise be read as part of the
// sign-in query. UrlLogin is joined outside Format, so a "%" in it is not taken for a pattern.
String TDelegationAuthentificationWsFed::GetUrlConnexion(StringView AParametre) {
  return FParamAuthWsFed.UrlLogin + Format(u"?wtrealm=%s", EncoderParametreUrl(FEntityId)) + u"&wa=wsignin1.0" +
         Format(u"&wreply=%s", EncoderParametreUrl(TypeParamAuthWsFed::GetUrlReply(FUrlService, AParametre)));
}

String TDelegationAuthentificationWsFed::GetFederationMetadata() {
  const TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"EntityDescriptor");
  const TNoeudDOM racine = document->ElementRacine();
  TXMLUtils::AffecterAttribut(racine, u"ID", kIdMetadataWsFed);
  TXMLUtils::AffecterAttribut(racine, u"entityID", FEntityId);
  TXMLUtils::AffecterAttribut(racine, u"xmlns", kEspaceNomsMetadataSaml);
  const String retour = AdresseRetourWsFed(FUrlService);
  // The main reply address stays first and the override adds after it. The whole list goes to the
  // role descriptor, while the SAML consumer service below publishes the main address alone.
  std::vector<String> points{retour};
  AjouterPointsAccesSecondaires(points);
  const IPtr<ICertificat> certificat = GetCertificatChiffrement();
  AjouterRoleDescriptorWsFed(racine, FParamAuthWsFed, points, certificat);
  const TNoeudDOM sp = TXMLUtils::AjouterNoeudFilsNS(racine, kEspaceNomsMetadataSaml, u"SPSSODescriptor");
  TXMLUtils::AffecterAttribut(sp, u"protocolSupportEnumeration", u"urn:oasis:names:tc:SAML:2.0:protocol");
  TXMLUtils::AffecterAttribut(sp, u"WantAssertionsSigned", u"true");
  // The schema's order: the key descriptor before the consumer service.
  if (certificat) AjouterDescripteurCleWsFed(sp, certificat);
  const TNoeudDOM acs = TXMLUtils::AjouterNoeudFilsNS(sp, kEspaceNomsMetadataSaml, u"AssertionConsumerService");
  TXMLUtils::AffecterAttribut(acs, u"Binding", u"urn:oasis:names:tc:SAML:2.0:bindings:HTTP-POST");
  TXMLUtils::AffecterAttribut(acs, u"Location", retour);
  TXMLUtils::AffecterAttribut(acs, u"index", u"0");
  TXMLUtils::AffecterAttribut(acs, u"isDefault", u"true");
  return TXMLUtils::DocumentEnChaine(document, false);
}

IPtr<IResultatIdentification> TDelegationAuthentificationWsFed::Identifier(
    const IPtr<IInformationsIdentificationUtilisateur>& AInformations) {
  // The client arrives through SetClient after construction, so a delegation can be asked to
  // identify before it has one; callers must handle the null.
  if (!FClient || !FClient->GestionnaireIdentification()) return nullptr;
  return FClient->GestionnaireIdentification()->Identifier(AInformations);
}

IPtr<IResultatIdentification> TDelegationAuthentificationWsFed::IdentifierDepuisVecteur(
    const TypeVecteurIdentite&, const IPtr<IInformationsConnexionProduit>&) {
  throw ENotSupportedException(ChargerChaineRessource(ImplDelegationAuthentificationWsFed_RS_Identifier2));
}

}  // namespace ql
