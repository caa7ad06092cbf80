/*
 * Checks the manager that holds the two ciphers of a base and stores their keys as a 1024-byte
 * block. A manager is made with new keys, from a block or from a historical key; it then builds
 * blocks, updates the one in a stream or copies a file around a new one. TEnveloppeDeTest does the
 * wrapping, so its fields decide which certificate, deadline and rotation apply. TChiffreurBase
 * sits on top and picks the stored or current cipher for a value. Managers keep state from one
 * call to the next, so the order of the calls within a test matters.
 */
#include "security/secretsbase/GestionSecretChiffrementSymetrique.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/base/AccesNonAligne.h"
#include "framework/base/Chaine.h"
#include "framework/base/Exception.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "framework/valeurs/Horodatage.h"
#include "security/chiffrement/ChiffreurCertificat.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/chiffrement/Hachage.h"
#include "security/secretsbase/BlocClesChiffrees.h"
#include "security/secretsbase/ChiffreurBase.h"
#include "security/secretsbase/ExceptionBaseSAVPerimee.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/MessageLeve.h"
#include "tests/security/OpensslDeTest.h"
#include "tests/security/secretsbase/EnveloppeSecretDeTest.h"
#include "tests/security/secretsbase/ScriptBlocSecretDeTest.h"

namespace ql::test_GestionSecretChiffrementSymetrique {
namespace {

// The same marker goes to the managers and into the streams built here; with two different ones
// the block would not be found.
constexpr TypeMarqueurBlocSecret kMarqueur = {0x51, 0x9e, 0x07, 0xc3, 0x2b, 0x64, 0xd8, 0x11,
                                              0xf0, 0x4a, 0x86, 0x3d, 0xbe, 0x25, 0x79, 0xe2};

std::vector<uint8_t> Octets(const std::string& ATexte) { return {ATexte.begin(), ATexte.end()}; }
std::string Hexa(const std::vector<uint8_t>& AOctets) { return test::HexaOpenssl(AOctets); }

using test::TEnveloppeDeTest;
using TGestion = TGestionSecretChiffrementSymetrique;

// Whether AChiffre deciphers to AClair with AChiffreur (another key may
// still meet a valid padding by chance: the clear text tells).
bool DechiffreEn(IChiffreur& AChiffreur, const std::vector<uint8_t>& AChiffre, const std::vector<uint8_t>& AClair) {
  std::vector<uint8_t> clair;
  return AChiffreur.EssayerDechiffrer(AChiffre, clair) && clair == AClair;
}

// The keys of two managers are the same when each deciphers what the other
// enciphered, in both slots.
void AttendreMemesCles(IGestionSecretChiffrementSymetrique& AUn, IGestionSecretChiffrementSymetrique& AAutre) {
  for (int32_t i = 0; i < 2; ++i) {
    const std::vector<uint8_t> chiffre = AUn.GetChiffreurCourant(i)->Chiffrer(Octets("valeur"));
    std::vector<uint8_t> clair;
    // ASSERT leaves only this helper, not the test that called it: the failure is recorded and the
    // caller goes on.
    ASSERT_TRUE(AAutre.GetChiffreurCourant(i)->EssayerDechiffrer(chiffre, clair)) << i;
    EXPECT_EQ(clair, Octets("valeur"));
  }
}

std::vector<uint8_t> BlocClientDe(IGestionSecretChiffrementSymetrique& AGestion) {
  std::vector<uint8_t> client, support, remplissage, empreinte;
  // GetBlocs fills four outputs at once: client key block, support key block, filler and
  // thumbprint.
  AGestion.GetBlocs(client, support, remplissage, empreinte);
  return client;
}

TEST(GestionSecretChiffrementSymetrique, BlocksMeasure1024BytesAndTheDeadlineSetsTheSupportAccess) {
  const IPtr<TEnveloppeDeTest> enveloppe = Creer<TEnveloppeDeTest>();
  const IPtr<IGestionSecretChiffrementSymetrique> gestion = TGestion::Create(enveloppe, SCC_CertificatConfigure, kMarqueur);
  const std::vector<uint8_t> premier = gestion->ConstruireBloc(0, SCC_CertificatConfigure, 0);
  ASSERT_EQ(premier.size(), 1024u);
  // The same certificate and no deadline: the same bytes, filler included.
  EXPECT_EQ(gestion->ConstruireBloc(0, SCC_CertificatConfigure, 0), premier);
  EXPECT_EQ(gestion->ConstruireBloc(0, SCC_CertificatActuel, 0), premier);
  EXPECT_EQ(gestion->GetEmpreinte(), LireBlocSecretChiffrement(premier).Empreinte);

  struct TCas {
    TDateTime Date;
    bool AccesSupport;
    TDateTime DateSupport;  // -1: the support key block is kept
  };
  // The cases share one manager and depend on their order. 46500.5 opens the support access, the
  // following 0 keeps it open, 1.0 withdraws it, and the last 0 keeps it withdrawn. A deadline of
  // 0 thus means "leave as is", not "no access".
  for (const TCas cas : {TCas{46500.5, true, 46500.5}, TCas{0, true, -1}, TCas{1.0, false, 1.0}, TCas{0, false, -1}}) {
    std::vector<uint8_t> avant, support, remplissage, empreinte;
    // Taken before the build, since these are the key blocks the new one must carry over. A
    // deadline alone leaves the client key block unchanged.
    gestion->GetBlocs(avant, support, remplissage, empreinte);
    const std::vector<uint8_t> octets = gestion->ConstruireBloc(cas.Date, SCC_CertificatConfigure, 0);
    ASSERT_EQ(octets.size(), 1024u) << cas.Date;
    const TypeBlocSecretChiffrement lu = LireBlocSecretChiffrement(octets);
    EXPECT_EQ(lu.AccesSupport, cas.AccesSupport) << cas.Date;
    EXPECT_EQ(lu.BlocClient, avant) << cas.Date;
    if (cas.DateSupport < 0) {
      EXPECT_EQ(lu.BlocSupport, support) << cas.Date;
    } else {
      TypeClesAES cles;
      TDateTime date = 0;
      // Opened directly with the certificate and not through the envelope, whose OuvrirSupport
      // would refuse the deadline 1.0 as expired before the date could be compared.
      OuvrirBlocClesAvecCertificat(CertificatTLSDeTest("rsa-chiffrement.pem"), lu.BlocSupport, kTaillesClesNetBase,
                                   kTailleIVNetBase, cles, date);
      EXPECT_EQ(date, cas.DateSupport);
    }
  }
}

TEST(GestionSecretChiffrementSymetrique, ABlockReadsBackWithTheSameKeysAndAnOpenManagerIsReused) {
  const IPtr<TEnveloppeDeTest> enveloppe = Creer<TEnveloppeDeTest>();
  const IPtr<IGestionSecretChiffrementSymetrique> gestion = TGestion::Create(enveloppe, SCC_CertificatConfigure, kMarqueur);
  const std::vector<uint8_t> bloc = gestion->ConstruireBloc(0, SCC_CertificatConfigure, 0);

  const IPtr<IGestionSecretChiffrementSymetrique> lue =
      TGestion::CreateDepuisBloc(enveloppe, bloc, kRotationSiPerimee, nullptr, kMarqueur);
  // The first manager generated its keys and opened nothing, so the single opening comes from
  // CreateDepuisBloc.
  EXPECT_EQ(enveloppe->OuverturesClient, 1);
  AttendreMemesCles(*gestion, *lue);
  // The envelope's period is 0 here, so even a policy that may rotate leaves the keys alone.
  EXPECT_FALSE(lue->RotationEnCours());
  // Pointers are compared: outside a rotation the stored and the current cipher are one object,
  // not two with equal keys.
  EXPECT_EQ(lue->GetChiffreurStocke(0).Get(), lue->GetChiffreurCourant(0).Get());
  EXPECT_EQ(lue->GetEmpreinte(), gestion->GetEmpreinte());
  EXPECT_EQ(lue->ConstruireBloc(0, SCC_CertificatConfigure, 0), bloc);
  // Slots are 0 and 1; another index gives an empty pointer here instead of an error.
  EXPECT_FALSE(lue->GetChiffreurStocke(2));

  const IPtr<IGestionSecretChiffrementSymetrique> reprise =
      TGestion::CreateDepuisBloc(enveloppe, bloc, kRotationSiPerimee, lue, kMarqueur);
  EXPECT_EQ(enveloppe->OuverturesClient, 1) << "the open manager's ciphers are reused";
  // The same cipher object as in the open manager, which agrees with the count of openings staying
  // at 1.
  EXPECT_EQ(reprise->GetChiffreurCourant(1).Get(), lue->GetChiffreurCourant(1).Get());
  EXPECT_EQ(reprise->ConstruireBloc(0, SCC_CertificatConfigure, 0), bloc);
}

// A valid block changed by each case: reading it fails with a clear error,
// and an open manager updated from a stream holding it is unchanged.
TEST(GestionSecretChiffrementSymetrique, HostileBlocksFailAndLeaveTheOpenBaseUnchanged) {
  const IPtr<TEnveloppeDeTest> enveloppe = Creer<TEnveloppeDeTest>();
  const IPtr<IGestionSecretChiffrementSymetrique> gestion = TGestion::Create(enveloppe, SCC_CertificatConfigure, kMarqueur);
  const std::vector<uint8_t> valide = gestion->ConstruireBloc(46500, SCC_CertificatConfigure, 0);
  // L1, the length of the client key block, is at offset 5 and its bytes start at 9. L2, the
  // length of the support key block, follows them at 9 + L1, which is where the cases below write.
  const uint32_t l1 = LirePetitBoutiste32(valide.data() + 5);
  const IPtr<ICertificat> certificat = CertificatTLSDeTest("rsa-chiffrement.pem");

  TypeBlocSecretChiffrement chargeCourte;
  {
    std::vector<uint8_t> charge = ConstruireChargeCles(GenererClesAES(kTaillesClesNetBase, kTailleIVNetBase), 1);
    // One byte is removed before enciphering with the right certificate, so the payload deciphers
    // normally and only the check of its length, 87 against 88, can refuse it.
    charge.pop_back();
    chargeCourte.BlocClient = ConstruireBlocCles(certificat->Empreinte(kAlgorithmeEmpreinteSHA1),
                                                 CreerChiffreurCertificatOaep(certificat)->Chiffrer(charge));
  }
  const std::vector<uint8_t> blocChargeCourte = EcrireBlocSecretChiffrement(chargeCourte, false);
  struct TCas {
    const char* Nom;
    std::vector<uint8_t> Bloc;
    std::u16string Message;
  };
  // Overwrites four bytes, little-endian, in a copy, so each case starts from the valid block and
  // changes one field.
  auto change = [&](size_t APosition, uint32_t AValeur) {
    std::vector<uint8_t> o = valide;
    EcrirePetitBoutiste32(o.data() + APosition, AValeur);
    return o;
  };
  std::vector<uint8_t> court = valide;
  court.resize(1000);
  const std::u16string endommage = u"Le bloc du secret de chiffrement est endommagé.";
  // As signed values, 0xFFFFFFF0 is -16 and 0xFFFFFFFF is -1. For the sum, L2 is set to 980 - L1,
  // so the total is 980 whatever L1 is, one more than allowed.
  const TCas kCas[] = {
      {"version 2", change(0, 2), u"La version du secret de chiffrement (2) est inconnue"},
      {"L1 negative", change(5, 0xFFFFFFF0), endommage},
      {"L1 past the block", change(5, 5000), endommage},
      {"L2 negative", change(9 + l1, 0xFFFFFFFF), endommage},
      {"L1 + L2 past 979", change(9 + l1, 980 - l1), endommage},
      {"cut short", court, endommage},
      {"payload of the wrong length", blocChargeCourte, u"Les clés déchiffrées mesurent 87 octets au lieu de 88."},
  };
  // A copy of the manager's state before the cases; after each failed update all four parts must
  // still equal it.
  std::vector<uint8_t> client, support, remplissage, empreinte;
  gestion->GetBlocs(client, support, remplissage, empreinte);
  const IPtr<IChiffreur> courant = gestion->GetChiffreurCourant(0);
  for (const TCas& cas : kCas) {
    EXPECT_EQ(MessageLeve([&] {
                static_cast<void>(TGestion::CreateDepuisBloc(enveloppe, cas.Bloc, kRotationJamais, nullptr, kMarqueur));
              }),
              cas.Message)
        << cas.Nom;
    // The same bytes in a file after the marker.
    TMemoryStream flux;
    flux.WriteBuffer(kMarqueur.data(), kMarqueur.size());
    // 1024 in little-endian, written for the short block too: that stream announces 1024 bytes and
    // holds only 1000.
    const uint8_t longueur[4] = {0x00, 0x04, 0x00, 0x00};
    flux.WriteBuffer(longueur, 4);
    flux.WriteBuffer(cas.Bloc.data(), static_cast<int64_t>(cas.Bloc.size()));
    flux.SetPosition(3);
    // Only the fact of raising is checked here, not the message. The deadline differs from the
    // manager's own 46500, so an update that went through would have something to change.
    EXPECT_ANY_THROW(static_cast<void>(gestion->MettreAJourBloc(flux, SCC_CertificatConfigure, 46600, false, false)))
        << cas.Nom;
    // The position must come back on the error path as well.
    EXPECT_EQ(flux.GetPosition(), 3) << cas.Nom;
    std::vector<uint8_t> client2, support2, remplissage2, empreinte2;
    gestion->GetBlocs(client2, support2, remplissage2, empreinte2);
    EXPECT_EQ(client2, client) << cas.Nom;
    EXPECT_EQ(support2, support) << cas.Nom;
    EXPECT_EQ(remplissage2, remplissage) << cas.Nom;
    EXPECT_EQ(empreinte2, empreinte) << cas.Nom;
    // The cipher must be the same object, so callers already holding it are not left with another
    // key than the manager.
    EXPECT_EQ(gestion->GetChiffreurCourant(0).Get(), courant.Get()) << cas.Nom;
  }
}

// Rotation enabled with a period of one day, keys generated two days (or
// one hour) before the injected clock's now.
TEST(GestionSecretChiffrementSymetrique, RotationPolicyOnTheInjectedClock) {
  const TDateTime maintenant = 46372.5;
  // Set with the false form of the conversion, the one MaintenantLocal uses for generation dates,
  // so the clock and the dates in the blocks can be compared.
  const IPtr<test::THorlogeManuelle> horloge = Creer<test::THorlogeManuelle>(DateTimeEnTickCount(maintenant, false));
  struct TCas {
    int32_t Periode;
    TDateTime Age;
    int32_t Politique;
    bool Rotation;
  };
  // Ages are in days and periods in seconds. Two days are 172800 s, more than 86400, so the keys
  // have expired; 1.0 / 24 is one hour, 3600 s, so they have not. kRotationToujours ignores the
  // age, but a period of 0 stops it as well.
  const TCas kCas[] = {
      {86400, 2.0, kRotationSiPerimee, true},   {86400, 2.0, kRotationJamais, false},
      {86400, 2.0, kRotationToujours, true},    {86400, 1.0 / 24, kRotationSiPerimee, false},
      {86400, 1.0 / 24, kRotationToujours, true}, {0, 2.0, kRotationToujours, false},
      {0, 2.0, kRotationSiPerimee, false},
  };
  for (const TCas& cas : kCas) {
    const IPtr<TEnveloppeDeTest> enveloppe = Creer<TEnveloppeDeTest>();
    enveloppe->Periode = cas.Periode;
    // Set before Create, because the date goes into the client key block when the keys are
    // generated. An age of 2.0 gives 46370.5.
    enveloppe->DateGeneration = maintenant - cas.Age;
    const IPtr<IGestionSecretChiffrementSymetrique> ancienne =
        TGestion::Create(enveloppe, SCC_CertificatConfigure, kMarqueur, horloge);
    const std::vector<uint8_t> bloc = ancienne->ConstruireBloc(0, SCC_CertificatConfigure, 0);
    // Stands for a value already in the base, enciphered with the keys from before any rotation.
    const std::vector<uint8_t> valeur = ancienne->GetChiffreurCourant(1)->Chiffrer(Octets("0612345678"));

    // The policy applies while the block is read. When it rotates, the keys from the block become
    // the stored ciphers and new ones become current.
    const IPtr<IGestionSecretChiffrementSymetrique> lue =
        TGestion::CreateDepuisBloc(enveloppe, bloc, cas.Politique, nullptr, kMarqueur, horloge);
    const std::string nom = std::to_string(cas.Periode) + " " + std::to_string(cas.Age) + " " +
                            std::to_string(cas.Politique);
    EXPECT_EQ(lue->RotationEnCours(), cas.Rotation) << nom;
    const IPtr<TChiffreurBase> chiffreur = Creer<TChiffreurBase>();
    chiffreur->SetGestionSecret(lue);
    // A value read is deciphered with the stored keys and written with the
    // current ones.
    const std::vector<uint8_t> clair = chiffreur->Dechiffrer(valeur, kDechiffrerStockeDabord, 1);
    EXPECT_EQ(clair, Octets("0612345678")) << nom;
    const std::vector<uint8_t> reecrit = chiffreur->Chiffrer(clair, 1);
    // The old keys can read the rewritten value only if no rotation took place.
    EXPECT_EQ(DechiffreEn(*ancienne->GetChiffreurCourant(1), reecrit, clair), !cas.Rotation) << nom;
    EXPECT_EQ(chiffreur->Dechiffrer(reecrit, kDechiffrerCourantSeul, 1), clair) << nom;
    if (cas.Rotation) {
      EXPECT_NE(BlocClientDe(*lue), BlocClientDe(*ancienne)) << nom << ": the new keys' block";
      EXPECT_FALSE(DechiffreEn(*chiffreur->GetChiffreur(kChiffreurBaseCourant, 1), valeur, clair)) << nom;
    }
    // Goes through to the manager and drops its stored ciphers, even when no rotation was running.
    // Values not yet rewritten with the current keys can no longer be read through it, so this has
    // to come last.
    chiffreur->TerminerRotation();
    EXPECT_FALSE(lue->RotationEnCours()) << nom;
    EXPECT_FALSE(lue->GetChiffreurStocke(0)) << nom;
    EXPECT_FALSE(chiffreur->GetChiffreur(kChiffreurBaseStocke, 1)) << nom;
    // With no stored cipher left, this mode uses the current one, so readers need not change mode
    // once the rotation is over.
    EXPECT_EQ(chiffreur->Dechiffrer(reecrit, kDechiffrerStockeDabord, 1), clair) << nom;
  }
}

TEST(GestionSecretChiffrementSymetrique, AHistoricalKeyIsTheStoredCipherOfARotationToNewKeys) {
  const IPtr<TEnveloppeDeTest> enveloppe = Creer<TEnveloppeDeTest>();
  const std::vector<uint8_t> cle = Octets("clé historique de la base");
  const std::vector<uint8_t> iv = OctetsAleatoires(16);
  for (const bool md5 : {true, false}) {
    // AES takes 16 bytes here: either the MD5 digest of the whole key or its first 16 bytes. With
    // md5 true the manager receives the whole key and does the hashing itself; with false it
    // receives the 16 bytes as they are.
    const std::vector<uint8_t> cleAES = md5 ? HacherMD5(cle) : std::vector<uint8_t>(cle.begin(), cle.begin() + 16);
    const std::vector<uint8_t> valeur = CreerChiffreurAES(cleAES, iv)->Chiffrer(Octets("ancienne valeur"));
    const IPtr<IGestionSecretChiffrementSymetrique> gestion = TGestion::CreateDepuisCleHistorique(
        enveloppe, OffusquerOctets(md5 ? cle : cleAES), OffusquerOctets(iv), md5, kMarqueur);
    // No policy is passed: a manager made from a historical key is in rotation from the start,
    // with the old key as stored cipher and new keys as current.
    EXPECT_TRUE(gestion->RotationEnCours()) << md5;
    EXPECT_EQ(gestion->GetChiffreurStocke(0)->Dechiffrer(valeur), Octets("ancienne valeur")) << md5;
    EXPECT_FALSE(DechiffreEn(*gestion->GetChiffreurCourant(0), valeur, Octets("ancienne valeur"))) << md5;
    // The old key came without a block, yet the manager can build a full one at once.
    EXPECT_EQ(gestion->ConstruireBloc(0, SCC_CertificatConfigure, 0).size(), 1024u);
  }
}

// A stream of a header start, the marker, the block as a byte array, and
// the rest of a file.
struct TFluxAvecBloc {
  std::vector<uint8_t> Debut;
  std::vector<uint8_t> Fin;
  // The block starts at Debut.size() + 20. The length written is 1024 whatever ABloc measures, so
  // callers pass blocks of exactly that size.
  std::vector<uint8_t> Octets(const std::vector<uint8_t>& ABloc) const {
    std::vector<uint8_t> o = Debut;
    o.insert(o.end(), kMarqueur.begin(), kMarqueur.end());
    const uint8_t longueur[4] = {0x00, 0x04, 0x00, 0x00};
    o.insert(o.end(), std::begin(longueur), std::end(longueur));
    o.insert(o.end(), ABloc.begin(), ABloc.end());
    o.insert(o.end(), Fin.begin(), Fin.end());
    return o;
  }
};

std::vector<uint8_t> ContenuFlux(TStream& AFlux) {
  std::vector<uint8_t> o(static_cast<size_t>(AFlux.GetSize()));
  // The position is saved and put back, so a test can look at the content and still check
  // afterwards where the manager left the stream.
  const int64_t position = AFlux.GetPosition();
  AFlux.SetPosition(0);
  AFlux.ReadBuffer(o.data(), static_cast<int64_t>(o.size()));
  AFlux.SetPosition(position);
  return o;
}

void Remplir(TStream& AFlux, const std::vector<uint8_t>& AOctets) {
  // Emptied first, or shorter content would keep the tail of the old one. The position ends after
  // the last byte, and a test that checks it sets its own afterwards.
  AFlux.SetSize(0);
  AFlux.WriteBuffer(AOctets.data(), static_cast<int64_t>(AOctets.size()));
}

TEST(GestionSecretChiffrementSymetrique, UpdatingTheBlockOfAStream) {
  const IPtr<TEnveloppeDeTest> enveloppe = Creer<TEnveloppeDeTest>();
  const IPtr<IGestionSecretChiffrementSymetrique> gestion = TGestion::Create(enveloppe, SCC_CertificatConfigure, kMarqueur);
  // 300 + 16 + 4 puts the block at 320, the offset used below, and the whole stream measures 1844
  // bytes.
  const TFluxAvecBloc modele{OctetsAleatoires(300), OctetsAleatoires(500)};
  const std::vector<uint8_t> bloc = gestion->ConstruireBloc(0, SCC_CertificatConfigure, 0);

  // No marker: false and untouched when tolerated, raised otherwise.
  TMemoryStream flux;
  const std::vector<uint8_t> sansMarqueur = OctetsAleatoires(2000);
  Remplir(flux, sansMarqueur);
  flux.SetPosition(17);
  // The fourth argument tolerates a missing marker: true gives a plain false, while false raises.
  // The content stays the same either way.
  EXPECT_FALSE(gestion->MettreAJourBloc(flux, SCC_CertificatConfigure, 0, true, false));
  EXPECT_EQ(ContenuFlux(flux), sansMarqueur);
  EXPECT_EQ(flux.GetPosition(), 17);
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(gestion->MettreAJourBloc(flux, SCC_CertificatConfigure, 0, false, false)); }),
            u"Canary chiffrement introuvable");
  EXPECT_EQ(ContenuFlux(flux), sansMarqueur);

  // The same certificate and no deadline: nothing to write.
  Remplir(flux, modele.Octets(bloc));
  flux.SetPosition(5);
  // The result says whether something was written, so false here is not an error.
  EXPECT_FALSE(gestion->MettreAJourBloc(flux, SCC_CertificatConfigure, 0, false, false));
  EXPECT_EQ(ContenuFlux(flux), modele.Octets(bloc));
  EXPECT_EQ(flux.GetPosition(), 5);

  // A deadline: the block is written in place with the support access.
  EXPECT_TRUE(gestion->MettreAJourBloc(flux, SCC_CertificatConfigure, 46600, false, false));
  EXPECT_EQ(flux.GetPosition(), 5);
  const std::vector<uint8_t> apres = ContenuFlux(flux);
  ASSERT_EQ(apres.size(), modele.Octets(bloc).size());
  // The new block is cut out of the stream and put back into the model; equality with the whole
  // content then shows that no byte outside it changed.
  const std::vector<uint8_t> nouveau(apres.begin() + 320, apres.begin() + 320 + 1024);
  EXPECT_EQ(modele.Octets(nouveau), apres);
  EXPECT_TRUE(LireBlocSecretChiffrement(nouveau).AccesSupport);
  EXPECT_EQ(gestion->GetEmpreinte(), LireBlocSecretChiffrement(nouveau).Empreinte);

  // Another configured certificate: the client key block is wrapped again,
  // with the same keys.
  enveloppe->Configure = enveloppe->Connaitre("rsa-expire.pem");
  // Only the strategy that looks at the configured certificate sees a change: forcing the resource
  // one leads back to the certificate in use, and SCC_CertificatActuel does not compare.
  EXPECT_TRUE(gestion->CertificatAChanger(SCC_CertificatConfigure));
  EXPECT_FALSE(gestion->CertificatAChanger(SCC_ForcerCertificatRessource));
  EXPECT_FALSE(gestion->CertificatAChanger(SCC_CertificatActuel));
  // The deadline is 0, so the changed certificate alone is the reason to write.
  EXPECT_TRUE(gestion->MettreAJourBloc(flux, SCC_CertificatConfigure, 0, false, false));
  const std::vector<uint8_t> contenu = ContenuFlux(flux);
  const std::vector<uint8_t> reenveloppe(contenu.begin() + 320, contenu.begin() + 320 + 1024);
  // The envelope finds the certificate by the thumbprint in the block, so this also shows that the
  // new thumbprint was stored along with the new wrapping.
  const IPtr<IGestionSecretChiffrementSymetrique> lue =
      TGestion::CreateDepuisBloc(enveloppe, reenveloppe, kRotationJamais, nullptr, kMarqueur);
  std::vector<uint8_t> client, support, remplissage, empreinte;
  lue->GetBlocs(client, support, remplissage, empreinte);
  EXPECT_EQ(empreinte, enveloppe->Configure);
  AttendreMemesCles(*gestion, *lue);
}

TEST(GestionSecretChiffrementSymetrique, RewritingCopiesTheSourceAroundTheNewBlock) {
  const IPtr<TEnveloppeDeTest> enveloppe = Creer<TEnveloppeDeTest>();
  const IPtr<IGestionSecretChiffrementSymetrique> gestion = TGestion::Create(enveloppe, SCC_CertificatConfigure, kMarqueur);
  // A source larger than the 1 MiB chunks of the copy.
  const TFluxAvecBloc modele{OctetsAleatoires(4096), OctetsAleatoires(1536 * 1024)};
  TMemoryStream source;
  // The source's block is all zeros and holds no keys, so the new block has to come from the
  // manager; the source only gives the marker, the length and the bytes around.
  Remplir(source, modele.Octets(std::vector<uint8_t>(1024, 0)));
  source.SetPosition(1234);
  TMemoryStream cible;
  Remplir(cible, OctetsAleatoires(50));
  gestion->RecrireBloc(source, cible, SCC_CertificatConfigure, 46700);
  EXPECT_EQ(source.GetPosition(), 1234);
  const std::vector<uint8_t> copie = ContenuFlux(cible);
  ASSERT_EQ(copie.size(), source.GetSize());
  // 4096 leading bytes, 16 of marker and 4 of length put the block at 4116.
  const std::vector<uint8_t> nouveau(copie.begin() + 4096 + 20, copie.begin() + 4096 + 20 + 1024);
  EXPECT_EQ(copie, modele.Octets(nouveau));
  EXPECT_TRUE(LireBlocSecretChiffrement(nouveau).AccesSupport);

  TMemoryStream sansMarqueur;
  Remplir(sansMarqueur, OctetsAleatoires(100));
  sansMarqueur.SetPosition(7);
  EXPECT_EQ(MessageLeve([&] { gestion->RecrireBloc(sansMarqueur, cible, SCC_CertificatConfigure, 0); }),
            u"Canary chiffrement introuvable");
  // The target still held the previous copy; a failed rewrite empties it all the same, while the
  // source keeps its position.
  EXPECT_EQ(cible.GetSize(), 0);
  EXPECT_EQ(sansMarqueur.GetPosition(), 7);
}

// The client key block's certificate is no longer known: a support
// workstation opens the base through the support key block until its
// deadline; the support block of a new secret (deadline 0) is expired.
TEST(GestionSecretChiffrementSymetrique, SupportKeyBlockOpensTheBaseUntilItsDeadline) {
  const IPtr<TEnveloppeDeTest> enveloppe = Creer<TEnveloppeDeTest>();
  // The client key block is now wrapped for rsa-expire and the support one still for
  // rsa-chiffrement, so the first certificate can be removed without losing the second.
  enveloppe->Configure = enveloppe->Connaitre("rsa-expire.pem");
  const IPtr<IGestionSecretChiffrementSymetrique> gestion = TGestion::Create(enveloppe, SCC_CertificatConfigure, kMarqueur);
  // Built before any deadline is given, since the manager remembers the support access: after the
  // next call a deadline of 0 would keep it open.
  const std::vector<uint8_t> neuf = gestion->ConstruireBloc(0, SCC_CertificatConfigure, 0);
  // Uses the true form of the conversion because OuvrirSupport compares deadlines with that form;
  // adding 1 is one day.
  const TDateTime demain = TickCountEnDateTime(GetTickCountMs(), true) + 1;
  const std::vector<uint8_t> avecSupport = gestion->ConstruireBloc(demain, SCC_CertificatConfigure, 0);
  const std::vector<uint8_t> retire = gestion->ConstruireBloc(1.0, SCC_CertificatConfigure, 0);
  // Removes the certificate and its private key together: from here on the client key blocks built
  // above can no longer be opened.
  enveloppe->Certificats.erase(TEnveloppeDeTest::Cle(enveloppe->Configure));
  // Without a configured certificate Actuel falls back to the resource one, which is still known;
  // the removed thumbprint would make the lookup throw.
  enveloppe->Configure.clear();
  enveloppe->PosteSupport = true;

  const IPtr<IGestionSecretChiffrementSymetrique> ouverte =
      TGestion::CreateDepuisBloc(enveloppe, avecSupport, kRotationJamais, nullptr, kMarqueur);
  AttendreMemesCles(*gestion, *ouverte);
  // Zero shows that the support key block was opened directly, without trying the client one
  // first.
  EXPECT_EQ(enveloppe->OuverturesClient, 0);
  // Without the support flag, or withdrawn, the client key block is tried
  // and its certificate is unknown.
  for (const auto* bloc : {&neuf, &retire}) {
    EXPECT_EQ(MessageLeve([&] {
                static_cast<void>(TGestion::CreateDepuisBloc(enveloppe, *bloc, kRotationJamais, nullptr, kMarqueur));
              }),
              u"Certificat introuvable");
  }
  // A new secret's support key block, made readable by the flag.
  TypeBlocSecretChiffrement expire = LireBlocSecretChiffrement(neuf);
  expire.AccesSupport = true;
  // A try block and not MessageLeve, because the exception type has to match as well as its
  // message.
  try {
    static_cast<void>(TGestion::CreateDepuisBloc(enveloppe, EcrireBlocSecretChiffrement(expire, false), kRotationJamais,
                                                 nullptr, kMarqueur));
    ADD_FAILURE() << "expired support copy opened";
  } catch (const EExceptionBaseSAVPerimee& e) {
    EXPECT_EQ(e.Message(), u"La date limite d'accès à cette base client en contexte SAV est dépassée.");
  }
  // On a support workstation, with the support flag, the client key block is
  // kept as it is when rebuilding for the configured certificate; with the
  // support fallback allowed the resource certificate re-wraps the keys.
  enveloppe->PosteSupport = false;
  // Made directly, without Create, so it generates no keys of its own and has to take them from
  // the stream's block.
  const IPtr<TGestion> secours = Creer<TGestion>(enveloppe, kMarqueur, nullptr);
  TMemoryStream flux;
  Remplir(flux, TFluxAvecBloc{{}, {}}.Octets(avecSupport));
  enveloppe->PosteSupport = true;
  // The last argument allows the support key block as a source of the keys. The client's
  // certificate is unknown, so the envelope opens the support block, still valid until tomorrow,
  // and wraps the same keys for the resource certificate.
  EXPECT_TRUE(secours->MettreAJourBloc(flux, SCC_ForcerCertificatRessource, 0, false, true));
  const std::vector<uint8_t> contenu = ContenuFlux(flux);
  // Nothing precedes the marker and nothing follows the block, so it runs from offset 20 to the
  // end.
  const std::vector<uint8_t> reecrit(contenu.begin() + 20, contenu.end());
  // No longer a support workstation, so the next opening goes through the client key block and
  // shows that it was really wrapped again.
  enveloppe->PosteSupport = false;
  const IPtr<IGestionSecretChiffrementSymetrique> parRessource =
      TGestion::CreateDepuisBloc(enveloppe, reecrit, kRotationJamais, nullptr, kMarqueur);
  AttendreMemesCles(*gestion, *parRessource);
}

TEST(ChiffreurBase, CiphersComeFromTheManagerAndAreMissingWithoutOne) {
  const IPtr<TChiffreurBase> chiffreur = Creer<TChiffreurBase>();
  // Without a manager the getters give empty results and TerminerRotation does nothing; only
  // enciphering and deciphering raise.
  EXPECT_FALSE(chiffreur->GetChiffreur(kChiffreurBaseCourant, 0));
  EXPECT_FALSE(chiffreur->RotationEnCours());
  EXPECT_FALSE(chiffreur->GetChiffreurNormal(true));
  chiffreur->TerminerRotation();
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(chiffreur->Chiffrer(Octets("x"), 0)); }), u"Chiffreur non assigné");
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(chiffreur->Dechiffrer(Octets("x"), kDechiffrerStockeDabord, 1)); }),
            u"Chiffreur non assigné");

  const IPtr<TEnveloppeDeTest> enveloppe = Creer<TEnveloppeDeTest>();
  const IPtr<IGestionSecretChiffrementSymetrique> gestion = TGestion::Create(enveloppe, SCC_CertificatConfigure, kMarqueur);
  chiffreur->SetGestionSecret(gestion);
  // A new base has no stored ciphers: reading uses the current ones.
  EXPECT_EQ(chiffreur->GetChiffreurNormal(true).Get(), gestion->GetChiffreurCourant(0).Get());
  // The normal cipher is slot 0 and the sensitive one slot 1.
  EXPECT_EQ(chiffreur->GetChiffreurSensible(false).Get(), gestion->GetChiffreurCourant(1).Get());
  // An index without a cipher gives the same error as a missing manager.
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(chiffreur->Chiffrer(Octets("x"), 2)); }), u"Chiffreur non assigné");
}

// The independent reader opens the block a manager built and deciphers the
// values TChiffreurBase enciphered in both slots; a block the script wrote
// opens with CreateDepuisBloc and gives the same ciphers.
TEST(GestionSecretChiffrementSymetrique, IndependentReaderAndWriterAgreeWithTheManager) {
  const IPtr<TEnveloppeDeTest> enveloppe = Creer<TEnveloppeDeTest>();
  const IPtr<IGestionSecretChiffrementSymetrique> gestion = TGestion::Create(enveloppe, SCC_CertificatConfigure, kMarqueur);
  const IPtr<TChiffreurBase> chiffreur = Creer<TChiffreurBase>();
  chiffreur->SetGestionSecret(gestion);
  test::TOpensslDeTest dossier;
  // The deadline makes the support flag and date visible to the script. 46500.25 is exact in
  // binary, so it can be compared as text.
  dossier.Ecrire("bloc.bin", gestion->ConstruireBloc(46500.25, SCC_CertificatConfigure, 0));
  const std::vector<uint8_t> normal = Octets("12 rue des Lilas, 75011 Paris");
  const std::vector<uint8_t> sensible = Octets("+33 6 12 34 56 78");
  const std::string cle = (DossierPkiTLS() / "rsa-chiffrement.key").string();
  // After the file and the private key, the arguments go in pairs: a slot number, then the
  // hexadecimal value enciphered in that slot.
  std::map<std::string, std::string> lu = test::LignesScriptBlocSecret(
      {"lire", (dossier.Dossier() / "bloc.bin").string(), cle, "0", Hexa(chiffreur->Chiffrer(normal, 0)), "1",
       Hexa(chiffreur->Chiffrer(sensible, 1))});
  // A line the script did not print reads as an empty string, so the comparison fails without
  // stopping the test.
  EXPECT_EQ(lu["version"], "1");
  EXPECT_EQ(lu["support"], "1");
  EXPECT_EQ(lu["client_thumbprint"], test::EmpreinteOpensslSha1("rsa-chiffrement.crt"));
  EXPECT_EQ(lu["support_date"], "46500.25");
  EXPECT_EQ(lu["digest"], "ok");
  EXPECT_EQ(lu["clair0"], Hexa(normal));
  EXPECT_EQ(lu["clair1"], Hexa(sensible));

  // New keys, unrelated to the manager above, so the ciphers read back can only come from the
  // block the script writes.
  const TypeClesAES cles = GenererClesAES(kTaillesClesNetBase, kTailleIVNetBase);
  const std::string chemin = (dossier.Dossier() / "ecrit.bin").string();
  // Each slot takes its key, then its initialisation vector; the last argument is a date.
  test::LignesScriptBlocSecret({"ecrire", chemin, (DossierPkiTLS() / "rsa-chiffrement.crt").string(), "0",
                                Hexa(cles[0].Cle), Hexa(cles[0].VecteurInitialisation), Hexa(cles[1].Cle),
                                Hexa(cles[1].VecteurInitialisation), "46372.125"});
  const IPtr<IGestionSecretChiffrementSymetrique> ecrit = TGestion::CreateDepuisBloc(
      enveloppe, Octets(test::ContenuFichier(chemin)), kRotationJamais, nullptr, kMarqueur);
  const TypeTableauChiffreurs attendus = ChiffreursDesCles(cles);
  for (int32_t i = 0; i < 2; ++i) {
    // Enciphering the same text gives the same bytes only if both key and initialisation vector
    // went through the script's block intact, which deciphering one value would show less
    // directly.
    EXPECT_EQ(ecrit->GetChiffreurCourant(i)->Chiffrer(normal), attendus[static_cast<size_t>(i)]->Chiffrer(normal)) << i;
  }
}

}  // namespace
}  // namespace ql::test_GestionSecretChiffrementSymetrique
