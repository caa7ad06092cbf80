/*
 * Checks how a callback passed as a parameter crosses a connection: the caller's side subscribes
 * it and writes a four-byte number, and the callee's side reads that number back as a proxy whose
 * calls return under it. The first fixture drives the serializer by hand over a loopback
 * connection, writing with the caller's context and reading with the server's. The second goes
 * through two interlocutors and a real service, and reads the traffic on the channel. In both, a
 * lent callback stays subscribed until its proxy is released, the connection closes or the call
 * fails to be written, and AucunAbonne() shows that nothing is left behind.
 */
#include "comm/interlocuteurs/SerialisateurParametreCallback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "framework/base/Encodage.h"
#include "framework/base/Flux.h"
#include "framework/invocation/services/CallbackAvecAttente.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/invocation/services/I_CallbackServiceAsynchrone.h"
#include "tests/comm/interlocuteurs/BancInvocateurs.h"
#include "tests/comm/interlocuteurs/CallbackEnregistreur.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_SerialisateurParametreCallback {
namespace {

// The serializer written, as a service description carries it, and read back.
IPtr<IInterface> Relire(const IPtr<ISerialisateurParametre>& ASerialisateur) {
  // One formatter writes and then reads the same stream, so the position must go back to 0 in
  // between. The result is a bare interface, which callers cast to the class they expect.
  TBytesStream flux;
  IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
  formateur->EcrireObjet(ASerialisateur, TFSTout::Classe());
  flux.SetPosition(0);
  return formateur->LireObjet(TFSTout::Classe());
}

// The callback parameter as each side of a connection writes and reads it.
class SerialisateurParametreCallback : public ::testing::Test {
 protected:
  // Writes AValeur with the caller side's context unless AContexte replaces it, and returns the
  // bytes produced. Writing a callback that is not nil also subscribes it on that side, so this
  // call has an effect beyond its result.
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
      // The container is released by hand on both paths; the exception is then rethrown unchanged
      // for the test to examine.
      serialisateur->LibererConteneur(conteneur, true);
      throw;
    }
    serialisateur->LibererConteneur(conteneur, true);
    // The formatter works on the address of flux, so it is let go before the bytes are taken.
    formateur = nullptr;
    return flux.Bytes();
  }

  IPtr<IInterface> Lire(const std::vector<uint8_t>& AOctets) {
    TBytesStream flux(AOctets);
    IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
    // The server side's context makes the number read here turn into a proxy that calls back
    // towards the caller.
    formateur->SetContexteSerialisation(connexion->CoteServeur().GetContexteSerialisation());
    TConteneurParametre* conteneur = serialisateur->CreerConteneur(u"ACallback");
    serialisateur->Lire(conteneur, *formateur, TFSTout::Classe(), false);
    // Copied into a counted pointer before the container is released, so the proxy outlives the
    // container that held it.
    IPtr<IInterface> valeur = *static_cast<IPtr<IInterface>*>(conteneur->GetAdresseValeur());
    serialisateur->LibererConteneur(conteneur, true);
    return valeur;
  }

  // Asks the caller's side, where lent callbacks are subscribed; true means that no callback is
  // waiting for calls any more.
  bool AucunAbonne() { return connexion->CoteAppelant().GetGestionnaireReponses()->AucunAbonne(); }

  IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(0x4);
  IPtr<TSerialisateurParametreCallback> serialisateur =
      Creer<TSerialisateurParametreCallback>(TInfoServiceInvocableAuto::Create<ICallbackStatutOperation>());
  IPtr<TCallbackAvecAttente> callback = Creer<TCallbackAvecAttente>();
};

TEST_F(SerialisateurParametreCallback, ALentCallbackIsCalledBackUnderItsNumber) {
  // The serializer's interface is ICallbackStatutOperation, so the callback is passed as that
  // interface and not as its class.
  const std::vector<uint8_t> octets = Ecrire(IPtr<ICallbackStatutOperation>(callback));
  ASSERT_EQ(octets.size(), 4u);
  int32_t numero = 0;
  std::memcpy(&numero, octets.data(), 4);
  // Zero stands for a nil callback on the wire, so a real one must get another number.
  EXPECT_NE(numero, 0);
  // Writing alone has already subscribed the callback, before the other side reads anything.
  EXPECT_FALSE(AucunAbonne());

  std::vector<TMessageBoucleLocale> messages;
  // Installed after the writing, so the list holds just what using and dropping the proxy sends.
  // The lambda refers to a local vector and is therefore removed before the test ends.
  connexion->SetObservateur([&](const TCoteBoucleLocale&, const TMessageBoucleLocale& AMessage) {
    messages.push_back(AMessage);
  });
  {
    IPtr<ICallbackStatutOperation> distant = Interroger<ICallbackStatutOperation>(Lire(octets));
    ASSERT_TRUE(distant);
    // Both sides live in one process, so this makes sure the call below goes through a proxy and
    // not straight to the original object.
    EXPECT_NE(distant.Get(), static_cast<ICallbackStatutOperation*>(callback.Get()));
    distant->SignalerEchecCode(7, u"Échec sept");
    EXPECT_EQ(callback->GetCodeErreur(), 7);
    EXPECT_EQ(callback->GetMessageErreur(), u"Échec sept");
    // A reported outcome does not end the subscription; it lasts as long as the proxy, which goes
    // at the end of this block.
    EXPECT_FALSE(AucunAbonne());
  }
  // The callback's proxy gone, its subscription ends with the next delivery,
  // and the interruption does not overwrite the outcome reported.
  connexion->TraiterMessagesEnAttente();
  EXPECT_TRUE(AucunAbonne());
  EXPECT_EQ(callback->GetCodeErreur(), 7);
  connexion->SetObservateur(nullptr);

  // One message for SignalerEchecCode and one for the end of the subscription, both under the
  // number that was written.
  ASSERT_EQ(messages.size(), 2u);
  for (const TMessageBoucleLocale& message : messages) {
    EXPECT_EQ(message.Numero, numero);
    EXPECT_EQ(message.Autorisations & kAutorisationAppelCallback, kAutorisationAppelCallback);
  }
  EXPECT_EQ(messages[0].IndiceMethode, 5);  // SignalerEchecCode
  // The release travels as a message of its own, told from a method call by this reserved index.
  EXPECT_EQ(messages[1].IndiceMethode, kIndiceFinAbonnementCallback);
}

TEST_F(SerialisateurParametreCallback, ACallbackDroppedUnusedInterruptsItsWait) {
  (void)Lire(Ecrire(IPtr<ICallbackStatutOperation>(callback)));
  // The proxy was a temporary and is already gone; its end of subscription waits in the queue
  // until this delivery.
  connexion->TraiterMessagesEnAttente();
  EXPECT_TRUE(AucunAbonne());
  EXPECT_TRUE(callback->GetTermine());
  // No outcome had been reported, so here the interruption does set the code, unlike in the
  // previous test, where code 7 was kept.
  EXPECT_EQ(callback->GetCodeErreur(), kCodeErreurServiceInterrompu);
}

TEST_F(SerialisateurParametreCallback, NilTravelsAsZeroAndContentOnlyWritesNothing) {
  EXPECT_EQ(Ecrire(nullptr), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_FALSE(Lire({0, 0, 0, 0}));
  // With AContenuSeul the callback is neither written nor subscribed, which the next check
  // confirms.
  EXPECT_TRUE(Ecrire(IPtr<ICallbackStatutOperation>(callback), true).empty());
  EXPECT_TRUE(AucunAbonne());
}

TEST_F(SerialisateurParametreCallback, OutsideAConnectionNothingIsLent) {
  // A bare context belongs to no connection, so there is nothing to subscribe the callback with
  // and the writing raises. The exception passes through the cleanup in Ecrire.
  EXPECT_THROW(Ecrire(IPtr<ICallbackStatutOperation>(callback), false, Creer<TContexteSerialisation>()), Exception);
  EXPECT_TRUE(AucunAbonne());
}

TEST_F(SerialisateurParametreCallback, TheSerializerTravelsWithTheCallbacksDescription) {
  IPtr<IInterface> lu = Relire(serialisateur);
  // Relire returns an interface; the cast proves that the class itself was restored, and the
  // checks below that it brought the callback's description along.
  auto* copie = dynamic_cast<TSerialisateurParametreCallback*>(lu.Get());
  ASSERT_NE(copie, nullptr);
  EXPECT_EQ(copie->GetGuid(), ICallbackStatutOperation::IID);
  ASSERT_TRUE(copie->GetInfoCallback());
  EXPECT_EQ(copie->GetInfoCallback()->NomService, u"ICallbackStatutOperation");
  EXPECT_EQ(copie->GetInfoCallback()->NombreMethodes(), 6);
}

// ---- Over two interlocutors and their invokers ----

using test::TCallbackEnregistreur;

// A caller's asynchronous progress factory: records what reaches it.
class TFabriqueAsyncEnregistreuse : public TImplemente<TObjetInterfacable, IFabriqueProgressionAsync> {
 public:
  TFabriqueAsyncEnregistreuse() : TImplemente(true) {}
  void Instancier(const TGUID&, TQLPatienceOptions, const String& ACaption) override {
    Journal.push_back(u"Instancier " + ACaption);
  }
  void Liberer(const TGUID&) override { Journal.push_back(u"Liberer"); }
  void Afficher(const TGUID&) override { Journal.push_back(u"Afficher"); }
  void Masquer(const TGUID&) override { Journal.push_back(u"Masquer"); }
  // The setters with an empty body leave no trace, so the journal compared later tells nothing
  // about whether they were called.
  void SetChangeTitre(const TGUID&, const String&) override {}
  void SetTexteInfo(const TGUID&, const String&) override {}
  void SetValeur(const TGUID&, int32_t AValeur) override { Journal.push_back(Format(u"SetValeur %d", AValeur)); }
  void SetValeurMin(const TGUID&, int32_t) override {}
  void SetValeurMax(const TGUID&, int32_t) override {}
  void SetOptions(const TGUID&, TQLPatienceOptions) override {}
  std::vector<String> Journal;
};

class TGestionAnnexesEnEchec : public TImplemente<TObjetInterfacable, IGestionDonneesAnnexes> {
 public:
  TGestionAnnexesEnEchec() : TImplemente(true) {}
  // Raises while the caller is still writing its request, which makes the call fail before the
  // service runs.
  void Ecrire(IFormatter&, uint32_t) override { throw Exception(u"annexes illisibles"); }
  IPtr<ITransactionBackendServices> Lire(IFormatter&, uint32_t) override { return nullptr; }
};

class CallbacksEntreInterlocuteurs : public ::testing::Test {
 protected:
  // The numbers of the callback calls B sent back to A.
  std::vector<int32_t> NumerosRappels() const {
    // Reads B's end of the channel and keeps the messages flagged as callback calls, so ordinary
    // answers are left out. A release carries the flag too and is counted.
    std::vector<int32_t> numeros;
    for (const auto& m : Banc.Canal.CoteB->Transmis)
      if ((m.Flags & kAutorisationAppelCallback) != 0) numeros.push_back(m.Numero);
    return numeros;
  }

  // Declared first because Distant is obtained from it during construction.
  test::TBancInvocateurs Banc;
  IPtr<test::IServiceDistant> Distant = Banc.Client(Banc.Fabrique());
  IPtr<TCallbackEnregistreur> Callback = Creer<TCallbackEnregistreur>();
};

TEST_F(CallbacksEntreInterlocuteurs, NilVoyageCommeZeroEtArriveNil) {
  Distant->Rappeler(0, false, nullptr);
  EXPECT_TRUE(Banc.Service->CallbackRecuNil);
  EXPECT_TRUE(Banc.A->GetGestionnaireReponses()->AucunAbonne());
  // The last four bytes of the parameters: the callback's number, 0.
  const std::vector<uint8_t>& requete = Banc.Canal.CoteA->Transmis.back().Donnees;
  // Four bytes must exist before the iterators step back from the end.
  ASSERT_GE(requete.size(), 4u);
  EXPECT_EQ(std::vector<uint8_t>(requete.end() - 4, requete.end()), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(CallbacksEntreInterlocuteurs, TroisAppelsPuisAbandonDonnentUneFinSansEchec) {
  Distant->Rappeler(3, false, Callback);
  EXPECT_FALSE(Banc.Service->CallbackRecuNil);
  EXPECT_EQ(Callback->Appels, (std::vector<String>{u"appel 0", u"appel 1", u"appel 2"}));
  // The service let go of the callback after its calls. That release counts as a normal end: one
  // end, no failure and an empty message.
  EXPECT_EQ(Callback->Fins, 1);
  EXPECT_FALSE(Callback->FinEnEchec);
  EXPECT_EQ(Callback->MessageFin, u"");
  // Three calls and the release, under one number.
  const std::vector<int32_t> numeros = NumerosRappels();
  // Guards numeros[0] below; the count of 4 then means that all the messages share that number.
  ASSERT_EQ(numeros.size(), 4u);
  EXPECT_EQ(std::count(numeros.begin(), numeros.end(), numeros[0]), 4);
  EXPECT_TRUE(Banc.A->GetGestionnaireReponses()->AucunAbonne());
}

// A factory that makes no invoker for this connection.
class TFabriqueSansInvocateur : public TImplemente<TObjetInterfacable, IFabriqueInvocateursInterlocuteurs> {
 public:
  TFabriqueSansInvocateur() : TImplemente(true) {}
  IPtr<IInvocateurService> CreerInvocateur(const IPtr<IInterlocuteur>&, const TGUID&, int32_t, uint32_t) override {
    // A null invoker is a valid answer of the factory: the connection then makes the callback
    // calls itself.
    return nullptr;
  }
};

TEST(CallbacksSansInvocateurDeFabrique, LaConnexionRappelleElleMeme) {
  // This factory goes to the bench, while the client proxy below still uses the bench's usual one,
  // so the outgoing call is unaffected. Calls and final outcome must match those seen with a
  // working factory.
  test::TBancInvocateurs banc(Creer<TFabriqueSansInvocateur>());
  IPtr<test::IServiceDistant> distant = banc.Client(banc.Fabrique());
  auto callback = Creer<TCallbackEnregistreur>();
  distant->Rappeler(2, false, callback);
  EXPECT_EQ(callback->Appels, (std::vector<String>{u"appel 0", u"appel 1"}));
  EXPECT_EQ(callback->Fins, 1);
  EXPECT_FALSE(callback->FinEnEchec);
}

TEST_F(CallbacksEntreInterlocuteurs, UnCallbackGardeResteJoignableJusquALaFermeture) {
  // With true the service keeps the callback beyond the call, so no end has been signalled when
  // the call returns.
  Distant->Rappeler(1, true, Callback);
  EXPECT_EQ(Callback->Fins, 0);
  Banc.Service->CallbackGarde->SignalerSucces();
  EXPECT_EQ(Callback->Appels.back(), u"succès");
  // Closing A's side ends the callback that is still lent. This time the end is a failure carrying
  // the reason, in contrast with a release by the callee.
  Banc.A->Activer(false);
  EXPECT_EQ(Callback->Fins, 1);
  EXPECT_TRUE(Callback->FinEnEchec);
  EXPECT_EQ(Callback->MessageFin, u"Le canal de communication a été fermé.");
  // The callee's proxy now sends nothing that A could take.
  Banc.Service->CallbackGarde = nullptr;
}

TEST_F(CallbacksEntreInterlocuteurs, DeuxParametresDeRappelOntDeuxNumeros) {
  IPtr<TCallbackEnregistreur> second = Creer<TCallbackEnregistreur>();
  Distant->Comparer(Callback, second);
  EXPECT_EQ(Callback->Appels, std::vector<String>{u"premier"});
  EXPECT_EQ(second->Appels, std::vector<String>{u"second"});
  std::vector<int32_t> numeros = NumerosRappels();
  std::sort(numeros.begin(), numeros.end());
  // std::unique drops adjacent duplicates only, hence the sort before it. Numbers 7, 8, 7, 8 would
  // become 7, 7, 8, 8 and then 7, 8, so the size counts distinct callbacks however many messages
  // each one received.
  numeros.erase(std::unique(numeros.begin(), numeros.end()), numeros.end());
  EXPECT_EQ(numeros.size(), 2u);
}

TEST_F(CallbacksEntreInterlocuteurs, UneFabriqueDeProgressionRapporteSurLaFabriqueAsynchroneDeLAppelant) {
  IPtr<TFabriqueAsyncEnregistreuse> asynchrone = Creer<TFabriqueAsyncEnregistreuse>();
  // The service sees an ordinary progress factory, while its calls end up on the caller's
  // asynchronous one. The value 42 passed here returns as "SetValeur 42", and "Liberer" closes the
  // sequence.
  Distant->Progresser(42, CreerFabriqueProgression(asynchrone));
  EXPECT_EQ(asynchrone->Journal,
            (std::vector<String>{u"Instancier Calcul", u"Afficher", u"SetValeur 42", u"Liberer"}));
  EXPECT_TRUE(Banc.A->GetGestionnaireReponses()->AucunAbonne());
}

TEST_F(CallbacksEntreInterlocuteurs, UnEchecDEcritureDeLAppelInterromptSesCallbacks) {
  // Set on A, the calling side, so it is the writing of the request that fails.
  Banc.A->SetGestionDonneesAnnexes(Creer<TGestionAnnexesEnEchec>());
  EXPECT_EQ(MessageLeve([&] { Distant->Rappeler(1, false, Callback); }), u"annexes illisibles");
  // The callback was already subscribed when the writing failed. It is ended once with the same
  // message the caller receives, and its subscription is removed; otherwise it would wait for
  // calls that cannot come.
  EXPECT_EQ(Callback->Fins, 1);
  EXPECT_TRUE(Callback->FinEnEchec);
  EXPECT_EQ(Callback->MessageFin, u"annexes illisibles");
  EXPECT_TRUE(Callback->Appels.empty());
  EXPECT_TRUE(Banc.A->GetGestionnaireReponses()->AucunAbonne());
}

TEST(SerialisateurFabriqueProgression, DeclareLInterfaceDeLaFabriqueEtVoyageAvecSaDescription) {
  IPtr<TSerialisateurFabriqueProgression> serialisateur = Creer<TSerialisateurFabriqueProgression>(
      TInfoServiceInvocableAuto::Create<IFabriqueProgressionAsync>());
  // The serializer is built from the asynchronous factory's description but declares the plain
  // factory's interface, the type of the parameter. The converter bridges the two, which is why
  // the simple callback serializer below has none.
  EXPECT_EQ(serialisateur->GetGuid(), IFabriqueProgression::IID);
  ASSERT_TRUE(serialisateur->GetConvertisseur());
  EXPECT_FALSE(Creer<TSerialisateurParametreCallback>(TInfoServiceInvocableAuto::Create<ICallbackStatutOperation>())
                   ->GetConvertisseur());

  IPtr<IInterface> lu = Relire(serialisateur);
  auto* copie = dynamic_cast<TSerialisateurFabriqueProgression*>(lu.Get());
  ASSERT_NE(copie, nullptr);
  EXPECT_EQ(copie->GetGuid(), IFabriqueProgression::IID);
  // The converter must be there after reading as well, since the copy is what the other side would
  // use.
  EXPECT_TRUE(copie->GetConvertisseur());
  // The description that travels remains that of the asynchronous interface, although GetGuid()
  // answers with the plain one.
  EXPECT_EQ(copie->GetInfoCallback()->GuidService, IFabriqueProgressionAsync::IID);
}

}  // namespace
}  // namespace ql::test_SerialisateurParametreCallback
