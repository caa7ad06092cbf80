/*
 * Carries out the remote operations on data servers: creation, duplication, field edits, deletion
 * and the application of a model. Field edits share the Modifier template, which checks, reads,
 * lets a lambda change the record and writes it back. Creation and duplication may also make the
 * caller an administrator of the new server; this goes through the sibling assignment service, so
 * two scope classes widen the session's right for that call and restore the session afterwards.
 * Rows that hang from a server are written and deleted through their sibling services, not
 * directly in their tables.
 */
#include "controller/servicesuti/serveurs/ServiceServeurDonnees.h"

#include <utility>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "controller/logins/QuiUTI.h"
#include "controller/servicesuti/groupes/ServiceAffectationUtilisateur.h"
#include "controller/servicesuti/serveurs/AnnonceEtatServeursUTI.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/RegEx.h"
#include "framework/invocation/sessions/DroitsApi.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/texte/Chaine.h"

namespace ql {

namespace {

// The base's session context value, put back when the scope ends, also when
// the call it surrounds raises.
class TSauvegardeContexteServeurDonnees {
 public:
  // The value is read once, at construction, so the object has to be declared before the call that
  // may change it. It keeps a reference to the base, which must outlive the scope.
  explicit TSauvegardeContexteServeurDonnees(const TBaseXiUTI& ABase)
      : FBase(ABase), FValeur(ABase.GetValeurContexteSession()) {}
  ~TSauvegardeContexteServeurDonnees() { FBase.SetValeurContexteSession(FValeur); }
  TSauvegardeContexteServeurDonnees(const TSauvegardeContexteServeurDonnees&) = delete;
  TSauvegardeContexteServeurDonnees& operator=(const TSauvegardeContexteServeurDonnees&) = delete;

 private:
  const TBaseXiUTI& FBase;
  int32_t FValeur;
};

// The session's right of the data servers, which also lets the creator of a
// data server join the administrators' group chosen for him on it: the
// creation was granted, and without it only a super administrator could
// join a server he does not administer yet.
class TDroitCreateurServeurDonnees : public TImplemente<TDroit, IDroitGestionServeur> {
  QL_CLASSE(TDroitCreateurServeurDonnees, TDroit)

 public:
  TDroitCreateurServeurDonnees(IPtr<IDroitGestionServeur> ADroit, uint32_t ANumeroServeurDonnees,
                               uint32_t ANumeroGroupe)
      : FDroit(std::move(ADroit)), FServeur(ANumeroServeurDonnees), FGroupe(ANumeroGroupe) {}

  // This question and the others below, except PeutAffecterAuGroupe, are passed on unchanged to
  // the wrapped right.
  bool PeutCreerServeur() override { return FDroit->PeutCreerServeur(); }
  bool PeutGererAffectations(uint32_t ANumeroServeurDonnees) override {
    return FDroit->PeutGererAffectations(ANumeroServeurDonnees);
  }
  // Only the exact pair is granted without asking. With FServeur 12 and FGroupe 3, the question
  // (12, 3) is answered yes at once, while (12, 4) and (13, 3) go to the wrapped right.
  bool PeutAffecterAuGroupe(uint32_t ANumeroServeurDonnees, uint32_t ANumeroGroupe) override {
    return (ANumeroServeurDonnees == FServeur && ANumeroGroupe == FGroupe) ||
           FDroit->PeutAffecterAuGroupe(ANumeroServeurDonnees, ANumeroGroupe);
  }
  bool PeutModifierServeurDonnees(uint32_t ANumeroServeurDonnees) override {
    return FDroit->PeutModifierServeurDonnees(ANumeroServeurDonnees);
  }
  bool PeutModifierServeurSecondaire(uint32_t ANumeroServeurSecondaire) override {
    return FDroit->PeutModifierServeurSecondaire(ANumeroServeurSecondaire);
  }

 private:
  // The right that was in force before the wrapper. It must not be the wrapper itself, or each
  // forwarded question would call itself without end.
  IPtr<IDroitGestionServeur> FDroit;
  uint32_t FServeur;
  uint32_t FGroupe;
};

// Puts a TDroitCreateurServeurDonnees in front of the session's right for
// the scope, among the session's volatile extensions; what was there before
// comes back when the scope ends, also when the call it surrounds raises.
class TPorteeDroitCreateurServeurDonnees {
 public:
  TPorteeDroitCreateurServeurDonnees(IPtr<ISessionUtilisateur> ASession, IPtr<IDroitGestionServeur> ADroit,
                                     uint32_t ANumeroServeurDonnees, uint32_t ANumeroGroupe)
      : FSession(std::move(ASession)) {
    TDictionnaireExtensions& volatiles = FSession->GetExtensionsVolatiles();
    // What is already registered under this IID is kept in FPrecedent and taken out before the
    // wrapper goes in under the same IID. When nothing was there, FPrecedent stays null.
    if (volatiles.TryGetNonType(IDroitGestionServeur::IID, FPrecedent))
      FSession->SupprimerExtensionVolatile(IDroitGestionServeur::IID);
    FSession->AjouterExtensionVolatile(
        IDroitGestionServeur::IID,
        Creer<TDroitCreateurServeurDonnees>(std::move(ADroit), ANumeroServeurDonnees, ANumeroGroupe));
  }
  // Undoes the constructor in reverse: the wrapper goes first, then the earlier extension, if
  // there was one, takes its place again.
  ~TPorteeDroitCreateurServeurDonnees() {
    FSession->SupprimerExtensionVolatile(IDroitGestionServeur::IID);
    if (FPrecedent) FSession->AjouterExtensionVolatile(IDroitGestionServeur::IID, FPrecedent);
  }
  // A copy would run the destructor a second time and remove the extension that the first run had
  // just put back.
  TPorteeDroitCreateurServeurDonnees(const TPorteeDroitCreateurServeurDonnees&) = delete;
  TPorteeDroitCreateurServeurDonnees& operator=(const TPorteeDroitCreateurServeurDonnees&) = delete;

 private:
  IPtr<ISessionUtilisateur> FSession;
  // Null when the session held no volatile extension for this right; the destructor then puts
  // nothing back.
  IPtr<IInterface> FPrecedent;
};

String RognerServeurDonnees(const String& ATexte) { return String(Rogner(ATexte)); }

// The first of AModele, then AModeleNumero with 2, 3... that AEstPris
// refuses.
template <class FEstPris>
String NomCopieLibreServeurDonnees(const String& AOriginal, FEstPris&& AEstPris) {
  // The unnumbered form counts as the first copy, hence the start at 2: with that form and number
  // 2 both taken, the loop stops at number 3. Each call searches with its own test, so the system
  // name and the published name of one copy can end with different numbers.
  String nom = Format(ServiceServeurDonnees_RS_Copie_S, AOriginal);
  for (int32_t k = 2; AEstPris(nom); ++k) nom = Format(ServiceServeurDonnees_RS_CopieNumero_SD, AOriginal, k);
  return nom;
}

}  // namespace

TXiServeurDonnees& TServiceServeurDonnees::Serveurs() const { return *GetBaseUTI()->GetTable<TXiServeurDonnees>(); }

// Ties the parameters that carry row numbers to the table the numbers belong to. The key ending in
// ".Elements" stands for the numbers inside the array given to SupprimerTableau.
void TServiceServeurDonnees::DeclarerProxies() {
  TXiServeurDonnees* serveurs = &Serveurs();
  DeclarerServiceUTI<IServiceServeurDonnees>({
      {u"ANumeroCree", serveurs},
      {u"ANumeroServeurDonnees", serveurs},
      {u"ATableauServeursDonnees.Elements", serveurs},
      {u"ANumeroModeleServeurDonnees", GetBaseUTI()->GetTable<TXiModeleServeurDonnees>()},
  });
}

String TServiceServeurDonnees::NomParDefaut() { return ChargerChaineRessource(ServiceServeurDonnees_RS_SansNom); }

// Recognises the names NomSystemeParDefautLibre produces: the default name alone, or followed by a
// space and a number in brackets, as in "X" and "X (3)" when the default is "X". The two methods
// must keep the same format. The default is loaded at each call, so a name is compared with the
// text in force now.
bool TServiceServeurDonnees::EstNomParDefaut(const String& ANomPublie) {
  const String defaut = NomParDefaut();
  if (ANomPublie == defaut) return true;
  // A translation may hold metacharacters: the name goes in escaped.
  return TRegEx(Format(u"^(%s) \\([0-9]+\\)", TRegEx::Escape(defaut))).IsMatch(ANomPublie);
}

// Draws again until the table knows no server with that GUID.
String TServiceServeurDonnees::GUIDLibre() const {
  String guid = TQLFactoryGUID::CreateGUID();
  while (Serveurs().ChercherNumeroParGUID(guid) != 0) guid = TQLFactoryGUID::CreateGUID();
  return guid;
}

// The bare default name is tried first, then numbers from 1: with "X" and "X (1)" taken, the
// answer is "X (2)". The search looks at system names only. The name is not reserved, so it is
// free only until another creation takes it.
String TServiceServeurDonnees::NomSystemeParDefautLibre() const {
  const String defaut = NomParDefaut();
  String nom = defaut;
  for (int32_t compteur = 1; Serveurs().ChercherNumeroParNomSysteme(nom) != 0; ++compteur)
    nom = Format(u"%s (%d)", defaut, compteur);
  return nom;
}

// Returns 0, which the callers read as no user to assign, when the session's identity is not a
// TQuiUTI or belongs to another base. User numbers are rows of one base, so a number from another
// base could point to a different user here.
uint32_t TServiceServeurDonnees::NumeroUtilisateurAppelant() const {
  auto* qui = dynamic_cast<TQuiUTI*>(GetBaseUTI()->GetQuiSessionCourante());
  if (qui == nullptr || qui->GetBase() != GetBaseUTI()) return 0;
  return qui->GetNumeroUtilisateur();
}

// Expects a server row that exists already and a user number other than 0. When several groups
// carry the GA_Admin authorisation, the first one returned is used, both for the widened right and
// for the assignment.
void TServiceServeurDonnees::AffecterAppelantAdministrateur(uint32_t ANumeroServeurDonnees,
                                                            uint32_t ANumeroUtilisateur) {
  TBaseXiUTI& base = *GetBaseUTI();
  // A base without an administrators' group leaves the creator unassigned
  // rather than failing the creation.
  const std::vector<uint32_t> groupes = base.GetTable<TXiGroupeUtilisateurs>()->GetNumerosParAutorisation(GA_Admin);
  if (groupes.empty()) return;
  // Declared before the widened right, so it is destroyed after it: the session's right is
  // restored first, then the context value.
  const TSauvegardeContexteServeurDonnees sauvegarde(base);
  // GetDroitGestionServeur is evaluated as an argument, before the constructor registers the
  // wrapper, so the wrapper forwards to the right in force until then. The grant covers this one
  // server and group and ends with the scope.
  const TPorteeDroitCreateurServeurDonnees droit(GetSessionCourante(), base.GetDroitGestionServeur(),
                                                 ANumeroServeurDonnees, groupes.front());
  uint32_t affectation = 0;
  GetServiceBaseUTI<IServiceAffectationUtilisateur>(base)->AffecterUtilisateurAuGroupe(
      ANumeroServeurDonnees, ANumeroUtilisateur, groupes.front(), affectation);
}

// Common path of the three creating operations, which have checked the right already. An empty
// AGUID asks for a fresh one, and both names start out as ANom.
uint32_t TServiceServeurDonnees::CreerServeur(const String& ANom, const String& AGUID, bool ADevenirAdmin) {
  TXiServeurDonnees& serveurs = Serveurs();
  // In single-server mode the first creation passes with 0 rows in the table, and the next is
  // refused as soon as there is 1.
  if (serveurs.ModeMonoServeur() && serveurs.GetNbArticles() > 0)
    throw Exception(ChargerChaineRessource(ServiceServeurDonnees_RS_MonoServeur));
  TypeServeurDonnees serveur = serveurs.NouveauContenu();
  serveur.GUID = AGUID.empty() ? GUIDLibre() : AGUID;
  serveur.NomSysteme = ANom;
  serveur.NomPublie = ANom;
  // Set after NouveauContenu so that it replaces whatever listen port the new record came with.
  serveur.ParametresPublication.PortTcpEcoute = kPortTcpEcouteNouveauServeurDonnees;
  const uint32_t numero = serveurs.CreerArticle(serveur);
  AnnoncerEtatServeurDonnees(*GetBaseUTI(), numero, ES_Arrete, TGUID{});
  // Asking to become administrator is not enough: the base must also carry this option bit.
  // Without it the server is created and the caller's assignments are left alone.
  if (ADevenirAdmin && (GetBaseUTI()->GetOptions2() & kOptionBaseUTIAdministrateursPotentielsSeuls) != 0) {
    const uint32_t appelant = NumeroUtilisateurAppelant();
    // A caller who already counts as administrator of the new server gets no further assignment,
    // and a session without a user of this base is skipped.
    if (appelant != 0 &&
        !GetBaseUTI()->GetTable<TXiAffectationUtilisateur>()->EstAdministrateurServeurDonnees(appelant, numero))
      AffecterAppelantAdministrateur(numero, appelant);
  }
  return numero;
}

void TServiceServeurDonnees::Creer(const String& ANomSysteme, bool ADevenirAdmin, uint32_t& ANumeroCree) {
  Operation<&IServiceServeurDonnees::Creer>({}, [&] {
    VerifierDroit(GetBaseUTI()->GetDroitGestionServeur()->PeutCreerServeur());
    // Written only when CreerServeur has returned, so a refused creation leaves the caller's
    // variable as it was.
    ANumeroCree = CreerServeur(ANomSysteme, String(), ADevenirAdmin);
  });
}

void TServiceServeurDonnees::CreerSansNom(uint32_t& ANumeroCree) {
  Operation<&IServiceServeurDonnees::CreerSansNom>({}, [&] {
    VerifierDroit(GetBaseUTI()->GetDroitGestionServeur()->PeutCreerServeur());
    // Takes no name and no choice from the caller: the name is the first free default one, and
    // administration is requested, still subject to the option tested in CreerServeur.
    ANumeroCree = CreerServeur(NomSystemeParDefautLibre(), String(), true);
  });
}

void TServiceServeurDonnees::CreerAvecGUID(const String& AGUID, uint32_t& ANumeroCree) {
  Operation<&IServiceServeurDonnees::CreerAvecGUID>({}, [&] {
    VerifierDroit(GetBaseUTI()->GetDroitGestionServeur()->PeutCreerServeur());
    // The caller supplies the identity but is not made administrator. An empty AGUID falls back to
    // a generated one.
    ANumeroCree = CreerServeur(NomSystemeParDefautLibre(), AGUID, false);
  });
}

void TServiceServeurDonnees::Dupliquer(uint32_t ANumeroServeurDonnees, bool ARecupererUtilisateurs,
                                       uint32_t& ANumeroCree) {
  // No transaction is asked for the operation as a whole. ExecuterEnTransaction encloses the copy
  // alone, so that the announcement can come after it; moving the announcement into CopierServeur
  // would put it back inside.
  Operation<&IServiceServeurDonnees::Dupliquer>({}, [&] {
    TBaseXiUTI& base = *GetBaseUTI();
    VerifierDroit(base.GetDroitGestionServeur()->PeutModifierServeurDonnees(ANumeroServeurDonnees));
    const uint32_t numero =
        ExecuterEnTransaction([&] { return CopierServeur(ANumeroServeurDonnees, ARecupererUtilisateurs); });
    ANumeroCree = numero;
    // Announced once the copy is committed: a copy rolled back is announced
    // to nobody.
    AnnoncerEtatServeurDonnees(base, numero, ES_Arrete, TGUID{});
  });
}

// Needs the transaction opened by Dupliquer: the server row is written first, and a failure in a
// later assignment has to take it away again.
uint32_t TServiceServeurDonnees::CopierServeur(uint32_t ANumeroServeurDonnees, bool ARecupererUtilisateurs) {
  TBaseXiUTI& base = *GetBaseUTI();
  TXiServeurDonnees& serveurs = Serveurs();
  const TypeServeurDonnees source = serveurs.GetArticle(ANumeroServeurDonnees);
  // The copy starts as a new record and takes over the publication parameters as a block, listen
  // port included. The source's state is not carried over, so copying a running server does not
  // mark the copy as running.
  TypeServeurDonnees copie = serveurs.NouveauContenu();
  copie.ParametresPublication = source.ParametresPublication;
  // GUID, system name and published name identify a server, so they are made anew rather than
  // copied. Each name is checked against its own column.
  copie.GUID = GUIDLibre();
  copie.NomSysteme = NomCopieLibreServeurDonnees(
      source.NomSysteme, [&](const String& ANom) { return serveurs.ChercherNumeroParNomSysteme(ANom) != 0; });
  copie.NomPublie = NomCopieLibreServeurDonnees(
      source.NomPublie, [&](const String& ANom) { return serveurs.ChercherNumeroParNomPublie(ANom) != 0; });
  const uint32_t numero = serveurs.CreerArticle(copie);
  const uint32_t appelant = NumeroUtilisateurAppelant();
  // Unlike CreerServeur, this does not look at the option bit: a known caller is made
  // administrator of the copy unless EstSPR answers yes for him.
  if (appelant != 0 && !base.GetTable<TXiUtilisateur>()->EstSPR(appelant))
    AffecterAppelantAdministrateur(numero, appelant);
  if (!ARecupererUtilisateurs) return numero;
  const IPtr<IServiceAffectationUtilisateur> affectations = GetServiceBaseUTI<IServiceAffectationUtilisateur>(base);
  TXiAffectationUtilisateur& table = *base.GetTable<TXiAffectationUtilisateur>();
  // Only the user and the group are taken from each source row. The pair (user 7, group 2) on the
  // source becomes a new assignment of user 7 to group 2 on the copy.
  for (const uint32_t numeroAffectation : table.GetNumerosParServeurDonnees(ANumeroServeurDonnees)) {
    const TypeAffectationUtilisateur affectation = table.GetArticle(numeroAffectation);
    uint32_t cree = 0;
    affectations->AffecterUtilisateurAuGroupe(numero, affectation.NumeroUtilisateur,
                                              affectation.NumeroGroupeUtilisateurs, cree);
  }
  return numero;
}

// Shared frame of the single-field edits. AMethode tells Operation which interface method is
// running, and AModification receives the record just read. The whole record is written back, so
// fields the lambda leaves alone keep the values read. If the lambda raises, ModifierArticle is
// not reached and the row stays as it was.
template <auto AMethode, class F>
void TServiceServeurDonnees::Modifier(uint32_t ANumeroServeurDonnees, F&& AModification) {
  Operation<AMethode>({}, [&] {
    VerifierDroit(GetBaseUTI()->GetDroitGestionServeur()->PeutModifierServeurDonnees(ANumeroServeurDonnees));
    VerifierArticleModifiable(Serveurs(), ANumeroServeurDonnees);
    TypeServeurDonnees serveur = Serveurs().GetArticle(ANumeroServeurDonnees);
    AModification(serveur);
    Serveurs().ModifierArticle(ANumeroServeurDonnees, serveur);
  });
}

// The published name follows the system name only while it is still a default one. A server
// published as "X (1)", with "X" the default, and renamed "Compta" is published as "Compta"; a
// second rename to "Paie" leaves the published name at "Compta".
void TServiceServeurDonnees::ModifierNomSysteme(uint32_t ANumeroServeurDonnees, const String& ANomSysteme) {
  Modifier<&IServiceServeurDonnees::ModifierNomSysteme>(ANumeroServeurDonnees, [&](TypeServeurDonnees& AServeur) {
    AServeur.NomSysteme = ANomSysteme;
    if (EstNomParDefaut(AServeur.NomPublie)) AServeur.NomPublie = ANomSysteme;
  });
}

void TServiceServeurDonnees::ModifierNomPublie(uint32_t ANumeroServeurDonnees, const String& ANomPublie) {
  Modifier<&IServiceServeurDonnees::ModifierNomPublie>(
      ANumeroServeurDonnees, [&](TypeServeurDonnees& AServeur) { AServeur.NomPublie = ANomPublie; });
}

// Addresses and the machine name typed as single texts go through Rogner before being stored; the
// names and ports set by the neighbouring methods are stored as given.
void TServiceServeurDonnees::ModifierAdresseIpEcoute(uint32_t ANumeroServeurDonnees, const String& AAdresseIp) {
  Modifier<&IServiceServeurDonnees::ModifierAdresseIpEcoute>(ANumeroServeurDonnees, [&](TypeServeurDonnees& AServeur) {
    AServeur.ParametresPublication.AdresseIPEcoute = RognerServeurDonnees(AAdresseIp);
  });
}

void TServiceServeurDonnees::ModifierPortTcpEcoute(uint32_t ANumeroServeurDonnees, uint16_t APort) {
  Modifier<&IServiceServeurDonnees::ModifierPortTcpEcoute>(ANumeroServeurDonnees,
           [&](TypeServeurDonnees& AServeur) { AServeur.ParametresPublication.PortTcpEcoute = APort; });
}

void TServiceServeurDonnees::ModifierAdresseIpEcouteAdmin(uint32_t ANumeroServeurDonnees, const String& AAdresseIp) {
  Modifier<&IServiceServeurDonnees::ModifierAdresseIpEcouteAdmin>(
      ANumeroServeurDonnees, [&](TypeServeurDonnees& AServeur) {
    AServeur.ParametresPublication.AdresseIPEcouteAdmin = RognerServeurDonnees(AAdresseIp);
  });
}

void TServiceServeurDonnees::ModifierPortTcpEcouteAdmin(uint32_t ANumeroServeurDonnees, uint16_t APort) {
  Modifier<&IServiceServeurDonnees::ModifierPortTcpEcouteAdmin>(ANumeroServeurDonnees,
           [&](TypeServeurDonnees& AServeur) { AServeur.ParametresPublication.PortTcpAdmin = APort; });
}

// Replaces the whole list, so an address missing from AAdressesIp is dropped and an empty vector
// clears the list.
void TServiceServeurDonnees::ModifierAdressesIpLocales(uint32_t ANumeroServeurDonnees,
                                                       const std::vector<String>& AAdressesIp) {
  Modifier<&IServiceServeurDonnees::ModifierAdressesIpLocales>(ANumeroServeurDonnees,
           [&](TypeServeurDonnees& AServeur) { AServeur.ParametresPublication.AdressesIPLocale = AAdressesIp; });
}

void TServiceServeurDonnees::ModifierNomMachineLocale(uint32_t ANumeroServeurDonnees, const String& ANomMachine) {
  Modifier<&IServiceServeurDonnees::ModifierNomMachineLocale>(ANumeroServeurDonnees, [&](TypeServeurDonnees& AServeur) {
    AServeur.ParametresPublication.NomMachineLocal = RognerServeurDonnees(ANomMachine);
  });
}

void TServiceServeurDonnees::ModifierAdressePublique(uint32_t ANumeroServeurDonnees, const String& AAdresse) {
  Modifier<&IServiceServeurDonnees::ModifierAdressePublique>(ANumeroServeurDonnees, [&](TypeServeurDonnees& AServeur) {
    AServeur.ParametresPublication.AdressePublique = RognerServeurDonnees(AAdresse);
  });
}

void TServiceServeurDonnees::ModifierPortTcpPublic(uint32_t ANumeroServeurDonnees, uint16_t APort) {
  Modifier<&IServiceServeurDonnees::ModifierPortTcpPublic>(ANumeroServeurDonnees,
           [&](TypeServeurDonnees& AServeur) { AServeur.ParametresPublication.PortTcpPublic = APort; });
}

void TServiceServeurDonnees::SupprimerAssociationPosteHote(uint32_t ANumeroServeurDonnees) {
  Modifier<&IServiceServeurDonnees::SupprimerAssociationPosteHote>(
      ANumeroServeurDonnees, [&](TypeServeurDonnees& AServeur) {
    // Tested inside the lambda, hence on the record just read and before either field is cleared.
    // Raising here also prevents the write in Modifier.
    if (AServeur.Etat != ES_Arrete)
      throw Exception(ChargerChaineRessource(ServiceServeurDonnees_RS_AssociationPosteHoteServeurNonArrete));
    AServeur.ParametresPublication.AdressesIPLocale.clear();
    AServeur.ParametresPublication.NomMachineLocal.clear();
  });
}

// Relies on the transaction opened by Supprimer. The right, the row and the stopped state are
// checked before anything goes; then the rows that refer to the server are deleted, and the server
// last, so that none is left pointing at a missing server.
void TServiceServeurDonnees::SupprimerUn(uint32_t ANumeroServeurDonnees) {
  TBaseXiUTI& base = *GetBaseUTI();
  VerifierDroit(base.GetDroitGestionServeur()->PeutModifierServeurDonnees(ANumeroServeurDonnees));
  VerifierArticleSupprimable(Serveurs(), ANumeroServeurDonnees);
  if (Serveurs().GetArticle(ANumeroServeurDonnees).Etat != ES_Arrete)
    throw Exception(ChargerChaineRessource(ServiceServeurDonnees_RS_SuppressionPlanningUtilise));
  // Each sibling is called only when it has something to delete: an empty
  // call would still ask for its own right.
  const std::vector<uint32_t> affectations =
      base.GetTable<TXiAffectationUtilisateur>()->GetNumerosParServeurDonnees(ANumeroServeurDonnees);
  if (!affectations.empty()) {
    const auto service = GetServiceBaseUTI<IServiceAffectationUtilisateur>(base);
    // The numbers were collected in a vector beforehand, so deleting rows does not disturb the
    // walk. The three blocks below work in the same way.
    for (const uint32_t numero : affectations) service->Supprimer(numero);
  }
  const std::vector<uint32_t> secondaires =
      base.GetTable<TXiServeurSecondaire>()->GetNumerosParServeurDonnees(ANumeroServeurDonnees);
  if (!secondaires.empty()) {
    const auto service = GetServiceBaseUTI<IServiceServeurSecondaire>(base);
    for (const uint32_t numero : secondaires) service->Supprimer(numero);
  }
  const std::vector<uint32_t> informations =
      base.GetTable<TXiInformationsExpediteur>()->GetNumerosParServeurDonnees(ANumeroServeurDonnees);
  if (!informations.empty()) {
    const auto service = GetServiceBaseUTI<IServiceInformationsExpediteur>(base);
    for (const uint32_t numero : informations) service->Supprimer(numero);
  }
  const std::vector<uint32_t> identites =
      base.GetTable<TXiUtilisateurServeurDonnees>()->GetNumerosParServeurDonnees(ANumeroServeurDonnees);
  if (!identites.empty()) {
    const auto service = GetServiceBaseUTI<IServiceUtilisateurServeurDonnees>(base);
    for (const uint32_t numero : identites) service->Supprimer(numero);
  }
  static_cast<void>(Serveurs().SupprimerArticle(ANumeroServeurDonnees));  // a refusal raises
}

void TServiceServeurDonnees::Supprimer(uint32_t ANumeroServeurDonnees) {
  // The server and what its siblings delete go together or not at all.
  Operation<&IServiceServeurDonnees::Supprimer>({.Transaction = true},
            [&] { SupprimerUn(ANumeroServeurDonnees); });
}

// Goes through Supprimer for each number, so every server gets its own checks and its own
// transaction. With 4, 5 and 6 given and 5 still running, 4 and 6 are deleted and 5 stays whole.
void TServiceServeurDonnees::SupprimerTableau(const std::vector<uint32_t>& ATableauServeursDonnees) {
  Operation<&IServiceServeurDonnees::SupprimerTableau>({}, [&] {
    // The operation answers nothing: the servers refused stay, unreported.
    static_cast<void>(ExecuterOperationTableau(ATableauServeursDonnees, OOT_ContinuerSiErreur,
                                               TypeGenreResultatTableauPartiel::Suppression, &Serveurs(),
                                               [&](uint32_t ANumero) { Supprimer(ANumero); }));
  });
}

// Replaces the server's assignments instead of adding to them. A server with the pairs (user 4,
// group 1) and (user 5, group 2), given a model holding only (user 5, group 3), ends with that
// last pair alone; a model without assignments leaves the server with none.
void TServiceServeurDonnees::AppliquerUnModele(uint32_t ANumeroServeurDonnees, uint32_t ANumeroModeleServeurDonnees) {
  Operation<&IServiceServeurDonnees::AppliquerUnModele>({}, [&] {
    TBaseXiUTI& base = *GetBaseUTI();
    VerifierDroit(base.GetDroitGestionServeur()->PeutModifierServeurDonnees(ANumeroServeurDonnees));
    const IPtr<IServiceAffectationUtilisateur> service = GetServiceBaseUTI<IServiceAffectationUtilisateur>(base);
    for (const uint32_t numero :
         base.GetTable<TXiAffectationUtilisateur>()->GetNumerosParServeurDonnees(ANumeroServeurDonnees))
      service->Supprimer(numero);
    // The model's rows are read straight from their table and stay unchanged, so one model can
    // serve several servers. Writing goes through the assignment service.
    TXiModeleAffectationUtilisateur& modele = *base.GetTable<TXiModeleAffectationUtilisateur>();
    for (const uint32_t numero : modele.GetNumerosDuModele(ANumeroModeleServeurDonnees)) {
      const TypeModeleAffectationUtilisateur affectation = modele.GetArticle(numero);
      uint32_t cree = 0;
      service->AffecterUtilisateurAuGroupe(ANumeroServeurDonnees, affectation.NumeroUtilisateur,
                                           affectation.NumeroGroupeUtilisateurs, cree);
    }
  });
}

}  // namespace ql
