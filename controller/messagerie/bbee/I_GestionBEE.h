// What the remote services of the sent-mail base reach the open base by: its
// services, and a context that makes them act for the holder of a token.
#pragma once

#include "controller/messagerie/bbee/I_ServicesBEE.h"
#include "controller/messagerie/bbee/Type_BBEE.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/Interface.h"

namespace ql {

QL_RESOURCESTRING(GestionBEE_RS_BaseInaccessible,
                  u"Impossible d'accéder à la base des e-mails envoyés.\r\nVeuillez contacter l'administrateur de "
                  u"votre serveur.")

struct IGestionBEE : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8EB6DAEF-64F9-4597-846E-1FBC449FE00A}");

  // The first four raise "Impossible d'accéder à la base des e-mails
  // envoyés.…" while the base does not exist; nil when it does not serve
  // that interface.
  virtual IPtr<IServiceAuthentification> GetServiceAuthentification() = 0;
  virtual IPtr<IServiceGestionBoiteEnvoiEMail> GetServiceGestionBoiteEnvoiEMail() = 0;
  virtual IPtr<IServiceGestionBoiteEnvoiEMailAsync> GetServiceGestionBoiteEnvoiEMailAsync() = 0;
  virtual IPtr<IServiceConsultationBEEAnterieureAsync> GetServiceConsultationBEEAnterieureAsync() = 0;
  // A new context over the base's connected sender; nil while the base does
  // not exist.
  virtual IPtr<IContexteBEE> GetContexte() = 0;
};

}  // namespace ql
