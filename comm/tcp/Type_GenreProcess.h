// The kind of process that an application kind implies, as the host records
// and the network announcement name it, and the way back.
#pragma once

#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/base/TypeInfo.h"

namespace ql {

QL_ENUMERATION(TypeGenreProcess, GP_Inconnu, GP_Controleur, GP_Serveur, GP_Client, GP_ServeurHttp, GP_Relais,
               GP_ServiceWeb, GP_AdminClientControleur, GP_ClientEchangeData)

// KAP_Client ... KAP_ServiceWeb give their process kinds, the administration
// kinds GP_AdminClientControleur, KAP_ClientEchangeData GP_ClientEchangeData,
// every other kind GP_Inconnu.
TypeGenreProcess GenreProcessDeGenreApplication(TypeGenreApplicationQuorlane AGenre);
// The application kind an older peer means by its process kind alone:
// GP_AdminClientControleur gives KAP_AdminControleur, the other kinds their
// own application kind, GP_Inconnu and any value outside the list
// KAP_Indefini.
TypeGenreApplicationQuorlane GenreApplicationDeGenreProcess(TypeGenreProcess AGenre);

}  // namespace ql
