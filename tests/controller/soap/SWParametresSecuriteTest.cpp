// The SOAP port ParametresSecurite served by a real HTTP server on 127.0.0.1
// with the controller's access check, under the hosting console's
// impersonation of real administration sessions of the base's users, over
// the real TCP blacklisting (its channels opened by hand, the system's tick
// clock) and a recording operations journal. Every call is made by
// python3-zeep from the WSDL the server publishes.
#include "controller/soap/SWParametresSecurite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "comm/blacklistage/BlackListageServeurTCP.h"
#include "comm/blacklistage/StockageParametresSecurite.h"
#include "controller/soap/ControleAccesSoapControleur.h"
#include "controller/soap/ServicesSoapControleur.h"
#include "framework/base/Format.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/reseau/AdresseIp.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "framework/valeurs/Horodatage.h"
#include "security/GestionEvenementsLogin.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/commun/RegexDeTest.h"
#include "tests/commun/VerdictJq.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"
#include "tests/controller/soap/ServeurSoapControleurDeTest.h"
#include "tests/web/http/gestion/ServeurHttpGereDeTest.h"

namespace ql::test_SWParametresSecurite {
namespace {

constexpr char kRacine[] = "/kx/administration/controleur";
constexpr char kPort[] = "ParametresSecurite";

// The real blacklisting, whose release of the suspended addresses fails
// while Defaillant is set.
class TBlackListageDeTest : public TBlackListageServeurTCP {
 public:
  using TBlackListageServeurTCP::TBlackListageServeurTCP;
  void EffacerBlacklist() override {
    if (Defaillant) throw Exception(u"moteur en panne");
    TBlackListageServeurTCP::EffacerBlacklist();
  }
  bool Defaillant = false;
};

// The description the TCP server gives a channel from AAdresse.
String NomCanal(StringView AAdresse, int ANumero) {
  return Format(u"{\"type\":\"tcp\",\"role\":\"server\",\"localaddress\":\"127.0.0.1:21200\",\"remoteaddress\":"
                u"\"%s:%d\",\"id\":\"CN_%d\"}",
                String(AAdresse), 50000 + ANumero, ANumero);
}

// A block and its kind, as texts.
using TBloc = std::pair<std::string, std::string>;

// The parameters of AjouterBlocIpBlackListage and SupprimerBlocIpBlackListage.
std::string ParametresBloc(const std::string& ABloc, const std::string& AGenre) {
  return "{\"ABlocIp\":\"" + ABloc + "\",\"AGenre\":\"" + AGenre + "\"}";
}
// The elements of a TBlocsIpBlackListage, in the JSON the client writes.
std::string ElementsBlocs(const std::vector<TBloc>& ABlocs) {
  std::string json;
  for (const auto& [bloc, genre] : ABlocs)
    json += std::string(json.empty() ? "" : ",") + "{\"BlocIp\":\"" + bloc + "\",\"Genre\":\"" + genre + "\"}";
  return "[" + json + "]";
}
std::string ParametresBlocs(const std::vector<TBloc>& ABlocs) {
  return "{\"ABlocsIpBlackListage\":" + ElementsBlocs(ABlocs) + "}";
}
std::string Retour(const std::string& AJson) { return "{\"retour\":" + AJson + "}"; }
std::string Faute(const std::string& AMessage) { return "{\"faute\":\"" + AMessage + "\"}"; }
const std::string kRien = Retour("null");

class SWParametresSecurite : public ::testing::Test {
 protected:
  SWParametresSecurite() {

    TParametresBlackListageServeurTCP parametres;
    parametres.GestionEvenementsLogin = Creer<TGestionEvenementsLogin>();
    Blacklistage = Creer<TBlackListageDeTest>(std::move(parametres));
    Blacklistage->AbonnerServiceCommunication(ListeCanaux);
    Extensions.AjouterExtension(IBlackListageServeurTCP::IID, Blacklistage);
    Extensions.AjouterExtension(IAdminJournalEvenement::IID, Journal);
    RecenserServicesSoap(Services, {kEspaceDeNomsServicesSoap, kPrefixeActionSoapServices,
                                    kOptionsInvocationServicesSoap},
                         Extensions, ComposantsSoap);
    const test::TypePortServiDeTest ports[] = {{u"ParametresSecurite", ISWParametresSecurite::IID}};
    FServeur = test::DemarrerServeurSoapControleurPorts(
        FBanc, FAiguilleur, Sessions, ports,
        Creer<TControleAccesSoapControleur>(Sessions.Gestion, IPtr<IGestionBaseUtilisateurs>(Sessions.GestionBase),
                                            kPrefixeActionSoapServices),
        Utf8VersString(kRacine));
  }
  ~SWParametresSecurite() override {
    FServeur->Fermer();
    FServeur = nullptr;
    LibererServicesSoap(Services, ComposantsSoap);
  }

  // The answers of the calls, in order.
  std::vector<std::string> Appeler(const std::vector<test::TAppelZeep>& AAppels) {
    if (!Zeep)
      Zeep = std::make_unique<test::TClientZeepControleurDeTest>(
          FBanc.Url(std::string(kRacine) + "/ParametresSecurite.wsdl"));
    return test::AppelerParZeep({{kPort, Zeep.get()}}, SessionsZeep, AAppels);
  }
  // One call under the super administrator's session.
  static test::TAppelZeep Super_(std::string AOperation, std::string AParametres = "{}", std::string AChamp = {}) {
    return {kPort, std::move(AOperation), std::move(AParametres), "super", std::move(AChamp)};
  }
  static test::TAppelZeep LireBlocs() { return Super_("GetParametres", "{}", "BlocsIpBlackListage"); }

  // Every setting of the blacklisting.
  struct TReglagesLus {
    int32_t Niveau = 0;
    bool Filtrage = false;
    bool Interdiction = false;
    TypeParametreInterdictionApplication Masque;
    TypeBlocsIpBlacklistage Blocs;
  };
  TReglagesLus Lire() {
    TReglagesLus lus;
    Blacklistage->LireParametresSecurite(lus.Niveau, lus.Filtrage, lus.Interdiction, lus.Masque, lus.Blocs);
    return lus;
  }
  // Its blocks, "kind block" kind by kind.
  std::vector<std::string> BlocsStockes() {
    const TReglagesLus lus = Lire();
    std::vector<std::string> textes;
    for (size_t genre = 0; genre < kNombreParametresSecurite; ++genre)
      for (const TypeBlocIp& bloc : lus.Blocs[static_cast<TypeParametreSecuriteClientServeur>(genre)])
        textes.push_back(std::to_string(genre) + " " + StringVersUtf8(BlocIpEnChaine(bloc)));
    return textes;
  }
  // The level, options, mask and modes, in one text.
  std::string Reglages() {
    const TReglagesLus lus = Lire();
    return std::to_string(lus.Niveau) + " " + std::to_string(lus.Filtrage) + std::to_string(lus.Interdiction) + " " +
           std::to_string(lus.Masque.FValeur) + " " + std::to_string(Blacklistage->GetModePasDeBlacklistage()) +
           std::to_string(Blacklistage->GetModeBlackListageMachine());
  }
  IPtr<IAbonneCommunication> Canal() { return ListeCanaux->InvocateurDe<IAbonneCommunication>(); }

  test::TSessionsControleurDeTest Sessions;
  const std::map<std::string, std::string> SessionsZeep = test::SessionsAdministrateursZeep(Sessions);
  IPtr<IInvocateurMultipleInterface> ListeCanaux =
      TInvocateurMultiple::CreerInvocateur<IAbonneCommunication>(geiAbandonner);
  IPtr<TBlackListageDeTest> Blacklistage;
  const IPtr<test::TJournalOperationsDeTest> Journal = Creer<test::TJournalOperationsDeTest>();
  test::TBancServeurHttpGere FBanc;
  TDictionnaireExtensions Extensions;
  // The components of the services this fixture registers.
  TComposantsServicesSoap ComposantsSoap;
  const std::vector<TypeServiceSoapControleur> Services{
      test::ServiceSoapAvecClasse<ISWParametresSecurite, TSWParametresSecurite>(u"ParametresSecurite")};
  TAiguilleurHttp FAiguilleur;
  IPtr<TServeurConnexionHttp> FServeur;
  // The port's client, started by the first call.
  std::unique_ptr<test::TClientZeepControleurDeTest> Zeep;
};

const std::string kControlee = "GSCS_AdresseControlee";
const std::string kPrivilegiee = "GSCS_AdressePrivilegiee";
const std::string kInterdite = "GSCS_AdresseInterdite";
const std::string kEchangeData = "GSCS_AdresseClientEchangeData";

// A block joins the blocks it touches, a cut leaves the blocks covering the
// rest, and a text that is no block fails with its own quoted text before
// anything changes; the other kinds keep their blocks.
TEST_F(SWParametresSecurite, BlocksMergeAndCutAsRangesAndAMalformedOneChangesNothing) {
  struct TCas {
    test::TAppelZeep Appel;
    std::string Attendu;
  };
  const std::vector<TBloc> coupe = {{"10.0.0.0/26", kControlee}, {"10.0.0.128/25", kControlee},
                                    {"192.168.0.0/16", kInterdite}};
  const std::vector<TCas> cas = {
      {Super_("AjouterBlocIpBlackListage", ParametresBloc("192.168.0.0/16", kInterdite)), kRien},
      {Super_("AjouterBlocIpBlackListage", ParametresBloc("10.0.0.0/25", kControlee)), kRien},
      {Super_("AjouterBlocIpBlackListage", ParametresBloc("10.0.0.128/25", kControlee)), kRien},
      {LireBlocs(), Retour(ElementsBlocs({{"10.0.0.0/24", kControlee}, {"192.168.0.0/16", kInterdite}}))},
      {Super_("SupprimerBlocIpBlackListage", ParametresBloc("10.0.0.64/26", kControlee)), kRien},
      {LireBlocs(), Retour(ElementsBlocs(coupe))},
      {Super_("AjouterBlocIpBlackListage", ParametresBloc("10.0.0.1", kControlee)),
       Faute("\\\"10.0.0.1\\\" n'est pas un bloc d'adresses IP valide.")},
      {Super_("AjouterBlocIpBlackListage", ParametresBloc("10.0.0.0/33", kControlee)),
       Faute("\\\"10.0.0.0/33\\\" n'est pas un bloc d'adresses IP valide.")},
      {Super_("SupprimerBlocIpBlackListage", ParametresBloc("10.0.0.64/2a", kControlee)),
       Faute("\\\"10.0.0.64/2a\\\" n'est pas un bloc d'adresses IP valide.")},
      {Super_("AjouterBlocIpBlackListage", ParametresBloc("", kControlee)),
       Faute("\\\"\\\" n'est pas un bloc d'adresses IP valide.")},
      {LireBlocs(), Retour(ElementsBlocs(coupe))},
      // A cut that meets nothing, and a block inside one held, change
      // nothing; an IPv6 block goes beside the IPv4 ones of its kind.
      {Super_("SupprimerBlocIpBlackListage", ParametresBloc("172.16.0.0/12", kControlee)), kRien},
      {Super_("AjouterBlocIpBlackListage", ParametresBloc("10.0.0.130/31", kControlee)), kRien},
      {Super_("AjouterBlocIpBlackListage", ParametresBloc("2001:db8::/32", kControlee)), kRien},
      {LireBlocs(), Retour(ElementsBlocs({{"10.0.0.0/26", kControlee},
                                          {"10.0.0.128/25", kControlee},
                                          {"2001:db8::/32", kControlee},
                                          {"192.168.0.0/16", kInterdite}}))},
  };
  std::vector<test::TAppelZeep> appels;
  for (const TCas& c : cas) appels.push_back(c.Appel);
  const std::vector<std::string> reponses = Appeler(appels);
  ASSERT_EQ(reponses.size(), cas.size());
  for (size_t i = 0; i < cas.size(); ++i)
    EXPECT_EQ(reponses[i], cas[i].Attendu) << i << " " << cas[i].Appel.Operation << " " << cas[i].Appel.Parametres;
  EXPECT_EQ(BlocsStockes(),
            (std::vector<std::string>{"0 10.0.0.0/26", "0 10.0.0.128/25", "0 2001:db8::/32", "2 192.168.0.0/16"}));
}

// The whole list replaces every kind's: a block given twice is stored once,
// the kinds come back in their order whatever the order given, an empty
// list clears every kind, and a list with one malformed block, or more
// blocks than the stored settings hold, is refused whole.
TEST_F(SWParametresSecurite, TheWholeListReplacesEveryKindOrIsRefusedWhole) {
  const std::vector<TBloc> liste = {{"192.168.1.0/24", kInterdite},
                                    {"2001:db8::1/128", kEchangeData},
                                    {"192.168.1.0/24", kInterdite},
                                    {"10.1.0.0/16", kPrivilegiee},
                                    {"192.168.3.0/24", kInterdite},
                                    {"10.200.0.0/16", kControlee}};
  const std::string stockee = Retour(ElementsBlocs({{"10.200.0.0/16", kControlee},
                                                    {"10.1.0.0/16", kPrivilegiee},
                                                    {"192.168.1.0/24", kInterdite},
                                                    {"192.168.3.0/24", kInterdite},
                                                    {"2001:db8::1/128", kEchangeData}}));
  std::vector<TBloc> malforme = liste;
  malforme.insert(malforme.begin() + 2, {"192.168.1.0/24/8", kInterdite});
  // More ranges than the stored settings hold: every other address of a
  // /19, each a range of its own.
  std::vector<TBloc> tropLongue;
  for (int i = 0; i <= kNombreMaxPlagesParametresSecurite; ++i)
    tropLongue.push_back(
        {"10.9." + std::to_string(2 * i / 256) + "." + std::to_string(2 * i % 256) + "/32", kControlee});

  const std::vector<std::string> reponses =
      Appeler({Super_("SetBlocsIpBlackListage", ParametresBlocs(liste)), LireBlocs(),
               Super_("SetBlocsIpBlackListage", ParametresBlocs(malforme)),
               Super_("SetBlocsIpBlackListage", ParametresBlocs(tropLongue)), LireBlocs()});
  ASSERT_EQ(reponses.size(), 5u);
  EXPECT_EQ(reponses[0], kRien);
  EXPECT_EQ(reponses[1], stockee);
  EXPECT_EQ(reponses[2], Faute("\\\"192.168.1.0/24/8\\\" n'est pas un bloc d'adresses IP valide."));
  EXPECT_EQ(reponses[3], Faute("Les listes d'adresses IP des paramètres de sécurité sont trop longues."));
  EXPECT_EQ(reponses[4], stockee);
  EXPECT_EQ(BlocsStockes(), (std::vector<std::string>{"0 10.200.0.0/16", "1 10.1.0.0/16", "2 192.168.1.0/24",
                                                      "2 192.168.3.0/24", "8 2001:db8::1/128"}));

  const std::vector<std::string> vide =
      Appeler({Super_("SetBlocsIpBlackListage", ParametresBlocs({})), LireBlocs()});
  ASSERT_EQ(vide.size(), 2u);
  EXPECT_EQ(vide[0], kRien);
  EXPECT_EQ(vide[1], kRien);
  EXPECT_TRUE(BlocsStockes().empty());
}

// The level, the options, the mask and the modes are handed over as they
// are and read back, by their own operations and in GetParametres.
TEST_F(SWParametresSecurite, SettingsAreHandedOverAndReadBack) {
  const std::vector<std::string> reponses = Appeler({
      Super_("SetNiveauSecurite", "{\"ANiveauSecurite\":2}"),
      Super_("SetOptionsSecurite", "{\"AFiltrageDesApplications\":true,\"AGererParInterdiction\":false}"),
      Super_("SetInterdictionApplication", "{\"AInterdictionApplication\":4294967295}"),
      Super_("SetModePasDeBlackListage", "{\"AValeur\":true}"),
      Super_("SetModeBlackListageMachine", "{\"AValeur\":false}"),
      Super_("GetNiveauSecurite"),
      Super_("GetModePasDeBlackListage"),
      Super_("GetModeBlackListageMachine"),
      Super_("GetParametres"),
      // A level outside 1 to 4 is handed over unchanged.
      Super_("SetNiveauSecurite", "{\"ANiveauSecurite\":9}"),
      Super_("GetNiveauSecurite"),
  });
  ASSERT_EQ(reponses.size(), 11u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(reponses[i], kRien) << i;
  EXPECT_EQ(reponses[5], Retour("2"));
  EXPECT_EQ(reponses[6], Retour("true"));
  EXPECT_EQ(reponses[7], Retour("false"));
  EXPECT_EQ(reponses[8], Retour("{\"BlocsIpBlackListage\":null,\"FiltrageDesApplications\":true,"
                                "\"GererParInterdiction\":false,\"InterdictionApplication\":4294967295,"
                                "\"NiveauSecurite\":2}"));
  EXPECT_EQ(reponses[10], Retour("9"));
  EXPECT_EQ(Blacklistage->GetNiveauSecurite(), 9);
  EXPECT_TRUE(Blacklistage->GetModePasDeBlacklistage());
  EXPECT_FALSE(Blacklistage->GetModeBlackListageMachine());
}

// The workstations in the component's order, an IPv6 one in compressed
// form, each with the instant of its last event (in a zone three hours east
// of UTC: the offset must carry it); the saturation dates as date-time
// numbers.
TEST_F(SWParametresSecurite, WorkstationsAndSaturationDatesAreRead) {
  const tests::TFuseauTemporaire fuseau("<+03>-3");
  Canal()->TraiterOuvertureCanal(1, NomCanal(u"[2001:db8::1]", 1));
  Canal()->TraiterOuvertureCanal(2, NomCanal(u"10.0.0.5", 2));
  const std::vector<TypeIPPosteConnecte> postes = Blacklistage->ListeIPPostesConnectes();
  ASSERT_EQ(postes.size(), 2u);
  const TDateTime premiere = EncoderDate(2026, 12, 15) + EncoderHeure(8, 5, 3, 0);
  const TDateTime seconde = EncoderDate(2026, 12, 16) + EncoderHeure(17, 0, 59, 0);
  Blacklistage->LimitationDemandeDePresence().AjouterEvenementLimitation(premiere);
  Blacklistage->LimitationDemandeDePresence().AjouterEvenementLimitation(seconde);

  const std::vector<std::string> reponses =
      Appeler({Super_("GetListePostesConnectes"), Super_("GetDatesSaturation")});
  ASSERT_EQ(reponses.size(), 2u);
  const test::TRegexDeTest poste(
      "\\{\"DateDernierEvenement\":\"([^\"]*)\",\"EnBlackListe\":(true|false),\"IP\":\"([^\"]*)\","
      "\"IdentifiantMachine\":[^,]*,\"NombreSuspension\":(\\d+),\"PointBlackList\":(\\d+)\\}");
  const std::vector<std::vector<std::string>> trouves = poste.Occurrences(reponses[0]);
  ASSERT_EQ(trouves.size(), postes.size()) << reponses[0];
  for (size_t i = 0; i < postes.size(); ++i) {
    SCOPED_TRACE(reponses[0]);
    EXPECT_EQ(trouves[i][3], StringVersUtf8(AdresseIpEnChaine(postes[i].IP)));
    EXPECT_EQ(trouves[i][2], postes[i].EnBlackListe ? "true" : "false");
    EXPECT_EQ(trouves[i][4], std::to_string(postes[i].NombreSuspension));
    // An instant with its offset, read in UTC: the one of the tick count
    // (to the second the two conversions may be apart).
    const int64_t attendu = DateTimeEnHorodatageUtcMs(TickCountEnDateTime(postes[i].TickcountDernierEvenement, true), true);
    // zeep's UTC text: "YYYY-MM-DDThh:mm:ss[.ffffff]+00:00".
    const std::string instant = trouves[i][1];
    ASSERT_TRUE(instant.size() >= 25 && instant.ends_with("+00:00")) << instant;
    const std::string millisecondes = instant.size() > 25 ? instant.substr(20, 3) : "000";
    const int64_t lu = Iso8601EnHorodatageUtcMs(Utf8VersString(instant.substr(0, 19) + "." + millisecondes + "Z"));
    EXPECT_LE(std::llabs(lu - attendu), 1000) << trouves[i][1];
  }
  EXPECT_NE(reponses[0].find("\"IP\":\"2001:db8::1\""), std::string::npos) << reponses[0];

  // Latest first, as numbers.
  ASSERT_TRUE(reponses[1].starts_with("{\"retour\":[") && reponses[1].ends_with("]}")) << reponses[1];
  const std::string nombres = reponses[1].substr(11, reponses[1].size() - 13);
  const size_t virgule = nombres.find(',');
  ASSERT_NE(virgule, std::string::npos) << reponses[1];
  EXPECT_DOUBLE_EQ(std::stod(nombres.substr(0, virgule)), seconde);
  EXPECT_DOUBLE_EQ(std::stod(nombres.substr(virgule + 1)), premiere);
}

// The release is journalled as history; when the blacklisting fails it is
// answered in the port's words and nothing is journalled.
TEST_F(SWParametresSecurite, ReleasingTheSuspendedAddressesIsJournalledOrFailsInItsOwnWords) {
  std::vector<std::string> reponses = Appeler({Super_("EffacerBlackList")});
  ASSERT_EQ(reponses.size(), 1u);
  EXPECT_EQ(reponses[0], kRien);
  ASSERT_EQ(Journal->Entrees.size(), 1u);
  EXPECT_EQ(Journal->Entrees[0].Ligne(), "HIST,0 Déblocage des IP suspendues");

  Blacklistage->Defaillant = true;
  reponses = Appeler({Super_("EffacerBlackList")});
  ASSERT_EQ(reponses.size(), 1u);
  EXPECT_EQ(reponses[0], Faute("Echec lors du déblocage des IP suspendues (moteur en panne)"));
  EXPECT_EQ(Journal->Entrees.size(), 1u);
}

// Every changing operation under an administrator who is not super
// administrator answers "Droits insuffisants" and changes nothing.
TEST_F(SWParametresSecurite, AnAdministratorWhoIsNotSuperAdministratorChangesNothing) {
  ASSERT_EQ(Appeler({Super_("SetBlocsIpBlackListage", ParametresBlocs({{"10.0.0.0/8", kInterdite}}))}),
            std::vector<std::string>{kRien});
  const std::string avant = Reglages();
  // Values other than the current ones.
  const bool modeAvant = Blacklistage->GetModeBlackListageMachine();
  const TReglagesLus lus = Lire();
  const auto texte = [](bool AValeur) { return std::string(AValeur ? "true" : "false"); };
  const std::vector<test::TAppelZeep> appels = {
      {kPort, "SetModePasDeBlackListage", "{\"AValeur\":true}", "admin", {}},
      {kPort, "SetModeBlackListageMachine", "{\"AValeur\":" + texte(!modeAvant) + "}", "admin", {}},
      {kPort, "SetNiveauSecurite", "{\"ANiveauSecurite\":" + std::to_string(lus.Niveau == 1 ? 2 : 1) + "}", "admin", {}},
      {kPort, "SetOptionsSecurite",
       "{\"AFiltrageDesApplications\":" + texte(!lus.Filtrage) + ",\"AGererParInterdiction\":" + texte(!lus.Interdiction) + "}",
       "admin", {}},
      {kPort, "SetInterdictionApplication", "{\"AInterdictionApplication\":" + std::to_string(lus.Masque.FValeur ^ 7u) + "}",
       "admin", {}},
      {kPort, "AjouterBlocIpBlackListage", ParametresBloc("172.16.0.0/12", kInterdite), "admin", {}},
      {kPort, "SupprimerBlocIpBlackListage", ParametresBloc("10.0.0.0/9", kInterdite), "admin", {}},
      {kPort, "SetBlocsIpBlackListage", ParametresBlocs({}), "admin", {}},
      {kPort, "EffacerBlackList", "{}", "admin", {}},
  };
  const std::vector<std::string> reponses = Appeler(appels);
  ASSERT_EQ(reponses.size(), appels.size());
  for (size_t i = 0; i < appels.size(); ++i)
    EXPECT_EQ(reponses[i], Faute("Droits insuffisants")) << appels[i].Operation;
  EXPECT_EQ(BlocsStockes(), std::vector<std::string>{"2 10.0.0.0/8"});
  EXPECT_EQ(Reglages(), avant);
  EXPECT_TRUE(Journal->Entrees.empty());
}

// The kinds convert by ordinal both ways; an ordinal outside the lists is
// refused in both directions.
TEST(SWParametresSecuriteGenres, KindsConvertByOrdinalAndAnUnknownOneIsRefused) {
  for (size_t ordinal = 0; ordinal < kNombreParametresSecurite; ++ordinal) {
    const auto genre = static_cast<TypeGenreSecuriteClientServeur>(ordinal);
    EXPECT_EQ(static_cast<size_t>(GenreSecuriteEnParametre(genre)), ordinal);
    EXPECT_EQ(ParametreEnGenreSecurite(GenreSecuriteEnParametre(genre)), genre);
  }
  const auto lever = [](auto AAction) {
    try {
      AAction();
    } catch (const Exception& e) {
      return StringVersUtf8(e.Message());
    }
    return std::string();
  };
  EXPECT_EQ(lever([] { (void)GenreSecuriteEnParametre(static_cast<TypeGenreSecuriteClientServeur>(9)); }),
            "Genre de paramètre de sécurité inconnu.");
  EXPECT_EQ(lever([] { (void)ParametreEnGenreSecurite(static_cast<TypeParametreSecuriteClientServeur>(9)); }),
            "Genre de paramètre de sécurité inconnu.");
}

}  // namespace
}  // namespace ql::test_SWParametresSecurite
