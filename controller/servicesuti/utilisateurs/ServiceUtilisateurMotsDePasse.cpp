/*
 * Sets, clears and generates users' passwords, changes logins, and manages the
 * certificate-download password and the hosting console permission. The operations read the user,
 * change the record and write it back. Setting an initial or personal password, for one user or a
 * list, ends in AppliquerMotDePasse, which checks the policy, writes, and signals the
 * resynchronisation itself. The operations that change a login or password without it declare that
 * need in their options instead. Where an account-security right is required, it is fetched before
 * the operation starts.
 */
#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/servicesuti/utilisateurs/ServiceUtilisateur.h"
#include "data/resultats/OperationTableau.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"
#include "framework/texte/Codage.h"
#include "framework/valeurs/Horodatage.h"
#include "security/motsdepasse/UtilitaireMotDePasse.h"
#include "security/secrets/Type_SecretAuthentification.h"

namespace ql {

namespace {

// The session's account-security right; nil without it (or without a
// session). The interface declares that right; what the right's object
// answers for the user and data server at hand is the operations' own part
// of it.
IPtr<IDroitGestionSecuriteUTI> ServiceUtilisateurMdpDroitSecurite(const TBaseXiUTI& ABase) {
  IPtr<IDroitGestionSecuriteUTI> droit;
  // A missing right becomes nil instead of an exception, so callers can write "droit &&
  // droit->..." and have absence count as a refusal.
  return ABase.TryGetDroitGestionSecuriteUTI(droit) ? droit : nullptr;
}

// The clear text of an obfuscated value; empty for a value never set. A
// damaged block raises "Erreur de déssoffuscation.". The caller wipes it.
template <class TValeur>
String ServiceUtilisateurMdpClair(const TValeur& AValeur) {
  return AValeur.EstDefinie() ? AValeur.GetValeur() : String();
}

// The certificate-download password: 8 distinct characters drawn from the
// digits, lower- and upper-case letters of the default alphabet (kinds mask
// 13), at least one of each kind.
TypeMotDePasseOffusque ServiceUtilisateurMdpTirerMotDePasseCertificat() {
  constexpr int32_t kLongueur = 8;
  // The one set is passed twice, as the kinds to draw from and as the kinds that must appear. With
  // 8 characters and three kinds required, 5 places remain free. The length could not go below 3.
  const TypesPwdChar genres{tcNum, tcMin, tcMaj};
  String clair = TCustomCodage::GetRandomString(kLongueur, true, genres, genres);
  TypeMotDePasseOffusque motDePasse(clair);
  EffacerTamponSecret(clair);
  return motDePasse;
}

}  // namespace

TypeMotDePasseOffusque TServiceUtilisateur::GenererMotDePasseSelonPolitique() const {
  // The ql:: prefix is needed: inside the class the plain name finds this method, which takes no
  // argument. The policy kind is the one AppliquerMotDePasse checks against, and the two must stay
  // the same or generated passwords could be refused.
  return ql::GenererMotDePasseSelonPolitique(GetBaseUTI(), GIAU_Administratif);
}

// Asks for no right itself: the password operations of this service that call it check theirs
// first, and a new caller must see to it too. Nothing is changed or written until the password has
// passed the policy.
void TServiceUtilisateur::AppliquerMotDePasse(uint32_t ANumeroUtilisateur, const TypeMotDePasseOffusque& AMotDePasse,
                                              bool APersonnalise) {
  TypeUtilisateur utilisateur = Utilisateurs().GetArticle(ANumeroUtilisateur);
  const TypePolitiqueSecurite politique =
      GetBaseUTI()->GetTable<TXiPolitiqueSecurite>()->GetPolitiqueParGenre(GIAU_Administratif);
  // The password may equal neither the clear login nor the name, in this
  // order; every clear copy is wiped whatever the outcome.
  String interdites[2] = {ServiceUtilisateurMdpClair(utilisateur.SecretAuthentification.Login), utilisateur.Nom};
  String clair;
  bool conforme = false;
  try {
    // A password never set is checked as an empty one, so the policy decides whether it is
    // accepted.
    clair = ServiceUtilisateurMdpClair(AMotDePasse);
    conforme = TUtilitaireMotDePasse::VerifContrainte(politique.TailleMinMotDePasse,
                                                      politique.OptionsGenerationMotDePasse, clair, interdites, false,
                                                      false);
  } catch (...) {
    EffacerTamponSecret(clair);
    EffacerTamponSecret(interdites[0]);
    throw;
  }
  EffacerTamponSecret(clair);
  EffacerTamponSecret(interdites[0]);
  // The verdict waits in conforme and is raised after the wipes, so a refusal leaves neither the
  // clear password nor the clear login in these variables.
  if (!conforme) throw Exception(ChargerChaineRessource(ServiceUtilisateur_RS_MotDePasseNonConforme));

  // A value never set is the empty password.
  const TypeMotDePasseOffusque motDePasse =
      AMotDePasse.EstDefinie() ? AMotDePasse.Dupliquer() : TypeMotDePasseOffusque(StringView());
  // The choice has a lasting effect: ForcerChangementMotPasse later acts on a personal password
  // and leaves an initial one alone, as that one is to be changed anyway.
  if (APersonnalise)
    utilisateur.SecretAuthentification.AffecterMotDePassePersonnalise(motDePasse);
  else
    utilisateur.SecretAuthentification.AffecterMotDePasseInitial(motDePasse);
  Utilisateurs().ModifierArticle(ANumeroUtilisateur, utilisateur);
  // Comes after the write, so a write that raises signals nothing. In the array operations it runs
  // once for each user whose password was written.
  SignalerBesoinSynchro(GOSBP_Utilisateur);
}

// The right is asked for this user before the body runs. The body then refuses in a fixed order:
// unknown user, reserved account, empty login, login held by somebody else.
void TServiceUtilisateur::ModifierLogin(uint32_t ANumeroUtilisateur, const TypeLoginOffusque& ALogin) {
  const IPtr<IDroitGestionSecuriteUTI> droit = ServiceUtilisateurMdpDroitSecurite(*GetBaseUTI());
  Operation<&IServiceUtilisateur::ModifierLogin>(
      droit && droit->PeutModifierIdentification(ANumeroUtilisateur), {.Besoins = {GOSBP_Utilisateur}}, [&] {
    TypeUtilisateur utilisateur = Utilisateurs().GetArticle(ANumeroUtilisateur);
    if (Utilisateurs().EstSPROuReserve(ANumeroUtilisateur))
      throw Exception(ChargerChaineRessource(ServiceUtilisateur_RS_LoginNonModifiable));
    // The clear text serves just to test for emptiness and is wiped before the outcome is acted
    // on. A login never set reads as empty and gets the same refusal.
    String clair = ServiceUtilisateurMdpClair(ALogin);
    const bool vide = clair.empty();
    EffacerTamponSecret(clair);
    if (vide) throw Exception(ChargerChaineRessource(ServiceUtilisateur_RS_LoginVide));
    // The login index refuses two logins equal without regard to case or
    // accents: the same lookup names the clash before the write does. The
    // user's own login in another form is no clash.
    TypeLoginOffusque cle = ALogin.Dupliquer();
    cle.ModeComparaison = TCompareOptions{coIgnoreCase, coIgnoreNonSpace};
    const uint32_t titulaire = Utilisateurs().ChercherNumeroParLogin(cle);
    // If user 7 holds "dupont" and asks for "Dupont", the lookup answers 7 and the change goes
    // through. If user 9 asks for it, the answer is still 7 and he is refused.
    if (titulaire != 0 && titulaire != ANumeroUtilisateur) {
      clair = ALogin.GetValeur();
      String message = Format(ServiceUtilisateur_RS_IdentifiantDejaUtilise_S, clair);
      EffacerTamponSecret(clair);
      throw Exception(message);
    }
    // The stored login comes from ALogin and not from cle, whose comparison mode was changed for
    // the lookup.
    utilisateur.SecretAuthentification.Login = ALogin.Dupliquer();
    Utilisateurs().ModifierArticle(ANumeroUtilisateur, utilisateur);
  });
}

// Writes the empty password directly, without AppliquerMotDePasse, so the policy is not consulted
// and cannot refuse it. For the same reason the resynchronisation need is declared in the options
// here. The password is set as an initial one.
void TServiceUtilisateur::EffacerMotDePasse(uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonneesDuModifiant) {
  const IPtr<IDroitGestionSecuriteUTI> droit = ServiceUtilisateurMdpDroitSecurite(*GetBaseUTI());
  Operation<&IServiceUtilisateur::EffacerMotDePasse>(
      droit && droit->PeutAffecterMotDePasse(ANumeroUtilisateur, ANumeroServeurDonneesDuModifiant),
      {.Besoins = {GOSBP_Utilisateur}}, [&] {
              TypeUtilisateur utilisateur = Utilisateurs().GetArticle(ANumeroUtilisateur);
              utilisateur.SecretAuthentification.AffecterMotDePasseInitial(TypeMotDePasseOffusque(StringView()));
              Utilisateurs().ModifierArticle(ANumeroUtilisateur, utilisateur);
            });
}

void TServiceUtilisateur::AffecterMotDePasseInitial(uint32_t ANumeroUtilisateur,
                                                    const TypeMotDePasseOffusque& AMotDePasse,
                                                    uint32_t ANumeroServeurDonneesDuModifiant) {
  const IPtr<IDroitGestionSecuriteUTI> droit = ServiceUtilisateurMdpDroitSecurite(*GetBaseUTI());
  // The options are empty because AppliquerMotDePasse signals the need itself after the write.
  Operation<&IServiceUtilisateur::AffecterMotDePasseInitial>(
      droit && droit->PeutAffecterMotDePasse(ANumeroUtilisateur, ANumeroServeurDonneesDuModifiant), {},
            [&] { AppliquerMotDePasse(ANumeroUtilisateur, AMotDePasse, false); });
}

// Rests on another right than the initial password does: managing the account's security, which is
// asked for the user alone. The data server number is therefore not used and has no name.
void TServiceUtilisateur::AffecterMotDePassePersonnalise(uint32_t ANumeroUtilisateur,
                                                         const TypeMotDePasseOffusque& AMotDePasse, uint32_t) {
  const IPtr<IDroitGestionSecuriteUTI> droit = ServiceUtilisateurMdpDroitSecurite(*GetBaseUTI());
  Operation<&IServiceUtilisateur::AffecterMotDePassePersonnalise>(
      droit && droit->PeutGererSecuriteCompte(ANumeroUtilisateur), {},
            [&] { AppliquerMotDePasse(ANumeroUtilisateur, AMotDePasse, true); });
}

IPtr<IResultat> TServiceUtilisateur::GenererAutomatiquementMotDePasseTableau(
    std::span<const uint32_t> ATableauUtilisateurs, uint32_t ANumeroServeurDonneesDuModifiant) {
  const IPtr<IDroitGestionSecuriteUTI> droit = ServiceUtilisateurMdpDroitSecurite(*GetBaseUTI());
  // Holding the right at all admits the operation, and that test is what allows droit to be used
  // without a check below. Whether it covers a given user is asked inside his step.
  return Operation<&IServiceUtilisateur::GenererAutomatiquementMotDePasseTableau>(droit != nullptr, {}, [&] {
    return ExecuterOperationTableau(ATableauUtilisateurs, OOT_ContinuerSiErreur,
                                    TypeGenreResultatTableauPartiel::Modification, &Utilisateurs(),
                                    [&](uint32_t ANumeroUtilisateur) {
                                      // Asked inside the step so that a refusal counts against
                                      // this user alone. With users 4, 5 and 6 and no right over
                                      // 5, the passwords of 4 and 6 are still processed.
                                      VerifierDroit(droit->PeutAffecterMotDePasse(ANumeroUtilisateur,
                                                                                  ANumeroServeurDonneesDuModifiant));
                                      // A new password is generated in each step, so the users do
                                      // not share one. It goes through the same check as a typed
                                      // one, including the comparison with the user's login and
                                      // name.
                                      AppliquerMotDePasse(ANumeroUtilisateur, GenererMotDePasseSelonPolitique(),
                                                          false);
                                    });
  });
}

IPtr<IResultat> TServiceUtilisateur::AffecterMotDePasseInitialTableau(std::span<const uint32_t> ATableauUtilisateurs,
                                                                      const TypeMotDePasseOffusque& AMotDePasse,
                                                                      uint32_t ANumeroServeurDonneesDuModifiant) {
  const IPtr<IDroitGestionSecuriteUTI> droit = ServiceUtilisateurMdpDroitSecurite(*GetBaseUTI());
  return Operation<&IServiceUtilisateur::AffecterMotDePasseInitialTableau>(droit != nullptr, {}, [&] {
    return ExecuterOperationTableau(ATableauUtilisateurs, OOT_ContinuerSiErreur,
                                    TypeGenreResultatTableauPartiel::Modification, &Utilisateurs(),
                                    [&](uint32_t ANumeroUtilisateur) {
                                      VerifierDroit(droit->PeutAffecterMotDePasse(ANumeroUtilisateur,
                                                                                  ANumeroServeurDonneesDuModifiant));
                                      // The users share one password, but it is checked against
                                      // each one's own login and name. It can thus be refused for
                                      // the user whose name it equals and accepted for the next.
                                      AppliquerMotDePasse(ANumeroUtilisateur, AMotDePasse, false);
                                    });
  });
}

// Hands a password definition, given as bytes, to the user's secret instead of a password to be
// checked. It does not pass through AppliquerMotDePasse, so the resynchronisation need stands in
// the options.
void TServiceUtilisateur::AffecterDefinitionMotDePasse(uint32_t ANumeroUtilisateur,
                                                       const std::vector<uint8_t>& AContenu) {
  Operation<&IServiceUtilisateur::AffecterDefinitionMotDePasse>({.Besoins = {GOSBP_Utilisateur}}, [&] {
    TypeUtilisateur utilisateur = Utilisateurs().GetArticle(ANumeroUtilisateur);
    utilisateur.SecretAuthentification.AffecterDefinitionMotDePasse(AContenu);
    Utilisateurs().ModifierArticle(ANumeroUtilisateur, utilisateur);
  });
}

void TServiceUtilisateur::ForcerChangementMotPasse(uint32_t ANumeroUtilisateur,
                                                   uint32_t ANumeroServeurDonneesDuModifiant) {
  const IPtr<IDroitGestionSecuriteUTI> droit = ServiceUtilisateurMdpDroitSecurite(*GetBaseUTI());
  Operation<&IServiceUtilisateur::ForcerChangementMotPasse>(
      droit && droit->PeutForcerChangementMotDePasse(ANumeroUtilisateur, ANumeroServeurDonneesDuModifiant), {},
            [&] {
              TypeUtilisateur utilisateur = Utilisateurs().GetArticle(ANumeroUtilisateur);
              // An initial password is to be changed anyway.
              if (!utilisateur.SecretAuthentification.EstUnMotDePassePersonnalise()) return;
              // This changes the local record alone; the write that follows is what makes it last.
              // On the early return above, nothing is written.
              utilisateur.SecretAuthentification.ForcerPersonnalisation();
              Utilisateurs().ModifierArticle(ANumeroUtilisateur, utilisateur);
            });
}

IPtr<IResultat> TServiceUtilisateur::ForcerChangementMotPasseTableau(std::span<const uint32_t> ATableauUtilisateurs,
                                                                     uint32_t ANumeroServeurDonneesDuModifiant) {
  // Each user's own operation asks the right.
  return Operation<&IServiceUtilisateur::ForcerChangementMotPasseTableau>({}, [&] {
    return ExecuterOperationTableau(ATableauUtilisateurs, OOT_ContinuerSiErreur,
                                    TypeGenreResultatTableauPartiel::Modification, &Utilisateurs(),
                                    [&](uint32_t ANumeroUtilisateur) {
                                      // Going through the single operation applies its right check
                                      // to each user, so a user without the right fails in his own
                                      // step and the rest continue.
                                      ForcerChangementMotPasse(ANumeroUtilisateur, ANumeroServeurDonneesDuModifiant);
                                    });
  });
}

void TServiceUtilisateur::GenererMotDePasseTelechargementCertificat(uint32_t ANumeroUtilisateur,
                                                                    TypeMotDePasseOffusque& AMotDePasse) {
  Operation<&IServiceUtilisateur::GenererMotDePasseTelechargementCertificat>({}, [&] {
    TypeUtilisateur utilisateur = Utilisateurs().GetArticle(ANumeroUtilisateur);
    TypeMotDePasseOffusque motDePasse = ServiceUtilisateurMdpTirerMotDePasseCertificat();
    // The record takes a duplicate because the original is moved to the caller at the end. The
    // password and its generation date are stored by the same write, so they stay in step.
    utilisateur.MotDePasseTelechargementCertificat = motDePasse.Dupliquer();
    utilisateur.DateGenerationMotDePasseTelechargementCertificat =
        HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false);
    Utilisateurs().ModifierArticle(ANumeroUtilisateur, utilisateur);
    // Handed over after the write: if the write raises, the caller's variable keeps its former
    // value and he does not receive a password that was not stored.
    AMotDePasse = std::move(motDePasse);
  });
}

void TServiceUtilisateur::EffacerMotDePasseTelechargementCertificat(uint32_t ANumeroUtilisateur) {
  Operation<&IServiceUtilisateur::EffacerMotDePasseTelechargementCertificat>({}, [&] {
    TypeUtilisateur utilisateur = Utilisateurs().GetArticle(ANumeroUtilisateur);
    // Replaces the password with an empty one. The generation date is left as it was, so a date on
    // the record does not prove that a password exists.
    utilisateur.MotDePasseTelechargementCertificat = TypeMotDePasseOffusque(StringView());
    Utilisateurs().ModifierArticle(ANumeroUtilisateur, utilisateur);
  });
}

void TServiceUtilisateur::ModifierAutorisationAccesConsoleHebergement(uint32_t ANumeroUtilisateur, bool AAutoriser) {
  Operation<&IServiceUtilisateur::ModifierAutorisationAccesConsoleHebergement>({}, [&] {
    TypeUtilisateur utilisateur = Utilisateurs().GetArticle(ANumeroUtilisateur);
    // The test does not look at AAutoriser: for a user without FU_AdminBasePotentiel, withdrawing
    // the permission is refused just as granting it is.
    if (!utilisateur.FonctionsUtilisateur.Contient(FU_AdminBasePotentiel))
      throw Exception(ChargerChaineRessource(ServiceUtilisateur_RS_ConsoleHebergementReservee));
    utilisateur.AutorisationAccesConsoleHebergement = AAutoriser;
    Utilisateurs().ModifierArticle(ANumeroUtilisateur, utilisateur);
  });
}

}  // namespace ql
