/*
 * Drives the loop that checks one article with a verification unit, corrects it and checks it
 * again, then the chaining of error texts and the report that lists article numbers. In the
 * fixture, Preparer binds a fresh unit to the base and must run before Verifier, which replaces
 * the options and returns the text. Tests then read the counters on the unit and the state on the
 * options, so both stay members after the call. The report tests need no unit: they build their
 * own tables and compare the list after cleaning or after a round trip through the binary
 * formatter.
 */
#include "data/verification/VerificationArticle.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "tests/data/netdonnees/TableNommeeDeTest.h"
#include "tests/data/verification/BaseVerificationDeTest.h"

namespace ql::test_VerificationArticle {
namespace {

using tests::CorrectionSansEffet;
using tests::TBaseVerif;
using tests::TMesureVerif;
using tests::TXiMesureVerif;
using tests::TUniteMesure;

IPtr<TOptionsVerificationArticle> Options(uint8_t AFlags) {
  IPtr<IOptionsVerification> source = CreerOptionsVerification(AFlags, {});
  return Creer<TOptionsVerificationArticle>(*source);
}

// One wrong measure (Valeur -1) and a unit over the measures.
class VerificationArticle : public ::testing::Test {
 protected:
  // Each call installs a new unit, so NbVerifications and NbCorrections start again from zero for
  // the next case.
  void Preparer(TUniteMesure::TCorrection ACorrection) {
    FUnite = std::make_unique<TUniteMesure>(std::move(ACorrection));
    FUnite->Init(FBase.get(), FBase->Mesures());
  }
  // ATexte is taken by value: the caller passes the text already gathered and gets back that text
  // with the article's line appended. FOptions keeps the options of the last run for the
  // assertions.
  String Verifier(uint8_t AFlags, String ATexte = String()) {
    FOptions = Options(AFlags);
    TVerificationArticles::VerifierLArticleNumero(FUnite.get(), FNumero, FOptions.Get(), ATexte);
    return ATexte;
  }
  // The whole line expected for the article: unit, table, number, then the errors. For number 1
  // and text x it is "TUniteMesure>TXiMesureVerif>1> x¤".
  String Ligne(StringView ATexteArticle) const {
    return u"TUniteMesure>TXiMesureVerif>" + Format(u"%d", FNumero) + u"> " + String(ATexteArticle) + u"¤";
  }

  // FBase must stay declared first: the initialiser of FNumero uses it, and the unit, which
  // receives a raw pointer to it, is destroyed before it.
  std::unique_ptr<TBaseVerif> FBase = tests::CreerBaseVerif();
  uint32_t FNumero = FBase->Mesures()->CreerArticle(TMesureVerif{0, 0, -1});
  std::unique_ptr<TUniteMesure> FUnite;
  IPtr<TOptionsVerificationArticle> FOptions;
};

// A correction that never fixes the article: three checks, three
// corrections, the last not checked again; the three errors are the text.
TEST_F(VerificationArticle, UneCorrectionSansEffetSArreteApresTroisCorrections) {
  Preparer(CorrectionSansEffet());
  EXPECT_EQ(Verifier(kOptionVerificationCorriger),
            Ligne(u"Valeur négative 1\r\nValeur négative 2\r\nValeur négative 3"));
  EXPECT_EQ(FUnite->NbVerifications, 3);
  EXPECT_EQ(FUnite->NbCorrections, 3);
  // The options hold a count of their own, which has to agree with the unit's.
  EXPECT_EQ(FOptions->NbCorrections, 3);
}

// Cases that each end after one check: the flags, the base correction, the
// article deleted by its correction, a correction that fixes it.
TEST_F(VerificationArticle, FinsDeBoucleApresUnTest) {
  struct TCas {
    const char* Nom;
    uint8_t Flags;
    TUniteMesure::TCorrection Correction;
    int32_t Verifications;
    int32_t Corrections;
    const char16_t* TexteArticle;
    bool Abandon;
  };
  // The correction lambdas below capture this pointer by reference, so it has to outlive the table
  // of cases.
  TXiMesureVerif* mesures = FBase->Mesures();
  const TCas cas[] = {
      {"sans correction", 0, CorrectionSansEffet(), 1, 0, u"Valeur négative 1", false},
      {"correction de la classe de base", kOptionVerificationCorriger, nullptr, 1, 1, u"Valeur négative 1", false},
      {"arrêt à la première erreur", kOptionVerificationCorriger | kOptionVerificationArretPremiereErreur,
       CorrectionSansEffet(), 1, 0, u"Valeur négative 1", true},
      {"article supprimé par sa correction", kOptionVerificationCorriger,
       [&](uint32_t ANumero, TOptionsVerificationArticle&) -> IPtr<IResultat> {
         // With the article gone there is nothing to check again: one check, one correction, and
         // the null result adds no text.
         mesures->SupprimerArticle(ANumero);
         return nullptr;
       },
       1, 1, u"Valeur négative 1", false},
      {"correction qui répare et se plaint", kOptionVerificationCorriger,
       [&](uint32_t ANumero, TOptionsVerificationArticle&) -> IPtr<IResultat> {
         // The value 1 lets the second check pass, hence 2 checks for 1 correction. The error
         // returned by the correction is still appended, although the article is now right.
         mesures->SetValeur(ANumero, 1);
         return Creer<TErreur>(u"corrigé");
       },
       2, 1, u"Valeur négative 1\r\ncorrigé", false},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // A case may have deleted the article. FNumero has to follow the new one because both Verifier
    // and Ligne read it.
    if (!mesures->ArticleExiste(FNumero)) FNumero = mesures->CreerArticle(TMesureVerif{0, 0, -1});
    mesures->SetValeur(FNumero, -1);
    Preparer(c.Correction);
    // Starting from "avant" shows that the line is appended after a CR LF and that the earlier
    // text is kept.
    EXPECT_EQ(Verifier(c.Flags, u"avant"), u"avant\r\n" + Ligne(c.TexteArticle));
    EXPECT_EQ(FUnite->NbVerifications, c.Verifications);
    EXPECT_EQ(FUnite->NbCorrections, c.Corrections);
    // Stopping at the first error is the one case that raises the abandon state, and it does so
    // before any correction, even though correcting was asked for.
    EXPECT_EQ(VerificationAbandonnee(*FOptions), c.Abandon);
  }
}

TEST_F(VerificationArticle, UnAbandonDejaDemandeOuUnArticleCorrectNeDonnentRien) {
  Preparer(CorrectionSansEffet());
  // Options are made by hand here because Verifier would replace them with new ones and lose the
  // abandon state set next.
  FOptions = Options(kOptionVerificationCorriger);
  SetVerificationAbandonnee(*FOptions, true);
  String texte;
  TVerificationArticles::VerifierLArticleNumero(FUnite.get(), FNumero, FOptions.Get(), texte);
  TVerificationArticles::VerifierLArticleNumero(FUnite.get(), FNumero, nullptr, texte);
  // This zero covers both calls above, the one with abandoned options and the one with null
  // options.
  EXPECT_EQ(FUnite->NbVerifications, 0);
  FBase->Mesures()->SetValeur(FNumero, 5);
  EXPECT_EQ(Verifier(kOptionVerificationCorriger), u"");
  EXPECT_EQ(FUnite->NbVerifications, 1);
}

// An Exception of the check or of the correction becomes the article's
// error; any other exception goes through.
TEST_F(VerificationArticle, LesExceptionsDesUnitesDeviennentDesErreurs) {
  Preparer(CorrectionSansEffet());
  FUnite->LeverSurVerification = true;
  EXPECT_EQ(Verifier(kOptionVerificationCorriger), Ligne(u"EXCEPTION SUR TEST VÉRIFICATEUR : test cassé"));
  EXPECT_EQ(FUnite->NbCorrections, 0);

  // The new unit does not throw on its check, so -1 is reported first and the exception's message
  // follows on the next line. The loop ends there, without a second check.
  Preparer([](uint32_t, TOptionsVerificationArticle&) -> IPtr<IResultat> { throw Exception(u"correction cassée"); });
  EXPECT_EQ(Verifier(kOptionVerificationCorriger),
            Ligne(u"Valeur négative 1\r\nEXCEPTION SUR CORRECTION VÉRIFICATEUR : correction cassée"));
  EXPECT_EQ(FUnite->NbVerifications, 1);

  Preparer([](uint32_t, TOptionsVerificationArticle&) -> IPtr<IResultat> { throw std::runtime_error("hors famille"); });
  EXPECT_THROW(Verifier(kOptionVerificationCorriger), std::runtime_error);
}

// An empty text gets no leading separator, a child error follows its parent after a CR LF, and the
// pointer passed in is empty afterwards.
TEST(VerificationUnitaire, ChainerAjouteLeTexteCompletEtLibereLErreur) {
  IPtr<IResultat> erreur = Creer<TErreur>(u"tête");
  erreur->Ajouter(Creer<TErreur>(u"détail"));
  String texte;
  TVerificationUnitaire::ChainerErreurEtDetruireErreurFille(texte, erreur);
  EXPECT_EQ(texte, u"tête\r\ndétail");
  EXPECT_FALSE(erreur);
  erreur = Creer<TErreur>(u"suite");
  TVerificationUnitaire::ChainerErreurEtDetruireErreurFille(texte, erreur);
  EXPECT_EQ(texte, u"tête\r\ndétail\r\nsuite");
  TVerificationArticle unite;
  // Zero as second argument yields no error object; 3 yields an error carrying the text.
  EXPECT_FALSE(unite.GenerationErreurStandard(u"x", 0));
  EXPECT_EQ(unite.GenerationErreurStandard(u"x", 3)->GetTexte(), u"x");
  EXPECT_TRUE(unite.GenerationErreurStandard(u"x", 3)->EstErreur());
}

TEST(RapportVerificationListeNumeros, LeNettoyageGardeLesArticlesVivantsUneFois) {
  std::unique_ptr<TBaseVerif> base = tests::CreerBaseVerif();
  TXiMesureVerif* mesures = base->Mesures();
  const uint32_t a = mesures->CreerArticle(TMesureVerif{});
  const uint32_t b = mesures->CreerArticle(TMesureVerif{});
  IPtr<TRapportVerificationListeNumeros> rapport = Creer<TRapportVerificationListeNumeros>(u"R", mesures);
  // The second b and 999, which is no article, must go. The first appearances keep their order, so
  // {b, a, b, 999} becomes {b, a}.
  rapport->Numeros = {b, a, b, 999};
  rapport->Nettoyer();
  EXPECT_EQ(rapport->Numeros, (std::vector<uint32_t>{b, a}));
  mesures->SupprimerArticle(a);
  mesures->SupprimerArticle(b);
  rapport->Nettoyer();
  EXPECT_TRUE(rapport->Numeros.empty());
}

// On the wire the numbers are Idents; the reader gets its own numbers for
// them, and drops the Idents its table lacks.
TEST(RapportVerificationListeNumeros, LesNumerosVoyagentCommeIdents) {
  std::unique_ptr<TBaseVerif> base = tests::CreerBaseVerif();
  TXiMesureVerif* mesures = base->Mesures();
  std::vector<uint32_t> numeros;
  for (int i = 0; i < 3; ++i) numeros.push_back(mesures->CreerArticle(TMesureVerif{}));
  mesures->SetPersistance(Creer<tests::TPersistanceNommee>(u"MESURES"));
  IPtr<TRapportVerificationListeNumeros> rapport = Creer<TRapportVerificationListeNumeros>(u"R", mesures);
  rapport->Numeros = {numeros[2], numeros[0]};

  TMemoryStream flux;
  const IPtr<IContexteSerialisation> contexteEcriture = Creer<TContexteSerialisation>();
  {
    // The formatter has its own block so that it is finished with the stream before the bytes are
    // read below.
    TFormateurBinaireLocal formateur(flux, contexteEcriture);
    formateur.EcrireObjet(IPtr<IInterface>(static_cast<IFSTout*>(rapport.Get())), TFSTout::Classe());
  }

  // The reader's copy: the same Idents behind other numbers, one missing.
  std::unique_ptr<TBaseVerif> copie = tests::CreerBaseVerif();
  TXiMesureVerif* copieMesures = copie->Mesures();
  // Ident 77 goes in first so that the shared measure does not come first in the copy. The Ident
  // of numeros[0] is left out, so one of the two numbers sent has no match.
  for (uint32_t ident : {77u, mesures->GetIdent(numeros[2])}) {
    TMesureVerif mesure{ident, 0, 0};
    copieMesures->TCustomXi::AjouterArticle(&mesure);
  }
  TObjetPossede<tests::TCorpsTableEssai> corps = CreerPossede<tests::TCorpsTableEssai>(u"MESURES", copieMesures);
  TFluxLectureOctets lecture(flux.Memory(), static_cast<int64_t>(flux.GetSize()));
  const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
  contexte->SetInterface(kNomContexteNetBase, Creer<tests::TListeCorps>(corps.get()));
  TFormateurBinaireLocal formateur(lecture, contexte);
  // The object read lives in a temporary until the end of this statement, by which time lu holds
  // its own reference.
  IPtr<TRapportVerificationListeNumeros> lu =
      dynamic_cast<TRapportVerificationListeNumeros*>(formateur.LireObjet(TFSTout::Classe()).Get());
  ASSERT_TRUE(lu);
  EXPECT_EQ(lecture.GetPosition(), lecture.GetSize());
  EXPECT_EQ(lu->Nom(), u"R");
  EXPECT_EQ(lu->GetTable(), copieMesures);
  EXPECT_EQ(lu->Numeros, std::vector<uint32_t>{copieMesures->ChercherNumeroParIdent(mesures->GetIdent(numeros[2]))});
}

}  // namespace
}  // namespace ql::test_VerificationArticle
