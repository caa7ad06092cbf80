/*
 * Checks results, the trees they form, their binary form and the exceptions that carry them.
 * Ecrire and Lire pass a tree through the binary formatter, and the expected bytes are put
 * together by hand from names, counts and texts. The reading tests then alter those bytes to check
 * nil entries, foreign classes, impossible counts and excessive nesting. Further tests gather
 * errors under one collecting error, created on first need, and render a tree as text. The last
 * ones do the same byte checks for EResultat, where message and result travel together.
 */
#include "framework/serialisation/resultats/Resultat.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "framework/base/TextesBibliotheque.h"
#include "framework/serialisation/CustomFormateur.h"
#include "framework/serialisation/MetaInfo.h"
#include "tests/framework/serialisation/resultats/OctetsBinaires.h"

namespace ql::test_Resultat {

namespace {

using tests::Chaine;
using tests::Ecrivain;
using tests::Entier;
using tests::Lecteur;
using tests::Octets;
using tests::TOctets;
using tests::operator+;

// A serializable object that is not a result.
class TObjetNonResultat : public TObjetSerialisable {
  QL_CLASSE(TObjetNonResultat, TObjetSerialisable)

 public:
  explicit TObjetNonResultat(bool ALiberer = true) : TObjetSerialisable(ALiberer) {}
};

// Gives a title and a text that differ, so that a test can tell which of the two was used, and is
// not an error.
class TResultatTitre : public TResultatAvecTitre {
  QL_CLASSE(TResultatTitre, TResultatAvecTitre)

 public:
  TResultatTitre(String ATitre, String ATexte) : FTitre(std::move(ATitre)), FTexte(std::move(ATexte)) {}
  String GetTitre() override { return FTitre; }
  String GetTexte() override { return FTexte; }

 private:
  String FTitre;
  String FTexte;
};

// Without this declaration TOBJETNONRESULTAT would be refused as an unknown name, and the tests
// would not reach the check for IResultat.
struct TInitialisationTest {
  TInitialisationTest() { QL_DECLARER_META_INFO_CLASSE(TObjetNonResultat); }
} const InitialisationTest;

IPtr<IResultat> Erreur(StringView AMessage) { return Creer<TErreur>(String(AMessage)); }

// Flattens results to their texts in array order, so a test can compare order and content at once.
// A plain TResultat shows up as an empty string.
std::vector<String> Textes(const TableauResultats& AResultats) {
  std::vector<String> textes;
  for (const IPtr<IResultat>& r : AResultats) textes.push_back(r->GetTexte());
  return textes;
}

TOctets Ecrire(const IPtr<IResultat>& AResultat) {
  IPtr<IBinaryFormatter> f = Ecrivain();
  f->EcrireObjet(AResultat, TFSTout::Classe());
  return Octets(f);
}

// Reads one object and checks that it used up the data exactly, so a reader that stops early or
// leaves bytes behind is noticed. When LireObjet raises, the position is not checked.
IPtr<IResultat> Lire(const TOctets& AOctets) {
  IPtr<IBinaryFormatter> l = Lecteur(AOctets);
  IPtr<IResultat> resultat = Interroger<IResultat>(l->LireObjet(TFSTout::Classe()));
  EXPECT_EQ(l->GetFlux()->GetPosition(), static_cast<int64_t>(AOctets.size()));
  return resultat;
}

const TOctets kTErreur = Chaine("TERREUR");
const TOctets kTResultat = Chaine("TRESULTAT");

TEST(Resultat, SubResultsInInsertionOrderAndDepthFirst) {
  IPtr<IResultat> racine = Creer<TResultat>();
  IPtr<IResultat> a = Erreur(u"A");
  // AjouterA is the same operation seen from the child: A1 goes into a just as A2 does on the next
  // line.
  Erreur(u"A1")->AjouterA(a);
  a->Ajouter(Erreur(u"A2"));
  racine->Ajouter(a);
  // Adding null changes nothing, which is why the count below is 2 and not 3.
  racine->Ajouter(nullptr);
  Erreur(u"B")->AjouterA(racine);
  Erreur(u"orphelin")->AjouterA(nullptr);

  EXPECT_EQ(racine->NombreSousResultats(), 2);
  EXPECT_EQ(Textes(racine->GetSousResultats()), (std::vector<String>{u"A", u"B"}));
  // The sub-results of A come before B, its next sibling, and the root itself is not in the list.
  EXPECT_EQ(Textes(racine->GetTousLesSousResultats()), (std::vector<String>{u"A", u"A1", u"A2", u"B"}));

  // The array handed out is a copy.
  TableauResultats copie = racine->GetSousResultats();
  copie.clear();
  EXPECT_EQ(racine->NombreSousResultats(), 2);
}

TEST(Resultat, SharedSubResultAllowedButNoCycle) {
  IPtr<IResultat> partage = Erreur(u"partagé");
  IPtr<IResultat> p1 = Creer<TResultat>();
  IPtr<IResultat> p2 = Creer<TResultat>();
  p1->Ajouter(partage);
  p2->Ajouter(partage);
  p2->Ajouter(p1);
  // A shared result is listed once for each path that leads to it: directly under p2, then again
  // below p1, whose own text is the empty string in the middle.
  EXPECT_EQ(Textes(p2->GetTousLesSousResultats()), (std::vector<String>{u"partagé", u"", u"partagé"}));

  // Appending a result to itself or to one of its descendants would make an
  // endless tree (and a reference cycle that is never freed).
  EXPECT_THROW(partage->Ajouter(partage), EArgumentException);
  // p2 already holds partage, both directly and through p1, so this would close a loop. The next
  // line tries the same from the child's side.
  EXPECT_THROW(partage->Ajouter(p2), EArgumentException);
  EXPECT_THROW(p1->AjouterA(partage), EArgumentException);
  // A refused addition must leave the result as it was.
  EXPECT_EQ(partage->NombreSousResultats(), 0);
}

TEST(Resultat, KindsTextsAndTheirExceptions) {
  struct TCas {
    IPtr<IResultat> Resultat;
    String Texte;
    bool Erreur;
    bool Annulation;
    // A reference is enough, since the object that typeid answers lives until the end of the
    // program.
    const std::type_info& ClasseException;
  };
  const TCas cas[] = {
      {Creer<TResultat>(), u"", false, false, typeid(EResultat)},
      {Creer<TResultatTitre>(u"titre", u"texte"), u"texte", false, false, typeid(EResultat)},
      {Creer<TErreur>(u"abc"), u"abc", true, false, typeid(EResultat)},
      {Creer<TErreurAnnulation>(u"annulé"), u"annulé", true, true, typeid(EResultatAnnulation)},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Texte));
    EXPECT_EQ(c.Resultat->GetTexte(), c.Texte);
    EXPECT_EQ(c.Resultat->EstErreur(), c.Erreur);
    // The method and the interface must agree: a class that says it is an error has to support
    // IErreur, and the others must not.
    EXPECT_EQ(c.Resultat->EstErreur(), Supports<IErreur>(c.Resultat));
    EXPECT_EQ(c.Resultat->EstAnnulation(), c.Annulation);

    std::unique_ptr<EResultat> exception = c.Resultat->CreerException();
    const EResultat& levee = *exception;
    EXPECT_EQ(typeid(levee), c.ClasseException);
    EXPECT_EQ(exception->Message(), c.Texte);
    // The exception holds the same result object, not a copy of it.
    EXPECT_EQ(exception->GetResultat(), c.Resultat);
    // Raised, it keeps its own class.
    try {
      exception->Lever();
    } catch (const EResultat& levee) {
      // The handler catches by the base class, so typeid is what shows that Lever did not slice
      // EResultatAnnulation down to EResultat.
      EXPECT_EQ(typeid(levee), c.ClasseException);
      EXPECT_EQ(levee.Message(), c.Texte);
    }
  }
}

TEST(Resultat, ErrorBytesWithoutAndWithSubResult) {
  const TOctets sans = kTErreur + Entier(0) + Chaine("abc");
  // The name takes 4 + 7 bytes, the count 4 and the text 4 + 3, which makes 11 + 4 + 7 = 22.
  ASSERT_EQ(sans.size(), 22u);
  EXPECT_EQ(Ecrire(Erreur(u"abc")), sans);

  IPtr<IResultat> avecSous = Erreur(u"abc");
  IPtr<IResultat> sous = Creer<TErreurAnnulation>(u"é");
  sous->Ajouter(Creer<TResultat>());
  avecSous->Ajouter(sous);
  // Sub-results sit between the count and the text of their parent, so the text "abc" of the root
  // comes last. The innermost TResultat has no text field, just its name and a count of 0.
  const TOctets avec = kTErreur + Entier(1) +
                       (Chaine("TERREURANNULATION") + Entier(1) + (kTResultat + Entier(0)) + Chaine("é")) +
                       Chaine("abc");
  EXPECT_EQ(Ecrire(avecSous), avec);

  IPtr<IResultat> relu = Lire(avec);
  ASSERT_TRUE(relu);
  EXPECT_EQ(relu->GetTexte(), u"abc");
  // An assertion that stops the test, because the next line indexes the first sub-result.
  ASSERT_EQ(relu->NombreSousResultats(), 1);
  IPtr<IResultat> sousRelu = relu->GetSousResultats()[0];
  EXPECT_TRUE(sousRelu->EstAnnulation());
  EXPECT_EQ(sousRelu->GetTexte(), u"é");
  EXPECT_EQ(Textes(relu->GetTousLesSousResultats()), (std::vector<String>{u"é", u""}));
}

TEST(Resultat, ReadingDropsNilAndRefusesObjectsThatAreNoResults) {
  // The count of 2 includes the nil entry: it uses up one of the two places but is not kept, so
  // only x remains. The text abc is still read from the right position.
  IPtr<IResultat> relu = Lire(kTErreur + Entier(2) + Chaine("NIL") + (kTErreur + Entier(0) + Chaine("x")) + Chaine("abc"));
  ASSERT_TRUE(relu);
  EXPECT_EQ(relu->GetTexte(), u"abc");
  EXPECT_EQ(Textes(relu->GetSousResultats()), (std::vector<String>{u"x"}));

  // A class without IResultat is refused before its content is read: its
  // content, whatever it nests, never stands for a sub-result.
  EXPECT_THROW(Lire(kTErreur + Entier(1) + Chaine("TOBJETNONRESULTAT") + Chaine("abc")), Exception);
}

TEST(Resultat, ReadingRefusesWhatCannotBeDroppedSafely) {
  // An exception in a result's data is refused before it is created (it
  // would not be freed once dropped).
  const TOctets exception = kTErreur + Entier(1) + Chaine("EEXCEPTIONSERIALISABLE") + Chaine("m") + Chaine("abc");
  EXPECT_THROW(Lire(exception), Exception);

  // A count that the data cannot hold ends with a read error.
  EXPECT_THROW(Lire(kTErreur + Entier(0x7FFFFFFF) + kTErreur), EReadError);

  // A negative count reads no sub-result.
  IPtr<IResultat> negatif = Lire(kTErreur + Entier(-5) + Chaine("abc"));
  // Lire has also checked that all the bytes were used, so the text after the negative count was
  // still read.
  ASSERT_TRUE(negatif);
  EXPECT_EQ(negatif->NombreSousResultats(), 0);
}

TEST(Resultat, NestingDepthOfReadDataIsBounded) {
  // Builds the bytes from the inside out: the innermost result has a count of 0, and each turn
  // wraps it in a parent with a count of 1. A depth of 3 takes two turns.
  auto imbrique = [](int AProfondeur) {
    TOctets octets = kTResultat + Entier(0);
    for (int i = 1; i < AProfondeur; ++i) octets = kTResultat + Entier(1) + octets;
    return octets;
  };
  IPtr<IResultat> profond = Lire(imbrique(kProfondeurMaxObjetsLus));
  ASSERT_TRUE(profond);
  // The root is not among its own sub-results, so a chain of N results lists N - 1.
  EXPECT_EQ(profond->GetTousLesSousResultats().size(), static_cast<size_t>(kProfondeurMaxObjetsLus - 1));
  // One level more than the bound must raise instead of being cut short.
  EXPECT_THROW(Lire(imbrique(kProfondeurMaxObjetsLus + 1)), EReadError);
  // The bound counts nesting, not results read one after another.
  EXPECT_TRUE(Lire(imbrique(kProfondeurMaxObjetsLus)));
}

TEST(Resultat, CollectingErrorIsCreatedOnceWithTheFirstMessage) {
  IPtr<IResultat> erreur;
  // With no error to add, the collecting error is not created, so the variable stays empty.
  AjouterErreur(nullptr, erreur, u"jamais");
  EXPECT_FALSE(erreur);

  // The first call finds erreur empty, creates it with the text premier and adds 1 to it. The
  // later calls only append, and their messages are dropped.
  AjouterErreur(Erreur(u"1"), erreur, u"premier");
  AjouterErreur(Erreur(u"2"), erreur, u"deuxième");
  AjouterErreurInterface(Creer<TErreur>(u"3"), erreur, u"troisième");
  ASSERT_TRUE(erreur);
  EXPECT_TRUE(erreur->EstErreur());
  EXPECT_EQ(erreur->GetTexte(), u"premier");
  EXPECT_EQ(Textes(erreur->GetSousResultats()), (std::vector<String>{u"1", u"2", u"3"}));

  // The message of an error collected into is its own call's.
  IPtr<IResultat> autre;
  IPtr<IErreur> element = Creer<TErreur>(u"élément");
  // Works from the element's side: the first call creates autre with its message, and the second
  // finds it there and just appends. The element's own text is not used for autre.
  element->AjouterDansErreur(autre, u"collecte");
  element->AjouterDansErreur(autre, u"ignoré");
  ASSERT_TRUE(autre);
  EXPECT_EQ(autre->GetTexte(), u"collecte");
  EXPECT_EQ(autre->NombreSousResultats(), 2);
}

TEST(Resultat, FormattedCollectingErrorFormatsOnlyWhenCreated) {
  IPtr<IResultat> erreur;
  // A run-time pattern that does not fit its argument: never formatted here.
  const TPatternExecution incorrect(StringView(u"%d"));
  // There is nothing to add, so the call must return before it formats; u"pas un nombre" does not
  // fit %d.
  AjouterErreurFormatee(nullptr, erreur, incorrect, {u"pas un nombre"});
  EXPECT_FALSE(erreur);

  AjouterErreurFormatee(Creer<TErreur>(u"a"), erreur, u"%d élément(s) sur %s", 2, u"trois");
  ASSERT_TRUE(erreur);
  EXPECT_EQ(erreur->GetTexte(), u"2 élément(s) sur trois");
  // The pattern would not format, but the collecting error exists already.
  AjouterErreurFormateeResultat(Erreur(u"b"), erreur, incorrect, {u"pas un nombre"});
  AjouterErreurFormateeResultat(Erreur(u"c"), erreur, u"%s", u"jamais formaté");
  EXPECT_EQ(erreur->GetTexte(), u"2 élément(s) sur trois");
  EXPECT_EQ(Textes(erreur->GetSousResultats()), (std::vector<String>{u"a", u"b", u"c"}));

  // The pattern itself is usable: given a number and an empty collecting error, it is formatted
  // and gives 12. The earlier calls passed because formatting was skipped.
  IPtr<IResultat> autre;
  AjouterErreurFormateeResultat(Erreur(u"d"), autre, incorrect, {12});
  ASSERT_TRUE(autre);
  EXPECT_EQ(autre->GetTexte(), u"12");
}

TEST(Resultat, InterfaceThatIsNoResultRaisesInvalidCast) {
  IPtr<IResultat> erreur;
  IPtr<IInterface> pasUnResultat(static_cast<IFSTout*>(Nouveau<TObjetNonResultat>(true)));
  try {
    AjouterErreurInterface(pasUnResultat, erreur, u"m");
    // Reached only when nothing was raised.
    FAIL();
  } catch (const EInvalidCast& e) {
    EXPECT_EQ(e.Message(), ChargerChaineRessource(TextesBibliotheque_RS_InterfaceNonSupportee));
  }
  EXPECT_THROW(AjouterErreurFormatee(pasUnResultat, erreur, u"m"), EInvalidCast);
  // The interface is refused before a collecting error is created, so a failed call leaves the
  // variable empty.
  EXPECT_FALSE(erreur);
}

TEST(Resultat, CompleteText) {
  EXPECT_EQ(TexteResultatComplet(Erreur(u"seul"), true, u" | "), u"seul");
  EXPECT_EQ(TexteResultatComplet(nullptr, true, u" | "), u"");

  IPtr<IResultat> racine = Erreur(u"racine");
  IPtr<IResultat> a = Creer<TResultatTitre>(u"Titre A", u"texte A");
  a->Ajouter(Erreur(u"A1"));
  racine->Ajouter(a);
  racine->Ajouter(Erreur(u"B"));
  // With true, a result that has a title shows it on a line before its text. The separator goes
  // between results, not between a title and its text, and the order is depth first, so A1
  // precedes B.
  EXPECT_EQ(TexteResultatComplet(racine, true, u" | "), u"racine | Titre A\r\ntexte A | A1 | B");
  // With false the title is left out and only the texts remain.
  EXPECT_EQ(TexteResultatComplet(racine, false, u"\n"), u"racine\ntexte A\nA1\nB");
}

TEST(Resultat, TextWithDetails) {
  IPtr<IResultat> deux = Erreur(u"Envoi impossible");
  IPtr<IResultat> a = Erreur(u"Adresse refusée");
  a->Ajouter(Erreur(u"petit-enfant"));  // not a detail of deux: only direct ones count
  deux->Ajouter(a);
  deux->Ajouter(Erreur(u"Serveur muet"));
  struct TCas {
    const char* Nom;
    IPtr<IResultat> Resultat;
    uint32_t Options;
    const char16_t* Attendu;
  };
  // The one-line form puts the details in brackets, joined by " - ", and the other form sets them
  // apart with blank lines. Option 2 alone does not ask for one line and gives the same text as 0.
  // Without details there is no heading, and nil gives an empty text.
  const TCas cas[] = {
      {"une ligne", deux, kTexteResultatSurUneLigne,
       u"Envoi impossible (Détail : Adresse refusée - Serveur muet)"},
      {"plusieurs lignes", deux, 0, u"Envoi impossible\r\n\r\nDétail :\r\n\r\nAdresse refusée\r\nServeur muet"},
      {"autres options, plusieurs lignes", deux, 2,
       u"Envoi impossible\r\n\r\nDétail :\r\n\r\nAdresse refusée\r\nServeur muet"},
      {"sans détail, une ligne", Erreur(u"seul"), kTexteResultatSurUneLigne, u"seul"},
      {"sans détail", Erreur(u"seul"), 0, u"seul"},
      {"nil", nullptr, 0, u""},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(TexteResultatAvecDetails(c.Resultat, c.Options), c.Attendu);
  }
}

TEST(EResultat, FortyTwoBytesAndTheResultTextWinsOnReading) {
  EResultat exception(Erreur(u"abc"));
  const TOctets attendu = Chaine("ERESULTAT") + Chaine("abc") + kTErreur + Entier(0) + Chaine("abc");
  // The class name takes 4 + 9 bytes, the message 4 + 3 and the result the 22 bytes of a lone
  // error: 13 + 7 + 22 = 42.
  ASSERT_EQ(attendu.size(), 42u);
  IPtr<IBinaryFormatter> f = Ecrivain();
  f->EcrireObjetClasse(&exception, TFSTout::Classe());
  EXPECT_EQ(Octets(f), attendu);

  // The message written differs from the result's text: the text wins.
  const TOctets autreMessage = Chaine("ERESULTAT") + Chaine("autre") + kTErreur + Entier(0) + Chaine("abc");
  std::unique_ptr<Exception> relue = ExceptionDepuisOctets(autreMessage);
  auto* resultat = dynamic_cast<EResultat*>(relue.get());
  ASSERT_NE(resultat, nullptr);
  const auto& objetRelu = *relue;
  // typeid on a reference to a polymorphic object gives the class of the object itself, so a class
  // derived from EResultat would not pass.
  EXPECT_EQ(typeid(objetRelu), typeid(EResultat));
  EXPECT_EQ(resultat->Message(), u"abc");
  ASSERT_TRUE(resultat->GetResultat());
  EXPECT_TRUE(resultat->GetResultat()->EstErreur());

  // No result: the result is cleared and the message read kept.
  std::unique_ptr<Exception> lue = ExceptionDepuisOctets(Chaine("ERESULTATANNULATION") + Chaine("m") + Chaine("NIL"));
  auto* annulation = dynamic_cast<EResultatAnnulation*>(lue.get());
  ASSERT_NE(annulation, nullptr);
  // There is no result text to replace the message, so m stays.
  EXPECT_EQ(annulation->Message(), u"m");
  EXPECT_FALSE(annulation->GetResultat());
  // An object that is no result is refused before its content is read.
  EXPECT_THROW(ExceptionDepuisOctets(Chaine("ERESULTATANNULATION") + Chaine("m") + Chaine("TOBJETNONRESULTAT")),
               Exception);
}

TEST(EResultat, AnswersItsResultInterface) {
  IPtr<IResultat> erreur = Erreur(u"abc");
  EResultatAnnulation exception(erreur);
  // exception lives on the stack and avecResultat is declared after it, so the interface pointer
  // is released before the object is gone.
  IPtr<IExceptionAvecResultat> avecResultat =
      Interroger<IExceptionAvecResultat>(IPtr<IInterface>(static_cast<IFSTout*>(&exception)));
  ASSERT_TRUE(avecResultat);
  // The interface answers the very result given to the constructor.
  EXPECT_EQ(avecResultat->GetResultat(), erreur);
  EXPECT_EQ(EResultat().Message(), u"");
}

}  // namespace

}  // namespace ql::test_Resultat
