/*
 * Provides the two ends of a user base used across an interlocutor link: a server side with a base
 * on a file, and a caller that connects by socket and works on its own copy. The caller waits for
 * the image of the server's interlocutor, builds the copy, then gives the image the copy's
 * serialisation context before loading the proxies. To follow modifications, it installs their
 * handling on the copy and asks the server, through a small service, to become a target of its
 * commands. Both sides undo these links in a set order when destroyed, because the base, the
 * interlocutor and the proxies refer to one another.
 */
#include "tests/controller/servicesuti/DeuxProcessusBaseUTIDeTest.h"

#include "bench/BaseUTIClesFixes.h"
#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/transport/ConnecteurServiceCommunication.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "controller/baseutilisateurs/notifications/DeclarationNotificationsBaseUTI.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "data/fichiers/CreationNetBase.h"
#include "data/netbase/GestionNotificationsCommandesModifications.h"
#include "data/transactions/NotifiantCommandesModificationsNotificationsCS.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/SessionsDistantesDeTest.h"
#include "tests/data/transactions/NetBaseTransDeTest.h"

namespace ql::test {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceCiblesBaseUTIDeTest)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceCiblesBaseUTIDeTest)

TExtremiteBaseUTIDeTest::TExtremiteBaseUTIDeTest(IPtr<IPointDAttacheCanauxCommunication> APoint, uint32_t ARoles)
    : TExtremiteInterlocuteur(std::move(APoint), ARoles, AttenteProcessusInterlocuteurs(), kCleCanalBaseUTIDeTest) {}

// Builds the connector here instead of passing the attachment point on, because the client type
// has to reach the factory of invokers.
TExtremiteBaseUTIDeTest::TExtremiteBaseUTIDeTest(IPtr<IPointDAttacheCanauxCommunication> APoint, uint32_t ARoles,
                                                 uint32_t ATypeClient, IPtr<IRefJsonObject> ADescription)
    : TExtremiteInterlocuteur(
          Creer<TConnecteurPointDAttache>(
              std::move(APoint), AttenteProcessusInterlocuteurs(),
              Creer<TFabriqueInvocateursInterlocuteurs>(ATypeClient, AttenteProcessusInterlocuteurs(), nullptr),
              kVersionPaquetIntermediaire),
          ARoles, kCleCanalBaseUTIDeTest, std::move(ADescription)) {}

// The base is created on its file before the interlocutor is attached, and the user table is
// looked up once and kept for the creation methods.
TBaseUTISurFichierDeTest::TBaseUTISurFichierDeTest(const IPtr<IGestionSessionsUtilisateurs>& ASessions,
                                                   const IPtr<IInterlocuteur>& AInterlocuteur) {
  Base = Creer<bench::TInstanciateurBaseUTIClesFixes>(ASessions)->Instancier();
  CreerNetBaseNeuve(*Base, bench::FichierProfilsDe(*Base), Fichier.Nom, {}, nullptr, nullptr, false);
  Base->SetInterlocuteur(AInterlocuteur);
  Utilisateurs = Base->GetBaseUTI()->GetTable<TXiUtilisateur>();
}

TBaseUTISurFichierDeTest::~TBaseUTISurFichierDeTest() {
  // No transaction may stay current while the base is taken apart.
  Base->SetTransactionCourante(nullptr);
  // The proxies declared on the interlocutor hold it through their invokers.
  if (TGestionnaireInvocateursMultiplesCS* notifications = Base->GetBaseUTI()->GetGestionnaireInvocateursMultiples())
    if (FNotificationsDeclarees) notifications->ViderListeProxies();
  // Comes after the proxies are emptied, and cuts the base's own link to the interlocutor.
  Base->SetInterlocuteur(nullptr);
}

uint32_t TBaseUTISurFichierDeTest::CreerUtilisateur(uint32_t AIdent, const TypeUtilisateur& AArticle) {
  const IPtr<ITransactionBase> transaction = Base->DemarrerTransaction(false);
  // The next record takes the identifier after the counter: for AIdent 42 the counter is set to
  // 41. AIdent must be at least 1, since 0 would wrap round to the largest value.
  Utilisateurs->SetCompteurIdent(AIdent - 1);
  const uint32_t numero = Utilisateurs->CreerArticle(AArticle);
  transaction->Commit();
  // This is the record's number in the table, not the identifier that was asked for.
  return numero;
}

// Each user is created in a transaction of its own and named after its identifier: 7 gives "u7".
void TBaseUTISurFichierDeTest::CreerUtilisateurs(const std::vector<uint32_t>& AIdents) {
  for (const uint32_t ident : AIdents)
    static_cast<void>(
        CreerUtilisateur(ident, TBaseUtilisateursDeTest::UtilisateurNomme(Utf8VersString("u" + std::to_string(ident)))));
}

void TBaseUTISurFichierDeTest::CreerPolitiqueAdministrative(int32_t ATailleMin,
                                                            TypeModesGestionDoubleAuthentification AModes) {
  const IPtr<ITransactionBase> transaction = Base->DemarrerTransaction(false);
  TXiPolitiqueSecurite& politiques = *Base->GetBaseUTI()->GetTable<TXiPolitiqueSecurite>();
  TypePolitiqueSecurite politique;
  politiques.PreparerNouvelArticle(&politique);
  politique.GenreIndividuAuthentifiable = GIAU_Administratif;
  politique.TailleMinMotDePasse = ATailleMin;
  // An empty set of modes means that the caller has no preference: the value left by the
  // preparation of the record is kept.
  if (!AModes.EstVide()) politique.ModesDoubleAuthentification = AModes;
  static_cast<void>(politiques.CreerArticle(politique));
  transaction->Commit();
}

void TBaseUTISurFichierDeTest::DeclarerNotifications() {
  DeclarerProxiesNotificationsBaseUTI(*Base->GetBaseUTI(), *Base);
  // Tells the destructor that there are proxies to empty before the interlocutor is detached.
  FNotificationsDeclarees = true;
}

void TBaseUTISurFichierDeTest::DiffuserCommandesEtNotifications() {
  // The logging of commands is installed before the notifications are declared, with a notifier
  // that sends commands and notifications alike.
  InstallerJournalisationCommandes(*Base, Creer<tests::TEcrivainTrans>(),
                                   Creer<TInstanciateurNotifiantCommandesModificationsNotificationsCS>());
  DeclarerNotifications();
}

IPtr<ISessionUtilisateur> SessionClientDeTest(TGestionSessionsUtilisateurs& ASessions, uint32_t AIdent,
                                              TypeGenreApplicationQuorlane AGenre, const TGUID& AIdInterlocuteur) {
  TypeCreationSessionClientExecutable creation;
  creation.Produit = PQL_KX;
  creation.GenreApplication = AGenre;
  creation.Version = TypeVersion::Create({18, 0, 2, 5});
  creation.NomPoste = u"console";
  creation.IdInterlocuteur = AIdInterlocuteur;
  // The creation record holds a signed identifier, so AIdent must fit in 32 signed bits.
  creation.Acces.IdentUtilisateur = static_cast<int32_t>(AIdent);
  return ASessions.CreerSessionClientExecutable(creation);
}

void TServiceCiblesBaseUTIDeTest::DevenirCible() {
  // The target is whoever the interlocutor reports as the caller, so this makes sense only during
  // a call that came through it.
  FBase.AjouterCibleCommandes(FBase.GetInterlocuteur()->GetIdAppelant());
}

void TServiceCiblesBaseUTIDeTest::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Create<IServiceCiblesBaseUTIDeTest>(), kTousTypesClients, false));
}

// A client type of 0 stands for the controller's type. When the connection fails, the constructor
// returns early with Connecte false, no image and no copy, so a test must check Connecte before
// using them.
TAppelantBaseUTIDeTest::TAppelantBaseUTIDeTest(const std::string& AAdresse, const TGUID& AIdServeur,
                                               uint32_t ATypeClient, IPtr<IRefJsonObject> ADescription)
    : Sessions(CreerGestionSessionsAdminServeurDeTest()),
      Extremite(Creer<TPointDAttacheClientSocket>(*platform::AdresseSocketDepuisTexte(platform::kFamilleIPv4, AAdresse)),
                0x8, ATypeClient == 0 ? kTypeClientControleur : ATypeClient, std::move(ADescription)) {
  Extremite.Interlocuteur->ActiverConnecteur(true);
  // Waits for two things, the exchange recorded in Chiffres and the server's image, since either
  // one alone is not enough to go on.
  Connecte = Extremite.Pomper([&] { return !Extremite.Chiffres.empty() && Extremite.Image(AIdServeur); }, 60);
  if (!Connecte) return;
  Image = Extremite.Image(AIdServeur);
  // The copy comes first because the image borrows the serialisation context of the copy's base;
  // the proxies are loaded once that context is in place.
  Copie.emplace(Sessions, Image);
  Image->SetContexteSerialisation(Copie->Base->GetContexteSerialisation());
  InterlocuteurRouteur(Image).ChargerProxies(nullptr);
}

TAppelantBaseUTIDeTest::~TAppelantBaseUTIDeTest() {
  Extremite.Interlocuteur->SetGestionDonneesAnnexes(nullptr);
  // The context belongs to the copy's base, so the image gives it up before the copy is destroyed.
  // The test on Image covers a connection that never succeeded.
  if (Image) Image->SetContexteSerialisation(nullptr);
  Copie.reset();
  // The image is released before the endpoint it came from is stopped.
  Image = nullptr;
  Extremite.Arreter();
  Sessions->Vider();
}

void TAppelantBaseUTIDeTest::SuivreCommandes() {
  // Installed before the server is asked to send anything, so the first command finds the copy
  // ready. It needs the copy, hence a successful connection. If the service is not found, the
  // caller does not become a target.
  TGestionNotificationsCommandesModifications::Installer(*Copie->Base);
  if (const IPtr<IServiceCiblesBaseUTIDeTest> cibles = Service<IServiceCiblesBaseUTIDeTest>()) cibles->DevenirCible();
}

void TAppelantBaseUTIDeTest::OuvrirSessions(const std::vector<TGUID>& ASessions, bool AActiverPremiere) {
  for (const TGUID& session : ASessions) Sessions->CreerSessionApi(session, 0, 1, {});
  // Only the first session is activated, and only on request; the empty list is tested because
  // front() is not defined on it.
  if (AActiverPremiere && !ASessions.empty()) Activer(ASessions.front());
}

}  // namespace ql::test
