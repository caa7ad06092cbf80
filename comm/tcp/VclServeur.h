// The TCP server's side of the network communicants: TQLServeur over a
// TCommunicationTcpServeur, TQLServeurLicences the controller's, and the
// message the server announces on the local network, which the UDP
// announcement sends back to every discovery datagram (wrapped by
// EncapsulerAvecCrc).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "comm/tcp/I_Serveur.h"
#include "comm/tcp/VclClientServeur.h"
#include "framework/configuration/I_AdminJournalEvenement.h"

namespace ql {

QL_RESOURCESTRING(VclServeur_RS_GestionExceptionArretServeur, u"GestionExceptionArretServeur : %s")

class TQLClient;

// A server may be paired with a client into a relay (FormerPaireRelais,
// comm/tcp/VclClient.h): network orders the server does not handle go upstream
// through the client, and the answers come back to the connection they are
// for.
class TQLServeur : public TImplemente<TQLClientServeur, IServeur> {
 public:
  TQLServeur(IPtr<IInformationApplication> AInformation, uint16_t APort,
             IPtr<ICustomJournal> AJournalDeconnexionClientsMorts, IPtr<IAdminJournalEvenement> AJournalEvenements,
             std::shared_ptr<const TRefFiltreSocketsTcp> ARefFiltreSockets);
  // Unpairs the relay and stops the endpoint's events from reaching it.
  ~TQLServeur() override;

  TQLClient* PartenaireRelais() const { return FPartenaireRelais; }

  // The listening port (the one the system gave for port 0 while active).
  uint16_t GetPort() override;
  void SetPort(uint16_t APort) override { Serveur().SetPortLocal(APort); }
  uint16_t GetPortLocal() override { return Serveur().PortLocal(); }
  void SetPortLocal(uint16_t APort) override { Serveur().SetPortLocal(APort); }
  String GetAdresseLocale() override { return Serveur().AdresseLocal(); }
  void SetAdresseLocale(StringView AAdresse) override { Serveur().SetAdresseLocal(AAdresse); }
  void SetNomApplication(StringView ANom) override { Serveur().FNomApplication = String(ANom); }
  bool GetDeconnecterClientsMorts() override { return Serveur().DeconnecterClientsMorts(); }
  void SetDeconnecterClientsMorts(bool AValeur) override { Serveur().SetDeconnecterClientsMorts(AValeur); }
  void RemettreAZeroPorts() override { Serveur().SetPortLocal(0); }
  using TQLClientServeur::Activer;
  void Activer(bool) override { Activer(); }
  void Desactiver() override { TQLClientServeur::Desactiver(); }
  void SetTraceFormatEchanges(std::unique_ptr<TTraceSimple> ATrace) {
    Serveur().SetTraceFormatEchanges(std::move(ATrace));
  }
  std::vector<uint8_t> GetMessageSignalement() override;
  // Closes the connection of the identifier.
  void FermerCanal(int32_t AIdent, const String& ARaison, int32_t AGravite) override;

  TCommunicationTcpServeur& Serveur() { return static_cast<TCommunicationTcpServeur&>(*FCommunication); }

 protected:
  void LierEvenements() override;
  bool GererOrdreReseau(TCommunicationTcp& AEmetteur, TypeIdentConnexion AIdent,
                        std::vector<uint8_t>& ADonnees) override;
  // The upstream identifier of the connection's record.
  TypeIdentConnexion IdentRelais(TypeIdentConnexion AIdent) override;
  // An order this server does not handle goes upstream through the relay
  // partner, on the connection's upstream identifier (the partner's own
  // connection without one).
  virtual void ExecuterOrdreReseau(TCommunicationTcp& AEmetteur, TypeIdentConnexion AIdent,
                                   std::vector<uint8_t>& ADonnees);
  // A connection known upstream went: the relay partner tells the upstream
  // server, unless this is the controller's server.
  void SurSuppressionInfosDistant(TypeIdentConnexion AIdent, TypeIdentConnexion AIdentServeur);
  // A subscriber's exception that asks for it switches the server off, with
  // a journal line naming AContexte.
  void GestionExceptionArretServeur(const std::exception& AException, StringView AContexte);

  IPtr<IAdminJournalEvenement> FJournalEvenements;

 private:
  friend void FormerPaireRelais(TQLServeur& AServeur, TQLClient& AClient);
  friend void RompreRelais(TQLServeur& AServeur);
  // Not owned: the pair unlinks itself when either side goes.
  TQLClient* FPartenaireRelais = nullptr;
};

// The controller's TCP server: it identifies each connection as it becomes
// ready.
class TQLServeurLicences : public TQLServeur {
 public:
  TQLServeurLicences(IPtr<IInformationApplication> AInformation, uint16_t APort,
                     IPtr<ICustomJournal> AJournalDeconnexionClientsMorts,
                     IPtr<IAdminJournalEvenement> AJournalEvenements,
                     std::shared_ptr<const TRefFiltreSocketsTcp> ARefFiltreSockets);

 protected:
  void SurCommunicationPrete(TypeIdentConnexion ALocal, TypeIdentConnexion ADirect, int32_t AServeurDonnees,
                             int32_t AControleur) override;
};

// The announcement message of a server listening on TCP port APortTcp, as
// UTF-8 bytes: an XML "Root" naming the product and application kinds, the
// process kind, the version's first three numbers and its text, the
// distribution country (all from AInformation), this machine's DNS name and
// the port. Lines end with CR LF, none after the closing tag. Raises as
// GetNomDNSPoste when the host name cannot be read.
std::vector<uint8_t> GetMessageSignalement(IInformationApplication& AInformation, uint16_t APortTcp);

}  // namespace ql
