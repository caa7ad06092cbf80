/*
 * Collects the outcomes of an operation over many records, either by record number or by position
 * in the input array. Exceptions are first turned into results; then AjouterResultat sorts each
 * result into success, cancellation or failure and, when the caller does not want to continue,
 * raises the error again. GetResultat finally decides whether the collected object is worth
 * returning. For transport, record numbers are replaced by the Idents of the table and looked up
 * again on reading, so the table name is written before them and must be resolved first.
 */
#include "data/resultats/ResultatOperationTableau.h"

#include <algorithm>

#include "data/netdonnees/TableXiParNom.h"
#include "data/tables/XiCS.h"
#include "framework/base/Flux.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/serialisation/I_ContexteSerialisation.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

// The result an exception carries; none when it carries none.
[[nodiscard]] IPtr<IResultat> ResultatPorteParException(const std::exception& E) {
  // The exception and the interface are reached through a cross cast, which needs the dynamic type
  // of E. The const is removed because GetResultat is not a const method.
  const auto* avecResultat = dynamic_cast<const IExceptionAvecResultat*>(&E);
  return avecResultat != nullptr ? const_cast<IExceptionAvecResultat*>(avecResultat)->GetResultat() : nullptr;
}

// The result that records an exception: the one it carries, else an error
// with its message.
[[nodiscard]] IPtr<IResultat> ResultatDeException(const std::exception& E) {
  // A carried result keeps its own error and cancellation answers, so an exception can end up
  // recorded as a cancellation. An exception whose carried result is null falls through to the
  // plain error.
  if (IPtr<IResultat> resultat = ResultatPorteParException(E)) return resultat;
  return Creer<TErreur>(MessageException(E));
}

// The Ident of ANumero in ATable; 0 for 0. A number of no article raises
// EExceptionArticleInexistant, or gives 0 when ATolerance.
uint32_t IdentOperationTableau(TXiClientServeur_* ATable, uint32_t ANumero, bool ATolerance) {
  // Zero is handled before the table is looked at, so it can be written even without a table.
  if (ANumero == 0) return 0;
  if (ATable == nullptr) {
    if (ATolerance) return 0;
    throw EExceptionArticleInexistant(nullptr, ANumero);
  }
  return ATolerance ? ATable->GetIdent(ANumero) : ATable->GetIdentOuErreur(ANumero);
}

// The reader's number of AIdent; 0 for 0, EExceptionArticleInexistant for
// an Ident the table (or a missing table) lacks.
uint32_t NumeroOperationTableau(TXiClientServeur_* ATable, uint32_t AIdent) {
  if (AIdent == 0) return 0;
  // With no table there is no number to report, so the exception receives the Ident itself.
  if (ATable == nullptr) throw EExceptionArticleInexistant(nullptr, AIdent);
  return ATable->GetNumeroParIdentOuErreur(AIdent);
}

// Writes the count, then one Ident for each number in list order: a list of 7 and 12 gives 2, the
// Ident of 7, the Ident of 12. Under tolerance an unknown number still takes its place as 0, which
// keeps the count right.
void EcrireListeOperationTableau(IFormatter& AFormateur, const TypeListe<uint32_t>& AListe, TXiClientServeur_* ATable,
                                 bool ATolerance) {
  AFormateur.EcrireInteger(AListe.Nombre());
  for (const uint32_t numero : AListe) AFormateur.EcrireCardinal(IdentOperationTableau(ATable, numero, ATolerance));
}

TypeListe<uint32_t> LireListeOperationTableau(IFormatter& AFormateur, TXiClientServeur_* ATable) {
  // Each number takes four bytes: a count the rest cannot hold is refused
  // before anything is allocated.
  const int32_t nombre = AFormateur.LireNombreElements(sizeof(uint32_t));
  // The order of the stream is kept, and an Ident of 0 stays in the list as number 0.
  TypeListe<uint32_t> liste;
  liste.SetCapacite(nombre);
  for (int32_t i = 0; i < nombre; ++i) liste.Ajouter(NumeroOperationTableau(ATable, AFormateur.LireCardinal()));
  return liste;
}

}  // namespace

// ---- TResultatOperationTableau ----

bool TResultatOperationTableau::EstAnnulation() {
  // One success, or no cancellation at all, rules out a cancelled whole. After that, each failed
  // number must also be among the cancelled ones: cancellations 4 and 9 with failure 9 give true,
  // with failure 5 they give false.
  if (FNbSucces != 0 || FAnnulations.EstVide()) return false;
  for (const uint32_t numero : FEchecs)
    if (!FAnnulations.Contient(numero)) return false;
  return true;
}

// Both sides are compared as IResultat pointers, because the address of that base can differ from
// the address of the object.
bool TResultatOperationTableau::EstResultatCourant(const IPtr<IResultat>& AResultat) {
  return AResultat.Get() == static_cast<IResultat*>(this);
}

// True means the exception was recorded. When AContinuer is false and the result is an error,
// AjouterResultat raises and this return is not reached.
bool TResultatOperationTableau::AjouterException(const std::exception& E, uint32_t ANumero, bool AContinuer) {
  AjouterResultat(ResultatDeException(E), ANumero, AContinuer);
  return true;
}

// Nothing is recorded when the exception carries no result; the false answer leaves its handling
// to the caller.
bool TResultatOperationTableau::AjouterExceptionSiResultat(const std::exception& AObjet, uint32_t ANumero,
                                                           bool AContinuer) {
  const IPtr<IResultat> resultat = ResultatPorteParException(AObjet);
  if (!resultat) return false;
  AjouterResultat(resultat, ANumero, AContinuer);
  return true;
}

// Returns true for a success, which includes a null result and one that is neither error nor
// cancellation, such as a simple message. A result that is both puts its number in both lists,
// which is what EstAnnulation looks for.
bool TResultatOperationTableau::AjouterResultat(const IPtr<IResultat>& AResultat, uint32_t ANumero, bool AContinuer) {
  if (!AResultat) {
    AjouterSucces(ANumero, 0);
    return true;
  }
  // A step may hand back this very object; adding it would make it its own sub-result.
  if (!EstResultatCourant(AResultat)) Ajouter(AResultat);
  const bool erreur = AResultat->EstErreur();
  const bool annulation = AResultat->EstAnnulation();
  if (!erreur && !annulation) {
    AjouterSucces(ANumero, 0);
    return true;
  }
  if (annulation) AjouterAnnulation(ANumero);
  if (erreur) {
    AjouterEchec(ANumero);
    // The number is recorded before the raise, so the failure is still in this object when the
    // exception leaves.
    if (!AContinuer) AResultat->CreerException()->Lever();
  }
  return false;
}

IPtr<IResultat> TResultatOperationTableau::GetResultat(TypeOptionOperationTableau AOption) {
  // A failure or a cancellation recorded without its result is never lost.
  const bool enregistre = NombreSousResultats() > 0 || !FEchecs.EstVide() || !FAnnulations.EstVide();
  // Three successes with null results leave nothing recorded: the caller gets this object with
  // OOT_ContinuerSiErreurRetourSucces and null with the other options. A sub-result that is only a
  // message is enough to have the object returned.
  if (AOption == OOT_ContinuerSiErreurRetourSucces || enregistre) return IPtr<IResultat>(static_cast<IResultat*>(this));
  return nullptr;
}

// The record number is not kept, only counted. ASupplement adds further successes to the one
// reported: from 4, a supplement of 2 gives 4 + 1 + 2 = 7.
int32_t TResultatOperationTableau::AjouterSucces(uint32_t, int32_t ASupplement) {
  FNbSucces += 1 + ASupplement;
  return FNbSucces;
}

// FTolerance affects the writing only and is not sent itself.
void TResultatOperationTableau::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TResultat::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireString(NomTableXiDansFichier(FTable));
  AFormateur.EcrireInteger(FNbSucces);
  EcrireListeOperationTableau(AFormateur, FEchecs, FTable, FTolerance);
  EcrireListeOperationTableau(AFormateur, FAnnulations, FTable, FTolerance);
}

void TResultatOperationTableau::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TResultat::Deserialiser(AFormateur, AFormat);
  // The table has to be known before the two lists, whose Idents are looked up in it.
  FTable = TableXiDuContexte(AFormateur, AFormateur.LireString());
  FNbSucces = AFormateur.LireInteger();
  FEchecs = LireListeOperationTableau(AFormateur, FTable);
  FAnnulations = LireListeOperationTableau(AFormateur, FTable);
}

// ---- TResultatOperationTableauAvecIndices ----

TResultatOperationTableauAvecIndices::TResultatOperationTableauAvecIndices(TXiClientServeur_* ATable,
                                                                           int32_t ANombrePositions)
    : FNumerosCrees(static_cast<size_t>(std::max(ANombrePositions, 0)), 0u),
      FTable(ATable),
      FEtats(FNumerosCrees.size(), NonDefini) {}

// A created number counts only while its article is still in the table, so answers built on this
// can change after the operation.
bool TResultatOperationTableauAvecIndices::ArticleVivant(uint32_t ANumero) const {
  return ANumero != 0 && FTable != nullptr && FTable->ArticleExiste(ANumero);
}

// Judged by the created numbers and not by the states: a position still undefined has number 0 and
// counts as an error too.
bool TResultatOperationTableauAvecIndices::EstErreur() {
  return std::find(FNumerosCrees.begin(), FNumerosCrees.end(), 0u) != FNumerosCrees.end();
}

bool TResultatOperationTableauAvecIndices::EstAnnulation() {
  return GetNbSucces() == 0 && std::all_of(FEtats.begin(), FEtats.end(), [](TypeEtatOperation AEtat) {
           return AEtat == Annulation;
         });
}

// Recounted at each call. With numbers 15, 18 and 0 in states Succes, Succes and Echec, the answer
// is 2, and it drops to 1 once article 18 is deleted.
int32_t TResultatOperationTableauAvecIndices::GetNbSucces() {
  int32_t nombre = 0;
  for (size_t i = 0; i < FEtats.size(); ++i)
    if (FEtats[i] == Succes && ArticleVivant(FNumerosCrees[i])) ++nombre;
  return nombre;
}

// Cancelled and undefined positions are left out, so successes and failures need not add up to the
// number of positions.
int32_t TResultatOperationTableauAvecIndices::GetNbEchecs() {
  return static_cast<int32_t>(std::count(FEtats.begin(), FEtats.end(), Echec));
}

// The positions returned are zero-based indices in ascending order. Asked for Succes, it gives the
// creations whose article no longer exists.
std::vector<uint32_t> TResultatOperationTableauAvecIndices::PositionsSansArticle(TypeEtatOperation AEtat) const {
  std::vector<uint32_t> positions;
  for (size_t i = 0; i < FEtats.size(); ++i)
    if (FEtats[i] == AEtat && !ArticleVivant(FNumerosCrees[i])) positions.push_back(static_cast<uint32_t>(i));
  return positions;
}

// An invalid position is ignored without an error, and the created number is left as it was.
void TResultatOperationTableauAvecIndices::SetEtat(int32_t APosition, TypeEtatOperation AEtat) {
  if (PositionValide(APosition)) FEtats[static_cast<size_t>(APosition)] = AEtat;
}

void TResultatOperationTableauAvecIndices::SetSucces(int32_t APosition, uint32_t ANumeroCree) {
  if (!PositionValide(APosition)) return;
  FNumerosCrees[static_cast<size_t>(APosition)] = ANumeroCree;
  FEtats[static_cast<size_t>(APosition)] = Succes;
}

// ANumero is written only when the answer is true. The article is not checked for existence here,
// unlike in GetNbSucces.
bool TResultatOperationTableauAvecIndices::GetNumeroCree(int32_t APosition, uint32_t& ANumero) {
  if (!PositionValide(APosition) || FEtats[static_cast<size_t>(APosition)] != Succes) return false;
  ANumero = FNumerosCrees[static_cast<size_t>(APosition)];
  return true;
}

bool TResultatOperationTableauAvecIndices::AjouterException(const std::exception& E, int32_t APosition,
                                                            bool AContinuer) {
  // The 0 stands for no created article, since the step ended in an exception.
  AjouterResultat(ResultatDeException(E), APosition, 0, AContinuer);
  return true;
}

bool TResultatOperationTableauAvecIndices::AjouterExceptionSiResultat(const std::exception& AObjet, int32_t APosition,
                                                                      bool AContinuer) {
  const IPtr<IResultat> resultat = ResultatPorteParException(AObjet);
  if (!resultat) return false;
  AjouterResultat(resultat, APosition, 0, AContinuer);
  return true;
}

// Follows the same sorting as the result by numbers, but a position holds a single state, so the
// last one set wins.
bool TResultatOperationTableauAvecIndices::AjouterResultat(const IPtr<IResultat>& AResultat, int32_t APosition,
                                                           uint32_t ANumeroCree, bool AContinuer) {
  if (!AResultat) {
    SetSucces(APosition, ANumeroCree);
    return true;
  }
  if (AResultat.Get() != static_cast<IResultat*>(this)) Ajouter(AResultat);
  const bool erreur = AResultat->EstErreur();
  const bool annulation = AResultat->EstAnnulation();
  if (!erreur && !annulation) {
    SetSucces(APosition, ANumeroCree);
    return true;
  }
  // Cancelled and in error ends in Echec.
  if (annulation) SetEtat(APosition, Annulation);
  if (erreur) {
    // Set before the raise, so the position already shows the failure if the exception stops the
    // operation.
    SetEchec(APosition);
    if (!AContinuer) AResultat->CreerException()->Lever();
  }
  return false;
}

IPtr<IResultat> TResultatOperationTableauAvecIndices::GetResultat(TypeOptionOperationTableau AOption) {
  auto echecOuAnnulation = [](TypeEtatOperation AEtat) { return AEtat == Echec || AEtat == Annulation; };
  // Undefined positions do not count as something recorded; only sub-results, failures and
  // cancellations do.
  const bool enregistre =
      NombreSousResultats() > 0 || std::any_of(FEtats.begin(), FEtats.end(), echecOuAnnulation);
  if (AOption == OOT_ContinuerSiErreurRetourSucces || enregistre) return IPtr<IResultat>(static_cast<IResultat*>(this));
  return nullptr;
}

// After the table name and the count comes one pair for each position, Ident then state. Without a
// table the Idents are all 0, but the states are still sent.
void TResultatOperationTableauAvecIndices::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TResultat::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireString(NomTableXiDansFichier(FTable));
  AFormateur.EcrireInteger(static_cast<int32_t>(FEtats.size()));
  for (size_t i = 0; i < FEtats.size(); ++i) {
    AFormateur.EcrireCardinal(FTable != nullptr ? FTable->GetIdent(FNumerosCrees[i]) : 0);
    AFormateur.EcrireInteger(FEtats[i]);
  }
}

void TResultatOperationTableauAvecIndices::Deserialiser(IFormatter& AFormateur,
                                                        TypeClasseFormatSerialisation AFormat) {
  TResultat::Deserialiser(AFormateur, AFormat);
  FTable = TableXiDuContexte(AFormateur, AFormateur.LireString());
  // A position takes eight bytes: its Ident and its state.
  const int32_t nombre = AFormateur.LireNombreElements(2 * sizeof(uint32_t));
  // Both arrays get the same length, which the other methods rely on when they use one index for
  // the two.
  FNumerosCrees.assign(static_cast<size_t>(nombre), 0u);
  FEtats.assign(static_cast<size_t>(nombre), NonDefini);
  for (size_t i = 0; i < FEtats.size(); ++i) {
    FNumerosCrees[i] = NumeroOperationTableau(FTable, AFormateur.LireCardinal());
    const int32_t etat = AFormateur.LireInteger();
    // The value is checked while it is still an integer, so nothing outside the range from
    // NonDefini to Annulation is stored as a state.
    if (etat < NonDefini || etat > Annulation)
      throw EReadError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
    FEtats[i] = static_cast<TypeEtatOperation>(etat);
  }
}

namespace {

// Declares the two collecting classes during static initialisation; the classes derived from the
// first are declared along with the other base results.
struct TInitialisationResultatOperationTableau {
  TInitialisationResultatOperationTableau() {
    QL_DECLARER_META_INFO_CLASSE(TResultatOperationTableau);
    QL_DECLARER_META_INFO_CLASSE(TResultatOperationTableauAvecIndices);
  }
} const InitialisationResultatOperationTableau;

}  // namespace

}  // namespace ql
