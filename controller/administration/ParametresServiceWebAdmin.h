// The web administration's settings kept in an application settings file:
// the attributes "EstSecurise", "Port", "RacineUrl" and "Active" of the
// element "TypeParamServiceWebAdmin" below its root. Each change is written
// to the file at once.
#pragma once

#include "controller/administration/I_GestionParametresServiceWebAdmin.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TParametresServiceWebAdmin : public TImplemente<TObjetInterfacable, IGestionParametresServiceWebAdmin> {
  QL_CLASSE(TParametresServiceWebAdmin, TObjetInterfacable)

 public:
  static constexpr char16_t kNoeud[] = u"TypeParamServiceWebAdmin";
  static constexpr char16_t kAttributEstSecurise[] = u"EstSecurise";
  static constexpr char16_t kAttributPort[] = u"Port";
  static constexpr char16_t kAttributRacineUrl[] = u"RacineUrl";
  static constexpr char16_t kAttributActive[] = u"Active";
  // What an absent or unreadable value reads as.
  static constexpr uint16_t kPortDefaut = 8081;

  explicit TParametresServiceWebAdmin(IPtr<IPersistanceParametresApplicatif> APersistance)
      : TImplemente(true), FPersistance(std::move(APersistance)) {}

  bool GetEstSecurise() override;
  void SetEstSecurise(bool AEstSecurise) override;
  uint16_t GetPort() override;
  void SetPort(uint16_t APort) override;
  String GetRacineUrl() override;
  void SetRacineUrl(const String& ARacineUrl) override;
  bool GetActive() override;
  void SetActive(bool AActive) override;

 private:
  // The attribute's value, read from the file again; empty when absent.
  String Lire(StringView AAttribut);
  // Sets the attribute (the element made when needed) and writes the file.
  void Ecrire(StringView AAttribut, StringView AValeur);

  IPtr<IPersistanceParametresApplicatif> FPersistance;
};

}  // namespace ql
