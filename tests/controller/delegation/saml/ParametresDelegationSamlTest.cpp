/*
 * Checks TParametresDelegationSaml, the settings of a SAML delegation, from the address of the
 * provider's metadata to the values read out of the downloaded copy. Most tests share a fixture
 * where TGestionnaireEssai plays the download manager: setting an address changes its pool and
 * asks for a download, then the test calls Livrer or Echouer, which notify the subscribed
 * settings. Others cover the XML and binary forms, copying, the service provider descriptor,
 * readers running beside notifications, and the factory. The last test uses the real manager with
 * a local HTTPS server.
 */
#include "controller/delegation/saml/ParametresDelegationSaml.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "comm/http/SessionsClientsHttp.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/saml/RequeteAuthentificationSaml.h"
#include "controller/miseajour/GestionnaireMiseAJourFichiers.h"
#include "framework/base/Exception.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/base/Base64.h"
#include "framework/base/Encodage.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/formateurs/ExtensionsMsxml.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/ConversionChaine.h"
#include "security/delegation/DecorationsParametresDelegation.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/ServeurHttpLocal.h"
#include "tests/commun/ThreadsDeTest.h"
#include "tests/controller/delegation/saml/DelegationSamlDeTest.h"

namespace ql::test_ParametresDelegationSaml {
namespace {

using test::Base64Certificat;
using test::TJetonsSamlDeTest;

// The managed file's name is built from this identifier, so the literal saml_{...}.xml names
// expected below must change with it.
const TGUID kId = QL_GUID("{0B7E4A51-2C3D-4E5F-8A9B-1C2D3E4F5A6B}");
constexpr char16_t kUrl[] = u"https://idp.example.org/metadata";
constexpr char16_t kAutreUrl[] = u"https://idp2.example.org/metadata";

// An identity provider's metadata: its login address and entityID, the test
// provider's signing certificate, one claim.
std::string Metadata(const std::string& ALogin, const std::string& AEntite = "https://idp.example.org") {
  // ALogin and AEntite go into single-quoted attributes without escaping, so they must not contain
  // an apostrophe, an ampersand or a less-than sign. The tests count one certificate and one claim
  // from this text.
  return "<m:EntityDescriptor xmlns:m='urn:oasis:names:tc:SAML:2.0:metadata' "
         "xmlns:ds='http://www.w3.org/2000/09/xmldsig#' xmlns:s2='urn:oasis:names:tc:SAML:2.0:assertion' "
         "entityID='" + AEntite + "'><m:IDPSSODescriptor protocolSupportEnumeration='"
         "urn:oasis:names:tc:SAML:2.0:protocol'><m:KeyDescriptor use='signing'><ds:KeyInfo><ds:X509Data>"
         "<ds:X509Certificate>" + Base64Certificat(TJetonsSamlDeTest::CheminSignature("fournisseur.crt")) +
         "</ds:X509Certificate></ds:X509Data></ds:KeyInfo></m:KeyDescriptor>"
         "<m:SingleSignOnService Binding='urn:oasis:names:tc:SAML:2.0:bindings:HTTP-Redirect' Location='" + ALogin +
         "'/><s2:Attribute Name='urn:oid:0.9.2342.19200300.100.1.1' FriendlyName='uid'/>"
         "</m:IDPSSODescriptor></m:EntityDescriptor>";
}

// A manager of downloaded files whose downloads the test ends: Livrer writes
// the copy and tells the subscribers, Echouer tells them of a failure.
class TGestionnaireEssai : public TImplemente<TObjetInterfacable, IGestionnaireMiseAjourFichiers> {
 public:
  TGestionnaireEssai() : TImplemente(true) {}

  // Holds the arguments of AjouterFichier as they were received. Present stays false after the
  // declaration and turns true once Livrer has written the copy.
  struct TFichier {
    String Nom;
    String Dossier;
    String Origine;
    std::vector<String> Pool;
    bool Chiffrer = false;
    bool TracerEchec = false;
    bool Present = false;
  };

  void AjouterFichier(const TGUID& AIdentifiant, StringView ANom, StringView ADossier, StringView AOrigine,
                      const std::vector<String>& APool, bool AChiffrer, bool ATracerEchec) override {
    std::lock_guard<std::mutex> prise(FVerrou);
    ++Ajouts;
    // Declaring a known identifier again still counts in Ajouts but leaves the first entry, with
    // its pool and its Present flag, as it was.
    if (Fichiers.contains(AIdentifiant)) return;
    Fichiers[AIdentifiant] = {String(ANom), String(ADossier), String(AOrigine), APool, AChiffrer, ATracerEchec};
  }
  bool SupprimerFichier(const TGUID& AIdentifiant) override {
    std::lock_guard<std::mutex> prise(FVerrou);
    return Fichiers.erase(AIdentifiant) > 0;
  }
  void AjouterUrlTelechargement(const TGUID& AIdentifiant, StringView AUrl) override {
    std::lock_guard<std::mutex> prise(FVerrou);
    Fichiers[AIdentifiant].Pool.push_back(String(AUrl));
  }
  void ModifierPoolUrlTelechargement(const TGUID& AIdentifiant, const std::vector<String>& APool) override {
    std::lock_guard<std::mutex> prise(FVerrou);
    // Replaces the whole pool, so after a change of address the former one is gone. Indexing the
    // map creates an entry when the identifier is unknown.
    Fichiers[AIdentifiant].Pool = APool;
  }
  String GetCheminAUtiliser(const TGUID& AIdentifiant) override {
    std::lock_guard<std::mutex> prise(FVerrou);
    const auto trouve = Fichiers.find(AIdentifiant);
    // An empty path means that there is no copy to read yet, whether the identifier is unknown or
    // its file was declared but not delivered.
    if (trouve == Fichiers.end() || !trouve->second.Present) return {};
    return TPath::Make(trouve->second.Dossier, trouve->second.Nom);
  }
  std::vector<uint8_t> GetContenuDechiffre(const TGUID&) override { return {}; }
  // Counts the request and does nothing else: the download stays pending until the test calls
  // Livrer or Echouer, which lets the state in progress be observed.
  void ForcerTelechargement(const TGUID&) override { ++Telechargements; }
  void Abonner(IPtr<INotifMiseAJourFichier> AAbonne) override {
    std::lock_guard<std::mutex> prise(FVerrou);
    Abonnes.push_back(AAbonne);
  }
  void Desabonner(IPtr<INotifMiseAJourFichier> AAbonne) override {
    std::lock_guard<std::mutex> prise(FVerrou);
    // Removes each entry equal to the subscriber; one that is not in the list is no error.
    std::erase(Abonnes, AAbonne);
  }

  // AChange: the copy was written with AContenu (else it is left as it is).
  void Livrer(const TGUID& AIdentifiant, const std::string& AContenu, bool AChange = true) {
    // The lock covers the writing alone. It has to be released before the notifications, because
    // CopieAbonnes and GetCheminAUtiliser take it too and a std::mutex cannot be locked twice by
    // the same thread.
    if (AChange) {
      std::lock_guard<std::mutex> prise(FVerrou);
      TFichier& fichier = Fichiers.at(AIdentifiant);
      // The stream is a temporary, closed at the end of this statement, so its content is on disk
      // before a subscriber opens the file.
      std::ofstream(StringVersUtf8(TPath::Make(fichier.Dossier, fichier.Nom)), std::ios::binary) << AContenu;
      fichier.Present = true;
    }
    // Goes through a copy of the list, so a subscriber that unsubscribes during its notification
    // does not disturb the loop.
    for (const auto& abonne : CopieAbonnes()) abonne->SurReponse(AIdentifiant, AChange);
  }
  void Echouer(const TGUID& AIdentifiant) {
    // Neither the copy nor the pool changes on a failure, so what the settings show afterwards is
    // their own choice.
    for (const auto& abonne : CopieAbonnes()) abonne->SurErreur(AIdentifiant, u"503");
  }
  std::vector<IPtr<INotifMiseAJourFichier>> CopieAbonnes() {
    std::lock_guard<std::mutex> prise(FVerrou);
    return Abonnes;
  }
  std::vector<String> Pool(const TGUID& AIdentifiant) {
    std::lock_guard<std::mutex> prise(FVerrou);
    return Fichiers[AIdentifiant].Pool;
  }

  // The tests also read these members directly, without FVerrou, which is possible only while no
  // other thread uses the manager.
  std::map<TGUID, TFichier> Fichiers;
  std::vector<IPtr<INotifMiseAJourFichier>> Abonnes;
  std::atomic<int> Telechargements = 0;
  int Ajouts = 0;

 private:
  // Guards Fichiers, Abonnes and Ajouts. Telechargements is atomic because ForcerTelechargement
  // does not take the lock.
  std::mutex FVerrou;
};

class TFournisseurEssai : public TImplemente<TObjetInterfacable, IFournisseurUrlSecondaires> {
 public:
  explicit TFournisseurEssai(std::vector<String> AUrls) : TImplemente(true), FUrls(std::move(AUrls)) {}
  std::vector<String> GetUrls() override { return FUrls; }

 private:
  std::vector<String> FUrls;
};

// The order of the members matters. Nouveaux uses Gestionnaire and Dossiers, so Parametres has to
// be initialised after them; destruction runs the other way, so the settings are released while
// the manager and the temporary folder still exist.
struct ParametresDelegationSaml : ::testing::Test {
  TDossierTemporaireTest Dossier;
  IPtr<TGestionnaireEssai> Gestionnaire = Creer<TGestionnaireEssai>();
  IPtr<IDossierSpecial> Dossiers = Creer<test::TDossierDonneesDeTest>(Dossier.Chemin());

  // Each call uses kId on the shared manager, so a second object declares a file that
  // TGestionnaireEssai may already know, in which case the first entry is kept.
  IPtr<TParametresDelegationSaml> Nouveaux(IPtr<IFournisseurUrlSecondaires> AFournisseur = nullptr) {
    const IPtr<TParametresDelegationSaml> p =
        Creer<TParametresDelegationSaml>(nullptr, Gestionnaire, Dossiers, std::move(AFournisseur));
    p->Initialiser(kId, u"Fédération", TGUID{});
    return p;
  }
  IPtr<TParametresDelegationSaml> Parametres = Nouveaux();
};

TEST_F(ParametresDelegationSaml, TheManagedFileIsDeclaredInTheDataFolderWithoutAddress) {
  ASSERT_EQ(Gestionnaire->Fichiers.size(), 1u);
  const TGestionnaireEssai::TFichier& fichier = Gestionnaire->Fichiers.at(kId);
  EXPECT_EQ(fichier.Nom, u"saml_{0B7E4A51-2C3D-4E5F-8A9B-1C2D3E4F5A6B}.xml");
  EXPECT_EQ(fichier.Dossier, Dossiers->GetDossierDonnees());
  // No address has been set yet, so neither the origin nor the pool names one. An address set
  // later appears in the pool.
  EXPECT_EQ(fichier.Origine, u"");
  EXPECT_TRUE(fichier.Pool.empty());
  EXPECT_FALSE(fichier.Chiffrer);
  EXPECT_TRUE(fichier.TracerEchec);
  EXPECT_EQ(Parametres->GetProtocole(), daSAML);
  EXPECT_EQ(Parametres->GetStatutMetadata(), scs_Inconnu);
  EXPECT_EQ(Gestionnaire->Abonnes.size(), 1u);
  // Releasing the settings must also end the subscription, or the manager would go on notifying
  // for an object that is gone.
  Parametres = nullptr;
  EXPECT_TRUE(Gestionnaire->Abonnes.empty());
}

TEST_F(ParametresDelegationSaml, TheSameAddressTwiceAsksOneDownloadAndTheCopyIsRead) {
  Parametres->SetUrlMetadataServeur(kUrl);
  Parametres->SetUrlMetadataServeur(kUrl);
  // Two calls, one download: an address equal to the current one is not fetched again.
  EXPECT_EQ(Gestionnaire->Telechargements, 1);
  EXPECT_EQ(Gestionnaire->Pool(kId), std::vector<String>{kUrl});
  EXPECT_EQ(Parametres->GetStatutMetadata(), scs_EnCours);
  EXPECT_EQ(Parametres->GetUrlMetadataServeur(), kUrl);

  // Livrer notifies in the calling thread, so the copy has been read and the values are in place
  // when it returns.
  Gestionnaire->Livrer(kId, Metadata("https://idp.example.org/sso"));
  EXPECT_EQ(Parametres->GetStatutMetadata(), scs_Contacte);
  EXPECT_EQ(Parametres->GetUrlLogin(), u"https://idp.example.org/sso");
  EXPECT_EQ(Parametres->GetEntityIdFournisseur(), u"https://idp.example.org");
  ASSERT_EQ(Parametres->GetCertificatsSignature().size(), 1u);
  // The certificate is built anew from the metadata, so it is compared by thumbprint and not by
  // pointer.
  EXPECT_EQ(Parametres->GetCertificatsSignature()[0]->Empreinte(kAlgorithmeEmpreinteSHA1),
            TJetonsSamlDeTest::CertificatFournisseur()->Empreinte(kAlgorithmeEmpreinteSHA1));
  ASSERT_EQ(Parametres->GetClaims().size(), 1u);
  EXPECT_EQ(Parametres->GetFichierMetadata(), Gestionnaire->GetCheminAUtiliser(kId));

  // Another configuration's download changes nothing.
  Gestionnaire->Fichiers[QL_GUID("{11111111-2222-3333-4444-555555555555}")] = Gestionnaire->Fichiers.at(kId);
  // The entry was copied with its folder and file name. Without a name of its own, the delivery
  // below would overwrite the copy that belongs to kId.
  Gestionnaire->Fichiers[QL_GUID("{11111111-2222-3333-4444-555555555555}")].Nom = u"autre.xml";
  // The manager tells its subscribers about any identifier, so the settings have to compare it
  // with their own before they read a file.
  Gestionnaire->Livrer(QL_GUID("{11111111-2222-3333-4444-555555555555}"), Metadata("https://ailleurs/sso"));
  EXPECT_EQ(Parametres->GetUrlLogin(), u"https://idp.example.org/sso");
}

TEST_F(ParametresDelegationSaml, AnUnchangedCopyKeepsTheValuesAndAFailureKeepsTheStateInProgress) {
  Parametres->SetUrlMetadataServeur(kUrl);
  Gestionnaire->Livrer(kId, Metadata("https://idp.example.org/sso"));

  // A new address puts the state back in progress but leaves the values read from the former one,
  // so a login can still use them while the download is pending or after it has failed.
  Parametres->SetUrlMetadataServeur(kAutreUrl);
  EXPECT_EQ(Gestionnaire->Telechargements, 2);
  EXPECT_EQ(Gestionnaire->Pool(kId), std::vector<String>{kAutreUrl});
  Gestionnaire->Echouer(kId);
  EXPECT_EQ(Parametres->GetStatutMetadata(), scs_EnCours);
  EXPECT_EQ(Parametres->GetUrlLogin(), u"https://idp.example.org/sso");
  EXPECT_EQ(Parametres->GetCertificatsSignature().size(), 1u);

  // The new address served the same document: the values read before stay.
  Gestionnaire->Livrer(kId, "", false);
  // With AChange false the empty text is not written. The notification alone moves the state from
  // scs_EnCours to scs_Contacte.
  EXPECT_EQ(Parametres->GetStatutMetadata(), scs_Contacte);
  EXPECT_EQ(Parametres->GetUrlLogin(), u"https://idp.example.org/sso");
  EXPECT_EQ(Parametres->GetCertificatsSignature().size(), 1u);

  // A copy that no longer reads: scs_Erreur.
  Gestionnaire->Livrer(kId, "<m:EntityDescriptor");
  // The unfinished element was written and announced as a change, so the settings tried to read it
  // and report the failure through the state instead of an exception.
  EXPECT_EQ(Parametres->GetStatutMetadata(), scs_Erreur);
}

TEST_F(ParametresDelegationSaml, ClearingTheAddressEmptiesTheValuesAtOnce) {
  Parametres->SetUrlMetadataServeur(kUrl);
  Gestionnaire->Livrer(kId, Metadata("https://idp.example.org/sso"));
  Parametres->SetUrlMetadataServeur(u"");
  // There is no notification to wait for here: the setter itself resets the state and the values
  // before it returns.
  EXPECT_EQ(Parametres->GetStatutMetadata(), scs_Inconnu);
  EXPECT_EQ(Parametres->GetUrlLogin(), u"");
  EXPECT_TRUE(Parametres->GetCertificatsSignature().empty());
  EXPECT_TRUE(Parametres->GetClaims().empty());
  EXPECT_EQ(Parametres->GetEntityIdFournisseur(), u"");
  EXPECT_EQ(Parametres->GetFichierMetadata(), u"");
  EXPECT_TRUE(Gestionnaire->Pool(kId).empty());
  // The one download is that of the first address; clearing it asks for none.
  EXPECT_EQ(Gestionnaire->Telechargements, 1);
}

// Metadata fetched in clear could replace the provider's signing
// certificates: only https is taken, whatever the case of the scheme.
TEST_F(ParametresDelegationSaml, AnAddressThatIsNotHttpsIsRefusedWhenItIsSet) {
  // A valid address is set first so that the checks after the loop can show that a refusal leaves
  // the address, the pool and the download count as they were.
  Parametres->SetUrlMetadataServeur(kUrl);
  for (const char16_t* adresse : {u"http://idp.example.org/metadata", u"HTTP://idp.example.org/m", u"ftp://idp/m",
                                  u"file:///etc/passwd", u"https://", u"https:///etc/passwd", u"https://a b/",
                                  u"/etc/passwd"}) {
    const String message = MessageLeve([&] { Parametres->SetUrlMetadataServeur(adresse); });
    EXPECT_EQ(message, u"L'adresse des métadonnées SAML doit commencer par https:// : " + String(adresse));
  }
  EXPECT_EQ(Parametres->GetUrlMetadataServeur(), kUrl);
  EXPECT_EQ(Gestionnaire->Pool(kId), std::vector<String>{kUrl});
  EXPECT_EQ(Gestionnaire->Telechargements, 1);
  EXPECT_FALSE(MessageLeve([&] { Parametres->SetUrlMetadataServeur(String(kLongueurMaxUrl, u'a')); }).empty());
  Parametres->SetUrlMetadataServeur(u"HTTPS://idp.example.org/m");
  // The scheme in capitals is accepted and fetched, which takes the count from 1 to 2.
  EXPECT_EQ(Gestionnaire->Telechargements, 2);
}

TEST_F(ParametresDelegationSaml, TheElementFormWritesItsSettingsOnlyWhenComplete) {
  Parametres->SetUrlMetadataServeur(kUrl);
  Parametres->SetLoginDirect(true);
  Parametres->SetLoginDirectPasDeReponse(true);
  Parametres->SetIdentifiantUnique(u"uid");
  Parametres->SetAccesInviteSansDelegation(true);
  const TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"Parametres");
  Parametres->EcrireXML(document->ElementRacine(), true);
  const TDocumentDOM partiel = TXMLUtils::NouveauDocumentAvecRacine(u"Parametres");
  Parametres->EcrireXML(partiel->ElementRacine(), false);
  // The second argument of EcrireXML decides this: with false, neither the address nor the
  // identifier's key is written.
  EXPECT_FALSE(TXMLUtils::ExisteNoeud(partiel->ElementRacine(), u"URLMetadataServeur"));
  EXPECT_FALSE(TXMLUtils::ExisteNoeud(partiel->ElementRacine(), u"IdentifiantUnique"));

  // Read back with a copy already on disk: it is read at once.
  const TGUID autre = QL_GUID("{22222222-2222-3333-4444-555555555555}");
  // Another identifier gives the settings read back their own entry in the manager, apart from the
  // fixture's, so their pool can be checked alone.
  TXMLUtils::AffecterAttribut(document->ElementRacine(), u"Id", autre.EnTexte());
  const IPtr<TParametresDelegationSaml> relus = Creer<TParametresDelegationSaml>(nullptr, Gestionnaire, Dossiers, nullptr);
  static_cast<void>(relus->LireXML(document->ElementRacine(), 3));
  EXPECT_EQ(relus->GetIdParametres(), autre);
  EXPECT_EQ(relus->GetUrlMetadataServeur(), kUrl);
  EXPECT_TRUE(relus->GetLoginDirect());
  // This flag was not set, while its two neighbours were; a mix-up between the three names would
  // show here.
  EXPECT_FALSE(relus->GetLoginDirectToutLeTemps());
  EXPECT_TRUE(relus->GetLoginDirectPasDeReponse());
  EXPECT_EQ(relus->GetIdentifiantUnique(), u"uid");
  EXPECT_TRUE(relus->GetAccesInviteSansDelegation());
  EXPECT_EQ(Gestionnaire->Pool(autre), std::vector<String>{kUrl});
  // Nothing was delivered for this identifier, so the state is in progress. The count of 2 is the
  // fixture's own download plus the one asked for by LireXML.
  EXPECT_EQ(relus->GetStatutMetadata(), scs_EnCours);
  EXPECT_EQ(Gestionnaire->Telechargements, 2);

  // The defaults of absent children.
  const TDocumentDOM vide = TXMLUtils::NouveauDocumentAvecRacine(u"Parametres");
  const IPtr<TParametresDelegationSaml> defauts = Creer<TParametresDelegationSaml>(nullptr, Gestionnaire, Dossiers, nullptr);
  // LireXML on an element without children must not fail. With no address there is nothing to
  // fetch, hence scs_Inconnu and not scs_EnCours.
  static_cast<void>(defauts->LireXML(vide->ElementRacine(), 3));
  EXPECT_EQ(defauts->GetUrlMetadataServeur(), u"");
  EXPECT_FALSE(defauts->GetLoginDirect() || defauts->GetAccesInviteSansDelegation());
  EXPECT_EQ(defauts->GetStatutMetadata(), scs_Inconnu);
}

TEST_F(ParametresDelegationSaml, AClearAddressInTheSettingsFileIsKeptButNeverFetched) {
  const TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"Parametres");
  // The node is added by hand because SetUrlMetadataServeur would refuse this address.
  TXMLUtils::AjouterNoeudTexte(document->ElementRacine(), u"URLMetadataServeur", u"http://idp.example.org/m");
  static_cast<void>(Parametres->LireXML(document->ElementRacine(), 3));
  EXPECT_EQ(Parametres->GetUrlMetadataServeur(), u"http://idp.example.org/m");
  // Unlike the setter, LireXML does not throw: the settings still load, the state tells of the
  // error, and the pool stays empty so that the manager has nothing to fetch.
  EXPECT_EQ(Parametres->GetStatutMetadata(), scs_Erreur);
  EXPECT_TRUE(Gestionnaire->Pool(kId).empty());
  EXPECT_EQ(Gestionnaire->Telechargements, 0);
}

std::vector<uint8_t> FormeBinaire(const IPtr<TParametresDelegationSaml>& AParametres) {
  const IPtr<IBinaryFormatter> ecrivain = Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true);
  AParametres->Serialiser(*ecrivain, TFSTout::Classe());
  // The writer was given no stream, so it made its own. The cast holds only as long as that stream
  // is a TMemoryStream; the bytes are returned by value and outlive the writer.
  return static_cast<TMemoryStream*>(ecrivain->GetFlux())->Bytes();
}

void LireFormeBinaire(const IPtr<TParametresDelegationSaml>& AParametres, const std::vector<uint8_t>& AOctets) {
  // The encoding and the TFSTout class must match those of FormeBinaire, otherwise the bytes would
  // not be read as they were written.
  const IPtr<IBinaryFormatter> lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(AOctets), true);
  AParametres->Deserialiser(*lecteur, TFSTout::Classe());
}

TEST_F(ParametresDelegationSaml, TheBinaryFormCarriesTheSettingsAndRefusesAClearAddress) {
  Parametres->SetUrlMetadataServeur(kUrl);
  Gestionnaire->Livrer(kId, Metadata("https://idp.example.org/sso"));
  Parametres->SetLoginDirectToutLeTemps(true);
  Parametres->SetIdentifiantUnique(u"mail");
  const std::vector<uint8_t> octets = FormeBinaire(Parametres);
  // Built without manager or folders, this object cannot download anything, so the login address
  // checked below can only have come from the bytes.
  const IPtr<TParametresDelegationSaml> copie = Creer<TParametresDelegationSaml>(nullptr, nullptr, nullptr, nullptr);
  LireFormeBinaire(copie, octets);
  EXPECT_EQ(copie->GetIdParametres(), kId);
  EXPECT_EQ(copie->GetUrlMetadataServeur(), kUrl);
  EXPECT_EQ(copie->GetUrlLogin(), u"https://idp.example.org/sso");
  EXPECT_EQ(copie->GetIdentifiantUnique(), u"mail");
  EXPECT_TRUE(copie->GetLoginDirectToutLeTemps());
  EXPECT_FALSE(copie->GetLoginDirect());
  // Writing the copy again must give the same bytes, which also covers the fields that no getter
  // checks here.
  EXPECT_EQ(FormeBinaire(copie), octets);

  // A peer's configuration naming a clear address.
  const IPtr<TParametresDelegationSaml> clair = Creer<TParametresDelegationSaml>(nullptr, nullptr, nullptr, nullptr);
  const TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"Parametres");
  TXMLUtils::AjouterNoeudTexte(document->ElementRacine(), u"URLMetadataServeur", u"http://idp/m");
  // LireXML accepts the clear address, which makes it possible to produce bytes that carry one.
  static_cast<void>(clair->LireXML(document->ElementRacine(), 3));
  const IPtr<TParametresDelegationSaml> recu = Creer<TParametresDelegationSaml>(nullptr, nullptr, nullptr, nullptr);
  // The binary form is stricter than the settings file: the address makes the reading fail, and
  // the receiver's own address is still empty afterwards.
  EXPECT_THROW(LireFormeBinaire(recu, FormeBinaire(clair)), EConvertError);
  EXPECT_EQ(recu->GetUrlMetadataServeur(), u"");
}

TEST_F(ParametresDelegationSaml, CopyingTakesTheSettingsAndFetchesTheAddress) {
  // The source has no manager, so the pool and the download counted below are the work of
  // Parametres alone.
  const IPtr<TParametresDelegationSaml> source = Creer<TParametresDelegationSaml>(nullptr, nullptr, nullptr, nullptr);
  source->Initialiser(kId, u"Source", TGUID{});
  source->SetUrlMetadataServeur(kAutreUrl);
  source->SetLoginDirect(true);
  source->SetIdentifiantUnique(u"uid");
  source->SetAccesInviteSansDelegation(true);
  Parametres->CopierDepuis(source);
  EXPECT_EQ(Parametres->GetUrlMetadataServeur(), kAutreUrl);
  EXPECT_TRUE(Parametres->GetLoginDirect());
  EXPECT_EQ(Parametres->GetIdentifiantUnique(), u"uid");
  EXPECT_TRUE(Parametres->GetAccesInviteSansDelegation());
  EXPECT_EQ(Gestionnaire->Pool(kId), std::vector<String>{kAutreUrl});
  // One download although several settings were copied. The managed file remains the single one
  // declared for kId.
  EXPECT_EQ(Gestionnaire->Telechargements, 1);
  EXPECT_EQ(Gestionnaire->Fichiers.size(), 1u);
}

TEST_F(ParametresDelegationSaml, TheServiceProviderDescriptorPairsEachAddressesBindings) {
  Parametres = Nouveaux(Creer<TFournisseurEssai>(
      std::vector<String>{u"https://web1.example.org/SSO", u"https://web2.example.org/castellan/SSO"}));
  // The service address is not a setting of its own here: it reaches the descriptor through a
  // decoration registered under its interface's IID.
  const IPtr<TDecorationParametresAvecUrlDeService> url = Creer<TDecorationParametresAvecUrlDeService>();
  url->SetUrlDeService(u"https://castellan.example.org/saml/");
  Parametres->AjouterDecoration(IDecorationParametresAvecUrlDeService::IID, url);
  const TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"EntityDescriptor");
  Parametres->AlimenterMetadata(document->ElementRacine(), TJetonsSamlDeTest::CertificatFournisseur());

  platform::TDocumentXml lu;
  // The document is written out and parsed again, so the checks bear on the text a provider would
  // receive, namespaces included.
  ASSERT_TRUE(lu.ChargerTexte(StringVersUtf8(TXMLUtils::DocumentEnChaine(document, false))));
  // The XPath queries below use the prefixes m and ds, which have to be bound before the first
  // selection. They need not be the prefixes used in the document.
  TExtensionsMsxml::SetSelectionNamespaces(
      lu, u"xmlns:m='urn:oasis:names:tc:SAML:2.0:metadata' xmlns:ds='http://www.w3.org/2000/09/xmldsig#'");
  const auto descripteurs = lu.SelectionnerNoeuds("//m:SPSSODescriptor");
  ASSERT_EQ(descripteurs.size(), 1u);
  EXPECT_EQ(descripteurs[0].Attribut("protocolSupportEnumeration"), "urn:oasis:names:tc:SAML:2.0:protocol");
  EXPECT_EQ(descripteurs[0].Attribut("WantAssertionsSigned"), "true");
  const auto services = lu.SelectionnerNoeuds("//m:SPSSODescriptor/m:AssertionConsumerService");
  // Three addresses, the service's own and two secondary ones, with two bindings each.
  ASSERT_EQ(services.size(), 6u);
  const std::string consommateur = StringVersUtf8(UrlConsommateurAssertionsSaml(u"https://castellan.example.org/saml/", kId));
  // Each address appears twice in a row, once for each binding, and the service's own comes first.
  const std::vector<std::string> lieux = {consommateur, consommateur, "https://web1.example.org/SSO",
                                          "https://web1.example.org/SSO", "https://web2.example.org/castellan/SSO",
                                          "https://web2.example.org/castellan/SSO"};
  // The index gives both the address and the binding. For i = 3 the location is web1 and, 3 being
  // odd, the binding is HTTP-POST. Index 0 alone is the default.
  for (size_t i = 0; i < services.size(); ++i) {
    EXPECT_EQ(services[i].Attribut("index"), std::to_string(i));
    EXPECT_EQ(services[i].Attribut("isDefault"), i == 0 ? "true" : "false");
    EXPECT_EQ(services[i].Attribut("Location"), lieux[i]);
    EXPECT_EQ(services[i].Attribut("Binding"), i % 2 == 0 ? "urn:oasis:names:tc:SAML:2.0:bindings:HTTP-Redirect"
                                                          : "urn:oasis:names:tc:SAML:2.0:bindings:HTTP-POST");
  }
  const auto cles = lu.SelectionnerNoeuds("//m:SPSSODescriptor/m:KeyDescriptor[@use='encryption']"
                                          "/ds:KeyInfo/ds:X509Data/ds:X509Certificate");
  ASSERT_EQ(cles.size(), 1u);
  // The element holds the Base64 of the certificate's DER bytes, without PEM header lines.
  EXPECT_EQ(cles[0].Texte(),
            StringVersUtf8(TableauOctetsEnBase64(TJetonsSamlDeTest::CertificatFournisseur()->Contexte()->Der())));

  // Without service address, secondary servers nor certificate: the bare descriptor.
  const IPtr<TParametresDelegationSaml> nus = Nouveaux();
  const TDocumentDOM vide = TXMLUtils::NouveauDocumentAvecRacine(u"EntityDescriptor");
  // A null certificate is accepted and leaves out the encryption key, as the lack of addresses
  // leaves out the consumer services.
  nus->AlimenterMetadata(vide->ElementRacine(), nullptr);
  const String texte = TXMLUtils::DocumentEnChaine(vide, false);
  EXPECT_EQ(texte.find(u"AssertionConsumerService"), String::npos);
  EXPECT_EQ(texte.find(u"KeyDescriptor"), String::npos);
}

// Logins read the values while the manager's notifications change them.
TEST_F(ParametresDelegationSaml, ReadersAndTheManagersNotificationsMeetUnderTheLock) {
  Parametres->SetUrlMetadataServeur(kUrl);
  std::atomic<bool> fini = false;
  // Thread 0 makes the deliveries and the three others read until it has finished. As the
  // notifications all come from that one thread, the copy is not rewritten while it is being
  // parsed.
  test::EnMemeTemps(4, [&](int AThread) {
    if (AThread == 0) {
      // Of the 40 deliveries, the 10 where i % 4 is 1 announce an unchanged copy. The first, i =
      // 0, does write one, so there are values to keep afterwards; the login address goes round
      // sso0, sso1 and sso2.
      for (int i = 0; i < 40; ++i)
        Gestionnaire->Livrer(kId, Metadata("https://idp.example.org/sso" + std::to_string(i % 3)), i % 4 != 1);
      fini = true;
      return;
    }
    while (!fini) {
      // Once read, the values never go back to empty here.
      const auto statut = Parametres->GetStatutMetadata();
      // These are separate calls, and a delivery may fall between them. With the state read first,
      // values that follow scs_Contacte must be filled, but they may come from a newer copy, so
      // they are not compared with one another.
      const String login = Parametres->GetUrlLogin();
      const auto certificats = Parametres->GetCertificatsSignature();
      static_cast<void>(Parametres->GetClaims());
      static_cast<void>(Parametres->GetEntityIdFournisseur());
      // scs_EnCours is possible because a reader may start before the first delivery.
      EXPECT_TRUE(statut == scs_EnCours || statut == scs_Contacte) << static_cast<int>(statut);
      if (statut == scs_Contacte) EXPECT_TRUE(!login.empty() && certificats.size() == 1u);
    }
  });
  EXPECT_EQ(Parametres->GetStatutMetadata(), scs_Contacte);
}

TEST(InstanciateurParametresDelegationSaml, TheFactoryGivesTheClassWideServicesAndTheRegistryAnEmptyOne) {
  TDossierTemporaireTest dossier;
  const IPtr<TGestionnaireEssai> gestionnaire = Creer<TGestionnaireEssai>();
  // The services belong to the class and not to an instance, so they have to be set before
  // Instancier is called.
  TInstanciateurParametresDelegationSaml::Initialiser(gestionnaire, Creer<test::TDossierDonneesDeTest>(dossier.Chemin()));
  const IPtr<TInstanciateurParametresDelegationSaml> instanciateur = Creer<TInstanciateurParametresDelegationSaml>();
  const IPtr<IParametresDelegationAuthentification> parametres = instanciateur->Instancier(kId, u"Nom", TGUID{});
  // Done before the assertions: a failed ASSERT leaves the test at once and would otherwise leave
  // this test's manager in place for later ones.
  TInstanciateurParametresDelegationSaml::Nettoyer();
  ASSERT_TRUE(parametres);
  EXPECT_EQ(parametres->GetProtocole(), daSAML);
  EXPECT_EQ(parametres->GetNom(), u"Nom");
  EXPECT_EQ(gestionnaire->Fichiers.size(), 1u);
  EXPECT_TRUE(Supports<IParametresDelegationAuthentificationSaml>(parametres));
  EXPECT_TRUE(Supports<IAlimentationMetadata>(parametres));

  const IPtr<IInterface> vide = instanciateur->InstancierInterface();
  // InstancierInterface receives neither identifier nor name, so the object has the zero
  // identifier. It is made after Nettoyer, hence without the class-wide services.
  EXPECT_EQ(InterfaceExigee<IParametresDelegationAuthentification>(vide)->GetIdParametres(), TGUID{});
}

// Over the real manager, the provider's metadata served over HTTPS on
// loopback (the test authority trusted) end in the configuration.
TEST(ParametresDelegationSamlAvecGestionnaire, MetadataServedOverHttpsOnLoopbackAreFetchedAndRead) {
  TMagasinsCertificatsDeTest magasins;
  // The authorities must be in place before the download, because the local server's certificate
  // is verified against them.
  magasins.InstallerAutorites();
  TServeurHttpLocal serveur(FichierCertificatServeurTLSDeTest());
  ASSERT_NE(serveur.Port(), 0);
  serveur.EcrireFichier("metadata.xml", Metadata("https://idp.example.org/sso"));
  TDossierTemporaireTest dossier;
  const IPtr<TGestionnaireMiseAJourFichiers> gestionnaire =
      Creer<TGestionnaireMiseAJourFichiers>(Creer<TSessionsClientsHttp>(nullptr, nullptr, false), nullptr);
  const IPtr<TParametresDelegationSaml> parametres = Creer<TParametresDelegationSaml>(
      nullptr, gestionnaire, Creer<test::TDossierDonneesDeTest>(dossier.Chemin()), nullptr);
  parametres->Initialiser(kId, u"Fédération", TGUID{});
  parametres->SetUrlMetadataServeur(Utf8VersString(serveur.Url("metadata.xml")));
  // A limit on a steady clock, which changes of the system time do not affect. If it is reached
  // the state is still scs_EnCours and the ASSERT after the loop fails.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (parametres->GetStatutMetadata() == scs_EnCours && std::chrono::steady_clock::now() < limite) {
    // The test drives the manager's service itself, step by step, and checks the state between two
    // steps.
    static_cast<void>(gestionnaire->Service()->Executer());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(parametres->GetStatutMetadata(), scs_Contacte);
  EXPECT_EQ(parametres->GetUrlLogin(), u"https://idp.example.org/sso");
  EXPECT_EQ(parametres->GetCertificatsSignature().size(), 1u);
  // The folder is temporary and differs from run to run, so the file name alone is compared.
  EXPECT_EQ(std::filesystem::path(StringVersUtf8(parametres->GetFichierMetadata())).filename(),
            "saml_{0B7E4A51-2C3D-4E5F-8A9B-1C2D3E4F5A6B}.xml");
}

}  // namespace
}  // namespace ql::test_ParametresDelegationSaml
