// End-to-end calls over the in-process connection: a client loads its
// proxies through the proxy-management service and calls a served service
// through the interface its generic proxy implements.
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/SerialisateurParametreCallback.h"
#include "framework/base/Encodage.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/invocation/serialiseurs/OctetsPartages.h"
#include "framework/invocation/services/CallbackAvecAttente.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/interlocuteurs/Interlocuteurs.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "framework/invocation/sessions/SessionUtilisateurSimple.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/ThreadsDeTest.h"

namespace ql::test_InvocateurBoucleLocale {
namespace {

constexpr uint32_t kTypeClientEssai = 0x4;

// ---- What travels ----

class TObjetEchange : public TObjetSerialisable {
  QL_CLASSE(TObjetEchange, TObjetSerialisable)

 public:
  using TObjetSerialisable::TObjetSerialisable;

  String Nom;
  int32_t Valeur = 0;

  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Serialiser(AFormateur, AFormat);
    AFormateur.EcrireString(Nom);
    AFormateur.EcrireInteger(Valeur);
  }
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Deserialiser(AFormateur, AFormat);
    Nom = AFormateur.LireString();
    Valeur = AFormateur.LireInteger();
  }
};

// A serializable class unrelated to TObjetEchange: counts its instances.
int32_t GInstancesIntrus = 0;
class TObjetIntrus : public TObjetSerialisable {
  QL_CLASSE(TObjetIntrus, TObjetSerialisable)

 public:
  explicit TObjetIntrus(bool ALiberer) : TObjetSerialisable(ALiberer) { ++GInstancesIntrus; }
};

QL_DECLARER_EXCEPTION_SERIALISABLE(EEssaiSerialisable, EExceptionSerialisable)

// Counts how many times an exception of its class is read back.
int32_t GExceptionsLues = 0;
class EEssaiCompte : public EExceptionSerialisable {
  QL_CLASSE_EXCEPTION_SERIALISABLE(EEssaiCompte, EExceptionSerialisable)

 public:
  using EExceptionSerialisable::EExceptionSerialisable;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    ++GExceptionsLues;
    EExceptionSerialisable::Deserialiser(AFormateur, AFormat);
  }
};

// Annex data: the server's manager goes to the client, which then writes its
// token beside every call; the server reads it into a transaction that makes
// it current while the method runs.
String GJetonCourant;
int32_t GTransactionsTerminees = 0;

class TTransactionEssai : public TImplemente<TObjetInterfacable, ITransactionBackendServices> {
 public:
  explicit TTransactionEssai(String AJeton) : TImplemente(true), FJeton(std::move(AJeton)) {}
  int32_t Commencer(const IPtr<IJournalInvocationsServices>&) override {
    GJetonCourant = FJeton;
    return 1;
  }
  void Terminer(bool) override {
    GJetonCourant.clear();
    ++GTransactionsTerminees;
  }

 private:
  String FJeton;
};

class TGestionAnnexesEssai : public TImplemente<TObjetSerialisable, IGestionDonneesAnnexes> {
  QL_CLASSE(TGestionAnnexesEssai, TObjetSerialisable)

 public:
  using TImplemente::TImplemente;

  String Jeton;

  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Serialiser(AFormateur, AFormat);
    AFormateur.EcrireString(Jeton);
  }
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Deserialiser(AFormateur, AFormat);
    Jeton = AFormateur.LireString();
  }
  void Ecrire(IFormatter& AFormateur, uint32_t) override { AFormateur.EcrireString(Jeton); }
  IPtr<ITransactionBackendServices> Lire(IFormatter& AFormateur, uint32_t) override {
    return Creer<TTransactionEssai>(AFormateur.LireString());
  }
};

struct TInitialisationEssais {
  TInitialisationEssais() {
    QL_DECLARER_META_INFO_CLASSE(TObjetEchange);
    QL_DECLARER_META_INFO_CLASSE(TObjetIntrus);
    QL_DECLARER_META_INFO_CLASSE(TGestionAnnexesEssai);
    QL_DECLARER_META_INFO_CLASSE(EEssaiSerialisable);
    QL_DECLARER_META_INFO_CLASSE(EEssaiCompte);
  }
} const InitialisationEssais;

// ---- The services ----

struct IServiceEssai : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6A1D3F84-2C57-4E90-B1A8-97E4C05D2F13}");
  virtual String Concatener(int32_t A, String& B) = 0;
  virtual int32_t Echanger(int32_t AEntier, const String& ATexte, String& ASortie, std::vector<int32_t>& AValeurs,
                           TObjetEchange* AObjet) = 0;
  virtual void Lancer(int32_t ACode, const IPtr<ICallbackStatutOperation>& ACallback) = 0;
  virtual void Echouer(int32_t AGenre) = 0;
  virtual String LireJetonAnnexe() = 0;
};
QL_SERVICE_INVOCABLE(IServiceEssai,
                     (Concatener, "A, B"),
                     (Echanger, "AEntier, ATexte, out ASortie, AValeurs, AObjet"),
                     (Lancer, "ACode, ACallback"),
                     (Echouer, "AGenre"),
                     (LireJetonAnnexe))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceEssai)
constexpr int32_t kSlotEchanger = 4;
constexpr int32_t kSlotLireJetonAnnexe = 7;

// Lancer's codes: 0 success at once, > 0 failure with that code, -1 drops
// the callback without a word, -2 keeps it, -3 reports success on the kept
// one.
class TServiceEssai : public TImplemente<TServiceInvocable, IServiceEssai> {
 public:
  using TImplemente::TImplemente;

  String Concatener(int32_t A, String& B) override {
    B += u"d";
    return A == 5 ? String(u"ok") : String(u"?");
  }
  int32_t Echanger(int32_t AEntier, const String& ATexte, String& ASortie, std::vector<int32_t>& AValeurs,
                   TObjetEchange* AObjet) override {
    ASortie = ATexte + u" reçu";
    int32_t somme = 0;
    for (int32_t v : AValeurs) somme += v;
    AValeurs.push_back(somme);
    AObjet->Nom += u"+";
    AObjet->Valeur *= 2;
    return AEntier + 1;
  }
  void Lancer(int32_t ACode, const IPtr<ICallbackStatutOperation>& ACallback) override {
    if (ACode == 0)
      ACallback->SignalerSucces();
    else if (ACode > 0)
      ACallback->SignalerEchecCode(ACode, Format(u"Échec %d", ACode));
    else if (ACode == -2)
      FCallbackGarde = ACallback;
    else if (ACode == -3 && FCallbackGarde) {
      FCallbackGarde->SignalerSucces();
      FCallbackGarde = nullptr;
    }
  }
  void Echouer(int32_t AGenre) override {
    if (AGenre == 1) throw EEssaiSerialisable(u"Quota dépassé");
    if (AGenre == 3) throw EInterruptionAttenteReponse(u"Attente interrompue");
    throw std::runtime_error("panne");
  }
  // Also notes who the serving side says is calling, and runs PendantAppel.
  String LireJetonAnnexe() override {
    AppelantVu = CoteServi != nullptr ? CoteServi->GetIdAppelant() : TGUID{};
    if (PendantAppel) PendantAppel();
    return GJetonCourant;
  }

  TCoteBoucleLocale* CoteServi = nullptr;
  TGUID AppelantVu{};
  std::function<void()> PendantAppel;

 protected:
  void DeclarerProxies() override {
    IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceEssai>();
    info->MethodeParNom(u"Lancer")->DeclarerSerialisateurParametre(
        u"ACallback", Creer<TSerialisateurParametreCallback>(TInfoServiceInvocableAuto::Create<ICallbackStatutOperation>()));
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(info, kTousTypesClients, false));
  }

 private:
  IPtr<ICallbackStatutOperation> FCallbackGarde;
};

// Values passed by value, results and var parameters holding texts long
// enough to live on the heap: a shallow copy in a call block, or a value
// destroyed twice, shows under the address sanitizer.
struct TFicheEssai {
  int32_t Numero;
  String Nom;
};
QL_ARTICLE(TFicheEssai, Numero, Nom)

struct IServiceValeurs : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5B0E7C21-3D94-4F6A-9E28-C1A7B3D5E960}");
  virtual String Assembler(String ATexte, TFicheEssai AFiche, std::vector<String> ALignes) = 0;
  virtual TFicheEssai Renommer(TFicheEssai AFiche, String ANom) = 0;
  virtual std::vector<TFicheEssai> Repeter(TFicheEssai AFiche, int32_t ANombre) = 0;
  virtual void Completer(TFicheEssai& AFiche, std::vector<TFicheEssai>& AFiches, String& ATexte) = 0;
  virtual std::vector<uint8_t> Octets(int32_t ANombre, int32_t ADepart) = 0;
  virtual TOctetsPartages OctetsPartages(int32_t ANombre, int32_t ADepart) = 0;
};
QL_SERVICE_INVOCABLE(IServiceValeurs,
                     (Assembler, "ATexte, AFiche, ALignes"),
                     (Renommer, "AFiche, ANom"),
                     (Repeter, "AFiche, ANombre"),
                     (Completer, "AFiche, AFiches, ATexte"),
                     (Octets, "ANombre, ADepart"),
                     (OctetsPartages, "ANombre, ADepart"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceValeurs)

// The callee changes its own copies too: nothing of it may reach the caller.
class TServiceValeurs : public TImplemente<TServiceInvocable, IServiceValeurs> {
 public:
  using TImplemente::TImplemente;

  String Assembler(String ATexte, TFicheEssai AFiche, std::vector<String> ALignes) override {
    String resultat = ATexte + u"/" + AFiche.Nom + u"/" + Format(u"%d", AFiche.Numero);
    for (const String& ligne : ALignes) resultat += u"/" + ligne;
    ATexte += u" changé par l'appelé";
    AFiche.Nom.clear();
    ALignes.assign(3, ATexte);
    return resultat;
  }
  TFicheEssai Renommer(TFicheEssai AFiche, String ANom) override {
    AFiche.Numero += 1;
    AFiche.Nom = std::move(ANom);
    return AFiche;
  }
  std::vector<TFicheEssai> Repeter(TFicheEssai AFiche, int32_t ANombre) override {
    return std::vector<TFicheEssai>(static_cast<size_t>(ANombre), AFiche);
  }
  void Completer(TFicheEssai& AFiche, std::vector<TFicheEssai>& AFiches, String& ATexte) override {
    AFiches.push_back(AFiche);
    AFiche.Nom += ATexte;
    ATexte = AFiches.front().Nom + u" en retour";
  }
  // ANombre bytes counting up from ADepart; runs PendantOctets first.
  std::vector<uint8_t> Octets(int32_t ANombre, int32_t ADepart) override {
    if (PendantOctets) PendantOctets();
    std::vector<uint8_t> octets(static_cast<size_t>(ANombre));
    for (size_t i = 0; i < octets.size(); ++i) octets[i] = static_cast<uint8_t>(ADepart + static_cast<int32_t>(i));
    return octets;
  }
  // The same bytes, shared; the service keeps them as its last answer.
  TOctetsPartages OctetsPartages(int32_t ANombre, int32_t ADepart) override {
    const std::vector<uint8_t> octets = Octets(ANombre, ADepart);
    DerniersPartages = TOctetsPartages::Composer(octets);
    return DerniersPartages;
  }

  std::function<void()> PendantOctets;
  TOctetsPartages DerniersPartages;

 protected:
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<IServiceValeurs>(), kTousTypesClients, false));
  }
};

std::vector<uint8_t> OctetsDepuis(int32_t ANombre, int32_t ADepart) {
  std::vector<uint8_t> octets(static_cast<size_t>(ANombre));
  for (size_t i = 0; i < octets.size(); ++i) octets[i] = static_cast<uint8_t>(ADepart + static_cast<int32_t>(i));
  return octets;
}

// Offered to another kind of client only.
struct IServiceReserve : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C4E28B17-90A3-4D6F-8E15-3B7A2D96F0C8}");
  virtual int32_t Compter() = 0;
};
QL_SERVICE_INVOCABLE(IServiceReserve, (Compter))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceReserve)

class TServiceReserve : public TImplemente<TServiceInvocable, IServiceReserve> {
 public:
  using TImplemente::TImplemente;
  int32_t Compter() override { return ++FAppels; }
  int32_t FAppels = 0;

 protected:
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<IServiceReserve>(), 0x80, false));
  }
};

// A right, held as an extension of the caller's session.
struct IDroitAdministration : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1F7B5E92-6D04-4A3C-B8E1-0C59A7D3E246}");
};
class TDroitAdministration : public TImplemente<TObjetInterfacable, IDroitAdministration> {
 public:
  TDroitAdministration() : TImplemente(true) {}
};

struct IServiceAdministration : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{93D0A6C5-1E48-4B72-A5F9-6E2C8B14D70A}");
  virtual String Administrer() = 0;
};
QL_SERVICE_INVOCABLE(IServiceAdministration, (Administrer))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceAdministration)

class TServiceAdministration : public TImplemente<TServiceInvocableAvecSession, IServiceAdministration> {
 public:
  using TImplemente::TImplemente;
  String Administrer() override {
    (void)GetExtensionSession<IDroitAdministration>();
    return u"fait";
  }

 protected:
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<IServiceAdministration>(), kTousTypesClients, false));
  }
};

// ---- The connection ----

class BoucleLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    gestionAnnexes->Jeton = u"jeton-serveur";
    CreerService<TServiceGestionProxies>(&services, IPtr<IGestionDonneesAnnexes>(gestionAnnexes));
    serviceEssai = CreerService<TServiceEssai>(&services);
    serviceValeurs = CreerService<TServiceValeurs>(&services);
    reserve = CreerService<TServiceReserve>(&services);
    CreerService<TServiceAdministration>(&services, IPtr<IAccesseurLectureSessionCourante>(sessionCourante));
    connexion = Creer<TConnexionBoucleLocale>(kTypeClientEssai, &services, gestionAnnexes);
    connexion->CoteServeur().SetSession(sessionCourante, session);
    serviceEssai->CoteServi = &connexion->CoteServeur();
    connexion->ChargerProxies(proxies);
    essai = proxies.GetService<IServiceEssai>();
  }
  void TearDown() override {
    essai = nullptr;
    proxies.Vider();
  }

  // A call sent as it is, through the connection's invoker.
  std::vector<uint8_t> Envoyer(const TGUID& AGuid, int32_t ASlot, const std::vector<uint8_t>& ACharge,
                               uint32_t AAutorisations) {
    std::vector<uint8_t> reponse;
    connexion->GetInvocateur()->Invoquer(reponse, AGuid, ASlot, ACharge, AAutorisations, false);
    return reponse;
  }

  TListeProxiesServicesInvocables services;  // the server's: outlives the rest
  IPtr<TGestionSessionCourante> sessionCourante = Creer<TGestionSessionCourante>();
  IPtr<TSessionUtilisateurSimple> session = Creer<TSessionUtilisateurSimple>();
  IPtr<TGestionAnnexesEssai> gestionAnnexes = Creer<TGestionAnnexesEssai>(true);
  IPtr<TServiceReserve> reserve;
  IPtr<TServiceEssai> serviceEssai;
  IPtr<TServiceValeurs> serviceValeurs;
  IPtr<TConnexionBoucleLocale> connexion;
  TListeProxiesServicesInvocables proxies;  // the client's
  IPtr<IServiceEssai> essai;
};

template <class E, class F>
E Attraper(F AAppel) {
  try {
    AAppel();
  } catch (const E& e) {
    return e;
  }
  ADD_FAILURE() << "no exception of the expected class";
  return E(String());
}

TEST_F(BoucleLocale, TheClientReceivesTheProxiesOfferedToItsKind) {
  EXPECT_TRUE(proxies.ProxyRecense(IServiceEssai::IID));
  EXPECT_TRUE(proxies.ProxyRecense(IServiceAdministration::IID));
  EXPECT_FALSE(proxies.ProxyRecense(IServiceReserve::IID));
  EXPECT_FALSE(proxies.ProxyRecense(IServiceGestionProxies::IID));
  // The server's annex-data manager came with them, as a copy.
  auto* gestion = dynamic_cast<TGestionAnnexesEssai*>(connexion->CoteAppelant().GetGestionDonneesAnnexes().Get());
  ASSERT_NE(gestion, nullptr);
  EXPECT_NE(gestion, gestionAnnexes.Get());
  EXPECT_EQ(gestion->Jeton, u"jeton-serveur");
}

TEST_F(BoucleLocale, EveryKindOfParameterArrivesAndComesBack) {
  IPtr<TObjetEchange> objet = Creer<TObjetEchange>(true);
  objet->Nom = u"boîte";
  objet->Valeur = 21;
  String sortie = u"ignorée";
  std::vector<int32_t> valeurs{1, 2, 3};
  EXPECT_EQ(essai->Echanger(41, u"été", sortie, valeurs, objet.Get()), 42);
  EXPECT_EQ(sortie, u"été reçu");
  EXPECT_EQ(valeurs, (std::vector<int32_t>{1, 2, 3, 6}));
  // The caller's own object receives the content that came back.
  EXPECT_EQ(objet->Nom, u"boîte+");
  EXPECT_EQ(objet->Valeur, 42);

  std::vector<int32_t> vide;
  EXPECT_EQ(essai->Echanger(-1, String(), sortie, vide, objet.Get()), 0);
  EXPECT_EQ(sortie, u" reçu");
  EXPECT_EQ(vide, (std::vector<int32_t>{0}));
}

// Beyond the small-string buffer.
String Longue(StringView ADebut) { return String(ADebut) + u" — une valeur assez longue pour être sur le tas"; }

TEST_F(BoucleLocale, ValuesByValueArriveAsCopiesAndResultsComeBack) {
  IPtr<IServiceValeurs> service = proxies.GetService<IServiceValeurs>();
  ASSERT_TRUE(service);
  // Passed by value in the frame, not by address.
  const IPtr<TInfoServiceInvocable> description = TInfoServiceInvocableAuto::Create<IServiceValeurs>();
  for (int32_t i = 1; i <= 2; ++i)
    EXPECT_FALSE(description->MethodeParNom(u"Assembler")->GetParametre(i)->Modes.Contient(mpParReference));

  const String texte = Longue(u"texte");
  const TFicheEssai fiche{7, Longue(u"fiche")};
  const std::vector<String> lignes{Longue(u"a"), Longue(u"b")};
  for (int32_t fois = 0; fois < 2; ++fois) {
    EXPECT_EQ(service->Assembler(texte, fiche, lignes),
              texte + u"/" + fiche.Nom + u"/7/" + lignes[0] + u"/" + lignes[1]);
  }
  EXPECT_EQ(service->Assembler(String(), TFicheEssai{}, {}), u"//0");
  EXPECT_EQ(texte, Longue(u"texte"));
  EXPECT_EQ(fiche.Nom, Longue(u"fiche"));
  EXPECT_EQ(lignes, (std::vector<String>{Longue(u"a"), Longue(u"b")}));

  const TFicheEssai renommee = service->Renommer(fiche, Longue(u"nouveau"));
  EXPECT_EQ(renommee.Numero, 8);
  EXPECT_EQ(renommee.Nom, Longue(u"nouveau"));
  EXPECT_EQ(fiche.Nom, Longue(u"fiche"));

  const std::vector<TFicheEssai> repetees = service->Repeter(fiche, 3);
  ASSERT_EQ(repetees.size(), 3u);
  for (const TFicheEssai& f : repetees) {
    EXPECT_EQ(f.Numero, 7);
    EXPECT_EQ(f.Nom, fiche.Nom);
  }
  EXPECT_TRUE(service->Repeter(fiche, 0).empty());

  TFicheEssai modifiee{1, Longue(u"var")};
  std::vector<TFicheEssai> fiches{{2, Longue(u"première")}};
  String retour = Longue(u"ajout");
  service->Completer(modifiee, fiches, retour);
  EXPECT_EQ(modifiee.Nom, Longue(u"var") + Longue(u"ajout"));
  ASSERT_EQ(fiches.size(), 2u);
  EXPECT_EQ(fiches[1].Numero, 1);
  EXPECT_EQ(fiches[1].Nom, Longue(u"var"));
  EXPECT_EQ(retour, Longue(u"première") + u" en retour");
}

TEST_F(BoucleLocale, TheWorkedExampleTravelsAsItsBytes) {
  std::vector<std::vector<uint8_t>> requetes, reponses;
  connexion->SetObservateur([&](const TCoteBoucleLocale& ADestinataire, const TMessageBoucleLocale& AMessage) {
    if (AMessage.Genre == TypeMessageBoucleLocale::tmbRequete) {
      EXPECT_EQ(&ADestinataire, &connexion->CoteServeur());
      EXPECT_EQ(AMessage.IndiceMethode, 3);
      EXPECT_NE(AMessage.Numero, 0);
      requetes.push_back(AMessage.Charge);
    } else {
      EXPECT_EQ(&ADestinataire, &connexion->CoteAppelant());
      reponses.push_back(AMessage.Charge);
    }
  });
  String b = u"abc";
  EXPECT_EQ(essai->Concatener(5, b), u"ok");
  EXPECT_EQ(b, u"abcd");
  ASSERT_EQ(requetes.size(), 1u);
  ASSERT_EQ(reponses.size(), 1u);
  EXPECT_EQ(requetes[0], (std::vector<uint8_t>{0x05, 0, 0, 0, 0x03, 0, 0, 0, 0x61, 0x62, 0x63}));
  EXPECT_EQ(reponses[0], (std::vector<uint8_t>{0x04, 0, 0, 0, 0x61, 0x62, 0x63, 0x64, 0x02, 0, 0, 0, 0x6F, 0x6B}));
  connexion->SetObservateur(nullptr);
}

TEST_F(BoucleLocale, ASideNamesItselfOverTheContextItIsGiven) {
  TCoteBoucleLocale& cote = connexion->CoteServeur();
  IPtr<IContexteSerialisation> donne = Creer<TContexteSerialisation>();
  donne->SetInterface(u"Extra", Creer<TContexteSerialisation>());
  cote.SetContexteSerialisation(donne);
  IPtr<IInterface> trouve;
  ASSERT_TRUE(cote.GetContexteSerialisation()->TryGetInterface(u"Extra", trouve));
  EXPECT_EQ(InterlocuteurDuContexte(cote.GetContexteSerialisation()).Get(), static_cast<IInterlocuteur*>(&cote));
  EXPECT_FALSE(cote.EstActif());
  EXPECT_EQ(essai->LireJetonAnnexe(), u"jeton-serveur");  // calls still served
}

TEST_F(BoucleLocale, AnnexDataFrameEachCall) {
  const int32_t terminees = GTransactionsTerminees;
  EXPECT_EQ(essai->LireJetonAnnexe(), u"jeton-serveur");
  EXPECT_EQ(GTransactionsTerminees, terminees + 1);
  EXPECT_TRUE(GJetonCourant.empty());
  // The other end is the caller while the request runs, nobody after.
  EXPECT_EQ(serviceEssai->AppelantVu, connexion->CoteServeur().GetPair().GetIdentifiant());
  EXPECT_NE(serviceEssai->AppelantVu, TGUID{});
  EXPECT_EQ(connexion->CoteServeur().GetIdAppelant(), TGUID{});
}

TEST_F(BoucleLocale, ExceptionsComeBackWithTheirClassAndMessage) {
  EXPECT_EQ(Attraper<EEssaiSerialisable>([&] { essai->Echouer(1); }).Message(), u"Quota dépassé");
  EXPECT_EQ(Attraper<EInterruptionAttenteReponse>([&] { essai->Echouer(3); }).Message(), u"Attente interrompue");
  const EExceptionRendueSerialisable rendue = Attraper<EExceptionRendueSerialisable>([&] { essai->Echouer(2); });
  EXPECT_EQ(rendue.Message(), u"panne");
  EXPECT_EQ(rendue.NomClasseExceptionOrigine(), u"runtime_error");
  // The connection stays usable and keeps no subscription behind.
  String b = u"x";
  EXPECT_EQ(essai->Concatener(5, b), u"ok");
  EXPECT_TRUE(connexion->CoteAppelant().GetGestionnaireReponses()->AucunAbonne());
}

TEST_F(BoucleLocale, AServiceNotOfferedToTheClientIsRefusedAtDispatch) {
  // The client builds the proxy itself from the interface it knows.
  IPtr<TProxyGeneriqueServiceInvocable> proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Create<IServiceReserve>(), kTousTypesClients, false);
  proxy->SetInvocateur(connexion->GetInvocateur());
  IPtr<IServiceReserve> direct = Interroger<IServiceReserve>(IPtr<IProxyServiceInvocable>(proxy));
  ASSERT_TRUE(direct);
  // The refusal is not a serializable class: it comes back as one.
  const auto refus = Attraper<EExceptionRendueSerialisable>([&] { direct->Compter(); });
  EXPECT_EQ(refus.Message(), u"Service non recensé " + IServiceReserve::IID.EnTexte());
  EXPECT_EQ(refus.NomClasseExceptionOrigine(), u"EProxyNonRecense_GraveNePasIgnorer");
  EXPECT_EQ(reserve->FAppels, 0);

  // Offered to the client's kind, the same call goes through.
  TListeProxiesServicesInvocables autres;
  IPtr<TConnexionBoucleLocale> autre = Creer<TConnexionBoucleLocale>(0x80, &services, gestionAnnexes);
  autre->ChargerProxies(autres);
  EXPECT_EQ(autres.GetService<IServiceReserve>()->Compter(), 1);
  autres.Vider();
}

TEST_F(BoucleLocale, AnObjectOfAnUnrelatedClassIsRefusedBeforeItIsMade) {
  TBytesStream flux;
  {
    IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
    formateur->EcrireInteger(1);        // AEntier
    formateur->EcrireString(u"texte");  // ATexte
    formateur->EcrireInteger(0);        // AValeurs: empty
    IPtr<TObjetIntrus> intrus = Creer<TObjetIntrus>(true);
    formateur->EcrireObjetClasse(intrus.Get(), TFSTout::Classe());  // AObjet
  }
  const int32_t instances = GInstancesIntrus;
  EXPECT_THROW(Envoyer(IServiceEssai::IID, kSlotEchanger, flux.Bytes(), 0), Exception);
  EXPECT_EQ(GInstancesIntrus, instances);
}

TEST_F(BoucleLocale, AnExceptionNobodyWaitsForIsDroppedUnread) {
  // Sent to either side under a number that side never gave, or under 0.
  TMessageBoucleLocale message;
  message.Genre = TypeMessageBoucleLocale::tmbException;
  message.Charge = ExceptionEnOctets(EEssaiCompte(u"non sollicitée"));
  const int32_t lues = GExceptionsLues;
  for (TCoteBoucleLocale* cote : {&connexion->CoteServeur(), &connexion->CoteAppelant()}) {
    for (int32_t numero : {0, 77}) {
      message.Numero = numero;
      EXPECT_NO_THROW(connexion->Envoyer(*cote, TMessageBoucleLocale(message)));
    }
  }
  EXPECT_EQ(GExceptionsLues, lues);
  // The connection goes on serving.
  String b = u"x";
  EXPECT_EQ(essai->Concatener(5, b), u"ok");
}

TEST_F(BoucleLocale, ARequestFollowedByMoreBytesIsRefusedNotServed) {
  const std::vector<uint8_t> requete = {0x05, 0, 0, 0, 0x01, 0, 0, 0, 0x61};
  EXPECT_EQ(Envoyer(IServiceEssai::IID, 3, requete, 0),
            (std::vector<uint8_t>{0x02, 0, 0, 0, 0x61, 0x64, 0x02, 0, 0, 0, 0x6F, 0x6B}));
  std::vector<uint8_t> allongee = requete;
  allongee.resize(requete.size() + 1000, 0x41);
  EXPECT_EQ(MessageLeve([&] { Envoyer(IServiceEssai::IID, 3, allongee, 0); }), u"Erreur de lecture du flux");
}

TEST_F(BoucleLocale, TheAuthorisationWordIsCheckedOutsideTransportBits) {
  const struct {
    uint32_t Mot;
    bool Accepte;
  } cas[] = {{0, true}, {0x1000, true}, {0x100, false}, {0x8100, false}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Mot);
    if (c.Accepte) {
      EXPECT_EQ(Envoyer(IServiceEssai::IID, kSlotLireJetonAnnexe, {}, c.Mot).size(), 4u + 13u);
    } else {
      EXPECT_EQ(Attraper<Exception>([&] { Envoyer(IServiceEssai::IID, kSlotLireJetonAnnexe, {}, c.Mot); }).Message(),
                u"Accès refusé, les options de sécurité de communication n'ont pas les valeurs attendues.");
    }
  }
}

TEST_F(BoucleLocale, RightsComeFromTheConnectionsSession) {
  IPtr<IServiceAdministration> administration = proxies.GetService<IServiceAdministration>();
  const auto refus = Attraper<EExceptionDroitsInsuffisants>([&] { administration->Administrer(); });
  EXPECT_EQ(refus.Message(), u"Droits insuffisants");

  session->GetExtensions().AjouterExtension(IDroitAdministration::IID, Creer<TDroitAdministration>());
  EXPECT_EQ(administration->Administrer(), u"fait");
  // The session is current only while a request is served.
  IPtr<ISessionUtilisateur> courante;
  sessionCourante->GetSessionCourante(courante);
  EXPECT_FALSE(courante);
}

TEST_F(BoucleLocale, CallbacksReportTheirOutcomeThroughTheConnection) {
  IPtr<IAttente> attente = connexion->GetAttente();

  IPtr<TCallbackAvecAttente> succes = Creer<TCallbackAvecAttente>();
  essai->Lancer(0, succes);
  succes->Attendre(attente, nullptr, 5000);
  EXPECT_TRUE(succes->GetSucces());

  IPtr<TCallbackAvecAttente> echec = Creer<TCallbackAvecAttente>();
  essai->Lancer(7, echec);
  EXPECT_EQ(Attraper<Exception>([&] { echec->Attendre(attente, nullptr, 5000); }).Message(), u"Échec 7");
  EXPECT_EQ(echec->GetCodeErreur(), 7);

  // Kept by the service and reported by a later call.
  IPtr<TCallbackAvecAttente> garde = Creer<TCallbackAvecAttente>();
  essai->Lancer(-2, garde);
  EXPECT_FALSE(garde->GetTermine());
  essai->Lancer(-3, nullptr);
  EXPECT_TRUE(garde->GetSucces());

  // Dropped by the service without a word: the end of its subscription
  // interrupts the wait.
  IPtr<TCallbackAvecAttente> abandon = Creer<TCallbackAvecAttente>();
  essai->Lancer(-1, abandon);
  EXPECT_THROW(abandon->Attendre(attente, nullptr, 5000), Exception);
  EXPECT_EQ(abandon->GetCodeErreur(), kCodeErreurServiceInterrompu);

  EXPECT_TRUE(connexion->CoteAppelant().GetGestionnaireReponses()->AucunAbonne());
}

TEST_F(BoucleLocale, ARequestLeftUnansweredEndsTheWaitWithAnAbort) {
  const auto abandon = Attraper<EAbort>([&] { Envoyer(IServiceEssai::IID, kSlotLireJetonAnnexe, {}, 0x80000); });
  EXPECT_EQ(abandon.Message(), u"L'attente a été interrompue avant d'obtenir une réponse.");
  EXPECT_TRUE(connexion->CoteAppelant().GetGestionnaireReponses()->AucunAbonne());
}

// Messages posted from other threads wait until the connection's thread
// delivers the queue, or sends a message, which then goes after them.
TEST_F(BoucleLocale, MessagesPostedFromOtherThreadsAreDeliveredByTheConnectionsThread) {
  EXPECT_TRUE(connexion->AucunMessageEnAttente());
  std::thread poste([&] {
    for (int32_t numero = 1000; numero < 1003; ++numero) {
      TMessageBoucleLocale message;
      message.Genre = TypeMessageBoucleLocale::tmbReponse;
      message.Numero = numero;  // awaited by nobody: dropped on delivery
      connexion->Poster(connexion->CoteAppelant(), std::move(message));
    }
  });
  poste.join();
  EXPECT_FALSE(connexion->AucunMessageEnAttente());
  connexion->TraiterMessagesEnAttente();
  EXPECT_TRUE(connexion->AucunMessageEnAttente());

  std::thread encore([&] {
    TMessageBoucleLocale message;
    message.Genre = TypeMessageBoucleLocale::tmbReponse;
    message.Numero = 2000;
    connexion->Poster(connexion->CoteAppelant(), std::move(message));
  });
  encore.join();
  // The call is answered, and what waited before it delivered too.
  String b = u"a";
  EXPECT_EQ(essai->Concatener(5, b), u"ok");
  EXPECT_EQ(b, u"ad");
  EXPECT_TRUE(connexion->AucunMessageEnAttente());
}

// The connection and the current session of its serving side belong to the
// thread that uses them, until they are handed over together.
TEST_F(BoucleLocale, TheConnectionBelongsToOneThreadUntilHandedOver) {
  String b = u"abc";
  QL_EXPECT_MAUVAIS_THREAD(test::SurUnAutreThread([&] { essai->Concatener(5, b); }), "thread [0-9]+\\.");

  connexion->DetacherThread();
  sessionCourante->DetacherThread();
  String recu;
  test::SurUnAutreThread([&] {
    String c = u"abc";
    essai->Concatener(5, c);
    recu = c;
  });
  EXPECT_EQ(recu, u"abcd");
  QL_EXPECT_MAUVAIS_THREAD(essai->Concatener(5, b), "thread [0-9]+\\.");
}

TEST_F(BoucleLocale, AClosedConnectionEndsLentCallbacksAndRefusesCalls) {
  IPtr<TCallbackAvecAttente> garde = Creer<TCallbackAvecAttente>();
  essai->Lancer(-2, garde);
  connexion->Fermer(u"Connexion perdue");
  EXPECT_EQ(garde->GetCodeErreur(), kCodeErreurServiceInterrompu);
  EXPECT_EQ(garde->GetMessageErreur(), u"Connexion perdue");
  String b = u"abc";
  EXPECT_EQ(Attraper<Exception>([&] { essai->Concatener(5, b); }).Message(), u"La connexion est fermée.");
}

// Byte arrays, large ones too, arrive whole whether the answer comes back
// at once or as a message the caller takes over (an observer set, the
// service calling back meanwhile, a call nested inside another's service);
// the buffers taken over serve the next calls.
TEST_F(BoucleLocale, ByteArraysArriveWholeHoweverTheirAnswerTravels) {
  IPtr<IServiceValeurs> service = proxies.GetService<IServiceValeurs>();
  ASSERT_TRUE(service);
  size_t reponses = 0;
  const auto observer = [&] {
    connexion->SetObservateur([&](const TCoteBoucleLocale&, const TMessageBoucleLocale& AMessage) {
      if (AMessage.Genre == TypeMessageBoucleLocale::tmbReponse) ++reponses;
    });
  };
  const int32_t grand = 300000;
  EXPECT_EQ(service->Octets(grand, 1), OctetsDepuis(grand, 1));
  EXPECT_EQ(reponses, 0u);
  observer();
  for (int32_t depart : {2, 3}) EXPECT_EQ(service->Octets(grand, depart), OctetsDepuis(grand, depart));
  EXPECT_EQ(service->Octets(5, 4), OctetsDepuis(5, 4));
  EXPECT_TRUE(service->Octets(0, 4).empty());
  EXPECT_EQ(reponses, 4u);
  connexion->SetObservateur(nullptr);

  // The service reports to a callback lent earlier while it is served: its
  // answer follows the callback's call as a message.
  IPtr<TCallbackAvecAttente> garde = Creer<TCallbackAvecAttente>();
  essai->Lancer(-2, garde);
  serviceValeurs->PendantOctets = [&] { serviceEssai->Lancer(-3, nullptr); };
  EXPECT_EQ(service->Octets(grand, 5), OctetsDepuis(grand, 5));
  EXPECT_TRUE(garde->GetSucces());
  // A call nested in a served one: each answer reaches its own caller.
  std::vector<uint8_t> imbrique;
  bool exterieur = true;
  serviceValeurs->PendantOctets = [&] {
    if (std::exchange(exterieur, false)) imbrique = service->Octets(grand, 6);
  };
  EXPECT_EQ(service->Octets(1000, 7), OctetsDepuis(1000, 7));
  EXPECT_EQ(imbrique, OctetsDepuis(grand, 6));
  serviceValeurs->PendantOctets = nullptr;
  EXPECT_EQ(service->Octets(grand, 8), OctetsDepuis(grand, 8));
  EXPECT_TRUE(connexion->CoteAppelant().GetGestionnaireReponses()->AucunAbonne());
}

// Shared bytes travel as a byte array does, whether answered in place or as
// a message: small ones in the same bytes, large ones (as any large byte
// array) as a reference to their block, which reaches the caller itself;
// what the caller holds stays as it got it when the service lets its bytes
// go or makes others.
TEST_F(BoucleLocale, SharedBytesTravelAsAByteArrayAndOutliveTheirSender) {
  IPtr<IServiceValeurs> service = proxies.GetService<IServiceValeurs>();
  ASSERT_TRUE(service);
  const auto enVecteur = [](const TOctetsPartages& AOctets) {
    return std::vector<uint8_t>(AOctets.begin(), AOctets.end());
  };
  const int32_t grand = 300000;
  for (const int32_t nombre : {0, 1, 5, grand}) {
    SCOPED_TRACE(nombre);
    EXPECT_EQ(enVecteur(service->OctetsPartages(nombre, 3)), OctetsDepuis(nombre, 3));
  }
  // As messages: each answer's payload is the byte array's own.
  std::vector<std::vector<uint8_t>> charges;
  connexion->SetObservateur([&](const TCoteBoucleLocale&, const TMessageBoucleLocale& AMessage) {
    if (AMessage.Genre == TypeMessageBoucleLocale::tmbReponse) charges.push_back(AMessage.Charge);
  });
  for (const int32_t nombre : {0, 5, 16 * 1024 - 1, 16 * 1024, grand}) {
    SCOPED_TRACE(nombre);
    charges.clear();
    EXPECT_EQ(service->Octets(nombre, 4), OctetsDepuis(nombre, 4));
    EXPECT_EQ(enVecteur(service->OctetsPartages(nombre, 4)), OctetsDepuis(nombre, 4));
    ASSERT_EQ(charges.size(), 2u);
    if (nombre < 16 * 1024) {
      EXPECT_EQ(charges[1], charges[0]);
      EXPECT_EQ(charges[0].size(), static_cast<size_t>(nombre) + 4);
    } else {
      // The mark, then the deposit's number.
      for (const auto& charge : charges) {
        ASSERT_EQ(charge.size(), 8u);
        EXPECT_EQ(charge[0], 0xFE);
      }
    }
  }
  connexion->SetObservateur(nullptr);

  const TOctetsPartages tenus = service->OctetsPartages(grand, 9);
  EXPECT_EQ(tenus.data(), serviceValeurs->DerniersPartages.data());
  EXPECT_EQ(enVecteur(serviceValeurs->DerniersPartages), OctetsDepuis(grand, 9));
  // The service makes other bytes, then lets them go.
  EXPECT_EQ(enVecteur(service->OctetsPartages(grand, 10)), OctetsDepuis(grand, 10));
  serviceValeurs->DerniersPartages = TOctetsPartages();
  EXPECT_EQ(enVecteur(tenus), OctetsDepuis(grand, 9));
  const TOctetsPartages copie = tenus;
  EXPECT_EQ(copie.data(), tenus.data());
  EXPECT_FALSE(tenus.Seul());
}

// What the service does while it is served, and what its caller gets.
TEST_F(BoucleLocale, WhatAServiceDoesWhileServedReachesItsCaller) {
  // A call of its own through the client's proxies, answered in between.
  String imbrique;
  serviceEssai->PendantAppel = [&] {
    String b = u"x";
    EXPECT_EQ(essai->Concatener(5, b), u"ok");
    imbrique = b;
  };
  essai->LireJetonAnnexe();  // its token ended with the inner call's transaction
  EXPECT_EQ(imbrique, u"xd");
  EXPECT_TRUE(connexion->CoteAppelant().GetGestionnaireReponses()->AucunAbonne());

  // The connection closed: the answer cannot go back.
  serviceEssai->PendantAppel = [&] { connexion->Fermer(u"Fermée pendant l'appel"); };
  EXPECT_EQ(Attraper<Exception>([&] { essai->LireJetonAnnexe(); }).Message(), u"La connexion est fermée.");
  EXPECT_TRUE(connexion->CoteAppelant().GetGestionnaireReponses()->AucunAbonne());
  serviceEssai->PendantAppel = nullptr;
}

// Calls answered at once and calls seen on their way take call numbers
// alike.
TEST_F(BoucleLocale, EveryWaitedCallTakesACallNumber) {
  std::vector<int32_t> numeros;
  const auto observer = [&] {
    connexion->SetObservateur([&](const TCoteBoucleLocale&, const TMessageBoucleLocale& AMessage) {
      if (AMessage.Genre == TypeMessageBoucleLocale::tmbRequete) numeros.push_back(AMessage.Numero);
    });
  };
  String b = u"a";
  observer();
  essai->Concatener(5, b);
  connexion->SetObservateur(nullptr);
  essai->Concatener(5, b);
  observer();
  essai->Concatener(5, b);
  connexion->SetObservateur(nullptr);
  ASSERT_EQ(numeros.size(), 2u);
  EXPECT_EQ(numeros[1], numeros[0] + 2);
}

// The served proxy is looked up again once the server's list changes.
TEST_F(BoucleLocale, AProxyWithdrawnOrReplacedIsNoLongerServed) {
  String b = u"a";
  const auto appeler = [&] { return essai->Concatener(5, b); };
  EXPECT_EQ(appeler(), u"ok");
  const IPtr<IProxyServiceInvocable> proxy = services.GetProxy(IServiceEssai::IID);
  services.SetProxy(IServiceEssai::IID, nullptr);
  EXPECT_EQ(Attraper<EExceptionRendueSerialisable>(appeler).Message(),
            u"Service non recensé " + IServiceEssai::IID.EnTexte());
  // Offered to another kind of client only.
  IPtr<TProxyGeneriqueServiceInvocable> reserve = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Create<IServiceEssai>(), 0x80, false);
  reserve->SetService(IPtr<IInterface>(serviceEssai));
  services.SetProxy(IServiceEssai::IID, reserve);
  EXPECT_THROW(appeler(), EExceptionRendueSerialisable);
  services.SetProxy(IServiceEssai::IID, proxy);
  EXPECT_EQ(appeler(), u"ok");
}

// A service that withdraws its own proxy while it is served (the list held
// the last reference): the proxy lives until the call is over, which
// answers; the next call is refused.
TEST_F(BoucleLocale, AProxyWithdrawnWhileItServesLivesUntilTheCallEnds) {
  serviceEssai->PendantAppel = [&] { services.SetProxy(IServiceEssai::IID, nullptr); };
  EXPECT_NO_THROW(static_cast<void>(essai->LireJetonAnnexe()));
  serviceEssai->PendantAppel = nullptr;
  EXPECT_EQ(Attraper<EExceptionRendueSerialisable>([&] { essai->LireJetonAnnexe(); }).Message(),
            u"Service non recensé " + IServiceEssai::IID.EnTexte());
}

// Stands for a subscription made while a request is written (as a lent
// callback's is): records how it ends.
class TAbonneTemoin : public TImplemente<TObjetInterfacable, IAbonneReponseServiceInvocable> {
 public:
  TAbonneTemoin() : TImplemente(true) {}
  void SurReponse(int32_t, int64_t, const std::vector<uint8_t>&, uint32_t,
                  const IPtr<IContexteSerialisation>&) override {}
  void SurException(std::unique_ptr<Exception>) override {}
  void SurFin(bool AEchec, StringView) override {
    Terminee = true;
    Echec = AEchec;
  }
  bool Terminee = false;
  bool Echec = false;
};

void ObservateurEnPanne(const TCoteBoucleLocale&, const TMessageBoucleLocale&) { throw Exception(u"canal plein"); }

TEST_F(BoucleLocale, SubscriptionsMadeForARequestEndOnlyWhenItCannotBeSent) {
  IPtr<IGestionnaireReponsesServicesInvocables> gestionnaire = connexion->CoteAppelant().GetGestionnaireReponses();
  for (const bool asynchrone : {false, true}) {
    SCOPED_TRACE(asynchrone ? "asynchronous" : "waiting");
    std::vector<uint8_t> reponse;

    // Sent: no longer recent, so ending the recent ones leaves it.
    IPtr<TAbonneTemoin> envoye = Creer<TAbonneTemoin>();
    const int32_t numeroEnvoye = gestionnaire->Abonner(envoye);
    connexion->GetInvocateur()->Invoquer(reponse, IServiceEssai::IID, kSlotLireJetonAnnexe, {}, 0, asynchrone);
    gestionnaire->TerminerAbonnementsRecents(u"trop tard");
    EXPECT_FALSE(envoye->Terminee);

    // Not sent: ended as failed, and the caller learns why it was not sent.
    connexion->SetObservateur(&ObservateurEnPanne);
    IPtr<TAbonneTemoin> perdu = Creer<TAbonneTemoin>();
    gestionnaire->Abonner(perdu);
    EXPECT_EQ(Attraper<Exception>([&] {
                connexion->GetInvocateur()->Invoquer(reponse, IServiceEssai::IID, kSlotLireJetonAnnexe, {}, 0,
                                                     asynchrone);
              }).Message(),
              u"canal plein");
    EXPECT_TRUE(perdu->Terminee);
    EXPECT_TRUE(perdu->Echec);
    connexion->SetObservateur(nullptr);

    gestionnaire->Terminer(numeroEnvoye, false, StringView());
    EXPECT_TRUE(gestionnaire->AucunAbonne());
  }
}

TEST_F(BoucleLocale, ACallbackLentWithARequestThatCannotBeSentIsEnded) {
  connexion->SetObservateur(&ObservateurEnPanne);
  IPtr<TCallbackAvecAttente> rappel = Creer<TCallbackAvecAttente>();
  EXPECT_EQ(Attraper<Exception>([&] { essai->Lancer(-2, rappel); }).Message(), u"canal plein");
  EXPECT_EQ(rappel->GetCodeErreur(), kCodeErreurServiceInterrompu);
  EXPECT_TRUE(connexion->CoteAppelant().GetGestionnaireReponses()->AucunAbonne());
}

}  // namespace
}  // namespace ql::test_InvocateurBoucleLocale
