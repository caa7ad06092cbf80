// Test helper: the controller's internet settings store over a real
// settings file in a temporary folder (the machine's data folders under
// that root), sending through the synchronous SMTP method.
//
//   TDossierTemporaireTest dossier;
//   IPtr<IStockageParametresInternet> stockage = test::StockageParametresInternetDeTest(dossier.Chemin(), info);
#pragma once

#include <filesystem>
#include <utility>

#include "comm/courriel/GestionnaireMethodeEnvoiEMail.h"
#include "comm/smtp/MethodeSmtp.h"
#include "controller/messagerie/StockageParametresInternet.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/texte/Chaine.h"

namespace ql::test {

// The machine's data folders under a temporary root.
class TDossiersSpeciauxDeTest : public TImplemente<TObjetInterfacable, IDossierSpecial> {
 public:
  explicit TDossiersSpeciauxDeTest(std::filesystem::path ARacine) : TImplemente(true), FRacine(std::move(ARacine)) {}
  String GetDossier(int32_t, TypeNiveauDossierSpecial, uint32_t, StringView ANom) override {
    return Utf8VersString((FRacine / StringVersUtf8(ANom)).string() + "/");
  }
  String GetDossierPourBase(StringView, int32_t ABase, TypeNiveauDossierSpecial ANiveau, uint32_t AOptions,
                            StringView ANom) override {
    return GetDossier(ABase, ANiveau, AOptions, ANom);
  }
  String GetDossierDonneesContexte(IContexteExecution&) override { return {}; }
  String GetDossierDonnees() override { return {}; }
  bool SetDossierDonnees(StringView) override { return false; }

 private:
  std::filesystem::path FRacine;
};

// The store on the settings file under ARacine, without sending through the
// controller's server, its mails leaving by the synchronous SMTP method.
inline IPtr<IStockageParametresInternet> StockageParametresInternetDeTest(const std::filesystem::path& ARacine,
                                                                          IPtr<IInformationApplication> AInformation) {
  const IPtr<IStockageParametresInternet> stockage = Creer<TStockageParametresInternet>(
      gspiFichierParametres, kOptionStockageSansEnvoiSurLeServeur, std::move(AInformation),
      Creer<TDossiersSpeciauxDeTest>(ARacine), nullptr, nullptr, nullptr);
  const IPtr<TGestionnaireMethodeEnvoiEMail> methode = Creer<TGestionnaireMethodeEnvoiEMail>(
      Creer<TInstanciateurConvertisseurStandard>(), Creer<TInstanciateurProtectionEnvoi>());
  methode->AjouterConstructeur(Creer<TConstructeurMethodeSmtpSync>());
  stockage->SetGestionnaireMethodeEnvoiEMail(methode);
  return stockage;
}

}  // namespace ql::test
