// The product application of the end-to-end suite's login roles: the
// controller's own TCP client, a heavy client of the controller's version
// connecting to 127.0.0.1 at a port, telling the controller's TCP security
// its kind and version, its workstation and the workstation's user. A new
// user's channel has no key until its login.
//
//   test::TApplicationProduitDeTest application(port, versionControleur, u"poste-saml");
//   if (const IPtr<IInterlocuteur> controleur = application.AttendreControleur()) ...
//   application.Client().Interlocuteur->IntermediairesOuverts().at(0)->DefinirCleChiffrement(cle);
#pragma once

#include <unistd.h>

#include <memory>
#include <string>

#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/tcp/ServiceCommVclCS.h"
#include "comm/tcp/VclClient.h"
#include "framework/application/InformationApplication.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "framework/texte/ConversionChaine.h"
#include "security/UtilitaireInfoProtection.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"

namespace ql::test {

class TApplicationProduitDeTest {
 public:
  TApplicationProduitDeTest(StringView APort, const TypeVersion& AVersion, StringView APoste) {
    const IPtr<IInformationApplication> information = Creer<TInformationApplication>(
        u"VELMORA", PQL_KX, KAP_Client, AVersion, win64, FRANCE, seAucune);
    const IPtr<IRefJsonObject> identification = RefJsonObjectDepuisChaine(
        u"{\"Poste\":\"" + String(APoste) +
        u"\",\"UtilisateurWindows\":\"planification\",\"InformationsOS\":\"Version=6.1.0\","
        u"\"IDBlacklistage\":\"00112233445566778899aabbccddeeff\",\"ProcessID\":" +
        Utf8VersString(std::to_string(::getpid())) + u"}");
    TUtilitaireInfoProtection::EcrireInfoApp(information.Get(), identification.Get());
    const IPtr<TQLClient> communicant = Creer<TQLClient>(information);
    communicant->Client().SetAdresseDistant(u"127.0.0.1");
    communicant->Client().SetPortDistant(static_cast<uint16_t>(std::stoi(StringVersUtf8(APort))));
    FClient = std::make_unique<TExtremiteInterlocuteur>(
        Creer<TConnecteurVclCS>(IPtr<ICommuniquantReseau>(communicant), AttenteProcessusInterlocuteurs(),
                                Creer<TFabriqueInvocateursInterlocuteurs>(kTypeClientControleur,
                                                                          AttenteProcessusInterlocuteurs(), nullptr)),
        0x8, std::vector<uint8_t>{}, identification);
    FClient->ClesAuto = 0;
    FClient->Interlocuteur->ActiverConnecteur(true);
  }

  // The controller's image once it is connected, within 60 s; nil when the
  // connection closed first or never came.
  IPtr<IInterlocuteur> AttendreControleur() {
    const auto controleur = [&]() -> IPtr<IInterlocuteur> {
      const auto images = FClient->Interlocuteur->GetInterlocuteursConnectes();
      return images.empty() ? nullptr : images.front();
    };
    static_cast<void>(FClient->Pomper([&] { return controleur() || (!FClient->Vus.empty() && FClient->Ferme()); }, 60));
    return controleur();
  }
  TExtremiteInterlocuteur& Client() { return *FClient; }

 private:
  std::unique_ptr<TExtremiteInterlocuteur> FClient;
};

}  // namespace ql::test
