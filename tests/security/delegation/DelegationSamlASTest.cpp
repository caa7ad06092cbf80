#include "security/delegation/DelegationSamlAS.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/base/Encodage.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/CustomFormateur.h"
#include "platform/chiffrement/OperationsCertificat.h"
#include "security/delegation/DecorationsParametresDelegation.h"
#include "security/delegation/I_ParametresDelegationAuthentificationSaml.h"
#include "tests/commun/DossierFixtures.h"

namespace ql::test_DelegationSamlAS {
namespace {

const TGUID kIdSaml = QL_GUID("{6C0B6E53-3E43-4A57-9C6E-3D1B0C5F7A11}");

// A server-side SAML parameter set as the delegation layer gives it.
class TParametresSamlEssai
    : public TImplemente<TObjetInterfacable, IParametresASDelegation, IParametresDelegationAuthentificationSaml> {
 public:
  TParametresSamlEssai() : TImplemente(true) {}
  TGUID GetIdentifiant() override { return kIdSaml; }
  String GetNom() override { return u"Fédération"; }
  bool GetGenre() override { return true; }
  TypeModesDeLogin GetModesDeLogin() override { return TypeModesDeLogin{ML_ModeEnseignant}; }
  TypeOrdinauxEspaces GetEspaces() override { return {}; }
  bool GetRenseigne() override { return false; }
  std::vector<IPtr<ICertificat>> GetCertificatsSignature() override { return {}; }
  TypeStatutContactServeur GetStatutMetadata() override { return scs_Erreur; }
  String GetUrlLogin() override { return u"https://idp.example.org/sso"; }
  std::vector<TypeClaim> GetClaims() override {
    // The second claim has no description, a case the construction must accept as well as a full
    // one.
    return {{u"urn:oid:0.9.2342.19200300.100.1.1", u"Identifiant"}, {u"urn:oid:2.5.4.42", u""}};
  }
  bool GetLoginDirect() override { return true; }
  void SetLoginDirect(bool) override {}
  bool GetLoginDirectToutLeTemps() override { return false; }
  void SetLoginDirectToutLeTemps(bool) override {}
  bool GetLoginDirectPasDeReponse() override { return true; }
  void SetLoginDirectPasDeReponse(bool) override {}
  String GetIdentifiantUnique() override { return u"uid"; }
  void SetIdentifiantUnique(StringView) override {}
  String GetUrlMetadataServeur() override { return u"https://idp.example.org/metadata"; }
  void SetUrlMetadataServeur(StringView) override {}
};

// The same, decorated with a service address.
class TParametresSamlAvecUrlEssai
    : public TImplemente<TParametresSamlEssai, IDecorationParametresAvecUrlDeService> {
 public:
  void EcrireXml(const platform::TNoeudXml&) override {}
  void LireXml(const platform::TNoeudXml&) override {}
  // Already in lower case, so the comparisons further down hold whether or not a step on the way
  // lower-cases the address.
  String GetUrlDeService() override { return u"https://castellan.example.org/saml"; }
  void SetUrlDeService(StringView) override {}
};

// No stream is handed over; Octets relies on the formatter then writing into a TMemoryStream of
// its own.
IPtr<IBinaryFormatter> Ecrivain() { return Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true); }

std::vector<uint8_t> Octets(const IPtr<IBinaryFormatter>& AEcrivain) {
  // The cast is unchecked, so this may be called only with a formatter made by Ecrivain, not with
  // one reading from a TBytesStream.
  return static_cast<TMemoryStream*>(AEcrivain->GetFlux())->Bytes();
}

// Writes the object, reads it back with a second formatter over a copy of the bytes, and returns
// the interface asked for. Callers assert that the result is not null before they use it.
template <class I>
IPtr<I> AllerRetour(const IPtr<IInterface>& AObjet) {
  auto ecrivain = Ecrivain();
  ecrivain->EcrireObjet(AObjet, TFSTout::Classe());
  auto lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(Octets(ecrivain)), true);
  IPtr<I> lu = Interroger<I>(lecteur->LireObjet(TFSTout::Classe()));
  // The reader must end exactly at the end of the data. A field written but not read back would
  // leave bytes over, even if all the values compared later were right.
  EXPECT_EQ(lecteur->GetFlux()->GetPosition(), lecteur->GetFlux()->GetSize());
  return lu;
}

TEST(DecorationsParametresDelegation, CertificateDecorationAnswersItsThumbprintOrNothing) {
  const auto sans = Creer<TDecorationParametresAvecCertificat>(nullptr);
  // Without a certificate the thumbprint is empty and nothing is raised; the same object then
  // receives a certificate and answers with its SHA-1, 20 bytes long.
  EXPECT_TRUE(sans->GetEmpreinteCertificat().empty());
  const IPtr<ICertificat> certificat = CertificatDepuisContexte(
      platform::LireFichierCertificatPem((DossierFixtures() / "signature_xml" / "fournisseur.crt").string()), 1);
  sans->SetCertificat(certificat);
  EXPECT_EQ(sans->GetEmpreinteCertificat(), certificat->Empreinte(kAlgorithmeEmpreinteSHA1));
  EXPECT_EQ(sans->GetEmpreinteCertificat().size(), 20u);
}

TEST(DecorationsParametresDelegation, OnlyTheServiceAddressIsWrittenIntoTheSettings) {
  platform::TDocumentXml document;
  ASSERT_TRUE(document.ChargerTexte("<Parametres/>"));
  // The node refers into the document: EcrireXml takes it by const reference, yet the child it
  // adds shows in racine.Xml(). The writes below therefore accumulate on one element.
  const platform::TNoeudXml racine = document.ElementRacine();
  // The certificate and entity id decorations leave the element untouched, which the
  // "<Parametres/>" comparison a few lines down confirms for both.
  Creer<TDecorationParametresAvecCertificat>(nullptr)->EcrireXml(racine);
  Creer<TDecorationParametresAvecEntityId>(u"urn:entite")->EcrireXml(racine);
  EXPECT_FALSE(TDecorationParametresAvecUrlDeService::EstPresent(racine));
  const auto url = Creer<TDecorationParametresAvecUrlDeService>();
  url->EcrireXml(racine);
  EXPECT_EQ(racine.Xml(), "<Parametres/>") << "an empty address writes nothing";
  // The setter lower-cases the whole address, accented letters included: "SP" becomes "sp" and
  // "ÉTÉ" becomes "été".
  url->SetUrlDeService(u"https://SP.example.org/ÉTÉ/acs?a=1&b=2");
  EXPECT_EQ(url->GetUrlDeService(), u"https://sp.example.org/été/acs?a=1&b=2");
  url->EcrireXml(racine);
  // The ampersand is escaped in the XML text only; LireXml gives back the plain "&" below.
  EXPECT_EQ(racine.Xml(),
            "<Parametres><UrlDeService>https://sp.example.org/été/acs?a=1&amp;b=2</UrlDeService></Parametres>");
  EXPECT_TRUE(TDecorationParametresAvecUrlDeService::EstPresent(racine));
  // EstPresent looks for a child of the node it is given, so the UrlDeService element itself
  // answers false.
  EXPECT_FALSE(TDecorationParametresAvecUrlDeService::EstPresent(racine.PremierElement("UrlDeService")));
  EXPECT_FALSE(TDecorateurParametresDelegationAuthentification::EstPresent(racine));
  const auto relue = Creer<TDecorationParametresAvecUrlDeService>();
  relue->LireXml(racine);
  EXPECT_EQ(relue->GetUrlDeService(), u"https://sp.example.org/été/acs?a=1&b=2");
}

// Read back, the stored text is lower-cased too; an empty child gives the
// empty address and an element without child keeps the address held.
TEST(DecorationsParametresDelegation, ServiceAddressReadsInLowerCaseAndKeepsItsValueWithoutChild) {
  struct TCas {
    const char* Xml;
    String Attendue;
  };
  for (const TCas& cas : {TCas{"<Parametres><UrlDeService>HTTPS://IDP/Ça</UrlDeService></Parametres>", u"https://idp/ça"},
                          TCas{"<Parametres><UrlDeService/></Parametres>", u""},
                          TCas{"<Parametres><UrlDeService>https://a</UrlDeService><UrlDeService>https://b</UrlDeService>"
                               "</Parametres>",
                               u"https://a"},
                          TCas{"<Parametres/>", u"https://gardee"}}) {
    platform::TDocumentXml document;
    ASSERT_TRUE(document.ChargerTexte(cas.Xml));
    const auto url = Creer<TDecorationParametresAvecUrlDeService>();
    url->SetUrlDeService(u"https://GARDEE");
    url->LireXml(document.ElementRacine());
    EXPECT_EQ(url->GetUrlDeService(), cas.Attendue) << cas.Xml;
  }
}

TEST(ParametresASDelegationSaml, BuiltFromTheServerSideSetWithOrWithoutServiceAddress) {
  // The argument is passed as the general parameter interface; the constructor finds the SAML
  // values, and the service address if there is one, by querying that object for its other
  // interfaces.
  const auto sansUrl = Creer<TParametresASDelegationSaml>(IPtr<IParametresASDelegation>(Creer<TParametresSamlEssai>()));
  // This set does not implement the service address decoration, so the address is empty rather
  // than an error.
  EXPECT_EQ(sansUrl->UrlDeService(), u"");
  EXPECT_EQ(sansUrl->GetIdentifiant(), kIdSaml);
  EXPECT_EQ(sansUrl->GetNom(), u"Fédération");
  EXPECT_EQ(sansUrl->StatutContactServeur(), scs_Erreur);
  EXPECT_EQ(sansUrl->UrlLogin(), u"https://idp.example.org/sso");
  EXPECT_EQ(sansUrl->Claims().size(), 2u);
  // The source set has no getter for this flag, and it starts as false. The explicit values of the
  // next test are the way it becomes true.
  EXPECT_FALSE(sansUrl->FDrapeauComplementaire());
  const auto avecUrl =
      Creer<TParametresASDelegationSaml>(IPtr<IParametresASDelegation>(Creer<TParametresSamlAvecUrlEssai>()));
  EXPECT_EQ(avecUrl->UrlDeService(), u"https://castellan.example.org/saml");

  // A valid delegation parameter set, but without the SAML interface: the constructor raises
  // instead of building a half-filled object.
  const IPtr<IParametresASDelegation> pasSaml = Creer<TParametresASDelegationAuthentification>(
      kIdSaml, u"CAS", true, false, TypeModesDeLogin{}, TypeOrdinauxEspaces{});
  EXPECT_THROW(static_cast<void>(Creer<TParametresASDelegationSaml>(pasSaml)), EInvalidCast);
}

TEST(ParametresASDelegationSaml, RoundTripsClaimsFlagsAndTextsAndRefusesAnOversizedClaimCount) {
  // These values differ from the ones TParametresSamlEssai returns ("mail" against "uid", each
  // login flag inverted), so a field taken from the source set instead of from here would be
  // noticed.
  TypeValeursParametresSaml valeurs;
  valeurs.UrlDeService = u"https://sp/acs";
  valeurs.UrlLogin = u"https://idp/sso";
  valeurs.URLMetadataServeur = u"https://idp/metadata";
  valeurs.IdentifiantUnique = u"mail";
  valeurs.StatutContactServeur = scs_EnCours;
  valeurs.LoginDirect = false;
  valeurs.LoginDirectToutLeTemps = true;
  valeurs.LoginDirectPasDeReponse = false;
  valeurs.FDrapeauComplementaire = true;
  // Deliberately out of alphabetical order, with one empty description: the round trip must keep
  // the order given and the empty text.
  valeurs.Claims = {{u"urn:b", u"Deuxième"}, {u"urn:a", u""}};
  // Identity and name come from the set, the SAML fields from valeurs; the identifier check below
  // covers the first part.
  const auto ecrit = Creer<TParametresASDelegationSaml>(IPtr<IParametresASDelegation>(Creer<TParametresSamlEssai>()),
                                                         valeurs);
  const auto lu = AllerRetour<IParametresASDelegationSaml>(IPtr<IInterface>(ecrit));
  ASSERT_TRUE(lu);
  EXPECT_EQ(lu->GetIdentifiant(), kIdSaml);
  EXPECT_EQ(lu->UrlDeService(), valeurs.UrlDeService);
  EXPECT_EQ(lu->UrlLogin(), valeurs.UrlLogin);
  EXPECT_EQ(lu->URLMetadataServeur(), valeurs.URLMetadataServeur);
  EXPECT_EQ(lu->IdentifiantUnique(), valeurs.IdentifiantUnique);
  EXPECT_EQ(lu->StatutContactServeur(), scs_EnCours);
  EXPECT_FALSE(lu->LoginDirect());
  EXPECT_TRUE(lu->LoginDirectToutLeTemps());
  EXPECT_FALSE(lu->LoginDirectPasDeReponse());
  EXPECT_TRUE(lu->FDrapeauComplementaire());
  const std::vector<TypeClaim> claims = lu->Claims();
  ASSERT_EQ(claims.size(), 2u);
  EXPECT_EQ(claims[0].Uri, u"urn:b");
  EXPECT_EQ(claims[0].Description, u"Deuxième");
  EXPECT_EQ(claims[1].Uri, u"urn:a");
  EXPECT_EQ(claims[1].Description, u"");

  // A count of claims far beyond the bytes left is refused before anything is allocated.
  valeurs.Claims.clear();
  auto ecrivain = Ecrivain();
  // Calls Serialiser directly rather than EcrireObjet, so the bytes hold just the object's own
  // fields, as the direct call to Deserialiser below expects.
  Creer<TParametresASDelegationSaml>(IPtr<IParametresASDelegation>(Creer<TParametresSamlEssai>()), valeurs)
      ->Serialiser(*ecrivain, TFSTout::Classe());
  std::vector<uint8_t> octets = Octets(ecrivain);
  // Sets the three low bytes to FF and the last to 7F, which reads in little-endian order as
  // 0x7FFFFFFF, or 2147483647 claims: the largest positive 32-bit count, so a mere test for a
  // negative number would not stop it.
  for (size_t i = octets.size() - 4; i < octets.size() - 1; ++i) octets[i] = 0xFF;
  octets.back() = 0x7F;
  auto lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(octets), true);
  // An empty object for Deserialiser to fill; after the refusal its claim list must still be
  // empty.
  const auto relu = Creer<TParametresASDelegationSaml>(true);
  EXPECT_THROW(relu->Deserialiser(*lecteur, TFSTout::Classe()), EReadError);
  EXPECT_TRUE(relu->Claims().empty());
}

TEST(DelegationSamlAS, IsTheParametrableSamlProtocolAndRoundTripsItsTemplate) {
  TypeOrdinauxEspaces espaces;
  espaces.Inclure(7);
  const std::vector<IPtr<IParametresASDelegation>> parametres{
      Creer<TParametresASDelegationSaml>(IPtr<IParametresASDelegation>(Creer<TParametresSamlAvecUrlEssai>()))};
  // The braces in the address are a placeholder of the template, and it must come through the
  // round trip unexpanded.
  const auto description =
      Creer<TDelegationSamlAS>(u"https://{etablissement}.example.org/saml", TypeModesDeLogin{ML_VieScolaire}, espaces,
                               parametres);
  EXPECT_EQ(description->GetGenreDelegation(), daSAML);
  EXPECT_TRUE(description->GetParametrable());
  EXPECT_FALSE(description->GetIndicateurCreation());
  // Also exercises nesting, since the description carries a list of parameter objects that are
  // written and rebuilt with it.
  const auto lu = AllerRetour<IDelegationSamlAS>(IPtr<IInterface>(description));
  ASSERT_TRUE(lu);
  EXPECT_EQ(lu->GetUrlPubliqueModele(), u"https://{etablissement}.example.org/saml");
  EXPECT_EQ(lu->GetGenreDelegation(), daSAML);
  EXPECT_EQ(lu->GetEspaces(), espaces);
  ASSERT_EQ(lu->GetParametres().size(), 1u);
  IPtr<IParametresASDelegationSaml> saml;
  // The list is typed with the general interface. That the SAML one can be obtained from the
  // element shows that the reader rebuilt the concrete kind of object and not just its common
  // fields.
  ASSERT_TRUE(Supports<IParametresASDelegationSaml>(lu->GetParametres()[0], saml));
  EXPECT_EQ(saml->UrlDeService(), u"https://castellan.example.org/saml");
}

}  // namespace
}  // namespace ql::test_DelegationSamlAS
