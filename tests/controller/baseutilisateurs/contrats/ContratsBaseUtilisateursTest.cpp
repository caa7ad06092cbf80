/*
 * Checks that the service contracts of the user base keep their descriptions and carry calls
 * unchanged through the in-process connection. One object, TServicesContratsBU, serves the
 * contracts and writes each received call down as text; TRappelsDeTest does the same for calls
 * coming back on callbacks. The fixture registers that object in a service list, from which the
 * connection loads the proxies that the tests call. A call thus goes from proxy to connection to
 * recorder, and the test compares the recorded text with the expected one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "comm/interlocuteurs/SerialisateurParametreCallback.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/controller/baseutilisateurs/contrats/ServicesBUDeTest.h"

namespace ql::test_ContratsBaseUtilisateurs {
namespace {

using test::kNumeroCreeDeTest;
using TAppels = std::vector<std::string>;

// Every contract of the user base served by one object that writes its
// calls down.
class TServicesContratsBU
    : public TImplemente<TServiceInvocable, IServiceUtilisateur, IServiceUtilisateurAsync, IServiceGroupeUtilisateurs,
                         IServiceAffectationUtilisateur, IServiceModeleAffectationUtilisateur, IServiceFamilleBU,
                         IServiceSousFamilleBU, IServiceRelationFamilleBU, IServicePaysBU, IServiceRegionBU,
                         IServiceVilleBU, IServiceIdSourceIdentifiant, IServiceGestionDoubleAuthentification,
                         IServicePolitiqueSecurite, IServiceSecurisationCompteBU,
                         INotifieurCSBesoinSynchroUTIBaseProduit>,
      public test::TServiceUtilisateurEnregistreur,
      public test::TServiceUtilisateurAsyncEnregistreur,
      public test::TServiceGroupeUtilisateursEnregistreur,
      public test::TServiceAffectationUtilisateurEnregistreur,
      public test::TServiceModeleAffectationUtilisateurEnregistreur,
      public test::TServiceFamilleBUEnregistreur,
      public test::TServiceSousFamilleBUEnregistreur,
      public test::TServiceRelationFamilleBUEnregistreur,
      public test::TServicePaysBUEnregistreur,
      public test::TServiceRegionBUEnregistreur,
      public test::TServiceVilleBUEnregistreur,
      public test::TServiceIdSourceIdentifiantEnregistreur,
      public test::TServiceGestionDoubleAuthentificationEnregistreur,
      public test::TServicePolitiqueSecuriteEnregistreur,
      public test::TServiceSecurisationCompteBUEnregistreur,
      public test::TNotifieurCSBesoinSynchroUTIBaseProduitEnregistreur {
 public:
  using TImplemente::TImplemente;

  TAppels Appels;

 protected:
  void Noter(const char* AOperation, std::vector<std::string> AArguments) override {
    // Joins the arguments with ", " and puts none before the first: the operation Creer with "#0",
    // "11" and "12" becomes "Creer(#0, 11, 12)". The expected texts in the tests have to follow
    // this form to the letter.
    std::string appel = std::string(AOperation) + "(";
    for (size_t i = 0; i < AArguments.size(); ++i) appel += (i > 0 ? ", " : "") + AArguments[i];
    Appels.push_back(appel + ")");
  }
  void DeclarerProxies() override {
    // This contract takes its description from its own function because the description also has
    // to hold the callback interfaces; the automatic one serves the other contracts.
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(InfoServiceSecurisationCompteBU(),
                                                                           kTousTypesClients, false));
    // Expands to one DeclarerProxy call per interface, in the order listed. An interface added to
    // the class needs an entry here too, or it is served without a proxy being declared for it.
    Declarer<IServiceUtilisateur, IServiceUtilisateurAsync, IServiceGroupeUtilisateurs, IServiceAffectationUtilisateur,
             IServiceModeleAffectationUtilisateur, IServiceFamilleBU, IServiceSousFamilleBU, IServiceRelationFamilleBU,
             IServicePaysBU, IServiceRegionBU, IServiceVilleBU, IServiceIdSourceIdentifiant,
             IServiceGestionDoubleAuthentification, IServicePolitiqueSecurite,
             INotifieurCSBesoinSynchroUTIBaseProduit>();
  }

 private:
  template <class... I>
  void Declarer() {
    (DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(TInfoServiceInvocableAuto::Create<I>(),
                                                                            kTousTypesClients, false)),
     ...);
  }
};

// The calls a remote service makes back on the caller's callbacks.
class TRappelsDeTest : public TImplemente<TObjetInterfacable, ICallbackStatutOperation, ICallbackReinitialisationMdpPin,
                                          ICallbackVerifierCodeReinitialisationPIN> {
 public:
  TRappelsDeTest() : TImplemente(true) {}

  void SignalerSucces() override { Appels.push_back("SignalerSucces()"); }
  // Texte supplies the parentheses as well as the quoted value, so nothing is added around it
  // here.
  void SignalerEchec(const String& AMessage) override { Appels.push_back("SignalerEchec" + Texte(AMessage)); }
  void SignalerEchecCode(int32_t ACode, const String& AMessage) override {
    Appels.push_back("SignalerEchecCode(" + std::to_string(ACode) + ", " + test::TexteArgument(AMessage) + ")");
  }
  void SetMotDePasseInitial(const TypeMotDePasseOffusque& AMdp) override {
    Appels.push_back("SetMotDePasseInitial(" + test::TexteArgument(AMdp) + ")");
  }
  void SetCodePINInitial(const TypeMotDePasseOffusque& APin) override {
    Appels.push_back("SetCodePINInitial(" + test::TexteArgument(APin) + ")");
  }
  void SurErreur(const String& AErreur) override { Appels.push_back("SurErreur" + Texte(AErreur)); }
  void SurVerificationTerminee(bool AResultat) override {
    Appels.push_back("SurVerificationTerminee(" + test::TexteArgument(AResultat) + ")");
  }

  TAppels Appels;

 private:
  static std::string Texte(const String& AValeur) { return "(" + test::TexteArgument(AValeur) + ")"; }
};

// The result every array operation of the test services answers, as the
// caller receives it.
void VerifierResultatRecu(const IPtr<IResultat>& AResultat) {
  // The answer travels as an IResultat and has to offer IErreur again on the caller's side. If it
  // does not, the ASSERT leaves this helper only, and the calling case carries on.
  IPtr<IErreur> erreur = Interroger<IErreur>(AResultat);
  ASSERT_TRUE(erreur);
  EXPECT_EQ(erreur->GetTexte(), String(test::kTexteResultatDeTest));
}

// In the recorded texts the first three fields of a GUID appear with their bytes reversed, as they
// lie in memory on a little-endian machine: 0F1E2D3C-4B5A-6978 is written 3C2D1E0F5A4B7869. The
// last eight bytes keep their order.
const TGUID kGuidFamille = QL_GUID("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
const TGUID kGuidSousFamille = QL_GUID("{11223344-5566-7788-99AA-BBCCDDEEFF00}");

TypeChaineChiffree Chiffree(std::vector<uint8_t> AOctets) {
  // Wraps bytes that count as already enciphered; nothing is enciphered here, so the recorder must
  // show exactly the bytes given.
  return TypeChaineChiffree::CreateValChiffree(std::move(AOctets));
}

class ContratsBaseUtilisateurs : public ::testing::Test {
 protected:
  void SetUp() override {
    CreerService<TServiceGestionProxies>(&Services, nullptr);
    // The list and Serveur refer to the same object, which lets a test read in Appels what came in
    // through a proxy.
    Serveur = CreerService<TServicesContratsBU>(&Services);
  }
  // Empties the service list while the fixture's members still exist, after each test, whether it
  // passed or not.
  void TearDown() override { Services.Vider(); }

  TListeProxiesServicesInvocables Services;
  IPtr<TServicesContratsBU> Serveur;
};

// The account-security contract's description holds those of its two
// callback interfaces, which travel with it.
TEST_F(ContratsBaseUtilisateurs, EachContractsDescriptionIsReceivedAsRecorded) {
  // Pairs each contract with its recorded description. A contract added to TServicesContratsBU has
  // to be added here as well, since the loop checks nothing beyond this list.
  const struct {
    TGUID IID;
    const char* Fixture;
  } contrats[] = {
      {IServiceUtilisateur::IID, "contrats/IServiceUtilisateur.bin"},
      {IServiceUtilisateurAsync::IID, "contrats/IServiceUtilisateurAsync.bin"},
      {IServiceGroupeUtilisateurs::IID, "contrats/IServiceGroupeUtilisateurs.bin"},
      {IServiceAffectationUtilisateur::IID, "contrats/IServiceAffectationUtilisateur.bin"},
      {IServiceModeleAffectationUtilisateur::IID, "contrats/IServiceModeleAffectationUtilisateur.bin"},
      {IServiceFamilleBU::IID, "contrats/IServiceFamilleBU.bin"},
      {IServiceSousFamilleBU::IID, "contrats/IServiceSousFamilleBU.bin"},
      {IServiceRelationFamilleBU::IID, "contrats/IServiceRelationFamilleBU.bin"},
      {IServicePaysBU::IID, "contrats/IServicePaysBU.bin"},
      {IServiceRegionBU::IID, "contrats/IServiceRegionBU.bin"},
      {IServiceVilleBU::IID, "contrats/IServiceVilleBU.bin"},
      {IServiceIdSourceIdentifiant::IID, "contrats/IServiceIdSourceIdentifiant.bin"},
      {IServiceGestionDoubleAuthentification::IID, "contrats/IServiceGestionDoubleAuthentification.bin"},
      {IServicePolitiqueSecurite::IID, "contrats/IServicePolitiqueSecurite.bin"},
      {IServiceSecurisationCompteBU::IID, "contrats/IServiceSecurisationCompteBU.bin"},
      {INotifieurCSBesoinSynchroUTIBaseProduit::IID, "contrats/INotifieurCSBesoinSynchroUTIBaseProduit.bin"},
  };
  for (const auto& contrat : contrats) {
    // Names the recording in failure messages, as the check is the same line for each contract.
    SCOPED_TRACE(contrat.Fixture);
    test::VerifierDescriptionContrat(Services, contrat.IID, contrat.Fixture);
  }
}

TEST_F(ContratsBaseUtilisateurs, TheUsersContractListsItsFortyEightOperationsInOrder) {
  // The order is part of what is checked: an operation inserted or moved in the interface shifts
  // the ones after it and fails here, even if no name has changed.
  const char* const attendues[] = {"Creer",
                                   "CreerEtAffecterAuGroupe",
                                   "CreerPremierSuperAdministrateur",
                                   "ModifierCivilite",
                                   "ModifierNom",
                                   "ModifierPrenom",
                                   "ModifierLogin",
                                   "EffacerMotDePasse",
                                   "AffecterMotDePasseInitial",
                                   "AffecterMotDePassePersonnalise",
                                   "GenererAutomatiquementMotDePasseTableau",
                                   "AffecterMotDePasseInitialTableau",
                                   "AffecterDefinitionMotDePasse",
                                   "GererDesactivation",
                                   "ModifierFonctions",
                                   "AjouterFonctions",
                                   "RetirerFonctions",
                                   "ModifierAdminPotentiel",
                                   "ModifierTableauAdminPotentiel",
                                   "ModifierSuperAdministrateur",
                                   "ModifierTableauSuperAdministrateur",
                                   "ModifierAdresse1",
                                   "ModifierAdresse2",
                                   "ModifierAdresse3",
                                   "ModifierAdresse4",
                                   "ModifierTableauCodePostal",
                                   "ModifierTableauVille",
                                   "ModifierTableauRegion",
                                   "ModifierTableauPays",
                                   "ModifierEmail",
                                   "ModifierIndicatifTelephonePortable",
                                   "ModifierNumeroTelephonePortable",
                                   "ModifierIndicatifTelephoneFixe",
                                   "ModifierNumeroTelephoneFixe",
                                   "ModifierIdentifiantLDAP",
                                   "ModifierIdentifiantCAS",
                                   "EffacerIdentifiantCASTableau",
                                   "ModifierIdentifiantADFS",
                                   "EffacerIdentifiantADFSTableau",
                                   "ModifierIdentifiantSAML",
                                   "EffacerIdentifiantSAMLTableau",
                                   "ForcerChangementMotPasse",
                                   "ForcerChangementMotPasseTableau",
                                   "GenererMotDePasseTelechargementCertificat",
                                   "EffacerMotDePasseTelechargementCertificat",
                                   "ModifierAutorisationAccesConsoleHebergement",
                                   "Supprimer",
                                   "SupprimerTableau"};
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceUtilisateur>();
  EXPECT_EQ(info->GuidService, QL_GUID("{962FC43B-DBEB-4C81-901F-C9CC16B65FCD}"));
  // Three places come before the listed operations, so operation i is found at 3 + i: Creer at 3
  // and SupprimerTableau at 50, for 51 in all. The count is an ASSERT so that the loop does not
  // ask for places that do not exist.
  ASSERT_EQ(info->NombreMethodes(), 3 + static_cast<int32_t>(std::size(attendues)));
  for (size_t i = 0; i < std::size(attendues); ++i)
    EXPECT_EQ(info->GetMethode(3 + static_cast<int32_t>(i))->Nom, Utf8VersString(attendues[i])) << i;
}

// One call per contract (two where a result or callback shows more) through
// the in-process connection, each reaching the service with its arguments
// intact: obfuscated values by their clear text and mode, enciphered texts
// by their bytes.
TEST_F(ContratsBaseUtilisateurs, EachContractsCallReachesTheServiceWithItsArgumentsIntact) {
  IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(0x4, &Services);
  TListeProxiesServicesInvocables proxies;
  // Fills the list with the proxies of the services reached by the connection; the cases below get
  // their interfaces from it and never call Serveur directly.
  connexion->ChargerProxies(proxies);
  // One callback object serves all the cases, which is why its record is cleared before each of
  // them.
  IPtr<TRappelsDeTest> rappels = Creer<TRappelsDeTest>();
  uint32_t numero = 0;
  // Each case holds the call to make, the text the service must have recorded and the callbacks
  // that must have come back. Values handed back through output arguments do not appear in the
  // recorded text, so the cases that care about them check them inside the call.
  const struct {
    const char* Nom;
    std::function<void()> Appel;
    std::string Attendu;
    TAppels RappelsAttendus;
  } cas[] = {
      {"users: create and assign",
       [&] {
         // The set is written as its bits: functions 0 and 3 give 1 + 8, hence "set9". The "/i"
         // after the login is its comparison mode, which has to arrive together with the text. The
         // accented first name shows that text survives the trip.
         proxies.GetService<IServiceUtilisateur>()->CreerEtAffecterAuGroupe(
             u"Mme", u"Durand", u"Éloïse", TypeFonctionsUtilisateur{FU_UtilisateurBase, FU_Enseignant},
             TypeLoginOffusque(u"E.Durand"), 3, 9, numero);
         EXPECT_EQ(numero, kNumeroCreeDeTest);
       },
       R"(CreerEtAffecterAuGroupe("Mme", "Durand", "Éloïse", set9, clear:E.Durand/i, 3, 9))",
       {}},
      {"users: postcode of an array",
       [&] {
         const uint32_t utilisateurs[] = {5, 6};
         // The enciphered value starts with a zero byte and ends with FF, so a transport that
         // stopped at a zero or treated the bytes as text would not give "enc:0029FF".
         VerifierResultatRecu(proxies.GetService<IServiceUtilisateur>()->ModifierTableauCodePostal(
             utilisateurs, Chiffree({0x00, 0x29, 0xFF}), OOT_ContinuerSiErreur));
       },
       "ModifierTableauCodePostal([5;6;], enc:0029FF, #1)",
       {}},
      {"users: certificate download password",
       [&] {
         // Starts empty and is filled through an output argument; only the user number 8 is
         // recorded on the service's side.
         TypeMotDePasseOffusque mdp;
         proxies.GetService<IServiceUtilisateur>()->GenererMotDePasseTelechargementCertificat(8, mdp);
         EXPECT_TRUE(mdp.MemeValeurQue(StringView(test::kMotDePasseDeTest)));
       },
       "GenererMotDePasseTelechargementCertificat(8)",
       {}},
      {"users, asynchronous",
       [&] {
         // The call has no result to wait for, yet the loop reads the record as soon as it
         // returns; on this connection the call must have reached the service by then.
         proxies.GetService<IServiceUtilisateurAsync>()->AffecterMotDePassePersonnalise(
             12, TypeMotDePasseOffusque(u"S3cret é"), 2);
       },
       "AffecterMotDePassePersonnalise(12, clear:S3cret é, 2)",
       {}},
      {"groups: create with an origin",
       [&] {
         // The two flags are recorded as one digit each, so {true, false} reads "allowed:10", and
         // the origin bytes 1, 2, 255 read "0102FF".
         proxies.GetService<IServiceGroupeUtilisateurs>()->CreerAvecOrigineCreation(
             GA_Consult, OCGU_CPE, u"CPE", TypeConnexionAutoriseeGenreClientMetier{true, false}, {1, 2, 255}, numero);
         EXPECT_EQ(numero, kNumeroCreeDeTest);
       },
       R"(CreerAvecOrigineCreation(#3, #2, "CPE", allowed:10, bytes:0102FF))",
       {}},
      {"groups: duplicate",
       [&] {
         const uint32_t groupes[] = {4, 5};
         std::vector<uint32_t> copies;
         // Gives two things back at once: the result object, and an array of new numbers with one
         // entry per duplicated group.
         VerifierResultatRecu(proxies.GetService<IServiceGroupeUtilisateurs>()->DupliquerTableau(
             groupes, copies, OOT_ContinuerSiErreurRetourSucces));
         EXPECT_EQ(copies, (std::vector<uint32_t>{kNumeroCreeDeTest, kNumeroCreeDeTest + 1}));
       },
       "DupliquerTableau([4;5;], #2)",
       {}},
      {"assignments",
       [&] { proxies.GetService<IServiceAffectationUtilisateur>()->AffecterUtilisateurAuGroupe(1, 2, 3, numero); },
       "AffecterUtilisateurAuGroupe(1, 2, 3)",
       {}},
      {"assignments in models",
       [&] {
         // The recorder writes the operation but not the contract, and this operation has the same
         // name as in the contract above. The different numbers 7, 8, 9 show which of the two
         // calls was received.
         proxies.GetService<IServiceModeleAffectationUtilisateur>()->AffecterUtilisateurAuGroupe(7, 8, 9, numero);
       },
       "AffecterUtilisateurAuGroupe(7, 8, 9)",
       {}},
      {"families",
       [&] {
         // Tests an array of records inside the call. The second entry, with no name and an empty
         // GUID, must still arrive as an entry of its own and not be dropped.
         const TypeNomEtGUID sousFamilles[] = {{u"Sous-famille", kGuidSousFamille}, {u"", TGUID{}}};
         proxies.GetService<IServiceFamilleBU>()->Recreer({u"Famille", kGuidFamille}, sousFamilles,
                                                          TypeGenresFamillesBU{GFBU_GroupeUtilisateurs}, numero);
       },
       R"(Recreer(("Famille" guid:3C2D1E0F5A4B78698796A5B4C3D2E1F0), [("Sous-famille" guid:4433221166558877)"
       R"(99AABBCCDDEEFF00);("" guid:00000000000000000000000000000000);], set{1;}))",
       {}},
      {"sub-families",
       [&] { proxies.GetService<IServiceSousFamilleBU>()->Recreer(u"Sous", kGuidSousFamille, 5, numero); },
       R"(Recreer("Sous", guid:443322116655887799AABBCCDDEEFF00, 5))",
       {}},
      {"family relations",
       [&] { proxies.GetService<IServiceRelationFamilleBU>()->Creer(GFBU_Utilisateur, 11, 12, numero); },
       "Creer(#0, 11, 12)",
       {}},
      {"countries",
       [&] { proxies.GetService<IServicePaysBU>()->Creer(u"France", u"française", u"FR", numero); },
       R"(Creer("France", "française", "FR"))",
       {}},
      {"regions",
       [&] {
         const uint32_t regions[] = {3};
         VerifierResultatRecu(proxies.GetService<IServiceRegionBU>()->SupprimerTableau(regions, OOT_AnnulerSiErreur));
       },
       "SupprimerTableau([3;], #0)",
       {}},
      {"cities",
       [&] { proxies.GetService<IServiceVilleBU>()->ModifierNom(4, u"Brest"); },
       R"(ModifierNom(4, "Brest"))",
       {}},
      {"identifier sources",
       [&] {
         // The login keeps its capitals, "cas-ID", even though its mode ignores case: the mode
         // affects comparisons and not the text carried.
         proxies.GetService<IServiceIdSourceIdentifiant>()->Creer(5, SI_Cas, TypeLoginOffusque(u"cas-ID"), numero);
       },
       "Creer(5, #1, clear:cas-ID/i)",
       {}},
      {"two-factor: known source",
       [&] {
         // The third value holds no bytes and must arrive as an empty one, recorded as "enc:" with
         // nothing behind it, in its own place.
         proxies.GetService<IServiceGestionDoubleAuthentification>()->ModifierSourceConnexionConnue(
             5, GSC_Navigateur, Chiffree({1}), Chiffree({2, 2}), Chiffree({}));
       },
       "ModifierSourceConnexionConnue(5, #2, enc:01, enc:0202, enc:)",
       {}},
      {"two-factor: PIN reset",
       [&] {
         const TypeMotDePasseOffusque pin =
             proxies.GetService<IServiceGestionDoubleAuthentification>()->ReInitialiserCodePIN(6, true);
         EXPECT_TRUE(pin.MemeValeurQue(StringView(test::kMotDePasseDeTest)));
         proxies.GetService<IServiceGestionDoubleAuthentification>()->AffecterCodePIN(
             6, TypeChaineChiffreeSensible::CreateValChiffree({9, 8}));
         // This case makes two calls, while the loop compares only the first one recorded. The
         // second is therefore checked here, at the back of the list; "encs" marks the sensitive
         // kind of enciphered value.
         EXPECT_EQ(Serveur->Appels.back(), "AffecterCodePIN(6, encs:0908)");
       },
       "ReInitialiserCodePIN(6, true)",
       {}},
      {"security policy",
       [&] {
         // Sets are written as sums of bits: the single generation option gives 2, and the two
         // authentication modes give 2 + 8, hence "set10". The booleans alternate with other
         // values, so two exchanged arguments would show in most places.
         proxies.GetService<IServicePolitiqueSecurite>()->CreerPolitiqueSecurite(
             GIAU_Administratif, 10, TypeOptionsGenerationMotDePasse{OGMDP_AvecAuMoinsUnChiffre}, true, 90,
             PCMPP_ForcerChangement, false, TypeModesGestionDoubleAuthentification{MGDA_Inactive, MGDA_SaisieCodePIN},
             true, false);
       },
       "CreerPolitiqueSecurite(#1, 10, set2, true, 90, #2, false, set10, true, "
       "false)",
       {}},
      {"account security: support staff's reset",
       [&] {
         // Passes the callback as an interface. The service records it simply as "callback", and
         // the proof that it works is the two calls that come back through it: the password first,
         // then the PIN.
         proxies.GetService<IServiceSecurisationCompteBU>()->ModificationMotDePassePINSurDemandeSAV(
             IPtr<ICallbackReinitialisationMdpPin>(rappels), true, false, true);
       },
       "ModificationMotDePassePINSurDemandeSAV(callback, true, false, true)",
       {"SetMotDePasseInitial(clear:Provisoire)", "SetCodePINInitial(clear:0420)"}},
      {"account security: reset code",
       [&] {
         // Both callbacks are expected, the error and then the end of the check with true, because
         // the test service makes both calls on each request; their order is compared too.
         proxies.GetService<IServiceSecurisationCompteBU>()->VerifierCodeReinitialisationPIN(
             TypeMotDePasseOffusque(u"123456"), IPtr<ICallbackVerifierCodeReinitialisationPIN>(rappels));
       },
       "VerifierCodeReinitialisationPIN(clear:123456, callback)",
       {R"(SurErreur("code échu"))", "SurVerificationTerminee(true)"}},
      {"account security: the user's choices",
       [&] {
         // Fills the record field by field, so that a field lost or exchanged in transit shows.
         // The setters run in another order than the recorded text, which gives login, name,
         // strategy, PIN, label, flag and token.
         TypeInfosSecurisationCompte infos =
             TypeInfosSecurisationCompte::CreatePourAffectationCodePin(TypeMotDePasseOffusque(u"4321"));
         infos.AffecterLogin(TypeLoginOffusque(u"A.Martin"));
         infos.AffecterNom(u"Ana");
         infos.AffecterStrategieChoisie(MGDA_SaisieCodePIN);
         infos.AffecterLibelleSaisi(TypeMotDePasseOffusque(u"Mon PC"));
         infos.FAvecEnregistrementSource = true;
         infos.AffecterJetonReconnexionDoubleAuth(TypeMotDePasseOffusque(u"{jeton}"));
         proxies.GetService<IServiceSecurisationCompteBU>()->EnregistrerChoixUtilisateur(
             IPtr<ICallbackStatutOperation>(rappels), infos);
       },
       R"(EnregistrerChoixUtilisateur(callback, infos(clear:A.Martin/i "Ana" #3 clear:4321 clear:Mon PC true )"
       R"(clear:{jeton})))",
       {R"(SignalerEchecCode(7, "rappel"))"}},
      {"account security: rename a source",
       [&] {
         // The operation reaches the service with its arguments, and the answer comes only through
         // the callback, as code 7 with its message.
         proxies.GetService<IServiceSecurisationCompteBU>()->RenommerSourceConnexionConnue(
             IPtr<ICallbackStatutOperation>(rappels), GSC_ApplicationMobile, Chiffree({7}), Chiffree({8}));
       },
       "RenommerSourceConnexionConnue(callback, #1, enc:07, enc:08)",
       {R"(SignalerEchecCode(7, "rappel"))"}},
      {"resynchronisation notifier",
       [&] { proxies.GetService<INotifieurCSBesoinSynchroUTIBaseProduit>()->SurBesoinSynchroSousFamille(); },
       "SurBesoinSynchroSousFamille()",
       {}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Both records are cleared before each case: the loop compares the first recorded call, which
    // would otherwise remain that of the first case.
    Serveur->Appels.clear();
    rappels->Appels.clear();
    // An exception fails its own case and the loop goes on, so one broken contract does not hide
    // the state of the others.
    try {
      c.Appel();
    } catch (const std::exception& E) {
      ADD_FAILURE() << E.what();
      continue;
    }
    // Protects front() below, which must not be called on an empty list; if no call arrived, the
    // whole test stops here.
    ASSERT_FALSE(Serveur->Appels.empty());
    EXPECT_EQ(Serveur->Appels.front(), c.Attendu);
    // Compares the complete list, so a case that expects none also fails when an unexpected
    // callback comes in.
    EXPECT_EQ(rappels->Appels, c.RappelsAttendus);
  }
  // Releases the proxies while the connection and the services behind them are still there.
  proxies.Vider();
}

}  // namespace
}  // namespace ql::test_ContratsBaseUtilisateurs
