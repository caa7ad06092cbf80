// The manager of the controller's mail-sending method: it converts a mail
// (the standard converter), protects what it sends and builds the sending
// method (synchronous SMTP). For now it holds the three and sends nothing:
// the conversion, the protection and SMTP come with the mail sending.
#pragma once

#include "controller/messagerie/I_GestionnaireMethodeEnvoiEMail.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TInstanciateurConvertisseurStandard : public TObjetInterfacable {
  QL_CLASSE(TInstanciateurConvertisseurStandard, TObjetInterfacable)

 public:
  TInstanciateurConvertisseurStandard() : TObjetInterfacable(true) {}
};

class TInstanciateurProtectionEnvoi : public TObjetInterfacable {
  QL_CLASSE(TInstanciateurProtectionEnvoi, TObjetInterfacable)

 public:
  TInstanciateurProtectionEnvoi() : TObjetInterfacable(true) {}
};

class TConstructeurMethodeSmtpSync : public TObjetInterfacable {
  QL_CLASSE(TConstructeurMethodeSmtpSync, TObjetInterfacable)

 public:
  TConstructeurMethodeSmtpSync() : TObjetInterfacable(true) {}
};

class TGestionnaireMethodeEnvoiEMail : public TImplemente<TObjetInterfacable, IGestionnaireMethodeEnvoiEMail> {
  QL_CLASSE(TGestionnaireMethodeEnvoiEMail, TObjetInterfacable)

 public:
  TGestionnaireMethodeEnvoiEMail(IPtr<TInstanciateurConvertisseurStandard> AConvertisseur,
                                 IPtr<TInstanciateurProtectionEnvoi> AProtection)
      : TImplemente(true), FConvertisseur(std::move(AConvertisseur)), FProtection(std::move(AProtection)) {}

  void SetConstructeurMethode(IPtr<TConstructeurMethodeSmtpSync> AConstructeur) {
    FConstructeur = std::move(AConstructeur);
  }

 private:
  IPtr<TInstanciateurConvertisseurStandard> FConvertisseur;
  IPtr<TInstanciateurProtectionEnvoi> FProtection;
  IPtr<TConstructeurMethodeSmtpSync> FConstructeur;
};

}  // namespace ql
