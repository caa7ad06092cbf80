// The sent-mail base's manager on a real store, real settings and real
// archive folders in a temporary data folder, with an injected clock: the
// first start, the batches of commands and their compaction, the archives
// kept, a store that cannot be read set aside and rebuilt, the sender
// accounts found in an earlier installation, and the statistics as xmllint
// reads them.
#include "controller/messagerie/GestionBaseBBEE.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <thread>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "controller/messagerie/ConfigurationGestionBaseBBEE.h"
#include "controller/parametres/GestionnaireRepertoire.h"
#include "controller/messagerie/bbee/ServicesEnregistrementsBBEE.h"
#include "framework/invocation/interlocuteurs/Interlocuteurs.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/VerdictXmllint.h"
#include "tests/controller/messagerie/bbee/BaseServicesBBEEDeTest.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"

namespace ql::test_GestionBaseBBEE {
namespace {

namespace fs = std::filesystem;

TDateTime Le(int AJour, int AHeure, int AMinute) {
  return EncoderDate(2024, 1, static_cast<uint16_t>(AJour)) +
         EncoderHeure(static_cast<uint16_t>(AHeure), static_cast<uint16_t>(AMinute), 0, 0);
}

// Folders of the machine's data by level, for the walk of earlier
// installations; the data folder as the application gives it.
class TDossiersEssai : public TImplemente<TObjetInterfacable, IDossierSpecial> {
 public:
  explicit TDossiersEssai(fs::path ADonnees) : TImplemente(true), FDonnees(std::move(ADonnees)) {}
  String GetDossier(int32_t, TypeNiveauDossierSpecial ANiveau, uint32_t, StringView) override {
    if (ANiveau == NDS_Produit) return Produit;
    if (ANiveau == NDS_AppliVersionnee) return Version;
    return {};
  }
  String GetDossierPourBase(StringView, int32_t, TypeNiveauDossierSpecial, uint32_t, StringView) override { return {}; }
  String GetDossierDonneesContexte(IContexteExecution&) override { return {}; }
  String GetDossierDonnees() override { return Utf8VersString(FDonnees.string() + "/"); }
  bool SetDossierDonnees(StringView) override { return false; }
  String Produit;
  String Version;

 private:
  fs::path FDonnees;
};

std::vector<std::string> Noms(const fs::path& ADossier, const std::string& AExtension = "") {
  std::vector<std::string> noms;
  std::error_code erreur;
  for (const auto& entree : fs::directory_iterator(ADossier, erreur))
    if (AExtension.empty() || entree.path().extension() == AExtension) noms.push_back(entree.path().filename());
  std::sort(noms.begin(), noms.end());
  return noms;
}

// A manager of a data folder, its settings and journals, opened as the
// controller opens it.
struct TBancBBEE {
  explicit TBancBBEE(fs::path ADonnees = {}) : Donnees(ADonnees.empty() ? Dossier.Chemin() : ADonnees) {}

  TGestionBaseBBEE& Ouvrir() {
    Journal->Entrees.clear();
    Configuration = Creer<TConfigurationGestionBaseBBEE>(Repertoires, IPtr<IDossierSpecial>(Dossiers), Fichier.Ouvrir(),
                                                         [this] { return Maintenant; });
    TGestionBaseBBEE::TOptions options;
    options.Horloge = [this] { return Maintenant; };
    options.JournalBEE = JournalBEE;
    options.FournisseurInterlocuteur = Fournisseur;
    Gestion = Creer<TGestionBaseBBEE>(nullptr, Journal, nullptr, nullptr, IPtr<IConfigurationGestionBaseBBEE>(Configuration),
                                      IPtr<IDossierSpecial>(Dossiers), 8196, options);
    Gestion->Instancier();
    Gestion->LireBase();
    return *Gestion;
  }
  void Fermer() {
    if (Gestion) Gestion->Fermer();
    Gestion = nullptr;
  }
  TBaseXiBBEE& Base() { return *Gestion->GetNetBase()->GetBaseBBEE(); }
  uint32_t Expediteur(StringView AAdresse) {
    uint32_t numero = 0;
    static_cast<void>(GetServiceBBEE<IServiceExpediteur>(Base())->Creer(TypeLoginOffusque(AAdresse), false, numero));
    return numero;
  }
  // A sender with a key, a question and a mail of three recipients; the
  // sender's number.
  uint32_t ExpediteurComplet(StringView AAdresse, StringView AMessageId) {
    const uint32_t expediteur = Expediteur(AAdresse);
    uint32_t numero = 0;
    static_cast<void>(GetServiceBBEE<IServiceCleChiffrement>(Base())->Creer(
        expediteur, TypeMotDePasseOffusque(u"AA"), TypeMotDePasseOffusque(u"E0"), numero));
    static_cast<void>(GetServiceBBEE<IServiceQuestionSecrete>(Base())->Creer(
        expediteur, TypeLoginOffusque(u"Ville ?"), TypeLoginOffusque(u"dupont"), numero));
    uint32_t email = 0;
    static_cast<void>(GetServiceBBEE<IServiceEmail>(Base())->Creer(expediteur, String(AMessageId), u"Objet", 45000.5,
                                                                  u"Nom", false, email));
    for (const char16_t* dest : {u"a@x.fr", u"b@x.fr", u"c@x.fr"})
      static_cast<void>(GetServiceBBEE<IServiceDestinataire>(Base())->Creer(email, dest, u"Nom", gdeDirect, numero));
    return expediteur;
  }
  TBytesSfv Image() { return Gestion->GetMonoFichier()->LireValeur<TBytesSfv>(kCheminImageBBEE, false); }
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    for (const auto& entree : Journal->Entrees) messages.push_back(StringVersUtf8(entree.Message));
    return messages;
  }
  std::vector<std::string> Lots() {
    TypeInfoFichierSfv info;
    std::vector<std::string> lots;
    if (Gestion->GetMonoFichier()->TryGetInfoFichier(kCheminCommandesBBEE, info, false))
      for (const String& nom : info.NomsElements) lots.push_back(StringVersUtf8(nom));
    return lots;
  }
  fs::path DossierBase() const { return Donnees / "BaseEmailsEnvoyes"; }
  fs::path DossierArchives() const { return DossierBase() / "SauvegardesBEE"; }

  TDossierTemporaireTest Dossier;
  fs::path Donnees;
  test::TFichierParametresDeTest Fichier;
  IPtr<TDossiersEssai> Dossiers = Creer<TDossiersEssai>(Donnees);
  TDateTime Maintenant = Le(31, 23, 5);
  IPtr<test::TJournalOperationsDeTest> Journal = Creer<test::TJournalOperationsDeTest>();
  IPtr<test::TJournalBEEDeTest> JournalBEE = Creer<test::TJournalBEEDeTest>();
  IPtr<IGestionnaireRepertoire> Repertoires;  // none: no configured folder
  IPtr<IFournisseurInterlocuteur> Fournisseur;  // none: the base is not linked
  IPtr<TConfigurationGestionBaseBBEE> Configuration;
  IPtr<TGestionBaseBBEE> Gestion;
};

const std::string kMonoFichierVide = "Le mono-fichier est vide. Recherche de sauvegarde de comptes expéditeurs";

TEST(GestionBaseBBEE, AFirstStartMakesAnEmptyBaseItsStoreAndOneArchive) {
  TBancBBEE b;
  TGestionBaseBBEE& g = b.Ouvrir();
  EXPECT_EQ(b.Messages(), (std::vector<std::string>{
                              kMonoFichierVide, "Impossible d'initialiser la base BEE : Aucune sauvegarde BEE disponible"}));
  EXPECT_TRUE(g.LaBaseEstChargee());
  EXPECT_TRUE(g.EstVide());
  EXPECT_EQ(Noms(b.DossierArchives()), (std::vector<std::string>{"emails_20240131_23h05.archbee"}));
  EXPECT_EQ(g.GetMonoFichier()->LireValeur<int32_t>(kCheminVersionBBEE, false), 1);
  TBytesSfv image;
  EXPECT_TRUE(g.GetMonoFichier()->TryLireValeur<TBytesSfv>(kCheminImageBBEE, image, false));
  EXPECT_TRUE(b.Lots().empty());
  // The store, its folders and the archive are the service user's alone.
  for (const fs::path& chemin : {b.DossierBase(), b.DossierArchives()}) {
    struct stat etat {};
    ASSERT_EQ(::stat(chemin.c_str(), &etat), 0) << chemin;
    EXPECT_EQ(etat.st_mode & 07777, 0700u) << chemin;
  }
  for (const fs::path& chemin :
       {b.DossierBase() / "emails.bee", b.DossierArchives() / "emails_20240131_23h05.archbee"}) {
    struct stat etat {};
    ASSERT_EQ(::stat(chemin.c_str(), &etat), 0) << chemin;
    EXPECT_EQ(etat.st_mode & 07777, 0600u) << chemin;
    EXPECT_EQ(etat.st_uid, ::getuid());
  }
  // Opened again: read, nothing to journal.
  b.Fermer();
  b.Ouvrir();
  EXPECT_TRUE(b.Messages().empty()) << b.Messages().front();
  EXPECT_TRUE(b.Gestion->LaBaseEstChargee());
}

// The open base is linked to the publication interlocutor, which the remote
// applications reach; a reading again links the new base in its place, and
// closing unlinks it.
TEST(GestionBaseBBEE, TheOpenBaseIsLinkedToThePublicationInterlocutorUntilItCloses) {
  TBancBBEE b;
  const IPtr<TInterlocuteur> publication = Creer<TInterlocuteur>(kRolesPublicationBaseBBEE);
  b.Fournisseur = Creer<TFournisseurInterlocuteur>(IPtr<IInterlocuteur>(publication));
  TGestionBaseBBEE& g = b.Ouvrir();
  const IPtr<IInterlocuteur> premiere = g.GetNetBase()->GetInterlocuteur();
  EXPECT_EQ(publication->GetInterlocuteursConnectes(), std::vector<IPtr<IInterlocuteur>>{premiere});
  EXPECT_EQ(premiere->GetInterlocuteursConnectes(), std::vector<IPtr<IInterlocuteur>>{IPtr<IInterlocuteur>(publication)});
  g.ForcerRelecture();
  const IPtr<IInterlocuteur> seconde = g.GetNetBase()->GetInterlocuteur();
  EXPECT_NE(seconde, premiere);
  EXPECT_EQ(publication->GetInterlocuteursConnectes(), std::vector<IPtr<IInterlocuteur>>{seconde});
  b.Fermer();
  EXPECT_TRUE(publication->GetInterlocuteursConnectes().empty());
  publication->Fermer();
}

TEST(GestionBaseBBEE, EachWriteIsABatchAndACompactionFoldsThemIntoTheImage) {
  TBancBBEE b;
  TGestionBaseBBEE& g = b.Ouvrir();
  b.Expediteur(u"un@x.fr");
  b.Expediteur(u"deux@x.fr");
  b.ExpediteurComplet(u"trois@x.fr", u"<m1@x.fr>");
  const std::vector<std::string> lots = b.Lots();
  ASSERT_GE(lots.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(lots.begin(), lots.begin() + 3),
            (std::vector<std::string>{"00000001", "00000002", "00000003"}));
  // Read again with its batches: everything there, compacted at the
  // opening.
  g.ForcerRelecture();
  EXPECT_EQ(b.Base().Expediteurs().GetNbArticles(), 3);
  EXPECT_EQ(b.Base().Destinataires().GetNbArticles(), 3);
  EXPECT_TRUE(b.Lots().empty());
  b.Expediteur(u"quatre@x.fr");
  EXPECT_EQ(b.Lots(), (std::vector<std::string>{"00000001"}));
  g.CompacterSiNecessaire();
  EXPECT_TRUE(b.Lots().empty());
  b.Expediteur(u"cinq@x.fr");
  EXPECT_EQ(b.Lots(), (std::vector<std::string>{"00000001"}));

  // A command only for the clients is not written; its batch is, empty.
  TypeCommandeSerialisee client;
  client.Flux = {1, 2, 3};
  client.Actions = {ACS_DiffusionClient};
  g.EcrireCommandes({client});
  EXPECT_EQ(b.Lots(), (std::vector<std::string>{"00000001", "00000002"}));
  TypeInfoFichierSfv info;
  ASSERT_TRUE(g.GetMonoFichier()->TryGetInfoFichier(String(kCheminCommandesBBEE) + u"/00000002", info, false));
  EXPECT_EQ(info.InfoValeur.TailleContenu, 0);
  b.Fermer();
  b.Ouvrir();
  EXPECT_EQ(b.Base().Expediteurs().GetNbArticles(), 5);
}

// The compaction at opening copies the records of the articles the batches
// left as they are: its image is the one a full write of the same base
// makes, with deletions, numbers given back and taken again, and additions.
TEST(GestionBaseBBEE, TheCompactionAtOpeningWritesWhatAFullWriteWrites) {
  TBancBBEE b;
  TGestionBaseBBEE& g = b.Ouvrir();
  b.ExpediteurComplet(u"un@x.fr", u"<m1@x.fr>");
  const uint32_t deux = b.ExpediteurComplet(u"deux@x.fr", u"<m2@x.fr>");
  const uint32_t trois = b.Expediteur(u"trois@x.fr");
  b.ExpediteurComplet(u"quatre@x.fr", u"<m4@x.fr>");
  g.CompacterSiNecessaire();
  GetServiceBBEE<IServiceExpediteur>(b.Base())->Supprimer(deux);
  GetServiceBBEE<IServiceExpediteur>(b.Base())->Supprimer(trois);
  b.ExpediteurComplet(u"cinq@x.fr", u"<m5@x.fr>");
  b.Expediteur(u"six@x.fr");
  {
    TXiEmail& emails = b.Base().Emails();
    const IPtr<ITransactionBase> transaction = g.GetNetBase()->DemarrerTransaction(false);
    for (const uint32_t numero : emails.GetNumerosArticles()) {
      TypeEmail email = emails.GetArticle(numero);
      if (email.MessageId != u"<m1@x.fr>") continue;
      email.MessageId = u"<m1bis@x.fr>";
      ASSERT_TRUE(emails.ModifierArticle(numero, email));
    }
    transaction->Commit();
  }
  ASSERT_FALSE(b.Lots().empty());
  b.Fermer();

  TGestionBaseBBEE& relue = b.Ouvrir();
  EXPECT_TRUE(b.Lots().empty());
  const TBytesSfv compactee = b.Image();
  {
    TMonoFichierTransactionnel& stockage = *relue.GetMonoFichier();
    static_cast<void>(stockage.InterdireEcriture(true));
    // Full writes differ only in the header's fresh random bytes: the
    // compacted image is every byte they all agree on. One random byte of
    // two writes agrees by chance once in 256, so the random bytes are those
    // that any of four writes changes (all four agree by chance once in 16
    // million).
    std::vector<TBytesSfv> pleines;
    for (int k = 0; k < 4; ++k) {
      relue.EnregistrerNetBase();
      pleines.push_back(b.Image());
      EXPECT_EQ(pleines.back().size(), compactee.size());
    }
    const TBytesSfv& pleine = pleines.front();
    size_t aleatoires = 0;
    for (size_t k = 0; k < compactee.size(); ++k) {
      const bool aleatoire = std::any_of(pleines.begin() + 1, pleines.end(), [&](const TBytesSfv& autre) {
        return k >= autre.size() || k >= pleine.size() || autre[k] != pleine[k];
      });
      if (aleatoire) {
        ++aleatoires;
      } else if (compactee[k] != pleine[k]) {
        ADD_FAILURE() << "byte " << k << " of " << pleine.size();
        break;
      }
    }
    EXPECT_LE(aleatoires, 64u);
    stockage.Rollback();
    stockage.AutoriserEcriture();
  }
  b.Fermer();
  b.Ouvrir();
  EXPECT_EQ(b.Base().Expediteurs().GetNbArticles(), 4);
  EXPECT_EQ(b.Base().Emails().GetNbArticles(), 3);
  EXPECT_EQ(b.Base().Destinataires().GetNbArticles(), 9);
  std::vector<std::string> messageIds;
  for (const uint32_t numero : b.Base().Emails().GetNumerosArticles())
    messageIds.push_back(StringVersUtf8(b.Base().Emails().GetArticle(numero).MessageId));
  std::sort(messageIds.begin(), messageIds.end());
  EXPECT_EQ(messageIds, (std::vector<std::string>{"<m1bis@x.fr>", "<m4@x.fr>", "<m5@x.fr>"}));
}

TEST(GestionBaseBBEE, ACompactionKeepsTwoOlderArchivesAndOneAMinute) {
  TBancBBEE b;
  TGestionBaseBBEE& g = b.Ouvrir();
  for (const char* nom : {"emails_20240101_10h00.archbee", "emails_20240102_10h00.archbee",
                          "emails_20240103_10h00.archbee", "emails_20240104_10h00.archbee"})
    std::ofstream(b.DossierArchives() / nom) << "ancienne";
  // 5 archives: the 3 oldest go, then the new one is written.
  b.Maintenant = Le(31, 23, 30);
  b.Expediteur(u"un@x.fr");
  g.CompacterSiNecessaire();
  EXPECT_EQ(Noms(b.DossierArchives()),
            (std::vector<std::string>{"emails_20240104_10h00.archbee", "emails_20240131_23h05.archbee",
                                      "emails_20240131_23h30.archbee"}));
  // Two compactions in one minute: one archive of that minute, the later.
  b.Expediteur(u"deux@x.fr");
  g.CompacterSiNecessaire();
  const auto taille = fs::file_size(b.DossierArchives() / "emails_20240131_23h30.archbee");
  b.Expediteur(u"trois@x.fr");
  g.CompacterSiNecessaire();
  EXPECT_EQ(Noms(b.DossierArchives()),
            (std::vector<std::string>{"emails_20240131_23h05.archbee", "emails_20240131_23h30.archbee"}));
  EXPECT_GT(fs::file_size(b.DossierArchives() / "emails_20240131_23h30.archbee"), taille);
  // Nothing written since: no compaction, no archive.
  b.Maintenant = Le(31, 23, 45);
  g.CompacterSiNecessaire();
  EXPECT_EQ(Noms(b.DossierArchives()).size(), 2u);
}

// A store of another version is set aside under the minute's stamp, with its
// companion files, and the base comes back from the newest archive that
// loads; the damaged newest one is journalled once and skipped.
TEST(GestionBaseBBEE, AnUnreadableStoreIsSetAsideAndTheBaseRebuiltFromArchives) {
  TBancBBEE b;
  b.Maintenant = Le(31, 22, 0);
  TGestionBaseBBEE& g = b.Ouvrir();
  b.ExpediteurComplet(u"un@x.fr", u"<m1@x.fr>");
  b.Maintenant = Le(31, 22, 30);
  g.CompacterSiNecessaire();
  b.Expediteur(u"perdu@x.fr");  // after the last archive: lost with the store
  b.Fermer();
  std::ofstream(b.DossierArchives() / "emails_20240131_22h45.archbee") << "pas une base";
  {
    TMonoFichierTransactionnel stockage(mftAutonome, "", (b.DossierBase() / "emails.bee").string(), 0);
    stockage.EcrireValeur<int32_t>(kCheminVersionBBEE, 2, false);
    stockage.Commit();
  }
  b.Maintenant = Le(31, 23, 5);
  b.Ouvrir();
  const std::vector<std::string> noms = Noms(b.DossierBase());
  EXPECT_NE(std::find(noms.begin(), noms.end(), "emails_20240131_23h05.bee"), noms.end());
  // The store's recovery file keeps its own extension.
  EXPECT_NE(std::find_if(noms.begin(), noms.end(),
                         [](const std::string& n) { return n.starts_with("emails_20240131_23h05.bee.rec"); }),
            noms.end());
  const std::vector<std::string> messages = b.Messages();
  EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                          [](const std::string& m) { return m.starts_with("Erreur lecture archive BEE ("); }),
            1);
  EXPECT_NE(std::find_if(messages.begin(), messages.end(),
                         [](const std::string& m) { return m.starts_with("Erreur lecture base BEE ("); }),
            messages.end());
  ASSERT_TRUE(b.Gestion->LaBaseEstChargee());
  EXPECT_EQ(b.Base().Expediteurs().GetNbArticles(), 1);
  EXPECT_EQ(b.Base().Destinataires().GetNbArticles(), 3);
  // Rebuilt, it is a store of ours again.
  b.Fermer();
  b.Ouvrir();
  EXPECT_EQ(b.Base().Expediteurs().GetNbArticles(), 1);
}

TEST(GestionBaseBBEE, StatisticsBackupsAndAClosedBase) {
  TBancBBEE b;
  TGestionBaseBBEE& g = b.Ouvrir();
  b.ExpediteurComplet(u"un@x.fr", u"<m1@x.fr>");
  const String statistiques = g.GetStatistiques();
  const fs::path fichier = b.Dossier.Chemin() / "statistiques.xml";
  std::ofstream(fichier) << StringVersUtf8(statistiques);
  EXPECT_EQ(test::TFichierParametresDeTest::LireXPath(fichier, "string(/BaseBBEE/NombreExpediteurs)"), "1");
  EXPECT_EQ(test::TFichierParametresDeTest::LireXPath(fichier, "string(/BaseBBEE/NombreDestinataires)"), "3");
  EXPECT_EQ(test::TFichierParametresDeTest::LireXPath(fichier, "string(/BaseBBEE/NombreEmails)"), "1");
  EXPECT_EQ(test::TFichierParametresDeTest::LireXPath(fichier, "string(/BaseBBEE/NombreCommandes)"),
            std::to_string(b.Lots().size()));
  EXPECT_NE(test::TFichierParametresDeTest::LireXPath(fichier, "string(/BaseBBEE/TailleCommandes)"), "0");
  EXPECT_EQ(test::TFichierParametresDeTest::LireXPath(fichier, "count(/BaseBBEE/*)"), "6");

  EXPECT_EQ(MessageLeve([&] { g.LancerSauvegardeMonoFichierManuelle(); }), u"Chemin de sauvegarde non configuré.");
  g.Fermer();
  EXPECT_EQ(g.GetStatistiques(), u"");
  EXPECT_FALSE(g.EstVide());
  EXPECT_FALSE(g.LaBaseEstChargee());
  EXPECT_EQ(MessageLeve([&] { g.LancerSauvegardeMonoFichierManuelle(); }), u"Le mono-fichier n'est pas chargé");
  EXPECT_EQ(MessageLeve([&] { (void)g.GetServiceGestionBoiteEnvoiEMail(); }),
            u"Impossible d'accéder à la base des e-mails envoyés.\r\nVeuillez contacter l'administrateur de votre "
            u"serveur.");
  EXPECT_FALSE(g.GetContexte());
}

// With a backup folder configured, the manual backup and the daily task
// copy the store there, for its user alone; the task runs at its offset.
TEST(GestionBaseBBEE, TheStoreIsCopiedIntoTheBackupFolder) {
  TBancBBEE b;
  const fs::path copies = b.Dossier.Chemin() / "copies";
  b.Repertoires = Creer<TGestionnaireRepertoire>(b.Fichier.Ouvrir());
  b.Repertoires->AjouterRepertoire(kCodeRepertoireSauvegardeMonoBBEE, u"CATBEE", Utf8VersString(copies.string()), false);
  TGestionBaseBBEE& g = b.Ouvrir();
  b.Expediteur(u"un@x.fr");
  g.LancerSauvegardeMonoFichierManuelle();
  struct stat etat {};
  ASSERT_EQ(::stat((copies / "emails.bee").c_str(), &etat), 0);
  EXPECT_EQ(etat.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat(copies.c_str(), &etat), 0);
  EXPECT_EQ(etat.st_mode & 07777, 0700u);
  {
    TMonoFichierTransactionnel copie(mftAutonome, "", (copies / "emails.bee").string(), 0);
    EXPECT_EQ(copie.LireValeur<int32_t>(kCheminVersionBBEE, false), 1);
  }
  EXPECT_FALSE(g.TacheSauvegarde().Actif());
  g.ConfigurerSauvegardeMonoFichier(0);
  EXPECT_TRUE(g.TacheSauvegarde().Actif());
  EXPECT_NEAR(g.TacheSauvegarde().DateReference(), Le(31, 0, 0) + 1, 1e-6);
  fs::remove(copies / "emails.bee");
  g.SauvegarderMonoFichier();
  EXPECT_TRUE(fs::exists(copies / "emails.bee"));
}

// Archives of earlier installations: those of the settings files' archive
// folders and those below the product's folder, never the current
// version's; one base of senders is taken (its mails and recipients
// dropped), two are refused.
TEST(GestionBaseBBEE, TheSenderAccountsOfAnEarlierInstallationAreFound) {
  TDossierTemporaireTest machine;
  const fs::path produit = machine.Chemin() / "PRODUIT";
  const fs::path version = produit / "VERSION 2025";
  const fs::path ancienne = produit / "VERSION 2023" / "donnees";
  const fs::path ailleurs = machine.Chemin() / "ailleurs";
  // An earlier base with a sender, its key, its question and a mail.
  {
    TBancBBEE precedente(ancienne);
    precedente.Maintenant = Le(10, 8, 0);
    precedente.Ouvrir();
    precedente.ExpediteurComplet(u"ancien@x.fr", u"<m1@x.fr>");
    precedente.Gestion->CompacterSiNecessaire();
  }
  fs::create_directories(ailleurs);
  fs::create_directories(version / "SauvegardesBEE");
  std::ofstream(version / "SauvegardesBEE" / "emails_20250101_10h00.archbee") << "de cette version";
  std::ofstream(produit / "VERSION 2023" / "Castellan.xcfg")
      << "<ROOT><ConfigurationBaseBBEE><CheminSauvegarde>" << ailleurs.string()
      << "</CheminSauvegarde></ConfigurationBaseBBEE></ROOT>";
  std::ofstream(produit / "VERSION 2023" / "illisible.xcfg") << "<ROOT>";
  std::ofstream(ailleurs / "emails_20230101_10h00.archbee") << "vide";

  TBancBBEE b(version / "donnees");
  b.Dossiers->Produit = Utf8VersString(produit.string());
  b.Dossiers->Version = Utf8VersString(version.string());
  b.Configuration = Creer<TConfigurationGestionBaseBBEE>(nullptr, IPtr<IDossierSpecial>(b.Dossiers), b.Fichier.Ouvrir(),
                                                         [&] { return b.Maintenant; });
  const IPtr<TGestionBaseBBEE> seule = Creer<TGestionBaseBBEE>(
      nullptr, b.Journal, nullptr, nullptr, IPtr<IConfigurationGestionBaseBBEE>(b.Configuration),
      IPtr<IDossierSpecial>(b.Dossiers), 8196);
  std::vector<std::string> trouvees;
  for (const String& s : seule->RecupererSauvegardesAnterieures()) trouvees.push_back(StringVersUtf8(s));
  const std::string archiveAncienne =
      (ancienne / "BaseEmailsEnvoyes" / "SauvegardesBEE" / "emails_20240110_08h00.archbee").string();
  std::vector<std::string> attendues = {archiveAncienne, (ailleurs / "emails_20230101_10h00.archbee").string()};
  std::sort(attendues.begin(), attendues.end());
  EXPECT_EQ(trouvees, attendues);

  // One base of senders among them: the new base starts from it.
  b.Ouvrir();
  const std::vector<std::string> messages = b.Messages();
  EXPECT_EQ(messages.front(), kMonoFichierVide);
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "Initialisation des comptes expéditeurs à partir de la sauvegarde " + archiveAncienne),
            messages.end());
  ASSERT_TRUE(b.Gestion->LaBaseEstChargee());
  EXPECT_EQ(b.Base().Expediteurs().GetNbArticles(), 1);
  EXPECT_EQ(b.Base().ClesChiffrement().GetNbArticles(), 1);
  EXPECT_EQ(b.Base().QuestionsSecretes().GetNbArticles(), 1);
  EXPECT_EQ(b.Base().Emails().GetNbArticles(), 0);
  EXPECT_EQ(b.Base().Destinataires().GetNbArticles(), 0);
  b.Fermer();
  b.Ouvrir();
  EXPECT_EQ(b.Base().Expediteurs().GetNbArticles(), 1);
  EXPECT_EQ(b.Base().Emails().GetNbArticles(), 0);
  b.Fermer();

  // A second earlier base of other senders: no archive is chosen.
  {
    TBancBBEE autre(produit / "VERSION 2024" / "donnees");
    autre.Ouvrir();
    autre.Expediteur(u"autre@x.fr");
    autre.Gestion->CompacterSiNecessaire();
  }
  TBancBBEE c(version / "neuves");
  c.Dossiers->Produit = b.Dossiers->Produit;
  c.Dossiers->Version = Utf8VersString((version / "neuves").string());
  c.Ouvrir();
  EXPECT_EQ(c.Messages().back(),
            "Impossible d'initialiser la base BEE : Trop de sauvegardes contiennent des compte expéditeurs");
  EXPECT_TRUE(c.Gestion->EstVide());
}

// The administrator's rebuild keeps the archive's senders, keys and
// questions, and drops its mails and recipients.
TEST(GestionBaseBBEE, RestoringSenderAccountsKeepsSendersAndDropsMails) {
  TBancBBEE b;
  TGestionBaseBBEE& g = b.Ouvrir();
  b.ExpediteurComplet(u"un@x.fr", u"<m1@x.fr>");
  b.Maintenant = Le(31, 23, 10);
  g.CompacterSiNecessaire();
  b.Expediteur(u"deux@x.fr");
  g.RestaurerComptesExpediteurs(Utf8VersString((b.DossierArchives() / "emails_20240131_23h10.archbee").string()));
  ASSERT_TRUE(g.LaBaseEstChargee());
  EXPECT_EQ(b.Base().Expediteurs().GetNbArticles(), 1);
  EXPECT_EQ(b.Base().ClesChiffrement().GetNbArticles(), 1);
  EXPECT_EQ(b.Base().QuestionsSecretes().GetNbArticles(), 1);
  EXPECT_EQ(b.Base().Emails().GetNbArticles(), 0);
  EXPECT_EQ(b.Base().Destinataires().GetNbArticles(), 0);
}


// ---- Crash safety: a writer process records senders and compacts; it is
// killed with SIGKILL at random moments, inside a write or a compaction
// too. Each new writer first checks that the base opens without being set
// aside and holds every sender whose recording had answered, then records
// more. The writers are forked by one child role, so that fifty of them
// cost one start of the test program.

constexpr int kTuesCrash = 50;

void Envoyer(int ATube, const std::string& ALigne) {
  const std::string ligne = ALigne + "\n";
  static_cast<void>(::write(ATube, ligne.data(), ligne.size()));
}

// The writer's life; it never returns normally.
[[noreturn]] void VivreEcrivain(const fs::path& ADonnees, int AAcquittes, int ATube) {
  TDateTime maintenant = Le(31, 23, 5);
  const IPtr<IDossierSpecial> dossiers = Creer<test::TDossierDonneesDeTest>(ADonnees);
  const IPtr<IJournalisationBEE> journalBEE = Creer<test::TJournalBEEDeTest>();
  const IPtr<test::TJournalOperationsDeTest> journal = Creer<test::TJournalOperationsDeTest>();
  TGestionBaseBBEE::TOptions options;
  options.Horloge = [&] { return maintenant; };
  options.JournalBEE = journalBEE;
  // A commit must survive the process's death, not the machine's.
  options.OptionsMonoFichier.SynchroniserDisque = false;
  const IPtr<TGestionBaseBBEE> gestion = Creer<TGestionBaseBBEE>(
      nullptr, journal, nullptr, nullptr,
      IPtr<IConfigurationGestionBaseBBEE>(Creer<TConfigurationGestionBaseBBEE>(nullptr, dossiers, nullptr, options.Horloge)),
      dossiers, 8196, options);
  gestion->Instancier();
  gestion->LireBase();
  for (const auto& entree : journal->Entrees)
    if (entree.Niveau == 2) Envoyer(ATube, "erreur " + StringVersUtf8(entree.Message));
  for (const std::string& nom : Noms(ADonnees / "BaseEmailsEnvoyes"))
    if (nom.starts_with("emails_")) Envoyer(ATube, "mis de cote " + nom);
  if (!gestion->LaBaseEstChargee()) {
    Envoyer(ATube, "base fermee");
    ::_exit(1);
  }
  TBaseXiBBEE& base = *gestion->GetNetBase()->GetBaseBBEE();
  const auto present = [&](int ANumero) {
    return base.Expediteurs().ChercherNumeroParAdresse(
               TypeLoginOffusque(Utf8VersString(std::to_string(ANumero) + "@x.fr"))) != 0;
  };
  for (int n = 1; n <= AAcquittes; ++n)
    if (!present(n)) Envoyer(ATube, "perdu " + std::to_string(n));
  Envoyer(ATube, "pret");
  for (int n = AAcquittes + 1;; ++n) {
    // One recorded by a killed writer before it could answer is not
    // recorded twice.
    if (!present(n)) {
      uint32_t numero = 0;
      static_cast<void>(GetServiceBBEE<IServiceExpediteur>(base)->Creer(
          TypeLoginOffusque(Utf8VersString(std::to_string(n) + "@x.fr")), false, numero));
    }
    Envoyer(ATube, "acquitte " + std::to_string(n));
    if (n % 3 == 0) {
      maintenant += 1.0 / 1440;
      gestion->CompacterSiNecessaire();
    }
  }
}

TEST(GestionBaseBBEERole, DISABLED_RoleTueur) {
  test::LimiterDureeRoleEnfant(120);
  String donnees;
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Donnees", donnees));
  std::mt19937 alea(20240131);
  int acquittes = 0;
  for (int essai = 0; essai <= kTuesCrash; ++essai) {
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    const pid_t ecrivain = ::fork();
    ASSERT_GE(ecrivain, 0);
    if (ecrivain == 0) {
      ::close(tube[0]);
      VivreEcrivain(fs::path(StringVersUtf8(donnees)), acquittes, tube[1]);
    }
    ::close(tube[1]);
    FILE* lignes = ::fdopen(tube[0], "r");
    char tampon[512];
    const auto lire = [&]() -> std::optional<std::string> {
      if (std::fgets(tampon, sizeof tampon, lignes) == nullptr) return std::nullopt;
      std::string ligne(tampon);
      if (!ligne.empty() && ligne.back() == '\n') ligne.pop_back();
      if (ligne.starts_with("acquitte ")) acquittes = std::max(acquittes, std::stoi(ligne.substr(9)));
      return ligne;
    };
    std::optional<std::string> ligne;
    while ((ligne = lire()) && *ligne != "pret") test::SignalerAuParent("essai " + std::to_string(essai) + " : " + *ligne);
    if (!ligne) test::SignalerAuParent("essai " + std::to_string(essai) + " : fini avant d'etre pret");
    if (ligne && essai < kTuesCrash) {
      // Killed after a few answers and some microseconds more.
      const int attendus = std::uniform_int_distribution<int>(0, 6)(alea);
      for (int i = 0; i < attendus && lire(); ++i) {
      }
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(alea)));
    }
    ::kill(ecrivain, SIGKILL);
    // What it answered before it died counts too.
    while (lire()) {
    }
    std::fclose(lignes);
    int statut = 0;
    ::waitpid(ecrivain, &statut, 0);
  }
  test::SignalerAuParent("acquittes " + std::to_string(acquittes));
}

TEST(GestionBaseBBEE, NothingAnsweredIsLostWhenTheProcessIsKilledAtAnyMoment) {
  TDossierTemporaireTest dossier;
  const std::unique_ptr<platform::TProcessusEnfant> role =
      test::LancerRoleEnfant("GestionBaseBBEERole.DISABLED_RoleTueur", {"-Donnees", dossier.Chemin().string()});
  std::optional<std::string> fin;
  while (std::optional<std::string> ligne = test::LigneRoleEnfant(*role)) {
    if (ligne->starts_with("acquittes ")) {
      fin = ligne;
    } else {
      ADD_FAILURE() << *ligne;
    }
  }
  ASSERT_TRUE(fin) << "the role ended early";
  EXPECT_GT(std::stoi(fin->substr(10)), kTuesCrash);
}

}  // namespace
}  // namespace ql::test_GestionBaseBBEE
