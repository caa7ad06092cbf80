// Results of the services that act on an array of articles in one call:
// element by element, what succeeded, what failed and what was cancelled,
// with the failing elements' own results as sub-results. The caller chooses
// whether the first error stops the operation.
#pragma once

#include <cstdint>
#include <exception>
#include <vector>

#include "framework/base/TypeInfo.h"
#include "framework/serialisation/resultats/I_Resultat.h"

namespace ql {

class TXiClientServeur_;

// OOT_AnnulerSiErreur: the first error raises and stops the operation.
// OOT_ContinuerSiErreur: errors are recorded and the operation goes on; a
// result is answered only when something was recorded.
// OOT_ContinuerSiErreurRetourSucces: the same, and the result is answered
// even when everything succeeded.
QL_ENUMERATION(TypeOptionOperationTableau, OOT_AnnulerSiErreur, OOT_ContinuerSiErreur,
               OOT_ContinuerSiErreurRetourSucces)

struct IResultatOperationTableau : virtual IResultat {
  static constexpr TGUID IID = QL_GUID("{936599E3-72BD-4AD9-BECD-C4E00036497F}");

  virtual int32_t GetNbSucces() = 0;
  virtual std::vector<uint32_t> GetEchecs() = 0;
  virtual std::vector<uint32_t> GetAnnulations() = 0;
  virtual int32_t GetNbEchecs() = 0;
};

// Recording the outcome of each article number of an array operation.
struct IEditionResultatOperationTableau : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{FB5F824E-473C-45BC-8232-07B779DB1D13}");

  // Records a failure from an exception (its result when it carries one,
  // else an error with its message); answers true.
  virtual bool AjouterException(const std::exception& E, uint32_t ANumero, bool AContinuer) = 0;
  // Records the result an exception carries; false, recording nothing, when
  // it carries none.
  virtual bool AjouterExceptionSiResultat(const std::exception& AObjet, uint32_t ANumero, bool AContinuer) = 0;
  // Records the outcome of one element (none is a success); true when it
  // counts as a success. An error raises its exception unless AContinuer.
  virtual bool AjouterResultat(const IPtr<IResultat>& AResultat, uint32_t ANumero, bool AContinuer) = 0;
  // The result to answer to the caller, or none.
  [[nodiscard]] virtual IPtr<IResultat> GetResultat(TypeOptionOperationTableau AOption) = 0;
  // Adds 1 + ASupplement to the successes; answers the new count.
  virtual int32_t AjouterSucces(uint32_t ANumero, int32_t ASupplement) = 0;
  virtual void AjouterEchec(uint32_t ANumero) = 0;
  virtual void AjouterAnnulation(uint32_t ANumero) = 0;
  // Adds a sub-result.
  virtual void Ajouter(const IPtr<IResultat>& AResultat) = 0;
  // When set, writing names a vanished article by Ident 0 instead of
  // raising.
  virtual void SetTolerance(bool AValeur) = 0;
  virtual void SetTable(TXiClientServeur_* ATable) = 0;
};

// Recording the outcome of each position of an operation that creates
// articles from an input array.
struct ICreationResultatOperationTableau : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{03A5D8ED-8E52-4C04-B991-ED62BC1E49E6}");

  virtual bool AjouterException(const std::exception& E, int32_t APosition, bool AContinuer) = 0;
  virtual bool AjouterExceptionSiResultat(const std::exception& AObjet, int32_t APosition, bool AContinuer) = 0;
  virtual bool AjouterResultat(const IPtr<IResultat>& AResultat, int32_t APosition, uint32_t ANumeroCree,
                               bool AContinuer) = 0;
  [[nodiscard]] virtual IPtr<IResultat> GetResultat(TypeOptionOperationTableau AOption) = 0;
  // Positions outside the arrays are ignored.
  virtual void SetSucces(int32_t APosition, uint32_t ANumeroCree) = 0;
  virtual void SetEchec(int32_t APosition) = 0;
  // True, with the created number, when the position succeeded.
  virtual bool GetNumeroCree(int32_t APosition, uint32_t& ANumero) = 0;
  virtual void Ajouter(const IPtr<IResultat>& AResultat) = 0;
};

}  // namespace ql
