#include "data/netdonnees/CommandeModification.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "data/bases/BaseXi.h"
#include "data/netbase/I_NotifieurCSCommandesModifications.h"
#include "data/netbase/NetDonneeNotification.h"
#include "data/netdonnees/CommandeNotification.h"
#include "data/netdonnees/CustomNetDonnee.h"
#include "framework/base/Flux.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/GestionnaireReponsesServicesInvocables.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/interlocuteurs/InterlocuteurSansRoutage.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/serialisation/parametres/ParametreInteger.h"
#include "tests/commun/MessageLeve.h"
#include "tests/data/bases/BaseXiVide.h"

namespace ql::test_CommandeModification {

struct INotifBaseEssai : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{23ECEC89-B03C-461B-86D2-DFAB75836F9A}");
  virtual void SurChangement() = 0;
};
QL_SERVICE_INVOCABLE(INotifBaseEssai, (SurChangement))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifBaseEssai)

namespace {

using TOctets = std::vector<uint8_t>;

constexpr TGUID kDestinataire = QL_GUID("{01020304-0506-0708-090A-0B0C0D0E0F10}");

// An item that stores nothing and records the commands played on it.
class TNetDonneeEssai : public TCustomNetDonnee {
  QL_CLASSE(TNetDonneeEssai, TCustomNetDonnee)

 public:
  using TCustomNetDonnee::TCustomNetDonnee;
  // Keeps the address only, so a test must look at Commandes while the command still exists. The
  // null result means that the command was played without error.
  IPtr<IResultat> TraiterCommande(TCommandeModification& ACommande) override {
    Commandes.push_back(&ACommande);
    return nullptr;
  }
  std::vector<TCommandeModification*> Commandes;

 protected:
  IPtr<IResultat> DeserialiserEntete(IFormatter&) override { return nullptr; }
  IPtr<IResultat> DeserialiserDonnees(IFormatter&) override { return nullptr; }
  IPtr<IResultat> SerialiserEntete(IFormatter&) override { return nullptr; }
  IPtr<IResultat> SerialiserDonnees(IFormatter&) override { return nullptr; }
};

// The items of the base being read, by name.
class TListeNetDonneesEssai : public TImplemente<TObjetInterfacable, IListeNetDonnees> {
  QL_CLASSE(TListeNetDonneesEssai, TObjetInterfacable)

 public:
  TListeNetDonneesEssai() : TImplemente(true) {}
  // Null for an unknown name is a normal answer: the command is still read, and the missing item
  // is reported later by Executer.
  TCustomNetDonnee* TrouverNetDonnee(StringView ANom) override {
    for (TCustomNetDonnee* donnee : Donnees)
      if (donnee->GetNom() == ANom) return donnee;
    return nullptr;
  }
  std::vector<TCustomNetDonnee*> Donnees;
};

// Writes the command's content alone, with neither class nor alias in front. The reader must
// therefore know the class beforehand, which is why Lire takes it as a template argument.
TOctets Ecrire(TCommandeModification& ACommande) {
  TMemoryStream flux;
  const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
  TFormateurBinaireLocal formateur(flux, contexte);
  ACommande.EcrireCommande(formateur);
  return TOctets(flux.Memory(), flux.Memory() + flux.GetSize());
}

template <class T>
IPtr<T> Lire(const TOctets& AOctets, TListeNetDonneesEssai* ABase) {
  TFluxLectureOctets flux(AOctets.data(), static_cast<int64_t>(AOctets.size()));
  const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
  // The list of items has to be in the context before LireCommande runs, since the stream holds an
  // item's name and the command needs the item itself.
  if (ABase != nullptr) contexte->SetInterface(kNomContexteNetBase, IPtr<IInterface>(ABase));
  TFormateurBinaireLocal formateur(flux, contexte);
  IPtr<T> commande(Nouveau<T>(true));
  commande->LireCommande(formateur);
  // A complete read ends exactly at the end of the bytes. This catches a field that is written but
  // not read, even when the values compared later all agree.
  EXPECT_EQ(flux.GetPosition(), flux.GetSize());
  return commande;
}

class CommandeModification : public ::testing::Test {
 protected:
  CommandeModification() {
    // The list holds raw pointers. The fixture owns both items and the list, so they last for the
    // whole test.
    FBase->Donnees = {FNotifications.get(), FParametres.get()};
  }
  TObjetPossede<TNetDonneeEssai> FNotifications = CreerPossede<TNetDonneeEssai>(nullptr, u"NOTIFICATIONS");
  TObjetPossede<TNetDonneeEssai> FParametres = CreerPossede<TNetDonneeEssai>(nullptr, u"PARAMBASE");
  IPtr<TListeNetDonneesEssai> FBase = Creer<TListeNetDonneesEssai>();
};

TEST_F(CommandeModification, NotificationCommandHasItsExactBytesAndReadsBackEqual) {
  TCommandeNotification commande(FNotifications.get(), INotifieurCSCommandesModifications::IID, 3, {}, {}, 0x10,
                                 {kDestinataire}, 0);
  EXPECT_EQ(commande.GetActions(), TypeActionsCommandeSerialisee{ACS_DiffusionClient});
  // The layout is the item name as a 4-byte length (0x0D, 13) and 13 characters, the 16-byte
  // service GUID, the method index 3, the two data lengths (both 0), the flags 0x10, the recipient
  // count 1, one 16-byte GUID and the call number 0. That makes 4+13+16+4+4+4+4+4+16+4 = 73 bytes.
  // Integers are little-endian, as are the first three GUID fields: 01020304 appears as 04 03 02
  // 01.
  const TOctets attendu = {0x0D, 0x00, 0x00, 0x00, 'N',  'O',  'T',  'I',  'F',  'I',  'C',  'A',  'T',  'I',  'O',
                           'N',  'S',  0x32, 0xE9, 0xBF, 0xCC, 0xE8, 0x8E, 0x2B, 0x4D, 0xB5, 0x08, 0x1F, 0x3C, 0x99,
                           0xD3, 0xE8, 0xD7, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                           0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01, 0x06, 0x05, 0x08,
                           0x07, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x00, 0x00, 0x00, 0x00};
  ASSERT_EQ(attendu.size(), 73u);
  EXPECT_EQ(Ecrire(commande), attendu);

  // Reads the literal bytes, not the output of Ecrire, so a change made alike in writer and reader
  // would still be noticed.
  const IPtr<TCommandeNotification> lue = Lire<TCommandeNotification>(attendu, FBase.Get());
  EXPECT_EQ(lue->GetNetDonnee(), FNotifications.get());
  EXPECT_EQ(lue->GetService(), INotifieurCSCommandesModifications::IID);
  EXPECT_EQ(lue->GetIndiceMethode(), 3);
  EXPECT_TRUE(lue->GetParametres().empty());
  EXPECT_TRUE(lue->GetDonneesAnnexes().empty());
  EXPECT_EQ(lue->GetFlags(), 0x10);
  EXPECT_EQ(lue->GetDestinataires(), std::vector<TGUID>{kDestinataire});
  EXPECT_EQ(lue->GetNumeroAppel(), 0);
  EXPECT_EQ(Ecrire(*lue), attendu);

  // With data, answers carry their bytes and call number.
  TCommandeNotification pleine(FNotifications.get(), INotifieurCSCommandesModifications::IID, -1, {1, 2}, {3},
                               0x100000, {kDestinataire, INotifBaseEssai::IID}, 77);
  const IPtr<TCommandeNotification> relue = Lire<TCommandeNotification>(Ecrire(pleine), FBase.Get());
  EXPECT_EQ(relue->GetParametres(), (TOctets{1, 2}));
  EXPECT_EQ(relue->GetDonneesAnnexes(), TOctets{3});
  EXPECT_EQ(relue->GetDestinataires().size(), 2u);
  EXPECT_EQ(relue->GetNumeroAppel(), 77);
}

TEST_F(CommandeModification, HostileCountsAreRefusedBeforeAllocating) {
  TCommandeNotification commande(FNotifications.get(), INotifBaseEssai::IID, 3, {}, {}, 0x10, {kDestinataire}, 0);
  const TOctets octets = Ecrire(commande);
  // Offsets of the parameters' length, the annex data's length and the
  // recipients' count.
  for (const size_t position : {size_t{37}, size_t{41}, size_t{49}}) {
    // Three kinds of bad count: a negative one, the largest 32-bit value, and a modest one that
    // still asks for more than the 73-byte stream holds. The last would pass a plain check of sign
    // or size limit.
    for (const int32_t nombre : {-1, 0x7FFFFFFF, 1000}) {
      TOctets hostile = octets;
      std::memcpy(hostile.data() + position, &nombre, sizeof nombre);
      EXPECT_ANY_THROW((void)Lire<TCommandeNotification>(hostile, FBase.Get())) << position << " " << nombre;
    }
  }
  // Cut anywhere, the command is refused.
  for (size_t taille = 0; taille < octets.size(); ++taille)
    EXPECT_ANY_THROW((void)Lire<TCommandeNotification>(TOctets(octets.begin(), octets.begin() + taille), FBase.Get()));
}

TEST_F(CommandeModification, ParameterCommandWritesItsParametersUnderTheirNames) {
  TCommandeModificationParametreBase vide(FParametres.get(), u"Options", 2, {});
  EXPECT_EQ(vide.GetActions(), (TypeActionsCommandeSerialisee{ACS_EcritureDansFichier, ACS_DiffusionClient}));
  const TOctets octets = Ecrire(vide);
  // Item name, parameter object name, operation, then the count 0 ends it.
  const TOctets fin = {0x02, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_GE(octets.size(), fin.size());
  EXPECT_EQ(TOctets(octets.end() - 8, octets.end()), fin);
  // The length prefix and the 9 letters of "PARAMBASE", the prefix and the 7 letters of "Options",
  // then the 8 bytes of fin: 32 bytes in all.
  EXPECT_EQ(octets.size(), 4 + 9 + 4 + 7 + 8u);

  TCommandeModificationParametreBase deux(
      FParametres.get(), u"Options", 5,
      {IPtr<ICustomParametre>(Creer<TParametreInteger>(u"Delai", 30).Get()),
       IPtr<ICustomParametre>(Creer<TParametreInteger>(u"Essais", 4).Get())});
  const IPtr<TCommandeModificationParametreBase> lue =
      Lire<TCommandeModificationParametreBase>(Ecrire(deux), FBase.Get());
  EXPECT_EQ(lue->GetNetDonnee(), FParametres.get());
  EXPECT_EQ(lue->GetNomParametreBase(), u"Options");
  EXPECT_EQ(lue->GetOperation(), 5);
  ASSERT_EQ(lue->GetParametres().Count(), 2);
  // Parameters are looked up by name after reading, so their order in the stream does not matter
  // to this check. Each one must also give the same name itself, and keep its integer type.
  for (const auto& [nom, valeur] : std::vector<std::pair<String, int32_t>>{{u"Delai", 30}, {u"Essais", 4}}) {
    IPtr<ICustomParametre> parametre;
    ASSERT_TRUE(lue->GetParametres().TryGetValue(nom, parametre));
    EXPECT_EQ(parametre->GetNom(), nom);
    EXPECT_EQ(InterfaceExigee<IParametreInteger>(parametre)->GetValeur(), valeur);
  }
}

TEST_F(CommandeModification, ExecuterHandsTheCommandToItsItem) {
  TCommandeModificationParametreBase commande(FParametres.get(), u"Options", 1, {});
  // A false result pointer means no error. The address check then shows that the item received
  // this very command, not a copy.
  EXPECT_FALSE(commande.Executer());
  ASSERT_EQ(FParametres->Commandes.size(), 1u);
  EXPECT_EQ(FParametres->Commandes[0], &commande);

  // Read back under a name the base does not know: no item, an error.
  TNetDonneeEssai inconnue(nullptr, u"ABSENTE");
  // The name "ABSENTE" can be written because the writer has the item, but FBase lists only the
  // other two. Reading still succeeds with a null item; the error appears as a returned result
  // when the command is executed, not as an exception.
  const IPtr<TCommandeModificationParametreBase> lue =
      Lire<TCommandeModificationParametreBase>(Ecrire(*IPtr<TCommandeModificationParametreBase>(
                                                   Creer<TCommandeModificationParametreBase>(
                                                       &inconnue, u"Options", 1, std::vector<IPtr<ICustomParametre>>{}))),
                                               FBase.Get());
  EXPECT_EQ(lue->GetNetDonnee(), nullptr);
  const IPtr<IResultat> erreur = lue->Executer();
  ASSERT_TRUE(erreur);
  EXPECT_TRUE(erreur->EstErreur());
  EXPECT_EQ(erreur->GetTexte(), u"Donnée \"ABSENTE\" inconnue de la base");
}

// Each class leads to its alias entry, the entry to its name and GUID, and then back to the same
// class. The comparisons are between entry pointers, so a second entry with an equal name would
// not satisfy them.
TEST(CommandeModificationAlias, CommandClassesAnswerTheirAliasAndAliasesTheirClass) {
  for (const auto& [classe, alias, guid] : std::vector<std::tuple<IPtr<IMetaInfoClasse>, String, TGUID>>{
           {TCommandeNotification::DeclarerMetaInfoClasse<TCommandeNotification>(), u"NO",
            QL_GUID("{5F6D5B7A-1ABB-449E-8317-69ADDCC5DD77}")},
           {TCommandeModificationParametreBase::DeclarerMetaInfoClasse<TCommandeModificationParametreBase>(), u"MP",
            QL_GUID("{D3580BD0-AD6B-4EFC-9406-D80C72135C16}")}}) {
    const IPtr<IMetaInfo> entreeAlias = TCommandeModification::AliasDeClasse(classe);
    ASSERT_TRUE(entreeAlias);
    EXPECT_EQ(entreeAlias->GetNom(), alias);
    EXPECT_EQ(InterfaceExigee<ICacheGuid>(entreeAlias)->GetGuid(), guid);
    EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom(alias), entreeAlias);
    EXPECT_EQ(TCommandeModification::ClasseDeAlias(entreeAlias), classe);
  }
  // Another class has no alias, and another entry names no command class.
  EXPECT_FALSE(TCommandeModification::AliasDeClasse(TSingletonMetaInfo::GetMetaInfoClasse(TErreur::ClassInfo())));
  // An entry that is not a command alias gives null here, so callers have to test the result
  // before using it.
  EXPECT_FALSE(TCommandeModification::ClasseDeAlias(TSingletonMetaInfo::GetMetaInfoClasse(TErreur::ClassInfo())));
}

// ---- Applying notifications ----

class TAbonneBase : public TImplemente<TObjetInterfacable, INotifBaseEssai> {
 public:
  TAbonneBase() : TImplemente(true) {}
  // The call is counted before the exception is raised, so Appels includes a failing call.
  void SurChangement() override {
    ++Appels;
    if (Lever) throw EArgumentException(u"abonné en panne");
  }
  int Appels = 0;
  bool Lever = false;
};

// Keeps each answer with its status and information word, and counts the ends separately, so a
// test can tell an intermediate answer from the one that closes the call.
class TAbonneReponse : public TImplemente<TObjetInterfacable, IAbonneReponseServiceInvocable> {
 public:
  TAbonneReponse() : TImplemente(true) {}
  void SurReponse(int32_t AStatut, int64_t, const TOctets& AReponse, uint32_t AInfo,
                  const IPtr<IContexteSerialisation>&) override {
    Reponses.push_back({AStatut, AReponse, AInfo});
  }
  void SurException(std::unique_ptr<Exception>) override {}
  void SurFin(bool, StringView) override { ++Fins; }
  struct TReponse {
    int32_t Statut;
    TOctets Octets;
    uint32_t Info;
  };
  std::vector<TReponse> Reponses;
  int Fins = 0;
};

// The interlocutor of the replaying process, with its notification manager
// and its answers manager.
class TInterlocuteurEssai : public TInterlocuteurSansRoutage {
  QL_CLASSE(TInterlocuteurEssai, TInterlocuteurSansRoutage)

 public:
  TInterlocuteurEssai() : TInterlocuteurSansRoutage(true) {}
  IPtr<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() override { return Reponses; }
  IPtr<IInvocateurService> CreerInvocateurCallback(int32_t) override { return nullptr; }
  IPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() override { return nullptr; }
  TListeProxiesServicesInvocables* GetServices() override { return nullptr; }
  // Gives out the address of a member, so the manager is valid only as long as the interlocutor.
  TGestionnaireInvocateursMultiplesCS* GetNotificationsCS() override { return &Notifications; }

  TGestionnaireInvocateursMultiplesCS Notifications;
  IPtr<TGestionnaireReponsesServicesInvocables> Reponses = Creer<TGestionnaireReponsesServicesInvocables>();
};

class AppliquerNotification : public ::testing::Test {
 protected:
  AppliquerNotification() {
    FInterlocuteur->SetContexteSerialisation(Creer<TContexteSerialisation>());
  }
  // The proxy goes in first: it makes the service known to the manager, whose invoker for that
  // interface then takes the subscriber. Tests that skip this call have a process where the
  // service has no proxy.
  void Abonner() {
    FInterlocuteur->Notifications.AjouterProxy(
        TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
            TInfoServiceInvocableAuto::Create<INotifBaseEssai>(), kTousTypesClients, true),
        apiProxyDelencheInvocateur);
    FInterlocuteur->Notifications.GetInvocateur<INotifBaseEssai>()->AjouterAbonne(FAbonne);
  }
  // The item is null because these tests call AppliquerNotification directly, without going
  // through Executer and an item.
  IPtr<TCommandeNotification> Commande(int32_t AIndice, int32_t AFlags, std::vector<TGUID> ADestinataires,
                                       int32_t ANumero = 0, TOctets AParametres = {}) {
    return Creer<TCommandeNotification>(nullptr, INotifBaseEssai::IID, AIndice, std::move(AParametres), TOctets{},
                                        AFlags, std::move(ADestinataires), ANumero);
  }
  TGUID Local() { return FInterlocuteur->GetIdentifiant(); }

  IPtr<TInterlocuteurEssai> FInterlocuteur = Creer<TInterlocuteurEssai>();
  IPtr<TAbonneBase> FAbonne = Creer<TAbonneBase>();
};

TEST_F(AppliquerNotification, ANotificationReachesTheSubscribersOfItsRecipientsOnly) {
  Abonner();
  // The recipient list is compared with the local identifier. kDestinataire alone leaves the count
  // at 0; adding Local() brings it to 1, so one matching entry in the list is enough. Method index
  // 3 reaches SurChangement.
  Commande(3, 0x10, {kDestinataire})->AppliquerNotification(*FInterlocuteur);
  EXPECT_EQ(FAbonne->Appels, 0);
  Commande(3, 0x10, {kDestinataire, Local()})->AppliquerNotification(*FInterlocuteur);
  EXPECT_EQ(FAbonne->Appels, 1);
  // Flags of neither kind: nothing.
  Commande(3, 0x20, {Local()})->AppliquerNotification(*FInterlocuteur);
  EXPECT_EQ(FAbonne->Appels, 1);

  // A subscriber's exception is not absorbed: it leaves AppliquerNotification with its type and
  // message, unlike the missing proxy in the next test.
  FAbonne->Lever = true;
  EXPECT_EQ(MessageLeve<EArgumentException>(
                [&] { Commande(3, 0x10, {Local()})->AppliquerNotification(*FInterlocuteur); }),
            u"abonné en panne");
}

TEST_F(AppliquerNotification, AServiceWithoutProxyHereIsDropped) {
  // Abonner is not called here. The direct call proves that the manager raises for an unknown
  // service; the same notification applied through the command must then pass silently, so a
  // process can receive notifications for services it does not use.
  EXPECT_THROW((void)FInterlocuteur->Notifications.InvoquerService(INotifBaseEssai::IID, 3, {}, {}, nullptr,
                                                                   FInterlocuteur->GetContexteSerialisation(), 0x10),
               EProxyNonRecense_GraveNePasIgnorer);
  EXPECT_NO_THROW(Commande(3, 0x10, {Local()})->AppliquerNotification(*FInterlocuteur));
  EXPECT_EQ(FAbonne->Appels, 0);
}

TEST_F(AppliquerNotification, AnAnswerCompletesThePendingCallOfItsNumber) {
  auto attente = Creer<TAbonneReponse>();
  const int32_t numero = FInterlocuteur->Reponses->Abonner(attente);
  // With these flags the fields change meaning: the method index 4 arrives as the status, the
  // parameters {7, 8} as the answer's bytes and the flags as the information word. The call number
  // picks the waiting subscriber. Status 4 leaves the call open, so Fins stays 0.
  Commande(4, 0x100000, {Local()}, numero, TOctets{7, 8})->AppliquerNotification(*FInterlocuteur);
  ASSERT_EQ(attente->Reponses.size(), 1u);
  EXPECT_EQ(attente->Reponses[0].Statut, 4);
  EXPECT_EQ(attente->Reponses[0].Octets, (TOctets{7, 8}));
  EXPECT_EQ(attente->Reponses[0].Info, 0x100000u);
  EXPECT_EQ(attente->Fins, 0);

  // Status -1 closes the call: the subscriber gets a last answer, then SurFin, and the number is
  // no longer registered. The byte 9 sent along is not passed on, so the answer must be empty.
  Commande(-1, 0x100000, {Local()}, numero, TOctets{9})->AppliquerNotification(*FInterlocuteur);
  ASSERT_EQ(attente->Reponses.size(), 2u);
  EXPECT_EQ(attente->Reponses[1].Statut, -1);
  EXPECT_TRUE(attente->Reponses[1].Octets.empty());
  EXPECT_EQ(attente->Fins, 1);
  EXPECT_FALSE(FInterlocuteur->Reponses->EstAbonne(numero));
}

// ---- The item "NOTIFICATIONS" ----


TEST_F(AppliquerNotification, TheNotificationItemStoresNothingAndPlaysNotificationCommandsOnly) {
  std::unique_ptr<TBaseXiVide> base = CreerBaseXi<TBaseXiVide>(0);
  // Connects the base to the test interlocutor. The item reaches the subscribers and the local
  // identifier through its base, so this must be done before a command is executed.
  TSetupBaseXi::SetFournisseurServices(*base, IPtr<IInterlocuteur>(FInterlocuteur.Get()), &FInterlocuteur->Notifications);
  auto item = CreerPossede<TNetDonneeNotification>(nullptr, base.get());
  EXPECT_EQ(item->GetNom(), u"NOTIFICATIONS");

  TMemoryStream flux;
  const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
  TFormateurBinaireLocal formateur(flux, contexte);
  item->Serialiser(formateur, TFSTout::Classe());
  // Nothing is written, not even a length or a marker. Reading from this empty stream must
  // therefore succeed as well, because the item asks it for nothing.
  EXPECT_EQ(flux.GetSize(), 0);
  flux.SetPosition(0);
  EXPECT_NO_THROW(item->Deserialiser(formateur, TFSTout::Classe()));

  Abonner();
  TCommandeNotification autres(item.get(), INotifBaseEssai::IID, 3, {}, {}, 0x10, {kDestinataire}, 0);
  // Success is returned even when the notification is meant for others: not being a recipient is
  // no error. Only the second command, addressed to Local(), raises the count to 1.
  EXPECT_FALSE(autres.Executer());
  EXPECT_EQ(FAbonne->Appels, 0);
  TCommandeNotification pourMoi(item.get(), INotifBaseEssai::IID, 3, {}, {}, 0x10, {Local()}, 0);
  EXPECT_FALSE(pourMoi.Executer());
  EXPECT_EQ(FAbonne->Appels, 1);

  TCommandeModificationParametreBase autreClasse(item.get(), u"Options", 1, {});
  // The item casts what it receives to a notification command. Another command class raises at
  // that cast instead of coming back as an error result.
  EXPECT_THROW((void)autreClasse.Executer(), EInvalidCast);
}

}  // namespace
}  // namespace ql::test_CommandeModification
