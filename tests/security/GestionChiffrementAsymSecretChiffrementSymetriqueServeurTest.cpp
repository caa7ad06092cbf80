#include "security/GestionChiffrementAsymSecretChiffrementSymetriqueServeur.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/valeurs/Horodatage.h"
#include "security/GestionChiffrementAsymCertificatBasNiveauServeur.h"
#include "security/chiffrement/CertificatsEnRessource.h"
#include "security/chiffrement/ChiffreurCertificat.h"
#include "security/secretsbase/BlocSecretChiffrement.h"
#include "security/secretsbase/ExceptionBaseSAVPerimee.h"
#include "security/secretsbase/GestionSecretChiffrementSymetrique.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/ThreadsDeTest.h"
#include "tests/security/PersistanceEmpreintesDeTest.h"

namespace ql::test_GestionChiffrementAsymSecretChiffrementSymetriqueServeur {
namespace {

using Octets = std::vector<uint8_t>;
using TService = TGestionChiffrementAsymSecretChiffrementSymetriqueServeur;

constexpr TypeMarqueurBlocSecret kMarqueur = {0x3c, 0x91, 0x5e, 0x07, 0xa2, 0x4b, 0xd6, 0x18,
                                              0x6f, 0xe0, 0x29, 0x83, 0xc5, 0x7a, 0x12, 0xbd};
constexpr char16_t kMessageInconnu[] = u"Certificat introuvable. Vous n'avez pas le droit de déchiffrer ce fichier";
constexpr char16_t kMessagePerime[] = u"La date limite d'accès à cette base client en contexte SAV est dépassée.";

// The certificates of the cases: the installation's (with its key), the
// support one (public key: its private key is on support workstations
// only), and one a controller may configure.
constexpr char kInstallation[] = "rsa-inverse.pem";
constexpr char kSupportPublic[] = "rsa-chiffrement.crt";
constexpr char kSupportPrive[] = "rsa-chiffrement.pem";
constexpr char kConfigure[] = "rsa-futur.pem";

Octets EmpreinteDe(const char* AFichier) { return CertificatTLSDeTest(AFichier)->Empreinte(kAlgorithmeEmpreinteSHA1); }
TDateTime MaintenantUtc() { return HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), true); }
TDateTime MaintenantLocal() { return HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false); }

// What two ciphers make of one clear text: equal for the same keys.
std::vector<Octets> Signature(const TypeTableauChiffreurs& AChiffreurs) {
  const Octets clair{'v', 'a', 'l', 'e', 'u', 'r'};
  return {AChiffreurs[0]->Chiffrer(clair), AChiffreurs[1]->Chiffrer(clair)};
}

// The keys of a key block opened with a certificate's private key, without
// the service.
std::vector<Octets> SignatureOuverte(const char* AFichier, const Octets& ABloc, TDateTime& ADate) {
  TypeClesAES cles;
  OuvrirBlocClesAvecCertificat(CertificatTLSDeTest(AFichier), ABloc, kTaillesClesNetBase, kTailleIVNetBase, cles, ADate);
  EXPECT_EQ(cles[0].Cle.size(), 16u);
  EXPECT_EQ(cles[1].Cle.size(), 32u);
  return Signature(ChiffreursDesCles(cles));
}

// The certificate-key access of a controller, counting the key blocks it
// deciphers (one RSA decryption each).
class TCertificatsComptes : public TImplemente<TObjetInterfacable, IGestionChiffrementAsymCertificatBasNiveau,
                                               IGestionChiffrementAsymCertificatBasNiveauLocal> {
  QL_CLASSE(TCertificatsComptes, TObjetInterfacable)

 public:
  explicit TCertificatsComptes(IPtr<TGestionChiffrementAsymCertificatBasNiveauServeur> AReel)
      : TImplemente(true), FReel(std::move(AReel)) {}

  Octets ChiffrerAvecCertificatActuel(const Octets& AOctets, TypeStrategieCertificatChiffrement AStrategie,
                                      Octets& AEmpreinte) override {
    return FReel->ChiffrerAvecCertificatActuel(AOctets, AStrategie, AEmpreinte);
  }
  Octets DechiffrerAvecCertificat(const Octets& AOctets, const Octets& AEmpreinte) override {
    ++Dechiffrements;
    return FReel->DechiffrerAvecCertificat(AOctets, AEmpreinte);
  }
  [[nodiscard]] bool CertificatActuelDisponible(TypeStrategieCertificatChiffrement AStrategie) override {
    return FReel->CertificatActuelDisponible(AStrategie);
  }
  Octets EmpreinteCertificatRessource() override { return FReel->EmpreinteCertificatRessource(); }
  Octets EmpreinteCertificatConfigure() override { return FReel->EmpreinteCertificatConfigure(); }
  int32_t PeriodeRotationCles() override { return FReel->PeriodeRotationCles(); }

  std::atomic<int> Dechiffrements = 0;

 private:
  IPtr<TGestionChiffrementAsymCertificatBasNiveauServeur> FReel;
};

struct TSecret {
  Octets Empreinte;
  TypeTableauChiffreurs Chiffreurs;
  Octets Client;
  Octets Support;
};

// Each case has empty certificate stores, its settings and an empty
// resource cache; a service made by Service sees the stores as they are
// then (a controller started anew).
class GestionChiffrementAsymSecretChiffrementSymetriqueServeur : public ::testing::Test {
 protected:
  void SetUp() override { TSingletonCacheChargementCertificatsEnRessource::ViderCache(); }
  void TearDown() override {
    TSingletonCacheChargementCertificatsEnRessource::ViderCache();
    OptionsLibrairies().certificatsressources = {};
  }

  IPtr<TService> Service(bool APosteSupport = false, bool AAvecInstallation = true) {
    FCertificats = Creer<TCertificatsComptes>(Creer<TGestionChiffrementAsymCertificatBasNiveauServeur>(
        FPersistance, 2, AAvecInstallation ? CertificatTLSDeTest(kInstallation) : nullptr));
    return Creer<TService>(FCertificats, CertificatTLSDeTest(kSupportPublic), APosteSupport);
  }

  static TSecret Generer(TService& AService, TypeStrategieCertificatChiffrement AStrategie = SCC_CertificatConfigure) {
    TSecret secret;
    AService.GenererSecret(kTaillesClesNetBase, kTailleIVNetBase, AStrategie, secret.Empreinte, secret.Chiffreurs,
                           secret.Client, secret.Support);
    return secret;
  }
  static std::vector<Octets> OuvrirClient(TService& AService, const Octets& ADigest, const Octets& ABloc) {
    Octets empreinte;
    TDateTime date = 0;
    TypeTableauChiffreurs chiffreurs;
    AService.DechiffrerBlocClient(1, ADigest, ABloc, kTaillesClesNetBase, kTailleIVNetBase, empreinte, date,
                                  chiffreurs);
    return Signature(chiffreurs);
  }
  static std::vector<Octets> OuvrirSupport(TService& AService, const Octets& ABloc) {
    TypeTableauChiffreurs chiffreurs;
    AService.DechiffrerBlocSupport(1, ABloc, kTaillesClesNetBase, kTailleIVNetBase, chiffreurs);
    return Signature(chiffreurs);
  }

  TMagasinsCertificatsDeTest FMagasins;
  IPtr<test::TPersistanceEmpreintesDeTest> FPersistance = Creer<test::TPersistanceEmpreintesDeTest>();
  IPtr<TCertificatsComptes> FCertificats;
};

// With no configured certificate, a new secret's client key block is the
// installation certificate's, holding the keys of the ciphers and the
// generation time; its support key block is the support certificate's with
// deadline 0.
TEST_F(GestionChiffrementAsymSecretChiffrementSymetriqueServeur, NewSecretsAreWrappedForTheInstallationAndSupport) {
  const IPtr<TService> service = Service();
  const TDateTime avant = MaintenantLocal();
  const TSecret secret = Generer(*service);
  EXPECT_EQ(secret.Empreinte, EmpreinteDe(kInstallation));
  TDateTime date = -1;
  EXPECT_EQ(SignatureOuverte(kInstallation, secret.Client, date), Signature(secret.Chiffreurs));
  EXPECT_GE(date, avant - 1.0 / 86400);
  EXPECT_LE(date, MaintenantLocal() + 1.0 / 86400);
  EXPECT_EQ(SignatureOuverte(kSupportPrive, secret.Support, date), Signature(secret.Chiffreurs));
  EXPECT_EQ(date, 0.0);
  // Two secrets never share keys.
  EXPECT_NE(Signature(Generer(*service).Chiffreurs), Signature(secret.Chiffreurs));
  // By default the support certificate is the shipped one.
  const IPtr<TService> livre = Creer<TService>(FCertificats);
  EXPECT_EQ(livre->GetEmpreinteSupport(), ChargerCertificatTicketSav()->Empreinte(kAlgorithmeEmpreinteSHA1));
  EXPECT_FALSE(livre->EstPosteSupport());
  const Octets supportLivre = Generer(*livre).Support;
  EXPECT_EQ(Octets(supportLivre.begin(), supportLivre.begin() + 20), livre->GetEmpreinteSupport());
}

// Without the installation certificate the resource certificate wraps; with
// none that can encipher, "Certificat manquant".
TEST_F(GestionChiffrementAsymSecretChiffrementSymetriqueServeur, WithoutInstallationCertificateTheResourceOneWraps) {
  const IPtr<TService> service = Service(false, false);
  const TSecret secret = Generer(*service);
  EXPECT_EQ(secret.Empreinte, Octets(kEmpreinteCertificatAutoTest.begin(), kEmpreinteCertificatAutoTest.end()));
  EXPECT_FALSE(service->CertificatDifferent(secret.Empreinte, SCC_CertificatConfigure));
  EXPECT_EQ(OuvrirClient(*service, {1}, secret.Client), Signature(secret.Chiffreurs));
  OptionsLibrairies().certificatsressources.ConteneurCertificatAutoTest = u"/absent/conteneur.p12";
  TSingletonCacheChargementCertificatsEnRessource::ViderCache();
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(Generer(*Service(false, false))); }), u"Certificat manquant");
}

// Which blocks the strategies want wrapped again, with and without a
// configured certificate.
TEST_F(GestionChiffrementAsymSecretChiffrementSymetriqueServeur, CertificatDifferentFollowsTheStrategy) {
  const Octets installation = EmpreinteDe(kInstallation);
  const Octets configure = EmpreinteDe(kConfigure);
  const Octets autre(20, 0x42);
  struct TCas {
    bool Configure;
    const Octets& Empreinte;
    TypeStrategieCertificatChiffrement Strategie;
    bool Attendu;
  };
  const TCas cas[] = {
      {false, installation, SCC_CertificatConfigure, false},  {false, autre, SCC_CertificatConfigure, true},
      {false, installation, SCC_ForcerCertificatRessource, false}, {false, autre, SCC_ForcerCertificatRessource, true},
      {false, autre, SCC_CertificatActuel, false},            {true, installation, SCC_CertificatConfigure, true},
      {true, configure, SCC_CertificatConfigure, false},      {true, configure, SCC_ForcerCertificatRessource, true},
      {true, installation, SCC_ForcerCertificatRessource, false}, {true, autre, SCC_CertificatActuel, false},
  };
  const IPtr<TService> service = Service();
  for (const TCas& c : cas) {
    FPersistance->SetEmpreinteCertificatChiffrement(c.Configure ? configure : Octets{});
    EXPECT_EQ(service->CertificatDifferent(c.Empreinte, c.Strategie), c.Attendu)
        << c.Configure << " " << int(c.Strategie) << " " << (&c.Empreinte == &autre ? "autre" : "");
  }
}

// Configuring another certificate makes the blocks made before different;
// MettreAJourBlocClient wraps the same keys for it, and leaves a block that
// is not different as it is.
TEST_F(GestionChiffrementAsymSecretChiffrementSymetriqueServeur, ConfiguringACertificateRewrapsTheSameKeys) {
  FMagasins.Installer(u"MY", false, kConfigure);
  const IPtr<TService> service = Service();
  const TSecret secret = Generer(*service);
  Octets empreinte = secret.Empreinte;
  EXPECT_EQ(service->MettreAJourBlocClient(SCC_CertificatConfigure, secret.Client, {}, kTaillesClesNetBase,
                                           kTailleIVNetBase, empreinte),
            secret.Client);
  EXPECT_EQ(empreinte, secret.Empreinte);

  FPersistance->SetEmpreinteCertificatChiffrement(EmpreinteDe(kConfigure));
  ASSERT_TRUE(service->CertificatDifferent(secret.Empreinte, SCC_CertificatConfigure));
  const Octets nouveau = service->MettreAJourBlocClient(SCC_CertificatConfigure, secret.Client, {},
                                                        kTaillesClesNetBase, kTailleIVNetBase, empreinte);
  EXPECT_EQ(empreinte, EmpreinteDe(kConfigure));
  TDateTime date = 0;
  EXPECT_EQ(SignatureOuverte(kConfigure, nouveau, date), Signature(secret.Chiffreurs));
  EXPECT_EQ(OuvrirClient(*service, {2}, nouveau), Signature(secret.Chiffreurs));
  EXPECT_FALSE(service->CertificatDifferent(empreinte, SCC_CertificatConfigure));
  // New secrets take the configured certificate; forcing the resource
  // strategy takes the installation's.
  EXPECT_EQ(Generer(*service).Empreinte, EmpreinteDe(kConfigure));
  EXPECT_EQ(Generer(*service, SCC_ForcerCertificatRessource).Empreinte, EmpreinteDe(kInstallation));
}

// The support key block of each deadline, on a support workstation whose
// stores no longer hold the client block's certificate: it opens until its
// deadline; deadline 0 (a new secret's) and 1.0 (withdrawn) never open.
TEST_F(GestionChiffrementAsymSecretChiffrementSymetriqueServeur, ASupportWorkstationOpensTheSupportBlockUntilItsDeadline) {
  TSecret secret;
  Octets valide, expire, retire;
  {
    TMagasinsCertificatsDeTest controleur;
    controleur.Installer(u"MY", false, kConfigure);
    FPersistance->SetEmpreinteCertificatChiffrement(EmpreinteDe(kConfigure));
    const IPtr<TService> service = Service();
    secret = Generer(*service);
    ASSERT_EQ(secret.Empreinte, EmpreinteDe(kConfigure));
    valide = service->ReconstruireBlocSupport(secret.Client, kTaillesClesNetBase, kTailleIVNetBase, MaintenantUtc() + 1);
    expire = service->ReconstruireBlocSupport(secret.Client, kTaillesClesNetBase, kTailleIVNetBase, MaintenantUtc() - 1);
    retire = service->ReconstruireBlocSupport(secret.Client, kTaillesClesNetBase, kTailleIVNetBase,
                                              kDateLimiteSupportRetiree);
  }
  FPersistance->SetEmpreinteCertificatChiffrement({});
  FMagasins.Installer(u"MY", false, kSupportPrive);
  const IPtr<TService> support = Service(true);
  EXPECT_TRUE(support->EstPosteSupport());
  EXPECT_EQ(MessageLeve<EExceptionCertificatInconnu>([&] { OuvrirClient(*support, {3}, secret.Client); }),
            kMessageInconnu);
  EXPECT_EQ(OuvrirSupport(*support, valide), Signature(secret.Chiffreurs));
  for (const Octets* bloc : {&secret.Support, &expire, &retire})
    EXPECT_EQ(MessageLeve<EExceptionBaseSAVPerimee>([&] { OuvrirSupport(*support, *bloc); }), kMessagePerime);
  // Keys wrapped for another certificate with a deadline are no support
  // block, and cost no decryption.
  TypeClesAES cles = GenererClesAES(kTaillesClesNetBase, kTailleIVNetBase);
  const Octets autre = EnvelopperClesPourCertificat(CertificatTLSDeTest(kInstallation), cles, MaintenantUtc() + 1);
  const int dechiffrements = FCertificats->Dechiffrements;
  EXPECT_EQ(MessageLeve([&] { OuvrirSupport(*support, autre); }),
            u"Ce bloc de clés n'est pas chiffré pour ce certificat.");
  EXPECT_EQ(FCertificats->Dechiffrements, dechiffrements);

  // Wrapping the client block again for this workstation's current
  // certificate takes the keys from a valid support block.
  Octets empreinte = secret.Empreinte;
  const Octets rewrap = support->MettreAJourBlocClient(SCC_CertificatConfigure, secret.Client, valide,
                                                       kTaillesClesNetBase, kTailleIVNetBase, empreinte);
  EXPECT_EQ(empreinte, EmpreinteDe(kInstallation));
  EXPECT_EQ(OuvrirClient(*support, {4}, rewrap), Signature(secret.Chiffreurs));
  const auto rewrapAvec = [&](const Octets& ASupport) {
    Octets e = secret.Empreinte;
    static_cast<void>(support->MettreAJourBlocClient(SCC_CertificatConfigure, secret.Client, ASupport,
                                                     kTaillesClesNetBase, kTailleIVNetBase, e));
  };
  EXPECT_EQ(MessageLeve<EExceptionBaseSAVPerimee>([&] { rewrapAvec(expire); }), kMessagePerime);
  EXPECT_EQ(MessageLeve<EExceptionCertificatInconnu>([&] { rewrapAvec({}); }), kMessageInconnu);
}

// The same through a base's secret manager and its 1,024-byte block: a
// support workstation opens a base whose certificate it lacks until the
// deadline; another workstation cannot.
TEST_F(GestionChiffrementAsymSecretChiffrementSymetriqueServeur, TheBaseSecretOpensOnASupportWorkstationOnly) {
  Octets bloc, perime, autreSlot;
  std::vector<Octets> attendue;
  {
    TMagasinsCertificatsDeTest controleur;
    controleur.Installer(u"MY", false, kConfigure);
    FPersistance->SetEmpreinteCertificatChiffrement(EmpreinteDe(kConfigure));
    const IPtr<IGestionSecretChiffrementSymetrique> secret =
        TGestionSecretChiffrementSymetrique::Create(Service(), SCC_CertificatConfigure, kMarqueur);
    attendue = {secret->GetChiffreurCourant(0)->Chiffrer({1}), secret->GetChiffreurCourant(1)->Chiffrer({1})};
    bloc = secret->ConstruireBloc(MaintenantUtc() + 1, SCC_CertificatConfigure, 0);
    perime = secret->ConstruireBloc(MaintenantUtc() - 1, SCC_CertificatConfigure, 0);
  }
  FPersistance->SetEmpreinteCertificatChiffrement({});
  FMagasins.Installer(u"MY", false, kSupportPrive);
  const IPtr<IGestionSecretChiffrementSymetrique> ouvert =
      TGestionSecretChiffrementSymetrique::CreateDepuisBloc(Service(true), bloc, kRotationJamais, nullptr, kMarqueur);
  EXPECT_EQ((std::vector<Octets>{ouvert->GetChiffreurCourant(0)->Chiffrer({1}),
                                 ouvert->GetChiffreurCourant(1)->Chiffrer({1})}),
            attendue);
  EXPECT_EQ(MessageLeve<EExceptionBaseSAVPerimee>([&] {
              static_cast<void>(TGestionSecretChiffrementSymetrique::CreateDepuisBloc(Service(true), perime,
                                                                                      kRotationJamais, nullptr, kMarqueur));
            }),
            kMessagePerime);
  EXPECT_EQ(MessageLeve<EExceptionCertificatInconnu>([&] {
              static_cast<void>(TGestionSecretChiffrementSymetrique::CreateDepuisBloc(Service(false), bloc,
                                                                                      kRotationJamais, nullptr, kMarqueur));
            }),
            kMessageInconnu);
}

TEST_F(GestionChiffrementAsymSecretChiffrementSymetriqueServeur, RotationSettingsComeFromTheCertificateSettings) {
  const IPtr<TService> service = Service();
  for (const auto& [periode, active] : {std::pair{0, false}, std::pair{86400, true}, std::pair{-5, false}}) {
    FPersistance->SetPeriodeRotationClesSym(periode);
    bool lueActive = !active;
    int32_t luePeriode = -1;
    service->LireParametresRotation(lueActive, luePeriode);
    EXPECT_EQ(lueActive, active) << periode;
    EXPECT_EQ(luePeriode, periode);
  }
}

// A secret opened twice is deciphered once; the cache answers only for the
// same digest with the same block, and each caller gets ciphers of its own.
TEST_F(GestionChiffrementAsymSecretChiffrementSymetriqueServeur, OpeningTheSameSecretTwiceDeciphersItOnce) {
  const IPtr<TService> service = Service();
  const TSecret secret = Generer(*service);
  const Octets digest(32, 0x11);
  ASSERT_EQ(FCertificats->Dechiffrements, 0);
  Octets empreinte;
  TDateTime date1 = 0, date2 = 0;
  TypeTableauChiffreurs premiers, seconds;
  service->DechiffrerBlocClient(1, digest, secret.Client, kTaillesClesNetBase, kTailleIVNetBase, empreinte, date1,
                                premiers);
  service->DechiffrerBlocClient(1, digest, secret.Client, kTaillesClesNetBase, kTailleIVNetBase, empreinte, date2,
                                seconds);
  EXPECT_EQ(FCertificats->Dechiffrements, 1);
  EXPECT_EQ(Signature(premiers), Signature(secret.Chiffreurs));
  EXPECT_EQ(Signature(seconds), Signature(secret.Chiffreurs));
  EXPECT_EQ(empreinte, EmpreinteDe(kInstallation));
  EXPECT_EQ(date1, date2);
  EXPECT_NE(premiers[0].Get(), seconds[0].Get());
  // Another digest, or another block under the same digest, is opened.
  EXPECT_EQ(OuvrirClient(*service, Octets(32, 0x22), secret.Client), Signature(secret.Chiffreurs));
  EXPECT_EQ(FCertificats->Dechiffrements, 2);
  const TSecret autre = Generer(*service);
  EXPECT_EQ(OuvrirClient(*service, digest, autre.Client), Signature(autre.Chiffreurs));
  EXPECT_EQ(FCertificats->Dechiffrements, 3);
  EXPECT_EQ(OuvrirClient(*service, digest, secret.Client), Signature(secret.Chiffreurs));
  EXPECT_EQ(FCertificats->Dechiffrements, 3);
}

// A hostile client key block fails with a clear error and is not cached.
TEST_F(GestionChiffrementAsymSecretChiffrementSymetriqueServeur, AHostileClientBlockFailsAndIsNotCached) {
  const IPtr<TService> service = Service();
  const TSecret secret = Generer(*service);
  // A payload of 87 bytes wrapped for the installation certificate.
  TypeClesAES courtes = GenererClesAES({16, 32}, 16);
  courtes[1].Cle.pop_back();
  const IPtr<IChiffreur> chiffreur = CreerChiffreurCertificatOaep(CertificatTLSDeTest(kInstallation));
  const Octets court = EnvelopperCles(*chiffreur, EmpreinteDe(kInstallation), courtes, 0);
  Octets coupe = secret.Client;
  coupe.pop_back();
  Octets autreCertificat = secret.Client;
  autreCertificat[0] ^= 1;
  const struct {
    const Octets& Bloc;
    std::u16string Message;
  } cas[] = {
      {court, u"Les clés déchiffrées mesurent 87 octets au lieu de 88."},
      {coupe, u"Le bloc de clés chiffrées est endommagé."},
      {Octets(10, 0), u"Le bloc de clés chiffrées est endommagé."},
      {autreCertificat, kMessageInconnu},
  };
  for (const auto& c : cas) {
    for (int fois = 0; fois < 2; ++fois)
      EXPECT_EQ(MessageLeve([&] { OuvrirClient(*service, Octets(32, 0x33), c.Bloc); }), c.Message);
  }
  // A failed block is asked of the certificate-key access again each time
  // (the short payload and the unknown certificate, twice each); the cut
  // ones fail before it.
  EXPECT_EQ(FCertificats->Dechiffrements, 4);
  EXPECT_EQ(OuvrirClient(*service, Octets(32, 0x33), secret.Client), Signature(secret.Chiffreurs));
}

// Eight threads open four secrets at once, twice each: every one gets the
// keys of its block, and afterwards every secret comes from the cache.
TEST_F(GestionChiffrementAsymSecretChiffrementSymetriqueServeur, EightThreadsOpeningSecretsAtOnceGetTheRightKeys) {
  const IPtr<TService> service = Service();
  std::vector<TSecret> secrets;
  std::vector<std::vector<Octets>> attendues;
  for (uint8_t i = 0; i < 4; ++i) {
    secrets.push_back(Generer(*service));
    attendues.push_back(Signature(secrets.back().Chiffreurs));
  }
  std::atomic<int> justes = 0;
  test::EnMemeTemps(8, [&](int AIndice) {
    for (int tour = 0; tour < 2; ++tour) {
      const size_t n = static_cast<size_t>(AIndice + tour) % secrets.size();
      if (OuvrirClient(*service, Octets(32, static_cast<uint8_t>(n)), secrets[n].Client) == attendues[n]) ++justes;
    }
  });
  EXPECT_EQ(justes, 16);
  const int apres = FCertificats->Dechiffrements;
  EXPECT_GE(apres, 4);
  for (size_t n = 0; n < secrets.size(); ++n)
    EXPECT_EQ(OuvrirClient(*service, Octets(32, static_cast<uint8_t>(n)), secrets[n].Client), attendues[n]);
  EXPECT_EQ(FCertificats->Dechiffrements, apres);
}

}  // namespace
}  // namespace ql::test_GestionChiffrementAsymSecretChiffrementSymetriqueServeur
