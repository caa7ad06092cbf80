/*
 * Follows an options record through its wrapper: fields are copied into a property tree, the tree
 * is edited, and RelierOptions copies it back, or the tree passes through XML nodes or a file. The
 * fixture points the options folder at a temporary one and simulates a command line with a
 * parameter, so that files are read without a question. Reinitialiser must come before a walk, an
 * edit or a writing, whereas the reading methods also work on a fresh wrapper. Bad input is
 * treated differently by level: LireXML throws, LireFichier deletes the file and returns false.
 */
#include "framework/options/OptionsWrapper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/configuration/XMLUtils.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/options/OptionsTestParametrables.h"
#include "framework/proprietes/SauvegardeurXML.h"
#include "framework/systeme/LigneDeCommande.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_OptionsWrapper {
namespace {

using TypeValeurProp = TProprietes::TypeValeurProp;
using platform::TDocumentXml;

// Gives each kind of option a value that is easy to damage: accents and markup in the string, a
// cardinal above the int32_t range, an Int64 below it, and a double and a date whose fractions are
// exact in binary.
TypeTestOptionsParametrables OptionsRemplies() {
  TypeTestOptionsParametrables o;
  o.NotreBool = true;
  o.NotreInt = -42;
  o.MesOptions.MaChaine = u"été <x>";
  o.MesOptions.MonEnum = etoTroisieme;
  // Bit n of byte b stands for element 8 * b + n. Here 0x05 gives 0 and 2, and 0x80 in byte 7
  // gives 7 * 8 + 7 = 63, hence the text "[0,2,63]" further down.
  o.MesOptions.MesSemaines = {0x05, 0, 0, 0, 0, 0, 0, 0x80};
  o.MesOptions.UnCardinal = 4000000000u;
  o.MesOptions.UnInt64 = -9000000000;
  o.MesOptions.UnDouble = 2.5;
  o.TesOptions.TonSetOfType = {etoPremier, etoTroisieme};
  // 0x0E sets bits 1, 2 and 3, and 0x01 in byte 3 sets element 24, which is shown as "[1..3,24]".
  o.TesOptions.TonSetOfNonType = {0x0E, 0, 0, 0x01};
  // Whole days plus a fraction of a day: the half is noon, so the text is 15/03/2023 12:00:00.
  o.TesOptions.UneDate = 45000.5;
  return o;
}

// Compares the eleven options one by one, so that a failure names the field that was lost. A new
// option in the record needs a line here, or the round trips will not notice it.
void ExpectMemesOptions(const TypeTestOptionsParametrables& A, const TypeTestOptionsParametrables& B) {
  EXPECT_EQ(A.NotreBool, B.NotreBool);
  EXPECT_EQ(A.NotreInt, B.NotreInt);
  EXPECT_EQ(A.MesOptions.MaChaine, B.MesOptions.MaChaine);
  EXPECT_EQ(A.MesOptions.MonEnum, B.MesOptions.MonEnum);
  EXPECT_EQ(A.MesOptions.MesSemaines, B.MesOptions.MesSemaines);
  EXPECT_EQ(A.MesOptions.UnCardinal, B.MesOptions.UnCardinal);
  EXPECT_EQ(A.MesOptions.UnInt64, B.MesOptions.UnInt64);
  EXPECT_EQ(A.MesOptions.UnDouble, B.MesOptions.UnDouble);
  EXPECT_EQ(A.TesOptions.TonSetOfType, B.TesOptions.TonSetOfType);
  EXPECT_EQ(A.TesOptions.TonSetOfNonType, B.TesOptions.TonSetOfNonType);
  EXPECT_EQ(A.TesOptions.UneDate, B.TesOptions.UneDate);
}

// The position of an option in the wrapper's walk, -1 when absent.
int32_t Position(const TOptionsWrapper& AWrapper, StringView APath) {
  for (int32_t i = 0; i < AWrapper.NombreOptions(); ++i)
    if (AWrapper.NomOption(i) == APath) return i;
  return -1;
}

// Binary mode keeps the leading byte order mark and the line ends as they are on disk. A file that
// cannot be opened gives an empty string.
std::string LireFichierTexte(const std::filesystem::path& AChemin) {
  std::ifstream flux(AChemin, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(flux), {});
}

// Replaces any earlier content. The temporary stream is closed at the end of the statement, so the
// file is complete when the function returns.
void EcrireFichierTexte(const std::filesystem::path& AChemin, const std::string& ATexte) {
  std::ofstream(AChemin, std::ios::binary) << ATexte;
}

// An editor that records its calls and sets the value it was given.
class TEditeurEssai : public TImplemente<TObjetInterfacable, IOptionSaisiesDiverses> {
 public:
  TEditeurEssai(bool AAccepter, TypeValeurProp ANouvelle) : TImplemente(true), FAccepter(AAccepter), FNouvelle(ANouvelle) {}

  bool SaisirValeur(TypeValeurProp& AValeur, StringView ALegende, TObject* AFormulaire,
                    const std::vector<String>& ANomsValeurs, int32_t AMinimum) override {
    ++Appels;
    Legende = String(ALegende);
    Formulaire = AFormulaire;
    NomsValeurs = ANomsValeurs;
    Minimum = AMinimum;
    // The value is overwritten even when the answer will be a refusal, so the test can show that
    // the wrapper drops it when false comes back.
    AValeur = FNouvelle;
    return FAccepter;
  }

  int Appels = 0;
  String Legende;
  TObject* Formulaire = nullptr;
  std::vector<String> NomsValeurs;
  // Starts at a value the wrapper is not expected to pass, so the 0 seen later must come from the
  // call.
  int32_t Minimum = -1;

 private:
  bool FAccepter;
  TypeValeurProp FNouvelle;
};

// A wrapper over a record of the test, with the options files in a
// temporary folder and a command line holding one parameter.
class OptionsWrapper : public ::testing::Test {
 protected:
  // Declaration order matters: the folder must exist before its path is given to FRepertoire, and
  // both records before the wrapper built on them. Destruction runs the other way, so the folder
  // goes last.
  TDossierTemporaireTest FDossier;
  TSimulationRepertoireOptions FRepertoire{Utf8VersString(FDossier.Chemin().string() + "/")};
  TSimulationLigneDeCommande FLigne{{u"programme", u"-essai"}};
  const TypeTestOptionsParametrables FDefaut{};
  TypeTestOptionsParametrables FOptions = OptionsRemplies();
  // Works on FOptions itself, not on a copy: RelierOptions and a successful reading show up in
  // that member.
  TOptionsWrapperTest FWrapper{FOptions, FDefaut};

  std::filesystem::path CheminFichier() const { return FDossier.Chemin() / "Options Test Parametrables.xml"; }
};

TEST_F(OptionsWrapper, TreesStayEmptyUntilReinitialiser) {
  EXPECT_EQ(FWrapper.NombreOptions(), 0);
  // A position outside the walk gives an empty text, not an error.
  EXPECT_EQ(FWrapper.NomOption(0), u"");
  FWrapper.Reinitialiser();
  // Counts the options only; the groups MesOptions and TesOptions are not included. Valid
  // positions are therefore 0 to 10, and 11 below is the first one outside.
  EXPECT_EQ(FWrapper.NombreOptions(), 11);
  // Reinitialiser empties first: declaring twice adds nothing.
  FWrapper.Reinitialiser();
  EXPECT_EQ(FWrapper.NombreOptions(), 11);
  EXPECT_EQ(FWrapper.NomOption(11), u"");
  FWrapper.Vider();
  EXPECT_EQ(FWrapper.NombreOptions(), 0);
}

TEST_F(OptionsWrapper, RecordToTreeAndBack) {
  FWrapper.Reinitialiser();
  const TProprietes& valeurs = FWrapper.Valeurs();
  EXPECT_TRUE(valeurs.Get(u"NotreBool", false));
  EXPECT_EQ(valeurs.Get(u"NotreInt", 0), -42);
  // Groups are sub-trees.
  EXPECT_EQ(valeurs.GetAvecException(u"MesOptions").TypeProp, TProprietes::tvProprietes);
  EXPECT_EQ(valeurs.Get(u"MesOptions.MaChaine", u""), u"été <x>");
  // An enumeration is held in the tree as its rank, so etoTroisieme reads as the integer 2.
  EXPECT_EQ(valeurs.Get(u"MesOptions.MonEnum", 0), 2);
  // Read through a conversion to uint32_t, because 4000000000 does not fit in an int32_t.
  EXPECT_EQ(static_cast<uint32_t>(valeurs.GetAvecException(u"MesOptions.UnCardinal")), 4000000000u);
  // The fallback 7 would show up if the option were missing, so the 0 really comes from the
  // defaults tree.
  EXPECT_EQ(FWrapper.Defauts().Get(u"NotreInt", 7), 0);

  // Declaring again without emptying: the duplicate is refused, the old value kept.
  EXPECT_ANY_THROW(FWrapper.DeclarerOptions(false));
  EXPECT_EQ(valeurs.Get(u"NotreInt", 0), -42);

  // The record is written only when asked.
  FWrapper.Valeurs().Affecter(u"NotreInt", TypeValeurProp(int32_t{7}));
  FWrapper.Valeurs().Affecter(u"MesOptions.MonEnum", TypeValeurProp(int32_t{1}));
  // Taken out of the tree to check that RelierOptions passes over an absent option and does not
  // reset it to false.
  FWrapper.Valeurs().Supprimer(u"NotreBool", false);
  EXPECT_EQ(FOptions.NotreInt, -42);
  // Copies the tree into the record. Until this call the edits above exist in the tree alone,
  // which is why NotreInt is still -42 just before.
  FWrapper.RelierOptions();
  EXPECT_EQ(FOptions.NotreInt, 7);
  EXPECT_EQ(FOptions.MesOptions.MonEnum, etoDeuxieme);
  EXPECT_TRUE(FOptions.NotreBool);  // absent from the tree: left as it was
  EXPECT_EQ(FOptions.MesOptions.MaChaine, u"été <x>");
}

TEST_F(OptionsWrapper, DescriptionsTypesAndTexts) {
  FWrapper.Reinitialiser();
  struct TCas {
    const char16_t* Path;
    const char16_t* Description;
    const char16_t* Type;
    const char16_t* Valeur;
  };
  // One row for each of the eleven options. A set of a named enumeration is joined with a comma
  // and a space, while a set without names shows numbers joined by a bare comma, with a run such
  // as 1, 2, 3 shortened to 1..3.
  const TCas cas[] = {
      {u"NotreBool", u"ce que fait ce booleen", u"Boolean", u"TRUE"},
      {u"NotreInt", u"une valeur entière", u"Integer", u"-42"},
      {u"MesOptions.MaChaine", u"chaine pour test", u"STRING", u"été <x>"},
      {u"MesOptions.MonEnum", u"enum pour test", u"TypeEnumTestOptions", u"etoTroisieme"},
      {u"MesOptions.MesSemaines", u"des semaines", u"Set", u"[0,2,63]"},
      {u"MesOptions.UnCardinal", u"un cardinal", u"Cardinal", u"4000000000"},
      {u"MesOptions.UnInt64", u"un Int64", u"Int64", u"-9000000000"},
      {u"MesOptions.UnDouble", u"un Double", u"Double", u"2,5"},  // the French decimal comma
      {u"TesOptions.TonSetOfType", u"set of typé", u"TSetOf", u"[etoPremier, etoTroisieme]"},
      {u"TesOptions.TonSetOfNonType", u"set of non typé", u"Set", u"[1..3,24]"},
      {u"TesOptions.UneDate", u"une date", u"TDateTime", u"15/03/2023 12:00:00"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Path));
    const int32_t position = Position(FWrapper, c.Path);
    // Stops at an unknown path, so that -1 is not used as a position below.
    ASSERT_GE(position, 0);
    EXPECT_EQ(FWrapper.DescriptionOption(position), c.Description);
    EXPECT_EQ(FWrapper.TypeOption(position), c.Type);
    EXPECT_EQ(FWrapper.ValeurOptionEnChaine(position), c.Valeur);
  }
  EXPECT_EQ(FWrapper.DescriptionOption(99), u"");
}

TEST_F(OptionsWrapper, EnumerationOutsideItsNamesShowsItsRank) {
  FWrapper.Reinitialiser();
  // The tree accepts a rank that has no name; only the display falls back to digits. A file
  // holding such a rank is refused, as BadFilesAreDeletedAndIgnored shows.
  FWrapper.Valeurs().Affecter(u"MesOptions.MonEnum", TypeValeurProp(int32_t{9}));
  EXPECT_EQ(FWrapper.ValeurOptionEnChaine(Position(FWrapper, u"MesOptions.MonEnum")), u"9");
}

TEST_F(OptionsWrapper, DefaultsAreComparedAndRestored) {
  FWrapper.Reinitialiser();
  const int32_t entier = Position(FWrapper, u"NotreInt");
  EXPECT_FALSE(FWrapper.EstValeurParDefaut(entier));
  FWrapper.RetablirDefaut(entier);
  EXPECT_TRUE(FWrapper.EstValeurParDefaut(entier));
  // With 5 as the fallback, a 0 proves that the default was stored in the values tree and the
  // option not merely removed.
  EXPECT_EQ(FWrapper.Valeurs().Get(u"NotreInt", 5), 0);
  EXPECT_TRUE(FWrapper.EstValeurParDefaut(Position(FWrapper, u"TesOptions.TonSetOfNonType")) == false);

  // An option without default: the tree's absent-property error.
  FWrapper.Valeurs().Ajouter(u"Orpheline", TypeValeurProp(int32_t{1}));
  // Ajouter touched the values tree only. The walk follows that tree, so the option has a position
  // although the defaults have no entry for it.
  const int32_t orpheline = Position(FWrapper, u"Orpheline");
  EXPECT_THROW(FWrapper.EstValeurParDefaut(orpheline), EExceptionProprieteInexistante);
  EXPECT_THROW(FWrapper.RetablirDefaut(orpheline), EExceptionProprieteInexistante);
}

TEST_F(OptionsWrapper, ModifierOptionInvertsBooleansAndAsksTheEditorForTheRest) {
  FWrapper.Reinitialiser();
  IPtr<TEditeurEssai> editeur = Creer<TEditeurEssai>(true, TypeValeurProp(int32_t{1}));
  // The test keeps its own reference to the editor, to read the recorded arguments after the
  // calls.
  FWrapper.SetEditeur(editeur);
  TObject formulaire;

  // A boolean has just one other value, so it is flipped in the tree at once, from true to false,
  // and the editor is not called.
  FWrapper.ModifierOption(Position(FWrapper, u"NotreBool"), &formulaire);
  EXPECT_FALSE(FWrapper.Valeurs().Get(u"NotreBool", true));
  EXPECT_EQ(editeur->Appels, 0);

  FWrapper.ModifierOption(Position(FWrapper, u"MesOptions.MonEnum"), &formulaire);
  EXPECT_EQ(editeur->Appels, 1);
  // The caption is made of the dotted path and of the type name that TypeOption gives.
  EXPECT_EQ(editeur->Legende, u"Modification de MesOptions.MonEnum (TypeEnumTestOptions)");
  EXPECT_EQ(editeur->Formulaire, &formulaire);
  // The names come in rank order, so the editor can turn a choice into a rank: its answer 1 means
  // etoDeuxieme.
  EXPECT_EQ(editeur->NomsValeurs, (std::vector<String>{u"etoPremier", u"etoDeuxieme", u"etoTroisieme"}));
  EXPECT_EQ(editeur->Minimum, 0);
  EXPECT_EQ(FWrapper.Valeurs().Get(u"MesOptions.MonEnum", 0), 1);

  // Refused by the user: the value stays.
  IPtr<TEditeurEssai> refus = Creer<TEditeurEssai>(false, TypeValeurProp(int32_t{5}));
  // Takes the place of the first editor. This one proposes 5 and answers false, so NotreInt must
  // keep -42.
  FWrapper.SetEditeur(refus);
  FWrapper.ModifierOption(Position(FWrapper, u"NotreInt"), &formulaire);
  EXPECT_EQ(refus->Appels, 1);
  EXPECT_EQ(FWrapper.Valeurs().Get(u"NotreInt", 0), -42);
}

TEST_F(OptionsWrapper, XmlNodeRoundTrip) {
  FWrapper.Reinitialiser();
  TDocumentXml document;
  ASSERT_TRUE(document.ChargerTexte("<Echange/>"));
  // The name of the element is free: options are written under "Echange" here, while a file uses
  // "Options".
  FWrapper.EcrireXML(document.ElementRacine());

  TypeTestOptionsParametrables autres;
  TOptionsWrapperTest lecteur(autres, FDefaut);
  lecteur.LireXML(document.ElementRacine());
  ExpectMemesOptions(autres, FOptions);
}

TEST_F(OptionsWrapper, XmlThatDoesNotMatchTheOptions) {
  TypeTestOptionsParametrables autres;
  TOptionsWrapperTest lecteur(autres, FDefaut);
  TDocumentXml document;

  // A value of another kind than its option.
  ASSERT_TRUE(document.ChargerTexte("<O><String nom=\"NotreInt\">12</String></O>"));
  // LireXML lets the error through to its caller, and the record keeps the value it had before the
  // call.
  EXPECT_THROW(lecteur.LireXML(document.ElementRacine()), EExceptionProprieteTypeMismatch);
  EXPECT_EQ(autres.NotreInt, 0);

  // Not the property layout at all.
  ASSERT_TRUE(document.ChargerTexte("<O><Option nom=\"NotreInt\" val=\"12\"/></O>"));
  // "Option" is not an element of the property layout, so the failure comes from the XML reader,
  // with its own exception type, and not from a mismatch between value and option.
  EXPECT_THROW(lecteur.LireXML(document.ElementRacine()), EExceptionSauvegardeurXML);

  // Options the record does not know are kept in the tree and ignored;
  // missing ones leave the record as it is.
  ASSERT_TRUE(document.ChargerTexte("<O><Integer nom=\"Inconnue\" val=\"3\"/><Integer nom=\"NotreInt\" val=\"8\"/></O>"));
  lecteur.LireXML(document.ElementRacine());
  EXPECT_EQ(autres.NotreInt, 8);
  EXPECT_FALSE(autres.NotreBool);
}

TEST_F(OptionsWrapper, FileWrittenInTheInternalFolderAndReadBack) {
  EXPECT_EQ(FWrapper.NomFichierOptions(), Utf8VersString(CheminFichier().string()));
  FWrapper.Reinitialiser();
  FWrapper.EcrireFichier();

  const std::string contenu = LireFichierTexte(CheminFichier());
  // The file starts with the UTF-8 byte order mark, and the parser below is given the bytes with
  // the mark still in place.
  EXPECT_EQ(contenu.substr(0, 3), "\xEF\xBB\xBF");
  TDocumentXml document;
  ASSERT_TRUE(document.ChargerOctets(contenu.data(), contenu.size()));
  EXPECT_EQ(document.ElementRacine().Nom(), "Options");
  EXPECT_EQ(document.ElementRacine().PremierElement("Boolean").Attribut("nom"), "NotreBool");

  TypeTestOptionsParametrables autres;
  TOptionsWrapperTest lecteur(autres, FDefaut);
  EXPECT_TRUE(lecteur.LireFichier());
  ExpectMemesOptions(autres, FOptions);

  // Another wrapper of the same class reaches the same file, since the path depends on the folder
  // and the set name, not on the instance.
  lecteur.SupprimerFichier();
  EXPECT_FALSE(std::filesystem::exists(CheminFichier()));
  lecteur.SupprimerFichier();  // already gone: nothing happens
}

TEST_F(OptionsWrapper, AbsentFileLeavesTheRecordUntouched) {
  const TypeTestOptionsParametrables avant = FOptions;
  EXPECT_FALSE(FWrapper.LireFichier());
  // An explicit path replaces the usual one, and a missing file gets the same answer: false, with
  // no exception.
  EXPECT_FALSE(FWrapper.LireFichier(Utf8VersString((FDossier.Chemin() / "autre.xml").string())));
  ExpectMemesOptions(FOptions, avant);
}

TEST_F(OptionsWrapper, BadFilesAreDeletedAndIgnored) {
  const TypeTestOptionsParametrables avant = FOptions;
  // In the last case MonEnum gets rank 3 while its three names stop at rank 2, so a well-formed
  // integer is refused as well.
  const std::string cas[] = {
      "pas du xml",
      "",
      "<Options><String nom=\"NotreInt\">12</String></Options>",        // kind of another option
      "<Options><Integer nom=\"NotreInt\" val=\"douze\"/></Options>",   // value that does not read
      "<Options><Inconnu nom=\"NotreInt\" val=\"12\"/></Options>",      // not the property layout
      "<Options><Proprietes nom=\"MesOptions\"><Integer nom=\"MonEnum\" val=\"3\"/></Proprietes></Options>",
  };
  for (const std::string& contenu : cas) {
    SCOPED_TRACE(contenu);
    // Written again on each turn, because the failed reading of the turn before has deleted the
    // file.
    EcrireFichierTexte(CheminFichier(), contenu);
    EXPECT_FALSE(FWrapper.LireFichier());
    EXPECT_FALSE(std::filesystem::exists(CheminFichier()));
    // Checked field by field, since a reading that fails halfway must not leave part of its values
    // in the record.
    ExpectMemesOptions(FOptions, avant);
  }
}

TEST_F(OptionsWrapper, WithoutParametersTheUserIsAskedFirst) {
  FWrapper.Reinitialiser();
  FWrapper.Valeurs().Affecter(u"NotreInt", TypeValeurProp(int32_t{99}));
  FWrapper.EcrireFichier();
  // Hides the fixture's command line for the rest of the test; without a parameter a reading
  // depends on the user's answer.
  TSimulationLigneDeCommande sansParametre({u"programme"});

  // No question installed: not read.
  EXPECT_FALSE(FWrapper.LireFichier());

  std::vector<String> questions;
  bool reponse = false;
  // The earlier question is returned and kept for the end of the test. The lambda holds references
  // to questions and reponse, so it must not stay installed once they are gone.
  const TQuestionOuiNon precedente = DefinirQuestionLectureOptions([&](StringView AMessage) {
    questions.emplace_back(AMessage);
    return reponse;
  });
  EXPECT_FALSE(FWrapper.LireFichier());
  EXPECT_EQ(FOptions.NotreInt, -42);
  // A refusal keeps the file for a later reading, unlike bad content, which deletes it.
  EXPECT_TRUE(std::filesystem::exists(CheminFichier()));
  reponse = true;
  EXPECT_TRUE(FWrapper.LireFichier());
  EXPECT_EQ(FOptions.NotreInt, 99);
  // Two questions for three readings: the first one had no question installed and asked nothing.
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[0],
            u"Voulez-vous lire le fichier xml (TOptionsWrapperTest) d'options alors que le logiciel a été compilé "
            u"en mode release\r\net que le fichier xml ne contient pas forcément les options de production ?");
  DefinirQuestionLectureOptions(precedente);
}

TEST_F(OptionsWrapper, WritingFailuresAreSwallowed) {
  // The folder cannot be made: a file stands where it should be.
  EcrireFichierTexte(FDossier.Chemin() / "fichier", "x");
  // Asks for a folder beneath a regular file, which the file system cannot create. It replaces the
  // fixture's folder while it is in scope.
  TSimulationRepertoireOptions impossible(Utf8VersString((FDossier.Chemin() / "fichier" / "sous").string() + "/"));
  FWrapper.Reinitialiser();
  EXPECT_NO_THROW(FWrapper.EcrireFichier());
  EXPECT_FALSE(std::filesystem::exists(FDossier.Chemin() / "fichier" / "sous"));
}

TEST_F(OptionsWrapper, MissingFolderIsCreated) {
  // Neither "a" nor "b" exists yet, so the writing must create both levels, not just the last one.
  TSimulationRepertoireOptions profond(Utf8VersString((FDossier.Chemin() / "a" / "b").string() + "/"));
  FWrapper.Reinitialiser();
  FWrapper.EcrireFichier();
  EXPECT_TRUE(std::filesystem::exists(FDossier.Chemin() / "a" / "b" / "Options Test Parametrables.xml"));
}

}  // namespace
}  // namespace ql::test_OptionsWrapper
