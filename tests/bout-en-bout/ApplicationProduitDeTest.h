// The product application of the end-to-end suite's login roles: the
// controller's own TCP client, a heavy client of the controller's version
// connecting to 127.0.0.1 at a port, telling the controller's TCP security
// its kind and version, its workstation and the workstation's user. A new
// user's channel has no key until its login.
//
//   test::TApplicationProduitDeTest application(port, versionControleur, u"poste-saml");
//   if (const IPtr<IInterlocuteur> controleur = application.AttendreControleur()) ...
//   application.Client().Interlocuteur->IntermediairesOuverts().at(0)->DefinirCleChiffrement(cle);
//
// Once logged in, the application's calls name their session by the token
// the login gave, as its session manager holds it (TSessionSousJetonDeTest).
#pragma once

#include <unistd.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/tcp/ServiceCommVclCS.h"
#include "comm/tcp/VclClient.h"
#include "framework/application/InformationApplication.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "framework/texte/ConversionChaine.h"
#include "platform/systeme/NoteVersionElf.h"
#include "security/UtilitaireInfoProtection.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/controller/baseutilisateurs/SessionsDistantesDeTest.h"

namespace ql::test {

// The version a product application shares with the controller's program
// AProgramme, read from its version note ("3.2.0.17"); empty without one.
inline std::string VersionProgrammeDeTest(const std::string& AProgramme) {
  const std::optional<std::array<uint32_t, 4>> version = platform::LireNoteVersionElf(AProgramme);
  if (!version) return {};
  return std::to_string((*version)[0]) + "." + std::to_string((*version)[1]) + "." + std::to_string((*version)[2]) +
         "." + std::to_string((*version)[3]);
}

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

// The process's session manager while it lives, with the session of a
// token current: the calls then carry that token in their annex data.
class TSessionSousJetonDeTest {
 public:
  explicit TSessionSousJetonDeTest(const TGUID& AJeton) : FSessions(CreerGestionSessionsAdminServeurDeTest()) {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(
        IGestionSessionsUtilisateurs::IID, IPtr<IGestionSessionsUtilisateurs>(FSessions));
    Activer(AJeton);
  }
  ~TSessionSousJetonDeTest() {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IGestionSessionsUtilisateurs::IID);
    FSessions->Vider();
  }
  TSessionSousJetonDeTest(const TSessionSousJetonDeTest&) = delete;
  TSessionSousJetonDeTest& operator=(const TSessionSousJetonDeTest&) = delete;

  // The session of AJeton becomes the current one.
  void Activer(const TGUID& AJeton) {
    static_cast<void>(FSessions->CreerSessionApi(AJeton, 0, 1, {}));
    FSessions->ActiverSession(AJeton, true);
  }

 private:
  IPtr<TGestionSessionsUtilisateurs> FSessions;
};

}  // namespace ql::test
