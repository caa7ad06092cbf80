#include "comm/blacklistage/BlackListageClientServeur.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "comm/administration/ErreursActivationDesactivationServeur.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/base/Format.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "framework/valeurs/Horodatage.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/commun/LectureHtml.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RegexDeTest.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_BlackListageClientServeur {
namespace {

// The security entries' messages, each checked to be in "SECURITE".
std::vector<String> MessagesSecurite(const test::TJournalOperationsDeTest& AJournal) {
  std::vector<String> messages;
  for (const test::TEntreeJournalOperations& entree : AJournal.Entrees) {
    EXPECT_EQ(entree.Categories, TCategoriesJournal{u"SECURITE"});
    messages.push_back(entree.Message);
  }
  return messages;
}

TAdresseIp Ip(StringView ATexte) {
  return ChaineEnAdresseIp(ATexte);
}

std::vector<TypeBlocIp> Blocs(std::initializer_list<StringView> ATextes) {
  std::vector<TypeBlocIp> blocs;
  for (StringView texte : ATextes) blocs.push_back(ChaineEnBlocIp(texte));
  return blocs;
}

constexpr StringView kConnexion = u"Connexion";
constexpr StringView kIdentification = u"Identification";
constexpr StringView kIdentificationMachine = u"IdentificationMachine";
constexpr StringView kPoste = u"POSTE-1 / alice";

// An engine with the constants of security level 2 in workstation mode, the
// operations journal registered and traces as each test sets them.
class BlackListageClientServeur : public ::testing::Test {
 protected:
  void SetUp() override {
    FTracesAvant = OptionsCommunProduits().ActiverTraceBlacklistage;
    OptionsCommunProduits().ActiverTraceBlacklistage = false;
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(
        IAdminJournalEvenement::IID, IPtr<IAdminJournalEvenement>(Journal));
  }
  void TearDown() override {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IAdminJournalEvenement::IID);
    OptionsCommunProduits().ActiverTraceBlacklistage = FTracesAvant;
  }

  std::unique_ptr<TBlackListageClientServeur> Moteur(StringView ARepertoireJournaux = u"") {
    auto moteur = std::make_unique<TBlackListageClientServeur>(0, 0, ARepertoireJournaux, Horloge);
    moteur->FDelaiDePermanenceDansLaBlackListe = 1860000;
    moteur->FLimiteNombreEnregistrementBlackList = 1000;
    moteur->SetDelaiSortieBlackList(EntiteIP, 119000);
    moteur->SetDelaiSortieBlackList(EntiteMachine, 59000);
    moteur->SetLimiteBlackListage(EntiteMachine, 500);
    moteur->SetLimiteBlackListage(EntiteIP, 5000);
    moteur->SetValeurSortieBlacklistage(EntiteMachine, 300);
    moteur->SetValeurSortieBlacklistage(EntiteIP, 300);
    moteur->DeclarerEvenement(kConnexion, false, true, 1, 0);
    moteur->DeclarerEvenement(kIdentificationMachine, false, true, 0, 1);
    moteur->DeclarerEvenement(kIdentification, true, true, 100, 0);
    return moteur;
  }

  static std::optional<TypeIPPosteConnecte> Ligne(const TBlackListageClientServeur& AMoteur, StringView AIp,
                                                  StringView AIdentifiant = u"") {
    for (const TypeIPPosteConnecte& ligne : AMoteur.ListeIPPostesConnectes()) {
      if (ligne.IP == Ip(AIp) && ligne.IdentifiantMachine == AIdentifiant) return ligne;
    }
    return std::nullopt;
  }

  static bool Autorise(TBlackListageClientServeur& AMoteur, StringView AIp, StringView AIdentifiant,
                       TypeGenreEntiteABlacklister* ANature = nullptr) {
    TypeGenreEntiteABlacklister nature = EntiteIP;
    int64_t delai = 0;
    const bool autorise = AMoteur.AutoriserEvenement(Ip(AIp), AIdentifiant, nature, delai);
    if (ANature != nullptr) *ANature = nature;
    return autorise;
  }

  IPtr<test::THorlogeManuelle> Horloge = Creer<test::THorlogeManuelle>();
  IPtr<test::TJournalOperationsDeTest> Journal = Creer<test::TJournalOperationsDeTest>();

 private:
  bool FTracesAvant = false;
};

TEST_F(BlackListageClientServeur, ConnectionsWithoutIdentificationAreRefusedAtTheIpThreshold) {
  auto moteur = Moteur();
  for (int i = 0; i < 4999; ++i) moteur->EnregistrerResultatEvenement(kConnexion, u"10.0.0.7", u"", true, u"");
  EXPECT_TRUE(Autorise(*moteur, u"10.0.0.7", u""));
  EXPECT_EQ(Ligne(*moteur, u"10.0.0.7")->PointBlackList, 4999u);
  moteur->EnregistrerResultatEvenement(kConnexion, u"10.0.0.7", u"", true, u"");
  TypeGenreEntiteABlacklister nature = EntiteMachine;
  EXPECT_FALSE(Autorise(*moteur, u"10.0.0.7", u"", &nature));
  EXPECT_EQ(nature, EntiteIP);
  EXPECT_EQ(Ligne(*moteur, u"10.0.0.7")->NombreSuspension, 1u);
  // An IPv4-mapped address is the same entity.
  EXPECT_FALSE(Autorise(*moteur, u"::ffff:a00:7", u""));
  EXPECT_TRUE(Autorise(*moteur, u"10.0.0.8", u""));
}

TEST_F(BlackListageClientServeur, FiveFailedIdentificationsBlacklistTheWorkstationNotTheAddress) {
  auto moteur = Moteur();
  for (int i = 0; i < 5; ++i) moteur->EnregistrerResultatEvenement(kIdentification, u"10.0.0.7", kPoste, true, u"r");
  const TypeIPPosteConnecte poste = *Ligne(*moteur, u"10.0.0.7", kPoste);
  EXPECT_EQ(poste.PointBlackList, 500u);
  EXPECT_TRUE(poste.EnBlackListe);
  const TypeIPPosteConnecte ip = *Ligne(*moteur, u"10.0.0.7");
  EXPECT_EQ(ip.PointBlackList, 500u);
  EXPECT_FALSE(ip.EnBlackListe);

  TypeGenreEntiteABlacklister nature = EntiteIP;
  int64_t delai = 0;
  EXPECT_FALSE(moteur->AutoriserEvenement(Ip(u"10.0.0.7"), kPoste, nature, delai));
  EXPECT_EQ(nature, EntiteMachine);
  EXPECT_EQ(delai, 59000);
  EXPECT_TRUE(moteur->AutoriserEvenement(Ip(u"10.0.0.7"), u"", nature, delai));
  EXPECT_EQ(delai, 119000);
  EXPECT_TRUE(Autorise(*moteur, u"10.0.0.7", u"POSTE-2 / bob"));

  // Without workstation mode the identifier is dropped: only the address
  // is counted and checked.
  moteur->FModeBlackListageMachine = false;
  EXPECT_TRUE(Autorise(*moteur, u"10.0.0.7", kPoste));
}

TEST_F(BlackListageClientServeur, ABlacklistedEntityThatKeepsFailingIsNotProlonged) {
  auto moteur = Moteur();
  const int64_t debut = Horloge->Maintenant;
  for (int i = 0; i < 5; ++i) moteur->EnregistrerResultatEvenement(kIdentification, u"10.0.0.7", kPoste, true, u"r");
  Horloge->Maintenant = debut + 30000;
  for (int i = 0; i < 3; ++i) moteur->EnregistrerResultatEvenement(kIdentification, u"10.0.0.7", kPoste, true, u"r");
  const TypeIPPosteConnecte poste = *Ligne(*moteur, u"10.0.0.7", kPoste);
  EXPECT_EQ(poste.PointBlackList, 500u);
  EXPECT_EQ(poste.TickcountDernierEvenement, debut);
  EXPECT_EQ(poste.NombreSuspension, 1u);

  Horloge->Maintenant = debut + 59000;
  EXPECT_FALSE(Autorise(*moteur, u"10.0.0.7", kPoste));
  Horloge->Maintenant = debut + 59001;
  EXPECT_TRUE(Autorise(*moteur, u"10.0.0.7", kPoste));
  const TypeIPPosteConnecte sorti = *Ligne(*moteur, u"10.0.0.7", kPoste);
  EXPECT_FALSE(sorti.EnBlackListe);
  EXPECT_EQ(sorti.PointBlackList, 300u);  // the exit value
  EXPECT_EQ(sorti.TickcountDernierEvenement, debut + 59001);
  // The address had 800 points (8 failures); it gets back the 200 the
  // workstation gave up.
  EXPECT_EQ(Ligne(*moteur, u"10.0.0.7")->PointBlackList, 600u);
}

TEST_F(BlackListageClientServeur, PrivilegedAddressesStayAtZeroPoints) {
  auto moteur = Moteur();
  TypeBlocsIpBlacklistage blocs;
  blocs[ParametreSecurite_AdressePrivilegiee] = Blocs({u"10.1.0.0/16"});
  moteur->SetBlocsIpBlacklistage(blocs);
  for (int i = 0; i < 10; ++i) {
    moteur->EnregistrerResultatEvenement(kIdentification, u"10.1.2.3", kPoste, true, u"r");
    moteur->EnregistrerResultatEvenement(kConnexion, u"10.1.2.3", u"", true, u"r");
  }
  for (const TypeIPPosteConnecte& ligne : moteur->ListeIPPostesConnectes()) {
    EXPECT_EQ(ligne.PointBlackList, 0u);
    EXPECT_FALSE(ligne.EnBlackListe);
  }
  EXPECT_EQ(moteur->ListeIPPostesConnectes().size(), 2u);
  EXPECT_TRUE(Autorise(*moteur, u"10.1.2.3", kPoste));
}

TEST_F(BlackListageClientServeur, AuthorizationModeAcceptsAPrivilegedAddressWithoutItsWorkstation) {
  auto moteur = Moteur();
  // Blacklist the workstation while its address is not yet privileged.
  for (int i = 0; i < 5; ++i) moteur->EnregistrerResultatEvenement(kIdentification, u"10.1.2.3", kPoste, true, u"r");
  TypeBlocsIpBlacklistage blocs;
  blocs[ParametreSecurite_AdressePrivilegiee] = Blocs({u"10.1.2.3/32"});
  blocs[ParametreSecurite_AdresseControlee] = Blocs({u"10.2.0.0/16"});
  moteur->SetBlocsIpBlacklistage(blocs);

  TypeGenreEntiteABlacklister nature = EntiteIP;
  EXPECT_FALSE(Autorise(*moteur, u"10.1.2.3", kPoste, &nature));  // prohibition mode checks the workstation
  EXPECT_EQ(nature, EntiteMachine);
  moteur->FGererParInterdiction = false;
  EXPECT_TRUE(Autorise(*moteur, u"10.1.2.3", kPoste));
  EXPECT_TRUE(Autorise(*moteur, u"10.2.9.9", u""));
  EXPECT_FALSE(Autorise(*moteur, u"10.3.0.1", u"", &nature));  // outside the allowed list
  EXPECT_EQ(nature, EntiteIP);

  // Prohibition mode refuses a forbidden address.
  moteur->FGererParInterdiction = true;
  blocs[ParametreSecurite_AdresseInterdite] = Blocs({u"10.3.0.0/24"});
  moteur->SetBlocsIpBlacklistage(blocs);
  EXPECT_FALSE(Autorise(*moteur, u"10.3.0.1", u""));
  EXPECT_TRUE(Autorise(*moteur, u"10.3.1.1", u""));
}

TEST_F(BlackListageClientServeur, ABonusLargerThanThePointsLeavesZero) {
  auto moteur = Moteur();
  moteur->EnregistrerResultatEvenement(kConnexion, u"10.0.0.7", u"", true, u"");
  moteur->EnregistrerResultatEvenement(kConnexion, u"10.0.0.7", u"", true, u"");
  moteur->DeclarerEvenement(u"CONNEXION", false, true, 1, 5);  // overwrites, case ignored
  moteur->EnregistrerResultatEvenement(kConnexion, u"10.0.0.7", u"", false, u"");
  EXPECT_EQ(Ligne(*moteur, u"10.0.0.7")->PointBlackList, 0u);
  // A success of a new entity creates it at 0 points.
  moteur->EnregistrerResultatEvenement(kIdentificationMachine, u"10.0.0.8", u"", false, u"");
  EXPECT_EQ(Ligne(*moteur, u"10.0.0.8")->PointBlackList, 0u);
  // An unknown event counts nothing; an invalid address raises.
  moteur->EnregistrerResultatEvenement(u"Inconnu", u"10.0.0.9", u"", true, u"");
  EXPECT_FALSE(Ligne(*moteur, u"10.0.0.9"));
  EXPECT_EQ(MessageLeve<EConvertError>(
                [&] { moteur->EnregistrerResultatEvenement(kConnexion, u"10.0.0", u"", true, u""); }),
            u"\"10.0.0\" n'est pas une adresse IP valide.");
}

TEST_F(BlackListageClientServeur, The501stRowRemovesTheOldestAtOnce) {
  TBlackListageClientServeur moteur(0, 0, u"", Horloge);  // constructor defaults: 500 rows
  moteur.SetLimiteBlackListage(EntiteIP, 5000);
  moteur.DeclarerEvenement(kConnexion, false, true, 1, 0);
  for (int i = 0; i < 501; ++i) {
    ++Horloge->Maintenant;
    moteur.EnregistrerResultatEvenement(kConnexion, Format(u"10.0.%d.%d", i / 256, i % 256), u"", true, u"");
  }
  const std::vector<TypeIPPosteConnecte> lignes = moteur.ListeIPPostesConnectes();
  ASSERT_EQ(lignes.size(), 500u);
  EXPECT_EQ(lignes.front().IP, Ip(u"10.0.0.1"));  // 10.0.0.0 went, though only 500 ms old
  EXPECT_EQ(lignes.back().IP, Ip(u"10.0.1.244"));
}

TEST_F(BlackListageClientServeur, ApplicationKindsByAddress) {
  const uint32_t serveurs = 1u << KAP_ServeurDonnees;
  const uint32_t clients = (1u << KAP_Client) | (1u << KAP_ServeurHttp);
  TBlackListageClientServeur moteur(serveurs, clients, u"", Horloge);
  EXPECT_TRUE(moteur.GetServeursFiltrables().Contient(ParametreSecurite_AdresseServeur));
  EXPECT_TRUE(moteur.GetClientsFiltrables().Contient(ParametreSecurite_AdresseServeurHttp));
  TypeBlocsIpBlacklistage blocs;
  blocs[ParametreSecurite_AdresseServeur] = Blocs({u"10.9.0.0/16"});
  moteur.SetBlocsIpBlacklistage(blocs);
  moteur.InterdireApplication(ParametreSecurite_AdresseServeur, ParametreSecurite_AdresseClient);
  EXPECT_EQ(moteur.GetInterdictionApplication().FValeur, 0x8u);

  // Every kind passes with an empty address.
  for (int genre = KAP_Monoposte; genre <= KAP_ClientEchangeData; ++genre) {
    EXPECT_TRUE(moteur.ConnexionClientDuGenreAutorisee(static_cast<TypeGenreApplicationQuorlane>(genre), {}));
  }
  struct TCas {
    TypeGenreApplicationQuorlane Genre;
    StringView Adresse;
    bool Filtrage;
    bool Attendu;
  };
  const TCas cas[] = {
      {KAP_Controleur, u"10.0.0.1", false, false},
      {KAP_Monoposte, u"10.0.0.1", false, false},
      {KAP_Surveillant, u"10.0.0.1", true, false},
      {KAP_AdminServeurDonnees, u"10.0.0.1", true, true},
      {KAP_AdminClientEchangeData, u"10.0.0.1", true, true},
      {KAP_Client, u"10.9.1.1", false, true},          // no filtering
      {KAP_Client, u"10.9.1.1", true, false},          // a client from a server's address
      {KAP_Client, u"10.8.1.1", true, true},
      {KAP_ServeurHttp, u"10.9.1.1", true, true},      // no forbidden pair for it
      {KAP_ServeurDonnees, u"10.8.1.1", true, false},  // a controlled server off its addresses
      {KAP_ServeurDonnees, u"10.9.1.1", true, true},
      {KAP_Relais, u"10.9.1.1", true, true},           // not a controlled kind
  };
  for (const TCas& c : cas) {
    moteur.FFiltrageDesApplications = c.Filtrage;
    EXPECT_EQ(moteur.ConnexionClientDuGenreAutorisee(c.Genre, Ip(c.Adresse)), c.Attendu)
        << int(c.Genre) << " " << StringVersUtf8(c.Adresse) << " " << c.Filtrage;
  }
  moteur.FFiltrageDesApplications = true;
  EXPECT_FALSE(moteur.EstUneIPClientAutorise(Ip(u"10.9.0.1")));
  EXPECT_TRUE(moteur.EstUneIPRelaisAutorise(Ip(u"10.9.0.1")));

  EXPECT_EQ(MessageLeve([&] { TBlackListageClientServeur refuse(1u << KAP_Controleur, 0, u"", Horloge); }),
            u"Genre de paramètre de sécurité inconnu.");
}

TEST_F(BlackListageClientServeur, PreActivationCheckOfAuthorizationMode) {
  auto moteur = Moteur();
  moteur->ControlerParametresAvantMiseEnService();  // prohibition mode: nothing to check
  moteur->FGererParInterdiction = false;
  EXPECT_EQ(MessageLeve<EErreurMiseEnServiceParametresSecuriteIncorrects>(
                [&] { moteur->ControlerParametresAvantMiseEnService(); }),
            u"Aucune adresse n'est autorisée. Vérifier les paramètres de sécurité.");
  TypeBlocsIpBlacklistage blocs;
  blocs[ParametreSecurite_AdressePrivilegiee] = Blocs({u"10.1.0.0/16"});
  moteur->SetBlocsIpBlacklistage(blocs);
  moteur->ControlerParametresAvantMiseEnService();
  EXPECT_FALSE(moteur->EstUneIpAutorise(Ip(u"10.1.0.1")));
  EXPECT_TRUE(moteur->EstUneIpInterdite(Ip(u"10.1.0.1")));  // always, in authorization mode
}

TEST_F(BlackListageClientServeur, PurgeLetsOutCreditsTheAddressAndForgetsQuietRows) {
  auto moteur = Moteur();
  const int64_t debut = Horloge->Maintenant;
  for (int i = 0; i < 5; ++i) moteur->EnregistrerResultatEvenement(kIdentification, u"2001:db8::1", kPoste, true, u"r");
  Horloge->Maintenant = debut + 1000;
  moteur->EnregistrerResultatEvenement(kConnexion, u"10.0.0.5", u"", true, u"");

  Horloge->Maintenant = debut + 59001;
  moteur->PurgerBlackList();
  const TypeIPPosteConnecte poste = *Ligne(*moteur, u"2001:db8::1", kPoste);
  EXPECT_FALSE(poste.EnBlackListe);
  EXPECT_EQ(poste.PointBlackList, 300u);
  EXPECT_EQ(poste.TickcountDernierEvenement, debut);  // the purge keeps the tick
  EXPECT_EQ(Ligne(*moteur, u"2001:db8::1")->PointBlackList, 300u);  // 500 - (500 - 300)

  // Rows quiet for longer than the retention time are forgotten; a
  // workstation row takes its points back from its address.
  Horloge->Maintenant = debut + 1860001;
  moteur->PurgerBlackList();
  EXPECT_FALSE(Ligne(*moteur, u"2001:db8::1", kPoste));
  EXPECT_FALSE(Ligne(*moteur, u"2001:db8::1"));
  EXPECT_TRUE(Ligne(*moteur, u"10.0.0.5"));
  Horloge->Maintenant = debut + 1861001;
  moteur->PurgerBlackList();
  EXPECT_TRUE(moteur->ListeIPPostesConnectes().empty());

  EXPECT_EQ(MessagesSecurite(*Journal),
            (std::vector<String>{
                u"Blacklistage - r (ceci concerne la session POSTE-1 / alice à l'adresse IP 2001:db8::1)",
                u"Déblacklistage - Purge de la blacklist (ceci concerne la session POSTE-1 / alice à l'adresse IP "
                u"2001:db8::1)",
            }));
}

TEST_F(BlackListageClientServeur, JournalEntriesOfAnAddressAndClearing) {
  auto moteur = Moteur();
  moteur->SetLimiteBlackListage(EntiteIP, 3);
  for (int i = 0; i < 3; ++i) moteur->EnregistrerResultatEvenement(kConnexion, u"10.0.0.5", u"", true, u"trop");
  Horloge->Maintenant += 119001;
  EXPECT_TRUE(Autorise(*moteur, u"10.0.0.5", u""));
  EXPECT_EQ(MessagesSecurite(*Journal), (std::vector<String>{
                                     u"Blacklistage - trop (ceci concerne l'adresse IP 10.0.0.5)",
                                     u"Déblacklistage - Délai de blacklistage dépassé (ceci concerne l'adresse IP "
                                     u"10.0.0.5)",
                                 }));
  moteur->EffacerBlacklist();
  EXPECT_TRUE(moteur->ListeIPPostesConnectes().empty());
  // The events are kept.
  moteur->EnregistrerResultatEvenement(kConnexion, u"10.0.0.5", u"", true, u"");
  EXPECT_EQ(Ligne(*moteur, u"10.0.0.5")->PointBlackList, 1u);

  // Without the operations journal the entries are skipped.
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IAdminJournalEvenement::IID);
  moteur->EnregistrerResultatEvenement(kConnexion, u"10.0.0.5", u"", true, u"");
  moteur->EnregistrerResultatEvenement(kConnexion, u"10.0.0.5", u"", true, u"");
  EXPECT_TRUE(Ligne(*moteur, u"10.0.0.5")->EnBlackListe);
  EXPECT_EQ(Journal->Entrees.size(), 2u);
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(
      IAdminJournalEvenement::IID, IPtr<IAdminJournalEvenement>(Journal));
}

// The lines of every file of the trace journal's folder.
std::vector<std::string> LignesTraces(const std::filesystem::path& ADossier) {
  std::vector<std::string> lignes;
  if (!std::filesystem::exists(ADossier)) return lignes;
  for (const auto& fichier : std::filesystem::directory_iterator(ADossier)) {
    std::ifstream flux(fichier.path());
    for (std::string ligne; std::getline(flux, ligne);) {
      if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
      lignes.push_back(ligne);
    }
  }
  return lignes;
}

// The text after the time stamp "dd/mm/yyyy hh:nn:ss:zzz : ", each ISO 8601
// time replaced by "<date>" (a tick's time moves with the system clock).
std::string SansHorodatage(const std::string& ALigne) {
  static const test::TRegexDeTest horodatageLigne(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d:\d{3} : )");
  static const test::TRegexDeTest iso8601(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  EXPECT_TRUE(horodatageLigne.Trouve(ALigne)) << ALigne;
  return iso8601.Remplacer(horodatageLigne.Remplacer(ALigne, ""), "<date>");
}

TEST_F(BlackListageClientServeur, TraceLinesFollowTheirFormatsOnlyWhenTheOptionIsOn) {
  TDossierTemporaireTest dossier;
  const std::filesystem::path traces = dossier.Chemin() / "BlacklistageServeur";
  auto moteur = Moteur(Utf8VersString(dossier.Chemin().string()));
  moteur->EnregistrerResultatEvenement(kIdentification, u"10.0.0.5", kPoste, true, u"r");
  EXPECT_TRUE(LignesTraces(traces).empty());

  OptionsCommunProduits().ActiverTraceBlacklistage = true;
  const int64_t debut = Horloge->Maintenant;
  const std::string date = "<date>";
  moteur->EnregistrerResultatEvenement(kIdentification, u"10.0.0.5", kPoste, true, u"r");
  moteur->EnregistrerResultatEvenement(kConnexion, u"10.0.0.6", u"", true, u"");
  moteur->EnregistrerResultatEvenement(kIdentificationMachine, u"10.0.0.6", u"", false, u"");
  moteur->EnregistrerResultatEvenement(kConnexion, u"10.0.0.7", u"", false, u"");  // 0 points: no line
  Horloge->Maintenant = debut + 1860001;
  moteur->PurgerBlackList();
  moteur->EffacerBlacklist();

  std::vector<std::string> lignes = LignesTraces(traces);
  for (std::string& ligne : lignes) ligne = SansHorodatage(ligne);
  const std::vector<std::string> attendues{
      "Suite à \"Identification\", on a appliqué un malus de 100 sur le poste \"10.0.0.5 - POSTE-1 / alice\". Cette "
      "entité n'est pas suspendue. Son nombre de points de blacklistage est de 200. Sa date de dernier "
      "enregistrement est " + date + ". Elle a été suspendue en tout 0 fois",
      "Suite à \"Identification\", on a appliqué un malus de 100 sur l'IP \"10.0.0.5 - \". Cette entité n'est pas "
      "suspendue. Son nombre de points de blacklistage est de 200. Sa date de dernier enregistrement est " + date +
          ". Elle a été suspendue en tout 0 fois",
      "Suite à \"Connexion\", on a appliqué un malus de 1 sur l'IP \"10.0.0.6 - \". Cette entité n'est pas "
      "suspendue. Son nombre de points de blacklistage est de 1. Sa date de dernier enregistrement est " + date +
          ". Elle a été suspendue en tout 0 fois",
      "Suite à \"IdentificationMachine\", on a appliqué un bonus de 1 sur l'IP \"10.0.0.6 - \". Cette entité n'est "
      "pas suspendue. Son nombre de points de blacklistage est de 0. Sa date de dernier enregistrement est " + date +
          ". Elle a été suspendue en tout 0 fois",
      // The purge walks the rows oldest first, ties in key order: 10.0.0.5,
      // its workstation, 10.0.0.6, 10.0.0.7.
      "Suite à \"PurgerBlacklist ()\", on a supprimé l'IP \"10.0.0.5 - \". Point blacklistage = 200 ; Date dernier "
      "enregistrement : " + date,
      "Suite à \"PurgerBlacklist ()\", on a supprimé le poste \"10.0.0.5 - POSTE-1 / alice\". Point blacklistage = "
      "200 ; Date dernier enregistrement : " + date,
      "Suite à \"PurgerBlacklist ()\", on a supprimé l'IP \"10.0.0.6 - \". Point blacklistage = 0 ; Date dernier "
      "enregistrement : " + date,
      "Suite à \"PurgerBlacklist ()\", on a supprimé l'IP \"10.0.0.7 - \". Point blacklistage = 0 ; Date dernier "
      "enregistrement : " + date,
      "Effacement de la blacklist",
  };
  EXPECT_EQ(lignes, attendues);
}

// The elements and texts python's html.parser finds in AHtml.
std::vector<std::string> LectureHtml(const String& AHtml) { return test::LectureHtml(StringVersUtf8(AHtml)); }

TEST_F(BlackListageClientServeur, HtmlTableEscapesTheWorkstationIdentifier) {
  auto moteur = Moteur();
  const String poste = u"<script>alert(1)</script> / <img src=x onerror=alert(1)>";
  for (int i = 0; i < 5; ++i) moteur->EnregistrerResultatEvenement(kIdentification, u"10.0.0.5", poste, true, u"r");
  Horloge->Maintenant += 1000;
  moteur->EnregistrerResultatEvenement(kConnexion, u"10.0.0.6", u"", true, u"");
  const String html = moteur->ProduireChainePourAffichageHTMLBlackListIP();

  const auto heure = [&](int64_t ATick) {
    return FormatDateTime(u"hh:nn:ss", TickCountEnDateTime(ATick, false));
  };
  const String attendu =
      u"<TABLE cellspacing=\"0\" cellpadding=\"0\"><TR align=center><TD class=titre width=74px>Heure</TD>"
      u"<TD class=titre width=240px>IP</TD><TD class=titre width=34px>Etat</TD>"
      u"<TD class=titre width=48px>Nb. sus.</TD><TD class=titreborddroit width=48px>Points</TD></TR>"
      u"<TR><TD class=contenubordgauche>" + heure(Horloge->Maintenant - 1000) +
      u"</TD><TD class=contenu>10.0.0.5</TD><TD class=contenu>&nbsp;</TD>"
      u"<TD align=\"center\" class=contenu>0</TD><TD align=\"center\" class=contenuborddroit>500</TD></TR>"
      u"<TR><TD class=contenubordgauche>" + heure(Horloge->Maintenant - 1000) +
      u"</TD><TD class=contenu>10.0.0.5 - &lt;script&gt;alert(1)&lt;/script&gt; / &lt;img src=x "
      u"onerror=alert(1)&gt;</TD><TD align=\"center\" bgcolor=\"#FF0000\" class=contenu>S</TD>"
      u"<TD align=\"center\" class=contenu>1</TD><TD align=\"center\" class=contenuborddroit>500</TD></TR>"
      u"<TR><TD class=contenubordgauche>" + heure(Horloge->Maintenant) +
      u"</TD><TD class=contenu>10.0.0.6</TD><TD class=contenu>&nbsp;</TD>"
      u"<TD align=\"center\" class=contenu>0</TD><TD align=\"center\" class=contenuborddroit>1</TD></TR>"
      u"</TABLE>";
  EXPECT_EQ(html, attendu);

  int elements = 0;
  bool texteVu = false;
  for (const std::string& ligne : LectureHtml(html)) {
    if (ligne.starts_with("ELEMENT\t")) {
      ++elements;
      const std::string nom = ligne.substr(8);
      EXPECT_TRUE(nom == "table" || nom == "tr" || nom == "td") << nom;
    } else if (ligne == "TEXTE\t10.0.0.5 - " + StringVersUtf8(poste)) {
      texteVu = true;
    }
  }
  EXPECT_EQ(elements, 1 + 4 * 6);
  EXPECT_TRUE(texteVu);
}

}  // namespace
}  // namespace ql::test_BlackListageClientServeur
