// The TCP client's side of the network communicants: TQLClient over a
// TCommunicationTcpClient, the end consoles and applications use to reach a
// server across the network.
#pragma once

#include <cstdint>
#include <functional>

#include "comm/CommunicationTcpClient.h"
#include "comm/I_GestionIncompatibiliteAvecVieuxServeur.h"
#include "comm/I_IdentificateurPoste.h"
#include "comm/VclClientServeur.h"

namespace ql {

class TQLClient : public TQLClientServeur {
 public:
  // The owner's options put into the host record the client sends.
  using TOptionsHostClient = std::function<int32_t()>;

  // Both services are optional.
  TQLClient(IPtr<IInformationApplication> AInformation, IPtr<IIdentificateurPoste> AIdentificateurPoste = nullptr,
            IPtr<IGestionIncompatibiliteAvecVieuxServeur> AGestionVieuxServeur = nullptr);

  bool EstClient() override { return true; }
  // Reports the reason as the base does, then switches the client off: its
  // one connection is the channel.
  void FermerCanal(int32_t AIdent, const String& ARaison, int32_t AGravite) override;

  TCommunicationTcpClient& Client() { return static_cast<TCommunicationTcpClient&>(*FCommunication); }

  TOptionsHostClient FOptionsHostClient;

  // The oldest server version of products 1 and 4 this client talks to.
  static TypeVersion VersionMinimaleServeur() { return TypeVersion::Create({2025}); }

 protected:
  void LierEvenements() override;
  bool GererOrdreReseau(TCommunicationTcp& AEmetteur, TypeIdentConnexion AIdent,
                        std::vector<uint8_t>& ADonnees) override;
  virtual void ExecuterOrdreReseau(TCommunicationTcp& AEmetteur, TypeIdentConnexion AIdent,
                                   std::vector<uint8_t>& ADonnees);
  virtual void SurAffectationIdentConnexion(TypeIdentConnexion AIdentLocal, TypeIdentConnexion AIdent);
  void RemplirHostClient(TEnvoiHostClient& AHost);
  bool SurReceptionHostServeur(const TEnvoiHostServeurMinimal& AHost);

  IPtr<IIdentificateurPoste> FIdentificateurPoste;
  IPtr<IGestionIncompatibiliteAvecVieuxServeur> FGestionVieuxServeur;
};

}  // namespace ql
