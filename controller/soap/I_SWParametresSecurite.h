// The contract of the SOAP port ParametresSecurite: what an administration
// client reads and changes of the security settings of the controller's TCP
// server (the security level, the filtering of client applications, the
// nine lists of address blocks, the blacklisting modes), the workstations
// it counts and the saturations of its presence limiter, and the release
// of the suspended addresses.
//
// The operations are declared in the port's order, which is also the order
// of its WSDL; the parameter names are the request's element names.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "web/http/soap/TypesSoap.h"

namespace ql {

// The kind of an address list, in the order (and with the ordinals) of the
// TCP server's own TypeParametreSecuriteClientServeur.
QL_ENUMERATION(TypeGenreSecuriteClientServeur, GSCS_AdresseControlee, GSCS_AdressePrivilegiee, GSCS_AdresseInterdite,
               GSCS_AdresseServeur, GSCS_AdresseServeurHttp, GSCS_AdresseRelais, GSCS_AdresseServiceWeb,
               GSCS_AdresseClient, GSCS_AdresseClientEchangeData)

// One workstation the TCP server counts.
class TIPPosteConnecte : public TRemotable {
  QL_CLASSE(TIPPosteConnecte, TRemotable)

 public:
  // IPv4 dotted, IPv6 compressed ("2001:db8::1").
  String IP;
  String IdentifiantMachine;
  bool EnBlackListe = false;
  uint32_t NombreSuspension = 0;
  uint32_t PointBlackList = 0;
  // The instant of its last event.
  TDateHeureSoap DateDernierEvenement;
};
QL_ARTICLE(TIPPosteConnecte, IP, IdentifiantMachine, EnBlackListe, NombreSuspension, PointBlackList,
           DateDernierEvenement)

// One block of one list: "address/prefix length".
class TBlocIpBlackListage : public TRemotable {
  QL_CLASSE(TBlocIpBlackListage, TRemotable)

 public:
  String BlocIp;
  TypeGenreSecuriteClientServeur Genre = GSCS_AdresseControlee;
};
QL_ARTICLE(TBlocIpBlackListage, BlocIp, Genre)

using TBlocsIpBlackListage = std::vector<std::unique_ptr<TBlocIpBlackListage>>;
using TIPPosteConnecteDynArray = std::vector<std::unique_ptr<TIPPosteConnecte>>;
// Date-time numbers: days since 30 December 1899, the fraction being the
// time of day.
using TDoubleDynTableau = std::vector<double>;

// Every setting at once; the blocks kind by kind, in the kinds' order.
class TParametresSecurite : public TRemotable {
  QL_CLASSE(TParametresSecurite, TRemotable)

 public:
  int32_t NiveauSecurite = 0;
  bool FiltrageDesApplications = false;
  bool GererParInterdiction = false;
  uint32_t InterdictionApplication = 0;
  TBlocsIpBlackListage BlocsIpBlackListage;
};
QL_ARTICLE(TParametresSecurite, NiveauSecurite, FiltrageDesApplications, GererParInterdiction,
           InterdictionApplication, BlocsIpBlackListage)

struct ISWParametresSecurite : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3B8E61D2-57A4-4C1F-9E03-A6D24F71C85B}");

  virtual bool GetModePasDeBlackListage() = 0;
  virtual bool GetModeBlackListageMachine() = 0;
  virtual TIPPosteConnecteDynArray GetListePostesConnectes() = 0;
  virtual TDoubleDynTableau GetDatesSaturation() = 0;
  virtual int32_t GetNiveauSecurite() = 0;
  // A new object, freed by the run time once encoded.
  virtual TParametresSecurite* GetParametres() = 0;
  virtual void SetModePasDeBlackListage(bool AValeur) = 0;
  virtual void SetModeBlackListageMachine(bool AValeur) = 0;
  virtual void SetNiveauSecurite(int32_t ANiveauSecurite) = 0;
  virtual void SetOptionsSecurite(bool AFiltrageDesApplications, bool AGererParInterdiction) = 0;
  virtual void SetInterdictionApplication(uint32_t AInterdictionApplication) = 0;
  // Merges the block into its kind's list, with the blocks it overlaps or
  // touches.
  virtual void AjouterBlocIpBlackListage(const String& ABlocIp, TypeGenreSecuriteClientServeur AGenre) = 0;
  // Cuts the block's addresses out of its kind's list.
  virtual void SupprimerBlocIpBlackListage(const String& ABlocIp, TypeGenreSecuriteClientServeur AGenre) = 0;
  // Replaces every list by the blocks given (an empty list clears them all).
  virtual void SetBlocsIpBlackListage(const TBlocsIpBlackListage& ABlocsIpBlackListage) = 0;
  virtual void EffacerBlackList() = 0;
};
QL_SERVICE_INVOCABLE(ISWParametresSecurite, (GetModePasDeBlackListage), (GetModeBlackListageMachine),
                     (GetListePostesConnectes), (GetDatesSaturation), (GetNiveauSecurite), (GetParametres),
                     (SetModePasDeBlackListage, "AValeur"), (SetModeBlackListageMachine, "AValeur"),
                     (SetNiveauSecurite, "ANiveauSecurite"),
                     (SetOptionsSecurite, "AFiltrageDesApplications, AGererParInterdiction"),
                     (SetInterdictionApplication, "AInterdictionApplication"),
                     (AjouterBlocIpBlackListage, "ABlocIp, AGenre"), (SupprimerBlocIpBlackListage, "ABlocIp, AGenre"),
                     (SetBlocsIpBlackListage, "ABlocsIpBlackListage"), (EffacerBlackList))

// The level each operation needs (controller/servicesdistants/droits/NiveauAccesControleur.h); an operation missing
// here is refused.
QL_DROITS_SERVICE_INVOCABLE(ISWParametresSecurite,
    (GetModePasDeBlackListage, DroitNiveau(nasSuperAdministrateur)),
    (GetModeBlackListageMachine, DroitNiveau(nasSuperAdministrateur)),
    (GetListePostesConnectes, DroitNiveau(nasSuperAdministrateur)),
    (GetDatesSaturation, DroitNiveau(nasSuperAdministrateur)),
    (GetNiveauSecurite, DroitNiveau(nasSuperAdministrateur)),
    (GetParametres, DroitNiveau(nasSuperAdministrateur)),
    (SetModePasDeBlackListage, DroitNiveau(nasSuperAdministrateur)),
    (SetModeBlackListageMachine, DroitNiveau(nasSuperAdministrateur)),
    (SetNiveauSecurite, DroitNiveau(nasSuperAdministrateur)),
    (SetOptionsSecurite, DroitNiveau(nasSuperAdministrateur)),
    (SetInterdictionApplication, DroitNiveau(nasSuperAdministrateur)),
    (AjouterBlocIpBlackListage, DroitNiveau(nasSuperAdministrateur)),
    (SupprimerBlocIpBlackListage, DroitNiveau(nasSuperAdministrateur)),
    (SetBlocsIpBlackListage, DroitNiveau(nasSuperAdministrateur)),
    (EffacerBlackList, DroitNiveau(nasSuperAdministrateur)))

}  // namespace ql
