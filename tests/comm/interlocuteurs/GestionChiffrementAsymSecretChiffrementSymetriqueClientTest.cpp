// The console's client of the secret exchange, over the in-process
// connection to a scripted serving implementation of the remote service.
#include "framework/invocation/GestionChiffrementAsymSecretChiffrementSymetriqueClient.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "framework/base/Format.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/ObjetSerialisable.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_GestionChiffrementAsymSecretChiffrementSymetriqueClient {
namespace {

using Octets = std::vector<uint8_t>;
constexpr uint32_t kTypeClientConsole = 0x4;
constexpr uint32_t kRolesControleur = 8;

// A reversible cipher that travels: every byte XOR its key.
class TChiffreurEssai : public TImplemente<TObjetSerialisable, IChiffreur> {
  QL_CLASSE(TChiffreurEssai, TObjetSerialisable)

 public:
  using TImplemente::TImplemente;
  // The member name hides the framework's Creer, so the call inside must be qualified with ql:: to
  // reach it.
  static IPtr<IChiffreur> Creer(uint8_t ACle) {
    IPtr<TChiffreurEssai> chiffreur = ql::Creer<TChiffreurEssai>(true);
    chiffreur->Cle = ACle;
    return chiffreur;
  }

  uint8_t Cle = 0;

  // The base part is written first and the key after it; Deserialiser must read in the same order
  // or the copy on the other side gets a wrong key.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Serialiser(AFormateur, AFormat);
    AFormateur.EcrireInteger(Cle);
  }
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Deserialiser(AFormateur, AFormat);
    Cle = static_cast<uint8_t>(AFormateur.LireInteger());
  }

  // The encrypting and decrypting operations all end up here. XOR with the same key undoes itself,
  // so one routine serves both directions: with key 0x11, byte 7 becomes 0x16 and 0x16 becomes 7
  // again. A key of 0 would leave the data as it is.
  Octets ChiffrerTampon(const void* ATampon, int32_t ALongueur) override {
    const auto* octets = static_cast<const uint8_t*>(ATampon);
    Octets resultat(octets, octets + ALongueur);
    for (uint8_t& o : resultat) o ^= Cle;
    return resultat;
  }
  Octets Chiffrer(const Octets& AClair) override {
    return ChiffrerTampon(AClair.data(), static_cast<int32_t>(AClair.size()));
  }
  bool PermetDechiffrement() override { return true; }
  // XOR has no invalid input, so the try form has no failure to report and returns true.
  bool EssayerDechiffrerTampon(const void* ATampon, int32_t ALongueur, Octets& AClair) override {
    AClair = ChiffrerTampon(ATampon, ALongueur);
    return true;
  }
  bool EssayerDechiffrer(const Octets& AChiffre, Octets& AClair) override {
    AClair = Chiffrer(AChiffre);
    return true;
  }
  Octets DechiffrerTampon(const void* ATampon, int32_t ALongueur) override { return ChiffrerTampon(ATampon, ALongueur); }
  Octets Dechiffrer(const Octets& AChiffre) override { return Chiffrer(AChiffre); }
  bool EstChiffrementDe(const Octets& AClair, const Octets& AChiffre) override { return Chiffrer(AClair) == AChiffre; }
  bool VerifierChiffrementDe(const Octets& AClair, const Octets& AChiffre) override {
    if (!EstChiffrementDe(AClair, AChiffre)) throw Exception(String(u"Chiffrement incorrect"));
    return true;
  }
};

// Answers 0 when the cast finds no TChiffreurEssai, so a test key must differ from 0 for a
// comparison to mean anything. The keys used here are 0x10, 0x11, 0x66 and 0x67.
uint8_t CleDe(const IPtr<IChiffreur>& AChiffreur) {
  auto* chiffreur = dynamic_cast<TChiffreurEssai*>(AChiffreur.Get());
  return chiffreur == nullptr ? 0 : chiffreur->Cle;
}

// Serialisable so that it can cross the connection and be raised on the client's side under its
// own class.
QL_DECLARER_EXCEPTION_SERIALISABLE(EBlocIndechiffrableEssai, EExceptionSerialisable)

struct TInitialisationEssais {
  // Runs while the globals are initialised, before the tests, so that both classes are known to
  // the serialisation by the time a message carries one of them.
  TInitialisationEssais() {
    QL_DECLARER_META_INFO_CLASSE(TChiffreurEssai);
    QL_DECLARER_META_INFO_CLASSE(EBlocIndechiffrableEssai);
  }
} const InitialisationEssais;

// What one call of the remote service received.
struct TAppelRecu {
  // Fields that an operation does not have keep their defaults: version 0, empty arrays, date 0
  // and SCC_CertificatConfigure. The expected rows of the tests rely on these values.
  String Operation;
  int32_t Version = 0;
  Octets Octets1, Octets2;  // the byte arrays passed in, in order
  TypeTableauTailleCles TailleCles{};
  int32_t TailleIV = 0;
  TDateTime Date = 0;
  TypeStrategieCertificatChiffrement Strategie = SCC_CertificatConfigure;
  // What the out parameters held when the call arrived.
  bool SortiesVides = true;
};

// Answers each call with fixed values, or raises EBlocIndechiffrableEssai
// "Bloc illisible" when told to.
class TServiceSecretsEssai : public TImplemente<TServiceInvocable, IServiceChiffrementAsymSecretChiffrementSymetrique> {
 public:
  using TImplemente::TImplemente;

  std::vector<TAppelRecu> Appels;
  bool Echouer = false;
  uint8_t CleChiffreurs = 0x10;

  void DechiffrerBlocClient(int32_t AVersion, const Octets& AEmpreinteSecret, const Octets& AContenuChiffre,
                            const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                            Octets& AEmpreinteSha1CertificatLu, TDateTime& ADateGenerationClesSym,
                            TypeTableauChiffreurs& AChiffreursSymetrique) override {
    // The out parameters are examined before Recevoir runs and before they are overwritten, so the
    // record tells what the client sent, not what the service answered.
    Recevoir({u"DechiffrerBlocClient", AVersion, AEmpreinteSecret, AContenuChiffre, ATailleCles, ATailleIV},
             AEmpreinteSha1CertificatLu.empty() && ADateGenerationClesSym == 0 && SansChiffreurs(AChiffreursSymetrique));
    AEmpreinteSha1CertificatLu = Octets(20, 0xCE);
    // The half day has an exact binary form, so the test can compare the date for equality after
    // the round trip.
    ADateGenerationClesSym = 46000.5;
    AChiffreursSymetrique = Chiffreurs();
  }
  Octets ChiffrerBlocSAVDureeLimitee(const Octets& AContenuChiffreClient, const TypeTableauTailleCles& ATailleCles,
                                     int32_t ATailleIV, TDateTime ADateFinValidite) override {
    TAppelRecu appel{u"ChiffrerBlocSAVDureeLimitee", 0, AContenuChiffreClient, {}, ATailleCles, ATailleIV};
    appel.Date = ADateFinValidite;
    Recevoir(std::move(appel), true);
    return {0x5A, 0x5B};
  }
  Octets ChiffrerBlocClient(TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement,
                            const Octets& AContenuChiffreClient, const TypeTableauTailleCles& ATailleCles,
                            int32_t ATailleIV, Octets& AEmpreinteSha1CertificatUtilise) override {
    // The fingerprint is passed in and out: its incoming value is an argument to record in
    // Octets2, not something that must be empty, which is why true is passed below.
    TAppelRecu appel{u"ChiffrerBlocClient", 0, AContenuChiffreClient, AEmpreinteSha1CertificatUtilise, ATailleCles,
                     ATailleIV};
    appel.Strategie = AStrategieCertificatChiffrement;
    Recevoir(std::move(appel), true);
    AEmpreinteSha1CertificatUtilise = Octets(20, 0xAB);
    return {0xC1, 0xC2, 0xC3};
  }
  Octets GenererSecretChiffrementSymetrique(const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                                            TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement,
                                            Octets& AEmpreinteSha1CertificatUtilise,
                                            TypeTableauChiffreurs& AChiffreursSymetrique, Octets& ABlocClient,
                                            Octets& ABlocSAV) override {
    TAppelRecu appel{u"GenererSecretChiffrementSymetrique", 0, {}, {}, ATailleCles, ATailleIV};
    appel.Strategie = AStrategieCertificatChiffrement;
    Recevoir(std::move(appel), AEmpreinteSha1CertificatUtilise.empty() && SansChiffreurs(AChiffreursSymetrique) &&
                                   ABlocClient.empty() && ABlocSAV.empty());
    AEmpreinteSha1CertificatUtilise = Octets(20, 0xE1);
    AChiffreursSymetrique = Chiffreurs();
    ABlocClient = {0xB1};
    ABlocSAV = {0xB2};
    // Distinct from everything put in the out parameters, so a client that passed it on would be
    // found out.
    return kResultatGeneration;
  }
  bool StrategieNecessiteRechiffrement(const Octets& AEmpreinteSha1CertificatActuelle,
                                       TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement) override {
    TAppelRecu appel;
    appel.Operation = u"StrategieNecessiteRechiffrement";
    appel.Octets1 = AEmpreinteSha1CertificatActuelle;
    appel.Strategie = AStrategieCertificatChiffrement;
    Recevoir(std::move(appel), true);
    return true;
  }
  bool EstDansUnContexteEmploye() override {
    TAppelRecu appel;
    appel.Operation = u"EstDansUnContexteEmploye";
    Recevoir(std::move(appel), true);
    return true;
  }
  void DechiffrerBlocSAV(int32_t AVersion, const Octets& AContenuChiffre, const TypeTableauTailleCles& ATailleCles,
                         int32_t ATailleIV, TypeTableauChiffreurs& AChiffreursSymetrique) override {
    Recevoir({u"DechiffrerBlocSAV", AVersion, AContenuChiffre, {}, ATailleCles, ATailleIV},
             SansChiffreurs(AChiffreursSymetrique));
    AChiffreursSymetrique = Chiffreurs();
  }

  inline static const Octets kResultatGeneration{0x99, 0x98, 0x97};

 protected:
  // Describes the service from its interface and offers the proxy to all kinds of client, so the
  // console's kind receives it when it loads its proxies.
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<IServiceChiffrementAsymSecretChiffrementSymetrique>(), kTousTypesClients,
        false));
  }

 private:
  static bool SansChiffreurs(const TypeTableauChiffreurs& AChiffreurs) { return !AChiffreurs[0] && !AChiffreurs[1]; }
  // New objects at each call, with consecutive keys, so a test can tell a swap of the two slots:
  // by default 0x10 in the first, 0x11 in the second.
  TypeTableauChiffreurs Chiffreurs() const {
    TypeTableauChiffreurs chiffreurs;
    chiffreurs[0] = TChiffreurEssai::Creer(CleChiffreurs);
    chiffreurs[1] = TChiffreurEssai::Creer(static_cast<uint8_t>(CleChiffreurs + 1));
    return chiffreurs;
  }
  // Common path of the operations. The call is stored first and the exception raised afterwards,
  // so a failing call is recorded too and leaves the out parameters as they arrived, because the
  // operations assign them only after this returns.
  void Recevoir(TAppelRecu AAppel, bool ASortiesVides) {
    AAppel.SortiesVides = ASortiesVides;
    Appels.push_back(std::move(AAppel));
    if (Echouer) throw EBlocIndechiffrableEssai(String(u"Bloc illisible"));
  }
};

// One server with its connection, as a client sees it.
struct TServeurEssai {
  // The order matters: the services are put in the list before the connection loads the client's
  // proxies, so the proxies reflect them. The observer is attached last, so Messages starts at 0
  // and does not count the loading. Without the service, Service stays null and the client's list
  // lacks its proxy.
  explicit TServeurEssai(bool AAvecService = true) {
    CreerService<TServiceGestionProxies>(&Services, IPtr<IGestionDonneesAnnexes>());
    if (AAvecService) Service = CreerService<TServiceSecretsEssai>(&Services);
    Connexion = Creer<TConnexionBoucleLocale>(kTypeClientConsole, &Services);
    Connexion->ChargerProxies(Proxies);
    // The callback keeps the address of this object, which must therefore not be moved or copied
    // while the connection lives.
    Connexion->SetObservateur([this](const TCoteBoucleLocale&, const TMessageBoucleLocale&) { ++Messages; });
  }
  // Releases the client's proxies while the connection and the services they reach still exist.
  ~TServeurEssai() { Proxies.Vider(); }
  IPtr<IInterlocuteur> Interlocuteur() const { return IPtr<IInterlocuteur>(&Connexion->CoteAppelant()); }

  TListeProxiesServicesInvocables Services;  // the server's: outlives the rest
  IPtr<TServiceSecretsEssai> Service;
  IPtr<TConnexionBoucleLocale> Connexion;
  TListeProxiesServicesInvocables Proxies;  // the client's
  int32_t Messages = 0;
};

// Hands out the connection it is given; counts what it is asked.
class TFournisseurInterlocuteurEssai : public TImplemente<TObjetInterfacable, IFournisseurInterlocuteur> {
 public:
  TFournisseurInterlocuteurEssai() : TImplemente(true) {}
  // Also the way taken by ChercherInterlocuteur, so RolesDemandes records a request whichever
  // method the client uses.
  IPtr<IInterlocuteur> GetInterlocuteur(uint32_t ARoles) override {
    RolesDemandes.push_back(ARoles);
    return Interlocuteur;
  }
  IPtr<IInterlocuteur> ChercherInterlocuteur(uint32_t ARoles) override { return GetInterlocuteur(ARoles); }
  IPtr<IInterlocuteur> Interlocuteur;
  std::vector<uint32_t> RolesDemandes;
};

class SecretsClient : public ::testing::Test {
 protected:
  // The provider starts with the connection of serveur; a test may replace it to see whether the
  // client follows.
  void SetUp() override { fournisseur->Interlocuteur = serveur.Interlocuteur(); }
  // Drops the connection held by the provider before serveur is destroyed with the other members.
  void TearDown() override { fournisseur->Interlocuteur = nullptr; }

  TServeurEssai serveur;
  IPtr<TFournisseurInterlocuteurEssai> fournisseur = Creer<TFournisseurInterlocuteurEssai>();
  IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> client =
      Creer<TGestionChiffrementAsymSecretChiffrementSymetriqueClient>(IPtr<IFournisseurInterlocuteur>(fournisseur),
                                                                       kRolesControleur);
  // Two unequal sizes, so that swapped entries would show in the comparison.
  const TypeTableauTailleCles tailles{{16, 32}};
  const Octets empreinteSecret{1, 2, 3, 4};
  const Octets contenu{7, 7, 0, 8};
};

// Keys 0x66 and 0x67 differ from those of the service, so a cipher that was not replaced is
// recognised by its key.
TypeTableauChiffreurs ChiffreursAnciens() {
  TypeTableauChiffreurs chiffreurs;
  chiffreurs[0] = TChiffreurEssai::Creer(0x66);
  chiffreurs[1] = TChiffreurEssai::Creer(0x67);
  return chiffreurs;
}

// Makes each of the client's seven remote calls once, checks the values that come back, then
// compares the seven records of the service with a table in the same order.
TEST_F(SecretsClient, EachSlotReachesItsRemoteOperationWithItsArgumentsUnchanged) {
  // Filled with 0xEE so that the emptying before the call can be observed on the service's side
  // through SortiesVides.
  Octets empreinte{0xEE}, blocClient{0xEE}, blocSAV{0xEE};
  TypeTableauChiffreurs chiffreurs = ChiffreursAnciens();
  client->GenererSecret(tailles, 16, SCC_ForcerCertificatRessource, empreinte, chiffreurs, blocClient, blocSAV);
  EXPECT_EQ(empreinte, Octets(20, 0xE1));
  EXPECT_EQ(blocClient, Octets{0xB1});
  EXPECT_EQ(blocSAV, Octets{0xB2});
  // The ciphers arrive as copies that work.
  EXPECT_EQ(CleDe(chiffreurs[0]), 0x10);
  EXPECT_EQ(CleDe(chiffreurs[1]), 0x11);
  EXPECT_EQ(chiffreurs[1]->Dechiffrer(chiffreurs[1]->Chiffrer(contenu)), contenu);

  // Not zero, so the service sees whether the client reset it; empreinte likewise still holds the
  // 20 bytes of the previous call.
  TDateTime date = 1;
  chiffreurs = ChiffreursAnciens();
  client->DechiffrerBlocClient(3, empreinteSecret, contenu, tailles, 16, empreinte, date, chiffreurs);
  EXPECT_EQ(empreinte, Octets(20, 0xCE));
  EXPECT_EQ(date, 46000.5);
  EXPECT_EQ(CleDe(chiffreurs[0]), 0x10);

  chiffreurs = ChiffreursAnciens();
  client->DechiffrerBlocSupport(2, contenu, tailles, 8, chiffreurs);
  EXPECT_EQ(CleDe(chiffreurs[1]), 0x11);

  EXPECT_EQ(client->ReconstruireBlocSupport(contenu, tailles, 16, 46100.25), (Octets{0x5A, 0x5B}));

  Octets empreinteUtilisee{0x0F, 0x0E};
  // The third argument, 0x5A, matches no field of the expected record: of the two arrays the
  // remote operation receives, one is contenu and the other the fingerprint.
  EXPECT_EQ(client->MettreAJourBlocClient(SCC_CertificatActuel, contenu, Octets{0x5A}, tailles, 16, empreinteUtilisee),
            (Octets{0xC1, 0xC2, 0xC3}));
  EXPECT_EQ(empreinteUtilisee, Octets(20, 0xAB));

  EXPECT_TRUE(client->CertificatDifferent(Octets{0x0D}, SCC_CertificatConfigure));
  EXPECT_TRUE(client->EstPosteSupport());

  const std::vector<TAppelRecu>& appels = serveur.Service->Appels;
  // Must stop the test on a mismatch: the loop below runs over appels and indexes attendus, which
  // has seven rows.
  ASSERT_EQ(appels.size(), 7u);
  struct TAttendu {
    const char16_t* Operation;
    int32_t Version;
    Octets Octets1, Octets2;
    TypeTableauTailleCles TailleCles;
    int32_t TailleIV;
    TDateTime Date;
    TypeStrategieCertificatChiffrement Strategie;
  };
  const TAttendu attendus[] = {
      {u"GenererSecretChiffrementSymetrique", 0, {}, {}, tailles, 16, 0, SCC_ForcerCertificatRessource},
      {u"DechiffrerBlocClient", 3, empreinteSecret, contenu, tailles, 16, 0, SCC_CertificatConfigure},
      {u"DechiffrerBlocSAV", 2, contenu, {}, tailles, 8, 0, SCC_CertificatConfigure},
      {u"ChiffrerBlocSAVDureeLimitee", 0, contenu, {}, tailles, 16, 46100.25, SCC_CertificatConfigure},
      // The fingerprint passed in and out arrives as the caller had it.
      {u"ChiffrerBlocClient", 0, contenu, Octets{0x0F, 0x0E}, tailles, 16, 0, SCC_CertificatActuel},
      {u"StrategieNecessiteRechiffrement", 0, Octets{0x0D}, {}, {}, 0, 0, SCC_CertificatConfigure},
      {u"EstDansUnContexteEmploye", 0, {}, {}, {}, 0, 0, SCC_CertificatConfigure},
  };
  for (size_t i = 0; i < appels.size(); ++i) {
    SCOPED_TRACE(StringVersUtf8(attendus[i].Operation));
    EXPECT_EQ(appels[i].Operation, attendus[i].Operation);
    EXPECT_EQ(appels[i].Version, attendus[i].Version);
    EXPECT_EQ(appels[i].Octets1, attendus[i].Octets1);
    EXPECT_EQ(appels[i].Octets2, attendus[i].Octets2);
    EXPECT_EQ(appels[i].TailleCles, attendus[i].TailleCles);
    EXPECT_EQ(appels[i].TailleIV, attendus[i].TailleIV);
    EXPECT_EQ(appels[i].Date, attendus[i].Date);
    EXPECT_EQ(appels[i].Strategie, attendus[i].Strategie);
    // Constantly true for the operations without pure out parameters; it is informative for the
    // generation and the two decryptions.
    EXPECT_TRUE(appels[i].SortiesVides);
  }
  // Every call asked for the controller's connection anew.
  EXPECT_EQ(fournisseur->RolesDemandes, std::vector<uint32_t>(7, kRolesControleur));
}

TEST_F(SecretsClient, OutParametersAreClearedBeforeTheCall) {
  // The call fails: what the caller holds is what the client cleared.
  serveur.Service->Echouer = true;
  Octets empreinte{0xEE}, blocClient{0xEE}, blocSAV{0xEE};
  TypeTableauChiffreurs chiffreurs = ChiffreursAnciens();
  // The service throws before it assigns anything, so the emptiness checked below can only come
  // from the client's side.
  EXPECT_THROW(client->GenererSecret(tailles, 16, SCC_CertificatConfigure, empreinte, chiffreurs, blocClient, blocSAV),
               EBlocIndechiffrableEssai);
  EXPECT_TRUE(empreinte.empty());
  EXPECT_TRUE(blocClient.empty());
  EXPECT_TRUE(blocSAV.empty());
  EXPECT_FALSE(chiffreurs[0]);
  EXPECT_FALSE(chiffreurs[1]);

  // The fingerprint and the ciphers are filled again because the previous call left them empty,
  // and the date starts at 12.5 so that its reset to 0 is visible.
  TDateTime date = 12.5;
  empreinte = {0xEE};
  chiffreurs = ChiffreursAnciens();
  EXPECT_THROW(client->DechiffrerBlocClient(1, empreinteSecret, contenu, tailles, 16, empreinte, date, chiffreurs),
               EBlocIndechiffrableEssai);
  EXPECT_TRUE(empreinte.empty());
  EXPECT_EQ(date, 0);
  EXPECT_FALSE(chiffreurs[0]);

  chiffreurs = ChiffreursAnciens();
  EXPECT_THROW(client->DechiffrerBlocSupport(1, contenu, tailles, 16, chiffreurs), EBlocIndechiffrableEssai);
  EXPECT_FALSE(chiffreurs[1]);
}

TEST_F(SecretsClient, TheResultOfTheRemoteGenerationIsNotUsed) {
  Octets empreinte, blocClient, blocSAV;
  TypeTableauChiffreurs chiffreurs;
  // The service returns 0x99, 0x98, 0x97 from this call while the outputs get 0xE1 twenty times,
  // 0xB1 and 0xB2; none may hold the returned bytes.
  client->GenererSecret(tailles, 16, SCC_CertificatConfigure, empreinte, chiffreurs, blocClient, blocSAV);
  for (const Octets* sortie : {&empreinte, &blocClient, &blocSAV})
    EXPECT_NE(*sortie, TServiceSecretsEssai::kResultatGeneration);
}

TEST_F(SecretsClient, TheRotationQueryAnswersFalseAndZeroWithoutAnyCall) {
  // Start values opposite to the expected answers, so leaving them untouched would fail.
  bool active = true;
  int32_t periode = 3600;
  client->LireParametresRotation(active, periode);
  EXPECT_FALSE(active);
  EXPECT_EQ(periode, 0);
  EXPECT_TRUE(fournisseur->RolesDemandes.empty());
  EXPECT_EQ(serveur.Messages, 0);
}

TEST_F(SecretsClient, AnExceptionOfTheServerReachesTheCallerUnchanged) {
  serveur.Service->Echouer = true;
  EXPECT_EQ(MessageLeve<EBlocIndechiffrableEssai>([&] { client->EstPosteSupport(); }), u"Bloc illisible");
  EXPECT_EQ(MessageLeve<EBlocIndechiffrableEssai>([&] {
              client->ReconstruireBlocSupport(contenu, tailles, 16, 0);
            }),
            u"Bloc illisible");
}

TEST_F(SecretsClient, TheNextCallUsesTheConnectionTheProviderNowHandsOut) {
  EXPECT_TRUE(client->EstPosteSupport());
  TServeurEssai autre;
  fournisseur->Interlocuteur = autre.Interlocuteur();
  EXPECT_TRUE(client->CertificatDifferent(Octets{1}, SCC_CertificatConfigure));
  ASSERT_EQ(serveur.Service->Appels.size(), 1u);
  ASSERT_EQ(autre.Service->Appels.size(), 1u);
  EXPECT_EQ(autre.Service->Appels[0].Operation, u"StrategieNecessiteRechiffrement");
  // The first connection, closed, is not called again.
  serveur.Connexion->Fermer(u"fermée");
  // Would fail if the client went back to the first connection; the second server now has two
  // calls.
  EXPECT_TRUE(client->EstPosteSupport());
  EXPECT_EQ(autre.Service->Appels.size(), 2u);
  // The second server is destroyed at the end of this body, before TearDown runs, so the provider
  // must let go of its connection here.
  fournisseur->Interlocuteur = nullptr;
}

TEST_F(SecretsClient, AConnectionWithoutTheServiceRaisesTheProxyListError) {
  // The proxy-management service is still there, so loading works and it is the lookup of the
  // secrets service that fails.
  TServeurEssai sansService(false);
  fournisseur->Interlocuteur = sansService.Interlocuteur();
  const String attendu =
      Format(ProxyServiceInvocable_RS_ServiceNonRecense_S, IServiceChiffrementAsymSecretChiffrementSymetrique::IID.EnTexte());
  EXPECT_EQ(MessageLeve<EProxyNonRecense_GraveNePasIgnorer>([&] { client->EstPosteSupport(); }), attendu);
  Octets empreinte{1};
  EXPECT_EQ(MessageLeve<EProxyNonRecense_GraveNePasIgnorer>([&] {
              client->MettreAJourBlocClient(SCC_CertificatActuel, contenu, {}, tailles, 16, empreinte);
            }),
            attendu);
  fournisseur->Interlocuteur = nullptr;
}

}  // namespace
}  // namespace ql::test_GestionChiffrementAsymSecretChiffrementSymetriqueClient
