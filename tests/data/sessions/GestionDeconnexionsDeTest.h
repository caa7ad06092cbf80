// A disconnection watcher for the data tests: it keeps the client
// identifiers it watches per interlocutor and the texts it was given, and
// tells its subscribers when a test reports an interlocutor gone
// (SignalerDeconnexion). The transport's watcher is comm/interlocuteurs/GestionDeconnexions.
#pragma once

#include <algorithm>
#include <vector>

#include "data/sessions/I_GestionDeconnexions.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql::tests {

class TGestionDeconnexionsDeTest : public TImplemente<TObjetInterfacable, IGestionDeconnexions> {
 public:
  struct TSurveillance {
    TGUID IdImage;
    IPtr<IInterlocuteur> Interlocuteur;
  };

  TGestionDeconnexionsDeTest()
      : TImplemente(true), FInvocateur(TInvocateurMultiple::CreerInvocateur<IAbonneDeconnexions>(geiAbandonner)) {}

  void SurveillerClient(const TGUID& AIdClient, const IPtr<IInterlocuteur>& AInterlocuteur,
                        const String& AContexte) override {
    FRaisons.push_back(AContexte);
    FSurveillances.push_back({AIdClient, AInterlocuteur});
  }
  void ArreterSurveillanceClient(const TGUID& AIdClient, const TGUID& AIdInterlocuteur,
                                 const String& AContexte) override {
    FRaisons.push_back(AContexte);
    const auto trouvee = std::find_if(FSurveillances.begin(), FSurveillances.end(), [&](const TSurveillance& s) {
      return s.IdImage == AIdClient && s.Interlocuteur && s.Interlocuteur->GetIdentifiant() == AIdInterlocuteur;
    });
    if (trouvee != FSurveillances.end()) FSurveillances.erase(trouvee);
  }
  void SurveillerServeur(const IPtr<IInterlocuteur>&, const String& AContexte) override {
    FRaisons.push_back(AContexte);
  }
  void ArreterSurveillanceServeur(const IPtr<IInterlocuteur>&, const String& AContexte) override {
    FRaisons.push_back(AContexte);
  }
  IPtr<IInvocateurMultipleInterface> GetAbonnes() override { return FInvocateur; }
  void Vider() override { FSurveillances.clear(); }

  // AInterlocuteur is gone: each identifier watched on it is forgotten and
  // told to the subscribers, as a server's or a client's.
  void SignalerDeconnexion(const IPtr<IInterlocuteur>& AInterlocuteur, bool AServeur) {
    std::vector<TGUID> images;
    std::erase_if(FSurveillances, [&](const TSurveillance& s) {
      if (s.Interlocuteur != AInterlocuteur) return false;
      images.push_back(s.IdImage);
      return true;
    });
    const IPtr<IAbonneDeconnexions> abonnes = FInvocateur->InvocateurDe<IAbonneDeconnexions>();
    for (const TGUID& image : images) {
      if (AServeur)
        abonnes->SurSuppressionIdentifiantImageServeur(image);
      else
        abonnes->SurSuppressionIdentifiantImageClient(image, AInterlocuteur);
    }
  }

  const std::vector<TSurveillance>& Surveillances() const { return FSurveillances; }
  // Every text given, in order.
  const std::vector<String>& Raisons() const { return FRaisons; }

 private:
  IPtr<IInvocateurMultipleInterface> FInvocateur;
  std::vector<TSurveillance> FSurveillances;
  std::vector<String> FRaisons;
};

}  // namespace ql::tests
