// The kinds of application of the product range (one byte).
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/TypeInfo.h"

namespace ql {

enum TypeGenreApplicationQuorlane : uint8_t {
  KAP_Monoposte,
  KAP_Client,
  KAP_ServeurDonnees,
  KAP_Relais,
  KAP_ServeurHttp,
  KAP_Controleur,
  KAP_ServiceWeb,
  KAP_AdminServeurDonnees,
  KAP_AdminRelais,
  KAP_AdminServeurHttp,
  KAP_AdminControleur,
  KAP_AdminServiceWeb,
  KAP_Penwick,
  KAP_Indefini,
  KAP_Surveillant,
  KAP_AdminClientEchangeData,
  KAP_ClientEchangeData,
};
QL_TYPEINFO_ENUMERATION(TypeGenreApplicationQuorlane, KAP_Monoposte, KAP_Client, KAP_ServeurDonnees, KAP_Relais,
                        KAP_ServeurHttp, KAP_Controleur, KAP_ServiceWeb, KAP_AdminServeurDonnees, KAP_AdminRelais,
                        KAP_AdminServeurHttp, KAP_AdminControleur, KAP_AdminServiceWeb, KAP_Penwick, KAP_Indefini,
                        KAP_Surveillant, KAP_AdminClientEchangeData, KAP_ClientEchangeData)

// The upper-case code of a kind ("CONTROLEUR", "ADMINCONTROLEUR"...); empty
// for a value outside the list.
String CodeGenreApplicationQuorlane(TypeGenreApplicationQuorlane AGenre);

// The name of kind AGenre of product ANomProduit, translated: "Contrôleur P",
// "P.net", "Administration P.data"...; ANomProduit alone for a value
// outside the list.
String NomGenreApplication(StringView ANomProduit, TypeGenreApplicationQuorlane AGenre);

}  // namespace ql
