// The asynchronous own-method login service over the in-process connection:
// each operation's values cross, and the callback parameter comes back to
// the caller, whatever the client's kind.
#include "comm/interlocuteurs/ServiceLoginQuorlaneAsync.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "comm/interlocuteurs/SerialisateurParametreCallback.h"
#include "tests/comm/interlocuteurs/ClientBoucleLocale.h"

namespace ql::test_ServiceLoginQuorlaneAsync {
namespace {

// The sixteen bytes all differ, so bytes swapped or dropped on the way would break the equality
// check on the received value.
constexpr TGUID kIdSession = QL_GUID("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
constexpr TGUID kJeton = QL_GUID("{11223344-5566-7788-99AA-BBCCDDEEFF00}");

// Records what reaches it; answers a creation with a failure naming the space.
class TServiceEssai : public TServiceLoginQuorlaneAsync {
 public:
  using TServiceLoginQuorlaneAsync::TServiceLoginQuorlaneAsync;

  // Copies each value into a field the test reads afterwards, then answers through the callback
  // before returning. The caller can therefore check both the fields and the answer as soon as its
  // own call ends.
  void CreerSessionUtilisateurHttp(uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur,
                                   TypeStatutConnexion AStatutDemande, TypeStatutConnexion AStatut,
                                   TypeProtocoleLogin AProtocole, uint32_t ANumeroSessionHttp,
                                   const TGUID& AIdSessionUtilisateur, const String& ANomEspace,
                                   const IPtr<ICallbackCreationSessionUtilisateurHttp>& ACallback) override {
    Genre = AGenreUtilisateur;
    Ident = AIdentUtilisateur;
    StatutDemande = AStatutDemande;
    Statut = AStatut;
    Protocole = AProtocole;
    NumeroSessionHttp = ANumeroSessionHttp;
    IdSession = AIdSessionUtilisateur;
    NomEspace = ANomEspace;
    // Keeps only whether a callback came, not the callback itself, so the service holds no
    // reference to it after the call.
    CallbackRecu = ACallback != nullptr;
    // A null callback is a valid input here and gets no answer. The message repeats the received
    // name, so the text that comes back shows that the name crossed one way and the message the
    // other.
    if (ACallback) ACallback->SurErreurCreationSessionHttp(u"Espace refusé : " + ANomEspace);
  }
  void FermerSessionUtilisateurDId(const TGUID& AJetonLogin) override { Jetons.push_back(AJetonLogin); }

  uint8_t Genre = 0;
  uint32_t Ident = 0;
  TypeStatutConnexion StatutDemande = AutoriseModif;
  TypeStatutConnexion Statut = AutoriseModif;
  TypeProtocoleLogin Protocole = PL_Quorlane;
  uint32_t NumeroSessionHttp = 0;
  TGUID IdSession;
  String NomEspace;
  bool CallbackRecu = false;
  // One entry per closing, in order of arrival, so a lost, repeated or reordered call changes the
  // list.
  std::vector<TGUID> Jetons;
};

class TCallbackEssai : public TImplemente<TObjetInterfacable, ICallbackCreationSessionUtilisateurHttp> {
 public:
  TCallbackEssai() : TImplemente(true) {}
  // Appends instead of overwriting, so that a second answer to the same creation would show as an
  // extra entry.
  void SurErreurCreationSessionHttp(const String& AMessage) override { Messages.push_back(AMessage); }
  std::vector<String> Messages;
};

TEST(ServiceLoginQuorlaneAsync, TheCallbackParameterTravelsAsACallback) {
  const IPtr<TInfoServiceInvocable> info = InfoServiceLoginQuorlaneAsync(nullptr);
  // The cast gives null when the parameter was described with another kind of serializer, which is
  // what the assertion below detects before the pointer is used.
  auto* serialisateur = dynamic_cast<TSerialisateurParametreCallback*>(
      info->MethodeParNom(u"CreerSessionUtilisateurHttp")->ParametreDeChemin(u"ACallback")->Serialisateur.Get());
  ASSERT_NE(serialisateur, nullptr);
  EXPECT_EQ(serialisateur->GetGuid(), ICallbackCreationSessionUtilisateurHttp::IID);
  EXPECT_EQ(serialisateur->GetInfoCallback()->GuidService, ICallbackCreationSessionUtilisateurHttp::IID);
}

// Every client kind reaches the service; the values at the ends of their
// ranges cross, and the failure comes back to the caller's callback.
TEST(ServiceLoginQuorlaneAsync, ACreationCrossesWithItsValuesAndItsCallbackAnswers) {
  // Each round builds its own client, service and callback, so nothing recorded for one client
  // kind can satisfy the checks of the next.
  for (const uint32_t typeClient : {0x1u, 0x4u, 0x40000000u}) {
    SCOPED_TRACE(typeClient);
    test::TClientBoucleLocale client(typeClient);
    // The service is put in the client's list before its interface is asked for on the next line.
    const IPtr<TServiceEssai> service = CreerService<TServiceEssai>(&client.Services, nullptr);
    const IPtr<IServiceLoginQuorlaneAsync> distant = client.Service<IServiceLoginQuorlaneAsync>();
    ASSERT_TRUE(distant);
    const IPtr<TCallbackEssai> callback = Creer<TCallbackEssai>();
    // 255 and 0xFFFFFFFF are the largest values of their unsigned types, and 0x80000001 has both
    // its top and bottom bits set, so a narrower or sign-altering transfer would change them. The
    // accents and guillemets in the name test text outside ASCII.
    distant->CreerSessionUtilisateurHttp(255, 0xFFFFFFFFu, DemandeAutomatique, AutoriseModif, PL_SAML, 0x80000001u,
                                         kIdSession, u"Espace « été »", callback);
    EXPECT_EQ(service->Genre, 255);
    EXPECT_EQ(service->Ident, 0xFFFFFFFFu);
    EXPECT_EQ(service->StatutDemande, DemandeAutomatique);
    EXPECT_EQ(service->Statut, AutoriseModif);
    EXPECT_EQ(service->Protocole, PL_SAML);
    EXPECT_EQ(service->NumeroSessionHttp, 0x80000001u);
    EXPECT_EQ(service->IdSession, kIdSession);
    EXPECT_EQ(service->NomEspace, u"Espace « été »");
    EXPECT_TRUE(service->CallbackRecu);
    // Compares the whole list: exactly one answer, already there when the call returns, with no
    // wait in between.
    EXPECT_EQ(callback->Messages, std::vector<String>{u"Espace refusé : Espace « été »"});
  }
}

TEST(ServiceLoginQuorlaneAsync, NoCallbackArrivesAsNoneAndAClosingCarriesItsToken) {
  test::TClientBoucleLocale client(0x2);
  const IPtr<TServiceEssai> service = CreerService<TServiceEssai>(&client.Services, nullptr);
  const IPtr<IServiceLoginQuorlaneAsync> distant = client.Service<IServiceLoginQuorlaneAsync>();
  ASSERT_TRUE(distant);
  // The two statuses are exchanged compared with the previous test, so between the two tests each
  // field is seen with a value other than its initial one.
  distant->CreerSessionUtilisateurHttp(0, 0, AutoriseModif, DemandeAutomatique, PL_Quorlane, 0, TGUID(), u"", nullptr);
  EXPECT_FALSE(service->CallbackRecu);
  EXPECT_EQ(service->StatutDemande, AutoriseModif);
  // This value differs from the field's initial AutoriseModif, so it also proves that the call
  // arrived; the absent callback alone would look the same without a call.
  EXPECT_EQ(service->Statut, DemandeAutomatique);
  EXPECT_EQ(service->IdSession, TGUID());
  distant->FermerSessionUtilisateurDId(kJeton);
  distant->FermerSessionUtilisateurDId(TGUID());
  // The null identifier crosses as an ordinary value: it takes its own place after kJeton and is
  // not skipped.
  EXPECT_EQ(service->Jetons, (std::vector<TGUID>{kJeton, TGUID()}));
}

}  // namespace
}  // namespace ql::test_ServiceLoginQuorlaneAsync
