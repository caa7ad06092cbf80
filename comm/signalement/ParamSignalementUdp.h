// The settings of the network announcement over UDP: which protocols listen,
// the multicast groups joined and the UDP port, with their XML form.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/Classe.h"
#include "framework/configuration/XMLUtils.h"
#include "platform/reseau/AdresseSocket.h"

namespace ql {

// The UDP port of the announcement, the same number as the TCP server's.
inline constexpr uint16_t kPortSignalementUdpStd = 21200;

class TParamSignalementUdp : public TObject {
  QL_CLASSE(TParamSignalementUdp, TObject)

 public:
  // IPv4 and IPv6 listen when APortUdp is not 0; the IPv4 group is joined;
  // the groups are 239.192.0.48 and ff88::30.
  static TParamSignalementUdp CreateStd(uint16_t APortUdp);

  // IPv4 or IPv6 listens.
  bool AuMoinsUnProtocoleActif() const { return FEcouterIpV4 || FEcouterIpV6; }
  // False when a protocol that listens would join a group of another family.
  bool ParamCoherents() const;

  // Appends the six elements to ANoeud, in order.
  void SerialiserDansXml(const TNoeudDOM& ANoeud) const;
  // Reads the elements found under ANoeud; a missing one leaves its field.
  // Booleans are xsd:boolean, addresses texts of their family, the port a
  // decimal number up to 65535; any other text raises EConvertError (the
  // addresses: Exception of ChaineEnSockAddr).
  void DeserialiserDepuisXml(const TNoeudDOM& ANoeud);

  bool FEcouterIpV4 = false;
  bool FJoindreGroupeMulticastV4 = false;
  bool FEcouterIpV6 = false;
  platform::TAdresseSocket FAdresseGroupeMulticastV4{};
  platform::TAdresseSocket FAdresseGroupeMulticastV6{};
  uint16_t FPortUdp = 0;
};

}  // namespace ql
