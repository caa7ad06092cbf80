// The sent-mail base's contracts: each callback's description, as it
// travels inside a service's own, and each service's as a remote client
// receives it, against their golden fixtures; calls over the in-process
// connection, answers coming back through the caller's callback.
#include <gtest/gtest.h>

#include <vector>

#include "controller/messagerie/bbee/I_ServicesBEE.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "tests/comm/interlocuteurs/ClientBoucleLocale.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/FixtureDoree.h"

namespace ql::test_ServicesBEE {
namespace {

// Gives every interface a plain function of the same signature, so that one table can hold
// pointers to them although the interfaces are unrelated types.
template <class I>
IPtr<TInfoServiceInvocable> Description() {
  return TInfoServiceInvocableAuto::Create<I>();
}

TEST(ServicesBEE, LesRappelsSontDecritsCommeDeclares) {
  const struct {
    // The table holds functions rather than finished descriptions. Each description is built in
    // its own turn of the loop, under the trace that names its fixture, so a failure in building
    // it is reported against the right contract.
    IPtr<TInfoServiceInvocable> (*Info)();
    const char* Fixture;
  } rappels[] = {
      {&Description<ICallbackServiceBEE>, "contrats/ICallbackServiceBEE.bin"},
      {&Description<ICallbackMinimaleServiceBEE>, "contrats/ICallbackMinimaleServiceBEE.bin"},
      {&Description<ICallbackAjoutAdresse>, "contrats/ICallbackAjoutAdresse.bin"},
      {&Description<ICallbackVerificationAdresse>, "contrats/ICallbackVerificationAdresse.bin"},
      {&Description<ICallbackAjoutQuestionSecrete>, "contrats/ICallbackAjoutQuestionSecrete.bin"},
      {&Description<ICallbackReinitialisationCompte>, "contrats/ICallbackReinitialisationCompte.bin"},
      {&Description<ICallbackVerificationCleRecuperation>, "contrats/ICallbackVerificationCleRecuperation.bin"},
      {&Description<ICallbackReceptionListeEmails>, "contrats/ICallbackReceptionListeEmails.bin"},
      {&Description<ICallbackPeutConsulter>, "contrats/ICallbackPeutConsulter.bin"},
      {&Description<ICallbackRecuperationQuestionsSecretes>, "contrats/ICallbackRecuperationQuestionsSecretes.bin"},
      {&Description<ICallbackVerificationReponseSecrete>, "contrats/ICallbackVerificationReponseSecrete.bin"},
      {&Description<ICallbackReceptionInfoEmails>, "contrats/ICallbackReceptionInfoEmails.bin"},
      {&Description<ICallbackReceptionContenuCourrierEnvoye>,
       "contrats/ICallbackReceptionContenuCourrierEnvoye.bin"},
  };
  for (const auto& rappel : rappels) {
    SCOPED_TRACE(rappel.Fixture);
    TBytesStream flux;
    {
      // The writer works on the address of flux, so it must not outlive it. The inner block
      // releases it before the bytes are read, which leaves nothing in its hands when the
      // comparison starts.
      IPtr<IBinaryFormatter> ecrivain = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
      TFSTout::Classe()->Serialiser(IPtr<IInterface>(rappel.Info()), *ecrivain);
    }
    // The whole stream is compared with the recorded bytes, so a change in a callback's
    // declaration that alters its description makes this fail.
    test::ComparerFixtureDoree(rappel.Fixture, flux.Bytes());
  }
}

// ---- The services, served over the in-process connection

// What the served side received, each call overwriting the last.
struct TRecus {
  // An operation writes only the fields that concern it, and the others keep what an earlier call
  // left: DemanderInfoEmails sets Emails without touching the address or the key. The
  // consultation's other operations note nothing here.
  String Operation;
  TypeLoginOffusque Adresse;
  TypeMotDePasseOffusque Cle;
  std::vector<String> Emails;
};

// Serves I, described by AInfo, to every kind of client.
template <class I>
class TServiceBEEDeTest : public TImplemente<TServiceInvocable, I> {
 public:
  // ARecus is kept as a reference, so what it points to must outlive the service. The description
  // is handed in by the derived class, which alone knows which contract it serves.
  TServiceBEEDeTest(TListeProxiesServicesInvocables* AListe, TRecus* ARecus, IPtr<TInfoServiceInvocable> AInfo)
      : TImplemente<TServiceInvocable, I>(AListe), Recus(*ARecus), FInfo(std::move(AInfo)) {}

 protected:
  void DeclarerProxies() override {
    // One generic proxy, driven by the description in FInfo, stands for the whole service. FInfo
    // is initialised only after the base constructor, so this must run on a finished object. The
    // explicit this-> is needed because the base depends on I, and the compiler would not
    // otherwise look for the method there.
    this->DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(FInfo, kTousTypesClients, false));
  }
  TRecus& Recus;

 private:
  IPtr<TInfoServiceInvocable> FInfo;
};

// Answers CreerJetonAsync with a token derived from what it received.
class TServiceAuthentificationEssai : public TServiceBEEDeTest<IServiceAuthentification> {
 public:
  TServiceAuthentificationEssai(TListeProxiesServicesInvocables* AListe, TRecus* ARecus)
      : TServiceBEEDeTest(AListe, ARecus, InfoServiceAuthentification(nullptr)) {}
  // The interface has to be implemented in full for the class to be created. The empty methods
  // here and below do not call back, so a test that used one would see no answer at all.
  void AjouterAdresseAsync(const TypeLoginOffusque&, const TypeMotDePasseOffusque&, const TypeLoginOffusque&,
                           const TypeMotDePasseOffusque&, bool, const TypeLoginOffusque&,
                           const IPtr<ICallbackAjoutAdresse>&) override {}
  void CreerJetonAsync(const TypeLoginOffusque& AAdresseEMail, const TypeMotDePasseOffusque& ACleRecuperation,
                       const IPtr<ICallbackVerificationAdresse>& ACallback) override {
    // What arrived is noted before the address is examined, so the failing call can be inspected
    // as well as the successful one.
    Recus.Operation = u"CreerJetonAsync";
    Recus.Adresse = AAdresseEMail;
    Recus.Cle = ACleRecuperation;
    // The error replaces the answer: the return leaves before SurCreationJeton, and the caller
    // hears through one callback only.
    if (AAdresseEMail.GetValeur().empty()) return ACallback->SurErreur(u"Adresse vide");
    ACallback->SurCreationJeton(static_cast<TypeJetonLoginBBEE>(AAdresseEMail.GetValeur().size()), sa_ConnueAutre,
                                true);
  }
  void RecupererQuestionsSecretesAsync(const TypeLoginOffusque&,
                                       const IPtr<ICallbackRecuperationQuestionsSecretes>&) override {}
  void ReinitialiserCompteAsync(const TypeLoginOffusque&, const TypeMotDePasseOffusque&, const TypeLoginOffusque&,
                                const TypeMotDePasseOffusque&, const TypeLoginOffusque&,
                                const IPtr<ICallbackReinitialisationCompte>&) override {}
  void SetEstUneAdressePartagee(const TypeLoginOffusque&, bool, const IPtr<ICallbackMinimaleServiceBEE>&) override {}
  void VerifierAdresseAsync(const TypeLoginOffusque&, bool, const IPtr<ICallbackVerificationAdresse>&) override {}
  void VerifierCleRecuperationAsync(const TypeLoginOffusque&, const TypeMotDePasseOffusque&,
                                    const IPtr<ICallbackVerificationCleRecuperation>&) override {}
  void VerifierReponseSecreteAsync(const TypeLoginOffusque&, const TypeMotDePasseOffusque&,
                                   const IPtr<ICallbackVerificationReponseSecrete>&) override {}
  void AjouterQuestionSecrete(const TypeLoginOffusque&, const TypeMotDePasseOffusque&, const TypeLoginOffusque&,
                              const TypeMotDePasseOffusque&, const TypeLoginOffusque&,
                              const IPtr<ICallbackAjoutQuestionSecrete>&) override {}
};

// A mail whose every array holds something, nested ones included.
TypeInfoCourrierEnvoye CourrierComplet(const String& AMessageId) {
  // Both the served side and the expectations build their mail here, so the result must depend on
  // AMessageId alone. Accents and a long dash exercise the text encoding.
  TypeInfoCourrierEnvoye courrier;
  courrier.Sujet = u"Conseil de classe — 3e B";
  courrier.AdresseExpediteur = u"vie.scolaire@exemple.fr";
  courrier.NomExpediteur = u"Vie scolaire";
  courrier.MessageId = AMessageId;
  // A half day, which a binary floating number holds exactly, so the mail can be compared by plain
  // equality after its journey.
  courrier.DateEnvoi = 46000.5;
  // The empty address stands in the middle, where a reader that skipped it would shift the entries
  // after it. The recipients below follow the same three positions, with a different kind and a
  // different status for each.
  courrier.AdressesDestinataires = {u"parent1@exemple.fr", u"", u"élève@exemple.fr"};
  courrier.Destinataires = {{u"parent1@exemple.fr", gdeDirect, sdOuvert, u"", u"Parent 1"},
                            {u"", gdeEnCopie, sdInconnu, u"", u""},
                            {u"élève@exemple.fr", gdeEnCopieCachee, sdBounce, u"550 boîte inconnue", u"Élève"}};
  courrier.Contenu = u"<p>Bonjour</p>";
  courrier.ADesPiecesJointes = true;
  return courrier;
}

// Answers each mail asked for with a complete one of that identifier.
class TServiceConsultationEssai : public TServiceBEEDeTest<IServiceConsultationBEEAnterieure> {
 public:
  TServiceConsultationEssai(TListeProxiesServicesInvocables* AListe, TRecus* ARecus)
      : TServiceBEEDeTest(AListe, ARecus, InfoServiceConsultationBEEAnterieure()) {}
  std::vector<String> DemanderListeEmails() override { return {u"<1@exemple.fr>", u"<2@exemple.fr>"}; }
  TableauInfoCourriersEnvoyes DemanderInfoEmails(const std::vector<String>& AEmails) override {
    Recus.Operation = u"DemanderInfoEmails";
    Recus.Emails = AEmails;
    // One mail for each identifier, in the order asked and without any lookup. An empty identifier
    // therefore gets its mail too, and an empty request gives an empty array.
    TableauInfoCourriersEnvoyes courriers;
    for (const String& email : AEmails) courriers.push_back(CourrierComplet(email));
    return courriers;
  }
  TypeInfoCourrierEnvoye DemanderContenuCourrierEnvoye(const String& AMessageId) override {
    return CourrierComplet(AMessageId);
  }
  std::vector<String> DemanderListeEmailsParDate(TDateTime, TDateTime) override { return {}; }
  bool PeutConsulter() override { return true; }
};

class TServiceConsultationAsyncEssai : public TServiceBEEDeTest<IServiceConsultationBEEAnterieureAsync> {
 public:
  TServiceConsultationAsyncEssai(TListeProxiesServicesInvocables* AListe, TRecus* ARecus)
      : TServiceBEEDeTest(AListe, ARecus, InfoServiceConsultationBEEAnterieureAsync(nullptr)) {}
  void DemanderListeEmails(const IPtr<ICallbackReceptionListeEmails>&) override {}
  void DemanderInfoEmails(const std::vector<String>&, const IPtr<ICallbackReceptionInfoEmails>&) override {}
  void DemanderContenuCourrierEnvoye(const String& AMessageId,
                                     const IPtr<ICallbackReceptionContenuCourrierEnvoye>& ACallback) override {
    // The answer is given inside the call, with the same mail the synchronous service returns for
    // that identifier. That lets the test hold the callback path to the same expectation.
    ACallback->SurReceptionContenuCourrierEnvoye(CourrierComplet(AMessageId));
  }
  void DemanderListeEmailsParDate(TDateTime, TDateTime, const IPtr<ICallbackReceptionListeEmails>&) override {}
  void PeutConsulter(const IPtr<ICallbackPeutConsulter>&) override {}
};

// The three services served to a client of kind 0x4.
struct TBancServicesBEE {
  static constexpr uint32_t kTypeClient = 0x4;
  // Recus and Client are both built before this body runs, so the services can take the address of
  // the one and be registered in the list of the other. All three write to the same Recus.
  TBancServicesBEE() {
    CreerService<TServiceAuthentificationEssai>(&Client.Services, &Recus);
    CreerService<TServiceConsultationEssai>(&Client.Services, &Recus);
    CreerService<TServiceConsultationAsyncEssai>(&Client.Services, &Recus);
  }
  TRecus Recus;  // outlives the services the client's list holds
  test::TClientBoucleLocale Client{kTypeClient};
};

TEST(ServicesBEE, TheServiceDescriptionsReceivedAreTheRecordedOnes) {
  TBancServicesBEE banc;
  // Here the descriptions are fetched by interface identifier through the client's list, for the
  // bench's client type. The callbacks above were instead described directly from their
  // declarations.
  const struct {
    TGUID IID;
    const char* Fixture;
  } contrats[] = {
      {IServiceAuthentification::IID, "contrats/IServiceAuthentification.bin"},
      {IServiceConsultationBEEAnterieure::IID, "contrats/IServiceConsultationBEEAnterieure.bin"},
      {IServiceConsultationBEEAnterieureAsync::IID, "contrats/IServiceConsultationBEEAnterieureAsync.bin"},
  };
  for (const auto& contrat : contrats) {
    SCOPED_TRACE(contrat.Fixture);
    test::VerifierDescriptionContrat(banc.Client.Services, contrat.IID, contrat.Fixture, TBancServicesBEE::kTypeClient);
  }
}

// The caller's callback, noting what it is told.
class TCallbackAdresseNotee : public TImplemente<TObjetInterfacable, ICallbackVerificationAdresse> {
 public:
  TCallbackAdresseNotee() : TImplemente(true) {}
  void SurErreur(const String& AMessage) override { Erreurs.push_back(AMessage); }
  // Not the answer CreerJetonAsync should give. It is noted as an error, so the test's check for
  // an empty error list also shows that this method was not called.
  void SurVerificationAdresse(TypeStatutAdresseBBEE, bool) override { Erreurs.push_back(u"inattendu"); }
  void SurCreationJeton(TypeJetonLoginBBEE AJeton, TypeStatutAdresseBBEE AStatut, bool AEstPartagee) override {
    Jetons.push_back(AJeton);
    Statut = AStatut;
    EstPartagee = AEstPartagee;
  }
  std::vector<TypeJetonLoginBBEE> Jetons;
  std::vector<String> Erreurs;
  // The starting values differ from what the service answers, sa_ConnueAutre and true, so the test
  // cannot pass on fields the callback left untouched.
  TypeStatutAdresseBBEE Statut = sa_Inconnue;
  bool EstPartagee = false;
};

// The address and the recovery key reach the service still obfuscated; its
// answer, or its failure, comes back through the caller's callback.
TEST(ServicesBEE, CreerJetonAsyncReachesTheServiceAndAnswersThroughTheCallback) {
  TBancServicesBEE banc;
  const IPtr<IServiceAuthentification> service = banc.Client.Service<IServiceAuthentification>();
  ASSERT_TRUE(service);
  const TypeLoginOffusque adresse(u"secretariat@exemple.fr");
  const TypeMotDePasseOffusque cle(u"Clé de récupération");
  const IPtr<TCallbackAdresseNotee> callback = Creer<TCallbackAdresseNotee>();
  service->CreerJetonAsync(adresse, cle, IPtr<ICallbackVerificationAdresse>(callback));
  EXPECT_EQ(banc.Recus.Operation, u"CreerJetonAsync");
  EXPECT_EQ(banc.Recus.Adresse.ValeurOffusquee, adresse.ValeurOffusquee);
  EXPECT_EQ(banc.Recus.Adresse.GetValeur(), u"secretariat@exemple.fr");
  EXPECT_EQ(banc.Recus.Cle.GetValeur(), u"Clé de récupération");
  // 22 is the length of the address, as the service computes it. The callback has already run when
  // the call returns, so there is nothing to wait for.
  EXPECT_EQ(callback->Jetons, std::vector<TypeJetonLoginBBEE>{22});
  EXPECT_EQ(callback->Statut, sa_ConnueAutre);
  EXPECT_TRUE(callback->EstPartagee);
  EXPECT_TRUE(callback->Erreurs.empty());

  // The same callback serves again without being cleared. The single error comes from this call,
  // and the count of tokens staying at 1 shows that no token was given for the empty address.
  service->CreerJetonAsync(TypeLoginOffusque(u""), cle, IPtr<ICallbackVerificationAdresse>(callback));
  EXPECT_EQ(callback->Erreurs, std::vector<String>{u"Adresse vide"});
  EXPECT_EQ(callback->Jetons.size(), 1u);
}

class TCallbackContenuNote : public TImplemente<TObjetInterfacable, ICallbackReceptionContenuCourrierEnvoye> {
 public:
  TCallbackContenuNote() : TImplemente(true) {}
  // Errors are dropped here; a failed call shows as an empty Recus, which the test's check on its
  // size catches.
  void SurErreur(const String&) override {}
  void SurReceptionContenuCourrierEnvoye(const TypeInfoCourrierEnvoye& AInfoCourrierEnvoye) override {
    Recus.push_back(AInfoCourrierEnvoye);
  }
  std::vector<TypeInfoCourrierEnvoye> Recus;
};

// Mails with arrays of texts and of recipients cross both ways: as results,
// in an array of mails, and through a callback.
TEST(ServicesBEE, MailsWithTheirArraysCrossAsResultsAndThroughCallbacks) {
  TBancServicesBEE banc;
  const IPtr<IServiceConsultationBEEAnterieure> consultation =
      banc.Client.Service<IServiceConsultationBEEAnterieure>();
  ASSERT_TRUE(consultation);
  EXPECT_EQ(consultation->DemanderListeEmails(), (std::vector<String>{u"<1@exemple.fr>", u"<2@exemple.fr>"}));
  EXPECT_EQ(consultation->DemanderContenuCourrierEnvoye(u"<3@exemple.fr>"), CourrierComplet(u"<3@exemple.fr>"));
  // The empty identifier in the middle must survive in both directions: in the request as the
  // service notes it, and in the mail that comes back at index 1.
  const std::vector<String> demandes{u"<a>", u"", u"<c>"};
  const TableauInfoCourriersEnvoyes courriers = consultation->DemanderInfoEmails(demandes);
  EXPECT_EQ(banc.Recus.Emails, demandes);
  // Fatal on purpose, since the loop below uses the index of each mail in the list of requests as
  // well.
  ASSERT_EQ(courriers.size(), demandes.size());
  for (size_t i = 0; i < courriers.size(); ++i) EXPECT_EQ(courriers[i], CourrierComplet(demandes[i])) << i;
  // An empty array has to cross as an argument and as a result, and come back as an empty array
  // rather than as an error.
  EXPECT_TRUE(consultation->DemanderInfoEmails({}).empty());

  const IPtr<IServiceConsultationBEEAnterieureAsync> async =
      banc.Client.Service<IServiceConsultationBEEAnterieureAsync>();
  ASSERT_TRUE(async);
  const IPtr<TCallbackContenuNote> callback = Creer<TCallbackContenuNote>();
  async->DemanderContenuCourrierEnvoye(u"<4@exemple.fr>", IPtr<ICallbackReceptionContenuCourrierEnvoye>(callback));
  // Exactly one mail, already there when the call returns. The fatal form protects the access to
  // Recus[0] that follows.
  ASSERT_EQ(callback->Recus.size(), 1u);
  EXPECT_EQ(callback->Recus[0], CourrierComplet(u"<4@exemple.fr>"));
}

}  // namespace
}  // namespace ql::test_ServicesBEE
