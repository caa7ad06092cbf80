// The secondary-server service on a real user base: creation, the values
// stored as given, the public URL, the refusals while a secondary server
// runs, the rights asked of the caller and the tables its numbers travel as.
#include "controller/servicesuti/serveurs/ServiceServeurSecondaire.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/logins/DroitsAdministratifsUTI.h"
#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/logins/QuiUTI.h"
#include "data/resultats/SerialisateursNumerosArticles.h"
#include "framework/internet/ExceptionWinhttp.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/servicesuti/groupes/AffectationsDeTest.h"

namespace ql::test_ServiceServeurSecondaire {
namespace {

// Neither administrator of the last session test carries FU_SuperAdministrateur, so whatever those
// users may do there comes from the groups they are assigned to.
const TypeFonctionsUtilisateur kPotentiel{FU_UtilisateurBase, FU_AdminBasePotentiel};
// It adds one flag to kPotentiel. The user created with it is put in no group, so the flag alone
// has to open the data server to him.
const TypeFonctionsUtilisateur kSuperAdministrateur{FU_UtilisateurBase, FU_AdminBasePotentiel, FU_SuperAdministrateur};
// The three texts are compared whole with what MessageLeve returns, so a change of wording, accent
// or spacing in the service has to be made here too.
const char16_t kDroitsInsuffisants[] = u"Droits insuffisants";
const char16_t kAssociationNonArretee[] =
    u"Impoosible de supprimer l'association au poste hôte si la publication n'est pas arrêtée";
const char16_t kPublicationUtilisee[] = u"Suppression impossible : cette publication est utilisée.";

// Every field of a record, to compare two of them.
auto Champs(const TypeServeurSecondaire& S) {
  // make_tuple copies the fields, so the result stays valid when S is a temporary such as the one
  // Lire returns. A field added to the record must be added here as well, or the "nothing else
  // changed" checks stop seeing it.
  return std::make_tuple(S.Ident, S.GUID, S.NomPublie, S.Genre, S.NumeroServeurDonnees, S.ParametresPublication,
                         S.Etat, S.UtilisePar, S.Synchronise);
}

// One operation of the service on a secondary server (ANumero) of a data
// server (AServeur).
struct TOperation {
  const char* Nom;
  // Both numbers are passed each time so that one loop can run the whole list: the creations use
  // AServeur and ignore ANumero, the other operations do the reverse.
  std::function<void(IServiceServeurSecondaire&, uint32_t ANumero, uint32_t AServeur)> Appeler;
};

// Built once, at the first call, then shared by reference between the tests. The tests pick
// entries out by name (the prefix "Creer", the exact "SupprimerTableau"), so renaming an entry
// changes which checks it goes through. A new method of the service has to be added here to be
// covered by the missing-article and rights tests.
const std::vector<TOperation>& Operations() {
  static const std::vector<TOperation> operations{
      {"Creer",
       [](IServiceServeurSecondaire& S, uint32_t, uint32_t AServeur) {
         // The number created is dropped: the loops judge a creation by the message it raises and
         // by the numbers left in the table.
         uint32_t n = 0;
         S.Creer(AServeur, GSS_ServeurHttp, u"Autre", u"autre", n);
       }},
      {"CreerAvecGUID",
       [](IServiceServeurSecondaire& S, uint32_t, uint32_t AServeur) {
         uint32_t n = 0;
         S.CreerAvecGUID(AServeur, u"{GUID-DONNE}", GSS_Relais, u"Autre", u"autre", n);
       }},
      {"ModifierNomPublie", [](auto& S, uint32_t N, uint32_t) { S.ModifierNomPublie(N, u"Nom"); }},
      {"ModifierAdresseIpEcouteDonnees",
       [](auto& S, uint32_t N, uint32_t) { S.ModifierAdresseIpEcouteDonnees(N, u"10.0.0.9"); }},
      {"ModifierPortTcpEcouteDonnees", [](auto& S, uint32_t N, uint32_t) { S.ModifierPortTcpEcouteDonnees(N, 81); }},
      {"ModifierAdresseIpEcouteAdminDonnees",
       [](auto& S, uint32_t N, uint32_t) { S.ModifierAdresseIpEcouteAdminDonnees(N, u"10.0.0.9"); }},
      {"ModifierPortTcpEcouteAdminDonnees",
       [](auto& S, uint32_t N, uint32_t) { S.ModifierPortTcpEcouteAdminDonnees(N, 82); }},
      {"ModifierChiffre", [](auto& S, uint32_t N, uint32_t) { S.ModifierChiffre(N, true); }},
      {"ModifierRacine", [](auto& S, uint32_t N, uint32_t) { S.ModifierRacine(N, u"r"); }},
      {"ModifierAdressesIpLocalesDonnees",
       [](auto& S, uint32_t N, uint32_t) { S.ModifierAdressesIpLocalesDonnees(N, {u"10.0.0.9"}); }},
      {"ModifierNomMachineLocaleDonnees",
       [](auto& S, uint32_t N, uint32_t) { S.ModifierNomMachineLocaleDonnees(N, u"poste"); }},
      {"ModifierUrlPubliqueDonnees",
       [](auto& S, uint32_t N, uint32_t) { S.ModifierUrlPubliqueDonnees(N, u"http://public.exemple.fr/"); }},
      {"ModifierPortTcpPublicDonnees", [](auto& S, uint32_t N, uint32_t) { S.ModifierPortTcpPublicDonnees(N, 83); }},
      {"SupprimerAssociationPosteHote", [](auto& S, uint32_t N, uint32_t) { S.SupprimerAssociationPosteHote(N); }},
      {"Supprimer", [](auto& S, uint32_t N, uint32_t) { S.Supprimer(N); }},
      {"SupprimerTableau", [](auto& S, uint32_t N, uint32_t) { S.SupprimerTableau({N}); }},
  };
  return operations;
}

// Two data servers and a secondary server of the first, under the
// application's right.
class ServiceServeurSecondaire : public ::testing::Test {
 protected:
  // The session has to be opened before the first creation, which the service would otherwise
  // refuse for lack of rights. The members below are already built when this body runs.
  ServiceServeurSecondaire() {
    Banc.OuvrirSession(Creer<TDroitGestionServeurApplication>());
    Secondaire = CreerSecondaire();
  }

  // Reads and writes through the table go round the service, so they ask no right of the current
  // session. That lets a test look at the records after taking the session away.
  TXiServeurSecondaire& Table() const { return *Banc.Base->GetTable<TXiServeurSecondaire>(); }
  // Returned by value: a record kept in a variable such as "avant" is a snapshot that later
  // changes of the table do not touch.
  TypeServeurSecondaire Lire(uint32_t ANumero) const { return Table().GetArticle(ANumero); }
  // Goes through the service and always under the first data server, so it needs a session whose
  // right covers that server.
  uint32_t CreerSecondaire(const String& ANomPublie = u"Web", const String& ARacine = u"web",
                           TypeGenreServeurSecondaire AGenre = GSS_ServeurHttp) {
    uint32_t numero = 0;
    Service->Creer(Serveur, AGenre, ANomPublie, ARacine, numero);
    return numero;
  }
  // The state a running secondary-server process would have given it.
  void DonnerEtat(uint32_t ANumero, TypeEtatServeur AEtat) {
    // The whole record is read, one field changed and the whole written back, so UtilisePar keeps
    // its value. The refusals tested with it therefore depend on the state alone.
    TypeServeurSecondaire serveur = Lire(ANumero);
    serveur.Etat = AEtat;
    Table().ModifierArticle(ANumero, serveur);
  }

  // Declared first because the initialisers of the service and of the two data servers use it:
  // members are built in declaration order and destroyed in the reverse one.
  test::TBancAffectations Banc;
  IPtr<TServiceServeurSecondaire> Service =
      CreerService<TServiceServeurSecondaire>(&Banc.Liste, Banc.Base, Banc.NetBase.Get());
  uint32_t Serveur = Banc.CreerServeurDonnees(u"{SERVEUR-1}");
  // Holds no secondary server at the start. It serves as the server the neighbour administers, and
  // as the base of a number (plus 100) that no data server has.
  uint32_t AutreServeur = Banc.CreerServeurDonnees(u"{SERVEUR-2}");
  uint32_t Secondaire = 0;
};

// The name and the root are given with blanks around them and must come back with them, which
// shows that a creation trims nothing.
TEST_F(ServiceServeurSecondaire, CreationListensOnPort80UnencryptedUnderTheGivenRootAndStopped) {
  const uint32_t numero = CreerSecondaire(u" Services ", u" ws/kx ", GSS_ServeurServiceWeb);
  ASSERT_NE(numero, 0u);
  const TypeServeurSecondaire serveur = Lire(numero);
  EXPECT_EQ(serveur.NumeroServeurDonnees, Serveur);
  EXPECT_EQ(serveur.Genre, GSS_ServeurServiceWeb);
  EXPECT_EQ(serveur.NomPublie, u" Services ");
  EXPECT_EQ(serveur.Etat, ES_Arrete);
  EXPECT_TRUE(serveur.UtilisePar.EstNul());
  // Starts from the default parameters and sets just the three values a creation gives. Since the
  // whole structure is compared, a creation that filled in another parameter, such as a public
  // address, would fail here.
  TypeParametresPublication attendus;
  attendus.PortTcpEcoute = 80;
  attendus.Chiffre = false;
  attendus.Racine = u" ws/kx ";
  EXPECT_EQ(serveur.ParametresPublication, attendus);

  // A drawn GUID is a GUID's text, another one each time.
  EXPECT_FALSE(TGUID::DepuisTexte(serveur.GUID).EstNul());
  // Parsing the text and writing it again gives the same characters, so the drawn GUID is stored
  // in the very form EnTexte produces.
  EXPECT_EQ(TGUID::DepuisTexte(serveur.GUID).EnTexte(), serveur.GUID);
  EXPECT_NE(Lire(Secondaire).GUID, serveur.GUID);
}

TEST_F(ServiceServeurSecondaire, AGivenGuidIsKeptAsGivenAndAnEmptyOneIsDrawn) {
  uint32_t donne = 0;
  // The text has no GUID's shape and has blanks at both ends: it is neither parsed nor trimmed.
  // The kind is a relay, and port 80 is still expected, so the port does not depend on the kind.
  Service->CreerAvecGUID(Serveur, u" guid libre ", GSS_Relais, u"Relais", u"", donne);
  EXPECT_EQ(Lire(donne).GUID, u" guid libre ");
  EXPECT_EQ(Lire(donne).Genre, GSS_Relais);
  EXPECT_EQ(Lire(donne).ParametresPublication.PortTcpEcoute, 80);

  uint32_t tire = 0;
  Service->CreerAvecGUID(Serveur, u"", GSS_ClientEchangeData, u"Echange", u"", tire);
  EXPECT_FALSE(TGUID::DepuisTexte(Lire(tire).GUID).EstNul());

  // A GUID already held, or a data server that does not exist: nothing is
  // created.
  const size_t avant = Table().GetIndexCreation().GetNumeros().size();
  uint32_t refuse = 0;
  // The kind and the name differ from those of the record holding this GUID, so the GUID alone
  // makes the duplicate. The second refusal gives a free GUID's worth of room and fails on the
  // data server instead.
  EXPECT_THROW(Service->CreerAvecGUID(Serveur, u" guid libre ", GSS_ServeurHttp, u"Autre", u"", refuse), Exception);
  EXPECT_THROW(Service->Creer(AutreServeur + 100, GSS_ServeurHttp, u"Autre", u"", refuse), Exception);
  EXPECT_EQ(Table().GetIndexCreation().GetNumeros().size(), avant);
}

TEST_F(ServiceServeurSecondaire, EachChangeStoresItsValueAsGiven) {
  struct TCas {
    // Changer calls the service while Attendu makes the same change by hand on a copy of the
    // record. Comparing the two whole records shows both that the value arrived unaltered and that
    // no other field moved.
    const char* Nom;
    std::function<void(uint32_t)> Changer;
    std::function<void(TypeServeurSecondaire&)> Attendu;
  };
  const std::vector<String> adresses{u" 10.0.0.1 ", u"fe80::1"};
  // The public URL has no case here because it is normalised before being stored; it has its own
  // test. 65535 is the highest TCP port, and must not be cut or refused.
  const std::vector<TCas> cas{
      {"NomPublie", [&](uint32_t N) { Service->ModifierNomPublie(N, u"  Publié  "); },
       [](auto& S) { S.NomPublie = u"  Publié  "; }},
      {"AdresseIPEcoute", [&](uint32_t N) { Service->ModifierAdresseIpEcouteDonnees(N, u" 192.168.1.5 \t"); },
       [](auto& S) { S.ParametresPublication.AdresseIPEcoute = u" 192.168.1.5 \t"; }},
      {"PortTcpEcoute", [&](uint32_t N) { Service->ModifierPortTcpEcouteDonnees(N, 65535); },
       [](auto& S) { S.ParametresPublication.PortTcpEcoute = 65535; }},
      {"AdresseIPEcouteAdmin", [&](uint32_t N) { Service->ModifierAdresseIpEcouteAdminDonnees(N, u" 0.0.0.0 "); },
       [](auto& S) { S.ParametresPublication.AdresseIPEcouteAdmin = u" 0.0.0.0 "; }},
      {"PortTcpAdmin", [&](uint32_t N) { Service->ModifierPortTcpEcouteAdminDonnees(N, 8081); },
       [](auto& S) { S.ParametresPublication.PortTcpAdmin = 8081; }},
      {"Chiffre", [&](uint32_t N) { Service->ModifierChiffre(N, true); },
       [](auto& S) { S.ParametresPublication.Chiffre = true; }},
      {"Racine", [&](uint32_t N) { Service->ModifierRacine(N, u" /kx/ "); },
       [](auto& S) { S.ParametresPublication.Racine = u" /kx/ "; }},
      {"AdressesIPLocale", [&](uint32_t N) { Service->ModifierAdressesIpLocalesDonnees(N, adresses); },
       [&](auto& S) { S.ParametresPublication.AdressesIPLocale = adresses; }},
      {"NomMachineLocal", [&](uint32_t N) { Service->ModifierNomMachineLocaleDonnees(N, u" Poste-1 "); },
       [](auto& S) { S.ParametresPublication.NomMachineLocal = u" Poste-1 "; }},
      {"PortTcpPublic", [&](uint32_t N) { Service->ModifierPortTcpPublicDonnees(N, 443); },
       [](auto& S) { S.ParametresPublication.PortTcpPublic = 443; }},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Read again at each turn, before the change, because the cases add up on one record. When the
    // listening port is changed, for instance, the expected record already holds the new published
    // name and the new listening address.
    TypeServeurSecondaire attendu = Lire(Secondaire);
    c.Attendu(attendu);
    c.Changer(Secondaire);
    EXPECT_EQ(Champs(Lire(Secondaire)), Champs(attendu));
  }
}

TEST_F(ServiceServeurSecondaire, APublicUrlIsNormalisedAndLeftEmptyWhenTheLocalAddressGivesIt) {
  Service->ModifierNomMachineLocaleDonnees(Secondaire, u"Poste-1");
  Service->ModifierChiffre(Secondaire, true);
  Service->ModifierPortTcpEcouteDonnees(Secondaire, 8443);
  Service->ModifierRacine(Secondaire, u"kx");
  struct TCas {
    const char16_t* Url;
    const char16_t* Stockee;
  };
  // In the second case the blanks go, the host becomes poste-1 and a "/" is added, which gives the
  // local address, so nothing is stored. In the third the host still differs after the same
  // treatment, so the normalised text is stored. The comparison comes after normalisation; made
  // before it, the second case would be stored.
  const TCas cas[] = {
      {u"https://poste-1:8443/kx/", u""},
      // Typed with an upper-case host and without the final "/".
      {u"  https://POSTE-1:8443/kx  ", u""},
      {u"https://Public.Exemple.FR:8443/kx", u"https://public.exemple.fr:8443/kx/"},
      // Another port or scheme is another address.
      {u"http://poste-1:8443/kx/", u"http://poste-1:8443/kx/"},
      {u"", u""},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Url));
    // Another address is put in first, so that an expected empty value proves the field was
    // cleared and not merely left empty by the previous case.
    Service->ModifierUrlPubliqueDonnees(Secondaire, u"https://ancienne.exemple.fr/");
    Service->ModifierUrlPubliqueDonnees(Secondaire, c.Url);
    EXPECT_EQ(Lire(Secondaire).ParametresPublication.AdressePublique, c.Stockee);
  }

  // A text that is not a URL changes nothing.
  Service->ModifierUrlPubliqueDonnees(Secondaire, u"https://ancienne.exemple.fr/");
  const TypeServeurSecondaire avant = Lire(Secondaire);
  // The exception comes from reading the URL, and the comparison below shows that it leaves the
  // record, former address included, as it was.
  EXPECT_THROW(Service->ModifierUrlPubliqueDonnees(Secondaire, u"pas une adresse"), EExceptionWinhttp);
  EXPECT_EQ(Champs(Lire(Secondaire)), Champs(avant));
}

TEST_F(ServiceServeurSecondaire, TheHostStationIsLeftOnlyWhileStopped) {
  // Both fields are filled first, since the checks at the end look for them empty and would
  // otherwise prove nothing.
  Service->ModifierAdressesIpLocalesDonnees(Secondaire, {u"10.0.0.1"});
  Service->ModifierNomMachineLocaleDonnees(Secondaire, u"Poste-1");
  for (const TypeEtatServeur etat : {ES_Lance, ES_EnService}) {
    SCOPED_TRACE(static_cast<int>(etat));
    DonnerEtat(Secondaire, etat);
    const TypeServeurSecondaire avant = Lire(Secondaire);
    // Launched and in service are refused alike, and the whole record is compared afterwards so
    // that a refusal cannot have cleared one of the two fields on its way.
    EXPECT_EQ(MessageLeve([&] { Service->SupprimerAssociationPosteHote(Secondaire); }), kAssociationNonArretee);
    EXPECT_EQ(Champs(Lire(Secondaire)), Champs(avant));
  }
  DonnerEtat(Secondaire, ES_Arrete);
  Service->SupprimerAssociationPosteHote(Secondaire);
  EXPECT_TRUE(Lire(Secondaire).ParametresPublication.AdressesIPLocale.empty());
  EXPECT_TRUE(Lire(Secondaire).ParametresPublication.NomMachineLocal.empty());
  // Leaving the station clears the addresses and the machine name but not the way the server
  // listens: the port given at creation is still there.
  EXPECT_EQ(Lire(Secondaire).ParametresPublication.PortTcpEcoute, 80);
}

TEST_F(ServiceServeurSecondaire, ARunningSecondaryServerIsNotDeleted) {
  for (const TypeEtatServeur etat : {ES_Lance, ES_EnService}) {
    SCOPED_TRACE(static_cast<int>(etat));
    DonnerEtat(Secondaire, etat);
    // The same states block a deletion as block leaving the host station, but each operation has
    // its own message.
    EXPECT_EQ(MessageLeve([&] { Service->Supprimer(Secondaire); }), kPublicationUtilisee);
    EXPECT_TRUE(Table().ArticleExiste(Secondaire));
  }
  DonnerEtat(Secondaire, ES_Arrete);
  Service->Supprimer(Secondaire);
  EXPECT_FALSE(Table().ArticleExiste(Secondaire));
}

TEST_F(ServiceServeurSecondaire, AnArrayDeletionDeletesTheStoppedOnesAndRaisesNothing) {
  const uint32_t lance = CreerSecondaire(u"Lancé");
  DonnerEtat(lance, ES_Lance);
  const uint32_t autre = CreerSecondaire(u"Arrêté");
  // The two numbers that fail, one running and one unknown, stand before others that must still
  // go. An array deletion that stopped at its first failure would leave Secondaire or autre in the
  // table.
  Service->SupprimerTableau({lance, Secondaire, 9999, autre});
  EXPECT_TRUE(Table().ArticleExiste(lance));
  EXPECT_FALSE(Table().ArticleExiste(Secondaire));
  EXPECT_FALSE(Table().ArticleExiste(autre));
}

TEST_F(ServiceServeurSecondaire, AnUnknownSecondaryServerIsAMissingArticle) {
  const uint32_t absent = 9999;
  for (const TOperation& operation : Operations()) {
    const std::string_view nom = operation.Nom;
    // The creations take no secondary server's number, and the array deletion keeps its failures
    // to itself, so neither can raise the missing article.
    if (nom.starts_with("Creer") || nom == "SupprimerTableau") continue;
    SCOPED_TRACE(operation.Nom);
    EXPECT_THROW(operation.Appeler(*Service, absent, Serveur), EExceptionArticleInexistant);
  }
}

TEST_F(ServiceServeurSecondaire, EveryOperationNeedsTheRightOfTheDataServers) {
  // Two ways of having no right: first no session at all, then a session opened without a right.
  // Both must end in the same message.
  for (const bool session : {false, true}) {
    SCOPED_TRACE(session);
    if (session)
      Banc.OuvrirSession(nullptr);
    else
      Banc.Accesseur->Session = nullptr;
    for (const TOperation& operation : Operations()) {
      SCOPED_TRACE(operation.Nom);
      // The array deletion is not left out here: without any right it is refused as a whole, and
      // its silence covers only the failures of single numbers.
      EXPECT_EQ(MessageLeve([&] { operation.Appeler(*Service, Secondaire, Serveur); }), kDroitsInsuffisants);
    }
  }
  // A single number left shows that no creation went through and no deletion either, beyond the
  // message each gave.
  EXPECT_EQ(Table().GetIndexCreation().GetNumeros(), std::vector<uint32_t>{Secondaire});
  EXPECT_EQ(Lire(Secondaire).NomPublie, u"Web");
}

// A user's own session: he may change a secondary server only when he
// administers its data server, and attach one only to such a data server.
TEST_F(ServiceServeurSecondaire, OnlyAnAdministratorOfTheDataServerChangesItsSecondaryServers) {
  // The groups differ by their level of access. Being in an administration group counts for the
  // data server named in the assignment, not for the others, which the neighbour's two assignments
  // bring out.
  const uint32_t admin = Banc.CreerGroupe(u"Administration", GA_Admin);
  const uint32_t modif = Banc.CreerGroupe(u"Modification", GA_Modif);
  const uint32_t gerant = Banc.CreerUtilisateur(u"Gérant", kPotentiel);
  const uint32_t voisin = Banc.CreerUtilisateur(u"Voisin", kPotentiel);
  const uint32_t super = Banc.CreerUtilisateur(u"Super", kSuperAdministrateur);
  uint32_t numero = 0;
  Banc.Affectations->AffecterUtilisateurAuGroupe(Serveur, gerant, admin, numero);
  // The neighbour administers the other data server and only edits this one.
  Banc.Affectations->AffecterUtilisateurAuGroupe(AutreServeur, voisin, admin, numero);
  Banc.Affectations->AffecterUtilisateurAuGroupe(Serveur, voisin, modif, numero);
  const IPtr<IGestionBaseUtilisateurs> gestion = Creer<TGestionBaseUtilisateursDeTest>(Banc.Base);
  // The right opened below receives a bare pointer to its TQuiUTI, so these objects must outlive
  // the session. Holding them by unique_ptr keeps their addresses fixed when the vector grows.
  std::vector<std::unique_ptr<TQuiUTI>> quis;
  const auto ouvrir = [&](uint32_t AUtilisateur) {
    // TQuiUTI is given the user's identity, not his number in the table, hence the conversion
    // through GetIdent.
    quis.push_back(std::make_unique<TQuiUTI>(
        gestion, static_cast<int32_t>(Banc.Base->GetTable<TXiUtilisateur>()->GetIdent(AUtilisateur))));
    Banc.OuvrirSession(Creer<TDroitGestionServeurAdministratifKX>(gestion, quis.back().get()));
  };

  ouvrir(voisin);
  const TypeServeurSecondaire avant = Lire(Secondaire);
  for (const TOperation& operation : Operations()) {
    SCOPED_TRACE(operation.Nom);
    if (std::string_view(operation.Nom) == "SupprimerTableau") {
      // The array only needs the right's presence; the refusal of each
      // number is one of its silent failures.
      operation.Appeler(*Service, Secondaire, Serveur);
      continue;
    }
    EXPECT_EQ(MessageLeve([&] { operation.Appeler(*Service, Secondaire, Serveur); }), kDroitsInsuffisants);
  }
  // An unknown number is no secondary server of his either.
  EXPECT_EQ(MessageLeve([&] { Service->ModifierRacine(9999, u"r"); }), kDroitsInsuffisants);
  // This also checks the array deletion skipped above: it raised nothing, and the record it was
  // given is still there.
  EXPECT_EQ(Table().GetIndexCreation().GetNumeros(), std::vector<uint32_t>{Secondaire});
  EXPECT_EQ(Champs(Lire(Secondaire)), Champs(avant));
  // On the data server he administers he creates and changes.
  uint32_t sien = 0;
  Service->Creer(AutreServeur, GSS_ServeurHttp, u"Voisin", u"v", sien);
  Service->ModifierRacine(sien, u"voisin");
  EXPECT_EQ(Lire(sien).ParametresPublication.Racine, u"voisin");

  // The first administers the server through his group, the second is in no group and relies on
  // his flag. Each goes through a full round, and the record is still stopped, so leaving the
  // station and deleting are allowed.
  for (const uint32_t utilisateur : {gerant, super}) {
    SCOPED_TRACE(utilisateur);
    ouvrir(utilisateur);
    uint32_t cree = 0;
    Service->Creer(Serveur, GSS_Relais, u"Relais", u"r", cree);
    Service->ModifierNomPublie(cree, u"Relais 2");
    Service->SupprimerAssociationPosteHote(cree);
    Service->Supprimer(cree);
    EXPECT_FALSE(Table().ArticleExiste(cree));
  }
  // The bench outlives this body, while the objects its session's right points to are local to it.
  // The session is dropped before they are destroyed.
  Banc.Accesseur->Session = nullptr;
}

TEST_F(ServiceServeurSecondaire, TheProxyCarriesTheNumbersOfTheirTables) {
  // The cast is made on a reference, so a proxy of another class raises std::bad_cast instead of
  // giving a null pointer.
  const IPtr<IInfoServiceInvocable> description =
      dynamic_cast<TProxyGeneriqueServiceInvocable&>(*Banc.Liste.GetProxy(IServiceServeurSecondaire::IID))
          .GetInfoService();
  TXiClientServeur_* serveurs = Banc.Base->GetTable<TXiServeurDonnees>();
  TXiClientServeur_* secondaires = &Table();
  struct TCas {
    const char16_t* Methode;
    const char16_t* Chemin;
    TXiClientServeur_* Table;
  };
  // Each path names a parameter, and ".Elements" goes down into an array to reach what each
  // element is written with. The creations have two numbers of different tables, so exchanging
  // them would be seen.
  const TCas cas[] = {
      {u"Creer", u"ANumeroServeurDonnees", serveurs},
      {u"Creer", u"ANumeroCree", secondaires},
      {u"CreerAvecGUID", u"ANumeroServeurDonnees", serveurs},
      {u"CreerAvecGUID", u"ANumeroCree", secondaires},
      {u"ModifierUrlPubliqueDonnees", u"ANumeroServeurSecondaire", secondaires},
      {u"Supprimer", u"ANumeroServeurSecondaire", secondaires},
      {u"SupprimerTableau", u"ATableauServeursSecondaires.Elements", secondaires},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(String(c.Methode) + u"." + c.Chemin));
    // Null when the parameter is written by another kind of serialiser, such as one for a plain
    // integer. The assertion below then ends the test before the pointer is used.
    auto* numeros = dynamic_cast<TSerialisateurNumeroArticle*>(
        description->MethodeParNom(c.Methode)->ParametreDeChemin(c.Chemin)->Serialisateur.Get());
    ASSERT_NE(numeros, nullptr);
    // The tables are compared by address: a serialiser tied to the wrong table would still be of
    // the right class, but would translate the number into another record's identity.
    EXPECT_EQ(numeros->GetTable(), c.Table);
  }
}

}  // namespace
}  // namespace ql::test_ServiceServeurSecondaire
