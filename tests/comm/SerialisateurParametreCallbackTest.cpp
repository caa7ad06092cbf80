/*
 * Checks how a callback parameter crosses a connection, using a loopback connection whose calling
 * side writes and whose server side reads. Ecrire turns a callback into bytes under the caller's
 * context, and Lire turns those bytes into a proxy under the server's. Calls made on the proxy
 * come back as messages to the original callback. The subscription held on the calling side ties
 * the two halves together, so the tests watch it appear on writing and vanish once the proxy is
 * released and pending messages are processed.
 */
#include "comm/SerialisateurParametreCallback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "comm/InvocateurBoucleLocale.h"
#include "framework/base/Encodage.h"
#include "framework/base/Flux.h"
#include "framework/invocation/CallbackAvecAttente.h"
#include "framework/invocation/InfoServiceInvocableAuto.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/ContexteSerialisation.h"

namespace ql::test_SerialisateurParametreCallback {
namespace {

// The callback parameter as each side of a connection writes and reads it.
class SerialisateurParametreCallback : public ::testing::Test {
 protected:
  // Without AContexte the caller's context is used, so the number written belongs to a
  // subscription that AucunAbonne can see. Passing another context replaces it entirely.
  std::vector<uint8_t> Ecrire(const IPtr<IInterface>& AValeur, bool AContenuSeul = false,
                              IPtr<IContexteSerialisation> AContexte = nullptr) {
    TBytesStream flux;
    IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
    formateur->SetContexteSerialisation(AContexte ? AContexte : connexion->CoteAppelant().GetContexteSerialisation());
    TConteneurParametre* conteneur = serialisateur->CreerConteneur(u"ACallback");
    serialisateur->CopierValeur(&AValeur, conteneur->GetAdresseValeur(), false);
    try {
      serialisateur->Ecrire(conteneur, *formateur, TFSTout::Classe(), AContenuSeul);
    } catch (...) {
      // The container is a raw pointer, so it must be released by hand on the failure path too
      // before the exception goes on to the test.
      serialisateur->LibererConteneur(conteneur, true);
      throw;
    }
    serialisateur->LibererConteneur(conteneur, true);
    // The formatter points at the local stream. It is let go before the bytes are taken, so
    // anything it writes on release would be in the result.
    formateur = nullptr;
    return flux.Bytes();
  }

  IPtr<IInterface> Lire(const std::vector<uint8_t>& AOctets) {
    TBytesStream flux(AOctets);
    IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
    formateur->SetContexteSerialisation(connexion->CoteServeur().GetContexteSerialisation());
    TConteneurParametre* conteneur = serialisateur->CreerConteneur(u"ACallback");
    serialisateur->Lire(conteneur, *formateur, TFSTout::Classe(), false);
    // Copying the IPtr takes a reference of its own, so the value outlives the container released
    // on the next line.
    IPtr<IInterface> valeur = *static_cast<IPtr<IInterface>*>(conteneur->GetAdresseValeur());
    serialisateur->LibererConteneur(conteneur, true);
    return valeur;
  }

  bool AucunAbonne() { return connexion->CoteAppelant().GetGestionnaireReponses()->AucunAbonne(); }

  // GoogleTest builds a new fixture for each test, so subscriptions made in one test cannot show
  // up in another.
  IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(0x4);
  IPtr<TSerialisateurParametreCallback> serialisateur =
      Creer<TSerialisateurParametreCallback>(TInfoServiceInvocableAuto::Create<ICallbackStatutOperation>());
  IPtr<TCallbackAvecAttente> callback = Creer<TCallbackAvecAttente>();
};

TEST_F(SerialisateurParametreCallback, ALentCallbackIsCalledBackUnderItsNumber) {
  const std::vector<uint8_t> octets = Ecrire(IPtr<ICallbackStatutOperation>(callback));
  // The parameter is just a four-byte number: no interface description or callback content goes
  // with it.
  ASSERT_EQ(octets.size(), 4u);
  int32_t numero = 0;
  std::memcpy(&numero, octets.data(), 4);
  // Zero is what a nil callback is written as, so a lent one must have another number.
  EXPECT_NE(numero, 0);
  EXPECT_FALSE(AucunAbonne());

  std::vector<TMessageBoucleLocale> messages;
  connexion->SetObservateur([&](const TCoteBoucleLocale&, const TMessageBoucleLocale& AMessage) {
    messages.push_back(AMessage);
  });
  {
    IPtr<ICallbackStatutOperation> distant = Interroger<ICallbackStatutOperation>(Lire(octets));
    ASSERT_TRUE(distant);
    // The server side gets a distinct object, so the next call has to travel over the connection
    // to reach the original.
    EXPECT_NE(distant.Get(), static_cast<ICallbackStatutOperation*>(callback.Get()));
    distant->SignalerEchecCode(7, u"Échec sept");
    EXPECT_EQ(callback->GetCodeErreur(), 7);
    EXPECT_EQ(callback->GetMessageErreur(), u"Échec sept");
    // Reporting an outcome does not end the subscription; it lasts as long as the proxy, which is
    // still alive in this scope.
    EXPECT_FALSE(AucunAbonne());
  }
  // The callback's proxy gone, its subscription ends with the next delivery,
  // and the interruption does not overwrite the outcome reported.
  connexion->TraiterMessagesEnAttente();
  EXPECT_TRUE(AucunAbonne());
  EXPECT_EQ(callback->GetCodeErreur(), 7);
  // The observer captures the local vector by reference while the connection belongs to the
  // fixture, so it is removed before the vector goes away.
  connexion->SetObservateur(nullptr);

  ASSERT_EQ(messages.size(), 2u);
  for (const TMessageBoucleLocale& message : messages) {
    EXPECT_EQ(message.Numero, numero);
    // Masking first lets other authorisation bits be set without failing the check.
    EXPECT_EQ(message.Autorisations & kAutorisationAppelCallback, kAutorisationAppelCallback);
  }
  EXPECT_EQ(messages[0].IndiceMethode, 5);  // SignalerEchecCode
  EXPECT_EQ(messages[1].IndiceMethode, kIndiceFinAbonnementCallback);
}

// The proxy returned by Lire is a discarded temporary, destroyed at the end of that statement.
// With no outcome reported beforehand, the end of the subscription itself completes the callback,
// with the interruption code.
TEST_F(SerialisateurParametreCallback, ACallbackDroppedUnusedInterruptsItsWait) {
  (void)Lire(Ecrire(IPtr<ICallbackStatutOperation>(callback)));
  connexion->TraiterMessagesEnAttente();
  EXPECT_TRUE(AucunAbonne());
  EXPECT_TRUE(callback->GetTermine());
  EXPECT_EQ(callback->GetCodeErreur(), kCodeErreurServiceInterrompu);
}

TEST_F(SerialisateurParametreCallback, NilTravelsAsZeroAndContentOnlyWritesNothing) {
  EXPECT_EQ(Ecrire(nullptr), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_FALSE(Lire({0, 0, 0, 0}));
  // With content only, even a real callback yields no bytes and takes no subscription.
  EXPECT_TRUE(Ecrire(IPtr<ICallbackStatutOperation>(callback), true).empty());
  EXPECT_TRUE(AucunAbonne());
}

TEST_F(SerialisateurParametreCallback, OutsideAConnectionNothingIsLent) {
  // The context given here belongs to no connection. Ecrire rethrows after releasing its
  // container, and the failed attempt must leave no subscription behind.
  EXPECT_THROW(Ecrire(IPtr<ICallbackStatutOperation>(callback), false, Creer<TContexteSerialisation>()), Exception);
  EXPECT_TRUE(AucunAbonne());
}

TEST_F(SerialisateurParametreCallback, TheSerializerTravelsWithTheCallbacksDescription) {
  TBytesStream flux;
  IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
  formateur->EcrireObjet(IPtr<ISerialisateurParametre>(serialisateur), TFSTout::Classe());
  // The same stream serves for writing and reading, so it is rewound before the object is read
  // back.
  flux.SetPosition(0);
  IPtr<IInterface> lu = formateur->LireObjet(TFSTout::Classe());
  // The cast gives a plain pointer into the object held by lu, which must stay in scope while
  // copie is used.
  auto* copie = dynamic_cast<TSerialisateurParametreCallback*>(lu.Get());
  ASSERT_NE(copie, nullptr);
  EXPECT_EQ(copie->GetGuid(), ICallbackStatutOperation::IID);
  ASSERT_TRUE(copie->GetInfoCallback());
  EXPECT_EQ(copie->GetInfoCallback()->NomService, u"ICallbackStatutOperation");
  EXPECT_EQ(copie->GetInfoCallback()->NombreMethodes(), 6);
}

}  // namespace
}  // namespace ql::test_SerialisateurParametreCallback
