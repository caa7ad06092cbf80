// The notification command "NO": a notification, or the answer to a pending
// call, addressed to some interlocutors and carried to the processes that
// share a base through its item "NOTIFICATIONS". Replayed where it arrives,
// it calls the subscribed implementations or completes the pending call.
#pragma once

#include <cstdint>
#include <vector>

#include "data/netdonnees/CommandeModification.h"
#include "framework/base/GUID.h"

namespace ql {

struct IInterlocuteur;

struct ICommandeNotification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0E7C4B93-D25A-4F18-A6E3-8B19C5F2D076}");
};

class TCommandeNotification : public TImplemente<TCommandeModification, ICommandeNotification> {
  QL_CLASSE(TCommandeNotification, TCommandeModification)

 public:
  // A notification to invoke.
  static constexpr int32_t kDrapeauNotification = 0x10;
  // An answer to a pending call.
  static constexpr int32_t kDrapeauReponse = 0x100000;

  explicit TCommandeNotification(bool ALibererALaDerniereReference) : TImplemente(ALibererALaDerniereReference) {}
  // Broadcast only.
  TCommandeNotification(TCustomNetDonnee* ANetDonnee, const TGUID& AService, int32_t AIndiceMethode,
                        std::vector<uint8_t> AParametres, std::vector<uint8_t> ADonneesAnnexes, int32_t AFlags,
                        std::vector<TGUID> ADestinataires, int32_t ANumeroAppel);

  const TGUID& GetService() const { return FService; }
  int32_t GetIndiceMethode() const { return FIndiceMethode; }
  const std::vector<uint8_t>& GetParametres() const { return FParametres; }
  const std::vector<uint8_t>& GetDonneesAnnexes() const { return FDonneesAnnexes; }
  int32_t GetFlags() const { return FFlags; }
  const std::vector<TGUID>& GetDestinataires() const { return FDestinataires; }
  int32_t GetNumeroAppel() const { return FNumeroAppel; }

  static IPtr<IMetaInfo> GetMetaInfoAlias();
  void EcrireCommande(IFormatter& AFormateur) override;
  void LireCommande(IFormatter& AFormateur) override;

  // Nothing unless AContexte's interlocutor is a recipient. A notification
  // calls the subscribed implementations (a service without proxy here is
  // dropped; any other exception passes); an answer completes the pending
  // call of its number; any other flags do nothing.
  void AppliquerNotification(IInterlocuteur& AContexte);

 private:
  TGUID FService{};
  int32_t FIndiceMethode = 0;
  std::vector<uint8_t> FParametres;
  std::vector<uint8_t> FDonneesAnnexes;
  int32_t FFlags = 0;
  std::vector<TGUID> FDestinataires;
  int32_t FNumeroAppel = 0;
};

}  // namespace ql
