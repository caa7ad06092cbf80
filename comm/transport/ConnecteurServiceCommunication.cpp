/*
 * Puts a replaceable communication service behind one stable object. Calls on the connector go
 * straight to the service it currently holds, or have no effect when there is none. Changing the
 * service passes through InstallerService, which retires the old one before registering the new.
 * The attach-point variant builds a fresh service for each attach point it is given and installs
 * it the same way.
 */
#include "comm/transport/ConnecteurServiceCommunication.h"

#include <utility>

namespace ql {

TConnecteurServiceCommunication::TConnecteurServiceCommunication(
    IPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs, int32_t AVersion)
    : TImplemente(true), FFabriqueInvocateurs(std::move(AFabriqueInvocateurs)), FVersion(AVersion) {}

TConnecteurServiceCommunication::~TConnecteurServiceCommunication() {
  // InstallerService can raise while stopping the service, and an exception leaving a destructor
  // would end the program.
  try {
    InstallerService(nullptr);
  } catch (...) {
    // A subscriber failing while the service stops must not stop the release.
  }
}

void TConnecteurServiceCommunication::InstallerService(const IPtr<IServiceCommunication>& AService) {
  if (AService.Get() == FService.Get()) return;
  // The field is emptied before the old service is stopped, so a subscriber that calls the
  // connector back during the stop finds no service; the local reference keeps the old one alive
  // until it is unregistered.
  if (const IPtr<IServiceCommunication> ancien = std::exchange(FService, nullptr)) {
    while (ancien->GetActif()) ancien->SetActif(false);
    TServicesApplication::Enlever(ancien);
  }
  FService = AService;
  if (FService) TServicesApplication::Ajouter(FService, dsiIdle, psiIndifferent, false);
}

// Asks for the communication's state, not the GetActif that InstallerService polls.
bool TConnecteurServiceCommunication::GetActif() { return FService && FService->GetActifCommunication(); }

void TConnecteurServiceCommunication::SetActif(bool AActif) {
  if (FService) FService->SetActifCommunication(AActif);
}

IPtr<IInvocateurMultipleInterface> TConnecteurServiceCommunication::GetAbonnes() {
  return FService ? FService->GetAbonnes() : nullptr;
}

IPtr<IInvocateurMultipleInterface> TConnecteurServiceCommunication::GetAbonnesDemandesDifferees() {
  return FService ? FService->GetAbonnesDemandesDifferees() : nullptr;
}

void TConnecteurServiceCommunication::Demarrer() {
  if (FService) FService->Demarrer();
}

void TConnecteurServiceCommunication::DemanderEnvoiDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees,
                                                           int32_t AIdEchange) {
  // Without a service the bytes are dropped, and the caller's array still comes back empty.
  if (FService)
    FService->DemanderEnvoiDonnees(ACanal, ADonnees, AIdEchange);
  else
    ADonnees.clear();
}

void TConnecteurServiceCommunication::SignalerDemandeDifferee(uint8_t AGenre) {
  if (FService) FService->SignalerDemandeDifferee(AGenre);
}

void TConnecteurServiceCommunication::DemanderFermetureCanal(uint64_t ACanal, const String& ARaison,
                                                             int32_t AGravite) {
  if (FService) FService->DemanderFermetureCanal(ACanal, ARaison, AGravite);
}

TConnecteurPointDAttache::TConnecteurPointDAttache(const IPtr<IPointDAttacheCanauxCommunication>& APointDAttache,
                                                   IPtr<IAttente> AAttente,
                                                   IPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs,
                                                   int32_t AVersion, IPtr<IHorlogeTicks> AHorloge)
    : TImplemente(std::move(AFabriqueInvocateurs), AVersion),
      FAttente(std::move(AAttente)),
      FHorloge(std::move(AHorloge)) {
  // Runs last because building the service reads FAttente and FHorloge, which must already be set.
  SetPointDAttache(APointDAttache);
}

void TConnecteurPointDAttache::SetPointDAttache(const IPtr<IPointDAttacheCanauxCommunication>& APointDAttache) {
  FPointDAttache = APointDAttache;
  // A non-null attach point gets a new service even when it is the one already set, so setting it
  // again restarts from an inactive service.
  if (FPointDAttache)
    InstallerService(Creer<TServiceCommPointDAttache>(FPointDAttache, FAttente, true, FHorloge));
  else
    InstallerService(nullptr);
}

}  // namespace ql
