// How a database object hands out the modification commands it produces:
// through an installed direct writer and notifier, and only while the
// writing of commands is switched on.
#pragma once

#include "data/netdonnees/CommandeModification.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IControleBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1CD102C6-5150-4AA3-910F-4811F606704D}");

  virtual bool EcrivainDirectInstalle() = 0;
  // Installs the writer and the notifier; nil uninstalls them.
  virtual void SetEcrivainDirect(const IPtr<IEcrivainDirectCommandesModifications>& AEcrivain,
                                 const IPtr<INotifiantCommandesModifications>& ANotifiant) = 0;
  virtual bool EcritureCommandesActive() = 0;
  virtual void SetEcritureCommandesActive(bool AValeur) = 0;
};

// Told when the writing of commands of a database is switched on.
struct IEcouteurEcritureCommandes : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B71C3E58-94A2-4D0F-8E63-2A5D7F1C09E4}");

  virtual void SurActivationEcritureCommandes() = 0;
};

}  // namespace ql
