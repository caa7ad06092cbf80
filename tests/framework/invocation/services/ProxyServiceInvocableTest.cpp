/*
 * Exercises the list of service proxies with GoogleTest: registration by GUID, lookup, the client
 * mask, dispatch of a request, serialized forms, the daily journal files and the declared rights.
 * Small test doubles stand in for the proxy, the annex-data manager, its transaction, the journal
 * and the rights verifier, and each records what it receives. In a dispatch test the list reads
 * the annex data, begins the transaction it yields, runs the proxy and ends the transaction; the
 * manager and the transaction append to one shared log, so the order across both can be compared.
 * The tests then check the reply, the exception that comes out and those records.
 */
#include "framework/invocation/services/ProxyServiceInvocable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/base/Encodage.h"
#include "framework/base/Flux.h"
#include "framework/invocation/services/DroitsServiceInvocable.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/formateurs/FormateurTexte.h"
#include "framework/traces/EventLogger.h"
#include "framework/valeurs/Horodatage.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_ProxyServiceInvocable {
namespace {

constexpr TGUID kGuidA = QL_GUID("{0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D}");
constexpr TGUID kGuidB = QL_GUID("{11111111-2222-3333-4444-555555555555}");
constexpr TGUID kGuidC = QL_GUID("{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}");

// A service interface and an object implementing it.
struct IServiceA : virtual IInterface {
  // Ties the interface to kGuidA: a proxy registered under that GUID and holding a TServiceA is
  // what GetService<IServiceA>() finds.
  static constexpr TGUID IID = kGuidA;
  virtual int Valeur() = 0;
};

class TServiceA : public TImplemente<TObjetInterfacable, IServiceA> {
 public:
  TServiceA() : TImplemente(true) {}
  int Valeur() override { return 42; }
};

// A proxy recording its calls; it raises AEchec when one is set.
class TProxyTest : public TProxyServiceInvocable {
  QL_CLASSE(TProxyTest, TProxyServiceInvocable)

 public:
  using TProxyServiceInvocable::TProxyServiceInvocable;

  bool EstSansSortie() override { return false; }
  void Invoquer(std::vector<uint8_t>& AReponse, int32_t AIndiceMethode, const IPtr<IContexteSerialisation>&,
                std::span<const uint8_t> AParametres, uint32_t AAutorisations,
                const IPtr<IJournalInvocationsServices>& AJournal) override {
    // Records the call before it may raise, so a failed call still counts in Appels. The
    // parameters are copied because the span is only a view of the caller's bytes.
    Appels.push_back({AIndiceMethode, {AParametres.begin(), AParametres.end()}, AAutorisations, AJournal.Get()});
    if (Echec) throw EArgumentException(*Echec);
    // A fixed reply, left unset when Echec raises; the dispatch test expects these two bytes back
    // unchanged from InvoquerService.
    AReponse = {0xAB, 0xCD};
  }

  // Gives the tests the inherited client mask, so that they can see what deserialization put
  // there.
  uint32_t TypesClientsLus() const { return TypesClients; }
  bool AsynchroneLu() const { return AsynchronePossible; }

  struct TAppel {
    int32_t Indice;
    std::vector<uint8_t> Parametres;
    uint32_t Autorisations;
    // A plain pointer that owns nothing: it is compared with the address of the journal set on the
    // list, or with null, and never dereferenced here.
    IJournalInvocationsServices* Journal;
  };
  std::vector<TAppel> Appels;
  // Empty means the call succeeds. The message stays set after a failure, so later calls fail too
  // until it is reset.
  std::optional<String> Echec;
};

// The last constructor argument is AsynchronePossible, false here; the serialization tests build
// their proxies directly to choose it.
IPtr<TProxyTest> Proxy(const TGUID& AGuid, uint32_t ATypes = kTousTypesClients) {
  return Creer<TProxyTest>(AGuid, ATypes, false);
}

// The calls a transaction and an annex-data manager receive, in order.
using TJournalAppels = std::vector<std::string>;

class TTransactionTest : public TImplemente<TObjetInterfacable, ITransactionBackendServices> {
 public:
  // Keeps a reference to the caller's log, so that log must outlive the transaction. The two flags
  // choose which step raises.
  TTransactionTest(TJournalAppels& AAppels, bool AEchecCommencer, bool AEchecTerminer)
      : TImplemente(true), FAppels(AAppels), FEchecCommencer(AEchecCommencer), FEchecTerminer(AEchecTerminer) {}
  int32_t Commencer(const IPtr<IJournalInvocationsServices>& AJournal) override {
    // Logged before the possible failure, so a log ending with "Commencer(...)" shows that
    // beginning was attempted and that no end followed.
    FAppels.push_back(AJournal ? "Commencer(journal)" : "Commencer(nil)");
    if (FEchecCommencer) throw EArgumentException(u"base indisponible");
    return 1;
  }
  void Terminer(bool ASucces) override {
    FAppels.push_back(ASucces ? "Terminer(true)" : "Terminer(false)");
    // Raises another exception type than Commencer and TProxyTest do, which lets a test tell which
    // of two failures reached the caller.
    if (FEchecTerminer) throw ERangeError(u"fin impossible");
  }

 private:
  TJournalAppels& FAppels;
  bool FEchecCommencer;
  bool FEchecTerminer;
};

// Reads one 32-bit value from the annex data and answers a transaction.
class TGestionAnnexesTest : public TImplemente<TObjetInterfacable, IGestionDonneesAnnexes> {
 public:
  // The failure flags are not used by this class itself: they are handed to the transaction that
  // Lire creates, along with the same log.
  TGestionAnnexesTest(TJournalAppels& AAppels, bool AEchecCommencer, bool AEchecTerminer)
      : TImplemente(true), FAppels(AAppels), FEchecCommencer(AEchecCommencer), FEchecTerminer(AEchecTerminer) {}
  // Does nothing because the tests only take the receiving side, where annex data is read.
  void Ecrire(IFormatter&, uint32_t) override {}
  // Consumes four bytes and logs the value and the rights in decimal: the bytes 7, 0, 0, 0 with
  // rights 0x11 give "Lire 7 17". The transaction returned writes to the same log, so its entries
  // follow this one.
  IPtr<ITransactionBackendServices> Lire(IFormatter& AFormateur, uint32_t AAutorisations) override {
    FAppels.push_back("Lire " + std::to_string(AFormateur.LireLongWord()) + " " + std::to_string(AAutorisations));
    return Creer<TTransactionTest>(FAppels, FEchecCommencer, FEchecTerminer);
  }

 private:
  TJournalAppels& FAppels;
  bool FEchecCommencer;
  bool FEchecTerminer;
};

// Records the failures journalled.
class TJournalTest : public TImplemente<TObjetInterfacable, IJournalInvocationsServices> {
 public:
  TJournalTest() : TImplemente(true) {}
  void TracerInvocation(StringView, StringView) override {}
  void TracerException(const std::exception& AException, const TGUID& AGuidService, int32_t AIndiceMethode,
                       uint32_t AAutorisations) override {
    // Flattens a failure into one comparable string: message, service GUID, method index, then
    // rights in decimal. Rights of 0x20 for method 4 therefore end the string with "4 32".
    Exceptions.push_back(std::string(AException.what()) + " " +
                         StringVersUtf8(AGuidService.EnTexte()) + " " + std::to_string(AIndiceMethode) + " " +
                         std::to_string(AAutorisations));
  }
  void TracerInformation(StringView) override {}
  std::vector<std::string> Exceptions;
};

TEST(ListeProxiesServicesInvocables, RegistersReplacesAndRemovesProxies) {
  TListeProxiesServicesInvocables liste;
  auto premier = Proxy(kGuidA);
  auto second = Proxy(kGuidA);
  liste.AjouterProxy(premier);
  liste.AjouterProxy(Proxy(kGuidB));
  // Has the same GUID as the first proxy, so it takes that proxy's place instead of adding a third
  // entry.
  liste.AjouterProxy(second);
  EXPECT_TRUE(liste.ProxyRecense(kGuidA));
  // The cast gives the address of the interface part of the proxy, which is what GetProxy returns
  // a pointer to.
  EXPECT_EQ(liste.GetProxy(kGuidA).Get(), static_cast<IProxyServiceInvocable*>(second.Get()));
  // Replaced in place: the order of registration stays.
  auto tous = liste.TableauProxies(kTousTypesClients);
  ASSERT_EQ(tous.size(), 2u);
  EXPECT_EQ(tous[0]->GetGuidService(), kGuidA);

  // Setting a null proxy removes the entry for that GUID and leaves the others registered.
  liste.SetProxy(kGuidA, nullptr);
  EXPECT_FALSE(liste.ProxyRecense(kGuidA));
  EXPECT_EQ(liste.GetProxy(kGuidB)->GetGuidService(), kGuidB);
  liste.SetProxy(kGuidA, nullptr);  // an absent GUID: nothing happens
  liste.Vider();
  EXPECT_FALSE(liste.ProxyRecense(kGuidB));
  EXPECT_TRUE(liste.TableauProxies(kTousTypesClients).empty());
}

TEST(ListeProxiesServicesInvocables, UnknownServiceRaisesServiceNonRecense) {
  TListeProxiesServicesInvocables liste;
  try {
    // An unknown GUID raises instead of returning null, and the message carries the GUID in its
    // braced text form.
    liste.GetProxy(kGuidA);
    FAIL();
  } catch (const EProxyNonRecense_GraveNePasIgnorer& e) {
    EXPECT_EQ(e.Message(), u"Service non recensé {0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D}");
  }
  // Dispatch fails in the same way as the lookup, even with no journal, verifier or annex data
  // around the call.
  EXPECT_THROW(liste.InvoquerService(kGuidA, 3, {}, {}, nullptr, nullptr, 0), EProxyNonRecense_GraveNePasIgnorer);
}

TEST(ListeProxiesServicesInvocables, ServiceDeGuidComesFromTheServiceOrTheProxy) {
  TListeProxiesServicesInvocables liste;
  auto avecService = Proxy(kGuidA);
  // With a service set, the lookup asks that object for the interface instead of the proxy, so
  // Valeur() comes from TServiceA.
  avecService->SetService(Creer<TServiceA>());
  liste.AjouterProxy(avecService);
  EXPECT_EQ(liste.GetService<IServiceA>()->Valeur(), 42);

  // Without a service the proxy itself is asked: it implements the proxy
  // interface, not the service's.
  liste.AjouterProxy(Proxy(kGuidB));
  liste.AjouterProxy(Proxy(IProxyServiceInvocable::IID));
  // Starts out non-null on purpose: the failed lookup that follows must clear the output, not
  // merely return false.
  IPtr<IInterface> service = Creer<TServiceA>();
  EXPECT_FALSE(liste.TryGetServiceDeGuid(kGuidB, service));
  EXPECT_FALSE(service);
  // Succeeds without any service object, because this proxy is registered under the GUID of the
  // interface it implements itself.
  EXPECT_TRUE(liste.TryGetServiceDeGuid(IProxyServiceInvocable::IID, service));
  EXPECT_TRUE(service);
  // A service object lacking the GUID.
  auto sansInterface = Proxy(kGuidC);
  // TServiceA answers for kGuidA, not for kGuidC under which this proxy is registered, so the
  // query on the service object fails.
  sansInterface->SetService(Creer<TServiceA>());
  liste.AjouterProxy(sansInterface);
  EXPECT_FALSE(liste.TryGetServiceDeGuid(kGuidC, service));
  EXPECT_FALSE(service);
  try {
    // The raising variant reports a service object that lacks the interface just as it reports an
    // unregistered GUID.
    liste.GetServiceDeGuid(kGuidC);
    FAIL();
  } catch (const EProxyNonRecense_GraveNePasIgnorer& e) {
    EXPECT_EQ(e.Message(), u"Service non recensé {AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}");
  }
}

TEST(ListeProxiesServicesInvocables, TableauProxiesAndServiceOffertAFollowTheClientMask) {
  TListeProxiesServicesInvocables liste;
  liste.AjouterProxy(Proxy(kGuidA, 0x2));
  liste.AjouterProxy(Creer<TProxyServiceLocal>(kGuidB));
  liste.AjouterProxy(Proxy(kGuidC));  // every kind of client
  // Reduces the filtered table to its GUIDs, in the order returned, so one comparison checks both
  // the selection and the registration order.
  const auto guids = [&](uint32_t AMasque) {
    std::vector<TGUID> resultat;
    for (const auto& proxy : liste.TableauProxies(AMasque)) resultat.push_back(proxy->GetGuidService());
    return resultat;
  };
  // A proxy is kept when its mask and the requested one share a bit. Here 0x2 & 0x80000000 is 0,
  // which drops kGuidA, while the local proxy carries exactly that top bit.
  EXPECT_EQ(guids(0x80000000u), (std::vector<TGUID>{kGuidB, kGuidC}));
  // 0x3 & 0x2 is 0x2, so kGuidA is kept; the local proxy has neither of the two low bits and is
  // left out.
  EXPECT_EQ(guids(0x3), (std::vector<TGUID>{kGuidA, kGuidC}));
  EXPECT_EQ(guids(0x4), (std::vector<TGUID>{kGuidC}));

  EXPECT_TRUE(liste.ServiceOffertA(kGuidA, 0x2));
  EXPECT_FALSE(liste.ServiceOffertA(kGuidA, 0x1));
  // 0x7FFFFFFF holds each bit but the top one, which is the single bit of a local proxy.
  EXPECT_FALSE(liste.ServiceOffertA(kGuidB, 0x7FFFFFFF));
  EXPECT_TRUE(liste.ServiceOffertA(kGuidB, 0x80000000u));
  // An unregistered GUID gives false here, unlike GetProxy, which raises.
  EXPECT_FALSE(liste.ServiceOffertA(QL_GUID("{00000000-0000-0000-0000-000000000001}"), kTousTypesClients));
}

TEST(ProxyServiceLocal, RefusesRemoteCalls) {
  auto local = Creer<TProxyServiceLocal>(kGuidA);
  EXPECT_EQ(local->GetTypesClients(), 0x80000000u);
  EXPECT_FALSE(local->GetAsynchronePossible());
  EXPECT_FALSE(local->EstSansSortie());
  try {
    std::vector<uint8_t> reponse;
    local->Invoquer(reponse, 3, nullptr, {}, 0, nullptr);
    FAIL();
  } catch (const Exception& e) {
    // Compares the exact class: a class derived from Exception would be caught by this handler
    // too, but would fail this check.
    EXPECT_EQ(e.ClassType(), Exception::ClassInfo());
    EXPECT_EQ(e.Message(), u"L'invocation à distance n'est pas autorisée pour ce type de service");
  }
}

// ---- Dispatch of an incoming request ----

class InvoquerService : public testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the list, the log and the recorded calls
  // start empty. The tests that need no journal clear it themselves.
  void SetUp() override {
    FProxy = Proxy(kGuidA);
    FListe.AjouterProxy(FProxy);
    FListe.FJournalInvocations = FJournal;
  }

  // Annex data holding the 32-bit value 7.
  static std::vector<uint8_t> Annexes() { return {7, 0, 0, 0}; }

  // By default both transaction steps succeed. Gestion(true) makes the beginning fail,
  // Gestion(false, true) the end.
  IPtr<IGestionDonneesAnnexes> Gestion(bool AEchecCommencer = false, bool AEchecTerminer = false) {
    return Creer<TGestionAnnexesTest>(FAppels, AEchecCommencer, AEchecTerminer);
  }

  TListeProxiesServicesInvocables FListe;
  IPtr<TProxyTest> FProxy;
  IPtr<TJournalTest> FJournal = Creer<TJournalTest>();
  TJournalAppels FAppels;
};

TEST_F(InvoquerService, ReadsAnnexDataAndFramesTheCallWithItsTransaction) {
  // Rights of 0x11 appear as 17 in the manager's log and must reach the proxy unchanged.
  const auto reponse = FListe.InvoquerService(kGuidA, 5, {1, 2, 3}, Annexes(), Gestion(), nullptr, 0x11);
  EXPECT_EQ(reponse, (std::vector<uint8_t>{0xAB, 0xCD}));
  // The annex data comes first because reading it yields the transaction; the transaction then
  // encloses the method call, and true reports that the method returned normally.
  EXPECT_EQ(FAppels, (TJournalAppels{"Lire 7 17", "Commencer(journal)", "Terminer(true)"}));
  ASSERT_EQ(FProxy->Appels.size(), 1u);
  EXPECT_EQ(FProxy->Appels[0].Indice, 5);
  EXPECT_EQ(FProxy->Appels[0].Parametres, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(FProxy->Appels[0].Autorisations, 0x11u);
  EXPECT_EQ(FProxy->Appels[0].Journal, static_cast<IJournalInvocationsServices*>(FJournal.Get()));
  EXPECT_TRUE(FJournal->Exceptions.empty());
}

TEST_F(InvoquerService, BitSansDonneesAnnexesNeverReadsThem) {
  // Bit 0x8000 in the rights turns the annex data off: a manager and four bytes are supplied, yet
  // the log stays empty, so there is no transaction either. The method itself still runs.
  FListe.InvoquerService(kGuidA, 3, {}, Annexes(), Gestion(), nullptr, 0x8000 | 0x1);
  EXPECT_TRUE(FAppels.empty());
  EXPECT_EQ(FProxy->Appels.size(), 1u);
  // Without a manager nothing is read either.
  FListe.InvoquerService(kGuidA, 3, {}, Annexes(), nullptr, nullptr, 0);
  EXPECT_TRUE(FAppels.empty());
  EXPECT_EQ(FProxy->Appels.size(), 2u);
}

TEST_F(InvoquerService, FailureToBeginIsJournalledAndTheMethodNotCalled) {
  try {
    // Only the beginning of the transaction raises; the annex data has already been read by then,
    // hence the "Lire 7 32" in the log.
    FListe.InvoquerService(kGuidA, 4, {}, Annexes(), Gestion(true), nullptr, 0x20);
    FAIL();
  } catch (const EArgumentException& e) {
    EXPECT_EQ(e.Message(), u"base indisponible");
  }
  EXPECT_TRUE(FProxy->Appels.empty());
  EXPECT_EQ(FAppels, (TJournalAppels{"Lire 7 32", "Commencer(journal)"}));  // not ended
  EXPECT_EQ(FJournal->Exceptions,
            (std::vector<std::string>{"base indisponible {0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D} 4 32"}));
}

TEST_F(InvoquerService, MethodFailureEndsTheTransactionWithFalseAndPropagates) {
  FProxy->Echec = u"valeur refusée";
  EXPECT_THROW(FListe.InvoquerService(kGuidA, 6, {}, Annexes(), Gestion(), nullptr, 0), EArgumentException);
  // The transaction had begun, so it must be ended even though the method raised; false tells it
  // that the call failed.
  EXPECT_EQ(FAppels, (TJournalAppels{"Lire 7 0", "Commencer(journal)", "Terminer(false)"}));
  EXPECT_EQ(FJournal->Exceptions,
            (std::vector<std::string>{"valeur refusée {0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D} 6 0"}));

  // Without a journal the failure still propagates.
  FListe.FJournalInvocations = nullptr;
  // Echec is still set from above, so the method fails again, this time with neither journal nor
  // transaction.
  EXPECT_THROW(FListe.InvoquerService(kGuidA, 6, {}, {}, nullptr, nullptr, 0), EArgumentException);
  // Still one entry, the one from the first call: the second failure had no journal to go to.
  EXPECT_EQ(FJournal->Exceptions.size(), 1u);
}

TEST_F(InvoquerService, FailureToEndAfterAMethodFailureDoesNotHideIt) {
  FProxy->Echec = u"valeur refusée";
  // Two failures occur: the method raises EArgumentException, then Terminer raises ERangeError.
  // The caller must receive the first, which says why the call failed.
  EXPECT_THROW(FListe.InvoquerService(kGuidA, 6, {}, Annexes(), Gestion(false, true), nullptr, 0),
               EArgumentException);
  // The failure to end is not lost: it is journalled after the method's own, with the same
  // service, index and rights.
  EXPECT_EQ(FJournal->Exceptions,
            (std::vector<std::string>{"valeur refusée {0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D} 6 0",
                                      "fin impossible {0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D} 6 0"}));
}

// ---- Serialized forms of a proxy ----

TEST(ProxyServiceInvocable, ToutFormIsTheGuidThenAsynchronePossible) {
  // The mask 0x5 is chosen to differ from kTousTypesClients, so the read-back below can show that
  // it is not part of the serialized form.
  auto proxy = Creer<TProxyTest>(kGuidA, 0x5u, true);
  TBytesStream flux;
  {
    // Lives in its own block so that the formatter is released before the stream's bytes are
    // compared.
    IPtr<IBinaryFormatter> ecrivain = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
    TFSTout::Classe()->Serialiser(IPtr<IInterface>(proxy), *ecrivain);
  }
  std::vector<uint8_t> attendu;
  // The expected form is the 16 bytes of the GUID followed by one byte, 1 for true: 17 bytes, with
  // no client mask among them.
  const auto octetsGuid = kGuidA.EnOctets();
  attendu.assign(octetsGuid.begin(), octetsGuid.end());
  attendu.push_back(1);
  EXPECT_EQ(flux.Bytes(), attendu);

  // Read back by an object made for deserialization: every kind of client.
  auto lu = Creer<TProxyTest>(true);
  // Writing left the position after the last byte, so reading has to go back to the start.
  flux.SetPosition(0);
  IPtr<IBinaryFormatter> lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
  TFSTout::Classe()->Deserialiser(IPtr<IInterface>(lu), *lecteur);
  EXPECT_EQ(lu->GetGuidService(), kGuidA);
  EXPECT_TRUE(lu->AsynchroneLu());
  EXPECT_EQ(lu->TypesClientsLus(), kTousTypesClients);
}

TEST(ProxyServiceInvocable, TraceFormNamesClassServiceAndAsynchronePossible) {
  auto proxy = Creer<TProxyTest>(kGuidA, 0x5u, false);
  TBytesStream flux;
  {
    // The last argument is the indentation unit: two spaces, seen before each value in the
    // expected text.
    auto formateur = Creer<TFormateurTexte>(TEncoding::UTF8(), &flux, false, u"", u"  ");
    TFSPourTrace::Classe()->Serialiser(IPtr<IInterface>(proxy), *formateur);
  }
  const auto octets = flux.Bytes();
  EXPECT_EQ(std::string(octets.begin(), octets.end()),
            "Classe\r\n  TProxyTest\r\nService\r\n  {0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D}\r\n"
            "AsynchronePossible\r\n  false\r\n");
}

// ---- The journal's daily files ----

class JournalInvocationsServices : public testing::Test {
 protected:
  // Builds the expected folder by hand rather than asking the tested code for it, so a wrong
  // folder there makes the tests fail.
  std::filesystem::path DossierJournal() const {
    return FDossier.Chemin() / "Journaux" / "InvocationsServicesApp";
  }

  // A journal over the data folder whose clock says 2026-03-15 08:09:10.011 UTC.
  IPtr<TJournalInvocationsServices> CreerJournal() {
    // Fixes the clock so that both the time at the start of each line and the name of the daily
    // file are known in advance.
    TOptionsTraceurAsync options;
    TypeSystemTime t;
    t.wYear = 2026;
    t.wMonth = 3;
    t.wDay = 15;
    t.wHour = 8;
    t.wMinute = 9;
    t.wSecond = 10;
    t.wMilliseconds = 11;
    const int64_t maintenant = SystemTimeEnHorodatageUtcMs(t);
    // Captures the instant by value, because the lambda is called after this method has returned.
    options.Horloge = [maintenant] { return maintenant; };
    options.JournalEvenements = std::make_shared<TEventLogger>(u"/opt/castellan/castellan", u"2026");
    return CreerJournalInvocationsServices(Utf8VersString(FDossier.Chemin().string()), kJournalInvocationsServicesApp,
                                           std::move(options));
  }

  std::vector<std::string> Fichiers() const {
    std::vector<std::string> noms;
    for (const auto& entree : std::filesystem::directory_iterator(DossierJournal()))
      noms.push_back(entree.path().filename().string());
    // directory_iterator gives the entries in no specified order. Sorted by name, the dated files
    // are also in date order, so front() is the oldest and back() the newest.
    std::sort(noms.begin(), noms.end());
    return noms;
  }

  TDossierTemporaireTest FDossier;
};

TEST_F(JournalInvocationsServices, WritesItsLinesToTheDailyFileOfItsFolder) {
  EXPECT_EQ(DossierJournalInvocationsServices(u"/var/lib/castellan", kJournalInvocationsServicesApp),
            u"/var/lib/castellan/Journaux/InvocationsServicesApp/");
  auto journal = CreerJournal();
  journal->TracerInvocation(u"IServiceA", u"Valeur");
  journal->TracerException(EProxyNonRecense_GraveNePasIgnorer(u"Service non recensé"), kGuidA, 7, 0xABCDEF12u);
  // A standard exception, a negative index and short rights: the line must show the class name
  // without "std::", keep -1 as it is and pad 0x8000 to eight digits, 00008000.
  journal->TracerException(std::runtime_error("débordement"), kGuidB, -1, 0x8000u);
  journal->TracerInformation(u"session 12");
  // Waits for the pending lines to be written; without this the file could be absent or incomplete
  // when it is read below.
  ASSERT_TRUE(journal->Traceur()->AttendreEcriture());

  // Opened in binary so that the byte order mark and the \r\n line ends are compared as they stand
  // in the file.
  std::ifstream fichier(DossierJournal() / "2026-03-15.log", std::ios::binary);
  const std::string contenu((std::istreambuf_iterator<char>(fichier)), std::istreambuf_iterator<char>());
  // The file begins with the three-byte UTF-8 mark, then has one line per call in the order of the
  // calls.
  EXPECT_EQ(contenu,
            "\xEF\xBB\xBF"
            "08:09:10.011Z Service invoqué : IServiceA.Valeur\r\n"
            "08:09:10.011Z [EProxyNonRecense_GraveNePasIgnorer - {0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D}, 7 - "
            "ABCDEF12] Service non recensé\r\n"
            "08:09:10.011Z [runtime_error - {11111111-2222-3333-4444-555555555555}, -1 - 00008000] débordement\r\n"
            "08:09:10.011Z Information complémentaire : session 12\r\n");
}

TEST_F(JournalInvocationsServices, KeepsThirtyDailyFilesTheNewOneIncluded) {
  std::filesystem::create_directories(DossierJournal());
  // Creates thirty files, 2026-01-01 to 2026-01-30. The journal's own file makes 31, one over the
  // limit, so the oldest has to go.
  for (int jour = 1; jour <= 30; ++jour) {
    std::ostringstream nom;
    nom << "2026-01-" << (jour < 10 ? "0" : "") << jour << ".log";
    std::ofstream(DossierJournal() / nom.str()) << "ancien\r\n";
  }
  auto journal = CreerJournal();
  journal->TracerInformation(u"x");
  ASSERT_TRUE(journal->Traceur()->AttendreEcriture());

  const auto fichiers = Fichiers();
  ASSERT_EQ(fichiers.size(), 30u);  // 29 older files and the new one
  // The file for 2026-01-01 is the one removed: the oldest goes, and no more than needed.
  EXPECT_EQ(fichiers.front(), "2026-01-02.log");
  EXPECT_EQ(fichiers.back(), "2026-03-15.log");
}

TEST(JournalInvocationsServicesSansTraceur, WritesNothing) {
  // Built around an empty owner instead of a tracer; the three calls below must then return
  // without raising.
  auto journal = Creer<TJournalInvocationsServices>(TObjetPossede<TTraceurAsync>());
  journal->TracerInvocation(u"S", u"M");
  journal->TracerException(std::runtime_error("x"), kGuidA, 3, 0);
  journal->TracerInformation(u"i");
  EXPECT_EQ(journal->Traceur(), nullptr);
}


// ---- The rights an interface declares, checked before the method runs ----

struct IServiceDroitsTest : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3C7D1E92-5A40-4B8F-9E26-D1B47A08C5F3}");
  // The first method declared here is read at slot 3, so Lire, Ecrire, Oublie and Signaler have
  // slots 3, 4, 5 and 6. The tests rely on these numbers, so reordering the methods would break
  // them.
  virtual int32_t Lire() = 0;
  virtual void Ecrire(int32_t AValeur) = 0;
  virtual void Oublie() = 0;
  virtual void Signaler() = 0;
};
QL_SERVICE_INVOCABLE(IServiceDroitsTest, (Lire), (Ecrire, "AValeur"), (Oublie), (Signaler))
// Oublie declares no right; Signaler answers its refusal itself.
QL_DROITS_SERVICE_INVOCABLE(IServiceDroitsTest, (Lire, kDroitLibre),
                            (Ecrire, TDroitOperation{.Niveau = kNiveauSession,
                                                     .Capacite = TypeCapaciteAdministrationServeur::AdministrerServeur}),
                            (Signaler, TDroitOperation{.Niveau = kNiveauSession, .RefusParLaMethode = true}))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceDroitsTest)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceDroitsTest)

// A method of the same name as another interface's, whose right names a
// right interface of the session.
struct IServiceDroitsSessionTest : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A4E1B7C2-93D0-4F5A-8B16-2C7E9D3F0A58}");
  // Shares its name and slot 3 with the other interface's Lire but has a different right, so a
  // lookup by name or slot alone would give a wrong answer.
  virtual int32_t Lire() = 0;
  virtual void Oublie() = 0;
};
QL_SERVICE_INVOCABLE(IServiceDroitsSessionTest, (Lire), (Oublie))
QL_DROITS_SERVICE_INVOCABLE(IServiceDroitsSessionTest, (Lire, DroitDeSession<IDroitGestionServeur>()))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceDroitsSessionTest)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceDroitsSessionTest)

// Records what it is asked; refuses with "Refusé ici" whatever needs a session.
class TVerificateurDroitsTest : public TImplemente<TObjetInterfacable, IVerificateurDroitsOperations> {
 public:
  TVerificateurDroitsTest() : TImplemente(true) {}
  bool Autoriser(const TDroitOperation& ADroit, String& AMessage) override {
    // Recorded before the decision, so accepted requests are counted as well as refused ones.
    Demandes.push_back(ADroit);
    if (ADroit.Niveau == kNiveauLibre) return true;
    AMessage = u"Refusé ici";
    return false;
  }
  std::vector<TDroitOperation> Demandes;
};

TEST(DroitsServiceInvocable, TheDeclarationIsRegisteredByGuidAndReadBySlot) {
  const TDeclarationDroitsService* declaration = DroitsServiceDeGuid(IServiceDroitsTest::IID);
  // Stops the test here when nothing is registered, since the next lines dereference the pointer.
  ASSERT_NE(declaration, nullptr);
  EXPECT_EQ(declaration->Nom, "IServiceDroitsTest");
  const std::vector<const TDeclarationDroitsService*> toutes = DeclarationsDroitsServices();
  EXPECT_NE(std::find(toutes.begin(), toutes.end(), declaration), toutes.end());
  EXPECT_EQ(DroitDeclareSlot(IServiceDroitsTest::IID, 3)->Niveau, kNiveauLibre);
  EXPECT_EQ(DroitDeclareSlot(IServiceDroitsTest::IID, 4)->Capacite, TypeCapaciteAdministrationServeur::AdministrerServeur);
  EXPECT_TRUE(DroitDeclareSlot(IServiceDroitsTest::IID, 6)->RefusParLaMethode);
  // These slots give an empty result rather than an error: 0 and 2 come before the first method, 5
  // is Oublie, which has no declared right, 7 is past the last method and -1 is negative.
  for (const int32_t slot : {0, 2, 5, 7, -1}) EXPECT_FALSE(DroitDeclareSlot(IServiceDroitsTest::IID, slot)) << slot;
  EXPECT_FALSE(DroitDeclareSlot(kGuidA, 3));
}

// A method finds its own declared right by its address, told apart from a
// method of the same name of another interface; none when its interface's
// declaration names it not.
TEST(DroitsServiceInvocable, AMethodReadsItsOwnDeclaredRight) {
  const std::optional<TDroitOperation>& lire = DroitDeclareMethode<&IServiceDroitsTest::Lire>();
  ASSERT_TRUE(lire);
  EXPECT_EQ(lire->Niveau, kNiveauLibre);
  // A right that names no session interface carries a null GUID here; the session variant below
  // carries the GUID of IDroitGestionServeur.
  EXPECT_TRUE(lire->DroitSession.EstNul());
  const std::optional<TDroitOperation>& ecrire = DroitDeclareMethode<&IServiceDroitsTest::Ecrire>();
  ASSERT_TRUE(ecrire);
  EXPECT_EQ(ecrire->Capacite, TypeCapaciteAdministrationServeur::AdministrerServeur);
  const std::optional<TDroitOperation>& lireSession = DroitDeclareMethode<&IServiceDroitsSessionTest::Lire>();
  ASSERT_TRUE(lireSession);
  EXPECT_EQ(lireSession->Niveau, kNiveauSession);
  EXPECT_EQ(lireSession->DroitSession, IDroitGestionServeur::IID);
  EXPECT_FALSE(DroitDeclareMethode<&IServiceDroitsTest::Oublie>());
  EXPECT_FALSE(DroitDeclareMethode<&IServiceDroitsSessionTest::Oublie>());
  // The slot reading gives the same right.
  EXPECT_EQ(DroitDeclareSlot(IServiceDroitsSessionTest::IID, 3)->DroitSession, IDroitGestionServeur::IID);
}

// The serving list asks its verifier for the declared right before the
// proxy runs the method: a refusal is the verifier's message; an operation
// without a declared right, or of an interface without a declaration, is
// "Droits insuffisants" without asking; none reaches the method. A right
// the method checks itself is let in unasked; a list without a verifier
// checks nothing.
TEST(DroitsServiceInvocable, TheServingListChecksTheDeclaredRightBeforeTheMethodRuns) {
  TListeProxiesServicesInvocables liste;
  const IPtr<TVerificateurDroitsTest> verificateur = Creer<TVerificateurDroitsTest>();
  liste.SetVerificateurDroits(verificateur);
  const IPtr<TProxyTest> declare = Proxy(IServiceDroitsTest::IID);
  const IPtr<TProxyTest> libre = Proxy(kGuidA);  // no declaration
  liste.AjouterProxy(declare);
  liste.AjouterProxy(libre);
  // Turns a call into a comparable text: empty when it goes through, the refusal's message
  // otherwise. Any other exception escapes and fails the test.
  const auto message = [&](const TGUID& AGuid, int32_t ASlot) -> String {
    try {
      static_cast<void>(liste.InvoquerService(AGuid, ASlot, {}, {}, nullptr, nullptr, 0));
      return u"";
    } catch (const EExceptionDroitsInsuffisants& e) {
      return e.Message();
    }
  };
  EXPECT_EQ(message(IServiceDroitsTest::IID, 3), u"");
  EXPECT_EQ(message(IServiceDroitsTest::IID, 4), u"Refusé ici");
  EXPECT_EQ(message(IServiceDroitsTest::IID, 5), u"Droits insuffisants");
  EXPECT_EQ(message(IServiceDroitsTest::IID, 40), u"Droits insuffisants");
  // Of the four calls, only slot 3 got as far as the proxy.
  ASSERT_EQ(declare->Appels.size(), 1u);
  EXPECT_EQ(declare->Appels[0].Indice, 3);
  // The verifier was asked for slots 3 and 4 only. Slots 5 and 40 have no declared right to
  // submit, so they are refused before it is consulted.
  ASSERT_EQ(verificateur->Demandes.size(), 2u);
  EXPECT_EQ(verificateur->Demandes[1].Niveau, kNiveauSession);

  EXPECT_EQ(message(kGuidA, 7), u"Droits insuffisants");
  EXPECT_TRUE(libre->Appels.empty());
  EXPECT_EQ(message(IServiceDroitsTest::IID, 6), u"");
  ASSERT_EQ(declare->Appels.size(), 2u);
  EXPECT_EQ(declare->Appels[1].Indice, 6);
  // Still two requests: slot 6 is declared with RefusParLaMethode, so it went straight to the
  // method although its level needs a session.
  EXPECT_EQ(verificateur->Demandes.size(), 2u);

  TListeProxiesServicesInvocables sansVerificateur;
  const IPtr<TProxyTest> relais = Proxy(IServiceDroitsTest::IID);
  sansVerificateur.AjouterProxy(relais);
  // The same slot 5 was refused above; with no verifier set, the call reaches the proxy.
  static_cast<void>(sansVerificateur.InvoquerService(IServiceDroitsTest::IID, 5, {}, {}, nullptr, nullptr, 0));
  EXPECT_EQ(relais->Appels.size(), 1u);
}

// A list that served calls with nothing around them (no journal, verifier
// or annex data) takes each step again from the call after its part is set:
// the call is journalled, framed by its transaction, then checked.
TEST_F(InvoquerService, EachStepIsTakenAgainFromTheCallAfterItsPartIsSet) {
  // Undoes what SetUp installed, so that the first call runs with no journal.
  FListe.FJournalInvocations = nullptr;
  FProxy->Echec = u"valeur refusée";
  EXPECT_THROW(FListe.InvoquerService(kGuidA, 6, {}, Annexes(), nullptr, nullptr, 0), EArgumentException);
  ASSERT_EQ(FProxy->Appels.size(), 1u);
  EXPECT_EQ(FProxy->Appels[0].Journal, nullptr);

  FListe.FJournalInvocations = FJournal;
  // The same failing call as before, now with a journal: this checks that the list looks at its
  // current journal on each call and keeps no choice made earlier.
  EXPECT_THROW(FListe.InvoquerService(kGuidA, 6, {}, Annexes(), nullptr, nullptr, 0), EArgumentException);
  ASSERT_EQ(FProxy->Appels.size(), 2u);
  EXPECT_EQ(FProxy->Appels[1].Journal, static_cast<IJournalInvocationsServices*>(FJournal.Get()));
  // One entry for two failures, because the first call had no journal.
  EXPECT_EQ(FJournal->Exceptions,
            (std::vector<std::string>{"valeur refusée {0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D} 6 0"}));

  FListe.FJournalInvocations = nullptr;
  FProxy->Echec.reset();
  static_cast<void>(FListe.InvoquerService(kGuidA, 5, {}, Annexes(), Gestion(), nullptr, 0));
  // A transaction is begun even without a journal; it then receives a null one, logged as "nil".
  EXPECT_EQ(FAppels, (TJournalAppels{"Lire 7 0", "Commencer(nil)", "Terminer(true)"}));
  EXPECT_EQ(FProxy->Appels.size(), 3u);

  // kGuidA declares no rights: once a verifier is set, it is refused.
  FListe.SetVerificateurDroits(Creer<TVerificateurDroitsTest>());
  EXPECT_THROW(FListe.InvoquerService(kGuidA, 5, {}, {}, nullptr, nullptr, 0), EExceptionDroitsInsuffisants);
  // The count has not moved since the previous call, so the refusal came before the proxy was
  // invoked.
  EXPECT_EQ(FProxy->Appels.size(), 3u);
}

}  // namespace
}  // namespace ql::test_ProxyServiceInvocable
