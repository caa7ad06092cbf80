// The web administration's settings, kept in the settings node
// "PARAMETRESSERVICEWEBADMIN" ("ADMINISTRABLE", "SECURISE", "PORTTCP",
// "RACINEURL", "ADRESSEECOUTE": the listen address, "127.0.0.1" when
// absent or empty, so that the administration listens on this machine only
// until an administrator opens it), read once under the settings file's root (never from a
// configuration model). While the administrable code is 0 the node is
// written empty. Main thread only.
#pragma once

#include <cstdint>

#include "controller/administration/I_GestionParametresServiceWebAdmin.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TParametresServiceWebAdmin : public TImplemente<TObjetInterfacable, IGestionParametresServiceWebAdmin> {
  QL_CLASSE(TParametresServiceWebAdmin, TObjetInterfacable)

 public:
  static constexpr char16_t kNoeud[] = u"PARAMETRESSERVICEWEBADMIN";
  static constexpr char16_t kElementAdministrable[] = u"ADMINISTRABLE";
  static constexpr char16_t kElementSecurise[] = u"SECURISE";
  static constexpr char16_t kElementPortTcp[] = u"PORTTCP";
  static constexpr char16_t kElementRacineUrl[] = u"RACINEURL";
  static constexpr char16_t kElementAdresseEcoute[] = u"ADRESSEECOUTE";
  static constexpr char16_t kAdresseEcouteParDefaut[] = u"127.0.0.1";

  explicit TParametresServiceWebAdmin(IPtr<IPersistanceParametresApplicatif> APersistance);

  bool GetSecurise() override;
  void SetSecurise(bool ASecurise) override;
  uint16_t GetPortTcp() override;
  void SetPortTcp(uint16_t APortTcp) override;
  String GetRacineUrl() override;
  void SetRacineUrl(const String& ARacineUrl) override;
  String GetAdresseEcoute() override;
  void SetAdresseEcoute(const String& AAdresseEcoute) override;
  uint8_t GetAdministrable() override;
  void SetAdministrable(uint8_t AAdministrable) override;

 private:
  void Ecrire();

  IPtr<IPersistanceParametresApplicatif> FPersistance;
  uint8_t FAdministrable = 0;
  bool FSecurise = false;
  uint16_t FPortTcp = 0;
  String FRacineUrl;
  String FAdresseEcoute = kAdresseEcouteParDefaut;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
