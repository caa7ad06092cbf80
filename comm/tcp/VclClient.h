// The TCP client's side of the network communicants: TQLClient over a
// TCommunicationTcpClient, the end consoles and applications use to reach a
// server across the network.
#pragma once

#include <cstdint>
#include <functional>

#include "comm/tcp/CommunicationTcpClient.h"
#include "comm/tcp/I_GestionIncompatibiliteAvecVieuxServeur.h"
#include "comm/tcp/I_IdentificateurPoste.h"
#include "comm/tcp/VclClientServeur.h"
#include "comm/tcp/VclServeur.h"

namespace ql {

class TQLClient : public TQLClientServeur {
 public:
  // The owner's options put into the host record the client sends.
  using TOptionsHostClient = std::function<TypeOptionsLancement()>;

  // Both services are optional.
  TQLClient(IPtr<IInformationApplication> AInformation, IPtr<IIdentificateurPoste> AIdentificateurPoste = nullptr,
            IPtr<IGestionIncompatibiliteAvecVieuxServeur> AGestionVieuxServeur = nullptr);

  bool EstClient() override { return true; }
  // Reports the reason as the base does, then switches the client off: its
  // one connection is the channel.
  void FermerCanal(int32_t AIdent, const String& ARaison, int32_t AGravite) override;

  // Unpairs the relay.
  ~TQLClient() override;

  TCommunicationTcpClient& Client() { return static_cast<TCommunicationTcpClient&>(*FCommunication); }
  TQLServeur* PartenaireRelais() const { return FPartenaireRelais; }

  TOptionsHostClient FOptionsHostClient;

  // The oldest server version of products 1 and 4 this client talks to.
  static TypeVersion VersionMinimaleServeur() { return TypeVersion::Create({2025}); }

 protected:
  void LierEvenements() override;
  bool GererOrdreReseau(TCommunicationTcp& AEmetteur, TypeIdentConnexion AIdent,
                        std::vector<uint8_t>& ADonnees) override;
  // Orders for its own connection are handled here; those for another
  // identifier are answers the relay partner's connection of that upstream
  // identifier receives.
  virtual void ExecuterOrdreReseau(TCommunicationTcp& AEmetteur, TypeIdentConnexion AIdent,
                                   std::vector<uint8_t>& ADonnees);
  // The upstream server gave AIdent to the relay partner's connection
  // AIdentLocal: the partner's record keeps it; a record without a socket
  // (its peer gone) is then removed.
  virtual void SurAffectationIdentConnexion(TypeIdentConnexion AIdentLocal, TypeIdentConnexion AIdent);
  // The relay partner's connection whose upstream identifier is AIdent.
  TypeIdentConnexion IdentRelais(TypeIdentConnexion AIdent) override;
  void RemplirHostClient(TEnvoiHostClient& AHost);
  bool SurReceptionHostServeur(const TEnvoiHostServeurMinimal& AHost);

  IPtr<IIdentificateurPoste> FIdentificateurPoste;
  IPtr<IGestionIncompatibiliteAvecVieuxServeur> FGestionVieuxServeur;

 private:
  friend void FormerPaireRelais(TQLServeur& AServeur, TQLClient& AClient);
  friend void RompreRelais(TQLServeur& AServeur);
  TQLServeur* FPartenaireRelais = nullptr;
};

// Pairs a server and a client into a relay, each ending a pair it was in.
// Nothing in the system forms one; whoever does keeps both alive while they
// serve (either going ends the pair).
void FormerPaireRelais(TQLServeur& AServeur, TQLClient& AClient);
// Ends the server's pair, if any.
void RompreRelais(TQLServeur& AServeur);

}  // namespace ql
