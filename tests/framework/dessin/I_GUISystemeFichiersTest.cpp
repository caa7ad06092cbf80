/*
 * Checks the filter string of a file dialog, built from a list of file types as title and pattern
 * pairs separated by bars. Types may share a group, which gets an entry of its own, and an entry
 * for all the types may head the string. The other tests cover that entry on its own, access by
 * index, and moving one extension to the front of the list.
 */
#include "framework/dessin/I_GUISystemeFichiers.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/base/Exception.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_I_GUISystemeFichiers {
namespace {

// An empty group title means that the type belongs to no group.
TypeDefinitionFiltre Def(const String& ATitre, const String& AExtension, const String& AGroupe = String()) {
  return TypeDefinitionFiltre::Create(ATitre, AExtension, AGroupe);
}

TEST(I_GUISystemeFichiers, FilterStrings) {
  struct Cas {
    const char* Nom;
    std::vector<TypeDefinitionFiltre> Definitions;
    bool AvecTous;
    String Attendu;
  };
  // A group's entry collects the patterns of all its types, even those further down: Images lists
  // *.jpg before PNG, while JPEG keeps its own later place. A group of one type still gets an
  // entry, as Documents does before Word.
  const std::vector<Cas> cas = {
      {"none", {}, true, u""},
      {"one type, all-files entry refused", {Def(u"Texte", u".txt")}, true, u"Texte (*.txt)|*.txt"},
      {"two types without all-files entry",
       {Def(u"Texte", u".txt"), Def(u"CSV", u".csv")},
       false,
       u"Texte (*.txt)|*.txt|CSV (*.csv)|*.csv"},
      {"two types with all-files entry",
       {Def(u"Texte", u".txt"), Def(u"CSV", u".csv")},
       true,
       u"Tous les fichiers (*.txt;*.csv)|*.txt;*.csv|Texte (*.txt)|*.txt|CSV (*.csv)|*.csv"},
      {"a group, once, just before its first type",
       {Def(u"Texte", u".txt"), Def(u"PNG", u".png", u"Images"), Def(u"CSV", u".csv"),
        Def(u"JPEG", u".jpg", u"Images")},
       false,
       u"Texte (*.txt)|*.txt|Images (*.png;*.jpg)|*.png;*.jpg|PNG (*.png)|*.png|CSV (*.csv)|*.csv|"
       u"JPEG (*.jpg)|*.jpg"},
      {"two groups and the all-files entry",
       {Def(u"PNG", u".png", u"Images"), Def(u"Word", u".docx", u"Documents"), Def(u"GIF", u".gif", u"Images")},
       true,
       u"Tous les fichiers (*.png;*.docx;*.gif)|*.png;*.docx;*.gif|Images (*.png;*.gif)|*.png;*.gif|PNG "
       u"(*.png)|*.png|Documents (*.docx)|*.docx|Word (*.docx)|*.docx|GIF (*.gif)|*.gif"},
  };
  for (const Cas& c : cas) {
    const TypeDefinitionsFiltre filtres = TypeDefinitionsFiltre::Create(c.Definitions, c.AvecTous);
    // Both sides are converted to UTF-8 so that a failure prints readable text.
    EXPECT_EQ(StringVersUtf8(filtres.ConstruireChaineFiltre()), StringVersUtf8(c.Attendu)) << c.Nom;
  }
}

TEST(I_GUISystemeFichiers, AllFilesDefinition) {
  TypeDefinitionFiltre tous = Def(u"inchangé", u".x");
  // The all-files entry needs both the flag and at least two types. Each of these calls lacks one
  // of them, and must leave the caller's definition as it was.
  EXPECT_FALSE(TypeDefinitionsFiltre::Create({Def(u"Texte", u".txt")}, true).TryContruireFiltreTous(tous));
  EXPECT_FALSE(TypeDefinitionsFiltre::Create({Def(u"A", u".a"), Def(u"B", u".b")}, false).TryContruireFiltreTous(tous));
  EXPECT_EQ(tous, Def(u"inchangé", u".x"));
  ASSERT_TRUE(TypeDefinitionsFiltre::Create({Def(u"A", u".a"), Def(u"B", u".b")}, true).TryContruireFiltreTous(tous));
  EXPECT_EQ(tous.Titre, u"Tous les fichiers (*.a;*.b)");
  EXPECT_EQ(tous.Extension, u"*.a;*.b");
  EXPECT_TRUE(tous.TitreRegroupement.empty());
}

TEST(I_GUISystemeFichiers, CountAndCopies) {
  TypeDefinitionsFiltre filtres = TypeDefinitionsFiltre::Create({Def(u"A", u".a"), Def(u"B", u".b", u"G")}, false);
  EXPECT_EQ(filtres.NombreFiltres(), 2);
  TypeDefinitionFiltre copie = filtres.Get(1);
  EXPECT_EQ(copie, Def(u"B", u".b", u"G"));
  copie.Titre = u"changé";
  EXPECT_EQ(filtres.Get(1).Titre, u"B");
  // With two filters the valid indexes are 0 and 1, so the count itself is already out of range.
  // The message carries the rejected index.
  EXPECT_EQ(MessageLeve<ERangeError>([&] { filtres.Get(2); }), u"Index hors limites (2)");
  EXPECT_EQ(MessageLeve<ERangeError>([&] { filtres.Get(-1); }), u"Index hors limites (-1)");
}

TEST(I_GUISystemeFichiers, MovingAnExtensionFirst) {
  // Joins the one-letter titles in their stored order, so that "BACDE" reads as B moved before A.
  const auto titres = [](const TypeDefinitionsFiltre& AFiltres) {
    String titres;
    for (const TypeDefinitionFiltre& d : AFiltres.FDefinitions) titres += d.Titre;
    return StringVersUtf8(titres);
  };
  const TypeDefinitionsFiltre depart = TypeDefinitionsFiltre::Create(
      {Def(u"A", u".txt"), Def(u"B", u".csv"), Def(u"C", u".doc"), Def(u"D", u".CSV"), Def(u"E", u".é")}, true);
  struct Cas {
    String Extension;
    const char* Attendu;
  };
  // Case is ignored for ASCII letters only: .Csv finds .csv, but .É does not find .é. The first
  // match alone moves, so B goes first and D, with .CSV, stays put; the others keep their order.
  // An extension that is unknown, empty or without its dot changes nothing.
  for (const Cas& c : {Cas{u".txt", "ABCDE"}, Cas{u".TXT", "ABCDE"}, Cas{u".png", "ABCDE"}, Cas{u"", "ABCDE"},
                       Cas{u".Csv", "BACDE"}, Cas{u".doc", "CABDE"}, Cas{u".é", "EABCD"}, Cas{u".É", "ABCDE"},
                       Cas{u"csv", "ABCDE"}}) {
    // The call reorders the list in place, so each case starts from a fresh copy.
    TypeDefinitionsFiltre filtres = depart;
    filtres.MettreEnPremierLExtension(c.Extension);
    EXPECT_EQ(titres(filtres), c.Attendu) << StringVersUtf8(c.Extension);
    // Reordering must not drop the request for the all-files entry.
    EXPECT_TRUE(filtres.FAvecFiltreTous);
  }
}

}  // namespace
}  // namespace ql::test_I_GUISystemeFichiers
