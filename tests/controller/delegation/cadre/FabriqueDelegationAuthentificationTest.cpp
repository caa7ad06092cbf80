/*
 * Checks the factory that leads from a protocol, and for clients also from the client kind, to the
 * objects that make configurations, delegations and clients, and to the supported login modes.
 * Tests register instantiators, then ask the factory directly or give it a stored XML element,
 * from which LireParametres picks the instantiator, adds the decorations and lets the
 * configuration read itself. A missing entry gives a null pointer or an empty set. The tables are
 * static, so the fixture empties them around each test.
 */
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"

#include <gtest/gtest.h>

#include <string>

#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/cadre/ParametresCommunDelegationAuthentification.h"
#include "security/ModesDeLoginDelegationKX.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/delegation/cadre/ProtocoleDelegationDeTest.h"

namespace ql::test_FabriqueDelegationAuthentification {
namespace {

// Cleaning in the constructor guards against entries left by others, and cleaning in the
// destructor keeps this test's entries from reaching the next one.
class FabriqueDelegationAuthentification : public ::testing::Test {
 protected:
  FabriqueDelegationAuthentification() { TFabriqueDelegationAuthentification::Nettoyer(); }
  ~FabriqueDelegationAuthentification() override { TFabriqueDelegationAuthentification::Nettoyer(); }
};

// Each protocol has its own entries, a later one replaces an earlier one,
// the two client kinds have their own tables, and a value outside the
// enumeration is ignored; Nettoyer empties everything.
TEST_F(FabriqueDelegationAuthentification, UneEntreeParProtocoleJusquAuNettoyage) {
  using F = TFabriqueDelegationAuthentification;
  // Before any registration the answer is an empty set, so callers need no separate test for an
  // unknown protocol.
  EXPECT_EQ(F::GetModesDeLoginSupportes(daCAS), TypeModesDeLogin());
  EXPECT_EQ(F::GetEspacesSupportes(daCAS), TypeOrdinauxEspaces());
  F::AjouterEspacesModesDeLoginSupportes(daCAS, Creer<TModesDeLoginDelegationKX>(TypeModesDeLogin{ML_ModeEnseignant}));
  F::AjouterEspacesModesDeLoginSupportes(daCAS,
                                         Creer<TModesDeLoginDelegationKX>(TypeModesDeLogin{ML_ModeAdministratif}));
  // Only the administrative mode comes back: the second registration took the place of the first,
  // and the two sets were not merged.
  EXPECT_EQ(F::GetModesDeLoginSupportes(daCAS), TypeModesDeLogin{ML_ModeAdministratif});
  EXPECT_EQ(F::GetModesDeLoginSupportes(daSAML), TypeModesDeLogin());

  const IPtr<IInstanciateurParametresDelegationAuthentification> parametres =
      Creer<TInstanciateurParametresDelegationCas>();
  F::AjouterInstanciateurParametres(daCAS, parametres);
  EXPECT_EQ(F::GetInstanciateurParametres(daCAS), parametres);
  EXPECT_EQ(F::GetInstanciateurParametres(daWsFed), nullptr);

  const IPtr<IInstanciateurClientAuthentification> client = Creer<TInstanciateurClientWsFedCastellan>(nullptr);
  F::AjouterInstanciateurClient(daWsFed, dcLeger, client);
  EXPECT_EQ(F::GetInstanciateurClient(daWsFed, dcLeger), client);
  // The protocol is registered, but for the other client kind; the lookup must not fall back from
  // one table to the other.
  EXPECT_EQ(F::GetInstanciateurClient(daWsFed, dcLourd), nullptr);

  const auto horsEnumeration = static_cast<TypeDelegationAuthentification>(7);
  // The registration must be dropped without touching a neighbouring entry, and the two lookups
  // below must give null and an empty set for the same value.
  F::AjouterInstanciateurDelegation(horsEnumeration, Creer<TInstanciateurDelegationCasControleur>(nullptr));
  EXPECT_EQ(F::GetInstanciateurDelegation(horsEnumeration), nullptr);
  EXPECT_EQ(F::GetModesDeLoginSupportes(horsEnumeration), TypeModesDeLogin());

  F::Nettoyer();
  EXPECT_EQ(F::GetModesDeLoginSupportes(daCAS), TypeModesDeLogin());
  EXPECT_EQ(F::GetInstanciateurParametres(daCAS), nullptr);
  EXPECT_EQ(F::GetInstanciateurClient(daWsFed, dcLeger), nullptr);
}

using F = TFabriqueDelegationAuthentification;

// One stored element read through the factory.
struct TLecture {
  platform::TDocumentXml Document;
  IPtr<IParametresDelegationAuthentification> Parametres;

  // The checks in this constructor use EXPECT because the ASSERT macros return from the function,
  // which a constructor does not allow. AEcrire is the caller's own flag, so several readings can
  // share it and show whether one of them set it.
  TLecture(const std::string& AXml, int32_t AVersion, const IPtr<ICertificat>& ACertificat, bool& AEcrire) {
    EXPECT_TRUE(Document.ChargerTexte(AXml)) << AXml;
    Parametres = F::LireParametres(Document.ElementRacine(), AVersion, nullptr, ACertificat, AEcrire);
  }
};

// The %s is a plain marker that ElementCas replaces by text search; no formatting function reads
// it. The Id attribute ends in CA51 and the source element in 05CE, so a test can tell which of
// the two was used.
const char kElementCas[] =
    "<Parametres Protocole='daCAS' Id='{6A1B2C3D-0000-4000-8000-00000000CA51}' Nom='Rectorat' Serveur='https://cas' "
    "Actif='true'><IdSourceIdentifiant>{6A1B2C3D-0000-4000-8000-0000000005CE}</IdSourceIdentifiant>%s</Parametres>";

std::string ElementCas(const std::string& AEnfants, const std::string& AAttributs = "") {
  std::string xml = kElementCas;
  xml.replace(xml.find("%s"), 2, AEnfants);
  // The extra attribute goes just before Actif, and the leading space keeps it apart from the
  // previous one: AncienneForme='1' ends up between Serveur and Actif.
  if (!AAttributs.empty()) xml.insert(xml.find(" Actif="), " " + AAttributs);
  return xml;
}

// Only protocols with a parameter instantiator make configurations: an
// EduConnect element (none in the controller) and an unknown protocol are
// dropped at reading.
TEST_F(FabriqueDelegationAuthentification, ProtocolsWithoutInstantiatorMakeNothing) {
  const auto instanciateur = Creer<test::TInstanciateurParametresDeTest>(daCAS);
  F::AjouterInstanciateurParametres(daCAS, instanciateur);
  // Only CAS is registered, so these two protocols have nothing to make a configuration with, and
  // the result is null instead of a fault.
  EXPECT_EQ(F::InstancierParametres(daEduConnect, {}, u"e", {}), nullptr);
  EXPECT_EQ(F::InstancierParametres(daAucune, {}, u"a", {}), nullptr);
  bool ecrire = false;
  for (const char* xml :
       {"<Parametres Protocole='daEduConnect' Id='{6A1B2C3D-0000-4000-8000-00000000CA51}' Nom='Edu'/>",
        "<Parametres Protocole='daInconnu' Id='{6A1B2C3D-0000-4000-8000-00000000CA51}' Nom='X'/>"}) {
    TLecture lecture(xml, 3, CertificatTLSDeTest("serveur.exemple.crt"), ecrire);
    EXPECT_EQ(lecture.Parametres, nullptr) << xml;
  }
  EXPECT_FALSE(ecrire);
  // The CAS instantiator was not used as a substitute for the others. This count has to be read
  // before the next statement, which does call that instantiator.
  EXPECT_EQ(instanciateur->Instanciations, 0);
  // Here the configuration can be made, but no delegation instantiator is registered for CAS, so
  // the chain ends in null one step later.
  EXPECT_EQ(F::InstancierDelegation(dcLourd, F::InstancierParametres(daCAS, {}, u"c", {}), nullptr), nullptr);
}

// The protocol's instantiator gets the identifier, name and source the
// element stores for its version; the decorations are there before the
// configuration reads itself (the service address reads its text).
TEST_F(FabriqueDelegationAuthentification, ReadElementsGetTheirDecorationsFirst) {
  const auto instanciateur = Creer<test::TInstanciateurParametresDeTest>(daCAS);
  F::AjouterInstanciateurParametres(daCAS, instanciateur);
  const IPtr<ICertificat> certificat = CertificatTLSDeTest("serveur.exemple.crt");
  bool ecrire = false;

  TLecture avecUrl(ElementCas("<UrlDeService>HTTPS://Castellan/CAS</UrlDeService>"), 3, certificat, ecrire);
  ASSERT_NE(avecUrl.Parametres, nullptr);
  EXPECT_EQ(instanciateur->Instanciations, 1);
  EXPECT_EQ(avecUrl.Parametres->GetProtocole(), daCAS);
  EXPECT_EQ(avecUrl.Parametres->GetIdParametres(), QL_GUID("{6A1B2C3D-0000-4000-8000-00000000CA51}"));
  EXPECT_EQ(avecUrl.Parametres->GetIdSourceIdentifiant(), QL_GUID("{6A1B2C3D-0000-4000-8000-0000000005CE}"));
  EXPECT_TRUE(avecUrl.Parametres->GetActif());
  EXPECT_EQ(dynamic_cast<test::TParametresDelegationDeTest&>(*avecUrl.Parametres).Serveur, u"https://cas");
  EXPECT_EQ(Interroger<IDecorationParametresAvecUrlDeService>(avecUrl.Parametres)->GetUrlDeService(),
            u"https://castellan/cas");
  EXPECT_EQ(Interroger<IDecorationParametresAvecCertificat>(avecUrl.Parametres)->GetCertificat(), certificat);

  // An empty address element still brings its decoration, with an empty text, whereas the null
  // certificate brings none.
  TLecture urlVide(ElementCas("<UrlDeService/>"), 3, nullptr, ecrire);
  ASSERT_NE(urlVide.Parametres, nullptr);
  ASSERT_TRUE(Supports<IDecorationParametresAvecUrlDeService>(urlVide.Parametres));
  EXPECT_EQ(Interroger<IDecorationParametresAvecUrlDeService>(urlVide.Parametres)->GetUrlDeService(), u"");
  EXPECT_FALSE(Supports<IDecorationParametresAvecCertificat>(urlVide.Parametres));

  // The same element read as version 2: Id, ending in CA51, now gives the source, the
  // configuration's identifier is derived from the name Rectorat, and the child element ending in
  // 05CE is not used.
  TLecture sansUrl(ElementCas(""), 2, nullptr, ecrire);
  ASSERT_NE(sansUrl.Parametres, nullptr);
  EXPECT_FALSE(Supports<IDecorationParametresAvecUrlDeService>(sansUrl.Parametres));
  EXPECT_EQ(sansUrl.Parametres->GetIdParametres(), IdParametresDepuisNom(u"Rectorat"));
  EXPECT_EQ(sansUrl.Parametres->GetIdSourceIdentifiant(), QL_GUID("{6A1B2C3D-0000-4000-8000-00000000CA51}"));
  // The flag was shared by the three readings, so none of them asked for a rewrite, not even the
  // one in the older version.
  EXPECT_FALSE(ecrire);

  // Saved without address, the configuration reads back without the
  // decoration.
  platform::TDocumentXml document;
  ASSERT_TRUE(document.ChargerTexte("<Parametres/>"));
  // urlVide still has its decoration, with an empty address, when it is saved; the round trip is
  // what drops it.
  urlVide.Parametres->EcrireXML(document.ElementRacine(), true);
  const IPtr<IParametresDelegationAuthentification> relue =
      F::LireParametres(document.ElementRacine(), 3, nullptr, nullptr, ecrire);
  ASSERT_NE(relue, nullptr);
  EXPECT_FALSE(Supports<IDecorationParametresAvecUrlDeService>(relue));
}

// AEcrire becomes true when a configuration asks for a rewrite and is never
// set back to false.
TEST_F(FabriqueDelegationAuthentification, RewriteFlagIsOnlyEverSet) {
  F::AjouterInstanciateurParametres(daCAS, Creer<test::TInstanciateurParametresDeTest>(daCAS));
  struct TCas {
    bool Avant;
    bool Ancienne;
    bool Apres;
  };
  // The four rows are the full truth table of an OR. The third, a flag already true with a current
  // element, is the one that a plain assignment would fail by resetting it.
  for (const TCas& cas : {TCas{false, false, false}, TCas{false, true, true}, TCas{true, false, true},
                          TCas{true, true, true}}) {
    bool ecrire = cas.Avant;
    // The version stays at 3 in each row, so the attribute alone decides whether the configuration
    // asks for a rewrite.
    TLecture lecture(ElementCas("", cas.Ancienne ? "AncienneForme='1'" : ""), 3, nullptr, ecrire);
    ASSERT_NE(lecture.Parametres, nullptr);
    EXPECT_EQ(ecrire, cas.Apres) << cas.Avant << cas.Ancienne;
  }
}

// The client of a configuration comes from its protocol's table for that
// client kind; the light client has none here.
TEST_F(FabriqueDelegationAuthentification, ClientsByClientKind) {
  F::AjouterInstanciateurParametres(daCAS, Creer<test::TInstanciateurParametresDeTest>(daCAS));
  const auto clients = Creer<test::TInstanciateurClientDeTest>();
  F::AjouterInstanciateurClient(daCAS, dcLourd, clients);
  const IPtr<IParametresDelegationAuthentification> parametres = F::InstancierParametres(daCAS, {}, u"Rectorat", {});
  const IPtr<ICustomJournal> journal = Creer<tests::TJournalMemoire>();
  // Only the heavy-client table has an entry, and the lookup for the light kind does not borrow
  // it.
  EXPECT_EQ(F::InstancierClient(dcLeger, parametres, journal), nullptr);
  const TObjetPossede<TClientAuthentification> client = F::InstancierClient(dcLourd, parametres, journal);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->Journal(), journal);
  // The test instantiator keeps the configuration it was given, which shows that the factory
  // passed on the caller's one.
  ASSERT_NE(clients->Parametres, nullptr);
  EXPECT_EQ(clients->Parametres->GetNom(), u"Rectorat");
  const IPtr<IParametresDelegationAuthentification> saml = F::InstancierParametres(daCAS, {}, u"s", {});
  // The configuration was made by the CAS instantiator and then relabelled. With no SAML client
  // registered the result is null, so the factory goes by the protocol the configuration has now,
  // not by the one it was made under.
  saml->SetProtocole(daSAML);
  EXPECT_EQ(F::InstancierClient(dcLourd, saml, journal), nullptr);
}

// Nettoyer drops the factory's reference to every entry of the five tables.
TEST_F(FabriqueDelegationAuthentification, CleaningReleasesEveryEntry) {
  TDossierTemporaireTest dossier;
  const auto parametres = Creer<test::TInstanciateurParametresDeTest>(daSAML);
  const auto delegations = Creer<test::TInstanciateurDelegationDeTest>(Creer<test::TDossierDonneesDeTest>(dossier.Chemin()));
  const auto lourds = Creer<test::TInstanciateurClientDeTest>();
  const auto legers = Creer<test::TInstanciateurClientDeTest>();
  const auto accesseur = Creer<TModesDeLoginDelegationKX>(TypeModesDeLogin{ML_ModeAdministratif});
  // Registering each object under two protocols gives the tables two references to it, so a
  // cleaning that handled only one protocol would leave a count of 2.
  for (const TypeDelegationAuthentification protocole : {daCAS, daSAML}) {
    F::AjouterInstanciateurParametres(protocole, parametres);
    F::AjouterInstanciateurDelegation(protocole, delegations);
    F::AjouterInstanciateurClient(protocole, dcLourd, lourds);
    F::AjouterInstanciateurClient(protocole, dcLeger, legers);
    F::AjouterEspacesModesDeLoginSupportes(protocole, accesseur);
  }
  // One reference belongs to the local variable and two to the table entries, CAS and SAML.
  // Without this check the counts read after the cleaning would prove little.
  EXPECT_EQ(parametres->CompteurReferences(), 3);
  const IPtr<IParametresDelegationAuthentification> saml = F::InstancierParametres(daSAML, {}, u"SSO", {});
  // This delegation and its configuration stay alive through the cleaning, so the counts of 1
  // further down also show that neither holds on to its instantiator.
  const IPtr<IDelegationAuthentification> delegation = F::InstancierDelegation(dcLourd, saml, nullptr);
  ASSERT_NE(delegation, nullptr);
  EXPECT_EQ(delegation->GetNom(), u"SSO");
  // Delegations have one table without a client kind, yet the light kind gets null here even
  // though an instantiator is registered for SAML.
  EXPECT_EQ(F::InstancierDelegation(dcLeger, saml, nullptr), nullptr);

  F::Nettoyer();
  // The list holds raw pointers because a list of counted ones would add references of its own and
  // spoil the expected count of 1, that of the local variable.
  for (const TObjetInterfacable* objet : std::initializer_list<const TObjetInterfacable*>{
           parametres.Get(), delegations.Get(), lourds.Get(), legers.Get(), accesseur.Get()})
    EXPECT_EQ(objet->CompteurReferences(), 1) << StringVersUtf8(objet->ClassName());
  EXPECT_EQ(F::InstancierParametres(daSAML, {}, u"SSO", {}), nullptr);
  // The configuration made earlier is still valid, but the factory no longer has an entry to build
  // a delegation from it.
  EXPECT_EQ(F::InstancierDelegation(dcLourd, saml, nullptr), nullptr);
  EXPECT_EQ(F::GetModesDeLoginSupportes(daSAML), TypeModesDeLogin());
}

}  // namespace
}  // namespace ql::test_FabriqueDelegationAuthentification
