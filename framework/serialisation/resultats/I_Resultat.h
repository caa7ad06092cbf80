// Result objects: what services answer for expected failures and for
// operations over many items. A result has a text and a tree of
// sub-results; an error says it is one, a cancellation says it too.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"

namespace ql {

class EResultat;
struct IResultat;

using TableauResultats = std::vector<IPtr<IResultat>>;

struct IResultat : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{AC15BF1D-9D54-4066-8558-52E28EF62EC8}");

  virtual String GetTexte() = 0;
  virtual bool EstErreur() = 0;
  virtual bool EstAnnulation() = 0;
  virtual int32_t NombreSousResultats() = 0;
  // A copy of the direct sub-results, in insertion order.
  virtual TableauResultats GetSousResultats() = 0;
  // Every descendant, depth first: each direct sub-result immediately
  // followed by all of its own descendants.
  virtual TableauResultats GetTousLesSousResultats() = 0;
  // A new exception carrying this result, not raised (raise it with its
  // Lever()).
  [[nodiscard]] virtual std::unique_ptr<EResultat> CreerException() = 0;
  // Appends a sub-result; nil is ignored.
  virtual void Ajouter(const IPtr<IResultat>& AResultat) = 0;
  // Appends this result to AParent; nothing for nil.
  virtual void AjouterA(const IPtr<IResultat>& AParent) = 0;
};

struct IResultatAvecTitre : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1EAFF3FC-B25F-42B0-81AA-AFA9D7773B01}");

  virtual String GetTitre() = 0;
};

struct IErreur : virtual IResultat {
  static constexpr TGUID IID = QL_GUID("{7EDE7C0D-59E9-48A2-9F86-DB5750D81117}");

  // Appends this error to AErreur, first made a new error with AMessage
  // when it is nil.
  virtual void AjouterDansErreur(IPtr<IResultat>& AErreur, StringView AMessage) = 0;
};

// An exception that carries a result.
struct IExceptionAvecResultat : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C275F90D-68F5-418E-82DF-A3280560C496}");

  [[nodiscard]] virtual IPtr<IResultat> GetResultat() = 0;
};

}  // namespace ql
