#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/ListeChaines.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/ThreadsDeTest.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "web/ArbreDependencesJS.h"
#include "web/DeclarationProjetHttp.h"

namespace ql::test_ArbreDependencesJS {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> TextesArbre(const TStringList& AListe) {
  std::vector<std::string> textes;
  for (int i = 0; i < AListe.Count(); ++i) textes.push_back(StringVersUtf8(AListe[i]));
  return textes;
}

// Each group in load order: "name#position", its flags, the pre-defer group
// it waits for, then its files' identifiers.
std::vector<std::string> ResumeGroupes(const TDictionnaireGroupesHttp& AGroupes) {
  std::vector<std::string> resume;
  for (const String& nom : TArbreDependencesJS::GetGroupessTries(AGroupes)) {
    const TOrdreDescriptionsFichier& groupe = AGroupes.at(nom);
    std::string ligne = StringVersUtf8(nom) + "#" + std::to_string(groupe.OrdreApparition);
    if (groupe.Defer) ligne += " defer";
    if (groupe.EstPreDefer) ligne += " predefer";
    if (!groupe.NomPreDefer.empty()) ligne += " >" + StringVersUtf8(groupe.NomPreDefer);
    ligne += ":";
    for (const TypeDecriptionFichier& fichier : groupe.Liste) ligne += " " + StringVersUtf8(fichier.Identifiant);
    resume.push_back(ligne);
  }
  return resume;
}

// A declaration over source folders, written in a temporary folder, and the
// tree of one of its spaces with its groups.
class TArbreDeTest {
 public:
  TArbreDeTest(const std::vector<fs::path>& AChemins, const std::string& AEspaces) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<declarations>\n<identifiant>test</identifiant>\n";
    for (const fs::path& chemin : AChemins) xml += "<chemin>" + chemin.string() + "</chemin>\n";
    xml += AEspaces + "\n</declarations>\n";
    const fs::path fichier = FDossier.Chemin() / "main.xml";
    std::ofstream(fichier, std::ios::binary) << xml;
    FDeclaration = std::make_unique<TDeclarationProjetHttp>(Utf8VersString(fichier.string()), Messages);
    EXPECT_TRUE(FDeclaration->Start());
  }

  // The fixture tree tests/fixtures/arbre_js/<ACas>, its source folders in
  // the order of their names.
  static std::vector<fs::path> CheminsFixture(const std::string& ACas) {
    std::vector<fs::path> chemins;
    for (const auto& entree : fs::directory_iterator(DossierFixtures() / "arbre_js" / ACas))
      chemins.push_back(entree.path());
    std::sort(chemins.begin(), chemins.end());
    return chemins;
  }

  TArbreDependencesJS& Construire(const String& AEspace, bool AProd, bool AAvecMappingTS = false) {
    Arbre = std::make_unique<TArbreDependencesJS>(AAvecMappingTS, Messages, true);
    Arbre->Demarrer(*FDeclaration, AEspace, AProd);
    Arbre->RemplirListeDependances(Js, Css);
    return *Arbre;
  }

  TDeclarationProjetHttp& Declaration() { return *FDeclaration; }

  TStringList Messages;
  std::unique_ptr<TArbreDependencesJS> Arbre;
  TDictionnaireGroupesHttp Js;
  TDictionnaireGroupesHttp Css;

 private:
  TDossierTemporaireTest FDossier;
  std::unique_ptr<TDeclarationProjetHttp> FDeclaration;
};

constexpr const char* kEspaceBureauMobile =
    "<espace nom=\"Bureau\" valeur=\"1\"><require>a.js</require></espace>"
    "<espace nom=\"Mobile\" valeur=\"2\" espaceMobile=\"1\"><require>a.js</require></espace>";

TEST(ArbreDependencesJS, DistributesTheFixtureTreesIntoOrderedGroups) {
  const struct {
    const char* Cas;
    const char* Espaces;
    const char16_t* Espace;
    bool Prod;
    std::vector<std::string> Js;
    std::vector<std::string> Css;
    std::vector<std::string> Messages;
  } cas[] = {
      // s, required from "app" then from the earlier "lib", moves there with
      // t; u keeps the group it names.
      {"deplacement", "<espace nom=\"e\"><require nom=\"app\">app.js</require></espace>", u"e", false,
       {"propre#0: u.js", "lib#1: t.js s.js l.js", "app#2: app.js"}, {}, {}},
      // Two deferred groups of "default" sharing one script.
      {"predefer", "<espace nom=\"e\"><require>main.js</require></espace>", u"e", false,
       {"default#0: main.js", "lazy1#1 defer >predefer_default: l1.js", "lazy2#2 defer >predefer_default: l2.js",
        "predefer_default#3 defer predefer: commun.js"},
       {},
       {}},
      // "ext" then "default" at 0 and 1, the deferred group after them; style
      // sheets in "default" whatever group they name.
      {"positions", "<espace nom=\"e\"><require nom=\"ext\">ext.js</require><require>app.js</require></espace>",
       u"e", false, {"ext#0: ext.js", "default#1: app.js", "plus#2 defer: plus.js"},
       {"default#0: theme.css style.css"}, {}},
      // A script of the second folder needs the exemption; a style sheet does not.
      {"niveau", "<espace nom=\"e\"><require>a.js</require></espace>", u"e", false,
       {"default#0: b.js c.js a.js"}, {"default#0: d.css"}, {"a.js a un require de mauvais niveau : b"}},
      // "espaces=!mobiles", "prod" and "dev".
      {"espaces", kEspaceBureauMobile, u"bureau", false, {"default#0: x.js d.js a.js"}, {}, {}},
      {"espaces", kEspaceBureauMobile, u"mobile", false, {"default#0: d.js a.js"}, {}, {}},
      {"espaces", kEspaceBureauMobile, u"bureau", true, {"default#0: x.js p.js a.js"}, {}, {}},
      {"doublons", "<espace nom=\"e\"><require>a.js</require><require>absente.js</require></espace>", u"e", false,
       {"default#0: b.js a.js"},
       {},
       {"Fichier non trouvé : absent [a.js]",
        "Fichier non trouvé : dup.js [a.js] DOUBLON! : il faut preciser le chemin",
        "[a.js] ressource dupliquée : img.png"}},
      {"cycle", "<espace nom=\"e\"><require>a.js</require></espace>", u"e", false, {"default#0: c.js b.js a.js"}, {},
       {"Cycles > a.js - b.js - c.js - a.js"}},
      // x and y move from the deferred q to p, which loads later; y's require
      // of x in q, met again while x moves, leaves x where it goes.
      {"cycle_groupes", "<espace nom=\"e\"><require>m.js</require><require nom=\"p\">n.js</require></espace>", u"e",
       false, {"default#0: m.js", "q#1 defer:", "p#2: y.js x.js n.js"}, {}, {"Cycles > x.js - y.js - x.js"}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(std::string(c.Cas) + " " + StringVersUtf8(c.Espace) + (c.Prod ? " prod" : " dev"));
    TArbreDeTest arbre(TArbreDeTest::CheminsFixture(c.Cas), c.Espaces);
    arbre.Construire(c.Espace, c.Prod);
    EXPECT_EQ(ResumeGroupes(arbre.Js), c.Js);
    EXPECT_EQ(ResumeGroupes(arbre.Css), c.Css);
    EXPECT_EQ(TextesArbre(arbre.Messages), c.Messages);
  }
}

TEST(ArbreDependencesJS, AFileRequiredTwiceIsOneNodeListedTwice) {
  TArbreDeTest arbre(TArbreDeTest::CheminsFixture("doublons"), "<espace nom=\"e\"><require>a.js</require></espace>");
  const TArbreDependencesJS& racine = arbre.Construire(u"e", false);
  ASSERT_EQ(racine.Fils().size(), 1u);
  const TArbreDependencesJS& a = *racine.Fils()[0].Arbre;
  EXPECT_EQ(a.Parent(), &racine);
  EXPECT_TRUE(a.Description().EstInitiateurRequire);
  ASSERT_EQ(a.Fils().size(), 2u);
  EXPECT_EQ(a.Fils()[0].Arbre, a.Fils()[1].Arbre);
  EXPECT_EQ(a.Fils()[0].Arbre->Parent(), &a);
  EXPECT_EQ(a.Fils()[0].Arbre->Description().Identifiant, u"b.js");

  TDictionnaireRessourcesHttp ressources;
  racine.RemplirRessources(&ressources);
  ASSERT_EQ(ressources.size(), 1u);
  EXPECT_EQ(ressources.begin()->first, u"img.png");
  EXPECT_EQ(ressources.begin()->second.Extension, u".png");
  EXPECT_TRUE(arbre.Declaration().ListeFichiers().at(u"img.png")->Utilise);
  racine.RemplirRessources(nullptr);
}

TEST(ArbreDependencesJS, MappingAddsTheSourceMapsAndTypeScriptSourcesOfCompiledScripts) {
  for (const bool mapping : {true, false}) {
    SCOPED_TRACE(mapping ? "mapping" : "no mapping");
    TArbreDeTest arbre(TArbreDeTest::CheminsFixture("mapping"), "<espace nom=\"e\"><require>app.js</require></espace>");
    const TArbreDependencesJS& racine = arbre.Construire(u"e", false, mapping);
    TDictionnaireRessourcesHttp ressources;
    racine.RemplirRessources(&ressources);
    std::vector<std::string> noms;
    for (const auto& [nom, ressource] : ressources)
      noms.push_back(StringVersUtf8(nom) + " " + StringVersUtf8(ressource.Extension));
    const TDictionnaireFichiersProjetHttp& fichiers = arbre.Declaration().ListeFichiers();
    if (mapping) {
      EXPECT_EQ(noms, (std::vector<std::string>{"out\\ts\\comp.js.map .map", "out\\ts\\decl.js.map .map",
                                                "out\\ts\\sans.js.map .map", "styles\\page.scss .scss",
                                                "ts\\comp.ts .ts"}));
      EXPECT_EQ(TextesArbre(arbre.Messages),
                (std::vector<std::string>{"sans.js => .ts, .tsx, ou .d.ts source non trouvé"}));
      EXPECT_EQ(ressources.at(u"ts\\comp.ts").CheminComplet, fichiers.at(u"comp.ts")->CheminComplet);
    } else {
      EXPECT_TRUE(noms.empty());
      EXPECT_EQ(arbre.Messages.Count(), 0);
    }
    EXPECT_EQ(fichiers.at(u"decl.d.ts")->Utilise, mapping);
    EXPECT_EQ(fichiers.at(u"comp.js.map")->Utilise, mapping);
    EXPECT_TRUE(fichiers.at(u"comp.js")->Utilise);
  }
}

// Each of the scripts requires the next, the last the first: the building,
// the cycle search, the resource walk, the distribution into groups and the
// freeing go through it without a recursion as deep as the chain. They run
// on a thread of a 256 KiB stack: a walk recursing once per script would
// need at least 32 bytes of it per level (a return address, a saved frame
// pointer and one spilled argument, 16-byte aligned), 320,000 bytes for the
// chain, and stop on the sanitizer's stack-overflow report.
TEST(ArbreDependencesJS, AChainOfTenThousandScriptsIsPlacedOnASmallStackAndItsCycleReported) {
  constexpr int kNombre = 10000;
  constexpr std::size_t kPile = 256 * 1024;
  test::SurUnThreadAPile(kPile, [&] {
    TDossierTemporaireTest dossier;
    const fs::path source = dossier.Chemin() / "src1";
    fs::create_directory(source);
    // Names in the order of their numbers, as the scan lists them.
    const auto nom = [](int ANumero) {
      const std::string chiffres = std::to_string(ANumero);
      return "f" + std::string(6 - chiffres.size(), '0') + chiffres;
    };
    for (int i = 0; i < kNombre; ++i)
      std::ofstream(source / (nom(i) + ".js"), std::ios::binary) << "require('" << nom((i + 1) % kNombre) << "');\r\n";

    TArbreDeTest arbre({source}, "<espace nom=\"e\"><require>f000000.js</require></espace>");
    const TArbreDependencesJS& racine = arbre.Construire(u"e", false);

    ASSERT_EQ(arbre.Messages.Count(), 1);
    const std::string cycle = StringVersUtf8(arbre.Messages[0]);
    EXPECT_TRUE(cycle.starts_with("Cycles > f000000.js - f000001.js - f000002.js - "));
    EXPECT_TRUE(cycle.ends_with(" - f009998.js - f009999.js - f000000.js"));

    const TOrdreDescriptionsFichier& groupe = arbre.Js.at(u"default");
    ASSERT_EQ(groupe.Liste.size(), static_cast<std::size_t>(kNombre));
    EXPECT_EQ(groupe.Liste.front().Identifiant, u"f009999.js");
    EXPECT_EQ(groupe.Liste.back().Identifiant, u"f000000.js");

    const TArbreDependencesJS* premier = racine.Fils().at(0).Arbre;
    const TArbreDependencesJS* noeud = premier;
    for (int i = 0; i < kNombre; ++i) {
      ASSERT_EQ(noeud->Fils().size(), 1u);
      noeud = noeud->Fils()[0].Arbre;
    }
    EXPECT_EQ(noeud, premier);

    TDictionnaireRessourcesHttp ressources;
    racine.RemplirRessources(&ressources);
    EXPECT_TRUE(ressources.empty());
  });
}

}  // namespace
}  // namespace ql::test_ArbreDependencesJS
