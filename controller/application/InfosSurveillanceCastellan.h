// The controller's monitoring information. For now it holds what it will
// report on (the sent-mail base, the user base, the certificate keys) and
// reports nothing.
#pragma once

#include "comm/administration/I_InfosSurveillanceServeur.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/messagerie/I_GestionBaseBBEE.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/objets/ObjetInterfacable.h"
#include "security/I_GestionChiffrementAsymCertificatBasNiveau.h"

namespace ql {

class TInfosSurveillanceCastellan : public TImplemente<TObjetInterfacable, IInfosSurveillanceServeur> {
  QL_CLASSE(TInfosSurveillanceCastellan, TObjetInterfacable)

 public:
  TInfosSurveillanceCastellan(IPtr<IInformationApplication> AInformation, IPtr<IGestionBaseBBEE> AGestionBaseBBEE,
                              IPtr<IGestionNetBaseUtilisateurs> AGestionBaseUtilisateurs,
                              IPtr<IGestionChiffrementAsymCertificatBasNiveauLocal> ACertificats);

 private:
  IPtr<IInformationApplication> FInformation;
  IPtr<IGestionBaseBBEE> FGestionBaseBBEE;
  IPtr<IGestionNetBaseUtilisateurs> FGestionBaseUtilisateurs;
  IPtr<IGestionChiffrementAsymCertificatBasNiveauLocal> FCertificats;
};

}  // namespace ql
