// A network communicant: a TCP channel endpoint behind the small interface
// through which a communication service drives any channel provider.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/transport/I_AbonneCommunication.h"
#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct ICommuniquantReseau : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E17BC1F0-7F81-4843-8833-0B109E6793EA}");

  virtual bool EstActif() = 0;
  virtual void SetActif(bool AValeur) = 0;
  virtual IPtr<IAbonneCommunication> GetAbonne() = 0;
  virtual void SetAbonne(IPtr<IAbonneCommunication> AAbonne) = 0;
  // Sends one message on a connection; AIdEchange, when not 0, is
  // acknowledged to the subscriber once sent.
  virtual void EnvoyerDonnees(int32_t AIdent, const std::vector<uint8_t>& ADonnees, int32_t AIdEchange) = 0;
  virtual void FermerCanal(int32_t AIdent, const String& ARaison, int32_t AGravite) = 0;
};

}  // namespace ql
