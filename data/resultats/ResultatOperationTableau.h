// The results of array operations on the articles of one client-server
// table. They cross the remote protocol naming articles by Ident, so that
// the receiving program finds its own article numbers: the table's name is
// written, and on reading it designates the reader's table body of that name
// (the item of the base being read, kNomContexteNetBase in the formatter's
// context, answering IGetCustomXi with its table).
//
//   auto resultat = Creer<TResultatOperationTableau>();
//   resultat->SetTable(table);
//   for (uint32_t numero : numeros) {
//     try { table->SupprimerArticle(numero); resultat->AjouterSucces(numero, 0); }
//     catch (const Exception& e) { resultat->AjouterException(e, numero, option != OOT_AnnulerSiErreur); }
//   }
//   return resultat->GetResultat(option);
#pragma once

#include <cstdint>
#include <vector>

#include "data/resultats/I_ResultatOperationTableau.h"
#include "framework/containers/Generics.Liste.h"
#include "framework/serialisation/resultats/Resultat.h"

namespace ql {

class TResultatOperationTableau
    : public TImplemente<TResultat, IEditionResultatOperationTableau, IResultatOperationTableau> {
  QL_CLASSE(TResultatOperationTableau, TResultat)

 public:
  // In error when a failure is recorded.
  bool EstErreur() override { return !FEchecs.EstVide(); }
  // Cancelled when nothing succeeded, something was cancelled and every
  // failure was also cancelled.
  bool EstAnnulation() override;

  // ---- IResultatOperationTableau
  int32_t GetNbSucces() override { return FNbSucces; }
  std::vector<uint32_t> GetEchecs() override { return FEchecs.CopieElements(); }
  std::vector<uint32_t> GetAnnulations() override { return FAnnulations.CopieElements(); }
  int32_t GetNbEchecs() override { return FEchecs.Nombre(); }

  // ---- IEditionResultatOperationTableau
  bool AjouterException(const std::exception& E, uint32_t ANumero, bool AContinuer) override;
  bool AjouterExceptionSiResultat(const std::exception& AObjet, uint32_t ANumero, bool AContinuer) override;
  bool AjouterResultat(const IPtr<IResultat>& AResultat, uint32_t ANumero, bool AContinuer) override;
  // This result with OOT_ContinuerSiErreurRetourSucces or once anything
  // besides successes was recorded; none otherwise.
  [[nodiscard]] IPtr<IResultat> GetResultat(TypeOptionOperationTableau AOption) override;
  int32_t AjouterSucces(uint32_t ANumero, int32_t ASupplement) override;
  void AjouterEchec(uint32_t ANumero) override { FEchecs.Ajouter(ANumero); }
  void AjouterAnnulation(uint32_t ANumero) override { FAnnulations.Ajouter(ANumero); }
  void Ajouter(const IPtr<IResultat>& AResultat) override { TResultat::Ajouter(AResultat); }
  void SetTolerance(bool AValeur) override { FTolerance = AValeur; }
  void SetTable(TXiClientServeur_* ATable) override { FTable = ATable; }

  TXiClientServeur_* GetTable() const { return FTable; }

  // The sub-results, the table's name, the successes, then each list as its
  // count and the Idents of its numbers. Writing raises
  // EExceptionArticleInexistant for a number of no article unless the
  // tolerance is set (Ident 0 then); reading raises it for an Ident the
  // reader's table lacks.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  bool EstResultatCourant(const IPtr<IResultat>& AResultat);

  int32_t FNbSucces = 0;
  TypeListe<uint32_t> FEchecs;
  TypeListe<uint32_t> FAnnulations;
  TXiClientServeur_* FTable = nullptr;
  bool FTolerance = false;
};

// The result of an operation that creates articles from the positions of
// an input array: per position, the number created and the state.
class TResultatOperationTableauAvecIndices
    : public TImplemente<TResultat, ICreationResultatOperationTableau, IResultatOperationTableau> {
  QL_CLASSE(TResultatOperationTableauAvecIndices, TResultat)

 public:
  enum TypeEtatOperation : uint8_t { NonDefini = 0, Succes = 1, Echec = 2, Annulation = 3 };

  // No position (a result read back sizes itself).
  TResultatOperationTableauAvecIndices() = default;
  // One position per element of the operation's input, each NonDefini.
  TResultatOperationTableauAvecIndices(TXiClientServeur_* ATable, int32_t ANombrePositions);

  // In error when some position has no created number.
  bool EstErreur() override;
  // Cancelled when no position succeeded and every one was cancelled.
  bool EstAnnulation() override;

  // ---- IResultatOperationTableau (positions from 0)
  // Positions in state Succes whose created article is alive.
  int32_t GetNbSucces() override;
  // Positions in state Echec (Annulation) whose number designates no live
  // article.
  std::vector<uint32_t> GetEchecs() override { return PositionsSansArticle(Echec); }
  std::vector<uint32_t> GetAnnulations() override { return PositionsSansArticle(Annulation); }
  int32_t GetNbEchecs() override;

  // ---- ICreationResultatOperationTableau
  bool AjouterException(const std::exception& E, int32_t APosition, bool AContinuer) override;
  bool AjouterExceptionSiResultat(const std::exception& AObjet, int32_t APosition, bool AContinuer) override;
  bool AjouterResultat(const IPtr<IResultat>& AResultat, int32_t APosition, uint32_t ANumeroCree,
                       bool AContinuer) override;
  [[nodiscard]] IPtr<IResultat> GetResultat(TypeOptionOperationTableau AOption) override;
  void SetSucces(int32_t APosition, uint32_t ANumeroCree) override;
  void SetEchec(int32_t APosition) override { SetEtat(APosition, Echec); }
  bool GetNumeroCree(int32_t APosition, uint32_t& ANumero) override;
  void Ajouter(const IPtr<IResultat>& AResultat) override { TResultat::Ajouter(AResultat); }

  TXiClientServeur_* GetTable() const { return FTable; }
  TypeEtatOperation GetEtat(int32_t APosition) const { return FEtats.at(static_cast<size_t>(APosition)); }
  int32_t GetNombrePositions() const { return static_cast<int32_t>(FEtats.size()); }

  // The sub-results, the table's name, the count of positions, then per
  // position the Ident of its created number and its state.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  bool PositionValide(int32_t APosition) const {
    return APosition >= 0 && static_cast<size_t>(APosition) < FEtats.size();
  }
  void SetEtat(int32_t APosition, TypeEtatOperation AEtat);
  bool ArticleVivant(uint32_t ANumero) const;
  std::vector<uint32_t> PositionsSansArticle(TypeEtatOperation AEtat) const;

  std::vector<uint32_t> FNumerosCrees;
  TXiClientServeur_* FTable = nullptr;
  std::vector<TypeEtatOperation> FEtats;
};

}  // namespace ql
