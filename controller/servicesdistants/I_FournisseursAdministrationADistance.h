// What the console login service asks of the remote administration about
// the controller it runs in: whether the controller is hosted, whether the
// special unlock of a controller hosted by the maker is active, and which
// data server or secondary server this administration service stands for.
// The remote-administration manager gives the real answers; the least forms
// below answer as a controller that is not hosted, without unlock and
// standing for no server.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

struct IFournisseurHebergement : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3C1F7A52-9E0B-4D6A-8B21-5F4E6D7C8A90}");
  [[nodiscard]] virtual bool EstHeberge() = 0;
};

struct IFournisseurDeverrouillageHebergement : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8D2E4B61-0A3F-4C7E-9B15-6E7F8A9B0C12}");
  // The special unlock of a controller hosted by the maker is active.
  [[nodiscard]] virtual bool EstActif() = 0;
};

struct IFournisseurIdentiteService : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A4B5C6D7-1E2F-4A3B-8C4D-5E6F7A8B9C0D}");
  // The GUID text of the server this service stands for; empty for none.
  [[nodiscard]] virtual String GetGUIDService() = 0;
};

class THebergementAbsent : public TImplemente<TObjetInterfacable, IFournisseurHebergement> {
 public:
  THebergementAbsent() : TImplemente(true) {}
  bool EstHeberge() override { return false; }
};

class TDeverrouillageHebergementInactif : public TImplemente<TObjetInterfacable, IFournisseurDeverrouillageHebergement> {
 public:
  TDeverrouillageHebergementInactif() : TImplemente(true) {}
  bool EstActif() override { return false; }
};

class TIdentiteServiceAbsente : public TImplemente<TObjetInterfacable, IFournisseurIdentiteService> {
 public:
  TIdentiteServiceAbsente() : TImplemente(true) {}
  String GetGUIDService() override { return {}; }
};

}  // namespace ql
