// The state of a file the web client sends to the server.
#pragma once

#include <cstdint>

#include "framework/base/TypeInfo.h"

namespace ql {

QL_ENUMERATION(TypeEtatUpload, TEU_Inconnu, TEU_Reussi, TEU_Erreur, TEU_EnCours)

}  // namespace ql
