/*
 * Exercises the annex data that travels with a remote call: the calling side writes the session
 * and a read-only flag, and the serving side reads them to run the call under that session and
 * inside a base transaction. The fixture builds a one-table base, a session manager and the two
 * managers composed together. Preparer plays the caller and returns bytes, then Servir plays the
 * server and runs a lambda between begin and end. Tests steer both sides through shared state: the
 * active session, the base's read-only setting, and the exclusive and consultation mode stubs.
 * They then check the byte layout, the refusals, commit or rollback, and that session and flush
 * are restored afterwards.
 */
#include "data/transactions/GestionDonneesAnnexesNetBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/transactions/NetBaseTrans.h"
#include "data/sessions/NotifieursSession.h"
#include "data/netbase/NetXi.h"
#include "data/tables/XiCS.h"
#include "framework/application/InformationApplication.h"
#include "framework/base/Flux.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/invocation/GestionDonneesAnnexesComposee.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "security/securisationcompte/I_GestionSecurisationCompteServeur.h"
#include "tests/commun/MessageLeve.h"
#include "tests/data/transactions/NetBaseTransDeTest.h"
#include "tests/security/securisationcompte/GestionSecurisationCompteServeurDeTest.h"

namespace ql::test_GestionDonneesAnnexesNetBase {
namespace {

using TOctets = std::vector<uint8_t>;

using tests::TArt;
using tests::TNetXiArt;
using tests::TXiArt;

// A Xi base whose one table is the served table.
class TBaseXiArts : public TBaseXi {
  QL_CLASSE(TBaseXiArts, TBaseXi)

 public:
  using TBaseXi::TBaseXi;

 protected:
  void CreerTables() override { AjouterTable(Creer<TXiArt>()); }
};

// The base lets the test see whether its flush is reserved, and counts its
// flushes.
class TNetBaseEssai : public TNetBaseTrans {
  QL_CLASSE(TNetBaseEssai, TNetBaseTrans)

 public:
  using TNetBaseTrans::TNetBaseTrans;
  // Probes by taking the reservation and giving it back at once, so the answer leaves the flush
  // state as it was. It returns false while something else, such as a running call's transaction,
  // holds the reservation.
  bool FlushLibre() {
    if (!ReserverFlush()) return false;
    LibererFlush();
    return true;
  }
  void Flush() override {
    // Counted before the inherited flush runs, so a flush that throws is still counted.
    ++Flushs;
    TNetBaseTrans::Flush();
  }
  int Flushs = 0;
};

// Two switches that a test flips while the base keeps the same object. EnVigueur alone stands for
// exclusive mode held by another session; with Detenu also set, the current session is the holder.
// Both false means no exclusive mode.
class TEtatExclusif : public TImplemente<TObjetInterfacable, IConsultationEtatModeExclusif> {
 public:
  TEtatExclusif() : TImplemente(true) {}
  bool ModeExclusifEnVigueur() override { return EnVigueur; }
  bool ModeExclusifDetenuParSessionCourante() override { return Detenu; }
  bool EnVigueur = false;
  bool Detenu = false;
};

// Mode 0 lets ordinary calls through; kModeSessionConsultation makes them refused unless an option
// permits them. GestionBase is given this object in the fixture, so changing Mode takes effect on
// the next call.
class TConsultation : public TImplemente<TObjetInterfacable, IConsultationModeSessionCourante> {
 public:
  TConsultation() : TImplemente(true) {}
  int32_t GetModeSessionCourante() override { return Mode; }
  int32_t Mode = 0;
};

class TSecurisation : public tests::TGestionSecurisationCompteServeurDeTest {
 public:
  using TGestionSecurisationCompteServeurDeTest::TGestionSecurisationCompteServeurDeTest;
};

// Accepts every session whatever its kind or GUID, so session creation in the fixture never
// depends on the identity rules.
class TInstanciateurQuiEssai : public TImplemente<TObjetInterfacable, IInstanciateurQui> {
 public:
  TInstanciateurQuiEssai() : TImplemente(true) {}
  bool AccepteSession(TypeGenreSession, const TGUID&, uint8_t, int32_t) override { return true; }
  std::unique_ptr<TQui> CreerQui(TypeGenreSession, const TGUID&, uint8_t, int32_t AIdent, uint32_t) override {
    return std::make_unique<TQuiAdminServeur>(static_cast<uint32_t>(AIdent));
  }
};

// The leading digits all differ, so a wrong byte order in the written GUID shows up in the layout
// test.
const TGUID kAppelant = QL_GUID("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
const TGUID kNonAuthentifie = QL_GUID("{0A1B2C3D-0000-0000-0000-000000000002}");
const TGUID kPrecedente = QL_GUID("{0A1B2C3D-0000-0000-0000-000000000003}");
// Never passed to CreerSessionApi, so it stands for a caller whose session does not exist on the
// server.
const TGUID kInconnue = QL_GUID("{0A1B2C3D-0000-0000-0000-000000000004}");

// A served base with one table, its session manager with three sessions,
// and the two managers composed as the user base does (session, then base).
class GestionDonneesAnnexesNetBase : public ::testing::Test {
 protected:
  GestionDonneesAnnexesNetBase() {
    auto baseXi = CreerBaseXi<TBaseXiArts>(0);
    // The raw pointer is taken before baseXi is moved into the net base below. It owns nothing and
    // serves only to reach the table and the read-only setting.
    BaseXi = baseXi.get();
    // The cast holds because CreerTables adds a single table, a TXiArt, which therefore sits at
    // index 0.
    Table = IPtr<TXiArt>(static_cast<TXiArt*>(BaseXi->GetTableParIndex(0)));
    Base = CreerNetBase<TNetBaseEssai>(0, std::move(baseXi), false, Personnalisation, nullptr);
    Base->AjouterNetDonnee(CreerPossede<TNetXiArt>(Base.Get(), BaseXi, Table.Get(), String(u"Arts"), nullptr,
                                                   std::vector<uint32_t>{1}, 40, false, TypeInfosArticle{}));
    Base->InclureEtat(kEtatNetBaseChargee);
    // Registered under the interface's IID, which is how the exclusive mode check can find the
    // stub from the base.
    BaseXi->GetDictionnaireExtensions().AjouterExtension(IConsultationEtatModeExclusif::IID, Etat);

    Sessions = Creer<TGestionSessionsUtilisateurs>(
        Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5}), win64,
                                       FRANCE, seAucune),
        Creer<TGestionSessionCourante>(), Creer<TNotifieurChangementSession>(), nullptr, nullptr, nullptr);
    Sessions->AjouterInstanciateurQui(Creer<TInstanciateurQuiEssai>());
    // The flag given to TSecurisation decides whether the session counts as authenticated: true
    // here, false for kNonAuthentifie. kPrecedente gets no such extension; it is only the session
    // that was current before a call is served.
    Sessions->CreerSessionApi(kAppelant, 0, 1, {})->AjouterExtension(IGestionSecurisationCompteServeur::IID,
                                                                     Creer<TSecurisation>(true));
    Sessions->CreerSessionApi(kNonAuthentifie, 0, 2, {})
        ->AjouterExtension(IGestionSecurisationCompteServeur::IID, Creer<TSecurisation>(false));
    Sessions->CreerSessionApi(kPrecedente, 0, 3, {});
    Sessions->ActiverSession(kPrecedente, true);

    GestionBase = Creer<TGestionDonneesAnnexesNetBase>(Base.Get(), Consultation);
    GestionSession = Creer<TGestionDonneesAnnexesSession>(Sessions, true);
    // This order fixes the byte layout: 16 bytes of session GUID first, then one byte for the
    // base.
    Gestions = Creer<TGestionDonneesAnnexesComposee>(std::vector<IPtr<IGestionDonneesAnnexes>>{
        IPtr<IGestionDonneesAnnexes>(GestionSession), IPtr<IGestionDonneesAnnexes>(GestionBase)});
  }
  // The body runs before the members are destroyed, so the base has no current transaction left
  // when it is released.
  ~GestionDonneesAnnexesNetBase() override { Base->SetTransactionCourante(nullptr); }

  TGUID Courante() { return Sessions->GetContexteSessionCourante().IdSession; }

  // The calling side: the annex bytes of a call under the current session.
  TOctets Preparer(uint32_t AOptions) {
    TMemoryStream flux;
    const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
    TFormateurBinaireLocal formateur(flux, contexte);
    // A mode or session refusal on the calling side is thrown from here, so no bytes are returned.
    Gestions->Ecrire(formateur, AOptions);
    return TOctets(flux.Memory(), flux.Memory() + flux.GetSize());
  }

  // The serving side: reads the bytes, runs AAppel between begin and end
  // (its exception ends the services with failure) and says whether it ran.
  bool Servir(const TOctets& AOctets, uint32_t AOptions, const std::function<void()>& AAppel) {
    TFluxLectureOctets flux(AOctets.data(), static_cast<int64_t>(AOctets.size()));
    const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
    TFormateurBinaireLocal formateur(flux, contexte);
    const IPtr<ITransactionBackendServices> services = Gestions->Lire(formateur, AOptions);
    // Reading must consume exactly what was written. AOptions may differ from the options used in
    // Preparer only in bits that leave the layout alone; for example, 0 can read bytes written
    // with kOptionPermiseEnConsultation, both being 17 bytes long.
    EXPECT_EQ(flux.GetPosition(), flux.GetSize());
    if (!services) {
      AAppel();
      return true;
    }
    // Kept outside the try block: if the beginning is refused, AAppel never runs and Terminer is
    // not called here. The services must therefore undo by themselves whatever they had started,
    // which the refusal tests check through the current session and transaction.
    services->Commencer(nullptr);
    try {
      AAppel();
    } catch (...) {
      services->Terminer(false);
      // Rethrown so that the test can compare the original message after the services have ended
      // in failure.
      throw;
    }
    services->Terminer(true);
    return true;
  }

  // Personnalisation, Etat and Consultation are created by their initialisers, before the
  // constructor body that passes them on. Members are destroyed in reverse order, so the managers
  // let go of their references before Sessions and Base do.
  IPtr<tests::TPersonnalisationTrans> Personnalisation = Creer<tests::TPersonnalisationTrans>();
  IPtr<TXiArt> Table;
  TBaseXiArts* BaseXi = nullptr;
  IPtr<TNetBaseEssai> Base;
  IPtr<TEtatExclusif> Etat = Creer<TEtatExclusif>();
  IPtr<TConsultation> Consultation = Creer<TConsultation>();
  IPtr<TGestionSessionsUtilisateurs> Sessions;
  IPtr<TGestionDonneesAnnexesNetBase> GestionBase;
  IPtr<TGestionDonneesAnnexesSession> GestionSession;
  IPtr<TGestionDonneesAnnexesComposee> Gestions;
};

TOctets OctetsGuid(const TGUID& AGuid) {
  // Copies the GUID's 16 bytes as they lie in memory, which matches the written form on a
  // little-endian platform.
  const auto* octets = reinterpret_cast<const uint8_t*>(&AGuid);
  return TOctets(octets, octets + 16);
}

TEST_F(GestionDonneesAnnexesNetBase, TheAnnexBytesAreTheSessionThenTheReadOnlyFlag) {
  Sessions->ActiverSession(kAppelant, true);
  TOctets attendu = OctetsGuid(kAppelant);
  // The GUID's fields little-endian, then its 8 bytes.
  EXPECT_EQ(TOctets(attendu.begin(), attendu.begin() + 4), (TOctets{0x3D, 0x2C, 0x1B, 0x0A}));
  // The seventeenth byte is the base's read-only flag: 0 when writable, 1 once
  // SetLectureSeule(true) is in effect.
  attendu.push_back(0);
  EXPECT_EQ(Preparer(0), attendu);
  BaseXi->SetLectureSeule(true);
  attendu.back() = 1;
  EXPECT_EQ(Preparer(0), attendu);
}

// One row per option bit: what is written, and what serving does.
struct TCasOption {
  const char* Nom;
  uint32_t Options;
  size_t NbOctets;        // annex bytes written
  bool Transaction;       // the call runs in a base transaction
  bool SessionAppelant;   // the call runs under the caller's session
};

TEST_F(GestionDonneesAnnexesNetBase, EachOptionBit) {
  const TCasOption cas[] = {
      {"none", 0, 17, true, true},
      {"0x10 no annex data", kOptionSansDonneesAnnexes, 0, false, false},
      {"0x80", kOptionPermiseModeExclusifAutreSession, 17, true, true},
      {"0x100 no mode check, no session", kOptionSansControleModes, 1, true, false},
      {"0x200", kOptionPermiseModeExclusifSessionCourante, 17, true, true},
      {"0x10000", kOptionPermiseEnConsultation, 17, true, true},
      {"0x20000", kOptionSansVerificationAuthentification, 17, true, true},
      {"0x100000 no base data", kOptionSansDonneesBase, 16, false, true},
      {"0x800000 no session", kOptionSansSession, 1, true, false},
  };
  for (const TCasOption& c : cas) {
    SCOPED_TRACE(c.Nom);
    Sessions->ActiverSession(kAppelant, true);
    const TOctets octets = Preparer(c.Options);
    EXPECT_EQ(octets.size(), c.NbOctets);
    // Serving starts under a different session from the one that wrote the bytes. Otherwise a call
    // that never switched session would look the same as one that did.
    Sessions->ActiverSession(kPrecedente, true);
    bool enTransaction = false;
    TGUID pendant;
    bool flushLibrePendant = true;
    Servir(octets, c.Options, [&] {
      enTransaction = Base->GetTransactionCourante() != nullptr;
      // Must be read inside the call: the flush is reserved only while the transaction runs, and
      // is free again by the check after Servir.
      flushLibrePendant = Base->FlushLibre();
      pendant = Courante();
    });
    EXPECT_EQ(enTransaction, c.Transaction);
    EXPECT_EQ(flushLibrePendant, !c.Transaction);
    EXPECT_EQ(pendant, c.SessionAppelant ? kAppelant : kPrecedente);
    EXPECT_EQ(Courante(), kPrecedente);
    // Checked for every row, with or without a transaction, because a reservation left behind
    // would also spoil the rows that follow.
    EXPECT_TRUE(Base->FlushLibre());
  }
}

TEST_F(GestionDonneesAnnexesNetBase, SuccessCommitsAFailureOrAReadOnlyCallRollsBackAndTheFlushIsFreedAlways) {
  Sessions->ActiverSession(kAppelant, true);
  Servir(Preparer(0), 0, [&] { Table->CreerArticle(TArt{0, u"gardé"}); });
  EXPECT_EQ(Table->GetNbArticles(), 1);
  // One flush per served call so far. The count reaches 2 after the failing call below, so a
  // rollback is followed by a flush as well.
  EXPECT_EQ(Base->Flushs, 1);
  EXPECT_EQ(MessageLeve([&] {
              Servir(Preparer(0), 0, [&] {
                Table->CreerArticle(TArt{0, u"perdu"});
                throw Exception(u"échec de l'appel");
              });
            }),
            u"échec de l'appel");
  // Still 1: the article created before the exception was rolled back, and the first one was kept.
  EXPECT_EQ(Table->GetNbArticles(), 1);
  EXPECT_EQ(Base->Flushs, 2);
  EXPECT_TRUE(Base->FlushLibre());
  EXPECT_EQ(Courante(), kAppelant);
  // A read-only caller's call rolls back even when it succeeds.
  BaseXi->SetLectureSeule(true);
  const TOctets lectureSeule = Preparer(0);
  // The base is made writable again before serving, so the rollback can come only from the flag
  // byte carried in the annex data.
  BaseXi->SetLectureSeule(false);
  Servir(lectureSeule, 0, [&] { Table->CreerArticle(TArt{0, u"simulé"}); });
  EXPECT_EQ(Table->GetNbArticles(), 1);
}

TEST_F(GestionDonneesAnnexesNetBase, ModeRefusals) {
  const String exclusifCourante = u"Opération interdite en mode usage exclusif.";
  const String exclusifServeur = u"Opération interdite lorsque le serveur est en mode usage exclusif.";
  const String consultation = u"Opération interdite en mode consultation.";
  Sessions->ActiverSession(kAppelant, true);

  Consultation->Mode = kModeSessionConsultation;
  EXPECT_EQ(MessageLeve([&] { Preparer(0); }), consultation);
  // The permission bit lifts the refusal without changing the layout, whereas
  // kOptionSansControleModes below also drops the session and leaves 1 byte.
  EXPECT_EQ(Preparer(kOptionPermiseEnConsultation).size(), 17u);
  EXPECT_EQ(Preparer(kOptionSansControleModes).size(), 1u);
  // Checked again when the call begins on the serving side.
  const TOctets octets = Preparer(kOptionPermiseEnConsultation);
  bool execute = false;
  // The bytes were written with permission but are served with options 0, so the refusal comes
  // from the serving side's own check.
  EXPECT_EQ(MessageLeve([&] { Servir(octets, 0, [&] { execute = true; }); }), consultation);
  EXPECT_FALSE(execute);
  EXPECT_EQ(Courante(), kAppelant);
  // Back to normal so that the messages below can come only from exclusive mode.
  Consultation->Mode = 0;

  Etat->EnVigueur = true;
  Etat->Detenu = true;
  EXPECT_EQ(MessageLeve([&] { Preparer(0); }), exclusifCourante);
  // On the calling side the bit must match the holder. Permission for another session's exclusive
  // mode does not help when the current session holds it, and the reverse case is checked further
  // down.
  EXPECT_EQ(MessageLeve([&] { Preparer(kOptionPermiseModeExclusifAutreSession); }), exclusifCourante);
  EXPECT_NO_THROW(Preparer(kOptionPermiseModeExclusifSessionCourante));
  Etat->Detenu = false;
  EXPECT_EQ(MessageLeve([&] { Preparer(0); }), exclusifServeur);
  EXPECT_EQ(MessageLeve([&] { Preparer(kOptionPermiseModeExclusifSessionCourante); }), exclusifServeur);
  const TOctets permis = Preparer(kOptionPermiseModeExclusifAutreSession);
  // The serving side refuses unless one of the two bits allows it.
  EXPECT_EQ(MessageLeve([&] { Servir(permis, 0, [] {}); }), exclusifServeur);
  EXPECT_NO_THROW(Servir(permis, kOptionPermiseModeExclusifAutreSession, [] {}));
  // Unlike the calling side, the serving side accepts the current-session bit even though Detenu
  // is false.
  EXPECT_NO_THROW(Servir(permis, kOptionPermiseModeExclusifSessionCourante, [] {}));
}

TEST_F(GestionDonneesAnnexesNetBase, ACallWithoutAValidSessionNeverRuns) {
  const String refus = u"L'accès est interdit aux utilisateurs non authentifiés.";
  // The calling side without a current session.
  Sessions->RestaurerContexteSessionCourante({});
  // With no current session there is no GUID to write, so the call is refused before anything is
  // sent. The two options that leave the session out still write their single flag byte.
  EXPECT_EQ(MessageLeve([&] { Preparer(0); }), refus);
  EXPECT_EQ(Preparer(kOptionSansSession).size(), 1u);
  EXPECT_EQ(Preparer(kOptionSansControleModes).size(), 1u);

  Sessions->ActiverSession(kPrecedente, true);
  // Written once as a 17-byte template. Each case overwrites the first 16 bytes with its own GUID
  // and leaves the flag byte at the end untouched.
  TOctets octets = Preparer(0);
  struct TCas {
    const char* Nom;
    TGUID Session;
    uint32_t Options;
    bool Refuse;
  };
  // The two kNonAuthentifie rows differ only in the option, which shows that it alone turns the
  // authentication check off. An unknown session gets the same message as an unauthenticated one.
  const TCas cas[] = {
      {"empty", TGUID{}, 0, true},
      {"no live session", kInconnue, 0, true},
      {"not authenticated", kNonAuthentifie, 0, true},
      {"not authenticated, check off", kNonAuthentifie, kOptionSansVerificationAuthentification, false},
      {"authenticated", kAppelant, 0, false},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    const TOctets guid = OctetsGuid(c.Session);
    std::copy(guid.begin(), guid.end(), octets.begin());
    bool execute = false;
    if (c.Refuse) {
      EXPECT_EQ(MessageLeve([&] { Servir(octets, c.Options, [&] { execute = true; }); }), refus);
    } else {
      Servir(octets, c.Options, [&] { execute = true; });
    }
    EXPECT_EQ(execute, !c.Refuse);
    // Holds after refusals and successes alike: the previous session is current again and no
    // transaction stays open.
    EXPECT_EQ(Courante(), kPrecedente);
    EXPECT_EQ(Base->GetTransactionCourante(), nullptr);
  }
}

TEST_F(GestionDonneesAnnexesNetBase, ManagersReadBackFindTheBaseAndTheSessionsInTheContext) {
  TMemoryStream flux;
  const IPtr<IContexteSerialisation> ecriture = Creer<TContexteSerialisation>();
  TFormateurBinaireLocal formateur(flux, ecriture);
  formateur.EcrireObjet(IPtr<IInterface>(static_cast<IGestionDonneesAnnexes*>(Gestions.Get())), TFSTout::Classe());
  const TOctets octets(flux.Memory(), flux.Memory() + flux.GetSize());

  TFluxLectureOctets lecture(octets.data(), static_cast<int64_t>(octets.size()));
  // Carries the live session manager and base into the reading. The variable keeps its concrete
  // type because Detacher is called on it at the end, while the formatter takes the interface.
  const IPtr<TContexteSerialisationNetBase> contexteBase = Creer<TContexteSerialisationNetBase>(Sessions, Base.Get());
  const IPtr<IContexteSerialisation> contexte(contexteBase);
  TFormateurBinaireLocal lecteur(lecture, contexte);
  const IPtr<IGestionDonneesAnnexes> lues = Interroger<IGestionDonneesAnnexes>(lecteur.LireObjet(TFSTout::Classe()));
  ASSERT_TRUE(lues);
  // Replaces the fixture's managers, so Preparer and Servir below work through the ones read back.
  // The cast gives null if another type was read, which the next assertion catches.
  Gestions = IPtr<TGestionDonneesAnnexesComposee>(dynamic_cast<TGestionDonneesAnnexesComposee*>(lues.Get()));
  ASSERT_TRUE(Gestions);
  Sessions->ActiverSession(kAppelant, true);
  const TOctets annexe = Preparer(0);
  Sessions->ActiverSession(kPrecedente, true);
  TGUID pendant;
  Servir(annexe, 0, [&] {
    pendant = Courante();
    Table->CreerArticle(TArt{0, u"lu"});
  });
  // The session was switched and the article committed, so the managers read back reached the same
  // Sessions and Base as the originals.
  EXPECT_EQ(pendant, kAppelant);
  EXPECT_EQ(Table->GetNbArticles(), 1);
  contexteBase->Detacher();
}

}  // namespace
}  // namespace ql::test_GestionDonneesAnnexesNetBase
