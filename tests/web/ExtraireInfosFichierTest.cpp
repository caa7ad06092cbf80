/*
 * Runs TExtraireInfosFichier over the script fixtures in web/extraction and compares what it
 * collects with a table: requires, resources, deferred groups, the PrivateJS flag and the
 * messages. The Decrire overloads flatten each TypeRequire into a line of text, so whole lists
 * compare in one expectation and a failure prints readable names. The debug option is shared by
 * the whole program, so a scoped object sets it for one case and restores it afterwards. Two
 * separate tests cover a file over the size limit, which is reported by message, and a file that
 * cannot be opened, which raises.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/ListeChaines.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "tests/commun/DossierFixtures.h"
#include "web/ExtraireInfosFichier.h"

namespace ql::test_ExtraireInfosFichier {
namespace {

// A require in one line: name, then its group, spaces, excluded spaces and
// flags when set.
std::string Decrire(const TypeRequire& ARequire) {
  std::string texte = StringVersUtf8(ARequire.NomRacine);
  // The order of these appends fixes the spelling of the expected strings: a require in group Lent
  // with the derogation flag gives "e.js groupe=Lent derogation", and swapping two steps would
  // break the table.
  if (!ARequire.NomBloc.empty()) texte += " groupe=" + StringVersUtf8(ARequire.NomBloc);
  for (const String& espace : ARequire.Espaces) texte += " +" + StringVersUtf8(espace);
  for (const String& espace : ARequire.EspacesExclus) texte += " -" + StringVersUtf8(espace);
  if (ARequire.PourDev) texte += " dev";
  if (ARequire.PourProd) texte += " prod";
  if (ARequire.DerogationRepertoire) texte += " derogation";
  return texte;
}

// Order and duplicates are kept, so comparing the result also checks the sequence in which the
// requires were collected.
std::vector<std::string> Decrire(const std::vector<TypeRequire>& ARequires) {
  std::vector<std::string> textes;
  for (const TypeRequire& require : ARequires) textes.push_back(Decrire(require));
  return textes;
}

// Sets the debug option for the life of a scope. The old value is saved in the initialiser list,
// which runs before the body overwrites the option.
class TOptionDebugExtraction {
 public:
  explicit TOptionDebugExtraction(bool AValeur) : FAncienne(OptionsLibrairies().debug) {
    OptionsLibrairies().debug = AValeur;
  }
  ~TOptionDebugExtraction() { OptionsLibrairies().debug = FAncienne; }
  // A copy would restore the option a second time, possibly after another scope had changed it.
  TOptionDebugExtraction(const TOptionDebugExtraction&) = delete;
  TOptionDebugExtraction& operator=(const TOptionDebugExtraction&) = delete;

 private:
  bool FAncienne;
};

struct TCasExtraction {
  const char* Fichier;
  bool Debug;
  // Expected return value of Extraire; false goes with empty lists in the table.
  bool Lu;
  std::vector<std::string> Requires;
  std::vector<std::string> Ressources;
  // Expected in lower case: options.js gives the group "lent" here, while its require still shows
  // "Lent".
  std::vector<std::string> GroupesDefer;
  bool PrivateJS;
  // "$" stands for the file's full path.
  std::vector<std::string> Messages;
};

TEST(ExtraireInfosFichier, ReadsTheRequiresOfEachFixtureScript) {
  // lf.js and ancien.js appear twice, with debug off then on: the lists stay the same and just the
  // messages differ.
  const TCasExtraction cas[] = {
      {"deux_requires.js", false, true, {"outils\\modele.js"}, {}, {}, true, {}},
      {"commentaires.js", false, true, {"bloc.js"}, {}, {}, true, {}},
      {"guillemets.js", false, true, {"\"l'", "x"}, {}, {}, true, {}},
      {"ressource_groupe.js",
       false,
       true,
       {},
       {"img\\logo.png", "img\\fond.png dev"},
       {},
       true,
       {"Erreur infos supp require non connue var i = require.ressource('img/logo.png') /*ql-import groupe=Images*/; "
        ": $"}},
      {"options.js",
       false,
       true,
       {"a.js dev prod", "b.js", "c.js dev", "d.js +bureau -mobiles", "e.js groupe=Lent derogation", "f.js", "g.js"},
       {},
       {"lent"},
       true,
       {"Erreur infos supp require non connue require('b.js') /*ql-import DEV*/ : $",
        "Erreur infos supp require non connue require('c.js') /*ql-import dev,*/ : $",
        "Erreur infos supp require, defer marqué sans groupe require('f.js') /*ql-import defer*/ : $"}},
      {"sans_module.js", false, true, {"a.js"}, {}, {}, false, {}},
      {"vide.js", false, false, {}, {}, {}, false, {"Echec lecture fichier vide.js"}},
      {"lf.js", false, true, {"a.js", "b.js"}, {}, {}, true, {}},
      {"lf.js", true, true, {"a.js", "b.js"}, {}, {}, true, {"Retour chariot incorrect dans lf.js"}},
      {"deux_requires.js", true, true, {"outils\\modele.js"}, {}, {}, true, {}},
      {"ancien.js", false, true, {"a.js"}, {}, {}, true, {}},
      {"ancien.js",
       true,
       true,
       {"a.js"},
       {},
       {},
       true,
       {"Erreur require avec ancien type de comm obsolète require('a.js' /*dev*/); - $"}},
  };
  for (const TCasExtraction& c : cas) {
    SCOPED_TRACE(std::string(c.Fichier) + (c.Debug ? " (debug)" : ""));
    // Must be built before Extraire runs; it is destroyed at the end of each iteration, so a debug
    // case does not leak into the next one.
    const TOptionDebugExtraction debug(c.Debug);
    const std::string chemin = (DossierFixtures() / "web" / "extraction" / c.Fichier).string();
    TExtraireInfosFichier extraction;
    TStringList messages;
    EXPECT_EQ(extraction.Extraire(Utf8VersString(chemin), messages, false), c.Lu);
    EXPECT_EQ(Decrire(extraction.ListeRequire()), c.Requires);
    EXPECT_EQ(Decrire(extraction.ListeRessources()), c.Ressources);
    std::vector<std::string> groupes;
    for (const String& groupe : extraction.ListeGroupesDefer()) groupes.push_back(StringVersUtf8(groupe));
    EXPECT_EQ(groupes, c.GroupesDefer);
    EXPECT_EQ(extraction.PrivateJS(), c.PrivateJS);
    std::vector<std::string> attendus;
    for (std::string message : c.Messages) {
      // Replaces the first "$" alone; a message without one, such as the one for vide.js, names
      // the file without its folder and is compared as it stands.
      if (const size_t dollar = message.find('$'); dollar != std::string::npos) message.replace(dollar, 1, chemin);
      attendus.push_back(message);
    }
    std::vector<std::string> obtenus;
    for (int i = 0; i < messages.Count(); ++i) obtenus.push_back(StringVersUtf8(messages[i]));
    EXPECT_EQ(obtenus, attendus);
  }
}

TEST(ExtraireInfosFichier, RefusesUnreadAFileAboveTheSizeLimit) {
  const std::string chemin = (DossierFixtures() / "web" / "extraction" / "options.js").string();
  // The argument lowers the size limit to 16, which options.js exceeds. The outcome is the same as
  // for the empty fixture: false and one message.
  TExtraireInfosFichier extraction(16);
  TStringList messages;
  EXPECT_FALSE(extraction.Extraire(Utf8VersString(chemin), messages, false));
  // Fatal on purpose, since the next line reads index 0.
  ASSERT_EQ(messages.Count(), 1);
  EXPECT_EQ(messages[0], u"Echec lecture fichier options.js");
  EXPECT_TRUE(extraction.ListeRequire().empty());
}

TEST(ExtraireInfosFichier, RaisesToTheCallerForAFileThatCannotBeOpened) {
  TExtraireInfosFichier extraction;
  TStringList messages;
  EXPECT_THROW(static_cast<void>(extraction.Extraire(u"/nulle-part/absent.js", messages, false)), Exception);
  // The failure reaches the caller through the exception alone, with nothing added to the list.
  EXPECT_EQ(messages.Count(), 0);
}

}  // namespace
}  // namespace ql::test_ExtraireInfosFichier
