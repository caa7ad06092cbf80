// The controller's service of the TCP server's security settings: each
// operation is carried out by the TCP blacklisting.
//
//   CreerService<TServiceSecuriteServeurTCP>(liste, fournisseurSession, blacklistage, journal);
//
// Every operation but GetNiveauSecurite needs the server administration
// capability (the connected workstations and the settings are not for any
// session); the level alone may be read by any caller. The rights are
// declared beside the interface and checked by the serving list. Unblocking the
// suspended addresses is written to the operations journal. Offered to
// every kind of client. Main thread only, as the blacklisting.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/blacklistage/I_BlackListageServeurTCP.h"
#include "controller/servicesdistants/I_ServiceSecuriteServeurTCP.h"
#include "framework/base/ChaineRessource.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(ServiceSecuriteServeurTCP_RS_DeblocageIPSuspendues, u"Déblocage des IP suspendues")
QL_RESOURCESTRING(ServiceSecuriteServeurTCP_RS_EchecDeblocageIPSuspendues_S,
                  u"Echec lors du déblocage des IP suspendues (%s)")
QL_RESOURCESTRING(ServiceSecuriteServeurTCP_RS_BlacklistageAbsent,
                  u"La sécurité du serveur TCP n'est pas disponible.")

class TServiceSecuriteServeurTCP : public TImplemente<TServiceInvocableAvecSession, IServiceSecuriteServeurTCP> {
  QL_CLASSE(TServiceSecuriteServeurTCP, TServiceInvocableAvecSession)

 public:
  // ABlacklistage may be nil: every operation but EffacerBlackList then
  // raises "La sécurité du serveur TCP n'est pas disponible.". AJournal is
  // the operations journal (nil: none).
  TServiceSecuriteServeurTCP(TListeProxiesServicesInvocables* AListeProxies,
                             IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                             IPtr<IBlackListageServeurTCP> ABlacklistage, IPtr<IAdminJournalEvenement> AJournal);

  bool GetModePasDeBlackListage() override;
  bool GetModeBlackListageMachine() override;
  TArrayIPsPosteConnecte GetListePostesConnectes() override;
  std::vector<TDateTime> GetDatesSaturation() override;
  int32_t GetNiveauSecurite() override;
  void GetParametres(int32_t& ANiveauSecurite, bool& AFiltrageDesApplications, bool& AGererParInterdiction,
                     TypeParametreInterdictionApplication& AInterdictionApplication,
                     TypeBlocsIpBlacklistage& ABlocsIpBlacklistage) override;
  void SetModePasDeBlackListage(bool AValeur) override;
  void SetModeBlackListageMachine(bool AValeur) override;
  void SetNiveauSecurite(int32_t ANiveauSecurite) override;
  void SetOptionsSecurite(bool AFiltrageDesApplications, bool AGererParInterdiction) override;
  void SetInterdictionApplication(const TypeParametreInterdictionApplication& AInterdictionApplication) override;
  void SetBlocsIpBlacklistage(const TypeBlocsIpBlacklistage& ABlocsIpBlacklistage) override;
  // Clears the blacklist (when there is a blacklisting) and journals it,
  // also when it was empty; a failure of either raises "Echec lors du
  // déblocage des IP suspendues (%s)".
  void EffacerBlackList() override;

 protected:
  void DeclarerProxies() override;

 private:
  IBlackListageServeurTCP& Blacklistage() const;

  IPtr<IBlackListageServeurTCP> FBlacklistage;
  IPtr<IAdminJournalEvenement> FJournal;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
