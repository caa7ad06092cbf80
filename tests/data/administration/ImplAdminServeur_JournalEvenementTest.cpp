#include "data/administration/ImplAdminServeur_JournalEvenement.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/application/DossiersApplication.h"
#include "framework/base/Chaine.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/ObjetSerialisable.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/fichiers/Fichier.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/FixtureDoree.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_ImplAdminServeur_JournalEvenementTest {
namespace {

namespace fs = std::filesystem;

// Output of xmllint (stderr included) and whether it succeeded.
struct TSortieXmllint {
  std::string Texte;
  bool Reussi = false;
};

TSortieXmllint Xmllint(const std::string& AArguments, const fs::path& AFichier) {
  const std::string commande = "xmllint " + AArguments + " '" + AFichier.string() + "' 2>&1";
  TSortieXmllint sortie;
  FILE* flux = popen(commande.c_str(), "r");
  if (!flux) return sortie;
  char tampon[4096];
  size_t lus;
  while ((lus = fread(tampon, 1, sizeof(tampon), flux)) > 0) sortie.Texte.append(tampon, lus);
  sortie.Reussi = pclose(flux) == 0;
  return sortie;
}

std::string XPath(const fs::path& AFichier, const std::string& AExpression) {
  std::string texte = Xmllint("--xpath '" + AExpression + "'", AFichier).Texte;
  if (!texte.empty() && texte.back() == '\n') texte.pop_back();
  return texte;
}

void EcrireFichier(const fs::path& AChemin, const std::string& ATexte) {
  fs::create_directories(AChemin.parent_path());
  std::ofstream(AChemin, std::ios::binary) << ATexte;
}

std::string EventsXml(int ADebut, int ANombre, const std::string& AMessageExtra = {}) {
  std::string texte;
  for (int i = ADebut; i < ADebut + ANombre; ++i)
    texte += "<EVENT><CATEGORIE>HIST</CATEGORIE><STATUT>0</STATUT><MESSAGE>m" + std::to_string(i) + AMessageExtra +
             "</MESSAGE><DATE>2025-08-09T14:03:05.123+02:00</DATE></EVENT>";
  return texte;
}

// A journal file as the journal writes it, with the given list and events.
std::string JournalXml(const std::string& APrecedents, const std::string& AEvents) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT>" + APrecedents + "<EVENTS>" + AEvents + "</EVENTS></ROOT>";
}

std::string ListePrecedents(int AIndiceMax, const std::vector<std::string>& AEntrees) {
  std::string texte = "<JOURNAUXPRECEDENTS INDICEMAX=\"" + std::to_string(AIndiceMax) + "\">";
  for (const std::string& entree : AEntrees) texte += "<JOURNAL>" + entree + "</JOURNAL>";
  return texte + "</JOURNAUXPRECEDENTS>";
}

std::string NomPrecedent(int ANumero) { return "JournalOperations_" + std::to_string(ANumero) + ".xml"; }

std::vector<uint8_t> Octets(const std::string& ATexte) { return {ATexte.begin(), ATexte.end()}; }

// What the DOM's whole save writes for the content of ATexte: a journal file
// holds exactly these bytes (when no text of it is white space only, which a
// load drops).
std::string SauvegardeEntiere(const std::string& ATexte) {
  platform::TDocumentXml document;
  return document.ChargerTexte(ATexte) ? document.EnTexte() : "<unreadable>";
}

// An event object that writes a path into an element of its own.
class TEvenementJournalEssai : public TImplemente<TObjetSerialisable, IFSSerialisableXml, IEvenementJournal> {
  QL_CLASSE(TEvenementJournalEssai, TObjetSerialisable)

 public:
  explicit TEvenementJournalEssai(bool ALiberer = true) : TImplemente(ALiberer) {}

  void EcrireDansXml(platform::TNoeudXml AElement) override {
    AElement.AjouterEnfant(AElement.Document().CreerElement("FICHIER")).SetTexte("/srv/donnees/a.txt");
  }
  void LireDepuisXml(platform::TNoeudXml) override {}
  String GetTexte() override { return u"Copie de /srv/donnees/a.txt"; }
};

struct TDeclarationsJournal {
  TDeclarationsJournal() { QL_DECLARER_META_INFO_CLASSE(TEvenementJournalEssai); }
} const DeclarationsJournal;

// Replaces "/srv/donnees" by "%DONNEES%" in texts.
class TOffuscateurEssai : public TImplemente<TObjetInterfacable, IOffuscateur> {
  QL_CLASSE(TOffuscateurEssai, TObjetInterfacable)

 public:
  TOffuscateurEssai() : TImplemente(true) {}

  void OffusquerDocument(TNoeudDOM ANoeud) override {
    for (TNoeudDOM texte : ANoeud.SelectionnerNoeuds("*//text()")) {
      String valeur = Utf8VersString(texte.Valeur());
      OffusquerChaine(valeur);
      texte.SetTexte(StringVersUtf8(valeur));
    }
  }
  void OffusquerChaine(String& AChaine) override {
    const String chemin = u"/srv/donnees";
    for (size_t position; (position = AChaine.find(chemin)) != String::npos;)
      AChaine.replace(position, chemin.size(), u"%DONNEES%");
  }
};

class TExtracteurEssai : public TImplemente<TObjetInterfacable, IExtracteurJournalEvenement> {
  QL_CLASSE(TExtracteurEssai, TObjetInterfacable)

 public:
  TExtracteurEssai() : TImplemente(true) {}

  String Extraire(StringView ACheminJournal, const TDescripteurExtraction& ADescripteur) override {
    Recu = ADescripteur;
    return u"<EXTRACTION champs=\"" + Utf8VersString(std::to_string(ADescripteur.size())) + u"\">" +
           String(ACheminJournal) + u"</EXTRACTION>";
  }

  TDescripteurExtraction Recu;
};

class JournalOperations : public ::testing::Test {
 protected:
  fs::path DossierJournal() const { return FDossier.Chemin() / "JournalOperations"; }
  fs::path Fichier() const { return DossierJournal() / "JournalOperations.xml"; }
  fs::path Precedent(int ANumero) const { return DossierJournal() / NomPrecedent(ANumero); }

  IPtr<TAdminServeurJournalEvenement> Ouvrir(TDependancesJournalOperations ADependances = {}) {
    return Creer<TAdminServeurJournalEvenement>(Utf8VersString(FDossier.Chemin().string()), std::move(ADependances));
  }

  void EcrirePrecedents(int ANombre) {
    for (int i = 1; i <= ANombre; ++i) EcrireFichier(Precedent(i), JournalXml("", EventsXml(0, 1)));
  }

  TDossierTemporaireTest FDossier;
};

TEST_F(JournalOperations, NewJournalIsEmptyAndValid) {
  auto journal = Ouvrir();
  EXPECT_EQ(StringVersUtf8(journal->GetNomFichier()), Fichier().string());
  EXPECT_TRUE(Xmllint("--noout", Fichier()).Reussi);
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/JOURNAUXPRECEDENTS/@INDICEMAX)"), "0");
  EXPECT_EQ(XPath(Fichier(), "count(/ROOT/EVENTS/EVENT)"), "0");
  EXPECT_EQ(XPath(Fichier(), "name(/ROOT/*[1])"), "JOURNAUXPRECEDENTS");
  EXPECT_EQ(journal->EncadrerTexte(u"abc"), u"<*abc*>");
  EXPECT_EQ((fs::status(DossierJournal()).permissions() & fs::perms::all), fs::perms::owner_all);
}

TEST_F(JournalOperations, JournalsFolderIsUnderTheDataFolder) {
  const IPtr<TDossierSpecial> dossiers = Creer<TDossierSpecial>(nullptr);
  ASSERT_TRUE(dossiers->SetDossierDonnees(Utf8VersString(FDossier.Chemin().string())));
  auto journal = Creer<TAdminServeurJournalEvenement>(*dossiers);
  const fs::path attendu = FDossier.Chemin() / "Journaux" / "JournalOperations" / "JournalOperations.xml";
  EXPECT_EQ(fs::path(StringVersUtf8(journal->GetNomFichier())).lexically_normal(), attendu.lexically_normal());
  EXPECT_TRUE(fs::exists(attendu));
}

TEST_F(JournalOperations, EventIsWrittenWithCategoriesLevelMessageAndDate) {
  // 2025-08-09T12:03:05.123Z
  const int64_t moment = SystemTimeEnHorodatageUtcMs(TypeSystemTime{2025, 8, 0, 9, 12, 3, 5, 123});
  TVariableEnvironnementTemporaire tz("TZ", "UTC");
  tzset();
  auto journal = Ouvrir({[moment] { return moment; }, {}});
  journal->AjouterEvenement({u"HIST", u"SECURITE"}, 2, u"Échec & <mot de passe>");
  EXPECT_TRUE(Xmllint("--noout", Fichier()).Reussi);
  EXPECT_EQ(XPath(Fichier(), "count(/ROOT/EVENTS/EVENT/CATEGORIE)"), "2");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/EVENTS/EVENT/CATEGORIE[2])"), "SECURITE");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/EVENTS/EVENT/STATUT)"), "2");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/EVENTS/EVENT/MESSAGE)"), "Échec & <mot de passe>");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/EVENTS/EVENT/DATE)"), "2025-08-09T12:03:05.123Z");
  EXPECT_EQ(XPath(Fichier(), "name(/ROOT/EVENTS/EVENT/*[4])"), "MESSAGE");
}

TEST_F(JournalOperations, EventObjectWritesItselfAndTheObfuscatorHidesPaths) {
  auto journal = Ouvrir();
  journal->AjouterEvenementObjet({u"HIST"}, 0, Creer<TEvenementJournalEssai>());
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/EVENTS/EVENT/@metainfo)"), "TEVENEMENTJOURNALESSAI");
  EXPECT_EQ(XPath(Fichier(), "name(/ROOT/EVENTS/EVENT/*[1])"), "FICHIER");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/EVENTS/EVENT/MESSAGE)"), "Copie de /srv/donnees/a.txt");

  journal->SetOffuscateur(Creer<TOffuscateurEssai>());
  journal->AjouterEvenementObjet({u"HIST"}, 0, Creer<TEvenementJournalEssai>());
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/EVENTS/EVENT[2]/FICHIER)"), "%DONNEES%/a.txt");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/EVENTS/EVENT[2]/MESSAGE)"), "Copie de %DONNEES%/a.txt");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/EVENTS/EVENT[2]/CATEGORIE)"), "HIST");
  journal->SetOffuscateur(nullptr);
  journal->AjouterEvenement({u"HIST"}, 0, u"/srv/donnees");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/EVENTS/EVENT[3]/MESSAGE)"), "/srv/donnees");
}

// The file's bytes pinned after events of every kind written into a new
// journal, then after events written by a journal opened again on it.
TEST_F(JournalOperations, FileBytesAreThoseOfTheWholeDocumentSave) {
  TVariableEnvironnementTemporaire tz("TZ", "UTC");
  tzset();
  int64_t moment = SystemTimeEnHorodatageUtcMs(TypeSystemTime{2025, 8, 0, 9, 12, 3, 5, 123});
  const auto horloge = [&moment] { return moment += 1001; };
  {
    auto journal = Ouvrir({horloge, {}});
    journal->AjouterEvenement({u"HIST", u"SECURITE"}, 2, u"Échec & <mot de passe> \"x\" 'y' ]]>");
    journal->SetOffuscateur(Creer<TOffuscateurEssai>());
    journal->AjouterEvenementObjet({u"HIST"}, 0, Creer<TEvenementJournalEssai>());
    journal->SetOffuscateur(nullptr);
    journal->AjouterEvenement({u"TRACE"}, 1, u"  ");
    journal->AjouterEvenement({u"TRACE"}, 0, u"ligne 1\r\nligne 2\ttabulée \U0001F600");
    journal->AjouterEvenement({}, 0, u"");
    test::ComparerFixtureDoree("journal_operations/apres_cinq_evenements.xml", Octets(test::ContenuFichier(Fichier())));
  }
  auto journal = Ouvrir({horloge, {}});
  journal->AjouterEvenement({u"SECURITE"}, 0, u"Réussite authentification avec l'identifiant admin.");
  journal->AjouterEvenementObjet({u"HIST"}, 0, Creer<TEvenementJournalEssai>());
  test::ComparerFixtureDoree("journal_operations/apres_reouverture.xml", Octets(test::ContenuFichier(Fichier())));
  EXPECT_EQ(test::ContenuFichier(Fichier()), SauvegardeEntiere(test::ContenuFichier(Fichier())));
  tzset();
}

ino_t Inode(const fs::path& AChemin) {
  struct stat etat {};
  return ::stat(AChemin.c_str(), &etat) == 0 ? etat.st_ino : 0;
}

// The messages of the file's events, joined by "|".
std::string MessagesFichier(const fs::path& AFichier) {
  platform::TDocumentXml document;
  if (!document.ChargerTexte(test::ContenuFichier(AFichier))) return "<unreadable>";
  std::string texte;
  for (const platform::TNoeudXml& message : document.SelectionnerNoeuds("/ROOT/EVENTS/EVENT/MESSAGE"))
    texte += (texte.empty() ? "" : "|") + message.Texte();
  return texte;
}

TEST_F(JournalOperations, EventsAfterTheFirstAreAppendedInPlace) {
  auto journal = Ouvrir();
  journal->AjouterEvenement({u"HIST"}, 0, u"a");
  const ino_t inode = Inode(Fichier());
  for (const char16_t* message : {u"b", u"c", u"d"}) journal->AjouterEvenement({u"HIST"}, 0, message);
  EXPECT_EQ(Inode(Fichier()), inode);
  EXPECT_EQ(MessagesFichier(Fichier()), "a|b|c|d");
  EXPECT_EQ(test::ContenuFichier(Fichier()), SauvegardeEntiere(test::ContenuFichier(Fichier())));
}

// A file replaced by another writer, or changed under the journal, is never
// appended to: the journal saves its whole document, as a save always did.
TEST_F(JournalOperations, FileChangedByAnotherWriterIsSavedWhole) {
  auto journal = Ouvrir();
  journal->AjouterEvenement({u"HIST"}, 0, u"a");
  Ouvrir()->AjouterEvenement({u"HIST"}, 0, u"autre");
  EXPECT_EQ(MessagesFichier(Fichier()), "a|autre");
  journal->AjouterEvenement({u"HIST"}, 0, u"b");
  EXPECT_EQ(MessagesFichier(Fichier()), "a|b");

  // Same size, other closing bytes.
  std::string texte = test::ContenuFichier(Fichier());
  texte.replace(texte.size() - 8, 7, "<ROOT/>");
  EcrireFichier(Fichier(), texte);
  journal->AjouterEvenement({u"HIST"}, 0, u"c");
  EXPECT_EQ(MessagesFichier(Fichier()), "a|b|c");
  EXPECT_EQ(test::ContenuFichier(Fichier()), SauvegardeEntiere(test::ContenuFichier(Fichier())));
}

// An append whose write or sync fails falls back to the safe whole save.
TEST_F(JournalOperations, FailedAppendSavesTheWholeJournal) {
  struct Cas {
    platform::TOperationFichier Operation;
    int64_t OctetsEcrits;
  };
  for (const Cas& cas : {Cas{platform::TOperationFichier::Ecriture, 0}, Cas{platform::TOperationFichier::Ecriture, 17},
                         Cas{platform::TOperationFichier::Synchronisation, 0}}) {
    fs::remove(Fichier());
    auto journal = Ouvrir();
    journal->AjouterEvenement({u"HIST"}, 0, u"a");
    {
      platform::TInjectionFautesFichiers injection(Fichier().string());
      injection.Ajouter({cas.Operation, 1, 1, EIO, cas.OctetsEcrits});
      journal->AjouterEvenement({u"HIST"}, 0, u"b");
      EXPECT_EQ(injection.NombreFautes(), 1);
    }
    EXPECT_EQ(MessagesFichier(Fichier()), "a|b") << cas.OctetsEcrits;
    journal->AjouterEvenement({u"HIST"}, 0, u"c");
    EXPECT_EQ(MessagesFichier(Fichier()), "a|b|c") << cas.OctetsEcrits;
    EXPECT_EQ(test::ContenuFichier(Fichier()), SauvegardeEntiere(test::ContenuFichier(Fichier())));
  }
}

// The last event's write cut at every byte, as a writer killed or a machine
// stopped during it leaves the file: over the old closing tags, the file
// ending there, or the rest of the new size never written (zeros). Opening
// the journal keeps every complete event, the list of previous journals,
// and saves the file whole again.
TEST_F(JournalOperations, WriteCutAtAnyByteKeepsEveryCompleteEvent) {
  for (const int avant : {0, 2}) {
    fs::remove_all(DossierJournal());
    EcrireFichier(Precedent(3), JournalXml("", EventsXml(0, 1)));
    EcrireFichier(Fichier(), JournalXml(ListePrecedents(3, {NomPrecedent(3)}), ""));
    std::string attendus;
    {
      auto journal = Ouvrir();
      for (int i = 0; i < avant; ++i) {
        journal->AjouterEvenement({u"HIST"}, 0, u"m" + Utf8VersString(std::to_string(i)));
        attendus += (attendus.empty() ? "m" : "|m") + std::to_string(i);
      }
    }
    // Opened again: its first event saves the file whole, the next one is
    // appended.
    auto journal = Ouvrir();
    journal->AjouterEvenement({u"HIST"}, 0, u"avant");
    attendus += (attendus.empty() ? "" : "|") + std::string("avant");
    const std::string ancien = test::ContenuFichier(Fichier());
    journal->AjouterEvenement({u"SECURITE"}, 0, u"dernier événement");
    const std::string nouveau = test::ContenuFichier(Fichier());
    journal = nullptr;
    // Where the last write began: the old closing tags.
    size_t debut = ancien.size() - std::string("  </EVENTS>\n</ROOT>\n").size();
    ASSERT_EQ(nouveau.compare(0, debut, ancien, 0, debut), 0);
    // Where the new event's lines end.
    const size_t finEvent = nouveau.rfind("</EVENT>\n") + 9;

    for (size_t coupe = debut; coupe <= nouveau.size(); ++coupe) {
      const std::string garde = nouveau.substr(0, coupe);
      const std::string variantes[] = {
          garde + (coupe < ancien.size() ? ancien.substr(coupe) : std::string()),
          garde,
          garde + std::string(nouveau.size() - coupe, '\0'),
      };
      for (size_t v = 0; v < std::size(variantes); ++v) {
        EcrireFichier(Fichier(), variantes[v]);
        auto relu = Ouvrir();
        const std::string texte = test::ContenuFichier(Fichier());
        const std::string messages = MessagesFichier(Fichier());
        if (coupe < finEvent)
          EXPECT_EQ(messages, attendus) << avant << " " << coupe << " " << v;
        else
          EXPECT_TRUE(messages == attendus || messages == attendus + "|dernier événement") << avant << " " << coupe;
        // Only a file that lost its last line break loads as it is.
        const std::string entiere = SauvegardeEntiere(texte);
        EXPECT_TRUE(texte == entiere || texte + "\n" == entiere) << avant << " " << coupe << " " << v << "\n" << texte;
        EXPECT_NE(texte.find("<JOURNAUXPRECEDENTS INDICEMAX=\"3\">\n    <JOURNAL>JournalOperations_3.xml</JOURNAL>"),
                  std::string::npos) << coupe << " " << v;
        EXPECT_FALSE(relu->GetJournalXml({}, 1).empty()) << coupe << " " << v;
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

TEST_F(JournalOperations, RotationSavesWholeThenEventsAreAppendedAgain) {
  EcrireFichier(Fichier(), JournalXml(ListePrecedents(0, {}), EventsXml(0, 999)));
  auto journal = Ouvrir();
  journal->AjouterEvenement({u"HIST"}, 0, u"m999");
  EXPECT_EQ(XPath(Fichier(), "count(/ROOT/EVENTS/EVENT)"), "500");
  EXPECT_EQ(test::ContenuFichier(Fichier()), SauvegardeEntiere(test::ContenuFichier(Fichier())));
  const ino_t inode = Inode(Fichier());
  for (int i = 1000; i < 1499; ++i) journal->AjouterEvenement({u"HIST"}, 0, u"m" + Utf8VersString(std::to_string(i)));
  EXPECT_EQ(Inode(Fichier()), inode);
  EXPECT_EQ(XPath(Fichier(), "count(/ROOT/EVENTS/EVENT)"), "999");
  EXPECT_EQ(test::ContenuFichier(Fichier()), SauvegardeEntiere(test::ContenuFichier(Fichier())));
  journal->AjouterEvenement({u"HIST"}, 0, u"m1499");
  EXPECT_EQ(XPath(Fichier(), "count(/ROOT/EVENTS/EVENT)"), "500");
  EXPECT_EQ(XPath(Precedent(2), "string(/ROOT/EVENTS/EVENT[1]/MESSAGE)"), "m500");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/EVENTS/EVENT[1]/MESSAGE)"), "m1000");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/JOURNAUXPRECEDENTS/JOURNAL[1])"), NomPrecedent(2));
}

TEST_F(JournalOperations, ExtractionComesFromTheExtractor) {
  const TDescripteurExtraction descripteur = {{tjCategorie, 1, u"HIST", 0}, {tjDate, 2, String(), 46000.5}};
  auto journal = Ouvrir();
  EXPECT_EQ(journal->GetExtraction(descripteur), u"");
  EXPECT_FALSE(journal->GetDocumentExtraction({})->ElementRacine());
  const IPtr<TExtracteurEssai> extracteur = Creer<TExtracteurEssai>();
  journal->SetExtracteur(extracteur);
  EXPECT_EQ(journal->GetExtraction(descripteur),
            u"<EXTRACTION champs=\"2\">" + journal->GetNomFichier() + u"</EXTRACTION>");
  EXPECT_EQ(extracteur->Recu, descripteur);
  EXPECT_EQ(journal->GetDocumentExtraction({})->ElementRacine().Nom(), "EXTRACTION");
}

TEST(JournalOperationsDate, LocalOffsetOrZ) {
  const int64_t ete = SystemTimeEnHorodatageUtcMs(TypeSystemTime{2025, 8, 0, 9, 12, 3, 5, 123});
  const int64_t hiver = SystemTimeEnHorodatageUtcMs(TypeSystemTime{2025, 1, 0, 9, 12, 3, 5, 7});
  struct Cas {
    const char* Tz;
    int64_t Moment;
    const char16_t* Attendu;
  };
  for (const Cas& cas : {Cas{"Europe/Paris", ete, u"2025-08-09T14:03:05.123+02:00"},
                         Cas{"Europe/Paris", hiver, u"2025-01-09T13:03:05.007+01:00"},
                         Cas{"UTC", ete, u"2025-08-09T12:03:05.123Z"},
                         Cas{"America/St_Johns", ete, u"2025-08-09T09:33:05.123-02:30"}}) {
    TVariableEnvironnementTemporaire tz("TZ", cas.Tz);
    tzset();
    EXPECT_EQ(TAdminServeurJournalEvenement::FormaterDateJournal(cas.Moment), cas.Attendu) << cas.Tz;
  }
  tzset();
}

TEST_F(JournalOperations, ThousandthEventMovesTheOldestHalf) {
  EcrireFichier(Fichier(), JournalXml(ListePrecedents(0, {}), EventsXml(0, 999)));
  auto journal = Ouvrir();
  journal->AjouterEvenement({u"HIST"}, 0, u"m999");
  for (const fs::path& fichier : {Fichier(), Precedent(1)}) EXPECT_TRUE(Xmllint("--noout", fichier).Reussi) << fichier;
  EXPECT_EQ(XPath(Precedent(1), "count(/ROOT/EVENTS/EVENT)"), "500");
  EXPECT_EQ(XPath(Precedent(1), "count(/ROOT/*)"), "1");
  EXPECT_EQ(XPath(Precedent(1), "string(/ROOT/EVENTS/EVENT[1]/MESSAGE)"), "m0");
  EXPECT_EQ(XPath(Precedent(1), "string(/ROOT/EVENTS/EVENT[500]/MESSAGE)"), "m499");
  EXPECT_EQ(XPath(Fichier(), "count(/ROOT/EVENTS/EVENT)"), "500");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/EVENTS/EVENT[1]/MESSAGE)"), "m500");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/JOURNAUXPRECEDENTS/@INDICEMAX)"), "1");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/JOURNAUXPRECEDENTS/JOURNAL[1])"), NomPrecedent(1));
}

TEST_F(JournalOperations, NewPreviousJournalIsListedFirst) {
  EcrirePrecedents(1);
  EcrireFichier(Fichier(), JournalXml(ListePrecedents(1, {NomPrecedent(1)}), EventsXml(0, 999)));
  Ouvrir()->AjouterEvenement({u"HIST"}, 0, u"m999");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/JOURNAUXPRECEDENTS/@INDICEMAX)"), "2");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/JOURNAUXPRECEDENTS/JOURNAL[1])"), NomPrecedent(2));
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/JOURNAUXPRECEDENTS/JOURNAL[2])"), NomPrecedent(1));
  EXPECT_TRUE(Xmllint("--noout", Precedent(2)).Reussi);
}

TEST_F(JournalOperations, LargeFileMovesHalfOfItsEvents) {
  // 10 events of about 60 KB: the saved file is past 512000 bytes.
  const std::string gros(60000, 'x');
  EcrireFichier(Fichier(), JournalXml(ListePrecedents(0, {}), EventsXml(0, 10, gros)));
  auto journal = Ouvrir();
  journal->AjouterEvenement({u"HIST"}, 0, u"m10");
  EXPECT_EQ(XPath(Precedent(1), "count(/ROOT/EVENTS/EVENT)"), "5");  // 11 / 2
  EXPECT_EQ(XPath(Fichier(), "count(/ROOT/EVENTS/EVENT)"), "6");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/EVENTS/EVENT[1]/MESSAGE)"), "m5" + gros);
}

TEST_F(JournalOperations, RotationWithFortyNinePreviousKeepsFortyNine) {
  EcrirePrecedents(49);
  std::vector<std::string> entrees;
  for (int i = 49; i >= 1; --i) entrees.push_back(NomPrecedent(i));
  EcrireFichier(Fichier(), JournalXml(ListePrecedents(49, entrees), EventsXml(0, 999)));
  Ouvrir()->AjouterEvenement({u"HIST"}, 0, u"m999");
  EXPECT_EQ(XPath(Fichier(), "count(/ROOT/JOURNAUXPRECEDENTS/JOURNAL)"), "49");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/JOURNAUXPRECEDENTS/JOURNAL[1])"), NomPrecedent(50));
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/JOURNAUXPRECEDENTS/JOURNAL[49])"), NomPrecedent(2));
  EXPECT_FALSE(fs::exists(Precedent(1)));
  EXPECT_TRUE(fs::exists(Precedent(2)));
  EXPECT_TRUE(Xmllint("--noout", Precedent(50)).Reussi);
}

TEST_F(JournalOperations, OpeningWithMoreThanFortyNineKeepsTheNewest) {
  EcrirePrecedents(55);
  std::vector<std::string> entrees;
  for (int i = 55; i >= 1; --i) entrees.push_back(NomPrecedent(i));
  EcrireFichier(Fichier(), JournalXml(ListePrecedents(55, entrees), EventsXml(0, 3)));
  Ouvrir();
  EXPECT_EQ(XPath(Fichier(), "count(/ROOT/JOURNAUXPRECEDENTS/JOURNAL)"), "49");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/JOURNAUXPRECEDENTS/JOURNAL[49])"), NomPrecedent(7));
  for (int i = 1; i <= 6; ++i) EXPECT_FALSE(fs::exists(Precedent(i))) << i;
  EXPECT_TRUE(fs::exists(Precedent(7)));
  EXPECT_EQ(XPath(Fichier(), "count(/ROOT/EVENTS/EVENT)"), "3");
}

TEST_F(JournalOperations, UndeletableNextFileIsSkipped) {
  EcrireFichier(Precedent(1), "ancien");
  EcrireFichier(Fichier(), JournalXml(ListePrecedents(0, {}), EventsXml(0, 999)));
  TDependancesJournalOperations dependances;
  dependances.SupprimerFichier = [](const std::string& chemin) {
    if (chemin.ends_with("_1.xml")) throw std::runtime_error("refusé");
    fs::remove(chemin);
  };
  Ouvrir(std::move(dependances))->AjouterEvenement({u"HIST"}, 0, u"m999");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/JOURNAUXPRECEDENTS/@INDICEMAX)"), "2");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/JOURNAUXPRECEDENTS/JOURNAL[1])"), NomPrecedent(2));
  EXPECT_EQ(XPath(Precedent(2), "count(/ROOT/EVENTS/EVENT)"), "500");
  std::ifstream ancien(Precedent(1));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(ancien), {}), "ancien");
}

TEST_F(JournalOperations, ExistingDeletableNextFileIsReplaced) {
  EcrireFichier(Precedent(1), "ancien");
  EcrireFichier(Fichier(), JournalXml(ListePrecedents(0, {}), EventsXml(0, 999)));
  Ouvrir()->AjouterEvenement({u"HIST"}, 0, u"m999");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/JOURNAUXPRECEDENTS/JOURNAL[1])"), NomPrecedent(1));
  EXPECT_EQ(XPath(Precedent(1), "count(/ROOT/EVENTS/EVENT)"), "500");
}

TEST_F(JournalOperations, PageSelectsEventsOfAnyCategoryInFileOrder) {
  auto journal = Ouvrir();
  journal->AjouterEvenement({u"HIST"}, 0, u"a");
  journal->AjouterEvenement({u"TRACE"}, 0, u"b");
  journal->AjouterEvenement({u"SECURITE"}, 2, u"c");
  journal->AjouterEvenement({u"TRACE", u"HIST"}, 0, u"d");
  const auto messages = [&](const TCategoriesJournal& categories) {
    std::string texte;
    TNoeudDOM page = journal->GetNoeudJournal(categories, 0);
    if (!page) return std::string("<none>");
    for (const TNoeudDOM& message : page.SelectionnerNoeuds("EVENTS/EVENT/MESSAGE")) texte += message.Texte();
    return texte;
  };
  EXPECT_EQ(messages({u"HIST", u"SECURITE"}), "acd");
  EXPECT_EQ(messages({}), "abcd");
  EXPECT_EQ(messages({u"H/I.S\"T"}), "ad");
  EXPECT_EQ(messages({u"ANTIVIRUS"}), "");
  EXPECT_EQ(messages({u"HIST\" or \"1\"=\"1"}), "");

  const String xml = journal->GetJournalXml({u"SECURITE"}, 0);
  EXPECT_EQ(xml.substr(0, 73), u"<ROOT><JOURNALPRECEDENT>false</JOURNALPRECEDENT><JOURNALSUIVANT>false</JO");
  const TDocumentDOM document = journal->GetDocumentJournal({u"SECURITE"}, 0);
  EXPECT_EQ(document->ElementRacine().EvaluerTexte("count(EVENTS/EVENT)"), "1");
}

TEST_F(JournalOperations, PagesKnowTheirNeighbours) {
  EcrireFichier(Precedent(1), JournalXml("", EventsXml(0, 2)));
  EcrireFichier(Precedent(2), JournalXml("", EventsXml(2, 3)));
  EcrireFichier(Fichier(), JournalXml(ListePrecedents(2, {NomPrecedent(2), NomPrecedent(1)}), EventsXml(5, 1)));
  auto journal = Ouvrir();
  struct Cas {
    int Page;
    const char* Precedent;
    const char* Suivant;
    const char* Nombre;
  };
  for (const Cas& cas : {Cas{0, "false", "true", "1"}, Cas{1, "true", "true", "3"}, Cas{2, "true", "false", "2"}}) {
    TNoeudDOM page = journal->GetNoeudJournal({}, cas.Page);
    ASSERT_TRUE(page) << cas.Page;
    EXPECT_EQ(page.EvaluerTexte("string(JOURNALPRECEDENT)"), cas.Precedent) << cas.Page;
    EXPECT_EQ(page.EvaluerTexte("string(JOURNALSUIVANT)"), cas.Suivant) << cas.Page;
    EXPECT_EQ(page.EvaluerTexte("count(EVENTS/EVENT)"), cas.Nombre) << cas.Page;
  }
  EXPECT_FALSE(journal->GetNoeudJournal({}, 3));
  EXPECT_EQ(journal->GetJournalXml({}, 3), u"");
  EXPECT_EQ(journal->GetJournalXml({}, -1), u"");
  fs::remove(Precedent(2));
  EXPECT_EQ(journal->GetJournalXml({}, 1), u"");
}

TEST_F(JournalOperations, ForeignEntryIsNeitherDeletedNorLoaded) {
  // "../../x" from the journal folder names a file beside the journals' folder.
  const fs::path dehors = FDossier.Chemin().parent_path() / ("x-" + FDossier.Chemin().filename().string());
  const std::string entree = "../../" + dehors.filename().string();
  EcrireFichier(dehors, JournalXml("", EventsXml(0, 1)));
  std::vector<std::string> entrees = {entree};
  EcrirePrecedents(49);
  for (int i = 49; i >= 1; --i) entrees.push_back(NomPrecedent(i));
  // Listed first: a page; listed last (oldest) after the purge's reach: a purge.
  EcrireFichier(Fichier(), JournalXml(ListePrecedents(49, {entree}), EventsXml(0, 1)));
  EXPECT_EQ(Ouvrir()->GetJournalXml({}, 1), u"");
  std::reverse(entrees.begin(), entrees.end());
  EcrireFichier(Fichier(), JournalXml(ListePrecedents(49, entrees), EventsXml(0, 1)));
  Ouvrir();
  EXPECT_TRUE(fs::exists(dehors));
  EXPECT_EQ(XPath(Fichier(), "count(/ROOT/JOURNAUXPRECEDENTS/JOURNAL)"), "49");
  fs::remove(dehors);
}

TEST_F(JournalOperations, LoadRepairsOrKeepsWhatItFinds) {
  EcrireFichier(Fichier(), "<?xml version=\"1.0\"?><AUTRE><EVENTS/></AUTRE>");
  Ouvrir();
  EXPECT_EQ(XPath(Fichier(), "name(/*)"), "ROOT");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/JOURNAUXPRECEDENTS/@INDICEMAX)"), "0");

  EcrireFichier(Fichier(), "<ROOT><EVENTS><EVENT>");
  Ouvrir();
  EXPECT_TRUE(Xmllint("--noout", Fichier()).Reussi);

  EcrireFichier(Fichier(), JournalXml("<JOURNAUXPRECEDENTS><JOURNAL>JournalOperations_7.xml</JOURNAL>"
                                      "<JOURNAL>JournalOperations_12.xml</JOURNAL><JOURNAL>autre.xml</JOURNAL>"
                                      "</JOURNAUXPRECEDENTS>",
                                      EventsXml(0, 999)));
  Ouvrir()->AjouterEvenement({u"HIST"}, 0, u"m999");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/JOURNAUXPRECEDENTS/@INDICEMAX)"), "13");
  EXPECT_TRUE(fs::exists(Precedent(13)));

  EcrireFichier(Fichier(), JournalXml("", EventsXml(0, 4)));
  auto sansListe = Ouvrir();
  EXPECT_EQ(XPath(Fichier(), "count(/ROOT/EVENTS/EVENT)"), "4");
  EXPECT_EQ(sansListe->GetJournalXml({}, 0), u"");
}

TEST_F(JournalOperations, JournalWithoutListStaysBoundedAndKeepsItsPrevious) {
  EcrireFichier(Fichier(), JournalXml("", EventsXml(0, 999)));
  Ouvrir()->AjouterEvenement({u"HIST"}, 0, u"m999");
  EXPECT_EQ(XPath(Fichier(), "count(/ROOT/EVENTS/EVENT)"), "500");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/JOURNAUXPRECEDENTS/@INDICEMAX)"), "0");
  EXPECT_EQ(XPath(Fichier(), "string(/ROOT/JOURNAUXPRECEDENTS/JOURNAL[1])"), NomPrecedent(0));
  EXPECT_EQ(XPath(Precedent(0), "count(/ROOT/EVENTS/EVENT)"), "500");
}

TEST_F(JournalOperations, UnwritableFolderRaisesNothing) {
  auto journal = Ouvrir();
  // A folder where the journal's folder should be cannot be created.
  auto ailleurs = Creer<TAdminServeurJournalEvenement>(Utf8VersString((FDossier.Chemin() / "JournalOperations" / "JournalOperations.xml").string()));
  EXPECT_NO_THROW(ailleurs->AjouterEvenement({u"HIST"}, 0, u"perdu"));
  EXPECT_EQ(ailleurs->GetJournalXml({}, 0).substr(0, 6), u"<ROOT>");
}

// A read-only folder still lets an event be appended to the file; a
// read-only file too loses it, raising nothing.
TEST_F(JournalOperations, ReadOnlyFolderRaisesNothing) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  for (const bool fichierAussi : {false, true}) {
    fs::remove_all(DossierJournal());
    auto journal = Ouvrir();
    if (fichierAussi) fs::permissions(Fichier(), fs::perms::owner_read);
    fs::permissions(DossierJournal(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_NO_THROW(journal->AjouterEvenement({u"HIST"}, 0, u"perdu"));
    fs::permissions(DossierJournal(), fs::perms::owner_all);
    EXPECT_EQ(XPath(Fichier(), "count(/ROOT/EVENTS/EVENT)"), fichierAussi ? "0" : "1") << fichierAussi;
    EXPECT_TRUE(Xmllint("--noout", Fichier()).Reussi);
  }
}

// The role: writes events into the journal of $QL_TEST_DOSSIER_JOURNAL
// until it is killed, saying when the first ones are saved.
TEST(JournalOperationsRole, DISABLED_EcrireSansFin) {
  const char* dossier = getenv("QL_TEST_DOSSIER_JOURNAL");
  ASSERT_NE(dossier, nullptr);
  auto journal = Creer<TAdminServeurJournalEvenement>(Utf8VersString(dossier));
  for (int i = 0;; ++i) {
    journal->AjouterEvenement({u"HIST"}, 0, u"m" + Utf8VersString(std::to_string(i)));
    if (i == 20) test::SignalerAuParent("pret");
  }
}

TEST_F(JournalOperations, KilledWriterLeavesAReadableJournal) {
  TVariableEnvironnementTemporaire dossier("QL_TEST_DOSSIER_JOURNAL", FDossier.Chemin().c_str());
  for (int essai = 0; essai < 3; ++essai) {
    auto enfant = test::LancerRoleEnfant("JournalOperationsRole.DISABLED_EcrireSansFin");
    ASSERT_EQ(test::LigneRoleEnfant(*enfant), "pret");
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + 37 * essai));
    enfant->Tuer();
    enfant->Attendre();
    // A write cut by the kill is repaired when the journal is opened again.
    Ouvrir();
    ASSERT_TRUE(Xmllint("--noout", Fichier()).Reussi) << essai;
    EXPECT_GE(std::stoi(XPath(Fichier(), "count(/ROOT/EVENTS/EVENT)")), 21) << essai;
    EXPECT_EQ(test::ContenuFichier(Fichier()), SauvegardeEntiere(test::ContenuFichier(Fichier()))) << essai;
  }
}

}  // namespace
}  // namespace ql::test_ImplAdminServeur_JournalEvenementTest
