#include "controller/delegation/wsfed/ImplDelegationAuthentificationWsFed.h"

#include <gtest/gtest.h>

#include <string>

#include "controller/delegation/cadre/ParametresCommunDelegationAuthentification.h"
#include "controller/delegation/wsfed/ImplParametresDelegationWsFed.h"
#include "framework/base/Exception.h"
#include "platform/xml/XmlDocument.h"
#include "security/delegation/DecorationsParametresDelegation.h"

namespace ql::test_ImplDelegationAuthentificationWsFed {
namespace {

IPtr<TParametresDelegationWsFed> Configuration(const TGUID& AId, StringView AUrlService) {
  const auto parametres = Creer<TParametresDelegationWsFed>(nullptr, nullptr, nullptr);
  parametres->Initialiser(AId, u"ADFS", TGUID{});
  TypeParamAuthWsFed param;
  param.URLMetadataServeur = u"https://adfs.example.org/FederationMetadata/2007-06/FederationMetadata.xml";
  param.UrlLogin = u"https://adfs.example.org/adfs/ls/";
  param.NamespacesAttributs[auwfIdentifiantUnique] = u"http://schemas.xmlsoap.org/ws/2005/05/identity/claims/upn";
  parametres->SetParamAuthWsFed(param);
  const auto service = Creer<TDecorationParametresAvecUrlDeService>();
  service->SetUrlDeService(AUrlService);
  parametres->AjouterDecoration(IDecorationParametresAvecUrlDeService::IID, service);
  return parametres;
}

IPtr<IParametresCommunDelegationAuthentification> Communs() {
  const auto communs = Creer<TParametresCommunDelegationAuthentification>();
  communs->SetEntityId(u"urn:uuid:commun");
  return communs;
}

const TGUID kIdA = QL_GUID("{0A000000-0000-4000-8000-00000000000A}");
const TGUID kIdB = QL_GUID("{0B000000-0000-4000-8000-00000000000B}");

TEST(DelegationAuthentificationWsFed, TheRealmIsTheForcedEntityIdElseTheCommonOne) {
  const auto parametres = Configuration(kIdA, u"https://ctl.example.org/castellan");
  EXPECT_EQ(Creer<TDelegationAuthentificationWsFed>(parametres, Communs())->GetEntityId(), u"urn:uuid:commun");
  ASSERT_TRUE(parametres->SetEntityIdForce(u"urn:force"));
  const auto forcee = Creer<TDelegationAuthentificationWsFed>(parametres, Communs());
  EXPECT_EQ(forcee->GetEntityId(), u"urn:force");
  EXPECT_EQ(forcee->GetProtocole(), daWsFed);
  EXPECT_EQ(forcee->GetUrlService(), u"https://ctl.example.org/castellan");
  EXPECT_EQ(forcee->GetClient(), nullptr);
  EXPECT_EQ(forcee->Identifier(nullptr), nullptr);
  EXPECT_THROW(static_cast<void>(forcee->IdentifierDepuisVecteur({}, nullptr)), ENotSupportedException);
}

TEST(DelegationAuthentificationWsFed, TheSignInAddressExactly) {
  const auto delegation =
      Creer<TDelegationAuthentificationWsFed>(Configuration(kIdA, u"https://ctl.example.org/castellan"), Communs());
  EXPECT_EQ(delegation->GetUrlConnexion(u""),
            u"https://adfs.example.org/adfs/ls/?wtrealm=urn:uuid:commun&wa=wsignin1.0"
            u"&wreply=https:%2F%2Fctl.example.org%2Fcastellan%2FClientWsFed");
  // A parameter holding "&" and "=" arrives encoded twice inside wreply.
  EXPECT_EQ(delegation->GetUrlConnexion(u"a&b=c"),
            u"https://adfs.example.org/adfs/ls/?wtrealm=urn:uuid:commun&wa=wsignin1.0"
            u"&wreply=https:%2F%2Fctl.example.org%2Fcastellan%2FClientWsFed%3Fparam=a%2526b=c");
}

TEST(DelegationAuthentificationWsFed, TheReplyAddressOfAPath) {
  const struct {
    const char16_t* Service;
    const char16_t* Retour;
  } cas[] = {
      {u"https://ctl.example.org/castellan", u"https://ctl.example.org/castellan/ClientWsFed"},
      {u"https://ctl.example.org/castellan/", u"https://ctl.example.org/castellan/ClientWsFed"},
      {u"https://ctl.example.org/a/b", u"https://ctl.example.org/a/b/ClientWsFed"},
      {u"https://ctl.example.org/", u"https://ctl.example.org/ClientWsFed"},
      {u"https://ctl.example.org", u"https://ctl.example.org/ClientWsFed"},
      {u"https://ctl.example.org:8443/castellan", u"https://ctl.example.org:8443/castellan/ClientWsFed"},
      {u"", u"/ClientWsFed"},
  };
  for (const auto& c : cas) EXPECT_EQ(AdresseRetourWsFed(c.Service), c.Retour) << StringVersUtf8(c.Service);
}

std::string Attribut(const String& ADocument, const std::string& ANom) {
  platform::TDocumentXml document;
  EXPECT_TRUE(document.ChargerTexte(StringVersUtf8(ADocument)));
  return document.ElementRacine().Attribut(ANom);
}

TEST(DelegationAuthentificationWsFed, TwoDelegationsMetadataShareTheIdAndDifferInEntityAndEndpoints) {
  const auto a = Configuration(kIdA, u"https://a.example.org/castellan");
  const auto b = Configuration(kIdB, u"https://b.example.org/");
  ASSERT_TRUE(b->SetEntityIdForce(u"urn:force-b"));
  const String ma = Creer<TDelegationAuthentificationWsFed>(a, Communs())->GetFederationMetadata();
  const String mb = Creer<TDelegationAuthentificationWsFed>(b, Communs())->GetFederationMetadata();
  EXPECT_EQ(Attribut(ma, "ID"), "_C624A9BC-4C4A-4120-BC0A-E0F2E69D4D27");
  EXPECT_EQ(Attribut(mb, "ID"), Attribut(ma, "ID"));
  EXPECT_EQ(Attribut(ma, "entityID"), "urn:uuid:commun");
  EXPECT_EQ(Attribut(mb, "entityID"), "urn:force-b");
  const std::string ta = StringVersUtf8(ma);
  const std::string tb = StringVersUtf8(mb);
  EXPECT_NE(ta.find("<a:Address>https://a.example.org/castellan/ClientWsFed</a:Address>"), std::string::npos) << ta;
  EXPECT_NE(ta.find("Location=\"https://a.example.org/castellan/ClientWsFed\""), std::string::npos) << ta;
  EXPECT_NE(tb.find("<a:Address>https://b.example.org/ClientWsFed</a:Address>"), std::string::npos) << tb;
  EXPECT_NE(ta.find("SPSSODescriptor"), std::string::npos);
  EXPECT_NE(ta.find("WantAssertionsSigned=\"true\""), std::string::npos);
  // No encryption certificate here: no key descriptor.
  EXPECT_EQ(ta.find("KeyDescriptor"), std::string::npos);
}

}  // namespace
}  // namespace ql::test_ImplDelegationAuthentificationWsFed
