// The kinds of a CAS, SAML-over-CAS or EduConnect login's failure. They sit
// beside the CAS settings, which name the kinds mailed to an administrator;
// their codes and the exception carrying them are in
// security/login/Type_ResultatsLogin.h.
#pragma once

#include <cstdint>

#include "framework/base/TypeInfo.h"

namespace ql {

// Why a CAS, SAML-over-CAS or EduConnect login failed (one byte). The first
// digit of a CAS code groups the kinds: 1 answer of the identity provider,
// 2 no user found, 3 configuration, 4 several users found.
QL_ENUMERATION(TypeErreurCAS, eCAS_IdentifiantSujet, eCAS_IdentifiantSAML, eCAS_AttributsSAML,
               eCAS_FormatSAML_Result, eCAS_FormatSAML_Namespace, eCAS_samlValidate_Statut,
               eCAS_samlValidate_Message, eCAS_serviceValidate_Statut, eCAS_serviceValidate_Message,
               eCAS_TicketManquant, eCAS_MethodeValidation, eCAS_AucunTrouve_IdCAS_sansSAML,
               eCAS_AucunTrouve_IdCAS_avecSAML, eCAS_AucunTrouve_Identite, eCAS_AucunTrouve_Identite_errIdCAS,
               eCAS_AucunTrouve_IdScrivane, eCAS_AucunTrouve_URLEspace, eCAS_AucunTrouve_AccesRefuse,
               eCAS_Conf_RNE, eCAS_Conf_URLServeurCAS, eCAS_Conf_Autres, eCAS_Conf_Certificat_NonDefini,
               eCAS_Conf_URLService_NonDefini, eCAS_Conf_Certificat_errService, eCAS_Plusieurs_IdCAS,
               eCAS_Plusieurs_Identite_Espaces, eCAS_Plusieurs_Identite_Homonymes,
               eCAS_Plusieurs_Identite_CP_Espaces, eCAS_Plusieurs_Identite_CP_Homonymes, eCAS_Plusieurs_IdScrivane,
               eCAS_PersonnelVSEtDirection, eEduConnect_Academie, eEduConnect_Etablissement,
               eEduConnect_NonTrouve, eEduConnect_Responsabilite, eEduConnect_VecteurIdentiteIncorrect,
               eEduConnect_ErreurQuorlane)

}  // namespace ql
