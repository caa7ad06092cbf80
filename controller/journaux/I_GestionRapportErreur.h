// Error reports: the handler of the exceptions that escape the main loop's
// work, the providers that add their own facts to a report, and where the
// administrator's choice to send reports is kept.
#pragma once

#include <exception>
#include <map>

#include "framework/base/Chaine.h"
#include "framework/base/Classe.h"
#include "framework/objets/Interface.h"

namespace ql {

// The name-to-value pairs the providers add to a report.
using TInformationsRapportErreur = std::map<String, String>;

// The name whose value becomes the report's current display.
inline constexpr char16_t kInformationAffichageCourant[] = u"AffichageCourant";

struct IFournisseurInformationsRapportErreur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{7D0F89B1-8248-4197-8ECE-F149850CE351}");

  virtual void AjouterInformations(TInformationsRapportErreur& AInformations) = 0;
};

struct IGestionRapportErreur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A46FD12D-44CF-4645-A285-BEA452C793F5}");

  // The handler of an exception that escaped the main loop's work. Never
  // raises.
  virtual void GererException(TObject* AEmetteur, const std::exception& AException) = 0;
  virtual void AjouterFournisseur(const IPtr<IFournisseurInformationsRapportErreur>& AFournisseur) = 0;
  virtual void RetirerFournisseur(const IPtr<IFournisseurInformationsRapportErreur>& AFournisseur) = 0;
};

struct IStockagePolitiqueRapportErreur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{97C2DEFE-5E38-4B1C-9F6D-F024A5424A60}");

  // Reloads the settings file, then answers whether reports are sent
  // automatically (false until the administrator chose).
  virtual bool LirePolitique() = 0;
  // Records the choice and saves the settings file.
  virtual void EcrirePolitique(bool AActiveAuto) = 0;
};

}  // namespace ql
