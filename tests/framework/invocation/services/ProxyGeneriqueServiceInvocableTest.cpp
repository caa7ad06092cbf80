/*
 * Exercises a generic service proxy on both sides of a call. On the calling side a generated
 * interface turns a method call into request bytes, hands them to an invoker and reads the answer
 * back; on the serving side Invoquer decodes a request, calls the service and encodes its answer.
 * The fixture's fake invoker either returns prepared bytes or passes the request to a serving
 * proxy, which gives full round trips in one process. Later tests require direct marshalling to
 * match the path through containers byte for byte, refusals included, and check when a method's
 * kept call plan still serves.
 */
#include <gtest/gtest.h>

#include "tests/commun/MessageLeve.h"
#include "tests/framework/serialisation/resultats/OctetsBinaires.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "framework/base/Encodage.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreObject.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRaw.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreString.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/serialisation/formateurs/FormateurTexte.h"
#include "tests/framework/invocation/serialiseurs/OutilsSerialiseurs.h"

namespace ql::test_ProxyGeneriqueServiceInvocable {
namespace {

using test::Int32LE;
using test::TObjetTestAutre;
using test::TObjetTestBase;
using TOctets = std::vector<uint8_t>;

struct TZoneProxy {
  int32_t Gauche;
  int32_t Haut;
  int32_t Largeur;
};
QL_ARTICLE(TZoneProxy, Gauche, Haut, Largeur)

// F, the third method, is slot 5.
struct IServiceExemple : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{7A3E51C2-94B8-4F0D-A6E2-1C5B8D9F3A74}");
  virtual void Arreter() = 0;                                            // 3
  virtual bool Contient(const TGUID& AGuid) = 0;                         // 4
  // Both a result and an in-out text: the answer carries B first, then the result.
  virtual String F(int32_t A, String& B) = 0;                            // 5
  virtual int32_t Mesurer(const TZoneProxy& AZone, String& ATexte) = 0;  // 6
  virtual void Garder(TObjetTestBase* AObjet) = 0;                       // 7
  virtual TObjetTestBase* Fabriquer(int32_t AValeur) = 0;                // 8
};
QL_SERVICE_INVOCABLE(IServiceExemple, (Arreter), (Contient, "AGuid"), (F, "A, B"), (Mesurer, "AZone, out ATexte"),
                     (Garder, "AObjet"), (Fabriquer, "AValeur"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceExemple)

// Nothing ever comes back from it.
struct INotificationExemple : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C41D7E08-2B6F-4A93-8E15-6F0A3B9C2D58}");
  // Inputs only and no result, in both methods; EstSansSortie depends on this.
  virtual void Noter(int32_t ACode, const String& ATexte) = 0;
  virtual void Terminer() = 0;
};
QL_SERVICE_INVOCABLE(INotificationExemple, (Noter, "ACode, ATexte"), (Terminer))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotificationExemple)

// An input array of bytes, as a notification of commands carries one.
struct IServiceOctets : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5E2B7C90-3A41-4D86-9F0B-8C1D2E4A6B73}");
  virtual int32_t Compter(const std::vector<uint8_t>& AOctets, int32_t AFin) = 0;
};
QL_SERVICE_INVOCABLE(IServiceOctets, (Compter, "AOctets, AFin"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceOctets)

class TServiceOctets : public TImplemente<TObjetInterfacable, IServiceOctets> {
 public:
  TServiceOctets() : TImplemente(true) {}
  // Mixes both parameters into the result, so an answer shows that each arrived: 3 bytes and an
  // AFin of 7 give 10.
  int32_t Compter(const std::vector<uint8_t>& AOctets, int32_t AFin) override {
    Recus = AOctets;
    return static_cast<int32_t>(AOctets.size()) + AFin;
  }
  // A copy, so that a test can still inspect the bytes once the request has been processed.
  std::vector<uint8_t> Recus;
};

// Slots follow the declaration order and start at 3, after the three methods of IInterface.
// Reordering IServiceExemple means changing these constants too.
constexpr int32_t kArreter = 3, kContient = 4, kF = 5, kMesurer = 6, kGarder = 7, kFabriquer = 8;

// The implementing object of the serving side.
class TServiceExemple : public TImplemente<TObjetInterfacable, IServiceExemple> {
 public:
  TServiceExemple() : TImplemente(true) {}

  void Arreter() override { ++Appels; }
  bool Contient(const TGUID& AGuid) override {
    ++Appels;
    return AGuid == IServiceExemple::IID;
  }
  // Changes B as well as returning a text, so that the two outputs can be told apart: "abc" comes
  // back as "abcd" beside "ok".
  String F(int32_t A, String& B) override {
    ++Appels;
    ARecu = A;
    B += u"d";
    return u"ok";
  }
  int32_t Mesurer(const TZoneProxy& AZone, String& ATexte) override {
    ++Appels;
    ATexte = u"zone";
    return AZone.Gauche + AZone.Haut + AZone.Largeur;
  }
  // A negative value raises before anything is changed, so the object keeps its content and Garde
  // its former value. Otherwise the value is doubled in place, 21 becoming 42.
  void Garder(TObjetTestBase* AObjet) override {
    ++Appels;
    if (AObjet == nullptr) return;
    if (AObjet->FValeur < 0) throw Exception(u"valeur négative");
    AObjet->FValeur *= 2;
    Garde = AObjet;
  }
  // The object is handed over as a raw pointer and not remembered here, so whoever receives it has
  // to free it.
  TObjetTestBase* Fabriquer(int32_t AValeur) override {
    ++Appels;
    TObjetTestBase* objet = Nouveau<TObjetTestBase>(false);
    objet->FValeur = AValeur;
    return objet;
  }

  // Incremented first in each method, even one that then raises, so an unchanged count proves that
  // the method was not reached.
  int Appels = 0;
  int32_t ARecu = 0;
  // A bare pointer that keeps nothing alive. It may be used after the call only if the serving
  // side was told not to free the parameter's value.
  TObjetTestBase* Garde = nullptr;
};

// What the serving proxy answers to one request.
TOctets ReponseServie(IProxyServiceInvocable& AProxy, int32_t ASlot, const IPtr<IContexteSerialisation>& AContexte,
                      const TOctets& ARequete, uint32_t AAutorisations,
                      const IPtr<IJournalInvocationsServices>& AJournal) {
  // Invoquer fills this by reference. If it raises, the exception leaves this helper and no answer
  // is returned.
  TOctets reponse;
  AProxy.Invoquer(reponse, ASlot, AContexte, ARequete, AAutorisations, AJournal);
  return reponse;
}

// Records what a proxy sends; answers given bytes, or hands the request to
// a serving-side proxy (a connection reduced to a function call).
class TInvocateurFactice : public TImplemente<TObjetInterfacable, IInvocateurService> {
 public:
  TInvocateurFactice() : TImplemente(true) {}

  uint32_t GetTypeClient() override { return 1; }
  uint32_t GetValeurConnexion() override { return 0; }
  const IPtr<IContexteSerialisation>& GetContexteSerialisation() override { return Contexte; }
  void Invoquer(TOctets& AReponse, const TGUID& AGuidService, int32_t AIndiceMethode,
                std::span<const uint8_t> AParametres, uint32_t AAutorisations, bool AAsynchronePossible) override {
    // Everything is recorded before the request is served, so the fields can be read even when the
    // serving side raises.
    ++Appels;
    Guid = AGuidService;
    Slot = AIndiceMethode;
    // The parameters come as a span on bytes owned by the caller, so they are copied to remain
    // readable after the call.
    Requete.assign(AParametres.begin(), AParametres.end());
    Autorisations = AAutorisations;
    Asynchrone = AAsynchronePossible;
    // A serving proxy, when set, takes precedence over the prepared bytes. Its exceptions pass
    // straight through this call to the calling proxy.
    AReponse = Serveur ? ReponseServie(*Serveur, AIndiceMethode, Contexte, Requete, AAutorisations, nullptr) : Reponse;
  }

  // Used for both directions when a serving proxy is attached, since the serving call is given
  // this same context.
  IPtr<IContexteSerialisation> Contexte = Creer<TContexteSerialisation>();
  IPtr<IProxyServiceInvocable> Serveur;
  // Stays in place from one call to the next, so a test that calls a method with another answer
  // format must set it again.
  TOctets Reponse;
  int Appels = 0;
  TGUID Guid{};
  // Not a valid slot, which tells "no call yet" from a call to slot 0.
  int32_t Slot = -1;
  TOctets Requete;
  uint32_t Autorisations = 0;
  bool Asynchrone = false;
};

class TJournalFactice : public TImplemente<TObjetInterfacable, IJournalInvocationsServices> {
 public:
  TJournalFactice() : TImplemente(true) {}
  void TracerInvocation(StringView ANomService, StringView ANomMethode) override {
    Lignes.push_back(String(ANomService) + u"." + String(ANomMethode));
  }
  void TracerException(const std::exception&, const TGUID&, int32_t, uint32_t) override {}
  void TracerInformation(StringView) override {}
  std::vector<String> Lignes;
};

// Lets the expected bytes be written in the order in which the values travel; an empty part adds
// nothing.
TOctets Concatener(std::initializer_list<TOctets> AParties) {
  TOctets tout;
  for (const TOctets& partie : AParties) tout.insert(tout.end(), partie.begin(), partie.end());
  return tout;
}

// The length prefix counts UTF-8 bytes, not characters, and leaves out the final zero. "zone"
// becomes 04 00 00 00 followed by its four bytes.
TOctets Texte(const char* AUtf8) {
  const size_t taille = std::strlen(AUtf8);
  return Concatener({Int32LE(static_cast<int32_t>(taille)), TOctets(AUtf8, AUtf8 + taille)});
}

TOctets GuidEnOctets(const TGUID& AGuid) {
  const auto octets = AGuid.EnOctets();
  return TOctets(octets.begin(), octets.end());
}

// An object parameter as it travels: class name, then content.
TOctets ObjetEnOctets(int32_t AValeur) {
  TObjetPossede<TObjetTestBase> objet(Nouveau<TObjetTestBase>(false));
  objet->FValeur = AValeur;
  // Declared before the formatter that receives its address, so the stream is destroyed after it.
  TBytesStream flux;
  IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
  formateur->EcrireObjetClasse(objet.get(), TFSTout::Classe());
  return flux.Bytes();
}

// The client's proxy of IServiceExemple as it travels.
TOctets ProxyExempleEnOctets() {
  // No invoker or service is set: only the proxy's own state is written.
  auto proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Create<IServiceExemple>(), kTousTypesClients, false);
  TBytesStream flux;
  Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false)->EcrireObjet(IPtr<IInterface>(proxy), TFSTout::Classe());
  return flux.Bytes();
}

// What a call left: the request sent, the values the caller got back, or the
// message of what it raised.
struct TTraceAppel {
  // Holds the bytes produced. The serving helpers below reuse this structure and put the answer
  // here rather than a request.
  TOctets Requete;
  String Valeurs;
  // Compares both fields, so one equality check covers the bytes and the outcome of a call
  // together.
  bool operator==(const TTraceAppel&) const = default;
};

class ProxyGeneriqueServiceInvocable : public ::testing::Test {
 protected:
  // Runs before each test, so a test does not depend on another one having declared the object
  // classes.
  void SetUp() override { test::DeclarerObjetsTest(); }

  // A calling-side proxy of AInfo over the fake invoker.
  IPtr<TProxyGeneriqueServiceInvocable> Client(const IPtr<IInfoServiceInvocable>& AInfo, bool AAsynchrone = false) {
    // Each call makes a new proxy, but all of them share the fixture's invoker, where the last
    // request is found whichever proxy sent it.
    auto proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(AInfo, kTousTypesClients, AAsynchrone);
    proxy->SetInvocateur(Invocateur);
    return proxy;
  }
  IPtr<IServiceExemple> InterfaceClient() {
    IPtr<IServiceExemple> service;
    // EXPECT is used because ASSERT returns without a value and so cannot be used in a function
    // that returns one. The proxy made here is a temporary: the returned interface is what keeps
    // it alive.
    EXPECT_TRUE(Supports<IServiceExemple>(Client(TInfoServiceInvocableAuto::Create<IServiceExemple>()), service));
    return service;
  }
  // A serving-side proxy of AInfo whose service is Service.
  IPtr<TProxyGeneriqueServiceInvocable> Serveur(const IPtr<IInfoServiceInvocable>& AInfo) {
    auto proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(AInfo, kTousTypesClients, false);
    // All serving proxies made by the fixture reach this one object, so its counters add up over a
    // test.
    proxy->SetService(IPtr<IInterface>(Service));
    return proxy;
  }
  IPtr<TProxyGeneriqueServiceInvocable> Serveur() {
    return Serveur(TInfoServiceInvocableAuto::Create<IServiceExemple>());
  }
  TOctets Servir(int32_t ASlot, const TOctets& ARequete, uint32_t AAutorisations = 0) {
    // A new proxy and description are made for each request. A test that alters the description or
    // reuses one proxy has to call ReponseServie itself.
    return ReponseServie(*Serveur(), ASlot, Invocateur->Contexte, ARequete, AAutorisations, nullptr);
  }
  // AAppel made on a client of AInfo answered AReponse, with the text "abc"
  // it may change: the request sent, then what it answered (or "!" and the
  // message raised), "|" and the text.
  TTraceAppel TracerAppel(const IPtr<IInfoServiceInvocable>& AInfo, const TOctets& AReponse,
                          const std::function<String(IServiceExemple&, String&)>& AAppel) {
    IPtr<IServiceExemple> service;
    EXPECT_TRUE(Supports<IServiceExemple>(Client(AInfo), service));
    Invocateur->Reponse = AReponse;
    // Cleared so that a call that fails before sending leaves an empty request, not the bytes of
    // the call before.
    Invocateur->Requete.clear();
    String b = u"abc";
    String valeurs;
    try {
      // Evaluated here, before b is read for the trace, so the trace shows the text as the call
      // left it, even after a failure.
      valeurs = AAppel(*service, b);
    } catch (const Exception& e) {
      // The mark keeps a raised message from being mistaken for a returned text.
      valeurs = u"!" + e.Message();
    }
    return TTraceAppel{Invocateur->Requete, valeurs + u"|" + b};
  }

  // Built anew with the fixture for each test, as is Service, so counters and prepared answers
  // start from their initial values.
  IPtr<TInvocateurFactice> Invocateur = Creer<TInvocateurFactice>();
  IPtr<TServiceExemple> Service = Creer<TServiceExemple>();
};

// ---- The serialized form of a call ----

TEST_F(ProxyGeneriqueServiceInvocable, WorkedExampleOnTheCallingSide) {
  // The in-out text comes first, a length of 4 and "abcd", then the result, a length of 2 and
  // "ok".
  Invocateur->Reponse = {0x04, 0, 0, 0, 'a', 'b', 'c', 'd', 0x02, 0, 0, 0, 'o', 'k'};
  String b = u"abc";
  EXPECT_EQ(InterfaceClient()->F(5, b), u"ok");
  EXPECT_EQ(b, u"abcd");
  // A travels as four bytes, lowest first, then B with its length. The result is an output and
  // leaves no trace in the request.
  EXPECT_EQ(Invocateur->Requete, (TOctets{0x05, 0, 0, 0, 0x03, 0, 0, 0, 'a', 'b', 'c'}));
  EXPECT_EQ(Invocateur->Guid, IServiceExemple::IID);
  EXPECT_EQ(Invocateur->Slot, kF);
  EXPECT_EQ(Invocateur->Autorisations, 0u);
  EXPECT_FALSE(Invocateur->Asynchrone);
}

// Replaces its proxy's invoker with Suivant as it sends a call.
class TInvocateurRemplace : public TInvocateurFactice {
 public:
  void Invoquer(TOctets& AReponse, const TGUID& AGuidService, int32_t AIndiceMethode,
                std::span<const uint8_t> AParametres, uint32_t AAutorisations, bool AAsynchronePossible) override {
    // This drops the proxy's reference to the object now running. The lines after it still use
    // this object's fields, which works only if the proxy holds a reference for the length of the
    // call.
    Proxy->SetInvocateur(Suivant);
    TInvocateurFactice::Invoquer(AReponse, AGuidService, AIndiceMethode, AParametres, AAutorisations,
                                 AAsynchronePossible);
  }
  // A plain pointer, because the proxy already holds a reference to its invoker and a counted one
  // here would form a cycle.
  TProxyGeneriqueServiceInvocable* Proxy = nullptr;
  IPtr<IInvocateurService> Suivant;
};

// An invoker replaced while it sends a call, the proxy holding its last
// reference: it lives until the call is over, whose answer is read; the
// next call goes to the new invoker.
TEST_F(ProxyGeneriqueServiceInvocable, AnInvokerReplacedDuringItsCallLivesUntilTheCallEnds) {
  const TOctets reponse = {0x04, 0, 0, 0, 'a', 'b', 'c', 'd', 0x02, 0, 0, 0, 'o', 'k'};
  const IPtr<TProxyGeneriqueServiceInvocable> proxy = Client(TInfoServiceInvocableAuto::Create<IServiceExemple>());
  {
    // The block ends this local reference, leaving the proxy as the sole owner of the invoker
    // before the call is made.
    const IPtr<TInvocateurRemplace> remplace = Creer<TInvocateurRemplace>();
    remplace->Reponse = reponse;
    remplace->Proxy = proxy.Get();
    remplace->Suivant = Invocateur;
    proxy->SetInvocateur(remplace);
  }
  IPtr<IServiceExemple> service;
  ASSERT_TRUE(Supports<IServiceExemple>(proxy, service));
  // The result, then what came back into the in-out text.
  const auto appeler = [&] {
    String texte = u"abc";
    const String resultat = service->F(5, texte);
    return resultat + u"/" + texte;
  };
  EXPECT_EQ(appeler(), u"ok/abcd");
  // The first call was recorded by the replaced invoker in its own counter. The fixture's invoker
  // had only been installed, not used.
  EXPECT_EQ(Invocateur->Appels, 0);
  Invocateur->Reponse = reponse;
  // Goes to the fixture's invoker, which needed its own copy of the answer.
  EXPECT_EQ(appeler(), u"ok/abcd");
  EXPECT_EQ(Invocateur->Appels, 1);
}

TEST_F(ProxyGeneriqueServiceInvocable, WorkedExampleOnTheServingSide) {
  auto journal = Creer<TJournalFactice>();
  const TOctets reponse = ReponseServie(*Serveur(), kF, Invocateur->Contexte,
                                        {0x05, 0, 0, 0, 0x03, 0, 0, 0, 'a', 'b', 'c'}, 0,
                                        IPtr<IJournalInvocationsServices>(journal));
  // The mirror of the calling side's example: the same request and answer bytes, here consumed and
  // produced.
  EXPECT_EQ(reponse, (TOctets{0x04, 0, 0, 0, 'a', 'b', 'c', 'd', 0x02, 0, 0, 0, 'o', 'k'}));
  EXPECT_EQ(Service->ARecu, 5);
  // The journal receives the names held by the description, not the slot number, and one line for
  // one call.
  EXPECT_EQ(journal->Lignes, std::vector<String>{u"IServiceExemple.F"});
}

TEST_F(ProxyGeneriqueServiceInvocable, GuidConstAndBooleanResult) {
  const TGUID autre = INotificationExemple::IID;
  // The result is a single byte, with no length or padding around it.
  Invocateur->Reponse = {0x01};
  EXPECT_TRUE(InterfaceClient()->Contient(autre));
  EXPECT_EQ(Invocateur->Requete, GuidEnOctets(autre));
  Invocateur->Reponse = {0x00};
  EXPECT_FALSE(InterfaceClient()->Contient(autre));

  // The serving side is checked with the same byte forms, once with the identifier the service
  // accepts and once with another.
  EXPECT_EQ(Servir(kContient, GuidEnOctets(IServiceExemple::IID)), TOctets{0x01});
  EXPECT_EQ(Servir(kContient, GuidEnOctets(autre)), TOctets{0x00});
}

TEST_F(ProxyGeneriqueServiceInvocable, ProcedureWithoutParametersSendsAndReceivesNothing) {
  InterfaceClient()->Arreter();
  EXPECT_EQ(Invocateur->Appels, 1);
  EXPECT_EQ(Invocateur->Slot, kArreter);
  // An empty request is still sent, and an empty answer is enough for the call to succeed.
  EXPECT_TRUE(Invocateur->Requete.empty());

  EXPECT_TRUE(Servir(kArreter, {}).empty());
  EXPECT_EQ(Service->Appels, 1);
}

// Out parameter: nothing sent; const record by reference: sent, not
// returned; integer result: last in the answer, returned in the register.
TEST_F(ProxyGeneriqueServiceInvocable, OutParameterConstRecordAndIntegerResult) {
  // Each field occupies its own decimal digit, so the sum 321 shows a field that is lost or
  // counted twice.
  const TOctets zone = Concatener({Int32LE(1), Int32LE(20), Int32LE(300)});
  const TOctets reponse = Concatener({Texte("zone"), Int32LE(321)});

  Invocateur->Reponse = reponse;
  // A value that must appear neither in the request, which holds the record's 12 bytes alone, nor
  // in the text after the call.
  String texte = u"avant";
  EXPECT_EQ(InterfaceClient()->Mesurer(TZoneProxy{1, 20, 300}, texte), 321);
  EXPECT_EQ(texte, u"zone");
  EXPECT_EQ(Invocateur->Requete, zone);

  EXPECT_EQ(Servir(kMesurer, zone), reponse);
}

TEST_F(ProxyGeneriqueServiceInvocable, EstSansSortieOnlyWithoutAnyOutput) {
  // One method with an output or a result is enough to answer false, although Arreter in the same
  // service has neither.
  EXPECT_FALSE(Client(TInfoServiceInvocableAuto::Create<IServiceExemple>())->EstSansSortie());
  EXPECT_TRUE(Client(TInfoServiceInvocableAuto::Create<INotificationExemple>())->EstSansSortie());
}

// ---- Authorisation word ----

TEST_F(ProxyGeneriqueServiceInvocable, CallingSideSendsServiceWordOrMethodWord) {
  auto info = TInfoServiceInvocableAuto::Create<IServiceExemple>();
  // The word sent combines both levels: 0x8000 with 0x100 gives 0x8100 for Arreter, while
  // Contient, without a word of its own, sends 0x8000.
  info->AutorisationsSpeciales = 0x8000;
  info->GetMethode(kArreter)->AutorisationsSpeciales = 0x100;
  IPtr<IServiceExemple> service;
  ASSERT_TRUE(Supports<IServiceExemple>(Client(info), service));
  service->Arreter();
  EXPECT_EQ(Invocateur->Autorisations, 0x8100u);
  // Contient reads a boolean from the answer, so an empty one would make the call fail; Arreter
  // needed none.
  Invocateur->Reponse = {0x01};
  service->Contient(IServiceExemple::IID);
  EXPECT_EQ(Invocateur->Autorisations, 0x8000u);
}

TEST_F(ProxyGeneriqueServiceInvocable, ServingSideIgnoresOnlyTransportBits) {
  auto info = TInfoServiceInvocableAuto::Create<IServiceExemple>();
  info->GetMethode(kArreter)->AutorisationsSpeciales = 0x8000;
  auto serveur = Serveur(info);
  // The expected word is 0x8000. Extra bits within 0x181090 are tolerated, while 0x100 or
  // 0x40000000 too many, or 0x8000 missing, causes a refusal.
  const struct {
    uint32_t Mot;
    bool Accepte;
  } cas[] = {
      {0x8000, true},          {0x8000 | 0x1000, true}, {0x8000 | 0x181090, true},
      {0x8000 | 0x100, false}, {0x0000, false},         {0x8000 | 0x40000000, false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Mot);
    // The service is shared by all the cases, so each one is judged by the difference and not by
    // the total.
    const int avant = Service->Appels;
    if (c.Accepte) {
      EXPECT_TRUE(ReponseServie(*serveur, kArreter, nullptr, {}, c.Mot, nullptr).empty());
      EXPECT_EQ(Service->Appels, avant + 1);
    } else {
      try {
        ReponseServie(*serveur, kArreter, nullptr, {}, c.Mot, nullptr);
        ADD_FAILURE() << "accepted";
      } catch (const Exception& e) {
        // The full text is compared, which tells this refusal from other exceptions that serving a
        // request can raise.
        EXPECT_EQ(e.Message(),
                  u"Accès refusé, les options de sécurité de communication n'ont pas les valeurs attendues.");
      }
      // The word is checked before the service is reached: a refused call must leave no effect.
      EXPECT_EQ(Service->Appels, avant);
    }
  }
}

// ---- Objects ----

TEST_F(ProxyGeneriqueServiceInvocable, ServingSideFreesObjectsReadFromThePayload) {
  // Counts the living objects at the start. The checks are relative to it, so objects that existed
  // before do not matter.
  const int vivants = TObjetTestBase::FVivants;
  // In-out by value: only the content comes back.
  EXPECT_EQ(Servir(kGarder, ObjetEnOctets(21)), Int32LE(42));
  EXPECT_EQ(TObjetTestBase::FVivants, vivants);
  // Also when the method raises.
  EXPECT_THROW(Servir(kGarder, ObjetEnOctets(-1)), Exception);
  // The service raised on the value -1, after the object had been read; cleaning up must not
  // depend on a normal return.
  EXPECT_EQ(TObjetTestBase::FVivants, vivants);
  // Also an object the method made and answered.
  EXPECT_EQ(Servir(kFabriquer, Int32LE(9)), ObjetEnOctets(9));
  EXPECT_EQ(TObjetTestBase::FVivants, vivants);
  // Also when the payload is cut short after the object.
  TOctets tronque = ObjetEnOctets(5);
  // The last byte is dropped, so reading runs out of data and raises before the service is called.
  tronque.pop_back();
  EXPECT_THROW(Servir(kGarder, tronque), EReadError);
  EXPECT_EQ(TObjetTestBase::FVivants, vivants);
}

TEST_F(ProxyGeneriqueServiceInvocable, ServingSideKeepsObjectsItMustNotFree) {
  auto info = TInfoServiceInvocableAuto::Create<IServiceExemple>();
  // Garder has no result, so parameter 0 is AObjet. With this flag the serving side leaves the
  // object to the service.
  info->GetMethode(kGarder)->GetParametre(0)->SetNePasLibererLaValeur(true);
  const int vivants = TObjetTestBase::FVivants;
  // Servir would build a description of its own without the flag, so the altered one is served
  // directly.
  ReponseServie(*Serveur(info), kGarder, nullptr, ObjetEnOctets(4), 0, nullptr);
  ASSERT_NE(Service->Garde, nullptr);
  EXPECT_EQ(TObjetTestBase::FVivants, vivants + 1);
  EXPECT_EQ(Service->Garde->FValeur, 8);
  // Since the proxy did not free it, the test has to, or the count of living objects would stay
  // one too high for later tests.
  Service->Garde->Free();
}

TEST_F(ProxyGeneriqueServiceInvocable, CallingSideObjectReceivedBelongsToTheCaller) {
  const int vivants = TObjetTestBase::FVivants;
  Invocateur->Reponse = ObjetEnOctets(42);
  // The owner takes the raw pointer returned by the call and frees it when the test ends.
  TObjetPossede<TObjetTestBase> recu(InterfaceClient()->Fabriquer(42));
  ASSERT_NE(recu, nullptr);
  EXPECT_EQ(recu->FValeur, 42);
  EXPECT_EQ(TObjetTestBase::FVivants, vivants + 1);
  EXPECT_EQ(Invocateur->Requete, Int32LE(42));
}

TEST_F(ProxyGeneriqueServiceInvocable, CallingSideKeepsWhatItReceivedWhenALaterReadFails) {
  // B comes first and is copied out; the result is missing.
  Invocateur->Reponse = {0x04, 0, 0, 0, 'a', 'b', 'c', 'd'};
  String b = u"abc";
  // The read of B has used up all eight bytes, so the read of the result's length finds the end of
  // the stream.
  EXPECT_THROW(InterfaceClient()->F(5, b), EReadError);
  // Outputs are written to the caller's variables as they are read, not held back until the whole
  // answer has been accepted.
  EXPECT_EQ(b, u"abcd");
}

// The answer is refused whole: the object read for the result is not handed
// over, and freed.
TEST_F(ProxyGeneriqueServiceInvocable, CallingSideFreesAResultObjectOfARefusedAnswer) {
  const int vivants = TObjetTestBase::FVivants;
  // A complete object is followed by one byte, then by four that could pass for another value.
  // Either remainder must cause the refusal.
  for (const TOctets& reponse : {Concatener({ObjetEnOctets(42), TOctets{0}}), Concatener({ObjetEnOctets(42), Int32LE(7)})}) {
    Invocateur->Reponse = reponse;
    EXPECT_EQ(MessageLeve<EReadError>([&] { InterfaceClient()->Fabriquer(42); }), u"Erreur de lecture du flux");
    // The caller never receives the pointer, so nobody but the proxy could free the object.
    EXPECT_EQ(TObjetTestBase::FVivants, vivants);
  }
}

TEST_F(ProxyGeneriqueServiceInvocable, BytesAfterARequestOrAnAnswerAreRefused) {
  const TOctets requete = {0x05, 0, 0, 0, 0x03, 0, 0, 0, 'a', 'b', 'c'};
  // The request itself is valid and complete; the thousand bytes after it are the sole reason for
  // the refusal.
  EXPECT_EQ(MessageLeve<EReadError>([&] { Servir(kF, Concatener({requete, TOctets(1000, 0)})); }),
            u"Erreur de lecture du flux");
  // The end of the request is checked before the method runs, so a refused request has no effect
  // on the service.
  EXPECT_EQ(Service->Appels, 0);
  // The rule holds for a method without parameters too: a single byte is already one too many.
  EXPECT_THROW(Servir(kArreter, {0}), EReadError);
  EXPECT_EQ(Service->Appels, 0);

  // The prepared answer ends with one byte more than the two texts need.
  Invocateur->Reponse = {0x04, 0, 0, 0, 'a', 'b', 'c', 'd', 0x02, 0, 0, 0, 'o', 'k', 0};
  String b = u"abc";
  EXPECT_EQ(MessageLeve<EReadError>([&] { InterfaceClient()->F(5, b); }), u"Erreur de lecture du flux");
}

TEST_F(ProxyGeneriqueServiceInvocable, ProxyWithoutInvokerRaises) {
  // Client would install an invoker, so the proxy is made directly.
  auto proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Create<IServiceExemple>(), kTousTypesClients, false);
  IPtr<IServiceExemple> service;
  // The interface is offered without an invoker; the lack of one is reported at the first call.
  ASSERT_TRUE(Supports<IServiceExemple>(proxy, service));
  try {
    service->Arreter();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              u"Le proxy du service IServiceExemple n'a pas d'invocateur : l'appel ne peut pas être transmis.");
  }
}

TEST_F(ProxyGeneriqueServiceInvocable, ServingSideRefusesWhatItCannotRun) {
  auto serveur = Serveur();
  // The declared methods occupy slots 3 to 8. The values tried are a negative one, two slots
  // belonging to IInterface, the first past the end and one far beyond.
  for (int32_t slot : {-1, 0, 2, 9, 1000}) {
    SCOPED_TRACE(slot);
    EXPECT_THROW(ReponseServie(*serveur, slot, nullptr, {}, 0, nullptr), Exception);
  }
  // Without an implementing object.
  serveur->SetService(nullptr);
  EXPECT_THROW(ReponseServie(*serveur, kArreter, nullptr, {}, 0, nullptr), Exception);
  // With an object that lacks the interface.
  serveur->SetService(IPtr<IInterface>(Creer<TJournalFactice>()));
  EXPECT_THROW(ReponseServie(*serveur, kArreter, nullptr, {}, 0, nullptr), Exception);
  // Covers all the refusals above at once: none of them reached the fixture's service.
  EXPECT_EQ(Service->Appels, 0);
}

// The implementation reached follows the service set last.
TEST_F(ProxyGeneriqueServiceInvocable, ServingSideCallsTheServiceSetLast) {
  // A single proxy is kept for all three calls; a new one each time could not show a stale
  // reference to the former service.
  auto serveur = Serveur();
  const TOctets requete{0x05, 0, 0, 0, 0x03, 0, 0, 0, 'a', 'b', 'c'};
  ReponseServie(*serveur, kF, Invocateur->Contexte, requete, 0, nullptr);
  auto autre = Creer<TServiceExemple>();
  serveur->SetService(IPtr<IInterface>(autre));
  ReponseServie(*serveur, kF, Invocateur->Contexte, requete, 0, nullptr);
  serveur->SetService(IPtr<IInterface>(Service));
  ReponseServie(*serveur, kF, Invocateur->Contexte, requete, 0, nullptr);
  // The first and third calls land here and the second on the other object. A proxy that kept its
  // first target would give 3 and 0.
  EXPECT_EQ(Service->Appels, 2);
  EXPECT_EQ(autre->Appels, 1);
}

TEST_F(ProxyGeneriqueServiceInvocable, InterfaceNotCompiledInIsNeitherOfferedNorServed) {
  auto info = Creer<TInfoServiceInvocable>(true);
  info->GuidService = QL_GUID("{0E6B2F91-5C3A-4D87-B1E4-7A9C0D2F3B65}");
  info->NomService = u"IInconnu";
  // Four methods make slot 3 exist, so the refusal below comes from the unknown interface and not
  // from the slot's range.
  info->DimensionnerMethodes(4);
  auto proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(info, kTousTypesClients, false);
  IPtr<IInterface> generee;
  // The identifier matches the proxy's description, yet the query fails: a description alone does
  // not supply a callable interface.
  EXPECT_NE(proxy->QueryInterface(info->GuidService, generee), S_OK);
  proxy->SetService(IPtr<IInterface>(Service));
  EXPECT_THROW(ReponseServie(*proxy, 3, nullptr, {}, 0, nullptr), ENotSupportedException);
  // The description is set once.
  EXPECT_THROW(proxy->SetInfoService(TInfoServiceInvocableAuto::Create<IServiceExemple>()), Exception);
}

TEST_F(ProxyGeneriqueServiceInvocable, TraceFormAddsTheDescription) {
  auto proxy = Client(TInfoServiceInvocableAuto::Create<INotificationExemple>());
  TBytesStream flux;
  {
    auto formateur = Creer<TFormateurTexte>(TEncoding::UTF8(), &flux, false, u"", u"  ");
    TFSPourTrace::Classe()->Serialiser(IPtr<IInterface>(proxy), *formateur);
  }
  const auto octets = flux.Bytes();
  const std::string texte(octets.begin(), octets.end());
  // A search limited to position 0 tests that the text starts with this sequence.
  EXPECT_EQ(texte.rfind("Classe\r\n  TProxyGeneriqueServiceInvocable\r\nService\r\n", 0), 0u) << texte;
  const size_t info = texte.find("InfoService\r\n  GuidService\r\n");
  ASSERT_NE(info, std::string::npos) << texte;
  // Also fails if AsynchronePossible is absent, since the search then gives the largest possible
  // position, which no found position exceeds.
  EXPECT_GT(info, texte.find("AsynchronePossible"));
  // The search starts at the description, so a service name written earlier in the trace would not
  // satisfy it.
  EXPECT_NE(texte.find("INotificationExemple", info), std::string::npos);
}

// ---- Both sides together ----

TEST_F(ProxyGeneriqueServiceInvocable, RoundTripThroughBothProxies) {
  // From here a call on the client's interface runs the serving proxy inside the invoker, and its
  // answer goes back without any prepared bytes.
  Invocateur->Serveur = Serveur();
  IPtr<IServiceExemple> service = InterfaceClient();
  const int vivants = TObjetTestBase::FVivants;

  String b = u"abc";
  EXPECT_EQ(service->F(5, b), u"ok");
  EXPECT_EQ(b, u"abcd");
  String texte;
  EXPECT_EQ(service->Mesurer(TZoneProxy{1, 2, 3}, texte), 6);
  EXPECT_EQ(texte, u"zone");

  // The caller's object receives the content the service left.
  TObjetPossede<TObjetTestBase> objet(Nouveau<TObjetTestBase>(false));
  // The object is serialized, so the service doubles a copy. The content sent back is then written
  // into this object, which goes from 7 to 14.
  objet->FValeur = 7;
  service->Garder(objet.get());
  EXPECT_EQ(objet->FValeur, 14);

  TObjetPossede<TObjetTestBase> fabrique(service->Fabriquer(3));
  ASSERT_NE(fabrique, nullptr);
  EXPECT_EQ(fabrique->FValeur, 3);
  // The two are the caller's own object and the one received from Fabriquer. The copies made on
  // the serving side are already gone.
  EXPECT_EQ(TObjetTestBase::FVivants, vivants + 2);

  // The service's exception reaches the caller; the caller's object stays.
  objet->FValeur = -1;
  try {
    service->Garder(objet.get());
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"valeur négative");
  }
  // The call failed before any content came back, so the caller's object still holds what it held
  // before.
  EXPECT_EQ(objet->FValeur, -1);
  EXPECT_EQ(TObjetTestBase::FVivants, vivants + 2);
}

// Calls after calls of the same methods, on both sides, longer texts, then
// shorter, then none: each gets its own values only, objects read are freed
// after each call, failed or not, and a serializer replaced between calls
// is the one that serves the next.
TEST_F(ProxyGeneriqueServiceInvocable, SuccessiveCallsKeepNothingOfThePreviousOne) {
  // Kept in a variable so that the serving side can be altered between calls. The client's proxy
  // is made with a description of its own.
  auto info = TInfoServiceInvocableAuto::Create<IServiceExemple>();
  Invocateur->Serveur = Serveur(info);
  IPtr<IServiceExemple> service = InterfaceClient();
  const int vivants = TObjetTestBase::FVivants;
  const String longue = u"une valeur assez longue pour ne pas tenir dans la chaîne elle-même";
  // From long to empty, so that text left in a reused buffer would show: after "ab" gives "abd",
  // the empty text has to give exactly "d".
  for (const String& debut : {longue, String(u"ab"), String()}) {
    String b = debut;
    EXPECT_EQ(service->F(static_cast<int32_t>(debut.size()), b), u"ok");
    EXPECT_EQ(b, debut + u"d");
    EXPECT_EQ(Service->ARecu, static_cast<int32_t>(debut.size()));
  }
  TObjetPossede<TObjetTestBase> objet(Nouveau<TObjetTestBase>(false));
  // The order matters: a failed call follows a successful one, a successful call follows the
  // failure, and the last call uses the replaced serializer.
  for (const int32_t valeur : {7, -1, 0, 5}) {
    objet->FValeur = valeur;
    if (valeur < 0)
      EXPECT_THROW(service->Garder(objet.get()), Exception);
    else
      service->Garder(objet.get());
    EXPECT_EQ(objet->FValeur, valeur < 0 ? valeur : 2 * valeur);
    // Just the caller's object lives after the first three calls. After the last, with value 5,
    // the serving side's copy is kept by the service as well.
    EXPECT_EQ(TObjetTestBase::FVivants, vivants + (valeur == 5 ? 2 : 1));
    // Changed after the third call, when the description has already served calls, so that the
    // fourth shows whether the change is taken into account.
    if (valeur == 0) {
      info->GetMethode(kGarder)->GetParametre(0)->DefinirSerialisateur(
          Creer<TSerialisateurParametreObject>(TObjetTestBase::ClassInfo()));
      info->GetMethode(kGarder)->GetParametre(0)->SetNePasLibererLaValeur(true);
    }
  }
  // The object the serving side must not free is the service's.
  ASSERT_NE(Service->Garde, nullptr);
  // The service holds the copy read from the request, distinct from the caller's object, so each
  // has to be freed once.
  EXPECT_NE(Service->Garde, objet.get());
  EXPECT_EQ(TObjetTestBase::FVivants, vivants + 2);
  Service->Garde->Free();
}

// Raw values and texts whose serializers are of classes of their own: their
// methods are marshalled through the containers, never directly.
class TOctetsParConteneurs : public TSerialisateurParametreRaw {
  // No behaviour is added. The different dynamic class alone is enough to take the method off the
  // direct path.
  QL_CLASSE(TOctetsParConteneurs, TSerialisateurParametreRaw)

 public:
  using TSerialisateurParametreRaw::TSerialisateurParametreRaw;
};
class TTexteParConteneurs : public TSerialisateurParametreString {
  QL_CLASSE(TTexteParConteneurs, TSerialisateurParametreString)

 public:
  using TSerialisateurParametreString::TSerialisateurParametreString;
};

// Makes the reference description for the comparisons: same sizes and same bytes as the ordinary
// one, but with raw values and texts handled by the classes above. Other serializers, such as
// those of records and objects, stay as they are.
IPtr<TInfoServiceInvocable> InfoParConteneurs() {
  auto info = TInfoServiceInvocableAuto::Create<IServiceExemple>();
  for (const auto& methode : info->Methodes) {
    for (const auto& parametre : methode->Parametres.Parametres) {
      ISerialisateurParametre& serialisateur = *parametre->Serialisateur;
      // Compares the exact dynamic type. A dynamic_cast alone would also match derived serializers
      // and replace those that should keep their class.
      if (typeid(serialisateur) == typeid(TSerialisateurParametreRaw)) {
        auto& octets = dynamic_cast<TSerialisateurParametreRaw&>(serialisateur);
        parametre->DefinirSerialisateur(Creer<TOctetsParConteneurs>(octets.TailleUtile(), octets.Alignement()));
      } else if (typeid(serialisateur) == typeid(TSerialisateurParametreString)) {
        parametre->DefinirSerialisateur(Creer<TTexteParConteneurs>(true));
      }
    }
    // The layout depends on the serializers, so it is computed again once all of the method's
    // parameters have been handled.
    methode->CalculerPile();
  }
  return info;
}

// Methods of raw values and texts only are marshalled without containers;
// the same calls through the containers send, answer and accept or refuse
// exactly the same bytes, whole, cut short or followed by one more.
TEST_F(ProxyGeneriqueServiceInvocable, DirectMarshallingMatchesTheContainersPath) {
  auto direct = TInfoServiceInvocableAuto::Create<IServiceExemple>();
  auto parConteneurs = InfoParConteneurs();
  // Receives a plan made for one call when the method's kept plan cannot serve. It must outlive
  // the reference returned by PlanAppel, which may point into it.
  std::unique_ptr<TPlanAppel> provisoire;
  for (const int32_t slot : {kArreter, kContient, kF}) {
    SCOPED_TRACE(slot);
    EXPECT_TRUE(direct->GetMethode(slot)->PlanAppel(provisoire).Direct);
    // Arreter has no parameter and so no serializer to replace, which leaves it direct in both
    // descriptions.
    EXPECT_EQ(parConteneurs->GetMethode(slot)->PlanAppel(provisoire).Direct, slot == kArreter);
  }
  // A record, objects.
  for (const int32_t slot : {kMesurer, kGarder, kFabriquer})
    EXPECT_FALSE(direct->GetMethode(slot)->PlanAppel(provisoire).Direct) << slot;

  const struct {
    int32_t Slot;
    TOctets Requete;
    TOctets Reponse;
  } cas[] = {
      {kArreter, {}, {}},
      {kContient, GuidEnOctets(IServiceExemple::IID), {0x01}},
      {kF, {0x05, 0, 0, 0, 0x03, 0, 0, 0, 'a', 'b', 'c'}, {0x04, 0, 0, 0, 'a', 'b', 'c', 'd', 0x02, 0, 0, 0, 'o', 'k'}},
  };
  // For F's 14-byte answer this gives sizes 14, 15 and 13. An empty input gives two variants,
  // having no last byte to remove.
  const auto variantes = [](const TOctets& AOctets) {
    std::vector<TOctets> octets{AOctets, Concatener({AOctets, TOctets{0}})};
    if (!AOctets.empty()) octets.emplace_back(AOctets.begin(), AOctets.end() - 1);
    return octets;
  };
  const auto appeler = [&](const IPtr<TInfoServiceInvocable>& AInfo, int32_t ASlot, const TOctets& AReponse) {
    return TracerAppel(AInfo, AReponse, [ASlot](IServiceExemple& AService, String& AB) -> String {
      // The arguments are fixed for each slot, so the request sent depends neither on the answer
      // nor on the description used.
      switch (ASlot) {
        case kArreter: AService.Arreter(); return {};
        case kContient: return AService.Contient(IServiceExemple::IID) ? u"vrai" : u"faux";
        default: return AService.F(5, AB);
      }
    });
  };
  const auto servir = [&](const IPtr<TInfoServiceInvocable>& AInfo, int32_t ASlot, const TOctets& ARequete) {
    // The service is shared by all the calls, so the trace records how many calls this request
    // added.
    const int appels = Service->Appels;
    TTraceAppel trace;
    try {
      trace.Requete = ReponseServie(*Serveur(AInfo), ASlot, Invocateur->Contexte, ARequete, 0, nullptr);
    } catch (const Exception& e) {
      trace.Valeurs = u"!" + e.Message();
    }
    // ARecu is not reset between requests: a refused one shows the value left by the last accepted
    // call to F, on both paths alike.
    trace.Valeurs += Format(u"|%d|%d", Service->Appels - appels, Service->ARecu);
    return trace;
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Slot);
    for (const TOctets& reponse : variantes(c.Reponse)) {
      SCOPED_TRACE(reponse.size());
      // The containers path runs first and sets the expected outcome, including the exact message
      // when the answer is refused.
      const TTraceAppel attendu = appeler(parConteneurs, c.Slot, reponse);
      EXPECT_EQ(appeler(direct, c.Slot, reponse), attendu);
      // True for the damaged answers as well, because the request has left before the answer is
      // read.
      EXPECT_EQ(attendu.Requete, c.Requete);
    }
    for (const TOctets& requete : variantes(c.Requete)) {
      SCOPED_TRACE(requete.size());
      const TTraceAppel attendu = servir(parConteneurs, c.Slot, requete);
      EXPECT_EQ(servir(direct, c.Slot, requete), attendu);
      // The known answer applies to the intact request alone. The altered variants are checked
      // only for equality between the two paths.
      if (requete == c.Requete) {
        EXPECT_EQ(attendu.Requete, c.Reponse);
      }
    }
  }
}

// A method taking an array of bytes is marshalled without containers too:
// the same requests sent (empty, short, and one its serializer would
// deposit, here with no depot), and the same answers, values received and
// refusals served, for whole requests, requests cut short or followed by one
// more byte, a deposit's mark without a depot, negative counts and counts
// past the bytes sent.
TEST_F(ProxyGeneriqueServiceInvocable, AnInputArrayOfBytesIsMarshalledAsThroughTheContainers) {
  constexpr int32_t kCompter = 3;
  auto direct = TInfoServiceInvocableAuto::Create<IServiceOctets>();
  auto parConteneurs = TInfoServiceInvocableAuto::Create<IServiceOctets>();
  TInfoMethodeServiceInvocable& methode = *parConteneurs->GetMethode(kCompter);
  // Replacing the serializer of AFin is enough to send the whole method through the containers,
  // while AOctets keeps its own in both descriptions.
  methode.DeclarerSerialisateurParametre(u"AFin", Creer<TOctetsParConteneurs>(4, 4));
  std::unique_ptr<TPlanAppel> provisoire;
  EXPECT_TRUE(direct->GetMethode(kCompter)->PlanAppel(provisoire).Direct);
  EXPECT_FALSE(methode.PlanAppel(provisoire).Direct);

  const auto appeler = [&](const IPtr<TInfoServiceInvocable>& AInfo, const std::vector<uint8_t>& AOctets) {
    IPtr<IServiceOctets> service;
    EXPECT_TRUE(Supports<IServiceOctets>(Client(AInfo), service));
    // An arbitrary result, unrelated to the arguments, since no service runs behind the invoker
    // here.
    Invocateur->Reponse = Int32LE(42);
    EXPECT_EQ(service->Compter(AOctets, 7), 42);
    return Invocateur->Requete;
  };
  for (const size_t taille : {size_t{0}, size_t{3}, size_t{16 * 1024}}) {
    std::vector<uint8_t> octets(taille);
    // Gives neighbouring bytes different values, wrapping at 256: index 37 gives 259, stored as 3.
    // A shifted or repeated block would show.
    for (size_t i = 0; i < taille; ++i) octets[i] = static_cast<uint8_t>(i * 7);
    const TOctets attendu = appeler(parConteneurs, octets);
    EXPECT_EQ(appeler(direct, octets), attendu) << taille;
    // The count comes first, then the raw bytes, then AFin, even for 16384 bytes. Equality between
    // the paths alone would not establish this form.
    EXPECT_EQ(attendu, Concatener({Int32LE(static_cast<int32_t>(taille)), octets, Int32LE(7)})) << taille;
  }

  auto service = Creer<TServiceOctets>();
  const auto servir = [&](const IPtr<TInfoServiceInvocable>& AInfo, const TOctets& ARequete) {
    auto proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(AInfo, kTousTypesClients, false);
    proxy->SetService(IPtr<IInterface>(service));
    // A recognizable content of one byte, so a request refused before the method runs leaves
    // "|1,238" in the trace.
    service->Recus = {0xEE};
    TTraceAppel trace;
    try {
      trace.Requete = ReponseServie(*proxy, kCompter, Invocateur->Contexte, ARequete, 0, nullptr);
    } catch (const Exception& e) {
      trace.Valeurs = u"!" + e.Message();
    }
    // The number of bytes is written before their values, so an empty array gives "|0" and differs
    // from one that was not delivered.
    trace.Valeurs += Format(u"|%d", static_cast<int32_t>(service->Recus.size()));
    for (const uint8_t octet : service->Recus) trace.Valeurs += Format(u",%d", static_cast<int32_t>(octet));
    return trace;
  };
  // A count of 9 is followed by only 7 bytes, and by 8 in the lengthened variant, so it exceeds
  // what is there in each case. 0x7FFFFFFF is the largest count a signed 32-bit value holds.
  const TOctets requetes[] = {
      Concatener({Int32LE(0), Int32LE(7)}),
      Concatener({Int32LE(3), {1, 2, 3}, Int32LE(7)}),
      Concatener({Int32LE(-2), Int32LE(0), Int32LE(7)}),
      Concatener({Int32LE(-1), Int32LE(7)}),
      Concatener({Int32LE(9), {1, 2, 3}, Int32LE(7)}),
      Concatener({Int32LE(0x7FFFFFFF), Int32LE(7)}),
  };
  for (const TOctets& requete : requetes) {
    // Each request is tried whole, one byte longer and one byte shorter, so a remainder and a
    // missing byte are both met after each kind of count.
    for (TOctets variante : {requete, Concatener({requete, TOctets{0}}), TOctets(requete.begin(), requete.end() - 1)}) {
      SCOPED_TRACE(testing::PrintToString(variante));
      const TTraceAppel attendu = servir(parConteneurs, variante);
      EXPECT_EQ(servir(direct, variante), attendu);
    }
  }
  // A known outcome, so that two paths failing in the same way could not pass: three bytes
  // arrived, with their values in order.
  EXPECT_EQ(servir(direct, requetes[1]).Valeurs, u"|3,1,2,3");
}

// A number that travels as ten times itself, as an article number travels
// as its Ident: a number above 9 is refused on writing, a value received that
// is not a multiple of ten on reading. The first class converts only through
// the containers; the second also in place, the same way.
uint32_t DizainesDuNumero(uint32_t ANumero) {
  // The parameter is unsigned, so a negative number converted to it is far above 9 and is refused
  // as well. The values accepted give 0 to 90.
  if (ANumero > 9) throw Exception(Format(u"numéro %d inconnu", static_cast<int32_t>(ANumero)));
  return ANumero * 10;
}
uint32_t NumeroDesDizaines(uint32_t AValeur) {
  // Only the remainder is checked, not the range: 30 gives 3, 31 is refused, and 100 would give
  // 10, which the writing side does not accept.
  if (AValeur % 10 != 0) throw Exception(Format(u"valeur %d inconnue", static_cast<int32_t>(AValeur)));
  return AValeur / 10;
}
void EcrireDizaines(const void* AValeur, IFormatter& AFormateur) {
  uint32_t numero = 0;
  // The value is known by its address alone. Copying its bytes needs neither an aligned address
  // nor an object of the right type there.
  std::memcpy(&numero, AValeur, sizeof numero);
  AFormateur.EcrireCardinal(DizainesDuNumero(numero));
}
void LireDizaines(void* AValeur, IFormatter& AFormateur) {
  // The conversion comes before the copy, so a refused value leaves the destination untouched.
  const uint32_t numero = NumeroDesDizaines(AFormateur.LireCardinal());
  std::memcpy(AValeur, &numero, sizeof numero);
}

class TDizainesParConteneurs : public TSerialisateurParametreRaw {
  QL_CLASSE(TDizainesParConteneurs, TSerialisateurParametreRaw)

 public:
  using TSerialisateurParametreRaw::TSerialisateurParametreRaw;
  // The parameter is taken from the container's value address. The format class and the flag play
  // no part in this conversion.
  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation,
              bool) override {
    EcrireDizaines(AConteneur->GetAdresseValeur(), AFormateur);
  }
  void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation, bool) override {
    LireDizaines(AConteneur->GetAdresseValeur(), AFormateur);
  }
};
class TDizainesEnPlace : public TDizainesParConteneurs, public TConversionRawEnPlace {
  // Inherits the container methods and adds the same conversion on a bare address. Both forms call
  // the same functions, so a change to the rule reaches both.
  QL_CLASSE(TDizainesEnPlace, TDizainesParConteneurs)

 public:
  using TDizainesParConteneurs::TDizainesParConteneurs;
  void EcrireValeurConvertie(const void* AValeur, IFormatter& AFormateur) override {
    EcrireDizaines(AValeur, AFormateur);
  }
  void LireValeurConvertie(void* AValeur, IFormatter& AFormateur) override { LireDizaines(AValeur, AFormateur); }
};

// F's number converted in place: its method is marshalled without
// containers, and sends, answers, accepts and refuses exactly what the
// containers path does: numbers and values converted, refused on either
// side (the number unknown, the value received unknown), requests cut short
// or followed by one more byte, the right word refused, the call journalled.
// The conversion on an output or a value by address takes the containers.
TEST_F(ProxyGeneriqueServiceInvocable, AValueConvertedInPlaceIsMarshalledAsThroughTheContainers) {
  // Each call makes a separate description, so the two versions of F differ only in the serializer
  // given for A.
  const auto avec = [](const IPtr<ISerialisateurParametre>& ASerialisateur) {
    auto info = TInfoServiceInvocableAuto::Create<IServiceExemple>();
    info->GetMethode(kF)->DeclarerSerialisateurParametre(u"A", ASerialisateur);
    return info;
  };
  const auto direct = avec(Creer<TDizainesEnPlace>(4, -1));
  const auto parConteneurs = avec(Creer<TDizainesParConteneurs>(4, -1));
  std::unique_ptr<TPlanAppel> provisoire;
  // Having a serializer of its own class does not by itself exclude the direct path here: the
  // in-place conversion is what separates these two descriptions.
  EXPECT_TRUE(direct->GetMethode(kF)->PlanAppel(provisoire).Direct);
  EXPECT_FALSE(parConteneurs->GetMethode(kF)->PlanAppel(provisoire).Direct);
  // The same raw sizes as the serializer each replaces.
  const auto convertir = [&](TInfoMethodeServiceInvocable& AMethode, StringView AChemin) {
    // The cast to a reference raises if the serializer is not a raw one, so a wrong path cannot
    // yield a misleading answer.
    auto& octets = dynamic_cast<TSerialisateurParametreRaw&>(*AMethode.ParametreDeChemin(AChemin)->Serialisateur);
    AMethode.DeclarerSerialisateurParametre(AChemin,
                                            Creer<TDizainesEnPlace>(octets.TailleUtile(), octets.Alignement()));
    return AMethode.PlanAppel(provisoire).Direct;
  };
  constexpr int32_t kCompter = 3;
  // The temporary description lives until the end of the full expression, which covers the whole
  // use of the method taken from it.
  EXPECT_TRUE(convertir(*TInfoServiceInvocableAuto::Create<IServiceOctets>()->GetMethode(kCompter), u"AFin"));
  // A result is written on the serving side and read on the calling side, the reverse of the input
  // accepted just above.
  EXPECT_FALSE(convertir(*TInfoServiceInvocableAuto::Create<IServiceOctets>()->GetMethode(kCompter), u"Result"));
  EXPECT_FALSE(convertir(*TInfoServiceInvocableAuto::Create<IServiceExemple>()->GetMethode(kContient), u"AGuid"));

  const TOctets reponseF = {0x04, 0, 0, 0, 'a', 'b', 'c', 'd', 0x02, 0, 0, 0, 'o', 'k'};
  const auto appeler = [&](const IPtr<TInfoServiceInvocable>& AInfo, int32_t ANumero, const TOctets& AReponse) {
    return TracerAppel(AInfo, AReponse,
                       [ANumero](IServiceExemple& AService, String& AB) { return AService.F(ANumero, AB); });
  };
  const TOctets reponses[] = {reponseF, Concatener({reponseF, TOctets{0}}),
                              TOctets(reponseF.begin(), reponseF.end() - 1)};
  // 9 is the last number accepted and 10 the first refused; 0 is its own converted value.
  for (const int32_t numero : {0, 3, 9, 10}) {
    for (const TOctets& reponse : reponses) {
      SCOPED_TRACE(testing::Message() << numero << " " << reponse.size());
      const TTraceAppel attendu = appeler(parConteneurs, numero, reponse);
      EXPECT_EQ(appeler(direct, numero, reponse), attendu);
      // For 10 the conversion raises while the request is being written, so the invoker is not
      // called and the recorded request stays empty. For 3 the first value sent is 30.
      EXPECT_EQ(attendu.Requete, numero > 9 ? TOctets{} : Concatener({Int32LE(numero * 10), Texte("abc")}));
    }
  }
  EXPECT_EQ(appeler(direct, 3, reponseF).Valeurs, u"ok|abcd");
  // The in-out text keeps "abc", although the answer prepared for the call held "abcd".
  EXPECT_EQ(appeler(direct, 10, reponseF).Valeurs, u"!numéro 10 inconnu|abc");

  const auto servir = [&](const IPtr<TInfoServiceInvocable>& AInfo, const TOctets& ARequete, uint32_t AAutorisations) {
    const int appels = Service->Appels;
    // A value that no request here can deliver, so it stays visible when F was not called.
    Service->ARecu = -1;
    const auto journal = Creer<TJournalFactice>();
    TTraceAppel trace;
    try {
      trace.Requete = ReponseServie(*Serveur(AInfo), kF, Invocateur->Contexte, ARequete, AAutorisations,
                                    IPtr<IJournalInvocationsServices>(journal));
    } catch (const Exception& e) {
      trace.Valeurs = u"!" + e.Message();
    }
    trace.Valeurs += Format(u"|%d|%d|%d", Service->Appels - appels, Service->ARecu,
                            static_cast<int32_t>(journal->Lignes.size()));
    return trace;
  };
  // The numbers carried are 30, read as 3, then 0 with an empty text, 31, which is refused, and
  // 90, the largest that the calling side can send.
  const TOctets requetes[] = {
      Concatener({Int32LE(30), Texte("abc")}),
      Concatener({Int32LE(0), Texte("")}),
      Concatener({Int32LE(31), Texte("abc")}),
      Concatener({Int32LE(90), Texte("x")}),
  };
  for (const TOctets& requete : requetes) {
    // The last variant stops after two bytes, inside the number itself, so the failure comes
    // before there is anything to convert.
    const TOctets variantes[] = {requete, Concatener({requete, TOctets{0}}), TOctets(requete.begin(), requete.end() - 1),
                                 TOctets(requete.begin(), requete.begin() + 2)};
    for (const TOctets& variante : variantes) {
      // The description expects 0, so each variant is also served with the word 1 to compare how
      // the two paths order their refusals.
      for (const uint32_t autorisations : {0u, 1u}) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(variante) << " " << autorisations);
        const TTraceAppel attendu = servir(parConteneurs, variante, autorisations);
        EXPECT_EQ(servir(direct, variante, autorisations), attendu);
      }
    }
  }
  // One call made, the number 3 received and one journal line written.
  EXPECT_EQ(servir(direct, requetes[0], 0), (TTraceAppel{reponseF, u"|1|3|1"}));
  // The method was not called, yet the journal has its line: the call is recorded before its
  // parameters are read.
  EXPECT_EQ(servir(direct, requetes[2], 0).Valeurs, u"!valeur 31 inconnue|0|-1|1");
}

// A serializer declared on a made description is in the plan the method
// keeps: calls take it, instead of making a plan of their own each time.
TEST_F(ProxyGeneriqueServiceInvocable, ASerializerDeclaredLaterIsInTheKeptPlan) {
  auto info = TInfoServiceInvocableAuto::Create<IServiceExemple>();
  TInfoMethodeServiceInvocable& methode = *info->GetMethode(kF);
  const IPtr<ISerialisateurParametre> nouveau = Creer<TOctetsParConteneurs>(4, 4);
  methode.DeclarerSerialisateurParametre(u"A", nouveau);
  std::unique_ptr<TPlanAppel> provisoire;
  const TPlanAppel& plan = methode.PlanAppel(provisoire);
  // An empty pointer means that the reference returned is the method's own kept plan and not one
  // made for this call.
  EXPECT_EQ(provisoire, nullptr);
  ASSERT_EQ(plan.NombreParametres(), methode.NombreParametres());
  bool trouve = false;
  // Compares addresses, since the plan refers to the serializer by plain pointer. The local
  // reference keeps the object alive during the search.
  for (int32_t i = 0; i < plan.NombreParametres(); ++i) trouve = trouve || plan[i].Serialisateur == nouveau.Get();
  EXPECT_TRUE(trouve);
  // The declared serializer is of a class of its own and has no in-place conversion, so F now goes
  // through the containers.
  EXPECT_FALSE(plan.Direct);
}

// The kept plan is compared with its parameters only after some description
// changed: a change of each field is seen at the next call (a plan of the
// call's own, with the new value), one of another description's leaves the
// kept plan serving, and so does setting the field back.
TEST_F(ProxyGeneriqueServiceInvocable, TheKeptPlanFollowsEveryChangeOfItsParametersFields) {
  auto info = TInfoServiceInvocableAuto::Create<IServiceExemple>();
  auto autre = TInfoServiceInvocableAuto::Create<IServiceExemple>();
  TInfoMethodeServiceInvocable& methode = *info->GetMethode(kF);
  // The result is parameter 0, so this is A. Step 1 of the plan, read further down, describes the
  // same parameter.
  TInfoParametreServiceInvocable& parametre = *methode.GetParametre(1);
  std::unique_ptr<TPlanAppel> provisoire;
  // The address identifies the kept plan. Later calls are compared by address, as a rebuilt plan
  // could have equal content.
  const TPlanAppel* const garde = &methode.PlanAppel(provisoire);
  EXPECT_EQ(provisoire, nullptr);
  TInfoParametreServiceInvocable& ailleurs = *autre->GetMethode(kF)->GetParametre(1);
  // Any change will do. It belongs to another description, yet this method must still find its own
  // plan valid.
  ailleurs.SetNePasLibererLaValeur(!ailleurs.NePasLibererLaValeur);
  EXPECT_EQ(&methode.PlanAppel(provisoire), garde);
  EXPECT_EQ(provisoire, nullptr);

  // The four original values are saved before the loop, both to state what must not change and to
  // restore the parameter after each pass.
  const int32_t offset = parametre.Offset;
  const TypeModesParametre modes = parametre.Modes;
  const bool nePasLiberer = parametre.NePasLibererLaValeur;
  const IPtr<ISerialisateurParametre> serialisateur = parametre.Serialisateur;
  const IPtr<ISerialisateurParametre> nouveau = Creer<TOctetsParConteneurs>(4, 4);
  // One field is changed per pass, so a comparison that forgot a field would fail in that field's
  // own pass.
  for (int champ = 0; champ < 4; ++champ) {
    SCOPED_TRACE(champ);
    switch (champ) {
      case 0: parametre.SetOffset(offset + 8); break;
      // A is passed by value and does not have this mode, so adding it is a real change.
      case 1: parametre.SetModes(modes.Avec(mpParReference)); break;
      case 2: parametre.SetNePasLibererLaValeur(!nePasLiberer); break;
      default: parametre.SetSerialisateur(nouveau);
    }
    const TPlanAppel& plan = methode.PlanAppel(provisoire);
    // The kept plan is left as it is and a separate one is made for the call, so a change does not
    // destroy a plan that could serve again.
    ASSERT_NE(provisoire, nullptr);
    EXPECT_NE(&plan, garde);
    const TEtapeParametreAppel& etape = plan[1];
    // All four fields are checked on each pass: the changed one must have its new value and the
    // other three their original ones.
    EXPECT_EQ(etape.Offset, champ == 0 ? offset + 8 : offset);
    EXPECT_EQ(etape.Modes, champ == 1 ? modes.Avec(mpParReference) : modes);
    EXPECT_EQ(etape.NePasLiberer, champ == 2 ? !nePasLiberer : nePasLiberer);
    EXPECT_EQ(etape.Serialisateur, champ == 3 ? nouveau.Get() : serialisateur.Get());
    // Emptied by hand so that the check for an empty pointer below speaks of the next request and
    // not of the plan just examined.
    provisoire.reset();
    // All four setters are called although one field differs, which keeps the restoration
    // independent of the pass.
    parametre.SetOffset(offset);
    parametre.SetModes(modes);
    parametre.SetNePasLibererLaValeur(nePasLiberer);
    parametre.SetSerialisateur(serialisateur);
    EXPECT_EQ(&methode.PlanAppel(provisoire), garde);
    EXPECT_EQ(provisoire, nullptr);
  }
}

TEST_F(ProxyGeneriqueServiceInvocable, GeneratedInterfaceCountsOnTheProxy) {
  Invocateur->Serveur = Serveur();
  IPtr<IServiceExemple> service = InterfaceClient();  // the proxy's only reference
  // Queries on the generated interface are answered by the proxy.
  IPtr<IAvecInfoServiceInvocable> avecInfo;
  ASSERT_TRUE(Supports<IAvecInfoServiceInvocable>(service, avecInfo));
  EXPECT_EQ(avecInfo->GetInfoService()->GetGuidService(), IServiceExemple::IID);
  // Gives up this extra reference, so that the calls below rest on the service interface alone.
  avecInfo = nullptr;
  String b = u"x";
  // Would use a destroyed proxy if the generated interface did not hold a reference to it.
  EXPECT_EQ(service->F(1, b), u"ok");
  EXPECT_EQ(b, u"xd");
}

TEST_F(ProxyGeneriqueServiceInvocable, ProxyReadBackWorksAsAClientProxy) {
  // Both settings differ from those used in the other tests, so that reading the proxy back shows
  // which of them travels and which returns to its default.
  auto original = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Create<IServiceExemple>(), 0x80, true);
  TBytesStream flux;
  IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
  formateur->EcrireObjet(IPtr<IInterface>(original), TFSTout::Classe());
  // The stream is positioned after the bytes just written, so it must go back to the start before
  // reading.
  flux.Seek(0, soBeginning);
  IPtr<IProxyServiceInvocable> lu;
  ASSERT_TRUE(Supports<IProxyServiceInvocable>(formateur->LireObjet(TFSTout::Classe()), lu));
  // Reading must consume the exact number of bytes written; a remainder would mean that the two
  // directions disagree on the format.
  EXPECT_EQ(flux.GetPosition(), flux.GetSize());

  // A plain pointer for checking the concrete class. The object stays alive through lu.
  auto* proxy = dynamic_cast<TProxyGeneriqueServiceInvocable*>(lu.Get());
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->GetGuidService(), IServiceExemple::IID);
  EXPECT_TRUE(proxy->GetAsynchronePossible());
  EXPECT_EQ(proxy->GetTypesClients(), kTousTypesClients);  // not sent
  EXPECT_EQ(proxy->GetFormat(), TFSTout::Classe());
  EXPECT_FALSE(proxy->EstSansSortie());

  Invocateur->Serveur = Serveur();
  // The invoker belongs to the receiving side and has to be set after reading, before the first
  // call.
  lu->SetInvocateur(Invocateur);
  IPtr<IServiceExemple> service;
  ASSERT_TRUE(Supports<IServiceExemple>(lu, service));
  String b = u"abc";
  // Sent without waiting: the invoker decides; here it still answers.
  EXPECT_EQ(service->F(5, b), u"ok");
  EXPECT_EQ(b, u"abcd");
  // The asynchronous setting travelled with the proxy and reaches the invoker as a parameter of
  // the call.
  EXPECT_TRUE(Invocateur->Asynchrone);
  EXPECT_EQ(Invocateur->Requete, (TOctets{0x05, 0, 0, 0, 0x03, 0, 0, 0, 'a', 'b', 'c'}));
}

TEST_F(ProxyGeneriqueServiceInvocable, AReceivedDescriptionKeepsTheCompiledClassOfObjects) {
  // The client's proxy made from a description that travelled: it carries
  // no class for Fabriquer's result.
  IPtr<IProxyServiceInvocable> lu =
      Interroger<IProxyServiceInvocable>(tests::Lecteur(ProxyExempleEnOctets())->LireObjet(TFSTout::Classe()));
  ASSERT_TRUE(lu);
  // The proxy is used as received, without building a description locally for it; that is what
  // puts the class check to the test.
  lu->SetInvocateur(Invocateur);
  IPtr<IServiceExemple> service = Interroger<IServiceExemple>(lu);
  ASSERT_TRUE(service);

  // An answer naming a class outside TObjetTestBase's family is refused
  // before anything is made.
  TObjetPossede<TObjetTestAutre> autre(Nouveau<TObjetTestAutre>(false));
  TBytesStream octetsAutre;
  Creer<TBinaryFormatter>(TEncoding::UTF8(), &octetsAutre, false)->EcrireObjetClasse(autre.get(), TFSTout::Classe());
  // The bytes are a well-formed object of a known class, so nothing but the class itself can cause
  // the refusal.
  Invocateur->Reponse = octetsAutre.Bytes();
  // Counted after the test's own object was made, so a single extra one created by the call would
  // show.
  const int autres = TObjetTestAutre::FVivants;
  EXPECT_THROW(service->Fabriquer(1), EInvalidCast);
  EXPECT_EQ(TObjetTestAutre::FVivants, autres);

  // The compiled class and its descendants still arrive.
  Invocateur->Reponse = ObjetEnOctets(7);
  // The same proxy and interface are used after the refusal, so a refused answer must not spoil
  // the following call.
  TObjetPossede<TObjetTestBase> recu(service->Fabriquer(7));
  ASSERT_NE(recu, nullptr);
  EXPECT_EQ(recu->FValeur, 7);
}

TEST_F(ProxyGeneriqueServiceInvocable, ProxyNamingAnotherServicesDescriptionIsRefused) {
  // The base form's GUID, the first copy of it in the bytes, replaced.
  TOctets octets = ProxyExempleEnOctets();
  const TOctets guid = GuidEnOctets(IServiceExemple::IID);
  // The bytes hold the identifier more than once, and the search stops at the first copy. The
  // later one in the description keeps its value, which makes the two disagree.
  const auto position = std::search(octets.begin(), octets.end(), guid.begin(), guid.end());
  // Without this stop, a missing identifier would make the copy below write past the end of the
  // buffer.
  ASSERT_NE(position, octets.end());
  const TOctets autre = GuidEnOctets(INotificationExemple::IID);
  // Both identifiers have the same length, so the bytes are overwritten in place and all that
  // follows keeps its position.
  std::copy(autre.begin(), autre.end(), position);
  TBytesStream altere(octets);
  IPtr<IBinaryFormatter> lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &altere, false);
  // The altered bytes still have a valid form. It is the disagreement between the proxy's service
  // and its description that must be refused.
  EXPECT_THROW(lecteur->LireObjet(TFSTout::Classe()), EReadError);
}

}  // namespace
}  // namespace ql::test_ProxyGeneriqueServiceInvocable
