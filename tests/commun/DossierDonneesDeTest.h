// Test helper: the application's folders reduced to a data folder, for code
// that finds its files in the data folder of an injected IDossierSpecial
// (the other folders are empty, and the data folder cannot be changed).
//
//   TDossierTemporaireTest dossier;
//   const IPtr<IDossierSpecial> dossiers = Creer<test::TDossierDonneesDeTest>(dossier.Chemin());
#pragma once

#include <filesystem>
#include <utility>

#include "framework/application/I_DossiersApplication.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/base/Chaine.h"

namespace ql::test {

class TDossierDonneesDeTest : public TImplemente<TObjetInterfacable, IDossierSpecial> {
 public:
  explicit TDossierDonneesDeTest(std::filesystem::path ARacine) : TImplemente(true), FRacine(std::move(ARacine)) {}
  String GetDossier(int32_t, TypeNiveauDossierSpecial, uint32_t, StringView) override { return {}; }
  String GetDossierPourBase(StringView, int32_t, TypeNiveauDossierSpecial, uint32_t, StringView) override {
    return {};
  }
  String GetDossierDonneesContexte(IContexteExecution&) override { return {}; }
  // The folder with its trailing separator, as the application gives it.
  String GetDossierDonnees() override { return Utf8VersString(FRacine.string() + "/"); }
  bool SetDossierDonnees(StringView) override { return false; }

 private:
  std::filesystem::path FRacine;
};

}  // namespace ql::test
