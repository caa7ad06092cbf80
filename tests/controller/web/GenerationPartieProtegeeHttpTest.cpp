/*
 * Checks how a generated block is kept inside a source file. Files are written to a temporary
 * folder, the generator is run on them, and the bytes read back are compared with text assembled
 * from the constants below, so line breaks and markers have to agree to the byte. Python computes
 * the block's checksum independently of the generator, and a small subclass supplies a fixed block
 * for chosen file names. The last two tests leave files aside and check the enumeration writer and
 * the table that picks a block from a file's name.
 */
#include "controller/web/GenerationPartieProtegeeHttp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/valeurs/Type_FormatDureeEnChaine.h"
#include "platform/fichiers/Fichier.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "web/http/Type_EtatUpload.h"
#include "web/traductions/LibellesTypeSexe.h"

namespace ql::test_GenerationPartieProtegeeHttp {
namespace {

// The closing marker is cut in two because the checksum stands inside it: a full one is
// kDebutFermeture, then "CRC=" and a decimal number, then kFinFermeture.
const std::string kOuverture = "/*»»»»»»»»»» PARTIE PROTÉGÉE A NE PAS MODIFIER ! ««««««««««*/";
const std::string kDebutFermeture = "/*»»»»»»»»»» FIN PARTIE PROTÉGÉE | ";
// The SCSS opening marker starts with two slashes yet still ends in a star and a slash; that tail
// is part of the expected text.
const std::string kOuvertureScss = "//»»»»»»»»»» PARTIE PROTÉGÉE A NE PAS MODIFIER ! ««««««««««*/";
const std::string kDebutFermetureScss = "//»»»»»»»»»» FIN PARTIE PROTÉGÉE | ";
const std::string kFinFermeture = " ««««««««««*/";
// The UTF-8 byte order mark, expected at the head of a file the generator has rewritten even when
// the input had none.
const std::string kBom = "\xEF\xBB\xBF";

// It ends with its own CR LF, so the closing marker follows without another line break.
const std::string kEnumSexe =
    "/** @enum */\r\n"
    "enum TypeSexe {\r\n"
    "  TS_Masculin = 0,\r\n"
    "  TS_Feminin = 1,\r\n"
    "  TS_Neutre = 2\r\n"
    "}\r\n"
    "export {TypeSexe};\r\n";

// Binary mode keeps CR LF and the byte order mark as they are on disk. A file that cannot be
// opened gives an empty string, not an error.
std::string Lire(const std::filesystem::path& AChemin) {
  std::ifstream lecture(AChemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(lecture), std::istreambuf_iterator<char>()};
}

// Replaces any earlier content. The stream is a temporary destroyed at the end of the statement,
// so the bytes are written out before the generator runs.
void Ecrire(const std::filesystem::path& AChemin, const std::string& AOctets) {
  std::ofstream(AChemin, std::ios::binary) << AOctets;
}

// Python's zlib.crc32 of a file's bytes continued from 0xFFFFFFFF, in decimal.
std::string CrcPython(const std::filesystem::path& ABloc) {
  // The path travels as an argument and not inside the script text, so it needs no quoting; after
  // "-c" it is sys.argv[1].
  platform::TProcessusEnfant python(
      "/usr/bin/python3",
      {"python3", "-c", "import sys,zlib; print(zlib.crc32(open(sys.argv[1],'rb').read(), 0xFFFFFFFF))",
       ABloc.string()});
  // The output is read to its end before the exit code is awaited. The script prints one line, so
  // the joined text goes straight into the expected marker.
  std::string texte;
  while (const auto ligne = python.LireLigne()) texte += *ligne;
  // EXPECT and not ASSERT: the ASSERT macros return without a value, which does not compile in a
  // function returning a string.
  EXPECT_EQ(python.Attendre(), 0);
  return texte;
}

// Gives a block to any ".scss" file and to "bloc.ts".
class TGenerationDeTest final : public TGenerationPartieProtegeeHttp {
 public:
  // The suffix test has to ignore letter case, since the SCSS test names its file "theme.SCSS",
  // and the backslash in the second suffix has to match the forward slash of the test's path.
  String GetContenuPartieProtegee(StringView AFichier) override {
    if (NomFichierFinitPar(AFichier, u".scss") || NomFichierFinitPar(AFichier, u"\\bloc.ts")) return u"$a: 1;";
    return TGenerationPartieProtegeeHttp::GetContenuPartieProtegee(AFichier);
  }
};

class GenerationPartieProtegeeHttp : public ::testing::Test {
 protected:
  std::filesystem::path Chemin(const std::string& ANom) const { return FDossier.Chemin() / ANom; }
  // Takes the base type so that both FGenerateur and the test's own subclass can be passed.
  static void Generer(TGenerationPartieProtegeeHttp& AGenerateur, const std::filesystem::path& AChemin) {
    AGenerateur.GenererPartieProtegee(Utf8VersString(AChemin.string()));
  }

  TDossierTemporaireTest FDossier;
  const IPtr<TGenerationPartieProtegeeHttpControleur> FGenerateur = Creer<TGenerationPartieProtegeeHttpControleur>();
};

TEST_F(GenerationPartieProtegeeHttp, AFileWithoutBlockGetsItAtItsEndByteForByte) {
  const std::filesystem::path fichier = Chemin("TypeSexe.tsx");
  Ecrire(fichier, "import x from 'y';");
  Generer(*FGenerateur, fichier);

  // The checksum covers the line break after the opening marker as well as the enumeration, and
  // stops just before the closing marker. The file bloc.bin holds exactly those bytes, without the
  // markers.
  const std::string bloc = "\r\n" + kEnumSexe;
  Ecrire(Chemin("bloc.bin"), bloc);
  const std::string attendu = kBom + "import x from 'y';" + "\r\n" + kOuverture + bloc + kDebutFermeture + "CRC=" +
                              CrcPython(Chemin("bloc.bin")) + kFinFermeture;
  EXPECT_EQ(Lire(fichier), attendu);

  // A second run finds the block current and leaves the file alone.
  const auto ancienneDate = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  // A date two days back makes a rewrite visible even if it wrote the same bytes, because the date
  // would jump to the present.
  std::filesystem::last_write_time(fichier, ancienneDate);
  Generer(*FGenerateur, fichier);
  EXPECT_EQ(Lire(fichier), attendu);
  EXPECT_EQ(std::filesystem::last_write_time(fichier), ancienneDate);
}

TEST_F(GenerationPartieProtegeeHttp, AStaleBlockIsReplacedAndTheTextAroundItKept) {
  const std::filesystem::path fichier = Chemin("TypeSexe.tsx");
  Ecrire(fichier, "avant\r\n" + kOuverture + "\r\nenum Vieux {}\r\n" + kDebutFermeture + "CRC=1" + kFinFermeture +
                      "\r\naprès");
  Generer(*FGenerateur, fichier);
  const std::string texte = Lire(fichier);
  // The prefix stops at "CRC=" and the next check resumes at the marker's tail, so the digits are
  // left to the test above, which compares them with Python's.
  ASSERT_TRUE(texte.starts_with(kBom + "avant\r\n" + kOuverture + "\r\n" + kEnumSexe + kDebutFermeture + "CRC="))
      << texte;
  EXPECT_TRUE(texte.ends_with(kFinFermeture + "\r\naprès")) << texte;
  EXPECT_EQ(texte.find("Vieux"), std::string::npos);
  // The first and last positions are equal only if the marker occurs once; the prefix check above
  // rules out its being absent.
  EXPECT_EQ(texte.find(kOuverture), texte.rfind(kOuverture)) << "one block";
}

TEST_F(GenerationPartieProtegeeHttp, AUtf16FileIsReadByItsMarkAndWrittenInUtf8) {
  const std::filesystem::path fichier = Chemin("TypeSexe.tsx");
  // The length is given because the text holds zero bytes: two for the mark, then two each for e,
  // t and é, low byte first, which makes 8. The literal is split after the mark because the e
  // would otherwise be read as part of the hex escape.
  Ecrire(fichier, std::string("\xFF\xFE" "e\0t\0\xE9\0", 8));
  Generer(*FGenerateur, fichier);
  EXPECT_TRUE(Lire(fichier).starts_with(kBom + "et\xC3\xA9\r\n" + kOuverture + "\r\n/** @enum */"));
}

TEST_F(GenerationPartieProtegeeHttp, ScssFilesUseTheSlashSlashMarkers) {
  TGenerationDeTest generateur;
  const std::filesystem::path scss = Chemin("theme.SCSS");
  Ecrire(scss, "body {}\n");
  Generer(generateur, scss);
  // The input already ends in a line feed, yet a CR LF is still expected before the marker. The
  // block has no line break of its own, so one is expected after it too.
  EXPECT_TRUE(Lire(scss).starts_with(kBom + "body {}\n\r\n" + kOuvertureScss + "\r\n$a: 1;\r\n")) << Lire(scss);
  EXPECT_NE(Lire(scss).find(kDebutFermetureScss + "CRC="), std::string::npos);
  const std::filesystem::path ts = Chemin("bloc.ts");
  // An empty file gets the leading CR LF as well. The block is the same as for the SCSS file, so
  // the marker form follows the extension and not the content.
  Ecrire(ts, "");
  Generer(generateur, ts);
  EXPECT_TRUE(Lire(ts).starts_with(kBom + "\r\n" + kOuverture + "\r\n$a: 1;\r\n" + kDebutFermeture)) << Lire(ts);
}

TEST_F(GenerationPartieProtegeeHttp, AFileMatchingNoRowKeepsItsContentEvenWithMarkers) {
  // The names miss the table by another name, a longer name, an added suffix and a shorter
  // extension. The markers in the content must not be enough to cause a rewrite or to add the byte
  // order mark.
  for (const char* nom : {"Autre.tsx", "MonTypeSexe.tsx", "TypeSexe.tsx.bak", "typesexe.ts"}) {
    const std::filesystem::path fichier = Chemin(nom);
    const std::string contenu = "x\r\n" + kOuverture + "\r\nà garder\r\n" + kDebutFermeture + "CRC=7" + kFinFermeture;
    Ecrire(fichier, contenu);
    Generer(*FGenerateur, fichier);
    EXPECT_EQ(Lire(fichier), contenu) << nom;
  }
}

TEST_F(GenerationPartieProtegeeHttp, AMissingFileRaisesAndAFailedWriteLeavesTheOldFileWhole) {
  EXPECT_ANY_THROW(Generer(*FGenerateur, Chemin("absent/TypeSexe.tsx")));
  const std::filesystem::path fichier = Chemin("TypeSexe.tsx");
  Ecrire(fichier, "ancien texte");
  {
    platform::TInjectionFautesFichiers injection(FDossier.Chemin().string() + "/");
    injection.Ajouter({.Operation = platform::TOperationFichier::Ecriture});
    EXPECT_ANY_THROW(Generer(*FGenerateur, fichier));
    // One counted fault shows that the exception came from the write and not from an earlier step.
    EXPECT_EQ(injection.NombreFautes(), 1);
  }
  EXPECT_EQ(Lire(fichier), "ancien texte");
}

// The suite's name differs from the fixture's because GoogleTest does not allow TEST and TEST_F in
// one suite.
TEST(TGenerationPartieProtegeeHttp, GenererEnumWritesNamesOrOrdinalsWithItsComment) {
  EXPECT_EQ(StringVersUtf8(TGenerationPartieProtegeeHttp::GenererEnum<TypeSexe>(false)), kEnumSexe);
  // With true, each name is written as its own quoted value instead of its ordinal. The two texts
  // add a comment, which spreads the header over several lines, and rename the enumeration to
  // Etat.
  EXPECT_EQ(StringVersUtf8(TGenerationPartieProtegeeHttp::GenererEnum<TypeEtatUpload>(true, u"Un commentaire", u"Etat")),
            "/**\r\n * Un commentaire\r\n * @enum\r\n */\r\n"
            "enum Etat {\r\n"
            "  TEU_Inconnu = 'TEU_Inconnu',\r\n"
            "  TEU_Reussi = 'TEU_Reussi',\r\n"
            "  TEU_Erreur = 'TEU_Erreur',\r\n"
            "  TEU_EnCours = 'TEU_EnCours'\r\n"
            "}\r\n"
            "export {Etat};\r\n");
  EXPECT_NE(TGenerationPartieProtegeeHttp::GenererEnum<TypeFormatDureeEnChaine>(false).find(
                u"  fdcHeuresMinutes = 0,\r\n  fdcHeuresCentiemes = 1,\r\n  fdcSequences = 2,\r\n  fdcPersonnalise = 3\r\n"),
            String::npos);
  // No enumeration information: nothing.
  struct TSansInformation {};
  EXPECT_EQ(TGenerationPartieProtegeeHttp::GenererEnum<TSansInformation>(false), u"");
  EXPECT_EQ(TGenerationPartieProtegeeHttp::GenererEnum<int32_t>(false), u"");
  EXPECT_EQ(TGenerationPartieProtegeeHttp::GenererEnumDeTypeInfo(nullptr, false, {}, {}), u"");
}

TEST(TGenerationPartieProtegeeHttp, TheBlockTableGoesByTheFilesNameWithItsBackslash) {
  const IPtr<TGenerationPartieProtegeeHttp> commun = Creer<TGenerationPartieProtegeeHttp>();
  const IPtr<TGenerationPartieProtegeeHttpControleur> controleur = Creer<TGenerationPartieProtegeeHttpControleur>();
  struct Cas {
    const char16_t* Fichier;
    const char16_t* Debut;  // empty: no block
    bool ControleurSeulement;
  };
  // Either kind of slash may stand before the name, and letter case is ignored. The last three
  // rows get no block: no separator, a longer name, and ".ts" for ".tsx".
  const Cas cas[] = {
      {u"C:\\src\\TypeOptionGenerationMotDePasse.tsx",
       u"/**\r\n * Utilisé sur Scrivane, KX et l'admin controleur KX\r\n * @enum\r\n */\r\n"
       u"enum TypeOptionGenerationMotDePasse {\r\n  OGMDP_AvecAuMoinsUneLettre = 0,",
       false},
      {u"/src/TypeEtatUpload.tsx", u"/** @enum */\r\nenum TypeEtatUpload {\r\n  TEU_Inconnu = 0,", false},
      {u"/src/typehttpvariable.TSX", u"/** @enum */\r\nenum TypeHttpVariable {\r\n  TypeHttpCategorie = 0,", false},
      {u"/src/TypeFormatDureeEnChaine.tsx", u"/** @enum */\r\nenum TypeFormatDureeEnChaine {", false},
      {u"/src/UtilitaireEmail.tsx",
       u"const cRregExEmail = '^([^\\\\s@\\\\.]+\\\\.)*[^\\\\s@\\\\.]+@([^\\\\s@\\\\.]+\\\\.)+[^\\\\s@\\\\.]+$';", false},
      {u"/src/ObjetSaisieMotDePasseCP.tsx",
       u"const C_TailleMaxMotDePasse = 32;\r\nconst C_TailleMinLogin = 2;\r\nconst C_TailleMaxLogin = 128;", false},
      {u"/src/TypeThemeCouleur.tsx", u"/** @enum */\r\nenum TypeThemeCouleur {\r\n  Bordeaux = 0,", false},
      {u"/src/TypeHttpSaisieBEEAsync.tsx",
       u"/** @enum */\r\nenum TypeHttpSaisieBEEAsync {\r\n  hsba_VerifierAdresse = 'hsba_VerifierAdresse',", false},
      {u"/src/TypeStatutAdresseBBEE.tsx", u"/** @enum */\r\nenum TypeStatutAdresseBBEE {\r\n  sa_Inconnue = 0,", false},
      {u"/src/TypeSexe.tsx", u"/** @enum */\r\nenum TypeSexe {", false},
      {u"/src/TypeColonneUtilisateurs.tsx",
       u"/** @enum */\r\nenum TypeColonneUtilisateurs {\r\n  ColUtilisateurDesactive = 0,", true},
      {u"/src/TypeFonctionUtilisateur.tsx",
       u"/** @enum */\r\nenum TypeFonctionUtilisateur {\r\n  FU_UtilisateurBase = 'FU_UtilisateurBase',", true},
      {u"TypeSexe.tsx", u"", false},
      {u"/src/AutreTypeSexe.tsx", u"", false},
      {u"/src/TypeSexe.ts", u"", false},
  };
  for (const Cas& c : cas) {
    const String texte = controleur->GetContenuPartieProtegee(c.Fichier);
    // An empty Debut is a prefix of any text, so this check proves nothing for the rows without a
    // block; the comparison of empty() below settles them.
    EXPECT_TRUE(texte.starts_with(c.Debut)) << StringVersUtf8(c.Fichier) << "\n" << StringVersUtf8(texte);
    EXPECT_EQ(texte.empty(), String(c.Debut).empty()) << StringVersUtf8(c.Fichier);
    // The common generator has no block where neither has one or where the controller alone does,
    // as for TypeColonneUtilisateurs.
    EXPECT_EQ(commun->GetContenuPartieProtegee(c.Fichier).empty(), String(c.Debut).empty() || c.ControleurSeulement)
        << StringVersUtf8(c.Fichier);
  }
  // Two enumerations joined by a line break.
  const String beeAsync = controleur->GetContenuPartieProtegee(u"/src/TypeHttpSaisieBEEAsync.tsx");
  EXPECT_NE(beeAsync.find(u"export {TypeHttpSaisieBEEAsync};\r\n\r\n/** @enum */\r\nenum TypeHttpSaisieBEEEmailsEnvoyes {\r\n"
                          u"  sbee_ListeEMailsEnvoyes = 'sbee_ListeEMailsEnvoyes',"),
            String::npos);
  const String colonnes = controleur->GetContenuPartieProtegee(u"/src/TypeColonneUtilisateurs.tsx");
  EXPECT_NE(colonnes.find(u"export {TypeColonneUtilisateurs};\r\n\r\n/** @enum */\r\nenum TypeColonneUtilisateursStr {\r\n"
                          u"  ColUtilisateurDesactive = 'ColUtilisateurDesactive',"),
            String::npos);
  EXPECT_TRUE(colonnes.ends_with(u"export {TypeColonneUtilisateursStr};\r\n"));
}

}  // namespace
}  // namespace ql::test_GenerationPartieProtegeeHttp
