/*
 * Checks how a login token travels beside a remote call and is put in force while that call runs.
 * Ecrire and Lire drive the annex handler over plain byte vectors so that the exact block can be
 * compared, while two doubles, one for each side, log the changes the handler makes to them. The
 * order exercised is Lire, then Commencer, then Terminer on the transaction that Lire returned.
 * The last two tests go through a service list, where a probe service reads the same manager
 * object that the handler changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "controller/messagerie/bbee/GestionDonneesAnnexesBBEE.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/base/Flux.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_GestionDonneesAnnexesBBEE {
namespace {

using TOctets = std::vector<uint8_t>;

// The base's connected-user manager: its state and the calls it gets.
class TGestionUtilisateurConnecteEssai : public TImplemente<TObjetInterfacable, IGestionUtilisateurConnecteBBEE> {
 public:
  TGestionUtilisateurConnecteEssai() : TImplemente(true) {}
  TypeLoginOffusque GetAdresseExpediteur() override { return {}; }
  std::vector<uint8_t> GetCleChiffrement() override { return {}; }
  void GetEtat(TypeJetonLoginBBEE& AJeton, bool& AChargee) override {
    AJeton = Jeton;
    AChargee = Chargee;
  }
  // The log entry gets " chargee" only when the flag is set, so a restored state reads "SetEtat 7
  // chargee" or "SetEtat 7" and the tests can tell the two apart.
  void SetEtat(TypeJetonLoginBBEE AJeton, bool AChargee) override {
    Appels.push_back("SetEtat " + std::to_string(AJeton) + (AChargee ? " chargee" : ""));
    Jeton = AJeton;
    Chargee = AChargee;
  }
  // Drops the loaded flag even when the token is the same. Putting back a loaded state therefore
  // takes SetEtat; SetJeton alone would lose the flag.
  void SetJeton(TypeJetonLoginBBEE AJeton) override {
    Appels.push_back("SetJeton " + std::to_string(AJeton));
    Jeton = AJeton;
    Chargee = false;
  }
  TypeJetonLoginBBEE Jeton = 0;
  bool Chargee = false;
  std::vector<std::string> Appels;
};

// A calling application's token memory.
class TMemorisationJetonEssai : public TImplemente<TObjetInterfacable, IMemorisationJetonLoginBBEE> {
 public:
  TMemorisationJetonEssai() : TImplemente(true) {}
  void MemoriserJeton(TypeJetonLoginBBEE AJeton, const TypeLoginOffusque& ALogin) override {
    // A login that was never set has an empty ValeurOffusquee and is logged as '' without calling
    // GetValeur on it.
    Appels.push_back("MemoriserJeton " + std::to_string(AJeton) + " '" +
                     StringVersUtf8(ALogin.ValeurOffusquee.empty() ? String() : ALogin.GetValeur()) + "'");
    Jeton = AJeton;
    Login = ALogin;
  }
  TypeJetonLoginBBEE GetJeton() override { return Jeton; }
  TypeLoginOffusque GetLogin() override { return Login; }
  TypeJetonLoginBBEE Jeton = 0;
  TypeLoginOffusque Login;
  std::vector<std::string> Appels;
};

// Returns just the bytes the handler wrote, so an empty vector means that nothing travels. A
// refusal raised by the handler passes through to the caller.
TOctets Ecrire(IGestionDonneesAnnexes& AGestion, uint32_t AOptions) {
  TMemoryStream flux;
  TFormateurBinaireLocal formateur(flux, Creer<TContexteSerialisation>());
  AGestion.Ecrire(formateur, AOptions);
  return TOctets(flux.Memory(), flux.Memory() + flux.GetSize());
}

// ALus receives the stream position once the handler has returned, which shows how much of the
// block it consumed. If the read raises, ALus keeps the value it had.
IPtr<ITransactionBackendServices> Lire(IGestionDonneesAnnexes& AGestion, const TOctets& AOctets, uint32_t AOptions,
                                       int64_t& ALus) {
  TFluxLectureOctets flux(AOctets.data(), static_cast<int64_t>(AOctets.size()));
  TFormateurBinaireLocal formateur(flux, Creer<TContexteSerialisation>());
  IPtr<ITransactionBackendServices> transaction = AGestion.Lire(formateur, AOptions);
  ALus = flux.GetPosition();
  return transaction;
}

// The calling side's manager, as a client rebuilds it: its token memory
// from the context.
IPtr<TGestionDonneesAnnexesBBEE> GestionCliente(const IPtr<IMemorisationJetonLoginBBEE>& AMemorisation) {
  IPtr<TContexteSerialisation> contexte = Creer<TContexteSerialisation>();
  // Must be set before Deserialiser, which is given an empty stream: the context is the one place
  // the memory can come from.
  contexte->SetInterface(kNomMemorisationJetonLoginBBEEContexte, AMemorisation);
  IPtr<TGestionDonneesAnnexesBBEE> gestion = Creer<TGestionDonneesAnnexesBBEE>(true);
  TMemoryStream flux;
  TFormateurBinaireLocal formateur(flux, contexte);
  gestion->Deserialiser(formateur, TypeClasseFormatSerialisation{});
  return gestion;
}

String Refus() { return ChargerChaineRessource(GestionDonneesAnnexesBBEE_RS_AccesEmailsInterditNonAuthentifies); }

TEST(GestionDonneesAnnexesBBEE, SansSessionNiControleDesModesRienNeVoyage) {
  const IPtr<TGestionUtilisateurConnecteEssai> utilisateur = Creer<TGestionUtilisateurConnecteEssai>();
  const IPtr<TMemorisationJetonEssai> memoire = Creer<TMemorisationJetonEssai>();
  // Either option alone must be enough to silence the handler, so each is tried by itself, on the
  // serving side and on the calling side.
  for (const uint32_t option : {kOptionSansControleModes, kOptionSansSession}) {
    SCOPED_TRACE(option);
    for (const IPtr<TGestionDonneesAnnexesBBEE>& gestion :
         {Creer<TGestionDonneesAnnexesBBEE>(IPtr<IGestionUtilisateurConnecteBBEE>(utilisateur)),
          GestionCliente(memoire)}) {
      // Without a token too: nothing is asked, nothing refused.
      EXPECT_TRUE(Ecrire(*gestion, option | 0x4).empty());
      // Starts at -1 so that the 0 below proves a position was really reported. The four bytes
      // offered stay unread and no transaction comes back.
      int64_t lus = -1;
      EXPECT_EQ(Lire(*gestion, {0x2A, 0, 0, 0}, option, lus), nullptr);
      EXPECT_EQ(lus, 0);
    }
  }
  EXPECT_TRUE(utilisateur->Appels.empty());
}

// The memory's token travels when there is a memory, else the manager's.
TEST(GestionDonneesAnnexesBBEE, LeJetonDeLAppelantVoyageSurQuatreOctets) {
  const IPtr<TMemorisationJetonEssai> memoire = Creer<TMemorisationJetonEssai>();
  // Four different bytes make the order visible: 0x01020304 is written low byte first, as 4, 3, 2,
  // 1.
  memoire->Jeton = 0x01020304;
  EXPECT_EQ(Ecrire(*GestionCliente(memoire), 0), (TOctets{4, 3, 2, 1}));
  const IPtr<TGestionUtilisateurConnecteEssai> utilisateur = Creer<TGestionUtilisateurConnecteEssai>();
  // A value with its top bit set must travel unchanged, as FE FF FF FF, and not be taken for a
  // negative or missing token.
  utilisateur->Jeton = 0xFFFFFFFE;
  EXPECT_EQ(Ecrire(*Creer<TGestionDonneesAnnexesBBEE>(IPtr<IGestionUtilisateurConnecteBBEE>(utilisateur)), 0),
            (TOctets{0xFE, 0xFF, 0xFF, 0xFF}));
}

// No token on either side: refused with the message, no backend made; a
// block cut short is refused too.
TEST(GestionDonneesAnnexesBBEE, UnJetonNulOuTronqueEstRefuse) {
  const IPtr<TMemorisationJetonEssai> memoire = Creer<TMemorisationJetonEssai>();
  const IPtr<TGestionUtilisateurConnecteEssai> utilisateur = Creer<TGestionUtilisateurConnecteEssai>();
  const IPtr<TGestionDonneesAnnexesBBEE> cliente = GestionCliente(memoire);
  const IPtr<TGestionDonneesAnnexesBBEE> serveur =
      Creer<TGestionDonneesAnnexesBBEE>(IPtr<IGestionUtilisateurConnecteBBEE>(utilisateur));
  // Writing is refused in three cases: a memory holding 0, a manager holding 0, and a handler that
  // was given neither of them.
  EXPECT_EQ(MessageLeve([&] { Ecrire(*cliente, 0); }), Refus());
  EXPECT_EQ(MessageLeve([&] { Ecrire(*serveur, 0); }), Refus());
  EXPECT_EQ(MessageLeve([&] { Ecrire(*Creer<TGestionDonneesAnnexesBBEE>(true), 0); }), Refus());
  int64_t lus = 0;
  for (const IPtr<TGestionDonneesAnnexesBBEE>& gestion : {cliente, serveur}) {
    // Four zero bytes are a complete block holding the value 0, so this gets the authentication
    // message. For the blocks of three and zero bytes, only the fact that something is raised is
    // checked, not its text.
    EXPECT_EQ(MessageLeve([&] { static_cast<void>(Lire(*gestion, {0, 0, 0, 0}, 0, lus)); }), Refus());
    EXPECT_ANY_THROW(static_cast<void>(Lire(*gestion, {0x2A, 0, 0}, 0, lus)));
    EXPECT_ANY_THROW(static_cast<void>(Lire(*gestion, {}, 0, lus)));
  }
  // The refusals must come before any change of state, so neither double may have logged a call.
  EXPECT_TRUE(utilisateur->Appels.empty());
  EXPECT_TRUE(memoire->Appels.empty());
}

// The manager runs the call under the carried token and gets its own state
// back at the end, once.
TEST(GestionDonneesAnnexesBBEE, LeGestionnaireRetrouveSonEtat) {
  const IPtr<TGestionUtilisateurConnecteEssai> utilisateur = Creer<TGestionUtilisateurConnecteEssai>();
  utilisateur->Jeton = 7;
  utilisateur->Chargee = true;
  int64_t lus = 0;
  // The bytes 2A 00 00 00 are 42, low byte first. The fifth byte, 0x99, must be left in the
  // stream, hence the 4 expected for lus.
  const IPtr<ITransactionBackendServices> transaction =
      Lire(*Creer<TGestionDonneesAnnexesBBEE>(IPtr<IGestionUtilisateurConnecteBBEE>(utilisateur)),
           {0x2A, 0, 0, 0, 0x99}, 0, lus);
  EXPECT_EQ(lus, 4) << "the block is the token alone";
  ASSERT_TRUE(transaction);
  transaction->Commencer(nullptr);
  EXPECT_EQ(utilisateur->Jeton, 42u);
  // The first Terminer restores the state even with false as its argument. The second must add
  // nothing to the log, or a state set in the meantime would be overwritten.
  transaction->Terminer(false);
  transaction->Terminer(true);
  // The token changes through SetJeton, which clears the loaded flag, and comes back through
  // SetEtat, which can set it again.
  EXPECT_EQ(utilisateur->Appels, (std::vector<std::string>{"SetJeton 42", "SetEtat 7 chargee"}));
  EXPECT_EQ(utilisateur->Jeton, 7u);
  EXPECT_TRUE(utilisateur->Chargee);
}

// The memory takes the carried token with an empty login for the call and
// its own back at the end; the same token leaves it untouched.
TEST(GestionDonneesAnnexesBBEE, LaMemoireDuJetonRetrouveSonJetonEtSonLogin) {
  const IPtr<TMemorisationJetonEssai> memoire = Creer<TMemorisationJetonEssai>();
  memoire->Jeton = 7;
  memoire->Login = TypeLoginOffusque(u"alice@exemple.fr");
  const IPtr<TGestionDonneesAnnexesBBEE> gestion = GestionCliente(memoire);
  int64_t lus = 0;
  const IPtr<ITransactionBackendServices> autre = Lire(*gestion, {0x2A, 0, 0, 0}, 0, lus);
  ASSERT_TRUE(autre);
  autre->Commencer(nullptr);
  EXPECT_EQ(memoire->Jeton, 42u);
  autre->Terminer(true);
  autre->Terminer(true);
  // The login is '' during the call because the block carries a token and nothing else. Keeping
  // alice's address beside token 42 would pair it with another user's token.
  EXPECT_EQ(memoire->Appels, (std::vector<std::string>{"MemoriserJeton 42 ''", "MemoriserJeton 7 'alice@exemple.fr'"}));

  memoire->Appels.clear();
  // The carried token equals the 7 that the memory got back above, so neither Commencer nor
  // Terminer has anything to replace.
  const IPtr<ITransactionBackendServices> meme = Lire(*gestion, {7, 0, 0, 0}, 0, lus);
  ASSERT_TRUE(meme);
  meme->Commencer(nullptr);
  meme->Terminer(false);
  EXPECT_TRUE(memoire->Appels.empty());
  EXPECT_EQ(memoire->Jeton, 7u);
}

// End to end over the in-process connection: the service runs under the
// caller's token, the manager's state comes back also when the call
// raises, and a caller without a token never reaches the service.
struct ISondeBBEE : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5C0E93A1-7B24-4F6D-8E19-A2D4C6B8F037}");
  virtual uint32_t JetonCourant() = 0;
  virtual void Echouer() = 0;
};
QL_SERVICE_INVOCABLE(ISondeBBEE, (JetonCourant), (Echouer))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(ISondeBBEE)

class TSondeBBEE : public TImplemente<TServiceInvocable, ISondeBBEE> {
 public:
  TSondeBBEE(TListeProxiesServicesInvocables* AListe, IPtr<TGestionUtilisateurConnecteEssai> AUtilisateur)
      : TImplemente(AListe), FUtilisateur(std::move(AUtilisateur)) {}
  // Reads the token at the moment of the call, so the answer shows which token was in force while
  // the service ran. The counter tells a call that was refused beforehand from one that arrived.
  uint32_t JetonCourant() override {
    ++Appels;
    return FUtilisateur->Jeton;
  }
  // Counts before it throws, so a failing call is still known to have reached the service.
  void Echouer() override {
    ++Appels;
    throw Exception(u"échec du service");
  }
  int Appels = 0;

 protected:
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<ISondeBBEE>(), kTousTypesClients, false));
  }

 private:
  // The same object as the one given to the handler; with a separate manager, JetonCourant could
  // not see the token change.
  IPtr<TGestionUtilisateurConnecteEssai> FUtilisateur;
};

TEST(GestionDonneesAnnexesBBEE, UnAppelDistantSExecuteSousLeJetonDeLAppelant) {
  const IPtr<TGestionUtilisateurConnecteEssai> utilisateur = Creer<TGestionUtilisateurConnecteEssai>();
  utilisateur->Jeton = 7;
  const IPtr<TMemorisationJetonEssai> memoire = Creer<TMemorisationJetonEssai>();
  memoire->Jeton = 42;
  const IPtr<IGestionDonneesAnnexes> gestionServeur =
      Creer<TGestionDonneesAnnexesBBEE>(IPtr<IGestionUtilisateurConnecteBBEE>(utilisateur));
  TListeProxiesServicesInvocables services;
  CreerService<TServiceGestionProxies>(&services, gestionServeur);
  const IPtr<TSondeBBEE> sonde = CreerService<TSondeBBEE>(&services, utilisateur);
  IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(0x4, &services, gestionServeur);
  IPtr<TContexteSerialisation> contexte = Creer<TContexteSerialisation>();
  // As in GestionCliente, the calling side finds its token memory through the context, which is
  // set here before the proxies are loaded.
  contexte->SetInterface(kNomMemorisationJetonLoginBBEEContexte, IPtr<IMemorisationJetonLoginBBEE>(memoire));
  connexion->CoteAppelant().SetContexteSerialisation(contexte);
  TListeProxiesServicesInvocables proxies;
  connexion->ChargerProxies(proxies);
  const IPtr<ISondeBBEE> distant = proxies.GetService<ISondeBBEE>();
  ASSERT_TRUE(distant);

  // The manager holds 7 before and after, and the memory holds 42, so an answer of 42 can only be
  // the caller's token in force during the call.
  EXPECT_EQ(distant->JetonCourant(), 42u);
  EXPECT_EQ(utilisateur->Jeton, 7u);
  // Searches for the service's text instead of comparing the whole message, which leaves room for
  // words added around it on the way back.
  EXPECT_NE(MessageLeve([&] { distant->Echouer(); }).find(u"échec du service"), String::npos);
  EXPECT_EQ(utilisateur->Jeton, 7u);
  EXPECT_EQ(sonde->Appels, 2);

  // With 0 in the memory the call must fail before the service, so the probe's counter stays at
  // the 2 reached by JetonCourant and Echouer.
  memoire->Jeton = 0;
  EXPECT_NE(MessageLeve([&] { static_cast<void>(distant->JetonCourant()); }).find(Refus()), String::npos);
  EXPECT_EQ(sonde->Appels, 2);
  // One pair for JetonCourant and one for Echouer, none for the refused call. The entries read
  // "SetEtat 7" without " chargee" because this manager was never marked loaded.
  EXPECT_EQ(utilisateur->Appels,
            (std::vector<std::string>{"SetJeton 42", "SetEtat 7", "SetJeton 42", "SetEtat 7"}));
  proxies.Vider();
}

// The token block is exactly four bytes: one byte more and the call is
// refused before it runs, the manager untouched.
TEST(GestionDonneesAnnexesBBEE, DesOctetsApresLeJetonSontRefusesAvantLAppel) {
  const IPtr<TGestionUtilisateurConnecteEssai> utilisateur = Creer<TGestionUtilisateurConnecteEssai>();
  utilisateur->Jeton = 7;
  const IPtr<IGestionDonneesAnnexes> gestion =
      Creer<TGestionDonneesAnnexesBBEE>(IPtr<IGestionUtilisateurConnecteBBEE>(utilisateur));
  TListeProxiesServicesInvocables services;
  const IPtr<TSondeBBEE> sonde = CreerService<TSondeBBEE>(&services, utilisateur);
  const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
  // This first call shows that the arguments are right: it reaches the probe. The failure of the
  // next call can then only come from its fifth byte.
  static_cast<void>(services.InvoquerService(ISondeBBEE::IID, 3, {}, {0x2A, 0, 0, 0}, gestion, contexte, 0));
  EXPECT_EQ(sonde->Appels, 1);
  EXPECT_ANY_THROW(
      static_cast<void>(services.InvoquerService(ISondeBBEE::IID, 3, {}, {0x2A, 0, 0, 0, 0}, gestion, contexte, 0)));
  EXPECT_EQ(sonde->Appels, 1);
  // The log holds the pair from the accepted call alone, so the token of the longer block was
  // never put in force.
  EXPECT_EQ(utilisateur->Appels, (std::vector<std::string>{"SetJeton 42", "SetEtat 7"}));
  EXPECT_EQ(utilisateur->Jeton, 7u);
}

}  // namespace
}  // namespace ql::test_GestionDonneesAnnexesBBEE
