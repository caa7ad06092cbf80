/*
 * Runs the spell-checking service against dictionaries and user word files on disk. A test that
 * needs language folders builds them before it creates the service or calls Recharger, since that
 * is when the service scans them; it then reads the dictionary list, the current language and the
 * errors from Verifier. MotsSignales reduces a check to the refused words, Dictionnaire finds a
 * list entry by its tag, and LireFichierBinaire shows the bytes really written. The last test
 * changes process-wide probe flags and the search path, so the order of its steps matters.
 */
#include "framework/orthographe/QLMSQuorlaneSpellChecker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "framework/base/Exception.h"
#include "framework/systeme/Type_RestrictionsApiWindows.h"
#include "framework/texte/Chaine.h"
#include "tests/framework/orthographe/EnvironnementOrthographe.h"

namespace ql::test_QLMSQuorlaneSpellChecker {
namespace {

using ServiceOrthographe = TEnvironnementOrthographe;

// Binary mode keeps the CR LF pairs and the UTF-16 bytes as they are on disk. A file that cannot
// be opened gives an empty string, so a missing word file shows up as a failed comparison.
std::string LireFichierBinaire(const std::filesystem::path& AChemin) {
  std::ifstream fichier(AChemin, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(fichier), {});
}

// Keeps the order and the repeats of the errors, so that a test compares the whole list. An empty
// result means nothing was refused: a check that returns false is recorded as a failure by the
// EXPECT and cannot pass for it.
std::vector<String> MotsSignales(IQuorlaneSpellChecker& AService, const String& ATexte) {
  TListeSpellingErrors erreurs;
  EXPECT_TRUE(AService.Verifier(ATexte, erreurs));
  std::vector<String> mots;
  for (const TSpellingErrorRec& erreur : erreurs) mots.push_back(erreur.Word);
  return mots;
}

// Compares the whole tag, so "fr-FR" and "fr_FR" are different entries. The pointer is borrowed
// from the service's list; the tests look an entry up again after a Recharger instead of keeping
// it. A tag that is not listed gives nullptr.
TFileDicObj* Dictionnaire(IQuorlaneSpellChecker& AService, const String& ALangue) {
  TListeFileDicObj* dictionnaires = nullptr;
  EXPECT_TRUE(AService.GetDictionnaires(dictionnaires));
  for (const auto& dictionnaire : *dictionnaires)
    if (dictionnaire->DictLangName == ALangue) return dictionnaire.get();
  return nullptr;
}

// The words `hunspell -l` lists for a file, lower-cased.
std::vector<String> MotsRefusesParHunspell(const std::filesystem::path& ADictionnaire,
                                          const std::filesystem::path& ATexte) {
  // The dictionary is passed as a path without extension, and the quotes let both paths contain
  // blanks.
  const std::string commande = "hunspell -l -d '" + ADictionnaire.string() + "' < '" + ATexte.string() + "'";
  // With pclose as the deleter the pipe is closed on each way out; unique_ptr does not call it for
  // a null pointer.
  std::unique_ptr<FILE, int (*)(FILE*)> sortie(popen(commande.c_str(), "r"), pclose);
  EXPECT_TRUE(sortie) << commande;
  std::string texte;
  // fgets takes at most 255 characters at a time. A longer line arrives in pieces and is rebuilt
  // by appending them, so the words are cut out only once the whole output has been read.
  char tampon[256];
  while (sortie && fgets(tampon, sizeof tampon, sortie.get())) texte += tampon;
  std::vector<String> mots;
  size_t debut = 0;
  // Takes one word per line end: for "tabel\nmangent\n" fin is 5, then debut is 6 and fin is 13.
  // Text after the last line end would be left out.
  for (size_t fin; (fin = texte.find('\n', debut)) != std::string::npos; debut = fin + 1)
    mots.push_back(EnMinuscules(Utf8VersString(texte.substr(debut, fin - debut))));
  return mots;
}

// The default language first (flag bit 0); display names found twice get
// their tag; a folder of an unknown tag is listed only with a word file;
// the "#LID" header line is kept apart from the words.
TEST_F(ServiceOrthographe, ScanDesDossiersDeLangues) {
  const std::vector<std::u16string> motsFr = {u"#LID 1036", u"quorlane", u"bidule"};
  const std::vector<std::u16string> motsZz = {u"truc"};
  CreerDossierLangue("en-US");
  CreerDossierLangue("fr_FR");
  CreerDossierLangue("zz-ZZ");
  CreerDossierLangue("zz-YY", &motsZz);
  // Created last and yet expected first in the list: the place comes from being the default, not
  // from the order of creation.
  CreerDossierLangue("fr-FR", &motsFr);
  const IPtr<IQuorlaneSpellChecker> service = Creer<TMSQuorlaneSpellChecker>();

  TListeFileDicObj* dictionnaires = nullptr;
  ASSERT_TRUE(service->GetDictionnaires(dictionnaires));
  // Five folders were created and four are expected, since zz-ZZ has neither a known name nor a
  // word file.
  ASSERT_EQ(dictionnaires->size(), 4u);
  const TFileDicObj& premier = *dictionnaires->front();
  EXPECT_EQ(premier.DictLangName, u"fr-FR");
  EXPECT_TRUE(premier.Default);
  EXPECT_EQ(premier.DicFileHeaderLangID, u"#LID 1036");
  // The file holds three lines; the header is kept in its own field, which leaves two words
  // numbered from 0.
  ASSERT_EQ(premier.FileLines.Count(), 2);
  EXPECT_EQ(premier.FileLines[0], u"quorlane");
  EXPECT_EQ(premier.FileLines[1], u"bidule");
  EXPECT_EQ(premier.FilePath, Utf8VersString((DossierSpelling() / "fr-FR" / "default.dic").string()));
  EXPECT_TRUE(premier.RepertoireDicoIdentifie);

  // Both spellings of the French tag lead to the same display name, so each gets its tag appended.
  // English is found once and stays bare, and the unknown tag has an empty name.
  const struct {
    const char16_t* Langue;
    const char16_t* Nom;
  } attendus[] = {{u"fr-FR", u"Français (France) (fr-FR)"},
                  {u"fr_FR", u"Français (France) (fr_FR)"},
                  {u"en-US", u"Anglais (États-Unis)"},
                  {u"zz-YY", u""}};
  for (const auto& attendu : attendus) {
    const TFileDicObj* dictionnaire = Dictionnaire(*service, attendu.Langue);
    ASSERT_NE(dictionnaire, nullptr) << StringVersUtf8(attendu.Langue);
    EXPECT_EQ(dictionnaire->UIName, attendu.Nom);
    // An entry counts as a language exactly when it has a display name, so zz-YY is listed for its
    // words but is not a language.
    EXPECT_EQ(dictionnaire->IsALang(), *attendu.Nom != u'\0');
    // Comparing addresses proves that, of these entries, the first one alone carries the default
    // flag.
    EXPECT_EQ(dictionnaire->Default, dictionnaire == &premier);
  }
  EXPECT_EQ(Dictionnaire(*service, u"zz-ZZ"), nullptr);

  // The default dictionary is current; its user words are accepted.
  EXPECT_TRUE(service->EstDisponible());
  EXPECT_EQ(service->GetLangue(), u"fr-FR");
  EXPECT_EQ(service->GetNomLangueAffiche(), u"Français (France) (fr-FR)");
  // "quorlane" passes through the user word file. "bidulle" is refused although the file holds
  // "bidule", so a near match is not enough.
  EXPECT_EQ(MotsSignales(*service, u"le quorlane et le bidulle"), std::vector<String>{u"bidulle"});
}

// Without any language folder, a dictionary is made for the UI language.
TEST_F(ServiceOrthographe, SansDossierLeDictionnaireDeLaLangueInterface) {
  const IPtr<IQuorlaneSpellChecker> service = Creer<TMSQuorlaneSpellChecker>();
  EXPECT_TRUE(service->EstDisponible());
  // The tag made from the UI language is in upper case, unlike the "fr-FR" taken from a folder
  // name. Other tests rely on this spelling.
  EXPECT_EQ(service->GetLangue(), u"FR-FR");
  EXPECT_EQ(service->GetNomLangueAffiche(), u"Français (France)");
  TListeFileDicObj* dictionnaires = nullptr;
  ASSERT_TRUE(service->GetDictionnaires(dictionnaires));
  ASSERT_EQ(dictionnaires->size(), 1u);
  EXPECT_TRUE(dictionnaires->front()->Default);

  // A UI language without a dictionary: no checker, no list entry.
  platform::DefinirLanguesInterfaceThreadCourant({0x0407});
  const IPtr<IQuorlaneSpellChecker> allemand = Creer<TMSQuorlaneSpellChecker>();
  EXPECT_FALSE(allemand->EstDisponible());
  EXPECT_EQ(allemand->GetLangue(), u"");
  ASSERT_TRUE(allemand->GetDictionnaires(dictionnaires));
  EXPECT_TRUE(dictionnaires->empty());
  // The list starts with a stale entry to show that Verifier empties it even when it returns false
  // for want of a checker.
  TListeSpellingErrors erreurs{{1, 2, acSupprimer, u"x"}};
  EXPECT_FALSE(allemand->Verifier(u"texte", erreurs));
  EXPECT_TRUE(erreurs.empty());
}

// Each CR LF counts as one character; the words found are those the
// hunspell tool finds in the same text.
TEST_F(ServiceOrthographe, VerifierCommeHunspell) {
  const std::filesystem::path fichierTexte = DossierDictionnairesFixtures() / "texte-fr.txt";
  const std::string octets = LireFichierBinaire(fichierTexte);
  const String texte = Utf8VersString(octets);
  // Without a CR LF in the sample, the position checks below would pass whichever way line ends
  // were counted.
  ASSERT_NE(texte.find(u"\r\n"), String::npos);
  const IPtr<IQuorlaneSpellChecker> service = Creer<TMSQuorlaneSpellChecker>();

  TListeSpellingErrors erreurs;
  ASSERT_TRUE(service->Verifier(texte, erreurs));
  String texteUnSautParLigne = texte;
  // Builds the text in which the reported positions are valid. Each replacement shortens the
  // string by one character, so the search from the start comes to an end.
  for (size_t i; (i = texteUnSautParLigne.find(u"\r\n")) != String::npos;) texteUnSautParLigne.replace(i, 2, u"\n");
  std::vector<String> mots;
  for (const TSpellingErrorRec& erreur : erreurs) {
    EXPECT_EQ(erreur.CorrectiveAction, acSuggestions);
    // Start and Length are applied to the shortened text: in the original, each earlier CR LF
    // would shift the position by one more character.
    EXPECT_EQ(erreur.Word, EnMinuscules(texteUnSautParLigne.substr(erreur.Start, erreur.Length)));
    mots.push_back(erreur.Word);
  }
  EXPECT_EQ(mots, (std::vector<String>{u"tabel", u"mangent", u"pome", u"rouje", u"brile"}));
  // The same text is given to the command-line tool, so the expected words do not rest on the
  // fixed list alone.
  EXPECT_EQ(mots, MotsRefusesParHunspell(DossierDictionnairesFixtures() / "fr_FR", fichierTexte));

  // Words in lower case; a repetition is to be deleted.
  ASSERT_TRUE(service->Verifier(u"LE CHAT\r\nTABEL\r\nchat Chat", erreurs));
  // The five earlier errors are gone: Verifier replaces the list. "LE CHAT" is accepted in
  // capitals, which leaves the misspelling and the repetition.
  ASSERT_EQ(erreurs.size(), 2u);
  // "LE CHAT" fills positions 0 to 6 and the line end counts as position 7, so "TABEL" starts at
  // 8.
  EXPECT_EQ(erreurs[0].Start, 8u);
  EXPECT_EQ(erreurs[0].Word, u"tabel");
  // "TABEL" ends at 12, the line end is 13 and "chat" fills 14 to 17. The error covers the blank
  // at 18 and the four letters of "Chat", so deleting it leaves one word and no double blank. The
  // match ignores case.
  EXPECT_EQ(erreurs[1].Start, 18u);
  EXPECT_EQ(erreurs[1].Length, 5u);
  EXPECT_EQ(erreurs[1].CorrectiveAction, acSupprimer);
  EXPECT_EQ(erreurs[1].Word, u" chat");
}

// Ignored words belong to the service and not to the checker in use: they outlast a new choice of
// language, and Recharger with code 2 drops them while keeping the language.
TEST_F(ServiceOrthographe, MotsIgnoresJusquARecharger2) {
  CreerDossierLangue("fr-FR");
  const IPtr<IQuorlaneSpellChecker> service = Creer<TMSQuorlaneSpellChecker>();
  EXPECT_EQ(MotsSignales(*service, u"la tabel"), std::vector<String>{u"tabel"});
  service->IgnorerMots({u"tabel"});
  EXPECT_TRUE(MotsSignales(*service, u"la tabel").empty());
  // Still ignored by a checker chosen again.
  service->ChoisirLangue(u"fr-FR");
  EXPECT_TRUE(MotsSignales(*service, u"la tabel").empty());
  service->Recharger(2);
  EXPECT_EQ(service->GetLangue(), u"fr-FR");
  EXPECT_EQ(MotsSignales(*service, u"la tabel"), std::vector<String>{u"tabel"});
}

// The word goes to the language's word file (UTF-16 LE after its mark,
// after the lines already there, once) and stays for a new service.
TEST_F(ServiceOrthographe, AjouterAuDictionnaire) {
  const std::vector<std::u16string> mots = {u"#LID 1036", u"bidule"};
  const std::filesystem::path dossier = CreerDossierLangue("fr-FR", &mots);
  const IPtr<IQuorlaneSpellChecker> service = Creer<TMSQuorlaneSpellChecker>();
  // Shows that the word is unknown beforehand; otherwise its acceptance after the addition would
  // prove nothing.
  EXPECT_EQ(MotsSignales(*service, u"quorlane"), std::vector<String>{u"quorlane"});
  service->AjouterAuDictionnaire(u"quorlane");
  service->AjouterAuDictionnaire(u"quorlane");
  // The addition takes effect in the running service, with no Recharger in between.
  EXPECT_TRUE(MotsSignales(*service, u"quorlane").empty());
  // Compared byte for byte: the header stays first, the new word comes after the old one, and the
  // second addition wrote nothing.
  EXPECT_EQ(LireFichierBinaire(dossier / "default.dic"), OctetsFichierMots({u"#LID 1036", u"bidule", u"quorlane"}));

  const IPtr<IQuorlaneSpellChecker> nouveau = Creer<TMSQuorlaneSpellChecker>();
  EXPECT_TRUE(MotsSignales(*nouveau, u"quorlane bidule").empty());
  // The file now has three lines, but the header is not counted among the words.
  EXPECT_EQ(Dictionnaire(*nouveau, u"fr-FR")->FileLines.Count(), 2);
}

// A word file made by the first addition, for a dictionary that had no
// folder.
TEST_F(ServiceOrthographe, AjouterCreeLeFichierDeMots) {
  const IPtr<IQuorlaneSpellChecker> service = Creer<TMSQuorlaneSpellChecker>();
  // The path checked below is built from this upper-case tag, so the test stops here if another
  // language is current.
  ASSERT_EQ(service->GetLangue(), u"FR-FR");
  service->AjouterAuDictionnaire(u"quorlane");
  EXPECT_EQ(LireFichierBinaire(DossierSpelling() / "FR-FR" / "default.dic"), OctetsFichierMots({u"quorlane"}));
  // The next scan gives the dictionary its word file.
  service->Recharger(0);
  TListeFileDicObj* dictionnaires = nullptr;
  ASSERT_TRUE(service->GetDictionnaires(dictionnaires));
  // The folder just made must be matched with the UI-language dictionary and not listed as a
  // second entry beside it.
  ASSERT_EQ(dictionnaires->size(), 1u);
  ASSERT_EQ(dictionnaires->front()->FileLines.Count(), 1);
  EXPECT_EQ(dictionnaires->front()->FileLines[0], u"quorlane");
  EXPECT_EQ(service->GetLangue(), u"FR-FR");
}

// Goes through refused choices, an accepted one, a rescan with the folder present, a rescan after
// its removal and one after its return. Each step starts from the state left by the one before.
TEST_F(ServiceOrthographe, ChoisirLangueEtRecharger) {
  const std::vector<std::u16string> mots = {u"quorlane"};
  CreerDossierLangue("fr-FR");
  const std::filesystem::path dossierEn = CreerDossierLangue("en-US", &mots);
  CreerDossierLangue("zz-ZZ", &mots);
  const IPtr<IQuorlaneSpellChecker> service = Creer<TMSQuorlaneSpellChecker>();
  ASSERT_EQ(service->GetLangue(), u"fr-FR");

  // Unknown tags, a tag of another case, a tag without dictionary: nothing.
  for (const char16_t* langue : {u"de-DE", u"EN-us", u"zz-ZZ", u""}) {
    // A refused choice leaves the former checker in use. zz-ZZ is refused even though its word
    // file gets it listed, and "EN-us" because tags are matched with their case.
    service->ChoisirLangue(langue);
    EXPECT_EQ(service->GetLangue(), u"fr-FR") << StringVersUtf8(langue);
    EXPECT_TRUE(service->EstDisponible());
  }
  service->ChoisirLangue(u"en-US");
  EXPECT_EQ(service->GetLangue(), u"en-US");
  EXPECT_EQ(service->GetNomLangueAffiche(), u"Anglais (États-Unis)");
  // Only the en-US folder and zz-ZZ have "quorlane" in their files, so its acceptance shows that
  // the user words follow the chosen language.
  EXPECT_EQ(MotsSignales(*service, u"the quorlane kat"), std::vector<String>{u"kat"});

  // A rescan that still sees the folder keeps the language and rereads the
  // word files.
  std::ofstream(dossierEn / "default.dic", std::ios::binary) << OctetsFichierMots({u"quorlane", u"truc"});
  // The temporary stream above is closed at the end of its statement, so the new file is complete
  // before this rescan reads it.
  service->Recharger(1);
  EXPECT_EQ(service->GetLangue(), u"en-US");
  EXPECT_EQ(Dictionnaire(*service, u"en-US")->FileLines.Count(), 2);

  std::filesystem::remove_all(dossierEn);
  // With the folder gone, either code falls back to the default language. The en-US entry is still
  // found in the list, but marked as having no folder.
  for (int32_t code : {0, 1}) {
    service->Recharger(code);
    EXPECT_EQ(service->GetLangue(), u"fr-FR") << code;
    EXPECT_TRUE(service->EstDisponible());
    EXPECT_FALSE(Dictionnaire(*service, u"en-US")->RepertoireDicoIdentifie);
    service->ChoisirLangue(u"en-US");
  }
  // The folder back: identified again at the next scan.
  CreerDossierLangue("en-US");
  service->Recharger(0);
  EXPECT_TRUE(Dictionnaire(*service, u"en-US")->RepertoireDicoIdentifie);
}

TEST_F(ServiceOrthographe, Suggestions) {
  const IPtr<IQuorlaneSpellChecker> service = Creer<TMSQuorlaneSpellChecker>();
  // The first entry is there to show that suggestions are added after what the list already holds.
  std::vector<String> suggestions{u"avant"};
  EXPECT_TRUE(service->Suggestions(u"tabel", suggestions));
  ASSERT_GE(suggestions.size(), 2u);
  EXPECT_EQ(suggestions[0], u"avant");
  EXPECT_EQ(suggestions[1], u"table");
  suggestions.clear();
  // A word like no other, an empty one and one of 200 letters: each returns false and adds
  // nothing.
  for (const String& mot : {String(u"qqqqqqqqqqqqqq"), String(u""), String(200, u'a')}) {
    EXPECT_FALSE(service->Suggestions(mot, suggestions));
    EXPECT_TRUE(suggestions.empty());
  }
}

class TObservateurTest : public TImplemente<TObjetInterfacable, IObservateurCorrecteurOrthographe> {
  QL_CLASSE(TObservateurTest, TObjetInterfacable)

 public:
  TObservateurTest() : TImplemente(true) {}
  // The service takes this answer when the observer is attached, which is why it turns inactive
  // although it was active just before.
  bool LireActif() override { return false; }
  void ActifModifie(bool AActif) override { Recus.push_back(AActif); }
  std::vector<bool> Recus;
};

TEST_F(ServiceOrthographe, ActifEtObservateur) {
  const IPtr<IQuorlaneSpellChecker> service = Creer<TMSQuorlaneSpellChecker>();
  EXPECT_TRUE(service->GetActif());
  service->SetActif(false);
  EXPECT_FALSE(service->GetActif());
  service->SetActif(true);
  const IPtr<TObservateurTest> observateur = Creer<TObservateurTest>();
  service->SetObservateur(observateur);
  EXPECT_FALSE(service->GetActif());
  service->SetActif(true);
  EXPECT_TRUE(service->GetActif());
  // One notification only: attaching the observer changed the state without calling ActifModifie.
  // The later SetActif(true) holds although LireActif still answers false, so GetActif does not
  // ask the observer each time.
  EXPECT_EQ(observateur->Recus, std::vector<bool>{true});
}

// An empty search path: the factory cannot be created, the probe says so,
// and the service raises at creation; a service made before hides its
// language once the flag is set.
TEST_F(ServiceOrthographe, SondeSansDictionnaires) {
  const IPtr<IQuorlaneSpellChecker> avant = Creer<TMSQuorlaneSpellChecker>();
  // The flags are process-wide, so they are cleared first; what is read after each probe is then
  // that probe's own result.
  RestrictionsApiWindows().SpellCheckerFactoryNonRecense = false;
  RestrictionsApiWindows().SpellCheckerFactoryErreurCOM = false;
  SonderFabriqueCorrecteurOrthographe();
  EXPECT_FALSE(RestrictionsApiWindows().SpellCheckerFactoryNonRecense);

  DefinirDossiersDictionnairesOrthographe({});
  SonderFabriqueCorrecteurOrthographe();
  EXPECT_TRUE(RestrictionsApiWindows().SpellCheckerFactoryNonRecense);
  EXPECT_TRUE(RestrictionsApiWindows().SpellCheckerFactoryErreurCOM);
  EXPECT_THROW(Creer<TMSQuorlaneSpellChecker>(), Exception);

  EXPECT_EQ(avant->GetLangue(), u"");
  EXPECT_EQ(avant->GetNomLangueAffiche(), u"");
  // The checker made before the search path was emptied is still there; only the language and its
  // name are hidden.
  EXPECT_TRUE(avant->EstDisponible());
}

}  // namespace
}  // namespace ql::test_QLMSQuorlaneSpellChecker
