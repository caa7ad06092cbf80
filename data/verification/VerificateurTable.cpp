/*
 * Checks one table in two separate passes, each of which gathers its findings in a text and
 * returns it as one error. VerifierReferencements looks for broken references and, on request,
 * applies the corrector declared for the field; VerifierSpecifiques runs the article units on each
 * article, then the table units. Articles the first pass notes in its map can be handed to the
 * second, which names them in its report without checking them. Units and correctors are bound to
 * the base and the table when registered, and Initialiser discards those registered before it.
 */
#include "data/verification/VerificateurTable.h"

#include <unordered_set>

#include "data/tables/XiCS.h"
#include "data/verification/CorrecteurArticle.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "framework/systeme/Type_OptionsLibrairies.h"

namespace ql {

namespace {

// An empty text means that nothing was found, so the passes need no separate error flag.
[[nodiscard]] IPtr<IResultat> ErreurDuRapportVerificateurTable(const String& ARapport) {
  return ARapport.empty() ? nullptr : Creer<TErreur>(ARapport);
}

// Appends to ARapport the error of a table unit's exception: AEnTete then
// its message.
void AjouterExceptionVerificateurTable(String& ARapport, TPatternVerifie<String> AEnTete, const Exception& E) {
  // The exception becomes an ordinary error chained to the report, which lets the pass go on with
  // the next unit.
  IPtr<IResultat> erreur = Creer<TErreur>(Format(AEnTete, E.Message()));
  TVerificationUnitaire::ChainerErreurEtDetruireErreurFille(ARapport, erreur);
}

void AjouterLigneVerificateurTable(String& ARapport, const String& ALigne) {
  ARapport += ALigne;
  ARapport += u"\r\n";
}

}  // namespace

// ---- TVerificationTable ----

IPtr<IResultat> TVerificationTable::Verifier(TOptionsVerificationArticle&) { return nullptr; }

IPtr<IResultat> TVerificationTable::Corriger(TOptionsVerificationArticle& AOptions) {
  // A unit without a correction of its own ends its loop here; otherwise VerifierUnitesTable would
  // check it and ask again up to kCorrectionsMaxParUnite times.
  AOptions.Continuer = false;
  return nullptr;
}

// ---- TVerificateurTable ----

TVerificateurTable::TVerificateurTable(TBaseXi* ABaseXi, TXiClientServeur_* AXi)
    : FBaseXi(ABaseXi), FXiObj(AXi), FHorloge(HorlogeTicksSysteme()) {}

TVerificateurTable::~TVerificateurTable() = default;

void TVerificateurTable::Initialiser() {
  FVerificateursArticles.clear();
  FVerificateursTable.clear();
  FCorrecteursArticles.reset();
}

void TVerificateurTable::DeclarerCorrecteurReference(const IPtr<ICorrecteurArticle>& ACorrecteur) {
  if (!FCorrecteursArticles)
    FCorrecteursArticles = std::make_unique<std::map<const TInfoChamp*, IPtr<ICorrecteurArticle>>>();
  // A corrector that cannot be initialised, for example because its field is not a Cardinal, is
  // left out without an error. The map may then exist but be empty, hence the two tests in
  // VerifierReferencements. GetChamp gives the key only after this call succeeds.
  if (!ACorrecteur->Initialiser(FBaseXi, FXiObj)) return;
  // One corrector per field: emplace leaves the first in place and a second one throws.
  if (!FCorrecteursArticles->emplace(ACorrecteur->GetChamp(), ACorrecteur).second)
    throw EListError(ChargerChaineRessource(TextesBibliotheque_RS_DoublonsNonAutorises));
}

void TVerificateurTable::AjouterVerificationArticle(std::unique_ptr<TVerificationArticle> AUnite) {
  AUnite->Init(FBaseXi, FXiObj);
  FVerificateursArticles.push_back(std::move(AUnite));
}

void TVerificateurTable::AjouterVerificationArticleAIgnorerSurServiceVerif(
    std::unique_ptr<TVerificationArticle> AUnite) {
  AUnite->Init(FBaseXi, FXiObj);
  // Takes effect in periodic runs only; verifications on demand or after a load still run the
  // unit.
  AUnite->FIgnorerSurServiceVerification = true;
  FVerificateursArticles.push_back(std::move(AUnite));
}

void TVerificateurTable::AjouterVerificationTable(std::unique_ptr<TVerificationTable> AUnite) {
  AUnite->Init(FBaseXi, FXiObj);
  FVerificateursTable.push_back(std::move(AUnite));
}

void TVerificateurTable::AjouterVerificationUnitaire(std::unique_ptr<TVerificationUnitaire> AUnite) {
  // The unit's dynamic type chooses the list. Ownership is released only once a cast has
  // succeeded, so in the throwing branch AUnite still owns the unit and frees it.
  if (auto* article = dynamic_cast<TVerificationArticle*>(AUnite.get())) {
    AUnite.release();
    AjouterVerificationArticle(std::unique_ptr<TVerificationArticle>(article));
  } else if (auto* table = dynamic_cast<TVerificationTable*>(AUnite.get())) {
    AUnite.release();
    AjouterVerificationTable(std::unique_ptr<TVerificationTable>(table));
  } else {
    throw EArgumentException(Format(VerificateurTable_RS_UniteSansListe, AUnite->ClassName()));
  }
}

String TVerificateurTable::GetClassXi() const { return FXiObj->ClassName(); }

IPtr<IResultat> TVerificateurTable::VerifierReferencements(IOptionsVerification* AOptions,
                                                           const std::vector<uint32_t>* AArticlesAVerifier,
                                                           TArticlesEnErreur* AArticlesEnErreur) {
  if (AOptions == nullptr) return nullptr;
  // The loop walks a local list of numbers, so a correction that deletes articles does not disturb
  // it; ArticleExiste then skips the numbers that are gone.
  const std::vector<uint32_t> numeros = AArticlesAVerifier ? *AArticlesAVerifier : FXiObj->GetNumerosArticles();
  const bool corriger = AvecOptionVerification(*AOptions, kOptionVerificationCorriger) && FCorrecteursArticles &&
                        !FCorrecteursArticles->empty();
  String rapport;
  std::vector<uint32_t> enErreur;
  for (const uint32_t numero : numeros) {
    if (!FXiObj->ArticleExiste(numero)) continue;
    const std::vector<const TReferencement*> invalides =
        FXiObj->ListerReferencementsInvalides(FXiObj->GetContenuArticle(numero));
    if (invalides.empty()) continue;
    // Noted before any correction, so a repaired article would remain listed; TVerificateurBase
    // gives no map in a correcting run.
    if (AArticlesEnErreur != nullptr) enErreur.push_back(numero);
    if (rapport.empty())
      rapport = Format(VerificateurTable_RS_EnTeteTable, GetClassXi()) + u"\r\n---------------------------\r\n";
    AjouterLigneVerificateurTable(rapport, Format(VerificateurTable_RS_ArticleNumero, numero,
                                                  TXiClientServeur_::TexteReferencements(invalides, false)));
    // The stop comes before the corrections: with both flags set, the first faulty article is
    // reported but not corrected.
    if (AvecOptionVerification(*AOptions, kOptionVerificationArretPremiereErreur)) {
      SetVerificationAbandonnee(*AOptions, true);
      break;
    }
    if (!corriger) continue;
    for (const TReferencement* referencement : invalides) {
      const auto correcteur = FCorrecteursArticles->find(referencement->GetChamp());
      if (correcteur == FCorrecteursArticles->end()) continue;
      // A correction that throws becomes a line of the report, and the article's next broken
      // reference is still tried.
      try {
        const IPtr<IErreur> resultat = correcteur->second->Corriger(numero);
        AjouterLigneVerificateurTable(
            rapport, Format(u"   %s - %s", referencement->ToString(), resultat ? resultat->GetTexte() : String()));
      } catch (const Exception& E) {
        AjouterLigneVerificateurTable(
            rapport, Format(u"   %s", Format(VerificateurTable_RS_ExceptionSurCorrection, referencement->ToString(),
                                              E.Message())));
      }
      // The corrector may have deleted the article, as TCorrecteurSuppression does; its other
      // references then have nothing left to correct.
      if (!FXiObj->ArticleExiste(numero)) break;
    }
  }
  // A class gets an entry only when it has faulty articles, and the entry replaces an earlier one.
  // GetClassXi is also the key VerifierMetiers looks up.
  if (AArticlesEnErreur != nullptr && !enErreur.empty()) (*AArticlesEnErreur)[GetClassXi()] = std::move(enErreur);
  return ErreurDuRapportVerificateurTable(rapport);
}

IPtr<IResultat> TVerificateurTable::VerifierSpecifiques(IOptionsVerification* AOptions,
                                                        const std::vector<uint32_t>* AArticlesAVerifier,
                                                        const std::vector<uint32_t>* AArticlesEnErreur) {
  if ((FVerificateursArticles.empty() && FVerificateursTable.empty()) || AOptions == nullptr) return nullptr;
  const IPtr<TOptionsVerificationArticle> options = Creer<TOptionsVerificationArticle>(*AOptions);
  const bool arretPremiereErreur = AvecOptionVerification(*options, kOptionVerificationArretPremiereErreur);
  const bool periodique = AvecOptionVerification(*options, kOptionVerificationPeriodique);
  const bool cederALaSaisie = !AvecOptionVerification(*options, kOptionVerificationCorriger) &&
                              !AvecOptionVerification(*options, kOptionVerificationForcee);
  const bool tracerDurees = OptionsLibrairies().database.coutVerificateurs;
  std::unordered_set<uint32_t> enErreur;
  if (AArticlesEnErreur != nullptr) enErreur.insert(AArticlesEnErreur->begin(), AArticlesEnErreur->end());
  if (tracerDurees)
    for (const std::unique_ptr<TVerificationArticle>& unite : FVerificateursArticles) unite->FTickCount = 0;

  const std::vector<uint32_t> numeros = AArticlesAVerifier ? *AArticlesAVerifier : FXiObj->GetNumerosArticles();
  String rapport;
  int32_t verifications = 0;
  for (const uint32_t numero : numeros) {
    if (!FXiObj->ArticleExiste(numero)) continue;
    if (enErreur.contains(numero)) {
      // This line makes the report non-empty, so a pass that did nothing but leave articles out
      // still returns an error.
      AjouterLigneVerificateurTable(rapport, Format(VerificateurTable_RS_NonVerifie, ClassName(), numero));
      continue;
    }
    // Abandoning applies to one article: without this reset, a unit giving up on one would cut the
    // checks of the next down to its first unit.
    SetVerificationAbandonnee(*options, false);
    for (const std::unique_ptr<TVerificationArticle>& unite : FVerificateursArticles) {
      if (periodique && unite->FIgnorerSurServiceVerification) continue;
      const int64_t debut = tracerDurees ? FHorloge->GetTickCountMs() : 0;
      TVerificationArticles::VerifierLArticleNumero(unite.get(), numero, options.Get(), rapport);
      ++verifications;
      if (tracerDurees) unite->FTickCount += FHorloge->GetTickCountMs() - debut;
      if (!VerificationAbandonnee(*options)) continue;
      // Ends the whole pass, table units included; without the stop flag, the break below only
      // drops the article's remaining units.
      if (arretPremiereErreur) return ErreurDuRapportVerificateurTable(rapport);
      break;
    }
    // A unit can end the article loop this way, but VerifierUnitesTable is still called
    // afterwards.
    if (!options->ContinuerArticlesSuivants) break;
    // Counts unit runs, not articles, and is tested between articles. If the threshold were 100
    // with 30 units per article, the count would reach 120 after the fourth article and input
    // would be tested there.
    if (verifications >= kVerificationsEntreTestsSaisie) {
      verifications = 0;
      if (cederALaSaisie && TBouclePrincipale::SaisieUtilisateurEnAttente()) break;
    }
  }
  VerifierUnitesTable(*options, rapport);
  return ErreurDuRapportVerificateurTable(rapport);
}

void TVerificateurTable::VerifierUnitesTable(TOptionsVerificationArticle& AOptions, String& ARapport) {
  const bool arretPremiereErreur = AvecOptionVerification(AOptions, kOptionVerificationArretPremiereErreur);
  const bool corriger = AvecOptionVerification(AOptions, kOptionVerificationCorriger);
  for (const std::unique_ptr<TVerificationTable>& unite : FVerificateursTable) {
    // The units share one options object; without this reset, a unit that used up its corrections
    // or cleared Continuer would keep the next one from running.
    AOptions.NbCorrections = 0;
    AOptions.Continuer = true;
    // Alternates check and correction until the check finds nothing. If the limit were 3, a
    // persistent error would be checked and corrected three times, with no check after the last
    // correction.
    while (AOptions.Continuer && !VerificationAbandonnee(AOptions) &&
           AOptions.NbCorrections < kCorrectionsMaxParUnite) {
      IPtr<IResultat> erreur;
      try {
        erreur = unite->Verifier(AOptions);
      } catch (const Exception& E) {
        AjouterExceptionVerificateurTable(ARapport, VerificateurTable_RS_ErreurVerificationBase, E);
        // Leaves this unit's loop only; the exception does not prevent the following units from
        // running.
        break;
      }
      if (!erreur) break;
      TVerificationUnitaire::ChainerErreurEtDetruireErreurFille(ARapport, erreur);
      if (arretPremiereErreur) {
        SetVerificationAbandonnee(AOptions, true);
        break;
      }
      if (!corriger) {
        AOptions.Continuer = false;
        break;
      }
      ++AOptions.NbCorrections;
      try {
        erreur = unite->Corriger(AOptions);
      } catch (const Exception& E) {
        AjouterExceptionVerificateurTable(ARapport, VerificateurTable_RS_ErreurCorrectionBase, E);
        break;
      }
      TVerificationUnitaire::ChainerErreurEtDetruireErreurFille(ARapport, erreur);
    }
    // The break inside the while loop does not leave the loop over the units, so the stop at the
    // first error is tested again here.
    if (VerificationAbandonnee(AOptions) && arretPremiereErreur) break;
  }
}

// The caller passes the best cost so far, and the three outputs change only for a strictly greater
// one; on a tie the earlier unit stays. With AValeurMax at 25 and costs of 10, 40 and 30, the
// result is 40 at rank 1. The rank counts from zero, so the trace adds 1.
void TVerificateurTable::ChercherCoutMaximum(TVerificationArticle*& AVerificateur, int64_t& AValeurMax,
                                             int32_t& ARang) const {
  for (size_t i = 0; i < FVerificateursArticles.size(); ++i) {
    if (FVerificateursArticles[i]->FTickCount <= AValeurMax) continue;
    AVerificateur = FVerificateursArticles[i].get();
    AValeurMax = AVerificateur->FTickCount;
    ARang = static_cast<int32_t>(i);
  }
}

}  // namespace ql
