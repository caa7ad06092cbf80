// The SOAP port GestionUtilisateurs served by a real HTTP server on
// 127.0.0.1 with the controller's access check, under the hosting console's
// impersonation of real administration sessions of the base's users: the
// controller's session manager over a base holding every real user-base
// service. Requests are posted by curl; answers are read back with XPath.
// The file operations go through a user-base manager of the file layer on
// "Planning.profils" in a temporary folder.
#include "framework/application/InformationApplication.h"
#include "controller/soap/utilisateurs/SWGestionUtilisateurs.h"

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "controller/administration/ImpersonnalisationUtilisateurConsoleHeb.h"
#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/gestionbu/GestionBaseUtilisateurs.h"
#include "controller/messagerie/UtilitaireCP_EMailUtilisateurs.h"
#include "controller/parametres/NoeudsParametres.h"
#include "controller/servicesuti/CreationServicesBaseUTI.h"
#include "controller/soap/ControleAccesSoapControleur.h"
#include "controller/soap/ServicesSoapControleur.h"
#include "tests/comm/courriel/LectureCourriel.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"
#include "tests/controller/soap/GestionUtilisateursSoapDeTest.h"
#include "tests/controller/soap/ServeurSoapControleurDeTest.h"
#include "framework/base/Base64.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/texte/Chaine.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "platform/xml/XmlDocument.h"
#include "tests/commun/ClientCurlDeTest.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/messagerie/GestionEnvoiMailDeTest.h"
#include "tests/web/http/gestion/ServeurHttpGereDeTest.h"
#include "web/http/ServeurConnexionHttp.h"
#include "web/http/soap/CodecSoap.h"
#include "web/http/soap/GenerationWsdl.h"
#include "web/http/soap/InvocateurSoap.h"
#include "web/http/soap/TraitementRequeteSoap.h"
#include "web/http/soap/TraitementRequeteWsdl.h"

namespace ql::test_SWGestionUtilisateurs {
namespace {

namespace fs = std::filesystem;

constexpr char kRacine[] = "/kx/administration/controleur";

using TInstanciateurFichierDeTest = test::TInstanciateurFichierKxDeTest;

std::vector<uint8_t> LireOctets(const fs::path& AChemin) {
  std::ifstream flux(AChemin, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(flux), std::istreambuf_iterator<char>());
}

using TReponse = test::TReponseSoapControleur;

// A raw HTTP/1.1 client over a socket with a 4 KiB receive buffer (argv:
// URL, request file, action, session, mode). "lent" reads the chunked answer
// 4 KiB every 20 ms and prints its body's length; "parti" reads 4 KiB, then
// resets the connection.
constexpr char kClientBrutSoapDeTest[] =
    "import socket, struct, sys, time, urllib.parse\n"
    "u = urllib.parse.urlsplit(sys.argv[1])\n"
    "corps = open(sys.argv[2], 'rb').read()\n"
    "s = socket.socket()\n"
    "s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)\n"
    "s.connect((u.hostname, u.port))\n"
    "entetes = 'POST %s HTTP/1.1\\r\\nHost: t\\r\\nContent-Type: application/soap+xml; action=\"%s\"\\r\\n' % (\n"
    "    u.path, sys.argv[3])\n"
    "entetes += 'X-IdSessionAdministrateur: %s\\r\\nContent-Length: %d\\r\\n\\r\\n' % (sys.argv[4], len(corps))\n"
    "s.sendall(entetes.encode() + corps)\n"
    "recu = b''\n"
    "while not recu.endswith(b'\\r\\n0\\r\\n\\r\\n'):\n"
    "    morceau = s.recv(4096)\n"
    "    if not morceau: break\n"
    "    recu += morceau\n"
    "    if sys.argv[5] == 'parti':\n"
    "        s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack('ii', 1, 0))\n"
    "        s.close()\n"
    "        print('parti')\n"
    "        sys.exit(0)\n"
    "    time.sleep(0.02)\n"
    "tete, _, reste = recu.partition(b'\\r\\n\\r\\n')\n"
    "corps = b''\n"
    "while True:\n"
    "    taille, _, reste = reste.partition(b'\\r\\n')\n"
    "    if int(taille, 16) == 0: break\n"
    "    corps += reste[:int(taille, 16)]\n"
    "    reste = reste[int(taille, 16) + 2:]\n"
    "print(len(corps))\n";

// Python's own HTTP client (argv: URL, request file, Content-Type, session):
// the answer's coding and its body's SHA-256, or "incomplete".
constexpr char kClientPythonSoapDeTest[] =
    "import hashlib, http.client, sys, urllib.parse\n"
    "u = urllib.parse.urlsplit(sys.argv[1])\n"
    "c = http.client.HTTPConnection(u.hostname, u.port)\n"
    "c.request('POST', u.path, open(sys.argv[2], 'rb').read(),\n"
    "          {'Content-Type': sys.argv[3], 'X-IdSessionAdministrateur': sys.argv[4]})\n"
    "r = c.getresponse()\n"
    "try:\n"
    "    print(r.getheader('Transfer-Encoding'), hashlib.sha256(r.read()).hexdigest())\n"
    "except http.client.IncompleteRead:\n"
    "    print('incomplete')\n";

class SWGestionUtilisateurs : public ::testing::Test {
 protected:
  SWGestionUtilisateurs() {
    // The mails to users are named after the application.
    TUtilitaireCP_EMailUtilisateurs::AffecterClassVar(
        Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({3, 2, 0, 17}), win64,
                                       FRANCE, seAucune),
        nullptr);
    test::CreerServicesBaseDeTest(Sessions);
    // The administrative staff's security policy, which new users follow.
    test::EcrirePolitiqueDeTest(*Base(), GIAU_Administratif, 8, {});
    std::tie(Super, Potentiel, Simple) = test::CreerUtilisateursAdministrationDeTest(Sessions);
    // Loaded: the sessions get their rights.
    Sessions.GestionBase->Ouvrir();
    SessionSuper = Sessions.Session(gsClientHttp, Super);
    SessionPotentiel = Sessions.Session(gsClientHttp, Potentiel);
    SessionSimple = Sessions.Session(gsClientHttp, Simple);

    // The user-base file the file operations work on.
    Fichier->SetCheminFichier(Utf8VersString(CheminFichier().string()));
    Fichier->InstancierBase();
    EXPECT_EQ(Fichier->OuvrirFichier(false, false, false), TGestionBaseUtilisateurs::kOuvertureCreee);
    (void)Fichier->GetBase()->GetTable<TXiUtilisateur>()->CreerArticle(
        TBaseUtilisateursDeTest::UtilisateurNomme(u"Fichier"));
    EXPECT_TRUE(Fichier->Enregistrer());

    Parametres->AjouterPersistance(Creer<TPersistanceParametresApplicatif>(
        Utf8VersString((Dossier.Chemin() / "castellan.xcfg").string()), nullptr, u"1.0", NDS_Application));
    test::AjouterComposantsGestionUtilisateurs(Extensions, Sessions, Fichier, Journal, Mail, Parametres);
    TSWGestionUtilisateurs::SetDossierImport(u"");
    RecenserServicesSoap(Services, {kEspaceDeNomsServicesSoap, kPrefixeActionSoapServices,
                                    kOptionsInvocationServicesSoap},
                         Extensions, ComposantsSoap);

    FServeur = test::DemarrerServeurGestionUtilisateurs(FBanc, FAiguilleur, Sessions, Utf8VersString(kRacine));
  }
  ~SWGestionUtilisateurs() override {
    TUtilitaireCP_EMailUtilisateurs::AffecterClassVar(nullptr, nullptr);
    FServeur->Fermer();
    FServeur = nullptr;
    LibererServicesSoap(Services, ComposantsSoap);
    TSWGestionUtilisateurs::SetDossierImport(u"");
  }

  TBaseXiUTI* Base() { return Sessions.GestionBase->GetBase(); }
  TXiUtilisateur& Utilisateurs() { return *Base()->GetTable<TXiUtilisateur>(); }
  fs::path CheminFichier() const { return Dossier.Chemin() / "Planning.profils"; }
  fs::path DossierImport() const { return Dossier.Chemin() / "Import"; }
  // The record of the user of that ident.
  TypeUtilisateur Article(uint32_t AIdent) { return Utilisateurs().GetArticle(Utilisateurs().ChercherNumeroParIdent(AIdent)); }
  // The Ident of a new user written straight into the table.
  uint32_t Utilisateur(String ANom, TypeFonctionsUtilisateur AFonctions = {FU_UtilisateurBase}, String APrenom = {}) {
    TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(std::move(ANom), AFonctions);
    utilisateur.Prenom = std::move(APrenom);
    if (!utilisateur.Prenom.empty()) utilisateur.SecretAuthentification.Login = TypeLoginOffusque(utilisateur.Nom + utilisateur.Prenom);
    return Utilisateurs().GetIdent(Utilisateurs().CreerArticle(utilisateur));
  }

  // Gives the user of AIdent the password "Secret-1234", personalised or
  // initial, straight in the table.
  void AffecterMotDePasse(uint32_t AIdent, bool APersonnalise) {
    TXiUtilisateur& utilisateurs = Utilisateurs();
    const uint32_t numero = utilisateurs.ChercherNumeroParIdent(AIdent);
    TypeUtilisateur utilisateur = utilisateurs.GetArticle(numero);
    if (APersonnalise)
      utilisateur.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(u"Secret-1234"));
    else
      utilisateur.SecretAuthentification.AffecterMotDePasseInitial(TypeMotDePasseOffusque(u"Secret-1234"));
    EXPECT_TRUE(utilisateurs.ModifierArticle(numero, utilisateur));
  }

  // AOperation called with AParametres (the wrapper's children, "s:" the
  // service namespace) under ASession (none when nil).
  TReponse Appeler(const std::string& AOperation, const std::string& AParametres,
                   const IPtr<ISessionUtilisateur>& ASession) {
    return test::AppelerSoapControleur(FBanc, kRacine, "GestionUtilisateurs", AOperation, AParametres, ASession);
  }
  TReponse AppelerSuper(const std::string& AOperation, const std::string& AParametres = {}) {
    return Appeler(AOperation, AParametres, SessionSuper);
  }
  // A python3-zeep client of the port, from the WSDL the server serves.
  test::TClientZeepControleurDeTest ClientZeep() {
    return test::TClientZeepControleurDeTest(FBanc.Url(std::string(kRacine) + "/GestionUtilisateurs.wsdl"));
  }
  // The idents a list operation answered ("item" elements of "return").
  std::vector<uint32_t> Idents(const TReponse& AReponse) {
    EXPECT_FALSE(AReponse.EstFaute()) << AReponse.Faute;
    std::vector<uint32_t> idents;
    for (const std::string& texte : AReponse.Textes("//r:return/r:item")) idents.push_back(std::stoul(texte));
    return idents;
  }
  // ANombre new users, named "Usager <i>".
  // Users whose answer spans a few blocks (about a kilobyte each).
  static constexpr int kUsagersGrandeReponse = static_cast<int>(5 * kTailleBlocSoap / 2 / 1000);
  std::vector<uint32_t> Usagers(int ANombre) {
    std::vector<uint32_t> idents;
    for (int i = 0; i < ANombre; ++i) idents.push_back(Utilisateur(Format(u"Usager %d", static_cast<int64_t>(i))));
    return idents;
  }
  // A call of GetInfosUtilisateurs for AIdents under the super
  // administrator's session, its request in a file of the bench: the
  // clients' command lines.
  struct TGrandAppel {
    std::string Requete, Url, Action, Session;
    // curl with AOptions, its output on stdout.
    std::string Curl(const std::string& AOptions) const {
      return "curl -s --noproxy '*' -H 'Content-Type: " + TypeContenu() + "' -H 'X-IdSessionAdministrateur: " +
             Session + "' " + AOptions + " --data-binary @" + Requete + " " + Url;
    }
    std::string Python() const {
      return "/usr/bin/python3 -c \"$(cat <<'FIN'\n" + std::string(kClientPythonSoapDeTest) + "FIN\n)\" " + Url +
             " " + Requete + " '" + TypeContenu() + "' " + Session;
    }
    std::vector<std::string> Brut(const std::string& AMode) const {
      return {"python3", "-c", kClientBrutSoapDeTest, Url, Requete, Action, Session, AMode};
    }
    std::string TypeContenu() const { return "application/soap+xml; charset=utf-8; action=\"" + Action + "\""; }
  };
  TGrandAppel PreparerGrandAppel(const std::string& ANomFichier, const std::vector<uint32_t>& AIdents) {
    TGrandAppel appel{FBanc.Chemin(ANomFichier), FBanc.Url(std::string(kRacine) + "/GestionUtilisateurs"),
                      StringVersUtf8(kPrefixeActionSoapServices) + "-PortGestionUtilisateurs#GetInfosUtilisateurs",
                      StringVersUtf8(SessionSuper->GetIdSession().EnTexte())};
    std::ofstream(appel.Requete, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope "
           "xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body><s:GetInfosUtilisateurs xmlns:s=\""
        << StringVersUtf8(kEspaceDeNomsServicesSoap) << "\">" << ListeIdents("AIdentsUtilisateur", AIdents)
        << "</s:GetInfosUtilisateurs></env:Body></env:Envelope>";
    return appel;
  }
  static std::string ListeIdents(const std::string& AElement, const std::vector<uint32_t>& AIdents) {
    std::string xml = "<s:" + AElement + ">";
    for (const uint32_t ident : AIdents) xml += "<s:item>" + std::to_string(ident) + "</s:item>";
    return xml + "</s:" + AElement + ">";
  }
  static std::string Element(const std::string& ANom, const std::string& AValeur) {
    return "<s:" + ANom + ">" + AValeur + "</s:" + ANom + ">";
  }
  static std::string Fonctions(const std::vector<std::string>& ANoms) {
    std::string xml = "<s:AFonctions>";
    for (const std::string& nom : ANoms) xml += "<s:item>" + nom + "</s:item>";
    return xml + "</s:AFonctions>";
  }

  test::TSessionsControleurDeTest Sessions;
  TDossierTemporaireTest Dossier;
  const IPtr<TGestionBaseUtilisateurs> Fichier = Creer<TGestionBaseUtilisateurs>(
      nullptr, Creer<TInstanciateurFichierDeTest>(), nullptr, nullptr, nullptr, u"", false);
  const IPtr<test::TJournalOperationsDeTest> Journal = Creer<test::TJournalOperationsDeTest>();
  const IPtr<test::TGestionEnvoiMailDeTest> Mail = Creer<test::TGestionEnvoiMailDeTest>();
  const IPtr<TListePersistanceParametresApplicatif> Parametres = Creer<TListePersistanceParametresApplicatif>();
  uint32_t Super = 0;
  uint32_t Potentiel = 0;
  uint32_t Simple = 0;
  IPtr<ISessionUtilisateur> SessionSuper;
  IPtr<ISessionUtilisateur> SessionPotentiel;
  IPtr<ISessionUtilisateur> SessionSimple;
  test::TBancServeurHttpGere FBanc;
  TDictionnaireExtensions Extensions;
  // The port's row of the services' table, with its class registered.
  // The components of the services this fixture registers.
  TComposantsServicesSoap ComposantsSoap;
  const std::vector<TypeServiceSoapControleur> Services{
      test::ServiceSoapAvecClasse<ISWGestionUtilisateurs, TSWGestionUtilisateurs>(u"GestionUtilisateurs")};
  TAiguilleurHttp FAiguilleur;
  IPtr<TServeurConnexionHttp> FServeur;
};

const std::string kDroitsInsuffisants = "Droits insuffisants";

// Users come in name, then first-name order whatever the order they were
// created in; the super-administrator list holds only FU_SuperAdministrateur.
TEST_F(SWGestionUtilisateurs, ListsComeInNameOrderAndTheSuperAdministratorsAreThoseWithTheFunction) {
  const uint32_t zoe = Utilisateur(u"Zoé", {FU_UtilisateurBase, FU_AdministrateurReseau, FU_SuperAdministrateur});
  const uint32_t martinB = Utilisateur(u"Martin", {FU_UtilisateurBase}, u"Bruno");
  const uint32_t abel = Utilisateur(u"Abel", {FU_AdminBasePotentiel});
  const uint32_t martinA = Utilisateur(u"Martin", {FU_UtilisateurBase}, u"Anne");
  EXPECT_EQ(Idents(AppelerSuper("GetListeUtilisateurs")),
            (std::vector<uint32_t>{abel, martinA, martinB, Potentiel, Simple, Super, zoe}));
  EXPECT_EQ(Idents(AppelerSuper("GetListeSuperAdministrateurs")), (std::vector<uint32_t>{Super, zoe}));
}

// An empty list answers an empty list; one unknown ident fails the whole
// call; each user's information in the order asked.
TEST_F(SWGestionUtilisateurs, InfosOfSeveralUsersFailWholeOnAnUnknownIdent) {
  EXPECT_TRUE(AppelerSuper("GetInfosUtilisateurs", ListeIdents("AIdentsUtilisateur", {})).Textes("//r:return/r:item").empty());
  const TReponse deux = AppelerSuper("GetInfosUtilisateurs", ListeIdents("AIdentsUtilisateur", {Simple, Super}));
  EXPECT_EQ(deux.Textes("//r:return/r:item/r:Nom"), (std::vector<std::string>{"Simple", "Super"}));
  EXPECT_EQ(deux.Textes("//r:return/r:item/r:EstUtilisateurConnecte"), (std::vector<std::string>{"false", "true"}));
  const TReponse inconnu = AppelerSuper("GetInfosUtilisateurs", ListeIdents("AIdentsUtilisateur", {Simple, 987654}));
  EXPECT_TRUE(inconnu.EstFaute()) << inconnu.Corps;
  EXPECT_TRUE(AppelerSuper("GetInfosUtilisateur", Element("AIdentUtilisateur", "987654")).EstFaute());
}

// GetInfosUtilisateurs, written straight from the records, answers byte for
// byte the envelope the encoding of the users' objects gives (the generated
// call's): texts to escape, accents and a character beyond the BMP,
// enciphered mails (in ASCII and beyond) and telephones, a password's mark,
// functions, the connected user, a hosting identifier, a disabled user, an
// empty one, an odd count, more users than a group looked up ahead (eight);
// and the same fault for an unknown ident after a user already written, in
// the first group or a later one.
TEST_F(SWGestionUtilisateurs, InfosWrittenFromTheRecordsAreTheBytesOfTheObjectsEncoding) {
  const uint32_t riche = Utilisateur(u"A&B <C> \"d\"\r\U0001D11E", {FU_UtilisateurBase, FU_AdminBasePotentiel, FU_Enseignant},
                                     u"Prénom & Co");
  const uint32_t vide = Utilisateur(u"Vide", {});
  AffecterMotDePasse(riche, true);
  TXiUtilisateur& utilisateurs = Utilisateurs();
  const uint32_t numero = utilisateurs.ChercherNumeroParIdent(riche);
  TypeUtilisateur utilisateur = utilisateurs.GetArticle(numero);
  IFournisseurChiffreurs& chiffreurs = utilisateurs.GetFournisseurChiffreurs();
  utilisateur.Civilite = u"Mme";
  utilisateur.Email = utilisateurs.ChiffrerChaineSensible(u"a&b@exemple.fr");
  utilisateur.TelephoneFixe.SetIndicatif(u"33", chiffreurs);
  utilisateur.TelephoneFixe.SetNumero(u"02 99 00 00 00", chiffreurs);
  utilisateur.TelephonePortable.SetNumero(u"0612345678", chiffreurs);
  utilisateur.AutorisationAccesConsoleHebergement = true;
  TXiUtilisateur::DefinirConnexionInterdite(utilisateur, true);
  ASSERT_TRUE(utilisateurs.ModifierArticle(numero, utilisateur));
  (void)Base()->GetTable<TXiIdSourceIdentifiant>()->CreerArticle(
      TypeIdSourceIdentifiant{0, numero, SI_BaseHeberge, TypeLoginOffusque(u"heb-<1>")});
  // A mail beyond ASCII (written as a converted text, the others from their
  // bytes).
  const uint32_t numeroPotentiel = utilisateurs.ChercherNumeroParIdent(Potentiel);
  TypeUtilisateur potentiel = utilisateurs.GetArticle(numeroPotentiel);
  potentiel.Email = utilisateurs.ChiffrerChaineSensible(u"\u00e9l\u00e8ve<1>@exemple.fr");
  ASSERT_TRUE(utilisateurs.ModifierArticle(numeroPotentiel, potentiel));
  const std::string tous = ListeIdents("AIdentsUtilisateur", {riche, Super, vide, Simple, Potentiel});
  // The unknown ident second: looked up ahead with the first's, it raises
  // only at its own turn.
  const std::string inconnu = ListeIdents("AIdentsUtilisateur", {riche, 987654, Super});
  const std::string onze = ListeIdents("AIdentsUtilisateur", {riche, Super, vide, Simple, Potentiel, riche, Super, vide,
                                                              Simple, Potentiel, riche});
  const std::string inconnuPlusLoin = ListeIdents(
      "AIdentsUtilisateur", {riche, Super, vide, Simple, Potentiel, riche, Super, vide, Simple, 987654, riche});
  const TReponse direct = AppelerSuper("GetInfosUtilisateurs", tous);
  const TReponse directOnze = AppelerSuper("GetInfosUtilisateurs", onze);
  const TReponse directInconnuPlusLoin = AppelerSuper("GetInfosUtilisateurs", inconnuPlusLoin);
  ASSERT_FALSE(direct.EstFaute()) << direct.Faute;
  EXPECT_EQ(direct.Textes("//r:return/r:item/r:IdentifiantHebergement"),
            (std::vector<std::string>{"heb-<1>", "", "", "", ""}));
  EXPECT_EQ(direct.Textes("//r:return/r:item/r:Email").front(), "a&b@exemple.fr");
  EXPECT_EQ(direct.Textes("//r:return/r:item/r:Email").back(), "\u00e9l\u00e8ve<1>@exemple.fr");
  const TReponse directInconnu = AppelerSuper("GetInfosUtilisateurs", inconnu);
  // The reference: the generated call, which encodes the objects.
  struct TRetablirEcritureDirecte {
    ~TRetablirEcritureDirecte() { DeclarerFautesSoap(static_cast<const ISWGestionUtilisateurs*>(nullptr)); }
  } retablir;
  RegistreInvocationSoap().EnregistrerEcritureDirecte(ISWGestionUtilisateurs::IID, "GetInfosUtilisateurs", nullptr);
  EXPECT_EQ(direct.Corps, AppelerSuper("GetInfosUtilisateurs", tous).Corps);
  const TReponse objetsInconnu = AppelerSuper("GetInfosUtilisateurs", inconnu);
  EXPECT_TRUE(objetsInconnu.EstFaute()) << objetsInconnu.Corps;
  EXPECT_EQ(directInconnu.Corps, objetsInconnu.Corps);
  ASSERT_FALSE(directOnze.EstFaute()) << directOnze.Faute;
  EXPECT_EQ(directOnze.Corps, AppelerSuper("GetInfosUtilisateurs", onze).Corps);
  const TReponse objetsInconnuPlusLoin = AppelerSuper("GetInfosUtilisateurs", inconnuPlusLoin);
  EXPECT_TRUE(objetsInconnuPlusLoin.EstFaute()) << objetsInconnuPlusLoin.Corps;
  EXPECT_EQ(directInconnuPlusLoin.Corps, objetsInconnuPlusLoin.Corps);
}

// Runs ACommande under sh while the services turn: its output.
std::string ClientSoapDeTest(const std::string& ACommande) {
  test::TProgrammeEnFond client("/bin/sh", {"sh", "-c", ACommande});
  EXPECT_TRUE(test::TournerServicesJusqua([&] { return client.Fini(); }));
  return client.Sortie();
}

// An answer larger than a block goes as chunks while it is written: curl and
// python's client get the bytes an HTTP/1.0 request gets whole with its
// length. An ident unknown past the first block breaks the answer off: no
// client takes it for a whole one, and the server serves the next call.
TEST_F(SWGestionUtilisateurs, ALargeAnswerGoesChunkedWithTheBytesOfTheWholeOne) {
  const std::vector<uint32_t> idents = Usagers(kUsagersGrandeReponse);
  std::vector<uint32_t> avecInconnu = idents;
  avecInconnu.push_back(987654);
  const TGrandAppel appel = PreparerGrandAppel("grande.xml", idents);
  const TGrandAppel rompu = PreparerGrandAppel("rompue.xml", avecInconnu);
  const std::string entiere = FBanc.Chemin("entiere.bin");
  const std::string enMorceaux = FBanc.Chemin("morceaux.bin");
  EXPECT_EQ(ClientSoapDeTest(appel.Curl("--http1.0 -D - -o " + entiere) + " | grep -ci '^content-length:'"), "1\n");
  const std::string entetes = ClientSoapDeTest(appel.Curl("-D - -o " + enMorceaux));
  EXPECT_NE(entetes.find("Transfer-Encoding: chunked"), std::string::npos) << entetes;
  EXPECT_NE(entetes.find("Content-Type: application/soap+xml; charset=UTF-8"), std::string::npos) << entetes;
  const std::vector<uint8_t> attendue = LireOctets(entiere);
  EXPECT_GT(attendue.size(), kTailleBlocSoap + kTailleBlocSoap / 2);
  EXPECT_EQ(LireOctets(enMorceaux), attendue);
  EXPECT_EQ(ClientSoapDeTest(appel.Python()),
            "chunked " + ClientSoapDeTest("sha256sum " + entiere + " | cut -d' ' -f1"));
  // Broken off: curl fails its transfer (18: partial), python reads an
  // incomplete body.
  EXPECT_EQ(ClientSoapDeTest(rompu.Curl("-o /dev/null") + "; echo $?"), "18\n");
  EXPECT_EQ(ClientSoapDeTest(rompu.Python()), "incomplete\n");
  EXPECT_EQ(ClientSoapDeTest(appel.Curl("-o " + enMorceaux) + "; echo $?"), "0\n");
  EXPECT_EQ(LireOctets(enMorceaux), attendue);
}

// A reader that takes the answer slowly (a small receive window, a pause
// at each read) or goes away in its middle delays nothing else: another
// call is answered meanwhile, the slow one gets the whole answer, the one
// gone leaves the server serving.
TEST_F(SWGestionUtilisateurs, ASlowOrVanishingReaderOfALargeAnswerHoldsUpNoOtherCall) {
  const TGrandAppel appel = PreparerGrandAppel("grande.xml", Usagers(kUsagersGrandeReponse));
  const std::string entiere = FBanc.Chemin("entiere.bin");
  ClientSoapDeTest(appel.Curl("--http1.0 -o " + entiere));
  test::TProgrammeEnFond lent("/usr/bin/python3", appel.Brut("lent"));
  EXPECT_EQ(ClientSoapDeTest(appel.Curl("-o /dev/null -w '%{http_code}'")), "200\n");
  EXPECT_FALSE(lent.Fini());
  ASSERT_TRUE(test::TournerServicesJusqua([&] { return lent.Fini(); }));
  EXPECT_EQ(lent.Sortie(), std::to_string(LireOctets(entiere).size()) + "\n");
  test::TProgrammeEnFond parti("/usr/bin/python3", appel.Brut("parti"));
  ASSERT_TRUE(test::TournerServicesJusqua([&] { return parti.Fini(); }));
  EXPECT_EQ(parti.Sortie(), "parti\n");
  EXPECT_EQ(ClientSoapDeTest(appel.Curl("-o /dev/null -w '%{http_code}'")), "200\n");
}

// The password's mark: empty without one, "●●●●●" for an initial one,
// "◌◌◌◌◌" for a personalised one; never the password.
TEST_F(SWGestionUtilisateurs, ThePasswordCrossesAsAMarkOnly) {
  const uint32_t sans = Utilisateur(u"Sans");
  const uint32_t initial = Utilisateur(u"Initial");
  const uint32_t perso = Utilisateur(u"Perso");
  AffecterMotDePasse(initial, false);
  AffecterMotDePasse(perso, true);
  struct TCas {
    uint32_t Ident;
    std::string Marque;
    std::string Personnalise;
  };
  for (const TCas& c : {TCas{sans, "", "<absent>"}, TCas{initial, "\u25CF\u25CF\u25CF\u25CF\u25CF", "false"},
                        TCas{perso, "\u25CC\u25CC\u25CC\u25CC\u25CC", "true"}}) {
    const TReponse infos = AppelerSuper("GetInfosUtilisateur", Element("AIdentUtilisateur", std::to_string(c.Ident)));
    ASSERT_FALSE(infos.EstFaute()) << infos.Faute;
    const std::string marque = infos.Texte("//r:return/r:MotDePasse");
    EXPECT_EQ(marque == "<absent>" ? "" : marque, c.Marque) << c.Ident;
    if (c.Personnalise != "<absent>") {
      EXPECT_EQ(infos.Texte("//r:return/r:MDPPersonnalise"), c.Personnalise);
    }
    EXPECT_EQ(infos.Corps.find("Secret-1234"), std::string::npos);
  }
}

// Function names cross in any ASCII case; an unknown one is refused with its
// message; an empty list gives FU_UtilisateurBase at creation and is passed
// on as the empty set when the functions are set.
TEST_F(SWGestionUtilisateurs, FunctionNamesMatchIgnoringCaseAndAnEmptyListHasItsDefaultOnlyAtCreation) {
  const TReponse cree = AppelerSuper(
      "CreerUtilisateur", Element("AIDConnexion", "ab") + Element("ANom", "Nouveau") + Element("APrenom", "Né") +
                              Fonctions({}));
  ASSERT_FALSE(cree.EstFaute()) << cree.Faute;
  const uint32_t nouveau = static_cast<uint32_t>(std::stoul(cree.Texte("//r:return")));
  EXPECT_EQ(Article(nouveau).FonctionsUtilisateur, (TypeFonctionsUtilisateur{FU_UtilisateurBase}));
  EXPECT_EQ(Article(nouveau).SecretAuthentification.Login.GetValeur(), u"ab");

  const TReponse super = AppelerSuper("CreerUtilisateur", Element("AIDConnexion", "chef") + Element("ANom", "Chef") +
                                                              Element("APrenom", "") +
                                                              Fonctions({"fu_superadministrateur"}));
  ASSERT_FALSE(super.EstFaute()) << super.Faute;
  EXPECT_TRUE(TXiUtilisateur::EstSuperAdministrateur(Article(static_cast<uint32_t>(std::stoul(super.Texte("//r:return"))))));

  EXPECT_EQ(AppelerSuper("GetFonctionsUtilisateur", Element("AIdentUtilisateur", std::to_string(Super)))
                .Textes("//r:return/r:item"),
            (std::vector<std::string>{"FU_UtilisateurBase", "FU_AdminBasePotentiel", "FU_SuperAdministrateur"}));

  EXPECT_EQ(AppelerSuper("SetFonctionsUtilisateur",
                         Element("AIdentUtilisateur", std::to_string(nouveau)) + Fonctions({"FU_Directeur", "Chef"}))
                .Faute,
            "Chef n'est pas une TypeFonctionUtilisateur");
  EXPECT_EQ(Article(nouveau).FonctionsUtilisateur, (TypeFonctionsUtilisateur{FU_UtilisateurBase}));
  // No default here: the empty set reaches the user service, which refuses
  // it with its own message.
  EXPECT_EQ(AppelerSuper("SetFonctionsUtilisateur", Element("AIdentUtilisateur", std::to_string(nouveau)) + Fonctions({}))
                .Faute,
            "Un utilisateur doit avoir au moins une fonction");
  EXPECT_EQ(Article(nouveau).FonctionsUtilisateur, (TypeFonctionsUtilisateur{FU_UtilisateurBase}));
}

// The messages of the creation and of the renaming, and the calls on an
// ident that designates nothing.
TEST_F(SWGestionUtilisateurs, EditingChecksItsOwnValuesFirst) {
  struct TCas {
    std::string Operation;
    std::string Parametres;
    std::string Faute;
  };
  const std::string inconnu = Element("AIdentUtilisateur", "987654");
  const std::vector<TCas> cas = {
      // The login's length is checked before the functions.
      {"CreerUtilisateur",
       Element("AIDConnexion", "a") + Element("ANom", "A") + Element("APrenom", "") + Fonctions({"Inconnue"}),
       "L'identifiant de connexion doit contenir au moins 2 caractères"},
      {"CreerUtilisateur",
       Element("AIDConnexion", "abc") + Element("ANom", "A") + Element("APrenom", "") + Fonctions({"Inconnue"}),
       "Inconnue n'est pas une TypeFonctionUtilisateur"},
      {"ModifierNom", inconnu + Element("ANom", "X"), ""},
      {"ModifierIDConnexion", inconnu + Element("AIDConnexion", "xyz"), ""},
      {"GererDesactivation", inconnu + Element("ADesactive", "true"), "Utilisateur inexistant"},
      {"CreerModeleAPartirDuServeurDonnees", Element("AGUIDServeurDonnees", "{00000000-0000-0000-0000-0000000000AA}") +
                                                 Element("ANomModele", "Modèle"),
       "Un modèle de ce nom existe déjà"},
  };
  for (const TCas& c : cas) {
    const std::vector<int32_t> avant = [&] {
      std::vector<int32_t> compte;
      for (int32_t i = 0; i < Base()->GetNbTables(); ++i) compte.push_back(Base()->GetTableParIndex(i)->GetNbArticles());
      return compte;
    }();
    const TReponse reponse = AppelerSuper(c.Operation, c.Parametres);
    EXPECT_EQ(reponse.Faute, c.Faute) << c.Operation << " " << reponse.Corps;
    std::vector<int32_t> apres;
    for (int32_t i = 0; i < Base()->GetNbTables(); ++i) apres.push_back(Base()->GetTableParIndex(i)->GetNbArticles());
    EXPECT_EQ(apres, avant) << c.Operation;
  }
  // ModifierPrenom passes the number 0 on: the user service refuses it.
  EXPECT_TRUE(AppelerSuper("ModifierPrenom", inconnu + Element("APrenom", "X")).EstFaute());
}

// The name is trimmed; the current login is accepted again.
TEST_F(SWGestionUtilisateurs, NamesAreTrimmedAndTheCurrentLoginIsAccepted) {
  const std::string ident = Element("AIdentUtilisateur", std::to_string(Simple));
  ASSERT_EQ(AppelerSuper("ModifierNom", ident + Element("ANom", "  Durand  ")).Faute, "");
  EXPECT_EQ(Article(Simple).Nom, u"Durand");
  ASSERT_EQ(AppelerSuper("ModifierIDConnexion", ident + Element("AIDConnexion", " Simple ")).Faute, "");
  EXPECT_EQ(Article(Simple).SecretAuthentification.Login.GetValeur(), u"Simple");
  ASSERT_EQ(AppelerSuper("ModifierEmail", ident + Element("AEmail", "durand@exemple.fr")).Faute, "");
  EXPECT_EQ(AppelerSuper("GetInfosUtilisateur", ident).Texte("//r:return/r:Email"), "durand@exemple.fr");
}

// The hosting console's access is withdrawn by functions that cannot
// administer and by ModifierTableauAdminPotentiel false, kept otherwise.
TEST_F(SWGestionUtilisateurs, HostingConsoleAccessFollowsTheAdministrationFunctions) {
  struct TCas {
    std::string Nom;
    std::string Operation;
    std::string Parametres;  // after the ident(s)
    bool Liste;
    bool AccesGarde;
  };
  const std::vector<TCas> cas = {
      {"Enseignant", "SetFonctionsUtilisateur", Fonctions({"FU_Enseignant"}), false, false},
      {"Reste potentiel", "SetFonctionsUtilisateur", Fonctions({"FU_AdminBasePotentiel"}), false, true},
      {"Tableau faux", "ModifierTableauAdminPotentiel", Element("AAdminPotentiel", "false"), true, false},
      {"Tableau vrai", "ModifierTableauAdminPotentiel", Element("AAdminPotentiel", "true"), true, true},
  };
  for (const TCas& c : cas) {
    const uint32_t ident = Utilisateur(Utf8VersString(c.Nom), {FU_UtilisateurBase, FU_AdminBasePotentiel});
    ASSERT_EQ(AppelerSuper("ModifierAutorisationAccesConsoleHebergement",
                           Element("AIdentUtilisateur", std::to_string(ident)) + Element("AAutoriser", "true"))
                  .Faute,
              "")
        << c.Nom;
    ASSERT_TRUE(Article(ident).AutorisationAccesConsoleHebergement);
    const std::string idents =
        c.Liste ? ListeIdents("AIdentsUtilisateur", {ident}) : Element("AIdentUtilisateur", std::to_string(ident));
    const TReponse reponse = AppelerSuper(c.Operation, idents + c.Parametres);
    EXPECT_EQ(reponse.Faute, "") << c.Nom;
    EXPECT_EQ(Article(ident).AutorisationAccesConsoleHebergement, c.AccesGarde) << c.Nom;
  }
}

// Every editing operation under a user who is neither super administrator
// nor potential administrator is refused and changes nothing; a change the
// user-base service refuses to an administrator reaches the client with the
// service's message.
TEST_F(SWGestionUtilisateurs, EditingNeedsTheLevelAndTheServicesRefusalsPassThrough) {
  const std::string ident = Element("AIdentUtilisateur", std::to_string(Simple));
  const std::vector<std::pair<std::string, std::string>> operations = {
      {"CreerUtilisateur", Element("AIDConnexion", "intrus") + Element("ANom", "Intrus") + Element("APrenom", "") +
                               Fonctions({})},
      {"SupprimerUtilisateur", ident},
      {"SupprimerUtilisateurs", ListeIdents("AIdentsUtilisateur", {Simple})},
      {"ModifierNom", ident + Element("ANom", "Autre")},
      {"ModifierPrenom", ident + Element("APrenom", "Autre")},
      {"ModifierCivilite", ident + Element("ACivilite", "M.")},
      {"ModifierIDConnexion", ident + Element("AIDConnexion", "autre")},
      {"ModifierEmail", ident + Element("AEmail", "a@b.fr")},
      {"ModifierTableauAdminPotentiel", ListeIdents("AIdentsUtilisateur", {Simple}) + Element("AAdminPotentiel", "true")},
      {"SetFonctionsUtilisateur", ident + Fonctions({"FU_Directeur"})},
      {"GererDesactivation", ident + Element("ADesactive", "true")},
      {"ModifierAutorisationAccesConsoleHebergement", ident + Element("AAutoriser", "true")},
      {"EcrireFichierProfils", ""},
      {"RemplacerFichierProfils", Element("AFichierProfil", "/tmp/x.profils")},
      {"GetFluxBaseProfils", ""},
      {"ForcerChangementMotPasseTableau", ListeIdents("AIdentsUtilisateur", {Simple})},
      {"AffecterUtilisateursAuServeurDonneesEtGroupe", ListeIdents("AIdentsUtilisateur", {Simple}) +
                                                           Element("AGuidServeurDonnees", "{5E2D0C11-7A3B-4C8E-9F21-000000000001}") +
                                                           Element("AGroupeUtilisateur", "Profs")},
      {"SupprimerAffectationUtilisateursAuServeurDonneesEtGroupe",
       ListeIdents("AIdentsUtilisateurs", {Simple}) +
           Element("AGuidServeurDonnees", "{5E2D0C11-7A3B-4C8E-9F21-000000000001}") +
           Element("AGroupeUtilisateur", "Profs")},
      {"AppliquerModeleAuServeurDonnees",
       Element("AGUIDServeurDonnees", "{5E2D0C11-7A3B-4C8E-9F21-000000000001}") + Element("ANomModele", "Rentrée")},
      {"SupprimerModele", Element("ANomModele", "Rentrée")},
  };
  const TypeUtilisateur avant = Article(Simple);
  const std::vector<uint8_t> fichier = LireOctets(CheminFichier());
  for (const auto& [operation, parametres] : operations) {
    EXPECT_EQ(Appeler(operation, parametres, SessionSimple).Faute, kDroitsInsuffisants) << operation;
  }
  const TypeUtilisateur apres = Article(Simple);
  EXPECT_EQ(apres.Nom, avant.Nom);
  EXPECT_EQ(apres.Prenom, avant.Prenom);
  EXPECT_EQ(apres.FonctionsUtilisateur, avant.FonctionsUtilisateur);
  EXPECT_EQ(Utilisateurs().GetNbArticles(), 3);
  EXPECT_EQ(LireOctets(CheminFichier()), fichier);

  // A login already in use: the user service's refusal reaches an
  // administrator's client as it is, and nothing is created.
  const TReponse refus = Appeler("CreerUtilisateur", Element("AIDConnexion", "simple") + Element("ANom", "Autre") +
                                                         Element("APrenom", "") + Fonctions({}),
                                 SessionPotentiel);
  EXPECT_TRUE(refus.EstFaute());
  EXPECT_NE(refus.Faute, kDroitsInsuffisants);
  EXPECT_EQ(Utilisateurs().GetNbArticles(), 3);
}

// The bytes of the user-base file on disk, to a super administrator only.
TEST_F(SWGestionUtilisateurs, TheBaseFileStreamIsTheFileOnDisk) {
  const TReponse reponse = AppelerSuper("GetFluxBaseProfils");
  ASSERT_FALSE(reponse.EstFaute()) << reponse.Faute;
  const std::vector<uint8_t> attendu = LireOctets(CheminFichier());
  ASSERT_FALSE(attendu.empty());
  EXPECT_EQ(Base64EnOctets(Utf8VersString(reponse.Texte("//r:return"))), attendu);
  EXPECT_EQ(Appeler("GetFluxBaseProfils", "", SessionPotentiel).Faute, kDroitsInsuffisants);
}

// Only a regular file inside the import folder replaces the base: anything
// else is refused with the path and leaves the file's bytes as they were;
// a damaged file inside the folder fails and the base opens as before.
TEST_F(SWGestionUtilisateurs, OnlyAFileOfTheImportFolderReplacesTheBase) {
  // The folder is made, private, at the first call.
  const std::string ailleurs = (Dossier.Chemin() / "Ailleurs.profils").string();
  fs::copy_file(CheminFichier(), ailleurs);
  const std::vector<uint8_t> avant = LireOctets(CheminFichier());
  const TReponse hors = AppelerSuper("RemplacerFichierProfils", Element("AFichierProfil", ailleurs));
  EXPECT_EQ(hors.Faute, "Chemin non autorisé : " + ailleurs);
  ASSERT_TRUE(fs::is_directory(DossierImport()));
  EXPECT_EQ(fs::status(DossierImport()).permissions() & fs::perms::all, fs::perms::owner_all);

  fs::create_directory(DossierImport() / "sous");
  fs::create_symlink(ailleurs, DossierImport() / "lien.profils");
  const std::string dehors = (DossierImport() / ".." / "Ailleurs.profils").string();
  for (const std::string& chemin : {ailleurs, dehors, (DossierImport() / "lien.profils").string(),
                                    (DossierImport() / "sous").string(), DossierImport().string(),
                                    (DossierImport() / "absent.profils").string(), std::string()}) {
    const TReponse reponse = AppelerSuper("RemplacerFichierProfils", Element("AFichierProfil", chemin));
    EXPECT_EQ(reponse.Faute, "Chemin non autorisé : " + chemin) << chemin;
    EXPECT_EQ(LireOctets(CheminFichier()), avant) << chemin;
  }

  const fs::path abime = DossierImport() / "abime.profils";
  std::ofstream(abime, std::ios::binary) << std::string(avant.begin(), avant.begin() + avant.size() / 2);
  EXPECT_FALSE(AppelerSuper("RemplacerFichierProfils", Element("AFichierProfil", abime.string())).Faute.empty());
  EXPECT_TRUE(Fichier->GetBase()->GetOuverte());
  EXPECT_NE(Fichier->GetBase()->GetTable<TXiUtilisateur>()->ChercherNumeroParNomPrenom(u"Fichier", u""), 0u);

  const fs::path bon = DossierImport() / "bon.profils";
  fs::copy_file(ailleurs, bon);
  EXPECT_EQ(AppelerSuper("RemplacerFichierProfils", Element("AFichierProfil", bon.string())).Faute, "");
  EXPECT_EQ(Appeler("RemplacerFichierProfils", Element("AFichierProfil", bon.string()), SessionPotentiel).Faute,
            kDroitsInsuffisants);
}

// Both refusals come before anything is queued; the hosting number's
// absence once every user passed; the batch's identifier answered, one
// mail per user with a usable address.
TEST_F(SWGestionUtilisateurs, MailsAreSentOnlyOnceEveryUserPassed) {
  const uint32_t acces = Utilisateur(u"Acces", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  const uint32_t sansAdresse = Utilisateur(u"SansAdresse", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  for (const uint32_t ident : {acces, sansAdresse})
    ASSERT_EQ(AppelerSuper("ModifierAutorisationAccesConsoleHebergement",
                           Element("AIdentUtilisateur", std::to_string(ident)) + Element("AAutoriser", "true"))
                  .Faute,
              "");
  ASSERT_EQ(AppelerSuper("ModifierEmail", Element("AIdentUtilisateur", std::to_string(acces)) +
                                              Element("AEmail", "acces@exemple.fr"))
                .Faute,
            "");
  ASSERT_EQ(AppelerSuper("ModifierEmail", Element("AIdentUtilisateur", std::to_string(Simple)) +
                                              Element("AEmail", "simple@exemple.fr"))
                .Faute,
            "");
  // A personalised password with the console's access.
  AffecterMotDePasse(acces, true);
  struct TCas {
    std::vector<uint32_t> Idents;
    bool EnvoiMDP;
    std::string Faute;
  };
  const std::vector<TCas> refus = {
      {{Simple, acces}, true,
       "Il est interdit d'envoyer un mot de passe non temporaire à un utilisateur ayant le droit d'accès "
       "à la console d'hébergement."},
      {{acces, Simple}, false,
       "Il est interdit d'envoyer les infos liées à l'utilisation de la console d'hé"
       "bergement à un utilisateur n'y ayant pas accès."},
      {{acces, sansAdresse}, false,
       "Le numéro d'hébergement n'existe pas, l'envoi d'e-mail est impossible."},
  };
  for (const TCas& c : refus) {
    const TReponse reponse = AppelerSuper("EnvoyerMailUtilisateurs", ListeIdents("AIdentsUtilisateur", c.Idents) +
                                                                         Element("AEnvoiMDP", c.EnvoiMDP ? "true" : "false"));
    EXPECT_EQ(reponse.Faute, c.Faute);
    EXPECT_TRUE(Mail->Lots.empty());
  }

  TXMLUtils::AjouterNoeudTexte(Parametres->GetPersistance(NDS_Application)->GetNodeRoot(), kElementNumeroHeberge, u"H-4521");
  const TReponse envoi = AppelerSuper("EnvoyerMailUtilisateurs", ListeIdents("AIdentsUtilisateur", {acces, sansAdresse}) +
                                                                     Element("AEnvoiMDP", "false"));
  ASSERT_EQ(envoi.Faute, "");
  EXPECT_EQ(envoi.Texte("//r:return").size(), 38u) << envoi.Texte("//r:return");
  ASSERT_EQ(Mail->Lots.size(), 1u);
  const std::vector<const TCourrierHtml*> courriers = Mail->Courriers();
  ASSERT_EQ(courriers.size(), 1u);
  EXPECT_NE(courriers[0]->GetContenuHtml().find(u"H-4521"), String::npos);
  // As python's email package reads it: its one recipient, subject and body.
  {
    const test::TCourrielLu lu = test::LectureCourriel(test::MessageCourriel(*courriers[0]));
    EXPECT_TRUE(lu.Defauts.empty()) << ::testing::PrintToString(lu.Defauts);
    ASSERT_EQ(courriers[0]->GetDestinataires(gdeDirect).size(), 1u);
    EXPECT_EQ(lu.Valeurs("To"), std::vector<std::string>{StringVersUtf8(courriers[0]->GetDestinataires(gdeDirect)[0].Adresse)});
    EXPECT_EQ(lu.ValeursDecodees("Subject"), std::vector<std::string>{StringVersUtf8(courriers[0]->FObjet)});
    EXPECT_EQ(lu.Arbre, "text/html");
    ASSERT_EQ(lu.Parties.size(), 1u);
    const std::string corps(lu.Parties[0].Octets.begin(), lu.Parties[0].Octets.end());
    EXPECT_NE(corps.find("H-4521"), std::string::npos) << corps;
  }

  const TReponse connexion = AppelerSuper("EnvoyerMailUtilisateurs", ListeIdents("AIdentsUtilisateur", {Simple}) +
                                                                         Element("AEnvoiMDP", "true"));
  ASSERT_EQ(connexion.Faute, "");
  EXPECT_EQ(Mail->Lots.size(), 2u);
  // Nobody with a usable address: an empty batch still goes to the sender,
  // which reports that there is nothing to send.
  const TReponse personne = AppelerSuper("EnvoyerMailUtilisateurs", ListeIdents("AIdentsUtilisateur", {sansAdresse}) +
                                                                        Element("AEnvoiMDP", "true"));
  EXPECT_EQ(personne.Faute, "");
  EXPECT_EQ(personne.Texte("//r:return").size(), 38u);
  ASSERT_EQ(Mail->Lots.size(), 3u);
  EXPECT_EQ(Mail->Lots[2]->NombreCourriersHtml(), 0);
}

// The users of a group on a data server, the groups of a server and of a
// model, and who may be assigned: to an administrators' group only
// potential administrators, to another never a super administrator, never
// the SPR user, and only users without a group on that server or with that
// very group.
TEST_F(SWGestionUtilisateurs, GroupsAssignmentsAndModelsAreReadByNames) {
  TBaseXiUTI& base = *Base();
  const std::string guid = "{5E2D0C11-7A3B-4C8E-9F21-000000000001}";
  const uint32_t serveur = base.GetTable<TXiServeurDonnees>()->CreerArticle(
      TBaseUtilisateursDeTest::ServeurDonnees(Utf8VersString(guid), u"SERVEUR1"));
  const auto groupe = [&](String ANom, TypeGenreAutorisation AAutorisation) {
    TypeGroupeUtilisateurs g;
    g.Nom = std::move(ANom);
    g.Autorisations = AAutorisation;
    return base.GetTable<TXiGroupeUtilisateurs>()->CreerArticle(g);
  };
  const uint32_t direction = groupe(u"Direction", GA_Admin);
  const uint32_t profs = groupe(u"Profs", GA_Modif);
  const uint32_t aline = Utilisateur(u"Aline", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  const uint32_t bruno = Utilisateur(u"Bruno");
  const uint32_t chef = Utilisateur(u"Chef", {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel});
  const uint32_t denis = Utilisateur(u"Denis", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  const uint32_t spr = Utilisateur(u"Spr", {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel});
  Utilisateurs().SetNumeroSPR(Utilisateurs().ChercherNumeroParIdent(spr));
  const auto affecter = [&](uint32_t AIdent, uint32_t AGroupe) {
    TypeAffectationUtilisateur a;
    a.NumeroServeurDonnees = serveur;
    a.NumeroGroupeUtilisateurs = AGroupe;
    a.NumeroUtilisateur = Utilisateurs().ChercherNumeroParIdent(AIdent);
    base.GetTable<TXiAffectationUtilisateur>()->CreerArticle(a);
  };
  affecter(bruno, profs);
  affecter(denis, direction);

  const auto parServeur = [&](const std::string& AOperation, const std::string& AGuid, const std::string& AGroupe) {
    return AppelerSuper(AOperation, Element("AGuidServeurDonnees", AGuid) + Element("AGroupeUtilisateur", AGroupe));
  };
  EXPECT_EQ(Idents(parServeur("GetListeUtilisateursAffectablesAuServeurDonneesEtGroupe", guid, "Direction")),
            (std::vector<uint32_t>{aline, chef, denis, Potentiel, Super}));
  EXPECT_EQ(Idents(parServeur("GetListeUtilisateursAffectablesAuServeurDonneesEtGroupe", guid, "profs")),
            (std::vector<uint32_t>{aline, bruno, Potentiel, Simple}));
  EXPECT_TRUE(parServeur("GetListeUtilisateursAffectablesAuServeurDonneesEtGroupe", guid, "Personne").EstFaute());
  EXPECT_EQ(Idents(parServeur("GetListeUtilisateursDuGroupeEtServeurDonnees", guid, "Profs")),
            (std::vector<uint32_t>{bruno}));
  EXPECT_TRUE(Idents(parServeur("GetListeUtilisateursDuGroupeEtServeurDonnees", guid, "Personne")).empty());

  const TReponse groupes = AppelerSuper("GetListeInfosGroupeDuServeurDonnees", Element("AGuidServeurDonnees", guid));
  EXPECT_EQ(groupes.Textes("//r:return/r:item/r:Nom"), (std::vector<std::string>{"Direction", "Profs"}));
  EXPECT_EQ(groupes.Textes("//r:return/r:item/r:ListeUtilisateurs/r:item"),
            (std::vector<std::string>{std::to_string(denis), std::to_string(bruno)}));
  const TReponse inconnu = AppelerSuper("GetListeInfosGroupeDuServeurDonnees",
                                        Element("AGuidServeurDonnees", "{00000000-0000-0000-0000-0000000000FF}"));
  EXPECT_FALSE(inconnu.EstFaute()) << inconnu.Faute;
  EXPECT_TRUE(inconnu.Textes("//r:return/r:item").empty());
  const TReponse tous = AppelerSuper("GetListeGroupesUtilisateur");
  const std::vector<std::string> noms = tous.Textes("//r:return/r:item/r:Nom");
  const std::vector<std::string> admins = tous.Textes("//r:return/r:item/r:EstAdmin");
  ASSERT_EQ(noms.size(), admins.size());
  ASSERT_TRUE(std::is_sorted(noms.begin(), noms.end()));
  for (size_t i = 0; i < noms.size(); ++i)
    if (noms[i] == "Direction" || noms[i] == "Profs") {
      EXPECT_EQ(admins[i], noms[i] == "Direction" ? "true" : "false");
    }

  // A model assigning two users to Profs and one to Direction.
  TypeModeleServeurDonnees modele;
  modele.NomModeleServeurDonnees = u"Rentrée";
  const uint32_t numeroModele = base.GetTable<TXiModeleServeurDonnees>()->CreerArticle(modele);
  for (const auto& [ident, g] : {std::pair{bruno, profs}, std::pair{Simple, profs}, std::pair{denis, direction}}) {
    TypeModeleAffectationUtilisateur a;
    a.NumeroModeleServeurDonnees = numeroModele;
    a.NumeroGroupeUtilisateurs = g;
    a.NumeroUtilisateur = Utilisateurs().ChercherNumeroParIdent(ident);
    base.GetTable<TXiModeleAffectationUtilisateur>()->CreerArticle(a);
  }
  EXPECT_EQ(AppelerSuper("GetListeModelesUtilisateur").Textes("//r:return/r:item"),
            (std::vector<std::string>{"Rentrée"}));
  EXPECT_EQ(Idents(AppelerSuper("GetIdentsUtilisateursDuModeleEtGroupe",
                                Element("ANomModele", "Rentrée") + Element("AGroupeUtilisateur", "Profs"))),
            (std::vector<uint32_t>{bruno, Simple}));
  const TReponse duModele = AppelerSuper("GetInfosGroupeDuModele", Element("ANomModele", "Rentrée"));
  EXPECT_EQ(duModele.Textes("//r:return/r:item/r:Nom"), (std::vector<std::string>{"Direction", "Profs"}));
  // Denis gone, Direction holds nobody in the model any more.
  ASSERT_EQ(AppelerSuper("SupprimerUtilisateur", Element("AIdentUtilisateur", std::to_string(denis))).Faute, "");
  EXPECT_EQ(AppelerSuper("GetInfosGroupeDuModele", Element("ANomModele", "Rentrée")).Textes("//r:return/r:item/r:Nom"),
            (std::vector<std::string>{"Profs"}));
  EXPECT_TRUE(AppelerSuper("GetInfosGroupeDuModele", Element("ANomModele", "Aucun")).Textes("//r:return/r:item").empty());
}

// Forcing the change of the password marks the personalised passwords only
// (an initial one is to be changed anyway); an unknown ident among the list
// is reported in the fault, by its ident and the user service's reason, and
// the others keep their change.
TEST_F(SWGestionUtilisateurs, ForcingThePasswordChangeMarksPersonalisedPasswords) {
  const uint32_t perso = Utilisateur(u"Perso");
  const uint32_t initial = Utilisateur(u"Initial");
  AffecterMotDePasse(initial, false);
  AffecterMotDePasse(perso, true);
  ASSERT_FALSE(Article(perso).SecretAuthentification.EstUnMotDePassePersoAChanger());
  EXPECT_EQ(AppelerSuper("ForcerChangementMotPasseTableau", ListeIdents("AIdentsUtilisateur", {perso, 987654, initial}))
                .Faute,
            "Utilisateur 987654 : Article inexistant");
  EXPECT_TRUE(Article(perso).SecretAuthentification.EstUnMotDePassePersoAChanger());
  EXPECT_TRUE(Article(perso).SecretAuthentification.VerifierMotDePasse(u"Secret-1234"));
  EXPECT_TRUE(Article(initial).SecretAuthentification.EstUnMotDePasseInitial());
}

// An array operation reports each user it refused, with the reason, in one
// fault (the operations answer nothing else): a potential administrator
// without the right to change passwords is refused each user, by name of
// the right, and nothing changes; under the super administrator an unknown
// ident is named among the users that did change.
TEST_F(SWGestionUtilisateurs, ArrayOperationsReportEachRefusedUserWithItsReason) {
  const uint32_t perso = Utilisateur(u"Perso");
  AffecterMotDePasse(perso, true);
  const std::string droits = "Droits insuffisants";
  EXPECT_EQ(Appeler("ForcerChangementMotPasseTableau", ListeIdents("AIdentsUtilisateur", {perso, Super}),
                    SessionPotentiel)
                .Faute,
            "Utilisateur " + std::to_string(perso) + " : " + droits + " ; Utilisateur " + std::to_string(Super) +
                " : " + droits);
  EXPECT_FALSE(Article(perso).SecretAuthentification.EstUnMotDePassePersoAChanger());

  struct TCas {
    const char* Operation;
    std::string Parametres;
    std::function<bool()> ChangementFait;  // for the known user
  };
  const uint32_t inconnu = 987654;
  const std::vector<TCas> cas = {
      {"ModifierTableauAdminPotentiel",
       ListeIdents("AIdentsUtilisateur", {Simple, inconnu}) + Element("AAdminPotentiel", "true"),
       [&] { return Article(Simple).FonctionsUtilisateur.Contient(FU_AdminBasePotentiel); }},
      {"SupprimerUtilisateurs", ListeIdents("AIdentsUtilisateur", {inconnu, Simple}),
       [&] { return Utilisateurs().ChercherNumeroParIdent(Simple) == 0; }},
  };
  for (const TCas& c : cas) {
    const TReponse reponse = AppelerSuper(c.Operation, c.Parametres);
    EXPECT_TRUE(reponse.Faute.starts_with("Utilisateur " + std::to_string(inconnu) + " : ")) << c.Operation << ": "
                                                                                              << reponse.Faute;
    EXPECT_EQ(reponse.Faute.find(" ; "), std::string::npos) << c.Operation << ": " << reponse.Faute;
    EXPECT_TRUE(c.ChangementFait()) << c.Operation;
  }
}

// The title is stored as given, spaces included; the number 0 of an unknown
// ident reaches the user service, which refuses it.
TEST_F(SWGestionUtilisateurs, TheTitleIsStoredAsGiven) {
  const std::string ident = Element("AIdentUtilisateur", std::to_string(Simple));
  ASSERT_EQ(AppelerSuper("ModifierCivilite", ident + Element("ACivilite", " Mme ")).Faute, "");
  EXPECT_EQ(Article(Simple).Civilite, u" Mme ");
  ASSERT_EQ(AppelerSuper("ModifierCivilite", ident + Element("ACivilite", "")).Faute, "");
  EXPECT_EQ(Article(Simple).Civilite, u"");
  EXPECT_TRUE(AppelerSuper("ModifierCivilite", Element("AIdentUtilisateur", "987654") + Element("ACivilite", "M."))
                  .EstFaute());
}

// The hosting base's identifier finds its user without regard to case, and
// only among the hosting base's identifiers; none answers 0.
TEST_F(SWGestionUtilisateurs, TheHostingBaseIdentifierFindsItsUser) {
  const uint32_t heberge = Utilisateur(u"Heberge");
  TXiIdSourceIdentifiant& sources = *Base()->GetTable<TXiIdSourceIdentifiant>();
  const uint32_t numero = Utilisateurs().ChercherNumeroParIdent(heberge);
  sources.CreerArticle(TypeIdSourceIdentifiant{0, numero, SI_BaseHeberge, TypeLoginOffusque(u"H-42")});
  sources.CreerArticle(TypeIdSourceIdentifiant{0, numero, SI_Cas, TypeLoginOffusque(u"cas-7")});
  const struct {
    std::string Identifiant;
    uint32_t Ident;
  } cas[] = {{"H-42", heberge}, {"h-42", heberge}, {"cas-7", 0}, {"Inconnu", 0}, {"", 0}};
  for (const auto& c : cas) {
    const TReponse reponse =
        AppelerSuper("GetIdentUtilisateurFromIdentifiantBaseHebergement", Element("AIdentifiant", c.Identifiant));
    ASSERT_FALSE(reponse.EstFaute()) << c.Identifiant << " " << reponse.Faute;
    EXPECT_EQ(reponse.Texte("//r:return"), std::to_string(c.Ident)) << c.Identifiant;
  }
  EXPECT_EQ(Appeler("GetIdentUtilisateurFromIdentifiantBaseHebergement", Element("AIdentifiant", "H-42"), SessionSimple)
                .Faute,
            kDroitsInsuffisants);
}

// Users are assigned to and withdrawn from a group of a data server by the
// server's GUID and the group's name (repeats and unknown idents harmless, a
// user of another group left where it is); a model applied replaces the
// server's assignments with its own; a model deleted leaves the server's
// assignments as they are.
TEST_F(SWGestionUtilisateurs, AssignmentsAndModelsChangeTheUsersOfADataServer) {
  TBaseXiUTI& base = *Base();
  const std::string guid = "{5E2D0C11-7A3B-4C8E-9F21-000000000001}";
  static_cast<void>(base.GetTable<TXiServeurDonnees>()->CreerArticle(
      TBaseUtilisateursDeTest::ServeurDonnees(Utf8VersString(guid), u"SERVEUR1")));
  for (const auto& [nom, autorisation] : {std::pair{u"Direction", GA_Admin}, std::pair{u"Profs", GA_Modif}}) {
    TypeGroupeUtilisateurs g;
    g.Nom = nom;
    g.Autorisations = autorisation;
    static_cast<void>(base.GetTable<TXiGroupeUtilisateurs>()->CreerArticle(g));
  }
  const uint32_t aline = Utilisateur(u"Aline", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  const uint32_t bruno = Utilisateur(u"Bruno");
  const auto groupe = [&](const std::string& AGroupe) {
    return Idents(AppelerSuper("GetListeUtilisateursDuGroupeEtServeurDonnees",
                               Element("AGuidServeurDonnees", guid) + Element("AGroupeUtilisateur", AGroupe)));
  };
  const auto modifier = [&](const std::string& AOperation, const std::string& AElement,
                            const std::vector<uint32_t>& AIdents, const std::string& AGuid, const std::string& AGroupe) {
    return AppelerSuper(AOperation, ListeIdents(AElement, AIdents) + Element("AGuidServeurDonnees", AGuid) +
                                        Element("AGroupeUtilisateur", AGroupe));
  };
  const auto affecter = [&](const std::vector<uint32_t>& AIdents, const std::string& AGuid, const std::string& AGroupe) {
    return modifier("AffecterUtilisateursAuServeurDonneesEtGroupe", "AIdentsUtilisateur", AIdents, AGuid, AGroupe);
  };
  const auto retirer = [&](const std::vector<uint32_t>& AIdents, const std::string& AGroupe) {
    return modifier("SupprimerAffectationUtilisateursAuServeurDonneesEtGroupe", "AIdentsUtilisateurs", AIdents, guid,
                    AGroupe);
  };

  ASSERT_EQ(affecter({bruno, aline, bruno, 987654}, guid, "profs").Faute, "");
  EXPECT_EQ(groupe("Profs"), (std::vector<uint32_t>{aline, bruno}));
  // A super administrator is never put in a group that cannot administer.
  EXPECT_EQ(affecter({Super}, guid, "Profs").Faute, "");
  EXPECT_EQ(groupe("Profs"), (std::vector<uint32_t>{aline, bruno}));
  // Nowhere to go: nothing changes.
  for (const auto& [g, nom] : {std::pair{guid, std::string("Personne")},
                               std::pair{std::string("{00000000-0000-0000-0000-0000000000FF}"), std::string("Profs")}}) {
    static_cast<void>(affecter({Simple}, g, nom));
    EXPECT_EQ(groupe("Profs"), (std::vector<uint32_t>{aline, bruno})) << g << " " << nom;
  }
  ASSERT_EQ(retirer({bruno, 987654}, "Profs").Faute, "");
  ASSERT_EQ(retirer({aline}, "Direction").Faute, "");
  EXPECT_EQ(groupe("Profs"), (std::vector<uint32_t>{aline}));

  // A model putting Bruno and Simple in Profs and Potentiel in Direction.
  TypeModeleServeurDonnees modele;
  modele.NomModeleServeurDonnees = u"Rentrée";
  const uint32_t numeroModele = base.GetTable<TXiModeleServeurDonnees>()->CreerArticle(modele);
  const auto numeroGroupe = [&](StringView ANom) {
    return base.GetTable<TXiGroupeUtilisateurs>()->ChercherNumeroParNom(ANom);
  };
  for (const auto& [ident, g] : {std::pair{bruno, u"Profs"}, std::pair{Simple, u"Profs"},
                                 std::pair{Potentiel, u"Direction"}}) {
    TypeModeleAffectationUtilisateur a;
    a.NumeroModeleServeurDonnees = numeroModele;
    a.NumeroGroupeUtilisateurs = numeroGroupe(g);
    a.NumeroUtilisateur = Utilisateurs().ChercherNumeroParIdent(ident);
    base.GetTable<TXiModeleAffectationUtilisateur>()->CreerArticle(a);
  }
  const auto appliquer = [&](const std::string& AGuid, const std::string& AModele) {
    return AppelerSuper("AppliquerModeleAuServeurDonnees",
                        Element("AGUIDServeurDonnees", AGuid) + Element("ANomModele", AModele));
  };
  // A model that does not exist changes nothing on the server.
  const TReponse aucun = appliquer(guid, "Aucun");
  EXPECT_TRUE(aucun.Faute.starts_with("Article inexistant")) << aucun.Corps;
  EXPECT_EQ(groupe("Profs"), (std::vector<uint32_t>{aline}));
  ASSERT_EQ(appliquer(guid, "Rentrée").Faute, "");
  EXPECT_EQ(groupe("Profs"), (std::vector<uint32_t>{bruno, Simple}));
  EXPECT_EQ(groupe("Direction"), (std::vector<uint32_t>{Potentiel}));

  EXPECT_TRUE(AppelerSuper("SupprimerModele", Element("ANomModele", "Aucun")).EstFaute());
  ASSERT_EQ(AppelerSuper("SupprimerModele", Element("ANomModele", "Rentrée")).Faute, "");
  EXPECT_TRUE(AppelerSuper("GetListeModelesUtilisateur").Textes("//r:return/r:item").empty());
  EXPECT_EQ(base.GetTable<TXiModeleAffectationUtilisateur>()->GetNbArticles(), 0);
  EXPECT_EQ(groupe("Profs"), (std::vector<uint32_t>{bruno, Simple}));
}

// What a client sees through python3-zeep, from the WSDL the server serves:
// lists of idents and of objects, arrays of strings, bytes, empty answers,
// plain faults carrying the operation's or the service's message, and the
// typed fault the password operations declare.
TEST_F(SWGestionUtilisateurs, AZeepClientSeesListsObjectsAndFaultsAsTheWsdlDescribesThem) {
  const std::string fichier = StringVersUtf8(TableauOctetsEnBase64(LireOctets(CheminFichier())));
  using nlohmann::json;
  const auto faute = [](const std::string& AMessage) {
    return json{{"faute", AMessage}, {"code", "env:Receiver"}, {"elements_detail", json::array()}};
  };
  struct TCas {
    std::string Operation;
    IPtr<ISessionUtilisateur> Session;
    json Arguments;
    // The fields of the answer that must hold; a fault answers exactly when
    // they name one.
    json Attendu;
  };
  const std::vector<TCas> cas = {
      {"GetListeUtilisateurs", SessionSuper, json::object(), {{"retour", {Potentiel, Simple, Super}}}},
      // The objects' names are checked below.
      {"GetInfosUtilisateurs", SessionSuper, {{"AIdentsUtilisateur", {Simple, Super}}}, json::object()},
      // An empty array reaches zeep as an empty element, which it reads as
      // None.
      {"GetInfosUtilisateurs", SessionSuper, {{"AIdentsUtilisateur", json::array()}}, {{"retour", nullptr}}},
      {"GetInfosUtilisateurs", SessionSuper, {{"AIdentsUtilisateur", {987654}}}, faute("Article inexistant")},
      {"GetFonctionsUtilisateur", SessionSuper, {{"AIdentUtilisateur", Super}},
       {{"retour", {"FU_UtilisateurBase", "FU_AdminBasePotentiel", "FU_SuperAdministrateur"}}}},
      {"GetListeModelesUtilisateur", SessionSuper, json::object(), {{"retour", nullptr}}},
      // The ident created is checked below.
      {"CreerUtilisateur", SessionSuper,
       {{"AIDConnexion", "zeep"}, {"ANom", "Zeep"}, {"APrenom", "Élise"}, {"AFonctions", {"fu_enseignant"}}},
       json::object()},
      {"CreerUtilisateur", SessionSuper,
       {{"AIDConnexion", "a"}, {"ANom", "A"}, {"APrenom", ""}, {"AFonctions", json::array()}},
       {{"faute", "L'identifiant de connexion doit contenir au moins 2 caractères"}, {"elements_detail", json::array()}}},
      {"SetFonctionsUtilisateur", SessionSuper, {{"AIdentUtilisateur", Simple}, {"AFonctions", {"Chef"}}},
       {{"faute", "Chef n'est pas une TypeFonctionUtilisateur"}}},
      {"ModifierNom", SessionSuper, {{"AIdentUtilisateur", Simple}, {"ANom", "Durand"}}, {{"retour", nullptr}}},
      {"ModifierNom", SessionSimple, {{"AIdentUtilisateur", Simple}, {"ANom", "Intrus"}},
       {{"faute", "Droits insuffisants"}}},
      {"GetFluxBaseProfils", SessionSuper, json::object(), {{"retour", {{"base64", fichier}}}}},
  };
  test::TClientZeepControleurDeTest zeep = ClientZeep();
  std::vector<json> reponses;
  for (const TCas& c : cas) {
    reponses.push_back(zeep.Appeler(c.Operation, c.Arguments, c.Session));
    const json& reponse = reponses.back();
    EXPECT_EQ(reponse.contains("faute"), c.Attendu.contains("faute")) << c.Operation << "\n" << reponse.dump();
    for (const auto& [cle, valeur] : c.Attendu.items())
      EXPECT_EQ(reponse.value(cle, json()), valeur) << c.Operation << " " << cle << "\n" << reponse.dump();
  }
  std::vector<std::string> noms;
  for (const json& utilisateur : reponses[1].value("retour", json::array())) noms.push_back(utilisateur.value("Nom", ""));
  EXPECT_EQ(noms, (std::vector<std::string>{"Simple", "Super"})) << reponses[1].dump();
  // The typed fault the password operation declares, as the WSDL gives it.
  EXPECT_EQ(zeep.Decrire("ModifierMotDePasse"), (json{{"entree", {"AIdentUtilisateur", "AMotDePasse"}},
                                                      {"fautes", {"ExceptionREMotDePasseNonValide"}},
                                                      {"sortie", json::array()}}));
  // What zeep created and changed is in the base.
  ASSERT_TRUE(reponses[6].value("retour", json()).is_number_unsigned()) << reponses[6].dump();
  const uint32_t cree = reponses[6]["retour"].get<uint32_t>();
  EXPECT_EQ(Article(cree).FonctionsUtilisateur, (TypeFonctionsUtilisateur{FU_Enseignant}));
  EXPECT_EQ(Article(cree).Prenom, u"Élise");
  EXPECT_EQ(Article(Simple).Nom, u"Durand");
  EXPECT_EQ(Article(Simple).FonctionsUtilisateur, (TypeFonctionsUtilisateur{FU_UtilisateurBase}));
}

// The port's WSDL template lists the 65 operations in the port's order, in
// its port type and in its binding.
TEST_F(SWGestionUtilisateurs, TheWsdlListsTheOperationsInThePortsOrder) {
  const std::vector<std::string> attendu = {
      "GetListeUtilisateurs", "GetInfosUtilisateur", "GetInfosUtilisateurs", "CreerUtilisateur",
      "CreerSuperAdministrateurMonoProfil", "CreerAdministratifMairieMonoProfil", "SupprimerUtilisateur",
      "SupprimerUtilisateurs", "ModifierIDConnexion", "ModifierNom", "ModifierPrenom", "ModifierCivilite",
      "ModifierTableauAdminPotentiel", "ForcerChangementMotPasseTableau", "ModifierEmail", "ModifierMotDePasse",
      "ReInitialiserCodePIN", "AUneStrategieCodePIN", "ModifierIndicatifTelFixe", "ModifierTelephoneFixe",
      "ModifierIndicatifTelPortable", "ModifierTelephonePortable", "ModifierAutorisationAccesConsoleHebergement",
      "GetListeSuperAdministrateurs", "SetMotDePasseSuperAdministrateur", "ReInitialiserMotDePasseSuperAdministrateur",
      "EcrireFichierProfils", "RemplacerFichierProfils", "GetConnexionExterneAutorisee",
      "GetConnexionAdministrateurServeurAutorisee", "VerifierAutorisationTelechargementCertificatAdministrateur",
      "DemandeGenerationMotDePasseTelechargementCertificat", "VerifierAccesUrlConsoleHebergement",
      "CreerSessionPourResponsableHebergement", "NecessiteCreationPremierSuperAdministrateur",
      "CreerSessionPourCreationPremierSuperAdministrateur", "CreerPremierSuperAdministrateur",
      "VerifierAccesUrlConsoleHebergementEtCreerSessionPourAdministrateur", "FermerSessionConsoleHebergement",
      "GetOptionSaisieMotDePasse", "SetOptionSaisieMotDePasse", "GetModesGestionDoubleAuthentification",
      "SetModesGestionDoubleAuthentification", "GetListeGroupesUtilisateur", "GetListeInfosGroupeDuServeurDonnees",
      "GetListeUtilisateursDuGroupeEtServeurDonnees", "GetListeUtilisateursAffectablesAuServeurDonneesEtGroupe",
      "AffecterUtilisateursAuServeurDonneesEtGroupe", "SupprimerAffectationUtilisateursAuServeurDonneesEtGroupe",
      "GetFonctionsUtilisateur", "SetFonctionsUtilisateur", "GetListeModelesUtilisateur",
      "AppliquerModeleAuServeurDonnees", "CreerModeleAPartirDuServeurDonnees", "SupprimerModele",
      "GetIdentsUtilisateursDuModeleEtGroupe", "GetInfosGroupeDuModele", "EnvoyerMailUtilisateurs",
      "IlExisteAuMoinsUnSuperAdministrateurAvecMotDePasse", "SynchroniserUtilisateurBaseHebergement",
      "GetIdentUtilisateurFromIdentifiantBaseHebergement", "DefinirInfosApiRestSynchoBaseHebergement",
      "SupprimerIdentifiantHebergementDUtilisateur", "GererDesactivation", "GetFluxBaseProfils"};
  ASSERT_EQ(attendu.size(), 65u);
  const TInterfaceSoap* interface = RegistreInvocationSoap().Chercher(ISWGestionUtilisateurs::IID);
  const std::string fichier = FBanc.Chemin("GestionUtilisateurs.wsdl");
  std::ofstream(fichier, std::ios::binary) << GenererModeleWsdl(std::span(&interface, 1), RegistreTypesSoap());
  for (const char* section : {"portType", "binding"}) {
    platform::TProcessusEnfant xmllint(
        "/usr/bin/xmllint",
        {"xmllint", "--xpath",
         std::string("//*[local-name()='") + section + "']/*[local-name()='operation']/@name", fichier},
        false);
    std::vector<std::string> noms;
    while (const std::optional<std::string> ligne = xmllint.LireLigne()) {
      const size_t debut = ligne->find('"');
      if (debut != std::string::npos) noms.push_back(ligne->substr(debut + 1, ligne->rfind('"') - debut - 1));
    }
    EXPECT_EQ(xmllint.Attendre(), 0);
    EXPECT_EQ(noms, attendu) << section;
  }
}

}  // namespace
}  // namespace ql::test_SWGestionUtilisateurs
