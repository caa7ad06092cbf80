/*
 * Decides whether a user of the user base may perform an administrative act, on accounts, data
 * servers, notifications, business codes, the hosting console or the controller. Most questions go
 * through a TActeurDroitsUTI, which turns the session's user into a record number of the open
 * base; the notification right does the same with its own IQuiUtilisateurUTI. Number 0 means that
 * nobody acts, and an answer that rests on it is a refusal. Business codes are first sorted into a
 * class by the constant tables, and the class then selects the question to ask.
 */
#include "controller/logins/DroitsAdministratifsUTI.h"

#include <cstddef>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "framework/base/Format.h"
#include "framework/objets/DictionnaireExtensions.h"

namespace ql {

namespace {

// A range of business-administration codes and the class that controls it.
struct TClasseCodesDroitsAdministratifsUTI {
  uint32_t Premier;
  // Inclusive, so a range of a single code repeats it in Premier and Dernier, as 0x2000006 does.
  uint32_t Dernier;
  // 0, 1 or 2: the value that GenreControle returns and PossedeDroit branches on.
  uint8_t Genre;
};

// The product's own codes.
constexpr TClasseCodesDroitsAdministratifsUTI kClassesCodesKXDroitsAdministratifsUTI[] = {
    {0x2000001, 0x2000005, 1},
    {0x2000006, 0x2000006, 0},
    {0x2000007, 0x2000009, 1},
};

// The codes every product shares.
constexpr TClasseCodesDroitsAdministratifsUTI kClassesCodesCommunsDroitsAdministratifsUTI[] = {
    {0x1000001, 0x1000001, 1},
    {0x1000002, 0x1000003, 0},
    {0x1FFFFFE, 0x1FFFFFE, 2},
    {0x1FFFFFF, 0x1FFFFFF, 1},
};

// The class of ACode in ATable; false when the table does not hold it.
template <size_t N>
bool ChercherClasseCodeDroitsAdministratifsUTI(const TClasseCodesDroitsAdministratifsUTI (&ATable)[N], uint32_t ACode,
                                               uint8_t& AGenre) {
  // The ranges of a table do not overlap, so their order does not matter. For example 0x2000008
  // misses the first two product ranges, falls between 0x2000007 and 0x2000009 and gives class 1.
  for (const TClasseCodesDroitsAdministratifsUTI& classe : ATable) {
    if (ACode >= classe.Premier && ACode <= classe.Dernier) {
      AGenre = classe.Genre;
      return true;
    }
  }
  // AGenre keeps the caller's value here, so the result must be tested before the class is used.
  return false;
}

}  // namespace

// ---- TActeurDroitsUTI

TBaseXiUTI* TActeurDroitsUTI::GetBase() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FGestion ? FGestion->GetBase() : nullptr;
}

uint32_t TActeurDroitsUTI::GetNumeroActeur() {
  QL_VERIFIER_SEQUENCE(FSequence);
  TBaseXiUTI* base = GetBase();
  // The acting user's number is only read in the base the right reads.
  if (base == nullptr || FQui == nullptr || FQui->GetBase() != base) return 0;
  const uint32_t numero = FQui->GetNumeroUtilisateur();
  // The record is looked up at each call: once it has gone from the base, the number becomes 0
  // even though the session still carries it.
  return numero != 0 && base->GetTable<TXiUtilisateur>()->Contenu(numero) != nullptr ? numero : 0;
}

bool TActeurDroitsUTI::EstSoi(uint32_t ANumeroUtilisateur) {
  const uint32_t numero = GetNumeroActeur();
  // Without the test against 0, a question about user 0 asked when nobody acts would compare 0
  // with 0 and answer true.
  return numero != 0 && numero == ANumeroUtilisateur;
}

bool TActeurDroitsUTI::EstSuperAdministrateur() {
  const uint32_t numero = GetNumeroActeur();
  // A number other than 0 implies that a base is open, so GetBase() is used without a null test.
  // The && must keep this order, here and in the methods below.
  return numero != 0 && GetBase()->GetTable<TXiUtilisateur>()->EstSuperAdministrateurParNumero(numero);
}

bool TActeurDroitsUTI::EstAdminBasePotentiel() {
  const uint32_t numero = GetNumeroActeur();
  return numero != 0 && GetBase()->GetTable<TXiUtilisateur>()->EstAdminBasePotentiel(numero);
}

bool TActeurDroitsUTI::AdministreServeurDonnees(uint32_t ANumeroServeurDonnees) {
  const uint32_t numero = GetNumeroActeur();
  if (numero == 0) return false;
  TBaseXiUTI* base = GetBase();
  // The role is tested before the assignments: a super-administrator needs no group on the data
  // server, and the server's number is not checked for him.
  return base->GetTable<TXiUtilisateur>()->EstSuperAdministrateurParNumero(numero) ||
         base->GetTable<TXiAffectationUtilisateur>()->EstAdministrateurServeurDonnees(numero, ANumeroServeurDonnees);
}

// ---- Account security

bool TDroitGestionSecuriteUTIAdministratif::PeutGererSecuriteCompte(uint32_t ANumeroUtilisateur) {
  // Strictly personal: even a super-administrator gets false for an account other than his own.
  return FActeur.EstSoi(ANumeroUtilisateur);
}

bool TDroitGestionSecuriteUTIAdministratif::PeutReinitialiserSecurite() { return EstAdminBasePotentiel(); }

bool TDroitGestionSecuriteUTIAdministratif::PeutModifierIdentification(uint32_t ANumeroUtilisateur) {
  // The second half is a virtual call that the concrete class answers; the KX class passes it on
  // to FActeur.
  return FActeur.EstSoi(ANumeroUtilisateur) || EstAdminBasePotentiel();
}

bool TDroitGestionSecuriteUTIAdministratif::PeutGererPolitiqueSecurite() { return FActeur.EstSuperAdministrateur(); }

bool TDroitGestionSecuriteUTIAdministratifKX::EstAdminBasePotentiel() { return FActeur.EstAdminBasePotentiel(); }

bool TDroitGestionSecuriteUTIAdministratifKX::PeutAffecterMotDePasse(uint32_t ANumeroUtilisateur,
                                                                     uint32_t ANumeroServeurDonneesDuModifiant) {
  const uint32_t acteur = FActeur.GetNumeroActeur();
  if (acteur == 0) return false;
  TBaseXiUTI* base = FActeur.GetBase();
  const TXiUtilisateur* utilisateurs = base->GetTable<TXiUtilisateur>();
  // Returns before the target is read, so a super-administrator gets true even for a number that
  // has no record.
  if (utilisateurs->EstSuperAdministrateurParNumero(acteur)) return true;
  const IPtr<IGestionnaireDroitModifMdPUtilisateur> droitMotDePasse =
      base->GetDictionnaireExtensions().Get<IGestionnaireDroitModifMdPUtilisateur>(true);
  // A dictionary without this extension counts as a refusal. The right is asked for the acting
  // user, not for the target, and his own account gets no exception: without the right he is
  // refused for himself too.
  if (!droitMotDePasse || !droitMotDePasse->PeutModifierMotDePasse(acteur, ANumeroServeurDonneesDuModifiant)) {
    return false;
  }
  const TypeUtilisateur* cible = utilisateurs->Contenu(ANumeroUtilisateur);
  // The target is read last: an absent account is refused, and so is a super-administrator's,
  // whose password an ordinary administrator must not set.
  return cible != nullptr && !TXiUtilisateur::EstSuperAdministrateur(*cible);
}

bool TDroitGestionSecuriteUTIAdministratifKX::PeutForcerChangementMotDePasse(
    uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonneesDuModifiant) {
  // Forcing a change follows the same rule as setting the password, so the two answers stay in
  // step.
  return PeutAffecterMotDePasse(ANumeroUtilisateur, ANumeroServeurDonneesDuModifiant);
}

// ---- Data servers

bool TDroitGestionServeurAdministratifKX::PeutCreerServeur() { return FActeur.EstAdminBasePotentiel(); }

bool TDroitGestionServeurAdministratifKX::PeutGererAffectations(uint32_t ANumeroServeurDonnees) {
  return AdministreServeurDonnees(ANumeroServeurDonnees);
}

bool TDroitGestionServeurAdministratifKX::PeutAffecterAuGroupe(uint32_t ANumeroServeurDonnees,
                                                               uint32_t ANumeroGroupe) {
  // Must come first: it makes sure that a base is open and that somebody acts, which the lines
  // below rely on, and it keeps the group from being looked up for a data server the user does not
  // administer.
  if (!AdministreServeurDonnees(ANumeroServeurDonnees)) return false;
  TBaseXiUTI* base = FActeur.GetBase();
  // An absent group raises the groups table's EExceptionArticleInexistant.
  if (!base->GetTable<TXiGroupeUtilisateurs>()->EstGroupeAdministrateurs(ANumeroGroupe)) return true;
  // Into an administrators' group only a member of that very group, or a
  // super-administrator.
  const uint32_t acteur = FActeur.GetNumeroActeur();
  // For example, a member of administrators' group 7 on the data server may place a user in group
  // 7; for administrators' group 8, GetNumeroGroupe still gives 7 and the answer is false, unless
  // he is a super-administrator.
  return base->GetTable<TXiUtilisateur>()->EstSuperAdministrateurParNumero(acteur) ||
         base->GetTable<TXiAffectationUtilisateur>()->GetNumeroGroupe(acteur, ANumeroServeurDonnees) == ANumeroGroupe;
}

bool TDroitGestionServeurAdministratifKX::PeutModifierServeurDonnees(uint32_t ANumeroServeurDonnees) {
  return AdministreServeurDonnees(ANumeroServeurDonnees);
}

bool TDroitGestionServeurAdministratifKX::PeutModifierServeurSecondaire(uint32_t ANumeroServeurSecondaire) {
  TBaseXiUTI* base = FActeur.GetBase();
  // Tested here because the secondary servers' table is read before AdministreServeurDonnees makes
  // its own check.
  if (base == nullptr) return false;
  const TypeServeurSecondaire* serveur = base->GetTable<TXiServeurSecondaire>()->Contenu(ANumeroServeurSecondaire);
  // A secondary server has no right of its own: the data server it is attached to decides.
  return serveur != nullptr && AdministreServeurDonnees(serveur->NumeroServeurDonnees);
}

bool TDroitGestionServeurAdministratifKX::AdministreServeurDonnees(uint32_t ANumeroServeurDonnees) {
  return FActeur.AdministreServeurDonnees(ANumeroServeurDonnees);
}

// ---- Application notifications

uint32_t TDroitGestionNotifsApplicativesAdministratif::GetNumeroActeur(TBaseXiUTI*& ABase) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Set before any return, so ABase may be filled while the result is 0. Callers test the number
  // alone: other than 0, it guarantees a base.
  ABase = FGestion ? FGestion->GetBase() : nullptr;
  if (ABase == nullptr || !FQui) return 0;
  const uint32_t numero = FQui->GetNumero();
  return numero != 0 && ABase->GetTable<TXiUtilisateur>()->Contenu(numero) != nullptr ? numero : 0;
}

bool TDroitGestionNotifsApplicativesAdministratif::PeutCreer(std::span<const uint32_t> ANumerosCibles) {
  TBaseXiUTI* base = nullptr;
  const uint32_t acteur = GetNumeroActeur(base);
  if (acteur == 0) return false;
  // Returns before the targets are looked at, so this user may pass any list, even an empty one.
  if (base->GetTable<TXiUtilisateur>()->EstAdminBasePotentiel(acteur)) return true;
  // Another user notifies only himself, one target.
  return ANumerosCibles.size() == 1 && ANumerosCibles.front() == acteur;
}

bool TDroitGestionNotifsApplicativesAdministratif::PeutSupprimer(std::span<const uint32_t>) {
  TBaseXiUTI* base = nullptr;
  const uint32_t acteur = GetNumeroActeur(base);
  // The list of notifications plays no part. A user who may create one for himself through
  // PeutCreer still gets false here without this function.
  return acteur != 0 && base->GetTable<TXiUtilisateur>()->EstAdminBasePotentiel(acteur);
}

bool TDroitGestionNotifsApplicativesAdministratif::PeutGererCible(uint32_t ANumeroUtilisateur) {
  TBaseXiUTI* base = nullptr;
  const uint32_t acteur = GetNumeroActeur(base);
  // Being a potential base administrator does not help here: the number must be the acting user's
  // own.
  return acteur != 0 && acteur == ANumeroUtilisateur;
}

// ---- Administration

bool TDroitsAdministrationAdministratifConnecte::EstSuperAdministrateur() { return FActeur.EstSuperAdministrateur(); }

bool TDroitsAdministrationMetierAdministratif::PossedeDroit(uint32_t ACode) {
  // A virtual call, so a derived class can add codes without touching this method. For example
  // 0x1000002 gives class 0 and asks for a super-administrator, while 0x1FFFFFE gives class 2 and
  // reaches the last line.
  const uint8_t genre = GenreControle(ACode);
  if (genre == 0) return FActeur.EstSuperAdministrateur();
  TQuiUTIBaseProduit* quiProduit = nullptr;
  // quiProduit may only be used once this test has succeeded; any other kind of acting user is
  // refused for classes 1 and 2.
  if (!EstQuiUTIBaseProduit(GetQui(), quiProduit)) return false;
  if (genre == 1) return quiProduit->EstAdministrateurServeurDonneesProduit();
  // Class 2 by elimination: a new class value added to the tables would also end here unless it
  // gets its own test above.
  return quiProduit->EstAdministrateurServeurDonneesCourant();
}

uint8_t TDroitsAdministrationMetierAdministratif::GenreControle(uint32_t ACode) {
  uint8_t genre = 0;
  if (!ChercherClasseCodeDroitsAdministratifsUTI(kClassesCodesCommunsDroitsAdministratifsUTI, ACode, genre)) {
    // An unknown code is an error, not a refusal: the caller of PossedeDroit receives the
    // exception instead of false.
    throw Exception(Format(DroitsAdministratifsUTI_RS_DroitNonGere_X, ACode));
  }
  return genre;
}

uint8_t TDroitsAdministrationMetierAdministratifKX::GenreControle(uint32_t ACode) {
  uint8_t genre = 0;
  // The product's table has to be read before the inherited method, which raises for codes it does
  // not know: the other way round, 0x2000001 would never reach its own table.
  if (ChercherClasseCodeDroitsAdministratifsUTI(kClassesCodesKXDroitsAdministratifsUTI, ACode, genre)) return genre;
  return TDroitsAdministrationMetierAdministratif::GenreControle(ACode);
}

// ---- Hosting console

bool TDroitHebergementAdministratif::PeutAccederConsoleHebergement() {
  switch (FMode) {
    case 0: {
      const uint32_t acteur = FActeur.GetNumeroActeur();
      // The record is used without a null test because GetNumeroActeur has just found it in this
      // same base.
      return acteur != 0 &&
             FActeur.GetBase()->GetTable<TXiUtilisateur>()->Contenu(acteur)->AutorisationAccesConsoleHebergement;
    }
    case 1: {
      TBaseXiUTI* base = FActeur.GetBase();
      if (base == nullptr) return false;
      // A base of several data servers has no own data server.
      const uint32_t serveur = base->GetTable<TXiServeurDonnees>()->GetCompteurInterne();
      // The test against 0 is needed: AdministreServeurDonnees accepts a super-administrator for
      // any number, so he would otherwise get true where there is no own data server.
      return serveur != 0 && FActeur.AdministreServeurDonnees(serveur);
    }
    default:
      return false;
  }
}

// ---- TDroitAdministrationServeurSuperAdministrateurUTI

bool TDroitAdministrationServeurSuperAdministrateurUTI::PeutConfigurerBaseCourriers() {
  // The acting user is tested first and the inherited answer can only narrow the result, here and
  // in the four methods below. The qualified name is essential: a plain call would come back to
  // this override without end.
  return FActeur.EstSuperAdministrateur() && TDroitAdministrationServeurSuperAdministrateur::PeutConfigurerBaseCourriers();
}

bool TDroitAdministrationServeurSuperAdministrateurUTI::PeutAdministrerServeur() {
  return FActeur.EstSuperAdministrateur() && TDroitAdministrationServeurSuperAdministrateur::PeutAdministrerServeur();
}

bool TDroitAdministrationServeurSuperAdministrateurUTI::PeutGererMiseEnService() {
  return FActeur.EstSuperAdministrateur() && TDroitAdministrationServeurSuperAdministrateur::PeutGererMiseEnService();
}

bool TDroitAdministrationServeurSuperAdministrateurUTI::PeutArreterServeur() {
  return FActeur.EstSuperAdministrateur() && TDroitAdministrationServeurSuperAdministrateur::PeutArreterServeur();
}

bool TDroitAdministrationServeurSuperAdministrateurUTI::PeutCreerPremierSuperAdministrateur() {
  return FActeur.EstSuperAdministrateur() &&
         TDroitAdministrationServeurSuperAdministrateur::PeutCreerPremierSuperAdministrateur();
}

}  // namespace ql
