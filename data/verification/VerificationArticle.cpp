/*
 * Drives one article unit through a loop of check, correction and new check, and turns what goes
 * wrong into report text. TVerificationArticles holds no state: the retry count and the wish to go
 * on live in the options, which the unit may change, while each error is folded into a string and
 * released. The default units find no error and correct nothing, so a derived class overrides just
 * what it needs. The report class at the end translates article numbers to Idents when written and
 * back when read, since the reader's table may number its articles differently.
 */
#include "data/verification/VerificationArticle.h"

#include <unordered_set>

#include "data/netdonnees/TableXiParNom.h"
#include "data/tables/XiCS.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/resultats/Resultat.h"

namespace ql {

// ---- TVerificationUnitaire ----

IPtr<IResultat> TVerificationUnitaire::GenerationErreurStandard(const String& ATexte) {
  // The text is taken as it is; the class-and-number prefix is added once per article by
  // VerifierLArticleNumero.
  return Creer<TErreur>(ATexte);
}

void TVerificationUnitaire::Init(TBaseXi* ABaseXi, TXiClientServeur_* AXiObj) {
  FBaseXi = ABaseXi;
  FXiObj = AXiObj;
}

// A null error leaves ATexte untouched, so callers can pass the result of a check or a correction
// without testing it first.
void TVerificationUnitaire::ChainerErreurEtDetruireErreurFille(String& ATexte, IPtr<IResultat>& AErreur) {
  if (!AErreur) return;
  if (!ATexte.empty()) ATexte += u"\r\n";
  ATexte += TexteResultatComplet(AErreur, true, u"\r\n");
  AErreur = nullptr;
}

// ---- TVerificationArticle ----

IPtr<IResultat> TVerificationArticle::GenerationErreurStandard(const String& ATexte, uint32_t ANumero) {
  // Zero stands for "no fault", which lets a unit write its test as a conditional number. The
  // other overload is virtual, so a unit that overrides it changes this one's errors too.
  return ANumero == 0 ? nullptr : GenerationErreurStandard(ATexte);
}

void TVerificationArticle::Init(TBaseXi* ABaseXi, TXiClientServeur_* AXiObj) {
  TVerificationUnitaire::Init(ABaseXi, AXiObj);
  // Whoever wants the unit ignored by the periodic verification must set the flag after this call,
  // or it is lost.
  FIgnorerSurServiceVerification = false;
}

IPtr<IResultat> TVerificationArticle::Verifier(uint32_t, TOptionsVerificationArticle&) { return nullptr; }

IPtr<IResultat> TVerificationArticle::Corriger(uint32_t, TOptionsVerificationArticle& AOptions) {
  AOptions.Continuer = false;
  return nullptr;
}

// ---- TVerificationArticles ----

void TVerificationArticles::VerifierLArticleNumero(TVerificationArticle* AUnite, uint32_t ANumero,
                                                   TOptionsVerificationArticle* AOptions, String& ATexte) {
  if (AOptions == nullptr) return;
  TOptionsVerificationArticle& options = *AOptions;
  const TXiClientServeur_* table = AUnite->GetXiObj();
  // The same options may have served another article or unit: a count left at 3 would stop this
  // one before its first check. The abandon flag is deliberately left alone, so an abandoned
  // verification stays so.
  options.NbCorrections = 0;
  options.Continuer = true;
  String texteArticle;
  while (options.Continuer && !VerificationAbandonnee(options) && table->ArticleExiste(ANumero)) {
    // With a correction that never helps, checks run at counts 0, 1 and 2, each followed by a
    // correction; the fourth turn sees 3 and leaves before checking.
    if (options.NbCorrections > 2) break;
    IPtr<IResultat> erreur;
    bool exceptionSurTest = false;
    try {
      erreur = AUnite->Verifier(ANumero, options);
    } catch (const Exception& E) {
      erreur = Creer<TErreur>(Format(VerificationArticle_RS_ExceptionTest, E.Message()));
      exceptionSurTest = true;
    }
    if (!erreur) break;
    TVerificationUnitaire::ChainerErreurEtDetruireErreurFille(texteArticle, erreur);
    // Tested before the correction flag: when both are set, the article is reported but not
    // corrected.
    if (AvecOptionVerification(options, kOptionVerificationArretPremiereErreur)) {
      SetVerificationAbandonnee(options, true);
      break;
    }
    // A check that raised says nothing reliable about the article, so no correction is based on
    // it.
    if (exceptionSurTest) break;
    if (!AvecOptionVerification(options, kOptionVerificationCorriger)) {
      options.Continuer = false;
      break;
    }
    ++options.NbCorrections;
    try {
      erreur = AUnite->Corriger(ANumero, options);
    } catch (const Exception& E) {
      erreur = Creer<TErreur>(Format(VerificationArticle_RS_ExceptionCorrection, E.Message()));
      // The text of a failed correction is still appended below; the cleared flag then ends the
      // loop.
      options.Continuer = false;
    }
    TVerificationUnitaire::ChainerErreurEtDetruireErreurFille(texteArticle, erreur);
  }
  if (texteArticle.empty()) return;
  if (!ATexte.empty()) ATexte += u"\r\n";
  ATexte += Format(u"%s>%s>%d> %s¤", AUnite->ClassName(), table->ClassName(), ANumero, texteArticle);
}

// ---- TRapportVerificationListeNumeros ----

void TRapportVerificationListeNumeros::Nettoyer() {
  // The set answers whether a number was already kept, the vector holds the order: 5, 9, 5, 7 with
  // article 9 gone gives 5, 7. Without a table the list ends empty.
  std::unordered_set<uint32_t> vus;
  std::vector<uint32_t> gardes;
  for (const uint32_t numero : Numeros)
    if (FTable != nullptr && FTable->ArticleExiste(numero) && vus.insert(numero).second) gardes.push_back(numero);
  Numeros = std::move(gardes);
}

void TRapportVerificationListeNumeros::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TRapportVerification::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireString(NomTableXiDansFichier(FTable));
  AFormateur.EcrireInteger(static_cast<int32_t>(Numeros.size()));
  // An Ident is written even without a table, as 0, so that the stream holds as many as the count
  // announces.
  for (const uint32_t numero : Numeros) AFormateur.EcrireCardinal(FTable != nullptr ? FTable->GetIdent(numero) : 0);
}

void TRapportVerificationListeNumeros::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TRapportVerification::Deserialiser(AFormateur, AFormat);
  FTable = TableXiDuContexte(AFormateur, AFormateur.LireString());
  // Each Ident takes four bytes: a count the rest cannot hold is refused
  // before anything is allocated.
  const int32_t nombre = AFormateur.LireNombreElements(sizeof(uint32_t));
  Numeros.clear();
  Numeros.reserve(static_cast<size_t>(nombre));
  for (int32_t i = 0; i < nombre; ++i) {
    // Read before the table is tested: skipping the read for an unknown table would shift whatever
    // follows in the stream.
    const uint32_t ident = AFormateur.LireCardinal();
    const uint32_t numero = FTable != nullptr && ident != 0 ? FTable->ChercherNumeroParIdent(ident) : 0;
    if (numero != 0) Numeros.push_back(numero);
  }
}

namespace {

struct TInitialisationVerificationArticle {
  TInitialisationVerificationArticle() { QL_DECLARER_META_INFO_CLASSE(TRapportVerificationListeNumeros); }
} const InitialisationVerificationArticle;

}  // namespace

}  // namespace ql
