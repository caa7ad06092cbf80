// The gateway login callback across a connection: each of its seven
// operations, called through the client's generated proxy, reaches the
// implementation with its values, the version record and the array of
// sessions included.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/application/Type_Version.h"
#include "framework/base/Encodage.h"
#include "framework/base/Format.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "security/GestionCallbackPasserellesLogin.h"
#include "tests/comm/interlocuteurs/ClientBoucleLocale.h"

namespace ql::test_CallbackPasserelleLoginDistant {
namespace {

constexpr uint32_t kTypeClientEssai = 0x8;
constexpr TGUID kInterlocuteur = QL_GUID("{7C1A9E52-0B3D-4F86-A2C4-19E5D7B03F61}");
constexpr TGUID kJeton = QL_GUID("{2E8F4A16-C95B-4D07-8B31-F6A02C7D9E48}");
constexpr TGUID kSession2 = QL_GUID("{A4D2B7C9-51E0-4A3F-9C68-0E7B1F25D3A6}");

// Two overloads under one name let the operations below build their lines the same way from a name
// or an identifier. The result is UTF-8, so it can be compared with the plain literals of the
// test.
std::string Texte(const String& ATexte) { return StringVersUtf8(ATexte); }
std::string Texte(const TGUID& AGuid) { return StringVersUtf8(AGuid.EnTexte()); }

// Writes each call it receives as one line of its values.
class TCallbackEssai : public TImplemente<TServiceInvocable, ICallbackPasserelleLogin> {
 public:
  using TImplemente::TImplemente;

  void SignalerInitialiser(const String& ANomCanal, const TGUID& AId) override {
    Noter("Initialiser " + Texte(ANomCanal) + " " + Texte(AId));
  }
  void SignalerReponseIdentificationClient(const String& ANomCanal, const TGUID& AId, TypeResultatReponseLogin AReponse,
                                           uint8_t AGenre, uint32_t AIdent, const String& AIdentite) override {
    // std::to_string has no overload for a byte or an enumeration; both are promoted to an
    // integer. AGenre is therefore written as digits, 255 and not one character, and AReponse as
    // its numeric value.
    Noter("Identification " + Texte(ANomCanal) + " " + Texte(AId) + " " + std::to_string(AReponse) + " " +
          std::to_string(AGenre) + " " + std::to_string(AIdent) + " " + Texte(AIdentite));
  }
  void SignalerReponseAuthentificationClient(const String& ANomCanal, const TGUID& AId,
                                             TypeResultatReponseLogin AReponse) override {
    Noter("Authentification " + Texte(ANomCanal) + " " + Texte(AId) + " " + std::to_string(AReponse));
  }
  void SignalerVerificationCodePIN(const String& ANomCanal, const TGUID& AId, bool ASucces) override {
    // The boolean is promoted too and is written as 1 or 0.
    Noter("PIN " + Texte(ANomCanal) + " " + Texte(AId) + " " + std::to_string(ASucces));
  }
  void SignalerVerificationCodeReinitPIN(const String& ANomCanal, const TGUID& AId, bool ASucces) override {
    // Same parameters as the previous operation, so the leading word is what tells the two apart:
    // a call delivered to the wrong one would give a line with the wrong prefix.
    Noter("ReinitPIN " + Texte(ANomCanal) + " " + Texte(AId) + " " + std::to_string(ASucces));
  }
  void SignalerReponseLoginClient(const TGUID& AId, const String& ANomPoste, TypeProduitQuorlane AProduit,
                                  TypeGenreApplicationQuorlane AGenreClient, const std::vector<uint32_t>& AVersion,
                                  TypeStatutConnexion ADemande, TypeStatutConnexion AObtenu, bool ARetrograde,
                                  uint8_t AGenre, uint32_t AIdent, TypeProtocoleLogin AProtocole,
                                  TypeModeDeLogin AMode, const TGUID& AJeton, bool ARelogin) override {
    // The values are written in parameter order, so two neighbours exchanged on the way change the
    // line. The version arrives as an array of numbers and goes back through TypeVersion to be
    // written in dotted form: {3, 2, 0, 17} gives 3.2.0.17.
    Noter("Login " + Texte(AId) + " " + Texte(ANomPoste) + " " + std::to_string(AProduit) + " " +
          std::to_string(AGenreClient) + " " + Texte(TypeVersion::Create(AVersion).EnChaine()) + " " + std::to_string(ADemande) + " " +
          std::to_string(AObtenu) + " " + std::to_string(ARetrograde) + " " + std::to_string(AGenre) + " " +
          std::to_string(AIdent) + " " + std::to_string(AProtocole) + " " + std::to_string(AMode) + " " +
          Texte(AJeton) + " " + std::to_string(ARelogin));
  }
  void SignalerClientDelogue(const TGUID& AId, const std::vector<TGUID>& ASessions) override {
    std::string ligne = "Delogue " + Texte(AId);
    // The space goes before each session, so an empty array leaves the line at the identifier,
    // with nothing after it.
    for (const TGUID& session : ASessions) ligne += " " + Texte(session);
    Noter(ligne);
  }

  std::vector<std::string> Appels;

 protected:
  // Built from the same generated description as the slot test reads, which ties the order checked
  // there to the calls made in the other test.
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<ICallbackPasserelleLogin>(), kTousTypesClients, false));
  }

 private:
  void Noter(std::string ALigne) { Appels.push_back(std::move(ALigne)); }
};

TEST(CallbackPasserelleLoginDistant, TheSevenOperationsTakeTheirSlotsInOrder) {
  const IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<ICallbackPasserelleLogin>();
  const std::vector<String> attendues = {u"SignalerInitialiser",
                                         u"SignalerReponseIdentificationClient",
                                         u"SignalerReponseAuthentificationClient",
                                         u"SignalerVerificationCodePIN",
                                         u"SignalerVerificationCodeReinitPIN",
                                         u"SignalerReponseLoginClient",
                                         u"SignalerClientDelogue"};
  // Three slots come before the interface's own operations, hence seven names and ten methods. It
  // is an assertion because the loop below indexes up to i + 3 = 9.
  ASSERT_EQ(info->Methodes.size(), attendues.size() + 3);
  // The position matters as much as the name: moving a declaration in the interface fails here,
  // and the printed index tells which operation is out of place.
  for (size_t i = 0; i < attendues.size(); ++i) EXPECT_EQ(info->Methodes[i + 3]->Nom, attendues[i]) << i;
  EXPECT_EQ(info->GuidService, ICallbackPasserelleLogin::IID);
}

TEST(CallbackPasserelleLoginDistant, EachOperationReachesTheGatewayWithItsValues) {
  test::TClientBoucleLocale controleur(kTypeClientEssai);  // the callback is served by the gateway
  // Created after controleur and so released before it, as it was given the address of that
  // object's service list.
  const IPtr<TCallbackEssai> callback = CreerService<TCallbackEssai>(&controleur.Services);
  {
    const IPtr<ICallbackPasserelleLogin> distant = controleur.Service<ICallbackPasserelleLogin>();
    ASSERT_TRUE(distant);
    // The accented letter checks that the text survives the crossing beyond ASCII.
    distant->SignalerInitialiser(u"canal é", kInterlocuteur);
    // 255 and 0xFFFFFFFF are the largest values of their types. A signed reading on the way would
    // show -1 in place of 4294967295.
    distant->SignalerReponseIdentificationClient(u"c", kInterlocuteur, RRL_UtilisateurDesactive, 255, 0xFFFFFFFFu,
                                                 u"Dupont");
    distant->SignalerReponseAuthentificationClient(u"c", kInterlocuteur, RRL_LoginOk);
    distant->SignalerVerificationCodePIN(u"c", kInterlocuteur, true);
    // The empty channel name leaves two spaces in a row in the expected line.
    distant->SignalerVerificationCodeReinitPIN(u"", kInterlocuteur, false);
    // 258 does not fit in a byte: cut to one, it would come out as 2. The requested and obtained
    // statuses differ, 9 and 2 in the expected line, so exchanging them would be seen.
    distant->SignalerReponseLoginClient(kInterlocuteur, u"poste", PQL_KX, KAP_ClientEchangeData,
                                        TypeVersion::Create({3, 2, 0, 17}).Numeros, DemandeAutomatique, AutoriseConsult, true,
                                        7, 258, PL_SAML, ML_VieScolaire, kJeton, true);
    distant->SignalerClientDelogue(kInterlocuteur, {kJeton, kSession2});
    // Second call of the same operation, with an empty array: it must arrive as a call without
    // sessions.
    distant->SignalerClientDelogue(kInterlocuteur, {});
  }
  const std::string id = Texte(kInterlocuteur);
  // Eight lines for seven operations, the last being called twice. The enumerations appear as
  // numbers, such as 18 for RRL_UtilisateurDesactive, so renumbering an enumerator fails here as
  // well.
  EXPECT_EQ(callback->Appels,
            (std::vector<std::string>{
                "Initialiser canal é " + id,
                "Identification c " + id + " 18 255 4294967295 Dupont",
                "Authentification c " + id + " 0",
                "PIN c " + id + " 1",
                "ReinitPIN  " + id + " 0",
                "Login " + id + " poste 4 16 3.2.0.17 9 2 1 7 258 7 2 " + Texte(kJeton) + " 1",
                "Delogue " + id + " " + Texte(kJeton) + " " + Texte(kSession2),
                "Delogue " + id,
            }));
}

}  // namespace
}  // namespace ql::test_CallbackPasserelleLoginDistant
