// The journals whose day files are copied, encrypted, into the hosting
// statistics export: each one is a provider that registers with the
// controller's list of providers.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IFournisseurLogStatistiques : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{73C643FC-1603-45C9-926A-576B11E44AD5}");

  // The provider's files of the day ANbJours days before today (full
  // paths; a file may not exist).
  virtual std::vector<String> GetFichiersDuJour(int32_t ANbJours) = 0;
  // The name of the provider's folder under the export folder.
  virtual String GetNomDossier() = 0;
};

// The list of providers, in the order they were added.
struct IListeFournisseurLogStatistiques : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{59D2E75B-AFBA-470B-B48F-FBF0A24C4424}");

  virtual void Ajouter(const IPtr<IFournisseurLogStatistiques>& AFournisseur) = 0;
  // Nothing when it is not in the list.
  virtual void Retirer(const IPtr<IFournisseurLogStatistiques>& AFournisseur) = 0;
  virtual void Vider() = 0;
  virtual int32_t GetNombre() = 0;
  // The provider at AIndice (from 0); raises for a position out of the list.
  virtual IPtr<IFournisseurLogStatistiques> GetFournisseur(int32_t AIndice) = 0;
  // Copies each provider's files of the day ANbJours days back, encrypted,
  // under the export folder ADossierExport. Never raises: each provider's
  // last error goes to the operations journal.
  virtual void TransfererLogHier(StringView ADossierExport, int32_t ANbJours) = 0;
};

}  // namespace ql
