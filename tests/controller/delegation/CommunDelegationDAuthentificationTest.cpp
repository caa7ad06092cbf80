// The delegation holder over a real settings file in a temporary folder
// (read back with xmllint), with the test protocol registered for the four
// protocols, WS-Federation and SAML contributing to the metadata; the
// master's notifications reach a subscriber of the multicast invoker of a
// published interlocutor of role 8.
#include "controller/delegation/CommunDelegationDAuthentification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "comm/interlocuteurs/Interlocuteur.h"
#include "controller/delegation/GestionDelegationDAuthentificationMaitre.h"
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/delegation/I_NotifCSParametrageDelegation.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/texte/ConversionChaine.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/delegation/cadre/ProtocoleDelegationDeTest.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"

namespace ql::test_CommunDelegationDAuthentification {
namespace {

namespace fs = std::filesystem;

// The holder finds a configuration by protocol and identifier together, so the tests reuse these
// values across protocols: HolderRules has kIdA stored under daCAS and daSAML at the same time.
constexpr TGUID kIdA = QL_GUID("{0A000000-0000-4000-8000-00000000000A}");
constexpr TGUID kIdB = QL_GUID("{0B000000-0000-4000-8000-00000000000B}");
constexpr TGUID kIdC = QL_GUID("{0C000000-0000-4000-8000-00000000000C}");
// The identifier source that Configuration gives to what it makes. It comes back in the sources'
// recorded calls, which shows that the copy kept it.
constexpr TGUID kSource = QL_GUID("{5A000000-0000-4000-8000-0000000000A5}");

// Writes down what it is told.
class TSourcesEnregistreuses final : public TImplemente<TObjetInterfacable, IGestionSourcesIdentifiantsDelegation> {
 public:
  TSourcesEnregistreuses() : TImplemente(true) {}
  // One entry per call, the name and then the source identifier, such as "SAML " followed by the
  // text of kSource.
  void NouveauxParametres(StringView ANom, const TGUID& AIdSourceIdentifiant) override {
    Appels.push_back(StringVersUtf8(ANom) + " " + StringVersUtf8(AIdSourceIdentifiant.EnTexte()));
  }
  std::vector<std::string> Appels;
};

// Makes a test delegation for both client kinds; raises Echec when set.
class TInstanciateurEssai final : public TInstanciateurDelegation {
 public:
  TInstanciateurEssai() : TInstanciateurDelegation(nullptr) {}
  // While this is not empty, each creation throws it. The fixture registers one instance for all
  // four protocols, so setting it once makes them all fail.
  String Echec;
  // Counts the successful creations only, since the throw comes before the increment; a failed
  // application therefore leaves it unchanged.
  int Creations = 0;

 protected:
  // The client kind is ignored: the heavy and the light client get the same sort of delegation,
  // and the tests tell them apart by what the holder records beside it.
  IPtr<TDelegationAuthentification> CreerDelegation(TypeDelegationClient,
                                                    const IPtr<IParametresDelegationAuthentification>& AParametres,
                                                    const IPtr<IParametresCommunDelegationAuthentification>&) override {
    if (!Echec.empty()) throw Exception(Echec);
    ++Creations;
    return Creer<test::TDelegationDeTest>(AParametres, nullptr);
  }
};

// The settings file whose writing fails on demand; everything else goes to
// the real one.
class TPersistanceEnPanne final : public test::TPersistanceRelayee {
 public:
  using TPersistanceRelayee::TPersistanceRelayee;
  // Throws before relaying, so the real file keeps its former content and a test can compare it
  // with what the holder has in memory.
  bool EcrireFichier() override {
    if (Panne) throw Exception(u"Disque plein");
    return TPersistanceRelayee::EcrireFichier();
  }

  // Must stay false while a holder opens on a new file, because opening already writes the
  // generated entity id. The tests set it once the holder exists.
  bool Panne = false;
};

// A local subscriber of the holder.
class TAbonneEssai final : public TImplemente<TObjetInterfacable, INotifDelegationDAuthentification> {
 public:
  TAbonneEssai() : TImplemente(true) {}
  void SurModificationCertificat() override { Appels.emplace_back("certificat"); }
  // The name is read when the notification arrives, so an entry shows the name the holder finally
  // gave, "ENT 1" for instance, and not the one the caller asked for.
  void SurModificationParametres(const IPtr<IParametresDelegationAuthentification>& AParametres) override {
    Appels.push_back("parametres " + StringVersUtf8(AParametres->GetNom()));
  }
  std::vector<std::string> Appels;
};

// Stands for the product's web servers.
class TServeursWebEssai final : public TImplemente<TObjetInterfacable, INotifCSParametrageDelegation> {
 public:
  TServeursWebEssai() : TImplemente(true) {}
  void SurModification(const IPtr<IParametresDelegationAuthentification>& AParametres) override {
    Appels.push_back("SurModification " + StringVersUtf8(AParametres->GetNom()));
  }
  void SurSuppression(TypeDelegationAuthentification AProtocole, const TGUID& AIdParametres) override {
    Appels.push_back("SurSuppression " + StringVersUtf8(NomTypeDelegation(AProtocole)) + " " +
                     StringVersUtf8(AIdParametres.EnTexte()));
  }
  // Without a certificate the fingerprint is empty and the entry ends with the space after the
  // method's name; the expected lists contain that trailing space.
  void SurModificationCertificat(const std::vector<uint8_t>& AEmpreinteSHA1) override {
    Appels.push_back("SurModificationCertificat " + StringVersUtf8(TableauOctetsEnHexa(AEmpreinteSHA1, true)));
  }
  std::vector<std::string> Appels;
};

// Turns the journal's lines into UTF-8 so that they compare with the narrow literals of the
// expected lists, accents included.
std::vector<std::string> Utf8(const std::vector<String>& ALignes) {
  std::vector<std::string> lignes;
  for (const String& ligne : ALignes) lignes.push_back(StringVersUtf8(ligne));
  return lignes;
}

// The same text form serves to build the XML given to the holder and the journal lines expected
// from it, so both sides agree on how an identifier is written.
std::string Id(const TGUID& AId) { return StringVersUtf8(AId.EnTexte()); }

// Gives each test its own settings file, journal, identifier sources and instantiator. The
// factory, on the other hand, is static and shared by the whole process, so it is emptied and
// filled again around each test.
class CommunDelegationDAuthentification : public ::testing::Test {
 protected:
  // The factory is filled before a holder opens, because reading a configuration needs its
  // protocol's parameter instantiator. Emptying it first removes what an earlier test may have
  // registered or replaced.
  void SetUp() override {
    TFabriqueDelegationAuthentification::Nettoyer();
    for (const TypeDelegationAuthentification protocole : {daCAS, daWsFed, daEduConnect, daSAML}) {
      // The last argument is true for WS-Federation and SAML only. The metadata tests depend on
      // it: with all four protocols stored they expect two consumer services.
      TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
          protocole,
          Creer<test::TInstanciateurParametresDeTest>(protocole, nullptr, protocole == daWsFed || protocole == daSAML));
      TFabriqueDelegationAuthentification::AjouterInstanciateurDelegation(protocole, Instanciateur);
    }
  }
  // Several tests replace the EduConnect instantiator by null; emptying the factory keeps that
  // from reaching the next test.
  void TearDown() override { TFabriqueDelegationAuthentification::Nettoyer(); }

  // Without an argument it opens a new persistence on the same file, so calling it twice in a test
  // amounts to a restart. The journal and the sources are shared by the holders opened this way,
  // which is why tests clear the lines between two steps.
  IPtr<TGestionDelegationDAuthentificationMaitre> Ouvrir(
      IPtr<IPersistanceParametresApplicatif> APersistance = nullptr) {
    return Creer<TGestionDelegationDAuthentificationMaitre>(APersistance ? APersistance : Fichier.Ouvrir(), Journal,
                                                            Sources);
  }
  // A new configuration of the protocol, not stored.
  static IPtr<test::TParametresDelegationDeTest> Configuration(TypeDelegationAuthentification AProtocole,
                                                               const TGUID& AId, StringView ANom,
                                                               StringView AServeur = u"https://idp") {
    // The object is made without the factory, so a test can have a configuration of a protocol
    // that has no instantiator registered, daAucune for instance.
    const auto parametres = Creer<test::TParametresDelegationDeTest>(nullptr);
    parametres->SetProtocole(AProtocole);
    parametres->Initialiser(AId, ANom, kSource);
    parametres->Serveur = String(AServeur);
    return parametres;
  }
  // Reads the file on disk, not the holder's memory; comparing the two shows whether a change was
  // saved.
  std::string XPath(const std::string& AExpression) const { return Fichier.LireXPath(AExpression); }

  test::TFichierParametresDeTest Fichier;
  IPtr<tests::TJournalMemoire> Journal = Creer<tests::TJournalMemoire>();
  IPtr<TSourcesEnregistreuses> Sources = Creer<TSourcesEnregistreuses>();
  IPtr<TInstanciateurEssai> Instanciateur = Creer<TInstanciateurEssai>();
};

// ---- Reading and saving ----

TEST_F(CommunDelegationDAuthentification, AFirstStartWritesAVersionThreeSectionHoldingOnlyAGeneratedEntityId) {
  // Opening is all it takes to write the file: the section has no entity id yet, so one is made
  // and saved at once.
  const auto gestion = Ouvrir();
  const std::string entityId = StringVersUtf8(gestion->GetEntityId());
  EXPECT_EQ(entityId.rfind("urn:uuid:", 0), 0u) << entityId;
  // "urn:uuid:" is 9 characters long and a GUID without braces 36, that is 32 hexadecimal digits
  // and 4 hyphens.
  EXPECT_EQ(entityId.size(), 9u + 36u) << entityId;
  // The search starts at position 9 because the prefix itself contains a lower-case d, in "uuid".
  EXPECT_EQ(entityId.find_first_of("abcdef{}", 9), std::string::npos) << "upper case, no braces: " << entityId;
  EXPECT_EQ(XPath("string(/*/DelegationDAuthentification/@VERSION)"), "3");
  EXPECT_EQ(XPath("count(/*/DelegationDAuthentification/*)"), "1");
  EXPECT_EQ(XPath("string(/*/DelegationDAuthentification/EntityId)"), entityId);
  EXPECT_EQ(Utf8(Journal->Lignes),
            (std::vector<std::string>{"Lecture de la persistance", "Ecriture de la persistance"}));
  // Two calls give two different values, so the identifier has to be stored to stay the same
  // across restarts.
  EXPECT_NE(gestion->GenererEntityId(), gestion->GenererEntityId());

  // Read again, the section is kept as it is: nothing to rewrite.
  const std::string octets = Fichier.Octets();
  // The second holder writes into the same journal, so the first one's lines must go before its
  // own are checked.
  Journal->Lignes.clear();
  EXPECT_EQ(Ouvrir()->GetEntityId(), gestion->GetEntityId());
  // Equal bytes and a journal without a writing line show together that the second opening did not
  // save, rather than saving the same content again.
  EXPECT_EQ(Fichier.Octets(), octets);
  EXPECT_EQ(Utf8(Journal->Lignes), std::vector<std::string>{"Lecture de la persistance"});
}

// Versions 2 and 3 are read (2 rewritten as 3 at once); 1 and 4 are not read
// at all and replaced at the next save, here at once since the entity id
// had to be made.
TEST_F(CommunDelegationDAuthentification, SectionsAreReadByVersion) {
  const struct {
    const char* Nom;
    const char* Version;
    // Whether the holder takes the section's content; when false, what was in the section is lost
    // at the save made on opening.
    bool Lue;
  } cas[] = {{"version 2", "2", true}, {"version 3", "3", true}, {"version 1", "1", false}, {"version 4", "4", false}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    Journal->Lignes.clear();
    // Version 2 stores the identifier source in "Id" and makes the
    // identifier from the name.
    Fichier.Ecrire(std::string("<ROOT VERSION=\"1.0\"><DelegationDAuthentification VERSION=\"") + c.Version +
                   "\"><EntityId>urn:essai</EntityId><Parametres Protocole=\"daCAS\" Id=\"" + Id(kIdA) +
                   "\" Nom=\"ENT\" Serveur=\"https://cas\"/></DelegationDAuthentification></ROOT>");
    // Taken before the holder opens, since opening may already rewrite the file.
    const std::string avant = Fichier.Octets();
    const auto gestion = Ouvrir();
    // True of all four cases by different ways: version 3 was there already, version 2 is
    // converted, versions 1 and 4 are replaced.
    EXPECT_EQ(XPath("string(/*/DelegationDAuthentification/@VERSION)"), "3");
    // Nothing of the unread section survives: no configuration, another entity id, and a single
    // child element, the new EntityId. The remaining checks concern what was read, so the loop
    // goes on to the next case.
    if (!c.Lue) {
      EXPECT_TRUE(gestion->GetTousLesParametres().empty());
      EXPECT_NE(gestion->GetEntityId(), u"urn:essai");
      EXPECT_EQ(XPath("count(/*/DelegationDAuthentification/*)"), "1");
      continue;
    }
    EXPECT_EQ(gestion->GetEntityId(), u"urn:essai");
    // An ASSERT, because front() just below must not be called on an empty list.
    ASSERT_EQ(gestion->GetTousLesParametres().size(), 1u);
    const IPtr<IParametresDelegationAuthentification> lu = gestion->GetTousLesParametres().front();
    EXPECT_EQ(lu->GetNom(), u"ENT");
    EXPECT_EQ(XPath("count(/*/DelegationDAuthentification/Parametres[@Nom='ENT' and @Serveur='https://cas'])"), "1");
    // The std::string makes this compare the text; two const char pointers would be compared by
    // address.
    if (std::string(c.Version) == "3") {
      EXPECT_EQ(Fichier.Octets(), avant) << "nothing to rewrite";
      EXPECT_EQ(lu->GetIdParametres(), kIdA);
    } else {
      // The file's Id held kIdA, which version 2 means as the source. The identifier is therefore
      // computed from "ENT", and the next check finds that value in Id after the rewriting.
      EXPECT_EQ(lu->GetIdParametres(), IdParametresDepuisNom(u"ENT"));
      EXPECT_EQ(XPath("string(/*/DelegationDAuthentification/Parametres/@Id)"), Id(IdParametresDepuisNom(u"ENT")));
      EXPECT_EQ(Journal->Lignes.back(), u"Ecriture de la persistance");
    }
  }
}

// A service address differing from its protocol's template is corrected,
// an entity-id decoration becomes the common entity id, and the file is
// rewritten; a protocol without parameter instantiator is dropped.
TEST_F(CommunDelegationDAuthentification, ReadingCorrectsServiceAddressesAndTakesAnOlderEntityId) {
  // Registering null withdraws the instantiator that SetUp installed. It must happen before
  // Ouvrir, which reads the configurations.
  TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(daEduConnect, nullptr);
  // Four configurations for four outcomes: ENT has an address other than the CAS template, "Sans
  // adresse" has none, Perdu belongs to the protocol just withdrawn, and Ancien carries an entity
  // id of its own. Perdu and Ancien share kIdC without clashing, their protocols being different.
  Fichier.Ecrire(
      "<ROOT VERSION=\"1.0\"><DelegationDAuthentification VERSION=\"3\"><EntityId>urn:essai</EntityId>"
      "<UrlPubliqueModele Protocole=\"daCAS\">https://modele.example.org/cas</UrlPubliqueModele>"
      "<Parametres Protocole=\"daCAS\" Id=\"" +
      Id(kIdA) +
      "\" Nom=\"ENT\">"
      "<UrlDeService>https://autre.example.org</UrlDeService></Parametres>"
      "<Parametres Protocole=\"daCAS\" Id=\"" +
      Id(kIdB) +
      "\" Nom=\"Sans adresse\"/>"
      "<Parametres Protocole=\"daEduConnect\" Id=\"" +
      Id(kIdC) +
      "\" Nom=\"Perdu\"/>"
      "<Parametres Protocole=\"daSAML\" Id=\"" +
      Id(kIdC) +
      "\" Nom=\"Ancien\" EntityIdAncien=\"urn:ancien\"/>"
      "</DelegationDAuthentification></ROOT>");
  const auto gestion = Ouvrir();
  // Perdu leaves no line at all, and the corrections end in a single write after the last
  // configuration, not in one write each.
  EXPECT_EQ(Utf8(Journal->Lignes),
            (std::vector<std::string>{
                "Lecture de la persistance", "Lecture du paramétrage ENT (" + Id(kIdA) + ") de type daCAS",
                "Mise à jour url de service https://modele.example.org/cas de ENT (" + Id(kIdA) + ") type daCAS",
                "Lecture du paramétrage Sans adresse (" + Id(kIdB) + ") de type daCAS",
                "Lecture du paramétrage Ancien (" + Id(kIdC) + ") de type daSAML", "Ecriture de la persistance"}));
  // The value carried by Ancien wins over the section's own urn:essai, both in memory and in the
  // rewritten file.
  EXPECT_EQ(gestion->GetEntityId(), u"urn:ancien");
  // ENT, "Sans adresse" and Ancien remain out of four.
  EXPECT_EQ(gestion->GetTousLesParametres().size(), 3u);
  EXPECT_EQ(XPath("string(/*/DelegationDAuthentification/EntityId)"), "urn:ancien");
  EXPECT_EQ(XPath("string(/*/DelegationDAuthentification/Parametres[@Nom='ENT']/UrlDeService)"),
            "https://modele.example.org/cas");
  // The template corrects an address that is there but adds none where the file had none.
  EXPECT_EQ(XPath("count(/*/DelegationDAuthentification/Parametres[@Nom='Sans adresse']/UrlDeService)"), "0");
  EXPECT_EQ(XPath("count(/*/DelegationDAuthentification/Parametres[@Nom='Perdu'])"), "0");
}

// Lets the holder open normally, then makes its next write fail and looks at the four places a
// change can show: the exception, the journal, the holder's memory and the file.
TEST_F(CommunDelegationDAuthentification, AFailingSaveIsJournalledAndRaisedTheChangeStayingInMemory) {
  const auto persistance = Creer<TPersistanceEnPanne>(Fichier.Ouvrir());
  const auto gestion = Ouvrir(persistance);
  const auto abonne = Creer<TAbonneEssai>();
  gestion->Abonner(abonne);
  persistance->Panne = true;
  Journal->Lignes.clear();
  // The caller receives the persistence's own message unchanged.
  EXPECT_EQ(MessageLeve([&] { gestion->SetParametresDelegation(Configuration(daCAS, kIdA, u"ENT")); }),
            u"Disque plein");
  // The call and the attempt to write are journalled before the failure, whose message is the last
  // line.
  EXPECT_EQ(Utf8(Journal->Lignes), (std::vector<std::string>{"SetParametresDelegation (daCAS, " + Id(kIdA) + ", ENT)",
                                                             "Ecriture de la persistance", "Disque plein"}));
  // After a failed save the memory and the file differ: one configuration here, none in the file
  // as the last check shows.
  EXPECT_EQ(gestion->GetTousLesParametres().size(), 1u);
  EXPECT_TRUE(abonne->Appels.empty()) << "the subscribers are told after the save only";
  EXPECT_EQ(XPath("count(/*/DelegationDAuthentification/Parametres)"), "0");
}

// ---- The holder's rules ----

TEST_F(CommunDelegationDAuthentification, HolderRules) {
  const auto gestion = Ouvrir();
  const auto abonne = Creer<TAbonneEssai>();
  gestion->Abonner(abonne);
  // The same subscriber again: the list expected below has one entry per configuration added, so a
  // second subscription does not double the calls.
  gestion->Abonner(abonne);

  // Three configurations named ENT: ENT, ENT 1, ENT 2; another protocol
  // has its own names.
  const TGUID ids[] = {kIdA, kIdB, kIdC};
  for (const TGUID& id : ids) EXPECT_EQ(gestion->AjouterParametres(Configuration(daCAS, id, u"ENT"), false), id);
  // A name is unique within its protocol only: ENT is taken three times over under daCAS and still
  // free under daSAML.
  EXPECT_EQ(gestion->NomUnique(daSAML, u"ENT"), u"ENT");
  EXPECT_EQ(gestion->NomUnique(daCAS, u"ent"), u"ent") << "names compare with their case";
  // The suffix is the first number free. The second ENT becomes "ENT 1"; for the third, ENT and
  // "ENT 1" are both taken, which leaves "ENT 2".
  std::vector<String> noms;
  for (const auto& p : gestion->GetParametresDeProtocole(daCAS)) noms.push_back(p->GetNom());
  EXPECT_EQ(noms, (std::vector<String>{u"ENT", u"ENT 1", u"ENT 2"}));
  EXPECT_EQ(abonne->Appels, (std::vector<std::string>{"parametres ENT", "parametres ENT 1", "parametres ENT 2"}));
  EXPECT_EQ(XPath("count(/*/DelegationDAuthentification/Parametres[@Protocole='daCAS'])"), "3");

  // AffecterActif: one active, then none.
  gestion->AffecterActif(daCAS, kIdB, true);
  // One digit per CAS configuration in the holder's order, 1 when active: "010" means that kIdB
  // alone is active.
  const auto actifs = [&] {
    std::string actifs;
    for (const auto& p : gestion->GetParametresDeProtocole(daCAS)) actifs += p->GetActif() ? "1" : "0";
    return actifs;
  };
  EXPECT_EQ(actifs(), "010");
  EXPECT_EQ(gestion->GetParametresActifs(daCAS)->GetIdParametres(), kIdB);
  // Read from the file, so activating saves without any further call.
  EXPECT_EQ(XPath("string(/*/DelegationDAuthentification/Parametres[@Actif='true']/@Id)"), Id(kIdB));
  gestion->AffecterActif(daCAS, kIdB, false);
  EXPECT_EQ(actifs(), "000");
  // No active configuration gives null, so a caller has to test the answer before using it.
  EXPECT_EQ(gestion->GetParametresActifs(daCAS), nullptr);

  // Modes and spaces go to every configuration of the protocol; a new one
  // inherits the first one's, whatever it carried.
  gestion->AffecterModesDeLoginOuEspaces({{daCAS, {ML_ModeAdministratif}, {3}}});
  const auto nouvelle = Configuration(daCAS, QL_GUID("{0D000000-0000-4000-8000-00000000000D}"), u"Nouvelle");
  // Given on purpose other modes than the protocol's, to show that they are replaced and not
  // merged.
  nouvelle->SetModesDeLogin({ML_ModeEnseignant, ML_VieScolaire});
  gestion->SetParametresDelegation(nouvelle);
  // Read on the object that was passed in: the holder changes the caller's own configuration when
  // it stores it.
  EXPECT_EQ(nouvelle->GetModesDeLogin(), TypeModesDeLogin{ML_ModeAdministratif});
  EXPECT_EQ(nouvelle->GetEspaces(), TypeOrdinauxEspaces{3});
  // The three ENT configurations and Nouvelle, which is saved with the inherited mode.
  EXPECT_EQ(XPath("count(/*/DelegationDAuthentification/Parametres[@Modes='ML_ModeAdministratif'])"), "4");

  // The same protocol and identifier replace the stored object.
  const auto remplacante = Configuration(daCAS, kIdA, u"Remplaçante");
  gestion->SetParametresDelegation(remplacante);
  // Compares the objects and not their content: the holder now returns the very one it was given,
  // and references to the former one no longer designate the stored configuration.
  EXPECT_EQ(gestion->GetParametres(daCAS, kIdA), remplacante);
  EXPECT_EQ(gestion->GetTousLesParametres().size(), 4u);

  // daAucune: the journal line and nothing else.
  Journal->Lignes.clear();
  abonne->Appels.clear();
  // The bytes are kept because a rewrite giving equal values could not be seen through XPath.
  const std::string octets = Fichier.Octets();
  gestion->SetParametresDelegation(Configuration(daAucune, kIdC, u"Aucune"));
  EXPECT_EQ(Utf8(Journal->Lignes),
            std::vector<std::string>{"SetParametresDelegation (daAucune, " + Id(kIdC) + ", Aucune)"});
  EXPECT_TRUE(abonne->Appels.empty());
  EXPECT_EQ(Fichier.Octets(), octets);
  EXPECT_EQ(gestion->GetTousLesParametres().size(), 4u);

  // A copy made with ACopier: the identifier sources are told, the copy
  // takes the template and the certificate decoration is absent without
  // certificate.
  gestion->SetUrlPubliqueModele(daSAML, u"https://sp.example.org/saml");
  // kIdA is in use under daCAS already; under daSAML it designates another configuration.
  const auto donnee = Configuration(daSAML, kIdA, u"SAML", u"https://idp.example.org");
  EXPECT_EQ(gestion->AjouterParametres(donnee, true), kIdA);
  const IPtr<IParametresDelegationAuthentification> copie = gestion->GetParametres(daSAML, kIdA);
  // An ASSERT, since the copy is dereferenced just below.
  ASSERT_NE(copie, nullptr);
  EXPECT_NE(copie, IPtr<IParametresDelegationAuthentification>(donnee));
  // The server was set on the original only, so finding it here shows that the copy took the
  // protocol's own fields as well.
  EXPECT_EQ(dynamic_cast<test::TParametresDelegationDeTest&>(*copie).Serveur, u"https://idp.example.org");
  EXPECT_EQ(Interroger<IDecorationParametresAvecUrlDeService>(copie)->GetUrlDeService(),
            u"https://sp.example.org/saml");
  // The list was not cleared since the start of the test, so the three earlier additions without a
  // copy told the sources nothing.
  EXPECT_EQ(Sources->Appels, std::vector<std::string>{"SAML " + Id(kSource)});

  // Deleting: the subscribers are not told; an unknown one changes nothing.
  abonne->Appels.clear();
  gestion->SupprimerParametres(daCAS, kIdB);
  gestion->SupprimerParametres(daCAS, QL_GUID("{0E000000-0000-4000-8000-00000000000E}"));
  EXPECT_EQ(gestion->GetParametres(daCAS, kIdB), nullptr);
  // The SAML copy had brought the count to 5; one deletion succeeds and the unknown identifier
  // removes nothing, which leaves 4.
  EXPECT_EQ(gestion->GetTousLesParametres().size(), 4u);
  EXPECT_TRUE(abonne->Appels.empty());
  EXPECT_EQ(XPath("count(/*/DelegationDAuthentification/Parametres)"), "4");
  // One call undoes both subscriptions made at the start: setting the certificate afterwards would
  // otherwise add "certificat" to the list.
  gestion->Desabonner(abonne);
  gestion->SetCertificat(nullptr);
  EXPECT_TRUE(abonne->Appels.empty());

  // The configuration of an unregistered protocol cannot be made.
  TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(daEduConnect, nullptr);
  // Refused when the configuration is created, before anything is stored, with a message that
  // names the protocol.
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(gestion->CreerParametres(daEduConnect, kIdA, u"E", kSource, u"")); }),
            u"Aucun paramétrage de délégation pour le protocole daEduConnect");
}

// The live delegations: a verification that fails leaves them as they
// were; a configuration serving no mode and no space gets none.
TEST_F(CommunDelegationDAuthentification, ApplyingChangesRebuildsTheLiveDelegationsOnlyOnceAllCanBeMade) {
  // Three configurations of three protocols are all made active, so what separates them afterwards
  // is only the modes and spaces they serve: a login mode for CAS, space 7 for SAML, nothing for
  // WS-Federation.
  const auto gestion = Ouvrir();
  gestion->SetParametresDelegation(Configuration(daCAS, kIdA, u"Lourd"));
  gestion->SetParametresDelegation(Configuration(daSAML, kIdB, u"Leger"));
  gestion->SetParametresDelegation(Configuration(daWsFed, kIdC, u"Rien"));
  gestion->AffecterModesDeLoginOuEspaces({{daCAS, {ML_ModeAdministratif}, {}}, {daSAML, {}, {7}}});
  for (const auto& p : gestion->GetTousLesParametres())
    gestion->AffecterActif(p->GetProtocole(), p->GetIdParametres(), true);
  gestion->AppliquerChangementsAChaud();
  // One line per live delegation, the client kind as a number and then the name; 0 is the heavy
  // client and 1 the light one.
  const auto decrire = [&] {
    std::vector<std::string> lignes;
    for (const auto& d : gestion->Delegations())
      lignes.push_back(std::to_string(static_cast<int>(d.TypeClient)) + " " + StringVersUtf8(d.Delegation->GetNom()));
    return lignes;
  };
  // A login mode gives a delegation to the heavy client and a space gives one to the light client.
  // Rien is active but serves neither, so it has no line.
  EXPECT_EQ(decrire(), (std::vector<std::string>{"0 Lourd", "1 Leger"}));
  EXPECT_EQ(gestion->GetDelegation(dcLourd, daCAS)->GetId(), kIdA);
  // The CAS delegation exists for the heavy client only; asking for it under the other kind gives
  // null.
  EXPECT_EQ(gestion->GetDelegation(dcLeger, daCAS), nullptr);
  EXPECT_EQ(gestion->GetDelegationDeProtocole(dcLeger, daSAML, kIdB)->GetNom(), u"Leger");
  EXPECT_EQ(gestion->GetDelegationDeParametres(dcLourd, kIdA)->GetNom(), u"Lourd");
  // Space 7 is the one given to SAML above; no configuration serves 8, so the next lookup gives
  // null.
  EXPECT_EQ(gestion->GetDelegationPourEspace(7)->GetNom(), u"Leger");
  EXPECT_EQ(gestion->GetDelegationPourEspace(8), nullptr);
  // Two protocols are asked for and one delegation answers, because the SAML one belongs to the
  // light client.
  EXPECT_EQ(gestion->GetDelegations(dcLourd, TypeProtocolesDelegation{daCAS, daSAML}).size(), 1u);
  EXPECT_EQ(gestion->GetDelegations(dcLourd, TypeProtocolesDelegation{daSAML}).size(), 0u);
  // Kept to tell by identity, later on, whether the delegation was left in place or made again.
  const IPtr<IDelegationAuthentification> avant = gestion->GetDelegation(dcLourd, daCAS);

  Instanciateur->Echec = u"Fournisseur injoignable";
  const int creations = Instanciateur->Creations;
  EXPECT_EQ(MessageLeve([&] { gestion->AppliquerChangementsAChaud(); }), u"Fournisseur injoignable");
  // The failure came while checking, before the live list was touched: the same lines, and below
  // the very same object, are still there.
  EXPECT_EQ(decrire(), (std::vector<std::string>{"0 Lourd", "1 Leger"}));
  EXPECT_EQ(gestion->GetDelegation(dcLourd, daCAS), avant);

  Instanciateur->Echec.clear();
  gestion->AppliquerChangementsAChaud();
  // The failed application counted nothing, so the base is still the earlier value. Lourd and
  // Leger are each created once as a check and once for use, 2 x 2 = 4.
  EXPECT_EQ(Instanciateur->Creations, creations + 4) << "two verified, two made";
  EXPECT_NE(gestion->GetDelegation(dcLourd, daCAS), avant);
  // Made again for the same kind and configuration: replaced, not added.
  gestion->InstancierDelegation(dcLourd, gestion->GetParametres(daCAS, kIdA), false);
  gestion->InstancierDelegation(dcLourd, gestion->GetParametres(daCAS, kIdA), true);
  EXPECT_EQ(decrire(), (std::vector<std::string>{"0 Lourd", "1 Leger"}));
  // Only the delegations of the kind given go; the light client's stays in service.
  gestion->SupprimerDelegations(dcLourd);
  EXPECT_EQ(decrire(), std::vector<std::string>{"1 Leger"});
}

// ---- The service-provider metadata ----

// What the fixture script says of a metadata document: xmllint against
// the SAML metadata schema, then pysaml2 loading it.
std::string VerifierMetadata(const std::string& ADocument) {
  // The script does the judging, and its output is returned as it is so that the tests can compare
  // it.
  const fs::path script = DossierFixtures() / "metadata_sp_saml.py";
  platform::TProcessusEnfant python("/usr/bin/python3", {"python3", script.string()}, true);
  EXPECT_TRUE(python.EcrireEntree(ADocument));
  // Closing the input tells the script that the document is complete; it has to come before the
  // reading loop, or a script that reads to the end of its input would never answer.
  python.FermerEntree();
  std::string reponse;
  while (const std::optional<std::string> ligne = python.LireLigne()) reponse += (reponse.empty() ? "" : "\n") + *ligne;
  // The exit code is asked for once the output has been read to its end. Any code other than 0
  // puts "<erreur> " before the output, which the test of the root alone looks for.
  return python.Attendre() == 0 ? reponse : "<erreur> " + reponse;
}

// Evaluates an expression on a document held in memory by writing it to a temporary folder for
// xmllint. The folder belongs to this call, so two documents of one test do not mix.
std::string XPathTexte(const String& ADocument, const std::string& AExpression) {
  TDossierTemporaireTest dossier;
  const fs::path chemin = dossier.Chemin() / "metadata.xml";
  // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
  // closed before xmllint starts. Binary mode keeps the line ends as they are.
  std::ofstream(chemin, std::ios::binary) << StringVersUtf8(ADocument);
  platform::TProcessusEnfant xmllint("/usr/bin/xmllint",
                                     {"xmllint", "--nonet", "--xpath", AExpression, chemin.string()}, true);
  std::string reponse;
  while (const std::optional<std::string> ligne = xmllint.LireLigne())
    reponse += (reponse.empty() ? "" : "\n") + *ligne;
  // A failed evaluation gives a text that none of the expected values equals, so it shows up as a
  // failed comparison and not as an empty answer.
  return xmllint.Attendre() == 0 ? reponse : "<erreur>";
}

TEST_F(CommunDelegationDAuthentification, TheMetadataDocumentAloneIsTheRootWithItsThreeAttributes) {
  const auto gestion = Ouvrir();
  // A default TGUID designates none of the holder's configurations and so asks for the common
  // document.
  const String premier = gestion->GetMetadataFederation(TGUID{});
  const String second = gestion->GetMetadataFederation(TGUID{});
  // The expression tests the local name and the namespace because xmllint is given no prefix for
  // the metadata namespace; a bare element name would match nothing.
  const std::string m =
      "/*[local-name()='EntityDescriptor' and namespace-uri()='urn:oasis:names:tc:SAML:2.0:metadata']";
  EXPECT_EQ(XPathTexte(premier, "count(" + m + "/*)"), "0");
  EXPECT_EQ(XPathTexte(premier, "count(" + m + "/@*)"), "2") << "ID and entityID; xmlns is the namespace";
  EXPECT_EQ(XPathTexte(premier, "string(" + m + "/@entityID)"), StringVersUtf8(gestion->GetEntityId()));
  const std::string id = XPathTexte(premier, "string(" + m + "/@ID)");
  // An underscore and 36 more characters. An XML ID may not begin with a digit, as a GUID can,
  // hence the leading underscore.
  EXPECT_EQ(id.size(), 37u) << id;
  EXPECT_EQ(id.rfind("_", 0), 0u) << id;
  // Each document has an ID of its own, even when two are asked for in a row from an unchanged
  // holder.
  EXPECT_NE(XPathTexte(second, "string(" + m + "/@ID)"), id);
  EXPECT_EQ(StringVersUtf8(premier).rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u)
      << StringVersUtf8(premier);
  const std::string texte = StringVersUtf8(premier);
  EXPECT_EQ(std::count(texte.begin(), texte.end(), '\n'), 2) << "not formatted, the root on one line: " << texte;
  // The schema wants at least one descriptor: the root alone is no valid
  // metadata for an identity provider.
  EXPECT_EQ(VerifierMetadata(texte).rfind("<erreur> xmllint:", 0), 0u);
}

// Only SAML and WS-Federation contribute (CAS and EduConnect never do),
// active or not; a forced entity id different from the common one keeps
// its configuration alone.
TEST_F(CommunDelegationDAuthentification, TheMetadataDocumentTakesTheContributingConfigurations) {
  // CAS and EduConnect are stored with addresses too, so their absence from the document comes
  // from their protocol and not from an empty configuration.
  const auto gestion = Ouvrir();
  gestion->SetParametresDelegation(Configuration(daCAS, kIdA, u"CAS", u"https://cas.example.org/acs"));
  gestion->SetParametresDelegation(Configuration(daEduConnect, kIdB, u"Edu", u"https://edu.example.org/acs"));
  const auto saml = Configuration(daSAML, kIdC, u"SAML", u"https://sp.example.org/saml/acs");
  const TGUID idWsFed = QL_GUID("{0D000000-0000-4000-8000-00000000000D}");
  gestion->SetParametresDelegation(gestion->CreerParametres(daWsFed, idWsFed, u"WsFed", kSource, u""));
  // Made by the holder, so that it comes from the registered instantiator with what its protocol
  // adds for the metadata; CopierDepuis then brings the values prepared in saml.
  const IPtr<IParametresDelegationAuthentification> creee =
      gestion->CreerParametres(daSAML, kIdC, u"SAML", kSource, u"");
  creee->CopierDepuis(saml);
  gestion->SetParametresDelegation(creee);
  // Set on the stored object without saving: the document is built from the configurations in
  // memory at the moment it is asked for.
  dynamic_cast<test::TParametresDelegationDeTest&>(*gestion->GetParametres(daWsFed, idWsFed)).Serveur =
      u"https://sp.example.org/wsfed/acs";

  // Selects the consumer services by local name for the same reason as the root above, whatever
  // their depth in the document.
  const std::string acs = "//*[local-name()='AssertionConsumerService']/@Location";
  const String tous = gestion->GetMetadataFederation(TGUID{});
  EXPECT_EQ(XPathTexte(tous, "count(" + acs + ")"), "2");
  EXPECT_EQ(XPathTexte(tous, "string((" + acs + ")[1])"), "https://sp.example.org/wsfed/acs") << "protocol order";
  EXPECT_EQ(XPathTexte(tous, "string((" + acs + ")[2])"), "https://sp.example.org/saml/acs");
  EXPECT_EQ(VerifierMetadata(StringVersUtf8(tous)), "valide 2 https://sp.example.org/saml/acs");

  // The cases share one holder and run in this order. The first leaves urn:force on the SAML
  // configuration and the second clears it, so the last two start from a holder without a forced
  // identifier.
  const struct {
    const char* Nom;
    TGUID Id;
    const char16_t* Force;  // nullptr: none set
    bool Desactiver;
    // Empty when the holder's common entity id is expected.
    std::string EntityId;
    // A text, because XPathTexte returns the count as xmllint prints it.
    std::string Nombre;
  } cas[] = {
      {"an active forced entity id: that configuration alone", kIdC, u"urn:force", false, "urn:force", "1"},
      {"an inactive forced entity id: the common document", kIdC, u"urn:force", true, "", "2"},
      {"a configuration without one: the common document", idWsFed, nullptr, false, "", "2"},
      {"an unknown identifier: the common document", kIdA, nullptr, false, "", "2"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    // The forced identifier is set on the SAML configuration in all cases; what varies below is
    // the configuration the document is asked for.
    const auto p = gestion->GetParametres(daSAML, kIdC);
    if (c.Force != nullptr) static_cast<void>(p->SetEntityIdForce(c.Force));
    // Comes after the line above and undoes it: the second case sets urn:force and clears it at
    // once.
    if (c.Desactiver) static_cast<void>(p->SetEntityIdForce(u""));
    const String document = gestion->GetMetadataFederation(c.Id);
    EXPECT_EQ(XPathTexte(document, "string(/*/@entityID)"),
              c.EntityId.empty() ? StringVersUtf8(gestion->GetEntityId()) : c.EntityId);
    // 1 when the forced identifier isolates its configuration, otherwise 2, for WS-Federation and
    // SAML together.
    EXPECT_EQ(XPathTexte(document, "count(" + acs + ")"), c.Nombre);
  }
}

// ---- The master's notifications ----

// The interlocutor of role 8 published while it lives, with the web
// servers' stand-in subscribed to its invoker.
class TServeursWebPublies {
 public:
  TServeursWebPublies() {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(
        IGestionnaireInterlocuteurs::IID, IPtr<IGestionnaireInterlocuteurs>(Registre));
    Registre->Publier(Interlocuteur);
    // An EXPECT, because a fatal assertion returns from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(Interlocuteur->GetNotificationsCS()->GetInvocateur<INotifCSParametrageDelegation>()->AjouterAbonne(
        IPtr<IInterface>(Serveurs)));
  }
  // The extension is withdrawn before the registry closes, so that nobody can obtain from the
  // dictionary a registry already closed.
  ~TServeursWebPublies() {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IGestionnaireInterlocuteurs::IID);
    Registre->FermerTout();
  }
  // No copies: the destructor of a copy would withdraw the extension while the original still
  // counts on it.
  TServeursWebPublies(const TServeursWebPublies&) = delete;
  TServeursWebPublies& operator=(const TServeursWebPublies&) = delete;

  const IPtr<TGestionnaireInterlocuteurs> Registre = Creer<TGestionnaireInterlocuteurs>();
  // The notifications arrive although the bit 0x20 is set as well, so an interlocutor may hold
  // other roles beside the one looked for.
  const IPtr<TInterlocuteur> Interlocuteur = Creer<TInterlocuteur>(kRolesServeursWebDelegation | 0x20);
  const IPtr<TServeursWebEssai> Serveurs = Creer<TServeursWebEssai>();
};

TEST_F(CommunDelegationDAuthentification, TheMasterTellsTheWebServersAfterEachChange) {
  const auto gestion = Ouvrir();
  const IPtr<ICertificat> certificat = CertificatTLSDeTest("rsa-signature.crt");
  const std::string empreinte =
      StringVersUtf8(TableauOctetsEnHexa(certificat->Empreinte(kAlgorithmeEmpreinteSHA1), true));
  const TGUID inconnu = QL_GUID("{0E000000-0000-4000-8000-00000000000E}");
  // Published after the holder was opened: the holder looks for the web servers when it has
  // something to tell them, not once at its creation.
  const TServeursWebPublies serveurs;
  Journal->Lignes.clear();
  gestion->SetParametresDelegation(Configuration(daCAS, kIdA, u"ENT"));
  // daAucune is not stored and the local subscribers hear nothing of it, yet the web servers are
  // told.
  gestion->SetParametresDelegation(Configuration(daAucune, kIdB, u"Aucune"));
  gestion->SetCertificat(certificat);
  // The same certificate once more: no comparison with the current one is made, so a second
  // notification follows.
  gestion->SetCertificat(certificat);
  gestion->SetCertificat(nullptr);
  // Deleting a configuration the holder does not have is passed on all the same, before the real
  // deletion that follows.
  gestion->SupprimerParametres(daCAS, inconnu);
  gestion->SupprimerParametres(daCAS, kIdA);
  // Seven calls give seven entries in the order of the calls; the certificate's removal is the one
  // with an empty fingerprint.
  EXPECT_EQ(serveurs.Serveurs->Appels,
            (std::vector<std::string>{"SurModification ENT", "SurModification Aucune",
                                      "SurModificationCertificat " + empreinte,
                                      "SurModificationCertificat " + empreinte, "SurModificationCertificat ",
                                      "SurSuppression daCAS " + Id(inconnu), "SurSuppression daCAS " + Id(kIdA)}));
  const std::vector<std::string> lignes = Utf8(Journal->Lignes);
  // Counts whole lines equal to the text, so a line that differs in its identifier or fingerprint
  // is not counted.
  const auto compter = [&](const std::string& ALigne) { return std::count(lignes.begin(), lignes.end(), ALigne); };
  EXPECT_EQ(compter("Notification du paramétrage ENT (" + Id(kIdA) + ") de type daCAS au(x) .net(s)"), 1);
  EXPECT_EQ(compter("Notification du changement de certificat d'empreinte " + empreinte + " au(x) .net(s)"), 2);
  // The two spaces in a row are what an empty fingerprint leaves in the sentence.
  EXPECT_EQ(compter("Notification du changement de certificat d'empreinte  au(x) .net(s)"), 1);
  EXPECT_EQ(compter("Notification de la suppression " + Id(inconnu) + " de type daCAS au(x) .net(s)"), 1);
  // The line follows the base operation's lines.
  ASSERT_GE(lignes.size(), 3u);
  // The first change gives three lines in a fixed order, the call, the save and the notification:
  // the web servers hear of a change only once it is in the file.
  EXPECT_EQ(lignes[0], "SetParametresDelegation (daCAS, " + Id(kIdA) + ", ENT)");
  EXPECT_EQ(lignes[1], "Ecriture de la persistance");
  EXPECT_EQ(lignes[2], "Notification du paramétrage ENT (" + Id(kIdA) + ") de type daCAS au(x) .net(s)");
}

// Two reasons for silence in turn: first nobody is published and the saves succeed, then the web
// servers are there and the saves fail.
TEST_F(CommunDelegationDAuthentification, TheMasterSendsNothingWithoutWebServersOrWhenTheSaveFails) {
  const auto persistance = Creer<TPersistanceEnPanne>(Fichier.Ouvrir());
  const auto gestion = Ouvrir(persistance);
  {
    // No interlocutor of role 8: the holder's lines only.
    Journal->Lignes.clear();
    gestion->SetParametresDelegation(Configuration(daCAS, kIdA, u"ENT"));
    gestion->SetCertificat(nullptr);
    gestion->SupprimerParametres(daCAS, kIdA);
    // The list is complete, so without web servers no notification line is written either; each of
    // the three operations leaves its own line and one save.
    EXPECT_EQ(
        Utf8(Journal->Lignes),
        (std::vector<std::string>{"SetParametresDelegation (daCAS, " + Id(kIdA) + ", ENT)",
                                  "Ecriture de la persistance", "SetCertificat", "Ecriture de la persistance",
                                  "Suppression parametres (daCAS, " + Id(kIdA) + ")", "Ecriture de la persistance"}));
  }
  // Published only now, after the first part, so that the failing saves below have someone who
  // could have been told.
  const TServeursWebPublies serveurs;
  persistance->Panne = true;
  EXPECT_EQ(MessageLeve([&] { gestion->SetParametresDelegation(Configuration(daCAS, kIdA, u"ENT")); }),
            u"Disque plein");
  EXPECT_EQ(MessageLeve([&] { gestion->SetCertificat(nullptr); }), u"Disque plein");
  // The failed save above left kIdA in memory, so this deletion has something to remove and fails
  // at its own save.
  EXPECT_EQ(MessageLeve([&] { gestion->SupprimerParametres(daCAS, kIdA); }), u"Disque plein");
  // In all three operations the exception leaves before the notification is reached, so the web
  // servers never hear of a change the file does not hold.
  EXPECT_TRUE(serveurs.Serveurs->Appels.empty());
}

}  // namespace
}  // namespace ql::test_CommunDelegationDAuthentification
