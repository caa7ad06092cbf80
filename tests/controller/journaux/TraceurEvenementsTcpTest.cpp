// The TCP event trace: its lines for each event, written into a real journal
// folder and read back with jq; its on/off choice in a real settings file,
// read back with xmllint; interlocutors joined over in-memory channels; and
// a real TCP connection of a client interlocutor in a child process.
#include "controller/journaux/TraceurEvenementsTcp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/tcp/ServiceCommVclCS.h"
#include "comm/tcp/VclClient.h"
#include "comm/tcp/VclServeur.h"
#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "framework/application/InformationApplication.h"
#include "framework/base/ValeurJson.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "tests/comm/interlocuteurs/CanalMemoire.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/RegexDeTest.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/VerdictJq.h"

namespace ql::test_TraceurEvenementsTcp {
namespace {

// This is the bit 0x10. An interlocutor made with roles 0x10 shares it and is traced; roles 0x8
// and 0x2000 have no bit in common with it, so those interlocutors stay out of the trace.
constexpr int32_t kMasqueTrace = 16;
// The milliseconds take exactly three digits and the zone must be "Z": "2025-01-15T10:30:00.123Z"
// matches, the same text ending in "+01:00" does not.
constexpr char kTimeStampUtc[] = R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$)";
constexpr TGUID kIdA = QL_GUID("{11111111-2222-3333-4444-555555555555}");
constexpr TGUID kIdB = QL_GUID("{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}");

// The identification record of a client application.
const char16_t kIdentiteClient[] =
    uR"({"IDProduit":"VELMORA","Produit":"PQL_KX","Module":"KAP_Client","Version":"2025.8.1",
         "Plateforme":"win64","Pays":"FRANCE","Poste":"poste7.exemple.fr","InformationsOS":"Version=6.1.0",
         "IDBlacklistage":"00112233445566778899aabbccddeeff","ProcessID":321,"LigneDeCommande":"client -SAV /maj"})";
// The same with hostile texts: quotes, backslashes, CR, LF, U+2028, a tab.
const char16_t kIdentiteHostile[] =
    uR"({"IDProduit":"VELMORA","Produit":"PQL_KX","Module":"KAP_Client","Version":"2025.8.1",
         "Plateforme":"win64","Pays":"FRANCE","Poste":"p\",\"Event\":\"x\\\r\n\u2028\t",
         "InformationsOS":"os\"}\r\n{\"a\":1\u2029","IDBlacklistage":"00112233445566778899aabbccddeeff",
         "ProcessID":"1\"\\\n\u2028","LigneDeCommande":"client"})";
constexpr char16_t kBoutClient[] = u"{\"type\":\"tcp\",\"role\":\"client\",\"remoteaddress\":\"127.0.0.1:21200\"}";
constexpr char16_t kBoutServeur[] =
    u"{\"type\":\"tcp\",\"role\":\"server\",\"remoteaddress\":\"127.0.0.1:50001\",\"id\":\"CN_1\"}";
// A TCP channel end whose description has no address.
constexpr char16_t kBoutServeurSansAdresse[] = u"{\"type\":\"tcp\",\"role\":\"server\",\"id\":\"CN_2\"}";

// The tracer and the expected activation line both take the application's name from this record,
// so a change of version here moves both together.
IPtr<IInformationApplication> Information(TypeGenreApplicationQuorlane AGenre) {
  return Creer<TInformationApplication>(u"VELMORA", PQL_KX, AGenre, TypeVersion::Create({2025, 3}), win64, FRANCE,
                                        seAucune);
}

// The lines of every file of the trace's folder, oldest file first, each
// parsed; a line that is not a JSON object fails the test.
std::vector<TValeurJson> LignesTrace(const std::filesystem::path& ADossier) {
  std::vector<std::filesystem::path> fichiers;
  // Iterating over a missing folder would throw; a tracer that wrote nothing gives an empty list
  // instead.
  if (std::filesystem::exists(ADossier))
    for (const auto& entree : std::filesystem::directory_iterator(ADossier)) fichiers.push_back(entree.path());
  // A directory is listed in no set order, so the paths are sorted; the order of the lines in the
  // tests rests on file names that sort by age.
  std::sort(fichiers.begin(), fichiers.end());
  std::vector<TValeurJson> lignes;
  for (const auto& fichier : fichiers) {
    // jq and the test's own reader must agree on the number of lines. A line break left raw inside
    // a text would cut one object into two lines and fail here or in the parsing below.
    EXPECT_EQ(tests::LignesLuesParJq(fichier), static_cast<int64_t>(tests::LignesFichier(fichier).size()))
        << fichier;
    for (const std::string& ligne : tests::LignesFichier(fichier)) {
      TValeurJson valeur;
      try {
        valeur = TValeurJson(test::LireJson(ligne));
      } catch (const std::exception&) {
        // The bad line is reported and skipped, so the lines after it are still checked and the
        // caller gets the rest.
        ADD_FAILURE() << "not JSON: " << ligne;
        continue;
      }
      EXPECT_TRUE(valeur.is_object()) << ligne;
      lignes.push_back(std::move(valeur));
    }
  }
  return lignes;
}

// The lines after the header without their time stamp, each checked to be
// UTC; the header is checked to be first.
std::vector<TValeurJson> EvenementsTrace(const std::filesystem::path& ADossier) {
  std::vector<TValeurJson> lignes = LignesTrace(ADossier);
  // front() on an empty vector is undefined, so an absent or empty trace returns before the header
  // is looked at. Callers catch that case by comparing sizes or whole lists.
  if (lignes.empty()) return lignes;
  EXPECT_EQ(lignes.front().value("Event", ""), "InitialisationTrace");
  EXPECT_EQ(lignes.front().value("Format", 0), 3);
  EXPECT_FALSE(lignes.front().contains("TimeStamp"));
  // With the header gone, index 0 is the activation line in the tests below.
  lignes.erase(lignes.begin());
  for (TValeurJson& ligne : lignes) {
    EXPECT_TRUE(test::TRegexDeTest(kTimeStampUtc).Correspond(ligne.value("TimeStamp", ""))) << ligne.dump();
    // The time differs at each run; once its form is checked it is removed, so whole lines can be
    // compared with fixed objects.
    ligne.erase("TimeStamp");
  }
  return lignes;
}

TValeurJson Json(const std::string& ATexte) { return TValeurJson(test::LireJson(ATexte)); }

std::string Utf8(const TGUID& AId) { return StringVersUtf8(AId.EnTexte()); }

// What `xmllint --xpath AXPath` prints for AFichier (run as a child process).
std::string XPathXmllint(const std::filesystem::path& AFichier, const std::string& AXPath) {
  // The random suffix keeps two runs at the same time from writing to one output file.
  const std::filesystem::path sortie =
      std::filesystem::temp_directory_path() / ("xpath-traceur-" + std::to_string(std::random_device{}()));
  // The expression and the paths stand between single quotes in the shell command, so they must
  // hold none themselves; the XPath texts used here have no quotes.
  const int verdict = std::system(("xmllint --nonet --xpath '" + AXPath + "' '" + AFichier.string() + "' > '" +
                                   sortie.string() + "' 2>/dev/null")
                                      .c_str());
  std::ifstream lu(sortie, std::ios::binary);
  std::string texte((std::istreambuf_iterator<char>(lu)), std::istreambuf_iterator<char>());
  std::filesystem::remove(sortie);
  while (!texte.empty() && (texte.back() == '\n' || texte.back() == '\r')) texte.pop_back();
  // A failed command gives a marker holding its status instead of an empty text, so it cannot be
  // mistaken for an empty node.
  return verdict == 0 ? texte : "<xmllint " + std::to_string(verdict) + ">";
}

class TraceurEvenementsTcp : public ::testing::Test {
 protected:
  // The order matters. The tracer goes first, while the lists it must leave still exist. The
  // channels follow, since they were built on raw pointers to the interlocutors, and those are
  // closed last, newest first.
  void TearDown() override {
    Traceur = nullptr;
    Canaux.clear();
    for (auto it = Interlocuteurs.rbegin(); it != Interlocuteurs.rend(); ++it) (*it)->Fermer();
  }
  // A new settings object over the same path at each call: a second tracer can learn the saved
  // choice only from what the first one wrote to the file.
  IPtr<IPersistanceParametresApplicatif> NouvellePersistance() const {
    return Creer<TPersistanceParametresApplicatif>(Utf8VersString(FichierParametres.string()), nullptr, u"1");
  }
  // The subscriber list is taken from the member when this runs, so a test that wants the tracer
  // on another service's list must replace AbonnesCommunication beforehand. Without an
  // interlocutor, the tracer is left with the login and communication events.
  IPtr<TTraceurEvenementsTcp> CreerTraceur(IPtr<IInterlocuteur> AInterlocuteur = nullptr) {
    return Creer<TTraceurEvenementsTcp>(AbonnesCommunication, std::move(AInterlocuteur), nullptr, Evenements,
                                        Information(KAP_Controleur), nullptr,
                                        Utf8VersString(DossierTrace.string()), NouvellePersistance(), kMasqueTrace);
  }
  // A call on this invoker reaches the subscribers of the list, so a test plays the communication
  // service's part by calling it.
  IPtr<IAbonneCommunication> Communication() { return AbonnesCommunication->InvocateurDe<IAbonneCommunication>(); }
  template <class T>
  T Evenement() {
    return Evenements->GetGestionnaireInvocateurs().GetInvocateur<T>()->Invocateur();
  }
  template <class T>
  int32_t Abonnes() {
    return Evenements->GetGestionnaireInvocateurs().GetInvocateur<T>()->NombreAbonnes();
  }
  // The fixture keeps a reference so that TearDown can close the interlocutor. Without AIdentite
  // the creation record's InfoProtection stays as constructed, which does for the server, whose
  // identity is not checked.
  IPtr<TInterlocuteur> Nouveau(uint32_t ARoles, const char16_t* AIdentite = nullptr) {
    TypeCreationInterlocuteur creation;
    creation.Roles = ARoles;
    if (AIdentite != nullptr) creation.InfoProtection = RefJsonObjectDepuisChaine(AIdentite);
    Interlocuteurs.push_back(Creer<TInterlocuteur>(creation));
    return Interlocuteurs.back();
  }
  // X's end and Y's end, each with its description, then both announce.
  test::TCanalMemoire& Joindre(const IPtr<TInterlocuteur>& X, const IPtr<TInterlocuteur>& Y, const char16_t* AInfoX,
               const char16_t* AInfoY) {
    // The vector holds pointers, so the reference returned below stays valid when later channels
    // make the vector grow; a test can keep several of them and use them in another order.
    Canaux.push_back(std::make_unique<test::TCanalMemoire>(X.Get(), Y.Get()));
    test::TCanalMemoire& canal = *Canaux.back();
    // Both descriptions must be in place before the announcements, because the connection line
    // written on an announcement takes its channel identifier and address from them.
    canal.CoteA->InfoProtection = RefJsonObjectDepuisChaine(AInfoX);
    canal.CoteB->InfoProtection = RefJsonObjectDepuisChaine(AInfoY);
    X->AnnoncerInterlocuteursConnectes(canal.CoteA);
    Y->AnnoncerInterlocuteursConnectes(canal.CoteB);
    return canal;
  }
  // X, joined through ACanal's side A, goes: the removal X's process would
  // send reaches the other side.
  static void Quitter(const IPtr<TInterlocuteur>& X, test::TCanalMemoire& ACanal) {
    // The removal names X as the one leaving, the target and the origin, with a route of one step
    // through X and an empty closing step. X itself stays open; TearDown closes it later.
    TypeInfoInterlocuteurConnectePortable info;
    info.Identifiant = X->GetIdentifiant();
    info.IdCible = X->GetIdentifiant();
    info.IdInterlocuteurOrig = X->GetIdentifiant();
    info.Roles = X->GetRoles();
    TypeInfoEtapeItineraire etape;
    etape.EstInterlocuteur = true;
    etape.IDInterlocuteur = X->GetIdentifiant();
    info.InfoItineraire = {etape, TypeInfoEtapeItineraire{}};
    // Injecting on side A makes the message come from X's end. The flag is what makes the list one
    // of departures rather than arrivals.
    ACanal.CoteA->Injecter(X->GetIdentifiant(), kIdVoisinInterlocuteurs, 0, kFlagsListeRetraits,
                           TypeInfoInterlocuteursConnectesPortableEtDeclarant::Create(X->GetIdentifiant(), {info})
                               .Serialiser());
  }

  // Members are initialised in the order of their declaration, so the folder must come before the
  // two paths built from it.
  TDossierTemporaireTest Dossier;
  std::filesystem::path DossierTrace = Dossier.Chemin() / "Journaux" / "EvenementsTCP";
  std::filesystem::path FichierParametres = Dossier.Chemin() / "castellan.xcfg";
  IPtr<IGestionEvenementsLogin> Evenements = Creer<TGestionEvenementsLogin>();
  IPtr<IInvocateurMultipleInterface> AbonnesCommunication =
      TInvocateurMultiple::CreerInvocateur<IAbonneCommunication>(geiAbandonner);
  IPtr<TTraceurEvenementsTcp> Traceur;
  std::vector<IPtr<TInterlocuteur>> Interlocuteurs;
  std::vector<std::unique_ptr<test::TCanalMemoire>> Canaux;
};

// ---- Texts

TEST(EchapperTexteTraceTcp, EveryCharacterThatBreaksALineOrAStringIsEscaped) {
  const struct {
    const char16_t* Texte;
    const char16_t* Attendu;
  } cas[] = {
      {u"poste-1", u"poste-1"},
      {u"a\"b", u"a\\\"b"},
      {u"a\\b", u"a\\\\b"},
      {u"a\r\nb", u"a\\r\\nb"},
      {u"a\tb\x01", u"a\\u0009b\\u0001"},
      {u"a\u2028b\u2029c\u0085", u"a\\u2028b\\u2029c\\u0085"},
      {u"\u00e9t\u00e9 \U0001F600", u"\u00e9t\u00e9 \U0001F600"},
      {u"lone \xD800 x \xDC00", u"lone \\uD800 x \\uDC00"},
  };
  for (const auto& c : cas) EXPECT_EQ(EchapperTexteTraceTcp(c.Texte), c.Attendu) << StringVersUtf8(c.Attendu);
}

// Values a peer sends outside the enumerations are written "???", never used
// to index a table.
TEST(TextesTraceTcp, ValuesOutsideTheirEnumerationAreWrittenAsQuestionMarks) {
  // The value one past the last known one catches a bound that is off by one, and 255 a value far
  // outside.
  EXPECT_EQ(TexteProduitTraceTcp(PQL_KX), u"VELMORA");
  EXPECT_EQ(TexteProduitTraceTcp(static_cast<TypeProduitQuorlane>(PQL_KX + 1)), u"???");
  EXPECT_EQ(TexteProduitTraceTcp(static_cast<TypeProduitQuorlane>(255)), u"???");
  EXPECT_EQ(TexteGenreApplicationTraceTcp(KAP_Client), CodeGenreApplicationQuorlane(KAP_Client));
  // The last valid kind must still have a text: a bound set one too low would pass the two checks
  // below but fail here.
  EXPECT_FALSE(TexteGenreApplicationTraceTcp(KAP_ClientEchangeData).empty());
  EXPECT_EQ(TexteGenreApplicationTraceTcp(static_cast<TypeGenreApplicationQuorlane>(KAP_ClientEchangeData + 1)),
            u"???");
  EXPECT_EQ(TexteGenreApplicationTraceTcp(static_cast<TypeGenreApplicationQuorlane>(255)), u"???");
  EXPECT_EQ(TextePaysTraceTcp(FRANCE), u"FRANCE");
  EXPECT_EQ(TextePaysTraceTcp(USA), u"USA");
  EXPECT_EQ(TextePaysTraceTcp(static_cast<TypePaysDistribution>(USA + 1)), u"???");
  EXPECT_EQ(TextePaysTraceTcp(static_cast<TypePaysDistribution>(255)), u"???");
}

TEST(TextesTraceTcp, StatusTexts) {
  // Both modification statuses share one text, and a refusal reads like a request still pending.
  // DemandeAutomatique + 1 is the first value without a text.
  const struct {
    TypeStatutConnexion Statut;
    const char16_t* Texte;
  } cas[] = {
      {AutoriseModif, u"Connecté en modification"},
      {AutoriseModifRestreinte, u"Connecté en modification"},
      {AutoriseConsult, u"Connecté en consultation"},
      {NonAutorise, u"Connexion en cours"},
      {DemandeInvite, u"Connexion en cours"},
      {DemandeAdmin, u"Connexion en cours"},
      {DemandeModif, u"Connexion en cours"},
      {DemandeAutomatique, u"Connexion en cours"},
      {static_cast<TypeStatutConnexion>(DemandeAutomatique + 1), u"???"},
      {static_cast<TypeStatutConnexion>(200), u"???"},
  };
  // The status is turned into an integer so that the failure message shows its number.
  for (const auto& c : cas) EXPECT_EQ(TexteStatutConnexionTraceTcp(c.Statut), c.Texte) << int(c.Statut);
}

// ---- Lines

// Each login event gives its line, or none; the identification's and the
// login step's lists of failures differ; a null gateway is written "".
TEST_F(TraceurEvenementsTcp, LoginEventsGiveTheirLines) {
  Traceur = CreerTraceur();
  const String canal = kBoutServeur;
  // The first call has a null gateway and the second a real one, so the two lines differ only by
  // IntPasserelle: empty, then kIdB.
  Evenement<TEvenementInitialisationLoginServeur>()(kIdA, TGUID{}, canal);
  Evenement<TEvenementInitialisationLoginServeur>()(kIdA, kIdB, canal);
  // Four results go in and two lines come out: the success and the wrong password. Insufficient
  // rights and a client that is ahead give no line at this step.
  const auto identification = Evenement<TEvenementReponseIdentificationServeur>();
  identification(canal, kIdA, true, 3, 42, u"dupont \"le\"\nretour", RRL_LoginOk);
  identification(canal, kIdA, true, 0, 0, u"", RRL_MotDePasseIncorrect);
  identification(canal, kIdA, true, 0, 0, u"", RRL_DroitsInsuffisants);
  identification(canal, kIdA, true, 0, 0, u"", RRL_ClientEnAvance);
  // An expired token gives a failure line here, but a refused kind of client gives none.
  const auto authentification = Evenement<TEvenementReponseAuthentificationServeur>();
  authentification(canal, kIdA, true, RRL_LoginOk);
  authentification(canal, kIdA, true, RRL_TokenAuthExpire);
  authentification(canal, kIdA, true, RRL_GenreClientNonAutorise);
  // The login step is the other way round for two of the same results: insufficient rights give a
  // line, an expired token gives none.
  const auto login = Evenement<TEvenementReponseLoginServeur>();
  login(kIdA, kIdB, 1, AutoriseConsult, RRL_LoginOk);
  login(kIdA, kIdB, 1, AutoriseModif, RRL_DroitsInsuffisants);
  login(kIdA, kIdB, 1, AutoriseModif, RRL_TokenAuthExpire);
  Evenement<TEvenementAnnulationLoginServeur>()(kIdB);
  Evenement<TEvenementSignalementAbsencePasserelle>()(kIdB);
  Evenement<TEvenementSignalementSessionReloginAbsente>()(kIdA, kIdB);
  // Releasing the tracer writes its deactivation line, so this must come before the files are
  // read.
  Traceur = nullptr;

  const std::string a = Utf8(kIdA);
  const std::string b = Utf8(kIdB);
  // The fifteen events above give eleven lines, since four results are left out; with activation
  // and deactivation that makes thirteen, compared in order.
  const std::vector<TValeurJson> attendues = {
      Json(R"({"Event":"ActivationTrace","Format":3,"Version":"--- )" +
           StringVersUtf8(Information(KAP_Controleur)->NomApplication(4, 2)) + R"( ---"})"),
      Json(R"({"Event":"Initialisationlogin","IdCanal":"CN_1","IntPasserelle":"","IntSrc":")" + a + R"("})"),
      Json(R"({"Event":"Initialisationlogin","IdCanal":"CN_1","IntPasserelle":")" + b + R"(","IntSrc":")" + a +
           R"("})"),
      Json(R"({"Event":"Identification","IntSrc":")" + a +
           R"(","Identite":"dupont \"le\"\nretour","GenreUtilisateur":3,"IdentUtilisateur":42})"),
      Json(R"({"Event":"EchecIdentification","IntSrc":")" + a + R"(","Raison":"Mot de passe incorrect"})"),
      Json(R"({"Event":"Authentification","IntSrc":")" + a + R"("})"),
      Json(R"({"Event":"EchecAuthentification","IntSrc":")" + a +
           R"(","Raison":"Le token authentification est expiré"})"),
      Json(R"({"Event":"Login","IntSrc":")" + a + R"(","IdSession":")" + b +
           R"(","Statut":"Connecté en consultation"})"),
      Json(R"({"Event":"EchecLogin","IntSrc":")" + a + R"(","Raison":"Droits insuffisants"})"),
      Json(R"({"Event":"AnnulationLogin","IdSession":")" + b + R"("})"),
      Json(R"({"Event":"AbsencePasserelle","IdPasserelle":")" + b + R"("})"),
      Json(R"({"Event":"SessionReloginAbsente","IdInterlocuteurLogin":")" + a + R"(","IdSession":")" + b + R"("})"),
      Json(R"({"Event":"DesactivationTrace"})"),
  };
  EXPECT_EQ(EvenementsTrace(DossierTrace), attendues);
}

// A login start whose channel description gives no identifier reaches the
// event's caller; the trace writes nothing for it.
TEST_F(TraceurEvenementsTcp, ALoginStartWithoutChannelIdentifierReachesItsCaller) {
  Traceur = CreerTraceur();
  // The description is valid JSON but has no "id", so no IdCanal can be formed. The exception must
  // come out through the event call to the code that raised it.
  EXPECT_THROW(Evenement<TEvenementInitialisationLoginServeur>()(kIdA, TGUID{}, u"{\"type\":\"tcp\"}"), Exception);
  Traceur = nullptr;
  const std::vector<TValeurJson> lignes = EvenementsTrace(DossierTrace);
  // Two lines, activation and deactivation, show that no half-written line was left by the failed
  // event.
  ASSERT_EQ(lignes.size(), 2u);
  EXPECT_EQ(lignes[1], Json(R"({"Event":"DesactivationTrace"})"));
}

// The interlocutor's trace messages are written as lines when they are JSON
// objects, on one line whatever separators their texts hold; anything else
// is left out.
TEST_F(TraceurEvenementsTcp, InterlocutorTracesAreWrittenOnlyAsJsonObjects) {
  const IPtr<TInterlocuteur> serveur = Nouveau(0x2000);
  Traceur = CreerTraceur(IPtr<IInterlocuteur>(serveur));
  // The tracer subscribed to this interlocutor's list when it was created, so calling the list's
  // invoker hands it trace messages as the interlocutor would.
  const IPtr<IAbonneInterlocuteur> abonnes = serveur->GetAbonnes()->InvocateurDe<IAbonneInterlocuteur>();
  abonnes->SurTrace(u"{\"Event\":\"Com_Trace\",\"Texte\":\"a\u2028b\\nc\"}");
  // The second line of this text is a valid object by itself. The message is judged as a whole, so
  // "Faux" must not reach the trace.
  abonnes->SurTrace(u"pas json\r\n{\"Event\":\"Faux\"}");
  // An array is valid JSON but not an object, so it is left out as well.
  abonnes->SurTrace(u"[1,2]");
  Traceur = nullptr;
  // The three bytes are U+2028 in UTF-8. They must be absent from the raw lines, yet the parsed
  // text below must still hold the character, which proves it was escaped and not dropped.
  for (const auto& fichier : std::filesystem::directory_iterator(DossierTrace))
    for (const std::string& ligne : tests::LignesFichier(fichier.path()))
      EXPECT_EQ(ligne.find("\xE2\x80\xA8"), std::string::npos) << "a raw U+2028 in " << ligne;
  const std::vector<TValeurJson> lignes = EvenementsTrace(DossierTrace);
  ASSERT_EQ(lignes.size(), 3u);
  EXPECT_EQ(lignes[1], Json("{\"Event\":\"Com_Trace\",\"Texte\":\"a\u2028b\\nc\"}"));
}

// The communication service's events, through its subscribers' invoker; the
// tracer leaves every list it joined when it goes.
TEST_F(TraceurEvenementsTcp, CommunicationEventsGiveTheirLinesAndTheTracerLeavesItsLists) {
  Traceur = CreerTraceur();
  // Exactly one subscription to each list is expected; a second would write each event twice.
  EXPECT_EQ(AbonnesCommunication->NombreAbonnes(), 1);
  EXPECT_EQ(Abonnes<TEvenementReponseLoginServeur>(), 1);
  Communication()->TraiterActivation();
  // The line's IdCanal comes from the channel number, 7 giving "CN_7", while the description's own
  // "CN_1" stays inside InfoCanal.
  Communication()->TraiterOuvertureCanal(7, kBoutServeur);
  std::vector<uint8_t> donnees{1, 2};
  // Data received or sent gives no line, and neither does the service's own trace message further
  // down.
  Communication()->TraiterReceptionDonnees(7, donnees);
  Communication()->TraiterEnvoiDonnees(7, 3);
  Communication()->TraiterErreur(7, u"le \"pair\"\na fermé\u2028", 1);
  // A description that is not a JSON object is written as a text.
  Communication()->TraiterOuvertureCanal(8, u"pas \"json\"\n");
  Communication()->TraiterFermetureCanal(7);
  Communication()->TraiterTrace(u"{\"Event\":\"Com_Trace\"}");
  Communication()->TraiterDesactivation();
  Traceur = nullptr;
  // The counts are read after the tracer is released: a subscription left behind would let a later
  // event call an object that is gone.
  EXPECT_EQ(AbonnesCommunication->NombreAbonnes(), 0);
  EXPECT_EQ(Abonnes<TEvenementInitialisationLoginServeur>(), 0);
  EXPECT_EQ(Abonnes<TEvenementReponseIdentificationServeur>(), 0);
  EXPECT_EQ(Abonnes<TEvenementReponseAuthentificationServeur>(), 0);
  EXPECT_EQ(Abonnes<TEvenementReponseLoginServeur>(), 0);
  EXPECT_EQ(Abonnes<TEvenementAnnulationLoginServeur>(), 0);
  EXPECT_EQ(Abonnes<TEvenementSignalementAbsencePasserelle>(), 0);
  EXPECT_EQ(Abonnes<TEvenementSignalementSessionReloginAbsente>(), 0);

  std::vector<TValeurJson> lignes = EvenementsTrace(DossierTrace);
  // Nine calls, three of them without a line, give six lines; activation and deactivation make
  // eight. Those two are then removed so that the rest compares with the six expected objects.
  ASSERT_EQ(lignes.size(), 8u);
  lignes.erase(lignes.begin());
  lignes.pop_back();
  const std::vector<TValeurJson> attendues = {
      Json(R"({"Event":"ActivationComm"})"),
      Json(R"({"Event":"OuvertureCanalComm","IdCanal":"CN_7","InfoCanal":{"type":"tcp","role":"server",
               "remoteaddress":"127.0.0.1:50001","id":"CN_1"}})"),
      Json(R"({"Event":"ErreurComm","Gravite":1,"IdCanal":"CN_7","Message":"le \"pair\"\na fermé\u2028"})"),
      Json(R"({"Event":"OuvertureCanalComm","IdCanal":"CN_8","InfoCanal":"pas \"json\"\n"})"),
      Json(R"({"Event":"FermetureCanalComm","IdCanal":"CN_7"})"),
      Json(R"({"Event":"DesactivationComm"})"),
  };
  EXPECT_EQ(lignes, attendues);
}

// Deactivating writes one line and then nothing; each switch saves the
// choice, which the next tracer restores (its activation line, then one
// deactivation line).
TEST_F(TraceurEvenementsTcp, TheChoiceIsSavedAndRestored) {
  Traceur = CreerTraceur();
  // No settings file exists yet, so with no saved choice the tracer starts active.
  EXPECT_TRUE(Traceur->GetActif());
  Traceur->Desactiver();
  EXPECT_FALSE(Traceur->GetActif());
  // The second call finds the trace already off and must add no line.
  Traceur->Desactiver();
  Communication()->TraiterActivation();
  Evenement<TEvenementAnnulationLoginServeur>()(kIdB);
  // Neither way of writing gets through while the trace is off, whether or not its name mentions
  // the state; N = 1 and N = 2 must be missing from the lines read below.
  Traceur->EcrireFormat(u"{\"Event\":\"Autre\",\"N\":%d}", 1);
  Traceur->EcrireFormatSiActif(u"{\"Event\":\"Autre\",\"N\":%d}", 2);
  EXPECT_EQ(XPathXmllint(FichierParametres, "string(/ROOT/Journaux/TracesConnexionsTCP)"), "false");
  Traceur->Activer();
  // This is the one formatted line expected in the files, as it falls between Activer and the next
  // Desactiver.
  Traceur->EcrireFormatSiActif(u"{\"Event\":\"Autre\",\"N\":%d}", 3);
  EXPECT_EQ(XPathXmllint(FichierParametres, "string(/ROOT/Journaux/TracesConnexionsTCP)"), "true");
  Traceur->Desactiver();
  // A count of 1 after three saved switches shows that the node is replaced and not added again.
  EXPECT_EQ(XPathXmllint(FichierParametres, "count(/ROOT/Journaux/TracesConnexionsTCP)"), "1");
  EXPECT_EQ(XPathXmllint(FichierParametres, "string(/ROOT/Journaux/TracesConnexionsTCP)"), "false");
  Traceur = nullptr;

  const std::vector<TValeurJson> avant = EvenementsTrace(DossierTrace);
  // On, off, on, N = 3, off. Releasing a tracer that is already off adds nothing, otherwise there
  // would be a sixth line.
  ASSERT_EQ(avant.size(), 5u);
  EXPECT_EQ(avant[0].value("Event", ""), "ActivationTrace");
  EXPECT_EQ(avant[1], Json(R"({"Event":"DesactivationTrace"})"));
  EXPECT_EQ(avant[2].value("Event", ""), "ActivationTrace");
  EXPECT_EQ(avant[3], Json(R"({"Event":"Autre","N":3})"));
  EXPECT_EQ(avant[4], Json(R"({"Event":"DesactivationTrace"})"));

  // The folder is emptied so that the lines read next belong to the second tracer alone; the
  // settings file lies outside it and keeps "false".
  std::filesystem::remove_all(DossierTrace);
  Traceur = CreerTraceur();
  EXPECT_FALSE(Traceur->GetActif());
  Evenement<TEvenementAnnulationLoginServeur>()(kIdB);
  Traceur = nullptr;
  const std::vector<TValeurJson> apres = EvenementsTrace(DossierTrace);
  // Both lines come from the construction: it writes the activation, reads the saved "false" and
  // switches off. The event and the release that follow add none.
  ASSERT_EQ(apres.size(), 2u);
  EXPECT_EQ(apres[0].value("Event", ""), "ActivationTrace");
  EXPECT_EQ(apres[1], Json(R"({"Event":"DesactivationTrace"})"));
}

// An interlocutor joined over a channel: its connection line with its host
// description, its disconnection; one outside the kind mask is neither
// traced nor counted; a channel without address gives no connection line.
TEST_F(TraceurEvenementsTcp, InterlocutorsAreTracedByTheirKind) {
  const IPtr<TInterlocuteur> serveur = Nouveau(0x2000);
  Traceur = CreerTraceur(IPtr<IInterlocuteur>(serveur));
  // Role 0x8 is outside the mask 16, so neither the arrival nor the departure of this interlocutor
  // may show, even though its identity and its channel are complete.
  const IPtr<TInterlocuteur> autre = Nouveau(0x8, kIdentiteClient);
  test::TCanalMemoire& canalAutre = Joindre(autre, serveur, kBoutClient, kBoutServeur);
  const IPtr<TInterlocuteur> client = Nouveau(0x10, kIdentiteClient);
  test::TCanalMemoire& canalClient = Joindre(client, serveur, kBoutClient, kBoutServeur);
  const IPtr<TInterlocuteur> sansAdresse = Nouveau(0x10, kIdentiteClient);
  test::TCanalMemoire& canalSansAdresse = Joindre(sansAdresse, serveur, kBoutClient, kBoutServeurSansAdresse);
  // The departures run in another order than the arrivals. The first is untraced; the second
  // lowers the count from 2 to 1, which shows that an interlocutor without address is counted
  // though it has no connection line; the third lowers it to 0.
  Quitter(autre, canalAutre);
  Quitter(sansAdresse, canalSansAdresse);
  Quitter(client, canalClient);
  Traceur = nullptr;

  std::vector<TValeurJson> lignes = EvenementsTrace(DossierTrace);
  std::vector<TValeurJson> connexions;
  std::vector<TValeurJson> deconnexions;
  for (const TValeurJson& ligne : lignes) {
    if (ligne.value("Event", "") == "ConnexionInterlocuteur") connexions.push_back(ligne);
    if (ligne.value("Event", "") == "DeconnexionInterlocuteur") deconnexions.push_back(ligne);
  }
  ASSERT_EQ(connexions.size(), 1u);
  // The process number 321 becomes the text "321", and the 32 digits of the identity become an
  // identifier in its usual text form. The command line "client -SAV /maj" gives ";MAJ;SAV;": both
  // option marks are accepted, case is raised and the order is not that of the command line. The
  // count is 1 because the untraced interlocutor joined earlier is left out.
  const TValeurJson attendue = Json(
      (R"({"Event":"ConnexionInterlocuteur","IdCanal":"CN_1","IntPasserelle":"","IntOrig":")" +
       Utf8(client->GetIdentifiant()) +
       R"(","AdresseIp":"127.0.0.1","NomPoste":"poste7.exemple.fr","IdBlacklistage":")" +
       Utf8(TGUID::DepuisOctets({0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD,
                                 0xEE, 0xFF})) +
       R"(","processID":"321","produit":"VELMORA","application":")" +
       StringVersUtf8(CodeGenreApplicationQuorlane(KAP_Client)) +
       R"(","distribution":"FRANCE","version":"2025.8.1","Os":"Version=6.1.0","Options":";MAJ;SAV;",
           "NbInterlocuteurs":1})"));
  EXPECT_EQ(connexions[0], attendue);
  // The traced ones only, each counted among the traced ones still there.
  const std::vector<TValeurJson> attendues = {
      Json(R"({"Event":"DeconnexionInterlocuteur","IntOrig":")" + Utf8(sansAdresse->GetIdentifiant()) +
           R"(","NbInterlocuteurs":1})"),
      Json(R"({"Event":"DeconnexionInterlocuteur","IntOrig":")" + Utf8(client->GetIdentifiant()) +
           R"(","NbInterlocuteurs":0})"),
  };
  EXPECT_EQ(deconnexions, attendues);
}

// A peer whose identity record holds quotes, backslashes, CR, LF, U+2028
// and a tab still gives one JSON object a line, with its texts intact.
TEST_F(TraceurEvenementsTcp, AHostileIdentityRecordGivesOneObjectPerLine) {
  const IPtr<TInterlocuteur> serveur = Nouveau(0x2000);
  Traceur = CreerTraceur(IPtr<IInterlocuteur>(serveur));
  const IPtr<TInterlocuteur> client = Nouveau(0x10, kIdentiteHostile);
  Joindre(client, serveur, kBoutClient, kBoutServeur);
  Traceur = nullptr;
  for (const auto& fichier : std::filesystem::directory_iterator(DossierTrace))
    for (const std::string& ligne : tests::LignesFichier(fichier.path()))
      EXPECT_EQ(ligne.find("\xE2\x80\xA8"), std::string::npos) << "a raw U+2028 in " << ligne;
  const std::vector<TValeurJson> lignes = EvenementsTrace(DossierTrace);
  // The line is looked up by its event, as its place among the others is not what is tested; the
  // check below must pass before the iterator is followed.
  const auto connexion = std::find_if(lignes.begin(), lignes.end(), [](const TValeurJson& ALigne) {
    return ALigne.value("Event", "") == "ConnexionInterlocuteur";
  });
  ASSERT_NE(connexion, lignes.end());
  // The expected texts come from parsing the same record, so they are compared after decoding,
  // with their quotes, line breaks and separators in place.
  const IPtr<IRefJsonObject> identite = RefJsonObjectDepuisChaine(kIdentiteHostile);
  const TValeurJson& source = *identite->GetJsonObject();
  EXPECT_EQ(connexion->value("NomPoste", ""), source.value("Poste", ""));
  EXPECT_EQ(connexion->value("Os", ""), source.value("InformationsOS", ""));
  EXPECT_EQ(connexion->value("processID", ""), source.value("ProcessID", ""));
  // The system text holds a closing brace, a line break and the start of an object with key "a".
  // Unescaped, it would end this object and open another.
  EXPECT_FALSE(connexion->contains("a"));
  // The host name likewise holds the text of a second "Event" key with value "x"; the real event
  // must still be the one read.
  EXPECT_EQ(connexion->value("Event", ""), "ConnexionInterlocuteur");
}

// ---- A real TCP connection of a client interlocutor in another process

// The server's port, and the file whose creation tells the client to go.
constexpr char kVariablePortTraceur[] = "QL_TEST_PORT_TRACEUR_TCP";
constexpr char kVariableFinTraceur[] = "QL_TEST_FIN_TRACEUR_TCP";
const std::vector<uint8_t> kCleCanalTraceur = {0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A};

// A communicant behind its connector and the interlocutor over it.
std::unique_ptr<test::TExtremiteInterlocuteur> Extremite(IPtr<TQLClientServeur> ACommunicant, uint32_t ARoles) {
  // Both processes build their end here, with the same connector type, factory and channel key;
  // only the communicant and the roles differ. Changing one of these shared values changes it on
  // both sides.
  return std::make_unique<test::TExtremiteInterlocuteur>(
      Creer<TConnecteurVclCS>(std::move(ACommunicant), test::AttenteProcessusInterlocuteurs(),
                              Creer<TFabriqueInvocateursInterlocuteurs>(
                                  kTypeClientControleur, test::AttenteProcessusInterlocuteurs(), nullptr)),
      ARoles, kCleCanalTraceur);
}

// The client process: an interlocutor of the traced kind whose identity
// record is hostile, connected over TCP to the parent's server until the
// parent creates the end file.
TEST(TraceurEvenementsTcpRole, DISABLED_RoleClient) {
  // The prefix DISABLED_ keeps this test out of ordinary runs; the parent starts it by name. The
  // limit ends the child by itself if the parent stops before creating the end file.
  test::LimiterDureeRoleEnfant(60);
  TServicesApplication::Finaliser();
  const char* port = std::getenv(kVariablePortTraceur);
  const char* fin = std::getenv(kVariableFinTraceur);
  // std::stoi on a null pointer would be undefined, so a start without both variables fails here.
  ASSERT_TRUE(port != nullptr && fin != nullptr);
  IPtr<TQLClient> communicant = Creer<TQLClient>(Information(KAP_Client));
  communicant->Client().SetAdresseDistant(u"127.0.0.1");
  communicant->Client().SetPortDistant(static_cast<uint16_t>(std::stoi(port)));
  std::unique_ptr<test::TExtremiteInterlocuteur> client = Extremite(communicant, 0x10);
  // Its own interlocutor, described by the hostile record.
  client->Interlocuteur->Fermer();
  // The endpoint comes with an interlocutor of its own, closed just above. The replacement must be
  // in place before the connector is activated, so that the server meets the hostile record.
  client->Interlocuteur = Creer<TInterlocuteurServiceCommunication>(
      0x10, client->Connecteur, RefJsonObjectDepuisChaine(kIdentiteHostile), false, std::nullopt, nullptr);
  client->Interlocuteur->ActiverConnecteur(true);
  // This first line is the identifier the parent compares with IntOrig; "fin" is the second, sent
  // once the endpoint has been stopped and destroyed.
  test::SignalerAuParent(StringVersUtf8(client->Interlocuteur->GetIdentifiant().EnTexte()));
  ASSERT_TRUE(client->Pomper([&] { return std::filesystem::exists(fin); }, 50));
  client->Arreter();
  client.reset();
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

class TraceurEvenementsTcpReseau : public TraceurEvenementsTcp {
 protected:
  void SetUp() override { TServicesApplication::Finaliser(); }
  // Client is still set only when the test left early. Creating the end file lets the child leave
  // before it is waited for. The tracer then goes before the server, whose connector owns the list
  // it subscribed to.
  void TearDown() override {
    if (Client) {
      std::ofstream(Fin).put('1');
      static_cast<void>(Client->Attendre());
    }
    Traceur = nullptr;
    if (Serveur) Serveur->Arreter();
    Serveur.reset();
    TraceurEvenementsTcp::TearDown();
    TServicesApplication::Finaliser();
  }

  std::unique_ptr<test::TExtremiteInterlocuteur> Serveur;
  std::unique_ptr<platform::TProcessusEnfant> Client;
  std::filesystem::path Fin = Dossier.Chemin() / "fin";
};

// Activation, a channel opened, an error whose message holds a quote and a
// line break, the connection of a client interlocutor of another process
// over TCP on 127.0.0.1, each login event in success and failure, the
// disconnection, the deactivation: every line is one JSON object, in order.
TEST_F(TraceurEvenementsTcpReseau, AScriptedRunOverARealTcpConnection) {
  IPtr<TQLServeurLicences> communicant =
      Creer<TQLServeurLicences>(Information(KAP_Controleur), 0, nullptr, nullptr, nullptr);
  communicant->SetAdresseLocale(u"127.0.0.1");
  Serveur = Extremite(communicant, 0x2000);
  // The tracer must listen to the real service, so its list replaces the fixture's before
  // CreerTraceur runs. Communication() then speaks to that same list, which lets the test add an
  // error among the real events.
  AbonnesCommunication = Serveur->Connecteur->GetService()->GetAbonnes();
  Traceur = CreerTraceur(IPtr<IInterlocuteur>(Serveur->Interlocuteur));
  // Activation comes after the tracer exists, otherwise the "ActivationComm" line expected second
  // would be missed.
  Serveur->Interlocuteur->ActiverConnecteur(true);
  ASSERT_TRUE(communicant->EstActif());

  const std::string port = std::to_string(communicant->GetPort());
  // The port is known now that the server is active. Both variables must be set before the child
  // starts, as it inherits the environment as it stands then.
  TVariableEnvironnementTemporaire variablePort(kVariablePortTraceur, port.c_str());
  TVariableEnvironnementTemporaire variableFin(kVariableFinTraceur, Fin.string().c_str());
  Client = test::LancerRoleEnfant("TraceurEvenementsTcpRole.DISABLED_RoleClient");
  const std::optional<std::string> idClient = test::LigneRoleEnfant(*Client);
  ASSERT_TRUE(idClient);
  const auto connecte = [&] { return Serveur->Interlocuteur->GetInterlocuteursConnectes().size() == 1; };
  // Pomper runs the server's side while waiting, so the connection can complete in this thread.
  // The script goes on only once the client is known, which fixes "ConnexionInterlocuteur" before
  // the events sent by hand.
  ASSERT_TRUE(Serveur->Pomper(connecte, 30));

  ASSERT_FALSE(Serveur->Vus.empty());
  const uint64_t canal = *Serveur->Vus.begin();
  // The error is reported on the real channel's number, with a quote and a line break in its text
  // that the line must carry escaped.
  Communication()->TraiterErreur(canal, u"le pair a dit \"non\"\net ferme", 2);
  const String nomCanal = kBoutServeur;
  const TGUID id = TGUID::DepuisTexte(Utf8VersString(*idClient));
  Evenement<TEvenementInitialisationLoginServeur>()(id, TGUID{}, nomCanal);
  // The success pass comes whole before the failure pass, which gives three success lines and then
  // three failure lines. An unknown login is expected to give a failure line at all three steps.
  for (const TypeResultatReponseLogin resultat : {RRL_LoginOk, RRL_LoginInconnu}) {
    Evenement<TEvenementReponseIdentificationServeur>()(nomCanal, id, true, 1, 7, u"dupont", resultat);
    Evenement<TEvenementReponseAuthentificationServeur>()(nomCanal, id, true, resultat);
    Evenement<TEvenementReponseLoginServeur>()(id, kIdB, 1, AutoriseModif, resultat);
  }
  Evenement<TEvenementAnnulationLoginServeur>()(kIdB);
  Evenement<TEvenementSignalementAbsencePasserelle>()(kIdA);
  Evenement<TEvenementSignalementSessionReloginAbsente>()(id, kIdB);

  // The child sees the file, stops its end and leaves; the server must be pumped meanwhile to
  // notice the departure and write the closing and disconnection lines.
  std::ofstream(Fin).put('1');
  ASSERT_TRUE(Serveur->Pomper([&] { return Serveur->Interlocuteur->GetInterlocuteursConnectes().empty(); }, 30));
  EXPECT_EQ(test::LigneRoleEnfant(*Client), "fin");
  // A zero exit status means that the child's own checks passed too.
  EXPECT_EQ(Client->Attendre(), 0);
  // Emptied here so that TearDown does not signal and wait for the child a second time.
  Client.reset();
  Traceur->Desactiver();
  // Written after the switch off, "Apres" must not appear in the list compared below.
  Traceur->EcrireFormat(u"{\"Event\":\"Apres\",\"N\":%d}", 1);
  Traceur = nullptr;

  const std::vector<TValeurJson> lignes = EvenementsTrace(DossierTrace);
  std::vector<std::string> evenements;
  for (const TValeurJson& ligne : lignes) evenements.push_back(ligne.value("Event", ""));
  // The client's end may reach the server as a reset rather than as a clean
  // close, as the machine's load decides: the error the channel reports then
  // is the network's, not the script's, and comes just before the closing.
  const auto fermeture = std::find(evenements.begin(), evenements.end(), "FermetureCanalComm");
  // The script's own error stands at index 4, so a closing found beyond index 5 cannot have that
  // error just before it. In a normal run the closing is at index 15, and at 16 when the network
  // error came in.
  if (fermeture != evenements.end() && fermeture - evenements.begin() > 5 && *(fermeture - 1) == "ErreurComm")
    evenements.erase(fermeture - 1);
  const std::vector<std::string> attendus = {
      "ActivationTrace",       "ActivationComm",       "OuvertureCanalComm",       "ConnexionInterlocuteur",
      "ErreurComm",            "Initialisationlogin",  "Identification",           "Authentification",
      "Login",                 "EchecIdentification",  "EchecAuthentification",    "EchecLogin",
      "AnnulationLogin",       "AbsencePasserelle",    "SessionReloginAbsente",    "FermetureCanalComm",
      "DeconnexionInterlocuteur", "DesactivationTrace"};
  EXPECT_EQ(evenements, attendus);

  // The first line with the event is returned. For "ErreurComm" that is the script's error, even
  // when the network added one later.
  const auto ligne = [&](const char* AEvenement) -> TValeurJson {
    for (const TValeurJson& l : lignes)
      if (l.value("Event", "") == AEvenement) return l;
    return {};
  };
  const TValeurJson connexion = ligne("ConnexionInterlocuteur");
  EXPECT_EQ(connexion.value("AdresseIp", ""), "127.0.0.1");
  // The default -1 keeps a missing count apart from a real one; it matters for the disconnection
  // below, where 0 is the expected value.
  EXPECT_EQ(connexion.value("NbInterlocuteurs", -1), 1);
  EXPECT_EQ(connexion.value("IntOrig", ""), *idClient);
  // The connection line and the channel opening line must give the same identifier, the one made
  // from the real channel's number.
  EXPECT_EQ(connexion.value("IdCanal", ""), "CN_" + std::to_string(canal));
  EXPECT_EQ(connexion.value("application", ""), StringVersUtf8(CodeGenreApplicationQuorlane(KAP_Client)));
  const IPtr<IRefJsonObject> identite = RefJsonObjectDepuisChaine(kIdentiteHostile);
  EXPECT_EQ(connexion.value("NomPoste", ""), identite->GetJsonObject()->value("Poste", ""));
  EXPECT_EQ(connexion.value("Os", ""), identite->GetJsonObject()->value("InformationsOS", ""));
  EXPECT_EQ(ligne("OuvertureCanalComm").value("IdCanal", ""), "CN_" + std::to_string(canal));
  EXPECT_TRUE(ligne("OuvertureCanalComm")["InfoCanal"].is_object());
  EXPECT_EQ(ligne("ErreurComm").value("Message", ""), "le pair a dit \"non\"\net ferme");
  EXPECT_EQ(ligne("ErreurComm").value("Gravite", -1), 2);
  EXPECT_EQ(ligne("DeconnexionInterlocuteur").value("NbInterlocuteurs", -1), 0);
  EXPECT_EQ(ligne("DeconnexionInterlocuteur").value("IntOrig", ""), *idClient);
}

}  // namespace
}  // namespace ql::test_TraceurEvenementsTcp
