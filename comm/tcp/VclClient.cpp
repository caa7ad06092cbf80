/*
 * Handles the events of a TCP client endpoint and can pair it with a server endpoint to form a
 * relay. The transport's callbacks lead to the handlers here: an order for the direct connection
 * is handled locally, and one for another identifier goes to the matching client of the partner
 * server. That routing needs the upstream identifier, which is stored in the partner's client
 * record when it is assigned. The two endpoints point at each other without ownership, so both
 * pointers are set and cleared together.
 */
#include "comm/tcp/VclClient.h"

#include <utility>

#include "comm/tcp/EnvoiHost.h"
#include "framework/systeme/InformationsSysteme.h"
#include "framework/systeme/LigneDeCommande.h"

namespace ql {

TQLClient::TQLClient(IPtr<IInformationApplication> AInformation, IPtr<IIdentificateurPoste> AIdentificateurPoste,
                     IPtr<IGestionIncompatibiliteAvecVieuxServeur> AGestionVieuxServeur)
    : TQLClientServeur(std::move(AInformation), std::make_unique<TCommunicationTcpClient>()),
      FIdentificateurPoste(std::move(AIdentificateurPoste)),
      FGestionVieuxServeur(std::move(AGestionVieuxServeur)) {
  TQLClient::LierEvenements();
}

// Unpairing here keeps the partner server from holding a pointer to a destroyed client.
TQLClient::~TQLClient() {
  if (FPartenaireRelais != nullptr) RompreRelais(*FPartenaireRelais);
}

// Clears the client's pointer first, since it is reached through the server's own. An unpaired
// server is left unchanged.
void RompreRelais(TQLServeur& AServeur) {
  if (AServeur.FPartenaireRelais != nullptr) AServeur.FPartenaireRelais->FPartenaireRelais = nullptr;
  AServeur.FPartenaireRelais = nullptr;
}

// Earlier pairs are undone on both sides first: with S1-C1 and S2-C2, pairing S1 with C2 leaves C1
// and S2 without a partner.
void FormerPaireRelais(TQLServeur& AServeur, TQLClient& AClient) {
  RompreRelais(AServeur);
  if (AClient.FPartenaireRelais != nullptr) RompreRelais(*AClient.FPartenaireRelais);
  AServeur.FPartenaireRelais = &AClient;
  AClient.FPartenaireRelais = &AServeur;
}

void TQLClient::LierEvenements() {
  TQLClientServeur::LierEvenements();
  TCommunicationTcpClient& c = Client();
  c.FSurAffectationIdentConnexion = [this](TypeIdentConnexion ALocal, TypeIdentConnexion AIdent) {
    SurAffectationIdentConnexion(ALocal, AIdent);
  };
  c.FOnRemplirInfosHostClient = [this](TCommunicationTcp&, TypeIdentConnexion, TEnvoiHostClient& AHost) {
    RemplirHostClient(AHost);
  };
  c.FOnReceptionHostServeur = [this](TypeIdentConnexion, const platform::TAdresseSocket&,
                                     const TEnvoiHostServeurMinimal& AHost) { return SurReceptionHostServeur(AHost); };
  c.FExecuterOrdreReseau = [this](TCommunicationTcp& AEmetteur, const platform::TAdresseSocket&,
                                  TypeIdentConnexion AIdent, std::vector<uint8_t>& ADonnees) {
    ExecuterOrdreReseau(AEmetteur, AIdent, ADonnees);
  };
}

void TQLClient::FermerCanal(int32_t AIdent, const String& ARaison, int32_t AGravite) {
  TQLClientServeur::FermerCanal(AIdent, ARaison, AGravite);
  // Closing a channel deactivates the whole client, whatever the identifier.
  SetActif(false);
}

bool TQLClient::GererOrdreReseau(TCommunicationTcp& AEmetteur, TypeIdentConnexion AIdent,
                                 std::vector<uint8_t>& ADonnees) {
  try {
    return TQLClientServeur::GererOrdreReseau(AEmetteur, AIdent, ADonnees);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    if (!ExigeArretCommunication(e)) throw;
    SetActif(false);
    // The order counts as handled once the client has been deactivated.
    return true;
  }
}

void TQLClient::ExecuterOrdreReseau(TCommunicationTcp& AEmetteur, TypeIdentConnexion AIdent,
                                    std::vector<uint8_t>& ADonnees) {
  const TypeIdentConnexion direct = Client().IdentConnexionDirecte();
  // While no direct identifier is known, every order is handled locally. With direct 12, an order
  // for 12 stays here and one for 40 goes on to the relay branch.
  if (direct == 0 || AIdent == direct) {
    GererOrdreReseau(AEmetteur, AIdent, ADonnees);
    return;
  }
  // 0 names no upstream identity: no record of the partner is meant.
  if (AIdent == 0 || FPartenaireRelais == nullptr || !FPartenaireRelais->EstActif()) return;
  uint32_t numero = 0;
  TypeClientIP* client = nullptr;
  TCommunicationTcpServeur& aval = FPartenaireRelais->Serveur();
  // The order goes out under the partner's own identifier for that client, not the upstream
  // AIdent.
  if (aval.TrouverClientConnecteAuRelais(AIdent, numero, client))
    aval.EnvoyerOrdreReseau(client->IdentConnexion, ADonnees);
}

// AIdentLocal is the partner server's identifier for its client, AIdent the one assigned upstream;
// the record then ties both together.
void TQLClient::SurAffectationIdentConnexion(TypeIdentConnexion AIdentLocal, TypeIdentConnexion AIdent) {
  if (AIdentLocal == 0 || FPartenaireRelais == nullptr) return;
  TCommunicationTcpServeur& aval = FPartenaireRelais->Serveur();
  uint32_t numero = 0;
  TypeClientIP* client = nullptr;
  if (!aval.TrouverClientConnecteDIdent(AIdentLocal, numero, client)) return;
  client->IdentConnexionServeur = AIdent;
  // A record without a socket cannot become ready, so it is reported as disconnected instead.
  if (client->SocketClient)
    client->ConnexionPrete = true;
  else
    aval.ClientNumeroDeconnecte(numero);
}

// Translates an upstream identifier into the partner's own; 0 means no partner or no match.
TypeIdentConnexion TQLClient::IdentRelais(TypeIdentConnexion AIdent) {
  if (AIdent == 0 || FPartenaireRelais == nullptr) return 0;
  uint32_t numero = 0;
  TypeClientIP* client = nullptr;
  return FPartenaireRelais->Serveur().TrouverClientConnecteAuRelais(AIdent, numero, client) ? client->IdentConnexion
                                                                                           : 0;
}

void TQLClient::RemplirHostClient(TEnvoiHostClient& AHost) {
  // Replaces the whole option set, so it must come before the after-sales option is added below.
  if (FOptionsHostClient) AHost.FOptions = FOptionsHostClient();
  if (FInformation) {
    AHost.FVersion = FInformation->GetVersion();
    AHost.FStrVersion = AHost.FVersion.EnChaine();
    AHost.FPaysDeDistribution = FInformation->Pays();
  }
  AHost.FVersionWindows = DescriptionOS();
  AHost.FNomUtilisateur = NomUtilisateur();
  AHost.FIdPoste = FIdentificateurPoste ? FIdentificateurPoste->IdentifiantPoste() : String(u"{}");
  // The program runs for after-sales service.
  if (TLigneDeCommande::ParametrePresent(kParametreSAV)) AHost.FOptions.Inclure(OL_AccesParTokenSAV);
}

bool TQLClient::SurReceptionHostServeur(const TEnvoiHostServeurMinimal& AHost) {
  // The minimum version applies to these two product kinds only; a version equal to the minimum
  // passes.
  if (AHost.FGenreProduit != PQL_Reserve1 && AHost.FGenreProduit != PQL_KX) return true;
  if (TypeVersion::Comparer(AHost.FVersion, VersionMinimaleServeur()) >= 0) return true;
  // The client is deactivated before the incompatibility handler runs, and the answer is still
  // true.
  SetActif(false);
  if (FGestionVieuxServeur) FGestionVieuxServeur->TraiterServeurIncompatible(AHost);
  return true;
}

}  // namespace ql
