// The controller's monitoring information, which the surveillance SOAP
// service reads:
// - RemplirInformations appends, in order, "VERSION" (the program's version,
//   its numbers joined by "."), "TAILLEPROCESSUS" (the process's resident
//   bytes), "NOMBREOBJETSGDI" (0: a service holds no graphic objects) and,
//   when a certificate manager is given, "CERTIFICATCHIFFREMENT": the
//   thumbprint of the configured encryption certificate in upper-case
//   hexadecimal, with the attribute "accessible" ("true" when a current
//   certificate can encipher; "false" and no text otherwise);
// - GetStatistiques raises: the controller keeps no hosting statistics;
// - GetTracesProxies gives the proxies of the controller's main interlocutor
//   (role 8), services and notifications, then those of the loaded user
//   base; without a loaded base it raises "il faut une base UTI chargée".
// Main thread only, as the user base and the interlocutors.
#pragma once

#include <vector>

#include "comm/administration/I_InfosSurveillanceServeur.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/messagerie/I_GestionBaseBBEE.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"
#include "security/I_GestionChiffrementAsymCertificatBasNiveau.h"

namespace ql {

QL_RESOURCESTRING(InfosSurveillanceCastellan_RS_StatistiquesNonImplementees,
                  u"Statistiques non implémentées pour le contrôleur KX")
QL_RESOURCESTRING(InfosSurveillanceCastellan_RS_BaseUTINonChargee, u"il faut une base UTI chargée")

// The roles of the controller's main interlocutor.
inline constexpr uint32_t kRolesInterlocuteurPrincipalSurveillance = 8;

class TInfosSurveillanceCastellan : public TImplemente<TObjetInterfacable, IInfosSurveillanceServeur> {
  QL_CLASSE(TInfosSurveillanceCastellan, TObjetInterfacable)

 public:
  static constexpr char16_t kElementVersion[] = u"VERSION";
  static constexpr char16_t kElementTailleProcessus[] = u"TAILLEPROCESSUS";
  static constexpr char16_t kElementNombreObjetsGdi[] = u"NOMBREOBJETSGDI";
  static constexpr char16_t kElementCertificatChiffrement[] = u"CERTIFICATCHIFFREMENT";
  static constexpr char16_t kAttributAccessible[] = u"accessible";

  // Any of the components may be nil but the application information.
  TInfosSurveillanceCastellan(IPtr<IInformationApplication> AInformation, IPtr<IGestionBaseBBEE> AGestionBaseBBEE,
                              IPtr<IGestionNetBaseUtilisateurs> AGestionBaseUtilisateurs,
                              IPtr<IGestionChiffrementAsymCertificatBasNiveauLocal> ACertificats);

  void RemplirInformations(const TNoeudDOM& AParent) override;
  String GetStatistiques() override;
  std::vector<TypeTraceProxies> GetTracesProxies() override;

 private:
  IPtr<IInformationApplication> FInformation;
  IPtr<IGestionBaseBBEE> FGestionBaseBBEE;
  IPtr<IGestionNetBaseUtilisateurs> FGestionBaseUtilisateurs;
  IPtr<IGestionChiffrementAsymCertificatBasNiveauLocal> FCertificats;
};

}  // namespace ql
