// Where the SMTP server settings and the sender accounts are kept: one
// strategy per kind of data, the registry's (StrategiesSmtpRegistre.h) or the
// settings file's (StrategiesSmtpXCFG.h). Reading never raises: a storage
// that cannot be read gives the defaults with Confirmes false; writing
// raises the storage's failure to the caller.
#pragma once

#include "comm/courriel/Type_ParametresSmtp.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IStrategieConfigSmtp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5E0C2B71-9A4D-4F38-8C16-2D7B93E1A046}");

  virtual TypeConfigSmtp Lire() = 0;
  virtual void Ecrire(const TypeConfigSmtp& AConfig) = 0;
};

struct IStrategieComptesExpediteur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B7D4A3E2-61C5-4E09-A2F8-7C30D54B9E18}");

  virtual TypeComptesExpediteur Lire() = 0;
  virtual void Ecrire(const TypeComptesExpediteur& AComptes) = 0;
};

// Tells the settings-file strategies to take their document from the
// alternative provider rather than from the common settings file; the
// controller never gives one.
struct IInfosPorteeStockageParametresMessagerie : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{2F81C6D9-3E7A-4B52-9D04-E6A1B8C7F325}");

  virtual bool UtiliserDocumentAlternatif() = 0;
};

// The accounts of a single sender, as both storages read them: it is the one
// in use, and its EnvoyerSurLeServeur is theirs.
inline TypeComptesExpediteur ComptesDUnExpediteurSmtp(const TypeInfoExpediteurSmtp& AInfo) {
  TypeComptesExpediteur comptes;
  comptes.InfoExpediteurs.push_back(AInfo);
  comptes.CompteUtilise = AInfo.NomEtAdresse.Adresse;
  comptes.EnvoyerSurLeServeur = AInfo.EnvoyerSurLeServeur;
  return comptes;
}

// The sender both storages keep of the accounts: the first (the default one
// when there is none), with the accounts' EnvoyerSurLeServeur.
inline TypeInfoExpediteurSmtp ExpediteurAStockerSmtp(const TypeComptesExpediteur& AComptes) {
  TypeInfoExpediteurSmtp info = AComptes.InfoExpediteurs.empty() ? TypeInfoExpediteurSmtp() : AComptes.InfoExpediteurs.front();
  info.EnvoyerSurLeServeur = AComptes.EnvoyerSurLeServeur;
  return info;
}

}  // namespace ql
