/*
 * Follows a WS-Federation configuration through its life: created, given a metadata address, fed
 * by the update manager, read from XML, compared, serialised, copied and released. A test manager
 * stands in for the downloads: the configuration declares its file to it and listens, and Livrer
 * or Echouer plays the notice that ends a download. What the metadata brings (sign-in address,
 * claims, signing certificates) counts neither in comparisons nor in the binary copy. The fixture
 * installs the manager and the data folder class-wide, so configurations made by the instantiator
 * depend on SetUp having run. The last tests validate the published role descriptor and read the
 * state from a second thread.
 */
#include "controller/delegation/wsfed/ImplParametresDelegationWsFed.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/saml/InterpreteurMetadataWsFed.h"
#include "framework/base/Encodage.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "security/delegation/DecorationsParametresDelegation.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/delegation/GestionnaireMiseAJourDeTest.h"
#include "tests/controller/delegation/saml/JetonsSamlDeTest.h"
#include "tests/controller/delegation/wsfed/DelegationWsFedDeTest.h"

namespace ql::test_ImplParametresDelegationWsFed {
namespace {

namespace fs = std::filesystem;

// This id names the managed file on disk and keys the manager's records of requests, downloads and
// withdrawals. Configurations made with the default id therefore share one file.
const TGUID kIdEssai = QL_GUID("{7A1E2F30-4152-4637-8899-AABBCCDDEE01}");
const TGUID kSourceEssai = QL_GUID("{0A0B0C0D-1E1F-4A4B-8C8D-9E9F00112244}");
constexpr char16_t kUrlMetadata[] = u"https://adfs.example.org/FederationMetadata/2007-06/FederationMetadata.xml";

// The certificate's base64 text, as a metadata document carries it.
std::string Base64Certificat(const std::string& AChemin) {
  const std::string pem = test::ContenuFichier(AChemin);
  // Finds the end of the line that holds the BEGIN marker and steps one past it, so the text
  // starts at the first base64 line.
  const size_t debut = pem.find('\n', pem.find("BEGIN CERTIFICATE")) + 1;
  // The line breaks inside the base64 and the last one before the END marker are kept. The reader
  // of the metadata has to accept them.
  return pem.substr(debut, pem.find("-----END") - debut);
}

// A provider's federation metadata: its sign-in address AUrlLogin, one
// signing certificate and two claims.
std::string MetadataFournisseur(const std::string& AUrlLogin) {
  // AUrlLogin goes into the XML as it is, so a caller must not pass characters that need escaping,
  // such as "&" or "<". The claims are written UPN first and Groupe second, which matters to the
  // test that reads them back.
  return "<m:EntityDescriptor xmlns:m='urn:oasis:names:tc:SAML:2.0:metadata' "
         "xmlns:ds='http://www.w3.org/2000/09/xmldsig#' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
         "xmlns:fed='http://docs.oasis-open.org/wsfed/federation/200706' "
         "xmlns:auth='http://docs.oasis-open.org/wsfed/authorization/200706' "
         "xmlns:a='http://www.w3.org/2005/08/addressing' entityID='http://adfs.example.org/adfs/services/trust'>"
         "<m:RoleDescriptor xsi:type='fed:SecurityTokenServiceType'>"
         "<m:KeyDescriptor use='signing'><ds:KeyInfo><ds:X509Data><ds:X509Certificate>" +
         Base64Certificat(test::TJetonsSamlDeTest::CheminSignature("fournisseur.crt")) +
         "</ds:X509Certificate></ds:X509Data></ds:KeyInfo></m:KeyDescriptor>"
         "<fed:ClaimTypesOffered><auth:ClaimType Uri='urn:upn'><auth:Description>UPN</auth:Description>"
         "</auth:ClaimType><auth:ClaimType Uri='urn:groupe'><auth:Description>Groupe</auth:Description>"
         "</auth:ClaimType></fed:ClaimTypesOffered>"
         "<fed:PassiveRequestorEndpoint><a:EndpointReference><a:Address>" + AUrlLogin +
         "</a:Address></a:EndpointReference></fed:PassiveRequestorEndpoint></m:RoleDescriptor></m:EntityDescriptor>";
}

// Returns a new value each time, so a test can alter one field and compare with a fresh call.
// DirectPasDeReponse, UrlLogin and Claims are left out on purpose of use: tests set them to see
// whether they count.
TypeParamAuthWsFed Rempli() {
  TypeParamAuthWsFed param;
  param.RechercheParIdentite = true;
  param.LoginDirect = true;
  param.DirectToutLeTemps = true;
  param.AccesInviteSansWsFed = true;
  param.NamespacesAttributs[auwfIdentifiantUnique] = u"http://schemas.xmlsoap.org/ws/2005/05/identity/claims/upn";
  param.NamespacesAttributs[auwfGroupe] = u"http://schemas.xmlsoap.org/claims/Group";
  param.FiltresGroupes[pucProfesseurs].Valeurs = {u"Profs", u"Enseignants"};
  param.URLMetadataServeur = kUrlMetadata;
  return param;
}

// The class-wide services of the configurations point to a test manager
// and a data folder for the time of a test.
class ParametresDelegationWsFed : public ::testing::Test {
 protected:
  // The fixture's members exist before SetUp runs, so the services can be handed over here.
  // TearDown puts null back, so that no later configuration uses the manager or folder of a
  // finished test.
  void SetUp() override { TInstanciateurParametresDelegationWsFed::Initialiser(Gestionnaire, Dossiers); }
  void TearDown() override { TInstanciateurParametresDelegationWsFed::Initialiser(nullptr, nullptr); }

  // Goes through the instantiator, which supplies the manager and folder set in SetUp. A
  // configuration made directly with null services neither declares a file nor asks for a
  // download.
  IPtr<TParametresDelegationWsFed> Configuration(StringView ANom = u"Fed", const TGUID& AId = kIdEssai) {
    const IPtr<IParametresDelegationAuthentification> parametres =
        Creer<TInstanciateurParametresDelegationWsFed>()->Instancier(AId, ANom, kSourceEssai);
    // The cast is made on a reference, so an object of another class throws std::bad_cast instead
    // of giving a null pointer that fails later.
    return IPtr<TParametresDelegationWsFed>(&dynamic_cast<TParametresDelegationWsFed&>(*parametres));
  }
  std::string FichierGere(const TGUID& AId = kIdEssai) const {
    // Must follow the name the configuration declares to the manager, "federationmetadata_", the
    // id and ".xml". Tests write this file themselves to play a copy that is already there.
    return (Dossier.Chemin() / ("federationmetadata_" + StringVersUtf8(AId.EnTexte()) + ".xml")).string();
  }

  // Declared before Dossiers, whose initialiser takes the path of this folder. Members are built
  // in the order of declaration.
  TDossierTemporaireTest Dossier;
  IPtr<test::TGestionnaireMiseAJourDeTest> Gestionnaire = Creer<test::TGestionnaireMiseAJourDeTest>();
  IPtr<IDossierSpecial> Dossiers = Creer<test::TDossierDonneesDeTest>(Dossier.Chemin());
};

TEST_F(ParametresDelegationWsFed, AConfigurationWithoutANameIsADFSAndDeclaresItsManagedFile) {
  // An empty name is replaced by a default one at creation; the second configuration below shows
  // that a given name is kept.
  const IPtr<TParametresDelegationWsFed> sansNom = Configuration(u"");
  EXPECT_EQ(sansNom->GetNom(), u"ADFS");
  EXPECT_EQ(sansNom->GetProtocole(), daWsFed);
  EXPECT_EQ(sansNom->GetIdSourceIdentifiant(), kSourceEssai);
  EXPECT_EQ(sansNom->GetStatutMetadata(), scs_Inconnu);
  EXPECT_EQ(Configuration(u"ADFS 2")->GetNom(), u"ADFS 2");
  // The "ADFS 2" configuration was a temporary and is already gone, but its request stays
  // recorded. That makes two requests here against a single subscriber further down.
  ASSERT_EQ(Gestionnaire->Demandes.size(), 2u);
  const auto& demande = Gestionnaire->Demandes[0];
  EXPECT_EQ(demande.Nom, u"federationmetadata_" + kIdEssai.EnTexte() + u".xml");
  EXPECT_EQ(demande.Dossier, Dossiers->GetDossierDonnees());
  // The file is declared before an address is known, so the pool is empty and no download is
  // forced.
  EXPECT_EQ(demande.Chemin, u"");
  EXPECT_TRUE(demande.Pool.empty());
  EXPECT_FALSE(demande.Chiffrer);
  EXPECT_TRUE(demande.TracerEchec);
  EXPECT_TRUE(Gestionnaire->Forcages.empty());

  // The registry's form: empty, of this class, without services.
  const IPtr<IInterface> vide = Creer<TInstanciateurParametresDelegationWsFed>()->InstancierInterface();
  const auto parametres = Interroger<IParametresDelegationAuthentificationWsFed>(vide);
  ASSERT_NE(parametres, nullptr);
  EXPECT_EQ(parametres->GetNom(), u"");
  EXPECT_EQ(parametres->GetProtocole(), daWsFed);
  // Still two: the empty form declares no managed file. It is meant to be filled by reading.
  EXPECT_EQ(Gestionnaire->Demandes.size(), 2u);
  // Gone, a configuration no longer listens.
  EXPECT_EQ(Gestionnaire->CopieAbonnes().size(), 1u);
  { const IPtr<TParametresDelegationWsFed> passagere = Configuration(u"passagère"); }
  // The inner block ends the configuration's life before the count is taken. Were it still
  // subscribed, the manager would later notify an object that no longer exists.
  EXPECT_EQ(Gestionnaire->CopieAbonnes().size(), 1u);
}

TEST_F(ParametresDelegationWsFed, ANewAddressAsksOneDownloadAndTheStateFollowsTheManager) {
  const IPtr<TParametresDelegationWsFed> parametres = Configuration();
  parametres->SetParamAuthWsFed(Rempli());
  // Going from no address to one does three things: the pool is replaced by that address, a
  // download is forced for this id, and the state passes to in progress until a notice comes.
  EXPECT_EQ(parametres->GetStatutMetadata(), scs_EnCours);
  EXPECT_EQ(Gestionnaire->Forcages, std::vector<TGUID>{kIdEssai});
  EXPECT_EQ(Gestionnaire->Pools, (std::vector<std::vector<String>>{{kUrlMetadata}}));
  // The same address again asks nothing.
  TypeParamAuthWsFed autre = Rempli();
  autre.LoginDirect = false;
  parametres->SetParamAuthWsFed(autre);
  // Only a change of address asks for a download. The other settings are still taken over, as the
  // next check on LoginDirect shows.
  EXPECT_EQ(Gestionnaire->Forcages.size(), 1u);
  EXPECT_FALSE(parametres->GetParamAuthWsFed().LoginDirect);

  // A failure changes nothing; another configuration's file neither.
  Gestionnaire->Echouer(kIdEssai);
  // The state stays in progress after the failure, so it does not tell a failed attempt from one
  // still running.
  EXPECT_EQ(parametres->GetStatutMetadata(), scs_EnCours);
  Gestionnaire->Livrer(kIdEssai, MetadataFournisseur("https://adfs.example.org/adfs/ls/"));
  // The notice makes the configuration read the delivered file at once: the address, claims and
  // certificates checked below are all in place when Livrer returns.
  EXPECT_EQ(parametres->GetStatutMetadata(), scs_Contacte);
  EXPECT_EQ(parametres->GetFichierMetadata(), Utf8VersString(FichierGere()));
  TypeParamAuthWsFed lu = parametres->GetParamAuthWsFed();
  EXPECT_EQ(lu.UrlLogin, u"https://adfs.example.org/adfs/ls/");
  ASSERT_EQ(lu.Claims.size(), 2u);
  // The document lists UPN before Groupe, yet Groupe comes first here: the claims do not keep the
  // order of the metadata.
  EXPECT_EQ(lu.Claims[0].Description, u"Groupe");
  ASSERT_EQ(parametres->GetCertificatsSignature().size(), 1u);
  // The certificate read from the metadata is another object than the one loaded by the test, so
  // they are compared by fingerprint.
  EXPECT_EQ(parametres->GetCertificatsSignature()[0]->Empreinte(kAlgorithmeEmpreinteSHA1),
            test::TJetonsSamlDeTest::CertificatFournisseur()->Empreinte(kAlgorithmeEmpreinteSHA1));

  // An unchanged file: contacted, the values read before kept (the file is
  // not read again: its new text would give another address).
  std::ofstream(FichierGere()) << MetadataFournisseur("https://ailleurs/");
  Gestionnaire->Livrer(kIdEssai, MetadataFournisseur("https://ailleurs/"), false);
  EXPECT_EQ(parametres->GetParamAuthWsFed().UrlLogin, u"https://adfs.example.org/adfs/ls/");
  EXPECT_EQ(parametres->GetStatutMetadata(), scs_Contacte);
  // An unreadable copy: an error, as the reader says.
  Gestionnaire->Livrer(kIdEssai, "<pas du xml");
  EXPECT_EQ(parametres->GetStatutMetadata(), scs_Erreur);

  // Clearing the address: unknown, nothing read, the pool emptied.
  Gestionnaire->Livrer(kIdEssai, MetadataFournisseur("https://adfs.example.org/adfs/ls/"));
  // The valid delivery just above gives the configuration something to lose. Starting from the
  // error state, the empty values checked below would prove little.
  TypeParamAuthWsFed vide = Rempli();
  vide.URLMetadataServeur.clear();
  // A sign-in address supplied by the caller must not survive either: without a metadata address,
  // it is emptied along with the rest.
  vide.UrlLogin = u"https://du-record/";
  parametres->SetParamAuthWsFed(vide);
  EXPECT_EQ(parametres->GetStatutMetadata(), scs_Inconnu);
  lu = parametres->GetParamAuthWsFed();
  EXPECT_TRUE(lu.UrlLogin.empty());
  EXPECT_TRUE(lu.Claims.empty());
  EXPECT_TRUE(parametres->GetCertificatsSignature().empty());
  EXPECT_TRUE(parametres->GetFichierMetadata().empty());
  // The emptied pool is sent to the manager, so it no longer knows the old address. No download is
  // forced, since the count stays at the one from the first setting.
  EXPECT_EQ(Gestionnaire->Pools.back(), std::vector<String>{});
  EXPECT_EQ(Gestionnaire->Forcages.size(), 1u);
}

// Safe form: the metadata address is fetched over https only.
TEST_F(ParametresDelegationWsFed, AMetadataAddressThatIsNotHttpsIsRefusedWhenSet) {
  const IPtr<TParametresDelegationWsFed> parametres = Configuration();
  // Covers plain http, another scheme, an address without a scheme and a local file. Each must be
  // refused as the setting is made, before it is stored or passed to the manager.
  for (const char16_t* url : {u"http://adfs.example.org/m.xml", u"ftp://adfs/m", u"adfs.example.org/m.xml",
                              u"file:///etc/passwd"}) {
    SCOPED_TRACE(StringVersUtf8(url));
    TypeParamAuthWsFed param = Rempli();
    param.URLMetadataServeur = url;
    EXPECT_THROW(parametres->SetParamAuthWsFed(param), EArgumentException);
    // The refusal comes before any change: the previous address, empty here, is kept.
    EXPECT_TRUE(parametres->GetParamAuthWsFed().URLMetadataServeur.empty());
    const IPtr<TParametresDelegationWsFed> source = Creer<TParametresDelegationWsFed>(nullptr, nullptr, nullptr);
    // A source read from a peer carries what it likes: refused as well.
    platform::TDocumentXml document;
    ASSERT_TRUE(document.ChargerTexte("<Parametres Protocole=\"daWsFed\" Id=\"" + StringVersUtf8(kIdEssai.EnTexte()) +
                                      "\" Nom=\"x\"><URLMetadataServeur>" + StringVersUtf8(url) +
                                      "</URLMetadataServeur></Parametres>"));
    // Reading the element does not throw, so the source does not stop such an address. The copy is
    // where it must be refused.
    static_cast<void>(source->LireXML(document.ElementRacine(), 3));
    EXPECT_THROW(parametres->CopierDepuis(source), EArgumentException);
    EXPECT_TRUE(parametres->GetParamAuthWsFed().URLMetadataServeur.empty());
  }
  // Checked once after the loop, so it holds for the settings and the copies of all four
  // addresses.
  EXPECT_TRUE(Gestionnaire->Pools.empty());
  EXPECT_TRUE(Gestionnaire->Forcages.empty());
  EXPECT_EQ(parametres->GetStatutMetadata(), scs_Inconnu);
}

TEST_F(ParametresDelegationWsFed, AVersionTwoElementGivesTheEntityIdDecorationAndTheActiveFlag) {
  // Version 2 names a configuration by its name's digest, as the factory
  // creates it from the element. A copy in use already: it is read at once.
  const TGUID id = IdParametresDepuisNom(u"ADFS");
  // Written before the configuration is read from XML. The state checked below is therefore
  // contacted straight away, with no delivery by the manager.
  std::ofstream(FichierGere(id)) << MetadataFournisseur("https://adfs.example.org/adfs/ls/");
  // In version 2 the flag comes from the child element, and its absence means inactive. The root's
  // Actif attribute says true in all three cases and is ignored.
  for (const auto& [actif, attendu] : std::vector<std::pair<std::string, bool>>{
           {"<Actif>true</Actif>", true}, {"<Actif>false</Actif>", false}, {"", false}}) {
    SCOPED_TRACE(actif);
    platform::TDocumentXml document;
    ASSERT_TRUE(document.ChargerTexte(
        "<Parametres Protocole=\"daWsFed\" Id=\"" + StringVersUtf8(kIdEssai.EnTexte()) +
        "\" Nom=\"ADFS\" Actif=\"true\">" + actif + "<EntityId>urn:ancienne-entite</EntityId>"
        "<EmpreinteSHA1>00FF</EmpreinteSHA1><URLMetadataServeur>" + StringVersUtf8(kUrlMetadata) +
        "</URLMetadataServeur><LoginDirect>true</LoginDirect></Parametres>"));
    const IPtr<TParametresDelegationWsFed> lu = Configuration(u"", id);
    // The second argument is the version of the format, and decides where the active flag and the
    // entity id are looked for.
    static_cast<void>(lu->LireXML(document.ElementRacine(), 2));
    // The element carries kIdEssai in its Id attribute, but the configuration keeps the id it was
    // created with. The managed file written above depends on that id.
    EXPECT_EQ(lu->GetIdParametres(), id);
    EXPECT_EQ(lu->GetActif(), attendu);
    const auto decoration = Interroger<IDecorationParametresAvecEntityId>(lu);
    // The old EntityId child has no field of its own in the configuration: reading turns it into a
    // decoration, found by asking for its interface.
    ASSERT_NE(decoration, nullptr);
    EXPECT_EQ(decoration->GetEntityId(), u"urn:ancienne-entite");
    EXPECT_TRUE(lu->GetParamAuthWsFed().LoginDirect);
    EXPECT_EQ(lu->GetStatutMetadata(), scs_Contacte);
    EXPECT_EQ(lu->GetParamAuthWsFed().UrlLogin, u"https://adfs.example.org/adfs/ls/");
  }
  // One addition per case, three in all. Reading from XML adds the address to the pool and does
  // not force a download, unlike setting a new address.
  EXPECT_EQ(Gestionnaire->AjoutsUrl, std::vector<String>(3, kUrlMetadata));
  EXPECT_TRUE(Gestionnaire->Forcages.empty());

  // Version 3 without an entity id: no decoration; an address in clear
  // from the file is never fetched.
  platform::TDocumentXml document;
  ASSERT_TRUE(document.ChargerTexte("<Parametres Protocole=\"daWsFed\" Id=\"" + StringVersUtf8(kIdEssai.EnTexte()) +
                                    "\" Nom=\"ADFS\" Actif=\"true\"><Actif>false</Actif>"
                                    "<URLMetadataServeur>http://adfs/m</URLMetadataServeur></Parametres>"));
  const IPtr<TParametresDelegationWsFed> lu = Configuration(u"");
  static_cast<void>(lu->LireXML(document.ElementRacine(), 3));
  // In version 3 the attribute decides: it says true and the child element false. This is the
  // reverse of version 2.
  EXPECT_TRUE(lu->GetActif());
  EXPECT_EQ(Interroger<IDecorationParametresAvecEntityId>(lu), nullptr);
  // Still the three additions from the loop. The http address is passed over without an exception
  // here, whereas setting or copying it throws.
  EXPECT_EQ(Gestionnaire->AjoutsUrl.size(), 3u);
  EXPECT_EQ(lu->GetStatutMetadata(), scs_Inconnu);
}

TEST_F(ParametresDelegationWsFed, IdenticalUpToTheOrderOfFilterValuesAndTheSameProviderByItsAddress) {
  const IPtr<TParametresDelegationWsFed> une = Configuration();
  une->SetParamAuthWsFed(Rempli());
  // Returns two answers: whether the settings are identical, and whether both point to the same
  // provider. The other configuration is named "B", so the first case also shows that the name
  // does not count.
  const auto comparer = [&](auto AModifier) {
    const IPtr<TParametresDelegationWsFed> autre = Configuration(u"B");
    TypeParamAuthWsFed param = Rempli();
    AModifier(param);
    autre->SetParamAuthWsFed(param);
    return std::pair{une->EstIdentique(autre), une->Correspond(autre)};
  };
  EXPECT_EQ(comparer([](TypeParamAuthWsFed&) {}), std::pair(true, true));
  EXPECT_EQ(comparer([](TypeParamAuthWsFed& P) {
              P.FiltresGroupes[pucProfesseurs].Valeurs = {u"Enseignants", u"Profs"};
            }),
            std::pair(true, true));
  // What the metadata gave does not count.
  EXPECT_EQ(comparer([](TypeParamAuthWsFed& P) {
              P.UrlLogin = u"https://autre/ls";
              P.Claims = {{u"urn:x", u"X"}};
            }),
            std::pair(true, true));
  // One value fewer in a filter makes the settings differ, but the provider is still the same
  // since the metadata address has not changed.
  EXPECT_EQ(comparer([](TypeParamAuthWsFed& P) { P.FiltresGroupes[pucProfesseurs].Valeurs = {u"Profs"}; }),
            std::pair(false, true));
  // As many values as in the reference, so comparing the number of values would not be enough.
  // "profs" does not stand for "Enseignants", and the settings differ.
  EXPECT_EQ(comparer([](TypeParamAuthWsFed& P) {
              P.FiltresGroupes[pucProfesseurs].Valeurs = {u"Profs", u"profs"};
            }),
            std::pair(false, true));
  EXPECT_EQ(comparer([](TypeParamAuthWsFed& P) { P.NamespacesAttributs[auwfNom] = u"urn:nom"; }),
            std::pair(false, true));
  EXPECT_EQ(comparer([](TypeParamAuthWsFed& P) { P.DirectPasDeReponse = true; }), std::pair(false, true));
  // The only change here that alters both answers, because the metadata address is a setting and
  // also what identifies the provider.
  EXPECT_EQ(comparer([](TypeParamAuthWsFed& P) { P.URLMetadataServeur = u"https://autre.example.org/m.xml"; }),
            std::pair(false, false));
  EXPECT_TRUE(une->EstLoginDirect());
  EXPECT_TRUE(une->GetAccesInviteSansDelegation());
  // The general accessor and the AccesInviteSansWsFed setting are one value: a change through the
  // first is read back through the second.
  une->SetAccesInviteSansDelegation(false);
  EXPECT_FALSE(une->GetParamAuthWsFed().AccesInviteSansWsFed);
  // LoginDirect is still true here. The direct login is announced only when DirectToutLeTemps is
  // true as well.
  TypeParamAuthWsFed pasToutLeTemps = Rempli();
  pasToutLeTemps.DirectToutLeTemps = false;
  une->SetParamAuthWsFed(pasToutLeTemps);
  EXPECT_FALSE(une->EstLoginDirect());
}

// No stream is passed, so the formatter writes to a memory stream that Octets() reads back
// afterwards.
IPtr<IBinaryFormatter> Ecrivain() { return Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true); }
// The cast is unchecked, so this may be called only on a formatter whose stream is a
// TMemoryStream, such as the ones from Ecrivain().
std::vector<uint8_t> Octets(const IPtr<IBinaryFormatter>& AEcrivain) {
  return static_cast<TMemoryStream*>(AEcrivain->GetFlux())->Bytes();
}
IPtr<IBinaryFormatter> Lecteur(const std::vector<uint8_t>& AOctets) {
  return Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(AOctets), true);
}

TEST_F(ParametresDelegationWsFed, TheBinaryCopyCarriesNeitherTheSignInAddressNorTheClaims) {
  const IPtr<TParametresDelegationWsFed> ecrit = Configuration();
  ecrit->SetParamAuthWsFed(Rempli());
  Gestionnaire->Livrer(kIdEssai, MetadataFournisseur("https://adfs.example.org/adfs/ls/"));
  // The sign-in address must be there before writing. Otherwise its absence from the bytes would
  // prove nothing.
  ASSERT_FALSE(ecrit->GetParamAuthWsFed().UrlLogin.empty());
  const auto ecrivain = Ecrivain();
  ecrivain->EcrireObjet(IPtr<IInterface>(ecrit), TFSTout::Classe());
  const std::vector<uint8_t> octets = Octets(ecrivain);
  const std::string texte(octets.begin(), octets.end());
  EXPECT_EQ(texte.find("adfs/ls"), std::string::npos);
  // The search respects case. The configured claim name ends in "upn" and belongs in the copy,
  // while "UPN" is the description that came from the metadata.
  EXPECT_EQ(texte.find("UPN"), std::string::npos);
  const auto lecteur = Lecteur(octets);
  const IPtr<IInterface> objet = lecteur->LireObjet(TFSTout::Classe());
  // The reader must stop exactly at the end. Bytes left over would be taken as the start of
  // whatever follows in a longer stream.
  EXPECT_EQ(lecteur->GetFlux()->GetPosition(), lecteur->GetFlux()->GetSize());
  const auto lu = Interroger<IParametresDelegationAuthentificationWsFed>(objet);
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(lu->GetIdParametres(), kIdEssai);
  // The copy lacks the address and claims, yet counts as identical, because these are not part of
  // the comparison.
  EXPECT_TRUE(lu->EstIdentique(ecrit));
  EXPECT_TRUE(lu->GetParamAuthWsFed().UrlLogin.empty());
  EXPECT_TRUE(lu->GetParamAuthWsFed().Claims.empty());
  EXPECT_TRUE(lu->GetCertificatsSignature().empty());
  EXPECT_EQ(lu->GetStatutMetadata(), scs_Inconnu);
  EXPECT_EQ(lu->GetParamAuthWsFed().FiltresGroupes, Rempli().FiltresGroupes);

  // A peer's text that is not one "WsFed" document is refused.
  for (const std::string& hostile : {std::string("<Autre/>"), std::string("<WsFed/><WsFed/>"), std::string("")}) {
    // Writes the base class part as usual through the qualified call, then puts a text of its own
    // where the WS-Federation part is expected. The refusal is then due to that text: another
    // root, two roots, or nothing.
    const auto e = Ecrivain();
    ecrit->TParametresDelegationAuthentification::Serialiser(*e, TFSTout::Classe());
    e->EcrireString(Utf8VersString(hostile));
    const IPtr<TParametresDelegationWsFed> cible = Creer<TParametresDelegationWsFed>(nullptr, nullptr, nullptr);
    EXPECT_ANY_THROW(cible->Deserialiser(*Lecteur(Octets(e)), TFSTout::Classe())) << hostile;
  }
}

TEST_F(ParametresDelegationWsFed, CopyingAsksTheDownloadAgainAndReleasingDeletesTheCopy) {
  const IPtr<TParametresDelegationWsFed> source = Creer<TParametresDelegationWsFed>(nullptr, nullptr, nullptr);
  // The source has no manager, so setting its address asks for nothing. The single forced download
  // checked below comes from the copy.
  source->SetParamAuthWsFed(Rempli());
  // A file already in place lets the copy read its values at once. It is contacted on return even
  // though a new download has also been forced.
  std::ofstream(FichierGere()) << MetadataFournisseur("https://adfs.example.org/adfs/ls/");
  const IPtr<TParametresDelegationWsFed> copie = Configuration(u"copie");
  copie->CopierDepuis(source);
  // CopierDepuis takes over the settings but leaves the target its own name, and its own file,
  // named by its id.
  EXPECT_EQ(copie->GetNom(), u"copie");
  EXPECT_TRUE(copie->EstIdentique(source));
  EXPECT_EQ(Gestionnaire->Forcages, std::vector<TGUID>{kIdEssai});
  EXPECT_EQ(copie->GetFichierMetadata(), Utf8VersString(FichierGere()));
  EXPECT_EQ(copie->GetStatutMetadata(), scs_Contacte);
  EXPECT_EQ(copie->GetParamAuthWsFed().UrlLogin, u"https://adfs.example.org/adfs/ls/");

  // Releasing withdraws the file from the manager and deletes it from the disk. A second call must
  // find nothing to delete and still not throw.
  copie->LibererRessources();
  EXPECT_EQ(Gestionnaire->Retraits, std::vector<TGUID>{kIdEssai});
  EXPECT_FALSE(fs::exists(FichierGere()));
  // A missing file is ignored.
  copie->LibererRessources();
}

std::string XPath(const std::string& ADocument, const std::string& AExpression) {
  TDossierTemporaireTest dossier;
  const fs::path chemin = dossier.Chemin() / "metadata.xml";
  // Binary mode writes the document byte for byte. The temporary folder lives until the function
  // returns, after the child has ended.
  std::ofstream(chemin, std::ios::binary) << ADocument;
  // The argument list starts with the program's own name, and --nonet keeps it off the network.
  // The test needs xmllint at this path.
  platform::TProcessusEnfant xmllint("/usr/bin/xmllint", {"xmllint", "--nonet", "--xpath", AExpression, chemin.string()},
                                     true);
  std::string reponse;
  while (const std::optional<std::string> ligne = xmllint.LireLigne()) reponse += (reponse.empty() ? "" : "\n") + *ligne;
  // The output is read to its end before waiting, so the child cannot stay blocked on a full pipe.
  // A failed run gives a text that no expected value equals, so the comparison fails instead of
  // seeing an empty result.
  return xmllint.Attendre() == 0 ? reponse : "<erreur>";
}

TEST_F(ParametresDelegationWsFed, TheRoleDescriptorInTheControllersMetadataValidates) {
  const IPtr<TParametresDelegationWsFed> parametres = Configuration();
  TypeParamAuthWsFed param = Rempli();
  // A third attribute beside the identifier and the group that Rempli() sets. The count of three
  // claims below relies on it.
  param.NamespacesAttributs[auwfNom] = u"http://schemas.xmlsoap.org/ws/2005/05/identity/claims/surname";
  parametres->SetParamAuthWsFed(param);
  const auto service = Creer<TDecorationParametresAvecUrlDeService>();
  service->SetUrlDeService(u"https://ctl.example.org/castellan/clientwsfed");
  parametres->AjouterDecoration(IDecorationParametresAvecUrlDeService::IID, service);

  // The controller's document: its root, then each contribution.
  const auto composer = [&](const IPtr<ICertificat>& ACertificat) {
    // Builds the root as the holder of the metadata would, then lets the configuration add its own
    // part. The default namespace is declared on the root because the contribution and the
    // validation rely on it.
    const TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"EntityDescriptor");
    const TNoeudDOM racine = document->ElementRacine();
    TXMLUtils::AffecterAttribut(racine, u"ID", u"_a1");
    TXMLUtils::AffecterAttribut(racine, u"entityID", u"urn:uuid:controleur");
    TXMLUtils::AffecterAttribut(racine, u"xmlns", kEspaceNomsMetadataSaml);
    parametres->AlimenterMetadata(racine, ACertificat);
    return StringVersUtf8(TXMLUtils::DocumentEnChaine(document, false));
  };
  const std::string document = composer(test::TJetonsSamlDeTest::CertificatFournisseur());
  // On success the validator returns exactly this word. The document is printed otherwise.
  EXPECT_EQ(test::VerifierMetadataWsFed(document), "valide") << document;

  // In XPath 1.0 a name without prefix does not match elements of a default namespace, so the
  // paths go by local-name(). The namespace is tested separately where two vocabularies meet.
  const std::string role = "/*[local-name()='EntityDescriptor']/*[local-name()='RoleDescriptor']";
  const std::string fed = "*[namespace-uri()='http://docs.oasis-open.org/wsfed/federation/200706']";
  // The prefix is part of the attribute's text, so this check also fixes the prefix under which
  // the namespace is declared.
  EXPECT_EQ(XPath(document, "string(" + role + "/@*[local-name()='type'])"), "fed:ApplicationServiceType");
  EXPECT_EQ(XPath(document, "string(" + role + "/@protocolSupportEnumeration)"),
            "http://docs.oasis-open.org/wsfed/federation/200706");
  EXPECT_EQ(XPath(document, "string(" + role + "/*[local-name()='KeyDescriptor']/@use)"), "encryption");
  std::string der = Base64Certificat(test::TJetonsSamlDeTest::CheminSignature("fournisseur.crt"));
  // The published certificate is on a single line, whereas the file's text is broken into lines.
  // The breaks are removed before comparing.
  std::erase(der, '\n');
  EXPECT_EQ(XPath(document, "string(" + role + "/*[local-name()='KeyDescriptor']//*[local-name()='X509Certificate'])"),
            der);
  EXPECT_EQ(XPath(document, "string(" + role + "/" + fed +
                                "[local-name()='PassiveRequestorEndpoint']/*[local-name()='EndpointReference' and "
                                "namespace-uri()='http://www.w3.org/2005/08/addressing']/*[local-name()='Address'])"),
            "https://ctl.example.org/castellan/clientwsfed");
  // ClaimTypesRequested and the claims in it belong to two namespaces, federation and
  // authorization, so each step tests its own.
  const std::string claims = role + "/" + fed + "[local-name()='ClaimTypesRequested']/*[local-name()='ClaimType' and "
                             "namespace-uri()='http://docs.oasis-open.org/wsfed/authorization/200706']";
  EXPECT_EQ(XPath(document, "count(" + claims + ")"), "3");
  // The surname was set last but comes second: the claims follow the order of the attributes and
  // not the order in which they were given.
  EXPECT_EQ(XPath(document, "string(" + claims + "[2]/@Uri)"),
            "http://schemas.xmlsoap.org/ws/2005/05/identity/claims/surname");
  // All three are published as optional, the identifier among them.
  EXPECT_EQ(XPath(document, "count(" + claims + "[@Optional='true'])"), "3");

  // Without a certificate, no key descriptor; still valid.
  const std::string sansCle = composer(nullptr);
  EXPECT_EQ(XPath(sansCle, "count(//*[local-name()='KeyDescriptor'])"), "0");
  EXPECT_EQ(test::VerifierMetadataWsFed(sansCle), "valide") << sansCle;
}

// The manager's notices (main thread) change what logins read from other
// threads: every reading sees one whole state (run under ThreadSanitizer by
// scripts/tsan.sh).
TEST_F(ParametresDelegationWsFed, StateChangedByTheManagersNoticesIsReadSafely) {
  const IPtr<TParametresDelegationWsFed> parametres = Configuration();
  parametres->SetParamAuthWsFed(Rempli());
  // Both are shared by the two threads, so they are atomic: fini stops the reader, and lectures
  // tells the main thread how far it has got.
  std::atomic<bool> fini{false};
  std::atomic<int> lectures{0};
  std::thread lecteur([&] {
    while (!fini) {
      // Each call returns its own copy, which the reader can examine while the next notice changes
      // the configuration. The three calls are separate, so the checks do not compare one with
      // another.
      const TypeParamAuthWsFed param = parametres->GetParamAuthWsFed();
      const std::vector<IPtr<ICertificat>> certificats = parametres->GetCertificatsSignature();
      const TypeStatutContactServeur statut = parametres->GetStatutMetadata();
      // Empty until the first delivery, then one of ls0 to ls19. A mixed or half-written text
      // would fail the test.
      EXPECT_TRUE(param.UrlLogin.empty() || param.UrlLogin.starts_with(u"https://adfs.example.org/ls"));
      // Each document holds one certificate, so two here would mean that a delivery added to the
      // list instead of replacing it.
      EXPECT_LE(certificats.size(), 1u);
      // The address was set before the thread started, so the state is already in progress at the
      // first read and never goes back to unknown.
      EXPECT_NE(statut, scs_Inconnu);
      ++lectures;
    }
  });
  // Even rounds deliver a changed file and odd ones an unchanged notice, so both paths run against
  // the reader. Round 0 is a changed one, which gives the unchanged notices something to keep.
  for (int i = 0; i < 20; ++i)
    Gestionnaire->Livrer(kIdEssai, MetadataFournisseur("https://adfs.example.org/ls" + std::to_string(i)), i % 2 == 0);
  while (lectures < 10) std::this_thread::yield();
  // The wait above guarantees at least ten complete rounds of reading before the reader is told to
  // stop.
  fini = true;
  // The thread uses local variables by reference, and destroying a std::thread that has not been
  // joined ends the program.
  lecteur.join();
  EXPECT_EQ(parametres->GetStatutMetadata(), scs_Contacte);
}

}  // namespace
}  // namespace ql::test_ImplParametresDelegationWsFed
