// Connectors: a communication service as the interlocutor layer sees it. The
// connector registers its service with the idle-time application services
// and forwards every operation to it; the attach-point connector replaces
// the service when the attach point changes.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/transport/ServiceCommunication.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"

namespace ql {

struct IConnecteurServiceCommunication : virtual IConnecteurInterlocuteur {
  static constexpr TGUID IID = QL_GUID("{01BD6297-559D-40E2-811B-0357FB8630AD}");

  // The exchange format: 17, or 3 for older peers.
  virtual int32_t GetVersion() = 0;
  virtual IPtr<IInvocateurMultipleInterface> GetAbonnes() = 0;
  virtual IPtr<IInvocateurMultipleInterface> GetAbonnesDemandesDifferees() = 0;
  virtual void Demarrer() = 0;
  virtual void DemanderEnvoiDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees, int32_t AIdEchange) = 0;
  virtual void SignalerDemandeDifferee(uint8_t AGenre) = 0;
  virtual void DemanderFermetureCanal(uint64_t ACanal, const String& ARaison, int32_t AGravite) = 0;
};

struct IConnecteurPointDAttache : virtual IConnecteurServiceCommunication {
  static constexpr TGUID IID = QL_GUID("{1061472C-A1DA-45E9-9699-23CB9FC4CED7}");

  virtual IPtr<IPointDAttacheCanauxCommunication> GetPointDAttache() = 0;
  // Replaces the service by one over APointDAttache (none without).
  virtual void SetPointDAttache(const IPtr<IPointDAttacheCanauxCommunication>& APointDAttache) = 0;
};

class TConnecteurServiceCommunication
    : public TImplemente<TObjetInterfacable, IConnecteurServiceCommunication> {
  QL_CLASSE(TConnecteurServiceCommunication, TObjetInterfacable)

 public:
  TConnecteurServiceCommunication(IPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs, int32_t AVersion);
  // Installs no service: the current one is stopped and unregistered.
  ~TConnecteurServiceCommunication() override;

  // Without service: inactive, and the operations do nothing.
  bool GetActif() override;
  void SetActif(bool AActif) override;
  IPtr<IFabriqueInvocateursInterlocuteurs> GetFabriqueInvocateurs() override { return FFabriqueInvocateurs; }
  int32_t GetVersion() override { return FVersion; }
  IPtr<IInvocateurMultipleInterface> GetAbonnes() override;
  IPtr<IInvocateurMultipleInterface> GetAbonnesDemandesDifferees() override;
  void Demarrer() override;
  void DemanderEnvoiDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees, int32_t AIdEchange) override;
  void SignalerDemandeDifferee(uint8_t AGenre) override;
  void DemanderFermetureCanal(uint64_t ACanal, const String& ARaison, int32_t AGravite) override;

  const IPtr<IServiceCommunication>& GetService() const { return FService; }

 protected:
  // Stops and unregisters the current service, then registers AService at
  // idle time without activating it. Nothing when it is the same.
  void InstallerService(const IPtr<IServiceCommunication>& AService);

 private:
  IPtr<IFabriqueInvocateursInterlocuteurs> FFabriqueInvocateurs;
  IPtr<IServiceCommunication> FService;
  int32_t FVersion;
};

class TConnecteurPointDAttache final : public TImplemente<TConnecteurServiceCommunication, IConnecteurPointDAttache> {
  QL_CLASSE(TConnecteurPointDAttache, TConnecteurServiceCommunication)

 public:
  // AHorloge: the clock of the services' stop deadline (nil: the system's).
  TConnecteurPointDAttache(const IPtr<IPointDAttacheCanauxCommunication>& APointDAttache, IPtr<IAttente> AAttente,
                           IPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs, int32_t AVersion,
                           IPtr<IHorlogeTicks> AHorloge = nullptr);

  IPtr<IPointDAttacheCanauxCommunication> GetPointDAttache() override { return FPointDAttache; }
  void SetPointDAttache(const IPtr<IPointDAttacheCanauxCommunication>& APointDAttache) override;

 private:
  IPtr<IAttente> FAttente;
  IPtr<IHorlogeTicks> FHorloge;
  IPtr<IPointDAttacheCanauxCommunication> FPointDAttache;
};

}  // namespace ql
