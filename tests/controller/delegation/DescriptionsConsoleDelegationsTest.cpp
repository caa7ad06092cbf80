// The console-side descriptions of the CAS, EduConnect and WS-Federation
// delegations, written by the controller from its real configurations and
// read back through the binary formatter as the console reads them; a peer's
// hostile count or document is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "controller/delegation/ImplParametresASDelegationWsFed.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/delegation/cas/ImplParametresASDelegationCAS.h"
#include "controller/delegation/CommunDelegationDAuthentification.h"
#include "controller/delegation/educonnect/ParametresDelegationEduConnect.h"
#include "controller/delegation/wsfed/I_ParametresDelegationWsFed.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/application/liens/LiensProduit.h"
#include "framework/base/Encodage.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/CustomFormateur.h"
#include "framework/texte/ConversionChaine.h"

namespace ql::test_DescriptionsConsoleDelegations {
namespace {

// Passed by Nouvelle to each configuration it creates, so a test can check that this exact
// identifier comes back after a crossing or reaches an inner record.
constexpr TGUID kId = QL_GUID("{7D1A2B3C-4D5E-4F60-8172-93A4B5C6D7E8}");
constexpr TGUID kSource = QL_GUID("{1EA5E584-FD10-4C2E-970C-769F88922141}");

// No stream is given here, so the formatter writes to a memory stream of its own; Ecrire depends
// on that.
IPtr<IBinaryFormatter> Ecrivain() { return Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true); }

// Serialises one object and returns its bytes by value, since the formatter holding them dies with
// this call. The unchecked cast to TMemoryStream holds only while Ecrivain passes no stream of its
// own.
std::vector<uint8_t> Ecrire(const IPtr<IInterface>& AObjet) {
  auto ecrivain = Ecrivain();
  ecrivain->EcrireObjet(AObjet, TFSTout::Classe());
  return static_cast<TMemoryStream*>(ecrivain->GetFlux())->Bytes();
}

// Reads one object from the bytes and asks it for interface I. Callers test the result with
// ASSERT_TRUE before using it. When the reading throws, the exception leaves before the position
// check, so the refusal tests see only the exception.
template <class I>
IPtr<I> Lire(const std::vector<uint8_t>& AOctets) {
  auto lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(AOctets), true);
  IPtr<I> lu = Interroger<I>(lecteur->LireObjet(TFSTout::Classe()));
  // The reader must stop exactly at the end: a field written but never read back would leave bytes
  // over and fail here, even if the values the test compares are right.
  EXPECT_EQ(lecteur->GetFlux()->GetPosition(), lecteur->GetFlux()->GetSize());
  return lu;
}

template <class I>
IPtr<I> AllerRetour(const IPtr<IInterface>& AObjet) {
  return Lire<I>(Ecrire(AObjet));
}

// The real parameter instantiators of the controller, the CAS one serving
// the EduConnect configurations' inner record.
class DescriptionsConsoleDelegations : public ::testing::Test {
 protected:
  // Nouvelle goes through the factory's static tables, so these entries must exist before a test
  // body creates its first configuration.
  void SetUp() override {
    TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
        daCAS, Creer<TInstanciateurParametresDelegationCas>());
    TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
        daWsFed, Creer<TInstanciateurParametresDelegationWsFed>());
    TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
        daEduConnect, Creer<TInstanciateurParametresDelegationEduConnect>());
  }
  // Both the factory tables and the hub option outlive the fixture, so they are put back here;
  // otherwise a later test in the same process would inherit these instantiators or the last hub
  // choice.
  void TearDown() override {
    TFabriqueDelegationAuthentification::Nettoyer();
    OptionsCommunProduits().HubDelegationAuthentification.serveurProduction = FProduction;
  }
  template <class I>
  static IPtr<I> Nouvelle(TypeDelegationAuthentification AProtocole, StringView ANom = u"ENT") {
    return InterfaceExigee<I>(TFabriqueDelegationAuthentification::InstancierParametres(AProtocole, kId, ANom, kSource));
  }

  // Initialised when the fixture is built, before SetUp and the test body, so it holds the option
  // as it was before any test line changes it.
  const bool FProduction = OptionsCommunProduits().HubDelegationAuthentification.serveurProduction;
};

TEST_F(DescriptionsConsoleDelegations, TheCasRecordWithItsFiltersAndMailedErrorsCrossesWhole) {
  const auto cas = Nouvelle<IParametresDelegationAuthentificationCAS>(daCAS);
  // This is a copy: the changes below reach the configuration only through SetParamAuthCas.
  TypeParamAuthCas param = cas->GetParamAuthCas();
  param.UrlServeurCas = u"https://cas.exemple.fr/cas";
  param.ConfigStandard = false;
  param.UrlLoginCas = u"https://cas.exemple.fr/login";
  param.UrlValidationCas = u"https://cas.exemple.fr/serviceValidate";
  param.NomsAttributs[aucNom] = u"sn";
  param.FiltresCategories[pucEleves].Valeurs = {u"ELEVE", u"National_1"};
  param.FiltresCategories[pucProfesseurs].Valeurs = {u"ENS"};
  // Emptied first, so the set holds exactly the two errors included below, whatever a new
  // configuration starts with.
  param.ErreursAEnvoyer = TypeListeErreursCAS{};
  param.ErreursAEnvoyer.Inclure(eCAS_TicketManquant);
  param.ErreursAEnvoyer.Inclure(eEduConnect_Academie);
  param.ActiverEMail = true;
  param.AdresseEMail = u"admin@exemple.fr";
  cas->SetParamAuthCas(param);
  cas->SetActif(true);
  cas->SetModesDeLogin(TypeModesDeLogin{ML_ModeEnseignant});

  // Without a service-address decoration, then with one.
  for (const char16_t* url : {u"", u"https://castellan.exemple.fr/cas"}) {
    SCOPED_TRACE(StringVersUtf8(url));
    // The same configuration serves both rounds and its address is never taken away, so the round
    // without one has to come first. In that round nothing is set and the address read back must
    // equal the empty text.
    if (*url != u'\0') DonnerUrlDeService(cas, url);
    // The console object is built again in each round, after the address is set, so that the
    // second one is made from the decorated configuration.
    const auto lu = AllerRetour<IParametresASDelegationCAS>(
        IPtr<IInterface>(Creer<TParametresASDelegationCAS>(InterfaceExigee<IParametresASDelegation>(cas))));
    ASSERT_TRUE(lu);
    EXPECT_EQ(lu->GetIdentifiant(), kId);
    EXPECT_EQ(lu->GetNom(), u"ENT");
    EXPECT_TRUE(lu->GetGenre());
    EXPECT_EQ(lu->GetModesDeLogin(), TypeModesDeLogin{ML_ModeEnseignant});
    EXPECT_EQ(lu->GetUrlService(), url);
    const TypeParamAuthCas relu = lu->GetParamAuthCas();
    EXPECT_EQ(relu.FiltresCategories[pucEleves].Valeurs, (std::vector<String>{u"ELEVE", u"National_1"}));
    EXPECT_EQ(relu.FiltresCategories[pucProfesseurs].Valeurs, std::vector<String>{u"ENS"});
    // Compared with the local copy given to SetParamAuthCas, so a loss in the setter, the writing
    // or the reading would show alike.
    EXPECT_EQ(relu.ErreursAEnvoyer, param.ErreursAEnvoyer);
    EXPECT_EQ(relu.NomsAttributs, param.NomsAttributs);
    EXPECT_FALSE(relu.ConfigStandard);
    EXPECT_EQ(relu.UrlLoginCas, param.UrlLoginCas);
    EXPECT_EQ(relu.UrlValidationCas, param.UrlValidationCas);
    EXPECT_EQ(relu.AdresseEMail, param.AdresseEMail);
    EXPECT_TRUE(relu.ActiverEMail);
  }

  // The delegation's own description is tried apart from its configurations, with an empty list of
  // them. The model address must come back with its {espace} marker untouched.
  const auto delegation = AllerRetour<IDelegationCASAS>(IPtr<IInterface>(Creer<TDelegationCASAS>(
      u"https://castellan.exemple.fr/{espace}", TypeModesDeLogin{ML_ModeAdministratif}, TypeOrdinauxEspaces{},
      std::vector<IPtr<IParametresASDelegation>>{})));
  ASSERT_TRUE(delegation);
  EXPECT_EQ(delegation->GetGenreDelegation(), daCAS);
  EXPECT_TRUE(delegation->GetParametrable());
  EXPECT_EQ(delegation->GetUrlPubliqueModele(), u"https://castellan.exemple.fr/{espace}");
  // Another kind of configuration is no CAS one.
  EXPECT_THROW(static_cast<void>(Creer<TParametresASDelegationCAS>(
                   InterfaceExigee<IParametresASDelegation>(Nouvelle<IParametresDelegationAuthentification>(daWsFed)))),
               EInvalidCast);
}

// A peer's "Cas" text that is not a "Cas" document is refused.
TEST_F(DescriptionsConsoleDelegations, ACasTextOfAnotherDocumentIsRefused) {
  // Starts from a valid form, so that the single byte changed below is the only reason for the
  // refusal.
  const auto ecrit = Creer<TParametresASDelegationCAS>(
      InterfaceExigee<IParametresASDelegation>(Nouvelle<IParametresDelegationAuthentificationCAS>(daCAS)));
  std::vector<uint8_t> octets = Ecrire(IPtr<IInterface>(ecrit));
  // One character per byte, so a position found in the text is also the index in octets.
  const std::string texte(octets.begin(), octets.end());
  // Searches from the end, so an earlier "<Cas" in the bytes would not be taken for the last one.
  const size_t racine = texte.rfind("<Cas");
  // Must stop the test: npos + 1 wraps to 0, and the line below would then corrupt the first byte
  // of the form instead of the document. Overwriting in place also keeps the total size unchanged.
  ASSERT_NE(racine, std::string::npos);
  octets[racine + 1] = 'X';  // <Xas ...>...</Cas>: not even well formed
  EXPECT_THROW(static_cast<void>(Lire<IParametresASDelegationCAS>(octets)), EReadError);
}

TEST_F(DescriptionsConsoleDelegations, ANewEduConnectConfigurationPointsItsCasRecordAtTheHubTheOptionChooses) {
  for (const bool production : {true, false}) {
    SCOPED_TRACE(production);
    // Set before the configuration is created, so that its CAS record is made under the option
    // being tried.
    OptionsCommunProduits().HubDelegationAuthentification.serveurProduction = production;
    const auto edu = Nouvelle<IParametresDelegationAuthentificationEduConnect>(daEduConnect, u"Académie");
    EXPECT_EQ(edu->GetProtocole(), daEduConnect);
    ASSERT_TRUE(edu->GetParametresCas());
    const TypeParamAuthCas cas = edu->GetParametresCas()->GetParamAuthCas();
    EXPECT_TRUE(cas.LoginDirect);
    EXPECT_EQ(cas.UrlServeurCas,
              production ? kUrlCasHubEduConnectProduction : kUrlCasHubEduConnectPreProduction);
    // If the two addresses were equal, the check above would pass whichever one the option chose.
    // The String makes this a comparison of texts.
    EXPECT_NE(String(kUrlCasHubEduConnectProduction), kUrlCasHubEduConnectPreProduction);
    // The inner CAS record takes the identifier, name and source of the EduConnect configuration
    // around it.
    EXPECT_EQ(edu->GetParametresCas()->GetIdParametres(), kId);
    EXPECT_EQ(edu->GetParametresCas()->GetNom(), u"Académie");
    EXPECT_EQ(edu->GetParametresCas()->GetIdSourceIdentifiant(), kSource);
    EXPECT_FALSE(edu->GetReserveEduConnect());
  }
}

TEST_F(DescriptionsConsoleDelegations, EduConnectWritesPiloteOnlyWhenTrueAndReadsItsDeclaredUrlsInOrder) {
  const auto edu = Nouvelle<IParametresDelegationAuthentificationEduConnect>(daEduConnect);
  // Written while "Pilote" is false and no address is declared. It is kept for later: first read
  // back as it is, then filled with too many addresses.
  const TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"Parametres");
  edu->EcrireXML(document->ElementRacine(), true);
  EXPECT_FALSE(TXMLUtils::ExisteNoeud(document->ElementRacine(), u"Pilote"));
  EXPECT_FALSE(TXMLUtils::ExisteNoeud(document->ElementRacine(), u"UrlServiceDeclaree"));

  edu->SetPilote(true);
  edu->SetUrlsServiceDeclarees({u"https://a.exemple.fr/", u"https://b.exemple.fr/"});
  // Adds after the two addresses set above, giving the order a, b, c that the reading must keep.
  edu->AjouterUrlServiceDeclaree(u"https://c.exemple.fr/");
  // A second document, because the first must stay without "Pilote" for the second reading.
  const TDocumentDOM complet = TXMLUtils::NouveauDocumentAvecRacine(u"Parametres");
  edu->EcrireXML(complet->ElementRacine(), true);
  EXPECT_TRUE(TXMLUtils::ValeurBool(complet->ElementRacine(), u"Pilote", false));

  const auto relue = Nouvelle<IParametresDelegationAuthentificationEduConnect>(daEduConnect);
  static_cast<void>(relue->LireXML(complet->ElementRacine(), kVersionSectionDelegation));
  EXPECT_TRUE(relue->GetPilote());
  EXPECT_EQ(relue->GetUrlsServiceDeclarees(),
            (std::vector<String>{u"https://a.exemple.fr/", u"https://b.exemple.fr/", u"https://c.exemple.fr/"}));
  // Read again without "Pilote": false.
  static_cast<void>(relue->LireXML(document->ElementRacine(), kVersionSectionDelegation));
  EXPECT_FALSE(relue->GetPilote());
  // The three addresses read before are gone: reading replaces the list, it does not add to it.
  EXPECT_TRUE(relue->GetUrlsServiceDeclarees().empty());

  // A settings element declaring more addresses than the bound is refused,
  // the configuration unchanged.
  relue->SetUrlsServiceDeclarees({u"https://garde.exemple.fr/"});
  // The "<=" gives one more than the bound: for a bound of 3, i runs from 0 to 3 and adds 4
  // addresses. The document held none before.
  for (size_t i = 0; i <= kNombreMaxUrlsServiceDeclarees; ++i)
    TXMLUtils::AjouterNoeudTexte(document->ElementRacine(), u"UrlServiceDeclaree", u"https://x.exemple.fr/");
  EXPECT_THROW(static_cast<void>(relue->LireXML(document->ElementRacine(), kVersionSectionDelegation)),
               EConvertError);
  EXPECT_EQ(relue->GetUrlsServiceDeclarees(), std::vector<String>{u"https://garde.exemple.fr/"});
}

TEST_F(DescriptionsConsoleDelegations, TheConsolesEduConnectObjectCarriesItsUrlsAndRefusesAHostileCount) {
  const auto edu = Nouvelle<IParametresDelegationAuthentificationEduConnect>(daEduConnect);
  const auto sans = AllerRetour<IParametresASDelegationEduConnect>(
      IPtr<IInterface>(Creer<TParametresASDelegationEduConnect>(InterfaceExigee<IParametresASDelegation>(edu))));
  ASSERT_TRUE(sans);
  EXPECT_TRUE(sans->GetUrlsServiceDeclarees().empty());
  // Taken before the addresses are set below, as the hostile form is made from this one without
  // addresses.
  const std::vector<uint8_t> vide =
      Ecrire(IPtr<IInterface>(Creer<TParametresASDelegationEduConnect>(InterfaceExigee<IParametresASDelegation>(edu))));
  // The count 0 closes the form.
  ASSERT_GE(vide.size(), 4u);
  // The count is the last field and takes four bytes, which is what lets the test overwrite it
  // from the end of the form.
  EXPECT_EQ(std::vector<uint8_t>(vide.end() - 4, vide.end()), (std::vector<uint8_t>{0, 0, 0, 0}));

  edu->SetUrlsServiceDeclarees({u"https://un.exemple.fr/", u"https://deux.exemple.fr/"});
  const auto avec = AllerRetour<IParametresASDelegationEduConnect>(
      IPtr<IInterface>(Creer<TParametresASDelegationEduConnect>(InterfaceExigee<IParametresASDelegation>(edu))));
  ASSERT_TRUE(avec);
  EXPECT_EQ(avec->GetUrlsServiceDeclarees(),
            (std::vector<String>{u"https://un.exemple.fr/", u"https://deux.exemple.fr/"}));

  // A count far beyond the bytes left is refused before anything is allocated.
  std::vector<uint8_t> hostile = vide;
  // Read low byte first, FF FF FF 7F is 0x7FFFFFFF, or 2,147,483,647, the largest signed 32-bit
  // value. It is positive, so a check for negative counts alone would not refuse it, and no byte
  // follows it in the form.
  hostile[hostile.size() - 4] = 0xFF;
  hostile[hostile.size() - 3] = 0xFF;
  hostile[hostile.size() - 2] = 0xFF;
  hostile[hostile.size() - 1] = 0x7F;
  EXPECT_THROW(static_cast<void>(Lire<IParametresASDelegationEduConnect>(hostile)), EReadError);

  const auto description = AllerRetour<IDelegationAuthentificationAS>(IPtr<IInterface>(
      Creer<TDelegationEduConnectAS>(TypeModesDeLogin{}, TypeOrdinauxEspaces{}, std::vector<IPtr<IParametresASDelegation>>{})));
  ASSERT_TRUE(description);
  EXPECT_EQ(description->GetGenreDelegation(), daEduConnect);
  // Unlike the CAS description, which answers true.
  EXPECT_FALSE(description->GetParametrable());
}

TEST_F(DescriptionsConsoleDelegations, TheWsFedObjectCarriesTheSignInAddressAndClaimsUnlikeTheConfigurationsOwnForm) {
  const auto wsFed = Nouvelle<IParametresDelegationAuthentificationWsFed>(daWsFed);
  // Starts from default values rather than from the configuration's, then replaces its parameters
  // as a whole.
  TypeParamAuthWsFed param;
  param.URLMetadataServeur = u"https://adfs.exemple.fr/FederationMetadata/2007-06/FederationMetadata.xml";
  param.UrlLogin = u"https://adfs.exemple.fr/adfs/ls/";
  param.Claims = {{u"http://schemas.xmlsoap.org/ws/2005/05/identity/claims/upn", u"UPN"},
                  {u"http://schemas.xmlsoap.org/claims/Group", u"Groupe"}};
  param.NamespacesAttributs[auwfNom] = u"http://schemas.xmlsoap.org/ws/2005/05/identity/claims/surname";
  param.LoginDirect = true;
  wsFed->SetParamAuthWsFed(param);
  DonnerUrlDeService(wsFed, u"https://castellan.exemple.fr/wsfed");

  const auto lu = AllerRetour<IParametresASDelegationWsFed>(
      IPtr<IInterface>(Creer<TParametresASDelegationWsFed>(InterfaceExigee<IParametresASDelegation>(wsFed))));
  ASSERT_TRUE(lu);
  const TypeParamAuthWsFed relu = lu->GetParamAuthWsFed();
  EXPECT_EQ(relu.UrlLogin, param.UrlLogin);
  ASSERT_EQ(relu.Claims.size(), 2u);
  // Checking the second claim shows that the order is kept and that the reading goes past the
  // first one.
  EXPECT_EQ(relu.Claims[1].Uri, u"http://schemas.xmlsoap.org/claims/Group");
  EXPECT_EQ(relu.Claims[1].Description, u"Groupe");
  EXPECT_EQ(relu.URLMetadataServeur, param.URLMetadataServeur);
  EXPECT_EQ(relu.NamespacesAttributs, param.NamespacesAttributs);
  EXPECT_TRUE(relu.LoginDirect);
  EXPECT_EQ(lu->GetUrlDeService(), u"https://castellan.exemple.fr/wsfed");
  // The test never sets this status, so it is compared with the one the configuration holds.
  EXPECT_EQ(lu->GetStatutMetadata(), wsFed->GetStatutMetadata());
  EXPECT_FALSE(lu->GetIndicateur());

  // The configuration's own binary form leaves them out.
  const auto propre = Lire<IParametresDelegationAuthentificationWsFed>(Ecrire(IPtr<IInterface>(wsFed)));
  ASSERT_TRUE(propre);
  EXPECT_TRUE(propre->GetParamAuthWsFed().UrlLogin.empty());
  EXPECT_TRUE(propre->GetParamAuthWsFed().Claims.empty());

  // The nested configuration is lu, itself already read from bytes, so this also shows that an
  // object rebuilt by the reader can be written again.
  const auto delegation = AllerRetour<IDelegationWsFedAS>(IPtr<IInterface>(Creer<TDelegationWsFedAS>(
      u"https://castellan.exemple.fr/", TypeModesDeLogin{}, TypeOrdinauxEspaces{}, true,
      std::vector<IPtr<IParametresASDelegation>>{IPtr<IParametresASDelegation>(lu)})));
  ASSERT_TRUE(delegation);
  EXPECT_EQ(delegation->GetGenreDelegation(), daWsFed);
  EXPECT_TRUE(delegation->GetIndicateurCreation());
  EXPECT_EQ(delegation->GetUrlPubliqueModele(), u"https://castellan.exemple.fr/");
  // Stops the test before the element below is reached in a list of the wrong size.
  ASSERT_EQ(delegation->GetParametres().size(), 1u);
  // The list only promises the common interface; the nested object must still come back as a
  // WS-Federation one.
  EXPECT_TRUE(Supports<IParametresASDelegationWsFed>(delegation->GetParametres()[0]));
}

}  // namespace
}  // namespace ql::test_DescriptionsConsoleDelegations
