// The socket filter of the remote administration: each peer's address is
// tested against a list of IP blocks, the allowed addresses or the refused
// ones. The list is replaced whenever the administration settings change,
// from another thread than the one that accepts connections.
#pragma once

#include <mutex>
#include <span>
#include <vector>

#include "comm/transport/I_FiltreSockets.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/reseau/AdresseIp.h"

namespace ql {

struct IFiltreSocketsParAdresseIp : virtual IFiltreSockets {
  static constexpr TGUID IID = QL_GUID("{C3C16CAA-7C98-4840-8702-652D288B57AF}");

  // Replaces the list and its meaning (allowed when AAutorisees, refused
  // otherwise). The blocks are sorted by first address and do not overlap,
  // as PlagesIpEnBlocs gives them from a sorted range list.
  virtual void DefinirBlocsIp(std::span<const TypeBlocIp> ABlocs, bool AAutorisees) = 0;
};

// Created with an empty list of refused blocks: every IPv4 and IPv6 peer is
// accepted. A peer of another family is always refused. An IPv4-mapped IPv6
// peer (a dual-stack listener's IPv4 client) is tested as its IPv4 address.
class TFiltreSocketsParAdresseIp : public TImplemente<TObjetInterfacable, IFiltreSocketsParAdresseIp, IFiltreSockets> {
  QL_CLASSE(TFiltreSocketsParAdresseIp, TObjetInterfacable)

 public:
  // Freed with its last reference.
  TFiltreSocketsParAdresseIp() : TImplemente(true) {}

  bool Accepter(const platform::TAdresseSocket& AAdresse) override;
  void DefinirBlocsIp(std::span<const TypeBlocIp> ABlocs, bool AAutorisees) override;

 private:
  // Guards FBlocs and FIpAutorisees: a test never sees half a list.
  std::mutex FSectionCritique;
  std::vector<TypeBlocIp> FBlocs;
  bool FIpAutorisees = false;
};

}  // namespace ql
