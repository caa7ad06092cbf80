// The server mail service as the console reaches it over the remote-invocation
// framework (a test server application serving it on an in-process
// connection), and the records of postal-mail recipients.
#include "comm/courriel/ServiceApp_EnvoiMailServeur.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "comm/courriel/ResultatEnvoiMailServeur.h"
#include "comm/courriel/Type_DestinatairesCourrier.h"
#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "framework/serialisation/xml/FSSerialisationXml.h"
#include "platform/xml/XmlDocument.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/VerdictXmllint.h"

namespace ql::test_ServiceApp_EnvoiMailServeur {
namespace {

using platform::TDocumentXml;
using platform::TNoeudXml;

// A server application's side: its journal of mail sent holds two events;
// a journal index past the first answers an empty text.
class TServiceEnvoiMailServeurDeTest : public TImplemente<TServiceInvocable, IServiceEnvoiMailServeur> {
 public:
  using TImplemente::TImplemente;

  TypeInfosEnvoiMailServeur GetInfosEnvoiMailServeur() override { return Infos; }
  bool PermetEnvoi() override { return true; }
  String GetJournal(const String& ACategories, int32_t AIndiceJournal) override {
    // Recorded before the index is tested, so a request past the end is noted too. Categories
    // ENVOIMAIL with index 0 are stored as "ENVOIMAIL/0".
    Demandes.push_back(ACategories + u"/" + Utf8VersString(std::to_string(AIndiceJournal)));
    // The index alone decides the answer; the categories are recorded but do not filter the
    // events.
    if (AIndiceJournal != 0) return String();
    TDocumentXml document;
    TNoeudXml racine = document.CreerElement("ROOT");
    document.SetElementRacine(racine);
    TNoeudXml events = racine.AjouterEnfant(document.CreerElement("EVENTS"));
    // Each event gets its own EVENT element, in the order of the vector, so the reader can compare
    // texts by position. With no events the EVENTS element stays empty.
    for (const IPtr<TResultatEnvoiCourrier>& evenement : Evenements)
      TFSSerialisationXml::SerialiserDansXml(events.AjouterEnfant(document.CreerElement("EVENT")),
                                             IPtr<IInterface>(evenement));
    return Utf8VersString(document.EnTexte());
  }

  // The tests fill these two fields directly through Serveur, then read the effect through the
  // proxy.
  TypeInfosEnvoiMailServeur Infos;
  std::vector<IPtr<TResultatEnvoiCourrier>> Evenements;
  std::vector<String> Demandes;

 protected:
  void DeclarerProxies() override {
    // Declares the proxy from the description of the interface, for all client types, so that the
    // fixture can obtain IServiceEnvoiMailServeur from the list loaded on the console's side.
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<IServiceEnvoiMailServeur>(), kTousTypesClients, false));
  }
};

IPtr<TResultatEnvoiCourrier> Evenement(int32_t ASucces, int32_t AEchecs, const char16_t* ADestinataire) {
  IPtr<TResultatEnvoiCourrier> evenement = Creer<TResultatEnvoiCourrier>();
  evenement->SetUtilisateur(2, 17);
  evenement->SetNbSucces(ASucces);
  evenement->SetNbEchec(AEchecs);
  if (ADestinataire != nullptr) evenement->AjouterDestinataire(ADestinataire);
  if (AEchecs > 0) evenement->Ajouter(Creer<TErreur>(u"Boîte pleine"));
  return evenement;
}

class ServiceEnvoiMailServeur : public ::testing::Test {
 protected:
  // The order matters: the services must be in the server's list before the connection is opened
  // on it and the console's proxies are loaded from that connection.
  void SetUp() override {
    CreerService<TServiceGestionProxies>(&Services, nullptr);
    Serveur = CreerService<TServiceEnvoiMailServeurDeTest>(&Services);
    Connexion = Creer<TConnexionBoucleLocale>(0x80, &Services);
    Connexion->ChargerProxies(Proxies);
    // Taken from the console's list and not from Services, so the calls of the tests pass through
    // the connection instead of reaching Serveur directly.
    Distant = Proxies.GetService<IServiceEnvoiMailServeur>();
  }
  // The proxy is released before the list it came from is emptied, and both happen while the
  // connection and the server's services still exist.
  void TearDown() override {
    Distant = nullptr;
    Proxies.Vider();
  }

  TListeProxiesServicesInvocables Services;  // the server application's: outlives the rest
  IPtr<TServiceEnvoiMailServeurDeTest> Serveur;
  IPtr<TConnexionBoucleLocale> Connexion;
  TListeProxiesServicesInvocables Proxies;  // the console's
  IPtr<IServiceEnvoiMailServeur> Distant;
};

TEST_F(ServiceEnvoiMailServeur, TheConsoleLoadsTheServersJournalIntoMailEvents) {
  // One event without failure and one with a failure, to cover both forms of the text: totals of 3
  // and of 1 + 1 = 2.
  Serveur->Evenements = {Evenement(3, 0, nullptr), Evenement(1, 1, u"b@x.fr")};
  const String journal = Distant->GetJournal(u"ENVOIMAIL", 0);
  // Shows that the call reached the server exactly once, with both arguments unchanged.
  EXPECT_EQ(Serveur->Demandes, (std::vector<String>{u"ENVOIMAIL/0"}));

  TDocumentXml document;
  ASSERT_TRUE(document.ChargerTexte(StringVersUtf8(journal)));
  std::vector<String> textes;
  for (const TNoeudXml element : document.ElementRacine().SelectionnerNoeuds("EVENTS/EVENT")) {
    const IPtr<IInterface> objet = TFSSerialisationXml::DeserialiserDepuisXml(element);
    // The object is rebuilt knowing only IInterface; its other interfaces are asked for one by
    // one. The assertion guards the call to GetTexte below.
    const IPtr<IEvenementEnvoiCourrier> evenement = Interroger<IEvenementEnvoiCourrier>(objet);
    ASSERT_TRUE(evenement);
    EXPECT_TRUE(Interroger<IEvenementJournal>(objet));
    EXPECT_TRUE(Interroger<IResultatEnvoiCourrierServeur>(objet));
    textes.push_back(evenement->GetTexte());
  }
  // Without failures there is a single plural sentence; with 1 success out of 2 there are singular
  // sentences and the recipient. The error "Boîte pleine" was added to the second event but is
  // absent here: GetTexte leaves out the detail.
  EXPECT_EQ(textes, (std::vector<String>{u"Les 3 courriers électroniques ont été envoyés avec succès.",
                                         u"Un courrier électronique sur 2 a été envoyé avec succès.\r\n"
                                         u"Un courrier électronique sur 2 n'a pas pu être envoyé.\r\n"
                                         u"Le destinataire concerné est b@x.fr."}));
  // The recipients travel in their obfuscated storage form only.
  EXPECT_EQ(StringVersUtf8(journal).find("x.fr"), std::string::npos);

  EXPECT_EQ(Distant->GetJournal(u"ENVOIMAIL", 1), u"");
}

TEST_F(ServiceEnvoiMailServeur, TheServersInformationCrossesAsARecord) {
  // The angle brackets and the differing booleans make a badly escaped text or a swap of the first
  // two flags visible in the comparison.
  Serveur->Infos = {true, false, u"Serveur <principal>", u"api@x.fr", u"smtp@x.fr", u"x.fr", u"x.fr;y.fr", true};
  EXPECT_EQ(Distant->GetInfosEnvoiMailServeur(), Serveur->Infos);
  EXPECT_TRUE(Distant->PermetEnvoi());
}

TEST_F(ServiceEnvoiMailServeur, ItsContractIsPinned) {
  // Compares the description of the interface with a stored file, so a change to the contract
  // needs a matching change of that file.
  test::VerifierDescriptionContrat(Services, IServiceEnvoiMailServeur::IID, "contrats/IServiceEnvoiMailServeur.bin");
}

// ---- Postal-mail recipients ----

TypeDestinataireMaileva DestinataireMaileva() {
  // A recipient with the characters that XML must escape, accented letters, and several fields
  // left at their defaults, among them Pays, Civ2 and Reduc, which the test relies on.
  TypeDestinataireMaileva d;
  d.Civ = u"M.";
  d.Nom = u"Durand & fils";
  d.Prenom = u"Léon";
  d.NomEntite = u"<Entité>";
  d.AdresseLigne1 = u"1 rue Haute";
  d.CodePostal = u"75001";
  d.Ville = u"Paris";
  d.EnCouleur = true;
  d.RectoVerso = true;
  d.Affranchissement = AMQL_STD_LETTRE_PRIORITAIRE;
  d.NombrePages = 3;
  d.Email = u"l@x.fr";
  d.AjoutPageDeGarde = true;
  return d;
}

// What xmllint selects in the element the record was written under.
class SaveToXMLNode : public ::testing::Test {
 protected:
  // Writes the record under a new root, saves it for xmllint and lists the names of the children.
  // It may be called several times in a test: the file is overwritten and Noms is emptied first.
  void Ecrire(const TypeDestinataireMaileva& ADestinataire) {
    const TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"Destinataire");
    ADestinataire.SaveToXMLNode(document->ElementRacine());
    // The stream is a temporary, destroyed at the end of the statement; the file is therefore
    // closed and complete before XPath reads it.
    std::ofstream(FFichier, std::ios::binary) << document->EnTexte();
    Noms.clear();
    for (const TNoeudXml enfant : document->ElementRacine().Enfants()) Noms.push_back(enfant.Nom());
  }
  // Reads the saved file with an outside tool, so the result does not depend on the project's own
  // XML reader. The answer ends with a line break, which the expected values include.
  std::string XPath(const std::string& AExpression) { return tests::XPathXmllint(FFichier.string(), AExpression); }
  void TearDown() override { std::filesystem::remove(FFichier); }

  std::vector<std::string> Noms;

 private:
  // The random number gives each fixture its own file, so tests running at the same time do not
  // overwrite one another's.
  std::filesystem::path FFichier = std::filesystem::temp_directory_path() /
                                   ("maileva-" + std::to_string(std::random_device{}()) + ".xml");
};

TEST_F(SaveToXMLNode, TheElementsComeInOrderAndPaysOnlyWhenGiven) {
  Ecrire(DestinataireMaileva());
  // The comparison covers names and order together: 24 elements, with CP and Ville followed
  // directly by Coul since Pays is empty.
  EXPECT_EQ(Noms, (std::vector<std::string>{"Civ", "Nom", "Prenom", "Civ2", "Nom2", "Prenom2", "NomEntite",
                                            "AdrLigne1", "AdrLigne2", "AdrLigne3", "AdrLigne4", "CP", "Ville", "Coul",
                                            "Reduc", "FPaysage", "RV", "PND", "Affranchissement",
                                            "AjusterAffranchissement", "AjoutPageGarde", "NPages", "Email",
                                            "Destinataire2AAfficherEnPremier"}));
  EXPECT_EQ(XPath("count(/Destinataire/Pays)"), "0\n");
  // The postage is written as the number of its enumerator: AMQL_STD_LETTRE_PRIORITAIRE is 4, the
  // position it also holds in the label test below.
  EXPECT_EQ(XPath("string(/Destinataire/Affranchissement)"), "4\n");
  // The value comes back with a plain ampersand, which requires that it was escaped in the file; a
  // raw one would not be well-formed XML.
  EXPECT_EQ(XPath("string(/Destinataire/Nom)"), "Durand & fils\n");
  EXPECT_EQ(XPath("string(/Destinataire/NomEntite)"), "<Entité>\n");
  // Booleans are written as the words true and false. Reduc was not set by the helper, so its
  // false is the default of the record.
  EXPECT_EQ(XPath("concat(/Destinataire/Coul, ',', /Destinataire/Reduc, ',', /Destinataire/RV, ',', "
                  "/Destinataire/AjoutPageGarde, ',', /Destinataire/NPages)"),
            "true,false,true,true,3\n");
  // Empty texts are empty elements.
  EXPECT_EQ(XPath("count(/Destinataire/Civ2[not(node())])"), "1\n");

  TypeDestinataireMaileva avecPays = DestinataireMaileva();
  avecPays.Pays = u"Belgique";
  Ecrire(avecPays);
  // With a country given, the element goes right after Ville, ahead of Coul, and not at the end.
  EXPECT_EQ(XPath("string(/Destinataire/Ville/following-sibling::*[1])"), "Belgique\n");
  EXPECT_EQ(XPath("name(/Destinataire/Ville/following-sibling::*[1])"), "Pays\n");
}

TEST(TypeAffranchissementMaileva, EachPostageKindHasItsLabel) {
  // The order of the rows matters: the loop also checks that each enumerator equals its index,
  // from 0 to 4, so a reordered enumeration fails. Two kinds share the label "Lettre Verte J+3",
  // so a label does not identify a kind.
  const std::vector<std::pair<TypeAffranchissementMailevaQuorlane, String>> cas = {
      {AMQL_LETTRE_GRAND_COMPTE, u"Envoi Courant J+3"},    {AMQL_ECOPLI_GRAND_COMPTE, u"Envoi Economique J+4"},
      {AMQL_LETTRE_VERTE, u"Lettre Verte J+3"},             {AMQL_ECOPLI_ECONOMIQUE, u"Ecopli Economique J+4"},
      {AMQL_STD_LETTRE_PRIORITAIRE, u"Lettre Verte J+3"},
  };
  for (size_t i = 0; i < cas.size(); ++i) {
    EXPECT_EQ(static_cast<size_t>(cas[i].first), i);
    EXPECT_EQ(LibelleAffranchissementMaileva(cas[i].first), cas[i].second);
  }
  EXPECT_EQ(static_cast<int>(ED_ChargeContrat), 32);
}

TEST(TypeDestinataireImpressionCourrier, EqualsComparesEveryFieldButTheObjectAndThePostalFields) {
  // Every field changed in the second table gets a value here that differs from the changed one,
  // so that each change is a real one.
  TypeDestinataireImpressionCourrier modele;
  modele.GenreIndividu = 1;
  modele.Nom = u"Durand";
  modele.NumeroRessource = 7;
  modele.GenreCible = 2;
  modele.NomCible = u"Classe";
  modele.NomClasseCible = u"TClasse";
  modele.NumeroCible = 9;
  modele.EnvoyerMail = true;
  modele.NumeroSupport = 4;
  modele.PremierePagePaysage = true;
  modele.ClassDestinataire = ClasseInfoDeclaree<TResultatEnvoiCourrier>();
  TObject objet;
  using TChangement = void (*)(TypeDestinataireImpressionCourrier&);
  // The changes are lambdas without capture, which convert to the plain function pointer
  // TChangement.
  const std::vector<std::pair<const char*, TChangement>> egaux = {
      {"ChampsMaileva", [](TypeDestinataireImpressionCourrier& d) { d.ChampsMaileva.Nom = u"Autre"; }},
      {"ChampsMaileva postage", [](TypeDestinataireImpressionCourrier& d) { d.ChampsMaileva.NombrePages = 12; }},
  };
  for (const auto& [nom, changer] : egaux) {
    TypeDestinataireImpressionCourrier autre = modele;
    changer(autre);
    EXPECT_TRUE(modele.Equals(autre)) << nom;
  }
  // Kept out of the table because the change needs the address of a local object, which a lambda
  // without capture cannot use.
  TypeDestinataireImpressionCourrier autreObjet = modele;
  autreObjet.Destinataire = &objet;
  EXPECT_TRUE(modele.Equals(autreObjet));

  // Texts are compared exactly: "durand" differs from "Durand" by case, and "Classe " from
  // "Classe" by its trailing space.
  const std::vector<std::pair<const char*, TChangement>> differents = {
      {"GenreIndividu", [](TypeDestinataireImpressionCourrier& d) { d.GenreIndividu = 5; }},
      {"Nom case", [](TypeDestinataireImpressionCourrier& d) { d.Nom = u"durand"; }},
      {"NumeroRessource", [](TypeDestinataireImpressionCourrier& d) { d.NumeroRessource = 8; }},
      {"GenreCible", [](TypeDestinataireImpressionCourrier& d) { d.GenreCible = 3; }},
      {"NomCible", [](TypeDestinataireImpressionCourrier& d) { d.NomCible = u"Classe "; }},
      {"NomClasseCible", [](TypeDestinataireImpressionCourrier& d) { d.NomClasseCible = u"TAutre"; }},
      {"NumeroCible", [](TypeDestinataireImpressionCourrier& d) { d.NumeroCible = 10; }},
      {"EnvoyerMail", [](TypeDestinataireImpressionCourrier& d) { d.EnvoyerMail = false; }},
      {"NumeroSupport", [](TypeDestinataireImpressionCourrier& d) { d.NumeroSupport = 5; }},
      {"PremierePagePaysage", [](TypeDestinataireImpressionCourrier& d) { d.PremierePagePaysage = false; }},
      {"ClassDestinataire", [](TypeDestinataireImpressionCourrier& d) { d.ClassDestinataire = ClasseInfoDeclaree<TErreur>(); }},
  };
  for (const auto& [nom, changer] : differents) {
    // Each pass starts from a fresh copy, so a result can only come from the one field named in
    // the message.
    TypeDestinataireImpressionCourrier autre = modele;
    changer(autre);
    EXPECT_FALSE(modele.Equals(autre)) << nom;
  }
}

}  // namespace
}  // namespace ql::test_ServiceApp_EnvoiMailServeur
