#include "data/monofichier/SystemeFichiersVirtuel.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "framework/base/TextesBibliotheque.h"
#include "framework/texte/GestionIcu.h"
#include "framework/texte/IntercepteurCompareString.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_SystemeFichiersVirtuel {
namespace {

// The file system over contents kept in memory: one revision counter for the
// whole store, bumped at every write, and the isolation level the test sets.
class TSfvMemoire : public TSystemeFichiersVirtuel {
 public:
  TSfvMemoire() : TSystemeFichiersVirtuel(1) {}

  int32_t GetNiveauIsolation() override { return Niveau; }
  TBytesSfv LireContenu(int32_t AIdent, int32_t) override {
    ++NbLectures;
    auto it = Contenus.find(AIdent);
    return it == Contenus.end() ? TBytesSfv{} : it->second;
  }
  void EcrireContenu(int32_t AIdent, int32_t, std::span<const uint8_t> AContenu) override {
    Ecritures.push_back({AIdent, !AContenu.empty()});
    if (AContenu.empty())
      Contenus.erase(AIdent);
    else
      Contenus[AIdent] = TBytesSfv(AContenu.begin(), AContenu.end());
    Revisions[AIdent] = ++DerniereRevision;
  }
  // Counts the bytes handed out, cut from the whole content as by default.
  TBytesSfv LirePartieContenu(int32_t AIdent, int32_t ANiveau, int64_t ADebut, int64_t AOctets,
                              int64_t& ATaille) override {
    TBytesSfv partie = TSystemeFichiersVirtuel::LirePartieContenu(AIdent, ANiveau, ADebut, AOctets, ATaille);
    OctetsPartiels += static_cast<int64_t>(partie.size());
    return partie;
  }
  int32_t GetRevision(int32_t AIdent, int32_t) override { return Revisions[AIdent]; }
  int32_t NouvelIdent(int32_t) override { return ++DernierIdent; }

  TypeFichierSfv Fichier(int32_t AIdent) { return TCacheFichiersSfv::Deserialiser(Encodeur, Contenus.at(AIdent)); }

  struct Ecriture {
    int32_t Ident;
    bool Contenu;  // false: deleted
    bool operator==(const Ecriture&) const = default;
  };
  int32_t Niveau = 0;
  int NbLectures = 0;
  int64_t OctetsPartiels = 0;
  int32_t DernierIdent = 1;
  int32_t DerniereRevision = 0;
  std::map<int32_t, TBytesSfv> Contenus;
  std::map<int32_t, int32_t> Revisions;
  std::vector<Ecriture> Ecritures;
  TEncodeurDecodeurSfv Encodeur;
};

TEST(SystemeFichiersVirtuel, PremierAttributCreeLaRacineEtLeFichier) {
  TSfvMemoire sfv;
  EXPECT_TRUE(sfv.EstVide());
  sfv.EcrireValeur<int32_t>(u"/a/@x", 7, false);
  EXPECT_FALSE(sfv.EstVide());
  ASSERT_EQ(sfv.Contenus.size(), 2u);
  const TypeFichierSfv racine = sfv.Fichier(1);
  ASSERT_EQ(racine.RefElements.size(), 1u);
  EXPECT_EQ(racine.RefElements[0], (TypeRefElementFichierSfv{u"a", 2}));
  const TypeFichierSfv a = sfv.Fichier(2);
  ASSERT_EQ(a.Attributs.size(), 1u);
  EXPECT_EQ(a.Attributs[0].Nom, u"x");
  EXPECT_EQ(a.Attributs[0].Valeur, (TypeValeurSfv{kGenreSfvInteger, {7, 0, 0, 0}}));
  EXPECT_EQ(sfv.LireValeur<int32_t>(u"/a/@x", false), 7);
}

TEST(SystemeFichiersVirtuel, CheminProfondCreeLesAncetresDuBasVersLeHaut) {
  TSfvMemoire sfv;
  sfv.EcrireValeur<String>(u"/a/b/@x", u"été", true);
  // b (ident 2), then a (3) referencing b, then the root (1) referencing a.
  EXPECT_EQ(sfv.Ecritures, (std::vector<TSfvMemoire::Ecriture>{{2, true}, {3, true}, {1, true}}));
  EXPECT_EQ(sfv.Fichier(3).RefElements, (std::vector<TypeRefElementFichierSfv>{{u"b", 2}}));
  EXPECT_EQ(sfv.Fichier(1).RefElements, (std::vector<TypeRefElementFichierSfv>{{u"a", 3}}));
  EXPECT_EQ(sfv.LireValeur<String>(u"/a/b/@x", true), u"été");

  TypeInfoFichierSfv info;
  ASSERT_TRUE(sfv.TryGetInfoFichier(u"/a/b", info, false));
  EXPECT_EQ(info.InfoAttributs, (std::vector<TypeInfoAttributFichierSfv>{{u"x", {kGenreSfvString, 5}}}));
  ASSERT_TRUE(sfv.TryGetInfoFichier(u"/a", info, false));
  EXPECT_EQ(info.NomsElements, std::vector<String>{u"b"});
}

TEST(SystemeFichiersVirtuel, SuppressionRemonteJusquALaRacine) {
  TSfvMemoire sfv;
  sfv.EcrireValeur<bool>(u"/a/b/@x", true, true);
  sfv.EcrireValeur<double>(u"/a/b/c", 2.5, true);
  sfv.Ecritures.clear();
  sfv.SupprimerFichier(u"/a/b");
  EXPECT_TRUE(sfv.Contenus.empty());
  EXPECT_TRUE(sfv.EstVide());
  bool valeur = false;
  EXPECT_FALSE(sfv.TryLireValeur<bool>(u"/a/b/@x", valeur, true));
  EXPECT_EQ(MessageLeve([&] { sfv.LireValeur<double>(u"/a/b/c", true); }), u"Élément introuvable");
  // Absent: nothing happens.
  sfv.SupprimerFichier(u"/z");
  // The tree can be built again over the stale cache entries.
  sfv.EcrireValeur<bool>(u"/a/b/@x", false, true);
  EXPECT_FALSE(sfv.LireValeur<bool>(u"/a/b/@x", true));
}

TEST(SystemeFichiersVirtuel, FrereConserveLeParent) {
  TSfvMemoire sfv;
  sfv.EcrireValeur<int32_t>(u"/a/b/@x", 1, true);
  sfv.EcrireValeur<int32_t>(u"/a/c/@x", 2, true);
  sfv.SupprimerFichier(u"/a/b");
  EXPECT_EQ(sfv.LireValeur<int32_t>(u"/a/c/@x", true), 2);
  TypeInfoFichierSfv info;
  ASSERT_TRUE(sfv.TryGetInfoFichier(u"/a", info, true));
  EXPECT_EQ(info.NomsElements, std::vector<String>{u"c"});
}

TEST(SystemeFichiersVirtuel, CacheValideJusquAuChangementDeRevision) {
  TSfvMemoire sfv;
  sfv.EcrireValeur<int32_t>(u"/a/@x", 5, false);
  sfv.Niveau = 1;
  EXPECT_EQ(sfv.LireValeur<int32_t>(u"/a/@x", true), 5);
  const int lectures = sfv.NbLectures;
  EXPECT_EQ(sfv.LireValeur<int32_t>(u"/a/@x", true), 5);
  EXPECT_EQ(sfv.NbLectures, lectures);
  // The store changes underneath: the next read goes back to it.
  TypeFichierSfv a = sfv.Fichier(2);
  a.Attributs[0].Valeur = TypeValeurSfv{kGenreSfvInteger, {9, 0, 0, 0}};
  sfv.EcrireContenu(2, 1, TCacheFichiersSfv::Serialiser(sfv.Encodeur, a));
  EXPECT_EQ(sfv.LireValeur<int32_t>(u"/a/@x", true), 9);
  EXPECT_GT(sfv.NbLectures, lectures);
  // Level 0 has its own entries.
  sfv.Niveau = 0;
  EXPECT_EQ(sfv.LireValeur<int32_t>(u"/a/@x", false), 9);
}

TEST(SystemeFichiersVirtuel, RemplacerEtInsererUnAttributEnCache) {
  TSfvMemoire sfv;
  sfv.EcrireValeur<int32_t>(u"/a/@x", 1, true);
  EXPECT_EQ(sfv.LireValeur<int32_t>(u"/a/@x", true), 1);
  sfv.EcrireValeur<int32_t>(u"/a/@x", 2, true);
  const int lectures = sfv.NbLectures;
  EXPECT_EQ(sfv.LireValeur<int32_t>(u"/a/@x", true), 2);
  sfv.EcrireValeur<TBytesSfv>(u"/a/@y", TBytesSfv{1, 2}, true);
  EXPECT_EQ(sfv.LireValeur<TBytesSfv>(u"/a/@y", true), (TBytesSfv{1, 2}));
  TypeInfoFichierSfv info;
  ASSERT_TRUE(sfv.TryGetInfoFichier(u"/a", info, true));
  EXPECT_EQ(info.InfoAttributs.size(), 2u);
  EXPECT_EQ(sfv.NbLectures, lectures);  // all from the caches, the file updated in place
  // The root's own value and attribute.
  sfv.EcrireValeur<double>(u"/@r", 1.5, true);
  EXPECT_EQ(sfv.LireValeur<double>(u"/@r", true), 1.5);
  EXPECT_EQ(sfv.LireValeur<int32_t>(u"/a/@x", true), 2);
}

TEST(SystemeFichiersVirtuel, ErreursDeCheminEtDeGenre) {
  TSfvMemoire sfv;
  sfv.EcrireValeur<String>(u"/@t", u"texte", true);
  int32_t entier = 0;
  EXPECT_EQ(MessageLeve([&] { sfv.TryLireValeur<int32_t>(u"/@t", entier, true); }), u"Erreur d'encodage.");
  EXPECT_EQ(MessageLeve([&] { sfv.EcrireValeur<int32_t>(u"a", 1, true); }), u"Nom de chemin mal formé.");
  EXPECT_EQ(MessageLeve([&] { sfv.TryLireValeur<int32_t>(u"a", entier, true); }), u"Nom de chemin mal formé.");
}

TEST(SystemeFichiersVirtuel, PurgeEtCachesEnDouble) {
  TSfvMemoire sfv;
  sfv.EcrireValeur<int32_t>(u"/a/@x", 1, true);
  sfv.LireValeur<int32_t>(u"/a/@x", true);
  sfv.PurgerCaches(3600 * 1000);  // nothing that old
  int lectures = sfv.NbLectures;
  sfv.LireValeur<int32_t>(u"/a/@x", true);
  EXPECT_EQ(sfv.NbLectures, lectures);
  sfv.PurgerCaches(0);
  lectures = sfv.NbLectures;
  sfv.LireValeur<int32_t>(u"/a/@x", true);
  EXPECT_EQ(sfv.NbLectures, lectures + 2);  // the root and a read again
  EXPECT_EQ(MessageLeve([&] { sfv.EnregistrerCache(typeid(TCacheSfv<int32_t>), std::make_unique<TCacheIntegerSfv>()); }),
            u"Doublons non autorisés");
}

// As the programs compare once their ICU collation is installed: an accent
// written as a combining mark makes the same path, case and a missing accent
// make another one. The
// cached entry answers each spelling of its path without the store being
// read, and a write under one spelling is read back under another.
TEST(SystemeFichiersVirtuel, CachedValueAnswersEverySpellingTheOrderTakesAsEqual) {
  IPtr<IGestionIcu> gestion = Creer<TGestionIcu>(true);
  ASSERT_TRUE(IntercepteurCompareString());
  {
    TSfvMemoire sfv;
    sfv.EcrireValeur<int32_t>(u"/Réseau/@Délai", 30, true);
    sfv.EcrireValeur<int32_t>(u"/Réseau/@Essais", 3, true);
    sfv.EcrireValeur<int32_t>(u"/Racine/@Délai", 7, true);
    const int lectures = sfv.NbLectures;
    for (const StringView chemin : {u"/Réseau/@Délai", u"/Re\u0301seau/@De\u0301lai", u"/Réseau/@De\u0301lai"})
      EXPECT_EQ(sfv.LireValeur<int32_t>(chemin, true), 30) << StringVersUtf8(chemin);
    EXPECT_EQ(sfv.NbLectures, lectures);
    for (const StringView chemin : {u"/réseau/@Délai", u"/Réseau/@DÉLAI", u"/Reseau/@Délai"}) {
      int32_t valeur = 0;
      EXPECT_FALSE(sfv.TryLireValeur<int32_t>(chemin, valeur, true)) << StringVersUtf8(chemin);
    }

    sfv.EcrireValeur<int32_t>(u"/Re\u0301seau/@Délai", 45, true);
    EXPECT_EQ(sfv.LireValeur<int32_t>(u"/Réseau/@Délai", true), 45);
    EXPECT_EQ(sfv.LireValeur<int32_t>(u"/Réseau/@Essais", true), 3);
    EXPECT_EQ(sfv.LireValeur<int32_t>(u"/Racine/@Délai", true), 7);
  }
  gestion = nullptr;
  EXPECT_FALSE(IntercepteurCompareString());
}

// Values written, read, deleted with their file and purged in a random
// order, against a plain map of what each path holds: entries moving in the
// cache as others come and go still answer their own path's value.
TEST(SystemeFichiersVirtuel, CachedValuesFollowWritesDeletionsAndPurgesInAnyOrder) {
  TSfvMemoire sfv;
  std::map<String, int32_t> modele;
  std::mt19937 alea(20260402);
  const auto nom = [&](const char16_t* APrefixe, int AMax) {
    return APrefixe + String(1, static_cast<char16_t>(u'0' + alea() % static_cast<unsigned>(AMax)));
  };
  const auto cheminAuHasard = [&] {
    String chemin = u"/" + nom(u"d", 4);
    if (alea() % 2 == 0) chemin += u"/" + nom(u"f", 4);
    return chemin + u"/@" + nom(u"a", 3);
  };
  for (int etape = 0; etape < 3000; ++etape) {
    const unsigned operation = alea() % 20;
    if (operation < 9) {
      const String chemin = cheminAuHasard();
      const auto valeur = static_cast<int32_t>(alea() % 1000);
      sfv.EcrireValeur<int32_t>(chemin, valeur, alea() % 4 != 0);
      modele[chemin] = valeur;
    } else if (operation < 18) {
      const String chemin = cheminAuHasard();
      int32_t valeur = -1;
      const auto attendu = modele.find(chemin);
      ASSERT_EQ(sfv.TryLireValeur<int32_t>(chemin, valeur, alea() % 4 != 0), attendu != modele.end())
          << etape << " " << StringVersUtf8(chemin);
      if (attendu != modele.end()) {
        ASSERT_EQ(valeur, attendu->second) << etape << " " << StringVersUtf8(chemin);
      }
    } else if (operation == 18) {
      const String fichier = u"/" + nom(u"d", 4) + (alea() % 2 == 0 ? u"/" + nom(u"f", 4) : String());
      sfv.SupprimerFichier(fichier);
      std::erase_if(modele, [&](const auto& AValeur) { return AValeur.first.starts_with(fichier + u"/"); });
    } else {
      sfv.PurgerCaches(alea() % 2 == 0 ? 0 : 3600 * 1000);
    }
  }
}

TEST(SystemeFichiersVirtuel, FormeEncodee) {
  TEncodeurDecodeurSfv encodeur;
  TypeFichierSfv fichier;
  fichier.Valeur = {kGenreSfvBoolean, {1}};
  fichier.RefElements = {{u"b", 3}};
  fichier.Attributs = {{u"x", {kGenreSfvInteger, {7, 0, 0, 0}}}};
  const TBytesSfv octets = TCacheFichiersSfv::Serialiser(encodeur, fichier);
  EXPECT_EQ(octets, (TBytesSfv{5, 0, 0, 0, 1, 1,  // value
                               1, 0, 0, 0, 1, 'b', 3, 0, 0, 0,  // references
                               1, 0, 0, 0, 1, 'x', 3, 0, 0, 0, 4, 7, 0, 0, 0}));  // attributes
  EXPECT_EQ(TCacheFichiersSfv::Deserialiser(encodeur, octets), fichier);
  // Without the value: its content skipped, the rest as it is.
  TypeFichierSfv sansValeur = fichier;
  sansValeur.Valeur.Contenu.clear();
  EXPECT_EQ(TCacheFichiersSfv::Deserialiser(encodeur, octets, false), sansValeur);
  // Names of two- to four-byte characters and a value of 200 bytes (two
  // bytes of length): encoded in exactly the size announced.
  TypeFichierSfv large;
  large.Valeur = {kGenreSfvBytes, TBytesSfv(200, 9)};
  large.RefElements = {{u"\u20ac\U0001F600", 5}};
  large.Attributs = {{u"\u00e9t\u00e9", {kGenreSfvBytes, TBytesSfv(130, 1)}}};
  const TBytesSfv octetsLarge = TCacheFichiersSfv::Serialiser(encodeur, large);
  EXPECT_EQ(static_cast<int64_t>(octetsLarge.size()), TCacheFichiersSfv::TailleSerialisee(encodeur, large));
  EXPECT_EQ(octetsLarge.size(), 4u + 2 + 200 + 4 + (1 + 7 + 4) + 4 + (1 + 5 + 4 + 2 + 130));
  EXPECT_EQ(TCacheFichiersSfv::Deserialiser(encodeur, octetsLarge), large);
  // Lists out of order come back sorted.
  TypeFichierSfv desordre;
  desordre.RefElements = {{u"b", 3}, {u"a", 2}};
  EXPECT_EQ(TCacheFichiersSfv::Deserialiser(encodeur, TCacheFichiersSfv::Serialiser(encodeur, desordre)).RefElements,
            (std::vector<TypeRefElementFichierSfv>{{u"a", 2}, {u"b", 3}}));
  // Cut short, one byte too many, hostile counts.
  const std::vector<TBytesSfv> hostiles = {
      TBytesSfv(octets.begin(), octets.end() - 1),
      [&] { TBytesSfv o = octets; o.push_back(0); return o; }(),
      TBytesSfv{0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},
      TBytesSfv{0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
      TBytesSfv{5, 0, 0, 0, 0x7F, 1, 0, 0, 0, 0, 0, 0, 0, 0},  // a value longer than the bytes left
      TBytesSfv{0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},
  };
  for (const auto& hostile : hostiles) {
    for (const bool avecValeur : {true, false}) {
      EXPECT_EQ(MessageLeve([&] { TCacheFichiersSfv::Deserialiser(encodeur, hostile, avecValeur); }),
                u"Erreur d'encodage.");
    }
    // Replacing the value of a file stored so reads its lists the same way.
    TSfvMemoire sfv;
    sfv.EcrireValeur<int32_t>(u"/a/@x", 1, false);
    sfv.Contenus.at(2) = hostile;
    EXPECT_EQ(MessageLeve([&] { sfv.EcrireValeur(u"/a", TBytesSfv{1}, false); }), u"Erreur d'encodage.");
  }
}

TEST(SystemeFichiersVirtuel, RemplacerLaValeurDUnFichierGardeSesListesSansLireLaValeur) {
  TSfvMemoire sfv;
  sfv.EcrireValeur<int32_t>(u"/a/@x", 7, false);
  sfv.EcrireValeur<int32_t>(u"/a/b/@y", 8, false);
  // Values of one byte, of two bytes of length and of several blocks.
  for (const size_t taille : {size_t{1}, size_t{200}, size_t{100000}, size_t{3}}) {
    const TBytesSfv valeur(taille, static_cast<uint8_t>(taille));
    sfv.OctetsPartiels = 0;
    sfv.EcrireValeur(u"/a", TBytesSfv(valeur), false);
    // A small file whole, a larger one's first bytes and the lists after
    // its value: never the old value of 100,000 bytes.
    EXPECT_LT(sfv.OctetsPartiels, 5000);
    const TypeFichierSfv a = sfv.Fichier(2);
    EXPECT_EQ(a.Valeur, (TypeValeurSfv{kGenreSfvBytes, valeur}));
    EXPECT_EQ(a.Attributs.size(), 1u);
    EXPECT_EQ(a.RefElements, (std::vector<TypeRefElementFichierSfv>{{u"b", 3}}));
    EXPECT_EQ(sfv.LireValeur<int32_t>(u"/a/@x", false), 7);
    EXPECT_EQ(sfv.LireValeur<int32_t>(u"/a/b/@y", false), 8);
  }
  // A large value read without keeping the file: the value and the lists,
  // not the whole content copied first.
  sfv.OctetsPartiels = 0;
  EXPECT_EQ(sfv.LireValeur<TBytesSfv>(u"/a", false), TBytesSfv(3, 3));
  sfv.EcrireValeur(u"/a", TBytesSfv(100000, 5), false);
  sfv.OctetsPartiels = 0;
  EXPECT_EQ(sfv.LireValeur<TBytesSfv>(u"/a", false), TBytesSfv(100000, 5));
  EXPECT_LT(sfv.OctetsPartiels, 100000 + 5000);
  // Lists after a large value that do not decode, or a value longer than
  // the content: either change or read raises, as a whole read does.
  const TBytesSfv correct = sfv.Contenus.at(2);
  for (const size_t coupe : {size_t{1}, size_t{20}, size_t{100}}) {
    sfv.Contenus.at(2) = TBytesSfv(correct.begin(), correct.end() - static_cast<std::ptrdiff_t>(coupe));
    EXPECT_EQ(MessageLeve([&] { sfv.LireValeur<TBytesSfv>(u"/a", false); }), u"Erreur d'encodage.");
    EXPECT_EQ(MessageLeve([&] { sfv.EcrireValeur(u"/a", TBytesSfv{1}, false); }), u"Erreur d'encodage.");
  }
  sfv.Contenus.at(2) = correct;
  // Another thread's view may change between two reads: it reads the whole
  // content, in one read.
  sfv.Niveau = 1;
  sfv.OctetsPartiels = 0;
  const int lectures = sfv.NbLectures;
  sfv.EcrireValeur(u"/a", TBytesSfv{4}, false);
  EXPECT_EQ(sfv.LireValeur<TBytesSfv>(u"/a", false), TBytesSfv{4});
  EXPECT_EQ(sfv.OctetsPartiels, 0);
  EXPECT_GT(sfv.NbLectures, lectures);
  EXPECT_EQ(sfv.Fichier(2).Attributs.size(), 1u);
}

}  // namespace
}  // namespace ql::test_SystemeFichiersVirtuel
