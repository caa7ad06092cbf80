// Test helper: a loaded sent-mail base in memory with its record services,
// journalling to a recording writer, and with a token manager among its
// extensions.
//
//   test::TBaseServicesBBEE b;
//   const uint32_t expediteur = b.Expediteur(u"un@x.fr");
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "comm/courriel/Type_ParametresSmtp.h"
#include "controller/journaux/I_JournalisationBEE.h"
#include "controller/messagerie/bbee/I_GestionUtilisateurConnecteBBEE.h"
#include "controller/messagerie/bbee/GestionJetonsLoginBBEE.h"
#include "controller/messagerie/bbee/I_ServicesEnregistrementsBBEE.h"
#include "controller/messagerie/bbee/NetBaseBBEE.h"
#include "controller/messagerie/bbee/ServicesEnregistrementsBBEE.h"
#include "tests/data/transactions/NetBaseTransDeTest.h"

namespace ql::test {

// Sets up an in-memory base whose record services can be called directly, along with the doubles
// they rely on: a journal that keeps its lines in a vector, a token memory and a ready-made mail.
// The constructor of TBaseServicesBBEE wires the parts together, after which its short creation
// methods go through the record services and hand back the number of the new record. These numbers
// chain: a sender number is passed to Email, Cle and Question, and a mail number to Destinataire.
// Base and Services are borrowed pointers, so they are usable only while NetBase is alive.
class TJournalBEEDeTest : public TImplemente<TObjetInterfacable, IJournalisationBEE> {
 public:
  TJournalBEEDeTest() : TImplemente(true) {}
  void Ecrire(StringView ALigne) override { Lignes.emplace_back(ALigne); }
  void EcrireFormat(TPatternExecution AFormat, std::initializer_list<TVarRec> AArgs) override {
    Lignes.push_back(Format(AFormat, AArgs));
  }
  std::vector<String> Lignes;
};

// A loaded sent-mail base in memory with its record services, journalling
// to a recording writer.
struct TBaseServicesBBEE {
  TBaseServicesBBEE() {
    // Base takes the raw address now because ownership moves into CreerNetBase below, after which
    // the local variable must no longer be used.
    auto base = CreerBaseXi<TBaseXiBBEE>(0);
    Base = base.get();
    // Both extensions are in the dictionary before the record services are created, so whatever
    // looks them up from then on finds them.
    Base->GetDictionnaireExtensions().AjouterExtension(IJournalisationBEE::IID, Journal);
    Base->GetDictionnaireExtensions().AjouterExtension(IGestionJetonsLoginBBEE::IID, Jetons);
    NetBase = CreerNetBase<TNetBaseBBEE>(0, std::move(base), false, Personnalisation, nullptr);
    NetBase->SetVersionDonnees(VersionCouranteBaseBBEE(), false);
    // Nothing is read from a file here, so the loaded state is set by hand.
    NetBase->InclureEtat(kEtatNetBaseChargee);
    // The writer is attached before commands are switched on; the other order would leave a moment
    // with active commands and no writer.
    NetBase->SetEcrivainDirect(Ecrivain, Notifiant);
    NetBase->SetEcritureCommandesActive(true);
    Services = NetBase->GetInterlocuteur()->GetServices();
    CreerServicesEnregistrementsBBEE(Services, Base);
  }
  ~TBaseServicesBBEE() {
    // The services were created on Base, so they are released here, while NetBase and the other
    // members still exist; members are destroyed only after this body ends.
    Services->Vider();
    NetBase->SetTransactionCourante(nullptr);
  }
  // A copy would share Base and Services, and both destructors would then empty the same list.
  TBaseServicesBBEE(const TBaseServicesBBEE&) = delete;
  TBaseServicesBBEE& operator=(const TBaseServicesBBEE&) = delete;

  // The record counts of the five tables, in table order.
  std::vector<int32_t> Compte() const {
    std::vector<int32_t> compte;
    for (int32_t i = 0; i < Base->GetNbTables(); ++i) compte.push_back(Base->GetTableParIndex(i)->GetNbArticles());
    return compte;
  }
  uint32_t Expediteur(StringView AAdresse) {
    // The service returns the number through its last argument. Starting from 0 means that a
    // caller sees 0 if the service leaves it unset.
    uint32_t numero = 0;
    GetServiceBBEE<IServiceExpediteur>(*Base)->Creer(TypeLoginOffusque(AAdresse), false, numero);
    return numero;
  }
  uint32_t Email(uint32_t AExpediteur, StringView AMessageId) {
    uint32_t numero = 0;
    GetServiceBBEE<IServiceEmail>(*Base)->Creer(AExpediteur, String(AMessageId), u"Objet", 45000.5, u"Nom", false,
                                                numero);
    return numero;
  }
  uint32_t Destinataire(uint32_t AEmail, StringView AAdresse) {
    uint32_t numero = 0;
    GetServiceBBEE<IServiceDestinataire>(*Base)->Creer(AEmail, String(AAdresse), u"Nom", gdeEnCopie, numero);
    return numero;
  }
  uint32_t Cle(uint32_t AExpediteur, StringView AEmpreinte) {
    uint32_t numero = 0;
    GetServiceBBEE<IServiceCleChiffrement>(*Base)->Creer(AExpediteur, TypeMotDePasseOffusque(AEmpreinte),
                                                         TypeMotDePasseOffusque(u"E0"), numero);
    return numero;
  }
  uint32_t Question(uint32_t AExpediteur, StringView AQuestion) {
    uint32_t numero = 0;
    GetServiceBBEE<IServiceQuestionSecrete>(*Base)->Creer(AExpediteur, TypeLoginOffusque(AQuestion),
                                                          TypeLoginOffusque(u"dupont"), numero);
    return numero;
  }
  // A sender with two keys, two questions and two mails of three recipients
  // each.
  uint32_t ExpediteurComplet(StringView AAdresse, StringView APrefixe) {
    const uint32_t expediteur = Expediteur(AAdresse);
    Cle(expediteur, u"AA");
    Cle(expediteur, u"BB");
    Question(expediteur, u"Ville ?");
    Question(expediteur, u"Chien ?");
    // With the prefix "m" the message ids are "m-1" and "m-2", so two senders in one base need
    // different prefixes to keep their ids distinct. One call makes 1 sender, 2 keys, 2 questions,
    // 2 mails and 2 x 3 = 6 recipients, 13 records in all.
    for (const char16_t* suffixe : {u"-1", u"-2"}) {
      const uint32_t email = Email(expediteur, String(APrefixe) + suffixe);
      for (const char16_t* dest : {u"a@x.fr", u"b@x.fr", u"c@x.fr"}) Destinataire(email, dest);
    }
    return expediteur;
  }

  // These initialisers run before the constructor body that uses them. As they are declared ahead
  // of NetBase, its reference is released before theirs on destruction.
  IPtr<tests::TPersonnalisationTrans> Personnalisation = Creer<tests::TPersonnalisationTrans>();
  IPtr<tests::TEcrivainTrans> Ecrivain = Creer<tests::TEcrivainTrans>();
  IPtr<tests::TNotifiantTrans> Notifiant = Creer<tests::TNotifiantTrans>();
  IPtr<TJournalBEEDeTest> Journal = Creer<TJournalBEEDeTest>();
  IPtr<TGestionJetonsLoginBBEE> Jetons = Creer<TGestionJetonsLoginBBEE>(nullptr);
  TBaseXiBBEE* Base = nullptr;
  IPtr<TNetBaseBBEE> NetBase;
  TListeProxiesServicesInvocables* Services = nullptr;
};

// A calling application's token memory, as a product application keeps it.
class TMemoireJetonBBEEDeTest : public TImplemente<TObjetInterfacable, IMemorisationJetonLoginBBEE> {
 public:
  TMemoireJetonBBEEDeTest() : TImplemente(true) {}
  // Only the token is kept; the login is dropped, and GetLogin answers with an empty one.
  void MemoriserJeton(TypeJetonLoginBBEE AJeton, const TypeLoginOffusque&) override { Jeton = AJeton; }
  TypeJetonLoginBBEE GetJeton() override { return Jeton; }
  TypeLoginOffusque GetLogin() override { return {}; }
  // Public so that a test can also put a token in place directly, without going through
  // MemoriserJeton.
  TypeJetonLoginBBEE Jeton = 0;
};

// A mail of three recipients: one direct, one in copy, one in blind copy.
inline TypeCourrierSmtp CourrierBBEEDeTest(StringView AMessageId, StringView ACorps, StringView AObjet = u"Objet") {
  TypeDestinatairesEMail destinataires;
  destinataires[gdeDirect] = {{u"Anne", u"anne@exemple.fr"}};
  destinataires[gdeEnCopie] = {{u"Basile", u"basile@exemple.fr"}};
  destinataires[gdeEnCopieCachee] = {{u"", u"cache@exemple.fr"}};
  return TypeCourrierSmtp::Create(String(AMessageId), {u"Émetteur", u"ignoree@exemple.fr"}, destinataires,
                                  String(AObjet), false, String(ACorps), u"");
}

}  // namespace ql::test
